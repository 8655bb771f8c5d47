/*
 * Finds the emitter with the lowest score in a first pass, then adds up the others' shares in a
 * second. The passes can't be merged, because a share depends on the distance to the final choice.
 */
#include "Scripts/Game/audio/LoopingMix.h"

#include <algorithm>
#include <cmath>

namespace Cobblecart
{
namespace
{
float DistanceBetween(float ax, float ay, float az, float bx, float by, float bz)
{
    const float dx = ax - bx, dy = ay - by, dz = az - bz;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
}

LoopingMixResult MixLoopingEmitters(const LoopingEmitter* emitters, std::int32_t count, float listenerX, float listenerY, float listenerZ, float prefabVolume)
{
    LoopingMixResult result {-1, 0.0f, false};
    // A score of 10000 or more never wins: an emitter of volume 0 drops out from distance 2500,
    // one of volume 1 from 12500.
    float best = 10000.0f;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const LoopingEmitter& emitter = emitters[i];
        if (!emitter.alive)
        {
            result.sawDead = true;
            continue;
        }
        const float score = DistanceBetween(emitter.x, emitter.y, emitter.z, listenerX, listenerY, listenerZ) / (emitter.volume + 0.25f);
        if (score < best)
        {
            best = score;
            result.choice = i;
        }
    }
    if (result.choice == -1)
        return result;
    const LoopingEmitter& chosen = emitters[result.choice];
    float sum = 0.0f;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const LoopingEmitter& other = emitters[i];
        if (i == result.choice || !other.alive)
            continue;
        // At distance 0 a neighbour adds 0.7 of its volume, at distance 4 half of that, 0.35.
        sum += other.volume * 0.7f * 4.0f / (DistanceBetween(chosen.x, chosen.y, chosen.z, other.x, other.y, other.z) + 4.0f);
    }
    // A prefab volume of 0.4 caps at 0.7, one of 0.6 at 1. It must not be negative, as clamp needs
    // a cap of at least 0.
    const float cap = std::min(prefabVolume * 1.75f, 1.0f);
    result.volume = std::clamp(sum + chosen.volume, 0.0f, cap);
    return result;
}
}
