// The SDK's geometries, materials, shapes and rigid actors over Bullet's bodies, and the
// rigid body extensions.
#include "Platform/PhysX/BulletBackendInternal.h"

namespace physx
{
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
    m_Backend->geometry->setUserPointer(this);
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

void PxShape::setContactOffset(float v)
{
    m_ContactOffset = v;
    ++s_ShapeEpoch;
}

void PxShape::setLocalPose(const PxTransform& pose)
{
    m_LocalPose = pose;
    ActorBackend::MarkDirty(m_Actor);
}

void PxShape::setSimulationFilterData(const PxFilterData& data)
{
    m_SimulationFilter = data;
    FilterChanged(*m_Backend);
    ActorBackend::MarkDirty(m_Actor);
}

void PxShape::setFlags(PxShapeFlags flags)
{
    m_Flags = flags;
    FilterChanged(*m_Backend);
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
    m_Backend->body.emplace(info);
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
    shape->m_Backend->geometry->setUserPointer(shape);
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
    if (m_Scene != nullptr)
        m_Scene->m_Backend->stepListsDirty = true;
    const bool kinematic = m_BodyFlags.isSet(PxRigidBodyFlag::eKINEMATIC);
    if (kinematic == wasKinematic)
        return;
    for (PxShape* shape : m_Shapes)
        FilterChanged(*shape->m_Backend);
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

void PxRigidBodyExt::addLocalForceAtLocalPos(PxRigidDynamic& body, const PxVec3& force, const PxVec3& position, PxForceMode::Enum mode, bool wakeup)
{
    const PxTransform pose = body.getGlobalPose();
    addForceAtPos(body, pose.q.rotate(force), pose.transform(position), mode, wakeup);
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
}
