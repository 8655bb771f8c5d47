/*
 * Grows, clears and copies per-slot rings of trail points, whose valid part is described by the
 * parallel newest, oldest and count arrays. Resize allocates and has to come first: until then
 * capacity is 0, so emptying and copying do nothing. Resize never lowers the capacity; Release is
 * what returns it to 0.
 */
#include "Modules/ParticleSystem/rendering/ParticleTrails.h"

#include <algorithm>

void ParticleTrails::Resize(size_t slots, int ring)
{
    const uint32_t newRing = ring < 0 ? std::max<uint32_t>(ringSize, 4u) : static_cast<uint32_t>(ring);
    const uint32_t oldRing = ringSize;
    const size_t oldCapacity = capacity;
    if (slots > oldCapacity)
    {
        newest.resize_initialized(slots, newRing - 1);
        oldest.resize_initialized(slots, 0u);
        count.resize_initialized(slots, 0u);
    }
    if (slots <= oldCapacity && newRing == oldRing)
        return;
    const size_t covered = std::max(slots, oldCapacity);
    dynamic_array<TrailPoint> moved(points.get_memory_label());
    moved.resize_initialized(covered * newRing, TrailPoint {0, 0, 0, 0});
    for (size_t slot = 0; slot < covered; ++slot)
    {
        const uint32_t n = slot < oldCapacity ? count[slot] : 0u;
        // Unrolls the old ring so that its oldest point lands at index 0. With an old ring of 4,
        // oldest 3 and count 3, the old points 3, 0 and 1 become 0, 1 and 2.
        for (uint32_t j = 0; j < n; ++j)
            moved[slot * newRing + j] = points[slot * oldRing + (oldest[slot] + j) % oldRing];
        oldest[slot] = 0;
        newest[slot] = (n - 1u) % newRing;
        count[slot] = n;
    }
    points.swap(moved);
    capacity = static_cast<uint32_t>(covered);
    ringSize = newRing;
}

void ParticleTrails::EmptySlot(size_t slot)
{
    if (slot >= capacity)
        return;
    // One step past the last index wraps to 0, where oldest points, so an empty ring fills from
    // its start.
    newest[slot] = ringSize - 1;
    oldest[slot] = 0;
    count[slot] = 0;
}

void ParticleTrails::EmptyAll()
{
    for (size_t slot = 0; slot < capacity; ++slot)
        EmptySlot(slot);
}

void ParticleTrails::CopySlot(size_t to, size_t from)
{
    if (to >= capacity || from >= capacity || to == from)
        return;
    for (uint32_t k = 0; k < ringSize; ++k)
        Point(to, k) = Point(from, k);
    newest[to] = newest[from];
    oldest[to] = oldest[from];
    count[to] = count[from];
}

void ParticleTrails::Release()
{
    points.clear_dealloc();
    newest.clear_dealloc();
    oldest.clear_dealloc();
    count.clear_dealloc();
    capacity = 0;
    ringSize = 0;
}
