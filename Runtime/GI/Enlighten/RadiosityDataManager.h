#pragma once

#include "Runtime/Misc/Hash128.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <map>
#include <vector>

struct GITexelData;
namespace Enlighten
{
struct ClusterAlbedoWorkspaceMaterialData;
struct DataBlock;
struct InputWorkspace;
struct RadProbeSetCore;
struct RadSystemCore;
struct RgbxTexture;
} // namespace Enlighten

// The precomputed data of one realtime GI system, and the buffers made from it on first use.
struct RadiosityData
{
    RadiosityData() = default;
    ~RadiosityData();
    RadiosityData(const RadiosityData&) = delete;
    RadiosityData& operator=(const RadiosityData&) = delete;

    Enlighten::InputWorkspace* inputWorkspace = nullptr;
    Enlighten::DataBlock* visibilityData = nullptr;
    Enlighten::RadSystemCore* systemCore = nullptr;
    Enlighten::ClusterAlbedoWorkspaceMaterialData* materialData = nullptr;
    Enlighten::RgbxTexture* rgbImage = nullptr;
    GITexelData* ecmImage = nullptr;
    uint8_t* albedoTextureData = nullptr;
    uint16_t* emissiveTextureData = nullptr;
    void* dynamicMaterialWorkspace = nullptr;
    float* albedoBuffer = nullptr;
    float* emissiveBuffer = nullptr;
};

// The albedo texture size of a system's core; false without a core.
bool GetAlbedoTextureSize(const RadiosityData& data, int& width, int& height);
// Makes the five lazy buffers; false unless the input workspace, core and material data exist.
bool EnsureMaterialBuffers(RadiosityData& data);

struct ProbeSetPositions
{
    std::vector<float> positions;
};

struct ProbeSetData
{
    ProbeSetData() = default;
    ~ProbeSetData();
    ProbeSetData(const ProbeSetData&) = delete;
    ProbeSetData& operator=(const ProbeSetData&) = delete;

    Enlighten::RadProbeSetCore* core = nullptr;
    ProbeSetPositions* positions = nullptr;
};

// A sorted list of loaded hashes and the hashes loaded since the last merge.
struct LoadedHashList
{
    std::vector<Hash128> sorted;
    std::vector<Hash128> newlyLoaded;
    void Remove(const Hash128& hash);
    void Merge();
};

// The loaded precomputed data of systems and probe sets, keyed by hash, read from a scene's GI
// folder ("<folder>/<2 hex>/<32 hex>.<ext>").
class RadiosityDataManager
{
public:
    RadiosityDataManager() = default;
    ~RadiosityDataManager();
    RadiosityDataManager(const RadiosityDataManager&) = delete;
    RadiosityDataManager& operator=(const RadiosityDataManager&) = delete;

    RadiosityData* FindSystemData(const Hash128& hash) const;
    ProbeSetData* FindProbeSetData(const Hash128& hash) const;
    // "iws", "vis", then "rsc" with "rgb" and "ecm", then "caw"; true only when all succeeded.
    bool LoadSystemData(const EngineString& giFolder, const Hash128& hash);
    bool LoadProbeSetData(const EngineString& giFolder, const Hash128& hash);
    void EvictSystem(const Hash128& hash);
    void EvictProbeSet(const Hash128& hash);
    void MergeLoaded();
    // Both sorted.
    void EvictSystemsExcept(const std::vector<Hash128>& required);
    void EvictProbeSetsExcept(const std::vector<Hash128>& required);
    const std::vector<Hash128>& GetLoadedSystems() const { return m_Systems.sorted; }
    const std::vector<Hash128>& GetLoadedProbeSets() const { return m_ProbeSets.sorted; }

private:
    RadiosityData& SystemEntry(const Hash128& hash);
    std::map<Hash128, RadiosityData*> m_SystemData;
    std::map<Hash128, ProbeSetData*> m_ProbeSetData;
    LoadedHashList m_Systems;
    LoadedHashList m_ProbeSets;
};

// A count, then that many 16-byte positions; null for a short file.
ProbeSetPositions* ReadProbeSetPositions(class ZizavGeoStream& stream);
void DestroyProbeSetPositions(ProbeSetPositions* positions);
