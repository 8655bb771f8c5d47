/*
 * Converts between 32-bit and 16-bit floats. The forward direction splits off the exponent field,
 * looks up a base and shift in a shared 256-entry table, and rounds the result; the table is
 * filled on first use. The reverse direction rebuilds the float's bits directly and needs no
 * table.
 */
#include "Runtime/Math/HalfConversion.h"

#include "Runtime/Math/FloatMath.h"

namespace
{
HalfTableEntry g_HalfTable[256];

void FillHalfTable(HalfTableEntry* table)
{
    for (int i = 0; i < 256; ++i)
    {
        int e = i - 127;
        HalfTableEntry& entry = table[i];
        // Magnitudes below 2^-25 are less than half the smallest subnormal half and become zero; a
        // shift of 24 clears the 23-bit mantissa.
        if (e <= -26)
        {
            entry.base = 0;
            entry.shift = 24;
        }
        else if (e <= -15)
        {
            // Subnormal halves have no implicit leading one, so the base carries it explicitly: e
            // = -25 gives 0x400 >> 10 = 1 with shift 23.
            entry.base = static_cast<uint16_t>(0x400 >> (-15 - e));
            entry.shift = static_cast<uint8_t>(-e - 2);
        }
        else if (e <= 15)
        {
            // The exponent sits one bit higher than in a half, leaving room for the rounding bit.
            // For 1.0 the base is 15 << 11 = 0x7800, which halves to 0x3C00.
            entry.base = static_cast<uint16_t>((e + 15) << 11);
            entry.shift = 12;
        }
        else if (e <= 127)
        {
            entry.base = 0xF800;
            entry.shift = 24;
        }
        else
        {
            // Unlike the overflow entries, this one keeps the top mantissa bits, so NaN payload
            // bits get through.
            entry.base = 0xF800;
            entry.shift = 12;
        }
    }
}

const HalfTableEntry* EnsureHalfTable()
{
    // A function-local static is initialized once, even when several threads arrive together.
    static const bool built = (FillHalfTable(g_HalfTable), true);
    (void)built;
    return g_HalfTable;
}
}

void BuildHalfTable()
{
    FillHalfTable(g_HalfTable);
}

const HalfTableEntry* GetHalfTable()
{
    return EnsureHalfTable();
}

uint16_t FloatToHalf(float value)
{
    const HalfTableEntry* table = EnsureHalfTable();
    uint32_t bits = FloatAsBits(value);
    uint32_t sign = (bits >> 16) & 0x8000;
    uint32_t exponent = (bits >> 23) & 0xFF;
    uint32_t mantissa = bits & 0x7FFFFF;
    const HalfTableEntry& entry = table[exponent];
    uint32_t doubled = entry.base + (entry.shift < 32 ? (mantissa >> entry.shift) : 0);
    // A NaN must not round into infinity (small payloads) or carry into the sign (large ones).
    if (exponent == 255 && mantissa != 0)
        return static_cast<uint16_t>(sign | 0x100 | (doubled >> 1));
    // A rounding carry may run into the exponent, which yields the correct next code: 65520 gives
    // 0xF7FF + 1 = 0xF800, halved to 0x7C00, infinity.
    return static_cast<uint16_t>(sign | ((doubled + 1) >> 1));
}

float HalfToFloat(uint16_t half)
{
    uint32_t sign = static_cast<uint32_t>(half & 0x8000) << 16;
    uint32_t exponent = (half >> 10) & 0x1F;
    uint32_t mantissa = half & 0x3FF;
    uint32_t bits;
    if (exponent == 0x1F)
        bits = sign | 0x7F800000 | (mantissa << 13);
    else if (exponent != 0)
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    else if (mantissa == 0)
        bits = sign;
    else
    {
        // Subnormal half: normalize the mantissa into a float exponent.
        int e = 113;
        // For half 0x0001 the loop shifts ten times, so e drops from 113 to 103, which encodes
        // 2^-24.
        while ((mantissa & 0x400) == 0)
        {
            mantissa <<= 1;
            --e;
        }
        bits = sign | (static_cast<uint32_t>(e) << 23) | ((mantissa & 0x3FF) << 13);
    }
    return BitsAsFloat(bits);
}
