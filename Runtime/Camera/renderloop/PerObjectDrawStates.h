#pragma once

#include "Runtime/Camera/drawing/LODFadeParameters.h"
#include "Runtime/Camera/probes/LightProbeSampling.h"
#include "Runtime/Camera/lights/LightmapParameters.h"
#include "Runtime/Camera/probes/ProbeShaderParameters.h"
#include "Runtime/Camera/probes/ProxyVolumeParameters.h"

class PerDrawValueTarget;

// A draw job's per-object values, each sent only when it changes.
struct PerObjectDrawStates
{
    SHState sh;
    ProbeOcclusionState occlusion;
    ReflectionProbeState reflection;
    LODFadeState lodFade;
    LightmapScaleOffsetState lightmap;
    ProxyVolumeRecord proxyVolume;
    // The proxy-volume index and probe mode applied last.
    int proxyIndex = -1;
    int proxyMode = kProbeModeAmbient;

    // Passes drawn outside the batcher write the values themselves: the next object sends its own.
    void Forget();
    // The light set-ups clear the probe keyword; it follows the coefficients uploaded last.
    void KeepProbeKeyword(ShaderKeywordSet& keywords) const;
    void ApplyProxyVolume(PerDrawValueTarget& target, int index, int mode);
};

// The values a draw job starts from: no probes, the given default reflection and the default
// proxy volume, no LOD fade or lightmap offset.
void ResetPerObjectDrawStates(PerObjectDrawStates& states, PerDrawValueTarget& target, ShaderKeywordSet& keywords, const ReflectionProbeRecord& defaultReflection);
