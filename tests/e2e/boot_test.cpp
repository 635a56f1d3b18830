// Whole-game runs in headless mode, through the same Game and loop as the executable.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/dump.h"
#include "app/game.h"
#include "app/loops.h"
#include "core/SceneSetting.h"
#include "platform/ui/canvas_group.h"
#include "core/GameControl.h"
#include "core/GameMode.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/stores.h"

namespace {

// The constructor plays the whole run, so a test only inspects what is left: the log lines, the
// exit code and the game, still alive in its last scene.
struct GameRun {
    std::vector<std::string> logs;
    std::unique_ptr<app::Game> game;
    int rc = -1;
    // `before` runs once the game exists but has not started, with its engine current, so
    // preferences set there are already in place when the boot looks for them.
    GameRun(const std::filesystem::path& dir, long frames, std::function<void()> before = {}) {
        app::Options o;
        o.headless = true;
        o.dataDir = dir.string();
        o.frames = frames;
        o.seed = 3;
        game = std::make_unique<app::Game>(o);
        logSink_ = game->engine().AddLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
        if (before) {
            engine::Engine::Scope s(game->engine());
            before();
        }
        // An EXPECT, because the ASSERT macros return from the function, which a constructor does
        // not allow. The loop is therefore entered even after a failed start.
        EXPECT_TRUE(game->Start());
        rc = app::RunHeadless(*game, o);
    }
    // Compares whole lines, not parts of them.
    bool Logged(const std::string& s) const { return std::find(logs.begin(), logs.end(), s) != logs.end(); }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

// A missing file reads as an empty string, which the JSON parser then rejects with an exception,
// failing the test.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The process id and the test's name keep tests running at the same time out of each other's
// records.
struct BootTest : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("snowvault-e2e-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a folder left by a run that crashed is cleared before the
    // boot can take it for a returning player's.
    void SetUp() override { std::filesystem::remove_all(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(BootTest, BootsThroughTheLogoIntoTheMenuAndWritesTheRecord) {
    GameRun r(dir, 300);
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.Logged("scene loaded: _FirstScene"));
    EXPECT_TRUE(r.Logged("scene loaded: Menu"));
    EXPECT_EQ(r.game->engine().activeScene()->name(), "Menu");
    // The ordered type keeps the keys as they stand in the file, so the first and last key checks
    // below pin the record's layout. The plain type would sort them by name.
    auto j = nlohmann::ordered_json::parse(ReadAll(dir / "fdl"));
    ASSERT_EQ(j.size(), 13u);
    EXPECT_EQ(j.begin().key(), "namePlayer");
    EXPECT_EQ((--j.end()).key(), "scoreMultiplayers");
    // The menu shows the player's name from the record.
    auto dump = nlohmann::json::parse(app::SceneDumpJson(r.game->engine()));
    EXPECT_EQ(dump["scene"], "Menu");
    // Stays false when the object is missing, so that fails as well. Only the start of the name is
    // compared: rfind with position 0 is a prefix test.
    bool named = false;
    for (auto& o : dump["objects"])
        if (o["path"] == "Canvas/Profile/NameButton/PlayerName") named = o["texts"][0].get<std::string>().rfind("Player", 0) == 0;
    EXPECT_TRUE(named);
}

// At 60 frames a second, 138 frames are 2.3 s and 175 are about 2.92 s, on either side of the load
// at about frame 141.
TEST_F(BootTest, TheMenuLoadArrivesAfterTheLogoSequence) {
    // 2.35 s of logo and fade-in: not in the menu at 2.3 s, in it by 2.9 s.
    GameRun early(dir, 138);
    EXPECT_FALSE(early.Logged("scene loaded: Menu"));
    // The second run has to be a first launch too, not one that finds the first run's files.
    std::filesystem::remove_all(dir);
    GameRun later(dir, 175);
    EXPECT_TRUE(later.Logged("scene loaded: Menu"));
}

// The first run starts from old plain preferences; the second opens the same folder and must leave
// what it finds alone. The inner block destroys the first game before the second is built.
TEST_F(BootTest, LegacyCurrenciesSurviveMigrationAndImportAndASecondRunRepeatsNothing) {
    {
        GameRun first(dir, 200, [] {
            prefs::PlayerPrefs::SetInt("availableGem", 50);
            prefs::PlayerPrefs::SetInt("availableCash", 7);
            prefs::PlayerPrefs::Save();
        });
        engine::Engine::Scope s(first.game->engine());
        // The value is moved, not copied: gone from the plain store and present in the secure one.
        EXPECT_FALSE(prefs::PlayerPrefs::HasKey("availableGem"));
        EXPECT_EQ(prefs::SecurePrefs::GetInt("availableGem"), 50);
        EXPECT_FLOAT_EQ(prefs::SecurePrefs::GetFloat("mpTimeLeft"), 600);
        // Differs from the initial 600, so a second run that set the initial values again would
        // show up below.
        prefs::SecurePrefs::SetFloat("mpTimeLeft", 30);
        prefs::SecurePrefs::Save();
    }
    auto rec = nlohmann::json::parse(ReadAll(dir / "fdl"));
    // The names cross over: availableGem becomes the record's fish, and availableCash its gem.
    EXPECT_EQ(rec["fish"], 50);
    EXPECT_EQ(rec["gem"], 7);
    GameRun second(dir, 200);
    engine::Engine::Scope s(second.game->engine());
    EXPECT_FLOAT_EQ(prefs::SecurePrefs::GetFloat("mpTimeLeft"), 30);
    rec = nlohmann::json::parse(ReadAll(dir / "fdl"));
    // Read again after the second run; an import that added the amount twice would give 100.
    EXPECT_EQ(rec["fish"], 50);
}

// Lines a run logged; declare it before the game so the sink goes first.
struct CapturedLog {
    std::vector<std::string> lines;
    engine::LogSinkHandle sink;
};

// Runs the game with a script (one event per line) and answers the game after the last frame.
std::unique_ptr<app::Game> RunScript(const std::filesystem::path& dir, const std::string& script, long frames,
                                     CapturedLog* logs = nullptr, std::function<void()> before = {}) {
    app::Options o;
    o.headless = true;
    o.dataDir = dir.string();
    o.frames = frames;
    o.seed = 3;
    // A parameterized test's name contains a slash, which makes `dir` a nested path. Its parent
    // must exist before the script, which lies beside `dir`, can be opened.
    std::filesystem::create_directories(dir);
    o.script = dir.string() + ".script";
    std::ofstream(o.script) << script;
    auto game = std::make_unique<app::Game>(o);
    // Attached before Start, so lines logged during startup are caught too.
    if (logs)
        logs->sink = game->engine().AddLogSink([logs](engine::LogLevel, const std::string& m) { logs->lines.push_back(m); });
    if (before) {
        engine::Engine::Scope s(game->engine());
        before();
    }
    EXPECT_TRUE(game->Start());
    EXPECT_EQ(app::RunHeadless(*game, o), 0);
    // The script lies outside `dir`, so TearDown would not remove it.
    std::filesystem::remove(o.script);
    return game;
}

// One row of the table below. `name` becomes the end of the test's name, so it may hold only
// letters, digits and underscores.
struct MenuPath {
    const char* name;
    const char* who;  // the play panel's choice
    const char* mode;  // the mode panel's choice
    const char* scene;
    GameMode::PlayerType playerType;
};
class MenuPaths : public BootTest, public ::testing::WithParamInterface<MenuPath> {};

// The menu's play panel: who plays, then the mode; the run scene reads the mode chosen.
TEST_P(MenuPaths, LeadFromPlayToTheRunScene) {
    const MenuPath& p = GetParam();
    // Each click needs the panel opened by the one before, hence the 10 frames between them. The
    // run's 240 frames leave 20 after the last click for the scene to load.
    std::string script = std::string("200 click PlayButton\n210 click ") + p.who + "\n220 click " + p.mode + "\n";
    CapturedLog logs;
    auto game = RunScript(dir, script, 240, &logs);
    engine::Engine::Scope s(game->engine());
    EXPECT_EQ(game->engine().activeScene()->name(), p.scene);
    EXPECT_NE(std::find(logs.lines.begin(), logs.lines.end(), std::string("scene loaded: ") + p.scene), logs.lines.end());
    ASSERT_NE(GameMode::gameMode(), nullptr);
    // Holds for the windy row as well: its game type is endless too, and the scene is what tells
    // it apart.
    EXPECT_EQ(GameMode::gameMode()->gameType, GameMode::GameType::endless);
    EXPECT_EQ(GameMode::gameMode()->playerType, p.playerType);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, MenuPaths,
    ::testing::Values(MenuPath{"onePlayerEndless", "OnePlayerButton", "EndlessButton", "Endless", GameMode::PlayerType::single},
                      MenuPath{"twoPlayersEndless", "TwoPlayerButton", "EndlessButton", "Endless", GameMode::PlayerType::local},
                      MenuPath{"twoPlayersWindy", "TwoPlayerButton", "WindyButton", "Windy", GameMode::PlayerType::local}),
    [](const auto& info) { return std::string(info.param.name); });

// The new name must reach both the label on screen and the saved record, next to balances that
// came from the old store.
TEST_F(BootTest, TheMenuShowsTheRecordAndSavesANewName) {
    // The balances come in through the one-time import of the older stored values.
    auto game = RunScript(dir, "200 click PfpButton\n210 click NameInput\n211 type Frosty\n212 click ChangeButton\n",
                          229, nullptr, [] {
                              prefs::PlayerPrefs::SetInt("availableGem", 42);
                              prefs::PlayerPrefs::SetInt("availableCash", 7);
                              prefs::PlayerPrefs::Save();
                          });
    auto dump = nlohmann::json::parse(app::SceneDumpJson(game->engine()));
    // Looking up a path that was not dumped gives an empty string, so a missing label fails its
    // comparison instead of throwing.
    std::map<std::string, std::string> texts;
    for (auto& o : dump["objects"])
        if (!o["texts"].empty()) texts[o["path"]] = o["texts"][0];
    EXPECT_EQ(texts["Canvas/Profile/NameButton/PlayerName"], "Frosty");
    EXPECT_EQ(texts["Canvas/FishBalance/Text"], "42");
    EXPECT_EQ(texts["Canvas/GemBalance/Text"], "7");
    auto rec = nlohmann::json::parse(ReadAll(dir / "fdl"));
    EXPECT_EQ(rec["namePlayer"], "Frosty");
    EXPECT_EQ(rec["fish"], 42);
}

// The button must be absent in each build, while the scene itself may exist in a developer build.
TEST_F(BootTest, TheDevelopersTestGroundIsNotPartOfThePlayersGame) {
    CapturedLog logs;
    auto game = RunScript(dir, "", 200, &logs);
    engine::Engine::Scope s(game->engine());
    EXPECT_EQ(engine::GameObject::Find("PenguinTestButton"), nullptr);
#ifndef SNOWVAULT_DEVELOPER
    EXPECT_FALSE(game->engine().HasScene("PenguinTest"));
#endif
}

// Each line of `script` must end in a newline and come before frame 600, because the final Escape
// is appended straight after it.
struct EscapeFlow {
    const char* name;
    const char* script;  // what the player does from frame 200 on; Escape comes after it
};
class EscapeAfter : public BootTest, public ::testing::WithParamInterface<EscapeFlow> {};

// Every way back to the menu leaves it as it first opened: Escape then quits the game.
TEST_P(EscapeAfter, TheMenuQuitsOnEscape) {
    const EscapeFlow& f = GetParam();
    std::string script = std::string(f.script) + "600 key escape\n";
    auto game = RunScript(dir, script, 900);
    engine::Engine::Scope s(game->engine());
    EXPECT_EQ(game->engine().activeScene()->name(), "Menu");
    // Being in the menu is not enough: a panel still open could take the Escape for itself, and
    // then no quit would be requested.
    EXPECT_TRUE(game->engine().quitRequested());
    EXPECT_FALSE(GameControl::replaying.get());
}

// The panel rows go back one panel at a time, innermost first. The shop row presses Escape twice:
// at 300 to leave the shop, and at 600 to quit from the menu.
INSTANTIATE_TEST_SUITE_P(
    Menu, EscapeAfter,
    ::testing::Values(
        EscapeFlow{"aFreshMenu", ""},
        EscapeFlow{"onePlayerAndBack", "200 click PlayButton\n210 click OnePlayerButton\n220 click ModeBackButton\n"
                                       "230 click BackButton\n"},
        EscapeFlow{"twoPlayersAndBack", "200 click PlayButton\n210 click TwoPlayerButton\n220 click ModeBackButton\n"
                                        "230 click BackButton\n"},
        EscapeFlow{"theAdventurePanelAndBack",
                   "200 click PlayButton\n210 click OnePlayerButton\n220 click AdventureButton\n"
                   "240 click AdventureCloseButton\n260 click ModeBackButton\n270 click BackButton\n"},
        EscapeFlow{"aRunLeftWithKeyX", "200 click PlayButton\n210 click OnePlayerButton\n220 click EndlessButton\n"
                                       "400 key x\n"},
        EscapeFlow{"theShopLeftWithEscape", "200 click ShopButton\n300 key escape\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The 60 frames after the click give the offer a second to become fully opaque.
TEST_F(BootTest, TheMenuOpensTheVipOffer) {
    auto game = RunScript(dir, "200 click VIPButton\n", 260);
    engine::Engine::Scope s(game->engine());
    // These two stop the test when they fail, because the last line reads through both pointers.
    ASSERT_TRUE(SceneSetting::sceneSetting);
    ASSERT_TRUE(SceneSetting::sceneSetting->vipOffer);
    EXPECT_FLOAT_EQ(SceneSetting::sceneSetting->vipOffer->alpha(), 1.f);
}

TEST_F(BootTest, KeyXLoadsTheMenuFromAnyScene) {
    app::Options o;
    o.headless = true;
    o.dataDir = dir.string();
    // Far short of the 141 or so frames the logo takes to reach the menu by itself, so only the
    // key pressed at frame 5 can have loaded it.
    o.frames = 40;
    std::ofstream(dir.string() + ".script") << "# back to the menu at once\n5 key x\n";
    std::filesystem::create_directories(dir);
    o.script = dir.string() + ".script";
    app::Game game(o);
    ASSERT_TRUE(game.Start());
    EXPECT_EQ(app::RunHeadless(game, o), 0);
    EXPECT_EQ(game.engine().activeScene()->name(), "Menu");
    std::filesystem::remove(o.script);
}

}  // namespace
