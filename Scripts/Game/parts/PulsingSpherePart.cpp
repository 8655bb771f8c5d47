/*
 * Listens to the toggle's curve effect and, between its start and stop events, writes one common
 * size to the drawn shape and the sphere collider each frame, so that what is seen and what is
 * touched stay equal. StartPulse has to run first, since it takes the radius and finds both
 * targets.
 */
#include "Scripts/Game/parts/PulsingSpherePart.h"

#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/effects/CurveEffect.h"

#include <cmath>

namespace Cobblecart
{
namespace
{
using PulseHandler = ZizavEngine::Events::ZizavAction<>;
}

float PulsingSpherePart::PulseOffset(float amplitude, float frequencyA, float frequencyB, float t)
{
    // Stays within the amplitude on either side of zero and starts at zero for t = 0.
    return amplitude * std::sin(t * frequencyA) * std::sin(t * frequencyB);
}

void PulsingSpherePart::Awake()
{
    TogglePart::Awake();
    if (CurveEffect* area = get_Effect(); IsAlive(area))
    {
        // OnDestroy removes the handlers with the same Bind expressions, so a change here has to
        // be made there too.
        area->add_Started(PulseHandler::Bind<&PulsingSpherePart::StartPulse>(this));
        area->add_Stopped(PulseHandler::Bind<&PulsingSpherePart::StopPulse>(this));
    }
}

void PulsingSpherePart::OnDestroy()
{
    BasePart::OnDestroy();
    if (CurveEffect* area = get_Effect(); IsAlive(area))
    {
        area->remove_Started(PulseHandler::Bind<&PulsingSpherePart::StartPulse>(this));
        area->remove_Stopped(PulseHandler::Bind<&PulsingSpherePart::StopPulse>(this));
    }
}

void PulsingSpherePart::StartPulse()
{
    pulsing = true;
    CurveEffect* area = get_Effect();
    // Read anew at each start, so the swing centres on the radius the effect has then.
    baseRadius = area->get_BaseRadius();
    if (!IsAlive(pulseTarget))
        pulseTarget = area->get_Visual();
    if (!IsAlive(sphere))
        sphere = plat::do2rur::As<ZizavEngine::SphereCollider>(get_gameObject()->GetComponentInChildren(TypeOfClass<ZizavEngine::SphereCollider>()));
}

void PulsingSpherePart::Update()
{
    if (!pulsing || !IsAlive(pulseTarget))
        return;
    const float h = PulseOffset(pulseAmplitude, pulseFrequencyA, pulseFrequencyB, ZizavEngine::Time::get_realtimeSinceStartup());
    const float size = baseRadius + h;
    const ZizavEngine::Vector3 scale = pulseTarget->get_localScale();
    // Only x and y follow the pulse; the depth scale is kept.
    pulseTarget->set_localScale(ZizavEngine::Vector3 {size, size, scale.z});
    if (IsAlive(sphere))
        sphere->set_radius(size);
}
}
