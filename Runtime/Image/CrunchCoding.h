#pragma once

#include <cstdint>

// The prefix-code layout shared by the crunch reader and writer: every Huffman model is sent
// as its used symbol count (14 bits), then the code lengths, themselves coded with a model of
// 21 code-length codes whose 3-bit lengths come in the order below. Codes are canonical and
// read most significant bit first.
namespace crunch
{
constexpr int kMaxCodeSize = 16;
constexpr uint32_t kMaxSymbols = 8192;
constexpr int kSymbolCountBits = 14;
constexpr int kCodeLengthCodeCount = 21;
constexpr int kCodeLengthCountBits = 5;
constexpr int kCodeLengthSizeBits = 3;

constexpr uint32_t kSmallZeroRunCode = 17, kLargeZeroRunCode = 18, kSmallRepeatCode = 19, kLargeRepeatCode = 20;
constexpr uint32_t kSmallZeroRunMin = 3, kLargeZeroRunMin = 11, kSmallRepeatMin = 3, kLargeRepeatMin = 7;
constexpr int kSmallZeroRunBits = 3, kLargeZeroRunBits = 7, kSmallRepeatBits = 2, kLargeRepeatBits = 6;

constexpr uint8_t kCodeLengthOrder[kCodeLengthCodeCount] = {17, 18, 19, 20, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15, 16};

// Linear selector values (along the endpoints' line) to block indices.
constexpr uint8_t kDXT5AlphaFromLinear[8] = {0, 2, 3, 4, 5, 6, 7, 1};
constexpr uint8_t kEACFromLinear[8] = {3, 2, 1, 0, 4, 5, 6, 7};

// Header field offsets (all big-endian).
constexpr uint32_t kSigOffset = 0, kHeaderSizeOffset = 2, kHeaderCRCOffset = 4, kDataSizeOffset = 6, kDataCRCOffset = 10;
constexpr uint32_t kWidthOffset = 12, kHeightOffset = 14, kLevelsOffset = 16, kFacesOffset = 17, kFormatOffset = 18;
constexpr uint32_t kFlagsOffset = 19, kReservedOffset = 21, kUserData0Offset = 25, kUserData1Offset = 29;
// Four palettes of {offset 3 bytes, size 3 bytes, count 2 bytes}: colour endpoints, colour
// selectors, alpha endpoints, alpha selectors.
constexpr uint32_t kPalettesOffset = 33, kPaletteBytes = 8;
constexpr uint32_t kTablesSizeOffset = 65, kTablesOffsetOffset = 67, kLevelOffsetsOffset = 70;

inline bool HasETCColor(uint32_t format)
{
    return format >= 10 && format <= 14;
}
inline bool HasETCSubblocks(uint32_t format)
{
    return format >= 10 && format <= 12;
}
inline bool HasETCAlpha(uint32_t format)
{
    return format == 12 || format == 14;
}
} // namespace crunch
