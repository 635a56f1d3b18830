/*
 * Looks up transforms and contact points for collision and ray-hit values, answering null or an
 * empty contact where there is nothing to return.
 */
#include "platform/physics/types.h"

#include "platform/engine/engine.h"
#include "platform/physics/collider2d.h"

namespace physics {

engine::Transform* Collision2D::transform() const { return gameObject ? &gameObject->transform() : nullptr; }

ContactPoint2D Collision2D::GetContact(int index) const {
    // The negative check must precede the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= contactCount()) {
        engine::LogError(engine::Format("Collision2D.GetContact: index {0} out of range (contactCount {1})", index,
                                        contactCount()));
        return {};
    }
    return contacts[static_cast<size_t>(index)];
}

engine::Transform* RaycastHit2D::transform() const {
    return collider ? &collider->gameObject()->transform() : nullptr;
}

}  // namespace physics
