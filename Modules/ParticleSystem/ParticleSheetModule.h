#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// The texture rectangle, pivot and scale of one sprite of a sheet in sprite mode.
struct ParticleSpriteFrame
{
    float uMin, vMin, uMax, vMax;
    float pivotX, pivotY;
    float scaleX, scaleY;
};
static_assert(sizeof(ParticleSpriteFrame) == 32);
