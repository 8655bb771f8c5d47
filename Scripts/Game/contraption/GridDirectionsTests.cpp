/*
 * Pins the direction, kind and rotation arithmetic with literal values, mostly in tables that a
 * loop runs through. Expected kinds and indexes are written as plain numbers, so renumbering the
 * constants in the header breaks these tests. Out-of-range inputs are included because their
 * fallback results are part of the contract.
 */
#include "Scripts/Game/contraption/GridDirections.h"

#include <gtest/gtest.h>

namespace Cobblecart
{
TEST(GridDirections, OppositeOfEachDirectionAndZeroOtherwise)
{
    EXPECT_EQ(Opposite(kRight), kLeft);
    EXPECT_EQ(Opposite(kUp), kDown);
    EXPECT_EQ(Opposite(kLeft), kRight);
    EXPECT_EQ(Opposite(kDown), kUp);
    EXPECT_EQ(Opposite(4), 0);
}

TEST(GridDirections, CellKeyJoinsColumnAndRow)
{
    EXPECT_EQ(CellKey(3, 2), 2003);
    // Negative columns give keys just below those of their row's column 0.
    EXPECT_EQ(CellKey(-1, 0), -1);
    EXPECT_EQ(CellKey(0, 1), 1000);
}

// One row of the table: the stored kind and orientation, and the kind that must come out.
struct EffectiveKindCase
{
    std::int32_t kind;
    std::int32_t rotation;
    bool flipped;
    std::int32_t expected;
};

TEST(GridDirections, EffectiveKindTurnsAndMirrors)
{
    // The rows with both a turn and a mirror fix the order of the two. Kind 1 with rotation 1
    // turns to 2, which the mirror leaves alone; mirroring first would give 3 and then 4.
    // Rotations 4 and 5 check that one-sided kinds wrap.
    const EffectiveKindCase cases[] = {
        {0, 1, true, 0},
        {7, 2, false, 7},
        {5, 1, false, 6},
        {6, 3, false, 5},
        {5, 2, false, 5},
        {1, 0, false, 1},
        {1, 1, false, 2},
        {1, 1, true, 2},
        {1, 2, false, 3},
        {1, 2, true, 1},
        {4, 1, false, 1},
        {2, 3, false, 1},
        {1, 0, true, 3},
        {2, 1, true, 1},
        {4, 0, true, 4},
        {3, 4, false, 3},
        {1, 5, false, 2},
    };
    // The streamed kind, rotation and flag identify the failing row, since the loop shares one
    // source line.
    for (const EffectiveKindCase& c : cases)
        EXPECT_EQ(EffectiveKind(c.kind, c.rotation, c.flipped), c.expected) << c.kind << " " << c.rotation << " " << c.flipped;
}

TEST(GridDirections, KindsJoinOnTheirSides)
{
    EXPECT_TRUE(KindJoinsToward(0, kDown));
    EXPECT_TRUE(KindJoinsToward(1, kRight));
    EXPECT_FALSE(KindJoinsToward(1, kUp));
    EXPECT_TRUE(KindJoinsToward(4, kDown));
    EXPECT_TRUE(KindJoinsToward(5, kLeft));
    EXPECT_FALSE(KindJoinsToward(5, kUp));
    EXPECT_TRUE(KindJoinsToward(6, kUp));
    EXPECT_FALSE(KindJoinsToward(7, kRight));
}

TEST(GridDirections, RotationForSide)
{
    // Kind 0 already joins everywhere, so no side calls for a turn.
    EXPECT_EQ(RotationForSide(0, 3), 0);
    EXPECT_EQ(RotationForSide(1, 0), 0);
    EXPECT_EQ(RotationForSide(6, 1), 1);
    EXPECT_EQ(RotationForSide(6, 2), 0);
    EXPECT_EQ(RotationForSide(5, 4), 1);
    EXPECT_EQ(RotationForSide(1, 3), 2);
    EXPECT_EQ(RotationForSide(3, 1), 2);
    EXPECT_EQ(RotationForSide(2, 1), 3);
    // Sides 5 and 6 matter only to the two axis kinds, which treat them like the odd and even
    // sides.
    EXPECT_EQ(RotationForSide(6, 5), 1);
    EXPECT_EQ(RotationForSide(5, 6), 1);
    EXPECT_EQ(RotationForSide(3, 7), 0);
}

TEST(GridDirections, RotateStepGoesBackInAngle)
{
    // Each array is indexed by the starting rotation. The second halves agree because a diagonal
    // index steps back 45 degrees to a quarter index in both modes.
    const std::int32_t quarters[] = {3, 0, 1, 2, 0, 1, 2, 3};
    const std::int32_t eighths[] = {7, 4, 5, 6, 0, 1, 2, 3};
    for (std::int32_t rotation = 0; rotation < 8; ++rotation)
    {
        EXPECT_EQ(RotateStep(rotation, false), quarters[rotation]) << rotation;
        EXPECT_EQ(RotateStep(rotation, true), eighths[rotation]) << rotation;
    }
    EXPECT_EQ(RotateStep(9, false), 9);
    EXPECT_FLOAT_EQ(AngleOf(5), 135.0f);
    EXPECT_FLOAT_EQ(AngleOf(8), 0.0f);
}

TEST(GridDirections, RotateEighthWrapsAtEight)
{
    const struct
    {
        // The row {3, 8, 3} is a full turn and must return to its start.
        int value, steps, result;
    } cases[] = {{0, 1, 1}, {7, 1, 0}, {6, 3, 1}, {3, 8, 3}, {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.result, Cobblecart::RotateEighth(c.value, c.steps)) << c.value << "+" << c.steps;
}

TEST(GridDirections, DirectionVectorPointsUpForAnythingButRightLeftAndDown)
{
    const struct
    {
        int direction;
        // No z is listed because it must be zero for each direction.
        float x, y;
    } cases[] = {{0, 1, 0}, {1, 0, 1}, {2, -1, 0}, {3, 0, -1}, {4, 0, 1}, {-1, 0, 1}};
    for (const auto& c : cases)
    {
        const ZizavEngine::Vector3 v = Cobblecart::DirectionVector(c.direction);
        EXPECT_EQ(c.x, v.x) << c.direction;
        EXPECT_EQ(c.y, v.y) << c.direction;
        EXPECT_EQ(0.0f, v.z) << c.direction;
    }
}

TEST(GridDirections, TypeGroupJoinsTheTwoWheelTypesAndTypesElevenAndTwelve)
{
    const struct
    {
        // Types 1 and 9 map to themselves, so they share a group with the types folded into them.
        int type, group;
    } cases[] = {{2, 1}, {3, 1}, {11, 9}, {12, 9}, {1, 1}, {9, 9}, {10, 10}, {0, 0}, {13, 13}};
    for (const auto& c : cases)
        EXPECT_EQ(c.group, Cobblecart::TypeGroup(c.type)) << c.type;
}
}
