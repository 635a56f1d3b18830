/*
 * Does the stateless arithmetic behind smoothing: comparing poses, correcting the owner clock, and
 * predicting or driving motion. Results depend on the arguments and the header's thresholds alone,
 * so call order does not matter. ExtrapolationStep advances the state it is given in place, while
 * the other functions leave their inputs unchanged.
 */
#include "netsync/SmoothingMath.h"

#include <algorithm>
#include <cmath>

#include "netsync/StateNetcode.h"

namespace netsync {

bool SameVector(const engine::Vector3& a, const engine::Vector3& b) {
    return (a - b).sqrMagnitude() < kSameVectorSqr;
}

bool SameRotation(const engine::Quaternion& a, const engine::Quaternion& b) {
    return engine::Quaternion::Dot(a, b) > kSameRotationDot;
}

float RotationAngle(const engine::Quaternion& a, const engine::Quaternion& b) {
    // Rounding can push the dot product slightly above 1, where acos would give NaN.
    float d = std::min(std::fabs(engine::Quaternion::Dot(a, b)), 1.0f);
    // This cut-off makes angles below roughly 0.16 degrees count as 0.
    if (d > kSameRotationDot) return 0;
    return 2.0f * std::acos(d) * kWireRadToDeg;
}

float ShortWayDegrees(float a) {
    // Floor also wraps negative angles: -90 becomes 270 and then -90 again, while 540 becomes 180
    // and stays.
    float r = std::clamp(a - std::floor(a / 360.0f) * 360.0f, 0.0f, 360.0f);
    return r > 180.0f ? r - 360.0f : r;
}

engine::Vector3 ShortWayAngularVelocity(const engine::Quaternion& from, const engine::Quaternion& to,
                                        float seconds) {
    if (!(seconds > 0)) return {};
    engine::Vector3 e = (to * from.inverse()).eulerAngles();
    return {ShortWayDegrees(e.x) / seconds, ShortWayDegrees(e.y) / seconds,
            ShortWayDegrees(e.z) / seconds};
}

float SlewOwnerTime(float current, float estimate, float step, float snapThreshold) {
    float error = std::fabs(current - estimate);
    // With step 0.1 and threshold 1, a clock at 10.0 moves to 10.1 for an estimate of 10.3, but
    // jumps straight to 12.0 for 12.0.
    if (error < step || error > snapThreshold) return estimate;
    return estimate > current ? current + step : current - step;
}

bool AlongVelocities(float p0, float v0, float p1, float v1, float gap, float u, float& position, float& velocity) {
    float dv = v0 - v1;
    if (!(gap > 0) || std::fabs(dv) < kMotionEpsilon) return false;
    // Solves p0 + v0 t = p1 + v1 (t - gap) for t. From 0 at speed 2 to 1 at speed 0 over 1 second,
    // the lines meet at 0.5.
    float meet = (p1 - p0 - v1 * gap) / dv;
    if (!(meet >= 0 && meet <= gap)) return false;
    u = std::clamp(u, 0.0f, gap);
    velocity = u < meet ? v0 : v1;
    position = u < meet ? p0 + v0 * u : p1 + v1 * (u - gap);
    return true;
}

bool HasMotion(const engine::Vector3& v) {
    return std::fabs(v.x) >= kMotionEpsilon || std::fabs(v.y) >= kMotionEpsilon ||
           std::fabs(v.z) >= kMotionEpsilon;
}

void ExtrapolationStep(StateNetcode& target, float dt, const ExtrapolationBody& body, bool moving,
                       bool turning) {
    if (moving) {
        // Position uses the velocity from before this step's gravity and damping.
        target.position += target.velocity * dt;
        if (std::fabs(target.velocity.y) >= kMotionEpsilon && body.applyGravity)
            target.velocity += body.gravity * dt;
        target.velocity -= target.velocity * (dt * body.linearDamping);
    }
    if (turning) {
        float speed = target.angularVelocity.magnitude();
        if (speed > 0) {
            engine::Quaternion turn =
                engine::Quaternion::AngleAxis(dt * speed, target.angularVelocity / speed);
            target.rotation = (turn * target.rotation).normalized();
        }
        if (body.hasBody && body.angularDamping > 0)
            target.angularVelocity -= target.angularVelocity * (dt * body.angularDamping);
    }
}

engine::Vector3 VelocityDrive(const engine::Vector3& current, const engine::Vector3& targetPosition,
                              const engine::Vector3& targetVelocity, float dt, float maxDifference) {
    if (!(dt > 0)) return targetVelocity;
    // The error is the miss left after dt at targetVelocity. Its squared ratio keeps corrections
    // soft: half of maxDifference gives a weight of 0.25.
    float errorSqr = (targetPosition - (current + targetVelocity * dt)).sqrMagnitude();
    float limitSqr = maxDifference * maxDifference;
    float ratio = limitSqr > 0 ? std::min(1.0f, errorSqr / limitSqr) : 1.0f;
    return targetVelocity + ((targetPosition - current) / dt - targetVelocity) * ratio;
}

}  // namespace netsync
