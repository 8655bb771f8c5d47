/*
 * Keeps the count of the shared lightmap data, finds the lightmap settings through their global
 * manager slot and works out realtime decode values from the player's colour space.
 */
#include "Runtime/Camera/lights/LightmapSource.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Settings/PlayerSettings.h"

// The copy starts with a count of one for its new owner instead of taking over the holders of the
// source.
LightmapRenderData::LightmapRenderData(const LightmapRenderData& other)
    : refCount(1), lightmapsMode(other.lightmapsMode), hasShadowMask(other.hasShadowMask), lightmapTextures(other.lightmapTextures), realtimeLightmapTextures(other.realtimeLightmapTextures), giSettings(other.giSettings)
{
}

void LightmapRenderData::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last holder.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void GetRealtimeLightmapDecodeValues(bool sharedExponentOutput, float out[4])
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    const bool gammaSpace = settings != nullptr && settings->GetActiveColorSpace() == 0;
    out[0] = sharedExponentOutput ? 1.0f : 5.0f;
    // 0.45454547 is 1 / 2.2; without player settings the exponent stays 1.
    out[1] = gammaSpace ? 0.45454547f : 1.0f;
    out[2] = 0.0f;
    out[3] = 0.0f;
}

LightmapSource* FindLightmapSource()
{
    return dynamic_cast<LightmapSource*>(GetGlobalManager(kLightmapSettingsSlot));
}
