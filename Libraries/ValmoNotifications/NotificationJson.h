#pragma once

#include "Platform/Core/values/PropertyList.h"

#include <string>

// Device token bytes as upper-case hexadecimal, two digits a byte.
std::string DeviceTokenText(const plat::PropertyValue::Data& token);
// The notification's JSON text for scripts: the whole payload with the alert's title and body
// and the badge and sound of "aps" copied to the top, and "clicked" when the user opened it.
// False (with the reason) when the payload holds what JSON cannot carry.
bool NotificationJson(const plat::PropertyValue& payload, bool launchedFromNotification, std::string& json, std::string& error);
