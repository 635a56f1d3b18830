/*
 * Builds tweens that change a value through a getter and a setter. Each factory checks its two
 * functions, wraps them in a driver and passes ownership of that to detail::Launch. A driver works
 * in two steps: Begin reads the start and fixes the end, then Apply turns eased progress and a
 * loop number into a value for the setter. Apply relies on what Begin stored, so Begin must run
 * first.
 */
#include "platform/tween/to.h"

#include "platform/engine/log.h"
#include "platform/tween/core.h"

namespace tween {

namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;

// Colour has no arithmetic of its own; these make all value types alike.
template <class T>
T Plus(T a, T b) {
    return a + b;
}
template <class T>
T Minus(T a, T b) {
    return a - b;
}
template <class T>
T Times(T a, float s) {
    return a * s;
}
// Sums are not clamped, so an overshooting ease can take a channel outside 0..1 on the way.
template <>
Color Plus(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
// Channels of a difference may be negative: going from 1 to 0 gives a change of -1.
template <>
Color Minus(Color a, Color b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
template <>
Color Times(Color a, float s) {
    return {a.r * s, a.g * s, a.b * s, a.a * s};
}

// Keeps the change as well as the absolute end, because incremental loops add the change more than
// once.
template <class T>
class ValueDriver : public detail::Driver {
  public:
    ValueDriver(std::function<T()> get, std::function<void(T)> set, T end)
        : get_(std::move(get)), set_(std::move(set)), end_(end) {}

    void Begin(detail::TweenCore& core) override {
        // The getter is read once per Begin. Apply works from this stored start, so what other
        // code writes to the value meanwhile is overwritten.
        start_ = get_();
        // With start 2 and end_ 3, a relative tween ends at 5 with change 3; an absolute one ends
        // at 3 with change 1.
        endAbs_ = core.relative ? Plus(start_, end_) : end_;
        change_ = Minus(endAbs_, start_);
    }

    void Apply(detail::TweenCore& core, float eased, int loop) override {
        // Other loop types use step 0, so each of their loops covers the same range.
        int step = core.loopType == LoopType::Incremental ? loop : 0;
        // The two ends are set from the stored values, since start + (end - start) can miss the
        // end by a float rounding error.
        if (step == 0 && eased == 0) return set_(start_);
        if (step == 0 && eased == 1) return set_(endAbs_);
        // Start 2, change 3, incremental loop 2 and eased 0.5 give 2 + 3 * 2.5 = 9.5.
        set_(Plus(start_, Times(change_, static_cast<float>(step) + eased)));
    }

  private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    // end_ stays as the caller gave it, an offset when the tween is relative; Begin fills the
    // other three.
    T end_, start_{}, endAbs_{}, change_{};
};

// Holds the rotation both as quaternions and as Euler angles: Fast blends the quaternions, while
// FastBeyond360 needs the angles, as a quaternion cannot tell 720 degrees from 0.
class RotationDriver : public detail::Driver {
  public:
    RotationDriver(std::function<Quaternion()> get, std::function<void(Quaternion)> set,
                   Vector3 end, RotateMode mode)
        : get_(std::move(get)), set_(std::move(set)), end_(end), mode_(mode) {}

    void Begin(detail::TweenCore& core) override {
        q0_ = get_();
        e0_ = q0_.eulerAngles();
        // Only Fast and FastBeyond360 use this end. The two axis modes work from end_ directly, so
        // the relative setting does not change them.
        e1_ = core.relative ? e0_ + end_ : end_;
        q1_ = Quaternion::Euler(e1_);
    }

    void Apply(detail::TweenCore& core, float eased, int loop) override {
        int step = core.loopType == LoopType::Incremental ? loop : 0;
        if (step == 0 && eased == 0) return set_(q0_);
        // Counts whole loops plus the current part: end_ of 90 on z in incremental loop 1 at eased
        // 0.5 gives 1.5, a turn of 135 degrees.
        float k = static_cast<float>(step) + eased;
        switch (mode_) {
            case RotateMode::Fast:
                // Incremental loops have no meaning the short way round: each loop restarts.
                set_(eased == 1 ? q1_ : Quaternion::SlerpUnclamped(q0_, q1_, eased));
                return;
            case RotateMode::FastBeyond360:
                // Blends angles, not quaternions: z from 0 to 720 at k 0.25 stands at 180 degrees.
                set_(step == 0 && eased == 1 ? q1_ : Quaternion::Euler(e0_ + (e1_ - e0_) * k));
                return;
            case RotateMode::WorldAxisAdd:
                // The added turn stands on the left of the start rotation here and on the right in
                // LocalAxisAdd; that order is what selects world or own axes.
                set_(Quaternion::Euler(end_ * k) * q0_);
                return;
            case RotateMode::LocalAxisAdd:
                set_(q0_ * Quaternion::Euler(end_ * k));
                return;
        }
    }

  private:
    std::function<Quaternion()> get_;
    std::function<void(Quaternion)> set_;
    Vector3 end_;
    RotateMode mode_;
    Quaternion q0_, q1_;
    Vector3 e0_, e1_;
};

class AlphaDriver : public detail::Driver {
  public:
    AlphaDriver(std::function<Color()> get, std::function<void(Color)> set, float end)
        : get_(std::move(get)), set_(std::move(set)), end_(end) {}

    void Begin(detail::TweenCore& core) override {
        start_ = get_().a;
        endAbs_ = core.relative ? start_ + end_ : end_;
    }

    void Apply(detail::TweenCore& core, float eased, int loop) override {
        int step = core.loopType == LoopType::Incremental ? loop : 0;
        // Reads the colour afresh each time so that changes other code makes to r, g and b
        // survive; only alpha is replaced.
        Color c = get_();
        if (step == 0 && eased == 0)
            c.a = start_;
        else if (step == 0 && eased == 1)
            c.a = endAbs_;
        else
            c.a = start_ + (endAbs_ - start_) * (static_cast<float>(step) + eased);
        set_(c);
    }

  private:
    std::function<Color()> get_;
    std::function<void(Color)> set_;
    float end_, start_ = 0, endAbs_ = 0;
};

// Runs before a driver is built, because Begin and Apply call both functions untested and an empty
// std::function throws when called.
bool CheckAccess(bool hasGetter, bool hasSetter, const char* what) {
    if (hasGetter && hasSetter) return true;
    engine::LogError(engine::Format("tween: {0} needs a getter and a setter; no tween made", what));
    return false;
}

}  // namespace

// type_identity_t keeps the two functions out of template deduction: T comes from `end` or is
// named by the caller, and plain lambdas convert.
template <class T>
Tween To(engine::Object* target, std::type_identity_t<std::function<T()>> getter,
         std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
    static_assert(kTweenable<T>, "tween::To works on float, Vector2, Vector3 and Color");
    if (!CheckAccess(static_cast<bool>(getter), static_cast<bool>(setter), "To")) return {};
    return detail::Launch(
        std::make_unique<ValueDriver<T>>(std::move(getter), std::move(setter), end), target,
        duration);
}

// The template body is visible only in this source file, so a type added to kTweenable also needs
// an instantiation here or its callers will not link.
template Tween To<float>(engine::Object*, std::function<float()>, std::function<void(float)>, float,
                         float);
template Tween To<engine::Vector2>(engine::Object*, std::function<engine::Vector2()>,
                                   std::function<void(engine::Vector2)>, engine::Vector2, float);
template Tween To<Vector3>(engine::Object*, std::function<Vector3()>, std::function<void(Vector3)>,
                           Vector3, float);
template Tween To<Color>(engine::Object*, std::function<Color()>, std::function<void(Color)>, Color,
                         float);

// endEuler is the end rotation for Fast and FastBeyond360, but the amount to turn for the two axis
// modes.
Tween ToRotation(engine::Object* target, std::function<Quaternion()> getter,
                 std::function<void(Quaternion)> setter, Vector3 endEuler, float duration,
                 RotateMode mode) {
    if (!CheckAccess(static_cast<bool>(getter), static_cast<bool>(setter), "ToRotation")) return {};
    return detail::Launch(
        std::make_unique<RotationDriver>(std::move(getter), std::move(setter), endEuler, mode),
        target, duration);
}

Tween ToAlpha(engine::Object* target, std::function<Color()> getter,
              std::function<void(Color)> setter, float endAlpha, float duration) {
    if (!CheckAccess(static_cast<bool>(getter), static_cast<bool>(setter), "ToAlpha")) return {};
    return detail::Launch(
        std::make_unique<AlphaDriver>(std::move(getter), std::move(setter), endAlpha), target,
        duration);
}

}  // namespace tween
