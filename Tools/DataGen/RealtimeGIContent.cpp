/*
 * Describes a small realtime lighting setup, one floor and one wall lit as a single system, and
 * writes its precomputed data. MakeSystem builds the geometry and its links, from which
 * MakeRealtimeGIFiles produces the named file contents. AddRealtimeGIMapping records the same
 * system in the scene and points the two renderers at their charts, while AddRealtimeGIProbeSet
 * names the probe set. The parts find each other through shared hashes and the same chart layout,
 * so a change to either must be made throughout.
 */
#include "Tools/DataGen/engine/RealtimeGIContent.h"

#include "Content/Manifest/engine/LightProbeSet.h"
#include "Content/Manifest/engine/RealtimeGI.h"
#include "Platform/GI/EnlightenData.h"
#include "Runtime/Graphics/drawing/EnlightenSceneMapping.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Misc/UUID.h"

#include <cstring>

namespace
{
namespace GI = Manifest::RealtimeGI;

// The parameter is a reference to an array of exactly 16 bytes, so a constant of another length
// does not compile.
Hash128 HashOf(const unsigned char (&bytes)[16])
{
    Hash128 hash;
    std::memcpy(hash.bytes, bytes, 16);
    return hash;
}

// The floor's chart is the lower half of the system's output, the wall's the upper half.
Enlighten::SystemDescription MakeSystem()
{
    Enlighten::SystemDescription system;
    system.guid = HashOf(GI::kInputSystemHash);
    // One chart is square, so two stacked charts make the output twice as high as it is wide.
    system.outputWidth = system.albedoWidth = GI::kChartTexels;
    system.outputHeight = system.albedoHeight = GI::kChartTexels * 2;
    const float* c = GI::kCorner;
    const float e = GI::kExtent;
    // Both quads start at the same corner. The floor spans x and z and faces up; the wall spans z
    // and y and faces along x, so they meet along the z edge.
    const float floorU[3] = {e, 0, 0}, floorV[3] = {0, 0, e}, up[3] = {0, 1, 0};
    const float wallU[3] = {0, 0, e}, wallV[3] = {0, e, 0}, right[3] = {1, 0, 0};
    // The number after the cell count picks the entry in the materials list below, 1 for the floor
    // and 0 for the wall. The next two place the chart in the output, so the wall starts one chart
    // height up.
    Enlighten::AddQuad(system, c, floorU, floorV, up, GI::kCells, 1, 0, 0, GI::kChartTexels, GI::kChartTexels);
    Enlighten::AddQuad(system, c, wallU, wallV, right, GI::kCells, 0, 0, GI::kChartTexels, GI::kChartTexels, GI::kChartTexels);
    system.materials = {HashOf(GI::kWallMaterialHash), HashOf(GI::kFloorMaterialHash)};
    // Links are computed from the quads, so this follows both AddQuad calls.
    Enlighten::ComputeLinks(system);
    return system;
}
} // namespace

void AddRealtimeGIMapping(EnlightenSceneMapping& mapping, Object& wallRenderer, Object& floorRenderer)
{
    EnlightenRendererInformation floor;
    floor.renderer = PPtr<Object>(&floorRenderer);
    // Scale in x and y, offset in z and w: the floor's 0 to 1 becomes 0 to 0.5 of the system's
    // height, and the wall's becomes 0.5 to 1. This has to match the chart positions in
    // MakeSystem.
    floor.dynamicLightmapSTInSystem = Vector4f(1, 0.5f, 0, 0);
    floor.instanceHash = HashOf(GI::kFloorMaterialHash);
    EnlightenRendererInformation wall;
    wall.renderer = PPtr<Object>(&wallRenderer);
    wall.dynamicLightmapSTInSystem = Vector4f(1, 0.5f, 0, 0.5f);
    wall.instanceHash = HashOf(GI::kWallMaterialHash);
    // Taken before the renderers are appended, so entries already in the mapping keep their places
    // and the system's range starts at the new floor.
    const uint32_t first = uint32_t(mapping.m_Renderers.size());
    mapping.m_Renderers.push_back(floor);
    mapping.m_Renderers.push_back(wall);
    EnlightenSystemInformation system;
    system.rendererIndex = first;
    system.rendererSize = 2;
    system.atlasIndex = int32_t(mapping.m_SystemAtlases.size());
    system.inputSystemHash = HashOf(GI::kInputSystemHash);
    system.radiositySystemHash = HashOf(GI::kRadiositySystemHash);
    // These pointers are taken after both entries are in, because growing the vector could move
    // them. The system is not yet appended, so the current size is the index it will get; the
    // atlas uses the same number below.
    for (EnlightenRendererInformation* entry : {&mapping.m_Renderers[first], &mapping.m_Renderers[first + 1]})
        entry->systemId = int32_t(mapping.m_Systems.size());
    EnlightenSystemAtlasInformation atlas;
    atlas.atlasSize = GI::kAtlasSize;
    atlas.atlasHash = HashOf(GI::kAtlasHash);
    atlas.firstSystemId = int32_t(mapping.m_Systems.size());
    mapping.m_Systems.push_back(system);
    mapping.m_SystemAtlases.push_back(atlas);
    mapping.m_Probesets.push_back(HashOf(GI::kProbeSetHash));
    // The lookup is rebuilt once both renderers are listed, so it includes them.
    mapping.RebuildRendererLookup();
    // Each renderer samples its chart in the atlas: the system's output (kChartTexels wide, two
    // charts high) at its atlas offset, the renderer's rectangle inside it.
    const float systemScale[2] = {float(GI::kChartTexels) / float(GI::kAtlasSize), float(GI::kChartTexels * 2) / float(GI::kAtlasSize)};
    const float systemOffset[2] = {float(system.atlasOffsetX) / float(GI::kAtlasSize), float(system.atlasOffsetY) / float(GI::kAtlasSize)};
    for (uint32_t i = first; i < first + 2; ++i)
    {
        const EnlightenRendererInformation& entry = mapping.m_Renderers[i];
        Renderer* renderer = dynamic_cast<Renderer*>(i == first ? &floorRenderer : &wallRenderer);
        // An object that is not a Renderer keeps its mapping entry but gets no chart settings.
        if (renderer == nullptr)
            continue;
        const Vector4f& st = entry.dynamicLightmapSTInSystem;
        renderer->SetLightmapTilingOffsetDynamic(Vector4f(st.x * systemScale[0], st.y * systemScale[1], systemOffset[0] + st.z * systemScale[0],
            systemOffset[1] + st.w * systemScale[1]));
        // The two indices share one 32-bit value. The low 16 bits are kept as they were and the
        // atlas index goes into the high 16, so 0xFFFFFFFF with atlas 0 becomes 0x0000FFFF.
        renderer->SetLightmapIndices((renderer->GetLightmapIndices() & 0xFFFFu) | (uint32_t(system.atlasIndex) << 16));
    }
}

// Returns pairs of path and contents; writing them to disk is left to the caller. All the data
// comes from one system and one probe set built here, so the files agree with each other.
std::vector<std::pair<std::string, std::vector<unsigned char>>> MakeRealtimeGIFiles()
{
    const Enlighten::SystemDescription system = MakeSystem();
    const Hash128 hash = HashOf(GI::kRadiositySystemHash);
    const std::string text = Hash128ToString(hash.bytes).c_str();
    // Files are grouped by the first two characters of their hash: one starting with "3f" goes
    // into the folder "3f", with the full hash as its name.
    const std::string stem = std::string(GI::kGIFolder) + "/" + text.substr(0, 2) + "/" + text + ".";
    // The charting image: each chart in its own grey.
    std::vector<uint8_t> charting(size_t(system.outputWidth) * system.outputHeight * 4, 0);
    // Four bytes make a texel, so size / 4 counts the texels and size / 8 is half of them. Rows
    // are stored in order, so the first half is the floor's chart and the second the wall's.
    for (size_t t = 0; t < charting.size() / 4; ++t)
        charting[t * 4] = charting[t * 4 + 1] = charting[t * 4 + 2] = t < charting.size() / 8 ? 0x60 : 0xA0, charting[t * 4 + 3] = 0xFF;
    // The probe set: the scene's four probes, each linked to the clusters it sees.
    namespace P = Manifest::LightProbeSet;
    // Four floats for one probe, x, y, z and 1: three probes lie one edge along x, y and z from
    // the corner, and the last is the corner itself.
    const float probePositions[] = {P::kCorner + P::kEdge, P::kCorner, P::kCorner, 1, P::kCorner, P::kCorner + P::kEdge, P::kCorner, 1, P::kCorner, P::kCorner,
        P::kCorner + P::kEdge, 1, P::kCorner, P::kCorner, P::kCorner, 1};
    const std::vector<float> positions(std::begin(probePositions), std::end(probePositions));
    Enlighten::ProbeSetDescription probes;
    probes.guid = HashOf(GI::kProbeSetHash);
    // Needs the finished system, since the probes are linked to its clusters.
    Enlighten::ComputeProbeLinks(probes, {&system}, positions);
    const std::string probeText = Hash128ToString(probes.guid.bytes).c_str();
    const std::string probeStem = std::string(GI::kGIFolder) + "/" + probeText.substr(0, 2) + "/" + probeText + ".";
    // A 4-byte probe count comes first, then the raw floats: four probes give 4 + 64 = 68 bytes.
    std::vector<unsigned char> positionFile(4 + positions.size() * 4);
    const uint32_t probeCount = uint32_t(positions.size() / 4);
    std::memcpy(positionFile.data(), &probeCount, 4);
    std::memcpy(positionFile.data() + 4, positions.data(), positions.size() * 4);
    return {
        {probeStem + "rpc.neo", Enlighten::WriteRadProbeSetCore(probes)},
        {probeStem + "pos", positionFile},
        {stem + "iws.neo", Enlighten::WriteInputWorkspace(system)},
        {stem + "vis", Enlighten::WriteVisibilityData(system)},
        {stem + "rsc.neo", Enlighten::WriteRadSystemCore(system)},
        {stem + "rgb", Enlighten::WriteRgbxTexture(system.outputWidth, system.outputHeight, charting)},
        {stem + "ecm", Enlighten::WriteRgbxTexture(1, 1, {0, 0, 0, 0})},
        {stem + "caw", Enlighten::WriteClusterAlbedoWorkspaceMaterialData(system)},
    };
}

// The set covers the whole probe list, from offset 0, so the probes must already be in the data;
// called earlier, it would record a size of zero. Its hash is the one used for the mapping's probe
// set and the probe files, whose probes should be the same ones in the same order.
void AddRealtimeGIProbeSet(LightProbes& probes)
{
    LightProbeData& data = probes.GetData();
    ProbeSetIndex index;
    index.m_Hash = HashOf(GI::kProbeSetHash);
    index.m_Offset = 0;
    index.m_Size = int32_t(data.GetNumProbes());
    data.m_ProbeSets.push_back(index);
}
