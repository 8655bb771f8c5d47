#pragma once

#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>

class LightProbes;

// Probe modes: bit 2 takes the baked coefficients (bit 4, a second coefficient set, has no
// source in this player).
enum ProbeMode : int
{
    kProbeModeAmbient = 0,
    kProbeModeCustomSH = 1,
    kProbeModeBaked = 2,
};

// The cell an object was last found in and its weights; index -1 when none.
struct ProbeTetrahedronCache
{
    float weights[4] = {0, 0, 0, 0};
    int32_t index = -1;
};

// Searches the cell holding the position from the hint; false (index -1) without cells.
bool FindProbeTetrahedron(const LightProbes& probes, const Vector3f& position, int hint, ProbeTetrahedronCache& cache);
void ResetProbeTetrahedron(int index, ProbeTetrahedronCache& cache);
// One probe's coefficients for the mode (zero when the mode or the probe has none).
void SampleProbeSH(const LightProbes& probes, int probe, int mode, SphericalHarmonicsL2& out);
// The cell's probes (three for an outer cell) weighted; zero for an invalid cell.
void InterpolateProbeSH(const LightProbes& probes, const ProbeTetrahedronCache& cache, int mode, SphericalHarmonicsL2& out);

// The four shadow-mask channels' occlusion at a probe, or interpolated over a cell; (1, 1, 1, 1)
// without occlusion data (and, for a cell, in channels no slot names).
Vector4f ProbeOcclusionAtProbe(const LightProbes& probes, int probe);
Vector4f InterpolateProbeOcclusion(const LightProbes& probes, const ProbeTetrahedronCache& cache);
// How much of light `light` reaches the cell or the probe: 1 for a light not among the slots.
float LightOcclusionAtTetrahedron(const LightProbes& probes, const ProbeTetrahedronCache& cache, int light);
float LightOcclusionAtProbe(const LightProbes& probes, int probe, int light);

// What the scene's probes give an object at the position: its coefficients and occlusion. The
// hint is the cell the object was last found in, updated. False when the scene has no probes.
bool SampleLightProbesAt(const Vector3f& position, int32_t& hint, SphericalHarmonicsL2& sh, Vector4f& occlusion);
