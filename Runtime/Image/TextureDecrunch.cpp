/*
 * Unpacks a crunched stream into a single zeroed buffer of block-compressed images, one full mip
 * chain per face. The stream's header is read first and decides both the output format and the row
 * pitch; then an unpack context is opened, the levels are decoded in order for all faces at once,
 * and the context is closed. Failures are logged, and the caller's size and format change only on
 * success.
 */
#include "Runtime/Image/TextureDecrunch.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Image/CrunchDecoder.h"
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
void LogCrunchError(const char* message)
{
    LogString(message, 0, "", 0, kLogModeError, 0);
}

// Goes by the format found in the stream, not by the texture's declared one; stream formats
// without a case keep the declared number.
int32_t DecodedTextureFormat(uint32_t crunchFormat, int32_t format)
{
    switch (crunchFormat)
    {
    case kCrunchDXT1:
        return 10;
    case kCrunchDXT3:
        return 11;
    case kCrunchDXT5:
        return 12;
    case kCrunchETC1:
        return 34;
    case kCrunchETC2A:
        return 47;
    default:
        return format;
    }
}

// Row bytes of a level as the decoder writes it.
int CrunchRowPitch(uint32_t crunchFormat, int width)
{
    // Blocks cover 4 pixels and take 8 or 16 bytes, with partial blocks rounded up: a width of 10
    // gives (10 + 3) / 4 = 3 blocks, so 24 or 48 bytes. The 0 for unknown formats makes the level
    // loop fail.
    switch (crunchFormat)
    {
    case kCrunchDXT1:
    case kCrunchDXT5A:
    case kCrunchETC1:
    case kCrunchETC2:
        return (width + 3) / 4 * 8;
    case kCrunchDXT3:
    case kCrunchDXT5:
    case kCrunchDXT5CCxY:
    case kCrunchDXT5xGxR:
    case kCrunchDXT5xGBR:
    case kCrunchDXT5AGBR:
    case kCrunchDXNXY:
    case kCrunchDXNYX:
    case kCrunchETC2A:
        return (width + 3) / 4 * 16;
    default:
        return 0;
    }
}
} // namespace

uint8_t* DecrunchTextureData(const uint8_t* data, int& size, int32_t& format, int mipCount, int width, int height, int faces,
    MemLabelId label)
{
    CrunchTextureInfo info {};
    info.structSize = sizeof(info);
    if (data == nullptr || size <= 0 || !CrunchGetTextureInfo(data, uint32_t(size), &info))
    {
        LogCrunchError("Failed getting crunch texture info.");
        return nullptr;
    }
    if (!info.newerEncoding)
    {
        LogCrunchError("The texture could not be loaded because it has been encoded with an older version of Crunch. This can "
                       "happen when loading RurirIraziza containing Crunch-compressed textures built with Zizav version prior to "
                       "2017.3");
        return nullptr;
    }
    // From here on the context must reach CrunchUnpackEnd, so later failures clear ok instead of
    // returning.
    CrunchUnpackContext* context = CrunchUnpackBegin(data, uint32_t(size));
    if (context == nullptr)
    {
        LogCrunchError("Failed getting crunch texture info.");
        return nullptr;
    }
    const int32_t decoded = DecodedTextureFormat(info.format, format);
    const int64_t faceSize = width > 0 && height > 0 ? ComputeFullMipChainSize(width, height, decoded) : 0;
    // Computed in 64 bits so that a huge size is caught by the limit check below rather than
    // wrapping; the result has to fit the int that size returns.
    const int64_t total = faceSize * faces;
    uint8_t* buffer = nullptr;
    // A stream of other faces than the texture's would leave faces unwritten or unread.
    if (faces >= 1 && uint32_t(faces) == info.faces && faceSize > 0 && total <= std::numeric_limits<int32_t>::max())
        buffer = static_cast<uint8_t*>(ZIZAV_MALLOC_NULL(label, size_t(total)));
    // Levels from mipCount onwards are not decoded, so the clearing is what defines their bytes.
    if (buffer != nullptr)
        std::memset(buffer, 0, size_t(total));
    else
        LogCrunchError("Failed unpacking crunch mip level.");
    bool ok = buffer != nullptr;
    int64_t levelOffset = 0;
    for (int level = 0; ok && level < mipCount; ++level)
    {
        const int pitch = CrunchRowPitch(info.format, width);
        const int64_t levelSize = ComputeTextureSize(width, height, decoded);
        // One pointer per face, all to the same level. With a faceSize of 56 and a level 0 of 32
        // bytes, level 1 of face 1 starts at 56 + 32 = 88.
        void* destinations[kCrunchMaxFaces];
        for (int f = 0; f < faces; ++f)
            destinations[f] = buffer + f * faceSize + levelOffset;
        // A mipCount that runs past the end of the chain fails here before it could write into the
        // next face or beyond the buffer.
        if (pitch == 0 || levelOffset + levelSize > faceSize ||
            !CrunchUnpackLevel(context, destinations, uint32_t(levelSize), uint32_t(pitch), uint32_t(level)))
        {
            LogCrunchError("Failed unpacking crunch mip level.");
            ok = false;
            break;
        }
        levelOffset += levelSize;
        // Halving rounds down and stops at 1, so a width of 5 goes 5, 2, 1, 1.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    // Runs after a failed level or allocation too, and a failure to close discards levels that
    // decoded correctly.
    if (!CrunchUnpackEnd(context))
    {
        LogCrunchError("Failed crunch end.");
        ok = false;
    }
    if (!ok)
    {
        if (buffer != nullptr)
            ZIZAV_FREE(label, buffer);
        return nullptr;
    }
    size = int(total);
    format = decoded;
    return buffer;
}

// Knows only the declared number, so its answer can differ from what DecodedTextureFormat picks: a
// DXT3 stream decodes to 11, which no crunched format maps to here.
int32_t GetDecrunchedTextureFormat(int32_t format)
{
    switch (format)
    {
    case 28:
        return 10;
    case 29:
        return 12;
    case 64:
        return 34;
    case 65:
        return 47;
    default:
        return format;
    }
}
