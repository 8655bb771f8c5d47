#include "Scripts/Game/flight/LauncherPart.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Cobblecart::BombProjectile;
using Cobblecart::LauncherPart;

TEST(BombProjectile, TheForceFallsOffWithDistanceToThePower15BeyondOneAndSparesLightBodies)
{
    const struct
    {
        float share, distance, mass, impulse;
    } cases[] = {
        {1.0f, 0.0f, 1.0f, 10.0f},        // at the centre
        {1.0f, 1.0f, 1.0f, 10.0f},        // within distance 1
        {1.0f, 4.0f, 1.0f, 10.0f / 8.0f}, // 4^1.5 = 8
        {1.0f, 0.5f, 0.05f, 0.5f},        // mass below 0.1: times the mass
        {1.0f, 0.5f, 0.2f, 5.0f},         // below 0.4: times mass / 0.4
        {1.0f, 0.5f, 0.4f, 10.0f},        // 0.4 and above: the full force
        {0.5f, 0.5f, 2.0f, 5.0f},         // one of two colliders inside
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.impulse, BombProjectile::ImpulseAt(10.0f, c.share, c.distance, c.mass), 1e-4f) << c.distance << " " << c.mass;
}

TEST(LauncherPart, ALauncherJoiningNothingShowsOnlyItsLowerPieceInAnyOrientation)
{
    const bool none[4] = {false, false, false, false};
    for (int rotation : {0, 2, 5, 7})
    {
        bool shown[8] = {};
        LauncherPart::ConnectorsFor(rotation, none, shown);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(i == 3, shown[i]) << rotation << " " << i;
    }
}

TEST(LauncherPart, ThePiecesFollowTheJoiningSidesForPlainAndMirroredOrientations)
{
    // Plain, only the right side: the right piece shows and the lower one hides.
    {
        const bool right[4] = {true, false, false, false};
        bool shown[8] = {};
        LauncherPart::ConnectorsFor(0, right, shown);
        const bool want[8] = {false, true, false, false, false, false, false, false};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(want[i], shown[i]) << i;
    }
    // Plain, left and down.
    {
        const bool leftDown[4] = {false, false, true, true};
        bool shown[8] = {};
        LauncherPart::ConnectorsFor(1, leftDown, shown);
        const bool want[8] = {true, false, false, true, false, false, false, false};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(want[i], shown[i]) << i;
    }
    // Mirrored, up and right: only the mirrored set.
    {
        const bool upRight[4] = {true, true, false, false};
        bool shown[8] = {};
        LauncherPart::ConnectorsFor(6, upRight, shown);
        const bool want[8] = {false, false, false, false, false, false, true, true};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(want[i], shown[i]) << i;
    }
}
}
