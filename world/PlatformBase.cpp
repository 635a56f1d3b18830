/*
 * Filters trigger contacts by the penguin tags and hands the collider's object to the overridable
 * reactions; visited is set before the enter reaction runs, and an exit leaves it set.
 */
#include "world/PlatformBase.h"

#include "platform/physics/collider2d.h"

bool PlatformBase::IsPenguin(const engine::GameObject* go) {
    return go && (go->CompareTag("Players") || go->CompareTag("PlayerBody"));
}

void PlatformBase::OnTriggerEnter2D(physics::Collider2D& other) {
    if (!IsPenguin(other.gameObject())) return;
    visited = true;
    WhenTriggeredWithPlayer(other.gameObject());
}

void PlatformBase::OnTriggerExit2D(physics::Collider2D& other) {
    if (!IsPenguin(other.gameObject())) return;
    WhenTriggeredPlayerExit(other.gameObject());
}
