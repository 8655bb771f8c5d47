#pragma once

// The engine-wide list of playing or living particle systems and the frame's time steps, shared
// by the system's playback and its update.

#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/Jobs/JobTypes.h"

#include <cstdint>
#include <vector>

class ParticleSystem;

namespace particlesystem_internal
{
// What the renderer's last preparation left running: the device's fence after the geometry
// was handed over, and the jobs writing it.
struct RenderPreparationSlot
{
    bool hasDeviceFence = false;
    uint32_t deviceFence = 0;
    JobFence jobFence;
};

struct ActiveParticleSystems
{
    static constexpr int kGeometrySlot = 0;
    static constexpr int kTrailSlot = 1;

    std::vector<ParticleSystem*> systems;
    // Geometry, then trails.
    RenderPreparationSlot renderPreparation[2];
    XorShift128 random;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    // Runs the scheduled updates on the main thread instead of the job queue (tests compare
    // the two).
    bool mainThreadUpdates = false;

    // The one list, made by the module's start-up or the first system to play.
    static ActiveParticleSystems& Get();
    // Null until made.
    static ActiveParticleSystems* Find();
    // Completes the renderer's preparations first.
    static void Destroy();

private:
    static ActiveParticleSystems* s_Instance;
};
// The renderer keeps its newest preparation in a slot, completing the one kept before.
void RecordRenderPreparation(int slot, uint32_t deviceFence, const JobFence& jobs);
// Waits for the device and the jobs of both slots, and empties them.
void CompleteRenderPreparations();
float FrameDelta(const ParticleSystemMainSettings& settings);
float FixedStep(const ParticleSystemMainSettings& settings);
float MaximumParticleStep();
double EngineTime();
}
