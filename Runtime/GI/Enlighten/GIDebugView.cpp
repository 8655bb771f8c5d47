/*
 * Draws a realtime GI texture of one lighting system over the screen, with the UV layout of a
 * chosen renderer on top. DrawGIDebugView picks the renderer, rebuilds the texture through
 * CreateRuntimeTexture when its key changes, and passes it to DrawGITextureOverlay. The Setup
 * functions share lazily made materials and return what SetPass gives; that value goes on to the
 * draw calls, and a negative one means the draw is skipped. Wherever the overlay or the bounds
 * change device matrices, they are put back afterwards. DrawGISystemBounds stands apart and draws
 * a wire box in world space.
 */
#include "Runtime/GI/Enlighten/GIDebugView.h"

#include "Content/Manifest/engine/RealtimeGI.h"
#include "Platform/GI/EnlightenData.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/lights/LightmapParameters.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/GISceneInputs.h"
#include "Runtime/GI/GISystemTextures.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/drawing/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The single settings object that GetGIDebugView hands out by reference, so the selection, the
// shown texture's id and its key last between calls.
GIDebugViewSettings s_Settings;
} // namespace

bool HasGIDebugView()
{
    return true;
}

GIDebugViewSettings& GetGIDebugView()
{
    return s_Settings;
}

// Returns false when not playing, without a runtime manager, or when the renderer id resolves to
// no object. A true result does not promise a picture: if no texture could be made, the overlay is
// skipped and the result is still true.
bool DrawGIDebugView(GIDebugViewSettings& settings, bool playing, double now)
{
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    if (!playing || manager == nullptr)
        return false;
    LightmapSettings* lightmaps = FindLightmapSettings();
    if (settings.cycling && settings.cyclingBlocked == 0 && now > settings.nextCycleTime && lightmaps)
    {
        // The timer moves on before candidates are gathered, so a scene without any waits a full
        // interval before the next search.
        settings.nextCycleTime = now + settings.cycleInterval;
        const EnlightenSceneMapping& mapping = lightmaps->GetEnlightenSceneMapping();
        std::vector<std::pair<int32_t, Hash128>> candidates;
        // The system index is checked against the mapping before use, so renderers without a
        // system, or with one out of range, are passed over.
        for (const EnlightenRendererInformation& renderer : mapping.m_Renderers)
            if (renderer.systemId >= 0 && size_t(renderer.systemId) < mapping.m_Systems.size())
                candidates.push_back({renderer.renderer.GetInstanceID(), mapping.m_Systems[size_t(renderer.systemId)].inputSystemHash});
        if (!candidates.empty())
        {
            // Steps to the next candidate and wraps: with 5 candidates, index 4 gives 5 % 5 = 0.
            // The remainder can be negative in C++, so a stored -5 with 3 candidates gives -4 % 3
            // = -1, which the correction below turns into 2.
            int index = (settings.selectedRenderer + 1) % int(candidates.size());
            if (index < 0)
                index += int(candidates.size());
            settings.selectedRenderer = index;
            settings.renderer = candidates[size_t(index)].first;
            settings.systemHash = candidates[size_t(index)].second;
        }
    }
    // The settings hold an instance id, not a pointer, so the object is looked up again on each
    // call.
    Object* renderer = settings.renderer != 0 ? Object::IDToPointer(settings.renderer) : nullptr;
    if (renderer == nullptr)
        return false;
    // The shown texture follows the data: albedo and emission with each albedo update, the
    // solver's outputs with each upload.
    Hash128 key {};
    SpookyHashInto(key, settings.systemHash.bytes, 16);
    SpookyHashInto(key, &settings.textureKind, sizeof(settings.textureKind));
    const int32_t counter = settings.textureKind == 1 || settings.textureKind == 2 ? manager->GetAlbedoUpdateCounter() : manager->GetOutputCounter();
    SpookyHashInto(key, &counter, sizeof(counter));
    // The key covers the system, the texture kind and the counter, but not the renderer. Two
    // renderers of one system therefore share the texture, and switching between them changes just
    // the UV layout on top.
    if (!(key == settings.shownKey))
    {
        // The previous texture is destroyed before its replacement is made, so the settings hold
        // one preview texture at a time.
        if (Texture2D* old = ResolveAtlasTexture(settings.shownTexture))
            DestroySingleObject(old);
        Texture2D* made = CreateRuntimeTexture(settings.systemHash, settings.textureKind);
        settings.shownTexture = made != nullptr ? made->GetInstanceID() : 0;
        // Stored even when no texture was made. A failed build is thus not repeated on each call,
        // but waits until the system, kind or counter changes.
        settings.shownKey = key;
    }
    if (Texture2D* texture = ResolveAtlasTexture(settings.shownTexture))
    {
        // The filter mode is swapped for this one draw and then put back. The scale of 1 fits the
        // overlay to the screen and also turns on the UV layout.
        const int filter = texture->GetSettings().m_FilterMode;
        texture->SetFilterMode(settings.filterMode);
        DrawGITextureOverlay(texture, settings.textureKind, renderer, 1.0f);
        texture->SetFilterMode(filter);
    }
    return true;
}

// Builds a new texture holding a copy of one system's data, and the caller must destroy it.
// Returns null if the system, its data, the size or the source pixels cannot be had. Kind 0 is
// treated as kind 3.
Texture2D* CreateRuntimeTexture(const Hash128& systemHash, int kind)
{
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    LightmapSettings* lightmaps = FindLightmapSettings();
    // The lookup takes two steps: the given hash finds the system in the scene mapping, and that
    // system's radiosity hash finds its data in the cache.
    const EnlightenSystemInformation* system = manager && lightmaps ? lightmaps->GetEnlightenSceneMapping().FindSystem(systemHash) : nullptr;
    RadiosityData* data = system ? manager->GetDataCache().FindSystemData(system->radiositySystemHash) : nullptr;
    int width = 0, height = 0;
    if (kind == 0)
        kind = 3;
    // The input-lighting points need a copy of the solver's lighting buffer that it does not give.
    if (!data || kind == 7 || !GetRuntimeTextureSize(systemHash, kind, width, height))
        return nullptr;
    const uint8_t* source = nullptr;
    size_t sourcePitch = 0;
    // Kinds 1 and 2 read the system's own buffers, whose rows follow each other without padding: 4
    // bytes a texel for kind 1, 8 for kind 2.
    if (kind == 1 || kind == 2)
    {
        source = kind == 1 ? data->albedoTextureData : reinterpret_cast<const uint8_t*>(data->emissiveTextureData);
        sourcePitch = size_t(width) * (kind == 1 ? 4 : 8);
    }
    else
    {
        // The size check has let through just kinds 3 and 4 here. Their texels lie in an atlas, so
        // the system's rectangle has to be cut out of it.
        Texture2D* atlas = manager->GetSystemOutputTexture(system->radiositySystemHash, kind == 3 ? 0 : 1);
        // 64-bit offsets keep the sums with width and height in the bounds test below from
        // overflowing an int.
        const int64_t x = system->atlasOffsetX, y = system->atlasOffsetY;
        if (!atlas || !atlas->GetWritablePixels() || x < 0 || y < 0 || x + width > atlas->GetDataWidth() || y + height > atlas->GetDataHeight())
            return nullptr;
        // The pitch is that of the whole atlas, not of the system. In an atlas 256 texels wide, a
        // system at (8, 2) has a pitch of 1024 bytes and starts at 2 * 1024 + 8 * 4 = 2080.
        sourcePitch = size_t(atlas->GetDataWidth()) * 4;
        source = atlas->GetWritablePixels() + size_t(y) * sourcePitch + size_t(x) * 4;
    }
    Texture2D* texture = source ? BuildSystemTexture(width, height, kind) : nullptr;
    uint8_t* pixels = texture ? texture->GetWritablePixels() : nullptr;
    const size_t row = size_t(width) * (kind == 2 ? 8 : 4);
    if (pixels == nullptr)
    {
        // A texture that was built but gives no writable pixels must be destroyed here, as the
        // caller gets null and could not free it.
        if (texture)
            DestroySingleObject(texture);
        return nullptr;
    }
    // Copied row by row because an atlas row is usually longer than the system's row; one block
    // copy would pull in neighbouring systems.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels + size_t(y) * row, source + size_t(y) * sourcePitch, row);
    texture->UploadTexture();
    return texture;
}

// Gives the size for a texture kind, and false if the data behind that kind is absent or the kind
// is not handled. Width and height are to be used only after a true result.
bool GetRuntimeTextureSize(const Hash128& systemHash, int kind, int& width, int& height)
{
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    LightmapSettings* lightmaps = FindLightmapSettings();
    if (!manager || !lightmaps)
        return false;
    const EnlightenSystemInformation* system = lightmaps->GetEnlightenSceneMapping().FindSystem(systemHash);
    RadiosityData* data = system ? manager->GetDataCache().FindSystemData(system->radiositySystemHash) : nullptr;
    if (!data)
        return false;
    if (kind == 0)
        kind = 3;
    switch (kind)
    {
    case 1:
    case 2:
        // The cast gives both branches of the conditional a common pointer type, as the two
        // buffers have different element types.
        if ((kind == 1 ? static_cast<const void*>(data->albedoTextureData) : data->emissiveTextureData) == nullptr)
            return false;
        return GetAlbedoTextureSize(*data, width, height);
    case 3:
    case 4:
        if (!data->systemCore)
            return false;
        width = data->systemCore->m_OutputWidth;
        height = data->systemCore->m_OutputHeight;
        return true;
    case 7:
    {
        if (!data->inputWorkspace)
            return false;
        const int points = int(data->inputWorkspace->m_PointCount);
        // Lays the points out in a near-square grid that has room for them all: 10 points give
        // width 3 and height 10 / 3 + 1 = 4, so 12 cells. The minimum of 1 avoids a division by
        // zero when there are no points.
        width = std::max(1, int(std::sqrt(double(points))));
        height = points / width + 1;
        return true;
    }
    default:
        return false;
    }
}

namespace
{
// Colours of the UV layout and bounds, and of the overlay's frames.
constexpr float kLayoutColour[4] = {125 / 255.0f, 176 / 255.0f, 250 / 255.0f, 95 / 255.0f};
constexpr float kScaledFrameColour[4] = {1, 1, 1, 1};
constexpr float kOwnSizeFrameColour[4] = {242 / 255.0f, 184 / 255.0f, 68 / 255.0f, 1};

// Shader property ids, looked up by name once and then reused by the setup functions.
struct DebugPropertyIDs
{
    int mainTex = ShaderLab::GetPropertyID("_MainTex");
    int staticUV1 = ShaderLab::GetPropertyID("_StaticUV1");
    int decodeHDR = ShaderLab::GetPropertyID("_Decode_HDR");
    int convertToLinear = ShaderLab::GetPropertyID("_ConvertToLinearSpace");
    int color = ShaderLab::GetPropertyID("_Color");
};

const DebugPropertyIDs& IDs()
{
    // A local static is filled on the first call, so the names are not looked up during static
    // initialisation.
    static const DebugPropertyIDs ids;
    return ids;
}

// Made once from its shader and kept for the run.
Material* DebugMaterial(PPtr<Material>& cache, const char* shaderName)
{
    if (Material* made = cache)
        return made;
    ScriptMapper* mapper = GetScriptMapper();
    // When the mapper or shader is missing, nothing is cached, so a later call tries again.
    Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString(shaderName)) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, 61);
    cache.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
    return material;
}

PPtr<Material> s_TextureMaterial, s_SolidMaterial, s_LayoutMaterial;

bool GammaColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    // Missing player settings count as gamma space.
    return settings == nullptr || settings->GetActiveColorSpace() == 0;
}

// The unit square with texture coordinates equal to its positions, wound clockwise on screen
// (front-facing for the culling materials).
void DrawUnitQuad(GfxDevice& device, int channels)
{
    // The channels value must come from the SetPass call of the material in use, as the setup
    // functions return it.
    device.ImmediateBegin(kPrimitiveQuads, channels);
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& corner : corners)
    {
        // The texture coordinate is set before the vertex it belongs to, since emitting a vertex
        // takes the current coordinate.
        device.ImmediateTexCoordAll(corner[0], corner[1], 0.0f);
        device.ImmediateVertex(corner[0], corner[1], 0.0f);
    }
    device.ImmediateEnd();
}
} // namespace

// Saves the viewport and the three matrices for the destructor to restore, so code in the scope
// may change them and return early. Other device state, such as wireframe, is not covered. The
// device is held by reference and must outlive the scope.
MatricesAndViewportScope::MatricesAndViewportScope(GfxDevice& device)
    : m_Device(device)
    , m_Viewport(device.GetViewport())
    , m_View(device.GetViewMatrix())
    , m_World(device.GetWorldMatrix())
    , m_Projection(device.GetProjectionMatrix())
{
}

MatricesAndViewportScope::~MatricesAndViewportScope()
{
    m_Device.SetViewport(m_Viewport);
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
}

// Writes the same scale (x, y) and offset (z, w) to the static and the dynamic lightmap slot, so a
// shader gets it whichever of the two it reads. Does nothing without a device.
void SetLightmapScaleOffsetBuiltins(const Vector4f& st)
{
    if (!IsGfxDevice())
        return;
    BuiltinShaderParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    for (const int index : {int(kBuiltinVecLightmapST), int(kBuiltinVecDynamicLightmapST)})
        builtins.vectors[index] = BuiltinShaderParamValues::Vector {st.x, st.y, st.z, st.w};
    builtins.dirty = 1;
}

// Prepares the shared texture material for one kind of texture and returns the SetPass result, or
// -1 without a material. The values stay on the material, so each property is written on every
// call, lest one type inherit the settings of the last.
int SetupGITextureMaterial(Texture* texture, int type, const Vector4f& st, const float bakedDecode[4])
{
    Material* material = DebugMaterial(s_TextureMaterial, Manifest::RealtimeGI::kDebugTextureShader);
    if (material == nullptr)
        return -1;
    const DebugPropertyIDs& ids = IDs();
    material->SetTexture(ids.mainTex, texture != nullptr ? texture->GetInstanceID() : 0);
    float decode[4] = {-1, 1, 0, 0};
    float toLinear = 0.0f;
    if (type == 2)
        toLinear = GammaColorSpace() ? 1.0f : 0.0f;
    else if (type == 3)
    {
        if (!GISupportsRGB9e5())
            decode[0] = 5.0f;
        toLinear = GammaColorSpace() ? 1.0f : 0.0f;
    }
    else if (type == 5 && bakedDecode != nullptr)
        std::copy(bakedDecode, bakedDecode + 4, decode);
    // Picks the static UV set for types 5, 6 and 8 to 12; the others, such as 3 and 7, get 0.
    const bool staticUV = type == 5 || type == 6 || (type >= 8 && type <= 12);
    material->SetColor(ids.decodeHDR, decode);
    material->SetFloat(ids.convertToLinear, toLinear);
    material->SetFloat(ids.staticUV1, staticUV ? 1.0f : 0.0f);
    // The properties and the scale and offset go in before SetPass, which applies the pass with
    // them.
    SetLightmapScaleOffsetBuiltins(st);
    return material->SetPass(0);
}

int SetupSolidColorMaterial(const float colour[4])
{
    Material* material = DebugMaterial(s_SolidMaterial, "Unlit/Color");
    if (material == nullptr)
        return -1;
    material->SetColor(IDs().color, colour);
    return material->SetPass(0);
}

int SetupUVLayoutMaterial(const float colour[4], const Vector4f& st, int realtime)
{
    // A realtime value of -1 means there is no layout to draw. 0 selects the static UV set, and
    // other values leave it off.
    if (realtime == -1)
        return -1;
    Material* material = DebugMaterial(s_LayoutMaterial, Manifest::RealtimeGI::kDebugUVLayoutShader);
    if (material == nullptr)
        return -1;
    material->SetColor(IDs().color, colour);
    material->SetFloat(IDs().staticUV1, realtime == 0 ? 1.0f : 0.0f);
    SetLightmapScaleOffsetBuiltins(st);
    return material->SetPass(0);
}

// Fits the texture to the screen in its own proportions. A scale of zero or less returns the
// texture's own size, as do empty textures, which also keeps zero out of the divisions below.
int2_storage GITextureOverlaySize(int textureWidth, int textureHeight, int screenWidth, int screenHeight, float scale)
{
    int2_storage size;
    if (scale <= 0.0f || textureWidth <= 0 || textureHeight <= 0)
    {
        size.x = textureWidth;
        size.y = textureHeight;
        return size;
    }
    const float aspect = float(textureHeight) / float(textureWidth);
    const int byHeight = int((float(screenHeight) - 10.0f + 0.5f) * scale);
    const int byWidth = int(aspect * float(int((float(screenWidth) - 10.0f + 0.5f) * scale)));
    // The smaller height satisfies both limits. A 1024x512 texture on a 1920x1080 screen at scale
    // 1 has aspect 0.5, byHeight 1070 and byWidth int(0.5 * 1910) = 955, so the result is
    // 1910x955.
    size.y = std::min(byHeight, byWidth);
    size.x = int(float(size.y) / aspect);
    return size;
}

// Draws back to front: frame, texture, then UV layout. The layout relies on the viewport and
// matrices set for the texture, so it must be drawn before the scope ends and restores them.
void DrawGITextureOverlay(Texture* texture, int type, Object* object, float scale)
{
    if (texture == nullptr || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    MatricesAndViewportScope scope(device);
    const ScreenManager* screen = GetScreenManagerPtr();
    const int2_storage size = GITextureOverlaySize(texture->GetDataWidth(), texture->GetDataHeight(), screen != nullptr ? screen->GetWidth() : 0,
        screen != nullptr ? screen->GetHeight() : 0, scale);
    Matrix4x4f ortho;
    // The projection maps the unit square onto the whole viewport, so the viewport alone sets
    // where a quad lands and how large it is.
    ortho.SetOrtho(0, 1, 0, 1, -1, 1);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    const int frame = SetupSolidColorMaterial(scale > 0.0f ? kScaledFrameColour : kOwnSizeFrameColour);
    if (frame >= 0)
    {
        // One pixel larger on each side than the texture's viewport at (5, 5), so a one-pixel
        // border stays visible once the texture is drawn over it.
        device.SetViewport(RectInt {4, 4, size.x + 2, size.y + 2});
        DrawUnitQuad(device, frame);
    }
    float baked[4] = {1, 1, 0, 0};
    if (const LightmapSettings* lightmaps = FindLightmapSettings())
        lightmaps->GetLightmapDecodeValues(baked);
    // Scale 1 and offset 0 show the whole texture. The layout drawn later puts the renderer's own
    // scale and offset in the same builtin slots.
    const int shown = SetupGITextureMaterial(texture, type, Vector4f(1, 1, 0, 0), baked);
    if (shown >= 0)
    {
        device.SetViewport(RectInt {5, 5, size.x, size.y});
        DrawUnitQuad(device, shown);
    }
    // No terrain module is present: only mesh renderers get their UV layout.
    if (frame >= 0 && shown >= 0 && scale > 0.0f && object != nullptr)
        if (MeshRenderer* renderer = dynamic_cast<MeshRenderer*>(object))
            DrawRendererUVLayout(1, *renderer);
}

void DrawRendererUVLayout(int realtime, Renderer& renderer)
{
    if (!IsGfxDevice())
        return;
    // The identity stays in use for a statically batched renderer when realtime is 0, and for
    // values other than 0 and 1.
    Vector4f st(1, 1, 0, 0);
    if (realtime == 1)
        st = renderer.GetLightmapTilingOffsetDynamic();
    else if (realtime == 0 && renderer.GetStaticBatchInfo().subMeshCount == 0)
        st = renderer.GetLightmapTilingOffset();
    const int channels = SetupUVLayoutMaterial(kLayoutColour, st, realtime);
    if (channels < 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // Switched on after the early returns, so those leave the state alone, and switched off below
    // whether or not a node was drawn.
    device.SetWireframe(true);
    RenderNodeQueue queue;
    // A negative index means that no node was filled for this renderer, so there is nothing to
    // draw.
    const int index = FillRenderNode(queue, renderer, 0.0f);
    if (index >= 0)
    {
        const RenderNode& node = queue.nodes[size_t(index)];
        if (node.draw.single != nullptr)
            for (uint32_t slot = 0; slot < node.materialCount; ++slot)
                node.draw.single(device, queue, index, uint32_t(channels), int(slot));
    }
    device.SetWireframe(false);
}

// Draws the box in world space, with the view and projection that the caller has set on the
// device.
void DrawGISystemBounds(const Vector3f& centre, const Vector3f& extents)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f world = device.GetWorldMatrix();
    device.SetWorldMatrix(Matrix4x4f::identity);
    const int channels = SetupSolidColorMaterial(kLayoutColour);
    if (channels >= 0)
    {
        // Grown by one percent so the lines lie just outside the real bounds: an extent of 10
        // becomes 10.1.
        const Vector3f e = extents * 1.01f;
        const Vector3f lo = centre - e, hi = centre + e;
        // Both rings list their corners in the same x and z order, so corner i of the lower ring
        // lies straight below corner i of the upper one. The uprights depend on this.
        const Vector3f ring[2][4] = {{Vector3f(lo.x, lo.y, lo.z), Vector3f(hi.x, lo.y, lo.z), Vector3f(hi.x, lo.y, hi.z), Vector3f(lo.x, lo.y, hi.z)},
            {Vector3f(lo.x, hi.y, lo.z), Vector3f(hi.x, hi.y, lo.z), Vector3f(hi.x, hi.y, hi.z), Vector3f(lo.x, hi.y, hi.z)}};
        auto line = [&](const Vector3f& a, const Vector3f& b) {
            device.ImmediateVertex(a.x, a.y, a.z);
            device.ImmediateVertex(b.x, b.y, b.z);
        };
        // The two rings, then the four uprights, in six line batches.
        for (int level = 0; level < 2; ++level)
        {
            device.ImmediateBegin(kPrimitiveLines, channels);
            for (int i = 0; i < 4; ++i)
                line(ring[level][i], ring[level][(i + 1) % 4]);
            device.ImmediateEnd();
        }
        for (int i = 0; i < 4; ++i)
        {
            device.ImmediateBegin(kPrimitiveLines, channels);
            line(ring[0][i], ring[1][i]);
            device.ImmediateEnd();
        }
    }
    // Outside the channels test, so the caller's world matrix comes back even when the material
    // could not be set up.
    device.SetWorldMatrix(world);
}
