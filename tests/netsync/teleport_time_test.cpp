// Without a network: teleport states in the buffer and the jump they cause, the owner-change
// indicator and the receiver's restart, and the local and remote clock resets.
#include <algorithm>

#include "kelvaro_fixture.h"

namespace kelvaro_test {
namespace {

// Plays a receiving component by hand: states go in through Receive or addTeleportState, Pass
// advances local time, and then the shown position, the buffer and the clocks are read back. Two
// clocks run side by side, the receiver's local time and its estimate of the owner's time, and
// most checks concern how they stay tied when a teleport, an owner change or a reset breaks the
// sequence. Each test calls Make before it touches k_, and tests that loop over cases call it
// again to start from an empty buffer.
StatePtr Teleport(const StatePtr& s) {
    s->teleport = true;
    return s;
}

// Slots count from the newest state at 0. In the full-buffer case the times are 30 down to 1, so
// 27.5 lands behind 30, 29 and 28 in slot 3, and the state at time 1 falls out, which leaves 2 as
// the oldest.
TEST_F(KelvaroTest, TeleportStatesGoIntoTheBufferByOwnerTime) {
    struct Case {
        const char* what;
        int held;          // states at owner times 1, 2, ..., held (newest first in the buffer)
        float teleportAt;
        int slot;          // where the teleport lands; -1 when dropped
        int count;
        float oldest;
    };
    const Case cases[] = {
        {"into an empty buffer", 0, 7, 0, 1, 7},
        {"newer than everything", 3, 3.5f, 0, 4, 1},
        {"as new as the newest: on its older side", 3, 3, 1, 4, 1},
        {"between two states", 3, 1.5f, 2, 4, 1},
        {"as new as a middle state: on its older side", 3, 2, 2, 4, 1},
        {"older than all in a buffer with room", 3, 0.5f, 3, 4, 0.5f},
        {"between two states of a full buffer: the oldest falls out", 30, 27.5f, 3, 30, 2},
        {"older than all in a full buffer: dropped", 30, 0.5f, -1, 30, 1},
    };
    for (const Case& c : cases) {
        Make();
        for (int i = 1; i <= c.held; ++i) Receive(State(static_cast<float>(i), {}));
        k_->addTeleportState(Teleport(State(c.teleportAt, {100, 0, 0})));
        std::vector<float> times = BufferTimes();
        ASSERT_EQ(static_cast<int>(times.size()), c.count) << c.what;
        EXPECT_EQ(times.back(), c.oldest) << c.what;
        // Reverse iterators walk from oldest to newest. Equal neighbours pass as sorted, which the
        // two cases with a tie need.
        EXPECT_TRUE(std::is_sorted(times.rbegin(), times.rend())) << c.what;
        // Stays -1 when no teleport is found, which is how the table marks a dropped one.
        int slot = -1;
        for (int i = 0; i < k_->stateCount; ++i)
            if (k_->stateBuffer[i]->teleport) slot = i;
        EXPECT_EQ(slot, c.slot) << c.what;
    }
}

TEST_F(KelvaroTest, ATeleportIntoAnEmptyBufferSetsTheOwnerClockAndRests) {
    Make();
    Pass(0.5f);
    auto t = Teleport(State(42, {100, 0, 0}));
    k_->addTeleportState(t);
    // No Pass comes between the call and this check, so adding the teleport must itself move the
    // estimate to 42.
    EXPECT_FLOAT_EQ(k_->approximateNetworkTimeOnOwner(), 42);
    EXPECT_TRUE(t->atPositionalRest);
    EXPECT_TRUE(t->atRotationalRest);
}

TEST_F(KelvaroTest, ReceiversJumpAcrossATeleportWithoutShowingAnythingBetween) {
    // The owner moves from x 0 at 1 unit per second, teleports to x 100 and goes on from there;
    // 30 states per second, no delay, 60 frames per second. A teleport 0.03 s after a state is
    // met as the end of an interpolation; one 0.01 s after it is passed over between two passes.
    for (float teleportAt : {1.03f, 1.01f}) {
        SCOPED_TRACE(teleportAt);
        Make();
        float ownerClock = 0;
        bool teleported = false;
        bool sawTeleportTarget = false;
        float before = 0;
        for (int frame = 1; frame <= 150; ++frame) {
            ownerClock += 1.0f / 60;
            // The teleport goes in before the frame's regular state. For 1.03 both arrive in frame
            // 62 (owner time 1.033); for 1.01 the teleport arrives alone in frame 61 and the next
            // state follows in frame 62.
            if (!teleported && ownerClock > teleportAt) {
                auto t = Teleport(State(teleportAt, {100, 0, 0}));
                // The teleport bypasses Receive, so its arrival time is stamped here.
                t->receivedTimestamp = k_->localTime;
                k_->addTeleportState(t);
                teleported = true;
            }
            if (frame % 2 == 0) {
                // Before the teleport x equals the owner time, so no true position on that side
                // exceeds teleportAt. The check after Pass uses this as its lower limit: anything
                // between it and 100 would be a blend of the two sides.
                float x = ownerClock < teleportAt ? ownerClock : 100 + (ownerClock - teleportAt);
                Receive(State(ownerClock, {x, 0, 0}));
            }
            Pass(1.0f / 60);
            float x = Position().x;
            ASSERT_TRUE(x <= teleportAt || x >= 100) << "frame " << frame << " shows x " << x;
            // True only in a pass that crosses the gap, when the last shown x was still on the
            // near side.
            if (x >= 100 && before <= teleportAt) {
                EXPECT_EQ(x, k_->targetTempState->position.x) << "the first pass past the teleport is not eased";
                sawTeleportTarget = true;
            }
            before = x;
        }
        // Fails if the object never jumped, in which case the check inside the loop would not have
        // run at all.
        EXPECT_TRUE(sawTeleportTarget);
        EXPECT_GT(Position().x, 100);
    }
}

// The first call gives 2, so the count starts at 1. Entry i holds i + 2 up to 127 at entry 125,
// and 300 calls wrap twice, at entries 126 and 253. The minimum of 1 shows that 0 is skipped.
TEST_F(KelvaroTest, TheOwnerChangeIndicatorCyclesFromOneTo127) {
    Make();
    std::vector<int> seen;
    for (int i = 0; i < 300; ++i) {
        k_->AssignAuthorityCallback(0);
        seen.push_back(k_->ownerChangeIndicator);
    }
    EXPECT_EQ(seen[0], 2);
    EXPECT_EQ(seen[125], 127);
    EXPECT_EQ(seen[126], 1) << "after 127 changes the indicator returns to 1";
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 1);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 127);
}

TEST_F(KelvaroTest, ANewOwnerIndicatorRestartsTheReceiverFromWhereItShowsTheObject) {
    Make([](KelvaroNetcode& s) { s.isSmoothingAuthorityChanges = true; });
    float ownerClock = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        ownerClock += 1.0f / 60;
        if (frame % 2 == 0) Receive(State(ownerClock, {ownerClock, 0, 0}));
        Pass(1.0f / 60);
    }
    Vector3 shown = Position();
    float shownLocal = k_->localTime;

    // The server's messages now carry another indicator; the new owner's clock is elsewhere.
    k_->ownerChangeIndicator = 2;
    auto first = Receive(State(500.0f, {7, 0, 0}));
    k_->checkIfOwnerHasChanged(first);
    // The old owner's states are gone, and the one state left holds the shown position instead of
    // the received x of 7. Its time lies 0.1 s behind the new owner's clock, so movement starts
    // from where the object is seen.
    ASSERT_EQ(k_->stateCount, 1);
    EXPECT_EQ(k_->stateBuffer[0]->position, shown);
    EXPECT_FLOAT_EQ(k_->stateBuffer[0]->ownerTimestamp, 500.0f - 0.1f);
    EXPECT_EQ(k_->previousReceivedOwnerInt, 2);
    EXPECT_FLOAT_EQ(k_->latestAuthorityChangeZeroTime, shownLocal);
    EXPECT_FLOAT_EQ(k_->approximateNetworkTimeOnOwner(), 500.0f);
    // The same indicator again changes nothing.
    auto second = Receive(State(500.1f, {7.1f, 0, 0}));
    k_->checkIfOwnerHasChanged(second);
    // The count grows from 1 to 2, whereas another restart would have cut it back to 1.
    EXPECT_EQ(k_->stateCount, 2);

    // From there the object moves on towards the new owner's states without jumping.
    float last = Position().x;
    for (int frame = 1; frame <= 30; ++frame) {
        if (frame % 2 == 0) Receive(State(500.1f + frame / 60.0f, {7.1f + frame / 60.0f, 0, 0}));
        Pass(1.0f / 60);
        float x = Position().x;
        EXPECT_GE(x, last - 1e-5f) << frame;
        // The new owner's states lie about 6 units ahead of the shown position, so a snap to them
        // in one frame would break this limit.
        EXPECT_LT(x - last, 1.0f) << frame;
        last = x;
    }
    EXPECT_GT(last, 6.0f);
}

TEST_F(KelvaroTest, ExtrapolationWaitsTwoBackTimesAfterAnOwnerChange) {
    Make([](KelvaroNetcode& s) { s.isSmoothingAuthorityChanges = true; });
    Receive(State(1.0f, {0, 0, 0}, 0));
    Receive(State(1.1f, {0.1f, 0, 0}, 0));
    k_->latestAuthorityChangeZeroTime = 0;
    // The newest state is at 1.1, so an estimate of 1.5 leaves nothing to interpolate towards,
    // even 0.1 s back.
    k_->setApproximateNetworkTimeOnOwner(1.5f);
    k_->receivedStatesCounter = 30;
    // A place off the path of the states, so any placement by the component shows up as a change
    // of x.
    go_->transform().setPosition({-3, 0, 0});
    Pass(0.1f);  // local time 0.1: within 0.2 s of the change
    EXPECT_EQ(Position().x, -3);
    Pass(0.1f);  // 0.2: still within
    EXPECT_EQ(Position().x, -3);
    Pass(0.1f);  // 0.3: extrapolates
    EXPECT_NE(Position().x, -3);
    EXPECT_TRUE(k_->extrapolatedLastFrame);
}

TEST_F(KelvaroTest, ResetLocalTimeBumpsTheIndicatorAndRebasesLocalTimes) {
    struct Case {
        int before, after;
    };
    // Unlike the owner-change indicator, this one wraps from 127 to 0.
    for (Case c : {Case{0, 1}, Case{126, 127}, Case{127, 0}}) {
        Make();
        Pass(2.0f);
        // Received at local time 2; the next Pass brings local time to 3. The reset subtracts
        // those 3 seconds from stored local times: 2 becomes -1 and the last send time 2.5 becomes
        // -0.5.
        auto s = Receive(State(10, {}));
        Pass(1.0f);
        k_->localTimeResetIndicator = c.before;
        k_->lastTimeStateWasSent = 2.5f;
        float approx = k_->approximateNetworkTimeOnOwner();
        k_->ResetLocalTime();
        EXPECT_EQ(k_->localTimeResetIndicator, c.after);
        EXPECT_EQ(k_->localTime, 0);
        EXPECT_TRUE(k_->forceStateSend);
        EXPECT_FLOAT_EQ(k_->lastTimeStateWasSent, -0.5f);
        EXPECT_FLOAT_EQ(s->receivedTimestamp, -1.0f);
        EXPECT_FLOAT_EQ(k_->approximateNetworkTimeOnOwner(), approx) << "the owner's clock does not move";
    }
}

TEST_F(KelvaroTest, TheClockResetsPast4096SecondsOnlyWhenAutomatic) {
    for (bool automatic : {true, false}) {
        Make([&](KelvaroNetcode& s) { s.automaticallyResetTime = automatic; });
        // One pass of 0.02 s carries this to about 4096.01. The automatic reset happens within
        // that pass and leaves exactly 0, without carrying the overshoot over.
        k_->localTime = 4095.99f;
        Pass(0.02f);
        if (automatic) {
            EXPECT_EQ(k_->localTime, 0);
            EXPECT_EQ(k_->localTimeResetIndicator, 1);
        } else {
            EXPECT_GT(k_->localTime, 4096);
            EXPECT_EQ(k_->localTimeResetIndicator, 0);
        }
    }
}

TEST_F(KelvaroTest, ASceneLoadResetsTheClockOfEveryEnabledAutomaticComponent) {
    engine_.RegisterScene("Other", [] {});
    KelvaroNetcode* automatic = Make();
    KelvaroNetcode* manual = Make([](KelvaroNetcode& s) { s.automaticallyResetTime = false; });
    KelvaroNetcode* disabled = Make();
    disabled->setEnabled(false);
    // A nonzero time, so that a reset to 0 can be told from a component left alone.
    for (KelvaroNetcode* k : {automatic, manual, disabled}) k->localTime = 50;
    engine_.LoadSceneNow("Other", engine::LoadSceneMode::Additive);
    EXPECT_EQ(automatic->localTime, 0);
    EXPECT_EQ(automatic->localTimeResetIndicator, 1);
    EXPECT_EQ(manual->localTime, 50);
    EXPECT_EQ(disabled->localTime, 50);
}

TEST_F(KelvaroTest, ARemoteClockResetKeepsTheObjectMovingSmoothly) {
    Make();
    // The owner's clock restarts at 0 after owner time 20; its states carry indicator 1 then.
    float ownerClock = 19;
    int indicator = 0;
    float last = -1;
    for (int frame = 1; frame <= 120; ++frame) {
        ownerClock += 1.0f / 60;
        if (indicator == 0 && ownerClock > 20) {
            // Subtracting 20 keeps the overshoot, so states stay evenly spaced across the restart.
            ownerClock -= 20;
            indicator = 1;
        }
        if (frame % 2 == 0) {
            // The position follows the frame count and not the owner clock, so the true motion has
            // no break where the clock falls back.
            auto s = State(ownerClock, {frame / 60.0f, 0, 0});
            s->localTimeResetIndicator = indicator;
            Receive(s);
        }
        Pass(1.0f / 60);
        float x = Position().x;
        // The first 20 frames are left out because the receiver starts without states.
        if (frame > 20) {
            EXPECT_GE(x, last - 1e-5f) << frame;
            EXPECT_LT(x - last, 0.1f) << frame;
        }
        last = x;
    }
    // The clock restarts near x 1 and the owner ends at x 2, so a receiver that froze at the
    // restart would fail here.
    EXPECT_GT(last, 1.5f);
}

}  // namespace
}  // namespace kelvaro_test
