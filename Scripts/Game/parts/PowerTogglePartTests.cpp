#include "Scripts/Game/parts/PowerTogglePart.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Cobblecart::PowerTogglePart;

// The arms shown, as a text of eight flags in the order straight one, two, three, default,
// diagonal one to four.
std::string Arms(int rotation, bool right, bool up, bool left, bool down)
{
    const bool joins[4] = {right, up, left, down};
    bool shown[8] = {};
    PowerTogglePart::ArmsFor(rotation, joins, shown);
    std::string text;
    for (bool arm : shown)
        text += arm ? '1' : '0';
    return text;
}

TEST(PowerTogglePart, TheArmsFollowTheJoiningSidesAndADetachedSwitchStandsOnItsDefaultArm)
{
    const struct
    {
        int rotation;
        bool right, up, left, down;
        const char* arms;
    } cases[] = {
        // Joining nothing: the default arm alone, straight or diagonal.
        {0, false, false, false, false, "00010000"},
        {3, false, false, false, false, "00010000"},
        {5, false, false, false, false, "00010000"},
        // Straight: left is arm one, right arm two, up arm three; down the default arm.
        {0, false, false, true, false, "10000000"},
        {1, true, false, false, false, "01000000"},
        {2, false, true, false, true, "00110000"},
        {0, true, true, true, true, "11110000"},
        // Diagonal: left, down, up, right are diagonal arms one to four; no straight arm.
        {4, false, false, true, false, "00001000"},
        {6, false, false, false, true, "00000100"},
        {7, true, true, false, false, "00000011"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.arms, Arms(c.rotation, c.right, c.up, c.left, c.down)) << c.rotation << " " << c.right << c.up << c.left << c.down;
}
}
