// Physics2D: queries against the current engine's 2D world. Queries see colliders that are
// enabled and on active objects; with World::autoSyncTransforms (default) they first move bodies
// to transforms written since the last step. Results are ordered by collider creation when
// several colliders qualify equally, so runs repeat exactly.
#pragma once
#include <limits>
#include <vector>

#include "platform/physics/types.h"

namespace physics::Physics2D {

constexpr int kAllLayers = ~0;
// Every layer but "Ignore Raycast" (2): the default of every query.
constexpr int kDefaultRaycastLayers = ~(1 << 2);

// First collider on `layerMask` overlapping the circle (centre m, radius m >= 0), or null.
Collider2D* OverlapCircle(Vector2 center, float radius, int layerMask = kDefaultRaycastLayers);
// Every collider on `layerMask` overlapping the circle.
std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius, int layerMask = kDefaultRaycastLayers);
// First collider on `layerMask` containing the point, or null.
Collider2D* OverlapPoint(Vector2 point, int layerMask = kDefaultRaycastLayers);
// Nearest hit along the ray (direction need not be unit; distance m, infinity = unlimited).
// A ray starting inside a collider hits it at distance 0.
RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = std::numeric_limits<float>::infinity(),
                     int layerMask = kDefaultRaycastLayers);
// Every hit along the ray, nearest first.
std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                     float distance = std::numeric_limits<float>::infinity(),
                                     int layerMask = kDefaultRaycastLayers);

// World gravity (m/s^2) of the current engine.
Vector2 gravity();
void setGravity(Vector2 g);
// Collision matrix of the current engine (see World).
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);
// Moves bodies to the poses game code wrote on their transforms.
void SyncTransforms();

}  // namespace physics::Physics2D
