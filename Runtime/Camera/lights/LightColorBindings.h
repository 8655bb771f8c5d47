#pragma once

#include <cstdint>

struct ShaderKeywordSet;
class ShaderPropertySheet;
class Transform;
struct BuiltinShaderParamValues;
struct LightmapRenderData;
struct RenderNode;
struct SharedLightData;

// The final colour shaders get: colour times intensity (linear intensity: the linearized colour
// times the colour temperature's tint times the intensity), linearized when the project's colour
// space is linear; alpha never converted.
void UpdateLightFinalColor(SharedLightData& light, bool linearIntensity);
// The final colour with the graphics settings' switches, then the spot values and the area
// light's range.
void PrecalculateLight(SharedLightData& light);
// The light's matrices from its transform, without scale.
void SetLightMatrices(SharedLightData& light, const Transform& transform);
// The light's own resolution unless -1, else the current quality level's.
int GetLightShadowResolution(const SharedLightData& light);

struct LightBakeInfo
{
    int bakeType = 4;
    int mixedLightingMode = 0;
};
// Bake type 4 (realtime) for a light without baking output; area lights are always baked (2).
LightBakeInfo GetLightBakeInfo(const SharedLightData& light);

// The light's occlusion-mask selector and the shadow-mask keywords; whether the light draws
// with the shadow mask (mixed, shadow-mask mode). `pass` 1 keeps the shadow mixing keyword on.
bool SetupShadowMaskForLight(const SharedLightData& light, ShaderKeywordSet& keywords, int pass, BuiltinShaderParamValues& builtins);
// With the shadow mask: its keyword on and the node's lightmap entry's mask bound (white without
// one); otherwise the keyword off and white bound.
void SetupShadowMaskTexture(bool isShadowMask, const LightmapRenderData* lightmaps, const RenderNode& node, ShaderKeywordSet& keywords,
    BuiltinShaderParamValues& builtins);
// The static and realtime lightmap decode values into the sheet.
void SetLightmapDecodeValues(ShaderPropertySheet& sheet, const float staticHDR[4], const float realtimeHDR[4]);
