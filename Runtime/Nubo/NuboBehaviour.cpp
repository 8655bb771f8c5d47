/*
 * Ties a script object to an engine component: it builds the instance from the script asset, reads
 * and writes its fields, and calls its lifecycle, update, GUI, render and message methods. A
 * change of script goes through RebuildWithManagers, which takes the behaviour out of the update
 * lists, swaps the method cache and instance, and links it again. AddToManager and
 * RemoveFromManager decide when Awake, OnEnable and OnDisable run, while Start comes from a
 * delayed call or from the first update, GUI or render call, whichever is earlier. Script code may
 * destroy the behaviour during a call, so the lifecycle code takes the instance or ID beforehand
 * and compares it afterwards.
 */
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Misc/WorkClock.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Nubo/CoreScriptingClasses.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScriptCache.h"
#include "Runtime/Nubo/bindings/ResourcesBindings.h"
#include "Runtime/Nubo/fields/ScriptFieldSerialization.h"
#include "Runtime/PropertyBinding/IAnimationBinding.h"
#include "Runtime/Scripting/NuboManager.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Threads/CurrentThread.h"

#include <cstring>
#include <limits>

IMPLEMENT_OBJECT_CLASS(NuboBehaviour)
IMPLEMENT_OBJECT_SERIALIZE(NuboBehaviour)

namespace
{
// Head of a list that is set through SetNuboRenderObjectList. While it is null, LinkToManagers
// leaves the OnRenderObject nodes unlinked.
BehaviourListNode* s_RenderObjectList = nullptr;

// The delayed start is due in the first delayed-call pass of the fixed, frame or start-up kind.
constexpr uint32_t kDelayedStartMode = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kRunStartupFrame;
constexpr float kDelayedStartTime = -10.0f;
constexpr uint32_t kNameMetaFlags = 1;

// Script events' records as older data named them.
void RegisterEventFieldRenames()
{
    // The arguments are the class, the stored name and the current name: a PersistentCall record
    // holding "methodName" is read into m_MethodName.
    RegisterRenamedField("ArgumentCache", "objectArgument", "m_ObjectArgument");
    RegisterRenamedField("ArgumentCache", "objectArgumentAssemblyTypeName", "m_ObjectArgumentAssemblyTypeName");
    RegisterRenamedField("ArgumentCache", "intArgument", "m_IntArgument");
    RegisterRenamedField("ArgumentCache", "floatArgument", "m_FloatArgument");
    RegisterRenamedField("ArgumentCache", "stringArgument", "m_StringArgument");
    RegisterRenamedField("PersistentCall", "instance", "m_Target");
    RegisterRenamedField("PersistentCall", "methodName", "m_MethodName");
    RegisterRenamedField("PersistentCall", "mode", "m_Mode");
    RegisterRenamedField("PersistentCall", "arguments", "m_Arguments");
    // This old name and the next one lead to the same field, so data with either of them fills
    // m_CallState.
    RegisterRenamedField("PersistentCall", "m_Enabled", "m_CallState");
    RegisterRenamedField("PersistentCall", "enabled", "m_CallState");
    RegisterRenamedField("PersistentCallGroup", "m_Listeners", "m_Calls");
    // The reader asks by the stored object's own class, so each event class is named.
    static const char* const kEventClasses[] = {"ZizavEvent", "ZizavEvent`1[System.Boolean]", "ZizavEvent`1[System.Int32]", "ZizavEvent`1[System.Single]",
        "ZizavEvent`1[ZizavEngine.Color]", "ZizavEvent`1[ZizavEngine.Vector2]", "ZizavEvent`1[System.String]", "ZizavEvent`1[System.Object]",
        "ZizavEvent`2[System.Object,System.Object]", "ZizavEvent`3[System.Object,System.Object,System.Object]",
        "ZizavEvent`4[System.Object,System.Object,System.Object,System.Object]"};
    for (const char* eventClass : kEventClasses)
        RegisterRenamedField(eventClass, "m_PersistentListeners", "m_PersistentCalls");
}

// The context may be null; the message then carries instance ID 0 and points at no object.
void LogBehaviourError(const EngineString& message, const Object* context)
{
    LogString(message.c_str(), 0, "", 0, kLogModeError, context != nullptr ? context->GetInstanceID() : 0);
}

void LogBehaviourWarning(const EngineString& message, const Object* context)
{
    LogString(message.c_str(), 0, "", 0, kLogModeWarning, context != nullptr ? context->GetInstanceID() : 0);
}

// Queued by AddToManager. An update, GUI or render call may have run Start before this one is due;
// m_DidStart then turns it into a no-op.
int RunDelayedStart(Object* object, void*)
{
    NuboBehaviour& behaviour = static_cast<NuboBehaviour&>(*object);
    // The instance can be dropped between the queueing and the call, and Start has nothing to run
    // on then.
    if (behaviour.GetInstance() != nullptr)
        behaviour.RunStartIfNeeded();
    return 1;
}

// Registered for the NuboBehaviour type in InitializeClass, which is what makes the unchecked cast
// of the receiver valid.
void HandleNuboMessage(Object* receiver, int messageID, MessageData& data)
{
    static_cast<NuboBehaviour*>(receiver)->HandleScriptMessage(messageID, data);
}

bool CanHandleNuboMessage(Object* receiver, int messageID, MessageData&)
{
    return static_cast<NuboBehaviour*>(receiver)->CanHandleScriptMessage(messageID);
}

bool IsActiveGameObject(const GameObject* gameObject)
{
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

// The argument's value converted to a numeric parameter kind, boxed anew; null when the kinds
// do not convert.
ScriptingObjectPtr ConvertNumber(ScriptingObjectPtr argument, int argumentCode, int parameterCode)
{
    // The type code must describe the boxed value exactly, because it alone decides how many bytes
    // are read through this pointer and as what.
    const void* data = scripting_object_unbox(argument);
    // A double holds each int32 and each float exactly, so passing through it loses nothing before
    // the final conversion.
    double value;
    if (argumentCode == plat::do2rur::kTypeR8)
        value = *static_cast<const double*>(data);
    else if (argumentCode == plat::do2rur::kTypeR4)
        value = *static_cast<const float*>(data);
    else if (argumentCode == plat::do2rur::kTypeI4)
        value = *static_cast<const int32_t*>(data);
    else
        return nullptr;
    // Equal kinds fall through all three branches and give null; the caller passes such arguments
    // on unconverted before it gets here.
    if (parameterCode == plat::do2rur::kTypeR8 && argumentCode != plat::do2rur::kTypeR8)
    {
        return scripting_value_box(FindClass("mscorlib.dll", "System", "Double"), &value);
    }
    if (parameterCode == plat::do2rur::kTypeR4 && argumentCode != plat::do2rur::kTypeR4)
    {
        // Large integers round here: 16777217 becomes 16777216, the nearest value a float can
        // hold.
        float single = static_cast<float>(value);
        return scripting_value_box(FindClass("mscorlib.dll", "System", "Single"), &single);
    }
    if (parameterCode == plat::do2rur::kTypeI4 && argumentCode != plat::do2rur::kTypeI4)
    {
        // Truncated; a value past the range stops at its ends and NaN gives 0, where the plain
        // conversion is undefined.
        int32_t integer = 0;
        // Both ends are tested before the cast, so the cast sees only values that fit: 3e9 gives
        // 2147483647, 3.9 gives 3 and -3.9 gives -3. The comparison of value with itself fails
        // only for NaN, which leaves the 0 in place.
        if (value >= 2147483647.0)
            integer = std::numeric_limits<int32_t>::max();
        else if (value <= -2147483648.0)
            integer = std::numeric_limits<int32_t>::min();
        else if (value == value)
            integer = static_cast<int32_t>(value);
        return scripting_value_box(FindClass("mscorlib.dll", "System", "Int32"), &integer);
    }
    return nullptr;
}

// Gives the code for the object's actual class, not for the type it was declared or passed as.
int TypeCodeOfObject(ScriptingObjectPtr object)
{
    return scripting_type_get_type(scripting_class_get_type(scripting_object_get_class(object)));
}

// A read may run on the loading thread while its script is still being loaded.
EngineString ScriptNameOfBehaviour(Object& object)
{
    // An empty name is the answer for other kinds of object, for a behaviour without a script and
    // for a script that cannot be found.
    if (!object.Is<NuboBehaviour>())
        return EngineString();
    const int32_t scriptID = static_cast<NuboBehaviour&>(object).GetScriptInstanceID();
    // This also finds a script that is still loading, which IDToPointer alone might not, as
    // BuildInstanceForRead shows with its second lookup.
    Object* script = scriptID != 0 ? FindObjectOrLoadingObject(scriptID, true) : nullptr;
    return script != nullptr && script->Is<NuboScript>() ? static_cast<NuboScript*>(script)->GetFullName() : EngineString();
}
}

void NuboBehaviour::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &NuboBehaviour::InitializeClass;
    options.cleanupClass = &NuboBehaviour::CleanupClass;
    RegisterObjectClass<NuboBehaviour>(114, "NuboBehaviour", options);
}

void NuboBehaviour::InitializeClass()
{
    // The message handler calls the second function to ask whether a script has the method and the
    // first to deliver the message.
    GetMessageHandler().RegisterScriptHandler(TypeOf<NuboBehaviour>(), &HandleNuboMessage, &CanHandleNuboMessage);
    // The awake queue gets the script order through this pointer; CleanupClass takes it back, as
    // it does the script name function below.
    AwakeQueue::SetExecutionOrderQuery(&GetExecutionOrder);
    SetScriptBehaviourScriptName(&ScriptNameOfBehaviour);
    RegisterRenamedField("GUISkin", "customStyles", "m_CustomStyles");
    RegisterRenamedField("NuboBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    RegisterEventFieldRenames();
    RegisterNuboBehaviourPropertyBinding();
    RegisterNuboBehaviourInternalCalls();
    RegisterResourcesInternalCalls();
    RegisterObjectQueryInternalCalls();
    RegisterCoreModuleInternalCalls();
    RegisterMethodLookupCacheClearing();
}

// Withdraws the function pointers and the property binding that InitializeClass handed out. The
// lookup cache is emptied last, after its clearing callback is unregistered.
void NuboBehaviour::CleanupClass()
{
    AwakeQueue::SetExecutionOrderQuery(nullptr);
    SetScriptBehaviourScriptName(nullptr);
    CleanupNuboBehaviourPropertyBinding();
    UnregisterMethodLookupCacheClearing();
    EmptyMethodLookupCache();
}

// Each list node is given this behaviour as its owner and is linked later, by LinkToManagers.
// m_Methods is a borrowed pointer into the script cache's table and is valid only while
// m_ScriptCache is held.
NuboBehaviour::NuboBehaviour(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Name(kMemString)
    , m_ScriptCache(nullptr)
    , m_Methods(nullptr)
    , m_UpdateNode(this)
    , m_FixedUpdateNode(this)
    , m_LateUpdateNode(this)
    , m_GUINode(this)
    , m_RenderObjectNode(this)
    , m_GUIState(nullptr)
    , m_GUIClassValue(0)
    , m_BuiltScript(0)
    , m_DidAwake(0)
    , m_DidStart(0)
    , m_GUILayoutFlag(1)
    , m_Destroying(0)
    , m_AudioFilter(nullptr)
{
}

// Only the GUI state is freed here. The cache reference, the list nodes and the audio filter are
// given back in PreDestroyCleanup, which has to run first.
NuboBehaviour::~NuboBehaviour()
{
    delete m_GUIState;
}

// The script reference has to come ahead of the script's fields, since a read must know the class
// before it can make an object to hold them. Reads and writes share this one order, so a change
// here changes the stored format.
template<class TransferFunction>
void NuboBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    constexpr TransferKind kind = TransferFunction::kKind;
    transfer.Transfer(m_Script, "m_Script");
    if constexpr (kind != TransferKind::kRemapPPtr)
    {
        // A remap pass visits object references only, so the name is left out of it.
        transfer.Transfer(m_Name, "m_Name", kNameMetaFlags);
        // A string can end at any byte offset. Aligning in both the binary read and the binary
        // write keeps the two at the same position for what follows.
        if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kBinaryWrite)
            transfer.Align();
    }
    // A read rebuilds the instance from the stored script first, so the fields land in it.
    if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead)
        BuildInstanceForRead();
    // A record read in declaration order holds the fields of the script it was compared for.
    if constexpr (kind == TransferKind::kBinaryRead)
        if (!transfer.AcceptsLayout(GetInstanceLayoutKey()))
            return;
    // The instance and the class can be null here, for example when BuildInstanceForRead could not
    // find the script yet.
    TransferScriptObjectFields(transfer, GetInstance(), GetScriptClass(), m_ScriptCache);
}

// Makes the instance during a read so that the fields have somewhere to go. An instance already
// built for the same script is kept, and a repeated read then fills that object instead of
// replacing it.
void NuboBehaviour::BuildInstanceForRead()
{
    const int32_t scriptID = m_Script.GetInstanceID();
    // Scenes are read on the preload thread, which is attached to the script runtime; a thread
    // that is not attached cannot make script objects.
    if (scriptID == 0 || (!CurrentThread::IsMainThread() && !scripting_thread_is_attached()) ||
        (m_BuiltScript == scriptID && GetInstance() != nullptr))
        return;
    // The script is read before the behaviours of its file; one not read yet leaves the build
    // to the behaviour's awake, and its fields unread.
    LockObjectCreation();
    // The object table is read under the creation lock, because this may run on the loading thread
    // while another thread creates objects.
    Object* object = Object::IDToPointer(scriptID);
    UnlockObjectCreation();
    // A script read in the same load may not be in the object table yet, so the persistent manager
    // is asked for it as well.
    if (object == nullptr)
        if (PersistentManager* manager = GetPersistentManagerPtr())
            object = manager->FindLoadedPendingObject(scriptID);
    if (object == nullptr || !object->Is<NuboScript>())
        return;
    // Without a cache the script has not resolved its class, and GetScriptClass is needed for the
    // rebuild below.
    NuboScript* script = static_cast<NuboScript*>(object);
    if (script->GetScriptCache() == nullptr)
        script->Rebuild();
    // The script is not live yet when it is still pending, so it is handed over directly.
    if (IsAddedToManager())
        RemoveFromManager();
    RebuildScriptInstance(script->GetScriptClass(), nullptr, script);
    if (IsAddedToManager())
        AddToManager();
}

// Coroutines and list links go first, while the instance and methods still exist. The cache is
// released after that, and the base class cleans up last.
void NuboBehaviour::PreDestroyCleanup()
{
    // Records still linked would point into this object once it is freed.
    StopAllCoroutines();
    UnlinkFromManagers();
    if (m_AudioFilter != nullptr)
    {
        if (IAudio* audio = GetIAudio())
            audio->DestroyCustomFilter(m_AudioFilter);
        // Cleared even when the audio module is absent, so nothing here uses the filter again.
        m_AudioFilter = nullptr;
    }
    if (m_ScriptCache != nullptr)
    {
        // Releasing the cache leaves m_Methods pointing into a table this behaviour no longer
        // holds, so both pointers are cleared together.
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
    m_Methods = nullptr;
    Super::PreDestroyCleanup();
}

// Returns null without an audio module, without an OnAudioFilterRead method or on an inactive game
// object. The last two are checked only when the filter is first made; an existing filter is
// returned whatever the state.
plat::audiokit::DSP* NuboBehaviour::GetOrCreateAudioFilter()
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    if (m_AudioFilter == nullptr)
    {
        if (GetMethod(kMethodOnAudioFilterRead) == nullptr || !IsActiveGameObject(GetGameObjectPtr()))
            return nullptr;
        m_AudioFilter = audio->CreateCustomFilter(this);
        if (m_AudioFilter == nullptr)
            return nullptr;
    }
    plat::audiokit::DSP* dsp = audio->GetOrCreateCustomFilterDSP(m_AudioFilter);
    // A filter can be made while the behaviour is disabled. The bypass is the opposite of the
    // enabled state, so a disabled one starts out passing sound through unchanged.
    audio->SetDSPBypass(dsp, !GetEnabled());
    return dsp;
}

// Asks for an existing DSP and does not create one, so enabling or disabling a behaviour brings no
// filter into being.
void NuboBehaviour::SetAudioFilterBypass(bool bypass)
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr || m_AudioFilter == nullptr)
        return;
    if (plat::audiokit::DSP* dsp = audio->GetCustomFilterDSP(m_AudioFilter))
        audio->SetDSPBypass(dsp, bypass);
}

plat::audiokit::DSP* NuboBehaviour::GetAudioFilterDSP() const
{
    IAudio* audio = GetIAudio();
    return audio != nullptr && m_AudioFilter != nullptr ? audio->GetCustomFilterDSP(m_AudioFilter) : nullptr;
}

// On a game object the name is that object's; m_Name serves only behaviours without one. The
// pointer belongs to its owner and should not be kept across a rename.
const char* NuboBehaviour::GetName() const
{
    if (GameObject* gameObject = GetGameObjectPtr())
        return gameObject->GetName();
    return m_Name.c_str();
}

// For a component this renames the whole game object, and m_Name is left as it was.
void NuboBehaviour::SetName(const char* name)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
    else
        m_Name = name;
}

// Null stands for an unset reference, for one that does not resolve now and for an object of
// another type.
NuboScript* NuboBehaviour::GetScript() const
{
    Object* object = Object::IDToPointer(m_Script.GetInstanceID());
    return object != nullptr && object->Is<NuboScript>() ? static_cast<NuboScript*>(object) : nullptr;
}

// The class pointer serves as the key that Transfer hands to AcceptsLayout. Without an instance
// the key is null, even when a class is known.
const void* NuboBehaviour::GetInstanceLayoutKey() const
{
    return GetInstance() != nullptr ? GetScriptClass() : nullptr;
}

ScriptingClassPtr NuboBehaviour::GetScriptClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

// Before a cache is acquired and after it is released, the kind is kScriptKindNotInitialized and
// not the kind of the last script.
int32_t NuboBehaviour::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptKind : kScriptKindNotInitialized;
}

bool NuboBehaviour::IsScriptableObjectKind() const
{
    return m_ScriptCache != nullptr && m_ScriptCache->scriptKind == kScriptKindScriptableObject;
}

// Compares the native pointer held by the wrapper with this and reads no member, so it can be
// asked after a call that may have destroyed the behaviour. The instance has to be the one fetched
// before that call.
bool NuboBehaviour::InstanceStillBound(ScriptingObjectPtr instance) const
{
    return instance != nullptr && Scripting::GetCachedPtrFromScriptingWrapper(instance) == this;
}

// --- Script and instance -------------------------------------------------------------------

bool NuboBehaviour::CanAssignScript(const PPtr<NuboScript>& script) const
{
    // A reference that does not resolve is accepted, so a behaviour can keep pointing at a missing
    // script.
    Object* object = Object::IDToPointer(script.GetInstanceID());
    if (object == nullptr || !object->Is<NuboScript>())
        return true;
    const int32_t kind = static_cast<NuboScript*>(object)->GetScriptType();
    // With neither a game object nor a script, nothing yet says what kind this is, so any script
    // may be assigned.
    if (GetGameObjectPtr() == nullptr && m_Script.GetInstanceID() == 0)
        return true;
    // An object already of the ScriptableObject kind refuses component scripts. The remaining
    // cases refuse ScriptableObject scripts, such as one assigned to a component on a game object.
    if (GetGameObjectPtr() == nullptr && IsScriptableObjectKind())
        return kind != kScriptKindBehaviour;
    return kind != kScriptKindScriptableObject;
}

// Stores the reference and rebuilds from it. A script that CanAssignScript refuses leaves the
// reference empty, and the rebuild then runs with a null class.
void NuboBehaviour::SetScript(const PPtr<NuboScript>& script, ScriptingObjectPtr instance)
{
    // The same script is already built, so the current instance and its field values are kept. An
    // instance or a cache is enough, which means a script that failed to build is not tried again
    // on every call.
    if (script == m_Script && m_BuiltScript == script.GetInstanceID() && (GetInstance() != nullptr || m_ScriptCache != nullptr))
    {
        LogMissingScriptIfNeeded();
        return;
    }
    if (CanAssignScript(script))
        m_Script = script;
    else
    {
        Object* object = Object::IDToPointer(script.GetInstanceID());
        if (object != nullptr && object->Is<NuboScript>())
            static_cast<NuboScript*>(object)->ReleaseCache();
        m_Script = PPtr<NuboScript>();
    }
    NuboScript* resolved = GetScript();
    RebuildWithManagers(resolved != nullptr ? resolved->GetScriptClass() : nullptr, instance);
}

// Walks the manager's whole script list and returns the first match, so the cost grows with the
// number of scripts. A null class is turned away up front, since it would match any script whose
// own class is null.
NuboScript* FindNuboScriptForClass(ScriptingClassPtr klass)
{
    NuboManager* manager = FindNuboManager();
    if (manager == nullptr || klass == nullptr)
        return nullptr;
    for (const PPtr<Object>& reference : manager->m_Scripts.scripts)
    {
        Object* object = Object::IDToPointer(reference.GetInstanceID());
        if (object != nullptr && object->Is<NuboScript>() && static_cast<NuboScript*>(object)->GetScriptClass() == klass)
            return static_cast<NuboScript*>(object);
    }
    return nullptr;
}

NuboScript* FindNuboScriptByName(const char* name)
{
    NuboManager* manager = FindNuboManager();
    if (manager == nullptr || name == nullptr)
        return nullptr;
    // The manager holds plain object references, so they are copied into a typed list for the
    // overload that does the search.
    dynamic_array<PPtr<NuboScript>> scripts(kMemTempAlloc);
    for (const PPtr<Object>& reference : manager->m_Scripts.scripts)
        scripts.push_back(PPtr<NuboScript>::FromInstanceID(reference.GetInstanceID()));
    return FindNuboScriptByName(scripts, name);
}

// True means the class cannot be instantiated and the reason has been logged. The abstract kind is
// tested before the general negative test so that it gets its own message.
bool RefuseScriptOfClass(const NuboScript& script, ScriptingClassPtr klass)
{
    const char* name = scripting_class_get_name(klass);
    const int32_t kind = script.GetScriptType();
    if (kind == kScriptKindAbstract)
        LogString(Format("Can not create instance of abstract class '%s'.", name).c_str(), 0, "", 0, kLogModeError);
    else if (kind < 0)
        LogString(Format("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.", name).c_str(), 0, "", 0, kLogModeError);
    else if (script.GetScriptClass() == nullptr)
        LogString(Format("Instance of %s couldn't be created. All script needs to successfully compile first!", name).c_str(), 0, "", 0, kLogModeError);
    else
        return false;
    return true;
}

void NuboBehaviour::SetScriptFromClass(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    if (klass == nullptr)
    {
        LogMissingScriptIfNeeded();
        return;
    }
    // The class's script asset, when the build has one, gives the reference and its order.
    NuboScript* script = FindNuboScriptForClass(klass);
    // Without a usable asset the instance is built from the class directly, and m_Script is not
    // changed.
    if (script == nullptr || RefuseScriptOfClass(*script, klass))
    {
        RebuildWithManagers(klass, instance);
        return;
    }
    SetScript(PPtr<NuboScript>(script), instance);
}

// A null instance is passed on both paths so that this behaviour gets an instance of its own and
// does not share the source's. Field values are not copied here.
void NuboBehaviour::CopyScriptFrom(const NuboBehaviour& source)
{
    if (NuboScript* script = source.GetScript())
        SetScript(PPtr<NuboScript>(script), nullptr);
    else
        SetScriptFromClass(source.GetScriptClass(), nullptr);
}

// Appends to the result without clearing it and drops entries that resolve to no class. A class
// without the attribute adds nothing.
void NuboBehaviour::GetRequiredComponentsForClass(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& result)
{
    ManagedAttributeManager* attributes = GetManagedAttributeManager();
    if (attributes == nullptr || klass == nullptr)
        return;
    ScriptingArrayPtr types = attributes->GetRequiredComponents(klass);
    const uintptr_t count = types != nullptr ? scripting_array_length(types) : 0;
    for (uintptr_t i = 0; i < count; ++i)
        if (ScriptingClassPtr required = scripting_class_from_system_type(scripting_array_get_ref(types, i)))
            result.push_back(required);
}

// The engine's reset runs before the script's, so values the script sets in Reset are not
// overwritten by it. Waking comes last and sees the final state.
void ResetAndWake(Object& object, bool wake)
{
    object.Reset();
    object.InvokeResetMessage();
    if (wake)
        object.OnLoaded(4);
}

// Removal must come before the rebuild, because OnDisable has to run on the old instance with the
// old methods. The added state is asked for again afterwards, since OnDisable or the new
// constructor can have changed it.
void NuboBehaviour::RebuildWithManagers(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    if (IsAddedToManager())
        RemoveFromManager();
    RebuildScriptInstance(klass, instance, GetScript());
    if (IsAddedToManager())
        AddToManager();
}

// The prepared update calls hold the instance and method directly, so they are dropped before
// either goes away. m_DidAwake and m_DidStart are not touched, so a replaced instance does not get
// Awake or Start a second time.
void NuboBehaviour::ReleaseScriptInstance()
{
    ClearScriptUpdateCalls();
    if (GetInstance() != nullptr)
        CachedScriptingObject(nullptr);
    m_Methods = nullptr;
    if (m_ScriptCache != nullptr)
    {
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
}

// A given script supplies both the class and the order, and klass is then ignored. Without one the
// order is 0.
void NuboBehaviour::AcquireScriptCache(ScriptingClassPtr klass, NuboScript* script)
{
    if (script != nullptr)
        m_ScriptCache = GetOrCreateScriptCache(script->GetScriptClass(), this, script->GetExecutionOrder());
    else
        m_ScriptCache = GetOrCreateScriptCache(klass, this, 0);
}

void NuboBehaviour::RebuildScriptInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance, NuboScript* script)
{
    ReleaseScriptInstance();
    // Recorded before the outcome is known, so a script that cannot be built counts as handled and
    // OnLoaded does not build it again.
    m_BuiltScript = m_Script.GetInstanceID();
    AcquireScriptCache(klass, script);
    // The kind is read without a null check: GetOrCreateScriptCache has to return a cache even for
    // a null class, whose kind then leads to the warning below.
    const int32_t kind = m_ScriptCache->scriptKind;
    // For any other kind the cache is kept but no instance is made. m_Methods stays null, and the
    // entry points that test the instance do nothing.
    if (kind != kScriptKindBehaviour && kind != kScriptKindScriptableObject)
    {
        if (IsPlaying())
            LogBehaviourWarning(FormatScriptLoadError(kind, GetScriptFullName().c_str()), this);
        return;
    }
    m_Methods = m_ScriptCache->methods.data();
    // A supplied instance was made by the script side, so it is only connected; constructing it
    // again would run its constructor twice.
    if (instance != nullptr)
        Scripting::ConnectScriptingWrapperToObject(instance, this);
    else
    {
        ScriptingExceptionPtr exception = nullptr;
        ScriptingObjectPtr created = scripting_object_new_wrapper_and_construct(m_ScriptCache->klass, this, &exception);
        // A constructor that throws can still leave an object behind. That object stays in use,
        // and only the exception is logged.
        if (created != nullptr && exception != nullptr)
            Scripting::LogException(exception, GetInstanceID(), nullptr);
        if (created == nullptr && IsPlaying())
            LogBehaviourWarning(Format("The script behaviour '%s' could not be instantiated!", GetScriptFullName().c_str()), this);
    }
    // Fields read before this component (stored before it) may point at it.
    ResolvePendingScriptReferences(GetInstanceID(), GetInstance());
}

// The name is copied while the lock is held, because the script could be removed by another
// thread. After the unlock the script pointer is only compared with null and not followed.
EngineString NuboBehaviour::GetScriptFullName() const
{
    LockObjectCreation();
    NuboScript* script = GetScript();
    EngineString name = script != nullptr ? script->GetFullName() : EngineString();
    UnlockObjectCreation();
    if (script != nullptr)
        return name;
    if (ScriptingClassPtr klass = GetScriptClass())
    {
        const char* nameSpace = scripting_class_get_namespace(klass);
        // A class Enemy without a namespace gives "Enemy"; in the namespace Game it gives
        // "Game.Enemy".
        if (nameSpace[0] == '\0')
            return scripting_class_get_name(klass);
        return EngineString(nameSpace) + "." + scripting_class_get_name(klass);
    }
    return EngineString();
}

void NuboBehaviour::LogMissingScriptIfNeeded() const
{
    if (!IsPlaying() || (m_ScriptCache != nullptr && m_ScriptCache->klass != nullptr))
        return;
    GameObject* gameObject = GetGameObjectPtr();
    // A game object with an empty name is shown as "<null>" too, so the message never has blank
    // quotes.
    const char* name = gameObject != nullptr && gameObject->GetName()[0] != '\0' ? gameObject->GetName() : "<null>";
    LogBehaviourWarning(Format("The referenced script on this Behaviour (Game Object '%s') is missing!", name), this);
}

// --- Lifecycle ---------------------------------------------------------------------------

void NuboBehaviour::OnLoaded(int mode)
{
    // Taken once at the top; it may be null, as for a ScriptableObject, and IsActiveGameObject
    // then answers false.
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
        gameObject->UpdateMessageMask();
    // A read keeps only the reference: the instance is built now, when its script is loaded.
    if (m_BuiltScript != m_Script.GetInstanceID() || (m_ScriptCache == nullptr && m_Script.GetInstanceID() != 0))
    {
        NuboScript* script = GetScript();
        // The script may wake after the behaviour in the same load.
        if (script != nullptr && script->GetScriptCache() == nullptr)
            script->Rebuild();
        RebuildScriptInstance(script != nullptr ? script->GetScriptClass() : nullptr, nullptr, script);
    }
    // Kept for the checks after each script call below: once InstanceStillBound says no, the
    // function returns without touching a member or calling the base class.
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
    {
        Super::OnLoaded(mode);
        return;
    }
    const bool active = IsActiveGameObject(gameObject);
    // With bit 0x10 set in the mode, the script is told about applied animation values before
    // anything else happens, and only on an active game object.
    if ((mode & 0x10) != 0 && active)
        if (ScriptingMethodPtr method = GetMethod(kMethodOnDidApplyAnimationProperties))
        {
            ScriptCall call(instance, method);
            call.SetContextInstanceID(GetInstanceID());
            call.Invoke(nullptr);
        }
    // Awake is not run here for an enabled behaviour on an active object. AddToManager runs it
    // there, together with OnEnable.
    if (GetEnabled() && active)
    {
        Super::OnLoaded(mode);
        return;
    }
    // What is left is disabled or inactive. A ScriptableObject has no game object to wait for and
    // gets Awake and OnEnable now; a disabled component on an active object gets only Awake; one
    // on an inactive object gets neither and keeps m_DidAwake at 0.
    if (!m_DidAwake)
    {
        if (IsScriptableObjectKind())
        {
            RunAwake();
            if (!InstanceStillBound(instance))
                return;
            if (ScriptingMethodPtr onEnable = GetMethod(kMethodOnEnable))
                CallMethodNoArguments(onEnable);
            if (!InstanceStillBound(instance))
                return;
        }
        else if (active)
        {
            RunAwake();
            if (!InstanceStillBound(instance))
                return;
        }
    }
    Super::OnLoaded(mode);
}

// Runs outside play mode only. Reset is looked up by name on each call, because it has no slot
// among the fixed methods, and a Reset that takes parameters is ignored.
void NuboBehaviour::InvokeResetMessage()
{
    if (IsPlaying())
        return;
    if (ScriptingMethodPtr reset = FindMethodWithFlags(GetScriptClass(), "Reset", -1, kSearchParameterless))
        CallMethodNoArguments(reset);
}

void NuboBehaviour::RunAwake()
{
    workclock::Scope timed(workclock::kScriptStart);
    // Set before any script code runs, so a load or enable triggered from inside Awake does not
    // start it again.
    m_DidAwake = 1;
    ScriptingObjectPtr instance = GetInstance();
    // Taken while this object surely exists; after a script call the ID is the way to ask whether
    // it still does.
    const int32_t ownID = GetInstanceID();
    if (ScriptingMethodPtr internalAwake = GetMethod(kMethodInternalAwake))
        CallMethodNoArguments(internalAwake);
    if (Object::IDToPointer(ownID) != this)
        return;
    ScriptingMethodPtr awake = GetMethod(kMethodAwake);
    if (awake == nullptr)
        return;
    // An Awake that throws disables the behaviour, so its updates do not run on a half-prepared
    // instance. The ID is checked first, because the other tests mean nothing once this object is
    // gone.
    if (!CallMethodNoArguments(awake) && Object::IDToPointer(ownID) == this && InstanceStillBound(instance))
        SetEnabled(false);
}

void NuboBehaviour::RunStartIfNeeded()
{
    if (m_DidStart)
        return;
    // Set before the calls, so an update or GUI call made from within Start does not run it a
    // second time.
    m_DidStart = 1;
    workclock::Scope timed(workclock::kScriptStart);
    // Main runs before Start. Either may return an enumerator, which is then carried on as a
    // coroutine.
    if (ScriptingMethodPtr main = GetMethod(kMethodMain))
        CallMethodAndStartCoroutine(main, nullptr);
    if (ScriptingMethodPtr start = GetMethod(kMethodStart))
        CallMethodAndStartCoroutine(start, nullptr);
}

void NuboBehaviour::InvokeUpdateMethod(int methodIndex)
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
        return;
    // Start has to come before the first update, so it runs here if the delayed call has not been
    // made yet.
    if (!m_DidStart)
    {
        RunStartIfNeeded();
        if (!InstanceStillBound(instance))
            return;
    }
    ScriptingMethodPtr method = m_Methods != nullptr ? m_Methods[methodIndex] : nullptr;
    if (method == nullptr || !IsActiveGameObject(GetGameObjectPtr()))
        return;
    // From now on every check above holds until the behaviour leaves the manager, is added
    // again, or changes its instance or methods (each of which drops the script call): the
    // manager may call the method on the instance without coming here.
    const int32_t instanceID = GetInstanceID();
    BaseBehaviourManager::SetScriptCall(UpdateNodeFor(methodIndex), instance, method, instanceID);
    // The per-frame path: a call without arguments needs no prepared argument block. The
    // method may destroy this behaviour, so the log context is taken before.
    ScriptingExceptionPtr exception = nullptr;
    // The exception must be collected through the out parameter because this call bypasses
    // ScriptCall and its logging. No member is read after it.
    do2rur_runtime_invoke(method, instance, nullptr, &exception);
    if (exception != nullptr)
        Scripting::LogException(exception, instanceID, nullptr);
}

// Any index other than the update and fixed update ones gives the late node, so pass only one of
// the three update indices.
BehaviourListNode& NuboBehaviour::UpdateNodeFor(int methodIndex)
{
    return methodIndex == kUpdateMethod ? m_UpdateNode : methodIndex == kFixedUpdateMethod ? m_FixedUpdateNode
                                                                                           : m_LateUpdateNode;
}

// A prepared call bypasses the checks in InvokeUpdateMethod, so each change of instance or methods
// must come through here. The next update goes the long way once and prepares the call anew.
void NuboBehaviour::ClearScriptUpdateCalls()
{
    BaseBehaviourManager::ClearScriptCall(m_UpdateNode);
    BaseBehaviourManager::ClearScriptCall(m_FixedUpdateNode);
    BaseBehaviourManager::ClearScriptCall(m_LateUpdateNode);
}

// Covers each change of wrapper, also those that do not start in ReleaseScriptInstance. The calls
// are cleared before the old wrapper is replaced.
void NuboBehaviour::CachedScriptingObject(ScriptingObjectPtr wrapper)
{
    ClearScriptUpdateCalls();
    Super::CachedScriptingObject(wrapper);
}

// A behaviour enters only the lists whose methods its script defines, so a script without Update
// costs nothing in the update pass.
void NuboBehaviour::LinkToManagers(int32_t executionOrder)
{
    if (GetMethod(kUpdateMethod) != nullptr)
        GetBehaviourManager().AddBehaviour(m_UpdateNode, executionOrder);
    if (GetMethod(kFixedUpdateMethod) != nullptr)
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, executionOrder);
    if (GetMethod(kLateUpdateMethod) != nullptr)
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, executionOrder);
    // This list takes no execution order: nodes go in front of the head, and one that is already
    // in a list is not inserted again.
    if (GetMethod(kMethodOnRenderObject) != nullptr && s_RenderObjectList != nullptr && !m_RenderObjectNode.IsInList())
        m_RenderObjectNode.InsertBefore(*s_RenderObjectList);
    if (GetMethod(kMethodOnGUI) != nullptr)
    {
        if (IIMGUI* imgui = GetIIMGUI())
        {
            m_GUIClassValue = imgui->GetGUITargetDisplayMask(GetScriptClass());
            imgui->AddGUIObject(m_GUINode);
        }
        else
            ConsolePrintf("OnGUI function detected on NuboBehaviour, but not called, because IMGUI module is stripped.\n");
    }
}

// All five nodes are unlinked without asking which are in use, since the script may define any mix
// of the methods.
void NuboBehaviour::UnlinkFromManagers()
{
    m_UpdateNode.Unlink();
    m_FixedUpdateNode.Unlink();
    m_LateUpdateNode.Unlink();
    m_GUINode.Unlink();
    m_RenderObjectNode.Unlink();
}

// Affects later calls of LinkToManagers only; behaviours linked earlier are not moved to the new
// list.
void SetNuboRenderObjectList(BehaviourListNode* head)
{
    s_RenderObjectList = head;
}

void NuboBehaviour::CallOnRenderObject()
{
    if (GetInstance() == nullptr)
        return;
    // Start can destroy the behaviour or replace its script, so the instance and method are
    // fetched again after it.
    RunStartIfNeeded();
    ScriptingObjectPtr instance = GetInstance();
    ScriptingMethodPtr method = GetMethod(kMethodOnRenderObject);
    if (instance == nullptr || method == nullptr || !IsActiveGameObject(GetGameObjectPtr()))
        return;
    ScriptCall call(instance, method);
    call.SetContextInstanceID(GetInstanceID());
    call.Invoke(nullptr);
}

int NuboBehaviour::CallOnGUI(int a, int b, int c)
{
    ScriptingMethodPtr onGUI = GetMethod(kMethodOnGUI);
    if (GetInstance() == nullptr || onGUI == nullptr)
        return 0;
    RunStartIfNeeded();
    IIMGUI* imgui = GetIIMGUI();
    // Start may have destroyed the behaviour.
    if (imgui == nullptr || GetInstance() == nullptr)
        return 0;
    // Made at the first GUI call and reused by later ones, so control IDs can persist between
    // them. The destructor frees it.
    if (m_GUIState == nullptr)
        m_GUIState = new ControlIDList();
    return imgui->DoOnGUI(c, *m_GUIState, a, b, onGUI, GetInstanceID());
}

namespace
{
// Both functions start out null. Until SetNuboImageEffectHooks supplies them, OnRenderImage
// methods are not registered as effects.
NuboImageEffectHooks s_ImageEffectHooks;

// An attribute class the scripts do not define counts as absent.
bool MethodHasEngineAttribute(ScriptingMethodPtr method, const char* attribute)
{
    ScriptingClassPtr klass = FindClassInAssembly("ZizavEngine.dll", "ZizavEngine", attribute);
    return klass != nullptr && scripting_method_has_attribute(method, klass);
}
}

void SetNuboImageEffectHooks(const NuboImageEffectHooks& hooks)
{
    s_ImageEffectHooks = hooks;
}

void NuboBehaviour::RenderImage(Object* source, Object* destination)
{
    if (GetInstance() == nullptr)
        return;
    RunStartIfNeeded();
    ScriptingObjectPtr instance = GetInstance();
    ScriptingMethodPtr method = GetMethod(kMethodOnRenderImage);
    if (instance == nullptr || method == nullptr)
        return;
    ScriptCall call(instance, method);
    // The arguments go in the order of the script method's parameters, source before destination.
    call.AddObject(Scripting::ScriptingWrapperFor(source));
    call.AddObject(Scripting::ScriptingWrapperFor(destination));
    call.SetContextInstanceID(GetInstanceID());
    call.Invoke(nullptr);
}

void NuboBehaviour::RegisterImageEffect()
{
    ScriptingMethodPtr onRenderImage = GetInstance() != nullptr ? GetMethod(kMethodOnRenderImage) : nullptr;
    if (onRenderImage == nullptr || s_ImageEffectHooks.add == nullptr)
        return;
    // The tests run from top to bottom: a method with both attributes counts as opaque and gives
    // 0, and one with neither gives 1.
    const int kind = MethodHasEngineAttribute(onRenderImage, "ImageEffectOpaque")       ? 0
                     : MethodHasEngineAttribute(onRenderImage, "ImageEffectAfterScale") ? 2
                                                                                        : 1;
    s_ImageEffectHooks.add(*this, MethodHasEngineAttribute(onRenderImage, "ImageEffectTransformsToLDR"), kind);
}

void NuboBehaviour::AddToManager()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
        return;
    // Only scripts with Start or Main need the delayed call. It is queued before Awake runs, so a
    // behaviour disabled during Awake can have it cancelled by RemoveFromManager.
    if (GetMethod(kMethodStart) != nullptr || GetMethod(kMethodMain) != nullptr)
        if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
            delayed->CallDelayed(&RunDelayedStart, GetInstanceID(), kDelayedStartTime, nullptr, 0.0f, nullptr, kDelayedStartMode);
    LinkToManagers(m_ScriptCache != nullptr ? m_ScriptCache->executionOrder : 0);
    RegisterImageEffect();
    // Script code may destroy this behaviour, even at once with its game object, whose memory
    // another thread then frees: only the object table says whether it is still there.
    const int32_t ownID = GetInstanceID();
    // The order matters: the table lookup needs only the ID and the address, and members are read
    // only once it has confirmed that this object exists.
    const auto stillHere = [&] { return Object::IDToPointer(ownID) == this && InstanceStillBound(instance) && GetEnabled(); };
    if (!m_DidAwake)
    {
        RunAwake();
        if (!stillHere())
            return;
    }
    // OnEnable follows Awake within the same call. The active state is tested anew, because Awake
    // may have deactivated the game object.
    if (ScriptingMethodPtr onEnable = GetMethod(kMethodOnEnable))
    {
        if (IsActiveGameObject(GetGameObjectPtr()))
        {
            workclock::Scope timed(workclock::kScriptStart);
            ScriptCall call(instance, onEnable);
            call.SetContextInstanceID(ownID);
            call.Invoke(nullptr);
        }
        if (!stillHere())
            return;
    }
    // Reached only when the behaviour survived Awake and OnEnable and is still enabled, so a
    // filter is not switched on for one that has just been turned off.
    SetAudioFilterBypass(false);
}

// The lists are left first, so no update can reach the behaviour while OnDisable runs.
void NuboBehaviour::RemoveFromManager()
{
    UnlinkFromManagers();
    if (GetInstance() != nullptr && GetMethod(kMethodOnRenderImage) != nullptr && s_ImageEffectHooks.remove != nullptr)
        s_ImageEffectHooks.remove(*this);
    ScriptingObjectPtr instance = GetInstance();
    if (!InstanceStillBound(instance))
        return;
    // A behaviour that was never awake gets no OnDisable.
    if (m_DidAwake)
    {
        if (ScriptingMethodPtr onDisable = GetMethod(kMethodOnDisable))
            CallMethodNoArguments(onDisable);
        // OnDisable may have destroyed the instance, which is why it is tested again here and
        // before each later step.
        if (ScriptingMethodPtr onDisableInternal = GetMethod(kMethodOnDisableInternal))
            if (GetInstance() != nullptr)
                CallMethodNoArguments(onDisableInternal);
    }
    // The condition mirrors the one in AddToManager. The function and ID name the queued call, so
    // a Start still waiting does not fire on a disabled behaviour.
    if (GetInstance() != nullptr && (GetMethod(kMethodStart) != nullptr || GetMethod(kMethodMain) != nullptr))
        if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
            delayed->CancelCallDelayed(GetInstanceID(), &RunDelayedStart, nullptr, nullptr);
    if (GetInstance() != nullptr)
        SetAudioFilterBypass(true);
}

// Coroutines end here and in PreDestroyCleanup but not in RemoveFromManager, so leaving the update
// lists does not by itself stop them.
void NuboBehaviour::DeactivateComponent(int mode)
{
    StopAllCoroutines();
    Super::DeactivateComponent(mode);
}

void NuboBehaviour::PrepareForGameObjectDestruction()
{
    // The flag is set once and not cleared again, so a second call, such as one made from within
    // OnDestroy, ends here with an error.
    if (m_Destroying)
    {
        LogBehaviourError("DestroyImmediate should not be called on the same game object when destroying a NuboBehaviour", nullptr);
        return;
    }
    m_Destroying = 1;
    ScriptingObjectPtr instance = GetInstance();
    // OnDestroy is owed only to a behaviour whose Awake ran.
    if (instance == nullptr || !m_DidAwake)
        return;
    // OnDisable is called here for ScriptableObjects only, before OnDestroy; a component gets it
    // from RemoveFromManager.
    if (IsScriptableObjectKind())
    {
        if (ScriptingMethodPtr onDisable = GetMethod(kMethodOnDisable))
            CallMethodNoArguments(onDisable);
        if (ScriptingMethodPtr onDisableInternal = GetMethod(kMethodOnDisableInternal))
            if (GetInstance() != nullptr)
                CallMethodNoArguments(onDisableInternal);
    }
    if (GetInstance() != nullptr)
        if (ScriptingMethodPtr onDestroy = GetMethod(kMethodOnDestroy))
            CallMethodNoArguments(onDestroy);
}

// False means that the object lost its native side during OnDisable, so the caller must not go on
// using it. Having no instance counts as true. The last line asks the wrapper and not this object,
// which may be gone.
bool NuboBehaviour::DisableBeforeUnload()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
        return true;
    if (IsScriptableObjectKind())
    {
        if (ScriptingMethodPtr onDisable = GetMethod(kMethodOnDisable))
            CallMethodNoArguments(onDisable);
        if (ScriptingMethodPtr onDisableInternal = GetMethod(kMethodOnDisableInternal))
            if (GetInstance() != nullptr)
                CallMethodNoArguments(onDisableInternal);
    }
    return Scripting::GetCachedPtrFromScriptingWrapper(instance) != nullptr;
}

// --- Calls -------------------------------------------------------------------------------

bool NuboBehaviour::CallMethodNoArguments(ScriptingMethodPtr method)
{
    // The result says whether the method threw, not whether it did anything useful; RunAwake
    // relies on this to disable a failing behaviour.
    ScriptCall call(GetInstance(), method);
    call.SetContextInstanceID(GetInstanceID());
    ScriptingExceptionPtr exception = nullptr;
    call.InvokeIfParameterCountMatches(&exception);
    return exception == nullptr;
}

// Falls back from the script asset to the class and then to an empty string, so callers can format
// the result without a null check.
const char* NuboBehaviour::ClassNameForMessages() const
{
    if (NuboScript* script = GetScript())
        return script->GetClassName().c_str();
    if (ScriptingClassPtr klass = GetScriptClass())
        return scripting_class_get_name(klass);
    return "";
}

// Tries to pass the argument directly and leaves the rest to the script side's member invocation.
// An exception is handed back through the pointer instead of being logged, so the caller must deal
// with it.
ScriptingObjectPtr NuboBehaviour::CallMethodWithOptionalArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument, ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    ScriptingObjectPtr instance = GetInstance();
    ScriptCall call(instance, method);
    call.SetContextInstanceID(GetInstanceID());
    call.SetLogExceptions(false);
    const int parameters = scripting_method_get_param_count(method);
    // A method without parameters is called even when an argument was given; the argument is
    // ignored.
    if (parameters == 0)
        return call.Invoke(exception);
    const char* methodName = scripting_method_get_name(method);
    const EngineString head = Format("Failed to call function %s of class %s\n", methodName, ClassNameForMessages());
    if (argument == nullptr)
    {
        LogBehaviourError(head + Format("Calling function %s with no parameters but the function requires %d.", methodName, parameters), this);
        return nullptr;
    }
    if (parameters != 1)
    {
        LogBehaviourError(head + Format("Calling function %s with 1 parameter but the function requires %d.", methodName, parameters), this);
        return nullptr;
    }
    ScriptingTypePtr parameterType = scripting_method_get_param(method, 0);
    const int parameterCode = scripting_type_get_type(parameterType);
    ScriptingClassPtr parameterClass = scripting_class_from_type(parameterType);
    ScriptingClassPtr argumentClass = scripting_object_get_class(argument);
    ScriptingObjectPtr converted = nullptr;
    // The range test relies on the codes of the primitive types lying together between Boolean and
    // R8.
    if (parameterCode >= plat::do2rur::kTypeBoolean && parameterCode <= plat::do2rur::kTypeR8)
    {
        const int argumentCode = TypeCodeOfObject(argument);
        // An Int32 5 for a Single parameter is converted and passed as 5.0. For a Boolean
        // parameter ConvertNumber returns null, nothing is added, and the call goes to the
        // fallback.
        if (argumentCode == parameterCode)
            call.AddStruct(scripting_object_unbox(argument));
        else if ((converted = ConvertNumber(argument, argumentCode, parameterCode)) != nullptr)
            call.AddStruct(scripting_object_unbox(converted));
    }
    else if (parameterCode == plat::do2rur::kTypeString)
    {
        if (TypeCodeOfObject(argument) == plat::do2rur::kTypeString)
            call.AddObject(argument);
    }
    else if (scripting_class_is_valuetype(parameterClass))
    {
        // Value types must match exactly, because the method reads the raw bytes as its own
        // parameter type.
        if (argumentClass == parameterClass)
            call.AddStruct(scripting_object_unbox(argument));
    }
    else if (parameterCode == plat::do2rur::kTypeObject)
        call.AddObject(argument);
    else if (parameterClass != nullptr && scripting_class_is_subclass_of(argumentClass, parameterClass))
        call.AddObject(argument);

    // One added argument shows that a branch above matched; a count of 0 means that no direct
    // conversion was found.
    if (call.Count() == 1)
        return call.Invoke(exception);
    // The script side converts what the engine cannot.
    ScriptingMethodPtr invokeMember = GetCoreScriptingClasses().invokeMember;
    if (invokeMember == nullptr)
        return nullptr;
    ScriptCall member(invokeMember);
    member.SetContextInstanceID(GetInstanceID());
    member.SetLogExceptions(false);
    member.AddObject(instance);
    member.AddString(methodName);
    member.AddObject(argument);
    return member.Invoke(exception);
}

// Null covers several outcomes: the call failed, it returned nothing, or the method is not an
// enumerator. An exception has been logged by then.
Coroutine* NuboBehaviour::CallMethodAndStartCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr argument)
{
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = CallMethodWithOptionalArgument(method, argument, &exception);
    if (exception != nullptr)
    {
        Scripting::LogException(exception, GetInstanceID(), nullptr);
        return nullptr;
    }
    if (result == nullptr)
        return nullptr;
    return StartCoroutineFromResult(method, result);
}

Coroutine* NuboBehaviour::StartCoroutineFromResult(ScriptingMethodPtr method, ScriptingObjectPtr result)
{
    // The method decides, not the object: a method not declared to return an enumerator starts no
    // coroutine, whatever it returned.
    if (!MethodReturnsEnumerator(method))
        return nullptr;
    Coroutine* record = nullptr;
    CreateCoroutine(*this, result, method, &record);
    return record;
}

// --- Messages ----------------------------------------------------------------------------

namespace
{
// While no converter is set, collision messages are dropped.
CollisionScriptConverter s_CollisionConverter = nullptr;
}

void SetCollisionScriptConverter(CollisionScriptConverter converter)
{
    s_CollisionConverter = converter;
}

// The method table holds the fixed methods first and the messages after them, so message 3 is
// found at kFixedMethodCount + 3.
bool NuboBehaviour::CanHandleScriptMessage(int messageIndex) const
{
    return GetInstance() != nullptr && m_ScriptCache != nullptr && m_ScriptCache->GetMethod(kFixedMethodCount + messageIndex) != nullptr;
}

void NuboBehaviour::HandleScriptMessage(int messageIndex, MessageData& data)
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || m_ScriptCache == nullptr)
        return;
    ScriptingMethodPtr method = m_ScriptCache->GetMethod(kFixedMethodCount + messageIndex);
    if (method == nullptr)
        return;
    const MessageIdentifier& message = GetMessageHandler().GetMessageForID(messageIndex);
    // Tested per message: those without the option reach a disabled behaviour as well.
    if ((message.options & MessageIdentifier::kDontSendToDisabled) != 0 && !GetEnabled())
        return;
    ScriptCall call(instance, method);
    call.SetContextInstanceID(GetInstanceID());
    // The data type selects how the argument is passed. Data without a type adds none, and the
    // method is called without arguments.
    if (data.type == &PlainTypes::Int)
        call.AddInt(data.GetData<int32_t>());
    else if (data.type == &PlainTypes::Float)
        call.AddFloat(data.GetData<float>());
    else if (data.type == &PlainTypes::Bool)
        call.AddBoolean(data.GetData<bool>() ? 1 : 0);
    else if (data.type == &PlainTypes::Collision)
    {
        ScriptingObjectPtr collision = s_CollisionConverter != nullptr ? s_CollisionConverter(data) : nullptr;
        // Without a converted collision the message is dropped, so the script method is not called
        // with a null collision.
        if (collision == nullptr)
            return;
        call.AddObject(collision);
    }
    else if (data.type == &PlainTypes::Collision2D)
    {
        IPhysics2D* physics2D = GetIPhysics2D();
        ScriptingObjectPtr collision = physics2D != nullptr ? physics2D->ConvertCollision2D(data) : nullptr;
        if (collision == nullptr)
            return;
        call.AddObject(collision);
    }
    else if (data.type == &PlainTypes::NuboObject)
    {
        ScriptingObjectPtr argument = reinterpret_cast<ScriptingObjectPtr>(data.extra);
        ScriptingClassPtr parameter = scripting_class_from_type(scripting_method_get_param(method, 0));
        // Checked here because the argument goes to the method as it is; a wrong class would be
        // read as the parameter's type. A null argument passes, since there is no class to
        // compare.
        if (argument != nullptr && parameter != nullptr && !scripting_class_is_subclass_of(scripting_object_get_class(argument), parameter))
        {
            LogBehaviourError(Format("%s couldn't be called because the expected parameter %s doesn't match %s.", scripting_method_get_name(method),
                                  scripting_class_get_name(parameter), scripting_class_get_name(scripting_object_get_class(argument))),
                this);
            return;
        }
        call.AddObject(argument);
    }
    else if (data.type != nullptr)
        call.AddObject(Scripting::ScriptingWrapperFor(data.GetData<Object*>()));
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = call.Invoke(&exception);
    // A message method may be an enumerator too, and its result is then carried on as a coroutine
    // unless the call threw.
    if (result != nullptr && exception == nullptr)
        StartCoroutineFromResult(method, result);
}

uint32_t NuboBehaviour::QueryMessageMask()
{
    if (GetInstance() == nullptr || m_ScriptCache == nullptr)
        return 0;
    // Two numbers are in play: the position n finds the script's method and messageID picks the
    // bit. A message at position 40 with messageID 5 is looked up at kFixedMethodCount + 40 and
    // sets 0x20.
    uint32_t mask = 0;
    dynamic_array<MessageIdentifier*>& messages = GetRegisteredMessages();
    for (size_t n = 0; n < messages.size(); ++n)
    {
        const MessageIdentifier& message = *messages[n];
        const bool scriptMasked = (message.options & MessageIdentifier::kSendToScripts) != 0 && (message.options & MessageIdentifier::kUseScriptMask) != 0;
        // The mask has 32 bits, so an ID outside 0 to 31 is left out; shifting by it would be
        // undefined.
        if (scriptMasked && message.messageID >= 0 && message.messageID < 32 && m_ScriptCache->GetMethod(kFixedMethodCount + static_cast<int>(n)) != nullptr)
            mask |= 1u << message.messageID;
    }
    return mask;
}

// Objects that are missing, of another type or without a cache count as order 0, the same as a
// script built without an asset.
int32_t GetExecutionOrder(int32_t instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr || !object->Is<NuboBehaviour>())
        return 0;
    const NuboScriptCache* cache = static_cast<NuboBehaviour*>(object)->GetScriptCache();
    return cache != nullptr ? cache->executionOrder : 0;
}

bool CompareExecutionOrder(int32_t a, int32_t b)
{
    // Strictly less, so two behaviours of equal order compare false both ways, as sorting needs.
    return GetExecutionOrder(a) < GetExecutionOrder(b);
}

// Lets animation curves drive the enabled state of a behaviour, which is the only property it
// accepts. The object reference methods are empty because such curves are refused in
// GenerateBinding.
class NuboBehaviourPropertyBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override { return static_cast<Behaviour*>(bound.targetObject)->GetEnabled() ? 1.0f : 0.0f; }
    void SetFloatValue(const BoundCurve& bound, float value) const override
    {
        // Values within 0.001 of zero switch the behaviour off, so 0.0005 is off while 0.5 and -1
        // are on. The margin absorbs small errors from curve evaluation.
        static_cast<Behaviour*>(bound.targetObject)->SetEnabled(value < -0.001f || value > 0.001f);
    }
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const EngineString& path, bool isPPtrCurve, GenericBinding&) const override { return !isPPtrCurve && path == "m_Enabled"; }
    const RuntimeTypeInfo* BindValue(Object&, const GenericBinding&, BoundCurve&) const override { return &PlainTypes::Bool; }
    EngineString PropertyPathToAttributeName(Object&, const EngineString&) const override { return EngineString(); }
    EngineString BoundCurveToPropertyPath(const BoundCurve&) const override { return EngineString(); }
};

namespace
{
NuboBehaviourPropertyBinding* s_PropertyBinding = nullptr;
}

void RegisterNuboBehaviourPropertyBinding()
{
    IAnimation* animation = GetIAnimation();
    // A second call does nothing while the binding exists, and without the animation module none
    // is made.
    if (animation == nullptr || s_PropertyBinding != nullptr)
        return;
    s_PropertyBinding = new NuboBehaviourPropertyBinding();
    animation->RegisterIAnimationBinding(TypeOf<NuboBehaviour>(), kNuboBehaviourBindingKind, s_PropertyBinding);
}

void CleanupNuboBehaviourPropertyBinding()
{
    delete s_PropertyBinding;
    // Set to null so that a later registration creates a new binding.
    s_PropertyBinding = nullptr;
}
