// The particle module's start-up and clean-up, and its interface to the engine.
#include "Modules/ParticleSystem/ParticlesModule.h"

#include "Modules/ParticleSystem/ActiveParticleSystems.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemBindings.h"
#include "Modules/ParticleSystem/modules/ParticleSystemPropertyBinding.h"
#include "Modules/ParticleSystem/ParticleTransformTracking.h"
#include "Modules/ParticleSystem/modules/ShapeMesh.h"
#include "Modules/ParticleSystem/ParticleFrameUpdate.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/lights/LightManager.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"

using namespace particlesystem_internal;

namespace
{
// The lights of the systems' particles, for the renderer's light gathering.
void AddParticleLights(const LightCullingContext& context, ActiveLightList& out, int* count, int kind)
{
    ActiveParticleSystems* active = ActiveParticleSystems::Find();
    // No registry means no systems, hence no lights to add.
    if (active == nullptr)
        return;
    for (ParticleSystem* system : active->systems)
    {
        LightsModule& lights = system->GetModules().lights;
        GameObject* object = system->GetGameObjectPtr();
        // Systems on inactive objects give no lights, even with their lights module enabled.
        if (lights.enabled && object != nullptr && object->IsActiveInHierarchy())
            lights.AddLights(context, kind, out, *count);
    }
}
}

void ParticlesModule::CompleteUpdateJobs()
{
    ParticleSystem::CompleteAllJobs();
}

namespace
{
// Runs both halves of the frame update back to back, in one callback, for the moment before unused
// assets are unloaded.
void UpdateThenFinish()
{
    ParticleFrameUpdate::Update();
    ParticleFrameUpdate::Finish();
}
}

void InitializeParticleSystemModule()
{
    // Older data named the simulation speed "speed".
    RegisterRenamedField("ParticleSystem", "speed", "simulationSpeed");
    ActiveParticleSystems::Get();
    InitializeParticleSystemPropertyBinding();
    InitializeShapeMeshMessages();
    RegisterParticleSystemInternalCalls();
    // CleanupParticleSystemModule nulls the same two entries, so the indices have to be changed in
    // both places.
    gPlayerLoopCallbacks.entries[73] = &ParticleFrameUpdate::Update;
    gPlayerLoopCallbacks.entries[84] = &ParticleFrameUpdate::Finish;
    CallbackArray& unloading = GlobalCallbacks::Get().beforeUnloadingUnusedAssets;
    // Registered under the function pointer and a null user pointer. The check keeps a repeated
    // start-up from adding the callback twice, and the clean-up passes the same pair to remove it.
    if (!unloading.Contains(reinterpret_cast<void*>(&UpdateThenFinish), nullptr))
        unloading.Register(&UpdateThenFinish, nullptr, nullptr);
    auto& cullLights = GlobalCallbacks::Get().cullLights;
    if (!cullLights.Contains(reinterpret_cast<void*>(&AddParticleLights), nullptr))
        cullLights.Register(&AddParticleLights, nullptr, nullptr);
    // An interface that is already installed stays. The clean-up deletes whichever one it finds,
    // under kMemParticles, so any other one must have been allocated with that label.
    if (GetIParticleSystem() == nullptr)
        SetIParticleSystem(ZIZAV_NEW(ParticlesModule, kMemParticles)());
    ParticleTransformTracking::RegisterInterests();
}

void CleanupParticleSystemModule()
{
    // The loop entries and callbacks go first, so the engine no longer calls into the module while
    // the rest is taken down.
    gPlayerLoopCallbacks.entries[73] = nullptr;
    gPlayerLoopCallbacks.entries[84] = nullptr;
    GlobalCallbacks::Get().beforeUnloadingUnusedAssets.Unregister(reinterpret_cast<void*>(&UpdateThenFinish), nullptr);
    GlobalCallbacks::Get().cullLights.Unregister(reinterpret_cast<void*>(&AddParticleLights), nullptr);
    IParticleSystem* installed = GetIParticleSystem();
    ZIZAV_DELETE(installed, kMemParticles);
    SetIParticleSystem(nullptr);
    ParticleTransformTracking::UnregisterInterests();
    CleanupParticleSystemPropertyBinding();
    ActiveParticleSystems* active = ActiveParticleSystems::Find();
    // Systems that outlive the clean-up are still listed here; the registry is kept for them and
    // destroyed just when it is empty.
    if (active != nullptr && active->systems.empty())
        ActiveParticleSystems::Destroy();
}
