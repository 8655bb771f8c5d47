#pragma once

#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/LinkedList.h"

#include <vector>

class b2Body;
class b2Joint;
class Collider2D;
class GameObject;
struct RootMotionData;

// Makes its game object's transform a body of the 2D world; the 2D colliders on it and on
// children without a body of their own put their fixtures on it.
class Rigidbody2D : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(Rigidbody2D, Zizav::Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum BodyType
    {
        kDynamic = 0,
        kKinematic = 1,
        kStatic = 2,
    };
    enum Interpolation
    {
        kNone = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };
    enum SleepMode
    {
        kNeverSleep = 0,
        kStartAwake = 1,
        kStartAsleep = 2,
    };
    enum Constraints
    {
        kFreezePositionX = 1,
        kFreezePositionY = 2,
        kFreezeRotation = 4,
    };

    Rigidbody2D(MemLabelId label, ObjectCreationMode mode);
    ~Rigidbody2D() override;

    void Reset() override;
    void CheckConsistency() override;
    void OnLoaded(int mode) override;
    void DeactivateComponent(int mode) override;

    void CreateBody();
    // Operation 2 leaves the parent links of the bodies below alone.
    void DestroyBody(int operation = 0);
    b2Body* GetBody() const { return m_Body; }
    // The world went: the body with it.
    void ForgetBody();

    int GetBodyType() const { return m_BodyType; }
    void SetBodyType(int type, bool force = false);
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    bool GetUseAutoMass() const { return m_UseAutoMass; }
    void SetUseAutoMass(bool value);
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    bool GetSimulated() const { return m_Simulated; }
    bool GetUseFullKinematicContacts() const { return m_UseFullKinematicContacts; }
    void SetUseFullKinematicContacts(bool value) { m_UseFullKinematicContacts = value; }
    int GetConstraints() const { return m_Constraints; }
    void SetConstraints(int constraints);
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int mode);
    int GetSleepMode() const { return m_SleepingMode; }
    void SetSleepMode(int mode);
    void SetSleeping(bool sleep);
    bool IsSleeping() const;
    const PPtr<PhysicsMaterial2D>& GetMaterial() const { return m_Material; }
    // The attached colliders take the material again (theirs, else this one, else the settings').
    void SetMaterial(const PPtr<PhysicsMaterial2D>& material);

    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    // Degrees per second.
    float GetAngularVelocity() const;
    // The body's position after pending transform changes; the transform's without a body.
    Vector2f GetPosition();
    // Mode 0 adds a force, mode 1 an impulse.
    void AddForce(const Vector2f& force, int mode);
    void MoveRotation(float angle);
    void ApplyRootMotion(RootMotionData& motion);

    // The colliders with fixtures on the body, each once.
    int GetAttachedColliders(std::vector<Collider2D*>& colliders) const;
    void RefreshAttachedColliders();
    // Mass, centre and inertia from the attached fixtures and the mass settings.
    void ApplyMass();
    // Fixed rotation and the joints that hold x or y; only destroyed when destroyOnly is set.
    void RecreateConstraintJoints(bool destroyOnly = false);
    Rigidbody2D* GetParentRigidbody() const { return m_ParentRigidbody; }
    void FindParentRigidbody(const Rigidbody2D* exclude);

    // The body's pose from its transform: x, y and the turn about z.
    void ReadTransformPose(Vector2f& position, float& angle) const;
    PoseHistory& GetPoseHistory() { return m_PoseHistory; }
    ListNode<Rigidbody2D>& GetBucketNode() { return m_BucketNode; }
    // Resets the pose history to the transform's pose.
    void ResetPoseHistory();
    void ApplyVelocityRestores(bool linear, bool angular);

private:
    void WakeBody();
    void RecreateCollidersBelow(const Rigidbody2D* exclude);

    float m_Mass;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_GravityScale;
    bool m_Simulated;
    bool m_UseAutoMass;
    bool m_UseFullKinematicContacts;
    int32_t m_Constraints;
    int32_t m_Interpolate;
    int32_t m_SleepingMode;
    int32_t m_CollisionDetection;
    int32_t m_BodyType;
    PPtr<PhysicsMaterial2D> m_Material;
    bool m_UseCustomCenterOfMass;
    bool m_UseCustomInertia;
    Vector2f m_CenterOfMass;
    float m_Inertia;
    b2Body* m_Body;
    b2Joint* m_FreezeXJoint;
    b2Joint* m_FreezeYJoint;
    ListNode<Rigidbody2D> m_BucketNode;
    PoseHistory m_PoseHistory;
    Rigidbody2D* m_ParentRigidbody;
};

template<class TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(4);
    Super::Transfer(transfer);
    transfer.Transfer(m_BodyType, "m_BodyType");
    transfer.Transfer(m_Simulated, "m_Simulated");
    transfer.Transfer(m_UseFullKinematicContacts, "m_UseFullKinematicContacts");
    transfer.Transfer(m_UseAutoMass, "m_UseAutoMass");
    transfer.Align();
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Transfer(m_Constraints, "m_Constraints");
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        // Older data: a fixed angle and a kinematic flag in place of the constraints and type.
        if (transfer.FileVersionAtMost(1))
        {
            bool fixedAngle = (m_Constraints & kFreezeRotation) != 0;
            transfer.Transfer(fixedAngle, "m_FixedAngle");
            if (transfer.DidReadLastProperty())
                m_Constraints = fixedAngle ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation);
        }
        if (transfer.FileVersionAtMost(3))
        {
            bool kinematic = m_BodyType == kKinematic;
            transfer.Transfer(kinematic, "m_IsKinematic");
            if (transfer.DidReadLastProperty())
                m_BodyType = kinematic ? kKinematic : kDynamic;
        }
    }
}

// The first rigid body other than the excluded one on the game object or its ancestors (nearest
// first) whose game object is active in the hierarchy; null when none.
Rigidbody2D* FindAttachedRigidbody(GameObject& gameObject, const Rigidbody2D* exclude);
