#include "platform/ui/event_system.h"

#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace ui {

EventSystem* EventSystem::current() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) return nullptr;
    for (EventSystem* es : e->FindObjectsOfType<EventSystem>())
        if (es->isActiveAndEnabled()) return es;
    return nullptr;
}

void EventSystem::Awake() { engine::Engine::Current().Service<UiSystem>(); }

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    engine::Engine& e = engine::Engine::Current();
    const input::PointerState* p = e.Service<input::Input>().pointer(pointerId < 0 ? 0 : pointerId);
    if (!p) return false;
    return !e.Service<UiSystem>().RaycastAll(p->position).empty();
}

std::vector<RaycastResult> EventSystem::RaycastAll(engine::Vector2 screen) const {
    return engine::Engine::Current().Service<UiSystem>().RaycastAll(screen);
}

}  // namespace ui
