/*
 * Turns requests on a transform into generic tweens. Each function resolves its TransformArg
 * through Valid, then hands a getter, a setter and the end value or strength to To, ToRotation,
 * Punch, Shake or their rotation variants, either directly or through AxisTween and VectorTween.
 * The transform's GameObject is passed along as the target. Without a transform, one error is
 * logged and an empty handle is returned.
 */
#include "platform/tween/shortcuts.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/tween/vibration.h"

namespace tween {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// A null object becomes a null transform, so Valid reports it like any other missing transform.
TransformArg::TransformArg(engine::GameObject* go) : transform(go ? &go->transform() : nullptr) {}

namespace {

// The transform to tween, or null (logged) when the caller passed none.
Transform* Valid(const TransformArg& a, const char* what) {
    // Callers must test the result before using it, since Owner and the lambdas dereference the
    // pointer without a check. `what` is the public function's name, so the log shows which call
    // was at fault.
    if (!a.transform)
        engine::LogError(engine::Format("tween: {0} needs a transform; no tween made", what));
    return a.transform;
}

// The lambdas below hold only a raw Transform pointer. This target ties each tween to the object
// that owns the transform, so every shortcut must pass it.
engine::GameObject* Owner(Transform* t) {
    return t->gameObject();
}

// One axis of a vector value; the other axes keep whatever they hold when each frame is set.
Tween AxisTween(Transform* t, float end, float duration, int axis,
                Vector3 (Transform::*get)() const, void (Transform::*set)(Vector3)) {
    return To<float>(
        Owner(t),
        [t, get, axis] {
            // Axis 0 is x, 1 is y, and any other number is z.
            Vector3 v = (t->*get)();
            return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
        },
        [t, get, set, axis](float x) {
            // The vector is read again at each write instead of being captured once, so tweens on
            // different axes can run together. With the position at (1, 2, 3), an x tween writing
            // 4 stores (4, 2, 3); if a y tween then writes 7, the result is (4, 7, 3).
            Vector3 v = (t->*get)();
            (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = x;
            (t->*set)(v);
        },
        end, duration);
}

// Writes all three components each time, unlike AxisTween. Running it beside an axis tween of the
// same property makes the two overwrite each other, and the later write wins. The getter and
// setter must belong to the same property, or the tween would start from an unrelated value.
Tween VectorTween(Transform* t, Vector3 end, float duration, Vector3 (Transform::*get)() const,
                  void (Transform::*set)(Vector3)) {
    return To<Vector3>(
        Owner(t), [t, get] { return (t->*get)(); }, [t, set](Vector3 v) { (t->*set)(v); }, end,
        duration);
}

}  // namespace

Tween DOMove(TransformArg a, Vector3 end, float duration) {
    Transform* t = Valid(a, "DOMove");
    // Uses the world-space accessors, so `end` is a point in the world whatever the transform's
    // parent is. The empty handle returned for a missing transform is one that Append and Join
    // refuse with a logged error.
    return t ? VectorTween(t, end, duration, &Transform::position, &Transform::setPosition)
             : Tween{};
}
Tween DOMoveX(TransformArg a, float end, float duration) {
    Transform* t = Valid(a, "DOMoveX");
    // Reads and writes the whole world position, replacing only x. Under a rotated parent, this
    // can change more than one local coordinate.
    return t ? AxisTween(t, end, duration, 0, &Transform::position, &Transform::setPosition)
             : Tween{};
}
Tween DOMoveY(TransformArg a, float end, float duration) {
    Transform* t = Valid(a, "DOMoveY");
    return t ? AxisTween(t, end, duration, 1, &Transform::position, &Transform::setPosition)
             : Tween{};
}
Tween DOMoveZ(TransformArg a, float end, float duration) {
    Transform* t = Valid(a, "DOMoveZ");
    return t ? AxisTween(t, end, duration, 2, &Transform::position, &Transform::setPosition)
             : Tween{};
}
Tween DOLocalMove(TransformArg a, Vector3 end, float duration) {
    Transform* t = Valid(a, "DOLocalMove");
    // Same tween as DOMove but in the parent's space, so the object keeps following a parent that
    // moves meanwhile.
    return t ? VectorTween(t, end, duration, &Transform::localPosition,
                           &Transform::setLocalPosition)
             : Tween{};
}
Tween DOLocalMoveX(TransformArg a, float end, float duration) {
    Transform* t = Valid(a, "DOLocalMoveX");
    // The axis is the parent's x, not the world's; the two differ when the parent is rotated.
    return t ? AxisTween(t, end, duration, 0, &Transform::localPosition,
                         &Transform::setLocalPosition)
             : Tween{};
}
Tween DOLocalMoveY(TransformArg a, float end, float duration) {
    Transform* t = Valid(a, "DOLocalMoveY");
    return t ? AxisTween(t, end, duration, 1, &Transform::localPosition,
                         &Transform::setLocalPosition)
             : Tween{};
}
Tween DOLocalMoveZ(TransformArg a, float end, float duration) {
    Transform* t = Valid(a, "DOLocalMoveZ");
    return t ? AxisTween(t, end, duration, 2, &Transform::localPosition,
                         &Transform::setLocalPosition)
             : Tween{};
}

Tween DOScale(TransformArg a, Vector3 end, float duration) {
    Transform* t = Valid(a, "DOScale");
    return t ? VectorTween(t, end, duration, &Transform::localScale, &Transform::setLocalScale)
             : Tween{};
}
Tween DOScale(TransformArg a, float end, float duration) {
    // The braced Vector3 selects the vector overload, which also does the check for a missing
    // transform, so the error is logged once.
    return DOScale(a, Vector3{end, end, end}, duration);
}
Tween DOScaleX(TransformArg a, float end, float duration) {
    Transform* t = Valid(a, "DOScaleX");
    // Changes x alone, so it can run beside DOScaleY, but not beside a DOScale, which writes x as
    // well.
    return t ? AxisTween(t, end, duration, 0, &Transform::localScale, &Transform::setLocalScale)
             : Tween{};
}
Tween DOScaleY(TransformArg a, float end, float duration) {
    Transform* t = Valid(a, "DOScaleY");
    return t ? AxisTween(t, end, duration, 1, &Transform::localScale, &Transform::setLocalScale)
             : Tween{};
}

Tween DORotate(TransformArg a, Vector3 endEuler, float duration, RotateMode mode) {
    Transform* t = Valid(a, "DORotate");
    if (!t) return {};
    // Only the end is given in Euler angles; the current rotation is read and written as a
    // quaternion. `mode` is passed through untouched, so how the angles are reached is decided in
    // ToRotation.
    return ToRotation(
        Owner(t), [t] { return t->rotation(); }, [t](Quaternion q) { t->setRotation(q); }, endEuler,
        duration, mode);
}
Tween DOLocalRotate(TransformArg a, Vector3 endEuler, float duration, RotateMode mode) {
    Transform* t = Valid(a, "DOLocalRotate");
    if (!t) return {};
    // Differs from DORotate only in the accessor pair, which makes endEuler relative to the
    // parent.
    return ToRotation(
        Owner(t), [t] { return t->localRotation(); }, [t](Quaternion q) { t->setLocalRotation(q); },
        endEuler, duration, mode);
}

Tween DOPunchPosition(TransformArg a, Vector3 punch, float duration, int vibrato,
                      float elasticity) {
    Transform* t = Valid(a, "DOPunchPosition");
    if (!t) return {};
    // Works on the local position, so `punch` is given along the parent's axes and a moving parent
    // does not disturb it.
    return Punch(
        Owner(t), [t] { return t->localPosition(); }, [t](Vector3 v) { t->setLocalPosition(v); },
        punch, duration, vibrato, elasticity);
}
Tween DOPunchScale(TransformArg a, Vector3 punch, float duration, int vibrato, float elasticity) {
    Transform* t = Valid(a, "DOPunchScale");
    if (!t) return {};
    // Here `punch` is in units of scale, not metres: 0.2 on x refers to a fifth of the unscaled
    // width.
    return Punch(
        Owner(t), [t] { return t->localScale(); }, [t](Vector3 v) { t->setLocalScale(v); }, punch,
        duration, vibrato, elasticity);
}
Tween DOPunchRotation(TransformArg a, Vector3 punch, float duration, int vibrato,
                      float elasticity) {
    Transform* t = Valid(a, "DOPunchRotation");
    if (!t) return {};
    // Takes the punch as a vector, but the value it reads and writes is a quaternion, hence
    // PunchRotation instead of Punch.
    return PunchRotation(
        Owner(t), [t] { return t->localRotation(); }, [t](Quaternion q) { t->setLocalRotation(q); },
        punch, duration, vibrato, elasticity);
}

Tween DOShakePosition(TransformArg a, float duration, float strength, int vibrato, float randomness,
                      bool fadeOut) {
    // A single strength leaves z at 0: 0.5 becomes (0.5, 0.5, 0). Callers who want depth to shake
    // too must use the vector overload.
    return DOShakePosition(a, duration, Vector3{strength, strength, 0}, vibrato, randomness,
                           fadeOut);
}
Tween DOShakePosition(TransformArg a, float duration, Vector3 strength, int vibrato,
                      float randomness, bool fadeOut) {
    Transform* t = Valid(a, "DOShakePosition");
    if (!t) return {};
    return Shake(
        Owner(t), [t] { return t->localPosition(); }, [t](Vector3 v) { t->setLocalPosition(v); },
        duration, strength, vibrato, randomness, fadeOut);
}
Tween DOShakeScale(TransformArg a, float duration, float strength, int vibrato, float randomness,
                   bool fadeOut) {
    // Also leaves z at 0, unlike the single-number DOScale, which sets all three axes.
    return DOShakeScale(a, duration, Vector3{strength, strength, 0}, vibrato, randomness, fadeOut);
}
Tween DOShakeScale(TransformArg a, float duration, Vector3 strength, int vibrato, float randomness,
                   bool fadeOut) {
    Transform* t = Valid(a, "DOShakeScale");
    if (!t) return {};
    return Shake(
        Owner(t), [t] { return t->localScale(); }, [t](Vector3 v) { t->setLocalScale(v); },
        duration, strength, vibrato, randomness, fadeOut);
}
Tween DOShakeRotation(TransformArg a, float duration, float strength, int vibrato, float randomness,
                      bool fadeOut) {
    // The single strength goes to z alone: 90 becomes (0, 0, 90), a shake within the x-y plane.
    return DOShakeRotation(a, duration, Vector3{0, 0, strength}, vibrato, randomness, fadeOut);
}
Tween DOShakeRotation(TransformArg a, float duration, Vector3 strength, int vibrato,
                      float randomness, bool fadeOut) {
    Transform* t = Valid(a, "DOShakeRotation");
    if (!t) return {};
    // The single-strength overload ends here too, so a change to the accessors or to the argument
    // order affects both.
    return ShakeRotation(
        Owner(t), [t] { return t->localRotation(); }, [t](Quaternion q) { t->setLocalRotation(q); },
        duration, strength, vibrato, randomness, fadeOut);
}

}  // namespace tween
