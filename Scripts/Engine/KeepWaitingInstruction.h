#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/CoreTypes.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

// Yield values that keep a coroutine waiting while a condition holds. The engine runs any
// yielded enumerator as a nested coroutine, so these wait by answering MoveNext with their
// keepWaiting: the outer coroutine resumes at the first step where it is false.
namespace ZizavEngine
{
class KeepWaitingInstruction : public System::Object, public System::Collections::IEnumerator
{
    DO2RUR_CLASS(KeepWaitingInstruction, System::Object)
public:
    virtual bool get_keepWaiting() = 0;
    DO2RUR_METHOD(get_keepWaiting)

    bool MoveNext() override { return get_keepWaiting(); }
    DO2RUR_METHOD(MoveNext)
    System::Object* get_Current() override { return nullptr; }
    DO2RUR_METHOD(get_Current)
    void Reset() override {}
    DO2RUR_METHOD(Reset)
    DO2RUR_END
};

// Waits on the real-time clock, which runs on while the game is paused or time-scaled.
class WaitRealSeconds : public KeepWaitingInstruction
{
    DO2RUR_CLASS(WaitRealSeconds, KeepWaitingInstruction)
public:
    void Ctor(float time);
    DO2RUR_METHOD(Ctor)
    bool get_keepWaiting() override;
    DO2RUR_METHOD(get_keepWaiting)

    DO2RUR_FIELD(Private, float, waitUntil)
    DO2RUR_END
};
}

void RegisterKeepWaitingClasses(plat::do2rur::AssemblyBuilder& a);
