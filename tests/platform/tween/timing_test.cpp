// When tweens start, progress and complete, frame by frame; loops; time scale; pausing.
#include <cmath>
#include <limits>

#include "fixture.h"

using namespace tween_test;
using tween::LoopType;

namespace {

struct TimingTest : TweenFixture {
    Box box;
};

TEST_F(TimingTest, StartsAfterItsDelayAndCompletesOnTheFirstFrameItsTimeIsUp) {
    struct Case {
        float delay, duration;
        double dt;
        int startFrame, completeFrame;
    };
    // A delay ends on the frame that uses it up, and the tween starts on that frame: 0.1 / 0.02
    // gives frame 5, and 0.3 s in all gives frame 15. A time that falls between frames waits for
    // the next one: 0.05 s at 0.02 completes on frame 3, at 0.06.
    const Case cases[] = {
        {0.f, 1.f, 0.02, 1, 50},  // 50 steps of 0.02 sum a hair below 1: still frame 50
        {0.1f, 0.2f, 0.02, 5, 15}, {0.f, 1.f, 1.0 / 60, 1, 60},
        {0.25f, 0.5f, 0.1, 3, 8},  // frames end on 0.3 and 0.8
        {0.f, 0.f, 0.02, 1, 1},    // zero length: the next update
        {0.5f, 0.f, 0.02, 25, 25}, {0.f, 0.05f, 0.02, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "delay " << c.delay << " duration " << c.duration << " dt " << c.dt);
        // The callbacks capture this pass's locals by reference, so the tween must be over before
        // the pass ends.
        Box b;
        int started = -1, completed = -1, killed = -1, firstSet = -1;
        b.To(nullptr, 10.f, c.duration)
            .SetDelay(c.delay)
            .OnStart([&] { started = frame(); })
            .OnUpdate([&] {
                if (firstSet < 0) firstSet = frame();
            })
            .OnComplete([&] { completed = frame(); })
            .OnKill([&] { killed = frame(); });
        int base = frame();
        // Three frames more than needed: a callback that fired again would overwrite its recorded
        // frame and fail the checks below.
        for (int i = 0; i < c.completeFrame + 3; ++i) {
            eng.Step(c.dt);
            if (frame() - base < c.completeFrame) {
                EXPECT_NE(b.v, 10.f) << "frame " << frame() - base;
            }
        }
        EXPECT_EQ(started - base, c.startFrame);
        EXPECT_EQ(firstSet - base, c.startFrame);
        EXPECT_EQ(completed - base, c.completeFrame);
        EXPECT_EQ(killed - base, c.completeFrame);
        EXPECT_EQ(b.v, 10.f);  // exactly the end value
    }
}

TEST_F(TimingTest, StartValueIsReadWhenTheDelayEndsNotWhenTheTweenIsMade) {
    box.v = 1;
    box.To(nullptr, 3.f, 0.2f).SetDelay(0.1f).SetEase(tween::Ease::Linear);
    Frames(2);
    EXPECT_EQ(box.sets, 0);  // nothing is touched during the delay
    box.v = 2;               // someone else moves the value meanwhile
    Frames(8);               // 0.2 s: 0.1 into the tween
    // Half of 2 to 3. A start value read when the tween was made would give half of 1 to 3, which
    // is 2.
    EXPECT_NEAR(box.v, 2.5f, 1e-4f);
    Frames(5);
    EXPECT_EQ(box.v, 3.f);
}

TEST_F(TimingTest, ValueFollowsTheEaseInBetween) {
    box.To(nullptr, 1.f, 1.f).SetEase(tween::Ease::InQuad);
    // 25 frames of 0.02 s are half the duration: in-quad gives 0.5 * 0.5 = 0.25, out-quad below
    // gives 1 - 0.25 = 0.75.
    Frames(25);
    EXPECT_NEAR(box.v, 0.25f, 1e-4f);
    Box other;
    other.To(nullptr, 1.f, 1.f);  // default ease: out-quad
    Frames(25);
    EXPECT_NEAR(other.v, 0.75f, 1e-4f);
}

TEST_F(TimingTest, LoopsRestartYoyoAndIncrement) {
    struct Case {
        LoopType type;
        int loops;
        float at15, atEnd;  // after frame 15 (middle of loop 2) and after the last loop
    };
    // Frame 15 is 0.3 s, halfway through the second 0.2 s loop. Restart is at 0.5 again, yoyo is
    // at 0.5 on its way down from 1, and incremental adds the finished loop: 1 + 0.5. An even yoyo
    // count ends back at the start, an odd one at the end value.
    const Case cases[] = {
        {LoopType::Restart, 3, 0.5f, 1.f},
        {LoopType::Yoyo, 2, 0.5f, 0.f},
        {LoopType::Yoyo, 3, 0.5f, 1.f},
        {LoopType::Incremental, 3, 1.5f, 3.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << static_cast<int>(c.type) << " loops " << c.loops);
        Box b;
        int steps = 0, completed = -1, base = frame();
        b.To(nullptr, 1.f, 0.2f)
            .SetEase(tween::Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { completed = frame(); });
        Frames(9);
        EXPECT_EQ(steps, 0);
        Frames(1);  // each loop ends on the frame its time is up, like the whole tween
        EXPECT_EQ(steps, 1);
        Frames(5);
        EXPECT_NEAR(b.v, c.at15, 1e-4f);
        // Runs to frame 35 or 45 where 20 or 30 would do, so a surplus step or a late change of
        // the value would show.
        Frames(10 * c.loops);
        EXPECT_EQ(b.v, c.atEnd);
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completed - base, 10 * c.loops);
    }
}

TEST_F(TimingTest, YoyoRunsTheEaseMirroredOnTheWayBack) {
    box.To(nullptr, 1.f, 0.2f).SetEase(tween::Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    Frames(5);
    float out = box.v;  // InQuad(0.5)
    Frames(10);         // the same point on the way back
    // Frame 15 is halfway through the second loop. An ease started afresh from 1 down to 0 would
    // give 1 - 0.25 = 0.75 here.
    EXPECT_NEAR(box.v, out, 1e-4f);
    EXPECT_NEAR(out, 0.25f, 1e-4f);
}

TEST_F(TimingTest, EndlessLoopsRunUntilKilled) {
    bool completed = false, killed = false;
    tween::Tween t =
        box.To(nullptr, 1.f, 0.1f).SetLoops(-1).OnComplete([&] { completed = true; }).OnKill([&] {
            killed = true;
        });
    Frames(500);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(tween::TotalPlaying(), 1);
    // Takes effect inside the call: the handle goes inactive and OnKill runs without another
    // frame, while OnComplete stays silent.
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(killed);
    EXPECT_FALSE(completed);
    Frames(1);
    EXPECT_EQ(tween::TotalPlaying(), 0);
}

TEST_F(TimingTest, CompletingAnEndlessTweenEndsTheLoopItIsIn) {
    bool completed = false;
    tween::Tween t = box.To(nullptr, 1.f, 0.2f).SetLoops(-1, LoopType::Incremental).OnComplete([&] {
        completed = true;
    });
    Frames(25);  // loop 3 of the incremental run: between 2 and 3
    // Endless loops have no last value to jump to, so the current loop's end is used: two finished
    // increments plus one make 3.
    t.Complete();
    EXPECT_TRUE(completed);
    EXPECT_FALSE(t.IsActive());
    EXPECT_NEAR(box.v, 3.f, 1e-5f);
}

TEST_F(TimingTest, TimeScaleZeroFreezesScaledTweensButNotIndependentOnes) {
    Box independent;
    box.To(nullptr, 1.f, 0.2f).SetEase(tween::Ease::Linear);
    tween::Tween free =
        independent.To(nullptr, 1.f, 0.2f).SetEase(tween::Ease::Linear).SetUpdate(true);
    Frames(5);
    engine::Time::setTimeScale(0);
    // Frames still pass at scale 0. The independent tween needs five of them to finish; the scaled
    // one gets no time and stays at 0.5.
    Frames(20);
    EXPECT_NEAR(box.v, 0.5f, 1e-4f);
    EXPECT_EQ(independent.v, 1.f);
    EXPECT_FALSE(free.IsActive());
    engine::Time::setTimeScale(1);
    Frames(5);
    EXPECT_EQ(box.v, 1.f);
}

TEST_F(TimingTest, HalfTimeScaleHalvesTheSpeed) {
    engine::Time::setTimeScale(0.5f);
    int completed = -1;
    box.To(nullptr, 1.f, 0.2f).OnComplete([&] { completed = frame(); });
    Frames(25);
    // Each frame is worth 0.02 * 0.5 = 0.01 s, so 0.2 s takes 20 frames.
    EXPECT_EQ(completed, 20);
}

TEST_F(TimingTest, PauseHoldsTheValueAndPlayGoesOnFromThere) {
    tween::Tween t = box.To(nullptr, 1.f, 0.2f).SetEase(tween::Ease::Linear);
    Frames(4);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    // A paused tween stays active; it just no longer counts as playing.
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(tween::TotalPlaying(), 0);
    Frames(20);
    EXPECT_NEAR(box.v, 0.4f, 1e-4f);
    EXPECT_NEAR(t.Elapsed(), 0.08f, 1e-4f);
    t.Play();
    // Four frames ran before the pause, so six more make up the ten.
    Frames(6);
    EXPECT_EQ(box.v, 1.f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
}

TEST_F(TimingTest, ATweenMadeByACallbackWaitsForTheNextFrame) {
    Box second;
    int secondStart = -1;
    // Zero length completes on frame 1; the tween made in its callback starts on frame 2, not
    // within the same update.
    box.To(nullptr, 1.f, 0.f).OnComplete([&] {
        second.To(nullptr, 1.f, 0.f).OnStart([&] { secondStart = frame(); });
    });
    Frames(3);
    EXPECT_EQ(secondStart, 2);
}

TEST_F(TimingTest, BadSettingsAreLoggedAndChangeNothing) {
    int completed = -1;
    tween::Tween t = box.To(nullptr, 1.f, 0.2f).OnComplete([&] { completed = frame(); });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each refused call logs one error and still returns a handle to chain on. The last names a
    // valid ease, but its bad parameter gets the ease refused too.
    t.SetDelay(-1)
        .SetDelay(nan)
        .SetLoops(0)
        .SetLoops(-5)
        .SetEase("NoSuchEase")
        .SetEase(tween::Ease::OutBack, nan);
    EXPECT_EQ(errors.size(), 6u);
    EXPECT_TRUE(Logged(errors, "unknown ease \"NoSuchEase\""));
    Frames(5);
    EXPECT_NEAR(box.v, tween::Evaluate(tween::Ease::OutQuad, 0.5f), 1e-4f);  // ease unchanged
    Frames(10);
    EXPECT_EQ(completed, 10);  // no delay, one loop
}

TEST_F(TimingTest, ABadDurationIsLoggedAndPlaysAsZero) {
    int completed = -1;
    box.To(nullptr, 4.f, std::numeric_limits<float>::infinity()).OnComplete([&] {
        completed = frame();
    });
    // Both tweens end at 4, so the final value doesn't depend on which writes last.
    box.To(nullptr, 4.f, -1.f);
    EXPECT_EQ(errors.size(), 2u);
    Frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(box.v, 4.f);
}

TEST_F(TimingTest, SettingsThatShapeTheTimelineAreRefusedOnceStarted) {
    tween::Tween t = box.To(nullptr, 1.f, 0.2f);
    Frames(1);
    t.SetDelay(5).SetLoops(3);
    EXPECT_EQ(warnings.size(), 2u);
    int completed = -1;
    t.OnComplete([&] { completed = frame(); });
    Frames(12);
    // An accepted delay or extra loops would have pushed completion past the 13 frames run.
    EXPECT_EQ(completed, 10);
}

TEST(TweenWithoutEngine, MakingOneAnswersANullHandleThatIgnoresCalls) {
    // Without the fixture no engine is made here; one still current would make the checks below
    // pointless.
    ASSERT_EQ(engine::Engine::CurrentOrNull(), nullptr);
    float v = 0;
    tween::Tween t = tween::To<float>(
        nullptr, [&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f);
    EXPECT_FALSE(t);
    t.SetDelay(1).SetLoops(2).OnComplete([] {}).Kill();
    t.Complete();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tween::KillAll(), 0);
    EXPECT_EQ(tween::TotalPlaying(), 0);
}

}  // namespace
