/*
 * Translates key codes to names and back. The names live in one table that is built on first use.
 * StringToKey scans it in code order until InitializeKeyNameMap has sorted the named codes, and
 * uses a binary search from then on; CleanupKeyNameMap switches back to the scan. Both ways give
 * the same answer, so building the map affects only speed.
 */
#include "Runtime/Input/KeyCodes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Fits the longest generated name: with three digits for each number, "joystick 255 button 255" is
// 23 characters plus the terminator.
const int kMaxKeyNameLength = 24;

struct KeyNameTable
{
    // Indexed by key code. An entry that starts with 0 marks a code without a name.
    char names[kKeyCount][kMaxKeyNameLength];
    KeyNameTable();
};

// Numbers of generated names are below 256: passed as such, the compiler sees that every name
// fits the table's entries.
unsigned Small(int number)
{
    return static_cast<unsigned char>(number);
}

void SetName(KeyNameTable& table, int key, const char* name)
{
    std::snprintf(table.names[key], kMaxKeyNameLength, "%s", name);
}

KeyNameTable::KeyNameTable()
{
    // Must come first: it leaves unnamed codes empty and supplies the terminator for the
    // one-character names below, which write just their first byte.
    std::memset(names, 0, sizeof(names));
    static const struct
    {
        int key;
        const char* name;
    } kNamed[] = {
        {8, "backspace"},
        {9, "tab"},
        {12, "clear"},
        {13, "return"},
        {19, "pause"},
        {27, "escape"},
        {32, "space"},
        {127, "delete"},
        {266, "[.]"},
        {267, "[/]"},
        {268, "[*]"},
        {269, "[-]"},
        {270, "[+]"},
        {271, "enter"},
        {272, "equals"},
        {273, "up"},
        {274, "down"},
        {275, "right"},
        {276, "left"},
        {277, "insert"},
        {278, "home"},
        {279, "end"},
        {280, "page up"},
        {281, "page down"},
        {300, "numlock"},
        {301, "caps lock"},
        {302, "scroll lock"},
        {303, "right shift"},
        {304, "left shift"},
        {305, "right ctrl"},
        {306, "left ctrl"},
        {307, "right alt"},
        {308, "left alt"},
        {309, "right cmd"},
        {310, "left cmd"},
        {311, "left super"},
        {312, "right super"},
        {313, "alt gr"},
        {314, "compose"},
        {315, "help"},
        {316, "print screen"},
        {317, "sys req"},
        {318, "break"},
        {319, "menu"},
        {320, "power"},
        {321, "euro"},
        {322, "undo"},
    };
    for (const auto& entry : kNamed)
        SetName(*this, entry.key, entry.name);

    for (int c = 33; c <= 126; ++c)
    {
        // Leaves out '%', the upper-case letters and the codes from 123 on, so 'a' has a name and
        // 'A' has none.
        bool unnamed = c == 37 || (c >= 65 && c <= 90) || c >= 123;
        if (!unnamed)
            names[c][0] = static_cast<char>(c);
    }
    char buffer[kMaxKeyNameLength];
    for (int i = 0; i < 96; ++i)
    {
        std::snprintf(buffer, sizeof(buffer), "world %u", Small(i));
        SetName(*this, 160 + i, buffer);
    }
    for (int i = 0; i < 10; ++i)
    {
        std::snprintf(buffer, sizeof(buffer), "[%u]", Small(i));
        SetName(*this, 256 + i, buffer);
    }
    for (int i = 0; i < 15; ++i)
    {
        std::snprintf(buffer, sizeof(buffer), "f%u", Small(i + 1));
        // Function keys count from 1, so 282 is "f1" and 296 is "f15".
        SetName(*this, 282 + i, buffer);
    }
    for (int i = 0; i < 7; ++i)
    {
        std::snprintf(buffer, sizeof(buffer), "mouse %u", Small(i));
        SetName(*this, 323 + i, buffer);
    }
    for (int i = 0; i < 20; ++i)
    {
        std::snprintf(buffer, sizeof(buffer), "joystick button %u", Small(i));
        SetName(*this, 330 + i, buffer);
    }
    for (int joystick = 1; joystick <= 16; ++joystick)
    {
        for (int button = 0; button < 20; ++button)
        {
            std::snprintf(buffer, sizeof(buffer), "joystick %u button %u", Small(joystick), Small(button));
            // Each joystick owns 20 codes in a row: joystick 3 button 4 is 350 + 2 * 20 + 4 = 394,
            // and joystick 16 button 19 is 669.
            SetName(*this, 350 + (joystick - 1) * 20 + button, buffer);
        }
    }
}

const KeyNameTable& GetTable()
{
    static const KeyNameTable table;
    return table;
}

// Named codes sorted by name; s_MapSize 0 while the map is not built.
short s_SortedKeys[kKeyCount];
int s_MapSize = 0;

// Must order names exactly as the search in StringToKey does, or the binary search would miss
// entries.
bool NameLess(short a, short b)
{
    const KeyNameTable& table = GetTable();
    return std::strcmp(table.names[a], table.names[b]) < 0;
}
}

// The result points into the static table, so it stays valid and must not be freed. It is empty,
// never null, for unnamed and out-of-range codes.
const char* KeyToString(int key)
{
    if (key < 0 || key >= kKeyCount)
        return "";
    return GetTable().names[key];
}

int StringToKey(const char* name)
{
    if (name == 0 || name[0] == 0)
        return 0;
    const KeyNameTable& table = GetTable();
    if (s_MapSize == 0)
    {
        // Starts at 1 because 0 is the answer for an unknown name.
        for (int key = 1; key < kKeyCount; ++key)
        {
            if (std::strcmp(table.names[key], name) == 0)
                return key;
        }
        return 0;
    }
    const short* begin = s_SortedKeys;
    const short* end = begin + s_MapSize;
    const short* found = std::lower_bound(begin, end, name, [&](short key, const char* n) {
        return std::strcmp(table.names[key], n) < 0;
    });
    // lower_bound gives the first name that is not less than the one asked for, which may be a
    // different name or the end.
    if (found != end && std::strcmp(table.names[*found], name) == 0)
        return *found;
    return 0;
}

void InitializeKeyNameMap()
{
    const KeyNameTable& table = GetTable();
    int size = 0;
    for (int key = 1; key < kKeyCount; ++key)
    {
        if (table.names[key][0] != 0)
            s_SortedKeys[size++] = static_cast<short>(key);
    }
    // Stable, so that if two codes shared a name the lower one would come first, as in the scan.
    std::stable_sort(s_SortedKeys, s_SortedKeys + size, NameLess);
    // Set last, since a nonzero size is what sends lookups to the sorted codes.
    s_MapSize = size;
}

void CleanupKeyNameMap()
{
    s_MapSize = 0;
}
