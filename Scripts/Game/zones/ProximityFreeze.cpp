/*
 * Freezes groups of rigid bodies until a target comes near, and separately pins chosen rotation
 * components of a single body. Start records the bodies and their constraints, the freezing state
 * puts them to sleep, and the distance check run from Update then switches them between frozen and
 * awake. The `frozen` flag links these steps: it decides whether a missing target is still sought
 * and whether a range crossing needs any work. The rotation lock shares no state with this and
 * rewrites its own transform on each Update.
 */
#include "Scripts/Game/zones/ProximityFreeze.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"

namespace Cobblecart
{
namespace
{
void FreezeOnStateChanged(System::Object* target, const GameStateChangedEvent& event)
{
    static_cast<ProximityFreeze*>(target)->OnGameStateChanged(event.newState);
}
}

void ProximityFreeze::Start()
{
    // OnDestroy has to pass the same object and function to take this listener off again.
    TypedEvent<GameStateChangedEvent>::AddListener(this, &FreezeOnStateChanged);
    subscribed = true;
    frozen = false;
    plat::do2rur::Array<ZizavEngine::Component*>* found = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::Rigidbody>(), true);
    const std::int32_t count = found != nullptr ? found->Length() : 0;
    // Both arrays share one index, so entry i of the constraints belongs to body i. They must be
    // filled before the state check below, since Freeze walks them.
    bodies = plat::do2rur::NewArray<ZizavEngine::Rigidbody*>(count);
    savedConstraints = plat::do2rur::NewArray<std::int32_t>(count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* body = plat::do2rur::As<ZizavEngine::Rigidbody>((*found)[i]);
        (*bodies)[i] = body;
        (*savedConstraints)[i] = IsAlive(body) ? body->get_constraints() : 0;
    }
    // A level builds its objects and enters its intro in one step, before their start: one that
    // starts in the freezing state takes it up as if it had heard the change.
    if (LevelManager* level = get_sceneRef3(); IsAlive(level) && level->get_GameState() == kFreezeState)
        OnGameStateChanged(kFreezeState);
}

void ProximityFreeze::OnDestroy()
{
    // If Start never ran, there is no listener to remove.
    if (subscribed)
        TypedEvent<GameStateChangedEvent>::RemoveListener(this, &FreezeOnStateChanged);
    subscribed = false;
}

void ProximityFreeze::OnGameStateChanged(std::int32_t newState)
{
    // Leaving the freezing state does not thaw anything; only CheckDistance does.
    if (newState != kFreezeState)
        return;
    Freeze();
    FindTarget();
}

void ProximityFreeze::Freeze()
{
    for (std::int32_t i = 0; bodies != nullptr && i < bodies->Length(); ++i)
        if (ZizavEngine::Rigidbody* body = (*bodies)[i]; IsAlive(body))
        {
            // The original constraints were read in Start, so freezing twice cannot overwrite them
            // with the frozen value.
            body->set_constraints(kAllFrozen);
            body->Sleep();
        }
    frozen = true;
}

void ProximityFreeze::Unfreeze()
{
    for (std::int32_t i = 0; bodies != nullptr && i < bodies->Length(); ++i)
        if (ZizavEngine::Rigidbody* body = (*bodies)[i]; IsAlive(body))
        {
            body->set_constraints((*savedConstraints)[i]);
            body->WakeUp();
        }
    frozen = false;
}

bool ProximityFreeze::FindTarget()
{
    // A target that is already set and alive is kept; the search through the level runs only
    // without one.
    if (!IsAlive(target))
    {
        LevelManager* level = get_sceneRef3();
        ContraptionController* machine = IsAlive(level) ? level->GetGameModeValueB() : nullptr;
        BasePart* core = IsAlive(machine) ? machine->FindPartOfType(10) : nullptr;
        if (IsAlive(core))
            target = core->get_transform();
    }
    return !IsAlive(target);
}

void ProximityFreeze::CheckDistance()
{
    // The running machine exists only once the run starts, after the freezing state: frozen
    // bodies keep looking for it, or they would never wake.
    if (!IsAlive(target) && (!frozen || FindTarget()))
        return;
    // With `stayAwake`, bodies once thawed are not frozen again by distance.
    if (stayAwake && !frozen)
        return;
    const ZizavEngine::Vector3 a = target->get_position();
    const ZizavEngine::Vector3 b = get_transform()->get_position();
    // Squared lengths are compared, so no root is needed: offsets 6, 0, 8 give 100, which a
    // `wakeRangeSquared` of 101 wakes and 100 does not.
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    // Exactly at the range counts as out of it.
    if (wakeRangeSquared > dx * dx + dy * dy + dz * dz)
    {
        if (frozen)
            Unfreeze();
    }
    else if (!frozen)
        Freeze();
}

void RotationLock::Start()
{
    lockedBody = GetComponentOf<ZizavEngine::Rigidbody>(get_gameObject());
    startRotation = get_transform()->get_localRotation();
}

// Constraints of 80 (16 + 64) take x and z from `start` but y and w from `current`.
ZizavEngine::Quaternion RotationLock::Held(ZizavEngine::Quaternion start, ZizavEngine::Quaternion current, std::int32_t constraints)
{
    return ZizavEngine::Quaternion {(constraints & kFreezeRotationX) != 0 ? start.x : current.x, (constraints & kFreezeRotationY) != 0 ? start.y : current.y,
        (constraints & kFreezeRotationZ) != 0 ? start.z : current.z, current.w};
}

void RotationLock::Update()
{
    if (!IsAlive(lockedBody))
        return;
    ZizavEngine::Transform* own = get_transform();
    // Constraints are read on every call, so a change to them applies at the next Update.
    own->set_localRotation(Held(startRotation, own->get_localRotation(), lockedBody->get_constraints()));
}

void RegisterProximityFreezeClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<ProximityFreeze>().Reg<RotationLock>();
}
}

DO2RUR_DEFINE(Cobblecart::ProximityFreeze, "Cobblecart.dll", "Cobblecart", "ProximityFreeze")
DO2RUR_DEFINE(Cobblecart::RotationLock, "Cobblecart.dll", "Cobblecart", "RotationLock")
