/*
 * Keeps the serialized settings common to 2D joints and the pointer to the live Box2D joint made
 * from them. Derived types supply CreateJoint and get helpers for finding the two bodies and for
 * adding a filled definition to the world. Transfer moves the settings to and from storage; the
 * Box2D pointer, the cached ID and the list node stay out of it, as they only mean something at
 * run time.
 */
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/LinkedList.h"

#include <limits>

class b2Body;
class b2Joint;
struct b2JointDef;
class Rigidbody2D;

// A joint between its game object's body and a connected body (the ground body when none). The
// Box2D joint is only ever destroyed and created again from the serialized values.
class Joint2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(Joint2D, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    Joint2D(MemLabelId label, ObjectCreationMode mode);
    ~Joint2D() override;

    void Reset() override;
    void CheckConsistency() override;
    void OnLoaded(int mode) override;
    void DeactivateComponent(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void RecreateJoint(bool resetState);
    virtual void DestroyJoint(bool resetState);
    virtual bool IsConnectedBodyA() const { return false; }
    virtual bool CanSetConnectedBody() const { return true; }
    void SetConnectedBody(int32_t instanceID);
    Rigidbody2D* GetConnectedBody() const;
    bool GetEnableCollision() const { return m_EnableCollision; }
    void SetEnableCollision(bool value);
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force);
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque);
    // Null while there is no joint, for instance when the component is disabled or connects to its
    // own body. The pointer goes stale once the joint is re-created, so fetch it again after a
    // change.
    b2Joint* GetBox2DJoint() const { return m_Joint; }
    // The world went: the joint with it.
    void ForgetJoint() { m_Joint = nullptr; }
    ListNode<Joint2D>& GetBreakableNode() { return m_BreakableNode; }

protected:
    virtual void CreateJoint() = 0;
    void AddJointToWorld(b2JointDef& def);
    b2Body* GetOwnBody() const;
    b2Body* GetConnectedBox2DBody() const;
    bool WasCreatedInPlay() const { return m_CreatedInPlay; }

    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    bool m_EnableCollision;
    float m_BreakForce;
    float m_BreakTorque;

private:
    bool m_CreatedInPlay;
    int32_t m_CachedConnectedID;
    b2Joint* m_Joint;
    ListNode<Joint2D> m_BreakableNode;
};

template<class TransferFunction>
void Joint2D::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(4);
    Super::Transfer(transfer);
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    // Pads after the one-byte flag, before the reference is written; moving this call would change
    // the stored layout.
    transfer.Align();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
    transfer.Transfer(m_BreakForce, "m_BreakForce", kHideInEditorMetaFlag);
    transfer.Transfer(m_BreakTorque, "m_BreakTorque", kHideInEditorMetaFlag);
}
