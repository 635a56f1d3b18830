// Toggle: a click flips isOn and raises onValueChanged; its graphic (a checkmark) shows when on.
#pragma once
#include "platform/engine/ref.h"
#include "platform/ui/event.h"
#include "platform/ui/selectable.h"

namespace ui {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Changes the state; onValueChanged fires only when it differs.
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    // Shown (enabled) while on.
    Graphic* graphic() const { return graphic_.get(); }
    void setGraphic(Graphic* g);

    void OnPointerClick(PointerEventData& e) override;

private:
    void ShowState();
    bool isOn_ = true;
    engine::Ref<Graphic> graphic_;
};

}  // namespace ui
