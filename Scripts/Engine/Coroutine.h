#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/CoreTypes.h"

// The values a coroutine yields to say when it resumes, the handle of a running coroutine, and
// the static class whose methods the engine calls by name to step coroutines.
namespace ZizavEngine
{
class YieldInstruction : public System::Object
{
    DO2RUR_CLASS(YieldInstruction, System::Object)
    DO2RUR_END
};

// Resumes after the seconds of scaled game time; the engine reads the field in place.
class WaitForSeconds : public YieldInstruction
{
    DO2RUR_CLASS(WaitForSeconds, YieldInstruction)
public:
    void Ctor(float seconds) { m_Seconds = seconds; }
    DO2RUR_METHOD(Ctor)
    DO2RUR_FIELD(Internal, float, m_Seconds)
    DO2RUR_END
};

class WaitForFixedUpdate : public YieldInstruction
{
    DO2RUR_CLASS(WaitForFixedUpdate, YieldInstruction)
    DO2RUR_END
};

class WaitForEndOfFrame : public YieldInstruction
{
    DO2RUR_CLASS(WaitForEndOfFrame, YieldInstruction)
    DO2RUR_END
};

// A running coroutine as scripts hold it: the address of the engine's record.
class Coroutine : public YieldInstruction
{
    DO2RUR_CLASS(Coroutine, YieldInstruction)
public:
    void ReleaseCoroutine();
    DO2RUR_METHOD(ReleaseCoroutine)
    // Tells the engine no script object names the record any more.
    void Finalize() override;
    DO2RUR_FIELD(Internal | NotSerialized, System::IntPtr, m_Ptr)
    DO2RUR_END
};

class SetupCoroutine : public System::Object
{
    DO2RUR_CLASS(SetupCoroutine, System::Object)
public:
    // Stores MoveNext's result as one byte at the address.
    static void InvokeMoveNext(System::Collections::IEnumerator* enumerator, System::IntPtr returnValueAddress);
    DO2RUR_METHOD(InvokeMoveNext)
    // Calls the named instance method of the object's class with the value as its one
    // argument, or with none when the value is null.
    static System::Object* InvokeMember(System::Object* behaviour, System::String* name, System::Object* variable);
    DO2RUR_METHOD(InvokeMember)
    DO2RUR_END
};
}
