/*
 * Makes punches and shakes, which push a value off its start and bring it back. Each factory
 * builds an offset function of progress, wraps it in a driver and launches it with a linear ease.
 * Begin stores the start and Apply offsets that stored start, so nothing adds up from frame to
 * frame. A punch is computed by formula at each call, while a shake draws its random points before
 * launch and later only interpolates between them.
 */
#include "platform/tween/vibration.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/tween/core.h"
#include "platform/tween/tweens.h"

namespace tween {

namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr float kTwoPi = 6.28318530717958647692f;

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

using OffsetFn = std::function<Vector3(float)>;

// start + offset(progress); both ends sit exactly on the start.
class VectorOffsetDriver : public detail::Driver {
  public:
    VectorOffsetDriver(std::function<Vector3()> get, std::function<void(Vector3)> set,
                       OffsetFn offset)
        : get_(std::move(get)), set_(std::move(set)), offset_(std::move(offset)) {}
    // The core is not used, so SetRelative has no effect, and Apply ignores the loop number:
    // incremental loops swing about the same start.
    void Begin(detail::TweenCore&) override { start_ = get_(); }
    void Apply(detail::TweenCore&, float eased, int) override {
        // At or beyond either end the stored start itself is set, so no rounding error is left in
        // the value.
        set_(eased <= 0 || eased >= 1 ? start_ : start_ + offset_(eased));
    }

  private:
    std::function<Vector3()> get_;
    std::function<void(Vector3)> set_;
    OffsetFn offset_;
    Vector3 start_;
};

// start turned by the offset's Euler angles about its own axes; both ends exactly the start.
class RotationOffsetDriver : public detail::Driver {
  public:
    RotationOffsetDriver(std::function<Quaternion()> get, std::function<void(Quaternion)> set,
                         OffsetFn offset)
        : get_(std::move(get)), set_(std::move(set)), offset_(std::move(offset)) {}
    void Begin(detail::TweenCore&) override { start_ = get_(); }
    void Apply(detail::TweenCore&, float eased, int) override {
        // The turn is applied to the stored start, not to the current rotation, so turns do not
        // pile up.
        set_(eased <= 0 || eased >= 1 ? start_ : start_ * Quaternion::Euler(offset_(eased)));
    }

  private:
    std::function<Quaternion()> get_;
    std::function<void(Quaternion)> set_;
    OffsetFn offset_;
    Quaternion start_;
};

bool CheckAccess(bool ok, const char* what) {
    if (!ok)
        engine::LogError(
            engine::Format("tween: {0} needs a getter and a setter; no tween made", what));
    return ok;
}

// Replaces bad input instead of refusing it: a zero punch gives zero offsets, and the caller still
// gets a tween.
OffsetFn PunchCurve(Vector3 punch, float duration, int vibrato, float elasticity,
                    const char* what) {
    if (!Finite(punch)) {
        engine::LogError(engine::Format("tween: {0} needs a finite punch; it stays still", what));
        punch = {};
    }
    // Comes before the clamp, whose comparisons do not catch NaN.
    if (!std::isfinite(elasticity)) elasticity = 1;
    elasticity = std::clamp(elasticity, 0.f, 1.f);
    int swings = VibrationCount(static_cast<float>(vibrato), duration);
    // Captures by value, because the function is kept by the driver long after this call returns.
    return
        [punch, swings, elasticity](float t) { return PunchOffset(punch, swings, elasticity, t); };
}

// The shake path is drawn now, from the service's own generator, so the draws happen in the
// order the game makes its shakes, the same on every peer.
bool ShakeCurve(float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut,
                const char* what, OffsetFn& out) {
    Tweens* service = CurrentTweens();
    if (!service) return false;
    // A bad strength becomes zero but the path is still drawn, so the generator moves on by the
    // same number of draws and later shakes keep their paths.
    if (!Finite(strength)) {
        engine::LogError(
            engine::Format("tween: {0} needs a finite strength; it stays still", what));
        strength = {};
    }
    if (!std::isfinite(randomness)) randomness = 90;
    // Zero leads VibrationCount to its minimum of 1. Launch gets the caller's own duration and
    // reports it.
    if (!std::isfinite(duration)) duration = 0;
    // Shared because std::function needs a copyable callable; copies of it then use one path
    // instead of each copying the points.
    auto path = std::make_shared<ShakePath>(service->shakeRandom(), strength,
                                            VibrationCount(static_cast<float>(vibrato), duration),
                                            randomness, fadeOut);
    out = [path](float t) { return path->At(t); };
    return true;
}

}  // namespace

// Turns a rate per second into a whole count: 10 over 0.5 s gives 5, and 10 over 0.04 s rounds to
// 0 and is raised to 1.
int VibrationCount(float vibrato, float duration) {
    if (!std::isfinite(vibrato) || !std::isfinite(duration)) return 1;
    double n = std::round(static_cast<double>(vibrato) * duration);
    // Clamps while still a double, since converting an out-of-range double to int is undefined.
    // The upper limit also bounds how many points a shake stores.
    return static_cast<int>(std::clamp(n, 1.0, 10000.0));
}

// A sine with `swings` full turns, fading linearly to nothing. With punch 1, 2 swings and
// elasticity 0.5, t 0.125 gives 1 * 0.875 = 0.875, and t 0.375 gives -0.5 * 0.625 = -0.3125.
// Elasticity 0 removes the swing past the start.
Vector3 PunchOffset(Vector3 punch, int swings, float elasticity, float t) {
    if (t <= 0 || t >= 1) return {};
    float wave = std::sin(kTwoPi * static_cast<float>(std::max(swings, 1)) * t);
    // Swings back past the start are the forward swing scaled by the elasticity.
    if (wave < 0) wave *= elasticity;
    return punch * (wave * (1 - t));
}

// Asks the generator for two numbers per point, so a count of 3 makes six calls. Changing their
// number or order changes this path and those of later shakes from the same generator.
ShakePath::ShakePath(engine::RandomGenerator& random, Vector3 strength, int count, float randomness,
                     bool fadeOut) {
    count = std::max(count, 1);
    randomness = std::clamp(randomness, 0.f, 180.f);
    points_.reserve(static_cast<size_t>(count));
    float angle = random.Range(0.f, 360.f);
    for (int k = 0; k < count; ++k) {
        // Each point lies roughly opposite the last. Randomness 0 goes back and forth along one
        // line (30, 210, 390 degrees), while 180 allows any direction.
        if (k > 0) angle += 180.f + random.Range(-randomness, randomness);
        // The angle only covers x and y, so z gets its own draw, with a factor that flips between
        // 1 and -1 from point to point.
        float zSide = (k % 2 == 0 ? 1.f : -1.f) * random.value();
        // Count 4 gives 0.8, 0.6, 0.4 and 0.2. The last point is not zero because one more leg
        // leads back to the start.
        float fade =
            fadeOut ? 1.f - static_cast<float>(k + 1) / static_cast<float>(count + 1) : 1.f;
        float rad = angle * engine::kDeg2Rad;
        points_.push_back(
            Vector3{strength.x * std::cos(rad), strength.y * std::sin(rad), strength.z * zSide} *
            fade);
    }
}

// With 3 points there are 4 legs: t 0.375 gives s 1.5, so leg 1 at f 0.5, halfway between the
// first and second points.
Vector3 ShakePath::At(float t) const {
    if (t <= 0 || t >= 1 || points_.empty()) return {};
    // The start, the turning points, then back to the start: count + 1 equal legs.
    const int legs = static_cast<int>(points_.size()) + 1;
    float s = t * static_cast<float>(legs);
    // Rounding can lift s to `legs` when t is just below 1; the limit keeps it on the last leg.
    int i = std::min(static_cast<int>(s), legs - 1);
    float f = s - static_cast<float>(i);
    // Numbers the points from 1; 0 and anything past the last point stand for the start, a zero
    // offset.
    auto point = [this](int j) {
        return j <= 0 || j > static_cast<int>(points_.size()) ? Vector3{}
                                                              : points_[static_cast<size_t>(j - 1)];
    };
    return Vector3::LerpUnclamped(point(i), point(i + 1), f);
}

Tween Punch(engine::Object* target, std::function<Vector3()> getter,
            std::function<void(Vector3)> setter, Vector3 punch, float duration, int vibrato,
            float elasticity) {
    if (!CheckAccess(getter && setter, "Punch")) return {};
    auto curve = PunchCurve(punch, duration, vibrato, elasticity, "Punch");
    // The curve already holds the swing and its fade, so progress has to run evenly. An ease
    // reaching 1 early would put the value back at its start there.
    return detail::Launch(
               std::make_unique<VectorOffsetDriver>(std::move(getter), std::move(setter), curve),
               target, duration)
        .SetEase(Ease::Linear);
}

// Uses the same curve as Punch, with the offset read as Euler angles in degrees.
Tween PunchRotation(engine::Object* target, std::function<Quaternion()> getter,
                    std::function<void(Quaternion)> setter, Vector3 punch, float duration,
                    int vibrato, float elasticity) {
    if (!CheckAccess(getter && setter, "PunchRotation")) return {};
    auto curve = PunchCurve(punch, duration, vibrato, elasticity, "PunchRotation");
    return detail::Launch(
               std::make_unique<RotationOffsetDriver>(std::move(getter), std::move(setter), curve),
               target, duration)
        .SetEase(Ease::Linear);
}

Tween Shake(engine::Object* target, std::function<Vector3()> getter,
            std::function<void(Vector3)> setter, float duration, Vector3 strength, int vibrato,
            float randomness, bool fadeOut) {
    // Checked before the path is drawn, so a refused call takes nothing from the shake generator.
    if (!CheckAccess(getter && setter, "Shake")) return {};
    OffsetFn curve;
    if (!ShakeCurve(duration, strength, vibrato, randomness, fadeOut, "Shake", curve)) return {};
    return detail::Launch(
               std::make_unique<VectorOffsetDriver>(std::move(getter), std::move(setter), curve),
               target, duration)
        .SetEase(Ease::Linear);
}

Tween ShakeRotation(engine::Object* target, std::function<Quaternion()> getter,
                    std::function<void(Quaternion)> setter, float duration, Vector3 strength,
                    int vibrato, float randomness, bool fadeOut) {
    if (!CheckAccess(getter && setter, "ShakeRotation")) return {};
    OffsetFn curve;
    // False means that there is no service; `curve` is then still empty and must not reach a
    // driver.
    if (!ShakeCurve(duration, strength, vibrato, randomness, fadeOut, "ShakeRotation", curve))
        return {};
    return detail::Launch(
               std::make_unique<RotationOffsetDriver>(std::move(getter), std::move(setter), curve),
               target, duration)
        .SetEase(Ease::Linear);
}

}  // namespace tween
