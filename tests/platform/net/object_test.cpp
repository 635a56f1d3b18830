// Network objects: spawning from templates, ids, the spawned table, despawning, ownership.
#include "box.h"

namespace {

// Drives network objects through two engines and compares what each side holds. A host action such
// as a spawn, despawn or ownership change runs at once on the host, while its effect on the guest
// needs frames to travel, so the tests step the engines before they look there. SpawnBall returns
// the host's object and GuestObject finds the guest's copy by the same id. Errors a test provokes
// have to be taken off the peer's list, because TearDown turns leftovers into failures.
struct Objects : Arena {
    void SetUp() override {
        Arena::SetUp();
        for (Peer* p : {&host, &guest}) {
            // Both peers need the template, since the guest builds its own copy when the host's
            // spawn arrives. p is captured by value: the loop variable is gone by the time the
            // template runs.
            p->engine.RegisterTemplate("Ball", [p] { return MakeBox(*p, "Ball", "ball")->gameObject(); });
            p->nm.AddNetworkTemplate("Ball");
        }
    }
    // Makes the host's engine current for the instantiation. An owner that is not connected gives
    // null and leaves an error on the host's list.
    net::NetworkObject* SpawnBall(uint64_t owner, engine::Vector3 at = {}) {
        return host.In([&] { return host.nm.InstantiateAndSpawn("Ball", owner, at); });
    }
    // Null until the spawn has reached the guest and again after the despawn, so tests use it to
    // check both arrival and removal.
    net::NetworkObject* GuestObject(uint64_t id) { return guest.nm.GetSpawnedObject(id); }
};

TEST_F(Objects, ATemplateSpawnsOnEveryPeerWithItsOwnerAndPose) {
    ASSERT_TRUE(Connect());
    net::NetworkObject* ball = SpawnBall(1, {2, -1, 0});
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(host.j.has("ball: spawn"));
    // Client 1 is the guest, so the host holds an object it does not own, and only the guest's
    // copy answers true.
    EXPECT_FALSE(ball->IsOwner());
    ASSERT_TRUE(StepUntil([&] { return GuestObject(ball->NetworkObjectId()) != nullptr; }));
    net::NetworkObject* copy = GuestObject(ball->NetworkObjectId());
    EXPECT_EQ(copy->OwnerClientId(), 1u);
    EXPECT_TRUE(copy->IsOwner());
    EXPECT_EQ(copy->TemplateName(), "Ball");
    EXPECT_EQ(copy->transform().position(), (engine::Vector3{2, -1, 0}));
    EXPECT_LT(guest.j.index("ball: spawn"), guest.j.index("ball: start")) << "spawned before its first frame";
}

TEST_F(Objects, IdsGrowWithEverySpawnAndAreNeverReused) {
    ASSERT_TRUE(Connect());
    // The scene box was spawned first and gives the baseline: box < a < b < box again. Despawning
    // a before b is spawned would expose an id being handed out twice.
    uint64_t boxId = HostBox()->NetworkObjectId();
    net::NetworkObject* a = SpawnBall(0);
    uint64_t aId = a->NetworkObjectId();
    host.In([&] { return a->Despawn(); });
    net::NetworkObject* b = SpawnBall(0);
    EXPECT_GT(aId, boxId);
    EXPECT_GT(b->NetworkObjectId(), aId);
    host.In([&] { return HostBox()->GetNetworkObject()->Despawn(false); });
    ASSERT_TRUE(host.In([&] { return HostBox()->GetNetworkObject()->Spawn(); }));
    EXPECT_GT(HostBox()->NetworkObjectId(), b->NetworkObjectId()) << "a respawned scene object gets a new id";
    // IsSpawned alone could hold at once, because the guest's box still carries its old spawn
    // until the messages arrive. The id comparison makes the wait end on the new spawn.
    ASSERT_TRUE(StepUntil([&] { return GuestBox()->IsSpawned() && GuestBox()->NetworkObjectId() == HostBox()->NetworkObjectId(); }));
}

TEST_F(Objects, TheSpawnedTableIsInSpawnOrderAndLooksUpById) {
    ASSERT_TRUE(Connect());
    net::NetworkObject* a = SpawnBall(0);
    net::NetworkObject* b = SpawnBall(1);
    auto list = host.nm.SpawnedObjectsList();
    // The scene's own box comes first, then the two balls.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], HostBox()->GetNetworkObject());
    EXPECT_EQ(list[1], a);
    EXPECT_EQ(list[2], b);
    EXPECT_EQ(host.nm.GetSpawnedObject(b->NetworkObjectId()), b);
    EXPECT_EQ(host.nm.GetSpawnedObject(999), nullptr);
    Step(5);
    auto theirs = guest.nm.SpawnedObjectsList();
    ASSERT_EQ(theirs.size(), 3u);
    EXPECT_EQ(theirs[2]->NetworkObjectId(), b->NetworkObjectId());
}

TEST_F(Objects, DespawnWithAndWithoutDestroy) {
    ASSERT_TRUE(Connect());
    net::NetworkObject* ball = SpawnBall(0);
    // Read before the despawn, because ball must not be touched once Despawn(true) has destroyed
    // it.
    uint64_t id = ball->NetworkObjectId();
    Step(3);
    ASSERT_NE(GuestObject(id), nullptr);
    // A Ref reads null after its object is destroyed, where a raw pointer would dangle.
    engine::Ref<net::NetworkObject> guestBall(GuestObject(id));
    host.In([&] { return ball->Despawn(true); });
    Step(3);
    EXPECT_EQ(guestBall.get(), nullptr) << "destroyed on the guest";
    EXPECT_TRUE(guest.j.has("ball: despawn"));
    host.In([&] { return HostBox()->GetNetworkObject()->Despawn(false); });
    Step(3);
    ASSERT_NE(GuestBox(), nullptr) << "kept on the guest";
    EXPECT_FALSE(GuestBox()->IsSpawned());
}

TEST_F(Objects, DestroyingASpawnedObjectOnTheServerDespawnsItEverywhere) {
    ASSERT_TRUE(Connect());
    net::NetworkObject* ball = SpawnBall(0);
    uint64_t id = ball->NetworkObjectId();
    Step(3);
    host.In([&] {
        // The object goes away through the engine and not through Despawn, so the network has to
        // notice the loss and pass it on to the guest.
        engine::Destroy(ball->gameObject());
        return 0;
    });
    Step(3);
    EXPECT_EQ(host.nm.GetSpawnedObject(id), nullptr);
    EXPECT_EQ(GuestObject(id), nullptr);
}

TEST_F(Objects, OnlyTheServerSpawnsAndASpawnNeedsAConnectedOwner) {
    ASSERT_TRUE(Connect());
    EXPECT_EQ(guest.In([&] { return guest.nm.InstantiateAndSpawn("Ball"); }), nullptr);
    EXPECT_TRUE(guest.TakeError("only the server can spawn"));
    // Only clients 0 and 1 exist here, so 5 can own nothing.
    EXPECT_EQ(SpawnBall(5), nullptr);
    EXPECT_TRUE(host.TakeError("client 5 is not connected"));
    EXPECT_EQ(host.In([&] { return host.nm.InstantiateAndSpawn("Nope"); }), nullptr);
    EXPECT_TRUE(host.TakeError("is not a network template"));
}

TEST_F(Objects, OwnershipChangesAreOrderedWithProceduresAndCallTheConcernedPeers) {
    ASSERT_TRUE(Connect());
    Box* hb = HostBox();
    // The two shouts enclose the ownership change within one frame, so the guest's journal shows
    // whether the change keeps its place among procedures: shout 1, gained, shout 2.
    host.In([&] {
        hb->Shout(1);
        hb->GetNetworkObject()->ChangeOwnership(1);
        hb->Shout(2);
        return 0;
    });
    EXPECT_TRUE(host.j.has("box: lost"));
    EXPECT_FALSE(host.j.has("box: gained"));
    EXPECT_TRUE(host.j.has("box: owner 0->1"));
    ASSERT_TRUE(StepUntil([&] { return guest.j.has("box: shout 2"); }));
    int s1 = guest.j.index("box: shout 1"), g = guest.j.index("box: gained"), s2 = guest.j.index("box: shout 2");
    EXPECT_LT(s1, g);
    EXPECT_LT(g, s2);
    EXPECT_LT(g, guest.j.index("box: owner 0->1"));
    EXPECT_FALSE(guest.j.has("box: lost"));
    EXPECT_TRUE(GuestBox()->IsOwner());
}

TEST_F(Objects, OwnershipChangeFailuresAreReported) {
    ASSERT_TRUE(Connect());
    std::string why;
    EXPECT_FALSE(host.In([&] { return HostBox()->GetNetworkObject()->ChangeOwnership(7, &why); }));
    EXPECT_EQ(why, "client 7 is not connected");
    EXPECT_FALSE(guest.In([&] { return GuestBox()->GetNetworkObject()->ChangeOwnership(1, &why); }));
    EXPECT_EQ(why, "only the server can change ownership");
    EXPECT_TRUE(host.TakeError("ChangeOwnership"));
    EXPECT_TRUE(guest.TakeError("ChangeOwnership"));
}

TEST_F(Objects, ALeavingClientsObjectsGoBackToTheServer) {
    ASSERT_TRUE(Connect());
    net::NetworkObject* ball = SpawnBall(1);
    Step(3);
    // No client has id 99 here, so it means the callback has not run yet.
    uint64_t ownerAtCallback = 99;
    // Reads the owner inside the callback: it must already be 0, which lets such callbacks rely on
    // ownership having returned to the server.
    host.nm.OnClientDisconnectCallback.Add([&](uint64_t) { ownerAtCallback = ball->OwnerClientId(); });
    guest.nm.Shutdown();
    ASSERT_TRUE(StepUntil([&] { return ownerAtCallback != 99; }));
    EXPECT_EQ(ownerAtCallback, 0u);
    EXPECT_TRUE(host.j.has("ball: gained"));
}

TEST_F(Objects, InSceneObjectsWithTheSamePathAreMatchedByRank) {
    RegisterScene("Crates", [](Peer& p) {
        MakeBox(p, "Crate", "crate0");
        MakeBox(p, "Crate", "crate1");
    });
    LoadBoth("Crates");
    ASSERT_TRUE(host.nm.StartHost());
    auto crates = [](Peer& p) { return p.In([] { return engine::FindObjectsOfType<Box>(); }); };
    auto hc = crates(host);
    ASSERT_EQ(hc.size(), 2u);
    // Both crates have the same name, so the key adds a rank: the first is #0, the second #1.
    EXPECT_EQ(hc[0]->GetNetworkObject()->SceneKey(), "Crate#0");
    EXPECT_EQ(hc[1]->GetNetworkObject()->SceneKey(), "Crate#1");
    // Set before the guest joins and on the second crate only. A mismatch in rank would show the 5
    // on the guest's first crate.
    host.In([&] { return hc[1]->score.SetValue(5); });
    ASSERT_TRUE(guest.nm.StartClient());
    ASSERT_TRUE(StepUntil([&] { return guest.nm.IsConnectedClient(); }));
    auto gc = crates(guest);
    EXPECT_EQ(gc[0]->score.Value(), 0);
    EXPECT_EQ(gc[1]->score.Value(), 5);
    EXPECT_EQ(gc[1]->NetworkObjectId(), hc[1]->NetworkObjectId());
}

TEST_F(Objects, ShutdownDespawnsEverythingAndDestroysTemplateObjects) {
    ASSERT_TRUE(Connect());
    engine::Ref<net::NetworkObject> ball(SpawnBall(0));
    Step(3);
    host.nm.Shutdown();
    Step(3);
    EXPECT_EQ(ball.get(), nullptr);
    EXPECT_TRUE(host.nm.SpawnedObjects().empty());
    EXPECT_TRUE(guest.nm.SpawnedObjects().empty());
    ASSERT_NE(HostBox(), nullptr) << "scene objects stay, unspawned";
    EXPECT_FALSE(HostBox()->IsSpawned());
}

}  // namespace
