#include "mln/binding/BindingRuntime.h"

#include <atomic>

namespace
{
// Registered once by the script side before its first call; read by every export's report.
std::atomic<MlnExceptionCallback> s_Exceptions[11];
std::atomic<MlnArgumentExceptionCallback> s_Argument {nullptr};
std::atomic<MlnArgumentExceptionCallback> s_ArgumentNull {nullptr};
std::atomic<MlnArgumentExceptionCallback> s_ArgumentOutOfRange {nullptr};
std::atomic<MlnStringCallback> s_String {nullptr};
}

extern "C" void SWIGRegisterExceptionCallbacks_MLNSDK(MlnExceptionCallback application, MlnExceptionCallback arithmetic,
    MlnExceptionCallback divideByZero, MlnExceptionCallback indexOutOfRange, MlnExceptionCallback invalidCast,
    MlnExceptionCallback invalidOperation, MlnExceptionCallback io, MlnExceptionCallback nullReference,
    MlnExceptionCallback outOfMemory, MlnExceptionCallback overflow, MlnExceptionCallback system)
{
    const MlnExceptionCallback given[11] = {application, arithmetic, divideByZero, indexOutOfRange, invalidCast,
        invalidOperation, io, nullReference, outOfMemory, overflow, system};
    for (int i = 0; i < 11; ++i)
        s_Exceptions[i].store(given[i]);
}

extern "C" void SWIGRegisterExceptionArgumentCallbacks_MLNSDK(MlnArgumentExceptionCallback argument,
    MlnArgumentExceptionCallback argumentNull, MlnArgumentExceptionCallback argumentOutOfRange)
{
    s_Argument.store(argument);
    s_ArgumentNull.store(argumentNull);
    s_ArgumentOutOfRange.store(argumentOutOfRange);
}

extern "C" void SWIGRegisterStringCallback_MLNSDK(MlnStringCallback callback)
{
    s_String.store(callback);
}

namespace mln::binding
{
void ReportArgument(const char* message, const char* paramName)
{
    if (MlnArgumentExceptionCallback callback = s_Argument.load())
        callback(message, paramName);
}

void ReportArgumentNull(const char* message)
{
    if (MlnArgumentExceptionCallback callback = s_ArgumentNull.load())
        callback(message, nullptr);
}

void ReportArgumentOutOfRange(const char* paramName)
{
    if (MlnArgumentExceptionCallback callback = s_ArgumentOutOfRange.load())
        callback(nullptr, paramName);
}

char* MakeText(const char* text)
{
    MlnStringCallback callback = s_String.load();
    return callback ? callback(text) : nullptr;
}
}
