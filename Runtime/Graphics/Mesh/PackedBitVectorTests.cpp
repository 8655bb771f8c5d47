/*
 * Pins the packed formats down to single codes and bytes, and checks what comes back after
 * unpacking. Most cases pack a small array, look at the bit size or data, then unpack into a plain
 * array; the last one breaks the data by hand to make IsConsistent fail. Because exact bytes are
 * compared, a change of bit order or rounding shows up here even when packing and unpacking still
 * agree with each other.
 */
#include "Runtime/Graphics/Mesh/PackedBitVector.h"
#include "Runtime/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// Made empty: a memory label in braces would be the one element of an initializer list.
TEST(PackedBitVector, NewVectorsHoldNoBytes)
{
    EXPECT_TRUE(PackedBitVectorFloat().m_Data.empty());
    EXPECT_TRUE(PackedBitVectorInt().m_Data.empty());
    EXPECT_TRUE(PackedBitVectorQuat().m_Data.empty());
}

TEST(PackedBitVector, EqualFloatsPackToNothingAndUnpackToTheirValue)
{
    const float values[] = {1, 1, 1};
    PackedBitVectorFloat packed;
    // Chunks of one float, 4 bytes apart, are simply a tight array; the 8 bits asked for drop to 0
    // because the range is 0.
    packed.PackFloats(values, 1, 4, 3, 8, false);
    EXPECT_EQ(0, packed.m_BitSize);
    EXPECT_EQ(0.0f, packed.m_Range);
    EXPECT_EQ(1.0f, packed.m_Start);
    EXPECT_TRUE(packed.m_Data.empty());
    float out[3] = {};
    packed.UnpackFloats(out, 1, 4);
    EXPECT_EQ((std::vector<float> {1, 1, 1}), std::vector<float>(out, out + 3));
}

TEST(PackedBitVector, NonFiniteFloatsPackWithinTheFiniteRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        std::vector<float> values;
        // What should come back, within a small tolerance.
        std::vector<float> unpacked;
    } cases[] = {
        // NaN packs as the start, infinities as the ends.
        {{1, nan, inf, -inf, 3}, {1, 1, 3, 1, 3}},
        // No finite value at all.
        {{nan, inf}, {0, 0}},
    };
    for (const auto& c : cases)
    {
        PackedBitVectorFloat packed;
        packed.PackFloats(c.values.data(), 1, 4, static_cast<int>(c.values.size()), 8, true);
        EXPECT_TRUE(std::isfinite(packed.m_Start));
        EXPECT_TRUE(std::isfinite(packed.m_Range));
        std::vector<float> out(c.values.size());
        packed.UnpackFloats(out.data(), 1, 4);
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(c.unpacked[i], out[i], 1e-5f) << i;
    }
    // A range past the largest float stays finite.
    const float extremes[] = {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    PackedBitVectorFloat packed;
    packed.PackFloats(extremes, 1, 4, 2, 8, true);
    EXPECT_TRUE(std::isfinite(packed.m_Range));
}

TEST(PackedBitVector, FloatsQuantizeToRoundedCodes)
{
    const float values[] = {0, 0.5f, 1};
    PackedBitVectorFloat packed;
    packed.PackFloats(values, 1, 4, 3, 8, false);
    ASSERT_EQ(8, packed.m_BitSize);
    // 0.5 * 255 + 0.5 is 128, so the middle value is stored as 128 and returns as 128 / 255, about
    // 0.50196.
    EXPECT_EQ((std::vector<uint8_t> {0, 128, 255}), std::vector<uint8_t>(packed.m_Data.begin(), packed.m_Data.end()));
    float out[3];
    packed.UnpackFloats(out, 1, 4);
    EXPECT_EQ(0.0f, out[0]);
    EXPECT_NEAR(0.50196f, out[1], 1e-5f);
    EXPECT_EQ(1.0f, out[2]);
}

TEST(PackedBitVector, AdjustedBitSizesGrowWithTheRange)
{
    struct Case
    {
        float range;
        // Each count is 16 plus the rounded-up log2 of the range: 4 adds 2, 0.25 takes 2 away, and
        // 1e6 would add 20 to reach 36 but stops at 24.
        int bits;
    } cases[] = {{4.0f, 18}, {0.25f, 14}, {1.0f, 16}, {1e6f, 24}};
    for (const Case& c : cases)
    {
        const float values[] = {0.0f, c.range};
        PackedBitVectorFloat packed;
        packed.PackFloats(values, 2, 8, 1, 16, true);
        EXPECT_EQ(c.bits, packed.m_BitSize) << c.range;
    }
}

TEST(PackedBitVector, IntsUseTheLargestValuesBitLength)
{
    const uint32_t values[] = {0, 5, 3};
    PackedBitVectorInt packed;
    packed.PackInts(values, 3);
    EXPECT_EQ(3, packed.m_BitSize);
    // The codes 000, 101 and 011 fill from bit 0 up: 5 sets bits 3 and 5, 3 sets bits 6 and 7,
    // together 0xE8. The ninth bit is a zero in the second byte.
    EXPECT_EQ((std::vector<uint8_t> {0xE8, 0x00}), std::vector<uint8_t>(packed.m_Data.begin(), packed.m_Data.end()));
    uint32_t out[3];
    packed.UnpackInts(out);
    EXPECT_EQ((std::vector<uint32_t> {0, 5, 3}), std::vector<uint32_t>(out, out + 3));

    const uint16_t zeros[] = {0, 0};
    // Reusing the same object also checks that packing replaces the earlier items and data.
    packed.PackInts(zeros, 2);
    EXPECT_EQ(0, packed.m_BitSize);
    EXPECT_TRUE(packed.m_Data.empty());
    packed.PackInts(zeros, 0);
    EXPECT_EQ(0u, packed.m_NumItems);
}

TEST(PackedBitVector, QuaternionsTakeThirtyTwoBitsWithTheLargestComponentImplied)
{
    const Quaternionf identity(0, 0, 0, 1);
    PackedBitVectorQuat packed;
    packed.PackQuats(&identity, 1);
    ASSERT_EQ(4u, packed.m_Data.size());
    uint32_t word = packed.m_Data[0] | packed.m_Data[1] << 8 | packed.m_Data[2] << 16 | uint32_t(packed.m_Data[3]) << 24;
    // w is the largest, index 3 with a positive sign. x follows it cyclically and has 9 bits from
    // bit 3; y and z have 10 bits each from bits 12 and 22.
    EXPECT_EQ(3u, word & 7);
    EXPECT_EQ(255u, (word >> 3) & 511);
    EXPECT_EQ(511u, (word >> 12) & 1023);
    EXPECT_EQ(511u, (word >> 22) & 1023);
    Quaternionf out;
    packed.UnpackQuats(&out);
    EXPECT_NEAR(255.0 / 255.5 - 1.0, out.x, 1e-6);
    EXPECT_NEAR(1.0f, out.w, 1e-4f);

    // The largest is y and negative, so its code is 1 + 4 = 5. w is stored as 818 and returns as
    // about 0.5992, which makes the rebuilt y about -0.8006; hence the two tolerances.
    const Quaternionf turned(0.0f, -0.8f, 0.0f, 0.6f);
    packed.PackQuats(&turned, 1);
    packed.UnpackQuats(&out);
    EXPECT_NEAR(turned.y, out.y, 1e-3f);
    EXPECT_NEAR(turned.w, out.w, 5e-3f);
}

TEST(PackedBitVector, DataShorterThanItsItemsIsInconsistent)
{
    const uint32_t values[] = {7, 7, 7, 7};
    PackedBitVectorInt ints;
    ints.PackInts(values, 4);
    EXPECT_TRUE(ints.IsConsistent());
    // Four items of 3 bits are 12 bits and need both bytes.
    ints.m_Data.pop_back();
    EXPECT_FALSE(ints.IsConsistent());
    PackedBitVectorFloat floats;
    floats.m_NumItems = 3;
    // 3 items of 40 bits need 15 bytes and 100 are there, so it is the limit of 32 bits that
    // fails.
    floats.m_BitSize = 40;
    floats.m_Data.resize(100);
    EXPECT_FALSE(floats.IsConsistent());
}
