/*
 * Turns render surface records into Metal textures: a main texture, plus resolve textures for
 * multisampled surfaces and a separate stencil texture for depth surfaces that want one. The
 * back-buffer and placeholder set-up only fills in records; the colour and depth create functions
 * make the textures, passing the descriptor from CreateMetalSurfaceTexture on to the resolve and
 * stencil steps. A main texture made for a surface with a non-zero ID is also registered under
 * that ID, so tear-down unregisters it as well as dropping the references. Placeholder surfaces go
 * through creation without getting textures.
 */
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
uint32_t FullChain(uint32_t width, uint32_t height, uint32_t depth)
{
    uint32_t levels = 1;
    // Halves the largest side down to 1, rounding down: 256 x 64 gives 9 levels, and 5 x 3 gives 3
    // (5, 2, 1).
    for (uint32_t size = std::max({width, height, depth}); size > 1; size /= 2)
        ++levels;
    return levels;
}
}

bool MetalAllowsMemoryless()
{
    return GetGraphicsCaps().metal.hasMetalFamily3v2;
}

// The descriptor is returned even when no texture is made, because callers derive the resolve and
// stencil textures from it. Pixel format 0 yields a descriptor only.
plat::MTLTextureDescriptor CreateMetalSurfaceTexture(plat::MTLDevice& device, RenderSurfaceBase& surface, uint32_t pixelFormat)
{
    int dimension = surface.dim;
    // Non-colour surfaces declared 3D take the plain 2D path, so their depth value is ignored.
    if (!surface.color && dimension == kTexDim3D)
        dimension = kTexDim2D;
    const int samples = (surface.metalFlags & kMetalSurfaceSingleSample) != 0 ? 1 : surface.samples;
    plat::MTLTextureDescriptor descriptor;
    descriptor.arrayLength = 1;
    descriptor.depth = 1;
    switch (dimension)
    {
    case kTexDim3D:
        descriptor.textureType = plat::kMTLTextureType3D;
        descriptor.depth = uint32_t(std::max(surface.depth, 1));
        break;
    case kTexDimCube: descriptor.textureType = plat::kMTLTextureTypeCube; break;
    case kTexDim2DArray:
        descriptor.textureType = plat::kMTLTextureType2DArray;
        descriptor.arrayLength = uint32_t(std::max(surface.depth, 1));
        break;
    default:
        descriptor.textureType = samples < 2 ? plat::kMTLTextureType2D : plat::kMTLTextureType2DMultisample;
        break;
    }
    descriptor.width = uint32_t(std::max(surface.width, 1));
    descriptor.height = uint32_t(std::max(surface.height, 1));
    descriptor.pixelFormat = pixelFormat;
    descriptor.mipmapLevelCount = (surface.flags & kMetalSurfaceMipmaps) != 0
                                      ? FullChain(descriptor.width, descriptor.height, dimension == kTexDim3D ? descriptor.depth : 1)
                                      : 1;
    // Counts are held between 1 and 4, and one the device lacks becomes 4: 8 samples give 4, and 3
    // give 4 where 3 is unsupported. Only the 2D multisample type uses the result; cube, array and
    // 3D textures stay at 1.
    uint32_t count = samples <= 0 ? 1 : uint32_t(std::min(samples, 4));
    if (!device.SupportsTextureSampleCount(count))
        count = 4;
    descriptor.sampleCount = descriptor.textureType == plat::kMTLTextureType2DMultisample ? count : 1;
    descriptor.usage = plat::kMTLTextureUsageShaderRead | plat::kMTLTextureUsageRenderTarget;
    if ((surface.flags & kMetalSurfaceRandomWrite) != 0)
        descriptor.usage |= plat::kMTLTextureUsageShaderWrite;
    // Memoryless textures exist only in tile memory during a pass, so shader read and write usage
    // are dropped. Where the caps do not allow them, the flag has no effect and the usage above
    // stands.
    if ((surface.flags & kMetalSurfaceMemoryless) != 0 && MetalAllowsMemoryless())
    {
        descriptor.storageMode = plat::kMTLStorageModeMemoryless;
        descriptor.usage = plat::kMTLTextureUsageRenderTarget;
    }
    // An existing texture is kept, so a caller that wants a new one must reset metalTexture first.
    if (!surface.metalTexture && pixelFormat != 0)
    {
        surface.metalTexture = device.NewTexture(descriptor);
        if (surface.metalTexture && surface.textureID.m_ID != 0)
            RegisterMetalTexture(surface.textureID, surface.metalTexture);
    }
    return descriptor;
}

std::shared_ptr<plat::MTLTexture> CreateMetalResolveTexture(plat::MTLDevice& device, RenderSurfaceBase& surface,
    const plat::MTLTextureDescriptor& descriptor)
{
    plat::MTLTextureDescriptor resolve = descriptor;
    resolve.sampleCount = 1;
    resolve.textureType = plat::kMTLTextureType2D;
    // The resolved result has to outlive the pass and be sampled, so it moves to private storage
    // and regains the shader read usage that a memoryless descriptor lacks.
    if (resolve.storageMode == plat::kMTLStorageModeMemoryless && MetalAllowsMemoryless())
    {
        resolve.storageMode = plat::kMTLStorageModePrivate;
        resolve.usage = plat::kMTLTextureUsageShaderRead | plat::kMTLTextureUsageRenderTarget;
    }
    std::shared_ptr<plat::MTLTexture> texture = device.NewTexture(resolve);
    if (!texture)
        return nullptr;
    if (surface.metalTexture && !surface.metalTexture->label.empty())
        texture->label = surface.metalTexture->label + " resolved";
    // BindMetalTexture prefers the resolved texture, so sampling this ID now reads the resolve
    // result rather than the multisampled texture.
    if (surface.textureID.m_ID != 0)
        SetMetalResolvedTexture(surface.textureID, texture);
    return texture;
}

void CreateMetalColorSurface(plat::MTLDevice& device, RenderSurfaceBase& surface, int renderTextureFormat)
{
    const uint32_t pixelFormat = GetMetalRenderTextureFormat(renderTextureFormat, (surface.flags & kMetalSurfaceSRGB) != 0);
    // Set before the placeholder check, so a placeholder's record still carries the pixel format.
    surface.format = pixelFormat;
    if ((surface.flags & kMetalSurfacePlaceholder) != 0)
        return;
    const plat::MTLTextureDescriptor descriptor = CreateMetalSurfaceTexture(device, surface, pixelFormat);
    surface.metalResolve.reset();
    if (surface.samples > 1 && (surface.flags & kMetalSurfaceNoResolve) == 0)
        surface.metalResolve = CreateMetalResolveTexture(device, surface, descriptor);
}

void CreateMetalDepthSurface(plat::MTLDevice& device, RenderSurfaceBase& surface, int depthFormat)
{
    const uint32_t pixelFormat = depthFormat != 0 ? uint32_t(plat::kMTLPixelFormatDepth32Float) : 0u;
    surface.depthFormat = depthFormat;
    surface.format = pixelFormat;
    if ((surface.flags & kMetalSurfacePlaceholder) != 0)
        return;
    const plat::MTLTextureDescriptor descriptor = CreateMetalSurfaceTexture(device, surface, pixelFormat);
    surface.metalStencil.reset();
    surface.metalDepthResolve.reset();
    surface.metalStencilResolve.reset();
    const bool resolves = surface.samples > 1 && (surface.flags & kMetalSurfaceNoResolve) == 0;
    // The device resolves depth in a pass's store action with GPU family 3.
    const bool depthResolve = GetGraphicsCaps().metal.hasMetalFamily3;
    if (resolves && depthResolve && pixelFormat != 0)
        surface.metalDepthResolve = CreateMetalResolveTexture(device, surface, descriptor);
    // Format 2 adds stencil as a separate Stencil8 texture beside the Depth32Float one, with the
    // same size, sample count and storage.
    if (depthFormat == 2)
    {
        plat::MTLTextureDescriptor stencil = descriptor;
        stencil.pixelFormat = plat::kMTLPixelFormatStencil8;
        surface.metalStencil = device.NewTexture(stencil);
        if (resolves && depthResolve)
        {
            stencil.sampleCount = 1;
            stencil.textureType = plat::kMTLTextureType2D;
            if (stencil.storageMode == plat::kMTLStorageModeMemoryless)
                stencil.storageMode = plat::kMTLStorageModePrivate;
            surface.metalStencilResolve = device.NewTexture(stencil);
        }
    }
    // Without depth resolve in the store action, single-sampled depth and stencil textures serve
    // instead; the call makes them only if the surface already has the single-sample flag.
    if ((surface.flags & kMetalSurfaceNoResolve) == 0 && !depthResolve)
        CreateMetalDepthResolveTextures(device, surface, depthFormat);
}

void CreateMetalDepthResolveTextures(plat::MTLDevice& device, RenderSurfaceBase& surface, int depthFormat)
{
    // Stored even when the return below is taken, so the record keeps the depth format without any
    // resolve texture being made.
    surface.depthFormat = depthFormat;
    if ((surface.metalFlags & kMetalSurfaceSingleSample) == 0)
        return;
    // Works on a copy without a texture, so that CreateMetalSurfaceTexture makes a new one instead
    // of keeping the main one. Clearing the ID stops that texture from being registered over the
    // main one. The copy keeps the single-sample flag, so a 4-sample surface yields a descriptor
    // with 1 sample.
    RenderSurfaceBase single = surface;
    single.metalTexture.reset();
    single.textureID = TextureID();
    // A surface without depth gets no depth resolve texture either.
    const uint32_t pixelFormat = depthFormat != 0 ? uint32_t(plat::kMTLPixelFormatDepth32Float) : 0u;
    const plat::MTLTextureDescriptor descriptor = CreateMetalSurfaceTexture(device, single, pixelFormat);
    surface.metalDepthResolve = single.metalTexture;
    if (surface.metalDepthResolve && surface.metalTexture)
        surface.metalDepthResolve->label = surface.metalTexture->label;
    if (depthFormat == 2)
    {
        plat::MTLTextureDescriptor stencil = descriptor;
        stencil.pixelFormat = plat::kMTLPixelFormatStencil8;
        surface.metalStencilResolve = device.NewTexture(stencil);
        if (surface.metalStencilResolve && surface.metalStencil)
            surface.metalStencilResolve->label = surface.metalStencil->label;
    }
}

void DestroyMetalSurfaceTextures(GfxDevice& device, RenderSurfaceBase& surface)
{
    if (surface.textureID.m_ID != 0)
    {
        device.DeleteTexture(surface.textureID);
        UnregisterMetalTexture(surface.textureID);
    }
    ReleaseMetalSurfaceTextures(surface);
}

// Drops only the references this surface holds. A registration under its texture ID stays, which
// is why DestroyMetalSurfaceTextures unregisters first.
void ReleaseMetalSurfaceTextures(RenderSurfaceBase& surface)
{
    surface.metalTexture.reset();
    surface.metalResolve.reset();
    surface.metalStencil.reset();
    surface.metalDepthResolve.reset();
    surface.metalStencilResolve.reset();
}

void ClearMetalTargetSurfaceFlags(const RenderTargetSetup& outgoing, const RenderTargetSetup& incoming, bool force)
{
    for (int i = 0; i < outgoing.colorCount && i < 8; ++i)
    {
        RenderSurfaceBase* surface = outgoing.color[i];
        // Compared slot by slot: a surface that moves from slot 0 to slot 1 counts as replaced.
        // The whole flags word is cleared, not just the single-sample bit.
        if (surface != nullptr && surface->samples > 1 && (force || surface != incoming.color[i]))
            surface->metalFlags = 0;
    }
    if (outgoing.depth != nullptr && outgoing.depth->samples > 1 && (force || outgoing.depth != incoming.depth))
        outgoing.depth->metalFlags = 0;
}

uint32_t GetMetalSurfaceColorFormat(const RenderSurfaceBase& surface)
{
    if ((surface.flags & kMetalSurfacePlaceholder) != 0 || !surface.metalTexture)
        return 0;
    return surface.metalTexture->PixelFormat();
}

uint32_t GetMetalSurfaceStencilFormat(const RenderSurfaceBase& surface)
{
    if (surface.color || (surface.flags & kMetalSurfacePlaceholder) != 0 || !surface.metalStencil)
        return 0;
    return surface.metalStencil->PixelFormat();
}

namespace
{
int SupportedSampleCount(int samples)
{
    // Follows the same clamping as CreateMetalSurfaceTexture, so the count in the record matches
    // what a 2D texture made from it gets. Without a Metal device the clamped count goes
    // unchecked: 8 gives 4, and 0 gives 1.
    const int count = samples <= 0 ? 1 : std::min(samples, 4);
    const GfxDeviceMetal* metal = IsGfxDevice() ? dynamic_cast<const GfxDeviceMetal*>(&GetRealGfxDevice()) : nullptr;
    if (metal != nullptr && !metal->GetMetalDevice()->SupportsTextureSampleCount(uint32_t(count)))
        return 4;
    return count;
}

void MakePlaceholder(RenderSurfaceBase& surface, bool isColor, const MetalBackbufferDescription& description)
{
    // Starting from an empty record drops the texture references and the ID, so a reused surface
    // keeps nothing of its former use.
    surface = RenderSurfaceBase();
    surface.samples = 1;
    surface.dim = kTexDim2D;
    surface.color = isColor;
    surface.width = description.width;
    surface.height = description.height;
    surface.backBuffer = description.last != 0;
    surface.flags = kMetalSurfacePlaceholder;
}
}

TextureID RegisterMetalSurfaceTexture(TextureID& holder, std::shared_ptr<plat::MTLTexture> texture)
{
    // A null texture changes nothing and uses up no ID. A holder that already has an ID keeps it,
    // and the texture is registered under that ID.
    if (texture && !holder.IsValid() && IsGfxDevice())
        holder = GetGfxDevice().CreateTextureID();
    if (texture && holder.IsValid())
        RegisterMetalTexture(holder, std::move(texture));
    return holder;
}

RenderSurfaceBase* SetupMetalPlaceholderSurface(bool isColor, const MetalBackbufferDescription& description)
{
    if (!IsGfxDevice())
        return nullptr;
    RenderSurfaceBase* surface = GetGfxDevice().AllocRenderSurface(isColor);
    if (surface != nullptr)
        MakePlaceholder(*surface, isColor, description);
    return surface;
}

RenderSurfaceBase* SetupMetalBackbufferSurface(RenderSurfaceBase* surface, bool isColor, int dimension, TextureID id, uint32_t flags,
    const MetalBackbufferDescription& description)
{
    if (!IsGfxDevice())
        return surface;
    GfxDevice& device = GetGfxDevice();
    if ((flags & kMetalSurfacePlaceholder) != 0)
    {
        if (surface == nullptr)
            return SetupMetalPlaceholderSurface(isColor, description);
        RenderSurfaceBase* twin = device.GetNativeRenderSurfacePointer(surface);
        MakePlaceholder(*surface, isColor, description);
        if (twin != nullptr && twin != surface)
            MakePlaceholder(*twin, isColor, description);
        return surface;
    }
    if (surface == nullptr)
    {
        surface = device.AllocRenderSurface(isColor);
        device.AcquireThreadOwnership();
        device.ReleaseThreadOwnership();
        if (surface == nullptr)
            return nullptr;
    }
    RenderSurfaceBase* twin = device.GetNativeRenderSurfacePointer(surface);
    const bool memoryless = (flags & kMetalSurfaceMemoryless) != 0 && MetalAllowsMemoryless();
    const int samples = SupportedSampleCount(description.samples);
    // Surface and twin get the same description, so the two records agree; the twin is skipped
    // when it is null or the same record. Texture references already held are left alone.
    for (RenderSurfaceBase* record : {surface, twin != surface ? twin : nullptr})
    {
        if (record == nullptr)
            continue;
        record->textureID = id;
        record->flags = flags;
        record->dim = dimension;
        record->color = isColor;
        record->width = description.width;
        record->height = description.height;
        record->depth = std::max(description.depth, 1);
        record->samples = samples;
        record->backBuffer = description.last != 0;
        // Memoryless contents do not exist before or after a pass, so there is nothing to load or
        // store. Otherwise the record's actions stay as they were.
        if (memoryless)
        {
            record->loadAction = kLoadActionDontCare;
            record->storeAction = kStoreActionDontCare;
        }
    }
    return surface;
}
