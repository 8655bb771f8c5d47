/*
 * Answers questions about pixel formats from one constant table: sizes, flags, display names and
 * the matching texture format. The row position is the format number in both tables here, so
 * inserting or moving a row renumbers everything after it. The queries fetch their row through
 * GetPixelFormatDesc, which turns unknown numbers into row 0. For conversions, ConvertImage works
 * out a tight row length and hands over to ConvertImageData, which either decompresses a block
 * format or blits slice by slice. Nothing here changes after start-up, as both tables are
 * constexpr.
 */
#include "Runtime/Image/PixelFormat.h"

#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureDecompressor.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Logging/Console.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Channel sources 0-3 name a stored component, 4 the constant 0 and 5 the constant 1.
constexpr PixelFormatDesc kPixelFormats[kPixelFormatCount] = {
    /* 0 */ {0, 0, 0, 0, {4, 4, 4, 5}, 0, 0, 0, 0, "", 0x0},
    /* 1 */ {1, 1, 1, 1, {0, 4, 4, 5}, 4, 63, 1, 0, "", 0x1c},
    /* 2 */ {2, 1, 1, 1, {0, 1, 4, 5}, 4, 62, 2, 0, "", 0x1c},
    /* 3 */ {3, 1, 1, 1, {0, 1, 2, 5}, 4, 3, 3, 0, "", 0x1c},
    /* 4 */ {4, 1, 1, 1, {0, 1, 2, 3}, 0, 4, 3, 1, "", 0x1c},
    /* 5 */ {1, 1, 1, 1, {0, 4, 4, 5}, 8, 63, 1, 0, "", 0x18},
    /* 6 */ {2, 1, 1, 1, {0, 1, 4, 5}, 8, 62, 2, 0, "", 0x18},
    /* 7 */ {3, 1, 1, 1, {0, 1, 2, 5}, 8, 3, 3, 0, "", 0x18},
    /* 8 */ {4, 1, 1, 1, {0, 1, 2, 3}, 0, 4, 3, 1, "", 0x18},
    /* 9 */ {1, 1, 1, 1, {0, 4, 4, 5}, 12, 0, 1, 0, "", 0x28},
    /* 10 */ {2, 1, 1, 1, {0, 1, 4, 5}, 12, 0, 2, 0, "", 0x28},
    /* 11 */ {3, 1, 1, 1, {0, 1, 2, 5}, 12, 0, 3, 0, "", 0x28},
    /* 12 */ {4, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 3, 1, "", 0x28},
    /* 13 */ {1, 1, 1, 1, {0, 4, 4, 5}, 16, 0, 1, 0, "", 0x50},
    /* 14 */ {2, 1, 1, 1, {0, 1, 4, 5}, 16, 0, 2, 0, "", 0x50},
    /* 15 */ {3, 1, 1, 1, {0, 1, 2, 5}, 16, 0, 3, 0, "", 0x50},
    /* 16 */ {4, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 3, 1, "", 0x50},
    /* 17 */ {1, 1, 1, 1, {0, 4, 4, 5}, 20, 0, 1, 0, "", 0x60},
    /* 18 */ {2, 1, 1, 1, {0, 1, 4, 5}, 20, 0, 2, 0, "", 0x60},
    /* 19 */ {3, 1, 1, 1, {0, 1, 2, 5}, 20, 0, 3, 0, "", 0x60},
    /* 20 */ {4, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 3, 1, "", 0x60},
    /* 21 */ {2, 1, 1, 1, {0, 4, 4, 5}, 24, 0, 1, 0, "", 0x18},
    /* 22 */ {4, 1, 1, 1, {0, 1, 4, 5}, 24, 0, 2, 0, "", 0x18},
    /* 23 */ {6, 1, 1, 1, {0, 1, 2, 5}, 24, 0, 3, 0, "", 0x18},
    /* 24 */ {8, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 3, 1, "", 0x18},
    /* 25 */ {2, 1, 1, 1, {0, 4, 4, 5}, 28, 0, 1, 0, "", 0x28},
    /* 26 */ {4, 1, 1, 1, {0, 1, 4, 5}, 28, 0, 2, 0, "", 0x28},
    /* 27 */ {6, 1, 1, 1, {0, 1, 2, 5}, 28, 0, 3, 0, "", 0x28},
    /* 28 */ {8, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 3, 1, "", 0x28},
    /* 29 */ {2, 1, 1, 1, {0, 4, 4, 5}, 32, 0, 1, 0, "", 0x50},
    /* 30 */ {4, 1, 1, 1, {0, 1, 4, 5}, 32, 0, 2, 0, "", 0x50},
    /* 31 */ {6, 1, 1, 1, {0, 1, 2, 5}, 32, 0, 3, 0, "", 0x50},
    /* 32 */ {8, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 3, 1, "", 0x50},
    /* 33 */ {2, 1, 1, 1, {0, 4, 4, 5}, 36, 0, 1, 0, "", 0x60},
    /* 34 */ {4, 1, 1, 1, {0, 1, 4, 5}, 36, 0, 2, 0, "", 0x60},
    /* 35 */ {6, 1, 1, 1, {0, 1, 2, 5}, 36, 0, 3, 0, "", 0x60},
    /* 36 */ {8, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 3, 1, "", 0x60},
    /* 37 */ {4, 1, 1, 1, {0, 4, 4, 5}, 0, 0, 1, 0, "", 0x50},
    /* 38 */ {8, 1, 1, 1, {0, 1, 4, 5}, 0, 0, 2, 0, "", 0x50},
    /* 39 */ {12, 1, 1, 1, {0, 1, 2, 5}, 0, 0, 3, 0, "", 0x50},
    /* 40 */ {16, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 3, 1, "", 0x50},
    /* 41 */ {4, 1, 1, 1, {0, 4, 4, 5}, 0, 0, 1, 0, "", 0x60},
    /* 42 */ {8, 1, 1, 1, {0, 1, 4, 5}, 0, 0, 2, 0, "", 0x60},
    /* 43 */ {12, 1, 1, 1, {0, 1, 2, 5}, 0, 0, 3, 0, "", 0x60},
    /* 44 */ {16, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 3, 1, "", 0x60},
    /* 45 */ {2, 1, 1, 1, {0, 4, 4, 5}, 48, 15, 1, 0, "", 0xa0},
    /* 46 */ {4, 1, 1, 1, {0, 1, 4, 5}, 48, 16, 2, 0, "", 0xa0},
    /* 47 */ {6, 1, 1, 1, {0, 1, 2, 5}, 48, 0, 3, 0, "", 0xa0},
    /* 48 */ {8, 1, 1, 1, {0, 1, 2, 3}, 52, 17, 3, 1, "", 0xa0},
    /* 49 */ {4, 1, 1, 1, {0, 4, 4, 5}, 52, 18, 1, 0, "", 0xa0},
    /* 50 */ {8, 1, 1, 1, {0, 1, 4, 5}, 52, 19, 2, 0, "", 0xa0},
    /* 51 */ {12, 1, 1, 1, {0, 1, 2, 5}, 52, 23, 3, 0, "", 0xa0},
    /* 52 */ {16, 1, 1, 1, {0, 1, 2, 3}, 0, 20, 3, 1, "", 0xa0},
    /* 53 */ {2, 1, 1, 1, {0, 1, 2, 5}, 8, 7, 3, 0, "R5G6B5", 0x1a},
    /* 54 */ {2, 1, 1, 1, {0, 1, 2, 3}, 8, 0, 3, 1, "RGB5A1", 0x1a},
    /* 55 */ {2, 1, 1, 1, {0, 1, 2, 3}, 8, 13, 3, 1, "RGBA4", 0x1a},
    /* 56 */ {4, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 3, 1, "RGB10A2", 0x1a},
    /* 57 */ {4, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 3, 1, "RGB10A2", 0x52},
    /* 58 */ {4, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 3, 1, "RGB10A2", 0x62},
    /* 59 */ {4, 1, 1, 1, {0, 1, 2, 5}, 47, 22, 3, 0, "RGB9E5", 0x92},
    /* 60 */ {4, 1, 1, 1, {0, 1, 2, 5}, 47, 0, 3, 0, "RG11B10", 0x92},
    /* 61 */ {1, 1, 1, 1, {4, 4, 4, 0}, 8, 1, 0, 1, "", 0x18},
    /* 62 */ {2, 1, 1, 1, {4, 4, 4, 0}, 61, 9, 0, 1, "", 0x18},
    /* 63 */ {3, 1, 1, 1, {2, 1, 0, 5}, 3, 8, 3, 0, "", 0x1c},
    /* 64 */ {4, 1, 1, 1, {2, 1, 0, 3}, 4, 14, 3, 1, "", 0x1c},
    /* 65 */ {3, 1, 1, 1, {2, 1, 0, 5}, 7, 8, 3, 0, "", 0x18},
    /* 66 */ {4, 1, 1, 1, {2, 1, 0, 3}, 8, 14, 3, 1, "", 0x18},
    /* 67 */ {3, 1, 1, 1, {2, 1, 0, 5}, 11, 0, 3, 0, "", 0x28},
    /* 68 */ {4, 1, 1, 1, {2, 1, 0, 3}, 12, 0, 3, 1, "", 0x28},
    /* 69 */ {3, 1, 1, 1, {2, 1, 0, 5}, 15, 0, 3, 0, "", 0x50},
    /* 70 */ {4, 1, 1, 1, {2, 1, 0, 3}, 16, 0, 3, 1, "", 0x50},
    /* 71 */ {3, 1, 1, 1, {2, 1, 0, 5}, 19, 0, 3, 0, "", 0x60},
    /* 72 */ {4, 1, 1, 1, {2, 1, 0, 3}, 20, 0, 3, 1, "", 0x60},
    /* 73 */ {2, 1, 1, 1, {2, 1, 0, 5}, 53, 0, 3, 0, "B5G6B5", 0x1a},
    /* 74 */ {2, 1, 1, 1, {2, 1, 0, 3}, 54, 0, 3, 1, "BGR5A1", 0x1a},
    /* 75 */ {2, 1, 1, 1, {2, 1, 0, 3}, 55, 2, 3, 1, "BGRA4", 0x1a},
    /* 76 */ {4, 1, 1, 1, {2, 1, 0, 3}, 56, 0, 3, 1, "BGR10A2", 0x1a},
    /* 77 */ {4, 1, 1, 1, {2, 1, 0, 3}, 57, 0, 3, 1, "BGR10A2", 0x52},
    /* 78 */ {4, 1, 1, 1, {2, 1, 0, 3}, 0, 0, 3, 1, "BGR10A2XR", 0x1e},
    /* 79 */ {4, 1, 1, 1, {2, 1, 0, 3}, 0, 0, 3, 1, "BGR10A2XR", 0x1a},
    /* 80 */ {4, 1, 1, 1, {2, 1, 0, 5}, 0, 0, 3, 0, "BGR10XR", 0x1e},
    /* 81 */ {4, 1, 1, 1, {2, 1, 0, 5}, 0, 0, 3, 0, "BGR10XR", 0x1a},
    /* 82 */ {8, 1, 1, 1, {2, 1, 0, 3}, 0, 0, 3, 1, "BGRA10XR", 0x1e},
    /* 83 */ {8, 1, 1, 1, {2, 1, 0, 3}, 0, 0, 3, 1, "BGRA10XR", 0x1a},
    /* 84 */ {4, 1, 1, 1, {3, 0, 1, 2}, 4, 5, 3, 1, "", 0x1c},
    /* 85 */ {4, 1, 1, 1, {3, 0, 1, 2}, 8, 5, 3, 1, "", 0x18},
    /* 86 */ {16, 1, 1, 1, {3, 0, 1, 2}, 52, 6, 3, 1, "", 0xa0},
    /* 87 */ {2, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 1, 0, "D16 UInt", 0x142},
    /* 88 */ {3, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 1, 0, "D24 UInt", 0x142},
    /* 89 */ {4, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 2, 0, "D24 UInt S8 UInt", 0x342},
    /* 90 */ {4, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 1, 0, "D32 SFloat", 0x182},
    /* 91 */ {8, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 2, 0, "D32 SFloat S8 UInt", 0x382},
    /* 92 */ {1, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 1, 0, "S8 UInt", 0x242},
    /* 93 */ {8, 4, 4, 1, {0, 1, 2, 5}, 4, 10, 3, 0, "DXT1", 0x1d},
    /* 94 */ {8, 4, 4, 1, {0, 1, 2, 5}, 8, 10, 3, 0, "DXT1", 0x19},
    /* 95 */ {16, 4, 4, 1, {0, 1, 2, 3}, 4, 11, 3, 1, "DXT3", 0x1d},
    /* 96 */ {16, 4, 4, 1, {0, 1, 2, 3}, 8, 11, 3, 1, "DXT3", 0x19},
    /* 97 */ {16, 4, 4, 1, {0, 1, 2, 3}, 4, 12, 3, 1, "DXT5", 0x1d},
    /* 98 */ {16, 4, 4, 1, {0, 1, 2, 3}, 8, 12, 3, 1, "DXT5", 0x19},
    /* 99 */ {8, 4, 4, 1, {0, 4, 4, 5}, 5, 26, 1, 0, "BC4", 0x19},
    /* 100 */ {8, 4, 4, 1, {0, 4, 4, 5}, 10, 0, 1, 0, "BC4", 0x29},
    /* 101 */ {16, 4, 4, 1, {0, 1, 4, 5}, 6, 27, 2, 0, "BC5", 0x19},
    /* 102 */ {16, 4, 4, 1, {0, 1, 4, 5}, 10, 0, 2, 0, "BC5", 0x29},
    /* 103 */ {16, 4, 4, 1, {0, 1, 2, 5}, 48, 24, 3, 0, "BC6H", 0x91},
    /* 104 */ {16, 4, 4, 1, {0, 1, 2, 5}, 48, 0, 3, 0, "BC6H", 0xa1},
    /* 105 */ {16, 4, 4, 1, {0, 1, 2, 3}, 4, 25, 3, 1, "BC7", 0x1d},
    /* 106 */ {16, 4, 4, 1, {0, 1, 2, 3}, 8, 25, 3, 1, "BC7", 0x19},
    /* 107 */ {32, 16, 8, 1, {0, 1, 2, 5}, 4, 30, 3, 0, "PVRTC 2BPP", 0x41d},
    /* 108 */ {32, 16, 8, 1, {0, 1, 2, 5}, 8, 30, 3, 0, "PVRTC 2BPP", 0x419},
    /* 109 */ {32, 8, 8, 1, {0, 1, 2, 5}, 4, 32, 3, 0, "PVRTC 4BPP", 0x41d},
    /* 110 */ {32, 8, 8, 1, {0, 1, 2, 5}, 8, 32, 3, 0, "PVRTC 4BPP", 0x419},
    /* 111 */ {32, 16, 8, 1, {0, 1, 2, 3}, 4, 31, 3, 1, "PVRTC 2BPP", 0x41d},
    /* 112 */ {32, 16, 8, 1, {0, 1, 2, 3}, 8, 31, 3, 1, "PVRTC 2BPP", 0x419},
    /* 113 */ {32, 8, 8, 1, {0, 1, 2, 3}, 4, 33, 3, 1, "PVRTC 4BPP", 0x41d},
    /* 114 */ {32, 8, 8, 1, {0, 1, 2, 3}, 8, 33, 3, 1, "PVRTC 4BPP", 0x419},
    /* 115 */ {8, 4, 4, 1, {0, 1, 2, 5}, 8, 35, 3, 0, "ATC", 0x19},
    /* 116 */ {16, 4, 4, 1, {0, 1, 2, 3}, 8, 36, 3, 1, "ATC", 0x19},
    /* 117 */ {8, 4, 4, 1, {0, 1, 2, 5}, 8, 34, 3, 0, "ETC", 0x419},
    /* 118 */ {8, 4, 4, 1, {0, 1, 2, 5}, 4, 45, 3, 0, "ETC2", 0x41d},
    /* 119 */ {8, 4, 4, 1, {0, 1, 2, 5}, 8, 45, 3, 0, "ETC2", 0x419},
    /* 120 */ {8, 4, 4, 1, {0, 1, 2, 3}, 4, 46, 3, 1, "ETC2 punchthrough", 0x41d},
    /* 121 */ {8, 4, 4, 1, {0, 1, 2, 3}, 8, 46, 3, 1, "ETC2 punchthrough", 0x419},
    /* 122 */ {16, 4, 4, 1, {0, 1, 2, 3}, 4, 47, 3, 1, "ETC2", 0x41d},
    /* 123 */ {16, 4, 4, 1, {0, 1, 2, 3}, 8, 47, 3, 1, "ETC2", 0x419},
    /* 124 */ {8, 4, 4, 1, {0, 4, 4, 5}, 5, 41, 1, 0, "EAC", 0x419},
    /* 125 */ {8, 4, 4, 1, {0, 4, 4, 5}, 10, 42, 1, 0, "EAC", 0x429},
    /* 126 */ {16, 4, 4, 1, {0, 1, 4, 5}, 6, 43, 2, 0, "EAC", 0x419},
    /* 127 */ {16, 4, 4, 1, {0, 1, 4, 5}, 10, 44, 2, 0, "EAC", 0x429},
    /* 128 */ {16, 4, 4, 1, {0, 1, 2, 3}, 4, 48, 3, 1, "ASTC4X4", 0x1d},
    /* 129 */ {16, 4, 4, 1, {0, 1, 2, 3}, 8, 48, 3, 1, "ASTC4X4", 0x19},
    /* 130 */ {16, 5, 5, 1, {0, 1, 2, 3}, 4, 49, 3, 1, "ASTC5X5", 0x1d},
    /* 131 */ {16, 5, 5, 1, {0, 1, 2, 3}, 8, 49, 3, 1, "ASTC5X5", 0x19},
    /* 132 */ {16, 6, 6, 1, {0, 1, 2, 3}, 4, 50, 3, 1, "ASTC6X6", 0x1d},
    /* 133 */ {16, 6, 6, 1, {0, 1, 2, 3}, 8, 50, 3, 1, "ASTC6X6", 0x19},
    /* 134 */ {16, 8, 8, 1, {0, 1, 2, 3}, 4, 51, 3, 1, "ASTC8X8", 0x1d},
    /* 135 */ {16, 8, 8, 1, {0, 1, 2, 3}, 8, 51, 3, 1, "ASTC8X8", 0x19},
    /* 136 */ {16, 10, 10, 1, {0, 1, 2, 3}, 4, 52, 3, 1, "ASTC10X10", 0x1d},
    /* 137 */ {16, 10, 10, 1, {0, 1, 2, 3}, 8, 52, 3, 1, "ASTC10X10", 0x19},
    /* 138 */ {16, 12, 12, 1, {0, 1, 2, 3}, 4, 53, 3, 1, "ASTC12X12", 0x1d},
    /* 139 */ {16, 12, 12, 1, {0, 1, 2, 3}, 8, 53, 3, 1, "ASTC12X12", 0x19},
    /* 140 */ {2, 2, 2, 2, {4, 4, 4, 5}, 0, 21, 3, 0, "", 0x0},
    /* 141 */ {2, 1, 1, 1, {0, 1, 2, 3}, 55, 13, 3, 1, "RGBA4", 0x1a},
    /* 142 */ {2, 1, 1, 1, {0, 1, 2, 3}, 55, 13, 3, 1, "RGBA4", 0x1a},
    /* 143 */ {2, 1, 1, 1, {0, 1, 2, 3}, 55, 13, 3, 1, "RGBA4", 0x11a},
    /* 144 */ {2, 1, 1, 1, {0, 1, 2, 3}, 55, 13, 3, 1, "RGBA4", 0x11a},
    /* 145 */ {2, 2, 2, 2, {4, 4, 4, 5}, 0, 0, 3, 0, "", 0x0},
};

// (linear, sRGB) pixel format of each texture format 0-65; an sRGB entry of 0 means linear.
constexpr uint32_t kTextureToPixelFormat[66][2] = {
    /* 0 */ {0, 0},
    /* 1 */ {61, 0},
    /* 2 */ {75, 0},
    /* 3 */ {7, 3},
    /* 4 */ {8, 4},
    /* 5 */ {85, 84},
    /* 6 */ {86, 0},
    /* 7 */ {53, 0},
    /* 8 */ {65, 63},
    /* 9 */ {62, 0},
    /* 10 */ {94, 93},
    /* 11 */ {96, 95},
    /* 12 */ {98, 97},
    /* 13 */ {55, 0},
    /* 14 */ {66, 64},
    /* 15 */ {45, 0},
    /* 16 */ {46, 0},
    /* 17 */ {48, 0},
    /* 18 */ {49, 0},
    /* 19 */ {50, 0},
    /* 20 */ {52, 0},
    /* 21 */ {140, 0},
    /* 22 */ {59, 0},
    /* 23 */ {51, 0},
    /* 24 */ {103, 0},
    /* 25 */ {106, 105},
    /* 26 */ {99, 0},
    /* 27 */ {101, 0},
    /* 28 */ {94, 93},
    /* 29 */ {98, 97},
    /* 30 */ {108, 107},
    /* 31 */ {112, 111},
    /* 32 */ {110, 109},
    /* 33 */ {114, 113},
    /* 34 */ {117, 118},
    /* 35 */ {115, 0},
    /* 36 */ {116, 0},
    /* 37 */ {0, 0},
    /* 38 */ {0, 0},
    /* 39 */ {0, 0},
    /* 40 */ {0, 0},
    /* 41 */ {124, 0},
    /* 42 */ {125, 0},
    /* 43 */ {126, 0},
    /* 44 */ {127, 0},
    /* 45 */ {119, 118},
    /* 46 */ {121, 120},
    /* 47 */ {123, 122},
    /* 48 */ {129, 128},
    /* 49 */ {131, 130},
    /* 50 */ {133, 132},
    /* 51 */ {135, 134},
    /* 52 */ {137, 136},
    /* 53 */ {139, 138},
    /* 54 */ {129, 128},
    /* 55 */ {131, 130},
    /* 56 */ {133, 132},
    /* 57 */ {135, 134},
    /* 58 */ {137, 136},
    /* 59 */ {139, 138},
    /* 60 */ {117, 0},
    /* 61 */ {123, 0},
    /* 62 */ {6, 6},
    /* 63 */ {5, 5},
    /* 64 */ {117, 118},
    /* 65 */ {123, 122}};
}

// Numbers of 146 and above fall back to row 0, which has block size 0, block width 0 and no flags.
// Code that divides by a block width must therefore handle zero. The reference points into the
// static table and stays valid for the whole run.
const PixelFormatDesc& GetPixelFormatDesc(uint32_t format)
{
    return kPixelFormats[format < kPixelFormatCount ? format : 0];
}

// The second column is used only when sRGB is asked for and the entry is not 0. Texture format 4
// gives 8, or 4 with sRGB, while texture format 1 gives 61 either way. An sRGB request can thus
// return a linear format; callers that need to know must ask IsSRGBFormat about the result.
uint32_t TextureFormatToPixelFormat(int32_t textureFormat, bool sRGB)
{
    // The argument is signed, so negative values have to be refused before it is used as an index.
    // The limit 66 must match the number of rows in the table.
    if (textureFormat < 0 || textureFormat >= 66)
        return 0;
    const uint32_t* entry = kTextureToPixelFormat[textureFormat];
    return (sRGB && entry[1] != 0) ? entry[1] : entry[0];
}

// Counts stored components, not channels that read as a constant. Depth and stencil count here
// too: format 89, with both, gives 2.
int GetColorComponentCount(uint32_t format)
{
    return GetPixelFormatDesc(format).colorComponents;
}

// Formats whose alpha is the constant 1 give 0, so an RGB format with three stored components has
// no alpha here.
int GetAlphaComponentCount(uint32_t format)
{
    return GetPixelFormatDesc(format).alphaComponents;
}

bool IsCompressedFormat(uint32_t format)
{
    return (GetPixelFormatDesc(format).flags & kPixelFormatCompressed) != 0;
}

bool IsSRGBFormat(uint32_t format)
{
    return (GetPixelFormatDesc(format).flags & kPixelFormatSRGB) != 0;
}

// True for packed, block-compressed and depth formats with the float flag as well, for example 59,
// 103 and 90. IsFloat32Format and IsHalfPixelFormat narrow this down by component size.
bool IsFloatPixelFormat(uint32_t format)
{
    return (GetPixelFormatDesc(format).flags & kPixelFormatFloat) != 0;
}

// Besides 87 to 91 this holds for 143 and 144, whose rows combine the depth flag with a colour
// layout.
bool IsDepthFormat(uint32_t format)
{
    return (GetPixelFormatDesc(format).flags & kPixelFormatDepth) != 0;
}

// Holds for the combined formats 89 and 91 and for the stencil-only format 92, which is not a
// depth format.
bool IsStencilFormat(uint32_t format)
{
    return (GetPixelFormatDesc(format).flags & kPixelFormatStencil) != 0;
}

// Both counts matter: row 0 has no colour components either, but its alpha count of 0 keeps it
// out. Formats 61 and 62 pass.
bool IsAlphaOnlyFormat(uint32_t format)
{
    return GetAlphaComponentCount(format) == 1 && GetColorComponentCount(format) == 0;
}

namespace
{
// Spreads the block size evenly over the components, so the result is a real component size only
// for single-pixel blocks with equal components: 16 / 4 = 4 for format 52. Packed and compressed
// rows give a mere quotient, such as 4 / 3 = 1 for format 59.
int BytesPerComponent(const PixelFormatDesc& desc)
{
    const int components = desc.colorComponents + desc.alphaComponents;
    // Row 0 has no components, and the check keeps it from dividing by zero.
    return components == 0 ? 0 : desc.blockSize / components;
}
}

// The depth formats 90 (4 / 1) and 91 (8 / 2) qualify along with the 32-bit colour formats. The
// float formats 59, 60, 103 and 104 come out at 1 or 5 bytes, so they count as neither 32-bit nor
// half.
bool IsFloat32Format(uint32_t format)
{
    const PixelFormatDesc& desc = GetPixelFormatDesc(format);
    return (desc.flags & kPixelFormatFloat) && BytesPerComponent(desc) == 4;
}

// With the rows as they are, this picks exactly formats 45 to 48.
bool IsHalfPixelFormat(uint32_t format)
{
    const PixelFormatDesc& desc = GetPixelFormatDesc(format);
    return (desc.flags & kPixelFormatFloat) && BytesPerComponent(desc) == 2;
}

// Anything without the normalized flag counts, including floats and format 0, so true does not
// mean integer. Format 8 gives false, 16 and 52 give true. GetPixelFormatName has to test for
// float before it uses this to write an integer suffix.
bool IsUnnormalizedFormat(uint32_t format)
{
    const uint32_t flags = GetPixelFormatDesc(format).flags;
    if (flags & kPixelFormatNormalized)
        return (flags & kPixelFormatInteger) != 0;
    return true;
}

// The size is in bytes per block, which equals bytes per pixel only where the block is 1x1: format
// 8 gives 4, while format 94 gives 8 for 4x4 pixels.
int GetBlockSize(uint32_t format)
{
    return GetPixelFormatDesc(format).blockSize;
}

// The largest block side serves as the minimum for both width and height. Format 108 has 16x8
// blocks and gives 16, so its smallest level counts as 16x16 pixels. Without the flag the answer
// is 1, even for block formats such as 129, whose sizes are rounded up to blocks elsewhere.
int GetMinimumDimension(uint32_t format)
{
    const PixelFormatDesc& desc = GetPixelFormatDesc(format);
    if (!(desc.flags & kPixelFormatWholeBlockMinimum))
        return 1;
    return std::max<int>(desc.blockWidth, std::max<int>(desc.blockHeight, desc.blockDepth));
}

// Linear and sRGB variants share a texture format: 4 and 8 both give 4. The way back therefore
// needs the sRGB choice again, and 0 means that no texture format corresponds.
int32_t GetTextureFormatOfPixelFormat(uint32_t format)
{
    return GetPixelFormatDesc(format).textureFormat;
}

// Returns the bytes of one tightly packed slice. Sides are raised to the format's minimum first,
// then one of three rules applies: bits per pixel, whole blocks, or plain width times height. A
// 1x1 image in format 108 becomes 16x16 at 2 bits, which is 64 bytes.
int ComputeImageSize(int width, int height, uint32_t format)
{
    // This must come before the minimum is applied, or an empty image in a format with a minimum
    // would be raised to a full block and get a size.
    if (width <= 0 || height <= 0)
        return 0;
    const PixelFormatDesc& desc = GetPixelFormatDesc(format);
    const int m = GetMinimumDimension(format);
    width = std::max(width, m);
    height = std::max(height, m);
    // PVRTC sizes by bits per pixel; ETC and EAC keep whole blocks (see the mip-chain sizes).
    if ((desc.flags & kPixelFormatWholeBlockMinimum) && format >= 107 && format <= 114)
    {
        // For format 108 this is 32 * 8 / 16 = 16 bits per block column, then 16 / 8 = 2 bits per
        // pixel; format 110 gives 4.
        const int bits = (desc.blockSize * 8 / desc.blockWidth) / desc.blockHeight;
        // Adding 7 rounds up to whole bytes: 17x17 pixels at 2 bits are 578 bits and take 73
        // bytes.
        return (bits * std::max<int>(width, desc.blockWidth) * std::max<int>(height, desc.blockHeight) + 7) / 8;
    }
    // Partly covered blocks are stored whole, so both sides round up: 5x3 pixels in format 94 need
    // 2 * 1 blocks of 8 bytes, 16 in all.
    if (desc.flags & kPixelFormatCompressed)
        return ((width + desc.blockWidth - 1) / desc.blockWidth) * ((height + desc.blockHeight - 1) / desc.blockHeight) * desc.blockSize;
    return width * height * desc.blockSize;
}

// Slices are simply laid end to end, and the depth is not rounded or raised: a depth of 0 gives 0
// bytes.
int ComputeVolumeSize(int width, int height, int depth, uint32_t format)
{
    return depth * ComputeImageSize(width, height, format);
}

// Works in two ways depending on the source. Uncompressed slices are blitted one after another
// with the given destination row length. A compressed source is decoded by a single call that
// receives neither depth nor dstRowBytes, so the caller gets one slice.
void ConvertImageData(uint32_t srcFormat, const void* src, uint32_t dstFormat, void* dst, int dstRowBytes, int width, int height,
    int depth)
{
    // The decoder and the image views take texture format numbers, in which linear and sRGB
    // variants are alike: formats 4 and 8 both arrive as 4.
    const int32_t srcTex = GetTextureFormatOfPixelFormat(srcFormat);
    const int32_t dstTex = GetTextureFormatOfPixelFormat(dstFormat);
    if (IsCompressedFormat(srcFormat))
    {
        DecompressNativeTextureFormat(srcTex, dstTex, width, height, static_cast<const uint8_t*>(src), width, height,
            static_cast<uint8_t*>(dst));
        return;
    }
    const PixelFormatDesc& srcDesc = GetPixelFormatDesc(srcFormat);
    // Row 0 has a block width of 0, hence the check before the division. Five pixels of format 8
    // make a row of 20 bytes.
    const int srcRowBytes = srcDesc.blockWidth == 0 ? 0 : width * srcDesc.blockSize / srcDesc.blockWidth;
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint8_t* d = static_cast<uint8_t*>(dst);
    // A depth of 0 or less still converts one slice, so callers with flat images need not pass 1.
    for (int z = 0; z < std::max(depth, 1); ++z)
    {
        // The view is built over a mutable pointer, so the constness of the source has to be cast
        // away, although the view serves as the source of the blit.
        const ImageReference srcView = ImageReference::MakeView(width, height, srcRowBytes, srcTex, const_cast<uint8_t*>(s));
        const ImageReference dstView = ImageReference::MakeView(width, height, dstRowBytes, dstTex, d);
        dstView.BlitImage(srcView, 0);
        // Each pointer moves by the slice size of its own format, because the two can differ: from
        // format 8 to format 7 the source moves 4 bytes per pixel and the destination 3.
        s += ComputeImageSize(width, height, srcFormat);
        d += ComputeImageSize(width, height, dstFormat);
    }
}

// Assumes destination rows without padding. Callers whose rows are padded have to pass their own
// row length to ConvertImageData.
void ConvertImage(uint32_t srcFormat, const void* src, uint32_t dstFormat, void* dst, int width, int height, int depth)
{
    const PixelFormatDesc& desc = GetPixelFormatDesc(dstFormat);
    // The same zero block width as in ConvertImageData has to be caught here, since this division
    // runs first.
    const int rowBytes = desc.blockWidth == 0 ? 0 : width * desc.blockSize / desc.blockWidth;
    ConvertImageData(srcFormat, src, dstFormat, dst, rowBytes, width, height, depth);
}

// Builds the name in order: the channels or the packed name, then the compression or the bits per
// component, then the number type. Format 93 becomes "RGB", " Compressed DXT1" and " sRGB".
EngineString GetPixelFormatName(uint32_t format)
{
    // These rows have no flags and only constant channels, so the general path would find no
    // letters and 2 / 3 = 0 bytes per component, and name them "0".
    if (format == 140 || format == 145)
        return EngineString("YUV");
    if (format == 0)
        return EngineString("None");
    // Packed formats take the table name whole, as their components differ in size. Alpha-only
    // formats need their own word because their sole source is component 0, which the letter loop
    // would spell as R.
    const PixelFormatDesc& desc = GetPixelFormatDesc(format);
    EngineString name;
    if (desc.flags & kPixelFormatPacked)
        name = desc.tableName;
    else if (IsAlphaOnlyFormat(format))
        name = "Alpha";
    else
    {
        static const char kLetters[] = "RGBA";
        // A source is used as the index of its letter, so {3, 0, 1, 2} spells ARGB and {2, 1, 0,
        // 5} spells BGR. The constants 4 and 5 lie past the letters and are skipped.
        for (uint8_t source : desc.channelSources)
            if (source < 4)
                name += kLetters[source];
    }
    if (desc.flags & kPixelFormatCompressed)
    {
        name += " Compressed ";
        name += desc.tableName;
    }
    else if (!(desc.flags & kPixelFormatPacked))
    {
        char bits[16];
        // Format 52 gives 16 / 4 = 4 bytes and so 32, while format 62 gives 2 / 1 and so 16. An
        // int needs at most 11 characters and the terminator, which fit the buffer.
        std::snprintf(bits, sizeof(bits), "%d", BytesPerComponent(desc) * 8);
        name += bits;
    }
    const uint32_t f = desc.flags;
    // Depth and stencil names in the table already state their number types, as in "D24 UInt S8
    // UInt", so a suffix would repeat them. The depth flag of 143 also leaves it as plain "RGBA4".
    if (!(f & (kPixelFormatDepth | kPixelFormatStencil)))
    {
        const bool isUnsigned = f & kPixelFormatUnsigned, isSigned = f & kPixelFormatSigned;
        // The order of the tests decides the suffix. sRGB rows also carry the normalized and
        // unsigned flags and would otherwise read UNorm, and floats count as unnormalized, so they
        // must be caught before UInt and SInt.
        if (f & kPixelFormatSRGB)
            name += " sRGB";
        else if ((f & kPixelFormatFloat) && isUnsigned)
            name += " UFloat";
        else if ((f & kPixelFormatFloat) && isSigned)
            name += " SFloat";
        else if ((f & kPixelFormatNormalized) && isUnsigned)
            name += " UNorm";
        else if ((f & kPixelFormatNormalized) && isSigned)
            name += " SNorm";
        else if (IsUnnormalizedFormat(format) && isUnsigned)
            name += " UInt";
        else if (IsUnnormalizedFormat(format) && isSigned)
            name += " SInt";
    }
    return name;
}

// The temporary name lives until the end of the full expression, so the pointer from c_str stays
// valid while ConsolePrintf runs.
void LogFormatDecompressWarning(uint32_t format)
{
    // The display name says more than the number.
    ConsolePrintf("WARNING: %s format is not supported, decompressing texture\n", GetPixelFormatName(format).c_str());
}

// Row i holds the bit number i + 4 and 1 << i samples, so index 2 gives {6, 4}.
MultisampleUsage GetMultisampleUsage(int index)
{
    static constexpr MultisampleUsage kRows[4] = {{4, 1}, {5, 2}, {6, 4}, {7, 8}};
    // The mask keeps every index inside the four rows by wrapping: 4 gives row 0 and 5 gives row
    // 1.
    return kRows[index & 3];
}
