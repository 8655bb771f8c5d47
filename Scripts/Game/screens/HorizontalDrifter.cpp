/*
 * Moves an object sideways at a steady speed and wraps it to the opposite edge.
 */
#include "Scripts/Game/scenery/HorizontalDrifter.h"

#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void HorizontalDrifter::Tick()
{
    ZizavEngine::Transform* own = get_transform();
    ZizavEngine::Vector3 p = own->get_localPosition();
    p.x += speed * ZizavEngine::Time::get_deltaTime();
    // The sign lets one test serve both directions: with range 10 and the parent at 0, moving left
    // past -10 wraps to 10.
    const float s = speed >= 0.0f ? 1.0f : -1.0f;
    ZizavEngine::Transform* parent = own->get_parent();
    const auto parentX = [&] { return IsAlive(parent) ? parent->get_position().x : 0.0f; };
    if (s * p.x > parentX() + range)
        p.x = -(range * s);
    if (s * p.x < parentX() - range)
        p.x = range * s;
    own->set_localPosition(p);
}
}
