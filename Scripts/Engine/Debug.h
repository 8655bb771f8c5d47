/*
 * Declares the logging types that scripts see, along with a few small engine helpers. Debug is the
 * static front and Logger decides by its enabled flag and type filter; DebugLogHandler formats
 * what was accepted and sends it to the engine. Logger and DebugLogHandler share the ILogHandler
 * interface, so a logger can hold any handler, another logger included. The DO2RUR macros next to
 * the members register them with the script runtime and have to name the same signatures as the
 * declarations.
 */
#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Object.h"

// The script log road: Debug -> Logger (enabled flag, type filter) -> DebugLogHandler -> the
// engine's log.
namespace ZizavEngine
{
// ZizavEngine.LogType values.
struct LogType
{
    // The order of the numbers is part of the filter: Logger::IsLogTypeAllowed compares them with
    // "<=", apart from Exception, which it handles before the comparison. Renumbering would change
    // both what passes and what Internal_Log tells the engine.
    static constexpr std::int32_t Error = 0;
    static constexpr std::int32_t Assert = 1;
    static constexpr std::int32_t Warning = 2;
    static constexpr std::int32_t Log = 3;
    static constexpr std::int32_t Exception = 4;
};

// The shared text formatting of the script API's value types and engine classes.
class ZizavString : public System::Object
{
    DO2RUR_CLASS(ZizavString, System::Object)
public:
    // Composite formatting as DebugLogHandler::LogFormat does it.
    static System::String* Format(System::String* fmt, plat::do2rur::Array<System::Object*>* args);
    DO2RUR_METHOD(Format)
    DO2RUR_END
};

// Hands a script list's storage to native code without a copy.
class NoAllocHelpers : public System::Object
{
    DO2RUR_CLASS(NoAllocHelpers, System::Object)
public:
    // The list's items array (longer than its count, as a rule); null for a null list.
    static System::Array* ExtractArrayFromList(System::Object* list);
    DO2RUR_METHOD(ExtractArrayFromList)
    // 0 for a null array.
    static std::int32_t SafeLength(System::Array* values) { return values != nullptr ? values->get_Length() : 0; }
    // Taking null here lets a caller pass on the result for a null list without a test of its own.
    DO2RUR_METHOD(SafeLength)
    DO2RUR_END
};

// A single switch that goes straight to the native side; no copy of the flag is held here.
class AndroidJNIHelper : public System::Object
{
    DO2RUR_CLASS(AndroidJNIHelper, System::Object)
public:
    static void set_debug(bool value);
    DO2RUR_METHOD(set_debug)
    DO2RUR_END
};

// Receives the entries a logger accepted.
class ILogHandler
{
    DO2RUR_INTERFACE(ILogHandler)
    virtual void LogFormat(std::int32_t logType, System::Object* context, System::String* format, plat::do2rur::Array<System::Object*>* args) = 0;
    DO2RUR_METHOD(LogFormat)
    virtual void LogException(System::Object* exception, System::Object* context) = 0;
    DO2RUR_METHOD(LogException)
    DO2RUR_END
};

// Adds message logging to the handler interface, so whatever implements it also accepts ready
// formats and exceptions.
class ILogger : public ILogHandler
{
    DO2RUR_INTERFACE(ILogger)
    virtual void Log(std::int32_t logType, System::Object* message) = 0;
    // Log is overloaded, so its bare name would be ambiguous; the member-pointer type says which
    // overload is registered.
    DO2RUR_METHOD_AS(Log, void (ILogger::*)(std::int32_t, System::Object*))
    virtual void Log(std::int32_t logType, System::Object* message, System::Object* context) = 0;
    DO2RUR_METHOD_AS(Log, void (ILogger::*)(std::int32_t, System::Object*, System::Object*))
    DO2RUR_END
};

// The last step before the engine. It has no fields, and its natives are static, so one instance
// can serve several loggers.
class DebugLogHandler : public System::Object, public ILogHandler
{
    DO2RUR_CLASS(DebugLogHandler, System::Object)
public:
    // Composite formatting: "{n}" (with an optional ",alignment" and ":format" part) takes the
    // n-th argument's text, "{{" and "}}" are braces; a bad format raises FormatException.
    void LogFormat(std::int32_t logType, Object* context, System::String* format, plat::do2rur::Array<System::Object*>* args) override;
    DO2RUR_METHOD(LogFormat)
    void LogException(System::Object* exception, Object* context) override { Internal_LogException(exception, context); }
    // Exceptions skip the composite formatting: the object itself goes to the native call.
    DO2RUR_METHOD(LogException)
    static void Internal_Log(std::int32_t level, System::String* message, Object* obj);
    DO2RUR_METHOD(Internal_Log)
    static void Internal_LogException(System::Object* exception, Object* obj);
    DO2RUR_METHOD(Internal_LogException)
    DO2RUR_END
};

// Both is a handler and holds one. Loggers can therefore be chained, with each applying its own
// flag and filter, but a logger must not become its own handler, since LogFormat would then call
// itself without end.
class Logger : public System::Object, public ILogger
{
    DO2RUR_CLASS(Logger, System::Object)
public:
    // A new logger is enabled and filters at Log (3), so all five types pass until a script
    // narrows it. The handler is stored as given; null is noticed at the first accepted entry.
    void Ctor(ILogHandler* handler)
    {
        logHandler = handler;
        logEnabled = true;
        filterLogType = LogType::Log;
    }
    DO2RUR_METHOD(Ctor)
    ILogHandler* get_logHandler() { return logHandler; }
    DO2RUR_METHOD(get_logHandler)
    void set_logHandler(ILogHandler* value) { logHandler = value; }
    // Takes effect from the next entry on, because the handler is read at each call.
    DO2RUR_METHOD(set_logHandler)
    bool get_logEnabled() { return logEnabled; }
    DO2RUR_METHOD(get_logEnabled)
    void set_logEnabled(bool value) { logEnabled = value; }
    DO2RUR_METHOD(set_logEnabled)
    std::int32_t get_filterLogType() { return filterLogType; }
    DO2RUR_METHOD(get_filterLogType)
    void set_filterLogType(std::int32_t value) { filterLogType = value; }
    // The value is stored unchecked. 0 leaves errors and exceptions, and 4 leaves exceptions
    // alone.
    DO2RUR_METHOD(set_filterLogType)
    bool IsLogTypeAllowed(std::int32_t logType);
    DO2RUR_METHOD(IsLogTypeAllowed)
    void Log(std::int32_t logType, System::Object* message) override { Log(logType, message, nullptr); }
    // The short form runs through the long one with a null context, so the filter is applied in
    // one place.
    DO2RUR_METHOD_AS(Log, void (Logger::*)(std::int32_t, System::Object*))
    void Log(std::int32_t logType, System::Object* message, Object* context) override;
    DO2RUR_METHOD_AS(Log, void (Logger::*)(std::int32_t, System::Object*, Object*))
    void LogFormat(std::int32_t logType, Object* context, System::String* format, plat::do2rur::Array<System::Object*>* args) override;
    DO2RUR_METHOD(LogFormat)
    void LogException(System::Object* exception, Object* context) override;
    DO2RUR_METHOD(LogException)
    // The message's text; "Null" for null.
    static System::String* GetString(System::Object* message);
    DO2RUR_METHOD(GetString)

    DO2RUR_FIELD(Public, ILogHandler*, logHandler)
    DO2RUR_FIELD(Public, bool, logEnabled)
    DO2RUR_FIELD(Public, std::int32_t, filterLogType)
    DO2RUR_END
};

// Static methods over the shared logger, so settings made through get_zizavLogger apply to all of
// the logging calls here. The context object is optional in the message forms and is passed along
// unread.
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
    static void LogWarningFormat(Object* context, System::String* format, plat::do2rur::Array<System::Object*>* args);
    DO2RUR_METHOD(LogWarningFormat)
    static void LogErrorFormat(Object* context, System::String* format, plat::do2rur::Array<System::Object*>* args);
    DO2RUR_METHOD(LogErrorFormat)
    // Debug drawing is an editor aid: the player's native side draws nothing.
    static void DrawLine(Vector3 start, Vector3 end) { DrawLine(start, end, Color {1, 1, 1, 1}, 0.0f, true); }
    DO2RUR_METHOD_AS(DrawLine, void (*)(Vector3, Vector3))
    static void DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest) { INTERNAL_CALL_DrawLine(&start, &end, &color, duration, depthTest); }
    // The parameters are by-value copies, and their addresses go to the native call; they are gone
    // once DrawLine returns.
    DO2RUR_METHOD_AS(DrawLine, void (*)(Vector3, Vector3, Color, float, bool))
    static void DrawRay(Vector3 start, Vector3 dir) { DrawRay(start, dir, Color {1, 1, 1, 1}, 0.0f, true); }
    DO2RUR_METHOD_AS(DrawRay, void (*)(Vector3, Vector3))
    static void DrawRay(Vector3 start, Vector3 dir, Color color, float duration, bool depthTest) { DrawLine(start, start + dir, color, duration, depthTest); }
    // The third argument is a direction and not an end point: a start of (1, 0, 0) with a
    // direction of (0, 2, 0) draws the line to (1, 2, 0).
    DO2RUR_METHOD_AS(DrawRay, void (*)(Vector3, Vector3, Color, float, bool))
    static void INTERNAL_CALL_DrawLine(Vector3* start, Vector3* end, Color* color, float duration, bool depthTest);
    DO2RUR_METHOD(INTERNAL_CALL_DrawLine)
    static void Break();
    DO2RUR_METHOD(Break)
    static bool get_isDebugBuild();
    DO2RUR_METHOD(get_isDebugBuild)
    DO2RUR_END
};
}
