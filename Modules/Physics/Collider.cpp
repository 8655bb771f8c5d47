/*
 * Keeps one PhysX shape in step with a collider component: built while the component is active and
 * enabled, dropped when it is not, and updated when pose, layer, handled messages, material or
 * trigger state change. CreateShape picks the owner, either the nearest active rigid body's actor
 * or a new static actor, and AttachShape fills in material, flags and filter words. From then on
 * the actor's userData tells the two cases apart: a Rigidbody pointer or null. Updates that find
 * no shape can stop early, because the stored members are read again when a shape is made.
 */
#include "Modules/Physics/Collider.h"

#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/renderer/RendererBounds.h"

#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectLookups.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleMessages.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(Collider)
IMPLEMENT_OBJECT_SERIALIZE(Collider)

namespace
{
constexpr physx::PxU32 kMaxShapes = 0x3FFFF;
const char* const kCouldNotCreateActor = "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

void OnColliderLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->OnLayerChanged();
}

bool IsFiniteTransform(const physx::PxTransform& pose)
{
    return pose.isFinite();
}
}

void Collider::RegisterClass()
{
    ObjectClassOptions options;
    options.isAbstract = true;
    options.initializeClass = &Collider::InitializeClass;
    RegisterObjectClass<Collider>(56, "Collider", options);
}

void Collider::InitializeClass()
{
    GetMessageHandler().RegisterMessageCallback(TypeOf<Collider>(), kOnLayersChanged, &OnColliderLayersChanged, nullptr);
}

uint32_t Collider::ContactReportBits(uint32_t mask)
{
    // Ids outside 0 to 31 have no bit in the mask, and shifting by them would be undefined, so
    // they count as not handled.
    auto has = [mask](const MessageIdentifier& message) {
        return message.messageID >= 0 && message.messageID < 32 && (mask & (1u << message.messageID)) != 0;
    };
    // Stay is tested first because its bits include those for enter and exit: 0x21C00 is 0x21400
    // plus 0x800. Both values lie above the low 8 bits, which hold the layer.
    if (has(kStayContact))
        return kReportWithStay;
    if (has(kEnterContact) || has(kExitContact))
        return kReportEnterExit;
    return 0;
}

Collider::Collider(MemLabelId label, ObjectCreationMode mode)
    : Zizav::Component(label, mode)
    , m_Shape(nullptr)
    , m_IsTrigger(false)
    , m_Enabled(true)
    , m_ContactOffset(0.0f)
    , m_Registered(false)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        m_ContactOffset = manager->GetDefaultContactOffset();
}

void Collider::PreDestroyCleanup()
{
    // The other colliders hold raw pointers to this one, so it is taken out of their lists before
    // it goes.
    for (Collider* other : m_Ignored)
    {
        auto found = std::lower_bound(other->m_Ignored.begin(), other->m_Ignored.end(), this);
        if (found != other->m_Ignored.end() && *found == this)
            other->m_Ignored.erase(found);
        // The data is written back unchanged for its effect: PhysX filters the shape's pairs
        // again.
        if (other->m_Shape != nullptr)
            other->m_Shape->setSimulationFilterData(other->m_Shape->getSimulationFilterData());
    }
    m_Ignored.clear();
    // The game object and its transform may be gone already: the transform's interest goes
    // with it, and deactivation has switched it off otherwise.
    m_Registered = false;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        manager->DropTriggerPairs(*this);
        manager->DropPendingReports(*this);
    }
    ReleaseShape();
    Super::PreDestroyCleanup();
}

void Collider::Register(bool registered)
{
    if (registered == m_Registered)
        return;
    m_Registered = registered;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->SetColliderTransformInterest(*this, registered);
}

void Collider::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if (GetGameObjectPtr() != nullptr && IsActive() && GetEnabled())
    {
        Register(true);
        // A shape may already exist when this runs; it then takes over the stored material and
        // trigger state, and CreateShapeIfNeeded leaves it in place.
        if (m_Shape != nullptr)
        {
            if (SupportsMaterial())
                SetMaterial(m_Material);
            SetIsTrigger(m_IsTrigger);
        }
        CreateShapeIfNeeded();
        OnGeometryChanged();
    }
    else
        ReleaseShape();
}

void Collider::DeactivateComponent(int mode)
{
    Super::DeactivateComponent(mode);
    if (GetGameObjectPtr() != nullptr)
        Register(false);
    m_Registered = false;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->DropTriggerPairs(*this);
    ReleaseShape();
}

void Collider::SetEnabled(bool value)
{
    if (value == m_Enabled)
        return;
    // Stored before CreateShapeIfNeeded, which reads it through GetEnabled: switching off
    // therefore ends with the shape released and none made.
    m_Enabled = value;
    const bool active = GetGameObjectPtr() != nullptr && IsActive();
    if (active && value)
        Register(true);
    else if (active || !value)
        Register(false);
    if (!value)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->DropTriggerPairs(*this);
    }
    ReleaseShape();
    CreateShapeIfNeeded();
}

// Looks on the collider's own object first and then up the parents, so the nearest body on an
// active object wins. A caller passes a body in ignored to get the owner as if that body were not
// there.
Rigidbody* Collider::FindAttachedRigidbody(Rigidbody* ignored) const
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    Rigidbody* own = gameObject->QueryComponent<Rigidbody>();
    if (own != nullptr && own != ignored && gameObject->IsActiveInHierarchy())
        return own;
    for (Transform* parent = gameObject->GetTransform().GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        GameObject& above = parent->GetGameObject();
        Rigidbody* body = above.QueryComponent<Rigidbody>();
        if (body != nullptr && body != ignored && above.IsActiveInHierarchy())
            return body;
    }
    return nullptr;
}

// Gives the body whose actor holds the shape now, which can differ from FindAttachedRigidbody
// until the shape is re-created; for a static actor it is null.
Rigidbody* Collider::GetAttachedRigidbody() const
{
    if (m_Shape == nullptr)
        return nullptr;
    return static_cast<Rigidbody*>(m_Shape->getActor()->userData);
}

void Collider::GetShapeFrameMatrix(Vector3f& position, Quaternionf& rotation) const
{
    GetGameObject().GetTransform().GetPositionAndRotation(position, rotation);
}

void Collider::CreateShape(Rigidbody* ignored)
{
    // The old shape goes first, so each early return below leaves the collider without a shape.
    ReleaseShape();
    physx::PxPhysics* sdk = GetPhysicsSDK();
    physx::PxScene* scene = GetPhysicsScene();
    if (sdk == nullptr || scene == nullptr || GetGameObjectPtr() == nullptr)
        return;
    const physx::PxGeometryHolder geometry = ComputeGeometry();
    if (geometry.getType() == physx::PxGeometryType::eINVALID)
        return;
    Rigidbody* body = FindAttachedRigidbody(ignored);
    if (sdk->getNbShapes() >= kMaxShapes)
    {
        LogString("Could not create Collider. You cannot have more than 262143 Colliders enabled in total, including Tree Colliders. Try to disable some "
                  "Colliders or merge adjacent Colliders together.",
            0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }

    physx::PxRigidActor* actor = nullptr;
    if (body != nullptr)
    {
        body->CreateActor(true);
        actor = body->GetActor();
        if (actor == nullptr)
        {
            LogString(kCouldNotCreateActor, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
            return;
        }
    }
    else
    {
        actor = sdk->createRigidStatic(physx::PxTransform());
        if (actor == nullptr)
        {
            LogString(kCouldNotCreateActor, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
            return;
        }
        // Marks the actor as static: AttachShape, GetAttachedRigidbody and ReleaseShape read null
        // as no body.
        actor->userData = nullptr;
    }

    if (body != nullptr)
    {
        AttachShape(geometry.any(), *actor, body->GetCollisionDetectionMode(), !body->GetDetectCollisions());
        physx::PxTransform local;
        // Needs the shape on its actor, since ComputeLocalPose finds the body through it. On
        // failure the shape keeps the local pose it was created with.
        if (ComputeLocalPose(local))
            m_Shape->setLocalPose(local);
        body->UpdateMassProperties();
    }
    else
    {
        AttachShape(geometry.any(), *actor, 0, false);
        // Posed before it joins the scene, so the scene does not see the shape at the actor's
        // starting pose.
        SyncStaticActorPose();
        scene->addActor(*actor);
        OnMessageMaskChanged(GetGameObject().GetMessageMask());
    }
}

void Collider::AttachShape(const physx::PxGeometry& geometry, physx::PxRigidActor& actor, int collisionDetectionMode, bool detectionDisabled)
{
    // The shape's material: its own, else the SDK's first (the default) material.
    physx::PxPhysics* sdk = GetPhysicsSDK();
    physx::PxMaterial* material = nullptr;
    if (PhysicMaterial* own = m_Material)
    {
        own->CreateOrUpdateSdkMaterial();
        material = own->GetSdkMaterial();
    }
    if (material == nullptr && sdk != nullptr)
        sdk->getMaterials(&material, 1, 0);
    if (material == nullptr)
        material = GetDefaultSDKMaterial();
    m_Shape = actor.createShape(geometry, *material,
        physx::PxShapeFlags(static_cast<physx::PxU8>(physx::PxShapeFlag::eSIMULATION_SHAPE | physx::PxShapeFlag::eSCENE_QUERY_SHAPE | physx::PxShapeFlag::eVISUALIZATION)));
    m_Shape->userData = this;

    GameObject& gameObject = GetGameObject();
    uint32_t mask = gameObject.GetMessageMask();
    Rigidbody* body = static_cast<Rigidbody*>(actor.userData);
    if (body != nullptr && body->GetGameObjectPtr() != nullptr)
        mask |= body->GetGameObject().GetMessageMask();
    // Word0 holds the layer in its low 8 bits and the report bits above: layer 8 with an enter
    // handler gives 0x21408. Word1 is the instance ID. In word2, 1 means static and 2 dynamic,
    // 0x20 marks a mesh, and the setters called below manage 0x10 and 0xC.
    const uint32_t word0 = (gameObject.GetLayer() & 0xFF) | ContactReportBits(mask);
    const uint32_t word1 = static_cast<uint32_t>(GetInstanceID());
    const physx::PxGeometryType::Enum geometryType = m_Shape->getGeometryType();
    // Marks mesh and height-field shapes so the filter never pairs two of them.
    const uint32_t meshBit = geometryType == physx::PxGeometryType::eTRIANGLEMESH || geometryType == physx::PxGeometryType::eHEIGHTFIELD ? 0x20u : 0u;
    const uint32_t word2 = (actor.getType() == physx::PxActorType::eRIGID_DYNAMIC ? 2u : 1u) | meshBit;
    m_Shape->setSimulationFilterData(physx::PxFilterData(word0, word1, word2, 0));
    m_Shape->setQueryFilterData(physx::PxFilterData(word0, word1, 0, 0));
    ApplyShapeFlags();
    m_Shape->setRestOffset(0.0f);
    m_Shape->setContactOffset(m_ContactOffset);
    // These two calls change single bits of word2, so they must follow the write of the whole
    // filter data.
    SetDetectionDisabled(detectionDisabled);
    SetCollisionDetectionBits(collisionDetectionMode);
}

void Collider::ApplyShapeFlags()
{
    if (m_Shape == nullptr)
        return;
    physx::PxU8 flags = m_Shape->getFlags();
    // The mask 7 covers the simulation, query and trigger bits and leaves others such as
    // visualization: 0xB becomes 0xE. The flags go in with one write, since PhysX does not accept
    // a shape that is simulated and a trigger at once.
    if (m_IsTrigger)
        flags = static_cast<physx::PxU8>((flags & ~7) | physx::PxShapeFlag::eSCENE_QUERY_SHAPE | physx::PxShapeFlag::eTRIGGER_SHAPE);
    else
    {
        flags = static_cast<physx::PxU8>((flags & ~physx::PxShapeFlag::eTRIGGER_SHAPE) | physx::PxShapeFlag::eSCENE_QUERY_SHAPE | physx::PxShapeFlag::eSIMULATION_SHAPE);
        // Triangle meshes on a moving non-kinematic body only answer queries.
        physx::PxRigidActor* actor = m_Shape->getActor();
        const physx::PxGeometryType::Enum type = m_Shape->getGeometryType();
        if (actor->getType() == physx::PxActorType::eRIGID_DYNAMIC &&
            !static_cast<physx::PxRigidDynamic*>(actor)->getRigidBodyFlags().isSet(physx::PxRigidBodyFlag::eKINEMATIC) &&
            (type == physx::PxGeometryType::eTRIANGLEMESH || type == physx::PxGeometryType::eHEIGHTFIELD))
            flags = static_cast<physx::PxU8>(flags & ~physx::PxShapeFlag::eSIMULATION_SHAPE);
    }
    m_Shape->setFlags(physx::PxShapeFlags(flags));
}

void Collider::ReleaseShape()
{
    if (m_Shape == nullptr)
        return;
    // The member is cleared before anything else happens, so that the body's mass update and
    // OnShapeReleased see a collider without a shape.
    physx::PxShape* shape = m_Shape;
    m_Shape = nullptr;
    // The scene still reports the shape's lost touches at its next step, after this collider
    // may be gone: those reports must not lead back to it.
    shape->userData = nullptr;
    physx::PxRigidActor* actor = shape->getActor();
    if (Rigidbody* body = static_cast<Rigidbody*>(actor->userData))
    {
        // The actor belongs to the body and stays; the mass update follows the detach so that the
        // shape no longer counts. A static actor was made for this shape alone and is released
        // with it.
        actor->detachShape(*shape, true);
        body->UpdateMassProperties();
    }
    else
        actor->release();
    // Comes last, because the shape may use its geometry data until it is detached or released.
    OnShapeReleased();
}

void Collider::RecreateShape()
{
    // A collider without a shape stays that way, so this does not switch on a disabled or inactive
    // one.
    if (m_Shape == nullptr)
        return;
    ReleaseShape();
    CreateShape(nullptr);
}

void Collider::CreateShapeIfNeeded()
{
    if (m_Shape == nullptr && GetGameObjectPtr() != nullptr && IsActive() && GetEnabled())
        CreateShape(nullptr);
}

// Unlike CreateShapeIfNeeded, this replaces an existing shape, which lets the owner be chosen anew
// without the ignored body.
void Collider::CreateShapeIfActive(Rigidbody* ignored)
{
    if (GetGameObjectPtr() != nullptr && IsActive() && GetEnabled())
        CreateShape(ignored);
}

bool Collider::ComputeLocalPose(physx::PxTransform& pose) const
{
    Rigidbody* body = GetAttachedRigidbody();
    if (body == nullptr)
        return false;
    Vector3f framePosition;
    Quaternionf frameRotation;
    GetShapeFrameMatrix(framePosition, frameRotation);
    Vector3f bodyPosition;
    Quaternionf bodyRotation;
    body->GetGameObject().GetTransform().GetPositionAndRotation(bodyPosition, bodyRotation);
    const physx::PxTransform bodyPose(ToPx(bodyPosition), ToPx(bodyRotation).getNormalized());
    const physx::PxTransform frame(ToPx(framePosition), ToPx(frameRotation).getNormalized());
    // The collider's frame as seen from the body: a body at (1, 0, 0) and a frame at (3, 0, 0),
    // both unrotated, give (2, 0, 0). Scale plays no part.
    const physx::PxTransform local = bodyPose.getInverse() * frame;
    if (!IsFiniteTransform(local))
    {
        const EngineString message =
            EngineString("Infinity or NaN floating point numbers appear when calculating the transform matrix for a Collider. ") +
            GetSceneHierarchyPathText(const_cast<Collider*>(this));
        LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return false;
    }
    pose = local;
    return true;
}

// Moves the whole actor, so the shape must be on its own static actor; on a rigid body's actor
// this would move the body.
void Collider::SyncStaticActorPose()
{
    if (m_Shape == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetShapeFrameMatrix(position, rotation);
    m_Shape->getActor()->setGlobalPose(physx::PxTransform(ToPx(position), ToPx(rotation).getNormalized()), true);
}

void Collider::OnPoseChanged(bool updateMass)
{
    if (m_Shape == nullptr)
        return;
    Rigidbody* body = GetAttachedRigidbody();
    if (body == nullptr)
    {
        SyncStaticActorPose();
        return;
    }
    physx::PxTransform local;
    if (ComputeLocalPose(local))
    {
        m_Shape->setLocalPose(local);
        physx::PxRigidDynamic* actor = body->GetActor();
        // PhysX allows wakeUp only on a non-kinematic actor that is in a scene.
        if (actor != nullptr && actor->getScene() != nullptr && !actor->getRigidBodyFlags().isSet(physx::PxRigidBodyFlag::eKINEMATIC))
            actor->wakeUp();
    }
    // A collider on the body's own object moves along with it, so the mass is refreshed only on
    // request; on another object the offset from the body may have changed.
    if (body->GetGameObjectPtr() != GetGameObjectPtr() || updateMass)
        OnGeometryChanged();
}

void Collider::OnTransformChanged(bool poseChanged, bool scaleChanged, bool updateMass)
{
    if (scaleChanged)
    {
        // Scaling a parent also shifts its children, so the pose is refreshed on a scale change
        // even when poseChanged is false.
        OnPoseChanged(updateMass);
        OnScaleChanged();
    }
    else if (poseChanged)
        OnPoseChanged(updateMass);
}

void Collider::OnMessageMaskChanged(uint32_t mask)
{
    // Shapes on a body are left alone: their word0 was built from the masks of both objects, and
    // this mask is only one of them.
    if (m_Shape == nullptr || m_Shape->getActor()->userData != nullptr)
        return;
    if (kStayTrigger.messageID >= 0 && kStayTrigger.messageID < 32 && (mask & (1u << kStayTrigger.messageID)) != 0)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->MoveTriggerPairsToStaySet(*this);
    }
    physx::PxFilterData data = m_Shape->getSimulationFilterData();
    // Keeps the layer and replaces the rest: 0x21408 with no contact handlers left becomes 0x8.
    data.word0 = (data.word0 & 0xFF) | ContactReportBits(mask);
    m_Shape->setSimulationFilterData(data);
}

void Collider::OnLayerChanged()
{
    if (m_Shape == nullptr)
        return;
    const uint32_t layer = GetGameObject().GetLayer();
    const uint32_t self = static_cast<uint32_t>(GetInstanceID());
    physx::PxFilterData simulation = m_Shape->getSimulationFilterData();
    physx::PxFilterData query = m_Shape->getQueryFilterData();
    const uint32_t word0 = (simulation.word0 & ~0xFFu) | layer;
    m_Shape->setSimulationFilterData(physx::PxFilterData(word0, self, simulation.word2, 0));
    m_Shape->setQueryFilterData(physx::PxFilterData(word0, self, query.word2, 0));
}

void Collider::OnGeometryChanged()
{
    if (m_Shape == nullptr)
        return;
    if (Rigidbody* body = GetAttachedRigidbody())
        body->UpdateMassProperties();
}

void Collider::SetIsTrigger(bool value)
{
    m_IsTrigger = value;
    if (m_Shape == nullptr)
        return;
    ApplyShapeFlags();
    OnGeometryChanged();
}

void Collider::SetMaterial(PhysicMaterial* material)
{
    if (!SupportsMaterial())
        LogString((EngineString("Setting the Material property is not supported for Colliders of type ") + GetRuntimeType()->className + ".").c_str(), 0,
            __FILE__, __LINE__, kLogModeError, GetInstanceID());
    if (m_Material != PPtr<PhysicMaterial>(material))
        m_Material = material;
    if (m_Shape == nullptr)
        return;
    physx::PxMaterial* sdkMaterial = nullptr;
    if (material != nullptr)
    {
        material->CreateOrUpdateSdkMaterial();
        sdkMaterial = material->GetSdkMaterial();
    }
    // A null material, or one that gave no SDK material, falls back to the SDK's first one, as in
    // AttachShape.
    if (sdkMaterial == nullptr && GetPhysicsSDK() != nullptr)
        GetPhysicsSDK()->getMaterials(&sdkMaterial, 1, 0);
    if (sdkMaterial != nullptr)
        m_Shape->setMaterials(&sdkMaterial, 1);
}

// Changes this side's list only. PreDestroyCleanup finds the lists to clean through this
// collider's own entries, so a pair must be entered on both colliders, or a destroyed one could
// stay in the other's list.
void Collider::SetIgnored(Collider* other, bool ignore)
{
    if (other == this || other == nullptr)
        return;
    if (m_Shape != nullptr)
        m_Shape->setSimulationFilterData(m_Shape->getSimulationFilterData());
    // The list is kept sorted by address and free of duplicates; inserting at the found place
    // keeps it fit for the binary searches.
    auto found = std::lower_bound(m_Ignored.begin(), m_Ignored.end(), other);
    const bool present = found != m_Ignored.end() && *found == other;
    if (ignore && !present)
        m_Ignored.insert(found, other);
    else if (!ignore && present)
        m_Ignored.erase(found);
}

bool Collider::IsIgnoring(const Collider* other) const
{
    return std::binary_search(m_Ignored.begin(), m_Ignored.end(), const_cast<Collider*>(other));
}

void Collider::SetDetectionDisabled(bool disabled)
{
    if (m_Shape == nullptr)
        return;
    physx::PxFilterData data = m_Shape->getSimulationFilterData();
    data.word2 = disabled ? (data.word2 | 0x10u) : (data.word2 & ~0x10u);
    m_Shape->setSimulationFilterData(data);
}

void Collider::SetCollisionDetectionBits(int mode)
{
    if (m_Shape == nullptr)
        return;
    physx::PxFilterData data = m_Shape->getSimulationFilterData();
    data.word2 &= ~0xCu;
    // Mode 1 sets 0x4, mode 2 sets 0x4 and 0x8, and other values leave both clear: a word2 of 0x2
    // becomes 0xE in mode 2.
    if (mode == 2)
        data.word2 |= 0xCu;
    else if (mode == 1)
        data.word2 |= 0x4u;
    m_Shape->setSimulationFilterData(data);
}

AABB Collider::GetWorldBounds()
{
    // Without a shape the result is a box of zero size at the object's position.
    if (m_Shape == nullptr)
        return AABB(GetGameObject().GetTransform().GetPosition(), Vector3f(0, 0, 0));
    // The actor's pose is read below, so transform changes not yet passed to PhysX have to go in
    // first.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AutoSyncTransforms();
    const physx::PxTransform pose = m_Shape->getActor()->getGlobalPose() * m_Shape->getLocalPose();
    // The factor 1.0 keeps the box from being enlarged. Bounds from (1, 0, 0) to (3, 2, 2) give
    // the centre (2, 1, 1) and the half size (1, 1, 1).
    const physx::PxBounds3 bounds = physx::PxGeometryQuery::getWorldBounds(m_Shape->getGeometry().any(), pose, 1.0f);
    return AABB(FromPx((bounds.minimum + bounds.maximum) * 0.5f), FromPx((bounds.maximum - bounds.minimum) * 0.5f));
}

PhysicMaterial* Collider::GetMaterial() const
{
    return m_Material;
}

void Collider::OnRigidbodyHierarchyChanged()
{
    if (m_Shape != nullptr && FindAttachedRigidbody(nullptr) != GetAttachedRigidbody())
        RecreateShape();
}

Renderer* Collider::FindRenderer() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Renderer>() : nullptr;
}

bool Collider::GetRendererLocalBounds(AABB& bounds) const
{
    return GetRendererBoundsInTransformSpace(FindRenderer(), bounds);
}
