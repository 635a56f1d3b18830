// The fortune wheel's daily free spin against a real snowvault-server: the game asks the back
// end it was given for the time, and the server's clock decides the service date. Launches on
// one data folder across the server's midnight grant one free spin per service date.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/game.h"
#include "frontend/DailyWheelManager.h"
#include "platform/engine/engine.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/click.h"
#include "server/api.h"
#include "server/server.h"

namespace {

constexpr int64_t kMarch14At235900Utc = 1773532740000;

// One launch of the game on `dir` against `server`, stepped until `done` or a real-time limit.
class Launch {
public:
    Launch(const std::filesystem::path& dir, const std::string& server) {
        app::Options o;
        o.headless = true;
        o.dataDir = dir.string();
        o.seed = 5;
        o.server = server;
        game_ = std::make_unique<app::Game>(o);
        logSink_ = game_->engine().AddLogSink([this](engine::LogLevel, const std::string& s) {
            std::lock_guard<std::mutex> lock(m_);
            logs_.push_back(s);
        });
        EXPECT_TRUE(game_->Start());
    }
    // The game logs while it shuts down: it must go before the journal it logs into.
    ~Launch() { game_.reset(); }
    bool Logged(const std::string& s) {
        std::lock_guard<std::mutex> lock(m_);
        return std::find(logs_.begin(), logs_.end(), s) != logs_.end();
    }
    // Steps frames (with short real pauses for the HTTP thread) until `done`; false on timeout.
    bool StepUntil(const std::function<bool()>& done, double seconds = 30) {
        auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < limit) {
            engine::Engine::Scope s(game_->engine());
            game_->engine().Step(1.0 / 60);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Boots into the menu and waits until the daily check has read the service's date.
    void OpenMenuAndCheck(const std::string& today) {
        ASSERT_TRUE(StepUntil([&] { return Logged("Today: " + today); })) << "no daily check for " << today;
    }
    int FreeSpinFlag() {
        engine::Engine::Scope s(game_->engine());
        return prefs::PlayerPrefs::GetInt(DailyWheelManager::STATUS_FREE_SPIN, 0);
    }
    std::string LastSpinDate() {
        engine::Engine::Scope s(game_->engine());
        return prefs::PlayerPrefs::GetString(DailyWheelManager::LAST_SPIN_DATE_KEY, "");
    }
    // Opens the wheel and takes the free spin once the wheel is ready, as a player does.
    void TakeFreeSpin() {
        auto tap = [this](const char* name) {
            engine::Engine::Scope s(game_->engine());
            engine::GameObject* b = engine::GameObject::Find(name);
            return b != nullptr && ui::Click(b);
        };
        ASSERT_TRUE(tap("FortuneWheelButton"));
        EXPECT_TRUE(StepUntil([&] { return tap("FreeSpinButton") && FreeSpinFlag() == 0; })) << "no free spin taken";
    }

private:
    std::unique_ptr<app::Game> game_;
    std::mutex m_;
    std::vector<std::string> logs_;
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

class DailySpinE2E : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("snowvault-daily-e2e-" + std::to_string(::getpid()));
    std::shared_ptr<server::ManualClock> clock = std::make_shared<server::ManualClock>(kMarch14At235900Utc);
    std::unique_ptr<server::Server> srv;
    std::string url;

    void SetUp() override {
        std::filesystem::remove_all(dir);
        server::ServerOptions o;
        o.httpPort = 0;
        o.relayPort = 0;
        o.httpThreads = 4;
        o.clock = clock;
        o.log = std::make_shared<server::Logger>(server::LogLevel::Off);
        srv = std::make_unique<server::Server>(o);
        ASSERT_TRUE(srv->Start());
        url = "http://127.0.0.1:" + std::to_string(srv->httpPort());
    }
    void TearDown() override {
        if (srv) srv->Stop();
        std::filesystem::remove_all(dir);
    }
};

TEST(TimeText, IsTheClocksUtcTimeInTheWheelsForm) {
    struct Case { int64_t ms; const char* text; } cases[] = {
        {kMarch14At235900Utc, "03/14/2026 23:59:00"},
        {kMarch14At235900Utc + 59999, "03/14/2026 23:59:59"},
        {kMarch14At235900Utc + 61000, "03/15/2026 00:00:01"},
        {951782400000, "02/29/2000 00:00:00"},
    };
    for (const auto& c : cases) {
        server::ManualClock clock(c.ms);
        std::string text = server::api::TimeText(clock);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(DailyWheelManager::ParseDate(text)) << text;
    }
}

TEST_F(DailySpinE2E, OneFreeSpinPerServiceDateAcrossTheServersMidnight) {
    {
        Launch first(dir, url);
        first.OpenMenuAndCheck("2026-03-14");
        EXPECT_EQ(first.FreeSpinFlag(), 1);
        EXPECT_EQ(first.LastSpinDate(), "2026-03-14");
        first.TakeFreeSpin();
    }
    {
        // The same service date: the spin taken stays taken.
        Launch again(dir, url);
        again.OpenMenuAndCheck("2026-03-14");
        EXPECT_EQ(again.FreeSpinFlag(), 0);
    }
    clock->Advance(2 * 60 * 1000);
    {
        Launch nextDay(dir, url);
        nextDay.OpenMenuAndCheck("2026-03-15");
        EXPECT_EQ(nextDay.FreeSpinFlag(), 1);
        EXPECT_EQ(nextDay.LastSpinDate(), "2026-03-15");
        nextDay.TakeFreeSpin();
    }
    Launch sameDay(dir, url);
    sameDay.OpenMenuAndCheck("2026-03-15");
    EXPECT_EQ(sameDay.FreeSpinFlag(), 0);
}

}  // namespace
