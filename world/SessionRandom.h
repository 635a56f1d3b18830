// SessionRandom: the draws of an online run that both peers must make alike although they
// happen before the run's shared seed has reached this peer (a floe's look, the sky, the first
// wind force) or at moments each peer's clock decides (the wind's redraws). Offline, and once
// the run has seeded the engine's shared generator, look draws are the shared generator's as
// always; before that they wait for the run's seed and are then drawn, in the order they were
// asked, from a stream seeded with it. One per engine (a service: SessionRandom::Current()).
//
//   SessionRandom::Current().BeginRun(coordinator);      // the online run's scene wakes
//   SessionRandom::Range(0, 3, [](int n) { ... });       // a look, now or when the seed is known
//   SessionRandom::Current().SeedKnown(seed);            // the run's seed is known on this peer
//   SessionRandom::Current().SharedSeeded();             // the shared generator was seeded with it
#pragma once
#include <functional>
#include <vector>

#include "core/SeededStream.h"
#include "platform/engine/engine.h"

class SessionRandom {
public:
    explicit SessionRandom(engine::Engine&) {}
    static SessionRandom& Current();

    // An online run begins in the scene of `run` (its coordinator); it lasts while `run` lives.
    void BeginRun(engine::Component* run);
    // The run's seed is known on this peer: waiting draws are made now, in the order they were asked.
    void SeedKnown(int32_t seed);
    // The engine's shared generator now follows the run's seed.
    void SharedSeeded() { sharedSeeded_ = true; }
    bool InRun() const { return static_cast<bool>(run_); }

    // An integer in [a, b) handed to `apply`: at once from the shared generator outside a run or
    // once it is seeded; otherwise from the run's stream, as soon as the run's seed is known.
    static void Range(int a, int b, std::function<void(int)> apply);
    // An integer in [a, b) for a draw that each peer makes at a moment of its own clock: from a
    // stream of its own in a run (so it cannot shift the other draws), else the shared generator.
    static int TimedRange(int a, int b);

private:
    struct Waiting {
        int a, b;
        std::function<void(int)> apply;
    };
    engine::Ref<engine::Component> run_;
    bool seedKnown_ = false, sharedSeeded_ = false;
    SeededStream looks_, timed_;
    std::vector<Waiting> waiting_;
};
