#pragma once

#include "Platform/ScriptRuntime/CoreTypes.h"

// The texts of script stack traces and exceptions for the engine's log, and their clean-up.
namespace ZizavEngine
{
class StackTraceUtility : public System::Object
{
    DO2RUR_CLASS(StackTraceUtility, System::Object)
public:
    // The folder cut from the file names of traces; empty until the engine sets it.
    static System::String* get_projectFolder();
    static void SetProjectFolder(System::String* folder);
    DO2RUR_METHOD(SetProjectFolder)
    // The message is the innermost exception's description; the trace holds every exception's
    // own trace, innermost first, then the frames of the calling site.
    static System::String* ExtractStringFromExceptionInternal(System::Object* exception, System::String** message, System::String** stackTrace);
    DO2RUR_METHOD(ExtractStringFromExceptionInternal)
    // The trace as the log shows it: trimmed lines, engine-internal frames dropped or shortened
    // when stripping, the project folder cut, forward slashes.
    static System::String* PostprocessStacktrace(System::String* stackTrace, bool stripEngineInternalInformation);
    DO2RUR_METHOD(PostprocessStacktrace)
    // Whether the text is a frame of the engine's own logging and tracing classes.
    static bool IsSystemStacktraceType(System::Object* name);
    DO2RUR_METHOD(IsSystemStacktraceType)
    // The script frames of the calling thread, innermost first, below this call.
    static System::String* ExtractStackTrace();
    DO2RUR_METHOD(ExtractStackTrace)
    DO2RUR_END
};
}
