/*
 * Moves boxes between spaces and answers distance and containment queries. The transforms come in
 * two forms. The fast one carries centre and half sizes through the matrix, using its absolute
 * values for the sizes, while the others transform eight corners and gather their bounds. Results
 * go through out parameters, and each function reads its inputs into locals before it can
 * overwrite them.
 */
#include "Runtime/Geometry/AABB.h"

#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"

#include <cmath>
#include <limits>

namespace
{
// extent'_i = sum_j |M_ij| * extent_j over a 3x3 given as Get(row, column).
template<class M>
Vector3f RotateExtent(const M& m, const Vector3f& e)
{
    // Absolute values pick the corner reaching furthest along each output axis. A quarter turn
    // about z takes extent (1, 2, 3) to (2, 1, 3).
    Vector3f out;
    for (int i = 0; i < 3; ++i)
        out[i] = std::fabs(m.Get(i, 0)) * e.x + std::fabs(m.Get(i, 1)) * e.y + std::fabs(m.Get(i, 2)) * e.z;
    return out;
}

void TransformedCorners(const AABB& box, const Matrix4x4f& m, Vector3f& min, Vector3f& max)
{
    Vector3f corners[8];
    GetAABBVertices(box, corners);
    const float inf = std::numeric_limits<float>::infinity();
    // Inverted infinities make the first corner replace both bounds.
    min = Vector3f(inf, inf, inf);
    max = Vector3f(-inf, -inf, -inf);
    for (const Vector3f& corner : corners)
    {
        const Vector3f p = m.MultiplyPoint3(corner);
        min = Min(min, p);
        max = Max(max, p);
    }
}
}

float SqrDistance(const Vector3f& p, const AABB& box)
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // Negative while p lies within the slab, so that axis adds nothing. For centre 0, extent 1
        // and p = (3, 0, 0), only x counts: 2 * 2 = 4.
        const float outside = std::fabs(p[i] - box.m_Center[i]) - box.m_Extent[i];
        if (outside > 0.0f)
            sum += outside * outside;
    }
    return sum;
}

void GetAABBVertices(const AABB& box, Vector3f out[8])
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    for (int k = 0; k < 8; ++k)
        out[k] = Vector3f(k & 1 ? c.x + e.x : c.x - e.x, k & 2 ? c.y + e.y : c.y - e.y, k & 4 ? c.z + e.z : c.z - e.z);
}

void TransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix(rotation, r);
    const Vector3f extent = RotateExtent(r, box.m_Extent);
    out.m_Center = position + r.MultiplyVector3(box.m_Center);
    out.m_Extent = extent;
}

void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    const Vector3f extent = RotateExtent(m, box.m_Extent);
    out.m_Center = m.MultiplyPoint3(box.m_Center);
    out.m_Extent = extent;
}

void TransformAABBSlow(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    Vector3f min, max;
    TransformedCorners(box, m, min, max);
    out.m_Center = (max + min) * 0.5f;
    out.m_Extent = (max - min) * 0.5f;
}

void TransformAABBSlowMinMax(const AABB& box, const Matrix4x4f& m, MinMaxAABB& out)
{
    TransformedCorners(box, m, out.m_Min, out.m_Max);
}

void TransformMinMaxBox(const MinMaxAABB& box, const Matrix4x4f& m, MinMaxAABB& out)
{
    // Copied because out may be box, and the writes below would otherwise change corners still to
    // be read.
    const Vector3f lo = box.m_Min, hi = box.m_Max;
    const float inf = std::numeric_limits<float>::infinity();
    out.m_Min = Vector3f(inf, inf, inf);
    out.m_Max = Vector3f(-inf, -inf, -inf);
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f p = m.MultiplyPoint3(Vector3f((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z));
        out.m_Min = Min(out.m_Min, p);
        out.m_Max = Max(out.m_Max, p);
    }
}

void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix(rotation, r);
    // The transpose inverts a pure rotation only, so the rotation must carry no scale.
    r.Transpose();
    const Vector3f extent = RotateExtent(r, box.m_Extent);
    // The translation is undone before the rotation, the reverse of TransformAABB.
    out.m_Center = r.MultiplyVector3(box.m_Center - position);
    out.m_Extent = extent;
}

bool IsContainedInAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    // The negated test also returns false when a bound is NaN.
    for (int i = 0; i < 3; ++i)
        if (!(innerMax[i] <= outerMax[i] && innerMin[i] >= outerMin[i]))
            return false;
    return true;
}
