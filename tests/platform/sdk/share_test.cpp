/*
 * Checks that the share sheet and the address opener record what they are given, write one log
 * line for each accepted call and refuse empty input. The fixture collects the engine's log
 * messages, so tests can compare both the records and the exact text.
 */
#include "platform/sdk/share.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

struct ShareFixture : ::testing::Test {
    Engine eng;
    Engine::Scope scope{eng};
    std::vector<std::string> lines;
    void SetUp() override {
        // Takes messages of every level, so any stray one would upset the line counts below.
        logSink_ = eng.AddLogSink([this](LogLevel, const std::string& m) { lines.push_back(m); });
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

TEST_F(ShareFixture, ShareRequestsAreRecordedInOrderAndLogged) {
    auto& sheet = eng.Service<sdk::ShareSheet>();
    sdk::ShareRequest image{"file:///data/2026-01-31-120000.png", "Snowvault! https://example.invalid",
                            "Snowvault! on Android", "image/png", ""};
    sdk::ShareRequest code{"", "ABC123", "Snowvault: Online Coop", "text/plain", "Share your room code!"};
    EXPECT_TRUE(sheet.Share(image));
    EXPECT_TRUE(sheet.Share(code));
    EXPECT_EQ(sheet.requests(), std::vector<sdk::ShareRequest>({image, code}));
    // The two lines differ at the ends: an empty chooser title leaves its part out, while an empty
    // file is still written as "file=".
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "share sheet: type=image/png file=file:///data/2026-01-31-120000.png subject=Snowvault! on Android "
              "text=Snowvault! https://example.invalid");
    EXPECT_EQ(lines[1],
              "share sheet: type=text/plain file= subject=Snowvault: Online Coop text=ABC123 chooser=Share your room "
              "code!");
}

TEST_F(ShareFixture, EmptyRequestsAreRefused) {
    // A refusal returns false and also leaves nothing in the list, for requests and addresses
    // alike.
    EXPECT_FALSE(eng.Service<sdk::ShareSheet>().Share({}));
    EXPECT_TRUE(eng.Service<sdk::ShareSheet>().requests().empty());
    EXPECT_FALSE(eng.Service<sdk::UrlOpener>().OpenURL(""));
    EXPECT_TRUE(eng.Service<sdk::UrlOpener>().opened().empty());
}

TEST_F(ShareFixture, OpenedAddressesAreRecordedAndLogged) {
    auto& opener = eng.Service<sdk::UrlOpener>();
    EXPECT_TRUE(opener.OpenURL("market://details?id=com.example.game"));
    EXPECT_EQ(opener.opened(), std::vector<std::string>({"market://details?id=com.example.game"}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "open url: market://details?id=com.example.game");
}

}  // namespace
