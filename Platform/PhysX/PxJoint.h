#pragma once

// The joints of the SDK's extensions library: revolute, fixed, distance and D6 joints between
// two actors (or an actor and the world). Every value is stored as set and read back
// unchanged; the backend builds its own constraint from them before each step. See CONTRACT.md.

#include "Platform/PhysX/PxPhysics.h"

namespace physx
{
struct JointBackend;

struct PxJointActorIndex
{
    enum Enum
    {
        eACTOR0 = 0,
        eACTOR1 = 1
    };
};

struct PxConstraintFlag
{
    enum Enum : PxU16
    {
        eBROKEN = 1,
        ePROJECT_TO_ACTOR0 = 2,
        ePROJECT_TO_ACTOR1 = 4,
        ePROJECTION = 6,
        eCOLLISION_ENABLED = 8,
        eVISUALIZATION = 32,
        eDRIVE_LIMITS_ARE_FORCES = 64,
        eDISABLE_PREPROCESSING = 512
    };
};
using PxConstraintFlags = PxFlags<PxConstraintFlag::Enum, PxU16>;

struct PxJointConcreteType
{
    enum Enum
    {
        eSPHERICAL = 0,
        eREVOLUTE = 1,
        ePRISMATIC = 2,
        eFIXED = 3,
        eDISTANCE = 4,
        eD6 = 5
    };
};

// The type word of a broken constraint's report when its external reference is a joint.
struct PxConstraintExtIDs
{
    enum Enum
    {
        eJOINT = 0,
        eVEHICLE_SUSP_LIMIT = 1,
        eVEHICLE_STICKY_TYRE = 2,
        eNEXT_FREE_ID = 3
    };
};

struct PxJointLimitParameters
{
    float restitution = 0.0f;
    float bounceThreshold = 0.0f;
    float stiffness = 0.0f;
    float damping = 0.0f;
    float contactDistance = 0.0f;
};

// Twist or revolute angle limits, in radians.
struct PxJointAngularLimitPair : PxJointLimitParameters
{
    PxJointAngularLimitPair() = default;
    PxJointAngularLimitPair(float lowerLimit, float upperLimit, float contactDist = -1.0f)
        : upper(upperLimit), lower(lowerLimit)
    {
        contactDistance = contactDist < 0.0f ? 0.1f : contactDist;
    }
    float upper = 0.0f;
    float lower = 0.0f;
};

// The largest distance along each limited linear axis.
struct PxJointLinearLimit : PxJointLimitParameters
{
    PxJointLinearLimit() = default;
    PxJointLinearLimit(float extent, float contactDist)
        : value(extent)
    {
        contactDistance = contactDist;
    }
    float value = 0.0f;
};

// Swing limits about the frame's Y and Z axes, in radians.
struct PxJointLimitCone : PxJointLimitParameters
{
    PxJointLimitCone() = default;
    PxJointLimitCone(float y, float z, float contactDist = -1.0f)
        : yAngle(y), zAngle(z)
    {
        contactDistance = contactDist < 0.0f ? 0.1f : contactDist;
    }
    float yAngle = 0.0f;
    float zAngle = 0.0f;
};

class PxJoint
{
public:
    virtual ~PxJoint();
    // Removes the joint; its actors are woken when they sleep.
    void release();
    PxJointConcreteType::Enum getConcreteType() const { return m_Type; }

    // Null stands for the world.
    void setActors(PxRigidActor* actor0, PxRigidActor* actor1);
    void getActors(PxRigidActor*& actor0, PxRigidActor*& actor1) const;
    // The joint frame relative to the actor's frame (world space for the world).
    void setLocalPose(PxJointActorIndex::Enum actor, const PxTransform& pose);
    PxTransform getLocalPose(PxJointActorIndex::Enum actor) const { return m_LocalPoses[actor]; }

    void setBreakForce(float force, float torque);
    void getBreakForce(float& force, float& torque) const;
    void setConstraintFlags(PxConstraintFlags flags);
    void setConstraintFlag(PxConstraintFlag::Enum flag, bool value);
    PxConstraintFlags getConstraintFlags() const { return m_Flags; }

    void setInvMassScale0(float v) { m_InvMassScale[0] = v; }
    float getInvMassScale0() const { return m_InvMassScale[0]; }
    void setInvInertiaScale0(float v) { m_InvInertiaScale[0] = v; }
    float getInvInertiaScale0() const { return m_InvInertiaScale[0]; }
    void setInvMassScale1(float v) { m_InvMassScale[1] = v; }
    float getInvMassScale1() const { return m_InvMassScale[1]; }
    void setInvInertiaScale1(float v) { m_InvInertiaScale[1] = v; }
    float getInvInertiaScale1() const { return m_InvInertiaScale[1]; }
    void setMinResponseThreshold(float v) { m_MinResponseThreshold = v; }
    float getMinResponseThreshold() const { return m_MinResponseThreshold; }

    // The force and torque (about the anchor) the joint applied to actor 0 in the last step.
    void getConstraintForce(PxVec3& linear, PxVec3& angular) const;

    void* userData = nullptr;

protected:
    friend class PxRigidActor;
    friend struct JointBackend;
    friend struct SceneBackend;
    PxJoint(PxJointConcreteType::Enum type, PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1, const PxTransform& frame1);
    // The backend's constraint is rebuilt before the next step.
    void markDirty();

    PxJointConcreteType::Enum m_Type;
    PxPhysics* m_Physics;
    PxRigidActor* m_Actors[2] = {nullptr, nullptr};
    PxTransform m_LocalPoses[2];
    float m_BreakForce = 3.4028235e38f;
    float m_BreakTorque = 3.4028235e38f;
    PxConstraintFlags m_Flags;
    float m_InvMassScale[2] = {1.0f, 1.0f};
    float m_InvInertiaScale[2] = {1.0f, 1.0f};
    float m_MinResponseThreshold = 0.0f;
    float m_ProjectionLinearTolerance = 1e10f;
    float m_ProjectionAngularTolerance = 3.14159265f;
    JointBackend* m_Backend;
};

struct PxRevoluteJointFlag
{
    enum Enum : PxU16
    {
        eLIMIT_ENABLED = 1,
        eDRIVE_ENABLED = 2,
        eDRIVE_FREESPIN = 4
    };
};
using PxRevoluteJointFlags = PxFlags<PxRevoluteJointFlag::Enum, PxU16>;

// Rotation about the joint frame's X axis. The angle is that of actor 1's frame relative to
// actor 0's; the drive velocity is that of actor 1 relative to actor 0 about the axis.
class PxRevoluteJoint : public PxJoint
{
public:
    void setLimit(const PxJointAngularLimitPair& limit);
    PxJointAngularLimitPair getLimit() const { return m_Limit; }
    void setDriveVelocity(float v);
    float getDriveVelocity() const { return m_DriveVelocity; }
    void setDriveForceLimit(float v);
    float getDriveForceLimit() const { return m_DriveForceLimit; }
    void setDriveGearRatio(float v) { m_DriveGearRatio = v; }
    float getDriveGearRatio() const { return m_DriveGearRatio; }
    void setRevoluteJointFlags(PxRevoluteJointFlags flags);
    void setRevoluteJointFlag(PxRevoluteJointFlag::Enum flag, bool value);
    PxRevoluteJointFlags getRevoluteJointFlags() const { return m_RevoluteFlags; }
    void setProjectionLinearTolerance(float v) { m_ProjectionLinearTolerance = v; }
    float getProjectionLinearTolerance() const { return m_ProjectionLinearTolerance; }
    void setProjectionAngularTolerance(float v) { m_ProjectionAngularTolerance = v; }
    float getProjectionAngularTolerance() const { return m_ProjectionAngularTolerance; }
    // From the actors' current poses, in (-pi, pi].
    float getAngle() const;
    float getVelocity() const;

private:
    friend PxRevoluteJoint* PxRevoluteJointCreate(PxPhysics&, PxRigidActor*, const PxTransform&, PxRigidActor*, const PxTransform&);
    friend struct JointBackend;
    friend struct SceneBackend;
    using PxJoint::PxJoint;
    PxJointAngularLimitPair m_Limit {-1.5707964f, 1.5707964f};
    float m_DriveVelocity = 0.0f;
    float m_DriveForceLimit = 3.4028235e38f;
    float m_DriveGearRatio = 1.0f;
    PxRevoluteJointFlags m_RevoluteFlags;
};

class PxFixedJoint : public PxJoint
{
public:
    void setProjectionLinearTolerance(float v) { m_ProjectionLinearTolerance = v; }
    float getProjectionLinearTolerance() const { return m_ProjectionLinearTolerance; }
    void setProjectionAngularTolerance(float v) { m_ProjectionAngularTolerance = v; }
    float getProjectionAngularTolerance() const { return m_ProjectionAngularTolerance; }

private:
    friend PxFixedJoint* PxFixedJointCreate(PxPhysics&, PxRigidActor*, const PxTransform&, PxRigidActor*, const PxTransform&);
    using PxJoint::PxJoint;
};

struct PxDistanceJointFlag
{
    enum Enum : PxU16
    {
        eMAX_DISTANCE_ENABLED = 2,
        eMIN_DISTANCE_ENABLED = 4,
        eSPRING_ENABLED = 8
    };
};
using PxDistanceJointFlags = PxFlags<PxDistanceJointFlag::Enum, PxU16>;

// Keeps the distance of the two anchors between a minimum and a maximum, stiffly or through
// a spring.
class PxDistanceJoint : public PxJoint
{
public:
    float getDistance() const;
    void setMinDistance(float v) { m_MinDistance = v; }
    float getMinDistance() const { return m_MinDistance; }
    void setMaxDistance(float v) { m_MaxDistance = v; }
    float getMaxDistance() const { return m_MaxDistance; }
    void setTolerance(float v) { m_Tolerance = v; }
    float getTolerance() const { return m_Tolerance; }
    void setStiffness(float v) { m_Stiffness = v; }
    float getStiffness() const { return m_Stiffness; }
    void setDamping(float v) { m_Damping = v; }
    float getDamping() const { return m_Damping; }
    void setDistanceJointFlags(PxDistanceJointFlags flags) { m_DistanceFlags = flags; }
    void setDistanceJointFlag(PxDistanceJointFlag::Enum flag, bool value);
    PxDistanceJointFlags getDistanceJointFlags() const { return m_DistanceFlags; }

private:
    friend PxDistanceJoint* PxDistanceJointCreate(PxPhysics&, PxRigidActor*, const PxTransform&, PxRigidActor*, const PxTransform&);
    friend struct SceneBackend;
    using PxJoint::PxJoint;
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    float m_Tolerance = 0.025f;
    float m_Stiffness = 0.0f;
    float m_Damping = 0.0f;
    PxDistanceJointFlags m_DistanceFlags = PxDistanceJointFlags(static_cast<PxU16>(PxDistanceJointFlag::eMAX_DISTANCE_ENABLED));
};

struct PxD6Axis
{
    enum Enum
    {
        eX = 0,
        eY = 1,
        eZ = 2,
        eTWIST = 3,
        eSWING1 = 4,
        eSWING2 = 5,
        eCOUNT = 6
    };
};

struct PxD6Motion
{
    enum Enum
    {
        eLOCKED = 0,
        eLIMITED = 1,
        eFREE = 2
    };
};

struct PxD6Drive
{
    enum Enum
    {
        eX = 0,
        eY = 1,
        eZ = 2,
        eSWING = 3,
        eTWIST = 4,
        eSLERP = 5,
        eCOUNT = 6
    };
};

struct PxD6JointDriveFlag
{
    enum Enum : PxU32
    {
        eACCELERATION = 1
    };
};
using PxD6JointDriveFlags = PxFlags<PxD6JointDriveFlag::Enum, PxU32>;

struct PxD6JointDrive
{
    PxD6JointDrive() = default;
    PxD6JointDrive(float driveStiffness, float driveDamping, float driveForceLimit, bool isAcceleration = false)
        : stiffness(driveStiffness), damping(driveDamping), forceLimit(driveForceLimit), flags(isAcceleration ? PxD6JointDriveFlags(PxD6JointDriveFlag::eACCELERATION) : PxD6JointDriveFlags()) {}
    float stiffness = 0.0f;
    float damping = 0.0f;
    float forceLimit = 3.4028235e38f;
    PxD6JointDriveFlags flags;
};

// Six degrees of freedom in actor 0's joint frame: X, Y, Z translation and twist (about X),
// swing 1 (about Y) and swing 2 (about Z) of actor 1's frame.
class PxD6Joint : public PxJoint
{
public:
    void setMotion(PxD6Axis::Enum axis, PxD6Motion::Enum motion);
    PxD6Motion::Enum getMotion(PxD6Axis::Enum axis) const { return m_Motions[axis]; }
    void setLinearLimit(const PxJointLinearLimit& limit);
    PxJointLinearLimit getLinearLimit() const { return m_LinearLimit; }
    void setTwistLimit(const PxJointAngularLimitPair& limit);
    PxJointAngularLimitPair getTwistLimit() const { return m_TwistLimit; }
    void setSwingLimit(const PxJointLimitCone& limit);
    PxJointLimitCone getSwingLimit() const { return m_SwingLimit; }
    void setDrive(PxD6Drive::Enum index, const PxD6JointDrive& drive);
    PxD6JointDrive getDrive(PxD6Drive::Enum index) const { return m_Drives[index]; }
    // Actor 1's frame relative to actor 0's that the drives pull towards.
    void setDrivePosition(const PxTransform& pose);
    PxTransform getDrivePosition() const { return m_DrivePosition; }
    void setDriveVelocity(const PxVec3& linear, const PxVec3& angular);
    void getDriveVelocity(PxVec3& linear, PxVec3& angular) const;
    void setProjectionLinearTolerance(float v) { m_ProjectionLinearTolerance = v; }
    float getProjectionLinearTolerance() const { return m_ProjectionLinearTolerance; }
    void setProjectionAngularTolerance(float v) { m_ProjectionAngularTolerance = v; }
    float getProjectionAngularTolerance() const { return m_ProjectionAngularTolerance; }

private:
    friend PxD6Joint* PxD6JointCreate(PxPhysics&, PxRigidActor*, const PxTransform&, PxRigidActor*, const PxTransform&);
    friend struct JointBackend;
    friend struct SceneBackend;
    using PxJoint::PxJoint;
    PxD6Motion::Enum m_Motions[PxD6Axis::eCOUNT] = {PxD6Motion::eLOCKED, PxD6Motion::eLOCKED, PxD6Motion::eLOCKED, PxD6Motion::eLOCKED, PxD6Motion::eLOCKED,
        PxD6Motion::eLOCKED};
    PxJointLinearLimit m_LinearLimit {3.4028235e38f, 0.01f};
    PxJointAngularLimitPair m_TwistLimit {-1.5707964f, 1.5707964f};
    PxJointLimitCone m_SwingLimit {1.5707964f, 1.5707964f};
    PxD6JointDrive m_Drives[PxD6Drive::eCOUNT];
    PxTransform m_DrivePosition;
    PxVec3 m_DriveLinearVelocity;
    PxVec3 m_DriveAngularVelocity;
};

// Null without a dynamic actor among the two, or when the two are the same actor.
PxRevoluteJoint* PxRevoluteJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1, const PxTransform& frame1);
PxFixedJoint* PxFixedJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1, const PxTransform& frame1);
PxDistanceJoint* PxDistanceJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1, const PxTransform& frame1);
PxD6Joint* PxD6JointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1, const PxTransform& frame1);
}
