// Selectable: base of the controls (Button, Toggle, InputField, Scrollbar). It tracks the
// pressed state, answers whether it takes input (its own flag and every canvas group above
// it), and tints its target graphic for the pressed and disabled looks.
#pragma once
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"

namespace ui {

struct ColorBlock {
    engine::Color normalColor = engine::Color::white();
    engine::Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    engine::Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public engine::Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool v) { interactable_ = v; }
    // Own flag, and every canvas group above allows interaction.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

    // The graphic that shows the state tint (default: the Graphic on the same object).
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void setTargetGraphic(Graphic* g) { targetGraphic_ = g; }
    const ColorBlock& colors() const { return colors_; }
    void setColors(const ColorBlock& c) { colors_ = c; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

private:
    bool interactable_ = true;
    bool pressed_ = false;
    engine::Ref<Graphic> targetGraphic_;
    ColorBlock colors_;
};

}  // namespace ui
