#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

// A vertex of line geometry: position, packed colour, u along the line, v across it.
struct LineVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(LineVertex) == 24);

// What the line geometry builder keeps of a line: its points and the vertices of a round cap.
struct LineGeometryData
{
    const Vector3f* points = nullptr;
    uint32_t pointCount = 0;
    int32_t capVertexCount = 0;
};

struct LineBuilder
{
    // Writes 2 x (N + 2) vertices sweeping half a circle around the capped point, from the
    // + offset side (v = 0) to the - offset side (v = 1), N the cap vertex count; the end flag
    // (inverted for a point above z = 0) chooses the sweep's direction and the order of each
    // rim and centre pair. Advances the cursor.
    static void AddRoundCap(uint32_t pointIndex, LineVertex*& cursor, const Matrix4x4f& transform, const LineGeometryData& line,
        const float halfWidth[2], const Vector3f& centre, const uint32_t* color, const float* u, int32_t endFlag, const float offset[2]);
};

// Sine and cosine of an angle from the cap's single-precision polynomial.
void RoundCapSinCos(float angle, float& sine, float& cosine);
