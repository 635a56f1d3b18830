// The two endless run scenes as the game builds them: their floe templates, the first floes,
// the penguins, the HUD and the layout for one player and for two.
#include <gtest/gtest.h>

#include <unistd.h>

#include "app/game.h"
#include "core/GameControl.h"
#include "core/GameMode.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "world/WindControl.h"
#include "world/Platform.h"
#include "world/PlayerControl.h"
#include "world/RandomFloe.h"
#include "world/RopeController.h"
#include "world/TriggerDetector.h"

namespace {

using engine::GameObject;

// One parameter set: the scene to load, and the player type that SetUp puts into GameMode before
// loading it.
struct SceneCase {
    const char* scene;
    GameMode::PlayerType type;
};

// Builds a headless game for each case and loads the scene directly, without going through the
// menu. Each test opens its own Engine::Scope, since the one in SetUp ends with that function, and
// lookups such as GameObject::Find name no engine.
class RunScene : public ::testing::TestWithParam<SceneCase> {
protected:
    void SetUp() override {
        // The pid separates test processes running at once, and the counter separates the cases
        // within one process.
        dir = std::filesystem::temp_directory_path() /
              ("snowvault-run-scene-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        app::Options o;
        o.headless = true;
        o.dataDir = dir.string();
        o.seed = 1;
        game = std::make_unique<app::Game>(o);
        // Attached before Start, so errors logged while the game boots are collected too.
        logSink_ = game->engine().AddLogSink([this](engine::LogLevel level, const std::string& m) {
            if (level == engine::LogLevel::Error) errors.push_back(m);
        });
        ASSERT_TRUE(game->Start());
        engine::Engine::Scope scope(game->engine());
        game->engine().Step(1.0 / 60);
        auto* holder = GameObject::Create("GameMode");
        // The holder has to survive the scene load below, or the run scene would start without the
        // chosen player type.
        engine::DontDestroyOnLoad(holder);
        holder->AddComponent<GameMode>()->playerType = GetParam().type;
        GameControl::replaying = true;
        game->engine().LoadSceneNow(GetParam().scene);
        // Half a second of game time, so the tests see a scene that has already run for some
        // frames.
        for (int i = 0; i < 30; ++i) game->engine().Step(1.0 / 60);
    }
    void TearDown() override {
        // The game goes first, so that it no longer uses the data folder when that is deleted.
        game.reset();
        std::filesystem::remove_all(dir);
    }
    static inline int counter = 0;
    std::filesystem::path dir;
    std::unique_ptr<app::Game> game;
    std::vector<std::string> errors;
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

TEST_P(RunScene, StartsPlayingWithTwoFloesAheadAndTheHudAtZero) {
    engine::Engine::Scope scope(game->engine());
    GameControl* gc = GameControl::inst.get();
    ASSERT_NE(gc, nullptr);
    EXPECT_TRUE(gc->isPlaying);
    // An assertion that stops the test, because the next lines index both entries. The floes are
    // expected 4 units apart, at x 4 and 8.
    ASSERT_EQ(gc->placements().size(), 2u);
    EXPECT_FLOAT_EQ(gc->placements()[0].position.x, 4);
    EXPECT_FLOAT_EQ(gc->placements()[1].position.x, 8);
    for (const auto& t : {gc->txtScore, gc->txtFish, gc->txtGem}) {
        ASSERT_TRUE(t);
        EXPECT_EQ(t->text(), "0");
    }
    GameObject* start = GameObject::Find("StartPlatform");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->GetComponent<Platform>()->visited);
    PlayerControl* pc = PlayerControl::inst.get();
    ASSERT_NE(pc, nullptr);
    EXPECT_TRUE(pc->cl_b && pc->cl_r);
    EXPECT_TRUE(engine::FindObjectOfType<RopeController>()->enabled());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_P(RunScene, LaysOutOneScreenForOnePlayerAndJumpButtonsForTwo) {
    engine::Engine::Scope scope(game->engine());
    bool two = GetParam().type == GameMode::PlayerType::local;
    GameControl* gc = GameControl::inst.get();
    EXPECT_EQ(gc->isTwoPlayer, two);
    // Comparing presence with the flag checks both directions: the button must exist for two
    // players and must be absent for one.
    EXPECT_EQ(GameObject::Find("JumpBlue") != nullptr, two);
    EXPECT_EQ(GameObject::Find("JumpRed") != nullptr, two);
    EXPECT_FLOAT_EQ(render::Camera::main()->orthographicSize(), 9.99f);
    EXPECT_NE(GameObject::Find("PauseButton"), nullptr);
    EXPECT_EQ(GameObject::Find("PausePanel"), nullptr);  // hidden until paused
}

TEST_P(RunScene, TheWindArrowAppearsWithTheWindAndPointsItsWay) {
    engine::Engine::Scope scope(game->engine());
    GameControl* gc = GameControl::inst.get();
    GameObject* arrow = gc->arah.get();
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->activeInHierarchy());  // calm until the wind first blows
    ASSERT_TRUE(gc->windControl);
    gc->windControl->StartTheWind();  // what the run does once the score passes its mark
    // 70 steps of 1/60 s are about 1.17 s, during which the arrow and its text have to appear.
    for (int i = 0; i < 70; ++i) game->engine().Step(1.0 / 60);
    EXPECT_TRUE(arrow->activeInHierarchy());
    EXPECT_FALSE(gc->windTxt->text().empty());
    float f = PlayerControl::inst->windV;
    auto* rt = ui::RectTransform::Of(arrow);
    // The sign of windV picks both side and facing: a wind of 2 expects x -160 and scale -1, a
    // wind of -2 expects x 160 and scale 1.
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, f > 0 ? -160.f : 160.f);
    EXPECT_FLOAT_EQ(arrow->transform().localScale().x, f > 0 ? -1.f : 1.f);
    auto* image = arrow->GetComponent<ui::Image>();
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->sprite());
    EXPECT_EQ(image->sprite()->name, "Arrow");
}

TEST_P(RunScene, FloeTemplatesCarryTheirPlatformHeadLooksAndPickups) {
    engine::Engine::Scope scope(game->engine());
    engine::Engine& eng = game->engine();
    GameControl* gc = GameControl::inst.get();
    // Copies all four template lists into one, so every floe the scene can draw from them goes
    // through the same checks.
    std::vector<engine::Template> all = gc->platforms;
    for (auto* list : {&gc->platformsGem, &gc->movingPlatform, &gc->dropPlatform})
        all.insert(all.end(), list->begin(), list->end());
    for (const engine::Template& t : all) {
        // Placed at x 100, well away from the opening floes at 4 and 8.
        GameObject* floe = eng.Instantiate(t, {100, 0, 0}, engine::Quaternion::identity());
        ASSERT_NE(floe, nullptr) << t.name;
        EXPECT_TRUE(floe->CompareTag("platform")) << t.name;
        EXPECT_NE(floe->GetComponent<Platform>(), nullptr) << t.name;
        // Children are looked up by position: 0 is the head, 1 the looks and, on fish and gem
        // floes, 2 the pickup. The count is asserted first because GetChild relies on it, so
        // reordering a template's children breaks this test.
        ASSERT_GE(floe->transform().childCount(), 2) << t.name;
        EXPECT_EQ(floe->transform().GetChild(0)->gameObject()->name(), "Head") << t.name;
        if (t.name == "FishFloe" || t.name == "GemFloe") {
            ASSERT_GE(floe->transform().childCount(), 3);
            auto* pickup = floe->transform().GetChild(2)->gameObject()->GetComponent<TriggerDetector>();
            ASSERT_NE(pickup, nullptr) << t.name;
            EXPECT_EQ(pickup->itemType, t.name == "FishFloe" ? TriggerDetector::ItemType::fish : TriggerDetector::ItemType::gem);
        }
        GameObject* looks = floe->transform().GetChild(1)->gameObject();
        if (looks->GetComponent<RandomFloe>()) {
            eng.Step(1.0 / 60);  // the look is chosen on its first frame
            int shown = 0;
            // Each active child adds 1, so a sum of 1 means exactly one look is visible; 0 would
            // be a floe without a look, 2 would be overlapping ones.
            for (engine::Transform* c : looks->transform().children()) shown += c->gameObject()->activeSelf();
            EXPECT_EQ(shown, 1) << t.name;
        }
        engine::Destroy(floe);
    }
    bool fragile = false;
    for (const auto& t : gc->dropPlatform) fragile = fragile || t.name == "FragileFloe";
    // The fragile floe must be in the drop list of Windy and missing from that of Endless. The
    // std::string makes this a comparison of text, not of pointers.
    EXPECT_EQ(fragile, std::string(GetParam().scene) == "Windy");
}

// Runs every test above for both scenes with both player types, four cases in all.
INSTANTIATE_TEST_SUITE_P(Scenes, RunScene,
                         ::testing::Values(SceneCase{"Endless", GameMode::PlayerType::single},
                                           SceneCase{"Endless", GameMode::PlayerType::local},
                                           SceneCase{"Windy", GameMode::PlayerType::single},
                                           SceneCase{"Windy", GameMode::PlayerType::local}),
                         [](const auto& info) {
                             // Builds the readable suffix of the test name, such as EndlessLocal
                             // or WindySingle. GoogleTest needs these to be unique and made of
                             // letters, digits or underscores, so a new case must not repeat a
                             // scene and type pair.
                             return std::string(info.param.scene) +
                                    (info.param.type == GameMode::PlayerType::local ? "Local" : "Single");
                         });

}  // namespace
