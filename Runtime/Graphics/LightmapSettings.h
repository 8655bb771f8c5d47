#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

class RuntimeScene;
class Texture2D;

// The baked lightmap of one index: the lightmap, its directional lightmap and its shadow mask.
struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_DirLightmap;
    PPtr<Texture2D> m_ShadowMask;

    static const char* GetTypeString() { return "LightmapData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct GISettings
{
    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    // 0 realtime, 1 baked environment lighting.
    uint32_t m_EnvironmentLightingMode = 0;
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;

    void Reset() { *this = GISettings(); }
    bool IsRealtimeEnvironment() const { return m_EnableRealtimeLightmaps && (m_EnvironmentLightingMode == 0 || !m_EnableBakedLightmaps); }

    static const char* GetTypeString() { return "GISettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The device textures of one lightmap index.
struct LightmapTextureIDs
{
    TextureID lightmap;
    TextureID directional;
    TextureID shadowMask;
};

// What rendering reads of the lightmap settings: shared by count with render jobs, copied by
// the settings before a change while shared.
struct LightmapRenderData
{
    std::atomic<int32_t> refCount {1};
    // 0 "Non-Directional", 1 "Directional".
    int32_t lightmapsMode = 1;
    bool hasShadowMask = false;
    std::vector<LightmapTextureIDs> lightmapTextures;
    std::vector<LightmapTextureIDs> realtimeLightmapTextures;
    GISettings giSettings;

    LightmapRenderData() = default;
    LightmapRenderData(const LightmapRenderData& other);
    LightmapRenderData& operator=(const LightmapRenderData&) = delete;
    void Release();
};

// The per-scene manager of baked lightmaps, the lightmaps mode, the GI settings and the
// realtime GI scene mapping of all loaded scenes; it keeps renderers' lightmap indices pointing
// at the right lightmaps when scenes come and go.
class LightmapSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(LightmapSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kClassID = 157;
    static constexpr uint32_t kMaxLightmaps = 65533;

    LightmapSettings(MemLabelId label, ObjectCreationMode mode);
    ~LightmapSettings() override;

    void Reset() override;
    void OnLoaded(int mode) override;

    void AppendLightmaps(const RuntimeScene* scene, const dynamic_array<LightmapData>& lightmaps);
    // The first index that moved and the shift, or (-1, 0).
    std::pair<int, int> RemoveLightmapsOfScene(const RuntimeScene* scene);
    // After a scene's objects exist (load modes 0 and 2 replace, 1 and 5 add).
    void OnSceneLoaded(const RuntimeScene* scene, const std::vector<int32_t>& loadedObjects, int loadMode);
    void OnSceneUnloaded(const RuntimeScene* scene);
    // Takes over the previous manager's lightmaps, light probes and scene mapping.
    void OnActiveSceneChanged(LightmapSettings& previous);
    // Hooks the manager in its global slot into scene loads, unloads and changes of the active
    // scene; cleaning up unhooks it.
    static void InitializeSceneCallbacks();
    static void CleanupSceneCallbacks();

    // Never null; not counted.
    LightmapRenderData& GetRenderData();
    // Counted: the caller releases it.
    LightmapRenderData* AcquireRenderData();
    void MakeRenderDataUnique();
    GISettings& GetGISettings();
    int GetLightmapsMode() const { return m_RenderData->lightmapsMode; }
    void SetLightmapsMode(int mode);
    void GetLightmapDecodeValues(float out[4]) const;
    static void GetRealtimeLightmapDecodeValues(bool sharedExponentOutput, float out[4]);
    void SetRealtimeLightmapTextures(const LightmapTextureIDs* textures, size_t count);

    const dynamic_array<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const dynamic_array<LightmapData>& lightmaps);
    const dynamic_array<SceneRange>& GetSceneLightmapRanges() const { return m_SceneLightmapRanges; }
    EnlightenSceneMapping& GetEnlightenSceneMapping() { return m_EnlightenSceneMapping; }
    bool GetUseShadowmask() const { return m_UseShadowmask; }
    int32_t GetLightProbesInstanceID() const { return m_LightProbes.GetInstanceID(); }
    void SetLightProbes(LightProbes* probes) { m_LightProbes = probes; }

private:
    void RebuildTextureTable();

    LightmapRenderData* m_RenderData;
    PPtr<LightProbes> m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps;
    dynamic_array<SceneRange> m_SceneLightmapRanges;
    EnlightenSceneMapping m_EnlightenSceneMapping;
    bool m_UseShadowmask;
};

// The current manager (level manager slot 26), or null.
LightmapSettings* FindLightmapSettings();
// A texture's device ID; the built-in black texture's for none.
TextureID GetTextureIDOrBlack(const Texture2D* texture);
// Adds the shifts to a renderer's packed lightmap indices (low half baked, high half realtime):
// each half below 0xFFFE and at or past its threshold.
uint32_t ShiftLightmapIndices(uint32_t packed, int bakedThreshold, int bakedShift, int realtimeThreshold, int realtimeShift);
