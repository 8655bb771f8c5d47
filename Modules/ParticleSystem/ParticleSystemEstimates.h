#pragma once

struct ParticleSystemModuleBlock;
struct ParticleSystemMainSettings;

// What a system's settings and modules allow before it runs, computed at play.
class ParticleSystemEstimates
{
public:
    // The largest number of particles alive at once, from the rates, lifetimes and bursts.
    static int EstimateParticleCount(const ParticleSystemModuleBlock& modules);
    // Whether the system may be culled and fast-forwarded: its path has a closed form.
    static bool ComputeProceduralOk(const ParticleSystemMainSettings& settings, const ParticleSystemModuleBlock& modules);
};
