/*
 * Turns a count and a rate into staggered launches on a value label's counter. Start looks up the
 * label and gives up when there is nothing to launch or no live counter; SpawnBurst, called
 * directly or through ConfigureBurst, does the launching. The waiting happens in the counter's
 * coroutines, so this object can go as soon as the loop has handed over its launches.
 */
#include "Scripts/Game/counters/FlyToCounterSpawner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/counters/FlyToCounter.h"
#include "Scripts/Game/counters/SavedValueLabelB.h"
#include "Scripts/Game/counters/ValueLabel.h"

namespace Cobblecart
{
void FlyToCounterSpawner::TakeLabel()
{
    if (labelKind == 1)
        label = SavedValueLabelA::get_Instance();
    else if (labelKind == 2)
        label = SavedValueLabelB::get_Instance();
}

FlyToCounter* FlyToCounterSpawner::LabelCounter()
{
    return IsAlive(label) ? label->get_FlyerSpawner() : nullptr;
}

void FlyToCounterSpawner::ResolveLabel()
{
    TakeLabel();
    if (count > 0 && IsAlive(LabelCounter()))
        return;
    DestroyIfWanted();
}

void FlyToCounterSpawner::ConfigureBurst(std::int32_t burstCount, float burstRate, bool spawnNow)
{
    count = burstCount;
    rate = burstRate;
    if (spawnNow)
        SpawnBurst();
}

void FlyToCounterSpawner::SpawnBurst()
{
    // A copy told to burst in the frame it was made has not started yet: it takes its label now,
    // or its burst would never fly.
    if (!IsAlive(label))
        TakeLabel();
    FlyToCounter* counter = LabelCounter();
    if (!IsAlive(counter))
        return;
    // A rate of at least 1 keeps the gap between items at one second or less; a rate of 0 would
    // make the delay infinite.
    rate = std::clamp(rate, 1.0f, std::numeric_limits<float>::infinity());
    if (count < 1)
    {
        DestroyIfWanted();
        return;
    }
    float delay = 0.0f;
    const ZizavEngine::Vector3 from = get_transform()->get_position();
    for (std::int32_t i = 1; i <= count; ++i)
    {
        const ZizavEngine::Vector2 circle = ZizavEngine::Random::get_insideUnitCircle();
        const float length = std::sqrt(circle.x * circle.x + circle.y * circle.y);
        // A point at the circle's centre has no direction: that item starts at rest.
        const float scale = length > 1e-5f ? 1.0f / length : 0.0f;
        const float speed = ZizavEngine::Random::Range(kMinSpeed, kMaxSpeed);
        // Scaling by the inverse length leaves only the direction: (0.3, 0.4) has length 0.5 and
        // becomes (0.6, 0.8), which at speed 20 gives (12, 16).
        counter->Launch(from, ZizavEngine::Vector3 {circle.x * scale * speed, circle.y * scale * speed, 0.0f}, delay);
        // At a rate of 20 the items leave after 0, 0.05, 0.1 s and so on.
        delay += 1.0f / rate;
    }
    DestroyIfWanted();
}

void FlyToCounterSpawner::DestroyIfWanted()
{
    if (destroyWhenDone)
        ZizavEngine::Object::Destroy(get_gameObject());
}
}
