#pragma once

#include <cstdint>
#include <vector>

// Writer of crunch streams in the newer encoding from given palettes and per-block palette
// indices; it makes the data tool's crunched textures and the reader's test files. Each block
// names its endpoints by reference when the block on its left, above it or diagonally above
// holds them, and by a delta otherwise.
struct CrunchBlockCodes
{
    uint32_t colorEndpoint = 0;
    // ETC: the second half's endpoint; with flip clear the halves lie side by side and the
    // block's selector is the palette entry transposed.
    uint32_t secondColorEndpoint = 0;
    bool flip = true;
    uint32_t colorSelector = 0;
    uint32_t alphaEndpoint = 0;
    uint32_t alphaSelector = 0;
};

struct CrunchEncoderInput
{
    uint32_t format = 0; // a CrunchFormat: DXT1, DXT5, ETC1, ETC2 or ETC2A
    uint32_t width = 0, height = 0, faces = 1;
    // DXT: colour 0 | colour 1 << 16, both RGB565. ETC: R | G << 8 | B << 16 | table << 24,
    // five bits per channel and three for the table.
    std::vector<uint32_t> colorEndpoints;
    // Linear 2-bit values (0 at the first endpoint, 3 at the other), pixel (x, y) at bit 2 * (4y + x).
    std::vector<uint32_t> colorSelectors;
    // DXT5: alpha 0 | alpha 1 << 8. EAC: base | (multiplier << 4 | table) << 8.
    std::vector<uint32_t> alphaEndpoints;
    // Linear 3-bit values, pixel (x, y) at bit 3 * (4y + x).
    std::vector<uint64_t> alphaSelectors;
    // Per mip level: faces x block rows x block columns, row by row.
    std::vector<std::vector<CrunchBlockCodes>> levels;
};

// The whole stream, or empty when the input does not describe one.
std::vector<uint8_t> EncodeCrunch(const CrunchEncoderInput& input);
