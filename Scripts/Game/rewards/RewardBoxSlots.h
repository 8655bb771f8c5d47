/*
 * Declares the slot behaviour, the bar that holds the slots, and the small object that carries a
 * dialog's choice back to a slot. A slot keeps its state, box type, index and save key and points
 * back to its bar, while the bar keeps the slot array and the open dialog. The slot count, the
 * pending box and the live bar are static, so the whole program shares them. Timers and dialogs
 * call back through static functions that receive their object as a plain System::Object.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Game/common/CachedBehaviour.h"

// Won reward boxes wait in a row of slots: each slot keeps one box in the progress store, runs
// its unlock timer on the game's clock (one slot unlocks at a time), tells the player with a
// local notification when the box is ready, and opens the box on the reward screen when
// tapped, or at once for coins.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
// Forward declarations are enough here because the header uses these types through pointers and
// references; a file that touches their members needs the full definitions. RewardBoxSlot also
// names the bar before the bar is defined further down.
class Dialog;
class RewardBoxSlotBar;
struct TimersLoadedEvent;

// Zero is the empty state, and RewardBoxSlot::IsOccupied counts whatever differs from it as
// occupied, so 1, 2 and 3 all do.
enum RewardBoxSlotState : std::int32_t
{
    kSlotEmpty = 0,
    kSlotLocked = 1,
    kSlotUnlocking = 2,
    kSlotReady = 3,
};
const char* RewardSlotStateName(std::int32_t state);

// What a confirmed box dialog does: unlock, or pay and open at once.
class RewardSlotDialogCallback : public System::Object
{
    DO2RUR_CLASS(RewardSlotDialogCallback, System::Object)
public:
    // Mode and cost match the two arguments of RewardBoxSlot::ConfirmDialog. The slot is typed as
    // System::Object, so calling a slot method on it takes a cast first.
    DO2RUR_FIELD(Public, std::int32_t, mode)
    DO2RUR_FIELD(Public, std::int32_t, cost)
    DO2RUR_FIELD(Public, System::Object*, slot)
    DO2RUR_FIELD(Public, std::int32_t, boxType)
    void Confirm();
    DO2RUR_END
};

class RewardBoxSlot : public CachedBehaviour
{
    DO2RUR_CLASS(RewardBoxSlot, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, System::String*, statusTextKey)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, occupiedRoot)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, emptyVisual)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, readyVisual)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, unlockingPanel)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, waitingPanel)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, boxHolder)
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, lockedMarker)
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, unlockingMarker)
    // Every text mesh under the time label and under the cost label.
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::TextMesh*>*, timeTexts)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::TextMesh*>*, costTexts)
    DO2RUR_FIELD(Private, ZizavEngine::TextMesh*, statusText)
    DO2RUR_FIELD(Private, std::int32_t, state)
    DO2RUR_FIELD(Private, std::int32_t, boxType)
    DO2RUR_FIELD(Private, std::int32_t, slotIndex)
    DO2RUR_FIELD(Private, System::String*, saveKey)
    DO2RUR_FIELD(Private, std::int32_t, paidCost)
    DO2RUR_FIELD(Private, RewardBoxSlotBar*, bar)
    DO2RUR_FIELD(Private, float, nextRefresh)
    DO2RUR_FIELD(Private, bool, initialised)
    DO2RUR_FIELD(Private, bool, timerKnown)
    DO2RUR_FIELD(Private, bool, waitingForTimers)
    DO2RUR_FIELD(Private, std::int32_t, arrivals)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Update();
    DO2RUR_METHOD(Update)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void Init(bool newBox, std::int32_t index, std::int32_t type);
    void Load();
    void SetState(std::int32_t value);
    bool IsOccupied() { return state != kSlotEmpty; }
    std::int32_t get_State() { return state; }
    std::int32_t get_BoxType() { return boxType; }
    std::int32_t get_SlotIndex() { return slotIndex; }
    std::int32_t get_Arrivals() { return arrivals; }
    float SecondsLeft();
    void RefreshTexts();
    // Takes whole seconds while SecondsLeft returns a float: a plain conversion drops the
    // fraction, so 59.9 would be formatted as 59.
    static std::string FormatTime(std::int32_t seconds);
    void OnTap();
    void ShowBoxDialog(std::int32_t mode);
    void ConfirmDialog(std::int32_t mode, std::int32_t cost);
    void StartUnlock();
    void ResumeTimer();
    void OnUnlockFinished();
    void OpenBox();
    System::String* get_TimeText();
    System::String* get_CostText();
    DO2RUR_END

private:
    void LookUpChildren();
    void SaveState(std::int32_t value);
    // Has the signature of the handler that RewardBoxSlotBar::StartUnlockTimer accepts. Being
    // static it has no slot of its own, so the slot must come in as the target.
    static void OnTimerThunk(System::Object* target, std::int32_t secondsLeft);
    static void OnTimersLoadedThunk(System::Object* target, const TimersLoadedEvent& event);
};

class RewardBoxSlotBar : public CachedBehaviour
{
    DO2RUR_CLASS(RewardBoxSlotBar, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, slotPrefab)
    DO2RUR_FIELD(Public, std::int32_t, slotCount)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, boxDialogPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, fullIndicator)
    // The slots' distance from each other, in the bar's row.
    DO2RUR_FIELD(Public, float, slotSpacing)
    DO2RUR_FIELD(Private, Dialog*, openDialog)
    DO2RUR_FIELD(Private, RewardSlotDialogCallback*, dialogCallback)
    DO2RUR_FIELD(Private, plat::do2rur::Array<RewardBoxSlot*>*, slots)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    static RewardBoxSlotBar* get_Live() { return IsAliveBar() ? s_Live : nullptr; }
    static void AddBox(std::int32_t type);
    bool IsDialogOpen();
    Dialog* get_OpenDialog() { return openDialog; }
    RewardSlotDialogCallback* get_DialogCallback() { return dialogCallback; }
    // Checks against the real array length, not the static slot count. With four slots, index 3 is
    // valid, while -1 and 4 give null, as does each index before the array exists.
    RewardBoxSlot* GetSlot(std::int32_t index) { return slots != nullptr && index >= 0 && index < slots->Length() ? (*slots)[index] : nullptr; }
    static std::int32_t GetSlotCount() { return s_SlotCount; }
    // Only stores the number: the slots array of a bar that already exists keeps its length.
    static void SetSlotCount(std::int32_t count) { s_SlotCount = count; }
    static std::int32_t get_PendingBox() { return s_PendingBox; }
    static void set_PendingBox(std::int32_t type) { s_PendingBox = type; }
    static std::string SlotKey(std::int32_t index);
    static bool IsSlotOccupied(std::int32_t index);
    static bool AreAllSlotsOccupied();
    void UpdateFullIndicator(bool full);
    static bool IsUnlockRunning();
    static void SaveNewBox(std::int32_t index, std::int32_t type);
    static std::int32_t GetUnlockSeconds(std::int32_t type);
    static std::int32_t GetOpenNowCost(std::int32_t type, float secondsLeft);
    static ZizavEngine::GameObject* GetBoxModel(std::int32_t type);
    // The handler is a plain function pointer, so a member function or a capturing lambda does not
    // fit; the object travels separately as the target.
    static std::int32_t StartUnlockTimer(std::int32_t index, std::int32_t type, System::Object* target, void (*handler)(System::Object*, std::int32_t));
    void ShowBoxDialog(std::int32_t type, std::int32_t cost, float seconds, RewardSlotDialogCallback* callback, std::int32_t mode);
    static Dialog* ShowFullDialog(std::int32_t type, System::Object* target, void (*handler)(System::Object*, Dialog*));
    void ConfirmFullDialog(std::int32_t type, std::int32_t cost);
    static void LogBoxUnlocked(std::int32_t type, std::int32_t cost, const std::string& source);
    DO2RUR_END

private:
    // Guards get_Live, which returns null instead of s_Live when this is false. Code that reads
    // s_Live directly skips that test.
    static bool IsAliveBar();
    static void OnDialogConfirmThunk(System::Object* target, Dialog* dialog);
    static void OnFullConfirmThunk(System::Object* target, Dialog* dialog);

    // Inline statics can be initialised in the header and still exist once in the program, so
    // these values do not belong to one bar and outlast each of them.
    static inline std::int32_t s_SlotCount = 4;
    static inline std::int32_t s_PendingBox = -1;
    static inline RewardBoxSlotBar* s_Live = nullptr;
    // A dialog handler receives just a target and the dialog, but ConfirmFullDialog needs a type
    // and a cost; these two statics have room for that pair between showing and confirming. The
    // type starts at -1, which is no box type.
    static inline std::int32_t s_FullDialogType = -1;
    static inline std::int32_t s_FullDialogCost = 0;
};
}
