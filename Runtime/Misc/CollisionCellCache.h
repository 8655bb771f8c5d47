#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Misc/HashMap.h"

#include <cstdint>

// Results of collision queries cached per grid cell and direction (the particle system's
// collision module). A position falls into the cell of floor(x / size), floor(y / (4 size)),
// floor(z / size); the direction contributes its dominant axis.
struct CollisionCellResult
{
    float first[3];
    float second[3];
    uint32_t value1;
    uint32_t value2;
};

class CollisionCellCache
{
public:
    explicit CollisionCellCache(MemLabelId label = kMemParticles);

    // Stores the result for the cell, replacing one already there.
    void Insert(const float position[3], const float direction[3], const CollisionCellResult& result, float cellSize);
    // False when the cell has no result.
    bool Find(const float position[3], const float direction[3], float cellSize, CollisionCellResult& result) const;

    size_t Size() const { return m_Table.Size(); }
    void Clear() { m_Table.Clear(); }

    // 0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z; ties favour X, then Y.
    static uint32_t DominantAxis(const float direction[3]);
    static uint64_t CellKey(const float position[3], const float direction[3], float cellSize);

private:
    struct KeyHash
    {
        uint32_t operator()(uint64_t key) const { return static_cast<uint32_t>(key) ^ static_cast<uint32_t>(key >> 32); }
    };
    struct KeyEqual
    {
        bool operator()(uint64_t a, uint64_t b) const { return a == b; }
    };

    HashMap<uint64_t, CollisionCellResult, KeyHash, KeyEqual> m_Table;
};
