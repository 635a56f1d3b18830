// Game services over real HTTP: best-score keeping and board pages, saved games with their
// limits, authentication and input checks, and durability across a restart.
#include <filesystem>

#include "platform/online/reasons.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

using namespace online;

// Drives the leaderboard and saved-game endpoints through thin helpers that build the path, add
// the player's token and hand back the raw reply. The tests assert on status, reason and body,
// then usually read the state back with a second call to prove what was stored or left alone. Time
// moves when a test advances the shared clock, which matters wherever order depends on it.
// Settings and faults are changed through the admin endpoints in the middle of a test.
class GamesTest : public ServerTest {
protected:
    Reply Submit(const Player& p, const std::string& board, json score) {
        return http->Call("POST", "/v1/games/leaderboards/" + board + "/scores", p.token, json{{"score", score}});
    }
    // The query is appended as it stands, so callers include the leading "?".
    Reply Scores(const Player& p, const std::string& board, const std::string& query = "") {
        return http->Call("GET", "/v1/games/leaderboards/" + board + "/scores" + query, p.token);
    }
    Reply Put(const Player& p, const std::string& name, json body) {
        return http->Call("PUT", "/v1/games/saves/" + name, p.token, body);
    }
    Reply Meta(const Player& p, const std::string& name) { return http->Call("GET", "/v1/games/saves/" + name, p.token); }
    Reply Data(const Player& p, const std::string& name) {
        return http->Call("GET", "/v1/games/saves/" + name + "/data", p.token);
    }
    // Keeps the page's order, so one vector comparison checks the values, their order and the
    // number of rows.
    static std::vector<int64_t> ScoresOf(const json& page) {
        std::vector<int64_t> out;
        for (const auto& e : page["entries"]) out.push_back(e["score"].get<int64_t>());
        return out;
    }
};

TEST_F(GamesTest, TheBoardKeepsEachPlayersBestScore) {
    Player a = NewPlayer("alice");
    Reply first = Submit(a, "high_score", 40);
    ASSERT_EQ(first.status, 200) << first.body.dump();
    EXPECT_EQ(first.body["score"], 40);
    EXPECT_TRUE(first.body["improved"]);
    EXPECT_EQ(first.body["rank"], 1);

    // 12 is below the kept 40, so the reply gives the standing best and not the score just sent.
    Reply lower = Submit(a, "high_score", 12);
    EXPECT_EQ(lower.body["score"], 40);
    EXPECT_FALSE(lower.body["improved"]);
    Reply higher = Submit(a, "high_score", 41);
    EXPECT_EQ(higher.body["score"], 41);
    EXPECT_TRUE(higher.body["improved"]);

    // Boards are separate.
    EXPECT_EQ(Submit(a, "windy", 3).body["score"], 3);
    Reply page = Scores(a, "high_score");
    ASSERT_EQ(page.status, 200) << page.body.dump();
    // Three submissions by one player on this board make one row: the total counts players, not
    // submissions.
    EXPECT_EQ(page.body["total"], 1);
    EXPECT_EQ(page.body["player"]["score"], 41);
    EXPECT_EQ(page.body["player"]["playerId"], a.id);
}

TEST_F(GamesTest, PagesListTopScoresOrCentreOnThePlayer) {
    std::vector<Player> players;
    // players[i] scores (i + 1) * 10, so players[0] has 10, players[4] has 50 and players[8] has
    // 90.
    for (int i = 0; i < 9; ++i) {
        players.push_back(NewPlayer("p" + std::to_string(i)));
        // Gives each submission its own time, so the two scores of 50 below do not arrive at the
        // same moment.
        clock->Advance(10);
        ASSERT_EQ(Submit(players.back(), "hs", (i + 1) * 10).status, 200);
    }
    // A tie: the player who reached 50 first ranks higher.
    Player late = NewPlayer("late");
    clock->Advance(10);
    Submit(late, "hs", 50);

    // The whole board is now 90, 80, 70, 60, 50, 50, 40, 30, 20, 10; the expected pages below are
    // cut from this.
    Reply top = Scores(players[0], "hs", "?rows=3");
    EXPECT_EQ(ScoresOf(top.body), (std::vector<int64_t>{90, 80, 70}));
    EXPECT_EQ(top.body["entries"][0]["rank"], 1);
    EXPECT_EQ(top.body["total"], 10);
    EXPECT_EQ(top.body["player"]["rank"], 10);  // the caller's own row comes with every page

    Reply next = Scores(players[0], "hs", "?rows=3&offset=3");
    EXPECT_EQ(ScoresOf(next.body), (std::vector<int64_t>{60, 50, 50}));
    EXPECT_EQ(next.body["entries"][1]["playerId"], players[4].id);
    EXPECT_EQ(next.body["entries"][2]["playerId"], late.id);
    // Tied rows do not share a rank: the earlier 50 is fifth and the later one sixth.
    EXPECT_EQ(next.body["entries"][2]["rank"], 6);

    struct Case {
        std::string who;
        // Points into the players vector, so it may be taken only after the last push_back; growth
        // would move the elements.
        const Player* p;
        std::string query;
        std::vector<int64_t> scores;
    };
    // With three rows the player sits in the middle: rank 5 gives ranks 4 to 6. At either end the
    // window slides to stay full, so rank 10 gives 8 to 10 and rank 1 gives 1 to 3.
    std::vector<Case> cases = {
        {"middle", &players[4], "?start=player&rows=3", {60, 50, 50}},
        {"one row", &players[4], "?start=player&rows=1", {50}},
        {"bottom", &players[0], "?start=player&rows=3", {30, 20, 10}},
        {"top", &players[8], "?start=player&rows=3", {90, 80, 70}},
    };
    for (const Case& c : cases) {
        Reply r = Scores(*c.p, "hs", c.query);
        ASSERT_EQ(r.status, 200) << c.who;
        EXPECT_EQ(ScoresOf(r.body), c.scores) << c.who;
    }
    // A player not on the board centred on nobody: the top rows, and no own row.
    Player none = NewPlayer("none");
    Reply r = Scores(none, "hs", "?start=player&rows=2");
    EXPECT_EQ(ScoresOf(r.body), (std::vector<int64_t>{90, 80}));
    EXPECT_TRUE(r.body["player"].is_null());
    // An unknown board is empty, not an error.
    Reply empty = Scores(none, "nobody_here");
    EXPECT_EQ(empty.status, 200);
    EXPECT_EQ(empty.body["total"], 0);
    EXPECT_TRUE(empty.body["entries"].empty());
}

TEST_F(GamesTest, BadScoresAndQueriesAreRefusedWithoutChangingTheBoard) {
    Player a = NewPlayer("alice");
    ASSERT_EQ(Submit(a, "hs", 5).status, 200);
    std::vector<std::pair<std::string, std::string>> bodies = {
        {"negative", R"({"score":-1})"},
        {"fraction", R"({"score":7.5})"},
        {"text", R"({"score":"9"})"},
        {"bool", R"({"score":true})"},
        {"too big", R"({"score":9007199254740992})"},
        {"missing", R"({})"},
        {"extra field", R"({"score":9,"playerId":"someone"})"},
        {"not json", "score=9"},
        {"array", "[9]"},
    };
    for (const auto& [what, body] : bodies) {
        // Sent as raw text and not through Submit, because bodies such as "score=9" cannot be
        // built as a json value.
        Reply r = http->Call("POST", "/v1/games/leaderboards/hs/scores", a.token, body);
        EXPECT_EQ(r.status, 400) << what;
        EXPECT_EQ(r.reason(), kGamesInvalidRequest) << what;
        EXPECT_FALSE(r.body.value("message", "").empty()) << what;
    }
    // One row is a valid page in the test above, so rows=0 is just under the smallest size.
    for (const char* q : {"?rows=0", "?rows=51", "?rows=x", "?start=middle", "?offset=-1"}) {
        Reply r = Scores(a, "hs", q);
        EXPECT_EQ(r.status, 400) << q;
        EXPECT_EQ(r.reason(), kGamesInvalidRequest) << q;
    }
    // A board name that cannot be one is no endpoint.
    Reply bad = http->Call("POST", "/v1/games/leaderboards/" + std::string(65, 'a') + "/scores", a.token,
                           json{{"score", 1}});
    // The status is 404 but the reason is still the invalid request one, unlike a missing saved
    // game, which gives kGamesNotFound.
    EXPECT_EQ(bad.status, 404);
    EXPECT_EQ(bad.reason(), kGamesInvalidRequest);
    // Several refused bodies carried a 9, which would have beaten the 5 and shown up here.
    EXPECT_EQ(Scores(a, "hs").body["player"]["score"], 5);
}

TEST_F(GamesTest, EveryCallNeedsALiveTokenAndActsForItsPlayerOnly) {
    Player a = NewPlayer("alice");
    Player b = NewPlayer("bob");
    struct Call {
        std::string method, path, body;
    };
    std::vector<Call> calls = {
        {"POST", "/v1/games/leaderboards/hs/scores", R"({"score":1})"},
        {"GET", "/v1/games/leaderboards/hs/scores", ""},
        {"GET", "/v1/games/saves", ""},
        {"GET", "/v1/games/saves/data1brimps", ""},
        {"GET", "/v1/games/saves/data1brimps/data", ""},
        {"PUT", "/v1/games/saves/data1brimps", R"({"data":"{}"})"},
        {"DELETE", "/v1/games/saves/data1brimps", ""},
    };
    for (const Call& c : calls) {
        // No token, a made-up one, and a live one with a character added: the last shows that the
        // whole token has to match.
        for (const std::string& token : {std::string(), std::string("sv1.nope.nope"), a.token + "x"}) {
            Reply r = http->Call(c.method, c.path, token, c.body);
            EXPECT_EQ(r.status, 401) << c.method << " " << c.path << " with '" << token << "'";
            EXPECT_EQ(r.reason(), kGamesUnauthorized) << c.method << " " << c.path;
        }
    }
    ASSERT_EQ(Put(a, "data1brimps", json{{"data", "alice's"}}).status, 200);
    // Bob sees and changes only his own saved games under the same name.
    EXPECT_EQ(Meta(b, "data1brimps").reason(), kGamesNotFound);
    EXPECT_EQ(http->Call("DELETE", "/v1/games/saves/data1brimps", b.token).reason(), kGamesNotFound);
    ASSERT_EQ(Put(b, "data1brimps", json{{"data", "bob's"}}).status, 200);
    // Read after Bob's delete and write, to show that neither touched Alice's record.
    EXPECT_EQ(Data(a, "data1brimps").body["data"], "alice's");
    EXPECT_EQ(Data(b, "data1brimps").body["data"], "bob's");
}

TEST_F(GamesTest, ASavedGameIsWrittenReadListedAndDeleted) {
    Player a = NewPlayer("alice");
    Reply none = Meta(a, "data1brimps");
    EXPECT_EQ(none.status, 404);
    EXPECT_EQ(none.reason(), kGamesNotFound);
    EXPECT_EQ(Data(a, "data1brimps").reason(), kGamesNotFound);

    // The record is JSON but travels as a string, and must come back character for character.
    std::string record = R"({"namePlayer":"Pingu","fish":12})";
    Reply put = Put(a, "data1brimps", json{{"data", record}, {"playedMs", 60000}, {"description", "Saved game at now"}});
    ASSERT_EQ(put.status, 200) << put.body.dump();
    // Counts the saved text alone, here 32 bytes, and not the request body around it.
    EXPECT_EQ(put.body["bytes"], record.size());
    Reply meta = Meta(a, "data1brimps");
    EXPECT_EQ(meta.body["playedMs"], 60000);
    EXPECT_EQ(meta.body["description"], "Saved game at now");
    EXPECT_EQ(Data(a, "data1brimps").body["data"], record);

    // The last commit is the saved game.
    clock->Advance(1000);
    ASSERT_EQ(Put(a, "data1brimps", json{{"data", "second"}, {"playedMs", 60000}}).status, 200);
    EXPECT_EQ(Data(a, "data1brimps").body["data"], "second");
    clock->Advance(1000);
    // Empty text is a valid saved game; leaving the data field out is what gets refused.
    ASSERT_EQ(Put(a, "other", json{{"data", ""}}).status, 200);
    Reply list = http->Call("GET", "/v1/games/saves", a.token);
    ASSERT_EQ(list.body["savedGames"].size(), 2u);
    EXPECT_EQ(list.body["savedGames"][0]["name"], "other");  // most recent first
    EXPECT_EQ(list.body["savedGames"][1]["name"], "data1brimps");

    EXPECT_EQ(http->Call("DELETE", "/v1/games/saves/other", a.token).status, 200);
    EXPECT_EQ(Meta(a, "other").reason(), kGamesNotFound);
    EXPECT_EQ(http->Call("GET", "/v1/games/saves", a.token).body["savedGames"].size(), 1u);
}

TEST_F(GamesTest, SavedGamesAreCheckedAndLimited) {
    Player a = NewPlayer("alice");
    // Taken from the default settings so that the two boundary cases, limit and limit + 1, follow
    // a change of the default.
    size_t limit = server::Settings{}.maxSavedGameBytes;
    struct Case {
        std::string what;
        std::string body;
        int status, reason;
    };
    std::vector<Case> cases = {
        {"no data", R"({"playedMs":1})", 400, kGamesInvalidRequest},
        {"data not text", R"({"data":{"fish":1}})", 400, kGamesInvalidRequest},
        {"negative time", R"({"data":"x","playedMs":-5})", 400, kGamesInvalidRequest},
        {"control in description", R"({"data":"x","description":"a\nb"})", 400, kGamesInvalidRequest},
        {"unknown field", R"({"data":"x","owner":"bob"})", 400, kGamesInvalidRequest},
        {"one byte too long", json{{"data", std::string(limit + 1, 'x')}}.dump(), 413, kGamesLimitExceeded},
        {"over the body limit", json{{"data", std::string(200 * 1024, 'x')}}.dump(), 413, kGamesLimitExceeded},
    };
    for (const Case& c : cases) {
        Reply r = http->Call("PUT", "/v1/games/saves/data1brimps", a.token, c.body);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.reason(), c.reason) << c.what << " " << r.body.dump();
    }
    // The name had not been written before, so a trace of any refused body would be found here.
    EXPECT_EQ(Meta(a, "data1brimps").reason(), kGamesNotFound);
    EXPECT_EQ(Put(a, "data1brimps", json{{"data", std::string(limit, 'x')}}).status, 200);

    // A player keeps a bounded number of saved games; rewriting one is always fine.
    http->Call("POST", "/admin/settings", "", json{{"maxSavedGames", 2}});
    // data1brimps already takes one of the two places, so this fills the last and "third" is
    // refused.
    EXPECT_EQ(Put(a, "second", json{{"data", "2"}}).status, 200);
    Reply third = Put(a, "third", json{{"data", "3"}});
    EXPECT_EQ(third.status, 413);
    EXPECT_EQ(third.reason(), kGamesLimitExceeded);
    EXPECT_EQ(Put(a, "second", json{{"data", "2b"}}).status, 200);
}

TEST_F(GamesTest, AnArmedFaultFailsOnlyThatOperation) {
    Player a = NewPlayer("alice");
    http->Call("POST", "/admin/faults", "", json{{"operation", "commitSavedGame"}, {"count", 1}, {"reason", kGamesInternal}});
    Reply failed = Put(a, "data1brimps", json{{"data", "x"}});
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.reason(), kGamesInternal);
    // Reading is another operation, so the fault does not touch it; it shows that the failed
    // commit stored nothing.
    EXPECT_EQ(Meta(a, "data1brimps").reason(), kGamesNotFound);
    // The fault had a count of 1 and is used up, so the same request now passes.
    EXPECT_EQ(Put(a, "data1brimps", json{{"data", "x"}}).status, 200);
}

// Keeps the database in a file and remembers the options, so that a test can start a second server
// on the same data.
class GamesRestartTest : public GamesTest {
protected:
    void Configure(server::ServerOptions& o) override {
        // The process id keeps test processes running side by side from sharing a file.
        dbFile = std::filesystem::temp_directory_path() / ("snowvault-games-" + std::to_string(::getpid()) + ".db");
        std::filesystem::remove(dbFile);
        o.dbPath = dbFile.string();
        // Copied after dbPath is set; an earlier copy would start the second server on another
        // database.
        options = o;
    }
    void TearDown() override {
        // The base teardown goes first, so the files are deleted after it has run. SQLite may
        // leave the -wal and -shm files beside the database; removing one that does not exist is
        // no error.
        GamesTest::TearDown();
        for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(dbFile.string() + ext);
    }
    std::filesystem::path dbFile;
    server::ServerOptions options;
};

TEST_F(GamesRestartTest, ScoresAndSavedGamesSurviveARestart) {
    Player a = NewPlayer("alice");
    ASSERT_EQ(Submit(a, "hs", 77).status, 200);
    ASSERT_EQ(Put(a, "data1brimps", json{{"data", "kept"}}).status, 200);
    http.reset();
    // The assignment below builds the new server before it destroys the old one, so the old one
    // has to be stopped by then.
    srv->Stop();
    srv = std::make_unique<server::Server>(options);
    ASSERT_TRUE(srv->Start());
    // The port is asked of the new server, as it need not be the earlier one.
    http = std::make_unique<Http>(srv->httpPort());
    Player again = NewPlayer("alice");  // same device, same player; sessions were in memory
    EXPECT_EQ(again.id, a.id);
    EXPECT_EQ(Scores(again, "hs").body["player"]["score"], 77);
    EXPECT_EQ(Data(again, "data1brimps").body["data"], "kept");
}

}  // namespace
}  // namespace servertest
