#pragma once

#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>

class Sprite;
struct JobFence;
struct MeshSharedData;

// One of up to nine sections of a sliced sprite: column + 3 x row (0 left/bottom).
struct SpriteTilingSection
{
    int index = 0;
    Vector2f sourcePosition;
    Vector2f sourceSize;
    Vector2f destinationPosition;
    Vector2f destinationSize;
};

enum SpriteDrawModeValue : int
{
    kSpriteDrawModeSimple = 0,
    kSpriteDrawModeSliced = 1,
    kSpriteDrawModeTiled = 2,
};

// Cuts the sprite by its borders (world units, left bottom right top) and lays the kept
// sections out for the draw size; answers the section count.
int ComputeTilingSections(const Vector4f& borders, const Vector2f& origin, const Vector2f& drawSize, const Vector2f& spriteSize,
    SpriteTilingSection sections[9]);
// Tiles per axis of a section: what the tiles are placed by (unrounded in continuous mode) and
// their size.
void GetSectionTileLayout(const SpriteTilingSection& section, int drawMode, bool adaptive, float adaptiveThreshold, Vector2f& count,
    Vector2f& tileSize);
// The largest grid a sprite renderer draws; beyond it the renderer draws one stretched quad.
inline constexpr uint32_t kSlicedSpriteMaxVertices = 65534;
inline constexpr uint32_t kSlicedSpriteMaxIndices = 196604;
void CountTiledGeometry(float adaptiveThreshold, int drawMode, bool adaptive, const SpriteTilingSection* sections, int count,
    uint32_t& vertexCount, uint32_t& indexCount);

// Sizes the geometry for the sprite's sliced or tiled grid and has a job write it; takes over
// the caller's geometry reference. False when a single fallback quad was written instead.
bool ScheduleSlicedSpriteMeshJob(JobFence& fence, MeshSharedData* geometry, const Vector2f& drawSize, int drawMode, bool adaptive,
    float adaptiveThreshold, Sprite& sprite);
