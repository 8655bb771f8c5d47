#pragma once

#include "Runtime/Math/Vector2f.h"

#include <cstdint>
#include <vector>

// Cuts closed contours into convex polygons: the contours are filled with the odd rule
// (nested contours make holes), triangulated and the triangles merged into convex polygons of
// at most the asked size. Elements are index lists of that size with -1 in empty slots.
class ConvexPolygonDecomposer
{
public:
    static constexpr int kWindingOdd = 0;

    // Points are read every stride bytes, two floats each.
    void AddContour(const void* points, int stride, int count);
    bool Decompose(int windingRule, int maxVertices);

    int GetElementCount() const { return static_cast<int>(m_Elements.size()) / (m_MaxVertices > 0 ? m_MaxVertices : 1); }
    const int32_t* GetElements() const { return m_Elements.data(); }
    const Vector2f* GetVertices() const { return m_Vertices.data(); }
    int GetVertexCount() const { return static_cast<int>(m_Vertices.size()); }

private:
    std::vector<std::vector<Vector2f>> m_Contours;
    std::vector<Vector2f> m_Vertices;
    std::vector<int32_t> m_Elements;
    int m_MaxVertices = 0;
};
