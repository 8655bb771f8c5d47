#pragma once

#include <cstdint>

// The choice and loudness of a looping sound pool: of its emitters the one that matters most
// to the listener carries the one audible copy, as loud as all emitters together allow.
namespace Cobblecart
{
struct LoopingEmitter
{
    bool alive;
    float x, y, z;
    float volume;
};

struct LoopingMixResult
{
    // Index of the emitter that carries the sound; -1 when none is alive.
    std::int32_t choice;
    // The audible copy's volume.
    float volume;
    bool sawDead;
};

// The nearest emitter by distance over (volume + 0.25), the first of equal scores winning; the
// volume is the choice's plus a share of every other live emitter by its distance to the
// choice, capped at the prefab's own volume x 1.75 and at 1.
LoopingMixResult MixLoopingEmitters(const LoopingEmitter* emitters, std::int32_t count, float listenerX, float listenerY, float listenerZ, float prefabVolume);
}
