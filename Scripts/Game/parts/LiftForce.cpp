#include "Scripts/Game/flight/LiftForce.h"

#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/parts/BasePart.h"

namespace Cobblecart
{
void LiftForce::CachePart()
{
    part = GetComponentOf<BasePart>(get_gameObject());
}

void LiftForce::ApplyLift()
{
    ZizavEngine::Rigidbody* body = get_rigidbody();
    if (!IsAlive(body))
        return;
    // Without its part the lift has nothing to ask whether it is carried: it does not push.
    if (!IsAlive(part))
        return;
    const float force = part->get_LinkedPart() == nullptr ? forceAlone : forceLinked;
    body->AddForce(ZizavEngine::Vector3 {0.0f, force, 0.0f}, ZizavEngine::ForceMode_Force);
}
}
