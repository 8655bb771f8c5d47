#pragma once

// What the files of the physics SDK stand-in over Bullet share: the backends of the SDK's
// objects, the scene's world and its contact rules. Only these files (Bullet*.cpp) see Bullet.
#include "Platform/PhysX/BulletMeshes.h"
#include "Platform/PhysX/PxJoint.h"
#include "Platform/PhysX/PxPhysics.h"

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <span>

namespace physx
{
inline btVector3 ToBt(const PxVec3& v) { return btVector3(v.x, v.y, v.z); }
inline PxVec3 FromBt(const btVector3& v) { return PxVec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const PxQuat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline PxQuat FromBt(const btQuaternion& q) { return PxQuat(q.x(), q.y(), q.z(), q.w()); }
inline btTransform ToBt(const PxTransform& t) { return btTransform(ToBt(t.q), ToBt(t.p)); }
inline PxTransform FromBt(const btTransform& t) { return PxTransform(FromBt(t.getOrigin()), FromBt(t.getRotation())); }

// The collision objects' user index tells the two kinds of objects apart.
inline constexpr int kActorObject = 1;
inline constexpr int kFollowerObject = 2;

// PhysX damping scales velocity by about exp(-c dt); Bullet's by (1 - d)^dt.
inline float ToBulletDamping(float c)
{
    return std::clamp(1.0f - std::exp(-std::max(c, 0.0f)), 0.0f, 1.0f);
}

inline float Combine(PxCombineMode::Enum a, PxCombineMode::Enum b, float x, float y)
{
    switch (std::max(a, b))
    {
    case PxCombineMode::eMIN: return std::min(x, y);
    case PxCombineMode::eMULTIPLY: return x * y;
    case PxCombineMode::eMAX: return std::max(x, y);
    default: return (x + y) * 0.5f;
    }
}

inline std::unique_ptr<btCollisionShape> MakeShape(const PxGeometryHolder& geometry)
{
    switch (geometry.getType())
    {
    case PxGeometryType::eBOX:
    {
        const PxVec3 h = geometry.box().halfExtents;
        auto box = std::make_unique<btBoxShape>(ToBt(h));
        // Bullet keeps its margin inside the box; tiny boxes need a smaller one.
        box->setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.5f));
        return box;
    }
    case PxGeometryType::eSPHERE:
        return std::make_unique<btSphereShape>(geometry.sphere().radius);
    case PxGeometryType::eCAPSULE:
        return std::make_unique<btCapsuleShapeX>(geometry.capsule().radius, geometry.capsule().halfHeight * 2.0f);
    default:
        if (std::unique_ptr<btCollisionShape> mesh = MakeMeshShape(geometry))
            return mesh;
        return std::make_unique<btEmptyShape>();
    }
}

inline float Volume(const PxGeometryHolder& geometry)
{
    switch (geometry.getType())
    {
    case PxGeometryType::eBOX:
    {
        const PxVec3 h = geometry.box().halfExtents;
        return 8.0f * h.x * h.y * h.z;
    }
    case PxGeometryType::eSPHERE:
    {
        const float r = geometry.sphere().radius;
        return 4.18879f * r * r * r;
    }
    case PxGeometryType::eCAPSULE:
    {
        const float r = geometry.capsule().radius;
        return 4.18879f * r * r * r + 3.14159265f * r * r * geometry.capsule().halfHeight * 2.0f;
    }
    default:
        return MeshVolume(geometry);
    }
}

inline bool Simulates(const PxShape& shape)
{
    const PxShapeFlags flags = shape.getFlags();
    return flags.isSet(PxShapeFlag::eSIMULATION_SHAPE) && !flags.isSet(PxShapeFlag::eTRIGGER_SHAPE);
}

struct ShapeBackend
{
    std::unique_ptr<btCollisionShape> geometry;
    // Trigger and query-only shapes follow their actor as objects of their own without
    // contact response; solid shapes are children of the actor's body.
    std::unique_ptr<btCollisionObject> follower;
    bool followerInWorld = false;
    int child = -1;
    uint64_t serial = 0;
    // Bumped whenever what the filter reads of the shape changes.
    uint32_t filterVersion = 0;
};

// Bumped with any shape's filter version: while it stands still, every touching pair's kept
// filter result still holds and the match need not visit the pair's shapes.
inline uint64_t s_FilterEpoch = 0;

inline void FilterChanged(ShapeBackend& shape)
{
    ++shape.filterVersion;
    ++s_FilterEpoch;
}

// Bumped whenever a collision object's shapes, a shape's Bullet geometry or its contact offset
// may have changed: until then a manifold's shape pair as last resolved still holds.
inline uint64_t s_ShapeEpoch = 0;

struct ActorBackend
{
    // The body lives in the backend's own block: the step and the actor's accessors reach it
    // without another pointer to follow.
    std::optional<btRigidBody> body;
    std::unique_ptr<btCollisionShape> bodyShape; // the compound, or an empty shape
    std::unique_ptr<btDefaultMotionState> motionState;
    std::vector<PxShape*> children; // solid shapes in child order
    bool inWorld = false;
    bool dirty = true;
    // Whether the last rebuild made follower objects; without them the step need not visit the
    // actor's shapes to place them.
    bool hasFollowers = false;
    // Whether the body's swept-sphere thresholds are set (they start cleared).
    bool sweptThresholds = false;
    // Whether the scene counts the body among its bodies of several solid shapes.
    bool countedCompound = false;

    static PxShape* ShapeOf(const btCollisionObject* object, int index);
    static void MarkDirty(PxRigidActor* actor)
    {
        ++s_ShapeEpoch;
        if (actor != nullptr)
            actor->m_Backend->dirty = true;
    }
    static const std::vector<PxShape*>& Children(const PxRigidActor& actor) { return actor.m_Backend->children; }
    static btRigidBody& Body(const PxRigidActor& actor) { return *actor.m_Backend->body; }
};

struct SceneBackend;

struct JointBackend
{
    std::unique_ptr<btTypedConstraint> constraint;
    btJointFeedback feedback;
    btDiscreteDynamicsWorld* world = nullptr;
    // Rebuilt before the next step when set.
    bool dirty = true;
    // An actor of the joint was released: no constraint until new actors are set.
    bool orphaned = false;
    // The mass poses the constraint's frames were computed with.
    PxTransform massPoses[2];
    PxVec3 force;
    PxVec3 torque;

    void Remove()
    {
        if (constraint && world != nullptr)
            world->removeConstraint(constraint.get());
        world = nullptr;
        constraint.reset();
    }
    static JointBackend& Of(PxJoint& joint) { return *joint.m_Backend; }
    // The actor's joints keep their values but hold it no longer; their other actors wake.
    static void OrphanJointsOf(PxRigidActor& actor);
    template<class Joint>
    static Joint* Make(PxJointConcreteType::Enum type, PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1, const PxTransform& frame1)
    {
        return new Joint(type, physics, actor0, frame0, actor1, frame1);
    }
};

// Every live joint in creation order, so that steps stay deterministic.
inline std::vector<PxJoint*> s_Joints;

inline uint64_t s_NextSerial = 1;

struct ObjectShapes
{
    PxRigidActor* actor = nullptr;
    PxShape* follower = nullptr;
};

inline ObjectShapes Resolve(const btCollisionObject* object)
{
    ObjectShapes result;
    if (object->getUserIndex() == kActorObject)
        result.actor = static_cast<PxRigidActor*>(object->getUserPointer());
    else if (object->getUserIndex() == kFollowerObject)
    {
        result.follower = static_cast<PxShape*>(object->getUserPointer());
        result.actor = result.follower->getActor();
    }
    return result;
}

// The shape of a collision object's part: a follower's own shape, or the actor's child. Each
// shape's Bullet geometry points back at it, so the child is found from the collision shape the
// narrow phase has just read rather than through the actor and its lists.
inline PxShape* ActorBackend::ShapeOf(const btCollisionObject* object, int index)
{
    const int kind = object->getUserIndex();
    if (kind == kFollowerObject)
        return static_cast<PxShape*>(object->getUserPointer());
    const btCollisionShape* shape = object->getCollisionShape();
    if (kind != kActorObject || shape == nullptr)
        return nullptr;
    if (shape->isCompound())
    {
        const btCompoundShape& compound = static_cast<const btCompoundShape&>(*shape);
        const int count = compound.getNumChildShapes();
        if (count == 1)
            index = 0;
        if (index < 0 || index >= count)
            return nullptr;
        shape = compound.getChildShape(index);
    }
    // An empty body (no solid shapes) points at nothing.
    return static_cast<PxShape*>(shape->getUserPointer());
}

// Whether the object is an actor's body made of more than one solid shape.
inline bool IsCompoundBody(const btCollisionObject* object)
{
    const btCollisionShape* shape = object->getCollisionShape();
    return object->getUserIndex() == kActorObject && shape != nullptr && shape->isCompound() &&
           static_cast<const btCompoundShape*>(shape)->getNumChildShapes() > 1;
}

inline PxFilterObjectAttributes Attributes(const PxShape& shape)
{
    PxFilterObjectAttributes attributes = 0;
    const PxRigidActor* actor = shape.getActor();
    if (actor->getType() == PxActorType::eRIGID_DYNAMIC)
    {
        attributes |= PxFilterObjectType::eRIGID_DYNAMIC;
        if (static_cast<const PxRigidDynamic*>(actor)->getRigidBodyFlags().isSet(PxRigidBodyFlag::eKINEMATIC))
            attributes |= PxFilterObjectFlag::eKINEMATIC;
    }
    if (shape.getFlags().isSet(PxShapeFlag::eTRIGGER_SHAPE))
        attributes |= PxFilterObjectFlag::eTRIGGER;
    return attributes;
}

// 0 static, 1 kinematic, 2 dynamic.
inline int ActorKind(const PxRigidActor& actor)
{
    if (actor.getType() == PxActorType::eRIGID_STATIC)
        return 0;
    return static_cast<const PxRigidDynamic&>(actor).getRigidBodyFlags().isSet(PxRigidBodyFlag::eKINEMATIC) ? 1 : 2;
}

inline bool ActorAwake(const PxRigidActor& actor)
{
    return ActorKind(actor) != 0 && !static_cast<const PxRigidDynamic&>(actor).isSleeping();
}

// Whether the scene's rules and the filter shader keep the shape pair; its pair flags.
inline bool FilterShapePair(const PxScene& scene, const PxShape& a, const PxShape& b, PxPairFlags& pairFlags)
{
    const bool triggerA = a.getFlags().isSet(PxShapeFlag::eTRIGGER_SHAPE);
    const bool triggerB = b.getFlags().isSet(PxShapeFlag::eTRIGGER_SHAPE);
    if ((!triggerA && !Simulates(a)) || (!triggerB && !Simulates(b)) || (triggerA && triggerB))
        return false;
    const int kindA = ActorKind(*a.getActor());
    const int kindB = ActorKind(*b.getActor());
    if (kindA + kindB == 0)
        return false;
    const PxSceneFlags flags = scene.getFlags();
    if (kindA == 1 && kindB == 1 && !flags.isSet(PxSceneFlag::eENABLE_KINEMATIC_PAIRS))
        return false;
    if (kindA + kindB == 1 && !flags.isSet(PxSceneFlag::eENABLE_KINEMATIC_STATIC_PAIRS))
        return false;
    pairFlags = PxPairFlags();
    PxSimulationFilterShader shader = scene.getFilterShader();
    if (shader == nullptr)
    {
        pairFlags = PxPairFlags(static_cast<PxU16>(PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT));
        return true;
    }
    const PxFilterFlags result = shader(Attributes(a), a.getSimulationFilterData(), Attributes(b), b.getSimulationFilterData(), pairFlags, nullptr, 0);
    return (result & (PxFilterFlag::eKILL | PxFilterFlag::eSUPPRESS)) == 0;
}

struct PairKey
{
    uint64_t a, b;
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};

struct KeyedIndex
{
    PairKey key;
    uint32_t index;
};

struct TouchingPair
{
    PxShape* shapes[2];
    PxRigidActor* actors[2];
    bool trigger;
    PxPairFlags pairFlags;
    uint32_t filterVersions[2];
    // Into the step's points: 32 bits keep the pairs the step writes and reads small.
    uint32_t firstPoint;
    uint32_t pointCount;
};

// A manifold's shape pair as this step found it (its small fields together, so that the step's
// list stays short).
struct Candidate
{
    const btPersistentManifold* manifold;
    PxShape* a; // of the manifold's body 0
    PxShape* b;
    TouchingPair pair;
    int firstPoint;
    uint32_t nowIndex = 0;
    bool kept;
    bool persists;
};

// A manifold's shape pair as resolved from its objects and the point's child indices, and the
// reach of its two contact offsets.
struct ResolvedManifold
{
    const btPersistentManifold* manifold = nullptr;
    const btCollisionObject* objects[2] = {nullptr, nullptr};
    int indices[2] = {0, 0};
    uint64_t epoch = 0;
    PxShape* a = nullptr;
    PxShape* b = nullptr;
    float reach = 0.0f;
    PairKey key {0, 0};
};

struct PendingContact
{
    PxContactPairHeader header;
    PxContactPair pair;
    size_t firstPoint;
};

class OverlapFilter : public btOverlapFilterCallback
{
public:
    explicit OverlapFilter(const PxScene& scene)
        : m_Scene(scene) {}

    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        const btCollisionObject* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
        const btCollisionObject* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
        if (a->getUserIndex() == 0 || b->getUserIndex() == 0)
            return true; // query objects
        const ObjectShapes ra = Resolve(a);
        const ObjectShapes rb = Resolve(b);
        if (ra.actor == nullptr || rb.actor == nullptr || ra.actor == rb.actor)
            return false;
        PxPairFlags flags;
        for (PxShape* sa : Shapes(ra))
            for (PxShape* sb : Shapes(rb))
                if (FilterShapePair(m_Scene, *sa, *sb, flags) && (!sweeping || (flags & PxPairFlag::eDETECT_CCD_CONTACT) != 0))
                    return true;
        return false;
    }

    // Set while Bullet sweeps fast bodies: only pairs with continuous detection count then.
    bool sweeping = false;

private:
    // Read on every new broadphase pair: a view, not a copy.
    static std::span<PxShape* const> Shapes(const ObjectShapes& resolved)
    {
        if (resolved.follower != nullptr)
            return {&resolved.follower, 1};
        return ActorBackend::Children(*resolved.actor);
    }

    const PxScene& m_Scene;
};

inline bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0, const btCollisionObjectWrapper* wrap1, int, int index1)
{
    const PxShape* a = ActorBackend::ShapeOf(wrap0->getCollisionObject(), index0);
    const PxShape* b = ActorBackend::ShapeOf(wrap1->getCollisionObject(), index1);
    if (a == nullptr || b == nullptr || a->getMaterial() == nullptr || b->getMaterial() == nullptr)
        return true;
    const PxMaterial& ma = *a->getMaterial();
    const PxMaterial& mb = *b->getMaterial();
    point.m_combinedFriction = Combine(ma.getFrictionCombineMode(), mb.getFrictionCombineMode(), ma.getDynamicFriction(), mb.getDynamicFriction());
    point.m_combinedRestitution = Combine(ma.getRestitutionCombineMode(), mb.getRestitutionCombineMode(),
        std::clamp(ma.getRestitution(), 0.0f, 1.0f), std::clamp(mb.getRestitution(), 0.0f, 1.0f));
    return true;
}

// Static or dynamic friction for each point of the manifold, from the slip of its surfaces.
void ChooseFriction(btPersistentManifold& manifold);

// Solves each island with the highest iteration count of its moving bodies: twice the
// position iterations plus the velocity iterations, as Bullet's iterations converge more
// slowly than the SDK's position iterations. Each contact's friction is chosen here, just
// before the solver reads the island's manifolds, rather than in a pass of its own over
// every manifold: only solved contacts use it, and their velocities do not change between
// collision detection and the island's solve.
class IterationSolver : public btSequentialImpulseConstraintSolver
{
public:
    btScalar solveGroup(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds, int manifoldCount, btTypedConstraint** constraints,
        int constraintCount, const btContactSolverInfo& info, btIDebugDraw* draw, btDispatcher* dispatcher) override
    {
        int iterations = 0;
        for (int i = 0; i < bodyCount; ++i)
        {
            const ObjectShapes resolved = Resolve(bodies[i]);
            if (resolved.actor == nullptr || resolved.follower != nullptr || ActorKind(*resolved.actor) != 2)
                continue;
            PxU32 position, velocity;
            static_cast<const PxRigidDynamic*>(resolved.actor)->getSolverIterationCounts(position, velocity);
            iterations = std::max(iterations, static_cast<int>(std::min<PxU32>(2 * position + velocity, 1024)));
        }
        for (int m = 0; m < manifoldCount; ++m)
            ChooseFriction(*manifolds[m]);
        btContactSolverInfo own = info;
        if (iterations > 0)
            own.m_numIterations = iterations;
        return btSequentialImpulseConstraintSolver::solveGroup(bodies, bodyCount, manifolds, manifoldCount, constraints, constraintCount, own, draw, dispatcher);
    }
};

// Bullet's world with the SDK's contact rules between collision detection and the solver.
class World : public btDiscreteDynamicsWorld
{
public:
    World(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver, btCollisionConfiguration* configuration, SceneBackend& owner,
        OverlapFilter& filter)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration)
        , m_Owner(owner)
        , m_Filter(filter) {}

    void performDiscreteCollisionDetection() override;

protected:
    void createPredictiveContacts(btScalar dt) override
    {
        m_Filter.sweeping = true;
        btDiscreteDynamicsWorld::createPredictiveContacts(dt);
        m_Filter.sweeping = false;
    }
    void integrateTransforms(btScalar dt) override
    {
        m_Filter.sweeping = true;
        btDiscreteDynamicsWorld::integrateTransforms(dt);
        m_Filter.sweeping = false;
    }

private:
    SceneBackend& m_Owner;
    OverlapFilter& m_Filter;
};

struct ChildPairFilter
{
    uint32_t filterVersions[2];
    bool kept;
};

// Bullet's collision configuration carries pools of some 4.5 MB (contact manifolds and collision
// algorithms), zeroed when made. A scene is made again on every scene load (the physics manager's
// rebuild of an empty scene), so a released scene's configuration, its pools all free again, is
// kept for the next scene instead of freed.
struct ConfigurationRecycler
{
    void operator()(btDefaultCollisionConfiguration* configuration) const;
};
using RecycledConfiguration = std::unique_ptr<btDefaultCollisionConfiguration, ConfigurationRecycler>;
RecycledConfiguration TakeCollisionConfiguration();

struct SceneBackend
{
    explicit SceneBackend(PxScene& owner)
        : scene(owner)
        , configuration(TakeCollisionConfiguration())
        , dispatcher(configuration.get())
        , filter(owner)
        , world(&dispatcher, &broadphase, &solver, configuration.get(), *this, filter)
    {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Islands are solved one by one, each with its own iteration count.
        world.getSolverInfo().m_minimumSolverBatchSize = 1;
        world.setGravity(ToBt(owner.m_Gravity));
        world.getSolverInfo().m_restitutionVelocityThreshold = owner.m_BounceThreshold;
        // The SDK's bodies fall asleep after resting for 0.4 s.
        gDeactivationTime = 0.4f;
        gContactAddedCallback = &ContactAdded;
    }

    void Rebuild(PxRigidActor& actor);
    // The body's collision shape from its simulating shapes: the one shape itself where it sits at
    // the centre of mass, none (an empty shape that makes no contacts) or a compound of them all.
    static void AssignBodyShape(ActorBackend& backend, const PxTransform& toMass);
    // Shapes that do not simulate (triggers, query-only) follow the body as objects of their own
    // in the world; shapes that simulate again leave it.
    void AttachFollowers(PxRigidActor& actor, const std::vector<PxShape*>& followers);
    // Back into the world after a rebuild, keeping its activation; a static body sleeps.
    void ReturnToWorld(PxRigidActor& actor);
    void PlaceFollowers(PxRigidActor& actor);
    void ApplyContinuousDetection(PxRigidDynamic& actor);
    // After collision detection: drops the contacts of filtered child-shape pairs of compound
    // bodies.
    void RefineContacts();
    bool KeepsChildPair(PxShape& a, PxShape& b);
    // Moves the actors of projected joints back within the joints' tolerances.
    void ProjectJoints();
    void SyncAll();
    // The dynamic actors the step writes back, and those it must visit before Bullet's step.
    void RefreshStepLists();
    void Step(float dt);
    void CollectEvents();
    void GatherCandidates();
    const ResolvedManifold& Resolve(size_t slot, const btPersistentManifold& manifold, const btManifoldPoint& point);
    void MatchCandidates();
    void GatherTouchingPairs();
    void ReportPair(const TouchingPair& pair, PxU16 events, bool withPoints, bool removed0, bool removed1);
    void Deliver();
    // Joints: constraints built from the joints' values before the step, breaks after it.
    void SyncJoints(float dt);
    static void ApplyDistanceSpring(PxJoint& joint, JointBackend& backend, btRigidBody* const bodies[2], const PxTransform frames[2], float dt);
    static std::unique_ptr<btTypedConstraint> MakeConstraint(const PxJoint& joint, btRigidBody& a, btRigidBody& b, const PxTransform frames[2]);
    static std::unique_ptr<btTypedConstraint> MakeD6Constraint(const PxJoint& joint, btRigidBody& a, btRigidBody& b, const PxTransform frames[2]);
    static void DriveRevolute(const PxJoint& joint, JointBackend& backend, float dt);
    void CheckJointBreaks();
    void DropJointsOf(PxRigidActor& actor);
    bool OwnsJoint(const PxJoint& joint) const;

    PxScene& scene;
    RecycledConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    IterationSolver solver;
    OverlapFilter filter;
    World world;
    std::map<PairKey, ChildPairFilter> childFilters, lastChildFilters;

    // Touching pairs of the last step, in the order they were found.
    std::vector<TouchingPair> touching, nextTouching;
    std::vector<KeyedIndex> touchingKeys, nextTouchingKeys;
    std::vector<PxContactPairPoint> touchingPoints, pairPoints;
    std::vector<Candidate> candidates;
    // Every dynamic actor with its body, in the scene's order, and those among them the step
    // visits first: kinematic ones (their targets), swept ones and those with followers. Made
    // again when actors come or go, change their flags or are rebuilt.
    struct StepBody
    {
        PxRigidDynamic* actor;
        const btRigidBody* body;
    };
    std::vector<StepBody> stepBodies;
    std::vector<PxRigidDynamic*> preStepActors;
    bool stepListsDirty = true;
    // Each manifold's shape pair by its place in the dispatcher's list, kept from step to step.
    std::vector<ResolvedManifold> resolvedManifolds;
    // The candidates' keys in the order found, this step's and the last step's, and this step's
    // sorted with each candidate's index.
    std::vector<PairKey> foundKeys, lastFoundKeys;
    std::vector<KeyedIndex> candidateKeys;
    std::vector<char> matched;
    // The filter epoch at the last match.
    uint64_t matchedFilterEpoch = ~uint64_t(0);
    // Actors in the scene by kind, and those whose body has several solid shapes.
    PxU32 staticActors = 0;
    PxU32 dynamicActors = 0;
    PxU32 compoundBodies = 0;
    // Shapes and actors released since the last step, and those whose events the next fetch
    // delivers; they are freed after that fetch.
    std::vector<PxShape*> releasedShapes, reportedShapes;
    std::vector<PxRigidActor*> releasedActors, reportedActors;

    std::vector<PendingContact> contacts;
    std::vector<PxContactPairPoint> points;
    std::vector<PxTriggerPair> triggers;
    std::vector<PxConstraintInfo> brokenJoints;
    bool resultsPending = false;
};
}
