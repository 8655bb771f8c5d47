// The software texture decoders and the compressed pixel reads on any block bytes. The first
// four bytes choose the format, the size and the destination; the rest are the blocks.
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Image/PixelAccess.h"
#include "Runtime/Image/TextureDecompressor.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

namespace
{
constexpr int32_t kFormats[] = {34, 41, 43, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 30, 31, 32, 33};
constexpr int32_t kOutputs[] = {4, 7, 13};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const int32_t format = kFormats[data[0] % (sizeof(kFormats) / sizeof(kFormats[0]))];
    const int width = 1 + data[1] % 48;
    const int height = 1 + data[2] % 48;
    const int32_t output = kOutputs[(data[3] & 3) % 3];
    const bool halfSize = (data[3] & 4) != 0;
    // The level as the texture would hold it: the bytes given, zero past their end.
    std::vector<uint8_t> blocks(size_t(ComputeTextureSize(width, height, format)) + 16, 0);
    std::memcpy(blocks.data(), data + 4, std::min(blocks.size(), size - 4));

    const int rowPixels = halfSize ? std::max(width / 2, 1) : width;
    const int rows = halfSize ? std::max(height / 2, 1) : height;
    std::vector<uint8_t> pixels(size_t(rowPixels) * rows * 4);
    DecompressNativeTextureFormat(format, output, width, height, blocks.data(), rowPixels, rows, pixels.data());

    // A rectangle read decodes only the blocks that cover it.
    const int x = data[3] >> 3 & 7;
    const int y = data[1] >> 6;
    if (x < width && y < height)
    {
        const int w = std::max(1, (width - x) / 2), h = std::max(1, (height - y) / 2);
        std::vector<ColorRGBA32> out(size_t(w) * h);
        GetPixels32(blocks.data(), width, height, format, x, y, w, h, out.data());
    }
    return 0;
}
