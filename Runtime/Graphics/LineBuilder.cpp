/*
 * Generates the vertices of a line's round cap as pairs of a rim point and the cap's centre,
 * sweeping half a turn. AddRoundCap rotates the starting offset by an angle that grows step by
 * step, taking sine and cosine from RoundCapSinCos, and passes each point through the line's
 * transform.
 */
#include "Runtime/Graphics/LineBuilder.h"

#include <bit>
#include <cmath>

namespace
{
float FloatFromBits(uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

// sin(2 pi t) for one lane, t already shifted; the reduction and polynomial run in single
// precision in the grouping of the vector code.
float RoundCapLane(float t)
{
    // Adding and subtracting 2^23 rounds t to the nearest whole number, since floats of that size
    // have no fraction bits. The sign must follow t, and the compiler must not cancel the two
    // operations.
    const float magic = t < 0.0f ? -8388608.0f : 8388608.0f;
    const float k = (t + magic) - magic;
    const float x = t - k;
    const float y = 0.25f - std::fabs(x);
    const float y2 = y * y;
    const float y4 = y2 * y2;
    const float y8 = y4 * y4;
    const float c1 = FloatFromBits(0x40C90FDAu), c3 = FloatFromBits(0xC2255DDCu), c5 = FloatFromBits(0x42A33422u), c7 = FloatFromBits(0xC2992322u),
                c9 = FloatFromBits(0x421EA0CDu);
    return y * (((c1 + c3 * y2) + y4 * (c5 + c7 * y2)) + y8 * c9);
}

LineVertex MakeLineVertex(const Matrix4x4f& m, float x, float y, float z, uint32_t color, float u, float v)
{
    LineVertex vertex;
    // The matrix's bottom row is not read, so the transform has to be affine.
    vertex.x = (m.Get(0, 0) * x + m.Get(0, 1) * y) + (m.Get(0, 2) * z + m.Get(0, 3));
    vertex.y = (m.Get(1, 0) * x + m.Get(1, 1) * y) + (m.Get(1, 2) * z + m.Get(1, 3));
    vertex.z = (m.Get(2, 0) * x + m.Get(2, 1) * y) + (m.Get(2, 2) * z + m.Get(2, 3));
    vertex.color = color;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}
}

void RoundCapSinCos(float angle, float& sine, float& cosine)
{
    // Turns radians into whole turns. The lane function peaks at whole turns, as a cosine does; a
    // quarter turn's shift gives the sine.
    const float t = angle * FloatFromBits(0x3E22F983u);
    sine = RoundCapLane(t - 0.25f);
    cosine = RoundCapLane(t);
}

void LineBuilder::AddRoundCap(uint32_t pointIndex, LineVertex*& cursor, const Matrix4x4f& transform, const LineGeometryData& line,
    const float halfWidth[2], const Vector3f& centre, const uint32_t* color, const float* u, int32_t endFlag, const float offset[2])
{
    int32_t orientation = endFlag;
    if (line.points != nullptr && pointIndex < line.pointCount && line.points[pointIndex].z > 0.0f)
        orientation = orientation != 0 ? 0 : 1;
    const int32_t n = line.capVertexCount;
    const float r = 1.0f / float(n + 1);
    float step = FloatFromBits(0x40490FDBu) / float(n + 1);
    // Reversing the sweep and swapping each pair below cancel out, so the strip keeps its winding.
    if (orientation == 1)
        step = -step;
    float angle = 0.0f;
    // Writes n + 2 pairs: with n = 3, ten vertices, for which the cursor needs room.
    for (int32_t i = 0; i <= n + 1; ++i)
    {
        float s, c;
        RoundCapSinCos(angle, s, c);
        // Widths are applied after the rotation, so unequal ones give an ellipse along x and y.
        const float rx = offset[0] * c - offset[1] * s;
        const float ry = offset[0] * s + offset[1] * c;
        const LineVertex rim = MakeLineVertex(transform, centre.x + rx * halfWidth[0], centre.y + ry * halfWidth[1], centre.z, *color, *u, float(i) * r);
        const LineVertex middle = MakeLineVertex(transform, centre.x, centre.y, centre.z, *color, *u, 0.5f);
        *cursor++ = orientation == 0 ? rim : middle;
        *cursor++ = orientation == 0 ? middle : rim;
        angle += step;
    }
}
