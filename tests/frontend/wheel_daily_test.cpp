// The daily check against a small in-process time service: the date text's exact form, the
// grant on first use and on a new service date, and the failures that grant nothing.
#include <httplib.h>

#include <chrono>
#include <thread>

#include "tests/frontend/wheel_lab.h"

namespace wheel_test {
namespace {

using engine::LogLevel;

// Checks the date parser by itself, then runs the daily check in a scene against an HTTP server on
// its own thread. DailyLab starts that server, and its Check loads a scene with one manager aimed
// at a path and steps the engine until a log line shows the outcome. The tests then read the grant
// from the preferences, which last from one Check to the next within a test and so stand for the
// player's earlier days. Teardown has to stop the server before it joins the thread, or the join
// would never return.
TEST(DailyDate, OnlyTheExactMonthDayYearFormParses) {
    struct Good {
        const char* text;
        const char* today;
        const char* iso;
    };
    // The last row is a leap day: 2024 has a February 29, while the same day in 2025 is among the
    // refused texts.
    for (Good g : {Good{"12/31/2025 23:59:59", "2025-12-31", "2025-12-31T23:59:59Z"},
                   Good{"01/02/2026 00:00:00", "2026-01-02", "2026-01-02T00:00:00Z"},
                   Good{"02/29/2024 12:30:05", "2024-02-29", "2024-02-29T12:30:05Z"}}) {
        auto d = DailyWheelManager::ParseDate(g.text);
        // Stops here on a failed parse, because the next lines dereference the result.
        ASSERT_TRUE(d) << g.text;
        EXPECT_EQ(d->Today(), g.today);
        EXPECT_EQ(d->Iso(), g.iso);
    }
    // Most texts differ from a good one in a single point: the order, the separator, the padding,
    // a space or line break at an end, or one number past its range. Second 60 is refused too, so
    // a leap second does not parse.
    for (const char* bad : {"", "31/12/2025 23:59:59",  // day first (many locales)
                            "31.12.2025 23:59:59", "2025-12-31 23:59:59", "2025/12/31 23:59:59",
                            "12/31/2025 11:59:59 PM", "12/31/2025 23:59", "1/2/2026 0:00:00", "12/31/25 23:59:59",
                            " 12/31/2025 23:59:59", "12/31/2025 23:59:59\n", "12/31/2025T23:59:59",
                            "02/29/2025 00:00:00", "13/01/2025 00:00:00", "12/32/2025 00:00:00",
                            "12/31/2025 24:00:00", "12/31/2025 23:60:00", "12/31/2025 23:59:60", "1a/31/2025 23:59:59",
                            "{\"currentDateTime\":\"12/31/2025 23:59:59\"}"})
        EXPECT_FALSE(DailyWheelManager::ParseDate(bad)) << bad;
}

// A time service on loopback: "/good" answers a fixed date, "/other" another date, "/bad" a
// date in another form, "/down" a server error.
class DailyLab : public EngineLab {
protected:
    // All answers are registered before the thread starts listening, so no request can arrive
    // ahead of its handler.
    void SetUp() override {
        server.Get("/good", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("12/31/2025 23:59:59", "text/plain");
        });
        server.Get("/other", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("01/01/2026 00:00:07", "text/plain");
        });
        server.Get("/bad", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("31.12.2025 23:59", "text/plain");
        });
        server.Get("/down", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            // The body is a valid date, so nothing but the status can make this answer fail.
            res.set_content("12/31/2025 23:59:59", "text/plain");
        });
        // One request per connection, so stopping never waits on an idle keep-alive.
        server.set_keep_alive_max_count(1);
        // The system picks a free port, so parallel runs do not collide; a failed bind gives no
        // positive number and ends the setup.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        // Listening blocks until the server is stopped, so it needs a thread of its own.
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        server.stop();
        // A test may have joined the thread already, and joining twice would throw. Leaving it
        // unjoined would end the program when the member is destroyed.
        if (thread.joinable()) thread.join();
    }

    // Runs one daily check of `path` ("" = no address) in a fresh scene, until it has answered.
    void Check(const std::string& path) {
        answered = false;
        // The path is captured by value because the scene function is kept by the engine and runs
        // at the load, not here.
        eng.RegisterScene("Menu", [this, path] {
            auto* d = GameObject::Create("DailyWheelManager")->AddComponent<DailyWheelManager>();
            d->url = path.empty() ? "" : "http://127.0.0.1:" + std::to_string(port) + path;
        });
        // Only lines logged from here on count as this check's answer; those of an earlier check
        // in the same test are skipped.
        size_t before = logs.size();
        eng.LoadSceneNow("Menu");
        // Gives up after 4000 rounds, at least four seconds of sleeping. Check itself does not
        // fail then, so callers must assert answered before they trust the preferences.
        for (int i = 0; i < 4000; ++i) {
            eng.Step(kDt);
            for (size_t k = before; k < logs.size(); ++k) {
                const std::string& m = logs[k].second;
                // Calling rfind with position 0 tests for a prefix. The three prefixes cover a
                // parsed date, a text that does not parse, and a request that failed or was never
                // sent.
                if (m.rfind("Today: ", 0) == 0 || m.rfind("Failed to parse date: ", 0) == 0 ||
                    m.rfind("[DailyWheel] ", 0) == 0)
                    answered = true;
            }
            if (answered) break;
            // Stepping moves only the engine's time; the server thread needs real time to reply.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One more frame runs after the answer, before the test looks at the results.
        eng.Step(kDt);
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    bool answered = false;
};

TEST_F(DailyLab, AFirstAnswerStoresTheServiceDateAndGrantsOnce) {
    Check("/good");
    ASSERT_TRUE(answered);
    EXPECT_TRUE(Logged(LogLevel::Info, "jsonResponse : 12/31/2025 23:59:59"));
    EXPECT_TRUE(Logged(LogLevel::Info, "Parsed Date: 2025-12-31T23:59:59Z"));
    EXPECT_TRUE(Logged(LogLevel::Info, "Today: 2025-12-31"));
    // The day alone is stored, without the time, so a later answer on the same date compares
    // equal.
    EXPECT_EQ(PlayerPrefs::GetString(DailyWheelManager::LAST_SPIN_DATE_KEY), "2025-12-31");
    EXPECT_EQ(PlayerPrefs::GetInt(DailyWheelManager::STATUS_FREE_SPIN), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(DailyWheelManager::RANDOM_SKIN_ON_FORTUNE_WHEEL), 1);
    EXPECT_EQ(DailyWheelManager::Instance->timeData.currentDateTime, "2025-12-31T23:59:59Z");

    // The free spin is used and the set drawn; the same service date grants nothing more.
    PlayerPrefs::SetInt(DailyWheelManager::STATUS_FREE_SPIN, 0);
    PlayerPrefs::SetInt(DailyWheelManager::RANDOM_SKIN_ON_FORTUNE_WHEEL, 0);
    Check("/good");
    ASSERT_TRUE(answered);
    EXPECT_EQ(PlayerPrefs::GetInt(DailyWheelManager::STATUS_FREE_SPIN), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(DailyWheelManager::RANDOM_SKIN_ON_FORTUNE_WHEEL), 0);

    // A new service date grants again.
    Check("/other");
    // The stored 2025-12-31 differs from the service's 2026-01-01, so both flags return to 1 and
    // the new day replaces the old.
    ASSERT_TRUE(answered);
    EXPECT_EQ(PlayerPrefs::GetString(DailyWheelManager::LAST_SPIN_DATE_KEY), "2026-01-01");
    EXPECT_EQ(PlayerPrefs::GetInt(DailyWheelManager::STATUS_FREE_SPIN), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(DailyWheelManager::RANDOM_SKIN_ON_FORTUNE_WHEEL), 1);
}

TEST_F(DailyLab, AnswersThatFailGrantNothing) {
    struct Case {
        const char* path;
        LogLevel level;
        const char* line;
    };
    // The rows run in one engine with the same preferences, and each must leave all three keys
    // absent, not merely 0.
    for (Case c : {Case{"/bad", LogLevel::Error, "Failed to parse date: 31.12.2025 23:59"},
                   Case{"/down", LogLevel::Warning, "[DailyWheel] The daily time request failed: status 500"},
                   Case{"", LogLevel::Info, "[DailyWheel] No daily time service is set; no free spin from this check"}}) {
        SCOPED_TRACE(c.path);
        Check(c.path);
        ASSERT_TRUE(answered);
        EXPECT_TRUE(Logged(c.level, c.line));
        EXPECT_FALSE(PlayerPrefs::HasKey(DailyWheelManager::LAST_SPIN_DATE_KEY));
        EXPECT_FALSE(PlayerPrefs::HasKey(DailyWheelManager::STATUS_FREE_SPIN));
        EXPECT_FALSE(PlayerPrefs::HasKey(DailyWheelManager::RANDOM_SKIN_ON_FORTUNE_WHEEL));
    }
    // Nobody listening: the request fails and is not retried.
    server.stop();
    // Waits for the listening loop to end, so the next request finds nobody at the port. Teardown
    // then sees a thread that is no longer joinable.
    thread.join();
    Check("/good");
    ASSERT_TRUE(answered);
    EXPECT_FALSE(PlayerPrefs::HasKey(DailyWheelManager::LAST_SPIN_DATE_KEY));
}

// A is created first and keeps the static instance; B finds it taken. The frame after the load
// lets the removal finish before the managers are counted.
TEST_F(DailyLab, ASecondCheckerDestroysItself) {
    eng.RegisterScene("Menu", [] {
        GameObject::Create("A")->AddComponent<DailyWheelManager>();
        GameObject::Create("B")->AddComponent<DailyWheelManager>();
    });
    eng.LoadSceneNow("Menu");
    eng.Step(kDt);
    EXPECT_EQ(engine::FindObjectsOfType<DailyWheelManager>().size(), 1u);
    EXPECT_EQ(DailyWheelManager::Instance->gameObject()->name(), "A");
}

}  // namespace
}  // namespace wheel_test
