// Overlap and ray queries, layer masks and names.
#include "tests/platform/physics/physics_fixture.h"

namespace physics_test {
namespace {

using physics::LayerMask;
namespace Physics2D = physics::Physics2D;

// Three circles of the default radius 0.5 on layers 0, 4 and 8, all covering the origin. A query
// there is decided by mask, switches and creation order, not by position.
class Queries : public PhysicsTest {
protected:
    void SetUp() override {
        // Layer 8 has to be named before a mask can be asked for "Ice". The tests use the names of
        // layers 0 and 4 without setting them.
        world().SetLayerName(8, "Ice");
        plain = Collider("Plain", {0, 0}, 0);
        water = Collider("Water", {0.2f, 0}, 4);
        ice = Collider("Ice", {-0.2f, 0}, 8);
    }
    physics::Collider2D* Collider(const std::string& name, Vector2 at, int layer) {
        GameObject* go = Object(name, at, layer);
        // The radius stays at its default, and the distances in the tests below count on it.
        return go->AddComponent<physics::CircleCollider2D>();
    }
    physics::Collider2D *plain = nullptr, *water = nullptr, *ice = nullptr;
};

struct MaskCase {
    const char* name;
    // A function rather than a number, because the parameters are made before the fixture: its
    // engine and the name "Ice" exist only once the test body runs.
    std::function<int()> mask;
    const char* expected;  // "" = nothing
};
class OverlapByMask : public Queries, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(OverlapByMask, OverlapCircleHonoursTheMask) {
    physics::Collider2D* hit = Physics2D::OverlapCircle({0, 0}, 0.3f, GetParam().mask());
    if (*GetParam().expected == 0) {
        EXPECT_EQ(hit, nullptr);
    } else {
        // Asserted, not expected, because the next line reads through the pointer.
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->gameObject()->name(), GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Masks, OverlapByMask,
    ::testing::Values(MaskCase{"water", [] { return LayerMask::GetMask({"Water"}); }, "Water"},
                      MaskCase{"default", [] { return LayerMask::GetMask({"Default"}); }, "Plain"},
                      MaskCase{"named", [] { return LayerMask::GetMask({"Ice", "UI"}); }, "Ice"},
                      MaskCase{"none", [] { return 0; }, ""},
                      MaskCase{"uiOnly", [] { return LayerMask::GetMask({"UI"}); }, ""},
                      MaskCase{"all", [] { return Physics2D::kAllLayers; }, "Plain"}),  // first made wins
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Queries, OverlapCircleAllListsEveryHitInCreationOrder) {
    auto all = Physics2D::OverlapCircleAll({0, 0}, 0.1f, Physics2D::kAllLayers);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], plain);
    EXPECT_EQ(all[1], water);
    EXPECT_EQ(all[2], ice);
    // A circle just clear of every shape finds nothing.
    EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 1.2f}, 0.65f, Physics2D::kAllLayers).empty());
    // The centres are 1.2 and about 1.217 away. Radii of 0.65 + 0.5 = 1.15 fall short of both,
    // while 0.75 + 0.5 = 1.25 reaches all three.
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 1.2f}, 0.75f, Physics2D::kAllLayers).size(), 3u);
}

TEST_F(Queries, SwitchedOffDestroyedAndTriggerCollidersFollowTheRules) {
    // One collider is switched off by itself and one through its object. Both must vanish from
    // queries without a step in between.
    water->setEnabled(false);
    ice->gameObject()->SetActive(false);
    auto all = Physics2D::OverlapCircleAll({0, 0}, 0.1f, Physics2D::kAllLayers);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], plain);

    plain->setIsTrigger(true);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f, Physics2D::kAllLayers), plain);
    world().setQueriesHitTriggers(false);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f, Physics2D::kAllLayers), nullptr);
    // Switched back on so that the last check depends on the destroyed object alone, as plain is
    // still a trigger.
    world().setQueriesHitTriggers(true);

    engine::Destroy(plain->gameObject());  // gone for queries at once, not at the end of the frame
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f, Physics2D::kAllLayers), nullptr);
}

TEST_F(Queries, QueriesSeeTransformsWrittenSinceTheLastStep) {
    // No step follows this write, so the query itself has to bring the moved collider up to date.
    water->transform().setPosition({10, 0, 0});
    auto* hit = Physics2D::OverlapCircle({10, 0}, 0.1f, LayerMask::GetMask({"Water"}));
    EXPECT_EQ(hit, water);
}

TEST_F(Queries, LayerNamesAndMasks) {
    // Bit n stands for layer n: 16 for Water and 32 for UI make 48.
    EXPECT_EQ(LayerMask::GetMask({"Water", "UI"}), (1 << 4) | (1 << 5));
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("TransparentFX"), 1);
    EXPECT_EQ(LayerMask::NameToLayer("Ice"), 8);
    EXPECT_EQ(LayerMask::LayerToName(4), "Water");
    EXPECT_EQ(LayerMask::NameToLayer("Lava"), -1);
    // "Lava" maps to -1, which is no valid shift count, so it must be dropped before the mask is
    // built.
    EXPECT_EQ(LayerMask::GetMask({"Lava", "Water"}), 1 << 4);  // unknown names are skipped
    bool warned = false;
    // Looks for a warning that names the unknown layer, wherever it stands in the log.
    for (auto& [level, m] : logs_) warned |= level == engine::LogLevel::Warning && m.find("Lava") != std::string::npos;
    EXPECT_TRUE(warned);
}

// Starts from an empty world, without the three circles, so each test places what its rays should
// meet.
class Rays : public PhysicsTest {};

TEST_F(Rays, RaycastFindsTheNearestSurfaceWithItsNormal) {
    Ground();
    GameObject* shelf = Object("Shelf", {0, 2}, 8);
    shelf->AddComponent<physics::BoxCollider2D>()->setSize({2, 0.2f});
    auto hit = Physics2D::Raycast({0, 5}, {0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject()->name(), "Shelf");
    // The shelf is 0.2 high and centred at y = 2, so its top is at 2.1, and from y = 5 the ray
    // travels 2.9.
    EXPECT_NEAR(hit.point.y, 2.1f, 1e-4f);
    EXPECT_NEAR(hit.distance, 2.9f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-5f);

    // The direction has length 3, yet the distance below is 5: directions are normalised, and
    // distances are in world units.
    auto under = Physics2D::Raycast({0, 5}, {0, -3}, 10, LayerMask::GetMask({"Default"}));  // looks through the shelf
    ASSERT_TRUE(under);
    EXPECT_EQ(under.collider->gameObject()->name(), "Ground");
    EXPECT_NEAR(under.distance, 5, 1e-4f);

    // The shelf is 2.9 away, beyond the 2.5 allowed.
    EXPECT_FALSE(Physics2D::Raycast({0, 5}, {0, -1}, 2.5f));  // too short
    // The ray does not stop at the shelf here, so the ground behind it is listed too.
    EXPECT_EQ(Physics2D::RaycastAll({0, 5}, {0, -1}).size(), 2u);
}

TEST_F(Rays, RayStartingInsideHitsAtOnceAndIgnoreRaycastIsSkipped) {
    GameObject* box = Object("Box", {0, 0});
    box->AddComponent<physics::BoxCollider2D>()->setSize({2, 2});
    auto inside = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside.distance, 0);
    // The layer changes on an existing collider, and the next query must already honour it.
    box->setLayer(2);  // "Ignore Raycast" is not in the default mask
    EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}));
    EXPECT_TRUE(Physics2D::Raycast({-5, 0}, {1, 0}, 10, Physics2D::kAllLayers));
}

}  // namespace
}  // namespace physics_test
