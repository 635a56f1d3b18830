// Small pure helpers of the transform sync: equality tests with the engine's tolerances, angles
// between rotations, the owner-clock slew, extrapolation of one step and the velocity drive.
#pragma once
#include "platform/engine/math.h"

class StateNetcode;

namespace netsync {

// Squared distance below which two vectors count as equal (1e-5 squared, as a float).
inline constexpr float kSameVectorSqr = 9.9999994e-11f;
// Quaternion dot product above which two rotations count as equal.
inline constexpr float kSameRotationDot = 0.999999f;
// Velocity or angular velocity components below this magnitude count as no motion.
inline constexpr float kMotionEpsilon = 0.01f;
// The wire's degree/radian factors (as the message uses them, single precision).
inline constexpr float kWireDegToRad = 0.017453292f;
inline constexpr float kWireRadToDeg = 57.29578f;

// True when the squared distance is below kSameVectorSqr.
bool SameVector(const engine::Vector3& a, const engine::Vector3& b);
// True when the dot product is above kSameRotationDot (q and -q count as different).
bool SameRotation(const engine::Quaternion& a, const engine::Quaternion& b);
// Degrees between two rotations: 2 acos(min(|dot|, 1)), 0 when that is above kSameRotationDot.
float RotationAngle(const engine::Quaternion& a, const engine::Quaternion& b);
// Signed short-way degrees of one Euler angle in (-180, 180].
float ShortWayDegrees(float degrees);
// Angular velocity (degrees per second) that turns `from` into `to` over `seconds` the short
// way, per Euler axis; zero when seconds is not positive.
engine::Vector3 ShortWayAngularVelocity(const engine::Quaternion& from, const engine::Quaternion& to,
                                        float seconds);

// The owner-clock estimate after one correction: the estimate itself when the error is below
// one step or beyond snapThreshold, else `current` moved one step towards it (seconds).
float SlewOwnerTime(float current, float estimate, float step, float snapThreshold);

// One axis at `u` seconds into an interval of `gap` seconds from p0 (moving at v0) to p1 (arriving
// at v1): v0's line from p0 until it meets v1's line into p1, then that line. False, with nothing
// written, when the two lines are parallel or meet outside the interval; else `position` and
// `velocity` (the slope of the line used) are written.
bool AlongVelocities(float p0, float v0, float p1, float v1, float gap, float u, float& position, float& velocity);

// What an extrapolation step knows about the body that moves the target.
struct ExtrapolationBody {
    bool hasBody = false;
    bool applyGravity = false;          // a 3D body with gravity on, or any 2D body
    engine::Vector3 gravity;            // m/s^2, already scaled by the 2D body's gravity scale
    float linearDamping = 0;            // 1/s
    float angularDamping = 0;           // 1/s
};
// Moves the target dt seconds along its velocity (with gravity while it has vertical motion,
// and damping) and turns it by its angular velocity; `moving` and `turning` say which parts run.
void ExtrapolationStep(StateNetcode& target, float dt, const ExtrapolationBody& body, bool moving,
                       bool turning);
// True when some component has magnitude at least kMotionEpsilon.
bool HasMotion(const engine::Vector3& v);

// The velocity that drives a body at `current` towards `targetPosition` over dt: small errors keep
// `targetVelocity`, an error of maxDifference or more reaches the target in one step. Returns
// `targetVelocity` unchanged when dt is not positive.
engine::Vector3 VelocityDrive(const engine::Vector3& current, const engine::Vector3& targetPosition,
                              const engine::Vector3& targetVelocity, float dt, float maxDifference);

}  // namespace netsync
