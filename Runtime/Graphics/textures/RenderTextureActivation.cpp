// Making a render texture, or the back buffer, the device's current render target.
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cmath>

namespace
{
// Gives the last level of a full mip chain from the longer side: 256 x 64 counts 256, 128 and so
// on down to 1, which is nine levels, so 8. It looks at the size alone and not at whether the
// surface has mips. A null surface or the back buffer has just level 0.
int HighestMipLevel(const RenderSurfaceBase* surface)
{
    if (surface == nullptr || surface->backBuffer)
        return 0;
    int levels = 1;
    for (int size = std::max(surface->width, surface->height); size > 1; size >>= 1)
        ++levels;
    return levels - 1;
}

// Rounds the two edges and takes the size from their difference, so rectangles that share an edge
// still meet after rounding. With x 10.4 and width 10.4 the edges become 10 and 21, giving 11,
// where rounding the width by itself would give 10.
RectInt RoundRect(float x, float y, float width, float height)
{
    RectInt rect;
    rect.x = int(std::lround(x));
    rect.y = int(std::lround(y));
    rect.width = int(std::lround(x + width)) - rect.x;
    rect.height = int(std::lround(y + height)) - rect.y;
    return rect;
}
}

// Null stands for both no texture and one whose creation failed, so SetActive treats the two alike
// and binds the back buffer.
RenderTexture* RenderTexture::CreateIfNeeded(RenderTexture* texture)
{
    if (texture == nullptr)
        return nullptr;
    texture->Create();
    return texture->IsCreated() ? texture : nullptr;
}

bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int cubeFace, int depthSlice, int flags)
{
    if (!IsGfxDevice())
        return true;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* created = CreateIfNeeded(texture);
    RenderSurfaceBase* color = device.GetBackBufferColorSurface();
    RenderSurfaceBase* depth = device.GetBackBufferDepthSurface();
    int mip = 0;
    if (created != nullptr)
    {
        color = created->m_ColorSurface;
        depth = created->m_DepthSurface;
        // A texture without a mip chain is bound at level 0 whatever was asked. The clamp in
        // SetRenderTargets goes by size and would let level 3 of a 256 x 256 texture through.
        mip = created->CountMipmaps() > 1 ? mipLevel : 0;
    }
    SetRenderTargets(1, &color, depth, created, mip, cubeFace, depthSlice, flags);
    return true;
}

// Works in a fixed order: collect the setup, resolve the targets being left, bind, then set
// viewport and projection. The resolve step asks the device what is active, so it has to come
// before the bind.
bool RenderTexture::SetRenderTargets(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
    RenderTexture* texture, int mipLevel, int cubeFace, int depthSlice, int flags)
{
    if (!IsGfxDevice())
        return true;
    GfxDevice& device = GetGfxDevice();
    RenderTargetSetup setup;
    // A count of 0 still binds one target: the loop then finds index 0 outside the count, leaves
    // colors unread and takes the back buffer.
    setup.colorCount = std::clamp(count, 1, 8);
    for (int i = 0; i < setup.colorCount; ++i)
    {
        RenderSurfaceBase* surface = i < count && colors[i] != nullptr ? colors[i] : device.GetBackBufferColorSurface();
        setup.color[i] = surface;
        if (surface == nullptr)
            continue;
        setup.colorLoadAction[i] = (flags & kRTActivateDiscardColor) != 0 ? uint8_t(kLoadActionDontCare) : surface->loadAction;
        setup.colorStoreAction[i] = surface->storeAction;
        // Load and store actions hold for one binding. They are copied into the setup first and
        // then cleared, except on memoryless surfaces, which keep theirs.
        if ((surface->flags & kSurfaceMemoryless) == 0)
            surface->loadAction = surface->storeAction = 0;
    }
    // A null depth means the back buffer's depth, even beside a texture's colour surface.
    setup.depth = depth != nullptr ? depth : device.GetBackBufferDepthSurface();
    if (setup.depth != nullptr)
    {
        setup.depthLoadAction = (flags & kRTActivateDiscardDepth) != 0 ? uint8_t(kLoadActionDontCare) : setup.depth->loadAction;
        setup.depthStoreAction = setup.depth->storeAction;
        if ((setup.depth->flags & kSurfaceMemoryless) == 0)
            setup.depth->loadAction = setup.depth->storeAction = 0;
    }
    setup.mipLevel = std::clamp(mipLevel, 0, HighestMipLevel(setup.color[0]));
    setup.cubemapFace = cubeFace;
    setup.depthSlice = depthSlice;
    // Bits 0x10 and 0x20 pass through unchanged; the discard and resolve requests are translated
    // to 0x1, 0x2 and 0x8 below.
    setup.flags = uint32_t(flags & 0x30);
    if ((flags & kRTActivateDiscardColor) != 0)
        setup.flags |= 0x1;
    if ((flags & kRTActivateDiscardDepth) != 0)
        setup.flags |= 0x2;
    if ((flags & kRTActivateResolveBound) != 0)
        setup.flags |= 0x8;

    // Multisampled textures that stop being rendered to resolve.
    if ((setup.flags & 0x20) == 0)
    {
        const int active = device.GetActiveRenderTargetCount();
        for (int i = 0; i < active; ++i)
        {
            const RenderSurfaceBase* surface = device.GetActiveRenderColorSurface(i);
            // A surface that is also among the new colours, as when just the mip level changes, is
            // not resolved unless 0x8 asks for it.
            const bool staysBound = std::find(setup.color, setup.color + setup.colorCount, surface) != setup.color + setup.colorCount;
            if (staysBound && (setup.flags & 0x8) == 0)
                continue;
            RenderTexture* owner = GetActive(i);
            if (owner != nullptr && owner->m_Desc.antiAliasing >= 2 && (owner->m_Desc.flags & kRTNoResolve) == 0 &&
                owner->m_Desc.bindMS == 0)
                owner->ResolveAntiAliasedSurface();
        }
    }
    device.SetRenderTargets(setup);

    const RenderSurfaceBase* first = setup.color[0];
    const bool backBuffer = first == nullptr || first->backBuffer;
    int width = 1, height = 1;
    if (first != nullptr)
    {
        // Non-zero extents of a back buffer take precedence over its width and height.
        const int surfaceWidth = first->backBuffer && first->extents.width != 0 ? int(first->extents.width) : first->width;
        const int surfaceHeight = first->backBuffer && first->extents.height != 0 ? int(first->extents.height) : first->height;
        // Each side stops at one pixel: 256 x 2 at level 3 gives 32 x 1.
        width = std::max(1, surfaceWidth >> setup.mipLevel);
        height = std::max(1, surfaceHeight >> setup.mipLevel);
        // A surface that follows the dynamic resolution is drawn at its scaled size.
        if ((first->flags & kRenderSurfaceDynamicScale) != 0)
        {
            const DynamicScaleManager& scale = GetDynamicScaleManager();
            width = ScaleDynamicDimension(width, scale.GetWidthScaleFactor());
            height = ScaleDynamicDimension(height, scale.GetHeightScaleFactor());
        }
    }
    if ((flags & kRTActivateKeepViewport) == 0)
    {
        // Outside stereo a texture gets its whole mip level. Otherwise a rendering camera decides,
        // with its pixel rectangle for the back buffer and its normalized one scaled to a stereo
        // texture. Without such a camera, a stereo texture's described size comes next, then the
        // screen's size, and last the target's own.
        const int stereoMode = GetRenderBufferManager().GetStereoMode();
        const RenderTextureCameraHooks& hooks = GetRenderTextureCameraHooks();
        RectInt pixelRect;
        Rectf normalized;
        RectInt viewport = {0, 0, width, height};
        if (!backBuffer && stereoMode == 0)
            viewport = RectInt {0, 0, width, height};
        else if (hooks.renderingCamera != nullptr && hooks.renderingCamera(pixelRect, normalized))
            viewport = backBuffer || stereoMode == 0 ? pixelRect
                                                     : RoundRect(normalized.x * width, normalized.y * height,
                                                           normalized.width * width, normalized.height * height);
        else if (stereoMode != 0 && texture != nullptr)
            viewport = RectInt {0, 0, texture->m_Desc.width, texture->m_Desc.height};
        else if (ScreenManager* screen = GetScreenManagerPtr())
            viewport = RectInt {0, 0, screen->GetWidth(), screen->GetHeight()};
        device.SetViewport(viewport);
    }
    // The back buffer is not inverted, nor are surfaces bound without naming their texture, since
    // a null texture needs no inversion.
    device.SetInvertProjectionMatrix(!backBuffer && NeedsInvertedProjection(texture));
    return true;
}

bool RenderTexture::NeedsInvertedProjection(const RenderTexture* texture)
{
    return texture != nullptr && (texture->m_Desc.flags & kRTAllowFlip) != 0 && !GetGraphicsCaps().renderTextures.needsNoFlip;
}

// Tries the colour surface's owner first and the depth surface's second, so a texture bound by its
// depth alone is still found.
RenderTexture* RenderTexture::GetActive(int index)
{
    if (!IsGfxDevice())
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    if (RenderTexture* owner = FindBySurface(device.GetActiveRenderColorSurface(index)))
        return owner;
    return FindBySurface(device.GetActiveRenderDepthSurface());
}

// Does nothing for a texture that has no separate resolved surface.
void RenderTexture::ResolveAntiAliasedSurface()
{
    if (m_ResolvedColorSurface != nullptr && IsGfxDevice())
        GetGfxDevice().ResolveColorSurface(m_ColorSurface, m_ResolvedColorSurface);
}
