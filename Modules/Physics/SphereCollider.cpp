/*
 * Keeps a sphere shape's geometry and pose in step with a radius and centre held in the object's
 * local space. Radius changes go through OnScaleChanged, which rebuilds the geometry, while a
 * changed centre calls OnPoseChanged. Without a shape both setters just store the value, which
 * ComputeGeometry and GetShapeFrameMatrix read later.
 */
#include "Modules/Physics/SphereCollider.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(SphereCollider)
IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)

void SphereCollider::RegisterClass()
{
    RegisterObjectClass<SphereCollider>(135, "SphereCollider");
}

SphereCollider::SphereCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_Radius(0.5f)
    , m_Center(0, 0, 0)
{
}

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0, 0, 0);
}

void SphereCollider::ResetFromRenderer()
{
    AABB bounds;
    if (GetRendererLocalBounds(bounds))
    {
        // The largest extent becomes the radius, so extents (1, 2, 0.5) give 2.
        SetRadius(std::max({bounds.m_Extent.x, bounds.m_Extent.y, bounds.m_Extent.z}));
        SetCenter(bounds.m_Center);
        return;
    }
    SetRadius(0.5f);
    SetCenter(Vector3f(0, 0, 0));
}

void SphereCollider::OnLoaded(int mode)
{
    // Transfer writes the fields without the setters, so an existing shape may still have its old
    // radius and pose. SetRadius gets the stored value purely for its rebuild.
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        OnPoseChanged(true);
    }
    Super::OnLoaded(mode);
}

float SphereCollider::ScaledRadius() const
{
    // The largest scale axis scales the radius.
    const Vector3f scale = GetGameObject().GetTransform().GetWorldScaleLossy();
    // Absolute values make a mirrored axis count by its size: radius 0.5 under scale (-3, 1, 2)
    // gives 1.5. The floor below keeps the result above zero even at scale 0.
    const float factor = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return std::max(std::fabs(m_Radius * factor), 0.00001f);
}

physx::PxGeometryHolder SphereCollider::ComputeGeometry()
{
    return physx::PxGeometryHolder(physx::PxSphereGeometry(ScaledRadius()));
}

void SphereCollider::GetShapeFrameMatrix(Vector3f& position, Quaternionf& rotation) const
{
    const Transform& transform = GetGameObject().GetTransform();
    rotation = transform.GetRotation();
    position = transform.TransformPoint(m_Center);
}

void SphereCollider::OnScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    m_Shape->setGeometry(ComputeGeometry().any());
    OnGeometryChanged();
}

void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    OnScaleChanged();
}

Vector3f SphereCollider::GetWorldCenter() const
{
    return GetGameObject().GetTransform().TransformPoint(m_Center);
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (m_Shape != nullptr)
        OnPoseChanged(true);
}
