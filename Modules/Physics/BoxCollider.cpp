/*
 * Keeps a physics box in step with a centre and size given in the object's local space. Position
 * and rotation go to the shape's pose, while world scale goes into the half extents, so a change
 * of size or scale rebuilds the geometry and a change of centre updates the pose. Until a shape
 * exists the setters just store their values. Two warnings are queued with the physics manager and
 * withdrawn when they no longer apply or the collider goes away.
 */
#include "Modules/Physics/BoxCollider.h"

#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(BoxCollider)
IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

namespace
{
// A PhysX box needs half extents above zero, so a flat or zero-scaled box is kept at this
// thickness.
constexpr float kSmallestBoxExtent = 1.1920929e-7f;
const char* const kNegativeBoxWarning =
    "BoxColliders does not support negative scale or size.\nThe effective box size has been forced positive and is likely to give unexpected collision "
    "geometry.\nIf you absolutely need to use negative scaling you can use the convex MeshCollider.";
const char* const kStaticBatchWarning =
    "BoxColliders created at Runtime does not work well with Statically Combined meshes.\nStatically Combined meshes cannot be expected to have the same size as the "
    "original Mesh.\nPlease either add the BoxColliders in the Editor or avoid setting the GameObject to Static.";
}

void BoxCollider::RegisterClass()
{
    RegisterObjectClass<BoxCollider>(65, "BoxCollider");
}

BoxCollider::BoxCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_Center(0, 0, 0)
    , m_Size(1, 1, 1)
{
}

void BoxCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0, 0, 0);
    m_Size = Vector3f(1, 1, 1);
}

void BoxCollider::ResetFromRenderer()
{
    AABB bounds;
    if (!GetRendererLocalBounds(bounds))
    {
        SetSize(Vector3f(1, 1, 1));
        SetCenter(Vector3f(0, 0, 0));
        return;
    }
    // Bounds hold half extents, the collider holds full edge lengths.
    SetSize(bounds.m_Extent * 2.0f);
    SetCenter(bounds.m_Center);
    // A statically combined mesh no longer has the size of the one the box was fitted to.
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    // Withdrawn before the check, so a repeated reset does not leave an outdated warning behind.
    manager->DropDiagnostic(kStaticBatchWarning, *this);
    Renderer* renderer = FindRenderer();
    if (renderer != nullptr && m_Shape != nullptr && renderer->IsPartOfStaticBatch())
        manager->QueueDiagnostic(kStaticBatchWarning, this, true);
}

void BoxCollider::PreDestroyCleanup()
{
    // A box that goes has nothing left to warn about.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        manager->DropDiagnostic(kNegativeBoxWarning, *this);
        manager->DropDiagnostic(kStaticBatchWarning, *this);
    }
    Super::PreDestroyCleanup();
}

void BoxCollider::OnLoaded(int mode)
{
    // Loading writes the fields without the setters, so a shape that already exists is brought up
    // to date here.
    if (m_Shape != nullptr)
    {
        OnScaleChanged();
        OnPoseChanged(true);
    }
    Super::OnLoaded(mode);
}

physx::PxGeometryHolder BoxCollider::ComputeGeometry()
{
    return physx::PxGeometryHolder(physx::PxBoxGeometry(ToPx(GetWorldExtents())));
}

Vector3f BoxCollider::GetWorldCenter() const
{
    return GetGameObject().GetTransform().TransformPoint(m_Center);
}

Vector3f BoxCollider::GetWorldExtents()
{
    // Scale 2 and size -3 give -6: a half extent of 3, and a warning if there is a shape. A
    // negative scale with a negative size gives a positive product and no warning.
    const Vector3f scale = GetGameObject().GetTransform().GetWorldScaleLossy();
    const Vector3f products(scale.x * m_Size.x, scale.y * m_Size.y, scale.z * m_Size.z);
    // Only the latest size counts: a negative one made positive again before the next step
    // is not reported.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        manager->DropDiagnostic(kNegativeBoxWarning, *this);
        if (m_Shape != nullptr && (products.x < 0.0f || products.y < 0.0f || products.z < 0.0f))
            manager->QueueDiagnostic(kNegativeBoxWarning, this, true);
    }
    return Vector3f(std::max(std::fabs(products.x * 0.5f), kSmallestBoxExtent), std::max(std::fabs(products.y * 0.5f), kSmallestBoxExtent),
        std::max(std::fabs(products.z * 0.5f), kSmallestBoxExtent));
}

void BoxCollider::GetShapeFrameMatrix(Vector3f& position, Quaternionf& rotation) const
{
    const Transform& transform = GetGameObject().GetTransform();
    // Scale is left out of the frame because the extents already contain it.
    rotation = transform.GetRotation();
    position = GetWorldCenter();
}

void BoxCollider::OnScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    m_Shape->setGeometry(ComputeGeometry().any());
    OnGeometryChanged();
}

void BoxCollider::SetSize(const Vector3f& size)
{
    // Setting an equal size costs no geometry rebuild.
    if (size == m_Size)
        return;
    m_Size = size;
    OnScaleChanged();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    // The centre moves the shape but does not change its extents, so the geometry stays.
    m_Center = center;
    if (m_Shape != nullptr)
        OnPoseChanged(true);
}
