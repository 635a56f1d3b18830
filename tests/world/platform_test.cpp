// The ice floes: the glide, first-touch scoring, sinking, removal behind the camera, riders,
// the fragile floe and the pickups.
#include <cmath>

#include "endless_fixture.h"
#include "platform/tween/tweening.h"
#include "world/FragilePlatform.h"
#include "world/PlatformLink.h"
#include "world/Climber.h"
#include "world/Remover.h"
#include "world/TriggerDetector.h"

namespace endless_test {
namespace {

using physics::Rigidbody2D;

// The offset runs up to the range and back, so a full cycle lasts twice the range. With range 2, t
// 5.5 is 1.5 into the second cycle and gives 1.5, while t 3 is on the way back and gives 4 - 3 =
// 1. With range 3, t 7 is 1 past the cycle of 6. A zero or negative range gives 0 at whatever
// time.
TEST(GlideOffset, PingPongsBetweenTheOriginAndTheRange) {
    struct Case {
        float t, range, offset;
    } cases[] = {
        {0, 2, 0},   {0.5f, 2, 0.5f}, {2, 2, 2},     {3, 2, 1},    {4, 2, 0},
        {5.5f, 2, 1.5f}, {9, 2, 1},  {1, 3, 1},     {4, 3, 2},    {7, 3, 1},
        {5, 0, 0},   {5, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Platform::GlideOffset(c.t, c.range), c.offset, 1e-5f) << "t " << c.t << " range " << c.range;
}

class FloeTest : public EndlessTest {};

// Drives a floe with origin x 10 and range 2 and checks each step: its speed is exactly 1, -1 or
// 0, and its place stays close to the offset computed from the clock. The extremes seen must come
// near both ends, 10 and 12.
TEST_F(FloeTest, AGlidingFloeChasesItsTargetAtOneUnitPerSecondWithinItsRange) {
    Platform* floe = Floe({10, 0, 0}, 2);
    float lo = 1e9f, hi = -1e9f;
    int reversals = 0;
    float lastV = 0;
    for (int i = 0; i < 500; ++i) {  // 10 s: two and a half round trips
        eng.Step(0.02);
        float x = floe->transform().position().x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        float v = floe->rigibody->velocity().x;
        EXPECT_TRUE(v == 1 || v == -1 || v == 0) << v;
        // A turn is counted only between two nonzero speeds. As lastV skips zeros, a step at rest
        // between going right and going left still counts as one reversal.
        if (v != 0 && lastV != 0 && v != lastV) ++reversals;
        if (v != 0) lastV = v;
        // Never more than one step behind the ping-pong target.
        float target = 10 + Platform::GlideOffset(engine::Time::time(), 2);
        // At 1 unit per second a 0.02 s step covers 0.02, so the tolerance is a little over two
        // steps of travel.
        EXPECT_NEAR(x, target, 0.045f) << "at " << engine::Time::time();
    }
    EXPECT_NEAR(lo, 10, 0.05f);
    EXPECT_NEAR(hi, 12, 0.05f);
    // The target turns every 2 s, so 10 s hold five turns. One may fall on the edge of the run,
    // hence at least four.
    EXPECT_GE(reversals, 4);
}

// At clock 3 the target of a 2 m glide is at 4 - 3 = 1, so a floe born at 0 sets off to the right.
// The two meet near 0.5 at about 3.5 s, and from there the floe follows the target back left. A
// phase counted from birth would still send it right after 0.9 s.
TEST_F(FloeTest, TheGlidePhaseComesFromTheClockNotFromTheFloesBirth) {
    Seconds(3);  // the clock stands at 3 s: the target of a 2 m glide is on its way back
    Platform* floe = Floe({0, 0, 0}, 2);
    Frames(2);
    EXPECT_EQ(floe->rigibody->velocity().x, 1);  // chasing a target at 1 m from the origin
    Seconds(0.9);
    EXPECT_EQ(floe->rigibody->velocity().x, -1);
}

// A move range of 0 makes a floe fixed. AddPlayer then leaves the list empty, and the position can
// be compared exactly because nothing ever writes a new one.
TEST_F(FloeTest, AFixedFloeNeverMovesAndTakesNoRiders) {
    Platform* floe = Floe({3, 1, 0}, 0);
    Rigidbody2D* rider = Penguin("B", {3, 1.5f});
    floe->AddPlayer(rider);
    EXPECT_TRUE(floe->players.empty());
    Seconds(2);
    EXPECT_EQ(floe->transform().position().x, 3);
    EXPECT_EQ(floe->transform().position().y, 1);
}

TEST_F(FloeTest, ARiderIsCarriedAtTheFloesSpeedAndKeepsItsOwnSpeedOverIt) {
    Platform* floe = Floe({0, 0, 0}, 1);
    Rigidbody2D* rider = Penguin("B", {0, 0.43f});
    rider->setGravityScale(0);  // no weight, no friction: only the carrying moves it
    floe->AddPlayer(rider);
    // Adding the same rider twice must keep one entry.
    floe->AddPlayer(rider);
    ASSERT_EQ(floe->players.size(), 1u);
    // The rider's speed as seen from the floe. This is the quantity that must survive each turn of
    // the floe, whatever the world speed does.
    auto over = [&] { return rider->velocity().x - floe->rigibody->velocity().x; };
    int reversals = 0;
    float lastV = 0;
    for (int i = 0; i < 150; ++i) {  // 3 s: the floe turns back and forth
        // After the push the relative speed must stay 3 through later turns. When the floe turns
        // from 1 to -1, the rider goes from 4 to 2. Setting the rider to the floe's speed outright
        // would pass the first 60 steps and fail here.
        if (i == 60) rider->setVelocity({rider->velocity().x + 3, 0});  // a push of its own
        eng.Step(0.02);
        float v = floe->rigibody->velocity().x;
        if (v != 0 && lastV != 0 && v != lastV) ++reversals;
        if (v != 0) lastV = v;
        EXPECT_NEAR(over(), i < 60 ? 0 : 3, 1e-4) << "step " << i;
    }
    EXPECT_GE(reversals, 2);
    floe->RemovePlayer(rider);
    // Removing a rider that is no longer listed is allowed and changes nothing.
    floe->RemovePlayer(rider);
    EXPECT_TRUE(floe->players.empty());
    float own = rider->velocity().x;
    Seconds(1.5);  // the floe turns again; a former rider is left alone
    EXPECT_FLOAT_EQ(rider->velocity().x, own);
}

// A rider is listed by at most one floe. Stepping onto the next one has to take it off the
// previous list, or two floes would both carry it.
TEST_F(FloeTest, ARiderSteppingOntoAnotherFloeLeavesTheFirstOnesList) {
    Platform* gliding = Floe({0, 0, 0}, 2);
    Platform* other = Floe({4, 0, 0}, 2);
    Platform* fixed = Floe({8, 0, 0}, 0);
    Rigidbody2D* rider = Penguin("B", {0, 0.43f});
    gliding->AddPlayer(rider);
    other->AddPlayer(rider);
    EXPECT_FALSE(gliding->HasPlayer(rider));
    EXPECT_TRUE(other->HasPlayer(rider));
    // A fixed floe takes no riders, but standing on it still frees the rider from the glider.
    fixed->AddPlayer(rider);
    EXPECT_FALSE(other->HasPlayer(rider));
    EXPECT_TRUE(fixed->players.empty());
}

// Goes through the callbacks in PlatformLink instead of calling the floe directly. The lookup
// starts from the child named Head and must return the floe that owns it. A loose object with the
// same name gives null, so the name alone is not enough.
TEST_F(FloeTest, ThePenguinPhysicsFindsTheFloeFromItsHead) {
    Platform* floe = Floe({0, 0, 0}, 2);
    GameObject* head = floe->transform().Find("Head")->gameObject();
    PlatformLink& link = PlatformLink::Current();
    ASSERT_TRUE(link.platformOn);
    EXPECT_EQ(link.platformOn(head), floe);
    Rigidbody2D* rider = Penguin("B", {0, 0.43f});
    link.addPlayer(link.platformOn(head), rider);
    EXPECT_TRUE(floe->HasPlayer(rider));
    link.removePlayer(floe, rider);
    EXPECT_FALSE(floe->HasPlayer(rider));
    GameObject* loose = GameObject::Create("Head");
    EXPECT_EQ(link.platformOn(loose), nullptr);
}

// Two penguins fall on one unvisited floe, and R starts 1.2 higher so that it lands later. Only
// the first touch may add a point and a placement, which leaves the score at 1 with one more floe
// than before.
TEST_F(FloeTest, TheFirstPenguinBodyTouchScoresOnceAndOrdersOneFloe) {
    GameControl* gc = RunController();
    eng.RegisterTemplate("Plain", [] {
        GameObject* go = GameObject::Create("Plain");
        go->AddComponent<Platform>()->visited = true;
        return go;
    });
    // Both lists hold the same template, so the result does not depend on which list the
    // controller picks from. Its floes are born visited and cannot add points of their own.
    gc->platforms = {eng.GetTemplate("Plain")};
    gc->platformsGem = {eng.GetTemplate("Plain")};
    Platform* start = Floe({0, 0, 0});
    start->visited = true;
    gc->lastPlatform = start->gameObject();
    Frames(1);
    // Taken after the first frame, so that whatever the controller places at the start is not
    // mistaken for the floe ordered by the touch.
    size_t afterStart = gc->placements().size();
    Platform* floe = Floe({4, 0, 0});
    gc->lastPlatform = floe->gameObject();
    Penguin("B", {4, 1.2f});
    Penguin("R", {4.6f, 2.4f});
    Seconds(2);
    EXPECT_TRUE(floe->visited);
    EXPECT_EQ(gc->score, 1);
    EXPECT_EQ(gc->placements().size(), afterStart + 1);
    // The new floe is placed 4 beyond lastPlatform, which stands at x 4.
    EXPECT_FLOAT_EQ(gc->placements().back().position.x, 8);
}

// The crate falls on the floe just as a penguin would, but its tag is changed to Players, so the
// touch neither marks the floe nor scores.
TEST_F(FloeTest, OtherTagsNeitherScoreNorVisit) {
    GameControl* gc = RunController();
    Frames(1);
    Platform* floe = Floe({0, 0, 0});
    Rigidbody2D* crate = Penguin("Crate", {0, 1});
    crate->gameObject()->setTag("Players");
    Seconds(1);
    EXPECT_FALSE(floe->visited);
    EXPECT_EQ(gc->score, 0);
}

// The expected timing for one mode: seconds the floe waits after the first touch, then seconds the
// ten-unit descent takes.
struct SinkCase {
    GameMode::PlayerType type;
    float stay, duration;
};

class SinkTest : public EndlessTest, public ::testing::WithParamInterface<SinkCase> {};

// Follows one floe from y 2 to y -8. It must hold still until just before the wait ends, be under
// way shortly after, lie between both heights about halfway, and stay at the bottom once there.
TEST_P(SinkTest, ADrowningFloeWaitsThenSinksTenUnitsOverItsTime) {
    const SinkCase& c = GetParam();
    Mode(c.type);
    Platform* floe = Floe({0, 2, 0}, 0, Platform::PlatfromType::drowningPlatform);
    Frames(1);
    EXPECT_FLOAT_EQ(floe->drowningStayTime, c.stay);
    EXPECT_FLOAT_EQ(floe->drowningTime, c.duration);
    // The body stands far away at (100, 100), so physics brings no contact of its own and the two
    // calls below are the only touches.
    GameObject* body = GameObject::Create("B");
    body->transform().setPosition({100, 100, 0});
    body->setTag("PlayerBody");
    auto* col = body->AddComponent<physics::BoxCollider2D>();
    floe->OnTriggerEnter2D(*col);
    floe->OnTriggerEnter2D(*col);  // later contacts change nothing
    Seconds(c.stay - 0.06);
    EXPECT_FLOAT_EQ(floe->transform().position().y, 2);
    Seconds(0.2);
    EXPECT_LT(floe->transform().position().y, 2);
    Seconds(c.duration / 2);
    float mid = floe->transform().position().y;
    EXPECT_LT(mid, 2);
    EXPECT_GT(mid, -8);
    Seconds(c.duration / 2 + 0.5);
    EXPECT_NEAR(floe->transform().position().y, -8, 1e-4f);
    Seconds(2);
    EXPECT_NEAR(floe->transform().position().y, -8, 1e-4f);
}

// The online floe waits twice as long and takes 30 s where the offline one takes 20 s. Both sink
// the same ten units.
INSTANTIATE_TEST_SUITE_P(OfflineAndOnline, SinkTest,
                         ::testing::Values(SinkCase{GameMode::PlayerType::single, 1.2f, 20},
                                           SinkCase{GameMode::PlayerType::multiplayer, 2.4f, 30}));

// The online range replaces the floe's own 1.5 with 4, but a range of 0 has to stay 0, or fixed
// floes would begin to glide.
TEST_F(FloeTest, OnlineOnlyGlidingFloesTakeTheOnlineRange) {
    Mode(GameMode::PlayerType::multiplayer);
    Platform* gliding = Floe({0, 0, 0}, 1.5f);
    Platform* fixed = Floe({5, 0, 0}, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(gliding->moveRange, 4);
    EXPECT_FLOAT_EQ(fixed->moveRange, 0);
}

TEST_F(FloeTest, AFloeGoesOnceItLiesMoreThanSixteenBehindTheCamera) {
    render::Camera* cam = Camera({0, 0, -10});
    Platform* floe = Floe({-16, 0, 0});
    Platform* kept = Floe({-40, 0, 0});
    kept->dontDestroyIt = true;
    // A Ref turns false once its object is destroyed, whereas the raw pointers must not be used
    // after that.
    engine::Ref<Platform> floeRef(floe), keptRef(kept);
    Frames(3);
    EXPECT_TRUE(floeRef) << "exactly 16 behind stays";
    cam->transform().setPosition({0.01f, 0, -10});
    Frames(1);
    EXPECT_FALSE(floeRef);
    cam->transform().setPosition({500, 0, -10});
    Frames(2);
    EXPECT_TRUE(keptRef);
}

// The waits add up from the touch: at 1 s it shakes and is still kinematic, at 2.1 s it is
// dynamic, at 3.1 s it has dropped more than 1, at 9.8 s it still exists and at 10.2 s it is gone.
TEST_F(FloeTest, AFragileFloeShakesOnceThenFallsAndIsGoneTenSecondsAfterTheTouch) {
    auto* fragile = Floe({0, 0, 0})->gameObject()->AddComponent<FragilePlatform>();
    engine::Ref<GameObject> root(fragile->gameObject());
    Frames(1);
    GameObject* body = GameObject::Create("B");
    body->transform().setPosition({100, 100, 0});
    body->setTag("Players");
    auto* col = body->AddComponent<physics::BoxCollider2D>();
    fragile->OnTriggerEnter2D(*col);
    fragile->OnTriggerEnter2D(*col);
    EXPECT_TRUE(fragile->triggered);
    EXPECT_TRUE(fragile->visited);
    // The second touch must not start another shake, so exactly one tween is running.
    EXPECT_EQ(eng.Service<tween::Tweens>().TotalActive(), 1);
    auto* rb = root->GetComponent<Rigidbody2D>();
    Seconds(1);
    EXPECT_EQ(rb->bodyType(), physics::RigidbodyType2D::Kinematic);
    EXPECT_LT(std::fabs(root->transform().position().x), 0.11f);  // shaking about its place
    Seconds(1.1);
    EXPECT_EQ(rb->bodyType(), physics::RigidbodyType2D::Dynamic);
    EXPECT_FLOAT_EQ(rb->mass(), 1);
    Seconds(1);
    EXPECT_LT(root->transform().position().y, -1);  // falling under gravity
    Seconds(6.7);
    EXPECT_TRUE(root);
    Seconds(0.4);
    EXPECT_FALSE(root);
}

// Two bodies overlap each pickup from the same step on, 0.2 to either side of its centre. Both can
// report an entry before the object is gone, so the count must stay at 1.
TEST_F(FloeTest, APickupIsCollectedOnceWhenTwoBodiesEnterInOneStep) {
    GameControl* gc = RunController();
    Frames(1);
    auto pickup = [&](Vector2 at, TriggerDetector::ItemType type) {
        GameObject* go = GameObject::Create("Pickup");
        go->transform().setPosition({at.x, at.y, 0});
        auto* c = go->AddComponent<physics::CircleCollider2D>();
        c->setIsTrigger(true);
        c->setRadius(0.3f);
        auto* t = go->AddComponent<TriggerDetector>();
        t->itemType = type;
        return engine::Ref<GameObject>(go);
    };
    auto fish = pickup({0, 0}, TriggerDetector::ItemType::fish);
    auto gem = pickup({5, 0}, TriggerDetector::ItemType::gem);
    for (float x : {0.f, 5.f}) {
        for (float dx : {-0.2f, 0.2f}) {
            Rigidbody2D* b = Penguin("P", {x + dx, 0}, {0.3f, 0.3f});
            b->setGravityScale(0);
        }
    }
    Frames(2);
    EXPECT_FALSE(fish);
    EXPECT_FALSE(gem);
    EXPECT_EQ(gc->currentFish, 1);
    EXPECT_EQ(gc->getFish, 1);
    EXPECT_EQ(gc->currentGem, 1);
}

// The body lies on the pickup for three frames without gravity, so contact is certain and only its
// tag keeps the pickup from being taken.
TEST_F(FloeTest, OnlyPenguinBodiesTakePickups) {
    GameControl* gc = RunController();
    Frames(1);
    GameObject* go = GameObject::Create("Pickup");
    auto* c = go->AddComponent<physics::CircleCollider2D>();
    c->setIsTrigger(true);
    engine::Ref<GameObject> ref(go);
    go->AddComponent<TriggerDetector>();
    Rigidbody2D* other = Penguin("Log", {0, 0});
    other->gameObject()->setTag("Players");
    other->setGravityScale(0);
    Frames(3);
    EXPECT_TRUE(ref);
    EXPECT_EQ(gc->currentFish, 0);
}

// A remover: a kinematic trigger that floes glide or fall into.
GameObject* MakeRemover(engine::Engine& eng, Vector2 at) {
    return eng.BuildBatch([&] {
        GameObject* go = GameObject::Create("Remover");
        go->transform().setPosition({at.x, at.y, 0});
        go->AddComponent<Rigidbody2D>()->setBodyType(physics::RigidbodyType2D::Kinematic);
        auto* box = go->AddComponent<physics::BoxCollider2D>();
        box->setIsTrigger(true);
        box->setSize({2, 2});
        go->AddComponent<Remover>();
        return go;
    });
}

// Floe and crate both overlap the remover's box, and only the floe may go. The penguin hangs under
// the remover as a child and must come out with no parent and its world position unchanged.
TEST_F(FloeTest, ARemoverDeletesFloesOnlyAndSetsARidingPenguinFree) {
    GameObject* remover = MakeRemover(eng, {0, 0});
    GameObject* rider = GameObject::Create("B", &remover->transform());
    rider->transform().setPosition({0, 5, 0});
    rider->AddComponent<Climber>();
    engine::Ref<GameObject> floe(Floe({0, 0.2f, 0})->gameObject());
    GameObject* crate = GameObject::Create("Crate");
    crate->AddComponent<physics::BoxCollider2D>();
    crate->AddComponent<Rigidbody2D>()->setBodyType(physics::RigidbodyType2D::Kinematic);
    engine::Ref<GameObject> crateRef(crate);
    Frames(2);
    EXPECT_FALSE(floe);
    EXPECT_TRUE(crateRef);
    EXPECT_EQ(rider->transform().parent(), nullptr);
    EXPECT_FLOAT_EQ(rider->transform().position().y, 5);
}

// The same overlap that deletes a floe in the test above has no effect in a scene named
// Adventure4. The floe carries the platform tag, so its survival is due to the scene.
TEST(RemoverInAdventures, DeletesNothing) {
    engine::Engine eng;
    engine::Engine::Scope scope(eng);
    eng.RegisterScene("Adventure4", [] {});
    eng.LoadSceneNow("Adventure4");
    MakeRemover(eng, {0, 0});
    GameObject* floe = GameObject::Create("Floe");
    floe->setTag("platform");
    floe->AddComponent<physics::BoxCollider2D>();
    floe->AddComponent<Rigidbody2D>()->setBodyType(physics::RigidbodyType2D::Kinematic);
    engine::Ref<GameObject> ref(floe);
    for (int i = 0; i < 3; ++i) eng.Step(0.02);
    EXPECT_TRUE(ref);
}

}  // namespace
}  // namespace endless_test
