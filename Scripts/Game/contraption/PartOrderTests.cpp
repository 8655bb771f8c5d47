/*
 * Runs PartOrder through two tables of cases, one for the category of a type and one for the
 * comparison of two entries.
 */
#include "Scripts/Game/contraption/PartOrder.h"

#include <gtest/gtest.h>

#include <utility>

namespace Cobblecart
{
TEST(PartOrder, TheCategoryIsTheTypesGroupWithTwentyFiveAndTwentySixFoldedIntoSixteen)
{
    const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 1}, {2, 1}, {3, 1}, {11, 9}, {12, 9}, {25, 16}, {26, 16}, {16, 16}, {7, 7}, {24, 24}, {27, 27}};
    // The type is streamed into the message, so a failing row names itself.
    for (const auto& [type, category] : cases)
        EXPECT_EQ(PartOrder::GetCategory(type), category) << type;
}

// One row of the comparison table: two types with their keys and the result expected for them in
// that order.
struct PartOrderCase
{
    std::int32_t typeA;
    float keyA;
    std::int32_t typeB;
    float keyB;
    std::int32_t expected;
};

TEST(PartOrder, EntriesCompareByTheirKeyUnlessEitherIsOfCategoryOne)
{
    const PartOrderCase cases[] = {
        {7, 1.0f, 8, 2.0f, -1},
        {7, 3.0f, 8, 2.0f, 1},
        {7, 2.0f, 8, 2.0f, 0},
        {25, -4.0f, 26, 5.0f, -1},
        {2, 1.0f, 8, 2.0f, 0}, // category 1 equals everything
        {7, 3.0f, 3, 2.0f, 0},
        {1, 9.0f, 1, -9.0f, 0},
    };
    for (const PartOrderCase& c : cases)
    {
        // The position plays no part; only the key does.
        const PartSortEntry a {nullptr, c.typeA, ZizavEngine::Vector3 {c.keyB, 0, 0}, c.keyA};
        // The positions carry the other entry's key, so a comparison by position instead of key
        // would turn the result round.
        const PartSortEntry b {nullptr, c.typeB, ZizavEngine::Vector3 {c.keyA, 0, 0}, c.keyB};
        EXPECT_EQ(PartOrder::Compare(a, b), c.expected) << c.typeA << " " << c.keyA << " / " << c.typeB << " " << c.keyB;
    }
}
}
