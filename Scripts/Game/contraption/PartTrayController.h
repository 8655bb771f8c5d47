#pragma once

#include <cstdint>

#include "Scripts/Engine/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The build screen: the level's part tray with its allowance per part type, and the pointer
// handling that drags parts from the tray onto cells, turns a part on a tap, picks placed
// parts up again and erases them with the secondary button, with the place, turn, pick-up and
// refusal sounds. A tap on the run button starts the run.
namespace Cobblecart
{
class BasePart;
class ContraptionController;
class LevelManager;

class PartTrayController : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PartTrayController, ZizavEngine::NuboBehaviour)
public:
    void SetUp(LevelManager* level, ContraptionController* machine);
    void Update();
    DO2RUR_METHOD(Update)

    std::int32_t GetEntryCount() { return entryCount; }
    std::int32_t GetEntryType(std::int32_t index) { return (*entryTypes)[index]; }
    std::int32_t GetEntryCountLimit(std::int32_t index) { return (*entryCounts)[index]; }
    std::int32_t GetEntryUsed(std::int32_t index) { return (*entryUsed)[index]; }
    // The world point of a tray slot's centre.
    ZizavEngine::Vector3 GetSlotPosition(std::int32_t index);
    std::int32_t get_DraggedIndex() { return draggedIndex; }
    std::int32_t get_ActionCount() { return actionCount; }
    std::int32_t get_RotateCount() { return rotateCount; }

    // A drag from the tray's entry starts (the tray view's drag start).
    void TakeFromTray(std::int32_t index);
    void CancelDrag() { StartDrag(-1, false, 0, 0); }
    bool TryPlaceFromTray(std::int32_t x, std::int32_t y, std::int32_t index);

    DO2RUR_FIELD(Private, LevelManager*, level)
    DO2RUR_FIELD(Private, ContraptionController*, contraption)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, entryTypes)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, entryCounts)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, entryUsed)
    DO2RUR_FIELD(Private, std::int32_t, entryCount)
    DO2RUR_FIELD(Private, std::int32_t, draggedIndex)
    DO2RUR_FIELD(Private, bool, dragFromGrid)
    DO2RUR_FIELD(Private, std::int32_t, dragOriginX)
    DO2RUR_FIELD(Private, std::int32_t, dragOriginY)
    DO2RUR_FIELD(Private, std::int32_t, dragVariant)
    DO2RUR_FIELD(Private, bool, pressOnPart)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, pressPosition)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, erasePosition)
    DO2RUR_FIELD(Private, std::int32_t, actionCount)
    DO2RUR_FIELD(Private, std::int32_t, rotateCount)
    DO2RUR_FIELD(Private, bool, paused)
    DO2RUR_END

private:
    void HandlePointer();
    void StartDrag(std::int32_t index, bool fromGrid, std::int32_t x, std::int32_t y);
    BasePart* SpawnPart(std::int32_t x, std::int32_t y, std::int32_t partType);
    void ReturnToTray(BasePart* part);
    std::int32_t EntryOfType(std::int32_t partType);
    bool CellUnder(ZizavEngine::Vector3 screen, std::int32_t& x, std::int32_t& y);
    BasePart* PartAtCell(std::int32_t x, std::int32_t y);
    std::int32_t SlotUnder(ZizavEngine::Vector3 world);
};
}
