/*
 * Guards the values game code writes to a body that is not simulated. Position and rotation go
 * straight through to the transform, so no second copy can drift from it, while velocities and
 * damping live in fields. A refused value is logged or passed to detail::Refuse, and the old one
 * stays in force.
 */
#include "platform/physics/rigidbody.h"

#include "platform/physics/body_pose.h"

namespace physics {

engine::Vector3 Rigidbody::position() const { return transform().position(); }

void Rigidbody::setPosition(engine::Vector3 p) {
    if (!detail::Finite(p)) {
        engine::LogError("Rigidbody.position: position must be finite; kept the old one");
        return;
    }
    transform().setPosition(p);
}

engine::Quaternion Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::setRotation(engine::Quaternion q) {
    // One bad component refuses the whole rotation; nothing is written in part.
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) {
        engine::LogError("Rigidbody.rotation: rotation must be finite; kept the old one");
        return;
    }
    transform().setRotation(q);
}

void Rigidbody::setVelocity(engine::Vector3 v) {
    if (!detail::Finite(v)) {
        engine::LogError("Rigidbody.velocity: velocity must be finite (m/s); kept the old one");
        return;
    }
    velocity_ = v;
}

void Rigidbody::setAngularVelocity(engine::Vector3 w) {
    if (!detail::Finite(w)) {
        engine::LogError("Rigidbody.angularVelocity: angular velocity must be finite (rad/s); kept the old one");
        return;
    }
    angularVelocity_ = w;
}

void Rigidbody::setDrag(float d) {
    // NaN < 0 is false, so the sign test alone would let NaN through.
    if (!std::isfinite(d) || d < 0) return detail::Refuse("Rigidbody.drag", "must be >= 0 and finite (1/s)", d, drag_);
    drag_ = d;
}

void Rigidbody::setAngularDrag(float d) {
    if (!std::isfinite(d) || d < 0)
        return detail::Refuse("Rigidbody.angularDrag", "must be >= 0 and finite (1/s)", d, angularDrag_);
    angularDrag_ = d;
}

}  // namespace physics
