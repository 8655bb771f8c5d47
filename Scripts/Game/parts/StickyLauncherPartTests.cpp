#include "Scripts/Game/hanging/StickyLauncherPart.h"

#include <gtest/gtest.h>

namespace
{
using Cobblecart::StickyLauncherPart;

TEST(StickyLauncherPart, ThePiecesTowardTheJoiningSidesShowFromTheStraightOrTheDiagonalSetByRotation)
{
    // Sides are right, up, left, down; pieces the straight set then the diagonal set.
    const struct
    {
        int rotation;
        bool can[4];
        bool shown[8];
    } cases[] = {
        {0, {true, false, false, false}, {true, false, false, false, false, false, false, false}},
        {3, {false, true, true, true}, {false, true, true, true, false, false, false, false}},
        {4, {true, true, false, false}, {false, false, false, false, true, true, false, false}},
        {7, {false, false, true, false}, {false, false, false, false, false, false, true, false}},
        // Joining nothing it stands on the lower piece of its set.
        {2, {false, false, false, false}, {false, false, false, true, false, false, false, false}},
        {5, {false, false, false, false}, {false, false, false, false, false, false, false, true}},
    };
    for (const auto& c : cases)
    {
        bool shown[8] = {true, true, true, true, true, true, true, true};
        StickyLauncherPart::ConnectorsFor(c.rotation, c.can, shown);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(c.shown[i], shown[i]) << "rotation " << c.rotation << " piece " << i;
    }
}

TEST(StickyLauncherPart, AStuckShotIsAHitOnlyInTheFlyingReelingAndFifthStates)
{
    for (int state = -1; state <= 6; ++state)
        EXPECT_EQ(state == 1 || state == 2 || state == 5, StickyLauncherPart::IsHitState(state)) << state;
}

TEST(StickyLauncherPart, EachPhysicsStepHooksAStuckShotReelsALooseOneBackAndLetsGoOnArrival)
{
    using L = StickyLauncherPart;
    const struct
    {
        int state;
        bool stuck;
        float distance;
        int next;
    } cases[] = {
        {L::kFlying, false, 1.0f, L::kFlying},     // within the line
        {L::kFlying, false, 2.6f, L::kReeling},    // past its length of 2.5
        {L::kFlying, true, 5.0f, L::kHooked},      // a hit, however far
        {L::kReeling, true, 1.0f, L::kHooked},     // a hit on the way back
        {5, true, 1.0f, L::kHooked},               // the fifth state takes hits too
        {L::kReeling, false, 2.0f, L::kReeling},   // still coming back
        {L::kReeling, false, 0.5f, L::kLoaded},    // back at the launcher
        {L::kHooked, true, 1.0f, L::kHooked},      // reeling the machine in
        {L::kHooked, true, 0.5f, L::kReleased},    // arrived
        {L::kLoaded, true, 0.0f, L::kLoaded},      // not fired
        {L::kReleased, false, 0.0f, L::kReleased}, // let go for good
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.next, L::NextState(c.state, c.stuck, c.distance, 2.5f)) << c.state << " " << c.stuck << " " << c.distance;
}

TEST(StickyLauncherPart, TheLineRaisesTheShotsSolverIterationsToOnePointSixTimesTheFirst)
{
    const struct
    {
        int first, raised;
    } cases[] = {{0, 0}, {5, 8}, {6, 9}, {10, 16}, {20, 32}};
    for (const auto& c : cases)
        EXPECT_EQ(c.raised, StickyLauncherPart::RaisedIterations(c.first)) << c.first;
}
}
