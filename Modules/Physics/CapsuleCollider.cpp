/*
 * Keeps a physics capsule in step with a radius, height, axis and centre given in local space.
 * World scale is folded into the radius and cylinder length, and the axis is expressed as an extra
 * rotation of the shape's frame. Changes of radius, height or scale therefore rebuild the
 * geometry, while centre and direction go through the pose.
 */
#include "Modules/Physics/CapsuleCollider.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(CapsuleCollider)
IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)

namespace
{
// Turns the SDK's capsule axis (X) onto the collider's direction.
Quaternionf CapsuleDirectionRotation(int direction)
{
    // Each quarter turn takes X to the negative Y or Z axis. A capsule looks the same from both
    // ends, so the sign does not matter.
    if (direction == 1)
        return Quaternionf(0.0f, 0.0f, -0.70710677f, 0.70710677f);
    if (direction == 2)
        return Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    return Quaternionf::identity();
}
}

void CapsuleCollider::RegisterClass()
{
    RegisterObjectClass<CapsuleCollider>(136, "CapsuleCollider");
}

CapsuleCollider::CapsuleCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_Radius(0.5f)
    , m_Height(1.0f)
    , m_Direction(1)
    , m_Center(0, 0, 0)
{
}

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0, 0, 0);
}

void CapsuleCollider::ResetFromRenderer()
{
    AABB bounds;
    if (GetRendererLocalBounds(bounds))
    {
        // The fitted capsule stands along Y, so the wider of the X and Z half extents becomes the
        // radius.
        SetRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.z));
        SetHeight(bounds.m_Extent.y * 2.0f);
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(1.0f);
        SetCenter(Vector3f(0, 0, 0));
    }
    // Set after the size and centre, so this one pose update covers the new direction as well.
    m_Direction = 1;
    OnPoseChanged(true);
}

void CapsuleCollider::OnLoaded(int mode)
{
    if (m_Shape != nullptr)
    {
        // The stored values may have been read past the setters, so an existing shape gets both
        // its geometry and its pose anew.
        RebuildGeometry();
        OnPoseChanged(true);
    }
    Super::OnLoaded(mode);
}

void CapsuleCollider::GetScaledRadiusAndLength(float& radius, float& length) const
{
    const Vector3f scale = GetGameObject().GetTransform().GetWorldScaleLossy();
    const int d = std::clamp(static_cast<int>(m_Direction), 0, 2);
    // The radius follows the larger scale of the two axes across the capsule: for direction 1
    // these are Z and X.
    const float r = m_Radius * std::max(std::fabs(scale[(d + 1) % 3]), std::fabs(scale[(d + 2) % 3]));
    // Height includes both round ends. At scale 1, height 2 and radius 0.5 leave a cylinder of 1;
    // height 1 leaves 0, which is raised to 0.00001, practically a sphere.
    const float l = std::max(std::fabs(scale[d] * m_Height), 0.00001f) - 2.0f * r;
    radius = std::max(r, 0.00001f);
    length = std::max(l, 0.00001f);
}

Vector3f CapsuleCollider::GetWorldCenter() const
{
    return GetGameObject().GetTransform().TransformPoint(m_Center);
}

physx::PxGeometryHolder CapsuleCollider::ComputeGeometry()
{
    float radius = 0.0f;
    float length = 0.0f;
    GetScaledRadiusAndLength(radius, length);
    // PhysX takes half the cylinder length, without the round ends.
    return physx::PxGeometryHolder(physx::PxCapsuleGeometry(radius, length * 0.5f));
}

void CapsuleCollider::GetShapeFrameMatrix(Vector3f& position, Quaternionf& rotation) const
{
    const Transform& transform = GetGameObject().GetTransform();
    rotation = transform.GetRotation() * CapsuleDirectionRotation(m_Direction);
    position = GetWorldCenter();
}

void CapsuleCollider::RebuildGeometry()
{
    if (m_Shape == nullptr)
        return;
    m_Shape->setGeometry(ComputeGeometry().any());
    OnGeometryChanged();
}

void CapsuleCollider::OnScaleChanged()
{
    RebuildGeometry();
}

void CapsuleCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    RebuildGeometry();
}

void CapsuleCollider::SetHeight(float height)
{
    if (height == m_Height)
        return;
    m_Height = height;
    RebuildGeometry();
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (m_Shape != nullptr)
        OnPoseChanged(true);
}

void CapsuleCollider::SetDirection(int direction)
{
    if (direction != m_Direction)
        m_Direction = direction;
    OnPoseChanged(true);
}
