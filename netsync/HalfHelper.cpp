/*
 * Converts between 32-bit floats and 16-bit halves by table lookup, without branching on the
 * value. Tables builds the shared tables on first use, and both directions then need only lookups,
 * a shift or mask, and one addition.
 */
#include "netsync/HalfHelper.h"

#include <bit>

namespace {

struct HalfTables {
    uint16_t baseTable[512];
    uint8_t shiftTable[512];
    uint32_t mantissaTable[2048];
    uint32_t exponentTable[64];
    uint16_t offsetTable[64];

    // The first loop fills what Compress uses, indexed by sign and float exponent; the rest serves
    // Decompress.
    HalfTables() {
        for (int i = 0; i < 256; ++i) {
            int e = i - 127;
            uint16_t base;
            uint8_t shift;
            if (e < -24) {  // too small for a half denormal: zero
                base = 0x0000;
                shift = 24;
            } else if (e < -14) {  // half denormals
                // For e = -15 the base is 0x0200 and the shift 14: the implicit leading 1 becomes
                // a stored bit, and the mantissa moves down behind it.
                base = static_cast<uint16_t>(0x0400 >> (-e - 14));
                shift = static_cast<uint8_t>(-e - 1);
            } else if (e <= 15) {  // normal halves
                base = static_cast<uint16_t>((e + 15) << 10);
                shift = 13;
            } else if (e < 128) {  // too large: infinity
                base = 0x7C00;
                shift = 24;
            } else {  // infinity and NaN keep their mantissa's top bits
                base = 0x7C00;
                shift = 13;
            }
            baseTable[i] = base;
            baseTable[i | 0x100] = static_cast<uint16_t>(base | 0x8000);
            shiftTable[i] = shift;
            shiftTable[i | 0x100] = shift;
        }

        mantissaTable[0] = 0;
        // Each shift moves the leading 1 towards bit 23 and lowers the exponent by one. For i = 1
        // that takes 10 shifts, giving exponent 113 - 10 = 103, which is 2^-24. The unsigned wrap
        // of e is undone by the later addition.
        for (uint32_t i = 1; i < 1024; ++i) {  // half denormals, renormalised
            uint32_t m = i << 13;
            uint32_t e = 0;
            while ((m & 0x00800000u) == 0) {
                m <<= 1;
                e -= 0x00800000u;
            }
            m &= ~0x00800000u;
            e += 0x38800000u;  // 113 << 23
            mantissaTable[i] = m | e;
        }
        for (uint32_t i = 1024; i < 2048; ++i) mantissaTable[i] = 0x38000000u + ((i - 1024) << 13);

        exponentTable[0] = 0;
        for (uint32_t i = 1; i < 31; ++i) exponentTable[i] = i << 23;
        // Added to the 0x38000000 from the mantissa table this gives 0x7F800000, infinity.
        exponentTable[31] = 0x47800000u;  // 143 << 23
        exponentTable[32] = 0x80000000u;
        for (uint32_t i = 33; i < 63; ++i) exponentTable[i] = 0x80000000u + ((i - 32) << 23);
        exponentTable[63] = 0xC7800000u;

        for (int i = 0; i < 64; ++i) offsetTable[i] = 1024;
        // Exponent 0 of either sign selects the denormal half of the mantissa table.
        offsetTable[0] = 0;
        offsetTable[32] = 0;
    }
};

const HalfTables& Tables() {
    static const HalfTables tables;
    return tables;
}

}  // namespace

// The shift cuts surplus mantissa bits off without rounding. For 1.5f, k is 127, the base 0x3C00
// and the shifted mantissa 0x200, giving 0x3E00.
uint16_t HalfHelper::Compress(float f) {
    const HalfTables& t = Tables();
    uint32_t b = std::bit_cast<uint32_t>(f);
    uint32_t k = (b >> 23) & 0x1FF;
    return static_cast<uint16_t>(t.baseTable[k] + ((b & 0x007FFFFFu) >> t.shiftTable[k]));
}

// For 0x3C00 the index is 15: 0x38000000 + 0x07800000 = 0x3F800000, which is 1.0f.
float HalfHelper::Decompress(uint16_t h) {
    const HalfTables& t = Tables();
    uint32_t bits = t.mantissaTable[t.offsetTable[h >> 10] + (h & 0x3FF)] + t.exponentTable[h >> 10];
    return std::bit_cast<float>(bits);
}
