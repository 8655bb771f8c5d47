#pragma once

// The player preferences live in the standard user defaults.
class PlayerPrefs
{
public:
    // Writes them to disk; false when the file could not be written.
    static bool Sync();
};
