#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

namespace physx
{
class PxMaterial;
}

// Friction and bounce of colliders; owns one SDK material.
class PhysicMaterial : public NamedObject
{
    DECLARE_OBJECT_CLASS(PhysicMaterial, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    // The SDK's combine modes, passed unchanged.
    enum Combine
    {
        kAverage = 0,
        kMinimum = 1,
        kMultiply = 2,
        kMaximum = 3
    };

    PhysicMaterial(MemLabelId label, ObjectCreationMode mode);

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    void Reset() override;

    void CreateOrUpdateSdkMaterial();
    // Onto the target, or the own SDK material when the target is null.
    void ApplyToSdkMaterial(physx::PxMaterial* target) const;
    void ReleaseSdkMaterial();
    physx::PxMaterial* GetSdkMaterial() const { return m_SdkMaterial; }

    float GetDynamicFriction() const { return m_DynamicFriction; }
    float GetStaticFriction() const { return m_StaticFriction; }
    float GetBounciness() const { return m_Bounciness; }
    int GetFrictionCombine() const { return m_FrictionCombine; }
    int GetBounceCombine() const { return m_BounceCombine; }
    void SetDynamicFriction(float value);
    void SetStaticFriction(float value);
    void SetBounciness(float value);
    void SetFrictionCombine(int mode);
    void SetBounceCombine(int mode);

    static void InitializeClass();

private:
    int32_t m_FrictionCombine;
    int32_t m_BounceCombine;
    float m_DynamicFriction;
    float m_StaticFriction;
    float m_Bounciness;
    physx::PxMaterial* m_SdkMaterial;
};

// Releases the SDK materials of every material (before the scene or the SDK goes away).
void ReleaseAllPhysicMaterials();

template<class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DynamicFriction, "dynamicFriction");
    transfer.Transfer(m_StaticFriction, "staticFriction");
    transfer.Transfer(m_Bounciness, "bounciness");
    transfer.Transfer(m_FrictionCombine, "frictionCombine");
    transfer.Transfer(m_BounceCombine, "bounceCombine");
}
