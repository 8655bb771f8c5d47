/*
 * Implements a capsule as a Box2D shape, together with point, ray, mass and contact operations on
 * Box2D shapes. ToPolygon and FromPolygon convert between the capsule and the two-vertex polygon
 * that fixtures carry; the point, ray and mass functions send such polygons to the capsule's own
 * maths and leave other shapes to Box2D. CollideShapes2D goes the opposite way: it turns edges and
 * chain children into two-vertex polygons so that Box2D's polygon routines can handle them.
 */
#include "Modules/Physics2D/CapsuleShape2D.h"

#include "Modules/Physics2D/Physics2DTuning.h"

#include <box2d/b2_block_allocator.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>

#include <cmath>
#include <new>

namespace
{
constexpr float kEpsilon = 1.1920929e-07f;

// An edge or chain child as a two-vertex polygon with its radius.
void SegmentPolygon(b2PolygonShape& polygon, const b2Vec2& p, const b2Vec2& q, float radius)
{
    // The fields are filled directly because b2PolygonShape::Set expects at least three vertices.
    polygon.m_count = 2;
    polygon.m_vertices[0] = p;
    polygon.m_vertices[1] = q;
    polygon.m_centroid = 0.5f * (p + q);
    // One normal for each direction round the two-vertex loop: p (-1, 0) and q (1, 0) give (0,
    // -1), then (0, 1). Coinciding points leave both normals at about zero length.
    b2Vec2 normal(q.y - p.y, -(q.x - p.x));
    if (normal.Length() >= kEpsilon)
        normal.Normalize();
    polygon.m_normals[0] = normal;
    polygon.m_normals[1] = -normal;
    polygon.m_radius = radius;
}

// Solves |s + t * d| = r for the earlier root, kept multiplied by rr until it has passed the range
// test. From (3, 0) to (-3, 0) against centre (1, 0) and r 0.5, rr is 36, b 3.75, c -12 and sigma
// 9, so a is 9 and the fraction 0.25.
bool EndCircle(b2RayCastOutput* output, const b2RayCastInput& input, const b2Vec2& m, float r)
{
    const b2Vec2 d = input.p2 - input.p1;
    const float rr = b2Dot(d, d);
    const b2Vec2 s = input.p1 - m;
    const float b = b2Dot(s, s) - r * r;
    const float c = b2Dot(s, d);
    const float sigma = c * c - rr * b;
    if (sigma < 0.0f)
        return false;
    const float a = -(c + std::sqrt(sigma));
    // A start inside the circle makes a negative and counts as a miss. Written as a negated range,
    // the test also rejects NaN.
    if (!(0.0f <= a && a <= input.maxFraction * rr))
        return false;
    output->fraction = a / rr;
    output->normal = s + output->fraction * d;
    if (output->normal.Length() >= kEpsilon)
        output->normal.Normalize();
    return true;
}
}

b2CapsuleShape::b2CapsuleShape()
{
    m_type = static_cast<Type>(kCapsuleType);
    m_radius = GetPhysics2DTuning().polygonRadius;
    m_vertex1.SetZero();
    m_vertex2.SetZero();
}

b2Shape* b2CapsuleShape::Clone(b2BlockAllocator* allocator) const
{
    // The copy lives in a block of this allocator, so it has to go back through the allocator's
    // Free with the same size, not through delete.
    void* memory = allocator->Allocate(sizeof(b2CapsuleShape));
    b2CapsuleShape* clone = new (memory) b2CapsuleShape();
    clone->m_type = m_type;
    clone->m_radius = m_radius;
    clone->m_vertex1 = m_vertex1;
    clone->m_vertex2 = m_vertex2;
    return clone;
}

b2Vec2 ClosestPointOnSegment(const b2Vec2& point, const b2Vec2& a, const b2Vec2& b)
{
    const b2Vec2 e = b - a;
    const float length = b2Dot(e, e);
    // length is the squared length. For coinciding end points the division below would have a
    // divisor near zero, so the segment is treated as the point a.
    if (length < kEpsilon * kEpsilon)
        return a;
    const float t = b2Clamp(b2Dot(point - a, e) / length, 0.0f, 1.0f);
    return a + t * e;
}

bool b2CapsuleShape::TestPoint(const b2Transform& xf, const b2Vec2& p) const
{
    // A Box2D transform has no scale, so distances in local space equal those in the world.
    const b2Vec2 local = b2MulT(xf, p);
    const b2Vec2 closest = ClosestPointOnSegment(local, m_vertex1, m_vertex2);
    const b2Vec2 d = local - closest;
    return b2Dot(d, d) <= m_radius * m_radius;
}

// Uses the unnormalized normal n, so along and denominator share a factor of |e| that cancels in
// the quotient. From (0, 2) to (0, -2) against a (1, 0.5) and b (-1, 0.5), denominator is -8 and
// along is 3, which gives the fraction 0.375.
bool b2SegmentRayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Vec2& a, const b2Vec2& b)
{
    const b2Vec2 d = input.p2 - input.p1;
    const b2Vec2 e = b - a;
    const b2Vec2 n(e.y, -e.x);
    const float denominator = d.x * e.y - d.y * e.x;
    // denominator is the dot product of d and n. Rays that run parallel to the segment or come
    // from behind it are not clearly negative here and miss.
    if (!(denominator < -100.0f * kEpsilon))
        return false;
    const float along = (input.p1.x - a.x) * e.y - (input.p1.y - a.y) * e.x;
    if (!(0.0f <= along && along <= input.maxFraction * -denominator))
        return false;
    const float mu = d.y * (input.p1.x - a.x) - d.x * (input.p1.y - a.y);
    const float limit = std::fabs(denominator);
    // mu / limit is the position along the segment, 0 at a and 1 at b. The small slack at both
    // ends accepts rays that rounding puts just past an end point.
    if (!(-100.0f * kEpsilon * limit <= mu && mu <= (1.0f + 100.0f * kEpsilon) * limit))
        return false;
    output->normal = n;
    if (n.Length() >= kEpsilon)
        output->normal.Normalize();
    output->fraction = along / -denominator;
    return true;
}

// A start inside the capsule is a miss, as in Box2D's own shapes. Otherwise the side facing the
// start is tried, then the end circle whose centre is nearer to the start, then the other.
bool b2CapsuleShape::RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& xf, int32) const
{
    if (TestPoint(xf, input.p1))
        return false;
    const b2Vec2 w1 = b2Mul(xf, m_vertex1);
    const b2Vec2 w2 = b2Mul(xf, m_vertex2);
    const b2Vec2 e = w2 - w1;
    const float r = m_radius;
    const float side = e.x * (w1.y - input.p1.y) - e.y * (w1.x - input.p1.x);
    // side is |e| times the start's signed distance from the segment's line. A start within r of
    // that line can enter the capsule only through an end. Coinciding end points compare 0 with 0,
    // which also skips the division by e.Length().
    if (side * side > b2Dot(e, e) * r * r)
    {
        const float k = r / e.Length();
        // The sign of side picks the facing side, and the order of its end points turns the normal
        // outward. With ends (-1, 0) and (1, 0), r 0.5 and a start at (0, 2), side is -4 and the
        // segment runs from (1, 0.5) to (-1, 0.5).
        const bool hit = side < 0.0f ? b2SegmentRayCast(output, input, b2Vec2(w2.x - e.y * k, w2.y + e.x * k), b2Vec2(w1.x - e.y * k, w1.y + e.x * k))
                                     : b2SegmentRayCast(output, input, b2Vec2(w1.x + e.y * k, w1.y - e.x * k), b2Vec2(w2.x + e.y * k, w2.y - e.x * k));
        if (hit)
            return true;
    }
    const b2Vec2 d = input.p2 - input.p1;
    // EndCircle divides by the squared ray length, so a ray of almost no length has to stop here.
    if (b2Dot(d, d) < kEpsilon)
        return false;
    const bool secondFirst = (w2 - input.p1).LengthSquared() < (w1 - input.p1).LengthSquared();
    const b2Vec2& nearer = secondFirst ? w2 : w1;
    const b2Vec2& farther = secondFirst ? w1 : w2;
    return EndCircle(output, input, nearer, r) || EndCircle(output, input, farther, r);
}

void b2CapsuleShape::ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32) const
{
    const b2Vec2 w1 = b2Mul(xf, m_vertex1);
    const b2Vec2 w2 = b2Mul(xf, m_vertex2);
    aabb->lowerBound.Set(std::min(w1.x, w2.x) - m_radius, std::min(w1.y, w2.y) - m_radius);
    aabb->upperBound.Set(std::max(w1.x, w2.x) + m_radius, std::max(w1.y, w2.y) + m_radius);
}

void b2CapsuleShape::ComputeMass(b2MassData* massData, float density) const
{
    const b2Vec2 d = m_vertex2 - m_vertex1;
    const float length = d.Length();
    const float r = m_radius;
    const float pi = 3.14159274f;
    const float rectangle = density * 2.0f * r * length;
    const float circle = density * pi * r * r;
    massData->mass = rectangle + circle;
    massData->center = 0.5f * (m_vertex1 + m_vertex2);
    // Box2D expects the inertia about the shape's local origin, hence the last term, which shifts
    // it from the capsule's centre.
    massData->I = rectangle * (length * length + r * r) / 12.0f + circle * (length * length / 4.0f + r * r / 2.0f) + massData->mass * b2Dot(massData->center, massData->center);
}

// The polygon is left untouched on failure. Coinciding end points are accepted, and a NaN radius
// fails the first comparison.
bool b2CapsuleShape::ToPolygon(b2PolygonShape& polygon) const
{
    if (!(m_radius > 0.0f) || !std::isfinite(m_radius) || !std::isfinite(m_vertex1.x) || !std::isfinite(m_vertex1.y) || !std::isfinite(m_vertex2.x) ||
        !std::isfinite(m_vertex2.y))
        return false;
    SegmentPolygon(polygon, m_vertex1, m_vertex2, m_radius);
    return true;
}

// The vertex count is the only mark, so an edge converted by SegmentPolygon would also be read as
// a capsule.
bool b2CapsuleShape::IsCapsulePolygon(const b2Shape& shape)
{
    return shape.GetType() == b2Shape::e_polygon && static_cast<const b2PolygonShape&>(shape).m_count == 2;
}

b2CapsuleShape b2CapsuleShape::FromPolygon(const b2PolygonShape& polygon)
{
    b2CapsuleShape capsule;
    capsule.m_radius = polygon.m_radius;
    capsule.m_vertex1 = polygon.m_vertices[0];
    capsule.m_vertex2 = polygon.m_vertices[1];
    return capsule;
}

// Box2D's polygon point test ignores the radius, so a capsule polygon would lose its whole
// thickness there.
bool TestShapePoint2D(const b2Shape& shape, const b2Transform& xf, const b2Vec2& point)
{
    if (b2CapsuleShape::IsCapsulePolygon(shape))
        return b2CapsuleShape::FromPolygon(static_cast<const b2PolygonShape&>(shape)).TestPoint(xf, point);
    return shape.TestPoint(xf, point);
}

bool RayCastShape2D(const b2Shape& shape, b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& xf, int32 child)
{
    if (b2CapsuleShape::IsCapsulePolygon(shape))
        return b2CapsuleShape::FromPolygon(static_cast<const b2PolygonShape&>(shape)).RayCast(output, input, xf, 0);
    return shape.RayCast(output, input, xf, child);
}

// Two vertices enclose no area, so Box2D's polygon formula cannot supply the mass of a capsule
// polygon.
void ComputeShapeMass2D(const b2Shape& shape, float density, b2MassData& mass)
{
    if (b2CapsuleShape::IsCapsulePolygon(shape))
        b2CapsuleShape::FromPolygon(static_cast<const b2PolygonShape&>(shape)).ComputeMass(&mass, density);
    else
        shape.ComputeMass(&mass, density);
}

// A b2CapsuleShape passed directly matches no branch and gives false; it has to come in its
// ToPolygon form. segmentA and segmentB are locals of the whole function because shapeA and shapeB
// may point at them until the end.
bool CollideShapes2D(b2Manifold& manifold, const b2Shape& a, int32 childA, const b2Transform& xfA, const b2Shape& b, int32 childB, const b2Transform& xfB)
{
    manifold.pointCount = 0;
    // Edges and chain children meet capsules and polygons as two-vertex polygons.
    b2PolygonShape segmentA, segmentB;
    const b2Shape* shapeA = &a;
    const b2Shape* shapeB = &b;
    const auto asPolygon = [](const b2Shape& shape, int32 child, b2PolygonShape& out) -> const b2Shape* {
        if (shape.GetType() == b2Shape::e_edge)
        {
            const b2EdgeShape& edge = static_cast<const b2EdgeShape&>(shape);
            SegmentPolygon(out, edge.m_vertex1, edge.m_vertex2, edge.m_radius);
            return &out;
        }
        if (shape.GetType() == b2Shape::e_chain)
        {
            // child selects one edge of the chain. Just its two end points are taken over, so the
            // neighbouring vertices that Box2D uses to smooth chain contacts have no effect here.
            b2EdgeShape edge;
            static_cast<const b2ChainShape&>(shape).GetChildEdge(&edge, child);
            SegmentPolygon(out, edge.m_vertex1, edge.m_vertex2, shape.m_radius);
            return &out;
        }
        return &shape;
    };
    shapeA = asPolygon(a, childA, segmentA);
    shapeB = asPolygon(b, childB, segmentB);
    const b2Shape::Type typeA = shapeA->GetType();
    const b2Shape::Type typeB = shapeB->GetType();
    if (typeA == b2Shape::e_circle && typeB == b2Shape::e_circle)
        b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(shapeA), xfA, static_cast<const b2CircleShape*>(shapeB), xfB);
    else if (typeA == b2Shape::e_polygon && typeB == b2Shape::e_circle)
        b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(shapeA), xfA, static_cast<const b2CircleShape*>(shapeB), xfB);
    else if (typeA == b2Shape::e_circle && typeB == b2Shape::e_polygon)
    {
        // Box2D's routine wants the polygon first: flip the manifold's frame afterwards.
        b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(shapeB), xfB, static_cast<const b2CircleShape*>(shapeA), xfA);
        // The routine describes the contact in the polygon's frame and labels it e_faceA. The
        // polygon is shape B here, so changing the label is enough.
        return manifold.pointCount > 0 ? (manifold.type = b2Manifold::e_faceB, true) : false;
    }
    else if (typeA == b2Shape::e_polygon && typeB == b2Shape::e_polygon)
        b2CollidePolygons(&manifold, static_cast<const b2PolygonShape*>(shapeA), xfA, static_cast<const b2PolygonShape*>(shapeB), xfB);
    else
        return false;
    return manifold.pointCount > 0;
}
