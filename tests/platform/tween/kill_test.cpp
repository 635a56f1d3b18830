// Ending tweens: kill all, kill by target, completion on kill, destroyed targets, callbacks
// that kill or throw.
#include <memory>
#include <stdexcept>

#include "fixture.h"
#include "platform/tween/core.h"

using namespace tween_test;

namespace {

// A component a UI-style shortcut would tween (an image's fill amount, a group's alpha).
struct Fill : engine::Component {
    float amount = 0;
};

// Counts endings over all tracked tweens together, so a test reads completes and kills as totals
// for a, b and c.
struct KillTest : TweenFixture {
    engine::GameObject* go = engine::GameObject::Create("penguin");
    Box a, b, c;
    int completes = 0, kills = 0;
    // Setting a callback again later replaces the one set here, so tests that pass their own
    // OnComplete must raise completes themselves.
    tween::Tween Track(tween::Tween t) {
        return t.OnComplete([this] { ++completes; }).OnKill([this] { ++kills; });
    }
};

TEST_F(KillTest, KillAllEndsEveryTweenWithoutCompleting) {
    Track(a.To(go, 1.f, 1.f));
    Track(b.To(nullptr, 1.f, 1.f).SetDelay(0.5f));
    Track(c.To(go, 1.f, 1.f).SetLoops(-1));
    Frames(5);
    float held = a.v;
    // The count takes in the tween still waiting out its delay and the endless one, not just the
    // one that is moving.
    EXPECT_EQ(tween::KillAll(), 3);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 3);
    // 60 frames are 1.2 s, longer than a's duration and b's delay, so a tween that had survived
    // would show up in the checks below.
    Frames(60);
    EXPECT_EQ(a.v, held);
    EXPECT_EQ(b.sets, 0);
    EXPECT_EQ(tween::TotalPlaying(), 0);
}

TEST_F(KillTest, KillAllWithCompleteJumpsEachToItsEnd) {
    Track(a.To(go, 2.f, 1.f));
    Track(b.To(nullptr, 3.f, 1.f).SetDelay(0.5f));  // not even started yet
    Frames(2);
    // With true, the end value is written and OnComplete runs before the tween goes, even for b,
    // whose delay of 0.5 s has barely begun after 0.04 s.
    EXPECT_EQ(tween::KillAll(true), 2);
    EXPECT_EQ(a.v, 2.f);
    EXPECT_EQ(b.v, 3.f);
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(kills, 2);
}

TEST_F(KillTest, KillByTargetStopsOnlyThatTargetsTweens) {
    auto* other = engine::GameObject::Create("other");
    auto* fill = go->AddComponent<Fill>();
    Track(a.To(go, 1.f, 1.f));
    Track(b.To(other, 1.f, 1.f));
    Track(tween::To<float>(
        fill, [fill] { return fill->amount; }, [fill](float v) { fill->amount = v; }, 1.f, 1.f));
    Frames(3);
    EXPECT_EQ(tween::Kill(go), 1);  // the component is a target of its own
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(tween::Kill(fill, true), 1);
    EXPECT_EQ(fill->amount, 1.f);
    EXPECT_EQ(completes, 1);
    float held = a.v;
    // Two more seconds let b run out on its own. That makes the second completion; the first came
    // from killing the fill tween with true.
    Frames(100);
    EXPECT_EQ(a.v, held);
    EXPECT_EQ(b.v, 1.f);
    EXPECT_EQ(completes, 2);
    // A's tween was ended above, and an ended tween no longer counts for its target.
    EXPECT_EQ(tween::Kill(go), 0);
}

TEST_F(KillTest, DestroyedTargetStopsSilently) {
    int updates = 0;
    tween::Tween t = Track(a.To(go, 1.f, 1.f)).OnUpdate([&] { ++updates; });
    Frames(3);
    engine::Destroy(go);  // goes at the end of this frame
    Frames(1);
    // Recorded after the frame in which the object goes, so a last update within that frame does
    // not upset the comparison.
    int sets = a.sets, seen = updates;
    Frames(60);
    EXPECT_EQ(a.sets, sets);
    EXPECT_EQ(updates, seen);
    EXPECT_EQ(completes, 0);
    // Losing the target is not a kill: neither OnKill nor OnComplete runs, so cleanup placed in
    // those callbacks will not happen on this path.
    EXPECT_EQ(kills, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(t.target(), nullptr);
    EXPECT_EQ(service().TotalActive(), 0);
    t.Kill(true);  // a handle to a stopped tween ignores calls
    EXPECT_EQ(completes, 0);
}

TEST_F(KillTest, TargetDestroyedDuringTheDelayNeverTouchesTheValue) {
    bool started = false;
    // The delay lasts ten frames and the object is destroyed after two, so neither the setter nor
    // OnStart may ever be reached.
    Track(a.To(go, 1.f, 1.f).SetDelay(0.2f)).OnStart([&] { started = true; });
    Frames(2);
    engine::Destroy(go);
    Frames(30);
    EXPECT_EQ(a.sets, 0);
    EXPECT_FALSE(started);
    EXPECT_EQ(completes + kills, 0);
}

TEST_F(KillTest, KillAllFromACallbackStopsTheRestOfThePass) {
    Track(a.To(nullptr, 1.f, 1.f));
    // A zero duration makes c complete in its first update. Tweens run in creation order, so a has
    // already been set once by then and b has not had its turn.
    Track(c.To(nullptr, 1.f, 0.f)).OnComplete([this] {
        ++completes;
        EXPECT_EQ(tween::KillAll(), 3);  // itself included: it is still live while completing
    });
    Track(b.To(nullptr, 1.f, 1.f));
    Frames(10);
    EXPECT_EQ(a.sets, 1);
    EXPECT_EQ(b.sets, 0);  // killed before its turn in the frame
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 3);
    EXPECT_EQ(tween::TotalPlaying(), 0);
}

TEST_F(KillTest, KillingAnotherTweenFromACallbackSkipsItsTurn) {
    // Declared before the callback that captures it by reference, and filled in afterwards. The
    // callback first uses it in the third frame, when it holds b's tween.
    tween::Tween second;
    int updates = 0;
    Track(a.To(nullptr, 1.f, 1.f)).OnUpdate([&] {
        if (++updates == 3) second.Kill();
    });
    second = Track(b.To(nullptr, 1.f, 1.f));
    Frames(10);
    // In frame 3 a updates first and kills b before b's turn, which leaves b with the sets from
    // frames 1 and 2.
    EXPECT_EQ(b.sets, 2);
    EXPECT_FALSE(second.IsActive());
    EXPECT_EQ(updates, 10);
    EXPECT_EQ(kills, 1);
}

TEST_F(KillTest, ATweenKillingItselfFromOnUpdateStopsThere) {
    tween::Tween self;
    int updates = 0;
    self = Track(a.To(nullptr, 1.f, 1.f)).OnUpdate([&] {
        if (++updates == 3) self.Kill();
    });
    Frames(10);
    EXPECT_EQ(updates, 3);
    // The setter runs before OnUpdate, so the third value is still written in the frame where the
    // tween kills itself.
    EXPECT_EQ(a.sets, 3);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(completes, 0);
}

TEST_F(KillTest, CompleteFromItsOwnOnCompleteDoesNotRepeat) {
    tween::Tween self;
    // Completing or killing with completion from inside OnComplete must not enter OnComplete
    // again, or this would recurse. OnKill still runs exactly once.
    self = Track(a.To(nullptr, 1.f, 0.1f)).OnComplete([&] {
        ++completes;
        self.Complete();
        self.Kill(true);
    });
    Frames(10);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
}

TEST_F(KillTest, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    int updates = 0;
    Track(a.To(nullptr, 1.f, 0.1f)).OnUpdate([] { throw std::runtime_error("boom"); });
    Track(b.To(nullptr, 1.f, 0.1f)).OnUpdate([&] { ++updates; });
    Frames(10);
    EXPECT_TRUE(Logged(errors, "tween: the OnUpdate callback failed: boom"));
    // 0.1 s at 0.02 s a frame is five updates. B gets all of them although a's callback throws
    // earlier in each of those frames.
    EXPECT_EQ(updates, 5);
    // A throwing OnUpdate does not end its tween: a still reaches its end and completes, unlike
    // the failing setter in the next test.
    EXPECT_EQ(a.v, 1.f);
    EXPECT_EQ(b.v, 1.f);
    EXPECT_EQ(completes, 2);
}

TEST_F(KillTest, AFailingSetterStopsTheTweenWithALine) {
    int calls = 0;
    auto t = tween::To<float>(
        nullptr, [] { return 0.f; },
        [&](float) {
            ++calls;
            throw std::runtime_error("no such image");
        },
        1.f, 1.f);
    Track(t);
    Frames(10);
    // The first exception ends the tween, so the setter is not called again in the remaining nine
    // frames. As with a destroyed target, no ending callback runs.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Logged(errors, "setting its value failed: no such image"));
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completes + kills, 0);
}

TEST_F(KillTest, ServicesOfTwoEnginesAreSeparate) {
    Track(a.To(go, 1.f, 1.f));
    engine::Engine other;
    {
        // While this scope lives, the free functions work on the other engine: b's tween is made
        // there, and KillAll finds that one alone. Leaving the block makes the fixture's engine
        // current again.
        engine::Engine::Scope s(other);
        b.To(nullptr, 1.f, 1.f);
        EXPECT_EQ(tween::KillAll(), 1);
    }
    EXPECT_EQ(tween::TotalPlaying(), 1);
    EXPECT_EQ(kills, 0);
}

}  // namespace

namespace {

TEST_F(KillTest, AnEndedTweenIsFreedEvenWhenItsCallbacksHoldItsHandle) {
    // Weak pointers watch the tweens without keeping them alive, so expired() tells whether the
    // last owner has let go.
    std::weak_ptr<tween::detail::TweenCore> plain, seq;
    {
        tween::Tween t = a.To(go, 1.f, 0.1f);
        // The tween stores a callback that holds a handle to the same tween. Unless the callbacks
        // are dropped when it ends, the two keep each other alive for good.
        t.OnComplete([t] { (void)t.IsActive(); });
        plain = t.core();
        tween::Tween s = tween::Sequence().Append(b.To(nullptr, 1.f, 1.f));
        s.AppendCallback([s] { (void)s.IsActive(); }).OnKill([s] {});
        seq = s.core();
        Frames(2);
        // Covers the other way of ending: the sequence is killed here, while the plain tween
        // completes by itself in its fifth frame, after the local handles are gone.
        s.Kill();
    }
    Frames(10);
    EXPECT_TRUE(plain.expired());
    EXPECT_TRUE(seq.expired());
}

}  // namespace
