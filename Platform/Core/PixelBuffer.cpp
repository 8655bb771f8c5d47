/*
 * Makes pixel buffers behind a shared pointer, checking the arguments before allocating.
 */
#include "Platform/Core/PixelBuffer.h"

namespace plat
{
int32_t PixelBuffer::Create(size_t width, size_t height, uint32_t pixelFormat,
    const PixelBufferAttributes& attributes, std::shared_ptr<PixelBuffer>* out)
{
    if (out == nullptr)
        return kPixelBufferInvalidArgument;
    // Cleared before the other checks, so a failed call also drops the buffer the caller held
    // there.
    out->reset();
    if (width == 0 || height == 0)
        return kPixelBufferInvalidArgument;
    if (pixelFormat != kPixelFormat32BGRA)
        return kPixelBufferInvalidPixelFormat;
    out->reset(new PixelBuffer(width, height, pixelFormat, attributes));
    return kPixelBufferSuccess;
}

// Rows are packed without padding and start zeroed: 3 by 2 pixels take 24 bytes, 12 a row.
PixelBuffer::PixelBuffer(size_t width, size_t height, uint32_t format, const PixelBufferAttributes& attributes)
    : m_Width(width), m_Height(height), m_Format(format), m_Attributes(attributes), m_Bytes(std::make_shared<std::vector<uint8_t>>(width * height * 4))
{
}
}
