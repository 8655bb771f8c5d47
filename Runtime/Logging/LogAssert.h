#pragma once

#include <cstdarg>
#include <cstdint>

class EngineString;

// Log types, derived from an entry's mode bits.
enum LogType
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

// Mode bits callers pass most (the engine passes plain numbers as well).
enum LogMode : uint32_t
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeWarning = 0x200,
    kLogModeException = 0x20000,
    kLogModeDontExtractStacktrace = 0x40000,
};

// How much stack trace an entry of a log type carries.
enum StackTraceLogType
{
    kStackTraceLogNone = 0,
    kStackTraceLogScriptOnly = 1,
    kStackTraceLogFull = 2,
};
constexpr int kStackTraceLogTypeCount = 6;

struct LogEntryData
{
    const char* message;
    const char* strippedStackTrace; // as the script layer receives it
    const char* stackTrace;         // as the console prints it
    int32_t errorNum;
    const char* file;
    int32_t line;
    uint32_t mode;
    int32_t instanceID;
    int32_t identifier;
    int32_t extraIdentifier;
    bool callLogCallbacks;
};

LogType LogTypeFromMode(uint32_t mode);
// The log type under which an entry's console line is written.
int ConsoleKindFromMode(uint32_t mode);

// The one entry for every engine error, warning, assert and log line. Any thread.
void LogString(const char* message, int32_t errorNum, const char* file, int32_t line, uint32_t mode,
    int32_t instanceID = 0, int32_t identifier = 0, int32_t extraIdentifier = 0);
// Adds the stack traces the settings ask for, then FormatAndPrintLogRecord.
void DispatchLogEntry(const LogEntryData& record);
// Offers the entry to the log callbacks, the log handlers and the console.
void FormatAndPrintLogRecord(const LogEntryData& record);

// Stack traces of the script layer: fills both traces and may change the file and line.
using StackTraceHook = void (*)(const EngineString& message, EngineString& strippedStackTrace, EngineString& stackTrace,
    int32_t errorNum, EngineString& file, int32_t* line, uint32_t mode, int32_t instanceID);
void SetStackTraceHook(StackTraceHook hook);

void SetAllStackTraceLogTypes(StackTraceLogType value);
void SetStackTraceLogType(int logType, StackTraceLogType value);
StackTraceLogType GetStackTraceLogType(int logType);

// Log callbacks (up to kMaxLogCallbacks), called in registration order with whether they run
// on the main thread.
using LogEntryHandler = void (*)(const LogEntryData& entry, LogType type, bool isMainThread);
using LogEntryHandlerWithUserData = void (*)(void* userData, const LogEntryData& entry, LogType type, bool isMainThread);
constexpr int kMaxLogCallbacks = 65;
// False (with "Callback registration failed. Increase kMaxCallback." logged) when full.
bool RegisterLogCallback(LogEntryHandler handler);
bool RegisterLogCallback(LogEntryHandlerWithUserData handler, void* userData);
void UnregisterLogCallback(LogEntryHandler handler);
void UnregisterLogCallback(LogEntryHandlerWithUserData handler, void* userData);
bool IsLogCallbackRegistered(LogEntryHandler handler);
void CallLogCallbacks(const LogEntryData& entry, LogType type, bool isMainThread);

// Log handlers receive (log type, format, arguments).
using LogHandler = void (*)(LogType type, const char* format, va_list args);
void RegisterLogHandler(LogHandler handler);
void CallLogHandlers(LogType type, const char* format, ...) __attribute__((format(printf, 2, 3)));
void CleanupLogHandlers();

// Deletes and recreates the per-thread nesting slot, so every thread starts again at depth 0
// (runtime clean-up).
void CleanupLogNestingSlot();
