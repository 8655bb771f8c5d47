/*
 * Stores the two ends of a rope, each in the space of its own transform, and turns them into world
 * points on request, so the ends follow whatever they are tied to.
 */
#include "Scripts/Game/hanging/RopeComponent.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
using ZizavEngine::Vector3;

Vector3 LocalToWorld(ZizavEngine::Transform* frame, Vector3 local)
{
    // Only the frame's own local scale is applied, not its parents'. Scaling comes before turning,
    // and WorldToLocal undoes the steps in reverse.
    const Vector3 scale = frame->get_localScale();
    const Vector3 scaled {local.x * scale.x, local.y * scale.y, local.z * scale.z};
    return frame->get_position() + ZizavEngine::QuaternionMath::Rotate(frame->get_rotation(), scaled);
}

Vector3 WorldToLocal(ZizavEngine::Transform* frame, Vector3 world)
{
    const Vector3 turned = ZizavEngine::QuaternionMath::Rotate(ZizavEngine::QuaternionMath::Inverse(frame->get_rotation()), world - frame->get_position());
    const Vector3 scale = frame->get_localScale();
    // An axis with zero scale passes its value through undivided.
    const auto divide = [](float value, float by) { return by != 0.0f ? value / by : value; };
    return Vector3 {divide(turned.x, scale.x), divide(turned.y, scale.y), divide(turned.z, scale.z)};
}

void RopeComponent::SetUp(std::int32_t ropeStyle, Vector3 start, ZizavEngine::Transform* tiedTo, Vector3 end)
{
    style = ropeStyle;
    startPoint = start;
    anchor = tiedTo;
    endPoint = end;
}

Vector3 RopeComponent::StartInWorld()
{
    return LocalToWorld(get_transform(), startPoint);
}

Vector3 RopeComponent::EndInWorld()
{
    // Once the anchor is gone the end falls back to the rope's own position, not to its start
    // point.
    return IsAlive(anchor) ? LocalToWorld(anchor, endPoint) : get_transform()->get_position();
}
}
