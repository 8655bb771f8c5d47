#pragma once

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_shape.h>

class b2BlockAllocator;

// A segment with a radius. The packaged Box2D has no fifth shape type and no open contact
// table, so inside fixtures a capsule lives as a two-vertex polygon with the radius, which is
// exactly how its contacts reach Box2D's polygon routines; the engine's queries and mass read
// such a polygon back as this capsule.
class b2CapsuleShape : public b2Shape
{
public:
    static constexpr int kCapsuleType = 4;

    b2CapsuleShape();

    b2Shape* Clone(b2BlockAllocator* allocator) const override;
    int32 GetChildCount() const override { return 1; }
    bool TestPoint(const b2Transform& xf, const b2Vec2& p) const override;
    bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& xf, int32 childIndex) const override;
    void ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32 childIndex) const override;
    void ComputeMass(b2MassData* massData, float density) const override;

    // The two-vertex polygon the world carries; false for a radius that is not finite and above 0.
    bool ToPolygon(b2PolygonShape& polygon) const;
    static bool IsCapsulePolygon(const b2Shape& shape);
    static b2CapsuleShape FromPolygon(const b2PolygonShape& polygon);

    b2Vec2 m_vertex1;
    b2Vec2 m_vertex2;
};

b2Vec2 ClosestPointOnSegment(const b2Vec2& point, const b2Vec2& a, const b2Vec2& b);
// The segment test of the capsule's sides: hits only from the front.
bool b2SegmentRayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Vec2& a, const b2Vec2& b);

// The shape operations of the engine's queries, reading capsule polygons as capsules.
bool TestShapePoint2D(const b2Shape& shape, const b2Transform& xf, const b2Vec2& point);
bool RayCastShape2D(const b2Shape& shape, b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& xf, int32 child);
void ComputeShapeMass2D(const b2Shape& shape, float density, b2MassData& mass);
// A manifold of the two shapes (A's child, B's child); false when the pair has no routine.
bool CollideShapes2D(b2Manifold& manifold, const b2Shape& a, int32 childA, const b2Transform& xfA, const b2Shape& b, int32 childB, const b2Transform& xfB);
