#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/engine.h"

using namespace engine;

namespace {

Task<int> Later(int v, double ms) {
    co_await Delay(ms);
    co_return v;
}

Task<int> Sum() {
    int a = co_await Later(2, 100);
    int b = co_await Later(3, 100);
    co_return a + b;
}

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
    for (int i = 0; i < 11 && !t.done(); ++i) eng.Step(0.02);  // 200 ms of real time
    ASSERT_TRUE(t.done());
    EXPECT_EQ(t.result(), 5);
}

TEST(Tasks, ExceptionsReachTheAwaiterOrTheLog) {
    Engine eng;
    Engine::Scope s(eng);
    std::vector<std::string> errors;
    eng.setLogSink([&](LogLevel l, const std::string& m) { if (l == LogLevel::Error) errors.push_back(m); });
    bool caught = false;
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
    worker.join();
    EXPECT_TRUE(got.empty());  // not resumed on the worker
    eng.Step(0.016);
    EXPECT_EQ(got, "hello");
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
    EXPECT_FALSE(tcs.SetResult("again"));
}

TEST(Tasks, PostsRunInOrderAtTheStartOfTheNextFrame) {
    Engine eng;
    std::vector<int> order;
    std::thread a([&] { eng.Post([&] { order.push_back(1); }); });
    a.join();
    eng.Post([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    eng.Step(0.016);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
