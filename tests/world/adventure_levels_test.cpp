// Every adventure level as the game builds it: its floes on one ground line, the lift at the end
// that unlocks this level and leads on to the next, lava in every gap of the lava world, and the
// level's finish panel and input blocker ready.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "app/game.h"
#include "core/GameControl.h"
#include "core/GameMode.h"
#include "core/PanelBlock.h"
#include "scenes/adventure_levels.h"
#include "world/AdventureGroundLine.h"
#include "world/Lava.h"
#include "world/LiftPlatform.h"
#include "world/PlayerControl.h"

namespace {

using engine::GameObject;

class Levels : public ::testing::TestWithParam<scenes::AdventureLevel> {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("snowvault-adventure-levels-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        app::Options o;
        o.headless = true;
        o.dataDir = dir.string();
        o.seed = 1;
        game = std::make_unique<app::Game>(o);
        logSink_ = game->engine().AddLogSink([this](engine::LogLevel level, const std::string& m) {
            if (level == engine::LogLevel::Error) errors.push_back(m);
            if (level == engine::LogLevel::Warning) warnings.push_back(m);
        });
        ASSERT_TRUE(game->Start());
    }
    void TearDown() override {
        game.reset();
        std::filesystem::remove_all(dir);
    }
    static inline int counter = 0;
    std::filesystem::path dir;
    std::unique_ptr<app::Game> game;
    std::vector<std::string> errors, warnings;
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

TEST_P(Levels, BuildsItsFloesGroundLineAndLift) {
    const scenes::AdventureLevel& level = GetParam();
    engine::Engine& eng = game->engine();
    engine::Engine::Scope scope(eng);
    eng.Step(1.0 / 60);
    ASSERT_TRUE(eng.HasScene(level.scene));
    auto* holder = GameObject::Create("GameMode");
    engine::DontDestroyOnLoad(holder);
    holder->AddComponent<GameMode>()->gameType = GameMode::GameType::adventure;
    GameControl::replaying = true;
    eng.LoadSceneNow(level.scene);
    for (int i = 0; i < 30; ++i) eng.Step(1.0 / 60);

    // The start floe and every floe of the table, the lift included, make the line.
    AdventureGroundLine* line = AdventureGroundLine::instance.get();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->IsReady());
    EXPECT_EQ(line->platformCount, static_cast<int>(level.steps.size()) + 1);

    auto lifts = engine::FindObjectsOfType<LiftPlatform>();
    ASSERT_EQ(lifts.size(), 1u);
    LiftPlatform* lift = lifts.front();
    EXPECT_EQ(lift->NextLevelUnlock, level.number);
    EXPECT_EQ(lift->NextScene, level.number == 12 ? std::string("Menu")
                                                  : (level.lava ? scenes::LavaLevelName(level.number + 1)
                                                                : scenes::ForestLevelName(level.number + 1)));
    EXPECT_TRUE(eng.HasScene(lift->NextScene));
    EXPECT_EQ(lift->isLavaAdvanture, level.lava);
    EXPECT_FLOAT_EQ(lift->targetPos->transform().position().y - lift->startPos.y, scenes::kLiftRise);
    // The lift ends the level: every other floe lies behind it.
    std::vector<scenes::PlacedFloe> placed = scenes::LayOut(level);
    EXPECT_FLOAT_EQ(lift->startPos.x, placed.back().x);
    for (size_t i = 0; i + 1 < level.steps.size(); ++i) EXPECT_NE(level.steps[i].floe, scenes::LevelFloe::Lift);
    // The water between neighbouring floes, wherever their glides put them, is narrow enough for
    // the rope to keep the pair together and wide enough to ask for a jump. Gliding floes keep
    // step (one clock), so two of them side by side keep their gap.
    scenes::PlacedFloe start{scenes::LevelFloe::Plain, 0, 0, 3};
    for (size_t i = 0; i < placed.size(); ++i) {
        const scenes::PlacedFloe& a = i == 0 ? start : placed[i - 1];
        const scenes::PlacedFloe& b = placed[i];
        float water = b.x - b.width / 2 - (a.x + a.width / 2);
        float nearest = water + std::min(0.f, b.glide - a.glide), widest = water + std::max(0.f, b.glide - a.glide);
        EXPECT_GE(nearest, 0.5f - 1e-4f) << "before floe " << i;
        EXPECT_LE(widest, 2.5f + 1e-4f) << "before floe " << i;
    }
    EXPECT_EQ(engine::FindObjectsOfType<Lava>().size(), level.lava ? level.steps.size() : 0u);
    GameControl* gc = GameControl::inst.get();
    ASSERT_NE(gc, nullptr);
    ASSERT_TRUE(gc->FinishLevel);
    EXPECT_FALSE(gc->FinishLevel->activeSelf());
    EXPECT_TRUE(gc->isPlaying);
    // In a level no endless floes are laid.
    EXPECT_TRUE(gc->placements().empty());
    ASSERT_NE(PanelBlock::instance.get(), nullptr);
    EXPECT_FALSE(PanelBlock::instance->isBlocking());
    PlayerControl* pc = PlayerControl::inst.get();
    ASSERT_NE(pc, nullptr);
    EXPECT_TRUE(pc->cl_b && pc->cl_r);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

INSTANTIATE_TEST_SUITE_P(All, Levels, ::testing::ValuesIn(scenes::AdventureLevels()),
                         [](const auto& info) { return info.param.scene; });

}  // namespace

namespace {

// An online level is the online run with the level's floes: the networked lift and blocker,
// and no offline penguin pair (the penguins come over the network).
TEST(OnlineLevel, BuildsOnTheOnlineRunWithANetworkedLift) {
    auto dir = std::filesystem::temp_directory_path() / ("snowvault-adventure-online-" + std::to_string(::getpid()));
    app::Options o;
    o.headless = true;
    o.dataDir = dir.string();
    auto game = std::make_unique<app::Game>(o);
    ASSERT_TRUE(game->Start());
    engine::Engine& eng = game->engine();
    engine::Engine::Scope scope(eng);
    eng.Step(1.0 / 60);
    auto* holder = GameObject::Create("GameMode");
    engine::DontDestroyOnLoad(holder);
    holder->AddComponent<GameMode>()->playerType = GameMode::PlayerType::multiplayer;
    eng.LoadSceneNow("Adventure2");
    for (int i = 0; i < 10; ++i) eng.Step(1.0 / 60);
    ASSERT_NE(GameMode::gameMode(), nullptr);
    EXPECT_EQ(GameMode::gameMode()->gameType, GameMode::GameType::adventure);
    LiftPlatform* lift = engine::FindObjectOfType<LiftPlatform>();
    ASSERT_NE(lift, nullptr);
    EXPECT_NE(lift->gameObject()->GetComponent<LiftPlatformNetwork>(), nullptr);
    EXPECT_TRUE(LiftPlatform::onlineNextAdventure.get() != nullptr);
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    AdventureGroundLine* line = AdventureGroundLine::instance.get();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->IsReady());
    EXPECT_EQ(line->platformCount, 8);
    game.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
