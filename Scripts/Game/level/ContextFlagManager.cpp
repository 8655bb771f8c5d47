/*
 * Turns game events into on/off flags and tells listeners when their combination of flags starts
 * or stops applying. Event handlers translate a state, code or kind to a flag number and call
 * SetFlag, which runs Refresh when the value really changes. Refresh compares each listener's
 * result with its stored state and calls back those that differ. The arrays listeners and
 * listenerStates are parallel, so their slots must move together. Awake creates the arrays and has
 * to run before flags are read or listeners registered.
 */
#include "Scripts/Game/level/ContextFlagManager.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/level/LevelManager.h"

namespace Cobblecart
{
namespace
{
ContextFlagManager* FlagManagerOf(System::Object* target)
{
    return static_cast<ContextFlagManager*>(target);
}
void FlagsOnStateChanged(System::Object* target, const GameStateChangedEvent& event)
{
    FlagManagerOf(target)->OnGameStateChanged(event.newState, event.oldState);
}
void FlagsOnNotified(System::Object* target, const NotificationCodeEvent& event)
{
    FlagManagerOf(target)->OnNotificationCode(event.code);
}
void FlagsOnKindOn(System::Object* target, const KindOnEvent& event)
{
    FlagManagerOf(target)->OnKindOn(event.kind);
}
void FlagsOnKindOff(System::Object* target, const KindOffEvent& event)
{
    FlagManagerOf(target)->OnKindOff(event.kind);
}
}

// Each row holds the on code and its flag; the off code is one higher. Code 45 gives flag 3 with
// true, 46 gives flag 3 with false. When no row matches, flag and value stay as the caller set
// them.
bool ContextFlagManager::FlagOfCode(std::int32_t code, std::int32_t& flag, bool& value)
{
    // Codes come in on/off pairs: 19/20, 45/46, ... 66/67; 51 sets nothing.
    static constexpr std::int32_t kPairs[][2] = {{19, 1}, {45, 3}, {47, 2}, {49, 4}, {52, 14}, {54, 15}, {56, 16}, {58, 17}, {60, 19}, {62, 20}, {64, 21}, {66, 22}};
    for (const auto& pair : kPairs)
        if (code == pair[0] || code == pair[0] + 1)
        {
            flag = pair[1];
            value = code == pair[0];
            return true;
        }
    return false;
}

// Kinds and flags are numbered separately, so the mapping is spelled out: kind 4 is flag 11, while
// kind 11 is flag 8.
std::int32_t ContextFlagManager::FlagOfKind(std::int32_t kind)
{
    switch (kind)
    {
    case 1: return 5;
    case 2: return 6;
    case 3: return 7;
    case 4: return 11;
    case 10: return 10;
    case 11: return 8;
    case 12: return 9;
    default: return -1;
    }
}

void ContextFlagManager::Awake()
{
    GenericSingleton<ContextFlagManager>::SetPersistentInstance(this);
    TypedEvent<GameStateChangedEvent>::AddListener(this, &FlagsOnStateChanged);
    TypedEvent<NotificationCodeEvent>::AddListener(this, &FlagsOnNotified);
    TypedEvent<KindOnEvent>::AddListener(this, &FlagsOnKindOn);
    TypedEvent<KindOffEvent>::AddListener(this, &FlagsOnKindOff);
    flags = plat::do2rur::NewArray<bool>(kContextFlagCount);
    (*flags)[static_cast<std::int32_t>(ContextFlag::Always)] = true;
    // Read once; before the configuration has been read the flag stays off (asking would raise).
    (*flags)[static_cast<std::int32_t>(ContextFlag::FixedText)] = GameConfig::TryGetSettings() != nullptr && GameConfig::get_Text2IsFixedValue();
    listeners = plat::do2rur::NewArray<IContextFlagListener*>(8);
    listenerStates = plat::do2rur::NewArray<bool>(8);
    listenerCount = 0;
}

void ContextFlagManager::OnDestroy()
{
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &FlagsOnStateChanged);
    TypedEvent<NotificationCodeEvent>::RemoveListener(this, &FlagsOnNotified);
    TypedEvent<KindOnEvent>::RemoveListener(this, &FlagsOnKindOn);
    TypedEvent<KindOffEvent>::RemoveListener(this, &FlagsOnKindOff);
}

std::int32_t ContextFlagManager::IndexOf(IContextFlagListener* listener)
{
    for (std::int32_t i = 0; i < listenerCount; ++i)
        if ((*listeners)[i] == listener)
            return i;
    return -1;
}

// The given state is taken as the one the listener already has, so Refresh calls it back only if
// the flags say otherwise. Registering again ignores the argument and keeps the stored state, but
// still refreshes.
void ContextFlagManager::Register(IContextFlagListener* listener, bool state)
{
    if (IndexOf(listener) < 0)
    {
        std::int32_t stateCount = listenerCount;
        listeners = Append(listeners, listenerCount, listener);
        // Append has already advanced listenerCount and may have returned a longer array, whose
        // length the states now follow. With all eight first slots full, the ninth listener has
        // stateCount 8 and lands here.
        if (stateCount >= listenerStates->Length())
        {
            auto* grown = plat::do2rur::NewArray<bool>(listeners->Length());
            for (std::int32_t i = 0; i < stateCount; ++i)
                (*grown)[i] = (*listenerStates)[i];
            listenerStates = grown;
        }
        (*listenerStates)[stateCount] = state;
    }
    Refresh();
}

// Later entries move down one slot, so the remaining listeners keep the order in which Refresh
// calls them.
void ContextFlagManager::Unregister(IContextFlagListener* listener)
{
    const std::int32_t index = IndexOf(listener);
    if (index < 0)
        return;
    for (std::int32_t i = index + 1; i < listenerCount; ++i)
    {
        (*listeners)[i - 1] = (*listeners)[i];
        (*listenerStates)[i - 1] = (*listenerStates)[i];
    }
    --listenerCount;
    (*listeners)[listenerCount] = nullptr;
}

void ContextFlagManager::SetListenerState(IContextFlagListener* listener, bool state)
{
    const std::int32_t index = IndexOf(listener);
    if (index >= 0)
        (*listenerStates)[index] = state;
}

bool ContextFlagManager::GetFlag(std::int32_t flag)
{
    if (flags == nullptr || flag < 0 || flag >= flags->Length())
        plat::do2rur::RaiseIndexOutOfRange();
    return (*flags)[flag];
}

// GetFlag also checks the range, so a bad number raises before anything is written.
void ContextFlagManager::SetFlag(std::int32_t flag, bool value)
{
    if (GetFlag(flag) == value)
        return;
    (*flags)[flag] = value;
    Refresh();
}

// The old state's flag goes off before the new one's goes on, so if both states are the same the
// flag ends on. Each change refreshes by itself, so one transition can call a listener twice.
void ContextFlagManager::OnGameStateChanged(std::int32_t newState, std::int32_t oldState)
{
    MapStateToFlag(oldState, false);
    MapStateToFlag(newState, true);
}

void ContextFlagManager::MapStateToFlag(std::int32_t state, bool value)
{
    if (state == GameState::FinishShown)
        SetFlag(static_cast<std::int32_t>(ContextFlag::FinishShown), value);
    else if (state == GameState::GoalReached)
        SetFlag(static_cast<std::int32_t>(ContextFlag::LevelEnded), value);
}

void ContextFlagManager::OnNotificationCode(std::int32_t code)
{
    std::int32_t flag = 0;
    bool value = false;
    if (FlagOfCode(code, flag, value))
        SetFlag(flag, value);
}

void ContextFlagManager::SetKindFlag(std::int32_t kind, bool value)
{
    const std::int32_t flag = FlagOfKind(kind);
    if (flag >= 0)
        SetFlag(flag, value);
}

// An empty list gives false, so a listener with an empty required list is never active. A null
// list raises, so listeners have to override the base class's null lists.
bool ContextFlagManager::AnyFlagSet(plat::do2rur::Array<std::int32_t>* collection)
{
    if (collection == nullptr)
        plat::do2rur::RaiseNullReference();
    for (std::int32_t i = 0; i < collection->Length(); ++i)
        if (GetFlag((*collection)[i]))
            return true;
    return false;
}

// The state is stored before the callback, so a refresh started from inside it finds this listener
// up to date and does not call it again for the same change.
void DeliverState::Invoke()
{
    manager->SetListenerState(listener, active);
    listener->SetContextActive(active);
}

void ContextFlagManager::Refresh()
{
    // The changes are gathered first and delivered after the walk, so a callback that
    // registers or drops a listener cannot disturb it.
    auto* pending = plat::do2rur::NewArray<DeliverState>(listenerCount > 0 ? listenerCount : 1);
    std::int32_t changes = 0;
    for (std::int32_t i = 0; i < listenerCount; ++i)
    {
        IContextFlagListener* listener = (*listeners)[i];
        const bool active = AnyFlagSet(listener->GetRequiredFlags()) && !AnyFlagSet(listener->GetBlockingFlags());
        if (active == (*listenerStates)[i])
            continue;
        (*pending)[changes++] = DeliverState {active, listener, this};
    }
    for (std::int32_t i = 0; i < changes; ++i)
        (*pending)[i].Invoke();
}
}
