/*
 * Answers questions about texture format numbers with a byte table, range checks and switches. The
 * functions keep no state, and most of them test the number on their own, so a new format means
 * going through them one by one. Unknown numbers get a neutral answer such as 0, 1 or false rather
 * than an error.
 */
#include "Runtime/Image/TextureFormatTraits.h"

namespace
{
// Bytes per pixel of the texture formats 0-65.
constexpr uint8_t kBytesPerPixel[66] = {
    0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0, 2, 4, 2, 4, 8, 4, 8, 16, 2, 4, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0};

bool InRange(int32_t v, int32_t lo, int32_t hi)
{
    return v >= lo && v <= hi;
}
}

// Numbers outside the table and the three cases below give 0, which also makes
// GetRowBytesFromWidthAndFormat return 0.
int GetBytesPerPixel(int32_t format)
{
    if (format >= 0 && format < 66)
        return kBytesPerPixel[format];
    switch (format)
    {
    case 1000: return 4;
    case 1001: return 1;
    case 1002: return 2;
    default: return 0;
    }
}

int GetRowBytesFromWidthAndFormat(int width, int32_t format)
{
    return width * GetBytesPerPixel(format);
}

int GetTextureFormatBlockSize(int32_t format)
{
    // PVRTC (30-33) and ASTC (48-59) are not in this list and get 1, so the result is no
    // substitute for GetCompressedBlockEdge.
    if (InRange(format, 10, 12) || InRange(format, 24, 29) || InRange(format, 34, 36) || InRange(format, 41, 47) ||
        InRange(format, 64, 65))
        return 4;
    return 1;
}

int GetTextureFormatMinimumSize(int32_t format)
{
    if (format == 30 || format == 31)
        return 16;
    if (format == 32 || format == 33 || format == 60 || format == 61)
        return 8;
    if (InRange(format, 10, 12) || InRange(format, 24, 27) || InRange(format, 34, 36) || InRange(format, 41, 47) ||
        InRange(format, 64, 65))
        return 4;
    return 1;
}

int GetTextureDataTailSize(int32_t format)
{
    return IsCompressedTextureFormat(format) ? 0 : GetBytesPerPixel(format);
}

bool IsValidTextureFormat(int32_t format)
{
    // The numbers 37 to 40 are a gap, and those from 1000 upwards are not valid here although
    // GetBytesPerPixel knows three of them.
    return InRange(format, 1, 36) || InRange(format, 41, 65);
}

bool IsCompressedTextureFormat(int32_t format)
{
    return InRange(format, 10, 12) || InRange(format, 24, 36) || InRange(format, 41, 59) || InRange(format, 64, 65);
}

bool IsCrunchedTextureFormat(int32_t format)
{
    return format == 28 || format == 29 || format == 64 || format == 65;
}

bool IsHalfOrFloatFormat(int32_t format)
{
    // Wider than IsHalfFormat and IsFloatFormat together, which both reject 22 and 24.
    return format == 6 || InRange(format, 15, 20) || InRange(format, 22, 24);
}

bool HasAlphaTextureFormat(int32_t format)
{
    switch (format)
    {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 17:
    case 20:
    case 25:
    case 29:
    case 31:
    case 33:
    case 36:
    case 46:
    case 47:
    case 61:
    case 65:
        return true;
    // Of the ASTC formats only the upper six count as having alpha; 48-53 have the same block
    // sizes without it.
    default: return InRange(format, 54, 59);
    }
}

bool IsASTCTextureFormat(int32_t format)
{
    return InRange(format, 48, 59);
}

bool IsPVRTCTextureFormat(int32_t format)
{
    return InRange(format, 30, 33);
}

bool IsImageViewFormat(int32_t format)
{
    // Leaves out 1001, although it has a size of one byte per pixel.
    return InRange(format, 1, 8) || InRange(format, 13, 23) || format == 62 || format == 63 || format == 1000 ||
           format == 1002;
}

int GetCompressedBlockEdge(int32_t format)
{
    static constexpr int kASTCEdges[6] = {4, 5, 6, 8, 10, 12};
    // The six sizes occur twice in a row, hence the modulo: format 57 gives (57 - 48) % 6 = 3, an
    // edge of 8.
    if (IsASTCTextureFormat(format))
        return kASTCEdges[(format - 48) % 6];
    return 4;
}

bool IsReadPixelsFormat(int32_t format, int deviceKind)
{
    switch (format)
    {
    // These formats pass whatever the device kind; only format 1 depends on it.
    case 3:
    case 4:
    case 5:
    case 6:
    case 17:
    case 20: return true;
    case 1: return deviceKind == 8 || deviceKind == 11 || deviceKind == 16;
    default: return false;
    }
}
