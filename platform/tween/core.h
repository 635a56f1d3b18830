// Internal: the shared state behind a Tween handle and the driver that changes its value.
// Only the tween library's own files include this.
#pragma once
#include <functional>
#include <limits>
#include <memory>

#include "platform/engine/ref.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace tween::detail {

// Time differences below this count as equal, so float frame steps that sum to a hair
// under a tween's length still complete on the frame they reach it.
constexpr double kTimeEpsilon = 1e-5;
// At most this many loop ends are raised in one update (a tiny loop length and a long frame).
constexpr int kMaxLoopEndsPerUpdate = 1000;

struct TweenCore;

// What a tween changes. Exceptions thrown here stop the tween (logged).
class Driver {
  public:
    virtual ~Driver() = default;
    // Reads the start value when the delay is over.
    virtual void Begin(TweenCore& core) = 0;
    // Sets the value at eased progress `eased` (0 = loop start, 1 = loop end) of loop `loop`.
    virtual void Apply(TweenCore& core, float eased, int loop) = 0;
    // Puts the value back to where the tween started (a sequence restarting its loop).
    virtual void Rewind(TweenCore& core) { Apply(core, 0, 0); }
    // True when something the driver writes to has been destroyed.
    virtual bool TargetGone() const { return false; }
    // The tween has ended: end whatever the driver owns (with or without their OnKill).
    virtual void End(bool /*withCallbacks*/) {}
};

struct TweenCore {
    std::unique_ptr<Driver> driver;
    bool isSequence = false;

    // settings
    float duration = 0;  // one loop, seconds (a sequence's laid-out length)
    float delay = 0;
    EaseShape ease;
    std::function<float(float)> curve;  // replaces `ease` when set
    int loops = 1;                      // -1 = endless
    LoopType loopType = LoopType::Restart;
    bool independentUpdate = false;
    bool relative = false;
    engine::Object* target = nullptr;
    std::shared_ptr<engine::ObjectToken> targetToken;

    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // state
    bool nested = false;    // driven by a sequence
    bool advanced = false;  // has had an update: too late to put it in a sequence
    bool started = false;   // delay over, start value read
    bool paused = false;
    bool killed = false;
    bool completed = false;
    bool completeRaised = false;  // OnComplete raised for the current pass
    double clock = 0;             // local time of the last Goto, delay included
    int lastLoop = 0;

    bool Endless() const { return loops < 0; }
    // Seconds of all loops after the delay (infinity when endless).
    double ActiveLength() const;
    // Delay plus all loops.
    double TotalLength() const { return delay + ActiveLength(); }
    bool TargetGone() const;

    // Top-level clock: advances by dt seconds and completes / removes as due.
    void Advance(double dt);
    // Shows the state at local time t (seconds from creation, delay included).
    void Goto(double t);
    // Back to the value before its start; it does not read its start value again.
    void Rewind();
    // Jumps to the end, raises OnComplete, then ends.
    void Complete();
    // Ends now with OnKill (no OnComplete).
    void Kill();
    // Ends with no callbacks at all (destroyed target, failing value access).
    void StopSilently();
    // Drops the callbacks of an ended tween, so a callback holding its own handle does not
    // keep the tween alive.
    void ReleaseCallbacks();
    // Runs a callback, logging what it throws.
    void Call(const std::function<void()>& fn, const char* name);

  private:
    void ApplyAt(int loop, double pos);
    void Finish();
};

// Makes a core with a driver and hands it to the current engine's tween service.
// Answers a null handle (logged) when no engine is current.
Tween Launch(std::unique_ptr<Driver> driver, engine::Object* target, float duration);

// Shared liveness test for a target token.
inline bool Gone(const std::shared_ptr<engine::ObjectToken>& token) {
    return token && !token->alive;
}

}  // namespace tween::detail
