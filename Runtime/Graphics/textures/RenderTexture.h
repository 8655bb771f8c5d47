#pragma once

#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Math/Rectf.h"

#include <cstdint>

struct RectInt;
struct RenderSurfaceBase;

// What a render texture is made of; the same twelve integers as the script descriptor.
struct RenderTextureDesc
{
    int32_t width = 256;
    int32_t height = 256;
    int32_t antiAliasing = 1;
    int32_t volumeDepth = 1;
    int32_t bindMS = 0;
    int32_t colorFormat = 0;
    // 0 none, 1 16-bit depth, 2 depth with stencil.
    int32_t depthFormat = 2;
    int32_t dimension = kTexDim2D;
    int32_t shadowSamplingMode = 2;
    int32_t vrTextureUsage = 0;
    uint32_t flags = 0x82;
    // 1 colour, 2 depth, 4 multisampled.
    uint32_t memoryless = 0;
};
static_assert(sizeof(RenderTextureDesc) == 48);

enum RenderTextureFlags : uint32_t
{
    kRTMipMap = 0x1,
    kRTAutoGenerateMips = 0x2,
    kRTSRGB = 0x4,
    kRTEyeTexture = 0x8,
    kRTRandomWrite = 0x10,
    kRTDeferredCreation = 0x20,
    kRTDepthOption = 0x40,
    kRTAllowFlip = 0x80,
    kRTNoResolve = 0x100,
    kRTDepthTextureMSAA = 0x200,
    kRTDynamicScale = 0x400,
    kRTSeparateDepth = 0x800,
};

enum RenderTextureActivationFlags : int
{
    kRTActivateKeepViewport = 0x1,
    kRTActivateResolveBound = 0x2,
    kRTActivateDiscardColor = 0x4,
    kRTActivateDiscardDepth = 0x8,
    kRTActivateNoOutgoingResolve = 0x20,
};

class RenderTexture;

// What render textures need of the cameras, which sit above them; the camera code installs
// it. Unset entries answer "no camera".
struct RenderTextureCameraHooks
{
    // The render manager's current camera while it renders: its pixel rectangle and its
    // normalized viewport; false when no camera is rendering.
    bool (*renderingCamera)(RectInt& pixelRect, Rectf& normalizedViewport) = nullptr;
    // The current camera's pixel rectangle, rendering or not; false when there is none.
    bool (*currentCameraPixelRect)(RectInt& pixelRect) = nullptr;
    // Every camera that targets the texture loses it.
    void (*forgetTargetTexture)(RenderTexture& texture) = nullptr;
    // A colour or depth surface of the texture is about to be destroyed.
    void (*surfaceDestroyed)(RenderSurfaceBase* surface, RenderTexture* owner) = nullptr;
};
void SetRenderTextureCameraHooks(const RenderTextureCameraHooks& hooks);
const RenderTextureCameraHooks& GetRenderTextureCameraHooks();

// A texture rendering can write into: described by a RenderTextureDesc and, once created,
// backed by a colour, a resolved colour and a depth surface of the device. The description
// changes only while the texture is not created.
class RenderTexture : public Texture
{
    DECLARE_OBJECT_CLASS(RenderTexture, Texture)
    DECLARE_OBJECT_SERIALIZE()
public:
    RenderTexture(MemLabelId label, ObjectCreationMode mode);
    ~RenderTexture() override;

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    void ApplySettings() override;
    int GetShadowSamplingMode() const override { return m_Desc.shadowSamplingMode; }
    int GetDataWidth() const override { return m_Desc.width; }
    int GetDataHeight() const override { return m_Desc.height; }
    int GetImageCount() const override;
    int GetDimension() const override { return m_Desc.dimension; }
    bool IsDepthResource() const override { return IsDepthFormatTexture(); }
    bool IsMultisampled() const override { return m_Desc.bindMS != 0 && m_Desc.antiAliasing > 1; }
    bool IsBindingSuppressed() const override { return (m_BindingFlags & kBindingSuppressed) != 0; }
    int GetBindingExtra() const override { return m_BindingExtra; }
    // Binding flags: bit 0 suppresses binding (a texture not to be sampled).
    enum : uint32_t
    {
        kBindingSuppressed = 1u << 0,
    };
    void SetBindingFlags(uint32_t flags) { m_BindingFlags = flags; }
    void SetBindingExtra(int extra) { m_BindingExtra = extra; }

    bool IsDepthFormatTexture() const { return m_Desc.colorFormat == 1 || m_Desc.colorFormat == 3; }
    bool GetMipMapFlag() const { return (m_Desc.flags & kRTMipMap) != 0; }
    int GetVRTextureUsage() const { return m_Desc.vrTextureUsage; }
    bool IsDepthMultisampled() const { return m_DepthIsMultisampled; }
    bool IsCreated() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }
    int GetRuntimeMemorySize() const;
    int GetAccountedMemorySize() const { return m_MemorySize; }
    const RenderTextureDesc& GetRenderTextureDesc() const { return m_Desc; }
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }
    bool DepthHasOwnTexture() const { return m_DepthHasOwnTexture; }
    RenderSurfaceBase* GetColorSurface() const { return m_ColorSurface; }
    RenderSurfaceBase* GetResolvedColorSurface() const { return m_ResolvedColorSurface; }
    RenderSurfaceBase* GetDepthSurface() const { return m_DepthSurface; }

    bool Create();
    void Release();
    // Binds the back buffer and releases every render texture.
    static void ReleaseAll();
    void DiscardContents(bool color, bool depth);
    void DiscardContents() { DiscardContents(true, true); }
    static void DiscardBackBufferContents(bool color, bool depth);
    void GenerateMips();
    void GrabPixels(int x, int y, int width, int height);
    void ClampRectToSize(int& x, int& y, int& width, int& height) const;
    int GetScaledWidth() const;
    int GetScaledHeight() const;
    void SetTexelHeightPositive(bool positive);
    void NotifySurfacesReused() {}
    void NotifySurfacesReleased() {}

    void SetWidth(int width);
    void SetHeight(int height);
    void SetColorFormat(int format);
    void SetDepthFormat(int format);
    void SetAntiAliasing(int samples);
    void SetBindMS(bool bind);
    void SetMipMap(bool mipMap);
    void SetAutoGenerateMips(bool generate);
    void SetSRGBReadWrite(bool sRGB);
    void SetUseDynamicScale(bool dynamic);
    void SetDimension(int dimension);
    void SetVolumeDepth(int depth);
    void SetDeferredCreation(bool deferred);
    void SetRenderTextureDesc(const RenderTextureDesc& desc);
    void SetShadowSamplingMode(int mode);

    // Render-target activation: binds the texture (null: the back buffer), creating it first.
    static bool SetActive(RenderTexture* texture, int mipLevel = 0, int cubeFace = -1, int depthSlice = 0, int flags = 0);
    // Whether drawing into the texture needs the projection flipped: a render texture that allows
    // it, on a device that flips render textures. Never for the back buffer (null).
    static bool NeedsInvertedProjection(const RenderTexture* texture);
    static bool SetRenderTargets(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, RenderTexture* texture,
        int mipLevel, int cubeFace, int depthSlice, int flags);
    // The texture owning the active colour surface at the index, else the active depth surface.
    static RenderTexture* GetActive(int index = 0);
    void ResolveAntiAliasedSurface();
    static RenderTexture* CreateIfNeeded(RenderTexture* texture);

    // The texture a surface belongs to; null for other surfaces.
    static RenderTexture* FindBySurface(const RenderSurfaceBase* surface);
    // Every loaded render texture, most recently loaded first.
    static int GetLoadedCount();
    // Bytes of every created render texture.
    static int64_t GetTotalMemory();

private:
    void DestroySurfaces();
    void RecomputeTexelSizeAndMips(bool mips);
    bool RefuseWhenCreated(const char* message) const;
    void JoinList();
    void LeaveList();

    RenderTextureDesc m_Desc;
    TextureID m_SecondaryTexID;
    RenderSurfaceBase* m_ColorSurface = nullptr;
    RenderSurfaceBase* m_ResolvedColorSurface = nullptr;
    RenderSurfaceBase* m_DepthSurface = nullptr;
    int32_t m_MemorySize = 0;
    bool m_DepthHasOwnTexture = false;
    bool m_DepthIsMultisampled = false;
    bool m_InList = false;
    uint32_t m_BindingFlags = 0;
    int m_BindingExtra = 0;
};

template<class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Desc.width, "m_Width");
    transfer.Transfer(m_Desc.height, "m_Height");
    transfer.Transfer(m_Desc.antiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_Desc.depthFormat, "m_DepthFormat");
    transfer.Transfer(m_Desc.colorFormat, "m_ColorFormat");
    const uint32_t bits[] = {kRTMipMap, kRTAutoGenerateMips, kRTSRGB, kRTDynamicScale};
    const char* names[] = {"m_MipMap", "m_GenerateMips", "m_SRGB", "m_UseDynamicScale"};
    for (int i = 0; i < 4; ++i)
    {
        bool value = (m_Desc.flags & bits[i]) != 0;
        transfer.Transfer(value, names[i]);
        m_Desc.flags = value ? (m_Desc.flags | bits[i]) : (m_Desc.flags & ~bits[i]);
    }
    bool bindMS = m_Desc.bindMS != 0;
    transfer.Transfer(bindMS, "m_BindMS");
    m_Desc.bindMS = bindMS ? 1 : 0;
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_Desc.dimension, "m_Dimension");
    transfer.Transfer(m_Desc.volumeDepth, "m_VolumeDepth");
}
