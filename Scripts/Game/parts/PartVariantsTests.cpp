/*
 * Checks the part values and the case of a level without a switch.
 */
#include "Scripts/Game/parts/PartVariants.h"

#include <gtest/gtest.h>

namespace
{
TEST(PartVariants, AValuedPartIsWorthThreeThousandAndOtherPartsNothing)
{
    // Held as base pointers, so the values come through the virtual call.
    Cobblecart::BasePart* valued = plat::do2rur::New<Cobblecart::ValuedPart>();
    Cobblecart::BasePart* plain = plat::do2rur::New<Cobblecart::ValuedPartBase>();
    EXPECT_EQ(3000, valued->GetPartValue());
    EXPECT_EQ(0, plain->GetPartValue());
}

TEST(PartVariants, NoLevelSwitchMeansNothingToSwitchOff)
{
    EXPECT_EQ(nullptr, Cobblecart::LevelSwitch::get_Instance());
    // Must return without touching the null instance.
    Cobblecart::ConnectorDisplayPart::SwitchOffIfOn();
    EXPECT_EQ(nullptr, Cobblecart::LevelSwitch::get_Instance());
}
}
