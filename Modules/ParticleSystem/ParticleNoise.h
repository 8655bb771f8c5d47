#pragma once

#include <cstddef>
#include <cstdint>

class NoiseModule;
class ParticleData;
struct ParticleSystemSettings;

// Analytic derivatives of gradient noise (improved Perlin noise lattice) at one point, each
// already multiplied by its frequency factor. out[0] and out[1] are the partial derivatives
// along the first and second coordinate (out[1] is 0 in one dimension).
void PerlinNoiseDerivatives1D(float out[2], const float coords[3], float frequency);
void PerlinNoiseDerivatives2D(float out[2], const float coords[3], float frequency);
void PerlinNoiseDerivatives3D(float out[2], const float coords[3], float frequency);
// The weighted sum over octaves (frequency times scale, weight times multiplier per octave),
// divided by the sum of the weights.
void FractalNoiseDerivatives(int dimensions, float out[2], const float coords[3], float frequency, int octaves, float octaveScale, float octaveMultiplier);

// One job of a noise pass: particles [first, end) of one system.
struct alignas(16) NoiseJobData
{
    const NoiseModule* module;
    ParticleData* particles;
    uint32_t first;
    uint32_t end;
    float offsets[3]; // lattice offsets in [0, 1], scaled by 100 when used
    float steps[4];   // the pass's time-step lanes
    int dimensions;
};

void NoiseJob(void* data);
// Splits [first, end) into jobs of at most 500 particles (chunks in multiples of four), runs
// them and returns when all are done; one job runs on the calling thread.
void ApplyNoise(const NoiseModule& module, ParticleData& particles, const ParticleSystemSettings& settings, size_t first, size_t end, const float steps[4],
    int dimensions);
// The chunk size of a range of n particles.
size_t NoiseJobChunk(size_t n, size_t& jobCount);
// Entry i (0 to 511) of the lattice permutation.
int NoisePermutationAt(int i);
// The lattice offsets of a system's random seed.
void NoiseLatticeOffsets(uint32_t seed, float offsets[3]);
