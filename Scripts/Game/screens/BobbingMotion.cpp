/*
 * Moves an object on two sine waves along its own up and right axes, pulses its scale on a third
 * and tilts its children while it sinks. Start records the resting position and scale, and Update
 * works out each pose from them rather than from the last one, so rounding errors do not pile up.
 */
#include "Scripts/Game/scenery/BobbingMotion.h"

#include <cmath>

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"

namespace Cobblecart
{
namespace
{
constexpr float kBobbingPi = 3.14159265f;
constexpr float kBobbingTwoPi = 6.2831855f;
constexpr float kBobbingSinkTilt = 50.0f;
}

// One turn at most is taken off, which is enough while a step stays below a full turn; the sine is
// unchanged. A phase of 3.1 plus 0.1 gives 3.2, which becomes about -3.083.
float BobbingMotion::Advance(float phase, float step)
{
    phase += step;
    if (phase > kBobbingPi)
        phase -= kBobbingTwoPi;
    return phase;
}

void BobbingMotion::Start()
{
    target = get_transform();
    startPosition = target->get_position();
    startScale = target->get_localScale();
    upPhase = upPhase0;
    rightPhase = rightPhase0;
    scalePhase = scalePhase0;
    lastRealtime = ZizavEngine::Time::get_realtimeSinceStartup();
}

void BobbingMotion::Update()
{
    float dt = ZizavEngine::Time::get_deltaTime();
    const float now = ZizavEngine::Time::get_realtimeSinceStartup();
    if (useRealtime)
    {
        dt = now - lastRealtime;
        // Back from a pause or the background: one ordinary step, not the whole time away.
        if (dt > 0.2f || !(dt > 0.0f))
            dt = 0.05f;
    }
    // Kept current even with useRealtime off, so that switching it on does not begin with a long
    // step.
    lastRealtime = now;
    upPhase = Advance(upPhase, dt * upSpeed);
    rightPhase = Advance(rightPhase, dt * rightSpeed);
    const ZizavEngine::Quaternion rotation = target->get_rotation();
    const ZizavEngine::Vector3 up = rotation * ZizavEngine::Vector3 {0.0f, 1.0f, 0.0f};
    const ZizavEngine::Vector3 right = rotation * ZizavEngine::Vector3 {1.0f, 0.0f, 0.0f};
    const ZizavEngine::Vector3 next = startPosition + up * (std::sin(upPhase) * upAmplitude) + right * (std::sin(rightPhase) * rightAmplitude);
    // Compared before the move, while the target still holds the last frame's height.
    const float tilt = next.y < target->get_position().y ? kBobbingSinkTilt : 0.0f;
    target->set_position(next);
    const std::int32_t children = target->get_childCount();
    for (std::int32_t i = 0; i < children; ++i)
    {
        ZizavEngine::Transform* child = target->GetChild(i);
        const float x = ZizavEngine::QuaternionMath::Internal_ToEulerRad(child->get_rotation()).x * ZizavEngine::Mathf::Rad2Deg;
        // With dt 0.02 and upSpeed 2 a child goes 4 percent of the way: from 0 towards 50 degrees
        // it reaches 2.
        child->set_rotation(ZizavEngine::QuaternionMath::Euler(ZizavEngine::Mathf::Lerp(x, tilt, dt * upSpeed), 0.0f, 0.0f));
    }
    scalePhase = Advance(scalePhase, dt * scaleSpeed);
    target->set_localScale(startScale + startScale * (std::sin(scalePhase) * scaleAmplitude));
}
}
