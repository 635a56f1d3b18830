// Lobby long polls held by the front door without a worker: more waiting polls than workers, each
// woken by its lobby's change, charged once, and answered "nothing new" when its wait is over.
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/online/reasons.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

using namespace online;

json Member(const std::string& v) { return json{{"value", v}, {"visibility", "member"}}; }

class LongPollTest : public ServerTest {
protected:
    void MakePair() {
        host = NewPlayer("poll-host");
        guest = NewPlayer("poll-guest");
        json l = CreateLobby(host, 2, true, {{"PenguinLobby", Member("RELAY1")}});
        id = l["id"];
        Reply j = Join(guest, l["lobbyCode"]);
        ASSERT_EQ(j.status, 200) << j.body.dump();
        version = j.body["version"];
    }
    std::string EventsPath(uint64_t since, int waitMs) const {
        return "/v1/lobbies/" + id + "/events?since=" + std::to_string(since) + "&waitMs=" + std::to_string(waitMs);
    }
    // Waits (bounded) until the server holds `n` events requests.
    bool WaitForWaiters(size_t n) {
        for (int i = 0; i < 2000; ++i) {
            if (AdminLobbies()["waiters"] == n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    Reply PatchLobby(const Player& p, json data) {
        return http->Call("PATCH", "/v1/lobbies/" + id + "/data", p.token, json{{"data", data}});
    }
    Player host, guest;
    std::string id;
    uint64_t version = 0;
};

// The fixture's server has 24 workers: 30 polls wait at once (the per-address connection cap
// is 32), and the server still answers other calls while they wait.
TEST_F(LongPollTest, MorePollsThanWorkersWaitAndAllWakeOnOneChange) {
    MakePair();
    constexpr int kPolls = 30;
    std::vector<Reply> got(kPolls);
    std::vector<std::thread> pollers;
    for (int i = 0; i < kPolls; ++i)
        pollers.emplace_back([&, i] {
            Http own(srv->httpPort());
            got[size_t(i)] = own.Call("GET", EventsPath(version, 20000), i % 2 ? guest.token : host.token);
        });
    ASSERT_TRUE(WaitForWaiters(kPolls));
    EXPECT_EQ(http->Call("GET", "/v1/lobbies/" + id, host.token).status, 200);
    ASSERT_EQ(PatchLobby(host, {{"PenguinLobby", Member("RELAY2")}}).status, 200);
    for (auto& t : pollers) t.join();
    for (const Reply& r : got) {
        ASSERT_EQ(r.status, 200) << r.body.dump();
        EXPECT_FALSE(r.body.contains("retryAfterMs"));
        ASSERT_EQ(r.body["events"].size(), 1u) << r.body.dump();
        EXPECT_EQ(r.body["events"][0]["data"]["PenguinLobby"]["value"], "RELAY2");
    }
    EXPECT_EQ(AdminLobbies()["waiters"], 0);
}

// Each way a lobby changes reaches a poll that is already waiting.
TEST_F(LongPollTest, EveryKindOfChangeWakesAWaitingPoll) {
    struct Case {
        const char* what;
        bool guestPolls;
        std::function<void()> change;
        std::function<void(const json& event)> check;
    };
    const std::vector<Case> cases = {
        {"lobby data", true,
         [this] { ASSERT_EQ(PatchLobby(host, {{"PenguinLobby", Member("RELAY7")}}).status, 200); },
         [](const json& e) { EXPECT_EQ(e["data"]["PenguinLobby"]["value"], "RELAY7"); }},
        {"the guest leaves", false,
         [this] {
             ASSERT_EQ(http->Call("DELETE", "/v1/lobbies/" + id + "/players/" + guest.id, guest.token).status, 200);
         },
         [this](const json& e) { EXPECT_EQ(e["playersLeft"], json::array({guest.id})); }},
        {"the host deletes", true,
         [this] { ASSERT_EQ(http->Call("DELETE", "/v1/lobbies/" + id, host.token).status, 200); },
         [](const json& e) { EXPECT_EQ(e["deletedReason"], "deleted"); }},
        // Nobody calls: the periodic sweep finds the silent lobby and its deletion wakes the poll.
        {"the heartbeat times out", true, [this] { clock->Advance(300001); },
         [](const json& e) { EXPECT_EQ(e["deletedReason"], "expired"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakePair();
        Reply got;
        std::thread poller([&] {
            Http own(srv->httpPort());
            got = own.Call("GET", EventsPath(version, 20000), c.guestPolls ? guest.token : host.token);
        });
        ASSERT_TRUE(WaitForWaiters(1));
        c.change();
        poller.join();
        ASSERT_EQ(got.status, 200) << got.body.dump();
        ASSERT_EQ(got.body["events"].size(), 1u) << got.body.dump();
        c.check(got.body["events"][0]);
    }
}

// A waiting poll already passed its checks: a fault armed meanwhile is for the next call, and
// the wake-up is not a second call.
TEST_F(LongPollTest, AWokenPollIsStillTheCallItWas) {
    MakePair();
    Reply got;
    std::thread poller([&] {
        Http own(srv->httpPort());
        got = own.Call("GET", EventsPath(version, 20000), guest.token);
    });
    ASSERT_TRUE(WaitForWaiters(1));
    ASSERT_EQ(http->Call("POST", "/admin/faults", "",
                         json{{"operation", "lobbyEvents"}, {"count", 1}, {"reason", kLobbyInternal}})
                  .status,
              200);
    ASSERT_EQ(PatchLobby(host, {{"PenguinLobby", Member("RELAY3")}}).status, 200);
    poller.join();
    ASSERT_EQ(got.status, 200) << got.body.dump();
    EXPECT_EQ(got.body["events"].size(), 1u);
    EXPECT_EQ(http->Call("GET", EventsPath(version, 0), guest.token).reason(), kLobbyInternal);
    EXPECT_EQ(http->Call("GET", EventsPath(version, 0), guest.token).status, 200);
}

TEST_F(LongPollTest, AQuietLobbysPollAnswersNothingNewWhenItsWaitIsOver) {
    MakePair();
    for (int waitMs : {0, 150}) {
        Reply r = http->Call("GET", EventsPath(version, waitMs), guest.token);
        ASSERT_EQ(r.status, 200) << waitMs;
        EXPECT_EQ(r.body, (json{{"version", version}, {"events", json::array()}})) << waitMs;
    }
    // The connection stays usable after a held answer.
    EXPECT_EQ(http->Call("GET", "/v1/lobbies/" + id, guest.token).status, 200);
    EXPECT_EQ(AdminLobbies()["waiters"], 0);
}

}  // namespace
}  // namespace servertest
