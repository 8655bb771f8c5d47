/*
 * Checks the rotation's static helpers, the try order and the name lookup, without creating a
 * component.
 */
#include "Scripts/Game/rewards/CollectibleGroupRotation.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Cobblecart::CollectibleGroupRotation;

TEST(CollectibleGroupRotation, GroupsAreTriedAfterTheStartWithTheStartLast)
{
    struct Case
    {
        int start;
        int count;
        std::vector<int> order;
    };
    // The second case has the start as its only entry; the third starts at the last index and
    // wraps at once.
    const Case cases[] = {{1, 3, {2, 0, 1}}, {0, 1, {0}}, {2, 3, {0, 1, 2}}, {0, 4, {1, 2, 3, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(c.order, CollectibleGroupRotation::TryOrder(c.start, c.count)) << c.start << " of " << c.count;
}

TEST(CollectibleGroupRotation, GroupNamesAreThePartTypesPrefabNames)
{
    // Starting from -1 shows that the 7 below was written by the parse.
    Cobblecart::CollectibleGroup group = -1;
    ASSERT_TRUE(CollectibleGroupRotation::TryParseGroup(CollectibleGroupRotation::GroupName(7), group));
    EXPECT_EQ(7, group);
    for (const char* bad : {"", "7", "NoSuchPart", "frameboxpart"})
        EXPECT_FALSE(CollectibleGroupRotation::TryParseGroup(bad, group)) << bad;
}
}
