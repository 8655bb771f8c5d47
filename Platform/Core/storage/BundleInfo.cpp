/*
 * Reads and changes string entries of the main bundle's dictionary, turning a null key, or a null
 * value to set, into no answer or no change.
 */
#include "Platform/Core/storage/BundleInfo.h"

#include "Platform/Core/storage/Bundle.h"

namespace plat
{
std::optional<std::string> GetBundleInfoString(const char* key)
{
    if (key == nullptr)
        return std::nullopt;
    // A local copy that owns the string, so the text is copied out before it goes.
    PropertyValue value = Bundle::Main().InfoValue(key);
    if (const std::string* text = value.AsString())
        return *text;
    return std::nullopt;
}

void SetBundleInfoString(const char* key, const char* value)
{
    if (key == nullptr || value == nullptr)
        return;
    Bundle::Main().SetInfoValue(key, PropertyValue(value));
}

void RemoveBundleInfoString(const char* key)
{
    if (key == nullptr)
        return;
    Bundle::Main().RemoveInfoValue(key);
}
}
