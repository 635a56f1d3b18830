// The game services bridge in a booted game against a real snowvault-server in-process: sign-in
// at boot, the cloud copy read and write with the sync rule, the leaderboard, the saved-game
// picker, and the offline path when no server answers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "core/DATA.h"
#include "frontend/PlayerNameManager.h"
#include "core/Notice.h"
#include "platform/online/device_secret.h"
#include "platform/online/online_services.h"
#include "platform/online/reasons.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "services/PlayGamesManager.h"
#include "tests/server/server_fixture.h"

namespace cloudtest {
namespace {

using nlohmann::json;
using servertest::Reply;

// Gives the whole file, or an empty string if it cannot be opened.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One boot of the game's boot objects (game services and the save owner) over a data folder.
struct Game {
    // Declared ahead of the engine and the sink, so it is destroyed after both and the sink has a
    // valid place to write for as long as it exists.
    std::vector<std::string> logs;
    engine::Engine eng;
    // These pointers are set by the scene builder during LoadSceneNow. The objects belong to the
    // engine, so the pointers are good only while this Game lives.
    PlayGamesManager* pg = nullptr;
    DATA* data = nullptr;
    PlayerNameManager* names = nullptr;

    static engine::EngineConfig Config(const std::filesystem::path& dir) {
        engine::EngineConfig c;
        c.dataDir = dir;
        c.seed = 1;
        return c;
    }
    // The order matters: the sink is added first to catch the boot's own lines, then the server
    // address and the preferences are set, and only then is the scene loaded, since sign-in and
    // the local load start from it.
    Game(const std::filesystem::path& dir, const std::string& serverUrl) : eng(Config(dir)) {
        // The sink captures `this`, so a Game must stay where it was built; the fixture holds it
        // by pointer.
        logSink_ = eng.AddLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
        eng.Service<online::OnlineServices>().SetServerUrl(serverUrl);
        // Preferences and object creation go through static calls that act on the current engine,
        // so it has to be made current first.
        engine::Engine::Scope scope(eng);
        // A second launch: no legacy import, so the file on disk is what loads.
        prefs::SecurePrefs::SetBool("IsConverted", true);
        prefs::SecurePrefs::SetBool("isFirstTime", false);
        prefs::SecurePrefs::Save();
        eng.RegisterScene("_FirstScene", [this] {
            pg = engine::GameObject::Create("PlayGamesManager")->AddComponent<PlayGamesManager>();
            data = engine::GameObject::Create("DATA")->AddComponent<DATA>();
            // The menu's name label, which a record taken from the cloud must redraw.
            names = engine::GameObject::Create("PlayerNameManager")->AddComponent<PlayerNameManager>();
            names->txtPlayerName = engine::GameObject::Create("PlayerName")->AddComponent<ui::Text>();
        });
        eng.LoadSceneNow("_FirstScene");
        eng.Step(1.0 / 60);
    }
    // Compares whole lines, so the expected text must match to the last character, trailing spaces
    // included.
    int Count(const std::string& line) const { return int(std::count(logs.begin(), logs.end(), line)); }
    bool Logged(const std::string& line) const { return Count(line) > 0; }
    // Position of the first occurrence, or -1. Since -1 sorts before a real position, comparing
    // two results tells the order only when both lines were logged.
    int IndexOf(const std::string& line) const {
        auto it = std::find(logs.begin(), logs.end(), line);
        return it == logs.end() ? -1 : int(it - logs.begin());
    }
    // Steps frames (with the server's threads given time to answer) until `pred` holds.
    template <class F>
    bool StepUntil(F pred) {
        // The limit is real time, not game time, so a server that never answers fails the test
        // instead of hanging it. The condition is tested before each step, and one that already
        // holds costs no frame.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pred()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            eng.Step(1.0 / 60);
            // A frame advances the game by about 16.7 ms but pauses for only 0.3 ms, so game time
            // usually runs well ahead of the clock while the server still gets its turn.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    // `count` is the total since boot, not the number of new lines. To wait for a second
    // occurrence, pass 2.
    bool WaitFor(const std::string& line, int count = 1) {
        return StepUntil([&] { return Count(line) >= count; });
    }
    // For checks that something does not happen: with no line to wait for, a fixed number of
    // frames gives an unwanted action the chance to show up.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::string Dump() const {
        std::string s;
        for (const auto& l : logs) s += l + "\n";
        return s;
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

// The spelling is that of the logged lines, since the lookups compare them whole.
const std::string kSignedIn = "Plagameme : Success Login Playgames";
const std::string kCloudRead = "Plagameme : Success load data from cloud";
const std::string kCommitted = "Plagameme : Success Save Game";
const std::string kOpened = "Plagameme : Save Game Opened Successfully";

// Gives each test a server and a data folder of its own. The test's HTTP calls and the booted game
// act as the same player, because both sign in with the device secret kept in that folder. A test
// can therefore arrange the cloud copy before a boot and read it back after a save.
class CloudTest : public servertest::ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // The process id and the test name keep tests that run side by side out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() /
              ("snowvault-cloud-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier, interrupted run with the same name may have left.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The device's own player on the server, for arranging and checking its cloud state.
        me = SignIn(online::LoadOrCreateDeviceSecret(dir));
    }
    void TearDown() override {
        // The game goes first, while the server it talks to and the folder it writes to still
        // exist.
        game.reset();
        ServerTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(srv->httpPort()); }
    void WriteLocal(const std::string& name, int fish, bool isSync) {
        SaveData d;
        d.namePlayer = name;
        d.fish = fish;
        d.isSync = isSync;
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before a boot reads it.
        std::ofstream(dir / "fdl") << d.ToJson();
    }
    // The text is stored as it stands, so a test can also put a damaged record in the cloud.
    void PutCloud(const std::string& text) {
        Reply r = http->Call("PUT", "/v1/games/saves/data1brimps", me.token, json{{"data", text}, {"playedMs", 60000}});
        // A failed ASSERT leaves only this helper; the test calling it runs on.
        ASSERT_EQ(r.status, 200) << r.body.dump();
    }
    // The body's "data" holds the record's text; when there is no copy, the reply's reason says
    // so.
    Reply Cloud() { return http->Call("GET", "/v1/games/saves/data1brimps/data", me.token); }
    // An empty url means the fixture's server. The new Game is built before the old one is
    // released, so a test that relaunches must reset `game` first or two games would share the
    // folder.
    void Boot(const std::string& url = "") {
        game = std::make_unique<Game>(dir, url.empty() ? Url() : url);
    }
    // Runs `fn` with the game's engine current (flows started inside resume on it).
    template <class F>
    void Do(F&& fn) {
        engine::Engine::Scope scope(game->eng);
        fn();
    }

    std::filesystem::path dir;
    servertest::Player me;
    std::unique_ptr<Game> game;
};

// Follows the normal path: sign in, look for a cloud copy, then write one on the first save. The
// record starts in sync with 5 fish, and 5 + 7 = 12 is what must arrive.
TEST_F(CloudTest, SignInAtBootReadsTheCloudAndEverySaveWritesIt) {
    WriteLocal("Ölaf", 5, true);
    Boot();
    ASSERT_TRUE(game->WaitFor(kCloudRead)) << game->Dump();
    EXPECT_TRUE(game->pg->loginPlaygames);
    EXPECT_TRUE(game->pg->isLogin());
    EXPECT_LT(game->IndexOf("PlaygameManager : Activate Plugin"), game->IndexOf(kSignedIn));
    {
        // This preference is read outside Do, so the engine has to be made current here.
        engine::Engine::Scope scope(game->eng);
        EXPECT_TRUE(prefs::SecurePrefs::GetBool("isBind"));
    }
    // No cloud copy yet: the local record stays and nothing is written back.
    EXPECT_EQ(game->data->savedata.fish, 5);
    EXPECT_EQ(game->Count(kOpened), 0);
    EXPECT_EQ(Cloud().reason(), online::kGamesNotFound);

    Do([&] {
        game->data->TambahFish(7);
        game->data->Save();
    });
    ASSERT_TRUE(game->WaitFor(kCommitted)) << game->Dump();
    // A write opens the saved game first and then commits to it.
    EXPECT_LT(game->IndexOf(kOpened), game->IndexOf(kCommitted));
    EXPECT_TRUE(game->data->savedata.isSync);
    auto cloud = SaveData::FromJson(Cloud().body["data"].get<std::string>());
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->fish, 12);
    EXPECT_EQ(cloud->namePlayer, "?laf");  // the cloud keeps ASCII text
    Reply meta = http->Call("GET", "/v1/games/saves/data1brimps", me.token);
    EXPECT_EQ(meta.body["playedMs"], 60000);
    // rfind with position 0 is a test for the beginning; the rest of the description is a time and
    // changes from run to run.
    EXPECT_EQ(meta.body["description"].get<std::string>().rfind("Saved game at ", 0), 0u);
}

// The local "isSync" flag decides which side wins at sign-in: set, the local record stays; not
// set, the cloud copy replaces it and is saved back at once.
TEST_F(CloudTest, TheCloudCopyReplacesTheLocalRecordOnlyWhenItIsNotInSync) {
    struct Case {
        std::string what;
        bool localInSync;
        std::string cloud;
        int fish;           // the live record's fish after the read
        std::string name;   // and its name
        bool writesBack;
    };
    std::string cloudy = R"({"namePlayer":"Cloudy","fish":999,"coin":1,"gem":3})";
    // The last two rows are the exceptions. An empty cloud name does not overwrite the local one,
    // though the 41 fish are taken. Text that cannot be parsed replaces nothing and causes no
    // write, even though the read itself is logged as a success.
    std::vector<Case> cases = {
        {"not in sync", false, cloudy, 999, "Cloudy", true},
        {"in sync", true, cloudy, 5, "Local", false},
        {"not in sync, cloud name empty", false, R"({"namePlayer":"","fish":41})", 41, "Local", true},
        {"not in sync, cloud text damaged", false, "{\"fish\":", 5, "Local", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous game must be gone before its file and cloud copy are replaced, or it could
        // still write over what this case arranges.
        game.reset();
        std::filesystem::remove(dir / "fdl");
        WriteLocal("Local", 5, c.localInSync);
        PutCloud(c.cloud);
        Boot();
        ASSERT_TRUE(game->WaitFor(kCloudRead)) << game->Dump();
        // An expected write has a line to wait for. If none is expected, 20 frames give a wrong
        // one time to appear.
        if (c.writesBack) ASSERT_TRUE(game->WaitFor(kCommitted)) << game->Dump();
        else game->Frames(20);
        EXPECT_EQ(game->data->savedata.fish, c.fish);
        EXPECT_EQ(game->data->savedata.namePlayer, c.name);
        EXPECT_EQ(game->Count(kOpened), c.writesBack ? 1 : 0);
        if (c.writesBack) {
            EXPECT_TRUE(game->data->savedata.isSync);
            // The replaced record is in the cloud and on disk at once: a relaunch keeps it.
            EXPECT_EQ(SaveData::FromJson(Cloud().body["data"].get<std::string>())->fish, c.fish);
            auto file = SaveData::FromJson(ReadAll(dir / "fdl"));
            ASSERT_TRUE(file);
            EXPECT_EQ(file->fish, c.fish);
            EXPECT_EQ(file->namePlayer, c.name);
            // The name label has to be redrawn too, since it was first filled from the local
            // record.
            EXPECT_EQ(game->names->txtPlayerName->text(), c.name);
        } else {
            EXPECT_EQ(SaveData::FromJson(ReadAll(dir / "fdl"))->fish, 5);
            // Compares the stored text itself, not a parsed record, so the damaged copy can be
            // checked as well.
            EXPECT_EQ(Cloud().body["data"], c.cloud);
        }
    }
}

TEST_F(CloudTest, AFailedCloudWriteLeavesTheLocalRecordTheAuthorityAcrossARestart) {
    WriteLocal("Local", 5, true);
    Boot();
    ASSERT_TRUE(game->WaitFor(kCloudRead)) << game->Dump();

    // A failed open and a failed commit: the local record stays in charge ("isSync" unchanged).
    http->Call("POST", "/admin/faults", "", json{{"operation", "openSavedGame"}, {"count", 1}, {"reason", online::kGamesInternal}});
    Do([&] { game->pg->OpenSavedGame(); });
    ASSERT_TRUE(game->WaitFor("Plagameme : Failed Save Game Opened InternalError")) << game->Dump();
    // The failure logs two lines, one with the reason and one that ends in a space; the space is
    // needed for the match.
    EXPECT_TRUE(game->Logged("Plagameme : Failed Save Game Opened "));
    EXPECT_TRUE(game->data->savedata.isSync);
    http->Call("POST", "/admin/faults", "", json{{"operation", "commitSavedGame"}, {"count", 1}, {"reason", online::kGamesInternal}});
    Do([&] {
        // Brings the local record to 5 + 1 = 6 fish, while the commit that should carry it to the
        // cloud fails.
        game->data->TambahFish(1);
        game->data->Save();
    });
    ASSERT_TRUE(game->WaitFor("Plagameme : Error Save Game InternalError")) << game->Dump();
    // Were the flag cleared by a failed write, the next launch would take the cloud copy and the 6
    // fish would drop to the 2 stored below.
    EXPECT_TRUE(game->data->savedata.isSync);
    EXPECT_TRUE(SaveData::FromJson(ReadAll(dir / "fdl"))->isSync);

    // An older copy in the cloud (from before the offline progress): the next launch keeps the
    // local record and its next save brings the cloud up to date.
    PutCloud(R"({"namePlayer":"Older","fish":2})");
    game.reset();
    Boot();
    ASSERT_TRUE(game->WaitFor(kCloudRead)) << game->Dump();
    game->Frames(20);
    EXPECT_EQ(game->data->savedata.fish, 6);
    EXPECT_EQ(game->data->savedata.namePlayer, "Local");
    Do([&] { game->data->Save(); });
    // The relaunched game starts with an empty log, so this line can only come from its own save.
    ASSERT_TRUE(game->WaitFor(kCommitted)) << game->Dump();
    EXPECT_EQ(SaveData::FromJson(Cloud().body["data"].get<std::string>())->fish, 6);
}

TEST_F(CloudTest, SignedOutNothingIsWrittenAndAFailedSignInTapKeepsTheLiveRecord) {
    WriteLocal("Local", 5, true);
    // Set after SetUp has signed in, so only the game's attempts fail. The count has to outlast
    // them all: the one at boot, its retry and the tap further down.
    http->Call("POST", "/admin/faults", "", json{{"operation", "signIn"}, {"count", 10}, {"reason", online::kGamesInternal}});
    Boot();
    const std::string local = "2 Plagameme : Failed auto Login Playgames, load local";
    ASSERT_TRUE(game->WaitFor(local)) << game->Dump();
    EXPECT_FALSE(game->pg->loginPlaygames);
    // Progress made offline, then a "Sign in" tap that fails again.
    Do([&] {
        // Changed in memory only, without a save. If the failed tap loaded the file again, the 15
        // fish would fall back to 5 and the new name would be lost.
        game->data->TambahFish(10);
        game->data->SetName("Renamed");
        game->pg->ManualSignin();
    });
    // Waits for 2 because the line from boot is still in the log.
    ASSERT_TRUE(game->WaitFor(local, 2)) << game->Dump();
    EXPECT_EQ(game->data->savedata.fish, 15);
    EXPECT_EQ(game->data->savedata.namePlayer, "Renamed");
    EXPECT_EQ(game->Count("Load success from " + dir.string() + "/fdl"), 1);
    // A purchase's direct cloud write while signed out writes nothing.
    Do([&] { game->pg->OpenSavedGame(); });
    game->Frames(20);
    EXPECT_EQ(game->Count(kOpened), 0);
    // A write that is skipped must not leave the busy state set, or later writes would keep
    // waiting for it.
    EXPECT_FALSE(game->pg->cloudWriteBusy());
    EXPECT_EQ(Cloud().reason(), online::kGamesNotFound);
}

// A write takes the record as it is when it starts. Requests that come in meanwhile are not queued
// one by one but cause a single further write, so the last one always carries the newest state.
TEST_F(CloudTest, OneCloudWriteRunsAtATimeAndTheLatestRecordIsWrittenLast) {
    WriteLocal("Local", 5, true);
    Boot();
    ASSERT_TRUE(game->WaitFor(kCloudRead)) << game->Dump();
    // Three saves in one frame (a purchase saves, writes and saves again): one open and commit
    // for the first, one more for what came after it took the record.
    Do([&] {
        for (int i = 0; i < 3; ++i) {
            game->data->TambahFish(1);
            game->data->Save();
            game->pg->OpenSavedGame();
        }
    });
    // Waits for the writes to finish instead of for a log line, because one or two of them may
    // run.
    ASSERT_TRUE(game->StepUntil([&] { return !game->pg->cloudWriteBusy(); })) << game->Dump();
    EXPECT_LE(game->Count(kOpened), 2);
    EXPECT_GE(game->Count(kCommitted), 1);
    // All three increments must have arrived: 5 + 3 = 8.
    EXPECT_EQ(SaveData::FromJson(Cloud().body["data"].get<std::string>())->fish, 8);
    // A save while a write waits for the server is folded into one more write of the latest.
    Do([&] {
        game->data->TambahFish(1);
        game->data->Save();
    });
    // One frame lets the first write start, so the next save meets it under way.
    game->Frames(1);
    Do([&] {
        game->data->TambahFish(1);
        game->data->Save();
    });
    ASSERT_TRUE(game->StepUntil([&] { return !game->pg->cloudWriteBusy(); })) << game->Dump();
    // 8 + 1 + 1 = 10: the second save is not lost behind the first.
    EXPECT_EQ(SaveData::FromJson(Cloud().body["data"].get<std::string>())->fish, 10);
}

TEST_F(CloudTest, WithNoServerTheGameRetriesOnceThenPlaysOffline) {
    WriteLocal("Local", 5, true);
    // No server is expected to listen on port 1, so the connection fails.
    Boot("http://127.0.0.1:1");
    const std::string retry = "1 Plagameme : Failed auto Login Playgames, countinue with manual";
    const std::string local = "2 Plagameme : Failed auto Login Playgames, load local";
    ASSERT_TRUE(game->WaitFor(local)) << game->Dump();
    // The log shows both stages: the first failure leads to one retry, the second falls back to
    // the local record.
    EXPECT_EQ(game->Count(retry), 1);
    EXPECT_LT(game->IndexOf(retry), game->IndexOf(local));
    EXPECT_FALSE(game->pg->loginPlaygames);
    EXPECT_TRUE(game->pg->manualSignIn);
    // The boot load only: the failure keeps the live record instead of reading the file again.
    EXPECT_EQ(game->Count("Load success from " + dir.string() + "/fdl"), 1);

    // A later sign-in from the menu does not retry again.
    Do([&] { game->pg->ManualSignin(); });
    ASSERT_TRUE(game->WaitFor(local, 2)) << game->Dump();
    EXPECT_EQ(game->Count(retry), 1);

    // Offline nothing is submitted, written or shown.
    Do([&] {
        // The local save still works offline. The other calls must return quietly, leaving a log
        // line and opening no screen.
        game->data->Save();
        game->pg->SubmitScore(12);
        game->pg->LB_ViewOne("board_1");
        game->pg->ShowSelectUI();
    });
    game->Frames(10);
    EXPECT_TRUE(game->pg->submittedScores().empty());
    // Without a board name the score goes to the default leaderboard, whose name appears here.
    EXPECT_TRUE(game->Logged("Game services are not available; score 12 for leaderboard snowvault_high_score not submitted"));
    EXPECT_TRUE(game->Logged("Game services are not available; leaderboard board_1 not shown"));
    EXPECT_TRUE(game->Logged("Game services are not available; no saved games to pick"));
    EXPECT_EQ(game->pg->screen(), nullptr);
    EXPECT_EQ(game->Count(kOpened), 0);
}

TEST_F(CloudTest, ScoresAreSubmittedWholeAndOnlyWhenTheyBeatTheBoard) {
    Boot();
    ASSERT_TRUE(game->WaitFor(kCloudRead)) << game->Dump();
    // Asks the server directly, so a score counts only once it has arrived there. -1 stands for a
    // player with no entry yet.
    auto best = [&] {
        Reply r = http->Call("GET", "/v1/games/leaderboards/hs/scores?start=player&rows=1", me.token);
        return r.body["player"].is_null() ? -1 : r.body["player"]["score"].get<int>();
    };
    Do([&] { game->pg->LB_UpdateHighscore("hs", 30.f); });  // no score on the board yet: submitted
    ASSERT_TRUE(game->StepUntil([&] { return best() == 30; }));
    // The fraction is cut off, not rounded: 42.9 becomes 42.
    Do([&] { game->pg->SubmitScore("hs", 42.9f); });
    ASSERT_TRUE(game->StepUntil([&] { return best() == 42; }));
    // 40 does not beat the 42 on the board, so nothing may be sent. There is no event to wait for,
    // hence the fixed number of frames.
    Do([&] { game->pg->LB_UpdateHighscore("hs", 40.f); });
    game->Frames(30);
    // Lists what was sent, in order, so the rejected 40 must be absent.
    EXPECT_EQ(game->pg->submittedScores(), (std::vector<int>{30, 42}));
    Do([&] { game->pg->LB_UpdateHighscore("hs", 50.f); });
    ASSERT_TRUE(game->StepUntil([&] { return best() == 50; }));
    EXPECT_EQ(game->pg->submittedScores(), (std::vector<int>{30, 42, 50}));

    // The board's screen lists the top rows with the player's own.
    servertest::Player rival = NewPlayer("rival");
    // 80 puts the rival above the player's 50, which fixes the order of the two rows below.
    http->Call("POST", "/v1/games/leaderboards/hs/scores", rival.token, json{{"score", 80}});
    Do([&] { game->pg->LB_ViewOne("hs"); });
    engine::Transform* list = nullptr;
    // The screen opens before its rows arrive, so the wait is for the second row. `list` is set
    // inside the condition and used after it.
    ASSERT_TRUE(game->StepUntil([&] {
        if (!game->pg->screen()) return false;
        list = game->pg->screen()->transform().Find("Panel/List");
        engine::Transform* row = list ? list->Find("Row1") : nullptr;
        return row != nullptr;
    }));
    // Other players appear under the first six characters of their id, the player as "You".
    EXPECT_EQ(list->Find("Row0")->gameObject()->GetComponent<ui::Text>()->text(), "1.  Player " + rival.id.substr(0, 6) + "   80");
    EXPECT_EQ(list->Find("Row1")->gameObject()->GetComponent<ui::Text>()->text(), "2.  You   50");
    auto* close = game->pg->screen()->transform().Find("Panel/Close")->gameObject()->GetComponent<ui::Button>();
    Do([&] { close->onClick.Invoke(); });
    // The screen is removed over the following frames, not within the click itself.
    game->Frames(2);
    EXPECT_EQ(game->pg->screen(), nullptr);
}

TEST_F(CloudTest, WithNoServerTheMenusServiceTapsSayTheServicesCannotBeReached) {
    Boot("http://127.0.0.1:1");
    ASSERT_TRUE(game->WaitFor("2 Plagameme : Failed auto Login Playgames, load local")) << game->Dump();
    ui::Text* desc = nullptr;
    Do([&] {
        // The booted scene has no notice box, so one is built here with just the text field the
        // test reads.
        engine::GameObject* box = engine::GameObject::Create("Notice");
        auto* notice = box->AddComponent<Notice>();
        desc = engine::GameObject::Create("Desc", &box->transform())->AddComponent<ui::Text>();
        notice->txtDesc = desc;
    });
    // Each entry stands for one menu button. "Top Scores" makes two calls, as the button sends the
    // best score before it opens the board.
    struct Case { const char* tap; std::function<void()> fn; } cases[] = {
        {"Top Scores", [&] {
             game->pg->LB_UpdateHighscore(game->pg->leaderboardHighScore, 7.f);
             game->pg->LB_ViewOne(game->pg->leaderboardHighScore);
         }},
        {"Saves", [&] { game->pg->ShowSelectUI(); }},
        {"Sign in", [&] { game->pg->ManualSignin(true); }},
    };
    for (const auto& c : cases) {
        // Cleared before each tap, or the message of the previous one would satisfy the wait at
        // once.
        Do([&] { desc->setText(""); });
        Do(c.fn);
        EXPECT_TRUE(game->StepUntil([&] { return desc->text() == PlayGamesManager::kUnreachableText; })) << c.tap;
        EXPECT_EQ(game->pg->screen(), nullptr) << c.tap;
    }
}

TEST_F(CloudTest, TheBoardIsReadAfterTheScoreSentJustBeforeIt) {
    Boot();
    ASSERT_TRUE(game->WaitFor(kCloudRead)) << game->Dump();
    // The menu's button: the best score first, then the board, in one frame.
    Do([&] {
        game->pg->LB_UpdateHighscore("fresh", 25.f);
        game->pg->LB_ViewOne("fresh");
    });
    engine::Transform* list = nullptr;
    // Stops when a row appears or when the status no longer says "Loading...". A board read too
    // early then fails right away at the check below instead of running into the time limit.
    ASSERT_TRUE(game->StepUntil([&] {
        list = game->pg->screen() ? game->pg->screen()->transform().Find("Panel/List") : nullptr;
        if (!list) return false;
        engine::Transform* status = list->Find("Status");
        return list->Find("Row0") || (status && status->gameObject()->GetComponent<ui::Text>()->text() != "Loading...");
    }));
    ASSERT_NE(list->Find("Row0"), nullptr) << "the board was read before the score reached it";
    EXPECT_EQ(list->Find("Row0")->gameObject()->GetComponent<ui::Text>()->text(), "1.  You   25");
}

// The local record is in sync, so the cloud copy with 1 fish is offered in the picker but does not
// replace the 5 fish at boot.
TEST_F(CloudTest, ThePickerGivesItsBonusOnAChoiceOnly) {
    PutCloud(R"({"namePlayer":"Cloudy","fish":1})");
    WriteLocal("Local", 5, true);
    Boot();
    ASSERT_TRUE(game->WaitFor(kCloudRead)) << game->Dump();
    // Opens the picker and returns the named button, or null if it does not appear in time. It
    // also waits for the "New" entry, which shows that the list has been filled and not just the
    // panel built.
    auto open = [&](const std::string& button) {
        Do([&] { game->pg->ShowSelectUI(); });
        engine::Transform* target = nullptr;
        // EXPECT and not ASSERT, because ASSERT can only be used where the function returns
        // nothing.
        EXPECT_TRUE(game->StepUntil([&] {
            if (!game->pg->screen()) return false;
            target = game->pg->screen()->transform().Find(button);
            return target != nullptr && game->pg->screen()->transform().Find("Panel/List/New") != nullptr;
        })) << button;
        return target ? target->gameObject()->GetComponent<ui::Button>() : nullptr;
    };
    ui::Button* close = open("Panel/Close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(game->pg->screen()->transform().Find("Panel/Title")->gameObject()->GetComponent<ui::Text>()->text(),
              "Select saved game");
    Do([&] { close->onClick.Invoke(); });
    EXPECT_TRUE(game->Logged("Plagameme : Save Game Fail to select UserClosedUI"));
    // Closing without a choice gives no bonus: still 5.
    EXPECT_EQ(game->data->savedata.fish, 5);

    ui::Button* choice = open("Panel/List/Game0");
    ASSERT_NE(choice, nullptr);
    Do([&] { choice->onClick.Invoke(); });
    EXPECT_TRUE(game->Logged("Plagameme : Savegame Selected success"));
    // The bonus is 100 of each: fish 5 + 100 = 105, and coins from 0 to 100.
    EXPECT_EQ(game->data->savedata.fish, 105);
    EXPECT_EQ(game->data->savedata.coin, 100);
    // The choice loads nothing and saves nothing.
    EXPECT_EQ(SaveData::FromJson(ReadAll(dir / "fdl"))->fish, 5);
}

}  // namespace
}  // namespace cloudtest
