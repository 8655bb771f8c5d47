#pragma once

#include "Runtime/Utilities/dynamic_array.h"

class ParticleSystem;
class Transform;

// The walks over the system on a transform and, with children, every system below it in child
// order: the clear walk and "playOnAwake" carried down here, and the steps the play, stop and
// simulate walks of the particle system share.
class ParticleSystemHierarchy
{
public:
    static void Clear(Transform& transform, bool withChildren);
    // Sets "playOnAwake" on the system of the transform and on every system reached below it
    // through children that carry one.
    static void ApplyPlayOnAwakeDown(Transform& transform, bool value);
    // The scratch list of a walk.
    static dynamic_array<ParticleSystem*> List();

private:
    friend class ParticleSystem;
    template<class Visitor>
    static void ForEach(Transform& transform, bool withChildren, Visitor&& visit);
    // A walk's turn: whether a system visited before listed this one; lists this one's
    // sub-emitters, each handed to `onSubEmitter` first.
    template<class OnSubEmitter>
    static bool ListSubEmitters(ParticleSystem& system, dynamic_array<ParticleSystem*>& handled, OnSubEmitter&& onSubEmitter);
};
