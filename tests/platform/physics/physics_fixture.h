// Shared test scaffolding: a headless engine made current for the test, log capture, and
// helpers to make bodies and step whole physics steps.
#pragma once
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/physics.h"

namespace physics_test {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using physics::RigidbodyType2D;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each test gets its own engine and world. Both are ready when the constructor ends, so a derived
// SetUp can create objects straight away and need not call the base one.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() : scope_(engine_) {
        // The sink keeps messages of every level. It captures this, so it must not outlive the
        // fixture.
        logSink_ = engine_.AddLogSink([this](engine::LogLevel level, const std::string& m) { logs_.emplace_back(level, m); });
    }

    physics::World& world() { return engine_.Service<physics::World>(); }

    // Steps one-fixed-step frames until `n` more physics steps have run.
    void StepPhysics(int n) {
        int64_t target = world().stepCount() + n;
        // The guard ends the loop when frames stop producing physics steps: for n = 25 it gives up
        // after 60 frames.
        for (int guard = 0; world().stepCount() < target && guard < 2 * n + 10; ++guard) engine_.Step(0.02);
        // A failed assert leaves this helper but not the calling test, which runs on with the
        // failure recorded.
        ASSERT_EQ(world().stepCount(), target);
    }

    int Errors() const {
        int n = 0;
        // The comparison adds 1 for an error and 0 for any other level.
        for (auto& [level, m] : logs_) n += level == engine::LogLevel::Error;
        return n;
    }
    std::string LastError() const {
        // Searched from the newest entry back, so the latest error is the one shown in a failure
        // message.
        for (auto it = logs_.rbegin(); it != logs_.rend(); ++it)
            if (it->first == engine::LogLevel::Error) return it->second;
        return "";
    }

    GameObject* Object(const std::string& name, Vector2 at, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform().setPosition({at.x, at.y, 0});
        // The layer is set before the caller adds a collider, so the collider starts out on the
        // right one.
        go->setLayer(layer);
        return go;
    }
    // A body of the given type with a box collider.
    physics::Rigidbody2D* BoxBody(const std::string& name, Vector2 at, Vector2 size = {1, 1},
                                  RigidbodyType2D type = RigidbodyType2D::Dynamic, int layer = 0) {
        // The order is object, body, type, then collider, so the collider finds its body already
        // there with its final type.
        GameObject* go = Object(name, at, layer);
        auto* rb = go->AddComponent<physics::Rigidbody2D>();
        rb->setBodyType(type);
        go->AddComponent<physics::BoxCollider2D>()->setSize(size);
        return rb;
    }
    physics::Rigidbody2D* Ball(const std::string& name, Vector2 at, float radius = 0.5f, int layer = 0) {
        GameObject* go = Object(name, at, layer);
        auto* rb = go->AddComponent<physics::Rigidbody2D>();
        go->AddComponent<physics::CircleCollider2D>()->setRadius(radius);
        return rb;
    }
    // A plain static box (no Rigidbody2D) whose top face is at y = 0.
    physics::BoxCollider2D* Ground(int layer = 0, float width = 40) {
        GameObject* go = Object("Ground", {0, -0.5f}, layer);
        // The box is 1 high and centred at y = -0.5, which puts its top face at 0.
        auto* box = go->AddComponent<physics::BoxCollider2D>();
        box->setSize({width, 1});
        return box;
    }

    // Members are destroyed in reverse order: the sink goes first, then the logs and the scope,
    // and the engine last, since the scope refers to it.
    engine::Engine engine_;
    engine::Engine::Scope scope_;
    std::vector<std::pair<engine::LogLevel, std::string>> logs_;
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

// Records every contact callback its object receives.
struct Recorder : engine::Component {
    struct Entry {
        std::string what;
        std::string other;   // name of the other object
        // Holds a copy of the callback's collision. For trigger events, which have none, it stays
        // default-made.
        physics::Collision2D collision;
        // Whether Box2D was in the middle of a step when the callback ran. Bodies and joints
        // cannot be created or destroyed while it is.
        bool worldLocked = false;
    };
    std::vector<Entry> entries;
    // Optional hook that lets a test act from inside a callback, for example destroy an object
    // there.
    std::function<void(const std::string&, GameObject* other)> onEvent;

    int Count(const std::string& what) const {
        int n = 0;
        for (auto& e : entries) n += e.what == what;
        return n;
    }
    // All six callbacks end here. Either pointer may be null: a null other is stored with an empty
    // name, and a null c leaves the collision untouched.
    void Note(const std::string& what, GameObject* other, const physics::Collision2D* c) {
        Entry e;
        e.what = what;
        e.other = other ? other->name() : "";
        if (c) e.collision = *c;
        e.worldLocked = engine::Engine::Current().Service<physics::World>().box2d().IsLocked();
        // Stored before the hook runs, so the hook already finds this event in entries, and e must
        // not be used after the move.
        entries.push_back(std::move(e));
        if (onEvent) onEvent(what, other);
    }
    void OnCollisionEnter2D(physics::Collision2D& c) override { Note("CollisionEnter", c.gameObject, &c); }
    void OnCollisionStay2D(physics::Collision2D& c) override { Note("CollisionStay", c.gameObject, &c); }
    void OnCollisionExit2D(physics::Collision2D& c) override { Note("CollisionExit", c.gameObject, &c); }
    void OnTriggerEnter2D(physics::Collider2D& o) override { Note("TriggerEnter", o.gameObject(), nullptr); }
    void OnTriggerStay2D(physics::Collider2D& o) override { Note("TriggerStay", o.gameObject(), nullptr); }
    void OnTriggerExit2D(physics::Collider2D& o) override { Note("TriggerExit", o.gameObject(), nullptr); }
};

}  // namespace physics_test
