#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Nubo/Coroutine.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <vector>

class NuboBehaviour;
struct MessageData;
struct NuboScriptCache;

// The behaviour's control ids, which the GUI module keeps between passes: the ids taken so far
// with their hints, in order, the entry the next request matches from, and what the pass met of
// keyboard-focusable controls (for Tab).
struct ControlIDEntry
{
    int32_t hint;
    int32_t id;
};

struct ControlIDList
{
    // 1 searching for the focused control, 2 focused control seen, 3 the control after it seen.
    int32_t tabState = 1;
    // Each -1 when unknown.
    int32_t firstKeyboardID = -1;
    int32_t lastKeyboardID = -1;
    int32_t previousKeyboardID = -1;
    int32_t nextKeyboardID = -1;
    uint8_t hasKeyboardControl = 0;
    std::vector<ControlIDEntry> entries;
    int32_t position = 0;
};

// Cameras sit above the script layer: the player installs how a behaviour with "OnRenderImage"
// joins and leaves the image effects of the camera on its game object.
struct NuboImageEffectHooks
{
    // kind 0 runs after opaque geometry, 1 at the end, 2 at the end after scaling.
    void (*add)(NuboBehaviour& behaviour, bool transformsToLDR, int kind) = nullptr;
    void (*remove)(NuboBehaviour& behaviour) = nullptr;
};
void SetNuboImageEffectHooks(const NuboImageEffectHooks& hooks);

// The render manager's list of "OnRenderObject" behaviours (a list head); it sits above the
// script layer and hands its list over at start-up. Without one the behaviours join no list.
void SetNuboRenderObjectList(BehaviourListNode* head);

// The engine component of one script component: a behaviour whose work is done by an instance
// of a script class. It turns loading, enabling, the update passes, deactivation, destruction
// and engine messages into calls of the script's Awake, OnEnable, Start, Update, LateUpdate,
// FixedUpdate, OnDisable, OnDestroy and message methods, and runs its coroutines. Without a game
// object it is the native side of a ScriptableObject. Main thread only.
class AudioCustomFilter;
namespace plat::audiokit
{
class DSP;
}

class NuboBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(NuboBehaviour, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    NuboBehaviour(MemLabelId label, ObjectCreationMode mode);
    ~NuboBehaviour() override;

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    void InvokeResetMessage() override;
    bool HasPerInstanceLayout() const override { return true; }
    // The script class, once an instance of it exists.
    const void* GetInstanceLayoutKey() const override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    uint32_t QueryMessageMask() override;
    void PrepareForGameObjectDestruction() override;
    // Stops every coroutine, then leaves the managers.
    void DeactivateComponent(int mode) override;

    void CallUpdate() override { InvokeUpdateMethod(kUpdateMethod); }
    void CallFixedUpdate() override { InvokeUpdateMethod(kFixedUpdateMethod); }
    void CallLateUpdate() override { InvokeUpdateMethod(kLateUpdateMethod); }
    // A new or dropped instance also drops the managers' script calls, which hold the old one.
    void CachedScriptingObject(ScriptingObjectPtr wrapper) override;
    // Joining and leaving the managers: Awake, OnEnable and the delayed Start; OnDisable.
    void AddToManager() override;
    void RemoveFromManager() override;

    // The render manager's per-behaviour "OnRenderObject" call (Start first when still due).
    void CallOnRenderObject();
    // The immediate-mode GUI dispatch of "OnGUI" (Start first when still due); 0 without the
    // GUI module or the method.
    int CallOnGUI(int a, int b, int c);
    // The script's GUI state record, made on first dispatch.
    ControlIDList* GetGUIState() const { return m_GUIState; }
    bool GetGUILayoutFlag() const { return m_GUILayoutFlag != 0; }
    int32_t GetGUITargetDisplayMask() const { return m_GUIClassValue; }

    // The image-effect routine: "OnRenderImage" with the two render textures (null is the
    // screen).
    void RenderImage(Object* source, Object* destination);
    // Joins the image effects of the camera on its game object when the script has
    // "OnRenderImage" (again, when it is there already: the entry takes its place anew).
    void RegisterImageEffect();

    // The script instance, or null.
    ScriptingObjectPtr GetInstance() const { return GetScriptingHandle().Resolve(); }
    ScriptingClassPtr GetScriptClass() const;
    int32_t GetScriptType() const;
    // A cache exists and its kind is ScriptableObject.
    bool IsScriptableObjectKind() const;
    NuboScript* GetScript() const;
    int32_t GetScriptInstanceID() const { return m_Script.GetInstanceID(); }
    const NuboScriptCache* GetScriptCache() const { return m_ScriptCache; }
    ScriptingMethodPtr GetMethod(int index) const { return m_Methods != nullptr ? m_Methods[index] : nullptr; }
    bool DidAwake() const { return m_DidAwake != 0; }
    bool DidStart() const { return m_DidStart != 0; }
    bool IsDestroying() const { return m_Destroying != 0; }

    // Stores the script reference only, as a read does: the instance is built when the
    // behaviour awakes (data authoring, where no script runs).
    void AssignScriptReference(const PPtr<NuboScript>& script) { m_Script = script; }

    // Script assignment and the instance.
    void SetScript(const PPtr<NuboScript>& script, ScriptingObjectPtr instance);
    bool CanAssignScript(const PPtr<NuboScript>& script) const;
    void SetScriptFromClass(ScriptingClassPtr klass, ScriptingObjectPtr instance);
    // The source's script when its reference resolves, else the source's class.
    void CopyScriptFrom(const NuboBehaviour& source);
    // The component classes the script class requires (its RequireComponent attributes).
    static void GetRequiredComponentsForClass(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& result);
    void RebuildWithManagers(ScriptingClassPtr klass, ScriptingObjectPtr instance);
    void RebuildScriptInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance, NuboScript* script);
    void ReleaseScriptInstance();
    EngineString GetScriptFullName() const;
    void LogMissingScriptIfNeeded() const;

    void RunStartIfNeeded();
    void RunAwake();
    void InvokeUpdateMethod(int methodIndex);
    // Calls a method without parameters; false when it raised.
    bool CallMethodNoArguments(ScriptingMethodPtr method);
    ScriptingObjectPtr CallMethodWithOptionalArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument, ScriptingExceptionPtr* exception);
    Coroutine* CallMethodAndStartCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr argument);
    Coroutine* StartCoroutineFromResult(ScriptingMethodPtr method, ScriptingObjectPtr result);
    // The script-object (unload) path of a ScriptableObject; false when the wrapper lost its object.
    bool DisableBeforeUnload();

    // Engine messages to the script.
    void HandleScriptMessage(int messageIndex, MessageData& data);
    bool CanHandleScriptMessage(int messageIndex) const;

    // Coroutines started and stopped by scripts.
    ScriptingObjectPtr StartCoroutineManaged(ScriptingObjectPtr enumerator);
    ScriptingObjectPtr StartCoroutineByName(const char* name, ScriptingObjectPtr value);
    void StopCoroutineByName(const char* name);
    void StopCoroutineByEnumerator(ScriptingObjectPtr enumerator);
    void StopCoroutineRecord(Coroutine* coroutine);
    void StopAllCoroutines();
    List<Coroutine>& GetCoroutineList() { return m_Coroutines; }
    int GetCoroutineCount() const;

    static void InitializeClass();
    static void CleanupClass();

    // The script's audio filter ("OnAudioFilterRead"): made through the audio module on first
    // need, only for a script that reads blocks on an active game object; its unit follows
    // the behaviour's enabled state and goes with the behaviour.
    plat::audiokit::DSP* GetOrCreateAudioFilter();
    plat::audiokit::DSP* GetAudioFilterDSP() const;
    AudioCustomFilter* GetAudioFilter() const { return m_AudioFilter; }
    // Sets the bypass of the filter's unit, when the audio module and the unit exist.
    void SetAudioFilterBypass(bool bypass);

private:
    static constexpr int kUpdateMethod = 0;
    static constexpr int kLateUpdateMethod = 1;
    static constexpr int kFixedUpdateMethod = 2;

    // Reads: the instance of the stored script's class, when that script is already read.
    void BuildInstanceForRead();
    void LinkToManagers(int32_t executionOrder);
    void UnlinkFromManagers();
    BehaviourListNode& UpdateNodeFor(int methodIndex);
    void ClearScriptUpdateCalls();
    bool InstanceStillBound(ScriptingObjectPtr instance) const;
    void AcquireScriptCache(ScriptingClassPtr klass, NuboScript* script);
    const char* ClassNameForMessages() const;
    void CancelDelayedContinues(bool (*match)(Coroutine* record, void* data), void* data);
    void StopListedCoroutines(bool (*match)(Coroutine* record, void* data), void* data);

    PPtr<NuboScript> m_Script;
    EngineString m_Name;
    NuboScriptCache* m_ScriptCache;
    const ScriptingMethodPtr* m_Methods;
    List<Coroutine> m_Coroutines;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    BehaviourListNode m_GUINode;
    BehaviourListNode m_RenderObjectNode;
    ControlIDList* m_GUIState;
    int32_t m_GUIClassValue;
    // The script reference the instance was last built for (reads defer the build to the
    // awake, when the referenced script is loaded).
    int32_t m_BuiltScript;
    uint8_t m_DidAwake;
    uint8_t m_DidStart;
    uint8_t m_GUILayoutFlag;
    uint8_t m_Destroying;
    AudioCustomFilter* m_AudioFilter;
};

// The animation system's view of a script component: its enabled state as a bool curve
// "m_Enabled"; registered with the animation module (when present) under binding kind 24.
class NuboBehaviourPropertyBinding;
void RegisterNuboBehaviourPropertyBinding();
void CleanupNuboBehaviourPropertyBinding();
constexpr int kNuboBehaviourBindingKind = 24;

// The script asset of the class among the scripting manager's scripts; null when none is.
NuboScript* FindNuboScriptForClass(ScriptingClassPtr klass);
// The script asset of that class name among the scripting manager's scripts ("Namespace.Class"
// names both); null when none is.
NuboScript* FindNuboScriptByName(const char* name);
// Logs why a script asset cannot give an instance of the class (abstract, not a script
// class, not compiled); false when it can.
bool RefuseScriptOfClass(const NuboScript& script, ScriptingClassPtr klass);

// The object's Reset and its script's "Reset", then, when asked, the load wake (mode 4: for a
// script data object Awake and OnEnable); used when scripts create script objects.
void ResetAndWake(Object& object, bool wake);

// The registration of the coroutine entry points scripts call.
void RegisterNuboBehaviourInternalCalls();

// Builds the script argument of a collision message from the record it carries; the physics
// module installs it. Without one, or when it gives null, collision messages skip scripts.
using CollisionScriptConverter = ScriptingObjectPtr (*)(const MessageData& data);
void SetCollisionScriptConverter(CollisionScriptConverter converter);
