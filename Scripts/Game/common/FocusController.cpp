/*
 * Moves the controller's own object towards a target a step per frame, on unscaled time, so a
 * paused or slowed game does not hold it up. FocusOn sets the target and the busy flag, and Update
 * clears the flag on arrival or when the target dies.
 */
#include "Scripts/Game/common/FocusController.h"

#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <cmath>

namespace Cobblecart
{
void FocusController::Awake()
{
    s_Current = this;
}

void FocusController::OnDestroy()
{
    // Another controller may have woken since and taken the reference, which must then stay.
    if (s_Current == this)
        s_Current = nullptr;
}

void FocusController::FocusOn(ZizavEngine::GameObject* object)
{
    target = object;
    busy = IsAlive(object);
    if (busy)
        ++focusCount;
}

void FocusController::Update()
{
    if (!busy)
        return;
    if (!IsAlive(target))
    {
        busy = false;
        return;
    }
    // Only across the view: the camera keeps its depth.
    ZizavEngine::Transform* own = get_transform();
    const ZizavEngine::Vector3 at = own->get_position();
    const ZizavEngine::Vector3 goal = target->get_transform()->get_position();
    const float dx = goal.x - at.x, dy = goal.y - at.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float step = kSpeed * ZizavEngine::Time::get_unscaledDeltaTime();
    // Stopping when the step covers the rest prevents overshooting, and also keeps a zero distance
    // away from the division below.
    if (distance <= kArrived || distance <= step)
    {
        own->set_position(ZizavEngine::Vector3 {goal.x, goal.y, at.z});
        busy = false;
        return;
    }
    own->set_position(ZizavEngine::Vector3 {at.x + dx / distance * step, at.y + dy / distance * step, at.z});
}
}
