#include "Runtime/Logging/LogAssert.h"

#include "Runtime/Allocator/LowLevelLog.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogStackTrace.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Threads/CurrentThread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>

namespace
{
// Tables and hooks are written at start-up and shut-down and read without locks.
StackTraceLogType s_StackTraceLogTypes[kStackTraceLogTypeCount] = {
    kStackTraceLogScriptOnly,
    kStackTraceLogScriptOnly,
    kStackTraceLogScriptOnly,
    kStackTraceLogNone,
    kStackTraceLogScriptOnly,
    kStackTraceLogScriptOnly,
};
std::atomic<StackTraceHook> s_StackTraceHook {nullptr};

struct LogCallbackEntry
{
    void* function;
    void* userData;
    bool hasUserData;
};
LogCallbackEntry s_LogCallbacks[kMaxLogCallbacks];
std::atomic<int> s_LogCallbackCount {0};

constexpr int kMaxLogHandlers = 16;
LogHandler s_LogHandlers[kMaxLogHandlers];
int s_LogHandlerCount = 0;

const char kFullStackTraceText[] = "Stacktrace is not supported on this platform.";

// Per-thread nesting depth of log entries, in a key that the runtime clean-up recreates.
pthread_key_t CreateNestingKey()
{
    pthread_key_t key;
    pthread_key_create(&key, nullptr);
    return key;
}
pthread_key_t s_NestingKey = CreateNestingKey();

intptr_t GetNestingDepth()
{
    return reinterpret_cast<intptr_t>(pthread_getspecific(s_NestingKey));
}

void SetNestingDepth(intptr_t depth)
{
    pthread_setspecific(s_NestingKey, reinterpret_cast<void*>(depth));
}

RegisterRuntimeInitializeAndCleanup s_NestingSlotCleanup(
    nullptr, [](void*) { CleanupLogNestingSlot(); }, -1000000);

const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// Text joined from up to three parts, on the stack when short. The log must not lean on the
// engine allocator, which reports its own failures through it.
class JoinedText
{
public:
    JoinedText(const char* a, const char* b, const char* c = "")
    {
        size_t la = strlen(a), lb = strlen(b), lc = strlen(c);
        size_t total = la + lb + lc + 1;
        m_Text = total <= sizeof(m_Inline) ? m_Inline : static_cast<char*>(malloc(total));
        if (m_Text == nullptr)
        {
            m_Text = m_Inline;
            m_Inline[0] = '\0';
            return;
        }
        memcpy(m_Text, a, la);
        memcpy(m_Text + la, b, lb);
        memcpy(m_Text + la + lb, c, lc);
        m_Text[total - 1] = '\0';
    }
    ~JoinedText()
    {
        if (m_Text != m_Inline)
            free(m_Text);
    }
    JoinedText(const JoinedText&) = delete;
    JoinedText& operator=(const JoinedText&) = delete;
    const char* c_str() const { return m_Text; }

private:
    char m_Inline[1024];
    char* m_Text;
};

void WriteToConsole(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
void WriteToConsole(int kind, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsoleVPrintf(kind, format, args);
    va_end(args);
}

bool AddLogCallback(void* function, void* userData, bool hasUserData)
{
    int count = s_LogCallbackCount.load();
    if (count >= kMaxLogCallbacks)
    {
        LogString("Callback registration failed. Increase kMaxCallback.", 0, "", __LINE__, kLogModeError);
        return false;
    }
    s_LogCallbacks[count] = {function, userData, hasUserData};
    s_LogCallbackCount.store(count + 1);
    return true;
}

void RemoveLogCallback(void* function, void* userData, bool hasUserData)
{
    int count = s_LogCallbackCount.load();
    for (int i = 0; i < count; ++i)
    {
        const LogCallbackEntry& entry = s_LogCallbacks[i];
        if (entry.function == function && entry.hasUserData == hasUserData && (!hasUserData || entry.userData == userData))
        {
            for (int k = i + 1; k < count; ++k)
                s_LogCallbacks[k - 1] = s_LogCallbacks[k];
            s_LogCallbackCount.store(count - 1);
            return;
        }
    }
}
}

LogType LogTypeFromMode(uint32_t mode)
{
    if (mode & 0x20000)
        return kLogTypeException;
    if (mode & 0x102951)
        return kLogTypeError;
    if (mode & 0x200002)
        return kLogTypeAssert;
    if (mode & 0x1280)
        return kLogTypeWarning;
    return kLogTypeLog;
}

int ConsoleKindFromMode(uint32_t mode)
{
    if (mode & 0x404)
        return kLogTypeLog;
    if (mode & 0x280)
        return kLogTypeWarning;
    if (mode & 0x200002)
        return kLogTypeAssert;
    return kLogTypeError;
}

void LogString(const char* message, int32_t errorNum, const char* file, int32_t line, uint32_t mode, int32_t instanceID,
    int32_t identifier, int32_t extraIdentifier)
{
    LogEntryData record;
    record.message = OrEmpty(message);
    record.strippedStackTrace = "";
    record.stackTrace = "";
    record.errorNum = errorNum;
    record.file = OrEmpty(file);
    record.line = line;
    record.mode = mode;
    record.instanceID = instanceID;
    record.identifier = identifier;
    record.extraIdentifier = extraIdentifier;
    record.callLogCallbacks = true;
    DispatchLogEntry(record);
}

void DispatchLogEntry(const LogEntryData& record)
{
    LogEntryData copy = record;
    LogType type = LogTypeFromMode(copy.mode);
    if (copy.mode & kLogModeDontExtractStacktrace)
    {
        copy.strippedStackTrace = "";
        copy.stackTrace = "";
    }
    else
    {
        switch (s_StackTraceLogTypes[type])
        {
        case kStackTraceLogScriptOnly:
            if (StackTraceHook hook = s_StackTraceHook.load())
            {
                DispatchWithStackTraceHook(copy, hook);
                return;
            }
            copy.strippedStackTrace = "";
            copy.stackTrace = "";
            break;
        case kStackTraceLogFull:
            copy.strippedStackTrace = kFullStackTraceText;
            copy.stackTrace = kFullStackTraceText;
            break;
        default:
            copy.strippedStackTrace = "";
            copy.stackTrace = "";
            break;
        }
    }
    FormatAndPrintLogRecord(copy);
}

void FormatAndPrintLogRecord(const LogEntryData& record)
{
    LogType type = LogTypeFromMode(record.mode);
    intptr_t depth = GetNestingDepth();
    if (depth >= 2)
        return;
    SetNestingDepth(depth + 1);

    if (record.callLogCallbacks)
        CallLogCallbacks(record, type, CurrentThread::IsMainThread());

    const char* message = OrEmpty(record.message);
    JoinedText fullText(message, record.stackTrace != nullptr ? "\n" : "", OrEmpty(record.stackTrace));

    if (record.errorNum != 0)
        CallLogHandlers(type, "%s (Error: %d)\n\n", message, record.errorNum);
    else if (type == kLogTypeAssert)
    {
        JoinedText scriptText("Assertion failed: ", message, "");
        JoinedText withTrace(scriptText.c_str(), record.strippedStackTrace != nullptr ? "\n" : "",
            OrEmpty(record.strippedStackTrace));
        CallLogHandlers(type, "%s\n\n", withTrace.c_str());
    }
    else
        CallLogHandlers(type, "%s\n\n", message);

    int kind = ConsoleKindFromMode(record.mode);
    if ((record.mode & 0x300) == 0 && s_StackTraceLogTypes[type] == kStackTraceLogNone)
        WriteToConsole(kind, "%s\n", message);
    else
    {
        char errorPrefix[32] = "";
        if (record.errorNum != 0)
            snprintf(errorPrefix, sizeof(errorPrefix), "Error: %i ", record.errorNum);
        bool multiLine = strchr(fullText.c_str(), '\n') != nullptr;
        WriteToConsole(kind, "%s %s(%sFilename: %s Line: %i)%s", fullText.c_str(), multiLine ? "\n" : "", errorPrefix,
            OrEmpty(record.file), record.line, multiLine ? "\n\n" : "\n");
    }

    SetNestingDepth(depth);
}

void SetStackTraceHook(StackTraceHook hook)
{
    s_StackTraceHook.store(hook);
}

void SetAllStackTraceLogTypes(StackTraceLogType value)
{
    for (StackTraceLogType& entry : s_StackTraceLogTypes)
        entry = value;
}

void SetStackTraceLogType(int logType, StackTraceLogType value)
{
    if (logType >= 0 && logType < kStackTraceLogTypeCount)
        s_StackTraceLogTypes[logType] = value;
}

StackTraceLogType GetStackTraceLogType(int logType)
{
    if (logType < 0 || logType >= kStackTraceLogTypeCount)
        return kStackTraceLogNone;
    return s_StackTraceLogTypes[logType];
}

bool RegisterLogCallback(LogEntryHandler handler)
{
    return AddLogCallback(reinterpret_cast<void*>(handler), nullptr, false);
}

bool RegisterLogCallback(LogEntryHandlerWithUserData handler, void* userData)
{
    return AddLogCallback(reinterpret_cast<void*>(handler), userData, true);
}

void UnregisterLogCallback(LogEntryHandler handler)
{
    RemoveLogCallback(reinterpret_cast<void*>(handler), nullptr, false);
}

void UnregisterLogCallback(LogEntryHandlerWithUserData handler, void* userData)
{
    RemoveLogCallback(reinterpret_cast<void*>(handler), userData, true);
}

bool IsLogCallbackRegistered(LogEntryHandler handler)
{
    const int count = s_LogCallbackCount.load();
    for (int i = 0; i < count; ++i)
        if (!s_LogCallbacks[i].hasUserData && s_LogCallbacks[i].function == reinterpret_cast<void*>(handler))
            return true;
    return false;
}

void CallLogCallbacks(const LogEntryData& entry, LogType type, bool isMainThread)
{
    int count = s_LogCallbackCount.load();
    for (int i = 0; i < count; ++i)
    {
        const LogCallbackEntry callback = s_LogCallbacks[i];
        if (callback.hasUserData)
            reinterpret_cast<LogEntryHandlerWithUserData>(callback.function)(callback.userData, entry, type, isMainThread);
        else
            reinterpret_cast<LogEntryHandler>(callback.function)(entry, type, isMainThread);
    }
}

void RegisterLogHandler(LogHandler handler)
{
    if (handler != nullptr && s_LogHandlerCount < kMaxLogHandlers)
        s_LogHandlers[s_LogHandlerCount++] = handler;
}

void CallLogHandlers(LogType type, const char* format, ...)
{
    for (int i = 0; i < s_LogHandlerCount; ++i)
    {
        va_list args;
        va_start(args, format);
        s_LogHandlers[i](type, format, args);
        va_end(args);
    }
}

void CleanupLogHandlers()
{
    s_LogHandlerCount = 0;
}

void CleanupLogNestingSlot()
{
    pthread_key_delete(s_NestingKey);
    s_NestingKey = CreateNestingKey();
}

namespace
{
void LogFromBelow(const char* message, int32_t line, uint32_t mode)
{
    LogString(message, 0, "", line, mode);
}

void ConsoleFromBelow(const char* message)
{
    ConsolePrintf("%s", message);
}

// From static initialization on, the layers below the log report through it.
[[maybe_unused]] const bool s_LowLevelHooksSet = (SetLowLevelLogHooks(&LogFromBelow, &ConsoleFromBelow), true);
}
