#pragma once

#include "Platform/GI/EnlightenUpdateManager.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/GI/Enlighten/RadiosityDataManager.h"
#include "Runtime/Misc/Hash128.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class AtlasedSystem;
class Light;
class HLRTManager;
class HLRTThreadGroup;
class LightmapSettings;
class EnlightenSceneMapping;
class Texture2D;
struct AtlasOutputRecord;

// The single owner of realtime GI: loads the scenes' GI data into the solver, feeds it lights,
// the environment and the materials' albedo and emission each frame, and hands its lightmaps
// and probe values to the renderers. Main thread only; the solve runs on the kit's threads.
class EnlightenRuntimeManager : public IEnlighten
{
public:
    struct Settings
    {
        int32_t mode = 1;
        float indirectOutputScale = 1.0f;
        float bounceScale = 0.9f;
        float temporalCoherenceThreshold = 1.0f;
        float fourth = 0.0625f;
        float fifth = 1.0f;
        int32_t extra = 0;
        uint8_t flags = 60;
    };
    struct LightRecord
    {
        Hash128 hash;
        int32_t instanceID;
        bool operator<(const LightRecord& other) const { return hash < other.hash; }
    };
    static constexpr int kEnvironmentResolution = 8;
    // Each realtime probe: order-2 spherical harmonics for red, green and blue.
    static constexpr int kProbeFloats = 27;

    EnlightenRuntimeManager();
    ~EnlightenRuntimeManager() override;

    bool SetRendererEmissiveColor(int32_t rendererInstanceID, const float colour[4]) override;
    bool QueueMaterialUpdate(int32_t instanceID) override;
    void OnSceneLoaded(const RuntimeScene* scene, int loadMode) override;
    void LoadScene(const RuntimeScene* scene, bool additive, const EngineString& giFolder) override;
    bool IntegrateScene(float budgetMs, const RuntimeScene* scene, LightmapSettings* settings, void* unused) override;
    void QueueAllMaterialUpdates() override;
    void InvalidateEnvironment() override;
    void SetSceneLoadPending() override { m_SceneLoadPending = true; }
    bool IsRealtimeLightmapFormatRGB9e5() const override { return m_OutputTextureFormat == 22; }

    // The per-frame step (player-loop slot 88).
    void Update();
    bool AreRealtimeOutputsReady() const;
    Texture2D* GetSystemOutputTexture(const Hash128& radiosityHash, int index) const;
    const std::vector<float>& GetRealtimeProbeData() const { return m_RealtimeProbeData; }
    int32_t GetAlbedoUpdateCounter() const { return m_AlbedoUpdateCounter; }
    int32_t GetOutputCounter() const { return m_OutputCounter; }
    HLRTManager* GetUpdateManager() const { return m_UpdateManager; }
    RadiosityDataManager& GetDataCache() { return m_DataCache; }
    size_t GetSystemCount() const { return m_SystemsRegistry.size(); }
    const std::vector<Hash128>& GetMaterialQueue() const { return m_MaterialQueue; }
    const std::vector<Hash128>& GetAlbedoApplyQueue() const { return m_AlbedoApplyQueue; }
    // Test seams: the processor count the thread count is computed from.
    void SetProcessorCount(int count) { m_ProcessorCount = count; }
    int GetWorkerThreadCount() const { return m_WorkerThreadCount; }
    // The falloff table the solver's point and spot lights take, made on first use; the manager
    // holds one reference and each light sent to the solver another.
    SharedLightData::ZizavInputLightFalloffTable* GetFalloffTableHandle();

private:
    struct SystemEntry
    {
        Hash128 radiosityHash;
        Hash128 inputHash;
        bool operator<(const SystemEntry& other) const { return radiosityHash < other.radiosityHash; }
    };
    struct ProbeSetEntry
    {
        Enlighten::ProbeSet* probeSet;
        int32_t lastOutputCounter;
    };

    void CreateUpdateManager();
    int ComputeThreadCount() const;
    bool NeedsRecreate() const;
    void SendSolverSettings(bool force);
    void RemoveEverything(bool evict);
    void ApplyDataCache();
    void SyncLightProbes();
    void UpdateSystems(std::vector<Hash128> required, bool evictRemoved, bool additiveOnly);
    void UpdateProbeSets(std::vector<Hash128> required, bool evictRemoved);
    void AddSystem(const Hash128& radiosityHash, EnlightenSceneMapping* mapping);
    void RemoveSystem(const SystemEntry& entry);
    bool AddProbeSet(const Hash128& hash);
    void RemoveProbeSet(const Hash128& hash);
    uint8_t* GetAtlasTextureRegion(AtlasedSystem& system, const RadiosityData& data, int output, EnlightenSceneMapping* mapping, int& rowPitch);
    void ReleaseAtlasOutputs(bool onlyUnused);
    void PublishRealtimeLightmaps();
    double LoadSystemsData(const EngineString& folder, std::vector<Hash128> required, double budgetMs);
    double LoadProbeSetsData(const EngineString& folder, std::vector<Hash128> required, double budgetMs);
    bool RenderSystemAlbedo(const Hash128& inputHash, const EnlightenSceneMapping& mapping, bool withEmission);
    bool ApplySystemAlbedo(const Hash128& inputHash);
    void UpdateLights();
    void UpdateEnvironment();
    Hash128 RadiosityHashOf(const Hash128& inputHash) const;

    std::vector<Hash128> m_MaterialQueue;
    std::vector<Hash128> m_AlbedoApplyQueue;
    int32_t m_AlbedoUpdateCounter = 0;
    int32_t m_OutputCounter = 0;
    RadiosityDataManager m_DataCache;
    int32_t m_WorkerThreadCount = 1;
    HLRTManager* m_UpdateManager = nullptr;
    HLRTThreadGroup* m_ThreadGroup = nullptr;
    Settings m_Settings;
    std::map<Hash128, Hash128> m_InputToRadiosity;
    std::map<Hash128, AtlasedSystem*> m_SystemsByInputHash;
    std::map<Hash128, AtlasOutputRecord*> m_AtlasOutputs;
    std::vector<LightRecord> m_Lights;
    std::map<Hash128, ProbeSetEntry> m_ProbeSets;
    std::vector<float> m_RealtimeProbeData;
    std::vector<SystemEntry> m_SystemsRegistry;
    std::vector<Hash128> m_ProbeSetRegistry;
    Hash128 m_EnvironmentHash {};
    std::vector<float> m_EnvironmentBuffer;
    Hash128 m_EnvironmentGuid {};
    bool m_SceneLoadPending = false;
    bool m_OutputsReady = false;
    int32_t m_ProcessorCount = 1;
    int32_t m_OutputTextureFormat = 22;
    int32_t m_LightmapsMode = 1;
    int32_t m_QueueLengthLastFrame = 0;
    int32_t m_SkippedFrames = 0;
    SharedLightData::ZizavInputLightFalloffTable* m_FalloffTable = nullptr;
};

// Starts and stops the manager with the engine: publishes it as IEnlighten and installs the
// per-frame update in player-loop slot 88.
void InitializeEnlightenRuntimeManager();
void CleanupEnlightenRuntimeManager();
EnlightenRuntimeManager* GetEnlightenRuntimeManager();
bool HasEnlightenRuntimeManager();
// The irradiance output format: 22 (RGB9e5) when the device samples it, else 4 (RGBM).
bool IsRealtimeLightmapFormatRGB9e5();
bool AreRealtimeOutputsReady();
// The manager's light falloff table (16 values: two zeros, the engine's attenuation curve at
// thirteen distances, 1); null without a manager.
SharedLightData::ZizavInputLightFalloffTable* GetInputLightFalloffTable();
// Where a scene's GI data lies: the folder of its path (the build list's path when it has a build
// index), then "GI", then its file name without the extension.
EngineString SceneGIFolder(const RuntimeScene& scene);
// The fast path of an animated emission colour: the material's emission in the system's buffers
// becomes the colour (gamma, made linear); false unless the system's material buffers exist.
bool UpdateEmissiveColor(const Hash128& materialGuid, RadiosityData& data, const float colour[4]);
// Gamma to linear as the GI inputs take colours.
float GIGammaToLinear(float c);
// A light's GUID in the solver: its hash with its bake description.
Hash128 ComputeEnlightenLightHash(const Light& light);
