/*
 * Gives a collider a PhysX triangle or convex mesh and keeps it in step with the Mesh asset,
 * cooking options, skin width and transform scale. ComputeGeometry supplies geometry for a new
 * shape and OnScaleChanged swaps it on a live one; both go through AcquireSdkMesh, which returns
 * either the collision mesh cached by the Mesh or a freshly cooked one. The cooked one belongs to
 * the collider and is released by it; the cached one is not. Setters rebuild the shape if the
 * object is active, while messages from the mesh release the shape or mark it for recooking.
 */
#include "Modules/Physics/MeshCollider.h"

#include "Modules/Physics/MeshCooking.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxCooking.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/TransformScaleType.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(MeshCollider)
IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

namespace
{
const char* const kConcaveTrigger = "Triggers on concave MeshColliders are not supported";
const char* const kNeedsReadable = "This MeshCollider requires the mesh to be marked as readable in order to be usable with the given transform.";
const char* const kConcaveOnBody =
    "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Zizav 5.\nIf you want to use a non-convex mesh either make the Rigidbody "
    "kinematic or remove the Rigidbody component.";
const char* const kConcaveAsTrigger =
    "Non-convex MeshCollider cannot be used as a trigger in Zizav 5.\nIf you want to use this mesh as a trigger you have to make the MeshCollider convex.";
constexpr float kLargestSkinWidth = 3.4028233e38f;

// The flag must tell how this SDK mesh was made, not what m_Convex says now, because the cast
// depends on it. Null is allowed and does nothing.
void ReleaseSdkMesh(void* mesh, bool convex)
{
    if (mesh == nullptr)
        return;
    if (convex)
        static_cast<physx::PxConvexMesh*>(mesh)->release();
    else
        static_cast<physx::PxTriangleMesh*>(mesh)->release();
}

// The shape may be using a collision mesh that belongs to the Mesh, so it is released when the
// Mesh is deleted.
void OnMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->ReleaseShape();
}

// Declared ahead because InitializeClass takes its address.
void OnMeshModified(Object* receiver, int, MessageData&);
}

void MeshCollider::RegisterClass()
{
    ObjectClassOptions options;
    options.isSealed = true;
    options.initializeClass = &MeshCollider::InitializeClass;
    RegisterObjectClass<MeshCollider>(64, "MeshCollider", options);
}

void MeshCollider::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(TypeOf<MeshCollider>(), kOnDidModifyMeshDelete, &OnMeshDeleted, TypeOf<Mesh>());
    handler.RegisterMessageCallback(TypeOf<MeshCollider>(), kOnDidModifyMesh, &OnMeshModified, nullptr);
}

// m_NeedsRecook starts true so that the first SetSharedMesh isn't skipped. The applied skin width
// of 0 lies below the smallest width allowed, so the first comparison always finds a difference.
MeshCollider::MeshCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_Convex(false)
    , m_UsesSharedMesh(false)
    , m_NeedsRecook(true)
    , m_CookingOptions(kDefaultMeshCookingOptions)
    , m_AppliedCookingOptions(kDefaultMeshCookingOptions)
    , m_SkinWidth(0.01f)
    , m_AppliedSkinWidth(0.0f)
    , m_OwnedSdkMesh(nullptr)
    , m_OwnedIsConvex(false)
    , m_MeshUser(this)
    , m_BodyLink(this)
{
}

namespace
{
// Leaves the live shape alone; the mark lets a later SetSharedMesh with the same mesh get past its
// early return.
void OnMeshModified(Object* receiver, int, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->MarkNeedsRecook();
}
}

void MeshCollider::LeaveLists()
{
    m_MeshUser.RemoveFromList();
    m_BodyLink.RemoveFromList();
}

void MeshCollider::PreDestroyCleanup()
{
    LeaveLists();
    // Queued diagnostics refer to this collider, so they are dropped before it goes away.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->DropDiagnostics(*this);
    Super::PreDestroyCleanup();
}

void MeshCollider::Reset()
{
    Super::Reset();
    Mesh* before = m_Mesh;
    // A collider without a mesh takes the one from the MeshFilter on the same object.
    if (before == nullptr && GetGameObjectPtr() != nullptr)
        if (MeshFilter* filter = GetGameObject().QueryComponent<MeshFilter>())
            m_Mesh = filter->GetSharedMesh();
    if (static_cast<Mesh*>(m_Mesh) != before && GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy())
        CreateShape(nullptr);
    m_Convex = false;
    m_CookingOptions = m_AppliedCookingOptions = kDefaultMeshCookingOptions;
    m_SkinWidth = 0.01f;
    m_NeedsRecook = true;
}

void MeshCollider::CheckConsistency()
{
    Super::CheckConsistency();
    // The lower bound is above zero, so a width of 0 or less becomes 1e-20.
    m_SkinWidth = std::clamp(m_SkinWidth, 1e-20f, kLargestSkinWidth);
}

void MeshCollider::OnLoaded(int mode)
{
    if (m_Shape != nullptr)
    {
        // The fields may have changed under a live shape; its geometry type tells whether it was
        // built as convex.
        if (m_Convex != (m_Shape->getGeometryType() == physx::PxGeometryType::eCONVEXMESH))
            SetConvex(m_Convex);
        // Tested again because the rebuild in SetConvex can be refused and leave no shape.
        if (m_Shape != nullptr)
        {
            SetSharedMesh(m_Mesh);
            SetSkinWidth(m_SkinWidth);
        }
    }
    Super::OnLoaded(mode);
}

Mesh* MeshCollider::GetSharedMesh() const
{
    return m_Mesh;
}

void MeshCollider::RebuildIfActive()
{
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy())
        CreateShape(nullptr);
}

void MeshCollider::SetConvex(bool convex)
{
    // Checked before anything is stored, so a refused call leaves both the flag and the shape as
    // they were.
    if (!convex && GetIsTrigger())
    {
        LogString(kConcaveTrigger, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    m_Convex = convex;
    RebuildIfActive();
}

void MeshCollider::SetIsTrigger(bool trigger)
{
    // Switching the trigger off, or setting it again on a collider that is one already, passes
    // without the error.
    if (trigger && !m_Convex && !GetIsTrigger())
    {
        LogString(kConcaveTrigger, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    Super::SetIsTrigger(trigger);
}

void MeshCollider::SetSharedMesh(Mesh* mesh)
{
    // Compared with the mesh last built from and not with m_Mesh, which loading may already have
    // changed.
    if (PPtr<Mesh>(mesh) == m_AppliedMesh && !m_NeedsRecook)
        return;
    m_Mesh = mesh;
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy() && GetEnabled())
        CreateShape(nullptr);
}

void MeshCollider::SetSkinWidth(float width)
{
    m_SkinWidth = std::clamp(width, 1e-20f, kLargestSkinWidth);
    // The width plays a part just for convex meshes cooked with inflation, so other changes are
    // stored without a rebuild.
    if (m_Convex && (m_CookingOptions & kMeshCookingInflate) != 0 && m_SkinWidth != m_AppliedSkinWidth)
        RebuildIfActive();
}

// The SDK mesh scale is filled from the diagonal alone. A non-uniform scale of (2, 1, 3) therefore
// needs no baking, while skew above 0.01 or a negative diagonal entry has to be cooked into the
// vertices.
bool MeshCollider::ScaleNeedsBaking() const
{
    const Transform& transform = GetGameObject().GetTransform();
    if ((transform.GetWorldScaleType() & kNonUniformScaleTransform) == 0)
        return false;
    const Matrix3x3f scale = transform.GetWorldScale();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const float value = scale.Get(row, column);
            if (row != column ? std::fabs(value) > 0.01f : value < 0.0f)
                return true;
        }
    return false;
}

// Returns null on failure, and the caller must then ignore scale and shared. When shared is false
// the caller takes over ownership of the result.
void* MeshCollider::AcquireSdkMesh(Vector3f& scale, bool& shared)
{
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr || mesh->GetVertexCount() == 0 || mesh->GetSubMeshCount() == 0)
        return nullptr;
    if ((m_CookingOptions & kMeshCookingInflate) != 0)
        m_AppliedSkinWidth = m_SkinWidth;
    const Transform& transform = GetGameObject().GetTransform();
    // The cached mesh fits just when it was cooked with the default options, the scale can be left
    // to the SDK and the cache isn't marked as changed.
    if (m_CookingOptions == kDefaultMeshCookingOptions && !ScaleNeedsBaking() && !mesh->GetCollisionMeshCache().IsChanged())
    {
        const Matrix3x3f world = transform.GetWorldScale();
        scale = Vector3f(world.Get(0, 0), world.Get(1, 1), world.Get(2, 2));
        shared = true;
        return m_Convex ? mesh->GetConvexCollisionMesh() : mesh->GetTriangleCollisionMesh();
    }
    if (!mesh->IsReadable())
    {
        LogString(kNeedsReadable, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return nullptr;
    }
    const Matrix4x4f matrix(transform.GetWorldScale());
    // The matrix already puts the scale into the vertices. Passing it on as well would apply it
    // twice, turning a factor of 2 into 4.
    scale = Vector3f(1, 1, 1);
    shared = false;
    return CreateCollisionMesh(*mesh, m_Convex, m_CookingOptions, &matrix, static_cast<int>(transform.GetWorldScaleType()), m_SkinWidth);
}

physx::PxGeometryHolder MeshCollider::ComputeGeometry()
{
    // Recorded before the attempt, so setting the same mesh again after a failure doesn't try once
    // more unless a recook is marked.
    m_AppliedMesh = m_Mesh;
    m_AppliedCookingOptions = m_CookingOptions;
    m_NeedsRecook = false;
    Vector3f scale;
    bool shared = false;
    void* sdkMesh = AcquireSdkMesh(scale, shared);
    if (sdkMesh == nullptr)
        return physx::PxGeometryHolder();
    m_UsesSharedMesh = shared;
    if (!shared)
    {
        // Overwrites the pointer without releasing it, so an earlier owned mesh must be gone by
        // now, as OnShapeReleased sees to.
        m_OwnedSdkMesh = sdkMesh;
        m_OwnedIsConvex = m_Convex;
    }
    LeaveLists();
    m_Mesh->AddUser(m_MeshUser);
    const physx::PxMeshScale sdkScale(physx::PxVec3(scale.x, scale.y, scale.z));
    // Convex meshes leave here, before the body and trigger checks, which apply to triangle meshes
    // alone.
    if (m_Convex)
        return physx::PxGeometryHolder(physx::PxConvexMeshGeometry(static_cast<physx::PxConvexMesh*>(sdkMesh), sdkScale));
    // A refused collider stays on the body's list, so a kinematic switch builds it again.
    Rigidbody* body = FindAttachedRigidbody(nullptr);
    if (body != nullptr)
        body->AttachMeshCollider(m_BodyLink);
    const char* refusal = nullptr;
    if (body != nullptr && !body->GetIsKinematic())
        refusal = kConcaveOnBody;
    else if (GetIsTrigger())
        refusal = kConcaveAsTrigger;
    if (refusal != nullptr)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->QueueDiagnostic(refusal, this, false);
        // With a shared mesh nothing is owned, and this does nothing.
        ReleaseSdkMesh(m_OwnedSdkMesh, m_OwnedIsConvex);
        m_OwnedSdkMesh = nullptr;
        m_UsesSharedMesh = false;
        return physx::PxGeometryHolder();
    }
    return physx::PxGeometryHolder(physx::PxTriangleMeshGeometry(static_cast<physx::PxTriangleMesh*>(sdkMesh), sdkScale));
}

void MeshCollider::OnShapeReleased()
{
    LeaveLists();
    ReleaseSdkMesh(m_OwnedSdkMesh, m_OwnedIsConvex);
    m_OwnedSdkMesh = nullptr;
    m_UsesSharedMesh = false;
}

void MeshCollider::OnScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    // The old mesh is set aside and not released, because the shape still uses it and a failure
    // has to fall back on it.
    void* previous = m_OwnedSdkMesh;
    const bool previousConvex = m_OwnedIsConvex;
    m_OwnedSdkMesh = nullptr;
    Vector3f scale;
    bool shared = false;
    void* sdkMesh = AcquireSdkMesh(scale, shared);
    if (sdkMesh == nullptr)
    {
        m_OwnedSdkMesh = previous;
        LogString("Setting scale failed, ignoring request. Please check all scaling axes are non-zero.", 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    m_UsesSharedMesh = shared;
    if (!shared)
    {
        m_OwnedSdkMesh = sdkMesh;
        m_OwnedIsConvex = m_Convex;
    }
    const physx::PxMeshScale sdkScale(physx::PxVec3(scale.x, scale.y, scale.z));
    // Goes by the live shape's type, since PhysX doesn't let setGeometry change it.
    if (m_Shape->getGeometryType() == physx::PxGeometryType::eCONVEXMESH)
        m_Shape->setGeometry(physx::PxConvexMeshGeometry(static_cast<physx::PxConvexMesh*>(sdkMesh), sdkScale));
    else
        m_Shape->setGeometry(physx::PxTriangleMeshGeometry(static_cast<physx::PxTriangleMesh*>(sdkMesh), sdkScale));
    // Released after the shape has its new geometry; null if the previous mesh was shared.
    ReleaseSdkMesh(previous, previousConvex);
    OnGeometryChanged();
}
