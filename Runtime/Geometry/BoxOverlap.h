#pragma once

#include "Runtime/Geometry/AABB.h"

// Four query boxes in structure-of-arrays form: x of the four, then y, then z.
struct alignas(16) FourBoxesSoA
{
    float x[4];
    float y[4];
    float z[4];
};

// True when some box of the list overlaps (touching counts) at least one of the four query
// boxes; false for an empty list.
bool AnyBoxOverlapsFour(const FourBoxesSoA& queryCenters, const FourBoxesSoA& queryExtents, const AABB* boxes, int count);
