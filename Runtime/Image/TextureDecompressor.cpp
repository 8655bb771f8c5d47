/*
 * Decodes compressed texture levels to plain pixels on the CPU and prints the warning that names a
 * format's family. The entry point checks its arguments, then chooses a decoder by format number
 * and, for several formats, by output format. ETC, EAC and PVRTC go to decoders that write
 * straight into the destination. ASTC goes through astcenc into a temporary image that is then
 * copied across, using decoding contexts shared by all callers and guarded by one lock each.
 */
#include "Runtime/Image/TextureDecompressor.h"

#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Image/TextureDecoderETC.h"
#include "Runtime/Image/TextureDecoderPVRTC.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Logging/Console.h"

#include <astcenc.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
// One decoding context per ASTC block edge, made on first use; a context decodes one image at
// a time, so each has its own lock.
struct ASTCDecoderSlot
{
    // Held for the whole decode, not just while the context is made, so two images of the same
    // slot are decoded one after the other while different slots can run in parallel.
    std::mutex mutex;
    astcenc_context* context = nullptr;
    // Remembers a failed setup, so later calls return false at once instead of trying again.
    bool failed = false;
};

// Formats six apart share a slot: 50 and 56 both map to index 2. The context keeps the block edge
// of whichever came first, so both must have the same edge.
ASTCDecoderSlot g_ASTCSlots[6];

// Returns false without touching the destination when the context cannot be made or astcenc
// reports an error.
bool DecodeASTC(int32_t format, int width, int height, const uint8_t* source, int destRowPixels, int destRows, uint8_t* destination)
{
    const int edge = GetCompressedBlockEdge(format);
    ASTCDecoderSlot& slot = g_ASTCSlots[(format - 48) % 6];
    std::lock_guard<std::mutex> lock(slot.mutex);
    if (slot.context == nullptr && !slot.failed)
    {
        astcenc_config config;
        // The configuration has to succeed before a context is allocated from it, which the
        // short-circuit guarantees. The context is made for one thread, so the decode below passes
        // thread index 0.
        if (astcenc_config_init(ASTCENC_PRF_LDR, unsigned(edge), unsigned(edge), 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY,
                &config) != ASTCENC_SUCCESS ||
            astcenc_context_alloc(&config, 1, &slot.context) != ASTCENC_SUCCESS)
        {
            slot.context = nullptr;
            slot.failed = true;
        }
    }
    if (slot.context == nullptr)
        return false;
    // astcenc fills the whole width x height image with tightly packed rows, while the destination
    // may have another row length or fewer rows, hence the intermediate buffer.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    void* slices[1] = {pixels.data()};
    astcenc_image image {unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    const size_t bytes = size_t(ComputeTextureSize(width, height, format));
    const astcenc_error result = astcenc_decompress_image(slot.context, source, bytes, &image, &identity, 0);
    // Runs before the result is checked, so the shared context is reset for the next image after a
    // failed decode too.
    astcenc_decompress_reset(slot.context);
    if (result != ASTCENC_SUCCESS)
        return false;
    // A smaller destination receives the top-left part of the image, and padding in a larger one
    // stays as it was. With width 6 and destRowPixels 8, each row copies 24 bytes and the
    // destination advances by 32.
    const int rows = std::min(destRows, height);
    const size_t rowBytes = size_t(std::min(width, destRowPixels)) * 4;
    for (int y = 0; y < rows; ++y)
        std::memcpy(destination + size_t(y) * destRowPixels * 4, pixels.data() + size_t(y) * width * 4, rowBytes);
    return true;
}
}

bool DecompressNativeTextureFormat(int32_t format, int32_t outputFormat, int width, int height, const uint8_t* source,
    int destRowPixels, int destRows, uint8_t* destination)
{
    // destRowPixels and destRows are not checked here; the caller must make them match the buffer.
    if (width <= 0 || height <= 0 || source == nullptr || destination == nullptr)
        return false;
    auto* d16 = reinterpret_cast<uint16_t*>(destination);
    auto* d32 = reinterpret_cast<uint32_t*>(destination);
    switch (format)
    {
    // Both formats share one decoder, which tells the block modes apart from the bits of each
    // block.
    case 34:
    case 45:
        if (outputFormat == 7)
            DecodeETCToRGB565(d16, source, width, height, destRowPixels, destRows);
        else if (outputFormat == 4)
            DecodeETCToRGBA32(d32, source, width, height, destRowPixels, destRows);
        return true;
    case 41: DecodeEACRToRGBA32(d32, source, width, height, destRowPixels, destRows); return true;
    case 43: DecodeEACRGToRGBA32(d32, source, width, height, destRowPixels, destRows); return true;
    case 46:
        if (outputFormat == 13)
            DecodeETC2PunchThroughToRGBA4444(d16, source, width, height, destRowPixels, destRows);
        else if (outputFormat == 4)
            DecodeETC2PunchThroughToRGBA32(d32, source, width, height, destRowPixels, destRows);
        return true;
    case 30:
    case 31:
    case 32:
    case 33:
        if (outputFormat != 4)
            return false;
        // Formats 30 and 31 store two bits a pixel, 32 and 33 four. This decoder writes single
        // bytes, so it takes the destination pointer uncast.
        DecodePVRTCToRGBA32(source, width, height, format <= 31, destination, destRowPixels, destRows);
        return true;
    case 47:
        if (outputFormat == 13)
            DecodeETC2RGBA8ToRGBA4444(d16, source, width, height, destRowPixels, destRows);
        else if (outputFormat == 4)
            DecodeETC2RGBA8ToRGBA32(d32, source, width, height, destRowPixels, destRows);
        return true;
    default: break;
    }
    // ASTC covers a range of format numbers, so it is tested here instead of being listed as
    // cases.
    if (IsASTCTextureFormat(format))
        return DecodeASTC(format, width, height, source, destRowPixels, destRows, destination);
    return false;
}

// Only prints; it neither decodes nor checks whether a decoder exists. The ranges do not overlap,
// so their order is free: 47 prints ETC2, while a number outside them all, such as 60, is printed
// itself.
void PrintDecompressionWarning(int32_t format)
{
    const char* family = nullptr;
    if (format >= 10 && format <= 12)
        family = "DXT";
    else if (format >= 30 && format <= 33)
        family = "PVRTC";
    else if (format == 34 || format == 64)
        family = "ETC";
    else if (format == 35 || format == 36)
        family = "ATC";
    else if (format >= 41 && format <= 44)
        family = "EAC";
    else if ((format >= 45 && format <= 47) || format == 65)
        family = "ETC2";
    else if (format >= 48 && format <= 59)
        family = "ASTC";
    else if (format == 26 || format == 27)
        family = "BC4/BC5";
    else if (format == 28 || format == 29)
        family = "Crunch";
    else if (format == 24 || format == 25)
        family = "BC6H/BC7";
    if (family != nullptr)
        ConsolePrintf("WARNING: %s texture format is not supported, decompressing texture\n", family);
    else
        ConsolePrintf("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", format);
}
