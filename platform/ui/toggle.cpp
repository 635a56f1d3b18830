/*
 * Holds an on/off state and mirrors it in the enabled flag of a graphic. Clicks go through
 * setIsOn, which updates state and graphic before listeners run.
 */
#include "platform/ui/toggle.h"

namespace ui {

void Toggle::ShowState() {
    if (Graphic* g = graphic_.get()) g->setEnabled(isOn_);
}

void Toggle::setGraphic(Graphic* g) {
    graphic_ = g;
    ShowState();
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowState();
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable() && isActiveAndEnabled()) setIsOn(!isOn_);
}

}  // namespace ui
