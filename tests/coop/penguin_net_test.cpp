// The networked penguin between two peers: the owner's motion through the transform smoother,
// the charge looks and the skin on the other peer, the drowning loss, the rope flags by
// ownership and the spawners' registration and ownership.
#include <algorithm>
#include <cmath>

#include "coop/MultiplayerTrajectory.h"
#include "coop/PenguinMultiplayerManager.h"
#include "platform/physics/spring_joint2d.h"
#include "tests/coop/penguin_fixture.h"

namespace penguintest {
namespace {

class PenguinPeersTest : public PenguinNetTest {
  protected:
    void Pair(SceneOptions options = {}) {
        AddPeer("host", options);
        AddPeer("guest", options);
        ASSERT_TRUE(Connect());
    }
    // The owner's copy of a penguin (the guest's for guest-owned penguins).
    Peer& OwnerOf(uint64_t id) {
        return host().nm.GetSpawnedObject(id)->OwnerClientId() == 0 ? host() : guest();
    }
    void Press(Peer& p, uint64_t id) {
        p.In([&] { p.Move(id)->BotJumpDown(); });
    }
    void Release(Peer& p, uint64_t id) {
        p.In([&] { p.Move(id)->BotJumpUp(); });
    }
    bool Settled(Peer& p, uint64_t id) { return p.Climber(id) && p.Climber(id)->m_Grounded; }
};

TEST_F(PenguinPeersTest, OwnersJumpReachesTheOtherPeerSmoothly) {
    Pair();
    uint64_t id = Spawn(GuestId(), {0, kStandY, 0});
    ASSERT_TRUE(guest().Move(id)->IsOwner());
    EXPECT_FALSE(host().Move(id)->IsOwner());
    ASSERT_TRUE(StepUntil([&] { return Settled(guest(), id); }, 100));
    // The marker over the own penguin, and the jump button's target, only on the owner's device.
    EXPECT_TRUE(guest().Move(id)->trianglePlayer->activeSelf());
    EXPECT_FALSE(host().Move(id)->trianglePlayer->activeSelf());
    EXPECT_TRUE(guest().Logged("set event"));
    EXPECT_FALSE(host().Logged("set event"));
    // Only the owner simulates; the other peer's copy follows the smoother.
    EXPECT_EQ(guest().Body(id)->bodyType(), physics::RigidbodyType2D::Dynamic);
    EXPECT_EQ(host().Body(id)->bodyType(), physics::RigidbodyType2D::Kinematic);

    Press(guest(), id);
    StepSeconds(0.9);
    Release(guest(), id);
    EXPECT_TRUE(guest().Climber(id)->jumping);
    float maxOwnerStep = 0, maxCopyStep = 0;
    Vector3 lastOwner = guest().Position(id), lastCopy = host().Position(id);
    for (int i = 0; i < 200; ++i) {
        Step();
        Vector3 o = guest().Position(id), c = host().Position(id);
        maxOwnerStep = std::max(maxOwnerStep, (o - lastOwner).magnitude());
        maxCopyStep = std::max(maxCopyStep, (c - lastCopy).magnitude());
        lastOwner = o;
        lastCopy = c;
    }
    Vector3 owner = guest().Position(id), copy = host().Position(id);
    EXPECT_GT(owner.x, 1.5f);  // it really jumped (a mid charge flies a few metres)
    EXPECT_TRUE(Settled(guest(), id));
    EXPECT_FALSE(guest().Climber(id)->jumping);  // the landing on the ice ended the jump
    EXPECT_LT((owner - copy).magnitude(), 0.02f);
    // No snapping: the copy never moves much further in a frame than the owner does.
    EXPECT_LT(maxCopyStep, maxOwnerStep * 1.5f + 0.01f);
}

TEST_F(PenguinPeersTest, AMoveOfOwnershipHandsTheSimulationAndTheDutiesOver) {
    Pair();
    uint64_t id = Spawn(GuestId(), {0, kStandY, 0});
    ASSERT_TRUE(StepUntil([&] { return Settled(guest(), id); }, 100));
    Step(10);  // the owner's first writes (its skin) have reached the server
    host().In([&] { ASSERT_TRUE(host().nm.GetSpawnedObject(id)->ChangeOwnership(0)); });
    ASSERT_TRUE(StepUntil([&] { return guest().nm.GetSpawnedObject(id)->OwnerClientId() == 0; }));
    ASSERT_TRUE(StepUntil([&] { return Settled(host(), id); }, 100));
    EXPECT_EQ(host().Body(id)->bodyType(), physics::RigidbodyType2D::Dynamic);
    EXPECT_EQ(guest().Body(id)->bodyType(), physics::RigidbodyType2D::Kinematic);
    // The new owner charges (the old one no longer can) and its writes reach the old owner.
    Press(guest(), id);
    EXPECT_FALSE(guest().Move(id)->charging);
    Press(host(), id);
    EXPECT_TRUE(host().Move(id)->charging);
    ASSERT_TRUE(StepUntil([&] { return guest().Move(id)->isCharging.Value(); }));
    Release(host(), id);
    ASSERT_TRUE(StepUntil([&] { return !guest().Move(id)->isCharging.Value(); }));
}

TEST_F(PenguinPeersTest, ChargeLooksShowOnBothPeersFromTheReplicatedVariables) {
    Pair();
    uint64_t id = Spawn(GuestId(), {0, kStandY, 0});
    ASSERT_TRUE(StepUntil([&] { return Settled(guest(), id); }, 100));
    PlayerMove* owner = guest().Move(id);
    PlayerMove* copy = host().Move(id);
    const Vector3 rest = copy->originalScale;
    auto tint = [](PlayerMove* pm) {
        // The first body part's colour (its green channel drops toward the red charge colour).
        for (auto& sr : pm->sprites)
            if (sr && sr->name().find("Triangle") == std::string::npos) return sr->color();
        return engine::Color::white();
    };

    Press(guest(), id);
    StepSeconds(0.75);
    EXPECT_FALSE(copy->charging);  // only the owner charges...
    EXPECT_TRUE(copy->isCharging.Value());
    for (PlayerMove* pm : {owner, copy}) {  // ...and both show it
        Vector3 s = pm->b->transform().localScale();
        EXPECT_GT(s.x, rest.x * 1.1f);
        EXPECT_LT(s.x, rest.x * 1.2f);
        EXPECT_LT(s.y, rest.y * 0.9f);
        EXPECT_LT(tint(pm).g, 0.5f);
        EXPECT_FALSE(pm->maxChargeReached);
    }
    StepSeconds(0.85);
    EXPECT_FLOAT_EQ(copy->chargeProgress.Value(), 1.f);
    EXPECT_TRUE(owner->maxChargeReached);
    EXPECT_TRUE(copy->maxChargeReached);  // the trembling runs here too

    Release(guest(), id);
    StepSeconds(0.3);
    for (PlayerMove* pm : {owner, copy}) {
        EXPECT_FALSE(pm->isCharging.Value());
        EXPECT_FALSE(pm->maxChargeReached);
        Vector3 s = pm->b->transform().localScale();
        EXPECT_NEAR(s.x, rest.x, 1e-4);
        EXPECT_NEAR(s.y, rest.y, 1e-4);
        EXPECT_NEAR(pm->b->transform().localPosition().x, 0, 1e-4);
        EXPECT_FLOAT_EQ(tint(pm).g, 1.f);
    }
}

TEST_F(PenguinPeersTest, OtherPeerChecksTheSkinFromATenthOfASecondOnEveryThreeSeconds) {
    AddPeer("host");
    AddPeer("guest");
    host().In([] { prefs::PlayerPrefs::SetInt("currentChar", 3); });
    guest().In([] { prefs::PlayerPrefs::SetInt("currentChar", 2); });
    // The guest's skin reaches the host two trips after the spawn, later than the first check.
    net::LinkConditions slow;
    slow.latency = 0.1;
    host().transport->SetConditions(slow);
    guest().transport->SetConditions(slow);
    ASSERT_TRUE(Connect());

    const double spawned = host().engine.time().time;
    uint64_t id = host().In([&] {
        return host()
            .nm.InstantiateAndSpawn(kNetworkPenguinTemplate, GuestId(), {0, kStandY, 0})
            ->NetworkObjectId();
    });
    Step(4);  // 0.08 s: the copy wears what LoadSkin gave it (this device's own skin)
    EXPECT_EQ(ShownSkin(host().Object(id)), 3);
    EXPECT_EQ(host().Move(id)->previousSkin, 99999);
    Step(2);  // 0.12 s: the first check applies the initial value 1
    EXPECT_EQ(host().Move(id)->currentSkin.Value(), 1);
    EXPECT_EQ(host().Move(id)->previousSkin, 1);
    EXPECT_EQ(ShownSkin(host().Object(id)), 1);

    ASSERT_TRUE(StepUntil([&] { return host().Move(id)->currentSkin.Value() == 2; }, 50));
    EXPECT_EQ(ShownSkin(host().Object(id)), 1);   // not before the next check
    EXPECT_EQ(ShownSkin(guest().Object(id)), 2);  // the owner dressed its own penguin at once
    while (host().engine.time().time - spawned < 3.05) Step();
    EXPECT_EQ(ShownSkin(host().Object(id)), 1);
    while (host().engine.time().time - spawned < 3.15) Step();
    EXPECT_EQ(ShownSkin(host().Object(id)), 2);
    EXPECT_EQ(host().Move(id)->previousSkin, 2);
}

TEST_F(PenguinPeersTest, FlightPreviewShowsOnTheOwnersDeviceOnlyWhileCharging) {
    Pair();
    uint64_t id = Spawn(GuestId(), {0, kStandY, 0});
    ASSERT_TRUE(StepUntil([&] { return Settled(guest(), id); }, 100));
    auto* own = guest().Object(id)->GetComponent<MultiplayerTrajectory>();
    auto* other = host().Object(id)->GetComponent<MultiplayerTrajectory>();
    ASSERT_EQ(own->trajectoryDots.size(), 15u);
    EXPECT_TRUE(other->trajectoryDots.empty());
    auto shown = [](MultiplayerTrajectory* t) {
        int n = 0;
        for (auto& d : t->trajectoryDots) n += d && d->activeSelf();
        return n;
    };
    EXPECT_EQ(shown(own), 0);

    Press(guest(), id);
    StepSeconds(1.6);  // full charge
    EXPECT_EQ(shown(own), 15);
    PlayerMove* pm = guest().Move(id);
    physics::Rigidbody2D* rb = guest().Body(id);
    const float m = rb->mass();
    const float a = (9.81f * rb->gravityScale() + pm->config->dropForce / m) / 2;
    // Dot 0 sits on the (trembling) body, dot 1 a tenth of a second along the throw.
    Vector3 root = guest().Position(id);
    Vector3 dot0 = own->trajectoryDots[0]->transform().position();
    Vector3 dot1 = own->trajectoryDots[1]->transform().position();
    EXPECT_LT((dot0 - root).magnitude(), 0.15f);
    EXPECT_NEAR(dot1.x - dot0.x, pm->jump_x / m * 0.1f, 1e-3);
    EXPECT_NEAR(dot1.y - dot0.y, pm->jump_y / m * 0.1f - a * 0.01f, 1e-3);
    EXPECT_GT(own->trajectoryDots[0]->transform().localScale().x, own->trajectoryDots[14]->transform().localScale().x);

    Release(guest(), id);
    Step();
    EXPECT_EQ(shown(own), 0);
    auto dots = [&] {
        int n = 0;
        for (GameObject* go : guest().engine.allObjects())
            n += go->name().rfind("TrajectoryDot", 0) == 0 && !go->destroyRequested();
        return n;
    };
    EXPECT_EQ(dots(), 15);
    host().In([&] { host().nm.GetSpawnedObject(id)->Despawn(true); });
    ASSERT_TRUE(StepUntil([&] { return guest().Object(id) == nullptr; }));
    Step();
    EXPECT_EQ(dots(), 0);  // the despawn takes the preview with it
}

TEST_F(PenguinPeersTest, DrowningEndsTheRunOnlyOnTheOwnersDevice) {
    Pair();
    uint64_t id = Spawn(GuestId(), {0, kStandY, 0});
    ASSERT_TRUE(StepUntil([&] { return Settled(guest(), id); }, 100));
    guest().In([&] {
        physics::Rigidbody2D* rb = guest().Body(id);
        rb->setGravityScale(0);
        rb->setPosition({-20, -3});  // in the water, more than 15 m from the camera
        rb->setVelocity({0, 0});
    });
    ASSERT_TRUE(StepUntil([&] { return host().Position(id).x < -19.9f; }, 200));
    Step(5);
    EXPECT_TRUE(guest().Climber(id)->inWater);
    EXPECT_FALSE(guest().Climber(id)->isAlive);
    EXPECT_TRUE(guest().Warned("drowned with no run to end"));
    // The other peer sees the same penguin in the water, far away, and leaves the run alone.
    EXPECT_TRUE(host().Climber(id)->inWater);
    EXPECT_TRUE(host().Climber(id)->isAlive);
    EXPECT_FALSE(host().Warned("drowned"));
}

TEST_F(PenguinPeersTest, OwnPenguinInTheWaterShortensTheRopeAndThePartnersSwitchesItOff) {
    Pair({.rope = true});
    uint64_t hostPenguin = Spawn(0, {0, kStandY, 0});
    uint64_t guestPenguin = Spawn(GuestId(), {1.5f, kStandY, 0});
    ASSERT_TRUE(StepUntil(
        [&] { return Settled(host(), hostPenguin) && Settled(guest(), guestPenguin); }, 100));
    for (Peer* p : {&host(), &guest()})
        p->In([&] { p->Rope()->Initialize(p->Move(hostPenguin), p->Move(guestPenguin), nullptr); });

    guest().In([&] {
        physics::Rigidbody2D* rb = guest().Body(guestPenguin);
        rb->setGravityScale(0);
        rb->setPosition({kInWater.x, kInWater.y});
        rb->setVelocity({0, 0});
    });
    ASSERT_TRUE(StepUntil([&] { return host().Climber(guestPenguin)->inWater; }, 100));
    Step();
    MultiplayerRopeController* guestRope = guest().Rope();
    MultiplayerRopeController* hostRope = host().Rope();
    EXPECT_TRUE(guestRope->isRopeLimited);
    EXPECT_FALSE(guestRope->isRopeDisabled);
    EXPECT_FLOAT_EQ(guestRope->ropePullDistance, 3.75f);
    EXPECT_TRUE(guestRope->springJoint->enabled());  // the belts are about 7 m apart
    EXPECT_FLOAT_EQ(guestRope->springJoint->distance(), 3.75f);

    EXPECT_TRUE(hostRope->isRopeDisabled);
    EXPECT_FALSE(hostRope->isRopeLimited);
    EXPECT_FLOAT_EQ(hostRope->ropePullDistance, 5.f);
    EXPECT_FALSE(hostRope->springJoint->enabled());
}

TEST_F(PenguinPeersTest, SpawnersKeepTwoAndSpawnEachPenguinForItsPlayer) {
    Pair({.spawners = 3, .roster = true});
    for (Peer* p : {&host(), &guest()}) {
        SCOPED_TRACE(p->label);
        auto list = p->In([] { return PenguinMultiplayerManager::Instance->penguinSpawners; });
        ASSERT_EQ(list.size(), 2u);
        // The third one replaced the second; the first stays.
        EXPECT_EQ(list[0]->name(), "Spawner0");
        EXPECT_EQ(list[1]->name(), "Spawner2");
    }
    host().In([&] {
        auto& roster = PenguinMultiplayerManager::Instance->penguinDataNetworkList;
        PenguinData h, g;
        g.clientId = GuestId();
        roster.Add(h);
        roster.Add(g);
    });
    Step(2);
    std::vector<engine::Ref<PenguinSpawner>> hostList, guestList;
    hostList = host().In([] { return PenguinMultiplayerManager::Instance->penguinSpawners; });
    guestList = guest().In([] { return PenguinMultiplayerManager::Instance->penguinSpawners; });
    for (auto& s : hostList) host().In([&] { s->SpawnPlayer(); });
    for (auto& s : guestList) guest().In([&] { s->SpawnPlayer(); });
    EXPECT_EQ(hostList[0]->name(), "Spawner0Owner_IsServer_IsHost");
    EXPECT_EQ(guestList[1]->name(), "Spawner2Guest_NotServer_NotHost");
    EXPECT_FALSE(guestList[0]->player);  // only the spawner's owner spawns
    ASSERT_TRUE(hostList[0]->player && hostList[1]->player);
    EXPECT_EQ(hostList[0]->player->OwnerClientId(), 0u);
    EXPECT_EQ(hostList[1]->player->OwnerClientId(), GuestId());
    uint64_t guestPenguin = hostList[1]->player->NetworkObjectId();
    ASSERT_TRUE(StepUntil([&] { return guest().Object(guestPenguin) != nullptr; }));
    EXPECT_TRUE(guest().Move(guestPenguin)->IsOwner());

    host().In([&] { hostList[1]->DespawnPlayer(); });
    EXPECT_FALSE(hostList[1]->player);
    ASSERT_TRUE(StepUntil([&] { return guest().Object(guestPenguin) == nullptr; }));
}

TEST_F(PenguinPeersTest, SpawnersOfAnUnloadedSceneLeaveTheList) {
    AddPeer("host", {.spawners = 3, .roster = true});
    ASSERT_TRUE(host().nm.StartHost());
    auto spawners = host().Spawners();
    ASSERT_EQ(spawners.size(), 3u);
    PenguinSpawner* replaced = nullptr;
    for (PenguinSpawner* s : spawners)
        if (s->name() == "Spawner1") replaced = s;
    ASSERT_NE(replaced, nullptr);
    host().In([&] {
        for (PenguinSpawner* s : spawners)
            if (s != replaced) engine::Destroy(s->gameObject());
    });
    Step();
    host().In([&] { replaced->OnNetworkSpawn(); });
    auto names = host().In([] {
        std::vector<std::string> out;
        for (auto& s : PenguinMultiplayerManager::Instance->penguinSpawners)
            out.push_back(s ? s->name() : "<gone>");
        return out;
    });
    EXPECT_EQ(names, std::vector<std::string>{"Spawner1"});
}

}  // namespace
}  // namespace penguintest
