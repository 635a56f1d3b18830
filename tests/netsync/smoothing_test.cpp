// Receiving without a network: the buffer and its ordering, the owner clock, interpolation,
// limited extrapolation, thresholds, snaps, the velocity drive and passes at frame time 0.
#include <cmath>
#include <limits>

#include "kelvaro_fixture.h"
#include "netsync/SmoothingMath.h"

namespace kelvaro_test {
namespace {

TEST_F(KelvaroTest, BufferCapacityAndUnlimitedExtrapolationAreFixedAtWake) {
    struct Case {
        float sendRate, backTime;
        int capacity;
    };
    // The last two rows fit twice sendRate x interpolationBackTime plus 2: 60 x 0.5 = 30 gives 62,
    // and 100 x 1 gives 202. The first two would come to 8 and 2 that way, so they show the floor
    // of 30 states.
    for (Case c : {Case{30, 0.1f, 30}, Case{0, 0.1f, 30}, Case{60, 0.5f, 62}, Case{100, 1.0f, 202}}) {
        KelvaroNetcode* k = Make([&](KelvaroNetcode& s) {
            s.sendRate = c.sendRate;
            s.interpolationBackTime = c.backTime;
        });
        EXPECT_EQ(k->bufferCapacity(), c.capacity) << c.sendRate << " x " << c.backTime;
    }
    KelvaroNetcode* limited = Make();
    EXPECT_TRUE(limited->useExtrapolationTimeLimit);
    EXPECT_FALSE(limited->useExtrapolationDistanceLimit);
    KelvaroNetcode* unlimited = Make([](KelvaroNetcode& s) {
        // Unlimited overrides the distance limit even when it is asked for on the next line; both
        // limit flags must read false afterwards.
        s.extrapolationMode = ExtrapolationMode::Unlimited;
        s.useExtrapolationDistanceLimit = true;
    });
    EXPECT_FALSE(unlimited->useExtrapolationTimeLimit);
    EXPECT_FALSE(unlimited->useExtrapolationDistanceLimit);
}

// The settings are rewritten to what the body can carry. Without a body both become NONE. A 2D
// body narrows velocity from XYZ to XY and has Z as its one turning axis, so even a request for X
// becomes Z. A 3D body keeps the settings as given.
TEST_F(KelvaroTest, SyncModesOfVelocityFollowTheBody) {
    struct Case {
        Body body;
        SyncMode velocity, angular;  // settings
        SyncMode wantVelocity, wantAngular;
    };
    const Case cases[] = {
        {Body::None, SyncMode::XYZ, SyncMode::XYZ, SyncMode::NONE, SyncMode::NONE},
        {Body::Body2D, SyncMode::XYZ, SyncMode::XYZ, SyncMode::XY, SyncMode::Z},
        {Body::Body2D, SyncMode::NONE, SyncMode::X, SyncMode::NONE, SyncMode::Z},
        {Body::Body3D, SyncMode::XZ, SyncMode::Y, SyncMode::XZ, SyncMode::Y},
    };
    for (const Case& c : cases) {
        KelvaroNetcode* k = Make([&](KelvaroNetcode& s) {
            s.syncVelocity = c.velocity;
            s.syncAngularVelocity = c.angular;
        }, c.body);
        EXPECT_EQ(k->syncVelocity, c.wantVelocity);
        EXPECT_EQ(k->syncAngularVelocity, c.wantAngular);
        EXPECT_EQ(k->hasRigidbody2D, c.body == Body::Body2D);
        EXPECT_EQ(k->hasRigidbody, c.body == Body::Body3D);
    }
}

// With fewer than two states buffered, whatever arrives goes to the front, even an older one: 5
// then 3 gives {3, 5}. From two on, a state must be strictly newer than the front one, so after 4
// and 5 both 4.5 and another 5 are dropped.
TEST_F(KelvaroTest, AddStateKeepsNewestFirstAndDropsLateStatesOnceTwoAreBuffered) {
    struct Case {
        const char* what;
        std::vector<float> before;  // received in this order
        float incoming;
        std::vector<float> after;   // newest first
    };
    const Case cases[] = {
        {"empty buffer takes anything", {}, 5, {5}},
        {"one state takes an older one", {5}, 3, {3, 5}},
        {"one state takes an equal one", {5}, 5, {5, 5}},
        {"two states drop an older one", {4, 5}, 4.5f, {5, 4}},
        {"two states drop an equal one", {4, 5}, 5, {5, 4}},
        {"two states take a newer one", {4, 5}, 5.5f, {5.5f, 5, 4}},
    };
    for (const Case& c : cases) {
        Make();
        for (float t : c.before) Receive(State(t, {}));
        Receive(State(c.incoming, {}));
        EXPECT_EQ(BufferTimes(), c.after) << c.what;
    }
}

TEST_F(KelvaroTest, AFullBufferLetsTheOldestFallOut) {
    Make();
    // Default settings give a capacity of 30, so of 35 states the first five fall out and time 6
    // is the oldest left.
    for (int i = 1; i <= 35; ++i) Receive(State(static_cast<float>(i), {}));
    ASSERT_EQ(k_->stateCount, 30);
    EXPECT_EQ(k_->stateBuffer[0]->ownerTimestamp, 35);
    EXPECT_EQ(k_->stateBuffer[29]->ownerTimestamp, 6);
}

// An owner that resets its clock sends small times again. By the ordering rule alone, 0.25 would
// count as older than 10 and be dropped. So the held states move down by the newest time, 10 and 9
// becoming 0 and -1, and the new one goes in front.
TEST_F(KelvaroTest, AStateWithAnotherResetIndicatorRebasesTheBuffer) {
    Make();
    Pass(0.5f);
    Receive(State(9, {}));
    Receive(State(10, {}));
    float shownBefore = k_->approximateNetworkTimeOnOwner();
    auto restarted = State(0.25f, {});
    restarted->localTimeResetIndicator = 1;
    Receive(restarted);
    // The owner's reset is taken to have happened at the newest state held, which now sits at 0.
    EXPECT_EQ(BufferTimes(), (std::vector<float>{0.25f, 0, -1}));
    // The owner clock has to move by the same 10 seconds as the buffer, otherwise the shown time
    // would jump relative to the states.
    EXPECT_FLOAT_EQ(k_->approximateNetworkTimeOnOwner(), shownBefore - 10);
}

TEST_F(KelvaroTest, TheFirstStatesSetTheOwnerClockThenItSlewsOrSnaps) {
    Make();
    // Below sendRate states the estimate is taken as it is.
    auto s = Receive(State(10, {}));
    // The state has aged 0.02 s on the local clock since it arrived, so the estimate is its own
    // time plus that age.
    Pass(0.02f);
    EXPECT_FLOAT_EQ(k_->approximateNetworkTimeOnOwner(), 10.02f);

    struct Case {
        float error;     // estimate minus current, seconds
        float dt;
        float expected;  // owner time after the pass relative to the estimate
    };
    const Case cases[] = {
        {1.0f, 0.02f, -1.0f + 0.002f},             // corrected at 0.1 s per second of frames
        {-1.0f, 0.02f, 1.0f - 0.002f},
        {1.0f, 0.0f, -1.0f + 1.0f / 4096},         // a paused pass still moves the smallest step
        {4.0f, 0.02f, 0.0f},                       // beyond 3 s the estimate jumps
        {0.001f, 0.02f, 0.0f},                     // within one step it is taken
    };
    // Ends the opening phase in which the estimate is taken as it is; from here on the clock slews
    // or snaps.
    k_->receivedStatesCounter = static_cast<int>(k_->sendRate);
    for (const Case& c : cases) {
        // The pass adds dt to localTime, so the state's age is then 0 and the estimate is its own
        // time, 10.
        s->receivedTimestamp = k_->localTime + c.dt;  // the estimate after the pass is s->ownerTimestamp
        // The pass adds dt to the owner clock as well, so dt is taken off beforehand to leave
        // exactly `error` between clock and estimate. With error 1 and dt 0.02 the clock starts at
        // 8.98, runs to 9 and is then corrected by 0.1 x 0.02 = 0.002 to 9.002.
        k_->setApproximateNetworkTimeOnOwner(s->ownerTimestamp - c.error - c.dt);
        Pass(c.dt);
        EXPECT_NEAR(k_->approximateNetworkTimeOnOwner() - s->ownerTimestamp, c.expected, 5e-6f)
            << c.error << " at dt " << c.dt;
    }
}

// While the newest state is at rest, the clock just runs on with the frame time: 3 + 0.5 = 3.5.
// The estimate from the state would be 10.5 and would be taken at once this early, so the rest
// flags are what hold it back.
TEST_F(KelvaroTest, AnOwnerAtRestLeavesTheClockAlone) {
    Make();
    auto s = State(10, {});
    s->atPositionalRest = s->atRotationalRest = true;
    Receive(s);
    k_->setApproximateNetworkTimeOnOwner(3);
    Pass(0.5f);
    EXPECT_FLOAT_EQ(k_->approximateNetworkTimeOnOwner(), 3.5f);
}

TEST_F(KelvaroTest, InterpolationShowsTheBackTimeAndClosesMostOfTheGap) {
    struct Case {
        float ownerNow;  // the owner-clock estimate after the pass
        float targetX;   // the target of the pass
        bool extrapolated;
    };
    // States at owner times 1.0, 1.2, 1.4 with x 0, 2, 4; shown 0.1 s behind the estimate.
    const Case cases[] = {
        {1.2f, 1.0f, false},   // between the first two
        {1.4f, 3.0f, false},   // between the last two
        {1.05f, 0.0f, false},  // before every state: the oldest
        {1.6f, 5.0f, true},    // past the newest: on at the speed of the last two states
    };
    for (const Case& c : cases) {
        Make();
        Receive(State(1.0f, {0, 0, 0}));
        Receive(State(1.2f, {2, 0, 0}));
        auto newest = Receive(State(1.4f, {4, 0, 0}));
        // Chooses the arrival time so that the estimate after the pass equals ownerNow. For 1.2
        // this is 0.22: at local time 0.02 the state's age is -0.2, and 1.4 - 0.2 = 1.2. Less the
        // back time, the shown time is 1.1, halfway between the first two states, so x is 1.
        newest->receivedTimestamp = 0.02f - (c.ownerNow - 1.4f);
        go_->transform().setPosition({0.5f, 0, 0});
        Pass(0.02f);
        EXPECT_NEAR(k_->targetTempState->position.x, c.targetX, 1e-4f) << c.ownerNow;
        // One pass closes 0.85 of the gap from the current position to the target: from 0.5
        // towards 1 it reaches 0.925. The start at 0.5 keeps the eased position apart from the
        // target.
        EXPECT_NEAR(Position().x, 0.5f + 0.85f * (k_->targetTempState->position.x - 0.5f), 1e-5f) << c.ownerNow;
        EXPECT_EQ(k_->extrapolatedLastFrame, c.extrapolated);
        EXPECT_FALSE(k_->triedToExtrapolateTooFar);
    }
}

// Each state gives a line: forward from the first along v0 and backward from the second along v1.
// If they meet inside the interval, the pose follows the first line up to that point and the
// second after it. For the landing, 1 - 10t = 0 gives t = 0.1 at x 0.3, so 0.05 s in the pose is
// (0.15, 0.5), and later it rests at (0.3, 0). In the last row the lines would meet at t = -0.6,
// so the pose stays on the straight line.
TEST_F(KelvaroTest, AlongVelocitiesFollowsOneChangeOfVelocityAndOtherwiseStaysStraight) {
    struct Case {
        const char* what;
        Vector3 p0, v0, p1, v1;  // states at owner times 1.0 and 1.2
        float at;                // shown at owner time 1.0 + at
        Vector3 along;           // the pose with interpolateAlongVelocities
    };
    const Case cases[] = {
        {"a landing, before it", {0, 1, 0}, {3, -10, 0}, {0.3f, 0, 0}, {}, 0.05f, {0.15f, 0.5f, 0}},
        {"a landing, after it", {0, 1, 0}, {3, -10, 0}, {0.3f, 0, 0}, {}, 0.15f, {0.3f, 0, 0}},
        {"a jump from rest, before it", {}, {}, {0.3f, 0.6f, 0}, {3, 6, 0}, 0.05f, {}},
        {"a jump from rest, after it", {}, {}, {0.3f, 0.6f, 0}, {3, 6, 0}, 0.15f, {0.15f, 0.3f, 0}},
        {"parallel lines", {}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, 0.1f, {0.5f, 0, 0}},
        {"lines that meet outside the interval", {}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0.1f, {0.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        for (bool on : {false, true}) {
            Make([&](KelvaroNetcode& s) {
                s.interpolateAlongVelocities = on;
                // Closes the whole gap in one pass, so the position read below is the chosen pose
                // without easing.
                s.positionLerpSpeed = 1;
            });
            Receive(State(1.0f, c.p0, 0, c.v0));
            auto newest = Receive(State(1.2f, c.p1, 0, c.v1));
            // Shown 0.1 s behind an owner clock at 1.1 + at after the pass.
            newest->receivedTimestamp = 0.02f - (c.at - 0.1f);
            Pass(0.02f);
            Vector3 straight = c.p0 + (c.p1 - c.p0) * (c.at / 0.2f);
            Vector3 want = on ? c.along : straight;
            EXPECT_NEAR(Position().x, want.x, 1e-4f) << c.what << (on ? ", along velocities" : ", straight");
            EXPECT_NEAR(Position().y, want.y, 1e-4f) << c.what << (on ? ", along velocities" : ", straight");
        }
    }
}

TEST_F(KelvaroTest, AStreamOfStatesIsShownOneBackTimeBehindTheOwner) {
    Make();
    // The owner moves at 2 units per second and sends 30 states per second without delay;
    // the receiver runs at 60 frames per second.
    float ownerClock = 0;
    for (int frame = 1; frame <= 120; ++frame) {
        ownerClock += 1.0f / 60;
        // A state every second frame is 30 a second. It is received before the pass of its own
        // frame, so it has no delay.
        if (frame % 2 == 0) Receive(State(ownerClock, {2 * ownerClock, 0, 0}));
        Vector3 before = Position();
        Pass(1.0f / 60);
        // The shown time is 0.1 s, or six frames, behind the owner, and the first state carries
        // 1/30 s. Until frame 8 the shown time lies before that state and the object waits at the
        // oldest pose, so the formula below does not hold yet.
        if (frame < 20) continue;
        float shown = k_->approximateNetworkTimeOnOwner() - k_->interpolationBackTime;
        EXPECT_NEAR(k_->targetTempState->position.x, 2 * shown, 1e-4f) << frame;
        EXPECT_NEAR(Position().x, before.x + 0.85f * (k_->targetTempState->position.x - before.x), 1e-5f);
        // The back time spans three send intervals, so a state newer than the shown time is at
        // hand on these frames.
        EXPECT_FALSE(k_->extrapolatedLastFrame);
    }
}

TEST_F(KelvaroTest, AnOwnerAtRestIsShownExactlyWhereItLies) {
    Make();
    Receive(State(1.0f, {0, 0, 0}));
    auto rest = State(1.1f, {3, 1, 0}, 30);
    rest->atPositionalRest = rest->atRotationalRest = true;
    Receive(rest);
    // Runs ten seconds past the newest state. The two states lie 3 units apart in 0.1 s, which
    // would carry the object far away if it were extrapolated; the rest flags keep the target on
    // the last pose while easing closes the gap.
    for (int i = 0; i < 100; ++i) Pass(0.1f);
    EXPECT_FALSE(k_->extrapolatedLastFrame);
    EXPECT_EQ(k_->targetTempState->position, (Vector3{3, 1, 0}));
    EXPECT_NEAR(Position().x, 3, 1e-5f);
    EXPECT_NEAR(Position().y, 1, 1e-5f);
    EXPECT_NEAR(ZDegrees(), 30, 1e-3f);
}

// Two moving states at owner times 1.0 and 1.5 (x equal to the time), velocity 1 along x;
// passes of 0.25 s with a back time of 0.25 s, so every number below is exact.
class Extrapolation : public KelvaroTest {
protected:
    // Sets up one run: the shown time reaches 1.5, the newest state's time, on the first pass, and
    // each later pass goes 0.25 s beyond it.
    void Build(const std::function<void(KelvaroNetcode&)>& configure, Vector3 velocity = {1, 0, 0}) {
        Make([&](KelvaroNetcode& s) {
            s.interpolationBackTime = 0.25f;
            if (configure) configure(s);
        }, Body::Body2D);
        Receive(State(1.0f, {1.0f, 0, 0}, 0, velocity));
        Receive(State(1.5f, {1.5f, 0, 0}, 0, velocity));
        // An arbitrary moving start, so that a velocity of zero afterwards proves that giving up
        // stopped the body.
        rb2D_->setVelocity({5, 5});
    }
    // Passes until extrapolation gives up; answers the number of passes that extrapolated.
    int PassesUntilGivingUp(int limit) {
        for (int i = 1; i <= limit; ++i) {
            Pass(0.25f);
            // The pass that gives up is not counted. The first pass is, although it merely arrives
            // at the newest state, so the count is one more than the steps taken before giving up.
            if (k_->triedToExtrapolateTooFar) return i - 1;
        }
        return limit;
    }
};

// Pass 1 shows x 1.5, and passes 2 to 22 make 21 steps of 0.25 s, which gives 5.25 s and x 6.75.
// The time limit is tested before a step: after pass 21 exactly 5 s are spent, which still allows
// pass 22, and pass 23 gives up.
TEST_F(Extrapolation, LimitedStopsAfterFiveSecondsAndStopsTheBody) {
    Build({});
    int passes = PassesUntilGivingUp(100);
    EXPECT_EQ(passes, 22);
    EXPECT_FLOAT_EQ(k_->timeSpentExtrapolating, 5.25f);
    EXPECT_FLOAT_EQ(k_->targetTempState->position.x, 6.75f);
    EXPECT_EQ(rb2D_->velocity(), (engine::Vector2{0, 0}));
    Vector3 stopped = Position();
    // Giving up must hold for as long as no newer state comes: further passes neither move the
    // object nor start guessing again.
    for (int i = 0; i < 10; ++i) {
        Pass(0.25f);
        EXPECT_TRUE(k_->triedToExtrapolateTooFar);
    }
    EXPECT_EQ(Position(), stopped);
    // A newer state starts it again.
    Receive(State(12.0f, {12, 0, 0}, 0, {1, 0, 0}));
    k_->setApproximateNetworkTimeOnOwner(12.25f);
    Pass(0.25f);
    EXPECT_FALSE(k_->triedToExtrapolateTooFar);
}

TEST_F(Extrapolation, UnlimitedNeverStops) {
    Build([](KelvaroNetcode& s) {
        s.extrapolationMode = ExtrapolationMode::Unlimited;
        // Asked for on purpose: 400 passes go nearly 100 units past the newest state, far beyond
        // the limit of 1, so the limit must have been ignored.
        s.useExtrapolationDistanceLimit = true;
        s.extrapolationDistanceLimit = 1;
    });
    EXPECT_EQ(PassesUntilGivingUp(400), 400);
}

// Unlike the time limit, the distance counts with the step just made: the pass that arrives at 2
// units already reports giving up, so it is not among the 8.
TEST_F(Extrapolation, DistanceLimitStopsAtTheDistance) {
    Build([](KelvaroNetcode& s) {
        s.useExtrapolationDistanceLimit = true;
        s.extrapolationDistanceLimit = 2;
    });
    // 0.25 per pass past the newest state: the ninth pass reaches 2 units.
    EXPECT_EQ(PassesUntilGivingUp(100), 8);
}

// The creeping velocity is about 0.0127 long, more than 0.01, so this row holds the rule that each
// component is compared by itself and not the length. In both rows the very first pass gives up
// and the body is stopped.
TEST_F(Extrapolation, GivesUpAtOnceWithoutMotionOrWithModeNone) {
    struct Case {
        const char* what;
        ExtrapolationMode mode;
        Vector3 velocity;
    };
    const Case cases[] = {
        {"creeping below 0.01", ExtrapolationMode::Limited, {0.009f, -0.009f, 0}},
        {"mode None", ExtrapolationMode::None, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Build([&](KelvaroNetcode& s) { s.extrapolationMode = c.mode; }, c.velocity);
        EXPECT_EQ(PassesUntilGivingUp(10), 0) << c.what;
        EXPECT_EQ(rb2D_->velocity(), (engine::Vector2{0, 0})) << c.what;
    }
}

TEST_F(Extrapolation, GravityScaleOfTheBodyBendsTheGuess) {
    Build({}, {0, 4, 0});
    // Changed after the object is built, so the step has to use the body's scale as it is at the
    // time of the pass.
    rb2D_->setGravityScale(2);
    Pass(0.25f);  // the first pass reaches the newest state's time: no step yet
    Pass(0.25f);
    // The position moves with the speed from before the step, and gravity acts on the speed
    // afterwards. In the other order the height here would not be 1.
    EXPECT_FLOAT_EQ(k_->targetTempState->position.y, 1.0f);  // 4 x 0.25, then gravity
    EXPECT_FLOAT_EQ(k_->targetTempState->velocity.y, 4 - 9.81f * 2 * 0.25f);
}

// The step moves the pose with the old speed, then applies gravity, then damping. While rising at
// 4 for 0.5 s, y becomes 2 and the speed goes 4 - 5 = -1, times 1 - 0.5 x 0.5 = 0.75, to -0.75.
// Damping before gravity would give -2. Turning works alike: 330 + 45 = 375 reads as 15, and the
// rate drops from 90 to 67.5.
TEST_F(KelvaroTest, ExtrapolationStepTable) {
    struct Case {
        const char* what;
        Vector3 velocity, angular;
        float startZ;
        netsync::ExtrapolationBody body;
        float dt;
        Vector3 position, newVelocity;
        float zDegrees;
        float angularZ;
    };
    netsync::ExtrapolationBody none;
    netsync::ExtrapolationBody falling{true, true, {0, -10, 0}, 0.5f, 0};
    netsync::ExtrapolationBody spinning{true, false, {}, 0, 0.5f};
    const Case cases[] = {
        {"straight line", {2, 0, 0}, {}, 0, none, 0.5f, {1, 0, 0}, {2, 0, 0}, 0, 0},
        {"gravity and damping while rising", {0, 4, 0}, {}, 0, falling, 0.5f, {0, 2, 0}, {0, -0.75f, 0}, 0, 0},
        {"no gravity without vertical motion", {2, 0, 0}, {}, 0, falling, 0.5f, {1, 0, 0}, {1.5f, 0, 0}, 0, 0},
        {"turn across 360 with damping", {}, {0, 0, 90}, 330, spinning, 0.5f, {}, {}, 15, 67.5f},
        {"turn without a body keeps its rate", {}, {0, 0, -90}, 0, none, 0.5f, {}, {}, 315, -90},
    };
    for (const Case& c : cases) {
        StateNetcode s;
        s.velocity = c.velocity;
        s.angularVelocity = c.angular;
        s.rotation = Quaternion::Euler(0, 0, c.startZ);
        // Whether there is motion is decided from the velocities before the step and handed in,
        // separately for moving and for turning.
        netsync::ExtrapolationStep(s, c.dt, c.body, netsync::HasMotion(c.velocity), netsync::HasMotion(c.angular));
        EXPECT_NEAR(s.position.x, c.position.x, 1e-5f) << c.what;
        EXPECT_NEAR(s.position.y, c.position.y, 1e-5f) << c.what;
        EXPECT_NEAR(s.velocity.x, c.newVelocity.x, 1e-5f) << c.what;
        EXPECT_NEAR(s.velocity.y, c.newVelocity.y, 1e-5f) << c.what;
        EXPECT_NEAR(s.rotation.eulerAngles().z, c.zDegrees, 1e-3f) << c.what;
        EXPECT_NEAR(s.angularVelocity.z, c.angularZ, 1e-4f) << c.what;
    }
}

TEST_F(KelvaroTest, EstimatedTurnRateGoesTheShortWayAcrossZero) {
    // Without a body nothing sends angular velocity: it is estimated from the two newest states.
    Make([](KelvaroNetcode& s) { s.interpolationBackTime = 0.25f; });
    Receive(State(1.0f, {}, 350));
    Receive(State(1.5f, {}, 10));
    Pass(0.25f);
    // From 350 to 10 is 20 degrees forward in 0.5 s, so 40 a second. A plain difference would be
    // -340 degrees and spin the object backwards at 680 a second.
    EXPECT_NEAR(k_->targetTempState->angularVelocity.z, 40, 1e-2f);
    Pass(0.25f);
    // Turning alone is enough to extrapolate: the position stands still, yet the angle goes on
    // from 10 by 40 x 0.25.
    EXPECT_NEAR(k_->targetTempState->rotation.eulerAngles().z, 20, 1e-2f);
}

// A gap below the threshold leaves the position where it is, while rotation and scale from the
// same state are still eased by 0.85. A threshold of 0 lets any gap through.
TEST_F(KelvaroTest, ReceivedThresholdLeavesOnlyThePositionAlone) {
    struct Case {
        float threshold, gap;
        bool moved;
    };
    for (Case c : {Case{0.2f, 0.1f, false}, Case{0.2f, 0.3f, true}, Case{0, 0.1f, true}}) {
        Make([&](KelvaroNetcode& s) { s.receivedPositionThreshold = c.threshold; });
        auto s = State(1, {c.gap, 0, 0}, 90);
        s->scale = {2, 2, 2};
        Receive(s);
        Pass(0.02f);
        EXPECT_NEAR(Position().x, c.moved ? 0.85f * c.gap : 0, 1e-6f) << c.threshold << " " << c.gap;
        EXPECT_NEAR(ZDegrees(), 0.85f * 90, 1e-2f);
        EXPECT_NEAR(go_->transform().localScale().x, 1.85f, 1e-5f);
    }
}

// The threshold is compared with the distance between the two neighbouring states, here 3. At 0
// there is no snapping and the move goes through the body, so the transform still reads 0. At 2
// the gap is larger and the newer state's 3 is written directly. At 5 the interpolated 1.5 is
// written directly and in full; eased it would be 1.275.
TEST_F(KelvaroTest, SnapsWriteTheTransformWhereEasedMovesGoThroughTheBody) {
    struct Case {
        float snap;
        float transformX;  // right after the pass
    };
    // Neighbouring states 3 apart, shown halfway: the eased target 1.5 goes through a body move.
    for (Case c : {Case{0, 0}, Case{2, 3}, Case{5, 1.5f}}) {
        Make([&](KelvaroNetcode& s) {
            s.whenToUpdateTransform = WhenToUpdateTransform::FixedUpdate;
            s.snapPositionThreshold = c.snap;
        }, Body::Body2D);
        Receive(State(1.0f, {0, 0, 0}));
        auto end = Receive(State(1.2f, {3, 0, 0}));
        end->receivedTimestamp = 0.02f;  // shown time 1.1
        Pass(0.02f);
        EXPECT_FLOAT_EQ(Position().x, c.transformX) << c.snap;
        // The flag counts for one application. Left set, it would switch off easing on the passes
        // that follow.
        EXPECT_FALSE(k_->dontEasePosition) << "consumed by the application";
    }
}

// The figures fit a blend between the state's velocity and the one that reaches the target in this
// step. In the halfway row, 0.5 s at speed 1 leaves 5 of 5.5 units; 5 / 10 squared is 0.25, and
// the needed speed of 11 is 10 more, which gives 3.5. In the far row the weight is capped at 1, so
// the result is exactly 20 / 0.5 = 40.
TEST_F(KelvaroTest, VelocityDriveTable) {
    struct Case {
        const char* what;
        Vector3 current, target, velocity;
        float dt;
        Vector3 expected;
    };
    const Case cases[] = {
        {"on track keeps the velocity", {0, 0, 0}, {0.1f, 0, 0}, {1, 0, 0}, 0.1f, {1, 0, 0}},
        {"far off reaches the target in one step", {0, 0, 0}, {20, 0, 0}, {1, 0, 0}, 0.5f, {40, 0, 0}},
        {"halfway blends by the squared ratio", {0, 0, 0}, {5.5f, 0, 0}, {1, 0, 0}, 0.5f, {1 + 10 * 0.25f, 0, 0}},
        {"frame time 0 keeps the velocity", {0, 0, 0}, {20, 0, 0}, {1, 0, 0}, 0, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Vector3 v = netsync::VelocityDrive(c.current, c.target, c.velocity, c.dt, 10);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << c.what;
    }
}

TEST_F(KelvaroTest, VelocityInsteadOfPositionDrivesTheBody) {
    Make([](KelvaroNetcode& s) {
        s.setVelocityInsteadOfPositionOnNonOwners = true;
        s.interpolationBackTime = 0.25f;
    }, Body::Body2D);
    Receive(State(1.0f, {1, 0, 0}, 0, {2, 0, 0}));
    Receive(State(1.5f, {2, 0, 0}, 0, {2, 0, 0}));
    // Half a unit behind the target at speed 2 with 0.25 s to go: the velocity arrives exactly, so
    // the expected drive comes to 2.
    go_->transform().setPosition({1.5f, 0, 0});
    Pass(0.25f);  // extrapolating from the newest state at x 2, velocity 2
    EXPECT_EQ(Position(), (Vector3{1.5f, 0, 0})) << "the position is not written";
    Vector3 expected = netsync::VelocityDrive({1.5f, 0, 0}, {2, 0, 0}, {2, 0, 0}, 0.25f, 10);
    EXPECT_NEAR(rb2D_->velocity().x, expected.x, 1e-5f);
}

TEST_F(KelvaroTest, ZeroFrameTimesAndZeroGapsNeverProduceNonFiniteValues) {
    Make([](KelvaroNetcode& s) { s.setVelocityInsteadOfPositionOnNonOwners = false; });
    // Two states with one owner time (the second is taken while only one is buffered).
    Receive(State(1.0f, {0, 0, 0}, 10));
    // The gap between the states is now 0 s while x differs by 1 and the angle by 10. A velocity
    // estimated from them without a check would divide by zero.
    Receive(State(1.0f, {1, 0, 0}, 20));
    // Mixes paused and running passes, because a NaN that got into the clock or the target would
    // stay there and show up in a later one.
    for (float dt : {0.0f, 0.0f, 0.02f, 0.0f, 0.5f, 0.0f}) {
        Pass(dt);
        ASSERT_TRUE(Finite(Position())) << dt;
        ASSERT_TRUE(Finite(k_->targetTempState->velocity));
        ASSERT_TRUE(Finite(k_->targetTempState->angularVelocity));
        ASSERT_TRUE(std::isfinite(k_->approximateNetworkTimeOnOwner()));
    }
    // The online pause: the clock stands still and so does the object.
    Vector3 paused = Position();
    for (int i = 0; i < 50; ++i) Pass(0);
    EXPECT_EQ(Position(), paused);
}

// The inputs are finite, just below the float limit of about 3.4e38, but their difference of 6e38
// is infinite. So testing the received values is not enough: the computed pose has to be tested
// before it is written, and the old one stays in place.
TEST_F(KelvaroTest, StatesNearTheFloatLimitNeverWriteANonFinitePose) {
    Make({}, Body::Body2D);
    const float big = 3e38f;
    auto a = State(1.0f, {-big, 0, 0}, 0, {big, 0, 0});
    a->scale = {-big, 1, 1};
    auto b = State(1.2f, {big, 0, 0}, 0, {-big, 0, 0});
    b->scale = {big, 1, 1};
    Receive(a);
    Receive(b)->receivedTimestamp = 0.02f;  // shown halfway: (big - -big) overflows
    go_->transform().setPosition({1, 2, 0});
    Pass(0.02f);
    EXPECT_EQ(Position(), (Vector3{1, 2, 0}));
    EXPECT_TRUE(Finite(go_->transform().localScale()));
    EXPECT_EQ(Count(engine::LogLevel::Error), 0);
}

// Brings both zero divisors together on the path that writes a velocity: states with equal owner
// times and a frame time of 0. The body must still get a finite value.
TEST_F(KelvaroTest, VelocityDriveSurvivesAPausedFrame) {
    Make([](KelvaroNetcode& s) { s.setVelocityInsteadOfPositionOnNonOwners = true; }, Body::Body2D);
    Receive(State(1.0f, {0, 0, 0}, 0, {1, 0, 0}));
    Receive(State(1.0f, {1, 0, 0}, 0, {1, 0, 0}));
    for (int i = 0; i < 5; ++i) Pass(0);
    EXPECT_TRUE(std::isfinite(rb2D_->velocity().x));
    EXPECT_EQ(Count(engine::LogLevel::Error), 0);
}

// The short way lies above -180 and up to and including 180: 180 stays, 181 becomes -179, and 750
// loses two full turns. For the clock, a difference of exactly 3 is still slewed, 10 to 10.002,
// while 4 jumps. An estimate closer than one step is taken as it is, so the clock does not
// overshoot it.
TEST_F(KelvaroTest, ShortWayAndOwnerClockHelpers) {
    struct Angle {
        float in, out;
    };
    for (Angle a : {Angle{350, -10}, Angle{10, 10}, Angle{180, 180}, Angle{181, -179}, Angle{-10, -10}, Angle{750, 30}})
        EXPECT_NEAR(netsync::ShortWayDegrees(a.in), a.out, 1e-4f) << a.in;

    struct Slew {
        float current, estimate, step, expected;
    };
    for (Slew s : {Slew{9, 10, 0.002f, 9.002f}, Slew{10, 9, 0.002f, 9.998f}, Slew{10, 10.001f, 0.002f, 10.001f},
                   Slew{10, 14, 0.002f, 14}, Slew{10, 13, 0.002f, 10.002f}})
        EXPECT_FLOAT_EQ(netsync::SlewOwnerTime(s.current, s.estimate, s.step, 3), s.expected);

    // Compared for exact equality: equal rotations must give 0 with no rounding residue.
    EXPECT_EQ(netsync::RotationAngle(Quaternion::Euler(0, 0, 10), Quaternion::Euler(0, 0, 10)), 0);
    EXPECT_NEAR(netsync::RotationAngle(Quaternion::Euler(0, 0, 350), Quaternion::Euler(0, 0, 10)), 20, 1e-2f);
    Quaternion q = Quaternion::Euler(0, 0, 40);
    EXPECT_EQ(netsync::RotationAngle(q, Quaternion{-q.x, -q.y, -q.z, -q.w}), 0) << "q and -q are one rotation";
    // RotationAngle compares orientations, whereas SameRotation tells q and -q apart, so the two
    // cannot stand in for each other.
    EXPECT_FALSE(netsync::SameRotation(q, Quaternion{-q.x, -q.y, -q.z, -q.w}));
}

}  // namespace
}  // namespace kelvaro_test
