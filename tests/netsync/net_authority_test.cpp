// Teleports, changes of owner and clock resets over the in-memory transport, with a host, the
// owner of a penguin and a third peer that only watches.
#include <algorithm>
#include <cmath>
#include <limits>

#include "net_fixture.h"

namespace kelvaro_net_test {
namespace {

// Runs a moving or resting penguin until its states flow, then disturbs it and watches how the
// change appears on peers that do not control it. A disturbance is made inside the acting peer's
// engine scope through In, and reaches the others only as frames are stepped, so checks on other
// peers follow a Step or StepUntil. Shown collects what the host and the watcher display frame by
// frame, which lets a test reject poses that appear only in passing.
class Watched : public NetSyncTest {
protected:
    void SetUp() override {
        AddPeer("host");
        AddPeer("owner");
        AddPeer("watcher");
        // Tests use 1 both as a peer index and as the owner id passed to Spawn, so the peers must
        // be added and connected in this order.
        ASSERT_TRUE(Connect());
    }
    SyncPeer& owner() { return peer(1); }
    SyncPeer& watcher() { return peer(2); }
    engine::Transform& OwnerTransform(uint64_t id) {
        return owner().nm.GetSpawnedObject(id)->gameObject()->transform();
    }
    // Steps `frames` frames; answers every x the host and the watcher showed.
    std::vector<float> Shown(uint64_t id, int frames) {
        std::vector<float> xs;
        for (int i = 0; i < frames; ++i) {
            Step(1);
            // The host's x goes in first and the watcher's second, so in the finished list back()
            // is the watcher's last value and the one before it the host's.
            xs.push_back(host().Position(id).x);
            xs.push_back(watcher().Position(id).x);
        }
        return xs;
    }
};

TEST_F(Watched, AnOwnersTeleportIsAJumpOnEveryOtherPeer) {
    uint64_t id = Spawn(1);
    SetVelocity(owner(), id, {1, 0});
    Step(60);
    // The other peers trail the owner, so until the jump they can show nothing beyond this x.
    float before = OwnerTransform(id).position().x;
    owner().In([&] {
        OwnerTransform(id).setPosition({100, 0, 0});
        // The call takes no pose: it announces the one the object already has, so the transform
        // must be written first.
        owner().Kelvaro(id)->teleportOwnedObjectFromOwner();
    });
    EXPECT_EQ(owner().Kelvaro(id)->latestTeleportedFromPosition, (Vector3{100, 0, 0}));
    std::vector<float> xs = Shown(id, 60);
    // A value such as 50 would mean the gap was interpolated instead of jumped.
    for (float x : xs) EXPECT_TRUE(x <= before + 1e-4f || x >= 100) << "showed x " << x;
    EXPECT_GT(xs.back(), 100);
    EXPECT_GT(xs[xs.size() - 2], 100);
}

TEST_F(Watched, TheServerTeleportsAnObjectItDoesNotControlThroughItsOwner) {
    uint64_t id = Spawn(1);
    SetVelocity(owner(), id, {1, 0});
    Step(60);
    float before = OwnerTransform(id).position().x;
    host().In([&] {
        host().Kelvaro(id)->teleportAnyObjectFromServer({-50, 0, 0}, engine::Quaternion::Euler(0, 0, 90), {2, 2, 1});
    });
    // The owner moves only once the server's request has reached it. The bound of -40 lies far
    // from both the old path and the target.
    ASSERT_TRUE(StepUntil([&] { return OwnerTransform(id).position().x < -40; }, 10));
    EXPECT_EQ(OwnerTransform(id).localScale(), (Vector3{2, 2, 1}));
    EXPECT_NEAR(OwnerTransform(id).eulerAngles().z, 90, 1e-3f);
    std::vector<float> xs = Shown(id, 60);
    // After landing, the object keeps moving at 1 unit per second, so about 70 frames take it from
    // -50 to roughly -48.8. The other branch admits the old path, which began at x 0, while the
    // copies still trail.
    for (float x : xs) EXPECT_TRUE(x >= -50.0f - 1e-4f && (x <= -48 || x >= before - 1.2f)) << "showed x " << x;
    EXPECT_LT(xs.back(), -48);
    EXPECT_LT(xs[xs.size() - 2], -48);
}

TEST_F(Watched, TheServerTeleportsAnObjectItControlsItself) {
    uint64_t id = Spawn(0);
    Step(30);
    host().In([&] { host().Kelvaro(id)->teleportAnyObjectFromServer({0, 30, 0}, engine::Quaternion::identity(), {1, 1, 1}); });
    // Checked without a step in between: the controlling server applies the pose within the call.
    EXPECT_EQ(host().Position(id), (Vector3{0, 30, 0}));
    ASSERT_TRUE(StepUntil([&] { return owner().Position(id).y > 29.99f && watcher().Position(id).y > 29.99f; }, 60));
}

TEST_F(Watched, TeleportCallsFromTheWrongRoleOnlyWarn) {
    uint64_t id = Spawn(1);
    Step(30);
    struct Case {
        SyncPeer* from;
        bool anyObject;
        const char* warning;
    };
    const Case cases[] = {
        {&peer(2), false, "Only owners of objects or the server can send messages out. Teleport from the owner or the server instead."},
        {&peer(0), false, "Use teleportAnyObjectFromServer() since you are the server, do not own the object, and you will need to choose the new transform."},
        {&peer(2), true, "Call this from the server."},
    };
    for (const Case& c : cases) {
        // The object lies still, so a change in this count over the next frames would come from
        // the refused call.
        int before = host().Kelvaro(id)->stateCount;
        c.from->In([&] {
            KelvaroNetcode* k = c.from->Kelvaro(id);
            if (c.anyObject) k->teleportAnyObjectFromServer({9, 9, 0}, engine::Quaternion::identity(), {1, 1, 1});
            else k->teleportOwnedObjectFromOwner();
        });
        EXPECT_TRUE(c.from->Warned(c.warning)) << c.warning;
        Step(5);
        EXPECT_EQ(host().Kelvaro(id)->stateCount, before);
        // 9 is the x that the teleportAnyObjectFromServer case asks for.
        EXPECT_NE(owner().Position(id).x, 9);
    }
}

TEST_F(Watched, TheServerTakesTeleportsOnlyFromTheOwnerAndOnlyPlausibleOnes) {
    uint64_t id = Spawn(1);
    Step(60);
    KelvaroNetcode* server = host().Kelvaro(id);
    auto teleports = [&] {
        // Only the first stateCount entries belong to the buffer's contents, so the count stops
        // there.
        return std::count_if(server->stateBuffer.begin(), server->stateBuffer.begin() + server->stateCount,
                             [](const std::shared_ptr<StateNetcode>& s) { return s->teleport; });
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The RPCs are called directly, past the role checks of the teleport methods, so that the
    // server's own checks are what refuses them: first a wrong sender, then a NaN, then a time
    // beyond the 4096 s reset.
    watcher().In([&] { watcher().Kelvaro(id)->TeleportServerRpc({5, 0, 0}, {}, {1, 1, 1}, 1.0f); });
    owner().In([&] { owner().Kelvaro(id)->TeleportServerRpc({nan, 0, 0}, {}, {1, 1, 1}, 1.0f); });
    owner().In([&] { owner().Kelvaro(id)->TeleportServerRpc({5, 0, 0}, {}, {1, 1, 1}, 9000.0f); });
    Step(5);
    EXPECT_EQ(teleports(), 0);
    EXPECT_TRUE(host().TakeError("TeleportServerRpc"));
    EXPECT_TRUE(host().errors.empty());
    float ownerTime = owner().Kelvaro(id)->localTime;
    // Same sender and pose as the call before; just the plausible time differs.
    owner().In([&] { owner().Kelvaro(id)->TeleportServerRpc({5, 0, 0}, {}, {1, 1, 1}, ownerTime); });
    Step(3);
    EXPECT_EQ(teleports(), 1);
}

TEST_F(Watched, AServerTakeoverKeepsTheShownMotionAndTheOldOwnerFollowsSmoothly) {
    // Must be set before Spawn, because the template applies it while building each peer's copy.
    configure_ = [](KelvaroNetcode& k) { k.isSmoothingAuthorityChanges = true; };
    uint64_t id = Spawn(1);
    owner().In([&] {
        owner().Body(id)->setVelocity({2, 1});
        owner().Body(id)->setAngularVelocity(30);
    });
    Step(60);
    KelvaroNetcode* server = host().Kelvaro(id);
    ASSERT_GT(server->stateCount, 0);
    EXPECT_NEAR(server->stateBuffer[0]->angularVelocity.z, 30, 1e-3f);

    host().In([&] { return host().nm.GetSpawnedObject(id)->RemoveOwnership(); });
    // No frame has run yet, so the indicator changes within the ownership call itself.
    EXPECT_EQ(server->ownerChangeIndicator, 2) << "bumped when the server gained ownership";
    Step(1);
    physics::Rigidbody2D* body = host().Body(id);
    EXPECT_FLOAT_EQ(body->velocity().x, 2);
    EXPECT_FLOAT_EQ(body->velocity().y, 1);
    EXPECT_NEAR(body->angularVelocity(), 30, 1e-3f) << "in degrees per second, unconverted";
    EXPECT_EQ(server->stateCount, 0);

    // The former owner now receives the server's states with the new indicator.
    KelvaroNetcode* former = owner().Kelvaro(id);
    float last = owner().Position(id).x;
    for (int i = 0; i < 90; ++i) {
        Step(1);
        float x = owner().Position(id).x;
        // The object covers 2/60 = 0.033 units a frame in x, so 0.1 leaves room for uneven
        // smoothing but not for a visible jump.
        EXPECT_LT(std::fabs(x - last), 0.1f) << "frame " << i;
        last = x;
    }
    EXPECT_EQ(former->previousReceivedOwnerInt, 2);
    // At 2 units per second, 0.3 units allows the trailing copy 0.15 s of delay.
    EXPECT_NEAR(owner().Position(id).x, host().Position(id).x, 0.3f);
}

TEST_F(Watched, TheOwnersClockResetIsRebasedByReceivers) {
    // The owner's clock starts just below the reset; it passes 4096 s while the object moves at
    // 1 unit per second. Receivers take the owner's reset to have happened at the newest state
    // they hold, while it really happened up to one send interval later: around the reset the
    // shown motion may step back or skip by up to one interval of motion (1/30 unit), no more.
    owner().configure = [](KelvaroNetcode& k) { k.localTime = 4095.5f; };
    // Only the owner's copy starts at 4095.5 s. The reset is then half a second, or 30 frames,
    // away and falls inside the 90-frame loop below.
    uint64_t id = Spawn(1);
    SetVelocity(owner(), id, {1, 0});
    Step(10);
    float last = host().Position(id).x;
    bool rebased = false;
    for (int i = 0; i < 90; ++i) {
        Step(1);
        float x = host().Position(id).x;
        EXPECT_GT(x, last - 1.0f / 30) << "frame " << i;
        // One frame of motion, plus the one send interval of error, plus a small tolerance.
        EXPECT_LT(x - last, 1.0f / 60 + 1.0f / 30 + 0.005f) << "frame " << i;
        last = x;
        if (host().Kelvaro(id)->stateBuffer[0]->localTimeResetIndicator == 1) rebased = true;
    }
    EXPECT_EQ(owner().Kelvaro(id)->localTimeResetIndicator, 1);
    EXPECT_LT(owner().Kelvaro(id)->localTime, 2);
    EXPECT_TRUE(rebased);
    EXPECT_LT(host().Kelvaro(id)->stateBuffer[0]->ownerTimestamp, 2);
    // Well after the reset the ordinary smoothing delay must be back; at 1 unit per second the
    // distance equals the delay in seconds.
    float lag = owner().Position(id).x - host().Position(id).x;
    EXPECT_GT(lag, 0.05f);
    EXPECT_LT(lag, 0.2f);
    EXPECT_NEAR(watcher().Position(id).x, host().Position(id).x, 0.05f);
}

}  // namespace
}  // namespace kelvaro_net_test
