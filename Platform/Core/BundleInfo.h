#pragma once

#include <optional>
#include <string>

namespace plat
{
// The main bundle's information dictionary (string entries such as "UILaunchStoryboardName").
// Empty until the application sets it up.
std::optional<std::string> GetBundleInfoString(const char* key);
void SetBundleInfoString(const char* key, const char* value);
void RemoveBundleInfoString(const char* key);
}
