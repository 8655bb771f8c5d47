/*
 * Checks how parts are gathered into summaries and how the finished groups are ordered. Each test
 * fills a vector through AddToPartGroup and then calls FinishPartGroups once, because positions
 * are plain sums until that call.
 */
#include "Scripts/Game/contraption/PartGroups.h"

#include <gtest/gtest.h>

namespace Cobblecart
{
TEST(PartGroups, PartsOfOneCategoryAndSlotShareASummaryAtTheirMeanPosition)
{
    std::vector<PartGroupSummary> groups;
    AddToPartGroup(groups, 2, 0, 1, 0, 0);
    AddToPartGroup(groups, 3, 0, 3, 2, 0); // types 2 and 3 count as category 1
    AddToPartGroup(groups, 25, 1, 4, 0, 0);
    AddToPartGroup(groups, 26, 1, 6, 0, 0); // 25 and 26 fold into 16
    AddToPartGroup(groups, 16, 2, 9, 0, 0);
    AddToPartGroup(groups, 3, 1, 0, 0, 0); // another slot: a group of its own
    // Category 1 in slot 0 holds x sums of 1 + 3 and y sums of 0 + 2 over two parts, so its means
    // become 2 and 1.
    FinishPartGroups(groups);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].category, 1);
    EXPECT_EQ(groups[0].count, 2);
    EXPECT_FLOAT_EQ(groups[0].x, 2.0f);
    EXPECT_FLOAT_EQ(groups[0].y, 1.0f);
    EXPECT_EQ(groups[1].category, 16);
    EXPECT_EQ(groups[1].count, 2);
    EXPECT_FLOAT_EQ(groups[1].x, 5.0f);
    // A lone part at x 9, so it follows the group whose mean is 5.
    EXPECT_EQ(groups[2].category, 16);
    EXPECT_EQ(groups[2].slot, 2);
}

TEST(PartGroups, GroupsAreOrderedLeftToRightAndCategoryOneComparesEqualToAll)
{
    std::vector<PartGroupSummary> groups;
    AddToPartGroup(groups, 20, 0, 8, 0, 0);
    AddToPartGroup(groups, 21, 0, 2, 0, 0);
    AddToPartGroup(groups, 22, 0, 5, 0, 0);
    FinishPartGroups(groups);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_FLOAT_EQ(groups[0].x, 2.0f);
    EXPECT_FLOAT_EQ(groups[1].x, 5.0f);
    EXPECT_FLOAT_EQ(groups[2].x, 8.0f);
    const PartGroupSummary wheels {1, 0, 9, 0, 0, 1};
    // The x values 9 and 2 would order these two if neither were of category 1.
    EXPECT_EQ(ComparePartGroups(wheels, groups[0]), 0);
    EXPECT_EQ(ComparePartGroups(groups[2], wheels), 0);
    EXPECT_EQ(ComparePartGroups(groups[0], groups[1]), -1);
    EXPECT_EQ(ComparePartGroups(groups[1], groups[0]), 1);
}
}
