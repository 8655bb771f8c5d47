#pragma once

#include <cstdarg>
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/EngineString.h"

// Script exceptions between the engine and scripts: native code called from scripts raises
// them; a script exception the engine catches becomes one log entry with the script's trace.
namespace Scripting
{

// What ExtractExceptionInfo reads from an exception.
struct ExceptionInfo
{
    EngineString message;
    EngineString strippedStackTrace;
    EngineString stackTrace;
    std::int32_t errorNumber = 0;
    EngineString file;
    std::int32_t line = -1;
};

// Formatted messages are cut to 5,119 bytes.
inline constexpr std::size_t kExceptionMessageBufferSize = 5120;

ScriptingExceptionPtr CreateManagedException(const char* nameSpace, const char* className, const char* format,
    std::va_list args);
ScriptingExceptionPtr CreateArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
ScriptingExceptionPtr CreateNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
ScriptingExceptionPtr CreateInvalidOperationException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
ScriptingExceptionPtr CreateArgumentNullException(const char* parameterName);
ScriptingExceptionPtr CreateEmptyNullReferenceException();

// These unwind into the calling script frame and never return.
[[noreturn]] void RaiseManagedException(const char* nameSpace, const char* className, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void RaiseSystemException(const char* className, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseIndexOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentNullException(const char* parameterName);
[[noreturn]] void RaiseNullExceptionForObject(ScriptingObjectPtr object);
[[noreturn]] void RaiseZizavException(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Null guards for internal-call arguments: the argument itself, or NullReferenceException "(null)".
template<class T>
T* CheckNotNull(T* pointer)
{
    if (pointer == nullptr)
        RaiseNullException("(null)");
    return pointer;
}
// For two-word values whose first word is the pointer tested.
template<class T>
T& CheckNotNullValue(T& value)
{
    static_assert(sizeof(T) == 2 * sizeof(void*));
    if (*reinterpret_cast<void* const*>(&value) == nullptr)
        RaiseNullException("(null)");
    return value;
}
template<class T>
const T& CheckNotNullValue(const T& value)
{
    static_assert(sizeof(T) == 2 * sizeof(void*));
    if (*reinterpret_cast<void* const*>(&value) == nullptr)
        RaiseNullException("(null)");
    return value;
}

void LogException(ScriptingExceptionPtr exception, std::int32_t contextInstanceID, const char* prefix);
void ExtractExceptionInfo(ScriptingExceptionPtr exception, ExceptionInfo& info);
void PostprocessStackTrace(const char* stackTrace, EngineString& out);

} // namespace Scripting

// The script stack-trace hook of logging (a StackTraceHook): adds the script trace to entries
// logged while script code is on the stack of an attached thread.
void ExtractScriptStackTraceForLog(const EngineString& message, EngineString& strippedStackTrace,
    EngineString& stackTrace, std::int32_t errorNumber, EngineString& file,
    std::int32_t* line, std::uint32_t mode, std::int32_t contextInstanceID);
