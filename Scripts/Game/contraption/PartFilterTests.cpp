#include "Scripts/Game/contraption/PartFilter.h"

#include <gtest/gtest.h>

namespace Cobblecart
{
struct PartFilterCase
{
    std::int32_t partType;
    std::int32_t slot;
    bool powerEnabled;
    bool hasStateValue;
    bool passes;
};

TEST(PartFilter, APartOfTheTypeAndSlotPassesUnlessItIsAlreadyInTheFlagsStateWithAStateValue)
{
    // The command switches the parts on (flag true): type 20, slot 3.
    const PartFilter filter {true, PartFilterReference {20, 3}};
    const PartFilterCase cases[] = {
        {20, 3, false, true, true}, // off: switched
        {20, 3, false, false, true},
        {20, 3, true, false, true},  // on, but no state value
        {20, 3, true, true, false},  // already on
        {21, 3, false, true, false}, // another type
        {20, 2, false, true, false}, // another slot
    };
    for (const PartFilterCase& c : cases)
        EXPECT_EQ(filter.Passes(c.partType, c.slot, c.powerEnabled, c.hasStateValue), c.passes)
            << c.partType << " " << c.slot << " " << c.powerEnabled << " " << c.hasStateValue;
    const PartFilter off {false, PartFilterReference {20, 3}};
    EXPECT_TRUE(off.Passes(20, 3, true, true));
    EXPECT_FALSE(off.Passes(20, 3, false, true));
}
}
