#pragma once

#include <string>

namespace plat::ui
{
// Whether the device's class answers the selector itself (a capability of the device profile).
bool HasNativeSelector(const char* className, const char* selector);
// What the platform does with a selector nobody answers: raises "NSInvalidArgumentException".
[[noreturn]] void RaiseUnrecognizedSelector(const char* className, const char* selector);
}
