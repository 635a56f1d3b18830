/*
 * Filters trigger contacts by tag, then by the active scene's name, and destroys the object that
 * passes; with no active scene the floe is still removed.
 */
#include "world/Remover.h"

#include "platform/physics/collider2d.h"
#include "world/Climber.h"

void Remover::OnTriggerEnter2D(physics::Collider2D& other) {
    if (!other.gameObject()->CompareTag("platform")) return;
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    if (s && s->name().find("Adventure") != std::string::npos) return;
    for (Climber* c : gameObject()->GetComponentsInChildren<Climber>(true)) {
        if (c->gameObject() == gameObject()) continue;
        c->transform().SetParent(nullptr, true);
        break;
    }
    engine::Destroy(other.gameObject());
}
