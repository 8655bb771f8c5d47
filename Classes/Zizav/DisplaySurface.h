#pragma once

#include "Platform/Core/PixelBuffer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

struct RenderSurfaceBase;

namespace plat
{
class EAGLLayer;
class GLESContext;
class GLESTextureCache;
class GLESCacheTexture;
class MetalLayer;
class MetalTextureCache;
class MTLCommandQueue;
class MTLDevice;
class MTLTexture;
class MetalDrawable;
namespace ui
{
class Layer;
}
}

// A video texture cache of the current API, and a texture made by one.
struct CVTextureCache
{
    std::shared_ptr<plat::GLESTextureCache> gles;
    std::shared_ptr<plat::MetalTextureCache> metal;
};
struct CVTexture
{
    std::shared_ptr<plat::GLESCacheTexture> gles;
    std::shared_ptr<plat::MTLTexture> metal;
};

// The parameters a display's surface is recreated with.
struct RenderingSurfaceParams
{
    int32_t msaaSampleCount = 0;
    int32_t renderW = 0; // 0 or less: the screen width
    int32_t renderH = 0;
    int32_t srgb = 0;
    int32_t wideColor = 0;
    int32_t metalFramebufferOnly = 0;
    int32_t disableDepthAndStencil = 0;
    int32_t useCVTextureCache = 0;
};

// The rendering surface record of one display, common to both APIs.
struct ZizavDisplaySurfaceBase
{
    virtual ~ZizavDisplaySurfaceBase() = default;

    RenderSurfaceBase* engineColorBuffer = nullptr;
    RenderSurfaceBase* engineDepthBuffer = nullptr;
    RenderSurfaceBase* systemColorBuffer = nullptr;
    RenderSurfaceBase* systemDepthBuffer = nullptr;
    std::shared_ptr<CVTextureCache> textureCache;
    std::shared_ptr<CVTexture> cacheTexture;
    std::shared_ptr<plat::PixelBuffer> pixelBuffer;
    uint32_t targetWidth = 0;
    uint32_t targetHeight = 0;
    uint32_t systemWidth = 0;
    uint32_t systemHeight = 0;
    int32_t sampleCount = 0;
    int32_t useTextureCache = 0;
    int32_t sRGB = 0;
    int32_t wideColor = 0;
    int32_t noDepthStencil = 0;
    int32_t presentHookEnabled = 0;
    int32_t api = 0;

    // The view's layer, which the API's own layer follows in size and scale.
    plat::ui::Layer* viewLayer = nullptr;
};

// The OpenGL ES flavour. GL names of 0 mean none.
struct ZizavDisplaySurfaceGLES : ZizavDisplaySurfaceBase
{
    std::shared_ptr<plat::EAGLLayer> layer;
    std::shared_ptr<plat::GLESContext> context;
    uint32_t screenFramebuffer = 0;
    uint32_t screenColorRenderbuffer = 0;
    uint32_t targetFramebuffer = 0;
    uint32_t targetColorRT = 0;
    uint32_t msaaFramebuffer = 0;
    uint32_t msaaColorRenderbuffer = 0;
    RenderSurfaceBase* resolveColorBuffer = nullptr;
    uint32_t depthRenderbuffer = 0;
    uint32_t colorFormat = 0;
    uint32_t depthFormat = 0;
};

// The Metal flavour.
struct ZizavDisplaySurfaceMTL : ZizavDisplaySurfaceBase
{
    std::shared_ptr<plat::MetalLayer> layer;
    std::shared_ptr<plat::MTLDevice> device;
    std::shared_ptr<plat::MTLCommandQueue> commandQueue;
    std::shared_ptr<plat::MTLCommandQueue> auxCommandQueue;
    std::shared_ptr<plat::MetalDrawable> drawable;
    std::array<std::shared_ptr<plat::MTLTexture>, 3> proxyTextures;
    int32_t bufferCounter = 0;
    int32_t proxyFrameIndex = 0;
    std::atomic<int32_t> proxyInUse {0};
    std::array<std::atomic<int32_t>, 3> proxyStates {};
    std::shared_ptr<plat::MTLTexture> screenColorTexture;
    std::shared_ptr<plat::MTLTexture> targetColorRT;
    std::shared_ptr<plat::MTLTexture> targetAAColorRT;
    std::shared_ptr<plat::MTLTexture> depthTexture;
    std::shared_ptr<plat::MTLTexture> stencilTexture;
    uint32_t colorPixelFormat = 0;
    uint32_t reserved = 0;
    int32_t framebufferOnly = 0;
};

// Target extents carry the sample count; system extents are single-sampled.
struct RenderSurfaceExtents;
RenderSurfaceExtents TargetExtents(const ZizavDisplaySurfaceBase& surface);
RenderSurfaceExtents SystemExtents(const ZizavDisplaySurfaceBase& surface);
