// The tuned jump, simulated: the rear penguin on the first floe is thrown by a real press and
// release; a mid charge lands it on the floe 4 m ahead and a full charge stays within two floes.
#include <cmath>

#include "tests/world/penguin_lab.h"

namespace penguin_test {
namespace {

struct JumpCase {
    const char* name;
    float factor;        // release factor the hold gives
    int landingFloe;     // index of the floe it must come to rest on
};

class TunedJump : public PenguinLab, public ::testing::WithParamInterface<JumpCase> {
protected:
    void SetUp() override {
        floeX = {0, 4, 8, 12};
        redAt = {12, 0};  // far ahead, so the blue penguin is the rear one
        Build();
        Seconds(0.5);     // settle on the ice
    }
    // Hold time (s) of a rising meter that gives the release factor f.
    float HoldFor(float f) const { return (f - 0.1f) / 0.9f * pc->maxChargeTime; }
};

TEST_P(TunedJump, LandsOnTheExpectedFloe) {
    const JumpCase& c = GetParam();
    ASSERT_EQ(clBlue->currentState, PenguinState::GROUNDED);
    float startX = blue->transform().position().x;
    Press();
    // The press applies at the next frame; the meter then rises by one frame time per frame.
    Frames(1);
    ASSERT_TRUE(pc->chargingB);
    int holdFrames = static_cast<int>(std::lround(HoldFor(c.factor) / kFrame));
    Frames(holdFrames - 1);
    Release();
    Frames(1);
    EXPECT_NEAR(pc->ReleaseFactor(pc->currentChargeB), c.factor, 0.02f);
    EXPECT_FALSE(pc->chargingB);

    bool left = false;
    float apex = -100;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        left |= clBlue->currentState == PenguinState::JUMPING;
        apex = std::max(apex, blue->transform().position().y);
    }
    Vector3 end = blue->transform().position();
    SCOPED_TRACE(::testing::Message() << "factor " << c.factor << ": from x " << startX << " to x " << end.x
                                      << ", apex " << apex);
    EXPECT_TRUE(left);
    EXPECT_EQ(clBlue->currentState, PenguinState::GROUNDED);
    float target = floeX[static_cast<size_t>(c.landingFloe)];
    EXPECT_LT(std::fabs(end.x - target), floeWidth / 2) << "rests off floe " << c.landingFloe;
    EXPECT_NEAR(end.y, StandY(floeY), 0.05f);
    EXPECT_GT(apex, StandY(floeY) + 0.3f);  // a real jump, not a slide
}

INSTANTIATE_TEST_SUITE_P(Charges, TunedJump,
                         ::testing::Values(JumpCase{"mid60", 0.6f, 1}, JumpCase{"mid70", 0.7f, 1},
                                           JumpCase{"mid80", 0.8f, 1}, JumpCase{"full", 1.0f, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace penguin_test
