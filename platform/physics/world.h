// The 2D physics world of one engine (a service: engine.Service<physics::World>()).
//
// A Box2D world stepped once per fixed step (Time::fixedDeltaTime(), 0.02 s; 8 velocity and
// 3 position iterations) from the engine's PhysicsStep hook. Each step:
//   1. bodies and plain colliders whose transforms game code wrote are teleported there
//      (velocity kept); colliders follow changes of parent, offset, scale and layer;
//   2. emulated position freezes and MovePosition targets are prepared;
//   3. Box2D steps; contacts are only collected, never handed to game code inside it;
//   4. poses are written back to the transforms (x, y and rotation about z; z is kept);
//   5. trigger colliders on kinematic/static bodies are tested against other kinematic/static
//      colliders by our own overlap pass (Box2D never pairs two non-dynamic bodies);
//   6. enter/stay/exit callbacks go to every component of both objects (and of the body's object
//      when a collider sits on a child), disabled components included so a handler can switch
//      itself on. Handlers may create and destroy objects; events of objects destroyed (or
//      waiting for destruction) meanwhile are skipped. A thrown exception is logged and the
//      other handlers still run.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

class b2World;
class b2Body;

namespace engine {
class Engine;
}

namespace physics {

class Collider2D;
class ContactTracker;
class Rigidbody2D;
class SpringJoint2D;

class World {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    explicit World(engine::Engine& engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the current engine (made on first use).
    static World& Current();

    // Gravity in m/s^2, default (0, -9.81); non-finite values are refused.
    engine::Vector2 gravity() const;
    void setGravity(engine::Vector2 g);
    // Gravity the 3D bodies read (m/s^2, default (0, -9.81, 0)); only held, nothing simulates it.
    engine::Vector3 gravity3D() const { return gravity3D_; }
    void setGravity3D(engine::Vector3 g);

    // Collision matrix over layers 0..31: whether colliders on layers a and b touch (default: all do).
    void SetLayerCollision(int a, int b, bool collide);
    void IgnoreLayerCollision(int a, int b, bool ignore = true) { SetLayerCollision(a, b, !ignore); }
    bool GetIgnoreLayerCollision(int a, int b) const;
    bool LayersCollide(int a, int b) const;

    // Layer names; defaults "Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5.
    void SetLayerName(int index, std::string name);
    // Index of the first layer with that name, or -1.
    int NameToLayer(std::string_view name) const;
    // Name of a layer; "" when unnamed or out of range.
    std::string LayerToName(int layer) const;

    // Whether queries report trigger colliders (default true).
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void setQueriesHitTriggers(bool v) { queriesHitTriggers_ = v; }
    // Whether queries first move bodies to transforms written since the last step (default true).
    bool autoSyncTransforms() const { return autoSyncTransforms_; }
    void setAutoSyncTransforms(bool v) { autoSyncTransforms_ = v; }

    // Advances the simulation by dt seconds (> 0); the engine calls it every fixed step.
    void Step(float dt);
    // Moves bodies and plain colliders to the poses game code wrote on their transforms.
    void SyncTransforms();
    // Number of completed steps.
    int64_t stepCount() const { return steps_; }
    // Wall-clock seconds of the last Step: the whole of it, Box2D's own step inside it, and the
    // delivery of contact callbacks (game handlers included), measured only while timing is on
    // (for benchmarks).
    struct StepTiming {
        double wholeSeconds = 0;
        double box2dSeconds = 0;
        double deliverSeconds = 0;
    };
    void setTimingSteps(bool on) { timingSteps_ = on; }
    const StepTiming& lastStepTiming() const { return lastTiming_; }

    // The Box2D world underneath, for tests and benchmarks.
    b2World& box2d() { return *b2_; }

    // ---- internal to the physics module ----
    uint64_t NextSerial() { return ++serial_; }
    const std::shared_ptr<bool>& aliveFlag() const { return alive_; }
    b2Body* groundBody() const { return ground_; }
    bool stepping() const { return stepping_; }
    ContactTracker& contacts() { return *contacts_; }
    void Register(Rigidbody2D* rb);
    void Unregister(Rigidbody2D* rb);
    void Register(Collider2D* c);
    void Unregister(Collider2D* c);
    void Register(SpringJoint2D* j);
    void Unregister(SpringJoint2D* j);
    const std::vector<Collider2D*>& colliders() const { return colliders_; }
    // Re-tunes springs on `rb` after its mass changed.
    void OnMassChanged(Rigidbody2D* rb);
    // Makes Box2D re-run the contact filter on every fixture (after a matrix change).
    void RefilterAll();

private:
    class Destruction;

    engine::Engine& engine_;
    std::shared_ptr<bool> alive_;
    std::unique_ptr<b2World> b2_;
    std::unique_ptr<ContactTracker> contacts_;
    std::unique_ptr<Destruction> destruction_;
    b2Body* ground_ = nullptr;
    engine::Vector3 gravity3D_{0, -9.81f, 0};
    std::array<uint32_t, kLayerCount> matrix_{};   // bit b of matrix_[a]: layers a and b collide
    std::array<std::string, kLayerCount> layerNames_{};
    bool queriesHitTriggers_ = true;
    bool autoSyncTransforms_ = true;
    bool stepping_ = false;   // inside Box2D's step (its world is locked)
    bool inStep_ = false;     // inside Step(), handlers included
    bool timingSteps_ = false;
    StepTiming lastTiming_;
    int64_t steps_ = 0;
    uint64_t serial_ = 0;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    std::vector<SpringJoint2D*> joints_;
};

}  // namespace physics
