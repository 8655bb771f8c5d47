#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/contraption/ContraptionGrid.h"

namespace Cobblecart
{
class LevelManager;
struct PointerRecord;

// The level's building grid as the build screen and the machine see it: which cells the game
// mode's row masks make buildable, the box around them, where a cell or the pointer lies in the
// world, and where the grid sits on the terrain. A view over the level, made where it is used.
class LevelBuildGrid
{
public:
    explicit LevelBuildGrid(LevelManager& level)
        : m_Level(level) {}

    // Whether the game mode's row mask marks the cell buildable; false outside the grid.
    bool IsCellBuildable(std::int32_t column, std::int32_t row) const;
    // The buildable cells: the box around them, and each row's cells.
    BuildArea GetBuildArea() const;
    // The world position of a cell of the machine's grid.
    ZizavEngine::Vector3 CellToWorld(float x, float y) const;
    ZizavEngine::Vector3 ScreenToWorld(const PointerRecord& pointer) const;
    // Whether the cell holds the level's own part that a layout's part of the type would not
    // join (the same part, or one that carries nothing of that type).
    bool IsHeldByLevelPart(std::int32_t x, std::int32_t y, std::int32_t partType) const;
    // Moves the grid along the terrain to the shift with the most free cells, set down on the
    // ground below the running machine's part of type 10.
    void PlaceOnGround() const;

private:
    LevelManager& m_Level;
};
}
