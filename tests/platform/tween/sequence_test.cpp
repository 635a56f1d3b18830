// Sequences: layout (append, join, insert, intervals, callbacks), order, loops, nesting, ending.
#include <cmath>
#include <string>
#include <vector>

#include "fixture.h"

using namespace tween_test;
using tween::Ease;

namespace {

// Tests compare events as a whole list, so both the frame number and the order within a frame are
// checked.
struct SequenceTest : TweenFixture {
    std::vector<std::string> events;
    Box x, y;
    // The frame number is read when the callback fires, not when Note is called. "5 B done"
    // therefore means that B finished in the fifth step.
    std::function<void()> Note(std::string what) {
        return [this, what] { events.push_back(std::to_string(frame()) + " " + what); };
    }
    // Linear easing keeps the expected values simple fractions of the elapsed time, and the null
    // target ties the tween to no object.
    tween::Tween Linear(Box& b, float end, float duration, const std::string& name) {
        return b.To(nullptr, end, duration)
            .SetEase(Ease::Linear)
            .OnStart(Note(name + " start"))
            .OnComplete(Note(name + " done"));
    }
};

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbacksRunInTimelineOrder) {
    // The timeline in seconds: A fills 0 to 0.2, B is joined at A's start and fills 0 to 0.1, the
    // pause runs to 0.3, its callback sits at 0.3, and C fills 0.3 to 0.5. InsertCallback takes an
    // absolute time and does not lengthen the sequence.
    tween::Tween seq = tween::Sequence()
                           .Append(Linear(x, 1.f, 0.2f, "A"))
                           .Join(Linear(y, 1.f, 0.1f, "B"))
                           .AppendInterval(0.1f)
                           .AppendCallback(Note("after interval"))
                           .Append(Linear(x, -1.f, 0.2f, "C"))
                           .InsertCallback(0.05f, Note("at 0.05"))
                           .OnComplete(Note("sequence done"));
    EXPECT_FLOAT_EQ(seq.Duration(), 0.5f);
    Frames(20);
    EXPECT_NEAR(x.v, 0.f, 1e-4f);  // C started from A's end value, 1, and is half way to -1
    Frames(10);
    // Entries land in the first frame that reaches their time: 0.05 falls in frame 3, which ends
    // at 0.06, and 0.3 in frame 15. Items sharing a frame run in timeline order, so the callback
    // at 0.3 comes before C starts there.
    const std::vector<std::string> expected = {
        "1 A start",         "1 B start",  "3 at 0.05", "5 B done",         "10 A done",
        "15 after interval", "15 C start", "25 C done", "25 sequence done",
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(x.v, -1.f);
    EXPECT_EQ(y.v, 1.f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, InsertAndPrependPlaceByTime) {
    tween::Sequence()
        .Append(Linear(x, 1.f, 0.4f, "long"))
        .Insert(0.1f, Linear(y, 1.f, 0.1f, "inserted"));
    Box z, w, v;
    // PrependInterval pushes what is already there later, so "shifted" plays from 0.1 to 0.2. In
    // the same way, Prepend below moves "second" behind "first".
    tween::Sequence().Append(Linear(z, 1.f, 0.1f, "shifted")).PrependInterval(0.1f);
    tween::Sequence().Append(Linear(w, 1.f, 0.1f, "second")).Prepend(Linear(v, 1.f, 0.1f, "first"));
    Frames(12);
    // The three sequences run side by side. Within one frame, entries follow the order in which
    // the sequences were created, which is why "5 shifted start" comes before "5 first done".
    const std::vector<std::string> expected = {
        "1 long start",   "1 first start",    "5 inserted start", "5 shifted start",
        "5 first done",   "5 second start",   "10 inserted done", "10 shifted done",
        "10 second done",
    };
    EXPECT_EQ(events, expected);
}

TEST_F(SequenceTest, ATweensOwnDelayAndLoopsCountInItsPlace) {
    tween::Tween seq = tween::Sequence()
                           .Append(Linear(x, 1.f, 0.1f, "A").SetDelay(0.1f).SetLoops(2))
                           .AppendCallback(Note("after A"));
    // One delay of 0.1 plus two loops of 0.1. The delay is not repeated per loop, OnStart waits
    // for it to pass, and OnComplete waits for the last loop.
    EXPECT_FLOAT_EQ(seq.Duration(), 0.3f);
    Frames(16);
    const std::vector<std::string> expected = {"5 A start", "15 A done", "15 after A"};
    EXPECT_EQ(events, expected);
}

TEST_F(SequenceTest, RestartLoopsPutTheTweensBackAndReplayCallbacks) {
    int atStart = 0;
    bool completed = false;
    // Both tweens drive the same value: the first goes from 0 to 1, and the second picks up at 1
    // and goes to 5. One loop lasts 0.2 s, or ten frames.
    tween::Sequence()
        .AppendCallback([&] { ++atStart; })
        .Append(x.To(nullptr, 1.f, 0.1f).SetEase(Ease::Linear))
        .Append(x.To(nullptr, 5.f, 0.1f).SetEase(Ease::Linear))
        .SetLoops(2)
        .OnComplete([&] { completed = true; });
    Frames(1);
    EXPECT_EQ(atStart, 1);
    Frames(8);  // 0.18 s: in the second tween, from 1 to 5
    // After nine frames the second tween is 0.08 s into its 0.1 s, so the value is 1 + 4 * 0.8 =
    // 4.2.
    EXPECT_NEAR(x.v, 1.f + 4.f * 0.8f, 1e-4f);
    Frames(2);  // the second loop has begun from the first tween's start value
    EXPECT_EQ(atStart, 2);
    // Frame 11 is 0.02 s into the second loop, a fifth of the way from 0 to 1. Had the value not
    // been put back, the tween would not start from 0.
    EXPECT_NEAR(x.v, 0.2f, 1e-4f);
    Frames(4);
    EXPECT_NEAR(x.v, 1.f, 1e-4f);
    Frames(5);
    EXPECT_TRUE(completed);
    EXPECT_EQ(x.v, 5.f);
    EXPECT_EQ(atStart, 2);
}

TEST_F(SequenceTest, ARestartingLoopLeavesTheEarliestStartValueInPlace) {
    tween::Sequence()
        .AppendInterval(0.1f)
        .Append(x.To(nullptr, 1.f, 0.1f))
        .Append(x.To(nullptr, 5.f, 0.1f))
        .SetLoops(2);
    // 0.28 s: the second tween is in its last stretch, and the loop ends at 0.3 s.
    Frames(14);
    EXPECT_GT(x.v, 4.f);
    Frames(2);  // the second loop's opening pause: nothing plays, the value is back at the start
    // Two tweens share x, with start values 0 and 1. Putting them back must leave the earlier
    // tween's 0, not the later one's 1.
    EXPECT_EQ(x.v, 0.f);
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
    int crossed = 0;
    tween::Sequence()
        .Append(x.To(nullptr, 1.f, 0.1f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++crossed; })
        .Append(y.To(nullptr, 1.f, 0.1f).SetEase(Ease::Linear))
        .SetLoops(2, tween::LoopType::Yoyo);
    Frames(10);
    EXPECT_EQ(x.v, 1.f);
    EXPECT_EQ(y.v, 1.f);
    EXPECT_EQ(crossed, 1);
    // 0.26 s is 0.06 s into the way back, so the timeline stands at 0.14 and y is at 0.4. The
    // first tween's span has not been reached yet, which keeps x at 1.
    Frames(3);  // on the way back, in the second tween
    EXPECT_NEAR(y.v, 0.4f, 1e-4f);
    EXPECT_EQ(x.v, 1.f);
    Frames(3);
    // After 0.32 s the timeline is back at 0.08, so the callback at 0.1 has been crossed a second
    // time. Callbacks fire in both directions.
    EXPECT_EQ(crossed, 2);
    Frames(4);
    EXPECT_EQ(x.v, 0.f);
    EXPECT_EQ(y.v, 0.f);
}

TEST_F(SequenceTest, EndlessSequenceKeepsLoopingUntilKilled) {
    // A looping animation: a trigger, up, down, then a rest.
    auto* croc = engine::GameObject::Create("croc");
    int triggers = 0;
    tween::Tween seq = tween::Sequence()
                           .AppendCallback([&] { ++triggers; })
                           .Append(tween::DOLocalMoveY(croc, 0.8f, 1.5f).SetEase(Ease::InOutSine))
                           .Append(tween::DOLocalMoveY(croc, 0.f, 1.5f).SetEase(Ease::InOutSine))
                           .AppendInterval(4)
                           .SetLoops(-1);
    // Each starts at or beyond the far end of the range, so the first sampled height replaces
    // lowest at once.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 1060; ++i) {  // a bit over three 7-second loops
        Frames(1);
        float h = croc->transform().localPosition().y;
        lowest = std::min(lowest, h);
        highest = std::max(highest, h);
    }
    // 1060 frames are 21.2 s. Loops begin at 0, 7, 14 and 21 s, and each fires the trigger once.
    EXPECT_EQ(triggers, 4);
    EXPECT_GE(lowest, 0.f);
    EXPECT_NEAR(highest, 0.8f, 1e-3f);
    EXPECT_EQ(tween::TotalPlaying(), 1);  // the tweens inside are not counted on their own
    EXPECT_EQ(tween::Kill(croc), 1);      // the sequence took its first tween's target
    Frames(1);
    EXPECT_EQ(tween::TotalPlaying(), 0);
}

TEST_F(SequenceTest, DestroyedTargetOfAnyTweenInsideStopsTheSequenceSilently) {
    auto* go = engine::GameObject::Create("spider");
    tween::Tween seq = tween::Sequence()
                           .Append(Linear(x, 1.f, 0.2f, "free"))
                           .Join(tween::DOMoveY(go, 3.f, 1.f))
                           .AppendCallback(Note("callback"))
                           .OnComplete(Note("sequence done"))
                           .OnKill(Note("sequence killed"));
    Frames(3);
    engine::Destroy(go);
    Frames(1);
    int sets = x.sets;
    Frames(60);
    EXPECT_EQ(x.sets, sets);
    // "free" would have finished in frame 10 and the callback would have followed at 1 s. Neither
    // appears, and OnKill stays silent too, as it does for a single tween.
    const std::vector<std::string> expected = {"1 free start"};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, KillingTheSequenceEndsItsTweensWithoutCompleting) {
    tween::Tween inner = Linear(x, 1.f, 0.2f, "inner").OnKill(Note("inner killed"));
    tween::Tween seq = tween::Sequence()
                           .Append(inner)
                           .OnComplete(Note("sequence done"))
                           .OnKill(Note("sequence killed"));
    Frames(3);
    inner.Kill();  // refused: the sequence drives it
    EXPECT_TRUE(Logged(warnings, "inside a sequence"));
    EXPECT_TRUE(inner.IsActive());
    // Killing from outside has to go through the sequence. It passes the end on to its tweens
    // first, so "inner killed" is logged before "sequence killed", and no "inner done" follows.
    seq.Kill();
    Frames(20);
    const std::vector<std::string> expected = {"1 inner start", "3 inner killed",
                                               "3 sequence killed"};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, CompletingTheSequenceJumpsEveryTweenToItsEnd) {
    tween::Tween seq = tween::Sequence()
                           .Append(x.To(nullptr, 2.f, 1.f))
                           .Append(y.To(nullptr, 3.f, 1.f))
                           .AppendCallback(Note("last callback"));
    Frames(2);
    // Only 0.04 s have passed and y's tween is not due until 1 s, yet it is taken to its end as
    // well. The trailing callback runs inside this call, which is why it carries frame 2.
    seq.Complete();
    EXPECT_EQ(x.v, 2.f);
    EXPECT_EQ(y.v, 3.f);
    EXPECT_EQ(events, std::vector<std::string>{"2 last callback"});
}

TEST_F(SequenceTest, NestedSequencePlaysInItsPlace) {
    tween::Tween inner =
        tween::Sequence().Append(Linear(x, 1.f, 0.1f, "A")).AppendCallback(Note("inner end"));
    // The inner timeline is laid down as one block from 0.1 to 0.2. Its closing callback and the
    // outer one both fall at 0.2, and the inner one goes first.
    tween::Sequence()
        .Append(Linear(y, 1.f, 0.1f, "B"))
        .Append(inner)
        .AppendCallback(Note("outer end"));
    Frames(12);
    const std::vector<std::string> expected = {"1 B start", "5 B done",     "5 A start",
                                               "10 A done", "10 inner end", "10 outer end"};
    EXPECT_EQ(events, expected);
}

TEST_F(SequenceTest, CallbacksOnlySequenceRunsOnTheNextUpdate) {
    tween::Sequence()
        .AppendCallback(Note("one"))
        .AppendCallback(Note("two"))
        .OnComplete(Note("done"));
    // Building runs nothing, even with a total length of zero. The callbacks wait for the first
    // step and then fire in the order they were added, before OnComplete.
    EXPECT_TRUE(events.empty());
    Frames(3);
    EXPECT_EQ(events, (std::vector<std::string>{"1 one", "1 two", "1 done"}));
}

TEST_F(SequenceTest, BuildingMistakesAreLoggedAndIgnored) {
    tween::Tween started = tween::Sequence().Append(x.To(nullptr, 1.f, 1.f));
    tween::Tween played = y.To(nullptr, 1.f, 1.f);
    // One step is enough to make both "started" and "played" count as begun, which the first two
    // refusals below rely on.
    Frames(1);
    Box z;
    started.Append(z.To(nullptr, 1.f, 1.f));
    EXPECT_TRUE(Logged(errors, "the sequence has already started"));
    tween::Tween fresh = tween::Sequence();
    fresh.Append(played);
    EXPECT_TRUE(Logged(errors, "the tween has already started playing"));
    // Accepting this would make the timeline contain itself without end.
    fresh.Append(fresh);
    EXPECT_TRUE(Logged(errors, "a sequence cannot hold itself"));
    played.Append(x.To(nullptr, 1.f, 1.f));
    EXPECT_TRUE(Logged(errors, "needs a sequence"));
    // A negative pause and a NaN time leave the length at zero, and the calls can still be
    // chained.
    fresh.AppendInterval(-1).InsertCallback(std::nanf(""), [] {});
    EXPECT_FLOAT_EQ(fresh.Duration(), 0.f);
    // Being refused by a sequence must not harm the tween: it goes on playing by itself.
    EXPECT_TRUE(played.IsActive());
}

}  // namespace
