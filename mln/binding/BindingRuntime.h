#pragma once

#include "mln/binding/SwigDirector.h"

#include <string>

// The binding's runtime: the callbacks the script side registers before its first call, through
// which exports report argument failures and hand back texts.
extern "C"
{
    typedef void (*MlnExceptionCallback)(const char* message);
    typedef void (*MlnArgumentExceptionCallback)(const char* message, const char* paramName);
    // Returns the script string of the text, a pointer-sized value only the script side reads; it must
    // copy the characters, which may go as soon as it returns.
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
// The general kinds, by the code that indexes their callbacks. The binding reports none of them;
// the script side's registration only needs a place to keep its callbacks.
enum class BindingExceptionKind
{
    Application = 0,
    Arithmetic = 1,
    DivideByZero = 2,
    IndexOutOfRange = 3,
    InvalidCast = 4,
    InvalidOperation = 5,
    IO = 6,
    NullReference = 7,
    OutOfMemory = 8,
    Overflow = 9,
    SystemException = 10,
};
constexpr int kBindingExceptionKindCount = 11;

// The argument kinds, in the order of their registration slots.
enum class BindingArgumentExceptionKind
{
    Argument = 0,
    ArgumentNull = 1,
    ArgumentOutOfRange = 2,
};

// Calls the registered callback of the kind with the message and the parameter name.
void reportArgumentException(BindingArgumentExceptionKind kind, const char* message, const char* paramName);
// The script string the registered callback makes of the text; null while no callback is registered.
char* toScriptString(const char* text);
inline char* toScriptString(const std::string& text)
{
    return toScriptString(text.c_str());
}
}
