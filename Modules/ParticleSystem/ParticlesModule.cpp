// The particle module's start-up and clean-up, and its interface to the engine.
#include "Modules/ParticleSystem/ParticlesModule.h"

#include "Modules/ParticleSystem/ActiveParticleSystems.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemBindings.h"
#include "Modules/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Modules/ParticleSystem/ParticleTransformTracking.h"
#include "Modules/ParticleSystem/ShapeMesh.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"

using namespace particlesystem_internal;

void ParticlesModule::CompleteUpdateJobs()
{
    ParticleSystem::CompleteAllJobs();
}

namespace
{
void UpdateThenFinish()
{
    ParticleSystem::UpdateAll();
    ParticleSystem::FinishFrame();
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
    gPlayerLoopCallbacks.entries[73] = &ParticleSystem::UpdateAll;
    gPlayerLoopCallbacks.entries[84] = &ParticleSystem::FinishFrame;
    CallbackArray& unloading = GlobalCallbacks::Get().beforeUnloadingUnusedAssets;
    if (!unloading.Contains(reinterpret_cast<void*>(&UpdateThenFinish), nullptr))
        unloading.Register(&UpdateThenFinish, nullptr, nullptr);
    auto& cullLights = GlobalCallbacks::Get().cullLights;
    if (!cullLights.Contains(reinterpret_cast<void*>(&ParticleSystem::AddParticleLights), nullptr))
        cullLights.Register(&ParticleSystem::AddParticleLights, nullptr, nullptr);
    if (GetIParticleSystem() == nullptr)
        SetIParticleSystem(ZIZAV_NEW(ParticlesModule, kMemParticles)());
    ParticleTransformTracking::RegisterInterests();
}

void CleanupParticleSystemModule()
{
    gPlayerLoopCallbacks.entries[73] = nullptr;
    gPlayerLoopCallbacks.entries[84] = nullptr;
    GlobalCallbacks::Get().beforeUnloadingUnusedAssets.Unregister(reinterpret_cast<void*>(&UpdateThenFinish), nullptr);
    GlobalCallbacks::Get().cullLights.Unregister(reinterpret_cast<void*>(&ParticleSystem::AddParticleLights), nullptr);
    IParticleSystem* installed = GetIParticleSystem();
    ZIZAV_DELETE(installed, kMemParticles);
    SetIParticleSystem(nullptr);
    ParticleTransformTracking::UnregisterInterests();
    CleanupParticleSystemPropertyBinding();
    ActiveParticleSystems* active = ActiveParticleSystems::Find();
    if (active != nullptr && active->systems.empty())
        ActiveParticleSystems::Destroy();
}
