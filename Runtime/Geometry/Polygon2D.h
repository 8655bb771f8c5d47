#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

class Sprite;

// A 2D shape of closed paths of points. Paths may be empty. The path list and every path the
// polygon makes carry the polygon's memory label.
class Polygon2D
{
public:
    using TPath = dynamic_array<Vector2f>;

    explicit Polygon2D(MemLabelId memLabel = kMemDynamicArray)
        : m_Paths(memLabel), m_MemLabel(memLabel) {}

    static const char* GetTypeString() { return "Polygon2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Paths, "m_Paths");
        transfer.Align();
    }

    MemLabelId GetMemLabel() const { return m_MemLabel; }
    size_t GetPathCount() const { return m_Paths.size(); }
    const TPath& GetPath(size_t index) const { return m_Paths[index]; }

    // New paths are empty; removed paths are freed.
    void SetPathCount(unsigned count);
    // Index 0 on a polygon without paths first makes one path. An index out of range logs
    // "Failed setting path. Index is out of bounds." and changes nothing.
    void SetPath(int index, const Vector2f* points, size_t count);
    void SetPath(int index, const TPath& points) { SetPath(index, points.data(), points.size()); }
    // Frees every path and the path list.
    void Clear();

    // The sprite's physics outlines, one path each, or without them the outlines traced from
    // its texture; offset added to every point. Defined with the sprites.
    void GenerateFromSprite(Sprite& sprite, const Vector2f& offset, float detail, int alphaTolerance, bool holeDetection);
    // One path of n points, starting at (centre.x - radius.x, centre.y) and turning by
    // 2 pi / n, with y growing.
    void CreateEllipse(int pointCount, const Vector2f& radius, const Vector2f& center);
    // Points with an infinite or NaN coordinate become (0, 0).
    void ReplaceNonFinitePoints();
    // One path: (-1, -1), (1, -1), (1, 1), (-1, 1).
    void SetDefaultShape();

private:
    dynamic_array<TPath> m_Paths;
    MemLabelId m_MemLabel;
};

// Frees a path's points, leaving it with size and capacity 0.
void ClearPath(Polygon2D::TPath& path);
