// Tween handles: a cheap copyable reference to one running tween or sequence.
//
// A tween changes one value from its start (read when the tween starts, after its delay)
// to its end over `duration` seconds of scaled time, then completes and is gone. Setters
// return the handle, so calls chain: `tween::DOMove(t, p,
// 0.5f).SetEase(Ease::InOutSine).SetDelay(1)`. A default-constructed handle, or one whose tween has
// ended, ignores every call. All times are seconds. Main thread only.
#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "platform/tween/ease.h"

namespace engine {
class Object;
}

namespace tween {

namespace detail {
struct TweenCore;
}

// How a tween with several loops plays them. Restart: each loop runs start -> end again.
// Yoyo: every other loop runs end -> start (the ease mirrored). Incremental: each loop
// continues from where the last ended, adding the same change again.
enum class LoopType { Restart, Yoyo, Incremental };

constexpr int kInfiniteLoops = -1;

class Tween {
  public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    // --- settings (set them before the tween starts; a tween starts on its first update) ---
    // Seconds to wait before starting; the start value is read when the wait is over.
    Tween SetDelay(float seconds) const;
    Tween SetEase(Ease ease) const;
    // Ease with a shape: `overshoot` is Back's overshoot, Elastic's amplitude or the Flash
    // count (see EaseShape); `period` is Elastic's period.
    Tween SetEase(Ease ease, float overshoot, float period = kDefaultElasticPeriod) const;
    // Ease by name ("InOutSine"); an unknown name is logged and the ease is kept.
    Tween SetEase(std::string_view easeName) const;
    Tween SetEase(const char* easeName) const { return SetEase(std::string_view(easeName)); }
    // Own curve: linear progress 0..1 in, eased progress out (should answer 1 at 1).
    Tween SetEase(std::function<float(float)> curve) const;
    // Number of loops (1 = play once, -1 = endless) and how they repeat.
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    // true: advance by real (unscaled) time, so time scale 0 does not stop it.
    Tween SetUpdate(bool independentUpdate) const;
    // The end value is an offset from the start value rather than an absolute value.
    Tween SetRelative(bool relative = true) const;
    // The object this tween belongs to: Kill(target) finds it, and it stops silently
    // once the object is destroyed. Shortcuts set it for you.
    Tween SetTarget(engine::Object* target) const;

    // --- callbacks (an exception thrown by one is logged; the tween goes on) ---
    Tween OnStart(std::function<void()> fn) const;         // when the delay is over
    Tween OnUpdate(std::function<void()> fn) const;        // after every value change
    Tween OnStepComplete(std::function<void()> fn) const;  // at the end of every loop
    Tween OnComplete(std::function<void()> fn) const;      // when the last loop ends
    Tween OnKill(std::function<void()> fn) const;          // when the tween ends in any way

    // --- control ---
    // Stops the tween now; with complete, it first jumps to its end (OnComplete runs).
    void Kill(bool complete = false) const;
    // Jumps to the end value now and completes (an endless tween ends its current loop).
    void Complete() const;
    void Pause() const;
    void Play() const;

    // --- state ---
    // Not yet killed or completed.
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    // Completed normally (also true after it has been removed).
    bool IsComplete() const;
    // Seconds played after the delay, loops included.
    float Elapsed() const;
    // One loop's length in seconds (for a sequence, its laid-out length).
    float Duration() const;
    bool IsSequence() const;
    engine::Object* target() const;

    // --- sequences (see sequence.h; on a plain tween these are logged and ignored) ---
    // Adds a tween at the sequence's end; the tween is then driven by the sequence only.
    Tween Append(const Tween& t) const;
    // Adds a tween at the start time of the last appended (or joined) one: they run together.
    Tween Join(const Tween& t) const;
    // Adds a tween at a given time of the sequence (seconds from its start).
    Tween Insert(float atSeconds, const Tween& t) const;
    // Adds a tween at the sequence's start, shifting everything else later.
    Tween Prepend(const Tween& t) const;
    // Adds an empty stretch at the end / at the start.
    Tween AppendInterval(float seconds) const;
    Tween PrependInterval(float seconds) const;
    // Calls fn when the sequence reaches its current end / the given time.
    Tween AppendCallback(std::function<void()> fn) const;
    Tween InsertCallback(float atSeconds, std::function<void()> fn) const;

    explicit operator bool() const { return core_ != nullptr; }
    bool operator==(const Tween& o) const { return core_ == o.core_; }
    const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

  private:
    std::shared_ptr<detail::TweenCore> core_;
};

}  // namespace tween
