#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/LinkedList.h"

namespace physx
{
class PxRigidDynamic;
}

class MeshCollider;
struct InterpolationRecord;
struct RootMotionData;

// The engine's force modes, as scripts number them; other values act as force.
enum ForceMode
{
    kForceModeForce = 0,
    kForceModeImpulse = 1,
    kForceModeVelocityChange = 2,
    kForceModeAcceleration = 5,
};

// Makes its game object move under the simulation: owns one dynamic actor that carries the
// shapes of the colliders of its object and of the children below it.
class Rigidbody : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(Rigidbody, Zizav::Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Constraint bits.
    static constexpr int kFreezePositionX = 2;
    static constexpr int kFreezePositionY = 4;
    static constexpr int kFreezePositionZ = 8;
    static constexpr int kFreezeRotationX = 16;
    static constexpr int kFreezeRotationY = 32;
    static constexpr int kFreezeRotationZ = 64;
    static constexpr float kMinMass = 1e-7f;
    static constexpr float kMaxMass = 1e9f;

    Rigidbody(MemLabelId label, ObjectCreationMode mode);
    ~Rigidbody() override;

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void DeactivateComponent(int mode) override;
    void SetMessageMask(uint32_t mask) override;

    void CreateActor(bool addToScene);
    void ReleaseActor(bool keepColliders);
    void UpdateMassProperties();
    void UpdateConstraints();
    void UpdateInterpolationRecord();
    // Pushes the transform's pose to the actor; teleport for non-kinematic bodies.
    void TransformChanged(bool teleport);
    // On load: the actor takes the transform's pose, a kinematic body in the scene as its target too.
    void SyncPoseFromTransform();
    // Into the physics manager's bucket for the transform's depth while in the scene.
    void RegisterInManager();
    // The kinematic target with the position and/or rotation replaced (in the scene only).
    // The kinematic target with its position or rotation replaced (from the current target, or
    // the pose when there is none); only in the scene.
    void SetKinematicTargetPosition(const Vector3f& position);
    void SetKinematicTargetRotation(const Quaternionf& rotation);
    void SetPositionInternal(const Vector3f& position, bool teleport);
    void SetRotationInternal(const Quaternionf& rotation, bool teleport);
    physx::PxRigidDynamic* GetActor() const { return m_Actor; }
    bool IsInScene() const { return m_InScene; }
    bool GetKinematicMoved() const { return m_KinematicMoved; }
    void ClearKinematicMoved() { m_KinematicMoved = false; }
    InterpolationRecord* GetInterpolationRecord() const { return m_Interpolation; }

    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool use);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    int GetConstraints() const { return m_Constraints; }
    void SetConstraints(int constraints);
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int mode);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int mode);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);
    Vector3f GetCenterOfMass() const;
    void SetCenterOfMass(const Vector3f& center);
    // Both make the inertia explicit: the shapes no longer decide it. A tensor with a component
    // not above float epsilon is refused with an error (it stays explicit all the same).
    Vector3f GetInertiaTensor() const;
    void SetInertiaTensor(const Vector3f& tensor);
    Quaternionf GetInertiaTensorRotation() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    float GetSleepThreshold() const;
    void SetSleepThreshold(float threshold);

    // Motion.
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    void AddForce(const Vector3f& force, int mode);
    // The force as a direction of the body's own frame, at its centre of mass.
    void AddForceAtCenterOfMass(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode);
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const;
    // The SDK's mode number for an engine mode: a velocity change becomes an impulse and an
    // acceleration a force, the vector scaled by the stored mass.
    int ForceModeToSdk(Vector3f& vector, int mode) const;
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);
    // An animator's root motion of the frame, taken over by the body ("OnAnimatorMoveBuiltin").
    void ApplyRootMotion(RootMotionData& data);
    // The actor's position iteration count, kept within 1..255.
    int GetSolverIterations() const;
    void SetSolverIterations(int iterations);
    // The actor's pose (the transform's pose without an actor).
    void GetPose(Vector3f& position, Quaternionf& rotation) const;
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    void WakeUpIfSleeping();

    ListNode<Rigidbody>& GetOrderNode() { return m_OrderNode; }
    // A mesh collider whose shape sits on this body; re-created around kinematic switches.
    void AttachMeshCollider(ListNode<MeshCollider>& node) { m_AttachedMeshColliders.push_back(node); }

    // The velocity the body had before the step numbered `step` (kept by the physics manager,
    // read by its contact reports); false when the body was not there before that step.
    void SetStepStartVelocity(uint32_t step, const Vector3f& velocity)
    {
        m_StepStartStep = step;
        m_StepStartVelocity = velocity;
    }
    bool GetStepStartVelocity(uint32_t step, Vector3f& velocity) const
    {
        if (m_StepStartStep != step)
            return false;
        velocity = m_StepStartVelocity;
        return true;
    }

private:
    bool IsBeingDestroyedWithGameObject() const;
    void RecreateColliderShapes();
    void ApplySettingsToActor();
    void ScaleVelocityByConstraints(Vector3f& linear, Vector3f& angular) const;

    ListNode<Rigidbody> m_OrderNode;
    List<MeshCollider> m_AttachedMeshColliders;
    physx::PxRigidDynamic* m_Actor;
    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_InScene;
    bool m_ImplicitInertiaTensor;
    bool m_ImplicitCenterOfMass;
    bool m_UseGravity;
    bool m_IsKinematic;
    int32_t m_Constraints;
    int32_t m_CollisionDetection;
    int32_t m_AppliedCollisionDetection;
    bool m_DetectCollisions;
    bool m_AppliedDetectCollisions;
    bool m_KinematicMoved;
    uint8_t m_Interpolate;
    InterpolationRecord* m_Interpolation;
    bool m_ReleasingActor;
    uint32_t m_StepStartStep = 0;
    Vector3f m_StepStartVelocity {0, 0, 0};
};

template<class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", 0xC00001);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection", kReferenceFieldMetaFlag);
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        // Older data froze all three rotation axes with one switch.
        bool freezeRotation = false;
        if (transfer.FileVersionEquals(1))
            transfer.Transfer(freezeRotation, "m_FreezeRotation");
        if (freezeRotation)
            m_Constraints = 112;
    }
}
