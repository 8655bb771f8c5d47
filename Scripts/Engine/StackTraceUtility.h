#pragma once

#include "Platform/ScriptRuntime/CoreTypes.h"

// The texts of script exceptions for the engine's log: "Class: message" and the trace.
namespace ZizavEngine
{
class StackTraceUtility : public System::Object
{
    DO2RUR_CLASS(StackTraceUtility, System::Object)
public:
    static System::String* ExtractStringFromExceptionInternal(System::Object* exception, System::String** message, System::String** stackTrace);
    DO2RUR_METHOD(ExtractStringFromExceptionInternal)
    // The trace as the log shows it; traces are passed through unchanged.
    static System::String* PostprocessStacktrace(System::String* stackTrace, bool stripEngineInternalInformation);
    DO2RUR_METHOD(PostprocessStacktrace)
    // The script frames of the calling thread, innermost first, below this call.
    static System::String* ExtractStackTrace();
    DO2RUR_METHOD(ExtractStackTrace)
    DO2RUR_END
};
}
