#pragma once

#include "Classes/Zizav/DisplaySurface.h"

#include <cstdint>
#include <memory>

// Video texture caches of the selected rendering API.
// Null (after printing "Error at CVOpenGLESTextureCacheCreate: %d") when none can be made.
std::shared_ptr<CVTextureCache> CreateCVTextureCache();
void FlushCVTextureCache(const std::shared_ptr<CVTextureCache>& cache);
// Null (after printing "Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d") on failure.
std::shared_ptr<CVTexture> CreateTextureFromCVTextureCache(const std::shared_ptr<CVTextureCache>& cache,
    const std::shared_ptr<plat::PixelBuffer>& buffer,
    uint32_t width, uint32_t height);
uint32_t GetGLTextureFromCVTextureCache(const std::shared_ptr<CVTexture>& texture);
std::shared_ptr<plat::MTLTexture> GetMetalTextureFromCVTextureCache(const std::shared_ptr<CVTexture>& texture);
// The GL name (as a number) or the Metal texture, whichever fits the selected API.
struct NativeTexture
{
    uint32_t glName = 0;
    std::shared_ptr<plat::MTLTexture> metal;
};
NativeTexture GetTextureFromCVTextureCache(const std::shared_ptr<CVTexture>& texture);
std::shared_ptr<plat::PixelBuffer> CreatePixelBufferForCVTextureCache(uint32_t width, uint32_t height);
std::shared_ptr<CVTexture> CreateCVTextureWithPixelBuffer(const std::shared_ptr<CVTextureCache>& cache, uint32_t width,
    uint32_t height, std::shared_ptr<plat::PixelBuffer>* pixelBuffer);
