/*
 * Checks the easing functions through three calls: Evaluate maps a progress value to an eased
 * value, while EaseName and EaseFromName turn a curve into text and back. Loops over a
 * hand-written table of curves test what must hold for each one, such as exact ends and names that
 * round-trip. Smaller tests then pin single values, overshoot and input outside the range. The
 * calls keep no state between them here, so the tests can run in any order.
 */
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>

using tween::Ease;

namespace {

// Both loops over the curves read this list, so a newly added curve goes untested until it is
// entered here.
constexpr Ease kAll[] = {
    Ease::Linear,      Ease::InSine,     Ease::OutSine,      Ease::InOutSine, Ease::InQuad,
    Ease::OutQuad,     Ease::InOutQuad,  Ease::InCubic,      Ease::OutCubic,  Ease::InOutCubic,
    Ease::InQuart,     Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint,   Ease::OutQuint,
    Ease::InOutQuint,  Ease::InExpo,     Ease::OutExpo,      Ease::InOutExpo, Ease::InCirc,
    Ease::OutCirc,     Ease::InOutCirc,  Ease::InBack,       Ease::OutBack,   Ease::InOutBack,
    Ease::InElastic,   Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce, Ease::Flash,      Ease::InFlash,      Ease::OutFlash,  Ease::InOutFlash,
};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneAndStaysFinite) {
    for (Ease e : kAll) {
        SCOPED_TRACE(std::string(tween::EaseName(e)));
        EXPECT_FLOAT_EQ(tween::Evaluate(e, 0.f), 0.f);
        EXPECT_FLOAT_EQ(tween::Evaluate(e, 1.f), 1.f);
        // Samples 0.01 to 0.99, the ends being checked above. The bounds are wider than 0 to 1
        // because some curves leave that range on purpose: InBack is at about -0.088 half way.
        for (int i = 1; i < 100; ++i) {
            float v = tween::Evaluate(e, i / 100.f);
            EXPECT_TRUE(std::isfinite(v));
            EXPECT_GT(v, -0.5f);
            EXPECT_LT(v, 1.5f);
        }
    }
}

TEST(Ease, KnownMidpoints) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // The values follow from the formulas. InOutCubic at 0.75 is 1 - 4 * 0.25^3 = 0.9375, and
    // InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InCirc, 0.6f, 0.2f},
        // Every symmetric in-out curve passes the middle at one half.
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutQuart, 0.5f, 0.5f},
        {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InOutCirc, 0.5f, 0.5f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        // Flash (two flashes by default): five straight strokes 0-1-0-1-0-1.
        {Ease::Flash, 0.2f, 1.f},
        {Ease::Flash, 0.4f, 0.f},
        {Ease::Flash, 0.1f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(tween::EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(tween::Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(Ease, BackAndElasticOvershootAndInCurvesLagOutCurves) {
    float peak = 0;
    for (int i = 1; i < 100; ++i) peak = std::max(peak, tween::Evaluate(Ease::OutBack, i / 100.f));
    EXPECT_NEAR(peak, 1.1f, 0.01f);  // the default overshoot swings about 10% past the end
    EXPECT_GT(tween::Evaluate(Ease::OutElastic, 0.1f), 1.f);
    // A bigger overshoot swings further.
    EXPECT_GT(tween::Evaluate({Ease::OutBack, 4.f}, 0.5f), tween::Evaluate(Ease::OutBack, 0.5f));
    // At 0.2 the pair gives 0.04 against 0.36. The ends are left out because both curves meet
    // there.
    for (float t : {0.2f, 0.5f, 0.8f})
        EXPECT_LT(tween::Evaluate(Ease::InQuad, t), tween::Evaluate(Ease::OutQuad, t));
}

TEST(Ease, ProgressOutsideZeroToOneIsClamped) {
    EXPECT_EQ(tween::Evaluate(Ease::OutQuad, -3.f), 0.f);
    EXPECT_EQ(tween::Evaluate(Ease::OutQuad, 7.f), 1.f);
    // NaN fails every ordered comparison, so a clamp built only from less-than tests could let it
    // through; it has to count as no progress.
    EXPECT_EQ(tween::Evaluate(Ease::OutQuad, std::nanf("")), 0.f);
}

TEST(Ease, NamesRoundTripAndIgnoreLetterCase) {
    for (Ease e : kAll) {
        auto back = tween::EaseFromName(tween::EaseName(e));
        // ASSERT rather than EXPECT: it leaves the test before an empty optional is dereferenced
        // below.
        ASSERT_TRUE(back.has_value()) << tween::EaseName(e);
        EXPECT_EQ(*back, e);
    }
    EXPECT_EQ(tween::EaseFromName("inoutsine"), Ease::InOutSine);
    EXPECT_FALSE(tween::EaseFromName("OutQuadratic").has_value());
    EXPECT_FALSE(tween::EaseFromName("").has_value());
}

}  // namespace
