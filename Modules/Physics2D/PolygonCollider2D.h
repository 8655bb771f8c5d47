#pragma once

#include "Modules/Physics2D/Collider2D.h"
#include "Runtime/Geometry/Polygon2D.h"

// Closed paths in local space, possibly concave or holed, cut into convex Box2D polygons.
class PolygonCollider2D : public Collider2D, public ColliderTilingExtension
{
    DECLARE_OBJECT_CLASS(PolygonCollider2D, Collider2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    PolygonCollider2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    const Polygon2D& GetPoints() const { return m_Points; }
    Polygon2D& GetPointsForEdit() { return m_Points; }
    // Non-finite points become (0, 0), then the shapes are rebuilt.
    void OnPathsChanged();
    // The sprite's outline, else the pentagon of the renderer's bounds (radius 1 about the origin
    // without one).
    void ResetOnAdd() override;
    int GetCompositeMode() const override { return 2; }
    // Path 0 becomes the polygon's first path.
    void OnSetPolygon2D(const Polygon2D& polygon) override;
    // The paths (tiled, united and cleaned when tiling is on) with the offset, under the matrix.
    bool GetCompositePaths(std::vector<std::vector<ClipperLib::IntPoint>>& paths, const Matrix4x4f& m) override;

protected:
    bool CreateShapes(std::vector<b2Shape*>& shapes, const Matrix4x4f& shapeToBody) override;
    void OnTilingChanged() override { RecreateShapes(); }

private:
    // The sprite's tiled version of the paths; false when it left nothing.
    bool TiledPaths(std::vector<std::vector<ClipperLib::IntPoint>>& cleaned, const Matrix4x4f& m, const Vector2f& offset);
    bool DecomposePaths(std::vector<b2Shape*>& shapes, const Polygon2D& paths, const Matrix4x4f& m, const Vector2f& offset);

    Polygon2D m_Points;
};

template<class TransferFunction>
void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferTiling(transfer);
    transfer.Transfer(m_Points, "m_Points");
    transfer.Align();
}

// One path mapped into the body's frame and welded at sqrt(weldSquared); 0 points when any
// point is not finite or lies beyond 1,000,000 units.
int TransformPath(const Vector2f* points, int count, const Matrix4x4f& m, const Vector2f& offset, float weldSquared, std::vector<Vector2f>& out);
