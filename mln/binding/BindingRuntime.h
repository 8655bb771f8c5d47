#pragma once

#include <string>

// The binding's runtime: the callbacks the script side registers before its first call, through
// which exports report argument failures and hand back texts.
extern "C"
{
    typedef void (*MlnExceptionCallback)(const char* message);
    typedef void (*MlnArgumentExceptionCallback)(const char* message, const char* paramName);
    // Returns a new buffer holding a copy of the text; the receiver of an export's result frees it.
    typedef char* (*MlnStringCallback)(const char* text);

    // Eleven callbacks: application, arithmetic, divide by zero, index out of range, invalid cast,
    // invalid operation, I/O, null reference, out of memory, overflow, system.
    void SWIGRegisterExceptionCallbacks_MLNSDK(MlnExceptionCallback application, MlnExceptionCallback arithmetic,
        MlnExceptionCallback divideByZero, MlnExceptionCallback indexOutOfRange, MlnExceptionCallback invalidCast,
        MlnExceptionCallback invalidOperation, MlnExceptionCallback io, MlnExceptionCallback nullReference,
        MlnExceptionCallback outOfMemory, MlnExceptionCallback overflow, MlnExceptionCallback system);
    void SWIGRegisterExceptionArgumentCallbacks_MLNSDK(MlnArgumentExceptionCallback argument,
        MlnArgumentExceptionCallback argumentNull, MlnArgumentExceptionCallback argumentOutOfRange);
    void SWIGRegisterStringCallback_MLNSDK(MlnStringCallback callback);
}

namespace mln::binding
{
void ReportArgument(const char* message, const char* paramName);
void ReportArgumentNull(const char* message);
void ReportArgumentOutOfRange(const char* paramName);
// The string callback's copy of the text; null while no callback is registered.
char* MakeText(const char* text);
inline char* MakeText(const std::string& text)
{
    return MakeText(text.c_str());
}
}
