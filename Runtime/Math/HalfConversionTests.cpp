/*
 * Checks the exponent table at the edges of its ranges, then both conversions. Chosen values cover
 * rounding, overflow, signed zero and NaN, and a loop over all 65536 half codes verifies the round
 * trip.
 */
#include "Runtime/Math/HalfConversion.h"

#include "Runtime/Math/FloatMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(HalfConversion, TableEntries)
{
    const HalfTableEntry* t = GetHalfTable();
    struct Row
    {
        int index;
        uint16_t base;
        uint8_t shift;
    };
    // Rows sit on both sides of each range change, where an off-by-one in the comparisons would
    // show.
    const Row rows[] = {
        {0, 0, 24},        // zero and float subnormals
        {101, 0, 24},      // e = -26
        {102, 1, 23},      // e = -25
        {112, 0x400, 13},  // e = -15
        {113, 0x800, 12},  // e = -14: smallest normal half
        {127, 0x7800, 12}, // 1.0
        {142, 0xF000, 12}, // e = 15
        {143, 0xF800, 24}, // e = 16: overflow
        {254, 0xF800, 24},
        {255, 0xF800, 12}, // infinity, NaN
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(t[r.index].base, r.base) << r.index;
        EXPECT_EQ(t[r.index].shift, r.shift) << r.index;
    }
}

TEST(HalfConversion, FloatToHalf)
{
    struct Row
    {
        float value;
        uint16_t half;
    };
    // 65504 is the largest finite half. 65520 lies midway between it and the next step, 65536, so
    // rounding up gives infinity.
    const Row rows[] = {
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {0.5f, 0x3800},
        {65504.0f, 0x7BFF},
        {65520.0f, 0x7C00},
        {1e10f, 0x7C00},
        {std::ldexp(1.0f, -26), 0x0000},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -14), 0x0400},
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {-std::numeric_limits<float>::infinity(), 0xFC00},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FloatToHalf(r.value), r.half) << r.value;
}

TEST(HalfConversion, NaNStaysNaN)
{
    // Small and large payloads, both signs.
    const uint32_t nans[] = {0x7F800001u, 0x7FC00000u, 0x7FFFFFFFu, 0xFF800001u, 0xFFFFFFFFu};
    for (uint32_t bits : nans)
    {
        uint16_t h = FloatToHalf(BitsAsFloat(bits));
        // A half is NaN when its exponent bits are all ones and its mantissa is not zero, so both
        // conditions are checked.
        EXPECT_EQ(h & 0x7C00, 0x7C00) << std::hex << bits;
        EXPECT_NE(h & 0x03FF, 0) << std::hex << bits;
        EXPECT_EQ(h & 0x8000, (bits >> 16) & 0x8000) << std::hex << bits;
    }
}

TEST(HalfConversion, HalfToFloatIsExactForEveryCode)
{
    // The counter is wider than 16 bits; a uint16_t could never reach the end value.
    for (uint32_t h = 0; h < 0x10000; ++h)
    {
        float f = HalfToFloat(static_cast<uint16_t>(h));
        uint32_t exponent = (h >> 10) & 0x1F;
        if (exponent == 0x1F && (h & 0x3FF) != 0)
        {
            // NaN codes are left out of the round trip, because the conversion to half may change
            // their payload.
            EXPECT_TRUE(std::isnan(f)) << h;
            continue;
        }
        // Every half is exactly representable, so the round trip is the identity.
        EXPECT_EQ(FloatToHalf(f), h) << h;
    }
    EXPECT_EQ(HalfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(HalfToFloat(0x3C00), 1.0f);
    // The sign is tested separately, since -0.0 compares equal to 0.0.
    EXPECT_TRUE(std::signbit(HalfToFloat(0x8000)));
}
