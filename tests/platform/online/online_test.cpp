// The client layer against a real snowvault-server in-process: every call an engine task that
// resumes on the main thread, every failure a typed error.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/online/device_secret.h"
#include "platform/online/online_services.h"
#include "platform/online/reasons.h"
#include "platform/online/wire_json.h"
#include "server/server.h"
#include "tests/server/relay_peer.h"
#include "tests/server/server_fixture.h"

namespace onlinetest {
namespace {

using namespace online;
using nlohmann::json;

// One game process: an engine with its own data folder and its online service.
struct Peer {
    static engine::EngineConfig Config(std::filesystem::path dir) {
        engine::EngineConfig c;
        c.dataDir = std::move(dir);
        return c;
    }
    // Service settings can be made here because the engine member is already built when the body
    // runs. The long poll waits at most 5 s, well below the 10 s limit of the waiting helpers.
    explicit Peer(uint16_t port, std::filesystem::path dir = {}) : engine(Config(dir)) {
        svc().SetServerUrl("http://127.0.0.1:" + std::to_string(port));
        svc().SetLongPollWaitMs(5000);
    }
    OnlineServices& svc() { return engine.Service<OnlineServices>(); }
    engine::Engine engine;
};

// Steps the engines (all of them, as a game loop would) until the task is done.
template <class T>
T Await(std::initializer_list<Peer*> peers, engine::Task<T> t) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!t.done() && std::chrono::steady_clock::now() < deadline) {
        for (Peer* p : peers) p->engine.Step(1.0 / 60);
        // Gives the server and network threads real time to work. Each pass advances the engines
        // by 1/60 s but sleeps only 200 microseconds, so engine time can run ahead of real time.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(t.done()) << "task never finished";
    return t.result();
}

// Starts a call with the peer's engine current (tasks resume on the engine they began on).
template <class F>
auto Start(Peer& p, F&& call) {
    // The scope covers only the start of the call. Once the task is returned the engine is no
    // longer current, and stepping the peer has to carry the task on.
    engine::Engine::Scope scope(p.engine);
    return call(p.svc());
}

// Runs one call from start to finish while stepping only that peer. Callers have to spell out T,
// since it cannot be deduced from a lambda. The callable is kept by value until Await returns, so
// a coroutine lambda can go on reading its captures while it is suspended.
template <class T>
T Do(Peer& p, std::function<engine::Task<T>(OnlineServices&)> call) {
    return Await({&p}, Start(p, call));
}

// The condition is tested before the first step, so one that already holds costs no frame. A
// timeout returns false instead of failing here, which lets the caller decide through its own
// assertion.
template <class F>
bool StepUntil(std::initializer_list<Peer*> peers, F pred) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        for (Peer* p : peers) p->engine.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

DataObject Member(const std::string& v) { return {v, Visibility::Member}; }
DataObject Public(const std::string& v) { return {v, Visibility::Public}; }

class OnlineTest : public servertest::ServerTest {
protected:
    // The base class comes first because the peers need the port of the server it starts.
    void SetUp() override {
        ServerTest::SetUp();
        host = std::make_unique<Peer>(srv->httpPort());
        guest = std::make_unique<Peer>(srv->httpPort());
    }
    // The reverse of SetUp: the peers go while the server is still running.
    void TearDown() override {
        host.reset();
        guest.reset();
        ServerTest::TearDown();
    }
    // A hosted private two-player lobby with the game's keys, and the guest in it.
    void MakePair() {
        // There is no sign-in beforehand. The call takes care of that itself, and both peers have
        // a player id after this helper.
        auto created = Do<Result<Lobby>>(*host, [](OnlineServices& s) {
            return s.CreateLobby("NameLobby77", 2,
                                 {.isPrivate = true,
                                  .data = {{"PenguinLobby", Member("JOIN01")}, {"RelayGeneration", Member("1")},
                                           {"AppsVersion", Public("1.4.0")}}});
        });
        ASSERT_TRUE(created) << Describe(created.error());
        // The record as it was at creation, before the guest joined. It stays behind the guest's
        // record until a test applies events to it or replaces it.
        hostLobby = created.value();
        std::string code = hostLobby.lobbyCode;
        auto joined = Do<Result<Lobby>>(*guest, [code](OnlineServices& s) { return s.JoinLobbyByCode(code); });
        ASSERT_TRUE(joined) << Describe(joined.error());
        guestLobby = joined.value();
    }
    std::unique_ptr<Peer> host, guest;
    Lobby hostLobby, guestLobby;
};

// The same data folder must give the same player id after a restart, and a peer without that
// folder a different one. The identity therefore lives in the device secret on disk.
TEST_F(OnlineTest, SignInIsStablePerProfileAndDistinctAcrossProfiles) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    auto dir = std::filesystem::temp_directory_path() / ("snowvault-online-" + std::to_string(::getpid()));
    std::string first;
    {
        Peer p(srv->httpPort(), dir);
        auto id = Do<Result<std::string>>(p, [](OnlineServices& s) { return s.SignInAnonymously(); });
        ASSERT_TRUE(id);
        first = id.value();
        EXPECT_EQ(p.svc().PlayerId(), first);
    }
    struct stat st {};
    ASSERT_EQ(::stat((dir / kDeviceSecretFile).c_str(), &st), 0);
    // Only the owner may read or write the secret; group and others get no access at all.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    {
        Peer again(srv->httpPort(), dir);  // the same profile, restarted
        auto id = Do<Result<std::string>>(again, [](OnlineServices& s) { return s.SignInAnonymously(); });
        ASSERT_TRUE(id);
        EXPECT_EQ(id.value(), first);
    }
    auto other = Do<Result<std::string>>(*host, [](OnlineServices& s) { return s.SignInAnonymously(); });
    ASSERT_TRUE(other);
    EXPECT_NE(other.value(), first);
    std::filesystem::remove_all(dir);
}

TEST_F(OnlineTest, MembersSeeTheDataAndBothGetTheChanges) {
    MakePair();
    EXPECT_EQ(guestLobby.data.at("PenguinLobby").value, "JOIN01");
    EXPECT_EQ(guestLobby.players.size(), 2u);
    EXPECT_EQ(guestLobby.hostId, host->svc().PlayerId());

    // Both lists are declared before the subscriptions whose handlers write to them, so they are
    // destroyed after them.
    std::vector<LobbyChanges> hostSeen, guestSeen;
    std::string id = hostLobby.id;
    auto hostSub = Do<Result<std::shared_ptr<LobbyEventSubscription>>>(*host, [&](OnlineServices& s) {
        return s.SubscribeToLobbyEvents(id, hostLobby.version, {.LobbyChanged = [&](const LobbyChanges& c) {
                                                                    hostSeen.push_back(c);
                                                                }});
    });
    auto guestSub = Do<Result<std::shared_ptr<LobbyEventSubscription>>>(*guest, [&](OnlineServices& s) {
        return s.SubscribeToLobbyEvents(id, guestLobby.version, {.LobbyChanged = [&](const LobbyChanges& c) {
                                                                     guestSeen.push_back(c);
                                                                 }});
    });
    ASSERT_TRUE(hostSub && guestSub);
    // The host saw the guest arrive (its record was one version behind).
    ASSERT_TRUE(StepUntil({host.get(), guest.get()}, [&] { return !hostSeen.empty(); }));
    EXPECT_EQ(hostSeen[0].playersJoined.size(), 1u);

    auto up = Do<Result<Lobby>>(*host, [id](OnlineServices& s) {
        return s.UpdateLobbyData(id, {{"PenguinLobby", Member("JOIN02")}, {"RelayGeneration", Member("2")}});
    });
    ASSERT_TRUE(up);
    std::string guestId = guest->svc().PlayerId();
    auto mine = Do<Result<Lobby>>(*guest, [id, guestId](OnlineServices& s) {
        return s.UpdatePlayerData(id, guestId, {{"PlayerName", Member("Pingu")}, {"PlayerSkin", Member("3")}});
    });
    ASSERT_TRUE(mine);
    // The host's record predates the join, so it gets three changes: the join, the lobby data and
    // the player data. The guest starts at its own join and gets only the last two.
    ASSERT_TRUE(StepUntil({host.get(), guest.get()}, [&] { return hostSeen.size() >= 3 && guestSeen.size() >= 2; }));

    EXPECT_TRUE(guestSeen[0].LobbyDataChanged());
    EXPECT_EQ(guestSeen[0].data.at("PenguinLobby")->value, "JOIN02");
    // The second change carries the guest's name and skin, which belong to a player and do not
    // count as lobby data.
    EXPECT_FALSE(guestSeen[1].LobbyDataChanged());
    // Both records, brought forward by the events alone, equal what the server holds.
    for (const auto& c : hostSeen) EXPECT_TRUE(c.ApplyToLobby(hostLobby));
    for (const auto& c : guestSeen) EXPECT_TRUE(c.ApplyToLobby(guestLobby));
    auto fresh = Do<Result<Lobby>>(*guest, [id](OnlineServices& s) { return s.GetLobby(id); });
    ASSERT_TRUE(fresh);
    EXPECT_EQ(guestLobby, fresh.value());
    EXPECT_EQ(hostLobby.data, fresh.value().data);
    EXPECT_EQ(hostLobby.players, fresh.value().players);
    // Applying the same events again changes nothing.
    Lobby before = guestLobby;
    // Each change is now at or below the record's version, so ApplyToLobby returns false and the
    // record stays as it was.
    for (const auto& c : guestSeen) EXPECT_FALSE(c.ApplyToLobby(guestLobby));
    EXPECT_EQ(guestLobby, before);
}

// The host beats twice and then removes itself, which hands the lobby to the guest, the only
// player left. When nobody beats for too long the lobby expires. Its last change says so, the
// kicked handler runs and the subscription ends.
TEST_F(OnlineTest, HeartbeatHostMigrationAndDeletionAfterSilence) {
    MakePair();
    std::string id = hostLobby.id;
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(Do<Result<Done>>(*host, [id](OnlineServices& s) { return s.SendHeartbeat(id); }));
    json admin = AdminLobbies();
    EXPECT_EQ(admin["lobbies"][0]["heartbeats"], 2);

    std::vector<LobbyChanges> seen;
    bool kicked = false;
    auto sub = Do<Result<std::shared_ptr<LobbyEventSubscription>>>(*guest, [&](OnlineServices& s) {
        return s.SubscribeToLobbyEvents(id, guestLobby.version,
                                        {.LobbyChanged = [&](const LobbyChanges& c) { seen.push_back(c); },
                                         .KickedFromLobby = [&] { kicked = true; }});
    });
    ASSERT_TRUE(sub);
    std::string hostId = host->svc().PlayerId();
    // Removing one's own player id is how a player leaves. The lobby outlives it because the guest
    // is still inside.
    ASSERT_TRUE(Do<Result<Done>>(*host, [id, hostId](OnlineServices& s) { return s.RemovePlayer(id, hostId); }));
    ASSERT_TRUE(StepUntil({guest.get()}, [&] { return !seen.empty(); }));
    ASSERT_TRUE(seen[0].hostId);
    EXPECT_EQ(*seen[0].hostId, guest->svc().PlayerId());
    // A heartbeat from the guest is accepted now that it is the host. The refusals test shows the
    // same call being forbidden to an ordinary member.
    EXPECT_TRUE(Do<Result<Done>>(*guest, [id](OnlineServices& s) { return s.SendHeartbeat(id); }));

    // This moves the server's test clock, so 301 seconds pass without any real waiting.
    clock->Advance(301000);  // no heartbeat for longer than the timeout
    auto gone = Do<Result<Lobby>>(*guest, [id](OnlineServices& s) { return s.GetLobby(id); });
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().service, ServiceKind::Lobby);
    EXPECT_EQ(gone.error().reason, kLobbyNotFound);
    ASSERT_TRUE(StepUntil({guest.get()}, [&] { return kicked; }));
    EXPECT_TRUE(seen.back().deleted);
    EXPECT_EQ(seen.back().deletedReason, "expired");
    EXPECT_FALSE(sub.value()->subscribed());
}

// With two of two places taken, a member who joins again is told that it is already a member, and
// only a newcomer is told that the lobby is full. After that, every action reserved for the host
// or for another player must be forbidden to the guest.
TEST_F(OnlineTest, RefusalsComeBackAsTypedLobbyErrors) {
    MakePair();
    std::string id = hostLobby.id, code = hostLobby.lobbyCode, hostId = host->svc().PlayerId();
    auto again = Do<Result<Lobby>>(*guest, [code](OnlineServices& s) { return s.JoinLobbyByCode(code); });
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().reason, kLobbyAlreadyMember);
    Peer third(srv->httpPort());
    auto full = Do<Result<Lobby>>(third, [code](OnlineServices& s) { return s.JoinLobbyByCode(code); });
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().reason, kLobbyFull);

    struct Case {
        std::string what;
        std::function<engine::Task<Result<Done>>(OnlineServices&)> call;
    };
    std::vector<Case> forbidden = {
        {"write lobby data", [id](OnlineServices& s) -> engine::Task<Result<Done>> {
             DataPatch patch{{"PenguinLobby", Member("EVIL")}};  // not inline: GCC 12 mis-compiles lists in co_await
             auto r = co_await s.UpdateLobbyData(id, patch);
             // The update returns a lobby on success, while the cases share the plain Done type.
             // Success becomes Done and an error is passed on unchanged.
             if (r) co_return Done{};
             co_return r.error();
         }},
        {"write the host's data", [id, hostId](OnlineServices& s) -> engine::Task<Result<Done>> {
             DataPatch patch{{"PlayerName", Member("EVIL")}};
             auto r = co_await s.UpdatePlayerData(id, hostId, patch);
             if (r) co_return Done{};
             co_return r.error();
         }},
        {"delete", [id](OnlineServices& s) { return s.DeleteLobby(id); }},
        {"heartbeat", [id](OnlineServices& s) { return s.SendHeartbeat(id); }},
        {"kick the host", [id, hostId](OnlineServices& s) { return s.RemovePlayer(id, hostId); }},
    };
    for (const Case& f : forbidden) {
        const std::string& what = f.what;
        auto r = Do<Result<Done>>(*guest, f.call);
        ASSERT_FALSE(r) << what;
        EXPECT_EQ(r.error().reason, kLobbyForbidden) << what;
        EXPECT_EQ(r.error().service, ServiceKind::Lobby) << what;
    }
    // Read back as the host to show that the refused calls left no trace: the old data value and
    // both players are still there.
    auto l = Do<Result<Lobby>>(*host, [id](OnlineServices& s) { return s.GetLobby(id); });
    ASSERT_TRUE(l);
    EXPECT_EQ(l.value().data.at("PenguinLobby").value, "JOIN01");
    EXPECT_EQ(l.value().players.size(), 2u);
}

// Of three places the host and the guest take two, which leaves one to race for. In each of five
// rounds two new players ask for it at the same time; exactly one gets in and the other is told
// that the lobby is full.
TEST_F(OnlineTest, TwoRacingJoinsOfTheLastSlotHaveOneWinner) {
    auto created = Do<Result<Lobby>>(*host, [](OnlineServices& s) { return s.CreateLobby("NameLobby5", 3); });
    ASSERT_TRUE(created);
    std::string code = created.value().lobbyCode;
    ASSERT_TRUE(Do<Result<Lobby>>(*guest, [code](OnlineServices& s) { return s.JoinLobbyByCode(code); }));
    for (int round = 0; round < 5; ++round) {
        Peer a(srv->httpPort()), b(srv->httpPort());
        // Sign both in first so the two joins leave at the same moment.
        ASSERT_TRUE(Do<Result<std::string>>(a, [](OnlineServices& s) { return s.SignInAnonymously(); }));
        ASSERT_TRUE(Do<Result<std::string>>(b, [](OnlineServices& s) { return s.SignInAnonymously(); }));
        // Both calls are started before either is awaited. Using Do here would finish the first
        // join before the second began, and there would be no race.
        auto ta = Start(a, [&](OnlineServices& s) { return s.JoinLobbyByCode(code); });
        auto tb = Start(b, [&](OnlineServices& s) { return s.JoinLobbyByCode(code); });
        // Both peers are stepped while waiting for either task, since each task moves on only with
        // its own engine.
        auto ra = Await({&a, &b}, std::move(ta));
        auto rb = Await({&a, &b}, std::move(tb));
        // The two outcomes must differ, so this fails when both get in as well as when neither
        // does.
        ASSERT_NE(bool(ra), bool(rb)) << "round " << round;
        const auto& loser = ra ? rb : ra;
        EXPECT_EQ(loser.error().reason, kLobbyFull);
        Peer& winner = ra ? a : b;
        std::string id = created.value().id, pid = winner.svc().PlayerId();
        // The winner leaves again so that the next round finds one free place.
        ASSERT_TRUE(Do<Result<Done>>(winner, [id, pid](OnlineServices& s) { return s.RemovePlayer(id, pid); }));
    }
}

// The guest gets one last change naming itself among those who left, along with the kicked
// callback. The server then lists no lobbies for it.
TEST_F(OnlineTest, KickedGuestHearsItAndStopsReceiving) {
    MakePair();
    std::string id = hostLobby.id, guestId = guest->svc().PlayerId();
    bool kicked = false;
    std::vector<LobbyChanges> seen;
    auto sub = Do<Result<std::shared_ptr<LobbyEventSubscription>>>(*guest, [&](OnlineServices& s) {
        return s.SubscribeToLobbyEvents(id, guestLobby.version,
                                        {.LobbyChanged = [&](const LobbyChanges& c) { seen.push_back(c); },
                                         .KickedFromLobby = [&] { kicked = true; }});
    });
    ASSERT_TRUE(sub);
    ASSERT_TRUE(Do<Result<Done>>(*host, [id, guestId](OnlineServices& s) { return s.RemovePlayer(id, guestId); }));
    ASSERT_TRUE(StepUntil({guest.get()}, [&] { return kicked; }));
    // Exactly one change: the removal itself and nothing after it.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].playersLeft, std::vector<std::string>{guestId});
    auto joined = Do<Result<std::vector<std::string>>>(*guest, [](OnlineServices& s) { return s.GetJoinedLobbies(); });
    ASSERT_TRUE(joined);
    EXPECT_TRUE(joined.value().empty());
}

// A signed-up player who is not in the lobby cannot listen to it. The subscribe call itself fails
// with an error, so no subscription object is handed out.
TEST_F(OnlineTest, SubscribingAsANonMemberFails) {
    MakePair();
    Peer outsider(srv->httpPort());
    std::string id = hostLobby.id;
    auto sub = Do<Result<std::shared_ptr<LobbyEventSubscription>>>(
        outsider, [id](OnlineServices& s) { return s.SubscribeToLobbyEvents(id, 0, {}); });
    ASSERT_FALSE(sub);
    EXPECT_EQ(sub.error().reason, kLobbyForbidden);
}

// Goes through a relay session from allocation to data. The host allocates and fetches a join
// code, the guest joins with it, and both bind and pass a datagram. Two kinds of failed join
// follow, each with its own reason.
TEST_F(OnlineTest, RelayAllocationJoinCodeAndJoin) {
    auto alloc = Do<Result<Allocation>>(*host, [](OnlineServices& s) { return s.CreateAllocation(1); });
    ASSERT_TRUE(alloc) << Describe(alloc.error());
    auto udp = ServerDataFor(alloc.value(), "udp");
    ASSERT_TRUE(udp);
    EXPECT_EQ(udp->role, relay::Role::Host);
    EXPECT_EQ(udp->port, srv->relayPort());
    // Only the udp endpoint is offered here, so asking for another connection type gives an empty
    // result.
    EXPECT_FALSE(ServerDataFor(alloc.value(), "dtls"));

    std::string allocationId = alloc.value().allocationId;
    auto code = Do<Result<std::string>>(*host, [allocationId](OnlineServices& s) { return s.GetJoinCode(allocationId); });
    ASSERT_TRUE(code);
    // Knowing the allocation id is not enough: the join code goes only to the player who made the
    // allocation.
    auto foreign = Do<Result<std::string>>(*guest, [allocationId](OnlineServices& s) { return s.GetJoinCode(allocationId); });
    ASSERT_FALSE(foreign);
    EXPECT_EQ(foreign.error().service, ServiceKind::Relay);
    EXPECT_EQ(foreign.error().reason, kRelayUnauthorized);
    std::string c = code.value();
    auto joined = Do<Result<Allocation>>(*guest, [c](OnlineServices& s) { return s.JoinAllocation(c); });
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined.value().serverData.role, relay::Role::Joiner);
    EXPECT_EQ(joined.value().allocationId, allocationId);

    // The server data is what a transport binds with: both sides bind and pass a datagram.
    auto toFixture = [](const RelayServerData& d) {
        return servertest::ServerData{d.allocationId, d.key, d.role, d.port};
    };
    servertest::RawPeer h(srv->relayPort()), g(srv->relayPort());
    // The host binds first, and each side waits for its BindOk before going on. Nothing is sent
    // until both ends are known to the relay.
    h.Bind(toFixture(alloc.value().serverData));
    ASSERT_TRUE(h.WaitControl(relay::MessageType::BindOk));
    g.Bind(toFixture(joined.value().serverData));
    ASSERT_TRUE(g.WaitControl(relay::MessageType::BindOk));
    const std::vector<uint8_t> hello = {0x01, 0x02, 0x03};
    g.Send(hello);
    std::optional<std::vector<uint8_t>> got;
    // Skips relay control messages until a data datagram turns up. An empty result also ends the
    // loop, and the assertion below catches that.
    while ((got = h.Receive()) && relay::IsControl(*got)) {}
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, hello);

    // A code that was never issued is reported as an unknown join code. The real code used after
    // its allocation has expired is reported as a missing allocation, so a caller can tell the two
    // apart.
    auto unknown = Do<Result<Allocation>>(*guest, [](OnlineServices& s) { return s.JoinAllocation("QQQQQQ"); });
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().reason, kRelayJoinCodeNotFound);
    ASSERT_EQ(http->Call("POST", "/admin/relay/" + allocationId + "/expire").status, 200);
    auto expired = Do<Result<Allocation>>(*guest, [c](OnlineServices& s) { return s.JoinAllocation(c); });
    ASSERT_FALSE(expired);
    EXPECT_EQ(expired.error().reason, kRelayAllocationNotFound);
}

// Nothing can be reached, not even sign-in, yet the lobby and relay calls must report their own
// service's reason and not the one for authentication. Callers can then handle errors by the
// service they called.
TEST_F(OnlineTest, AnUnreachableServerIsEachServicesOwnReason) {
    Peer lost(srv->httpPort());
    lost.svc().SetServerUrl("http://127.0.0.1:1");
    auto auth = Do<Result<std::string>>(lost, [](OnlineServices& s) { return s.SignInAnonymously(); });
    ASSERT_FALSE(auth);
    EXPECT_EQ(auth.error().reason, kAuthUnreachable);
    auto lobby = Do<Result<Lobby>>(lost, [](OnlineServices& s) { return s.GetLobby("abc"); });
    ASSERT_FALSE(lobby);
    EXPECT_EQ(lobby.error().service, ServiceKind::Lobby);
    EXPECT_EQ(lobby.error().reason, kLobbyUnreachable);
    auto relayCall = Do<Result<Allocation>>(lost, [](OnlineServices& s) { return s.CreateAllocation(1); });
    ASSERT_FALSE(relayCall);
    EXPECT_EQ(relayCall.error().reason, kRelayUnreachable);
}

// Eight days on the server's clock outlive the token. The next call must still succeed, and under
// the same player id, so the peer signs in again as the same player without the caller noticing.
TEST_F(OnlineTest, AnExpiredTokenIsRenewedUnseen) {
    auto first = Do<Result<std::string>>(*host, [](OnlineServices& s) { return s.SignInAnonymously(); });
    ASSERT_TRUE(first);
    clock->Advance(8LL * 24 * 3600 * 1000);  // the server now refuses the token
    auto l = Do<Result<Lobby>>(*host, [](OnlineServices& s) { return s.CreateLobby("NameLobby9", 2); });
    ASSERT_TRUE(l) << Describe(l.error());
    EXPECT_EQ(l.value().hostId, first.value());
}

// The lobby is full and the third peer is not in it, so the server's own answer would be that the
// lobby is full. Getting "already a member" instead proves that the injected reason came through,
// along with the message that goes with it.
TEST_F(OnlineTest, InjectedReasonsPassThroughUnchanged) {
    MakePair();
    // A count of 1 limits the fault to the next join by code, so it is set after MakePair, whose
    // own join would have used it up.
    http->Call("POST", "/admin/faults", "", json{{"operation", "joinLobbyByCode"}, {"count", 1}, {"reason", kLobbyAlreadyMember}});
    Peer third(srv->httpPort());
    std::string code = hostLobby.lobbyCode;
    auto r = Do<Result<Lobby>>(third, [code](OnlineServices& s) { return s.JoinLobbyByCode(code); });
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().reason, kLobbyAlreadyMember);
    EXPECT_EQ(r.error().message, "failure injected by admin");
}

// Starting from version 3, the join record brings the lobby to 4 and the data record to 5.
// Applying either again returns false and changes nothing, because its version has already been
// passed.
TEST(LobbyChanges, ApplyIsIdempotentAndSkipsOldOrGappedRecords) {
    Lobby l;
    l.id = "L";
    l.version = 3;
    l.maxPlayers = 2;
    l.hostId = "h";
    l.players = {{"h", "", {}}};
    LobbyChanges join;
    join.version = 4;
    join.playersJoined = {{"g", "", {{"PlayerName", Member("G")}}}};
    LobbyChanges data;
    data.version = 5;
    data.data = {{"PenguinLobby", Member("X")}};
    // A null value deletes the key. The guest arrives with PlayerName in version 4 and loses it in
    // version 5, which leaves its data empty.
    data.playerData["g"] = {{"PlayerName", std::nullopt}};
    EXPECT_TRUE(join.ApplyToLobby(l));
    EXPECT_TRUE(data.ApplyToLobby(l));
    EXPECT_EQ(l.version, 5u);
    // Two places minus the host and the newly joined guest leaves none.
    EXPECT_EQ(l.availableSlots, 0);
    EXPECT_TRUE(l.players[1].data.empty());
    Lobby after = l;
    EXPECT_FALSE(join.ApplyToLobby(l));
    EXPECT_FALSE(data.ApplyToLobby(l));
    EXPECT_EQ(l, after);

    // A snapshot replaces the whole lobby instead of adding to it, so the version can go from 5 to
    // 9 in one move. It also counts as a lobby data change, although the data field of the record
    // itself was never filled.
    LobbyChanges snap;
    auto s = std::make_shared<Lobby>(l);
    s->version = 9;
    s->name = "renamed";
    snap.snapshot = s;
    EXPECT_TRUE(snap.LobbyDataChanged());
    EXPECT_TRUE(snap.ApplyToLobby(l));
    EXPECT_EQ(l.name, "renamed");
    // The lobby already stands at the snapshot's version 9, so a second application is refused.
    EXPECT_FALSE(snap.ApplyToLobby(l));
}

// Answers of the right shape but with one field of the wrong type: each is refused as a bad
// answer instead of throwing out of the reader (a throw ended the lobby's event poll).
TEST(WireJson, AFieldOfTheWrongTypeIsABadAnswerNotAThrow) {
    // The smallest lobby the reader accepts, shared by the three lobby cases.
    const char* lobby = R"({"id":"L","version":1,"players":[]})";
    const char* allocation =
        R"({"allocationId":"a","serverData":{"host":"127.0.0.1","port":7778,"role":"host","connectionType":"udp",)"
        R"("allocationId":"00112233445566778899aabbccddeeff","key":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}})";
    struct Case {
        const char* what;
        std::function<bool(const json&)> reads;
        const char* good;
        const char* bad;
    };
    const Case cases[] = {
        {"event deleted", [](const json& j) { return ReadChanges(j).has_value(); }, R"({"version":1,"deleted":true})",
         R"({"version":1,"deleted":"x"})"},
        {"event data value", [](const json& j) { return ReadChanges(j).has_value(); },
         R"({"version":2,"data":{"k":{"value":"v","visibility":"member"}}})", R"({"version":2,"data":{"k":{"value":1}}})"},
        {"event player data", [](const json& j) { return ReadChanges(j).has_value(); },
         R"({"version":2,"playerData":{"p":{"k":null}}})", R"({"version":2,"playerData":{"p":[1]}})"},
        {"lobby isPrivate", [](const json& j) { return ReadLobby(j).has_value(); }, lobby,
         R"({"id":"L","version":1,"isPrivate":"no","players":[]})"},
        {"lobby players", [](const json& j) { return ReadLobby(j).has_value(); }, lobby,
         R"({"id":"L","version":1,"players":[{"id":7}]})"},
        {"lobby data", [](const json& j) { return ReadLobby(j).has_value(); }, lobby,
         R"({"id":"L","version":1,"data":"x","players":[]})"},
        {"allocation port", [](const json& j) { return ReadAllocation(j).has_value(); }, allocation,
         R"({"allocationId":"a","serverData":{"host":"h","port":"7778","role":"host"}})"},
        {"score improved", [](const json& j) { return ReadScoreSubmission(j).has_value(); },
         R"({"score":5,"improved":true,"rank":1})", R"({"score":5,"improved":"yes","rank":1})"},
        {"score value", [](const json& j) { return ReadScoreSubmission(j).has_value(); }, R"({"score":5})",
         R"({"score":"5"})"},
        {"saved game data", [](const json& j) { return ReadSavedGameData(j).has_value(); }, R"({"data":"{}"})",
         R"({"data":{}})"},
        {"saved games", [](const json& j) { return ReadSavedGames(j).has_value(); }, R"({"savedGames":[]})",
         R"({"savedGames":{}})"},
        {"leaderboard entries", [](const json& j) { return ReadLeaderboardPage(j, "b", "p").has_value(); },
         R"({"entries":[],"total":0})", R"({"entries":7})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.reads(json::parse(c.good)));
        // Starts as true so that a throw, which skips the assignment, also fails the check that
        // follows.
        bool read = true;
        EXPECT_NO_THROW(read = c.reads(json::parse(c.bad)));
        EXPECT_FALSE(read);
    }
    // Rows of a page that are not entries are left out; the rest of the page stands.
    auto page = ReadLeaderboardPage(
        json::parse(R"({"entries":[{"playerId":"p","score":3,"rank":1},{"playerId":1,"score":2}],"total":"x"})"), "b", "p");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->entries.size(), 1u);
    EXPECT_TRUE(page->entries[0].isSelf);
    EXPECT_EQ(page->total, 0);
}

// A back end whose events answers come from a script, one per request after the first.
class ScriptedEvents {
public:
    // Serves sign-in and the events of lobby L from a local port. The routes are set up first,
    // then the port is bound, and only then does the thread start, so port() is valid as soon as
    // the constructor returns.
    explicit ScriptedEvents(std::vector<std::string> answers) : answers_(std::move(answers)) {
        server_.Post("/v1/auth/anonymous", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"token":"t","playerId":"p","expiresInMs":3600000})", "application/json");
        });
        server_.Get(R"(/v1/lobbies/L/events)", [this](const httplib::Request& req, httplib::Response& res) {
            // Requests are handled on the server's own threads, so the place in the script is kept
            // under a lock.
            std::lock_guard<std::mutex> lock(mutex_);
            sinces_.push_back(req.get_param_value("since"));
            std::string body = R"({"events":[],"version":0})";
            // A request that does not wait gets an empty answer and uses up no script entry, so
            // the script starts with the first real long poll.
            if (req.get_param_value("waitMs") != "0") {
                // Once the script has run out, each poll gets an empty answer that asks for a
                // retry after 20 ms. This keeps the client from asking again without a pause.
                body = next_ < answers_.size() ? answers_[next_++] : R"({"events":[],"retryAfterMs":20})";
            }
            res.set_content(body, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // Stopping the server makes the listen call return, and only then can the thread be joined. A
    // thread that is still joinable when destroyed would end the process.
    ~ScriptedEvents() {
        server_.stop();
        thread_.join();
    }
    uint16_t port() const { return static_cast<uint16_t>(port_); }

private:
    httplib::Server server_;
    std::mutex mutex_;
    std::vector<std::string> answers_;
    size_t next_ = 0;
    std::vector<std::string> sinces_;
    int port_ = 0;
    std::thread thread_;
};

// A malformed answer, or a malformed part of one, may cost its own content but must not end the
// poll. Of the six scripted answers, the first, third and fourth deliver nothing. The second,
// fifth and sixth deliver versions 2, 3 and 4, despite the number among the leaving players and
// the odd retry values.
TEST(EventPoll, SurvivesAnswersOfTheWrongShapeAndDeliversWhatFollows) {
    ScriptedEvents backEnd({
        R"({"events":[{"version":1,"deleted":"x"}],"version":1})",  // ended the poll with a type_error
        R"({"events":[{"version":2,"hostId":"p","playersLeft":[3]}],"retryAfterMs":-5})",
        R"({"events":"none","version":"2"})",
        R"({"resync":{"id":"L","version":3,"isPrivate":"no","players":[]}})",
        R"({"events":[{"version":3,"hostId":"q"}],"retryAfterMs":true})",
        R"({"events":[{"version":4,"hostId":"r"}],"version":4})",
    });
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "event_poll_profile";
    std::filesystem::create_directories(dir);
    // Declared after the back end, so the peer is destroyed while the server is still there to
    // answer.
    Peer peer(backEnd.port(), dir);
    std::vector<uint64_t> seen;
    auto sub = Do<Result<std::shared_ptr<LobbyEventSubscription>>>(peer, [&](OnlineServices& s) {
        return s.SubscribeToLobbyEvents("L", 0, {.LobbyChanged = [&](const LobbyChanges& c) { seen.push_back(c.version); }});
    });
    ASSERT_TRUE(sub) << Describe(sub.error());
    // Version 4 is in the last scripted answer, so seeing it means that the poll outlived all five
    // before it.
    ASSERT_TRUE(StepUntil({&peer}, [&] { return !seen.empty() && seen.back() == 4; }));
    // The whole list is compared because the wait looks only at the last entry. It would not
    // notice a version 1 or 3 delivered from one of the refused answers.
    EXPECT_EQ(seen, (std::vector<uint64_t>{2, 3, 4}));
    EXPECT_TRUE(sub.value()->subscribed());
}

}  // namespace
}  // namespace onlinetest
