/*
 * Applies four stored vectors to the rigid body on the same game object at every fixed step. The
 * behaviour takes part while its list node is linked into the fixed behaviour manager.
 */
#include "Modules/Physics/ConstantForce.h"

#include "Modules/Physics/Rigidbody.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(ConstantForce)
IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)

void ConstantForce::RegisterClass()
{
    RegisterObjectClass<ConstantForce>(75, "ConstantForce");
}

ConstantForce::ConstantForce(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Force(0, 0, 0)
    , m_RelativeForce(0, 0, 0)
    , m_Torque(0, 0, 0)
    , m_RelativeTorque(0, 0, 0)
    , m_FixedUpdateNode(this)
{
}

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f(0, 0, 0);
}

void ConstantForce::AddToManager()
{
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, -1);
}

void ConstantForce::RemoveFromManager()
{
    m_FixedUpdateNode.Unlink();
}

void ConstantForce::FixedUpdate()
{
    // Looked up afresh on each step, so no pointer can outlive a removed body.
    Rigidbody* body = GetGameObject().QueryComponent<Rigidbody>();
    if (body == nullptr)
    {
        LogString("ConstantForce requires a Rigidbody component, but non is present.", 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        // Nothing is applied and the behaviour stays registered, so the error returns with the
        // next step.
        return;
    }
    body->AddForce(m_Force, kForceModeForce);
    body->AddForceAtCenterOfMass(m_RelativeForce, kForceModeForce);
    body->AddTorque(m_Torque, kForceModeForce);
    // An exactly zero relative torque is skipped; the other three calls are made even for zero
    // vectors.
    if (!(m_RelativeTorque == Vector3f(0, 0, 0)))
        body->AddRelativeTorque(m_RelativeTorque, kForceModeForce);
}
