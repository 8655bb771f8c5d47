/*
 * Tests each listed box against four query boxes at once, one SIMD lane per query, and stops at
 * the first hit.
 */
#include "Runtime/Geometry/BoxOverlap.h"
#include "Runtime/Geometry/SimdAbs.h"

#include <emmintrin.h>

namespace
{
// Boxes overlap on an axis when their centres are no further apart than the summed extents. The
// aligned loads rely on FourBoxesSoA's 16-byte alignment.
inline __m128 AxisOverlaps(const float* queryCenter, const float* queryExtent, float center, float extent)
{
    const __m128 distance = AbsPs(_mm_sub_ps(_mm_load_ps(queryCenter), _mm_set1_ps(center)));
    return _mm_cmple_ps(distance, _mm_add_ps(_mm_load_ps(queryExtent), _mm_set1_ps(extent)));
}
}

bool AnyBoxOverlapsFour(const FourBoxesSoA& queryCenters, const FourBoxesSoA& queryExtents, const AABB* boxes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const AABB& box = boxes[i];
        const __m128 x = AxisOverlaps(queryCenters.x, queryExtents.x, box.m_Center.x, box.m_Extent.x);
        const __m128 y = AxisOverlaps(queryCenters.y, queryExtents.y, box.m_Center.y, box.m_Extent.y);
        const __m128 z = AxisOverlaps(queryCenters.z, queryExtents.z, box.m_Center.z, box.m_Extent.z);
        // A lane must pass on all three axes, so hits on different axes by different queries don't
        // combine.
        if (_mm_movemask_ps(_mm_and_ps(_mm_and_ps(x, y), z)) != 0)
            return true;
    }
    return false;
}
