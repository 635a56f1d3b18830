// Collider shapes: scale, concave polygons, two-sided edges, attachment to bodies.
#include <box2d/box2d.h>

#include "tests/platform/physics/physics_fixture.h"

namespace physics_test {
namespace {

// The expected size leaves out Box2D's polygon skin, which the test adds for boxes.
struct ScaleCase {
    const char* name;
    Vector3 scale;
    bool circle;
    Vector2 expectedSize;
};
class ScaledShapes : public PhysicsTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaledShapes, LossyScaleSizesTheShape) {
    const auto& c = GetParam();
    // The scale sits on a parent, so only the lossy scale carries it to the collider.
    GameObject* parent = Object("Parent", {1, 1});
    // Set before the child exists, so the collider has to take the scale into account when it is
    // first built.
    parent->transform().setLocalScale(c.scale);
    GameObject* go = GameObject::Create("Shape", &parent->transform());
    physics::Collider2D* col;
    if (c.circle) col = go->AddComponent<physics::CircleCollider2D>();  // radius 0.5
    else col = go->AddComponent<physics::BoxCollider2D>();              // 1 x 1
    Vector2 size = col->bounds().size();
    // The skin lies on both sides of the box, hence twice the radius. A circle has none.
    float skin = c.circle ? 0 : 2 * b2_polygonRadius;  // Box2D pads polygons by its skin
    EXPECT_NEAR(size.x, c.expectedSize.x + skin, 1e-4f);
    EXPECT_NEAR(size.y, c.expectedSize.y + skin, 1e-4f);
    // The child sits at its parent's position, so scaling or mirroring must not shift the centre
    // from x = 1.
    EXPECT_NEAR(col->bounds().center().x, 1, 1e-4f);
}

// A scale of -2 must still give a width of +2. A circle cannot become an ellipse, so scale (2, 1)
// uses the larger factor: radius 0.5 becomes 1 and the bounds 2 x 2.
INSTANTIATE_TEST_SUITE_P(Scales, ScaledShapes,
                         ::testing::Values(ScaleCase{"boxUnit", {1, 1, 1}, false, {1, 1}},
                                           ScaleCase{"boxStretched", {2, 3, 1}, false, {2, 3}},
                                           ScaleCase{"boxMirrored", {-2, 1, 1}, false, {2, 1}},
                                           ScaleCase{"circleUnit", {1, 1, 1}, true, {1, 1}},
                                           ScaleCase{"circleTakesLargerAxis", {2, 1, 1}, true, {2, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ScaleChangeAfterCreationRebuildsTheShape) {
    GameObject* go = Object("Floe", {0, 0});
    auto* box = go->AddComponent<physics::BoxCollider2D>();
    go->transform().setLocalScale({4, 1, 1});
    // The collider was built at scale 1. This step gives it the chance to notice the new scale and
    // build its shape again, 4 wide.
    StepPhysics(1);
    EXPECT_NEAR(box->bounds().size().x, 4 + 2 * b2_polygonRadius, 1e-4f);
}

TEST_F(PhysicsTest, ConcavePolygonKeepsItsNotch) {
    GameObject* go = Object("L", {0, 0});
    auto* poly = go->AddComponent<physics::PolygonCollider2D>();
    // An L: the square (1..2, 1..2) is cut out of (0..2, 0..2).
    poly->setPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    // Box2D polygons are convex, so an outline with a notch needs at least two of them.
    EXPECT_GT(poly->shapeCount(), 1);
    EXPECT_TRUE(poly->OverlapPoint({0.5f, 1.5f}));
    EXPECT_TRUE(poly->OverlapPoint({1.5f, 0.5f}));
    // The middle of the cut-out square. The two points above lie in the arms of the L and must
    // stay solid.
    EXPECT_FALSE(poly->OverlapPoint({1.5f, 1.5f}));
}

struct PolyCase {
    const char* name;
    std::vector<Vector2> points;
    // A range, since an outline may be split in more than one valid way. Equal limits demand an
    // exact count.
    int minShapes, maxShapes;
};
class PolygonShapes : public PhysicsTest, public ::testing::WithParamInterface<PolyCase> {};

TEST_P(PolygonShapes, OutlinesBecomeUsablePieces) {
    GameObject* go = Object("Poly", {0, 0});
    auto* poly = go->AddComponent<physics::PolygonCollider2D>();
    poly->setPoints(GetParam().points);
    EXPECT_GE(poly->shapeCount(), GetParam().minShapes);
    EXPECT_LE(poly->shapeCount(), GetParam().maxShapes);
}

std::vector<Vector2> RegularPolygon(int n, bool clockwise) {
    std::vector<Vector2> pts;
    for (int i = 0; i < n; ++i) {
        // Corners sit on the unit circle, 2 pi / n apart, starting at (1, 0). A negative angle
        // reverses the winding: for n = 6 the second corner is then at -60 degrees, about (0.5,
        // -0.87).
        float a = (clockwise ? -1.f : 1.f) * 2 * b2_pi * i / n;
        pts.push_back({std::cos(a), std::sin(a)});
    }
    return pts;
}

// Box2D takes up to 8 corners per polygon by default, so twelve need at least two pieces. In the
// duplicate case (0, 0) counts once and (1, 0) lies on a straight side, which leaves a square.
// Points on a line enclose no area and give no shape.
INSTANTIATE_TEST_SUITE_P(
    Outlines, PolygonShapes,
    ::testing::Values(PolyCase{"convexPentagon", RegularPolygon(5, false), 1, 1},
                      PolyCase{"clockwiseHexagon", RegularPolygon(6, true), 1, 1},
                      PolyCase{"twelveCorners", RegularPolygon(12, false), 2, 12},
                      PolyCase{"duplicateAndCollinearCorners", {{0, 0}, {0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 1, 1},
                      PolyCase{"allOnALine", {{0, 0}, {1, 0}, {2, 0}}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Start and velocity have opposite signs, so the ball flies at the line.
struct EdgeCase {
    const char* name;
    float startY;
    float velocityY;
};
class TwoSidedEdge : public PhysicsTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(TwoSidedEdge, HoldsFromEitherSide) {
    GameObject* line = Object("Line", {0, 0});
    // Three points make two segments that meet in a low peak at x = 0, right in the ball's path.
    line->AddComponent<physics::EdgeCollider2D>()->setPoints({{-5, 0}, {0, 0.2f}, {5, 0}});
    auto* ball = Ball("Ball", {0, GetParam().startY}, 0.25f);
    ball->setGravityScale(0);
    ball->setVelocity({0, GetParam().velocityY});
    StepPhysics(60);
    // Still on its starting side after 1.2 seconds. Unhindered, the ball from y = 2 would have
    // reached -4.
    EXPECT_EQ(ball->position().y > 0, GetParam().startY > 0);
}

INSTANTIATE_TEST_SUITE_P(Sides, TwoSidedEdge,
                         ::testing::Values(EdgeCase{"fromAbove", 2, -5}, EdgeCase{"fromBelow", -2, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, CollidersAttachToTheNearestBodyUpTheChain) {
    GameObject* root = Object("Root", {0, 0});
    auto* rootBody = root->AddComponent<physics::Rigidbody2D>();
    GameObject* mid = GameObject::Create("Mid", &root->transform());
    GameObject* leaf = GameObject::Create("Leaf", &mid->transform());
    auto* leafCol = leaf->AddComponent<physics::CircleCollider2D>();
    // The object between them has no body, so the search goes on up to the root.
    EXPECT_EQ(leafCol->attachedRigidbody(), rootBody);

    // A body added later on the middle object takes the leaf over.
    auto* midBody = mid->AddComponent<physics::Rigidbody2D>();
    // Checked without a step or sync: adding the body must move the leaf's collider over at once.
    EXPECT_EQ(leafCol->attachedRigidbody(), midBody);
    // The Box2D body has to change as well, not just the pointer to the component.
    EXPECT_EQ(leafCol->body(), midBody->body());

    // A plain object's collider gets a static body of its own.
    GameObject* plain = Object("Plain", {3, 0});
    auto* plainCol = plain->AddComponent<physics::BoxCollider2D>();
    EXPECT_EQ(plainCol->attachedRigidbody(), nullptr);
    ASSERT_NE(plainCol->body(), nullptr);
    // Box2D shapes need a body to sit on, so a collider without a Rigidbody2D still has one, and
    // it must not move by itself.
    EXPECT_EQ(plainCol->body()->GetType(), b2_staticBody);

    // Re-parenting under a body moves the collider onto it at the next sync.
    plain->transform().SetParent(&root->transform());
    // Unlike the added body above, a new parent is picked up by a sync, so the test asks for one
    // instead of running a step.
    physics::Physics2D::SyncTransforms();
    EXPECT_EQ(plainCol->attachedRigidbody(), rootBody);
    // Just the re-parented box: the leaf still belongs to the middle body, although that object is
    // a child of the root.
    EXPECT_EQ(rootBody->attachedColliders().size(), 1u);
}

TEST_F(PhysicsTest, PlainColliderFollowsItsTransform) {
    GameObject* go = Object("Floe", {0, 0});
    auto* box = go->AddComponent<physics::BoxCollider2D>();
    go->transform().setPosition({5, 2, 0});
    go->transform().setEulerAngles({0, 0, 90});
    // Both transform writes come after the collider was made, and this step has to carry them to
    // its static body.
    StepPhysics(1);
    EXPECT_NEAR(box->body()->GetPosition().x, 5, 1e-5f);
    // Transforms take degrees while Box2D uses radians, so 90 becomes pi / 2.
    EXPECT_NEAR(box->body()->GetAngle(), b2_pi / 2, 1e-5f);
    // The box reaches 0.5 from its centre at y = 2, so 2.4 is inside. At its old place it would
    // miss this point.
    EXPECT_TRUE(box->OverlapPoint({5, 2.4f}));
}

TEST_F(PhysicsTest, ChildColliderOffsetIsInTheBodysFrame) {
    GameObject* body = Object("Body", {2, 0});
    body->transform().setEulerAngles({0, 0, 90});
    auto* rb = body->AddComponent<physics::Rigidbody2D>();
    rb->setGravityScale(0);
    GameObject* arm = GameObject::Create("Arm", &body->transform());
    arm->transform().setLocalPosition({1, 0, 0});  // along the body's x axis, which points up in the world
    auto* circle = arm->AddComponent<physics::CircleCollider2D>();
    circle->setRadius(0.25f);
    // The offset adds to the arm's own position along the same axis: 1 + 0.5 = 1.5 from the body.
    circle->setOffset({0.5f, 0});
    EXPECT_NEAR(circle->bounds().center().x, 2, 1e-4f);
    // Turned by 90 degrees, those 1.5 units point up from the body at (2, 0), so the centre is at
    // (2, 1.5). Without the turn it would be at (3.5, 0).
    EXPECT_NEAR(circle->bounds().center().y, 1.5f, 1e-4f);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Box2D's own checks are live in the library we link and abort the process: degenerate
// geometry must be tamed before it gets there.
TEST_F(PhysicsTest, DegenerateGeometryNeverReachesBox2DChecks) {
    // Runs once with a set mass and once with a mass worked out from the shapes. The objects stand
    // 100 apart so that they don't start on top of each other.
    for (bool autoMass : {false, true}) {
        GameObject* go = Object(autoMass ? "Auto" : "Explicit", {autoMass ? 50.0f : -50.0f, 5});
        auto* rb = go->AddComponent<physics::Rigidbody2D>();
        rb->setUseAutoMass(autoMass);
        go->AddComponent<physics::BoxCollider2D>()->setSize({0, 0});
        go->AddComponent<physics::CircleCollider2D>()->setRadius(0);
        // All four points lie on the line y = x and the last almost repeats the first, so no
        // triangle with a usable area can be made.
        go->AddComponent<physics::PolygonCollider2D>()->setPoints({{0, 0}, {1, 1}, {2, 2}, {1e-7f, 1e-7f}});
        // An edge of zero length has no direction to take a normal from.
        go->AddComponent<physics::EdgeCollider2D>()->setPoints({{0, 0}, {0, 0}});
        // A tiny shape far from the body's origin leaves almost no inertia after the offset.
        GameObject* far = GameObject::Create("Far", &go->transform());
        // Box2D sums inertia about the body's origin, then subtracts mass times the squared
        // distance to the centre of mass. With 3000 squared, 9,000,000, in play, float rounding
        // can eat up the small remainder, and Box2D asserts that it is above zero.
        far->transform().setLocalPosition({3000, 0, 0});
        far->AddComponent<physics::CircleCollider2D>()->setRadius(0.01f);
        GameObject* flat = GameObject::Create("Flat", &go->transform());
        // Zero width squashes the default polygon into a line, so points that are fine in local
        // space degenerate only after scaling.
        flat->transform().setLocalScale({0, 1, 1});
        flat->AddComponent<physics::PolygonCollider2D>();
        // Changing the type or the rotation lock makes Box2D work out the mass data again, so
        // these four calls send the same shapes through its checks repeatedly.
        rb->setBodyType(RigidbodyType2D::Kinematic);
        rb->setBodyType(RigidbodyType2D::Dynamic);
        rb->setFreezeRotation(true);
        rb->setFreezeRotation(false);
        // Has to hold in both modes, even where the shapes add almost no area to work a mass out
        // from.
        EXPECT_GT(rb->mass(), 0);
    }
    // Both objects are stepped together. A failed Box2D check would end the whole test program, so
    // getting past this line is itself part of the result.
    StepPhysics(5);
    EXPECT_EQ(Errors(), 0) << LastError();
}

}  // namespace
}  // namespace physics_test
