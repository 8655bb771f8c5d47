/*
 * Builds and presents the Metal textures of one display surface. CreateScreenBuffersMTL sets up
 * the layer and three proxy textures that stand in for the screen, so a frame can begin without a
 * drawable. BeginDisplayFrameMTL picks the proxy for the frame, and AcquireDrawableMTL takes a
 * real drawable from the layer when one is first asked for. PreparePresentMTL copies an off-screen
 * target to the system surface, PresentDrawableMTL schedules the drawable, and EndDisplayFrameMTL
 * lets go of it. The target and depth textures have to exist before CreateEngineSurfacesMTL wraps
 * them.
 */
#include "Classes/Zizav/MetalHelper.h"

#include "Classes/Zizav/CVTextureCache.h"
#include "Classes/Zizav/GlesHelper.h"
#include "Platform/Core/ClassRegistry.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalLayer.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/RenderSurface.h"

namespace
{
// The layer, the proxies and the colour targets all take their format from here, which keeps them
// matching. Wide colour selects the 10-bit extended-range formats, and sRGB selects the variant
// that converts on read and write.
uint32_t ColorFormat(const ZizavDisplaySurfaceMTL* surface)
{
    if (surface->wideColor)
        return surface->sRGB ? plat::kMTLPixelFormatBGR10_XR_sRGB : plat::kMTLPixelFormatBGR10_XR;
    return surface->sRGB ? plat::kMTLPixelFormatBGRA8Unorm_sRGB : plat::kMTLPixelFormatBGRA8Unorm;
}

// Falls back to 4, a count every Metal device supports. If 8 is wanted and the device refuses it,
// the textures get 4. Colour, depth and stencil all ask here, so they agree.
uint32_t SampleCountFor(const ZizavDisplaySurfaceMTL* surface)
{
    const uint32_t wanted = uint32_t(surface->sampleCount);
    return DeviceSupportsTextureSampleCount(surface->device, wanted) ? wanted : 4;
}

bool CompatSupportsTextureSampleCount(const void*, uint64_t count)
{
    return count == 1 || count == 4;
}

// Together with CompatUsage this makes the usage property harmless where the descriptor class
// lacks it: the value set is dropped and reading gives 0.
void CompatSetUsage(void*, uint64_t)
{
}

uint64_t CompatUsage(const void*)
{
    return 0;
}

plat::MTLTextureDescriptor Describe(uint32_t format, uint32_t width, uint32_t height, uint32_t usage)
{
    plat::MTLTextureDescriptor descriptor = plat::MTLTextureDescriptor::Texture2D(format, width, height, false);
    descriptor.usage = usage;
    return descriptor;
}

// The type and the count have to change together, since a plain 2D texture must have a sample
// count of 1.
void Multisample(plat::MTLTextureDescriptor& descriptor, uint32_t samples)
{
    descriptor.textureType = plat::kMTLTextureType2DMultisample;
    descriptor.sampleCount = samples;
}
}

void InitRenderingMTL()
{
    msaaSupported = true;
}

bool DeviceSupportsTextureSampleCount(const std::shared_ptr<plat::MTLDevice>& device, uint32_t count)
{
    // A device of an older system answers through the method added for it.
    if (auto added = reinterpret_cast<bool (*)(const void*, uint64_t)>(
            plat::FindAddedMethod("MTLDevice", "supportsTextureSampleCount:")))
        return added(device.get(), count);
    // Without a device the answer is false, so SampleCountFor then settles on 4.
    return device && device->SupportsTextureSampleCount(count);
}

// Methods are added to the classes and not to one device, so the argument is unused. Each is added
// only if the class does not respond to it, which leaves a built-in implementation in place.
void InstallMetalCompatibilityMethods(const std::shared_ptr<plat::MTLDevice>&)
{
    if (!plat::RespondsToSelector("MTLDevice", "supportsTextureSampleCount:"))
        plat::AddMethod("MTLDevice", "supportsTextureSampleCount:", "c24@0:8Q16",
            reinterpret_cast<void*>(&CompatSupportsTextureSampleCount));
    // One check of the getter stands for both accessors.
    if (!plat::RespondsToSelector("MTLTextureDescriptor", "usage"))
    {
        plat::AddMethod("MTLTextureDescriptor", "setUsage:", "v24@0:8Q16", reinterpret_cast<void*>(&CompatSetUsage));
        plat::AddMethod("MTLTextureDescriptor", "usage", "Q16@0:8", reinterpret_cast<void*>(&CompatUsage));
    }
}

void CreateScreenBuffersMTL(ZizavDisplaySurfaceMTL* surface)
{
    plat::MetalLayer& layer = *surface->layer;
    layer.presentsWithTransaction = false;
    layer.drawsAsynchronously = true;
    layer.backgroundColor = {0, 0, 0, 1};
    // The colour space has to suit the pixel format from ColorFormat. Wide colour with sRGB takes
    // the linear extended space, because the format does the encoding; wide colour alone takes the
    // extended sRGB space.
    layer.colorspace = surface->wideColor ? (surface->sRGB ? "kCGColorSpaceExtendedLinearSRGB" : "kCGColorSpaceExtendedSRGB")
                                          : "kCGColorSpaceSRGB";
    layer.device = surface->device;
    surface->colorPixelFormat = ColorFormat(surface);
    layer.pixelFormat = surface->colorPixelFormat;
    layer.framebufferOnly = surface->framebufferOnly != 0;
    // Drawables have the system size. A target of another size is scaled to it in
    // PreparePresentMTL.
    layer.drawableWidth = surface->systemWidth;
    layer.drawableHeight = surface->systemHeight;

    // Same format and size as the drawables, so that a proxy can take the place of one.
    const plat::MTLTextureDescriptor descriptor =
        Describe(surface->colorPixelFormat, surface->systemWidth, surface->systemHeight,
            plat::kMTLTextureUsageShaderRead | plat::kMTLTextureUsageRenderTarget);
    // Held until the function returns, so code that takes the same monitor never sees a
    // half-replaced set of proxies.
    std::lock_guard<std::mutex> monitor(layer.monitor);
    int32_t expected = surface->proxyInUse.load();
    // Works as an atomic exchange. If the value was 2 when loaded but another thread has since
    // made it 1, the exchange fails, puts 1 into expected, and the next round stores 0.
    while (!surface->proxyInUse.compare_exchange_strong(expected, 0, std::memory_order_seq_cst))
    {
    }
    for (size_t i = 0; i < surface->proxyTextures.size(); ++i)
    {
        int32_t state = surface->proxyStates[i].load();
        while (!surface->proxyStates[i].compare_exchange_strong(state, -1, std::memory_order_seq_cst))
        {
        }
        // The assignment releases the record's reference to the old proxy.
        surface->proxyTextures[i] = surface->device->NewTexture(descriptor);
    }
}

// Releases nothing here; CreateScreenBuffersMTL replaces the proxies when it runs again.
void DestroyScreenBuffersMTL(ZizavDisplaySurfaceMTL*)
{
}

void CreateTargetBuffersMTL(ZizavDisplaySurfaceMTL* surface)
{
    DestroyTargetBuffersMTL(surface);
    const uint32_t format = ColorFormat(surface);
    const uint32_t usage = plat::kMTLTextureUsageShaderRead | plat::kMTLTextureUsageRenderTarget;
    // The texture is needed when the target has to be scaled or has to live in a pixel buffer.
    // Otherwise the engine can draw into the screen texture.
    if (surface->targetWidth != surface->systemWidth || surface->targetHeight != surface->systemHeight ||
        surface->useTextureCache)
    {
        if (surface->useTextureCache)
            surface->textureCache = CreateCVTextureCache();
        // If no cache could be made, an ordinary texture is used.
        if (surface->textureCache)
        {
            surface->cacheTexture = CreateCVTextureWithPixelBuffer(surface->textureCache, surface->targetWidth,
                surface->targetHeight, &surface->pixelBuffer);
            surface->targetColorRT = GetMetalTextureFromCVTextureCache(surface->cacheTexture);
        }
        else
        {
            surface->targetColorRT = surface->device->NewTexture(Describe(format, surface->targetWidth, surface->targetHeight, usage));
        }
        if (surface->targetColorRT)
            surface->targetColorRT->label = "targetColorRT";
    }
    // With fewer than 2 samples targetColorRT may still be null here, which later code takes as
    // drawing directly to the screen texture.
    if (surface->sampleCount < 2)
        return;
    plat::MTLTextureDescriptor descriptor = Describe(format, surface->targetWidth, surface->targetHeight, usage);
    Multisample(descriptor, SampleCountFor(surface));
    surface->targetAAColorRT = surface->device->NewTexture(descriptor);
    if (surface->targetAAColorRT)
        surface->targetAAColorRT->label = "targetAAColorRT";
    // Multisampling needs a single-sampled texture to resolve into. At 1920x1080 for both target
    // and system with 4 samples, none was made above, so one of 1920x1080 is made here. A
    // multisampled surface therefore goes through the blit in PreparePresentMTL.
    if (!surface->targetColorRT)
    {
        plat::MTLTextureDescriptor resolve = descriptor;
        resolve.textureType = plat::kMTLTextureType2D;
        resolve.sampleCount = 1;
        surface->targetColorRT = surface->device->NewTexture(resolve);
    }
}

void DestroyTargetBuffersMTL(ZizavDisplaySurfaceMTL* surface)
{
    surface->targetColorRT.reset();
    surface->targetAAColorRT.reset();
    surface->cacheTexture.reset();
    surface->pixelBuffer.reset();
    surface->textureCache.reset();
}

void CreateDepthBufferMTL(ZizavDisplaySurfaceMTL* surface)
{
    surface->depthTexture.reset();
    surface->stencilTexture.reset();
    plat::MTLTextureDescriptor depth = Describe(plat::kMTLPixelFormatDepth32Float, surface->targetWidth,
        surface->targetHeight, plat::kMTLTextureUsageRenderTarget);
    // Copied before Multisample is applied, so both descriptors are converted separately below.
    // They must match the colour texture's sample count to be used in one render pass.
    plat::MTLTextureDescriptor stencil = depth;
    stencil.pixelFormat = plat::kMTLPixelFormatStencil8;
    if (surface->sampleCount > 1)
    {
        Multisample(depth, SampleCountFor(surface));
        Multisample(stencil, SampleCountFor(surface));
    }
    surface->depthTexture = surface->device->NewTexture(depth);
    surface->stencilTexture = surface->device->NewTexture(stencil);
}

void DestroyDepthBufferMTL(ZizavDisplaySurfaceMTL* surface)
{
    surface->depthTexture.reset();
    surface->stencilTexture.reset();
}

void CreateEngineSurfacesMTL(ZizavDisplaySurfaceMTL* surface)
{
    const RenderSurfaceExtents target = TargetExtents(*surface);
    const RenderSurfaceExtents system = SystemExtents(*surface);
    // Cycles through the three proxies: an index of 4 selects proxy 1.
    surface->screenColorTexture = surface->proxyTextures[size_t(surface->proxyFrameIndex) % 3];
    // The multisampled texture is wrapped with its resolve texture, and a plain target by itself.
    // In the last case the engine draws into the screen texture, and the surface is passed along
    // as it is for the system colour buffer.
    if (surface->targetAAColorRT)
        surface->engineColorBuffer = WrapMetalColorSurface(surface->engineColorBuffer, surface->targetAAColorRT,
            surface->targetColorRT, target, nullptr);
    else if (surface->targetColorRT)
        surface->engineColorBuffer =
            WrapMetalColorSurface(surface->engineColorBuffer, surface->targetColorRT, nullptr, target, nullptr);
    else
        surface->engineColorBuffer =
            WrapMetalColorSurface(surface->engineColorBuffer, surface->screenColorTexture, nullptr, target, surface);
    surface->engineDepthBuffer =
        WrapMetalDepthSurface(surface->engineDepthBuffer, surface->depthTexture, surface->stencilTexture, target);
    surface->systemColorBuffer =
        WrapMetalColorSurface(surface->systemColorBuffer, surface->screenColorTexture, nullptr, system, surface);
    // The system surface receives a finished picture, so its depth is a dummy.
    surface->systemDepthBuffer = MakeDummyDepthSurface(surface->systemDepthBuffer, 0, system);
}

void DestroyEngineSurfacesMTL(ZizavDisplaySurfaceMTL* surface)
{
    for (RenderSurfaceBase** handle : {&surface->engineColorBuffer, &surface->engineDepthBuffer,
             &surface->systemColorBuffer, &surface->systemDepthBuffer})
    {
        DestroyWrappedSurface(*handle);
        *handle = nullptr;
    }
}

void BeginDisplayFrameMTL(ZizavDisplaySurfaceMTL* surface)
{
    // Dropping the previous drawable makes the next AcquireDrawableMTL call fetch a new one.
    surface->drawable.reset();
    surface->screenColorTexture = surface->proxyTextures[size_t(surface->proxyFrameIndex) % 3];
    // Without a proxy there is nothing to draw into, so cameras using these buffers are reset and
    // the existing records stay as they are.
    if (!surface->screenColorTexture)
    {
        ResetCamerasUsingBuffers(surface->engineColorBuffer, surface->engineDepthBuffer);
        return;
    }
    const RenderSurfaceExtents system = SystemExtents(*surface);
    surface->systemColorBuffer =
        WrapMetalColorSurface(surface->systemColorBuffer, surface->screenColorTexture, nullptr, system, surface);
    // When the engine draws directly to the screen, its colour record has to follow this frame's
    // proxy as well. An off-screen target stays the same from frame to frame.
    if (!surface->targetColorRT)
        surface->engineColorBuffer = WrapMetalColorSurface(surface->engineColorBuffer, surface->screenColorTexture,
            nullptr, TargetExtents(*surface), surface);
}

void EndDisplayFrameMTL(ZizavDisplaySurfaceMTL* surface)
{
    // The layer has a small pool of drawables, and a reference kept here would hold one back from
    // reuse.
    surface->screenColorTexture.reset();
    surface->drawable.reset();
}

std::shared_ptr<plat::MTLTexture> AcquireDrawableMTL(ZizavDisplaySurfaceMTL* surface)
{
    if (surface == nullptr)
        return nullptr;
    // Later calls in the same frame reuse the drawable and return the same texture. If the layer
    // has none to give, the result is null and screenColorTexture keeps its value.
    if (!surface->drawable)
    {
        surface->drawable = surface->layer ? surface->layer->NextDrawable() : nullptr;
        if (!surface->drawable)
            return nullptr;
    }
    surface->screenColorTexture = surface->drawable->Texture();
    return surface->screenColorTexture;
}

// The cast from void* adjusts nothing, so the pointer must have been made from a
// ZizavDisplaySurfaceMTL pointer and not from one to its base.
std::shared_ptr<plat::MTLTexture> AcquireDisplayDrawableMTL(void* displaySurface)
{
    return AcquireDrawableMTL(static_cast<ZizavDisplaySurfaceMTL*>(displaySurface));
}

void PreparePresentMTL(ZizavDisplaySurfaceMTL* surface)
{
    // Without a target the engine has drawn into the screen texture already. The delegate is
    // notified in both cases, here after the copy, whereas PreparePresentGLES notifies before it.
    if (surface->targetColorRT)
        BlitToSystemSurface(surface->engineColorBuffer, surface->systemColorBuffer, surface->systemDepthBuffer);
    NotifyRenderDelegateFrameResolved();
}

void PresentDrawableMTL(ZizavDisplaySurfaceMTL* surface)
{
    // No drawable was acquired in this frame, so there is nothing to show.
    if (!surface->drawable)
        return;
    if (std::shared_ptr<plat::MTLCommandBuffer> current = GetCurrentCommandBufferMTL())
    {
        // The present is queued behind the frame's rendering in the same command buffer.
        // Committing is left to the code that owns that buffer.
        current->PresentDrawable(surface->drawable);
        return;
    }
    if (!surface->commandQueue)
        return;
    // With no current command buffer one is made just for the present. Metal requires the present
    // to be scheduled before the commit.
    std::shared_ptr<plat::MTLCommandBuffer> buffer = surface->commandQueue->CommandBuffer();
    buffer->PresentDrawable(surface->drawable);
    buffer->Commit();
}
