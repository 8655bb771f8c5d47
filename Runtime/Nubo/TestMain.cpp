/*
 * Provides the scripts, the fixture and the entry point that the script-behaviour tests run on.
 * Script methods append what happens to them to one shared list through RecordScriptCall, stamped
 * with the current frame, so the order and timing of calls can be read back. The fixture installs
 * a test clock and the time and delayed-call managers, and Frame then drives the engine's passes
 * by hand. Unruly misbehaves according to a shared mode, while Walker's coroutines yield different
 * things to wait on.
 */
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/Coroutine.h"

#include <gtest/gtest.h>

std::vector<std::string>& ScriptCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

int CurrentTestFrame()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : -1;
}

// Label 2 and event Tick in frame 5 give "2.Tick@5"; without a time manager the frame is -1.
void RecordScriptCall(std::int32_t label, const char* event)
{
    ScriptCalls().push_back(std::to_string(label) + "." + event + "@" + std::to_string(CurrentTestFrame()));
}

namespace nubotest
{
namespace
{
Object* NativeOf(System::Object* wrapper)
{
    return Scripting::GetCachedPtrFromScriptingWrapper(wrapper);
}
}

// SetUp leaves this mode as it is, unlike the update number and the target below, so a mode set in
// one test carries over into the next.
UnrulyMode& CurrentUnrulyMode()
{
    static UnrulyMode mode = UnrulyMode::kThrowInAwake;
    return mode;
}

void Unruly::Awake()
{
    RecordScriptCall(0, "Awake");
    if (CurrentUnrulyMode() == UnrulyMode::kThrowInAwake)
        plat::do2rur::RaiseNullReference();
    if (CurrentUnrulyMode() == UnrulyMode::kDisableInAwake)
        static_cast<::Behaviour*>(NativeOf(this))->SetEnabled(false);
}

void Unruly::Start()
{
    RecordScriptCall(0, "Start");
    if (CurrentUnrulyMode() == UnrulyMode::kDestroyInStart)
        DestroyObjectImmediate(NativeOf(this), false);
}

void Unruly::OnDestroy()
{
    RecordScriptCall(0, "OnDestroy");
    if (CurrentUnrulyMode() == UnrulyMode::kDestroyImmediateTwiceInOnDestroy)
        DestroyObjectImmediate(NativeOf(this), false);
}

std::int32_t& UnrulyUpdateToFail()
{
    static std::int32_t update = 1;
    return update;
}

::Behaviour*& UnrulyTarget()
{
    static ::Behaviour* target = nullptr;
    return target;
}

void Unruly::Update()
{
    RecordScriptCall(0, "Update");
    // Counts the updates. With UnrulyUpdateToFail at 3, updates 1 and 2 return here, and the third
    // and later ones go on to misbehave.
    if (++updates < UnrulyUpdateToFail())
        return;
    switch (CurrentUnrulyMode())
    {
    case UnrulyMode::kDestroyAndThrowInUpdate:
        // The script method goes on running after its native behaviour is destroyed. The raise
        // then leaves Update by exception, so control does not run into the next case.
        DestroyObjectImmediate(NativeOf(this), false);
        plat::do2rur::RaiseNullReference();
    case UnrulyMode::kThrowInUpdate: plat::do2rur::RaiseNullReference();
    case UnrulyMode::kDisableTargetInUpdate:
        if (UnrulyTarget() != nullptr)
            UnrulyTarget()->SetEnabled(false);
        break;
    case UnrulyMode::kDestroyGameObjectInUpdate:
        DestroyObjectImmediate(static_cast<Zizav::Component*>(NativeOf(this))->GetGameObjectPtr(), false);
        break;
    default: break;
    }
}

plat::do2rur::Iterator Refused::Update()
{
    RecordScriptCall(0, "Update");
    co_yield nullptr;
}

// The yields resume at different points of Frame: null in a dynamic pass, WaitForEndOfFrame in the
// last pass of the same frame, WaitForFixedUpdate in a fixed step of a later frame. The frame
// number in the records tells them apart.
plat::do2rur::Iterator Walker::Start()
{
    RecordScriptCall(0, "Start.step1");
    co_yield nullptr;
    RecordScriptCall(0, "Start.step2");
    co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
    RecordScriptCall(0, "Start.endOfFrame");
    co_yield plat::do2rur::New<ZizavEngine::WaitForFixedUpdate>();
    RecordScriptCall(0, "Start.fixed");
}

plat::do2rur::Iterator Walker::Waits()
{
    co_return;
}

plat::do2rur::Iterator Walker::Inner(std::int32_t steps)
{
    // The label is the step: a count of 2 records 0.Inner and 1.Inner, and zero or less records
    // nothing.
    for (std::int32_t i = 0; i < steps; ++i)
    {
        RecordScriptCall(i, "Inner");
        co_yield nullptr;
    }
}

plat::do2rur::Iterator Walker::Outer()
{
    RecordScriptCall(0, "Outer.before");
    co_yield Inner(2);
    RecordScriptCall(0, "Outer.after");
}

plat::do2rur::Iterator Walker::Ticker(std::int32_t id)
{
    // Has no end of its own, so it ticks until it is stopped from outside; id tells several
    // tickers apart.
    for (;;)
    {
        RecordScriptCall(id, "Tick");
        co_yield nullptr;
    }
}

plat::do2rur::Iterator Walker::Seconds(float seconds)
{
    RecordScriptCall(0, "Seconds.before");
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(seconds);
    RecordScriptCall(0, "Seconds.after");
}

plat::do2rur::Iterator Walker::CountsDown(std::int32_t steps)
{
    RecordScriptCall(0, "CountsDown.before");
    Countdown* countdown = plat::do2rur::New<Countdown>();
    countdown->left = steps;
    co_yield countdown;
    RecordScriptCall(0, "CountsDown.after");
}

plat::do2rur::Iterator Walker::WaitsFor(ZizavEngine::Coroutine* other)
{
    co_yield other;
    RecordScriptCall(0, "WaitsFor.after");
}

plat::do2rur::Iterator Walker::WaitsOn(System::Object* value)
{
    co_yield value;
    RecordScriptCall(0, "WaitsOn.after");
}

plat::do2rur::Iterator Walker::Failing()
{
    RecordScriptCall(0, "Failing");
    plat::do2rur::RaiseNullReference();
    // Not reached, but it is what makes this function a coroutine: without it the raise would
    // happen in a plain call, before there is an iterator to hand out.
    co_return;
}

plat::do2rur::Iterator Walker::OuterOfFailing()
{
    co_yield Failing();
    RecordScriptCall(0, "OuterOfFailing.after");
}

DO2RUR_ASSEMBLY(RegisterNuboTests, "NuboTests.dll")
{
    a.Reg<Recorder>().Reg<Unruly>().Reg<Refused>().Reg<Derived>().Reg<AbstractScript>().Reg<Walker>().Reg<Settings>().Reg<Countdown>().Reg<Painter>().Reg<Disposing>();
}
}

// MakeScript names classes by the same assembly and namespace strings, so a name changed here has
// to change there and in the tests that pass it.
DO2RUR_DEFINE(nubotest::Recorder, "NuboTests.dll", "NuboTests", "Recorder")
DO2RUR_DEFINE(nubotest::Unruly, "NuboTests.dll", "NuboTests", "Unruly")
DO2RUR_DEFINE(nubotest::Refused, "NuboTests.dll", "NuboTests", "Refused")
DO2RUR_DEFINE(nubotest::Derived, "NuboTests.dll", "NuboTests", "Derived")
DO2RUR_DEFINE(nubotest::AbstractScript, "NuboTests.dll", "NuboTests", "AbstractScript")
DO2RUR_DEFINE(nubotest::Walker, "NuboTests.dll", "NuboTests", "Walker")
DO2RUR_DEFINE(nubotest::Settings, "NuboTests.dll", "NuboTests", "Settings")
DO2RUR_DEFINE(nubotest::Countdown, "NuboTests.dll", "NuboTests", "Countdown")
DO2RUR_DEFINE(nubotest::Painter, "NuboTests.dll", "NuboTests", "Painter")
DO2RUR_DEFINE(nubotest::Disposing, "NuboTests.dll", "NuboTests", "Disposing", .implements<System::IDisposable>())

void RegisterNuboTestAssemblies()
{
    RegisterZizavEngineCoreModule();
    nubotest::RegisterNuboTests();
    RegisterFieldTestAssembly();
}

void NuboTest::RegisterTestClasses()
{
    ::Behaviour::RegisterClass();
    NuboBehaviour::RegisterClass();
    NuboScript::RegisterClass();
    TimeManager::RegisterClass();
    DelayedCallManager::RegisterClass();
}

void NuboTest::SetUp()
{
    ScriptCalls().clear();
    nubotest::UnrulyUpdateToFail() = 1;
    nubotest::UnrulyTarget() = nullptr;
    // The test clock goes in before the startup time is reset, so that time counts from the test
    // clock and moves with Frame.
    plat::SetClock(&clock);
    ResetTimeSinceStartup();
    GameObjectTest::SetUp();
    time = CreateObjectOfType<TimeManager>(kMemManager);
    time->Reset();
    SetGlobalManager(kTimeManagerSlot, time);
    delayed = CreateObjectOfType<DelayedCallManager>(kMemManager);
    SetGlobalManager(kDelayedCallManagerSlot, delayed);
    // Past the first frames, whose times follow their own rules.
    for (int i = 0; i < 3; ++i)
        Frame();
    // Messages from the set-up must not count in a test that checks log.Count().
    log.Clear();
}

void NuboTest::TearDown()
{
    GameObjectTest::TearDown();
    // The clock belongs to the fixture, so the global pointer to it is dropped before the fixture
    // goes away.
    plat::SetClock(nullptr);
    ResetTimeSinceStartup();
}

NuboScript& NuboTest::MakeScript(const char* className, int32_t executionOrder)
{
    NuboScript* script = CreateObjectOfType<NuboScript>();
    script->SetNames("NuboTests.dll", "NuboTests", className);
    script->SetExecutionOrder(executionOrder);
    script->OnLoaded(0);
    return *script;
}

NuboBehaviour& NuboTest::AddScript(GameObject& gameObject, NuboScript& script, bool enabled)
{
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    gameObject.AddComponentInternal(behaviour);
    // Switched off before the script is attached and loaded, so that a disabled behaviour is not
    // first seen enabled.
    if (!enabled)
        behaviour->SetEnabled(false);
    behaviour->SetScript(PPtr<NuboScript>(&script), nullptr);
    behaviour->OnLoaded(4);
    return *behaviour;
}

void NuboTest::Frame(double seconds)
{
    clock.Advance(seconds);
    time->Update();
    delayed->Update(DelayedCallManager::kRunStartupFrame);
    // Runs zero, one or several times, depending on how much fixed time the clock's advance
    // covers.
    while (time->StepFixedTime())
    {
        GetFixedBehaviourManager().Update();
        delayed->Update(DelayedCallManager::kRunFixedFrameRate);
    }
    GetBehaviourManager().Update();
    delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
    GetLateBehaviourManager().Update();
    // The dynamic pass runs a second time after the late updates and ahead of the end-of-frame
    // calls, so a call served here still carries this frame's number.
    delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
    delayed->Update(DelayedCallManager::kEndOfFrame);
}

// The engine's order: the main thread is recorded and attaches to the memory manager, then the
// collector starts on it before any test allocates.
int main(int argc, char** argv)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    do2rur_init("DO2RUR Root Domain");
    RegisterNuboTestAssemblies();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    GetMemoryManager().DetachThread();
    return result;
}
