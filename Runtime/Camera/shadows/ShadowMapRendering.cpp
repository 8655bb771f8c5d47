/*
 * Draws the prepared casters of a shadowed light into a depth map or cube, and publishes the
 * built-in shader values that receivers need to sample it. RenderShadowMap finishes the header's
 * job, takes a temporary target, splits the casters into chunks and hands them to the directional,
 * point or spot routine, which draws them through the device's render jobs. On the receiving side
 * SetShadowParams and SetCascadeParameters write the matrices, fade and split values into the
 * device's one block of built-in parameters, which is marked dirty after the writes. Keywords,
 * depth bias and winding are global state, changed only inside scope objects that put them back.
 * The bound texture and the last statistics are shared statics. ReleaseForwardShadowMap gives back
 * the textures and light references a map holds.
 */
#include "Runtime/Camera/shadows/ShadowMapRendering.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/culling/CameraCullingParameters.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/commands/RenderingCommandBuffer.h"
#include "Runtime/Camera/shadows/ShadowMapRenderingInternal.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Goes up only when RenderShadowMap reaches its end, so a light that returned null for want of
// casters, cascades or a target is not counted.
int s_RenderedShadowMaps = 0;

// The index starts at -1, so a name the lookup does not resolve stays negative; callers test for
// that before they index the value array.
int BuiltinVector(const char* name)
{
    int index = -1;
    FindBuiltinVectorParam(name, &index);
    return index;
}

int BuiltinMatrix(const char* name)
{
    int index = -1;
    FindBuiltinMatrixParam(name, &index);
    return index;
}

// The drawing of one shadow map: the shadow keyword of its kind alone among the light's shadow
// keywords and the casters' depth bias, both put back when it ends; each target it draws (the
// map, a cube face) starts with its viewport cleared to the far depth.
class ShadowPassScope
{
public:
    // The saved set is a copy made in the initializer list, before the body clears the live global
    // set through the reference.
    ShadowPassScope(GfxDevice& device, int shadowKeyword)
        : m_Device(device), m_Keywords(ShaderLab::GetGlobalShaderKeywords()), m_SavedKeywords(m_Keywords)
    {
        // Clearing first leaves the keyword enabled next as the only shadow keyword, whatever an
        // earlier light had set.
        ClearShadowKeywords(m_Keywords);
        m_Keywords.Enable(shadowKeyword);
        m_Device.GetGlobalDepthBias(m_SavedBias, m_SavedSlope);
        m_Device.SetGlobalDepthBias(1.0f, 1.0f);
    }
    ~ShadowPassScope()
    {
        // The whole keyword set is written back, not just the shadow keyword, so other keyword
        // changes made while the scope was alive are undone as well.
        m_Device.SetGlobalDepthBias(m_SavedBias, m_SavedSlope);
        m_Keywords = m_SavedKeywords;
    }
    ShadowPassScope(const ShadowPassScope&) = delete;
    ShadowPassScope& operator=(const ShadowPassScope&) = delete;

    // The scissor goes off before the clear because a rectangle left over from earlier drawing
    // would limit the cleared area. This also resets the viewport to the whole target, so tile
    // viewports have to be set after it.
    void BeginTarget(int width, int height)
    {
        m_Device.SetViewport(RectInt {0, 0, width, height});
        m_Device.DisableScissor();
        m_Device.Clear(kClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    }

private:
    GfxDevice& m_Device;
    ShaderKeywordSet& m_Keywords;
    const ShaderKeywordSet m_SavedKeywords;
    float m_SavedBias = 0.0f, m_SavedSlope = 0.0f;
};

// The chunks of one cascade, face or spot view drawn through the device's render jobs; answers
// the caster parts drawn and adds the device draws made of them (fewer where they batch).
int DrawShadowScratches(GfxDevice& device, const ShadowMapJobHeader& header, const dynamic_array<ShadowMapJobHeaderScratch*>& scratches, int group,
    int& deviceDraws)
{
    // A shadow map has one view: single-pass stereo is off while it is drawn.
    shadow_rendering::MonoShadowPassScope mono(device);
    // Holds borrowed pointers only; the references stay with the list of scratches, which
    // RenderShadowMap releases after the drawing.
    dynamic_array<GfxDeviceAsyncCommand::ArgScratch*> chunks(kMemTempAlloc);
    for (ShadowMapJobHeaderScratch* scratch : scratches)
        if (scratch->cascadeOrFace == group)
        {
            // The state the map is drawn with, its shadow keyword set.
            scratch->passState.CopyFrom(GetShaderGlobalState());
            chunks.push_back(scratch);
        }
    // An empty fence: the chunks have nothing to wait for, because RenderShadowMap completed the
    // header's job before it made them.
    JobFence none;
    // The loop below reads the counts the chunks wrote, so the draws have to be done when this
    // call returns.
    device.ExecuteRenderJobs(int(chunks.size()), ShadowScratchDraw, chunks.data(), &header, none);
    int items = 0;
    for (GfxDeviceAsyncCommand::ArgScratch* chunk : chunks)
    {
        // The downcast holds because the pointers were all taken from the scratch list above.
        items += static_cast<ShadowMapJobHeaderScratch*>(chunk)->drawItems;
        deviceDraws += static_cast<ShadowMapJobHeaderScratch*>(chunk)->deviceDraws;
    }
    return items;
}

// The chunks of a prepared map, its job done.
void MakeShadowScratchesFor(GfxDevice& device, const ShadowMapJobHeader& header, dynamic_array<ShadowMapJobHeaderScratch*>& out)
{
    // Without build settings dynamic batching counts as enabled.
    const BuildSettings* build = GetBuildSettingsPtr();
    MakeShadowScratches(header, device.GetRenderLoopJobCount(int(header.casters.size())), build == nullptr || build->GetEnableDynamicBatching(), out);
}

// Drops the list's reference to the chunks and empties it, so that no released pointer stays
// behind. It must run after the draw counts were read from them.
void ReleaseShadowScratches(dynamic_array<ShadowMapJobHeaderScratch*>& scratches)
{
    for (ShadowMapJobHeaderScratch* scratch : scratches)
        scratch->Release();
    scratches.clear();
}
}

// What GetCurrentForwardShadowMap answers; a borrowed pointer that may be null.
const ForwardShadowMap* shadow_rendering::s_CurrentShadowMap = nullptr;
// The texture SetShadowParams bound last, compared by address only. While it equals the map passed
// in, nothing is written again, so it has to be reset before new values for the same texture can
// reach the shaders.
const RenderTexture* shadow_rendering::s_BoundShadowTexture = nullptr;
// Filled from two places: RenderShadowMap writes the depth format and filter mode of the map it
// drew, RecordStats the counts, splits and matrices. Neither clears the other's fields.
ForwardShadowStats shadow_rendering::s_LastStats;
// Counts the targets obtained from the buffer manager, including those given back because they
// could not be created or made active, so it can run ahead of the count of rendered maps.
int shadow_rendering::s_ShadowTargetsTaken = 0;
ShadowCache* shadow_rendering::s_ScopeCache = nullptr;

void shadow_rendering::RecordStats(const ForwardShadowMap& map)
{
    s_LastStats.casterCount = map.casterCount;
    s_LastStats.casterDraws = map.casterDraws;
    s_LastStats.casterDeviceDraws = map.casterDeviceDraws;
    s_LastStats.size = map.size;
    s_LastStats.cascadeCount = map.splits.cascadeCount;
    std::copy_n(map.cascadeCasterCounts, 4, s_LastStats.cascadeCasterCounts);
    s_LastStats.screenSpace = map.screenSpace;
    // Five distances bound four cascades: cascade k runs from entry k to entry k + 1.
    std::copy_n(map.splits.distances, 5, s_LastStats.splitDistances);
    // Only the first cascade's matrices are kept in the statistics.
    s_LastStats.worldToLightClip = map.cascades[0].worldToLightClip;
    s_LastStats.worldToShadow = map.cascades[0].worldToShadow;
}

// Skips a name without a built-in slot silently. It does not mark the block dirty, so a caller
// sets the flag after its last write.
void shadow_rendering::PutVector(BuiltinShaderParamValues& values, const char* name, const Vector4f& v)
{
    const int index = BuiltinVector(name);
    if (index >= 0)
        values.vectors[index] = {v.x, v.y, v.z, v.w};
}

// Publishes the fade centre for the camera and returns the distances that LightShadowData later
// combines with a light's own strength.
ShadowFade shadow_rendering::PublishShadowFade(GfxDevice& device, const ShadowCullData& data, float farClip)
{
    Vector4f centre;
    ShadowFade fade;
    fade.farClip = farClip;
    GetShadowFadeCenterAndType(data, centre, fade.shadowDistance, fade.fadeDistance);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    PutVector(values, "zizav_ShadowFadeCenterAndType", centre);
    values.dirty = 1;
    return fade;
}

// Leaves the dirty flag to the caller, as PutVector does.
void shadow_rendering::PutSoftShadowOffsets(BuiltinShaderParamValues& values, int width, int height)
{
    Vector4f offsets[4];
    SoftShadowOffsets(width, height, offsets);
    const char* const names[4] = {"_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3"};
    for (int i = 0; i < 4; ++i)
        PutVector(values, names[i], offsets[i]);
}

// Null when there are no graphics settings; the callers here then treat the tier's options as off.
const TierGraphicsSettings* shadow_rendering::CurrentTier()
{
    const GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    const TierGraphicsSettings* tiers[3] = {&settings->m_TierSettings_Tier1, &settings->m_TierSettings_Tier2, &settings->m_TierSettings_Tier3};
    // The clamp keeps the array access in range: an active tier of 5 would read the third entry,
    // -1 the first.
    return tiers[std::clamp(GetGraphicsCaps().activeTier, 0, 2)];
}

void shadow_rendering::SetCascadeParameters(GfxDevice& device, const ForwardShadowMap& map)
{
    // The first matrix is written here because SetCascadedShadowShaderParams starts at cascade 1.
    // That call also sets the dirty flag, which covers this write too.
    const int index = BuiltinMatrix("zizav_WorldToShadow0");
    if (index >= 0)
        device.GetBuiltinParamValues().matrices[index] = map.cascades[0].worldToShadow;
    Matrix4x4f worldToShadow[4];
    Vector4f spheres[4];
    for (int k = 0; k < 4; ++k)
    {
        worldToShadow[k] = map.cascades[k].worldToShadow;
        spheres[k] = map.cascades[k].sphere;
    }
    SetCascadedShadowShaderParams(device.GetBuiltinParamValues(), worldToShadow, map.splits.cascadeCount, map.splits.distances, spheres,
        ShaderLab::GetGlobalShaderKeywords());
}

// Without quality settings the answer is false, and the null test comes first so that the settings
// are not dereferenced.
bool shadow_rendering::SoftShadowsAllowed()
{
    const QualitySettings* quality = FindQualitySettings();
    const BuildSettings& build = GetBuildSettings();
    return quality != nullptr &&
           AreSoftShadowsEnabled(build.GetHasShadows(), build.GetHasSoftShadows(), quality->GetCurrent().shadows, quality->GetCurrent().shadowDistance);
}

// The result keeps pointers to data and quality, so both must outlive it. The screen extents and
// cascadesAllowed stay at their defaults of 1 and false until the caller sets them.
ShadowMapPrepareInput shadow_rendering::MakePrepareInput(const Camera& camera, const CullingResults& visible, const QualitySetting& quality,
    const ShadowCullData& data, const ShadowMapDeviceLimits& limits)
{
    ShadowMapPrepareInput input;
    input.cullData = &data;
    input.quality = &quality;
    input.limits = limits;
    input.orthographicCamera = camera.GetOrthographic();
    input.caps = &GetGraphicsCaps();
    input.replacement = visible.replacement;
    const TierGraphicsSettings* tier = CurrentTier();
    input.prefer32BitShadowMaps = tier != nullptr && tier->prefer32BitShadowMaps;
    return input;
}

bool shadow_rendering::CameraShadowCullData(const Camera& camera, const QualitySetting* quality, ShadowCullData& data, uint32_t* cullingMask)
{
    CameraCullingParameters cameraParameters;
    // On failure neither data nor the culling mask is written, so a caller must not use them after
    // a false result.
    if (!camera.CalculateCullingParameters(false, cameraParameters))
        return false;
    const float shadowDistance = CameraShadowDistance(camera.GetFar());
    // A shadowProjection of 1 selects the stable fit; missing quality settings mean the close fit.
    SetupShadowCullData(cameraParameters, camera.GetFov(), camera.GetOrthographic(), shadowDistance, quality != nullptr && quality->shadowProjection == 1, data);
    if (cullingMask != nullptr)
        *cullingMask = cameraParameters.cullingMask;
    return true;
}

// Four diagonal offsets of half a texel in texture coordinates. For a 1024 x 512 map c is 0.5 /
// 1024, about 0.00049, and e is 0.5 / 512, about 0.00098. The lower limit of 1 avoids a division
// by zero for an empty size.
void SoftShadowOffsets(int width, int height, Vector4f out[4])
{
    const float c = 0.5f / float(std::max(width, 1)), e = 0.5f / float(std::max(height, 1));
    out[0] = Vector4f(-c, -e, 0, 0);
    out[1] = Vector4f(c, -e, 0, 0);
    out[2] = Vector4f(-c, e, 0, 0);
    out[3] = Vector4f(c, e, 0, 0);
}

// The special mode is tested first and overrides the device kind. Otherwise the listed kinds keep
// the header's precision and the rest fall back to 1: a header value of 2 stays 2 for kind 13 but
// becomes 1 for kind 4.
int ShadowMapDepthPrecision(int headerPrecision, int deviceKind, bool vrSpecialMode)
{
    if (vrSpecialMode)
        return 1;
    switch (deviceKind)
    {
    case 2:
    case 13:
    case 18:
    case 22:
    case 23:
        return headerPrecision;
    default:
        return 1;
    }
}

// Formats other than 3 get mode 0 whatever the light asks for. With format 3, either flag gives
// mode 1; with both off, only shadow type 2 does, so type 1 gets 0.
int ShadowMapFilterMode(int format, int shadowType, bool bilinearHardShadows, bool cascadedShadowMaps)
{
    if (format != 3)
        return 0;
    if (!bilinearHardShadows && !cascadedShadowMaps)
        return shadowType == 2 ? 1 : 0;
    return 1;
}

namespace
{
// The map's target: a depth cube for a point light where the device draws one, else the distances
// encoded in colour; plain depth, compared by the receivers, for the others. Null when none could
// be made or made active.
RenderTexture* TakeShadowTarget(const ShadowMapJobHeader& header, int width, int height, int depthPrecision, int& format)
{
    const bool point = header.lightType == kLightPoint;
    RenderTexture* texture = nullptr;
    format = 1;
    if (point)
    {
        RenderTextureDesc desc;
        // Cube faces are square, so the height passed in is not used for a point light.
        desc.width = desc.height = width;
        desc.dimension = kTexDimCube;
        desc.depthFormat = depthPrecision;
        // Header formats 1 and 3 both become 1 for a cube and other values pass through. The
        // choice is also reported through format, which the filter mode below depends on.
        format = desc.colorFormat = header.renderTextureFormat == 3 || header.renderTextureFormat == 1 ? 1 : header.renderTextureFormat;
        desc.flags = 0;
        texture = GetRenderBufferManager().GetTempBuffer(desc);
    }
    else
        texture = GetRenderBufferManager().GetTempBufferLegacy2D(width, height, depthPrecision, format, 0, 1, 1, 0);
    if (texture == nullptr)
        return nullptr;
    ++shadow_rendering::s_ShadowTargetsTaken;
    texture->SetName("Shadowmap");
    const GraphicsCaps& caps = GetGraphicsCaps();
    const TierGraphicsSettings* tier = shadow_rendering::CurrentTier();
    // A map compared in hardware filters hard shadows bilinearly too.
    texture->SetFilterMode(ShadowMapFilterMode(format, header.shadowType, caps.renderTextures.hasNativeShadowMaps, tier != nullptr && tier->useCascadedShadowMaps));
    if (!texture->IsCreated() && !texture->Create())
    {
        // The buffer goes back to the manager on failure, since the caller gets null and could not
        // release it.
        GetRenderBufferManager().ReleaseTempBuffer(texture);
        return nullptr;
    }
    // A cube is not made active here because DrawPointFaces activates its faces one by one.
    if (!point && !RenderTexture::SetActive(texture))
    {
        GetRenderBufferManager().ReleaseTempBuffer(texture);
        return nullptr;
    }
    return texture;
}

// Each valid cascade into its tile of the map, with its camera and bias.
void DrawDirectionalCascades(GfxDevice& device, const ShadowMapJobHeader& header, SharedLightData& light, dynamic_array<ShadowMapJobHeaderScratch*>& scratches,
    int width, int height, ShadowMapDrawCounts& counts)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // The light must ask for soft shadows, the header's flags must allow them and the current
    // build and quality settings must too. The result only widens the normal bias given to the
    // casters.
    const bool softFiltering =
        header.shadowType == 2 && header.cascadesAllowed && header.hasShadows && header.hasSoftShadows && shadow_rendering::SoftShadowsAllowed();
    // Casters per cascade, counted from the mask bits: a mask of 5 adds one to cascades 0 and 2. A
    // cascade left at zero skips its draw below.
    int cascadeCasters[4] = {};
    for (const ShadowCasterRecord& caster : header.casters)
        for (int k = 0; k < header.cascades.cascadeCount && k < 4; ++k)
            if ((caster.cascadeMask & (1u << k)) != 0)
                ++cascadeCasters[k];
    ShadowPassScope pass(device, kKeywordShadowsDepth);
    // The map is cleared once as a whole, before any tile viewport is set; clearing inside the
    // loop would wipe the tiles already drawn.
    pass.BeginTarget(width, height);
    ExecuteLightCommandBuffers(light, kLightEventBeforeShadowMap, kShadowMapPassDirectionalAll);
    const int columns = header.tileColumns;
    for (int k = 0; k < header.cascades.cascadeCount && k < 4; ++k)
    {
        const DirectionalShadowSplit& split = header.splits[k];
        // The tile of an invalid cascade keeps the cleared far depth, so it holds no caster.
        if (!split.valid)
            continue;
        // Tiles fill the map row by row. With 2 columns and tiles of 1024 x 1024, cascade 3 lands
        // at (1024, 1024) and cascade 2 at (0, 1024).
        const RectInt tile {(k % columns) * header.tileWidth, (k / columns) * header.tileHeight, header.tileWidth, header.tileHeight};
        device.SetViewport(tile);
        // A lone cascade keeps its border texels clear, so that lookups clamped to the map's edge
        // find no caster.
        const bool single = header.cascades.cascadeCount == 1;
        if (single)
            device.SetScissorRect(RectInt {tile.x + 1, tile.y + 1, tile.width - 2, tile.height - 2});
        // Reversed depth is applied only to the matrix given to the device; the bias below takes
        // the z scale from the unchanged projection.
        device.SetProjectionMatrix(ApplyReversedDepth(header.reversedDepth, split.projection));
        device.SetViewMatrix(split.view);
        shadow_rendering::PutVector(values, "zizav_LightShadowBias",
            DirectionalShadowBias(header.bias, split.projection.Get(2, 2), header.normalBias, split.texelSizeX, split.texelSizeY, softFiltering));
        values.dirty = 1;
        ExecuteLightCommandBuffers(light, kLightEventBeforeShadowMapPass, DirectionalCascadePass(k));
        // The light's command buffers before and after the pass run even when the cascade has no
        // caster.
        if (cascadeCasters[k] != 0)
            counts.casterDraws += DrawShadowScratches(device, header, scratches, k, counts.deviceDraws);
        ExecuteLightCommandBuffers(light, kLightEventAfterShadowMapPass, DirectionalCascadePass(k));
        // Lifted before the closing command buffers run, so that they can reach the whole map.
        if (single)
            device.DisableScissor();
    }
    ExecuteLightCommandBuffers(light, kLightEventAfterShadowMap, kShadowMapPassDirectionalAll);
}

// The six faces of the cube, each with its view; the faces' views mirror the winding.
void DrawPointFaces(GfxDevice& device, const ShadowMapJobHeader& header, SharedLightData& light, dynamic_array<ShadowMapJobHeaderScratch*>& scratches,
    RenderTexture* texture, int width, ShadowMapDrawCounts& counts)
{
    ShadowPassScope pass(device, kKeywordShadowsCube);
    // Lives for all six faces and ends before the pass scope, as it is declared after it.
    const CubeFaceWindingScope winding(device);
    for (int face = 0; face < 6; ++face)
    {
        // A face that cannot be made active is skipped along with its command buffers, because
        // drawing would otherwise land in the target that is still active.
        if (!RenderTexture::SetActive(texture, 0, face))
            continue;
        pass.BeginTarget(width, width);
        // Runs once for the whole cube, and only after face 0 is active and cleared, so that the
        // commands have a target and their output is not cleared away.
        if (face == 0)
            ExecuteLightCommandBuffers(light, kLightEventBeforeShadowMap, kShadowMapPassPointAll);
        device.SetProjectionMatrix(header.cube.projection);
        device.SetViewMatrix(header.cube.views[face]);
        // The pass is named by one bit per face: face 3 gives 8.
        ExecuteLightCommandBuffers(light, kLightEventBeforeShadowMapPass, 1u << face);
        // Each face's chunks draw the casters inside its four side planes.
        counts.casterDraws += DrawShadowScratches(device, header, scratches, face, counts.deviceDraws);
        ExecuteLightCommandBuffers(light, kLightEventAfterShadowMapPass, 1u << face);
    }
    ExecuteLightCommandBuffers(light, kLightEventAfterShadowMap, kShadowMapPassPointAll);
}

// A spot light's one view.
void DrawSpotView(GfxDevice& device, const ShadowMapJobHeader& header, SharedLightData& light, dynamic_array<ShadowMapJobHeaderScratch*>& scratches, int width,
    int height, ShadowMapDrawCounts& counts)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    ShadowPassScope pass(device, kKeywordShadowsDepth);
    pass.BeginTarget(width, height);
    ExecuteLightCommandBuffers(light, kLightEventBeforeShadowMap, kShadowMapPassSpot);
    device.SetProjectionMatrix(ApplyReversedDepth(header.reversedDepth, header.spot.projection));
    device.SetViewMatrix(header.spot.view);
    // Written after the opening command buffers and marked dirty before the draw, so the casters
    // see this light's bias.
    shadow_rendering::PutVector(values, "zizav_LightShadowBias", LocalShadowBias(header.bias, GetGraphicsCaps().usesGLStyleClipSpace, header.reversedDepth));
    values.dirty = 1;
    ExecuteLightCommandBuffers(light, kLightEventBeforeShadowMapPass, kShadowMapPassSpot);
    // The chunks of a spot light all belong to group 0, and the counts were reset for this map, so
    // a plain assignment is enough.
    counts.casterDraws = DrawShadowScratches(device, header, scratches, 0, counts.deviceDraws);
    ExecuteLightCommandBuffers(light, kLightEventAfterShadowMapPass, kShadowMapPassSpot);
    ExecuteLightCommandBuffers(light, kLightEventAfterShadowMap, kShadowMapPassSpot);
}
}

// Returns a temporary buffer that the caller has to give back, or null when there is nothing to
// draw or no target; the counts then keep their initial values. Must run on a thread that may wait
// for the header's job and use the device.
RenderTexture* RenderShadowMap(GfxDevice& device, ShadowMapJobHeader& header, ShadowMapDrawCounts& counts)
{
    counts = ShadowMapDrawCounts();
    // The job reads objects by their ids, which the map's texture adds to: it ends first.
    CompleteShadowMapJob(header);
    const int type = header.lightType;
    const bool directional = type == kLightDirectional, point = type == kLightPoint;
    if (header.casters.empty() || header.light == nullptr)
        return nullptr;
    // Tested before a target is taken, so a directional light without a fitted cascade costs no
    // buffer.
    if (directional &&
        (header.cascadesProcessed == 0 || std::none_of(header.splits, header.splits + 4, [](const DirectionalShadowSplit& split) { return split.valid; })))
        return nullptr;
    SharedLightData& light = *header.light;
    const int width = header.width, height = point ? header.width : header.height;
    // No device here has the VR module's special rendering mode.
    const int depthPrecision = ShadowMapDepthPrecision(header.depthPrecision, device.GetRenderer(), false);
    int format = 1;
    RenderTexture* texture = TakeShadowTarget(header, width, height, depthPrecision, format);
    if (texture == nullptr)
        return nullptr;

    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // The w component tells the shaders which kind of light this is: 0 for a direction, 1 for a
    // position. The direction points towards the light, so a forward of (0, -1, 0) is stored as
    // (0, 1, 0, 0).
    shadow_rendering::PutVector(values, "_WorldSpaceLightPos0",
        directional ? Vector4f(-light.forward.x, -light.forward.y, -light.forward.z, 0.0f) : Vector4f(light.position.x, light.position.y, light.position.z, 1.0f));
    if (point)
    {
        // The w component is the inverse range, 0.1 for a range of 10. The floor of 0.0001 avoids
        // a division by zero and caps it at 10000.
        shadow_rendering::PutVector(values, "_LightPositionRange",
            Vector4f(light.position.x, light.position.y, light.position.z, 1.0f / std::max(light.range, 0.0001f)));
        shadow_rendering::PutVector(values, "_LightProjectionParams", header.cube.projectionParams);
        // One bias serves all six faces, so it is set once here; the directional and spot routines
        // write their own.
        shadow_rendering::PutVector(values, "zizav_LightShadowBias", LocalShadowBias(header.bias, GetGraphicsCaps().usesGLStyleClipSpace, false));
    }
    values.dirty = 1;
    dynamic_array<ShadowMapJobHeaderScratch*> scratches(kMemTempAlloc);
    MakeShadowScratchesFor(device, header, scratches);
    if (directional)
        DrawDirectionalCascades(device, header, light, scratches, width, height, counts);
    else if (point)
        DrawPointFaces(device, header, light, scratches, texture, width, counts);
    else
        DrawSpotView(device, header, light, scratches, width, height, counts);
    ReleaseShadowScratches(scratches);
    ++s_RenderedShadowMaps;
    shadow_rendering::s_LastStats.mapDepthFormat = texture->GetRenderTextureDesc().depthFormat;
    shadow_rendering::s_LastStats.mapFilterMode = texture->GetSettings().m_FilterMode;
    return texture;
}

// Gives back what the map holds: its textures, the kept map and one reference to its light, then
// the same for the spot maps.
void ReleaseForwardShadowMap(ForwardShadowMap& map)
{
    // A cached texture is not this map's to return, so it is left alone; the kept map below is
    // returned regardless of that flag.
    if (map.texture != nullptr && !map.cached)
        GetRenderBufferManager().ReleaseTempBuffer(map.texture);
    if (map.keptMap != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(map.keptMap);
    if (map.light != nullptr)
        map.light->Release();
    for (int i = 0; i < map.spotCount; ++i)
    {
        if (map.spots[i].texture != nullptr && !map.spots[i].cached)
            GetRenderBufferManager().ReleaseTempBuffer(map.spots[i].texture);
        if (map.spots[i].light != nullptr)
            map.spots[i].light->Release();
    }
    // Overwrites the pointers whose buffers and references were just given back, so they cannot be
    // released twice through this map.
    map = ForwardShadowMap();
}

int GetRenderedShadowMapCount()
{
    return s_RenderedShadowMaps;
}

// The reference is to shared storage, so its values change when another map is drawn or recorded;
// copy it to compare two maps.
const ForwardShadowStats& GetLastForwardShadowStats()
{
    return shadow_rendering::s_LastStats;
}

const ForwardShadowMap* GetCurrentForwardShadowMap()
{
    return shadow_rendering::s_CurrentShadowMap;
}

// Lets a shader turn a distance z into depth as y / z - x, which is 0 at n and 1 at f. A range of
// 10 gives f = 10.1; with n = 0.1, x is -1.01 and y is -0.101. The far plane lies 1% beyond the
// range, and n must differ from f or the division fails.
Vector4f PointLightProjectionParams(float range, float shadowNearPlane, float bias)
{
    const float f = range * 1.01f;
    const float n = LocalShadowNearPlane(shadowNearPlane, range);
    return Vector4f(f / (n - f), f * n / (n - f), bias, 0.97f);
}

Vector4f LightShadowData(const ShadowFade& fade, float strength)
{
    return ComputeShadowFadeParams(fade.farClip, strength, fade.shadowDistance, fade.fadeDistance);
}

// Returns whether a map is bound: false for null, with nothing changed, and true both after
// writing the values and when the same texture was already bound. In the latter case the matrix,
// fade and light passed in are ignored.
bool SetShadowParams(const SharedLightData& light, int lightType, RenderTexture* shadowMap, const Matrix4x4f& shadowMatrix, const ShadowFade& fade)
{
    if (shadowMap == nullptr)
        return false;
    // The same map bound again (the spot lights' passes between the base passes take the
    // binding over) costs nothing.
    if (shadow_rendering::s_BoundShadowTexture == shadowMap)
        return true;
    shadow_rendering::s_BoundShadowTexture = shadowMap;
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // Only the first matrix is set here; further cascades come from SetCascadeParameters.
    const int index = BuiltinMatrix("zizav_WorldToShadow0");
    if (index >= 0)
        values.matrices[index] = shadowMatrix;
    // The dimension must match the target TakeShadowTarget made, a cube for point lights and a 2D
    // map for the others.
    GetGlobalShaderProperties().SetTextureProperty(ShaderLab::GetPropertyID("_ShadowMapTexture"), shadowMap->GetTextureID(),
        lightType == kLightPoint ? kTexDimCube : kTexDim2D);
    if (lightType == kLightPoint)
    {
        shadow_rendering::PutVector(values, "_LightPositionRange",
            Vector4f(light.position.x, light.position.y, light.position.z, 1.0f / std::max(light.range, 0.0001f)));
        shadow_rendering::PutVector(values, "_LightProjectionParams", PointLightProjectionParams(light.range, light.shadowNearPlane, light.shadowBias));
    }
    const Vector4f shadowData = LightShadowData(fade, light.shadowStrength);
    shadow_rendering::PutVector(values, "zizav_LightmapFade", shadowData);
    // The same fade vector is published under two names, so both have to be changed together.
    shadow_rendering::PutVector(values, "_LightShadowData", shadowData);
    // Uses the texture's own data size, so that the offsets stay half a texel of the map actually
    // sampled.
    shadow_rendering::PutSoftShadowOffsets(values, shadowMap->GetDataWidth(), shadowMap->GetDataHeight());
    values.dirty = 1;
    return true;
}

// The old mode is read in the initializer list, before the body forces the flip, so the destructor
// can restore exactly what the camera had.
CubeFaceWindingScope::CubeFaceWindingScope(GfxDevice& device)
    : m_Device(device)
    , m_Saved(device.GetUserBackfaceMode())
{
    // Set, not toggled: a camera that inverts its own culling must not undo the faces' flip.
    device.SetUserBackfaceMode(true);
}

CubeFaceWindingScope::~CubeFaceWindingScope()
{
    m_Device.SetUserBackfaceMode(m_Saved);
}

void SetCascadedShadowShaderParams(BuiltinShaderParamValues& values, const Matrix4x4f worldToShadow[4], int cascadeCount, const float splitDistances[5],
    const Vector4f splitSpheres[4], ShaderKeywordSet& keywords)
{
    const char* const names[4] = {"zizav_WorldToShadow0", "zizav_WorldToShadow1", "zizav_WorldToShadow2", "zizav_WorldToShadow3"};
    // Starts at 1 and leaves the first matrix to the caller, although worldToShadow[0] is still
    // read below as the reference for the scales.
    for (int k = 1; k < 4; ++k)
    {
        const int index = BuiltinMatrix(names[k]);
        if (index >= 0)
            values.matrices[index] = worldToShadow[k];
    }
    const float* d = splitDistances;
    // Neighbouring distances pair up across the two vectors: 0, 10, 30, 70, 150 gives near (0, 10,
    // 30, 70) and far (10, 30, 70, 150), so cascade 1 covers 10 to 30.
    shadow_rendering::PutVector(values, "_LightSplitsNear", Vector4f(d[0], d[1], d[2], d[3]));
    shadow_rendering::PutVector(values, "_LightSplitsFar", Vector4f(d[1], d[2], d[3], d[4]));
    const char* const spheres[4] = {"zizav_ShadowSplitSpheres0", "zizav_ShadowSplitSpheres1", "zizav_ShadowSplitSpheres2", "zizav_ShadowSplitSpheres3"};
    for (int k = 0; k < 4; ++k)
        shadow_rendering::PutVector(values, spheres[k], splitSpheres[k]);
    // The w values are passed on as they are, with no squaring here, so they must already be
    // squared radii.
    shadow_rendering::PutVector(values, "zizav_ShadowSplitSqRadii", Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
    float scales[4] = {1, 1, 1, 1};
    // The length of a matrix's X axis shrinks as its cascade covers more ground. Lengths of 0.1
    // for the first and 0.05 for cascade 1 give a scale of about 2. The small constant keeps an
    // unused cascade's zero matrix from dividing by zero.
    const float first = Magnitude(worldToShadow[0].GetAxisX());
    for (int k = 1; k < 4; ++k)
        scales[k] = (first + 0.000001f) / (Magnitude(worldToShadow[k].GetAxisX()) + 0.000001f);
    shadow_rendering::PutVector(values, "zizav_ShadowCascadeScales", Vector4f(scales[0], scales[1], scales[2], scales[3]));
    values.dirty = 1;
    // The keyword is written in both directions because the global set keeps its state from the
    // previous light. A count of 0 is treated like a single cascade.
    if (cascadeCount <= 1)
        keywords.Enable(kKeywordShadowsSingleCascade);
    else
        keywords.Disable(kKeywordShadowsSingleCascade);
}
