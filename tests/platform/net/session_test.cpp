// Sessions: hosting, joining, approval, leaving, shutdown, failure, server time.
#include <algorithm>

#include "box.h"

namespace {

using Session = Arena;

// The callback is added before StartHost because it runs inside that call: the test checks its
// flag with no engine step in between. The journal must then read spawn, "connected 0", hello. So
// the objects already exist when the callback runs, and both a procedure call and a list write
// work from within it.
TEST_F(Session, StartHostSpawnsConnectsAndRaisesTheCallbackInsideTheCall) {
    bool inCallback = false;
    host.nm.OnClientConnectedCallback.Add([&](uint64_t id) {
        inCallback = true;
        host.j.add("connected " + std::to_string(id));
        Box* b = HostBox();
        EXPECT_TRUE(b->IsSpawned());
        EXPECT_TRUE(b->Hello("me"));  // a server procedure from inside the callback
        EXPECT_TRUE(b->roster.Add(Entry{0, 3, "Host", "p0"}));
    });
    ASSERT_TRUE(host.nm.StartHost());
    EXPECT_TRUE(inCallback);
    EXPECT_TRUE(host.nm.IsListening());
    EXPECT_TRUE(host.nm.IsHost());
    EXPECT_TRUE(host.nm.IsServer());
    EXPECT_TRUE(host.nm.IsClient());
    EXPECT_TRUE(host.nm.IsConnectedClient());
    EXPECT_EQ(host.nm.LocalClientId(), 0u);
    EXPECT_EQ(host.nm.ConnectedClientsIds(), std::vector<uint64_t>{0});
    int spawn = host.j.index("box: spawn");
    int connected = host.j.index("connected 0");
    int hello = host.j.index("box: hello me from 0");
    // The comparison below would also hold for a negative spawn index, so the entry is first shown
    // to be in the journal.
    ASSERT_GE(spawn, 0);
    EXPECT_LT(spawn, connected);
    EXPECT_LT(connected, hello);
    EXPECT_EQ(HostBox()->roster.Count(), 1);
}

// Follows one join from both ends. StartClient only begins it, so the states checked straight
// afterwards are listening and connecting, with no step taken yet. Once connected, the guest is
// client 1, both sides list {0, 1}, and the box has the same network object id on each.
TEST_F(Session, AClientConnectsAfterTheHandshakeWithEveryObjectSpawned) {
    ASSERT_TRUE(host.nm.StartHost());
    guest.nm.OnClientConnectedCallback.Add([&](uint64_t id) {
        guest.j.add("connected " + std::to_string(id));
        EXPECT_TRUE(GuestBox()->IsSpawned()) << "objects are spawned before the client hears it is connected";
    });
    ASSERT_TRUE(guest.nm.StartClient());
    EXPECT_TRUE(guest.nm.IsListening());
    EXPECT_FALSE(guest.nm.IsConnectedClient()) << "joining is asynchronous";
    EXPECT_TRUE(guest.nm.IsConnecting());
    EXPECT_FALSE(host.nm.IsConnecting());
    EXPECT_FALSE(guest.nm.IsServer());
    ASSERT_TRUE(StepUntil([&] { return guest.nm.IsConnectedClient(); }));
    EXPECT_FALSE(guest.nm.IsConnecting());
    EXPECT_EQ(guest.nm.LocalClientId(), 1u);
    EXPECT_EQ(guest.nm.ConnectedClientsIds(), (std::vector<uint64_t>{0, 1}));
    EXPECT_EQ(host.nm.ConnectedClientsIds(), (std::vector<uint64_t>{0, 1}));
    EXPECT_EQ(GuestBox()->NetworkObjectId(), HostBox()->NetworkObjectId());
    EXPECT_LT(guest.j.index("box: spawn"), guest.j.index("connected 1"));
    EXPECT_EQ(HostBox()->GetNetworkObject()->Observers(), (std::vector<uint64_t>{0, 1}));
}

// Client 1 leaves and the same peer joins again, this time as client 2: a freed id is skipped, not
// handed out a second time. The handler is added before Connect, so the host's own connection is
// recorded too, which gives {0, 1, 2}.
TEST_F(Session, ClientIdsAreNeverReusedWithinAHostingSession) {
    std::vector<uint64_t> joined;
    host.nm.OnClientConnectedCallback.Add([&](uint64_t id) { joined.push_back(id); });
    ASSERT_TRUE(Connect());
    guest.nm.Shutdown();
    // A size of 1 means that only the host itself is left. Without this wait the second join could
    // start while the host still counts client 1.
    ASSERT_TRUE(StepUntil([&] { return host.nm.ConnectedClientsIds().size() == 1; }));
    ASSERT_TRUE(guest.nm.StartClient());
    ASSERT_TRUE(StepUntil([&] { return guest.nm.IsConnectedClient(); }));
    EXPECT_EQ(guest.nm.LocalClientId(), 2u);
    EXPECT_EQ(joined, (std::vector<uint64_t>{0, 1, 2}));
    EXPECT_EQ(host.nm.ConnectedClientsIds(), (std::vector<uint64_t>{0, 2}));
}

TEST_F(Session, ConnectedClientsAreReplicatedInConnectionOrder) {
    // The fixture's Step moves only its own peers, so this extra peer needs its own scene, its own
    // transport into the same hub and room, and its own engine step.
    Peer third{"third"};
    third.engine.RegisterScene("Arena", [&] { MakeBox(third, "Box", "box"); });
    third.engine.LoadSceneNow("Arena");
    third.nm.SetTransport(std::make_unique<net::MemoryTransport>(hub, "room"));
    // Advances all three peers by one frame. Calling plain Step here would leave the third peer
    // frozen in the middle of its handshake.
    auto stepAll = [&] {
        Step();
        third.engine.Step(dt);
    };
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(third.nm.StartClient());
    // The loop gives up after 30 frames, so a join that never completes fails at the assertion
    // below instead of hanging the test.
    for (int i = 0; i < 30 && !third.nm.IsConnectedClient(); ++i) stepAll();
    ASSERT_TRUE(third.nm.IsConnectedClient());
    // The third peer knowing that it is connected does not mean the guest has heard of it yet.
    // Five more frames let the news reach everyone before the lists are compared.
    for (int i = 0; i < 5; ++i) stepAll();
    const std::vector<uint64_t> all = {0, 1, 2};
    EXPECT_EQ(host.nm.ConnectedClientsIds(), all);
    EXPECT_EQ(guest.nm.ConnectedClientsIds(), all);
    EXPECT_EQ(third.nm.ConnectedClientsIds(), all);
    guest.nm.Shutdown();
    for (int i = 0; i < 5; ++i) stepAll();
    // Removing client 1 from {0, 1, 2} closes the gap and keeps the order of the rest, hence {0,
    // 2}.
    EXPECT_EQ(third.nm.ConnectedClientsIds(), (std::vector<uint64_t>{0, 2}));
}

// Two approval handlers run on one response: the first records the request and approves, the
// second turns it down with a reason. The guest must then have its id, the reason and a stopped
// manager by the time its disconnect callback runs, so all three are captured inside that callback
// and compared later.
TEST_F(Session, ARefusedClientLearnsItsIdAndTheReasonBeforeItsDisconnectCallback) {
    host.nm.Config().ConnectionApproval = true;
    std::vector<net::ConnectionApprovalRequest> asked;
    host.nm.ConnectionApprovalCallback.Add([&](const net::ConnectionApprovalRequest& req, net::ConnectionApprovalResponse& res) {
        asked.push_back(req);
        res.Approved = true;
    });
    // A second handler sees the same response and has the last word.
    host.nm.ConnectionApprovalCallback.Add([&](const net::ConnectionApprovalRequest&, net::ConnectionApprovalResponse& res) {
        res.Approved = false;
        res.Reason = "Game is already full";
    });
    int hostConnects = 0;
    host.nm.OnClientConnectedCallback.Add([&](uint64_t) { ++hostConnects; });
    // Starts at 0, the host's id, so a callback that never ran or was given no id of its own
    // cannot pass the checks for 1 below.
    uint64_t idAtCallback = 0;
    std::string reasonAtCallback;
    // Starts as true so that a false afterwards proves that the callback ran and found the manager
    // already stopped.
    bool listeningAtCallback = true;
    guest.nm.OnClientDisconnectCallback.Add([&](uint64_t id) {
        idAtCallback = id;
        reasonAtCallback = guest.nm.DisconnectReason();
        listeningAtCallback = guest.nm.IsListening();
    });
    guest.nm.Config().ConnectionData = {'h', 'i'};
    ASSERT_TRUE(host.nm.StartHost());
    EXPECT_EQ(hostConnects, 1) << "the host's own connection is not asked";
    ASSERT_TRUE(guest.nm.StartClient());
    ASSERT_TRUE(StepUntil([&] { return !guest.nm.IsListening(); }));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].ClientNetworkId, 1u);
    EXPECT_EQ(asked[0].Payload, (std::vector<uint8_t>{'h', 'i'}));
    EXPECT_EQ(idAtCallback, 1u);
    EXPECT_NE(idAtCallback, 0u);
    EXPECT_EQ(reasonAtCallback, "Game is already full");
    EXPECT_FALSE(listeningAtCallback);
    // Still 1, the host's own connection: a refused client never counts as connected on the
    // server.
    EXPECT_EQ(hostConnects, 1);
    Step(5);
    EXPECT_EQ(host.nm.ConnectedClientsIds(), std::vector<uint64_t>{0});
    EXPECT_FALSE(GuestBox()->IsSpawned());
}

// Only the guest's version is changed, so the two configurations differ and the server turns the
// join down. The reason is searched for a phrase, which leaves the rest of its wording free to
// change.
TEST_F(Session, AProtocolVersionMismatchIsRefusedWithItsReason) {
    guest.nm.Config().ProtocolVersion = 99;
    ASSERT_TRUE(host.nm.StartHost());
    ASSERT_TRUE(guest.nm.StartClient());
    ASSERT_TRUE(StepUntil([&] { return !guest.nm.IsListening(); }));
    EXPECT_NE(guest.nm.DisconnectReason().find("Protocol version mismatch"), std::string::npos);
    EXPECT_EQ(host.nm.ConnectedClientsIds(), std::vector<uint64_t>{0});
}

TEST_F(Session, ALeavingClientLeavesTheConnectedSetAndTheObserversBeforeTheCallback) {
    ASSERT_TRUE(Connect());
    // The handler's expectations count only if it runs, so the wait below is for this flag.
    bool checked = false;
    host.nm.OnClientDisconnectCallback.Add([&](uint64_t id) {
        checked = true;
        EXPECT_EQ(id, 1u);
        auto ids = host.nm.ConnectedClientsIds();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0);
        EXPECT_FALSE(HostBox()->GetNetworkObject()->IsObserver(id));
    });
    int guestCallbacks = 0;
    guest.nm.OnClientDisconnectCallback.Add([&](uint64_t) { ++guestCallbacks; });
    // The guest stops listening within this call, while the host learns of it only through later
    // steps. That is why one side is checked at once and the other is waited for.
    guest.nm.Shutdown();
    EXPECT_FALSE(guest.nm.IsListening());
    ASSERT_TRUE(StepUntil([&] { return checked; }));
    EXPECT_EQ(guestCallbacks, 0) << "a deliberate shutdown raises no local disconnect callback";
    EXPECT_FALSE(GuestBox()->IsSpawned());
    EXPECT_TRUE(guest.j.has("box: despawn"));
}

// Host work is queued and then the host is shut down from inside its own procedure. Shout, Quit,
// the score and the roster entry must all still reach the guest, and the second Shutdown must do
// nothing. The host gets no disconnect callback for its guest, while the guest gets exactly one,
// carrying its own id 1.
TEST_F(Session, ShutdownInsideAProcedureFlushesWhatWasQueuedAndIsIdempotent) {
    ASSERT_TRUE(Connect());
    Box* hb = HostBox();
    int hostDisconnects = 0;
    host.nm.OnClientDisconnectCallback.Add([&](uint64_t) { ++hostDisconnects; });
    // Set on the host's box only. The guest's copy of Quit just writes its journal line, so the
    // guest stops because the host went away and not through this hook.
    hb->onQuit = [&] {
        host.nm.Shutdown();
        host.nm.Shutdown();
    };
    host.In([&] {
        hb->Shout(1);
        hb->score.SetValue(5);
        hb->roster.Add(Entry{1, 2, "Guest", "p1"});
        hb->Quit();  // queued to the guest, then run here: it shuts the host down
        return 0;
    });
    EXPECT_FALSE(host.nm.IsListening());
    EXPECT_EQ(hostDisconnects, 0);
    EXPECT_TRUE(host.j.has("box: quit"));
    // Adding this handler after the host's shutdown is early enough, because the guest has not
    // been stepped since and has heard nothing yet.
    int guestDisconnects = 0;
    guest.nm.OnClientDisconnectCallback.Add([&](uint64_t id) {
        ++guestDisconnects;
        EXPECT_EQ(id, 1u);
    });
    ASSERT_TRUE(StepUntil([&] { return !guest.nm.IsListening(); }));
    EXPECT_TRUE(guest.j.has("box: shout 1"));
    EXPECT_TRUE(guest.j.has("box: quit"));
    EXPECT_TRUE(guest.j.has("box: score 0->5"));
    EXPECT_TRUE(guest.j.has("box: roster 0 0 Guest"));
    EXPECT_LT(guest.j.index("box: shout 1"), guest.j.index("box: quit"));
    EXPECT_EQ(guestDisconnects, 1);
}

// On the server the kick takes effect inside the call: the callback has run and the list is down
// to {0} before any step. The guest learns of it over the network and can read the reason from
// within its own callback.
TEST_F(Session, DisconnectClientSendsItsReasonAndRaisesTheServerCallback) {
    ASSERT_TRUE(Connect());
    std::vector<uint64_t> gone;
    host.nm.OnClientDisconnectCallback.Add([&](uint64_t id) { gone.push_back(id); });
    std::string reason;
    guest.nm.OnClientDisconnectCallback.Add([&](uint64_t) { reason = guest.nm.DisconnectReason(); });
    EXPECT_FALSE(host.nm.DisconnectClient(0)) << "the host cannot kick itself";
    EXPECT_FALSE(host.nm.DisconnectClient(9));
    ASSERT_TRUE(host.nm.DisconnectClient(1, "kicked"));
    EXPECT_EQ(gone, std::vector<uint64_t>{1});
    EXPECT_EQ(host.nm.ConnectedClientsIds(), std::vector<uint64_t>{0});
    ASSERT_TRUE(StepUntil([&] { return !guest.nm.IsListening(); }));
    EXPECT_EQ(reason, "kicked");
    EXPECT_FALSE(guest.nm.DisconnectClient(1)) << "a client cannot kick";
    // Each refused kick also left an error on the peer that tried it: two on the host, for clients
    // 0 and 9, and one on the guest.
    EXPECT_TRUE(host.TakeError("the host cannot disconnect its own client"));
    EXPECT_TRUE(host.TakeError("no connected client 9"));
    EXPECT_TRUE(guest.TakeError("only the server can disconnect clients"));
}

// One registration is counted across two hosting sessions, so two starts give two calls. Shutdown
// despawns the scene's box without destroying it, and the next start spawns it again with object
// id 1.
TEST_F(Session, CallbacksSurviveShutdownAndRestart) {
    int connects = 0;
    host.nm.OnClientConnectedCallback.Add([&](uint64_t) { ++connects; });
    ASSERT_TRUE(host.nm.StartHost());
    host.nm.Shutdown();
    EXPECT_FALSE(HostBox()->IsSpawned());
    ASSERT_TRUE(host.nm.StartHost());
    EXPECT_EQ(connects, 2);
    EXPECT_TRUE(HostBox()->IsSpawned());
    EXPECT_EQ(HostBox()->NetworkObjectId(), 1u) << "a new hosting session numbers from the start";
}

TEST_F(Session, StartingTwiceIsRefused) {
    ASSERT_TRUE(host.nm.StartHost());
    EXPECT_FALSE(host.nm.StartHost());
    EXPECT_FALSE(host.nm.StartClient());
    // A second manager on the host's engine that was never given a transport. Its refusal is
    // therefore found among the host's errors.
    net::NetworkManager bare(host.engine);
    EXPECT_FALSE(bare.StartHost()) << "no transport";
    EXPECT_TRUE(host.TakeError("no transport is set"));
}

// No host is started, so the attempt has to end by itself: the guest stops listening and its
// callback runs exactly once.
TEST_F(Session, AClientWithNoServerGetsItsDisconnectCallback) {
    int calls = 0;
    guest.nm.OnClientDisconnectCallback.Add([&](uint64_t) { ++calls; });
    ASSERT_TRUE(guest.nm.StartClient());
    ASSERT_TRUE(StepUntil([&] { return !guest.nm.IsListening(); }));
    EXPECT_EQ(calls, 1);
}

TEST_F(Session, ATransportFailureRaisesItsCallbackThenShutsDown) {
    ASSERT_TRUE(Connect());
    bool listeningInCallback = false;
    int failures = 0;
    host.nm.OnTransportFailure.Add([&] {
        ++failures;
        listeningInCallback = host.nm.IsListening();
    });
    // The failure takes effect in the next step. The callback runs first, with the manager still
    // listening, and the shutdown follows within that same step.
    host.transport->InjectFailure();
    Step();
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(listeningInCallback);
    EXPECT_FALSE(host.nm.IsListening());
    EXPECT_TRUE(host.TakeError("the transport failed"));
    EXPECT_TRUE(StepUntil([&] { return !guest.nm.IsListening(); }));
}

// Both engines get time scale 0 before connecting, each through its own In call. The handshake
// must still finish, so it cannot depend on scaled time.
TEST_F(Session, ThePumpRunsAtTimeScaleZero) {
    guest.In([] {
        engine::Time::setTimeScale(0);
        return 0;
    });
    host.In([] {
        engine::Time::setTimeScale(0);
        return 0;
    });
    EXPECT_TRUE(Connect());
}

// Latency with jitter makes messages arrive at uneven intervals, which could pull a simple
// estimate backwards. Over 300 frames the guest's time may never drop from one frame to the next
// and must end within 0.05 s of the host's. The host's clock must advance by exactly 300 steps of
// dt, even with its time scale at 0.
TEST_F(Session, ServerTimeIsRealTimeOnTheHostAndANeverDecreasingEstimateOnTheClient) {
    net::LinkConditions slow;
    slow.latency = 0.05;
    slow.jitter = 0.03;
    host.transport->SetConditions(slow);
    guest.transport->SetConditions(slow);
    ASSERT_TRUE(Connect());
    host.In([] {
        engine::Time::setTimeScale(0);
        return 0;
    });
    double h0 = host.nm.ServerTime();
    double last = guest.nm.ServerTime();
    for (int i = 0; i < 300; ++i) {
        Step();
        double g = guest.nm.ServerTime();
        EXPECT_GE(g, last) << "frame " << i;
        last = g;
    }
    EXPECT_NEAR(host.nm.ServerTime() - h0, 300 * dt, 1e-6) << "time scale 0 does not stop server time";
    EXPECT_NEAR(guest.nm.ServerTime(), host.nm.ServerTime(), 0.05);
}

}  // namespace

namespace {

// Declared ahead because ShutdownCase names it in its function signatures, where a reference to an
// incomplete type is enough.
struct ShutdownInside;
struct ShutdownCase {
    const char* name;
    std::function<void(ShutdownInside&)> arm;   // installs a callback that shuts its own peer down
    std::function<bool(ShutdownInside&)> done;  // that peer is no longer listening
};
std::vector<ShutdownCase> ShutdownCases();

// The parameter is an index into ShutdownCases rather than a case, so the suite can be
// instantiated from a plain range of numbers.
struct ShutdownInside : Arena, ::testing::WithParamInterface<size_t> {};

TEST_P(ShutdownInside, TheCallbackMayShutTheManagerDown) {
    // Copied out of the list, because the vector that ShutdownCases returns is gone at the end of
    // this line.
    const ShutdownCase c = ShutdownCases()[GetParam()];
    c.arm(*this);
    ASSERT_TRUE(host.nm.StartHost()) << c.name;
    ASSERT_TRUE(guest.nm.StartClient()) << c.name;
    EXPECT_TRUE(StepUntil([&] { return c.done(*this); })) << c.name;
    // The extra frames let messages still in flight arrive at a manager that has already shut
    // down.
    Step(20);
    // Whichever peer stopped, none may be left half closed: a manager that no longer listens must
    // hold no spawned objects.
    for (Peer* p : {&host, &guest})
        EXPECT_TRUE(p->nm.IsListening() || p->nm.SpawnedObjects().empty()) << c.name << " " << p->label;
}

std::vector<ShutdownCase> ShutdownCases() {
    using T = ShutdownInside;
    return {
        {"host: a client connected", [](T& t) {
             // The id test skips the host's own connection, which raises this callback with 0
             // inside StartHost. The shutdown waits for the guest, client 1.
             t.host.nm.OnClientConnectedCallback.Add([&t](uint64_t id) { if (id == 1) t.host.nm.Shutdown(); });
         }, [](T& t) { return !t.host.nm.IsListening(); }},
        {"guest: connected", [](T& t) {
             t.guest.nm.OnClientConnectedCallback.Add([&t](uint64_t) { t.guest.nm.Shutdown(); });
         }, [](T& t) { return !t.guest.nm.IsListening(); }},
        {"guest: spawn hook", [](T& t) { t.GuestBox()->onSpawn = [&t] { t.guest.nm.Shutdown(); }; },
         [](T& t) { return !t.guest.nm.IsListening(); }},
        {"guest: list change", [](T& t) {
             t.GuestBox()->roster.OnListChanged.Add([&t](const net::NetworkListEvent<Entry>&) { t.guest.nm.Shutdown(); });
             // The guest's list changes only when the host writes to it, so the host adds an entry
             // once the guest is connected. Its arrival triggers the guest's shutdown above.
             t.host.nm.OnClientConnectedCallback.Add([&t](uint64_t id) {
                 if (id == 1) t.HostBox()->roster.Add(Entry{1, 0, "g", "g"});
             });
         }, [](T& t) { return !t.guest.nm.IsListening(); }},
        {"host: approval", [](T& t) {
             t.host.nm.Config().ConnectionApproval = true;
             // The handler stops the host while the guest's request is still being decided, and it
             // leaves the response untouched.
             t.host.nm.ConnectionApprovalCallback.Add(
                 [&t](const net::ConnectionApprovalRequest&, net::ConnectionApprovalResponse&) { t.host.nm.Shutdown(); });
         }, [](T& t) { return !t.host.nm.IsListening(); }},
        {"host: a client left", [](T& t) {
             // Two steps: the host's connect callback shuts the guest down, and the news of that
             // departure then shuts the host down.
             t.host.nm.OnClientConnectedCallback.Add([&t](uint64_t id) { if (id == 1) t.guest.nm.Shutdown(); });
             t.host.nm.OnClientDisconnectCallback.Add([&t](uint64_t) { t.host.nm.Shutdown(); });
         }, [](T& t) { return !t.host.nm.IsListening(); }},
    };
}

// The end of the range is exclusive, so this runs indices 0 to 5, one for each of the six cases.
// Adding a case means raising the 6, or the new one is never run.
INSTANTIATE_TEST_SUITE_P(Callbacks, ShutdownInside, ::testing::Range<size_t>(0, 6));

}  // namespace
