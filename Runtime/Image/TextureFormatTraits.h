#pragma once

#include <cstdint>

// Per-format facts of the texture format numbers: validity, classes, pixel and block sizes.
// Block formats report 0 bytes per pixel; their level sizes come from the mip-chain functions.
// Zeroed bytes after every image buffer, so row kernels may read one pixel past the end.
constexpr int GetImageBufferPadding()
{
    return 16;
}

int GetBytesPerPixel(int32_t format);
int GetRowBytesFromWidthAndFormat(int width, int32_t format);
int GetTextureFormatBlockSize(int32_t format);
int GetTextureFormatMinimumSize(int32_t format);
// Bytes allocated after a texture's pixels: one pixel of uncompressed formats, else 0.
int GetTextureDataTailSize(int32_t format);

bool IsValidTextureFormat(int32_t format);
bool IsCompressedTextureFormat(int32_t format);
bool IsCrunchedTextureFormat(int32_t format);
bool IsHalfOrFloatFormat(int32_t format);
bool HasAlphaTextureFormat(int32_t format);
// Formats ReadPixels can write on the device kind: alpha-only only on the OpenGL ES kinds.
bool IsReadPixelsFormat(int32_t format, int deviceKind);
bool IsASTCTextureFormat(int32_t format);
bool IsPVRTCTextureFormat(int32_t format);
// An image view can address pixels of these formats.
bool IsImageViewFormat(int32_t format);
// Edge of a format's compression block in pixels (the ASTC sizes, else 4).
int GetCompressedBlockEdge(int32_t format);
