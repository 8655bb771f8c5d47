#pragma once

// The player preferences live in the standard user defaults.
class PlayerPrefs
{
public:
    // Writes them to disk; false when the file could not be written.
    static bool Sync();
    // The integer stored under the key, else the default (also for values of other kinds that
    // are not numbers).
    static int GetInt(const char* key, int defaultValue);
    static void SetInt(const char* key, int value);
};
