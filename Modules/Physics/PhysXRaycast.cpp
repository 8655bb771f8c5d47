/*
 * Answers ray, sweep, overlap and particle queries against the physics scene and turns SDK hits
 * into engine results. A query first gets the scene from SyncedScene, then pairs a filter object
 * with an SDK call; the filter decides shape by shape what counts, and the hits come back through
 * Convert or a callback. The multi-result queries share arrays owned by the physics manager, so a
 * returned reference lasts until the next query of that kind. Particle collisions and triggers
 * first gather candidate shapes with their boxes, then test each particle against those
 * candidates. Forces on bodies are only recorded during particle collision, and
 * AddForcesAtPositions applies them as a separate step.
 */
#include "Modules/Physics/PhysXRaycast.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxCooking.h"
#include "Runtime/BaseClasses/GameObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Owned here: made by CreatePhysXRaycast and deleted by DestroyPhysXRaycast. It is null outside
// that span, and GetPhysXRaycast then returns null.
PhysXRaycast* s_Raycast = nullptr;
// Returned by reference when there is no manager or scene, so both of these arrays must stay
// empty.
dynamic_array<RaycastHit> s_NoHits;
dynamic_array<Collider*> s_NoColliders;

// Layer mask, trigger rule and the rigid body's detect-collisions switch.
class CastFilter : public physx::PxQueryFilterCallback
{
public:
    CastFilter(physx::PxQueryHitType::Enum hitType, int layerMask, bool hitTriggers)
        : m_HitType(hitType), m_IgnoredActor(nullptr), m_LayerMask(layerMask), m_HitTriggers(hitTriggers) {}

    // Runs before the exact geometry test, so a shape refused here costs little. The tests go from
    // the actor to the layer mask, and a shape has to pass them all to get the hit type chosen at
    // construction.
    physx::PxQueryHitType::Enum preFilter(const physx::PxFilterData& filterData, const physx::PxShape* shape, const physx::PxRigidActor* actor,
        physx::PxHitFlags&) override
    {
        if (actor == m_IgnoredActor && actor != nullptr)
            return physx::PxQueryHitType::eNONE;
        if (shape->getFlags().isSet(physx::PxShapeFlag::eTRIGGER_SHAPE) && !m_HitTriggers)
            return physx::PxQueryHitType::eNONE;
        // The actor's user data has to be a Rigidbody or null; anything else would be misread by
        // this cast. Actors with null user data skip the detect-collisions test.
        if (const Rigidbody* body = static_cast<const Rigidbody*>(actor->userData); body != nullptr && !body->GetDetectCollisions())
            return physx::PxQueryHitType::eNONE;
        if (PhysicsManager::IsCollisionIgnored(filterData, shape->getQueryFilterData()))
            return physx::PxQueryHitType::eNONE;
        // The shape's layer sits in the low byte of word0. A shape on layer 5 is tested against 1
        // << 5 = 32, so a mask of 33 (layers 0 and 5) accepts it and a mask of 1 does not.
        const uint32_t layer = shape->getQueryFilterData().word0 & 0xFF;
        return (static_cast<uint32_t>(m_LayerMask) & (1u << layer)) != 0 ? m_HitType : physx::PxQueryHitType::eNONE;
    }
    // Only raycasts and sweeps post-filter: a shape the query starts in is not reported.
    physx::PxQueryHitType::Enum postFilter(const physx::PxFilterData&, const physx::PxQueryHit& hit) override
    {
        // A start inside a shape gives distance 0 or less, which is dropped so that the query goes
        // on to what lies beyond. This runs only for queries whose flags ask for post-filtering.
        return static_cast<const physx::PxRaycastHit&>(hit).distance > 0.0f ? m_HitType : physx::PxQueryHitType::eNONE;
    }

protected:
    // The answer for accepted shapes: eBLOCK makes the SDK keep the nearest hit, eTOUCH makes it
    // gather all of them.
    physx::PxQueryHitType::Enum m_HitType;
    // Its shapes are skipped; none in the queries made here.
    const physx::PxRigidActor* m_IgnoredActor;
    int m_LayerMask;
    bool m_HitTriggers;
};

// Hands each post-filtered shape's collider to the collector and keeps no hit.
class PostFilteredUserCollector : public CastFilter
{
public:
    PostFilteredUserCollector(physx::PxQueryHitType::Enum hitType, int layerMask, bool hitTriggers, IPhysics::ColliderCollector& collector)
        : CastFilter(hitType, layerMask, hitTriggers), m_Collector(collector) {}

    // The collector is called from inside the running scene query. Returning eNONE afterwards
    // keeps the query going to the next shape instead of recording a hit.
    physx::PxQueryHitType::Enum postFilter(const physx::PxFilterData&, const physx::PxQueryHit& hit) override
    {
        if (Collider* collider = hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr)
            m_Collector.Collect(*collider);
        return physx::PxQueryHitType::eNONE;
    }

private:
    // Held by reference, so the collector must outlive the query.
    IPhysics::ColliderCollector& m_Collector;
};

// An explicit collide or ignore wins; any other value falls back to the manager's setting, and to
// hitting triggers when there is no manager.
bool HitsTriggers(int interaction)
{
    if (interaction == kQueryTriggerCollide)
        return true;
    if (interaction == kQueryTriggerIgnore)
        return false;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager == nullptr || manager->GetQueriesHitTriggers();
}

// Position, normal, distance and barycentric coordinates; both sides of meshes when the
// settings say so.
physx::PxHitFlags HitFlags()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool backfaces = manager != nullptr && manager->GetQueriesHitBackfaces();
    // 143 is 15 + 128: the same hit data, plus the one extra bit for both sides of meshes.
    return physx::PxHitFlags(static_cast<physx::PxU16>(backfaces ? 143 : 15));
}

// Filter callbacks run only when the flags ask for them. Passing a filter with the wrong flags
// raises no error; its preFilter or postFilter is just not called.
physx::PxQueryFilterData Flags(physx::PxU16 flags)
{
    physx::PxQueryFilterData data;
    data.flags = physx::PxQueryFlags(flags);
    return data;
}

// Callers may pass infinity for an unbounded cast; the SDK gets the largest finite float instead.
float QueryDistance(float distance)
{
    return std::isinf(distance) ? std::numeric_limits<float>::max() : distance;
}

// The sync comes before the scene is handed out, so that queries see transforms changed since the
// last step when the manager syncs them. Queries should get the scene here rather than from
// GetPhysicsScene. The result can be null, which callers must check.
physx::PxScene* SyncedScene()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AutoSyncTransforms();
    return GetPhysicsScene();
}

// Needs a hit with a shape whose user data is its Collider. The collider pointer is not owned by
// the result.
RaycastHit Convert(const physx::PxRaycastHit& hit)
{
    RaycastHit out;
    out.collider = static_cast<Collider*>(hit.shape->userData);
    out.point = FromPx(hit.position);
    out.normal = FromPx(hit.normal);
    out.distance = hit.distance;
    // A triangle of a concave mesh collider: its index in the source mesh's triangle order.
    physx::PxTriangleMeshGeometry mesh;
    // Cooking may reorder triangles, so the SDK's face index is mapped back: with remap[5] = 2, a
    // hit on cooked face 5 gives faceID 2. The index is checked against the triangle count first,
    // because the SDK reports an out-of-range index when it has no face to name. Other shapes
    // leave faceID at its default.
    if (hit.shape->getTriangleMeshGeometry(mesh) && mesh.triangleMesh != nullptr && hit.faceIndex < mesh.triangleMesh->getNbTriangles())
        out.faceID = static_cast<int32_t>(mesh.triangleMesh->getTrianglesRemap()[hit.faceIndex]);
    out.uv = Vector2f(hit.u, hit.v);
    return out;
}

// Appends the collider of every touching overlap, batch by batch.
class OverlapCallback : public physx::PxOverlapCallback
{
public:
    // The touch array is scratch space lent to the SDK; its size sets how many hits arrive per
    // batch, not how many the query can return.
    OverlapCallback(dynamic_array<physx::PxOverlapHit>& touches, dynamic_array<Collider*>& out)
        : physx::PxOverlapCallback(touches.data(), static_cast<physx::PxU32>(touches.size())), m_Out(out) {}

    // Called whenever the scratch array fills and once more for the remainder. With 64 slots and
    // 150 overlaps, the batches are 64, 64 and 22.
    bool processTouches(const physx::PxOverlapHit* buffer, physx::PxU32 count) override
    {
        m_Out.reserve(m_Out.size() + count);
        for (physx::PxU32 i = 0; i < count; ++i)
            m_Out.push_back(static_cast<Collider*>(buffer[i].shape->userData));
        // True asks the SDK for the next batch; false would cut the results short.
        return true;
    }

private:
    dynamic_array<Collider*>& m_Out;
};

// Appends every touching raycast hit, converted, batch by batch.
class RaycastCallback : public physx::PxRaycastCallback
{
public:
    RaycastCallback(dynamic_array<physx::PxRaycastHit>& touches, dynamic_array<RaycastHit>& out)
        : physx::PxRaycastCallback(touches.data(), static_cast<physx::PxU32>(touches.size())), m_Out(out) {}

    // Hits arrive in the order the SDK finds them, not sorted by distance. Conversion has to
    // happen here, since the scratch array is reused for the next batch.
    bool processTouches(const physx::PxRaycastHit* buffer, physx::PxU32 count) override
    {
        m_Out.reserve(m_Out.size() + count);
        for (physx::PxU32 i = 0; i < count; ++i)
            m_Out.push_back(Convert(buffer[i]));
        return true;
    }

private:
    dynamic_array<RaycastHit>& m_Out;
};

// The rotation that turns the X axis onto d, half a turn about Z when d points along -X.
physx::PxQuat RotationOntoX(const physx::PxVec3& d)
{
    // The unnormalized quaternion is the cross product of X and d, with |d| + d.x as w. For d =
    // (0, 2, 0), w is 2 and the result is (0, 0, 0.707, 0.707), a quarter turn about Z that takes
    // X to Y.
    const float w = d.magnitude() + d.x;
    // For d along -X both the cross product and w vanish, leaving nothing to normalize. A zero d
    // lands here too, which does no harm as its direction does not matter.
    if (w < 0.0001f)
        return physx::PxQuat(0.0f, 0.0f, 1.0f, 0.0f);
    return physx::PxQuat(0.0f, -d.z, d.y, w).getNormalized();
}

// Every overlapping shape's collider, into the manager's array.
const dynamic_array<Collider*>& Overlap(const physx::PxGeometry& geometry, const physx::PxTransform& pose, int layerMask, int triggerInteraction)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    physx::PxScene* scene = SyncedScene();
    if (manager == nullptr || scene == nullptr)
        return s_NoColliders;
    PhysicsManager::SceneQueryBuffers& buffers = manager->GetSceneQueryBuffers();
    buffers.colliders.clear();
    CastFilter filter(physx::PxQueryHitType::eTOUCH, layerMask, HitsTriggers(triggerInteraction));
    OverlapCallback callback(buffers.overlapHits, buffers.colliders);
    // The touch hit type matters here: with eBLOCK the hits would not reach processTouches.
    scene->overlap(geometry, pose, callback, Flags(7), &filter);
    return buffers.colliders;
}

// Shared by the sphere and capsule casts. The direction may have any non-zero length, as it is
// normalized here, and maxDistance is in world units. The hit is written only when true is
// returned.
bool Sweep(const physx::PxGeometry& geometry, const physx::PxTransform& pose, const Vector3f& direction, RaycastHit& hit, float maxDistance, int layerMask,
    int triggerInteraction)
{
    physx::PxScene* scene = SyncedScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(physx::PxQueryHitType::eBLOCK, layerMask, HitsTriggers(triggerInteraction));
    physx::PxSweepBuffer buffer;
    if (!scene->sweep(geometry, pose, ToPx(direction).getNormalized(), QueryDistance(maxDistance), buffer, HitFlags(), Flags(15), &filter) ||
        !buffer.hasBlock)
        return false;
    hit = Convert(buffer.block);
    // A sweep has no barycentric coordinates to give, so what Convert copied is overwritten.
    hit.uv = Vector2f(0, 0);
    if (hit.distance <= 0.0f)
        hit.point = Vector3f(0, 0, 0);
    return true;
}
}

// Asks for no hit data and lets the SDK stop at the first accepted shape, which makes it cheaper
// than Raycast when only yes or no is needed. The ray direction is passed on as it is, unlike in
// Sweep, so it must already have unit length.
bool PhysXRaycast::RaycastTest(const Ray& ray, float maxDistance, int layerMask, int triggerInteraction) const
{
    physx::PxScene* scene = SyncedScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(physx::PxQueryHitType::eBLOCK, layerMask, HitsTriggers(triggerInteraction));
    physx::PxRaycastBuffer buffer;
    scene->raycast(ToPx(ray.m_Origin), ToPx(ray.m_Direction), QueryDistance(maxDistance), buffer, physx::PxHitFlags(0), Flags(31), &filter);
    return buffer.hasBlock;
}

// Gives the nearest accepted hit. The hit argument keeps its old content when false is returned,
// and the ray direction must have unit length.
bool PhysXRaycast::Raycast(const Ray& ray, float maxDistance, int layerMask, int triggerInteraction, RaycastHit& hit) const
{
    physx::PxScene* scene = SyncedScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(physx::PxQueryHitType::eBLOCK, layerMask, HitsTriggers(triggerInteraction));
    physx::PxRaycastBuffer buffer;
    if (!scene->raycast(ToPx(ray.m_Origin), ToPx(ray.m_Direction), QueryDistance(maxDistance), buffer, HitFlags(), Flags(15), &filter) || !buffer.hasBlock)
        return false;
    hit = Convert(buffer.block);
    return true;
}

// The result lives in the manager's buffers and is overwritten by the next RaycastAll, including
// one made through the overload that fills a vector. Hits are unsorted.
const dynamic_array<RaycastHit>& PhysXRaycast::RaycastAll(const Ray& ray, float maxDistance, int layerMask, int triggerInteraction) const
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    physx::PxScene* scene = SyncedScene();
    if (manager == nullptr || scene == nullptr)
        return s_NoHits;
    PhysicsManager::SceneQueryBuffers& buffers = manager->GetSceneQueryBuffers();
    buffers.hits.clear();
    CastFilter filter(physx::PxQueryHitType::eTOUCH, layerMask, HitsTriggers(triggerInteraction));
    RaycastCallback callback(buffers.raycastHits, buffers.hits);
    scene->raycast(ToPx(ray.m_Origin), ToPx(ray.m_Direction), QueryDistance(maxDistance), callback, HitFlags(), Flags(15), &filter);
    return buffers.hits;
}

// Appends to the caller's vector without clearing it. As a copy, it stays intact through later
// queries.
void PhysXRaycast::RaycastAll(const Ray& ray, float maxDistance, int layerMask, int triggerInteraction, std::vector<RaycastHit>& hits) const
{
    const dynamic_array<RaycastHit>& found = RaycastAll(ray, maxDistance, layerMask, triggerInteraction);
    hits.reserve(hits.size() + found.size());
    hits.insert(hits.end(), found.begin(), found.end());
}

// The object carrying the rigid body wins over the collider's own: a hit on a child collider of a
// body returns the body's object. A collider without a body gives its own object, and no collider
// gives null.
GameObject* PhysXRaycast::GetHitGameObject(const RaycastHit& hit) const
{
    if (hit.collider == nullptr)
        return nullptr;
    if (Rigidbody* body = hit.collider->GetAttachedRigidbody())
        return body->GetGameObjectPtr();
    return hit.collider->GetGameObjectPtr();
}

bool PhysXRaycast::SphereCast(const Vector3f& origin, float radius, const Vector3f& direction, RaycastHit& hit, float maxDistance, int layerMask,
    int triggerInteraction) const
{
    return Sweep(physx::PxSphereGeometry(radius), physx::PxTransform(ToPx(origin)), direction, hit, maxDistance, layerMask, triggerInteraction);
}

bool PhysXRaycast::CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction, RaycastHit& hit, float maxDistance,
    int layerMask, int triggerInteraction) const
{
    const physx::PxVec3 d = ToPx(point2) - ToPx(point1);
    // SDK capsules lie along their local X axis, centred on the pose. For points (0, 0, 0) and (0,
    // 2, 0), the centre is (0, 1, 0), the half height is 1 and X is turned onto Y. The points are
    // the centres of the end spheres, so the capsule reaches one radius beyond each.
    const physx::PxTransform pose((ToPx(point1) + ToPx(point2)) * 0.5f, RotationOntoX(d));
    return Sweep(physx::PxCapsuleGeometry(radius, d.magnitude() * 0.5f), pose, direction, hit, maxDistance, layerMask, triggerInteraction);
}

bool PhysXRaycast::CheckSphere(const Vector3f& center, float radius, int layerMask, int triggerInteraction) const
{
    // Any one overlap answers; the overlap result array is left as the last overlap query made it.
    physx::PxScene* scene = SyncedScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(physx::PxQueryHitType::eBLOCK, layerMask, HitsTriggers(triggerInteraction));
    physx::PxOverlapBuffer buffer;
    // The radius is capped at kMaxQueryDistance, so an infinite radius still gives the SDK a
    // finite sphere. OverlapSphere does the same.
    scene->overlap(physx::PxSphereGeometry(std::min(radius, kMaxQueryDistance)), physx::PxTransform(ToPx(center)), buffer, Flags(55), &filter);
    return buffer.hasBlock;
}

const dynamic_array<Collider*>& PhysXRaycast::OverlapSphere(const Vector3f& center, float radius, int layerMask, int triggerInteraction) const
{
    return Overlap(physx::PxSphereGeometry(std::min(radius, kMaxQueryDistance)), physx::PxTransform(ToPx(center)), layerMask, triggerInteraction);
}

// Post-filtered only: the collector sees every overlapping shape's collider, whatever the mask
// and trigger setting the filter carries.
void PhysXRaycast::OverlapBoxCollect(const Vector3f& center, const Quaternionf& rotation, const Vector3f& halfExtents, int layerMask, int triggerInteraction,
    IPhysics::ColliderCollector& collector) const
{
    physx::PxScene* scene = SyncedScene();
    if (scene == nullptr)
        return;
    PostFilteredUserCollector filter(physx::PxQueryHitType::eTOUCH, layerMask, HitsTriggers(triggerInteraction), collector);
    physx::PxOverlapHit touch;
    // The buffer never receives a touch, because the filter returns eNONE for each shape; the
    // results go to the collector.
    physx::PxOverlapBuffer buffer(&touch, 1);
    // The rotation is normalized because the SDK requires a unit quaternion in a pose.
    scene->overlap(physx::PxBoxGeometry(ToPx(halfExtents)), physx::PxTransform(ToPx(center), ToPx(rotation).getNormalized()), buffer, Flags(11), &filter);
}

PhysXRaycast* GetPhysXRaycast()
{
    return s_Raycast;
}

// May be called again: it keeps the existing object and just registers it once more.
void CreatePhysXRaycast()
{
    if (s_Raycast == nullptr)
        s_Raycast = new PhysXRaycast();
    SetIRaycast(s_Raycast);
}

void DestroyPhysXRaycast()
{
    // Unregistered before the delete, so the interface pointer never refers to a freed object.
    SetIRaycast(nullptr);
    delete s_Raycast;
    s_Raycast = nullptr;
}

namespace
{
// A shape found for the particles of one query.
struct ParticleShape
{
    const physx::PxShape* shape;
    const physx::PxRigidActor* actor;
    int32_t faceIndex;
};

// A shape's world box, a little grown so touching boxes count as overlapping.
struct BoundsRecord
{
    Vector3f center;
    Vector3f extents;
};

// The box of particle paths, grown by the largest radius and a little more.
class PathsBox
{
public:
    // Coordinates are stored as axis first, then lane. A path from x = 1 to x = 4 with radius 0.5
    // gives centre 2.5 and extent 1.5 + 0.5 = 2, plus the small margin.
    void Add(const float (&from)[3][4], const float (&to)[3][4], const float (&radius)[4], int lane)
    {
        for (int a = 0; a < 3; ++a)
        {
            m_Minimum[a] = std::min({m_Minimum[a], from[a][lane], to[a][lane]});
            m_Maximum[a] = std::max({m_Maximum[a], from[a][lane], to[a][lane]});
        }
        m_LargestRadius = std::max(m_LargestRadius, radius[lane]);
    }
    // Add widens all three axes together, so testing x alone tells whether anything was added.
    bool Empty() const { return !(m_Minimum.x <= m_Maximum.x); }
    Vector3f Center() const { return (m_Minimum + m_Maximum) * 0.5f; }
    Vector3f Extents() const
    {
        const float grow = m_LargestRadius + 1e-5f;
        return (m_Maximum - m_Minimum) * 0.5f + Vector3f(grow, grow, grow);
    }

private:
    // The box starts inside out, so the first Add replaces both ends. The maximum is initialized
    // from the minimum, so the two must stay declared in this order.
    Vector3f m_Minimum = Vector3f(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    Vector3f m_Maximum = -m_Minimum;
    float m_LargestRadius = 0.0f;
};

// Boxes are given as centre and half size. Exactly touching counts as overlap: centres 3 apart
// with extents 1 and 2 give 3 > 3, which is false, so the axis does not separate them.
bool BoxesOverlap(const Vector3f& centerA, const Vector3f& extentsA, const Vector3f& centerB, const Vector3f& extentsB)
{
    for (int a = 0; a < 3; ++a)
        if (std::fabs(centerA[a] - centerB[a]) > extentsA[a] + extentsB[a])
            return false;
    return true;
}

BoundsRecord MakeBoundsRecord(const ParticleShape& found)
{
    // The shape's local pose is relative to its actor, hence the product in this order. The factor
    // 1.0 turns off the SDK's own scaling of the box, leaving the fixed margin below as the only
    // growth.
    const physx::PxBounds3 bounds = physx::PxGeometryQuery::getWorldBounds(found.shape->getGeometry().any(), found.actor->getGlobalPose() * found.shape->getLocalPose(), 1.0f);
    const Vector3f minimum = FromPx(bounds.minimum);
    const Vector3f maximum = FromPx(bounds.maximum);
    return {(minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f + Vector3f(1e-5f, 1e-5f, 1e-5f)};
}

// Collects every accepted shape instead of reporting it: height fields apart from the rest,
// both bounded by the caller's maximum.
class CollectBroadphaseTerrain : public CastFilter
{
public:
    // The output must hold at least maximum entries and stay in place until Finish has run.
    // Triggers are let through here; SweepParticle drops them later.
    CollectBroadphaseTerrain(int layerMask, ParticleShape* output, int maximum)
        : CastFilter(physx::PxQueryHitType::eTOUCH, layerMask, true), m_Others(output), m_Maximum(maximum)
    {
        m_HeightFields.reserve(static_cast<size_t>(maximum));
    }

    physx::PxQueryHitType::Enum preFilter(const physx::PxFilterData& filterData, const physx::PxShape* shape, const physx::PxRigidActor* actor,
        physx::PxHitFlags& flags) override
    {
        if (CastFilter::preFilter(filterData, shape, actor, flags) == physx::PxQueryHitType::eNONE)
            return physx::PxQueryHitType::eNONE;
        const ParticleShape found {shape, actor, -1};
        if (shape->getGeometryType() == physx::PxGeometryType::eHEIGHTFIELD)
        {
            if (static_cast<int>(m_HeightFields.size()) < m_Maximum)
                m_HeightFields.push_back(found);
        }
        else if (m_OtherCount < m_Maximum)
            m_Others[m_OtherCount++] = found;
        // Refusing each shape after noting it skips the exact test and keeps the query from
        // stopping early. The collected shapes are therefore only near the box, not proven to
        // touch it.
        return physx::PxQueryHitType::eNONE;
    }

    // Height fields follow the other shapes in the caller's buffer; the usable count.
    int Finish()
    {
        int count = m_OtherCount;
        for (const ParticleShape& found : m_HeightFields)
            if (count < m_Maximum)
                m_Others[count++] = found;
        return count;
    }

private:
    ParticleShape* m_Others;
    int m_Maximum;
    int m_OtherCount = 0;
    std::vector<ParticleShape> m_HeightFields;
};

// Accepts one shape only, so a scene sweep measures against that candidate alone.
class SingleShapeFilter : public physx::PxQueryFilterCallback
{
public:
    explicit SingleShapeFilter(const physx::PxShape* shape)
        : m_Shape(shape) {}
    physx::PxQueryHitType::Enum preFilter(const physx::PxFilterData&, const physx::PxShape* shape, const physx::PxRigidActor*, physx::PxHitFlags&) override
    {
        return shape == m_Shape ? physx::PxQueryHitType::eBLOCK : physx::PxQueryHitType::eNONE;
    }
    physx::PxQueryHitType::Enum postFilter(const physx::PxFilterData&, const physx::PxQueryHit&) override { return physx::PxQueryHitType::eBLOCK; }

private:
    const physx::PxShape* m_Shape;
};

struct ParticleSweepHit
{
    // Null means nothing was hit, and the normal and position then carry no meaning.
    Collider* collider = nullptr;
    Vector3f normal;
    Vector3f position;
};

// The particle's sphere, a little smaller and swept a little farther, against the candidates in
// collection order; the nearest contact, or the first shape it already overlaps.
ParticleSweepHit SweepParticle(physx::PxScene& scene, const Vector3f& start, const Vector3f& direction, float length, float radius, const Vector3f& boxCenter,
    const Vector3f& boxExtents, const ParticleShape* shapes, const BoundsRecord* records, int count)
{
    // For radius 1 the skin is 0.151 and the swept sphere has radius 0.849. Head-on to a wall 2
    // units away, it stops after 1.151, and subtracting the skin gives 1.0, just where the
    // full-size sphere would touch. The sweep is lengthened by the skin so that contacts near the
    // end of the path are still found.
    const float skin = 0.151f * radius;
    // The lower bound keeps the sphere valid for particles of radius zero.
    const physx::PxSphereGeometry sphere(std::max(radius - skin, 1e-6f));
    const physx::PxHitFlags flags(static_cast<physx::PxU16>(2 | 4 | 512));
    ParticleSweepHit best;
    float bestT = std::numeric_limits<float>::infinity();
    for (int i = 0; i < count; ++i)
    {
        if (!BoxesOverlap(boxCenter, boxExtents, records[i].center, records[i].extents))
            continue;
        SingleShapeFilter filter(shapes[i].shape);
        physx::PxSweepBuffer buffer;
        scene.sweep(sphere, physx::PxTransform(ToPx(start)), ToPx(direction), length + skin, buffer, flags, Flags(7), &filter);
        if (!buffer.hasBlock)
            continue;
        const physx::PxSweepHit& hit = buffer.block;
        Vector3f normal = FromPx(hit.normal);
        // A NaN or infinite normal would spread into the collision record and the force, so a
        // finite unit vector takes its place.
        if (!std::isfinite(normal.x) || !std::isfinite(normal.y) || !std::isfinite(normal.z))
        {
            const Vector3f away = FromPx(hit.position) - records[i].center;
            const float awayLength = std::sqrt(Dot(away, away));
            normal = awayLength > 1e-5f ? away / awayLength : Vector3f(0, 0, 1);
        }
        const float t = hit.distance - skin;
        Collider* collider = static_cast<Collider*>(shapes[i].shape->userData);
        // The negated comparison also rejects a NaN distance, and a tie keeps the earlier
        // candidate. Trigger colliders never stop a particle.
        if (!(t < bestT) || collider == nullptr || (collider->SupportsTrigger() && collider->GetIsTrigger()))
            continue;
        if (hit.distance > 0.0f)
        {
            bestT = t;
            // When the particle starts closer than the skin, t is negative and the position lies a
            // little behind the start, where the full-size sphere just touches.
            best = {collider, normal, start + direction * t};
            continue;
        }
        // Overlapping at the start: pushed out along the reversed normal at once.
        if (hit.distance < 0.0f)
            return {collider, -normal, start - normal * t};
        return {};
    }
    return best;
}
}

// Appends to records and forces without clearing them, and only ever sets forcesDirty to true.
// Lanes whose index is at or past endIndex are unused and skipped. One overlap with the box around
// all paths finds the candidates, so the scene is not searched afresh for each particle.
void PhysXRaycast::CollideParticles(const float dt[4], const ParticleCollisionQueryBlock* blocks, size_t blockCount, int32_t endIndex,
    const ParticleCollisionOptions& options, std::vector<ParticleCollisionRecord>& records, std::vector<ParticleColliderForce>& forces, bool& forcesDirty) const
{
    physx::PxScene* scene = SyncedScene();
    if (scene == nullptr || options.maxCollisionShapes <= 0 || blockCount == 0)
        return;
    // The box of every particle's path.
    PathsBox paths;
    for (size_t b = 0; b < blockCount; ++b)
        for (int lane = 0; lane < 4; ++lane)
            if (blocks[b].index[lane] < endIndex)
                paths.Add(blocks[b].start, blocks[b].end, blocks[b].radius, lane);
    if (paths.Empty())
        return;
    const Vector3f center = paths.Center();
    const Vector3f extents = paths.Extents();

    std::vector<ParticleShape> shapes(static_cast<size_t>(options.maxCollisionShapes));
    // The filter writes straight into the shapes vector, which must not be resized before Finish.
    CollectBroadphaseTerrain collect(static_cast<int>(options.collidesWith), shapes.data(), options.maxCollisionShapes);
    physx::PxOverlapBuffer none;
    // The overlap buffer stays empty because the filter refuses everything; the shapes arrive
    // through the filter itself.
    scene->overlap(physx::PxBoxGeometry(ToPx(extents)), physx::PxTransform(ToPx(center)), none, Flags(options.collidesWithDynamic ? 7 : 5), &collect);
    const int count = collect.Finish();
    if (count == 0)
        return;
    // Kept parallel to shapes, index by index, and computed once per query, as the same boxes
    // serve all particles.
    std::vector<BoundsRecord> bounds(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        bounds[static_cast<size_t>(i)] = MakeBoundsRecord(shapes[static_cast<size_t>(i)]);

    for (size_t b = 0; b < blockCount; ++b)
    {
        const ParticleCollisionQueryBlock& block = blocks[b];
        for (int lane = 0; lane < 4; ++lane)
        {
            if (block.index[lane] >= endIndex)
                continue;
            const Vector3f start(block.start[0][lane], block.start[1][lane], block.start[2][lane]);
            const Vector3f end(block.end[0][lane], block.end[1][lane], block.end[2][lane]);
            const Vector3f motion = end - start;
            const float length = std::sqrt(Dot(motion, motion));
            // A particle at rest has no direction to sweep along.
            if (!(length > 1e-6f))
                continue;
            const float radius = block.radius[lane];
            const Vector3f direction = motion / length;
            // The box around the whole path: a motion of (4, 0, -2) with radius 0.5 gives extents
            // (2.5, 0.5, 1.5).
            const Vector3f boxExtents = Vector3f(std::fabs(motion.x), std::fabs(motion.y), std::fabs(motion.z)) * 0.5f + Vector3f(radius, radius, radius);
            const ParticleSweepHit hit = SweepParticle(*scene, start, direction, length, radius, (start + end) * 0.5f, boxExtents, shapes.data(), bounds.data(), count);
            if (hit.collider == nullptr)
                continue;
            Rigidbody* body = hit.collider->GetAttachedRigidbody();
            ParticleCollisionRecord record;
            record.particle = block.index[lane];
            for (int a = 0; a < 3; ++a)
            {
                record.start[a] = start[a];
                record.motion[a] = motion[a];
                record.normal[a] = hit.normal[a];
                record.point[a] = hit.position[a];
            }
            record.colliderInstanceID = hit.collider->GetInstanceID();
            // Without a rigid body the collider's own ID stands in, so the field is filled either
            // way.
            record.bodyInstanceID = body != nullptr ? body->GetInstanceID() : record.colliderInstanceID;
            records.push_back(record);
            // The time step is checked because the velocity is divided by it. Static colliders and
            // kinematic bodies still get a collision record but no force.
            if (options.colliderForce > 0.0f && body != nullptr && !body->GetIsKinematic() && IsPlaying() && dt[lane] > 0.0f)
            {
                // Along the particle's velocity, scaled as the options ask.
                const Vector3f velocity = motion / dt[lane];
                const float speed = std::sqrt(Dot(velocity, velocity));
                const Vector3f along = speed > 0.0f ? velocity / speed : Vector3f(0, 0, 0);
                float magnitude = options.colliderForce;
                // The factor is 1 for a head-on hit, 0.5 at 60 degrees from the normal and 0 when
                // grazing. The clamp keeps a particle moving along the normal from pulling the
                // body backwards.
                if (options.multiplyColliderForceByCollisionAngle)
                    magnitude *= std::max(0.0f, -Dot(along, hit.normal));
                // The factors multiply up: a force of 2, hit head-on at speed 3, becomes 6.
                if (options.multiplyColliderForceByParticleSpeed)
                    magnitude *= speed;
                // Size means the volume of the particle's sphere: radius 0.5 gives about 0.524,
                // turning a magnitude of 6 into about 3.14.
                if (options.multiplyColliderForceByParticleSize)
                    magnitude *= 4.1887902f * radius * radius * radius;
                ParticleColliderForce force;
                force.bodyInstanceID = body->GetInstanceID();
                for (int a = 0; a < 3; ++a)
                {
                    force.force[a] = along[a] * magnitude;
                    force.point[a] = hit.position[a];
                }
                forces.push_back(force);
                forcesDirty = true;
            }
        }
    }
}

// Bodies are looked up by instance ID, so one destroyed since the collision was recorded is
// skipped rather than reached through a stale pointer. The list is cleared at the end so that no
// force is applied twice; the caller's forcesDirty flag is not touched here.
void PhysXRaycast::AddForcesAtPositions(std::vector<ParticleColliderForce>& forces)
{
    for (const ParticleColliderForce& force : forces)
        if (Object* object = Object::IDToPointer(force.bodyInstanceID); object != nullptr && object->Is<Rigidbody>())
            static_cast<Rigidbody*>(object)->AddForceAtPosition(Vector3f(force.force[0], force.force[1], force.force[2]), Vector3f(force.point[0], force.point[1], force.point[2]),
                kForceModeForce);
    forces.clear();
}

// Writes 1 or 0 per lane for whether the particle touched any listed collider on its way from
// previous to current. All four lanes of a block are tested, as there is no end index here.
void PhysXRaycast::TestParticleTriggers(ParticleTriggerBlock* blocks, size_t blockCount, const Zizav::Component* const* colliders, int colliderCount) const
{
    physx::PxScene* scene = SyncedScene();
    if (scene == nullptr || blockCount == 0)
        return;
    PathsBox paths;
    for (size_t b = 0; b < blockCount; ++b)
        for (int lane = 0; lane < 4; ++lane)
            paths.Add(blocks[b].previous, blocks[b].current, blocks[b].radius, lane);
    const Vector3f center = paths.Center();
    const Vector3f extents = paths.Extents();

    // The listed colliders that are live, have a shape, and lie near the particles.
    std::vector<ParticleShape> shapes;
    std::vector<BoundsRecord> bounds;
    for (int i = 0; i < colliderCount; ++i)
    {
        // Null entries and components that are not colliders both come out of the cast as null and
        // are skipped. The actor is required further on because the world box is built from its
        // pose.
        const Collider* collider = dynamic_cast<const Collider*>(colliders[i]);
        if (collider == nullptr || collider->GetGameObjectPtr() == nullptr || !collider->GetGameObjectPtr()->IsActiveInHierarchy() || collider->GetShape() == nullptr ||
            collider->GetShape()->getActor() == nullptr)
            continue;
        const ParticleShape found {collider->GetShape(), collider->GetShape()->getActor(), -1};
        const BoundsRecord record = MakeBoundsRecord(found);
        if (!BoxesOverlap(center, extents, record.center, record.extents))
            continue;
        // Both vectors grow together, so an index names the same collider in each.
        shapes.push_back(found);
        bounds.push_back(record);
    }
    for (size_t b = 0; b < blockCount; ++b)
    {
        ParticleTriggerBlock& block = blocks[b];
        Vector3f boxCenters[4], boxExtents[4];
        bool any = false;
        for (int lane = 0; lane < 4; ++lane)
        {
            const Vector3f start(block.previous[0][lane], block.previous[1][lane], block.previous[2][lane]);
            const Vector3f end(block.current[0][lane], block.current[1][lane], block.current[2][lane]);
            const Vector3f motion = end - start;
            const float radius = block.radius[lane];
            boxCenters[lane] = (start + end) * 0.5f;
            boxExtents[lane] = Vector3f(std::fabs(motion.x), std::fabs(motion.y), std::fabs(motion.z)) * 0.5f + Vector3f(radius, radius, radius);
            // Finding one overlap ends these tests, but the outer loop still runs through all four
            // lanes, since the second pass needs each lane's box.
            for (size_t i = 0; i < bounds.size() && !any; ++i)
                any = BoxesOverlap(boxCenters[lane], boxExtents[lane], bounds[i].center, bounds[i].extents);
        }
        // A block near no collider keeps the results it was given.
        if (!any)
            continue;
        for (int lane = 0; lane < 4; ++lane)
        {
            const Vector3f start(block.previous[0][lane], block.previous[1][lane], block.previous[2][lane]);
            const Vector3f end(block.current[0][lane], block.current[1][lane], block.current[2][lane]);
            const Vector3f motion = end - start;
            const float length = std::sqrt(Dot(motion, motion));
            const physx::PxSphereGeometry sphere(std::max(block.radius[lane], 1e-6f));
            const physx::PxTransform pose(ToPx(start));
            bool touched = false;
            for (size_t i = 0; i < shapes.size() && !touched; ++i)
            {
                if (!BoxesOverlap(boxCenters[lane], boxExtents[lane], bounds[i].center, bounds[i].extents))
                    continue;
                SingleShapeFilter filter(shapes[i].shape);
                // Touching at the start counts as much as touching on the way.
                physx::PxOverlapBuffer overlap;
                scene->overlap(sphere, pose, overlap, Flags(7), &filter);
                touched = overlap.hasBlock;
                // The sweep runs only when the start is clear and the particle has moved; the
                // length check also guards the division.
                if (!touched && length > 1e-6f)
                {
                    physx::PxSweepBuffer sweep;
                    scene->sweep(sphere, pose, ToPx(motion / length), length, sweep, physx::PxHitFlags(static_cast<physx::PxU16>(0)), Flags(7), &filter);
                    touched = sweep.hasBlock;
                }
            }
            // Written for each lane once its block is near a collider, so a lane that touches
            // nothing is reset to 0.
            block.result[lane] = touched ? 1 : 0;
        }
    }
}
