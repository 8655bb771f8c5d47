/*
 * Edits the path list of a polygon and builds simple shapes in it. The code that makes a path
 * passes the polygon's memory label along, and SetPath and CreateEllipse both size the list
 * through SetPathCount before they touch a path.
 */
#include "Runtime/Geometry/Polygon2D.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatMath.h"

#include <cmath>

namespace
{
// A float is infinite or NaN exactly when its eight exponent bits are all set, so one mask covers
// both and ignores the sign.
bool HasNonFiniteBits(float v)
{
    return (FloatAsBits(v) & 0x7f800000u) == 0x7f800000u;
}
}

void ClearPath(Polygon2D::TPath& path)
{
    path.clear_dealloc();
}

void Polygon2D::SetPathCount(unsigned count)
{
    m_Paths.resize(count, TPath(m_MemLabel));
}

void Polygon2D::SetPath(int index, const Vector2f* points, size_t count)
{
    if (index == 0 && m_Paths.empty())
        SetPathCount(1);
    if (index < 0 || size_t(index) >= m_Paths.size())
    {
        LogString("Failed setting path. Index is out of bounds.", 0, "", __LINE__, kLogModeError);
        return;
    }
    // The old points are freed and the path takes the polygon's label.
    TPath copy(m_MemLabel);
    // Copying before the swap keeps the source readable even when points refers into the path
    // being replaced.
    copy.assign(points, points + count);
    m_Paths[index].swap(copy);
}

void Polygon2D::Clear()
{
    m_Paths.clear_dealloc();
}

void Polygon2D::CreateEllipse(int pointCount, const Vector2f& radius, const Vector2f& center)
{
    Clear();
    SetPathCount(1);
    if (pointCount <= 0)
        return;
    TPath& path = m_Paths[0];
    path.reserve(pointCount);
    const float step = 6.2831855f / float(pointCount);
    float theta = 0.0f;
    // The angle starts at 0, where the cosine is 1, hence the leftmost point first.
    for (int k = 0; k < pointCount; ++k, theta += step)
        path.emplace_back(center.x - radius.x * std::cos(theta), center.y + radius.y * std::sin(theta));
}

void Polygon2D::ReplaceNonFinitePoints()
{
    for (TPath& path : m_Paths)
        for (Vector2f& p : path)
            if (HasNonFiniteBits(p.x) || HasNonFiniteBits(p.y))
                p = Vector2f(0.0f, 0.0f);
}

void Polygon2D::SetDefaultShape()
{
    SetPathCount(1);
    TPath& path = m_Paths[0];
    path.emplace_back(-1.0f, -1.0f);
    path.emplace_back(1.0f, -1.0f);
    path.emplace_back(1.0f, 1.0f);
    path.emplace_back(-1.0f, 1.0f);
}
