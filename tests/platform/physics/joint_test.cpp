// The spring joint: pulls only while on, cheap to switch, re-tuned when masses change.
#include <box2d/box2d.h>

#include "tests/platform/physics/physics_fixture.h"

namespace physics_test {
namespace {

// Two balls 6 apart on the x axis, joined by a spring with a rest length of 3, so every test
// starts with the spring stretched to twice its length.
class Spring : public PhysicsTest {
protected:
    void SetUp() override {
        a = Ball("A", {0, 0});
        b = Ball("B", {6, 0});
        // Without gravity the spring is the one force on the pair, and the motion stays on the x
        // axis.
        for (auto* rb : {a, b}) rb->setGravityScale(0);
        spring = a->gameObject()->AddComponent<physics::SpringJoint2D>();
        spring->setConnectedBody(b);
        spring->setDistance(3);
        spring->setFrequency(5);
        spring->setDampingRatio(0.7f);
    }
    float Gap() const { return Vector2::Distance(a->position(), b->position()); }
    physics::Rigidbody2D* a = nullptr;
    physics::Rigidbody2D* b = nullptr;
    physics::SpringJoint2D* spring = nullptr;
};

// k = m * (2 pi f)^2 with m the pair's reduced mass, as Box2D computes it.
float ExpectedStiffness(float ma, float mb, float hz) {
    // Two bodies of mass 1 give m = 0.5. At 5 Hz w is about 31.4, so k comes to about 493.5.
    float m = ma * mb / (ma + mb);
    float w = 2 * b2_pi * hz;
    return m * w * w;
}

struct OnOffCase {
    const char* name;
    bool enabled;
};
class SpringOnOff : public Spring, public ::testing::WithParamInterface<OnOffCase> {};

TEST_P(SpringOnOff, PullsTheBodiesTogetherOnlyWhileOn) {
    spring->setEnabled(GetParam().enabled);
    EXPECT_EQ(spring->isActive(), GetParam().enabled);
    StepPhysics(25);
    if (GetParam().enabled) {
        EXPECT_LT(Gap(), 4.5f);
        // The left ball moves right and the right ball moves left, so both ends are pulled, not
        // just one.
        EXPECT_GT(a->velocity().x, 0);
        EXPECT_LT(b->velocity().x, 0);
    } else {
        // With the joint off and no gravity nothing may move at all, hence equality rather than a
        // tolerance.
        EXPECT_FLOAT_EQ(Gap(), 6);
    }
}

INSTANTIATE_TEST_SUITE_P(States, SpringOnOff, ::testing::Values(OnOffCase{"on", true}, OnOffCase{"off", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Spring, SettlesAtItsDistance) {
    // 250 steps are 5 seconds, which leaves the damped swing time to die out.
    StepPhysics(250);
    EXPECT_NEAR(Gap(), 3, 0.01f);
}

TEST_F(Spring, SwitchingEveryFrameIsCheapAndSafe) {
    // As the game's rope does: on while farther apart than the pull length, off otherwise.
    for (int i = 0; i < 200; ++i) {
        spring->setEnabled(i % 2 == 0);
        // Counted before the step: the switch has to add or remove the Box2D joint at once, not at
        // the next step.
        EXPECT_EQ(world().box2d().GetJointCount(), i % 2 == 0 ? 1 : 0);
        StepPhysics(1);
    }
    EXPECT_LT(Gap(), 6);
    EXPECT_EQ(Errors(), 0) << LastError();
}

TEST_F(Spring, StiffnessFollowsMassChanges) {
    EXPECT_NEAR(spring->stiffness(), ExpectedStiffness(1, 1, 5), 0.1f);
    a->setMass(3);
    // Read with no step in between, so setMass itself must lead to a new stiffness: m is now 0.75
    // and k about 740.
    EXPECT_NEAR(spring->stiffness(), ExpectedStiffness(3, 1, 5), 0.1f);
    b->setBodyType(RigidbodyType2D::Kinematic);  // a non-dynamic end: all of a's mass counts
    StepPhysics(1);
    // Next to 1e9 the 3 vanishes in the float sum, so m comes out as 3 and k as about 2961.
    EXPECT_NEAR(spring->stiffness(), ExpectedStiffness(3, 1e9f, 5), 0.5f);
    spring->setFrequency(2);
    EXPECT_NEAR(spring->stiffness(), ExpectedStiffness(3, 1e9f, 2), 0.5f);
}

TEST_F(Spring, ConnectedBodyDestroyedDropsTheJoint) {
    StepPhysics(2);
    // The spring sits on the other object and outlives its partner, so it has to let go of the
    // joint by itself.
    engine::Destroy(b->gameObject());
    StepPhysics(5);
    EXPECT_FALSE(spring->isActive());
    EXPECT_EQ(world().box2d().GetJointCount(), 0);
    EXPECT_EQ(Errors(), 0) << LastError();
}

TEST_F(Spring, WithoutAConnectedBodyItPullsTowardsAWorldPoint) {
    spring->setConnectedBody(nullptr);
    // With no connected body the anchor is read in world space. The ball starts to its right and
    // ends near x = -9.
    spring->setConnectedAnchor({-10, 0});
    spring->setDistance(1);
    StepPhysics(250);
    EXPECT_NEAR(Vector2::Distance(a->position(), {-10, 0}), 1, 0.05f);
    // The former partner must not move once it is disconnected.
    EXPECT_FLOAT_EQ(b->position().x, 6);
}

TEST_F(Spring, ZeroFrequencyHoldsTheDistanceRigidly) {
    // Zero means rigid here, not a spring of no strength: the gap closes from 6 to 3 although b is
    // sent outwards.
    spring->setFrequency(0);
    b->setVelocity({4, 0});
    StepPhysics(20);
    EXPECT_NEAR(Gap(), 3, 0.05f);
}

TEST_F(Spring, AddsABodyWhenItsObjectHasNone) {
    GameObject* go = Object("Anchor", {0, 5});
    auto* s = go->AddComponent<physics::SpringJoint2D>();
    auto* rb = go->GetComponent<physics::Rigidbody2D>();
    // Nobody added this body: adding the joint did. The assert stops the test before a null
    // pointer is used.
    ASSERT_NE(rb, nullptr);
    s->setConnectedBody(b);
    EXPECT_TRUE(s->isActive());
}

}  // namespace
}  // namespace physics_test
