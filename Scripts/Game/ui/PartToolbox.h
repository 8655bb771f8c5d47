#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Game/buildtray/ScrollingItemTray.h"

// The build screen's strip of part buttons: one slot per entry, at the entry's column and row,
// showing a copy of the entry part's look with a label that follows its remaining count, over a
// copy of the slot backing. Entries come ordered by the progress the current level requires for
// their part, then by the display order text. A part whose requirement the player's progress
// does not reach shows a locked button with the progress still missing; a tap on it offers the
// missing progress for coins in the unlock dialog, and a player short of coins gets the shop. A
// part that has just become available in the level wears a "new" badge once.
namespace ZizavEngine
{
class TextAsset;
}

namespace Cobblecart
{
class BasePart;
class Dialog;
class LevelManager;
class PartCounter;
class TrayLabel;
struct IntPairEvent;

class PartToolbox : public CachedBehaviour, public ITrayListener
{
    DO2RUR_CLASS(PartToolbox, CachedBehaviour)
public:
    // Outside a level (a preview scene) the toolbox shows every part of its prefabs.
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)

    // The tray's rows in use, and the rows asked of it when one row is not enough.
    std::int32_t get_PanelState();
    void set_PanelState(std::int32_t requested);
    // The object becomes one of the tray's items.
    void AddPanelObject(ZizavEngine::GameObject* shown);
    // The item leaves the tray and is destroyed; skipped while a blueprint is being assembled.
    void RemovePanelObject(ZizavEngine::GameObject* shown);
    void ClearPanel();
    ScrollingItemTray* get_Panel() { return panel; }
    // Keeps each indicator at or above its arrow of the tray.
    void ClampIndicators();
    // The tray selected an item: its entry is the selected one.
    void OnItemSelected(TrayItem* item) override;

    // Where slot (column 0, row 0) lies, and how far apart slots are, in world units.
    void SetLayout(ZizavEngine::Vector3 firstSlot, float slotSpacing);
    ZizavEngine::Vector3 SlotPosition(std::int32_t column, std::int32_t row);
    // Orders the entries in place (their columns and rows follow, that many a row) and shows them.
    void SetEntries(plat::do2rur::Array<PartCounter*>* shown, std::int32_t count, std::int32_t columns);
    // Makes the slots again for the entries, each locked or available by the progress now.
    void Rebuild(bool showIcons);
    // An entry per part prefab, each with a made-up count below 20, ordered and shown.
    void BuildPreviewEntries();
    // Brings the first entry of the part type into view.
    void ShowEntry(std::int32_t partType);
    // Selects the entry's item on the tray (-1: none).
    void SelectEntry(std::int32_t index);
    // A drag was broken off: the entry of the dragged part's type comes back into view.
    void OnDragInterrupted(std::int32_t partType) { ShowEntry(partType); }
    // The slots show only while the tray takes input.
    void SetViewActive(bool enabled);

    // Reads the display order: line i names the part type whose order is i.
    void LoadDisplayOrder();
    std::int32_t GetDisplayOrder(std::int32_t partType);
    // The progress the current level requires for the part type; -1 when it requires none.
    static std::int32_t RequiredProgress(std::int32_t partType);
    // Orders entries: smaller requirement in the level first, then smaller display order; -1, 0
    // or 1.
    struct EntryComparer
    {
        LevelManager* level;
        std::int32_t Compare(PartCounter* a, PartCounter* b) const;
    };
    // The player's progress with the bonus bought on top.
    static std::int32_t ProgressTotal();

    // The price of the missing progress at the price a point; the price table comes from the
    // servers, so a product past the integer range is held at its largest value.
    static std::int32_t UnlockCost(std::int32_t pricePerPoint, std::int32_t missing);
    // A tap on a locked entry: the unlock dialog asks for its price, when it has one.
    bool ShowUnlockDialog(std::int32_t index);
    Dialog* get_UnlockDialog() { return unlockDialog; }
    std::int32_t get_UnlockCost() { return unlockCost; }
    void OnDialogOpened();
    void OnDialogClosed();

    std::int32_t GetSlotCount() { return slotCount; }
    std::int32_t GetEntryCount() { return entryCount; }
    PartCounter* GetEntry(std::int32_t index);
    ZizavEngine::GameObject* GetSlot(std::int32_t index);
    TrayLabel* GetLabel(std::int32_t index);
    std::int32_t get_ShownIndex() { return shownIndex; }
    std::int32_t get_SelectedIndex() { return selectedIndex; }
    bool get_ViewActive() { return viewActive; }

    // A copy of the part's look: its object without its part behaviour and collider, active.
    static ZizavEngine::GameObject* CopyLook(BasePart* part);

    // What each slot shows behind its part (copied, just behind it); none when null.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, slotBack)
    // The button of a locked part, with the missing progress on its child label.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, lockedItemPrefab)
    // The badge on a part that has just become available.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, newMarkerPrefab)
    // The part prefabs the display order's names are matched against.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, partPrefabs)
    DO2RUR_FIELD(Public, LevelManager*, level)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, indicatorA)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, indicatorB)
    DO2RUR_FIELD(Private, ScrollingItemTray*, panel)
    DO2RUR_FIELD(Private, plat::do2rur::Array<PartCounter*>*, entries)
    DO2RUR_FIELD(Private, std::int32_t, entryCount)
    DO2RUR_FIELD(Private, std::int32_t, columnCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::GameObject*>*, slots)
    DO2RUR_FIELD(Private, plat::do2rur::Array<TrayLabel*>*, labels)
    DO2RUR_FIELD(Private, std::int32_t, slotCount)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, origin)
    DO2RUR_FIELD(Private, float, spacing)
    DO2RUR_FIELD(Private, std::int32_t, shownIndex)
    DO2RUR_FIELD(Private, std::int32_t, selectedIndex)
    DO2RUR_FIELD(Private, bool, viewActive)
    DO2RUR_FIELD(Private, bool, listening)
    // Display order by part type: the keys and values pairwise.
    DO2RUR_FIELD(Private, System::Collections::Generic::List<std::int32_t>*, displayOrderTypes)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<std::int32_t>*, displayOrder)
    DO2RUR_FIELD(Private, Dialog*, unlockDialog)
    // What the open unlock dialog sells: the entry's missing progress at its cost.
    DO2RUR_FIELD(Private, std::int32_t, unlockMissing)
    DO2RUR_FIELD(Private, std::int32_t, unlockCost)
    DO2RUR_END

private:
    // Orders the entries, then places them that many a row.
    void SortEntries();
    // Without a tray the slots stand on the level's layout, where its taps are taken.
    void PlaceSlots();
    // The slot becomes the entry's item on the tray.
    void AddToPanel(ZizavEngine::GameObject* slot, PartCounter* entry);
    static void OnPartCount(System::Object* target, const IntPairEvent& event);
    static void OnPurchase(System::Object* target, Dialog* dialog);
    static void OnOpened(System::Object* target, Dialog* dialog);
    static void OnClosed(System::Object* target, Dialog* dialog);
    void Purchase();
    void ReopenUnlockDialog();
    ZizavEngine::GameObject* MakeLockedSlot(PartCounter* entry);
    ZizavEngine::GameObject* MakeAvailableSlot(PartCounter* entry, TrayLabel*& label);
    void EnsureUnlockDialog();
    // Whether the part has just become available in the level: true the first time only.
    static bool TakeNewMark(std::int32_t partType);
};
}
