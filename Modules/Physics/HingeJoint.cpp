/*
 * Drives a hinge through one of two PhysX joints: a revolute joint, or a D6 joint when the spring
 * is on and the motor off. Setters store a value first and pass it to the SDK joint if that is
 * live; otherwise it waits for Create. Create and Rebuild both make the SDK joint through
 * MakeSDKJoint and then send the stored settings with ApplySettings. m_TwistDrive holds the wanted
 * kind and IsD6 tells the present one, and the switches rebuild when the two disagree. Limits,
 * motor speed and spring target change sign on their way to the SDK.
 */
#include "Modules/Physics/HingeJoint.h"

#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxJoint.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

namespace Zizav
{
IMPLEMENT_OBJECT_CLASS(HingeJoint)
IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)

void HingeJoint::RegisterClass()
{
    ObjectClassOptions options;
    options.classNamespace = "Zizav";
    options.isSealed = true;
    RegisterObjectClass<HingeJoint>(59, "HingeJoint", options);
}

namespace
{
constexpr float kPi = 3.14159265358979f;
float HingeRadians(float degrees)
{
    return degrees / 360.0f * 2.0f * kPi;
}

// The sign change also swaps the ends: min -30 and max 90 become lower -90 and upper 30 degrees,
// or about -1.571 and 0.524 radians. The limits must already be ordered, since lower would
// otherwise exceed upper and the clamp below would get an inverted range.
physx::PxJointAngularLimitPair HingeLimitPair(const JointLimits& limits)
{
    const float upper = HingeRadians(std::clamp(-limits.min, -177.0f, 177.0f));
    const float lower = HingeRadians(std::clamp(-limits.max, -177.0f, 177.0f));
    float contact = 0.00001f;
    if (limits.bounciness <= 0.0f)
    {
        // Without bounce the contact distance is at least 0.2 radians. In a range of 60 degrees, a
        // distance of 5 degrees (0.087) is raised to 0.2, while 30 degrees (0.524) is used as
        // given.
        const float given = limits.contactDistance > 0.0f ? std::clamp(HingeRadians(limits.contactDistance), 0.0f, upper - lower) : 0.0f;
        contact = std::max(0.2f, given);
    }
    physx::PxJointAngularLimitPair pair(lower, upper, contact);
    pair.restitution = limits.bounciness;
    pair.bounceThreshold = limits.bounceMinVelocity;
    // With zero stiffness the limit is hard, and restitution decides the rebound.
    pair.stiffness = 0.0f;
    pair.damping = 0.0f;
    return pair;
}
}

HingeJoint::HingeJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode)
    , m_RestRotation(Quaternionf::identity())
    , m_UseLimits(false)
    , m_UseMotor(false)
    , m_UseSpring(false)
    , m_TwistDrive(false)
{
}

void HingeJoint::NormalizeLimits(JointLimits& limits)
{
    limits.min = std::clamp(limits.min, -kLargestValue, kLargestValue);
    limits.max = std::clamp(limits.max, -kLargestValue, kLargestValue);
    // Reversed ends are exchanged, not rejected: min 40 and max -10 become -10 and 40.
    // HingeLimitPair depends on this order.
    if (limits.max < limits.min)
        std::swap(limits.min, limits.max);
    limits.bounciness = std::clamp(limits.bounciness, 0.0f, kLargestValue);
    limits.bounceMinVelocity = std::clamp(limits.bounceMinVelocity, 0.0f, kLargestValue);
    limits.contactDistance = std::clamp(limits.contactDistance, 0.0f, kLargestValue);
}

// Stored data reaches the fields without passing the setters, so the same ranges are applied here.
// Keep both places in step.
void HingeJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_Motor.targetVelocity = std::clamp(m_Motor.targetVelocity, -kLargestValue, kLargestValue);
    m_Motor.force = std::clamp(m_Motor.force, 0.0f, kLargestValue);
    NormalizeLimits(m_Limits);
    m_Spring.spring = std::clamp(m_Spring.spring, 0.0f, kLargestValue);
    m_Spring.damper = std::clamp(m_Spring.damper, 0.0f, kLargestValue);
    m_Spring.targetPosition = std::clamp(m_Spring.targetPosition, -180.0f, 180.0f);
}

bool HingeJoint::IsD6() const
{
    return m_Joint != nullptr && m_Joint->getConcreteType() == physx::PxJointConcreteType::eD6;
}

void HingeJoint::MakeSDKJoint()
{
    // These stay null when there was no SDK joint, so a first joint counts as having new actors
    // and gets its frames computed.
    physx::PxRigidActor* previous[2] = {nullptr, nullptr};
    if (m_Joint != nullptr)
    {
        m_Joint->getActors(previous[0], previous[1]);
        // Released directly and not through ReleaseJoint, which would mark the frames dirty even
        // when the actors stay the same.
        m_Joint->release();
        m_Joint = nullptr;
    }
    physx::PxPhysics* physics = GetPhysicsSDK();
    physx::PxRigidActor* own = OwnActor();
    physx::PxRigidActor* connected = ConnectedActor();
    if (physics == nullptr || own == nullptr)
        return;
    if (m_TwistDrive)
    {
        physx::PxD6Joint* d6 = physx::PxD6JointCreate(*physics, own, physx::PxTransform(), connected, physx::PxTransform());
        if (d6 != nullptr)
        {
            // The other D6 axes start locked in PhysX, so the twist is the one axis opened here.
            d6->setMotion(physx::PxD6Axis::eTWIST, m_UseLimits ? physx::PxD6Motion::eLIMITED : physx::PxD6Motion::eFREE);
            d6->setMotion(physx::PxD6Axis::eSWING1, physx::PxD6Motion::eLOCKED);
            d6->setMotion(physx::PxD6Axis::eSWING2, physx::PxD6Motion::eLOCKED);
        }
        m_Joint = d6;
    }
    else
        m_Joint = physx::PxRevoluteJointCreate(*physics, own, physx::PxTransform(), connected, physx::PxTransform());
    if (m_Joint == nullptr)
        return;
    physx::PxRigidActor* now[2];
    m_Joint->getActors(now[0], now[1]);
    // Local poses are relative to the actors. With the same pair they remain valid and Rebuild
    // copies them over; with another pair FinishCreation has to compute them anew.
    if (now[0] != previous[0] || now[1] != previous[1])
        m_FramesDirty = true;
    WakeBodies();
}

// Needs an SDK joint, as does ApplyLimits; callers check for one first. A D6 joint has no limit
// flag, so its twist motion acts as the switch.
void HingeJoint::ApplyLimitSwitch()
{
    if (IsD6())
    {
        physx::PxD6Joint& d6 = static_cast<physx::PxD6Joint&>(*m_Joint);
        physx::PxD6Motion::Enum motion = physx::PxD6Motion::eFREE;
        if (m_UseLimits)
        {
            const physx::PxJointAngularLimitPair pair = HingeLimitPair(m_Limits);
            // Equal ends leave no range to limit, so the twist is locked. This also happens after
            // clamping: min 178 and max 180 both end at -177 degrees.
            motion = pair.lower == pair.upper ? physx::PxD6Motion::eLOCKED : physx::PxD6Motion::eLIMITED;
        }
        d6.setMotion(physx::PxD6Axis::eTWIST, motion);
    }
    else
        static_cast<physx::PxRevoluteJoint&>(*m_Joint).setRevoluteJointFlag(physx::PxRevoluteJointFlag::eLIMIT_ENABLED, m_UseLimits);
    WakeBodies();
}

void HingeJoint::ApplyLimits()
{
    const physx::PxJointAngularLimitPair pair = HingeLimitPair(m_Limits);
    if (IsD6())
    {
        // New limits can turn a range into a single angle or back, so the motion is chosen again
        // before the limit is set.
        ApplyLimitSwitch();
        static_cast<physx::PxD6Joint&>(*m_Joint).setTwistLimit(pair);
    }
    else
        static_cast<physx::PxRevoluteJoint&>(*m_Joint).setLimit(pair);
    WakeBodies();
}

void HingeJoint::ApplySpring()
{
    if (!IsD6())
        return;
    physx::PxD6Joint& d6 = static_cast<physx::PxD6Joint&>(*m_Joint);
    if (m_TwistDrive)
    {
        d6.setDrive(physx::PxD6Drive::eTWIST, physx::PxD6JointDrive(m_Spring.spring, m_Spring.damper, kLargestFloat));
        // A rotation about X by an angle has the sine and cosine of half of it as x and w. A
        // target of 90 degrees gives half = -0.785, so x = -0.707 and w = 0.707.
        const float half = -HingeRadians(m_Spring.targetPosition) * 0.5f;
        d6.setDrivePosition(physx::PxTransform(physx::PxVec3(), physx::PxQuat(std::sin(half), 0.0f, 0.0f, std::cos(half))));
    }
    else
        d6.setDrive(physx::PxD6Drive::eTWIST, physx::PxD6JointDrive(0.0f, 0.0f, kLargestFloat));
    WakeBodies();
}

void HingeJoint::ApplyMotor()
{
    if (m_Joint == nullptr || m_Joint->getConcreteType() != physx::PxJointConcreteType::eREVOLUTE)
        return;
    physx::PxRevoluteJoint& revolute = static_cast<physx::PxRevoluteJoint&>(*m_Joint);
    revolute.setDriveVelocity(-HingeRadians(m_Motor.targetVelocity));
    revolute.setDriveForceLimit(m_Motor.force);
    revolute.setRevoluteJointFlag(physx::PxRevoluteJointFlag::eDRIVE_FREESPIN, m_Motor.freeSpin != 0);
    WakeBodies();
}

void HingeJoint::ApplySettings()
{
    if (m_Joint == nullptr)
        return;
    const physx::PxTransform pose0 = m_Joint->getLocalPose(physx::PxJointActorIndex::eACTOR0);
    const physx::PxTransform pose1 = m_Joint->getLocalPose(physx::PxJointActorIndex::eACTOR1);
    ApplyLimitSwitch();
    if (m_UseLimits)
        ApplyLimits();
    if (m_TwistDrive)
        ApplySpring();
    // The flag is only ever turned on here, which is enough because Rebuild has just made a new
    // joint.
    if (m_UseMotor && !IsD6())
    {
        static_cast<physx::PxRevoluteJoint&>(*m_Joint).setRevoluteJointFlag(physx::PxRevoluteJointFlag::eDRIVE_ENABLED, true);
        WakeBodies();
    }
    ApplyMotor();
    m_Joint->setLocalPose(physx::PxJointActorIndex::eACTOR0, pose0);
    m_Joint->setLocalPose(physx::PxJointActorIndex::eACTOR1, pose1);
    WakeBodies();
}

// Spring without motor wants a D6 joint, and a motor wants a revolute one whatever the spring
// says. With both off either kind will do, so the present joint stays.
bool HingeJoint::NeedsRebuild() const
{
    // With motor and spring both off a D6 hinge stays a D6 joint, its twist without drive.
    return m_TwistDrive != m_UseMotor && m_TwistDrive != IsD6();
}

void HingeJoint::Rebuild()
{
    physx::PxTransform poses[2];
    if (m_Joint != nullptr)
    {
        poses[0] = m_Joint->getLocalPose(physx::PxJointActorIndex::eACTOR0);
        poses[1] = m_Joint->getLocalPose(physx::PxJointActorIndex::eACTOR1);
    }
    MakeSDKJoint();
    if (m_Joint == nullptr)
        return;
    m_Joint->setLocalPose(physx::PxJointActorIndex::eACTOR0, poses[0]);
    m_Joint->setLocalPose(physx::PxJointActorIndex::eACTOR1, poses[1]);
    ApplySettings();
}

void HingeJoint::Create()
{
    if (IsBroken())
        ReleaseJoint();
    // Recomputed because loaded data sets the two switches without going through their setters.
    m_TwistDrive = m_UseSpring && !m_UseMotor;
    Rebuild();
    FinishCreation(false);
    if (m_Joint == nullptr)
        return;
    physx::PxRigidActor* actors[2];
    m_Joint->getActors(actors[0], actors[1]);
    const Quaternionf own = actors[0] != nullptr ? FromPx(actors[0]->getGlobalPose().q) : Quaternionf::identity();
    const Quaternionf connected = actors[1] != nullptr ? FromPx(actors[1]->getGlobalPose().q) : Quaternionf::identity();
    // Taken after FinishCreation, which may still exchange the actors. In GetAngle this factor
    // cancels the starting poses, so the angle begins at 0.
    m_RestRotation = connected * Inverse(own);
}

void HingeJoint::SetLimits(const JointLimits& limits)
{
    m_Limits = limits;
    NormalizeLimits(m_Limits);
    if (!IsLive())
        return;
    ApplyLimits();
    ApplyLimitSwitch();
}

void HingeJoint::SetMotor(const JointMotor& motor)
{
    m_Motor = motor;
    m_Motor.targetVelocity = std::clamp(m_Motor.targetVelocity, -kLargestValue, kLargestValue);
    m_Motor.force = std::clamp(m_Motor.force, 0.0f, kLargestValue);
    if (IsLive())
        ApplyMotor();
}

void HingeJoint::SetSpring(const JointSpring& spring)
{
    m_Spring = spring;
    m_Spring.spring = std::clamp(m_Spring.spring, 0.0f, kLargestValue);
    m_Spring.damper = std::clamp(m_Spring.damper, 0.0f, kLargestValue);
    m_Spring.targetPosition = std::clamp(m_Spring.targetPosition, -180.0f, 180.0f);
    if (IsLive())
        ApplySpring();
}

void HingeJoint::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (IsLive())
        ApplyLimitSwitch();
}

void HingeJoint::SetUseMotor(bool use)
{
    m_UseMotor = use;
    m_TwistDrive = m_UseSpring && !m_UseMotor;
    if (!IsLive())
        return;
    if (NeedsRebuild())
    {
        Rebuild();
        return;
    }
    if (!IsD6())
    {
        static_cast<physx::PxRevoluteJoint&>(*m_Joint).setRevoluteJointFlag(physx::PxRevoluteJointFlag::eDRIVE_ENABLED, use);
        WakeBodies();
    }
}

void HingeJoint::SetUseSpring(bool use)
{
    m_UseSpring = use;
    m_TwistDrive = m_UseSpring && !m_UseMotor;
    if (!IsLive())
        return;
    // Turning the spring off never rebuilds here: ApplySpring clears the drive of a D6 joint
    // instead. While the motor is on, the spring switch changes nothing in the SDK.
    if (NeedsRebuild())
    {
        Rebuild();
        return;
    }
    if (IsD6())
        ApplySpring();
}

float HingeJoint::GetAngle() const
{
    if (m_Joint == nullptr)
        return 0.0f;
    physx::PxRigidActor* actors[2];
    m_Joint->getActors(actors[0], actors[1]);
    const Quaternionf q1 = actors[0] != nullptr ? FromPx(actors[0]->getGlobalPose().q) : Quaternionf::identity();
    const Quaternionf q2 = actors[1] != nullptr ? FromPx(actors[1]->getGlobalPose().q) : Quaternionf::identity();
    const Quaternionf delta = (q1 * Inverse(q2)) * m_RestRotation;
    const float s = delta.x * delta.x + delta.y * delta.y + delta.z * delta.z;
    // The vector part is almost zero, so there is no turn and no usable direction for the sign
    // test below.
    if (s < 1e-16f)
        return 0.0f;
    float angle = std::fabs(delta.w) < 1e-8f ? 180.0f : 2.0f * std::atan2(std::sqrt(s), delta.w) * 180.0f / kPi;
    const Vector3f worldAxis = q1 * m_Axis;
    // The formula gives 0 to 360 degrees without a sense of turn. A vector part against the axis
    // means the other way round: 30 becomes 330 here and then -30 below.
    if (Dot(Vector3f(delta.x, delta.y, delta.z), worldAxis) < 0.0f)
        angle = 360.0f - angle;
    if (angle > 180.0f)
        angle -= 360.0f;
    return angle;
}
}
