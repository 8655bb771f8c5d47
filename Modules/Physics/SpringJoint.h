/*
 * Declares the settings of a spring joint with their accessors and serialization. The getters
 * return the stored values whether or not a PhysX joint exists. Transfer reads straight into the
 * fields, past the clamps of the setters, and places them between the head and tail that the base
 * class transfers.
 */
#pragma once

#include "Modules/Physics/Joint.h"

namespace Zizav
{
// Pulls the two anchors back into a band of distances through a spring.
class SpringJoint : public Joint
{
    DECLARE_OBJECT_CLASS(SpringJoint, Joint)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Upper bound of both distance limits, in the setters and in CheckConsistency.
    static constexpr float kLargestDistance = 3.4028230e36f;

    SpringJoint(MemLabelId label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;

    float GetSpring() const { return m_Spring; }
    void SetSpring(float spring);
    float GetDamper() const { return m_Damper; }
    void SetDamper(float damper);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);
    float GetTolerance() const { return m_Tolerance; }
    void SetTolerance(float tolerance);

protected:
    void Create() override;

private:
    void ApplyDistanceBand();

    // The stored minimum may exceed the stored maximum; ApplyDistanceBand orders them.
    float m_MinDistance;
    float m_MaxDistance;
    float m_Spring;
    float m_Damper;
    float m_Tolerance;
};
}

template<class TransferFunction>
void Zizav::SpringJoint::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferHead(transfer, kAnchorsOnly);
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_Damper, "m_Damper");
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_Tolerance, "m_Tolerance");
    TransferTail(transfer);
}
