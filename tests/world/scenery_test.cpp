// The backdrop keepers: the background's easing and recycling, parallax lag, the random far
// picture, the background fish's wrap around the camera and the water under the camera.
#include <gtest/gtest.h>

#include <cmath>

#include "endless_fixture.h"
#include "platform/render/sprite_renderer.h"
#include "scenes/scenery.h"
#include "world/BackGround.h"
#include "world/Ikan.h"
#include "world/Parallax.h"
#include "world/ScrollBG.h"
#include "world/WaterFollow.h"
#include "world/WaterSurface.h"
#include "world/WaterSurfaceRenderer.h"
#include "platform/render/renderer.h"

namespace {

using endless_test::EndlessTest;
using engine::GameObject;
using engine::Vector3;

GameObject* At(const std::string& name, Vector3 p) {
    GameObject* go = GameObject::Create(name);
    go->transform().setPosition(p);
    return go;
}

class SceneryTest : public EndlessTest {};

struct ParallaxCase {
    float damp;
    float startX;
    float cameraX;
    float expectedX;
};

TEST_F(SceneryTest, ParallaxLagsBehindTheCameraByItsDamp) {
    const ParallaxCase cases[] = {
        {0, 2, 10, 12},        // moves with the camera
        {1, 2, 10, 2},         // stays put
        {0.5f, 2, 10, 7},      // half as far as the camera
        {0.25f, -3, -8, -9},   // the camera going left drags it left too
        {0.5f, 0, 0, 0},       // no camera movement, no drift
    };
    render::Camera* cam = Camera({0, 0, -10});
    std::vector<Parallax*> layers;
    for (const auto& c : cases) {
        GameObject* go = At("Layer", {c.startX, 1.5f, 3});
        auto* p = go->AddComponent<Parallax>();
        p->damp = c.damp;
        layers.push_back(p);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each case moves the camera to its own x; every layer follows in the same frame.
        cam->transform().setPosition({cases[i].cameraX, 4, -10});
        Frames(1);
        Parallax* p = layers[i];
        Vector3 at = p->transform().position();
        EXPECT_FLOAT_EQ(p->awal, cases[i].startX) << i;
        EXPECT_FLOAT_EQ(at.x, cases[i].expectedX) << i;
        EXPECT_FLOAT_EQ(p->x, cases[i].cameraX * cases[i].damp) << i;
        EXPECT_FLOAT_EQ(at.y, 1.5f) << i;  // height and depth are the layer's own
        EXPECT_FLOAT_EQ(at.z, 3) << i;
    }
}

class BackGroundTest : public SceneryTest {
protected:
    void SetUp() override {
        cam = Camera({3, 4, -10});
        ground = At("Ground", {0, -2, 5});
        sky = At("Sky", {0, 0, 5});
        bg = GameObject::Create("BackGround")->AddComponent<BackGround>();
        bg->ground = ground;
        bg->sky = sky;
    }
    Vector3 CameraAt() const { return cam->transform().position(); }
    void MoveCamera(Vector3 p) { cam->transform().setPosition(p); }
    int RecycleLines() const {
        int n = 0;
        for (const auto& l : logs) n += l.rfind("More than 10 : ", 0) == 0;
        return n;
    }
    render::Camera* cam = nullptr;
    GameObject* ground = nullptr;
    GameObject* sky = nullptr;
    BackGround* bg = nullptr;
};

TEST_F(BackGroundTest, TheCameraStartsAtTheOriginAndGroundAndSkyEaseAQuarterAfterIt) {
    Frames(1);
    EXPECT_EQ(CameraAt(), (Vector3{0, 0, -10}));
    EXPECT_FLOAT_EQ(bg->xLastPos, 0);
    ASSERT_TRUE(bg->cam);
    // Camera at the origin: the ground's and sky's depths were reset to 0 already.
    EXPECT_EQ(ground->transform().position(), (Vector3{0, -2, 0}));
    EXPECT_EQ(sky->transform().position(), (Vector3{0, 0, 0}));

    MoveCamera({8, 4, -10});
    Frames(1);
    EXPECT_EQ(ground->transform().position(), (Vector3{2, -2, 0}));  // x a quarter of the way, y kept
    EXPECT_EQ(sky->transform().position(), (Vector3{2, 1, 0}));      // x and y a quarter of the way
    Frames(1);
    EXPECT_FLOAT_EQ(ground->transform().position().x, 3.5f);
    EXPECT_FLOAT_EQ(sky->transform().position().y, 1.75f);
    // The last-position mark moves only in strides of 8 or more.
    EXPECT_FLOAT_EQ(bg->xLastPos, 8);
    MoveCamera({15, 4, -10});
    Frames(1);
    EXPECT_FLOAT_EQ(bg->xLastPos, 8);
    MoveCamera({16, 4, -10});
    Frames(1);
    EXPECT_FLOAT_EQ(bg->xLastPos, 16);
}

TEST_F(BackGroundTest, AnObjectMoreThanTenBehindJumpsTenAheadAndLogsOnce) {
    GameObject* edge = At("Edge", {0, 3, 2});
    GameObject* past = At("Past", {0, 5, 2});
    bg->BackGroundObjects = {edge, past};
    Frames(1);  // camera at the origin: both ease toward y -2
    EXPECT_EQ(edge->transform().position(), (Vector3{0, 1.75f, 0}));
    edge->transform().setPosition({0, 1, 0});
    past->transform().setPosition({-0.01f, 1, 0});
    MoveCamera({10, 2, -10});
    logs.clear();
    Frames(1);
    // Exactly 10 behind stays; 10.01 behind jumps to 10 ahead at its eased height.
    EXPECT_EQ(edge->transform().position(), (Vector3{0, 0.75f, 0}));
    EXPECT_EQ(past->transform().position(), (Vector3{20, 0.75f, 0}));
    EXPECT_EQ(RecycleLines(), 1);
    EXPECT_TRUE(Logged("More than 10 : 10 -0.01 : 10.01")) << (logs.empty() ? "" : logs.back());
    Frames(1);
    EXPECT_EQ(RecycleLines(), 1);
}

TEST_F(BackGroundTest, BelowTheSeaLineBackgroundObjectsKeepTheirHeights) {
    GameObject* hill = At("Hill", {1, 3, 4});
    bg->BackGroundObjects = {hill};
    Frames(1);
    hill->transform().setPosition({1, 3, 4});
    MoveCamera({2, -0.5f, -10});
    Frames(3);
    EXPECT_EQ(hill->transform().position(), (Vector3{1, 3, 4}));  // nor its depth: nothing wrote it
    // Still recycled when far behind, height kept.
    MoveCamera({12, -0.5f, -10});
    Frames(1);
    EXPECT_EQ(hill->transform().position(), (Vector3{22, 3, 0}));
    EXPECT_TRUE(Logged("More than 10 : 12 1 : 11"));
}

TEST_F(BackGroundTest, GoneObjectsAndAMissingGroundAreSkipped) {
    GameObject* gone = At("Gone", {0, 0, 0});
    GameObject* kept = At("Kept", {-20, 0, 0});
    bg->BackGroundObjects = {gone, kept};
    bg->ground = nullptr;
    engine::Destroy(gone);
    Frames(2);
    EXPECT_FLOAT_EQ(kept->transform().position().x, 10);
    EXPECT_TRUE(errors.empty());
}

struct FishCase {
    const char* what;
    float speed;
    float startX;
    float cameraX;
    int steps;
    float expectedX;
};

TEST_F(SceneryTest, BackgroundFishSwimAndWrapAroundTheCamera) {
    const FishCase cases[] = {
        {"swims right", 2, 0, 0, 10, 0.2f},
        {"swims left", -3, 0, 0, 10, -0.3f},
        {"exactly 10 behind stays", 0, -10, 0, 1, -10},
        {"left swimmer more than 10 behind jumps ahead", -5, -9.98f, 0, 1, 10},
        {"more than 10 ahead jumps behind", 5, 9.98f, 0, 1, -10},
        {"far behind a camera that jumped ahead reappears ahead", 1, 0, 500, 1, 510},
    };
    for (const auto& c : cases) {
        render::Camera* cam = Camera({c.cameraX, 3, -10});
        GameObject* go = At("Ikan", {c.startX, -2.5f, 1});
        go->AddComponent<Ikan>()->speed = c.speed;
        for (int i = 0; i < c.steps; ++i) eng.Step(0.02);  // one physics step per frame
        Vector3 at = go->transform().position();
        EXPECT_NEAR(at.x, c.expectedX, 1e-4f) << c.what;
        EXPECT_FLOAT_EQ(at.y, -2.5f) << c.what;
        EXPECT_FLOAT_EQ(at.z, 1) << c.what;
        engine::Destroy(go);
        engine::Destroy(cam->gameObject());
        Frames(1);
    }
}

TEST_F(SceneryTest, AFishMovesOncePerPhysicsStepNotPerFrame) {
    Camera({0, 0, -10});
    GameObject* go = At("Ikan", {0, -2, 0});
    go->AddComponent<Ikan>()->speed = 10;
    for (int i = 0; i < 10; ++i) eng.Step(0.01);  // 0.1 s: five physics steps
    EXPECT_NEAR(go->transform().position().x, 0.5f, 1e-4f);
}

TEST_F(SceneryTest, TheFarPictureIsDrawnWithTheSharedGenerator) {
    std::vector<std::shared_ptr<render::Sprite>> sprites;
    for (int i = 0; i < 3; ++i) {
        auto s = std::make_shared<render::Sprite>();
        s->name = "Picture" + std::to_string(i);
        sprites.push_back(s);
    }
    for (int seed : {1, 2, 3, 4, 5, 6}) {
        engine::Random::InitState(seed);
        int expected = engine::Random::Range(0, 3);
        engine::Random::InitState(seed);
        GameObject* go = GameObject::Create("Backdrop");
        go->AddComponent<render::SpriteRenderer>();
        auto* pick = go->AddComponent<ScrollBG>();
        pick->sprites = sprites;
        Frames(1);
        ASSERT_TRUE(pick->sp);
        EXPECT_EQ(pick->sp->sprite(), sprites[static_cast<size_t>(expected)]) << seed;
        engine::Destroy(go);
    }
    // No renderer: a warning, nothing else.
    GameObject::Create("Bare")->AddComponent<ScrollBG>()->sprites = sprites;
    Frames(1);
    EXPECT_TRUE(errors.empty());
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), "ScrollBG: no sprite renderer on Bare");
}

TEST_F(SceneryTest, TheWaterSitsUnderTheCameraAtDepthZero) {
    render::Camera* cam = Camera({0, 0, -10});
    GameObject* go = At("Water", {0, -1.5f, 2});
    auto* w = go->AddComponent<WaterSurface>();
    go->AddComponent<WaterFollow>();
    w->times = -10;
    Seconds(2.1);
    for (float x : {5.f, 40.f, -3.f}) {
        cam->transform().setPosition({x, 6, -10});
        Frames(1);
        EXPECT_EQ(go->transform().position(), (Vector3{x, -1.5f, 0})) << x;
    }
}

TEST_F(SceneryTest, TheWaterIsDrawnUpToItsMovingSurfaceAndDarkensWithDepth) {
    render::Camera* cam = Camera({0, 0, -10});  // 96 px per metre, the screen's centre at (0, 0)
    cam->setBackgroundColor({1, 0, 0, 1});
    GameObject* go = At("Water", {0, -1, 0});
    auto* water = go->AddComponent<WaterSurface>();
    water->maxSplashSpeed = 15;
    go->AddComponent<WaterSurfaceRenderer>()->bottomDepth = 2.5f;  // 240 px
    auto& renderer = eng.Service<render::Renderer>();
    Frames(1);
    // Waves after two splashes: crests above the rest line and troughs below it.
    water->Splash(-1, 40);
    water->Splash(1.5f, 40);
    for (int settle : {0, 12}) {
        Frames(8 + settle);
        auto frame = renderer.CaptureFrame();
        ASSERT_TRUE(frame);
        auto pixel = [&](float sx, float sy) { return frame->GetPixel(static_cast<int>(sx), frame->height() - 1 - static_cast<int>(sy)); };
        float lowest = 1e9f, highest = -1e9f;
        for (int i = 0; i < water->columnCount(); ++i) {
            float x = go->transform().position().x + water->ColumnX(i);
            engine::Vector3 s = cam->WorldToScreenPoint({x, water->SurfaceY(x), 0});
            if (s.x < 1 || s.x > 538) continue;
            lowest = std::min(lowest, s.y);
            highest = std::max(highest, s.y);
            // Past the foam (8 px each way): water below the surface, the sky colour above it.
            EXPECT_GT(pixel(s.x, s.y - 12).b, 100) << "column " << i << " after " << settle;
            EXPECT_EQ(pixel(s.x, s.y + 12).b, 0) << "column " << i << " after " << settle;
        }
        ASSERT_GT(highest - lowest, 6) << "the waves were too small to tell anything";
        // Deeper is darker and more opaque (less of the red behind shows); below the bottom
        // the sky colour shows again.
        engine::Vector3 rest = cam->WorldToScreenPoint({0, -1, 0});
        render::Color32 shallow = pixel(270, rest.y - 40), deep = pixel(270, rest.y - 200);
        EXPECT_GT(shallow.g, deep.g + 40);
        EXPECT_GT(shallow.r, deep.r + 20);
        EXPECT_EQ(pixel(270, rest.y - 300), (render::Color32{255, 0, 0, 255}));
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(SceneryTest, TheRunScenesFishStayNearTheCameraThroughALongRun) {
    GameObject* camObject = At("Main Camera", {0, 2.5f, -10});
    camObject->setTag("MainCamera");
    camObject->AddComponent<render::Camera>();
    scenes::BuildRunScenery(camObject, {.waterY = -1.5f, .startX = 0, .parallax = true});
    std::vector<GameObject*> fish;
    for (size_t i = 0; i < std::size(scenes::kBgFish); ++i) {
        GameObject* f = GameObject::Find("BgFish" + std::to_string(i));
        ASSERT_NE(f, nullptr) << i;
        EXPECT_LT(f->transform().position().y, -1.5f);  // under the sea line
        fish.push_back(f);
    }
    GameObject* backdrop = GameObject::Find("Backdrop");
    ASSERT_NE(backdrop, nullptr);
    for (int frame = 0; frame < 300; ++frame) {
        camObject->transform().setPosition({frame * 0.5f, 2.5f, -10});
        eng.Step(0.02);
        for (GameObject* f : fish) ASSERT_LE(std::fabs(f->transform().position().x - frame * 0.5f), 10.5f) << frame;
    }
    // The far picture rides with the camera; the layers lag by their damp.
    EXPECT_NEAR(backdrop->transform().position().x, 149.5f, 1e-3f);
    GameObject* bergs = GameObject::Find("Icebergs");
    ASSERT_NE(bergs, nullptr);
    float damp = bergs->GetComponent<Parallax>()->damp;
    EXPECT_NEAR(bergs->transform().position().x, 2 + 149.5f * (1 - damp), 1e-3f);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
