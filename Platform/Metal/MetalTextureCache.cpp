#include "Platform/Metal/MetalTextureCache.h"

namespace plat
{
int32_t MetalTextureCache::Create(const std::shared_ptr<MTLDevice>& device, std::shared_ptr<MetalTextureCache>* out)
{
    if (out == nullptr)
        return kPixelBufferInvalidArgument;
    out->reset();
    if (!device)
        return kPixelBufferInvalidArgument;
    out->reset(new MetalTextureCache(device));
    return kPixelBufferSuccess;
}

int32_t MetalTextureCache::CreateTextureFromImage(const std::shared_ptr<PixelBuffer>& buffer, uint32_t pixelFormat,
    size_t width, size_t height, size_t plane,
    std::shared_ptr<MTLTexture>* out)
{
    if (out == nullptr)
        return kPixelBufferInvalidArgument;
    out->reset();
    // Sharing memory needs the texture's rows to be the buffer's rows.
    if (!buffer || plane != 0 || width != buffer->Width() || height == 0 || height > buffer->Height() ||
        (pixelFormat != kMTLPixelFormatBGRA8Unorm && pixelFormat != kMTLPixelFormatBGRA8Unorm_sRGB))
        return kPixelBufferInvalidArgument;
    MTLTextureDescriptor descriptor = MTLTextureDescriptor::Texture2D(pixelFormat, uint32_t(width), uint32_t(height), false);
    descriptor.usage = kMTLTextureUsageShaderRead | kMTLTextureUsageRenderTarget;
    *out = std::make_shared<MTLTexture>(descriptor, buffer->Storage());
    return kPixelBufferSuccess;
}
}
