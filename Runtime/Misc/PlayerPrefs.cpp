/*
 * Reads and writes script preferences straight through the platform's standard user defaults. The
 * calls that take a key pass it through PlayerPrefsKey first, so writes, reads and deletions agree
 * on the stored name. Reads check the stored type and fall back to the caller's default.
 */
#include "Runtime/Misc/PlayerPrefs.h"

#include "Platform/Core/storage/UserDefaults.h"

#include <cstdint>

// Different keys can meet in one entry: "a@b" and "a_b" both give "a_b".
std::string PlayerPrefsKey(const std::string& key)
{
    std::string result = key;
    for (char& c : result)
        if (c == '@')
            c = '_';
    return result;
}

bool PlayerPrefs::SetInt(const std::string& key, int32_t value)
{
    plat::UserDefaults::Standard().Set(PlayerPrefsKey(key), plat::PropertyValue(static_cast<int64_t>(value)));
    return true;
}

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue)
{
    const plat::PropertyValue value = plat::UserDefaults::Standard().Get(PlayerPrefsKey(key));
    // The platform keeps a boolean as a char-typed number, which reads as an integer too.
    if (value.GetType() == plat::PropertyValue::Type::kBoolean)
        return value.AsBool() ? 1 : 0;
    // Covers a missing key as well as strings and real numbers; 2.75 gives the default, not 2.
    if (value.GetType() != plat::PropertyValue::Type::kInteger)
        return defaultValue;
    return static_cast<int32_t>(value.AsInteger(defaultValue));
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value)
{
    plat::UserDefaults::Standard().Set(PlayerPrefsKey(key), plat::PropertyValue(value));
    return true;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue)
{
    const plat::PropertyValue value = plat::UserDefaults::Standard().Get(PlayerPrefsKey(key));
    const std::string* text = value.AsString();
    return text != nullptr ? *text : defaultValue;
}

void PlayerPrefs::DeleteKey(const std::string& key)
{
    plat::UserDefaults::Standard().Remove(PlayerPrefsKey(key));
}

void PlayerPrefs::DeleteAll()
{
    plat::UserDefaults& defaults = plat::UserDefaults::Standard();
    // These names come from the store itself, so they are removed as they stand, without
    // PlayerPrefsKey.
    for (const std::string& key : defaults.Keys())
        defaults.Remove(key);
}

bool PlayerPrefs::Sync()
{
    return plat::UserDefaults::Standard().Synchronize();
}
