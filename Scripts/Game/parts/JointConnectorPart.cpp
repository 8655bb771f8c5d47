/*
 * Finds the one part that the connector faces and welds it to the connector as the run starts.
 * Connect gives both parts a body, puts the joint on the neighbour, reports it to the machine, and
 * then turns off collisions between the connector and the neighbour's hierarchy. With no neighbour
 * or no machine nothing is created.
 */
#include "Scripts/Game/parts/JointConnectorPart.h"

#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"

namespace Cobblecart
{
namespace
{
// Every active collider of the object and its children.
void IgnoreWithHierarchy(ZizavEngine::Collider* own, ZizavEngine::Transform* at)
{
    ZizavEngine::GameObject* object = at->get_gameObject();
    // An inactive object ends the walk here, since its children are inactive in the hierarchy too.
    if (!object->get_activeInHierarchy())
        return;
    if (ZizavEngine::Collider* theirs = GetComponentOf<ZizavEngine::Collider>(object); IsAlive(theirs) && theirs->get_enabled())
        ZizavEngine::Physics::IgnoreCollision(own, theirs, true);
    for (std::int32_t i = 0; i < at->get_childCount(); ++i)
        IgnoreWithHierarchy(own, at->GetChild(i));
}
}

BasePart* JointConnectorPart::GetNeighbour()
{
    ContraptionController* machine = get_Contraption();
    if (!IsAlive(machine))
        return nullptr;
    // Sides in rotation order: right, up, left, down.
    static constexpr std::int32_t kStepX[4] = {1, 0, -1, 0};
    static constexpr std::int32_t kStepY[4] = {0, 1, 0, -1};
    // The second modulo brings negative rotations into 0 to 3: -1 gives -1 + 4 = 3, down, and 5
    // gives 1, up.
    const std::int32_t side = ((rotation % 4) + 4) % 4;
    BasePart* neighbour = machine->FindPartAt(x + kStepX[side], y + kStepY[side]);
    return IsAlive(neighbour) && neighbour != this ? neighbour : nullptr;
}

void JointConnectorPart::Connect()
{
    BasePart* neighbour = GetNeighbour();
    ContraptionController* machine = get_Contraption();
    if (neighbour == nullptr || !IsAlive(machine))
        return;
    EnsureRigidbody();
    neighbour->EnsureRigidbody();
    // The joint component lives on the neighbour and points back at this part's body, so both
    // bodies have to exist first.
    auto* fixed = AddComponentTo<ZizavEngine::FixedJoint>(neighbour->get_gameObject());
    if (fixed == nullptr)
        return;
    fixed->set_connectedBody(GetBody());
    fixed->set_breakForce(machine->GetBreakForceScale(this) + machine->GetBreakForceScale(neighbour));
    fixed->set_enablePreprocessing(false);
    joint = fixed;
    machine->RecordJointOf(neighbour, this, fixed);
    if (ZizavEngine::Collider* own = GetComponentOf<ZizavEngine::Collider>(get_gameObject()); IsAlive(own))
        IgnoreWithHierarchy(own, neighbour->get_transform());
}
}
