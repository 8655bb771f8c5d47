#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/leveldata/PathRecordSet.h"
#include "Scripts/Game/ui/CallbackHolder.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The selection buttons of entries that can be locked (a level group, an item). Each is keyed by
// its entry; at start it decides whether the entry is open, shows its open or locked children,
// writes the entry's progress (collected of total) and wires its click to the entry or to an
// unlock dialog. Confirming the dialog spends the price in coins, unlocks the entry and plays
// the unlock sound; a player who cannot pay gets the shop. One kind prices an entry by its tier,
// the other by the items a counter still misses.
namespace ZizavEngine
{
class TextMesh;
class Transform;
}

namespace Cobblecart
{
class CountInfoDialog;
class Dialog;

// What the buttons open: the scene's entries with their records.
class EntrySelector : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(EntrySelector, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, PathRecordSet*, recordSet)

    System::Collections::Generic::List<PathRecordB*>* GetRecords();
    PathRecordB* FindRecord(System::String* key);
    // How many records the entry has: what there is to collect in it.
    std::int32_t CountRecords(System::String* key);
    // The name the progress store counts the entry's collected items under.
    static System::String* CollectedKey(EntrySelector* selector, System::String* key);
    void ResumeIfPaused();
    // The entry's scene: shown as the level flow's next screen, or only noted for later.
    void OpenEntry(System::String* key);
    DO2RUR_METHOD(OpenEntry)
    void NoteEntry(System::String* key);
    DO2RUR_METHOD(NoteEntry)
    void ShowEntryScreen();
    DO2RUR_METHOD(ShowEntryScreen)
    void OpenShop();
    DO2RUR_METHOD(OpenShop)
    DO2RUR_END
};

// The shared helpers of both buttons.
struct EntryButtons
{
    static std::string ShownKey(System::String* entryKey);
    // Collected, separator, total.
    static std::string ProgressText(EntrySelector* target, System::String* entryKey);
    // The entry's shown value is 0 until its unlock was shown: a marker under the button reveals
    // it once.
    static void AddMarkerWhenNew(ZizavEngine::GameObject* button, System::String* entryKey);
    static void Wire(CallbackHolder* holder, ZizavEngine::Component* target, const char* method, System::Object* argument);
    // The purchase of a dialog: spends the price, unlocks the entry and plays the unlock sound;
    // false (the shop opened) when the player cannot pay.
    static bool Purchase(System::String* entryKey, std::int32_t price, System::String* counterKey);
    static void OpenShopPanel(ZizavEngine::Events::ZizavAction<>* onClose);
    static Dialog* InstantiateDialog(ZizavEngine::GameObject* prefab);
};

class LockedEntryButton : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LockedEntryButton, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kNotPurchasable = 2147483647;

    DO2RUR_FIELD(Public, System::String*, entryKey)
    DO2RUR_FIELD(Public, EntrySelector*, target)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, progressText)
    DO2RUR_FIELD(Public, bool, useParentTarget)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, openObjects)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, lockedObjects)
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<>*, dialogCancelCallback)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, badge)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, shopHint)
    DO2RUR_FIELD(Public, CallbackHolder*, callbackHolder)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, priceTexts)
    DO2RUR_FIELD(Private, std::int32_t, cancelCount)

    void Start();
    DO2RUR_METHOD(Start)
    static std::int32_t GetPrice(System::String* key);
    void ShowUnlockDialog(std::int32_t price);
    DO2RUR_METHOD(ShowUnlockDialog)
    // The shared dialog with this entry's price, purchase and cancel.
    void ShowSharedDialog();
    DO2RUR_METHOD(ShowSharedDialog)
    void OpenShop();
    DO2RUR_METHOD(OpenShop)
    void OnDialogClosed();
    void OnDialogCancel();
    void ClearPriceTexts();
    static void LogUnlockPurchase(std::int32_t price, System::String* counterKey, System::String* entryKey);
    bool IsAvailable() { return true; }
    std::int32_t get_CancelCount() { return cancelCount; }
    // The dialog last made by a button (the shared one or a price dialog).
    static Dialog* get_CurrentDialog() { return s_CurrentDialog; }
    static void set_CurrentDialog(Dialog* dialog) { s_CurrentDialog = dialog; }
    static Dialog* get_SharedDialog() { return s_SharedDialog; }
    DO2RUR_END

private:
    void NoteCancelled() { ++cancelCount; }
    static void OnConfirm(System::Object* target, Dialog* dialog);
    static void OnClosed(System::Object* target, Dialog* dialog);
    static inline Dialog* s_CurrentDialog = nullptr;
    static inline Dialog* s_SharedDialog = nullptr;
    static inline LockedEntryButton* s_DialogOwner = nullptr;
};

class CountGatedButton : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CountGatedButton, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, counterKind)
    DO2RUR_FIELD(Public, System::String*, entryKey)
    DO2RUR_FIELD(Public, EntrySelector*, target)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, progressText)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, requirementText)
    DO2RUR_FIELD(Public, std::int32_t, requiredCount)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, lockIcon)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, openIcon)
    DO2RUR_FIELD(Private, std::int32_t, price)
    DO2RUR_FIELD(Private, std::int32_t, count)

    void Start();
    DO2RUR_METHOD(Start)
    void ShowUnlockDialog();
    DO2RUR_METHOD(ShowUnlockDialog)
    std::int32_t get_Price() { return price; }
    std::int32_t get_Count() { return count; }
    static std::int32_t CounterOf(std::int32_t kind);
    static std::string RequirementText(std::int32_t kind, std::int32_t count, std::int32_t required);
    DO2RUR_END

private:
    static void OnConfirm(System::Object* target, Dialog* dialog);
    static inline CountGatedButton* s_DialogOwner = nullptr;
};

// The plain entry button of a feature the configuration can hold back: while the feature is
// open its click opens the entry and it shows the entry's progress; otherwise its click only
// tells the player it is locked. A screen input that comes while it is enabled looks again.
class EntryButton : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(EntryButton, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::String*, entryKey)
    DO2RUR_FIELD(Public, EntrySelector*, target)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, progressText)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, badge)
    DO2RUR_FIELD(Private, bool, wiredOpen)
    DO2RUR_FIELD(Private, std::int32_t, lockedClicks)

    void Start();
    DO2RUR_METHOD(Start)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    // The click of a button whose feature is held back.
    void ShowLocked();
    DO2RUR_METHOD(ShowLocked)
    // Open when the configuration does not hold the feature back (its seventh flag off or its
    // text switch on), else when the player's progress opened it.
    static bool IsFeatureOpen();
    void Refresh();
    bool get_IsWiredOpen() { return wiredOpen; }
    std::int32_t get_LockedClicks() { return lockedClicks; }
    // A locked button opens as soon as the feature did.
    void OnScreenInput(std::int32_t code);
    DO2RUR_METHOD(OnScreenInput)
    DO2RUR_END
};
}
