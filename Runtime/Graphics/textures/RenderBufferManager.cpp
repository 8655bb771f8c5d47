/*
 * Lends out temporary render textures and reuses returned ones. GetTempBuffer first normalizes the
 * request, then takes the first matching texture from m_Free or creates one, and records it in
 * m_Taken under its instance ID. ReleaseTempBuffer moves the entry back to m_Free with the current
 * frame number, and GarbageCollect advances that number and destroys entries that waited too long.
 * A texture is in one of the two containers at a time, and both refer to it by ID.
 */
#include "Runtime/Graphics/textures/RenderBufferManager.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstdio>

namespace
{
// Hidden and never saved.
constexpr uint32_t kTempBufferHideFlags = 61;
// The flag bits a pooled texture must share with a request.
constexpr uint32_t kMatchedFlags = 0x554;

bool IsPowerOfTwoTempSide(int v)
{
    // A power of two has a single bit set, so v & (v - 1) is 0: 64 & 63 is 0, while 96 & 95 is 64.
    // The v > 0 test keeps 0 out.
    return v > 0 && (v & (v - 1)) == 0;
}

bool SameTempDesc(const RenderTextureDesc& a, const RenderTextureDesc& b)
{
    // shadowSamplingMode and flag bits outside the mask are not compared, so a reused texture may
    // differ from the request in those.
    return a.width == b.width && a.height == b.height && a.antiAliasing == b.antiAliasing &&
           a.volumeDepth == b.volumeDepth && a.bindMS == b.bindMS && a.colorFormat == b.colorFormat &&
           a.depthFormat == b.depthFormat && a.dimension == b.dimension && a.vrTextureUsage == b.vrTextureUsage &&
           a.memoryless == b.memoryless && (a.flags & kMatchedFlags) == (b.flags & kMatchedFlags);
}

RenderTexture* TextureOf(int32_t instanceID)
{
    // Null when the ID leads to no render texture; callers then skip the entry instead of
    // following a stale pointer.
    return dynamic_cast<RenderTexture*>(Object::IDToPointer(instanceID));
}
}

RenderBufferManager& GetRenderBufferManager()
{
    static RenderBufferManager s_Manager;
    return s_Manager;
}

RenderTexture* RenderBufferManager::GetTempBuffer(RenderTextureDesc desc)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The two default formats become concrete ones before the pool is searched, so a request for
    // the default and one naming that format outright can share a texture.
    if (desc.colorFormat == 9)
        desc.colorFormat = caps.renderTextures.defaultHDRFormat;
    else if (desc.colorFormat == 7)
        desc.colorFormat = caps.renderTextures.defaultFormat;
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    const bool linear = settings != nullptr && settings->GetActiveColorSpace() == 1;
    // The sRGB flag survives only in linear colour space and for a format other than the default
    // HDR one.
    if (!linear || desc.colorFormat == caps.renderTextures.defaultHDRFormat)
        desc.flags &= ~uint32_t(kRTSRGB);

    if (desc.width < 1 || desc.height < 1)
    {
        if (desc.dimension == kTexDimCube)
            return nullptr;
        const RenderTextureCameraHooks& hooks = GetRenderTextureCameraHooks();
        RectInt rect;
        if (hooks.currentCameraPixelRect == nullptr || !hooks.currentCameraPixelRect(rect))
            return nullptr;
        // A negative side divides the camera's rectangle: -2 with a width of 1920 gives 960. A
        // side of 0 takes the full length.
        desc.width = desc.width <= -1 ? rect.width / -desc.width : rect.width;
        desc.height = desc.height <= -1 ? rect.height / -desc.height : rect.height;
    }
    // The division can reach 0, as a rectangle 3 wide divided by 4 does; such a side becomes 1.
    desc.width = std::max(1, desc.width);
    desc.height = std::max(1, desc.height);
    if (desc.dimension == kTexDimCube && (desc.width != desc.height || !IsPowerOfTwoTempSide(desc.width)))
        return nullptr;
    if (desc.antiAliasing < 1)
        return nullptr;

    RenderTexture* texture = nullptr;
    for (auto it = m_Free.begin(); it != m_Free.end(); ++it)
    {
        RenderTexture* candidate = TextureOf(it->instanceID);
        if (candidate == nullptr || !SameTempDesc(it->desc, desc))
            continue;
        texture = candidate;
        // The entry stores the request as normalized here, and a later release puts that same
        // description in the pool.
        m_Taken[it->instanceID] = desc;
        // Erasing invalidates the iterator, which the loop does not touch again before the break.
        m_Free.erase(it);
        // Sampler settings of the previous user are wiped, so a reused texture starts with clamped
        // wrap modes and no anisotropy.
        GLTextureSettings& sampler = texture->GetSettings();
        sampler.Reset();
        sampler.m_Aniso = 0;
        sampler.m_WrapU = sampler.m_WrapV = sampler.m_WrapW = 1;
        texture->ApplySettings();
        texture->SetDeferredCreation((desc.flags & kRTDeferredCreation) != 0);
        // A deferred request does not need the old contents, so they are discarded.
        if ((desc.flags & kRTDeferredCreation) != 0)
            texture->DiscardContents();
        texture->SetTexelHeightPositive(true);
        break;
    }
    if (texture == nullptr)
    {
        ++m_CreatedCount;
        texture = CreateObjectOfType<RenderTexture>();
        texture->Reset();
        texture->SetHideFlags(kTempBufferHideFlags);
        char name[64];
        snprintf(name, sizeof(name), "TempBuffer %d %ix%i", m_CreatedCount, desc.width, desc.height);
        texture->SetName(name);
        // The dynamic scale bit is dropped from the texture but kept in the m_Taken entry, so an
        // identical request still matches on a device without dynamic resolution.
        RenderTextureDesc wanted = desc;
        if (!caps.renderTextures.hasDynamicResolution)
            wanted.flags &= ~uint32_t(kRTDynamicScale);
        texture->SetRenderTextureDesc(wanted);
        // Brings the description into range and lists the texture, which has to happen before
        // Create reads it.
        texture->OnLoaded(4);
        if ((desc.flags & kRTDeferredCreation) == 0)
            texture->Create();
        m_Taken[texture->GetInstanceID()] = desc;
    }
    texture->NotifySurfacesReused();
    return texture;
}

RenderTexture* RenderBufferManager::GetTempBufferLegacy(int width, int height, int depthFormat, int colorFormat,
    int legacyFlags, int volumeDepth, int readWrite, int antiAliasing, uint32_t memoryless)
{
    RenderTextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.depthFormat = depthFormat;
    desc.colorFormat = colorFormat;
    desc.volumeDepth = volumeDepth;
    desc.antiAliasing = antiAliasing;
    desc.memoryless = memoryless;
    // The cube bit wins when both the cube and the array bit are set.
    desc.dimension = (legacyFlags & 0x1) != 0 ? kTexDimCube : (legacyFlags & 0x20) != 0 ? kTexDim2DArray
                                                                                        : kTexDim2D;
    desc.bindMS = 0;
    desc.shadowSamplingMode = 2;
    desc.vrTextureUsage = 0;
    desc.flags = 0x82;
    // GetTempBuffer removes this flag again where it cannot apply.
    if (readWrite != 1)
        desc.flags |= kRTSRGB;
    if ((legacyFlags & 0x2) != 0)
        desc.flags |= kRTDeferredCreation;
    if ((legacyFlags & 0x4) != 0)
        desc.flags |= kRTDepthOption;
    if ((legacyFlags & 0x10) != 0)
        desc.flags |= kRTRandomWrite;
    if ((legacyFlags & 0x40) != 0)
        desc.flags |= kRTDynamicScale;
    return GetTempBuffer(desc);
}

RenderTexture* RenderBufferManager::GetTempBufferLegacy2D(int width, int height, int depthFormat, int colorFormat,
    int legacyFlags, int readWrite, int antiAliasing, uint32_t memoryless)
{
    return GetTempBufferLegacy(width, height, depthFormat, colorFormat, legacyFlags, 1, readWrite, antiAliasing, memoryless);
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    const int32_t id = texture->GetInstanceID();
    const auto taken = m_Taken.find(id);
    // Also met when a texture is released twice, since the first release took it out of m_Taken.
    if (taken == m_Taken.end())
    {
        LogString("Attempting to release RenderTexture that were not gotten as a temp buffer", 0, "", 0, kLogModeError, id);
        return;
    }
    // The description is copied into the free entry before the erase destroys the one it comes
    // from.
    m_Free.push_back(FreeEntry {m_Frame, id, taken->second});
    m_Taken.erase(taken);
    texture->NotifySurfacesReleased();
}

void RenderBufferManager::GarbageCollect(int framesToKeep)
{
    ++m_Frame;
    for (auto it = m_Free.begin(); it != m_Free.end();)
    {
        const int age = m_Frame - it->frame;
        // With framesToKeep 2, a texture released at frame 10 survives the collections that make
        // 11 and 12 and is destroyed at 13. A negative age counts as expired too.
        if (age <= framesToKeep && age >= 0)
        {
            ++it;
            continue;
        }
        if (RenderTexture* texture = TextureOf(it->instanceID))
            DestroySingleObject(texture);
        // The entry goes even if its texture was already gone; erase returns the next entry to
        // look at.
        it = m_Free.erase(it);
    }
}

void RenderBufferManager::Cleanup()
{
    // Textures still handed out are destroyed as well, so holders must not use their pointers
    // after this.
    for (const FreeEntry& entry : m_Free)
        if (RenderTexture* texture = TextureOf(entry.instanceID))
            DestroySingleObject(texture);
    for (const auto& taken : m_Taken)
        if (RenderTexture* texture = TextureOf(taken.first))
            DestroySingleObject(texture);
    m_Free.clear();
    m_Taken.clear();
}
