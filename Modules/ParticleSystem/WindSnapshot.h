#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// One wind zone as an update sees it.
struct WindSnapshotEntry
{
    Vector3f position;
    Vector3f direction; // the forward axis with the transform's scale, not normalized
    int32_t mode;       // 0 directional, 1 spherical
    float radius;
    float strength; // with the pulse of the snapshot time
};

// The wind zones of one update, taken on the main thread before the particle pass.
struct WindSnapshot
{
    dynamic_array<WindSnapshotEntry> entries {kMemTempJobAlloc};
    float time = 0.0f;
};
