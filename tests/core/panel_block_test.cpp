#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PanelBlock.h"

using namespace engine;

namespace {

// Stands in for the UI image: only its enabled flag matters to the blocker.
struct FakeImage : Component {};

struct PanelBlockFixture : ::testing::Test {
    std::vector<std::string> errors;
    Engine eng;
    Engine::Scope scope{eng};
    GameObject* go = nullptr;
    PanelBlock* panel = nullptr;
    FakeImage* image = nullptr;

    void SetUp() override {
        eng.setLogSink([this](LogLevel level, const std::string& m) {
            if (level == LogLevel::Error) errors.push_back(m);
        });
        go = GameObject::Create("PanelBlock");
        image = go->AddComponent<FakeImage>();
        panel = go->AddComponent<PanelBlock>();
        panel->image = image;
    }
    void Frame() { eng.Step(1.0 / 60); }
};

TEST_F(PanelBlockFixture, FirstFramePublishesTheInstanceAndLetsInputPass) {
    ASSERT_TRUE(image->enabled());  // as a scene may have left it
    EXPECT_EQ(PanelBlock::instance.get(), nullptr);
    Frame();
    EXPECT_EQ(PanelBlock::instance.get(), panel);
    EXPECT_FALSE(image->enabled());
    EXPECT_FALSE(panel->isBlocking());
}

TEST_F(PanelBlockFixture, BlockAndUnBlockSwitchTheImageOnThisDevice) {
    Frame();
    panel->Block();
    EXPECT_TRUE(image->enabled());
    EXPECT_TRUE(panel->isBlocking());
    panel->Block();
    EXPECT_TRUE(image->enabled());
    panel->UnBlock();
    EXPECT_FALSE(image->enabled());
    EXPECT_FALSE(panel->isBlocking());
    EXPECT_TRUE(errors.empty());
}

TEST_F(PanelBlockFixture, ProceduresWithoutNetworkingLogAndChangeNothing) {
    Frame();
    panel->BlockClientRpc();
    EXPECT_FALSE(image->enabled());
    panel->Block();
    panel->UnblockClientRpc();
    EXPECT_TRUE(image->enabled());
    EXPECT_EQ(errors, (std::vector<std::string>{"PanelBlock.BlockClientRpc: networking is not running",
                                                "PanelBlock.UnblockClientRpc: networking is not running"}));
}

TEST_F(PanelBlockFixture, AMissingOrDestroyedImageIsLoggedNotFollowed) {
    Frame();
    Destroy(image);
    Frame();
    panel->Block();
    EXPECT_FALSE(panel->isBlocking());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "PanelBlock: no blocking image is set on PanelBlock");
}

}  // namespace
