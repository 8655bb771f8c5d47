#include "Runtime/Misc/PlayerPrefs.h"

#include "Platform/Core/UserDefaults.h"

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
