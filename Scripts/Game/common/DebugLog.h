#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/MathTypes.h"

// The game's one door to the engine's debug log and debug drawing: informational output (plain
// messages, formatted messages, warnings and exceptions) is printed only in debug builds;
// errors, formatted warnings, breaks and drawing always go through.
namespace ZizavEngine
{
class Object;
}

namespace Cobblecart
{
class DebugLog
{
public:
    static void Break();
    static void DrawRay(ZizavEngine::Vector3 start, ZizavEngine::Vector3 direction);
    static void DrawRay(ZizavEngine::Vector3 start, ZizavEngine::Vector3 direction, ZizavEngine::Color colour, float duration, bool depthTest);
    static void DrawLine(ZizavEngine::Vector3 start, ZizavEngine::Vector3 end);
    static void DrawLine(ZizavEngine::Vector3 start, ZizavEngine::Vector3 end, ZizavEngine::Color colour, float duration, bool depthTest);
    static void Log(System::Object* message);
    static void LogFormat(System::String* format, plat::do2rur::Array<System::Object*>* arguments);
    static void LogWarning(System::Object* message);
    static void LogWarningFormat(System::String* format, plat::do2rur::Array<System::Object*>* arguments);
    static void LogError(System::Object* message);
    static void LogErrorFormat(System::String* format, plat::do2rur::Array<System::Object*>* arguments);
    static void LogException(System::Object* exception);

private:
    // A single engine object as the only argument is the entry's context, and the format text
    // is logged as it is; otherwise the arguments fill its numbered places.
    static void LogFormatted(std::int32_t logType, System::String* format, plat::do2rur::Array<System::Object*>* arguments);
};
}
