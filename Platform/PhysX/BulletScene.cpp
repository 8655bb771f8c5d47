// The scene over Bullet's world: its bodies kept in step with the actors, the step, and the
// contact and trigger events it reports.
#include "Platform/PhysX/BulletBackendInternal.h"

#include <LinearMath/btPoolAllocator.h>

#include <mutex>
#include <utility>

namespace physx
{
namespace
{
// At most one configuration waits for the next scene; it stays reachable until exit.
std::mutex s_SpareLock;
// Guarded by s_SpareLock; null while no configuration is waiting.
btDefaultCollisionConfiguration* s_SpareConfiguration = nullptr;

// A missing pool counts as free, since nothing can be outstanding in it.
bool AllFree(const btPoolAllocator* pool)
{
    return pool == nullptr || pool->getFreeCount() == pool->getMaxCount();
}
}

// Hands out the waiting configuration if there is one, else a new one. The exchange under the lock
// empties the slot in the same step, so two scenes made at once cannot both get the same
// configuration.
RecycledConfiguration TakeCollisionConfiguration()
{
    {
        std::lock_guard<std::mutex> lock(s_SpareLock);
        if (btDefaultCollisionConfiguration* spare = std::exchange(s_SpareConfiguration, nullptr))
            return RecycledConfiguration(spare);
    }
    // Built outside the lock, so other threads do not wait for the allocation.
    return RecycledConfiguration(new btDefaultCollisionConfiguration());
}

// The counterpart of TakeCollisionConfiguration: puts a finished configuration into the empty slot
// or deletes it. A configuration with elements still out of its pools is deleted, as the next
// scene would start with part of the pools used up.
void ConfigurationRecycler::operator()(btDefaultCollisionConfiguration* configuration) const
{
    // Kept only as good as new: every pooled manifold and algorithm back in its pool.
    if (configuration != nullptr && AllFree(configuration->getPersistentManifoldPool()) && AllFree(configuration->getCollisionAlgorithmPool()))
    {
        std::lock_guard<std::mutex> lock(s_SpareLock);
        if (s_SpareConfiguration == nullptr)
        {
            s_SpareConfiguration = configuration;
            return;
        }
    }
    // Reached when the slot is taken, when a pool is not full, or for null, where delete does
    // nothing.
    delete configuration;
}

// Scene backend

void SceneBackend::AssignBodyShape(ActorBackend& backend, const PxTransform& toMass)
{
    // toMass leads from the actor's frame to the body's, whose origin is the centre of mass, so
    // each child's pose is multiplied by it. The shape geometries stay owned by their shape
    // backends; bodyShape owns only the empty or compound shape made here.
    btRigidBody& body = *backend.body;
    btCollisionShape* used = nullptr;
    // A lone shape that sits exactly on the mass frame needs no compound. With the mass pose and
    // the shape's local pose both at (0,1,0), toMass times the local pose is the identity and the
    // geometry is used directly; a shape at (0,2,0) would be wrapped in a compound of one child.
    if (backend.children.size() == 1 && toMass * backend.children[0]->getLocalPose() == PxTransform())
    {
        used = backend.children[0]->m_Backend->geometry.get();
        // The body may still point at the old compound at this moment. Nothing reads it before
        // setCollisionShape replaces it below, and that order has to stay.
        backend.bodyShape.reset();
    }
    else if (backend.children.empty())
    {
        // A body needs some shape even when all of the actor's shapes are followers or it has
        // none.
        backend.bodyShape = std::make_unique<btEmptyShape>();
        used = backend.bodyShape.get();
    }
    else
    {
        // The compound is built without its own bounds tree and with room for the children. It
        // keeps plain pointers to their geometries, so it must be replaced before a child's
        // geometry goes away.
        auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(backend.children.size()));
        for (PxShape* shape : backend.children)
            compound->addChildShape(ToBt(toMass * shape->getLocalPose()), shape->m_Backend->geometry.get());
        backend.bodyShape = std::move(compound);
        used = backend.bodyShape.get();
    }
    body.setCollisionShape(used);
    // Bullet calls the contact-added callback only for objects that carry this flag. The other
    // flags, such as kinematic or static, are kept.
    int flags = body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (backend.children.empty())
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else
        flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    // The number matches the child's place in the compound, which is also the index Bullet reports
    // in contact points and query results. Children must therefore be added and numbered in the
    // same order.
    for (size_t i = 0; i < backend.children.size(); ++i)
        backend.children[i]->m_Backend->child = static_cast<int>(i);
}

// Shapes that do not take part in the simulation get a collision object of their own, the
// follower, which is placed from the actor's pose by PlaceFollowers. Queries and contact detection
// can then find the shape although the body does not contain it.
void SceneBackend::AttachFollowers(PxRigidActor& actor, const std::vector<PxShape*>& followers)
{
    // PlaceFollowers and RefreshStepLists use this to pass over actors without followers.
    actor.m_Backend->hasFollowers = !followers.empty();
    for (PxShape* shape : followers)
    {
        ShapeBackend& sb = *shape->m_Backend;
        // Marks the shape as no part of the body's compound.
        sb.child = -1;
        // The object is made once and kept for later rebuilds. The user index and pointer let a
        // hit on it be traced back to the shape, and without contact response it pushes nothing.
        if (!sb.follower)
        {
            sb.follower = std::make_unique<btCollisionObject>();
            sb.follower->setUserIndex(kFollowerObject);
            sb.follower->setUserPointer(shape);
            sb.follower->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
        }
        // Set on each rebuild, since the shape's geometry may have been replaced.
        sb.follower->setCollisionShape(sb.geometry.get());
        if (actor.m_Scene != nullptr && !sb.followerInWorld)
        {
            world.addCollisionObject(sb.follower.get());
            sb.followerInWorld = true;
        }
        else if (sb.followerInWorld)
            world.refreshBroadphaseProxy(sb.follower.get());
    }
    // Solid shapes that became triggers or query-only leave the world as followers did before.
    for (PxShape* shape : actor.m_Backend->children)
    {
        // The shapes visited here are the ones now in the body. A follower left in the world would
        // make such a shape show up twice, once in the body and once on its own.
        ShapeBackend& sb = *shape->m_Backend;
        if (sb.followerInWorld)
        {
            world.removeCollisionObject(sb.follower.get());
            sb.followerInWorld = false;
        }
    }
}

// Adds the body again after a rebuild and restores what adding it changes.
void SceneBackend::ReturnToWorld(PxRigidActor& actor)
{
    btRigidBody& body = *actor.m_Backend->body;
    const bool staticBody = actor.getType() == PxActorType::eRIGID_STATIC;
    // Read before the body is added, so that a rebuild neither wakes a sleeping body nor puts a
    // waking one to sleep.
    const int state = body.getActivationState();
    world.addRigidBody(&body);
    if (staticBody)
        body.setActivationState(ISLAND_SLEEPING);
    else
    {
        // The forced variant is used because setActivationState ignores the change for a body
        // whose deactivation or simulation is disabled.
        body.forceActivationState(state);
        // Adding a dynamic body gives it the world's gravity, so a body without gravity has to be
        // cleared after that call, not before.
        if (actor.getActorFlags().isSet(PxActorFlag::eDISABLE_GRAVITY))
            body.setGravity(btVector3(0, 0, 0));
    }
}

// Builds the body's shape and followers from the actor's present shapes. SyncAll calls it for
// dirty actors before a step or query, and addActor calls it for a new one. The body leaves the
// world while its shape changes, because its broadphase proxy and contact pairs belong to the old
// shape.
void SceneBackend::Rebuild(PxRigidActor& actor)
{
    ActorBackend& backend = *actor.m_Backend;
    backend.dirty = false;
    // Makes each entry cached by Resolve stale, as child indices and shapes may now mean something
    // else.
    ++s_ShapeEpoch;
    // The actor may have gained or lost followers, which decides whether it belongs in
    // preStepActors.
    stepListsDirty = true;
    const bool wasInWorld = backend.inWorld;
    if (wasInWorld)
        world.removeRigidBody(&*backend.body);

    backend.children.clear();
    // Only dynamic actors have a mass pose; for the others the body's frame is the actor's frame.
    const PxTransform massPose = actor.getType() == PxActorType::eRIGID_DYNAMIC ? static_cast<PxRigidDynamic&>(actor).getCMassLocalPose() : PxTransform();
    std::vector<PxShape*> followers;
    for (PxShape* shape : actor.m_Shapes)
    {
        if (Simulates(*shape))
            backend.children.push_back(shape);
        else
            followers.push_back(shape);
    }
    // Uses the children list filled just above, so the sorting into children and followers comes
    // first.
    AssignBodyShape(backend, massPose.getInverse());
    const bool compound = backend.children.size() > 1;
    // The count moves only when the actor changes between one and several solid shapes, so
    // repeated rebuilds do not count it twice. From 1 shape to 3 adds one, from 3 to 2 changes
    // nothing, from 2 to 1 takes one away.
    if (compound != backend.countedCompound)
    {
        compoundBodies += compound ? 1 : -1;
        backend.countedCompound = compound;
    }
    AttachFollowers(actor, followers);
    if (wasInWorld)
        ReturnToWorld(actor);
    // Comes last, since the followers must exist and be in the world before they can be placed.
    PlaceFollowers(actor);
}

// Moves the followers to where the actor's pose puts them. Bullet does not move them itself, so
// Step calls this for each actor with followers before the world is stepped.
void SceneBackend::PlaceFollowers(PxRigidActor& actor)
{
    if (!actor.m_Backend->hasFollowers)
        return;
    for (PxShape* shape : actor.m_Shapes)
    {
        ShapeBackend& sb = *shape->m_Backend;
        if (!sb.followerInWorld)
            continue;
        sb.follower->setWorldTransform(ToBt(actor.m_Pose * shape->getLocalPose()));
        // Bullet skips pairs in which neither object is active. A follower that shares the actor's
        // state is tested while the actor is awake and costs little while it sleeps.
        sb.follower->setActivationState(ActorAwake(actor) ? ACTIVE_TAG : ISLAND_SLEEPING);
        // The broadphase still has the bounds of the old place, so queries and pair finding would
        // miss the follower without this.
        world.updateSingleAabb(sb.follower.get());
    }
}

// Sets or clears the body's sweep thresholds. Both the scene and the actor must ask for continuous
// detection, and the body must not be kinematic and must have a solid shape.
void SceneBackend::ApplyContinuousDetection(PxRigidDynamic& actor)
{
    ActorBackend& backend = *actor.m_Backend;
    btRigidBody& body = *backend.body;
    const bool on = scene.getFlags().isSet(PxSceneFlag::eENABLE_CCD) && actor.m_BodyFlags.isSet(PxRigidBodyFlag::eENABLE_CCD) &&
                    !actor.m_BodyFlags.isSet(PxRigidBodyFlag::eKINEMATIC) && !backend.children.empty();
    if (!on)
    {
        // Cleared thresholds stay cleared: the body is not touched (most bodies never sweep).
        if (backend.sweptThresholds)
        {
            body.setCcdMotionThreshold(0.0f);
            body.setCcdSweptSphereRadius(0.0f);
            // RefreshStepLists also selects actors by this flag, so one whose CCD was switched off
            // is visited once more to have its thresholds cleared.
            backend.sweptThresholds = false;
        }
        return;
    }
    backend.sweptThresholds = true;
    // A body that moves more than half its thinnest extent in a step is swept as a sphere a
    // little smaller than that extent.
    btVector3 low, high;
    // Taken in the body's own frame, so the result does not depend on how the body is turned in
    // the world.
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
    const btVector3 half = (high - low) * 0.5f;
    // Bounds of 1 by 0.2 by 1 give half extents 0.5, 0.1 and 0.5, so the radius is 0.1: motion
    // beyond 0.05 in a step triggers the sweep, with a sphere of radius 0.09.
    const float radius = std::max(0.0f, std::min({half.x(), half.y(), half.z()}));
    body.setCcdMotionThreshold(radius * 0.5f);
    body.setCcdSweptSphereRadius(radius * 0.9f);
}

// Tells whether two child shapes may touch, asking the filter only when no valid answer from the
// last step exists. An answer is valid while both shapes still have the filter versions it was
// made with.
bool SceneBackend::KeepsChildPair(PxShape& a, PxShape& b)
{
    // The key puts the lower serial first, so shapes 7 and 3 share the entry {3, 7} whichever way
    // round Bullet hands them over.
    const bool ordered = a.m_Backend->serial < b.m_Backend->serial;
    PxShape& first = ordered ? a : b;
    PxShape& second = ordered ? b : a;
    const PairKey key {first.m_Backend->serial, second.m_Backend->serial};
    ChildPairFilter entry {{first.m_Backend->filterVersion, second.m_Backend->filterVersion}, false};
    const auto last = lastChildFilters.find(key);
    if (last != lastChildFilters.end() && last->second.filterVersions[0] == entry.filterVersions[0] && last->second.filterVersions[1] == entry.filterVersions[1])
        entry.kept = last->second.kept;
    else
    {
        PxPairFlags flags;
        entry.kept = FilterShapePair(scene, a, b, flags);
    }
    // Copied into this step's table even when it came from the last one. A pair that is not asked
    // about for a step drops out, which keeps the tables from growing.
    childFilters[key] = entry;
    return entry.kept;
}

// Removes the contacts of child pairs the filter refuses. Bullet's broadphase pairs whole bodies,
// so a compound can bring together children that must not touch even though the bodies may.
void SceneBackend::RefineContacts()
{
    // The tables change roles before the early return, so old answers also fade out while no
    // compound exists.
    std::swap(childFilters, lastChildFilters);
    childFilters.clear();
    // Only bodies of several solid shapes have child pairs to filter.
    if (compoundBodies == 0)
        return;
    const int manifoldCount = dispatcher.getNumManifolds();
    for (int m = 0; m < manifoldCount; ++m)
    {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        if (manifold->getNumContacts() == 0 || (!IsCompoundBody(manifold->getBody0()) && !IsCompoundBody(manifold->getBody1())))
            continue;
        // One point is enough: the manifold belongs to a single pair of children, so all its
        // points share the same indices.
        const btManifoldPoint& first = manifold->getContactPoint(0);
        PxShape* a = ActorBackend::ShapeOf(manifold->getBody0(), first.m_index0);
        PxShape* b = ActorBackend::ShapeOf(manifold->getBody1(), first.m_index1);
        // Emptying the manifold leaves it in the dispatcher's list, so the loop's indices stay
        // valid, and the solver finds no points to act on.
        if (a != nullptr && b != nullptr && !KeepsChildPair(*a, *b))
            manifold->clearManifold();
    }
}

// Gives each contact point of a manifold one friction value, static or dynamic, because Bullet's
// points have room for just one coefficient. When a shape, rigid body or material is missing, the
// points keep the friction they already have.
void ChooseFriction(btPersistentManifold& manifold)
{
    if (manifold.getNumContacts() == 0)
        return;
    const btManifoldPoint& first = manifold.getContactPoint(0);
    const PxShape* a = ActorBackend::ShapeOf(manifold.getBody0(), first.m_index0);
    const PxShape* b = ActorBackend::ShapeOf(manifold.getBody1(), first.m_index1);
    if (a == nullptr || b == nullptr)
        return;
    // Upcast gives null for an object that is no rigid body, such as a follower.
    const btRigidBody* body0 = btRigidBody::upcast(manifold.getBody0());
    const btRigidBody* body1 = btRigidBody::upcast(manifold.getBody1());
    const PxMaterial* ma = a->getMaterial();
    const PxMaterial* mb = b->getMaterial();
    if (body0 == nullptr || body1 == nullptr || ma == nullptr || mb == nullptr)
        return;
    const PxCombineMode::Enum modeA = ma->getFrictionCombineMode();
    const PxCombineMode::Enum modeB = mb->getFrictionCombineMode();
    // With a dynamic coefficient of 0.5 and a static one of 0.3, the static value used is raised
    // to 0.5.
    const float dynamicFriction = Combine(modeA, modeB, ma->getDynamicFriction(), mb->getDynamicFriction());
    // A static coefficient below the dynamic one gives way at once to the dynamic one.
    const float staticFriction = std::max(dynamicFriction, Combine(modeA, modeB, ma->getStaticFriction(), mb->getStaticFriction()));
    // Points that do not slip hold with static friction; slipping ones use dynamic friction.
    // Between two bodies at rest (a box asleep on the ground) no point slips, and where the
    // two coefficients are one, whether a point slips does not matter.
    constexpr float kSlipSpeed = 0.02f;
    const btVector3 still(0.0f, 0.0f, 0.0f);
    // The bodies' velocities are compared with exact zero. A tiny motion only means that the
    // slower loop below runs.
    if (staticFriction == dynamicFriction || (body0->getLinearVelocity() == still && body0->getAngularVelocity() == still &&
                                                 body1->getLinearVelocity() == still && body1->getAngularVelocity() == still))
    {
        for (int c = 0; c < manifold.getNumContacts(); ++c)
            manifold.getContactPoint(c).m_combinedFriction = staticFriction;
        return;
    }
    for (int c = 0; c < manifold.getNumContacts(); ++c)
    {
        btManifoldPoint& point = manifold.getContactPoint(c);
        // The speed of body 0 relative to body 1 at this point, including what their rotation
        // adds, so a spinning body can slip at its rim while its centre stands still.
        const btVector3 velocity = body0->getVelocityInLocalPoint(point.getPositionWorldOnA() - body0->getCenterOfMassPosition()) -
                                   body1->getVelocityInLocalPoint(point.getPositionWorldOnB() - body1->getCenterOfMassPosition());
        // Removing the part along the normal leaves the sliding motion; approaching or parting
        // does not count as slip.
        const btVector3 slip = velocity - point.m_normalWorldOnB * velocity.dot(point.m_normalWorldOnB);
        // Squares are compared to avoid a root, so the limit is 0.0004. A slip of 0.01 squares to
        // 0.0001 and holds with static friction; one of 0.1 squares to 0.01 and gets the dynamic
        // value.
        point.m_combinedFriction = slip.length2() < kSlipSpeed * kSlipSpeed ? staticFriction : dynamicFriction;
    }
}

// Bullet calls this inside its step, after the bodies are predicted and before the contacts are
// solved. Filtering here means refused child pairs never produce an impulse.
void World::performDiscreteCollisionDetection()
{
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    m_Owner.RefineContacts();
}

// Changes to shapes only mark an actor dirty; the rebuild waits until a step or query needs it, so
// several changes in a row cost one rebuild.
void SceneBackend::SyncAll()
{
    for (PxRigidActor* actor : scene.m_Actors)
        if (actor->m_Backend->dirty)
            Rebuild(*actor);
}

// Keeps two lists so that Step need not walk all actors: stepBodies has each dynamic actor with
// its body, preStepActors only those with work before the step. Both hold plain pointers, so
// adding or removing an actor must set stepListsDirty.
void SceneBackend::RefreshStepLists()
{
    stepListsDirty = false;
    stepBodies.clear();
    preStepActors.clear();
    for (PxRigidActor* actor : scene.m_Actors)
    {
        if (actor->getType() != PxActorType::eRIGID_DYNAMIC)
            continue;
        PxRigidDynamic& dynamic = static_cast<PxRigidDynamic&>(*actor);
        const ActorBackend& backend = *actor->m_Backend;
        stepBodies.push_back({&dynamic, &*backend.body});
        // An actor that still has sweep thresholds is included even if its CCD flag is off, so
        // that ApplyContinuousDetection can clear them.
        if (dynamic.m_BodyFlags.isSet(PxRigidBodyFlag::eKINEMATIC) || dynamic.m_BodyFlags.isSet(PxRigidBodyFlag::eENABLE_CCD) || backend.sweptThresholds ||
            backend.hasFollowers)
            preStepActors.push_back(&dynamic);
    }
}

// Advances the world by dt. Changed shapes, kinematic targets, sweep settings and joints are
// passed to Bullet first; afterwards the joints are checked and the poses copied back to the
// actors.
void SceneBackend::Step(float dt)
{
    // Must precede the list refresh, since a rebuild can itself mark the lists dirty.
    SyncAll();
    if (stepListsDirty)
        RefreshStepLists();
    // The other dynamic actors have no target, no sweep and no followers to place.
    for (PxRigidDynamic* dynamic : preStepActors)
    {
        if (dynamic->m_HasKinematicTarget && dynamic->m_Backend->motionState)
        {
            // Bullet reads a kinematic body's pose from its motion state during the step and
            // derives its velocity from the change. The target is an actor pose, so it is moved to
            // the centre of mass first: target (5,0,0) with a mass offset of (0,1,0) becomes
            // (5,1,0).
            dynamic->m_Backend->motionState->setWorldTransform(ToBt(dynamic->m_KinematicTarget * dynamic->m_CMassLocalPose));
            // A target serves one step only.
            dynamic->m_HasKinematicTarget = false;
        }
        ApplyContinuousDetection(*dynamic);
        PlaceFollowers(*dynamic);
    }
    SyncJoints(dt);

    // With zero substeps allowed, Bullet takes a single step of exactly dt instead of collecting
    // time for fixed steps.
    world.stepSimulation(dt, 0, dt);

    // These joint passes run before the poses are read back, so a body they move reaches its actor
    // in this same step.
    CheckJointBreaks();
    ProjectJoints();

    for (const StepBody& entry : stepBodies)
    {
        // The body's state first: a sleeping dynamic body's actor is not visited.
        const btRigidBody& body = *entry.body;
        PxRigidDynamic& dynamic = *entry.actor;
        // A sleeping body has not moved, so the actor's pose is still right. Kinematic bodies are
        // read whatever their state, as their targets move them.
        if (body.getActivationState() == ISLAND_SLEEPING && !dynamic.m_BodyFlags.isSet(PxRigidBodyFlag::eKINEMATIC))
            continue;
        // The actor's frame is the centre-of-mass frame times the inverse mass pose; the frame
        // itself where that pose is the identity.
        const PxTransform massFrame = FromBt(body.getWorldTransform());
        // The inverse of what was done to the kinematic target: a body at (5,1,0) with mass offset
        // (0,1,0) and no rotation gives the actor pose (5,0,0).
        dynamic.m_Pose = dynamic.m_CMassLocalPose == PxTransform() ? massFrame : massFrame * dynamic.m_CMassLocalPose.getInverse();
    }
}

// The manifold's shapes as the last step found them while neither its objects, the point's child
// indices nor any shape changed since: the step need not visit the objects and shapes again.
const ResolvedManifold& SceneBackend::Resolve(size_t slot, const btPersistentManifold& manifold, const btManifoldPoint& point)
{
    // The slot is the manifold's place in the dispatcher's list. The vector must have been sized
    // for it already, and the returned reference lasts until the next resize.
    ResolvedManifold& resolved = resolvedManifolds[slot];
    // The manifold's address alone proves nothing, since Bullet reuses pooled memory for other
    // pairs; hence the objects, indices and epoch are compared too.
    if (resolved.manifold == &manifold && resolved.objects[0] == manifold.getBody0() && resolved.objects[1] == manifold.getBody1() &&
        resolved.indices[0] == point.m_index0 && resolved.indices[1] == point.m_index1 && resolved.epoch == s_ShapeEpoch)
        return resolved;
    resolved.manifold = &manifold;
    resolved.objects[0] = manifold.getBody0();
    resolved.objects[1] = manifold.getBody1();
    resolved.indices[0] = point.m_index0;
    resolved.indices[1] = point.m_index1;
    resolved.epoch = s_ShapeEpoch;
    PxShape* a = ActorBackend::ShapeOf(resolved.objects[0], point.m_index0);
    PxShape* b = ActorBackend::ShapeOf(resolved.objects[1], point.m_index1);
    resolved.a = a;
    resolved.b = b;
    // For a pair without two shapes, reach and key keep their former values, so a caller must test
    // a and b before it reads them.
    if (a != nullptr && b != nullptr)
    {
        resolved.reach = a->getContactOffset() + b->getContactOffset();
        // Lower serial first, so a pair has the same key in each step even if Bullet swaps its
        // objects.
        resolved.key = a->m_Backend->serial > b->m_Backend->serial ? PairKey {b->m_Backend->serial, a->m_Backend->serial}
                                                                   : PairKey {a->m_Backend->serial, b->m_Backend->serial};
    }
    return resolved;
}

// Bullet keeps one manifold per pair of objects and per pair of child shapes, so each manifold
// is one shape pair: its first point within both shapes' contact offsets makes it a candidate.
void SceneBackend::GatherCandidates()
{
    candidates.clear();
    // The last step's keys are kept for the comparison at the end, and the two vectors reuse each
    // other's memory.
    std::swap(foundKeys, lastFoundKeys);
    foundKeys.clear();
    const int manifoldCount = dispatcher.getNumManifolds();
    // Sized before the loop, so that the references Resolve returns stay valid within it.
    resolvedManifolds.resize(static_cast<size_t>(manifoldCount));
    for (int m = 0; m < manifoldCount; ++m)
    {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int count = manifold->getNumContacts();
        for (int first = 0; first < count; ++first)
        {
            const btManifoldPoint& point = manifold->getContactPoint(first);
            const ResolvedManifold& pair = Resolve(static_cast<size_t>(m), *manifold, point);
            // Bullet also keeps points of shapes that have drawn apart a little. With contact
            // offsets of 0.02 each the reach is 0.04: a point at distance 0.05 is passed over, one
            // at 0.03 makes the pair a candidate.
            if (pair.a == nullptr || pair.b == nullptr || point.getDistance() > pair.reach)
                continue;
            // Pushed together with the candidate, so foundKeys[i] always belongs to candidates[i];
            // the index stored with the sorted keys depends on it.
            foundKeys.push_back(pair.key);
            // The pair part is filled by the match that follows.
            Candidate& candidate = candidates.emplace_back();
            candidate.manifold = manifold;
            candidate.firstPoint = first;
            candidate.a = pair.a;
            candidate.b = pair.b;
            candidate.kept = false;
            candidate.persists = false;
            // One candidate per manifold is enough; GatherTouchingPairs looks at the remaining
            // points from firstPoint on.
            break;
        }
    }
    // Manifolds keep their order while their pairs go on touching: where every pair comes as it
    // came the step before, the sorted keys of that step are this step's.
    if (foundKeys == lastFoundKeys && candidateKeys.size() == foundKeys.size())
        return;
    candidateKeys.resize(foundKeys.size());
    for (size_t i = 0; i < foundKeys.size(); ++i)
        candidateKeys[i] = {foundKeys[i], static_cast<uint32_t>(i)};
    // Candidates stay in manifold order, and only this key list is sorted, which MatchCandidates
    // needs for its merge.
    std::sort(candidateKeys.begin(), candidateKeys.end(), [](const KeyedIndex& x, const KeyedIndex& y) { return x.key < y.key; });
}

// One merge with the last step's sorted pairs: which pairs are new, which touched before (and
// keep their filter result while neither shape changed), which ended.
void SceneBackend::MatchCandidates()
{
    // One mark per pair of the last step. Those still 0 after the merge are reported as lost by
    // CollectEvents.
    matched.assign(touching.size(), 0);
    // No filter version moved since the last match: every pair that touched then kept its
    // shapes' versions.
    const bool filtersUnchanged = matchedFilterEpoch == s_FilterEpoch;
    matchedFilterEpoch = s_FilterEpoch;
    // Both key lists are sorted, so the cursor only moves forward. With {1,2}, {1,5}, {3,4} before
    // and {1,5}, {3,4}, {3,9} now, {1,2} is skipped and stays unmarked, the next two match, and
    // {3,9} has no predecessor and is new.
    size_t cursor = 0;
    for (const KeyedIndex& entry : candidateKeys)
    {
        Candidate& candidate = candidates[entry.index];
        while (cursor < touchingKeys.size() && touchingKeys[cursor].key < entry.key)
            ++cursor;
        const TouchingPair* previous = cursor < touchingKeys.size() && touchingKeys[cursor].key == entry.key ? &touching[touchingKeys[cursor].index] : nullptr;
        candidate.persists = previous != nullptr;
        // When some filter version moved, only the pairs whose own shapes changed are filtered
        // again. An equal key means equal serials, so the previous pair's shapes are those of this
        // candidate.
        if (previous != nullptr && (filtersUnchanged || (previous->filterVersions[0] == previous->shapes[0]->m_Backend->filterVersion &&
                                                            previous->filterVersions[1] == previous->shapes[1]->m_Backend->filterVersion)))
        {
            // The copied point range belongs to the last step; GatherTouchingPairs sets it anew.
            candidate.pair = *previous;
            candidate.kept = true;
        }
        else
        {
            TouchingPair& pair = candidate.pair;
            PxShape* shape0 = candidate.a;
            PxShape* shape1 = candidate.b;
            pair.trigger = shape0->getFlags().isSet(PxShapeFlag::eTRIGGER_SHAPE) || shape1->getFlags().isSet(PxShapeFlag::eTRIGGER_SHAPE);
            candidate.kept = FilterShapePair(scene, *shape0, *shape1, pair.pairFlags);
            // A trigger pair names the trigger first, a contact pair a moving actor first.
            if (pair.trigger && !shape0->getFlags().isSet(PxShapeFlag::eTRIGGER_SHAPE))
                std::swap(shape0, shape1);
            else if (!pair.trigger && ActorKind(*shape0->getActor()) == 0 && ActorKind(*shape1->getActor()) != 0)
                std::swap(shape0, shape1);
            // The filter versions are stored in the swapped order too, so that each one is later
            // compared with its own shape.
            pair.shapes[0] = shape0;
            pair.shapes[1] = shape1;
            pair.actors[0] = shape0->getActor();
            pair.actors[1] = shape1->getActor();
            pair.filterVersions[0] = shape0->m_Backend->filterVersion;
            pair.filterVersions[1] = shape1->m_Backend->filterVersion;
        }
        // A pair that touched before but is now refused stays unmarked and so ends with a lost
        // event.
        if (previous != nullptr && candidate.kept)
            matched[touchingKeys[cursor].index] = 1;
        candidate.persists = candidate.persists && candidate.kept;
    }
}

// The kept pairs of this step, with their contact points where their flags ask for them.
void SceneBackend::GatherTouchingPairs()
{
    for (Candidate& candidate : candidates)
    {
        if (!candidate.kept)
            continue;
        TouchingPair& pair = candidate.pair;
        // The points of all pairs lie in one array, and a pair holds its start and count. Two
        // pairs with 3 and 2 points get starts 0 and 3.
        pair.firstPoint = static_cast<uint32_t>(pairPoints.size());
        pair.pointCount = 0;
        if (!pair.trigger && (pair.pairFlags & PxPairFlag::eNOTIFY_CONTACT_POINTS) != 0)
        {
            // The pair may name its shapes in the other order than the manifold, through a swap or
            // because it was copied from the last step.
            const bool flipped = pair.shapes[0] != candidate.a;
            const float reach = candidate.a->getContactOffset() + candidate.b->getContactOffset();
            // Points before firstPoint were already found to be out of reach.
            for (int c = candidate.firstPoint; c < candidate.manifold->getNumContacts(); ++c)
            {
                const btManifoldPoint& point = candidate.manifold->getContactPoint(c);
                if (point.getDistance() > reach)
                    continue;
                PxContactPairPoint out;
                out.position = FromBt(point.m_positionWorldOnB);
                out.separation = point.getDistance();
                // From shape 1 towards shape 0.
                out.normal = FromBt(flipped ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
                // The impulse is a vector along the normal: normal (0,1,0) with an applied impulse
                // of 4 gives (0,4,0). Friction is not part of it.
                out.impulse = out.normal * point.getAppliedImpulse();
                pairPoints.push_back(out);
                ++pair.pointCount;
            }
        }
        // Links the candidate to its entry in nextTouching, as refused candidates leave gaps
        // between the two numberings.
        candidate.nowIndex = static_cast<uint32_t>(nextTouching.size());
        nextTouching.push_back(pair);
    }
    // Walking the sorted candidate keys yields sorted keys without another sort; the next step's
    // merge relies on that order.
    nextTouchingKeys.reserve(candidateKeys.size());
    for (const KeyedIndex& entry : candidateKeys)
        if (candidates[entry.index].kept)
            nextTouchingKeys.push_back({entry.key, candidates[entry.index].nowIndex});
}

// Queues one event for Deliver, as a trigger or a contact. Events is a single flag of found,
// persists or lost, and removed0 and removed1 say which shapes were released.
void SceneBackend::ReportPair(const TouchingPair& pair, PxU16 events, bool withPoints, bool removed0, bool removed1)
{
    if (pair.trigger)
    {
        // Triggers report entering and leaving, not staying. They are queued without asking
        // pairFlags, unlike the contacts below.
        if (events == PxPairFlag::eNOTIFY_TOUCH_PERSISTS)
            return;
        PxTriggerPair trigger;
        trigger.triggerShape = pair.shapes[0];
        trigger.triggerActor = pair.actors[0];
        trigger.otherShape = pair.shapes[1];
        trigger.otherActor = pair.actors[1];
        trigger.status = static_cast<PxPairFlag::Enum>(events);
        trigger.flags = static_cast<PxU8>((removed0 ? PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER : 0) | (removed1 ? PxTriggerPairFlag::eREMOVED_SHAPE_OTHER : 0));
        triggers.push_back(trigger);
        return;
    }
    if ((pair.pairFlags & events) == 0)
        return;
    PendingContact contact;
    contact.header.actors[0] = pair.actors[0];
    contact.header.actors[1] = pair.actors[1];
    contact.pair.shapes[0] = pair.shapes[0];
    contact.pair.shapes[1] = pair.shapes[1];
    contact.pair.events = events;
    contact.pair.flags = static_cast<PxU16>((removed0 ? PxContactPairFlag::eREMOVED_SHAPE_0 : 0) | (removed1 ? PxContactPairFlag::eREMOVED_SHAPE_1 : 0));
    // An index, not a pointer: later pairs still add to the points vector, which may move its
    // memory. Deliver turns it into a pointer once the vector is complete.
    contact.firstPoint = points.size();
    // Pairs with a released shape, and lost pairs, carry no points.
    if (withPoints && !removed0 && !removed1)
    {
        points.insert(points.end(), pairPoints.begin() + pair.firstPoint, pairPoints.begin() + pair.firstPoint + pair.pointCount);
        contact.pair.contactCount = static_cast<PxU16>(pair.pointCount);
        contact.pair.flags |= PxContactPairFlag::eINTERNAL_HAS_IMPULSES;
    }
    for (int side = 0; side < 2; ++side)
    {
        // Actors released before this step are listed in reportedActors; they are freed only after
        // delivery, so the event can still name them.
        const bool actorGone = std::find(reportedActors.begin(), reportedActors.end(), pair.actors[side]) != reportedActors.end();
        if (actorGone)
            contact.header.flags |= side == 0 ? PxContactPairHeaderFlag::eREMOVED_ACTOR_0 : PxContactPairHeaderFlag::eREMOVED_ACTOR_1;
    }
    contacts.push_back(contact);
}

// Compares this step's touching pairs with the last step's and queues what was found, persists and
// was lost. The order is fixed: gathering fills the candidates, matching decides which are kept,
// and the touching pairs are then built from the kept ones.
void SceneBackend::CollectEvents()
{
    // Contacts and triggers of an earlier step that were not delivered by now are dropped.
    contacts.clear();
    points.clear();
    triggers.clear();

    std::vector<TouchingPair>& now = nextTouching;
    std::vector<KeyedIndex>& nowKeys = nextTouchingKeys;
    now.clear();
    nowKeys.clear();
    pairPoints.clear();

    GatherCandidates();
    MatchCandidates();
    GatherTouchingPairs();

    auto isReleased = [&](const PxShape* shape) {
        return std::find(reportedShapes.begin(), reportedShapes.end(), shape) != reportedShapes.end();
    };
    for (const Candidate& candidate : candidates)
    {
        if (!candidate.kept)
            continue;
        const TouchingPair& pair = now[candidate.nowIndex];
        if (!candidate.persists)
            ReportPair(pair, PxPairFlag::eNOTIFY_TOUCH_FOUND, true, false, false);
        // Only contact pairs that ask for it report persisting touches: the pair's own flag is
        // read before its actors are visited.
        else if (!pair.trigger && (pair.pairFlags & PxPairFlag::eNOTIFY_TOUCH_PERSISTS) != 0 && (ActorAwake(*pair.actors[0]) || ActorAwake(*pair.actors[1])))
            ReportPair(pair, PxPairFlag::eNOTIFY_TOUCH_PERSISTS, true, false, false);
    }
    // The last step's pairs still point at shapes released since then. Those shapes live until
    // Deliver, so they can be read here, and the swap below drops such pairs before the memory is
    // freed.
    for (size_t i = 0; i < touching.size(); ++i)
        if (!matched[i])
            ReportPair(touching[i], PxPairFlag::eNOTIFY_TOUCH_LOST, false, isReleased(touching[i].shapes[0]), isReleased(touching[i].shapes[1]));
    // This step's pairs become the ones the next step compares with, and the old vectors are left
    // to be cleared and refilled.
    std::swap(touching, now);
    std::swap(touchingKeys, nowKeys);
    std::swap(touchingPoints, pairPoints);
}

// Hands the queued events to the callback, then frees the shapes and actors released before the
// step. Freeing comes last because the events may name those objects.
void SceneBackend::Deliver()
{
    resultsPending = false;
    if (PxSimulationEventCallback* callback = scene.m_EventCallback)
    {
        if (!brokenJoints.empty())
            callback->onConstraintBreak(brokenJoints.data(), static_cast<PxU32>(brokenJoints.size()));
        if (!triggers.empty())
            callback->onTrigger(triggers.data(), static_cast<PxU32>(triggers.size()));
        for (PendingContact& contact : contacts)
        {
            // The points vector no longer grows, so pointers into it hold now. They end with the
            // clear below, so a callback that needs the points later must copy them.
            contact.pair.points = contact.pair.contactCount > 0 ? &points[contact.firstPoint] : nullptr;
            callback->onContact(contact.header, &contact.pair, 1);
        }
    }
    // Emptied even without a callback, so events do not pile up.
    contacts.clear();
    points.clear();
    triggers.clear();
    brokenJoints.clear();
    for (PxShape* shape : reportedShapes)
    {
        // The shape's hold on its material is given back before the shape goes.
        if (shape->m_Material != nullptr)
            shape->m_Material->releaseReference();
        delete shape->m_Backend;
        delete shape;
    }
    reportedShapes.clear();
    for (PxRigidActor* actor : reportedActors)
        delete actor;
    reportedActors.clear();
}

// Copies at most size points: of 6 points, a buffer for 4 gets the first 4. The points exist only
// while onContact runs.
PxU32 PxContactPair::extractContacts(PxContactPairPoint* buffer, PxU32 size) const
{
    const PxU32 count = std::min<PxU32>(size, contactCount);
    for (PxU32 i = 0; i < count; ++i)
        buffer[i] = points[i];
    return count;
}

// PxScene

PxScene::PxScene(const PxSceneDesc& desc)
    : m_Gravity(desc.gravity)
    , m_BounceThreshold(desc.bounceThresholdVelocity)
    , m_Flags(desc.flags)
    , m_FilterShader(desc.filterShader)
    , m_EventCallback(desc.simulationEventCallback)
    , m_Dispatcher(desc.cpuDispatcher)
    , m_TaskManager(desc.cpuDispatcher)
    , m_BroadPhaseType(desc.broadPhaseType)
    , m_Backend(nullptr)
{
    // The backend receives the scene itself, so it is made in the body, once the members above are
    // set.
    m_Backend = new SceneBackend(*this);
}

// Takes the scene apart in order: events off, actors out, released objects freed, backend last,
// since each earlier step still uses it.
PxScene::~PxScene()
{
    // Undelivered events are dropped; the actors still in the scene stay with their owners.
    m_EventCallback = nullptr;
    // Each call takes the actor out of m_Actors, which ends the loop. Starting from the back
    // avoids shifting the rest.
    while (!m_Actors.empty())
        removeActor(*m_Actors.back(), false);
    // Added to the reported lists rather than replacing them, as a step that was never fetched may
    // have left objects there. Deliver then frees them all.
    for (PxShape* shape : m_Backend->releasedShapes)
        m_Backend->reportedShapes.push_back(shape);
    for (PxRigidActor* actor : m_Backend->releasedActors)
        m_Backend->reportedActors.push_back(actor);
    m_Backend->releasedShapes.clear();
    m_Backend->releasedActors.clear();
    m_Backend->Deliver();
    delete m_Backend;
}

void PxScene::release()
{
    delete this;
}

void PxScene::setGravity(const PxVec3& gravity)
{
    m_Gravity = gravity;
    m_Backend->world.setGravity(ToBt(gravity));
}

void PxScene::setBounceThresholdVelocity(float v)
{
    m_BounceThreshold = v;
    // Bullet's solver has its own copy, so both are set. Contacts that close more slowly do not
    // bounce: with 2, a speed of 1.5 comes to rest and one of 3 rebounds.
    m_Backend->world.getSolverInfo().m_restitutionVelocityThreshold = v;
}

void PxScene::addActor(PxRigidActor& actor)
{
    // An actor can be in one scene at a time; a second add is ignored, whichever scene makes it.
    if (actor.m_Scene != nullptr)
        return;
    actor.m_Scene = this;
    m_Actors.push_back(&actor);
    m_Backend->stepListsDirty = true;
    ++(actor.getType() == PxActorType::eRIGID_STATIC ? m_Backend->staticActors : m_Backend->dynamicActors);
    ActorBackend& backend = *actor.m_Backend;
    // Set before Rebuild, which takes the body out and puts it back only if it counts as being in
    // the world.
    backend.inWorld = true;
    btRigidBody& body = *backend.body;
    m_Backend->world.addRigidBody(&body);
    if (actor.getType() == PxActorType::eRIGID_STATIC)
        body.setActivationState(ISLAND_SLEEPING);
    else if (actor.getActorFlags().isSet(PxActorFlag::eDISABLE_GRAVITY))
        body.setGravity(btVector3(0, 0, 0));
    // Gives the body its present shape and, as m_Scene is set by now, adds the followers to the
    // world.
    m_Backend->Rebuild(actor);
}

// Undoes addActor and leaves the actor alive with its shapes. Pairs that touched it lose their
// manifolds and are reported as lost by the next CollectEvents.
void PxScene::removeActor(PxRigidActor& actor, bool)
{
    if (actor.m_Scene != this)
        return;
    // Joints go first, while the body they act on is still in the world.
    m_Backend->DropJointsOf(actor);
    ActorBackend& backend = *actor.m_Backend;
    for (PxShape* shape : actor.m_Shapes)
    {
        if (shape->m_Backend->followerInWorld)
            m_Backend->world.removeCollisionObject(shape->m_Backend->follower.get());
        // Cleared so that a later add puts the follower into the world again; the object itself is
        // kept.
        shape->m_Backend->followerInWorld = false;
    }
    if (backend.inWorld)
        m_Backend->world.removeRigidBody(&*backend.body);
    backend.inWorld = false;
    backend.dirty = true;
    // Without this, compoundBodies would stay too high and RefineContacts would search the
    // manifolds for nothing.
    if (backend.countedCompound)
    {
        --m_Backend->compoundBodies;
        backend.countedCompound = false;
    }
    --(actor.getType() == PxActorType::eRIGID_STATIC ? m_Backend->staticActors : m_Backend->dynamicActors);
    // The step lists still point at this actor and its body, and must be rebuilt before the next
    // step reads them.
    m_Backend->stepListsDirty = true;
    m_Actors.erase(std::remove(m_Actors.begin(), m_Actors.end(), &actor), m_Actors.end());
    actor.m_Scene = nullptr;
}

// The returned index serves as the region's handle; 0xFFFFFFFF says that the scene's broadphase
// type takes no regions.
PxU32 PxScene::addBroadPhaseRegion(const PxBroadPhaseRegion& region, bool)
{
    if (m_BroadPhaseType != PxBroadPhaseType::eMBP)
        return 0xFFFFFFFFu;
    m_Regions.push_back(region);
    return static_cast<PxU32>(m_Regions.size() - 1);
}

// Copies a window of the regions and returns how many were written. With 5 regions, a start of 3
// and room for 4, it writes 2; a start past the end writes none.
PxU32 PxScene::getBroadPhaseRegions(PxBroadPhaseRegionInfo* userBuffer, PxU32 bufferSize, PxU32 startIndex) const
{
    PxU32 written = 0;
    for (PxU32 i = startIndex; i < m_Regions.size() && written < bufferSize; ++i, ++written)
        userBuffer[written] = PxBroadPhaseRegionInfo {m_Regions[i]};
    return written;
}

// Cuts the bounds into a grid of nbSubdiv by nbSubdiv boxes over the two axes other than upAxis;
// along upAxis each box spans the full height. The caller's array needs room for nbSubdiv squared
// boxes: 4 subdivisions need 16.
PxU32 PxBroadPhaseExt::createRegionsFromWorldBounds(PxBounds3* regions, const PxBounds3& globalBounds, PxU32 nbSubdiv, PxU32 upAxis)
{
    // The two ground axes in rising order: up 0 gives 1 and 2, up 1 gives 0 and 2, up 2 gives 0
    // and 1.
    const PxU32 axis0 = upAxis == 0 ? 1 : 0;
    const PxU32 axis1 = upAxis == 2 ? 1 : 2;
    auto component = [](const PxVec3& v, PxU32 axis) -> float { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); };
    auto setComponent = [](PxVec3& v, PxU32 axis, float value) { (axis == 0 ? v.x : (axis == 1 ? v.y : v.z)) = value; };
    const float step0 = (component(globalBounds.maximum, axis0) - component(globalBounds.minimum, axis0)) / static_cast<float>(nbSubdiv);
    const float step1 = (component(globalBounds.maximum, axis1) - component(globalBounds.minimum, axis1)) / static_cast<float>(nbSubdiv);
    PxU32 count = 0;
    for (PxU32 j = 0; j < nbSubdiv; ++j)
        for (PxU32 i = 0; i < nbSubdiv; ++i)
        {
            PxBounds3 box = globalBounds;
            // Bounds from 0 to 100 with 4 subdivisions have a step of 25, so i = 1 covers 25 to
            // 50. Edges are computed from the minimum each time, so neighbours share the same edge
            // value.
            setComponent(box.minimum, axis0, component(globalBounds.minimum, axis0) + step0 * static_cast<float>(i));
            setComponent(box.maximum, axis0, component(globalBounds.minimum, axis0) + step0 * static_cast<float>(i + 1));
            setComponent(box.minimum, axis1, component(globalBounds.minimum, axis1) + step1 * static_cast<float>(j));
            setComponent(box.maximum, axis1, component(globalBounds.minimum, axis1) + step1 * static_cast<float>(j + 1));
            regions[count++] = box;
        }
    return count;
}

// The selection is a bit mask, and with both bits set the counts add up. They are kept by addActor
// and removeActor, so no list is walked.
PxU32 PxScene::getNbActors(PxU16 selection) const
{
    PxU32 count = 0;
    if (selection & PxActorTypeSelectionFlag::eRIGID_STATIC)
        count += m_Backend->staticActors;
    if (selection & PxActorTypeSelectionFlag::eRIGID_DYNAMIC)
        count += m_Backend->dynamicActors;
    return count;
}

void PxScene::getSimulationStatistics(PxSimulationStatistics& stats) const
{
    stats.nbStaticBodies = getNbActors(PxActorTypeSelectionFlag::eRIGID_STATIC);
    stats.nbDynamicBodies = getNbActors(PxActorTypeSelectionFlag::eRIGID_DYNAMIC);
}

// Runs the whole step before it returns; fetchResults later only delivers the events. The extra
// reference keeps the completion task waiting until the results are ready.
void PxScene::simulate(float elapsedTime, PxBaseTask* completionTask, void*, PxU32, bool)
{
    SceneBackend& backend = *m_Backend;
    if (completionTask != nullptr)
        completionTask->addReference();
    // What was released before this step is reported by it and freed after its fetch.
    backend.reportedShapes.insert(backend.reportedShapes.end(), backend.releasedShapes.begin(), backend.releasedShapes.end());
    backend.reportedActors.insert(backend.reportedActors.end(), backend.releasedActors.begin(), backend.releasedActors.end());
    backend.releasedShapes.clear();
    backend.releasedActors.clear();
    // A step of no length moves nothing, but the events are still collected, so releases made
    // before it are reported and freed.
    if (elapsedTime > 0.0f)
        backend.Step(elapsedTime);
    backend.CollectEvents();
    // Set before the task's reference is dropped, since the task may go on to fetch the results.
    backend.resultsPending = true;
    if (completionTask != nullptr)
        completionTask->removeReference();
}

// Delivers a step's results once: without a simulate since the last fetch it returns false and
// calls nothing. It never has to wait, as simulate has already finished the work.
bool PxScene::fetchResults(bool)
{
    if (!m_Backend->resultsPending)
        return false;
    m_Backend->Deliver();
    return true;
}
}
