#include "Runtime/Misc/BitArray.h"
#include "Runtime/Misc/IndexChannelSet.h"

#include <gtest/gtest.h>

TEST(IndexChannelSet, ReleasedIndicesAreReusedLastFirst)
{
    IndexChannelSet set;
    for (int i = 0; i < 6; ++i)
        set.Allocate();
    set.Release(3);
    set.Release(5);
    EXPECT_EQ(5u, set.Allocate());
    EXPECT_EQ(3u, set.Allocate());
    EXPECT_EQ(6u, set.Allocate());
    EXPECT_EQ(8u, set.GetCapacity());
}

TEST(IndexChannelSet, ChannelsFollowAllocationAndRelease)
{
    IndexChannelSet set;
    uint32_t* visible = nullptr;
    int visibleCount = 0;
    float* widths = nullptr;
    const float allocated = 1.5f;
    const float released = -1.0f;
    set.AddBitChannel(&visible, &visibleCount, true);
    set.AddDataChannel(sizeof(float), reinterpret_cast<void**>(&widths), &allocated, &released);

    for (int i = 0; i < 40; ++i)
        set.Allocate();
    EXPECT_EQ(40, visibleCount);
    EXPECT_TRUE(IsBitSet(visible, 39));
    EXPECT_FLOAT_EQ(1.5f, widths[39]);

    set.Release(39);
    EXPECT_EQ(39, visibleCount);
    EXPECT_FALSE(IsBitSet(visible, 39));
    EXPECT_FLOAT_EQ(-1.0f, widths[39]);

    set.RemoveChannel(&visible);
    EXPECT_EQ(nullptr, visible);
    set.Allocate();
    EXPECT_FLOAT_EQ(1.5f, widths[39]);
}
