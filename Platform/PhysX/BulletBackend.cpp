// The physics SDK stand-in over Bullet. Only this file sees Bullet.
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

namespace physx
{
namespace
{
btVector3 ToBt(const PxVec3& v) { return btVector3(v.x, v.y, v.z); }
PxVec3 FromBt(const btVector3& v) { return PxVec3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(const PxQuat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
PxQuat FromBt(const btQuaternion& q) { return PxQuat(q.x(), q.y(), q.z(), q.w()); }
btTransform ToBt(const PxTransform& t) { return btTransform(ToBt(t.q), ToBt(t.p)); }
PxTransform FromBt(const btTransform& t) { return PxTransform(FromBt(t.getOrigin()), FromBt(t.getRotation())); }

// The collision objects' user index tells the two kinds of objects apart.
constexpr int kActorObject = 1;
constexpr int kFollowerObject = 2;

// PhysX damping scales velocity by about exp(-c dt); Bullet's by (1 - d)^dt.
float ToBulletDamping(float c)
{
    return std::clamp(1.0f - std::exp(-std::max(c, 0.0f)), 0.0f, 1.0f);
}

float Combine(PxCombineMode::Enum a, PxCombineMode::Enum b, float x, float y)
{
    switch (std::max(a, b))
    {
    case PxCombineMode::eMIN: return std::min(x, y);
    case PxCombineMode::eMULTIPLY: return x * y;
    case PxCombineMode::eMAX: return std::max(x, y);
    default: return (x + y) * 0.5f;
    }
}

std::unique_ptr<btCollisionShape> MakeShape(const PxGeometryHolder& geometry)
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

float Volume(const PxGeometryHolder& geometry)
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

bool Simulates(const PxShape& shape)
{
    const PxShapeFlags flags = shape.getFlags();
    return flags.isSet(PxShapeFlag::eSIMULATION_SHAPE) && !flags.isSet(PxShapeFlag::eTRIGGER_SHAPE);
}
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

struct ActorBackend
{
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> bodyShape; // the compound, or an empty shape
    std::unique_ptr<btDefaultMotionState> motionState;
    std::vector<PxShape*> children; // solid shapes in child order
    bool inWorld = false;
    bool dirty = true;

    static PxShape* ShapeOf(const btCollisionObject* object, int index);
    static void MarkDirty(PxRigidActor* actor)
    {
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

namespace
{
// Every live joint in creation order, so that steps stay deterministic.
std::vector<PxJoint*> s_Joints;
}

namespace
{
uint64_t s_NextSerial = 1;

struct ObjectShapes
{
    PxRigidActor* actor = nullptr;
    PxShape* follower = nullptr;
};

ObjectShapes Resolve(const btCollisionObject* object)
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
}

// The shape of a collision object's part: a follower's own shape, or the actor's child.
PxShape* ActorBackend::ShapeOf(const btCollisionObject* object, int index)
{
    const ObjectShapes resolved = Resolve(object);
    if (resolved.follower != nullptr)
        return resolved.follower;
    if (resolved.actor == nullptr)
        return nullptr;
    const std::vector<PxShape*>& children = Children(*resolved.actor);
    if (children.size() == 1)
        return children[0];
    return index >= 0 && static_cast<size_t>(index) < children.size() ? children[index] : nullptr;
}

namespace
{
PxFilterObjectAttributes Attributes(const PxShape& shape)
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
int ActorKind(const PxRigidActor& actor)
{
    if (actor.getType() == PxActorType::eRIGID_STATIC)
        return 0;
    return static_cast<const PxRigidDynamic&>(actor).getRigidBodyFlags().isSet(PxRigidBodyFlag::eKINEMATIC) ? 1 : 2;
}

bool ActorAwake(const PxRigidActor& actor)
{
    return ActorKind(actor) != 0 && !static_cast<const PxRigidDynamic&>(actor).isSleeping();
}
}

// Whether the scene's rules and the filter shader keep the shape pair; its pair flags.
bool FilterShapePair(const PxScene& scene, const PxShape& a, const PxShape& b, PxPairFlags& pairFlags)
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

namespace
{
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
    size_t firstPoint;
    size_t pointCount;
};

// A manifold's shape pair as this step found it.
struct Candidate
{
    const btPersistentManifold* manifold;
    int firstPoint;
    PxShape* a; // of the manifold's body 0
    PxShape* b;
    bool kept;
    bool persists;
    TouchingPair pair;
    uint32_t nowIndex = 0;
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
    static std::vector<PxShape*> Shapes(const ObjectShapes& resolved)
    {
        if (resolved.follower != nullptr)
            return {resolved.follower};
        return ActorBackend::Children(*resolved.actor);
    }

    const PxScene& m_Scene;
};

bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0, const btCollisionObjectWrapper* wrap1, int, int index1)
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
}

// Solves each island with the highest iteration count of its moving bodies: twice the
// position iterations plus the velocity iterations, as Bullet's iterations converge more
// slowly than the SDK's position iterations.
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

struct SceneBackend
{
    explicit SceneBackend(PxScene& owner)
        : scene(owner)
        , dispatcher(&configuration)
        , filter(owner)
        , world(&dispatcher, &broadphase, &solver, &configuration, *this, filter)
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
    void PlaceFollowers(PxRigidActor& actor);
    void ApplyContinuousDetection(PxRigidDynamic& actor);
    // After collision detection: drops the contacts of filtered child-shape pairs of compound
    // bodies and picks static or dynamic friction for each contact point.
    void RefineContacts();
    bool KeepsChildPair(PxShape& a, PxShape& b);
    // Moves the actors of projected joints back within the joints' tolerances.
    void ProjectJoints();
    void SyncAll();
    void Step(float dt);
    void CollectEvents();
    void Deliver();
    // Joints: constraints built from the joints' values before the step, breaks after it.
    void SyncJoints(float dt);
    void CheckJointBreaks();
    void DropJointsOf(PxRigidActor& actor);
    bool OwnsJoint(const PxJoint& joint) const;

    PxScene& scene;
    btDefaultCollisionConfiguration configuration;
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
    std::vector<KeyedIndex> candidateKeys;
    std::vector<char> matched;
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

// PxGeometryHolder

void PxGeometryHolder::storeAny(const PxGeometry& geometry)
{
    m_Type = geometry.getType();
    switch (m_Type)
    {
    case PxGeometryType::eBOX: m_Box = static_cast<const PxBoxGeometry&>(geometry); break;
    case PxGeometryType::eSPHERE: m_Sphere = static_cast<const PxSphereGeometry&>(geometry); break;
    case PxGeometryType::eCAPSULE: m_Capsule = static_cast<const PxCapsuleGeometry&>(geometry); break;
    case PxGeometryType::eCONVEXMESH: m_ConvexMesh = static_cast<const PxConvexMeshGeometry&>(geometry); break;
    case PxGeometryType::eTRIANGLEMESH: m_TriangleMesh = static_cast<const PxTriangleMeshGeometry&>(geometry); break;
    default: break;
    }
}

const PxGeometry& PxGeometryHolder::any() const
{
    switch (m_Type)
    {
    case PxGeometryType::eSPHERE: return m_Sphere;
    case PxGeometryType::eCAPSULE: return m_Capsule;
    case PxGeometryType::eCONVEXMESH: return m_ConvexMesh;
    case PxGeometryType::eTRIANGLEMESH: return m_TriangleMesh;
    default: return m_Box;
    }
}

// PxMaterial

void PxMaterial::release()
{
    if (m_Physics != nullptr)
    {
        std::vector<PxMaterial*>& list = m_Physics->m_Materials;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        m_Physics = nullptr;
    }
    releaseReference();
}

void PxMaterial::releaseReference()
{
    if (--m_References == 0)
        delete this;
}

// PxShape

bool PxShape::getBoxGeometry(PxBoxGeometry& out) const
{
    if (m_Geometry.getType() != PxGeometryType::eBOX)
        return false;
    out = m_Geometry.box();
    return true;
}

bool PxShape::getSphereGeometry(PxSphereGeometry& out) const
{
    if (m_Geometry.getType() != PxGeometryType::eSPHERE)
        return false;
    out = m_Geometry.sphere();
    return true;
}

bool PxShape::getCapsuleGeometry(PxCapsuleGeometry& out) const
{
    if (m_Geometry.getType() != PxGeometryType::eCAPSULE)
        return false;
    out = m_Geometry.capsule();
    return true;
}

bool PxShape::getConvexMeshGeometry(PxConvexMeshGeometry& out) const
{
    if (m_Geometry.getType() != PxGeometryType::eCONVEXMESH)
        return false;
    out = m_Geometry.convexMesh();
    return true;
}

bool PxShape::getTriangleMeshGeometry(PxTriangleMeshGeometry& out) const
{
    if (m_Geometry.getType() != PxGeometryType::eTRIANGLEMESH)
        return false;
    out = m_Geometry.triangleMesh();
    return true;
}

void PxShape::setGeometry(const PxGeometry& geometry)
{
    // The SDK keeps a shape's geometry type.
    if (geometry.getType() != m_Geometry.getType())
        return;
    m_Geometry.storeAny(geometry);
    // The old Bullet shape goes only once nothing in the world points at it.
    std::unique_ptr<btCollisionShape> old = std::move(m_Backend->geometry);
    m_Backend->geometry = MakeShape(m_Geometry);
    if (m_Backend->follower)
        m_Backend->follower->setCollisionShape(m_Backend->geometry.get());
    ActorBackend::MarkDirty(m_Actor);
    ActorBackend& actor = *m_Actor->m_Backend;
    if (m_Actor->m_Scene != nullptr)
        m_Actor->m_Scene->m_Backend->Rebuild(*m_Actor);
    else if (actor.body->getCollisionShape() == old.get())
    {
        actor.bodyShape = std::make_unique<btEmptyShape>();
        actor.body->setCollisionShape(actor.bodyShape.get());
    }
}

void PxShape::setLocalPose(const PxTransform& pose)
{
    m_LocalPose = pose;
    ActorBackend::MarkDirty(m_Actor);
}

void PxShape::setSimulationFilterData(const PxFilterData& data)
{
    m_SimulationFilter = data;
    ++m_Backend->filterVersion;
    ActorBackend::MarkDirty(m_Actor);
}

void PxShape::setFlags(PxShapeFlags flags)
{
    m_Flags = flags;
    ++m_Backend->filterVersion;
    ActorBackend::MarkDirty(m_Actor);
}

void PxShape::setFlag(PxShapeFlag::Enum flag, bool value)
{
    setFlags(PxShapeFlags(static_cast<PxU8>(value ? (m_Flags.bits | flag) : (m_Flags.bits & ~flag))));
}

void PxShape::setMaterials(PxMaterial* const* materials, PxU16 count)
{
    if (count == 0 || materials[0] == nullptr)
        return;
    materials[0]->retain();
    if (m_Material != nullptr)
        m_Material->releaseReference();
    m_Material = materials[0];
}

// PxRigidActor

PxRigidActor::PxRigidActor(PxActorType::Enum type, PxPhysics& physics, const PxTransform& pose)
    : m_Type(type)
    , m_Physics(&physics)
    , m_Pose(pose)
    , m_Backend(new ActorBackend())
{
    ++physics.m_ActorCount;
    m_Backend->bodyShape = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(type == PxActorType::eRIGID_STATIC ? 0.0f : 1.0f, nullptr, m_Backend->bodyShape.get(),
        type == PxActorType::eRIGID_STATIC ? btVector3(0, 0, 0) : btVector3(1, 1, 1));
    info.m_startWorldTransform = ToBt(pose);
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = ToBulletDamping(0.05f);
    info.m_friction = 0.6f;
    m_Backend->body = std::make_unique<btRigidBody>(info);
    m_Backend->body->setUserIndex(kActorObject);
    m_Backend->body->setUserPointer(this);
    m_Backend->body->setCollisionFlags(m_Backend->body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
}

PxRigidActor::~PxRigidActor()
{
    for (PxShape* shape : m_Shapes)
    {
        if (shape->m_Material != nullptr)
            shape->m_Material->releaseReference();
        delete shape->m_Backend;
        delete shape;
    }
    delete m_Backend;
    if (--m_Physics->m_ActorCount == 0 && m_Physics->m_Released)
        delete m_Physics;
}

void PxRigidActor::release()
{
    JointBackend::OrphanJointsOf(*this);
    PxScene* scene = m_Scene;
    if (scene != nullptr)
        scene->removeActor(*this, true);
    m_Physics->m_ShapeCount -= static_cast<PxU32>(m_Shapes.size());
    if (scene != nullptr)
    {
        // Its lost contacts are reported at the next step; it is freed after that.
        scene->m_Backend->releasedActors.push_back(this);
        return;
    }
    delete this;
}

PxTransform PxRigidActor::getGlobalPose() const
{
    return m_Pose;
}

void PxRigidActor::setGlobalPose(const PxTransform& pose, bool autowake)
{
    m_Pose = pose;
    btRigidBody& body = *m_Backend->body;
    PxTransform com = pose;
    if (m_Type == PxActorType::eRIGID_DYNAMIC)
        com = pose * static_cast<PxRigidDynamic*>(this)->m_CMassLocalPose;
    const btTransform transform = ToBt(com);
    body.setWorldTransform(transform);
    body.setInterpolationWorldTransform(transform);
    if (m_Backend->motionState)
        m_Backend->motionState->setWorldTransform(transform);
    if (m_Scene != nullptr)
    {
        m_Scene->m_Backend->world.updateSingleAabb(&body);
        m_Scene->m_Backend->PlaceFollowers(*this);
    }
    if (autowake && m_Type == PxActorType::eRIGID_DYNAMIC && m_Scene != nullptr)
        static_cast<PxRigidDynamic*>(this)->wakeUp();
}

PxShape* PxRigidActor::createShape(const PxGeometry& geometry, PxMaterial& material, PxShapeFlags flags)
{
    PxShape* shape = new PxShape();
    shape->m_Geometry.storeAny(geometry);
    shape->m_Flags = flags;
    shape->m_Material = &material;
    material.retain();
    shape->m_Actor = this;
    shape->m_Backend = new ShapeBackend();
    shape->m_Backend->geometry = MakeShape(shape->m_Geometry);
    shape->m_Backend->serial = s_NextSerial++;
    m_Shapes.push_back(shape);
    ++m_Physics->m_ShapeCount;
    ActorBackend::MarkDirty(this);
    return shape;
}

void PxRigidActor::detachShape(PxShape& shape, bool)
{
    auto found = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    if (found == m_Shapes.end())
        return;
    m_Shapes.erase(found);
    --m_Physics->m_ShapeCount;
    ActorBackend::MarkDirty(this);
    ShapeBackend& backend = *shape.m_Backend;
    if (m_Scene != nullptr)
    {
        if (backend.followerInWorld)
            m_Scene->m_Backend->world.removeCollisionObject(backend.follower.get());
        backend.followerInWorld = false;
        // The shape leaves the simulation now; its lost contacts are reported at the next step.
        m_Scene->m_Backend->Rebuild(*this);
        m_Scene->m_Backend->releasedShapes.push_back(&shape);
        return;
    }
    if (m_Backend->body->getCollisionShape() == backend.geometry.get() || m_Backend->bodyShape)
    {
        // Out of a scene the body is rebuilt when it is added; until then it holds nothing.
        m_Backend->bodyShape = std::make_unique<btEmptyShape>();
        m_Backend->body->setCollisionShape(m_Backend->bodyShape.get());
    }
    if (shape.m_Material != nullptr)
        shape.m_Material->releaseReference();
    delete shape.m_Backend;
    delete &shape;
}

PxU32 PxRigidActor::getShapes(PxShape** buffer, PxU32 size, PxU32 start) const
{
    PxU32 written = 0;
    for (PxU32 i = start; i < m_Shapes.size() && written < size; ++i)
        buffer[written++] = m_Shapes[i];
    return written;
}

void PxRigidActor::setActorFlag(PxActorFlag::Enum flag, bool value)
{
    m_ActorFlags = PxActorFlags(static_cast<PxU8>(value ? (m_ActorFlags.bits | flag) : (m_ActorFlags.bits & ~flag)));
    if (flag != PxActorFlag::eDISABLE_GRAVITY || m_Type != PxActorType::eRIGID_DYNAMIC)
        return;
    btRigidBody& body = *m_Backend->body;
    if (value)
    {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    else
    {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(m_Scene != nullptr ? ToBt(m_Scene->getGravity()) : btVector3(0, 0, 0));
    }
}

// PxRigidDynamic

namespace
{
void ApplyMassToBody(PxRigidDynamic& body, btRigidBody& bt, bool kinematic, float mass, const PxVec3& inertia)
{
    if (kinematic)
        bt.setMassProps(0.0f, btVector3(0, 0, 0));
    else
        bt.setMassProps(mass, ToBt(inertia));
    bt.updateInertiaTensor();
    (void)body;
}
}

PxRigidDynamic::PxRigidDynamic(PxPhysics& physics, const PxTransform& pose)
    : PxRigidActor(PxActorType::eRIGID_DYNAMIC, physics, pose)
{
    const float threshold = std::sqrt(2.0f * m_SleepThreshold);
    m_Backend->body->setSleepingThresholds(threshold, threshold);
}

void PxRigidDynamic::setCMassLocalPose(const PxTransform& pose)
{
    m_CMassLocalPose = pose;
    ActorBackend::MarkDirty(this);
    // Keep the actor's frame: the body, which sits at the centre of mass, moves.
    const btTransform transform = ToBt(m_Pose * m_CMassLocalPose);
    m_Backend->body->setWorldTransform(transform);
    m_Backend->body->setInterpolationWorldTransform(transform);
    if (m_Backend->motionState)
        m_Backend->motionState->setWorldTransform(transform);
}

void PxRigidDynamic::setMass(float mass)
{
    m_Mass = mass;
    ApplyMassToBody(*this, *m_Backend->body, m_BodyFlags.isSet(PxRigidBodyFlag::eKINEMATIC), m_Mass, m_Inertia);
}

void PxRigidDynamic::setMassSpaceInertiaTensor(const PxVec3& inertia)
{
    m_Inertia = inertia;
    ApplyMassToBody(*this, *m_Backend->body, m_BodyFlags.isSet(PxRigidBodyFlag::eKINEMATIC), m_Mass, m_Inertia);
}

void PxRigidDynamic::setLinearDamping(float v)
{
    m_LinearDamping = v;
    m_Backend->body->setDamping(ToBulletDamping(m_LinearDamping), ToBulletDamping(m_AngularDamping));
}

void PxRigidDynamic::setAngularDamping(float v)
{
    m_AngularDamping = v;
    m_Backend->body->setDamping(ToBulletDamping(m_LinearDamping), ToBulletDamping(m_AngularDamping));
}

PxVec3 PxRigidDynamic::getLinearVelocity() const
{
    return FromBt(m_Backend->body->getLinearVelocity());
}

void PxRigidDynamic::setLinearVelocity(const PxVec3& v, bool autowake)
{
    m_Backend->body->setLinearVelocity(ToBt(v));
    if (autowake && m_Scene != nullptr && v.magnitudeSquared() > 0.0f)
        wakeUp();
}

PxVec3 PxRigidDynamic::getAngularVelocity() const
{
    return FromBt(m_Backend->body->getAngularVelocity());
}

void PxRigidDynamic::setAngularVelocity(const PxVec3& v, bool autowake)
{
    m_Backend->body->setAngularVelocity(ToBt(v));
    if (autowake && m_Scene != nullptr && v.magnitudeSquared() > 0.0f)
        wakeUp();
}

void PxRigidDynamic::addForce(const PxVec3& force, PxForceMode::Enum mode, bool autowake)
{
    if (m_BodyFlags.isSet(PxRigidBodyFlag::eKINEMATIC))
        return;
    btRigidBody& body = *m_Backend->body;
    switch (mode)
    {
    case PxForceMode::eFORCE: body.applyCentralForce(ToBt(force)); break;
    case PxForceMode::eACCELERATION: body.applyCentralForce(ToBt(force * m_Mass)); break;
    case PxForceMode::eIMPULSE: body.applyCentralImpulse(ToBt(force)); break;
    case PxForceMode::eVELOCITY_CHANGE: body.setLinearVelocity(body.getLinearVelocity() + ToBt(force)); break;
    }
    if (autowake && m_Scene != nullptr)
        wakeUp();
}

void PxRigidDynamic::addTorque(const PxVec3& torque, PxForceMode::Enum mode, bool autowake)
{
    if (m_BodyFlags.isSet(PxRigidBodyFlag::eKINEMATIC))
        return;
    btRigidBody& body = *m_Backend->body;
    // The world-space inertia turns accelerations into torques.
    const btMatrix3x3& r = body.getWorldTransform().getBasis();
    const btMatrix3x3 inertia = r.scaled(ToBt(m_Inertia)) * r.transpose();
    switch (mode)
    {
    case PxForceMode::eFORCE: body.applyTorque(ToBt(torque)); break;
    case PxForceMode::eACCELERATION: body.applyTorque(inertia * ToBt(torque)); break;
    case PxForceMode::eIMPULSE: body.applyTorqueImpulse(ToBt(torque)); break;
    case PxForceMode::eVELOCITY_CHANGE: body.setAngularVelocity(body.getAngularVelocity() + ToBt(torque)); break;
    }
    if (autowake && m_Scene != nullptr)
        wakeUp();
}

void PxRigidDynamic::clearForce()
{
    btRigidBody& body = *m_Backend->body;
    const btVector3 torque = body.getTotalTorque();
    body.clearForces();
    body.applyTorque(torque);
}

void PxRigidDynamic::clearTorque()
{
    btRigidBody& body = *m_Backend->body;
    const btVector3 force = body.getTotalForce();
    body.clearForces();
    body.applyCentralForce(force);
}

void PxRigidDynamic::setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value)
{
    const bool wasKinematic = m_BodyFlags.isSet(PxRigidBodyFlag::eKINEMATIC);
    m_BodyFlags = PxRigidBodyFlags(static_cast<PxU8>(value ? (m_BodyFlags.bits | flag) : (m_BodyFlags.bits & ~flag)));
    const bool kinematic = m_BodyFlags.isSet(PxRigidBodyFlag::eKINEMATIC);
    if (kinematic == wasKinematic)
        return;
    for (PxShape* shape : m_Shapes)
        ++shape->m_Backend->filterVersion;
    btRigidBody& body = *m_Backend->body;
    btDiscreteDynamicsWorld* world = m_Scene != nullptr && m_Backend->inWorld ? &m_Scene->m_Backend->world : nullptr;
    if (world != nullptr)
        world->removeRigidBody(&body);
    if (kinematic)
    {
        m_Backend->motionState = std::make_unique<btDefaultMotionState>(body.getWorldTransform());
        body.setMotionState(m_Backend->motionState.get());
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        body.setMotionState(nullptr);
        m_Backend->motionState.reset();
        m_HasKinematicTarget = false;
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
    }
    ApplyMassToBody(*this, body, kinematic, m_Mass, m_Inertia);
    if (world != nullptr)
    {
        world->addRigidBody(&body);
        if (m_ActorFlags.isSet(PxActorFlag::eDISABLE_GRAVITY))
            body.setGravity(btVector3(0, 0, 0));
    }
}

void PxRigidDynamic::setKinematicTarget(const PxTransform& pose)
{
    if (!m_BodyFlags.isSet(PxRigidBodyFlag::eKINEMATIC))
        return;
    m_KinematicTarget = pose;
    m_HasKinematicTarget = true;
}

bool PxRigidDynamic::getKinematicTarget(PxTransform& target) const
{
    if (!m_HasKinematicTarget)
        return false;
    target = m_KinematicTarget;
    return true;
}

bool PxRigidDynamic::isSleeping() const
{
    return m_Backend->body->getActivationState() == ISLAND_SLEEPING;
}

void PxRigidDynamic::wakeUp()
{
    if (!m_BodyFlags.isSet(PxRigidBodyFlag::eKINEMATIC))
        m_Backend->body->activate(true);
    m_WakeCounter = 0.4f;
}

void PxRigidDynamic::putToSleep()
{
    btRigidBody& body = *m_Backend->body;
    if (m_BodyFlags.isSet(PxRigidBodyFlag::eKINEMATIC))
        return;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    body.setActivationState(ISLAND_SLEEPING);
    m_WakeCounter = 0.0f;
}

void PxRigidDynamic::setSleepThreshold(float v)
{
    m_SleepThreshold = v;
    // The SDK's threshold is a kinetic energy per unit mass: v^2 / 2.
    const float speed = std::sqrt(2.0f * std::max(v, 0.0f));
    m_Backend->body->setSleepingThresholds(speed, speed);
}

void PxRigidDynamic::setWakeCounter(float v)
{
    m_WakeCounter = v;
    if (v > 0.0f && m_Scene != nullptr)
        m_Backend->body->activate(true);
}

void PxRigidDynamic::setSolverIterationCounts(PxU32 position, PxU32 velocity)
{
    m_PositionIterations = position;
    m_VelocityIterations = velocity;
}

void PxRigidDynamic::getSolverIterationCounts(PxU32& position, PxU32& velocity) const
{
    position = m_PositionIterations;
    velocity = m_VelocityIterations;
}

// Extensions

bool PxRigidBodyExt::setMassAndUpdateInertia(PxRigidDynamic& body, float mass, const PxVec3* massLocalPose, bool includeNonSimShapes)
{
    btCompoundShape compound(false, 0);
    std::vector<btScalar> masses;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    float volume = 0.0f;
    PxShape* list[64];
    const PxU32 count = body.getShapes(list, 64);
    for (PxU32 i = 0; i < count; ++i)
    {
        if (!includeNonSimShapes && !Simulates(*list[i]))
            continue;
        shapes.push_back(MakeShape(list[i]->getGeometry()));
        compound.addChildShape(ToBt(list[i]->getLocalPose()), shapes.back().get());
        masses.push_back(Volume(list[i]->getGeometry()));
        volume += masses.back();
    }
    if (shapes.empty() || volume <= 0.0f)
        return false;
    for (btScalar& m : masses)
        m *= mass / volume;
    btTransform principal;
    btVector3 inertia;
    compound.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    PxTransform pose = FromBt(principal);
    if (massLocalPose != nullptr)
    {
        // Moving the centre of mass adds the parallel-axis terms along the principal axes.
        const PxVec3 offset = pose.q.rotateInv(*massLocalPose - pose.p);
        inertia += btVector3(mass * (offset.y * offset.y + offset.z * offset.z), mass * (offset.x * offset.x + offset.z * offset.z),
            mass * (offset.x * offset.x + offset.y * offset.y));
        pose.p = *massLocalPose;
    }
    body.setMass(mass);
    body.setCMassLocalPose(pose);
    body.setMassSpaceInertiaTensor(FromBt(inertia));
    return true;
}

void PxRigidBodyExt::addForceAtPos(PxRigidDynamic& body, const PxVec3& force, const PxVec3& position, PxForceMode::Enum mode, bool wakeup)
{
    const PxVec3 centre = (body.getGlobalPose() * body.getCMassLocalPose()).p;
    const PxVec3 torque = (position - centre).cross(force);
    body.addForce(force, mode, wakeup);
    body.addTorque(torque, mode == PxForceMode::eACCELERATION ? PxForceMode::eFORCE : mode, wakeup);
}

PxVec3 PxRigidBodyExt::getVelocityAtPos(const PxRigidDynamic& body, const PxVec3& position)
{
    const PxVec3 centre = (body.getGlobalPose() * body.getCMassLocalPose()).p;
    return body.getLinearVelocity() + body.getAngularVelocity().cross(position - centre);
}

PxBounds3 PxGeometryQuery::getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, float inflation)
{
    std::unique_ptr<btCollisionShape> shape = MakeShape(PxGeometryHolder(geometry));
    btVector3 minimum, maximum;
    shape->getAabb(ToBt(pose), minimum, maximum);
    const btVector3 centre = (minimum + maximum) * 0.5f;
    const btVector3 extent = (maximum - minimum) * 0.5f * inflation;
    return {FromBt(centre - extent), FromBt(centre + extent)};
}

// Scene backend

void SceneBackend::Rebuild(PxRigidActor& actor)
{
    ActorBackend& backend = *actor.m_Backend;
    backend.dirty = false;
    btRigidBody& body = *backend.body;
    const bool wasInWorld = backend.inWorld;
    if (wasInWorld)
        world.removeRigidBody(&body);

    backend.children.clear();
    const PxTransform massPose = actor.getType() == PxActorType::eRIGID_DYNAMIC ? static_cast<PxRigidDynamic&>(actor).getCMassLocalPose() : PxTransform();
    const PxTransform toMass = massPose.getInverse();
    std::vector<PxShape*> followers;
    for (PxShape* shape : actor.m_Shapes)
    {
        if (Simulates(*shape))
            backend.children.push_back(shape);
        else
            followers.push_back(shape);
    }

    btCollisionShape* used = nullptr;
    if (backend.children.size() == 1 && toMass * backend.children[0]->getLocalPose() == PxTransform())
    {
        used = backend.children[0]->m_Backend->geometry.get();
        backend.bodyShape.reset();
    }
    else if (backend.children.empty())
    {
        backend.bodyShape = std::make_unique<btEmptyShape>();
        used = backend.bodyShape.get();
    }
    else
    {
        auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(backend.children.size()));
        for (PxShape* shape : backend.children)
            compound->addChildShape(ToBt(toMass * shape->getLocalPose()), shape->m_Backend->geometry.get());
        backend.bodyShape = std::move(compound);
        used = backend.bodyShape.get();
    }
    body.setCollisionShape(used);
    int flags = body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (backend.children.empty())
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else
        flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    for (size_t i = 0; i < backend.children.size(); ++i)
        backend.children[i]->m_Backend->child = static_cast<int>(i);

    for (PxShape* shape : followers)
    {
        ShapeBackend& sb = *shape->m_Backend;
        sb.child = -1;
        if (!sb.follower)
        {
            sb.follower = std::make_unique<btCollisionObject>();
            sb.follower->setUserIndex(kFollowerObject);
            sb.follower->setUserPointer(shape);
            sb.follower->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
        }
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
    for (PxShape* shape : backend.children)
    {
        ShapeBackend& sb = *shape->m_Backend;
        if (sb.followerInWorld)
        {
            world.removeCollisionObject(sb.follower.get());
            sb.followerInWorld = false;
        }
    }

    if (wasInWorld)
    {
        const bool staticBody = actor.getType() == PxActorType::eRIGID_STATIC;
        const int state = body.getActivationState();
        world.addRigidBody(&body);
        if (staticBody)
            body.setActivationState(ISLAND_SLEEPING);
        else
        {
            body.forceActivationState(state);
            if (actor.getActorFlags().isSet(PxActorFlag::eDISABLE_GRAVITY))
                body.setGravity(btVector3(0, 0, 0));
        }
    }
    PlaceFollowers(actor);
}

void SceneBackend::PlaceFollowers(PxRigidActor& actor)
{
    for (PxShape* shape : actor.m_Shapes)
    {
        ShapeBackend& sb = *shape->m_Backend;
        if (!sb.followerInWorld)
            continue;
        sb.follower->setWorldTransform(ToBt(actor.m_Pose * shape->getLocalPose()));
        sb.follower->setActivationState(ActorAwake(actor) ? ACTIVE_TAG : ISLAND_SLEEPING);
        world.updateSingleAabb(sb.follower.get());
    }
}

void SceneBackend::ApplyContinuousDetection(PxRigidDynamic& actor)
{
    btRigidBody& body = *actor.m_Backend->body;
    const bool on = scene.getFlags().isSet(PxSceneFlag::eENABLE_CCD) && actor.m_BodyFlags.isSet(PxRigidBodyFlag::eENABLE_CCD) &&
                    !actor.m_BodyFlags.isSet(PxRigidBodyFlag::eKINEMATIC) && !actor.m_Backend->children.empty();
    if (!on)
    {
        body.setCcdMotionThreshold(0.0f);
        body.setCcdSweptSphereRadius(0.0f);
        return;
    }
    // A body that moves more than half its thinnest extent in a step is swept as a sphere a
    // little smaller than that extent.
    btVector3 low, high;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
    const btVector3 half = (high - low) * 0.5f;
    const float radius = std::max(0.0f, std::min({half.x(), half.y(), half.z()}));
    body.setCcdMotionThreshold(radius * 0.5f);
    body.setCcdSweptSphereRadius(radius * 0.9f);
}

bool SceneBackend::KeepsChildPair(PxShape& a, PxShape& b)
{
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
    childFilters[key] = entry;
    return entry.kept;
}

void SceneBackend::RefineContacts()
{
    std::swap(childFilters, lastChildFilters);
    childFilters.clear();
    auto compound = [](const btCollisionObject* object) {
        const ObjectShapes resolved = Resolve(object);
        return resolved.follower == nullptr && resolved.actor != nullptr && ActorBackend::Children(*resolved.actor).size() > 1;
    };
    const int manifoldCount = dispatcher.getNumManifolds();
    for (int m = 0; m < manifoldCount; ++m)
    {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        if (manifold->getNumContacts() == 0)
            continue;
        const btManifoldPoint& first = manifold->getContactPoint(0);
        PxShape* a = ActorBackend::ShapeOf(manifold->getBody0(), first.m_index0);
        PxShape* b = ActorBackend::ShapeOf(manifold->getBody1(), first.m_index1);
        if (a == nullptr || b == nullptr)
            continue;
        if ((compound(manifold->getBody0()) || compound(manifold->getBody1())) && !KeepsChildPair(*a, *b))
        {
            manifold->clearManifold();
            continue;
        }
        const btRigidBody* body0 = btRigidBody::upcast(manifold->getBody0());
        const btRigidBody* body1 = btRigidBody::upcast(manifold->getBody1());
        const PxMaterial* ma = a->getMaterial();
        const PxMaterial* mb = b->getMaterial();
        if (body0 == nullptr || body1 == nullptr || ma == nullptr || mb == nullptr)
            continue;
        const PxCombineMode::Enum modeA = ma->getFrictionCombineMode();
        const PxCombineMode::Enum modeB = mb->getFrictionCombineMode();
        const float dynamicFriction = Combine(modeA, modeB, ma->getDynamicFriction(), mb->getDynamicFriction());
        // A static coefficient below the dynamic one gives way at once to the dynamic one.
        const float staticFriction = std::max(dynamicFriction, Combine(modeA, modeB, ma->getStaticFriction(), mb->getStaticFriction()));
        // Points that do not slip hold with static friction; slipping ones use dynamic friction.
        constexpr float kSlipSpeed = 0.02f;
        for (int c = 0; c < manifold->getNumContacts(); ++c)
        {
            btManifoldPoint& point = manifold->getContactPoint(c);
            const btVector3 velocity = body0->getVelocityInLocalPoint(point.getPositionWorldOnA() - body0->getCenterOfMassPosition()) -
                                       body1->getVelocityInLocalPoint(point.getPositionWorldOnB() - body1->getCenterOfMassPosition());
            const btVector3 slip = velocity - point.m_normalWorldOnB * velocity.dot(point.m_normalWorldOnB);
            point.m_combinedFriction = slip.length2() < kSlipSpeed * kSlipSpeed ? staticFriction : dynamicFriction;
        }
    }
}

void World::performDiscreteCollisionDetection()
{
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    m_Owner.RefineContacts();
}

void SceneBackend::SyncAll()
{
    for (PxRigidActor* actor : scene.m_Actors)
        if (actor->m_Backend->dirty)
            Rebuild(*actor);
}

void SceneBackend::Step(float dt)
{
    SyncAll();
    for (PxRigidActor* actor : scene.m_Actors)
    {
        if (actor->getType() != PxActorType::eRIGID_DYNAMIC)
            continue;
        PxRigidDynamic& dynamic = static_cast<PxRigidDynamic&>(*actor);
        if (dynamic.m_HasKinematicTarget && actor->m_Backend->motionState)
        {
            actor->m_Backend->motionState->setWorldTransform(ToBt(dynamic.m_KinematicTarget * dynamic.m_CMassLocalPose));
            dynamic.m_HasKinematicTarget = false;
        }
        ApplyContinuousDetection(dynamic);
        PlaceFollowers(*actor);
    }
    SyncJoints(dt);

    world.stepSimulation(dt, 0, dt);

    CheckJointBreaks();
    ProjectJoints();

    for (PxRigidActor* actor : scene.m_Actors)
    {
        if (actor->getType() != PxActorType::eRIGID_DYNAMIC)
            continue;
        PxRigidDynamic& dynamic = static_cast<PxRigidDynamic&>(*actor);
        const btRigidBody& body = *actor->m_Backend->body;
        if (body.getActivationState() == ISLAND_SLEEPING && !dynamic.m_BodyFlags.isSet(PxRigidBodyFlag::eKINEMATIC))
            continue;
        const btTransform& com = dynamic.m_BodyFlags.isSet(PxRigidBodyFlag::eKINEMATIC) && actor->m_Backend->motionState
                                     ? body.getWorldTransform()
                                     : body.getWorldTransform();
        // The actor's frame is the centre-of-mass frame times the inverse mass pose.
        actor->m_Pose = FromBt(com) * dynamic.m_CMassLocalPose.getInverse();
        if (dynamic.m_CMassLocalPose == PxTransform())
            actor->m_Pose = FromBt(com);
    }
}

void SceneBackend::CollectEvents()
{
    contacts.clear();
    points.clear();
    triggers.clear();

    std::vector<TouchingPair>& now = nextTouching;
    std::vector<KeyedIndex>& nowKeys = nextTouchingKeys;
    now.clear();
    nowKeys.clear();
    pairPoints.clear();

    // Bullet keeps one manifold per pair of objects and per pair of child shapes, so each
    // manifold is one shape pair.
    candidates.clear();
    candidateKeys.clear();
    const int manifoldCount = dispatcher.getNumManifolds();
    for (int m = 0; m < manifoldCount; ++m)
    {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int count = manifold->getNumContacts();
        for (int first = 0; first < count; ++first)
        {
            const btManifoldPoint& point = manifold->getContactPoint(first);
            PxShape* a = ActorBackend::ShapeOf(manifold->getBody0(), point.m_index0);
            PxShape* b = ActorBackend::ShapeOf(manifold->getBody1(), point.m_index1);
            if (a == nullptr || b == nullptr || point.getDistance() > a->getContactOffset() + b->getContactOffset())
                continue;
            const PairKey key = a->m_Backend->serial > b->m_Backend->serial ? PairKey {b->m_Backend->serial, a->m_Backend->serial}
                                                                            : PairKey {a->m_Backend->serial, b->m_Backend->serial};
            candidateKeys.push_back({key, static_cast<uint32_t>(candidates.size())});
            candidates.push_back({manifold, first, a, b, false, false, TouchingPair()});
            break;
        }
    }
    std::sort(candidateKeys.begin(), candidateKeys.end(), [](const KeyedIndex& x, const KeyedIndex& y) { return x.key < y.key; });

    // One merge with the last step's sorted pairs: which pairs are new, which touched before
    // (and keep their filter result while neither shape changed), which ended.
    matched.assign(touching.size(), 0);
    size_t cursor = 0;
    for (const KeyedIndex& entry : candidateKeys)
    {
        Candidate& candidate = candidates[entry.index];
        while (cursor < touchingKeys.size() && touchingKeys[cursor].key < entry.key)
            ++cursor;
        const TouchingPair* previous = cursor < touchingKeys.size() && touchingKeys[cursor].key == entry.key ? &touching[touchingKeys[cursor].index] : nullptr;
        candidate.persists = previous != nullptr;
        if (previous != nullptr && previous->filterVersions[0] == previous->shapes[0]->m_Backend->filterVersion &&
            previous->filterVersions[1] == previous->shapes[1]->m_Backend->filterVersion)
        {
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
            pair.shapes[0] = shape0;
            pair.shapes[1] = shape1;
            pair.actors[0] = shape0->getActor();
            pair.actors[1] = shape1->getActor();
            pair.filterVersions[0] = shape0->m_Backend->filterVersion;
            pair.filterVersions[1] = shape1->m_Backend->filterVersion;
        }
        if (previous != nullptr && candidate.kept)
            matched[touchingKeys[cursor].index] = 1;
        candidate.persists = candidate.persists && candidate.kept;
    }

    for (Candidate& candidate : candidates)
    {
        if (!candidate.kept)
            continue;
        TouchingPair& pair = candidate.pair;
        pair.firstPoint = pairPoints.size();
        pair.pointCount = 0;
        if (!pair.trigger && (pair.pairFlags & PxPairFlag::eNOTIFY_CONTACT_POINTS) != 0)
        {
            const bool flipped = pair.shapes[0] != candidate.a;
            const float reach = candidate.a->getContactOffset() + candidate.b->getContactOffset();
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
                out.impulse = out.normal * point.getAppliedImpulse();
                pairPoints.push_back(out);
                ++pair.pointCount;
            }
        }
        candidate.nowIndex = static_cast<uint32_t>(now.size());
        now.push_back(pair);
    }
    for (const KeyedIndex& entry : candidateKeys)
        if (candidates[entry.index].kept)
            nowKeys.push_back({entry.key, candidates[entry.index].nowIndex});

    auto report = [&](const TouchingPair& pair, PxU16 events, bool withPoints, bool removed0, bool removed1) {
        if (pair.trigger)
        {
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
        contact.firstPoint = points.size();
        if (withPoints && !removed0 && !removed1)
        {
            points.insert(points.end(), pairPoints.begin() + pair.firstPoint, pairPoints.begin() + pair.firstPoint + pair.pointCount);
            contact.pair.contactCount = static_cast<PxU16>(pair.pointCount);
            contact.pair.flags |= PxContactPairFlag::eINTERNAL_HAS_IMPULSES;
        }
        for (int side = 0; side < 2; ++side)
        {
            const bool actorGone = std::find(reportedActors.begin(), reportedActors.end(), pair.actors[side]) != reportedActors.end();
            if (actorGone)
                contact.header.flags |= side == 0 ? PxContactPairHeaderFlag::eREMOVED_ACTOR_0 : PxContactPairHeaderFlag::eREMOVED_ACTOR_1;
        }
        contacts.push_back(contact);
    };

    auto isReleased = [&](const PxShape* shape) {
        return std::find(reportedShapes.begin(), reportedShapes.end(), shape) != reportedShapes.end();
    };
    for (const Candidate& candidate : candidates)
    {
        if (!candidate.kept)
            continue;
        const TouchingPair& pair = now[candidate.nowIndex];
        if (!candidate.persists)
            report(pair, PxPairFlag::eNOTIFY_TOUCH_FOUND, true, false, false);
        else if (ActorAwake(*pair.actors[0]) || ActorAwake(*pair.actors[1]))
            report(pair, PxPairFlag::eNOTIFY_TOUCH_PERSISTS, true, false, false);
    }
    for (size_t i = 0; i < touching.size(); ++i)
        if (!matched[i])
            report(touching[i], PxPairFlag::eNOTIFY_TOUCH_LOST, false, isReleased(touching[i].shapes[0]), isReleased(touching[i].shapes[1]));
    std::swap(touching, now);
    std::swap(touchingKeys, nowKeys);
    std::swap(touchingPoints, pairPoints);
}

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
            contact.pair.points = contact.pair.contactCount > 0 ? &points[contact.firstPoint] : nullptr;
            callback->onContact(contact.header, &contact.pair, 1);
        }
    }
    contacts.clear();
    points.clear();
    triggers.clear();
    brokenJoints.clear();
    for (PxShape* shape : reportedShapes)
    {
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
    , m_BroadPhaseType(desc.broadPhaseType)
    , m_Backend(nullptr)
{
    m_Backend = new SceneBackend(*this);
}

PxScene::~PxScene()
{
    // Undelivered events are dropped; the actors still in the scene stay with their owners.
    m_EventCallback = nullptr;
    while (!m_Actors.empty())
        removeActor(*m_Actors.back(), false);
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
    m_Backend->world.getSolverInfo().m_restitutionVelocityThreshold = v;
}

void PxScene::addActor(PxRigidActor& actor)
{
    if (actor.m_Scene != nullptr)
        return;
    actor.m_Scene = this;
    m_Actors.push_back(&actor);
    ActorBackend& backend = *actor.m_Backend;
    backend.inWorld = true;
    btRigidBody& body = *backend.body;
    m_Backend->world.addRigidBody(&body);
    if (actor.getType() == PxActorType::eRIGID_STATIC)
        body.setActivationState(ISLAND_SLEEPING);
    else if (actor.getActorFlags().isSet(PxActorFlag::eDISABLE_GRAVITY))
        body.setGravity(btVector3(0, 0, 0));
    m_Backend->Rebuild(actor);
}

void PxScene::removeActor(PxRigidActor& actor, bool)
{
    if (actor.m_Scene != this)
        return;
    m_Backend->DropJointsOf(actor);
    ActorBackend& backend = *actor.m_Backend;
    for (PxShape* shape : actor.m_Shapes)
    {
        if (shape->m_Backend->followerInWorld)
            m_Backend->world.removeCollisionObject(shape->m_Backend->follower.get());
        shape->m_Backend->followerInWorld = false;
    }
    if (backend.inWorld)
        m_Backend->world.removeRigidBody(backend.body.get());
    backend.inWorld = false;
    backend.dirty = true;
    m_Actors.erase(std::remove(m_Actors.begin(), m_Actors.end(), &actor), m_Actors.end());
    actor.m_Scene = nullptr;
}

PxU32 PxScene::getNbActors(PxU16 selection) const
{
    PxU32 count = 0;
    for (const PxRigidActor* actor : m_Actors)
    {
        const bool isStatic = actor->getType() == PxActorType::eRIGID_STATIC;
        if ((isStatic && (selection & PxActorTypeSelectionFlag::eRIGID_STATIC)) || (!isStatic && (selection & PxActorTypeSelectionFlag::eRIGID_DYNAMIC)))
            ++count;
    }
    return count;
}

void PxScene::getSimulationStatistics(PxSimulationStatistics& stats) const
{
    stats.nbStaticBodies = getNbActors(PxActorTypeSelectionFlag::eRIGID_STATIC);
    stats.nbDynamicBodies = getNbActors(PxActorTypeSelectionFlag::eRIGID_DYNAMIC);
}

void PxScene::simulate(float elapsedTime, PxBaseTask* completionTask, void*, PxU32, bool)
{
    SceneBackend& backend = *m_Backend;
    // What was released before this step is reported by it and freed after its fetch.
    backend.reportedShapes.insert(backend.reportedShapes.end(), backend.releasedShapes.begin(), backend.releasedShapes.end());
    backend.reportedActors.insert(backend.reportedActors.end(), backend.releasedActors.begin(), backend.releasedActors.end());
    backend.releasedShapes.clear();
    backend.releasedActors.clear();
    if (elapsedTime > 0.0f)
        backend.Step(elapsedTime);
    backend.CollectEvents();
    backend.resultsPending = true;
    if (completionTask != nullptr)
    {
        completionTask->run();
        completionTask->release();
    }
}

bool PxScene::fetchResults(bool)
{
    if (!m_Backend->resultsPending)
        return false;
    m_Backend->Deliver();
    return true;
}

// Queries

namespace
{
constexpr float kLongestQuery = 1e7f;

struct QueryHit
{
    PxShape* shape;
    float fraction;
    PxVec3 position;
    PxVec3 normal;
    // The triangle of a triangle-mesh shape that was hit.
    PxU32 faceIndex = 0xFFFFFFFF;
};

// A hit on an object whose shape is a triangle mesh names the triangle in the shape info.
PxU32 FaceIndexOf(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info)
{
    const int type = object->getCollisionShape()->getShapeType();
    if (info == nullptr || (type != TRIANGLE_MESH_SHAPE_PROXYTYPE && type != SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE))
        return 0xFFFFFFFF;
    return static_cast<PxU32>(info->m_triangleIndex);
}

bool AcceptForQuery(PxShape* shape, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall, PxHitFlags& hitFlags, PxQueryHitType::Enum& type)
{
    if (shape == nullptr || !shape->getFlags().isSet(PxShapeFlag::eSCENE_QUERY_SHAPE))
        return false;
    const bool isStatic = shape->getActor()->getType() == PxActorType::eRIGID_STATIC;
    if ((isStatic && !filterData.flags.isSet(PxQueryFlag::eSTATIC)) || (!isStatic && !filterData.flags.isSet(PxQueryFlag::eDYNAMIC)))
        return false;
    type = PxQueryHitType::eBLOCK;
    if (filterData.flags.isSet(PxQueryFlag::ePREFILTER) && filterCall != nullptr)
        type = filterCall->preFilter(filterData.data, shape, shape->getActor(), hitFlags);
    if (filterData.flags.isSet(PxQueryFlag::eNO_BLOCK) && type == PxQueryHitType::eBLOCK)
        type = PxQueryHitType::eTOUCH;
    return type != PxQueryHitType::eNONE;
}

// Orders the candidates, then keeps the nearest block and the touches before it.
template<class Hit>
bool FinishQuery(std::vector<QueryHit>& found, float distance, PxHitBuffer<Hit>& hits, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall,
    PxHitFlags hitFlags)
{
    std::stable_sort(found.begin(), found.end(), [](const QueryHit& a, const QueryHit& b) { return a.fraction < b.fraction; });
    hits.hasBlock = false;
    hits.nbTouches = 0;
    std::vector<std::pair<QueryHit, PxQueryHitType::Enum>> accepted;
    for (const QueryHit& hit : found)
    {
        PxQueryHitType::Enum type;
        PxHitFlags flags = hitFlags;
        if (!AcceptForQuery(hit.shape, filterData, filterCall, flags, type))
            continue;
        accepted.emplace_back(hit, type);
        if (type == PxQueryHitType::eBLOCK)
            break;
    }
    for (const auto& [hit, type] : accepted)
    {
        Hit out;
        out.shape = hit.shape;
        out.actor = hit.shape->getActor();
        if constexpr (std::is_same_v<Hit, PxRaycastHit>)
        {
            out.position = hit.position;
            out.normal = hit.normal;
            out.distance = hit.fraction * distance;
            out.faceIndex = hit.faceIndex;
        }
        if (type == PxQueryHitType::eBLOCK)
        {
            hits.block = out;
            hits.hasBlock = true;
        }
        else if (hits.nbTouches < hits.maxNbTouches)
            hits.touches[hits.nbTouches++] = out;
    }
    return hits.hasBlock || hits.nbTouches > 0;
}

struct AllRayHits : btCollisionWorld::RayResultCallback
{
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
        QueryHit hit;
        hit.shape = ActorBackend::ShapeOf(result.m_collisionObject, child);
        hit.faceIndex = FaceIndexOf(result.m_collisionObject, result.m_localShapeInfo);
        hit.fraction = result.m_hitFraction;
        const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hit.normal = FromBt(normal);
        found.push_back(hit);
        return m_closestHitFraction;
    }
    std::vector<QueryHit> found;
};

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

struct AllOverlaps : btCollisionWorld::ContactResultCallback
{
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0, const btCollisionObjectWrapper* wrap1, int, int index1) override
    {
        if (point.getDistance() > 0.0f)
            return 0;
        const bool queryIsFirst = wrap0->getCollisionObject() == query;
        PxShape* shape = queryIsFirst ? ActorBackend::ShapeOf(wrap1->getCollisionObject(), index1) : ActorBackend::ShapeOf(wrap0->getCollisionObject(), index0);
        if (shape != nullptr && std::find_if(found.begin(), found.end(), [&](const QueryHit& h) { return h.shape == shape; }) == found.end())
            found.push_back({shape, 0.0f, PxVec3(), PxVec3()});
        return 0;
    }
    const btCollisionObject* query = nullptr;
    std::vector<QueryHit> found;
};
}

bool PxScene::raycast(const PxVec3& origin, const PxVec3& unitDir, float distance, PxRaycastBuffer& hits, PxHitFlags hitFlags, const PxQueryFilterData& filterData,
    PxQueryFilterCallback* filterCall) const
{
    m_Backend->SyncAll();
    // Bullet's tree overflows on rays of near-infinite length.
    distance = std::min(distance, kLongestQuery);
    AllRayHits callback;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unitDir * distance);
    m_Backend->world.rayTest(from, to, callback);
    for (QueryHit& hit : callback.found)
        hit.position = origin + unitDir * (hit.fraction * distance);
    return FinishQuery(callback.found, distance, hits, filterData, filterCall, hitFlags);
}

bool PxScene::sweep(const PxGeometry& geometry, const PxTransform& pose, const PxVec3& unitDir, float distance, PxSweepBuffer& hits, PxHitFlags hitFlags,
    const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    m_Backend->SyncAll();
    std::unique_ptr<btCollisionShape> shape = MakeShape(PxGeometryHolder(geometry));
    if (!shape->isConvex())
        return false;
    distance = std::min(distance, kLongestQuery);
    AllSweepHits callback;
    const btTransform from = ToBt(pose);
    const btTransform to = ToBt(PxTransform(pose.p + unitDir * distance, pose.q));
    m_Backend->world.convexSweepTest(static_cast<btConvexShape*>(shape.get()), from, to, callback);
    return FinishQuery(callback.found, distance, hits, filterData, filterCall, hitFlags);
}

bool PxScene::overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapBuffer& hits, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    m_Backend->SyncAll();
    std::unique_ptr<btCollisionShape> shape = MakeShape(PxGeometryHolder(geometry));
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
    for (const QueryHit& hit : callback.found)
    {
        PxQueryHitType::Enum type;
        PxHitFlags flags;
        if (!AcceptForQuery(hit.shape, touching, filterCall, flags, type))
            continue;
        PxOverlapHit out;
        out.shape = hit.shape;
        out.actor = hit.shape->getActor();
        if (hits.nbTouches < hits.maxNbTouches)
            hits.touches[hits.nbTouches++] = out;
        else if (!hits.hasBlock)
        {
            hits.block = out;
            hits.hasBlock = true;
        }
    }
    return hits.hasBlock || hits.nbTouches > 0;
}

// Foundation and physics

void PxFoundation::release()
{
    delete this;
}

void PxFoundation::error(PxErrorCode::Enum code, const char* message, const char* file, int line) const
{
    if ((m_ErrorLevel & static_cast<PxU32>(code)) != 0)
        m_Error->reportError(code, message, file, line);
}

PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& error)
{
    if (version != PX_PHYSICS_VERSION)
    {
        error.reportError(PxErrorCode::eINVALID_PARAMETER, "Wrong version: foundation version does not match the header version.", __FILE__, __LINE__);
        return nullptr;
    }
    return new PxFoundation(allocator, error);
}

PxPhysics* PxCreateBasePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale, bool, void*)
{
    if (version != PX_PHYSICS_VERSION)
    {
        foundation.error(PxErrorCode::eINVALID_PARAMETER, "Wrong version: physics version does not match the header version.", __FILE__, __LINE__);
        return nullptr;
    }
    return new PxPhysics(foundation, scale);
}

bool PxInitExtensions(PxPhysics&)
{
    return true;
}

void PxCloseExtensions()
{
}

void PxPhysics::release()
{
    for (PxMaterial* material : m_Materials)
    {
        material->m_Physics = nullptr;
        material->releaseReference();
    }
    m_Materials.clear();
    m_Released = true;
    if (m_ActorCount == 0)
        delete this;
}

PxScene* PxPhysics::createScene(const PxSceneDesc& desc)
{
    return new PxScene(desc);
}

PxRigidStatic* PxPhysics::createRigidStatic(const PxTransform& pose)
{
    return new PxRigidStatic(*this, pose);
}

PxRigidDynamic* PxPhysics::createRigidDynamic(const PxTransform& pose)
{
    return new PxRigidDynamic(*this, pose);
}

PxMaterial* PxPhysics::createMaterial(float staticFriction, float dynamicFriction, float restitution)
{
    if (m_Materials.size() >= 0xFFFF)
        return nullptr;
    PxMaterial* material = new PxMaterial();
    material->m_StaticFriction = staticFriction;
    material->m_DynamicFriction = dynamicFriction;
    material->m_Restitution = restitution;
    material->m_Physics = this;
    m_Materials.push_back(material);
    return material;
}

PxU32 PxPhysics::getMaterials(PxMaterial** buffer, PxU32 size, PxU32 start) const
{
    PxU32 written = 0;
    for (PxU32 i = start; i < m_Materials.size() && written < size; ++i)
        buffer[written++] = m_Materials[i];
    return written;
}

// Joints

namespace
{
constexpr float kLargestFloat = 3.4028235e38f;

PxTransform MassPoseOf(const PxRigidActor* actor)
{
    if (actor == nullptr || actor->getType() != PxActorType::eRIGID_DYNAMIC)
        return PxTransform();
    return static_cast<const PxRigidDynamic*>(actor)->getCMassLocalPose();
}

// The SDK's revolute axis is the frame's X axis, Bullet's hinge axis its Z axis.
const PxQuat kHingeFromJoint(0.0f, 0.70710678f, 0.0f, 0.70710678f);

// Free when lower > upper, locked when equal.
void MotionRange(PxD6Motion::Enum motion, float lower, float upper, float& lo, float& hi)
{
    switch (motion)
    {
    case PxD6Motion::eLOCKED: lo = hi = 0.0f; break;
    case PxD6Motion::eLIMITED:
        lo = lower;
        hi = upper;
        break;
    default:
        lo = 1.0f;
        hi = -1.0f;
        break;
    }
}

// Restarts the actor's wake counter, as the SDK does when a joint of it changes.
void WakeActor(PxRigidActor* actor)
{
    if (actor != nullptr && actor->getType() == PxActorType::eRIGID_DYNAMIC && actor->getScene() != nullptr)
    {
        PxRigidDynamic& dynamic = static_cast<PxRigidDynamic&>(*actor);
        if (!dynamic.getRigidBodyFlags().isSet(PxRigidBodyFlag::eKINEMATIC))
            dynamic.wakeUp();
    }
}

float WrapAngle(float angle)
{
    while (angle > 3.14159265f)
        angle -= 6.2831853f;
    while (angle <= -3.14159265f)
        angle += 6.2831853f;
    return angle;
}

// Actor 1's joint frame relative to actor 0's, from the actors' current poses.
PxTransform RelativeFrame(const PxJoint& joint)
{
    PxRigidActor* actors[2];
    joint.getActors(actors[0], actors[1]);
    PxTransform frames[2];
    for (int i = 0; i < 2; ++i)
    {
        const PxTransform local = joint.getLocalPose(static_cast<PxJointActorIndex::Enum>(i));
        frames[i] = actors[i] != nullptr ? actors[i]->getGlobalPose() * local : local;
    }
    return frames[0].getInverse() * frames[1];
}
}

void JointBackend::OrphanJointsOf(PxRigidActor& released)
{
    for (PxJoint* joint : s_Joints)
    {
        if (joint->m_Actors[0] != &released && joint->m_Actors[1] != &released)
            continue;
        joint->m_Backend->Remove();
        joint->m_Backend->orphaned = true;
        for (PxRigidActor*& actor : joint->m_Actors)
        {
            if (actor == &released)
                actor = nullptr;
            else
                WakeActor(actor);
        }
    }
}

PxJoint::PxJoint(PxJointConcreteType::Enum type, PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1, const PxTransform& frame1)
    : m_Type(type)
    , m_Physics(&physics)
    , m_Flags(PxConstraintFlags(static_cast<PxU16>(PxConstraintFlag::eDRIVE_LIMITS_ARE_FORCES)))
    , m_Backend(new JointBackend())
{
    m_Actors[0] = actor0;
    m_Actors[1] = actor1;
    m_LocalPoses[0] = frame0;
    m_LocalPoses[1] = frame1;
    s_Joints.push_back(this);
    WakeActor(actor0);
    WakeActor(actor1);
}

PxJoint::~PxJoint()
{
    m_Backend->Remove();
    delete m_Backend;
}

void PxJoint::release()
{
    for (PxRigidActor* actor : m_Actors)
    {
        WakeActor(actor);
        // A break report still waiting for its fetch goes with the joint.
        if (actor != nullptr && actor->getScene() != nullptr)
        {
            std::vector<PxConstraintInfo>& broken = actor->getScene()->m_Backend->brokenJoints;
            broken.erase(std::remove_if(broken.begin(), broken.end(), [this](const PxConstraintInfo& info) { return info.externalReference == this; }), broken.end());
        }
    }
    s_Joints.erase(std::remove(s_Joints.begin(), s_Joints.end(), this), s_Joints.end());
    delete this;
}

void PxJoint::markDirty()
{
    m_Backend->dirty = true;
}

void PxJoint::setActors(PxRigidActor* actor0, PxRigidActor* actor1)
{
    m_Actors[0] = actor0;
    m_Actors[1] = actor1;
    m_Backend->orphaned = false;
    m_Backend->Remove();
    markDirty();
    WakeActor(actor0);
    WakeActor(actor1);
}

void PxJoint::getActors(PxRigidActor*& actor0, PxRigidActor*& actor1) const
{
    actor0 = m_Actors[0];
    actor1 = m_Actors[1];
}

void PxJoint::setLocalPose(PxJointActorIndex::Enum actor, const PxTransform& pose)
{
    m_LocalPoses[actor] = pose;
    markDirty();
}

void PxJoint::setBreakForce(float force, float torque)
{
    m_BreakForce = force;
    m_BreakTorque = torque;
}

void PxJoint::getBreakForce(float& force, float& torque) const
{
    force = m_BreakForce;
    torque = m_BreakTorque;
}

void PxJoint::setConstraintFlags(PxConstraintFlags flags)
{
    const bool rebuild = (flags.bits ^ m_Flags.bits) & (PxConstraintFlag::eCOLLISION_ENABLED | PxConstraintFlag::eBROKEN);
    m_Flags = flags;
    if (rebuild)
    {
        m_Backend->Remove();
        markDirty();
    }
}

void PxJoint::setConstraintFlag(PxConstraintFlag::Enum flag, bool value)
{
    setConstraintFlags(PxConstraintFlags(static_cast<PxU16>(value ? (m_Flags.bits | flag) : (m_Flags.bits & ~flag))));
}

void PxJoint::getConstraintForce(PxVec3& linear, PxVec3& angular) const
{
    linear = m_Backend->force;
    angular = m_Backend->torque;
}

void PxRevoluteJoint::setLimit(const PxJointAngularLimitPair& limit)
{
    m_Limit = limit;
    markDirty();
}

void PxRevoluteJoint::setDriveVelocity(float v)
{
    m_DriveVelocity = v;
    markDirty();
}

void PxRevoluteJoint::setDriveForceLimit(float v)
{
    m_DriveForceLimit = v;
    markDirty();
}

void PxRevoluteJoint::setRevoluteJointFlags(PxRevoluteJointFlags flags)
{
    m_RevoluteFlags = flags;
    markDirty();
}

void PxRevoluteJoint::setRevoluteJointFlag(PxRevoluteJointFlag::Enum flag, bool value)
{
    setRevoluteJointFlags(PxRevoluteJointFlags(static_cast<PxU16>(value ? (m_RevoluteFlags.bits | flag) : (m_RevoluteFlags.bits & ~flag))));
}

float PxRevoluteJoint::getAngle() const
{
    const PxQuat q = RelativeFrame(*this).q;
    return WrapAngle(2.0f * std::atan2(q.x, q.w));
}

float PxRevoluteJoint::getVelocity() const
{
    PxVec3 velocities[2];
    for (int i = 0; i < 2; ++i)
        if (m_Actors[i] != nullptr && m_Actors[i]->getType() == PxActorType::eRIGID_DYNAMIC)
            velocities[i] = static_cast<const PxRigidDynamic*>(m_Actors[i])->getAngularVelocity();
    const PxTransform frame0 = m_Actors[0] != nullptr ? m_Actors[0]->getGlobalPose() * m_LocalPoses[0] : m_LocalPoses[0];
    return (velocities[1] - velocities[0]).dot(frame0.q.rotate(PxVec3(1, 0, 0)));
}

float PxDistanceJoint::getDistance() const
{
    return RelativeFrame(*this).p.magnitude();
}

void PxDistanceJoint::setDistanceJointFlag(PxDistanceJointFlag::Enum flag, bool value)
{
    m_DistanceFlags = PxDistanceJointFlags(static_cast<PxU16>(value ? (m_DistanceFlags.bits | flag) : (m_DistanceFlags.bits & ~flag)));
}

void PxD6Joint::setMotion(PxD6Axis::Enum axis, PxD6Motion::Enum motion)
{
    m_Motions[axis] = motion;
    markDirty();
}

void PxD6Joint::setLinearLimit(const PxJointLinearLimit& limit)
{
    m_LinearLimit = limit;
    markDirty();
}

void PxD6Joint::setTwistLimit(const PxJointAngularLimitPair& limit)
{
    m_TwistLimit = limit;
    markDirty();
}

void PxD6Joint::setSwingLimit(const PxJointLimitCone& limit)
{
    m_SwingLimit = limit;
    markDirty();
}

void PxD6Joint::setDrive(PxD6Drive::Enum index, const PxD6JointDrive& drive)
{
    m_Drives[index] = drive;
    markDirty();
}

void PxD6Joint::setDrivePosition(const PxTransform& pose)
{
    m_DrivePosition = pose;
    markDirty();
}

void PxD6Joint::setDriveVelocity(const PxVec3& linear, const PxVec3& angular)
{
    m_DriveLinearVelocity = linear;
    m_DriveAngularVelocity = angular;
    markDirty();
}

void PxD6Joint::getDriveVelocity(PxVec3& linear, PxVec3& angular) const
{
    linear = m_DriveLinearVelocity;
    angular = m_DriveAngularVelocity;
}

namespace
{
template<class Joint>
Joint* CreateJoint(PxJointConcreteType::Enum type, PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1, const PxTransform& frame1)
{
    const bool dynamic0 = actor0 != nullptr && actor0->getType() == PxActorType::eRIGID_DYNAMIC;
    const bool dynamic1 = actor1 != nullptr && actor1->getType() == PxActorType::eRIGID_DYNAMIC;
    if (actor0 == actor1 || (!dynamic0 && !dynamic1))
    {
        physics.getFoundation().error(PxErrorCode::eINVALID_PARAMETER, "Joint creation needs a dynamic actor and two different actors.", __FILE__, __LINE__);
        return nullptr;
    }
    return JointBackend::Make<Joint>(type, physics, actor0, frame0, actor1, frame1);
}
}

PxRevoluteJoint* PxRevoluteJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1, const PxTransform& frame1)
{
    return CreateJoint<PxRevoluteJoint>(PxJointConcreteType::eREVOLUTE, physics, actor0, frame0, actor1, frame1);
}

PxFixedJoint* PxFixedJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1, const PxTransform& frame1)
{
    return CreateJoint<PxFixedJoint>(PxJointConcreteType::eFIXED, physics, actor0, frame0, actor1, frame1);
}

PxDistanceJoint* PxDistanceJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1, const PxTransform& frame1)
{
    return CreateJoint<PxDistanceJoint>(PxJointConcreteType::eDISTANCE, physics, actor0, frame0, actor1, frame1);
}

PxD6Joint* PxD6JointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1, const PxTransform& frame1)
{
    return CreateJoint<PxD6Joint>(PxJointConcreteType::eD6, physics, actor0, frame0, actor1, frame1);
}

// Scene side of the joints.

bool SceneBackend::OwnsJoint(const PxJoint& joint) const
{
    if (joint.m_Backend->orphaned || (joint.m_Actors[0] == nullptr && joint.m_Actors[1] == nullptr))
        return false;
    for (const PxRigidActor* actor : joint.m_Actors)
        if (actor != nullptr && actor->m_Scene != &scene)
            return false;
    return true;
}

void SceneBackend::DropJointsOf(PxRigidActor& actor)
{
    for (PxJoint* joint : s_Joints)
        if (joint->m_Actors[0] == &actor || joint->m_Actors[1] == &actor)
        {
            joint->m_Backend->Remove();
            joint->m_Backend->dirty = true;
        }
}

void SceneBackend::SyncJoints(float dt)
{
    for (PxJoint* joint : s_Joints)
    {
        JointBackend& backend = *joint->m_Backend;
        if (!OwnsJoint(*joint) || joint->m_Flags.isSet(PxConstraintFlag::eBROKEN))
        {
            if (backend.world == &world)
                backend.Remove();
            continue;
        }
        btRigidBody* bodies[2];
        PxTransform frames[2];
        for (int i = 0; i < 2; ++i)
        {
            PxRigidActor* actor = joint->m_Actors[i];
            bodies[i] = actor != nullptr ? actor->m_Backend->body.get() : &btTypedConstraint::getFixedBody();
            const PxTransform massPose = MassPoseOf(actor);
            if (!(massPose == backend.massPoses[i]))
            {
                backend.massPoses[i] = massPose;
                backend.dirty = true;
            }
            frames[i] = massPose.getInverse() * joint->m_LocalPoses[i];
        }

        if (joint->m_Type == PxJointConcreteType::eDISTANCE)
        {
            // A spring along the anchors' line, as forces on the bodies.
            backend.Remove();
            backend.dirty = false;
            PxDistanceJoint& distance = static_cast<PxDistanceJoint&>(*joint);
            PxVec3 anchors[2];
            PxVec3 velocities[2];
            for (int i = 0; i < 2; ++i)
            {
                const btTransform& com = bodies[i]->getWorldTransform();
                const btVector3 anchor = com * ToBt(frames[i].p);
                anchors[i] = FromBt(anchor);
                velocities[i] = FromBt(bodies[i]->getVelocityInLocalPoint(anchor - com.getOrigin()));
            }
            const PxVec3 delta = anchors[1] - anchors[0];
            const float length = delta.magnitude();
            backend.force = PxVec3();
            backend.torque = PxVec3();
            if (length < 1e-6f)
                continue;
            const PxVec3 direction = delta * (1.0f / length);
            const PxDistanceJointFlags flags = distance.m_DistanceFlags;
            float stretch = 0.0f;
            if (flags.isSet(PxDistanceJointFlag::eMAX_DISTANCE_ENABLED) && length > distance.m_MaxDistance + distance.m_Tolerance)
                stretch = length - distance.m_MaxDistance;
            else if (flags.isSet(PxDistanceJointFlag::eMIN_DISTANCE_ENABLED) && length < distance.m_MinDistance - distance.m_Tolerance)
                stretch = length - distance.m_MinDistance;
            if (stretch == 0.0f)
                continue;
            const float speed = (velocities[1] - velocities[0]).dot(direction);
            float magnitude = 0.0f;
            if (flags.isSet(PxDistanceJointFlag::eSPRING_ENABLED))
                magnitude = distance.m_Stiffness * stretch + distance.m_Damping * speed;
            else
            {
                // Stiff: remove the stretch within the step.
                float reducedMass = 0.0f;
                for (btRigidBody* body : bodies)
                    reducedMass += body->getInvMass();
                magnitude = reducedMass > 0.0f ? (stretch / dt + speed) / (dt * reducedMass) : 0.0f;
            }
            const PxVec3 force = direction * magnitude;
            for (int i = 0; i < 2; ++i)
            {
                if (bodies[i]->getInvMass() == 0.0f)
                    continue;
                const PxVec3 applied = i == 0 ? force : -force;
                bodies[i]->activate();
                bodies[i]->applyForce(ToBt(applied), ToBt(anchors[i]) - bodies[i]->getWorldTransform().getOrigin());
            }
            backend.force = force;
            continue;
        }

        if (backend.dirty || !backend.constraint)
        {
            backend.Remove();
            backend.dirty = false;
            btRigidBody& a = *bodies[0];
            btRigidBody& b = *bodies[1];
            switch (joint->m_Type)
            {
            case PxJointConcreteType::eREVOLUTE:
            {
                const PxRevoluteJoint& revolute = static_cast<const PxRevoluteJoint&>(*joint);
                auto hinge = std::make_unique<btHingeConstraint>(a, b, ToBt(frames[0] * PxTransform(PxVec3(), kHingeFromJoint)),
                    ToBt(frames[1] * PxTransform(PxVec3(), kHingeFromJoint)), true);
                if (revolute.m_RevoluteFlags.isSet(PxRevoluteJointFlag::eLIMIT_ENABLED))
                    hinge->setLimit(revolute.m_Limit.lower, revolute.m_Limit.upper, 0.9f, 0.3f, 1.0f);
                else
                    hinge->setLimit(1.0f, -1.0f);
                backend.constraint = std::move(hinge);
                break;
            }
            case PxJointConcreteType::eFIXED:
                backend.constraint = std::make_unique<btFixedConstraint>(a, b, ToBt(frames[0]), ToBt(frames[1]));
                break;
            case PxJointConcreteType::eD6:
            {
                const PxD6Joint& d6 = static_cast<const PxD6Joint&>(*joint);
                auto six = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, ToBt(frames[0]), ToBt(frames[1]), RO_XYZ);
                btVector3 lower, upper;
                const float extent = d6.m_LinearLimit.value;
                for (int axis = 0; axis < 3; ++axis)
                    MotionRange(d6.m_Motions[axis], -extent, extent, lower[axis], upper[axis]);
                six->setLinearLowerLimit(lower);
                six->setLinearUpperLimit(upper);
                MotionRange(d6.m_Motions[PxD6Axis::eTWIST], d6.m_TwistLimit.lower, d6.m_TwistLimit.upper, lower[0], upper[0]);
                MotionRange(d6.m_Motions[PxD6Axis::eSWING1], -d6.m_SwingLimit.yAngle, d6.m_SwingLimit.yAngle, lower[1], upper[1]);
                MotionRange(d6.m_Motions[PxD6Axis::eSWING2], -d6.m_SwingLimit.zAngle, d6.m_SwingLimit.zAngle, lower[2], upper[2]);
                six->setAngularLowerLimit(lower);
                six->setAngularUpperLimit(upper);

                // Drives: springs towards the drive position, motors towards the drive velocity.
                const bool slerp = d6.m_Drives[PxD6Drive::eSLERP].stiffness > 0.0f || d6.m_Drives[PxD6Drive::eSLERP].damping > 0.0f;
                const PxD6JointDrive* drives[6] = {&d6.m_Drives[PxD6Drive::eX], &d6.m_Drives[PxD6Drive::eY], &d6.m_Drives[PxD6Drive::eZ],
                    &d6.m_Drives[slerp ? PxD6Drive::eSLERP : PxD6Drive::eTWIST], &d6.m_Drives[slerp ? PxD6Drive::eSLERP : PxD6Drive::eSWING],
                    &d6.m_Drives[slerp ? PxD6Drive::eSLERP : PxD6Drive::eSWING]};
                btVector3 targetAngles;
                ToBt(d6.m_DrivePosition.q.getNormalized()).getEulerZYX(targetAngles[2], targetAngles[1], targetAngles[0]);
                for (int i = 0; i < 6; ++i)
                {
                    const PxD6JointDrive& drive = *drives[i];
                    const float target = i < 3 ? (&d6.m_DrivePosition.p.x)[i] : targetAngles[i - 3];
                    const float velocity = i < 3 ? (&d6.m_DriveLinearVelocity.x)[i] : (&d6.m_DriveAngularVelocity.x)[i - 3];
                    if (drive.stiffness > 0.0f)
                    {
                        six->enableSpring(i, true);
                        six->setStiffness(i, drive.stiffness);
                        six->setDamping(i, drive.damping);
                        six->setEquilibriumPoint(i, target);
                    }
                    if (drive.damping > 0.0f && velocity != 0.0f)
                    {
                        six->enableMotor(i, true);
                        six->setTargetVelocity(i, velocity);
                        six->setMaxMotorForce(i, std::min(drive.forceLimit, drive.damping * std::fabs(velocity)));
                    }
                }
                backend.constraint = std::move(six);
                break;
            }
            default: break;
            }
            if (!backend.constraint)
                continue;
            backend.constraint->setJointFeedback(&backend.feedback);
            backend.constraint->enableFeedback(true);
            backend.feedback = btJointFeedback();
            world.addConstraint(backend.constraint.get(), !joint->m_Flags.isSet(PxConstraintFlag::eCOLLISION_ENABLED));
            backend.world = &world;
            for (btRigidBody* body : bodies)
                if (body->getInvMass() > 0.0f)
                    body->activate();
        }

        if (joint->m_Type == PxJointConcreteType::eREVOLUTE)
        {
            // The drive's force limit is an impulse per step for Bullet; a free-spinning drive
            // only speeds the joint up.
            const PxRevoluteJoint& revolute = static_cast<const PxRevoluteJoint&>(*joint);
            btHingeConstraint& hinge = static_cast<btHingeConstraint&>(*backend.constraint);
            bool drive = revolute.m_RevoluteFlags.isSet(PxRevoluteJointFlag::eDRIVE_ENABLED);
            if (drive && revolute.m_RevoluteFlags.isSet(PxRevoluteJointFlag::eDRIVE_FREESPIN))
            {
                const float velocity = revolute.getVelocity();
                const float target = revolute.m_DriveVelocity;
                drive = target > 0.0f ? velocity < target : velocity > target;
            }
            const float impulse = std::min(revolute.m_DriveForceLimit, 1e30f) * dt;
            hinge.enableAngularMotor(drive, revolute.m_DriveVelocity, impulse);
        }
    }
}

void SceneBackend::CheckJointBreaks()
{
    for (PxJoint* joint : s_Joints)
    {
        JointBackend& backend = *joint->m_Backend;
        if (joint->m_Type == PxJointConcreteType::eDISTANCE)
        {
            if (!OwnsJoint(*joint) || joint->m_Flags.isSet(PxConstraintFlag::eBROKEN))
                continue;
        }
        else
        {
            if (backend.world != &world || !backend.constraint)
                continue;
            // The force on actor 0, and its torque about the anchor.
            const btTypedConstraint& constraint = *backend.constraint;
            const bool onA = joint->m_Actors[0] != nullptr;
            const btRigidBody& body = onA ? constraint.getRigidBodyA() : constraint.getRigidBodyB();
            const PxTransform frame = MassPoseOf(joint->m_Actors[onA ? 0 : 1]).getInverse() * joint->m_LocalPoses[onA ? 0 : 1];
            const btVector3 anchor = body.getWorldTransform() * ToBt(frame.p);
            const btVector3 force = onA ? backend.feedback.m_appliedForceBodyA : -backend.feedback.m_appliedForceBodyB;
            const btVector3 torque = onA ? backend.feedback.m_appliedTorqueBodyA : -backend.feedback.m_appliedTorqueBodyB;
            backend.force = FromBt(force);
            backend.torque = FromBt(torque - (anchor - body.getWorldTransform().getOrigin()).cross(force));
        }
        const bool breaks = (joint->m_BreakForce < kLargestFloat && backend.force.magnitude() > joint->m_BreakForce) ||
                            (joint->m_BreakTorque < kLargestFloat && backend.torque.magnitude() > joint->m_BreakTorque);
        if (!breaks)
            continue;
        joint->m_Flags = PxConstraintFlags(static_cast<PxU16>(joint->m_Flags.bits | PxConstraintFlag::eBROKEN));
        backend.Remove();
        for (PxRigidActor* actor : joint->m_Actors)
            WakeActor(actor);
        PxConstraintInfo info;
        info.constraint = joint;
        info.externalReference = joint;
        info.type = PxConstraintExtIDs::eJOINT;
        brokenJoints.push_back(info);
    }
}
}

namespace physx
{
namespace
{
bool Moving(const PxRigidActor* actor)
{
    return actor != nullptr && ActorKind(*actor) == 2;
}

// The actor's frame as Bullet has it now (the world for null).
PxTransform CurrentPose(const PxRigidActor* actor)
{
    if (actor == nullptr)
        return PxTransform();
    return FromBt(ActorBackend::Body(*actor).getWorldTransform()) * MassPoseOf(actor).getInverse();
}

// The relative frame with the joint's locked degrees of freedom put back; false when
// nothing is beyond the tolerances.
bool ProjectedFrame(const PxJoint& joint, const PxTransform& relative, float linearTolerance, float angularTolerance, PxTransform& projected)
{
    bool lockedLinear[3] = {true, true, true};
    // 0 rotation free, 1 only the twist free, 2 all locked.
    int angular = 2;
    if (joint.getConcreteType() == PxJointConcreteType::eREVOLUTE)
        angular = 1;
    else if (joint.getConcreteType() == PxJointConcreteType::eD6)
    {
        const PxD6Joint& d6 = static_cast<const PxD6Joint&>(joint);
        for (int axis = 0; axis < 3; ++axis)
            lockedLinear[axis] = d6.getMotion(static_cast<PxD6Axis::Enum>(axis)) == PxD6Motion::eLOCKED;
        const bool twistLocked = d6.getMotion(PxD6Axis::eTWIST) == PxD6Motion::eLOCKED;
        const bool swingLocked = d6.getMotion(PxD6Axis::eSWING1) == PxD6Motion::eLOCKED && d6.getMotion(PxD6Axis::eSWING2) == PxD6Motion::eLOCKED;
        angular = swingLocked ? (twistLocked ? 2 : 1) : 0;
    }
    projected = relative;
    PxVec3 error;
    for (int axis = 0; axis < 3; ++axis)
        if (lockedLinear[axis])
        {
            (&error.x)[axis] = (&relative.p.x)[axis];
            (&projected.p.x)[axis] = 0.0f;
        }
    bool moved = error.magnitude() > linearTolerance;
    if (!moved)
        projected.p = relative.p;
    const PxQuat q = relative.q.getNormalized();
    PxQuat target = q;
    if (angular == 2)
        target = PxQuat();
    else if (angular == 1)
    {
        // Keep only the twist about X.
        const float length = std::sqrt(q.x * q.x + q.w * q.w);
        target = length > 1e-6f ? PxQuat(q.x / length, 0.0f, 0.0f, q.w / length) : PxQuat();
    }
    if (angular != 0)
    {
        const PxQuat error = target.getConjugate() * q;
        const float angle = 2.0f * std::acos(std::min(1.0f, std::fabs(error.w)));
        if (angle > angularTolerance)
        {
            projected.q = target;
            moved = true;
        }
    }
    return moved;
}
}

void SceneBackend::ProjectJoints()
{
    for (PxJoint* joint : s_Joints)
    {
        const PxConstraintFlags flags = joint->m_Flags;
        if ((flags & PxConstraintFlag::ePROJECTION) == 0 || flags.isSet(PxConstraintFlag::eBROKEN) || joint->m_Backend->world != &world)
            continue;
        const PxJointConcreteType::Enum type = joint->m_Type;
        float linear = 0.0f, angular = 0.0f;
        if (type == PxJointConcreteType::eREVOLUTE)
        {
            linear = static_cast<PxRevoluteJoint*>(joint)->getProjectionLinearTolerance();
            angular = static_cast<PxRevoluteJoint*>(joint)->getProjectionAngularTolerance();
        }
        else if (type == PxJointConcreteType::eFIXED)
        {
            linear = static_cast<PxFixedJoint*>(joint)->getProjectionLinearTolerance();
            angular = static_cast<PxFixedJoint*>(joint)->getProjectionAngularTolerance();
        }
        else if (type == PxJointConcreteType::eD6)
        {
            linear = static_cast<PxD6Joint*>(joint)->getProjectionLinearTolerance();
            angular = static_cast<PxD6Joint*>(joint)->getProjectionAngularTolerance();
        }
        else
            continue;
        // Actor 1 is moved onto actor 0 when it can be, else actor 0 onto actor 1.
        PxRigidActor* const* actors = joint->m_Actors;
        int moved = -1;
        if (flags.isSet(PxConstraintFlag::ePROJECT_TO_ACTOR0) && Moving(actors[1]))
            moved = 1;
        else if (flags.isSet(PxConstraintFlag::ePROJECT_TO_ACTOR1) && Moving(actors[0]))
            moved = 0;
        if (moved < 0)
            continue;
        const PxTransform frames[2] = {CurrentPose(actors[0]) * joint->m_LocalPoses[0], CurrentPose(actors[1]) * joint->m_LocalPoses[1]};
        const PxTransform relative = frames[0].getInverse() * frames[1];
        PxTransform projected;
        if (!ProjectedFrame(*joint, relative, linear, angular, projected))
            continue;
        PxTransform pose;
        if (moved == 1)
            pose = frames[0] * projected * joint->m_LocalPoses[1].getInverse();
        else
            pose = frames[1] * projected.getInverse() * joint->m_LocalPoses[0].getInverse();
        PxRigidActor& actor = *actors[moved];
        btRigidBody& body = ActorBackend::Body(actor);
        const btTransform com = ToBt(pose * MassPoseOf(&actor));
        body.setWorldTransform(com);
        body.setInterpolationWorldTransform(com);
    }
}
}
