#pragma once

#include <cstdint>

// Float to half conversion through a table indexed by the float's 8-bit exponent field. For a
// float with mantissa bits m, base | (m >> shift) is the half code of its magnitude at twice the
// half's resolution (one extra low bit for rounding).
struct HalfTableEntry
{
    uint16_t base;
    uint8_t shift;
};

// Fills the table; runs once by itself before the first conversion, calling it again is harmless.
void BuildHalfTable();
const HalfTableEntry* GetHalfTable();

// Rounds half-way cases up; infinities stay infinite, NaNs stay NaN, the sign is copied.
uint16_t FloatToHalf(float value);
// Exact: zeros, subnormals, infinities and NaNs are kept.
float HalfToFloat(uint16_t half);
