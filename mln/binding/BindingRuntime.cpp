#include "mln/binding/BindingRuntime.h"

#include <atomic>

namespace
{
using mln::binding::kBindingExceptionKindCount;

// Registered once by the script side before its first call; read by every export's report.
std::atomic<MlnExceptionCallback> s_Exceptions[kBindingExceptionKindCount];
std::atomic<MlnArgumentExceptionCallback> s_Arguments[3];
std::atomic<MlnStringCallback> s_String {nullptr};
}

extern "C" void SWIGRegisterExceptionCallbacks_MLNSDK(MlnExceptionCallback application, MlnExceptionCallback arithmetic,
    MlnExceptionCallback divideByZero, MlnExceptionCallback indexOutOfRange, MlnExceptionCallback invalidCast,
    MlnExceptionCallback invalidOperation, MlnExceptionCallback io, MlnExceptionCallback nullReference,
    MlnExceptionCallback outOfMemory, MlnExceptionCallback overflow, MlnExceptionCallback system)
{
    const MlnExceptionCallback given[kBindingExceptionKindCount] = {application, arithmetic, divideByZero,
        indexOutOfRange, invalidCast, invalidOperation, io, nullReference, outOfMemory, overflow, system};
    for (int code = 0; code < kBindingExceptionKindCount; ++code)
        s_Exceptions[code].store(given[code]);
}

extern "C" void SWIGRegisterExceptionArgumentCallbacks_MLNSDK(MlnArgumentExceptionCallback argument,
    MlnArgumentExceptionCallback argumentNull, MlnArgumentExceptionCallback argumentOutOfRange)
{
    s_Arguments[0].store(argument);
    s_Arguments[1].store(argumentNull);
    s_Arguments[2].store(argumentOutOfRange);
}

extern "C" void SWIGRegisterStringCallback_MLNSDK(MlnStringCallback callback)
{
    s_String.store(callback);
}

namespace mln::binding
{
// A report or a text before registration is dropped rather than calling a null function.
void reportArgumentException(BindingArgumentExceptionKind kind, const char* message, const char* paramName)
{
    if (MlnArgumentExceptionCallback callback = s_Arguments[static_cast<int>(kind)].load())
        callback(message, paramName);
}

char* toScriptString(const char* text)
{
    MlnStringCallback callback = s_String.load();
    return callback ? callback(text) : nullptr;
}
}
