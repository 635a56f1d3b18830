/*
 * Renders small scenes and probes single pixels to pin down draw order, sprite size, tint,
 * flipping and the background. Each test places sprites, takes a frame, which first steps the
 * engine once, and reads colours at screen points. The view is 540x960, so (270, 480) is the
 * centre, where sprites at the world origin overlap.
 */
#include <gtest/gtest.h>

#include "render_fixture.h"

using render::Color32;

namespace {
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
}  // namespace

struct SpriteOrderTest : RenderFixture {
    // With equal layer and order the sprite put later lies on top, so the order of calls matters.
    render::SpriteRenderer* Put(const char* name, Color32 c, const char* layer, int order, engine::Vector3 at = {}) {
        auto* go = engine::GameObject::Create(name);
        go->transform().setPosition(at);
        auto* sr = go->AddComponent<render::SpriteRenderer>();
        sr->setSprite(SolidSprite(c));
        sr->setSortingLayerName(layer);
        sr->setSortingOrder(order);
        return sr;
    }
};

TEST_F(SpriteOrderTest, DrawsByLayerThenOrderThenCreation) {
    MakeCamera();
    struct Case {
        const char* what;
        const char* layerA; int orderA;
        const char* layerB; int orderB;
        Color32 expected;  // A is red and made first, B is green
    };
    // In the last row the unknown layer with order 0 still beats Background with order 7, because
    // Default lies in front of Background.
    const Case cases[] = {
        {"later layer wins over higher order", "Player", -5, "Platform", 100, kRed},
        {"higher order in the same layer wins", "Default", 3, "Default", 2, kRed},
        {"equal keys: the later-created one is on top", "Default", 0, "Default", 0, kGreen},
        {"unknown layer sorts as Default", "NoSuchLayer", 0, "Background", 7, kRed},
    };
    for (const Case& c : cases) {
        auto* a = Put("A", kRed, c.layerA, c.orderA);
        auto* b = Put("B", kGreen, c.layerB, c.orderB);
        auto frame = Frame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(At(*frame, 270, 480), c.expected) << c.what;
        // Both sprites go before the next case, as leftovers would cover the same centre pixel;
        // the step gives the destruction a frame to take effect.
        engine::Destroy(a->gameObject());
        engine::Destroy(b->gameObject());
        engine.Step(1.0 / 60);
    }
}

TEST_F(SpriteOrderTest, SpriteCoversItsWorldSizeAtThePivotAndIsTinted) {
    MakeCamera();  // 96 px per unit
    // 100 px at 100 px per unit = 1 unit = 96 screen px, centred at world (1, 0) = screen (366, 480).
    auto* sr = Put("S", {255, 255, 255, 255}, "Default", 0, {1, 0, 0});
    sr->setColor({0, 0, 1, 1});
    auto frame = Frame();
    EXPECT_EQ(At(*frame, 366, 480), kBlue);
    // Half of 96 px is 48, so an offset of 46 is still inside the sprite and 50 is on the
    // background.
    EXPECT_EQ(At(*frame, 366 + 46, 480 + 46), kBlue);
    EXPECT_EQ(At(*frame, 366 + 50, 480), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(At(*frame, 366, 480 - 50), (Color32{0, 0, 0, 255}));
}

TEST_F(SpriteOrderTest, FlipMirrorsTheSpriteAndDisabledRenderersDrawNothing) {
    MakeCamera();
    // Left half red, right half green.
    auto img = render::Image::Create(100, 100, kRed);
    for (int y = 0; y < 100; ++y)
        for (int x = 50; x < 100; ++x) img->SetPixel(x, y, kGreen);
    auto* go = engine::GameObject::Create("Half");
    auto* sr = go->AddComponent<render::SpriteRenderer>();
    sr->setSprite(render::Sprite::FromImage(img));
    auto frame = Frame();
    EXPECT_EQ(At(*frame, 270 - 30, 480), kRed);
    EXPECT_EQ(At(*frame, 270 + 30, 480), kGreen);
    sr->setFlipX(true);
    frame = Frame();
    EXPECT_EQ(At(*frame, 270 - 30, 480), kGreen);
    EXPECT_EQ(At(*frame, 270 + 30, 480), kRed);
    sr->setEnabled(false);
    frame = Frame();
    EXPECT_EQ(At(*frame, 270 - 30, 480), (Color32{0, 0, 0, 255}));
}

TEST_F(SpriteOrderTest, BackgroundIsTheMainCameraColourAndLayersCanBeReplaced) {
    render::Camera* cam = MakeCamera();
    cam->setBackgroundColor({0, 1, 0, 1});
    auto frame = Frame();
    EXPECT_EQ(At(*frame, 5, 5), kGreen);
    // The list runs from back to front: A on Default covers B on Front, although B was created
    // later.
    renderer.SetSortingLayers({"Front", "Default"});
    Put("A", kRed, "Default", 0);
    Put("B", kBlue, "Front", 0);
    frame = Frame();
    EXPECT_EQ(At(*frame, 270, 480), kRed);
}
