/*
 * Turns video pixel buffers into textures for either Metal or GLES. A cache, and each texture made
 * from it, has a slot for each API, and creation fills just the one that fits the selected API.
 * Work flows from a pixel buffer with matching attributes, through the cache, to a texture object
 * from which the getters take the native handle. A cache or texture that cannot be made is logged
 * and answered with null, and the later steps accept that null.
 */
#include "Classes/Zizav/CVTextureCache.h"

#include "Classes/Zizav/DisplayManager.h"
#include "Platform/Core/Process.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/GLES/GLESTextureCache.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalTextureCache.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace
{
bool MetalSelected()
{
    return shell::SelectedRenderingAPI() == apiMetal;
}
}

std::shared_ptr<CVTextureCache> CreateCVTextureCache()
{
    auto cache = std::make_shared<CVTextureCache>();
    int32_t status = plat::kPixelBufferSuccess;
    // The GLES cache is made over the main display's context, so that display needs its GLES
    // surface first; until then the context passed here is null.
    if (MetalSelected())
        status = plat::MetalTextureCache::Create(plat::MTLCreateSystemDefaultDevice(), &cache->metal);
    else
        status = plat::GLESTextureCache::Create(GetMainDisplayContextGLES(), &cache->gles);
    if (status != plat::kPixelBufferSuccess)
    {
        plat::SystemLog("Error at CVOpenGLESTextureCacheCreate: %d", status);
        return nullptr;
    }
    return cache;
}

void FlushCVTextureCache(const std::shared_ptr<CVTextureCache>& cache)
{
    if (!cache)
        return;
    if (cache->gles)
        cache->gles->Flush(0);
    if (cache->metal)
        cache->metal->Flush(0);
}

std::shared_ptr<CVTexture> CreateTextureFromCVTextureCache(const std::shared_ptr<CVTextureCache>& cache,
    const std::shared_ptr<plat::PixelBuffer>& buffer,
    uint32_t width, uint32_t height)
{
    auto texture = std::make_shared<CVTexture>();
    // This starting value stands when the cache is null or has neither slot filled, so both cases
    // take the failure path below, with a log line and null, instead of returning an empty
    // texture.
    int32_t status = plat::kPixelBufferInvalidArgument;
    if (cache && cache->metal)
        status = cache->metal->CreateTextureFromImage(buffer, plat::kMTLPixelFormatBGRA8Unorm, width, height, 0,
            &texture->metal);
    else if (cache && cache->gles)
        status = cache->gles->CreateTextureFromImage(buffer, GL_TEXTURE_2D, GL_RGBA, int32_t(width), int32_t(height),
            GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0, &texture->gles);
    if (status != plat::kPixelBufferSuccess)
    {
        plat::SystemLog("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d", status);
        return nullptr;
    }
    return texture;
}

uint32_t GetGLTextureFromCVTextureCache(const std::shared_ptr<CVTexture>& texture)
{
    if (MetalSelected())
        plat::AssertFailed("GetGLTextureFromCVTextureCache", "Classes/Zizav/CVTextureCache", 0,
            "ZizavSelectedRenderingAPI() != apiMetal");
    // Zero stands for no texture: a null texture, or one without a GLES part, answers 0 and is not
    // dereferenced.
    return texture && texture->gles ? texture->gles->Name() : 0;
}

std::shared_ptr<plat::MTLTexture> GetMetalTextureFromCVTextureCache(const std::shared_ptr<CVTexture>& texture)
{
    if (!MetalSelected())
        plat::AssertFailed("GetMetalTextureFromCVTextureCache", "Classes/Zizav/CVTextureCache", 0,
            "ZizavSelectedRenderingAPI() == apiMetal");
    return texture ? texture->metal : nullptr;
}

NativeTexture GetTextureFromCVTextureCache(const std::shared_ptr<CVTexture>& texture)
{
    NativeTexture native;
    if (MetalSelected())
        native.metal = GetMetalTextureFromCVTextureCache(texture);
    else
        native.glName = GetGLTextureFromCVTextureCache(texture);
    return native;
}

std::shared_ptr<plat::PixelBuffer> CreatePixelBufferForCVTextureCache(uint32_t width, uint32_t height)
{
    plat::PixelBufferAttributes attributes;
    attributes.pixelFormat = plat::kPixelFormat32BGRA;
    attributes.width = width;
    attributes.height = height;
    // The two flags are opposites, so the buffer is marked for the one API whose cache will wrap
    // it.
    attributes.metalCompatible = MetalSelected();
    attributes.glesCompatible = !MetalSelected();
    attributes.ioSurfaceBacked = true;
    std::shared_ptr<plat::PixelBuffer> buffer;
    plat::PixelBuffer::Create(width, height, plat::kPixelFormat32BGRA, attributes, &buffer);
    return buffer;
}

// The buffer is handed over before the texture is tried, so a null return can still leave a buffer
// in *pixelBuffer. The pixelBuffer pointer itself must not be null.
std::shared_ptr<CVTexture> CreateCVTextureWithPixelBuffer(const std::shared_ptr<CVTextureCache>& cache, uint32_t width,
    uint32_t height, std::shared_ptr<plat::PixelBuffer>* pixelBuffer)
{
    *pixelBuffer = CreatePixelBufferForCVTextureCache(width, height);
    return CreateTextureFromCVTextureCache(cache, *pixelBuffer, width, height);
}
