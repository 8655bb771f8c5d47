#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <memory>

namespace plat
{
class GLESContext;
class MTLTexture;
}

// Size record of a render surface the shell asks the engine to make: width, height, then
// three words (1, sample count, 1).
struct RenderSurfaceExtents
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;
    uint32_t samples = 1;
    uint32_t levels = 1;
};

// The render-surface record every back end uses: a colour or depth/stencil target of a render
// texture or of the back buffer. For buffers the shell made, OpenGL ES surfaces name a texture
// or a renderbuffer and Metal surfaces hold textures. A depth surface without storage stands in
// where a depth buffer is required but none exists.
// The surface flag of a render texture's surfaces that follow the dynamic resolution scale.
inline constexpr uint32_t kRenderSurfaceDynamicScale = 0x100;

struct RenderSurfaceBase
{
    TextureID textureID;
    int width = 0;
    int height = 0;
    // Volume depth or array size.
    int depth = 1;
    int samples = 1;
    uint32_t flags = 0;
    int dim = kTexDim2D;
    uint8_t loadAction = kLoadActionLoad;
    uint8_t storeAction = kStoreActionStore;
    bool backBuffer = false;
    // The single-sampled surface a multisampled one resolves into.
    RenderSurfaceBase* resolveSurface = nullptr;

    // The colour flag: false for a depth surface.
    bool color = true;
    bool dummy = false;
    uint32_t textureName = 0;
    uint32_t renderbufferName = 0;
    // OpenGL ES without packed depth and stencil: the depth surface's stencil renderbuffer.
    uint32_t stencilRenderbufferName = 0;
    uint32_t format = 0;
    RenderSurfaceExtents extents;
    // The framebuffer the surface was registered with (EngineRegisterGLESSurface); 0 if none.
    uint32_t framebuffer = 0;
    // OpenGL ES: how many surfaces hold the storage (surfaces that alias one texture share it);
    // made with the storage.
    std::shared_ptr<std::atomic<int>> storageHolders;
    std::shared_ptr<plat::MTLTexture> metalTexture;
    std::shared_ptr<plat::MTLTexture> metalResolve;
    std::shared_ptr<plat::MTLTexture> metalStencil;
    // The display surface record the Metal device fetches the frame's drawable through (the
    // pending drawable provider; cleared once the frame's drawable is taken).
    void* displaySurface = nullptr;
    // Metal: the second flags word (flag 4: render single-sampled), the depth format (0 none,
    // 1 depth, 2 depth with stencil) and the single-sample depth and stencil textures.
    uint32_t metalFlags = 0;
    int depthFormat = 0;
    std::shared_ptr<plat::MTLTexture> metalDepthResolve;
    std::shared_ptr<plat::MTLTexture> metalStencilResolve;
};

// OpenGL ES: the surface's texture identifier (a new one when it has none and a name is given)
// names the shell's GL texture in the running device's texture records; an invalid identifier
// when there is nothing to name. Without a running device no record is made.
TextureID WrapTextureAsColorSurface(RenderSurfaceBase* surface, uint32_t textureName);
// A new handle, or `existing` re-initialised, over the shell's GL texture when `textureName` is
// nonzero, else over its renderbuffer; flag 0x40 makes a stand-in without storage.
RenderSurfaceBase* InitExternalSurface(RenderSurfaceBase* existing, bool color, int dimension, TextureID texture,
    uint32_t textureName, uint32_t renderbufferName, uint32_t format, uint32_t flags, const RenderSurfaceExtents& extents);
RenderSurfaceBase* WrapMetalColorSurface(RenderSurfaceBase* existing, std::shared_ptr<plat::MTLTexture> texture,
    std::shared_ptr<plat::MTLTexture> resolve, const RenderSurfaceExtents& extents,
    void* displaySurface);
RenderSurfaceBase* WrapMetalDepthSurface(RenderSurfaceBase* existing, std::shared_ptr<plat::MTLTexture> depth,
    std::shared_ptr<plat::MTLTexture> stencil, const RenderSurfaceExtents& extents);
RenderSurfaceBase* MakeDummyDepthSurface(RenderSurfaceBase* existing, int unused, const RenderSurfaceExtents& extents);
// Releases the handle; nothing for null.
void DestroyWrappedSurface(RenderSurfaceBase* surface);
// Handles alive now (made and not destroyed).
size_t LiveWrappedSurfaceCount();

// Copies the source's colour into the destination, scaled to the destination's size.
// OpenGL ES: draws the source texture into the destination's registered framebuffer with
// the current context; Metal: copies texels on the CPU (nearest texel).
void BlitToSystemSurface(RenderSurfaceBase* source, RenderSurfaceBase* destinationColor,
    RenderSurfaceBase* destinationDepth);

// Switches every camera that renders into either buffer to the device's back buffers. No
// cameras exist yet: on OpenGL ES it finishes the GL work; it counts its calls for tests.
void ResetCamerasUsingBuffers(RenderSurfaceBase* color, RenderSurfaceBase* depth);
size_t ResetCamerasCallCount();

// The optional present hook: none is registered in this system.
bool PresentHookPending();
void RunPresentHook();

// The engine's main OpenGL ES context: null before graphics start.
std::shared_ptr<plat::GLESContext> GetEngineMainContextGLES();
void SetEngineMainContextGLES(std::shared_ptr<plat::GLESContext> context);

// The render-target binding: the engine's current colour and depth targets.
void SetRenderTargetSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
RenderSurfaceBase* CurrentRenderTargetColor();
RenderSurfaceBase* CurrentRenderTargetDepth();

namespace plat
{
class MTLCommandBuffer;
}
// The Metal device's command buffer of the frame being recorded; null when none.
std::shared_ptr<plat::MTLCommandBuffer> GetCurrentCommandBufferMTL();
void SetCurrentCommandBufferMTL(std::shared_ptr<plat::MTLCommandBuffer> buffer);
