/*
 * Declares a hinge that couples Box2D's revolute joint to serialized motor and limit settings. The
 * setters store a setting and also push it into a live joint, while CreateJoint reads the stored
 * values whenever a joint is built. DestroyJoint keeps the reference angle, so a rebuild need not
 * move the zero of the limits.
 */
#pragma once

#include "Modules/Physics2D/AnchoredJoint2D.h"

struct JointMotor2D
{
    static const char* GetTypeString() { return "JointMotor2D"; }
    float m_MotorSpeed = 0.0f; // degrees per second
    float m_MaximumMotorForce = 10000.0f;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
};

// The two angles may come in either order, because HingeJoint2D sorts them before handing them to
// Box2D.
struct JointAngleLimits2D
{
    static const char* GetTypeString() { return "JointAngleLimits2D"; }
    float m_LowerAngle = 0.0f; // degrees
    float m_UpperAngle = 359.0f;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(m_UpperAngle, "m_UpperAngle");
    }
};

// A revolute joint about the anchors, with an optional motor and angle limits.
class HingeJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(HingeJoint2D, AnchoredJoint2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    HingeJoint2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void OnLoaded(int mode) override;
    void DestroyJoint(bool resetState) override;

    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor2D& motor);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool value);
    const JointAngleLimits2D& GetLimits() const { return m_AngleLimits; }
    void SetLimits(const JointAngleLimits2D& limits);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool value);

protected:
    void CreateJoint() override;

private:
    JointMotor2D m_Motor;
    JointAngleLimits2D m_AngleLimits;
    bool m_UseMotor;
    bool m_UseLimits;
    // Runtime state that Transfer leaves out: a loaded hinge has no saved angle and measures one
    // when its joint is built.
    bool m_HasSavedReferenceAngle;
    float m_SavedReferenceAngle;
};

// The order and names here define the stored layout. Align pads after each one-byte bool so that
// the floats that follow start aligned.
template<class TransferFunction>
void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_AngleLimits, "m_AngleLimits");
}
