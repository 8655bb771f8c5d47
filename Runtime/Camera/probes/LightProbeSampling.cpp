/*
 * Turns a position or a fixed probe into the light-probe coefficients and occlusion an object is
 * drawn with, and decides whether a renderer uses a proxy volume instead. FindProbeTetrahedron
 * fills a cache with a cell and its weights, and the interpolation functions only read that cache.
 * SampleLightProbesAt chains both steps for the scene's probes. SetObjectSH and GetProbeOcclusion
 * pick between fixed probe and cell and pass the result to the per-draw state. The proxy volume
 * functions check device, settings and renderer before they ask the registry for an index.
 */
#include "Runtime/Camera/probes/LightProbeSampling.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/probes/ProbeShaderParameters.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstring>

namespace
{
// A cache may hold -1, or an index from before the cells changed, so both ends are checked before
// the index is used.
bool IsValidCell(const LightProbes& probes, const ProbeTetrahedronCache& cache)
{
    return cache.index >= 0 && size_t(cache.index) < probes.GetData().m_Tetrahedralization.m_Tetrahedra.size();
}

// The cell's corners: three for an outer cell.
int CornerCount(const Tetrahedron& cell)
{
    return cell.indices[3] < 0 ? 3 : 4;
}

// Null when the probe has no entry, which also covers a negative probe index and an occlusion
// array shorter than the probe list.
const LightProbeOcclusion* OcclusionOf(const LightProbes& probes, int probe)
{
    const dynamic_array<LightProbeOcclusion>& occlusion = probes.GetBakedLightOcclusion();
    return probe >= 0 && size_t(probe) < occlusion.size() ? &occlusion[size_t(probe)] : nullptr;
}

// The first slot that names the light decides. A light in no slot counts as unoccluded, as does a
// probe without an entry.
float SlotOcclusion(const LightProbeOcclusion* entry, int light)
{
    if (entry == nullptr)
        return 1.0f;
    for (int slot = 0; slot < LightProbeOcclusion::kSlots; ++slot)
        if (entry->m_ProbeOcclusionLightIndex[slot] == light)
            return entry->m_Occlusion[slot];
    return 1.0f;
}
}

bool FindProbeTetrahedron(const LightProbes& probes, const Vector3f& position, int hint, ProbeTetrahedronCache& cache)
{
    const LightProbeData& data = probes.GetData();
    // Without cells only the index is reset. The weights keep their old values, so callers have to
    // go by the index or the return value.
    if (data.m_Tetrahedralization.m_Tetrahedra.empty())
    {
        cache.index = -1;
        return false;
    }
    // The index goes in as the cell to start from and comes back as the cell found, so the
    // caller's hint itself is not changed.
    int index = hint;
    GetLightProbeInterpolationWeights(data, position, index, cache.weights);
    cache.index = index;
    return true;
}

// Sets an index without a search. With all weights at zero, interpolating from this cache gives
// zero coefficients.
void ResetProbeTetrahedron(int index, ProbeTetrahedronCache& cache)
{
    for (float& weight : cache.weights)
        weight = 0.0f;
    cache.index = index;
}

void SampleProbeSH(const LightProbes& probes, int probe, int mode, SphericalHarmonicsL2& out)
{
    const dynamic_array<SphericalHarmonicsL2>& baked = probes.GetBakedCoefficients();
    // Assigns or clears first, so the caller need not initialise the output and the realtime part
    // below can simply be added.
    if ((mode & kProbeModeBaked) != 0 && probe >= 0 && size_t(probe) < baked.size())
        out = baked[size_t(probe)];
    else
        out.Clear();
    // The realtime set has one entry of 27 coefficients per probe.
    const float* realtime = probes.GetRealtimeProbeData();
    // The realtime set is a bare pointer without a length, so the probe count is the bound. Probe
    // 1 reads floats 27 to 53; a baked 2 and a realtime 200 there add up to 202.
    if ((mode & kProbeModeRealtime) != 0 && realtime != nullptr && probe >= 0 && probe < probes.GetData().GetNumProbes())
        for (int k = 0; k < 27; ++k)
            out.sh[k] += realtime[size_t(probe) * 27 + size_t(k)];
}

int SceneProbeMode(const LightProbes& probes)
{
    return probes.GetRealtimeProbeData() != nullptr ? kProbeModeBaked | kProbeModeRealtime : kProbeModeBaked;
}

void InterpolateProbeSH(const LightProbes& probes, const ProbeTetrahedronCache& cache, int mode, SphericalHarmonicsL2& out)
{
    // Cleared before the check, so an invalid cell gives zeros and not the caller's old values.
    out.Clear();
    if (!IsValidCell(probes, cache))
        return;
    const Tetrahedron& cell = probes.GetData().m_Tetrahedralization.m_Tetrahedra[size_t(cache.index)];
    SphericalHarmonicsL2 corner;
    // Weights 0.5, 0.25 and 0.25 over terms 1, 2 and 3 give 0.5 + 0.5 + 0.75 = 1.75. For an outer
    // cell the fourth weight is not read, because its corner index is negative.
    for (int i = 0; i < CornerCount(cell); ++i)
    {
        SampleProbeSH(probes, cell.indices[i], mode, corner);
        out.AddWeighted(corner, cache.weights[i]);
    }
}

Vector4f ProbeOcclusionAtProbe(const LightProbes& probes, int probe)
{
    if (probes.GetBakedLightOcclusion().empty())
        return Vector4f(1, 1, 1, 1);
    // Channels start at 0, so one that no slot names stays 0 here, while the cell version below
    // sets it to 1.
    float channels[4] = {0, 0, 0, 0};
    if (const LightProbeOcclusion* entry = OcclusionOf(probes, probe))
        for (int slot = 0; slot < LightProbeOcclusion::kSlots; ++slot)
        {
            // A slot may name no mask channel. Skipping values outside 0 to 3 keeps the write
            // inside the array. Slots that share a channel add up.
            const int channel = entry->m_OcclusionMaskChannel[slot];
            if (channel >= 0 && channel < 4)
                channels[channel] += entry->m_Occlusion[slot];
        }
    return Vector4f(channels[0], channels[1], channels[2], channels[3]);
}

Vector4f InterpolateProbeOcclusion(const LightProbes& probes, const ProbeTetrahedronCache& cache)
{
    if (probes.GetBakedLightOcclusion().empty() || !IsValidCell(probes, cache))
        return Vector4f(1, 1, 1, 1);
    const Tetrahedron& cell = probes.GetData().m_Tetrahedralization.m_Tetrahedra[size_t(cache.index)];
    float channels[4] = {0, 0, 0, 0};
    // Tells a channel that no slot names from one whose slots sum to zero. Only the first kind
    // becomes 1 below; the second is truly occluded and has to stay 0.
    bool touched[4] = {false, false, false, false};
    for (int i = 0; i < CornerCount(cell); ++i)
        if (const LightProbeOcclusion* entry = OcclusionOf(probes, cell.indices[i]))
            for (int slot = 0; slot < LightProbeOcclusion::kSlots; ++slot)
            {
                const int channel = entry->m_OcclusionMaskChannel[slot];
                if (channel < 0 || channel >= 4)
                    continue;
                channels[channel] += cache.weights[i] * entry->m_Occlusion[slot];
                touched[channel] = true;
            }
    for (int channel = 0; channel < 4; ++channel)
        if (!touched[channel])
            channels[channel] = 1.0f;
    return Vector4f(channels[0], channels[1], channels[2], channels[3]);
}

float LightOcclusionAtTetrahedron(const LightProbes& probes, const ProbeTetrahedronCache& cache, int light)
{
    // A negative light leaves early, since it could otherwise match a slot that holds the same
    // negative index.
    if (light < 0 || probes.GetBakedLightOcclusion().empty() || !IsValidCell(probes, cache))
        return 1.0f;
    const Tetrahedron& cell = probes.GetData().m_Tetrahedralization.m_Tetrahedra[size_t(cache.index)];
    float sum = 0.0f;
    // A corner without the light adds its full weight. With weights 0.5, 0.25 and 0.25 and the
    // light only in the first corner's slots at 0.4, the sum is 0.2 + 0.25 + 0.25 = 0.7.
    for (int i = 0; i < CornerCount(cell); ++i)
        sum += cache.weights[i] * SlotOcclusion(OcclusionOf(probes, cell.indices[i]), light);
    return sum;
}

float LightOcclusionAtProbe(const LightProbes& probes, int probe, int light)
{
    if (light < 0 || probes.GetBakedLightOcclusion().empty())
        return 1.0f;
    return SlotOcclusion(OcclusionOf(probes, probe), light);
}

// On false the hint and both outputs are left as they were, so the caller has to choose its own
// lighting. On success the new hint lets the next call start from the cell found now.
bool SampleLightProbesAt(const Vector3f& position, int32_t& hint, SphericalHarmonicsL2& sh, Vector4f& occlusion)
{
    const LightProbes* probes = GetLightProbes();
    if (probes == nullptr || probes->GetData().GetNumProbes() == 0)
        return false;
    ProbeTetrahedronCache cache;
    if (!FindProbeTetrahedron(*probes, position, hint, cache))
        return false;
    hint = cache.index;
    InterpolateProbeSH(*probes, cache, SceneProbeMode(*probes), sh);
    occlusion = InterpolateProbeOcclusion(*probes, cache);
    return true;
}

namespace
{
// Compares bits, not numbers: 0 and -0 differ and cost one more upload, while a NaN with the same
// bits counts as equal and isn't sent again.
bool SameSH(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b)
{
    return std::memcmp(a.sh, b.sh, sizeof(a.sh)) == 0;
}
}

void SetObjectSH(SHState& state, const SphericalHarmonicsL2* coefficients, const LightProbes* probes, const ObjectProbeSource& source, int mode)
{
    SphericalHarmonicsL2 sh;
    if (mode == kProbeModeCustomSH)
    {
        if (coefficients != nullptr)
            sh = *coefficients;
        else
            sh.Clear();
    }
    else if (mode == 2 || mode == 4 || mode == 6)
    {
        // Without probes the object gets zero coefficients but keeps its probe mode, so the
        // keyword stays on.
        if (probes == nullptr)
            sh.Clear();
        else if (source.fixedProbe)
            SampleProbeSH(*probes, source.probe, mode, sh);
        else
            InterpolateProbeSH(*probes, source.tetrahedron, mode, sh);
    }
    else
    {
        // Unknown modes are folded into ambient before the comparison, so mode 9 followed by mode
        // 0 sends nothing new.
        sh = state.ambient;
        mode = kProbeModeAmbient;
    }
    // The mode is compared as well as the values because it decides the keyword: equal
    // coefficients under another mode still have to be sent.
    if (state.lastMode == mode && SameSH(state.last, sh))
        return;
    state.last = sh;
    state.lastMode = mode;
    SetSHParametersAfterFlush(*state.target, *state.keywords, sh, mode != kProbeModeAmbient);
}

void GetProbeOcclusion(ProbeOcclusionState& state, const LightProbes* probes, const ObjectProbeSource& source, int perObject)
{
    Vector4f occlusion(1, 1, 1, 1);
    if (perObject == 1 && probes != nullptr)
        occlusion = source.fixedProbe ? ProbeOcclusionAtProbe(*probes, source.probe) : InterpolateProbeOcclusion(*probes, source.tetrahedron);
    SetProbeOcclusion(state, occlusion);
}

bool IsLightProbeProxyVolumeSupported(int renderer, bool has3DTextures)
{
    // A device whose number isn't listed gets no volumes, whatever its 3D texture support.
    static const int kRenderers[] = {2, 18, 17, 14, 13, 21, 16, 23};
    return std::find(std::begin(kRenderers), std::end(kRenderers), renderer) != std::end(kRenderers) && has3DTextures;
}

void IsProxyVolumeUsable(ProxyVolumeUsage& out)
{
    // Starts as not usable, so each early return below reports that. The device is checked for
    // existence before its renderer is asked for.
    out.usable = 0;
    out.reserved = 0;
    const LightProbes* probes = GetLightProbes();
    if (probes == nullptr || probes->GetData().GetNumProbes() == 0 || !IsGfxDevice())
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!IsLightProbeProxyVolumeSupported(GetGfxDevice().GetRenderer(), caps.has3DTextures))
        return;
    const GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return;
    const TierGraphicsSettings* tiers[] = {&settings->m_TierSettings_Tier1, &settings->m_TierSettings_Tier2, &settings->m_TierSettings_Tier3};
    // The clamp keeps the index within the three tiers: -1 reads the first and 5 the third.
    out.usable = tiers[std::clamp(caps.activeTier, 0, 2)]->enableLPPV ? 1 : 0;
}

int GetProxyVolumeIndex(const ProxyVolumeRegistry* registry, const Renderer& renderer)
{
    const uint32_t usage = (renderer.GetFlags() & Renderer::kLightProbeMask) >> Renderer::kLightProbeShift;
    if (registry == nullptr || usage != 2)
        return -1;
    // The renderer's own volume wins. If its game object has none, the search goes on to the
    // override and doesn't end with -1 here.
    if (renderer.GetRendererType() <= 10)
        if (const GameObject* own = renderer.GetGameObjectPtr())
            if (const int index = registry->FindVolumeIndex(*own); index >= 0)
                return index;
    Object* object = FindObjectByInstanceID(renderer.GetLightProbeVolumeOverride());
    // An ID can belong to any kind of object, so the type is checked before the cast.
    const GameObject* other = object != nullptr && object->Is<GameObject>() ? static_cast<GameObject*>(object) : nullptr;
    return other != nullptr ? registry->FindVolumeIndex(*other) : -1;
}

Object* FindObjectByInstanceID(int32_t instanceID)
{
    // 0 means no object and is answered without a lookup.
    return instanceID == 0 ? nullptr : Object::IDToPointer(instanceID);
}
