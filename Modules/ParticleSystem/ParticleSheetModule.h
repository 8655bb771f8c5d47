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

// What the particle geometry writers read of the texture-sheet animation: the sheet's tiles or
// sprites, the wanted texture-coordinate sets and the flip probabilities. The animation plays
// each particle through the sheet cycleCount times over its life, from startFrame (a fraction of
// the sheet).
struct UVModule
{
    uint8_t enabled = 0;
    int32_t mode = 0;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    uint32_t uvChannelMask = 0x3F;
    float flipU = 0.0f;
    float flipV = 0.0f;
    float cycleCount = 1.0f;
    float startFrame = 0.0f;
    dynamic_array<ParticleSpriteFrame> spriteFrames;

    // Whether the particles carry animation frames.
    bool AnimationInUse() const { return enabled != 0 && (tilesX > 1 || tilesY > 1 || mode == 1); }
    int GetFrameCount() const { return mode == 1 ? int(spriteFrames.size()) : tilesX * tilesY; }
};
