/*
 * Gives graphics their RectTransform and multiplies colour, state tint and group alpha into the
 * colour drawn.
 */
#include "platform/ui/graphic.h"

namespace ui {

void Graphic::Awake() { RectTransform::Of(gameObject()); }

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

engine::Color Graphic::DrawColor(float groupAlpha) const {
    return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a * groupAlpha};
}

}  // namespace ui
