/*
 * Turns a set of plain fields into a PhysX D6 joint between this object's body and the connected
 * one. Create builds the joint if there is none, ApplySettings writes the fields to it, and
 * SwapStep then calls FinishCreation and exchanges the two local frames when the bodies are
 * swapped. Limits, springs and drives are clamped both in their setters and in CheckConsistency. A
 * linear or swing limit of zero is a valid setting with its own meaning: an axis that is limited
 * by it becomes locked.
 */
#include "Modules/Physics/ConfigurableJoint.h"

#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxJoint.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

namespace Zizav
{
IMPLEMENT_OBJECT_CLASS(ConfigurableJoint)
IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)

void ConfigurableJoint::RegisterClass()
{
    ObjectClassOptions options;
    options.classNamespace = "Zizav";
    options.isSealed = true;
    RegisterObjectClass<ConfigurableJoint>(153, "ConfigurableJoint", options);
}

namespace
{
float D6Radians(float degrees)
{
    // Maps a full turn to 2 pi: 90 degrees give about 1.5708, the angle ApplySettings uses for a
    // swing limit of zero.
    return degrees / 360.0f * 2.0f * 3.14159265358979f;
}

float ClampOpen(float value)
{
    return std::clamp(value, -Joint::kLargestValue, Joint::kLargestValue);
}

Vector3f ClampOpen(const Vector3f& v)
{
    return Vector3f(ClampOpen(v.x), ClampOpen(v.y), ClampOpen(v.z));
}

void ClampSpring(SoftJointLimitSpring& spring)
{
    spring.spring = std::clamp(spring.spring, 0.0f, Joint::kLargestValue);
    spring.damper = std::clamp(spring.damper, 0.0f, Joint::kLargestValue);
}

void ClampDrive(JointDrive& drive)
{
    drive.positionSpring = std::clamp(drive.positionSpring, 0.0f, Joint::kLargestValue);
    drive.positionDamper = std::clamp(drive.positionDamper, 0.0f, Joint::kLargestValue);
    drive.maximumForce = std::clamp(drive.maximumForce, 0.0f, Joint::kLargestValue);
}

void ClampLinearLimit(SoftJointLimit& limit)
{
    // Zero is kept because ApplySettings takes it as locked; other values start at 0.001, so -2
    // becomes 0.001.
    if (limit.limit != 0.0f)
        limit.limit = std::clamp(limit.limit, 0.001f, Joint::kLargestValue);
    limit.bounciness = std::clamp(limit.bounciness, 0.0f, 1.0f);
    limit.contactDistance = std::clamp(limit.contactDistance, 0.0f, Joint::kLargestValue);
}

void ClampSwingLimit(SoftJointLimit& limit)
{
    // Zero again passes through for ApplySettings to lock; otherwise 1 becomes 3 and 200 becomes
    // 177, which keeps the cone angle strictly between 0 and 180 degrees, as PhysX needs.
    if (limit.limit != 0.0f)
        limit.limit = std::clamp(limit.limit, 3.0f, 177.0f);
    limit.bounciness = std::clamp(limit.bounciness, 0.0f, 1.0f);
    limit.contactDistance = std::clamp(limit.contactDistance, 0.0f, Joint::kLargestValue);
}

physx::PxD6JointDrive ToDrive(const JointDrive& drive)
{
    return physx::PxD6JointDrive(drive.positionSpring, drive.positionDamper, drive.maximumForce);
}
}

ConfigurableJoint::ConfigurableJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode)
    , m_XMotion(kFree)
    , m_YMotion(kFree)
    , m_ZMotion(kFree)
    , m_AngularXMotion(kFree)
    , m_AngularYMotion(kFree)
    , m_AngularZMotion(kFree)
    , m_ProjectionMode(0)
    , m_ProjectionDistance(0.1f)
    , m_ProjectionAngle(180.0f)
    , m_RotationDriveMode(0)
    , m_ConfiguredInWorldSpace(false)
    , m_SwapBodies(false)
    , m_TargetPosition(0, 0, 0)
    , m_TargetRotation(Quaternionf::identity())
    , m_TargetVelocity(0, 0, 0)
    , m_TargetAngularVelocity(0, 0, 0)
    , m_SecondaryAxis(0, 1, 0)
{
}

// Repeats the values of the constructor, so a default changed in one place has to be changed in
// the other.
void ConfigurableJoint::Reset()
{
    Super::Reset();
    m_XMotion = m_YMotion = m_ZMotion = kFree;
    m_AngularXMotion = m_AngularYMotion = m_AngularZMotion = kFree;
    m_LinearLimitSpring = m_AngularXLimitSpring = m_AngularYZLimitSpring = SoftJointLimitSpring();
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = m_AngularYLimit = m_AngularZLimit = SoftJointLimit();
    m_XDrive = m_YDrive = m_ZDrive = m_AngularYZDrive = m_AngularXDrive = m_SlerpDrive = JointDrive();
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 180.0f;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = Vector3f(0, 0, 0);
    m_TargetRotation = Quaternionf::identity();
    m_TargetVelocity = Vector3f(0, 0, 0);
    m_TargetAngularVelocity = Vector3f(0, 0, 0);
    m_SecondaryAxis = Vector3f(0, 1, 0);
}

void ConfigurableJoint::CheckConsistency()
{
    Super::CheckConsistency();
    ClampLinearLimit(m_LinearLimit);
    m_LowAngularXLimit.limit = std::clamp(m_LowAngularXLimit.limit, -177.0f, 177.0f);
    m_HighAngularXLimit.limit = std::clamp(m_HighAngularXLimit.limit, -177.0f, 177.0f);
    // Both ends are clamped first, then the lower one gives way: low 50 and high 20 become 20 and
    // 20.
    m_LowAngularXLimit.limit = std::min(m_LowAngularXLimit.limit, m_HighAngularXLimit.limit);
    for (SoftJointLimit* limit : {&m_LowAngularXLimit, &m_HighAngularXLimit})
    {
        limit->bounciness = std::clamp(limit->bounciness, 0.0f, 1.0f);
        limit->contactDistance = std::clamp(limit->contactDistance, 0.0f, kLargestValue);
    }
    ClampSwingLimit(m_AngularYLimit);
    ClampSwingLimit(m_AngularZLimit);
    for (SoftJointLimitSpring* spring : {&m_LinearLimitSpring, &m_AngularXLimitSpring, &m_AngularYZLimitSpring})
        ClampSpring(*spring);
    for (JointDrive* drive : {&m_XDrive, &m_YDrive, &m_ZDrive, &m_AngularXDrive, &m_AngularYZDrive, &m_SlerpDrive})
        ClampDrive(*drive);
    m_ProjectionDistance = std::clamp(m_ProjectionDistance, 0.0f, kLargestValue);
    m_ProjectionAngle = std::clamp(m_ProjectionAngle, 0.0f, 180.0f);
    m_TargetPosition = ClampOpen(m_TargetPosition);
    m_TargetVelocity = ClampOpen(m_TargetVelocity);
    m_TargetAngularVelocity = ClampOpen(m_TargetAngularVelocity);
    const Quaternionf& q = m_TargetRotation;
    // One NaN or infinite component spoils the whole rotation, so it is replaced as a whole.
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        m_TargetRotation = Quaternionf::identity();
}

void ConfigurableJoint::GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    const Transform& transform = GetGameObject().GetTransform();
    axis = NormalizeSafe(m_Axis, Vector3f(1, 0, 0));
    normal = m_SecondaryAxis;
    OrthogonalizeAxes(axis, normal);
    anchor = transform.TransformPoint(m_Anchor);
    // The flag decides only about the axes; the anchor is local to the object in both modes. With
    // the object turned 90 degrees around z, the axis (1, 0, 0) becomes (0, 1, 0) in local mode
    // and stays (1, 0, 0) in world mode.
    if (!m_ConfiguredInWorldSpace)
    {
        const Quaternionf rotation = transform.GetRotation();
        axis = rotation * axis;
        normal = rotation * normal;
    }
}

// Serves a new joint and a changed one alike. The motions have to go first, because the zero-limit
// cases further down replace some of them with locked.
void ConfigurableJoint::ApplySettings()
{
    if (m_Joint == nullptr)
        return;
    physx::PxD6Joint& d6 = static_cast<physx::PxD6Joint&>(*m_Joint);
    auto motion = [](int32_t value) {
        return value == kLocked ? physx::PxD6Motion::eLOCKED : value == kLimited ? physx::PxD6Motion::eLIMITED
                                                                                 : physx::PxD6Motion::eFREE;
    };
    d6.setMotion(physx::PxD6Axis::eX, motion(m_XMotion));
    d6.setMotion(physx::PxD6Axis::eY, motion(m_YMotion));
    d6.setMotion(physx::PxD6Axis::eZ, motion(m_ZMotion));
    // PhysX twists around the joint's x axis and swings around y and z, hence this pairing.
    d6.setMotion(physx::PxD6Axis::eSWING1, motion(m_AngularYMotion));
    d6.setMotion(physx::PxD6Axis::eSWING2, motion(m_AngularZMotion));
    d6.setMotion(physx::PxD6Axis::eTWIST, motion(m_AngularXMotion));

    // A zero distance leaves no room to move, so limited axes are locked and no limit is written;
    // free and locked axes keep their motion.
    if (m_LinearLimit.limit == 0.0f)
    {
        for (auto [axis, value] : {std::pair {physx::PxD6Axis::eX, m_XMotion}, std::pair {physx::PxD6Axis::eY, m_YMotion}, std::pair {physx::PxD6Axis::eZ, m_ZMotion}})
            if (value == kLimited)
                d6.setMotion(axis, physx::PxD6Motion::eLOCKED);
    }
    else
    {
        float contact = std::max(m_LinearLimit.contactDistance > 0.0f ? m_LinearLimit.contactDistance : 0.01f, 0.2f);
        // A bouncing limit drops the distance worked out above, so contactDistance has no effect
        // once bounciness is above zero.
        if (m_LinearLimit.bounciness > 0.0f)
            contact = 0.00001f;
        physx::PxJointLinearLimit limit(m_LinearLimit.limit, contact);
        limit.restitution = m_LinearLimit.bounciness;
        limit.bounceThreshold = 0.0f;
        limit.stiffness = m_LinearLimitSpring.spring;
        limit.damping = m_LinearLimitSpring.damper;
        d6.setLinearLimit(limit);
    }

    // A zero limit gets 90 degrees as a filler, since the cone needs angles above zero; the axis
    // itself is locked further down if it is limited.
    const float yAngle = m_AngularYLimit.limit != 0.0f ? D6Radians(m_AngularYLimit.limit) : 1.5707964f;
    const float zAngle = m_AngularZLimit.limit != 0.0f ? D6Radians(m_AngularZLimit.limit) : 1.5707964f;
    // One cone serves both swing axes: contact distance and bounciness come from the Y limit, and
    // the Z limit adds only its angle.
    float swingContact = std::max(m_AngularYLimit.contactDistance > 0.0f ? D6Radians(m_AngularYLimit.contactDistance) : std::min(0.49f * std::min(yAngle, zAngle), 0.1f), 0.2f);
    if (m_AngularYLimit.bounciness > 0.0f)
        swingContact = 0.00001f;
    physx::PxJointLimitCone cone(yAngle, zAngle, swingContact);
    cone.restitution = m_AngularYLimit.bounciness;
    cone.bounceThreshold = 0.5f;
    cone.stiffness = m_AngularYZLimitSpring.spring;
    cone.damping = m_AngularYZLimitSpring.damper;
    d6.setSwingLimit(cone);
    // Each swing axis is locked on its own, so one can be fixed while the other still uses its
    // side of the cone.
    if (m_AngularYLimit.limit == 0.0f && m_AngularYMotion == kLimited)
        d6.setMotion(physx::PxD6Axis::eSWING1, physx::PxD6Motion::eLOCKED);
    if (m_AngularZLimit.limit == 0.0f && m_AngularZMotion == kLimited)
        d6.setMotion(physx::PxD6Axis::eSWING2, physx::PxD6Motion::eLOCKED);

    const float lower = D6Radians(m_LowAngularXLimit.limit);
    const float upper = D6Radians(m_HighAngularXLimit.limit);
    const float range = upper - lower;
    float twistContact =
        std::max(m_LowAngularXLimit.contactDistance > 0.0f ? std::clamp(D6Radians(m_LowAngularXLimit.contactDistance), 0.0f, range) : std::min(0.49f * range, 0.1f), 0.2f);
    if (m_LowAngularXLimit.bounciness > 0.0f)
        twistContact = 0.00001f;
    // The pair has one contact distance and one restitution, both taken from the low limit; the
    // high limit gives only its angle.
    physx::PxJointAngularLimitPair twist(lower, upper, twistContact);
    twist.restitution = m_LowAngularXLimit.bounciness;
    twist.bounceThreshold = 0.5f;
    twist.stiffness = m_AngularXLimitSpring.spring;
    twist.damping = m_AngularXLimitSpring.damper;
    d6.setTwistLimit(twist);
    // Equal ends leave no range to turn in, so a limited twist is locked.
    if (m_LowAngularXLimit.limit == m_HighAngularXLimit.limit && m_AngularXMotion == kLimited)
        d6.setMotion(physx::PxD6Axis::eTWIST, physx::PxD6Motion::eLOCKED);

    d6.setDrive(physx::PxD6Drive::eX, ToDrive(m_XDrive));
    d6.setDrive(physx::PxD6Drive::eY, ToDrive(m_YDrive));
    d6.setDrive(physx::PxD6Drive::eZ, ToDrive(m_ZDrive));
    // PhysX drives rotation either by one slerp drive for all three axes or by separate twist and
    // swing drives; the mode picks which settings are sent.
    if (m_RotationDriveMode != 0)
        d6.setDrive(physx::PxD6Drive::eSLERP, ToDrive(m_SlerpDrive));
    else
    {
        d6.setDrive(physx::PxD6Drive::eTWIST, ToDrive(m_AngularXDrive));
        d6.setDrive(physx::PxD6Drive::eSWING, ToDrive(m_AngularYZDrive));
    }
    d6.setDrivePosition(physx::PxTransform(ToPx(m_TargetPosition), ToPx(m_TargetRotation)));
    d6.setDriveVelocity(ToPx(m_TargetVelocity), ToPx(m_TargetAngularVelocity));
    d6.setProjectionLinearTolerance(m_ProjectionDistance);
    d6.setProjectionAngularTolerance(D6Radians(m_ProjectionAngle));
    // The two tolerances are written in each case but matter only while this flag is on, which is
    // for mode 1 alone.
    d6.setConstraintFlag(physx::PxConstraintFlag::ePROJECTION, m_ProjectionMode == 1);
}

void ConfigurableJoint::SwapStep()
{
    // The frames are exchanged after this call. Exchanging the same frames twice would undo the
    // swap, so repeated runs of Create rely on them being set anew here.
    FinishCreation(m_SwapBodies);
    if (m_Joint == nullptr || !m_SwapBodies)
        return;
    const physx::PxTransform pose0 = m_Joint->getLocalPose(physx::PxJointActorIndex::eACTOR0);
    m_Joint->setLocalPose(physx::PxJointActorIndex::eACTOR0, m_Joint->getLocalPose(physx::PxJointActorIndex::eACTOR1));
    m_Joint->setLocalPose(physx::PxJointActorIndex::eACTOR1, pose0);
}

void ConfigurableJoint::Create()
{
    // A broken joint is released first so that the test below builds a new one in the same call;
    // an intact joint is kept and only updated.
    if (IsBroken())
        ReleaseJoint();
    if (m_Joint == nullptr)
    {
        physx::PxPhysics* physics = GetPhysicsSDK();
        physx::PxRigidActor* own = OwnActor();
        if (physics == nullptr || own == nullptr)
            return;
        m_Joint = physx::PxD6JointCreate(*physics, own, physx::PxTransform(), ConnectedActor(), physx::PxTransform());
        if (m_Joint == nullptr)
            return;
    }
    ApplySettings();
    SwapStep();
}

void ConfigurableJoint::SetLinearLimit(const SoftJointLimit& limit)
{
    SoftJointLimit value = limit;
    ClampLinearLimit(value);
    SetAndApply(m_LinearLimit, value);
}

void ConfigurableJoint::SetLowAngularXLimit(const SoftJointLimit& limit)
{
    SoftJointLimit value = limit;
    // The low end cannot pass the stored high end: 50 with a high of 20 is stored as 20. To move
    // both up, set the high end first.
    value.limit = std::min(std::clamp(value.limit, -177.0f, 177.0f), std::clamp(m_HighAngularXLimit.limit, -177.0f, 177.0f));
    value.bounciness = std::clamp(value.bounciness, 0.0f, 1.0f);
    value.contactDistance = std::clamp(value.contactDistance, 0.0f, kLargestValue);
    SetAndApply(m_LowAngularXLimit, value);
}

void ConfigurableJoint::SetHighAngularXLimit(const SoftJointLimit& limit)
{
    SoftJointLimit value = limit;
    value.limit = std::clamp(value.limit, -177.0f, 177.0f);
    value.bounciness = std::clamp(value.bounciness, 0.0f, 1.0f);
    value.contactDistance = std::clamp(value.contactDistance, 0.0f, kLargestValue);
    SetAndApply(m_HighAngularXLimit, value);
}

void ConfigurableJoint::SetAngularYLimit(const SoftJointLimit& limit)
{
    SoftJointLimit value = limit;
    ClampSwingLimit(value);
    SetAndApply(m_AngularYLimit, value);
}

void ConfigurableJoint::SetAngularZLimit(const SoftJointLimit& limit)
{
    SoftJointLimit value = limit;
    ClampSwingLimit(value);
    SetAndApply(m_AngularZLimit, value);
}

void ConfigurableJoint::SetLinearLimitSpring(const SoftJointLimitSpring& spring)
{
    SoftJointLimitSpring value = spring;
    ClampSpring(value);
    SetAndApply(m_LinearLimitSpring, value);
}

void ConfigurableJoint::SetAngularXLimitSpring(const SoftJointLimitSpring& spring)
{
    SoftJointLimitSpring value = spring;
    ClampSpring(value);
    SetAndApply(m_AngularXLimitSpring, value);
}

void ConfigurableJoint::SetAngularYZLimitSpring(const SoftJointLimitSpring& spring)
{
    SoftJointLimitSpring value = spring;
    ClampSpring(value);
    SetAndApply(m_AngularYZLimitSpring, value);
}

// The field has to be one of this joint's own drives, because SetAndApply is given it as the
// target and ApplySettings reads only the members.
void ConfigurableJoint::SetDrive(JointDrive& field, const JointDrive& drive)
{
    JointDrive value = drive;
    ClampDrive(value);
    SetAndApply(field, value);
}

void ConfigurableJoint::SetProjectionDistance(float distance)
{
    SetAndApply(m_ProjectionDistance, std::clamp(distance, 0.0f, kLargestValue));
}

void ConfigurableJoint::SetProjectionAngle(float angle)
{
    SetAndApply(m_ProjectionAngle, std::clamp(angle, 0.0f, 180.0f));
}

void ConfigurableJoint::SetTargetPosition(const Vector3f& position)
{
    m_TargetPosition = ClampOpen(position);
    // With no live joint the value is only stored, and ApplySettings sends it when Create runs.
    if (!IsLive())
        return;
    physx::PxD6Joint& d6 = static_cast<physx::PxD6Joint&>(*m_Joint);
    // The drive pose holds position and rotation together, so it is read back and only the
    // position is replaced.
    physx::PxTransform pose = d6.getDrivePosition();
    pose.p = ToPx(m_TargetPosition);
    d6.setDrivePosition(pose);
    // A sleeping body would not follow the new target.
    WakeBodies();
}

void ConfigurableJoint::SetTargetRotation(const Quaternionf& rotation)
{
    SetAndApply(m_TargetRotation, rotation);
}

void ConfigurableJoint::SetTargetVelocity(const Vector3f& velocity)
{
    SetAndApply(m_TargetVelocity, ClampOpen(velocity));
}

void ConfigurableJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    SetAndApply(m_TargetAngularVelocity, ClampOpen(velocity));
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    // Kept as given, without normalizing; GetWorldFrame fits it to the main axis when the frame is
    // worked out.
    m_SecondaryAxis = axis;
    ApplyFrameChange(1);
}

void ConfigurableJoint::SetConfiguredInWorldSpace(bool value)
{
    m_ConfiguredInWorldSpace = value;
    // The flag changes the joint's frame and not a D6 setting, so the whole of Create runs; on an
    // inactive object the flag is only stored.
    if (IsActiveInHierarchy())
        Create();
}

void ConfigurableJoint::SetSwapBodies(bool value)
{
    m_SwapBodies = value;
    if (IsActiveInHierarchy())
        Create();
}
}
