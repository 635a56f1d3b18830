/*
 * Converts between 3D transforms and planar poses, and compares poses with a tolerance. PoseOf and
 * WritePose share one test for tilt, so an angle that was read can be written back.
 */
#include "platform/physics/body_pose.h"

#include <sstream>

namespace physics::detail {

float WrapPi(float radians) {
    // Already in range (nearly always): remainder would answer the same value.
    if (radians > -b2_pi && radians <= b2_pi) return radians;
    // remainder answers within [-pi, pi], so 4.0 becomes about -2.283; the next line moves -pi to
    // +pi to keep one value per direction.
    float r = std::remainder(radians, 2.0f * b2_pi);
    return r <= -b2_pi ? r + 2.0f * b2_pi : r;
}

Pose2D PoseOf(const engine::Transform& t) {
    engine::Vector3 p = t.position();
    engine::Quaternion q = t.rotation();
    float angle;
    if (std::fabs(q.x) < 1e-7f && std::fabs(q.y) < 1e-7f) {
        // With no x/y part the quaternion is a pure z turn of twice the half angle, which can
        // exceed pi and is wrapped below.
        angle = 2.0f * std::atan2(q.z, q.w);
    } else {
        engine::Vector3 right = q * engine::Vector3::right();
        angle = std::atan2(right.y, right.x);
    }
    return {{p.x, p.y}, WrapPi(angle)};
}

bool PoseMoved(const Pose2D& a, const Pose2D& b) {
    auto differs = [](float x, float y) {
        // The tolerance grows with the values: 1e-6 up to 1, but 0.001 at 1000, where floats are
        // coarser. NaN never counts as different.
        return std::fabs(x - y) > 1e-6f * std::max(1.0f, std::max(std::fabs(x), std::fabs(y)));
    };
    return differs(a.position.x, b.position.x) || differs(a.position.y, b.position.y) ||
           std::fabs(WrapPi(a.angle - b.angle)) > 1e-6f;
}

void WritePose(engine::Transform& t, b2Vec2 position, float angle, bool writeAngle) {
    engine::Vector3 old = t.position();
    t.setPosition({position.x, position.y, old.z});
    if (!writeAngle) return;
    engine::Quaternion q = t.rotation();
    if (std::fabs(q.x) < 1e-7f && std::fabs(q.y) < 1e-7f) {
        t.setRotation(engine::Quaternion::Euler(0, 0, angle * engine::kRad2Deg));
    } else {
        // Tilted (e.g. flipped) objects turn about the world z axis so the tilt survives.
        float delta = WrapPi(angle - PoseOf(t).angle);
        // Multiplying on the left turns about the world axis.
        t.setRotation(engine::Quaternion::AngleAxis(delta * engine::kRad2Deg, engine::Vector3::forward()) * q);
    }
}

std::string Text(engine::Vector2 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ")";
    return s.str();
}

}  // namespace physics::detail
