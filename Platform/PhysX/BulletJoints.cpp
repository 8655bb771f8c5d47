// The SDK's joints as Bullet constraints: the joints' values, the constraints built from them
// before each step, their breaks and the projection of joints beyond their tolerances.
#include "Platform/PhysX/BulletBackendInternal.h"

namespace physx
{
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

// A distance joint is a spring along the anchors' line, applied as forces on the bodies; its
// force is kept for the joint's reports.
void SceneBackend::ApplyDistanceSpring(PxJoint& joint, JointBackend& backend, btRigidBody* const bodies[2], const PxTransform frames[2], float dt)
{
    PxDistanceJoint& distance = static_cast<PxDistanceJoint&>(joint);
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
        return;
    const PxVec3 direction = delta * (1.0f / length);
    const PxDistanceJointFlags flags = distance.m_DistanceFlags;
    float stretch = 0.0f;
    if (flags.isSet(PxDistanceJointFlag::eMAX_DISTANCE_ENABLED) && length > distance.m_MaxDistance + distance.m_Tolerance)
        stretch = length - distance.m_MaxDistance;
    else if (flags.isSet(PxDistanceJointFlag::eMIN_DISTANCE_ENABLED) && length < distance.m_MinDistance - distance.m_Tolerance)
        stretch = length - distance.m_MinDistance;
    if (stretch == 0.0f)
        return;
    const float speed = (velocities[1] - velocities[0]).dot(direction);
    float magnitude = 0.0f;
    if (flags.isSet(PxDistanceJointFlag::eSPRING_ENABLED))
        magnitude = distance.m_Stiffness * stretch + distance.m_Damping * speed;
    else
    {
        // Stiff: remove the stretch within the step.
        float reducedMass = 0.0f;
        for (int i = 0; i < 2; ++i)
            reducedMass += bodies[i]->getInvMass();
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
}

std::unique_ptr<btTypedConstraint> SceneBackend::MakeD6Constraint(const PxJoint& joint, btRigidBody& a, btRigidBody& b, const PxTransform frames[2])
{
    const PxD6Joint& d6 = static_cast<const PxD6Joint&>(joint);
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
    return six;
}

std::unique_ptr<btTypedConstraint> SceneBackend::MakeConstraint(const PxJoint& joint, btRigidBody& a, btRigidBody& b, const PxTransform frames[2])
{
    switch (joint.m_Type)
    {
    case PxJointConcreteType::eREVOLUTE:
    {
        const PxRevoluteJoint& revolute = static_cast<const PxRevoluteJoint&>(joint);
        auto hinge = std::make_unique<btHingeConstraint>(a, b, ToBt(frames[0] * PxTransform(PxVec3(), kHingeFromJoint)),
            ToBt(frames[1] * PxTransform(PxVec3(), kHingeFromJoint)), true);
        if (revolute.m_RevoluteFlags.isSet(PxRevoluteJointFlag::eLIMIT_ENABLED))
            hinge->setLimit(revolute.m_Limit.lower, revolute.m_Limit.upper, 0.9f, 0.3f, 1.0f);
        else
            hinge->setLimit(1.0f, -1.0f);
        return hinge;
    }
    case PxJointConcreteType::eFIXED: return std::make_unique<btFixedConstraint>(a, b, ToBt(frames[0]), ToBt(frames[1]));
    case PxJointConcreteType::eD6: return MakeD6Constraint(joint, a, b, frames);
    default: return nullptr;
    }
}

void SceneBackend::DriveRevolute(const PxJoint& joint, JointBackend& backend, float dt)
{
    // The drive's force limit is an impulse per step for Bullet; a free-spinning drive
    // only speeds the joint up.
    const PxRevoluteJoint& revolute = static_cast<const PxRevoluteJoint&>(joint);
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
            bodies[i] = actor != nullptr ? &*actor->m_Backend->body : &btTypedConstraint::getFixedBody();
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
            backend.Remove();
            backend.dirty = false;
            ApplyDistanceSpring(*joint, backend, bodies, frames, dt);
            continue;
        }

        if (backend.dirty || !backend.constraint)
        {
            backend.Remove();
            backend.dirty = false;
            backend.constraint = MakeConstraint(*joint, *bodies[0], *bodies[1], frames);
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
            DriveRevolute(*joint, backend, dt);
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
