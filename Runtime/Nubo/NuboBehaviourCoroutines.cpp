/*
 * Starts and stops the coroutines a script behaviour owns, and exposes these operations to scripts
 * as internal calls. A script call first resolves its wrapper to the engine object, then runs the
 * matching member function. A coroutine can be reachable in two places, a pending delayed call to
 * Coroutine::Continue and the behaviour's own list, so the stop paths deal with the delayed calls
 * first and with the records after. The small match functions at the top decide which records a
 * stop concerns. The registration at the end also covers the creation of ScriptableObjects.
 */
#include "Runtime/Nubo/NuboBehaviour.h"

#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingServices.h"

#include <cstring>

namespace
{
// A coroutine started from an enumerator has no starting method, so no name matches it.
bool NameMatches(Coroutine* record, void* data)
{
    return record->method != nullptr && std::strcmp(record->GetName(), static_cast<const char*>(data)) == 0;
}

// Used only for cancelling delayed calls. When a coroutine started from enumerator A waits on a
// nested one started from B, the pending call belongs to the record of B. Stopping A must
// therefore also match the nested record through continueWhenFinished, or B would still be
// continued.
bool EnumeratorMatches(Coroutine* record, void* data)
{
    if (record->enumerator.Resolve() == data)
        return true;
    return record->nested && record->continueWhenFinished != nullptr && record->continueWhenFinished->enumerator.Resolve() == data;
}

// Narrower than the match above: the walk over the list looks for the record of the enumerator
// itself and leaves out the nested one that it waits on.
bool IsStartedFrom(Coroutine* record, void* enumerator)
{
    return record->enumerator.Resolve() == enumerator;
}

// The same rule as for enumerators, by record: it matches the coroutine itself or the nested one
// it directly waits on, one level deep.
bool RecordMatches(Coroutine* record, void* data)
{
    return record == data || (record->nested && record->continueWhenFinished == data);
}

// Packs a match function and its argument into the single user pointer a cancel call takes. It
// lives on the stack of CancelDelayedContinues, so it is valid only during that call.
struct CancelRequest
{
    bool (*match)(Coroutine* record, void* data);
    void* data;
};

// Relies on every delayed Coroutine::Continue carrying its Coroutine record as user data; a call
// queued with anything else would be misread by the cast.
int ShouldCancelContinue(void* recordUserData, void* cancelUserData)
{
    const CancelRequest& request = *static_cast<CancelRequest*>(cancelUserData);
    return request.match(static_cast<Coroutine*>(recordUserData), request.data) ? 1 : 0;
}

void LogInactive(const NuboBehaviour& behaviour, const EngineString& message)
{
    LogString(message.c_str(), 0, "", 0, kLogModeError, behaviour.GetInstanceID());
}
}

int NuboBehaviour::GetCoroutineCount() const
{
    return static_cast<int>(m_Coroutines.size_slow());
}

void NuboBehaviour::CancelDelayedContinues(bool (*match)(Coroutine* record, void* data), void* data)
{
    DelayedCallManager* delayed = GetDelayedCallManagerPtr();
    if (delayed == nullptr)
        return;
    // The instance ID and the Continue function narrow the search to this behaviour's coroutines,
    // and the request then picks among those.
    CancelRequest request {match, data};
    delayed->CancelCallDelayed(GetInstanceID(), &Coroutine::Continue, &ShouldCancelContinue, &request);
}

ScriptingObjectPtr NuboBehaviour::StartCoroutineManaged(ScriptingObjectPtr enumerator)
{
    // A behaviour without a game object, such as the native side of a ScriptableObject, is refused
    // in the same way as an inactive one.
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
    {
        LogInactive(*this, Format("Coroutine couldn't be started because the the game object '%s' is inactive!", GetName()));
        return nullptr;
    }
    Coroutine* record = nullptr;
    // The null method marks a coroutine started from an enumerator, which is why
    // StopCoroutineByName cannot find it later.
    CreateCoroutine(*this, enumerator, nullptr, &record);
    return Coroutine::WrapForScript(record);
}

ScriptingObjectPtr NuboBehaviour::StartCoroutineByName(const char* name, ScriptingObjectPtr value)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
    {
        LogInactive(*this, Format("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!", name, GetName()));
        return nullptr;
    }
    // The method is looked up only when a script instance exists; a missing instance and an
    // unknown name end in the same error below.
    ScriptingMethodPtr method = GetInstance() != nullptr ? FindMethodWithFlags(GetScriptClass(), name, -1, kSearchInstanceOnly) : nullptr;
    if (method == nullptr)
    {
        LogString(Format("Coroutine '%s' couldn't be started!", name).c_str(), 0, "", 0, kLogModeError, GetInstanceID());
        return nullptr;
    }
    return Coroutine::WrapForScript(CallMethodAndStartCoroutine(method, value));
}

void NuboBehaviour::StopCoroutineByName(const char* name)
{
    CancelDelayedContinues(&NameMatches, const_cast<char*>(name));
    StopListedCoroutines(&NameMatches, const_cast<char*>(name));
}

void NuboBehaviour::StopCoroutineByEnumerator(ScriptingObjectPtr enumerator)
{
    // A null would compare equal to the handle of any record whose enumerator no longer resolves,
    // and so stop unrelated coroutines.
    if (enumerator == nullptr)
        return;
    CancelDelayedContinues(&EnumeratorMatches, enumerator);
    StopListedCoroutines(&IsStartedFrom, enumerator);
}

// Every match, not only the first: a coroutine waiting on a nested one has no delayed call the
// cancelling above could find. A stop unlinks the record, so the walk starts over after each.
void NuboBehaviour::StopListedCoroutines(bool (*match)(Coroutine* record, void* data), void* data)
{
    // With three matching records the list is walked four times: three walks each stop one, and
    // the last finds none and returns. This ends only because a stop takes its record off the
    // list.
    for (;;)
    {
        Coroutine* found = nullptr;
        for (ListNode<Coroutine>* node = m_Coroutines.begin(); node != m_Coroutines.end() && found == nullptr; node = node->GetNext())
            if (match(node->GetData(), data))
                found = node->GetData();
        if (found == nullptr)
            return;
        Coroutine::Stop(found);
    }
}

void NuboBehaviour::StopCoroutineRecord(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    // Cancelling may release the record; it stays alive while it is stopped below.
    ++coroutine->references;
    CancelDelayedContinues(&RecordMatches, coroutine);
    Coroutine::Stop(coroutine);
    // Gives back the reference taken above; the record may be gone after this line.
    Coroutine::Release(coroutine);
}

void NuboBehaviour::StopAllCoroutines()
{
    if (m_Coroutines.empty())
        return;
    if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
        delayed->CancelCallDelayed(GetInstanceID(), &Coroutine::Continue, nullptr, nullptr);
    // The first entry is fetched anew each time, since a stop changes the list. Cancelling may
    // already have emptied it, and then nothing is left to do here.
    while (!m_Coroutines.empty())
        Coroutine::Stop(m_Coroutines.first()->GetData());
}

// --- Internal calls ----------------------------------------------------------------------

namespace
{
// The engine object of a script behaviour; raises for a wrapper without one.
NuboBehaviour& SelfNuboBehaviour(ScriptingObjectPtr self, const char* wrongClassMessage)
{
    // The raises below must not return, because the code after them uses the native object. A null
    // message skips the class check.
    Object* native = self != nullptr ? Scripting::GetCachedPtrFromScriptingWrapper(self) : nullptr;
    if (native == nullptr)
        Scripting::RaiseNullExceptionForObject(self);
    if (wrongClassMessage != nullptr && !native->Is<NuboBehaviour>())
        Scripting::RaiseArgumentException("%s", wrongClassMessage);
    return static_cast<NuboBehaviour&>(*native);
}

constexpr const char* kStartOnNubo = "Coroutines can only be started from a NuboBehaviour";
constexpr const char* kStopOnNubo = "Coroutines can only be stopped on a NuboBehaviour";

// Returns a reference to the first field of the script object, where the native record is kept, so
// that callers can both read and clear it. The object must not be null.
Coroutine*& RecordOf(ScriptingObjectPtr coroutineObject)
{
    return *reinterpret_cast<Coroutine**>(reinterpret_cast<char*>(coroutineObject) + plat::do2rur::layout::kFirstFieldOffset);
}

ScriptingObjectPtr NuboBehaviour_StartCoroutine_Auto_Internal(ScriptingObjectPtr self, ScriptingObjectPtr enumerator)
{
    Scripting::CheckNotNull(enumerator);
    return SelfNuboBehaviour(self, kStartOnNubo).StartCoroutineManaged(enumerator);
}

ScriptingObjectPtr NuboBehaviour_StartCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value)
{
    Scripting::CheckNotNull(methodName);
    NuboBehaviour& behaviour = SelfNuboBehaviour(self, kStartOnNubo);
    // The converted string is a temporary that lives until the end of this statement, so the name
    // stays valid for the whole call.
    return behaviour.StartCoroutineByName(ScriptingStringToCoreString(methodName).c_str(), value);
}

void NuboBehaviour_StopCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    NuboBehaviour& behaviour = SelfNuboBehaviour(self, nullptr);
    behaviour.StopCoroutineByName(ScriptingStringToCoreString(methodName).c_str());
}

void NuboBehaviour_StopCoroutineViaEnumerator_Auto(ScriptingObjectPtr self, ScriptingObjectPtr enumerator)
{
    Scripting::CheckNotNull(enumerator);
    SelfNuboBehaviour(self, kStopOnNubo).StopCoroutineByEnumerator(enumerator);
}

void NuboBehaviour_StopCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr coroutine)
{
    Scripting::CheckNotNull(coroutine);
    NuboBehaviour& behaviour = SelfNuboBehaviour(self, kStopOnNubo);
    // The field is null once the object has released its record, and StopCoroutineRecord then does
    // nothing.
    behaviour.StopCoroutineRecord(RecordOf(coroutine));
}

void NuboBehaviour_StopAllCoroutines(ScriptingObjectPtr self)
{
    SelfNuboBehaviour(self, nullptr).StopAllCoroutines();
}

// The object forgets the record it released, so a second release finds none.
void Coroutine_ReleaseCoroutine(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    Coroutine* record = RecordOf(self);
    RecordOf(self) = nullptr;
    Coroutine::ReleaseFromScript(record);
}
}

namespace
{
// Here the script object exists first and gets its engine object; the function below starts from a
// type and returns the script object.
void ScriptableObject_Internal_CreateScriptableObject(ScriptingObjectPtr self)
{
    Scripting::CreateScriptableObjectForWrapper(self);
}

ScriptingObjectPtr ScriptableObject_CreateInstanceFromType(ScriptingObjectPtr type)
{
    return Scripting::CreateScriptableObjectFromType(type, true);
}
}

// The casts drop the function signatures, so the compiler cannot check them against the script
// declarations. A changed parameter list or name has to be changed on both sides together.
void RegisterNuboBehaviourInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.ScriptableObject::Internal_CreateScriptableObject", reinterpret_cast<const void*>(&ScriptableObject_Internal_CreateScriptableObject));
    scripting_add_internal_call("ZizavEngine.ScriptableObject::CreateInstanceFromType", reinterpret_cast<const void*>(&ScriptableObject_CreateInstanceFromType));
    scripting_add_internal_call("ZizavEngine.NuboBehaviour::StartCoroutine_Auto_Internal", reinterpret_cast<const void*>(&NuboBehaviour_StartCoroutine_Auto_Internal));
    scripting_add_internal_call("ZizavEngine.NuboBehaviour::StartCoroutine", reinterpret_cast<const void*>(&NuboBehaviour_StartCoroutine));
    scripting_add_internal_call("ZizavEngine.NuboBehaviour::StopCoroutine", reinterpret_cast<const void*>(&NuboBehaviour_StopCoroutine));
    scripting_add_internal_call("ZizavEngine.NuboBehaviour::StopCoroutineViaEnumerator_Auto", reinterpret_cast<const void*>(&NuboBehaviour_StopCoroutineViaEnumerator_Auto));
    scripting_add_internal_call("ZizavEngine.NuboBehaviour::StopCoroutine_Auto", reinterpret_cast<const void*>(&NuboBehaviour_StopCoroutine_Auto));
    scripting_add_internal_call("ZizavEngine.NuboBehaviour::StopAllCoroutines", reinterpret_cast<const void*>(&NuboBehaviour_StopAllCoroutines));
    scripting_add_internal_call("ZizavEngine.Coroutine::ReleaseCoroutine", reinterpret_cast<const void*>(&Coroutine_ReleaseCoroutine));
}
