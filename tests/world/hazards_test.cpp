/*
 * Drives the hazards through a headless engine in 0.02 s frames and checks position, visibility,
 * animator triggers and log lines at chosen moments. Each test builds its hazards with the
 * hazard::Make functions, and the timed ones then step the clock to just before and just after a
 * phase should change. The contact rule is tested mainly by calling the collision handler by hand,
 * with one real fall through the physics. Looping hazards move only under the adventure fixture,
 * so the scene name given to the base fixture decides what they do. Where a test expects problems
 * to be empty, any warning or error logged along the way fails it.
 */
#include <functional>

#include "platform/physics/physics.h"
#include "platform/render/line_renderer.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_renderer.h"
#include "tests/world/hazard_fixture.h"
#include "world/Bird.h"
#include "world/Crocodile.h"
#include "world/HazardAnimator.h"
#include "world/HazardPrefabs.h"
#include "world/Lava.h"
#include "world/Spider.h"
#include "world/Spike.h"
#include "world/TempSpider.h"
#include "world/TrapBall.h"

namespace hazard_test {
namespace {

// ------------------------------------------------------------ the contact rule

struct ContactCase {
    const char* name;
    // Called inside the test loop, so one hazard exists at a time. The base type is enough because
    // the tests need only the collision handler, the transform and the owning object.
    std::function<engine::Component*()> make;
    // Must match the whole logged line, since Count compares complete strings.
    const char* logLine;
};

// Five hazards share the bird's line and only lava has its own, so the log alone cannot tell which
// hazard was hit. The bird stands at (30, 30), far outside its waking distance, and stays asleep
// during the checks.
std::vector<ContactCase> ContactCases() {
    return {
        {"bird", [] { return hazard::MakeBird({30, 30, 0}); }, "game over bird"},
        {"crocodile", [] { return hazard::MakeCrocodile({0, -1.5f, 0}); }, "game over bird"},
        {"spider", [] { return hazard::MakeSpider({0, 5, 0}); }, "game over bird"},
        {"spike", [] { return hazard::MakeSpike({0, 0, 0}); }, "game over bird"},
        {"trap ball", [] { return hazard::MakeTrapBall({0, -3, 0}); }, "game over bird"},
        {"lava", [] { return hazard::MakeLava({0, -2, 0}, 6); }, "game over by lava"},
    };
}

class ContactTest : public HazardTest {};

// The collision is handmade with only its gameObject filled in, so the outcome rests on the tag of
// the other object and not on shapes or speed.
TEST_F(ContactTest, AHitOnEitherPenguinTagEndsTheRunAndOtherBodiesDoNothing) {
    for (const ContactCase& c : ContactCases()) {
        engine::Component* h = c.make();
        eng.Step(0.02);
        for (const char* tag : {"PlayerBody", "Players", "Untagged", "platform"}) {
            bool penguin = std::string(tag) == "PlayerBody" || std::string(tag) == "Players";
            GameObject* other = GameObject::Create(tag);
            other->setTag(tag);
            // Cleared for each tag, or the game over left by "PlayerBody" would make the
            // "Untagged" check fail.
            gc->isGameOver = false;
            // The log keeps growing across tags and hazards, so only the increase since this point
            // is compared.
            int before = Count(c.logLine);
            physics::Collision2D hit;
            hit.gameObject = other;
            h->OnCollisionEnter2D(hit);
            EXPECT_EQ(Count(c.logLine) - before, penguin ? 1 : 0) << c.name << " / " << tag;
            EXPECT_EQ(gc->isGameOver, penguin) << c.name << " / " << tag;
            // A second hit asks again; the run controller decides what that means.
            h->OnCollisionEnter2D(hit);
            EXPECT_EQ(Count(c.logLine) - before, penguin ? 2 : 0) << c.name << " / " << tag;
            engine::Destroy(other);
        }
        engine::Destroy(h->gameObject());
        // One frame between hazards lets the removal settle before the next one is built.
        eng.Step(0.02);
    }
}

TEST_F(ContactTest, APenguinFallingOnASpikeEndsTheRunThroughThePhysics) {
    hazard::MakeSpike({0, 0, 0});
    GameObject* penguin = GameObject::Create("B");
    penguin->setTag("PlayerBody");
    penguin->transform().setPosition({0, 1.5f, 0});
    penguin->AddComponent<physics::Rigidbody2D>();
    penguin->AddComponent<physics::BoxCollider2D>()->setSize({0.5f, 0.5f});
    Seconds(1.5);
    // At least one, because a body that touches the spike again logs the line again.
    EXPECT_GE(Count("game over bird"), 1);
    EXPECT_TRUE(gc->isGameOver);
}

// ------------------------------------------------------------ the bird

class BirdTest : public HazardTest {
protected:
    // Takes fractions of the screen and reads the camera as it stands now, so call it after any
    // camera move the expected point should include. The z is flattened because the camera sits at
    // -10 while the hazards are compared at 0.
    Vector3 ScreenPoint(float fx, float fy) {
        Vector3 p = camera->ScreenToWorldPoint({render::Screen::width() * fx, render::Screen::height() * fy, 0});
        p.z = 0;
        return p;
    }
};

TEST_F(BirdTest, AFarBirdStaysAsleep) {
    // 12 units across and 10 to the camera's plane: more than 15 in three dimensions.
    Bird* bird = hazard::MakeBird({12, 0, 0});
    // The distance is sqrt(144 + 100), about 15.6. Thirty seconds exceed the longest full round of
    // 15 + 3 + 5 = 23 s, so a bird that woke would have shown itself.
    Seconds(30);
    EXPECT_FALSE(bird->attack);
    EXPECT_FALSE(bird->warning->activeSelf());
    EXPECT_FALSE(bird->burung->activeSelf());
}

TEST_F(BirdTest, PauseWarningAndSweepFollowTheRunsBirdStream) {
    // Copied before the bird draws anything, so it yields the same pauses without advancing the
    // run's own stream.
    SeededStream expected = gc->randomBird;
    Bird* bird = hazard::MakeBird({5, 0, 0});
    eng.Step(0.02);
    ASSERT_TRUE(bird->attack);
    double t = engine::Time::timeAsDouble();
    // A round is the pause, 3 s of warning and 5 s of sweep. With a pause of 5 the warning shows
    // at t + 5, the sweep starts at t + 8 and the next round begins at t + 13. Checks sit 0.1 s,
    // or five frames, either side of each change.
    for (int round = 0; round < 3; ++round) {
        // The upper bound is exclusive: 16 is never drawn, so pauses run from 5 to 15 whole
        // seconds.
        int pause = expected.Int(5, 16);
        ASSERT_GE(pause, 5);
        ASSERT_LE(pause, 15);
        Until(t + pause - 0.1);
        EXPECT_FALSE(bird->idle) << round;
        EXPECT_FALSE(bird->warning->activeSelf()) << round;

        Until(t + pause + 0.1);
        EXPECT_TRUE(bird->idle) << round;
        EXPECT_TRUE(bird->warning->activeSelf()) << round;
        EXPECT_FALSE(bird->burung->activeSelf()) << round;
        // The warning stays put on the screen while the camera moves on.
        camera->transform().setPosition(camera->transform().position() + Vector3{1, 0, 0});
        eng.Step(0.02);
        Vector3 want = ScreenPoint(0.95f, 0.6f);
        EXPECT_NEAR(bird->transform().position().x, want.x, 1e-3) << round;
        EXPECT_NEAR(bird->transform().position().y, want.y, 1e-3) << round;

        Until(t + pause + 3.1);
        EXPECT_FALSE(bird->idle) << round;
        EXPECT_FALSE(bird->warning->activeSelf()) << round;
        EXPECT_TRUE(bird->burung->activeSelf()) << round;
        // The sweep runs from 2 units beyond the right edge to 5 beyond the left. Both ends are
        // worked out after this round's camera move, and the camera then stays still until the
        // sweep is over.
        Vector3 from = ScreenPoint(1, 0.6f) + Vector3{2, 0, 0};
        Vector3 to = ScreenPoint(0, 0.6f) - Vector3{5, 0, 0};
        float x = bird->transform().position().x;
        EXPECT_LT(x, from.x) << round;
        EXPECT_GT(x, to.x) << round;
        EXPECT_NEAR(bird->transform().position().y, from.y, 1e-3) << round;

        Until(t + pause + 7.9);
        EXPECT_TRUE(bird->burung->activeSelf()) << round;
        // A steady 5 s sweep would still be more than 0.1 short here, so the bird must slow
        // towards the end or arrive early.
        EXPECT_NEAR(bird->transform().position().x, to.x, 0.1) << round;
        Until(t + pause + 8.1);
        EXPECT_FALSE(bird->burung->activeSelf()) << round;
        // Compared exactly: between sweeps the bird is parked at this fixed point, wherever the
        // camera is.
        EXPECT_EQ(bird->transform().position(), Vector3(10, 10, 0)) << round;
        t += pause + 8;
    }
    EXPECT_TRUE(problems.empty());
}

TEST_F(BirdTest, ABirdDestroyedMidSweepStopsCleanly) {
    Bird* bird = hazard::MakeBird({5, 0, 0});
    Seconds(17.5);  // past the longest pause and the warning: sweeping or pausing again
    engine::Destroy(bird->gameObject());
    // Longer than a whole 23 s round, so a wait or tween that outlived the bird would come due
    // here. The tween count also catches one that lingers without logging.
    Seconds(30);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(eng.Service<tween::Tweens>().TotalActive(), 0);
}

// ------------------------------------------------------------ the looping hazards

struct LoopCase {
    const char* name;
    std::function<engine::Component*()> make;
    float startY;
    // Reached 1.5 s after a loop starts; the hazard is back at startY after 3 s.
    float turnY;        // the far end of the move
    // Includes the rest after the 3 s move: 4 s for the crocodile, 3 s for the other two.
    float cycle;        // seconds of one loop
    const char* trigger;  // animator trigger at each loop's start, or null
};

// The trap ball is made with an extra 0.5 and turns at 3.7, while one made without it has a target
// of 3.2.
std::vector<LoopCase> LoopCases() {
    return {
        {"crocodile", [] { return hazard::MakeCrocodile({0, -1.5f, 0}); }, -1.5f, 0.8f, 7, "Attack"},
        {"spider", [] { return hazard::MakeSpider({0, 5, 0}); }, 5, -2, 6, "Grab"},
        {"trap ball", [] { return hazard::MakeTrapBall({0, -3, 0}, 0.5f); }, -3, 3.7f, 6, nullptr},
    };
}

class AdventureTest : public HazardTest {
protected:
    // The name goes through the base constructor because the scene must be loaded before a hazard
    // is made.
    AdventureTest() : HazardTest("ForestAdventure2") {}
};

// A missing animator gives -1 rather than 0, so a hazard that lost its animator fails even where
// no trigger is expected yet.
int Triggers(engine::Component* h, const char* trigger) {
    if (!trigger) return 0;
    auto* a = h->gameObject()->GetComponent<HazardAnimator>();
    return a ? a->triggerCount(trigger) : -1;
}

TEST_F(AdventureTest, LoopsWaitThreeSecondsThenRepeatTheirMove) {
    for (const LoopCase& c : LoopCases()) {
        engine::Component* h = c.make();
        eng.Step(0.02);
        // Loop times count from the hazard's first frame plus the 3 s wait. For the crocodile the
        // turns fall at loop + 1.5 and loop + 8.5.
        const double loop = engine::Time::timeAsDouble() + 3;
        auto y = [h] { return h->transform().position().y; };

        Until(loop - 0.1);
        EXPECT_NEAR(y(), c.startY, 1e-4) << c.name;
        EXPECT_EQ(Triggers(h, c.trigger), 0) << c.name;
        Until(loop + 1.5);
        EXPECT_NEAR(y(), c.turnY, 0.01) << c.name;
        EXPECT_EQ(Triggers(h, c.trigger), c.trigger ? 1 : 0) << c.name;
        Until(loop + 3);
        EXPECT_NEAR(y(), c.startY, 0.01) << c.name;
        // Just before the next loop the hazard must still be resting at its start, which tells a 7
        // s cycle from a 6 s one.
        Until(loop + c.cycle - 0.1);
        EXPECT_NEAR(y(), c.startY, 1e-3) << c.name;
        Until(loop + c.cycle + 1.5);
        EXPECT_NEAR(y(), c.turnY, 0.01) << c.name;
        EXPECT_EQ(Triggers(h, c.trigger), c.trigger ? 2 : 0) << c.name;
        engine::Destroy(h->gameObject());
        eng.Step(0.02);
    }
    EXPECT_TRUE(problems.empty());
}

TEST_F(AdventureTest, ACrocodileUnderAMovedParentSinksBackToWhereItStarted) {
    GameObject* pond = GameObject::Create("Pond");
    pond->transform().setPosition({0, 2, 0});
    Crocodile* croc = hazard::MakeCrocodile({0, 0.5f, 0});
    croc->transform().SetParent(&pond->transform(), true);  // local y -1.5
    eng.Step(0.02);
    const double loop = engine::Time::timeAsDouble() + 3;
    Until(loop + 1.5);
    // The move is in local space: 0.8 under the pond at y 2 is 2.8 in the world. Sinking back to
    // local -1.5 is world 0.5, where it was placed.
    EXPECT_NEAR(croc->transform().localPosition().y, 0.8f, 0.01);
    Until(loop + 3);
    EXPECT_NEAR(croc->transform().localPosition().y, -1.5f, 0.01);
    EXPECT_NEAR(croc->transform().position().y, 0.5f, 0.01);
}

TEST_F(AdventureTest, TheTrapBallTurnsDownOnTheWayUpAndUpOnTheWayDown) {
    TrapBall* ball = hazard::MakeTrapBall({0, -3, 0});
    eng.Step(0.02);
    const double loop = engine::Time::timeAsDouble() + 3;
    Until(loop + 0.5);
    // Compared as an angle between rotations, which avoids -90 and 270 counting as different. Both
    // samples lie inside a leg, 0 to 1.5 s up and 1.5 to 3 s down, so the turn must be finished by
    // then.
    EXPECT_LT(engine::Quaternion::Angle(ball->transform().rotation(), engine::Quaternion::Euler(0, 0, -90)), 0.5f);
    Until(loop + 2.0);
    EXPECT_LT(engine::Quaternion::Angle(ball->transform().rotation(), engine::Quaternion::Euler(0, 0, 90)), 0.5f);
    EXPECT_NEAR(ball->defaultPosTarget, 3.2f, 1e-5);
}

TEST_F(AdventureTest, TheSpidersThreadFollowsItsDrop) {
    Spider* spider = hazard::MakeSpider({0, 5, 0});
    eng.Step(0.02);
    // Found by name, so this test keeps a single spider in the scene.
    auto* line = GameObject::Find("Web")->GetComponent<render::LineRenderer>();
    Until(engine::Time::timeAsDouble() + 3 + 1.5);
    ASSERT_EQ(line->positionCount(), 2);
    // The upper end stays 0.2 above the spider's starting height of 5 while the lower end goes
    // down with it.
    EXPECT_NEAR(line->GetPosition(0).y, 5.2f, 1e-5);
    EXPECT_EQ(line->GetPosition(0).x, 0);
    // The thread is redrawn before the frame's tweens move the spider: at most a frame behind.
    EXPECT_NEAR(line->GetPosition(1).y, spider->transform().position().y, 0.01);
    EXPECT_NEAR(line->GetPosition(1).y, -2, 0.05);
}

TEST_F(AdventureTest, ALoopStopsWithItsObjectWhereverItIs) {
    for (float at : {1.0f, 3.7f, 5.2f}) {  // before the first loop, rising, falling
        std::vector<engine::Component*> hazards;
        for (const LoopCase& c : LoopCases()) hazards.push_back(c.make());
        eng.Step(0.02);
        Seconds(at);
        for (engine::Component* h : hazards) engine::Destroy(h->gameObject());
        // Outlasts the 3 s wait and a full cycle of the slowest loop, so a loop that survived its
        // object would start another tween or log a problem.
        Seconds(15);
        EXPECT_EQ(eng.Service<tween::Tweens>().TotalActive(), 0) << at;
    }
    EXPECT_TRUE(problems.empty());
}

class PlainSceneTest : public HazardTest {};

// Positions are taken before the first frame and compared exactly, so even a small drift fails.
// Twenty seconds cover the wait and two 7 s cycles.
TEST_F(PlainSceneTest, OutsideAdventureLevelsTheLoopingHazardsNeverMove) {
    std::vector<std::pair<engine::Component*, Vector3>> placed;
    for (const LoopCase& c : LoopCases()) {
        engine::Component* h = c.make();
        placed.emplace_back(h, h->transform().position());
    }
    Seconds(20);
    for (auto& [h, at] : placed) {
        EXPECT_EQ(h->transform().position(), at);
        if (auto* a = h->gameObject()->GetComponent<HazardAnimator>()) {
            EXPECT_EQ(a->triggerCount("Attack") + a->triggerCount("Grab"), 0);
        }
    }
}

// ------------------------------------------------------------ the harmless spider

class TempSpiderTest : public HazardTest {
protected:
    // A bare tagged collider to hand straight to the trigger handler.
    physics::Collider2D* Body(const char* tag) {
        GameObject* go = GameObject::Create(tag);
        go->setTag(tag);
        return go->AddComponent<physics::BoxCollider2D>();
    }
    engine::Color Tint(TempSpider* s) { return s->gameObject()->GetComponent<render::SpriteRenderer>()->color(); }
};

TEST_F(TempSpiderTest, ItTauntsOnceGrowingThenFadingToAShadow) {
    TempSpider* spider = hazard::MakeTempSpider({0, 0, 0});
    auto* animator = spider->gameObject()->GetComponent<HazardAnimator>();
    eng.Step(0.02);
    spider->OnTriggerEnter2D(*Body("Players"));  // only a penguin body counts
    EXPECT_FALSE(spider->istriggered);
    spider->OnTriggerEnter2D(*Body("PlayerBody"));
    EXPECT_TRUE(spider->istriggered);
    // The taunt is timed on the unscaled clock. It grows until 0.5 s, holds until 0.5 + 1.2 + 1.0
    // = 2.7 s, then fades for 2 s and ends at 4.7 s.
    const double t = engine::Time::unscaledTime();

    // 26 frames, one more than the 0.5 s of growth needs.
    Seconds(0.52);
    EXPECT_NEAR(spider->transform().localScale().x, 1, 1e-4);
    EXPECT_EQ(Tint(spider), engine::Color::white());
    EXPECT_EQ(animator->triggerCount("Taunt"), 1);
    // 500 ms, then the taunt's 1.2 s clip and one more second before the fade.
    while (engine::Time::unscaledTime() < t + 0.5 + 1.2 + 1.0 - 0.05) eng.Step(0.02);
    EXPECT_NEAR(spider->transform().localScale().x, 1, 1e-4);
    while (engine::Time::unscaledTime() < t + 0.5 + 1.2 + 1.0 + 2.0 + 0.1) eng.Step(0.02);
    EXPECT_NEAR(spider->transform().localScale().x, TempSpider::kFadedScale, 1e-4);
    engine::Color c = Tint(spider);
    EXPECT_NEAR(c.a, 20.f / 255.f, 1e-5);
    // Black with alpha 20/255, about 0.08, is the shadow that remains.
    EXPECT_EQ(c.r + c.g + c.b, 0);

    // A second touch after the fade must not restart the taunt, so the trigger count stays at 1.
    spider->OnTriggerEnter2D(*Body("PlayerBody"));
    Seconds(5);
    EXPECT_EQ(animator->triggerCount("Taunt"), 1);
    EXPECT_FALSE(gc->isGameOver);
}

TEST_F(TempSpiderTest, ASpiderDestroyedMidTauntEndsItsWaitsQuietly) {
    for (double at : {0.2, 1.0, 3.0}) {  // growing, between the waits, fading
        TempSpider* spider = hazard::MakeTempSpider({0, 0, 0});
        eng.Step(0.02);
        spider->OnTriggerEnter2D(*Body("PlayerBody"));
        Seconds(at);
        engine::Destroy(spider->gameObject());
        // Longer than the whole 4.7 s taunt, so each wait pending at the destroy would have ended
        // by now.
        Seconds(6);
    }
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
}

}  // namespace
}  // namespace hazard_test
