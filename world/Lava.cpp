/*
 * Ends the run when a penguin collides with this object and ignores other bodies.
 */
#include "world/Lava.h"

#include "platform/physics/types.h"
#include "world/HazardRules.h"

void Lava::OnCollisionEnter2D(physics::Collision2D& c) {
    if (hazard::IsPenguin(c.gameObject)) hazard::EndRun("game over by lava");
}
