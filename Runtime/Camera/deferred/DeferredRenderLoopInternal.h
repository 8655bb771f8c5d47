#pragma once

// What the sources of the deferred paths share: the last render's G-buffer, reflections and
// statistics, the stencil and material helpers, and the passes one path hands to another. The loop
// itself, its G-buffer pass, its lights, its reflections and the light pre-pass each have a source
// of their own.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/deferred/DeferredRenderLoop.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>

class Camera;
class CameraStackState;
class GfxDevice;
class Material;
class RenderSurfaceBase;
class RenderTexture;
class Shader;
class ShadowReceiverBox;
struct CullingResults;
struct LayerChannelMap;
struct RenderLoopContext;
namespace ShaderLab
{
class Pass;
}

namespace DeferredRenderLoopInternal
{
// The last deferred render's statistics, G-buffer and reflections target.
extern DeferredShadingStats g_Stats;
extern RenderTexture* g_GBuffer[5];
extern RenderTexture* g_Reflections;
extern int32_t g_ReflectionsID;
extern int g_GBufferCount;

enum StencilOp
{
    kStencilKeep = 0,
    kStencilZero = 1,
    kStencilReplace = 2,
    kStencilInvert = 5,
};
enum CompareFunc
{
    kCompareEqual = 3,
    kCompareLessEqual = 4,
    kCompareGreater = 5,
    kCompareNotEqual = 6,
    kCompareAlways = 8,
};

GfxStencilState StencilOnBothFaces(uint8_t readMask, uint8_t writeMask, uint8_t compare, uint8_t pass, uint8_t fail, uint8_t depthFail);

// The graphics settings' shader of a built-in type when its mode is on and it has the passes.
Shader* BuiltinSettingShader(int type, int minimumPasses);
// A cached material of a shader, made again when the shader changes.
Material* CachedMaterial(PPtr<Material>& cache, Shader* shader);
Material* DeferredMaterial();
Material* DeferredReflectionsMaterial();
// The active sub-shader's first pass of a light mode, or null.
ShaderLab::Pass* PassOfLightMode(Shader* shader, int lightMode);

// "zizav_Ambient", which both deferred paths give their shaders: the scene's ambient sky colour.
void SetDeferredAmbient(GfxDevice& device);
void SetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value);
// The camera's fade centre and type published, and its shadow fade as the shadow data of strength
// 1: (0, far / distance, fade scale, fade bias).
Vector4f PublishDeferredShadowFade(GfxDevice& device, const Camera& camera);
void SetGlobalTexture(const char* name, RenderTexture* texture);
// Where no "Deferred Depth" is made the shaders read the camera target's own depth texture.
void PublishTargetDepthTexture(RenderTexture& target);
// "Deferred Depth": the depth buffer copied into a temporary depth texture of its own, which both
// deferred paths' lights and what is drawn after them read as the camera's depth texture.
void MakeDeferredDepthTexture(GfxDevice& device, CameraStackState& stack, int width, int height, RenderSurfaceBase* depth, DeferredDepthTextures* out);

// Stereo instancing and multiview draw both eyes into the slices of the targets.
int StereoTargetSlice(const GfxDevice& device);

// A quad over each eye's rectangle just beyond the near plane: once in the camera's own view
// without single-pass stereo, else once per eye.
void DrawLightQuadPerEye(GfxDevice& device, const Camera& camera, uint32_t channels, const Rectf rects[2], float depth);

// The target the lights add into, bound again after a light drew its own shadow map.
struct LightingTarget
{
    RenderSurfaceBase* colour = nullptr;
    RenderSurfaceBase* depth = nullptr;
    RenderTexture* texture = nullptr;
};

// The light pre-pass's "Light Buffer": made, bound and cleared when its first light draws, so a
// render without lights gets the "Fake Light Buffer" in its place.
struct PrePassLightBuffer
{
    CameraStackState& stack;
    int width, height;
    bool hdr;
    LightingTarget& target;
    RenderTexture* buffer = nullptr;
};

// Every visible light of the results into the bound lighting target, the main light last, each
// limited by the stencil marks of the geometry pass and shadowed by its map: the render's, or one
// drawn for the light here for the receivers' box; answers the draws made. With a pre-pass light
// buffer the lights draw into it, made on the first light, or into the fake one without lights.
int RenderDeferredLights(GfxDevice& device, Camera& camera, const CullingResults& visible, const LayerChannelMap& layers, Material& lightMaterial, int pass, bool hdr,
    const LightingTarget& target, const ShadowReceiverBox& receivers, PrePassLightBuffer* prePass = nullptr);

// Every visible reflection probe as a volume into the "Deferred Reflections" target, over the
// sky's reflection on the whole screen; null when no temporary target could be had.
RenderTexture* RenderDeferredReflections(GfxDevice& device, RenderLoopContext& context, CameraStackState& stack, int width, int height, bool hdr,
    RenderSurfaceBase* depth, Material& material);
// The reflections added into the lighting target: added for an HDR camera, multiplied into the
// encoded low-dynamic-range light otherwise.
void ApplyDeferredReflections(GfxDevice& device, const Camera& camera, Material& material, RenderTexture& reflections, bool hdr);
}
