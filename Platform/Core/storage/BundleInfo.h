#pragma once

#include <optional>
#include <string>

namespace plat
{
// The string entries of the main bundle's information dictionary (Bundle.h), such as
// "UILaunchStoryboardName". An entry of another type answers none.
std::optional<std::string> GetBundleInfoString(const char* key);
void SetBundleInfoString(const char* key, const char* value);
void RemoveBundleInfoString(const char* key);
}
