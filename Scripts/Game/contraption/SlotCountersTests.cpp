/*
 * Checks the counter rules through the public calls alone: how rows appear, which slots are
 * refused, what the group count takes in and how three sets are asked together. Each test builds
 * its own counters, so their order does not matter.
 */
#include "Scripts/Game/contraption/SlotCounters.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace Cobblecart
{
TEST(SlotCounters, MissingKeysAreCreatedOnlyForPositiveDeltas)
{
    SlotCounters counters;
    counters.AddToSlotCounter(4, 2, 0);
    counters.AddToSlotCounter(4, 2, -1);
    EXPECT_FALSE(counters.HasCount(4, 2));
    // Both deltas so far were below 1, so this zeroes a map that is still empty.
    counters.ZeroAll();
    counters.AddToSlotCounter(4, 2, 3);
    counters.AddToSlotCounter(4, 2, -1);
    EXPECT_EQ(counters.Get(4, 2), 2);
    EXPECT_TRUE(counters.HasCount(4, 2));
    EXPECT_FALSE(counters.HasCount(4, 3));
    EXPECT_FALSE(counters.HasCount(5, 2));
    // 3 - 1 - 2 leaves exactly 0 in a row that still exists.
    counters.AddToSlotCounter(4, 2, -2);
    EXPECT_FALSE(counters.HasCount(4, 2));
}

TEST(SlotCounters, ASlotOutsideTheEightIsAnIndexError)
{
    SlotCounters counters;
    EXPECT_THROW(counters.AddToSlotCounter(1, 8, 1), std::out_of_range);
    EXPECT_THROW(counters.AddToSlotCounter(1, -1, 1), std::out_of_range);
}

TEST(SlotCounters, ConsumerGroupsCountTheFirstFourSlotsOfEveryKeyButSix)
{
    SlotCounters counters;
    counters.AddToSlotCounter(1, 0, 2);
    counters.AddToSlotCounter(1, 3, 1);
    counters.AddToSlotCounter(1, 4, 1); // slots 4..7 are not looked at
    counters.AddToSlotCounter(6, 0, 1); // key 6 is not counted
    counters.AddToSlotCounter(9, 1, 1);
    // Key 1 gives slots 0 and 3, key 9 gives slot 1: 2 + 1 = 3.
    EXPECT_EQ(counters.CountConsumerGroups(), 3);
    counters.ZeroAll();
    EXPECT_EQ(counters.CountConsumerGroups(), 0);
}

TEST(SlotCounters, AnyCountLooksThroughTheThreeSets)
{
    SlotCounters parts;
    SlotCounters consumers;
    SlotCounters others;
    EXPECT_FALSE(HasAnyCount(parts, consumers, others, 1, 0));
    others.AddToSlotCounter(1, 0, 1);
    EXPECT_TRUE(HasAnyCount(parts, consumers, others, 1, 0));
}
}
