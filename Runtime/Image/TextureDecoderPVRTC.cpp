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

// The image's blocks in row order, each its modulation word and its colour word.
struct PVRTCBlocks
{
    int countX, countY, width, height; // in blocks, and one block's size in pixels
    std::vector<uint32_t> modulation, colours;

    uint32_t ColoursAt(int bx, int by) const { return colours[size_t(by) * countX + bx]; }
};

PVRTCBlocks ReadBlocks(const uint8_t* source, int countX, int countY, bool twoBits)
{
    PVRTCBlocks blocks {countX, countY, twoBits ? 8 : 4, 4, std::vector<uint32_t>(size_t(countX) * countY), std::vector<uint32_t>(size_t(countX) * countY)};
    for (int by = 0; by < countY; ++by)
        for (int bx = 0; bx < countX; ++bx)
        {
            // Sizes that are not powers of two twiddle past the blocks there are: those read as 0.
            const uint32_t index = TwiddledIndex(bx, by, countX, countY);
            uint32_t words[2] = {0, 0};
            if (index < uint32_t(countX) * uint32_t(countY))
                std::memcpy(words, source + size_t(index) * 8, sizeof(words));
            blocks.modulation[size_t(by) * countX + bx] = words[0];
            blocks.colours[size_t(by) * countX + bx] = words[1];
        }
    return blocks;
}

// Per grid pixel: the stored modulation value (-1 where 2-bit-per-pixel blocks leave it to the
// neighbours), and the block's mode (0 plain, 1 punch-through or four neighbours, 2 horizontal,
// 3 vertical).
struct PVRTCModulation
{
    int width, height;
    std::vector<int> values, modes;

    // The weight of the stored value at (x, y), wrapping at the edges; 0 for an unstored one.
    int StoredWeight(int x, int y) const
    {
        x = (x % width + width) % width;
        y = (y % height + height) % height;
        return kWeights[std::max(values[size_t(y) * width + x], 0)];
    }

    // The weight of colour B at (x, y); an unstored value takes its neighbours' as the mode says.
    int Weight(int x, int y, bool twoBits, bool& transparent) const
    {
        const size_t at = size_t(y) * width + x;
        const int mode = modes[at];
        transparent = false;
        if (!twoBits)
        {
            transparent = mode == 1 && values[at] == 2;
            return mode == 1 ? kPunchThroughWeights[values[at]] : kWeights[values[at]];
        }
        if (values[at] >= 0)
            return kWeights[values[at]];
        if (mode == 1)
            return (StoredWeight(x, y - 1) + StoredWeight(x, y + 1) + StoredWeight(x - 1, y) + StoredWeight(x + 1, y) + 2) / 4;
        if (mode == 2)
            return (StoredWeight(x - 1, y) + StoredWeight(x + 1, y) + 1) / 2;
        return (StoredWeight(x, y - 1) + StoredWeight(x, y + 1) + 1) / 2;
    }
};

PVRTCModulation ReadModulation(const PVRTCBlocks& blocks, bool twoBits)
{
    const int gridW = blocks.countX * blocks.width, gridH = blocks.countY * blocks.height;
    PVRTCModulation grid {gridW, gridH, std::vector<int>(size_t(gridW) * gridH, 0), std::vector<int>(size_t(gridW) * gridH, 0)};
    for (int by = 0; by < blocks.countY; ++by)
        for (int bx = 0; bx < blocks.countX; ++bx)
        {
            uint32_t bits = blocks.modulation[size_t(by) * blocks.countX + bx];
            const bool modeBit = (blocks.ColoursAt(bx, by) & 1u) != 0;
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
            for (int y = 0; y < blocks.height; ++y)
                for (int x = 0; x < blocks.width; ++x)
                {
                    const size_t at = size_t(by * blocks.height + y) * gridW + size_t(bx * blocks.width + x);
                    grid.modes[at] = mode;
                    if (!twoBits)
                    {
                        grid.values[at] = int(bits >> (2 * (y * 4 + x))) & 3;
                    }
                    else if (!modeBit)
                    {
                        grid.values[at] = (bits >> (y * 8 + x)) & 1u ? 3 : 0;
                    }
                    else if (((x ^ y) & 1) == 0)
                    {
                        grid.values[at] = int(bits & 3u);
                        bits >>= 2;
                    }
                    else
                        grid.values[at] = -1;
                }
        }
    return grid;
}

// Colours A and B at grid pixel (gx, gy): each blended from the four blocks whose centres
// surround the pixel (wrapping at the edges), widened to 8 bits.
void InterpolatedColours(const PVRTCBlocks& blocks, int gx, int gy, int (&a8)[4], int (&b8)[4])
{
    const int blockW = blocks.width, blockH = blocks.height;
    const int u = gx - blockW / 2 + blocks.countX * blockW, v = gy - blockH / 2 + blocks.countY * blockH;
    const int bx0 = (u / blockW) % blocks.countX, by0 = (v / blockH) % blocks.countY;
    const int bx1 = (bx0 + 1) % blocks.countX, by1 = (by0 + 1) % blocks.countY;
    const int fx = u % blockW, fy = v % blockH;
    const int weight[4] = {(blockW - fx) * (blockH - fy), fx * (blockH - fy), (blockW - fx) * fy, fx * fy};
    const uint32_t words[4] = {blocks.ColoursAt(bx0, by0), blocks.ColoursAt(bx1, by0), blocks.ColoursAt(bx0, by1), blocks.ColoursAt(bx1, by1)};
    int a[4] = {}, b[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        const BlockColour ca = ColourA(words[i]), cb = ColourB(words[i]);
        a[0] += ca.r * weight[i], a[1] += ca.g * weight[i], a[2] += ca.b * weight[i], a[3] += ca.a * weight[i];
        b[0] += cb.r * weight[i], b[1] += cb.g * weight[i], b[2] += cb.b * weight[i], b[3] += cb.a * weight[i];
    }
    // To 8 bits the way bit replication widens 5 and 4 bits.
    const int total = blockW * blockH;
    for (int c = 0; c < 3; ++c)
    {
        a8[c] = (a[c] * 8 + a[c] / 4) / total;
        b8[c] = (b[c] * 8 + b[c] / 4) / total;
    }
    a8[3] = a[3] * 17 / total;
    b8[3] = b[3] * 17 / total;
}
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
    const PVRTCBlocks blocks = ReadBlocks(source, GetPVRTCBlockCountX(width, twoBits), GetPVRTCBlockCountY(height), twoBits);
    const PVRTCModulation grid = ReadModulation(blocks, twoBits);
    const int rows = std::min(height, destRows), columns = std::min(width, destRowPixels);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
        {
            // Sizes that are not a multiple of the block size repeat the grid.
            const int gx = x % grid.width, gy = y % grid.height;
            int a8[4], b8[4];
            InterpolatedColours(blocks, gx, gy, a8, b8);
            bool transparent = false;
            const int w = grid.Weight(gx, gy, twoBits, transparent);
            uint8_t* out = destination + (size_t(y) * destRowPixels + x) * 4;
            for (int c = 0; c < 4; ++c)
                out[c] = uint8_t((a8[c] * (8 - w) + b8[c] * w) >> 3);
            if (transparent)
                out[3] = 0;
        }
}
