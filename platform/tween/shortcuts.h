// Transform shortcuts: tweens of a transform's position, scale and rotation. Each one's target
// is the transform's GameObject, so tween::Kill(gameObject) stops it and destroying the object
// stops it silently. Positions are metres, angles degrees, durations seconds.
#pragma once
#include "platform/engine/math.h"
#include "platform/tween/to.h"
#include "platform/tween/tween.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace tween {

// Accepts a transform by reference or pointer, or a GameObject pointer (its transform).
struct TransformArg {
    TransformArg(engine::Transform& t) : transform(&t) {}
    TransformArg(engine::Transform* t) : transform(t) {}
    TransformArg(engine::GameObject* go);
    engine::Transform* transform = nullptr;
};

// --- position (world) and local position ---
Tween DOMove(TransformArg t, engine::Vector3 end, float duration);
Tween DOMoveX(TransformArg t, float endX, float duration);
Tween DOMoveY(TransformArg t, float endY, float duration);
Tween DOMoveZ(TransformArg t, float endZ, float duration);
Tween DOLocalMove(TransformArg t, engine::Vector3 end, float duration);
Tween DOLocalMoveX(TransformArg t, float endX, float duration);
Tween DOLocalMoveY(TransformArg t, float endY, float duration);
Tween DOLocalMoveZ(TransformArg t, float endZ, float duration);

// --- local scale ---
Tween DOScale(TransformArg t, engine::Vector3 end, float duration);
// Uniform: every axis (x, y and z) goes to `end`.
Tween DOScale(TransformArg t, float end, float duration);
Tween DOScaleX(TransformArg t, float endX, float duration);
Tween DOScaleY(TransformArg t, float endY, float duration);

// --- rotation (world) and local rotation, to Euler angles ---
Tween DORotate(TransformArg t, engine::Vector3 endEuler, float duration,
               RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(TransformArg t, engine::Vector3 endEuler, float duration,
                    RotateMode mode = RotateMode::Fast);

// --- punch: local position / local scale / local rotation (see vibration.h for the curve) ---
Tween DOPunchPosition(TransformArg t, engine::Vector3 punch, float duration, int vibrato = 10,
                      float elasticity = 1);
Tween DOPunchScale(TransformArg t, engine::Vector3 punch, float duration, int vibrato = 10,
                   float elasticity = 1);
Tween DOPunchRotation(TransformArg t, engine::Vector3 punch, float duration, int vibrato = 10,
                      float elasticity = 1);

// --- shake: local position / local scale / local rotation (see vibration.h) ---
// A float strength shakes position and scale in x and y (the game's plane) and rotation about z;
// a vector strength gives each axis its own.
Tween DOShakePosition(TransformArg t, float duration, float strength = 1, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
Tween DOShakePosition(TransformArg t, float duration, engine::Vector3 strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
Tween DOShakeScale(TransformArg t, float duration, float strength = 1, int vibrato = 10,
                   float randomness = 90, bool fadeOut = true);
Tween DOShakeScale(TransformArg t, float duration, engine::Vector3 strength, int vibrato = 10,
                   float randomness = 90, bool fadeOut = true);
Tween DOShakeRotation(TransformArg t, float duration, float strength = 90, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
Tween DOShakeRotation(TransformArg t, float duration, engine::Vector3 strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);

}  // namespace tween
