/*
 * Checks both overloads against literal vectors, first the table by mode and colour space, then
 * the scaling by an intensity. Most comparisons allow float rounding; the linear constants are
 * also compared bit for bit.
 */
#include "Runtime/Graphics/textures/TextureDecodeValues.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Returns the float's bit pattern; memcpy avoids the undefined behaviour of reading it through a
// cast pointer.
uint32_t Bits(float value)
{
    uint32_t bits = 0;
    memcpy(&bits, &value, 4);
    return bits;
}

// The label tells which case failed, since the line numbers reported are the same for all of them.
void ExpectVector(const Vector4f& expected, const Vector4f& actual, const char* what)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
    EXPECT_FLOAT_EQ(expected.z, actual.z) << what;
    EXPECT_FLOAT_EQ(expected.w, actual.w) << what;
}

// Modes 3 and 12 belong to no group and must fall through to the plain vector.
TEST(TextureDecodeValues, EachUsageModeDecodesByItsGroupInBothColourSpaces)
{
    const struct
    {
        int mode;
        Vector4f gamma, linear;
    } cases[] = {
        {2, {5, 1, 0, 1}, {34.4932442f, 2.2f, 0, 1}},
        {5, {5, 1, 0, 1}, {34.4932442f, 2.2f, 0, 1}},
        {9, {5, 1, 0, 1}, {34.4932442f, 2.2f, 0, 1}},
        {1, {2, 1, 0, 0}, {4.5947938f, 1, 0, 0}},
        {7, {2, 1, 0, 0}, {4.5947938f, 1, 0, 0}},
        {4, {2, 1, -1, 0}, {2, 1, -1, 0}},
        {0, {1, 1, 0, 0}, {1, 1, 0, 0}},
        {3, {1, 1, 0, 0}, {1, 1, 0, 0}},
        {12, {1, 1, 0, 0}, {1, 1, 0, 0}},
    };
    for (const auto& c : cases)
    {
        const std::string mode = "mode " + std::to_string(c.mode);
        ExpectVector(c.gamma, GetTextureDecodeValues(c.mode, false), (mode + ", gamma").c_str());
        ExpectVector(c.linear, GetTextureDecodeValues(c.mode, true), (mode + ", linear").c_str());
    }
    // The exact constants the shaders are written for.
    EXPECT_EQ(0x4209F915u, Bits(GetTextureDecodeValues(2, true).x));
    EXPECT_EQ(0x400CCCCDu, Bits(GetTextureDecodeValues(2, true).y));
    EXPECT_EQ(0x4093088Du, Bits(GetTextureDecodeValues(1, true).x));
}

TEST(TextureDecodeValues, AProbeIntensityScalesTheDecoding)
{
    ExpectVector({1, 1, 0, 0}, GetTextureDecodeValues(0, false, true, 1.0f), "plain, intensity 1");
    // Intensity 1 converts to exactly 1, so the table's own value must come back.
    ExpectVector({34.4932442f, 2.2f, 0, 1}, GetTextureDecodeValues(2, true, true, 1.0f), "RGBM linear, intensity 1");
    // The flag is off, so 2 is used as it is: 5 * 2 = 10, and 2 * 2 = 4 for double-LDR below.
    ExpectVector({10, 1, 0, 1}, GetTextureDecodeValues(2, false, false, 2.0f), "RGBM gamma, intensity 2");
    ExpectVector({4, 1, 0, 0}, GetTextureDecodeValues(1, false, false, 2.0f), "double-LDR gamma, intensity 2");
    // 0.5 in gamma is about 0.214 in linear space.
    EXPECT_NEAR(0.2140411f, GetTextureDecodeValues(0, true, true, 0.5f).x, 1e-6f);
    // Normal maps must ignore the intensity, here 3.
    ExpectVector({2, 1, -1, 0}, GetTextureDecodeValues(4, true, true, 3.0f), "normal map");
}
}
