/*
 * Two tests pin down how the cache keys its entries: by the grid cell a position falls in,
 * together with the dominant axis of a direction. The first stores one result and looks it up from
 * other positions and directions; the second checks the axis numbering directly.
 */
#include "Runtime/Misc/CollisionCellCache.h"

#include <gtest/gtest.h>

TEST(CollisionCellCache, ResultsAreSharedWithinACellAndDirection)
{
    CollisionCellCache cache;
    const float down[3] = {0, -1, 0};
    const float position[3] = {0.2f, 0.1f, 0.3f};
    CollisionCellResult stored {{1, 2, 3}, {0, 1, 0}, 7, 9};
    cache.Insert(position, down, stored, 1.0f);

    CollisionCellResult found {};
    // Same cell: y spans four cell sizes.
    const float nearby[3] = {0.9f, 3.9f, 0.0f};
    ASSERT_TRUE(cache.Find(nearby, down, 1.0f, found));
    EXPECT_EQ(7u, found.value1);
    EXPECT_FLOAT_EQ(3.0f, found.first[2]);

    const float up[3] = {0, 1, 0};
    EXPECT_FALSE(cache.Find(position, up, 1.0f, found));
    // With cell size 1, x = -0.1 must fall in cell -1; rounding toward zero would merge it with
    // the cell of 0.2.
    const float nextCell[3] = {-0.1f, 0.1f, 0.3f};
    EXPECT_FALSE(cache.Find(nextCell, down, 1.0f, found));

    // Inserting under an occupied key replaces the entry, so the size stays 1.
    stored.value2 = 11;
    cache.Insert(nearby, down, stored, 1.0f);
    EXPECT_EQ(1u, cache.Size());
    ASSERT_TRUE(cache.Find(position, down, 1.0f, found));
    EXPECT_EQ(11u, found.value2);
}

TEST(CollisionCellCache, DominantAxisFavoursXThenY)
{
    struct Case
    {
        float direction[3];
        uint32_t axis;
    };
    // An axis is twice the component's index, plus one when it is negative: (0, -3, 1) gives 2 * 1
    // + 1 = 3.
    const Case cases[] = {
        {{1, 1, 1}, 0},
        {{-1, 1, 0}, 1},
        {{0, 2, 2}, 2},
        {{0, -3, 1}, 3},
        {{0.1f, 0, 5}, 4},
        {{0, 0, -1}, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.axis, CollisionCellCache::DominantAxis(c.direction));
}
