#include "Runtime/Misc/PlayerPrefs.h"

#include "Platform/Core/UserDefaults.h"
#include "Runtime/Utilities/EngineString.h"

#include <algorithm>

std::string PlayerPrefsKey(const EngineString& key)
{
    std::string mapped(key.c_str(), key.size());
    std::replace(mapped.begin(), mapped.end(), '@', '_');
    return mapped;
}

bool PlayerPrefs::SetInt(const EngineString& key, int32_t value)
{
    plat::UserDefaults::Standard().Set(PlayerPrefsKey(key), plat::PropertyValue(int64_t(value)));
    return true;
}

bool PlayerPrefs::SetString(const EngineString& key, const EngineString& value)
{
    plat::UserDefaults::Standard().Set(PlayerPrefsKey(key), plat::PropertyValue(std::string(value.c_str(), value.size())));
    return true;
}

int32_t PlayerPrefs::GetInt(const EngineString& key, int32_t defaultValue)
{
    const plat::PropertyValue value = plat::UserDefaults::Standard().Get(PlayerPrefsKey(key));
    if (value.GetType() != plat::PropertyValue::Type::kInteger)
        return defaultValue;
    return int32_t(value.AsInteger());
}

EngineString PlayerPrefs::GetString(const EngineString& key, const EngineString& defaultValue)
{
    const plat::PropertyValue value = plat::UserDefaults::Standard().Get(PlayerPrefsKey(key));
    const std::string* text = value.AsString();
    return text != nullptr ? EngineString(text->c_str(), text->size()) : EngineString(defaultValue);
}

void PlayerPrefs::DeleteAll()
{
    plat::UserDefaults& defaults = plat::UserDefaults::Standard();
    for (const std::string& key : defaults.Keys())
        defaults.Remove(key);
}

#include <algorithm>
#include <climits>
#include <cstdint>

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
