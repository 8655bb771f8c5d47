#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Misc/Hash128.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <utility>

class RuntimeScene;

// The entries a scene contributed to merged arrays: (scene, first start, first count, second
// start, second count).
struct SceneRange
{
    const RuntimeScene* scene = nullptr;
    int32_t firstStart = 0;
    int32_t firstCount = 0;
    int32_t secondStart = 0;
    int32_t secondCount = 0;
};

struct EnlightenRendererInformation
{
    PPtr<Object> renderer;
    Vector4f dynamicLightmapSTInSystem {1, 1, 0, 0};
    int32_t systemId = 0;
    Hash128 instanceHash {};

    static const char* GetTypeString() { return "EnlightenRendererInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderer, "renderer");
        transfer.Transfer(dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem");
        transfer.Transfer(systemId, "systemId");
        transfer.Transfer(instanceHash, "instanceHash");
    }
};

struct EnlightenSystemInformation
{
    uint32_t rendererIndex = 0;
    uint32_t rendererSize = 0;
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    Hash128 inputSystemHash {};
    Hash128 radiositySystemHash {};

    static const char* GetTypeString() { return "EnlightenSystemInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rendererIndex, "rendererIndex");
        transfer.Transfer(rendererSize, "rendererSize");
        transfer.Transfer(atlasIndex, "atlasIndex");
        transfer.Transfer(atlasOffsetX, "atlasOffsetX");
        transfer.Transfer(atlasOffsetY, "atlasOffsetY");
        transfer.Transfer(inputSystemHash, "inputSystemHash");
        transfer.Transfer(radiositySystemHash, "radiositySystemHash");
    }
};

struct EnlightenSystemAtlasInformation
{
    int32_t atlasSize = 0;
    Hash128 atlasHash {};
    int32_t firstSystemId = 0;

    static const char* GetTypeString() { return "EnlightenSystemAtlasInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(atlasSize, "atlasSize");
        transfer.Transfer(atlasHash, "atlasHash");
        transfer.Transfer(firstSystemId, "firstSystemId");
    }
};

// A terrain cut into numChunksInX x numChunksInY consecutive systems, row by row.
struct EnlightenTerrainChunksInformation
{
    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;

    static const char* GetTypeString() { return "EnlightenTerrainChunksInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstSystemId, "firstSystemId");
        transfer.Transfer(numChunksInX, "numChunksInX");
        transfer.Transfer(numChunksInY, "numChunksInY");
    }
};

// Which renderers make up each realtime GI system, where its output lies, the probe sets and
// the terrain chunk grids of the loaded scenes, with the part each scene contributed.
class EnlightenSceneMapping
{
public:
    static const char* GetTypeString() { return "EnlightenSceneMapping"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const EnlightenRendererInformation* FindRenderer(int32_t rendererInstanceID) const;
    Hash128 GetRendererInputSystemHash(int32_t rendererInstanceID) const;
    const EnlightenRendererInformation* GetFirstRendererOfSystem(int systemIndex) const;
    uint32_t GetRendererCountOfSystem(int systemIndex) const;
    int FindSystemIndex(const Hash128& inputSystemHash) const;
    const EnlightenSystemInformation* FindSystem(const Hash128& inputSystemHash) const;
    const EnlightenSystemAtlasInformation* GetAtlasOfSystem(const EnlightenSystemInformation* system) const;
    const EnlightenSystemAtlasInformation* FindAtlasOfSystem(const Hash128& inputSystemHash) const;
    void CopyRadiositySystemHashes(dynamic_array<Hash128>& out) const;
    void CopyProbesetHashes(dynamic_array<Hash128>& out) const;
    bool FindTerrainChunks(int32_t rendererInstanceID, int& firstSystem, int& chunksInX, int& chunksInY) const;
    bool FindTerrainChunkGrid(const Hash128& inputSystemHash, int& chunksInX, int& chunksInY) const;
    bool GetTerrainChunkScaleOffset(int32_t rendererInstanceID, const Hash128& inputSystemHash, Vector4f& out) const;
    // The entry's scale and offset in its system, re-expressed for UVs that already carry the
    // renderer's own lightmap scale and offset when it has one (null: none).
    static Vector4f GetDynamicLightmapST(const Vector4f* rendererScaleOffset, const EnlightenRendererInformation& entry);
    int FindSceneRange(const RuntimeScene* scene) const;

    void AssignScene(const RuntimeScene* scene);
    void Merge(const RuntimeScene* scene, const EnlightenSceneMapping& other);
    // The first realtime atlas index that moved and the shift, or (-1, 0).
    std::pair<int, int> RemoveScene(int rangeIndex);
    void RebuildRendererLookup();
    // Whether every stored index lies inside its array: each renderer's system, each system's
    // renderer block and atlas, each atlas's first system and each terrain grid's systems.
    bool HasValidIndices() const;
    bool HasSystemsOrProbeSets() const { return !m_Systems.empty() || !m_Probesets.empty(); }

    dynamic_array<EnlightenRendererInformation> m_Renderers;
    dynamic_array<EnlightenSystemInformation> m_Systems;
    dynamic_array<Hash128> m_Probesets;
    dynamic_array<SceneRange> m_SceneRanges;
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases;
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks;
    // (renderer instance ID, index into m_Renderers), sorted, one pair per renderer.
    dynamic_array<std::pair<int32_t, int32_t>> m_RendererLookup;

private:
    // A mapping whose indices point outside its arrays is dropped whole, with an error (true):
    // the queries and the scene cuts index the arrays with them.
    bool RefuseIfIndicesInvalid(const char* when);
    void Clear();
};

template<class TransferFunction>
void EnlightenSceneMapping::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Renderers, "m_Renderers");
    transfer.Transfer(m_Systems, "m_Systems");
    transfer.Transfer(m_Probesets, "m_Probesets");
    transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
    transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        RefuseIfIndicesInvalid("read");
        RebuildRendererLookup();
    }
}
