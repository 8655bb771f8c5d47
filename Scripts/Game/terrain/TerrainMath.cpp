/*
 * Turns a terrain path into fill and collider geometry. BuildTerrainOutline projects the path's
 * two ends onto the bounds and joins them along the bounds' corners, PolygonTriangulator cuts a
 * polygon into triangles ear by ear, and BuildColliderBand extrudes an outline in z. The bounds
 * must be grown over the path before the outline is built, because projections and corners are
 * read from them. Segment tests intersect the infinite lines first and then narrow the hit with
 * boxes.
 */
#include "Scripts/Game/terrain/TerrainMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Cobblecart
{
namespace
{
constexpr float kSmallestFloat = std::numeric_limits<float>::denorm_min();
constexpr float kFlatSegmentWidening = 0.01f;

// Expects a point already on the segment's line, so a box test is enough to tell whether it lies
// between the ends. Without the widening, rounding could push a crossing out of a vertical
// segment's zero-width box; x = 0..0 becomes -0.01..0.01, and the ends also reach 0.01 further.
bool WithinSegmentBox(TerrainPoint p, TerrainPoint a, TerrainPoint b)
{
    float minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    float minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    // A vertical or horizontal segment has no box to speak of: widen it a little.
    if (maxX - minX <= kSmallestFloat || maxY - minY <= kSmallestFloat)
    {
        minX -= kFlatSegmentWidening;
        maxX += kFlatSegmentWidening;
        minY -= kFlatSegmentWidening;
        maxY += kFlatSegmentWidening;
    }
    return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
}

float SquaredDistance(TerrainPoint a, TerrainPoint b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}
}

bool TerrainMath::LineIntersection(TerrainPoint a1, TerrainPoint a2, TerrainPoint b1, TerrainPoint b2, TerrainPoint& point)
{
    // The denominator is the cross product of the two directions, zero when parallel; point is
    // then left untouched. For (0,0)-(2,2) and (0,2)-(2,0) it is -8, with a = 0 and b = -4, which
    // gives (1, 1).
    const float denominator = (a1.x - a2.x) * (b1.y - b2.y) - (a1.y - a2.y) * (b1.x - b2.x);
    if (std::fabs(denominator) <= kSmallestFloat)
        return false;
    const float a = a1.x * a2.y - a1.y * a2.x;
    const float b = b1.x * b2.y - b1.y * b2.x;
    point = TerrainPoint {(a * (b1.x - b2.x) - (a1.x - a2.x) * b) / denominator, (a * (b1.y - b2.y) - (a1.y - a2.y) * b) / denominator};
    return true;
}

bool TerrainMath::LineIntersection(TerrainPoint a1, TerrainPoint a2, TerrainPoint b1, TerrainPoint b2, TerrainPoint& point, bool& ahead)
{
    ahead = false;
    if (!LineIntersection(a1, a2, b1, b2, point))
        return false;
    // The sign of the dot product with a1 -> a2 decides; a crossing exactly at a1 counts as ahead.
    ahead = (point.x - a1.x) * (a2.x - a1.x) + (point.y - a1.y) * (a2.y - a1.y) >= 0.0f;
    return true;
}

bool TerrainMath::SegmentsIntersect(TerrainPoint a1, TerrainPoint a2, TerrainPoint b1, TerrainPoint b2, TerrainPoint& point)
{
    // Overlapping segments on one line count as parallel and give false. On false, point may still
    // hold the crossing of the infinite lines.
    return LineIntersection(a1, a2, b1, b2, point) && WithinSegmentBox(point, a1, a2) && WithinSegmentBox(point, b1, b2);
}

bool TerrainMath::PointInTriangle(TerrainPoint p, TerrainPoint a, TerrainPoint b, TerrainPoint c)
{
    // Solves p = a + u * (c - a) + v * (b - a), so the winding of the triangle doesn't matter. For
    // (0.5, 0.5) in (0,0), (2,0), (0,2) both u and v are 0.25.
    const TerrainPoint v0 {c.x - a.x, c.y - a.y}, v1 {b.x - a.x, b.y - a.y}, v2 {p.x - a.x, p.y - a.y};
    const float dot00 = v0.x * v0.x + v0.y * v0.y, dot01 = v0.x * v1.x + v0.y * v1.y, dot02 = v0.x * v2.x + v0.y * v2.y;
    const float dot11 = v1.x * v1.x + v1.y * v1.y, dot12 = v1.x * v2.x + v1.y * v2.y;
    const float inverse = 1.0f / (dot00 * dot11 - dot01 * dot01);
    const float u = (dot11 * dot02 - dot01 * dot12) * inverse;
    const float v = (dot00 * dot12 - dot01 * dot02) * inverse;
    return u > 0.0f && v > 0.0f && u + v < 1.0f;
}

ZizavEngine::Vector3 TerrainMath::Lerp(ZizavEngine::Vector3 a, ZizavEngine::Vector3 b, float t)
{
    return ZizavEngine::Vector3 {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

TerrainPoint TerrainMath::DirectionFromAngle(float degrees)
{
    const float radians = degrees * 0.017453292f;
    return TerrainPoint {std::cos(radians), std::sin(radians)};
}

bool TerrainMath::SamePosition(TerrainPoint a, TerrainPoint b)
{
    // The limit is on the square, so it stands for a distance of about 0.00001.
    return SquaredDistance(a, b) < 9.9999994e-11f;
}

void TerrainBounds::Grow(const std::vector<TerrainPoint>& points)
{
    // The fields start at zero, so the origin stays inside: (2,3) and (5,4) give 0..5 by 0..4. The
    // else branches rely on min <= max, which growing preserves and std::clamp in ClampToBounds
    // requires.
    for (const TerrainPoint& p : points)
    {
        if (p.x < xMin)
            xMin = p.x;
        else if (p.x > xMax)
            xMax = p.x;
        if (p.y < yMin)
            yMin = p.y;
        else if (p.y > yMax)
            yMax = p.y;
    }
}

void TerrainBounds::ClampToBounds(TerrainPoint& position) const
{
    position.x = std::clamp(position.x, xMin, xMax);
    position.y = std::clamp(position.y, yMin, yMax);
}

std::vector<TerrainPoint> TerrainBounds::Corners() const
{
    // Side s runs from entry s to entry s + 1. The repeated first corner makes s + 1 valid for
    // side 3 as well, which BuildTerrainOutline relies on.
    return {{xMax, yMin}, {xMin, yMin}, {xMin, yMax}, {xMax, yMax}, {xMax, yMin}};
}

void TerrainBounds::ProjectToSide(TerrainPoint& position, std::int32_t side) const
{
    switch (side)
    {
    case 0: position.y = yMin; break;
    case 1: position.x = xMin; break;
    case 2: position.y = yMax; break;
    default: position.x = xMax; break;
    }
}

std::int32_t TerrainBounds::ProjectEnd(const std::vector<TerrainPoint>& points, std::size_t from, std::size_t to, TerrainPoint& position) const
{
    // The order matches the side numbers that ProjectToSide takes.
    const float distances[4] = {std::fabs(position.y - yMin), std::fabs(position.x - xMin), std::fabs(yMax - position.y), std::fabs(xMax - position.x)};
    float best = std::numeric_limits<float>::infinity();
    std::int32_t chosen = -1;
    for (std::int32_t side = 0; side < 4; ++side)
    {
        // The strict comparison gives a tie to the lower side number. A blocked side leaves best
        // unchanged, so a farther free side can still be chosen.
        if (!(distances[side] < best))
            continue;
        TerrainPoint projected = position;
        ProjectToSide(projected, side);
        if (!IntersectsPath(points, static_cast<std::int32_t>(from), static_cast<std::int32_t>(to), position, projected))
        {
            best = distances[side];
            chosen = side;
        }
    }
    // The path blocks every side: take the nearest one regardless.
    if (chosen < 0)
    {
        chosen = 0;
        for (std::int32_t side = 1; side < 4; ++side)
            if (distances[side] < distances[chosen])
                chosen = side;
    }
    ProjectToSide(position, chosen);
    return chosen;
}

std::int32_t TerrainBounds::ProjectFirst(const std::vector<TerrainPoint>& points, TerrainPoint& position) const
{
    // Segment 0 is left out because it starts at the first point and would count as a crossing
    // there; ProjectLast leaves out the final segment for the same reason. The size checks stop
    // the unsigned subtraction from wrapping.
    return ProjectEnd(points, 1, points.empty() ? 0 : points.size() - 1, position);
}

std::int32_t TerrainBounds::ProjectLast(const std::vector<TerrainPoint>& points, TerrainPoint& position) const
{
    return ProjectEnd(points, 0, points.size() < 2 ? 0 : points.size() - 2, position);
}

bool IntersectsPath(const std::vector<TerrainPoint>& points, std::int32_t from, std::int32_t to, TerrainPoint a, TerrainPoint b)
{
    TerrainPoint hit {};
    for (std::int32_t i = from; i < to && i + 1 < static_cast<std::int32_t>(points.size()); ++i)
        if (TerrainMath::SegmentsIntersect(a, b, points[static_cast<std::size_t>(i)], points[static_cast<std::size_t>(i) + 1], hit))
            return true;
    return false;
}

std::vector<TerrainPoint> BuildTerrainOutline(const std::vector<TerrainPoint>& points, bool closed, const TerrainBounds& bounds)
{
    std::vector<TerrainPoint> outline;
    if (points.empty())
        return outline;
    outline.reserve(points.size() + 3);
    const std::vector<TerrainPoint> corners = bounds.Corners();
    TerrainPoint first = points.front();
    TerrainPoint last = points.back();
    const std::int32_t startSide = bounds.ProjectFirst(points, first);
    const std::int32_t endSide = bounds.ProjectLast(points, last);
    if (!closed)
    {
        if (!TerrainMath::SamePosition(last, points.back()))
            outline.push_back(last);
        // This is the corner the walk from last reaches first. With both ends on one side and
        // first nearer to that corner, the ends join directly; otherwise the walk has to go round
        // by the corners.
        const TerrainPoint corner = corners[static_cast<std::size_t>(endSide) + 1];
        if (SquaredDistance(last, corner) <= SquaredDistance(first, corner) || endSide != startSide)
        {
            std::int32_t i = endSide;
            // The body must run before the test, since ends on the same side need all four
            // corners. From side 2 to side 1 it adds corners 3, 4 and 1; the modulo comes after
            // the push so that entry 4 can be used.
            do
            {
                ++i;
                outline.push_back(corners[static_cast<std::size_t>(i)]);
                i %= 4;
            } while (i != startSide);
        }
        if (!TerrainMath::SamePosition(first, points.front()))
            outline.push_back(first);
    }
    outline.insert(outline.end(), points.begin(), points.end());
    // Drops the closing duplicate, which as a second vertex at the same place could block ears in
    // Snip. The size check keeps a single point from matching itself.
    if (outline.size() > 1 && TerrainMath::SamePosition(outline.back(), outline.front()))
        outline.pop_back();
    return outline;
}

float PolygonTriangulator::Area() const
{
    const std::int32_t n = static_cast<std::int32_t>(m_Points.size());
    float area = 0.0f;
    // p trails q and starts at the last point, so the closing edge is counted. The sum is positive
    // for counterclockwise points.
    for (std::int32_t p = n - 1, q = 0; q < n; p = q++)
        area += m_Points[static_cast<std::size_t>(p)].x * m_Points[static_cast<std::size_t>(q)].y - m_Points[static_cast<std::size_t>(q)].x * m_Points[static_cast<std::size_t>(p)].y;
    return area * 0.5f;
}

bool PolygonTriangulator::InsideTriangle(TerrainPoint a, TerrainPoint b, TerrainPoint c, TerrainPoint p)
{
    const float abc = (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x);
    const float bca = (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x);
    const float cab = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    // Holds for counterclockwise a, b, c only; Triangulate orders its indices to ensure that.
    return abc >= 0.0f && bca >= 0.0f && cab >= 0.0f;
}

bool PolygonTriangulator::Snip(std::int32_t u, std::int32_t v, std::int32_t w, std::int32_t n, const std::vector<std::int32_t>& indices) const
{
    const TerrainPoint a = m_Points[static_cast<std::size_t>(indices[static_cast<std::size_t>(u)])];
    const TerrainPoint b = m_Points[static_cast<std::size_t>(indices[static_cast<std::size_t>(v)])];
    const TerrainPoint c = m_Points[static_cast<std::size_t>(indices[static_cast<std::size_t>(w)])];
    // A reflex or straight corner at b is no ear. Nor is one with another remaining vertex inside
    // it or on its edge, as cutting it would cover part of the outside.
    if (kSmallestFloat > (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x))
        return false;
    for (std::int32_t p = 0; p < n; ++p)
        if (p != u && p != v && p != w && InsideTriangle(a, b, c, m_Points[static_cast<std::size_t>(indices[static_cast<std::size_t>(p)])]))
            return false;
    return true;
}

std::vector<std::int32_t> PolygonTriangulator::Triangulate() const
{
    std::vector<std::int32_t> triangles;
    const std::int32_t m = static_cast<std::int32_t>(m_Points.size());
    if (m < 3)
        return triangles;
    std::vector<std::int32_t> indices(static_cast<std::size_t>(m));
    const bool counterClockwise = Area() > 0.0f;
    // Clockwise input is read backwards, so the triangles come out counterclockwise either way,
    // with indices into the original points.
    for (std::int32_t i = 0; i < m; ++i)
        indices[static_cast<std::size_t>(i)] = counterClockwise ? i : m - 1 - i;
    std::int32_t nv = m;
    // Allows two rounds over the remaining vertices without finding an ear; a cut starts the count
    // anew.
    std::int32_t guard = 2 * nv;
    for (std::int32_t v = nv - 1; nv > 2;)
    {
        // Not a simple polygon: keep what was found.
        if (guard <= 0)
            return triangles;
        --guard;
        std::int32_t u = v;
        if (u >= nv)
            u = 0;
        v = u + 1;
        if (v >= nv)
            v = 0;
        std::int32_t w = v + 1;
        if (w >= nv)
            w = 0;
        if (Snip(u, v, w, nv, indices))
        {
            triangles.push_back(indices[static_cast<std::size_t>(u)]);
            triangles.push_back(indices[static_cast<std::size_t>(v)]);
            triangles.push_back(indices[static_cast<std::size_t>(w)]);
            // Position v now holds the old w, where the next attempt starts.
            indices.erase(indices.begin() + v);
            --nv;
            guard = 2 * nv;
        }
    }
    return triangles;
}

void BuildColliderBand(const std::vector<TerrainPoint>& outline, float depth, std::vector<ZizavEngine::Vector3>& vertices, std::vector<std::int32_t>& triangles)
{
    const std::int32_t k = static_cast<std::int32_t>(outline.size());
    vertices.clear();
    triangles.clear();
    for (const TerrainPoint& p : outline)
    {
        vertices.push_back(ZizavEngine::Vector3 {p.x, p.y, -depth * 0.5f});
        vertices.push_back(ZizavEngine::Vector3 {p.x, p.y, depth * 0.5f});
    }
    const std::int32_t count = 2 * k;
    for (std::int32_t i = 0; i < k; ++i)
        for (std::int32_t offset : {0, 1, 2, 2, 1, 3})
            triangles.push_back((2 * i + offset) % count);
}
}
