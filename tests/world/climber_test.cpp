// The penguin's physics state: probe, state machine, masses, speed cap, sounds, smoke, the
// drowning loss, and passing up through floes out of the water.
#include <cmath>

#include "tests/world/penguin_lab.h"
#include "world/JumpThroughHandler.h"

namespace penguin_test {
namespace {

class ClimberLab : public PenguinLab {
protected:
    // Puts the blue penguin somewhere with a velocity, free of gravity, so only the tested rule moves it.
    void Float(Vector2 at, Vector2 v = {0, 0}, physics::Rigidbody2D* rb = nullptr) {
        if (!rb) rb = rbBlue;
        rb->setGravityScale(0);
        rb->setPosition(at);
        rb->setVelocity(v);
    }
};

struct StandCase {
    const char* name;
    float floeY;  // m; the water line is at -1.5
};
class StandAnywhere : public ClimberLab, public ::testing::WithParamInterface<StandCase> {};

TEST_P(StandAnywhere, AGroundedPenguinIsNeitherInWaterNorInAir) {
    floeY = GetParam().floeY;
    Build();
    Seconds(0.3);
    EXPECT_TRUE(clBlue->m_Grounded);
    EXPECT_FALSE(clBlue->inWater);
    EXPECT_FALSE(clBlue->inAir);
    EXPECT_EQ(clBlue->currentState, PenguinState::GROUNDED);
    EXPECT_TRUE(clBlue->CanJump());
    EXPECT_FALSE(clBlue->NeedsRescue());
    EXPECT_FALSE(Logged("JUST LANDED"));  // placed on the ice, it never took off
    EXPECT_EQ(CountPlayed(0), 0);
}

INSTANTIATE_TEST_SUITE_P(Heights, StandAnywhere,
                         ::testing::Values(StandCase{"underTheWaterLine", -4}, StandCase{"usual", -1},
                                           StandCase{"high", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClimberLab, SpeedIsCappedToMaxVelXInItsOwnDirection) {
    conf->maxVelX = 1;
    conf->dropForce = 0;  // only the cap acts
    floeX = {};
    Build();
    Float({0, 3}, {1.8f, -2.4f});  // speed 3
    Frames(2, 0.02);
    EXPECT_NEAR(rbBlue->velocity().magnitude(), 1.f, 1e-4f);
    EXPECT_NEAR(rbBlue->velocity().x, 0.6f, 1e-4f);
    EXPECT_NEAR(rbBlue->velocity().y, -0.8f, 1e-4f);
    Float({0, 3}, {0.3f, 0.4f});  // speed 0.5 is left alone
    Frames(2, 0.02);
    EXPECT_NEAR(rbBlue->velocity().x, 0.3f, 1e-5f);
    EXPECT_NEAR(rbBlue->velocity().y, 0.4f, 1e-5f);
}

TEST_F(ClimberLab, EnteringTheWaterSlowsFiveFoldAndLightensTheBody) {
    Build();
    ASSERT_EQ(clBlue->currentState, PenguinState::GROUNDED);
    Float({20, -3}, {5, -10});
    Frames(1, 0.02);
    EXPECT_EQ(clBlue->currentState, PenguinState::IN_WATER);
    EXPECT_EQ(clBlue->previousState, PenguinState::GROUNDED);
    EXPECT_NEAR(rbBlue->velocity().x, 1.f, 1e-4f);
    EXPECT_NEAR(rbBlue->velocity().y, -2.f, 1e-4f);
    EXPECT_FLOAT_EQ(rbBlue->mass(), clBlue->waterMass);
    EXPECT_TRUE(clBlue->swimming);
    EXPECT_TRUE(clBlue->NeedsRescue());
    EXPECT_FALSE(clBlue->CanJump());
}

TEST_F(ClimberLab, JumpThenLandPlaysTheLandingSoundAndLogsJustLanded) {
    Build();
    Seconds(0.3);
    rbBlue->AddForce({0, 60}, physics::ForceMode2D::Impulse);
    Seconds(0.3);
    EXPECT_EQ(clBlue->currentState, PenguinState::JUMPING);
    EXPECT_TRUE(clBlue->jumping);
    EXPECT_FLOAT_EQ(rbBlue->mass(), clBlue->normalMass);
    Seconds(1.2);
    EXPECT_EQ(clBlue->currentState, PenguinState::GROUNDED);
    EXPECT_FALSE(clBlue->jumping);
    EXPECT_EQ(CountPlayed(0), 1);
    EXPECT_EQ(CountLogged("JUST LANDED"), 1);
}

TEST_F(ClimberLab, StateChangesAreLoggedOnlyWithDebugLogs) {
    Build();
    clBlue->enableDebugLogs = true;
    Float({0, -3});
    Frames(1, 0.02);
    EXPECT_TRUE(Logged("Penguin B state changed: GROUNDED \xE2\x86\x92 IN_WATER"));
    EXPECT_TRUE(Logged("[B] IN_WATER: mass set to 1"));
    EXPECT_FALSE(Logged("Penguin R state changed: GROUNDED \xE2\x86\x92 IN_WATER"));
}

TEST_F(ClimberLab, UpsideDownLandingIsPutUprightWithAValidRotation) {
    // A quaternion with only z zeroed is (0, 0, 0, 0) for a penguin upside down; the angle form stays valid.
    blueAt = {0, 1.5f};
    Build();
    rbBlue->setRotation(180);
    clBlue->jumping = true;
    Seconds(1.0);
    EXPECT_TRUE(clBlue->m_Grounded);
    float angle = blue->transform().eulerAngles().z;
    EXPECT_FALSE(std::isnan(angle));
    EXPECT_NEAR(std::fmod(angle + 360.f, 360.f), 0.f, 1.f);
    engine::Quaternion q = blue->transform().rotation();
    EXPECT_NEAR(q.w * q.w + q.z * q.z, 1.f, 1e-4f);
}

// Contact smoke: every contact leaves a copy of the template; the copy goes when its puff is over.
TEST_F(ClimberLab, SmokeCopiesAreRemovedAfterTheirPuff) {
    blueAt = {0, 1.0f};
    Build();
    eng.RegisterTemplate("Smoke", [] { return GameObject::Create("SmokePuff"); });
    pc->smoke = eng.GetTemplate("Smoke");
    Seconds(0.6);  // falls and lands
    ASSERT_TRUE(clBlue->m_Grounded);
    auto puffs = [] {
        int n = 0;
        for (GameObject* go : engine::Engine::Current().allObjects()) n += go->name() == "SmokePuff";
        return n;
    };
    EXPECT_GE(puffs(), 1);
    Seconds(Climber::kSmokeLifetime + 0.1);
    EXPECT_EQ(puffs(), 0);
}

TEST_F(ClimberLab, HittingAGambarPlaysTheHitSound) {
    floeX = {};
    Build();
    GameObject* hazard = GameObject::Create("Gambar");
    hazard->AddComponent<physics::BoxCollider2D>()->setSize({4, 0.5f});
    hazard->transform().setPosition({0, -0.6f, 0});
    Float({0, 0.2f}, {0, -3});
    Seconds(0.5);
    EXPECT_EQ(CountPlayed(1), 1);
    EXPECT_EQ(CountPlayed(0), 0);
}

// Rescue: out of the water into the air -> BEING_RESCUED; it must then stand for a full
// rescueStabilityTime without a break.
TEST_F(ClimberLab, RescueNeedsAFullSecondOfUnbrokenStanding) {
    Build();
    Seconds(0.3);
    clBlue->ChangeState(PenguinState::IN_WATER);
    rbBlue->AddForce({0, 25}, physics::ForceMode2D::Impulse);  // lifted into the air
    Frames(10);
    ASSERT_EQ(clBlue->currentState, PenguinState::BEING_RESCUED);
    EXPECT_FLOAT_EQ(rbBlue->mass(), clBlue->normalMass);
    int guard = 0;
    while (!clBlue->m_Grounded && guard++ < 120) Frames(1);
    ASSERT_TRUE(clBlue->m_Grounded);

    Seconds(0.6);
    EXPECT_EQ(clBlue->currentState, PenguinState::BEING_RESCUED);
    EXPECT_NEAR(clBlue->rescueTimer, 0.6f, 0.05f);
    rbBlue->AddForce({0, 60}, physics::ForceMode2D::Impulse);  // a hop breaks the count
    Frames(3);
    guard = 0;
    while (clBlue->m_Grounded && guard++ < 60) Frames(1);
    EXPECT_FLOAT_EQ(clBlue->rescueTimer, 0.f);
    guard = 0;
    while (!clBlue->m_Grounded && guard++ < 120) Frames(1);
    ASSERT_TRUE(clBlue->m_Grounded);

    Seconds(0.9);  // 0.6 + 0.9 s on the ice in all, but only 0.9 s since the hop
    EXPECT_EQ(clBlue->currentState, PenguinState::BEING_RESCUED);
    Seconds(0.2);
    EXPECT_EQ(clBlue->currentState, PenguinState::GROUNDED);
    EXPECT_TRUE(clBlue->CanJump());
}

TEST_F(ClimberLab, SwimmingOntoIceWithoutFlyingStaysInWater) {
    Build();
    Seconds(0.3);
    clBlue->ChangeState(PenguinState::IN_WATER);
    Seconds(0.5);
    EXPECT_TRUE(clBlue->m_Grounded);
    EXPECT_EQ(clBlue->currentState, PenguinState::IN_WATER);
}

class Drowning : public ClimberLab {
protected:
    void SetUp() override {
        floeX = {};
        Build();
        Float({0, -4});
        Float({-20, 3}, {0, 0}, rbRed);  // the red penguin hangs in the air, out of the way
        Frames(1, 0.02);
        ASSERT_TRUE(clBlue->inWater);
    }
    void CameraAt(float dx) { camera->transform().setPosition({-dx, -4, -10}); }
};

TEST_F(Drowning, WithinFifteenMetresNothingIsLost) {
    CameraAt(15.0f);
    Frames(5, 0.02);
    EXPECT_TRUE(clBlue->isAlive);
    EXPECT_FALSE(gc->isGameOver);
}

TEST_F(Drowning, PastFifteenMetresTheRunEndsOnce) {
    CameraAt(15.01f);
    Frames(1, 0.02);
    EXPECT_FALSE(clBlue->isAlive);
    EXPECT_TRUE(gc->isGameOver);
    // Were it to call again, a fresh game over would show.
    gc->isGameOver = false;
    gc->isPlaying = true;
    Frames(30, 0.02);
    EXPECT_FALSE(gc->isGameOver);
}

TEST_F(Drowning, OnlyAPenguinInTheWaterIsLost) {
    Float({15.5f, 3});  // far, but in the air
    CameraAt(0);
    Frames(2, 0.02);
    EXPECT_TRUE(clBlue->isAlive);
    EXPECT_FALSE(gc->isGameOver);
}

TEST_F(ClimberLab, InTheMenuSceneNothingChangesAndNoRunEnds) {
    sceneName = "Menu";
    floeX = {};
    Build();
    Float({0, -4}, {5, -10});
    camera->transform().setPosition({-30, 0, -10});
    Frames(5, 0.02);
    EXPECT_EQ(clBlue->currentState, PenguinState::GROUNDED);
    EXPECT_FALSE(clBlue->inWater);
    EXPECT_TRUE(clBlue->isAlive);
    EXPECT_FALSE(gc->isGameOver);
}

// Leaving the water upwards: slow rises keep the colliders, fast ones switch them off until
// the penguin has been in the air for a while.
TEST_F(ClimberLab, RisingFastOutOfTheWaterPassesThroughFloes) {
    floeX = {};
    Build();
    auto* handler = blue->GetComponent<JumpThroughHandler>();
    auto* box = blue->GetComponent<physics::BoxCollider2D>();
    Float({0, -4}, {0, 0.5f});  // squared speed 0.25
    Frames(2, 0.02);
    ASSERT_TRUE(handler->inWater);
    EXPECT_FALSE(handler->movingUp);
    EXPECT_TRUE(box->enabled());

    Float({0, -4}, {0, 0.6f});  // squared speed 0.36
    Frames(1, 0.02);
    EXPECT_TRUE(handler->movingUp);
    EXPECT_FALSE(box->enabled());

    Float({0, 1}, {0, 0});  // now in the air
    Frames(1, 0.02);
    ASSERT_TRUE(handler->inAir);
    Frames(10, 0.02);  // 0.22 s in the air
    EXPECT_FALSE(box->enabled());
    Frames(3, 0.02);
    EXPECT_TRUE(box->enabled());
}

}  // namespace
}  // namespace penguin_test
