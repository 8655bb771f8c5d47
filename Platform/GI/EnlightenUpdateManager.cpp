/*
 * Simulates diffuse light bounces on the CPU: a worker thread iterates the radiosity of every
 * registered system's clusters, then gathers it into output texels and spherical harmonic probes.
 * Changes to lights, environments, systems and probe sets are queued as commands. When Update
 * finds the worker idle, it commits the last results, applies the queue and starts another solve
 * if some system is still unsettled. The worker reads those maps without a lock, so commands must
 * run only while m_Busy is false. The queue itself has no lock either, so the public calls belong
 * on one thread. The free functions at the top turn textures into the per-cluster buffers that
 * SetSystemAlbedo takes.
 */
#include "Platform/GI/EnlightenUpdateManager.h"

#include "Platform/GI/GeoCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Enlighten
{
namespace
{
// Number of solves a system is owed after an input changes. Solve counts it down, and Update stops
// starting work once no system has any left.
constexpr int kSettleFrames = 24;
// Largest change of one radiosity channel between two solves that still counts as settled.
constexpr float kSettledDelta = 1e-4f;

// Cube faces in the engine's order: -x, +x... as the face-orientation table's forward axes.
const float kFaceDirections[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

float Dot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The standard piecewise sRGB curve, which is defined up to 1. Larger values fall back to a plain
// 2.2 power.
float SrgbToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return c == 1.0f ? 1.0f : std::pow(c, 2.2f);
}

// The table holds 16 samples spread evenly over the range, blended linearly. At distance 5 of
// range 10, t is 0.5 and at is 7.5, so entries 7 and 8 count half each. Without a table the same
// point gives 1 / 7.25, about 0.14. A range of zero or less gives no light, which also keeps the
// division valid.
float Falloff(const float* table, float distance, float range)
{
    if (range <= 0.0f || distance >= range)
        return 0.0f;
    const float t = distance / range;
    if (!table)
        return 1.0f / (1.0f + 25.0f * t * t);
    const float at = t * 15.0f;
    // Capped at 14 so that table[i + 1] is at most the last entry, 15.
    const int i = std::min(14, int(at));
    const float f = at - float(i);
    return table[i] * (1.0f - f) + table[i + 1] * f;
}

// State of one material in the caller's workspace, indexed like the material GUIDs. A zeroed
// record means the emission averaged from the texture is kept.
struct DynamicMaterial
{
    uint32_t dynamic;
    float colour[3];
};

// The material block starts with one material index per cluster; the GUID table follows directly
// after it.
const uint32_t* ClusterMaterials(const ClusterAlbedoWorkspaceMaterialData& data)
{
    return static_cast<const uint32_t*>(data.m_Materials.m_Data);
}

const Hash128* MaterialGuids(const ClusterAlbedoWorkspaceMaterialData& data)
{
    return reinterpret_cast<const Hash128*>(ClusterMaterials(data) + data.m_ClusterCount);
}

// Returns the index of the first match, or -1. The index is valid for the DynamicMaterial records
// too.
int FindMaterial(const ClusterAlbedoWorkspaceMaterialData& data, const Hash128& guid)
{
    const Hash128* guids = MaterialGuids(data);
    for (uint32_t m = 0; m < data.m_MaterialCount; ++m)
        if (guids[m] == guid)
            return int(m);
    return -1;
}

// Mean of each cluster's sampled texels.
template<class Texel>
void AverageClusters(const ClusterAlbedoWorkspaceMaterialData& data, int rowPitch, const uint8_t* base, size_t texelSize, float* out, Texel read)
{
    // The sample block is one range per cluster followed by a flat list of texel indices; a
    // range's first counts from the start of that list.
    const auto* ranges = static_cast<const LinkRange*>(data.m_Samples.m_Data);
    const auto* samples = reinterpret_cast<const uint32_t*>(ranges + data.m_ClusterCount);
    for (uint32_t c = 0; c < data.m_ClusterCount; ++c)
    {
        float sum[4] = {0, 0, 0, 0};
        for (uint32_t s = 0; s < ranges[c].count; ++s)
        {
            // A texel index runs row by row over the albedo image: with a width of 8, index 19 is
            // x 3, y 2. The row is then scaled by rowPitch, in bytes, because rows may be padded.
            const uint32_t texel = samples[ranges[c].first + s];
            const uint32_t x = texel % data.m_AlbedoWidth;
            const uint32_t y = texel / data.m_AlbedoWidth;
            float v[4];
            read(base + size_t(y) * rowPitch + x * texelSize, v);
            for (int k = 0; k < 4; ++k)
                sum[k] += v[k];
        }
        // A cluster without samples divides by one and comes out as zeros instead of NaN.
        const float n = ranges[c].count ? float(ranges[c].count) : 1.0f;
        for (int k = 0; k < 4; ++k)
            out[c * 4 + k] = sum[k] / n;
    }
}

// Work shared by the threads of one pass. Each thread claims the next index from the counter, so
// no item runs twice; the manager pointer lets a step notice a stop request.
struct TaskQueue
{
    std::vector<std::function<void()>> items;
    std::atomic<size_t> next {0};
    const MultithreadCpuUpdateManager* manager;
};
} // namespace

// Four floats per cluster, the layout that CpuSystem::SetAlbedo copies.
size_t CalcAlbedoBufferSize(const InputWorkspace& workspace)
{
    return size_t(workspace.m_ClusterCount) * 16;
}

size_t CalcEmissiveBufferSize(const InputWorkspace& workspace)
{
    return size_t(workspace.m_ClusterCount) * 16;
}

// Counts at least one record, so the size is never zero even when there are no materials.
size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData& data)
{
    return std::max<size_t>(1, data.m_MaterialCount) * sizeof(DynamicMaterial);
}

size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData& data)
{
    return std::max<size_t>(1, data.m_MaterialCount) * sizeof(int32_t);
}

// Must run before the workspace is used: UpdateEmissiveBuffer reads the dynamic flag of every
// material that a cluster refers to.
void InitialiseDynamicMaterialWorkspace(void* workspace, const ClusterAlbedoWorkspaceMaterialData& data)
{
    std::memset(workspace, 0, CalcDynamicMaterialWorkspaceSize(data));
}

bool InitialiseAlbedoBufferFromTexture(const uint8_t* texels, int rowPitch, const ClusterAlbedoWorkspaceMaterialData& data, const void*, float* albedo)
{
    if (!texels || !albedo || !data.m_Samples.m_Data)
        return false;
    // Colour is made linear before averaging, so a black and a white texel average to 0.5 in
    // linear light. Alpha is not curve-encoded and is only scaled to 0..1.
    AverageClusters(data, rowPitch, texels, 4, albedo, [](const uint8_t* p, float v[4]) {
        for (int k = 0; k < 3; ++k)
            v[k] = SrgbToLinear(p[k] / 255.0f);
        v[3] = p[3] / 255.0f;
    });
    return true;
}

bool InitialiseEmissiveBufferFromTexture(const uint16_t* texels, int rowPitch, const ClusterAlbedoWorkspaceMaterialData& data, const void* workspace,
    float* emissive)
{
    if (!texels || !emissive || !data.m_Samples.m_Data)
        return false;
    // Texels are four half floats, 8 bytes each, and already linear. They are copied out with
    // memcpy to avoid reading them through a pointer of another type.
    AverageClusters(data, rowPitch, reinterpret_cast<const uint8_t*>(texels), 8, emissive, [](const uint8_t* p, float v[4]) {
        uint16_t h[4];
        std::memcpy(h, p, 8);
        for (int k = 0; k < 4; ++k)
            v[k] = Geo::HalfToFloat(h[k]);
    });
    // Runs last so that dynamic colours replace the texture averages. Without a workspace this
    // returns false, although the averages are already written.
    return UpdateEmissiveBuffer(data, workspace, emissive);
}

bool UpdateAlbedoBuffer(const ClusterAlbedoWorkspaceMaterialData& data, const void* workspace, float* albedo)
{
    return workspace && albedo && data.m_Materials.m_Data;
}

bool UpdateEmissiveBuffer(const ClusterAlbedoWorkspaceMaterialData& data, const void* workspace, float* emissive)
{
    if (!workspace || !emissive || !data.m_Materials.m_Data)
        return false;
    const auto* materials = static_cast<const DynamicMaterial*>(workspace);
    const uint32_t* clusterMaterial = ClusterMaterials(data);
    // A cluster of a dynamic material gets one flat colour and keeps its fourth component. The
    // material index is used unchecked, so it has to be below m_MaterialCount.
    for (uint32_t c = 0; c < data.m_ClusterCount; ++c)
    {
        const DynamicMaterial& m = materials[clusterMaterial[c]];
        if (m.dynamic)
            for (int k = 0; k < 3; ++k)
                emissive[c * 4 + k] = m.colour[k];
    }
    return true;
}

bool SetMaterialEmissiveDynamic(void* lookup, void* workspace, const ClusterAlbedoWorkspaceMaterialData& data, const Hash128& guid)
{
    const int m = lookup && workspace && data.m_Materials.m_Data ? FindMaterial(data, guid) : -1;
    if (m < 0)
        return false;
    static_cast<int32_t*>(lookup)[0] = m;
    // Only raises the flag. The colour stays as last set, black after initialisation, and the
    // emissive buffer changes when UpdateEmissiveBuffer next runs.
    static_cast<DynamicMaterial*>(workspace)[m].dynamic = 1;
    return true;
}

// Stores the colour without making the material dynamic. Both setters are needed, in either order,
// before UpdateEmissiveBuffer shows the colour. Returns false for a GUID that the system doesn't
// use.
bool SetMaterialEmissiveColour(void* lookup, void* workspace, const ClusterAlbedoWorkspaceMaterialData& data, const Hash128& guid, const float colour[3])
{
    const int m = lookup && workspace && data.m_Materials.m_Data ? FindMaterial(data, guid) : -1;
    if (m < 0)
        return false;
    std::memcpy(static_cast<DynamicMaterial*>(workspace)[m].colour, colour, 12);
    return true;
}

// Packs three 9-bit mantissas under one shared 5-bit exponent with a bias of 15. The brightest
// channel picks the exponent, so much darker channels lose precision.
uint32_t PackRGB9E5(const float rgb[3])
{
    // The largest value the format holds: mantissa 511 times 2 to the power 31 - 15 - 9, which is
    // 511 * 128.
    constexpr float kMax = 65408.0f;
    float c[3];
    // NaN and infinity become 0 and negatives are clamped to 0, since the format has no sign and
    // no special values.
    for (int k = 0; k < 3; ++k)
        c[k] = std::isfinite(rgb[k]) ? std::clamp(rgb[k], 0.0f, kMax) : 0.0f;
    const float maxc = std::max({c[0], c[1], c[2]});
    if (maxc <= 0.0f)
        return 0;
    // For a maximum of 1, log2 is 0, the exponent 16 and the scale 1/256, giving mantissa 256. The
    // floor of -16 keeps the stored exponent from going below 0.
    int exponent = std::max(-16, int(std::floor(std::log2(maxc)))) + 1 + 15;
    float scale = std::pow(2.0f, float(exponent - 15 - 9));
    // Rounding can reach 512, which needs a tenth bit. For 1.999 the scale 1/256 gives 512, so the
    // exponent goes up to 17 and the mantissa becomes 256 at scale 1/128.
    if (int(std::floor(maxc / scale + 0.5f)) == 512)
    {
        scale *= 2.0f;
        ++exponent;
    }
    // The exponent takes the top five bits; red sits in the lowest nine, then green, then blue.
    uint32_t out = uint32_t(exponent) << 27;
    for (int k = 0; k < 3; ++k)
        out |= std::min(511u, uint32_t(std::floor(c[k] / scale + 0.5f))) << (9 * k);
    return out;
}

void UnpackRGB9E5(uint32_t packed, float rgb[3])
{
    // The scale that PackRGB9E5 divided by: exponent 16 gives 1/256, so mantissa 256 reads back as
    // 1.
    const float scale = std::pow(2.0f, float(int(packed >> 27) - 15 - 9));
    for (int k = 0; k < 3; ++k)
        rgb[k] = float((packed >> (9 * k)) & 511u) * scale;
}

// Allocates four floats per output texel for each image. CpuSystem::Solve fills them and Commit
// converts them to the texture formats. The destructor releases both textures, so the caller's
// references pass to this object.
SolutionSpace::SolutionSpace(const RadSystemCore& core, IGpuTexture* irradiance, IGpuTexture* directionality, int irradianceFormat)
    : m_Width(core.m_OutputWidth)
    , m_Height(core.m_OutputHeight)
    , m_Textures {irradiance, directionality}
    , m_IrradianceFormat(irradianceFormat)
    , m_Irradiance(size_t(m_Width) * m_Height * 4, 0.0f)
    , m_Direction(size_t(m_Width) * m_Height * 4, 0.0f)
{
}

SolutionSpace::~SolutionSpace()
{
    for (IGpuTexture* texture : m_Textures)
        if (texture)
            texture->Release();
}

// Reads the same buffers that Solve writes, so it may run only while the worker is idle; Update
// ensures this by checking first.
void SolutionSpace::Commit()
{
    m_NewResult = false;
    for (int output = 0; output < 2; ++output)
    {
        IGpuTextureUpdater* updater = m_Textures[output] ? m_Textures[output]->GetTextureUpdater() : nullptr;
        auto* base = updater ? static_cast<uint8_t*>(updater->GetDestination()) : nullptr;
        // An output with no destination to write to is skipped, and its m_Valid flag stays as it
        // was.
        if (!base)
            continue;
        const int pitch = updater->GetRowPitch();
        const bool rgb9e5 = updater->IsFormat(kGpuTextureFormatRGB9E5);
        updater->BeginUpdate();
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
            {
                const size_t i = (size_t(y) * m_Width + x) * 4;
                uint8_t* texel = base + size_t(y) * pitch + size_t(x) * 4;
                if (output == 0 && rgb9e5)
                {
                    const uint32_t packed = PackRGB9E5(&m_Irradiance[i]);
                    std::memcpy(texel, &packed, 4);
                }
                else if (output == 0)
                {
                    // RGBM: alpha carries a shared multiplier and the colour is divided by it. The
                    // multiplier is rounded up to a whole 1/255 step so that the quotient stays
                    // within 1. A brightest channel at half of kRGBMRange gives alpha 128 and
                    // stores that channel as 254. Black would divide by zero, so it is written as
                    // 0.
                    const float* c = &m_Irradiance[i];
                    const float m = std::clamp(std::max({c[0], c[1], c[2]}) / kRGBMRange, 0.0f, 1.0f);
                    const float a = std::ceil(m * 255.0f) / 255.0f;
                    for (int k = 0; k < 3; ++k)
                        texel[k] = a > 0.0f ? uint8_t(std::clamp(c[k] / (a * kRGBMRange), 0.0f, 1.0f) * 255.0f + 0.5f) : 0;
                    texel[3] = uint8_t(a * 255.0f + 0.5f);
                }
                else
                {
                    // Direction components in -1..1 are shifted into 0..1, so zero is stored as
                    // 128. The fourth value, how directional the light is, already lies in 0..1.
                    for (int k = 0; k < 3; ++k)
                        texel[k] = uint8_t(std::clamp(m_Direction[i + k] * 0.5f + 0.5f, 0.0f, 1.0f) * 255.0f + 0.5f);
                    texel[3] = uint8_t(std::clamp(m_Direction[i + 3], 0.0f, 1.0f) * 255.0f + 0.5f);
                }
            }
        updater->EndUpdate();
        m_Valid[output] = true;
    }
    m_Complete = true;
}

void CpuSystem::OnUpdateComplete()
{
    if (m_SolutionSpace && m_SolutionSpace->HasNewResult())
        m_SolutionSpace->Commit();
}

// Keeps pointers to core and workspace instead of copies, so both must outlive the system. The
// consistency check comes first because the code below and Solve index the blocks without further
// range checks.
bool CpuSystem::Initialise(const RadSystemCore& core, const InputWorkspace& workspace)
{
    if (!IsSystemConsistent(core, workspace))
        return false;
    m_Guid = core.m_SystemGuid;
    m_Core = &core;
    m_Workspace = &workspace;
    const size_t n = core.m_ClusterCount;
    m_Albedo.assign(n * 4, 0.0f);
    m_Emissive.assign(n * 4, 0.0f);
    m_Radiosity.assign(n * 4, 0.0f);
    m_Scratch.assign(n * 4, 0.0f);
    // A cluster that no other cluster covers sees the whole sky.
    m_SkyVisibility.assign(n, 1.0f);
    // The link block holds one range per cluster, then all texel links, then all cluster links.
    // The ranges count from the start of the cluster links, hence the skip over m_TexelLinkCount.
    const auto* ranges = static_cast<const LinkRange*>(core.m_Links.m_Data);
    const auto* links = reinterpret_cast<const Link*>(ranges + n) + core.m_TexelLinkCount;
    for (size_t i = 0; i < n; ++i)
    {
        float covered = 0.0f;
        for (uint32_t l = 0; l < ranges[i].count; ++l)
            covered += links[ranges[i].first + l].weight;
        // Link weights are the covered share of the view: weights of 0.25 and 0.35 leave 0.4 for
        // the sky. Sums above 1 are clamped to no sky.
        m_SkyVisibility[i] = std::max(0.0f, 1.0f - covered);
    }
    const auto* clusters = static_cast<const ClusterRecord*>(workspace.m_Clusters.m_Data);
    const auto* texels = static_cast<const TexelRecord*>(core.m_Texels.m_Data);
    const auto* texelLinks = reinterpret_cast<const Link*>(ranges + n);
    // Unit vectors from texel to cluster, stored by link index. Computing them once saves Solve a
    // square root per link. A cluster exactly at the texel's position keeps a zero vector.
    m_TexelLinkDirections.assign(size_t(core.m_TexelLinkCount) * 3, 0.0f);
    for (size_t t = 0; t < size_t(core.m_OutputWidth) * core.m_OutputHeight; ++t)
        for (uint32_t l = 0; l < texels[t].linkCount; ++l)
        {
            const uint32_t index = texels[t].firstLink + l;
            const float* p = clusters[texelLinks[index].cluster].position;
            float d[3] = {p[0] - texels[t].position[0], p[1] - texels[t].position[1], p[2] - texels[t].position[2]};
            const float length = std::sqrt(Dot3(d, d));
            for (int k = 0; k < 3; ++k)
                m_TexelLinkDirections[size_t(index) * 3 + k] = length > 0.0f ? d[k] / length : 0.0f;
        }
    m_Settle = kSettleFrames;
    return true;
}

// Each non-null pointer must supply four floats per cluster; a null one keeps the current values.
// Either way the system is solved again.
void CpuSystem::SetAlbedo(const float* albedo, const float* emissive)
{
    if (albedo)
        std::memcpy(m_Albedo.data(), albedo, m_Albedo.size() * 4);
    if (emissive)
        std::memcpy(m_Emissive.data(), emissive, m_Emissive.size() * 4);
    m_Settle = kSettleFrames;
}

// Performs one iteration, which carries light one bounce further. It writes only to this system
// and its solution space and only reads the manager, so several systems can be solved at once.
// Returns true while the radiosity still changes noticeably.
bool CpuSystem::Solve(const MultithreadCpuUpdateManager& manager)
{
    const RadSystemCore& core = *m_Core;
    const size_t n = core.m_ClusterCount;
    const auto* clusters = static_cast<const ClusterRecord*>(m_Workspace->m_Clusters.m_Data);
    const auto* ranges = static_cast<const LinkRange*>(core.m_Links.m_Data);
    const auto* texelLinks = reinterpret_cast<const Link*>(ranges + n);
    const auto* clusterLinks = texelLinks + core.m_TexelLinkCount;
    const SolverSettings& settings = manager.GetSolverSettings();

    float delta = 0.0f;
    // Each cluster reads the previous iteration's radiosity and writes to m_Scratch, so the result
    // doesn't depend on the order of clusters.
    for (size_t i = 0; i < n; ++i)
    {
        float incoming[3];
        manager.GatherDirect(clusters[i].position, clusters[i].normal, m_SkyVisibility[i], m_Environment, incoming);
        float bounce[3] = {0, 0, 0};
        for (uint32_t l = 0; l < ranges[i].count; ++l)
        {
            const Link& link = clusterLinks[ranges[i].first + l];
            const float* b = &m_Radiosity[size_t(link.cluster) * 4];
            for (int k = 0; k < 3; ++k)
                bounce[k] += link.weight * b[k];
        }
        for (int k = 0; k < 3; ++k)
        {
            // With albedo 0.5, incoming 1, bounce 0.2, bounceScale 1 and emissive 0.1 the new
            // value is 0.5 * 1.2 + 0.1 = 0.7. Emission is added outside the albedo product, so a
            // black surface can still glow.
            const float value = m_Albedo[i * 4 + k] * (incoming[k] + settings.bounceScale * bounce[k]) + m_Emissive[i * 4 + k];
            delta = std::max(delta, std::fabs(value - m_Radiosity[i * 4 + k]));
            m_Scratch[i * 4 + k] = value;
        }
        m_Scratch[i * 4 + 3] = 1.0f;
    }
    // From here m_Radiosity is the new iteration, which the texel gather below and the probe pass
    // read.
    m_Radiosity.swap(m_Scratch);

    // Without a solution space the radiosity still advances, since probes may read it.
    if (m_SolutionSpace)
    {
        const auto* texels = static_cast<const TexelRecord*>(core.m_Texels.m_Data);
        const size_t count = size_t(core.m_OutputWidth) * core.m_OutputHeight;
        for (size_t t = 0; t < count; ++t)
        {
            const TexelRecord& texel = texels[t];
            float irradiance[3] = {0, 0, 0};
            float direction[3] = {0, 0, 0};
            float total = 0.0f;
            for (uint32_t l = 0; l < texel.linkCount; ++l)
            {
                const Link& link = texelLinks[texel.firstLink + l];
                const float* b = &m_Radiosity[size_t(link.cluster) * 4];
                const float* d = &m_TexelLinkDirections[size_t(texel.firstLink + l) * 3];
                // Weights the link's direction by how bright its light is, so the strongest source
                // dominates the mean direction.
                const float luminance = link.weight * (0.3f * b[0] + 0.59f * b[1] + 0.11f * b[2]);
                for (int k = 0; k < 3; ++k)
                {
                    irradiance[k] += link.weight * b[k];
                    direction[k] += luminance * d[k];
                }
                total += luminance;
            }
            float* out = &m_SolutionSpace->m_Irradiance[t * 4];
            for (int k = 0; k < 3; ++k)
                out[k] = irradiance[k] * settings.indirectOutputScale;
            out[3] = 1.0f;
            float* dir = &m_SolutionSpace->m_Direction[t * 4];
            // The length of the summed vectors against the summed luminance tells how much the
            // light agrees in direction. One source gives 1, two equal ones at right angles about
            // 0.71, two opposite ones 0.
            const float length = std::sqrt(Dot3(direction, direction));
            // Light that cancels out or is absent has no direction, so the texel's normal stands
            // in.
            for (int k = 0; k < 3; ++k)
                dir[k] = length > 0.0f ? direction[k] / length : texel.normal[k];
            dir[3] = total > 0.0f ? std::min(1.0f, length / total) : 0.0f;
        }
        m_SolutionSpace->m_NewResult = true;
    }
    // While the solution still moves, the count is held at 1 or more, so the system keeps being
    // solved after its 24 frames are used up. Once settled it may drop below zero, because settled
    // systems are solved along with unsettled ones; Update only tests for more than zero.
    m_Settle = delta < kSettledDelta ? m_Settle - 1 : std::max(m_Settle - 1, 1);
    return delta >= kSettledDelta;
}

// The result holds three runs of coefficients per probe: all of red, then green, then blue. A
// non-null output must have room for probeCount * coefficients * 3 floats and stay valid as long
// as the set, as CommitResults writes to it.
ProbeSet::ProbeSet(const RadProbeSetCore& core, float* output, int probeCount, int coefficients)
    : m_Core(core)
    , m_Output(output)
    , m_ProbeCount(probeCount)
    , m_Coefficients(coefficients)
    , m_Result(size_t(probeCount) * coefficients * 3, 0.0f)
{
}

// Runs at most one item and returns whether more are left. A stop request is noticed between
// items, not within one.
bool ExecuteTaskStep(void* context, void*)
{
    auto* queue = static_cast<TaskQueue*>(context);
    if (!queue || queue->manager->IsStopRequested())
        return false;
    // Relaxed order is enough: the counter only hands out distinct indexes, and the items are all
    // in place before a thread starts on the queue.
    const size_t index = queue->next.fetch_add(1, std::memory_order_relaxed);
    if (index >= queue->items.size())
        return false;
    queue->items[index]();
    return index + 1 < queue->items.size();
}

MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties)
    : m_Properties(properties)
    , m_ThreadGroup(properties.m_ThreadGroup)
{
    // The group's threads must exist before the worker, which hands them tasks.
    if (m_ThreadGroup)
        m_ThreadGroup->CreateThreads();
    // Started in the constructor body, when all members are initialised, because WorkerMain uses
    // the mutex and flags at once.
    m_Worker = std::thread([this] { WorkerMain(); });
}

// The object must have been created with new, and the pointer is dead after this call.
void MultithreadCpuUpdateManager::Release()
{
    delete this;
}

MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager()
{
    // The worker has to be joined before the systems and probe sets it works on are deleted.
    Stop();
    // Solution spaces still held go with their systems.
    for (auto& entry : m_Systems)
    {
        delete entry.second->m_SolutionSpace;
        delete entry.second;
    }
    for (auto& entry : m_ProbeSets)
        delete entry.second;
}

CpuSystem* MultithreadCpuUpdateManager::CreateSystemObject()
{
    return new CpuSystem();
}

// May be called more than once; the destructor calls it as well. Afterwards Update does nothing.
void MultithreadCpuUpdateManager::Stop()
{
    if (m_Stopped)
        return;
    m_Stopped = true;
    {
        // Setting the flag under the mutex keeps the worker from missing the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Quit.store(true, std::memory_order_release);
    }
    m_Wake.notify_all();
    // Joined before the group is taken down, as a solve in progress may still be running tasks on
    // it.
    if (m_Worker.joinable())
        m_Worker.join();
    if (m_ThreadGroup)
        m_ThreadGroup->DestroyThreads();
}

bool MultithreadCpuUpdateManager::IsWorkerBusy() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Busy;
}

// Blocks until the current solve ends, then applies the queued commands. The finished results are
// not committed here; that waits for the next Update.
void MultithreadCpuUpdateManager::FinishPendingWork()
{
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Idle.wait(lock, [this] { return !m_Busy; });
    }
    ApplyCommands();
}

void MultithreadCpuUpdateManager::Enqueue(std::function<void()> command)
{
    // The command runs later, so it must own copies of what it needs. The callers capture GUIDs
    // and values, or pointers whose ownership has passed to the manager.
    m_Commands.push_back(std::move(command));
}

void MultithreadCpuUpdateManager::ApplyCommands()
{
    // The list is swapped out first, so a command that queues another one doesn't alter the vector
    // being walked.
    std::vector<std::function<void()>> commands;
    commands.swap(m_Commands);
    for (auto& command : commands)
        command();
}

void MultithreadCpuUpdateManager::CommitResults()
{
    for (auto& entry : m_Systems)
        entry.second->OnUpdateComplete();
    for (auto& entry : m_ProbeSets)
    {
        ProbeSet& set = *entry.second;
        if (!set.m_NewResult)
            continue;
        set.m_NewResult = false;
        // The output is copied and the counter raised only when the values differ, so a reader can
        // compare GetProbeSetOutputCounter to skip unchanged probes.
        if (set.m_Output && std::memcmp(set.m_Output, set.m_Result.data(), set.m_Result.size() * 4) != 0)
        {
            std::memcpy(set.m_Output, set.m_Result.data(), set.m_Result.size() * 4);
            ++set.m_OutputCounter;
        }
    }
}

void MultithreadCpuUpdateManager::Update()
{
    if (m_Stopped || IsWorkerBusy())
        return;
    // Committing comes before the commands, because a command may delete a system or solution
    // space whose results are still waiting.
    CommitResults();
    ApplyCommands();
    m_SolveSystems.clear();
    bool any = false;
    // One unsettled system is enough to solve all of them, since probes gather light across
    // systems. The pointer list is fixed here for the worker and rebuilt on every pass.
    for (auto& entry : m_Systems)
    {
        m_SolveSystems.push_back(entry.second);
        any = any || entry.second->m_Settle > 0;
    }
    if (!any)
        return;
    m_SolveProbeSets.clear();
    for (auto& entry : m_ProbeSets)
        m_SolveProbeSets.push_back(entry.second);
    {
        // m_Busy is set here and not by the worker, so the manager counts as busy before the
        // worker has even woken.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Busy = true;
        m_SolveRequested = true;
    }
    m_Wake.notify_all();
}

void MultithreadCpuUpdateManager::WorkerMain()
{
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // The condition guards against spurious wake-ups and against a request made before the
            // wait began.
            m_Wake.wait(lock, [this] { return m_SolveRequested || m_Quit.load(std::memory_order_acquire); });
            // Quitting wins over a requested solve. m_Busy is cleared as well, or
            // FinishPendingWork could wait forever on a solve that never runs.
            if (m_Quit.load(std::memory_order_acquire))
            {
                m_Busy = false;
                m_Idle.notify_all();
                return;
            }
            m_SolveRequested = false;
        }
        // The mutex is not held during the solve, so IsWorkerBusy returns at once on the calling
        // thread.
        RunSolve();
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Busy = false;
        }
        m_Idle.notify_all();
    }
}

void MultithreadCpuUpdateManager::RunSolve()
{
    auto run = [this](TaskQueue& queue) {
        queue.manager = this;
        const int threads = m_ThreadGroup ? std::max(1, m_ThreadGroup->GetNumThreads()) : 0;
        // Without a thread group the worker goes through the queue by itself.
        if (threads == 0)
        {
            while (ExecuteTaskStep(&queue, nullptr))
            {
            }
            return;
        }
        // One record per thread, all pointing to the same queue. The records and the queue are
        // locals, so RunTasks must not return while a thread still uses them.
        std::vector<TaskRecord> records(static_cast<size_t>(threads));
        for (int t = 0; t < threads; ++t)
            records[size_t(t)] = {&queue, m_Properties.m_Limiter, reinterpret_cast<void*>(intptr_t(t))};
        m_ThreadGroup->RunTasks(records.data());
    };
    TaskQueue systems;
    for (CpuSystem* system : m_SolveSystems)
        systems.items.push_back([this, system] { system->Solve(*this); });
    run(systems);
    // Probes form a second pass because they read the radiosity that the first one has just
    // written; a stop in between skips them.
    if (IsStopRequested())
        return;
    TaskQueue probes;
    for (ProbeSet* set : m_SolveProbeSets)
        probes.items.push_back([this, set] { SolveProbeSet(*set); });
    run(probes);
}

void MultithreadCpuUpdateManager::SolveProbeSet(ProbeSet& set) const
{
    const RadProbeSetCore& core = set.m_Core;
    const auto* ranges = static_cast<const LinkRange*>(core.m_Probes.m_Data);
    const auto* guids = static_cast<const Hash128*>(core.m_Systems.m_Data);
    const auto* links = static_cast<const ProbeLink*>(core.m_Links.m_Data);
    // GUIDs are looked up once per set. A system that isn't registered stays null and its links
    // add no light.
    std::vector<const CpuSystem*> systems(core.m_SystemCount);
    for (uint32_t s = 0; s < core.m_SystemCount; ++s)
        systems[s] = FindSystem(guids[s]);
    std::fill(set.m_Result.begin(), set.m_Result.end(), 0.0f);
    const int stride = set.m_Coefficients;
    // The caller may have asked for more or fewer probes than the core describes; surplus ones
    // stay at zero.
    const int probes = std::min<int>(set.m_ProbeCount, int(core.m_ProbeCount));
    for (int p = 0; p < probes; ++p)
    {
        float* sh = &set.m_Result[size_t(p) * stride * 3];
        for (uint32_t l = 0; l < ranges[p].count; ++l)
        {
            const ProbeLink& link = links[ranges[p].first + l];
            const CpuSystem* system = systems[link.system];
            // The core was checked without knowing the systems, so the cluster index is tested
            // against the system actually found.
            if (!system || link.cluster >= system->m_Core->m_ClusterCount)
                continue;
            const float* b = system->GetClusterRadiosity(link.cluster);
            const float x = link.direction[0], y = link.direction[1], z = link.direction[2];
            // The nine real spherical harmonics of bands 0 to 2, evaluated in the link's
            // direction.
            const float basis[9] = {0.282095f, 0.488603f * y, 0.488603f * z, 0.488603f * x, 1.092548f * x * y, 1.092548f * y * z,
                0.315392f * (3.0f * z * z - 1.0f), 1.092548f * x * z, 0.546274f * (x * x - y * y)};
            // Radiance b / pi over a solid angle of 4 pi times the weight.
            const float scale = 4.0f * link.weight;
            // With a stride of 9, green's third coefficient is at 9 + 2 = 11. A stride below 9
            // drops the higher ones; anything beyond 9 stays zero.
            for (int k = 0; k < 3; ++k)
                for (int c = 0; c < std::min(9, stride); ++c)
                    sh[k * stride + c] += scale * b[k] * basis[c];
        }
    }
    set.m_NewResult = true;
}

const CpuSystem* MultithreadCpuUpdateManager::FindSystem(const Hash128& guid) const
{
    auto it = m_Systems.find(guid);
    return it == m_Systems.end() ? nullptr : it->second;
}

// Sums the light reaching a point straight from the lights and the sky, without testing for
// occluders between light and point. The caller's sky visibility scales only the sky part.
void MultithreadCpuUpdateManager::GatherDirect(const float* position, const float* normal, float skyVisibility, const Hash128& environment,
    float out[3]) const
{
    out[0] = out[1] = out[2] = 0.0f;
    for (const auto& entry : m_Lights)
    {
        const Light& light = entry.second;
        const float* colour = nullptr;
        float amount = 0.0f;
        if (light.kind == 0)
        {
            // The stored direction is the way the light travels, so it is negated to point towards
            // the light.
            const float* d = light.directional.direction;
            const float toLight[3] = {-d[0], -d[1], -d[2]};
            amount = std::max(0.0f, Dot3(normal, toLight));
            colour = light.directional.colour;
        }
        else
        {
            const float* p = light.kind == 1 ? light.point.position : light.spot.position;
            const float range = light.kind == 1 ? light.point.range : light.spot.range;
            float l[3] = {p[0] - position[0], p[1] - position[1], p[2] - position[2]};
            const float distance = std::sqrt(Dot3(l, l));
            // A light exactly at the point has no direction to normalise and is left out.
            if (distance <= 0.0f)
                continue;
            for (float& c : l)
                c /= distance;
            amount = std::max(0.0f, Dot3(normal, l)) * Falloff(light.hasFalloff ? light.falloff : nullptr, distance, range);
            colour = light.kind == 1 ? light.point.colour : light.spot.colour;
            if (light.kind == 2)
            {
                const float* d = light.spot.direction;
                // l points to the light and d away from it, hence the minus: a point on the cone's
                // axis gives 1.
                const float cosAngle = -Dot3(l, d);
                // The angles span the full cone, so half of each is measured from the axis.
                const float cosOuter = std::cos(light.spot.outerAngle * 0.5f);
                const float cosInner = std::cos(light.spot.innerAngle * 0.5f);
                // Fades from the outer edge to the inner one. When the two angles leave no room
                // between them, it becomes a hard step at the outer edge.
                const float t = cosInner > cosOuter ? std::clamp((cosAngle - cosOuter) / (cosInner - cosOuter), 0.0f, 1.0f) : (cosAngle >= cosOuter ? 1.0f : 0.0f);
                // Smoothstep, which flattens both ends of the fade: a t of 0.25 becomes 0.0625 *
                // 2.5, about 0.16.
                amount *= t * t * (3.0f - 2.0f * t);
            }
        }
        for (int k = 0; k < 3; ++k)
            out[k] += amount * colour[k];
    }
    auto env = m_Environments.find(environment);
    if (env == m_Environments.end() || env->second.empty() || skyVisibility <= 0.0f)
        return;
    float weight = 0.0f;
    float sum[3] = {0, 0, 0};
    // Blends the mean colours of the faces that the normal points towards, by cosine. A normal of
    // (0.6, 0.8, 0) takes 0.6 of +x and 0.8 of +y.
    for (int f = 0; f < 6; ++f)
    {
        const float w = std::max(0.0f, Dot3(normal, kFaceDirections[f]));
        weight += w;
        for (int k = 0; k < 3; ++k)
            sum[k] += w * env->second[size_t(f) * 3 + k];
    }
    // Dividing by the weight sum, 1.4 in that case, makes a uniform sky give the same light for
    // every normal.
    if (weight > 0.0f)
        for (int k = 0; k < 3; ++k)
            out[k] += skyVisibility * sum[k] / weight;
}

// The result is not registered yet and belongs to the caller until AddSystem accepts it. Returns
// null if the data doesn't hold together.
BaseSystem* MultithreadCpuUpdateManager::AllocateSystem(const RadSystemCore* core, const InputWorkspace* workspace, int)
{
    if (!core || !workspace)
        return nullptr;
    CpuSystem* system = CreateSystemObject();
    if (!system->Initialise(*core, *workspace))
    {
        delete system;
        return nullptr;
    }
    return system;
}

// On success the manager owns the system. False means it is null, of another type or has a GUID
// already in the map, and ownership stays with the caller.
bool MultithreadCpuUpdateManager::AddSystem(BaseSystem* system)
{
    auto* cpu = dynamic_cast<CpuSystem*>(system);
    if (!cpu || m_Systems.count(cpu->GetGuid()))
        return false;
    Enqueue([this, cpu] { m_Systems[cpu->GetGuid()] = cpu; });
    // Applied at once if the worker is idle, so that HasSystem sees the system straight away;
    // otherwise it waits in the queue.
    if (!IsWorkerBusy())
        ApplyCommands();
    return true;
}

// Deferred because the worker may hold the pointer in its current list. An unknown GUID is ignored
// when the command runs.
void MultithreadCpuUpdateManager::RemoveSystem(const Hash128& guid)
{
    Enqueue([this, guid] {
        auto it = m_Systems.find(guid);
        if (it == m_Systems.end())
            return;
        // A solution space not released before goes with its system.
        delete it->second->m_SolutionSpace;
        delete it->second;
        m_Systems.erase(it);
    });
}

bool MultithreadCpuUpdateManager::HasSystem(const Hash128& guid) const
{
    return m_Systems.count(guid) != 0;
}

SolutionSpace* MultithreadCpuUpdateManager::AllocateSystemSolutionSpace(const RadSystemCore* core, IGpuTexture* irradiance, IGpuTexture* directionality,
    int irradianceFormat)
{
    if (!core || !irradiance || !directionality || core->m_OutputWidth <= 0 || core->m_OutputHeight <= 0)
        return nullptr;
    return new SolutionSpace(*core, irradiance, directionality, irradianceFormat);
}

void MultithreadCpuUpdateManager::ReleaseSolutionSpaces(SolutionSpace** spaces, int count)
{
    // The pointers are copied, since the caller's array may be gone by the time the command runs.
    std::vector<SolutionSpace*> owned(spaces, spaces + count);
    Enqueue([this, owned] {
        for (SolutionSpace* space : owned)
        {
            // Detached from its system first, or the next solve would write to freed memory.
            for (auto& entry : m_Systems)
                if (entry.second->m_SolutionSpace == space)
                    entry.second->m_SolutionSpace = nullptr;
            delete space;
        }
    });
}

// Only the first space is used; a count of zero detaches the current one.
void MultithreadCpuUpdateManager::SetSystemSolutionSpaces(BaseSystem* system, SolutionSpace** spaces, int count)
{
    system->m_SolutionSpace = count > 0 ? spaces[0] : nullptr;
}

ProbeSet* MultithreadCpuUpdateManager::AllocateProbeSet(const RadProbeSetCore* core, int, const void*, float* output, int probeCount, int coefficients)
{
    if (!core || !IsProbeSetConsistent(*core) || probeCount < 0 || coefficients <= 0)
        return nullptr;
    return new ProbeSet(*core, output, probeCount, coefficients);
}

bool MultithreadCpuUpdateManager::AddProbeSet(ProbeSet* probeSet)
{
    if (!probeSet || m_ProbeSets.count(probeSet->GetGuid()))
        return false;
    Enqueue([this, probeSet] { m_ProbeSets[probeSet->GetGuid()] = probeSet; });
    if (!IsWorkerBusy())
        ApplyCommands();
    return true;
}

void MultithreadCpuUpdateManager::RemoveProbeSet(const Hash128& guid)
{
    Enqueue([this, guid] {
        auto it = m_ProbeSets.find(guid);
        if (it == m_ProbeSets.end())
            return;
        delete it->second;
        m_ProbeSets.erase(it);
    });
}

// Deletes immediately, so it is meant for sets that are not registered; RemoveProbeSet handles
// those in the map.
void MultithreadCpuUpdateManager::ReleaseProbeSet(ProbeSet* probeSet)
{
    delete probeSet;
}

bool MultithreadCpuUpdateManager::HasProbeSet(const Hash128& guid) const
{
    return m_ProbeSets.count(guid) != 0;
}

int32_t MultithreadCpuUpdateManager::GetProbeSetOutputCounter(const Hash128& guid) const
{
    auto it = m_ProbeSets.find(guid);
    return it == m_ProbeSets.end() ? 0 : it->second->m_OutputCounter;
}

// Lights, settings and environments can affect any system, so changing one restarts the countdown
// for all of them.
void MultithreadCpuUpdateManager::MarkAllUnsettled()
{
    for (auto& entry : m_Systems)
        entry.second->m_Settle = kSettleFrames;
}

void MultithreadCpuUpdateManager::SetSolverSettings(const SolverSettings& settings)
{
    Enqueue([this, settings] {
        m_Settings = settings;
        MarkAllUnsettled();
    });
}

void MultithreadCpuUpdateManager::RemoveLight(const Hash128& guid)
{
    Enqueue([this, guid] {
        m_Lights.erase(guid);
        MarkAllUnsettled();
    });
}

// Lights are keyed by GUID, so the same call adds a new light or replaces one, even one of another
// kind.
void MultithreadCpuUpdateManager::UpdateLight(const DirectionalLight& light)
{
    Light record {};
    record.kind = 0;
    record.directional = light;
    Enqueue([this, record] {
        m_Lights[record.directional.guid] = record;
        MarkAllUnsettled();
    });
}

void MultithreadCpuUpdateManager::UpdateLight(const PointLight& light)
{
    Light record {};
    record.kind = 1;
    record.point = light;
    record.hasFalloff = light.falloff != nullptr;
    // The table is copied into the record because the caller's pointer need not outlive this call.
    // GatherDirect reads the copy, never the pointer.
    if (light.falloff)
        std::memcpy(record.falloff, light.falloff, sizeof(record.falloff));
    Enqueue([this, record] {
        m_Lights[record.point.guid] = record;
        MarkAllUnsettled();
    });
}

void MultithreadCpuUpdateManager::UpdateLight(const Spotlight& light)
{
    Light record {};
    record.kind = 2;
    record.spot = light;
    record.hasFalloff = light.falloff != nullptr;
    if (light.falloff)
        std::memcpy(record.falloff, light.falloff, sizeof(record.falloff));
    Enqueue([this, record] {
        m_Lights[record.spot.guid] = record;
        MarkAllUnsettled();
    });
}

// Reduces a cube map to one mean colour per face. The values are face after face, four floats per
// texel with the fourth ignored: at resolution 4, texel 5 of face 2 starts at (2 * 16 + 5) * 4 =
// 148. A resolution of zero reads nothing and stores black faces.
void MultithreadCpuUpdateManager::SetEnvironmentValues(const Hash128& guid, int resolution, const float* values)
{
    std::vector<float> faces(18, 0.0f);
    const size_t texels = size_t(resolution) * resolution;
    for (int f = 0; f < 6 && texels > 0; ++f)
        for (size_t t = 0; t < texels; ++t)
            for (int k = 0; k < 3; ++k)
                faces[size_t(f) * 3 + k] += values[(size_t(f) * texels + t) * 4 + k] / float(texels);
    Enqueue([this, guid, faces] {
        m_Environments[guid] = faces;
        MarkAllUnsettled();
    });
}

void MultithreadCpuUpdateManager::SetEnvironmentNoValues(const Hash128& guid)
{
    Enqueue([this, guid] {
        // Systems still naming this environment simply get no sky light, as GatherDirect skips a
        // missing entry.
        m_Environments.erase(guid);
        MarkAllUnsettled();
    });
}

void MultithreadCpuUpdateManager::InputsChanged()
{
    Enqueue([this] { MarkAllUnsettled(); });
}

// Doesn't wait: while the worker is busy the commands stay queued. FinishPendingWork is the
// blocking counterpart.
void MultithreadCpuUpdateManager::FlushCommands(int)
{
    if (!IsWorkerBusy())
        ApplyCommands();
}

void MultithreadCpuUpdateManager::SetSystemEnvironment(const Hash128& system, const Hash128& environment)
{
    Enqueue([this, system, environment] {
        auto it = m_Systems.find(system);
        if (it != m_Systems.end())
        {
            // Only this system is restarted, since the environment is read per system.
            it->second->m_Environment = environment;
            it->second->m_Settle = kSettleFrames;
        }
    });
}

void MultithreadCpuUpdateManager::SetProbeSetEnvironment(const Hash128& probeSet, const Hash128& environment)
{
    Enqueue([this, probeSet, environment] {
        auto it = m_ProbeSets.find(probeSet);
        if (it != m_ProbeSets.end())
            it->second->m_Environment = environment;
    });
}

// The float count, four per cluster, comes from the registered system, so that system must already
// be in the map. Both arrays are copied here and may be freed after the call.
void MultithreadCpuUpdateManager::SetSystemAlbedo(const Hash128& system, const float* albedo, const float* emissive)
{
    auto it = m_Systems.find(system);
    const size_t n = it == m_Systems.end() ? 0 : it->second->m_Albedo.size();
    std::vector<float> a(albedo ? albedo : nullptr, albedo ? albedo + n : nullptr);
    std::vector<float> e(emissive ? emissive : nullptr, emissive ? emissive + n : nullptr);
    Enqueue([this, system, a, e] {
        auto found = m_Systems.find(system);
        // The system may have been removed or replaced by one of another size before the command
        // runs, so the length is checked again. Without a matching emissive copy the old emission
        // is kept.
        if (found != m_Systems.end() && a.size() == found->second->m_Albedo.size())
            found->second->SetAlbedo(a.data(), e.size() == a.size() ? e.data() : nullptr);
    });
}
} // namespace Enlighten
