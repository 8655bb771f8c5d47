/*
 * Answers script queries about the device, its graphics and its operating system by passing each
 * one to the engine call of the same name. Nothing is cached or checked on this side, so every
 * read is a new engine call and the methods can be used in any order. Strings and integers are
 * returned as they come; yes-or-no answers arrive as 32-bit integers and are turned into bool
 * here.
 */
#include "Scripts/Engine/SystemInfo.h"

#include "Platform/ScriptRuntime/InternalCalls.h"

namespace ZizavEngine
{
System::String* SystemInfo::get_operatingSystem()
{
    // The bound name includes the parameter list, here an empty pair of parentheses, and the
    // function type has to agree with it.
    DO2RUR_ICALL(System::String * (*)(), "ZizavEngine.SystemInfo::get_operatingSystem()");
    return icall();
}

std::int32_t SystemInfo::get_operatingSystemFamily()
{
    // The family crosses as a plain 32-bit integer, and so do the graphics device type and the
    // device type below.
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.SystemInfo::get_operatingSystemFamily()");
    return icall();
}

System::String* SystemInfo::get_processorType()
{
    // The string pointer is handed on as received, with no null check, so a caller sees exactly
    // what the engine returned.
    DO2RUR_ICALL(System::String * (*)(), "ZizavEngine.SystemInfo::get_processorType()");
    return icall();
}

std::int32_t SystemInfo::get_processorCount()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.SystemInfo::get_processorCount()");
    return icall();
}

std::int32_t SystemInfo::get_systemMemorySize()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.SystemInfo::get_systemMemorySize()");
    return icall();
}

std::int32_t SystemInfo::get_graphicsMemorySize()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.SystemInfo::get_graphicsMemorySize()");
    return icall();
}

System::String* SystemInfo::get_graphicsDeviceName()
{
    DO2RUR_ICALL(System::String * (*)(), "ZizavEngine.SystemInfo::get_graphicsDeviceName()");
    return icall();
}

std::int32_t SystemInfo::get_graphicsDeviceID()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.SystemInfo::get_graphicsDeviceID()");
    return icall();
}

std::int32_t SystemInfo::get_graphicsDeviceType()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.SystemInfo::get_graphicsDeviceType()");
    return icall();
}

System::String* SystemInfo::get_graphicsDeviceVersion()
{
    DO2RUR_ICALL(System::String * (*)(), "ZizavEngine.SystemInfo::get_graphicsDeviceVersion()");
    return icall();
}

std::int32_t SystemInfo::get_graphicsShaderLevel()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.SystemInfo::get_graphicsShaderLevel()");
    return icall();
}

bool SystemInfo::get_graphicsMultiThreaded()
{
    // Declared with a 32-bit result although the method returns bool; the other yes-or-no queries
    // below do the same.
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.SystemInfo::get_graphicsMultiThreaded()");
    // Any value other than 0 counts as true, so 1 and -1 give the same answer.
    return icall() != 0;
}

bool SystemInfo::get_supportsRenderTextures()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.SystemInfo::get_supportsRenderTextures()");
    return icall() != 0;
}

bool SystemInfo::get_supportsImageEffects()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.SystemInfo::get_supportsImageEffects()");
    return icall() != 0;
}

bool SystemInfo::get_supportsComputeShaders()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.SystemInfo::get_supportsComputeShaders()");
    return icall() != 0;
}

System::String* SystemInfo::get_deviceUniqueIdentifier()
{
    DO2RUR_ICALL(System::String * (*)(), "ZizavEngine.SystemInfo::get_deviceUniqueIdentifier()");
    return icall();
}

System::String* SystemInfo::get_deviceName()
{
    DO2RUR_ICALL(System::String * (*)(), "ZizavEngine.SystemInfo::get_deviceName()");
    return icall();
}

System::String* SystemInfo::get_deviceModel()
{
    DO2RUR_ICALL(System::String * (*)(), "ZizavEngine.SystemInfo::get_deviceModel()");
    return icall();
}

bool SystemInfo::get_supportsAccelerometer()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.SystemInfo::get_supportsAccelerometer()");
    return icall() != 0;
}

bool SystemInfo::get_supportsGyroscope()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.SystemInfo::get_supportsGyroscope()");
    return icall() != 0;
}

bool SystemInfo::get_supportsLocationService()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.SystemInfo::get_supportsLocationService()");
    return icall() != 0;
}

std::int32_t SystemInfo::get_deviceType()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.SystemInfo::get_deviceType()");
    return icall();
}

bool SystemInfo::SupportsRenderTextureFormat(std::int32_t format)
{
    // The name spells out the enum parameter's script type, while the function type takes its
    // number as a 32-bit integer.
    DO2RUR_ICALL(std::int32_t(*)(std::int32_t), "ZizavEngine.SystemInfo::SupportsRenderTextureFormat(ZizavEngine.RenderTextureFormat)");
    // The format is passed on without a range check, so the engine decides the answer for a number
    // it does not know.
    return icall(format) != 0;
}
}
