// Rigidbody: the small 3D body the game names in a few places. Nothing simulates it; it holds
// the values game code reads and writes (velocity, angular velocity, damping, gravity flag),
// and its position and rotation are the transform's. Setters refuse non-finite values.
#pragma once
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace physics {

class Rigidbody : public engine::Component {
public:
    // World position (m) and rotation of the object; setting them moves the transform.
    engine::Vector3 position() const;
    void setPosition(engine::Vector3 p);
    engine::Quaternion rotation() const;
    void setRotation(engine::Quaternion q);
    // Same as setting position / rotation (there is no simulation to interpolate).
    void MovePosition(engine::Vector3 p) { setPosition(p); }
    void MoveRotation(engine::Quaternion q) { setRotation(q); }

    // Linear velocity (m/s).
    engine::Vector3 velocity() const { return velocity_; }
    void setVelocity(engine::Vector3 v);
    // Angular velocity (radians per second, about each axis).
    engine::Vector3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(engine::Vector3 w);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool k) { isKinematic_ = k; }
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool g) { useGravity_ = g; }
    // Linear and angular damping (1/s, >= 0).
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);

private:
    engine::Vector3 velocity_;
    engine::Vector3 angularVelocity_;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
};

}  // namespace physics
