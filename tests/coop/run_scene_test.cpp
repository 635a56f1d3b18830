// The "Multiplayer" scene as the two players find it: both handed-over penguins stand on the
// start ice at once, the ice stands out of the water, the first floe of the run lies ahead in
// view within a full-charge jump, and a penguin only swims once it is in the water shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "coop/ClimberPlayer.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "tests/coop/run_fixture.h"

namespace run_test {
namespace {

class SceneTest : public RunTest {
protected:
    static physics::Rigidbody2D* Body(PlayerMove* p) { return p->gameObject()->GetComponent<physics::Rigidbody2D>(); }
    static ClimberPlayer* Climber(PlayerMove* p) { return p->gameObject()->GetComponent<ClimberPlayer>(); }
    // The peer that simulates a penguin: its owner's.
    RunPeer& Driver(uint64_t who) { return who == 0 ? host : guest; }
    PlayerMove* Own(uint64_t who) { return Driver(who).PenguinOf(who); }

    static physics::Bounds2D Surface(engine::GameObject* floe) {
        engine::Transform* head = floe->transform().Find("Head");
        return head->gameObject()->GetComponent<physics::Collider2D>()->bounds();
    }
    // The standing surface of the start ice (every "StartPlatform"), as a peer built it.
    static physics::Bounds2D StartIce(RunPeer& p) {
        return p.In([] {
            physics::Bounds2D all{{1e9f, 1e9f}, {-1e9f, -1e9f}};
            for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("platform")) {
                if (go->name() != "StartPlatform") continue;
                physics::Bounds2D b = Surface(go);
                all.min = {std::min(all.min.x, b.min.x), std::min(all.min.y, b.min.y)};
                all.max = {std::max(all.max.x, b.max.x), std::max(all.max.y, b.max.y)};
            }
            return all;
        });
    }
    // The surface of the nearest of the run's own floes; none: an empty box far away.
    static physics::Bounds2D FirstFloe(RunPeer& p) {
        return p.In([] {
            physics::Bounds2D first{{1e9f, 0}, {1e9f, 0}};
            for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("platform")) {
                if (go->name() == "StartPlatform") continue;
                physics::Bounds2D b = Surface(go);
                if (b.min.x < first.min.x) first = b;
            }
            return first;
        });
    }
    static float WaterLine(RunPeer& p) {
        return p.In([] { return engine::GameObject::Find("Water")->transform().position().y; });
    }
    // Where a world point shows on a peer's screen (0..1 across and up when in view).
    static engine::Vector3 OnScreen(RunPeer& p, engine::Vector2 at) {
        return p.In([&] { return render::Camera::main()->WorldToViewportPoint({at.x, at.y, 0}); });
    }
    static bool InView(RunPeer& p, engine::Vector2 at) {
        engine::Vector3 v = OnScreen(p, at);
        return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
    }
    void Place(uint64_t who, engine::Vector2 at) {
        Driver(who).In([&] {
            PlayerMove* p = Own(who);
            Body(p)->setVelocity({0, 0});
            Body(p)->setPosition(at);
            p->transform().setPosition({at.x, at.y, 0});
        });
    }
};

TEST_F(SceneTest, BothHandedOverPenguinsStandOnTheStartIceWithinASecondAboveTheWater) {
    Connect();
    LoadRun();
    ASSERT_TRUE(StepUntil([&] { return Climber(Own(0))->m_Grounded && Climber(Own(1))->m_Grounded; }, 60))
        << "host's y " << Body(Own(0))->position().y << ", guest's y " << Body(Own(1))->position().y;
    Step(30);
    const physics::Bounds2D ice = StartIce(host);
    const float water = WaterLine(host);
    const float halfWidth = Own(0)->gameObject()->GetComponent<physics::BoxCollider2D>()->size().x / 2;
    const engine::Vector3 spots[] = {MultiplayerEndlessManager::kHostPosition, MultiplayerEndlessManager::kClientPosition};
    for (uint64_t who : {0u, 1u}) {
        SCOPED_TRACE(who);
        engine::Vector2 at = Body(Own(who))->position();
        EXPECT_TRUE(Climber(Own(who))->m_Grounded);
        // Where it was handed over, standing on the surface (not sunk into it, nor fallen).
        EXPECT_NEAR(at.x, spots[who].x, 0.1f);
        EXPECT_NEAR(at.y, spots[who].y, 0.05f);
        EXPECT_GE(at.x - halfWidth, ice.min.x);
        EXPECT_LE(at.x + halfWidth, ice.max.x);
        for (RunPeer* p : {&host, &guest}) EXPECT_TRUE(InView(*p, at)) << p->label;
    }
    // The ice stands out of the water as the local run's start floe does, instead of awash.
    EXPECT_GE(ice.max.y - water, 0.9f);
    EXPECT_TRUE(InView(host, {ice.min.x, water})) << "the water line shows under the ice";
}

TEST_F(SceneTest, TheFirstFloeLiesAheadInViewWithinAFullChargeJump) {
    Connect();
    LoadRun();
    RunUntilStarted();
    Step(60);
    const physics::Bounds2D ice = StartIce(host), floe = FirstFloe(host);
    const physics::Bounds2D guestsFloe = FirstFloe(guest);
    EXPECT_FLOAT_EQ(guestsFloe.min.x, floe.min.x) << "both peers built the same run";
    // Ahead of the start ice, past a gap, and on both screens once the run starts.
    EXPECT_GT(floe.min.x, ice.max.x);
    for (RunPeer* p : {&host, &guest}) {
        SCOPED_TRACE(p->label);
        EXPECT_TRUE(InView(*p, {floe.min.x, floe.max.y}));
        EXPECT_TRUE(InView(*p, {floe.max.x, floe.max.y}));
    }

    // A full charge of the host's penguin, toward and over its partner so the rope stays slack:
    // the distance to where it comes back down to the ice's height is the jump's reach.
    const float spot = MultiplayerEndlessManager::kHostPosition.x;
    PlayerMove* alice = Own(0);
    const float launchY = Body(alice)->position().y;
    host.In([&] { alice->BotJumpDown(); });
    ASSERT_TRUE(alice->charging);
    StepSeconds(alice->maxChargeTime + 0.1);
    host.In([&] { alice->BotJumpUp(); });
    Step(5);
    ASSERT_GT(Body(alice)->position().y, launchY + 0.1f) << "it took off";
    ASSERT_TRUE(StepUntil([&] { return Body(alice)->position().y <= launchY + 0.01f || Climber(alice)->m_Grounded; },
                          300));
    const float reach = Body(alice)->position().x - spot;
    RecordProperty("full_charge_reach", std::to_string(reach));
    RecordProperty("first_floe", std::to_string(floe.min.x) + ".." + std::to_string(floe.max.x));
    // From the front spot the same jump carries past the middle of the first floe.
    const float front = MultiplayerEndlessManager::kClientPosition.x;
    EXPECT_GE(front + reach, floe.center().x) << "reach " << reach;
}

TEST_F(SceneTest, APenguinFallingBetweenTheFloesSwimsOnlyOnceItIsInTheWaterShown) {
    Connect();
    LoadRun();
    RunUntilStarted();
    Step(60);
    const physics::Bounds2D ice = StartIce(host), floe = FirstFloe(host);
    const float water = WaterLine(guest);
    ASSERT_GT(floe.min.x - ice.max.x, 0.8f) << "a gap a penguin falls through";
    // The partner waits at the front of the ice, so the rope hangs slack over the gap.
    Place(0, {ice.max.x - 0.5f, ice.max.y + 0.5f});
    ASSERT_TRUE(StepUntil([&] { return std::abs(guest.PenguinOf(0)->transform().position().x - (ice.max.x - 0.5f)) < 0.05f; }));
    Step(30);
    Place(1, {(ice.max.x + floe.min.x) / 2, ice.max.y + 0.5f});
    ClimberPlayer* bob = Climber(Own(1));
    ASSERT_TRUE(StepUntil([&] { return bob->inWater; }, 180)) << "x " << Body(Own(1))->position().x << " y " << Body(Own(1))->position().y << " host x " << Body(Own(0))->position().x;
    EXPECT_LT(Body(Own(1))->position().y, water) << "not above the water";
    EXPECT_GT(Body(Own(1))->position().y, water - 1) << "nor long after it went in";
    // It then floats in that water, swimming.
    StepSeconds(2);
    EXPECT_TRUE(bob->swimming);
    EXPECT_NEAR(Body(Own(1))->position().y, water - 0.45f, 0.2f);
}

}  // namespace
}  // namespace run_test
