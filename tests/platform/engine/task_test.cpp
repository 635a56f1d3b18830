/*
 * Drives coroutine tasks by stepping an Engine by hand, so each test decides when delays run out
 * and queued resumptions are delivered. A task runs inside the call that creates it up to its
 * first real wait, and later steps carry it on. The first tests cover timing, exceptions and
 * results set on another thread. The later ones count live coroutine frames through a shared
 * counter, to show that chains cut off by engine shutdown or an abandoned source are destroyed
 * without running further.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"

using namespace engine;

namespace {

// Both parameters are taken by value, so they live in the coroutine frame and stay valid after the
// caller's expression ends.
Task<int> Later(int v, double ms) {
    co_await Delay(ms);
    co_return v;
}

// The second Later is not called until the first has delivered its value, so the waits add up: 100
// + 100 = 200 ms, and the result is 2 + 3 = 5.
Task<int> Sum() {
    int a = co_await Later(2, 100);
    int b = co_await Later(3, 100);
    co_return a + b;
}

// The delay moves the throw out of the initial call and into a later Step, where no ordinary
// caller is on the stack to catch it.
Task<> Fails() {
    co_await Delay(10);
    throw std::runtime_error("service down");
}

TEST(Tasks, DelaysWaitRealMillisecondsAndIgnoreTimeScale) {
    Engine eng;
    Engine::Scope s(eng);
    Time::setTimeScale(0);
    Task<int> t = Sum();
    EXPECT_FALSE(t.done());
    // Eleven steps of 20 ms allow 220 ms, one step more than the 200 ms needed, so rounding in the
    // summed time cannot fail the test.
    for (int i = 0; i < 11 && !t.done(); ++i) eng.Step(0.02);  // 200 ms of real time
    ASSERT_TRUE(t.done());
    EXPECT_EQ(t.result(), 5);
}

TEST(Tasks, ExceptionsReachTheAwaiterOrTheLog) {
    Engine eng;
    Engine::Scope s(eng);
    std::vector<std::string> errors;
    auto sink = eng.AddLogSink([&](LogLevel l, const std::string& m) { if (l == LogLevel::Error) errors.push_back(m); });
    bool caught = false;
    // A lambda coroutine reaches its captures through the closure object, so the closure must be a
    // named local that outlives the suspended frame.
    auto outer = [&]() -> Task<> {
        try {
            co_await Fails();
        } catch (const std::exception& e) {
            caught = std::string(e.what()) == "service down";
        }
    };
    outer();
    Fails();  // fire and forget
    for (int i = 0; i < 5; ++i) eng.Step(0.02);
    EXPECT_TRUE(caught);
    // Two tasks threw but one error is expected: the awaited exception was caught in outer, and
    // only the one nobody awaited is logged.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("service down"), std::string::npos);
}

TEST(Tasks, CompletionFromAnotherThreadResumesOnTheMainThread) {
    Engine eng;
    Engine::Scope s(eng);
    TaskCompletionSource<std::string> tcs;
    std::thread::id resumedOn;
    std::string got;
    auto waiter = [&]() -> Task<> {
        got = co_await tcs;
        resumedOn = std::this_thread::get_id();
    };
    waiter();
    std::thread worker([&] { tcs.SetResult("hello"); });
    // Joining first means SetResult has fully returned, so an empty string below proves the
    // resumption was queued and did not run on the worker.
    worker.join();
    EXPECT_TRUE(got.empty());  // not resumed on the worker
    eng.Step(0.016);
    EXPECT_EQ(got, "hello");
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
    // A source accepts one result; later attempts return false.
    EXPECT_FALSE(tcs.SetResult("again"));
}

TEST(Tasks, PostsRunInOrderAtTheStartOfTheNextFrame) {
    Engine eng;
    std::vector<int> order;
    std::thread a([&] { eng.Post([&] { order.push_back(1); }); });
    // Joining before the second Post fixes the queue order, so 1 must come before 2.
    a.join();
    eng.Post([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    eng.Step(0.016);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// Counts how many frames still hold one (a local of each task below).
struct Alive {
    // Inside the body n is the parameter, not the member, but both refer to the same counter.
    explicit Alive(int& n) : n(n) { ++n; }
    ~Alive() { --n; }
    // Being a reference, the counter must outlive every frame, which is why the tests declare it
    // before the engine.
    int& n;
};

// The local Alive is destroyed when the body ends or when the suspended frame is destroyed, so the
// counter covers both ways out. wait is held by value and lives in the frame.
Task<int> Inner(int& alive, std::function<Task<int>()> wait) {
    Alive a(alive);
    int v = co_await wait();
    co_return v + 1;
}

Task<> Outer(int& alive, bool& finished, std::function<Task<int>()> wait) {
    Alive a(alive);
    co_await Inner(alive, std::move(wait));
    // Reached only if Inner resumes and returns, so a false flag afterwards shows that the chain
    // was dropped, not completed.
    finished = true;
}

// What the innermost frame of a two-task chain is suspended on when its engine goes.
struct Suspension {
    const char* name;
    std::function<Task<int>(TaskCompletionSource<int>&)> wait;
    bool setAfterward;  // the producer answers only after the engine is gone
};

class TasksAtShutdown : public ::testing::TestWithParam<Suspension> {};

TEST_P(TasksAtShutdown, AreDestroyedWithTheirEngineAndNeverResume) {
    int alive = 0;
    bool finished = false;
    TaskCompletionSource<int> producer;  // outlives the engine, like a call still in flight
    {
        Engine eng;
        Engine::Scope s(eng);
        Outer(alive, finished, [&] { return GetParam().wait(producer); });
        eng.Step(0.016);
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(eng.liveTaskFrames(), 3u);  // Outer, Inner and the wait
    }
    EXPECT_EQ(alive, 0);
    if (GetParam().setAfterward) {
        // The source still accepts its first result although the frame that awaited it is gone.
        std::thread late([&] { EXPECT_TRUE(producer.SetResult(4)); });
        late.join();
    }
    EXPECT_FALSE(finished);
}

Task<int> AwaitSource(TaskCompletionSource<int>& tcs) { co_return co_await tcs; }
Task<int> AwaitDelay(TaskCompletionSource<int>&) { co_await Delay(60000); co_return 1; }
// Each step resumes the loop and suspends it again at once, so a frame is always waiting when the
// engine goes.
Task<int> AwaitYieldForever(TaskCompletionSource<int>&) {
    for (;;) co_await Yield{};
}

INSTANTIATE_TEST_SUITE_P(
    Tasks, TasksAtShutdown,
    ::testing::Values(Suspension{"CompletionSource", AwaitSource, false},
                      Suspension{"CompletionArrivingLater", AwaitSource, true},
                      Suspension{"LongDelay", AwaitDelay, false},
                      Suspension{"NextFrame", AwaitYieldForever, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Depth counts down to 0 inclusive, so Nest(32) holds 33 frames, and eight sources give 8 * 33 =
// 264. All of them exist before any Step.
Task<int> Nest(int depth, int& alive, TaskCompletionSource<int>& tcs) {
    Alive a(alive);
    if (depth == 0) co_return co_await tcs;
    co_return co_await Nest(depth - 1, alive, tcs);
}

// The engine destroys its frames in no particular order: parents before children or after.
TEST(Tasks, DeepChainsGoWithTheirEngineWhicheverFrameGoesFirst) {
    int alive = 0;
    std::vector<TaskCompletionSource<int>> sources(8);
    {
        Engine eng;
        Engine::Scope s(eng);
        for (auto& tcs : sources) Nest(32, alive, tcs);
        EXPECT_EQ(alive, 8 * 33);
    }
    EXPECT_EQ(alive, 0);
    for (auto& tcs : sources) EXPECT_TRUE(tcs.SetResult(1));
}

TEST(Tasks, AResultSetButNotYetResumedIsDroppedAtShutdown) {
    int alive = 0;
    bool finished = false;
    {
        Engine eng;
        Engine::Scope s(eng);
        TaskCompletionSource<int> tcs;
        Outer(alive, finished, [&] { return AwaitSource(tcs); });
        // No Step follows, so the engine is destroyed with this resumption still pending.
        tcs.SetResult(1);  // the resumption waits in the main-thread queue
    }
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(finished);
}

TEST(Tasks, AnAbandonedCompletionSourceFreesItsWholeChainDuringTheRun) {
    Engine eng;
    Engine::Scope s(eng);
    int alive = 0;
    bool finished = false;
    for (int call = 0; call < 50; ++call) {
        auto tcs = std::make_unique<TaskCompletionSource<int>>();
        Outer(alive, finished, [&] { return AwaitSource(*tcs); });
        eng.Step(0.016);
        tcs.reset();  // the worker that would answer went away
        // The chain is checked after one more step, not straight after the reset.
        eng.Step(0.016);
        ASSERT_EQ(eng.liveTaskFrames(), 0u) << "call " << call;
    }
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(finished);

    // Dropped before the await even began: the same.
    auto early = [&]() -> Task<> {
        Alive a(alive);
        // The optional lets the awaiter be made inside the block and outlive the source it came
        // from.
        std::optional<TaskCompletionSource<int>::Awaiter> awaiter;
        {
            TaskCompletionSource<int> gone;
            awaiter = gone.operator co_await();
        }
        co_await *awaiter;
        finished = true;
    };
    early();
    eng.Step(0.016);
    EXPECT_EQ(eng.liveTaskFrames(), 0u);
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(finished);
}

TEST(Tasks, FinishedTasksLeaveNothingRegistered) {
    Engine eng;
    Engine::Scope s(eng);
    Task<int> t = Sum();
    for (int i = 0; i < 20 && !t.done(); ++i) eng.Step(0.02);
    ASSERT_TRUE(t.done());
    // The handle t is still in scope here, so holding a finished task does not keep its frame
    // registered.
    EXPECT_EQ(eng.liveTaskFrames(), 0u);
}

}  // namespace
