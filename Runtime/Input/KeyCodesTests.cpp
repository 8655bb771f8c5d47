/*
 * Checks KeyToString and StringToKey against each other and against a fixed table, with the name
 * map built and without it. The tests that build the map drop it before they end, so the slow path
 * can be tested whatever order they run in.
 */
#include "Runtime/Input/KeyCodes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct KeyName
{
    int key;
    const char* name;
};

// Includes the ends of the code ranges, where a wrong offset shows. Each joystick takes 20 codes:
// joystick 16 button 19 is 330 + 16 * 20 + 19 = 669.
const KeyName kNames[] = {
    {8, "backspace"},
    {13, "return"},
    {27, "escape"},
    {32, "space"},
    {33, "!"},
    {97, "a"},
    {91, "["},
    {127, "delete"},
    {160, "world 0"},
    {255, "world 95"},
    {256, "[0]"},
    {265, "[9]"},
    {266, "[.]"},
    {270, "[+]"},
    {271, "enter"},
    {273, "up"},
    {276, "left"},
    {281, "page down"},
    {282, "f1"},
    {296, "f15"},
    {304, "left shift"},
    {306, "left ctrl"},
    {313, "alt gr"},
    {322, "undo"},
    {323, "mouse 0"},
    {329, "mouse 6"},
    {330, "joystick button 0"},
    {349, "joystick button 19"},
    {350, "joystick 1 button 0"},
    {369, "joystick 1 button 19"},
    {370, "joystick 2 button 0"},
    {669, "joystick 16 button 19"},
};

TEST(KeyCodes, NamesAndCodesMatchBothWays)
{
    for (bool withMap : {false, true})
    {
        if (withMap)
            InitializeKeyNameMap();
        for (const KeyName& k : kNames)
        {
            EXPECT_STREQ(k.name, KeyToString(k.key)) << k.key;
            EXPECT_EQ(k.key, StringToKey(k.name)) << k.name;
        }
        CleanupKeyNameMap();
    }
}

TEST(KeyCodes, UnnamedCodesAndUnknownNames)
{
    InitializeKeyNameMap();
    for (int key : {0, 1, 37, 65, 90, 123, 126, 128, 297, 670, -1, 100000})
        EXPECT_STREQ("", KeyToString(key)) << key;
    // Lookup is case sensitive: "a" is 97, but "A" gives 0.
    for (const char* name : {"", "A", "%", "f16", "mouse 7", "joystick 17 button 0", "Space"})
        EXPECT_EQ(0, StringToKey(name)) << name;
    EXPECT_EQ(0, StringToKey(nullptr));
    CleanupKeyNameMap();
}

TEST(KeyCodes, EveryNamedCodeHasAUniqueName)
{
    InitializeKeyNameMap();
    // Starts at 1 because 0 is the answer for an unknown name. If two codes shared a name, it
    // would lead back to one of them and the other would fail here.
    for (int key = 1; key < kKeyCount; ++key)
    {
        const char* name = KeyToString(key);
        if (name[0] != 0)
        {
            EXPECT_EQ(key, StringToKey(name)) << name;
        }
    }
    CleanupKeyNameMap();
}
}
