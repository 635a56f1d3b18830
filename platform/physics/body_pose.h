// Internal helpers shared by the physics module: conversions between engine and Box2D
// types, planar poses of transforms, and refusal of bad input.
#pragma once
#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/transform.h"

namespace physics::detail {

inline b2Vec2 ToB2(engine::Vector2 v) { return {v.x, v.y}; }
inline engine::Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

inline bool Finite(float v) { return std::isfinite(v); }
inline bool Finite(engine::Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool Finite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Angle wrapped into (-pi, pi] radians.
float WrapPi(float radians);

// A transform seen in the plane: world position (m) and rotation about z (radians).
struct Pose2D {
    b2Vec2 position{0, 0};
    float angle = 0;
};

// The planar pose of a transform; the angle is that of its x axis on screen.
Pose2D PoseOf(const engine::Transform& t);
// True when two poses differ by more than float noise.
bool PoseMoved(const Pose2D& a, const Pose2D& b);
// Writes a planar pose onto a transform, keeping its z and any x/y tilt.
void WritePose(engine::Transform& t, b2Vec2 position, float angle, bool writeAngle);

// Logs "<where>: <what>; got <value>, kept <kept>" as an error (setters refuse bad input).
template <class V, class K>
void Refuse(const char* where, const char* what, const V& value, const K& kept) {
    engine::LogError(engine::Format("{0}: {1}; got {2}, kept {3}", where, what, value, kept));
}

std::string Text(engine::Vector2 v);

}  // namespace physics::detail
