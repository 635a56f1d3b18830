/*
 * Routes a look draw to the shared generator, to the run's seeded stream, or to a queue that
 * SeedKnown empties. BeginRun must come before SeedKnown, which does nothing without a run or when
 * called again in the same run. Timed draws use their own stream, so their number does not shift
 * the looks.
 */
#include "world/SessionRandom.h"

#include "platform/engine/random.h"

namespace {
// Keeps the timed stream apart from the looks stream of the same seed.
constexpr uint32_t kTimedSalt = 0x9E3779B9u;
}  // namespace

SessionRandom& SessionRandom::Current() { return engine::Engine::Current().Service<SessionRandom>(); }

void SessionRandom::BeginRun(engine::Component* run) {
    run_ = engine::Ref<engine::Component>(run);
    seedKnown_ = sharedSeeded_ = false;
    waiting_.clear();
}

void SessionRandom::SeedKnown(int32_t seed) {
    if (!run_ || seedKnown_) return;
    seedKnown_ = true;
    looks_.Reseed(static_cast<uint32_t>(seed));
    timed_.Reseed(static_cast<uint32_t>(seed) ^ kTimedSalt);
    // The queue is moved out first, so an apply that calls BeginRun cannot clear the list under
    // this loop.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& w : waiting) w.apply(looks_.Int(w.a, w.b));
}

void SessionRandom::Range(int a, int b, std::function<void(int)> apply) {
    SessionRandom& s = Current();
    if (!s.run_ || s.sharedSeeded_) {
        apply(engine::Random::Range(a, b));
    } else if (s.seedKnown_) {
        apply(s.looks_.Int(a, b));
    } else {
        s.waiting_.push_back({a, b, std::move(apply)});
    }
}

int SessionRandom::TimedRange(int a, int b) {
    SessionRandom& s = Current();
    if (!s.run_ || !s.seedKnown_) return engine::Random::Range(a, b);
    return s.timed_.Int(a, b);
}
