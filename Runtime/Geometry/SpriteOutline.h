#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A point of a traced outline, in pixel-corner coordinates.
struct SpriteOutlinePoint
{
    float x, y;
    float nx, ny; // unit vertex normal
    int32_t side; // +1 or -1
    float accumulatedCost;
    float removalCost; // -1: cannot be removed
    float offset;
};
static_assert(sizeof(SpriteOutlinePoint) == 32);

enum SpriteOutlineKind : int32_t
{
    kSpriteOutlineOuter = '+',
    kSpriteOutlineHole = '-',
};

struct SpriteOutlineShape
{
    std::vector<SpriteOutlinePoint> points;
    int width = 0;
    int height = 0;
    int32_t kind = kSpriteOutlineOuter;
    float area = 0.0f;
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    std::vector<SpriteOutlinePoint> unsimplified;
    std::vector<int> pending;
};

// Replaces shapes with the closed outlines of the solid area of a block of width x height
// 4-byte pixels (alpha, the fourth byte, above alphaTolerance; grown by extrude pixels, at most
// 32): outer outlines around solid regions and, with holeDetection, hole outlines inside them,
// in order of discovery. Simplification (mode 1, the one the sprite outline service uses) cuts
// each outline towards n * (1 - detail) points, detail in [0, 1]. Coordinates come out whole.
void TraceSpriteOutline(std::vector<SpriteOutlineShape>& shapes, const uint8_t* pixels, int width, int height, float detail,
    int alphaTolerance, bool holeDetection, int extrude, int simplificationMode);

// A copy of shape index with collinear points (within 0.0001) removed; an empty shape for an
// index out of range.
SpriteOutlineShape ExtractShape(const std::vector<SpriteOutlineShape>& shapes, size_t index);
