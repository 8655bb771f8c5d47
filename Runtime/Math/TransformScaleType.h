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

class Matrix4x4f;
// The scale kind of a matrix's 3x3 part: none when every axis length is within the tolerance
// of 1, uniform when the longest over the shortest is within 1 + tolerance, else non-uniform.
uint32_t ClassifyTransformScale(const Matrix4x4f& matrix, float tolerance);
