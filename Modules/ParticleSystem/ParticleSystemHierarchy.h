#pragma once

#include "Runtime/Utilities/dynamic_array.h"

class ParticleSystem;
class Transform;

// The walks of play, stop, simulate and clear over the system on a transform and, with
// children, every system below it in child order. Each visited system lists the sub-emitters of
// its enabled sub-emitter module in `handled`: a listed system is driven by its parent and not
// played (only its transform data is refreshed), stopped or simulated by itself. A stop with
// behaviour 0 stops and clears each listed sub-emitter; a simulate with the restart flag
// restarts each at time 0.
class ParticleSystemHierarchy
{
public:
    static void Play(Transform& transform, bool withChildren, dynamic_array<ParticleSystem*>& handled);
    static void Stop(Transform& transform, bool withChildren, int behavior, dynamic_array<ParticleSystem*>& handled);
    static void Simulate(Transform& transform, float t, bool withChildren, int flags, dynamic_array<ParticleSystem*>& handled);
    static void Clear(Transform& transform, bool withChildren);
    // Sets "playOnAwake" on the system of the transform and on every system reached below it
    // through children that carry one.
    static void ApplyPlayOnAwakeDown(Transform& transform, bool value);
    // The scratch list of a walk.
    static dynamic_array<ParticleSystem*> List();

private:
    template<class Visitor>
    static void ForEach(Transform& transform, bool withChildren, Visitor&& visit);
    // A walk's turn: whether a system visited before listed this one; lists this one's
    // sub-emitters, each handed to `onSubEmitter` first.
    template<class OnSubEmitter>
    static bool ListSubEmitters(ParticleSystem& system, dynamic_array<ParticleSystem*>& handled, OnSubEmitter&& onSubEmitter);
};
