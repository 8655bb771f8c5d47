/*
 * Checks the type filter alone, including the neighbours 44 and 46, without building a sinker.
 */
#include "Scripts/Game/parts/PartSinker.h"

#include <gtest/gtest.h>

namespace
{
TEST(PartSinker, OnlyTheEffectToggleSinksIt)
{
    for (int type : {0, 1, 5, 7, 10, 38, 44, 46, 47})
        EXPECT_FALSE(Cobblecart::PartSinker::Sinks(type)) << type;
    EXPECT_TRUE(Cobblecart::PartSinker::Sinks(45));
}
}
