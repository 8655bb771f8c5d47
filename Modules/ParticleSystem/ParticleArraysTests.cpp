/*
 * Checks ParticleBuffer's bookkeeping on small buffers: adding in aligned blocks, the add limit,
 * switching on 3D size, removal and the reference count. Fill gives particle i the x position i
 * and the size 1 + i, so after a move the value itself tells which particle landed in a slot.
 */
#include "Modules/ParticleSystem/ParticleArrays.h"

#include <gtest/gtest.h>

namespace
{
void Fill(ParticleBuffer& data, size_t count)
{
    data.Resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        data.position[0][i] = static_cast<float>(i);
        data.startSize[0][i] = 1.0f + static_cast<float>(i);
        data.agePercent[i] = 10.0f;
        data.invStartLifetime[i] = 1.0f;
    }
}

TEST(ParticleArraysTests, AddedParticlesGoToABlockOfFourAndMoveDownAfterwards)
{
    ParticleBuffer data;
    Fill(data, 6);
    size_t n = 5;
    const size_t start = data.BeginAdd(n, 1000);
    // Six particles round up to a block start of 8; five more end at 13, and whole groups of four
    // then need 16 slots.
    EXPECT_EQ(8u, start);
    EXPECT_EQ(5u, n);
    EXPECT_GE(data.Capacity(), 16u);
    for (size_t i = 0; i < n; ++i)
        data.position[0][start + i] = 100.0f + static_cast<float>(i);
    data.EndAdd(start, 6, n);
    ASSERT_EQ(11u, data.Count());
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(100.0f + static_cast<float>(i), data.position[0][6 + i]);
    EXPECT_EQ(5.0f, data.position[0][5]);
}

TEST(ParticleArraysTests, AddingStopsAtTheLimit)
{
    ParticleBuffer data;
    Fill(data, 995);
    size_t n = 10;
    const size_t start = data.BeginAdd(n, 1000);
    // Only 1000 - 995 = 5 of the ten fit. Their block starts at 996, one slot too far, until
    // EndAdd moves it down.
    EXPECT_EQ(5u, n);
    data.EndAdd(start, 995, n);
    EXPECT_EQ(1000u, data.Count());
}

TEST(ParticleArraysTests, ThreeDimensionalSizeStartsFromTheUniformSize)
{
    ParticleBuffer data;
    Fill(data, 7);
    data.SetUses3DSize(true);
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(data.startSize[0][i], data.startSize[1][i]);
        EXPECT_EQ(data.startSize[0][i], data.startSize[2][i]);
    }
}

TEST(ParticleArraysTests, AKilledParticleTakesTheLastOneAndDeadOnesLeaveInOnePass)
{
    ParticleBuffer data;
    Fill(data, 3);
    data.KillParticle(0);
    ASSERT_EQ(2u, data.Count());
    EXPECT_EQ(2.0f, data.position[0][0]);
    // Index 1 is now the last particle, so slot 0 must stay untouched.
    data.KillParticle(1);
    ASSERT_EQ(1u, data.Count());
    EXPECT_EQ(2.0f, data.position[0][0]);

    Fill(data, 9);
    // Slot 8 is both dead and last, so it must not end up filling a hole.
    for (size_t i : {0u, 3u, 4u, 8u})
        data.agePercent[i] = 101.0f;
    data.RemoveDead();
    ASSERT_EQ(5u, data.Count());
    for (size_t i = 0; i < data.Count(); ++i)
        EXPECT_LE(data.agePercent[i], 100.0f) << i;
}

TEST(ParticleArraysTests, TheStorageOutlivesTheComponentWhileARendererHoldsIt)
{
    ParticleBuffer data;
    EXPECT_EQ(1, data.References());
    data.AddReference();
    EXPECT_FALSE(data.Release());
    EXPECT_TRUE(data.Release());
}
}
