#pragma once

#include <cstdint>
#include <string>

class EngineString;

// The player preferences: integers and strings kept in the standard user defaults under the
// caller's key with every "@" replaced by "_". No cache: every call goes to the user defaults.
class PlayerPrefs
{
public:
    // Both always succeed; a value becomes durable with Sync.
    static bool SetInt(const EngineString& key, int32_t value);
    static bool SetString(const EngineString& key, const EngineString& value);
    // The default when the key holds nothing or a value of another kind (a real number too).
    static int32_t GetInt(const EngineString& key, int32_t defaultValue);
    static EngineString GetString(const EngineString& key, const EngineString& defaultValue);
    // Removes every key the user defaults show, not only those written here.
    static void DeleteAll();
    // Writes them to disk; false when the file could not be written.
    static bool Sync();
    // The integer stored under the key, else the default (also for values of other kinds that
    // are not numbers).
    static int GetInt(const char* key, int defaultValue);
    static void SetInt(const char* key, int value);
};

// The key the user defaults see.
std::string PlayerPrefsKey(const EngineString& key);
