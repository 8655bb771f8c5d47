/*
 * Keeps the settings of a six-axis joint and moves them between memory and serialized data.
 * Limits, limit springs and drives are small structs with a Transfer of their own, which the
 * joint's Transfer reaches through the same transfer object. The motion and mode setters store a
 * value and, on a live joint, apply the settings at once. Reading goes through the current layout
 * first; version 1 data then gets a second pass over the limits, which folds their separate
 * springs into the shared ones.
 */
#pragma once

#include "Modules/Physics/Joint.h"
#include "Runtime/Math/Quaternionf.h"

#include <algorithm>

// Carries no spring: that sits in SoftJointLimitSpring, so that a pair of limits, such as low and
// high angular X, can share one.
struct SoftJointLimit
{
    static const char* GetTypeString() { return "SoftJointLimit"; }
    float limit = 0.0f;
    float bounciness = 0.0f;
    // Version 1 limits have no such value; their conversion sets it to 0.
    float contactDistance = 0.0f;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit");
        transfer.Transfer(bounciness, "bounciness");
        transfer.Transfer(contactDistance, "contactDistance");
    }
};

struct SoftJointLimitSpring
{
    static const char* GetTypeString() { return "SoftJointLimitSpring"; }
    float spring = 0.0f;
    float damper = 0.0f;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring");
        transfer.Transfer(damper, "damper");
    }
};

struct JointDrive
{
    static const char* GetTypeString() { return "JointDrive"; }
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    // The largest finite float, so a fresh drive is in effect unlimited.
    float maximumForce = 3.4028235e38f;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // This is the version of the layout written here. FileVersionEquals below asks about the
        // data being read, which may be older.
        transfer.SetVersion(3);
        transfer.Transfer(positionSpring, "positionSpring");
        transfer.Transfer(positionDamper, "positionDamper");
        transfer.Transfer(maximumForce, "maximumForce");
        // Compiled for checked reads alone, so other transfer types need no FileVersionEquals. It
        // has to follow the field reads, because it overrides what they left in maximumForce: with
        // version 1 data even a 0 there ends up as 3.4028235e38, while version 2 data keeps its
        // value.
        if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        {
            // The first drives had no force limit.
            if (transfer.FileVersionEquals(1))
                maximumForce = 3.4028235e38f;
        }
    }
};

// The soft limit of the first configurable joints: a spring of its own on every limit.
struct SoftJointLimitVersion1
{
    // Differs from the C++ name of the struct, so neither can be derived from the other.
    static const char* GetTypeString() { return "SoftJointLimit_Zizav4"; }
    float limit = 0.0f;
    float bounciness = 0.0f;
    float spring = 0.0f;
    float damper = 0.0f;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit");
        transfer.Transfer(bounciness, "bounciness");
        transfer.Transfer(spring, "spring");
        transfer.Transfer(damper, "damper");
    }
};

namespace Zizav
{
// Six degrees of freedom over the SDK's D6 joint: per-axis motions, soft limits, drives
// with targets, and projection.
class ConfigurableJoint : public Joint
{
    DECLARE_OBJECT_CLASS(ConfigurableJoint, Joint)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Any other stored value acts as free.
    enum ConfigurableJointMotion
    {
        kLocked = 0,
        kLimited = 1,
        kFree = 2
    };

    ConfigurableJoint(MemLabelId label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const override;

    int GetXMotion() const { return m_XMotion; }
    // Takes a plain int and stores it unchecked: SetXMotion(7) keeps 7, the getter returns 7, and
    // the joint treats the axis as free.
    void SetXMotion(int motion) { SetAndApply(m_XMotion, motion); }
    int GetYMotion() const { return m_YMotion; }
    void SetYMotion(int motion) { SetAndApply(m_YMotion, motion); }
    int GetZMotion() const { return m_ZMotion; }
    void SetZMotion(int motion) { SetAndApply(m_ZMotion, motion); }
    int GetAngularXMotion() const { return m_AngularXMotion; }
    void SetAngularXMotion(int motion) { SetAndApply(m_AngularXMotion, motion); }
    int GetAngularYMotion() const { return m_AngularYMotion; }
    void SetAngularYMotion(int motion) { SetAndApply(m_AngularYMotion, motion); }
    int GetAngularZMotion() const { return m_AngularZMotion; }
    void SetAngularZMotion(int motion) { SetAndApply(m_AngularZMotion, motion); }
    // The reference points into the joint, so a later change to the limit shows through it. Copy
    // the struct to keep the old values.
    const SoftJointLimit& GetLinearLimit() const { return m_LinearLimit; }
    void SetLinearLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetLowAngularXLimit() const { return m_LowAngularXLimit; }
    void SetLowAngularXLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetHighAngularXLimit() const { return m_HighAngularXLimit; }
    void SetHighAngularXLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetAngularYLimit() const { return m_AngularYLimit; }
    void SetAngularYLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetAngularZLimit() const { return m_AngularZLimit; }
    void SetAngularZLimit(const SoftJointLimit& limit);
    const SoftJointLimitSpring& GetLinearLimitSpring() const { return m_LinearLimitSpring; }
    void SetLinearLimitSpring(const SoftJointLimitSpring& spring);
    const SoftJointLimitSpring& GetAngularXLimitSpring() const { return m_AngularXLimitSpring; }
    void SetAngularXLimitSpring(const SoftJointLimitSpring& spring);
    const SoftJointLimitSpring& GetAngularYZLimitSpring() const { return m_AngularYZLimitSpring; }
    void SetAngularYZLimitSpring(const SoftJointLimitSpring& spring);
    const JointDrive& GetXDrive() const { return m_XDrive; }
    void SetXDrive(const JointDrive& drive) { SetDrive(m_XDrive, drive); }
    const JointDrive& GetYDrive() const { return m_YDrive; }
    void SetYDrive(const JointDrive& drive) { SetDrive(m_YDrive, drive); }
    const JointDrive& GetZDrive() const { return m_ZDrive; }
    void SetZDrive(const JointDrive& drive) { SetDrive(m_ZDrive, drive); }
    const JointDrive& GetAngularXDrive() const { return m_AngularXDrive; }
    void SetAngularXDrive(const JointDrive& drive) { SetDrive(m_AngularXDrive, drive); }
    // Y and Z share one drive and one limit spring, yet each has a motion and a limit of its own.
    const JointDrive& GetAngularYZDrive() const { return m_AngularYZDrive; }
    void SetAngularYZDrive(const JointDrive& drive) { SetDrive(m_AngularYZDrive, drive); }
    const JointDrive& GetSlerpDrive() const { return m_SlerpDrive; }
    void SetSlerpDrive(const JointDrive& drive) { SetDrive(m_SlerpDrive, drive); }
    int GetRotationDriveMode() const { return m_RotationDriveMode; }
    void SetRotationDriveMode(int mode) { SetAndApply(m_RotationDriveMode, mode); }
    int GetProjectionMode() const { return m_ProjectionMode; }
    void SetProjectionMode(int mode) { SetAndApply(m_ProjectionMode, mode); }
    float GetProjectionDistance() const { return m_ProjectionDistance; }
    void SetProjectionDistance(float distance);
    float GetProjectionAngle() const { return m_ProjectionAngle; }
    void SetProjectionAngle(float angle);
    const Vector3f& GetTargetPosition() const { return m_TargetPosition; }
    void SetTargetPosition(const Vector3f& position);
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    void SetTargetRotation(const Quaternionf& rotation);
    const Vector3f& GetTargetVelocity() const { return m_TargetVelocity; }
    void SetTargetVelocity(const Vector3f& velocity);
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    void SetTargetAngularVelocity(const Vector3f& velocity);
    const Vector3f& GetSecondaryAxis() const { return m_SecondaryAxis; }
    void SetSecondaryAxis(const Vector3f& axis);
    bool GetConfiguredInWorldSpace() const { return m_ConfiguredInWorldSpace; }
    void SetConfiguredInWorldSpace(bool value);
    bool GetSwapBodies() const { return m_SwapBodies; }
    void SetSwapBodies(bool value);

protected:
    void Create() override;

private:
    // Reads the limits of class version 1 data, each with a spring of its own.
    template<class TransferFunction>
    void TransferVersion1Limits(TransferFunction& transfer);
    // Stores before it applies, because ApplySettings takes no argument and can see the new value
    // only in the member. On a joint that isn't live the value just waits in its field. There is
    // no test for an unchanged value, so setting six motions on a live joint applies the settings
    // six times. T is deduced from both arguments, so the field and the parameter must have the
    // same type.
    template<class T>
    void SetAndApply(T& field, T value)
    {
        field = value;
        if (IsLive())
            ApplySettings();
    }
    void SetDrive(JointDrive& field, const JointDrive& drive);
    void ApplySettings();
    void SwapStep();

    // Unlike the fields of the limit, spring and drive structs, the plain int, float and bool
    // members have no initializer here. A new one needs its start value set elsewhere.
    int32_t m_XMotion, m_YMotion, m_ZMotion;
    int32_t m_AngularXMotion, m_AngularYMotion, m_AngularZMotion;
    SoftJointLimitSpring m_LinearLimitSpring;
    SoftJointLimit m_LinearLimit;
    SoftJointLimitSpring m_AngularXLimitSpring;
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimitSpring m_AngularYZLimitSpring;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    JointDrive m_XDrive, m_YDrive, m_ZDrive;
    // Transfer handles angular X before angular YZ. The stored order follows the calls there, not
    // these declarations, so reordering members leaves the data alone.
    JointDrive m_AngularYZDrive, m_AngularXDrive, m_SlerpDrive;
    int32_t m_ProjectionMode;
    float m_ProjectionDistance;
    float m_ProjectionAngle;
    int32_t m_RotationDriveMode;
    bool m_ConfiguredInWorldSpace;
    bool m_SwapBodies;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetVelocity;
    Vector3f m_TargetAngularVelocity;
    Vector3f m_SecondaryAxis;
};
}

template<class TransferFunction>
void Zizav::ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    // Version 2 has one spring for each group of limits, where version 1 had one in every limit.
    // The test for version 1 at the end depends on this number having moved on.
    transfer.SetVersion(2);
    // The shared joint data is split into a head and a tail around this class's own fields, so new
    // fields belong between the two calls.
    TransferHead(transfer, kAnchorsAndAxis);
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis");
    transfer.Transfer(m_XMotion, "m_XMotion", 0x800000);
    transfer.Transfer(m_YMotion, "m_YMotion", 0x800000);
    transfer.Transfer(m_ZMotion, "m_ZMotion", 0x800000);
    transfer.Transfer(m_AngularXMotion, "m_AngularXMotion", 0x800000);
    transfer.Transfer(m_AngularYMotion, "m_AngularYMotion", 0x800000);
    transfer.Transfer(m_AngularZMotion, "m_AngularZMotion", 0x800000);
    // SoftJointLimit has no place for a spring of its own, so the springs of version 1 limits
    // can't arrive in this pass.
    transfer.Transfer(m_LinearLimitSpring, "m_LinearLimitSpring");
    transfer.Transfer(m_LinearLimit, "m_LinearLimit");
    transfer.Transfer(m_AngularXLimitSpring, "m_AngularXLimitSpring");
    transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
    transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
    transfer.Transfer(m_AngularYZLimitSpring, "m_AngularYZLimitSpring");
    transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
    transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
    transfer.Transfer(m_TargetPosition, "m_TargetPosition");
    transfer.Transfer(m_TargetVelocity, "m_TargetVelocity");
    transfer.Transfer(m_XDrive, "m_XDrive");
    transfer.Transfer(m_YDrive, "m_YDrive");
    transfer.Transfer(m_ZDrive, "m_ZDrive");
    transfer.Transfer(m_TargetRotation, "m_TargetRotation");
    transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity");
    transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode", 0x800000);
    transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
    transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
    transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
    transfer.Transfer(m_ProjectionMode, "m_ProjectionMode", 0x800000);
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Transfer(m_SwapBodies, "m_SwapBodies");
    // The bools above are single bytes, so the position is aligned again before the tail. A
    // further bool belongs above this call.
    transfer.Align();
    TransferTail(transfer);
    // Has to come last: the conversion starts from the limits read above and replaces the three
    // limit springs.
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        if (transfer.FileVersionEquals(1))
            TransferVersion1Limits(transfer);
    }
}

template<class TransferFunction>
void Zizav::ConfigurableJoint::TransferVersion1Limits(TransferFunction& transfer)
{
    // All five are kept until the end, since a shared spring can be worked out only when both
    // limits of its pair have been read.
    SoftJointLimitVersion1 linear, lowX, highX, y, z;
    // Seeds the old struct with the current limit and bounciness, so a field that the read leaves
    // untouched keeps its value. Spring and damper aren't seeded and fall back to 0.
    auto read = [&](SoftJointLimitVersion1& old, SoftJointLimit& limit, const char* name) {
        old.limit = limit.limit;
        old.bounciness = limit.bounciness;
        transfer.Transfer(old, name);
        limit = SoftJointLimit {old.limit, old.bounciness, 0.0f};
    };
    read(linear, m_LinearLimit, "m_LinearLimit");
    read(lowX, m_LowAngularXLimit, "m_LowAngularXLimit");
    read(highX, m_HighAngularXLimit, "m_HighAngularXLimit");
    read(y, m_AngularYLimit, "m_AngularYLimit");
    read(z, m_AngularZLimit, "m_AngularZLimit");
    // The linear limit shares its spring with no other, so its numbers move over as they are.
    m_LinearLimitSpring = SoftJointLimitSpring {linear.spring, linear.damper};
    // Spring and damper are picked separately, so the result may be a pair that neither limit had:
    // low 10 and 5 with high 20 and 1 gives spring 20 and damper 5.
    m_AngularXLimitSpring = SoftJointLimitSpring {std::max(lowX.spring, highX.spring), std::max(lowX.damper, highX.damper)};
    // One side is enough to give both axes a spring: Y with 0 and 0 beside Z with 50 and 2 leaves
    // 50 and 2 for both.
    m_AngularYZLimitSpring = SoftJointLimitSpring {std::max(y.spring, z.spring), std::max(y.damper, z.damper)};
}
