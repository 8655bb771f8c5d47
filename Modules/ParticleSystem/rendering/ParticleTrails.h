#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// A recorded trail point: where the particle was and the trail clock then.
struct TrailPoint
{
    float x, y, z;
    float time;
};

// The trail histories of a particle buffer: one ring of points per particle slot, in one flat
// array (slot i's point k at i * ring size + k).
class ParticleTrails
{
public:
    explicit ParticleTrails(MemLabelId label)
        : points(label)
        , newest(label)
        , oldest(label)
        , count(label)
    {
    }

    // Covers capacity slots with rings of the given size (-1: the current one, at least 4),
    // every ring keeping its points in order.
    void Resize(size_t capacity, int ring);
    void EmptySlot(size_t slot);
    void EmptyAll();
    void CopySlot(size_t to, size_t from);
    void Release();

    const TrailPoint& Point(size_t slot, uint32_t k) const { return points[slot * ringSize + k]; }
    TrailPoint& Point(size_t slot, uint32_t k) { return points[slot * ringSize + k]; }

    dynamic_array<TrailPoint> points;
    dynamic_array<uint32_t> newest;
    dynamic_array<uint32_t> oldest;
    dynamic_array<uint32_t> count;
    uint32_t capacity = 0;
    uint32_t ringSize = 0;
};
