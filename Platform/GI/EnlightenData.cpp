/*
 * Checks, releases, builds and serializes precomputed lighting data made of surface clusters,
 * output texels, probes and the weighted links between them. On the building side AddQuad lays out
 * clusters and texels, ComputeLinks derives the links from that geometry, and the Write functions
 * flatten the result into a header followed by typed blocks. The consistency checks walk the same
 * block layouts in loaded objects, so a change to a writer's layout needs the same change in its
 * check. The Destroy functions free an object together with the blocks it owns.
 */
#include "Platform/GI/EnlightenData.h"

#include "Platform/GI/GeoCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Enlighten
{
namespace
{
template<class T>
const T* BlockAs(const DataBlock& block)
{
    return static_cast<const T*>(block.m_Data);
}

// A need of zero bytes is met even by a null block, so an object with no clusters or links passes.
bool BlockHolds(const DataBlock& block, size_t bytes)
{
    return bytes == 0 || (block.m_Data != nullptr && block.m_Length >= bytes);
}

// Collects an object's bytes in order. Values are copied as they lie in memory, so the C++ type
// passed to Put decides how many bytes a field takes; that is why counts are cast to uint32_t
// before they are put.
class Writer
{
public:
    template<class T>
    void Put(const T& value)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T));
    }
    void PutBytes(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
    }
    void Zeros(size_t size) { m_Bytes.insert(m_Bytes.end(), size, 0); }
    void Header(uint32_t version)
    {
        Put(kObjectMagic);
        Put(version);
    }
    // A block: type, variant, length and the bytes.
    void Block(uint16_t type, const std::vector<uint8_t>& data)
    {
        Put(type);
        Put(kVariantNeo);
        Put(uint32_t(data.size()));
        PutBytes(data.data(), data.size());
    }
    // Moves the buffer out, so this is the last call on a writer.
    std::vector<uint8_t> Take() { return std::move(m_Bytes); }

private:
    std::vector<uint8_t> m_Bytes;
};

template<class T>
void Append(std::vector<uint8_t>& out, const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Point-to-disc form factor from a cluster to a receiver.
float FormFactor(const float* receiverPos, const float* receiverNormal, const SystemDescription::Cluster& source)
{
    float d[3] = {source.position[0] - receiverPos[0], source.position[1] - receiverPos[1], source.position[2] - receiverPos[2]};
    const float r2 = Dot(d, d);
    // Points closer than 1e-4 give no usable direction, and the division below would blow up.
    if (r2 <= 1e-8f)
        return 0.0f;
    const float r = std::sqrt(r2);
    for (float& c : d)
        c /= r;
    const float cosReceiver = Dot(receiverNormal, d);
    // The direction runs from receiver to source, so the source faces the receiver when its normal
    // points against it; hence the minus sign.
    const float cosSource = -Dot(source.normal, d);
    if (cosReceiver <= 0.0f || cosSource <= 0.0f)
        return 0.0f;
    // The area in the divisor keeps the factor below 1 at short range, where area / (pi * r2)
    // would grow without bound. An area of 1 facing the receiver at distance 1 gives 1 / (3.14 +
    // 1), about 0.24.
    return source.area * cosReceiver * cosSource / (float(M_PI) * r2 + source.area);
}

// Tests the receiver against every cluster and keeps links in cluster order, dropping weights of
// 1e-5 or less. self is the receiver's own cluster index, or -1 when the receiver is not a
// cluster.
std::vector<Link> GatherLinks(const float* position, const float* normal, const std::vector<SystemDescription::Cluster>& clusters, int self)
{
    std::vector<Link> links;
    for (size_t j = 0; j < clusters.size(); ++j)
    {
        if (int(j) == self)
            continue;
        const float f = FormFactor(position, normal, clusters[j]);
        if (f > 1e-5f)
            links.push_back({uint32_t(j), f});
    }
    return links;
}
} // namespace

// Goes from sizes to contents: dimensions and block lengths are settled first, because the loops
// below read the blocks on the strength of them. True means every link range and cluster index
// stays inside its table.
bool IsSystemConsistent(const RadSystemCore& core, const InputWorkspace& workspace)
{
    if (core.m_OutputWidth <= 0 || core.m_OutputHeight <= 0 || core.m_OutputWidth > 4096 || core.m_OutputHeight > 4096)
        return false;
    if (core.m_AlbedoWidth < 0 || core.m_AlbedoHeight < 0 || core.m_AlbedoWidth > 4096 || core.m_AlbedoHeight > 4096)
        return false;
    if (core.m_ClusterCount != workspace.m_ClusterCount || !BlockHolds(workspace.m_Clusters, size_t(workspace.m_ClusterCount) * sizeof(ClusterRecord)))
        return false;
    // Both sides are at most 4096 by now, so the product stays small.
    const size_t texels = size_t(core.m_OutputWidth) * size_t(core.m_OutputHeight);
    if (!BlockHolds(core.m_Texels, texels * sizeof(TexelRecord)))
        return false;
    const size_t links = size_t(core.m_TexelLinkCount) + core.m_ClusterLinkCount;
    if (!BlockHolds(core.m_Links, size_t(core.m_ClusterCount) * sizeof(LinkRange) + links * sizeof(Link)))
        return false;
    const auto* texel = BlockAs<TexelRecord>(core.m_Texels);
    // Comparing the count with what is left after firstLink avoids a 32-bit sum that could wrap.
    // With 12 links, firstLink 10 and linkCount 0xFFFFFFF8 would add up to 2 and pass; here the
    // count is compared with 2 and refused. The first test keeps the subtraction from wrapping.
    for (size_t t = 0; t < texels; ++t)
        if (texel[t].firstLink > core.m_TexelLinkCount || texel[t].linkCount > core.m_TexelLinkCount - texel[t].firstLink)
            return false;
    // The links block holds one range per cluster, then the texel links, then the cluster links.
    // Cluster ranges count from the start of the cluster links, not from the start of all links.
    const auto* ranges = BlockAs<LinkRange>(core.m_Links);
    for (uint32_t c = 0; c < core.m_ClusterCount; ++c)
        if (ranges[c].first > core.m_ClusterLinkCount || ranges[c].count > core.m_ClusterLinkCount - ranges[c].first)
            return false;
    const auto* link = reinterpret_cast<const Link*>(ranges + core.m_ClusterCount);
    for (size_t l = 0; l < links; ++l)
        if (link[l].cluster >= core.m_ClusterCount || !std::isfinite(link[l].weight))
            return false;
    return true;
}

// Checks the two packed blocks: ranges followed by albedo texel indices, and one material index
// per cluster followed by 16-byte material ids.
bool IsMaterialDataConsistent(const ClusterAlbedoWorkspaceMaterialData& data, const InputWorkspace& workspace)
{
    if (data.m_ClusterCount != workspace.m_ClusterCount || data.m_AlbedoWidth > 4096 || data.m_AlbedoHeight > 4096)
        return false;
    const size_t rangesSize = size_t(data.m_ClusterCount) * sizeof(LinkRange);
    if (!BlockHolds(data.m_Samples, rangesSize))
        return false;
    // The number of samples is not stored but follows from the block's length. The check above has
    // to come first, or the subtraction could wrap.
    const size_t sampleCount = (data.m_Samples.m_Length - rangesSize) / sizeof(uint32_t);
    const auto* ranges = BlockAs<LinkRange>(data.m_Samples);
    const auto* samples = reinterpret_cast<const uint32_t*>(ranges + data.m_ClusterCount);
    const size_t texels = size_t(data.m_AlbedoWidth) * data.m_AlbedoHeight;
    for (uint32_t c = 0; c < data.m_ClusterCount; ++c)
    {
        if (ranges[c].first > sampleCount || ranges[c].count > sampleCount - ranges[c].first)
            return false;
        for (uint32_t s = 0; s < ranges[c].count; ++s)
            if (samples[ranges[c].first + s] >= texels)
                return false;
    }
    if (!BlockHolds(data.m_Materials, size_t(data.m_ClusterCount) * 4 + size_t(data.m_MaterialCount) * 16))
        return false;
    const auto* material = BlockAs<uint32_t>(data.m_Materials);
    for (uint32_t c = 0; c < data.m_ClusterCount; ++c)
        if (material[c] >= data.m_MaterialCount)
            return false;
    return true;
}

// Checks block sizes before reading them, then that each probe's range lies within the links and
// each link names a system in the list.
bool IsProbeSetConsistent(const RadProbeSetCore& core)
{
    if (!BlockHolds(core.m_Probes, size_t(core.m_ProbeCount) * sizeof(LinkRange)) || !BlockHolds(core.m_Systems, size_t(core.m_SystemCount) * 16) ||
        !BlockHolds(core.m_Links, size_t(core.m_LinkCount) * sizeof(ProbeLink)))
        return false;
    const auto* ranges = BlockAs<LinkRange>(core.m_Probes);
    for (uint32_t p = 0; p < core.m_ProbeCount; ++p)
        if (ranges[p].first > core.m_LinkCount || ranges[p].count > core.m_LinkCount - ranges[p].first)
            return false;
    const auto* links = BlockAs<ProbeLink>(core.m_Links);
    for (uint32_t l = 0; l < core.m_LinkCount; ++l)
        if (links[l].system >= core.m_SystemCount)
            return false;
    return true;
}

// Puts a default block in place of the freed one, so the owner keeps no pointer to released
// memory.
void FreeBlock(DataBlock& block, const char* tag)
{
    Geo::GeoFree(block.m_Data, tag);
    block = DataBlock();
}

// The blocks go before the object because their descriptors live inside it. A null object is
// accepted, here and in the other Destroy functions.
void DestroyInputWorkspace(InputWorkspace* object)
{
    if (!object)
        return;
    for (DataBlock* block : {&object->m_Clusters, &object->m_Points, &object->m_Reserved8, &object->m_Reserved16})
        FreeBlock(*block, "InputWorkspace block");
    Geo::GeoFree(object, "InputWorkspace inputWorkspace");
}

void DestroyClusterAlbedoWorkspaceMaterialData(ClusterAlbedoWorkspaceMaterialData* object)
{
    if (!object)
        return;
    FreeBlock(object->m_Samples, "ClusterAlbedoWorkspaceMaterialData block");
    FreeBlock(object->m_Materials, "ClusterAlbedoWorkspaceMaterialData block");
    Geo::GeoFree(object, "ClusterAlbedoWorkspaceMaterialData materialData");
}

void DestroyRadSystemCore(RadSystemCore* object)
{
    if (!object)
        return;
    for (DataBlock* block : {&object->m_Texels, &object->m_Reserved8, &object->m_Links, &object->m_Reserved1})
        FreeBlock(*block, "RadSystemCore block");
    Geo::GeoFree(object, "RadSystemCore system");
}

void DestroyRadProbeSetCore(RadProbeSetCore* object)
{
    if (!object)
        return;
    for (DataBlock* block : {&object->m_Probes, &object->m_Systems, &object->m_Links, &object->m_Reserved4, &object->m_Reserved16})
        FreeBlock(*block, "RadProbeSetCore block");
    Geo::GeoFree(object, "RadProbeSetCore probeSet");
}

void DestroyRgbxTexture(RgbxTexture* texture)
{
    if (!texture)
        return;
    Geo::GeoFree(texture->m_Pixels, "RgbxTexture pixels");
    Geo::GeoFree(texture, "RgbxTexture");
}

// Adds cells * cells clusters and fills a width by height rectangle of output texels at (x, y) for
// one flat quad. The output and albedo sizes must be set beforehand, and cells must be at least 1.
// Calls add up: clusters are appended, while texels in an overlapping rectangle are overwritten.
void AddQuad(SystemDescription& system, const float corner[3], const float edgeU[3], const float edgeV[3], const float normal[3], int cells,
    uint32_t material, int x, int y, int width, int height)
{
    const size_t texelCount = size_t(system.outputWidth) * system.outputHeight;
    // Texels not yet covered by a quad keep a zero normal, which ComputeLinks takes as the sign to
    // skip them.
    if (system.texels.size() < texelCount)
        system.texels.resize(texelCount, SystemDescription::Texel {{0, 0, 0}, {0, 0, 0}, {}});
    const float lengthU = std::sqrt(Dot(edgeU, edgeU));
    const float lengthV = std::sqrt(Dot(edgeV, edgeV));
    // Clusters of earlier quads come first, so this quad's cells are numbered from here.
    const size_t first = system.clusters.size();
    for (int v = 0; v < cells; ++v)
        for (int u = 0; u < cells; ++u)
        {
            SystemDescription::Cluster cluster {};
            // Samples at cell centres: two cells give 0.25 and 0.75 along the edge.
            const float su = (u + 0.5f) / cells;
            const float sv = (v + 0.5f) / cells;
            for (int k = 0; k < 3; ++k)
            {
                cluster.position[k] = corner[k] + su * edgeU[k] + sv * edgeV[k];
                cluster.normal[k] = normal[k];
            }
            // The product of the edge lengths is the quad's area when the edges are perpendicular;
            // each cell gets an equal share.
            cluster.area = lengthU * lengthV / float(cells * cells);
            cluster.material = material;
            system.clusters.push_back(cluster);
        }
    for (int ty = 0; ty < height; ++ty)
        for (int tx = 0; tx < width; ++tx)
        {
            const float su = (tx + 0.5f) / width;
            const float sv = (ty + 0.5f) / height;
            // A negative index turns into a huge unsigned one, so the test below drops it along
            // with those past the end.
            const uint32_t index = uint32_t((y + ty) * system.outputWidth + (x + tx));
            if (index >= texelCount)
                continue;
            SystemDescription::Texel& texel = system.texels[index];
            for (int k = 0; k < 3; ++k)
            {
                // Lifted off the surface a little, so the texel sees its own quad edge-on.
                texel.position[k] = corner[k] + su * edgeU[k] + sv * edgeV[k] + 1e-3f * normal[k];
                texel.normal[k] = normal[k];
            }
            // Finds the cluster cell under the texel centre. With four texels over two cells, the
            // last has su = 0.875 and falls in cell 1; the minimum holds the result inside the
            // grid should rounding reach cells.
            const int cu = std::min(cells - 1, int(su * cells));
            const int cv = std::min(cells - 1, int(sv * cells));
            if (system.albedoWidth > 0 && uint32_t(index) < uint32_t(system.albedoWidth * system.albedoHeight))
                system.clusters[first + size_t(cv) * cells + cu].albedoTexels.push_back(index);
        }
}

// Run this after the last AddQuad, since links refer to clusters by index and sky visibility
// depends on all of them. Cluster links and visibility are rebuilt on each call, but a texel that
// already has links keeps them.
void ComputeLinks(SystemDescription& system)
{
    const auto& clusters = system.clusters;
    system.clusterLinks.assign(clusters.size(), {});
    system.skyVisibility.assign(clusters.size(), 1.0f);
    for (size_t i = 0; i < clusters.size(); ++i)
    {
        system.clusterLinks[i] = GatherLinks(clusters[i].position, clusters[i].normal, clusters, int(i));
        float covered = 0.0f;
        for (const Link& link : system.clusterLinks[i])
            covered += link.weight;
        // What the other clusters leave uncovered is open to the sky: weights of 0.3 and 0.25
        // leave 0.45. The weights are estimates whose sum can pass 1, hence the floor at 0.
        system.skyVisibility[i] = covered < 1.0f ? 1.0f - covered : 0.0f;
    }
    for (SystemDescription::Texel& texel : system.texels)
        if (texel.links.empty() && (texel.normal[0] != 0 || texel.normal[1] != 0 || texel.normal[2] != 0))
            texel.links = GatherLinks(texel.position, texel.normal, clusters, -1);
}

std::vector<uint8_t> WriteInputWorkspace(const SystemDescription& system)
{
    Writer w;
    w.Header(kInputWorkspaceVersion);
    w.Put(uint32_t(system.clusters.size()));
    w.Put(uint32_t(system.clusters.size()));
    w.Zeros(8);
    std::vector<uint8_t> clusters;
    std::vector<uint8_t> points;
    for (const auto& c : system.clusters)
    {
        // Zeroed first, so record fields not set here are written as 0.
        ClusterRecord record {};
        std::memcpy(record.position, c.position, 12);
        std::memcpy(record.normal, c.normal, 12);
        record.area = c.area;
        Append(clusters, record);
        const float point[4] = {c.position[0], c.position[1], c.position[2], 1.0f};
        Append(points, point);
    }
    w.Block(1, clusters);
    w.Block(2, points);
    // Blocks without content are still written with length 0, so the sequence of blocks stays the
    // same for every system.
    w.Block(8, {});
    w.Block(16, {});
    return w.Take();
}

// Builds the tables before the header fields, because the link totals are known only after the
// loops. It needs the lists from ComputeLinks: without them clusterLinks has no range for each
// cluster, which the check expects.
std::vector<uint8_t> WriteRadSystemCore(const SystemDescription& system)
{
    Writer w;
    w.Header(kRadSystemCoreVersion);
    std::vector<uint8_t> texels;
    std::vector<uint8_t> texelLinks;
    uint32_t texelLinkCount = 0;
    for (const auto& t : system.texels)
    {
        TexelRecord record {};
        std::memcpy(record.position, t.position, 12);
        std::memcpy(record.normal, t.normal, 12);
        // A running total gives each texel its start: lists of 2, 0 and 3 links start at 0, 2 and
        // 2, with 5 in all.
        record.firstLink = texelLinkCount;
        record.linkCount = uint32_t(t.links.size());
        Append(texels, record);
        for (const Link& link : t.links)
            Append(texelLinks, link);
        texelLinkCount += uint32_t(t.links.size());
    }
    std::vector<uint8_t> links;
    std::vector<uint8_t> clusterLinks;
    uint32_t clusterLinkCount = 0;
    for (const auto& list : system.clusterLinks)
    {
        Append(links, LinkRange {clusterLinkCount, uint32_t(list.size())});
        for (const Link& link : list)
            Append(clusterLinks, link);
        clusterLinkCount += uint32_t(list.size());
    }
    // This order, texel links before cluster links and both behind the ranges, is the one
    // IsSystemConsistent walks.
    links.insert(links.end(), texelLinks.begin(), texelLinks.end());
    links.insert(links.end(), clusterLinks.begin(), clusterLinks.end());

    w.Put(system.guid);
    w.Put(system.outputWidth);
    w.Put(system.outputHeight);
    w.Put(system.albedoWidth);
    w.Put(system.albedoHeight);
    w.Put(uint32_t(system.clusters.size()));
    w.Put(texelLinkCount);
    w.Put(clusterLinkCount);
    w.Put(uint32_t(0));
    w.Block(1, texels);
    w.Block(8, {});
    w.Block(4, links);
    // Type 1 also marks the texel block, so the type alone does not identify a block here; its
    // position does.
    w.Block(1, {});
    return w.Take();
}

std::vector<uint8_t> WriteClusterAlbedoWorkspaceMaterialData(const SystemDescription& system)
{
    Writer w;
    w.Header(kClusterAlbedoVersion);
    w.Put(uint32_t(system.clusters.size()));
    w.Put(uint32_t(system.albedoWidth));
    w.Put(uint32_t(system.albedoHeight));
    w.Put(uint32_t(system.materials.size()));
    std::vector<uint8_t> samples;
    std::vector<uint8_t> indices;
    uint32_t count = 0;
    std::vector<uint8_t> materials;
    for (const auto& c : system.clusters)
    {
        // The start counts indices, not bytes, and is relative to the first index after all the
        // ranges.
        Append(samples, LinkRange {count, uint32_t(c.albedoTexels.size())});
        for (uint32_t texel : c.albedoTexels)
            Append(indices, texel);
        count += uint32_t(c.albedoTexels.size());
        Append(materials, c.material);
    }
    samples.insert(samples.end(), indices.begin(), indices.end());
    for (const Hash128& guid : system.materials)
        Append(materials, guid);
    w.Block(1, samples);
    w.Block(2, materials);
    return w.Take();
}

// One float per cluster behind a length in bytes, so three clusters give a prefix of 12. Unlike
// the object writers, this one puts no magic or version in front.
std::vector<uint8_t> WriteVisibilityData(const SystemDescription& system)
{
    std::vector<uint8_t> out;
    Append(out, uint32_t(system.skyVisibility.size() * 4));
    for (float v : system.skyVisibility)
        Append(out, v);
    return out;
}

std::vector<uint8_t> WriteRgbxTexture(int32_t width, int32_t height, const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> out;
    Append(out, width);
    Append(out, height);
    out.insert(out.end(), pixels.begin(), pixels.end());
    // Brings the pixels to exactly four bytes each after the 8-byte size, cutting a surplus and
    // filling a shortage with zeros. A 2 by 2 texture is always 24 bytes.
    out.resize(8 + size_t(width) * height * 4);
    return out;
}

// Rebuilds the system list and all probe links. positions holds four floats per probe, of which
// the first three are read. A link's system number is the index in systems, so the list order must
// not change afterwards.
void ComputeProbeLinks(ProbeSetDescription& probes, const std::vector<const SystemDescription*>& systems, const std::vector<float>& positions)
{
    probes.systems.clear();
    for (const SystemDescription* system : systems)
        probes.systems.push_back(system->guid);
    probes.probes.assign(positions.size() / 4, {});
    for (size_t p = 0; p < probes.probes.size(); ++p)
    {
        const float* pos = &positions[p * 4];
        for (size_t s = 0; s < systems.size(); ++s)
            for (size_t c = 0; c < systems[s]->clusters.size(); ++c)
            {
                const auto& cluster = systems[s]->clusters[c];
                float d[3] = {cluster.position[0] - pos[0], cluster.position[1] - pos[1], cluster.position[2] - pos[2]};
                const float r2 = Dot(d, d);
                if (r2 <= 1e-8f)
                    continue;
                const float r = std::sqrt(r2);
                for (float& v : d)
                    v /= r;
                // Only the cluster's facing counts: a probe has no normal and takes light from all
                // around, which is also why the divisor below has the whole sphere, 4 * pi, where
                // FormFactor has pi.
                const float cosSource = -Dot(cluster.normal, d);
                if (cosSource <= 0.0f)
                    continue;
                // Solid angle the cluster covers, as a fraction of the sphere.
                const float weight = cluster.area * cosSource / (4.0f * float(M_PI) * r2 + cluster.area);
                // Keeps the unit direction from probe to cluster next to the weight. No small
                // weight is dropped here, so each probe links to every cluster that faces it.
                probes.probes[p].push_back({uint32_t(s), uint32_t(c), weight, {d[0], d[1], d[2]}});
            }
    }
}

std::vector<uint8_t> WriteRadProbeSetCore(const ProbeSetDescription& probes)
{
    Writer w;
    w.Header(kRadProbeSetCoreVersion);
    std::vector<uint8_t> ranges;
    std::vector<uint8_t> links;
    uint32_t count = 0;
    for (const auto& list : probes.probes)
    {
        // The same running start as in the system writer, here into a links block of its own, so
        // the ranges count from that block's beginning.
        Append(ranges, LinkRange {count, uint32_t(list.size())});
        for (const ProbeLink& link : list)
            Append(links, link);
        count += uint32_t(list.size());
    }
    std::vector<uint8_t> systems;
    for (const Hash128& guid : probes.systems)
        Append(systems, guid);
    w.Put(probes.guid);
    w.Put(uint32_t(probes.probes.size()));
    w.Put(uint32_t(probes.systems.size()));
    w.Put(count);
    // These 164 zero bytes belong to the fixed part of the object; the first block starts right
    // behind them.
    w.Zeros(41 * 4);
    w.Block(1, ranges);
    w.Block(8, systems);
    w.Block(2, links);
    w.Block(4, {});
    w.Block(16, {});
    return w.Take();
}
} // namespace Enlighten
