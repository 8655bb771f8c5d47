#pragma once

#include <cstddef>
#include <cstdint>

class NoiseModule;
class ParticleBuffer;
struct ParticleSystemMainSettings;

// Four lanes of one coordinate or one result; one lane is one particle.
using NoiseLanes = float[4];

// Analytic derivatives of gradient noise (improved Perlin noise lattice) at the point of each
// lane, each already multiplied by its frequency factor. out[0] and out[1] are the partial
// derivatives along the first and second coordinate (out[1] is 0 in one dimension).
void NoiseDerivatives1D(NoiseLanes out[2], const NoiseLanes coords[3], const NoiseLanes& frequency);
void PerlinNoiseDerivatives2D(NoiseLanes out[2], const NoiseLanes coords[3], const NoiseLanes& frequency);
void PerlinNoiseDerivatives3D(NoiseLanes out[2], const NoiseLanes coords[3], const NoiseLanes& frequency);
// The weighted sum over octaves (frequency times scale, weight times multiplier per octave),
// divided by the sum of the weights.
void NoiseOctaveDerivatives1D(NoiseLanes out[2], const NoiseLanes coords[3], const NoiseLanes& frequency, int octaves, const NoiseLanes& octaveScale,
    const NoiseLanes& octaveMultiplier);
void NoiseOctaveDerivatives2D(NoiseLanes out[2], const NoiseLanes coords[3], const NoiseLanes& frequency, int octaves, const NoiseLanes& octaveScale,
    const NoiseLanes& octaveMultiplier);
void FractalNoiseDerivatives(NoiseLanes out[2], const NoiseLanes coords[3], const NoiseLanes& frequency, int octaves, const NoiseLanes& octaveScale,
    const NoiseLanes& octaveMultiplier);

// One job of a noise pass: particles [first, end) of one system.
struct alignas(16) NoiseJobData
{
    const NoiseModule* module;
    ParticleBuffer* particles;
    uint32_t first;
    uint32_t end;
    float offsets[3]; // lattice offsets in [0, 1], scaled by 100 when used
    float steps[4];   // the pass's time-step lanes
};

// One member per dimension count (1 to 3), octave sum or single octave, and separate or shared
// axes. The job processes its record's range in groups of four.
template<int Dimensions, bool Octaves, bool SeparateAxes>
void NoiseJob(void* data);
// Splits [first, end) into jobs of at most 500 particles (chunks in multiples of four), runs
// them and returns when all are done; one job runs on the calling thread.
template<int Dimensions, bool Octaves, bool SeparateAxes>
void ApplyNoise(const NoiseModule& module, ParticleBuffer& particles, const ParticleSystemMainSettings& settings, size_t first, size_t end, const float steps[4]);
// The chunk size of a range of n particles.
size_t NoiseJobChunk(size_t n, size_t& jobCount);
// Entry i (0 to 511) of the lattice permutation.
int NoisePermutationAt(int i);
// The lattice offsets of a system's random seed.
void NoiseLatticeOffsets(uint32_t seed, float offsets[3]);
