// A deterministic random stream of its own (the run controller's seeded streams): the
// engine's documented generator, so equal seeds give equal sequences on every build and peer.
#pragma once
#include <cstdint>

#include "platform/engine/random.h"

class SeededStream {
public:
    explicit SeededStream(uint32_t seed = 0) : gen_(seed) {}
    void Reseed(uint32_t seed) { gen_.InitState(seed); }
    // Uniform in [0, 1): the top 24 bits of the next output, exact in a float.
    float real() { return static_cast<float>(gen_.NextUInt() >> 8) * (1.0f / 16777216.0f); }
    // Integer in [a, b); a when the range is empty.
    int Int(int a, int b) { return b > a ? a + static_cast<int>(gen_.NextUInt() % static_cast<uint32_t>(b - a)) : a; }
    engine::RandomGenerator& generator() { return gen_; }

private:
    engine::RandomGenerator gen_;
};
