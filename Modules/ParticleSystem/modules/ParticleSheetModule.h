#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// The texture rectangle, pivot and scale of one sprite of a sheet in sprite mode.
struct SpriteFrameInfo
{
    float uvMin[2];
    float uvMax[2];
    float pivotOffset[2];
    float sizeScale[2];
};
static_assert(sizeof(SpriteFrameInfo) == 32);
