/*
 * Creates, tracks and releases the device surfaces behind a render texture. The description m_Desc
 * is edited by setters that refuse once surfaces exist; Create validates it, adjusts it to the
 * device, decides which surface carries which texture ID, and builds the colour, depth and
 * possibly a resolve surface. DestroySurfaces undoes this and is shared by Release, by a failed
 * Create and by the start of a new one. File-wide state links surfaces to their textures, lists
 * loaded textures and sums their memory, so creation and release must stay paired.
 */
#include "Runtime/Graphics/textures/RenderTexture.h"

#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

IMPLEMENT_OBJECT_CLASS(RenderTexture)
IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

namespace
{
// Indexed by colour format for the memory estimate. A format added without an entry here would
// count as 0 bytes.
constexpr int kBytesPerPixel[kRenderTextureFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4,
    4, 4, 8, 2, 8, 4};
// Indexed by the depth format, 0 meaning no depth buffer.
constexpr int kDepthBytes[3] = {0, 2, 4};

// Surface flags the creation sets.
constexpr uint32_t kSurfaceMips = 0x2;
// These bits describe a surface to the device; the kRT flags describe the texture.
// ColorSurfaceFlags and DepthSurfaceFlags translate from one set to the other.
constexpr uint32_t kSurfaceSRGB = 0x4;
constexpr uint32_t kSurfaceShadowMap = 0x8;
constexpr uint32_t kSurfaceRandomWrite = 0x10;
constexpr uint32_t kSurfaceDepthOption = 0x20;
constexpr uint32_t kSurfaceAutoMips = 0x80;
constexpr uint32_t kSurfaceDynamicScale = kRenderSurfaceDynamicScale;
constexpr uint32_t kSurfaceEye = 0x200;
constexpr uint32_t kSurfaceNoDepth = 0x1000;
constexpr uint32_t kSurfaceBindMS = 0x4000;

RenderTextureCameraHooks s_CameraHooks;
// Holds plain pointers, newest first, and owns nothing: a texture has to leave the list before it
// is destroyed.
std::vector<RenderTexture*> s_Loaded;
// Filled at the end of a successful Create and emptied in ReleaseSurface, so a lookup finds
// surfaces that are in use.
std::unordered_map<const RenderSurfaceBase*, RenderTexture*> s_SurfaceOwners;
int64_t s_TotalMemory = 0;

bool IsPowerOfTwoSize(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

int MipCountFor(int width, int height)
{
    // Counts halvings of the longer side down to 1: 256 x 64 gives 9 levels, 1 x 1 gives 1.
    int levels = 1;
    for (int size = std::max(width, height); size > 1; size >>= 1)
        ++levels;
    return levels;
}

void LogRTError(const char* message, int instanceID)
{
    LogString(message, 0, "", 0, kLogModeError, instanceID);
}

void LogRTWarning(const char* message, int instanceID)
{
    LogString(message, 0, "", 0, kLogModeWarning, instanceID);
}

int EffectiveFormat(int format)
{
    // Formats 7 and 9 stand for the device's defaults; any other value passes through unchanged.
    const RenderTextureCaps& caps = GetGraphicsCaps().renderTextures;
    if (format == 7)
        return caps.defaultFormat;
    if (format == 9)
        return caps.defaultHDRFormat;
    return format;
}

bool IsNativeDepthFormat(int format)
{
    // For these the picture is the depth buffer itself, so the colour surface gets no storage and
    // Create gives the main texture ID to the depth surface.
    const RenderTextureCaps& caps = GetGraphicsCaps().renderTextures;
    return (format == 3 && caps.hasNativeShadowMaps) || (format == 1 && caps.hasNativeDepthTextures);
}

// Takes the pointer by reference and nulls it, so a second release does nothing. The owner entry
// goes even without a device, because the address must not stay behind as a key.
void ReleaseSurface(RenderSurfaceBase*& surface)
{
    if (surface == nullptr)
        return;
    s_SurfaceOwners.erase(surface);
    if (IsGfxDevice())
    {
        RenderSurfaceHandle handle(surface);
        GetGfxDevice().ReleaseRenderSurface(handle);
    }
    surface = nullptr;
}
}

void SetRenderTextureCameraHooks(const RenderTextureCameraHooks& hooks)
{
    s_CameraHooks = hooks;
}

const RenderTextureCameraHooks& GetRenderTextureCameraHooks()
{
    return s_CameraHooks;
}

void RenderTexture::RegisterClass()
{
    RegisterObjectClass<RenderTexture>(84, "RenderTexture");
}

RenderTexture::RenderTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
{
    // Render textures start clamped on all three axes.
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    if (IsGfxDevice())
        m_SecondaryTexID = GetGfxDevice().CreateTextureID();
}

RenderTexture::~RenderTexture()
{
    // Repeats the step of PreDestroyCleanup for a texture destroyed without it; LeaveList does
    // nothing the second time.
    LeaveList();
    if (m_SecondaryTexID.IsValid() && IsGfxDevice())
        GetGfxDevice().FreeTextureID(m_SecondaryTexID);
}

void RenderTexture::PreDestroyCleanup()
{
    // The surfaces go first, while this object and its IDs are still registered. Then the camera
    // hook can drop references to the texture, and the base class finishes.
    Release();
    if (s_CameraHooks.forgetTargetTexture != nullptr)
        s_CameraHooks.forgetTargetTexture(*this);
    LeaveList();
    UnregisterTextureID(m_SecondaryTexID);
    Super::PreDestroyCleanup();
}

void RenderTexture::JoinList()
{
    // Leaving first keeps one entry per texture, however often it is loaded, and moves it to the
    // front.
    LeaveList();
    s_Loaded.insert(s_Loaded.begin(), this);
    m_InList = true;
}

void RenderTexture::LeaveList()
{
    if (!m_InList)
        return;
    // remove shifts the remaining pointers together and returns the new end; erase then cuts off
    // the tail.
    s_Loaded.erase(std::remove(s_Loaded.begin(), s_Loaded.end(), this), s_Loaded.end());
    m_InList = false;
}

int RenderTexture::GetLoadedCount()
{
    return int(s_Loaded.size());
}

int64_t RenderTexture::GetTotalMemory()
{
    return s_TotalMemory;
}

RenderTexture* RenderTexture::FindBySurface(const RenderSurfaceBase* surface)
{
    // Null for a surface that belongs to no render texture, such as one the device made for
    // itself.
    const auto found = s_SurfaceOwners.find(surface);
    return found == s_SurfaceOwners.end() ? nullptr : found->second;
}

void RenderTexture::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Stored values may be out of range, so sizes and depth become at least 1 and the sample count
    // lies between 1 and 32 before anything computes with them.
    m_Desc.width = std::max(1, m_Desc.width);
    m_Desc.height = std::max(1, m_Desc.height);
    m_Desc.volumeDepth = std::max(1, m_Desc.volumeDepth);
    m_Desc.antiAliasing = std::clamp(m_Desc.antiAliasing, 1, 32);
    // Depth pictures take no mip levels and are clamped at their edges.
    if (IsDepthFormatTexture())
    {
        m_Desc.flags &= ~kRTMipMap;
        m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    }
    // A cube has square faces, so the width decides.
    if (m_Desc.dimension == kTexDimCube)
        m_Desc.height = m_Desc.width;
    JoinList();
    // Runs after the clamping and the cube rule, since it works from the final size and flags.
    RecomputeTexelSizeAndMips(GetMipMapFlag());
}

void RenderTexture::RecomputeTexelSizeAndMips(bool mips)
{
    // Without mips the count stays 1. A side of 0 leaves the former texel sizes alone, avoiding a
    // division by zero; otherwise both become positive again, whatever SetTexelHeightPositive had
    // chosen.
    m_MipCount = 1;
    if (m_Desc.width != 0 && m_Desc.height != 0)
    {
        m_TexelSizeX = 1.0f / float(m_Desc.width);
        m_TexelSizeY = 1.0f / float(m_Desc.height);
        if (mips)
            m_MipCount = MipCountFor(m_Desc.width, m_Desc.height);
    }
}

int RenderTexture::GetImageCount() const
{
    // Volumes and arrays count their slices, a cube its six faces, and a plain texture is one
    // image.
    if (m_Desc.dimension == kTexDim3D || m_Desc.dimension == kTexDim2DArray || m_Desc.dimension == kTexDimCubeArray)
        return m_Desc.volumeDepth;
    return m_Desc.dimension == kTexDimCube ? 6 : 1;
}

int RenderTexture::GetRuntimeMemorySize() const
{
    // An estimate from the description, not a figure from the device. For a plain 256 x 256
    // texture at 4 bytes, mips raise 262144 to 349525; depth format 1 adds 131072, giving 480597
    // at one sample.
    const RenderTextureCaps& caps = GetGraphicsCaps().renderTextures;
    const int format = m_Desc.colorFormat;
    int64_t pixel = format >= 0 && format < kRenderTextureFormatCount ? kBytesPerPixel[format] : 0;
    // A native depth format has no colour storage; its bytes are counted through the depth format
    // below.
    if ((format == 1 && caps.hasNativeDepthTextures) || (format == 3 && caps.hasNativeShadowMaps))
        pixel = 0;
    // The cast makes the products 64-bit, so large sizes do not overflow before the cap at the
    // end.
    int64_t bytes = int64_t(m_Desc.width) * m_Desc.height * pixel;
    if (m_Desc.dimension == kTexDim2DArray || m_Desc.dimension == kTexDimCubeArray || m_Desc.dimension == kTexDim3D)
        bytes *= m_Desc.volumeDepth;
    else if (m_Desc.dimension == kTexDimCube)
        bytes *= 6;
    // A full mip chain adds about a third: 1/4 + 1/16 + 1/64 and so on.
    if (GetMipMapFlag() && caps.hasMipMaps)
        bytes += bytes / 3;
    const int depthBytes = m_Desc.depthFormat >= 0 && m_Desc.depthFormat < 3 ? kDepthBytes[m_Desc.depthFormat] : 0;
    bytes += int64_t(m_Desc.width) * m_Desc.height * depthBytes;
    // The size is an int: a texture past 2 GB reports the most it can rather than a wrapped value.
    return int(std::min<int64_t>(bytes * m_Desc.antiAliasing, std::numeric_limits<int>::max()));
}

namespace
{
// Refuses what the device cannot make, with its message, and halves a power-of-two size the
// device cannot render until it can.
bool CheckCreatable(RenderTextureDesc& d, bool depthFormatTexture, int id)
{
    // The description is the texture's own, so a size reduced here stays reduced after Create.
    // Each refusal logs one message and returns before any surface exists.
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& graphicsCaps = GetGraphicsCaps();
    const RenderTextureCaps& caps = graphicsCaps.renderTextures;
    if (d.width < 1 || d.height < 1)
    {
        LogRTError("RenderTexture.Create failed: width & height must be larger than 0", id);
        return false;
    }
    // Judged on the requested size, because halving is open only to power-of-two textures; others
    // are refused as too large.
    const bool pot = IsPowerOfTwoSize(d.width) && IsPowerOfTwoSize(d.height);
    if (d.dimension == kTexDimCube && (!pot || d.width != d.height))
    {
        LogRTError("RenderTexture.Create failed: cube maps must be power of two and width must match height", id);
        return false;
    }
    if (!device.IsRenderTargetSizeSupported(d.width, d.height))
    {
        if (!pot)
        {
            LogRTError("RenderTexture.Create failed: requested size is too large.", id);
            return false;
        }
        const int maxSize = graphicsCaps.maxRenderbufferSize;
        // The loop below does not go under 4, so a limit smaller than that could not be met.
        if (maxSize < 4)
        {
            char message[128];
            snprintf(message, sizeof(message), "RenderTexture.Create failed: maxRenderTextureSize(%d) is too small", maxSize);
            LogRTError(message, id);
            return false;
        }
        // Both sides are halved together to keep the shape: 8192 x 2048 becomes 4096 x 1024 where
        // 4096 is the limit. At 4 x 4 the loop ends even if the device still refuses.
        while (!device.IsRenderTargetSizeSupported(d.width, d.height) && (d.width > 4 || d.height > 4))
        {
            d.width = std::max(4, d.width / 2);
            d.height = std::max(4, d.height / 2);
        }
    }
    const int requestedFormat = d.colorFormat;
    // Tested before the format is used as an index into the capability tables.
    const bool formatInRange = requestedFormat >= 0 && requestedFormat < kRenderTextureFormatCount;
    if (!formatInRange || !caps.supportsFormat[requestedFormat])
    {
        char message[96];
        snprintf(message, sizeof(message), "RenderTexture.Create failed: format unsupported - %d.", requestedFormat);
        LogRTError(message, id);
        return false;
    }
    const bool randomWrite = (d.flags & kRTRandomWrite) != 0;
    // Checked only where the device has random write at all; elsewhere the request does not stop
    // the creation here.
    if (caps.hasRandomWrite && randomWrite && !caps.supportsRandomWriteFormat[requestedFormat])
    {
        char message[112];
        snprintf(message, sizeof(message), "RenderTexture.Create failed: format unsupported for random writes - %d.",
            requestedFormat);
        LogRTError(message, id);
        return false;
    }
    // Worked out again because the size may have been changed above.
    const bool sizeIsPot = IsPowerOfTwoSize(d.width) && IsPowerOfTwoSize(d.height);
    if (!sizeIsPot && caps.npotSupport == 0)
    {
        LogRTError("RenderTexture.Create failed: non-power-of-two sizes not supported.", id);
        return false;
    }
    switch (d.dimension)
    {
    case kTexDimCube:
        // A cube of depth needs both capabilities, a colour cube just the first.
        if (!caps.hasCubemap || (depthFormatTexture && !caps.hasDepthCubemap))
        {
            LogRTError("RenderTexture.Create failed: cubemap not supported.", id);
            return false;
        }
        break;
    case kTexDim3D:
        // Volume textures must exist on the device, and it must either render into them or be
        // asked for random write.
        if (!caps.has3DTextures || !(caps.has3D || randomWrite))
        {
            LogRTError("RenderTexture.Create failed: volume texture not supported.", id);
            return false;
        }
        break;
    case kTexDim2DArray:
        if (!caps.has2DArrayTextures)
        {
            LogRTError("RenderTexture.Create failed: 2DArray textures are not supported.", id);
            return false;
        }
        break;
    case kTexDimCubeArray:
        if (!caps.hasCubeArrayTextures)
        {
            LogRTError("RenderTexture.Create failed: CubeArray textures are not supported.", id);
            return false;
        }
        break;
    default:
        break;
    }
    return true;
}

// Memoryless modes the other settings exclude are dropped, and a depth format without a depth
// buffer gets one.
void AdjustMemorylessAndDepth(RenderTextureDesc& d, const RenderTextureCaps& caps, bool randomWrite, int id)
{
    // Bit 1 of memoryless means colour. Random write needs the colour in memory, so the bit is
    // dropped with a warning.
    if (randomWrite && (d.memoryless & 1) != 0)
    {
        LogRTWarning("RenderTexture.Create: enableRandomWrite and RenderTextureMemoryless.Color are not compatible, excluding "
                     "RenderTextureMemoryles.Color.",
            id);
        d.memoryless &= ~1u;
    }
    // With several samples bit 1 gives way too, while bit 4 stays only for multisampled textures
    // on a device that has memoryless multisampling.
    if (d.antiAliasing >= 2)
        d.memoryless &= ~1u;
    if (d.antiAliasing < 2 || !caps.hasMemorylessMSAA)
        d.memoryless &= ~4u;
    // The colour surface of such a format has no storage, so without a depth buffer there would be
    // nowhere to write.
    if (IsNativeDepthFormat(d.colorFormat) && d.depthFormat == 0)
    {
        LogRTWarning("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 "
                     "bit depth buffer.",
            id);
        d.depthFormat = 1;
    }
}

// The largest sample count both the colour and the depth format can do.
int ChooseSampleCount(const RenderTextureDesc& d, const RenderTextureCaps& caps, int format, bool sRGB)
{
    // Without a depth format this clamped request is the result; the masks are consulted only when
    // there is a depth buffer to match.
    int samples = std::clamp(d.antiAliasing, 1, 32);
    if (d.depthFormat != 0)
    {
        // Other dimensions with a depth buffer fall back to one sample.
        const bool msaaDimension = d.dimension == kTexDim2D || (d.dimension == kTexDim2DArray && caps.hasMultisampled2DArray);
        int chosen = 1;
        if (caps.hasMultisampling && msaaDimension)
        {
            // Bit n of a mask stands for n samples. A format outside the table gets an empty mask
            // and therefore one sample.
            const uint64_t colorMask = format >= 0 && format < kRenderTextureFormatCount
                                           ? (sRGB ? caps.colorSampleMasksSRGB[format] : caps.colorSampleMasks[format])
                                           : 0;
            const uint64_t depthMask = d.depthFormat >= 0 && d.depthFormat < 3 ? caps.depthSampleMasks[d.depthFormat] : 0;
            // Searches downwards so the first hit is the largest. With 8 requested, colour able to
            // do 2, 4 and 8 and depth 2 and 4, the result is 4.
            for (int n = samples; n >= 2; --n)
                if ((colorMask & depthMask & (uint64_t(1) << n)) != 0)
                {
                    chosen = n;
                    break;
                }
        }
        samples = chosen;
    }
    return samples;
}

uint32_t ColorSurfaceFlags(const RenderTextureDesc& d, bool mips, bool sRGB, bool randomWrite, bool dynamicScale, bool eye)
{
    uint32_t colorFlags = 0;
    if (mips)
        colorFlags |= kSurfaceMips;
    if (sRGB)
        colorFlags |= kSurfaceSRGB;
    if (randomWrite)
        colorFlags |= kSurfaceRandomWrite;
    if ((d.flags & kRTAutoGenerateMips) != 0)
        colorFlags |= kSurfaceAutoMips;
    // Either the colour bit or the multisample bit makes the surface memoryless; the depth bit 2
    // is handled in DepthSurfaceFlags.
    if ((d.memoryless & 5) != 0)
        colorFlags |= kSurfaceMemoryless;
    // The origin is fixed at the bottom left unless the description allows flipping.
    if ((d.flags & kRTAllowFlip) == 0)
        colorFlags |= kSurfaceBottomLeftOrigin;
    if (dynamicScale)
        colorFlags |= kSurfaceDynamicScale;
    if (eye)
        colorFlags |= kSurfaceEye;
    if (d.bindMS != 0)
        colorFlags |= kSurfaceBindMS;
    return colorFlags;
}

// A shadow map samples without the comparison mode a script may have set.
uint32_t DepthSurfaceFlags(RenderTextureDesc& d, bool hasDepthTexture, bool dynamicScale, bool eye)
{
    uint32_t depthFlags = 0;
    if (d.colorFormat == 3)
    {
        depthFlags |= kSurfaceShadowMap;
        // Written into the texture's description, so the ApplySettings call at the end of Create
        // already uses it.
        d.shadowSamplingMode = 0;
    }
    if ((d.flags & kRTDepthOption) != 0)
        depthFlags |= kSurfaceDepthOption;
    if ((d.memoryless & 2) != 0)
        depthFlags |= kSurfaceMemoryless;
    if ((d.flags & kRTAllowFlip) == 0)
        depthFlags |= kSurfaceBottomLeftOrigin;
    if (dynamicScale)
        depthFlags |= kSurfaceDynamicScale;
    // No depth format and no texture to fill means the surface exists as a placeholder without
    // storage.
    if (!hasDepthTexture && d.depthFormat == 0)
        depthFlags |= kSurfaceNoStorage;
    if (d.depthFormat == 0)
        depthFlags |= kSurfaceNoDepth;
    if (eye)
        depthFlags |= kSurfaceEye;
    return depthFlags;
}
}

bool RenderTexture::Create()
{
    // Cheap to call before each use: an existing texture returns at once and keeps its contents.
    if (IsCreated())
        return true;
    // Clears whatever surfaces are left before new pointers overwrite them.
    DestroySurfaces();
    if (!IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& graphicsCaps = GetGraphicsCaps();
    const RenderTextureCaps& caps = graphicsCaps.renderTextures;
    const int id = GetInstanceID();
    // A reference, so the adjustments below change the stored description and later getters report
    // what was really made.
    RenderTextureDesc& d = m_Desc;

    const bool depthFormatTexture = IsDepthFormatTexture();
    if (!CheckCreatable(d, depthFormatTexture, id))
        return false;
    const bool randomWrite = (d.flags & kRTRandomWrite) != 0;
    const bool sizeIsPot = IsPowerOfTwoSize(d.width) && IsPowerOfTwoSize(d.height);
    // Has to precede the choice of samples, which depends on a depth format this call may add.
    AdjustMemorylessAndDepth(d, caps, randomWrite, id);
    const bool nativeDepth = IsNativeDepthFormat(d.colorFormat);

    // Mips need the flag, the device's support, a dimension that can have them and, for sizes that
    // are not powers of two, an npotSupport of 2 or more.
    bool mips = GetMipMapFlag() && caps.hasMipMaps && (d.dimension != kTexDim3D || !caps.noMipsOn3D) &&
                (sizeIsPot || caps.npotSupport >= 2);
    const int format = EffectiveFormat(d.colorFormat);
    // Conversion applies in linear colour space only, and not to the default HDR format.
    const bool sRGB = (d.flags & kRTSRGB) != 0 && IsLinearColorSpace() && format != caps.defaultHDRFormat;

    int samples = ChooseSampleCount(d, caps, format, sRGB);
    const bool multisampled = samples > 1;
    // Multisampled surfaces carry no mip levels, so the mip count falls back to 1 further down.
    if (multisampled)
        mips = false;
    const bool canSampleMS = d.dimension == kTexDim2DArray ? caps.canSampleMultisampled2DArray : caps.canSampleMultisampled2D;
    // Says whether the colour surface itself can be read as a texture. If not, the main ID goes to
    // a single-sample resolve surface instead.
    const bool sampleable = !multisampled || canSampleMS || d.bindMS != 0;
    const bool eye = d.vrTextureUsage != 0;
    const bool dynamicScale = (d.flags & kRTDynamicScale) != 0 && caps.hasDynamicResolution;

    // Which surface holds which texture.
    TextureID colorTexture, resolveTexture, depthTexture;
    m_DepthHasOwnTexture = false;
    if (nativeDepth)
    {
        // A multisampled depth picture gets the main ID only if it is bound as multisampled or the
        // description asks for a multisampled depth texture.
        if (!multisampled || d.bindMS != 0 || (d.flags & kRTDepthTextureMSAA) != 0)
            depthTexture = m_TexID;
    }
    else
    {
        if (sampleable)
            colorTexture = m_TexID;
        else
            resolveTexture = m_TexID;
        // Depth beside colour can be sampled for single-sampled 2D textures and arrays, and for
        // multisampled arrays made for an eye that can be sampled directly.
        const bool depthSampleDimension =
            (d.dimension == kTexDim2D && !multisampled) ||
            (d.dimension == kTexDim2DArray && (!multisampled || (eye && sampleable && multisampled)));
        if ((d.depthFormat != 0 && caps.canSampleDepthOfColorTextures && depthSampleDimension) ||
            (d.flags & kRTSeparateDepth) != 0)
        {
            depthTexture = m_SecondaryTexID;
            m_DepthHasOwnTexture = true;
        }
    }

    uint32_t colorFlags = ColorSurfaceFlags(d, mips, sRGB, randomWrite, dynamicScale, eye);
    // Copied before the no-storage bit may be added, because the resolve surface holds the final
    // picture and needs storage.
    const uint32_t resolveFlags = colorFlags;
    // A colour surface without a texture needs no storage unless it is multisampled, where it
    // still holds the samples to resolve.
    if ((!colorTexture.IsValid() && !multisampled) || nativeDepth)
        colorFlags |= kSurfaceNoStorage;

    uint32_t depthFlags = DepthSurfaceFlags(d, depthTexture.IsValid(), dynamicScale, eye);
    m_DepthIsMultisampled = d.bindMS != 0 || ((d.flags & kRTSeparateDepth) != 0 && multisampled);
    if (m_DepthIsMultisampled)
        depthFlags |= kSurfaceBindMS;

    // The device maps the render-texture format (with the surface's sRGB flag) to its own format.
    m_ColorSurface = device.CreateRenderColorSurface(colorTexture, d.width, d.height, samples, d.volumeDepth, d.dimension,
        format, colorFlags);
    // One sample, same size and format: the target into which the multisampled colour is resolved.
    // Made when the samples cannot be read directly and resolving is not switched off.
    if (multisampled && !sampleable && (d.flags & kRTNoResolve) == 0 && d.bindMS == 0)
        m_ResolvedColorSurface = device.CreateRenderColorSurface(resolveTexture, d.width, d.height, 1, d.volumeDepth,
            d.dimension, format, resolveFlags);
    m_DepthSurface = device.CreateRenderDepthSurface(depthTexture, d.width, d.height, samples, d.volumeDepth, d.dimension,
        d.depthFormat, depthFlags);
    // Both are required even for depth-only pictures, whose colour surface is a placeholder. On
    // failure DestroySurfaces returns whichever was made.
    if (m_ColorSurface == nullptr || m_DepthSurface == nullptr)
    {
        LogRTError("RenderTexture.Create failed", id);
        DestroySurfaces();
        return false;
    }
    // Lets the device find the resolve target from the colour surface; DestroySurfaces cuts the
    // link again.
    if (m_ColorSurface != nullptr && m_ResolvedColorSurface != nullptr)
        m_ColorSurface->resolveSurface = m_ResolvedColorSurface;

    // The amount is remembered so that DestroySurfaces subtracts the same value that was added,
    // whatever the estimate would be by then.
    m_MemorySize = GetRuntimeMemorySize();
    s_TotalMemory += m_MemorySize;
    RegisterTextureID(m_TexID, this);
    if (m_DepthHasOwnTexture)
        RegisterTextureID(m_SecondaryTexID, this);
    // Three slots, some possibly null; the resolve surface is often absent.
    for (RenderSurfaceBase* surface : {m_ColorSurface, m_ResolvedColorSurface, m_DepthSurface})
        if (surface != nullptr)
        {
            device.SetRenderSurfaceName(surface, GetName());
            s_SurfaceOwners[surface] = this;
        }
    // Colour space and mip count are stored first, so the single ApplySettings call hands the
    // device the final values.
    SetStoredColorSpaceNoApply(sRGB ? 1 : 0);
    RecomputeTexelSizeAndMips(mips);
    ApplySettings();
    return true;
}

void RenderTexture::DestroySurfaces()
{
    // m_MemorySize is 0 for a texture that was not created, so repeated calls leave the total
    // right.
    s_TotalMemory -= m_MemorySize;
    m_MemorySize = 0;
    // The hook runs while the surfaces still exist, so that whoever holds them can compare and let
    // go.
    if (s_CameraHooks.surfaceDestroyed != nullptr)
        for (RenderSurfaceBase* surface : {m_ColorSurface, m_ResolvedColorSurface, m_DepthSurface})
            if (surface != nullptr)
                s_CameraHooks.surfaceDestroyed(surface, this);
    // Cleared before the resolve surface is released, so the colour surface does not point at a
    // freed one.
    if (m_ColorSurface != nullptr)
        m_ColorSurface->resolveSurface = nullptr;
    ReleaseSurface(m_ColorSurface);
    ReleaseSurface(m_ResolvedColorSurface);
    ReleaseSurface(m_DepthSurface);
}

void RenderTexture::Release()
{
    // A texture still bound for rendering is unbound before its surfaces go, with one warning at
    // most. First the active texture is compared, then the bound colour slots, then the depth
    // slot.
    if (IsGfxDevice() && IsCreated())
    {
        GfxDevice& device = GetGfxDevice();
        bool warned = false;
        if (GetActive() == this)
        {
            LogRTWarning("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
            warned = true;
        }
        else
        {
            // Looks through eight colour slots and stops at the first that holds one of this
            // texture's surfaces.
            for (int i = 0; i < 8 && !warned; ++i)
            {
                const RenderSurfaceBase* active = device.GetActiveRenderColorSurface(i);
                if (active != nullptr && (active == m_ColorSurface || active == m_ResolvedColorSurface || active == m_DepthSurface))
                {
                    LogRTWarning("Releasing render texture that has a target bound as an active color surface!", GetInstanceID());
                    warned = true;
                }
            }
            if (!warned && m_DepthSurface != nullptr && device.GetActiveRenderDepthSurface() == m_DepthSurface)
            {
                LogRTWarning("Releasing render texture that has a target bound as an active depth surface!", GetInstanceID());
                warned = true;
            }
        }
        if (warned)
            SetActive(nullptr);
    }
    DestroySurfaces();
}

void RenderTexture::ReleaseAll()
{
    SetActive(nullptr);
    // Works on a copy, so the loop stays valid if the list changes while textures are being
    // released. The objects themselves remain and can be created again.
    const std::vector<RenderTexture*> textures = s_Loaded;
    for (RenderTexture* texture : textures)
        texture->Release();
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    // The surfaces stay and the texture still counts as created; just the contents become
    // undefined.
    if (!IsGfxDevice() || !IsCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    auto discard = [&device](RenderSurfaceBase* surface) {
        if (surface == nullptr)
            return;
        RenderSurfaceHandle handle(surface);
        device.DiscardContents(handle);
    };
    if (color)
    {
        discard(m_ColorSurface);
        // The resolve surface holds a picture of its own, so it is discarded along with the
        // colour.
        discard(m_ResolvedColorSurface);
    }
    if (depth)
        discard(m_DepthSurface);
}

void RenderTexture::DiscardBackBufferContents(bool color, bool depth)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // A part that was not asked for becomes null and is skipped.
    for (RenderSurfaceBase* surface : {color ? device.GetBackBufferColorSurface() : nullptr,
             depth ? device.GetBackBufferDepthSurface() : nullptr})
        if (surface != nullptr)
        {
            RenderSurfaceHandle handle(surface);
            device.DiscardContents(handle);
        }
}

void RenderTexture::GenerateMips()
{
    const int id = GetInstanceID();
    // The three refusals run from the most basic: no surface, no mip levels, and levels the device
    // already generates by itself.
    if (m_ColorSurface == nullptr)
    {
        LogRTError("RenderTexture.GenerateMips failed: render texture is not rendered into yet, or does not have a color surface.",
            id);
        return;
    }
    if (!GetMipMapFlag())
    {
        LogRTError("RenderTexture.GenerateMips failed: render texture does not have mip maps (set useMipMap to true).", id);
        return;
    }
    if ((m_Desc.flags & kRTAutoGenerateMips) != 0)
    {
        LogRTError("RenderTexture.GenerateMips failed:  mipmaps for this render texture are generated automatically (set "
                   "autoGenerateMips to false to disable that behavior).",
            id);
        return;
    }
    GetGfxDevice().GenerateMips(m_ColorSurface);
}

void RenderTexture::ClampRectToSize(int& x, int& y, int& width, int& height) const
{
    // Cutting off a negative start also shortens the rectangle: x = -10 with width 100 becomes x =
    // 0 with width 90.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    // Limits the lengths to the texture's own size, independent of where the rectangle starts.
    width = std::min(width, m_Desc.width);
    height = std::min(height, m_Desc.height);
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    // Creates the surfaces on demand, so grabbing works on a texture that was only described so
    // far.
    if (!Create())
        return;
    ClampRectToSize(x, y, width, height);
    GfxDevice& device = GetGfxDevice();
    // A multisampled texture with a resolve surface receives the pixels there, since that is the
    // one read as a texture.
    RenderSurfaceHandle color(m_Desc.antiAliasing > 1 && m_ResolvedColorSurface != nullptr ? m_ResolvedColorSurface
                                                                                           : m_ColorSurface);
    device.GrabIntoRenderTexture(color, RenderSurfaceHandle(m_DepthSurface), x, y, width, height);
}

int RenderTexture::GetScaledWidth() const
{
    // Without the flag or the device's support the scaled size is the plain size. GetScaledHeight
    // follows the same rule with its own factor.
    if ((m_Desc.flags & kRTDynamicScale) == 0 || !GetGraphicsCaps().renderTextures.hasDynamicResolution)
        return m_Desc.width;
    return ScaleDynamicDimension(m_Desc.width, GetDynamicScaleManager().GetWidthScaleFactor());
}

int RenderTexture::GetScaledHeight() const
{
    if ((m_Desc.flags & kRTDynamicScale) == 0 || !GetGraphicsCaps().renderTextures.hasDynamicResolution)
        return m_Desc.height;
    return ScaleDynamicDimension(m_Desc.height, GetDynamicScaleManager().GetHeightScaleFactor());
}

void RenderTexture::SetTexelHeightPositive(bool positive)
{
    if (GetGraphicsCaps().renderTextures.needsNoFlip)
        return;
    // The sign tells shaders which way up the picture is. Using the absolute value first makes
    // repeated calls harmless.
    m_TexelSizeY = positive ? std::fabs(m_TexelSizeY) : -std::fabs(m_TexelSizeY);
}

void RenderTexture::ApplySettings()
{
    if (!IsGfxDevice())
        return;
    // Depth values and eye textures are sampled without anisotropy. The setting is changed in the
    // object, not just for this call.
    if (IsDepthFormatTexture() || m_DepthHasOwnTexture || (m_Desc.flags & kRTEyeTexture) != 0)
        m_TextureSettings.m_Aniso = 0;
    // Half render formats follow the half texture rule, float ones the float rule.
    switch (m_Desc.colorFormat)
    {
    // The numbers passed on are texture formats, not render texture formats: 17 stands in for half
    // formats and 20 for float ones.
    case 2:
    case 13:
    case 15: RestrictFilterForFormat(17); break;
    case 11:
    case 12:
    case 14: RestrictFilterForFormat(20); break;
    default: break;
    }
    const bool npot = !(IsPowerOfTwoSize(m_Desc.width) && IsPowerOfTwoSize(m_Desc.height));
    GfxDevice& device = GetGfxDevice();
    const int colorSpace = GetActiveTextureColorSpace();
    if (m_TexID.IsValid())
        m_TextureSettings.Apply(device, m_TexID, m_Desc.dimension, HasMipMap(), npot, m_Desc.shadowSamplingMode, colorSpace);
    // The separate depth texture takes the same sampler settings but is always declared without
    // mips.
    if (m_DepthHasOwnTexture && m_SecondaryTexID.IsValid())
        m_TextureSettings.Apply(device, m_SecondaryTexID, m_Desc.dimension, false, npot, m_Desc.shadowSamplingMode, colorSpace);
}

bool RenderTexture::RefuseWhenCreated(const char* message) const
{
    // Returns true when the caller must stop. The surfaces were built from the description, so
    // changing it afterwards would make the two disagree.
    if (!IsCreated())
        return false;
    LogRTError(message, GetInstanceID());
    return true;
}

void RenderTexture::SetWidth(int width)
{
    // There is no test for an equal value first, so on a created texture even setting the current
    // width logs the error.
    if (RefuseWhenCreated("Setting width of already created render texture is not supported!"))
        return;
    m_Desc.width = width;
    RecomputeTexelSizeAndMips(GetMipMapFlag());
}

void RenderTexture::SetHeight(int height)
{
    if (RefuseWhenCreated("Setting height of already created render texture is not supported!"))
        return;
    m_Desc.height = height;
    // Both texel sizes and the mip count depend on the height, so they follow at once.
    RecomputeTexelSizeAndMips(GetMipMapFlag());
}

void RenderTexture::SetColorFormat(int format)
{
    // Default format 7 is resolved before the range test and stored as the concrete format; 9 is
    // stored as it is and resolved in Create.
    if (format == 7)
        format = GetGraphicsCaps().renderTextures.defaultFormat;
    if (format < 0 || format >= kRenderTextureFormatCount)
    {
        LogString("Invalid RenderTextureFormat!", 0, "", 0, kLogModeError);
        return;
    }
    if (RefuseWhenCreated("Setting color format of already created render texture is not supported!"))
        return;
    m_Desc.colorFormat = format;
    if (IsDepthFormatTexture() || (m_Desc.flags & kRTEyeTexture) != 0)
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDepthFormat(int format)
{
    // An unchanged value returns silently, even on a created texture; the error is kept for real
    // changes.
    if (m_Desc.depthFormat == format)
        return;
    if (format < 0 || format >= 3)
    {
        LogString("Invalid DepthBufferFormat!", 0, "", 0, kLogModeError);
        return;
    }
    if (RefuseWhenCreated("Setting depth format of already created render texture is not supported!"))
        return;
    m_Desc.depthFormat = format;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (m_Desc.antiAliasing == samples)
        return;
    // Only the lower bound is checked here. OnLoaded and ChooseSampleCount limit the count to 32.
    if (samples <= 0)
    {
        LogRTError("Invalid antiAliasing value (must be at least 1)", GetInstanceID());
        return;
    }
    if (RefuseWhenCreated("Setting anti-aliasing of already created render texture is not supported!"))
        return;
    m_Desc.antiAliasing = samples;
}

void RenderTexture::SetBindMS(bool bind)
{
    if ((m_Desc.bindMS != 0) == bind)
        return;
    // Binding as multisampled is limited to 2D textures; switching it off is allowed for any
    // dimension.
    if (bind && m_Desc.dimension != kTexDim2D)
    {
        LogRTError("Invalid operation for this texture type", GetInstanceID());
        return;
    }
    if (RefuseWhenCreated("Setting bind as Texture2DMS of already created render texture is not supported!"))
        return;
    m_Desc.bindMS = bind ? 1 : 0;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    if (RefuseWhenCreated("Setting mipmap mode of already created render texture is not supported!"))
        return;
    m_Desc.flags = mipMap ? (m_Desc.flags | kRTMipMap) : (m_Desc.flags & ~kRTMipMap);
    // The mip count follows the flag now; Create may still set it to 1 when the device or the
    // sample count rules mips out.
    RecomputeTexelSizeAndMips(mipMap);
}

void RenderTexture::SetAutoGenerateMips(bool generate)
{
    if (((m_Desc.flags & kRTAutoGenerateMips) != 0) == generate)
        return;
    if (RefuseWhenCreated("Setting mipmap generation of already created render texture is not supported!"))
        return;
    m_Desc.flags = generate ? (m_Desc.flags | kRTAutoGenerateMips) : (m_Desc.flags & ~kRTAutoGenerateMips);
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (((m_Desc.flags & kRTSRGB) != 0) == sRGB)
        return;
    if (RefuseWhenCreated("Setting sRGB mode of already created render texture is not supported!"))
        return;
    m_Desc.flags = sRGB ? (m_Desc.flags | kRTSRGB) : (m_Desc.flags & ~kRTSRGB);
}

void RenderTexture::SetUseDynamicScale(bool dynamic)
{
    if (((m_Desc.flags & kRTDynamicScale) != 0) == dynamic)
        return;
    if (RefuseWhenCreated("Setting dynamic scaling of already created render texture is not supported!"))
        return;
    m_Desc.flags = dynamic ? (m_Desc.flags | kRTDynamicScale) : (m_Desc.flags & ~kRTDynamicScale);
}

void RenderTexture::SetDimension(int dimension)
{
    // Relies on the dimension constants being consecutive from 2D to cube array.
    if (dimension < kTexDim2D || dimension > kTexDimCubeArray)
    {
        char message[128];
        snprintf(message, sizeof(message),
            "Setting unsupported RenderTexture dimension %d (only 2D, Cube, 3D, 2DArray, CubeArray are supported)", dimension);
        LogRTError(message, GetInstanceID());
        return;
    }
    if (m_Desc.dimension == dimension)
        return;
    if (RefuseWhenCreated("Setting dimension of already created render texture is not supported!"))
        return;
    m_Desc.dimension = dimension;
}

void RenderTexture::SetVolumeDepth(int depth)
{
    if (m_Desc.volumeDepth == depth)
        return;
    if (RefuseWhenCreated("Setting volume depth of already created render texture is not supported!"))
        return;
    m_Desc.volumeDepth = depth;
}

void RenderTexture::SetDeferredCreation(bool deferred)
{
    // Has no created check, unlike its neighbours: the temporary buffer pool changes this flag on
    // textures whose surfaces already exist.
    m_Desc.flags = deferred ? (m_Desc.flags | kRTDeferredCreation) : (m_Desc.flags & ~kRTDeferredCreation);
}

void RenderTexture::SetRenderTextureDesc(const RenderTextureDesc& desc)
{
    // Tested before the copy, so a created texture keeps its description whole.
    if (RefuseWhenCreated("Setting render texture desc of already created render texture is not supported!"))
        return;
    // The full copy brings over fields that have no setter call below, such as volumeDepth and
    // memoryless.
    m_Desc = desc;
    SetWidth(desc.width);
    SetHeight(desc.height);
    SetColorFormat(desc.colorFormat);
    // The setters below return at once on the equal value the copy already holds; they are run
    // for what they report and normalize.
    const int depthFormat = desc.depthFormat;
    // -1 is no valid format, so the setter sees a difference and runs its checks. If it refuses,
    // the marker is still there and the given value is put back after the error was logged.
    m_Desc.depthFormat = -1;
    SetDepthFormat(depthFormat);
    if (m_Desc.depthFormat == -1)
        m_Desc.depthFormat = depthFormat;
    SetMipMap((desc.flags & kRTMipMap) != 0);
    m_Desc.flags = (m_Desc.flags & ~kRTDepthTextureMSAA) | (desc.flags & kRTDepthTextureMSAA);
    const int samples = desc.antiAliasing;
    // Same method with 0 as the marker. A requested count of -1 logs the error and is stored as
    // given; OnLoaded later raises it to 1.
    m_Desc.antiAliasing = 0;
    SetAntiAliasing(samples);
    if (m_Desc.antiAliasing == 0)
        m_Desc.antiAliasing = samples;
    // Cleared so that the setter does not take the copied value for unchanged. The check in it
    // uses the dimension from the copy, which is still in place here.
    m_Desc.bindMS = 0;
    SetBindMS(desc.bindMS != 0);
    if (desc.bindMS != 0 && m_Desc.bindMS == 0)
        m_Desc.bindMS = desc.bindMS;
    const int dimension = desc.dimension;
    // Done after the multisample binding, which would otherwise see 0 instead of the real
    // dimension.
    m_Desc.dimension = 0;
    SetDimension(dimension);
    if (m_Desc.dimension == 0)
        m_Desc.dimension = dimension;
}

void RenderTexture::SetShadowSamplingMode(int mode)
{
    // Applies to shadow maps, format 3, and is ignored for others. It is allowed on a created
    // texture because it changes the sampler, not the surfaces, and so takes effect at once.
    if (m_Desc.shadowSamplingMode == mode || m_Desc.colorFormat != 3)
        return;
    m_Desc.shadowSamplingMode = mode;
    ApplySettings();
}
