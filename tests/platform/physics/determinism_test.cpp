// Two fresh engines running the same scene for 300 steps end in bit-identical poses, also
// when they are stepped in turn on one thread.
#include <cstring>
#include <memory>

#include "tests/platform/physics/physics_fixture.h"

namespace physics_test {
namespace {

// A pile of boxes and balls on a slope, a spring pair and a kinematic pusher.
std::vector<physics::Rigidbody2D*> BuildScene() {
    // Bodies are returned in creation order with the pusher last, so two scenes can be compared
    // entry by entry.
    std::vector<physics::Rigidbody2D*> bodies;
    GameObject* ground = GameObject::Create("Ground");
    // Turned 8 degrees clockwise, the ground drops towards +x, where the wall stands to stop what
    // slides down.
    ground->transform().setEulerAngles({0, 0, -8});
    ground->AddComponent<physics::BoxCollider2D>()->setSize({40, 1});
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().setPosition({12, 5, 0});
    // Points are local to the wall at (12, 5), so the edge spans y from -5 to 15 in the world.
    wall->AddComponent<physics::EdgeCollider2D>()->setPoints({{0, -10}, {0, 10}});
    for (int i = 0; i < 24; ++i) {
        GameObject* go = GameObject::Create("Piece" + std::to_string(i));
        // Columns come from i % 6 and rows from the integer division i / 6. Piece 8 sits in column
        // 2, row 1, at (-3.8, 3.3).
        go->transform().setPosition({-6.0f + (i % 6) * 1.1f, 2.0f + (i / 6) * 1.3f, 0});
        go->transform().setEulerAngles({0, 0, i * 7.0f});
        auto* rb = go->AddComponent<physics::Rigidbody2D>();
        rb->setMass(0.5f + 0.1f * i);
        if (i % 3 == 0) {
            go->AddComponent<physics::CircleCollider2D>()->setRadius(0.45f);
        } else {
            auto* box = go->AddComponent<physics::BoxCollider2D>();
            box->setSize({0.9f, 0.6f + 0.05f * (i % 4)});
            // This branch has i % 3 equal to 1 or 2, so a box gets a bounciness of 0.1 or 0.2.
            box->setBounciness(0.1f * (i % 3));
        }
        bodies.push_back(rb);
    }
    auto* spring = bodies[0]->gameObject()->AddComponent<physics::SpringJoint2D>();
    spring->setConnectedBody(bodies[23]);
    spring->setDistance(2);
    spring->setFrequency(3);
    spring->setDampingRatio(0.5f);
    GameObject* pusher = GameObject::Create("Pusher");
    pusher->transform().setPosition({-12, 1, 0});
    auto* prb = pusher->AddComponent<physics::Rigidbody2D>();
    prb->setBodyType(RigidbodyType2D::Kinematic);
    // A kinematic body keeps its velocity whatever it hits: 300 steps of 0.02 s carry it 9 units,
    // from x = -12 to -3, into the pile.
    prb->setVelocity({1.5f, 0});
    pusher->AddComponent<physics::BoxCollider2D>()->setSize({1, 3});
    bodies.push_back(prb);
    return bodies;
}

uint64_t HashPoses(const std::vector<physics::Rigidbody2D*>& bodies) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the float bits
    auto mix = [&](float f) {
        uint32_t bits;
        // Copying the bits makes the comparison exact: even 0.0 and -0.0 hash differently, though
        // == calls them equal.
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    };
    // The hash depends on the order of the bodies, so it can only be compared between scenes built
    // alike.
    for (auto* rb : bodies) {
        mix(rb->position().x);
        mix(rb->position().y);
        mix(rb->rotation());
        mix(rb->velocity().x);
        mix(rb->velocity().y);
        mix(rb->angularVelocity());
    }
    return h;
}

struct Sim {
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    std::vector<physics::Rigidbody2D*> bodies;
    Sim() {
        // GameObject::Create takes no engine, so this Sim's engine has to be current while the
        // scene is built.
        engine::Engine::Scope scope(*engine);
        bodies = BuildScene();
    }
    void Step() { engine->Step(0.02); }
    uint64_t Hash() {
        engine::Engine::Scope scope(*engine);
        return HashPoses(bodies);
    }
};

TEST(Determinism, SameSceneGivesBitIdenticalPosesAcrossEngines) {
    Sim first;
    for (int i = 0; i < 300; ++i) first.Step();
    // The hash of an unstepped scene. The temporary Sim is gone before the next one is built.
    uint64_t start = [] {
        Sim fresh;
        return fresh.Hash();
    }();
    // Without this check a scene that stands still would pass the comparisons below.
    EXPECT_NE(first.Hash(), start);  // the pile did move

    Sim second;
    for (int i = 0; i < 300; ++i) second.Step();
    EXPECT_EQ(first.Hash(), second.Hash());

    // Stepped in turn, each engine keeps to itself.
    Sim a, b;
    for (int i = 0; i < 300; ++i) {
        a.Step();
        b.Step();
    }
    EXPECT_EQ(a.Hash(), first.Hash());
    EXPECT_EQ(b.Hash(), first.Hash());
    {
        engine::Engine::Scope scope(*first.engine);
        // One Step(0.02) has to mean one physics step, or the hashes would not stand for 300
        // steps.
        EXPECT_EQ(first.engine->Service<physics::World>().stepCount(), 300);
    }
}

}  // namespace
}  // namespace physics_test
