#include "Runtime/Player/VRDeviceRegistry.h"

#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstring>
#include <strings.h>

namespace
{
struct alignas(16) VRDeviceRecord
{
    unsigned char bytes[kVRDeviceRecordSize];

    const char* Name() const { return reinterpret_cast<const char*>(bytes); }
};

dynamic_array<VRDeviceRecord>& Devices()
{
    static dynamic_array<VRDeviceRecord> devices;
    return devices;
}

// The name ends within the record even when the plug-in left no terminator.
EngineString NameOf(const void* record)
{
    const char* name = static_cast<const char*>(record);
    return EngineString(name, strnlen(name, kVRDeviceRecordSize));
}

bool IsEnabledInBuild(const EngineString& name)
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    if (settings == nullptr)
        return false;
    for (const EngineString& enabled : settings->enabledVRDevices)
        if (strcasecmp(enabled.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

void RegisterDevice(const void* record)
{
    if (record == nullptr)
        return;
    const EngineString name = NameOf(record);
    if (!IsEnabledInBuild(name))
        return;
    dynamic_array<VRDeviceRecord>& devices = Devices();
    for (size_t i = 0; i < devices.size(); ++i)
        if (strcasecmp(NameOf(devices[i].bytes).c_str(), name.c_str()) == 0)
        {
            devices.erase(devices.begin() + i);
            break;
        }
    VRDeviceRecord copy;
    std::memcpy(copy.bytes, record, kVRDeviceRecordSize);
    copy.bytes[kVRDeviceRecordSize - 1] = 0;
    devices.push_back(copy);
}

void* GetActiveVRModule()
{
    return nullptr;
}

VRDevicePluginInterface s_Interface = {&RegisterDevice, &GetActiveVRModule};

void PublishInterface(void*)
{
    if (PluginInterfaces* interfaces = GetPluginInterfaces())
        interfaces->RegisterPluginInterface(kVRDevicePluginInterfaceGUID, &s_Interface);
}

RegisterRuntimeInitializeAndCleanup s_VRDeviceEntry(&PublishInterface, nullptr, 0);
}

std::size_t GetRegisteredVRDeviceCount()
{
    return Devices().size();
}

const char* GetRegisteredVRDeviceName(std::size_t index)
{
    return Devices()[index].Name();
}
