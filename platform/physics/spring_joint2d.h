// SpringJoint2D: a spring between this object's Rigidbody2D and a connected body (or a fixed
// world point when there is none), on a Box2D distance joint. The rest length is `distance`;
// stiffness and damping come from frequency and damping ratio and the two bodies' masses, and
// are recomputed whenever either mass changes. Switching the component on and off only makes
// or drops the Box2D joint, so it is cheap and safe to do every frame.
// Setters refuse bad input with a logged error and keep the old value.
#pragma once
#include <memory>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/physics/types.h"

class b2Body;
class b2DistanceJoint;
class b2Joint;

namespace physics {

class Rigidbody2D;
class World;

class SpringJoint2D : public engine::Component {
public:
    ~SpringJoint2D() override;

    // The other body; null ties the spring to the world point `connectedAnchor`.
    Rigidbody2D* connectedBody() const { return connected_.get(); }
    void setConnectedBody(Rigidbody2D* body);
    // Attachment point in this body's local space (m, default (0, 0)).
    Vector2 anchor() const { return anchor_; }
    void setAnchor(Vector2 a);
    // Attachment point in the connected body's local space, or in the world without one (m).
    Vector2 connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(Vector2 a);
    // Rest length (m, >= 0; default 1).
    float distance() const { return distance_; }
    void setDistance(float d);
    // Oscillation frequency (Hz, >= 0; default 1). 0 makes the joint a rigid rod.
    float frequency() const { return frequency_; }
    void setFrequency(float hz);
    // Damping ratio (0 = none .. 1 = critical; default 0).
    float dampingRatio() const { return dampingRatio_; }
    void setDampingRatio(float r);
    // When on, `distance` is taken from the bodies' separation as the joint is made (default off).
    bool autoConfigureDistance() const { return autoConfigureDistance_; }
    void setAutoConfigureDistance(bool on) { autoConfigureDistance_ = on; }
    // Whether the two bodies still collide with each other (default false).
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool on);

    // True while a Box2D joint exists and acts.
    bool isActive() const { return joint_ != nullptr; }
    // Stiffness (N/m) and damping (N*s/m) the joint currently uses; 0 while inactive.
    float stiffness() const;
    float damping() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- internal to the physics module ----
    // Makes, re-makes, re-tunes or drops the Box2D joint to match the settings.
    void Refresh();
    void Retune();
    void OnJointGone(b2Joint* j);
    bool Involves(const Rigidbody2D* rb) const;

private:
    bool worldAlive() const { return worldAlive_ && *worldAlive_; }
    void DestroyJoint();

    World* world_ = nullptr;
    std::shared_ptr<bool> worldAlive_;
    bool registered_ = false;
    bool live_ = false;
    engine::Ref<Rigidbody2D> own_;
    engine::Ref<Rigidbody2D> connected_;
    bool hasConnected_ = false;   // a body was set (if it is gone, the spring stays off)
    b2DistanceJoint* joint_ = nullptr;
    b2Body* jointA_ = nullptr;
    b2Body* jointB_ = nullptr;
    float tunedMassA_ = -1, tunedMassB_ = -1;

    Vector2 anchor_;
    Vector2 connectedAnchor_;
    float distance_ = 1;
    float frequency_ = 1;
    float dampingRatio_ = 0;
    bool autoConfigureDistance_ = false;
    bool enableCollision_ = false;
};

}  // namespace physics
