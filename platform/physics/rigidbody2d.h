// Rigidbody2D: puts its object under 2D physics. Colliders on the object and on children
// without a body of their own attach to it. The Box2D body is made when the component wakes,
// leaves the simulation while the object is inactive, and goes with the component.
// Settings made before it wakes are kept and applied then. Setters refuse bad input (NaN,
// infinity, out-of-range) with a logged error and keep the old value.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include <box2d/b2_math.h>

#include "platform/engine/object.h"
#include "platform/physics/types.h"

class b2Body;

namespace physics {

class Collider2D;
class World;

class Rigidbody2D final : public engine::Component {
public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    // Dynamic (default), Kinematic or Static; the explicit mass survives a change.
    RigidbodyType2D bodyType() const { return type_; }
    void setBodyType(RigidbodyType2D type);
    // Kinematic <-> Dynamic shorthand.
    bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
    void setIsKinematic(bool k) { setBodyType(k ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }

    // Mass in kg (default 1, > 0). Kept across body-type and collider changes; spread over the
    // colliders' areas for the centre of mass and inertia.
    // With auto mass the mass is the sum of each collider's density x area instead.
    float mass() const;
    void setMass(float kg);
    bool useAutoMass() const { return useAutoMass_; }
    void setUseAutoMass(bool on);

    // Linear velocity (m/s).
    Vector2 velocity() const;
    void setVelocity(Vector2 v);
    // Angular velocity in degrees per second (counter-clockwise positive).
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    // Linear damping (1/s, >= 0, default 0).
    float drag() const { return drag_; }
    void setDrag(float d);
    // Angular damping (1/s, >= 0, default 0.05).
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    // Multiplier on world gravity (default 1; any finite value).
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float s);

    RigidbodyConstraints2D constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints2D c);
    bool freezeRotation() const { return HasFlag(constraints_, RigidbodyConstraints2D::FreezeRotation); }
    void setFreezeRotation(bool on);

    // Whether the body takes part in the simulation at all (default true).
    bool simulated() const { return simulated_; }
    void setSimulated(bool on);

    // Body position (m) and rotation (degrees); setting them teleports body and transform.
    Vector2 position() const;
    void setPosition(Vector2 p);
    float rotation() const;
    void setRotation(float degrees);
    // Moves the body to p over the next step (kinematic bodies push what they meet).
    void MovePosition(Vector2 p);
    // Turns the body to `degrees` over the next step.
    void MoveRotation(float degrees);

    // Adds a force (N, ForceMode2D::Force) or impulse (N*s, Impulse) at the centre of mass.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    // Adds a force or impulse at a world point (m); off-centre pushes also turn the body.
    void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    // Adds a torque (N*m) or angular impulse (N*m*s).
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }
    void WakeUp();
    void Sleep();

    // World position of the centre of mass (m).
    Vector2 worldCenterOfMass() const;
    // Velocity (m/s) of the body's material at a world point.
    Vector2 GetPointVelocity(Vector2 worldPoint) const;
    // Colliders currently attached to this body.
    const std::vector<Collider2D*>& attachedColliders() const { return colliders_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- internal to the physics module ----
    b2Body* body() const { return body_; }
    World* world() const { return worldAlive() ? world_ : nullptr; }
    void AttachCollider(Collider2D* c);
    void DetachCollider(Collider2D* c);
    // Recomputes mass data from the colliders and re-applies the explicit mass.
    void ApplyMass();
    void SyncFromTransform();
    void BeforeStep(float dt);
    void AfterStep();

private:
    bool worldAlive() const { return worldAlive_ && *worldAlive_; }
    void CreateBody();
    void DestroyBody();
    void UpdateEnabled();
    void ApplyConstraints();
    void WriteTransform();

    World* world_ = nullptr;
    std::shared_ptr<bool> worldAlive_;
    b2Body* body_ = nullptr;
    bool registered_ = false;
    bool live_ = false;   // between OnEnable and OnDisable

    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    float mass_ = 1;
    bool useAutoMass_ = false;
    Vector2 velocity_;
    float angularVelocityDeg_ = 0;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float gravityScale_ = 1;
    RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
    bool simulated_ = true;
    Vector2 pendingForce_;      // forces and impulses added before the body exists
    Vector2 pendingImpulse_;
    float pendingTorque_ = 0;
    float pendingAngularImpulse_ = 0;

    std::vector<Collider2D*> colliders_;
    // Pose of the transform as physics last wrote or read it, to spot writes by game code.
    float lastX_ = 0, lastY_ = 0, lastAngle_ = 0;
    float lastBodyX_ = 0, lastBodyY_ = 0, lastBodyAngle_ = 0;
    uint64_t syncedStamp_ = 0;  // transform chain stamp at the last sync from the transform
    // Per-step emulation state.
    float frozenX_ = 0, frozenY_ = 0;
    std::optional<Vector2> moveTarget_;
    std::optional<float> rotateTarget_;   // radians
    b2Vec2 moveDest_{0, 0};
    float rotateDest_ = 0;
    b2Vec2 velocityBeforeMove_{0, 0};
    float angularBeforeMove_ = 0;
    bool moving_ = false, rotating_ = false;
    bool tearingDown_ = false;
};

}  // namespace physics
