/*
 * Produces pseudo-random numbers from four 32-bit words of state. Each draw advances that state,
 * so the same seed and the same order of calls repeat the same results. The free functions in
 * Random all draw from the current engine's generator, so an extra call anywhere shifts the later
 * values.
 */
#include "platform/engine/random.h"

#include "platform/engine/engine.h"

namespace engine {

void RandomGenerator::InitState(uint32_t seed) {
    // Seed 0 still works: the next word becomes 1, so the state is never all zero, which would
    // yield only zeros.
    s_[0] = seed;
    s_[1] = s_[0] * 1812433253u + 1u;
    s_[2] = s_[1] * 1812433253u + 1u;
    s_[3] = s_[2] * 1812433253u + 1u;
}

uint32_t RandomGenerator::NextUInt() {
    uint32_t t = s_[0] ^ (s_[0] << 11);
    s_[0] = s_[1];
    s_[1] = s_[2];
    s_[2] = s_[3];
    s_[3] = s_[3] ^ (s_[3] >> 19) ^ t ^ (t >> 8);
    return s_[3];
}

float RandomGenerator::value() {
    // 23 bits of mantissa spread over [0, 1] inclusive.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
    // Returns without drawing, so the sequence does not advance.
    if (minInclusive == maxExclusive) return minInclusive;
    if (maxExclusive > minInclusive) {
        // The subtraction is done in 64 bits because the span can exceed an int. Range(3, 7) has
        // span 4 and gives 3 to 6.
        uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        return static_cast<int>(minInclusive + static_cast<int64_t>(NextUInt() % span));
    }
    // With reversed bounds the first one is still included: Range(7, 3) gives 7 down to 4.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(minInclusive) - maxExclusive);
    return static_cast<int>(minInclusive - static_cast<int64_t>(NextUInt() % span));
}

float RandomGenerator::Range(float minInclusive, float maxInclusive) {
    float t = value();
    return minInclusive + (maxInclusive - minInclusive) * t;
}

namespace Random {
RandomGenerator& Shared() { return Engine::Current().random(); }
void InitState(int seed) { Shared().InitState(static_cast<uint32_t>(seed)); }
float value() { return Shared().value(); }
int Range(int a, int b) { return Shared().Range(a, b); }
float Range(float a, float b) { return Shared().Range(a, b); }
}  // namespace Random

}  // namespace engine
