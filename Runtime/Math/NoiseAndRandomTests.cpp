/*
 * Pins down the noise function's zeros, symmetry, period and handling of extreme inputs, then the
 * seeding of the random state. The seeding tests compare whole chains of words, both for one state
 * and for four interleaved ones, and finish with the process-wide state.
 */
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/RandomState.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PerlinNoise, ZeroOnTheLattice)
{
    // Whole coordinates leave zero fractions, so the result is a gradient applied to a zero
    // offset. x runs past 255 to cover the wrap of the cell index.
    for (int x = -3; x <= 300; x += 7)
        for (int y = -2; y <= 20; y += 3)
            EXPECT_EQ(PerlinNoise2D(float(x), float(y)), 0.0f) << x << " " << y;
}

TEST(PerlinNoise, MirroredAndPeriodic)
{
    const float points[][2] = {{0.3f, 0.7f}, {1.25f, 3.5f}, {10.1f, 0.45f}, {77.77f, 12.5f}};
    bool anyNonZero = false;
    for (const auto& p : points)
    {
        const float v = PerlinNoise2D(p[0], p[1]);
        anyNonZero = anyNonZero || v != 0.0f;
        EXPECT_EQ(PerlinNoise2D(-p[0], p[1]), v);
        EXPECT_EQ(PerlinNoise2D(p[0], -p[1]), v);
        // Near 256 floats are about 0.00003 apart, so adding the period rounds the fraction.
        EXPECT_NEAR(PerlinNoise2D(p[0] + 256.0f, p[1]), v, 1e-4f);
        EXPECT_LT(std::fabs(v), 1.5f);
    }
    EXPECT_TRUE(anyNonZero);
}

TEST(PerlinNoise, HugeAndNonFiniteInputsDoNotCrash)
{
    // Floats near 3e9 are 256 apart, so 3e9f is a whole number of periods and reduces to 0.
    EXPECT_EQ(PerlinNoise2D(3e9f, 0.5f), PerlinNoise2D(0.0f, 0.5f));
    EXPECT_TRUE(std::isnan(PerlinNoise2D(std::nanf(""), 1.0f)));
    EXPECT_TRUE(std::isnan(PerlinNoise2D(INFINITY, 1.0f)));
}

TEST(RandomState, SeedChain)
{
    struct Row
    {
        uint32_t seed;
        RandomState state;
    };
    // Seed 1 is the second word of seed 0's chain, so its row is the first one shifted by a word.
    const Row rows[] = {
        {0, {0, 1, 1812433254u, 1900727103u}},
        {1, {1, 1812433254u, 1900727103u, SeedRandomState(1900727103u).y}},
    };
    for (const Row& r : rows)
    {
        RandomState s = SeedRandomState(r.seed);
        EXPECT_EQ(s.x, r.state.x);
        EXPECT_EQ(s.y, r.state.y);
        EXPECT_EQ(s.z, r.state.z);
        EXPECT_EQ(s.w, r.state.w);
    }
}

TEST(RandomState, FourLanes)
{
    RandomState4 four;
    const uint32_t seed = 0xFFFFFF00u; // lanes wrap modulo 2^32
    InitRandomState4(four, seed);
    for (int j = 0; j < 4; ++j)
    {
        // Lane 1 starts from 0xFFFFFF00 + 367, which wraps to 111.
        RandomState expected = SeedRandomState(seed + 367u * uint32_t(j));
        RandomState lane = four.Lane(j);
        EXPECT_EQ(lane.x, expected.x);
        EXPECT_EQ(lane.y, expected.y);
        EXPECT_EQ(lane.z, expected.z);
        EXPECT_EQ(lane.w, expected.w);
        EXPECT_EQ(four.words[8 + j], expected.z);
    }
}

TEST(RandomState, GlobalStateIsOneInstance)
{
    RandomState& a = GetGlobalRandomState();
    RandomState saved = a;
    a.x ^= 1;
    EXPECT_EQ(GetGlobalRandomState().x, saved.x ^ 1);
    // Restored before the last check, which needs the original x.
    a = saved;
    // Seeded by the chain from some time value.
    EXPECT_EQ(a.y, a.x * 1812433253u + 1u);
}
