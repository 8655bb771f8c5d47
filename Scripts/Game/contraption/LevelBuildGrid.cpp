/*
 * Answers where the player may build and links grid cells, screen points and world positions. The
 * buildable cells come from bit masks held by the game mode, and GetBuildArea gathers them through
 * the same test that single cells use. World positions follow the live contraption, so moving it
 * in PlaceOnGround shifts what CellToWorld returns afterwards. That move relies on physics queries
 * against the scene as it stands at the call.
 */
#include "Scripts/Game/contraption/LevelBuildGrid.h"

#include "Content/Manifest/levels/Level.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelSceneLayout.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/parts/BasePart.h"

#include <algorithm>

namespace Cobblecart
{
using ZizavEngine::Vector3;

// A cell is buildable when its bit is set in its row's mask. With 4 rows and a minimum column of
// -2, cell (1, 0) reads bit 3 of mask 3. Without a mode or masks, no cell is.
bool LevelBuildGrid::IsCellBuildable(std::int32_t column, std::int32_t row) const
{
    const std::int32_t minColumn = m_Level.get_GridMinColumn();
    const std::int32_t rows = m_Level.get_GridRows();
    if (column < minColumn || row < 0 || column > m_Level.get_GridMaxColumn() || row >= rows)
        return false;
    GameMode* mode = m_Level.get_GameMode();
    plat::do2rur::Array<std::int32_t>* masks = mode != nullptr ? mode->referenceA : nullptr;
    // The masks list the rows top first.
    const std::int32_t index = rows - row - 1;
    const std::int32_t bit = column - minColumn;
    // A list with fewer masks than rows leaves the lowest rows unbuildable, as they have the
    // highest indexes. The bit limit keeps the shift within the mask's width.
    if (masks == nullptr || index >= masks->Length() || bit > 30)
        return false;
    return ((static_cast<std::uint32_t>((*masks)[index]) >> bit) & 1u) != 0;
}

// Collects the bounds and row bits of the buildable cells. If there are none, the bounds keep the
// defaults of BuildArea.
BuildArea LevelBuildGrid::GetBuildArea() const
{
    const std::int32_t minColumn = m_Level.get_GridMinColumn();
    const std::int32_t maxColumn = m_Level.get_GridMaxColumn();
    BuildArea area;
    area.masked = true;
    area.maskColumn = minColumn;
    bool any = false;
    // The second limit keeps row within the fixed rowBits array.
    for (std::int32_t row = 0; row < m_Level.get_GridRows() && row < BuildArea::kMaxMaskedRows; ++row)
        for (std::int32_t column = minColumn; column <= maxColumn; ++column)
        {
            if (!IsCellBuildable(column, row))
                continue;
            // The first cell found sets both bounds, so the defaults never take part in the
            // minimum or maximum.
            area.firstColumn = any ? std::min(area.firstColumn, column) : column;
            area.lastColumn = any ? std::max(area.lastColumn, column) : column;
            any = true;
            // Rows ascend, so this ends as the highest buildable row plus one, even with empty
            // rows below: row 2 alone gives 3.
            area.height = row + 1;
            // The shift stays in range because IsCellBuildable has already refused offsets above
            // 30.
            area.rowBits[row] |= 1u << (column - minColumn);
        }
    return area;
}

// Takes fractional cells too; one cell is one world unit.
Vector3 LevelBuildGrid::CellToWorld(float x, float y) const
{
    ContraptionController* contraption = m_Level.get_Contraption();
    const Vector3 origin = IsAlive(contraption) ? contraption->get_transform()->get_position() : m_Level.get_GridOrigin();
    return Vector3 {origin.x + x, origin.y + y, origin.z};
}

Vector3 LevelBuildGrid::ScreenToWorld(const PointerRecord& pointer) const
{
    // The level's camera shows the world where it stands now; without one, the building view.
    if (LevelCamera* camera = LevelCamera::Current())
        return camera->ScreenToWorld(pointer.position, pointer.screenWidth, pointer.screenHeight);
    const Vector3 center = LevelSceneLayout::Of(&m_Level)->viewCenter;
    // Guards the division below when the pointer record carries no screen size.
    if (pointer.screenHeight <= 0.0f)
        return Vector3 {center.x, center.y, 0.0f};
    // The view's full height spans the screen: a half height of 5 on 1000 pixels gives 0.01 units
    // per pixel. The same scale serves x, so the aspect ratio is kept.
    const float unitsPerPixel = 2.0f * LevelSceneLayout::Of(&m_Level)->viewHalfHeight / pointer.screenHeight;
    return Vector3 {center.x + (pointer.position.x - pointer.screenWidth * 0.5f) * unitsPerPixel,
        center.y + (pointer.position.y - pointer.screenHeight * 0.5f) * unitsPerPixel, 0.0f};
}

bool LevelBuildGrid::IsHeldByLevelPart(std::int32_t x, std::int32_t y, std::int32_t partType) const
{
    ContraptionController* contraption = m_Level.get_Contraption();
    BasePart* occupant = IsAlive(contraption) ? contraption->FindPartAt(x, y) : nullptr;
    // A missing contraption also ends here, so the pointer can be used freely further down.
    if (occupant == nullptr)
        return false;
    // The part carried on top stands for the cell, so its lock decides and not the carrier's.
    if (BasePart* carried = OwnerOf(occupant->Grid().pairedPart))
        occupant = carried;
    if (!occupant->Grid().locked)
        return false;
    // A locked part does not hold the cell against a different type that the contraption would
    // accept there.
    return occupant->partType == partType || !contraption->CanPlaceAt(x, y, LevelPartPrefabs(m_Level).PrefabFor(partType));
}

// Moves the building grid to the ground under the running contraption's type 10 part, at the
// column offset with the most free space around it.
void LevelBuildGrid::PlaceOnGround() const
{
    ContraptionController* first = m_Level.GetGameModeValueA();
    ContraptionController* second = m_Level.GetGameModeValueB();
    BasePart* building = first != nullptr ? first->FindPartOfType10() : nullptr;
    BasePart* running = second != nullptr ? second->FindPartOfType10() : nullptr;
    // Without both parts there is nothing to line the grid up with.
    if (!IsAlive(building) || !IsAlive(running))
        return;
    const Vector3 p = running->get_transform()->get_position();
    // Subtracting the local x gives the x at which an origin must stand for a part at that offset
    // to reach p.x.
    const float dx = p.x - building->get_transform()->get_localPosition().x;
    const std::int32_t layer = ZizavEngine::LayerMask::NameToLayer(System::String::New(Manifest::Level::kPlaceOnGroundLayer));
    float y = p.y;
    ZizavEngine::RaycastHit hit {};
    // The ray sees only the named layer; a negative index cannot form a mask, so y then stays at
    // the part's height. From y = 5 with a hit 3 below, the result is 3.1.
    if (layer >= 0 && ZizavEngine::Physics::Raycast(p, Vector3 {0.0f, -1.0f, 0.0f}, &hit, 100.0f, 1 << layer))
        y = p.y - hit.get_distance() + 1.1f;
    const std::int32_t minColumn = m_Level.get_GridMinColumn();
    const std::int32_t maxColumn = m_Level.get_GridMaxColumn();
    std::int32_t best = 0;
    std::int32_t bestFree = -1;
    for (std::int32_t i = minColumn; i <= maxColumn; ++i)
    {
        // Offset 0 starts one point ahead, so it wins against offsets with equally many free
        // spheres.
        std::int32_t free = i == 0 ? 1 : 0;
        for (std::int32_t j = 0; j < m_Level.get_GridRows(); ++j)
            for (std::int32_t k = minColumn - 1; k <= maxColumn + 1; ++k)
                if (!ZizavEngine::Physics::CheckSphere(Vector3 {dx + i + k, y + j, p.z}, 0.55f, -1))
                    ++free;
        // The strict comparison keeps the leftmost offset among equal scores.
        if (free > bestFree)
        {
            best = i;
            bestFree = free;
        }
    }
    const Vector3 place {dx + best, y, 0.0f};
    ContraptionController* contraption = m_Level.get_Contraption();
    if (IsAlive(contraption))
        contraption->get_transform()->set_position(place);
    // The building contraption may be the current one, which has already been moved.
    if (IsAlive(first) && first != contraption)
        first->get_transform()->set_position(place);
}
}
