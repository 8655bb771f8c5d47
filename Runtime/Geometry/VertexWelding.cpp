/*
 * Welds in one pass: each position is hashed to a bucket, compared with the vertices kept there,
 * and either mapped to a match or moved down to the next free slot. Indices are rewritten last,
 * through the finished remap.
 */
#include "Runtime/Geometry/VertexWelding.h"

#include "Runtime/Math/FloatMath.h"

namespace
{
uint32_t HashPosition(const Vector3f& p, uint32_t tableMask)
{
    // The mask drops the top bit of the sum. Odd factors keep a lone sign bit in that place, so 0
    // and -0 hash alike, as the equality test below requires.
    uint32_t h = (FloatAsBits(p.x) + 11u * FloatAsBits(p.y) - 17u * FloatAsBits(p.z)) & 0x7fffffffu;
    h = h ^ (h >> 12) ^ (h >> 22);
    return h & tableMask;
}
}

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& indices, dynamic_array<uint32_t>& remap)
{
    const uint32_t n = uint32_t(positions.size());
    // Rounded up to a power of two so that tableSize - 1 works as a bit mask: 5 vertices give 8
    // buckets, none gives 1.
    uint32_t tableSize = 1;
    while (tableSize < n)
        tableSize <<= 1;

    // Bucket heads, then one chain link per kept vertex.
    dynamic_array<int32_t> links(size_t(tableSize) + n, -1, kMemTempAlloc);
    int32_t* heads = links.data();
    int32_t* next = links.data() + tableSize;

    remap.resize_uninitialized(n, true);
    uint32_t kept = 0;
    for (uint32_t j = 0; j < n; ++j)
    {
        const Vector3f p = positions[j];
        const uint32_t bucket = HashPosition(p, tableSize - 1);
        int32_t match = -1;
        for (int32_t k = heads[bucket]; k >= 0; k = next[k])
        {
            const Vector3f& q = positions[k];
            if (q.x == p.x && q.y == p.y && q.z == p.z)
            {
                match = k;
                break;
            }
        }
        if (match >= 0)
        {
            remap[j] = uint32_t(match);
            continue;
        }
        // kept never exceeds j, so this overwrites only slots that were already read.
        positions[kept] = p;
        next[kept] = heads[bucket];
        heads[bucket] = int32_t(kept);
        remap[j] = kept;
        ++kept;
    }

    // Without a merge each position was written back onto itself, so positions and indices are
    // unchanged.
    if (kept == n)
        return false;
    positions.resize_initialized(kept);
    for (uint32_t& index : indices)
        if (index < n)
            index = remap[index];
    return true;
}
