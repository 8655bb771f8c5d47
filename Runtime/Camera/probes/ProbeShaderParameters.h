#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>

class PerDrawValueTarget;
struct BuiltinShaderParamValues;
struct ShaderKeywordSet;

// Built-in vector indices of the per-object probe values.
enum ProbeBuiltinVector : int
{
    kBuiltinVecProbesOcclusion = 47,
    kBuiltinVecSHAr = 67,
    kBuiltinVecSpecCube0HDR = 98,
    kBuiltinVecSpecCube1HDR = 102,
};
// Built-in texture indices of the two reflection cubemaps.
enum ProbeBuiltinTexture : int
{
    kBuiltinTexSpecCube0 = 20,
    kBuiltinTexSpecCube1 = 21,
};
// The keyword a probe-lit object's passes draw with.
inline constexpr int kKeywordLightProbeSH = 16;

// The spherical-harmonics upload cache of one draw job: the coefficients and mode last uploaded
// (so that unchanged values cost nothing) and the ambient coefficients objects without probes
// take.
struct SHState
{
    SphericalHarmonicsL2 ambient;
    SphericalHarmonicsL2 last;
    int lastMode = 0;
    PerDrawValueTarget* target = nullptr;
    ShaderKeywordSet* keywords = nullptr;
    int caller = 0;
};

// Zero coefficients, mode 0, the probe keyword off; the packed zero written to the built-ins.
void ResetSHState(SHState& state, PerDrawValueTarget& target, ShaderKeywordSet& keywords, int caller);
// The seven packed vectors into the built-ins only (passes drawn outside a batcher).
void SetSHBuiltins(BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords, const SphericalHarmonicsL2& sh, bool probe);
// The packed vectors into the built-ins and appended to the per-draw sheet.
void SetSHParameters(PerDrawValueTarget& target, ShaderKeywordSet& keywords, const SphericalHarmonicsL2& sh, bool probe);
// Pending draws first, so they keep their values.
void SetSHParametersAfterFlush(PerDrawValueTarget& target, ShaderKeywordSet& keywords, const SphericalHarmonicsL2& sh, bool probe);

// The probe-occlusion vector last sent.
struct ProbeOcclusionState
{
    PerDrawValueTarget* target = nullptr;
    Vector4f last = Vector4f(0, 0, 0, 0);
};

void ResetProbeOcclusionState(ProbeOcclusionState& state, PerDrawValueTarget& target);
// Changes smaller than 1e-5 in length keep the value last sent (and the pending batch).
void SetProbeOcclusion(ProbeOcclusionState& state, const Vector4f& occlusion);

// One object's two reflection probes and how they blend; compared byte for byte, so it is
// made zeroed.
struct ReflectionProbeRecord
{
    struct Probe
    {
        Vector3f boxCenter;
        Vector3f boxExtents;
        TextureID texture;
        float hdr[4];
        float position[4];
    };
    Probe probes[2];
    float blend;

    ReflectionProbeRecord();
    bool operator==(const ReflectionProbeRecord& other) const;
    bool operator!=(const ReflectionProbeRecord& other) const { return !(*this == other); }
};

// Both probes an unbounded box at the origin with the default reflection's texture and decode
// values, no box projection, all weight on the first.
ReflectionProbeRecord MakeDefaultReflectionProbeRecord(TextureID texture, const Vector4f& hdr);

struct ReflectionProbeState
{
    ReflectionProbeRecord last;
    int caller = 0;
    PerDrawValueTarget* target = nullptr;
};

// Starts from the default record: its values written to the built-ins, its cubemaps bound.
void ResetReflectionProbeState(ReflectionProbeState& state, PerDrawValueTarget& target, int caller, const ReflectionProbeRecord& defaults);
// The record's values and cubemaps on the device and in the per-draw sheet; callers skip it
// when the record equals the state's last one.
void SetReflectionProbes(PerDrawValueTarget& target, const ReflectionProbeRecord& record);
// What a caller does per object: sets the record only when it differs from the last one.
void UpdateReflectionProbes(ReflectionProbeState& state, const ReflectionProbeRecord& record);
