#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Scripts/Engine/Object.h"

// The script log road: Debug -> Logger (enabled flag, type filter) -> DebugLogHandler -> the
// engine's log.
namespace ZizavEngine
{
// ZizavEngine.LogType values.
struct LogType
{
    static constexpr std::int32_t Error = 0;
    static constexpr std::int32_t Assert = 1;
    static constexpr std::int32_t Warning = 2;
    static constexpr std::int32_t Log = 3;
    static constexpr std::int32_t Exception = 4;
};

class DebugLogHandler : public System::Object
{
    DO2RUR_CLASS(DebugLogHandler, System::Object)
public:
    // Replaces "{0}" in the format with the first argument's text.
    void LogFormat(std::int32_t logType, Object* context, System::String* format, plat::do2rur::Array<System::Object*>* args);
    DO2RUR_METHOD(LogFormat)
    void LogException(System::Object* exception, Object* context) { Internal_LogException(exception, context); }
    DO2RUR_METHOD(LogException)
    static void Internal_Log(std::int32_t level, System::String* message, Object* obj);
    DO2RUR_METHOD(Internal_Log)
    static void Internal_LogException(System::Object* exception, Object* obj);
    DO2RUR_METHOD(Internal_LogException)
    DO2RUR_END
};

class Logger : public System::Object
{
    DO2RUR_CLASS(Logger, System::Object)
public:
    void Ctor(DebugLogHandler* handler)
    {
        logHandler = handler;
        logEnabled = true;
        filterLogType = LogType::Log;
    }
    DO2RUR_METHOD(Ctor)
    bool IsLogTypeAllowed(std::int32_t logType);
    DO2RUR_METHOD(IsLogTypeAllowed)
    void Log(std::int32_t logType, System::Object* message, Object* context);
    DO2RUR_METHOD(Log)
    void LogException(System::Object* exception, Object* context);
    DO2RUR_METHOD(LogException)
    // The message's text; "Null" for null.
    static System::String* GetString(System::Object* message);
    DO2RUR_METHOD(GetString)

    DO2RUR_FIELD(Public, DebugLogHandler*, logHandler)
    DO2RUR_FIELD(Public, bool, logEnabled)
    DO2RUR_FIELD(Public, std::int32_t, filterLogType)
    DO2RUR_END
};

class Debug : public System::Object
{
    DO2RUR_CLASS(Debug, System::Object)
public:
    static Logger* get_zizavLogger();
    DO2RUR_METHOD(get_zizavLogger)
    static void Log(System::Object* message, Object* context = nullptr);
    DO2RUR_METHOD(Log)
    static void LogWarning(System::Object* message, Object* context = nullptr);
    DO2RUR_METHOD(LogWarning)
    static void LogError(System::Object* message, Object* context = nullptr);
    DO2RUR_METHOD(LogError)
    static void LogException(System::Object* exception, Object* context = nullptr);
    DO2RUR_METHOD(LogException)
    // Pauses the editor's play mode; a player has no editor, so nothing happens.
    static void Break() {}
    DO2RUR_METHOD(Break)
    DO2RUR_END
};
}
