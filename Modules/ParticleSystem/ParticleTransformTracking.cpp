// Which transform changes the particle systems hear of, and the refresh of those that moved.
#include "Modules/ParticleSystem/ParticleTransformTracking.h"

#include "Modules/ParticleSystem/ActiveParticleSystems.h"
#include "Modules/ParticleSystem/modules/ShapeModule.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemHierarchy.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/modules/ShapeMesh.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

#include <algorithm>
#include <vector>

using namespace particlesystem_internal;

// Registers three interests with the engine's transform dispatches, switches them on for each
// system's transform, and turns the reported changes into matrix refreshes. A handle of -1 means
// unregistered, and SetInterests does nothing until RegisterInterests has run. Position, rotation
// and scale changes are polled by the two refresh passes, while hierarchy changes arrive through a
// callback. Both passes wait for a system's update job before they write its emitter position and
// matrices.
int ParticleTransformTracking::s_TrsInterest = -1;
int ParticleTransformTracking::s_LateTrsInterest = -1;
int ParticleTransformTracking::s_HierarchyInterest = -1;

void ParticleTransformTracking::RegisterInterests()
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    // Two handles watch the same bits so that the late pass can query its own interest separately
    // from the main refresh.
    s_TrsInterest = dispatch.RegisterSystem("gParticleSystemTRSInterest", TransformChangeDispatch::kTRSBits);
    s_LateTrsInterest = dispatch.RegisterSystem("gParticleSystemLateTRSInterest", TransformChangeDispatch::kTRSBits);
    s_HierarchyInterest = GetTransformHierarchyChangeDispatch().RegisterSystem(
        "gParticleSystemHierarchyInterest", TransformHierarchyChangeDispatch::kInterestedInChildHierarchy, &ParticleTransformTracking::OnHierarchyChanged);
}

void ParticleTransformTracking::UnregisterInterests()
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    // Zero counts as a valid handle, hence the test against 0. Resetting to -1 afterwards makes a
    // second call harmless and turns off the code that checks the handles.
    if (s_TrsInterest >= 0)
        dispatch.UnregisterSystem(s_TrsInterest);
    if (s_LateTrsInterest >= 0)
        dispatch.UnregisterSystem(s_LateTrsInterest);
    s_TrsInterest = s_LateTrsInterest = -1;
    if (s_HierarchyInterest >= 0)
        GetTransformHierarchyChangeDispatch().UnregisterSystem(s_HierarchyInterest);
    s_HierarchyInterest = -1;
}

void ParticleTransformTracking::SetInterests(bool on)
{
    if (m_Interests == on || s_TrsInterest < 0)
        return;
    // Switched off on the transform they were switched on for, found by its ID: the component
    // may outlive it.
    Transform* transform = nullptr;
    if (on)
    {
        GameObject* object = m_Owner.GetGameObjectPtr();
        transform = object != nullptr ? object->QueryTransform() : nullptr;
    }
    else if (Object* found = Object::IDToPointer(m_TransformID))
        transform = static_cast<Transform*>(found);
    // Cleared before the hierarchy check, so a switch-on that finds no transform stays off and can
    // be tried again, and a switch-off whose transform is gone still ends as off.
    m_Interests = false;
    TransformHierarchy* hierarchy = transform != nullptr ? transform->GetHierarchyInternal() : nullptr;
    if (hierarchy == nullptr)
        return;
    m_TransformID = transform->GetInstanceID();
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    const int index = transform->GetHierarchyIndexInternal();
    // Interest is stored by hierarchy and index, so both are read from the transform at the time
    // of the call.
    dispatch.SetSystemInterested(*hierarchy, index, s_TrsInterest, on);
    dispatch.SetSystemInterested(*hierarchy, index, s_LateTrsInterest, on);
    if (s_HierarchyInterest >= 0)
        GetTransformHierarchyChangeDispatch().SetSystemInterested(*hierarchy, index, s_HierarchyInterest, on);
    m_Interests = on;
}

void ParticleTransformTracking::RefreshChangedTransforms()
{
    ActiveParticleSystems& active = ActiveParticleSystems::Get();
    std::vector<ParticleSystem*> changed;
    // Outside play mode the systems are stepped by hand: each takes its transform as it is.
    const bool tracked = ::IsPlaying() && s_TrsInterest >= 0;
    for (ParticleSystem* system : active.systems)
    {
        ParticleSystemRuntimeState& playback = *system->m_Playback;
        // Done for every active system, so one that stays still shows no movement: a previous of 2
        // and a current of 5 left by the last pass become 5 and 5.
        playback.previousEmitterPosition = playback.emitterPosition;
        // A shape's renderer and a custom space move without the emitter's transform; a read
        // that changed the scaling mode asks for new matrices once.
        const bool forced = playback.transformDirty;
        playback.transformDirty = false;
        if (!tracked || forced || system->m_Settings->moveWithTransform == kSimulationSpaceCustom || ShapeRendererTransform(system->GetShapeModule()) != nullptr)
            changed.push_back(system);
    }
    if (tracked)
    {
        dynamic_array<TransformRef> refs(kMemTempAlloc);
        dynamic_array<uint64_t> masks(kMemTempAlloc);
        // Handles serve as bit positions: 3 and 4 would give the mask 0x18. Asking for both means
        // a transform flagged for either interest is refreshed here.
        GetTransformChangeDispatch().GetChangedTransformsAndMasks((1ull << s_TrsInterest) | (1ull << s_LateTrsInterest), refs, masks);
        for (const TransformRef& ref : refs)
        {
            Transform* transform = ref.hierarchy->transforms[ref.index];
            GameObject* object = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
            if (ParticleSystem* system = object != nullptr ? object->QueryComponent<ParticleSystem>() : nullptr)
                changed.push_back(system);
        }
    }
    // A system can be listed twice, once by the loop over active systems and once by the dispatch.
    // std::unique drops only neighbouring duplicates, so {A, B, A} must first be sorted to {A, A,
    // B}. A second visit would overwrite previousEmitterPosition after the refresh.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (ParticleSystem* system : changed)
    {
        system->WaitForUpdateJob();
        // Repeated here because the dispatch lookup does not check the active list, so a system
        // may arrive that the first loop did not touch.
        system->m_Playback->previousEmitterPosition = system->m_Playback->emitterPosition;
        system->RefreshMatrices();
    }
}

// Handles just the transforms flagged for the late interest, in play mode. Custom spaces and shape
// renderers are not looked at again, and RefreshMatrices is told with true that this is the late
// call.
void ParticleTransformTracking::ApplyLateTransformChanges()
{
    if (s_LateTrsInterest < 0 || !::IsPlaying())
        return;
    dynamic_array<TransformRef> refs(kMemTempAlloc);
    GetTransformChangeDispatch().GetChangedTransforms(s_LateTrsInterest, refs);
    for (const TransformRef& ref : refs)
    {
        Transform* transform = ref.hierarchy->transforms[ref.index];
        GameObject* object = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        ParticleSystem* system = object != nullptr ? object->QueryComponent<ParticleSystem>() : nullptr;
        if (system == nullptr)
            continue;
        system->WaitForUpdateJob();
        system->m_Playback->previousEmitterPosition = system->m_Playback->emitterPosition;
        system->RefreshMatrices(true);
    }
}

void ParticleTransformTracking::OnHierarchyChanged(const TransformRef* transforms, int count)
{
    // A system that gained or lost a child passes its setting on to the systems below it.
    for (int i = 0; i < count; ++i)
    {
        Transform* transform = transforms[i].hierarchy->transforms[transforms[i].index];
        GameObject* object = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        // A changed transform without a particle system is skipped, so it passes no setting down,
        // even if systems lie below it.
        if (ParticleSystem* system = object != nullptr ? object->QueryComponent<ParticleSystem>() : nullptr)
            ParticleSystemHierarchy::ApplyPlayOnAwakeDown(*transform, system->m_Settings->playOnAwake);
    }
}
