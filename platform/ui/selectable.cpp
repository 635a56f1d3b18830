/*
 * Keeps the pressed flag from pointer events and chooses the target graphic's tint from it in
 * LateUpdate. The tint is worked out anew on each call, so a change in a canvas group needs no
 * notification.
 */
#include "platform/ui/selectable.h"

#include "platform/ui/canvas_group.h"

namespace ui {

bool Selectable::IsInteractable() const { return interactable_ && GroupStateOf(*gameObject()).interactable; }

void Selectable::Awake() {
    RectTransform::Of(gameObject());
    if (!targetGraphic_) targetGraphic_ = gameObject()->GetComponent<Graphic>();
}

void Selectable::LateUpdate() {
    Graphic* g = targetGraphic_.get();
    if (!g) return;
    if (!IsInteractable()) g->setStateTint(colors_.disabledColor);
    else if (pressed_) g->setStateTint(colors_.pressedColor);
    else g->setStateTint(colors_.normalColor);
}

// UiSystem sends nothing to a disabled component, so a later release could not clear the flag.
void Selectable::OnDisable() {
    pressed_ = false;
    if (Graphic* g = targetGraphic_.get()) g->setStateTint(colors_.normalColor);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) pressed_ = true;
}

void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }

}  // namespace ui
