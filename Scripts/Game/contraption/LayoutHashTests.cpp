/*
 * Compares fingerprints with fixed strings, so a change to the text format, byte widening or
 * encoding shows up as a failure. The empty list is covered as well.
 */
#include "Scripts/Game/contraption/LayoutHash.h"

#include <gtest/gtest.h>

#include "Scripts/Game/contraption/GridPart.h"

namespace Cobblecart
{
TEST(LayoutHash, NoPartsHashTheEmptyText)
{
    EXPECT_EQ(ComputeLayoutHash({}), "2jmj7l5rSw0yVb/vlWAYkK/YBwk=");
}

TEST(LayoutHash, CellTypeAndMirrorOfEveryPartInOrder)
{
    GridPart core;
    core.x = 1;
    core.y = -2;
    core.partType = 10;
    GridPart wheel;
    wheel.partType = 13;
    wheel.flipped = true;
    wheel.rotation = 3; // the rotation is not part of the fingerprint
    EXPECT_EQ(ComputeLayoutHash({&core}), "sKsAsk8ta1XoNlRNt3dknpkxER8=");
    EXPECT_EQ(ComputeLayoutHash({&core, &wheel}), "YFXCo53vlNTne1DIVCn7bcAsh68=");
    // Both parts are the same on each side; only their order differs.
    EXPECT_NE(ComputeLayoutHash({&wheel, &core}), ComputeLayoutHash({&core, &wheel}));
}
}
