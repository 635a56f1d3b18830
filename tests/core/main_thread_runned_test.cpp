/*
 * Checks that actions handed to MainThreadRunned from other threads run later, in order, on the
 * thread that steps the engine. The fixture keeps one engine current and one runner alive; a test
 * posts actions, calls Frame to drain the queue, then reads what the actions recorded. Posting
 * goes either through RunOnMainThread, which needs a current engine on the calling thread, or
 * through the handle from SharedQueue, which does not. Poster threads are joined before their
 * results are checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/MainThreadRunned.h"

using namespace engine;

namespace {

struct Counter : Component {
    int hits = 0;
};

struct MainThreadFixture : ::testing::Test {
    // Declared before the engine, so it is destroyed after it and can still take messages logged
    // while the engine shuts down.
    std::vector<std::string> errors;
    Engine eng;
    Engine::Scope scope{eng};
    MainThreadRunned* runner = nullptr;
    std::vector<std::string> order;

    void SetUp() override {
        logSink_ = eng.AddLogSink([this](LogLevel level, const std::string& m) {
            if (level == LogLevel::Error) errors.push_back(m);
        });
        // The sink is installed first, so errors logged while the runner is being created are
        // recorded too.
        runner = GameObject::Create("MainThread")->AddComponent<MainThreadRunned>();
    }
    void Frame() { eng.Step(1.0 / 60); }
    // The returned action owns a copy of the text and appends it only when run, so the vector
    // shows execution order, not posting order.
    MainThreadRunned::Action Push(std::string s) {
        return [this, s] { order.push_back(s); };
    }
    // Whether a thread other than this one can take the queue's lock right now.
    static bool OtherThreadCanLock(MainThreadRunned::Queue& q) {
        bool got = false;
        // The attempt needs a thread of its own: the draining thread can re-enter a lock it
        // already holds, so trying from there would prove nothing.
        std::thread t([&] {
            got = q.queueLock.try_lock();
            // A successful attempt must be undone here, since the thread is about to end and
            // nobody else could release its lock.
            if (got) q.queueLock.unlock();
        });
        t.join();
        return got;
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

TEST_F(MainThreadFixture, ActionsPostedFromAnotherThreadRunInOrderOnTheMainThreadNextFrame) {
    std::vector<std::thread::id> ranOn;
    std::thread poster([&] {
        // The current engine is set per thread, so the poster opens its own scope before using the
        // static call.
        Engine::Scope s(eng);
        for (int i = 0; i < 3; ++i)
            MainThreadRunned::RunOnMainThread([&, i] {
                order.push_back(std::to_string(i));
                ranOn.push_back(std::this_thread::get_id());
            });
    });
    // After the join all three posts are queued, so an empty vector means they are waiting, not
    // that they have yet to be posted.
    poster.join();
    EXPECT_TRUE(order.empty());  // nothing runs inside the post
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"0", "1", "2"}));
    for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
    Frame();
    EXPECT_EQ(order.size(), 3u);  // each runs once
}

TEST_F(MainThreadFixture, ConcurrentPostsThroughAHandleAreNeitherLostNorReordered) {
    constexpr int kPosts = 2000;
    std::shared_ptr<MainThreadRunned::Queue> q = MainThreadRunned::SharedQueue();
    std::vector<int> seen;
    std::atomic<bool> done{false};
    // The handle needs no current engine on the posting thread.
    std::thread poster([&] {
        // Only the actions touch the vector, and they run on the stepping thread, so it needs no
        // lock even though posting is concurrent.
        for (int i = 0; i < kPosts; ++i) q->Post([&seen, i] { seen.push_back(i); });
        done = true;
    });
    while (!done) Frame();
    poster.join();
    // The last posts may land after a drain has finished but before the loop sees the flag, so one
    // more frame collects them.
    Frame();
    // Fatal on a mismatch, because the loop below indexes up to the expected count.
    ASSERT_EQ(seen.size(), static_cast<size_t>(kPosts));
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(seen[i], i);
}

TEST_F(MainThreadFixture, AnActionPostedByAQueuedActionRunsInTheSameDrainAfterTheOthers) {
    MainThreadRunned::RunOnMainThread([this] {
        order.push_back("A");
        MainThreadRunned::RunOnMainThread(Push("B"));  // re-enters the held lock
    });
    MainThreadRunned::RunOnMainThread(Push("C"));
    Frame();
    // While A runs, C is already waiting, so B joins behind it: the queue goes from A, C to C, B,
    // and one frame empties it.
    EXPECT_EQ(order, (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(MainThreadRunned::SharedQueue()->size(), 0u);
}

TEST_F(MainThreadFixture, TheLockIsHeldForTheWholeDrainAndReleasedAfter) {
    auto q = MainThreadRunned::SharedQueue();
    std::vector<bool> duringDrain;
    MainThreadRunned::RunOnMainThread([&] { duringDrain.push_back(OtherThreadCanLock(*q)); });
    // The second probe shows that the lock was not given up once the first action had finished.
    MainThreadRunned::RunOnMainThread([&] { duringDrain.push_back(OtherThreadCanLock(*q)); });
    // Baseline: the helper reports true on an idle queue, so the false results come from the
    // drain.
    EXPECT_TRUE(OtherThreadCanLock(*q));
    Frame();
    EXPECT_EQ(duringDrain, (std::vector<bool>{false, false}));
    EXPECT_TRUE(OtherThreadCanLock(*q));
}

TEST_F(MainThreadFixture, AThrowingActionEndsTheDrainAndTheRestRunNextFrame) {
    auto q = MainThreadRunned::SharedQueue();
    MainThreadRunned::RunOnMainThread(Push("A"));
    MainThreadRunned::RunOnMainThread([] { throw std::runtime_error("boom"); });
    MainThreadRunned::RunOnMainThread(Push("C"));
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"A"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"MainThreadRunned: a queued action failed: boom"}));
    // Only C is left: A has run, and the throwing action was taken off the queue even though it
    // failed.
    EXPECT_EQ(q->size(), 1u);
    EXPECT_TRUE(OtherThreadCanLock(*q));  // released while unwinding
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"A", "C"}));  // the failed one is not retried
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(MainThreadFixture, MissingActionsAndTargetsLeaveTheQueueUnchanged) {
    Counter* c = GameObject::Create("T")->AddComponent<Counter>();
    MainThreadRunned::RunOnMainThread(nullptr);
    MainThreadRunned::RunOnMainThread(MainThreadRunned::Action{});
    MainThreadRunned::RunOnMainThread(c, nullptr);
    // An explicit null target drops the action, unlike the one-argument form, which has no target
    // to check.
    MainThreadRunned::RunOnMainThread(static_cast<const Object*>(nullptr), Push("never"));
    // Checked before any frame, so the calls were refused when posted rather than skipped by the
    // drain.
    EXPECT_EQ(MainThreadRunned::SharedQueue()->size(), 0u);
    Frame();
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainThreadFixture, TwoLiveCopiesRunEachActionExactlyOnce) {
    MainThreadRunned* second = GameObject::Create("MainThread2")->AddComponent<MainThreadRunned>();
    EXPECT_EQ(MainThreadRunned::instance.get(), runner);
    EXPECT_EQ(runner->gameObject()->scene(), eng.dontDestroyScene());
    EXPECT_NE(second->gameObject()->scene(),
              eng.dontDestroyScene());  // the copy stays in its scene
    int runs = 0;
    for (int i = 0; i < 3; ++i) MainThreadRunned::RunOnMainThread([&] { ++runs; });
    Frame();
    // Both copies are stepped in this frame; if each ran the whole queue the count would be 6.
    EXPECT_EQ(runs, 3);
    Frame();
    EXPECT_EQ(runs, 3);
}

// A queued action whose target was destroyed before the drain must not run (it would touch freed
// memory).
struct TargetCase {
    const char* label;
    bool destroyBeforeDrain;
    int expectedRuns;
};
// GoogleTest finds this by argument type and prints the label in failure messages instead of raw
// bytes.
void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.label;
}
struct TargetLiveness : MainThreadFixture, ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetLiveness, TheActionRunsOnlyWhileItsTargetLives) {
    GameObject* go = GameObject::Create("Target");
    Counter* target = go->AddComponent<Counter>();
    Frame();
    runner->setEnabled(false);  // hold the drain until the target's fate is settled
    int runs = 0;
    std::thread poster([&] {
        Engine::Scope s(eng);
        MainThreadRunned::RunOnMainThread(target, [&runs, target] {
            ++runs;
            ++target->hits;
        });
    });
    poster.join();
    // Destroy only marks the object; the runner is disabled, so the action is still queued when
    // the next frame completes the removal.
    if (GetParam().destroyBeforeDrain) Destroy(go);
    Frame();  // a pending destroy completes here
    runner->setEnabled(true);
    Frame();
    EXPECT_EQ(runs, GetParam().expectedRuns);
    // Holds in both cases: an action whose target is gone is discarded, not kept for a later
    // frame.
    EXPECT_EQ(MainThreadRunned::SharedQueue()->size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Targets, TargetLiveness,
                         ::testing::Values(TargetCase{"Alive", false, 1},
                                           TargetCase{"Destroyed", true, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

// The runner was moved to the scene that outlives loads, so its pointer must still be the
// published instance after the switch.
TEST_F(MainThreadFixture, TheFirstCopySurvivesSceneLoadsAndKeepsDraining) {
    eng.RegisterScene("Next", [] { GameObject::Create("Other"); });
    SceneManager::LoadScene("Next");
    Frame();
    ASSERT_EQ(MainThreadRunned::instance.get(), runner);
    MainThreadRunned::RunOnMainThread(Push("after load"));
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"after load"}));
}

TEST(MainThreadEngines, EachEngineKeepsItsOwnQueue) {
    Engine a, b;
    int ranA = 0, ranB = 0;
    {
        Engine::Scope s(a);
        GameObject::Create("MT")->AddComponent<MainThreadRunned>();
        MainThreadRunned::RunOnMainThread([&] { ++ranA; });
    }
    {
        Engine::Scope s(b);
        GameObject::Create("MT")->AddComponent<MainThreadRunned>();
    }
    // Stepping b first would run a's action if the two engines shared one queue.
    b.Step(1.0 / 60);
    EXPECT_EQ(ranA, 0);
    a.Step(1.0 / 60);
    EXPECT_EQ(ranA, 1);
    EXPECT_EQ(ranB, 0);
}

}  // namespace
