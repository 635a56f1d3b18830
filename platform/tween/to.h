// Generic tweens: change any value through a getter and a setter. Every shortcut (transform,
// UI colour, fade, fill, size) is built on these.
#pragma once
#include <functional>
#include <type_traits>

#include "platform/engine/math.h"
#include "platform/tween/tween.h"

namespace engine {
class Object;
}

namespace tween {

// Value types To() works on.
template <class T>
inline constexpr bool kTweenable =
    std::is_same_v<T, float> || std::is_same_v<T, engine::Vector2> ||
    std::is_same_v<T, engine::Vector3> || std::is_same_v<T, engine::Color>;

// Tweens a value from getter() (read when the tween starts, after its delay) to `end` over
// `duration` seconds, calling setter each frame. `target` is the object the value belongs to
// (may be null): once it is destroyed the tween stops without touching the value again.
// T is float, engine::Vector2, engine::Vector3 or engine::Color (channels move linearly).
// Example: tween::To<float>(group, [g]{ return g->alpha(); }, [g](float a){ g->setAlpha(a); }, 0.f,
// 0.2f)
template <class T>
Tween To(engine::Object* target, std::type_identity_t<std::function<T()>> getter,
         std::type_identity_t<std::function<void(T)>> setter, T end, float duration);

// How a rotation tween turns.
enum class RotateMode {
    Fast,           // the shortest way to the end rotation (never more than 180 degrees)
    FastBeyond360,  // through every degree of the Euler difference: 720 on z spins twice
    WorldAxisAdd,   // adds the Euler angles about the world axes to the start rotation
    LocalAxisAdd,   // adds the Euler angles about the object's own axes
};

// Tweens a rotation to `endEuler` (degrees) over `duration` seconds. With SetRelative the
// end is the start's Euler angles plus `endEuler` (Fast, FastBeyond360).
Tween ToRotation(engine::Object* target, std::function<engine::Quaternion()> getter,
                 std::function<void(engine::Quaternion)> setter, engine::Vector3 endEuler,
                 float duration, RotateMode mode = RotateMode::Fast);

// Tweens only the alpha (0..1) of a colour value; the other channels are left as they are
// each frame (a fade of an image or a sprite).
Tween ToAlpha(engine::Object* target, std::function<engine::Color()> getter,
              std::function<void(engine::Color)> setter, float endAlpha, float duration);

}  // namespace tween
