#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat
{
// Pixel-buffer status codes (the phone's video-buffer return values).
enum PixelBufferStatus : int32_t
{
    kPixelBufferSuccess = 0,
    kPixelBufferError = -6660,
    kPixelBufferInvalidArgument = -6661,
    kPixelBufferInvalidPixelFormat = -6680,
};

// Four-character pixel-format codes.
constexpr uint32_t kPixelFormat32BGRA = 0x42475241; // 'BGRA'

// What a pixel buffer is made with: the attribute dictionary's entries that matter here.
struct PixelBufferAttributes
{
    uint32_t pixelFormat = kPixelFormat32BGRA;
    size_t width = 0;
    size_t height = 0;
    bool glesCompatible = false;
    bool metalCompatible = false;
    bool ioSurfaceBacked = false;
};

// A buffer of pixels in memory (32-bit BGRA only), shared by whoever holds it: the texture
// caches of Platform/GLES and Platform/Metal make textures from it.
class PixelBuffer
{
public:
    // Fills `out` and answers kPixelBufferSuccess, or an error code (zero size, format other
    // than 32-bit BGRA) leaving `out` null.
    static int32_t Create(size_t width, size_t height, uint32_t pixelFormat,
        const PixelBufferAttributes& attributes, std::shared_ptr<PixelBuffer>* out);

    size_t Width() const { return m_Width; }
    size_t Height() const { return m_Height; }
    uint32_t PixelFormat() const { return m_Format; }
    size_t BytesPerRow() const { return m_Width * 4; }
    const PixelBufferAttributes& Attributes() const { return m_Attributes; }
    uint8_t* BaseAddress() { return m_Bytes->data(); }
    const uint8_t* BaseAddress() const { return m_Bytes->data(); }
    // The memory itself, for textures that alias it.
    const std::shared_ptr<std::vector<uint8_t>>& Storage() const { return m_Bytes; }

private:
    PixelBuffer(size_t width, size_t height, uint32_t format, const PixelBufferAttributes& attributes);

    size_t m_Width;
    size_t m_Height;
    uint32_t m_Format;
    PixelBufferAttributes m_Attributes;
    std::shared_ptr<std::vector<uint8_t>> m_Bytes;
};
}
