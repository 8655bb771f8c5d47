/*
 * Copies a texture into a render target, or the back buffer, by drawing a quad with a material.
 * BlitTexture sorts out the special cases and passes ordinary copies to BlitPlain, which picks a
 * built-in material and calls BlitWithMaterial. That one checks the pass, saves device state,
 * binds the target, fills a local property sheet from the material and the source, then draws the
 * quad once per pass. Keywords are shared with the caller and changed on the way, so they are put
 * back in a fixed order at the end. The bound target is not put back.
 */
#include "Runtime/Camera/effects/GraphicsBlit.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DeviceMatrixScopes.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kBuiltinBlitCount = 8;
// The position in this table is the index callers pass to GetBuiltinBlitMaterial, and BlitPlain
// relies on 0 and 2, so entries cannot be reordered alone.
constexpr const char* kBuiltinBlitShaders[kBuiltinBlitCount] = {"Hidden/BlitCopy", "Hidden/VR/BlitTexArraySlice", "Hidden/BlitCopyDepth",
    "Hidden/ConvertTexture", "Hidden/BlitToDepth", "Hidden/BlitToDepth_MSAA", "Hidden/VR/BlitTexArraySliceToDepth",
    "Hidden/VR/BlitTexArraySliceToDepth_MSAA"};
constexpr uint32_t kBlitMaterialHideFlags = 61;
constexpr int kUsageModePadded = 6;

PPtr<Material> s_BuiltinMaterials[kBuiltinBlitCount];

// The device's matrices and wireframe mode, given back when the blit ends.
struct SavedDeviceState
{
    SavedDeviceState(GfxDevice& device, ShaderKeywordSet& keywords)
        : device(device), keywords(keywords), matrices(device), wireframe(device.GetWireframe()), stereoMode(device.GetSinglePassStereo())
    {
        device.SetWireframe(false);
        // Blits draw to one view, with the mono programs.
        if (stereoMode != 0)
        {
            device.SetSinglePassStereo(0);
            for (const int keyword : {kKeywordSinglePassStereo, kKeywordStereoInstancingOn, kKeywordStereoMultiviewOn})
                if (keywords.IsEnabled(keyword))
                {
                    // Only keywords found enabled are recorded, so the destructor does not switch
                    // on one that was off before the blit.
                    keywords.Disable(keyword);
                    stereoKeywords.push_back(keyword);
                }
        }
        // The matrices member has already saved the caller's matrices in the initializer list, so
        // they can be overwritten from here on.
        LoadUnitOrthoMatrix(-1.0f, 100.0f, device);
        device.SetWorldMatrix(Matrix4x4f::identity);
    }
    // The matrices go back last, as the scope member is destroyed.
    ~SavedDeviceState()
    {
        if (device.GetSinglePassStereo() != stereoMode)
            device.SetSinglePassStereo(stereoMode);
        for (const int keyword : stereoKeywords)
            keywords.Enable(keyword);
        device.SetWireframe(wireframe);
    }
    SavedDeviceState(const SavedDeviceState&) = delete;
    SavedDeviceState& operator=(const SavedDeviceState&) = delete;

    GfxDevice& device;
    ShaderKeywordSet& keywords;
    DeviceMVPMatricesState matrices;
    bool wireframe;
    int stereoMode;
    // The stereo keywords the blit switched off.
    std::vector<int> stereoKeywords;
};

// Writes x, y, width and height, taking the size from the rounded edges. With x 10.4 and width
// 20.3 the edges are 10 and 31, so the width is 21, where rounding the width alone would give 20.
// Using floor keeps the rounding direction the same for negative edges.
void RoundedRect(const Rectf& rect, int out[4])
{
    out[0] = int(std::floor(rect.x + 0.5f));
    out[1] = int(std::floor(rect.y + 0.5f));
    out[2] = int(std::floor(rect.x + rect.width + 0.5f)) - out[0];
    out[3] = int(std::floor(rect.y + rect.height + 0.5f)) - out[1];
}

void SetScaleOffset(ShaderPropertySheet& sheet, const char* name, const float value[4])
{
    sheet.SetVector(ShaderLab::GetPropertyID(name), value);
}
}

Material* GetBuiltinBlitMaterial(int index)
{
    if (index < 0 || index >= kBuiltinBlitCount)
        return nullptr;
    // A reference that no longer resolves to a material falls through and a new one is made. A
    // failed shader lookup is not cached, so a later call tries again.
    if (Material* cached = s_BuiltinMaterials[index])
        return cached;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString(kBuiltinBlitShaders[index])) : nullptr;
    if (shader == nullptr)
    {
        LogString("Unable to blit. Shader is not yet initialized!", 0, "", 0, kLogModeError);
        return nullptr;
    }
    Material* material = Material::CreateMaterial(shader, kBlitMaterialHideFlags);
    s_BuiltinMaterials[index] = material;
    return material;
}

// Drops the references without destroying the materials; the next request for an index creates a
// fresh one.
void CleanupBuiltinBlitMaterials()
{
    for (PPtr<Material>& material : s_BuiltinMaterials)
        material = PPtr<Material>();
}

void BindBlitTarget(GfxDevice& device, RenderTexture* destination, int depthSlice, uint32_t flags, int cubeFace)
{
    RenderTexture* active = RenderTexture::GetActive();
    const bool multisampled = active != nullptr && active->GetRenderTextureDesc().antiAliasing > 1;
    // Without the set-target flag the current target is kept, unless it is multisampled or random
    // write targets are bound; either one forces a new binding.
    if ((flags & kBlitSetRenderTarget) == 0 && !multisampled && !device.HasRandomWriteTargets())
        return;
    const int bindFlags = (multisampled ? 2 : 0) | ((flags & kBlitTargetFlag) != 0 ? 1 : 0);
    // Create runs before the surfaces are read below. A null destination and one whose creation
    // fails both lead to the back buffer.
    if (destination == nullptr || !destination->Create())
    {
        RenderSurfaceBase* color = device.GetBackBufferColorSurface();
        RenderTexture::SetRenderTargets(1, &color, device.GetBackBufferDepthSurface(), nullptr, 0, cubeFace, 0, bindFlags);
        return;
    }
    const int dimension = destination->GetDimension();
    const bool layered = dimension == kTexDim3D || dimension == kTexDim2DArray || dimension == kTexDimCubeArray;
    RenderSurfaceBase* color = destination->GetColorSurface();
    // The slice counts only for 3D, 2D array and cube array targets; for the others 0 is passed,
    // whatever the caller gave.
    RenderTexture::SetRenderTargets(1, &color, destination->GetDepthSurface(), destination, 0, cubeFace, layered ? depthSlice : 0, bindFlags);
}

void BlitTexture(ShaderKeywordSet& keywords, Texture* source, RenderTexture* destination, int depthSlice, const Vector2f& scale,
    const Vector2f& offset, bool targetFlag)
{
    // With no source, the destination grabs pixels from the current camera's rectangle, or from an
    // area of its own size at the origin when no camera is current.
    if (source == nullptr && destination != nullptr)
    {
        int rect[4] = {0, 0, destination->GetDataWidth(), destination->GetDataHeight()};
        if (const Camera* camera = GetRenderManager().GetCurrentCamera())
            RoundedRect(camera->GetCameraRect(), rect);
        destination->GrabPixels(rect[0], rect[1], rect[2], rect[3]);
        return;
    }
    // Also catches the case where both are null, since the branch above needs a destination.
    if (source == destination)
        return;
    BlitPlain(keywords, source, destination, depthSlice, scale, offset, targetFlag);
}

void BlitPlain(ShaderKeywordSet& keywords, Texture* source, RenderTexture* destination, int depthSlice, const Vector2f& scale, const Vector2f& offset,
    bool targetFlag)
{
    RenderTexture* sourceTexture = dynamic_cast<RenderTexture*>(source);
    // A null source fails the cast and gets the plain copy material; the depth copy is chosen only
    // for a render texture with a depth format.
    Material* material = GetBuiltinBlitMaterial(sourceTexture != nullptr && sourceTexture->IsDepthFormatTexture() ? 2 : 0);
    if (material == nullptr)
        return;
    BlitWithMaterial(keywords, source, destination, depthSlice, *material, -1, targetFlag ? 5u : 1u, -1, scale, offset);
}

void BlitWithMaterial(ShaderKeywordSet& keywords, Texture* source, RenderTexture* destination, int depthSlice, Material& material, int pass,
    uint32_t flags, int cubeFace, const Vector2f& scale, const Vector2f& offset)
{
    const int mainTex = ShaderLab::GetPropertyID("_MainTex");
    // A material that declares _MainTex receives the source even when the caller did not ask for
    // it.
    if ((flags & kBlitSetMainTexture) == 0 && material.HasProperty(mainTex))
        flags |= kBlitSetMainTexture;
    Shader* shader = material.GetShader();
    ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    const int passCount = runtime != nullptr && runtime->GetSubShaderCount() > 0 ? runtime->GetActiveSubShader().GetPassCount() : 0;
    // Pass -1 means every pass. With 3 passes, -1 to 2 are accepted and 3 is logged and refused
    // before any device state changes.
    if (pass < -1 || pass >= passCount)
    {
        char text[512];
        snprintf(text, sizeof(text), "Invalid pass number (%d) for Graphics.Blit (Material \"%s\" with %d passes)", pass, material.GetName(), passCount);
        LogString(text, 0, "", 0, kLogModeError);
        return;
    }
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    SavedDeviceState saved(device, keywords);
    BindBlitTarget(device, destination, depthSlice, flags, cubeFace);

    // A source stored padded covers only part of its upload; a negative texel height is upside down.
    float rect[4] = {0, 0, 1, 1};
    bool flip = false;
    if (source != nullptr)
    {
        if (source->GetUsageMode() == kUsageModePadded && source->GetGLWidth() > 0 && source->GetGLHeight() > 0)
        {
            // With 100 data pixels stored in an upload 128 wide, the quad samples up to 100 / 128
            // = 0.78125, leaving the padding out.
            rect[2] = float(source->GetDataWidth()) / float(source->GetGLWidth());
            rect[3] = float(source->GetDataHeight()) / float(source->GetGLHeight());
        }
        // The qualified call runs Texture's own version, even where the source's class overrides
        // it.
        flip = source->Texture::GetTexelSize().y < 0.0f;
    }

    SharedMaterialData* shared = material.AcquireSharedMaterialData();
    // Taken after the stereo keywords were switched off and before the material's are added, so it
    // holds neither set.
    const ShaderKeywordSet saved256 = keywords;
    for (int w = 0; w < ShaderKeywordSet::kWordCount; ++w)
        keywords.words[w] |= shared->keywords.words[w];
    // The material's values with the draw's own: the source and the scale-offsets.
    ShaderPropertySheet sheet(kMemTempAlloc, shared->properties);
    if ((flags & kBlitSetMainTexture) != 0 && source != nullptr)
    {
        sheet.SetTextureProperty(mainTex, source->GetTextureID(), source->GetDimension(), source->GetBindingExtra(), source->IsMultisampled());
        const Vector2f texel = source->Texture::GetTexelSize();
        const float texelSize[4] = {texel.x, texel.y, float(source->GetDataWidth()), float(source->GetDataHeight())};
        sheet.SetTextureAuxVector(mainTex, ShaderPropertySheet::kAuxTexelSize, texelSize);
    }
    const float identity[4] = {1, 1, 0, 0};
    std::vector<int> bound;
    // Names are gathered first and changed in a second loop, so the sheet is not modified while it
    // is being walked.
    sheet.ForEachTexture([&](int name) {
        if (sheet.GetTexture(name)->texture.m_ID != 0)
            bound.push_back(name);
    });
    for (int name : bound)
        sheet.SetTextureScaleOffset(name, identity, identity + 2);
    if ((flags & kBlitSetMainTexture) != 0)
    {
        const float mainScale[2] = {scale.x, scale.y}, mainOffset[2] = {offset.x, offset.y};
        // Has to follow the loop above, which would otherwise reset the caller's scale and offset
        // to identity.
        sheet.SetTextureScaleOffset(mainTex, mainScale, mainOffset);
    }
    for (const char* name : {"_CameraDepthTexture_ST", "_CameraDepthNormalsTexture_ST", "_LastCameraDepthTexture_ST", "_LastCameraDepthNormalsTexture_ST"})
        SetScaleOffset(sheet, name, identity);

    DynamicVBOChunkHandle chunk;
    // The quad is filled once and reused by each pass; without a chunk nothing is drawn, but the
    // cleanup below still runs.
    if (GraphicsHelper::FillBlitQuad(device, flip, rect, chunk))
    {
        const int first = pass == -1 ? 0 : pass;
        const int last = pass == -1 ? passCount - 1 : pass;
        ShaderLab::SubShader& subShader = runtime->GetActiveSubShader();
        for (int p = first; p <= last; ++p)
        {
            const int channels = ShaderLab::ApplyPassWithKeywords(*subShader.GetPass(p), sheet, keywords, shader);
            // A negative channel mask means the pass was not applied, so its draw is skipped and
            // the loop goes on.
            if (channels >= 0)
                GraphicsHelper::DrawBlitQuad(device, uint32_t(channels), chunk);
        }
    }
    // Removes the material's keywords first; the saved state's destructor then enables the stereo
    // ones at return. The other way round, this assignment would wipe them out.
    keywords = saved256;
    shared->Release();
}
