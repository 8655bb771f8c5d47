#pragma once

#include "Runtime/Misc/Hash128.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The kit's precomputed objects. On disk each object file is: magic, version, the object's
// fixed part, then its data blocks, each {type u16, variant u16, length u32, bytes}. CONTRACT.md
// gives what every block holds.
namespace Enlighten
{
constexpr uint32_t kObjectMagic = 0xAD105174u;
constexpr uint32_t kInputWorkspaceVersion = 17;
constexpr uint32_t kClusterAlbedoVersion = 12;
constexpr uint32_t kRadSystemCoreVersion = 37;
constexpr uint32_t kRadProbeSetCoreVersion = 40;
// The variant every object of this kit is written with: the "neo" code.
constexpr uint16_t kVariantNeo = 5;

struct DataBlock
{
    void* m_Data = nullptr;
    uint32_t m_Length = 0;
    uint16_t m_Type = 0;
    uint16_t m_Variant = 0;
};

struct ClusterRecord
{
    float position[3];
    float normal[3];
    float area;
    uint32_t reserved;
};
static_assert(sizeof(ClusterRecord) == 32);

struct TexelRecord
{
    float position[3];
    float normal[3];
    uint32_t firstLink;
    uint32_t linkCount;
};
static_assert(sizeof(TexelRecord) == 32);

struct Link
{
    uint32_t cluster;
    float weight;
};

struct LinkRange
{
    uint32_t first;
    uint32_t count;
};

struct ProbeLink
{
    uint32_t system;
    uint32_t cluster;
    float weight;
    float direction[3];
};
static_assert(sizeof(ProbeLink) == 24);

// Fixed part 16 bytes; blocks: clusters (always), input points (2), two reserved (8, 16).
struct InputWorkspace
{
    uint32_t m_ClusterCount;
    uint32_t m_PointCount;
    uint32_t m_Reserved[2];
    DataBlock m_Clusters;
    DataBlock m_Points;
    DataBlock m_Reserved8;
    DataBlock m_Reserved16;
};

// Fixed part 16 bytes; blocks: cluster samples, cluster materials.
struct ClusterAlbedoWorkspaceMaterialData
{
    uint32_t m_ClusterCount;
    uint32_t m_AlbedoWidth;
    uint32_t m_AlbedoHeight;
    uint32_t m_MaterialCount;
    DataBlock m_Samples;
    DataBlock m_Materials;
};

// Fixed part 48 bytes, the system GUID first; blocks: texels (always), reserved (8), links (4),
// reserved (1).
struct RadSystemCore
{
    Hash128 m_SystemGuid;
    int32_t m_OutputWidth;
    int32_t m_OutputHeight;
    int32_t m_AlbedoWidth;
    int32_t m_AlbedoHeight;
    uint32_t m_ClusterCount;
    uint32_t m_TexelLinkCount;
    uint32_t m_ClusterLinkCount;
    uint32_t m_Reserved;
    DataBlock m_Texels;
    DataBlock m_Reserved8;
    DataBlock m_Links;
    DataBlock m_Reserved1;
};

// Fixed part 192 bytes, the probe-set GUID first; blocks: probe ranges (1), system GUIDs (8),
// links (2), two reserved (4, 16).
struct RadProbeSetCore
{
    Hash128 m_Guid;
    uint32_t m_ProbeCount;
    uint32_t m_SystemCount;
    uint32_t m_LinkCount;
    uint32_t m_Reserved[41];
    DataBlock m_Probes;
    DataBlock m_Systems;
    DataBlock m_Links;
    DataBlock m_Reserved4;
    DataBlock m_Reserved16;
};

// The charting image of a system, four bytes a texel.
struct RgbxTexture
{
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    uint8_t* m_Pixels = nullptr;
};

constexpr size_t kInputWorkspaceFixedSize = 16;
constexpr size_t kClusterAlbedoFixedSize = 16;
constexpr size_t kRadSystemCoreFixedSize = 48;
constexpr size_t kRadProbeSetCoreFixedSize = 192;

// Sizes and checks the solver relies on: a system holds together when its blocks are as long as
// its counts say and every index stays in range.
bool IsSystemConsistent(const RadSystemCore& core, const InputWorkspace& workspace);
bool IsMaterialDataConsistent(const ClusterAlbedoWorkspaceMaterialData& data, const InputWorkspace& workspace);
bool IsProbeSetConsistent(const RadProbeSetCore& core);

void FreeBlock(DataBlock& block, const char* tag);
void DestroyInputWorkspace(InputWorkspace* object);
void DestroyClusterAlbedoWorkspaceMaterialData(ClusterAlbedoWorkspaceMaterialData* object);
void DestroyRadSystemCore(RadSystemCore* object);
void DestroyRadProbeSetCore(RadProbeSetCore* object);
void DestroyRgbxTexture(RgbxTexture* texture);

// The precompute side: builds the files of one system or probe set.
struct SystemDescription
{
    struct Cluster
    {
        float position[3];
        float normal[3];
        float area;
        // Albedo texels sampled for the cluster's albedo.
        std::vector<uint32_t> albedoTexels;
        uint32_t material;
    };
    struct Texel
    {
        float position[3];
        float normal[3];
        std::vector<Link> links;
    };
    Hash128 guid {};
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
    int32_t albedoWidth = 0;
    int32_t albedoHeight = 0;
    std::vector<Cluster> clusters;
    // Cluster i gathers clusterLinks[i] from the others.
    std::vector<std::vector<Link>> clusterLinks;
    std::vector<Texel> texels;
    std::vector<float> skyVisibility;
    std::vector<Hash128> materials;
};

// Splits a quad (corner, two edges, facing `normal`) into cells x cells clusters of one material,
// and maps the output and albedo texels of the rectangle (x, y, width, height) onto it.
void AddQuad(SystemDescription& system, const float corner[3], const float edgeU[3], const float edgeV[3], const float normal[3], int cells,
    uint32_t material, int x, int y, int width, int height);

// Form factors between clusters and from clusters to texels by the point-to-disc rule with
// unoccluded visibility; sky visibility 1 - what the other clusters cover.
void ComputeLinks(SystemDescription& system);

std::vector<uint8_t> WriteInputWorkspace(const SystemDescription& system);
std::vector<uint8_t> WriteRadSystemCore(const SystemDescription& system);
std::vector<uint8_t> WriteClusterAlbedoWorkspaceMaterialData(const SystemDescription& system);
std::vector<uint8_t> WriteVisibilityData(const SystemDescription& system);
std::vector<uint8_t> WriteRgbxTexture(int32_t width, int32_t height, const std::vector<uint8_t>& pixels);

struct ProbeSetDescription
{
    Hash128 guid {};
    std::vector<Hash128> systems;
    std::vector<std::vector<ProbeLink>> probes;
};
// Links each probe to the clusters of the systems it sees.
void ComputeProbeLinks(ProbeSetDescription& probes, const std::vector<const SystemDescription*>& systems, const std::vector<float>& positions);
std::vector<uint8_t> WriteRadProbeSetCore(const ProbeSetDescription& probes);
} // namespace Enlighten
