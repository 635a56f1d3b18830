/*
 * Finds the nearest click handler at or above an object, checks that it may take input, then sends
 * it press, release and click in that order. All three share one event record.
 */
#include "platform/ui/click.h"

#include "platform/engine/engine.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace ui {

bool Click(engine::GameObject* go) {
    if (!go) {
        engine::LogError("ui::Click: no object");
        return false;
    }
    if (!go->activeInHierarchy()) {
        engine::LogWarning("ui::Click: '" + go->path() + "' is not active");
        return false;
    }
    engine::Component* handler = nullptr;
    // The break leaves only the component loop; the !handler test then stops the climb, so the
    // closest ancestor wins.
    for (engine::Transform* t = &go->transform(); t && !handler; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (c->isActiveAndEnabled() && !c->destroyRequested() && dynamic_cast<IPointerClickHandler*>(c.get())) {
                handler = c.get();
                break;
            }
    if (!handler) {
        engine::LogWarning("ui::Click: nothing clickable on '" + go->path() + "'");
        return false;
    }
    if (!GroupStateOf(*handler->gameObject()).blocksRaycasts) {
        engine::LogWarning("ui::Click: '" + go->path() + "' does not take touches now");
        return false;
    }
    // A handler that is not a Selectable has no interactable state and passes.
    if (auto* s = dynamic_cast<Selectable*>(handler); s && !s->IsInteractable()) {
        engine::LogWarning("ui::Click: '" + go->path() + "' is not interactable");
        return false;
    }
    PointerEventData ev;
    if (auto* rt = handler->gameObject()->GetComponent<RectTransform>()) ev.position = rt->screenPosition();
    ev.pressPosition = ev.position;
    // The hit stays the object asked for, even when a parent handles the click.
    ev.hit = go;
    // A listener may destroy the handler during press or release, so the reference is tested again
    // before each later step.
    engine::Ref<engine::Component> ref(handler);
    try {
        if (auto* d = dynamic_cast<IPointerDownHandler*>(handler)) d->OnPointerDown(ev);
        if (auto* u = ref ? dynamic_cast<IPointerUpHandler*>(ref.get()) : nullptr) u->OnPointerUp(ev);
        if (auto* c = ref ? dynamic_cast<IPointerClickHandler*>(ref.get()) : nullptr) c->OnPointerClick(ev);
    } catch (const std::exception& e) {
        engine::LogError("ui::Click on '" + go->path() + "' failed: " + e.what());
    }
    return true;
}

}  // namespace ui
