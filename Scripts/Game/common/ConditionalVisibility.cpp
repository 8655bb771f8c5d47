/*
 * Shows or hides objects according to numbered yes/no conditions that a persistent table polls.
 * VisibilityConditions keeps, by id, a condition to run, the last result and the combined
 * listeners; its Update runs the watched conditions and calls the listeners when a result flips.
 * The two behaviours register a listener as they wake and pass the outcome to
 * ApplyConditionalVisibility, one for a single id, the other for the AND of several. The table
 * must exist before they wake, because without it they register nothing.
 */
#include "Scripts/Game/common/ConditionalVisibility.h"
#include "Scripts/Game/level/LevelSetup.h"

#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"

#include <string>

namespace Cobblecart
{
namespace
{
using Id = VisibilityConditionId;

// Conditions about the level go through here, so outside a level, or once the table or level is
// destroyed, they read false instead of failing.
LevelManager* ContextLevel(VisibilityContext* context)
{
    if (context == nullptr || !IsAlive(context->owner))
        return nullptr;
    LevelManager* level = context->owner->get_LevelManager();
    return IsAlive(level) ? level : nullptr;
}

bool IsPlayingState(std::int32_t state)
{
    return state != GameState::BlueprintAssembly && state != GameState::StoredLayoutAssembly && state != GameState::PartDelivery;
}

// Differs from IsPlayingState in one state: PartDelivery counts as running but not as playing.
bool IsRunningState(std::int32_t state)
{
    return state != GameState::BlueprintAssembly && state != GameState::StoredLayoutAssembly;
}

// The game mode's values: the machine being built (its test: it runs; its count: its parts),
// the running machine (the same), and the level's record (it only exists or not).
ContraptionController* ValueA(LevelManager* level)
{
    // A destroyed controller is turned into null, so that the conditions need just a plain null
    // test.
    ContraptionController* value = level->GetGameModeValueA();
    return IsAlive(value) ? value : nullptr;
}

ContraptionController* ValueB(LevelManager* level)
{
    ContraptionController* value = level->GetGameModeValueB();
    return IsAlive(value) ? value : nullptr;
}

// The configuration is read before the configuration object woke (the boot makes the table
// first): no record reads as every flag clear.
template<bool GameConfigData::*Flag>
bool ConfigFlag()
{
    // The flag is a template argument, which gives each flag a function of its own that can be
    // bound without a target.
    GameConfigData* settings = GameConfig::TryGetSettings();
    return settings != nullptr && settings->*Flag;
}

bool Never()
{
    return false;
}

bool Always()
{
    return true;
}

bool FixedText2()
{
    return GameConfig::TryGetSettings() != nullptr && GameConfig::get_Text2IsFixedValue();
}

bool OwnPlatformNow()
{
    // Asks for the platform on each run, whereas OwnPlatform returns the answer stored in the
    // context when the conditions were built.
    return GamePlatform::get_Current() == 0;
}

bool UnlockAll()
{
    return GameProgress::GetFlagA();
}

bool OpenAll()
{
    return GameProgress::GetFlagD();
}

bool ContraptionPlaying(VisibilityContext* c)
{
    LevelManager* level = ContextLevel(c);
    ContraptionController* a = level != nullptr ? ValueA(level) : nullptr;
    // The controller can be non-null only if the level was, so the level needs no second test
    // here.
    return a != nullptr && a->get_IsPhysicsActive() && IsPlayingState(level->get_GameState());
}

bool RunningMachineLarge(VisibilityContext* c)
{
    LevelManager* level = ContextLevel(c);
    ContraptionController* b = level != nullptr ? ValueB(level) : nullptr;
    // One part is not enough: a running machine with 1 part reads false, with 2 parts true.
    return b != nullptr && b->get_IsPhysicsActive() && b->GetPartCount() > 1;
}

// Serves two ids, kPaused and kPausedState, so a change here affects the listeners of both.
bool PausedInLevel(VisibilityContext* c)
{
    LevelManager* level = ContextLevel(c);
    return level != nullptr && level->get_GameState() == GameState::PausedWhileRunning;
}

bool ContraptionHasParts(VisibilityContext* c)
{
    LevelManager* level = ContextLevel(c);
    ContraptionController* a = level != nullptr ? ValueA(level) : nullptr;
    return a != nullptr && a->GetPartCount() > 0;
}

bool SceneHintPending(VisibilityContext* c)
{
    LevelManager* level = ContextLevel(c);
    // The two stored flags are read last, after the cheaper tests have passed, since this runs
    // each frame while watched. Both default to false: a scene without a stored key counts as not
    // yet seen, while a missing hints key keeps the hint off.
    return level != nullptr && level->get_GoalReachedFlag() && c->configFlagA && IsPlayingState(level->get_GameState()) &&
           !GameProgress::GetBool(Utf8(c->sceneKey), false, kStorageLocal) &&
           GameProgress::GetBool(VisibilityConditions::kHintsEnabledKey, false, kStorageLocal);
}

bool RecordPlaying(VisibilityContext* c)
{
    LevelManager* level = ContextLevel(c);
    return level != nullptr && LevelSetup::Of(level)->get_LevelRecord() != nullptr && IsPlayingState(level->get_GameState());
}

bool Assembling(VisibilityContext* c)
{
    LevelManager* level = ContextLevel(c);
    // Not the plain opposite of LevelRunning: without a level both read false.
    return level != nullptr && !IsRunningState(level->get_GameState());
}

bool ContraptionPartsPlaying(VisibilityContext* c)
{
    LevelManager* level = ContextLevel(c);
    ContraptionController* a = level != nullptr ? ValueA(level) : nullptr;
    return a != nullptr && a->GetPartCount() > 0 && IsPlayingState(level->get_GameState());
}

bool LevelRunning(VisibilityContext* c)
{
    LevelManager* level = ContextLevel(c);
    return level != nullptr && IsRunningState(level->get_GameState());
}

bool LevelPlaying(VisibilityContext* c)
{
    LevelManager* level = ContextLevel(c);
    return level != nullptr && IsPlayingState(level->get_GameState());
}

bool ConfigFlagA(VisibilityContext* c)
{
    return c->configFlagA;
}

bool SavedFlag(VisibilityContext* c)
{
    return c->savedFlag;
}

bool SceneHintSeenRunning(VisibilityContext* c)
{
    LevelManager* level = ContextLevel(c);
    // Tests for running rather than playing, so unlike SceneHintPending this can hold during
    // PartDelivery.
    return level != nullptr && GameProgress::GetBool(Utf8(c->sceneKey), false, kStorageLocal) && IsRunningState(level->get_GameState());
}

bool LevelFirstFlag(VisibilityContext* c)
{
    LevelManager* level = ContextLevel(c);
    return level != nullptr && level->bonusFlag;
}

bool LevelFirstFlagPlaying(VisibilityContext* c)
{
    LevelManager* level = ContextLevel(c);
    return level != nullptr && level->bonusFlag && IsPlayingState(level->get_GameState());
}

bool OwnPlatform(VisibilityContext* c)
{
    return c->ownPlatform;
}

bool ConfigFlagB(VisibilityContext* c)
{
    return c->configFlagB;
}

bool ConfigFlagC(VisibilityContext* c)
{
    return c->configFlagC;
}

bool ConfigFlagD(VisibilityContext* c)
{
    return c->configFlagD;
}

bool PrefixedFlag(VisibilityContext* c)
{
    return c->prefixedFlag;
}

bool InStandardGameMode(VisibilityContext* c)
{
    LevelManager* level = ContextLevel(c);
    // A mode of another type makes the cast give null and the condition read false.
    return level != nullptr && plat::do2rur::As<PlayGameMode>(level->get_GameMode()) != nullptr;
}

[[noreturn]] void RaiseNoCondition(std::int32_t id)
{
    const std::string message = "Condition " + std::to_string(id) + " cannot be watched: 0 is no condition.";
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", message.c_str()));
}

bool RunCondition(VisibilityCondition* condition)
{
    // An empty slot reads as false.
    return condition != nullptr && condition->Invoke();
}
}

// Fills the delegate by hand from a target and an entry whose type is erased. Nothing here checks
// that the two belong together, so the caller must pass an entry that accepts this target.
VisibilityCondition* VisibilityCondition::Make(System::Object* target, Entry entry)
{
    auto* condition = static_cast<VisibilityCondition*>(plat::do2rur::NewObject(StaticClass()));
    condition->m_Target = target;
    condition->m_Entry.m_value = reinterpret_cast<void*>(entry);
    return condition;
}

VisibilityConditions* VisibilityConditions::EnsureInstance()
{
    // A stored table is reused, so repeated calls do not create a second holder object.
    if (VisibilityConditions* stored = GenericSingleton<VisibilityConditions>::GetStoredInstance())
        return stored;
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("VisibilityConditions"));
    // Adding wakes it: the wake handler stores it and keeps it across scene loads.
    return AddComponentTo<VisibilityConditions>(holder);
}

void VisibilityConditions::Awake()
{
    GenericSingleton<VisibilityConditions>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    // The count comes first because the arrays and BuildConditions are sized by it. The scene
    // handler is added last, when a scene load can already find a complete table.
    count = kVisibilityConditionCount;
    states = plat::do2rur::NewArray<bool>(count);
    BuildConditions();
    InitListeners();
    // Kept in a field so that OnDestroy can remove the same delegate from the static event.
    sceneLoadedHandler = ZizavEngine::SceneManagement::SceneManager::SceneLoadedAction::Bind<&VisibilityConditions::OnSceneLoaded>(this);
    ZizavEngine::SceneManagement::SceneManager::add_sceneLoaded(sceneLoadedHandler);
}

void VisibilityConditions::OnDestroy()
{
    // The event outlives this object; a handler left in it would still be called after the
    // destruction.
    if (sceneLoadedHandler != nullptr)
        ZizavEngine::SceneManagement::SceneManager::remove_sceneLoaded(sceneLoadedHandler);
    sceneLoadedHandler = nullptr;
}

void VisibilityConditions::OnSceneLoaded(ZizavEngine::SceneManagement::Scene, ZizavEngine::SceneManagement::LoadSceneMode)
{
    // The listeners and last states survive a scene load. Only the level and the conditions are
    // renewed, so the next Update reports a watched id just where its new result differs from the
    // stored one.
    FindLevelManager();
    BuildConditions();
}

void VisibilityConditions::FindLevelManager()
{
    if (IsAlive(levelManager))
        return;
    // The reference to a destroyed level is dropped first, so a search without a result leaves
    // null.
    levelManager = nullptr;
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(TypeOfClass<LevelManager>());
    if (found != nullptr && found->Length() > 0)
        levelManager = plat::do2rur::As<LevelManager>((*found)[0]);
}

void VisibilityConditions::InitListeners()
{
    listeners = plat::do2rur::NewArray<VisibilityListener*>(count);
}

void VisibilityConditions::BuildConditions()
{
    // The context is a snapshot: configuration flags, saved flags, platform and scene key stay as
    // read here until the next build. Level state is not copied; conditions reach it through the
    // owner each time they run.
    auto* context = plat::do2rur::New<VisibilityContext>();
    context->configFlagA = ConfigFlag<&GameConfigData::Flag7>();
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    // The flow's scene name is preferred, with the engine's active scene as the fallback. The name
    // plus the suffix forms the key under which the hint conditions look up this scene.
    System::String* scene = IsAlive(flow) ? flow->GetCurrentSceneName() : ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name();
    context->sceneKey = System::String::New((Utf8(scene) + kSceneKeySuffix).c_str());
    context->savedFlag = GameProgress::GetBool(kSavedFlagKey, false, kStorageLocal);
    context->ownPlatform = GamePlatform::get_Current() == 0;
    context->configFlagB = ConfigFlag<&GameConfigData::Flag4>();
    context->configFlagC = ConfigFlag<&GameConfigData::Flag12>();
    context->configFlagD = ConfigFlag<&GameConfigData::Flag5>();
    context->prefixedFlag = GameProgress::GetBool(GameProgress::PrefixedKey(kPrefixedFlagName), false);
    context->owner = this;

    // These conditions need no context, so they are made once and shared by later builds. Those
    // that read settings or progress still do so when run, not here.
    if (s_FixedConditions == nullptr)
    {
        s_FixedConditions = plat::do2rur::NewArray<VisibilityCondition*>(kVisibilityConditionCount);
        auto fixed = [](Id id, VisibilityCondition* condition) { (*s_FixedConditions)[static_cast<std::int32_t>(id)] = condition; };
        fixed(Id::kNone, VisibilityCondition::Bind<&Never>());
        for (Id id : {Id::kAlways3, Id::kAlways7, Id::kAlways9, Id::kAlways10, Id::kAlways11, Id::kAlways12})
            fixed(id, VisibilityCondition::Bind<&Always>());
        for (Id id : {Id::kNever6, Id::kNever13})
            fixed(id, VisibilityCondition::Bind<&Never>());
        fixed(Id::kConfigFlag11, VisibilityCondition::Bind<&ConfigFlag<&GameConfigData::Flag11>>());
        fixed(Id::kConfigFlag10, VisibilityCondition::Bind<&ConfigFlag<&GameConfigData::Flag10>>());
        fixed(Id::kFixedText2, VisibilityCondition::Bind<&FixedText2>());
        fixed(Id::kOwnPlatformNow, VisibilityCondition::Bind<&OwnPlatformNow>());
        fixed(Id::kUnlockAll, VisibilityCondition::Bind<&UnlockAll>());
        fixed(Id::kOpenAll, VisibilityCondition::Bind<&OpenAll>());
        // No singleton of the game carries the flags these read: they stay false.
        for (Id id : {Id::kSingletonFlag, Id::kOtherSingletonFlag, Id::kDecemberOffer})
            fixed(id, VisibilityCondition::Bind<&Never>());
    }

    // A fresh array is filled from the shared table, so binding the context conditions below does
    // not alter the shared entries. A slot that neither step fills stays null and reads false.
    conditions = plat::do2rur::NewArray<VisibilityCondition*>(count);
    for (std::int32_t i = 0; i < count && i < s_FixedConditions->Length(); ++i)
        (*conditions)[i] = (*s_FixedConditions)[i];
    // Ids at or beyond the count are dropped instead of written outside the array. A binding made
    // here replaces a fixed condition of the same id.
    auto bound = [this](Id id, VisibilityCondition* condition) {
        if (static_cast<std::int32_t>(id) < count)
            (*conditions)[static_cast<std::int32_t>(id)] = condition;
    };
    bound(Id::kContraptionPlaying, VisibilityCondition::Bind<&ContraptionPlaying>(context));
    bound(Id::kRunningMachineLarge, VisibilityCondition::Bind<&RunningMachineLarge>(context));
    bound(Id::kPaused, VisibilityCondition::Bind<&PausedInLevel>(context));
    bound(Id::kContraptionHasParts, VisibilityCondition::Bind<&ContraptionHasParts>(context));
    bound(Id::kPausedState, VisibilityCondition::Bind<&PausedInLevel>(context));
    bound(Id::kSceneHintPending, VisibilityCondition::Bind<&SceneHintPending>(context));
    bound(Id::kPartCounterPlaying, VisibilityCondition::Bind<&RecordPlaying>(context));
    bound(Id::kAssembling, VisibilityCondition::Bind<&Assembling>(context));
    bound(Id::kContraptionPartsPlaying, VisibilityCondition::Bind<&ContraptionPartsPlaying>(context));
    bound(Id::kLevelRunning, VisibilityCondition::Bind<&LevelRunning>(context));
    bound(Id::kLevelPlaying, VisibilityCondition::Bind<&LevelPlaying>(context));
    bound(Id::kConfigFlagA, VisibilityCondition::Bind<&ConfigFlagA>(context));
    bound(Id::kSavedFlag, VisibilityCondition::Bind<&SavedFlag>(context));
    bound(Id::kSceneHintSeenRunning, VisibilityCondition::Bind<&SceneHintSeenRunning>(context));
    bound(Id::kLevelFirstFlag, VisibilityCondition::Bind<&LevelFirstFlag>(context));
    bound(Id::kLevelFirstFlagPlaying, VisibilityCondition::Bind<&LevelFirstFlagPlaying>(context));
    bound(Id::kOwnPlatform, VisibilityCondition::Bind<&OwnPlatform>(context));
    bound(Id::kConfigFlagB, VisibilityCondition::Bind<&ConfigFlagB>(context));
    bound(Id::kConfigFlagC, VisibilityCondition::Bind<&ConfigFlagC>(context));
    bound(Id::kConfigFlagD, VisibilityCondition::Bind<&ConfigFlagD>(context));
    bound(Id::kPrefixedFlag, VisibilityCondition::Bind<&PrefixedFlag>(context));
    bound(Id::kStandardGameMode, VisibilityCondition::Bind<&InStandardGameMode>(context));
}

void VisibilityConditions::Register(VisibilityListener* listener, std::int32_t id)
{
    // Id 0 stands for no condition and Update starts at 1, so a listener stored there would never
    // hear of a change.
    if (id == 0)
        RaiseNoCondition(id);
    // The level is looked up and the conditions rebuilt before the first evaluation, so a listener
    // that registers early in a scene starts from current values rather than from an older
    // snapshot.
    FindLevelManager();
    BuildConditions();
    (*listeners)[id] = VisibilityListener::Combine((*listeners)[id], listener);
    (*states)[id] = RunCondition((*conditions)[id]);
    // Only the new listener is called, not the combined ones, and the call happens before Register
    // returns. Whatever its handler uses must therefore be set up before registering.
    if (listener != nullptr)
        listener->Invoke(id, (*states)[id]);
}

// Removing the last listener leaves null in the slot, which makes Update stop evaluating that id.
// The listener must be equal to the one registered, with the same target and method.
void VisibilityConditions::Unregister(VisibilityListener* listener, std::int32_t id)
{
    (*listeners)[id] = VisibilityListener::Remove((*listeners)[id], listener);
}

bool VisibilityConditions::Evaluate(std::int32_t id)
{
    // Leaves the stored state alone, so a change seen here first is still reported by the next
    // Update.
    return RunCondition((*conditions)[id]);
}

void VisibilityConditions::Update()
{
    for (std::int32_t id = 1; id < count; ++id)
    {
        VisibilityListener* watching = (*listeners)[id];
        // Unwatched ids cost no evaluation. Their stored state may grow old, but Register computes
        // it anew before use.
        if (watching == nullptr)
            continue;
        const bool value = RunCondition((*conditions)[id]);
        if (value == (*states)[id])
            continue;
        (*states)[id] = value;
        // The state was stored before this call, so the same change is not reported again in the
        // next frame. Delegates are immutable: a listener that unregisters during the call alters
        // the slot, not the list being run.
        watching->Invoke(id, value);
    }
}

// Brings renderer, collider and the direct children's renderers in line with show, writing only
// where the value differs. Any of the three objects may be null or destroyed and is then passed
// over.
void ApplyConditionalVisibility(bool show, ZizavEngine::Renderer* renderer, ZizavEngine::Collider* collider, ZizavEngine::Transform* root, bool setActive)
{
    bool changed = false;
    if (IsAlive(renderer) && renderer->get_enabled() != show)
    {
        renderer->set_enabled(show);
        changed = true;
    }
    bool children = true;
    // The else belongs to the collider test. Children are skipped only if a live renderer was
    // already in step and the collider needed no change. With show true and both already enabled,
    // the walk is skipped; if the collider was off, or there is no renderer, the children are
    // visited.
    if (IsAlive(collider) && collider->get_enabled() != show)
        collider->set_enabled(show);
    else if (!changed && IsAlive(renderer))
        // The children follow the object's own renderer: it was in step, so are they.
        children = false;
    if (children && IsAlive(root))
    {
        // One level deep: grandchildren keep their state, and the colliders of children are not
        // touched.
        const std::int32_t childCount = root->get_childCount();
        for (std::int32_t i = 0; i < childCount; ++i)
        {
            ZizavEngine::Renderer* child = GetComponentOf<ZizavEngine::Renderer>(root->GetChild(i)->get_gameObject());
            if (IsAlive(child) && child->get_enabled() != show)
                child->set_enabled(show);
        }
    }
    // Done last, after the components are set. The table calls its listeners directly, so a
    // deactivated object can still be told to show itself again.
    if (setActive && IsAlive(root))
        root->get_gameObject()->SetActive(show);
}

void ConditionalVisibility::Awake()
{
    renderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject());
    collider = GetComponentOf<ZizavEngine::Collider>(get_gameObject());
    root = get_transform();
    // Without a table there is no listener, and the object keeps the look it had. The components
    // are fetched above because Register calls back into OnConditionChanged before it returns.
    if (!GenericSingleton<VisibilityConditions>::IsInstantiated())
        return;
    listener = VisibilityListener::Bind<&ConditionalVisibility::OnConditionChanged>(this);
    GenericSingleton<VisibilityConditions>::GetStoredInstance()->Register(listener, conditionId);
}

void ConditionalVisibility::OnDestroy()
{
    // At shutdown the table may be gone first, and the listener is null if Awake found no table;
    // either way there is nothing to remove.
    if (VisibilityConditions* table = GenericSingleton<VisibilityConditions>::GetStoredInstance(); table != nullptr && listener != nullptr)
        table->Unregister(listener, conditionId);
    listener = nullptr;
}

void ConditionalVisibility::Refresh()
{
    // Applies the present result at once instead of waiting for a flip. The comparison works as an
    // exclusive or: a true condition with invert set hides the object, a false one shows it.
    if (VisibilityConditions* table = GenericSingleton<VisibilityConditions>::GetStoredInstance())
        ApplyConditionalVisibility(table->Evaluate(conditionId) != invert, renderer, collider, root, setActive);
}

void ConditionalVisibility::OnConditionChanged(std::int32_t id, bool value)
{
    // The id is compared with the field's present value, so a call for another id changes nothing.
    if (id != conditionId)
        return;
    ApplyConditionalVisibility(value != invert, renderer, collider, root, setActive);
}

void ConditionalVisibilityAll::Awake()
{
    VisibilityConditions* table = GenericSingleton<VisibilityConditions>::GetStoredInstance();
    if (table == nullptr)
        return;
    const std::int32_t entryCount = entries != nullptr ? entries->Length() : 0;
    // The array must exist before the loop below, since each Register calls OnConditionChanged,
    // which writes into it.
    entryStates = plat::do2rur::NewArray<bool>(entryCount);
    renderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject());
    collider = GetComponentOf<ZizavEngine::Collider>(get_gameObject());
    root = get_transform();
    listener = VisibilityListener::Bind<&ConditionalVisibilityAll::OnConditionChanged>(this);
    for (std::int32_t i = 0; i < entryCount; ++i)
        if (VisibilityEntry* entry = (*entries)[i])
            table->Register(listener, entry->conditionId);
    // The callbacks above ran with partly filled states: for two true entries the AND was false
    // after the first and true after the second. The forced pass settles the final result, even if
    // it equals the initial value of shown and the components were never brought in line.
    Apply(true);
}

void ConditionalVisibilityAll::OnDestroy()
{
    VisibilityConditions* table = GenericSingleton<VisibilityConditions>::GetStoredInstance();
    if (table == nullptr || listener == nullptr)
        return;
    // One listener serves the whole component, so it has to be taken off under the id of each
    // entry it was registered for.
    for (std::int32_t i = 0; entries != nullptr && i < entries->Length(); ++i)
        if (VisibilityEntry* entry = (*entries)[i])
            table->Unregister(listener, entry->conditionId);
    listener = nullptr;
}

void ConditionalVisibilityAll::OnConditionChanged(std::int32_t id, bool value)
{
    for (std::int32_t i = 0; entries != nullptr && i < entries->Length(); ++i)
    {
        VisibilityEntry* entry = (*entries)[i];
        // The inversion is folded in when the state is stored, so Apply can simply AND the array.
        // An entry with invert set stores true when its condition is false.
        if (entry == nullptr || entry->conditionId != id)
            continue;
        (*entryStates)[i] = value != entry->invert;
        Apply(false);
        return;
    }
}

void ConditionalVisibilityAll::Apply(bool force)
{
    // Starts at true, so a component without entries is shown.
    bool all = true;
    for (std::int32_t i = 0; entryStates != nullptr && i < entryStates->Length(); ++i)
        all = all && (*entryStates)[i];
    // A flip in one entry often leaves the AND as it was: from [false, false] to [true, false] it
    // stays false, and the components are not touched. The force argument skips this shortcut.
    if (all == shown && !force)
        return;
    shown = all;
    ApplyConditionalVisibility(all, renderer, collider, root, setActive);
}
}
