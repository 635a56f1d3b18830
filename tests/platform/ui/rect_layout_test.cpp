/*
 * Checks how anchors, pivot, size and anchored position become a rectangle in screen pixels, and
 * how parents, canvas scale and non-finite input affect it. The tests place elements under the
 * fixture's canvas, set properties and read the result back without stepping a frame, so layout
 * has to be current as soon as a setter returns. The expected numbers rest on a 540 x 960 screen
 * with y growing upwards.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

using engine::Vector2;

using RectLayoutTest = UiFixture;

namespace {
// A failure is reported at these lines and not at the caller, so `what` is needed to tell which
// rectangle was wrong.
void ExpectRect(render::RectF r, render::RectF want, const char* what) {
    EXPECT_NEAR(r.x, want.x, 1e-3) << what;
    EXPECT_NEAR(r.y, want.y, 1e-3) << what;
    EXPECT_NEAR(r.width, want.width, 1e-3) << what;
    EXPECT_NEAR(r.height, want.height, 1e-3) << what;
}
}  // namespace

TEST_F(RectLayoutTest, AnchorsPivotAndSizePlaceTheRect) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
        render::RectF screen;
    };
    // Top-left case: the pivot lands at (0 + 10, 960 - 20) = (10, 940) and the rect hangs 50 below
    // it, so y is 890. Stretched case: the anchors span 540 x 960 and sizeDelta is added to that,
    // leaving 500 x 900.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {220, 455, 100, 50}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {100, 50}, {10, -20}, {10, 890, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -60}, {0, 0}, {20, 30, 500, 900}},
        {"top band like the in-run canvas", {0, 1}, {1, 1}, {0.5f, 0.5f}, {0, 200}, {0.5f, -400}, {0.5f, 460, 540, 200}},
    };
    for (const Case& c : cases) {
        auto* rt = ui::RectTransform::Of(engine::GameObject::Create(c.what, &canvas->transform()));
        rt->setAnchors(c.anchorMin, c.anchorMax);
        rt->setPivot(c.pivot);
        rt->setSizeDelta(c.sizeDelta);
        rt->setAnchoredPosition(c.anchored);
        ExpectRect(rt->screenRect(), c.screen, c.what);
        // Local x is the anchored x itself, not an offset from the canvas centre: the top-left
        // case expects 10, not 10 - 270 = -260.
        EXPECT_EQ(rt->transform().localPosition().x, c.anchored.x) << c.what;
    }
}

TEST_F(RectLayoutTest, ParentScaleRotationAndChildAnchorsCompose) {
    auto* parent = ui::RectTransform::Of(Element("Panel", {270, 480}, {200, 100}));
    auto* child = ui::RectTransform::Of(engine::GameObject::Create("Child", &parent->transform()));
    child->Stretch();
    ExpectRect(child->screenRect(), {170, 430, 200, 100}, "stretched child");
    parent->transform().setLocalScale({2, 1, 1});
    ExpectRect(child->screenRect(), {70, 430, 400, 100}, "parent scaled x2");
    // Scale goes back to 1 first, so the next rectangle shows the rotation alone.
    parent->transform().setLocalScale({1, 1, 1});
    parent->transform().setLocalEulerAngles({0, 0, 90});
    ExpectRect(child->screenRect(), {220, 380, 100, 200}, "parent turned a quarter");
    EXPECT_NEAR(child->screenRotation(), 90, 1e-3);
    // Both points tell the turned panel from the unturned one: y 570 is above the old top edge of
    // 530, and x 360 was inside the old right edge of 370 but is past the new one of 320.
    EXPECT_TRUE(child->ContainsScreenPoint({270, 570}));
    EXPECT_FALSE(child->ContainsScreenPoint({360, 480}));
}

TEST_F(RectLayoutTest, ScreenPositionAndPositionInAnotherRect) {
    auto* a = ui::RectTransform::Of(Element("A", {100, 100}, {50, 50}));
    auto* b = ui::RectTransform::Of(Element("B", {300, 400}, {50, 50}));
    EXPECT_EQ(a->screenPosition(), (Vector2{100, 100}));
    Vector2 inB = a->PositionIn(*b);
    EXPECT_NEAR(inB.x, -200, 1e-3);
    EXPECT_NEAR(inB.y, -300, 1e-3);
    a->SetScreenPosition({400, 800});
    EXPECT_NEAR(a->screenPosition().x, 400, 1e-3);
    EXPECT_NEAR(a->screenPosition().y, 800, 1e-3);
}

TEST_F(RectLayoutTest, ReferenceResolutionScalesTheCanvas) {
    canvas->setReferenceResolution({1080, 1920});
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    auto* rt = ui::RectTransform::Of(engine::GameObject::Create("Full", &canvas->transform()));
    rt->setSizeDelta({200, 200});
    ExpectRect(rt->screenRect(), {220, 430, 100, 100}, "half size");
    // A zero width is refused as a whole: the factor stays 540 / 1080 = 0.5 and one error is
    // logged.
    canvas->setReferenceResolution({0, 5});
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(RectLayoutTest, NonFiniteValuesAreRefusedAndLeaveTheStateAlone) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    auto* rt = ui::RectTransform::Of(Element("E", {10, 20}, {30, 40}));
    auto* group = rt->gameObject()->AddComponent<ui::CanvasGroup>();
    auto* bar = rt->gameObject()->AddComponent<ui::Scrollbar>();
    bar->setValue(0.3f);
    for (float bad : {nan, inf, -inf}) {
        // One bad component refuses the whole vector; if the finite 1 were stored, the exact
        // comparisons after the loop would fail.
        rt->setAnchoredPosition({bad, 1});
        rt->setSizeDelta({1, bad});
        rt->setAnchorMin({bad, 0});
        rt->setAnchorMax({0, bad});
        rt->setPivot({bad, bad});
        rt->setOffsetMin({bad, 0});
        rt->SetSizeWithCurrentAnchors(ui::Axis::Horizontal, bad);
        // In the -inf pass the group gets nan instead, and the scrollbar gets nan in each pass.
        group->setAlpha(bad == -inf ? nan : bad);
        bar->setValue(nan);
    }
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{10, 20}));
    EXPECT_EQ(rt->sizeDelta(), (Vector2{30, 40}));
    EXPECT_EQ(rt->anchorMin(), (Vector2{0, 0}));
    EXPECT_EQ(rt->pivot(), (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(group->alpha(), 1);
    EXPECT_FLOAT_EQ(bar->value(), 0.3f);
    group->setAlpha(7);
    EXPECT_EQ(group->alpha(), 1);
    EXPECT_FALSE(errors.empty());
}
