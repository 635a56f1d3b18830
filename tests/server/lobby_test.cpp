// The lobby service over real HTTP: membership, data visibility, change events, heartbeats,
// expiry, host migration and the refusals.
#include <atomic>
#include <thread>
#include <vector>

#include "platform/online/reasons.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

using namespace online;

// Plays a host, a guest and an outsider against one lobby and checks what each may see and do. The
// three builders make a data value with its visibility, and the fixture's helpers turn a player
// and a lobby id into one HTTP call. Many tests begin with MakePair, keep the version it leaves in
// lobby, make a change and then poll events from that version. Refusal tests compare the admin
// view before and after to show that nothing moved. Expiry runs on the manual clock, while the
// polling and racing tests use real threads.
json Member(const std::string& v) { return json{{"value", v}, {"visibility", "member"}}; }
json Public(const std::string& v) { return json{{"value", v}, {"visibility", "public"}}; }
json Private(const std::string& v) { return json{{"value", v}, {"visibility", "private"}}; }

class LobbyTest : public ServerTest {
protected:
    Reply Get(const Player& p, const std::string& id) { return http->Call("GET", "/v1/lobbies/" + id, p.token); }
    // Returns the events after version since. With waitMs at 0 the poll answers at once, even when
    // there are none.
    Reply Events(const Player& p, const std::string& id, uint64_t since, int waitMs = 0) {
        return http->Call("GET", "/v1/lobbies/" + id + "/events?since=" + std::to_string(since) +
                                     "&waitMs=" + std::to_string(waitMs),
                          p.token);
    }
    Reply PatchLobby(const Player& p, const std::string& id, json data) {
        return http->Call("PATCH", "/v1/lobbies/" + id + "/data", p.token, json{{"data", data}});
    }
    Reply PatchPlayer(const Player& p, const std::string& id, const std::string& pid, json data) {
        return http->Call("PATCH", "/v1/lobbies/" + id + "/players/" + pid + "/data", p.token, json{{"data", data}});
    }
    // Serves for leaving and for kicking: pid is the caller's own id in the first case and another
    // player's in the second.
    Reply Remove(const Player& p, const std::string& id, const std::string& pid) {
        return http->Call("DELETE", "/v1/lobbies/" + id + "/players/" + pid, p.token);
    }
    Reply Heartbeat(const Player& p, const std::string& id) {
        return http->Call("POST", "/v1/lobbies/" + id + "/heartbeat", p.token);
    }
    json AdminLobby(const std::string& id) {
        json all = AdminLobbies();
        for (const auto& l : all["lobbies"])
            if (l["id"] == id) return l;
        // Becomes a JSON null, so a caller can tell that the lobby is gone.
        return nullptr;
    }
    // A private two-player lobby with the game's three keys, and a guest in it.
    void MakePair() {
        host = NewPlayer("host");
        guest = NewPlayer("guest");
        outsider = NewPlayer("outsider");
        lobby = CreateLobby(host, 2, true,
                            {{"PenguinLobby", Member("RELAY1")}, {"RelayGeneration", Member("1")},
                             {"AppsVersion", Public("1.4.0")}, {"HostNote", Private("mine")}});
        id = lobby["id"];
        Reply j = Join(guest, lobby["lobbyCode"]);
        // A failed ASSERT in a helper ends the helper and not the test that called it.
        ASSERT_EQ(j.status, 200) << j.body.dump();
        // Replaces the host's view with the guest's join reply, so lobby["version"] already
        // includes the join. Tests that poll from it see just the changes they make themselves.
        lobby = j.body;
    }
    Player host, guest, outsider;
    json lobby;
    std::string id;
};

TEST_F(LobbyTest, JoinByCodeShowsMemberDataToMembersOnly) {
    host = NewPlayer("host");
    guest = NewPlayer("guest");
    outsider = NewPlayer("outsider");
    json created = CreateLobby(host, 2, false,
                               {{"PenguinLobby", Member("RELAY1")}, {"AppsVersion", Public("1.4.0")},
                                {"HostNote", Private("mine")}});
    std::string code = created["lobbyCode"];
    EXPECT_EQ(created["hostId"], host.id);
    ASSERT_EQ(created["players"].size(), 1u);
    EXPECT_EQ(code.size(), 6u);
    // Codes leave out 0, 1, O and I, which are easily misread for one another.
    EXPECT_EQ(code.find_first_of("01OI"), std::string::npos);

    // Players type codes in lower case and with spaces around them.
    std::string typed = "  " + code + " ";
    // The cast matters: tolower is undefined for negative values, and a plain char may be
    // negative.
    for (char& c : typed) c = char(std::tolower(static_cast<unsigned char>(c)));
    Reply j = Join(guest, typed);
    ASSERT_EQ(j.status, 200) << j.body.dump();
    EXPECT_EQ(j.body["players"].size(), 2u);
    // Players are listed in the order they joined, so the host is at 0 and the guest at 1.
    EXPECT_EQ(j.body["players"][1]["id"], guest.id);
    EXPECT_EQ(j.body["data"]["PenguinLobby"]["value"], "RELAY1");
    EXPECT_FALSE(j.body["data"].contains("HostNote"));  // host-private

    // One key of each visibility, so the reads below can tell the three levels apart.
    ASSERT_EQ(PatchPlayer(guest, created["id"], guest.id,
                          {{"PlayerName", Member("Pingu")}, {"Secret", Private("s")}, {"Flag", Public("f")}})
                  .status,
              200);
    json seenByHost = Get(host, created["id"]).body;
    EXPECT_EQ(seenByHost["players"][1]["data"]["PlayerName"]["value"], "Pingu");
    // Private belongs to the writer: even the host does not see the guest's private value, while
    // it does see its own HostNote.
    EXPECT_FALSE(seenByHost["players"][1]["data"].contains("Secret"));
    EXPECT_EQ(seenByHost["data"]["HostNote"]["value"], "mine");

    // A non-member of a public lobby sees the public values only.
    Reply out = Get(outsider, created["id"]);
    ASSERT_EQ(out.status, 200);
    EXPECT_EQ(out.body["data"].size(), 1u);
    EXPECT_EQ(out.body["data"]["AppsVersion"]["value"], "1.4.0");
    // Of the guest's three keys just the public Flag is left.
    EXPECT_EQ(out.body["players"][1]["data"].size(), 1u);
    EXPECT_TRUE(out.body["players"][1]["data"].contains("Flag"));
}

TEST_F(LobbyTest, PrivateLobbyIsHiddenFromNonMembersAndNeverListed) {
    MakePair();
    // Gives the public list one entry, so that the private lobby's absence is not merely an empty
    // list.
    json pub = CreateLobby(outsider, 4, false, {{"AppsVersion", Public("1.4.0")}, {"Code", Member("x")}});
    Reply g = Get(outsider, id);
    EXPECT_EQ(g.status, 403);
    EXPECT_EQ(g.reason(), kLobbyForbidden);
    // Searches the whole refusal, so the relay code leaking into any field, even the message,
    // would fail.
    EXPECT_FALSE(g.body.dump().find("RELAY1") != std::string::npos);

    Reply list = http->Call("GET", "/v1/lobbies/public", guest.token);
    ASSERT_EQ(list.status, 200);
    ASSERT_EQ(list.body["lobbies"].size(), 1u);
    EXPECT_EQ(list.body["lobbies"][0]["id"], pub["id"]);
    // The guest is no member of this lobby, so the list has to filter its data just as a direct
    // read does.
    EXPECT_FALSE(list.body["lobbies"][0]["data"].contains("Code"));

    Reply joined = http->Call("GET", "/v1/lobbies/joined", guest.token);
    EXPECT_EQ(joined.body["lobbyIds"], json::array({id}));
    EXPECT_EQ(http->Call("GET", "/v1/lobbies/joined", outsider.token).body["lobbyIds"], json::array({pub["id"]}));
}

TEST_F(LobbyTest, ChangeEventsReachBothMembersWithVersions) {
    MakePair();
    uint64_t v = lobby["version"];
    // Two keys in one patch make one event at v + 1, so a reader gets the new code and its
    // generation together.
    ASSERT_EQ(PatchLobby(host, id, {{"PenguinLobby", Member("RELAY2")}, {"RelayGeneration", Member("2")}}).status, 200);
    ASSERT_EQ(PatchPlayer(guest, id, guest.id, {{"PlayerSkin", Member("3")}}).status, 200);

    for (const Player* p : {&host, &guest}) {
        Reply e = Events(*p, id, v);
        ASSERT_EQ(e.status, 200) << e.body.dump();
        ASSERT_EQ(e.body["events"].size(), 2u);
        const json& first = e.body["events"][0];
        EXPECT_EQ(first["version"], v + 1);
        EXPECT_EQ(first["data"]["PenguinLobby"]["value"], "RELAY2");
        EXPECT_EQ(first["data"]["RelayGeneration"]["value"], "2");
        const json& second = e.body["events"][1];
        EXPECT_EQ(second["version"], v + 2);
        // An event carries what changed and nothing else; player data sits under the id of its
        // player.
        EXPECT_FALSE(second.contains("data"));
        EXPECT_EQ(second["playerData"][guest.id]["PlayerSkin"]["value"], "3");
        EXPECT_EQ(e.body["version"], v + 2);
        // Asking again from the same version gives the same events: delivery can repeat safely.
        EXPECT_EQ(Events(*p, id, v).body, e.body);
    }
    // Writing values that are already there is no change and makes no event.
    ASSERT_EQ(PatchLobby(host, id, {{"PenguinLobby", Member("RELAY2")}}).status, 200);
    // Polling from the current version is no error, it just brings an empty list.
    EXPECT_EQ(Events(host, id, v + 2).body["events"].size(), 0u);
}

TEST_F(LobbyTest, LongPollWakesWhenTheLobbyChanges) {
    MakePair();
    uint64_t v = lobby["version"];
    // Written by the poller and read after join(), which orders the two without a lock.
    Reply got;
    std::thread poller([&] {
        // The main thread goes on using http while this poll is open, so the poller needs a client
        // of its own.
        Http own(srv->httpPort());
        got = own.Call("GET", "/v1/lobbies/" + id + "/events?since=" + std::to_string(v) + "&waitMs=20000", guest.token);
    });
    // Change only once the poll is waiting, so the answer must come from the wake-up.
    while (AdminLobbies()["waiters"] != 1) std::this_thread::yield();
    ASSERT_EQ(PatchLobby(host, id, {{"PenguinLobby", Member("RELAY9")}}).status, 200);
    poller.join();
    ASSERT_EQ(got.status, 200);
    ASSERT_EQ(got.body["events"].size(), 1u);
    EXPECT_EQ(got.body["events"][0]["data"]["PenguinLobby"]["value"], "RELAY9");
}

// The fuzzed body that made the settings hook convert 7.8e74 into an integer (undefined).
TEST_F(LobbyTest, SettingsPastTheirTypesRangeAreRefused) {
    // For scale, 3e9 is more than 2147483647, the most a 32-bit int can hold.
    for (const char* body : {R"({"longPollMaxMs":7.77777777777777777777777777777777777777777777777777777777777777777777777772e74})",
                             R"({"maxPlayersLimit":3e9})", R"({"maxLobbyKeys":1e20})"}) {
        Reply r = http->Call("POST", "/admin/settings", "", std::string(body));
        EXPECT_EQ(r.status, 400) << body;
    }
    // A value within range is accepted, so the refusals above were about the numbers and not the
    // field.
    EXPECT_EQ(http->Call("POST", "/admin/settings", "", json{{"maxPlayersLimit", 16}}).status, 200);
}

TEST_F(LobbyTest, OldVersionGetsAResyncInsteadOfAGap) {
    MakePair();
    http->Call("POST", "/admin/settings", "", json{{"eventsKept", 2}});
    // Five patches with two events kept: the older ones are dropped, so a poll from version 1
    // cannot be answered event by event.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(PatchLobby(host, id, {{"Counter", Member(std::to_string(i))}}).status, 200);
    Reply e = Events(guest, id, 1);
    ASSERT_EQ(e.status, 200);
    ASSERT_TRUE(e.body.contains("resync"));
    // The resync is the current state, so it holds the last value of the loop, 4.
    EXPECT_EQ(e.body["resync"]["data"]["Counter"]["value"], "4");
    EXPECT_EQ(e.body["resync"]["version"], e.body["version"]);
}

TEST_F(LobbyTest, HeartbeatsAreCountedForTheHostOnly) {
    MakePair();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Heartbeat(host, id).status, 200);
    Reply g = Heartbeat(guest, id);
    EXPECT_EQ(g.reason(), kLobbyForbidden);
    // Three and not four: the guest's refused heartbeat did not count.
    EXPECT_EQ(AdminLobby(id)["heartbeats"], 3);
}

TEST_F(LobbyTest, SilentLobbyIsDeletedAndMembersHearOfIt) {
    MakePair();
    uint64_t v = lobby["version"];
    // Has to equal the server's heartbeat timeout; the steps below are placed just before and just
    // after it.
    int64_t timeout = 300000;
    clock->Advance(timeout - 1000);
    ASSERT_EQ(Heartbeat(host, id).status, 200);
    // 598000 ms since the start, but 299000 since the heartbeat, which is what counts.
    clock->Advance(timeout - 1000);
    EXPECT_EQ(Get(guest, id).status, 200);  // the heartbeat kept it alive

    // Now 301000 ms since the heartbeat, past the 300000 allowed. The guest's read above did not
    // extend the time.
    clock->Advance(2000);
    Reply g = Get(guest, id);
    EXPECT_EQ(g.status, 404);
    EXPECT_EQ(g.reason(), kLobbyNotFound);
    EXPECT_EQ(Join(outsider, lobby["lobbyCode"]).reason(), kLobbyNotFound);
    EXPECT_EQ(Heartbeat(host, id).reason(), kLobbyNotFound);
    Reply e = Events(guest, id, v);
    ASSERT_EQ(e.status, 200);
    ASSERT_EQ(e.body["events"].size(), 1u);
    EXPECT_EQ(e.body["events"][0]["deleted"], true);
    EXPECT_EQ(e.body["events"][0]["deletedReason"], "expired");
    // Once the final event has been read there is nothing left to tell, and the lobby counts as
    // unknown.
    EXPECT_EQ(Events(guest, id, e.body["version"]).reason(), kLobbyNotFound);
    EXPECT_EQ(http->Call("GET", "/v1/lobbies/joined", guest.token).body["lobbyIds"].size(), 0u);
}

TEST_F(LobbyTest, LeavingHostHandsOverAndTheLastMemberDeletesTheLobby) {
    MakePair();
    uint64_t v = lobby["version"];
    ASSERT_EQ(Remove(host, id, host.id).status, 200);
    Reply e = Events(guest, id, v);
    ASSERT_EQ(e.body["events"].size(), 1u);
    // The departure and the new host come in one event, so a member does not see the lobby without
    // a host in between.
    EXPECT_EQ(e.body["events"][0]["hostId"], guest.id);
    EXPECT_EQ(e.body["events"][0]["playersLeft"], json::array({host.id}));
    // The leaver hears of its own removal once, then is an outsider.
    Reply mine = Events(host, id, v);
    ASSERT_EQ(mine.body["events"].size(), 1u);
    // Forbidden and not "not found", because the lobby lives on under the guest.
    EXPECT_EQ(Events(host, id, mine.body["version"]).reason(), kLobbyForbidden);

    EXPECT_EQ(Heartbeat(guest, id).status, 200);
    EXPECT_EQ(PatchLobby(guest, id, {{"PenguinLobby", Member("RELAY3")}}).status, 200);
    EXPECT_EQ(PatchLobby(host, id, {{"PenguinLobby", Member("X")}}).reason(), kLobbyForbidden);
    EXPECT_EQ(Get(guest, id).body["hostId"], guest.id);

    ASSERT_EQ(Remove(guest, id, guest.id).status, 200);
    // With no one left the lobby itself is gone, so the former member now gets "not found".
    EXPECT_EQ(Get(guest, id).reason(), kLobbyNotFound);
    EXPECT_EQ(AdminLobbies()["lobbies"].size(), 0u);
}

TEST_F(LobbyTest, HostKicksAGuestWhoSeesItsRemoval) {
    MakePair();
    uint64_t v = lobby["version"];
    ASSERT_EQ(Remove(host, id, guest.id).status, 200);
    Reply e = Events(guest, id, v);
    ASSERT_EQ(e.body["events"].size(), 1u);
    EXPECT_EQ(e.body["events"][0]["playersLeft"], json::array({guest.id}));
    EXPECT_EQ(Get(guest, id).reason(), kLobbyForbidden);
    // The host may remove players, so a second kick fails on the missing player and not on rights.
    EXPECT_EQ(Remove(host, id, guest.id).reason(), kLobbyPlayerNotFound);
    // The slot is free again.
    EXPECT_EQ(Join(outsider, lobby["lobbyCode"]).status, 200);
}

TEST_F(LobbyTest, DeleteByHostEndsTheLobbyForEveryone) {
    MakePair();
    uint64_t v = lobby["version"];
    ASSERT_EQ(http->Call("DELETE", "/v1/lobbies/" + id, host.token).status, 200);
    // The host hears of its own deletion too, through the same event as the guest.
    for (const Player* p : {&host, &guest}) {
        Reply e = Events(*p, id, v);
        ASSERT_EQ(e.body["events"].size(), 1u);
        EXPECT_EQ(e.body["events"][0]["deletedReason"], "deleted");
    }
    EXPECT_EQ(Get(host, id).reason(), kLobbyNotFound);
}

TEST_F(LobbyTest, AlreadyMemberAndFullLobbyAreRefusedWithoutChange) {
    MakePair();
    // A full snapshot; comparing it at the end shows that no refused join changed a player or a
    // version.
    json before = AdminLobbies();
    // The lobby is full as well, so this also fixes the order of the checks: membership comes
    // before the free slot.
    Reply again = Join(guest, lobby["lobbyCode"]);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.reason(), kLobbyAlreadyMember);
    EXPECT_EQ(Join(host, lobby["lobbyCode"]).reason(), kLobbyAlreadyMember);
    Reply full = Join(outsider, lobby["lobbyCode"]);
    EXPECT_EQ(full.status, 409);
    EXPECT_EQ(full.reason(), kLobbyFull);
    EXPECT_FALSE(full.body["message"].get<std::string>().empty());
    EXPECT_EQ(AdminLobbies(), before);
}

TEST_F(LobbyTest, ForbiddenOperationsAreAllRefused) {
    MakePair();
    json before = AdminLobbies();
    struct Case {
        const char* what;
        const Player* actor;
        std::string method, path;
        // Null means that the request is sent without a body.
        json body;
    };
    std::string L = "/v1/lobbies/" + id;
    // The lobby exists and both members are in it, so each 403 is about rights. That holds even
    // for the outsider's own id, which is not in the lobby: the answer is "forbidden", not "player
    // not found".
    std::vector<Case> cases = {
        {"guest writes lobby data", &guest, "PATCH", L + "/data", {{"data", {{"PenguinLobby", Member("EVIL")}}}}},
        {"guest deletes the lobby", &guest, "DELETE", L, nullptr},
        {"guest sends a heartbeat", &guest, "POST", L + "/heartbeat", nullptr},
        {"guest removes the host", &guest, "DELETE", L + "/players/" + host.id, nullptr},
        {"guest writes the host's data", &guest, "PATCH", L + "/players/" + host.id + "/data",
         {{"data", {{"PlayerName", Member("EVIL")}}}}},
        {"host writes the guest's data", &host, "PATCH", L + "/players/" + guest.id + "/data",
         {{"data", {{"PlayerName", Member("EVIL")}}}}},
        {"outsider reads a private lobby", &outsider, "GET", L, nullptr},
        {"outsider writes lobby data", &outsider, "PATCH", L + "/data", {{"data", {{"K", Member("v")}}}}},
        {"outsider writes its own data there", &outsider, "PATCH", L + "/players/" + outsider.id + "/data",
         {{"data", {{"K", Member("v")}}}}},
        {"outsider removes the guest", &outsider, "DELETE", L + "/players/" + guest.id, nullptr},
        {"outsider deletes the lobby", &outsider, "DELETE", L, nullptr},
        {"outsider sends a heartbeat", &outsider, "POST", L + "/heartbeat", nullptr},
        {"outsider polls events", &outsider, "GET", L + "/events?since=0", nullptr},
    };
    for (const Case& c : cases) {
        Reply r = c.body.is_null() ? http->Call(c.method, c.path, c.actor->token)
                                   : http->Call(c.method, c.path, c.actor->token, c.body);
        EXPECT_EQ(r.status, 403) << c.what;
        EXPECT_EQ(r.reason(), kLobbyForbidden) << c.what;
        EXPECT_FALSE(r.body.value("message", "").empty()) << c.what;
    }
    // The one lobby is compared as a whole, so a refusal that had still written EVIL or counted a
    // heartbeat would show.
    EXPECT_EQ(AdminLobbies(), before);
}

TEST_F(LobbyTest, RacingJoinsOfALastSlotHaveExactlyOneWinner) {
    constexpr int kRacers = 8;
    host = NewPlayer("host");
    guest = NewPlayer("guest");
    std::vector<Player> racers;
    for (int i = 0; i < kRacers; ++i) racers.push_back(NewPlayer("racer" + std::to_string(i)));
    // The lobbies stay open, so the host and guest gain one membership per round; six fits within
    // the eight that one player may hold.
    for (int round = 0; round < 6; ++round) {
        // Three places, of which the host and guest take two, so one is left to race for.
        json l = CreateLobby(host, 3);
        ASSERT_EQ(Join(guest, l["lobbyCode"]).status, 200);
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        // Sized before the threads start, so each writes its own element and no lock is needed.
        std::vector<Reply> results(kRacers);
        std::vector<std::thread> threads;
        for (int i = 0; i < kRacers; ++i)
            threads.emplace_back([&, i] {
                // A client per thread lets the joins really overlap instead of queueing on a
                // shared one.
                Http own(srv->httpPort());
                own.Call("GET", "/v1/lobbies/joined", racers[i].token);  // connect before the start
                ++ready;
                while (!go) std::this_thread::yield();
                results[i] = own.Call("POST", "/v1/lobbies/join", racers[i].token, json{{"code", l["lobbyCode"]}});
            });
        while (ready < kRacers) std::this_thread::yield();
        // Released once all eight are connected and waiting, which brings the joins as close
        // together as possible.
        go = true;
        for (auto& t : threads) t.join();
        int won = 0, full = 0;
        for (const Reply& r : results) {
            won += r.status == 200;
            full += r.reason() == kLobbyFull;
        }
        EXPECT_EQ(won, 1) << "round " << round;
        // The losers must be told that the lobby is full; any other failure would leave this count
        // short.
        EXPECT_EQ(full, kRacers - 1) << "round " << round;
        EXPECT_EQ(AdminLobby(l["id"])["players"].size(), 3u);
        // Sent for all racers; it succeeds for the winner, and the refusals of the others are
        // ignored.
        for (const Player& p : racers) Remove(p, l["id"], p.id);  // leave for the next round
    }
}

TEST_F(LobbyTest, JoinsAreRateLimitedPerPlayer) {
    MakePair();
    // With no refill the allowance is exactly three joins, however slowly the test runs.
    http->Call("POST", "/admin/settings", "", json{{"joinBurst", 3}, {"joinsPerSecond", 0}});
    Player prober = NewPlayer("prober");
    // Failed joins use up the allowance too, which is what slows down guessing of codes.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Join(prober, "ZZZZZZ").reason(), kLobbyNotFound);
    // The code is real and its lobby full, yet the answer is the rate limit, so that check comes
    // before the lookup.
    Reply limited = Join(prober, lobby["lobbyCode"]);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.reason(), kLobbyRateLimited);
    Player other = NewPlayer("other");
    EXPECT_EQ(Join(other, "ZZZZZZ").reason(), kLobbyNotFound);  // buckets are per player
}

TEST_F(LobbyTest, LimitsOnKeysValuesAndMemberships) {
    MakePair();
    json before = AdminLobbies();
    json many = json::object();
    for (int i = 0; i < 33; ++i) many["K" + std::to_string(i)] = Member("v");
    EXPECT_EQ(PatchLobby(host, id, many).reason(), kLobbyLimitExceeded);
    // Under the per-patch limit, but too many keys once merged.
    json half = json::object();
    // The lobby already has four keys, so these thirty would bring it to 34.
    for (int i = 0; i < 30; ++i) half["H" + std::to_string(i)] = Member("v");
    EXPECT_EQ(PatchLobby(host, id, half).reason(), kLobbyLimitExceeded);
    // 2049 characters are refused and 2048 pass below, so the limit itself is still allowed.
    EXPECT_EQ(PatchLobby(host, id, {{"Big", Member(std::string(2049, 'x'))}}).reason(), kLobbyLimitExceeded);
    EXPECT_EQ(PatchPlayer(guest, id, guest.id, {{"Big", Member(std::string(2049, 'x'))}}).reason(), kLobbyLimitExceeded);
    // A refused patch is dropped whole: not even the keys that would have fitted are kept.
    EXPECT_EQ(AdminLobbies(), before);
    EXPECT_EQ(PatchLobby(host, id, {{"Big", Member(std::string(2048, 'x'))}}).status, 200);

    Player busy = NewPlayer("busy");
    // Creating a lobby also makes its host a member, so this uses up all eight memberships.
    for (int i = 0; i < 8; ++i) CreateLobby(busy);
    Reply ninth = http->Call("POST", "/v1/lobbies", busy.token, json{{"name", "N"}, {"maxPlayers", 2}});
    EXPECT_EQ(ninth.reason(), kLobbyLimitExceeded);
    // Both limits apply here, and the full lobby is reported before the caller's own membership
    // limit.
    EXPECT_EQ(Join(busy, lobby["lobbyCode"]).reason(), kLobbyFull);
}

TEST_F(LobbyTest, PartialUpdatesMergeAndNullRemoves) {
    MakePair();
    // Null removes a key, a new key is added, and keys left out of the patch stay as they are.
    ASSERT_EQ(PatchLobby(host, id, {{"RelayGeneration", nullptr}, {"Extra", Member("e")}}).status, 200);
    json l = Get(guest, id).body;
    EXPECT_EQ(l["data"]["PenguinLobby"]["value"], "RELAY1");
    EXPECT_FALSE(l["data"].contains("RelayGeneration"));
    EXPECT_EQ(l["data"]["Extra"]["value"], "e");
    Reply e = Events(guest, id, lobby["version"]);
    // The event shows the removal as an explicit null, since a missing key means "not changed".
    EXPECT_TRUE(e.body["events"][0]["data"]["RelayGeneration"].is_null());
}

TEST_F(LobbyTest, InjectedFailuresHitTheNextCallsOnly) {
    MakePair();
    Reply arm = http->Call("POST", "/admin/faults", "",
                           json{{"operation", "getLobby"}, {"count", 2}, {"reason", kLobbyNotFound}});
    ASSERT_EQ(arm.status, 200);
    // The injected reason looks like a real refusal to the client, but the lobby is untouched: the
    // third call finds it again.
    EXPECT_EQ(Get(guest, id).reason(), kLobbyNotFound);
    EXPECT_EQ(Get(guest, id).reason(), kLobbyNotFound);
    EXPECT_EQ(Get(guest, id).status, 200);
    // An unknown operation name is refused when arming, so a typing error cannot leave a test
    // without its fault.
    EXPECT_EQ(http->Call("POST", "/admin/faults", "", json{{"operation", "nope"}, {"count", 1}, {"reason", 1}}).status,
              400);
}

TEST_F(LobbyTest, ForcedExpiryDeletesAtOnce) {
    MakePair();
    // Needs neither a player's token nor a move of the clock.
    ASSERT_EQ(http->Call("POST", "/admin/lobbies/" + id + "/expire").status, 200);
    EXPECT_EQ(Get(host, id).reason(), kLobbyNotFound);
    // The lobby is already gone, so expiring it again is reported and not silently accepted.
    EXPECT_EQ(http->Call("POST", "/admin/lobbies/" + id + "/expire").reason(), kLobbyNotFound);
}

}  // namespace
}  // namespace servertest
