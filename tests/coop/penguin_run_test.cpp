// The networked penguin in the game's "Multiplayer" scene on two peers: a penguin dropped back
// onto its start floe while it still swims stands up again and ends its rescue on both peers,
// and the charged jump's reach from the start floes against the floes the run builds.
#include <algorithm>
#include <cmath>
#include <string>

#include "coop/ClimberPlayer.h"
#include "coop/MultiplayerRopeController.h"
#include "platform/physics/physics.h"
#include "tests/coop/run_fixture.h"

namespace run_test {
namespace {

class PenguinRunTest : public RunTest {
  protected:
    void StartedRun() {
        Connect();
        LoadRun();
        RunUntilStarted();
        Step(60);  // the penguins settle on their floes
    }
    static physics::Rigidbody2D* Body(PlayerMove* p) {
        return p->gameObject()->GetComponent<physics::Rigidbody2D>();
    }
    static ClimberPlayer* Climber(PlayerMove* p) {
        return p->gameObject()->GetComponent<ClimberPlayer>();
    }
    // Moves a penguin on the peer that drives it.
    void Place(RunPeer& driver, uint64_t who, engine::Vector2 at) {
        driver.In([&] {
            PlayerMove* p = driver.PenguinOf(who);
            Body(p)->setVelocity({0, 0});
            Body(p)->setPosition(at);
            p->transform().setPosition({at.x, at.y, 0});
        });
    }
    PlayerState StateOf(RunPeer& p, uint64_t who) { return p.StatesOf(who)->currentState.Value(); }
    // The scene's layout as the host built it: the water line, the start ice (every floe named
    // "StartPlatform", side by side) and the standing surfaces of the run's floes.
    float WaterLine() {
        return host.In([] { return engine::GameObject::Find("Water")->transform().position().y; });
    }
    static physics::Bounds2D Surface(engine::GameObject* floe) {
        engine::Transform* head = floe->transform().Find("Head");
        return head->gameObject()->GetComponent<physics::Collider2D>()->bounds();
    }
    physics::Bounds2D StartIce() {
        return host.In([] {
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
    // The surface of the first of the run's floes.
    physics::Bounds2D FirstFloe() {
        return host.In([] {
            physics::Bounds2D first{{1e9f, 0}, {1e9f, 0}};
            for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("platform")) {
                if (go->name() == "StartPlatform") continue;
                physics::Bounds2D b = Surface(go);
                if (b.min.x < first.min.x) first = b;
            }
            return first;
        });
    }
    bool OwnedByItsPlayer(uint64_t who) {
        return host.PenguinOf(who)->OwnerClientId() == who &&
               guest.PenguinOf(who)->OwnerClientId() == who;
    }
    bool Recovered(RunPeer& p, uint64_t who) {
        ClimberPlayer* cl = Climber(p.PenguinOf(who));
        return cl->m_Grounded && !cl->swimming && !cl->wasRecentlySwimming && !cl->isExitingWater;
    }
    // Holds the jump for `charge` of the full charge time and lets go.
    void Jump(RunPeer& p, uint64_t who, float charge) {
        PlayerMove* pm = p.PenguinOf(who);
        p.In([&] { pm->BotJumpDown(); });
        ASSERT_TRUE(pm->charging);
        StepSeconds(charge * pm->maxChargeTime);
        p.In([&] { pm->BotJumpUp(); });
        ASSERT_TRUE(Climber(pm)->jumping);
    }
    // Steps until the penguin lands (grounds) or falls in; answers its x there.
    float Landing(RunPeer& p, uint64_t who) {
        ClimberPlayer* cl = Climber(p.PenguinOf(who));
        Step(5);
        EXPECT_TRUE(StepUntil([&] { return cl->m_Grounded || cl->inWater; }, 300));
        EXPECT_FALSE(cl->inWater) << "the jump ended in the water";
        return Body(p.PenguinOf(who))->position().x;
    }
};

// The guest's penguin falls in (simple rescue, or lent to the host's peer in the transfer rescue)
// and is then dropped through the air onto its start floe while its rope to the partner is taut.
struct RescueCase {
    const char* name;
    bool transfer;
};

class PenguinRunRescueTest : public PenguinRunTest,
                             public ::testing::WithParamInterface<RescueCase> {
  protected:
    void SetUp() override {
        PenguinRunTest::SetUp();
        if (GetParam().transfer)
            configureCoordinator = [](MultiplayerEndlessManager& m) {
                m.globalDistributedAuthority = true;
            };
    }
};

TEST_P(PenguinRunRescueTest, APenguinDroppedOnTheIceWhileSwimmingStandsUpAndTheRescueEnds) {
    StartedRun();
    const physics::Bounds2D ice = StartIce();
    const float water = WaterLine();
    Place(guest, 1, {ice.min.x - 1.2f, water - 1.1f});
    ASSERT_TRUE(StepUntil(
        [&] {
            return StateOf(guest, 1) == PlayerState::Fallen &&
                   (!GetParam().transfer || guest.StatesOf(1)->isOwnershipTransferred.Value());
        },
        120));
    StepSeconds(1);
    // The peer that drives the fallen penguin now: its own, or the partner's during a loan.
    RunPeer& driver = GetParam().transfer ? host : guest;
    PlayerMove* bob = driver.PenguinOf(1);
    ASSERT_TRUE(bob->IsOwner());
    ASSERT_TRUE(Climber(bob)->swimming);
    ASSERT_FLOAT_EQ(Body(bob)->mass(), ClimberPlayer::kWaterMass);

    // Over its start spot, 4 m from the partner: the rope (3.75 m while its penguin swims) pulls at
    // the belt, below the centre, all the way down.
    const float spot = MultiplayerEndlessManager::kClientPosition.x;
    Place(driver, 1, {spot, ice.max.y + 2.25f});
    ASSERT_TRUE(StepUntil(
        [&] {
            return StateOf(guest, 1) == PlayerState::Normal &&
                   StateOf(host, 1) == PlayerState::Normal;
        },
        240))
        << "x " << Body(bob)->position().x << " y " << Body(bob)->position().y << " angle "
        << Body(bob)->rotation();
    ASSERT_TRUE(StepUntil([&] { return OwnedByItsPlayer(1); }, 120));
    PlayerMove* owner = guest.PenguinOf(1);
    ClimberPlayer* cl = Climber(owner);
    // After a loan the own peer takes the body back where its copy was, which may still be in the
    // air: it lands once more.
    ASSERT_TRUE(StepUntil([&] { return cl->m_Grounded; }, 120));
    EXPECT_FLOAT_EQ(Body(owner)->rotation(), 0.f);
    // Standing on the floe's surface, not in it.
    EXPECT_NEAR(Body(owner)->position().y, ice.max.y + 0.45f, 0.03f);
    ASSERT_TRUE(StepUntil([&] { return Recovered(guest, 1) && Recovered(host, 1); }, 60));
    EXPECT_FLOAT_EQ(Body(owner)->mass(), ClimberPlayer::kNormalMass);
    EXPECT_FALSE(guest.In([] { return MultiplayerRopeController::instance->isRopeLimited; }));
    EXPECT_FALSE(host.In([] { return MultiplayerRopeController::instance->isRopeDisabled; }))
        << "the partner's device has seen the copy climb out and pulls again";
    StepSeconds(6);  // every rescue routine and safety time-out has run out
    for (RunPeer* p : {&host, &guest}) {
        SCOPED_TRACE(p->label);
        EXPECT_EQ(StateOf(*p, 0), PlayerState::Normal);
        EXPECT_EQ(StateOf(*p, 1), PlayerState::Normal);
        EXPECT_FALSE(p->StatesOf(1)->isOwnershipTransferred.Value());
        EXPECT_FALSE(p->Control()->isGameOver);
    }
    EXPECT_TRUE(owner->enabled()) << "the rescued penguin has its controls back";
    EXPECT_FALSE(guest.StatesOf(1)->isEndingRescue);
}

// As in play: the partner jumps away with a full charge and the rope drags the swimmer up out of
// the water, through the floe's underside and onto the ice, where it stands and is safe again.
TEST_F(PenguinRunTest, ThePartnersJumpPullsTheFallenPenguinOutAlongTheRope) {
    StartedRun();
    const physics::Bounds2D ice = StartIce();
    Place(guest, 1, {ice.min.x - 1.2f, WaterLine() - 1.1f});
    ASSERT_TRUE(StepUntil([&] { return StateOf(guest, 1) == PlayerState::Fallen; }, 120));
    StepSeconds(1);
    ASSERT_TRUE(host.PenguinOf(0)->enabled()) << "the partner keeps its controls";
    Jump(host, 0, 1.0f);
    ASSERT_TRUE(StepUntil(
        [&] {
            return StateOf(guest, 1) == PlayerState::Normal &&
                   StateOf(host, 1) == PlayerState::Normal;
        },
        300));
    ASSERT_TRUE(StepUntil([&] { return Recovered(guest, 1) && Recovered(host, 1); }, 60));
    PlayerMove* bob = guest.PenguinOf(1);
    EXPECT_GT(Body(bob)->position().y, ice.max.y) << "on the ice, not in it";
    EXPECT_FLOAT_EQ(Body(bob)->mass(), ClimberPlayer::kNormalMass);
    EXPECT_FLOAT_EQ(Body(bob)->rotation(), 0.f);
    StepSeconds(1);
    EXPECT_TRUE(bob->enabled());
    EXPECT_FALSE(guest.Control()->isGameOver);
}

INSTANTIATE_TEST_SUITE_P(Variants, PenguinRunRescueTest,
                         ::testing::Values(RescueCase{"simple", false},
                                           RescueCase{"transfer", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The charged jump's reach in the run: the host's penguin jumps from its start spot toward (and
// over) its partner, so the rope never tightens; it is put back on its spot between the jumps.
TEST_F(PenguinRunTest, ChargedJumpReachesFartherWithTheChargeAndLandsOnIce) {
    StartedRun();
    const float spot = MultiplayerEndlessManager::kHostPosition.x;
    const physics::Bounds2D ice = StartIce(), floe = FirstFloe();
    ASSERT_LT(ice.max.x, floe.min.x);
    RecordProperty("start_ice", std::to_string(ice.min.x) + ".." + std::to_string(ice.max.x));
    RecordProperty("first_floe", std::to_string(floe.min.x) + ".." + std::to_string(floe.max.x));
    float last = 0;
    for (float charge : {0.3f, 0.6f, 1.0f}) {
        SCOPED_TRACE(charge);
        Place(host, 0, {spot, ice.max.y + 0.5f});
        ASSERT_TRUE(StepUntil([&] { return Climber(host.PenguinOf(0))->m_Grounded; }, 120));
        Step(10);
        Jump(host, 0, charge);
        float d = Landing(host, 0) - spot;
        RecordProperty("reach_" + std::to_string(static_cast<int>(charge * 10)), std::to_string(d));
        EXPECT_GT(d, last + 0.5f);
        last = d;
        StepSeconds(0.5);
        EXPECT_TRUE(Climber(host.PenguinOf(0))->m_Grounded) << "it stands where it landed";
    }
    // A full charge clears a whole floe spacing and the gap behind it.
    EXPECT_GT(last, 4 + (floe.min.x - ice.max.x));
}

// A mid charge from the front penguin's start spot lands on the run's first floe, once its partner
// has come up behind it (the rope is 5 m long: tied to a partner 4 m back, the jump is pulled
// back).
TEST_F(PenguinRunTest, AMidChargeFromTheFrontSpotLandsOnTheFirstFloe) {
    StartedRun();
    const physics::Bounds2D floe = FirstFloe();
    Jump(host, 0, 0.6f);
    Landing(host, 0);
    StepSeconds(0.5);
    ASSERT_TRUE(Climber(host.PenguinOf(0))->m_Grounded);
    Jump(guest, 1, 0.6f);
    float x = Landing(guest, 1);
    EXPECT_GE(x, floe.min.x);
    EXPECT_LE(x, floe.max.x);
    StepSeconds(0.5);
    EXPECT_TRUE(Climber(guest.PenguinOf(1))->m_Grounded);
    EXPECT_NEAR(Body(host.PenguinOf(1))->position().x, x, 0.05f)
        << "the other peer's copy is there too";
}

}  // namespace
}  // namespace run_test
