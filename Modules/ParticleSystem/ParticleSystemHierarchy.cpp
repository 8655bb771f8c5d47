// The play, stop, simulate and clear walks over a transform subtree, and "playOnAwake" carried down it.
#include "Modules/ParticleSystem/ParticleSystemHierarchy.h"

#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <vector>

// Walks a transform subtree and applies one operation to the particle systems found there. A
// system is visited before its children, and play, stop and simulate share a list that grows along
// the way, so a system counts as a sub-emitter only if an earlier visit listed it. Transforms
// without a system are passed through, except when "playOnAwake" is carried down, which ends at
// them.
template<class Visitor>
void ParticleSystemHierarchy::ForEach(Transform& transform, bool withChildren, Visitor&& visit)
{
    if (GameObject* object = transform.GetGameObjectPtr())
        if (ParticleSystem* system = object->QueryComponent<ParticleSystem>())
            visit(*system);
    if (withChildren)
        for (int i = 0; i < transform.GetChildCount(); ++i)
            ForEach(transform.GetChild(i), true, visit);
}

// Adds the system's sub-emitters to the list and returns whether the system itself was on it
// beforehand. A listed system still adds its own sub-emitters, so nested ones are covered too.
template<class OnSubEmitter>
bool ParticleSystemHierarchy::ListSubEmitters(ParticleSystem& system, dynamic_array<ParticleSystem*>& handled, OnSubEmitter&& onSubEmitter)
{
    // The job must be done before the modules are read, and the callers then act on the system
    // without waiting again.
    system.WaitForUpdateJob();
    const bool listed = std::find(handled.begin(), handled.end(), &system) != handled.end();
    const SubModule& sub = system.m_Modules->sub;
    const int capacity = sub.enabled ? sub.GetSubEmittersCount() : 0;
    if (capacity == 0)
        return listed;
    std::vector<ParticleSystem*> systems(static_cast<size_t>(capacity));
    std::vector<int32_t> properties(static_cast<size_t>(capacity));
    int births = 0, collisions = 0, deaths = 0;
    const int n = sub.GetSubEmitters(systems.data(), properties.data(), births, collisions, deaths);
    for (int i = 0; i < n; ++i)
    {
        ParticleSystem& child = *systems[static_cast<size_t>(i)];
        // A system that names itself must not be handed to the callback or listed as its own
        // sub-emitter.
        if (&child == &system)
            continue;
        // The callback may stop or restart the child, so the child's job has to finish first.
        child.WaitForUpdateJob();
        onSubEmitter(child);
        // Checked after the callback, so a sub-emitter named twice gets the callback twice but is
        // listed once.
        if (std::find(handled.begin(), handled.end(), &child) == handled.end())
            handled.push_back(&child);
    }
    return listed;
}

dynamic_array<ParticleSystem*> ParticleSystemHierarchy::List()
{
    dynamic_array<ParticleSystem*> list(kMemTempAlloc);
    // Reserves room without adding entries: the list starts empty and can grow past 32.
    list.reserve(32);
    return list;
}

void ParticleSystem::PlayHierarchy(Transform& transform, bool withChildren, dynamic_array<ParticleSystem*>& handled)
{
    ParticleSystemHierarchy::ForEach(transform, withChildren, [&handled](ParticleSystem& system) {
        // Playing needs nothing from the sub-emitters themselves, so the callback is empty and the
        // call serves only to list them.
        if (ParticleSystemHierarchy::ListSubEmitters(system, handled, [](ParticleSystem&) {}))
            system.RefreshMatrices();
        else
            system.PlaySelf(true);
    });
}

void ParticleSystem::StopHierarchy(Transform& transform, bool withChildren, int behavior, dynamic_array<ParticleSystem*>& handled)
{
    ParticleSystemHierarchy::ForEach(transform, withChildren, [&handled, behavior](ParticleSystem& system) {
        // Runs before the system's own stop, so its sub-emitters are cleared first. Other
        // behaviours leave them untouched here.
        const bool listed = ParticleSystemHierarchy::ListSubEmitters(system, handled, [behavior](ParticleSystem& sub) {
            if (behavior == kStopEmittingAndClear)
                sub.StopSelf(kStopEmittingAndClear);
        });
        if (!listed)
            system.StopSelf(behavior);
    });
}

void ParticleSystem::SimulateHierarchy(Transform& transform, float t, bool withChildren, int flags, dynamic_array<ParticleSystem*>& handled)
{
    // The flags are separate bits: 3 asks for both a restart and fixed steps, 2 for a restart
    // alone.
    const bool restart = (flags & kSimulateRestart) != 0;
    const bool fixedTimeStep = (flags & kSimulateFixedTimeStep) != 0;
    ParticleSystemHierarchy::ForEach(transform, withChildren, [&handled, t, restart, fixedTimeStep](ParticleSystem& system) {
        const bool listed = ParticleSystemHierarchy::ListSubEmitters(system, handled, [restart, fixedTimeStep](ParticleSystem& sub) {
            // The sub-emitter gets 0 instead of t, since its parent drives it from there.
            if (restart)
                sub.SimulateSelf(0.0f, true, fixedTimeStep);
        });
        if (!listed)
            system.SimulateSelf(t, restart, fixedTimeStep);
    });
}

void ParticleSystemHierarchy::Clear(Transform& transform, bool withChildren)
{
    // Needs no list: each system found is cleared, sub-emitter or not.
    ForEach(transform, withChildren, [](ParticleSystem& system) {
        // The job may still be working on the particles that are about to be cleared.
        system.WaitForUpdateJob();
        system.ClearSelf();
    });
}

void ParticleSystemHierarchy::ApplyPlayOnAwakeDown(Transform& transform, bool value)
{
    GameObject* object = transform.GetGameObjectPtr();
    ParticleSystem* system = object != nullptr ? object->QueryComponent<ParticleSystem>() : nullptr;
    // Ends this branch, so a system below a transform without one keeps its value.
    if (system == nullptr)
        return;
    system->WaitForUpdateJob();
    system->m_Settings->playOnAwake = value;
    for (int i = 0; i < transform.GetChildCount(); ++i)
        ApplyPlayOnAwakeDown(transform.GetChild(i), value);
}
