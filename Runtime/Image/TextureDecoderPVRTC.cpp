#include "Runtime/Image/TextureDecoderPVRTC.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// A block's colour A or B: 5-bit red, green, blue and 4-bit alpha.
struct BlockColour
{
    int r, g, b, a;
};

// Bit replication of a value of `from` bits to `to` bits (to <= 2 * from).
int Expand(int value, int from, int to)
{
    return (value << (to - from)) | (value >> (2 * from - to));
}

BlockColour ColourB(uint32_t word)
{
    const uint32_t bits = word >> 16;
    if (bits & 0x8000u)
        return {int(bits >> 10) & 31, int(bits >> 5) & 31, int(bits) & 31, 15};
    return {Expand(int(bits >> 8) & 15, 4, 5), Expand(int(bits >> 4) & 15, 4, 5), Expand(int(bits) & 15, 4, 5), Expand(int(bits >> 12) & 7, 3, 4)};
}

BlockColour ColourA(uint32_t word)
{
    const uint32_t bits = word & 0xFFFFu;
    if (bits & 0x8000u)
        return {int(bits >> 10) & 31, int(bits >> 5) & 31, Expand(int(bits >> 1) & 15, 4, 5), 15};
    return {Expand(int(bits >> 8) & 15, 4, 5), Expand(int(bits >> 4) & 15, 4, 5), Expand(int(bits >> 1) & 7, 3, 5), Expand(int(bits >> 12) & 7, 3, 4)};
}

// Position of block (x, y) in the stored order: the bits of both coordinates interleaved (y in
// the lower bit) as far as the smaller count goes, the larger coordinate's high bits above.
uint32_t TwiddledIndex(int x, int y, int countX, int countY)
{
    const int smaller = std::min(countX, countY);
    uint32_t index = 0;
    int shift = 0;
    for (int bit = 1; bit < smaller; bit <<= 1, ++shift)
    {
        if (y & bit)
            index |= 1u << (2 * shift);
        if (x & bit)
            index |= 1u << (2 * shift + 1);
    }
    const uint32_t rest = uint32_t(countX > countY ? x : y) >> shift;
    return index | (rest << (2 * shift));
}

const int kWeights[4] = {0, 3, 5, 8};
const int kPunchThroughWeights[4] = {0, 4, 4, 8};
}

int GetPVRTCBlockCountX(int width, bool twoBits)
{
    return std::max(2, twoBits ? width / 8 : width / 4);
}

int GetPVRTCBlockCountY(int height)
{
    return std::max(2, height / 4);
}

void DecodePVRTCToRGBA32(const uint8_t* source, int width, int height, bool twoBits, uint8_t* destination, int destRowPixels, int destRows)
{
    const int countX = GetPVRTCBlockCountX(width, twoBits), countY = GetPVRTCBlockCountY(height);
    const int blockW = twoBits ? 8 : 4, blockH = 4;
    const int gridW = countX * blockW, gridH = countY * blockH;
    std::vector<uint32_t> modulation(size_t(countX) * countY), colours(size_t(countX) * countY);
    for (int by = 0; by < countY; ++by)
        for (int bx = 0; bx < countX; ++bx)
        {
            // Sizes that are not powers of two twiddle past the blocks there are: those read as 0.
            const uint32_t index = TwiddledIndex(bx, by, countX, countY);
            uint32_t words[2] = {0, 0};
            if (index < uint32_t(countX) * uint32_t(countY))
                std::memcpy(words, source + size_t(index) * 8, sizeof(words));
            modulation[size_t(by) * countX + bx] = words[0];
            colours[size_t(by) * countX + bx] = words[1];
        }

    // Per grid pixel: the stored modulation value (-1 where 2-bit-per-pixel blocks leave it to
    // the neighbours), and the block's mode (0 plain, 1 punch-through or four neighbours,
    // 2 horizontal, 3 vertical).
    std::vector<int> values(size_t(gridW) * gridH, 0), modes(size_t(gridW) * gridH, 0);
    for (int by = 0; by < countY; ++by)
        for (int bx = 0; bx < countX; ++bx)
        {
            uint32_t bits = modulation[size_t(by) * countX + bx];
            const bool modeBit = (colours[size_t(by) * countX + bx] & 1u) != 0;
            int mode = modeBit ? 1 : 0;
            if (twoBits && modeBit)
            {
                // The first stored value's low bit chooses the fill of the unstored pixels.
                if (bits & 1u)
                {
                    mode = (bits & (1u << 20)) != 0 ? 3 : 2;
                    bits = (bits & (1u << 21)) != 0 ? bits | (1u << 20) : bits & ~(1u << 20);
                }
                bits = (bits & 2u) != 0 ? bits | 1u : bits & ~1u;
            }
            for (int y = 0; y < blockH; ++y)
                for (int x = 0; x < blockW; ++x)
                {
                    const size_t at = size_t(by * blockH + y) * gridW + size_t(bx * blockW + x);
                    modes[at] = mode;
                    if (!twoBits)
                    {
                        values[at] = int(bits >> (2 * (y * 4 + x))) & 3;
                    }
                    else if (!modeBit)
                    {
                        values[at] = (bits >> (y * 8 + x)) & 1u ? 3 : 0;
                    }
                    else if (((x ^ y) & 1) == 0)
                    {
                        values[at] = int(bits & 3u);
                        bits >>= 2;
                    }
                    else
                        values[at] = -1;
                }
        }
    auto valueAt = [&](int x, int y) {
        x = (x % gridW + gridW) % gridW;
        y = (y % gridH + gridH) % gridH;
        return kWeights[std::max(values[size_t(y) * gridW + x], 0)];
    };

    const int rows = std::min(height, destRows), columns = std::min(width, destRowPixels);
    const int total = blockW * blockH;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
        {
            // Sizes that are not a multiple of the block size repeat the grid.
            const int gx = x % gridW, gy = y % gridH;
            // The four blocks whose centres surround the pixel, wrapping at the edges.
            const int u = gx - blockW / 2 + gridW, v = gy - blockH / 2 + gridH;
            const int bx0 = (u / blockW) % countX, by0 = (v / blockH) % countY;
            const int bx1 = (bx0 + 1) % countX, by1 = (by0 + 1) % countY;
            const int fx = u % blockW, fy = v % blockH;
            const int weight[4] = {(blockW - fx) * (blockH - fy), fx * (blockH - fy), (blockW - fx) * fy, fx * fy};
            const uint32_t words[4] = {colours[size_t(by0) * countX + bx0], colours[size_t(by0) * countX + bx1],
                colours[size_t(by1) * countX + bx0], colours[size_t(by1) * countX + bx1]};
            int a[4] = {}, b[4] = {};
            for (int i = 0; i < 4; ++i)
            {
                const BlockColour ca = ColourA(words[i]), cb = ColourB(words[i]);
                a[0] += ca.r * weight[i], a[1] += ca.g * weight[i], a[2] += ca.b * weight[i], a[3] += ca.a * weight[i];
                b[0] += cb.r * weight[i], b[1] += cb.g * weight[i], b[2] += cb.b * weight[i], b[3] += cb.a * weight[i];
            }
            // To 8 bits the way bit replication widens 5 and 4 bits.
            int a8[4], b8[4];
            for (int c = 0; c < 3; ++c)
            {
                a8[c] = (a[c] * 8 + a[c] / 4) / total;
                b8[c] = (b[c] * 8 + b[c] / 4) / total;
            }
            a8[3] = a[3] * 17 / total;
            b8[3] = b[3] * 17 / total;

            const size_t at = size_t(gy) * gridW + gx;
            const int mode = modes[at];
            int w = 0;
            bool transparent = false;
            if (!twoBits)
            {
                w = mode == 1 ? kPunchThroughWeights[values[at]] : kWeights[values[at]];
                transparent = mode == 1 && values[at] == 2;
            }
            else if (values[at] >= 0)
                w = kWeights[values[at]];
            else if (mode == 1)
                w = (valueAt(gx, gy - 1) + valueAt(gx, gy + 1) + valueAt(gx - 1, gy) + valueAt(gx + 1, gy) + 2) / 4;
            else if (mode == 2)
                w = (valueAt(gx - 1, gy) + valueAt(gx + 1, gy) + 1) / 2;
            else
                w = (valueAt(gx, gy - 1) + valueAt(gx, gy + 1) + 1) / 2;
            uint8_t* out = destination + (size_t(y) * destRowPixels + x) * 4;
            for (int c = 0; c < 4; ++c)
                out[c] = uint8_t((a8[c] * (8 - w) + b8[c] * w) >> 3);
            if (transparent)
                out[3] = 0;
        }
}
