#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/lights/LightmapSource.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/drawing/EnlightenSceneMapping.h"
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

// The per-scene manager of baked lightmaps, the lightmaps mode, the GI settings and the
// realtime GI scene mapping of all loaded scenes; it keeps renderers' lightmap indices pointing
// at the right lightmaps when scenes come and go.
class LightmapSettings : public LevelGameManager, public LightmapSource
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
    LightmapRenderData* AcquireRenderData() override;
    void MakeRenderDataUnique();
    GISettings& GetGISettings();
    int GetLightmapsMode() const { return m_RenderData->lightmapsMode; }
    void SetLightmapsMode(int mode);
    void GetLightmapDecodeValues(float out[4]) const override;
    void GetRealtimeLightmapDecodeValues(float out[4]) const override;
    void SetRealtimeLightmapTextures(const LightmapTextureIDs* textures, size_t count);

    const dynamic_array<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const dynamic_array<LightmapData>& lightmaps);
    const dynamic_array<SceneRange>& GetSceneLightmapRanges() const { return m_SceneLightmapRanges; }
    EnlightenSceneMapping& GetEnlightenSceneMapping() { return m_EnlightenSceneMapping; }
    bool GetUseShadowmask() const override { return m_UseShadowmask; }
    int32_t GetLightProbesInstanceID() const { return m_LightProbes.GetInstanceID(); }
    void SetLightProbes(LightProbes* probes)
    {
        m_LightProbes = probes;
        NotifyLightProbesChanged();
    }
    LightProbes* GetLightProbes() const { return m_LightProbes; }
    // The asset resolves and holds at least one probe position.
    bool HasLightProbes() const;
    // The asset resolves and its tetrahedralization holds at least one cell.
    bool HasLightProbeTetrahedra() const;

private:
    void RebuildTextureTable();
    // Steps of an additive load that need the loaded scene to bring lightmaps or GI systems.
    void MergeLoadedLightmaps(const RuntimeScene* scene, LightmapSettings& loaded, const std::vector<int32_t>& loadedObjects);

    LightmapRenderData* m_RenderData;
    PPtr<LightProbes> m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps;
    dynamic_array<SceneRange> m_SceneLightmapRanges;
    EnlightenSceneMapping m_EnlightenSceneMapping;
    bool m_UseShadowmask;
};

// The current manager (level manager slot 26), or null.
LightmapSettings* FindLightmapSettings();
// The same, once a scene is loaded (never null then).
LightmapSettings& GetLightmapSettings();
// A texture's device ID; the built-in black texture's for none.
TextureID GetTextureIDOrBlack(const Texture2D* texture);
// Adds the shifts to a renderer's packed lightmap indices (low half baked, high half realtime):
// each half below 0xFFFE and at or past its threshold.
uint32_t ShiftLightmapIndices(uint32_t packed, int bakedThreshold, int bakedShift, int realtimeThreshold, int realtimeShift);
