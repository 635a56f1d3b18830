/*
 * Checks that a horizontal scroll view keeps its content, normalized position and scrollbar in
 * step, whichever of them is moved. The fixture's pointer helpers queue one event and step one
 * frame each, so a drag is played out over several frames. Content x runs from 0 at the start to
 * -1080 at the end, because 1620 of content in a 540 view leaves 1080 hidden.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

using engine::Color;
using engine::Vector2;

// A 540-wide view over content three times as wide, anchored at the view's left.
struct ScrollRectTest : UiFixture {
    ui::ScrollRect* scroll = nullptr;
    ui::RectTransform* content = nullptr;
    ui::Scrollbar* bar = nullptr;
    ScrollRectTest() {
        auto* view = Box("Scroll View", {270, 480}, {540, 300}, Color::clear())->gameObject();
        view->AddComponent<ui::RectMask2D>();
        scroll = view->AddComponent<ui::ScrollRect>();
        content = ui::RectTransform::Of(engine::GameObject::Create("Content", &view->transform()));
        // Anchored to the left edge and stretched vertically; with the pivot also at the left,
        // anchored x is directly the scroll offset, negated.
        content->setAnchors({0, 0}, {0, 1});
        content->setPivot({0, 0.5f});
        content->setSizeDelta({1620, 0});
        scroll->setContent(content);
        auto* barGo = Box("Scrollbar", {270, 100}, {540, 20}, Color::white())->gameObject();
        bar = barGo->AddComponent<ui::Scrollbar>();
        scroll->setHorizontalScrollbar(bar);
        Frame();
    }
    // Goes through the midpoint so that the movement arrives in two steps; the release is at the
    // last position and adds no travel.
    void Drag(Vector2 from, Vector2 to) {
        Press(from);
        Move({(from.x + to.x) / 2, (from.y + to.y) / 2});
        Move(to);
        Release(to);
    }
};

TEST_F(ScrollRectTest, DraggingMovesTheContentAndClampsAtTheEnds) {
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
    Drag({400, 480}, {200, 480});
    EXPECT_NEAR(content->anchoredPosition().x, -200, 1e-3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 200.f / 1080, 1e-4);
    EXPECT_NEAR(bar->value(), 200.f / 1080, 1e-4);
    Drag({100, 480}, {500, 480});  // back past the start: stops at the left edge
    EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-3);
    // Each drag asks for -520, so the third would reach -1560 and is held at -1080; the fourth
    // shows that it stays there.
    for (int i = 0; i < 4; ++i) Drag({530, 480}, {10, 480});
    EXPECT_NEAR(content->anchoredPosition().x, -1080, 1e-3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1, 1e-4);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3);  // horizontal only
}

TEST_F(ScrollRectTest, NormalizedPositionAndScrollbarMoveTheContent) {
    scroll->setHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition().x, -540, 1e-3);
    scroll->setHorizontalNormalizedPosition(3);
    EXPECT_NEAR(content->anchoredPosition().x, -1080, 1e-3);
    // Setting the bar moves the content at once, with no frame in between: 0.25 * 1080 = 270.
    bar->setValue(0.25f);
    EXPECT_NEAR(content->anchoredPosition().x, -270, 1e-3);
    // Content moved by code follows into the scrollbar after the frame.
    content->setAnchoredPosition({-810, 0});
    Frame();
    EXPECT_NEAR(bar->value(), 0.75f, 1e-4);
    EXPECT_NEAR(bar->size(), 1.f / 3, 1e-4);
    content->setAnchoredPosition({300, 0});  // out of range: clamped in the frame
    Frame();
    EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-3);
}

TEST_F(ScrollRectTest, DraggingAcrossAButtonInTheContentDoesNotClickIt) {
    auto* b = MakeButton("Card", {300, 150}, {200, 200}, &content->transform());
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    // The card covers x 200 to 400 and moves left with the content to 50 to 250, so press and
    // release both land on it. Only the drag in between keeps this from being a click.
    Drag({300, 480}, {150, 480});
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(content->anchoredPosition().x, -150, 1e-3);
    Tap({200, 480});
    EXPECT_EQ(clicks, 1);
}
