#pragma once

#include <cstdint>

// How a transform scales: the scale-type flags of a local scale, also the scale kind the
// geometry tests take (0 not at all, 1 uniformly, 2 non-uniformly).
enum ScaleTypeFlags : uint32_t
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
    kOddNegativeScaleTransform = 4,
};
