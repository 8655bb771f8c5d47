/*
 * Steps script enumerators and decides from the value a step yields when the next one runs.
 * CreateCoroutine makes the record and runs the first step; Run calls MoveNext, and ProcessCurrent
 * reads the yielded value and hands the record to the delayed-call manager, an asynchronous
 * operation or another coroutine, which lead back into Run. Whoever is to resume the record holds
 * a counted reference, taken before the hand-over and given back through Release. A step that
 * arranges no further wait lets the count fall to zero, which frees the record.
 */
#include "Runtime/Nubo/Coroutine.h"

#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GameCode/AsyncOperation.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cmath>

namespace
{
// Wait modes of the delayed-call manager.
constexpr uint32_t kNextFrameMode = DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame;
constexpr uint32_t kFixedStepMode = DelayedCallManager::kRunFixedFrameRate;
constexpr uint32_t kEndOfFrameMode = DelayedCallManager::kEndOfFrame;

int s_LiveCoroutines = 0;

int32_t OwnerID(const Coroutine* coroutine)
{
    return coroutine->owner != nullptr ? coroutine->owner->GetInstanceID() : 0;
}

// The caller has already counted the reference for this wait. The manager gets Release as the
// clean-up for it; with no manager there is nobody to resume the record, so the reference is given
// back here.
void Schedule(Coroutine* coroutine, float time, uint32_t mode)
{
    DelayedCallManager* delayed = GetDelayedCallManagerPtr();
    if (delayed == nullptr)
    {
        Coroutine::Release(coroutine);
        return;
    }
    delayed->CallDelayed(&Coroutine::Continue, OwnerID(coroutine), time, coroutine, 0.0f, &Coroutine::Release, mode);
}

// The script Coroutine object's record: its first field.
Coroutine*& RecordSlot(ScriptingObjectPtr object)
{
    return *reinterpret_cast<Coroutine**>(reinterpret_cast<char*>(object) + plat::do2rur::layout::kFirstFieldOffset);
}

float SecondsOf(ScriptingObjectPtr waitForSeconds)
{
    return *reinterpret_cast<const float*>(reinterpret_cast<const char*>(waitForSeconds) + plat::do2rur::layout::kFirstFieldOffset);
}

// A null class means the type is not registered yet, so nothing matches it and the value falls
// through to the later cases.
bool IsOfClass(ScriptingObjectPtr object, ScriptingClassPtr klass)
{
    return klass != nullptr && scripting_class_is_subclass_of(scripting_object_get_class(object), klass);
}

// The engine operation of a script AsyncOperation: its first field.
AsyncOperation* OperationOf(ScriptingObjectPtr object)
{
    return *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(object) + plat::do2rur::layout::kFirstFieldOffset);
}

// Checks the owner before calling Continue, which would log an error for a stopped coroutine;
// after an operation that is an ordinary case and stays silent.
void ContinueAfterOperation(Object* object, void* userData)
{
    // A coroutine stopped while it waited has nothing left to run.
    if (static_cast<Coroutine*>(userData)->owner != nullptr)
        Coroutine::Continue(object, userData);
}

void FreeRecord(Coroutine* coroutine)
{
    --s_LiveCoroutines;
    delete coroutine;
}

// Handles the value the step yielded: when the coroutine resumes.
void ProcessCurrent(Coroutine* coroutine)
{
    ScriptCall call(coroutine->enumerator.Resolve(), coroutine->current);
    call.SetContextInstanceID(OwnerID(coroutine));
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr value = call.Invoke(&exception);
    if (exception != nullptr)
        return;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (value == nullptr)
    {
        ++coroutine->references;
        Schedule(coroutine, 0.0f, kNextFrameMode);
        return;
    }
    if (IsOfClass(value, core.waitForSeconds))
    {
        ++coroutine->references;
        const float seconds = SecondsOf(value);
        if (std::isnan(seconds))
            LogString("float.NaN has been passed into WaitForSeconds which will result in an infinite wait time.", 0, "", 0, kLogModeError, OwnerID(coroutine));
        Schedule(coroutine, seconds, kNextFrameMode);
        return;
    }
    if (IsOfClass(value, core.waitForFixedUpdate))
    {
        ++coroutine->references;
        Schedule(coroutine, 0.0f, kFixedStepMode);
        return;
    }
    if (IsOfClass(value, core.waitForEndOfFrame))
    {
        ++coroutine->references;
        Schedule(coroutine, -1.0f, kEndOfFrameMode);
        return;
    }
    if (IsOfClass(value, core.enumerator) && coroutine->owner != nullptr)
    {
        // This reference belongs to the link from the nested record back to this one, and is
        // counted before the nested first step runs. Run or Release of the nested record gives it
        // back, or Stop of this one.
        ++coroutine->references;
        Coroutine* nested = nullptr;
        const int started = CreateCoroutine(*coroutine->owner, value, nullptr, &nested);
        // Three outcomes: the nested record lives on and will run this one when it ends; it
        // finished in its first step, so the reference goes to a next-frame wait instead; or it
        // failed, and dropping the reference ends this coroutine too.
        if (started == 1 && nested != nullptr)
        {
            nested->nested = true;
            coroutine->nested = true;
            nested->continueWhenFinished = coroutine;
            coroutine->waitingFor = nested;
        }
        else if (started == 1)
            Schedule(coroutine, 0.0f, kNextFrameMode);
        else
            Coroutine::Release(coroutine);
        return;
    }
    if (IsOfClass(value, core.asyncOperation))
    {
        AsyncOperation* operation = OperationOf(value);
        // Done already (or gone), the operation completes nothing: the coroutine goes on in the
        // next frame, as after a null.
        if (operation == nullptr || operation->IsDone())
        {
            ++coroutine->references;
            Schedule(coroutine, 0.0f, kNextFrameMode);
            return;
        }
        if (operation->HasCompletionCallback())
        {
            // Refused as a waiter, the coroutine goes on in the next frame instead.
            LogString("This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can only be yielded once.", 0, "", 0,
                kLogModeError, OwnerID(coroutine));
            ++coroutine->references;
            Schedule(coroutine, 0.0f, kNextFrameMode);
            return;
        }
        ++coroutine->references;
        operation->SetCoroutineCallback(&ContinueAfterOperation, coroutine->owner, coroutine, &Coroutine::Release);
        return;
    }
    if (IsOfClass(value, core.coroutine))
    {
        Coroutine* target = RecordSlot(value);
        // A record that already went away finished long ago.
        if (target == nullptr || target->done)
        {
            // No wait is needed, so the next step runs inside the current one, and no reference is
            // taken because Run counts its own.
            Coroutine::Continue(coroutine->owner, coroutine);
            return;
        }
        // A record has room for one waiter. The refused coroutine takes no reference and is not
        // scheduled, so it ends here.
        if (target->continueWhenFinished != nullptr)
        {
            LogString("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for another coroutine!", 0, "", 0, kLogModeLog,
                OwnerID(coroutine));
            return;
        }
        ++coroutine->references;
        target->continueWhenFinished = coroutine;
        coroutine->waitingFor = target;
        return;
    }
    // Any other value, such as a boxed number, waits as null does.
    ++coroutine->references;
    Schedule(coroutine, 0.0f, kNextFrameMode);
}
}

const char* Coroutine::GetName() const
{
    return method != nullptr ? scripting_method_get_name(method) : "";
}

int CreateCoroutine(NuboBehaviour& behaviour, ScriptingObjectPtr enumerator, ScriptingMethodPtr method, Coroutine** record)
{
    *record = nullptr;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingMethodPtr moveNext = scripting_object_get_virtual_method(enumerator, core.moveNext);
    ScriptingMethodPtr current = scripting_object_get_virtual_method(enumerator, core.getCurrent);
    if (moveNext == nullptr || current == nullptr)
    {
        const EngineString message = method != nullptr ? Format("Coroutine '%s' couldn't be started!", scripting_method_get_name(method)) : EngineString("Coroutine couldn't be started!");
        LogString(message.c_str(), 0, "", 0, kLogModeLog, behaviour.GetInstanceID());
        return 0;
    }
    Coroutine* coroutine = new Coroutine();
    ++s_LiveCoroutines;
    coroutine->enumerator.AcquireStrong(enumerator);
    coroutine->method = method;
    coroutine->moveNext = moveNext;
    coroutine->current = current;
    coroutine->owner = &behaviour;
    coroutine->references = 1;
    *record = coroutine;
    // Listed before the first step, so that script code stopping the behaviour's coroutines from
    // within that step can find this one.
    behaviour.GetCoroutineList().push_back(coroutine->listNode);

    bool raised = false;
    Coroutine::Run(coroutine, &raised);
    // Read before Release, which may free the record. A coroutine that waits has 2 here, the
    // starter's reference and the wait's, and lives on with 1; one that finished or raised has 1
    // and is freed.
    const int32_t references = coroutine->references;
    Coroutine::Release(coroutine);
    if (references > 1)
        return 1;
    *record = nullptr;
    return raised ? 0 : 1;
}

int Coroutine::Run(Coroutine* coroutine, bool* raised)
{
    // Guards the record while script code runs: the step may stop the coroutine and drop the
    // reference that led here.
    ++coroutine->references;
    bool moved = false;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr enumerator = coroutine->enumerator.Resolve();
    if (ScriptingMethodPtr invokeMoveNext = GetCoreScriptingClasses().invokeMoveNext)
    {
        ScriptCall call(invokeMoveNext);
        call.SetContextInstanceID(OwnerID(coroutine));
        call.AddObject(enumerator);
        call.AddIntPtr(&moved);
        call.Invoke(&exception);
    }
    else
    {
        ScriptCall call(enumerator, coroutine->moveNext);
        call.SetContextInstanceID(OwnerID(coroutine));
        moved = call.InvokeBool(&exception);
    }
    // A count of 1 means this step holds the last reference, so Release frees the record and
    // nothing below may touch it.
    const int32_t references = coroutine->references;
    Release(coroutine);
    if (references == 1)
        return 0;
    if (raised != nullptr)
        *raised = exception != nullptr;
    // continueWhenFinished stays set here, so Release later drops the waiting coroutine without
    // running it: a nested failure ends the outer one too.
    if (exception != nullptr)
        return 1;
    if (moved)
    {
        // A step can stop its own coroutine; with the owner gone, the yielded value is ignored and
        // no further wait is set up.
        if (coroutine->owner != nullptr)
            ProcessCurrent(coroutine);
        return 1;
    }
    if (Coroutine* waiting = coroutine->continueWhenFinished)
    {
        // Both links are cut before the waiting coroutine runs, because it may begin a new wait,
        // and this record's Release would otherwise release it again.
        coroutine->continueWhenFinished = nullptr;
        waiting->waitingFor = nullptr;
        if (waiting->owner != nullptr)
        {
            // Set before the step, so that yielding this same coroutine again goes on at once
            // instead of waiting on an ended record.
            coroutine->done = true;
            Run(waiting, nullptr);
        }
        Release(waiting);
    }
    return 1;
}

int Coroutine::Continue(Object* object, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    // Stop clears the owner but does not cancel a pending delayed call, so such a call can still
    // arrive here; it is refused and logged.
    if (coroutine->owner != nullptr && object == coroutine->owner)
        return Run(coroutine, nullptr);
    LogString("Coroutine continue failure", 0, "", 0, kLogModeError);
    return 1;
}

void Coroutine::Release(void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (--coroutine->references > 0)
        return;
    coroutine->done = true;
    // A coroutine still linked here was not resumed by Run, so its wait is dropped without another
    // step.
    if (Coroutine* waiting = coroutine->continueWhenFinished)
    {
        coroutine->continueWhenFinished = nullptr;
        waiting->waitingFor = nullptr;
        Release(waiting);
    }
    if (Coroutine* target = coroutine->waitingFor)
    {
        coroutine->waitingFor = nullptr;
        target->continueWhenFinished = nullptr;
    }
    coroutine->listNode.RemoveFromList();
    coroutine->enumerator.ReleaseAndClear();
    if (coroutine->managedReference == 0)
    {
        FreeRecord(coroutine);
        return;
    }
    // The script object would otherwise point at freed memory: it forgets the record, which
    // is then freed here rather than when the object is collected.
    if (ScriptingObjectPtr wrapper = coroutine->scriptObject.Resolve())
        RecordSlot(wrapper) = nullptr;
    coroutine->scriptObject.ReleaseAndClear();
    FreeRecord(coroutine);
}

void Coroutine::Stop(Coroutine* coroutine)
{
    coroutine->listNode.RemoveFromList();
    coroutine->owner = nullptr;
    if (Coroutine* target = coroutine->waitingFor)
    {
        coroutine->waitingFor = nullptr;
        target->continueWhenFinished = nullptr;
        // No delayed call will give back this wait's reference, so Stop does it. It comes last, as
        // it may free the record.
        Release(coroutine);
    }
}

ScriptingObjectPtr Coroutine::WrapForScript(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return nullptr;
    ScriptingClassPtr klass = GetCoreScriptingClasses().coroutine;
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr object = scripting_object_new(klass);
    RecordSlot(object) = coroutine;
    // This flag is separate from references: the script object does not keep the record alive, but
    // has its slot cleared when the record ends.
    coroutine->managedReference = 1;
    // Tracking resurrection: while the object's finalizer is pending, an ending record still
    // reaches it to clear its slot, so the finalizer never releases a freed record.
    coroutine->scriptObject.Acquire(object, kGCHandleWeakTrackResurrection);
    return object;
}

void Coroutine::ReleaseFromScript(Coroutine* coroutine)
{
    if (coroutine == nullptr || coroutine->managedReference == 0)
        return;
    coroutine->managedReference = 0;
    coroutine->scriptObject.ReleaseAndClear();
    // Still referenced, the record stays; Release frees it later without looking for a script
    // object.
    if (coroutine->references > 0)
        return;
    if (coroutine->listNode.IsInList())
        LogString("coroutine->IsInList()", 0, "", 0, kLogModeError);
    FreeRecord(coroutine);
}

int GetLiveCoroutineCount()
{
    return s_LiveCoroutines;
}
