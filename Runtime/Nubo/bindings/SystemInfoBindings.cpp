/*
 * Answers script queries about the phone, its operating system and its graphics hardware through
 * free functions that keep no state of their own. A getter asks the system-info functions, the
 * device profile, the graphics caps, the graphics device or the motion manager, or returns a
 * constant, and turns the answer into something a script call can receive: text becomes a new
 * script string, a flag becomes 0 or 1. RegisterSystemInfoInternalCalls ties the functions to
 * their script method names, so it has to run before scripts use the class.
 */
#include "Platform/Core/DeviceProfile.h"
#include "Platform/UI/MotionManager.h"
#include "PlatformDependent/iPhonePlayer/SystemInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstdint>
#include <string>

// The device, system and graphics facts of ZizavEngine.SystemInfo, read on every call.
namespace
{
// Overloaded for both string types so that a getter can pass on whichever its source holds. The
// size goes along with the pointer, so the extent of the script string comes from size() and not
// from a search for a terminator.
ScriptingStringPtr NewSystemInfoText(const EngineString& text)
{
    return scripting_string_new_len(text.c_str(), static_cast<int32_t>(text.size()));
}

ScriptingStringPtr NewSystemInfoText(const std::string& text)
{
    return scripting_string_new_len(text.c_str(), static_cast<int32_t>(text.size()));
}

// The motion hardware's answer, through a manager alive for the question only.
bool GyroAvailable()
{
    return plat::ui::MotionManager().IsGyroAvailable();
}

ScriptingStringPtr SystemInfo_get_operatingSystem()
{
    return NewSystemInfoText(GetOperatingSystemName());
}

// Fixed, whatever the device profile says: a system named "iPhone OS" still reports 0 here, while
// get_operatingSystem returns its name.
int32_t SystemInfo_get_operatingSystemFamily()
{
    return 0; // other
}

ScriptingStringPtr SystemInfo_get_processorType()
{
    return NewSystemInfoText(GetProcessorType());
}

int32_t SystemInfo_get_processorCount()
{
    return GetProcessorCount();
}

int32_t SystemInfo_get_systemMemorySize()
{
    return GetSystemMemoryMB();
}

// The caps hold megabytes with a fraction and the cast drops it, so 767.9 reaches the script as
// 767.
int32_t SystemInfo_get_graphicsMemorySize()
{
    return static_cast<int32_t>(GetGraphicsCaps().videoMemoryMB);
}

ScriptingStringPtr SystemInfo_get_graphicsDeviceName()
{
    return NewSystemInfoText(GetGraphicsCaps().rendererString);
}

int32_t SystemInfo_get_graphicsDeviceID()
{
    return GetGraphicsCaps().deviceID;
}

int32_t SystemInfo_get_graphicsDeviceType()
{
    // The device may be asked for its renderer only once it exists. Before that, or in a process
    // without graphics, the answer is 0.
    return IsGfxDevice() ? GetGfxDevice().GetRenderer() : 0;
}

ScriptingStringPtr SystemInfo_get_graphicsDeviceVersion()
{
    return NewSystemInfoText(GetGraphicsCaps().versionString);
}

int32_t SystemInfo_get_graphicsShaderLevel()
{
    // Derived from the same shaderCaps bits that get_supportsComputeShaders tests, so a change to
    // those flags can move both answers. Flags 0x21, for example, give level 25.
    return GetGraphicsShaderLevel(GetGraphicsCaps().shaderCaps);
}

int32_t SystemInfo_get_graphicsMultiThreaded()
{
    // Only the threaded mode counts. The non-threaded client mode answers 0, just as the direct
    // mode does.
    return GetGfxThreadingMode() == kGfxThreadingModeThreaded ? 1 : 0;
}

int32_t SystemInfo_get_supportsRenderTextures()
{
    return 1;
}

int32_t SystemInfo_get_supportsImageEffects()
{
    // The field is a number, not a flag: 1 and 2 both become 1, and 0 stays 0.
    return GetGraphicsCaps().imageEffects > 0 ? 1 : 0;
}

int32_t SystemInfo_get_supportsComputeShaders()
{
    // Tests bit 14, mask 0x4000, alone. Flags 0x3DFF7 contain it and give 1; flags 0xFF7 end at
    // bit 11 and give 0.
    return (GetGraphicsCaps().shaderCaps & (1u << 14)) != 0 ? 1 : 0;
}

ScriptingStringPtr SystemInfo_get_deviceUniqueIdentifier()
{
    // The profile also has a field called deviceUniqueIdentifier, but scripts are given the vendor
    // identifier.
    return NewSystemInfoText(plat::GetDeviceProfile().vendorIdentifier);
}

ScriptingStringPtr SystemInfo_get_deviceName()
{
    return NewSystemInfoText(GetDeviceName());
}

ScriptingStringPtr SystemInfo_get_deviceModel()
{
    return NewSystemInfoText(GetDeviceModel());
}

int32_t SystemInfo_get_supportsAccelerometer()
{
    return 1;
}

int32_t SystemInfo_get_supportsGyroscope()
{
    // The question goes to the motion hardware on each call, so a change there shows in the next
    // answer.
    return GyroAvailable() ? 1 : 0;
}

int32_t SystemInfo_get_supportsLocationService()
{
    return 1;
}

int32_t SystemInfo_get_deviceType()
{
    return 1; // handheld
}

int32_t SystemInfo_SupportsRenderTextureFormat(int32_t format)
{
    // The format comes straight from a script and becomes an array index below, so the range check
    // has to stand first. Raising leaves the function by an exception, which keeps -1 or
    // kRenderTextureFormatCount itself from reading outside supportsFormat.
    if (format < 0 || format >= kRenderTextureFormatCount)
        Scripting::RaiseArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    return GetGraphicsCaps().renderTextures.supportsFormat[format] ? 1 : 0;
}
}

void RegisterSystemInfoInternalCalls()
{
    // Script methods are found by these strings, so each must match the script's namespace, class
    // and method name exactly. The cast to const void* drops the signature: the compiler will not
    // notice if a function's parameters or return type stop agreeing with the script declaration,
    // so both sides must be changed together.
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_operatingSystem", reinterpret_cast<const void*>(&SystemInfo_get_operatingSystem));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_operatingSystemFamily", reinterpret_cast<const void*>(&SystemInfo_get_operatingSystemFamily));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_processorType", reinterpret_cast<const void*>(&SystemInfo_get_processorType));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_processorCount", reinterpret_cast<const void*>(&SystemInfo_get_processorCount));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_systemMemorySize", reinterpret_cast<const void*>(&SystemInfo_get_systemMemorySize));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_graphicsMemorySize", reinterpret_cast<const void*>(&SystemInfo_get_graphicsMemorySize));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_graphicsDeviceName", reinterpret_cast<const void*>(&SystemInfo_get_graphicsDeviceName));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_graphicsDeviceID", reinterpret_cast<const void*>(&SystemInfo_get_graphicsDeviceID));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_graphicsDeviceType", reinterpret_cast<const void*>(&SystemInfo_get_graphicsDeviceType));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_graphicsDeviceVersion", reinterpret_cast<const void*>(&SystemInfo_get_graphicsDeviceVersion));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_graphicsShaderLevel", reinterpret_cast<const void*>(&SystemInfo_get_graphicsShaderLevel));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_graphicsMultiThreaded", reinterpret_cast<const void*>(&SystemInfo_get_graphicsMultiThreaded));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_supportsRenderTextures", reinterpret_cast<const void*>(&SystemInfo_get_supportsRenderTextures));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_supportsImageEffects", reinterpret_cast<const void*>(&SystemInfo_get_supportsImageEffects));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_supportsComputeShaders", reinterpret_cast<const void*>(&SystemInfo_get_supportsComputeShaders));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_deviceUniqueIdentifier", reinterpret_cast<const void*>(&SystemInfo_get_deviceUniqueIdentifier));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_deviceName", reinterpret_cast<const void*>(&SystemInfo_get_deviceName));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_deviceModel", reinterpret_cast<const void*>(&SystemInfo_get_deviceModel));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_supportsAccelerometer", reinterpret_cast<const void*>(&SystemInfo_get_supportsAccelerometer));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_supportsGyroscope", reinterpret_cast<const void*>(&SystemInfo_get_supportsGyroscope));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_supportsLocationService", reinterpret_cast<const void*>(&SystemInfo_get_supportsLocationService));
    scripting_add_internal_call("ZizavEngine.SystemInfo::get_deviceType", reinterpret_cast<const void*>(&SystemInfo_get_deviceType));
    scripting_add_internal_call("ZizavEngine.SystemInfo::SupportsRenderTextureFormat", reinterpret_cast<const void*>(&SystemInfo_SupportsRenderTextureFormat));
}
