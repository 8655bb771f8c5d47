/*
 * Keeps the grid's copy of the decoupled state in step with the part's own field from waking
 * onwards, and holds the two axis neighbours handed in through SetLinkedParts. A collider's side
 * is then judged by its distance to those neighbours.
 */
#include "Scripts/Game/parts/GearboxPart.h"

#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
namespace
{
float DistanceSquared(ZizavEngine::Vector3 a, ZizavEngine::Vector3 b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}
}

void GearboxPart::Awake()
{
    BasePart::Awake();
    Grid().gearboxDecoupled = decoupled;
}

void GearboxPart::SetLinkedParts(BasePart* first, BasePart* second)
{
    firstPart = first;
    secondPart = second;
}

void GearboxPart::SetDecoupled(bool value)
{
    decoupled = value;
    Grid().gearboxDecoupled = value;
}

bool GearboxPart::IsOnFirstSide(ZizavEngine::Collider* collider)
{
    if (!IsAlive(firstPart) || !IsAlive(collider))
        return false;
    if (!IsAlive(secondPart))
        return true;
    const ZizavEngine::Vector3 point = collider->get_transform()->get_position();
    // Squared distances order the same way as real ones, so no root is needed; a tie counts as the
    // second side.
    return DistanceSquared(point, firstPart->Position()) < DistanceSquared(point, secondPart->Position());
}
}
