#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

// Argument kinds of a prepared call.
enum ScriptCallArgumentKind : std::int32_t
{
    kScriptArgBoolean = 0,
    kScriptArgInt = 1,
    kScriptArgFloat = 2,
    kScriptArgValue = 3,
    kScriptArgString = 4,
    kScriptArgObject = 5,
    kScriptArgStruct = 6,
    kScriptArgArray = 7,
    kScriptArgEnum = 8,
    kScriptArgInt64 = 9,
    kScriptArgIntPtr = 10,
    kScriptArgValue2 = 11,
    kScriptArgOut = 12,
};

// The arguments of a prepared call: by-value arguments live in the record's own 8-byte slots,
// so a call is prepared on the stack without allocation. A copy points into its own slots.
// String, object and array arguments are script references: a record kept anywhere but the
// stack must have them held by GC handles, since the collector does not scan engine memory.
class ScriptCallArguments
{
public:
    static constexpr std::int32_t kMaxArguments = 12;

    ScriptCallArguments() = default;
    ScriptCallArguments(const ScriptCallArguments& other);
    ScriptCallArguments& operator=(const ScriptCallArguments& other);

    void AddBoolean(std::int32_t value);
    void AddInt(std::int32_t value);
    void AddFloat(float value);
    void AddString(const char* utf8);
    void AddNullString();
    void AddScriptingString(ScriptingStringPtr string);
    void AddObject(ScriptingObjectPtr object);
    void AddStruct(void* data);
    void AddArray(ScriptingArrayPtr array);
    void AddEnum(std::int32_t value);
    void AddInt64(std::int64_t value);
    void AddIntPtr(void* value);
    void AddOutArgument(ScriptingObjectPtr* variable);

    std::int32_t Count() const { return count; }
    void** Pointers() { return pointers; }
    std::int32_t Kind(std::int32_t index) const { return kinds[index]; }

protected:
    void AddValue(std::int32_t kind, const void* value, std::size_t size);
    void AddPointer(std::int32_t kind, void* pointer);
    void ClearArguments();

    std::uint64_t values[kMaxArguments] = {};
    void* pointers[kMaxArguments] = {};
    std::int32_t kinds[kMaxArguments] = {};
    std::int32_t count = 0;
};

// A prepared call of a script method. Invocation never lets a script exception into engine
// code: it logs it (unless switched off) against the context object, hands it back through the
// out-pointer and returns null.
class ScriptCall : public ScriptCallArguments
{
public:
    explicit ScriptCall(ScriptingMethodPtr method);
    ScriptCall(ScriptingObjectPtr target, ScriptingMethodPtr method);
    ScriptCall(void* targetValue, ScriptingMethodPtr method);
    // The first method of that name, any parameter count, in the class and its bases.
    ScriptCall(ScriptingObjectPtr target, const char* methodName);
    ScriptCall(ScriptingClassPtr klass, const char* methodName);
    ScriptCall(const char* assembly, const char* nameSpace, const char* className, const char* methodName);

    // Lowers the argument count to the method's parameter count; returns the parameter count.
    std::int32_t TrimArgumentsToMethod();

    ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exception, bool convert = false);
    bool InvokeBool(ScriptingExceptionPtr* exception, bool convert = false);
    std::int32_t InvokeInt(ScriptingExceptionPtr* exception, bool convert = false);
    ScriptingStringPtr InvokeString(ScriptingExceptionPtr* exception, bool convert = false);
    ScriptingObjectPtr InvokeIfParameterCountMatches(ScriptingExceptionPtr* exception = nullptr, bool convert = false);

    ScriptingMethodPtr Method() const { return m_Method; }
    void SetTarget(ScriptingObjectPtr target) { m_Target = target; }
    void SetTargetValue(void* value) { m_TargetValue = value; }
    void SetContextInstanceID(std::int32_t instanceID) { m_ContextInstanceID = instanceID; }
    void SetLogExceptions(bool log) { m_LogExceptions = log; }

private:
    void Reset(ScriptingMethodPtr method);

    ScriptingMethodPtr m_Method = nullptr;
    ScriptingObjectPtr m_Target = nullptr;
    void* m_TargetValue = nullptr;
    std::int32_t m_ContextInstanceID = 0;
    bool m_LogExceptions = true;
};
