// The tween service of one engine: keeps the live tweens and advances them once per frame,
// after LateUpdate (the engine's late-frame hook).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/random.h"
#include "platform/tween/tween.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace tween {

namespace detail {
struct TweenCore;
}

class Tweens {
  public:
    // Seed of the shake generator: fixed, so every peer draws the same shakes.
    static constexpr uint32_t kShakeSeed = 0x5EA1CEu;

    // Registers the per-frame hook on `engine`. Reach it with engine.Service<tween::Tweens>().
    explicit Tweens(engine::Engine& engine);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Takes a new tween into the live set; it gets its first update at the next late-frame hook.
    void Add(std::shared_ptr<detail::TweenCore> core);

    // Advances every live tween by this frame's scaled time (or real time for SetUpdate(true)).
    void Update();

    // Ends every live tween; with complete, each jumps to its end first. Answers how many.
    int KillAll(bool complete = false);
    // Ends the live tweens whose target is `target` (tweens inside sequences are left to
    // their sequence). Answers how many.
    int Kill(const engine::Object* target, bool complete = false);
    // Live tweens that are not paused.
    int TotalPlaying() const;
    // Live tweens, paused or not.
    int TotalActive() const;

    // The generator shakes draw from; never the engine's shared one.
    engine::RandomGenerator& shakeRandom() { return shakeRandom_; }
    // Restarts the shake generator (peers that must shake alike reseed together).
    void ReseedShakes(uint32_t seed) { shakeRandom_.InitState(seed); }

  private:
    struct State;
    void Sweep();

    engine::Engine& engine_;
    std::shared_ptr<State> state_;  // the frame hook holds it weakly
    engine::RandomGenerator shakeRandom_{kShakeSeed};
};

// The current engine's tween service, made on first use; null (logged) with no current engine.
Tweens* CurrentTweens();

// Ends every tween of the current engine (see Tweens::KillAll). Answers how many.
int KillAll(bool complete = false);
// Ends the tweens of the current engine whose target is `target`. Answers how many.
int Kill(const engine::Object* target, bool complete = false);
// Live, unpaused tweens of the current engine.
int TotalPlaying();

}  // namespace tween
