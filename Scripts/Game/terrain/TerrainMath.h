#pragma once

#include "Scripts/Engine/math/MathTypes.h"

#include <cstdint>
#include <vector>

// The small 2D geometry of the path terrain: segment crossing, the bounds its fill closes
// against, the side an open end reaches, the fill outline and its ear-clipping triangulation.
namespace Cobblecart
{
using TerrainPoint = ZizavEngine::Vector2;

struct TerrainMath
{
    static bool SegmentsIntersect(TerrainPoint a1, TerrainPoint a2, TerrainPoint b1, TerrainPoint b2, TerrainPoint& point);
    // Strict: a point on an edge is outside.
    static bool PointInTriangle(TerrainPoint p, TerrainPoint a, TerrainPoint b, TerrainPoint c);
    // The crossing of the two infinite lines; false when parallel. The second form also tells
    // whether the point lies ahead of a1 along a1 -> a2.
    static bool LineIntersection(TerrainPoint a1, TerrainPoint a2, TerrainPoint b1, TerrainPoint b2, TerrainPoint& point);
    static bool LineIntersection(TerrainPoint a1, TerrainPoint a2, TerrainPoint b1, TerrainPoint b2, TerrainPoint& point, bool& ahead);
    static float Cross(TerrainPoint a, TerrainPoint b) { return a.x * b.y - a.y * b.x; }
    static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
    static ZizavEngine::Vector3 Lerp(ZizavEngine::Vector3 a, ZizavEngine::Vector3 b, float t);
    static std::int32_t Compare(float a, float b) { return a < b ? -1 : (a > b ? 1 : 0); }
    static TerrainPoint DirectionFromAngle(float degrees);
    // Position equality of path points: squared distance below 9.9999994e-11.
    static bool SamePosition(TerrainPoint a, TerrainPoint b);
};

// The rectangle the fill closes against; only ever grown.
struct TerrainBounds
{
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;

    void Grow(const std::vector<TerrainPoint>& points);
    void ClampToBounds(TerrainPoint& position) const;
    // Bottom-right, bottom-left, top-left, top-right, bottom-right again.
    std::vector<TerrainPoint> Corners() const;
    // 0 bottom, 1 left, 2 top, 3 right.
    void ProjectToSide(TerrainPoint& position, std::int32_t side) const;
    // Moves the first (last) point onto the nearest side reachable without crossing the path.
    std::int32_t ProjectFirst(const std::vector<TerrainPoint>& points, TerrainPoint& position) const;
    std::int32_t ProjectLast(const std::vector<TerrainPoint>& points, TerrainPoint& position) const;

private:
    std::int32_t ProjectEnd(const std::vector<TerrainPoint>& points, std::size_t from, std::size_t to, TerrainPoint& position) const;
};

// True when segment a-b crosses a path segment (i, i + 1) for i from `from` below `to`.
bool IntersectsPath(const std::vector<TerrainPoint>& points, std::int32_t from, std::int32_t to, TerrainPoint a, TerrainPoint b);

// The path closed against the bounds for an open path; the path itself for a closed one.
std::vector<TerrainPoint> BuildTerrainOutline(const std::vector<TerrainPoint>& points, bool closed, const TerrainBounds& bounds);

class PolygonTriangulator
{
public:
    explicit PolygonTriangulator(std::vector<TerrainPoint> points)
        : m_Points(std::move(points))
    {
    }
    // Three indices per triangle; what was found when the polygon is not simple.
    std::vector<std::int32_t> Triangulate() const;
    float Area() const;
    bool Snip(std::int32_t u, std::int32_t v, std::int32_t w, std::int32_t n, const std::vector<std::int32_t>& indices) const;
    // Points on an edge count as inside.
    static bool InsideTriangle(TerrainPoint a, TerrainPoint b, TerrainPoint c, TerrainPoint p);

private:
    std::vector<TerrainPoint> m_Points;
};

// The collider band of an outline: two vertices per entry at -depth/2 and +depth/2, two
// triangles per entry joining it to the next, the last quad closing onto the first.
void BuildColliderBand(const std::vector<TerrainPoint>& outline, float depth, std::vector<ZizavEngine::Vector3>& vertices, std::vector<std::int32_t>& triangles);
}
