#include "Modules/Physics2D/PhysicsQuery2D.h"

#include "Modules/Physics2D/CapsuleShape2D.h"
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/ProxyQuery2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Transform/Transform.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_time_of_impact.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
constexpr float kAngleLimit = 359.9999f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kTinySquared = 1.4210855e-14f;
constexpr float kInfiniteDistance = 100000.0f;

float DepthOf(const Collider2D& collider)
{
    return collider.GetGameObject().GetTransform().GetPosition().z;
}

bool Finite(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Rules 1 to 4 of every query: triggers, the ignored collider or body, layers, depth.
bool Accepts(const ContactFilter2D& filter, const b2Fixture& fixture, const Collider2D* ignore, const b2Body* ignoreBody)
{
    const Collider2D* collider = GetFixtureCollider(&fixture);
    if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
        return false;
    if (fixture.IsSensor())
    {
        const Physics2DSettings* settings = GetPhysics2DSettings();
        if (!filter.m_UseTriggers || (settings != nullptr && !settings->GetQueriesHitTriggers()))
            return false;
    }
    if (collider == ignore || (ignoreBody != nullptr && fixture.GetBody() == ignoreBody))
        return false;
    if (filter.m_UseLayerMask)
    {
        const uint32_t layer = collider->GetGameObject().GetLayer();
        if (layer >= 32 || (static_cast<uint32_t>(filter.m_LayerMask) & (1u << layer)) == 0)
            return false;
    }
    if (filter.m_UseDepth)
    {
        const float z = DepthOf(*collider);
        const bool inside = std::min(filter.m_MinDepth, filter.m_MaxDepth) <= z && z <= std::max(filter.m_MinDepth, filter.m_MaxDepth);
        if (inside == filter.m_UseOutsideDepth)
            return false;
    }
    return true;
}

bool AcceptsNormal(const ContactFilter2D& filter, const b2Vec2& normal)
{
    if (!filter.m_UseNormalAngle)
        return true;
    float a = std::atan2(normal.y, normal.x) * kRadiansToDegrees;
    a = a - kAngleLimit * std::floor(a / kAngleLimit);
    const float low = std::clamp(filter.m_MinNormalAngle, 0.0f, kAngleLimit);
    const float high = std::clamp(filter.m_MaxNormalAngle, 0.0f, kAngleLimit);
    const bool inside = std::min(low, high) <= a && a <= std::max(low, high);
    return inside != filter.m_UseOutsideNormalAngle;
}

bool QueriesStartInColliders()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    return settings == nullptr || settings->GetQueriesStartInColliders();
}

PhysicsManager2D* ReadyManager()
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (manager == nullptr || manager->IsWorldEmpty() || manager->GetWorld()->IsLocked())
        return nullptr;
    manager->AutoSyncTransforms();
    return manager;
}

class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(const ContactFilter2D& filter, const Collider2D* ignore, const Vector2f& start, const Vector2f& end, std::vector<RaycastHit2D>& results)
        : m_Filter(filter), m_Ignore(ignore), m_Start(start), m_End(end), m_Results(results)
    {
        m_Filter.Normalize();
    }

    int Run(const b2World& world, const PhysicsQuery2D& query, bool forceStartInside)
    {
        const Vector2f d(m_End.x - m_Start.x, m_End.y - m_Start.y);
        const float d2 = d.x * d.x + d.y * d.y;
        if (forceStartInside || QueriesStartInColliders())
        {
            std::vector<Collider2D*> inside;
            query.OverlapPoint(m_Start, m_Filter, m_Ignore, inside);
            Vector2f n(0, 0);
            if (d2 > kTinySquared)
            {
                const float length = std::sqrt(d2);
                n = Vector2f(-d.x / length, -d.y / length);
            }
            for (Collider2D* collider : inside)
                m_Results.push_back(RaycastHit2D {m_Start, m_Start, n, 0.0f, 0.0f, collider});
        }
        if (d2 > kTinySquared && std::isfinite(d2))
        {
            world.RayCast(this, b2Vec2(m_Start.x, m_Start.y), b2Vec2(m_End.x, m_End.y));
            std::sort(m_Results.begin(), m_Results.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.m_Fraction < b.m_Fraction; });
        }
        return static_cast<int>(m_Results.size());
    }

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        if (!Accepts(m_Filter, *fixture, m_Ignore, nullptr) || !AcceptsNormal(m_Filter, normal))
            return -1.0f;
        b2Vec2 hitPoint = point, hitNormal = normal;
        float hitFraction = fraction;
        // Box2D casts a capsule polygon as a bare segment: the capsule answers for itself.
        if (b2CapsuleShape::IsCapsulePolygon(*fixture->GetShape()))
        {
            b2RayCastInput input {b2Vec2(m_Start.x, m_Start.y), b2Vec2(m_End.x, m_End.y), 1.0f};
            b2RayCastOutput output;
            if (!RayCastShape2D(*fixture->GetShape(), &output, input, fixture->GetBody()->GetTransform(), 0))
                return 1.0f;
            hitFraction = output.fraction;
            hitNormal = output.normal;
            hitPoint = (1.0f - hitFraction) * input.p1 + hitFraction * input.p2;
        }
        Collider2D* collider = GetFixtureCollider(fixture);
        const float distance = hitFraction <= 0.0f ? 0.0f : b2Vec2(hitPoint.x - m_Start.x, hitPoint.y - m_Start.y).Length();
        const RaycastHit2D hit {Vector2f(hitPoint.x, hitPoint.y), Vector2f(hitPoint.x, hitPoint.y), Vector2f(hitNormal.x, hitNormal.y), distance, hitFraction, collider};
        for (RaycastHit2D& existing : m_Results)
            if (existing.m_Collider == collider)
            {
                if (hitFraction < existing.m_Fraction)
                    existing = hit;
                return 1.0f;
            }
        m_Results.push_back(hit);
        return 1.0f;
    }

private:
    ContactFilter2D m_Filter;
    const Collider2D* m_Ignore;
    Vector2f m_Start, m_End;
    std::vector<RaycastHit2D>& m_Results;
};

// An AABB query whose shape test the derived query gives; one entry per collider.
class Overlap2DQueryBase : public b2QueryCallback
{
public:
    Overlap2DQueryBase(const ContactFilter2D& filter, const Collider2D* ignore, const Rigidbody2D* ignoreRigidbody, std::vector<Collider2D*>& results)
        : m_Filter(filter), m_Ignore(ignore), m_IgnoreBody(ignoreRigidbody != nullptr ? ignoreRigidbody->GetBody() : nullptr), m_Results(results)
    {
        m_Filter.Normalize();
    }

    int Run(const b2World& world)
    {
        world.QueryAABB(this, GetAABB());
        std::sort(m_Results.begin(), m_Results.end(), [](const Collider2D* a, const Collider2D* b) { return DepthOf(*a) < DepthOf(*b); });
        return static_cast<int>(m_Results.size());
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        if (!Accepts(m_Filter, *fixture, m_Ignore, m_IgnoreBody))
            return true;
        Collider2D* collider = GetFixtureCollider(fixture);
        if (std::find(m_Results.begin(), m_Results.end(), collider) != m_Results.end())
            return true;
        if (TestShape(*fixture))
            m_Results.push_back(collider);
        return true;
    }

    virtual b2AABB GetAABB() const = 0;
    virtual bool TestShape(const b2Fixture& fixture) const = 0;

private:
    ContactFilter2D m_Filter;
    const Collider2D* m_Ignore;
    const b2Body* m_IgnoreBody;
    std::vector<Collider2D*>& m_Results;
};

class OverlapPointQuery2D : public Overlap2DQueryBase
{
public:
    OverlapPointQuery2D(const ContactFilter2D& filter, const Collider2D* ignore, const Rigidbody2D* ignoreRigidbody, std::vector<Collider2D*>& results, const Vector2f& point)
        : Overlap2DQueryBase(filter, ignore, ignoreRigidbody, results), m_Point(point.x, point.y)
    {
    }

    b2AABB GetAABB() const override
    {
        b2AABB box;
        box.lowerBound = box.upperBound = m_Point;
        return box;
    }

    bool TestShape(const b2Fixture& fixture) const override { return TestShapePoint2D(*fixture.GetShape(), fixture.GetBody()->GetTransform(), m_Point); }

private:
    b2Vec2 m_Point;
};

struct CastCandidate2D
{
    b2AABB box;
    b2Fixture* fixture;
    int32 child;
    float timeOfImpact;
    float distance;
    b2Transform castPose;
    b2Transform bodyPose;
};

// A shape swept from start to end against the broad phase's proxies; the derived query gives
// the shape. Candidates are found first, then met in time-of-impact order.
class Cast2DQueryBase : public b2QueryProxyCallback
{
public:
    Cast2DQueryBase(const Vector2f& start, const Vector2f& end, float angle, const ContactFilter2D& filter, const Collider2D* ignore, const b2Body* ignoreBody,
        bool ignoreWholeBody, std::vector<RaycastHit2D>& results)
        : m_Start(start.x, start.y), m_End(end.x, end.y), m_Angle(angle), m_Filter(filter), m_Results(results), m_Ignore(ignore), m_IgnoreBody(ignoreBody), m_IgnoreWholeBody(ignoreWholeBody)
    {
        m_Filter.Normalize();
    }

    bool ReportProxy(b2FixtureProxy* proxy) override
    {
        if (Accepts(m_Filter, *proxy->fixture, m_Ignore, m_IgnoreWholeBody ? m_IgnoreBody : nullptr))
            m_Candidates.push_back(CastCandidate2D {proxy->aabb, proxy->fixture, proxy->childIndex, 0.0f, 0.0f, {}, {}});
        return true;
    }

    virtual const b2Shape& GetShape() const = 0;

    int Run(const b2World& world, bool forceStartInside)
    {
        if (!m_Prepared)
            Prepare();
        m_Results.clear();
        m_Candidates.clear();
        QueryProxyAABB(world, *this, m_SweptAABB);
        const bool startInside = forceStartInside || QueriesStartInColliders();
        std::vector<CastCandidate2D> accepted;
        for (CastCandidate2D& candidate : m_Candidates)
        {
            const b2Body* body = candidate.fixture->GetBody();
            candidate.bodyPose = body->GetTransform();
            m_TOIInput.proxyB.Set(candidate.fixture->GetShape(), candidate.child);
            m_TOIInput.sweepB.localCenter = body->GetLocalCenter();
            m_TOIInput.sweepB.c0 = m_TOIInput.sweepB.c = body->GetWorldCenter();
            m_TOIInput.sweepB.a0 = m_TOIInput.sweepB.a = body->GetAngle();
            m_TOIInput.sweepB.alpha0 = 0.0f;
            m_TOIInput.tMax = 1.0f;
            b2TOIOutput output;
            b2TimeOfImpact(&output, &m_TOIInput);
            if (output.state == b2TOIOutput::e_touching)
            {
                if (output.t <= 1.1920929e-06f && !startInside && Overlapping(candidate))
                    continue;
            }
            else if (!(output.state == b2TOIOutput::e_overlapped && startInside))
                continue;
            const float t = output.t;
            const b2Sweep& sweep = m_TOIInput.sweepA;
            const b2Vec2 centre = (1.0f - t) * sweep.c0 + t * sweep.c;
            candidate.castPose.q.Set((1.0f - t) * sweep.a0 + t * sweep.a);
            candidate.castPose.p = centre - b2Mul(candidate.castPose.q, sweep.localCenter);
            candidate.distance = (candidate.castPose.p - sweep.c0).Length();
            candidate.timeOfImpact = t;
            accepted.push_back(candidate);
        }
        std::sort(accepted.begin(), accepted.end(), [](const CastCandidate2D& a, const CastCandidate2D& b) { return a.timeOfImpact < b.timeOfImpact; });
        for (const CastCandidate2D& candidate : accepted)
            AddCandidateHit(candidate);
        return static_cast<int>(m_Results.size());
    }

private:
    void Prepare()
    {
        m_Prepared = true;
        const b2Shape& shape = GetShape();
        m_StartPose.Set(m_Start, m_Angle);
        b2Transform endPose;
        endPose.Set(m_End, m_Angle);
        b2AABB a, b;
        shape.ComputeAABB(&a, m_StartPose, 0);
        shape.ComputeAABB(&b, endPose, 0);
        m_SweptAABB.Combine(a, b);
        m_TOIInput.proxyA.Set(&shape, 0);
        m_TOIInput.sweepA.localCenter.SetZero();
        m_TOIInput.sweepA.c0 = m_Start;
        m_TOIInput.sweepA.c = m_End;
        m_TOIInput.sweepA.a0 = m_TOIInput.sweepA.a = m_Angle;
        m_TOIInput.sweepA.alpha0 = 0.0f;
        m_TOIInput.tMax = 1.0f;
    }

    bool Overlapping(const CastCandidate2D& candidate) const
    {
        b2DistanceInput input;
        input.proxyA = m_TOIInput.proxyA;
        input.proxyB.Set(candidate.fixture->GetShape(), candidate.child);
        input.transformA = m_StartPose;
        input.transformB = candidate.bodyPose;
        input.useRadii = true;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput output;
        b2Distance(&output, &cache, &input);
        return output.distance < 10.0f * b2_epsilon;
    }

    void AddCandidateHit(const CastCandidate2D& candidate)
    {
        Collider2D* collider = GetFixtureCollider(candidate.fixture);
        for (RaycastHit2D& existing : m_Results)
            if (existing.m_Collider == collider)
            {
                RaycastHit2D hit;
                if (existing.m_Fraction > candidate.timeOfImpact && CreateHit(candidate, hit))
                    existing = hit;
                return;
            }
        RaycastHit2D hit;
        if (CreateHit(candidate, hit))
            m_Results.push_back(hit);
    }

    bool CreateHit(const CastCandidate2D& candidate, RaycastHit2D& hit) const
    {
        // The collider's shape is A, the cast shape B, so the normal points to the cast shape.
        // The pair goes through the engine's shape table, which knows the capsule, rather than a
        // temporary Box2D contact, whose table is closed.
        const b2Shape& shape = GetShape();
        b2Manifold manifold;
        if (!CollideShapes2D(manifold, *candidate.fixture->GetShape(), candidate.child, candidate.bodyPose, shape, 0, candidate.castPose))
            return false;
        b2WorldManifold world;
        world.Initialize(&manifold, candidate.bodyPose, candidate.fixture->GetShape()->m_radius, candidate.castPose, shape.m_radius);
        if (!AcceptsNormal(m_Filter, world.normal))
            return false;
        b2Vec2 point = world.points[0];
        if (manifold.pointCount == 2)
            point = std::fabs(world.separations[0] - world.separations[1]) <= 0.000025f ? 0.5f * (world.points[0] + world.points[1])
                                                                                        : (world.separations[0] < world.separations[1] ? world.points[0] : world.points[1]);
        hit.m_Collider = GetFixtureCollider(candidate.fixture);
        hit.m_Fraction = candidate.timeOfImpact;
        hit.m_Distance = candidate.distance;
        hit.m_Centroid = Vector2f(candidate.castPose.p.x, candidate.castPose.p.y);
        hit.m_Point = Vector2f(point.x, point.y);
        hit.m_Normal = Vector2f(world.normal.x, world.normal.y);
        return true;
    }

    b2Vec2 m_Start, m_End;
    float m_Angle;
    ContactFilter2D m_Filter;
    b2Transform m_StartPose;
    b2AABB m_SweptAABB;
    b2TOIInput m_TOIInput;
    std::vector<RaycastHit2D>& m_Results;
    std::vector<CastCandidate2D> m_Candidates;
    const Collider2D* m_Ignore;
    const b2Body* m_IgnoreBody;
    bool m_IgnoreWholeBody;
    bool m_Prepared = false;
};

class CircleCast2DQuery final : public Cast2DQueryBase
{
public:
    CircleCast2DQuery(const Vector2f& start, const Vector2f& end, float angle, const ContactFilter2D& filter, const Collider2D* ignore, const b2Body* ignoreBody,
        bool ignoreWholeBody, std::vector<RaycastHit2D>& results, float radius)
        : Cast2DQueryBase(start, end, angle, filter, ignore, ignoreBody, ignoreWholeBody, results)
    {
        m_Circle.m_p.SetZero();
        m_Circle.m_radius = radius;
    }

    const b2Shape& GetShape() const override { return m_Circle; }

private:
    b2CircleShape m_Circle;
};

Vector2f Unit(const Vector2f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f && std::isfinite(length) ? Vector2f(v.x / length, v.y / length) : Vector2f(0, 0);
}

int CopyHits(const std::vector<RaycastHit2D>& hits, RaycastHit2D* results, int capacity, bool infinite)
{
    const int n = std::min(capacity, static_cast<int>(hits.size()));
    for (int i = 0; i < n; ++i)
    {
        results[i] = hits[i];
        if (infinite)
            results[i].m_Fraction *= kInfiniteDistance;
    }
    return n;
}
}

ContactFilter2D ContactFilter2D::CreateLegacyFilter(int32_t layerMask, float minDepth, float maxDepth)
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    ContactFilter2D filter {};
    filter.m_UseTriggers = settings == nullptr || settings->GetQueriesHitTriggers();
    filter.m_UseLayerMask = true;
    filter.m_UseDepth = true;
    filter.m_LayerMask = layerMask;
    filter.m_MinDepth = std::isnan(minDepth) ? -INFINITY : minDepth;
    filter.m_MaxDepth = std::isnan(maxDepth) ? INFINITY : maxDepth;
    filter.m_MinNormalAngle = 0.0f;
    filter.m_MaxNormalAngle = kAngleLimit;
    filter.Normalize();
    return filter;
}

void ContactFilter2D::Normalize()
{
    if (std::isinf(m_MinDepth))
        m_MinDepth = -FLT_MAX;
    if (std::isinf(m_MaxDepth))
        m_MaxDepth = FLT_MAX;
    if (m_MaxDepth < m_MinDepth)
        std::swap(m_MinDepth, m_MaxDepth);
    if (!std::isfinite(m_MinNormalAngle) || m_MinNormalAngle < 0.0f)
        m_MinNormalAngle = 0.0f;
    else if (m_MinNormalAngle > kAngleLimit)
        m_MinNormalAngle = kAngleLimit;
    if (!std::isfinite(m_MaxNormalAngle))
        m_MaxNormalAngle = kAngleLimit;
    else if (m_MaxNormalAngle < 0.0f)
        m_MaxNormalAngle = 0.0f;
    else if (m_MaxNormalAngle > kAngleLimit)
        m_MaxNormalAngle = kAngleLimit;
    if (m_MaxNormalAngle < m_MinNormalAngle)
        std::swap(m_MinNormalAngle, m_MaxNormalAngle);
}

int PhysicsQuery2D::RaycastAll(const Vector2f& start, const Vector2f& end, const ContactFilter2D& filter, const Collider2D* ignore, bool forceStartInside,
    std::vector<RaycastHit2D>& results) const
{
    PhysicsManager2D* manager = ReadyManager();
    if (manager == nullptr || !Finite(start) || !Finite(end))
        return 0;
    Raycast2DQuery query(filter, ignore, start, end, results);
    return query.Run(*manager->GetWorld(), *this, forceStartInside);
}

int PhysicsQuery2D::Raycast(const Vector2f& origin, const Vector2f& direction, float distance, const ContactFilter2D& filter, const Collider2D* ignore,
    bool forceStartInside, RaycastHit2D* results, int capacity) const
{
    if (capacity <= 0 || results == nullptr)
        return 0;
    PhysicsManager2D* manager = ReadyManager();
    if (manager == nullptr || !Finite(origin))
        return 0;
    const Vector2f dir = Unit(direction);
    const bool infinite = std::isinf(distance) && distance > 0.0f;
    const float d = infinite ? kInfiniteDistance : distance;
    Vector2f end(origin.x + dir.x * d, origin.y + dir.y * d);
    if (!Finite(end))
        end = Vector2f(origin.x + dir.x * kInfiniteDistance, origin.y + dir.y * kInfiniteDistance);
    std::vector<RaycastHit2D> hits;
    Raycast2DQuery query(filter, ignore, origin, end, hits);
    query.Run(*manager->GetWorld(), *this, forceStartInside);
    return CopyHits(hits, results, capacity, infinite);
}

int PhysicsQuery2D::CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance, const ContactFilter2D& filter,
    const Collider2D* ignore, bool ignoreWholeBody, RaycastHit2D* results, int capacity) const
{
    // A NaN radius is not caught by the comparison; it is refused with the other non-finite input.
    if (capacity <= 0 || results == nullptr || radius <= 0.0001f || !std::isfinite(radius))
        return 0;
    PhysicsManager2D* manager = ReadyManager();
    if (manager == nullptr || !Finite(origin))
        return 0;
    const Vector2f dir = Unit(direction);
    const bool infinite = std::isinf(distance) && distance > 0.0f;
    const float d = infinite ? kInfiniteDistance : distance;
    const Vector2f end(origin.x + dir.x * d, origin.y + dir.y * d);
    if (!Finite(end))
        return 0;
    const b2Body* ignoreBody = nullptr;
    if (ignore != nullptr && ignoreWholeBody)
    {
        ignoreBody = ignore->GetFirstBody();
        if (ignoreBody == nullptr)
        {
            const Rigidbody2D* rigidbody = ignore->GetAttachedRigidbody();
            ignoreBody = rigidbody != nullptr ? rigidbody->GetBody() : GetPhysics2DGroundBody();
        }
    }
    std::vector<RaycastHit2D> hits;
    CircleCast2DQuery query(origin, end, 0.0f, filter, ignore, ignoreBody, ignoreWholeBody, hits, radius);
    query.Run(*manager->GetWorld(), false);
    return CopyHits(hits, results, capacity, infinite);
}

int PhysicsQuery2D::OverlapPoint(const Vector2f& point, const ContactFilter2D& filter, const Collider2D* ignore, std::vector<Collider2D*>& results) const
{
    PhysicsManager2D* manager = ReadyManager();
    if (manager == nullptr || !Finite(point))
        return 0;
    OverlapPointQuery2D query(filter, ignore, nullptr, results, point);
    return query.Run(*manager->GetWorld());
}

int PhysicsQuery2D::GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance, int32_t layerMask, const Collider2D* ignore,
    std::vector<RaycastHit2D>& results) const
{
    results.clear();
    if (IsPhysics2DWorldEmpty())
        return 0;
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    const Vector3f dir = length > 0.0f ? Vector3f(direction.x / length, direction.y / length, direction.z / length) : Vector3f(0, 0, 0);
    const float d = std::isinf(distance) && distance > 0.0f ? kInfiniteDistance : distance;
    const float zEnd = origin.z + d * dir.z;
    if (std::fabs(zEnd - origin.z) <= 0.000001f)
        return 0;
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->AutoSyncTransforms();
    const Vector2f start(origin.x, origin.y);
    const Vector2f end(origin.x + d * dir.x, origin.y + d * dir.y);
    const Physics2DSettings* settings = GetPhysics2DSettings();
    ContactFilter2D filter {};
    filter.m_UseTriggers = settings == nullptr || settings->GetQueriesHitTriggers();
    filter.m_UseLayerMask = true;
    filter.m_LayerMask = layerMask;
    filter.m_UseDepth = true;
    filter.m_MinDepth = origin.z;
    filter.m_MaxDepth = zEnd;
    filter.Normalize();
    std::vector<RaycastHit2D> hits;
    RaycastAll(start, end, filter, ignore, true, hits);
    const bool ascending = origin.z < zEnd;
    std::sort(hits.begin(), hits.end(), [ascending](const RaycastHit2D& a, const RaycastHit2D& b) {
        const float za = DepthOf(*a.m_Collider), zb = DepthOf(*b.m_Collider);
        return ascending ? za < zb : za > zb;
    });
    for (RaycastHit2D& hit : hits)
    {
        // The collider's plane z = const, facing along -z.
        float enter = 0.0f;
        if (!IntersectRayPlane(Ray(origin, dir), Plane(Vector3f(0, 0, -1), DepthOf(*hit.m_Collider)), enter))
            continue;
        const Vector2f p(origin.x + enter * dir.x, origin.y + enter * dir.y);
        if (!hit.m_Collider->OverlapPoint(p))
            continue;
        hit.m_Point = p;
        hit.m_Distance = enter;
        hit.m_Fraction = std::isinf(distance) ? enter : enter / distance;
        results.push_back(hit);
    }
    return static_cast<int>(results.size());
}

int PhysicsQuery2D::GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, int32_t layerMask, const Collider2D* ignore,
    RaycastHit2D* results, int capacity) const
{
    if (capacity <= 0 || results == nullptr)
        return 0;
    std::vector<RaycastHit2D> hits;
    GetRayIntersectionAll(origin, direction, distance, layerMask, ignore, hits);
    const int n = std::min(capacity, static_cast<int>(hits.size()));
    std::copy(hits.begin(), hits.begin() + n, results);
    return n;
}
