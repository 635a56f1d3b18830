// A whole endless run played by a bot: boot, the menu's one-player endless run, then the committed
// script of presses and releases (fixtures/endless_bot.txt). The run must pass 20 points without
// losing a penguin, with the pickups and the floes the seeded generator stands for.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <unistd.h>

#include "core/SeededStream.h"
#include "endless_run.h"

namespace {

using endless_e2e::RunResult;

struct Fixture {
    std::string script;
    long lastFrame = 0;
    int score = -1, fish = -1, gems = -1;  // "# expect score N fish F gems G"
};

Fixture LoadFixture() {
    Fixture f;
    std::ifstream in(std::string(SNOWVAULT_E2E_FIXTURES) + "/endless_bot.txt");
    std::stringstream all;
    all << in.rdbuf();
    f.script = all.str();
    std::istringstream lines(f.script);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("# expect", 0) == 0) {
            std::istringstream e(line.substr(8));
            std::string key;
            int value;
            while (e >> key >> value) {
                if (key == "score") f.score = value;
                if (key == "fish") f.fish = value;
                if (key == "gems") f.gems = value;
            }
        } else if (!line.empty() && line[0] != '#') {
            f.lastFrame = std::max(f.lastFrame, std::stol(line));
        }
    }
    return f;
}

std::filesystem::path RunDir(const char* name) {
    return std::filesystem::temp_directory_path() / ("snowvault-endless-e2e-" + std::to_string(::getpid()) + name);
}

class EndlessBot : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fixture = new Fixture(LoadFixture());
        run = new RunResult(endless_e2e::RunEndless(RunDir("a"), fixture->script, fixture->lastFrame + endless_e2e::kAfterLast));
    }
    static void TearDownTestSuite() {
        delete run;
        delete fixture;
    }
    static Fixture* fixture;
    static RunResult* run;
};
Fixture* EndlessBot::fixture = nullptr;
RunResult* EndlessBot::run = nullptr;

TEST_F(EndlessBot, PassesTwentyPointsWithoutLosingAPenguin) {
    ASSERT_GT(fixture->lastFrame, 0) << "the bot script is missing or empty";
    EXPECT_EQ(run->rc, 0);
    EXPECT_EQ(run->scene, "Endless");
    EXPECT_TRUE(run->Logged("scene loaded: Endless"));
    EXPECT_GE(run->score, 20);
    EXPECT_EQ(run->score, fixture->score);
    EXPECT_FALSE(run->gameOver);
    EXPECT_FALSE(run->Logged("game over!"));
}

TEST_F(EndlessBot, CollectsTheFishAndGemsLyingOnTheFloesItReached) {
    EXPECT_EQ(run->currentFish, fixture->fish);
    EXPECT_EQ(run->gems, fixture->gems);
    EXPECT_EQ(run->fish, run->currentFish);  // a fresh save record holds none
    int fishFloes = 0, gemFloes = 0;
    for (size_t i = 0; i < run->placements.size() && static_cast<int>(i) < run->score + 2; ++i) {
        fishFloes += run->placements[i] == "FishFloe";
        gemFloes += run->placements[i] == "GemFloe";
    }
    EXPECT_LE(run->currentFish, fishFloes);
    EXPECT_LE(run->gems, gemFloes);
    EXPECT_GT(run->currentFish + run->gems, 0);
}

// The floes the run placed are the ones the seeded streams name: the reward stream (seed 123)
// chooses reward or ordinary floes and their kind past 14 points, the detail stream (seed 456)
// the ordinary template. The first frame's two floes come from the shared generator.
TEST_F(EndlessBot, PlacesTheFloesTheSeededStreamsName) {
    ASSERT_EQ(run->placements.size(), static_cast<size_t>(run->score) + 2);
    SeededStream reward(123), detail(456);
    const std::vector<std::vector<std::string>> kinds = {{"Floe", "Floe"}, {"MovingFloe"}, {"SinkingFloe"}};
    for (int call = 0; call <= run->score; ++call) {
        std::string expected = "reward";
        if (reward.real() <= 0.7f) {
            size_t kind = 0;
            if (call > 14) {
                float r = reward.real();
                kind = r <= 0.33f ? 0 : (r <= 0.66f ? 1 : 2);
            }
            expected = kinds[kind][static_cast<size_t>(detail.Int(0, static_cast<int>(kinds[kind].size())))];
        }
        if (call == 0) continue;
        const std::string& placed = run->placements[static_cast<size_t>(call) + 1];
        if (expected == "reward")
            EXPECT_TRUE(placed == "FishFloe" || placed == "GemFloe") << call << ": " << placed;
        else
            EXPECT_EQ(placed, expected) << call;
    }
    EXPECT_EQ(run->placements[0], "Floe");
    EXPECT_EQ(run->placements[1], "Floe");
}

TEST_F(EndlessBot, TheSameScriptPlaysTheSameRun) {
    RunResult again = endless_e2e::RunEndless(RunDir("b"), fixture->script, fixture->lastFrame + endless_e2e::kAfterLast);
    EXPECT_EQ(again.placements, run->placements);
    EXPECT_EQ(again.score, run->score);
    EXPECT_EQ(again.currentFish, run->currentFish);
    EXPECT_FLOAT_EQ(again.blueX, run->blueX);
    EXPECT_FLOAT_EQ(again.redX, run->redX);
}

}  // namespace
