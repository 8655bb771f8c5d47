#pragma once

#include "Modules/Physics/PhysicMaterial.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/dynamic_array.h"

class Renderer;
class Rigidbody;

// The base of every 3D collision shape: owns one SDK shape, on its rigid body's actor or on a
// static actor of its own, with the filter words the filter shader and queries read.
class Collider : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(Collider, Zizav::Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Contact-report requests in simulation word0, by handled messages.
    static constexpr uint32_t kReportWithStay = 0x21C00;
    static constexpr uint32_t kReportEnterExit = 0x21400;

    Collider(MemLabelId label, ObjectCreationMode mode);

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    void DeactivateComponent(int mode) override;
    bool HasEnabledState() const override { return true; }
    bool GetEnabled() const override { return m_Enabled; }
    void SetEnabled(bool value) override;
    void SetMessageMask(uint32_t mask) override { OnMessageMaskChanged(mask); }

    // Added to a game object, a collider fits itself to the object's renderer.
    void ResetOnAdd() override { ResetFromRenderer(); }
    virtual void ResetFromRenderer() {}

    virtual bool SupportsMaterial() const { return true; }
    virtual bool SupportsTrigger() const { return true; }
    virtual void SetIsTrigger(bool value);
    bool GetIsTrigger() const { return m_IsTrigger; }
    Rigidbody* GetAttachedRigidbody() const;
    AABB GetWorldBounds();
    void SetMaterial(PhysicMaterial* material);
    PhysicMaterial* GetMaterial() const;

    void CreateShape(Rigidbody* ignored);
    void ReleaseShape();
    void RecreateShape();
    void CreateShapeIfNeeded();
    void CreateShapeIfActive(Rigidbody* ignored);
    virtual void OnScaleChanged() {}
    void OnPoseChanged(bool updateMass);
    void OnTransformChanged(bool poseChanged, bool scaleChanged, bool updateMass);
    void OnMessageMaskChanged(uint32_t mask);
    void OnLayerChanged();
    void OnGeometryChanged();
    // The parents changed: re-creates the shape when another rigid body now owns it.
    void OnRigidbodyHierarchyChanged();

    void SetIgnored(Collider* other, bool ignore);
    bool IsIgnoring(const Collider* other) const;
    void SetDetectionDisabled(bool disabled);
    void SetCollisionDetectionBits(int mode);

    Rigidbody* FindAttachedRigidbody(Rigidbody* ignored) const;
    physx::PxShape* GetShape() const { return m_Shape; }
    float GetContactOffset() const { return m_ContactOffset; }
    bool IsRegistered() const { return m_Registered; }

    static void InitializeClass();
    // The contact-report bits of word0 for a handled-message mask.
    static uint32_t ContactReportBits(uint32_t mask);

protected:
    // The geometry for the current transform scale.
    // An invalid geometry means no shape.
    virtual physx::PxGeometryHolder ComputeGeometry() = 0;
    // After the shape went, for what the shape's geometry used.
    virtual void OnShapeReleased() {}
    // The shape's world frame: rotation and position, no scale.
    virtual void GetShapeFrameMatrix(Vector3f& position, Quaternionf& rotation) const;
    // Makes the shape on the actor with the collider's material, flags and filter words.
    void AttachShape(const physx::PxGeometry& geometry, physx::PxRigidActor& actor, int collisionDetectionMode, bool detectionDisabled);
    // The game object's renderer, or null.
    Renderer* FindRenderer() const;
    // The bounds of the game object's renderer in its transform's space; false without a
    // renderer or when it draws nothing.
    bool GetRendererLocalBounds(AABB& bounds) const;
    void SyncStaticActorPose();
    bool ComputeLocalPose(physx::PxTransform& pose) const;
    void ApplyShapeFlags();
    void Register(bool registered);

    physx::PxShape* m_Shape;

private:
    PPtr<PhysicMaterial> m_Material;
    bool m_IsTrigger;
    bool m_Enabled;
    dynamic_array<Collider*> m_Ignored;
    float m_ContactOffset;
    bool m_Registered;
};

template<class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMetaFlag);
    transfer.Align();
}
