#pragma once

#include "Platform/Core/PixelBuffer.h"
#include "Platform/Metal/MetalDevice.h"

#include <memory>

namespace plat
{
// Makes Metal textures that share a pixel buffer's memory (the phone's video texture cache
// for Metal): writes through either side are seen by the other.
class MetalTextureCache
{
public:
    // kPixelBufferSuccess with the cache, or kPixelBufferInvalidArgument without a device.
    static int32_t Create(const std::shared_ptr<MTLDevice>& device, std::shared_ptr<MetalTextureCache>* out);

    // A 2D texture of an 8-bit BGRA format over plane 0 of a BGRA buffer of at least
    // width × height; anything else: kPixelBufferInvalidArgument.
    int32_t CreateTextureFromImage(const std::shared_ptr<PixelBuffer>& buffer, uint32_t pixelFormat, size_t width,
        size_t height, size_t plane, std::shared_ptr<MTLTexture>* out);
    void Flush(uint64_t) {}

    const std::shared_ptr<MTLDevice>& Device() const { return m_Device; }

private:
    explicit MetalTextureCache(std::shared_ptr<MTLDevice> device)
        : m_Device(std::move(device)) {}
    std::shared_ptr<MTLDevice> m_Device;
};
}
