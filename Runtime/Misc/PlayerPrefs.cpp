#include "Runtime/Misc/PlayerPrefs.h"

#include "Platform/Core/UserDefaults.h"

#include <algorithm>
#include <climits>
#include <cstdint>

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
    for (const std::string& key : defaults.Keys())
        defaults.Remove(key);
}

bool PlayerPrefs::Sync()
{
    return plat::UserDefaults::Standard().Synchronize();
}

int PlayerPrefs::GetInt(const char* key, int defaultValue)
{
    const plat::PropertyValue value = plat::UserDefaults::Standard().Get(key);
    const plat::PropertyValue::Type type = value.GetType();
    if (type != plat::PropertyValue::Type::kInteger && type != plat::PropertyValue::Type::kReal && type != plat::PropertyValue::Type::kBoolean)
        return defaultValue;
    const int64_t stored = value.AsInteger(defaultValue);
    return static_cast<int>(std::clamp<int64_t>(stored, INT32_MIN, INT32_MAX));
}

void PlayerPrefs::SetInt(const char* key, int value)
{
    plat::UserDefaults::Standard().Set(key, plat::PropertyValue(static_cast<int64_t>(value)));
}
