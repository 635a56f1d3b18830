// Plain value types of the 2D physics layer: body kinds, force modes, constraint flags,
// contact points, collisions, ray hits and bounds. Units: metres, seconds, degrees, kg.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace physics {

using engine::Vector2;
using engine::Vector3;

class Collider2D;
class Rigidbody2D;

// Dynamic bodies move under forces; kinematic ones only by velocity or position; static ones never.
enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// Force: continuous, in newtons, acts over the step. Impulse: instant change of momentum, N*s.
enum class ForceMode2D { Force, Impulse };

// Motion a body may not have. Freezing rotation makes the body fixed-rotation; freezing a
// position axis zeroes that velocity component and restores that coordinate every step.
enum class RigidbodyConstraints2D : uint32_t {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints2D operator&(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints2D operator~(RigidbodyConstraints2D a) {
    return static_cast<RigidbodyConstraints2D>(~static_cast<uint32_t>(a) & 7u);
}
// True when every flag of `flag` is set in `set`.
constexpr bool HasFlag(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

// One point where two colliders touch.
struct ContactPoint2D {
    Vector2 point;          // world position (m)
    Vector2 normal;         // unit normal pointing from the other collider towards this one
    float separation = 0;   // gap between the shapes here (m); negative when they overlap
};

// What a collision callback receives. Pointers are valid during the callback; keep a Ref
// (engine::Ref) to hold on to an object beyond it.
struct Collision2D {
    Collider2D* collider = nullptr;          // the other object's collider
    Collider2D* otherCollider = nullptr;     // this object's collider
    Rigidbody2D* rigidbody = nullptr;        // the other object's body; null for a plain static collider
    Rigidbody2D* otherRigidbody = nullptr;   // this object's body; null for a plain static collider
    engine::GameObject* gameObject = nullptr;  // the other object
    std::vector<ContactPoint2D> contacts;    // contact points; empty in exit callbacks
    Vector2 relativeVelocity;                // this contact point's velocity minus the other's (m/s)

    // The other object's transform.
    engine::Transform* transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    // Contact point `index` (0 = the first); out of range logs an error and answers a zero point.
    ContactPoint2D GetContact(int index) const;
};

// Result of a ray cast; converts to false when nothing was hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Vector2 point;        // world hit point (m)
    Vector2 normal;       // surface normal at the hit point
    float distance = 0;   // from the ray origin (m)
    float fraction = 0;   // distance / cast length
    engine::Transform* transform() const;
    explicit operator bool() const { return collider != nullptr; }
};

// Axis-aligned box in world space (m).
struct Bounds2D {
    Vector2 min, max;
    Vector2 center() const { return (min + max) * 0.5f; }
    Vector2 size() const { return max - min; }
    Vector2 extents() const { return (max - min) * 0.5f; }
    bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

}  // namespace physics
