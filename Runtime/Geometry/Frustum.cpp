/*
 * Derives points, spheres and bounds from a frustum given as eight corners, and clips polygons for
 * shadow and viewport fitting. Corner order is shared by the whole file: i and i + 4 are the near
 * and far ends of one side edge. Viewport bounds are clipped in homogeneous space before the
 * divide, whereas ClipFrustumToAABB works on world polygons, passing them plane by plane through
 * ClipPolygonAgainstPlane and then sweeping the surviving points with SweepExit.
 */
#include "Runtime/Geometry/Frustum.h"

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kCornerNDC[8][3] = {
    {-1, -1, -1},
    {1, -1, -1},
    {1, 1, -1},
    {-1, 1, -1},
    {-1, -1, 1},
    {1, -1, 1},
    {1, 1, 1},
    {-1, 1, 1},
};

float Determinant(const float rows[4][4])
{
    Matrix4x4f m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.Get(r, c) = rows[r][c];
    return m.GetDeterminant();
}

// Sphere on the diagonal a-b when it also holds c and d.
bool DiagonalSphere(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d, Vector3f& center, float& radius)
{
    // The smallest sphere through a and b is centred midway between them; it is accepted only if c
    // and d are no further away than a.
    const Vector3f m = (a + b) * 0.5f;
    const float r2 = SqrMagnitude(a - m);
    if (r2 >= SqrMagnitude(c - m) && r2 >= SqrMagnitude(d - m))
    {
        center = m;
        radius = std::sqrt(r2);
        return true;
    }
    return false;
}

// Homogeneous clip-space polygon, clipped in place by one of the two near stages.
struct ClipSpacePolygon
{
    int count = 0;
    Vector4f points[2 * kClipPolygonMaxPoints];
};

// Keeps the part where value is non-negative. The two polygons must be different objects, since
// out is emptied before in is read.
template<class Value>
void ClipHomogeneous(const ClipSpacePolygon& in, ClipSpacePolygon& out, Value value)
{
    out.count = 0;
    const int capacity = int(sizeof(out.points) / sizeof(out.points[0]));
    for (int i = 0; i < in.count && out.count < capacity; ++i)
    {
        const Vector4f& vi = in.points[i];
        const Vector4f& vj = in.points[(i + 1) % in.count];
        const float di = value(vi);
        const float dj = value(vj);
        if (di >= 0.0f)
            out.points[out.count++] = vi;
        // An endpoint at exactly zero gives no crossing, because it is already kept as a vertex.
        if (di * dj < 0.0f && out.count < capacity)
        {
            // The signs differ here, so t lies between 0 and 1. Values 1 and -2 give t = 1/3.
            const float t = di / (di - dj);
            out.points[out.count++] = vi + (vj - vi) * t;
        }
    }
}

// Slab test of p - s * direction, s >= 0; on success exit is where it leaves the box.
bool SweepExit(const Vector3f& p, const Vector3f& direction, const MinMaxAABB& box, Vector3f& exit)
{
    // Starts at 0 so that only the part of the line reached by moving against direction counts.
    float nearS = 0.0f;
    float farS = 1e30f;
    for (int axis = 2; axis >= 0; --axis)
    {
        const float d = direction[axis];
        // Dividing by such a small component would be useless; a line parallel to the slab only
        // has to lie within it.
        if (std::fabs(d) <= 1e-10f)
        {
            if (p[axis] < box.m_Min[axis] || p[axis] > box.m_Max[axis])
                return false;
            continue;
        }
        float s0 = (p[axis] - box.m_Min[axis]) / d;
        float s1 = (p[axis] - box.m_Max[axis]) / d;
        // A positive component meets the max side first when moving backwards, so the two values
        // come out in reverse order.
        if (s0 > s1)
            std::swap(s0, s1);
        nearS = std::max(nearS, s0);
        farS = std::min(farS, s1);
        if (nearS > farS)
            return false;
    }
    // For p = (0.5, 0.5, 1), direction (0, 0, 1) and a box from 0 to 2, z gives -1 and 1, so the
    // exit is (0.5, 0.5, 0).
    exit = p - direction * farS;
    return true;
}
}

void GetFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f corners[8])
{
    for (int i = 0; i < 8; ++i)
    {
        const Vector4f p = clipToWorld.MultiplyVector4(Vector4f(kCornerNDC[i][0], kCornerNDC[i][1], kCornerNDC[i][2], 1.0f));
        // Guards the divide below against a corner at infinity.
        if (std::fabs(p.w) <= 1e-7f)
            corners[i] = Vector3f::zero;
        else
            corners[i] = Vector3f(p.x / p.w, p.y / p.w, p.z / p.w);
    }
}

void GetFrustumSliceCorners(const Vector3f corners[8], float a, float b, Vector3f out[8])
{
    for (int i = 0; i < 4; ++i)
    {
        // Both ends are copied before either is written, so out may be the same array as corners.
        const Vector3f nearCorner = corners[i];
        const Vector3f farCorner = corners[i + 4];
        out[i] = Lerp(nearCorner, farCorner, a);
        out[i + 4] = Lerp(nearCorner, farCorner, b);
    }
}

void GetFrustumBoundingSphere(const Vector3f corners[8], Vector3f& center, float& radius)
{
    // Two opposite corners of the near face and the two on the other diagonal of the far face, so
    // an ordinary frustum gives four points that are not coplanar.
    const Vector3f p[4] = {corners[0], corners[3], corners[5], corners[7]};
    // Far diagonal first, then near. When either sphere holds all four points, the circumsphere
    // would be no smaller and the determinants are skipped.
    if (DiagonalSphere(p[2], p[3], p[0], p[1], center, radius) || DiagonalSphere(p[0], p[1], p[2], p[3], center, radius))
        return;

    // Each point satisfies s = 2 * dot(center, p) + k with k = radius^2 - |center|^2. Cramer's
    // rule solves these four equations, each of dx, dy and dz having s in place of one coordinate
    // column.
    float a[4][4], dx[4][4], dy[4][4], dz[4][4], c[4][4];
    for (int i = 0; i < 4; ++i)
    {
        const float x = p[i].x, y = p[i].y, z = p[i].z;
        const float s = x * x + y * y + z * z;
        const float rowA[4] = {x, y, z, 1}, rowX[4] = {s, y, z, 1}, rowY[4] = {x, s, z, 1}, rowZ[4] = {x, y, s, 1}, rowC[4] = {s, x, y, z};
        std::copy(rowA, rowA + 4, a[i]);
        std::copy(rowX, rowX + 4, dx[i]);
        std::copy(rowY, rowY + 4, dy[i]);
        std::copy(rowZ, rowZ + 4, dz[i]);
        std::copy(rowC, rowC + 4, c[i]);
    }
    const float detA = Determinant(a);
    center = Vector3f(Determinant(dx), Determinant(dy), Determinant(dz)) * 0.5f / detA;
    // Moving the s column from last to first flips the determinant's sign, hence the minus. For
    // the cube of corners at +-1, center is 0 and the quotient is -3, so radius is sqrt(3).
    radius = std::sqrt(SqrMagnitude(center) - Determinant(c) / detA);
}

void GetSpotPyramidPoints(float distance, float focal, const Matrix4x4f& localToWorld, Vector3f out[5])
{
    // Half width of the pyramid's base: distance 2 with focal 0.5 gives 4.
    const float s = distance / focal;
    out[0] = localToWorld.GetPosition();
    out[1] = localToWorld.MultiplyPoint3(Vector3f(-s, -s, distance));
    out[2] = localToWorld.MultiplyPoint3(Vector3f(s, -s, distance));
    out[3] = localToWorld.MultiplyPoint3(Vector3f(s, s, distance));
    out[4] = localToWorld.MultiplyPoint3(Vector3f(-s, s, distance));
}

void ProjectPolygonsToViewportBounds(const Vector3f* points, const uint8_t* vertexCounts, int polygonCount, const Matrix4x4f& worldToClip,
    MinMaxAABB& bounds)
{
    ClipSpacePolygon polygon, inFront, visible;
    for (int k = 0; k < polygonCount; ++k)
    {
        polygon.count = std::min<int>(vertexCounts[k], kClipPolygonMaxPoints);
        for (int i = 0; i < polygon.count; ++i)
            polygon.points[i] = worldToClip.MultiplyVector4(Vector4f(points[i], 1.0f));
        // Advances by the full count even when the polygon was cut to kClipPolygonMaxPoints, so
        // the next polygon still starts at its own first point.
        points += vertexCounts[k];

        // Points with negative w would come out mirrored by the divide, so they are cut away
        // before the near plane z = -w is applied.
        ClipHomogeneous(polygon, inFront, [](const Vector4f& v) { return v.w; });
        ClipHomogeneous(inFront, visible, [](const Vector4f& v) { return v.z + v.w; });
        for (int i = 0; i < visible.count; ++i)
        {
            const Vector4f& v = visible.points[i];
            const Vector3f p(v.x / v.w, v.y / v.w, v.z / v.w);
            bounds.m_Min = Min(bounds.m_Min, p);
            bounds.m_Max = Max(bounds.m_Max, p);
        }
    }
    // If no point was visible, bounds that came in as inverted infinities stay inverted, which
    // lets the caller recognise an empty result.
    bounds.m_Min = Max(bounds.m_Min, Vector3f(-1.0f, -1.0f, -1.0f));
    bounds.m_Max = Min(bounds.m_Max, Vector3f(1.0f, 1.0f, 1.0f));
}

// out must not be polygon, as its count is cleared first. cap is only appended to, so the caller
// resets it whenever a new plane begins.
bool ClipPolygonAgainstPlane(const ClipPolygon& polygon, const Plane& plane, ClipPolygon& out, ClipCapPoints& cap)
{
    out.count = 0;
    if (polygon.count < 3)
        return false;
    for (int i = 0; i < polygon.count && out.count < kClipPolygonMaxPoints; ++i)
    {
        const Vector3f& a = polygon.points[i];
        const Vector3f& b = polygon.points[(i + 1) % polygon.count];
        const bool aInside = plane.GetDistanceToPoint(a) >= 0.0f;
        const bool bInside = plane.GetDistanceToPoint(b) >= 0.0f;
        if (aInside)
            out.points[out.count++] = a;
        Vector3f crossing;
        // A vertex lying on the plane counts as inside, so an edge leaving from it yields a
        // crossing at the same place and the point appears twice.
        if (aInside != bInside && out.count < kClipPolygonMaxPoints && IntersectSegmentPlane(a, b, plane, crossing))
        {
            out.points[out.count++] = crossing;
            if (cap.count < kClipCapMaxPoints)
                cap.points[cap.count++] = crossing;
        }
    }
    return out.count > 0;
}

void ClipFrustumToAABB(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box, std::vector<Vector3f>& out)
{
    static constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    // Six faces, and one cap for each of the first five planes.
    constexpr int kMaxPolygons = 11;
    // Two sets used in turn: each plane reads one and writes the other.
    std::vector<ClipPolygon> buffers[2] = {std::vector<ClipPolygon>(kMaxPolygons), std::vector<ClipPolygon>(kMaxPolygons)};
    int counts[2] = {6, 0};
    for (int f = 0; f < 6; ++f)
    {
        buffers[0][f].count = 4;
        for (int i = 0; i < 4; ++i)
            buffers[0][f].points[i] = corners[kFaces[f][i]];
    }

    // Normals point into the box, so a non-negative distance means inside. With m_Min.y = 2, a
    // point at y = 5 gets 5 - 2 = 3 and is kept.
    const Plane planes[6] = {
        Plane(Vector3f(0, 1, 0), -box.m_Min.y),
        Plane(Vector3f(0, -1, 0), box.m_Max.y),
        Plane(Vector3f(1, 0, 0), -box.m_Min.x),
        Plane(Vector3f(-1, 0, 0), box.m_Max.x),
        Plane(Vector3f(0, 0, 1), -box.m_Min.z),
        Plane(Vector3f(0, 0, -1), box.m_Max.z),
    };
    ClipCapPoints cap;
    int current = 0;
    for (int k = 0; k < 6; ++k)
    {
        const int next = 1 - current;
        counts[next] = 0;
        cap.count = 0;
        for (int i = 0; i < counts[current]; ++i)
            if (ClipPolygonAgainstPlane(buffers[current][i], planes[k], buffers[next][counts[next]], cap))
                ++counts[next];
        if (counts[next] == 0)
            return;
        // The cap closes the hole cut by this plane so that later planes can clip it too. Without
        // caps, a box wholly inside the frustum would lose every face and yield nothing. The last
        // plane needs none, because its crossings are already vertices of the clipped faces.
        if (k < 5 && cap.count > 0 && counts[next] < kMaxPolygons)
        {
            ClipPolygon& capPolygon = buffers[next][counts[next]++];
            capPolygon.count = uint8_t(std::min<int>(cap.count, kClipPolygonMaxPoints));
            // Points stay in the order they were collected, pairs from successive polygons, and
            // are not sorted around the outline.
            std::copy(cap.points, cap.points + capPolygon.count, capPolygon.points);
        }
        current = next;
    }

    int surviving = 0;
    for (int i = 0; i < counts[current]; ++i)
        surviving += buffers[current][i].count;
    out.reserve(out.size() + 2 * size_t(surviving));
    for (int i = 0; i < counts[current]; ++i)
    {
        const ClipPolygon& polygon = buffers[current][i];
        for (int j = 0; j < polygon.count; ++j)
        {
            const Vector3f& p = polygon.points[j];
            out.push_back(p);
            Vector3f exit;
            // Rounding can leave p just outside a slab; it is then output without an exit point,
            // so the results can't be read as strict pairs.
            if (SweepExit(p, direction, box, exit))
                out.push_back(exit);
        }
    }
}
