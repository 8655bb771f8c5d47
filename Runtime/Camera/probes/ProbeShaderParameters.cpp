/*
 * Sends an object's light-probe coefficients, probe occlusion and reflection-probe values to two
 * places: the target's built-in values and its per-draw sheet. The reset functions write the
 * built-ins only and store the target in the state, so they must run before SetProbeOcclusion or
 * UpdateReflectionProbes, which follow that pointer unchecked. Those two compare new values with
 * the last ones sent and return early when nothing needs sending. Otherwise pending draws are
 * flushed before any value changes, because those draws still rely on the old ones.
 */
#include "Runtime/Camera/probes/ProbeShaderParameters.h"

#include "Runtime/Camera/drawing/PerDrawValueTarget.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstring>
#include <limits>

namespace
{
int VectorID(int index)
{
    return int(ShaderLab::kBuiltinTagVector | uint32_t(index));
}

int BuiltinTextureID(int index)
{
    return int(ShaderLab::kBuiltinTagTexture | uint32_t(index));
}

void PutBuiltin(BuiltinShaderParamValues& builtins, int index, const Vector4f& v)
{
    builtins.vectors[index] = BuiltinShaderParamValues::Vector {v.x, v.y, v.z, v.w};
    // Set on every write, even of an equal value; skipping unchanged values is left to the
    // callers.
    builtins.dirty = 1;
}

// The per-draw sheet was emptied by the batcher, so entries are appended without a lookup.
void AppendVector(PerDrawValueTarget& target, int index, const Vector4f& v)
{
    const float values[4] = {v.x, v.y, v.z, v.w};
    target.GetPerDrawSheet().SetVector(VectorID(index), values, ShaderPropertySheet::kFlagForceAdd);
}

void SetProbeKeyword(ShaderKeywordSet& keywords, bool probe)
{
    // Both cases write, because the set keeps its state between objects: without the Disable, an
    // object without probes would inherit the keyword from the one before it.
    if (probe)
        keywords.Enable(kKeywordLightProbeSH);
    else
        keywords.Disable(kKeywordLightProbeSH);
}

void PackSH(const SphericalHarmonicsL2& sh, Vector4f packed[7])
{
    sh.GetShaderConstants(packed);
}

// HDR, box maximum, box minimum and position of both probes, in built-in order.
void ReflectionVectors(const ReflectionProbeRecord& record, Vector4f out[8])
{
    for (int i = 0; i < 2; ++i)
    {
        const ReflectionProbeRecord::Probe& p = record.probes[i];
        // Infinite extents around a finite centre give +infinity and -infinity here, which is how
        // the default record becomes an unbounded box.
        const Vector3f max = p.boxCenter + p.boxExtents;
        const Vector3f min = p.boxCenter - p.boxExtents;
        // Four vectors per probe: the first fills out[0] to out[3], the second out[4] to out[7].
        // Added to kBuiltinVecSpecCube0HDR (98), the second probe starts at 102, which has to stay
        // equal to kBuiltinVecSpecCube1HDR.
        out[i * 4 + 0] = Vector4f(p.hdr[0], p.hdr[1], p.hdr[2], p.hdr[3]);
        out[i * 4 + 1] = Vector4f(max.x, max.y, max.z, 1.0f);
        // The first probe's minimum carries the blend factor.
        out[i * 4 + 2] = Vector4f(min.x, min.y, min.z, i == 0 ? record.blend : 1.0f);
        out[i * 4 + 3] = Vector4f(p.position[0], p.position[1], p.position[2], p.position[3]);
    }
}

void BindCube(BuiltinShaderParamValues& builtins, int index, TextureID texture)
{
    builtins.textures[index][0] = int32_t(texture.m_ID);
    builtins.textures[index][1] = kTexDimCube;
    builtins.dirty = 1;
}
}

void SetSHBuiltins(BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords, const SphericalHarmonicsL2& sh, bool probe)
{
    SetProbeKeyword(keywords, probe);
    Vector4f packed[7];
    PackSH(sh, packed);
    for (int i = 0; i < 7; ++i)
        PutBuiltin(builtins, kBuiltinVecSHAr + i, packed[i]);
}

void SetSHParameters(PerDrawValueTarget& target, ShaderKeywordSet& keywords, const SphericalHarmonicsL2& sh, bool probe)
{
    // Does not flush, so a caller with draws pending needs SetSHParametersAfterFlush instead. The
    // coefficients are packed again below because SetSHBuiltins keeps its packed vectors to
    // itself.
    SetSHBuiltins(target.GetBuiltins(), keywords, sh, probe);
    Vector4f packed[7];
    PackSH(sh, packed);
    for (int i = 0; i < 7; ++i)
        AppendVector(target, kBuiltinVecSHAr + i, packed[i]);
}

void SetSHParametersAfterFlush(PerDrawValueTarget& target, ShaderKeywordSet& keywords, const SphericalHarmonicsL2& sh, bool probe)
{
    FlushPendingDraws(target);
    ShaderPropertySheet& sheet = target.GetPerDrawSheet();
    // The count is read after the flush, so the room for seven more entries is based on what the
    // sheet holds now.
    sheet.ReserveProperties(sheet.GetPropertyCount() + 7);
    SetSHParameters(target, keywords, sh, probe);
}

void ResetSHState(SHState& state, PerDrawValueTarget& target, ShaderKeywordSet& keywords, int caller)
{
    state.ambient.Clear();
    state.last.Clear();
    state.lastMode = 0;
    state.target = &target;
    state.keywords = &keywords;
    state.caller = caller;
    // Uses the coefficients cleared above, so the built-ins and state.last agree from the start.
    // The sheet is left alone.
    SetSHBuiltins(target.GetBuiltins(), keywords, state.last, false);
}

void ResetProbeOcclusionState(ProbeOcclusionState& state, PerDrawValueTarget& target)
{
    state.target = &target;
    state.last = Vector4f(0, 0, 0, 0);
    PutBuiltin(target.GetBuiltins(), kBuiltinVecProbesOcclusion, state.last);
}

void SetProbeOcclusion(ProbeOcclusionState& state, const Vector4f& occlusion)
{
    // Measured from the value last sent, not from the last one passed in, so a series of tiny
    // steps is still sent once their sum passes the threshold. Squared lengths are compared, which
    // needs no square root: 1e-10 is 1e-5 squared. A NaN component fails the comparison and is
    // sent.
    const Vector4f d = occlusion - state.last;
    if (d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w <= 1e-10f)
        return;
    state.last = occlusion;
    PerDrawValueTarget& target = *state.target;
    FlushPendingDraws(target);
    PutBuiltin(target.GetBuiltins(), kBuiltinVecProbesOcclusion, occlusion);
    AppendVector(target, kBuiltinVecProbesOcclusion, occlusion);
}

ReflectionProbeRecord::ReflectionProbeRecord()
{
    // Clears any padding along with the members, since operator== compares the raw bytes.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

bool ReflectionProbeRecord::operator==(const ReflectionProbeRecord& other) const
{
    // Bytewise equality differs from float equality: 0.0 and -0.0 count as different, which costs
    // one extra upload, while identical NaN bits count as equal.
    return std::memcmp(static_cast<const void*>(this), static_cast<const void*>(&other), sizeof(*this)) == 0;
}

ReflectionProbeRecord MakeDefaultReflectionProbeRecord(TextureID texture, const Vector4f& hdr)
{
    ReflectionProbeRecord record;
    const float infinity = std::numeric_limits<float>::infinity();
    for (ReflectionProbeRecord::Probe& probe : record.probes)
    {
        // boxCenter and position keep the zeros from the constructor.
        probe.boxExtents = Vector3f(infinity, infinity, infinity);
        probe.texture = texture;
        probe.hdr[0] = hdr.x;
        probe.hdr[1] = hdr.y;
        probe.hdr[2] = hdr.z;
        probe.hdr[3] = hdr.w;
    }
    record.blend = 1.0f;
    return record;
}

void ResetReflectionProbeState(ReflectionProbeState& state, PerDrawValueTarget& target, int caller, const ReflectionProbeRecord& defaults)
{
    // An object whose record equals the defaults is then skipped by UpdateReflectionProbes and
    // draws with the built-ins written below, with nothing added to the sheet.
    state.last = defaults;
    state.caller = caller;
    state.target = &target;
    BuiltinShaderParamValues& builtins = target.GetBuiltins();
    Vector4f vectors[8];
    ReflectionVectors(defaults, vectors);
    for (int i = 0; i < 8; ++i)
        PutBuiltin(builtins, kBuiltinVecSpecCube0HDR + i, vectors[i]);
    BindCube(builtins, kBuiltinTexSpecCube0, defaults.probes[0].texture);
    BindCube(builtins, kBuiltinTexSpecCube1, defaults.probes[1].texture);
}

void SetReflectionProbes(PerDrawValueTarget& target, const ReflectionProbeRecord& record)
{
    // Has no access to the state: code calling this directly must keep ReflectionProbeState::last
    // in step itself, or a later UpdateReflectionProbes may skip a needed upload.
    FlushPendingDraws(target);
    BuiltinShaderParamValues& builtins = target.GetBuiltins();
    Vector4f vectors[8];
    ReflectionVectors(record, vectors);
    for (int i = 0; i < 8; ++i)
    {
        PutBuiltin(builtins, kBuiltinVecSpecCube0HDR + i, vectors[i]);
        AppendVector(target, kBuiltinVecSpecCube0HDR + i, vectors[i]);
    }
    ShaderPropertySheet& sheet = target.GetPerDrawSheet();
    for (int i = 0; i < 2; ++i)
    {
        const int index = i == 0 ? kBuiltinTexSpecCube0 : kBuiltinTexSpecCube1;
        BindCube(builtins, index, record.probes[i].texture);
        sheet.SetTextureProperty(BuiltinTextureID(index), record.probes[i].texture, kTexDimCube);
    }
}

void UpdateReflectionProbes(ReflectionProbeState& state, const ReflectionProbeRecord& record)
{
    if (record == state.last)
        return;
    state.last = record;
    SetReflectionProbes(*state.target, record);
}
