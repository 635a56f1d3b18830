/*
 * Turns the press state kept by Selectable into listener calls.
 */
#include "platform/ui/button.h"

namespace ui {

void Button::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (isPressed()) onPointerDown.Invoke();
}

void Button::OnPointerUp(PointerEventData& e) {
    // Read before the base call, which may clear the pressed state that decides whether to notify.
    bool wasPressed = isPressed();
    Selectable::OnPointerUp(e);
    if (wasPressed) onPointerUp.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable() && isActiveAndEnabled()) onClick.Invoke();
}

}  // namespace ui
