// The early networked walk-and-jump controller over two peers: only the owner simulates it.
#include <gtest/gtest.h>

#include "coop/PlayerController.h"
#include "coop/TestPlayerMove.h"
#include "core/GameControl.h"
#include "core/SceneSetting.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "tests/platform/net/peers.h"

namespace {

using engine::GameObject;

// A layer index, not a mask: setLayer takes the 8 itself, while the walker's groundLayer takes 1
// << 8 = 256. The floor and the walker's ground test have to keep sharing it.
constexpr int kGround = 8;

// Both peers register the same scene and template under the same names, so an object the host
// spawns by name can be built on the guest as well.
struct WalkerPeers : TwoPeers {
    void SetUp() override {
        TwoPeers::SetUp();
        for (Peer* p : {&host, &guest}) {
            p->engine.RegisterScene("Walk", [] {
                GameObject* floor = GameObject::Create("Floor");
                floor->setLayer(kGround);
                // With the box centred on its object, a height of 1 at y -1 puts the floor's top
                // at -0.5, the level the spawn height and the ground check are chosen against.
                floor->transform().setPosition({0, -1, 0});
                floor->AddComponent<physics::BoxCollider2D>()->setSize({40, 1});
            });
            p->engine.RegisterTemplate("Walker", [] {
                GameObject* go = GameObject::Create("Walker");
                go->AddComponent<net::NetworkObject>();
                auto* body = go->AddComponent<physics::Rigidbody2D>();
                // Without gravity the vertical speed changes only when the controller writes it,
                // so the test can compare 5 and 2.5 exactly.
                body->setGravityScale(0);
                go->AddComponent<physics::BoxCollider2D>()->setSize({0.5f, 0.5f});
                auto* pc = go->AddComponent<PlayerController>();
                pc->rb = body;
                pc->groundLayer = 1 << kGround;
                GameObject* check = GameObject::Create("GroundCheck", &go->transform());
                // Spawned at y -0.2, the check sits at -0.6, inside the floor (top at -0.5), while
                // the 0.5 high box ends at -0.45 and hangs just clear of it. The walker is
                // grounded without resting on the floor.
                check->transform().setLocalPosition({0, -0.4f, 0});
                return go;
            });
            p->nm.AddNetworkTemplate("Walker");
        }
        // Comes last, because "Walk" has to be registered on both engines before either can load
        // it.
        LoadBoth("Walk");
    }
    input::Input& In(Peer& p) { return p.engine.Service<input::Input>(); }
};

TEST_F(WalkerPeers, TheOwnerWalksJumpsAndTurnsWhileTheOtherPeerDropsItsSimulation) {
    ASSERT_TRUE(Connect());
    // Owner 0 is the host, so the host's copy keeps its simulation and the guest's copy is the one
    // that drops it.
    net::NetworkObject* mine = host.In([&] { return host.nm.InstantiateAndSpawn("Walker", 0, {0, -0.2f, 0}); });
    ASSERT_NE(mine, nullptr);
    // The network id is what the two peers have in common; the pointer belongs to the host's world
    // and means nothing in the guest's.
    uint64_t id = mine->NetworkObjectId();
    ASSERT_TRUE(StepUntil([&] { return guest.nm.GetSpawnedObject(id) != nullptr; }));
    // The copy has just appeared at this point; two more steps let the removal of its components
    // take effect before they are looked up.
    Step(2);
    guest.In([&] {
        GameObject* copy = guest.nm.GetSpawnedObject(id)->gameObject();
        EXPECT_EQ(copy->GetComponent<PlayerController>(), nullptr);
        EXPECT_EQ(copy->GetComponent<physics::Rigidbody2D>(), nullptr);
        EXPECT_EQ(copy->GetComponent<physics::BoxCollider2D>(), nullptr);
        return 0;
    });

    host.In([&] {
        GameObject* go = mine->gameObject();
        auto* pc = go->GetComponent<PlayerController>();
        auto* body = go->GetComponent<physics::Rigidbody2D>();
        EXPECT_TRUE(pc->IsGrounded());
        // Walking left: speed x axis on the next physics step, and the penguin turns.
        In(host).QueueEvent(input::InputEvent::KeyDown(input::KeyCode::A));
        // Only the host's engine advances here. Several steps let the key be read in a frame and
        // then reach the body in a physics step.
        for (int i = 0; i < 3; ++i) host.engine.Step(0.02);
        EXPECT_FLOAT_EQ(pc->horizontal, -1);
        // Axis -1 times a speed of 2, which the template leaves at the controller's default.
        EXPECT_FLOAT_EQ(body->velocity().x, -2);
        EXPECT_FALSE(pc->isFacingRight);
        // The turn is a mirrored x scale, so the flag and the sign of the scale have to change
        // together.
        EXPECT_LT(go->transform().localScale().x, 0);
        In(host).QueueEvent(input::InputEvent::KeyUp(input::KeyCode::A));
        host.engine.Step(0.001);
        EXPECT_FLOAT_EQ(pc->horizontal, 0);
        // Jump while grounded, released while rising: half the speed.
        In(host).QueueEvent(input::InputEvent::KeyDown(input::KeyCode::Space));
        // A one-millisecond frame reads the input with hardly any simulated time, so the jump
        // speed is seen as it was set.
        host.engine.Step(0.001);
        EXPECT_FLOAT_EQ(body->velocity().y, 5);
        In(host).QueueEvent(input::InputEvent::KeyUp(input::KeyCode::Space));
        host.engine.Step(0.001);
        EXPECT_FLOAT_EQ(body->velocity().y, 2.5f);
        // Off the ground "Jump" does nothing.
        go->transform().setPosition({0, 3, 0});
        // At y 3 the ground check is at 2.6, far above the floor. Clearing the velocity makes a
        // wrongly accepted jump show up as 5 instead of 0.
        body->setVelocity({0, 0});
        In(host).QueueEvent(input::InputEvent::KeyDown(input::KeyCode::Space));
        host.engine.Step(0.001);
        EXPECT_FALSE(pc->IsGrounded());
        EXPECT_FLOAT_EQ(body->velocity().y, 0);
        return 0;
    });
}

}  // namespace

namespace {

struct MoverPeers : TwoPeers {
    void SetUp() override {
        TwoPeers::SetUp();
        for (Peer* p : {&host, &guest}) {
            p->engine.RegisterScene("Move", [] {});
            p->engine.RegisterTemplate("Mover", [] {
                GameObject* go = GameObject::Create("Mover");
                go->AddComponent<net::NetworkObject>();
                go->AddComponent<physics::Rigidbody2D>()->setGravityScale(0);
                GameObject* marker = GameObject::Create("Triangle", &go->transform());
                // Starts hidden on every copy, so a marker found active was switched on by the
                // mover itself.
                marker->SetActive(false);
                auto* m = go->AddComponent<TestPlayerMove>();
                m->trianglePlayer = marker;
                m->config = std::make_shared<Conf>();
                m->config->holdJumpForce = 30;
                m->config->dropForce = 50;
                // The push window in seconds of game time; the held-pointer test steps to 0.1 s
                // and then past it to 0.7 s.
                m->max_time = 0.5f;
                m->max_x = 100;
                // Indexed by owner: owner 0 stands at x -1 and owner 1 at x 1.
                m->listPosition = {{-1, 2, 0}, {1, 2, 0}};
                return go;
            });
            p->nm.AddNetworkTemplate("Mover");
        }
        LoadBoth("Move");
    }
    // A run controller that plays, without its start-up (no floes here).
    GameControl* Playing(bool twoPlayer) {
        return host.In([&] {
            GameObject::Create("SceneSetting")->AddComponent<SceneSetting>()->setEnabled(false);
            GameControl* gc = nullptr;
            // Inside the batch the component is disabled before it would wake, which keeps its
            // start-up from running.
            host.engine.BuildBatch([&] {
                GameObject* go = GameObject::Create("GameControl");
                gc = go->AddComponent<GameControl>();
                gc->setEnabled(false);
                return go;
            });
            // With start-up skipped, the flags the mover depends on are set by hand.
            gc->isPlaying = true;
            gc->isTwoPlayer = twoPlayer;
            return gc;
        });
    }
};

TEST_F(MoverPeers, EachCopyStandsAtItsOwnersSpotAndOnlyTheOwnersMarkerShows) {
    ASSERT_TRUE(Connect());
    net::NetworkObject* a = host.In([&] { return host.nm.InstantiateAndSpawn("Mover", 0, {}); });
    net::NetworkObject* b = host.In([&] { return host.nm.InstantiateAndSpawn("Mover", 1, {}); });
    ASSERT_TRUE(StepUntil([&] { return guest.nm.GetSpawnedObject(b->NetworkObjectId()) != nullptr; }));
    Step(2);
    // Both checks read the host's copies: b belongs to the guest, yet stands at its owner's spot
    // here too.
    EXPECT_EQ(a->transform().position(), (engine::Vector3{-1, 2, 0}));
    EXPECT_EQ(b->transform().position(), (engine::Vector3{1, 2, 0}));
    EXPECT_TRUE(host.In([&] { return a->transform().Find("Triangle")->gameObject()->activeSelf(); }));
    EXPECT_FALSE(host.In([&] { return b->transform().Find("Triangle")->gameObject()->activeSelf(); }));
    net::NetworkObject* guestB = guest.nm.GetSpawnedObject(b->NetworkObjectId());
    EXPECT_EQ(guestB->transform().position(), (engine::Vector3{1, 2, 0}));
    EXPECT_TRUE(guest.In([&] { return guestB->transform().Find("Triangle")->gameObject()->activeSelf(); }));
}

TEST_F(MoverPeers, AHeldPointerPushesOnlyEarlyInTheGameAndOtherwiseThePenguinIsPulledDown) {
    ASSERT_TRUE(Connect());
    // Created before the mover is spawned, so a run is already in play when the mover starts.
    Playing(false);
    net::NetworkObject* a = host.In([&] { return host.nm.InstantiateAndSpawn("Mover", 0, {}); });
    auto* body = host.In([&] { return a->gameObject()->GetComponent<physics::Rigidbody2D>(); });
    auto* mover = host.In([&] { return a->gameObject()->GetComponent<TestPlayerMove>(); });
    host.In([&] {
        host.engine.Service<input::Input>().QueueEvent(input::InputEvent::PointerDown({270, 480}));
        return 0;
    });
    for (int i = 0; i < 5; ++i) host.engine.Step(0.02);
    EXPECT_TRUE(mover->botJump);
    EXPECT_GT(body->velocity().x, 0);
    // The push is purely sideways; with gravity off, nothing else moves the body vertically.
    EXPECT_FLOAT_EQ(body->velocity().y, 0);
    // Past max_time of game time the held pointer pushes no more.
    for (int i = 0; i < 30; ++i) host.engine.Step(0.02);
    // 35 steps of 0.02 s make 0.7 s, past the 0.5 s window, so five more steps with the pointer
    // still held must leave this speed unchanged.
    float vx = body->velocity().x;
    for (int i = 0; i < 5; ++i) host.engine.Step(0.02);
    EXPECT_FLOAT_EQ(body->velocity().x, vx);
    // Released above the water line: pulled down and braked while moving right.
    host.In([&] {
        host.engine.Service<input::Input>().QueueEvent(input::InputEvent::PointerUp({270, 480}));
        return 0;
    });
    for (int i = 0; i < 3; ++i) host.engine.Step(0.02);
    EXPECT_FALSE(mover->botJump);
    // Gravity is off, so a downward speed can come only from the mover's own pull.
    EXPECT_LT(body->velocity().y, 0);
    EXPECT_LT(body->velocity().x, vx);
}

}  // namespace
