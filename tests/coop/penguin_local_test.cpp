// The networked penguin's own rules on one peer (the host owns every penguin here): the charge
// and its impulse, the grounding probe, the water exit buffer and the online rope's lengths.
#include <cmath>

#include "coop/AdvantureMultiplayerManager.h"
#include "coop/MultiplayerEndlessManager.h"
#include "core/GameMode.h"
#include "platform/physics/spring_joint2d.h"
#include "platform/render/line_renderer.h"
#include "tests/coop/penguin_fixture.h"
#include "world/PenguinTuning.h"

namespace penguintest {
namespace {

// Drives one host peer with a rope in its scene through the fixture's stepped clock, and checks
// what the penguin code leaves in its components. A typical test spawns a penguin, waits until it
// is grounded, puts its body at a chosen position and velocity, steps, and then reads the flags,
// mass, drag and rope lengths. The body is moved directly, so gravity is switched off first
// wherever the penguin has to stay in the air or in the water. Order matters throughout: flags
// follow a placement only after a step, while the jump calls are checked right after they return.
class PenguinLocalTest : public PenguinNetTest {
  protected:
    // Share of a full charge gained in one 0.02 s step, about 0.0133. The charge checks use it as
    // their tolerance, since a press or release may fall one step to either side of the ideal
    // time.
    static constexpr float kOneStep = 0.02f / 1.5f;
    void SetUp() override {
        AddPeer("host", {.rope = true});
        ASSERT_TRUE(host().nm.StartHost());
    }
    // A host-owned penguin standing on the floe, settled.
    uint64_t StandingPenguin(float x = 0) {
        // The wait of up to 100 steps matters because a charge can start only from the ground. A
        // timeout is a non-fatal EXPECT, as ASSERT cannot be used in a function that returns a
        // value, so the id comes back even then.
        uint64_t id = Spawn(0, {x, kStandY, 0});
        EXPECT_TRUE(StepUntil([&] { return host().Climber(id)->m_Grounded; }, 100));
        return id;
    }
    // The velocity defaults to zero, so a plain Place also stops the body. Tests rely on this to
    // drop whatever speed earlier steps built up. The z of the position is ignored.
    void Place(uint64_t id, Vector3 at, Vector2 velocity = {}) {
        host().In([&] {
            physics::Rigidbody2D* rb = host().Body(id);
            rb->setPosition({at.x, at.y});
            rb->setVelocity(velocity);
        });
    }
    void Weightless(uint64_t id) {
        host().In([&] { host().Body(id)->setGravityScale(0); });
    }
};

TEST_F(PenguinLocalTest, ReplicatesThreeOwnerWrittenVariablesInOrder) {
    uint64_t id = Spawn(0, {0, kStandY, 0});
    const auto& vars = host().Move(id)->Variables();
    // Fatal on purpose: the loop below indexes three entries.
    ASSERT_EQ(vars.size(), 3u);
    const char* names[] = {"isCharging", "chargeProgress", "currentSkin"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(vars[i]->Name(), names[i]);
        EXPECT_EQ(vars[i]->WritePermission(), net::NetworkVariableWritePermission::Owner);
        EXPECT_EQ(vars[i]->ReadPermission(), net::NetworkVariableReadPermission::Everyone);
    }
}

TEST_F(PenguinLocalTest, ChargeIsLinearAndTheReleaseThrowsWithItsFactor) {
    struct Case {
        double hold;   // s between press and release
        bool inWater;  // the penguin is moved into the water before the release
        float factor;  // expected share of (jump_x, jump_y); 0: no impulse
    };
    // The factor is 0.1 + 0.9 x progress, with progress = hold / 1.5 capped at 1. A hold of 0.75 s
    // gives 0.1 + 0.9 x 0.5 = 0.55, 3 s gives 1, and a bare tap still gives 0.1. In the water a
    // release gives nothing, whatever the charge.
    const Case cases[] = {
        {0.75, false, 0.55f}, {3.0, false, 1.0f}, {0.75, true, 0.f}, {0.0, false, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("hold " + std::to_string(c.hold) + (c.inWater ? " in water" : ""));
        uint64_t id = StandingPenguin();
        PlayerMove* pm = host().Move(id);
        host().In([&] { pm->BotJumpDown(); });
        ASSERT_TRUE(pm->charging);
        EXPECT_TRUE(pm->isCharging.Value());
        StepSeconds(c.hold);
        if (c.hold >= 1.5) {
            EXPECT_FLOAT_EQ(pm->chargeProgress.Value(), 1.f);
            EXPECT_TRUE(pm->isCharging.Value());
        } else if (c.hold > 0) {
            EXPECT_NEAR(pm->chargeProgress.Value(), c.hold / 1.5, kOneStep);
        }
        // The press happened on the ice and the charge is still running here, so this case shows
        // that the release checks for water itself. The charge must still be cleared afterwards,
        // even though no jump follows.
        if (c.inWater) {
            Weightless(id);
            Place(id, kInWater);
            Step(2);
            ASSERT_TRUE(host().Climber(id)->inWater);
        }
        physics::Rigidbody2D* rb = host().Body(id);
        // No step runs between this reading and the one after the release, so gravity and drag
        // cannot enter the difference. Velocity change times mass is the impulse, and dividing by
        // jump_x or jump_y leaves the bare factor.
        Vector2 before = rb->velocity();
        float mass = rb->mass();
        host().In([&] { pm->BotJumpUp(); });
        Vector2 dv = rb->velocity() - before;
        // Within one physics step of charge (0.02 s of 1.5 s).
        EXPECT_NEAR(dv.x * mass / pm->jump_x, c.factor, kOneStep);
        EXPECT_NEAR(dv.y * mass / pm->jump_y, c.factor, kOneStep);
        EXPECT_EQ(host().Climber(id)->jumping, !c.inWater);
        EXPECT_FALSE(pm->charging);
        EXPECT_FALSE(pm->isCharging.Value());
        EXPECT_FLOAT_EQ(pm->chargeProgress.Value(), 0.f);
        // The next case spawns its penguin at the same spot, so this one has to go first.
        host().In([&] { host().nm.GetSpawnedObject(id)->Despawn(true); });
        Step();
    }
}

TEST_F(PenguinLocalTest, ChargingNeedsTheIceAndAnEnabledController) {
    uint64_t id = StandingPenguin();
    PlayerMove* pm = host().Move(id);
    Weightless(id);
    // Three units up and weightless, the penguin hangs above the floe, so the press below is
    // refused for lack of ground alone.
    Place(id, {0, 3, 0});
    Step();
    ASSERT_FALSE(host().Climber(id)->m_Grounded);
    host().In([&] { pm->BotJumpDown(); });
    EXPECT_FALSE(pm->charging);

    Place(id, {0, kStandY, 0});
    Step();
    ASSERT_TRUE(host().Climber(id)->m_Grounded);
    host().In([&] { pm->setEnabled(false); });  // the rescue took the controls away
    host().In([&] { pm->BotJumpDown(); });
    EXPECT_FALSE(pm->charging);
    host().In([&] { pm->setEnabled(true); });
    host().In([&] { pm->BotJumpDown(); });
    EXPECT_TRUE(pm->charging);
}

TEST_F(PenguinLocalTest, GroundsOnlyNearlyAtRestAndBrakesWhileGrounded) {
    uint64_t id = StandingPenguin();
    ClimberPlayer* cl = host().Climber(id);
    physics::Rigidbody2D* rb = host().Body(id);
    Weightless(id);
    const float start = cl->startFriction;
    // With a zero base drag, the braked and the free value would both be 0 and the drag check
    // below could not tell them apart.
    ASSERT_GT(start, 0);
    struct Case {
        float sqrSpeed;
        bool grounded;
    };
    // The limit lies between 0.049 and 0.051 of squared speed, a speed of about 0.22. The penguin
    // touches the floe in all four cases, so speed alone decides. Each case places the body
    // afresh, so braking in one does not slow the next.
    for (Case c : {Case{0.06f, false}, Case{0.051f, false}, Case{0.049f, true}, Case{0.f, true}}) {
        SCOPED_TRACE(c.sqrSpeed);
        Place(id, {0, kStandY, 0}, {std::sqrt(c.sqrSpeed), 0});
        Step();
        EXPECT_EQ(cl->m_Grounded, c.grounded);
        EXPECT_FLOAT_EQ(rb->drag(),
                        c.grounded ? start * ClimberPlayer::kGroundedDampingFactor : start);
        EXPECT_EQ(cl->inAir, !c.grounded);  // a grounded penguin is never in the air
    }
}

TEST_F(PenguinLocalTest, AirborneOwnerGetsTheDropForceAndTheSpeedCap) {
    uint64_t id = StandingPenguin();
    physics::Rigidbody2D* rb = host().Body(id);
    const float cap = host().Move(id)->config->maxVelX;
    Weightless(id);
    Place(id, {0, 3, 0});
    Step(2);  // the frame step decides "in the air"
    ASSERT_TRUE(host().Climber(id)->inAir);
    // The first two steps already let the drop force act. Placing again zeroes that speed, so the
    // next step shows exactly one step's gain: force / mass x 0.02 s, downward.
    Place(id, {0, 3, 0});
    Step();
    EXPECT_NEAR(rb->velocity().y, -host().Move(id)->config->dropForce / rb->mass() * 0.02f, 1e-4);

    // This is a speed of 50. The cap applies to the length of the velocity and not to x alone:
    // both parts shrink together, which keeps the 40 : 30 direction.
    Place(id, {0, 3, 0}, {30, 40});
    Step();
    EXPECT_NEAR(rb->velocity().magnitude(), cap, 0.05f);
    EXPECT_NEAR(rb->velocity().y / rb->velocity().x, 40.f / 30.f, 0.01f);
}

TEST_F(PenguinLocalTest, LeavesTheWaterAfterHalfASecondOfDryStandingAndAHopRestartsTheWait) {
    uint64_t id = StandingPenguin();
    ClimberPlayer* cl = host().Climber(id);
    physics::Rigidbody2D* rb = host().Body(id);
    MultiplayerRopeController* rope = host().Rope();
    ASSERT_NE(rope, nullptr);
    Weightless(id);

    // The rope was never given its two ends in this test, yet its flags must still follow the
    // penguin.
    Place(id, kInWater, {5, -10});
    Step();
    EXPECT_TRUE(cl->inWater);
    EXPECT_TRUE(cl->swimming);
    EXPECT_FLOAT_EQ(rb->mass(), ClimberPlayer::kWaterMass);
    EXPECT_NEAR(rb->velocity().x, 1, 0.01f);  // entering slows it down five times
    EXPECT_TRUE(rope->isRopeLimited);         // its own penguin: the pull gets shorter here
    EXPECT_FALSE(rope->isRopeDisabled);

    Place(id, {0, kStandY, 0});
    Step();
    ASSERT_TRUE(cl->m_Grounded);
    EXPECT_TRUE(cl->isExitingWater);
    EXPECT_TRUE(cl->wasRecentlySwimming);
    // Still short of the half second, so the rope has to stay shortened.
    StepSeconds(0.3);
    EXPECT_TRUE(rope->isRopeLimited);

    // Leaving the ice cancels the running wait but does not count as having left the water: the
    // recent swimming flag stays set until a full wait has passed.
    Place(id, {0, 2.5f, 0});  // a hop
    Step(2);
    EXPECT_FALSE(cl->isExitingWater);
    Place(id, {0, kStandY, 0});
    StepSeconds(0.4);
    EXPECT_TRUE(cl->isExitingWater);
    EXPECT_TRUE(cl->wasRecentlySwimming);
    EXPECT_TRUE(rope->isRopeLimited);  // 0.7 s on the ice, but only 0.4 s since the hop

    // 0.4 s + 0.12 s = 0.52 s since the hop, just past the half second. The swimming flags, the
    // rope limit and the water mass must all have been reset by now.
    StepSeconds(0.12);
    EXPECT_FALSE(cl->isExitingWater);
    EXPECT_FALSE(cl->wasRecentlySwimming);
    EXPECT_FALSE(cl->swimming);
    EXPECT_FALSE(rope->isRopeLimited);
    EXPECT_FLOAT_EQ(rb->mass(), ClimberPlayer::kNormalMass);
}

TEST_F(PenguinLocalTest, RopePullLengthFollowsTheSwimmingFlags) {
    uint64_t a = StandingPenguin(0), b = StandingPenguin(4.5f);
    MultiplayerRopeController* rope = host().Rope();
    host().In([&] { rope->Initialize(host().Move(a), host().Move(b), nullptr); });
    physics::SpringJoint2D* joint = rope->springJoint.get();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->gameObject(), host().Object(a));
    EXPECT_EQ(joint->connectedBody(), host().Body(b));
    struct Case {
        bool limited, disabled;
        bool springOn;
        float pull;
    };
    // A limited rope pulls at 3.75, three quarters of its 5. The spring works only when the
    // penguins are further apart than the pull length and the rope is not disabled: 4.5 is within
    // 5, so it is off, but beyond 3.75, so it is on. The last case is stretched too, yet disabled
    // wins while the shorter length still applies.
    for (Case c : {Case{false, false, false, 5}, Case{true, false, true, 3.75f},
                   Case{false, true, false, 5}, Case{true, true, false, 3.75f}}) {
        SCOPED_TRACE(std::string(c.limited ? "limited" : "") + (c.disabled ? " disabled" : ""));
        rope->isRopeLimited = c.limited;
        rope->isRopeDisabled = c.disabled;
        Step();
        EXPECT_FLOAT_EQ(rope->ropePullDistance, c.pull);
        EXPECT_EQ(joint->enabled(), c.springOn);
        // The joint's own distance is checked only while the spring is on.
        if (c.springOn) {
            EXPECT_FLOAT_EQ(joint->distance(), c.pull);
        }
    }
    // Slack at 4.5 m of a 5 m rope: the middle point of 20 sags sin(pi/2) x 1 x (1 - 4.5/5) = 0.1,
    // the local run's rope's sag (a 4 m sag hung the line through the ice into the water).
    rope->isRopeLimited = rope->isRopeDisabled = false;
    Step();
    render::LineRenderer* line = rope->lineRenderer.get();
    // 21 points make 20 segments, so index 10 is the exact middle, where the sag is deepest.
    ASSERT_EQ(line->positionCount(), 21);
    float beltY = rope->beltAnchor1->transform().position().y;
    // Measured between the belts instead of taken as 4.5, so a small shift of the settled penguins
    // does not upset the expected sag.
    float d =
        rope->beltAnchor2->transform().position().x - rope->beltAnchor1->transform().position().x;
    EXPECT_NEAR(line->GetPosition(10).y, beltY - 1 * (1 - d / 5), 1e-3);
}

TEST_F(PenguinLocalTest, RopeWithoutItsEndsSwitchesItselfOff) {
    uint64_t a = StandingPenguin();
    MultiplayerRopeController* rope = host().Rope();
    // One end is missing. Initialize must report it and disable the component instead of going on
    // with half a rope.
    host().In([&] { rope->Initialize(host().Move(a), nullptr, nullptr); });
    EXPECT_TRUE(host().TakeError("Belt anchors not found on players! Disabling rope."));
    EXPECT_FALSE(rope->enabled());
}

TEST_F(PenguinLocalTest, SkinOfTheHostsPenguinReachesLoadSkinsOnlineQuestion) {
    uint64_t id = Spawn(0, {0, kStandY, 0});
    host().In([&] {
        // Has to be asked before the manager below is created, to cover the case where there is
        // nothing to answer from.
        EXPECT_FALSE(LoadSkin::serverSkin.get()());  // no run coordinator yet
        auto* m = GameObject::Create("MultiplayerEndlessManager")
                      ->AddComponent<MultiplayerEndlessManager>();
        ASSERT_EQ(MultiplayerEndlessManager::multiplayerEndlessManager.get(), m);
        // Only the host's penguin is handed over, which is why the client question further down
        // must still come back empty.
        m->playerServer = host().Move(id);
        host().Move(id)->currentSkin.SetValue(2);
        GameObject* body = GameObject::Create("S-You");
        auto* skin = body->AddComponent<LoadSkin>();
        skin->spriter.emplace_back(body->AddComponent<render::SpriteRenderer>());
        skin->SetSkin();
        EXPECT_EQ(ShownSkin(body), 2);
        EXPECT_FALSE(LoadSkin::clientSkin.get()());
    });
    EXPECT_TRUE(host().Logged("skin server : 2"));
}

TEST_F(PenguinLocalTest, AdventureLevelSwapsItsPenguinPairForTheOnlineControlsInOnlinePlay) {
    struct Case {
        GameMode::PlayerType type;
        bool online;
    };
    for (Case c : {Case{GameMode::PlayerType::multiplayer, true},
                   Case{GameMode::PlayerType::single, false}}) {
        SCOPED_TRACE(c.online);
        host().In([&] {
            GameObject::Create("GameMode")->AddComponent<GameMode>()->playerType = c.type;
            GameObject *pair = nullptr, *offline = nullptr, *online = nullptr;
            // The references are assigned inside the batch, and no step follows it, so the manager
            // must have made its swap by the time BuildBatch returns.
            engine::Engine::Current().BuildBatch([&] {
                pair = GameObject::Create("PenguinPair");
                offline = GameObject::Create("ButtonControlOffline");
                online = GameObject::Create("ButtonControlOnline");
                auto* m = GameObject::Create("AdvantureMultiplayerManager")
                              ->AddComponent<AdvantureMultiplayerManager>();
                m->playerOffline = pair;
                m->buttonControlOffline = offline;
                m->buttonControlOnline = online;
                return m->gameObject();
            });
            // Without a step the pair may still exist, so the test looks for the destroy request.
            // In single play the pair and the offline buttons stay.
            EXPECT_EQ(pair->destroyRequested(), c.online);
            EXPECT_EQ(online->activeSelf(), c.online);
            EXPECT_EQ(offline->activeSelf(), !c.online);
        });
    }
}

}  // namespace
}  // namespace penguintest
