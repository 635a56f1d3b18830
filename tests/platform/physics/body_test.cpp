// Rigid body motion: free fall, mass bookkeeping, constraints, teleports, units.
#include <box2d/box2d.h>

#include "tests/platform/physics/physics_fixture.h"

namespace physics_test {
namespace {

using physics::ForceMode2D;
using physics::RigidbodyConstraints2D;

// One gravity scale per run. Zero and negative values are legal, so expectations built from it
// must hold for a body that hovers or rises.
struct FallCase {
    float gravityScale;
};
class FreeFall : public PhysicsTest, public ::testing::WithParamInterface<FallCase> {};

// Fifty steps of 0.02 s make one second. At scale 1 the stepped drop is 9.81 * 0.0004 * (50 * 51 /
// 2) = 5.003, against 4.905 from the formula, and the gap of 0.098 is what the tolerance allows
// for.
TEST_P(FreeFall, DroppedBodyFallsHalfGTSquaredAndTransformFollows) {
    const float g = 9.81f * GetParam().gravityScale;
    auto* rb = Ball("Ball", {1, 20});
    rb->transform().setPosition({1, 20, 3});  // z must survive the write-back
    rb->setGravityScale(GetParam().gravityScale);
    StepPhysics(50);
    const float t = 1.0f;
    float drop = 20 - rb->position().y;
    // Box2D integrates velocity first (semi-implicit Euler): the drop runs ahead of the exact
    // parabola by at most g * dt * t / 2.
    EXPECT_NEAR(drop, 0.5f * g * t * t, 0.5f * std::fabs(g) * 0.02f * t + 1e-3f);
    // Velocity gains exactly g * dt in each step, so unlike the drop it needs no allowance for the
    // integrator, just for rounding.
    EXPECT_NEAR(rb->velocity().y, -g * t, 1e-3f);
    EXPECT_FLOAT_EQ(rb->position().x, 1);
    Vector3 p = rb->transform().position();
    EXPECT_FLOAT_EQ(p.x, rb->position().x);
    EXPECT_FLOAT_EQ(p.y, rb->position().y);
    EXPECT_FLOAT_EQ(p.z, 3);
}

// Scale 0 leaves only the 1e-3 tolerance, so the ball must hang still. Scale -0.5 makes both g and
// the drop negative, which is why the tolerance above takes the absolute value of g.
INSTANTIATE_TEST_SUITE_P(GravityScales, FreeFall, ::testing::Values(FallCase{1}, FallCase{2}, FallCase{0}, FallCase{-0.5f}));

// Box2D recomputes mass from fixture densities whenever fixtures, body type or fixed rotation
// change. An explicit mass has to be put back after each of these, and this test goes through them
// in turn.
TEST_F(PhysicsTest, ExplicitMassSurvivesTypeChangesAndColliderChanges) {
    auto* rb = BoxBody("Crate", {0, 5}, {2, 2});  // area 4: density alone would give 4 kg
    rb->setMass(3);
    b2Body* body = rb->body();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->GetMass(), 3);

    // Only the component's mass is checked inside the loop, because Box2D itself reports zero mass
    // for static and kinematic bodies. The loop ends on Dynamic so that the body's own mass can be
    // compared again.
    for (RigidbodyType2D t : {RigidbodyType2D::Kinematic, RigidbodyType2D::Static, RigidbodyType2D::Dynamic}) {
        rb->setBodyType(t);
        EXPECT_FLOAT_EQ(rb->mass(), 3);
    }
    EXPECT_FLOAT_EQ(body->GetMass(), 3);

    auto* box = rb->gameObject()->GetComponent<physics::BoxCollider2D>();
    box->setEnabled(false);
    EXPECT_FLOAT_EQ(body->GetMass(), 3);
    box->setEnabled(true);
    EXPECT_FLOAT_EQ(body->GetMass(), 3);

    // A second collider and a resized one change the shape, not the mass.
    rb->gameObject()->AddComponent<physics::CircleCollider2D>()->setRadius(2);
    // The box now has area 5 and the circle about 12.57, so a mass taken from the shapes would be
    // far from 3.
    box->setSize({5, 1});
    // Each switch of fixed rotation makes Box2D reset its mass data, so the pair tests two resets
    // with both colliders attached.
    rb->setFreezeRotation(true);
    rb->setFreezeRotation(false);
    EXPECT_FLOAT_EQ(body->GetMass(), 3);
    // Fixed rotation zeroes the inertia about the centre. A positive value shows that unfreezing
    // restored it along with the mass.
    EXPECT_GT(body->GetInertia(), 0);
}

// BuildBatch holds back waking until the callback returns, so the setters run while there is no
// b2Body. The component has to remember the values and hand them over when the body is created.
TEST_F(PhysicsTest, SettingsMadeBeforeWakeAreApplied) {
    physics::Rigidbody2D* rb = nullptr;
    engine_.BuildBatch([&] {
        GameObject* go = Object("Early", {0, 0});
        rb = go->AddComponent<physics::Rigidbody2D>();
        rb->setMass(7);
        rb->setVelocity({1, 2});
        rb->setGravityScale(0);
        rb->setAngularVelocity(30);
        // The collider comes after the mass is set, so creating its fixture must not replace the 7
        // with a mass from density.
        go->AddComponent<physics::BoxCollider2D>();
        EXPECT_EQ(rb->body(), nullptr);
        return go;
    });
    ASSERT_NE(rb->body(), nullptr);
    EXPECT_FLOAT_EQ(rb->body()->GetMass(), 7);
    EXPECT_FLOAT_EQ(rb->velocity().x, 1);
    EXPECT_FLOAT_EQ(rb->velocity().y, 2);
    // Angular velocity is converted to radians for Box2D and back again, hence a tolerance here
    // and not for the linear velocity.
    EXPECT_NEAR(rb->angularVelocity(), 30, 1e-3f);
}

// Area 2 * 3 at density 1 gives 6, and halving the density gives 3. No step runs in between, so
// the mass must be up to date as soon as the setter returns.
TEST_F(PhysicsTest, AutoMassFollowsDensityAndArea) {
    auto* rb = BoxBody("Crate", {0, 0}, {2, 3});
    rb->setUseAutoMass(true);
    EXPECT_FLOAT_EQ(rb->mass(), 6);
    rb->gameObject()->GetComponent<physics::BoxCollider2D>()->setDensity(0.5f);
    EXPECT_FLOAT_EQ(rb->mass(), 3);
}

struct FreezeCase {
    const char* name;
    RigidbodyConstraints2D constraints;
    bool turns;
};
class FreezeRotation : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

// The impulse (0, 2) acts 0.5 to the right of the centre, giving an angular impulse of 0.5 * 2 =
// 1, counter-clockwise and therefore positive.
TEST_P(FreezeRotation, OffCentreImpulseTurnsOnlyUnfrozenBodies) {
    auto* rb = BoxBody("Crate", {0, 0});
    rb->setGravityScale(0);
    rb->setConstraints(GetParam().constraints);
    rb->AddForceAtPosition({0, 2}, {0.5f, 0}, ForceMode2D::Impulse);
    StepPhysics(10);
    if (GetParam().turns) {
        EXPECT_GT(rb->angularVelocity(), 1);
        EXPECT_GT(rb->rotation(), 0.1f);
    } else {
        // Exact zero is fair here: a body with fixed rotation has no inverse inertia, so the
        // impulse adds no spin at all.
        EXPECT_EQ(rb->angularVelocity(), 0);
        EXPECT_EQ(rb->rotation(), 0);
        EXPECT_NEAR(rb->transform().eulerAngles().z, 0, 1e-4f);
    }
    EXPECT_NEAR(rb->velocity().y, 2, 1e-4f);  // the push still moves the body
}

// The last case freezes X as well, to show that combined flags still stop rotation. The push is
// along Y, so the final velocity check holds for it too.
INSTANTIATE_TEST_SUITE_P(Constraints, FreezeRotation,
                         ::testing::Values(FreezeCase{"free", RigidbodyConstraints2D::None, true},
                                           FreezeCase{"frozen", RigidbodyConstraints2D::FreezeRotation, false},
                                           FreezeCase{"frozenWithX", RigidbodyConstraints2D::FreezeRotation |
                                                                         RigidbodyConstraints2D::FreezePositionX,
                                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FreezePosCase {
    const char* name;
    RigidbodyConstraints2D constraints;
    Vector2 velocity;
    bool xFixed, yFixed;
};
// Gravity stays on in these cases, so a frozen Y axis must withstand it as well as the starting
// velocity.
class FreezePosition : public PhysicsTest, public ::testing::WithParamInterface<FreezePosCase> {};

TEST_P(FreezePosition, FrozenAxisNeitherMovesNorKeepsVelocity) {
    const auto& c = GetParam();
    auto* rb = Ball("Ball", {2, 10});
    rb->setConstraints(c.constraints);
    rb->setVelocity(c.velocity);
    StepPhysics(25);
    Vector2 p = rb->position();
    if (c.xFixed) {
        // Compared exactly: the axis must not drift at all, not even drift and get pulled back.
        EXPECT_EQ(p.x, 2);
        EXPECT_EQ(rb->velocity().x, 0);
    } else {
        // Twenty-five steps last 0.5 s, so a speed of 3 takes the ball from 2 to 3.5.
        EXPECT_NEAR(p.x, 2 + c.velocity.x * 0.5f, 1e-3f);
    }
    if (c.yFixed) {
        EXPECT_EQ(p.y, 10);
        EXPECT_EQ(rb->velocity().y, 0);
    } else {
        // The stepped fall over 25 steps is about 1.28, which puts the ball near 8.72.
        EXPECT_LT(p.y, 9);  // gravity still acts
    }
    EXPECT_FLOAT_EQ(rb->transform().position().x, p.x);
    EXPECT_FLOAT_EQ(rb->transform().position().y, p.y);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, FreezePosition,
    ::testing::Values(FreezePosCase{"x", RigidbodyConstraints2D::FreezePositionX, {5, 0}, true, false},
                      FreezePosCase{"y", RigidbodyConstraints2D::FreezePositionY, {3, 0}, false, true},
                      FreezePosCase{"both", RigidbodyConstraints2D::FreezePosition, {3, 4}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// After five steps the body is at (0.2, 0.1), then the transform is moved elsewhere. The next step
// must take over the written pose before it integrates, giving (10.04, 5.02). Taking it over
// afterwards would give (10, 5), and ignoring it would leave the body near its old place.
TEST_F(PhysicsTest, TransformWriteTeleportsTheBodyAndKeepsItsVelocity) {
    auto* rb = Ball("Ball", {0, 0});
    rb->setGravityScale(0);
    rb->setVelocity({2, 1});
    rb->setAngularVelocity(0);
    StepPhysics(5);
    rb->transform().setPosition({10, 5, 0});
    rb->transform().setEulerAngles({0, 0, 90});
    StepPhysics(1);
    EXPECT_NEAR(rb->position().x, 10 + 2 * 0.02f, 1e-4f);
    EXPECT_NEAR(rb->position().y, 5 + 1 * 0.02f, 1e-4f);
    EXPECT_NEAR(rb->rotation(), 90, 1e-3f);
    // Velocity is in world space, so turning the body by 90 degrees must not turn its direction of
    // travel.
    EXPECT_FLOAT_EQ(rb->velocity().x, 2);
    EXPECT_FLOAT_EQ(rb->velocity().y, 1);
}

TEST_F(PhysicsTest, BodyUnderATurnedScaledParentWritesItsWorldPose) {
    // Each write-back must be recognised as physics' own, also through a parent's transform.
    GameObject* parent = Object("Parent", {3, -2});
    parent->transform().setEulerAngles({0, 0, 30});
    parent->transform().setLocalScale({2, 2, 1});
    auto* rb = Ball("Ball", {0, 0});
    // Reparenting keeps the ball's world position at the origin. After 100 steps at speed 1 it
    // must be at world x = 2, although its local coordinates are turned by 30 degrees and halved
    // by the parent's scale.
    rb->transform().SetParent(&parent->transform());
    rb->setGravityScale(0);
    rb->setVelocity({1, 0});
    StepPhysics(100);
    EXPECT_NEAR(rb->position().x, 2, 1e-3f);
    EXPECT_NEAR(rb->transform().position().x, 2, 1e-3f);
}

struct SpinCase {
    float degreesPerSecond;
};
class AngularUnits : public PhysicsTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(AngularUnits, AngularVelocityIsDegreesPerSecond) {
    const float w = GetParam().degreesPerSecond;
    auto* rb = BoxBody("Spinner", {0, 0});
    rb->setGravityScale(0);
    // With any drag the spin would decay, and the angle after one second would fall short of w.
    rb->setAngularDrag(0);
    rb->setAngularVelocity(w);
    EXPECT_NEAR(rb->body()->GetAngularVelocity(), w * engine::kDeg2Rad, 1e-5f);
    StepPhysics(50);  // one second
    EXPECT_NEAR(rb->angularVelocity(), w, 1e-3f);
    EXPECT_NEAR(rb->rotation(), w, 1e-2f);
    float z = rb->transform().eulerAngles().z;
    // Euler angles may come back wrapped, so -180 can read as 180. DeltaAngle compares them as
    // directions, while rotation() above is expected to keep its sign.
    EXPECT_NEAR(engine::mathf::DeltaAngle(z, w), 0, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, AngularUnits, ::testing::Values(SpinCase{90}, SpinCase{-180}, SpinCase{45}));

// With mass 2, the impulse changes velocity by 2 / 2 = 1 before any step. The force has to wait
// for a step and adds 2 / 2 * 0.02 = 0.02.
TEST_F(PhysicsTest, ForceActsOverTheStepImpulseAtOnce) {
    auto* a = Ball("Pushed", {0, 0});
    auto* b = Ball("Kicked", {5, 0});
    for (auto* rb : {a, b}) {
        rb->setGravityScale(0);
        rb->setMass(2);
    }
    a->AddForce({2, 0}, ForceMode2D::Force);
    b->AddForce({2, 0}, ForceMode2D::Impulse);
    EXPECT_FLOAT_EQ(a->velocity().x, 0);
    EXPECT_FLOAT_EQ(b->velocity().x, 1);
    StepPhysics(1);
    EXPECT_NEAR(a->velocity().x, 2.0f / 2 * 0.02f, 1e-6f);
    StepPhysics(1);  // forces are cleared after each step
    // A force that was still stored would bring this to 0.04.
    EXPECT_NEAR(a->velocity().x, 0.02f, 1e-6f);
}

TEST_F(PhysicsTest, KinematicMovePositionArrivesInOneStep) {
    auto* rb = BoxBody("Mover", {0, 0}, {1, 1}, RigidbodyType2D::Kinematic);
    rb->MovePosition({1, 2});
    StepPhysics(1);
    EXPECT_FLOAT_EQ(rb->position().x, 1);
    EXPECT_FLOAT_EQ(rb->position().y, 2);
    // The move must not leave a velocity behind, or the body would coast on past its target in
    // later steps.
    EXPECT_FLOAT_EQ(rb->velocity().x, 0);
}

TEST_F(PhysicsTest, InactiveObjectLeavesTheSimulation) {
    auto* rb = Ball("Ball", {0, 10});
    rb->gameObject()->SetActive(false);
    // The b2Body is kept and only disabled, so it can still be queried while the object is
    // inactive.
    EXPECT_FALSE(rb->body()->IsEnabled());
    StepPhysics(10);
    EXPECT_FLOAT_EQ(rb->position().y, 10);
    rb->gameObject()->SetActive(true);
    StepPhysics(10);
    // Ten steps from rest drop the ball by about 0.22, to 9.78.
    EXPECT_LT(rb->position().y, 9.9f);
}

TEST_F(PhysicsTest, BodyTypesMoveAsTheyShould) {
    auto* dyn = Ball("Dynamic", {0, 10});
    auto* kin = BoxBody("Kinematic", {5, 10}, {1, 1}, RigidbodyType2D::Kinematic);
    auto* sta = BoxBody("Static", {10, 10}, {1, 1}, RigidbodyType2D::Static);
    kin->setVelocity({1, 0});
    sta->setVelocity({1, 0});  // a static body ignores it
    StepPhysics(50);
    // This bound is tight: 50 steps drop the ball 5.003, while the exact parabola would stop at
    // 5.095 and fail.
    EXPECT_LT(dyn->position().y, 5);
    EXPECT_NEAR(kin->position().x, 6, 1e-3f);
    EXPECT_FLOAT_EQ(kin->position().y, 10);  // no gravity
    EXPECT_FLOAT_EQ(sta->position().x, 10);
}

// A collider whose rigidbody is destroyed has to move over to a static body. The crate starts well
// above the ground, so a body that was still dynamic would keep falling and change y.
TEST_F(PhysicsTest, DestroyingTheBodyLeavesItsCollidersStatic) {
    Ground();
    auto* rb = BoxBody("Crate", {0, 3});
    auto* box = rb->gameObject()->GetComponent<physics::BoxCollider2D>();
    engine::Destroy(rb);
    StepPhysics(1);  // the body goes at the end of this frame, after one more step
    // Read after the step, because the crate has already fallen a little by the time its rigidbody
    // goes.
    float y = box->transform().position().y;
    StepPhysics(30);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    ASSERT_NE(box->body(), nullptr);
    EXPECT_EQ(box->body()->GetType(), b2_staticBody);
    EXPECT_FLOAT_EQ(box->bounds().center().y, y);
    EXPECT_FLOAT_EQ(box->transform().position().y, y);
}

}  // namespace
}  // namespace physics_test
