#pragma once

#include "Runtime/Scripting/PluginInterfaceRegistry.h"

#include <cstddef>

// Virtual-reality devices that native plug-ins offer: each record is 808 bytes and begins with
// the device's name; only devices the build settings enable are kept, one per name. Plug-ins
// reach the registry through the plug-in interface below.
inline constexpr std::size_t kVRDeviceRecordSize = 808;
inline constexpr PluginInterfaceGUID kVRDevicePluginInterfaceGUID = {0x3C1FEEFF22F14E65ull, 0x80CCBA4F19682DF3ull};

struct VRDevicePluginInterface
{
    // Takes a copy of the record; a device the build does not enable is ignored, and one of a
    // name already registered (letter case ignored) replaces the earlier one at the end.
    void (*RegisterDevice)(const void* record);
    // The engine's virtual-reality module: none in this program.
    void* (*GetActiveVRModule)();
};

std::size_t GetRegisteredVRDeviceCount();
// The name at the start of the record at the index.
const char* GetRegisteredVRDeviceName(std::size_t index);
