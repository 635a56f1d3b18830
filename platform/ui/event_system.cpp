/*
 * Keeps a per-engine list of enabled event systems and answers pointer queries through UiSystem.
 * OnEnable and OnDisable maintain the list, and current() takes the first usable entry.
 */
#include "platform/ui/event_system.h"

#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace ui {

namespace {
// Enabled event systems in the order they were enabled; asked every frame, so no scene walk.
engine::PerEngine<std::vector<engine::Ref<EventSystem>>> enabledSystems;
}  // namespace

EventSystem* EventSystem::current() {
    if (!engine::Engine::CurrentOrNull()) return nullptr;
    // An entry may be dead or marked for destruction while still listed, so each one is checked.
    for (auto& r : enabledSystems.get())
        if (EventSystem* es = r.get(); es && es->isActiveAndEnabled() && !es->destroyRequested()) return es;
    return nullptr;
}

void EventSystem::OnEnable() {
    auto& list = enabledSystems.get();
    // Removing its own entry first prevents duplicates and moves a re-enabled system to the end;
    // dead entries go too.
    std::erase_if(list, [this](const engine::Ref<EventSystem>& r) { return !r || r.get() == this; });
    list.emplace_back(this);
}

void EventSystem::OnDisable() {
    std::erase_if(enabledSystems.get(), [this](const engine::Ref<EventSystem>& r) { return !r || r.get() == this; });
}

void EventSystem::Awake() { engine::Engine::Current().Service<UiSystem>(); }

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    engine::Engine& e = engine::Engine::Current();
    // Any negative id means pointer 0, not just -1.
    const input::PointerState* p = e.Service<input::Input>().pointer(pointerId < 0 ? 0 : pointerId);
    if (!p) return false;
    return !e.Service<UiSystem>().RaycastAll(p->position).empty();
}

std::vector<RaycastResult> EventSystem::RaycastAll(engine::Vector2 screen) const {
    return engine::Engine::Current().Service<UiSystem>().RaycastAll(screen);
}

}  // namespace ui
