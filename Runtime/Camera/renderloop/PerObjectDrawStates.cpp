/*
 * Tracks the per-object shader values a draw job sent last, so that repeats can be skipped, and
 * sends a full set of starting values on reset.
 */
#include "Runtime/Camera/renderloop/PerObjectDrawStates.h"

#include "Runtime/Shaders/ShaderKeywordSet.h"

void PerObjectDrawStates::Forget()
{
    sh.lastMode = -1;
    occlusion.last = Vector4f(-1, -1, -1, -1);
}

void PerObjectDrawStates::KeepProbeKeyword(ShaderKeywordSet& keywords) const
{
    if (sh.lastMode > kProbeModeAmbient)
        keywords.Enable(kKeywordLightProbeSH);
}

void PerObjectDrawStates::ApplyProxyVolume(PerDrawValueTarget& target, int index, int mode)
{
    // Both must match to skip: going from volume 3 to index -1 in the same mode still sends, this
    // time with the last argument false, since -1 means no volume.
    if (index == proxyIndex && mode == proxyMode)
        return;
    proxyIndex = index;
    proxyMode = mode;
    ::ApplyProxyVolume(target, proxyVolume, mode, index != -1);
}

void ResetPerObjectDrawStates(PerObjectDrawStates& states, PerDrawValueTarget& target, ShaderKeywordSet& keywords, const ReflectionProbeRecord& defaultReflection)
{
    ResetSHState(states.sh, target, keywords, 0);
    ResetProbeOcclusionState(states.occlusion, target);
    ResetReflectionProbeState(states.reflection, target, 0, defaultReflection);
    SetDefaultProxyVolume(target);
    DefaultProxyVolume(states.proxyVolume);
    ResetLODFadeState(states.lodFade, target);
    ResetLightmapScaleOffsetState(states.lightmap, target);
}
