/*
 * Stores four vectors and the list node that brings their owner into the fixed step. The setters
 * touch no body: a new value takes effect with the next FixedUpdate. The manager's side enters
 * through CallFixedUpdate, which just forwards.
 */
#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

// Pushes its game object's rigid body with a fixed force and torque, in world and in local
// space, once per fixed step.
class ConstantForce : public Behaviour
{
    DECLARE_OBJECT_CLASS(ConstantForce, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    ConstantForce(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CallFixedUpdate() override { FixedUpdate(); }
    void AddToManager() override;
    void RemoveFromManager() override;
    void FixedUpdate();

    const Vector3f& GetForce() const { return m_Force; }
    void SetForce(const Vector3f& force) { m_Force = force; }
    const Vector3f& GetRelativeForce() const { return m_RelativeForce; }
    void SetRelativeForce(const Vector3f& force) { m_RelativeForce = force; }
    const Vector3f& GetTorque() const { return m_Torque; }
    void SetTorque(const Vector3f& torque) { m_Torque = torque; }
    const Vector3f& GetRelativeTorque() const { return m_RelativeTorque; }
    void SetRelativeTorque(const Vector3f& torque) { m_RelativeTorque = torque; }

private:
    // Force and torque are in world space; the relative pair turns with the body.
    Vector3f m_Force;
    Vector3f m_RelativeForce;
    Vector3f m_Torque;
    Vector3f m_RelativeTorque;
    // Runtime state, left out of Transfer. AddToManager links it and RemoveFromManager unlinks it.
    BehaviourListNode m_FixedUpdateNode;
};

template<class TransferFunction>
void ConstantForce::Transfer(TransferFunction& transfer)
{
    // Base class data comes first, then the vectors; the order of these calls is the stored order.
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force");
    transfer.Transfer(m_RelativeForce, "m_RelativeForce");
    transfer.Transfer(m_Torque, "m_Torque");
    transfer.Transfer(m_RelativeTorque, "m_RelativeTorque");
}
