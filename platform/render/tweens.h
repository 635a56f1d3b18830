// Tween shortcuts for world drawing. Each tween's target is the component, so tween::Kill on
// it stops the tween and destroying it stops the tween silently. Durations are seconds.
#pragma once
#include "platform/engine/math.h"
#include "platform/tween/tween.h"

namespace render {

class Camera;
class SpriteRenderer;

tween::Tween DOColor(SpriteRenderer* sprite, engine::Color end, float duration);
// Only the colour's alpha moves, to `end` (0..1).
tween::Tween DOFade(SpriteRenderer* sprite, float end, float duration);
// Orthographic size (half the view height, world units).
tween::Tween DOOrthoSize(Camera* camera, float end, float duration);

}  // namespace render
