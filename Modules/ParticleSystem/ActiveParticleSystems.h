#pragma once

// The engine-wide list of playing or living particle systems and the frame's time steps, shared
// by the system's playback and its update.

#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"

#include <vector>

class ParticleSystem;

namespace particlesystem_internal
{
struct ActiveParticleSystems
{
    std::vector<ParticleSystem*> systems;
    XorShift128 random;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    bool mainThreadUpdates = false;
};
// Null until the module starts or the first system plays.
extern ActiveParticleSystems* s_Active;
// The transform-change systems of the update and of the late refresh; -1 outside the module.
extern int s_TRSInterest;
extern int s_LateTRSInterest;
// The structure-change system that carries "playOnAwake" down to new child systems.
extern int s_HierarchyInterest;

ActiveParticleSystems& Active();
float FrameDelta(const ParticleSystemSettings& settings);
float FixedStep(const ParticleSystemSettings& settings);
float MaximumParticleStep();
double EngineTime();
}
