/*
 * Builds script exceptions from printf-style text, raises them into the calling script, and turns
 * a caught script exception into one log record. The create and raise functions that take a format
 * share Create(), which formats into a fixed buffer. In the other direction LogException calls
 * ExtractExceptionInfo, which runs script code to get the message and trace, then
 * PostprocessStackTrace for the stripped trace. The log hook at the end sends the traces of
 * ordinary log entries through the same post-processing. When a script helper method is not found,
 * the step that needs it is skipped.
 */
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstdio>

#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingEngineSeam.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

namespace Scripting
{

namespace
{

// LogException marks its records with this; the tests see the combined value as 0x20100. A log
// listener can test the kLogModeException part to tell these records from ordinary entries.
constexpr std::uint32_t kModeScriptException = kLogModeException | 0x100;
// Tested by the log hook: when this bit is set, the "[file line n]" text is not added to the
// trace.
constexpr std::uint32_t kModeNoLineInTrace = 0x4000;

ScriptingExceptionPtr Create(ScriptingImagePtr image, const char* nameSpace, const char* className, const char* format,
    std::va_list args)
{
    char message[kExceptionMessageBufferSize];
    // vsnprintf cuts what does not fit and still writes the terminator, so 6,000 characters of
    // text become 5,119 bytes plus the zero.
    std::vsnprintf(message, sizeof(message), format, args);
    return do2rur_exception_from_name_msg(image, nameSpace, className, message);
}

ScriptingExceptionPtr CreateCore(const char* className, const char* format, std::va_list args)
{
    return Create(scripting_get_corlib(), "System", className, format, args);
}

} // namespace

ScriptingExceptionPtr CreateManagedException(const char* nameSpace, const char* className, const char* format,
    std::va_list args)
{
    return Create(scripting_get_corlib(), nameSpace, className, format, args);
}

// Expanded in each function because va_start has to run in the variadic function itself. The body
// relies on the last named parameter being called format.
#define SCRIPTING_CREATE_WITH(ClassName)                                   \
    std::va_list args;                                                     \
    va_start(args, format);                                                \
    ScriptingExceptionPtr exception = CreateCore(ClassName, format, args); \
    va_end(args);                                                          \
    return exception;

ScriptingExceptionPtr CreateArgumentException(const char* format, ...) {SCRIPTING_CREATE_WITH("ArgumentException")} ScriptingExceptionPtr CreateNullReferenceException(const char* format, ...) {
    SCRIPTING_CREATE_WITH("NullReferenceException")} ScriptingExceptionPtr CreateInvalidOperationException(const char* format, ...) {
    SCRIPTING_CREATE_WITH("InvalidOperationException")}
#undef SCRIPTING_CREATE_WITH

ScriptingExceptionPtr CreateArgumentNullException(const char* parameterName)
{
    // The runtime words this message itself: for "target" it reads "Value cannot be null.", a
    // newline and "Parameter name: target".
    return do2rur_get_exception_argument_null(parameterName);
}

ScriptingExceptionPtr CreateEmptyNullReferenceException()
{
    return do2rur_exception_from_name_msg(scripting_get_corlib(), "System", "NullReferenceException", "");
}

void RaiseManagedException(const char* nameSpace, const char* className, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    ScriptingExceptionPtr exception = CreateManagedException(nameSpace, className, format, args);
    // va_end has to come before the raise, which does not return. By then the text has already
    // been formatted into the exception, so the argument list is no longer needed.
    va_end(args);
    scripting_raise_exception(exception);
}

// Same shape as the create macro, but ends in the raise, so nothing placed after it in a function
// body would run.
#define SCRIPTING_RAISE_WITH(ClassName)                                    \
    std::va_list args;                                                     \
    va_start(args, format);                                                \
    ScriptingExceptionPtr exception = CreateCore(ClassName, format, args); \
    va_end(args);                                                          \
    scripting_raise_exception(exception);

void RaiseSystemException(const char* className, const char* format, ...)
{
    SCRIPTING_RAISE_WITH(className)
}
void RaiseArgumentException(const char* format, ...) { SCRIPTING_RAISE_WITH("ArgumentException") }
void RaiseNullException(const char* format, ...) { SCRIPTING_RAISE_WITH("NullReferenceException") }
void RaiseIndexOutOfRangeException(const char* format, ...) { SCRIPTING_RAISE_WITH("IndexOutOfRangeException") }
void RaiseInvalidOperationException(const char* format, ...) { SCRIPTING_RAISE_WITH("InvalidOperationException") }
#undef SCRIPTING_RAISE_WITH

void RaiseArgumentNullException(const char* parameterName)
{
    scripting_raise_exception(CreateArgumentNullException(parameterName));
}

// The object is not used: the exception has an empty message, unlike CheckNotNull, which raises
// with "(null)".
void RaiseNullExceptionForObject(ScriptingObjectPtr) { scripting_raise_exception(CreateEmptyNullReferenceException()); }

void RaiseZizavException(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    // ZizavException is looked up in the image at position 1 of the assembly list, not in corlib
    // like the System exceptions above.
    ScriptingExceptionPtr exception =
        Create(GetScriptingEngineSeam().assemblyImage(1), "ZizavEngine", "ZizavException", format, args);
    va_end(args);
    scripting_raise_exception(exception);
}

void ExtractExceptionInfo(ScriptingExceptionPtr exception, ExceptionInfo& info)
{
    // Resets every field first, so the early return below leaves empty strings, error number 0 and
    // line -1 instead of data from an earlier use of info.
    info = ExceptionInfo();
    ScriptingStringPtr message = nullptr;
    ScriptingStringPtr stackTrace = nullptr;
    if (ScriptingMethodPtr extract =
            GetScriptingEngineSeam().coreMethod(CoreScriptingMethod::kExtractStringFromExceptionInternal))
    {
        ScriptCall call(extract);
        call.AddObject(exception);
        // The script method has two out parameters, filled in this order: message, then trace.
        // Swapping the two lines would swap the texts in the log.
        call.AddOutArgument(reinterpret_cast<ScriptingObjectPtr*>(&message));
        call.AddOutArgument(reinterpret_cast<ScriptingObjectPtr*>(&stackTrace));
        // Logging by the call is turned off because a failure is reported once, by the text below.
        call.SetLogExceptions(false);
        ScriptingExceptionPtr second = nullptr;
        call.Invoke(&second);
        if (second != nullptr)
        {
            EngineString text =
                EngineString("Couldn't extract exception string from exception (another exception of class '") +
                scripting_class_get_name(scripting_object_get_class(second)) +
                "' was thrown while processing the stack trace)";
            // Logged as a plain error, not as a script exception, so this report does not come
            // back through LogException. The caller goes on with the empty info.
            LogString(text.c_str(), 0, "", 0, kLogModeError, 0);
            return;
        }
    }
    info.message = scripting_string_to_engine_string(message);
    info.stackTrace = scripting_string_to_engine_string(stackTrace);
    PostprocessStackTrace(info.stackTrace.c_str(), info.strippedStackTrace);
    // No source position is read from the exception. The file is this fixed text and the line is
    // -1, whatever the trace contains.
    info.file = "currently not available on do2rur";
    info.line = -1;
}

void PostprocessStackTrace(const char* stackTrace, EngineString& out)
{
    ScriptingMethodPtr postprocess = GetScriptingEngineSeam().coreMethod(CoreScriptingMethod::kPostprocessStacktrace);
    // Without the method, and also when the script call fails, out keeps what it held. Callers
    // that need an empty result must pass an empty string.
    if (postprocess == nullptr)
        return;
    ScriptCall call(postprocess);
    call.AddString(stackTrace);
    call.AddBoolean(1);
    call.SetLogExceptions(false);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingStringPtr result = call.InvokeString(&exception);
    if (exception != nullptr)
    {
        // Printed to the console instead of logged: this also runs inside the log hook, where a
        // new log entry could lead back here.
        ConsolePrintf("Failed to postprocess stacktrace\n");
        return;
    }
    out = scripting_string_to_engine_string(result);
}

void LogException(ScriptingExceptionPtr exception, std::int32_t contextInstanceID, const char* prefix)
{
    ExceptionInfo info;
    ExtractExceptionInfo(exception, info);
    // The prefix goes before the extracted text, as in "Setup: ArgumentException: wheel missing".
    // If extraction failed, the message is the prefix alone.
    if (prefix != nullptr)
        info.message = EngineString(prefix) + info.message;
    // The strings are handed over by c_str(), so the prefix must be in place before this point,
    // and info must stay alive and unchanged until the record has been printed.
    LogEntryData record;
    record.message = info.message.c_str();
    record.strippedStackTrace = info.strippedStackTrace.c_str();
    record.stackTrace = info.stackTrace.c_str();
    record.errorNum = info.errorNumber;
    record.file = info.file.c_str();
    record.line = info.line;
    record.mode = kModeScriptException;
    record.instanceID = contextInstanceID;
    record.identifier = 0;
    record.extraIdentifier = 0;
    record.callLogCallbacks = true; // the entry's final flag
    // Straight to the printer: the trace is the exception's own, not the logging thread's.
    FormatAndPrintLogRecord(record);
}

} // namespace Scripting

void ExtractScriptStackTraceForLog(const EngineString&, EngineString& strippedStackTrace, EngineString& stackTrace,
    std::int32_t, EngineString& file, std::int32_t* line, std::uint32_t mode,
    std::int32_t)
{
    // Both tests come before any script call. Log entries can come from threads the script runtime
    // does not know, and script code must not run on those.
    if ((mode & kLogModeDontExtractStacktrace) != 0 || !scripting_thread_is_attached())
        return;
    ScriptingClassPtr klass = FindClassInAssembly("ZizavEngine.dll", "ZizavEngine", "StackTraceUtility");
    if (klass == nullptr)
        return;
    ScriptingMethodPtr extract = FindMethodWithFlags(klass, "ExtractStackTrace", 0, 0);
    if (extract == nullptr)
        return;
    ScriptCall call(extract);
    call.SetLogExceptions(false);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingStringPtr trace = call.InvokeString(&exception);
    if (exception != nullptr)
    {
        ConsolePrintf("Failed to extract do2rur stacktrace from Log message\n");
        return;
    }
    stackTrace = scripting_string_to_engine_string(trace);
    // An empty trace means there is nothing to show, so neither the source line nor a stripped
    // trace is produced.
    if (stackTrace.empty())
        return;
    if ((mode & Scripting::kModeNoLineInTrace) == 0)
    {
        // "%s\n[%s line %d]", built without a length limit so long traces are kept whole.
        stackTrace += "\n[";
        stackTrace += file;
        stackTrace += " line ";
        stackTrace += IntToString(*line);
        stackTrace += "]";
    }
    // Runs after the source line was added, so the stripped trace is made from text that includes
    // it.
    Scripting::PostprocessStackTrace(stackTrace.c_str(), strippedStackTrace);
}
