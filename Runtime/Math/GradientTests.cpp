/*
 * Checks the gradient from key setup through evaluation to the baked table. The setter tests
 * inspect the public key arrays directly, covering repair, sorting, clamping and the separation of
 * colour from alpha. The evaluation tests compare blend and fixed results at times before, between
 * and exactly on keys. The table tests count the merged times and look at the sampled colours.
 */
#include "Runtime/Math/Gradient.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
alignas(16) const float kTimes[4] = {0.0f, 0.3f, 0.6f, 1.0f};

// The alpha of 0.25 must not show up in the gradient, since colour keys leave the alpha list
// alone.
GradientColorKey ColorKey(float r, float g, float b, float time)
{
    return {ColorRGBAf(r, g, b, 0.25f), time};
}
}

TEST(Gradient, DefaultIsOpaqueWhite)
{
    Gradient g;
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_ColorTimes[1], 65535);
    // Entries past the two default keys start out as transparent black.
    EXPECT_EQ(g.m_Keys[5], ColorRGBAf(0, 0, 0, 0));
    ColorRGBA32 out[4];
    EvaluateColor32x4Blend(out, g, kTimes);
    for (const ColorRGBA32& c : out)
        EXPECT_EQ(c, ColorRGBA32(255, 255, 255, 255));
    EvaluateColor32x4Fixed(out, g, kTimes);
    for (const ColorRGBA32& c : out)
        EXPECT_EQ(c, ColorRGBA32(255, 255, 255, 255));
}

TEST(Gradient, SetColorKeysRepairsAndSorts)
{
    Gradient g;
    const GradientColorKey red = ColorKey(1, 0, 0, 0.3f);
    // One key at 0.3 is below the minimum of two, so its time is discarded and its red spans 0 to
    // 1.
    g.SetColorKeys(&red, 1);
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_ColorTimes[0], 0);
    EXPECT_EQ(g.m_ColorTimes[1], 65535);
    EXPECT_EQ(g.m_Keys[1].r, 1.0f);
    EXPECT_EQ(g.m_Keys[1].g, 0.0f);
    EXPECT_EQ(g.m_Keys[0].a, 1.0f); // alpha untouched

    const GradientColorKey keys[] = {ColorKey(0.9f, 0, 0, 0.9f), ColorKey(0.1f, 0, 0, 0.1f), ColorKey(0.5f, 0, 0, 0.5f)};
    g.SetColorKeys(keys, 3);
    EXPECT_EQ(g.m_NumColorKeys, 3);
    // Rounded 16-bit times: 0.1 * 65535 is about 6553.5, and adding 0.5 before truncation gives
    // 6554.
    const uint16_t times[] = {6554, 32768, 58982};
    const float reds[] = {0.1f, 0.5f, 0.9f};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(g.m_ColorTimes[i], times[i]);
        EXPECT_EQ(g.m_Keys[i].r, reds[i]);
        // Slots 0 and 1 keep the default alpha of 1 and slot 2 keeps its initial 0, although
        // sorting moved the reds between slots.
        EXPECT_EQ(g.m_Keys[i].a, i < 2 ? 1.0f : 0.0f); // alphas stay where they were
    }
}

TEST(Gradient, SetColorKeysClampsTimesAndCount)
{
    Gradient g;
    GradientColorKey keys[9];
    for (int i = 0; i < 9; ++i)
        keys[i] = ColorKey(float(i), 0, 0, float(i) / 8.0f);
    // These overrides cover NaN and -1, which both become 0, and 3, which becomes 1. The ninth key
    // is beyond the limit and is dropped.
    keys[0].time = std::nanf("");
    keys[7].time = 3.0f;
    keys[1].time = -1.0f;
    g.SetColorKeys(keys, 9);
    EXPECT_EQ(g.m_NumColorKeys, 8);
    EXPECT_EQ(g.m_ColorTimes[0], 0);
    EXPECT_EQ(g.m_ColorTimes[1], 0);
    // Keys 0 and 1 now tie at time 0, so their reds show whether the sort is stable.
    EXPECT_EQ(g.m_Keys[0].r, 0.0f); // equal times keep their order
    EXPECT_EQ(g.m_Keys[1].r, 1.0f);
    EXPECT_EQ(g.m_ColorTimes[7], 65535);
    EXPECT_EQ(g.m_Keys[7].r, 7.0f);

    // Count 0: two keys from whatever key 0 held.
    g.SetColorKeys(keys, 0);
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_Keys[1].r, g.m_Keys[0].r);
}

TEST(Gradient, SetAlphaKeysLeavesColoursAlone)
{
    Gradient g;
    const GradientColorKey colours[] = {ColorKey(0.2f, 0.3f, 0.4f, 0), ColorKey(0.5f, 0.6f, 0.7f, 1)};
    g.SetColorKeys(colours, 2);
    // Given in descending time order, so the two alphas must change places while the colours stay.
    const GradientAlphaKey alphas[] = {{0.75f, 0.8f}, {0.25f, 0.2f}};
    g.SetAlphaKeys(alphas, 2);
    EXPECT_EQ(g.m_Keys[0].a, 0.25f);
    EXPECT_EQ(g.m_Keys[1].a, 0.75f);
    // 0.2 * 65535 is 13107, the time of the key that was passed second.
    EXPECT_EQ(g.m_AlphaTimes[0], 13107);
    EXPECT_EQ(g.m_Keys[0].r, 0.2f);
    EXPECT_EQ(g.m_Keys[1].b, 0.7f);

    const GradientAlphaKey single = {0.5f, 0.9f};
    // A single alpha key is repaired like a single colour key: 0.5 is copied to entry 1 and the
    // time 0.9 is lost.
    g.SetAlphaKeys(&single, 1);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    EXPECT_EQ(g.m_Keys[1].a, 0.5f);
    EXPECT_EQ(g.m_AlphaTimes[1], 65535);
}

TEST(Gradient, BlendAndFixedEvaluation)
{
    Gradient g;
    const GradientColorKey colours[] = {ColorKey(0, 0, 0, 0.2f), ColorKey(1, 0.5f, 0, 0.6f), ColorKey(0, 0, 1, 1.0f)};
    g.SetColorKeys(colours, 3);
    const GradientAlphaKey alphas[] = {{0, 0}, {1, 1}};
    g.SetAlphaKeys(alphas, 2);

    // Before the first key clamps to it; at a key time the key's colour.
    alignas(16) const float t[4] = {0.0f, 0.4f, 0.6f, 0.8f};
    Vector4f rows[4];
    Gradient::EvaluateBlend4(rows, g, t);
    EXPECT_EQ(rows[0][0], 0.0f);
    // 0.4 lies midway between the keys at 0.2 and 0.6, so red is half way from 0 to 1.
    EXPECT_NEAR(rows[0][1], 0.5f, 1e-4f);
    // Exact equality holds because the fraction at a key time is a value divided by itself.
    EXPECT_EQ(rows[0][2], 1.0f);
    EXPECT_EQ(rows[1][2], 0.5f);
    EXPECT_NEAR(rows[0][3], 0.5f, 1e-4f);
    EXPECT_NEAR(rows[2][3], 0.5f, 1e-4f);
    // Alpha runs from 0 to 1 over its own two keys, so at 0.4 it is 0.4 whatever the colour
    // segment.
    EXPECT_NEAR(rows[3][1], 0.4f, 1e-4f);

    Gradient::EvaluateFixed4(rows, g, t);
    EXPECT_EQ(rows[0][0], 0.0f); // key 0 covers everything up to 0.2
    EXPECT_EQ(rows[0][1], 1.0f); // first key at or after 0.4 is key 1
    EXPECT_EQ(rows[0][2], 1.0f);
    EXPECT_EQ(rows[2][3], 1.0f); // key 2
    EXPECT_EQ(rows[3][1], 1.0f);

    ColorRGBA32 out[4];
    EvaluateColor32x4Blend(out, g, t);
    // Green 0.5 gives 127.5 + 0.5 = 128, and alpha 0.6 gives about 153.5, truncated to 153.
    EXPECT_EQ(out[2], ColorRGBA32(255, 128, 0, 153));
}

TEST(Gradient, OversizedCountsStayInsideTheKeys)
{
    Gradient g;
    // Writing the counts directly bypasses the setters' clamp, so evaluation and table building
    // have to cap them at eight themselves.
    g.m_NumColorKeys = 200;
    g.m_NumAlphaKeys = 9;
    Vector4f rows[4];
    Gradient::EvaluateBlend4(rows, g, kTimes);
    OptimizedGradient table;
    table.Build(g);
    EXPECT_LE(table.count, 16);
}

TEST(OptimizedGradient, MergesDuplicatesAndAppendsOne)
{
    Gradient g;
    OptimizedGradient table;
    table.Build(g);
    // Both lists hold 0 and 1, which merge into two times; the appended 1 makes three, and the
    // fourth entry is padding outside the count.
    EXPECT_EQ(table.count, 3);
    const float expected[4] = {0, 1, 1, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(table.times[i], expected[i]);
    EXPECT_EQ(table.colors[0], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(table.inverseDeltas[1], 1.0f);
}

TEST(OptimizedGradient, SortsTimesAndSamplesColours)
{
    Gradient g;
    const GradientColorKey colours[] = {ColorKey(0, 0, 0, 0), ColorKey(1, 1, 1, 0.5f), ColorKey(0, 0, 0, 1)};
    g.SetColorKeys(colours, 3);
    const GradientAlphaKey alphas[] = {{1, 0}, {0, 0.25f}, {1, 1}};
    g.SetAlphaKeys(alphas, 3);
    OptimizedGradient table;
    table.Build(g);
    ASSERT_EQ(table.count, 5); // 0, 0.25, 0.5, 1, then the appended 1
    EXPECT_EQ(table.times[0], 0.0f);
    EXPECT_NEAR(table.times[1], 0.25f, 1e-4f);
    EXPECT_NEAR(table.times[2], 0.5f, 1e-4f);
    EXPECT_EQ(table.times[3], 1.0f);
    // Entries 5 to 7 are padding up to the next multiple of four.
    for (int i = 5; i < 8; ++i)
        EXPECT_EQ(table.times[i], 1.0f);
    // Index 2 is the colour key at 0.5, where red peaks.
    EXPECT_EQ(table.colors[2].r, 255);
    // Index 1 comes from the alpha key at 0.25, whose alpha is 0.
    EXPECT_EQ(table.colors[1].a, 0);
    // The gap between the first two times is about 0.25, and its reciprocal is about 4.
    EXPECT_NEAR(table.inverseDeltas[1], 4.0f, 1e-3f);

    // Fixed mode samples just before each key time.
    g.m_Mode = Gradient::kModeFixed;
    table.Build(g);
    EXPECT_LT(table.times[1], 0.25f);
    // Just before 0.5 the next key is still the white one, so fixed mode returns full red.
    EXPECT_EQ(table.colors[2].r, 255);
}
