/*
 * Implements the handle's settings, callbacks, control and state queries, all acting on the core
 * that copies of a handle share. The methods are const because they change that core and not the
 * handle, so a change made through one copy shows in the others. Setters given a bad value log it,
 * keep the old setting and still return the handle, so a chain goes on. Delay and loops are locked
 * once the tween has started or joined a sequence, while eases and callbacks stay open to change.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/ref.h"
#include "platform/tween/core.h"

namespace tween {

namespace {

// Settings that shape the timeline cannot change once a sequence holds the tween
// (its place there is already laid out) or once it has started.
bool TimelineLocked(const detail::TweenCore& c, const char* what) {
    // Tested before `started`, so a tween that is both nested and started gets the message about
    // the sequence.
    if (c.nested) {
        engine::LogWarning(
            engine::Format("tween: {0} ignored, the tween is already in a sequence", what));
        return true;
    }
    if (c.started) {
        engine::LogWarning(
            engine::Format("tween: {0} ignored, the tween has already started", what));
        return true;
    }
    return false;
}

}  // namespace

Tween Tween::SetDelay(float seconds) const {
    if (!core_ || core_->killed) return *this;
    // isfinite is needed beside the comparison because NaN < 0 is false.
    if (!std::isfinite(seconds) || seconds < 0) {
        engine::LogError(engine::Format(
            "tween: SetDelay needs a finite delay of at least 0 s, got {0}", seconds));
        return *this;
    }
    if (!TimelineLocked(*core_, "SetDelay")) core_->delay = seconds;
    return *this;
}

Tween Tween::SetEase(Ease ease) const {
    if (core_) {
        core_->ease = EaseShape{ease};
        // Drops a curve set by an earlier call, so it does not stay beside the new ease.
        core_->curve = nullptr;
    }
    return *this;
}

Tween Tween::SetEase(Ease ease, float overshoot, float period) const {
    if (!core_) return *this;
    // The period is checked for every ease, also those without one: passing 0 with a Back ease
    // rejects the whole call and keeps the old ease.
    if (!std::isfinite(overshoot) || !std::isfinite(period) || period <= 0) {
        engine::LogError("tween: SetEase needs a finite overshoot and a period above 0");
        return *this;
    }
    EaseShape shape{ease};
    // `overshoot` goes to one of two fields: an elastic ease with 2 gets amplitude 2 and keeps the
    // default overshoot; other eases get the reverse.
    bool elastic =
        ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic;
    (elastic ? shape.amplitude : shape.overshoot) = overshoot;
    shape.period = period;
    core_->ease = shape;
    core_->curve = nullptr;
    return *this;
}

Tween Tween::SetEase(std::string_view easeName) const {
    if (!core_) return *this;
    auto ease = EaseFromName(easeName);
    if (!ease) {
        engine::LogError("tween: unknown ease \"" + std::string(easeName) + "\"");
        return *this;
    }
    // Goes through the plain overload, so the shape returns to its defaults and an own curve is
    // dropped.
    return SetEase(*ease);
}

Tween Tween::SetEase(std::function<float(float)> curve) const {
    if (!core_) return *this;
    if (!curve) {
        engine::LogError("tween: SetEase needs a curve function");
        return *this;
    }
    core_->curve = std::move(curve);
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
    if (!core_ || core_->killed) return *this;
    // With kInfiniteLoops at -1, this refuses 0 and anything from -2 down.
    if (count == 0 || count < kInfiniteLoops) {
        engine::LogError(engine::Format(
            "tween: SetLoops needs a count of at least 1, or -1 for endless; got {0}", count));
        return *this;
    }
    if (TimelineLocked(*core_, "SetLoops")) return *this;
    // Count and type are written together: a later SetLoops(3) without a type goes back to
    // Restart.
    core_->loops = count;
    core_->loopType = type;
    return *this;
}

Tween Tween::SetUpdate(bool independentUpdate) const {
    // Tweens::Update reads this flag on each pass, so it can be switched while the tween runs.
    if (core_) core_->independentUpdate = independentUpdate;
    return *this;
}

Tween Tween::SetRelative(bool relative) const {
    if (!core_ || core_->killed) return *this;
    // The drivers read `relative` in Begin, so a later change would come too late. Nesting does
    // not matter here, as the flag moves the end value and not the timeline.
    if (core_->started) {
        engine::LogWarning("tween: SetRelative ignored, the tween has already started");
        return *this;
    }
    core_->relative = relative;
    return *this;
}

Tween Tween::SetTarget(engine::Object* target) const {
    if (!core_) return *this;
    // Pointer and token must change together: the token tells whether the object still exists, and
    // target() asks it before giving out the pointer.
    core_->target = target;
    core_->targetToken = target ? target->token() : nullptr;
    return *this;
}

Tween Tween::OnStart(std::function<void()> fn) const {
    // Each event has a single slot, so a second call replaces the first callback.
    if (core_) core_->onStart = std::move(fn);
    return *this;
}
Tween Tween::OnUpdate(std::function<void()> fn) const {
    if (core_) core_->onUpdate = std::move(fn);
    return *this;
}
Tween Tween::OnStepComplete(std::function<void()> fn) const {
    if (core_) core_->onStepComplete = std::move(fn);
    return *this;
}
Tween Tween::OnComplete(std::function<void()> fn) const {
    if (core_) core_->onComplete = std::move(fn);
    return *this;
}
Tween Tween::OnKill(std::function<void()> fn) const {
    if (core_) core_->onKill = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) const {
    if (!core_ || core_->killed) return;
    if (core_->nested) {
        engine::LogWarning("tween: Kill ignored on a tween inside a sequence; kill the sequence");
        return;
    }
    auto keep = core_;  // a callback may drop the last other handle
    if (complete)
        keep->Complete();
    else
        keep->Kill();
}

void Tween::Complete() const {
    if (!core_ || core_->killed) return;
    if (core_->nested) {
        engine::LogWarning(
            "tween: Complete ignored on a tween inside a sequence; complete the sequence");
        return;
    }
    // Keeps the core alive while callbacks run, even if one of them clears the handle this was
    // called on.
    auto keep = core_;
    keep->Complete();
}

void Tween::Pause() const {
    // Sets only a flag; Tweens::Update then skips the tween until Play clears it.
    if (core_) core_->paused = true;
}
void Tween::Play() const {
    if (core_) core_->paused = false;
}

bool Tween::IsActive() const {
    return core_ && !core_->killed;
}
bool Tween::IsPlaying() const {
    return IsActive() && !core_->paused;
}
bool Tween::IsComplete() const {
    // Does not look at `killed`, so the answer holds for as long as a handle keeps the core.
    return core_ && core_->completed;
}

float Tween::Elapsed() const {
    if (!core_) return 0;
    // The clock includes the delay: with delay 1, clock 1.5 gives 0.5 s, and clock 0.4 gives -0.6,
    // reported as 0.
    double e = core_->clock - core_->delay;
    if (e < 0) return 0;
    return static_cast<float>(std::min(e, core_->ActiveLength()));
}

float Tween::Duration() const {
    return core_ ? core_->duration : 0.f;
}
bool Tween::IsSequence() const {
    return core_ && core_->isSequence;
}
engine::Object* Tween::target() const {
    // The token is asked first because the stored pointer may outlive its object.
    return core_ && !detail::Gone(core_->targetToken) ? core_->target : nullptr;
}

}  // namespace tween
