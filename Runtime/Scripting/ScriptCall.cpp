/*
 * Fills a fixed-size argument record and invokes a script method with it. The constructors find or
 * take a method and pass it to Reset, the Add calls append arguments in parameter order, and the
 * Invoke family hands the record to scripting_method_invoke. By-value arguments are stored in the
 * record's slots and their pointers refer to those slots, while reference arguments store the
 * caller's pointer directly. The typed invokes build on Invoke, which clears, logs and reports
 * exceptions, and then unbox or cast its result.
 */
#include "Runtime/Scripting/ScriptCall.h"

#include <cassert>
#include <cstring>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

ScriptCallArguments::ScriptCallArguments(const ScriptCallArguments& other) { *this = other; }

// Re-adds each argument instead of copying the arrays, because the by-value pointers of other
// refer to its own slots and would dangle once it is gone. Reference, struct and out pointers are
// carried over unchanged, so what they point to must outlive both records.
ScriptCallArguments& ScriptCallArguments::operator=(const ScriptCallArguments& other)
{
    // Clearing first would set the shared count to 0, and the loop would then copy nothing.
    if (this == &other)
        return *this;
    ClearArguments();
    for (std::int32_t i = 0; i < other.count; ++i)
    {
        std::int32_t kind = other.kinds[i];
        switch (kind)
        {
        case kScriptArgBoolean:
        {
            // Only a low byte of exactly 1 stays true: a source holding 2 is copied as 0, although
            // the source itself still passes 2.
            std::uint8_t byte = static_cast<std::uint8_t>(other.values[i] & 0xFF) == 1 ? 1 : 0;
            AddValue(kind, &byte, 1);
            break;
        }
        case kScriptArgInt:
        case kScriptArgFloat:
        case kScriptArgEnum:
        case kScriptArgIntPtr:
            // Native pointer-size values take the whole slot on this target.
            AddValue(kind, &other.values[i], kind == kScriptArgIntPtr ? sizeof(void*) : 4);
            break;
        case kScriptArgString:
        case kScriptArgObject:
        case kScriptArgStruct:
        case kScriptArgArray:
        case kScriptArgOut:
            AddPointer(kind, other.pointers[i]);
            break;
        default:
            // The remaining kinds, such as kScriptArgInt64, copy the full 8-byte slot, so no upper
            // half is lost.
            AddValue(kind, &other.values[i], 8);
            break;
        }
    }
    return *this;
}

void ScriptCallArguments::ClearArguments()
{
    count = 0;
    for (void*& pointer : pointers)
        pointer = nullptr;
}

// Size must be at most 8, the width of a slot. The slot is zeroed first so that a 1-byte or 4-byte
// value leaves no bytes of an earlier argument above it.
void ScriptCallArguments::AddValue(std::int32_t kind, const void* value, std::size_t size)
{
    assert(count < kMaxArguments);
    values[count] = 0;
    std::memcpy(&values[count], value, size);
    pointers[count] = &values[count];
    kinds[count] = kind;
    ++count;
}

void ScriptCallArguments::AddPointer(std::int32_t kind, void* pointer)
{
    assert(count < kMaxArguments);
    pointers[count] = pointer;
    kinds[count] = kind;
    ++count;
}

void ScriptCallArguments::AddBoolean(std::int32_t value)
{
    std::uint8_t byte = static_cast<std::uint8_t>(value & 0xFF);
    AddValue(kScriptArgBoolean, &byte, 1);
}
void ScriptCallArguments::AddInt(std::int32_t value) { AddValue(kScriptArgInt, &value, 4); }
void ScriptCallArguments::AddFloat(float value) { AddValue(kScriptArgFloat, &value, 4); }
void ScriptCallArguments::AddString(const char* utf8) { AddPointer(kScriptArgString, scripting_string_new(utf8)); }
void ScriptCallArguments::AddNullString() { AddPointer(kScriptArgString, nullptr); }
void ScriptCallArguments::AddScriptingString(ScriptingStringPtr string) { AddPointer(kScriptArgString, string); }
void ScriptCallArguments::AddObject(ScriptingObjectPtr object) { AddPointer(kScriptArgObject, object); }
void ScriptCallArguments::AddStruct(void* data) { AddPointer(kScriptArgStruct, data); }
void ScriptCallArguments::AddArray(ScriptingArrayPtr array) { AddPointer(kScriptArgArray, array); }
void ScriptCallArguments::AddEnum(std::int32_t value) { AddValue(kScriptArgEnum, &value, 4); }
void ScriptCallArguments::AddInt64(std::int64_t value) { AddValue(kScriptArgInt64, &value, 8); }
void ScriptCallArguments::AddIntPtr(void* value) { AddValue(kScriptArgIntPtr, &value, sizeof(void*)); }
void ScriptCallArguments::AddOutArgument(ScriptingObjectPtr* variable) { AddPointer(kScriptArgOut, variable); }

ScriptCall::ScriptCall(ScriptingMethodPtr method) { Reset(method); }

ScriptCall::ScriptCall(ScriptingObjectPtr target, ScriptingMethodPtr method)
{
    Reset(method);
    m_Target = target;
}

ScriptCall::ScriptCall(void* targetValue, ScriptingMethodPtr method)
{
    Reset(method);
    m_TargetValue = targetValue;
}

// A null target has no class to search, so the method becomes null as well, and Method() lets the
// caller detect that before invoking.
ScriptCall::ScriptCall(ScriptingObjectPtr target, const char* methodName)
{
    Reset(target != nullptr ? FindMethodByName(scripting_object_get_class(target), methodName) : nullptr);
    m_Target = target;
}

ScriptCall::ScriptCall(ScriptingClassPtr klass, const char* methodName)
{
    Reset(FindMethodByName(klass, methodName));
}

ScriptCall::ScriptCall(const char* assembly, const char* nameSpace, const char* className, const char* methodName)
{
    Reset(FindMethodInAssembly(assembly, nameSpace, className, methodName));
}

// Drops arguments and both targets, so constructors that take a target must set it after this
// call.
void ScriptCall::Reset(ScriptingMethodPtr method)
{
    ClearArguments();
    m_Method = method;
    m_Target = nullptr;
    m_TargetValue = nullptr;
    m_ContextInstanceID = 0;
    m_LogExceptions = true;
}

// Extra arguments are cut from the end: two arguments for a one-parameter method leave the first.
// Missing ones are not filled in, so a result above Count() tells the caller that the method
// expects more.
std::int32_t ScriptCall::TrimArgumentsToMethod()
{
    std::int32_t parameters = static_cast<std::int32_t>(scripting_method_get_param_count(m_Method));
    if (parameters < count)
        count = parameters;
    return parameters;
}

ScriptingObjectPtr ScriptCall::Invoke(ScriptingExceptionPtr* exception, bool convert)
{
    ScriptingExceptionPtr local = nullptr;
    if (exception == nullptr)
        exception = &local;
    *exception = nullptr;
    // An object target wins over a value target; with neither set, null is passed, as for a static
    // method.
    void* target = m_Target != nullptr ? static_cast<void*>(m_Target) : m_TargetValue;
    ScriptingObjectPtr result = scripting_method_invoke(m_Method, target, *this, exception, convert);
    if (*exception == nullptr)
        return result;
    if (m_LogExceptions)
        Scripting::LogException(*exception, m_ContextInstanceID, nullptr);
    return nullptr;
}

bool ScriptCall::InvokeBool(ScriptingExceptionPtr* exception, bool convert)
{
    // Invoke would keep the exception in its own local if given null, so this one is needed to see
    // the failure before unboxing.
    ScriptingExceptionPtr local = nullptr;
    if (exception == nullptr)
        exception = &local;
    ScriptingObjectPtr result = Invoke(exception, convert);
    return *exception == nullptr && result != nullptr && *static_cast<bool*>(scripting_object_unbox(result));
}

std::int32_t ScriptCall::InvokeInt(ScriptingExceptionPtr* exception, bool convert)
{
    ScriptingExceptionPtr local = nullptr;
    if (exception == nullptr)
        exception = &local;
    ScriptingObjectPtr result = Invoke(exception, convert);
    if (*exception != nullptr || result == nullptr)
        return 0;
    return *static_cast<std::int32_t*>(scripting_object_unbox(result));
}

// The cast is unchecked, so the method must return a string or null.
ScriptingStringPtr ScriptCall::InvokeString(ScriptingExceptionPtr* exception, bool convert)
{
    return static_cast<ScriptingStringPtr>(Invoke(exception, convert));
}

ScriptingObjectPtr ScriptCall::InvokeIfParameterCountMatches(ScriptingExceptionPtr* exception, bool convert)
{
    ScriptingExceptionPtr local = nullptr;
    if (exception == nullptr)
        exception = &local;
    *exception = nullptr;
    // On a mismatch nothing runs and the exception stays null, so this null result looks the same
    // as a method that returned null.
    if (m_Method == nullptr || static_cast<std::int32_t>(scripting_method_get_param_count(m_Method)) != count)
        return nullptr;
    return Invoke(exception, convert);
}
