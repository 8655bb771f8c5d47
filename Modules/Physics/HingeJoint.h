/*
 * Holds the hinge component and the three value structs that carry its limits, spring and motor in
 * degrees. The component keeps one copy of each struct, hands them out by const reference and
 * takes changes through setters, which bring values into range before storing them. The Transfer
 * templates fix the order of the stored fields. m_RestRotation and m_TwistDrive are not stored but
 * derived when the SDK joint is created.
 */
#pragma once

#include "Modules/Physics/Joint.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Serialize/TransferBase.h"

#include <algorithm>

// Hinge limits in degrees.
struct JointLimits
{
    static const char* GetTypeString() { return "JointLimits"; }
    float min = 0.0f;
    float max = 0.0f;
    float bounciness = 0.0f;
    float bounceMinVelocity = 0.2f;
    float contactDistance = 0.0f;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct JointSpring
{
    static const char* GetTypeString() { return "JointSpring"; }
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f; // degrees

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring");
        transfer.Transfer(damper, "damper");
        transfer.Transfer(targetPosition, "targetPosition");
    }
};

struct JointMotor
{
    static const char* GetTypeString() { return "JointMotor"; }
    float targetVelocity = 0.0f; // degrees per second
    float force = 0.0f;
    // Kept as an integer in the data; any value other than 0 turns free spin on.
    int32_t freeSpin = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity");
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin", 0x800100);
    }
};

namespace Zizav
{
// Rotation about one axis, with an optional motor, spring and limits. A revolute SDK joint,
// or a D6 joint with only its twist free when the spring is used without the motor.
class HingeJoint : public Joint
{
    DECLARE_OBJECT_CLASS(HingeJoint, Joint)
    DECLARE_OBJECT_SERIALIZE()
public:
    HingeJoint(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;

    const JointLimits& GetLimits() const { return m_Limits; }
    // The getter can return something else than was passed in: min 40 with max -10 comes back as
    // -10 and 40.
    void SetLimits(const JointLimits& limits);
    const JointMotor& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor& motor);
    const JointSpring& GetSpring() const { return m_Spring; }
    void SetSpring(const JointSpring& spring);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    bool GetUseSpring() const { return m_UseSpring; }
    void SetUseSpring(bool use);
    // Degrees in (-180, 180], 0 without an SDK joint.
    float GetAngle() const;

    static void NormalizeLimits(JointLimits& limits);

protected:
    void Create() override;

private:
    void MakeSDKJoint();
    void ApplySettings();
    void ApplyLimitSwitch();
    void ApplyLimits();
    void ApplySpring();
    void ApplyMotor();
    bool IsD6() const;
    // The motor and spring switches ask for the other kind of SDK joint.
    bool NeedsRebuild() const;
    void Rebuild();

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    // Rotation of the connected body relative to this one when Create last ran; GetAngle measures
    // from it.
    Quaternionf m_RestRotation;
    bool m_UseLimits;
    bool m_UseMotor;
    bool m_UseSpring;
    // True exactly when the spring is used and the motor is not. Whoever changes one of those two
    // switches must update this before calling NeedsRebuild.
    bool m_TwistDrive;
};
}

template<class TransferFunction>
void JointLimits::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(min, "min");
    transfer.Transfer(max, "max");
    transfer.Transfer(bounciness, "bounciness");
    // Only the checked read can report whether a field was present, so the fallback is compiled
    // for that transfer alone.
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        // Older data kept a bounce per end.
        if (!transfer.DidReadLastProperty())
        {
            float minBounce = 0.0f;
            float maxBounce = 0.0f;
            transfer.Transfer(minBounce, "minBounce");
            if (!transfer.DidReadLastProperty())
                minBounce = 0.0f;
            transfer.Transfer(maxBounce, "maxBounce");
            if (!transfer.DidReadLastProperty())
                maxBounce = 0.0f;
            // The larger bounce wins, as there is now a single value for both ends: 0.2 and 0.6
            // give 0.6. If neither field was stored, the result is 0.
            bounciness = std::max(minBounce, maxBounce);
        }
    }
    transfer.Transfer(bounceMinVelocity, "bounceMinVelocity");
    transfer.Transfer(contactDistance, "contactDistance");
}

template<class TransferFunction>
void Zizav::HingeJoint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer, kAnchorsAndAxis);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    // A bool takes one byte, so the stream is aligned before the struct that follows. Moving or
    // dropping an Align changes the stored layout.
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferTail(transfer);
}
