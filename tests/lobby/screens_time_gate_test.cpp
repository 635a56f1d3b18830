// The lobby entry screen's online time gate: the open-lobby button, the once-a-second time texts
// and the adverts that grant time (the SDK stand-in with instant callbacks).
#include <gtest/gtest.h>

#include <cmath>

#include "coop/PenguinStatusManager.h"
#include "core/GameMode.h"
#include "frontend/CanvasManager.h"
#include "lobby/LobbyUI.h"
#include "lobby/PenguinMultiplayerLobby.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/click.h"
#include "platform/ui/text.h"
#include "scenes/menu_lobby.h"
#include "scenes/ui_kit.h"
#include "tests/services/ads_fixture.h"

namespace {

using prefs::SecurePrefs;

// Fixture that puts a real lobby screen on a canvas and drives it from outside. A test seeds the
// time budget in the secure preferences, steps frames with Settle, clicks buttons by path, and
// reads back texts, panel alphas and the stored budget. The preference is the state shared by test
// and screen, so a test can change the time left while the screen is running.
class TimeGate : public AdsManagerFixture {
protected:
    // The advert manager and the menu's lobby screens; the screen wakes on the next frame.
    void Build(float budget) {
        StartAds();
        engine::GameObject::Create("GameMode")->AddComponent<GameMode>();
        engine::GameObject* canvas = scenes::MakeCanvas("Canvas", 0);
        screens = scenes::BuildLobbyScreens(*canvas);
        // The budget is stored before the first frame runs, so the screen already finds it when it
        // wakes. Set after Settle, the first texts would come from whatever was stored earlier.
        SetBudget(budget);
        Settle(1);
    }
    static void SetBudget(float seconds) { SecurePrefs::SetFloat("mpTimeLeft", seconds); }
    static float Budget() { return SecurePrefs::GetFloat("mpTimeLeft"); }
    // The object at "Canvas/..." (inactive ones too).
    static engine::GameObject* Find(const std::string& path) {
        engine::GameObject* root = engine::GameObject::Find("Canvas");
        // Drops the leading canvas name: "Canvas/PanelAdsLobby/Window" is looked up as
        // "PanelAdsLobby/Window" under the root. Without a slash, npos + 1 wraps to 0 and the
        // whole string is looked up as a child of the canvas.
        engine::Transform* t = root ? root->transform().Find(path.substr(path.find('/') + 1)) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    std::string Text(const char* path) {
        engine::GameObject* go = Find(path);
        auto* t = go ? go->GetComponent<ui::Text>() : nullptr;
        // A missing object or text gives a readable marker, so a wrong path fails the comparison
        // instead of dereferencing null.
        return t ? t->text() : std::string("<none>");
    }
    // True only if the object and its parents are active. A path that leads nowhere also answers
    // false.
    bool Active(const char* path) {
        engine::GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    float PanelAlpha() { return screens.lobbyPanel->alpha(); }
    LobbyUI* screen() { return screens.lobbyUI.get(); }
    // Filled by Build; PanelAlpha and screen() dereference it, so they may be used only after
    // Build.
    scenes::LobbyScreens screens;
};

struct GateCase {
    const char* name;
    // Seconds left, as stored in the preference.
    float budget;
    // False means the click must bring up the advert panel instead.
    bool opensLobby;
};

class OpenLobbyButton : public TimeGate, public ::testing::WithParamInterface<GateCase> {};

TEST_P(OpenLobbyButton, OpensTheLobbyPanelOnlyWhileTimeIsLeft) {
    Build(GetParam().budget);
    ASSERT_TRUE(ui::Click(Find("Canvas/ButtonOnline")));
    Settle(20);
    EXPECT_FLOAT_EQ(PanelAlpha(), GetParam().opensLobby ? 1 : 0);
    EXPECT_EQ(screens.lobbyPanel->interactable(), GetParam().opensLobby);
    // The two panels exclude each other: each case must show one and keep the other away.
    EXPECT_EQ(Active("Canvas/PanelAdsLobby"), !GetParam().opensLobby);
}

// Half a second still opens the lobby, so the limit lies at zero and not at a whole second; zero
// and a negative budget are treated alike. The lambda turns each case's name into the test's
// suffix, so names must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Budgets, OpenLobbyButton,
                         ::testing::Values(GateCase{"half_second", 0.5f, true}, GateCase{"none", 0, false},
                                           GateCase{"negative", -3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ShownCase {
    float budget;
    const char* text;
};

TEST_F(TimeGate, TheFirstFrameShowsTheBudgetAsMinutesAndSeconds) {
    // Hours are dropped: 3725 s is 62 min 5 s, and 62 wraps to 02. Fractions are cut, not rounded:
    // 59.9 gives 00:59, not 01:00.
    const ShownCase cases[] = {{600, "Time Remaining 10:00"}, {3725, "Time Remaining 02:05"}, {59.9f, "Time Remaining 00:59"}};
    for (const ShownCase& c : cases) EXPECT_EQ(LobbyUI::TimeRemainingText(c.budget), c.text) << c.budget;
    Build(3725);
    EXPECT_EQ(Text("Canvas/TextTimeRemaining"), "Time Remaining 02:05");
    EXPECT_EQ(Text("Canvas/OnLobbyActivated/TextTimeRemainingOnLobby"), "Time Remaining 02:05");
    EXPECT_FALSE(Active("Canvas/OnLobbyActivated/ButtonWatchAds"));
}

TEST_F(TimeGate, TheTextsFollowTheBudgetOnceASecond) {
    Build(600);
    SetBudget(59.9f);
    Settle(50, 0.01);  // 0.5 s
    EXPECT_EQ(Text("Canvas/TextTimeRemaining"), "Time Remaining 10:00");
    // With the 50 frames before, this makes 1.02 s, just past the one-second update.
    Settle(52, 0.01);
    EXPECT_EQ(Text("Canvas/TextTimeRemaining"), "Time Remaining 00:59");
}

TEST_F(TimeGate, OutOfTimeInTheLobbyOffersTheAdvertButton) {
    Build(0);
    // The advert button sits under OnLobbyActivated, so the in-lobby look must be on before the
    // button can count as active.
    screen()->SingleOrMultiPenguin(true);
    Settle(1, 1.0);
    EXPECT_EQ(Text("Canvas/OnLobbyActivated/TextTimeRemainingOnLobby"),
              "You are running out of time! Please watch ads to continue");
    ASSERT_TRUE(Active("Canvas/OnLobbyActivated/ButtonWatchAds"));
    // Its listeners are replaced each second, never stacked.
    Settle(3, 1.0);
    EXPECT_EQ(screen()->watchAdsLobby->onClick.listenerCount(), 1);

    ASSERT_TRUE(ui::Click(Find("Canvas/OnLobbyActivated/ButtonWatchAds")));
    WatchToTheEnd();
    CloseAdvert();
    Settle(3);
    EXPECT_FLOAT_EQ(Budget(), 600);
    Settle(1, 1.0);
    // Compares just the 15-character prefix, because the minutes and seconds may have moved on
    // during the one-second frame.
    EXPECT_EQ(Text("Canvas/OnLobbyActivated/TextTimeRemainingOnLobby").substr(0, 15), "Time Remaining ");
    EXPECT_FALSE(Active("Canvas/OnLobbyActivated/ButtonWatchAds"));
}

TEST_F(TimeGate, AWatchedRewardedAdvertSetsTenMinutesAndOpensTheLobbyPanel) {
    Build(0);
    ASSERT_TRUE(ui::Click(Find("Canvas/ButtonOnline")));
    ASSERT_TRUE(Active("Canvas/PanelAdsLobby"));
    SetBudget(8 * 60);  // a grant replaces what is left, it does not add to it
    ASSERT_TRUE(ui::Click(Find("Canvas/PanelAdsLobby/Window/ButtonWatch")));
    EXPECT_TRUE(Logged("[Analytics] Ad placement set to: multiplayer_unlock"));
    WatchToTheEnd();
    Settle(2);
    CloseAdvert();
    Settle(20);
    // Adding the grant to the 480 s set above would give 1080 here.
    EXPECT_FLOAT_EQ(Budget(), 600);
    EXPECT_TRUE(screen()->adWatched);
    EXPECT_FALSE(Active("Canvas/PanelAdsLobby"));
    EXPECT_FLOAT_EQ(PanelAlpha(), 1);
    EXPECT_TRUE(Logged("Granting limited multiplayer time: 10 minutes (600 seconds)"));
    // Checks that a readable date and time was stored, not which one.
    EXPECT_TRUE(Ads::ParseDateTime(SecurePrefs::GetString("nAt")).has_value());
}

TEST_F(TimeGate, WithoutARewardedAdvertTheInterstitialFallbackSetsThreeMinutes) {
    // Must precede Build, which starts the adverts: with a fill rate of 0 no rewarded advert is
    // ready when the button is clicked.
    sdkAds.UpdateSettings([](sdk::AdsSettings& s) { s.rewarded.fillRate = 0; });
    Build(0);
    ASSERT_TRUE(ui::Click(Find("Canvas/ButtonOnline")));
    SetBudget(8 * 60);
    ASSERT_TRUE(ui::Click(Find("Canvas/PanelAdsLobby/Window/ButtonWatch")));
    EXPECT_TRUE(Logged("Rewarded ad not ready - showing interstitial ad and granting 3 minutes"));
    EXPECT_TRUE(Logged("[Analytics] Ad placement set to: multiplayer_unlock_fallback"));
    // Read while the interstitial is still open: the fallback grants its time on showing, not on
    // closing. It also replaces the 480 s, although that leaves the player with less.
    EXPECT_FLOAT_EQ(Budget(), 180);
    // The interstitial pauses the game until it is closed.
    CloseAdvert();
    Settle(20);
    EXPECT_FLOAT_EQ(PanelAlpha(), 1);
}

TEST_F(TimeGate, ARewardedAdvertClosedEarlyGrantsNothing) {
    Build(0);
    ASSERT_TRUE(ui::Click(Find("Canvas/ButtonOnline")));
    ASSERT_TRUE(ui::Click(Find("Canvas/PanelAdsLobby/Window/ButtonWatch")));
    // One second of the advert, closed without reaching its end.
    Settle(4, 0.25);
    CloseAdvert();
    Settle(20, 0.25);
    EXPECT_FLOAT_EQ(Budget(), 0);
    EXPECT_FALSE(screen()->adWatched);
    // The advert panel stays up, so the player can try again.
    EXPECT_TRUE(Active("Canvas/PanelAdsLobby"));
    EXPECT_FLOAT_EQ(PanelAlpha(), 0);
    EXPECT_EQ(NoticeText(), "Please watch the entire ad to continue.");
}

// An advert offered inside a lobby holds relay repairs back only while it plays: closed before its
// reward, the hold ends too.
TEST_F(TimeGate, AnInLobbyAdvertClosedEarlyStopsHoldingRepairsBack) {
    Build(0);
    PenguinMultiplayerLobby* lobby = AddLobbySession(*engine::GameObject::Create("PenguinMultiplayerLobby"));
    screen()->SingleOrMultiPenguin(true);
    Settle(1, 1.0);
    ASSERT_TRUE(ui::Click(Find("Canvas/OnLobbyActivated/ButtonWatchAds")));
    EXPECT_TRUE(lobby->isWatchAdsNow);
    Settle(4, 0.25);
    CloseAdvert();
    Settle(20, 0.25);
    EXPECT_FLOAT_EQ(Budget(), 0);
    EXPECT_FALSE(lobby->isWatchAdsNow);
    // Called directly once the flag is down; the "delaying reconnection" line would show that the
    // hold was still in force.
    lobby->HandleTransportFailure();
    EXPECT_FALSE(Logged("User is watching ads - delaying reconnection"));
}

TEST_F(TimeGate, TheTwoLooksShowTheirOwnObjects) {
    Build(600);
    struct Look {
        bool inLobby;
    };
    // Returning to the first look shows that each switch undoes the one before, whatever the
    // starting state.
    for (Look l : {Look{true}, Look{false}, Look{true}}) {
        screen()->SingleOrMultiPenguin(l.inLobby);
        EXPECT_EQ(Active("Canvas/ButtonOnline"), !l.inLobby);
        EXPECT_EQ(Active("Canvas/SinglePlayerPenguin"), !l.inLobby);
        EXPECT_EQ(Active("Canvas/MultiPlayerPenguin"), l.inLobby);
        EXPECT_EQ(Active("Canvas/OnLobbyActivated"), l.inLobby);
    }
    EXPECT_EQ(Text("Canvas/OnLobbyActivated/GroupCodeAndShareButton/Text"),
              std::string("Multiplayer (v") + PenguinMultiplayerLobby::kAppVersion + ")");
}

TEST_F(TimeGate, TheAdventureModeButtonOpensTheMenusAdventurePanel) {
    Build(600);
    engine::GameObject* adventure = engine::GameObject::Create("ModeAdventure");
    auto* adventureGroup = adventure->AddComponent<ui::CanvasGroup>();
    // Starts hidden, so an alpha of 1 at the end can come only from the click.
    adventureGroup->setAlpha(0);
    auto* lava = engine::GameObject::Create("LavaButton")->AddComponent<ui::Button>();
    engine::GameObject::Create("Lock", &lava->transform());
    auto* menu = engine::GameObject::Create("CanvasManager")->AddComponent<CanvasManager>();
    menu->modeAdventure = adventure;
    menu->lavaBtn = lava;
    // The references are assigned before this frame, so the new CanvasManager has them when it
    // first runs.
    Settle(1);
    // The host's mode panel, as shown once both players are ready.
    ui::CanvasGroup* modes = screens.chooseModePanel.get();
    modes->setAlpha(1);
    modes->setInteractable(true);
    modes->setBlocksRaycasts(true);
    ASSERT_TRUE(ui::Click(Find("Canvas/ChooseModePanel/Window/ButtonAdventure")));
    Settle(20);
    EXPECT_FLOAT_EQ(adventureGroup->alpha(), 1);
}

TEST_F(TimeGate, AnEmptyPlayerNameBecomesPlayerAndFourDigitsAndIsSaved) {
    // Build is not used here, because the name has to be emptied between StartAds and the screen's
    // first frame, which fills it in.
    StartAds();
    DATA::instance->SetName("");
    engine::GameObject::Create("GameMode")->AddComponent<GameMode>();
    scenes::BuildLobbyScreens(*scenes::MakeCanvas("Canvas", 0));
    Settle(1);
    std::string name = DATA::instance->GetPlayerName();
    // Six letters and four digits. This is an ASSERT because substr and stoi below would throw on
    // a name that is too short.
    ASSERT_EQ(name.size(), 10u) << name;
    EXPECT_EQ(name.substr(0, 6), "Player");
    int number = std::stoi(name.substr(6));
    EXPECT_GE(number, 1000);
    EXPECT_LE(number, 9998);
    // Saved: a fresh load reads the same name.
    DATA::instance->LoadData();
    EXPECT_EQ(DATA::instance->GetPlayerName(), name);
}

}  // namespace
