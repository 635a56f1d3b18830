/*
 * Tests the input blocker without a network, on a canvas where a full-screen image lies over a
 * button. Each test steps a first frame so that the panel can set itself up, then switches it and
 * taps the middle of the screen. Whether the tap got through is read from the click counter, and
 * refused operations from the collected error messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PanelBlock.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace {

// A full-screen blocker above a button, on one canvas, as a scene lays it out.
struct PanelBlockFixture : ::testing::Test {
    std::vector<std::string> errors;
    Engine eng;
    Engine::Scope scope{eng};
    render::Renderer& renderer = eng.Service<render::Renderer>();
    input::Input& in = eng.Service<input::Input>();
    ui::Button* button = nullptr;
    ui::Image* image = nullptr;
    PanelBlock* panel = nullptr;
    int clicks = 0;

    void SetUp() override {
        logSink_ = eng.AddLogSink([this](LogLevel level, const std::string& m) {
            if (level == LogLevel::Error) errors.push_back(m);
        });
        auto* cam = GameObject::Create("Main Camera");
        cam->setTag("MainCamera");
        cam->AddComponent<render::Camera>();
        auto* canvas = GameObject::Create("Canvas")->AddComponent<ui::Canvas>();
        GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();

        auto* b = GameObject::Create("Button", &canvas->transform());
        auto* brt = ui::RectTransform::Of(b);
        brt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        brt->setSizeDelta({200, 100});
        b->AddComponent<ui::Image>();
        button = b->AddComponent<ui::Button>();
        button->onClick.AddListener([this] { ++clicks; });

        // Created after the button under the same canvas, so it is the later sibling: it is drawn
        // on top and is hit first.
        auto* blocker = GameObject::Create("PanelBlock", &canvas->transform());
        ui::RectTransform::Of(blocker)->Stretch();
        image = blocker->AddComponent<ui::Image>();  // enabled, as a scene may leave it
        panel = blocker->AddComponent<PanelBlock>();
    }
    void Frame() { eng.Step(1.0 / 60); }
    void TapCentre() {
        // The point has to fall inside the 200 by 100 button anchored at the canvas centre, or the
        // clicks expected by the tests would never come.
        Vector2 p{270, 480};
        in.QueueEvent(input::InputEvent::PointerDown(p, 0));
        Frame();
        // Press and release go into separate frames, so the event system handles them one after
        // the other as a real tap.
        in.QueueEvent(input::InputEvent::PointerUp(p, 0));
        Frame();
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

TEST_F(PanelBlockFixture, FirstFramePublishesTheInstanceAndLetsInputPass) {
    // Adding the component does not publish it; that happens during the first step.
    EXPECT_EQ(PanelBlock::instance.get(), nullptr);
    Frame();
    EXPECT_EQ(PanelBlock::instance.get(), panel);
    EXPECT_EQ(panel->image.get(), image);  // found on its own object
    EXPECT_FALSE(image->enabled());
    EXPECT_FALSE(panel->isBlocking());
    TapCentre();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PanelBlockFixture, WhileBlockedTouchesNeverReachTheButtonBelow) {
    Frame();
    panel->Block();
    EXPECT_TRUE(panel->isBlocking());
    TapCentre();
    EXPECT_EQ(clicks, 0);
    panel->Block();  // twice is still blocked
    // Blocking is a plain on/off state, not a count: one release undoes two blocks.
    panel->UnBlock();
    EXPECT_FALSE(panel->isBlocking());
    TapCentre();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PanelBlockFixture, ProceduresWithoutNetworkingLogAndChangeNothing) {
    Frame();
    panel->BlockClientRpc();
    EXPECT_FALSE(panel->isBlocking());
    // The panel is blocked first so that an unblock which wrongly took effect would show; the
    // block call was tried on a free panel for the same reason.
    panel->Block();
    panel->UnblockClientRpc();
    EXPECT_TRUE(panel->isBlocking());
    EXPECT_EQ(errors,
              (std::vector<std::string>{"PanelBlock.BlockClientRpc: networking is not running",
                                        "PanelBlock.UnblockClientRpc: networking is not running"}));
}

TEST_F(PanelBlockFixture, ADestroyedImageIsLoggedNotFollowed) {
    Frame();
    Destroy(image);
    // The removal completes in this frame, so Block then finds the image gone, logs the object's
    // path and returns.
    Frame();
    panel->Block();
    EXPECT_FALSE(panel->isBlocking());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "PanelBlock: no blocking image is set on Canvas/PanelBlock");
}

}  // namespace
