// Deterministic random numbers: xorshift128 seeded by a 32-bit value through a
// 1812433253 linear recurrence, so every build and every peer draws the same sequence.
#pragma once
#include <cstdint>

namespace engine {

class RandomGenerator {
public:
    explicit RandomGenerator(uint32_t seed = 0) { InitState(seed); }
    // Reseeds: s0 = seed, s(i) = 1812433253 * s(i-1) + 1 for the other three words.
    void InitState(uint32_t seed);
    // Next raw 32-bit output of xorshift128 (Marsaglia, shifts 11, 8, 19).
    uint32_t NextUInt();
    // Uniform float in [0, 1], both ends included.
    float value();
    // Integer in [minInclusive, maxExclusive); answers minInclusive when the range is empty.
    // When max < min the range is (max, min] mirrored, as game code expects.
    int Range(int minInclusive, int maxExclusive);
    // Float in [min, max], both ends included.
    float Range(float minInclusive, float maxInclusive);

    struct State { uint32_t s0, s1, s2, s3; };
    State state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    void setState(State s) { s_[0] = s.s0; s_[1] = s.s1; s_[2] = s.s2; s_[3] = s.s3; }

private:
    uint32_t s_[4];
};

// The engine-wide shared generator of the current engine.
namespace Random {
void InitState(int seed);
float value();
int Range(int minInclusive, int maxExclusive);
float Range(float minInclusive, float maxInclusive);
RandomGenerator& Shared();
}  // namespace Random

}  // namespace engine
