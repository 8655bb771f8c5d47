/*
 * Turns a world position into blended light probe data. A search first fills a cache with a cell
 * index and corner weights; the interpolating functions then read the cell's corner probes and sum
 * their coefficients or occlusion by those weights. Other functions read a single probe by index
 * and need no cache. Missing data falls back to zero coefficients and to occlusion 1, with one
 * exception for single probes. SampleLightProbesAt chains the steps for the scene's current
 * probes.
 */
#include "Runtime/Camera/LightProbeSampling.h"

#include "Runtime/Graphics/LightProbes.h"

namespace
{
// Guards the lookups into the tetrahedra array: a cache may hold -1, or an index beyond the
// present array if the probe data has changed since the search.
bool IsValidCell(const LightProbes& probes, const ProbeTetrahedronCache& cache)
{
    return cache.index >= 0 && size_t(cache.index) < probes.GetData().m_Tetrahedralization.m_Tetrahedra.size();
}

// The cell's corners: three for an outer cell.
int CornerCount(const Tetrahedron& cell)
{
    return cell.indices[3] < 0 ? 3 : 4;
}

// Null stands for a probe without an entry, including a negative index; callers choose their own
// fallback.
const LightProbeOcclusion* OcclusionOf(const LightProbes& probes, int probe)
{
    const dynamic_array<LightProbeOcclusion>& occlusion = probes.GetBakedLightOcclusion();
    return probe >= 0 && size_t(probe) < occlusion.size() ? &occlusion[size_t(probe)] : nullptr;
}

// The first slot naming the light wins. Callers turn negative lights away beforehand, so an index
// below zero is never compared with the slots.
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
    if (data.m_Tetrahedralization.m_Tetrahedra.empty())
    {
        // Only the index is reset; the weights keep their old values, so the index must be checked
        // before they are used.
        cache.index = -1;
        return false;
    }
    // Goes in as the starting cell and comes back as the cell found.
    int index = hint;
    GetLightProbeInterpolationWeights(data, position, index, cache.weights);
    cache.index = index;
    return true;
}

// Zero weights with a valid index still pass IsValidCell, but interpolate to zero coefficients
// until a search fills the weights again.
void ResetProbeTetrahedron(int index, ProbeTetrahedronCache& cache)
{
    for (float& weight : cache.weights)
        weight = 0.0f;
    cache.index = index;
}

void SampleProbeSH(const LightProbes& probes, int probe, int mode, SphericalHarmonicsL2& out)
{
    const dynamic_array<SphericalHarmonicsL2>& baked = probes.GetBakedCoefficients();
    // The mode is tested as a bit mask, so 3 takes the baked set as well, while 0 and 1 clear the
    // output.
    if ((mode & kProbeModeBaked) != 0 && probe >= 0 && size_t(probe) < baked.size())
        out = baked[size_t(probe)];
    else
        out.Clear();
}

void InterpolateProbeSH(const LightProbes& probes, const ProbeTetrahedronCache& cache, int mode, SphericalHarmonicsL2& out)
{
    // Cleared before the validity check, so an invalid cell leaves zeros rather than the caller's
    // old values, and the sum starts from zero.
    out.Clear();
    if (!IsValidCell(probes, cache))
        return;
    const Tetrahedron& cell = probes.GetData().m_Tetrahedralization.m_Tetrahedra[size_t(cache.index)];
    SphericalHarmonicsL2 corner;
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
    // Channels start at 0 and stay there when no slot names them or the probe has no entry, unlike
    // the interpolated version, which raises unnamed channels to 1.
    float channels[4] = {0, 0, 0, 0};
    if (const LightProbeOcclusion* entry = OcclusionOf(probes, probe))
        for (int slot = 0; slot < LightProbeOcclusion::kSlots; ++slot)
        {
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
    // Tells a channel that summed to 0 because it is fully occluded from one that no corner's
    // slots name.
    bool touched[4] = {false, false, false, false};
    for (int i = 0; i < CornerCount(cell); ++i)
        if (const LightProbeOcclusion* entry = OcclusionOf(probes, cell.indices[i]))
            for (int slot = 0; slot < LightProbeOcclusion::kSlots; ++slot)
            {
                const int channel = entry->m_OcclusionMaskChannel[slot];
                if (channel < 0 || channel >= 4)
                    continue;
                // Corners that don't name the channel add nothing: if one corner of weight 0.25
                // has occlusion 0.4 and the others lack the channel, the result is 0.1.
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
    if (light < 0 || probes.GetBakedLightOcclusion().empty() || !IsValidCell(probes, cache))
        return 1.0f;
    const Tetrahedron& cell = probes.GetData().m_Tetrahedralization.m_Tetrahedra[size_t(cache.index)];
    float sum = 0.0f;
    // Here a corner without the light counts as 1: weight 0.25 at occlusion 0.4 and the other 0.75
    // unlisted give 0.1 + 0.75 = 0.85.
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

bool SampleLightProbesAt(const Vector3f& position, int32_t& hint, SphericalHarmonicsL2& sh, Vector4f& occlusion)
{
    const LightProbes* probes = GetLightProbes();
    // Both early returns leave hint, sh and occlusion untouched, so the caller must supply its own
    // values on false.
    if (probes == nullptr || probes->GetData().GetNumProbes() == 0)
        return false;
    ProbeTetrahedronCache cache;
    if (!FindProbeTetrahedron(*probes, position, hint, cache))
        return false;
    hint = cache.index;
    InterpolateProbeSH(*probes, cache, kProbeModeBaked, sh);
    occlusion = InterpolateProbeOcclusion(*probes, cache);
    return true;
}
