// Transform shortcuts, rotations, punch and shake, colours.
#include <cmath>

#include "fixture.h"

using namespace tween_test;
using engine::Quaternion;
using engine::Vector3;
using tween::Ease;

namespace {

// Compares axis by axis, so a failure names the coordinate that is off.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// t refers into go, so go has to stay declared first: members are initialised in declaration
// order.
struct ShortcutTest : TweenFixture {
    engine::GameObject* go = engine::GameObject::Create("penguin");
    engine::Transform& t = go->transform();
};

TEST_F(ShortcutTest, MovesReachTheirEndInWorldOrLocalSpace) {
    auto* parent = engine::GameObject::Create("floe");
    parent->transform().setPosition({10, 0, 0});
    t.SetParent(&parent->transform(), false);
    // The parent sits at x = 10, so reaching world x = 12 leaves a local x of 2. A move that mixed
    // up the two spaces would fail one of the two checks.
    tween::DOMove(t, {12, 1, 0}, 0.2f);
    Frames(10);
    ExpectNear(t.position(), {12, 1, 0});
    ExpectNear(t.localPosition(), {2, 1, 0});
    tween::DOLocalMove(&t, {0, 0, 0}, 0.2f);
    Frames(10);
    ExpectNear(t.position(), {10, 0, 0});
}

TEST_F(ShortcutTest, OneAxisMovesLeaveTheOtherAxesToOthers) {
    t.setPosition({0, 0, 5});
    tween::DOMoveX(go, 4, 0.2f).SetEase(Ease::Linear);
    for (int i = 1; i <= 10; ++i) {
        // Ten steps of 0.1 bring y to 1. A tween that wrote back the whole position remembered
        // from its start would wipe them out.
        t.setPosition(t.position() + Vector3{0, 0.1f, 0});  // someone else moves y meanwhile
        Frames(1);
    }
    ExpectNear(t.position(), {4, 1, 5});
}

TEST_F(ShortcutTest, RelativeMovesAddToTheValueFoundWhenTheyStart) {
    struct Case {
        const char* name;
        // A factory rather than a finished tween, because each tween may only be made after its
        // case has set the start position.
        std::function<tween::Tween()> make;
        Vector3 start, moveDuringDelay, expected;
    };
    const Case cases[] = {
        {"DOMoveX", [this] { return tween::DOMoveX(t, 2, 0.2f); }, {3, 0, 0}, {}, {5, 0, 0}},
        {"DOMoveY down",
         [this] { return tween::DOMoveY(t, -10, 0.2f); },
         {1, 4, 0},
         {},
         {1, -6, 0}},
        {"DOLocalMove",
         [this] {
             return tween::DOLocalMove(t, {1, 1, 0}, 0.2f);
         },
         {1, 2, 3},
         {},
         {2, 3, 3}},
        {"DOMove after a delay",
         [this] {
             // The delay is five frames and the object is moved by (5, 5, 0) after two. The offset
             // is added to the position found when the delay ends, giving (6, 5, 0), not to the
             // one at creation, which would give (1, 0, 0).
             return tween::DOMove(t, {1, 0, 0}, 0.2f).SetDelay(0.1f);
         },
         {0, 0, 0},
         {5, 5, 0},
         {6, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.setPosition(c.start);
        c.make().SetRelative();
        Frames(2);
        t.setPosition(t.position() + c.moveDuringDelay);
        // With the two frames above this makes 0.44 s, enough for the longest case of 0.3 s, so no
        // tween runs on into the next one.
        Frames(20);
        ExpectNear(t.position(), c.expected);
    }
}

TEST_F(ShortcutTest, ScaleUniformAndPerAxis) {
    tween::DOScale(go, 2.f, 0.2f);
    Frames(10);
    EXPECT_EQ(t.localScale(), (Vector3{2, 2, 2}));
    tween::DOScaleY(go, 0.5f, 0.2f);
    Frames(10);
    // The per-axis form starts from the scale of 2 left by the first tween and must keep x and z
    // there.
    EXPECT_EQ(t.localScale(), (Vector3{2, 0.5f, 2}));
}

// Sums the z turn from frame to frame while a rotation tween runs.
float TurnedDegrees(ShortcutTest& f, int frames) {
    // Euler angles wrap at 360, so start and end alone cannot tell two full spins from none.
    // Adding up the signed short way between frames can, as long as no frame turns by 180 degrees
    // or more. The fastest case, 720 degrees eased with InOutQuart, peaks at about 58 a frame.
    float total = 0, last = f.t.eulerAngles().z;
    for (int i = 0; i < frames; ++i) {
        f.eng.Step(kDt);
        float now = f.t.eulerAngles().z;
        total += engine::mathf::DeltaAngle(last, now);
        last = now;
    }
    return total;
}

TEST_F(ShortcutTest, RotationModesTurnTheRightWayAndFar) {
    struct Case {
        const char* name;
        float startZ;
        Vector3 euler;
        tween::RotateMode mode;
        bool relative;
        float turned, endZ;
    };
    // Fast goes from 0 to 270 by turning -90. FastBeyond360 keeps the numbers as given: 30 to -330
    // is a full turn back, ending at 30 again. The axis modes add to the start, so 30 - 45 = -15,
    // which reads as 345.
    const Case cases[] = {
        {"fast takes the short way", 0, {0, 0, 270}, tween::RotateMode::Fast, false, -90, 270},
        {"full way spins twice", 0, {0, 0, 720}, tween::RotateMode::FastBeyond360, false, 720, 0},
        {"full way backwards", 30, {0, 0, -330}, tween::RotateMode::FastBeyond360, false, -360, 30},
        {"full way relative", 45, {0, 0, -360}, tween::RotateMode::FastBeyond360, true, -360, 45},
        {"world axis add", 30, {0, 0, 90}, tween::RotateMode::WorldAxisAdd, false, 90, 120},
        {"local axis add", 30, {0, 0, -45}, tween::RotateMode::LocalAxisAdd, false, -45, 345},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.setEulerAngles({0, 0, c.startZ});
        tween::Tween r = tween::DORotate(t, c.euler, 1.f, c.mode).SetEase(Ease::InOutQuart);
        if (c.relative) r.SetRelative();
        // 50 frames cover the full second, so the sum is the whole turn and the tween has ended by
        // the check below.
        EXPECT_NEAR(TurnedDegrees(*this, 50), c.turned, 0.05f);
        // Compared as a difference of angles, because an end at 0 may read back as just under 360.
        EXPECT_NEAR(engine::mathf::DeltaAngle(t.eulerAngles().z, c.endZ), 0.f, 1e-3f);
        EXPECT_FALSE(r.IsActive());
    }
}

TEST_F(ShortcutTest, LocalRotateLeavesTheParentAlone) {
    auto* parent = engine::GameObject::Create("wheel holder");
    parent->transform().setEulerAngles({0, 0, 90});
    t.SetParent(&parent->transform(), false);
    tween::DOLocalRotate(t, {0, 0, 30}, 0.2f);
    Frames(10);
    EXPECT_NEAR(t.localEulerAngles().z, 30, 1e-3f);
    // The world angle is the parent's 90 plus the local 30.
    EXPECT_NEAR(t.eulerAngles().z, 120, 1e-3f);
}

TEST_F(ShortcutTest, PunchSwingsAroundTheStartAndEndsExactlyOnIt) {
    struct Case {
        float elasticity;
        bool swingsBack;
    };
    // Elasticity sets how far the swing goes past the start on the other side; at 0 it must not
    // cross it at all.
    for (Case c : {Case{1.f, true}, Case{0.5f, true}, Case{0.f, false}}) {
        SCOPED_TRACE(c.elasticity);
        t.setLocalScale({1, 1, 1});
        tween::DOPunchScale(go, {0.1f, 0.1f, 0.1f}, 0.5f, 10, c.elasticity);
        float most = 1, least = 1;
        int crossings = 0;
        float last = 1;
        for (int i = 0; i < 25; ++i) {
            Frames(1);
            float s = t.localScale().x;
            most = std::max(most, s);
            least = std::min(least, s);
            // The product is negative only when two successive samples lie on opposite sides of 1.
            // A sample exactly on 1 gives zero and is not counted, so landing on the start value
            // adds no crossing.
            if ((last - 1) * (s - 1) < 0) ++crossings;
            last = s;
        }
        EXPECT_EQ(t.localScale(), (Vector3{1, 1, 1}));  // exactly back
        EXPECT_GT(most, 1.07f);                         // the first swing nearly reaches the punch
        EXPECT_LE(most, 1.1f);
        if (c.swingsBack) {
            // The required back swing scales with elasticity: below 0.97 at 1, and below 0.985 at
            // 0.5.
            EXPECT_LT(least, 1 - 0.03f * c.elasticity);
            EXPECT_GE(crossings, 5);  // vibrato 10 for 0.5 s: five swings each way
        } else {
            EXPECT_GE(least, 1.f);
        }
    }
}

TEST_F(ShortcutTest, PunchPositionAndRotationReturnExactly) {
    t.setLocalPosition({1, 2, 0});
    t.setLocalEulerAngles({0, 0, 33});
    Quaternion startRotation = t.localRotation();
    tween::DOPunchPosition(go, {0, 0.5f, 0}, 0.3f);
    tween::DOPunchRotation(go, {0, 0, 20}, 0.3f);
    Frames(1);  // early in the first swing
    // The first frame must already carry more than 0.3 of the 0.5 punch: the swing begins fast
    // instead of easing in.
    EXPECT_GT(t.localPosition().y, 2.3f);
    EXPECT_GT(engine::mathf::DeltaAngle(33, t.localEulerAngles().z), 15.f);
    Frames(14);
    // Exact equality on purpose: the last frame has to give back the start value itself, since
    // even a tiny rounding rest would add up over repeated punches.
    EXPECT_EQ(t.localPosition(), (Vector3{1, 2, 0}));
    EXPECT_EQ(t.localRotation(), startRotation);
}

TEST(ShakePath, TurningPointsShrinkWhenFadingAndTurnBackWithoutRandomness) {
    engine::RandomGenerator random(7);
    tween::ShakePath fading(random, {1, 1, 0}, 4, 0, true);
    // Checked with ASSERT because the loop below indexes four points.
    ASSERT_EQ(fading.points().size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        // With four points the sizes drop evenly, 0.8, 0.6, 0.4 and 0.2, so the step after the
        // last point would reach zero.
        float fade = 1 - (k + 1) / 5.f;
        EXPECT_NEAR(fading.points()[k].magnitude(), fade, 1e-5f);
        if (k > 0) {  // randomness 0: each point lies straight opposite the last
            Vector3 a = fading.points()[k - 1].normalized(), b = fading.points()[k].normalized();
            EXPECT_NEAR(Vector3::Dot(a, b), -1.f, 1e-4f);
        }
    }
    tween::ShakePath steady(random, {2, 0.5f, 0}, 6, 180, false);
    for (Vector3 p : steady.points()) {
        EXPECT_LE(std::fabs(p.x), 2.f + 1e-5f);
        EXPECT_LE(std::fabs(p.y), 0.5f + 1e-5f);
        EXPECT_EQ(p.z, 0.f);
        // With fading off, each point lies on the ellipse whose half axes are the strengths 2 and
        // 0.5. The direction is random, but the swing is at full strength for that direction.
        EXPECT_NEAR((p.x / 2) * (p.x / 2) + (p.y / 0.5f) * (p.y / 0.5f), 1.f, 1e-4f);
    }
    // No offset at either end, so a shake neither jumps when it begins nor leaves the object
    // displaced.
    EXPECT_EQ(steady.At(0), Vector3{});
    EXPECT_EQ(steady.At(1), Vector3{});
    ExpectNear(steady.At(1.f / 7), steady.points()[0]);  // six points: seven equal legs
}

TEST_F(ShortcutTest, ShakeStaysWithinItsStrengthAndEndsOnTheStart) {
    t.setLocalPosition({3, 4, 1});
    tween::DOShakePosition(go, 1.f, 0.5f, 10, 90, true);
    float farthest = 0;
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        Vector3 d = t.localPosition() - Vector3{3, 4, 1};
        EXPECT_LE(std::fabs(d.x), 0.5f + 1e-5f);
        EXPECT_LE(std::fabs(d.y), 0.5f + 1e-5f);
        EXPECT_EQ(d.z, 0.f);  // a float strength shakes the game's plane only
        farthest = std::max(farthest, d.magnitude());
    }
    // Guards against a shake that passes the limits above simply by not moving.
    EXPECT_GT(farthest, 0.2f);
    EXPECT_EQ(t.localPosition(), (Vector3{3, 4, 1}));
}

TEST_F(ShortcutTest, RotationShakeWithAFloatStrengthTurnsAboutZOnly) {
    tween::DOShakeRotation(go, 0.5f, 30.f);
    float widest = 0;
    // Stops one frame short of the 0.5 s, so the limits are checked while the shake is running.
    // The last frame is stepped separately and has to land on the start rotation.
    for (int i = 0; i < 24; ++i) {
        Frames(1);
        Vector3 e = t.localEulerAngles();
        EXPECT_NEAR(engine::mathf::DeltaAngle(0, e.x), 0, 1e-3f);
        EXPECT_NEAR(engine::mathf::DeltaAngle(0, e.y), 0, 1e-3f);
        widest = std::max(widest, std::fabs(engine::mathf::DeltaAngle(0, e.z)));
    }
    EXPECT_GT(widest, 5.f);
    EXPECT_LE(widest, 30.f + 1e-3f);
    Frames(1);
    EXPECT_EQ(t.localRotation(), Quaternion::identity());
}

// Runs one endless trembling shake on a fresh engine and records the positions it shows.
std::vector<Vector3> ShakeTrace(uint32_t shakeSeed, uint32_t engineSeed,
                                engine::RandomGenerator::State* randomAfter) {
    // The engine seed and the shake seed are set apart, so a test can change one and hold the
    // other.
    engine::EngineConfig config;
    config.seed = engineSeed;
    engine::Engine e(config);
    engine::Engine::Scope s(e);
    // The default seed is not passed in, so a default run also checks that the service starts out
    // with kShakeSeed.
    if (shakeSeed != tween::Tweens::kShakeSeed) e.Service<tween::Tweens>().ReseedShakes(shakeSeed);
    auto* go = engine::GameObject::Create("penguin");
    tween::DOShakePosition(go, 0.1f, 0.1f, 20, 90, true).SetLoops(-1);
    tween::DOShakeScale(go, 0.3f, 0.2f);
    std::vector<Vector3> trace;
    for (int i = 0; i < 30; ++i) {
        e.Step(kDt);
        // Adds position and scale into one vector, so a difference in either shake changes the
        // trace.
        trace.push_back(go->transform().localPosition() + go->transform().localScale());
    }
    if (randomAfter) *randomAfter = e.random().state();
    return trace;
}

TEST(Shake, SameSeedShakesAlikeAndTheSharedRandomIsNeverDrawn) {
    // A generator freshly seeded with 99 gives the state the engine should still have after 30
    // frames of shaking. A single draw from the shared stream would change it.
    engine::RandomGenerator::State before = engine::RandomGenerator(99).state(), after{};
    auto first = ShakeTrace(tween::Tweens::kShakeSeed, 99, &after);
    EXPECT_EQ(after.s0, before.s0);
    EXPECT_EQ(after.s1, before.s1);
    EXPECT_EQ(after.s2, before.s2);
    EXPECT_EQ(after.s3, before.s3);
    // Another engine seed changes nothing: the shakes do not depend on the shared stream.
    EXPECT_EQ(first, ShakeTrace(tween::Tweens::kShakeSeed, 12345, nullptr));
    // Shows that the seed matters at all; without this, shakes that ignore their seed would pass
    // the equality above.
    EXPECT_NE(first, ShakeTrace(tween::Tweens::kShakeSeed + 1, 99, nullptr));
}

TEST_F(ShortcutTest, KillByTheGameObjectStopsItsTransformTweens) {
    tween::DOMove(go, {5, 0, 0}, 1.f);
    tween::DOScale(&t, 3.f, 1.f);
    tween::DOShakePosition(t, 1.f).SetLoops(-1);
    Frames(2);
    // The tweens were made from the game object, a Transform pointer and a Transform reference,
    // yet all three are found under the game object. Tweens on other components are filed under
    // the component itself.
    EXPECT_EQ(tween::Kill(go), 3);
    // Wherever the shake had got to is kept: a kill without completion does not put the object
    // back.
    Vector3 p = t.localPosition(), s = t.localScale();
    Frames(10);
    EXPECT_EQ(t.localPosition(), p);
    EXPECT_EQ(t.localScale(), s);
}

TEST_F(ShortcutTest, MissingTransformIsLoggedAndMakesNoTween) {
    engine::Transform* none = nullptr;
    // The returned handle tests as false, so callers can detect the failure. Each refused call
    // logs one error, hence the two expected below.
    EXPECT_FALSE(tween::DOMove(none, {1, 1, 0}, 1.f));
    EXPECT_FALSE(tween::DOShakeRotation(static_cast<engine::GameObject*>(nullptr), 1.f));
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_TRUE(Logged(errors, "DOMove needs a transform"));
}

TEST_F(ShortcutTest, ColourTweensMoveEveryChannelAndAlphaTweensOnlyAlpha) {
    engine::Color tint{0, 0, 0, 0};
    tween::To<engine::Color>(
        go, [&] { return tint; }, [&](engine::Color c) { tint = c; }, {1, 0.5f, 0.2f, 1}, 0.2f)
        .SetEase(Ease::Linear);
    Frames(5);
    // Five of ten frames with linear easing put every channel at half of its end value, alpha
    // included.
    EXPECT_NEAR(tint.r, 0.5f, 1e-4f);
    EXPECT_NEAR(tint.g, 0.25f, 1e-4f);
    EXPECT_NEAR(tint.b, 0.1f, 1e-4f);
    EXPECT_NEAR(tint.a, 0.5f, 1e-4f);
    Frames(5);
    EXPECT_EQ(tint, (engine::Color{1, 0.5f, 0.2f, 1}));

    engine::Color sprite{1, 1, 1, 1};
    tween::ToAlpha(
        go, [&] { return sprite; }, [&](engine::Color c) { sprite = c; }, 0.f, 0.2f);
    Frames(3);
    // The fade must read the current colour and replace only its alpha. Writing back the colour
    // seen at the start would turn red to 1 again.
    sprite.r = 0.3f;  // the colour is changed elsewhere while it fades
    Frames(7);
    EXPECT_EQ(sprite, (engine::Color{0.3f, 1, 1, 0}));
}

}  // namespace
