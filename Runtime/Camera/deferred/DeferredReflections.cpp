/*
 * Draws the sky's reflection and the reflection probes into a temporary target, then lays that
 * target over the lighting. RenderDeferredReflections puts one source after another into the
 * device's built-in parameter values and draws it with pass 0 of the material, so a value must be
 * in place before the SetPass that follows it. SortDeferredReflectionProbes gives the order, and
 * ComputeDeferredProbeDraw decides from the camera's near and far limits what shape stands for a
 * probe. The drawing leans on the stencil left by the G-buffer. ApplyDeferredReflections comes
 * last, with pass 1 of the same material, once the caller has bound the lighting target again.
 */
#include "Runtime/Camera/deferred/DeferredRenderLoop.h"

#include "Content/Manifest/engine/LightVolumes.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/deferred/DeferredRenderLoopInternal.h"
#include "Runtime/Camera/DeviceMatrixScopes.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/probes/ProbeShaderParameters.h"
#include "Runtime/Camera/probes/ReflectionProbes.h"
#include "Runtime/Camera/renderloop/RenderLoopContext.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Camera/culling/SharedRenderData.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Scripting/BuiltinResourceManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <limits>
#include <vector>

using namespace DeferredRenderLoopInternal;

namespace DeferredRenderLoopInternal
{
// Two passes are required because pass 0 draws the sky and the probes and pass 1 lays the result
// over the light. Null means reflections are left out for this camera; the lights are still drawn.
Material* DeferredReflectionsMaterial()
{
    static PPtr<Material> cache;
    return CachedMaterial(cache, BuiltinSettingShader(GraphicsSettings::kDeferredReflections, 2));
}
}

namespace
{
// The stencil marking of a probe volume: no colour on target 0, both faces, depth tested without
// writes, the scratch bit inverted where the volume is behind the surface; answers the pass's
// channels, or -1 without the marking shader.
int MarkStencilVolume(GfxDevice& device, uint32_t flag, int reference)
{
    Material* marker = Material::GetStencilWriteMaterial();
    const int channels = marker != nullptr ? marker->SetPass(0) : -1;
    if (channels < 0)
        return -1;
    // The states are set after SetPass, so that they stand in place of those the pass brings
    // along.
    GfxBlendState noColour;
    noColour.renderTargets[0].writeMask = 0;
    device.SetBlendState(device.CreateBlendState(noColour));
    GfxRasterState noCull;
    noCull.cullMode = 0;
    device.SetRasterState(device.CreateRasterState(noCull));
    GfxDepthState testOnly;
    testOnly.depthWrite = 0;
    testOnly.depthFunc = kCompareLessEqual;
    device.SetDepthState(device.CreateDepthState(testOnly));
    // With no flag the stencil test lets everything through and the depth test alone decides. With
    // a flag, pixels whose whole stencil value equals the reference and flag together are left
    // out.
    const uint8_t compare = flag != 0 ? kCompareNotEqual : kCompareAlways;
    // Counts faces by parity. A surface inside the box has one face behind it, so the bit flips
    // once and stays set. A surface in front of the box has both faces behind it, two flips, and
    // one beyond the box has none, so both end unmarked. The write mask keeps the drawn and layer
    // bits as they are.
    device.SetStencilState(device.CreateStencilState(StencilOnBothFaces(255, kDeferredStencilVolumeMark, compare, kStencilKeep, kStencilKeep, kStencilInvert)),
        int(uint32_t(reference) | flag));
    return channels;
}

// Puts back the blend state alone; the depth, cull and stencil states of the marking stay until
// the next pass or call replaces them.
void RestoreColourWrites(GfxDevice& device)
{
    device.SetBlendState(device.CreateBlendState(GfxBlendState()));
}

void SetDepthState(GfxDevice& device, int compare, int cull)
{
    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = uint8_t(compare);
    device.SetDepthState(device.CreateDepthState(depth));
    GfxRasterState raster;
    raster.cullMode = uint8_t(cull);
    device.SetRasterState(device.CreateRasterState(raster));
}

// A quad over a viewport rectangle in unit orthographic matrices, per eye in single-pass stereo.
void DrawQuadPerEye(GfxDevice& device, const Camera& camera, uint32_t channels, const Rectf& rect, float depth)
{
    // The camera's view and projection come back at the end of the scope; the probe boxes drawn
    // after a quad need them.
    DeviceViewProjMatricesState saved(device);
    LoadUnitOrthoMatrix(0.0f, camera.GetEffectiveFar(), device);
    device.SetWorldMatrix(Matrix4x4f::identity);
    const Rectf rects[2] = {rect, rect};
    DrawLightQuadPerEye(device, camera, channels, rects, depth);
}

void PutVector(BuiltinShaderParamValues& builtins, int index, float x, float y, float z, float w)
{
    // The array is written directly, so the dirty flag is what tells the device that its values
    // have changed.
    builtins.vectors[index] = BuiltinShaderParamValues::Vector {x, y, z, w};
    builtins.dirty = 1;
}

// The cubemap and box the reflections shader reads for one probe (or the sky's reflection).
void SetProbeValues(BuiltinShaderParamValues& builtins, TextureID texture, const Vector4f& hdr, const Vector3f& boxMin, const Vector3f& boxMax,
    const Vector4f& position, float blend)
{
    // The texture slots carry no dirty mark of their own here; the PutVector calls below set it
    // for them too.
    builtins.textures[kBuiltinTexSpecCube0][0] = int32_t(texture.m_ID);
    builtins.textures[kBuiltinTexSpecCube0][1] = kTexDimCube;
    PutVector(builtins, kBuiltinVecSpecCube0HDR, hdr.x, hdr.y, hdr.z, hdr.w);
    // Four vectors in a row belong to the first cube: decode values, box maximum, box minimum,
    // position. The maximum comes before the minimum, the reverse of this function's parameters.
    PutVector(builtins, kBuiltinVecSpecCube0HDR + 1, boxMax.x, boxMax.y, boxMax.z, 1.0f);
    PutVector(builtins, kBuiltinVecSpecCube0HDR + 2, boxMin.x, boxMin.y, boxMin.z, 1.0f);
    PutVector(builtins, kBuiltinVecSpecCube0HDR + 3, position.x, position.y, position.z, position.w);
    // The blend distance travels in the w of the second cube's position vector, though no second
    // cube is bound here.
    PutVector(builtins, kBuiltinVecSpecCube1HDR + 3, 0.0f, 0.0f, 0.0f, blend);
}

// The cleared "Deferred Reflections" target, set with the G-buffer's depth; null when no
// temporary target could be had.
RenderTexture* BeginReflectionsTarget(GfxDevice& device, CameraStackState& stack, int width, int height, bool hdr, RenderSurfaceBase* depth)
{
    // An HDR camera on a device without render target format 2 gets format 0, the same as a camera
    // without HDR.
    const bool halfFloat = hdr && GetGraphicsCaps().renderTextures.supportsFormat[2];
    RenderTexture* texture = stack.GetTemporaryBuiltin(14, width, height, 0, halfFloat ? 2 : 0, 0, 0, 0, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Deferred Reflections");
    texture->SetFilterMode(0);
    texture->Create();
    RenderSurfaceBase* colour = texture->GetColorSurface();
    RenderTexture::SetRenderTargets(1, &colour, depth, texture, 0, -1, 0, 0);
    // Colour alone is cleared: the depth surface is the G-buffer's own, and its depth and stencil
    // are tested by the draws that follow.
    device.Clear(kClearColor, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    device.SetUserBackfaceMode(false);
    return texture;
}

// The sky's reflection, with the probe values already set, as a quad over every drawn pixel.
void DrawSkyReflection(GfxDevice& device, Camera& camera, Material& material, const DeviceStencilState* drawnStencil, float nearPlane)
{
    const int channels = material.SetPass(0);
    if (channels < 0)
        return;
    // The quad lies just past the near plane, so a depth test would say nothing about the surface;
    // the stencil alone picks the pixels.
    SetDepthState(device, kCompareAlways, 0);
    device.SetStencilState(drawnStencil, int(kDeferredStencilDrawn));
    DrawQuadPerEye(device, camera, uint32_t(channels), Rectf(0, 0, 1, 1), nearPlane * 1.001f);
    ++g_Stats.skyReflections;
}

}

namespace DeferredRenderLoopInternal
{
// Without a temporary target it answers null before either camera event has run. Otherwise events
// 21 and 22 enclose the drawing, and the reflections target is still bound on return, so the
// caller has to bind its own again.
RenderTexture* RenderDeferredReflections(GfxDevice& device, RenderLoopContext& context, CameraStackState& stack, int width, int height, bool hdr,
    RenderSurfaceBase* depth, Material& material)
{
    Camera& camera = *context.camera;
    RenderTexture* texture = BeginReflectionsTarget(device, stack, width, height, hdr, depth);
    if (texture == nullptr)
        return nullptr;
    ExecuteCameraEvent(camera, 21);

    const float nearPlane = camera.GetEffectiveNear(), farPlane = camera.GetEffectiveFar();
    // The camera looks down its negative z axis, hence the sign. A degenerate axis gives a zero
    // vector; the depth of every probe is then 0, and no probe is marked.
    Vector3f forward = -camera.GetCameraToWorldMatrix().GetAxisZ();
    const float length = Magnitude(forward);
    forward = length > 0.00001f ? forward / length : Vector3f(0, 0, 0);
    // The camera's own distance along the view, taken off each probe's: a camera at 5 sees a box
    // centred at 20 at a depth of 15.
    const float planeOffset = Dot(forward, context.cameraPosition);

    const DeviceStencilState* defaultStencil = device.CreateStencilState(GfxStencilState());
    const DeviceStencilState* drawnStencil = device.CreateStencilState(StencilOnBothFaces(kDeferredStencilDrawn, 255, kCompareEqual, kStencilKeep, kStencilKeep, kStencilKeep));
    // Passes where both the drawn and the scratch bit are set. Every outcome zeroes the scratch
    // bit, so the box wipes its own mark as it is drawn and the next probe starts from a clear
    // bit.
    const DeviceStencilState* markedStencil = device.CreateStencilState(
        StencilOnBothFaces(kDeferredStencilDrawn | kDeferredStencilVolumeMark, kDeferredStencilVolumeMark, kCompareEqual, kStencilZero, kStencilZero, kStencilZero));
    device.SetStencilState(defaultStencil, 0);
    Mesh* cube = static_cast<Mesh*>(GetBuiltinResourceManager().GetResource(TypeOf<Mesh>(), Manifest::LightVolumes::kCube));

    // The sky: the default reflection over every drawn pixel.
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    const VisibleReflectionProbeData& probes = context.shared->reflectionProbes;
    const ReflectionProbeRecord::Probe& sky = context.shared->defaultReflection.probes[0];
    const bool hasSky = sky.texture.m_ID != 0;
    const float infinity = std::numeric_limits<float>::infinity();
    // An infinite box sets no bounds, and the zero in position.w turns box projection off. Without
    // a sky texture a default cubemap fills the slot, but the sky itself is not drawn.
    SetProbeValues(builtins, hasSky ? sky.texture : builtintex::GetDefaultTextureID(kTexDimCube), Vector4f(sky.hdr[0], sky.hdr[1], sky.hdr[2], sky.hdr[3]),
        Vector3f(-infinity, -infinity, -infinity), Vector3f(infinity, infinity, infinity), Vector4f(0, 0, 0, 0), 1.0f);
    ShaderPropertySheet& globals = GetGlobalShaderProperties();
    static const int s_LightAsQuad = ShaderLab::GetPropertyID("_LightAsQuad");
    static const int s_SrcBlend = ShaderLab::GetPropertyID("_SrcBlend");
    static const int s_DstBlend = ShaderLab::GetPropertyID("_DstBlend");
    globals.SetFloat(s_LightAsQuad, 1.0f);
    material.SetFloat(s_SrcBlend, 1.0f);
    material.SetFloat(s_DstBlend, 0.0f);
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        SetSHBuiltins(builtins, ShaderLab::GetGlobalShaderKeywords(), settings->GetAmbientProbe(), false);
    if (hasSky)
        DrawSkyReflection(device, camera, material, drawnStencil, nearPlane);

    // The probes, the most important last.
    std::vector<int> order;
    SortDeferredReflectionProbes(probes, order);
    // Changed only after the sky, which has to be drawn with the pair set above; the probes are
    // blended over it and over one another.
    material.SetFloat(s_SrcBlend, 5.0f);
    material.SetFloat(s_DstBlend, 10.0f);
    // Pulled slightly inwards, so that a quad at the near limit is not clipped: a near plane of
    // 0.3 gives 0.3003, a far plane of 1000 gives 999.
    const float nearLimit = nearPlane * 1.001f, farLimit = farPlane * 0.999f;
    for (int index : order)
    {
        const VisibleReflectionProbeData::Probe& probe = probes.probes[size_t(index)];
        const AABB& bounds = probes.bounds[size_t(index)];
        const float blend = probe.blendDistance;
        const Vector3f c = bounds.m_Center, e = bounds.m_Extent;
        const Vector3f grown = e + Vector3f(blend, blend, blend);
        Matrix4x4f matrix;
        // Extents are half sizes, hence the doubling: an extent of 2 with a blend distance of 0.5
        // gives a side of 5. The drawn box includes the blend zone, while the shader receives the
        // box without it and the distance apart.
        matrix.SetScale(grown * 2.0f);
        matrix.SetPosition(c);
        const Vector3f at = probe.localToWorld.GetPosition();
        // The position is that of the probe's transform, which need not be the centre of its
        // bounds. The shader's blend distance is at least 0.001, even for a probe that has none.
        SetProbeValues(builtins, probe.texture, probe.hdr, c - e, c + e, Vector4f(at.x, at.y, at.z, probe.boxProjection ? 1.0f : 0.0f),
            std::max(blend, 0.001f));
        const DeferredProbeDraw draw = ComputeDeferredProbeDraw(forward, planeOffset, c, e, blend, nearLimit, farLimit);
        globals.SetFloat(s_LightAsQuad, draw.covering ? 1.0f : 0.0f);
        bool marked = false;
        // Parity holds only while no face is clipped, so the marking is limited to volumes wholly
        // between the two limits.
        if (draw.markVolume && cube != nullptr)
        {
            const int channels = MarkStencilVolume(device, 0, int(kDeferredStencilDrawn));
            if (channels >= 0)
            {
                DrawMeshWithMatrix(uint32_t(channels), *cube, -1, matrix, 0);
                RestoreColourWrites(device);
                marked = true;
                ++g_Stats.reflectionMarks;
            }
        }
        // Set after the marking, which selected another material's pass, and after this probe's
        // values and _LightAsQuad.
        const int channels = material.SetPass(0);
        if (channels < 0)
            continue;
        if (draw.covering)
        {
            SetDepthState(device, kCompareAlways, 0);
            device.SetStencilState(drawnStencil, int(kDeferredStencilDrawn));
            DrawQuadPerEye(device, camera, uint32_t(channels), Rectf(0, 0, 1, 1), nearLimit);
            ++g_Stats.reflectionQuads;
        }
        else
        {
            if (cube == nullptr)
                continue;
            // The near side may be clipped away here, so the test is turned round: a face passes
            // where it lies behind the surface.
            if (draw.insideVolume)
                SetDepthState(device, kCompareGreater, 1);
            // Without a mark the drawn bit alone limits the box, so it also covers pixels whose
            // surface lies in front of it or beyond it.
            if (marked)
                device.SetStencilState(markedStencil, int(kDeferredStencilDrawn | kDeferredStencilVolumeMark));
            else
                device.SetStencilState(drawnStencil, int(kDeferredStencilDrawn));
            DrawMeshWithMatrix(uint32_t(channels), *cube, -1, matrix, 0);
        }
        ++g_Stats.reflectionProbes;
    }
    device.SetStencilState(defaultStencil, 0);
    ExecuteCameraEvent(camera, 22);
    return texture;
}

void ApplyDeferredReflections(GfxDevice& device, const Camera& camera, Material& material, RenderTexture& reflections, bool hdr)
{
    // The blend factors are read from the material, so they must be set before SetPass(1). With
    // HDR both are 1 and the reflections add to the light; the encoded lighting target takes
    // another pair.
    material.SetFloat(ShaderLab::GetPropertyID("_SrcBlend"), hdr ? 1.0f : 2.0f);
    material.SetFloat(ShaderLab::GetPropertyID("_DstBlend"), hdr ? 1.0f : 0.0f);
    ShaderPropertySheet& globals = GetGlobalShaderProperties();
    globals.SetTextureProperty(ShaderLab::GetPropertyID("_CameraReflectionsTexture"), reflections.GetTextureID(), kTexDim2D);
    globals.SetFloat(ShaderLab::GetPropertyID("_LightAsQuad"), 1.0f);
    const int channels = material.SetPass(1);
    if (channels < 0)
        return;
    SetDepthState(device, kCompareAlways, 0);
    device.SetStencilState(device.CreateStencilState(GfxStencilState()), 0);
    DrawQuadPerEye(device, camera, uint32_t(channels), Rectf(0, 0, 1, 1), camera.GetEffectiveNear() * 1.001f);
}
}

// Takes the grown box as a sphere around its centre, so a box may count as reaching a limit that
// its own faces miss. Extents (1, 2, 2) without blending give a radius of 3. With limits 0.3 and
// 100, a depth of 10 spans 7 to 13 and is marked, a depth of 2 starts at -1 and is inside, and a
// depth of 98 ends at 101, which leaves all three flags false: a plain box.
DeferredProbeDraw ComputeDeferredProbeDraw(const Vector3f& forward, float planeOffset, const Vector3f& centre, const Vector3f& extents, float blendDistance,
    float nearLimit, float farLimit)
{
    const float r = Magnitude(extents + Vector3f(blendDistance, blendDistance, blendDistance));
    const float s = Dot(forward, centre) - planeOffset;
    const bool reachesFar = s + r >= farLimit, reachesNear = s - r <= nearLimit;
    DeferredProbeDraw draw;
    draw.covering = reachesFar && reachesNear;
    draw.markVolume = !reachesFar && !reachesNear;
    draw.insideVolume = !draw.covering && reachesNear;
    return draw;
}

// Later probes are blended over earlier ones, so the important and, among equals, the small ones
// come last. Importance is compared as a signed 16-bit number. The size is the squared extent
// without the blend distance, or 0 for a probe without bounds. The sort is not stable: probes
// equal in both may come in either order.
void SortDeferredReflectionProbes(const VisibleReflectionProbeData& probes, std::vector<int>& order)
{
    order.clear();
    for (size_t i = 0; i < probes.probes.size(); ++i)
        order.push_back(int(i));
    auto importance = [&](int i) { return int16_t(probes.probes[size_t(i)].importance); };
    auto size = [&](int i) { return size_t(i) < probes.bounds.size() ? SqrMagnitude(probes.bounds[size_t(i)].m_Extent) : 0.0f; };
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        if (importance(a) != importance(b))
            return importance(a) < importance(b);
        return size(a) > size(b);
    });
}

// Null too when the last deferred run drew no reflections, as the ID is set back to 0 at the start
// of each.
RenderTexture* GetDeferredReflectionsTexture()
{
    // By instance ID: the camera stack may have released the temporary since.
    return g_ReflectionsID != 0 ? dynamic_cast<RenderTexture*>(Object::IDToPointer(g_ReflectionsID)) : nullptr;
}
