/*
 * Maps a position and direction to one 64-bit key, under which a collision result is stored and
 * found again. The key combines a hash of the grid cell with the dominant axis. Cell size isn't
 * stored, so Insert and Find must be given the same one to agree on a cell.
 */
#include "Runtime/Misc/CollisionCellCache.h"

#include <cmath>
#include <cstring>

namespace
{
// 64-bit FNV-1a over the cell's three coordinates.
uint64_t HashCell(const int32_t cell[3])
{
    uint8_t bytes[12];
    memcpy(bytes, cell, sizeof(bytes));
    uint64_t h = 0xCBF29CE484222325ull;
    for (uint8_t byte : bytes)
        h = (h ^ byte) * 0x100000001B3ull;
    return h;
}
}

CollisionCellCache::CollisionCellCache(MemLabelId label)
    : m_Table(label)
{
}

uint32_t CollisionCellCache::DominantAxis(const float direction[3])
{
    const float x = std::fabs(direction[0]);
    const float y = std::fabs(direction[1]);
    const float z = std::fabs(direction[2]);
    // Ties and the zero vector end here: (1, 1, 0) gives 0.
    if (x >= y && x >= z)
        return direction[0] >= 0 ? 0 : 1;
    if (y >= z)
        return direction[1] >= 0 ? 2 : 3;
    return direction[2] >= 0 ? 4 : 5;
}

uint64_t CollisionCellCache::CellKey(const float position[3], const float direction[3], float cellSize)
{
    // Rounding down keeps cells equal in width across zero: with size 1, x = -0.5 falls in cell -1
    // and 0.5 in cell 0, where truncation would merge them.
    const int32_t cell[3] = {
        static_cast<int32_t>(std::floor(position[0] / cellSize)),
        static_cast<int32_t>(std::floor(position[1] / (4.0f * cellSize))),
        static_cast<int32_t>(std::floor(position[2] / cellSize)),
    };
    // The axis is 0 to 5 and alters just the low three bits, so one cell has six distinct keys.
    return HashCell(cell) ^ DominantAxis(direction);
}

void CollisionCellCache::Insert(const float position[3], const float direction[3], const CollisionCellResult& result, float cellSize)
{
    m_Table.InsertOrAssign(CellKey(position, direction, cellSize), result);
}

bool CollisionCellCache::Find(const float position[3], const float direction[3], float cellSize, CollisionCellResult& result) const
{
    const CollisionCellResult* found = m_Table.Find(CellKey(position, direction, cellSize));
    // On a miss the caller's result is left untouched.
    if (found == nullptr)
        return false;
    result = *found;
    return true;
}
