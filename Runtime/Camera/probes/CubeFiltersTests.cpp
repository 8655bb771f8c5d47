#include "Runtime/Camera/probes/CubeFilters.h"

#include <gtest/gtest.h>

namespace
{
// The roughness chain of a 128-pixel probe samples the scratch ever further down, and its last
// two levels (2 and 1 pixels) at level 7.
TEST(CubeFiltersTests, TheRoughnessChainSamplesDeeperLevelsForRougherOnes)
{
    const float expected[] = {2.06f, 3.98f, 5.07f, 5.85f, 6.41f, 7.0f, 7.0f};
    for (int level = 1; level <= 7; ++level)
        EXPECT_NEAR(expected[level - 1], CubeRoughnessSampleLevel(128, level), 0.01f) << level;
    EXPECT_EQ(7.0f, CubeRoughnessSampleLevel(2, 1));
}
}
