/*
 * Draws objects' META passes, flattened into UV space, and turns the result into albedo bytes or
 * emission half floats. RenderAlbedoImage and RenderEmissionImage share the RenderImage template,
 * which calls the installed drawer or else RenderMetaPassToImage, then dilates and halves a
 * private image before writing the caller's output. RenderMetaPassToImage goes through
 * DrawMetaPassTarget, which prepares a temporary target, runs DrawMetaPassObjects once filled and
 * once as lines, and reads the pixels back. Shared state is the atomic drawer pointer and the
 * global shader properties; the two control vectors among them are zeroed again after the draws.
 */
#include "Runtime/GI/GIMetaPass.h"

#include "Platform/GI/GeoCore.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GI/Enlighten/GIDebugView.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/drawing/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// The ids are looked up by name when the struct is built, so the drawing code never handles the
// strings.
struct MetaPropertyIDs
{
    int vertexControl = ShaderLab::GetPropertyID("zizav_MetaVertexControl");
    int fragmentControl = ShaderLab::GetPropertyID("zizav_MetaFragmentControl");
    int oneOverOutputBoost = ShaderLab::GetPropertyID("zizav_OneOverOutputBoost");
    int maxOutputValue = ShaderLab::GetPropertyID("zizav_MaxOutputValue");
    int useLinearSpace = ShaderLab::GetPropertyID("zizav_UseLinearSpace");
};

const MetaPropertyIDs& MetaIDs()
{
    // Built on the first call instead of at program start, and the language makes that first
    // construction thread-safe.
    static const MetaPropertyIDs ids;
    return ids;
}

// The built-in material of the "Standard" shader, made once; null when there is no such shader.
Material* DefaultMetaMaterial()
{
    // Kept by instance ID and not as a raw pointer: when the ID leads to no object, the material
    // is made again.
    static PPtr<Material> s_Default;
    if (Material* made = s_Default)
        return made;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString("Standard")) : nullptr;
    Material* material = shader != nullptr ? Material::CreateMaterial(shader, 61) : nullptr;
    // With no shader the ID stays 0, so the next call repeats the lookup.
    s_Default.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
    return material;
}

bool LinearColorSpace()
{
    // Without player settings the answer is false, and the shaders are told not to use linear
    // space.
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr && settings->GetActiveColorSpace() == 1;
}

// Null selects the graphics device's own meta pass. RenderImage loads the pointer once and keeps
// that copy, so a swap during a render cannot change its choice halfway.
std::atomic<MetaPassDrawer> s_Drawer {nullptr};

// ChannelValue and StoreChannel hide the channel format from the filters: bytes stand for 0 to 1,
// 16-bit channels are half floats.
template<class Channel>
float ChannelValue(Channel c);
template<>
float ChannelValue(uint8_t c)
{
    return float(c) / 255.0f;
}
template<>
float ChannelValue(uint16_t c)
{
    return Geo::HalfToFloat(c);
}

template<class Channel>
Channel StoreChannel(float v);
template<>
uint8_t StoreChannel(float v)
{
    // Clamps first, because converting an out-of-range float to a byte is undefined, then rounds
    // down: 0.5 gives 127.5 and is stored as 127. fmax drops a NaN in favour of 0.
    return uint8_t(std::floor(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
}
template<>
uint16_t StoreChannel(float v)
{
    // No clamp here: emission may be brighter than 1.
    return Geo::FloatToHalf(v);
}

// Uncovered texels (alpha 0) take the alpha-weighted mean of their covered neighbours in the
// 3 x 3 block, the texel itself included; texels already covered are copied.
template<class Channel>
void Dilate(Channel* pixels, int width, int height, int count, const uint8_t* mask)
{
    const size_t texels = size_t(width) * height;
    // Each pass reads one buffer and writes the other, so a texel filled in this pass cannot feed
    // its neighbours until the next. The covered area therefore grows by one texel per pass,
    // whatever the scan order.
    std::vector<Channel> source(pixels, pixels + texels * 4);
    std::vector<Channel> destination(texels * 4, Channel(0));
    for (int pass = 0; pass < count; ++pass)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const size_t centre = size_t(y) * width + x;
                Channel* out = &destination[centre * 4];
                const Channel* in = &source[centre * 4];
                // Alpha alone decides coverage. A black texel with alpha 1 counts as covered and
                // is kept.
                if (ChannelValue(in[3]) != 0.0f)
                {
                    // Covered texels must be copied as well, since the buffers are swapped after
                    // the pass and the other one may hold older values.
                    std::memcpy(out, in, 4 * sizeof(Channel));
                    continue;
                }
                float sum[3] = {0, 0, 0};
                float alpha = 0.0f;
                int covered = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                            continue;
                        const size_t neighbour = size_t(ny) * width + nx;
                        // The mask value is compared with the centre's own, not with zero, so each
                        // distinct byte acts as a separate region that colour cannot leave.
                        if (mask && mask[neighbour] != mask[centre])
                            continue;
                        const Channel* n = &source[neighbour * 4];
                        const float a = ChannelValue(n[3]);
                        if (a != 0.0f)
                            ++covered;
                        for (int k = 0; k < 3; ++k)
                            sum[k] += ChannelValue(n[k]) * a;
                        alpha += a;
                    }
                // Nothing to spread here yet. The texel's alpha in the output buffer is still 0,
                // because a texel uncovered now was uncovered in the earlier passes too, so a
                // later pass can fill it.
                if (covered == 0)
                    continue;
                // Weighted by alpha: reds of 200 and 100, both at alpha 1, give 150; at alphas 1
                // and 0.5 they give (200 + 50) / 1.5, stored as 166. The test on the sum keeps the
                // division away from zero.
                for (int k = 0; k < 3; ++k)
                    out[k] = StoreChannel<Channel>(alpha > 0.0f ? sum[k] / alpha : 0.0f);
                // Divided by the covered neighbours, not by nine, so a single fully covered
                // neighbour already gives full alpha.
                out[3] = StoreChannel<Channel>(alpha / float(covered));
            }
        // After the swap the newest image is in source, which is why the final copy reads from
        // there. With a count of 0 it still holds the input and the copy changes nothing.
        source.swap(destination);
    }
    std::memcpy(pixels, source.data(), texels * 4 * sizeof(Channel));
}

template<class Channel>
void Downsample(Channel* pixels, int& width, int& height, int count)
{
    // Stops once either side is 1: an 8 x 2 image asked for three halvings ends at 4 x 1.
    for (int pass = 0; pass < count && width > 1 && height > 1; ++pass)
    {
        // Odd sizes round down and the last row or column is not read: 5 x 3 becomes 2 x 1.
        const int w = width / 2, h = height / 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 4; ++k)
                {
                    // Working in place is possible because a texel is written at y * w + x, never
                    // behind the 2y * width + 2x it was read from, so no texel still to be read is
                    // overwritten. Keep the scan order ascending.
                    const Channel a = pixels[((size_t(2 * y) * width) + 2 * x) * 4 + k];
                    const Channel b = pixels[((size_t(2 * y) * width) + 2 * x + 1) * 4 + k];
                    const Channel c = pixels[((size_t(2 * y + 1) * width) + 2 * x) * 4 + k];
                    const Channel d = pixels[((size_t(2 * y + 1) * width) + 2 * x + 1) * 4 + k];
                    Channel value;
                    // Four bytes add up to at most 1020, which the unsigned sum holds; the shift
                    // rounds down, so 1, 1, 1, 0 gives 0. Half floats have to be widened before
                    // they can be added.
                    if constexpr (sizeof(Channel) == 1)
                        value = Channel((unsigned(a) + b + c + d) >> 2);
                    else
                        value = Geo::FloatToHalf((Geo::HalfToFloat(a) + Geo::HalfToFloat(b) + Geo::HalfToFloat(c) + Geo::HalfToFloat(d)) * 0.25f);
                    pixels[(size_t(y) * w + x) * 4 + k] = value;
                }
        // Changed only after the loops, which still index rows by the old width.
        width = w;
        height = h;
    }
}

template<class Channel>
bool RenderImage(int mode, int width, int height, const MetaPassObject* objects, size_t count, Channel* output, int downsample, int dilation,
    uint32_t flags, bool postProcess, const uint8_t* mask)
{
    if (width <= 0 || height <= 0)
        return false;
    // A separate full-size image, as the output may only have room for the reduced one, and is
    // left untouched when drawing fails. Starting from zero gives texels the drawer skips an alpha
    // of 0.
    std::vector<Channel> image(size_t(width) * height * 4, Channel(0));
    MetaPassDrawer drawer = s_Drawer.load();
    // The last argument asks the device path to move albedo's alpha to the fourth byte, where
    // Dilate looks for it. An installed drawer gets no such help and must write alpha last itself.
    if (!(drawer ? drawer(mode, objects, count, flags, width, height, image.data())
                 : RenderMetaPassToImage(mode, objects, count, flags, width, height, image.data(), mode == 0)))
        return false;
    if (!postProcess)
    {
        // Here the output must hold the full width x height image; dilation, downsample and mask
        // are ignored.
        std::memcpy(output, image.data(), image.size() * sizeof(Channel));
        return true;
    }
    // Dilation comes first, at the rendered size the mask is made for. Halving first would average
    // empty texels into the borders of the covered areas.
    Dilate(image.data(), width, height, dilation, mask);
    int w = width, h = height;
    Downsample(image.data(), w, h, downsample);
    // Only the reduced image is written: 64 x 64 with one halving fills 32 x 32 texels of the
    // output.
    std::memcpy(output, image.data(), size_t(w) * h * 4 * sizeof(Channel));
    return true;
}
} // namespace

void SetMetaPassDrawer(MetaPassDrawer drawer)
{
    s_Drawer.store(drawer);
}

MeshRenderer* FindMeshRendererByInstanceID(int32_t instanceID)
{
    // Exactly a mesh renderer: the meta pass has no way to draw other renderer kinds.
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->GetTypeFromBits() == TypeOf<MeshRenderer>() ? static_cast<MeshRenderer*>(object) : nullptr;
}

int FindMetaPass(const ShaderLab::SubShader& subShader)
{
    // Searches from the back, so the first hit is the last META pass; a sub-shader without passes
    // falls through to -1.
    for (int pass = subShader.GetPassCount() - 1; pass >= 0; --pass)
        if (subShader.GetPass(pass)->GetLightMode() == ShaderLab::kLightModeMeta)
            return pass;
    return -1;
}

int FindMaterialMetaPass(Material& material, int* subShaderIndex)
{
    Shader* shader = material.GetShader();
    ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return -1;
    // Written before the search, so the index is set even when the result is -1, but left alone on
    // the early return above. The pass number is only meaningful together with this sub-shader.
    if (subShaderIndex != nullptr)
        *subShaderIndex = runtime->GetActiveSubShaderIndex();
    return FindMetaPass(runtime->GetActiveSubShader());
}

bool HasRealtimeEmission(const Material& material)
{
    // Bit 0 must be set and bit 2 clear: flags of 1 or 3 pass, 5 does not.
    return (material.GetLightmapFlags() & 5) == 1;
}

bool HasBakedEmission(const Material& material)
{
    // Bit 1 must be set and bit 2 clear: 2 or 3 pass, 6 does not. Bit 2 thus rules out both kinds
    // of emission, while 3 has both.
    return (material.GetLightmapFlags() & 6) == 2;
}

void DrawMetaPassObjects(uint32_t flags, const MetaPassObject* objects, size_t count, int mode)
{
    GfxDevice& device = GetGfxDevice();
    Material* fallback = DefaultMetaMaterial();
    int fallbackSubShader = 0;
    const int fallbackPass = fallback != nullptr ? FindMaterialMetaPass(*fallback, &fallbackSubShader) : -1;
    // A default material without a META pass is of no use as a fallback, so it is dropped here and
    // the loop needs only the null test.
    if (fallbackPass < 0)
        fallback = nullptr;

    const MetaPropertyIDs& ids = MetaIDs();
    ShaderPropertySheet& globals = GetGlobalShaderProperties();
    // Exactly one of the first two components is 1, so the vertex stage reads either the first UV
    // set or the other one.
    const float vertexControl[4] = {(flags & kMetaPassFirstUVSet) ? 1.0f : 0.0f, (flags & kMetaPassFirstUVSet) ? 0.0f : 1.0f, 0, 0};
    // Mode 0 turns albedo on even when its flag is missing; emission depends on the flags alone.
    const float fragmentControl[4] = {((flags & kMetaPassAlbedo) || mode == 0) ? 1.0f : 0.0f,
        (flags & (kMetaPassRealtimeEmission | kMetaPassBakedEmission)) ? 1.0f : 0.0f, 0, 0};
    globals.SetVector(ids.vertexControl, vertexControl);
    globals.SetVector(ids.fragmentControl, fragmentControl);
    LightmapSettings* lightmaps = FindLightmapSettings();
    // Missing settings or a boost of 0 or less count as 1, so the division below never meets a
    // zero. A boost of 2 gives 0.5.
    const float boost = lightmaps != nullptr && lightmaps->GetGISettings().m_AlbedoBoost > 0.0f ? lightmaps->GetGISettings().m_AlbedoBoost : 1.0f;
    globals.SetFloat(ids.oneOverOutputBoost, 1.0f / boost);
    globals.SetFloat(ids.maxOutputValue, 0.97f);
    globals.SetFloat(ids.useLinearSpace, LinearColorSpace() ? 1.0f : 0.0f);

    for (size_t i = 0; i < count; ++i)
    {
        // An ID that leads to no mesh renderer skips just this object; the others are still drawn.
        MeshRenderer* renderer = FindMeshRendererByInstanceID(int32_t(objects[i].object));
        if (renderer == nullptr || renderer->GetMaterialCount() == 0)
            continue;
        // The queue belongs to this one object and must outlive the slot loop, since the draw
        // callback receives it with the node's index.
        RenderNodeQueue queue;
        const int index = FillRenderNode(queue, *renderer, 0.0f);
        if (index < 0 || queue.nodes[size_t(index)].draw.single == nullptr)
            continue;
        const RenderNode& node = queue.nodes[size_t(index)];
        const float* st = objects[i].lightmapScaleOffset;
        // Set once per object, before its slots: all its materials share one place in the texture.
        SetLightmapScaleOffsetBuiltins(Vector4f(st[0], st[1], st[2], st[3]));
        GameObject* owner = renderer->GetGameObjectPtr();
        for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
        {
            // An empty slot or an ID of another class gives null here and goes on to the fallback.
            Material* material = dynamic_cast<Material*>(Object::IDToPointer(renderer->GetMaterial(slot)));
            int subShader = 0;
            int pass = material != nullptr ? FindMaterialMetaPass(*material, &subShader) : -1;
            Material* drawn = material;
            // Material, pass and sub-shader are replaced together, because the two indices belong
            // to the fallback's own shader.
            if (pass < 0 && fallback != nullptr)
            {
                drawn = fallback;
                pass = fallbackPass;
                subShader = fallbackSubShader;
            }
            if (drawn == nullptr || pass < 0)
            {
                ConsolePrintf("GI: material '%s' does not have Meta pass, and could not find default material. Object '%s' will not be affecting GI.\n",
                    material != nullptr ? material->GetName() : "N/A", owner != nullptr ? owner->GetName() : "N/A");
                continue;
            }
            // For emission the material that is really drawn is tested, so a fallback is judged by
            // its own flags. Asking only for realtime emission skips a material whose flags are 2.
            if (mode == 1 && !(((flags & kMetaPassRealtimeEmission) && HasRealtimeEmission(*drawn)) || ((flags & kMetaPassBakedEmission) && HasBakedEmission(*drawn))))
                continue;
            // The renderer's property block goes along, so its per-renderer values take part. A
            // negative result means the pass could not be set up; otherwise it is handed to the
            // draw callback.
            const int channels = drawn->SetPass(pass, subShader, nullptr, nullptr, renderer->GetPropertyBlock());
            if (channels < 0)
            {
                char message[512];
                std::snprintf(message, sizeof(message),
                    "GI: Setting up material '%s' failed. Does your shader have compilation errors? Object '%s' will not be affecting GI.", drawn->GetName(),
                    owner != nullptr ? owner->GetName() : "N/A");
                LogString(message, renderer->GetInstanceID(), __FILE__, __LINE__, kLogModeError);
                continue;
            }
            node.draw.single(device, queue, index, uint32_t(channels), slot);
        }
    }
    // The two control vectors go back to zero after the draws; the three floats keep their last
    // values.
    const float zero[4] = {0, 0, 0, 0};
    globals.SetVector(ids.vertexControl, zero);
    globals.SetVector(ids.fragmentControl, zero);
}

namespace
{
// One draw of the objects into a temporary target of the colour format and its read-back into
// the image (bytes, or half floats from a target of format 2); false when either fails.
bool DrawMetaPassTarget(int mode, int colorFormat, const MetaPassObject* objects, size_t count, uint32_t flags, int width, int height, void* pixels)
{
    GfxDevice& device = GetGfxDevice();
    RenderTextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.depthFormat = 0;
    desc.antiAliasing = 1;
    desc.colorFormat = colorFormat;
    // The target's sRGB flag has to agree with the write state set below: on for albedo, off for
    // emission.
    desc.flags = mode == 1 ? (desc.flags & ~uint32_t(kRTSRGB)) : (desc.flags | kRTSRGB);
    RenderBufferManager& buffers = GetRenderBufferManager();
    RenderTexture* target = buffers.GetTempBuffer(desc);
    if (target == nullptr)
        return false;
    // Works inside a running frame as well as outside one, and ends only a frame it began itself.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(mode == 0);
    RenderTexture::SetActive(target);
    // Albedo starts at alpha 0, which marks uncovered texels for Dilate. Emission starts at alpha
    // 1, so dilation finds nothing to fill.
    device.Clear(kClearAll, mode == 0 ? ColorRGBAf(0, 0, 0, 0) : ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    bool read = false;
    {
        MatricesAndViewportScope saved(device);
        // Saved and put back by hand, inside the scope that looks after the matrices and the
        // viewport.
        const bool inverted = device.GetInvertProjectionMatrix();
        Matrix4x4f ortho;
        ortho.SetOrtho(0, 1, 0, 1, -1, 1);
        device.SetProjectionMatrix(ortho);
        device.SetInvertProjectionMatrix(false);
        device.SetViewMatrix(Matrix4x4f::identity);
        device.SetWorldMatrix(Matrix4x4f::identity);
        DrawMetaPassObjects(flags, objects, count, mode);
        // Again as lines: texels the triangles only graze are covered too.
        const bool wireframe = device.GetWireframe();
        device.SetWireframe(true);
        DrawMetaPassObjects(flags, objects, count, mode);
        device.SetWireframe(wireframe);

        const size_t texels = size_t(width) * height;
        if (mode == 0)
        {
            ImageReference image = ImageReference::MakeView(width, height, width * 4, 5, pixels);
            read = device.ReadbackImage(image, 0, 0, width, height, 0, 0);
        }
        else if (colorFormat == 2)
        {
            // Read as four 32-bit floats per texel, 16 bytes, then narrowed to halves. When the
            // read-back fails the loop does not run and the caller's pixels stay as they were.
            std::vector<float> values(texels * 4);
            ImageReference image = ImageReference::MakeView(width, height, width * 16, 20, values.data());
            read = device.ReadbackImage(image, 0, 0, width, height, 0, 0);
            for (size_t k = 0; read && k < values.size(); ++k)
                static_cast<uint16_t*>(pixels)[k] = Geo::FloatToHalf(values[k]);
        }
        else
        {
            // Bytes are widened so that the caller gets half floats from either target: 255
            // becomes 1.0 and 51 becomes 0.2.
            std::vector<uint8_t> bytes(texels * 4);
            ImageReference image = ImageReference::MakeView(width, height, width * 4, 4, bytes.data());
            read = device.ReadbackImage(image, 0, 0, width, height, 0, 0);
            for (size_t k = 0; read && k < bytes.size(); ++k)
                static_cast<uint16_t*>(pixels)[k] = Geo::FloatToHalf(bytes[k] / 255.0f);
        }
        device.SetInvertProjectionMatrix(inverted);
    }
    device.SetSRGBWrite(sRGBWrite);
    buffers.ReleaseTempBuffer(target);
    if (beganFrame)
        device.EndFrame();
    RenderTexture::SetActive(nullptr);
    return read;
}
} // namespace

bool RenderMetaPassToImage(int mode, const MetaPassObject* objects, size_t count, uint32_t flags, int width, int height, void* pixels, bool rotateChannels)
{
    if (!IsGfxDevice() || width <= 0 || height <= 0)
        return false;
    bool read = false;
    if (mode == 1)
    {
        // Half floats where the device renders and reads them; else bytes, the emission clamped
        // to 1 but drawn.
        read = GetGraphicsCaps().renderTextures.supportsFormat[2] && DrawMetaPassTarget(1, 2, objects, count, flags, width, height, pixels);
        // Also reached when the half-float attempt itself fails, not just when the format is
        // unsupported.
        if (!read)
            read = DrawMetaPassTarget(1, 0, objects, count, flags, width, height, pixels);
    }
    else
        read = DrawMetaPassTarget(0, 0, objects, count, flags, width, height, pixels);
    if (read && rotateChannels && mode == 0)
    {
        uint8_t* p = static_cast<uint8_t*>(pixels);
        for (size_t t = 0; t < size_t(width) * height; ++t, p += 4)
        {
            // The first byte is saved before the shift overwrites it: (255, 10, 20, 30) becomes
            // (10, 20, 30, 255).
            const uint8_t a = p[0];
            p[0] = p[1];
            p[1] = p[2];
            p[2] = p[3];
            p[3] = a;
        }
    }
    return read;
}

MetaPassDrawer GetMetaPassDrawer()
{
    return s_Drawer.load();
}

bool RenderAlbedoImage(int width, int height, const MetaPassObject* objects, size_t count, uint8_t* output, int downsample, int dilation, uint32_t flags,
    bool postProcess, const uint8_t* texelMask)
{
    // An installed drawer needs no device, so the check applies only without one. Emission has no
    // such message; without a device it just returns false.
    if (s_Drawer.load() == nullptr && (!IsGfxDevice() || GetGfxDevice().GetRenderer() == 4))
    {
        LogString("Error: Global Illumination requires a graphics device to render albedo.", 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    return RenderImage<uint8_t>(0, width, height, objects, count, output, downsample, dilation, flags, postProcess, texelMask);
}

bool RenderEmissionImage(int width, int height, const MetaPassObject* objects, size_t count, uint16_t* output, int downsample, int dilation, uint32_t flags,
    bool postProcess, const uint8_t* texelMask)
{
    return RenderImage<uint16_t>(1, width, height, objects, count, output, downsample, dilation, flags, postProcess, texelMask);
}

void DilateImage(uint8_t* pixels, int width, int height, int count, const uint8_t* texelMask)
{
    Dilate(pixels, width, height, count, texelMask);
}

void DilateImage(uint16_t* pixels, int width, int height, int count, const uint8_t* texelMask)
{
    Dilate(pixels, width, height, count, texelMask);
}

void DownsampleImage(uint8_t* pixels, int& width, int& height, int count)
{
    // Width and height come back as the reduced size, with the result packed at the front of the
    // same buffer.
    Downsample(pixels, width, height, count);
}

void DownsampleImage(uint16_t* pixels, int& width, int& height, int count)
{
    Downsample(pixels, width, height, count);
}
