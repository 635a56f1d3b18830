// Graphic: base of the drawn UI elements (Image, Text). Draws in its RectTransform's rect,
// its colour multiplied by the canvas groups above it and by a selectable's state tint.
#pragma once
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"

namespace render {
class Renderer;
}

namespace ui {

class Graphic : public engine::Component {
public:
    engine::Color color() const { return color_; }
    void setColor(engine::Color c) { color_ = c; }
    // Whether touches hit this graphic (and so the buttons above it).
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool r) { raycastTarget_ = r; }
    // Set by a Button/Toggle/... for its pressed / disabled look; multiplies the colour.
    engine::Color stateTint() const { return tint_; }
    void setStateTint(engine::Color c) { tint_ = c; }

    // The element's RectTransform (added when missing, e.g. before the object wakes).
    // The element's RectTransform (added when missing, e.g. before the object wakes).
    RectTransform* rectTransform() const;

    void Awake() override;
    // Draws with the element's placement and the alpha of the groups above it.
    virtual void DrawUi(render::Renderer& renderer, const Placement& place, float groupAlpha) = 0;

protected:
    // colour * tint * group alpha.
    engine::Color DrawColor(float groupAlpha) const;

private:
    engine::Color color_ = engine::Color::white();
    engine::Color tint_ = engine::Color::white();
    bool raycastTarget_ = true;
};

}  // namespace ui
