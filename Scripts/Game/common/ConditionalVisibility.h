#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/CachedBehaviour.h"

namespace ZizavEngine
{
class Renderer;
class SpriteRenderer;
class Collider;
} // namespace ZizavEngine

// Objects shown or hidden by a game condition. One persistent table holds a predicate per
// condition; it evaluates the watched ones once a frame and tells their listeners of changes.
// ConditionalVisibility follows one condition (optionally inverted), ConditionalVisibilityAll
// several that must all hold; both switch the object's renderer, collider and the renderers of
// its direct children, and optionally the whole object.
namespace Cobblecart
{
class LevelManager;
class VisibilityConditions;

// The game's conditions, by table slot; 0 is no condition and is never watched.
enum class VisibilityConditionId : std::int32_t
{
    kNone = 0,
    kContraptionPlaying = 1,
    kRunningMachineLarge = 2,
    kAlways3 = 3,
    kPaused = 4,
    kContraptionHasParts = 5,
    kNever6 = 6,
    kAlways7 = 7,
    kPausedState = 8,
    kAlways9 = 9,
    kAlways10 = 10,
    kAlways11 = 11,
    kAlways12 = 12,
    kNever13 = 13,
    kSceneHintPending = 14,
    kPartCounterPlaying = 15,
    kAssembling = 16,
    kContraptionPartsPlaying = 17,
    kLevelRunning = 18,
    kLevelPlaying = 19,
    kConfigFlagA = 20,
    kSavedFlag = 21,
    kSceneHintSeenRunning = 22,
    kLevelFirstFlag = 23,
    kLevelFirstFlagPlaying = 24,
    kUnused25 = 25,
    kUnused26 = 26,
    kUnused27 = 27,
    kOwnPlatform = 28,
    kConfigFlag11 = 29,
    kConfigFlag10 = 30,
    kFixedText2 = 31,
    kOwnPlatformNow = 32,
    kConfigFlagB = 33,
    kConfigFlagC = 34,
    kUnlockAll = 35,
    kOpenAll = 36,
    kConfigFlagD = 37,
    kSingletonFlag = 38,
    kPrefixedFlag = 39,
    kOtherSingletonFlag = 40,
    kStandardGameMode = 41,
    kDecemberOffer = 42,
};
// The number of condition values: the table's size.
inline constexpr std::int32_t kVisibilityConditionCount = static_cast<std::int32_t>(VisibilityConditionId::kDecemberOffer) + 1;

// What the context predicates read, taken when the table is built.
class VisibilityContext : public System::Object
{
    DO2RUR_CLASS(VisibilityContext, System::Object)
public:
    DO2RUR_FIELD(Public, bool, configFlagA)
    DO2RUR_FIELD(Public, System::String*, sceneKey)
    DO2RUR_FIELD(Public, bool, savedFlag)
    DO2RUR_FIELD(Public, bool, ownPlatform)
    DO2RUR_FIELD(Public, bool, configFlagB)
    DO2RUR_FIELD(Public, bool, configFlagC)
    DO2RUR_FIELD(Public, bool, configFlagD)
    DO2RUR_FIELD(Public, bool, prefixedFlag)
    DO2RUR_FIELD(Public, VisibilityConditions*, owner)
    DO2RUR_END
};

// A condition's predicate: no arguments, a truth value; context predicates carry their record.
class VisibilityCondition : public System::MulticastDelegate
{
    DO2RUR_CLASS(VisibilityCondition, System::MulticastDelegate)
public:
    using Entry = bool (*)(VisibilityCondition* self);

    template<bool (*F)()>
    static VisibilityCondition* Bind()
    {
        return Make(nullptr, &CallFree<F>);
    }
    template<bool (*F)(VisibilityContext*)>
    static VisibilityCondition* Bind(VisibilityContext* context)
    {
        return Make(context, &CallContext<F>);
    }
    bool Invoke() { return reinterpret_cast<Entry>(m_Entry.m_value)(this); }
    DO2RUR_METHOD(Invoke)
    System::Object* get_Target() const { return m_Target; }

    DO2RUR_FIELD(Private, System::Object*, m_Target)
    DO2RUR_FIELD(Private, System::IntPtr, m_Entry)
    DO2RUR_END

private:
    static VisibilityCondition* Make(System::Object* target, Entry entry);
    template<bool (*F)()>
    static bool CallFree(VisibilityCondition*)
    {
        return F();
    }
    template<bool (*F)(VisibilityContext*)>
    static bool CallContext(VisibilityCondition* self)
    {
        return F(static_cast<VisibilityContext*>(self->m_Target));
    }
};

// A listener of conditions: the condition's id and its new value.
class VisibilityListener : public ZizavEngine::Events::ZizavAction<std::int32_t, bool>
{
    using Action = ZizavEngine::Events::ZizavAction<std::int32_t, bool>;
    DO2RUR_CLASS(VisibilityListener, Action)
public:
    template<auto F, class C>
    static VisibilityListener* Bind(C* target)
    {
        return Made(Action::MakeOf(StaticClass(), target, reinterpret_cast<const void*>(&Action::template CallMember<F, C>), &Action::template CallMember<F, C>));
    }
    template<void (*F)(std::int32_t, bool)>
    static VisibilityListener* Bind()
    {
        return Made(Action::MakeOf(StaticClass(), nullptr, reinterpret_cast<const void*>(&Action::template CallFree<F>), &Action::template CallFree<F>));
    }
    static VisibilityListener* Combine(VisibilityListener* a, VisibilityListener* b) { return Made(Action::Combine(a, b)); }
    static VisibilityListener* Remove(VisibilityListener* source, VisibilityListener* value) { return Made(Action::Remove(source, value)); }
    DO2RUR_END

private:
    static VisibilityListener* Made(Action* action) { return static_cast<VisibilityListener*>(action); }
};

class VisibilityConditions : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(VisibilityConditions, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, LevelManager*, levelManager)
    DO2RUR_FIELD(Private, std::int32_t, count)
    DO2RUR_FIELD(Private, plat::do2rur::Array<bool>*, states)
    DO2RUR_FIELD(Private, plat::do2rur::Array<VisibilityCondition*>*, conditions)
    DO2RUR_FIELD(Private, plat::do2rur::Array<VisibilityListener*>*, listeners)
    DO2RUR_FIELD(Private, ZizavEngine::SceneManagement::SceneManager::SceneLoadedAction*, sceneLoadedHandler)

    // The stored table; a new persistent object carrying one when there is none yet.
    static VisibilityConditions* EnsureInstance();

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)
    void OnSceneLoaded(ZizavEngine::SceneManagement::Scene scene, ZizavEngine::SceneManagement::LoadSceneMode mode);

    // Adds the listener to the id's slot and tells it (only it) the current value at once.
    // Id 0 raises ArgumentException and adds nothing.
    void Register(VisibilityListener* listener, std::int32_t id);
    void Unregister(VisibilityListener* listener, std::int32_t id);
    bool Evaluate(std::int32_t id);
    void BuildConditions();
    void InitListeners();

    LevelManager* get_LevelManager() { return levelManager; }
    std::int32_t get_Count() { return count; }
    bool GetState(std::int32_t id) { return (*states)[id]; }
    VisibilityCondition* GetCondition(std::int32_t id) { return (*conditions)[id]; }
    bool HasListeners(std::int32_t id) { return (*listeners)[id] != nullptr; }

    // The saved keys the context reads: the scene's own key is its name and this suffix.
    static constexpr const char* kSceneKeySuffix = "_hint_seen";
    static constexpr const char* kSavedFlagKey = "visibility_flag";
    static constexpr const char* kHintsEnabledKey = "hints_enabled";
    static constexpr const char* kPrefixedFlagName = "visibility_flag";
    DO2RUR_END

private:
    void FindLevelManager();
    // The context-free predicates are made once and kept for later tables.
    static inline plat::do2rur::Array<VisibilityCondition*>* s_FixedConditions = nullptr;
};

// Shows or hides its object (renderer, collider, direct children's renderers, and with
// setActive the object) by one condition, inverted when invert is set.
class ConditionalVisibility : public CachedBehaviour
{
    DO2RUR_CLASS(ConditionalVisibility, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, conditionId)
    DO2RUR_FIELD(Public, bool, invert)
    DO2RUR_FIELD(Public, bool, setActive)
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, renderer)
    DO2RUR_FIELD(Private, ZizavEngine::Collider*, collider)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, root)
    DO2RUR_FIELD(Private, VisibilityListener*, listener)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Refresh();
    void OnConditionChanged(std::int32_t id, bool value);
    DO2RUR_END
};

// A condition and whether it counts inverted.
class VisibilityEntry : public System::Object
{
    DO2RUR_CLASS(VisibilityEntry, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, conditionId)
    DO2RUR_FIELD(Public, bool, invert)
    DO2RUR_END
};

// Shown while every entry holds (after its invert); no entries hold always.
class ConditionalVisibilityAll : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ConditionalVisibilityAll, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<VisibilityEntry*>*, entries)
    DO2RUR_FIELD(Public, bool, setActive)
    DO2RUR_FIELD(Private, plat::do2rur::Array<bool>*, entryStates)
    DO2RUR_FIELD(Private, bool, shown)
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, renderer)
    DO2RUR_FIELD(Private, ZizavEngine::Collider*, collider)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, root)
    DO2RUR_FIELD(Private, VisibilityListener*, listener)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnConditionChanged(std::int32_t id, bool value);
    void Apply(bool force);
    bool get_Shown() { return shown; }
    DO2RUR_END
};

// Applies a value to an object's renderer, collider and direct children's renderers (these only
// when the object's own parts changed or it has no renderer), and with setActive to the object.
void ApplyConditionalVisibility(bool show, ZizavEngine::Renderer* renderer, ZizavEngine::Collider* collider, ZizavEngine::Transform* root, bool setActive);
}
