// The tuned jump, simulated: the rear penguin on the first floe is thrown by a real press and
// release; a mid charge lands it on the floe 4 m ahead and a full charge stays within two floes.
// From a fixed or a gliding floe, the penguin flies along the dots the aim showed.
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

struct FlightCase {
    const char* name;
    float glide;      // m the first floe glides, 0 fixed
    double settle;    // s on the ice before the press: where the glide's ping-pong is at the jump
    float factor;     // release factor
    float floeSpeed;  // m/s of the first floe at the release
};

class DottedFlight : public PenguinLab, public ::testing::WithParamInterface<FlightCase> {
protected:
    void SetUp() override {
        floeX = {0, 5, 9, 13};
        floeGlide = {GetParam().glide};
        redAt = {13, 0};
        Build();
        Seconds(GetParam().settle);
    }
    std::vector<Vector3> Dots() const {
        std::vector<Vector3> out;
        for (auto& d : cp->trajectoryDots) out.push_back(d->transform().position());
        return out;
    }
};

TEST_P(DottedFlight, ThePenguinFliesAlongTheDotsTheAimShowed) {
    const FlightCase& c = GetParam();
    Platform* floe = floes[0]->GetComponent<Platform>();
    ASSERT_EQ(clBlue->currentState, PenguinState::GROUNDED);
    if (floe) {
        ASSERT_TRUE(floe->HasPlayer(rbBlue));
    }
    Press();
    Frames(1);
    ASSERT_TRUE(pc->chargingB);
    int hold = static_cast<int>(std::lround((c.factor - 0.1f) / 0.9f * pc->maxChargeTime / kFrame));
    Frames(hold - 1);
    // What the aim shows on the last frame of the charge is what the release throws.
    std::vector<Vector3> dots = Dots();
    ASSERT_GE(dots.size(), 8u);
    EXPECT_NEAR(rbBlue->velocity().x, c.floeSpeed, 0.05f);  // the rider moves with its floe
    Release();
    Frames(1);
    EXPECT_NEAR(rbBlue->velocity().x, c.floeSpeed + pc->jump_x * c.factor / 10, 0.2f);
    double t0 = engine::Time::timeAsDouble() - kFrame;  // the impulse came in the release frame
    for (size_t i = 1; i < dots.size(); ++i) {
        double at = t0 + static_cast<double>(i) * cp->trajectoryTimeStep;
        while (engine::Time::timeAsDouble() + kFrame / 2 < at) {
            Frames(1);
            // Off its floe from the impulse on: the glide no longer steers it.
            if (floe) {
                EXPECT_FALSE(floe->HasPlayer(rbBlue));
            }
        }
        Vector3 p = blue->transform().position();
        if (p.y < StandY(floeY) + 0.2f) break;  // down on the ice again
        EXPECT_NEAR(p.x, dots[i].x, 0.2f) << "dot " << i;
        EXPECT_NEAR(p.y, dots[i].y, 0.2f) << "dot " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Floes, DottedFlight,
                         ::testing::Values(FlightCase{"fixed", 0, 0.5, 0.7f, 0},
                                           FlightCase{"glidingAhead", 1.5f, 0.4, 0.7f, 1},
                                           FlightCase{"glidingBack", 1.5f, 1.6, 0.8f, -1},
                                           FlightCase{"glidingAheadFull", 4, 0.5, 1.0f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace penguin_test
