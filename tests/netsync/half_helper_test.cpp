// Half floats: the truncating table conversion against hand-checked patterns and against an
// independent arithmetic reference over every one of the 65,536 patterns.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "netsync/HalfHelper.h"

namespace {

// Runs the half conversion in both directions and ties them together. The two table tests pin
// chosen bit patterns, one for Compress and one for Decompress. The last two tests are exhaustive:
// one decompresses each pattern, compares it with ReferenceHalf and compresses it again, the other
// feeds Compress floats that lie between neighbouring halves. The tests share no state and need no
// order.
struct CompressCase {
    const char* what;
    float in;
    uint16_t out;
};

// Makes a float from raw bits, so a NaN's sign and payload can be stated exactly.
float Bits(uint32_t b) { return std::bit_cast<float>(b); }

TEST(HalfHelperTest, CompressTable) {
    // Mantissa steps near 1 are 1/1024 wide: 1.0019 lies 1.95 steps above 1, so truncation keeps 1
    // and gives 0x3C01, where rounding would give 0x3C02.
    const CompressCase cases[] = {
        {"one", 1.0f, 0x3C00},
        {"minus two and a half", -2.5f, 0xC100},
        {"largest half", 65504.0f, 0x7BFF},
        {"just below the overflow: no carry into the exponent", 65520.0f, 0x7BFF},
        {"2^16 overflows to infinity", 65536.0f, 0x7C00},
        {"far out of range", -1e30f, 0xFC00},
        {"truncates instead of rounding up", 1.0009f, 0x3C00},
        {"truncates the last mantissa bit", 1.0019f, 0x3C01},
        {"pi", 3.14159f, 0x4248},
        {"tenth", 0.1f, 0x2E66},
        {"smallest normal", 0x1p-14f, 0x0400},
        {"largest denormal", 1023 * 0x1p-24f, 0x03FF},
        {"denormal half", 0x1p-15f, 0x0200},
        {"denormal with truncated tail", 0x1p-15f * 1.7f, 0x0366},
        {"smallest denormal", 0x1p-24f, 0x0001},
        {"below half the smallest denormal", 1e-8f, 0x0000},
        {"nearest would be the smallest denormal", 3e-8f, 0x0000},
        {"tiny negative keeps its sign", -1e-8f, 0x8000},
        {"zero", 0.0f, 0x0000},
        {"negative zero", -0.0f, 0x8000},
        {"infinity", std::numeric_limits<float>::infinity(), 0x7C00},
        {"negative infinity", -std::numeric_limits<float>::infinity(), 0xFC00},
        {"quiet NaN", Bits(0x7FC00000u), 0x7E00},
        {"negative NaN payload", Bits(0xFFC02000u), 0xFE01},
        // The table method keeps only the top ten mantissa bits, so this NaN becomes infinity.
        {"NaN with only low payload bits", Bits(0x7F800001u), 0x7C00},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HalfHelper::Compress(c.in), c.out) << c.what;
    }
}

TEST(HalfHelperTest, DecompressTable) {
    struct Case {
        uint16_t in;
        float out;
    };
    // 0x3555 has exponent 13 and mantissa 341, so its value is (1024 + 341) / 4096 =
    // 0.333251953125, which a float holds exactly.
    const Case cases[] = {
        {0x3C00, 1.0f},          {0xC100, -2.5f},      {0x7BFF, 65504.0f},
        {0x0001, 0x1p-24f},      {0x03FF, 1023 * 0x1p-24f},
        {0x0400, 0x1p-14f},      {0x4248, 3.140625f},  {0x3555, 0.333251953125f},
    };
    for (const auto& c : cases) EXPECT_EQ(HalfHelper::Decompress(c.in), c.out) << std::hex << c.in;

    // Compared as bits, because -0.0f == 0.0f would hide a lost sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(HalfHelper::Decompress(0x8000)), 0x80000000u);
    EXPECT_EQ(std::bit_cast<uint32_t>(HalfHelper::Decompress(0x0000)), 0u);
    EXPECT_EQ(HalfHelper::Decompress(0x7C00), std::numeric_limits<float>::infinity());
    EXPECT_EQ(HalfHelper::Decompress(0xFC00), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(HalfHelper::Decompress(0x7E00)));
    EXPECT_TRUE(std::isnan(HalfHelper::Decompress(0xFC01)));
}

// The value of a half pattern computed by arithmetic, not by tables.
double ReferenceHalf(uint16_t h) {
    int sign = (h & 0x8000) ? -1 : 1;
    int exponent = (h >> 10) & 0x1F;
    int mantissa = h & 0x3FF;
    // Zero and denormals have no implicit leading one and count in units of 2^-24.
    if (exponent == 0) return sign * std::ldexp(mantissa, -24);
    if (exponent == 31) {
        return mantissa == 0 ? sign * std::numeric_limits<double>::infinity()
                             : std::numeric_limits<double>::quiet_NaN();
    }
    // 1024 restores the implicit bit; 25 is the bias of 15 plus ten mantissa bits. For 0xC100,
    // exponent 16 and mantissa 256 give -(1280 * 2^-9) = -2.5.
    return sign * std::ldexp(1024 + mantissa, exponent - 25);
}

TEST(HalfHelperTest, EveryPatternDecompressesExactlyAndRoundTrips) {
    // The counter is wider than the pattern: a uint16_t would wrap after 0xFFFF and the loop would
    // never end.
    for (uint32_t i = 0; i <= 0xFFFF; ++i) {
        uint16_t h = static_cast<uint16_t>(i);
        float f = HalfHelper::Decompress(h);
        double ref = ReferenceHalf(h);
        if (std::isnan(ref)) {
            ASSERT_TRUE(std::isnan(f)) << std::hex << i;
            // The payload's top bits travel in the float's mantissa.
            ASSERT_EQ((std::bit_cast<uint32_t>(f) >> 13) & 0x3FF, i & 0x3FF) << std::hex << i;
        } else {
            ASSERT_EQ(static_cast<double>(f), ref) << std::hex << i;
            // The equality above treats both zeros as equal, so the sign needs its own check.
            ASSERT_EQ(std::signbit(f), (i & 0x8000) != 0) << std::hex << i;
        }
        ASSERT_EQ(HalfHelper::Compress(f), h) << std::hex << i;
    }
}

TEST(HalfHelperTest, EveryValueBetweenTwoHalvesTruncatesToTheLowerMagnitude) {
    // For each finite positive half h, the float just below the next half still gives h, and so
    // does its negative twin (truncation toward zero, never round-to-nearest).
    for (uint32_t i = 0; i < 0x7BFF; ++i) {
        // h + 1 reaches 0x7BFF at most, so the upper neighbour stays finite and the midpoint does
        // too.
        uint16_t h = static_cast<uint16_t>(i);
        float next = HalfHelper::Decompress(static_cast<uint16_t>(h + 1));
        float justBelow = std::nextafter(next, 0.0f);
        // Exact in a float, since halves carry only eleven significant bits. Rounding ties to even
        // would send the midpoint above 0x3C01 up to 0x3C02.
        float midpoint = (HalfHelper::Decompress(h) + next) * 0.5f;
        ASSERT_EQ(HalfHelper::Compress(justBelow), h) << std::hex << i;
        ASSERT_EQ(HalfHelper::Compress(midpoint), h) << std::hex << i;
        ASSERT_EQ(HalfHelper::Compress(-justBelow), h | 0x8000) << std::hex << i;
    }
}

}  // namespace
