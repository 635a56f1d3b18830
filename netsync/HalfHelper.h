// IEEE 754 half-precision conversion by lookup tables (the table method of van der Zijp, 2008).
// Compression truncates toward zero: it never rounds to the nearer of two neighbouring halves,
// so a hardware or library half type (which rounds to nearest) would give other bit patterns.
// Out-of-range values become an infinity of the same sign, tiny values a zero of the same sign.
// The tables are built once, on first use; a conversion never allocates.
#pragma once
#include <cstdint>

class HalfHelper {
public:
    // The 16-bit half pattern of a float, truncated toward zero.
    static uint16_t Compress(float f);
    // The float of a 16-bit half pattern (exact: every half is a float).
    static float Decompress(uint16_t h);
};
