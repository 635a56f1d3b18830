/*
 * Sends simulated pointer input to a button at (270, 480) and checks what turns into a click. The
 * fixture hooks a counter to the button's click event and runs one frame before the test body
 * starts. Tests then change what can stand in the way, such as interactability, groups and
 * overlays, and compare the counter, event logs or tints after the input. Where a test taps
 * several times without resetting the counter, later expectations build on the earlier ones.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

using engine::Color;
using engine::Vector2;

struct ButtonTest : UiFixture {
    ui::Button* button = nullptr;
    int clicks = 0;
    ButtonTest() {
        button = MakeButton("Play", {270, 480});
        button->onClick.AddListener([this] { ++clicks; });
        Frame();
    }
};

TEST_F(ButtonTest, ClickNeedsPressAndReleaseOnTheButton) {
    const Vector2 on{270, 480}, off{50, 50}, alsoOn{300, 500};
    struct Case {
        const char* what;
        Vector2 press, release;
        int clicks;
    };
    const Case cases[] = {
        {"press and release on it", on, on, 1},
        {"release inside after moving within", on, alsoOn, 1},
        {"released elsewhere", on, off, 0},
        {"pressed elsewhere, released on it", off, on, 0},
    };
    for (const Case& c : cases) {
        // The counter belongs to the fixture and would otherwise carry over from the case before.
        clicks = 0;
        Press(c.press);
        EXPECT_EQ(clicks, 0) << c.what;  // a press alone never clicks
        Release(c.release);
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
}

TEST_F(ButtonTest, BlockedOrDisabledButtonsDoNotClick) {
    auto* group = button->gameObject()->AddComponent<ui::CanvasGroup>();
    struct Case {
        const char* what;
        bool interactable, groupInteractable, groupBlocks;
        int clicks;
    };
    // After the case that allows everything, each one turns off a single switch, so every switch
    // is shown to stop the click by itself.
    const Case cases[] = {
        {"all allowed", true, true, true, 1},
        {"button not interactable", false, true, true, 0},
        {"group not interactable", true, false, true, 0},
        {"group lets touches through", true, true, false, 0},
    };
    for (const Case& c : cases) {
        clicks = 0;
        button->setInteractable(c.interactable);
        group->setInteractable(c.groupInteractable);
        group->setBlocksRaycasts(c.groupBlocks);
        Tap({270, 480});
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
}

TEST_F(ButtonTest, AnOverlayCatchesTheTouchUnlessItLetsItThrough) {
    // The panel covers 540 x 960 around the button's centre. Its clear colour draws nothing, yet
    // it still catches the touch.
    auto* panel = Box("Blocker", {270, 480}, {540, 960}, Color::clear());
    Tap({270, 480});
    EXPECT_EQ(clicks, 0);
    panel->setRaycastTarget(false);
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);
    // Made a raycast target again, so that the next tap can get through only because of the
    // group's alpha.
    panel->setRaycastTarget(true);
    auto* g = panel->gameObject()->AddComponent<ui::CanvasGroup>();
    g->setAlpha(0);  // a faded-out group no longer catches touches
    Tap({270, 480});
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, ListenersAreRemovableAndAClickOnAChildReachesTheButton) {
    // A child's position counts from its parent's lower-left corner, here (220, 450), so {50, 30}
    // puts the icon at (270, 480), over the button's centre.
    Box("Icon", {50, 30}, {20, 20}, Color::white(), &button->transform());
    int other = 0;
    int id = button->onClick.AddListener([&] { ++other; });
    Tap({270 - 50 + 50, 480 - 30 + 30});  // on the icon, inside the button
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(other, 1);
    // Takes the id that AddListener returned and removes that listener alone: the fixture's
    // counter still goes up.
    button->onClick.RemoveListener(id);
    Tap({270, 480});
    EXPECT_EQ(other, 1);
    EXPECT_EQ(clicks, 2);
    button->onClick.RemoveAllListeners();
    Tap({270, 480});
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, HoldButtonsReportDownAndUpPerPointer) {
    auto* left = MakeButton("Left", {100, 100});
    auto* right = MakeButton("Right", {440, 100});
    std::vector<std::string> log;
    left->onPointerDown.AddListener([&] { log.push_back("left down"); });
    left->onPointerUp.AddListener([&] { log.push_back("left up"); });
    right->onPointerDown.AddListener([&] { log.push_back("right down"); });
    right->onPointerUp.AddListener([&] { log.push_back("right up"); });
    Press({100, 100}, 0);
    // The second argument is the pointer id. Both buttons are held at once, and each must hear of
    // its own pointer only, whatever the order of release.
    Press({440, 100}, 1);
    EXPECT_TRUE(left->isPressed());
    EXPECT_TRUE(right->isPressed());
    Release({440, 100}, 1);
    Release({0, 0}, 0);  // released off the button: still its pointer-up
    EXPECT_EQ(log, (std::vector<std::string>{"left down", "right down", "right up", "left up"}));
}

TEST_F(ButtonTest, PressedAndDisabledLooksTintTheGraphic) {
    auto* img = button->gameObject()->GetComponent<ui::Image>();
    Press({270, 480});
    EXPECT_EQ(img->stateTint(), button->colors().pressedColor);
    Release({270, 480});
    EXPECT_EQ(img->stateTint(), button->colors().normalColor);
    button->setInteractable(false);
    Frame();
    EXPECT_EQ(img->stateTint(), button->colors().disabledColor);
    // The state tint is kept apart from the image's own colour, which none of the states changes.
    EXPECT_EQ(img->color(), Color::white());
}

TEST_F(ButtonTest, ProgrammaticClickFollowsTheSameRules) {
    // The result tells whether the click was delivered. The refusals below cover a disabled
    // button, a group that lets touches through, a null object and an object without a button, and
    // the counter stays at 1.
    EXPECT_TRUE(ui::Click(button->gameObject()));
    EXPECT_EQ(clicks, 1);
    button->setInteractable(false);
    EXPECT_FALSE(ui::Click(button->gameObject()));
    // Switched back on, so that the group alone is behind the next refusal.
    button->setInteractable(true);
    button->gameObject()->AddComponent<ui::CanvasGroup>()->setBlocksRaycasts(false);
    EXPECT_FALSE(ui::Click(button->gameObject()));
    EXPECT_FALSE(ui::Click(nullptr));
    EXPECT_FALSE(ui::Click(Box("Plain", {10, 10}, {5, 5}, Color::white())->gameObject()));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PointerOverUiAndRaycastResults) {
    auto* es = ui::EventSystem::current();
    ASSERT_NE(es, nullptr);
    EXPECT_FALSE(es->IsPointerOverGameObject());  // no pointer yet
    button->gameObject()->setLayer(5);
    Move({270, 480});
    EXPECT_TRUE(es->IsPointerOverGameObject());
    auto hits = es->RaycastAll({270, 480});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject, button->gameObject());
    EXPECT_EQ(hits[0].gameObject->layer(), 5);
    Move({20, 20});
    EXPECT_FALSE(es->IsPointerOverGameObject());
    // Hover is tracked per pointer: the default one has left the button, pointer 3 is on it, and 4
    // was never seen.
    Press({270, 480}, 3);
    EXPECT_TRUE(es->IsPointerOverGameObject(3));
    EXPECT_FALSE(es->IsPointerOverGameObject(4));
    // Without an enabled event system, nothing is dispatched.
    es->setEnabled(false);
    // Pointer 3 was pressed on the button, so this release would have been a click had it been
    // dispatched.
    Release({270, 480}, 3);
    Tap({270, 480});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui::EventSystem::current(), nullptr);
}

TEST_F(ButtonTest, ToggleFlipsOnClickAndShowsItsCheckmark) {
    auto* go = Box("Music", {100, 800}, {80, 80}, Color::white())->gameObject();
    auto* check = Box("Check", {40, 40}, {40, 40}, Color::white(), &go->transform());
    auto* toggle = go->AddComponent<ui::Toggle>();
    toggle->setGraphic(check);
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    // A toggle starts on, so the first tap turns it off and hides the checkmark.
    Tap({100, 800});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());
    Tap({100, 800});
    EXPECT_TRUE(toggle->isOn());
    toggle->setIsOn(true);  // no change, no event
    // Changes the state and the checkmark but sends no event, so the log still holds just the two
    // taps.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_FALSE(check->enabled());
}
