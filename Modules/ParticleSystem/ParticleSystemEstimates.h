#pragma once

struct ParticleSystemModuleBlock;
struct ParticleSystemMainSettings;
struct ParticleSystemRuntimeState;
struct Vector3f;

// What a system's settings and modules allow before it runs, computed at play.
class ParticleSystemEstimates
{
public:
    // The largest number of particles alive at once, from the rates, lifetimes and bursts.
    static int EstimateParticleCount(const ParticleSystemModuleBlock& modules);
    // Whether the system may be culled and fast-forwarded: its path has a closed form.
    static bool ComputeProceduralOk(const ParticleSystemMainSettings& settings, const ParticleSystemModuleBlock& modules);
    // The box, in the simulation space, that the particles of a system advanced in closed form
    // can reach over their lives: the emission shape grown by the start speeds' travel, then by
    // the largest displacements of the velocity, the force and the gravity, and by half the
    // largest start size. A culled system is seen again once this box is.
    static void EstimateBounds(const ParticleSystemModuleBlock& modules, const ParticleSystemRuntimeState& playback, Vector3f& boundsMin, Vector3f& boundsMax);
};
