/*
 * Holds friction and bounce settings and mirrors them into one SDK material. Loading and the
 * setters all end in CreateOrUpdateSdkMaterial, which creates the SDK object when it is missing
 * and then pushes the fields through ApplyToSdkMaterial. If this material is also the manager's
 * resolved default, the same values go to the module's default SDK material. Releasing the SDK
 * object leaves the fields alone, so the next update can build it again from them.
 */
#include "Modules/Physics/PhysicMaterial.h"

#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(PhysicMaterial)
IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)

void PhysicMaterial::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &PhysicMaterial::InitializeClass;
    RegisterObjectClass<PhysicMaterial>(134, "PhysicMaterial", options);
}

// Data saved under the old spelling still loads, because Transfer reads the field only as
// "bounciness".
void PhysicMaterial::InitializeClass()
{
    RegisterRenamedField("PhysicMaterial", "bouncyness", "bounciness");
}

PhysicMaterial::PhysicMaterial(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_FrictionCombine(kAverage)
    , m_BounceCombine(kAverage)
    , m_DynamicFriction(0.6f)
    , m_StaticFriction(0.6f)
    , m_Bounciness(0.0f)
    , m_SdkMaterial(nullptr)
{
}

void PhysicMaterial::PreDestroyCleanup()
{
    // The manager must drop its reference first, while this object and its SDK material still
    // exist.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetDefaultMaterial(*this);
    ReleaseSdkMaterial();
    Super::PreDestroyCleanup();
}

void PhysicMaterial::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    CreateOrUpdateSdkMaterial();
}

// Only fields and name change here; the SDK material takes the new values at the next
// CreateOrUpdateSdkMaterial.
void PhysicMaterial::Reset()
{
    Super::Reset();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    PhysicMaterial* fallback = manager != nullptr ? manager->GetResolvedDefaultMaterial() : nullptr;
    // The default itself must not copy from itself, or its name would gain another suffix; it
    // takes the constants below instead. A default named "Ice" gives "Ice (Instance)".
    if (fallback != nullptr && fallback != this)
    {
        m_FrictionCombine = fallback->m_FrictionCombine;
        m_BounceCombine = fallback->m_BounceCombine;
        m_DynamicFriction = fallback->m_DynamicFriction;
        m_StaticFriction = fallback->m_StaticFriction;
        m_Bounciness = fallback->m_Bounciness;
        SetName((EngineString(fallback->GetName()) + " (Instance)").c_str());
        return;
    }
    m_FrictionCombine = kAverage;
    m_BounceCombine = kAverage;
    m_DynamicFriction = 0.6f;
    m_StaticFriction = 0.6f;
    m_Bounciness = 0.0f;
}

void PhysicMaterial::CreateOrUpdateSdkMaterial()
{
    // Without an SDK the values simply stay in the fields until a later call finds one.
    physx::PxPhysics* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return;
    if (m_SdkMaterial == nullptr)
    {
        // Static friction comes before dynamic here. Only the SDK sees the clamped bounce: a
        // stored 1.5 is passed as 1, while GetBounciness still returns 1.5.
        m_SdkMaterial = sdk->createMaterial(m_StaticFriction, m_DynamicFriction, std::clamp(m_Bounciness, 0.0f, 1.0f));
        if (m_SdkMaterial == nullptr)
        {
            LogString("Could not create Material. Maybe you have too many materials in your scene. Only 65535 are allowed.", 0, __FILE__, __LINE__,
                kLogModeError, GetInstanceID());
            return;
        }
    }
    // Needed for a new material too, since createMaterial takes no combine modes.
    ApplyToSdkMaterial(nullptr);
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && manager->GetResolvedDefaultMaterial() == this)
        ApplyToSdkMaterial(GetDefaultSDKMaterial());
}

namespace
{
// A stored or scripted mode the SDK does not know combines by the average, as a new material's.
physx::PxCombineMode::Enum ToSdkCombineMode(int mode)
{
    return mode >= PhysicMaterial::kAverage && mode <= PhysicMaterial::kMaximum ? static_cast<physx::PxCombineMode::Enum>(mode)
                                                                                : physx::PxCombineMode::eAVERAGE;
}
}

void PhysicMaterial::ApplyToSdkMaterial(physx::PxMaterial* target) const
{
    physx::PxMaterial* material = target != nullptr ? target : m_SdkMaterial;
    if (material == nullptr)
        return;
    material->setDynamicFriction(m_DynamicFriction);
    material->setStaticFriction(m_StaticFriction);
    material->setRestitution(std::clamp(m_Bounciness, 0.0f, 1.0f));
    material->setFrictionCombineMode(ToSdkCombineMode(m_FrictionCombine));
    material->setRestitutionCombineMode(ToSdkCombineMode(m_BounceCombine));
}

void PhysicMaterial::ReleaseSdkMaterial()
{
    if (m_SdkMaterial != nullptr)
        m_SdkMaterial->release();
    // Clearing the pointer makes a second release do nothing and lets the next update create a
    // fresh material.
    m_SdkMaterial = nullptr;
}

void PhysicMaterial::SetDynamicFriction(float value)
{
    m_DynamicFriction = value;
    CreateOrUpdateSdkMaterial();
}

void PhysicMaterial::SetStaticFriction(float value)
{
    m_StaticFriction = value;
    CreateOrUpdateSdkMaterial();
}

void PhysicMaterial::SetBounciness(float value)
{
    m_Bounciness = value;
    CreateOrUpdateSdkMaterial();
}

void PhysicMaterial::SetFrictionCombine(int mode)
{
    m_FrictionCombine = mode;
    CreateOrUpdateSdkMaterial();
}

void PhysicMaterial::SetBounceCombine(int mode)
{
    m_BounceCombine = mode;
    CreateOrUpdateSdkMaterial();
}

void ReleaseAllPhysicMaterials()
{
    // The objects themselves survive with their settings; only their SDK side goes.
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<PhysicMaterial>(), materials);
    for (Object* material : materials)
        static_cast<PhysicMaterial*>(material)->ReleaseSdkMaterial();
}
