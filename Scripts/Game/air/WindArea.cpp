/*
 * Tracks the machine parts whose colliders have entered the trigger and, on each physics step
 * while the level runs, pushes them and hands them the air's velocity. The two trigger callbacks
 * maintain the list, whether or not the level is running, and the state event switches the pushing
 * on or off and empties the list when building starts. FixedUpdate reads both. Awake and OnDestroy
 * register and remove the same listener, so the two calls must keep naming the same function.
 */
#include "Scripts/Game/air/WindArea.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;

void WindAreaOnStateChanged(System::Object* target, const GameStateChangedEvent& event)
{
    // The cast holds because Awake registers this function with a WindArea as its target.
    static_cast<WindArea*>(target)->OnGameStateChanged(event.newState, event.oldState);
}
}

void WindArea::Ctor()
{
    windVector = Vector3 {0, 1, 0};
    strength = 1.0f;
    enabledFlag = true;
    parts = plat::do2rur::New<System::Collections::Generic::List<BasePart*>>();
}

void WindArea::Awake()
{
    if (parts == nullptr)
        parts = plat::do2rur::New<System::Collections::Generic::List<BasePart*>>();
    TypedEvent<GameStateChangedEvent>::AddListener(this, &WindAreaOnStateChanged);
}

void WindArea::OnDestroy()
{
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &WindAreaOnStateChanged);
}

void WindArea::OnGameStateChanged(std::int32_t newState, std::int32_t)
{
    active = newState == GameState::Running;
    if (newState == GameState::Building)
        parts->Clear();
}

void WindArea::OnTriggerEnter(ZizavEngine::Collider* other)
{
    if (!IsAlive(other))
        return;
    // A part entering twice is listed twice, as it leaves twice.
    if (BasePart* part = PartOf(other->get_gameObject()); IsAlive(part))
        parts->Add(part);
}

bool WindArea::OnTriggerExit(ZizavEngine::Collider* other)
{
    if (!IsAlive(other))
        return false;
    BasePart* part = PartOf(other->get_gameObject());
    if (!IsAlive(part))
        return false;
    // Only the first listing is removed, so a part listed twice stays in the list until its second
    // exit.
    for (std::int32_t i = 0; i < parts->Count(); ++i)
        if ((*parts)[i] == part)
        {
            // Closing the gap keeps the order: removing B from A, B, C leaves A, C and a spare
            // slot, which is then nulled.
            for (std::int32_t j = i; j + 1 < parts->_size; ++j)
                (*parts->_items)[j] = (*parts->_items)[j + 1];
            --parts->_size;
            (*parts->_items)[parts->_size] = nullptr;
            // The list is edited through its fields, so the version that enumerators check must be
            // raised by hand too.
            ++parts->_version;
            return true;
        }
    return false;
}

Vector3 WindArea::Flow()
{
    return windVector - get_transform()->get_position();
}

void WindArea::FixedUpdate()
{
    if (!active)
        return;
    const Vector3 flow = Flow();
    // Only the flow's direction counts here: with strength 2 the air moves at 8 whatever the
    // flow's length, while the force below does grow with that length.
    const Vector3 air = ZizavEngine::Vector3Math::Normalize(flow) * (kWindSpeedFactor * strength);
    for (std::int32_t i = 0; i < parts->Count(); ++i)
    {
        // Parts destroyed inside stay listed; they are skipped.
        BasePart* part = (*parts)[i];
        if (!IsAlive(part))
            continue;
        if (ZizavEngine::Rigidbody* body = part->GetBody(); IsAlive(body))
            body->AddForce(flow * strength, ZizavEngine::ForceMode_Force);
        part->set_Wind(air);
    }
}
}
