#pragma once

#include "Runtime/Modules/ModuleInterfaces.h"

// The engine's particle module interface: finishes every active system's pending update job
// (the main-thread completion included) before the cameras read the renderers.
class alignas(16) ParticlesModule final : public IParticleSystem
{
public:
    void CompleteUpdateJobs() override;
};

// Module start-up and clean-up (the component's class initializer); start-up installs a
// ParticlesModule as the engine's IParticleSystem, clean-up frees it and installs null.
void InitializeParticleSystemModule();
void CleanupParticleSystemModule();
