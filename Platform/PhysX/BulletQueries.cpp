// The scene's ray casts, sweeps and overlaps through Bullet's collision world.
#include "Platform/PhysX/BulletBackendInternal.h"
#include "Platform/PhysX/PxCooking.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace physx
{
// Queries

namespace
{
// Raycast and sweep both cut their length to this before they build the end point, and hand the
// cut length to FinishQuery, so fractions and distances refer to the same segment.
constexpr float kLongestQuery = 1e7f;

// One candidate as Bullet reports it, before any filter has run. The three collectors below fill
// it; FinishQuery or overlap turns it into the caller's hit type.
struct QueryHit
{
    PxShape* shape;
    // Runs from 0 at the start of the ray or sweep to 1 at its end; overlaps leave it at 0.
    float fraction;
    PxVec3 position;
    PxVec3 normal;
    // The triangle of a triangle-mesh shape that was hit.
    PxU32 faceIndex = 0xFFFFFFFF;
    // The weight of the triangle's second corner, with v that of the third; the first corner has 1
    // - u - v.
    float u = 0.0f;
    float v = 0.0f;
};

// The hit point's barycentric coordinates on the hit triangle, in the shape's world pose and
// scale; left at 0 for shapes that are no triangle mesh.
void MeshBarycentric(QueryHit& hit)
{
    PxTriangleMeshGeometry mesh;
    // The default face index 0xFFFFFFFF fails the last test, so a hit that names no triangle ends
    // here as well.
    if (!hit.shape->getTriangleMeshGeometry(mesh) || mesh.triangleMesh == nullptr || hit.faceIndex >= mesh.triangleMesh->getNbTriangles())
        return;
    const PxTransform pose = hit.shape->getActor()->getGlobalPose() * hit.shape->getLocalPose();
    // Three corner indices per triangle: face 5 starts at index 15.
    const PxU32* corners = mesh.triangleMesh->getTriangles() + 3 * hit.faceIndex;
    const PxVec3 scale = mesh.scale.scale;
    auto corner = [&](PxU32 i) {
        const PxVec3& p = mesh.triangleMesh->getVertices()[corners[i]];
        return pose.transform(PxVec3(p.x * scale.x, p.y * scale.y, p.z * scale.z));
    };
    const PxVec3 a = corner(0);
    // The hit is written as a + u * e1 + v * e2; the dot products below turn that into two
    // equations for u and v.
    const PxVec3 e1 = corner(1) - a, e2 = corner(2) - a, d = hit.position - a;
    const float d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2), d1 = d.dot(e1), d2 = d.dot(e2);
    const float denominator = d11 * d22 - d12 * d12;
    // A triangle without area has no unique solution, and dividing would give no usable number; u
    // and v stay 0.
    if (denominator == 0.0f)
        return;
    // With e1 = (2,0,0), e2 = (0,4,0) and d = (1,1,0): d11 = 4, d12 = 0, d22 = 16, d1 = 2, d2 = 4,
    // the denominator is 64, so u = 32 / 64 = 0.5 and v = 16 / 64 = 0.25.
    hit.u = (d22 * d1 - d12 * d2) / denominator;
    hit.v = (d11 * d2 - d12 * d1) / denominator;
}

// A hit on an object whose shape is a triangle mesh names the triangle in the shape info.
PxU32 FaceIndexOf(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info)
{
    // For a compound the same info field carries the child's index, so it may be read as a
    // triangle only where the object's own shape is a mesh.
    const int type = object->getCollisionShape()->getShapeType();
    if (info == nullptr || (type != TRIANGLE_MESH_SHAPE_PROXYTYPE && type != SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE))
        return 0xFFFFFFFF;
    return static_cast<PxU32>(info->m_triangleIndex);
}

// Decides whether a candidate counts and how. On true, type is eTOUCH or eBLOCK; on an early
// false, type is left unset, so callers must not read it then.
bool AcceptForQuery(PxShape* shape, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall, PxHitFlags& hitFlags, PxQueryHitType::Enum& type)
{
    if (shape == nullptr || !shape->getFlags().isSet(PxShapeFlag::eSCENE_QUERY_SHAPE))
        return false;
    const bool isStatic = shape->getActor()->getType() == PxActorType::eRIGID_STATIC;
    if ((isStatic && !filterData.flags.isSet(PxQueryFlag::eSTATIC)) || (!isStatic && !filterData.flags.isSet(PxQueryFlag::eDYNAMIC)))
        return false;
    // Without a prefilter, a shape that passed the flag tests blocks.
    type = PxQueryHitType::eBLOCK;
    if (filterData.flags.isSet(PxQueryFlag::ePREFILTER) && filterCall != nullptr)
        type = filterCall->preFilter(filterData.data, shape, shape->getActor(), hitFlags);
    // Runs after the filter, so a block the filter asks for is turned into a touch too.
    if (filterData.flags.isSet(PxQueryFlag::eNO_BLOCK) && type == PxQueryHitType::eBLOCK)
        type = PxQueryHitType::eTOUCH;
    return type != PxQueryHitType::eNONE;
}

// Stores a touch, first handing a full buffer to the callback; false once the callback ends
// the query (the touch is then dropped).
template<class Hit>
bool AddTouch(PxHitCallback<Hit>& hits, const Hit& touch)
{
    // A caller without a touch buffer gets no touches at all, only the block.
    if (hits.maxNbTouches == 0)
        return false;
    if (hits.nbTouches == hits.maxNbTouches)
    {
        if (!hits.processTouches(hits.touches, hits.nbTouches))
            return false;
        // The batch was handed over, so the buffer is filled again from its start. With room for
        // 4, the fifth touch flushes the first four and lands at index 0.
        hits.nbTouches = 0;
    }
    hits.touches[hits.nbTouches++] = touch;
    return true;
}

// The last batch of touches goes to the callback too.
template<class Hit>
bool EndQuery(PxHitCallback<Hit>& hits)
{
    // Taken before the callbacks run. A flush in AddTouch is followed at once by another stored
    // touch, so the count is above 0 here whenever a touch was stored.
    const bool any = hits.hasBlock || hits.nbTouches > 0;
    if (hits.nbTouches > 0)
        hits.processTouches(hits.touches, hits.nbTouches);
    hits.finalizeQuery();
    return any;
}

// Orders the candidates, then keeps the nearest block and the touches before it.
template<class Hit>
bool FinishQuery(std::vector<QueryHit>& found, float distance, PxHitCallback<Hit>& hits, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall,
    PxHitFlags hitFlags)
{
    // Bullet reports hits in no order of distance. The stable sort keeps its order between equal
    // fractions.
    std::stable_sort(found.begin(), found.end(), [](const QueryHit& a, const QueryHit& b) { return a.fraction < b.fraction; });
    hits.hasBlock = false;
    hits.nbTouches = 0;
    // Filters run from near to far and the list ends at the first block, so a block is its last
    // entry. With a touch at 0.2, a block at 0.5 and a candidate at 0.7, the last one never
    // reaches the filter.
    std::vector<std::pair<Hit, PxQueryHitType::Enum>> accepted;
    for (const QueryHit& hit : found)
    {
        PxQueryHitType::Enum type;
        // A fresh copy for each candidate, since the prefilter may change the flags and that must
        // not carry over to the next shape.
        PxHitFlags flags = hitFlags;
        if (!AcceptForQuery(hit.shape, filterData, filterCall, flags, type))
            continue;
        Hit out;
        out.shape = hit.shape;
        out.actor = hit.shape->getActor();
        if constexpr (std::is_same_v<Hit, PxRaycastHit>)
        {
            out.position = hit.position;
            out.normal = hit.normal;
            // A fraction of 0.25 on a ray of length 40 gives a distance of 10.
            out.distance = hit.fraction * distance;
            out.faceIndex = hit.faceIndex;
            out.u = hit.u;
            out.v = hit.v;
        }
        if (filterData.flags.isSet(PxQueryFlag::ePOSTFILTER) && filterCall != nullptr)
        {
            type = filterCall->postFilter(filterData.data, out);
            // The postfilter replaces the earlier type, so eNO_BLOCK has to be applied again.
            if (filterData.flags.isSet(PxQueryFlag::eNO_BLOCK) && type == PxQueryHitType::eBLOCK)
                type = PxQueryHitType::eTOUCH;
            if (type == PxQueryHitType::eNONE)
                continue;
        }
        accepted.emplace_back(out, type);
        // With eANY_HIT the nearest accepted hit is enough, be it a touch or a block.
        if (type == PxQueryHitType::eBLOCK || filterData.flags.isSet(PxQueryFlag::eANY_HIT))
            break;
    }
    bool more = true;
    // Once the callback refuses more touches the rest are skipped, but the loop still runs on to
    // store the block.
    for (const auto& [out, type] : accepted)
    {
        if (type == PxQueryHitType::eBLOCK)
        {
            hits.block = out;
            hits.hasBlock = true;
        }
        else if (more)
            more = AddTouch(hits, out);
    }
    return EndQuery(hits);
}

// Collects each hit along the ray instead of the closest one, because which hit blocks is known
// only after filtering.
struct AllRayHits : btCollisionWorld::RayResultCallback
{
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        // For a compound this field is the child's index; without shape info the body has a single
        // shape, which is child 0.
        const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
        QueryHit hit;
        hit.shape = ActorBackend::ShapeOf(result.m_collisionObject, child);
        hit.faceIndex = FaceIndexOf(result.m_collisionObject, result.m_localShapeInfo);
        hit.fraction = result.m_hitFraction;
        const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hit.normal = FromBt(normal);
        found.push_back(hit);
        // This class does not lower the fraction, so Bullet does not shorten the ray and hits
        // behind this one are still reported.
        return m_closestHitFraction;
    }
    std::vector<QueryHit> found;
};

// The sweep's counterpart of AllRayHits. Bullet supplies the hit point itself here, so no later
// pass computes it.
struct AllSweepHits : btCollisionWorld::ConvexResultCallback
{
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
        QueryHit hit;
        hit.shape = ActorBackend::ShapeOf(result.m_hitCollisionObject, child);
        hit.faceIndex = FaceIndexOf(result.m_hitCollisionObject, result.m_localShapeInfo);
        hit.fraction = result.m_hitFraction;
        const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hit.normal = FromBt(normal);
        hit.position = FromBt(result.m_hitPointLocal);
        found.push_back(hit);
        return m_closestHitFraction;
    }
    std::vector<QueryHit> found;
};

// Collects each shape that touches the query object once, however many contact points the pair
// has.
struct AllOverlaps : btCollisionWorld::ContactResultCallback
{
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0, const btCollisionObjectWrapper* wrap1, int, int index1) override
    {
        // Bullet also reports points of shapes that are close but still apart; a positive distance
        // is such a gap.
        if (point.getDistance() > 0.0f)
            return 0;
        // Bullet may pass the pair in either order, so the other side is found by comparing with
        // the query object.
        const bool queryIsFirst = wrap0->getCollisionObject() == query;
        PxShape* shape = queryIsFirst ? ActorBackend::ShapeOf(wrap1->getCollisionObject(), index1) : ActorBackend::ShapeOf(wrap0->getCollisionObject(), index0);
        if (shape != nullptr && std::find_if(found.begin(), found.end(), [&](const QueryHit& h) { return h.shape == shape; }) == found.end())
            found.push_back({shape, 0.0f, PxVec3(), PxVec3()});
        return 0;
    }
    // Must be set before contactTest, or the two sides cannot be told apart.
    const btCollisionObject* query = nullptr;
    std::vector<QueryHit> found;
};
}

bool PxScene::raycast(const PxVec3& origin, const PxVec3& unitDir, float distance, PxRaycastCallback& hits, PxHitFlags hitFlags, const PxQueryFilterData& filterData,
    PxQueryFilterCallback* filterCall) const
{
    // Actors with changed shapes are rebuilt first, so the query sees them as they are now and not
    // as the last step left them.
    m_Backend->SyncAll();
    // Bullet's tree overflows on rays of near-infinite length.
    distance = std::min(distance, kLongestQuery);
    AllRayHits callback;
    // Triangles are one-sided unless both sides are asked for.
    if (!hitFlags.isSet(PxHitFlag::eMESH_BOTH_SIDES))
        callback.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unitDir * distance);
    m_Backend->world.rayTest(from, to, callback);
    for (QueryHit& hit : callback.found)
    {
        // The ray result carries no point, so it is derived from the fraction. MeshBarycentric
        // needs it and therefore comes after.
        hit.position = origin + unitDir * (hit.fraction * distance);
        if (hitFlags.isSet(PxHitFlag::eUV))
            MeshBarycentric(hit);
    }
    return FinishQuery(callback.found, distance, hits, filterData, filterCall, hitFlags);
}

bool PxScene::sweep(const PxGeometry& geometry, const PxTransform& pose, const PxVec3& unitDir, float distance, PxSweepCallback& hits, PxHitFlags hitFlags,
    const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    m_Backend->SyncAll();
    std::unique_ptr<btCollisionShape> shape = MakeShape(PxGeometryHolder(geometry));
    // Bullet can sweep convex shapes only, and the cast below relies on this test.
    if (!shape->isConvex())
        return false;
    distance = std::min(distance, kLongestQuery);
    AllSweepHits callback;
    const btTransform from = ToBt(pose);
    // Both ends have the same rotation: the shape slides without turning.
    const btTransform to = ToBt(PxTransform(pose.p + unitDir * distance, pose.q));
    m_Backend->world.convexSweepTest(static_cast<btConvexShape*>(shape.get()), from, to, callback);
    return FinishQuery(callback.found, distance, hits, filterData, filterCall, hitFlags);
}

bool PxScene::overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hits, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    m_Backend->SyncAll();
    std::unique_ptr<btCollisionShape> shape = MakeShape(PxGeometryHolder(geometry));
    // A temporary object that is never added to the world. It is declared after the shape, so it
    // is destroyed before the shape it points to.
    btCollisionObject query;
    query.setCollisionShape(shape.get());
    query.setWorldTransform(ToBt(pose));
    AllOverlaps callback;
    callback.query = &query;
    m_Backend->world.contactTest(&query, callback);
    // Overlaps are all touches unless the filter says otherwise; none is nearer than another.
    PxQueryFilterData touching = filterData;
    hits.hasBlock = false;
    hits.nbTouches = 0;
    bool more = true;
    for (const QueryHit& hit : callback.found)
    {
        if (!more)
            break;
        PxQueryHitType::Enum type;
        PxHitFlags flags;
        if (!AcceptForQuery(hit.shape, touching, filterCall, flags, type))
            continue;
        PxOverlapHit out;
        out.shape = hit.shape;
        out.actor = hit.shape->getActor();
        if (filterData.flags.isSet(PxQueryFlag::ePOSTFILTER) && filterCall != nullptr && filterCall->postFilter(filterData.data, out) == PxQueryHitType::eNONE)
            continue;
        // Without a touch buffer the first overlap answers as the block.
        if (hits.maxNbTouches == 0)
        {
            hits.block = out;
            hits.hasBlock = true;
            break;
        }
        // False means the callback wants no more; the check at the top of the loop then ends it.
        more = AddTouch(hits, out);
    }
    return EndQuery(hits);
}
}
