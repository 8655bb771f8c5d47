#pragma once

class PerDrawValueTarget;
struct BuiltinShaderParamValues;
struct ShaderKeywordSet;

// Built-in vector index of the LOD cross-fade value.
inline constexpr int kBuiltinVecLODFade = 64;
// The keywords of the two LOD fade modes.
inline constexpr int kKeywordLODFadePercentage = 24;
inline constexpr int kKeywordLODFadeCrossfade = 25;

// The LOD-fade value last applied by one draw job. A value's sign selects the fade mode and its
// magnitude is the fade.
struct LODFadeState
{
    PerDrawValueTarget* target = nullptr;
    float last = 0.0f;
};

// "zizav_LODFade" = (0, 0, 0, 0), last value 0.
void ResetLODFadeState(LODFadeState& state, PerDrawValueTarget& target);
// Skips a value that draws like the last one (same sign; negative ones within 1e-6, positive
// ones in the same sixteenth); a change submits the pending draws first. Instanced draws always
// take the value.
void SetLODFade(LODFadeState& state, float value);
// Mode -1 the percentage keyword, 1 the cross-fade keyword, any other neither.
void SetLODFadeKeywords(ShaderKeywordSet& keywords, int mode);
// Value and keywords at once, without comparing (passes drawn one object at a time).
void ApplyLODFade(BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords, float value);
