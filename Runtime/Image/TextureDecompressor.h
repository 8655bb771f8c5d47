#pragma once

#include <cstdint>

// Decodes one level of a compressed texture format into plain pixels, rows destRowPixels
// apart: ETC/ETC2 RGB into RGB565 (output 7) or RGBA32 (4), punch-through and ETC2 RGBA
// into RGBA4444 (13) or RGBA32, EAC R and RG and ASTC into RGBA32. False for formats
// without a decoder (DXT, BC, PVRTC, ATC, crunched, signed EAC).
bool DecompressNativeTextureFormat(int32_t format, int32_t outputFormat, int width, int height, const uint8_t* source,
    int destRowPixels, int destRows, uint8_t* destination);

// The console line that names the decompressed format family.
void PrintDecompressionWarning(int32_t format);
