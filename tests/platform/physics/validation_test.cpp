// Bad input to every public setter is refused with a logged error and changes nothing.
#include <box2d/box2d.h>

#include <sstream>

#include "tests/platform/physics/physics_fixture.h"

namespace physics_test {
namespace {

// One object carries all the components under test, so a single snapshot shows whether a refused
// call leaked into any of the others.
class Validation : public PhysicsTest {
public:  // the table's lambdas reach in
    using PhysicsTest::world;
    // Velocity and mass get distinct values so that a setter which reset them would change the
    // snapshot. The log is cleared last, because anything logged while the scene is built must not
    // count towards the errors a test expects.
    void SetUp() override {
        other = Ball("Other", {4, 0});
        GameObject* go = Object("Subject", {1, 2});
        rb = go->AddComponent<physics::Rigidbody2D>();
        rb->setVelocity({1, -1});
        rb->setMass(2);
        box = go->AddComponent<physics::BoxCollider2D>();
        circle = go->AddComponent<physics::CircleCollider2D>();
        poly = go->AddComponent<physics::PolygonCollider2D>();
        edge = go->AddComponent<physics::EdgeCollider2D>();
        spring = go->AddComponent<physics::SpringJoint2D>();
        spring->setConnectedBody(other);
        body3d = go->AddComponent<physics::Rigidbody>();
        logs_.clear();
    }

    // Every observable number of the subject, as text.
    std::string Snapshot() {
        // Comparing text avoids the trap that a NaN never equals itself, while its printed form
        // does. The stream keeps its default of six significant digits, so 1 and 1.0000001 give
        // the same text.
        std::ostringstream s;
        auto v = [&](Vector2 p) { s << p.x << "," << p.y << ";"; };
        v(rb->position());
        v(rb->velocity());
        // Mass is read twice, from the component and from the Box2D body, so a value refused by
        // one but passed on to the other is noticed.
        s << rb->rotation() << ";" << rb->angularVelocity() << ";" << rb->mass() << ";" << rb->drag() << ";"
          << rb->angularDrag() << ";" << rb->gravityScale() << ";" << rb->body()->GetMass() << ";";
        v(box->size());
        v(box->offset());
        s << box->friction() << ";" << box->bounciness() << ";" << box->density() << ";" << circle->radius() << ";"
          << poly->points().size() << ";" << poly->shapeCount() << ";" << edge->points().size() << ";";
        s << spring->distance() << ";" << spring->frequency() << ";" << spring->dampingRatio() << ";"
          << spring->stiffness() << ";";
        v(spring->anchor());
        v(world().gravity());
        s << body3d->velocity().x << ";" << body3d->drag() << ";" << body3d->position().x << ";";
        // The transform is recorded next to the body position, since a refused position must not
        // reach either of them.
        Vector3 p = rb->transform().position();
        s << p.x << "," << p.y << "," << p.z;
        return s.str();
    }

    physics::Rigidbody2D* rb = nullptr;
    physics::Rigidbody2D* other = nullptr;
    physics::BoxCollider2D* box = nullptr;
    physics::CircleCollider2D* circle = nullptr;
    physics::PolygonCollider2D* poly = nullptr;
    physics::EdgeCollider2D* edge = nullptr;
    physics::SpringJoint2D* spring = nullptr;
    physics::Rigidbody* body3d = nullptr;
};

struct BadInput {
    // Also becomes the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    // Takes the fixture as an argument because the table is built before any fixture object
    // exists.
    std::function<void(Validation&)> apply;
};
class RefusedInput : public Validation, public ::testing::WithParamInterface<BadInput> {};

// Exactly one error is required, so a setter that reports the same bad value at two levels fails
// too. The world is not stepped here, so a force that was wrongly accepted would not yet show in
// the velocity; a later test steps the world for that.
TEST_P(RefusedInput, IsLoggedAndLeavesEverythingAsItWas) {
    std::string before = Snapshot();
    GetParam().apply(*this);
    EXPECT_EQ(Errors(), 1) << "no (or more than one) error for " << GetParam().name;
    EXPECT_EQ(Snapshot(), before);
}

// Commas inside the braces of a call such as setVelocity({kNaN, 0}) do not split the macro's
// arguments, because the call's own parentheses enclose them. A braced list outside parentheses
// would.
#define BAD(name, code) BadInput{name, [](Validation& t) { code; }}
// Limits are probed close to the edge where there is one: bounciness 1.5 lies above 1, and layers
// 32 and -1 are both refused. A new setter needs a row here, and its value in Snapshot() if it is
// not there yet.
INSTANTIATE_TEST_SUITE_P(
    Setters, RefusedInput,
    ::testing::Values(
        BAD("massNaN", t.rb->setMass(kNaN)), BAD("massNegative", t.rb->setMass(-1)), BAD("massZero", t.rb->setMass(0)),
        BAD("massInfinite", t.rb->setMass(kInf)), BAD("velocityNaN", t.rb->setVelocity({kNaN, 0})),
        BAD("velocityInfinite", t.rb->setVelocity({0, -kInf})), BAD("angularVelocityNaN", t.rb->setAngularVelocity(kNaN)),
        BAD("angularVelocityInfinite", t.rb->setAngularVelocity(kInf)), BAD("dragNegative", t.rb->setDrag(-0.1f)),
        BAD("dragNaN", t.rb->setDrag(kNaN)), BAD("angularDragNegative", t.rb->setAngularDrag(-1)),
        BAD("gravityScaleNaN", t.rb->setGravityScale(kNaN)), BAD("positionNaN", t.rb->setPosition({kNaN, 1})),
        BAD("positionInfinite", t.rb->setPosition({1, kInf})), BAD("rotationNaN", t.rb->setRotation(kNaN)),
        BAD("movePositionNaN", t.rb->MovePosition({kNaN, kNaN})), BAD("moveRotationInf", t.rb->MoveRotation(kInf)),
        BAD("forceNaN", t.rb->AddForce({kNaN, 0})),
        BAD("forceAtNaNPoint", t.rb->AddForceAtPosition({1, 0}, {kNaN, 0})),
        BAD("torqueInfinite", t.rb->AddTorque(kInf)), BAD("boxSizeNegative", t.box->setSize({-1, 1})),
        BAD("boxSizeNaN", t.box->setSize({1, kNaN})), BAD("offsetInfinite", t.box->setOffset({kInf, 0})),
        BAD("frictionNegative", t.box->setFriction(-0.5f)), BAD("bouncinessAboveOne", t.box->setBounciness(1.5f)),
        BAD("densityNaN", t.box->setDensity(kNaN)), BAD("radiusNaN", t.circle->setRadius(kNaN)),
        BAD("radiusNegative", t.circle->setRadius(-1)), BAD("polygonTooFewPoints", t.poly->setPoints({{0, 0}, {1, 0}})),
        BAD("polygonNaNPoint", t.poly->setPoints({{0, 0}, {1, 0}, {kNaN, 1}})),
        BAD("edgeOnePoint", t.edge->setPoints({{0, 0}})), BAD("springDistanceNaN", t.spring->setDistance(kNaN)),
        BAD("springDistanceNegative", t.spring->setDistance(-2)), BAD("springFrequencyNegative", t.spring->setFrequency(-1)),
        BAD("springDampingAboveOne", t.spring->setDampingRatio(1.5f)),
        BAD("springAnchorNaN", t.spring->setAnchor({kNaN, 0})), BAD("gravityNaN", t.world().setGravity({0, kNaN})),
        BAD("layerOutOfRange", t.world().SetLayerCollision(32, 0, false)),
        BAD("layerNameOutOfRange", t.world().SetLayerName(-1, "Nope")),
        BAD("stepNaN", t.world().Step(kNaN)), BAD("stepNegative", t.world().Step(-0.02f)),
        BAD("body3dVelocityNaN", t.body3d->setVelocity({kNaN, 0, 0})), BAD("body3dDragNegative", t.body3d->setDrag(-1)),
        BAD("body3dPositionInfinite", t.body3d->setPosition({kInf, 0, 0}))),
    [](const auto& info) { return std::string(info.param.name); });
#undef BAD

// The untouched twin supplies the expected result, so no fall distance has to be worked out by
// hand.
TEST_F(Validation, RefusedMovesAndForcesDoNothingInTheNextStep) {
    // Twin bodies fall side by side, far apart; only one gets the bad calls.
    auto* hit = BoxBody("Hit", {-20, 12});
    // Same height and mirrored x: with no sideways motion the bodies stay at -20 and 20, which is
    // why x is compared with its sign turned.
    auto* twin = BoxBody("Twin", {20, 12});
    // An equal spin makes the rotation change during the steps, so the comparison of rotations is
    // not just zero against zero.
    for (auto* b : {hit, twin}) b->setAngularVelocity(10);
    hit->MovePosition({kNaN, 0});
    hit->AddForce({0, kInf}, physics::ForceMode2D::Impulse);
    hit->AddTorque(kNaN);
    StepPhysics(3);
    EXPECT_EQ(hit->position().y, twin->position().y);
    EXPECT_EQ(hit->position().x, -twin->position().x);
    EXPECT_EQ(hit->velocity().y, twin->velocity().y);
    EXPECT_EQ(hit->rotation(), twin->rotation());
    // One error for each of the three bad calls; the steps themselves must add none.
    EXPECT_EQ(Errors(), 3);
}

TEST_F(Validation, NonFiniteTransformIsRefusedAndRestored) {
    auto* ball = Ball("Ball", {-20, 0});
    // Without gravity only x changes, by the velocity times the step length.
    ball->setGravityScale(0);
    ball->setVelocity({1, 0});
    StepPhysics(1);
    Vector2 at = ball->position();
    // The NaN goes in through the transform, not through a setter of the body, so the body has to
    // cope with it when the two are brought together.
    ball->transform().setPosition({kNaN, 0, 0});
    StepPhysics(1);
    EXPECT_EQ(Errors(), 1);
    // At 1 unit per second one step adds 0.02, so the body carried on from its last good position
    // and neither stopped nor jumped.
    EXPECT_NEAR(ball->position().x, at.x + 0.02f, 1e-5f);
    EXPECT_FLOAT_EQ(ball->position().y, at.y);
    EXPECT_FLOAT_EQ(ball->transform().position().x, ball->position().x);
}

// A bad query gives the same answer as a miss, so only the log tells them apart. The ray with
// direction {0, 0} counts as bad input as well, which brings the total to six errors, one per
// call.
TEST_F(Validation, BadQueriesAnswerNothing) {
    EXPECT_EQ(physics::Physics2D::OverlapCircle({0, 0}, kNaN), nullptr);
    EXPECT_EQ(physics::Physics2D::OverlapCircle({kInf, 0}, 1), nullptr);
    EXPECT_TRUE(physics::Physics2D::OverlapCircleAll({0, 0}, -1).empty());
    EXPECT_FALSE(physics::Physics2D::Raycast({0, 0}, {0, 0}));
    EXPECT_FALSE(physics::Physics2D::Raycast({0, 0}, {1, 0}, kNaN));
    EXPECT_EQ(physics::Physics2D::OverlapPoint({kNaN, 0}), nullptr);
    EXPECT_EQ(Errors(), 6);
}

}  // namespace
}  // namespace physics_test
