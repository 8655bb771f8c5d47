// The PNG and JPEG decoders on any file bytes: the header is read, and an image of a sensible
// size is decoded in every layout the decoder writes, into rows of exactly the header's size.
#include "Runtime/Image/ImageDecoder.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

namespace
{
// Larger headers are read but not decoded, to keep each input quick.
constexpr uint64_t kMaxFuzzPixels = 1u << 20;

void DecodeFuzzInput(image::ImageDecoder& decoder, const uint8_t* data, size_t size, int32_t format)
{
    image::MemorySource source {data, size};
    decoder.SetSource(&image::MemorySource::Read, &source);
    if (decoder.HasError() || uint64_t(decoder.GetWidth()) * decoder.GetHeight() > kMaxFuzzPixels)
        return;
    const size_t stride = size_t(decoder.GetWidth()) * size_t(image::DecodedBytesPerPixel(format));
    std::vector<uint8_t> pixels(stride * decoder.GetHeight());
    decoder.Decode(pixels.data(), stride, true, format);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int32_t format : {4, 5, 14})
    {
        image::PngDecoder decoder;
        DecodeFuzzInput(decoder, data, size, format);
    }
    for (int32_t format : {3, 5, 8, 14})
    {
        image::JpegDecoder decoder;
        DecodeFuzzInput(decoder, data, size, format);
    }
    return 0;
}
