/*
 * Tests coroutines that belong to a component: how they wait, nest, fail and stop. Runner's
 * routines write to the fixture's log as they pass each wait, some with the frame number, so a
 * test can tell which frame resumed them. A routine runs at once up to its first wait inside
 * StartCoroutine, and after that it moves on only when Step advances the engine.
 */
#include <gtest/gtest.h>

#include "probe.h"

using namespace engine;

namespace {

struct Runner : Component {
    std::vector<std::string>* log;
    explicit Runner(std::vector<std::string>* l) : log(l) {}
    Routine Waits(float s) {
        log->push_back("begin");
        co_await WaitForSeconds(s);
        log->push_back("scaled@" + std::to_string(Time::frameCount()));
    }
    Routine Real(float s) {
        co_await WaitForSecondsRealtime(s);
        log->push_back("real@" + std::to_string(Time::frameCount()));
    }
    Routine Child() {
        co_await NextFrame();
        log->push_back("child-done");
    }
    Routine Parent() {
        // The parent is suspended until the child's routine has finished, not merely until its
        // first wait.
        co_await Child();
        log->push_back("parent-after-child");
    }
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("routine failed");
    }
    Routine StopsItself() {
        co_await NextFrame();
        // This also stops the routine that makes the call.
        StopAllCoroutines();
        log->push_back("after-stop");  // still runs to the next suspension point
        co_await NextFrame();
        log->push_back("never");
    }
};

struct RoutineTest : ::testing::Test {
    std::vector<std::string> log;
    std::vector<std::string> errors;
    Engine eng;
    Engine::Scope scope{eng};
    Runner* r = nullptr;
    void SetUp() override {
        logSink_ = eng.AddLogSink([this](LogLevel l, const std::string& m) { if (l == LogLevel::Error) errors.push_back(m); });
        eng.RegisterScene("S", [this] { r = GameObject::Create("r")->AddComponent<Runner>(&log); });
        eng.LoadSceneNow("S");
        // Leaves the clock at 0.1 s in frame 1, the starting point for the frame numbers and times
        // below.
        eng.Step(0.1);  // frame 1
    }
    void Frames(int n, double dt = 0.1) { for (int i = 0; i < n; ++i) eng.Step(dt); }
    bool Has(const std::string& s) { return std::find(log.begin(), log.end(), s) != log.end(); }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

TEST_F(RoutineTest, RunsSynchronouslyUntilTheFirstWait) {
    r->StartCoroutine(r->Waits(0.25f));
    EXPECT_EQ(log, std::vector<std::string>{"begin"});
}

TEST_F(RoutineTest, ScaledWaitStopsAtTimeScaleZeroAndRealWaitGoesOn) {
    r->StartCoroutine(r->Waits(0.25f));
    r->StartCoroutine(r->Real(0.25f));
    Time::setTimeScale(0);
    Frames(5);
    // The wait begins at 0.1 s and ends at 0.35 s; frame 4, at 0.4 s, is the first one past that.
    EXPECT_TRUE(Has("real@4"));
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& s) { return s.rfind("scaled", 0) == 0; }), 0);
    Time::setTimeScale(1);
    Frames(3);
    // Scaled time stood still up to frame 6. Frames 7, 8 and 9 add 0.3 s, the first sum to reach
    // 0.25 s.
    EXPECT_TRUE(Has("scaled@9"));
}

TEST_F(RoutineTest, NestedRoutineResumesTheParentWhenItEnds) {
    r->StartCoroutine(r->Parent());
    Frames(3);
    auto child = std::find(log.begin(), log.end(), "child-done");
    auto parent = std::find(log.begin(), log.end(), "parent-after-child");
    ASSERT_NE(child, log.end());
    ASSERT_NE(parent, log.end());
    EXPECT_LT(child, parent);
}

TEST_F(RoutineTest, RoutinesDieWithTheirComponentAndOnDeactivation) {
    r->StartCoroutine(r->Waits(0.15f));
    // Switching the object off drops the routine for good; switching it on again does not resume
    // it, so "begin" stays the only entry.
    r->gameObject()->SetActive(false);
    Frames(3);
    r->gameObject()->SetActive(true);
    Frames(3);
    EXPECT_FALSE(Has("scaled@3"));
    EXPECT_EQ(log.size(), 1u);
    r->StartCoroutine(r->Waits(0.15f));
    Destroy(r->gameObject());
    Frames(3);
    // The second entry is the new routine's "begin"; destroying the object ended it during its
    // wait.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(RoutineTest, ThrowingRoutineIsLoggedAndStoppingItselfIsSafe) {
    r->StartCoroutine(r->Throws());
    r->StartCoroutine(r->StopsItself());
    // Both routines resume in the same frame, and the exception in one must not keep the other
    // from running.
    Frames(4);
    EXPECT_TRUE(Has("after-stop"));
    EXPECT_FALSE(Has("never"));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("routine failed"), std::string::npos);
}

TEST_F(RoutineTest, InvokeRepeatingUsesScaledTime) {
    int calls = 0;
    // Counted from 0.1 s, the first call is due at 0.4 s and the next ones at 0.6 and 0.8 s, so
    // one call after three frames and three after seven.
    r->InvokeRepeating([&] { ++calls; }, 0.3f, 0.2f);
    Frames(3);  // t = 0.4 after setup's 0.1
    EXPECT_EQ(calls, 1);
    Frames(4);  // t = 0.8
    EXPECT_EQ(calls, 3);
    r->CancelInvoke();
    Frames(5);
    EXPECT_EQ(calls, 3);
}

TEST_F(RoutineTest, WaitUntilChecksEachFrame) {
    bool flag = false;
    struct W : Component {
        // The flag is passed by address so that the routine sees the later change; it has to live
        // as long as the routine waits.
        Routine Go(bool* f, std::vector<std::string>* l) {
            co_await WaitUntil([f] { return *f; });
            l->push_back("until");
        }
    };
    auto* w = r->gameObject()->AddComponent<W>();
    w->StartCoroutine(w->Go(&flag, &log));
    Frames(3);
    EXPECT_FALSE(Has("until"));
    flag = true;
    Frames(1);
    EXPECT_TRUE(Has("until"));
}

}  // namespace
