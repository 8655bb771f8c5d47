#include "Runtime/Logging/LogAssert.h"

#include "Runtime/Allocator/LowLevelLog.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogStackTrace.h"
#include "Runtime/Misc/CallbackArray.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Threads/CurrentThread.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <thread>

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

// The log routine's callback array: (entry, log type, on the main thread), user data first for
// those registered with it.
using LogCallbackRegistry = CallbackArrayWith<const LogEntryData&, LogType, bool>;
using LogCallbackEntry = CallbackArrayBase::Entry;
static_assert(LogCallbackRegistry::kMaxCallback == kMaxLogCallbacks);
// Callbacks come and go while other threads log (a test's capture, the script layer's bridge).
// Each call works on a copy of the list taken under the lock, and a removal waits until the
// calls that may hold the removed entry are done, so its user data may go once it returns.
// Calls are counted in two epochs: a removal flips the epoch and waits for the old one alone,
// so steady logging cannot keep it waiting.
std::mutex s_LogCallbackLock;
constinit LogCallbackRegistry s_LogCallbacks;
int s_LogCallbackEpoch = 0;
std::atomic<int> s_LogCallbackCalls[2] {};
// One removal waits at a time, so the epoch it did not wait for holds no calls.
std::mutex s_LogCallbackRemovalLock;
// How deep the calling thread is in callbacks: a callback that removes one cannot wait, so the
// calls then look each later entry up again before making it.
thread_local int t_LogCallbackDepth = 0;
std::atomic<unsigned> s_LogCallbackRemovals {0};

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

bool AddLogCallback(LogEntryHandler plain, LogEntryHandlerWithUserData withUserData, void* userData)
{
    {
        std::lock_guard<std::mutex> guard(s_LogCallbackLock);
        // A full array is refused here: its own refusal would log under the lock the log takes.
        if (s_LogCallbacks.GetCount() < LogCallbackRegistry::kMaxCallback)
        {
            s_LogCallbacks.Register(plain, reinterpret_cast<LogCallbackRegistry::UserDataCallback>(withUserData), userData);
            return true;
        }
    }
    LogString("Callback registration failed. Increase kMaxCallback.", 0, "", __LINE__, kLogModeError);
    return false;
}

// Takes the entry out of the list; the epoch whose calls must end first comes back in
// drainEpoch (-1 when the entry was not there or the caller must not wait).
bool TakeOutLogCallback(void* function, void* userData, bool flipEpoch, int& drainEpoch)
{
    std::lock_guard<std::mutex> guard(s_LogCallbackLock);
    drainEpoch = -1;
    const uint32_t before = s_LogCallbacks.GetCount();
    s_LogCallbacks.Unregister(function, userData);
    if (s_LogCallbacks.GetCount() == before)
        return false;
    s_LogCallbackRemovals.fetch_add(1, std::memory_order_release);
    if (flipEpoch)
    {
        drainEpoch = s_LogCallbackEpoch;
        s_LogCallbackEpoch ^= 1;
    }
    return true;
}

bool IsLogCallbackListed(const LogCallbackEntry& callback)
{
    std::lock_guard<std::mutex> guard(s_LogCallbackLock);
    return s_LogCallbacks.Contains(callback.function, callback.userData);
}

void RemoveLogCallback(void* function, void* userData)
{
    int drainEpoch = -1;
    // From inside a callback the removal cannot wait for the calls in flight, its own among them.
    if (t_LogCallbackDepth > 0)
    {
        TakeOutLogCallback(function, userData, false, drainEpoch);
        return;
    }
    std::lock_guard<std::mutex> removal(s_LogCallbackRemovalLock);
    if (!TakeOutLogCallback(function, userData, true, drainEpoch))
        return;
    while (s_LogCallbackCalls[drainEpoch].load(std::memory_order_acquire) != 0)
        std::this_thread::yield();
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
    return AddLogCallback(handler, nullptr, nullptr);
}

bool RegisterLogCallback(LogEntryHandlerWithUserData handler, void* userData)
{
    return AddLogCallback(nullptr, handler, userData);
}

void UnregisterLogCallback(LogEntryHandler handler)
{
    RemoveLogCallback(reinterpret_cast<void*>(handler), nullptr);
}

void UnregisterLogCallback(LogEntryHandlerWithUserData handler, void* userData)
{
    RemoveLogCallback(reinterpret_cast<void*>(handler), userData);
}

bool IsLogCallbackRegistered(LogEntryHandler handler)
{
    std::lock_guard<std::mutex> guard(s_LogCallbackLock);
    for (uint32_t i = 0; i < s_LogCallbacks.GetCount(); ++i)
        if (!s_LogCallbacks.GetEntry(i).takesUserData && s_LogCallbacks.GetEntry(i).function == reinterpret_cast<void*>(handler))
            return true;
    return false;
}

void CallLogCallbacks(const LogEntryData& entry, LogType type, bool isMainThread)
{
    LogCallbackEntry callbacks[kMaxLogCallbacks];
    uint32_t count;
    int epoch;
    unsigned removals;
    {
        std::lock_guard<std::mutex> guard(s_LogCallbackLock);
        count = s_LogCallbacks.GetCount();
        if (count == 0)
            return;
        for (uint32_t i = 0; i < count; ++i)
            callbacks[i] = s_LogCallbacks.GetEntry(i);
        epoch = s_LogCallbackEpoch;
        s_LogCallbackCalls[epoch].fetch_add(1, std::memory_order_relaxed);
        removals = s_LogCallbackRemovals.load(std::memory_order_relaxed);
    }
    ++t_LogCallbackDepth;
    for (uint32_t i = 0; i < count; ++i)
    {
        const LogCallbackEntry& callback = callbacks[i];
        if (s_LogCallbackRemovals.load(std::memory_order_acquire) != removals && !IsLogCallbackListed(callback))
            continue;
        if (callback.takesUserData)
            reinterpret_cast<LogEntryHandlerWithUserData>(callback.function)(const_cast<void*>(callback.userData), entry, type, isMainThread);
        else
            reinterpret_cast<LogEntryHandler>(callback.function)(entry, type, isMainThread);
    }
    --t_LogCallbackDepth;
    s_LogCallbackCalls[epoch].fetch_sub(1, std::memory_order_release);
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
