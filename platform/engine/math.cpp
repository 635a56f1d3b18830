/*
 * Builds, combines and blends rotations, and does the scalar angle and spring maths declared in
 * math.h. Callers pass and receive degrees, while radians stay inside. Building from Euler angles
 * and reading them back rely on the same z, x, y order, so one cannot change without the other.
 * Blending first picks whichever of q and -q lies nearer, since both stand for the same rotation,
 * and renormalizes the result. No state is kept here: the spring's velocity belongs to the caller.
 */
#include "platform/engine/math.h"

#include <limits>

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // A quaternion stores half the turn: 90 degrees about z becomes (0, 0, sin 45, cos 45).
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Applied as z, then x, then y: q = qy * qx * qz.
    Quaternion qx = AngleAxis(xDeg, {1, 0, 0});
    Quaternion qy = AngleAxis(yDeg, {0, 1, 0});
    Quaternion qz = AngleAxis(zDeg, {0, 0, 1});
    return qy * qx * qz;
}

static float Wrap360(float a) {
    // fmod keeps the sign of its input, so -90 needs the added 360 to become 270. A tiny negative
    // rounds to exactly 360 after that addition, which the last test turns into 0.
    a = std::fmod(a, 360.f);
    if (a < 0) a += 360.f;
    if (a >= 360.f) a -= 360.f;
    return a;
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): rotation matrix R = Ry * Rx * Rz.
    Quaternion q = normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // m[row][col]
    float m12 = 2 * (yz - wx);
    // Rounding can push the value slightly past 1, where asin would return NaN.
    float sx = std::clamp(-m12, -1.f, 1.f);
    float ex = std::asin(sx);
    float ey, ez;
    // As x nears 90 degrees either way its cosine nears zero, and both arguments of each atan2
    // below shrink with it, so y and z can no longer be told apart.
    if (std::fabs(sx) < 0.9999f) {
        float m02 = 2 * (xz + wy), m22 = 1 - 2 * (xx + yy);
        float m10 = 2 * (xy + wz), m11 = 1 - 2 * (xx + zz);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        float m01 = 2 * (xy - wz), m00 = 1 - 2 * (yy + zz);
        ey = 0;
        ez = std::atan2(-m01, m00);
        if (sx < 0) ez = -ez;
    }
    return {Wrap360(ex * kRad2Deg), Wrap360(ey * kRad2Deg), Wrap360(ez * kRad2Deg)};
}

// The right operand acts first: (a * b) * v equals a * (b * v). Swapping operands changes the
// result.
Quaternion Quaternion::operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
}

// Rotates without building a matrix; correct only for a unit quaternion. For 90 degrees about z
// and v = (1, 0, 0), t * w is (0, 1, 0) and the last cross product is (-1, 0, 0), giving (0, 1,
// 0).
Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.f;
    return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-8f) return identity();
    return {x / m, y / m, z / m, w / m};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.f);
    // Rotations closer than about 0.16 degrees count as equal and give exactly 0, which
    // RotateTowards tests for.
    return d > 1.f - 1e-6f ? 0.f : 2.f * std::acos(d) * kRad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    float d = Dot(a, b);
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // For nearly equal rotations sin(th) is close to zero and the division below would lose
    // precision, so a straight blend is used.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}.normalized();
    }
    float th = std::acos(std::min(d, 1.f));
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, std::clamp(t, 0.f, 1.f));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = std::clamp(t, 0.f, 1.f);
    Quaternion b = bIn;
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}.normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Avoids dividing by zero and lands exactly on the goal.
    if (angle == 0.f) return to;
    return SlerpUnclamped(from, to, std::min(1.f, maxDegrees / angle));
}

namespace mathf {
// floor makes negative input wrap upwards: Repeat(-30, 360) is 330. The clamp absorbs rounding, so
// length itself can be returned. length must be positive.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.f, length); }
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.f);
    return length - std::fabs(t - length);
}
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.f);
    // Going from 10 to 350 gives 340, which becomes -20; exactly 180 stays positive.
    if (d > 180.f) d -= 360.f;
    return d;
}
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (dt <= 0) return current;
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    // Polynomial approximation of exp(-x), which stays stable for large time steps.
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float orig = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed. target is then moved to match, and orig keeps the
    // real goal for the overshoot test.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step has reached or passed the goal; the value then stops on it and velocity
    // becomes 0 instead of swinging back.
    if ((orig - current > 0.f) == (out > orig)) {
        out = orig;
        velocity = (out - orig) / dt;
    }
    return out;
}
Vector3 SmoothDamp(Vector3 c, Vector3 t, Vector3& v, float smoothTime, float maxSpeed, float dt) {
    // A maxSpeed of zero or less means no limit here, unlike in the scalar version, where 0 stops
    // the pull towards the target. The limit applies to each axis separately, so diagonal speed
    // can exceed it.
    float inf = maxSpeed > 0 ? maxSpeed : std::numeric_limits<float>::infinity();
    return {SmoothDamp(c.x, t.x, v.x, smoothTime, inf, dt), SmoothDamp(c.y, t.y, v.y, smoothTime, inf, dt),
            SmoothDamp(c.z, t.z, v.z, smoothTime, inf, dt)};
}
}  // namespace mathf

}  // namespace engine
