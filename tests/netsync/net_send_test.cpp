// Sending and relaying over the in-memory transport: rate, rest and the forced full state, the
// first move after rest, thresholds, observers, the relay to a third peer, the server's checks
// of sender, role, length and values, and relays that go on past a failed send.
#include <algorithm>
#include <cmath>
#include <limits>

#include "net_fixture.h"

namespace kelvaro_net_test {
namespace {

using StatePtr = std::shared_ptr<StateNetcode>;

// A component's buffered states, oldest first.
std::vector<StatePtr> Received(KelvaroNetcode* k) {
    std::vector<StatePtr> out;
    // Index 0 is the newest state, so the walk runs downwards: a count of 3 copies entries 2, 1,
    // 0. The copied pointers keep the states alive even if the buffer drops them later.
    for (int i = k->stateCount - 1; i >= 0; --i) out.push_back(k->stateBuffer[i]);
    return out;
}

class TwoPeers : public NetSyncTest {
protected:
    void SetUp() override {
        AddPeer("host");
        AddPeer("guest");
        ASSERT_TRUE(Connect());
    }
    SyncPeer& guest() { return peer(1); }
};

TEST_F(TwoPeers, AHostOwnedObjectIsShownOnTheGuestOneBackTimeBehind) {
    uint64_t id = Spawn(0);
    SetVelocity(host(), id, {1, 0});
    Step(120);
    KelvaroNetcode* remote = guest().Kelvaro(id);
    ASSERT_NE(remote, nullptr);
    // Two seconds of motion produce more states than this, so the count shows a buffer that is
    // full and stays at 30.
    EXPECT_EQ(remote->stateCount, 30);
    // At 1 unit per second the distance between the copies equals the delay in seconds.
    float lead = host().Position(id).x - guest().Position(id).x;
    EXPECT_GT(lead, 0.08f);
    EXPECT_LT(lead, 0.2f);
    EXPECT_EQ(remote->lastTimeStateWasSent, 0) << "a peer without control never sends";
}

TEST_F(TwoPeers, SendsRespectTheRateAndARateOfZeroSendsNothing) {
    struct Case {
        float rate;
        float minGap, maxGap;  // owner seconds between states (frames of 1/60 s, steps of 0.02 s)
    };
    // Rate 10 needs 0.1 s between sends, which is six frames; up to eight are allowed, because
    // sends happen on frames and the pose changes on physics steps.
    for (Case c : {Case{30, 1.0f / 30, 4.0f / 60}, Case{10, 0.1f, 8.0f / 60}}) {
        // The lambda holds a reference to the loop's case, so it must be replaced before a Spawn
        // that follows the loop. Penguins already built keep the rate they were given.
        configure_ = [&](KelvaroNetcode& k) { k.sendRate = c.rate; };
        uint64_t id = Spawn(1);
        SetVelocity(guest(), id, {1, 0});
        Step(150);
        std::vector<StatePtr> states = Received(host().Kelvaro(id));
        ASSERT_GE(states.size(), 10u) << c.rate;
        // Starts at 2, so the gap between the two oldest states, which may span the start of the
        // motion, is not judged.
        for (size_t i = 2; i < states.size(); ++i) {
            float gap = states[i]->ownerTimestamp - states[i - 1]->ownerTimestamp;
            EXPECT_GE(gap, c.minGap - 1e-5f) << c.rate << " state " << i;
            EXPECT_LE(gap, c.maxGap + 1e-5f) << c.rate << " state " << i;
        }
    }
    configure_ = [](KelvaroNetcode& k) { k.sendRate = 0; };
    uint64_t silent = Spawn(1);
    SetVelocity(guest(), silent, {1, 0});
    Step(60);
    EXPECT_EQ(host().Kelvaro(silent)->stateCount, 0);
}

TEST_F(TwoPeers, RestSendsOneFullStateThenSilenceAndTheFirstMoveRepeatsTheRestingPose) {
    uint64_t id = Spawn(1);
    KelvaroNetcode* owner = guest().Kelvaro(id);
    KelvaroNetcode* server = host().Kelvaro(id);
    SetVelocity(guest(), id, {1, 0});
    Step(30);
    SetVelocity(guest(), id, {0, 0});
    // Time and pose are read before the next step, so they mark the moment of the stop.
    float stoppedAt = owner->localTime;
    Vector3 restPose = guest().Position(id);
    Step(20);
    std::vector<StatePtr> states = Received(server);
    // Refers into an object kept alive by states, so it is read only before states is filled again
    // further down.
    const StateNetcode& rest = *states.back();
    EXPECT_TRUE(rest.atPositionalRest);
    EXPECT_TRUE(rest.atRotationalRest);
    EXPECT_TRUE(rest.receivedPosition && rest.receivedRotation && rest.receivedScale && rest.receivedVelocity &&
                rest.receivedAngularVelocity)
        << "the rest state is forced and full";
    EXPECT_NEAR(rest.position.x, restPose.x, 1e-5f);
    // The third 0.02 s step after the stop ends 0.04 to 0.06 s later, and the send may wait one
    // more frame, which gives about 0.077 s at most.
    EXPECT_GT(rest.ownerTimestamp - stoppedAt, 0.03f) << "the third still physics step";
    EXPECT_LT(rest.ownerTimestamp - stoppedAt, 0.08f);
    EXPECT_EQ(rest.velocity, Vector3{});

    // Nothing while nothing changes.
    int count = server->stateCount;
    // Sixty frames would hold about thirty sends at the normal rate.
    Step(60);
    EXPECT_EQ(server->stateCount, count);

    // Another field still carries the rest bits.
    guest().In([&] { guest().nm.GetSpawnedObject(id)->gameObject()->transform().setLocalScale({1.5f, 1.5f, 1}); });
    Step(5);
    states = Received(server);
    const StateNetcode& scaled = *states.back();
    EXPECT_TRUE(scaled.receivedScale);
    // This state is not a forced one: the position is left out although the rest bits are set.
    EXPECT_FALSE(scaled.receivedPosition);
    EXPECT_TRUE(scaled.atPositionalRest && scaled.atRotationalRest);
    EXPECT_EQ(scaled.scale, (Vector3{1.5f, 1.5f, 1}));

    // The first move after rest: at once, with the resting pose, one physics step back. (The
    // object is moved by writing its transform: a change of velocity alone would be sent first,
    // still marked at rest.)
    engine::Transform& t = guest().nm.GetSpawnedObject(id)->gameObject()->transform();
    count = server->stateCount;
    float lastSent = owner->lastTimeStateWasSent;
    std::vector<float> sentAt;
    for (int frame = 0; frame < 12; ++frame) {
        guest().In([&] { t.setPosition(t.position() + Vector3{0.05f, 0, 0}); });
        Step(1);
        // Polls the owner's last send time once a frame and records each change, so sentAt.front()
        // is the time of the first send after the object moved.
        if (owner->lastTimeStateWasSent != (sentAt.empty() ? lastSent : sentAt.back())) sentAt.push_back(owner->lastTimeStateWasSent);
    }
    states = Received(server);
    ASSERT_GE(server->stateCount, count + 2);
    // Received lists the oldest state first, so the old count is the index of the first new state.
    // This holds only while the buffer has not begun to drop old entries.
    const StateNetcode& first = *states[static_cast<size_t>(count)];
    EXPECT_NEAR(first.position.x, restPose.x, 1e-5f) << "starts from where the object lay";
    EXPECT_FALSE(first.atPositionalRest);
    EXPECT_TRUE(first.receivedPosition && first.receivedVelocity) << "forced: every field";
    ASSERT_FALSE(sentAt.empty());
    // A state sent at owner time 2.00, for example, is stamped 1.98.
    EXPECT_NEAR(first.ownerTimestamp, sentAt.front() - 0.02f, 1e-5f) << "one physics step back";
    const StateNetcode& next = *states[static_cast<size_t>(count) + 1];
    EXPECT_GT(next.position.x, restPose.x + 0.04f) << "the next state carries the new pose";
    // Measured from the real send time, because the first state's own stamp was set back.
    EXPECT_GE(next.ownerTimestamp - sentAt.front(), 1.0f / 30 - 1e-5f) << "at the normal rate";
}

TEST_F(TwoPeers, APositionIsSentOnlyPastItsThreshold) {
    configure_ = [](KelvaroNetcode& k) {
        k.sendPositionThreshold = 0.5f;
        k.syncRotation = SyncMode::NONE;
    };
    uint64_t id = Spawn(1);
    // Four seconds at 0.8 units per second cover 3.2 units, enough to pass a 0.5 threshold at
    // least five times.
    SetVelocity(guest(), id, {0.8f, 0});
    Step(240);
    float lastSent = 0;
    int positions = 0;
    for (const StatePtr& s : Received(host().Kelvaro(id))) {
        // Only states that carried a position mark a position send; the others may have been sent
        // for another field.
        if (!s->receivedPosition) continue;
        float drift = s->position.x - lastSent;
        EXPECT_GT(drift, 0.5f);
        // A physics step adds 0.016 units, so the allowed overshoot of 0.05 is about three steps.
        EXPECT_LT(drift, 0.55f) << "sent at the first chance past the threshold";
        lastSent = s->position.x;
        ++positions;
    }
    EXPECT_GE(positions, 4);
}

TEST_F(TwoPeers, AHostWhoseOnlyObserverIsItsOwnClientSendsNothing) {
    guest().In([&] { guest().nm.Shutdown(); });
    // The host must have noticed the departure before it spawns, or the guest would still count as
    // an observer.
    ASSERT_TRUE(StepUntil([&] { return host().nm.ConnectedClientsIds().size() == 1; }));
    net::NetworkObject* o = host().In([&] { return host().nm.InstantiateAndSpawn("Penguin", 0); });
    uint64_t id = o->NetworkObjectId();
    SetVelocity(host(), id, {1, 0});
    Step(30);
    // Moving and then stopping gives both the ordinary sends and the forced rest state an occasion
    // to go out.
    SetVelocity(host(), id, {0, 0});
    Step(30);
    KelvaroNetcode* k = host().Kelvaro(id);
    EXPECT_EQ(k->lastTimeStateWasSent, 0);
    EXPECT_EQ(k->restStatePosition, RestState::MOVING) << "the send stops before rest detection";
}

TEST_F(TwoPeers, TheOwnerNeverGetsItsOwnStatesBack) {
    uint64_t id = Spawn(1);
    guest().Tap();
    SetVelocity(guest(), id, {1, 0});
    Step(60);
    // Shows that states did flow, so the empty list below is not mere silence.
    EXPECT_GT(host().Kelvaro(id)->stateCount, 10);
    EXPECT_TRUE(guest().received.empty());
}

// ---------------------------------------------------------------- the server's checks

class ServerChecks : public TwoPeers {
protected:
    void SetUp() override {
        TwoPeers::SetUp();
        id = Spawn(1);
        Step(60);  // the owner's object lies still: after its rest state it falls silent
        server = host().Kelvaro(id);
        // Take reads stateBuffer[0], so the tests need at least one state in the buffer.
        ASSERT_GT(server->stateCount, 0);
    }
    netsync::SyncBody Valid() const {
        netsync::SyncBody b;
        // Stamped with the owner's current time, which is later than its rest state, so the
        // message is not refused as an old one.
        b.header = {StateNetcode::positionMask | StateNetcode::velocityMask, id, 0, guest().Kelvaro(id)->localTime};
        b.fields.position = {3, 4, 0};
        b.fields.velocity = {5, 6, 0};
        return b;
    }
    // Holds the traces a message could leave on the server's component. Comparing all of them also
    // catches a refusal that comes too late, after a counter or the latest velocity was already
    // updated.
    struct Snapshot {
        int count, counter;
        Vector3 velocity;
        float newestTime;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Take() const {
        return {server->stateCount, server->receivedStatesCounter, server->latestReceivedVelocity,
                server->stateBuffer[0]->ownerTimestamp};
    }
    // Hides the fixture's non-const version, because Valid is const. The constness of a unique_ptr
    // does not extend to the peer, so a mutable reference can still be returned.
    SyncPeer& guest() const { return *peers_[1]; }
    uint64_t id = 0;
    KelvaroNetcode* server = nullptr;
};

TEST_F(ServerChecks, AValidStateFromTheOwnerIsTaken) {
    Snapshot before = Take();
    ASSERT_TRUE(SendRaw(guest(), 0, Body(Valid(), *server, false)));
    // The bytes have only been handed to the transport; the host reads them while it is stepped.
    Step(2);
    EXPECT_EQ(server->stateCount, before.count + 1);
    EXPECT_EQ(server->stateBuffer[0]->position, (Vector3{3, 4, 0}));
    EXPECT_EQ(server->latestReceivedVelocity, (Vector3{5, 6, 0}));
}

TEST_F(ServerChecks, BadBodiesChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        // Edits the body before it is written, while cut changes the finished bytes, so values and
        // lengths are spoiled independently.
        std::function<void(netsync::SyncBody&)> spoil;
        int cut;       // bytes taken off the end (negative: bytes added)
        const char* error;
    };
    const Case cases[] = {
        {"a NaN position", [&](netsync::SyncBody& b) { b.fields.position.x = nan; }, 0, "non-finite"},
        {"an infinite velocity", [&](netsync::SyncBody& b) { b.fields.velocity.y = -inf; }, 0, "non-finite"},
        {"a NaN owner time", [&](netsync::SyncBody& b) { b.header.ownerTimestamp = nan; }, 0, "out of range"},
        {"a negative owner time", [](netsync::SyncBody& b) { b.header.ownerTimestamp = -1; }, 0, "out of range"},
        {"an owner time past the clock's reset", [](netsync::SyncBody& b) { b.header.ownerTimestamp = 5000; }, 0, "out of range"},
        {"a body one byte short", [](netsync::SyncBody&) {}, 1, "does not match"},
        {"a body cut inside its header", [](netsync::SyncBody&) {}, 24, "too short"},
        {"a body with a byte too many", [](netsync::SyncBody&) {}, -1, "does not match"},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, so one failing case does not make the later ones fail with it.
        Snapshot before = Take();
        netsync::SyncBody b = Valid();
        c.spoil(b);
        std::vector<uint8_t> bytes = Body(b, *server, false);
        if (c.cut > 0) bytes.resize(bytes.size() - static_cast<size_t>(c.cut));
        // Appends a single zero byte whatever the negative value is.
        if (c.cut < 0) bytes.push_back(0);
        ASSERT_TRUE(SendRaw(guest(), 0, bytes));
        Step(2);
        EXPECT_EQ(Take(), before) << c.what;
        // Taking the error off the list keeps a later case with the same text from passing on it,
        // and keeps TearDown from reporting it.
        EXPECT_TRUE(host().TakeError(c.error)) << c.what;
    }
}

TEST_F(ServerChecks, AnUnknownObjectIsWarnedAboutAndDropped) {
    Snapshot before = Take();
    netsync::SyncBody b = Valid();
    // No object with this id was spawned. The outcome must be a warning, since TearDown turns a
    // leftover error into a failure.
    b.header.objectId = 999;
    ASSERT_TRUE(SendRaw(guest(), 0, Body(b, *server, false)));
    Step(2);
    EXPECT_EQ(Take(), before);
    EXPECT_TRUE(host().Warned("Could not find target for network StateNetcode message."));
}

TEST_F(ServerChecks, ARefusedStateIsNeitherBufferedNorRelayed) {
    // Returning true accepts the state: x 3 from Valid is refused, and x 1 further down is taken.
    server->validateStateMethod = [](const StateNetcode& incoming, const StateNetcode&) { return incoming.position.x < 2; };
    Snapshot before = Take();
    ASSERT_TRUE(SendRaw(guest(), 0, Body(Valid(), *server, false)));  // x 3
    Step(2);
    EXPECT_EQ(Take().count, before.count);
    netsync::SyncBody ok = Valid();
    ok.fields.position.x = 1;
    // Also shows that a refusal does not block the next state from the same owner.
    ASSERT_TRUE(SendRaw(guest(), 0, Body(ok, *server, false)));
    Step(2);
    EXPECT_EQ(Take().count, before.count + 1);
    // Compares pointers: the accepted state itself, not an equal copy, becomes the latest
    // validated one.
    EXPECT_EQ(server->latestValidatedState, server->stateBuffer[0]);
}

TEST_F(TwoPeers, AClientReadsTheOwnerChangeByteOnlyFromAWholePlausibleBody) {
    configure_ = [](KelvaroNetcode& k) { k.isSmoothingAuthorityChanges = true; };
    uint64_t id = Spawn(0);
    Step(30);  // the host's object lies still and falls silent
    KelvaroNetcode* client = guest().Kelvaro(id);
    KelvaroNetcode* server = host().Kelvaro(id);
    ASSERT_EQ(client->ownerChangeIndicator, 1);
    netsync::SyncBody b;
    // One second ahead of the server's clock, so the body is newer than anything the silent object
    // has sent.
    b.header = {StateNetcode::positionMask, id, 0, server->localTime + 1};
    b.fields.ownerChangeIndicator = 9;
    b.fields.position = {1, 0, 0};
    std::vector<uint8_t> whole = Body(b, *server, true);
    std::vector<uint8_t> shortBody(whole.begin(), whole.end() - 1);
    netsync::SyncBody bad = b;
    bad.fields.position.y = std::numeric_limits<float>::quiet_NaN();
    int count = client->stateCount;
    // Both spoiled bodies carry the indicator 9 as well, so a reader that stored it before
    // checking length and values would already fail here. They must go before the whole body,
    // which sets 9 legitimately.
    for (const auto& bytes : {shortBody, Body(bad, *server, true)}) {
        ASSERT_TRUE(SendRaw(host(), 1, bytes));
        Step(2);
        EXPECT_EQ(client->ownerChangeIndicator, 1);
        EXPECT_EQ(client->stateCount, count);
    }
    EXPECT_TRUE(guest().TakeError("does not match"));
    EXPECT_TRUE(guest().TakeError("non-finite"));
    ASSERT_TRUE(SendRaw(host(), 1, whole));
    Step(2);
    EXPECT_EQ(client->ownerChangeIndicator, 9);
    EXPECT_EQ(client->previousReceivedOwnerInt, 9) << "and the receiver restarted from its shown pose";
}

class ThreePeers : public NetSyncTest {
protected:
    void SetUp() override {
        AddPeer("host");
        AddPeer("owner");
        AddPeer("watcher");
        ASSERT_TRUE(Connect());
    }
};

TEST_F(ThreePeers, TheServerTakesStatesOnlyFromTheOwner) {
    uint64_t id = Spawn(1);
    Step(60);
    KelvaroNetcode* server = host().Kelvaro(id);
    int count = server->stateCount;
    netsync::SyncBody b;
    // Owner time 100 lies far ahead of the object's clock after about a second of play, so age
    // cannot be the reason for a refusal.
    b.header = {StateNetcode::positionMask, id, 0, 100};
    b.fields.position = {9, 9, 0};
    ASSERT_TRUE(SendRaw(peer(2), 0, Body(b, *host().Kelvaro(id), false)));
    Step(2);
    EXPECT_EQ(server->stateCount, count) << "not from a peer that does not own the object";
    // The same body as before from another peer, so the sender alone decides the outcome.
    ASSERT_TRUE(SendRaw(peer(1), 0, Body(b, *host().Kelvaro(id), false)));
    Step(2);
    EXPECT_EQ(server->stateCount, count + 1);
}

TEST_F(ThreePeers, ServerSourcedObjectsTakeNoStatesFromTheOwner) {
    // Peer 1 still owns the object, but the server drives it, which is why the velocity below is
    // set on the host.
    configure_ = [](KelvaroNetcode& k) { k.transformSource = TransformSource::Server; };
    uint64_t id = Spawn(1);
    SetVelocity(host(), id, {1, 0});
    Step(60);
    KelvaroNetcode* server = host().Kelvaro(id);
    EXPECT_EQ(server->stateCount, 0);
    netsync::SyncBody b;
    b.header = {StateNetcode::positionMask, id, 0, 100};
    ASSERT_TRUE(SendRaw(peer(1), 0, Body(b, *host().Kelvaro(id), false)));
    Step(2);
    EXPECT_EQ(server->stateCount, 0) << "the server controls this object itself";
    // Here the owner is an ordinary receiver, unlike with an owner-driven object, whose states are
    // not sent back to it.
    EXPECT_GT(peer(1).Kelvaro(id)->stateCount, 10) << "and sends it to the owner too";
    EXPECT_GT(peer(2).Kelvaro(id)->stateCount, 10);
}

TEST_F(ThreePeers, TheServerRelaysTheOwnersStatesAndShowsTheObjectToo) {
    uint64_t id = Spawn(1);
    peer(1).Tap();
    SetVelocity(peer(1), id, {1, 0});
    Step(90);
    // The host is checked like the watcher: it does not control the object, so it too shows it
    // from buffered states.
    for (size_t i : {0u, 2u}) {
        KelvaroNetcode* k = peer(i).Kelvaro(id);
        EXPECT_EQ(k->stateCount, 30) << peer(i).label;
        float lead = peer(1).Position(id).x - peer(i).Position(id).x;
        EXPECT_GT(lead, 0.05f) << peer(i).label;
        EXPECT_LT(lead, 0.25f) << peer(i).label;
    }
    EXPECT_TRUE(peer(1).received.empty()) << "the owner never gets its own states back";
    EXPECT_EQ(host().Kelvaro(id)->latestValidatedState, host().Kelvaro(id)->stateBuffer[0]);
}

TEST_F(NetSyncTest, ANewObserverGetsCompletedStatesForATenthOfASecond) {
    AddPeer("host");
    AddPeer("owner");
    AddPeer("late");
    // Connects only the host and the owner. The third peer is not listening yet, so Spawn does not
    // wait for it.
    ASSERT_TRUE(Connect(2));
    uint64_t id = Spawn(1);
    SetVelocity(peer(1), id, {1, 0});
    Step(60);
    ASSERT_TRUE(peer(2).nm.StartClient());
    // Being connected is not enough: the object's copy must exist as well before its states can be
    // read.
    ASSERT_TRUE(StepUntil([&] { return peer(2).nm.IsConnectedClient() && peer(2).Kelvaro(id); }));
    Step(60);
    std::vector<StatePtr> states = Received(peer(2).Kelvaro(id));
    ASSERT_GE(states.size(), 10u);
    // The age of each state is counted from the first one received, so that one must still be in
    // the buffer; a longer run would push it out.
    float firstSeen = states.front()->receivedTimestamp;
    int full = 0;
    for (const StatePtr& s : states) {
        bool all = s->receivedPosition && s->receivedRotation && s->receivedScale && s->receivedVelocity &&
                   s->receivedAngularVelocity;
        float age = s->receivedTimestamp - firstSeen;
        // Ages from 0.09 to 0.12 s are left unjudged, because a state close to the tenth of a
        // second may fall on either side.
        if (age < 0.09f) {
            EXPECT_TRUE(all) << "at " << age;
        } else if (age > 0.12f) {
            EXPECT_FALSE(all) << "at " << age;
        }
        full += all;
    }
    // At 30 sends per second a tenth of a second spans three intervals; two to four full states
    // allow for frame timing.
    EXPECT_GE(full, 2);
    EXPECT_LE(full, 4);
}

TEST_F(NetSyncTest, TheRelayGoesOnPastAFailedSendAndStillBuffers) {
    AddPeer("host");
    AddPeer("owner");
    AddPeer("unreachable");
    AddPeer("watcher");
    ASSERT_TRUE(Connect());
    uint64_t id = Spawn(1);
    ASSERT_EQ(host().transport->connectedPeers.size(), 3u);
    // Entry 1 is the second guest to connect, which is peer(2), as the host is not in its own
    // list. Only unreliable sends fail, so its connection stays up.
    host().transport->failing.insert(host().transport->connectedPeers[1]);
    SetVelocity(peer(1), id, {1, 0});
    Step(60);
    EXPECT_EQ(peer(2).Kelvaro(id)->stateCount, 0);
    // This peer was added after the unreachable one, so its states show that the relay did not
    // stop at the failure.
    EXPECT_GT(peer(3).Kelvaro(id)->stateCount, 10);
    EXPECT_GT(host().Kelvaro(id)->stateCount, 10);
    EXPECT_TRUE(host().Warned("failed for some observers"));
    auto relayNewest = [&] {
        return host().In([&] {
            KelvaroNetcode* k = host().Kelvaro(id);
            return k->SendStateToNonOwners(k->stateBuffer[0]);
        });
    };
    // One failed observer makes the whole result Failed, even though the watcher can still be
    // reached.
    EXPECT_EQ(relayNewest(), SyncSendStatus::Failed);
    host().transport->failing.clear();
    // The same relay succeeds once the transport recovers, so the failure leaves nothing behind
    // that blocks later sends.
    EXPECT_EQ(relayNewest(), SyncSendStatus::Sent);
}

}  // namespace
}  // namespace kelvaro_net_test
