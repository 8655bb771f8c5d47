/*
 * Looks selectors up among the device profile's capabilities, under keys such as "UIScreen
 * nativeScale", and throws the exception for callers that found no implementation.
 */
#include "Platform/UI/Selectors.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Exception.h"

namespace plat::ui
{
bool HasNativeSelector(const char* className, const char* selector)
{
    return GetDeviceProfile().capabilities.count(std::string(className) + " " + selector) != 0;
}

void RaiseUnrecognizedSelector(const char* className, const char* selector)
{
    throw Exception("NSInvalidArgumentException", std::string("-[") + className + " " + selector + "]: unrecognized selector sent to instance");
}
}
