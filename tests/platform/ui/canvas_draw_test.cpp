/*
 * Renders small UI scenes with Shot and checks single pixels or counts of matching pixels in the
 * result. Elements are placed around (270, 480), and the sample points are chosen so that each one
 * falls inside some of the shapes and outside others. Settings are changed between shots, so a new
 * one must be taken before the pixels are read again.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

using engine::Color;

using CanvasDrawTest = UiFixture;

TEST_F(CanvasDrawTest, CanvasGroupAlphaMultipliesDownTheTree) {
    auto* outer = Element("Outer", {270, 480}, {540, 960});
    auto* inner = Element("Inner", {270, 480}, {540, 960}, &outer->transform());
    Box("White", {270, 480}, {100, 100}, Color::white(), &inner->transform());
    auto* g1 = outer->AddComponent<ui::CanvasGroup>();
    auto* g2 = inner->AddComponent<ui::CanvasGroup>();
    struct Case {
        float a1, a2;
        bool ignoreParent;
        int grey;  // expected channel value
    };
    // White over black shows the combined alpha as grey: 0.5 * 0.5 * 255 is about 64. Ignoring the
    // parent leaves the inner 0.5 alone, so 128.
    for (Case c : {Case{1, 1, false, 255}, Case{0.5f, 1, false, 128}, Case{0.5f, 0.5f, false, 64},
                   Case{0.5f, 0.5f, true, 128}, Case{0, 1, false, 0}}) {
        g1->setAlpha(c.a1);
        g2->setAlpha(c.a2);
        g2->setIgnoreParentGroups(c.ignoreParent);
        auto f = Shot();
        EXPECT_NEAR(At(*f, 270, 480).r, c.grey, 2) << c.a1 << " " << c.a2;
    }
}

TEST_F(CanvasDrawTest, CanvasesDrawBySortingOrderOverTheWorld) {
    auto* world = engine::GameObject::Create("World")->AddComponent<render::SpriteRenderer>();
    world->setSprite(render::Sprite::FromImage(render::Image::Create(500, 500, {0, 0, 255, 255})));
    auto* top = engine::GameObject::Create("Top")->AddComponent<ui::Canvas>();
    top->setSortingOrder(5);
    Box("Green", {270, 480}, {50, 50}, Color{0, 1, 0, 1}, &top->transform());
    Box("Red", {270, 480}, {100, 100}, Color::red());  // on the default canvas, order 0
    auto f = Shot();
    EXPECT_EQ(At(*f, 270, 480), (render::Color32{0, 255, 0, 255}));
    // 40 to the right is outside the green box, which reaches 25, but inside the red one, which
    // reaches 50. At 100 only the world sprite is left.
    EXPECT_EQ(At(*f, 270 + 40, 480), (render::Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(*f, 270 + 100, 480), (render::Color32{0, 0, 255, 255}));
    // Now below the default canvas at 0, so red covers green.
    top->setSortingOrder(-1);
    f = Shot();
    EXPECT_EQ(At(*f, 270, 480), (render::Color32{255, 0, 0, 255}));
    // A disabled canvas hides everything in it.
    canvas->setEnabled(false);
    f = Shot();
    EXPECT_EQ(At(*f, 270, 480), (render::Color32{0, 255, 0, 255}));
}

TEST_F(CanvasDrawTest, TextDrawsInkInsideItsRect) {
    auto* t = Element("Label", {270, 480}, {300, 100})->AddComponent<ui::Text>();
    t->setText("Complete Forest Level 12 to unlock this mode.");
    t->setFontSize(24);
    t->setAlignment(render::TextAnchor::MiddleCenter);
    t->setColor(Color::white());
    auto f = Shot();
    auto ink = [](render::Color32 c) { return c.r > 100; };
    // The label's rect: 270 - 300 / 2 = 120 and 480 - 100 / 2 = 430. The strips above and below it
    // must stay free of ink.
    int inside = Count(*f, {120, 430, 300, 100}, ink);
    EXPECT_GT(inside, 300);
    EXPECT_EQ(Count(*f, {0, 0, 540, 430}, ink) + Count(*f, {0, 530, 540, 430}, ink), 0);
    t->setText("");
    EXPECT_EQ(Count(*Shot(), {120, 430, 300, 100}, ink), 0);
}

TEST_F(CanvasDrawTest, MaskClipsChildrenToItsRect) {
    auto* view = Element("View", {270, 480}, {100, 100});
    view->AddComponent<ui::RectMask2D>();
    Box("Wide", {50, 50}, {400, 100}, Color::white(), &view->transform());
    auto f = Shot();
    // The box spans x 70 to 470, but the mask only 220 to 320, so 330 is on the box and still
    // dark.
    EXPECT_EQ(At(*f, 270, 480).r, 255);
    EXPECT_EQ(At(*f, 330, 480).r, 0);
}
