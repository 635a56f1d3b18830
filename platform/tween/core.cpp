/*
 * Plays a single tween by turning a local time into a loop number and a position in that loop,
 * which the driver then applies. Advance moves the clock of a top-level tween and calls Goto,
 * which does the sampling and raises the callbacks; Finish or StopSilently ends it. Any callback
 * or driver failure may end the tween midway, so killed is tested again after each such call.
 */
#include "platform/tween/core.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/engine/log.h"

namespace tween::detail {

// A loop count of 0 plays as one loop: a duration of 2 gives 2 seconds with loops at 0 or 1, and 6
// with loops at 3.
double TweenCore::ActiveLength() const {
    if (Endless()) return std::numeric_limits<double>::infinity();
    return static_cast<double>(duration) * std::max(loops, 1);
}

bool TweenCore::TargetGone() const {
    return Gone(targetToken) || (driver && driver->TargetGone());
}

void TweenCore::Call(const std::function<void()>& fn, const char* name) {
    if (!fn) return;
    std::function<void()> keep = fn;  // the callback may replace itself
    try {
        keep();
    } catch (const std::exception& e) {
        engine::LogError(engine::Format("tween: the {0} callback failed: {1}", name, e.what()));
    } catch (...) {
        engine::LogError(engine::Format("tween: the {0} callback failed", name));
    }
}

// Nested tweens are skipped because their sequence drives them; a second clock here would move
// them twice.
void TweenCore::Advance(double dt) {
    if (killed || paused || nested) return;
    if (TargetGone()) {
        StopSilently();
        return;
    }
    advanced = true;
    clock += dt;
    if (!Endless()) clock = std::min(clock, TotalLength());
    Goto(clock);
    if (!killed && completed) Finish();
}

void TweenCore::ApplyAt(int loop, double pos) {
    // Odd yoyo loops run backwards: position 0.25 in loop 1 becomes 0.75, and its end becomes 0,
    // so a yoyo with two loops finishes on its start value.
    double dir = (loopType == LoopType::Yoyo && loop % 2 == 1) ? 1 - pos : pos;
    float p = static_cast<float>(std::clamp(dir, 0.0, 1.0));
    // The ends are exact whatever the curve, so a finished tween sits on its end value.
    try {
        float eased = p;
        if (p > 0 && p < 1) eased = curve ? curve(p) : Evaluate(ease, p);
        // A curve that yields NaN or infinity falls back to linear progress for this sample.
        if (!std::isfinite(eased)) eased = p;
        driver->Apply(*this, eased, loop);
    } catch (const std::exception& e) {
        engine::LogError(engine::Format("tween: stopped, setting its value failed: {0}", e.what()));
        StopSilently();
    } catch (...) {
        engine::LogError("tween: stopped, setting its value failed");
        StopSilently();
    }
}

void TweenCore::Goto(double t) {
    if (killed) return;
    clock = t;
    if (Endless() && duration <= kTimeEpsilon) {
        engine::LogWarning("tween: endless loops need a length above 0; it plays once");
        loops = 1;
    }
    double active = t - delay;
    if (active < -kTimeEpsilon) {
        // started stays true, so coming back past the delay neither reads the start value nor
        // raises OnStart a second time.
        if (started) Rewind();
        return;
    }
    if (!started) {
        started = true;
        try {
            driver->Begin(*this);
        } catch (const std::exception& e) {
            engine::LogError(
                engine::Format("tween: stopped, reading its start value failed: {0}", e.what()));
            StopSilently();
            return;
        } catch (...) {
            engine::LogError("tween: stopped, reading its start value failed");
            StopSilently();
            return;
        }
        Call(onStart, "OnStart");
        if (killed) return;
    }
    const double length = ActiveLength();
    const bool atEnd = !Endless() && active >= length - kTimeEpsilon;
    int loop = 0;
    double pos = 1;
    if (atEnd) {
        loop = std::max(loops, 1) - 1;
    } else if (duration > 0) {
        // A loop that is within the tolerance of its end counts as ended, like the whole tween.
        double whole = std::floor((std::max(active, 0.0) + kTimeEpsilon) / duration);
        // Capped before the cast, since a larger quotient would not fit an int.
        loop = static_cast<int>(std::min(whole, 2.0e9));
        // Just short of a boundary the difference is slightly negative, hence the clamp: with
        // duration 1 and active 0.999995, whole is 1 and pos becomes 0.
        pos = std::clamp((active - whole * duration) / duration, 0.0, 1.0);
    }

    if (loop < lastLoop) lastLoop = loop;  // driven backwards by a sequence
    // Loops jumped over are each shown at their end first. With duration 1, three loops and a step
    // from 0 to 2.5, loops 0 and 1 end here, then loop 2 is applied at 0.5. Ends beyond the cap
    // are dropped, not raised later, because lastLoop moves on regardless.
    const int ends = std::min(loop - lastLoop, kMaxLoopEndsPerUpdate);
    for (int n = 0; n < ends; ++n) {
        ApplyAt(lastLoop + n, 1);
        if (killed) return;
        Call(onStepComplete, "OnStepComplete");
        if (killed) return;
    }
    lastLoop = loop;

    ApplyAt(loop, pos);
    if (killed) return;
    Call(onUpdate, "OnUpdate");
    if (killed) return;
    if (!atEnd) {
        completeRaised = false;
        return;
    }
    completed = true;
    // Sampling the end repeatedly raises the final callbacks once; moving off the end or rewinding
    // arms them again.
    if (completeRaised) return;
    completeRaised = true;
    Call(onStepComplete, "OnStepComplete");
    if (killed) return;
    Call(onComplete, "OnComplete");
}

void TweenCore::Rewind() {
    if (!started || killed) return;
    try {
        driver->Rewind(*this);
    } catch (const std::exception& e) {
        engine::LogError(engine::Format("tween: stopped, setting its value failed: {0}", e.what()));
        StopSilently();
        return;
    }
    lastLoop = 0;
    completed = false;
    completeRaised = false;
}

void TweenCore::Complete() {
    if (killed) return;
    if (TargetGone()) {
        StopSilently();
        return;
    }
    // With duration 2 and lastLoop 3, loops becomes 4, so the total length is finite: 8 seconds
    // plus the delay.
    if (Endless()) loops = lastLoop + 1;  // an endless tween ends the loop it is in
    Goto(TotalLength());
    if (!killed) Finish();
}

void TweenCore::Finish() {
    if (killed) return;
    // Set before the driver and OnKill run, so a Kill from inside either returns at once.
    killed = true;
    if (driver) driver->End(true);
    Call(onKill, "OnKill");
    ReleaseCallbacks();
}

void TweenCore::ReleaseCallbacks() {
    // Safe from inside a callback: Call() runs a copy.
    onStart = onUpdate = onStepComplete = onComplete = onKill = nullptr;
}

void TweenCore::Kill() {
    Finish();
}

void TweenCore::StopSilently() {
    if (killed) return;
    killed = true;
    if (driver) driver->End(false);
    ReleaseCallbacks();
}

}  // namespace tween::detail
