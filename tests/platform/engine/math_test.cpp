/*
 * Pins down random numbers, angle arithmetic and text formatting against values worked out by hand
 * or drawn from a second generator. RandomGenerator is a free-standing seeded object, while the
 * static Random calls use the generator of the engine whose Scope is open. Angles are in degrees.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"

using namespace engine;

namespace {

TEST(Random, SequenceIsFixedForASeed) {
    // xorshift128 seeded through the 1812433253 recurrence: these words must never change,
    // every build and every peer relies on them.
    RandomGenerator g(42);
    uint32_t first[3] = {g.NextUInt(), g.NextUInt(), g.NextUInt()};
    RandomGenerator h(42);
    for (uint32_t v : first) EXPECT_EQ(h.NextUInt(), v);
    RandomGenerator z(0);
    // s = {0, 1, 1812433254, 1812433253*1812433254+1}; first output by hand:
    uint32_t s0 = 0, s3 = 1812433253u * 1812433254u + 1u;
    // Seed 0 makes s0 and thus t zero, so the first word is s3 ^ (s3 >> 19). The unsigned products
    // wrap at 32 bits by design.
    uint32_t t = s0 ^ (s0 << 11);
    uint32_t expect = s3 ^ (s3 >> 19) ^ t ^ (t >> 8);
    EXPECT_EQ(z.NextUInt(), expect);
}

TEST(Random, RangesHonourTheirBounds) {
    RandomGenerator g(7);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 5000; ++i) {
        // The integer range leaves out its upper bound; the float range may include it.
        int v = g.Range(100, 110);
        ASSERT_GE(v, 100);
        ASSERT_LT(v, 110);
        sawMin |= v == 100;
        sawMaxMinusOne |= v == 109;
        float f = g.Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
        float u = g.value();
        ASSERT_GE(u, 0.f);
        ASSERT_LE(u, 1.f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    // An empty range returns its lower bound.
    EXPECT_EQ(g.Range(5, 5), 5);
}

TEST(Random, SharedGeneratorBelongsToTheCurrentEngine) {
    Engine a, b;
    {
        Engine::Scope s(a);
        Random::InitState(9);
    }
    {
        Engine::Scope s(b);
        Random::InitState(9);
        // The extra draw would push a on to its second value if both engines shared one generator.
        Random::value();
    }
    Engine::Scope s(a);
    RandomGenerator ref(9);
    EXPECT_EQ(Random::value(), ref.value());
}

TEST(Math, EulerRoundTripAndShortSlerp) {
    struct Case { float x, y, z; } cases[] = {{0, 0, 0}, {0, 0, 90}, {0, 0, 350}, {10, 20, 30}, {0, 180, 0}};
    for (auto c : cases) {
        Quaternion q = Quaternion::Euler(c.x, c.y, c.z);
        Quaternion r = Quaternion::Euler(q.eulerAngles());
        // Rotations are compared, not angles, because different angle triples can describe the
        // same rotation.
        EXPECT_LT(Quaternion::Angle(q, r), 0.01f) << c.x << "," << c.y << "," << c.z;
    }
    Quaternion a = Quaternion::Euler(0, 0, 350), b = Quaternion::Euler(0, 0, 10);
    float mid = Quaternion::Slerp(a, b, 0.5f).eulerAngles().z;
    // Maps a result just below 360 to just below 0; the short way from 350 to 10 passes 0, not
    // 180.
    EXPECT_NEAR(mid < 180 ? mid : mid - 360, 0, 0.01f);
    EXPECT_NEAR(mathf::DeltaAngle(350, 10), 20, 1e-4);
}

TEST(Math, FormatReplacesNumberedSlots) {
    EXPECT_EQ(Format("Fetched network time from {0}: {1}", "host", 5), "Fetched network time from host: 5");
    EXPECT_EQ(Format("{1}{0}{{x}}", "a", "b"), "ba{x}");
    // A slot without an argument stays as text.
    EXPECT_EQ(Format("{2}", "a"), "{2}");
}

}  // namespace
