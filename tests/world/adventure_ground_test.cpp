// The adventure ground line: built through the platforms' heads, sorted by x with a flat
// extension at both ends, and the height the penguin physics reads from it.
#include "tests/world/adventure_fixture.h"

#include "world/AdventureGroundLine.h"
#include "world/Conf.h"

namespace adventure_test {
namespace {

// Each test lays out platforms in a throwaway scene, lets a ground line collect their "Head"
// children, and checks the heights it answers. Build loads the scene and runs one frame. After
// that a test calls GenerateGroundLine itself, unless it asked for generation at start. The last
// test reads the same line through Conf, where the scene name passed in decides whether the line
// is used.
class GroundLine : public AdventureTest {
protected:
    // Set inside the scene builder, so it is null until Build has run. The scene's object owns the
    // component, so the pointer must not be used once that object is destroyed.
    AdventureGroundLine* line = nullptr;
    void Build(std::function<void()> platforms, bool autoGenerate = false) {
        // The builder is handed over to the engine, so it captures its arguments by value and does
        // not depend on Build's parameters staying alive.
        Open("AdventureGround", [this, platforms, autoGenerate] {
            platforms();
            line = GameObject::Create("AdventureGroundLine")->AddComponent<AdventureGroundLine>();
            line->autoGenerateOnStart = autoGenerate;
        });
        eng.Step(kDt);
    }
};

struct HeightCase {
    float x, y;
};

TEST_F(GroundLine, InterpolatesBetweenHeadsAndHoldsTheEndHeightsBeyondTheLine) {
    // Found out of order; the head sits 0.5 above one platform's root.
    Build([this] {
        Platform("C", {8, 0, 0});
        // The head's world height counts, not the root's: -1 + 0.5 = -0.5.
        Platform("A", {0, -1, 0}, true, {0, 0.5f, 0});
        Platform("B", {4, 1.5f, 0});
    });
    line->GenerateGroundLine();
    ASSERT_TRUE(line->IsReady());
    auto points = line->GetGroundPoints();
    // Three heads plus one extension point 10 m beyond each end: 0 - 10 = -10 and 8 + 10 = 18,
    // each at the height of its nearest head.
    ASSERT_EQ(points.size(), 5u);
    EXPECT_FLOAT_EQ(points.front().x, -10);
    EXPECT_FLOAT_EQ(points.front().y, -0.5f);
    EXPECT_FLOAT_EQ(points.back().x, 18);
    EXPECT_FLOAT_EQ(points.back().y, 0);
    EXPECT_TRUE(Logged("AdventureGroundLine: Generated ground line with 5 points from 3 platforms"));
    // Between heads the height is linear: x = 1 lies a quarter of the way from -0.5 to 1.5, giving
    // 0, and x = 6 halfway from 1.5 to 0, giving 0.75.
    const HeightCase cases[] = {
        {-50, -0.5f}, {-10, -0.5f}, {-5, -0.5f}, {0, -0.5f}, {1, 0}, {2, 0.5f}, {4, 1.5f},
        {6, 0.75f},   {8, 0},       {13, 0},     {18, 0},    {40, 0},
    };
    for (const HeightCase& c : cases) EXPECT_NEAR(line->GetGroundYAtPosition(c.x), c.y, 1e-5f) << "x " << c.x;
    EXPECT_TRUE(warnings.empty());
}

TEST_F(GroundLine, HeadsAtTheSameXKeepTheOrderFoundAndTheFirstDecides) {
    Build([this] {
        Platform("First", {4, 1, 0});
        Platform("Second", {4, 2, 0});
        Platform("Start", {0, 0, 0});
    });
    line->GenerateGroundLine();
    auto points = line->GetGroundPoints();
    ASSERT_EQ(points.size(), 5u);
    // Index 0 is the left extension and 1 is Start, so the two heads at x = 4 sit at 2 and 3 in
    // creation order.
    EXPECT_FLOAT_EQ(points[2].y, 1);
    EXPECT_FLOAT_EQ(points[3].y, 2);
    EXPECT_FLOAT_EQ(line->GetGroundYAtPosition(4), 1);
    EXPECT_FLOAT_EQ(line->GetGroundYAtPosition(2), 0.5f);
}

TEST_F(GroundLine, PlatformsWithoutAHeadAreSkippedButCounted) {
    Build([this] {
        Platform("Bare", {2, 5, 0}, false);
        Platform("A", {0, 0, 0});
        // A "Head" deeper than the direct children does not count.
        GameObject* nested = Platform("Nested", {3, 9, 0}, false);
        GameObject* mid = GameObject::Create("Looks", &nested->transform());
        GameObject::Create("Head", &mid->transform());
    });
    line->GenerateGroundLine();
    EXPECT_TRUE(Logged("AdventureGroundLine: Platform Bare doesn't have a 'Head' child"));
    EXPECT_TRUE(Logged("AdventureGroundLine: Platform Nested doesn't have a 'Head' child"));
    // The two threes differ in origin: one usable head plus two extensions, against three tagged
    // platforms of which two were skipped.
    EXPECT_TRUE(Logged("AdventureGroundLine: Generated ground line with 3 points from 3 platforms"));
    EXPECT_EQ(line->platformCount, 3);
    EXPECT_FLOAT_EQ(line->GetGroundYAtPosition(2), 0);
}

TEST_F(GroundLine, WithoutUsablePlatformsTheLineStaysUnbuiltAndAnswersZero) {
    Build([] {});
    line->GenerateGroundLine();
    EXPECT_TRUE(Logged("AdventureGroundLine: No platforms found with tag 'Platform'"));
    EXPECT_FALSE(line->isGenerated);
    EXPECT_FALSE(line->IsReady());
    const std::string notEnough =
        "AdventureGroundLine: Not enough ground points for interpolation. Generate ground line first.";
    EXPECT_FLOAT_EQ(line->GetGroundYAtPosition(3), 0);
    EXPECT_EQ(Count(warnings, notEnough), 1);

    Platform("Bare", {0, 4, 0}, false);
    line->GenerateGroundLine();
    EXPECT_TRUE(Logged("AdventureGroundLine: No valid platform positions found"));
    EXPECT_FALSE(line->isGenerated);
    // Skipped platforms count only when at least one head was found; here the count stays 0.
    EXPECT_EQ(line->platformCount, 0);
    EXPECT_TRUE(line->GetGroundPoints().empty());
}

TEST_F(GroundLine, BuildsAtStartWhenAskedAndClearsOnRequest) {
    Build([this] { Platform("A", {1, 2, 0}); }, true);
    ASSERT_TRUE(line->IsReady());
    EXPECT_EQ(line->GetGroundPoints().size(), 3u);
    line->ClearGroundLine();
    EXPECT_TRUE(Logged("AdventureGroundLine: Ground line cleared"));
    EXPECT_FALSE(line->IsReady());
    EXPECT_EQ(line->platformCount, 0);
}

TEST_F(GroundLine, ThePenguinPhysicsReadsTheLineInAdventureScenesOnly) {
    Build([this] {
        Platform("A", {0, 0, 0});
        Platform("B", {4, 2, 0});
    }, true);
    Conf conf;
    // Halfway between the heads at heights 0 and 2.
    EXPECT_FLOAT_EQ(conf.GetGroundLevel(2, "AdventureGround"), 1);
    EXPECT_FLOAT_EQ(conf.GetGroundLevel(-30, "Adventure7"), 0);
    // Other scenes keep the water line.
    EXPECT_FLOAT_EQ(conf.GetGroundLevel(2, "Endless"), conf.groundLevel);
    // A point at the line minus the tolerance is not yet in the water (strict).
    EXPECT_FALSE(conf.IsBelowGround(1 - 0.25f, "AdventureGround", 2));
    // With the line at 1 and a tolerance of 0.25, the limits are 0.75 and 1.25, so 0.74 is below
    // and 1.26 above.
    EXPECT_TRUE(conf.IsBelowGround(1 - 0.26f, "AdventureGround", 2));
    EXPECT_TRUE(conf.IsAboveGround(1.26f, "AdventureGround", 2));

    // An emptied line answers 0 with a warning; a destroyed one leaves the default.
    line->ClearGroundLine();
    EXPECT_FLOAT_EQ(conf.GetGroundLevel(2, "AdventureGround"), 0);
    engine::Destroy(line->gameObject());
    // The frame lets the destruction take effect before Conf looks for the line again.
    eng.Step(kDt);
    EXPECT_FLOAT_EQ(conf.GetGroundLevel(2, "AdventureGround"), conf.groundLevel);
    EXPECT_TRUE(Logged("No ground reference found for Adventure mode, using default ground level"));
}

}  // namespace
}  // namespace adventure_test
