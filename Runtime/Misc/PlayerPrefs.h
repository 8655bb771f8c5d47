#pragma once

#include <cstdint>
#include <string>

// The player preferences live in the standard user defaults. Keys have every "@" replaced by
// "_"; integers and strings are stored as such, and a read of the other kind gives the default.
// No cache: every call goes to the user defaults.
class PlayerPrefs
{
public:
    // Both always succeed; a value becomes durable with Sync.
    static bool SetInt(const std::string& key, int32_t value);
    static int32_t GetInt(const std::string& key, int32_t defaultValue);
    static bool SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static void DeleteKey(const std::string& key);
    // Removes every key of the standard user defaults.
    static void DeleteAll();
    // Writes them to disk; false when the file could not be written.
    static bool Sync();
};

// "@" replaced by "_".
std::string PlayerPrefsKey(const std::string& key);
