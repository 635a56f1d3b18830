// Button: raises onClick when pressed and released over it (while interactable);
// onPointerDown / onPointerUp fire on press and release, for hold-to-act buttons.
#pragma once
#include "platform/ui/event.h"
#include "platform/ui/selectable.h"

namespace ui {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    Event<> onPointerDown;  // press on the button while interactable
    Event<> onPointerUp;    // release of a press that began on it (anywhere)

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace ui
