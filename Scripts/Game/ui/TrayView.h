#pragma once

#include <cstdint>

#include "Scripts/Engine/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// What the player sees of the part tray: one slot per entry, at the entry's column and row,
// showing a copy of the entry part's look, with a label that follows the entry's remaining
// count from the build screen's part-count events, over a copy of the slot backing. The build screen tells it which entry to
// bring into view and which one is selected, and when the tray is switched on or off.
namespace Cobblecart
{
class BasePart;
class PartCounter;
class TrayLabel;
struct IntPairEvent;

class TrayView : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TrayView, ZizavEngine::NuboBehaviour)
public:
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    // Where slot (column 0, row 0) lies, and how far apart slots are, in world units.
    void SetLayout(ZizavEngine::Vector3 firstSlot, float slotSpacing);
    ZizavEngine::Vector3 SlotPosition(std::int32_t column, std::int32_t row);
    // Replaces the slots with one per entry.
    void ShowEntries(plat::do2rur::Array<PartCounter*>* shown, std::int32_t count);
    // Brings the first entry of the part type into view.
    void ShowEntry(std::int32_t partType);
    void SelectEntry(std::int32_t index) { selectedIndex = index; }
    // A drag was broken off: the entry of the dragged part's type comes back into view.
    void OnDragInterrupted(std::int32_t partType) { ShowEntry(partType); }
    // The slots show only while the tray takes input.
    void SetViewActive(bool enabled);

    std::int32_t GetSlotCount() { return slotCount; }
    ZizavEngine::GameObject* GetSlot(std::int32_t index);
    TrayLabel* GetLabel(std::int32_t index);
    std::int32_t get_ShownIndex() { return shownIndex; }
    std::int32_t get_SelectedIndex() { return selectedIndex; }
    bool get_ViewActive() { return viewActive; }

    // A copy of the part's look: its object without its part behaviour and collider, active.
    static ZizavEngine::GameObject* CopyLook(BasePart* part);

    // What each slot shows behind its part (copied, just behind it); none when null.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, slotBack)
    DO2RUR_FIELD(Private, plat::do2rur::Array<PartCounter*>*, entries)
    DO2RUR_FIELD(Private, std::int32_t, entryCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::GameObject*>*, slots)
    DO2RUR_FIELD(Private, plat::do2rur::Array<TrayLabel*>*, labels)
    DO2RUR_FIELD(Private, std::int32_t, slotCount)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, origin)
    DO2RUR_FIELD(Private, float, spacing)
    DO2RUR_FIELD(Private, std::int32_t, shownIndex)
    DO2RUR_FIELD(Private, std::int32_t, selectedIndex)
    DO2RUR_FIELD(Private, bool, viewActive)
    DO2RUR_FIELD(Private, bool, listening)
    DO2RUR_END

private:
    static void OnPartCount(System::Object* target, const IntPairEvent& event);
};
}
