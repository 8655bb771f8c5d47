#include "Scripts/Game/contraption/PartTrayController.h"

#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"

#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;

// Screen pixels a press must move before it drags a placed part.
constexpr float kDragThreshold = 10.0f;
// Half the size of a tray slot and of the run button, in world units.
constexpr float kSlotHalfSize = 0.6f;

float Distance(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool Within(const Vector3& point, const Vector3& centre)
{
    return std::fabs(point.x - centre.x) <= kSlotHalfSize && std::fabs(point.y - centre.y) <= kSlotHalfSize;
}
}

void PartTrayController::SetUp(LevelManager* owner, ContraptionController* machine)
{
    level = owner;
    contraption = machine;
    draggedIndex = -1;
    entryCount = owner->trayPartTypes != nullptr ? owner->trayPartTypes->Length() : 0;
    entryTypes = plat::do2rur::NewArray<std::int32_t>(entryCount);
    entryCounts = plat::do2rur::NewArray<std::int32_t>(entryCount);
    entryUsed = plat::do2rur::NewArray<std::int32_t>(entryCount);
    for (std::int32_t i = 0; i < entryCount; ++i)
    {
        (*entryTypes)[i] = (*owner->trayPartTypes)[i];
        (*entryCounts)[i] = owner->trayCounts != nullptr && i < owner->trayCounts->Length() ? (*owner->trayCounts)[i] : 0;
        // The tray shows a copy of each entry's part in its slot.
        if (BasePart* icon = owner->SpawnPartObject((*entryTypes)[i]))
        {
            icon->set_enabled(false);
            icon->get_transform()->set_position(GetSlotPosition(i));
        }
    }
}

Vector3 PartTrayController::GetSlotPosition(std::int32_t index)
{
    const Vector3 origin = level->trayOrigin;
    return Vector3 {origin.x + level->traySpacing * static_cast<float>(index), origin.y, origin.z};
}

std::int32_t PartTrayController::EntryOfType(std::int32_t partType)
{
    for (std::int32_t i = 0; i < entryCount; ++i)
        if ((*entryTypes)[i] == partType)
            return i;
    return -1;
}

bool PartTrayController::CellUnder(Vector3 screen, std::int32_t& x, std::int32_t& y)
{
    PointerRecord pointer = GetPointerInput();
    pointer.position = screen;
    const Vector3 world = level->ScreenToWorld(pointer);
    const Vector3 own = get_transform()->get_position();
    // Rounding as the engine's RoundToInt does: halves go to the even neighbour.
    x = static_cast<std::int32_t>(std::nearbyint(world.x - own.x));
    y = static_cast<std::int32_t>(std::nearbyint(world.y - own.y));
    return true;
}

BasePart* PartTrayController::PartAtCell(std::int32_t x, std::int32_t y)
{
    BasePart* part = contraption->FindPartAt(x, y);
    if (part != nullptr)
        if (BasePart* carried = OwnerOf(part->Grid().pairedPart))
            return carried;
    return part;
}

std::int32_t PartTrayController::SlotUnder(Vector3 world)
{
    for (std::int32_t i = 0; i < entryCount; ++i)
        if (Within(world, GetSlotPosition(i)))
            return i;
    return -1;
}

void PartTrayController::Update()
{
    if (paused || level == nullptr || contraption == nullptr)
        return;
    const PointerRecord& pointer = GetPointerInput();
    if (pointer.touchCount > 1 && draggedIndex != -1)
    {
        // A second finger during a drag puts a part taken from the grid back.
        if (dragFromGrid)
        {
            ++(*entryUsed)[draggedIndex];
            SpawnPart(dragOriginX, dragOriginY, (*entryTypes)[draggedIndex]);
        }
        StartDrag(-1, false, 0, 0);
    }
    HandlePointer();
}

void PartTrayController::HandlePointer()
{
    if (level->get_GameState() != kStateBuilding)
        return;
    const PointerRecord& pointer = GetPointerInput();
    const Vector3 world = level->ScreenToWorld(pointer);

    if (pointer.pressed && !pointer.overGui && draggedIndex == -1)
    {
        if (Within(world, level->runButton))
        {
            level->StartRun();
            return;
        }
        const std::int32_t slot = SlotUnder(world);
        if (slot != -1)
        {
            TakeFromTray(slot);
            return;
        }
        std::int32_t x = 0, y = 0;
        CellUnder(pointer.position, x, y);
        BasePart* part = PartAtCell(x, y);
        if (!pressOnPart && part != nullptr && !part->locked)
        {
            pressPosition = pointer.position;
            pressOnPart = true;
        }
    }

    // A tap on a placed part turns it.
    if (pointer.released)
    {
        if (pressOnPart && draggedIndex == -1)
        {
            std::int32_t x = 0, y = 0;
            CellUnder(pressPosition, x, y);
            if (BasePart* part = PartAtCell(x, y); part != nullptr && contraption->ReorientPart(part))
            {
                ++actionCount;
                ++rotateCount;
                level->PlayLevelSound(level->rotateSound);
            }
        }
        pressOnPart = false;
    }

    // Moving a pressed part far enough picks it up.
    if (pressOnPart && draggedIndex == -1 && Distance(pointer.position, pressPosition) >= kDragThreshold)
    {
        std::int32_t x = 0, y = 0;
        CellUnder(pressPosition, x, y);
        if (BasePart* removed = contraption->RemovePartAtCell(x, y))
        {
            dragVariant = removed->customPartIndex;
            const std::int32_t index = EntryOfType(removed->partType);
            if (index != -1)
                StartDrag(index, true, x, y);
            ZizavEngine::Object::Destroy(removed->get_gameObject());
            level->PlayLevelSound(level->pickUpSound);
        }
        pressOnPart = false;
    }

    if (draggedIndex != -1 && pointer.released)
    {
        std::int32_t x = 0, y = 0;
        CellUnder(pointer.position, x, y);
        ++actionCount;
        const std::int32_t index = draggedIndex;
        if (level->IsBuildable(x, y) && contraption->CanPlaceAt(x, y, level->PrefabFor((*entryTypes)[index])))
        {
            ++(*entryUsed)[index];
            SpawnPart(x, y, (*entryTypes)[index]);
            level->PlayLevelSound(level->placeSound);
        }
        else
        {
            level->PlayLevelSound(level->refuseSound);
        }
        StartDrag(-1, false, 0, 0);
    }

    // The secondary button erases the movable parts under it, each one back to the tray.
    if (pointer.secondaryPressed)
        erasePosition = pointer.position;
    const bool sweeping = pointer.secondaryHeld && Distance(pointer.position, erasePosition) > 0.0f && !pointer.held;
    if (draggedIndex == -1 && (pointer.secondaryPressed || sweeping))
    {
        std::int32_t x = 0, y = 0;
        CellUnder(pointer.position, x, y);
        BasePart* part = PartAtCell(x, y);
        if (part != nullptr && !part->locked)
            if (BasePart* removed = contraption->RemovePartAtCell(x, y))
            {
                ReturnToTray(removed);
                ++actionCount;
                ZizavEngine::Object::Destroy(removed->get_gameObject());
            }
    }
}

void PartTrayController::TakeFromTray(std::int32_t index)
{
    if (level->get_GameState() != kStateBuilding)
        return;
    if (index >= 0 && index < entryCount && (*entryUsed)[index] < (*entryCounts)[index])
    {
        ++(*entryUsed)[index];
        StartDrag(index, false, 0, 0);
    }
    else
    {
        StartDrag(-1, false, 0, 0);
    }
}

void PartTrayController::StartDrag(std::int32_t index, bool fromGrid, std::int32_t x, std::int32_t y)
{
    pressOnPart = false;
    dragOriginX = x;
    dragOriginY = y;
    dragFromGrid = fromGrid;
    if (draggedIndex != -1)
        --(*entryUsed)[draggedIndex];
    draggedIndex = index;
}

bool PartTrayController::TryPlaceFromTray(std::int32_t x, std::int32_t y, std::int32_t index)
{
    if (index < 0 || index >= entryCount || (*entryUsed)[index] >= (*entryCounts)[index])
        return false;
    if (!level->IsBuildable(x, y) || !contraption->CanPlaceAt(x, y, level->PrefabFor((*entryTypes)[index])))
        return false;
    ++(*entryUsed)[index];
    SpawnPart(x, y, (*entryTypes)[index]);
    level->PlayLevelSound(level->placeSound);
    return true;
}

BasePart* PartTrayController::SpawnPart(std::int32_t x, std::int32_t y, std::int32_t partType)
{
    BasePart* part = level->SpawnPartObject(partType);
    if (part == nullptr)
        return nullptr;
    if (BasePart* replaced = contraption->PlacePart(x, y, part, true))
    {
        ReturnToTray(replaced);
        ZizavEngine::Object::Destroy(replaced->get_gameObject());
    }
    return part;
}

void PartTrayController::ReturnToTray(BasePart* part)
{
    const std::int32_t index = EntryOfType(part->partType);
    if (index != -1 && (*entryUsed)[index] > 0)
        --(*entryUsed)[index];
}
}
