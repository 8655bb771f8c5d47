/*
 * Turns a light's settings into the colours, shape values and shadow-mask bindings that shaders
 * read. PrecalculateLight writes its results back into the SharedLightData, so it has to run again
 * once colour, intensity, spot angle or area size changes. The shadow-mask functions write into
 * the caller's keyword set and built-in values instead. Both of them switch the shadow-mask
 * keyword, so the later call decides it; the result of SetupShadowMaskForLight fits the
 * isShadowMask argument of SetupShadowMaskTexture.
 */
#include "Runtime/Camera/lights/LightColorBindings.h"

#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/lights/LightmapSource.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kKeywordLightmapShadowMixing = 14;
constexpr int kKeywordShadowsShadowMask = 15;
// Node indices above this are never looked up, however long the lightmap list is.
constexpr uint32_t kLastLightmapIndex = 0xFFFDu;

float Linearized(float c)
{
    return IsLinearColorSpace() ? ShaderSheetGammaToLinear(c) : c;
}

// The index stays -1 unless the lookup writes one, which is what the callers test before they
// index an array.
int BuiltinIndex(bool (*find)(const char*, int*), const char* name)
{
    int index = -1;
    find(name, &index);
    return index;
}

void PutSelector(BuiltinShaderParamValues& builtins, float x, float y, float z, float w)
{
    static const int selector = BuiltinIndex(&FindBuiltinVectorParam, "zizav_OcclusionMaskSelector");
    if (selector < 0)
        return;
    builtins.vectors[selector] = BuiltinShaderParamValues::Vector {x, y, z, w};
    builtins.dirty = 1;
}

void BindShadowMask(BuiltinShaderParamValues& builtins, TextureID texture)
{
    static const int slot = BuiltinIndex(&FindBuiltinTextureParam, "zizav_ShadowMask");
    if (slot < 0)
        return;
    builtins.textures[slot][0] = int32_t(texture.m_ID);
    builtins.textures[slot][1] = kTexDim2D;
    builtins.dirty = 1;
}
}

void UpdateLightFinalColor(SharedLightData& light, bool linearIntensity)
{
    const ColorRGBAf& c = light.color;
    const float i = light.intensity;
    // Here the intensity goes in before the conversion, so in linear space it follows the colour
    // curve too: 0.5 at intensity 2 is converted as 1. The colour temperature plays no part in
    // this mode.
    if (!linearIntensity)
    {
        light.finalColor = ColorRGBAf(Linearized(c.r * i), Linearized(c.g * i), Linearized(c.b * i), c.a * i);
        return;
    }
    ColorRGBAf tint(1, 1, 1, 1);
    if (light.useColorTemperature)
        ColorTemperatureToRGB(tint, light.colorTemperature);
    light.finalColor = ColorRGBAf(Linearized(c.r) * tint.r * i, Linearized(c.g) * tint.g * i, Linearized(c.b) * tint.b * i, c.a * tint.a * i);
}

void PrecalculateLight(SharedLightData& light)
{
    const GraphicsSettings* settings = FindGraphicsSettings();
    const bool linearIntensity = settings != nullptr && settings->m_LightsUseLinearIntensity;
    const bool temperature = settings != nullptr && settings->m_LightsUseColorTemperature;
    const bool ownTemperature = light.useColorTemperature;
    // UpdateLightFinalColor reads the switch from the light, so the project-wide setting is folded
    // in for that call and the light's own choice put back after it. Without graphics settings
    // both switches count as off.
    light.useColorTemperature = ownTemperature && temperature;
    UpdateLightFinalColor(light, linearIntensity);
    light.useColorTemperature = ownTemperature;
    // Half the spot angle in radians: 90 degrees gives 0.785, so a cotangent of 1 and an inverse
    // cosine of 1.414.
    const float a = light.spotAngle * 0.5f / 360.0f * 2.0f * 3.14159265f;
    light.spotCotangent = std::cos(a) / std::sin(a);
    light.spotInverseCosine = 1.0f / std::cos(a);
    // The inner max keeps the root from a negative number: intensity 0.005 or less gives range 0.
    // Intensity 1 on a 1 by 1 area gives sqrt(199) * 0.5, about 7.05.
    light.areaRange = std::sqrt(std::max(light.intensity / 0.005f - 1.0f, 0.0f)) * std::max(light.areaWidth, light.areaHeight) * 0.5f;
}

// Position and forward are not touched here.
void SetLightMatrices(SharedLightData& light, const Transform& transform)
{
    light.lightToWorld = transform.GetLocalToWorldMatrixNoScale();
    light.worldToLight = transform.GetWorldToLocalMatrixNoScale();
}

int GetLightShadowResolution(const SharedLightData& light)
{
    if (light.shadowResolution != -1)
        return light.shadowResolution;
    return GetQualitySettings().GetCurrent().shadowResolution;
}

LightBakeInfo GetLightBakeInfo(const SharedLightData& light)
{
    LightBakeInfo info;
    info.mixedLightingMode = light.mixedLightingMode;
    // Tested first, so an area light's baked flag and stored bake type don't matter.
    if (light.type == kLightArea)
        info.bakeType = 2;
    else
        info.bakeType = light.baked ? light.bakeType : 4;
    return info;
}

bool SetupShadowMaskForLight(const SharedLightData& light, ShaderKeywordSet& keywords, int pass, BuiltinShaderParamValues& builtins)
{
    const int channel = light.occlusionMaskChannel;
    if (channel >= 0 && channel < 4)
        PutSelector(builtins, channel == 0 ? 1.0f : 0.0f, channel == 1 ? 1.0f : 0.0f, channel == 2 ? 1.0f : 0.0f,
            channel == 3 ? 1.0f : 0.0f);
    const LightBakeInfo bake = GetLightBakeInfo(light);
    if (bake.bakeType == 1 && bake.mixedLightingMode == 2)
    {
        keywords.Enable(kKeywordShadowsShadowMask);
        if (pass == 1)
            keywords.Enable(kKeywordLightmapShadowMixing);
        else
            keywords.Disable(kKeywordLightmapShadowMixing);
        return true;
    }
    // Replaces the channel written above, so a light outside shadow-mask mode selects the first
    // channel whatever its own is.
    PutSelector(builtins, 1, 0, 0, 0);
    keywords.Disable(kKeywordShadowsShadowMask);
    const bool mixing = light.type == kLightArea || bake.bakeType == 2 || (bake.bakeType == 1 && bake.mixedLightingMode == 1);
    if (mixing)
        keywords.Enable(kKeywordLightmapShadowMixing);
    else
        keywords.Disable(kKeywordLightmapShadowMixing);
    return false;
}

void SetupShadowMaskTexture(bool isShadowMask, const LightmapRenderData* lightmaps, const RenderNode& node, ShaderKeywordSet& keywords,
    BuiltinShaderParamValues& builtins)
{
    const Texture2D* whiteTexture = builtintex::GetWhiteTexture();
    const TextureID white = whiteTexture != nullptr ? whiteTexture->GetTextureID() : TextureID();
    if (!isShadowMask)
    {
        keywords.Disable(kKeywordShadowsShadowMask);
        BindShadowMask(builtins, white);
        return;
    }
    keywords.Enable(kKeywordShadowsShadowMask);
    TextureID mask;
    if (lightmaps != nullptr && node.lightmapIndex <= kLastLightmapIndex && node.lightmapIndex < lightmaps->lightmapTextures.size())
        mask = lightmaps->lightmapTextures[node.lightmapIndex].shadowMask;
    // ID 0 counts as no mask, whether the index was out of range or the entry has none.
    BindShadowMask(builtins, mask.m_ID != 0 ? mask : white);
}

void SetLightmapDecodeValues(ShaderPropertySheet& sheet, const float staticHDR[4], const float realtimeHDR[4])
{
    // Both property IDs are resolved on the first call and kept.
    static const int s_LightmapHDR = ShaderLab::GetPropertyID("zizav_Lightmap_HDR");
    static const int s_DynamicLightmapHDR = ShaderLab::GetPropertyID("zizav_DynamicLightmap_HDR");
    sheet.SetVector(s_LightmapHDR, staticHDR, 0);
    sheet.SetVector(s_DynamicLightmapHDR, realtimeHDR, 0);
}
