#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

class Rigidbody;
class Transform;
namespace physx
{
class PxJoint;
class PxRigidActor;
}

namespace Zizav
{
// The base of the 3D joints: links its game object's rigid body to a connected body (or the
// world) through one SDK joint, keeps the joint frame in both bodies' spaces, and carries the
// break force and torque, collision and mass scales.
class Joint : public Component
{
    DECLARE_OBJECT_CLASS(Joint, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr float kLargestFloat = 3.4028235e38f;
    static constexpr float kLargestValue = 3.4028233e38f;

    Joint(MemLabelId label, ObjectCreationMode mode);

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void DeactivateComponent(int mode) override;

    Rigidbody* GetConnectedBody() const;
    void SetConnectedBody(Rigidbody* body);
    const Vector3f& GetAxis() const { return m_Axis; }
    void SetAxis(const Vector3f& axis);
    const Vector3f& GetAnchor() const { return m_Anchor; }
    void SetAnchor(const Vector3f& anchor);
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    void SetConnectedAnchor(const Vector3f& anchor);
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool value);
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force);
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque);
    bool GetEnableCollision() const { return m_EnableCollision; }
    void SetEnableCollision(bool value);
    bool GetEnablePreprocessing() const { return m_EnablePreprocessing; }
    void SetEnablePreprocessing(bool value);
    float GetMassScale() const { return m_MassScale; }
    void SetMassScale(float scale);
    float GetConnectedMassScale() const { return m_ConnectedMassScale; }
    void SetConnectedMassScale(float scale);
    // The SDK constraint's force and torque of the last step; zeros without a joint.
    void GetConstraintForce(Vector3f& linear, Vector3f& angular) const;

    physx::PxJoint* GetSDKJoint() const { return m_Joint; }
    bool IsBroken() const;
    void ReleaseJoint();
    void WakeBodies();
    // World anchor, world axis and world normal of the joint frame.
    virtual void GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const;

protected:
    // Makes (or refreshes) the SDK joint; each joint type its own.
    virtual void Create() = 0;
    // Frame bits: 1 orientations, 2 positions.
    virtual void ApplyFrameChange(int mask);
    void FinishCreation(bool swap);
    void UpdateLocalFrames(int mask);
    Vector3f GetConnectedAnchorWorld();
    bool IsLive() const { return m_Joint != nullptr && !IsBroken(); }
    bool IsActiveInHierarchy() const;
    // The own rigid body's actor (created and in the scene) and the connected one or null.
    physx::PxRigidActor* OwnActor() const;
    physx::PxRigidActor* ConnectedActor() const;

    enum HeadKind
    {
        kNoAnchors,
        kAnchorsAndAxis,
        kAnchorsOnly
    };
    template<class TransferFunction>
    void TransferHead(TransferFunction& transfer, HeadKind kind);
    template<class TransferFunction>
    void TransferTail(TransferFunction& transfer);

    physx::PxJoint* m_Joint;
    bool m_AutoConfigureConnectedAnchor;
    Vector3f m_Anchor;
    Vector3f m_ConnectedAnchor;
    Vector3f m_Axis;
    bool m_FramesDirty;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision;
    bool m_EnablePreprocessing;
    float m_MassScale;
    float m_ConnectedMassScale;
    PPtr<Rigidbody> m_ConnectedBody;
};

template<class TransferFunction>
void Joint::TransferHead(TransferFunction& transfer, HeadKind kind)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody");
    if (kind == kNoAnchors)
        return;
    transfer.Transfer(m_Anchor, "m_Anchor");
    if (kind == kAnchorsAndAxis)
        transfer.Transfer(m_Axis, "m_Axis");
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", 0x800000);
}

template<class TransferFunction>
void Joint::TransferTail(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Transfer(m_EnablePreprocessing, "m_EnablePreprocessing");
    transfer.Align();
    transfer.Transfer(m_MassScale, "m_MassScale", 0x800000);
    transfer.Transfer(m_ConnectedMassScale, "m_ConnectedMassScale", 0x800000);
}

template<class TransferFunction>
void Joint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer, kAnchorsAndAxis);
    TransferTail(transfer);
}
}
