/*
 * Checks the wind from its plain rules up to its timed chain. The table tests call the static
 * functions for bands, texts and zone strengths; the fixture tests make a wind object, let one
 * step start it, and advance simulated time while reading the force, the zone, the label and the
 * arrow. Forces are drawn from the shared random generator, so the tests about draws seed it and,
 * where the sequence matters, replay it on a second generator with the same seed or compare
 * generator states.
 */
#include <map>

#include "tests/world/hazard_fixture.h"
#include "world/HazardPrefabs.h"
#include "world/WindControl.h"
#include "world/WindZone.h"

namespace hazard_test {
namespace {

// One score and the band expected for it: lo can be drawn, hiExclusive can't.
struct BandCase {
    int score;
    int lo, hiExclusive;
};

// Scores sit on both sides of each band edge, such as 9 and 10. From 1000 on the band is empty (0,
// 0), and a negative score counts as the lowest band.
TEST(WindBands, EachScoreDrawsFromItsBand) {
    const std::vector<BandCase> table = {
        {0, -10, 10},    {9, -10, 10},    {10, -20, 20},   {29, -20, 20},  {30, -30, 30},
        {49, -30, 30},   {50, -50, 50},   {99, -50, 50},   {100, -50, 70}, {199, -50, 70},
        {200, -70, 70},  {999, -70, 70},  {1000, 0, 0},    {123456, 0, 0}, {-3, -10, 10},
    };
    for (const BandCase& c : table) {
        const WindControl::Band& b = WindControl::BandFor(c.score);
        EXPECT_EQ(b.lo, c.lo) << c.score;
        EXPECT_EQ(b.hiExclusive, c.hiExclusive) << c.score;
    }
}

class WindTest : public HazardTest {};

TEST_F(WindTest, DrawnForcesCoverTheirBandAndNothingOutside) {
    WindControl* wind = hazard::MakeWind();
    eng.Step(0.02);
    // Seeded after the step, so whatever the wind draws while starting doesn't shift this
    // sequence.
    engine::Random::InitState(2024);
    for (int score : {5, 35, 150, 250, 1000}) {
        gc->score = score;
        const WindControl::Band& b = WindControl::BandFor(score);
        std::map<int, int> seen;
        // The widest band here, -70 to 69, has 140 values, so 4000 draws all but surely reach both
        // ends.
        for (int i = 0; i < 4000; ++i) ++seen[wind->GetWindForce()];
        if (b.hiExclusive <= b.lo) {
            EXPECT_EQ(seen, (std::map<int, int>{{0, 4000}})) << score;
            continue;
        }
        EXPECT_EQ(seen.begin()->first, b.lo) << score;
        EXPECT_EQ(seen.rbegin()->first, b.hiExclusive - 1) << score;
    }
}

// The text is the force's size over ten, without its sign. The zone strength is a fifth of the
// force, cut toward zero: 69 gives 13.8, so 13, and 4 gives 0.
TEST(WindDisplay, TextsAndZoneStrengths) {
    const std::vector<std::tuple<int, const char*, float>> table = {
        {35, "3.50", 7},   {-35, "3.50", -7}, {4, "0.40", 0},    {-4, "0.40", 0},   {0, "0.00", 0},
        {9, "0.90", 1},    {-9, "0.90", -1},  {10, "1.00", 2},   {69, "6.90", 13},  {-70, "7.00", -14},
        {70, "7.00", 14},  {5, "0.50", 1},    {-5, "0.50", -1},
    };
    for (const auto& [force, text, zone] : table) {
        EXPECT_EQ(WindControl::DisplayText(force), text) << force;
        EXPECT_EQ(WindControl::ZoneStrength(force), zone) << force;
    }
}

TEST_F(WindTest, TheArrowPointsOneWayForPositiveForcesAndTheOtherForTheRest) {
    const std::vector<std::tuple<int, float, float>> table = {
        {1, -160, -1}, {35, -160, -1}, {0, 160, 1}, {-1, 160, 1}, {-60, 160, 1},
    };
    for (const auto& [force, x, scaleX] : table) {
        WindControl* wind = hazard::MakeWind();
        eng.Step(0.02);
        // Set after the step, so the wind's own first draw can't overwrite it.
        wind->windForce = force;
        wind->StartTheWind();
        Seconds(1.1);
        auto* arrow = ui::RectTransform::Of(gc->arah.get());
        EXPECT_EQ(arrow->anchoredPosition().x, x) << force;
        EXPECT_EQ(arrow->anchoredPosition().y, 42) << force;
        EXPECT_EQ(gc->arah->transform().localScale(), Vector3(scaleX, 1, 1)) << force;
        EXPECT_EQ(gc->windTxt->text(), WindControl::DisplayText(force)) << force;
        EXPECT_EQ(pc->windV, static_cast<float>(force)) << force;
        // Each case gets a new wind, so the old one and its chain must be gone first.
        engine::Destroy(wind->gameObject());
        eng.Step(0.02);
    }
}

TEST_F(WindTest, TheChainHoldsTenSecondsFirstThenSevenAndTheDisplayLagsOneSecond) {
    gc->score = 35;
    engine::Random::InitState(7);
    WindControl* wind = hazard::MakeWind();
    auto* zone = wind->gameObject()->GetComponent<WindZone>();
    eng.Step(0.02);
    // A reference generator follows the draws the wind should make.
    engine::RandomGenerator ref(7);
    // The first force comes from the lowest band although the score is 35; later draws use the
    // band of the score.
    int f0 = ref.Range(-10, 10);
    ASSERT_EQ(wind->windForce, f0);
    const double t0 = engine::Time::timeAsDouble();
    wind->StartTheWind();
    EXPECT_EQ(zone->windMain, WindControl::ZoneStrength(f0));
    EXPECT_EQ(gc->windTxt->text(), "");

    Until(t0 + 0.95);
    EXPECT_EQ(gc->windTxt->text(), "");
    Until(t0 + 1.05);
    EXPECT_EQ(gc->windTxt->text(), WindControl::DisplayText(f0));

    int previous = f0;
    double drawAt = t0 + 11;  // 1 s lag + the first 10 s hold
    for (int round = 0; round < 3; ++round) {
        // Draws fall at 11, 19 and 27 s; each is checked 0.05 s before and after.
        Until(drawAt - 0.05);
        EXPECT_EQ(wind->windForce, previous) << round;
        Until(drawAt + 0.05);
        int f = ref.Range(-30, 30);
        EXPECT_EQ(wind->windForce, f) << round;
        EXPECT_EQ(zone->windMain, WindControl::ZoneStrength(f)) << round;
        // The display still shows the last force for one more second.
        EXPECT_EQ(gc->windTxt->text(), WindControl::DisplayText(previous)) << round;
        Until(drawAt + 1.05);
        EXPECT_EQ(gc->windTxt->text(), WindControl::DisplayText(f)) << round;
        previous = f;
        drawAt += 8;  // 1 s lag + the 7 s hold
    }
    EXPECT_TRUE(problems.empty());
}

TEST_F(WindTest, RepeatedStartsRunOneChain) {
    engine::Random::InitState(99);
    WindControl* wind = hazard::MakeWind();
    eng.Step(0.02);
    const double t0 = engine::Time::timeAsDouble();
    // The run controller asks on every floe past 100 points.
    for (int i = 0; i < 5; ++i) {
        wind->StartTheWind();
        Seconds(0.5);
    }
    EXPECT_EQ(wind->startCalls(), 5);
    EXPECT_TRUE(wind->chainRunning());
    // The next draw would come at 43 s, so 36 s has room on both sides.
    Until(t0 + 36);
    // One chain draws at 11, 19, 27 and 35 s: the shared generator moved on by the first
    // force and four more, nothing else.
    engine::RandomGenerator ref(99);
    for (int i = 0; i < 5; ++i) ref.Range(-10, 10);
    engine::RandomGenerator::State want = ref.state(), got = engine::Random::Shared().state();
    EXPECT_EQ(std::tie(got.s0, got.s1, got.s2, got.s3), std::tie(want.s0, want.s1, want.s2, want.s3));
}

TEST_F(WindTest, TheChainEndsWithItsObject) {
    engine::Random::InitState(5);
    WindControl* wind = hazard::MakeWind();
    eng.Step(0.02);
    wind->StartTheWind();
    // Past the one-second display lag, but before the first redraw at 11 s.
    Seconds(3);
    std::string shown = gc->windTxt->text();
    engine::Destroy(wind->gameObject());
    engine::RandomGenerator::State before = engine::Random::Shared().state();
    Seconds(30);
    engine::RandomGenerator::State after = engine::Random::Shared().state();
    EXPECT_EQ(std::tie(before.s0, before.s1, before.s2, before.s3), std::tie(after.s0, after.s1, after.s2, after.s3));
    EXPECT_EQ(gc->windTxt->text(), shown);
    EXPECT_TRUE(problems.empty());
}

TEST_F(WindTest, FromAThousandPointsTheWindDropsToNothing) {
    gc->score = 1000;
    WindControl* wind = hazard::MakeWind();
    eng.Step(0.02);
    // Non-zero, so the fall to 0 shows that a draw was made. It comes at 11 s and the display
    // follows at 12 s, both within the 12.1 s below.
    wind->windForce = 40;
    wind->StartTheWind();
    Seconds(12.1);
    EXPECT_EQ(wind->windForce, 0);
    EXPECT_EQ(gc->windTxt->text(), "0.00");
    EXPECT_EQ(wind->gameObject()->GetComponent<WindZone>()->windMain, 0);
}

}  // namespace
}  // namespace hazard_test
