#pragma once

// What the cameras read of the scene's lightmaps. The lightmap settings, a manager of the
// drawing library above the cameras, are the source: the cameras find it in the global manager
// slot through this interface and never name the settings.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <atomic>
#include <cstdint>
#include <vector>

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

class LightmapSource
{
public:
    // Counted: the caller releases it.
    virtual LightmapRenderData* AcquireRenderData() = 0;
    virtual void GetLightmapDecodeValues(float out[4]) const = 0;
    virtual void GetRealtimeLightmapDecodeValues(float out[4]) const = 0;
    // Whether the scene's mixed lights keep their baked shadows in a shadow mask.
    virtual bool GetUseShadowmask() const = 0;

protected:
    ~LightmapSource() = default;
};

// The lightmap settings in their global slot, or null.
LightmapSource* FindLightmapSource();
// The decode values of realtime lightmaps in the player's colour space.
void GetRealtimeLightmapDecodeValues(bool sharedExponentOutput, float out[4]);
