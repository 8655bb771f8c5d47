#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"

// ZizavEngine.SystemInfo: device, operating-system and graphics facts, all read by the engine.
namespace ZizavEngine
{
class SystemInfo : public System::Object
{
    DO2RUR_CLASS(SystemInfo, System::Object)
public:
    static System::String* get_operatingSystem();
    DO2RUR_METHOD(get_operatingSystem)
    static std::int32_t get_operatingSystemFamily();
    DO2RUR_METHOD(get_operatingSystemFamily)
    static System::String* get_processorType();
    DO2RUR_METHOD(get_processorType)
    static std::int32_t get_processorCount();
    DO2RUR_METHOD(get_processorCount)
    static std::int32_t get_systemMemorySize();
    DO2RUR_METHOD(get_systemMemorySize)
    static std::int32_t get_graphicsMemorySize();
    DO2RUR_METHOD(get_graphicsMemorySize)
    static System::String* get_graphicsDeviceName();
    DO2RUR_METHOD(get_graphicsDeviceName)
    static std::int32_t get_graphicsDeviceID();
    DO2RUR_METHOD(get_graphicsDeviceID)
    static std::int32_t get_graphicsDeviceType();
    DO2RUR_METHOD(get_graphicsDeviceType)
    static System::String* get_graphicsDeviceVersion();
    DO2RUR_METHOD(get_graphicsDeviceVersion)
    static std::int32_t get_graphicsShaderLevel();
    DO2RUR_METHOD(get_graphicsShaderLevel)
    static bool get_graphicsMultiThreaded();
    DO2RUR_METHOD(get_graphicsMultiThreaded)
    static bool get_supportsRenderTextures();
    DO2RUR_METHOD(get_supportsRenderTextures)
    static bool get_supportsImageEffects();
    DO2RUR_METHOD(get_supportsImageEffects)
    static bool get_supportsComputeShaders();
    DO2RUR_METHOD(get_supportsComputeShaders)
    static System::String* get_deviceUniqueIdentifier();
    DO2RUR_METHOD(get_deviceUniqueIdentifier)
    static System::String* get_deviceName();
    DO2RUR_METHOD(get_deviceName)
    static System::String* get_deviceModel();
    DO2RUR_METHOD(get_deviceModel)
    static bool get_supportsAccelerometer();
    DO2RUR_METHOD(get_supportsAccelerometer)
    static bool get_supportsGyroscope();
    DO2RUR_METHOD(get_supportsGyroscope)
    static bool get_supportsLocationService();
    DO2RUR_METHOD(get_supportsLocationService)
    static std::int32_t get_deviceType();
    DO2RUR_METHOD(get_deviceType)
    // A ZizavEngine.RenderTextureFormat number; one outside the formats raises ArgumentException.
    static bool SupportsRenderTextureFormat(std::int32_t format);
    DO2RUR_METHOD(SupportsRenderTextureFormat)
    DO2RUR_END
};
}
