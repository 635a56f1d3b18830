// Contact callbacks: collected during the step, delivered after it, guarded against
// handlers that create and destroy objects.
#include <box2d/box2d.h>

#include <array>
#include <stdexcept>

#include "tests/platform/physics/physics_fixture.h"

namespace physics_test {
namespace {

// Common ground for the contact tests: a scene with a recorder on each side of one touch. Tests
// that need another layout fill in the same members themselves. The pointers do not own anything,
// so a test that destroys an object must keep its counts in locals instead of reading them from
// that object's recorder.
class Contacts : public PhysicsTest {
protected:
    // A ball resting on the ground, touching from the first step.
    void SetUpRestingBall() {
        // The ground is created before the ball, and its top lies at y = 0, so a ball of radius
        // 0.5 centred at 0.5 just touches it.
        ground = Ground();
        groundLog = ground->gameObject()->AddComponent<Recorder>();
        ball = Ball("Ball", {0, 0.5f});
        ballLog = ball->gameObject()->AddComponent<Recorder>();
    }
    physics::BoxCollider2D* ground = nullptr;
    physics::Rigidbody2D* ball = nullptr;
    Recorder* groundLog = nullptr;
    Recorder* ballLog = nullptr;
};

// Five steps of unbroken touch give one Enter and four Stays, since the step that reports Enter
// does not report Stay as well.
TEST_F(Contacts, EnterStayExitAreDeliveredAfterTheStepWithTheFirstContactPoint) {
    SetUpRestingBall();
    StepPhysics(5);
    ASSERT_EQ(ballLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(ballLog->Count("CollisionStay"), 4);  // every later step while touching
    ASSERT_EQ(groundLog->Count("CollisionEnter"), 1);

    const auto& enter = ballLog->entries.front();
    EXPECT_EQ(enter.what, "CollisionEnter");
    EXPECT_EQ(enter.other, "Ground");
    // Box2D forbids creating or destroying bodies while its world is locked. Handlers do both, so
    // callbacks have to wait until the step is over.
    EXPECT_FALSE(enter.worldLocked);
    const physics::Collision2D& c = enter.collision;
    ASSERT_GE(c.contactCount(), 1);
    // Mind the naming: collider and rigidbody belong to the object that was touched, while
    // otherCollider and otherRigidbody belong to the one receiving the callback.
    EXPECT_EQ(c.collider, ground);
    EXPECT_EQ(c.otherCollider, ball->gameObject()->GetComponent<physics::Collider2D>());
    EXPECT_EQ(c.rigidbody, nullptr);  // the ground has no body of its own
    EXPECT_EQ(c.otherRigidbody, ball);
    physics::ContactPoint2D first = c.GetContact(0);
    EXPECT_NEAR(first.point.x, 0, 1e-3f);
    EXPECT_NEAR(first.point.y, 0, 0.02f);
    EXPECT_NEAR(first.normal.y, 1, 1e-4f);  // pointing from the ground towards the ball
    // The ground sees the same touch from its side.
    EXPECT_NEAR(groundLog->entries.front().collision.GetContact(0).normal.y, -1, 1e-4f);

    // Lifting the ball by its transform breaks the touch without any handler or collider being
    // involved. Exit is still owed to both sides.
    ball->transform().setPosition({0, 5, 0});
    StepPhysics(2);
    EXPECT_EQ(ballLog->Count("CollisionExit"), 1);
    EXPECT_EQ(groundLog->Count("CollisionExit"), 1);
    // Nothing touches any more when Exit is reported, so it carries no contact points and handlers
    // must not ask for the first one.
    EXPECT_EQ(ballLog->entries.back().collision.contactCount(), 0);
    for (auto& e : ballLog->entries) EXPECT_FALSE(e.worldLocked) << e.what;
}

// The ball starts 0.1 above the ground and covers about 0.12 per step. The velocity has to be
// captured before the solver stops the ball, or it would read close to zero.
TEST_F(Contacts, RelativeVelocityIsTheImpactSpeed) {
    ground = Ground();
    ball = Ball("Ball", {0, 0.6f});
    ball->setVelocity({0, -6});
    ballLog = ball->gameObject()->AddComponent<Recorder>();
    StepPhysics(3);
    ASSERT_EQ(ballLog->Count("CollisionEnter"), 1);
    ASSERT_EQ(ballLog->entries.front().what, "CollisionEnter");
    // Negative because it is the ball's velocity minus the ground's. One step of gravity adds
    // about 0.2 to the speed, which the 0.3 tolerance covers.
    EXPECT_NEAR(ballLog->entries.front().collision.relativeVelocity.y, -6, 0.3f);
}

// Both sides of a touch are queued in the same step. Once the ground's handler has destroyed a
// ball, the callback still waiting for that ball must be dropped, so delivery has to check its
// target each time.
TEST_F(Contacts, HandlerDestroyingTheOtherObjectSkipsItsCallbacks) {
    ground = Ground();
    groundLog = ground->gameObject()->AddComponent<Recorder>();
    int ballsHeard = 0;  // the balls' recorders die with them
    for (int i = 0; i < 3; ++i) {
        auto* b = Ball("Ball" + std::to_string(i), {-3.0f + 3 * i, 0.5f});
        b->gameObject()->AddComponent<Recorder>()->onEvent = [&](const std::string&, GameObject*) { ++ballsHeard; };
    }
    // The ground was made first, so it hears of each touch first and destroys the ball.
    groundLog->onEvent = [](const std::string& what, GameObject* other) {
        if (what == "CollisionEnter") engine::Destroy(other);
    };
    StepPhysics(3);
    EXPECT_EQ(groundLog->Count("CollisionEnter"), 3);
    // The balls are gone before the next step, so there is no pair left that could report Stay.
    EXPECT_EQ(groundLog->Count("CollisionStay"), 0);
    EXPECT_EQ(ballsHeard, 0);
    EXPECT_EQ(GameObject::Find("Ball0"), nullptr);
    EXPECT_EQ(Errors(), 0) << LastError();
}

TEST_F(Contacts, HandlerCreatingABodyDuringDeliveryIsSafe) {
    SetUpRestingBall();
    int made = 0;
    // The handler reads entries.back(), which relies on Recorder storing an entry before it calls
    // onEvent.
    ballLog->onEvent = [&](const std::string& what, GameObject*) {
        if (what != "CollisionEnter") return;
        // Spawn something at the contact point, as the game does with its smoke puffs.
        Vector2 at = ballLog->entries.back().collision.GetContact(0).point;
        auto* puff = Ball("Puff" + std::to_string(made++), {at.x + 4, at.y + 2}, 0.2f);
        // The force is applied right after creation, so the new body must already exist inside the
        // handler. The puff is placed 4 units to the side, because landing on the ball would cause
        // another Enter and a second puff.
        puff->AddForce({0, 1}, physics::ForceMode2D::Impulse);
    };
    StepPhysics(60);
    ASSERT_EQ(made, 1);
    GameObject* puff = GameObject::Find("Puff0");
    ASSERT_NE(puff, nullptr);
    auto* rb = puff->GetComponent<physics::Rigidbody2D>();
    EXPECT_LT(rb->position().y, 1.0f);  // it lived through the steps and came down
    EXPECT_EQ(Errors(), 0) << LastError();
}

// The first callback destroys its own receiver and the other side while further callbacks are
// pending. Each object must be heard from at most once: the ground for this event, the ball not at
// all.
TEST_F(Contacts, HandlerDestroyingItselfAndTheOtherIsSafe) {
    SetUpRestingBall();
    int groundHeard = 0, ballHeard = 0;  // the recorders themselves die with their objects
    groundLog->onEvent = [&](const std::string&, GameObject* other) {
        ++groundHeard;
        engine::Destroy(other);
        engine::Destroy(ground->gameObject());
    };
    ballLog->onEvent = [&](const std::string&, GameObject*) { ++ballHeard; };
    StepPhysics(5);
    EXPECT_EQ(groundHeard, 1);
    EXPECT_EQ(ballHeard, 0);
    EXPECT_EQ(GameObject::Find("Ground"), nullptr);
    EXPECT_EQ(GameObject::Find("Ball"), nullptr);
    EXPECT_EQ(Errors(), 0) << LastError();
}

// The throwing component sits between two recorders on the ball. An exception must end only its
// own callback, so the recorder added after it and the one on the ground still get theirs.
TEST_F(Contacts, ThrowingHandlerIsLoggedAndOthersStillHear) {
    SetUpRestingBall();
    struct Thrower : engine::Component {
        void OnCollisionEnter2D(physics::Collision2D&) override { throw std::runtime_error("boom"); }
    };
    ball->gameObject()->AddComponent<Thrower>();
    auto* after = ball->gameObject()->AddComponent<Recorder>();
    StepPhysics(2);
    EXPECT_EQ(after->Count("CollisionEnter"), 1);
    EXPECT_EQ(groundLog->Count("CollisionEnter"), 1);
    EXPECT_NE(LastError().find("boom"), std::string::npos);
}

// The rigidbody sits on the parent and the only collider on the child. One touch must reach both
// objects, and each of them once.
TEST_F(Contacts, ChildColliderReportsToItsObjectAndToTheBodysObject) {
    ground = Ground();
    GameObject* body = Object("Body", {0, 1.0f});
    body->AddComponent<physics::Rigidbody2D>();
    auto* bodyLog = body->AddComponent<Recorder>();
    GameObject* feet = GameObject::Create("Feet", &body->transform());
    // The child ends up at 1.0 - 0.7 = 0.3, and with radius 0.3 its lowest point is right at the
    // ground's surface.
    feet->transform().setLocalPosition({0, -0.7f, 0});
    auto* feetCollider = feet->AddComponent<physics::CircleCollider2D>();
    feetCollider->setRadius(0.3f);
    auto* feetLog = feet->AddComponent<Recorder>();
    EXPECT_EQ(feetCollider->attachedRigidbody(), body->GetComponent<physics::Rigidbody2D>());
    StepPhysics(5);
    EXPECT_EQ(feetLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(bodyLog->Count("CollisionEnter"), 1);
}

TEST_F(Contacts, DisabledComponentsStillHearContacts) {
    SetUpRestingBall();
    ballLog->setEnabled(false);  // so a handler can switch its component back on
    StepPhysics(2);
    EXPECT_EQ(ballLog->Count("CollisionEnter"), 1);
}

// A moverType of Static means that the mover gets no rigidbody at all, not one set to Static.
struct TriggerCase {
    const char* name;
    RigidbodyType2D moverType;
    bool targetHasBody;   // the thing the mover passes through: a kinematic body, or a plain static collider
    bool expectEvents;
};
class NonDynamicTriggers : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

// Box2D makes no contacts between two bodies unless at least one is dynamic, so these overlaps
// have to be found by a separate pass.
TEST_P(NonDynamicTriggers, OverlapPassReportsWhatBox2DSkips) {
    const auto& c = GetParam();
    // A trigger glides through a solid box; neither side is dynamic.
    GameObject* target = Object("Floe", {0, 0});
    if (c.targetHasBody) target->AddComponent<physics::Rigidbody2D>()->setBodyType(RigidbodyType2D::Kinematic);
    target->AddComponent<physics::BoxCollider2D>()->setSize({2, 1});
    auto* targetLog = target->AddComponent<Recorder>();

    GameObject* mover = Object("Sensor", {-3, 0});
    physics::Rigidbody2D* rb = nullptr;
    if (c.moverType != RigidbodyType2D::Static) {
        rb = mover->AddComponent<physics::Rigidbody2D>();
        rb->setBodyType(c.moverType);
    }
    auto* trigger = mover->AddComponent<physics::BoxCollider2D>();
    trigger->setIsTrigger(true);
    auto* moverLog = mover->AddComponent<Recorder>();
    // Both ways of moving cover 0.1 per step (5 * 0.02 for the velocity), so 60 steps carry the
    // sensor from x = -3 to 3, in one side of the box and out of the other.
    for (int i = 0; i < 60; ++i) {
        // Move by velocity when it has a body, by transform writes (as tweens do) otherwise.
        if (rb) rb->setVelocity({5, 0});
        else mover->transform().Translate({0.1f, 0, 0});
        StepPhysics(1);
    }
    if (c.expectEvents) {
        EXPECT_EQ(moverLog->Count("TriggerEnter"), 1);
        // A loose lower bound, since the number of steps spent overlapping depends on the shapes'
        // sizes.
        EXPECT_GT(moverLog->Count("TriggerStay"), 3);
        EXPECT_EQ(moverLog->Count("TriggerExit"), 1);
        EXPECT_EQ(targetLog->Count("TriggerEnter"), 1);
        EXPECT_EQ(targetLog->Count("TriggerExit"), 1);
        ASSERT_FALSE(moverLog->entries.empty());
        EXPECT_EQ(moverLog->entries.front().other, "Floe");
    } else {
        EXPECT_TRUE(moverLog->entries.empty());
        EXPECT_TRUE(targetLog->entries.empty());
    }
}

// In the last case neither side has a rigidbody, and such a pair stays silent even though one of
// them moves. One rigidbody on either side is enough to get events.
INSTANTIATE_TEST_SUITE_P(
    Pairs, NonDynamicTriggers,
    ::testing::Values(TriggerCase{"kinematicThroughPlainStatic", RigidbodyType2D::Kinematic, false, true},
                      TriggerCase{"kinematicThroughKinematic", RigidbodyType2D::Kinematic, true, true},
                      TriggerCase{"plainTriggerOverKinematic", RigidbodyType2D::Static, true, true},
                      TriggerCase{"plainTriggerOverPlain", RigidbodyType2D::Static, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The zone reaches from y = -0.5 to 0.5. The ball falls about 7.2 in 60 steps, passes right
// through and ends near -4.2.
TEST_F(Contacts, DynamicBodyEntersATriggerOnce) {
    GameObject* zone = Object("Zone", {0, 0});
    auto* box = zone->AddComponent<physics::BoxCollider2D>();
    box->setSize({4, 1});
    box->setIsTrigger(true);
    auto* zoneLog = zone->AddComponent<Recorder>();
    ball = Ball("Ball", {0, 3});
    StepPhysics(60);
    EXPECT_EQ(zoneLog->Count("TriggerEnter"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerExit"), 1);
    EXPECT_LT(ball->position().y, -2);  // a trigger never holds anything up
}

// Removing the fixture would make Box2D recompute the mass, so switching a collider off works
// through its filter and keeps the explicit 5.
TEST_F(Contacts, DisabledColliderStopsContactsWithoutTouchingMass) {
    SetUpRestingBall();
    ball->setMass(5);
    auto* collider = ball->gameObject()->GetComponent<physics::CircleCollider2D>();
    StepPhysics(10);
    ASSERT_EQ(ballLog->Count("CollisionEnter"), 1);
    EXPECT_NEAR(ball->position().y, 0.5f, 0.02f);

    collider->setEnabled(false);
    EXPECT_FLOAT_EQ(ball->body()->GetMass(), 5);
    EXPECT_EQ(collider->shapeCount(), 1);  // the fixture stays, only its filter changed
    // Exit comes out of a step like any other callback, so one has to run after the collider is
    // switched off.
    StepPhysics(1);
    EXPECT_EQ(ballLog->Count("CollisionExit"), 1);
    StepPhysics(30);
    EXPECT_LT(ball->position().y, -1);  // fell through
    EXPECT_EQ(ballLog->Count("CollisionEnter"), 1);
    // Ten steps of rest gave one Enter and nine Stays. The count must still be nine after the 31
    // steps that followed.
    EXPECT_EQ(ballLog->Count("CollisionStay"), 9);  // none while switched off

    collider->setEnabled(true);
    EXPECT_FLOAT_EQ(ball->body()->GetMass(), 5);
}

// Replacing a fixture destroys its Box2D contact and starts a new one. The touch must be followed
// per collider pair across that change, or handlers would see a false Exit and Enter.
TEST_F(Contacts, RebuiltShapeDoesNotReportAFreshTouch) {
    SetUpRestingBall();
    StepPhysics(3);
    // Growing the ball rebuilds its fixture; the touch carries on.
    ball->gameObject()->GetComponent<physics::CircleCollider2D>()->setRadius(0.55f);
    // The scale multiplies the radius, 0.55 * 1.1 = 0.605, so the shape changes a second time
    // before any step runs.
    ball->transform().setLocalScale({1.1f, 1.1f, 1});
    StepPhysics(3);
    EXPECT_EQ(ballLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(ballLog->Count("CollisionExit"), 0);
}

struct LayerCase {
    const char* name;
    bool collide;
};
class LayerMatrix : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerMatrix, MatrixDecidesWhetherAPairTouches) {
    world().SetLayerCollision(8, 9, GetParam().collide);
    // Asked with the layers swapped, because the matrix must be symmetric.
    EXPECT_EQ(world().GetIgnoreLayerCollision(9, 8), !GetParam().collide);
    Ground(9);
    auto* ball = Ball("Ball", {0, 2}, 0.5f, 8);
    auto* log = ball->gameObject()->AddComponent<Recorder>();
    auto* other = Ball("Other", {3, 2}, 0.5f, 0);  // layer 0 still meets layer 9
    StepPhysics(60);
    if (GetParam().collide) {
        EXPECT_NEAR(ball->position().y, 0.5f, 0.02f);
        EXPECT_EQ(log->Count("CollisionEnter"), 1);
    } else {
        EXPECT_LT(ball->position().y, -2);
        EXPECT_TRUE(log->entries.empty());
    }
    // The second ball shows that the ground is solid in both cases, so a ball falling through is
    // due to the layer pair alone.
    EXPECT_NEAR(other->position().y, 0.5f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Pairs, LayerMatrix, ::testing::Values(LayerCase{"collide", true}, LayerCase{"ignore", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Box2D does not apply a changed filter to existing contacts until they are flagged for it. The
// matrix change must reach pairs already touching, and Exit must follow in the very next step.
TEST_F(Contacts, IgnoringALayerPairEndsATouchInProgress) {
    Ground(9);
    ball = Ball("Ball", {0, 0.51f}, 0.5f, 8);
    ballLog = ball->gameObject()->AddComponent<Recorder>();
    StepPhysics(5);
    ASSERT_EQ(ballLog->Count("CollisionEnter"), 1);
    world().IgnoreLayerCollision(8, 9);
    StepPhysics(1);
    EXPECT_EQ(ballLog->Count("CollisionExit"), 1);
}

// The layer is changed on the game object, not on the collider, so the collider has to notice it
// by itself. Once on layer 8 the ball falls about 1.8 in 30 steps.
TEST_F(Contacts, LayerChangeOnTheObjectIsPickedUp) {
    world().IgnoreLayerCollision(8, 9);
    Ground(9);
    ball = Ball("Ball", {0, 0.51f}, 0.5f, 0);
    StepPhysics(5);
    EXPECT_NEAR(ball->position().y, 0.5f, 0.02f);
    ball->gameObject()->setLayer(8);
    StepPhysics(30);
    EXPECT_LT(ball->position().y, -1);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Handlers that tear the scene apart while contacts keep coming.
struct Vandal : engine::Component {
    // All handlers, spawned copies included, share one random stream, one spawn counter and one
    // tally through these pointers. The test owns the targets, and the pointers must be set before
    // the first contact.
    uint32_t* seed = nullptr;
    int* spawned = nullptr;
    std::array<int, 8>* done = nullptr;   // how often each kind of mischief happened
    // A xorshift generator. The state must not be zero, since zero would only ever produce zero.
    uint32_t Next() {
        *seed ^= *seed << 13;
        *seed ^= *seed >> 17;
        *seed ^= *seed << 5;
        return *seed;
    }
    void Act(GameObject* other) {
        GameObject* self = gameObject();
        uint32_t what = Next() % 8;
        // Destroying the floor or its collider would end most contacts and leave the final probe
        // nothing to land on. Such picks are not counted.
        if (other->name() == "Ground" && (what == 0 || what == 3)) return;  // the floor stays
        // Counts the pick, not its effect: a case that finds no matching component below is still
        // tallied.
        ++(*done)[what];
        switch (what) {
            case 0: engine::Destroy(other); break;
            case 1:
                if (auto* rb = self->GetComponent<physics::Rigidbody2D>()) engine::Destroy(rb);
                break;
            case 2:
                if (auto* c = self->GetComponent<physics::Collider2D>()) c->setEnabled(!c->enabled());
                break;
            case 3:
                if (auto* c = other->GetComponent<physics::Collider2D>()) engine::Destroy(c);
                break;
            case 4: {
                GameObject* go = GameObject::Create("Spawn" + std::to_string((*spawned)++));
                go->transform().setPosition(self->transform().position() + Vector3{0, 2, 0});
                go->AddComponent<physics::Rigidbody2D>();
                go->AddComponent<physics::CircleCollider2D>()->setRadius(0.3f);
                // The copy takes over the shared pointers, so spawned objects join in as soon as
                // they touch something.
                go->AddComponent<Vandal>(*this);
                break;
            }
            case 5: self->transform().SetParent(&other->transform()); break;
            case 6: self->SetActive(false); break;
            default: break;
        }
    }
    Vandal() = default;
    // The base is built fresh instead of copied, so the new component does not take over the
    // source's engine state. Only the three shared pointers carry over.
    Vandal(const Vandal& o) : engine::Component(), seed(o.seed), spawned(o.spawned), done(o.done) {}
    void OnCollisionEnter2D(physics::Collision2D& c) override { Act(c.gameObject); }
    void OnCollisionStay2D(physics::Collision2D& c) override {
        // Stay arrives on every step of a touch, so only about one in sixteen acts. The draw
        // itself uses up a random number either way.
        if (Next() % 16 == 0) Act(c.gameObject);
    }
    void OnTriggerEnter2D(physics::Collider2D& o) override { Act(o.gameObject()); }
};

TEST_F(PhysicsTest, HandlersTearingTheSceneApartNeverBreakThePhysics) {
    uint32_t seed = 12345;
    int spawned = 0;
    std::array<int, 8> done{};
    Ground(0, 100);
    for (int i = 0; i < 30; ++i) {
        // Three rows of ten, with x from -7.5 to 6 and y at 1, 2.2 and 3.4. The integer division
        // picks the row.
        GameObject* go = Object("Piece" + std::to_string(i), {-7.5f + (i % 10) * 1.5f, 1 + (i / 10) * 1.2f});
        go->AddComponent<physics::Rigidbody2D>();
        if (i % 2) go->AddComponent<physics::BoxCollider2D>()->setSize({0.8f, 0.8f});
        else go->AddComponent<physics::CircleCollider2D>()->setRadius(0.4f);
        // Pieces 0, 7, 14, 21 and 28 become triggers, so the trigger handler takes part as well.
        if (i % 7 == 0) go->GetComponent<physics::Collider2D>()->setIsTrigger(true);
        auto* v = go->AddComponent<Vandal>();
        v->seed = &seed;
        v->spawned = &spawned;
        v->done = &done;
    }
    // Spawned objects can spawn more, so the run also stops once 300 have been made.
    for (int i = 0; i < 200 && spawned < 300; ++i) StepPhysics(1);
    // Kind 7 does nothing in Act, so only 0 to 6 have to occur. Without this check the test could
    // pass without having tried some of them.
    for (int kind = 0; kind < 7; ++kind) EXPECT_GT(done[kind], 0) << "mischief " << kind << " never happened";
    EXPECT_EQ(Errors(), 0) << LastError();
    // What is left still behaves: a fresh ball lands on the ground.
    auto* probe = Ball("Probe", {40, 3});
    StepPhysics(80);
    EXPECT_NEAR(probe->position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace physics_test
