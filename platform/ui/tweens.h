// Tween shortcuts for UI values. Each tween's target is the component, so tween::Kill on it
// stops the tween and destroying it stops the tween silently. Durations are seconds.
#pragma once
#include "platform/engine/math.h"
#include "platform/tween/tween.h"

namespace ui {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

// Canvas group alpha to `end` (0..1).
tween::Tween DOFade(CanvasGroup* group, float end, float duration);
// Colour alpha of an image or text to `end`.
tween::Tween DOFade(Graphic* graphic, float end, float duration);
tween::Tween DOColor(Graphic* graphic, engine::Color end, float duration);
tween::Tween DOFillAmount(Image* image, float end, float duration);
// Anchored position (canvas units) and size delta.
tween::Tween DOAnchorPos(RectTransform* rect, engine::Vector2 end, float duration);
tween::Tween DOAnchorPosX(RectTransform* rect, float endX, float duration);
tween::Tween DOAnchorPosY(RectTransform* rect, float endY, float duration);
tween::Tween DOSizeDelta(RectTransform* rect, engine::Vector2 end, float duration);

}  // namespace ui
