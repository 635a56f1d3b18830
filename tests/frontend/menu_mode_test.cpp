// The menu's mode choice: what each route writes into the mode holder and the run flags, which
// scene it loads, the panels of the choice, the lava lock and screens not in the build.
#include "tests/frontend/menu_lab.h"

#include "coop/PenguinStatusManager.h"

namespace menu_test {
namespace {

// Calls the menu's route methods on a live CanvasManager and checks what is left behind: the mode
// holder's values, the run flags, the active scene, the panels and the log. Routes, screens and
// lava levels are tables of cases fed to parameterised tests, while plain MenuLab tests cover the
// sequences a table can't express. Control runs the same way in most tests: boot the record, open
// the menu, call a method or click a button, then step frames. Mode and flag writes are expected
// as soon as the call returns, but a scene change shows only after a frame, so checks stand on
// both sides of that step.
struct ModeCase {
    const char* name;
    PT presetPlayer;                             // the player type before the route (after the menu's reset)
    std::function<void(CanvasManager&)> route;   // the taps
    GT gameType;
    PT playerType;
    bool startFlags;                             // isPlaying, !isGameOver, replaying
    const char* scene;                           // the active scene afterwards
    int taps;                                    // tap sounds the route plays
};

// Each row gets a fresh engine and menu, so tap counts and flags can't carry over from one route
// to the next.
class ModeChoice : public MenuLab, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeChoice, WritesTheModeAndLoadsItsScene) {
    Boot();
    OpenMenu();
    const ModeCase& c = GetParam();
    // Set after OpenMenu, because the menu's start puts the player type back to single and would
    // wipe an earlier preset. The game type is not preset, so each route begins from endless.
    mode->playerType = c.presetPlayer;
    // Starting from a finished run makes both outcomes visible: a route that starts a run must
    // clear this flag, and one that doesn't must leave it true.
    gc->isGameOver = true;
    c.route(*cm);
    EXPECT_EQ(mode->gameType, c.gameType);
    EXPECT_EQ(mode->playerType, c.playerType);
    // gc belongs to the menu scene, so its flags are read before the frame that may replace that
    // scene.
    EXPECT_EQ(gc->isPlaying, c.startFlags);
    EXPECT_EQ(gc->isGameOver, !c.startFlags);
    EXPECT_EQ(GameControl::replaying.get(), c.startFlags);
    EXPECT_EQ(Taps(), c.taps);
    // The requested scene becomes active within this frame. Rows that load nothing must still
    // report "Menu" after it.
    eng.Step(kDt);
    EXPECT_EQ(Scene(), c.scene);
    // The holder's values outlive the menu for the next scene to read.
    ASSERT_NE(GameMode::gameMode(), nullptr);
    // Read through the static accessor rather than `mode`, since the menu scene that built the
    // object may be gone by now.
    EXPECT_EQ(GameMode::gameMode()->gameType, c.gameType);
    EXPECT_EQ(GameMode::gameMode()->playerType, c.playerType);
    EXPECT_FALSE(AnyError());
}

// Two taps mean a who choice followed by a mode choice, one tap a single call. "online" leaves the
// preset local untouched, so endless still opens "Endless" with PT::local. Mode names are
// case-sensitive: "Endless" with a capital E plays its tap but writes and loads nothing. The start
// flags don't follow from a scene load: Versus loads its scene without them, while MultiPlayer
// sets them and stays in the menu.
INSTANTIATE_TEST_SUITE_P(
    Routes, ModeChoice,
    ::testing::Values(
        ModeCase{"onePlayerEndless", PT::single,
                 [](CanvasManager& m) { m.OpenModeGame("single"); m.ChooseModeGame("endless"); }, GT::endless,
                 PT::single, true, "Endless", 2},
        ModeCase{"twoPlayersEndless", PT::single,
                 [](CanvasManager& m) { m.OpenModeGame("local"); m.ChooseModeGame("endless"); }, GT::endless,
                 PT::local, true, "Endless", 2},
        ModeCase{"otherWhoKeepsThePlayerType", PT::local,
                 [](CanvasManager& m) { m.OpenModeGame("online"); m.ChooseModeGame("endless"); }, GT::endless,
                 PT::local, true, "Endless", 2},
        ModeCase{"multiplayerEndless", PT::multiplayer, [](CanvasManager& m) { m.ChooseModeGame("endless"); },
                 GT::endless, PT::multiplayer, false, "Multiplayer", 1},
        ModeCase{"trialEndlessLoadsNothing", PT::trial, [](CanvasManager& m) { m.ChooseModeGame("endless"); },
                 GT::endless, PT::trial, false, "Menu", 1},
        ModeCase{"adventure", PT::single,
                 [](CanvasManager& m) { m.OpenModeGame("single"); m.ChooseModeGame("adventure"); }, GT::adventure,
                 PT::single, true, "Adventure", 2},
        ModeCase{"multiplayerAdventure", PT::multiplayer, [](CanvasManager& m) { m.ChooseModeGame("adventure"); },
                 GT::adventure, PT::multiplayer, false, "MultiplayerAdventure", 1},
        ModeCase{"versus", PT::local, [](CanvasManager& m) { m.ChooseModeGame("versus"); }, GT::versus, PT::local,
                 false, "Versus", 1},
        ModeCase{"unknownMode", PT::single, [](CanvasManager& m) { m.ChooseModeGame("Endless"); }, GT::endless,
                 PT::single, false, "Menu", 1},
        ModeCase{"endlessSinglePlayer", PT::local, [](CanvasManager& m) { m.EndlessSinglePlayer(); }, GT::endless,
                 PT::single, true, "Endless", 1},
        ModeCase{"endlessTwoPlayer", PT::single, [](CanvasManager& m) { m.EndlessTwoPlayer(); }, GT::endless,
                 PT::local, true, "Endless", 1},
        ModeCase{"adventureSceneKeepsEndless", PT::local, [](CanvasManager& m) { m.Adventure(); }, GT::endless,
                 PT::single, true, "Adventure", 1},
        ModeCase{"multiPlayerLoadsNothing", PT::single, [](CanvasManager& m) { m.MultiPlayer(); }, GT::endless,
                 PT::multiplayer, true, "Menu", 1},
        ModeCase{"windyKeepsTheMode", PT::local, [](CanvasManager& m) { m.Windy(); }, GT::endless, PT::local, true,
                 "Windy", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The callback runs inside the scene builder, before anything starts, so it stands for values left
// over from an earlier choice. The menu's start has to overwrite both.
TEST_F(MenuLab, EveryVisitStartsFromTheSinglePlayerEndlessRun) {
    Boot();
    OpenMenu([this] {
        mode->gameType = GT::adventure;
        mode->playerType = PT::trial;
    });
    EXPECT_EQ(mode->gameType, GT::endless);
    EXPECT_EQ(mode->playerType, PT::single);
}

TEST_F(MenuLab, PlayOpensThePanelAndTheWhoChoiceGivesWayToTheModes) {
    Boot();
    OpenMenu();
    auto* group = cm->panel->GetComponent<ui::CanvasGroup>();
    cm->Play();
    EXPECT_TRUE(cm->panel->activeSelf());
    // Touches are blocked from the moment of the call, while the fade has only begun. The alpha
    // must still be below 1 here and reach it within the 15 frames of Run(0.25f).
    EXPECT_TRUE(group->blocksRaycasts());
    EXPECT_LT(group->alpha(), 1);
    Run(0.25f);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    cm->OpenModeGame("local");
    // The who choice and the mode choice share one panel, so exactly one of the two children is
    // active at a time.
    EXPECT_FALSE(cm->controlPanel->activeSelf());
    EXPECT_TRUE(cm->modePanel->activeSelf());
    cm->Back();
    EXPECT_FALSE(cm->panel->activeSelf());
    EXPECT_EQ(Scene(), "Menu");
}

struct LavaCase {
    const char* name;
    // Goes into savedata.AdventureNew, the value the lock is decided from.
    int forestLevel;
    bool locked;
};
class LavaLock : public MenuLab, public ::testing::WithParamInterface<LavaCase> {};

// Traces the boundary: with 11 the lock icon stays, and a click brings up the notice and leaves
// the lava panel at alpha 0. With 12 the icon is hidden and the same click fades the panel in.
TEST_P(LavaLock, OpensFromForestLevelTwelve) {
    Boot();
    data->savedata.AdventureNew = GetParam().forestLevel;
    OpenMenu();
    cm->ShowHideAdventureMode(true);
    auto* adventure = cm->modeAdventure->GetComponent<ui::CanvasGroup>();
    auto* lava = cm->modeLavaPanel->GetComponent<ui::CanvasGroup>();
    Run(0.25f);
    EXPECT_FLOAT_EQ(adventure->alpha(), 1);
    EXPECT_TRUE(adventure->interactable());
    engine::Transform* lock = cm->lavaBtn->transform().Find("Lock");
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->gameObject()->activeSelf(), GetParam().locked);
    // Opening the panel again rebinds the button rather than stacking a second action.
    cm->ShowHideAdventureMode(true);
    // Two openings, one listener. With stacked listeners a single click would run the action
    // twice.
    EXPECT_EQ(cm->lavaBtn->onClick.listenerCount(), 1);
    ASSERT_TRUE(ui::Click(cm->lavaBtn->gameObject()));
    // Gives the notice or the lava panel its 15 frames, as the exact alpha of 0 or 1 below holds
    // only once a fade has ended.
    Run(0.25f);
    EXPECT_EQ(NoticeShows("Complete Forest Level 12 to unlock this mode."), GetParam().locked);
    EXPECT_FLOAT_EQ(lava->alpha(), GetParam().locked ? 0 : 1);
    EXPECT_EQ(lava->blocksRaycasts(), !GetParam().locked);
}

INSTANTIATE_TEST_SUITE_P(Levels, LavaLock,
                         ::testing::Values(LavaCase{"fresh", 0, true}, LavaCase{"eleven", 11, true},
                                           LavaCase{"twelve", 12, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuLab, TheLavaLockFollowsTheRecordEachTimeThePanelOpens) {
    Boot();
    data->savedata.AdventureNew = 11;
    OpenMenu();
    cm->ShowHideAdventureMode(true);
    // The same lock object is checked before and after the level changes, so the menu has to
    // toggle it rather than replace it.
    engine::Transform* lock = cm->lavaBtn->transform().Find("Lock");
    EXPECT_TRUE(lock->gameObject()->activeSelf());
    cm->ShowHideAdventureMode(false);
    // Raises the record from 11 to 12 while the menu is open. The next opening must read the
    // record again, not a value kept from the menu's start.
    data->SetLevelAdventure(12, TypeAdvanture::Normal);
    cm->ShowHideAdventureMode(true);
    EXPECT_FALSE(lock->gameObject()->activeSelf());
    ASSERT_TRUE(ui::Click(cm->lavaBtn->gameObject()));
    // No frame runs after the click, so the unlocked panel must accept touches at once, ahead of
    // its fade.
    EXPECT_TRUE(cm->modeLavaPanel->GetComponent<ui::CanvasGroup>()->blocksRaycasts());
    EXPECT_FALSE(noticeGroup->blocksRaycasts());
}

struct ScreenCase {
    const char* name;
    // A pointer to a member function, so one test body can call any of the screen methods on cm.
    void (CanvasManager::*open)();
    const char* scene;
};
class Screens : public MenuLab, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(Screens, LoadTheirSceneWhenBuilt) {
    Boot();
    OpenMenu();
    (cm->*GetParam().open)();
    eng.Step(kDt);
    EXPECT_EQ(Scene(), GetParam().scene);
    EXPECT_FALSE(AnyError());
}

// Boot leaves out just this row's scene. The method must notice that it is not registered, log a
// warning that names it and load nothing.
TEST_P(Screens, SayTheyAreNotBuiltAndStayInTheMenuOtherwise) {
    Boot({GetParam().scene});
    OpenMenu();
    (cm->*GetParam().open)();
    eng.Step(kDt);
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, std::string("[Menu] The screen \"") + GetParam().scene +
                                                      "\" is not part of this build yet; staying in the menu"));
}

INSTANTIATE_TEST_SUITE_P(Menu, Screens,
                         ::testing::Values(ScreenCase{"penguinShop", &CanvasManager::Shop, "Shop"},
                                           ScreenCase{"wardrobe", &CanvasManager::Clothes, "Clothes"},
                                           ScreenCase{"lobby", &CanvasManager::GoToLobby, "Lobby"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuLab, AnAdventureLevelStartsOfflineThroughTheReadinessManager) {
    Boot();
    // The manager is added inside the builder so that it starts together with the rest of the menu
    // scene.
    OpenMenu([] { GameObject::Create("PenguinStatusManager")->AddComponent<PenguinStatusManager>(); });
    cm->OpenModeGame("single");
    // Cleared after the who choice, so the true expected below can only come from
    // SelectLevelAdventure.
    GameControl::replaying = false;
    cm->SelectLevelAdventure("Adventure3");
    EXPECT_EQ(mode->gameType, GT::adventure);
    EXPECT_TRUE(GameControl::replaying.get());
    eng.Step(kDt);
    EXPECT_EQ(Scene(), "Adventure3");
}

// "Adventure9" is not among the target scenes that Boot registers. The game type must still be
// endless afterwards, so a refused level may not leave adventure written in the mode holder.
TEST_F(MenuLab, AnAdventureLevelNotInTheBuildKeepsTheMenuAsItWas) {
    Boot();
    OpenMenu([] { GameObject::Create("PenguinStatusManager")->AddComponent<PenguinStatusManager>(); });
    cm->SelectLevelAdventure("Adventure9");
    eng.Step(kDt);
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_EQ(mode->gameType, GT::endless);
    EXPECT_TRUE(Logged(engine::LogLevel::Warning,
                       "[Menu] The adventure level \"Adventure9\" is not part of this build yet; staying in the menu"));
}

}  // namespace
}  // namespace menu_test
