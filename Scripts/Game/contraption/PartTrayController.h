#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/contraption/PartCounter.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The build screen: the level's part tray with its allowance per part type, the markers of
// the buildable cells, and the pointer handling that drags parts from the tray onto cells,
// places copies of a selected entry with taps, turns a part on a tap, picks placed parts up
// again and erases them with the secondary button, with the place, turn, pick-up and refusal
// sounds. Every change is announced on the game's event channel; a swipe sends its screen
// command, and the arrow buttons send the arrow commands that shift the machine; each
// arrow shows only while a shift its way is possible. A tap on the run button starts the run.
// A drag ends with its part given back when the run starts, the level pauses or a second
// finger comes down (a part taken from the grid then goes back on its cell).
namespace Cobblecart
{
class BasePart;
class ContraptionController;
class LevelManager;
class PartToolbox;
struct GameStateChangedEvent;
struct LevelPausedEvent;
struct PickUpConfirmedEvent;
struct PointerRecord;
struct RunStartingEvent;
struct ScreenCommand;
struct VariantChosenEvent;

class PartTrayController : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PartTrayController, ZizavEngine::NuboBehaviour)
public:
    void Awake();
    DO2RUR_METHOD(Awake)
    void SetUp(LevelManager* level, ContraptionController* machine);
    void Update();
    DO2RUR_METHOD(Update)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    // The tray, and the extra parts granted on top of the level's allowances.
    std::int32_t GetEntryCount() { return entryCount; }
    PartCounter* GetEntry(std::int32_t index);
    std::int32_t GetBonusEntryCount() { return bonusCount; }
    PartCounter* GetBonusEntry(std::int32_t index);
    std::int32_t GetEntryType(std::int32_t index) { return GetEntry(index)->PartType(); }
    std::int32_t GetEntryCountLimit(std::int32_t index) { return GetEntry(index)->count; }
    std::int32_t GetEntryUsed(std::int32_t index) { return GetEntry(index)->used; }
    std::int32_t GetRemaining(std::int32_t index) { return GetEntry(index)->get_Remaining(); }
    // The index of the first entry of the part type, or -1.
    std::int32_t FindEntry(std::int32_t partType);
    // The index of the first entry of the part's type, or -1.
    std::int32_t IndexOfType(BasePart* part);
    // Announces the remaining allowance of the type's entry again, when there is one.
    void RefreshCount(std::int32_t partType) { SendCount(FindEntry(partType)); }
    // The entries of the part type show and place its variant from now on (0: its own prefab);
    // an index the type has no variant of leaves them as they are.
    void ApplyVariant(std::int32_t partType, std::int32_t variantIndex);
    // Every entry takes its part type's chosen variant, when that variant is unlocked.
    void ApplySavedVariants();
    // Builds the entries again after the level's allowances changed: each counts the parts of
    // its type already on the machine; then the rebuilt callback runs.
    void RebuildTray();
    // Prefabs with an entry even when the level allows none of them.
    void AddAlwaysShownPart(ZizavEngine::Transform* prefab);
    void set_TrayRebuilt(ZizavEngine::Events::ZizavAction<>* callback) { trayRebuilt = callback; }
    PartToolbox* GetToolbox() { return trayView; }
    // The tray view brings the type's entry into view; it is handed the entries.
    void ShowEntry(std::int32_t partType);
    void ShowEntries();
    // The reply that confirms a pick-up: the part picked up from its cell goes back there.
    void PlacePending(std::int32_t partType);
    void ClearPending() { pendingPlace = false; }
    bool get_PendingPlace() { return pendingPlace; }
    static constexpr std::int32_t kColumnsPerRow = 14;
    // The world point of a tray slot's centre.
    ZizavEngine::Vector3 GetSlotPosition(std::int32_t index);
    std::int32_t get_DraggedIndex() { return draggedIndex; }
    bool IsDragging() { return draggedIndex != -1; }
    std::int32_t get_SelectedIndex() { return selectedIndex; }
    std::int32_t get_ActionCount() { return actionCount; }
    std::int32_t get_RotateCount() { return rotateCount; }
    bool get_TouchMode() { return touchMode; }
    // Where a dragged part floats from the pointer, in world units.
    ZizavEngine::Vector3 get_DragOffset() { return dragOffset; }
    bool get_Paused() { return paused; }
    void set_Paused(bool value) { paused = value; }

    // The cell marker of a buildable cell, or null.
    ZizavEngine::GameObject* GetCellMarker(std::int32_t x, std::int32_t y);
    ZizavEngine::GameObject* GetMarkerRoot() { return markerRoot; }

    // A drag from the tray's entry starts (the tray view's drag start).
    void TakeFromTray(std::int32_t index);
    void CancelDrag() { StartDrag(-1, false, 0, 0); }
    // Later taps on empty cells place copies of the entry.
    void SelectEntry(std::int32_t index);
    bool TryPlaceFromTray(std::int32_t x, std::int32_t y, std::int32_t index);
    // The cell of the part whose footprint covers the cell, searched in the row below and the
    // cell's own row; the cell itself when none does.
    void ResolveCell(std::int32_t& x, std::int32_t& y);
    // Frees the other cells of the part's footprint around (x, y).
    void ClearFootprint(std::int32_t x, std::int32_t y, BasePart* part);
    // Takes the part in the cell off the machine, back to the tray, and destroys it.
    void RemovePartAt(std::int32_t x, std::int32_t y);
    void AddToCount(std::int32_t partType, std::int32_t amount);
    // The machine keeps only the level's own parts; every entry is back in the tray.
    void ClearAll();
    // Shows or hides the screen and its cell markers; input only while enabled.
    void SetTrayActive(bool enabled, bool showGrid);
    // The machine's connector display in its first style.
    void StartConnectorDisplay();
    // The machine's options, passed on.
    void SetCoreComponentEnabled(bool value);
    void SetBoostActive(bool value);
    void SetAccessoryEnabled(bool value);
    // Shifts the machine by one cell (the arrow buttons).
    void Move(std::int32_t dx, std::int32_t dy);
    // Shows the arrow of the direction exactly when the machine can still shift that way.
    void RefreshArrow(std::int32_t dx, std::int32_t dy);
    // After a placement or removal at the cell: the arrows of the edges the cell lies on.
    void RefreshArrowsAfter(std::int32_t x, std::int32_t y);
    // The arrows show while the machine is being built and go while it runs.
    void ShowArrowsWhileBuilding();
    // The arrow button of the direction, or null.
    ZizavEngine::GameObject* GetArrow(std::int32_t dx, std::int32_t dy);
    // Puts the two side widgets beside the build area, halfway up, 1.2 units out.
    void PlaceSideWidgets();
    ZizavEngine::GameObject* GetSideWidget(std::int32_t side) { return side < 0 ? leftWidget : rightWidget; }
    // The run button's drawn plate, kept over its tap area; null where the level has none.
    ZizavEngine::GameObject* GetRunButtonVisual() { return runButtonVisual; }
    // The machine's grid point in the world, and where the interface shows it.
    ZizavEngine::Vector3 GridToWorld(float dx, float dy);
    ZizavEngine::Vector3 GridToInterface(float dx, float dy);
    static constexpr float kSideWidgetOffset = 1.2f;

    DO2RUR_FIELD(Private, LevelManager*, level)
    DO2RUR_FIELD(Private, ContraptionController*, contraption)
    DO2RUR_FIELD(Private, ZizavEngine::Events::ZizavAction<>*, trayRebuilt)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Transform*>*, alwaysShownParts)
    DO2RUR_FIELD(Private, std::int32_t, alwaysShownCount)
    // One cell marker; the level's marker prefab replaces it when the level has one.
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, cellMarkerPrefab)
    DO2RUR_FIELD(Public, std::int32_t, columnsPerRow)
    DO2RUR_FIELD(Private, plat::do2rur::Array<PartCounter*>*, entries)
    DO2RUR_FIELD(Private, std::int32_t, entryCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<PartCounter*>*, bonusEntries)
    DO2RUR_FIELD(Private, std::int32_t, bonusCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Transform*>*, partPrefabs)
    DO2RUR_FIELD(Private, PartToolbox*, trayView)
    DO2RUR_FIELD(Private, bool, pendingPlace)
    DO2RUR_FIELD(Private, std::int32_t, pendingX)
    DO2RUR_FIELD(Private, std::int32_t, pendingY)
    DO2RUR_FIELD(Private, std::int32_t, pendingPartType)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, markerRoot)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, markerKeys)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::GameObject*>*, cellMarkers)
    DO2RUR_FIELD(Private, std::int32_t, markerCount)
    DO2RUR_FIELD(Private, std::int32_t, draggedIndex)
    DO2RUR_FIELD(Private, std::int32_t, dragVariant)
    DO2RUR_FIELD(Private, bool, dragFromGrid)
    DO2RUR_FIELD(Private, std::int32_t, dragOriginX)
    DO2RUR_FIELD(Private, std::int32_t, dragOriginY)
    DO2RUR_FIELD(Private, std::int32_t, dragSlot)
    // The entry pressed on a scrolling tray, taken when the tray hands the press over.
    DO2RUR_FIELD(Private, std::int32_t, trayPressIndex)
    DO2RUR_FIELD(Private, std::int32_t, selectedIndex)
    DO2RUR_FIELD(Private, std::int32_t, pickedRotation)
    DO2RUR_FIELD(Private, bool, pickedFlipped)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, dragVisual)
    DO2RUR_FIELD(Private, bool, touchMode)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, dragOffset)
    // A second offset of the dragged part's copy from the pointer.
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, extraOffset)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, highlightedMarker)
    DO2RUR_FIELD(Private, bool, pressOnPart)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, pressPosition)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, erasePosition)
    DO2RUR_FIELD(Private, std::int32_t, actionCount)
    DO2RUR_FIELD(Private, std::int32_t, rotateCount)
    DO2RUR_FIELD(Private, float, lastActionTime)
    DO2RUR_FIELD(Private, bool, hintSent)
    DO2RUR_FIELD(Private, bool, swipeTracking)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, swipeStart)
    // Running in the editor: holding the button over empty cells paints the selected part.
    DO2RUR_FIELD(Public, bool, notOnDevice)
    DO2RUR_FIELD(Private, bool, paused)
    DO2RUR_FIELD(Private, bool, listening)
    DO2RUR_FIELD(Private, bool, interruptListening)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, arrowGroup)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, arrowLeft)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, arrowRight)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, arrowUp)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, arrowDown)
    // The arrows are shown for building: each shows whether the machine can shift its way.
    DO2RUR_FIELD(Private, bool, arrowsBuilding)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, leftWidget)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, rightWidget)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, runButtonVisual)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, widgetRoot)
    DO2RUR_END

private:
    void HandlePointer();
    bool HandlePress(const PointerRecord& pointer, const ZizavEngine::Vector3& world);
    void TurnTappedPart(const PointerRecord& pointer);
    void PickUpMovedPart(const PointerRecord& pointer);
    void PlaceOnTappedCell(const PointerRecord& pointer);
    bool FollowDrag(const PointerRecord& pointer, const ZizavEngine::Vector3& world);
    void EraseUnderSecondary(const PointerRecord& pointer);
    void TrackSwipe();
    void CheckIdleHint();
    void StartDrag(std::int32_t index, bool fromGrid, std::int32_t x, std::int32_t y);
    void TwoFingerDrop();
    BasePart* SpawnPart(std::int32_t x, std::int32_t y, std::int32_t partType);
    // A part leaving the machine for good goes back to its entries with any part it carries,
    // and is destroyed.
    void ReturnToTray(BasePart* part);
    void SendCount(std::int32_t index);
    void SendPlaced(BasePart* part);
    void SendRemoved(BasePart* part);
    void CountAction();
    void BuildMarkers();
    void FindWidgets();
    // The command code of the shown arrow under the world point, or 0.
    std::int32_t ArrowCommandAt(ZizavEngine::Vector3 world);
    void HighlightMarker(ZizavEngine::GameObject* marker);
    void MakeDragVisual(std::int32_t partType);
    ZizavEngine::Vector3 DragPoint();
    void CellUnder(ZizavEngine::Vector3 screen, std::int32_t& x, std::int32_t& y);
    BasePart* PartAtCell(std::int32_t x, std::int32_t y);
    std::int32_t SlotUnder(ZizavEngine::Vector3 world);
    // A press on a shown arrow of the tray pages it; answers whether it was one.
    bool PageTrayAt(ZizavEngine::Vector3 world);
    // Takes the pressed entry once the tray hands a mainly upward drag over.
    void FollowTrayPress(const PointerRecord& pointer);
    // Makes the entries from the prefabs (on a rebuild counting the parts already placed) and
    // the bonus entries; returns how many entries were made.
    std::int32_t MakeEntries(bool rebuilding, plat::do2rur::Array<PartCounter*>*& made, plat::do2rur::Array<PartCounter*>*& bonus, std::int32_t& bonusMade);
    bool IsAlwaysShown(ZizavEngine::Transform* prefab);
    void FindToolbox();
    static void OnCommand(System::Object* target, const ScreenCommand& command);
    static void OnPickUpConfirmed(System::Object* target, const PickUpConfirmedEvent& event);
    static void OnVariantChosen(System::Object* target, const VariantChosenEvent& event);
    static void OnRunStarting(System::Object* target, const RunStartingEvent& event);
    static void OnLevelPaused(System::Object* target, const LevelPausedEvent& event);
    static void OnGameStateChanged(System::Object* target, const GameStateChangedEvent& event);
    // A drag broken off from outside: the tray view hears of it and the part goes back.
    void InterruptDrag();
};
}
