/*
 * Checks the side-bit mappings, the joinable-face rule and the connector part types on plain
 * numbers, with no engine objects.
 */
#include "Scripts/Game/parts/ConnectorSides.h"
#include "Scripts/Game/parts/ConnectorDisplay.h"

#include <gtest/gtest.h>

namespace
{
using namespace Cobblecart;

TEST(ConnectorSides, OppositeAndDirectionBits)
{
    // The last two rows are not single sides: 0 has no bit and 3 is left and right together, and
    // both fall to the default, kSideUp.
    const int opposite[][2] = {{kSideLeft, kSideRight}, {kSideRight, kSideLeft}, {kSideUp, kSideDown}, {kSideDown, kSideUp}, {0, kSideUp}, {3, kSideUp}};
    for (const auto& row : opposite)
        EXPECT_EQ(row[1], DirectionBits::Opposite(row[0])) << row[0];
    const int direction[][2] = {{0, kSideLeft}, {1, kSideDown}, {2, kSideRight}, {3, kSideUp}, {4, kSideUp}, {-1, kSideUp}};
    for (const auto& row : direction)
        EXPECT_EQ(row[1], DirectionBits::FromIndex(row[0])) << row[0];
}

TEST(ConnectorSides, JoinableFromASideByTheNeighboursKind)
{
    struct Case
    {
        int kind, rule, side;
        bool joinable;
    };
    // Rule 2 stays fixed for kinds 1 to 6, where the side alone decides. For kind 0 the rule
    // decides, so 1 and 0 give different answers, and kind 7 is refused even with a nonzero rule.
    const Case cases[] = {
        {1, 2, kSideLeft, true},
        {1, 2, kSideRight, false},
        {2, 2, kSideDown, true},
        {3, 2, kSideRight, true},
        {4, 2, kSideUp, true},
        {4, 2, kSideDown, false},
        {5, 2, kSideLeft, true},
        {5, 2, kSideRight, true},
        {5, 2, kSideUp, false},
        {6, 2, kSideUp, true},
        {6, 2, kSideDown, true},
        {6, 2, kSideLeft, false},
        {0, 1, kSideUp, true},
        {0, 0, kSideUp, false},
        {7, 1, kSideLeft, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.joinable, IsJoinableFromSide(c.kind, c.rule, c.side)) << c.kind << " " << c.rule << " " << c.side;
}

TEST(ConnectorSides, ConnectorPartTypes)
{
    EXPECT_TRUE(ConnectorDisplay::IsConnectorPartType(5));
    EXPECT_TRUE(ConnectorDisplay::IsConnectorPartType(18));
    EXPECT_FALSE(ConnectorDisplay::IsConnectorPartType(7));
}
}
