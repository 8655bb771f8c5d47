/*
 * Turns a set of contours, holes included, into convex polygons with a limited number of vertices.
 * AddContour collects the input; Decompose then unites it with Clipper, cuts each outer region's
 * holes open into a single outline, clips that into triangles and merges neighbours while they
 * stay convex. The helpers share one convention: outlines and polygons run counter-clockwise, so a
 * positive cross product marks a convex corner. Polygons are index lists into their outline until
 * Decompose rebases them onto the shared vertex array.
 */
#include "Runtime/2D/ConvexPolygonDecomposer.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Integer units for the fill: fine enough for the colliders' 0.0025 welding.
constexpr double kScale = 1e6;

struct Point
{
    double x, y;
};

// Twice the signed area of the triangle o, a, b: positive when it turns left, 0 when the points
// lie on a line. (0,0), (1,0), (0,1) give 1.
double Cross(const Point& o, const Point& a, const Point& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// True only for a crossing inside both segments. Shared end points and touches give a zero and do
// not count, which BridgeHoles needs because a bridge always touches the edges that meet at its
// two ends.
bool SegmentsCross(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

std::vector<Point> FromPath(const ClipperLib::Path& path)
{
    std::vector<Point> points;
    points.reserve(path.size());
    for (const ClipperLib::IntPoint& p : path)
        points.push_back(Point {p.X / kScale, p.Y / kScale});
    return points;
}

// Joins each hole to the outline by a pair of coincident edges, nearest visible vertex first.
void BridgeHoles(std::vector<Point>& outline, std::vector<std::vector<Point>> holes)
{
    // Holes reaching furthest right go first; once joined, their vertices belong to the outline
    // and can take the bridge of a later hole.
    std::sort(holes.begin(), holes.end(), [](const std::vector<Point>& a, const std::vector<Point>& b) {
        const auto maxX = [](const std::vector<Point>& h) {
            double m = -INFINITY;
            for (const Point& p : h)
                m = std::max(m, p.x);
            return m;
        };
        return maxX(a) > maxX(b);
    });
    for (size_t h = 0; h < holes.size(); ++h)
    {
        const std::vector<Point>& hole = holes[h];
        size_t m = 0;
        for (size_t i = 1; i < hole.size(); ++i)
            if (hole[i].x > hole[m].x)
                m = i;
        const Point& from = hole[m];
        size_t best = outline.size();
        double bestDistance = INFINITY;
        for (size_t i = 0; i < outline.size(); ++i)
        {
            const double dx = outline[i].x - from.x, dy = outline[i].y - from.y;
            const double distance = dx * dx + dy * dy;
            // The cheap distance test comes first, so the edge scans run only for a vertex that
            // would beat the best so far.
            if (distance >= bestDistance)
                continue;
            bool visible = true;
            for (size_t j = 0; j < outline.size() && visible; ++j)
                visible = !SegmentsCross(from, outline[i], outline[j], outline[(j + 1) % outline.size()]);
            // Starts at h, as holes joined earlier are already tested as outline edges. The hole
            // itself is included, so the bridge cannot cut through it.
            for (size_t k = h; k < holes.size() && visible; ++k)
                for (size_t j = 0; j < holes[k].size() && visible; ++j)
                    visible = !SegmentsCross(from, outline[i], holes[k][j], holes[k][(j + 1) % holes[k].size()]);
            if (visible)
            {
                best = i;
                bestDistance = distance;
            }
        }
        if (best == outline.size())
            continue;
        // The outline up to best, the hole from m all the way round to m again, then the outline
        // from best on. Both bridge ends thus appear twice: a square with a square hole gives 4 +
        // 4 + 2 = 10 points.
        std::vector<Point> joined(outline.begin(), outline.begin() + static_cast<long>(best) + 1);
        for (size_t i = 0; i <= hole.size(); ++i)
            joined.push_back(hole[(m + i) % hole.size()]);
        joined.insert(joined.end(), outline.begin() + static_cast<long>(best), outline.end());
        outline.swap(joined);
    }
}

// Needs a, b, c counter-clockwise. Points on the border count as inside, so a vertex lying on an
// ear's edge blocks that ear.
bool InTriangle(const Point& p, const Point& a, const Point& b, const Point& c)
{
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Exact comparison is enough here: the points a bridge repeats are copies with identical
// coordinates.
bool Same(const Point& a, const Point& b)
{
    return a.x == b.x && a.y == b.y;
}

// Ear clipping of a counter-clockwise outline; triangles as index triples into the outline.
void Triangulate(const std::vector<Point>& outline, std::vector<int>& triangles)
{
    std::vector<int> ring(outline.size());
    for (size_t i = 0; i < ring.size(); ++i)
        ring[i] = static_cast<int>(i);
    size_t guard = 0;
    // Each pass takes one index out of the ring, by clipping an ear or dropping a corner, and the
    // search then starts again from the first index.
    while (ring.size() > 3 && guard < outline.size() * outline.size() + 16)
    {
        ++guard;
        bool clipped = false;
        for (size_t i = 0; i < ring.size() && !clipped; ++i)
        {
            const int ia = ring[(i + ring.size() - 1) % ring.size()], ib = ring[i], ic = ring[(i + 1) % ring.size()];
            const Point &a = outline[ia], &b = outline[ib], &c = outline[ic];
            if (Cross(a, b, c) <= 0)
                continue;
            bool empty = true;
            for (int j : ring)
            {
                const Point& p = outline[j];
                // Bridge copies of a corner have other indices but the same position; without the
                // position tests they would count as inside and block the ear.
                if (j == ia || j == ib || j == ic || Same(p, a) || Same(p, b) || Same(p, c))
                    continue;
                if (InTriangle(p, a, b, c))
                {
                    empty = false;
                    break;
                }
            }
            if (!empty)
                continue;
            triangles.insert(triangles.end(), {ia, ib, ic});
            ring.erase(ring.begin() + static_cast<long>(i));
            clipped = true;
        }
        // Nothing clips (a degenerate remainder): drop the flattest corner.
        if (!clipped)
        {
            size_t flattest = 0;
            double least = INFINITY;
            for (size_t i = 0; i < ring.size(); ++i)
            {
                // The absolute value is twice the area of the corner's triangle, so the corner
                // whose removal changes the outline least goes, and no triangle is emitted for it.
                const double c = std::fabs(Cross(outline[ring[(i + ring.size() - 1) % ring.size()]], outline[ring[i]], outline[ring[(i + 1) % ring.size()]]));
                if (c < least)
                {
                    least = c;
                    flattest = i;
                }
            }
            ring.erase(ring.begin() + static_cast<long>(flattest));
        }
    }
    if (ring.size() == 3 && Cross(outline[ring[0]], outline[ring[1]], outline[ring[2]]) > 0)
        triangles.insert(triangles.end(), {ring[0], ring[1], ring[2]});
}

// Only a right turn fails; collinear vertices pass, so merged polygons may keep points in the
// middle of a side.
bool IsConvex(const std::vector<int>& polygon, const std::vector<Point>& points)
{
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i)
        if (Cross(points[polygon[i]], points[polygon[(i + 1) % n]], points[polygon[(i + 2) % n]]) < 0)
            return false;
    return true;
}

// Merges neighbouring polygons across a shared edge while the result stays convex and small.
void MergeConvex(std::vector<std::vector<int>>& polygons, const std::vector<Point>& points, int maxVertices)
{
    bool merged = true;
    while (merged)
    {
        merged = false;
        for (size_t p = 0; p < polygons.size() && !merged; ++p)
            for (size_t q = p + 1; q < polygons.size() && !merged; ++q)
            {
                const std::vector<int>& a = polygons[p];
                const std::vector<int>& b = polygons[q];
                // The two ends of the shared edge are counted in both polygons, hence the 2: with
                // a limit of 8, sizes 6 and 4 fit, 6 and 5 do not.
                if (static_cast<int>(a.size() + b.size()) - 2 > maxVertices)
                    continue;
                for (size_t i = 0; i < a.size() && !merged; ++i)
                    for (size_t j = 0; j < b.size() && !merged; ++j)
                    {
                        const int a0 = a[i], a1 = a[(i + 1) % a.size()];
                        const int b0 = b[j], b1 = b[(j + 1) % b.size()];
                        // Both polygons run counter-clockwise, so they pass the shared edge in
                        // opposite directions. Comparing positions instead of indices also finds
                        // the two sides of a bridge.
                        if (!(Same(points[a0], points[b1]) && Same(points[a1], points[b0])))
                            continue;
                        // a from the edge's end round to its start, then b's vertices off the edge.
                        std::vector<int> joined;
                        // For a = {0,1,2} and b = {1,0,3} with i = j = 0, this gives 1, 2, 0 and
                        // the next loop adds 3: the quad {1,2,0,3}.
                        for (size_t k = 0; k < a.size(); ++k)
                            joined.push_back(a[(i + 1 + k) % a.size()]);
                        for (size_t k = 2; k < b.size(); ++k)
                            joined.push_back(b[(j + k) % b.size()]);
                        if (!IsConvex(joined, points))
                            continue;
                        polygons[p] = joined;
                        polygons.erase(polygons.begin() + static_cast<long>(q));
                        merged = true;
                    }
            }
    }
}
}

// Copies count points, the stride being the distance in bytes from one to the next, so they may
// sit inside larger vertex records. memcpy spares the source any alignment; a count of 0 or less
// stores an empty contour.
void ConvexPolygonDecomposer::AddContour(const void* points, int stride, int count)
{
    std::vector<Vector2f> contour(static_cast<size_t>(std::max(count, 0)));
    const unsigned char* bytes = static_cast<const unsigned char*>(points);
    for (int i = 0; i < count; ++i)
        std::memcpy(&contour[static_cast<size_t>(i)], bytes + static_cast<ptrdiff_t>(i) * stride, sizeof(Vector2f));
    m_Contours.push_back(std::move(contour));
}

// The contours stay stored, so another call works on the same set plus any added since. The output
// is cleared first and remains empty when the result is false.
bool ConvexPolygonDecomposer::Decompose(int, int maxVertices)
{
    m_Vertices.clear();
    m_Elements.clear();
    m_MaxVertices = std::max(maxVertices, 3);
    ClipperLib::Paths paths;
    for (const std::vector<Vector2f>& contour : m_Contours)
    {
        ClipperLib::Path path;
        // NaN and infinity have no integer form for llround, so such points are left out; a
        // contour left with fewer than 3 points is dropped.
        for (const Vector2f& p : contour)
            if (std::isfinite(p.x) && std::isfinite(p.y))
                path.push_back(ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(std::llround(p.x * kScale)), static_cast<ClipperLib::cInt>(std::llround(p.y * kScale))));
        if (path.size() >= 3)
            paths.push_back(std::move(path));
    }
    if (paths.empty())
        return false;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::PolyTree tree;
    // With the even-odd rule winding does not matter: a contour lying inside another becomes a
    // hole, and one inside that is solid again.
    if (!clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd))
        return false;
    for (ClipperLib::PolyNode* node = tree.GetFirst(); node != nullptr; node = node->GetNext())
    {
        // GetNext walks the whole tree. Holes are handled with their parent below, while an island
        // inside a hole comes up as an outer node of its own.
        if (node->IsHole() || node->Contour.size() < 3)
            continue;
        ClipperLib::Path outer = node->Contour;
        if (!ClipperLib::Orientation(outer))
            ClipperLib::ReversePath(outer);
        std::vector<Point> outline = FromPath(outer);
        std::vector<std::vector<Point>> holes;
        for (ClipperLib::PolyNode* child : node->Childs)
        {
            ClipperLib::Path hole = child->Contour;
            if (hole.size() < 3)
                continue;
            // Holes must run opposite to the outer contour, so that after bridging the solid area
            // lies to the left of every edge.
            if (ClipperLib::Orientation(hole))
                ClipperLib::ReversePath(hole);
            holes.push_back(FromPath(hole));
        }
        BridgeHoles(outline, holes);
        std::vector<int> triangles;
        Triangulate(outline, triangles);
        std::vector<std::vector<int>> polygons;
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
            polygons.push_back({triangles[t], triangles[t + 1], triangles[t + 2]});
        MergeConvex(polygons, outline, m_MaxVertices);
        // Polygon indices are local to this outline. If earlier regions left 10 vertices, local
        // index 3 becomes 13.
        const int32_t base = static_cast<int32_t>(m_Vertices.size());
        for (const Point& p : outline)
            m_Vertices.push_back(Vector2f(static_cast<float>(p.x), static_cast<float>(p.y)));
        // Each polygon fills exactly m_MaxVertices slots, so a reader can step by that number:
        // with 6, a quad is stored as four indices and two -1.
        for (const std::vector<int>& polygon : polygons)
            for (int k = 0; k < m_MaxVertices; ++k)
                m_Elements.push_back(k < static_cast<int>(polygon.size()) ? base + polygon[static_cast<size_t>(k)] : -1);
    }
    return !m_Elements.empty();
}
