// Two engines over relay-mode ENet transports that meet through a real snowvault-server relay
// (in-process, ephemeral loopback ports, a manual clock for the relay's expiry).
#include <chrono>

#include "box.h"
#include "platform/net/enet_transport.h"
#include "server/server.h"

namespace {

// Runs a host and a guest against a live relay and checks which events end a transport and which
// only cost the host a client. SetUp creates an allocation for the host, lets the guest join it by
// code, and converts both grants to transport data through the field copy here, which carries the
// allocation, key and role that a bind is judged by. Two clocks are in play: sockets and
// keep-alives need real time, so tests wait with StepUntil or Pump, while the relay's expiry
// follows a manual clock that the tests advance themselves.
online::RelayServerData ToTransport(const server::RelayServerData& s) {
    online::RelayServerData d;
    d.connectionType = s.connectionType;
    d.host = s.host;
    d.port = s.port;
    d.allocationId = s.allocationBytes;
    d.key = s.key;
    d.role = s.role;
    return d;
}

struct Relayed : Arena {
    std::shared_ptr<server::ManualClock> clock = std::make_shared<server::ManualClock>();
    std::unique_ptr<server::Server> srv;
    server::RelayDirectory* relay = nullptr;
    std::string allocationId, code;
    online::RelayServerData hostData, guestData;
    // Raw pointers to transports handed over to the network managers. A later call of Use on the
    // same peer does not update them.
    net::EnetTransport* hostEnet = nullptr;
    net::EnetTransport* guestEnet = nullptr;
    int hostFailures = 0, guestFailures = 0;

    void SetUp() override {
        Arena::SetUp();
        // Gives the sockets 200 microseconds of real time per frame, so a wait of 5000 frames
        // lasts at least one second.
        realSleepUs = 200;
        server::ServerOptions o;
        o.httpPort = 0;
        o.relayPort = 0;
        o.clock = clock;
        o.log = std::make_shared<server::Logger>(server::LogLevel::Off);
        o.settings.relayBurst = 1e9;  // the manual clock never refills the buckets
        srv = std::make_unique<server::Server>(o);
        ASSERT_TRUE(srv->Start());
        // Borrowed from the server's context, so it is valid only as long as srv lives.
        relay = srv->context().relay.get();
        // The order matters: the join code needs the allocation's id, and the guest's join needs
        // the code.
        auto grant = relay->CreateAllocation("host-player", 1, "");
        ASSERT_TRUE(grant.ok());
        allocationId = grant.value().allocationId;
        auto joinCode = relay->JoinCode("host-player", allocationId);
        ASSERT_TRUE(joinCode.ok());
        code = joinCode.value();
        auto joined = relay->Join("guest-player", code);
        ASSERT_TRUE(joined.ok());
        hostData = ToTransport(grant.value().serverData);
        guestData = ToTransport(joined.value().serverData);
        hostEnet = Use(host, hostData);
        guestEnet = Use(guest, guestData);
        // Registered on the network managers and not on the transports, so the counters go on
        // working after Use installs another transport.
        host.nm.OnTransportFailure.Add([this] { ++hostFailures; });
        guest.nm.OnTransportFailure.Add([this] { ++guestFailures; });
    }
    void TearDown() override {
        Arena::TearDown();
        if (srv) srv->Stop();
    }
    // A relay-mode transport on `p` (timeouts long enough that ENet's own never explains a drop).
    net::EnetTransport* Use(Peer& p, const online::RelayServerData& data) {
        net::EnetTransportConfig c;
        c.timeoutMs = 8000;
        c.lingerSeconds = 1.0;
        c.relayPingMs = 50;
        auto t = std::make_unique<net::EnetTransport>(c);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(t->SetRelayServerData(data));
        // Taken before the move, which leaves t empty.
        net::EnetTransport* raw = t.get();
        p.nm.SetTransport(std::move(t));
        return raw;
    }
    // Allows 5000 frames in place of the default 300, whose sleeps add up to only 60 ms.
    bool ConnectThroughRelay() {
        if (!host.nm.StartHost() || !guest.nm.StartClient()) return false;
        return StepUntil([&] { return guest.nm.IsConnectedClient(); }, 5000);
    }
    // Steps both engines for about `ms` of real time.
    void Pump(int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) Step();
    }
    // Takes a fresh snapshot at each call. If the allocation is gone the result is a null JSON
    // value, and reading a number or bool from its fields then throws and fails the test.
    nlohmann::json Allocation() {
        nlohmann::json all = relay->AdminSnapshot();
        for (const auto& a : all["allocations"])
            if (a["allocationId"] == allocationId) return a;
        return nullptr;
    }
};

TEST_F(Relayed, ProceduresAndVariablesTravelAndAnExpiredAllocationFailsTheClient) {
    ASSERT_TRUE(ConnectThroughRelay());
    EXPECT_EQ(guest.nm.LocalClientId(), 1u);
    Box* hb = HostBox();
    Box* gb = GuestBox();
    guest.In([&] { return gb->Hello("relay"); });
    host.In([&] {
        hb->Shout(3);
        hb->score.SetValue(9);
        return 0;
    });
    // Waits for three kinds of traffic: a server procedure from the guest, a client procedure from
    // the host, and a variable's new value.
    ASSERT_TRUE(StepUntil([&] {
        return host.j.has("box: hello relay from 1") && guest.j.has("box: shout 3") && gb->score.Value() == 9;
    }, 5000));
    // Neither side knows the other's address: everything went through the relay.
    nlohmann::json a = Allocation();
    EXPECT_GT(a["host"]["forwarded"].get<int>(), 0);
    EXPECT_GT(a["joiner"]["forwarded"].get<int>(), 0);

    // An empty optional means that the relay accepted the request; the same holds for
    // AdminBlackhole.
    ASSERT_TRUE(relay->AdminExpire(allocationId) == std::nullopt);
    ASSERT_TRUE(StepUntil([&] { return guestFailures > 0 && hostFailures > 0; }, 5000));
    // The wait ends at one or more failures; this pins the guest's count to exactly one.
    EXPECT_EQ(guestFailures, 1);
    EXPECT_FALSE(guest.nm.IsListening());
    EXPECT_FALSE(host.nm.IsListening());
    EXPECT_TRUE(guest.Warned("the relay allocation is over"));
    EXPECT_TRUE(guest.TakeError("transport failed"));
    EXPECT_TRUE(host.TakeError("transport failed"));
}

TEST_F(Relayed, ARebindingGuestIsDroppedByTheHostAndItsOldSocketFails) {
    ASSERT_TRUE(ConnectThroughRelay());
    std::vector<uint64_t> left;
    host.nm.OnClientDisconnectCallback.Add([&](uint64_t id) { left.push_back(id); });
    // The same player takes the joiner slot again: the relay replaces the old binding.
    auto again = relay->Join("guest-player", code);
    ASSERT_TRUE(again.ok());
    // Both ends must notice: the host loses client 1, and the guest's old transport fails when its
    // keep-alive is refused.
    ASSERT_TRUE(StepUntil([&] { return !left.empty() && guestFailures > 0; }, 5000));
    EXPECT_EQ(left, (std::vector<uint64_t>{1}));  // long before ENet's own 8 s timeout
    // Replacing the joiner's binding leaves the host's side of the allocation running.
    EXPECT_TRUE(host.nm.IsListening());
    EXPECT_TRUE(guest.Warned("refused the keep-alive"));
    EXPECT_TRUE(guest.TakeError("transport failed"));

    // The new grant connects as a new client.
    Use(guest, ToTransport(again.value().serverData));
    ASSERT_TRUE(guest.nm.StartClient());
    ASSERT_TRUE(StepUntil([&] { return guest.nm.IsConnectedClient(); }, 5000));
    // The guest returns as client 2, since id 1 is not given out again.
    EXPECT_EQ(guest.nm.LocalClientId(), 2u);
}

TEST_F(Relayed, AnIdleHostStaysBoundByItsKeepAlive) {
    ASSERT_TRUE(host.nm.StartHost());
    ASSERT_TRUE(StepUntil([&] { return hostEnet->RelayBound(); }, 5000));
    // 20 s of relay time without a guest: only the keep-alive speaks for the host.
    for (int i = 0; i < 5; ++i) {
        // Five steps of 4000 ms make 20 s, well past the 13 s that end a silent binding in the
        // next test. Each Pump of 200 ms leaves room for about four pings at 50 ms, so no single
        // gap reaches the limit.
        clock->Advance(4000);
        Pump(200);
    }
    EXPECT_TRUE(Allocation()["host"]["bound"].get<bool>());
    ASSERT_TRUE(guest.nm.StartClient());
    ASSERT_TRUE(StepUntil([&] { return guest.nm.IsConnectedClient(); }, 5000));
    EXPECT_EQ(hostFailures, 0);
}

TEST_F(Relayed, AKeepAliveAfterTheBindingExpiredFailsTheTransport) {
    ASSERT_TRUE(host.nm.StartHost());
    ASSERT_TRUE(StepUntil([&] { return hostEnet->RelayBound(); }, 5000));
    // The relay stops hearing the host (and tells it nothing) while its clock passes the
    // binding's silence limit; the host keeps pinging all along.
    ASSERT_TRUE(relay->AdminBlackhole(allocationId, online::relay::Role::Host, true) == std::nullopt);
    clock->Advance(13000);
    ASSERT_TRUE(StepUntil([&] { return hostFailures > 0; }, 20000));
    // The allocation does not outlive its host's binding.
    EXPECT_EQ(relay->LiveCount(), 0u);
    EXPECT_FALSE(host.nm.IsListening());
    // The same reason that an unknown allocation gets in the refused-bind cases.
    EXPECT_TRUE(host.Warned("refused the keep-alive (reason 15008)"));
    EXPECT_TRUE(host.TakeError("transport failed"));
}

TEST_F(Relayed, ARefusedBindFailsTheTransport) {
    // One way to spoil good relay data and the reason expected in the log. The lambdas capture
    // nothing, so they convert to plain function pointers.
    struct Case {
        const char* name;
        void (*spoil)(online::RelayServerData&);
        const char* reason;
    };
    const Case cases[] = {
        {"wrong key", [](online::RelayServerData& d) { d.key[0] ^= 1; }, "reason 15401"},
        {"unknown allocation", [](online::RelayServerData& d) { d.allocationId[15] ^= 1; }, "reason 15008"},
        {"wrong role", [](online::RelayServerData& d) { d.role = online::relay::Role::Joiner; }, "reason 15401"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case, so that each bind has exactly one wrong field.
        online::RelayServerData d = hostData;
        c.spoil(d);
        // The callback counts across all cases; without the reset the next wait would end before
        // the new bind was even tried.
        hostFailures = 0;
        Use(host, d);
        ASSERT_TRUE(host.nm.StartHost());
        ASSERT_TRUE(StepUntil([&] { return hostFailures > 0; }, 5000));
        EXPECT_FALSE(host.nm.IsListening());
        EXPECT_TRUE(host.Warned(c.reason));
        EXPECT_TRUE(host.TakeError("transport failed"));
        // Two cases expect reason 15401, so a warning left over from the first could satisfy the
        // check of the last.
        host.warnings.clear();
    }
    // The allocation survives the refused binds, and none of them took the host slot.
    EXPECT_FALSE(Allocation()["host"]["bound"].get<bool>());
}

TEST_F(Relayed, AClosedHostDisconnectsTheGuestThenEndsTheAllocation) {
    ASSERT_TRUE(ConnectThroughRelay());
    int disconnects = 0;
    guest.nm.OnClientDisconnectCallback.Add([&](uint64_t) { ++disconnects; });
    host.nm.Shutdown();
    ASSERT_TRUE(StepUntil([&] { return !guest.nm.IsListening(); }, 5000));
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(guestFailures, 0);  // an ordinary disconnect, not a relay failure
    // The lingering host sends Close once it is done: that ends the allocation.
    ASSERT_TRUE(StepUntil([&] { return relay->LiveCount() == 0; }, 20000));
}

TEST(RelayServerData, UnusableDataIsRefused) {
    engine::Engine e;
    std::vector<std::string> errors;
    auto sink = e.AddLogSink([&](engine::LogLevel l, const std::string& m) { if (l == engine::LogLevel::Error) errors.push_back(m); });
    // Makes e the current engine, so that errors logged by the transport reach the sink above.
    engine::Engine::Scope scope(e);
    net::EnetTransport t;
    online::RelayServerData d;
    d.host = "127.0.0.1";
    d.port = 9;
    // Each copy gets one unusable field: an unsupported connection type, a host name where the
    // accepted data has a numeric address, and port 0.
    online::RelayServerData bad[3] = {d, d, d};
    bad[0].connectionType = "dtls";
    bad[1].host = "relay.example";
    bad[2].port = 0;
    for (const auto& b : bad) EXPECT_FALSE(t.SetRelayServerData(b));
    // Refused data leaves relay mode off; only the accepted call below turns it on.
    EXPECT_FALSE(t.RelayMode());
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_TRUE(t.SetRelayServerData(d));
    EXPECT_TRUE(t.RelayMode());
}

}  // namespace
