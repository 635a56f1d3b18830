// The flight preview's dots, shared by the local and the online penguins: a dot is a copy of
// the dot template, or a drawn round sprite 0.1 m wide; the dots lie on the arc a jump with a
// given impulse would fly (gravity, gravity scale and the drop force; no drag).
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/engine.h"

namespace render {
struct Material;
}
namespace physics {
class Rigidbody2D;
}

// One dot, hidden by the caller; null when the template cannot be copied.
engine::GameObject* MakeTrajectoryDot(const engine::Template& prefab, const render::Material* material, int index);
// Half the downward acceleration (m/s²) of a body in flight under the drop force (N).
float TrajectoryHalfFall(const physics::Rigidbody2D& body, float dropForce);
// Shows the dots along the arc from `start` after an impulse (N·s) on a body of mass `mass`
// (kg) already moving at `velocity` (m/s: a floe carrying it), one every `timeStep` seconds,
// shrinking toward the end.
void PlaceTrajectoryDots(std::vector<engine::Ref<engine::GameObject>>& dots, engine::Vector3 start,
                         engine::Vector2 impulse, float mass, float halfFall, float timeStep,
                         engine::Vector2 velocity = {0, 0});
