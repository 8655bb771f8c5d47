/*
 * Holds a 2D texture's pixels in a reference-counted CPU block and carries them to the device,
 * into resized copies, to pixel reads and writes, and through serialization. InitTexture,
 * SetCrunchedImageData and Transfer build the block; UploadTexture turns it into an upload record,
 * and UploadTexture2DData decodes it, drops top levels and picks a format the device samples. A
 * size the device refuses is rescaled, with a second, unscaled device texture beside it unless the
 * usage mode asks for padding. Streamed pixels bypass the block: OnLoaded queues them and
 * FillAsyncUploadCommand describes them. Writers unshare the block first, and pixel edits reach
 * the device at the next upload.
 */
#include "Runtime/Graphics/textures/Texture2D.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Image/PixelAccess.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Image/TextureDecrunch.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/LogOnce.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

IMPLEMENT_OBJECT_CLASS(Texture2D)
IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

namespace
{
// Meta flag 16 of the size fields.
constexpr uint32_t kTextureSizeMetaFlag = 0x10;

// v & (v - 1) clears the lowest set bit, so nothing remains for a single-bit number: 64 & 63 is 0,
// while 96 & 95 is 64. Zero and negative sizes answer false, so an empty texture counts as not
// being a power of two.
bool IsPow2Size(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// Smallest power of two not below v: 100 gives 128, 128 stays, and anything up to 1 gives 1. The
// cap at 1 << 30 ends the loop before the shift would overflow a signed int, so larger inputs also
// answer 1 << 30.
int NextPow2(int v)
{
    int p = 1;
    while (p < v && p < (1 << 30))
        p <<= 1;
    return p;
}

void LogTextureError(const char* message, const Object* context)
{
    LogString(message, 0, "", 0, kLogModeError, context != nullptr ? context->GetInstanceID() : 0);
}

// Swaps every unit of the pixels of a file of the other byte order.
void SwapPixelUnits(uint8_t* data, size_t size, int32_t format)
{
    // A unit of 0 means the format has nothing to swap here, and the bytes stay as they were
    // stored.
    size_t unit = 0;
    if (format == 2 || format == 7 || format == 13)
        unit = 2;
    else if (format == 6)
        unit = 4;
    if (unit == 0)
        return;
    // The bound on i + unit leaves an incomplete last unit alone: 7 bytes in units of 2 swap three
    // pairs and keep the last byte.
    for (size_t i = 0; i + unit <= size; i += unit)
        std::reverse(data + i, data + i + unit);
}

// The bytes the device reads: the level data of a compressed format decoded to RGBA32.
struct DecodedLevels
{
    // Levels lie back to back, largest first, with no gaps. The upload reads straight from this
    // vector, so it has to outlive the device call.
    std::vector<uint8_t> bytes;
    uint32_t pixelFormat = 0;
};

bool DeviceSamples(uint32_t pixelFormat)
{
    // The range test must come first, because the format indexes the usage table.
    return pixelFormat < uint32_t(kGraphicsFormatCount) && (GetGraphicsCaps().formatUsage[pixelFormat] & kUsageSample) != 0;
}

// The format a four-channel 8-bit layout of another channel order (ARGB, BGRA) goes up as when the
// device cannot sample it, as with the ARGB32 one on OpenGL ES: RGBA32, linear or sRGB like it.
// 0 when the device samples it as it is, or cannot sample RGBA32 either.
uint32_t ReorderedUploadFormat(uint32_t pixelFormat)
{
    // Compressed formats are left to the decode branch of UploadTexture2DLevels, and a format the
    // device samples already needs no change.
    if (pixelFormat == 0 || pixelFormat >= kPixelFormatCount || IsCompressedFormat(pixelFormat) || DeviceSamples(pixelFormat))
        return 0;
    const PixelFormatDesc& desc = GetPixelFormatDesc(pixelFormat);
    const uint32_t rgba = desc.fallbackFormat;
    // Requiring four bytes, three colour channels and one alpha channel makes source and target
    // the same size per pixel. ReorderLevels relies on that when it steps through both with one
    // size.
    if (desc.blockSize != 4 || desc.colorComponents != 3 || desc.alphaComponents != 1 || desc.textureFormat == 0 ||
        (rgba != TextureFormatToPixelFormat(4, false) && rgba != TextureFormatToPixelFormat(4, true)) || !DeviceSamples(rgba))
        return 0;
    return rgba;
}

// Every level of the chain moved into the RGBA32 channel order.
void ReorderLevels(const uint8_t* pixels, uint32_t pixelFormat, uint32_t rgba, int width, int height, int mipCount,
    std::vector<uint8_t>& out)
{
    out.clear();
    for (int mip = 0; mip < mipCount; ++mip)
    {
        // Sides halve per level but stop at 1. A 4x2 chain of three levels is 4x2, 2x1 and 1x1,
        // which makes 32 + 8 + 4 = 44 bytes.
        const int w = std::max(width >> mip, 1), h = std::max(height >> mip, 1);
        const size_t at = out.size();
        out.resize(at + size_t(w) * h * 4);
        // The output address is taken after the resize, since growing the vector can move its
        // storage.
        ConvertImage(pixelFormat, pixels, rgba, out.data() + at, w, h, 1);
        pixels += size_t(w) * h * 4;
    }
}

// One image's mip level as the pixel reads see it: a crunched stream has no levels of its own,
// so it is decoded into its blocks for the read.
struct ReadableLevel
{
    // Borrowed from the image data for ordinary formats, or pointing into `decoded` for a crunched
    // one. Valid while both this object and the image data live.
    const uint8_t* pixels = nullptr;
    int32_t format = 0;
    // Owned buffer of a decoded crunched stream, freed by the destructor; null when the pixels are
    // borrowed.
    uint8_t* decoded = nullptr;

    ReadableLevel() = default;
    // A copy would hold the same `decoded` pointer and free it a second time, so copying is
    // disabled.
    ReadableLevel(const ReadableLevel&) = delete;
    ReadableLevel& operator=(const ReadableLevel&) = delete;
    ~ReadableLevel()
    {
        if (decoded != nullptr)
            MemFree(decoded, kMemTempAlloc);
    }

    // Points `pixels` at the level and sets `format` to what those bytes really are, which for a
    // crunched stream is the block format and not the stored one. Call it once per object: a
    // second decode would overwrite `decoded` without freeing the first buffer. The caller checks
    // the image and mip range.
    bool Take(const TextureImageData& data, int image, int mip)
    {
        format = data.format;
        if (!IsCrunchedTextureFormat(format))
        {
            pixels = data.GetLevel(image, mip);
            return pixels != nullptr;
        }
        // `size` goes into the decoder as the stream's byte count and is read afterwards as the
        // decoded byte count; `format` changes in the same way. The clamp keeps a large size_t
        // from turning negative in the int.
        int size = int(std::min(data.GetDataSize(), size_t(std::numeric_limits<int>::max())));
        decoded = DecrunchTextureData(data.pixels, size, format, data.mipCount, data.width, data.height, data.imageCount, kMemTempAlloc);
        if (decoded == nullptr)
        {
            LogString("Decrunching failed.", 0, "", 0, kLogModeError);
            return false;
        }
        // The decoded images share the buffer equally, so an image starts at its index times the
        // total divided by the image count. The mip offset is measured in the decoded format, as
        // the crunched one has no level sizes.
        const size_t imageBytes = size_t(size) / size_t(std::max(data.imageCount, 1));
        pixels = decoded + size_t(image) * imageBytes + size_t(ComputeMipChainSize(data.width, data.height, format, mip));
        return true;
    }
};
}

// Returns an object whose one reference belongs to the caller, who ends it with Release. Without
// `allocate` it carries only the sizes, and `pixels` can be supplied later by AllocatePixels,
// AdoptMappedPixels or direct assignment.
TextureImageData* TextureImageData::Create(int width, int height, int32_t format, int imageSize, int imageCount, int mipCount,
    bool fill, bool allocate, MemLabelId label)
{
    TextureImageData* data = new TextureImageData();
    data->width = width;
    data->height = height;
    data->format = format;
    data->imageSize = imageSize;
    data->imageCount = imageCount;
    data->mipCount = mipCount;
    // Release frees the pixels under this label, so a buffer assigned from outside has to have
    // been allocated with the same one.
    data->label = label;
    if (allocate)
    {
        data->AllocatePixels();
        // The fill covers the tail bytes after the last image too. `fill` has no effect when
        // nothing is allocated.
        if (fill)
            std::memset(data->pixels, 0xCD, data->GetDataSize() + size_t(GetTextureDataTailSize(format)));
    }
    return data;
}

// Allocates once; a later call keeps the existing pixels, whether they are heap memory or a
// mapping.
void TextureImageData::AllocatePixels()
{
    if (pixels != nullptr)
        return;
    // The tail size of the format is added on top of the data. It is not part of GetDataSize, so
    // copies of the whole buffer must add it again, as Clone does.
    const size_t bytes = GetDataSize() + size_t(GetTextureDataTailSize(format));
    // An empty image still asks for one byte, so that its pixel pointer does not depend on what a
    // zero-byte allocation returns.
    pixels = static_cast<uint8_t*>(ZIZAV_MALLOC_ALIGNED(label, bytes == 0 ? 1 : bytes, 16));
}

// Takes over a file mapping as the pixels. If pixels exist already, nothing moves and the caller
// still owns the mapping.
void TextureImageData::AdoptMappedPixels(MappedBytes& bytes)
{
    if (pixels != nullptr)
        return;
    mapping = bytes;
    // Clearing the caller's handle leaves one owner, so the mapping is released once, in Release.
    bytes = MappedBytes {};
    pixels = mapping.data;
}

// The copy gets heap memory of its own even when the source's pixels are a mapping, and starts
// with a separate reference count. A source without pixels gives a copy without pixels.
TextureImageData* TextureImageData::Clone() const
{
    TextureImageData* copy = Create(width, height, format, imageSize, imageCount, mipCount, false, pixels != nullptr, label);
    if (pixels != nullptr)
        std::memcpy(copy->pixels, pixels, GetDataSize() + size_t(GetTextureDataTailSize(format)));
    return copy;
}

void TextureImageData::Release()
{
    // fetch_sub answers the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes writes other threads did before their release visible before
    // the memory is freed.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The mapping is tested first because `pixels` then points into it and must not go to MemFree.
    if (mapping.base != nullptr)
        ReleaseMappedBytes(mapping);
    else if (pixels != nullptr)
        MemFree(pixels, label);
    delete this;
}

// Skips whole images, then the levels above the wanted one. For 8x8 RGBA32 with four levels an
// image takes 256 + 64 + 16 + 4 = 340 bytes, so image 2, mip 1 starts at 2 * 340 + 256 = 936.
// Nothing is range-checked here, and the offsets have no meaning for a crunched stream, which
// callers decode first.
uint8_t* TextureImageData::GetLevel(int image, int mip) const
{
    if (pixels == nullptr)
        return nullptr;
    return pixels + size_t(image) * size_t(imageSize) + size_t(ComputeMipChainSize(width, height, format, mip));
}

// Answers how many top levels to drop: the requested limit, lowered until the first kept level has
// both sides at 8 or more. A 64x16 chain with limit 2 would begin at 16x4, so it falls back to 1,
// which is 32x8. A texture with a single level always answers 0.
int ComputeMipSkip(int width, int height, int mipCount, int limit, bool imageLargerThanData)
{
    limit = std::min(limit, mipCount - 1);
    while (limit > 0)
    {
        if (std::max(width >> limit, 1) >= 8 && std::max(height >> limit, 1) >= 8)
        {
            // One level fewer is dropped in this case: a 64x64 chain with limit 3 starts at level
            // 2 and not at level 3.
            if (imageLargerThanData)
                --limit;
            break;
        }
        --limit;
    }
    // Keeps the answer at 0 or above even for a mip count of 0, where the first clamp makes the
    // limit -1.
    return std::max(0, std::min(limit, mipCount - 1));
}

// The size a side must have for the device to take it. For RGBA32, 100 stays 100 without mips when
// npotSupport is 1, but becomes 128 with mips, which need npotSupport 2. Direct uploads, copy
// layouts and streamed uploads all take their sizes from here.
int GetNextAllowedTextureSize(int size, bool hasMips, int32_t format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int block = GetTextureFormatBlockSize(format);
    // Rounds up to whole blocks, so 10 becomes 12 with blocks of 4.
    size = (size + block - 1) / block * block;
    // On PowerVR with limited support, compressed textures need power-of-two sides even without
    // mips; 12 goes on to 16. IsNPOTSupported makes the same exception, and the two have to agree.
    if (IsCompressedTextureFormat(format) && caps.npotSupport <= 1 && caps.gles.isPowerVR)
        size = NextPow2(size);
    const bool supported = hasMips ? caps.npotSupport >= 2 : caps.npotSupport >= 1;
    return supported ? size : NextPow2(size);
}

namespace
{
// Base-2 logarithm rounded up: 64 gives 6, 65 gives 7, and 0 or 1 gives 0. The difference between
// two sizes' results is the number of halvings between them.
int Log2OfNextPowerOfTwo(int v)
{
    int log = 0;
    while ((1 << log) < v)
        ++log;
    return log;
}
}

uint32_t TextureImageLayout::GetBufferSize() const
{
    // The tail comes once, after the last image, and not after each one.
    return uint32_t(imageSize) * uint32_t(imageCount) + uint32_t(GetTextureDataTailSize(format));
}

namespace
{
// Sizes a copy before any memory is made for it. A 100x50 texture with mips on a device without
// support for such sizes becomes 128x64 with 8 levels; the count follows the enlarged size and not
// the source's own chain.
TextureImageLayout CopyLayout(int width, int height, int32_t format, int imageCount, bool mips)
{
    TextureImageLayout layout;
    layout.format = format;
    layout.width = GetNextAllowedTextureSize(width, mips, format);
    layout.height = GetNextAllowedTextureSize(height, mips, format);
    layout.mipCount = mips ? CalculateMipMapCount3D(layout.width, layout.height, 1) : 1;
    layout.imageSize = ComputeMipChainSize(layout.width, layout.height, format, layout.mipCount);
    layout.imageCount = imageCount;
    return layout;
}

// The blocks a crunched stream decodes to, as image data of their own; null (logged) when the
// stream does not decode.
TextureImageData* DecrunchTextureImageData(const TextureImageData& source)
{
    // As in ReadableLevel::Take, `size` and `format` describe the stream before the call and the
    // decoded blocks after it.
    int size = int(std::min(source.GetDataSize(), size_t(std::numeric_limits<int>::max())));
    int32_t format = source.format;
    // A count of 0 is treated as one image, which also keeps the division below valid.
    const int images = std::max(source.imageCount, 1);
    uint8_t* blocks = DecrunchTextureData(source.pixels, size, format, source.mipCount, source.width, source.height, images, kMemTempAlloc);
    if (blocks == nullptr)
    {
        LogString("Decrunching failed.", 0, "", 0, kLogModeError);
        return nullptr;
    }
    TextureImageData* decoded =
        TextureImageData::Create(source.width, source.height, format, size / images, images, source.mipCount, false, false, kMemTempAlloc);
    // Ownership of the blocks moves into the image data. They were allocated under kMemTempAlloc,
    // the label given to Create, so Release frees them correctly.
    decoded->pixels = blocks;
    return decoded;
}

// Runs `write` on the pixels themselves, or on the blocks of a crunched stream.
template<class Write>
bool WithDecodedSource(const TextureImageData& source, Write write)
{
    // Either way `write` sees levels it can address with GetLevel. Decoded blocks are released as
    // soon as it returns, so it must not keep pointers into them. The answer is false both when
    // decoding fails and when `write` refuses.
    if (!IsCrunchedTextureFormat(source.format))
        return write(source);
    TextureImageData* decoded = DecrunchTextureImageData(source);
    if (decoded == nullptr)
        return false;
    const bool written = write(*decoded);
    decoded->Release();
    return written;
}
}

TextureImageLayout GetUnscaledCopyLayout(int width, int height, int32_t format, int imageCount, bool mips)
{
    // The copy holds decoded blocks, so the layout is computed for the block format and not for
    // the crunched one.
    return CopyLayout(width, height, GetDecrunchedTextureFormat(format), imageCount, mips);
}

TextureImageLayout GetScaledCopyLayout(int width, int height, int32_t format, int imageCount, bool mips)
{
    // Blocks cannot be resampled, so compressed pixels get an RGBA32 layout; other formats keep
    // their own.
    return CopyLayout(width, height, IsCompressedTextureFormat(format) ? 4 : format, imageCount, mips);
}

namespace
{
// The room of a layout holds its images as it says, and they are no smaller than the source.
bool FitsLayout(const TextureImageData& source, const TextureImageLayout& layout)
{
    // The write functions take offsets from the layout's imageSize, so it has to agree with the
    // layout's own sides, format and level count or one image would run into the next.
    return layout.width >= source.width && layout.height >= source.height && layout.imageCount >= source.imageCount &&
           layout.mipCount >= 1 && layout.imageSize == ComputeMipChainSize(layout.width, layout.height, layout.format, layout.mipCount);
}
}

// Places the source unscaled in the top left of the larger layout, level by level, and extends its
// edge into the spare room. `pixels` must hold the whole layout. Answers false without writing
// when the layout does not suit the decoded source.
bool WriteUnscaledCopy(const TextureImageData& input, const TextureImageLayout& layout, uint8_t* pixels)
{
    return WithDecodedSource(input, [&](const TextureImageData& source) {
        const int32_t format = source.format;
        // Blocks of another format would not fit the room made for them.
        if (pixels == nullptr || format != layout.format || !FitsLayout(source, layout))
            return false;
        const bool compressed = IsCompressedTextureFormat(format);
        for (int image = 0; image < source.imageCount; ++image)
            for (int level = 0; level < layout.mipCount; ++level)
            {
                const int tw = std::max(layout.width >> level, 1), th = std::max(layout.height >> level, 1);
                // The largest source level that fits the target level.
                const int down = std::max({Log2OfNextPowerOfTwo(source.width) - Log2OfNextPowerOfTwo(tw),
                    Log2OfNextPowerOfTwo(source.height) - Log2OfNextPowerOfTwo(th), 0});
                // For a 100x50 source in a 128x64 layout, level 1 is 64x32 and takes source level
                // 1, which is 50x25. The clamp keeps the choice within the levels the source has.
                const int from = std::min(down, source.mipCount - 1);
                // The copied area is cut to the target level so that no row or column is written
                // past it.
                const int sw = std::min(std::max(source.width >> from, 1), tw), sh = std::min(std::max(source.height >> from, 1), th);
                uint8_t* target = pixels + size_t(image) * size_t(layout.imageSize) +
                                  size_t(ComputeMipChainSize(layout.width, layout.height, format, level));
                const uint8_t* level0 = source.GetLevel(image, from);
                if (compressed)
                {
                    // Compressed levels are moved as whole blocks, with the padding done in the
                    // same call, since single pixels of a block cannot be addressed.
                    CopyCompressedBlocksPadded(format, level0, sw, sh, target, tw, th, false);
                    continue;
                }
                const ImageReference destination = ImageReference::MakeView(tw, th, GetRowBytesFromWidthAndFormat(tw, format), format, target);
                // The source view may be cut to `sw`, but its row size is that of the full source
                // level; otherwise the rows would shift as soon as the two widths differ.
                destination.BlitImage(
                    ImageReference::MakeView(sw, sh, GetRowBytesFromWidthAndFormat(std::max(source.width >> from, 1), format), format,
                        const_cast<uint8_t*>(level0)),
                    0);
                // Without this the area right of and below the source would keep whatever the
                // buffer held, and filtering at the edge would blend it in.
                PadImageBorder(destination, sw, sh);
            }
        return true;
    });
}

// Resamples level 0 of each image to the layout's size, going through an RGBA32 image, and builds
// the smaller levels from that result. The source's own lower levels are not read, so hand-made
// mips do not survive this path.
bool WriteScaledCopy(const TextureImageData& input, const TextureImageLayout& layout, uint8_t* pixels)
{
    return WithDecodedSource(input, [&](const TextureImageData& source) {
        const int32_t format = source.format;
        const int32_t scaledFormat = layout.format;
        // The result may have the source's format or RGBA32, the two that GetScaledCopyLayout can
        // pick.
        if (pixels == nullptr || !FitsLayout(source, layout) || (scaledFormat != format && scaledFormat != 4))
            return false;
        const int w = layout.width, h = layout.height;
        for (int image = 0; image < source.imageCount; ++image)
        {
            Image level(source.width, source.height, 4);
            if (IsCompressedTextureFormat(format))
                ConvertImage(TextureFormatToPixelFormat(format, false), source.GetLevel(image, 0), 8, level.m_Pixels, source.width,
                    source.height, 1);
            else
                level.BlitImage(ImageReference::MakeView(source.width, source.height, GetRowBytesFromWidthAndFormat(source.width, format),
                                    format, source.GetLevel(image, 0)),
                    0);
            uint8_t* top = pixels + size_t(image) * size_t(layout.imageSize);
            ImageReference::MakeView(w, h, GetRowBytesFromWidthAndFormat(w, scaledFormat), scaledFormat, top).BlitImage(level, 3);
            // The chain is generated in place behind the top level, in the room that imageSize
            // reserved for it.
            if (layout.mipCount > 1)
                CreateMipMaps(top, w, h, 1, scaledFormat);
        }
        return true;
    });
}

namespace
{
// Computes the layout, allocates the copy and lets `write` fill it. The result belongs to the
// caller, or is null when the stream does not decode or `write` refuses.
template<class Write>
TextureImageData* MakeCopy(const TextureImageData& input, bool mips, bool scaled, Write write)
{
    TextureImageData* copy = nullptr;
    // Decoding here means the layout is computed from the block format, and `write`, which would
    // decode a crunched source itself, gets one that passes straight through. The returned bool
    // can be ignored because `copy` carries the outcome.
    WithDecodedSource(input, [&](const TextureImageData& source) {
        const TextureImageLayout layout = scaled ? GetScaledCopyLayout(source.width, source.height, source.format, source.imageCount, mips)
                                                 : GetUnscaledCopyLayout(source.width, source.height, source.format, source.imageCount, mips);
        // The buffer is filled first, so bytes that `write` does not reach, such as the tail, have
        // a fixed value.
        copy = TextureImageData::Create(layout.width, layout.height, layout.format, layout.imageSize, layout.imageCount, layout.mipCount,
            true, true, kMemTexture);
        if (write(source, layout, copy->pixels))
            return true;
        copy->Release();
        copy = nullptr;
        return false;
    });
    return copy;
}
}

TextureImageData* MakeUnscaledCopy(const TextureImageData& source, bool mips)
{
    return MakeCopy(source, mips, false, WriteUnscaledCopy);
}

TextureImageData* MakeScaledCopy(const TextureImageData& source, bool mips)
{
    return MakeCopy(source, mips, true, WriteScaledCopy);
}

namespace
{
bool UploadTexture2DLevels(const TextureUploadRecord& record, GfxDevice& device);
}

// Entry point for uploading one image. Crunched data is decoded into a temporary buffer and sent
// as ordinary blocks; other formats go straight to UploadTexture2DLevels. Answers false when a
// crunched record has no pixels or does not decode.
bool UploadTexture2DData(const TextureUploadRecord& record, GfxDevice& device)
{
    if (!IsCrunchedTextureFormat(record.format))
        return UploadTexture2DLevels(record, device);
    if (record.pixels == nullptr)
        return false;
    // Works on a copy because the decoder overwrites the data size and format, and the caller's
    // record has to keep describing the stream.
    TextureUploadRecord decoded = record;
    uint8_t* blocks = DecrunchTextureData(record.pixels, decoded.dataSize, decoded.format, record.mipCount, record.width, record.height,
        1, kMemTexture);
    if (blocks == nullptr)
    {
        char message[160];
        std::snprintf(message, sizeof(message), "Failed to decompress Crunch texture data (size %dx%d format %d mips %d)", record.width,
            record.height, record.format, record.mipCount);
        LogString(message, 0, "", 0, kLogModeError);
        return false;
    }
    decoded.pixels = blocks;
    // Clears bit 0 of the upload flags for the decoded buffer, which is freed right after the
    // call: 3 becomes 2 and 1 becomes 0.
    decoded.uploadFlags &= ~1u;
    const bool uploaded = UploadTexture2DLevels(decoded, device);
    ZIZAV_FREE(kMemTexture, blocks);
    return uploaded;
}

namespace
{
// Trims the chain at the top, chooses a format the device can sample, converting if needed, and
// makes the device call. The order matters: levels are skipped by their size in the stored format,
// so that must happen before any conversion.
bool UploadTexture2DLevels(const TextureUploadRecord& record, GfxDevice& device)
{
    const uint8_t* pixels = record.pixels;
    int width = record.width, height = record.height;
    // First the levels dropped by the master texture limit. With limit 1, a 1024x1024 chain moves
    // past its first level and goes up as 512x512.
    int skipped = ComputeMipSkip(width, height, record.mipCount, record.masterTextureLimit, record.imageLargerThanData);
    for (int i = 0; i < skipped; ++i)
    {
        pixels += ComputeTextureSize(width, height, record.format);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    // Then further levels until the size fits the device: with a maximum of 2048, a 4096x4096
    // chain loses one more. The last level is kept in any case.
    while (skipped < record.mipCount - 1 && (width > maxSize || height > maxSize))
    {
        pixels += ComputeTextureSize(width, height, record.format);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        ++skipped;
    }
    const int mipCount = record.mipCount - skipped;
    uint32_t pixelFormat = TextureFormatToPixelFormat(record.format, record.colorSpace == 1);
    // Still too large means the chain ran out, for example with a single level. A 1x1 texture goes
    // up instead, so the ID still has something to sample, and the call counts as a success.
    if (width > maxSize || height > maxSize)
    {
        static const uint8_t kFallbackPixel[4] = {0xFF, 0x80, 0x80, 0xFF};
        const uint8_t* fallback = kFallbackPixel;
        uint32_t fallbackFormat = TextureFormatToPixelFormat(5, false);
        // Declared outside the branch below because `fallback` may point into it until the device
        // call.
        std::vector<uint8_t> reordered;
        if (const uint32_t rgba = ReorderedUploadFormat(fallbackFormat))
        {
            ReorderLevels(kFallbackPixel, fallbackFormat, rgba, 1, 1, 1, reordered);
            fallback = reordered.data();
            fallbackFormat = rgba;
        }
        device.UploadTexture2D(record.texture, kTexDim2D, fallback, 4, 1, 1, int(fallbackFormat), 1, record.uploadFlags,
            record.usageMode);
        return true;
    }
    // Covers the remaining levels of a single image, counted from the first one kept.
    int dataSize = ComputeMipChainSize(width, height, record.format, mipCount);
    // Lives until the end of the function, since `pixels` may point into it when the device call
    // is made.
    DecodedLevels decoded;
    if (IsCompressedFormat(pixelFormat) && !DeviceSamples(pixelFormat))
    {
        // The device cannot sample the blocks: every level goes up as RGBA32.
        LogFormatDecompressWarning(pixelFormat);
        // The replacement follows the record's colour space, so sRGB pixels stay sRGB after
        // decoding.
        decoded.pixelFormat = TextureFormatToPixelFormat(4, record.colorSpace == 1);
        const uint8_t* level = pixels;
        for (int mip = 0; mip < mipCount; ++mip)
        {
            const int w = std::max(width >> mip, 1), h = std::max(height >> mip, 1);
            const size_t at = decoded.bytes.size();
            decoded.bytes.resize(at + size_t(w) * h * 4);
            ConvertImage(pixelFormat, level, decoded.pixelFormat, decoded.bytes.data() + at, w, h, 1);
            // The input advances by the compressed size of the level, while the output grows by
            // four bytes per pixel.
            level += ComputeTextureSize(w, h, record.format);
        }
        pixels = decoded.bytes.data();
        // The decoded chain is larger than the blocks, so the size passed to the device has to be
        // taken again.
        dataSize = int(decoded.bytes.size());
        pixelFormat = decoded.pixelFormat;
    }
    else if (const uint32_t rgba = ReorderedUploadFormat(pixelFormat))
    {
        // The device has no form of this channel order: it would give the texture no storage.
        if (pixels != nullptr)
        {
            ReorderLevels(pixels, pixelFormat, rgba, width, height, mipCount, decoded.bytes);
            pixels = decoded.bytes.data();
        }
        // Changed even without pixels, so that the storage is made in a format the device has.
        // dataSize stays valid, as both layouts use four bytes per pixel.
        pixelFormat = rgba;
    }
    device.UploadTexture2D(record.texture, kTexDim2D, pixels, dataSize, width, height, int(pixelFormat), mipCount, record.uploadFlags,
        record.usageMode);
    return true;
}
} // namespace

void Texture2D::RegisterClass()
{
    RegisterObjectClass<Texture2D>(28, "Texture2D");
}

// Starts with no pixels and no device texture. The format is -1 until InitTexture or AfterRead
// sets it, and the ID for the unscaled texture is taken when an upload first needs it.
Texture2D::Texture2D(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
    , m_ImageData(nullptr)
    , m_UnscaledUploaded(false)
    , m_TextureDimension(0)
    , m_Width(0)
    , m_Height(0)
    , m_TextureFormat(-1)
    , m_CompleteImageSize(0)
    , m_ImageCount(0)
    , m_GLWidth(0)
    , m_GLHeight(0)
    , m_CreationFlags(0)
    , m_IsPowerOfTwo(true)
    , m_Uploaded(false)
    , m_IsReadable(true)
    , m_MadeUnreadable(false)
{
}

Texture2D::~Texture2D()
{
    // Drops just the pixels; device textures and the second ID are given back earlier, in
    // PreDestroyCleanup.
    DropImageData();
}

void Texture2D::PreDestroyCleanup()
{
    // A queued upload may still be writing to the device textures released below, so it has to
    // finish first.
    AwaitAsyncUpload();
    UnloadFromGfxDevice(true);
    if (m_UnscaledTexID.IsValid())
    {
        // Unregistering comes before freeing, so a lookup by ID cannot find this object under an
        // ID the device may hand out again.
        UnregisterTextureID(m_UnscaledTexID);
        if (IsGfxDevice())
            GetGfxDevice().FreeTextureID(m_UnscaledTexID);
        m_UnscaledTexID = TextureID();
    }
    Super::PreDestroyCleanup();
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

// Gives up this texture's reference. Other holders keep the block alive, and the null makes a
// repeated call harmless.
void Texture2D::DropImageData()
{
    if (m_ImageData != nullptr)
        m_ImageData->Release();
    m_ImageData = nullptr;
}

// Copy on write: a block with a single reference is changed in place, a shared one is cloned
// first. Call it before taking any level pointer, because it may replace m_ImageData and earlier
// pointers would lead into the old block.
void Texture2D::UnshareImageData()
{
    if (m_ImageData == nullptr || m_ImageData->refCount.load(std::memory_order_acquire) == 1)
        return;
    TextureImageData* copy = m_ImageData->Clone();
    m_ImageData->Release();
    m_ImageData = copy;
}

// Sets size, format and flags and makes a new pixel block. The checks that answer false come
// before the first change, so a refused call leaves the texture as it was. Nothing is uploaded
// here.
bool Texture2D::InitTexture(int width, int height, int32_t format, int flags, int imageCount, int mipCount, void* nativeTexture,
    int nativeDimension)
{
    // Sides from 0 to 16384 pass; an empty texture is allowed.
    if (width >= 16385 || height >= 16385 || width < 0 || height < 0)
    {
        LogTextureError("Texture has out of range width / height", this);
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        LogTextureError("TextureFormat is invalid!", this);
        return false;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (format >= 15 && format <= 22 &&
        !(caps.formatUsage[TextureFormatToPixelFormat(format, false)] & kUsageSample))
    {
        char message[96];
        std::snprintf(message, sizeof(message), "TextureFormat %d is not supported on this platform", format);
        LogTextureError(message, this);
        return false;
    }
    const bool mips = (flags & kMipmapMask) != 0;
    const int glWidth = GetNextAllowedTextureSize(width, mips, format);
    const int glHeight = GetNextAllowedTextureSize(height, mips, format);
    const int fullChain = CalculateMipMapCount3D(glWidth, glHeight, 1);
    // -1 asks for the full chain when mips are wanted and for one level otherwise. Any other count
    // outside 1 to the full chain becomes 1.
    if (mipCount == -1)
        mipCount = mips ? fullChain : 1;
    if (mipCount <= 0 || mipCount > fullChain)
        mipCount = 1;
    int64_t imageSize = 0;
    // The byte count of a crunched stream is not known from its dimensions, so its size stays 0
    // here and SetCrunchedImageData makes the real block.
    if (!IsCrunchedTextureFormat(format))
        imageSize = mips ? ComputeMipChainSize(width, height, format, mipCount) : ComputeTextureSize(width, height, format);
    // The total is taken in 64 bits so that exceeding an int is noticed. One 16384x16384 RGBA32
    // image is 1073741824 bytes; two give 2147483648, one more than an int holds, and are refused.
    const int64_t total = imageSize * std::max(imageCount, 1);
    if (total > std::numeric_limits<int32_t>::max() || total + GetTextureDataTailSize(format) > std::numeric_limits<int32_t>::max())
        return false;
    if (nativeTexture != nullptr && IsGfxDevice())
    {
        GetGfxDevice().RegisterNativeTexture(EnsureTextureID(), nativeTexture, nativeDimension);
        // With this flag no CPU pixels are made below, UploadTexture refuses to send data, and
        // UnloadFromGfxDevice unregisters the native texture.
        flags |= kExternalTexture;
    }
    DropImageData();
    // Runs before m_CreationFlags is replaced, since the unload reads that field to learn what
    // kind of texture it is taking down.
    if (!(flags & kKeepDeviceTexture))
        UnloadFromGfxDevice(true);
    m_TextureDimension = kTexDim2D;
    m_CreationFlags = flags;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_CompleteImageSize = int(imageSize);
    m_ImageCount = imageCount;
    m_GLWidth = glWidth;
    m_GLHeight = glHeight;
    m_MipCount = mipCount;
    if (!(flags & kExternalTexture))
        m_ImageData = TextureImageData::Create(width, height, format, int(imageSize), imageCount, mipCount, !(flags & kDontFillMemory),
            true, GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture);
    // The max keeps a texture with a side of 0 from dividing by zero.
    m_TexelSizeX = 1.0f / float(std::max(glWidth, 1));
    m_TexelSizeY = 1.0f / float(std::max(glHeight, 1));
    m_IsPowerOfTwo = IsPow2Size(width) && IsPow2Size(height);
    return true;
}

// Whether sides that are not powers of two can go up as they are. Mipmapped textures need support
// level 2, others level 1. It follows the same rules as GetNextAllowedTextureSize, so a texture
// accepted here is not enlarged there beyond whole blocks.
bool Texture2D::IsNPOTSupported() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.npotSupport == 0)
        return false;
    if (caps.npotSupport == 1 && caps.gles.isPowerVR && IsCompressedTextureFormat(GetTextureFormat()))
        return false;
    return HasMipMap() ? caps.npotSupport >= 2 : caps.npotSupport >= 1;
}

void Texture2D::ApplySettings()
{
    // Comes before the device check and before Apply, because it may change the filter mode that
    // Apply then sends.
    RestrictFilterForFormat(m_ImageData != nullptr ? m_ImageData->format : GetTextureFormat());
    if (!IsGfxDevice() || !m_TexID.IsValid())
        return;
    m_TextureSettings.Apply(GetGfxDevice(), m_TexID, GetDimension() == 0 ? kTexDim2D : GetDimension(), HasMipMap(), !m_IsPowerOfTwo,
        GetShadowSamplingMode(), GetActiveTextureColorSpace());
    // The second texture gets the same sampler settings, so switching between the two does not
    // change filtering or wrapping.
    if (m_UnscaledUploaded)
        m_TextureSettings.Apply(GetGfxDevice(), m_UnscaledTexID, kTexDim2D, HasMipMap(), false, GetShadowSamplingMode(), GetActiveTextureColorSpace());
}

// Falls back to the main texture, which holds the pixels at their own size whenever no second one
// was needed.
TextureID Texture2D::GetUnscaledTextureID() const
{
    return m_UnscaledUploaded ? m_UnscaledTexID : m_TexID;
}

Vector2f Texture2D::GetTexelSize() const
{
    // Matches the texture that GetUnscaledTextureID hands out: 100x50 answers 0.01 and 0.02, even
    // if the main texture was enlarged to 128x64.
    if (m_UnscaledUploaded)
        return Vector2f(1.0f / float(std::max(m_Width, 1)), 1.0f / float(std::max(m_Height, 1)));
    return Texture::GetTexelSize();
}

// Sends the CPU pixels to the device, resizing them if they need it, applies the sampler settings,
// and drops the pixels of an unreadable texture at the end. External textures and textures without
// image data are logged and left alone.
void Texture2D::UploadTexture()
{
    if (m_ImageData == nullptr)
    {
        if (m_CreationFlags & kExternalTexture)
            LogString("You are trying to upload data for texture created with external texture pointer", 0, "", 0, kLogModeWarning,
                GetInstanceID());
        else
            LogTextureError("No texture data available to upload", this);
        return;
    }
    if (m_ImageData->width == 0 || m_ImageData->height == 0 || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (m_TextureDimension == 1 || m_TextureDimension == 0)
        m_TextureDimension = kTexDim2D;
    const int32_t format = m_ImageData->format;

    // A size the device cannot take is resampled into the allowed size, compressed pixels
    // through RGBA32; a texture used padded sends its pixels unscaled at the top left instead.
    TextureImageData* main = m_ImageData;
    TextureImageData* unscaled = nullptr;
    // The extra reference lets `main` stand for either the original block or a copy; each path
    // then ends with one Release on it.
    main->AddRef();
    const int block = GetTextureFormatBlockSize(format);
    // True for a size that is not whole blocks, or not a power of two where the device needs one.
    // FillAsyncUploadCommand repeats this test for streamed pixels, and both must change together.
    const bool needsScale = (m_Width % block) != 0 || (m_Height % block) != 0 || (!m_IsPowerOfTwo && !IsNPOTSupported());
    if (needsScale)
    {
        const bool padded = m_UsageMode == 6;
        // Crunched pixels are decoded for each copy; a stream that does not decode is not sent.
        TextureImageData* sent = padded ? MakeUnscaledCopy(*m_ImageData, HasMipMap()) : MakeScaledCopy(*m_ImageData, HasMipMap());
        if (sent == nullptr)
        {
            main->Release();
            return;
        }
        // May be null if the copy fails; the main texture still goes up and no second one is made.
        if (!padded)
            unscaled = MakeUnscaledCopy(*m_ImageData, HasMipMap());
        // Returns the extra reference on the original block. The copy in `main` already has its
        // own, which the Release after the upload gives back.
        main->Release();
        main = sent;
        m_GLWidth = main->width;
        m_GLHeight = main->height;
        if (padded)
        {
            // A padded texture keeps its texels one to one, so the texel size is that of the
            // enlarged texture: 1/128 for a width of 100 padded to 128.
            m_TexelSizeX = 1.0f / float(main->width);
            m_TexelSizeY = 1.0f / float(main->height);
        }
    }
    else
    {
        m_TexelSizeX = 1.0f / float(m_Width);
        m_TexelSizeY = 1.0f / float(m_Height);
    }

    int mipCount = main->mipCount;
    const int renderer = device.GetRenderer();
    // Without a settable highest mip level on these renderers, the count is taken from the full
    // chain of the size.
    if ((renderer == 8 || renderer == 11 || renderer == 17) && !GetGraphicsCaps().hasMipMaxLevel)
        mipCount = HasMipMap() ? CalculateMipMapCount3D(main->width, main->height, 1) : 1;
    // Never more levels than the pixels hold, or the upload would read past the end of the buffer.
    mipCount = std::min(mipCount, main->mipCount);

    TextureUploadRecord record;
    record.texture = EnsureTextureID();
    record.pixels = main->pixels;
    record.dataSize = main->imageSize;
    record.width = main->width;
    record.height = main->height;
    record.mipCount = mipCount;
    record.format = main->format;
    record.forcedFallbackFormat = m_ForcedFallbackFormat;
    record.uploadFlags = m_IsReadable ? 3 : 1;
    record.usageMode = m_UsageMode;
    record.colorSpace = GetActiveTextureColorSpace();
    record.masterTextureLimit = GetMasterTextureLimit();
    record.downscaleFallback = m_DownscaleFallback;
    UploadTexture2DData(record, device);
    // Registered after the upload, so FindTextureByID leads from the ID back to this object. Both
    // of its IDs lead to the same texture.
    RegisterTextureID(m_TexID, this);
    m_TextureSettings.Apply(device, m_TexID, kTexDim2D, main->mipCount > 1, !(IsPow2Size(main->width) && IsPow2Size(main->height)),
        GetShadowSamplingMode(), record.colorSpace);
    m_Uploaded = true;
    // record.pixels may be stale from here on. The second upload below copies the record but
    // replaces the pixels, size and format before using it.
    main->Release();
    device.SetTextureName(m_TexID, GetName());
    if (unscaled != nullptr)
    {
        // Code that needs the pixels unscaled (pixel-exact blits, GUI) samples this one.
        if (!m_UnscaledTexID.IsValid())
            m_UnscaledTexID = device.CreateTextureID();
        TextureUploadRecord copy = record;
        copy.texture = m_UnscaledTexID;
        copy.pixels = unscaled->pixels;
        copy.dataSize = unscaled->imageSize;
        copy.width = unscaled->width;
        copy.height = unscaled->height;
        copy.mipCount = unscaled->mipCount;
        copy.format = unscaled->format;
        copy.uploadFlags = 1;
        UploadTexture2DData(copy, device);
        RegisterTextureID(m_UnscaledTexID, this);
        m_TextureSettings.Apply(device, m_UnscaledTexID, kTexDim2D, unscaled->mipCount > 1, false, GetShadowSamplingMode(), record.colorSpace);
        m_UnscaledUploaded = true;
        unscaled->Release();
    }
    // From here the pixels exist only on the device. UploadToGfxDevice reads them from the file
    // again when they are needed.
    if (!m_IsReadable)
        DropImageData();
}

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    // Pixels dropped through Apply cannot be brought back, so an ordinary unload leaves the device
    // texture in place and only a forced one removes it.
    if (m_MadeUnreadable && !forceUnloadAll)
        return;
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (m_CreationFlags & kExternalTexture)
        device.UnregisterNativeTexture(m_TexID);
    if (m_Uploaded)
    {
        device.DeleteTexture(m_TexID);
        // Clearing the flag keeps a second unload from deleting the same texture again. The ID
        // itself survives for the next upload.
        m_Uploaded = false;
    }
    if (m_UnscaledUploaded)
    {
        device.DeleteTexture(m_UnscaledTexID);
        m_UnscaledUploaded = false;
    }
}

void Texture2D::UploadToGfxDevice()
{
    if (m_MadeUnreadable)
        return;
    // An unreadable texture keeps no pixels once uploaded: they come again from its file, under
    // the sampler settings it has now.
    PersistentManager* manager = GetPersistentManagerPtr();
    if (m_ImageData == nullptr && !m_IsReadable && manager != nullptr)
    {
        // The reload reads the stored settings over m_TextureSettings, so changes made at run time
        // are saved before it and put back after.
        const GLTextureSettings settings = m_TextureSettings;
        if (manager->ReloadFromDisk(*this))
        {
            m_TextureSettings = settings;
            ApplySettings();
        }
        return;
    }
    UploadTexture();
}

// Tells whether an unloaded texture could get its pixels again: from memory, or from its file when
// it is persistent. External textures and those made unreadable by Apply have no such source.
bool Texture2D::HasReloadableData() const
{
    if (m_MadeUnreadable || (m_CreationFlags & kExternalTexture))
        return false;
    return m_ImageData != nullptr || m_IsReadable || IsPersistent();
}

void Texture2D::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if (mode & 0x20)
        return;
    // Pixels in memory come first, then the stream. An image that has sizes but no pixels still
    // goes through UploadTexture as the last choice.
    if (m_ImageData != nullptr && m_ImageData->pixels != nullptr)
        UploadTexture();
    else if (RequestAsyncUpload())
    {
        // The device texture is this texture's from now on; the player loop's upload step
        // fills it.
        RegisterTextureID(m_TexID, this);
        if (m_UnscaledUploaded)
            RegisterTextureID(m_UnscaledTexID, this);
        // Set although the pixels are still on their way, so that an unload deletes the device
        // texture.
        m_Uploaded = true;
    }
    else if (m_ImageData != nullptr)
        UploadTexture();
}

// Describes the streamed pixels for the upload queue and updates this texture's sizes as
// UploadTexture would for pixels in memory. May create the second texture ID, so it needs a
// device. Answers false when the fields and the stream disagree.
bool Texture2D::FillAsyncUploadCommand(AsyncUploadDesc& desc)
{
    // Multiplied in 64 bits, so an oversized pair cannot wrap round and match by accident. One
    // 64x64 RGBA32 image without mips must come with a stream of 16384 bytes.
    const int64_t expected = int64_t(m_CompleteImageSize) * m_ImageCount;
    if (m_Width <= 0 || m_Height <= 0 || expected != int64_t(m_StreamData.size))
    {
        LogTextureError("The streamed texture data does not match the texture's size", this);
        return false;
    }
    desc.dimension = GetDimension() == kTexDimCube ? kTexDimCube : kTexDim2D;
    desc.readSize = m_StreamData.size;
    desc.imageSize = uint32_t(m_CompleteImageSize);
    desc.uploadWidth = desc.dataWidth = m_Width;
    desc.uploadHeight = desc.dataHeight = m_Height;
    desc.depthOrImageCount = m_ImageCount;
    desc.format = GetTextureFormat();
    desc.mipCount = m_MipCount;
    desc.usageMode = m_UsageMode;
    desc.uploadFlags = 1;
    // Resizing and the second texture apply to plain 2D textures; cube faces go up at their stored
    // size.
    if (desc.dimension != kTexDim2D)
        return true;
    const int32_t format = desc.format;
    const int block = GetTextureFormatBlockSize(format);
    desc.needsResize = (m_Width % block) != 0 || (m_Height % block) != 0 || (!m_IsPowerOfTwo && !IsNPOTSupported());
    // Compares with the allowed size directly: a second, unscaled texture is wanted when either
    // side would change. Usage mode 6 pads the main texture, whose pixels are unscaled already.
    desc.secondTexture = m_UsageMode != 6 && (GetNextAllowedTextureSize(m_Width, HasMipMap(), format) != m_Width ||
                                                 GetNextAllowedTextureSize(m_Height, HasMipMap(), format) != m_Height);
    if (desc.secondTexture)
    {
        if (!m_UnscaledTexID.IsValid())
            m_UnscaledTexID = GetGfxDevice().CreateTextureID();
        desc.secondTextureID = m_UnscaledTexID;
        // Set before the pixels arrive, so that OnLoaded registers the ID, ApplySettings covers it
        // and an unload deletes it.
        m_UnscaledUploaded = true;
    }
    if (desc.needsResize)
    {
        // The same layout functions serve MakeCopy, so streamed and in-memory pixels end up at the
        // same sizes.
        desc.scaledLayout = GetScaledCopyLayout(m_Width, m_Height, format, m_ImageCount, HasMipMap());
        desc.paddedLayout = GetUnscaledCopyLayout(m_Width, m_Height, format, m_ImageCount, HasMipMap());
    }
    if (desc.needsResize && m_UsageMode == 6)
    {
        const int32_t scaledFormat = IsCompressedTextureFormat(format) ? 4 : format;
        m_GLWidth = GetNextAllowedTextureSize(m_Width, HasMipMap(), scaledFormat);
        m_GLHeight = GetNextAllowedTextureSize(m_Height, HasMipMap(), scaledFormat);
    }
    if (m_UsageMode == 6)
    {
        m_TexelSizeX = 1.0f / float(m_GLWidth);
        m_TexelSizeY = 1.0f / float(m_GLHeight);
    }
    else if (!desc.needsResize)
    {
        // A resized texture outside usage mode 6 reaches neither branch and keeps the texel size
        // it had.
        m_TexelSizeX = 1.0f / float(m_Width);
        m_TexelSizeY = 1.0f / float(m_Height);
    }
    return true;
}

// Only records where the pixels are. With the image data gone, the next OnLoaded finds no pixels
// in memory and turns to the stream.
void Texture2D::SetStreamedPixels(const StreamingInfo& stream)
{
    DropImageData();
    m_IsReadable = false;
    m_StreamData = stream;
}

// The texture must already have a crunched format, for example from InitTexture. The bytes are
// copied, so the caller keeps its buffer, and nothing is uploaded here.
bool Texture2D::SetCrunchedImageData(const uint8_t* stream, int size)
{
    if (!IsCrunchedTextureFormat(m_TextureFormat) || stream == nullptr || size <= 0)
        return false;
    // The stream's length serves as the size of a single image, so the block made here is at least
    // as long as the copy below. This also unloads any earlier device texture.
    AfterRead(m_Width, m_Height, m_TextureFormat, size, 1, m_MipCount, uint32_t(size), true);
    if (m_ImageData == nullptr || m_ImageData->pixels == nullptr)
        return false;
    std::memcpy(m_ImageData->pixels, stream, size_t(size));
    return true;
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        // Both flags are set before the upload: m_IsReadable makes UploadTexture drop the pixels
        // afterwards, and m_MadeUnreadable stops later reloads, as the file may not hold what
        // scripts wrote.
        m_IsReadable = false;
        m_MadeUnreadable = true;
    }
    // Mips of compressed pixels cannot be rebuilt, so those go up with the levels they have.
    if (!IsCompressedTextureFormat(GetTextureFormat()) && updateMipmaps)
        UpdateImageData();
    else
        UpdateImageDataDontTouchMipmap();
}

void Texture2D::UpdateImageData()
{
    // The chain is rebuilt first, so the upload sends levels that match the edited top level.
    RebuildMipMap();
    UploadTexture();
}

void Texture2D::UpdateImageDataDontTouchMipmap()
{
    UploadTexture();
}

void Texture2D::RebuildMipMap()
{
    if (!(m_CreationFlags & kMipmapMask) && !HasMipMap())
        return;
    if (IsCompressedTextureFormat(GetTextureFormat()))
    {
        LogTextureError("Rebuilding mipmaps of compressed textures is not supported", this);
        return;
    }
    if (m_ImageData == nullptr || m_ImageData->pixels == nullptr)
        return;
    // Must come before GetLevel: the levels are written in place, and other holders of the block
    // should not see the change.
    UnshareImageData();
    for (int image = 0; image < m_ImageData->imageCount; ++image)
        CreateMipMaps(m_ImageData->GetLevel(image, 0), m_ImageData->width, m_ImageData->height, 1, m_ImageData->format);
}

// Hands out a view straight into the pixel block, after unsharing it. The view owns nothing and
// goes stale once the block is dropped or replaced, as Apply does when it makes the texture
// unreadable. Compressed formats, missing pixels and out-of-range indices answer false.
bool Texture2D::GetWritableImageReference(ImageReference& image, int imageIndex, int mip)
{
    if (m_ImageData == nullptr || m_ImageData->pixels == nullptr || IsCompressedTextureFormat(m_ImageData->format))
        return false;
    if (imageIndex < 0 || imageIndex >= m_ImageData->imageCount || mip < 0 || mip >= std::max(m_ImageData->mipCount, 1))
        return false;
    UnshareImageData();
    const int w = std::max(m_ImageData->width >> mip, 1), h = std::max(m_ImageData->height >> mip, 1);
    image = ImageReference::MakeView(w, h, GetRowBytesFromWidthAndFormat(w, m_ImageData->format), m_ImageData->format,
        m_ImageData->GetLevel(imageIndex, mip));
    return image.m_Pixels != nullptr;
}

// Blits one image into `destination`, decoding crunched and compressed pixels on the way; the
// texture itself is not changed. Answers false for missing pixels, an unknown image, an empty
// destination or a failed decode.
bool Texture2D::ExtractImage(const ImageReference& destination, int blitMode, bool useFittingMip, int imageIndex) const
{
    if (m_ImageData == nullptr || m_ImageData->pixels == nullptr)
    {
        LogTextureError("Texture is not accessible.", this);
        return false;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageData->imageCount || destination.IsEmpty())
        return false;
    return WithDecodedSource(*m_ImageData, [&](const TextureImageData& source) {
        int level = 0;
        // Picks the smallest level that still covers the destination after rounding to powers of
        // two. From 256x256, a 64x64 destination reads level 2, and a 100x100 one reads level 1 at
        // 128x128. The result stays within the existing levels.
        if (useFittingMip)
            level = std::min(std::max({Log2OfNextPowerOfTwo(source.width) - Log2OfNextPowerOfTwo(destination.m_Width),
                                 Log2OfNextPowerOfTwo(source.height) - Log2OfNextPowerOfTwo(destination.m_Height), 0}),
                std::max(source.mipCount, 1) - 1);
        const int w = std::max(source.width >> level, 1), h = std::max(source.height >> level, 1);
        const uint8_t* pixels = source.GetLevel(imageIndex, level);
        // Declared beside `view` because the view borrows its pixels until the blit is done.
        Image decoded;
        ImageReference view;
        if (IsCompressedTextureFormat(source.format))
        {
            decoded.SetImageSize(w, h, 4, true);
            if (decoded.IsEmpty())
                return false;
            ConvertImage(TextureFormatToPixelFormat(source.format, false), pixels, 8, decoded.m_Pixels, w, h, 1);
            view = decoded;
        }
        else
            view = ImageReference::MakeView(w, h, GetRowBytesFromWidthAndFormat(w, source.format), source.format, const_cast<uint8_t*>(pixels));
        if (view.IsEmpty())
            return false;
        destination.BlitImage(view, blitMode);
        // A plain copy leaves the rest of a larger destination to the source's last row and column.
        if (blitMode == 0)
            PadImageBorder(destination, std::min(w, destination.m_Width), std::min(h, destination.m_Height));
        return true;
    });
}

// Guards the pixel calls; after a true answer m_ImageData is not null and has a size. The message
// separates an empty texture, one that has no data yet and one whose pixels were dropped as
// unreadable.
bool Texture2D::CheckPixelAccess()
{
    char message[512];
    if (m_ImageData != nullptr && m_ImageData->GetDataSize() != 0)
        return true;
    if (m_ImageData != nullptr)
        std::snprintf(message, sizeof(message), "Texture '%s' is degenerate (dimensions %dx%d)", GetName(), m_Width, m_Height);
    else if (m_IsReadable)
        std::snprintf(message, sizeof(message), "Texture '%s' has no data", GetName());
    else
        std::snprintf(message, sizeof(message),
            "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in "
            "the Texture Import Settings.",
            GetName());
    LogOnce(message, kLogModeError, GetInstanceID());
    return false;
}

namespace
{
bool CheckFace(int face, int imageCount, const char* operation, const Object* context)
{
    // An image count of 0 refuses every index.
    if (face >= 0 && face < imageCount)
        return true;
    char message[160];
    std::snprintf(message, sizeof(message), "%s called on an undefined image (valid values are 0 - %d", operation, imageCount - 1);
    LogTextureError(message, context);
    return false;
}

// Checks the mip and face of a block read, then hands `read` the level and its size.
template<class Read>
bool ReadPixelBlock(const TextureImageData& data, const Object* context, int mip, int face, Read read)
{
    if (mip < 0 || mip >= std::max(data.mipCount, 1))
    {
        LogTextureError("Invalid mip level", context);
        return false;
    }
    if (!CheckFace(face, data.imageCount, "GetPixels", context))
        return false;
    const int w = std::max(data.width >> mip, 1), h = std::max(data.height >> mip, 1);
    // Has to stay alive until `read` returns, since it may own the decoded pixels. A crunched
    // texture is decoded in full for each block read, so one large read costs far less than many
    // small ones.
    ReadableLevel level;
    if (!level.Take(data, face, mip))
        return false;
    return read(level, w, h);
}
}

// Changes level 0 in CPU memory. Smaller levels and the device keep their old content until Apply.
void Texture2D::SetPixel(int face, int x, int y, const ColorRGBAf& colour)
{
    if (!CheckPixelAccess())
        return;
    if (!CheckFace(face, m_ImageData->imageCount, "SetPixel", this))
        return;
    ImageReference level;
    if (!GetWritableImageReference(level, face, 0))
    {
        LogTextureError(IsCompressedTextureFormat(m_ImageData->format)
                            ? "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats"
                            : "Unable to retrieve image reference",
            this);
        return;
    }
    ::SetPixel(level, x, y, m_TextureSettings.m_WrapU == 1, m_TextureSettings.m_WrapV == 1, colour);
}

void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, int colourCount, const ColorRGBAf* colours, int mip, int face)
{
    if (blockWidth == 0 || blockHeight == 0)
        return;
    if (!CheckPixelAccess())
        return;
    if (mip < 0 || mip >= std::max(m_ImageData->mipCount, 1))
    {
        LogTextureError("Invalid mip level", this);
        return;
    }
    if (!CheckFace(face, m_ImageData->imageCount, "SetPixels", this))
        return;
    // Before GetLevel, so that the pointer leads into the block this texture alone holds.
    UnshareImageData();
    const int w = std::max(m_ImageData->width >> mip, 1), h = std::max(m_ImageData->height >> mip, 1);
    ::SetPixels(m_ImageData->GetLevel(face, mip), w, h, m_ImageData->format, x, y, blockWidth, blockHeight, colourCount, colours);
}

bool Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight, int mip, ColorRGBAf* out, int face)
{
    // An empty block counts as read: `out` is untouched, and a texture without pixels reports no
    // error.
    if (blockWidth == 0 || blockHeight == 0)
        return true;
    if (!CheckPixelAccess())
        return false;
    return ReadPixelBlock(*m_ImageData, this, mip, face, [&](const ReadableLevel& level, int w, int h) {
        return ::GetPixels(level.pixels, w, h, level.format, x, y, blockWidth, blockHeight, out);
    });
}

bool Texture2D::GetPixelBlock32(int x, int y, int blockWidth, int blockHeight, int mip, ColorRGBA32* out, int face)
{
    if (blockWidth == 0 || blockHeight == 0)
        return true;
    if (!CheckPixelAccess())
        return false;
    return ReadPixelBlock(*m_ImageData, this, mip, face, [&](const ReadableLevel& level, int w, int h) {
        return ::GetPixels32(level.pixels, w, h, level.format, x, y, blockWidth, blockHeight, out);
    });
}

ColorRGBAf Texture2D::GetPixelBilinear(int face, float u, float v)
{
    // Opaque white is the answer whenever the pixels cannot be read.
    ColorRGBAf out(1.0f, 1.0f, 1.0f, 1.0f);
    if (!CheckPixelAccess())
        return out;
    if (!CheckFace(face, m_ImageData->imageCount, "GetPixelBilinear", this))
        return out;
    ReadableLevel level;
    if (!level.Take(*m_ImageData, face, 0))
        return out;
    ::GetPixelBilinear(out, level.pixels, m_ImageData->width, m_ImageData->height, level.format, m_TextureSettings.m_WrapU == 1,
        m_TextureSettings.m_WrapV == 1, u, v);
    return out;
}

// Replaces a whole level of image 0. The array must match the level exactly: mip 1 of a 64x32
// texture takes 32 * 16 = 512 colours.
void Texture2D::SetPixels32(int mip, const ColorRGBA32* colours, int count)
{
    ImageReference level;
    if (!GetWritableImageReference(level, 0, mip))
        return;
    if (count != level.m_Width * level.m_Height)
    {
        LogTextureError("SetPixels32 called with invalid number of pixels in the array", this);
        return;
    }
    // A view over the caller's array with tightly packed RGBA32 rows. The cast is needed because
    // the view type takes a mutable pointer; here it is the source of the blit.
    const ImageReference source(level.m_Width, level.m_Height, level.m_Width * 4, 4, const_cast<ColorRGBA32*>(colours));
    level.BlitImage(source, 0);
}

// Reads a rectangle of the current render target into level 0 of the CPU pixels, clipped to the
// texture. The device texture does not change until the next Apply.
void Texture2D::ReadPixels(int face, int x, int y, int width, int height, int destX, int destY, bool flipVertically,
    bool recalculateMipMaps)
{
    if (destX < 0 || destY < 0 || destX >= m_Width || destY >= m_Height)
    {
        LogTextureError("Trying to read pixels out of bounds", this);
        return;
    }
    if (width < 0 || height < 0)
    {
        LogTextureError("Negative read pixels rectangle width|height", this);
        return;
    }
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // Logged but not refused; the read goes on.
    if (!device.IsInsideFrame() && device.IsRenderingToBackBuffer())
        LogTextureError("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.", this);
    if (face < 0 || face >= m_ImageCount)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "ReadPixels called on undefined image %d (valid values are 0 - %d", face, m_ImageCount - 1);
        LogTextureError(message, this);
        return;
    }
    const int32_t format = GetTextureFormat();
    if (!IsReadPixelsFormat(format, device.GetRenderer()))
    {
        LogTextureError("Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf", this);
        return;
    }
    ImageReference image;
    if (!GetWritableImageReference(image, face, 0))
    {
        LogTextureError("Unable to retrieve image reference", this);
        return;
    }
    if (x < 0)
    {
        // Trims the part left of the source: x = -10 with width 100 becomes x = 0 with width 90.
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    // Cuts the rectangle at the texture's edge: at destX 50 in a 64-wide texture at most 14
    // columns remain. Destinations outside were refused above, so the limit is at least 1.
    width = std::min(width, m_Width - destX);
    height = std::min(height, m_Height - destY);
    if (width <= 0 || height <= 0)
        return;
    device.ReadbackImage(image, x, y, width, height, destX, destY);
    // Flips just the rectangle that was read; the pixels around it stay as they are.
    if (flipVertically)
        ClipImage(image, destX, destY, width, height).FlipImageY();
    if (recalculateMipMaps && ((m_CreationFlags & kMipmapMask) || HasMipMap()))
        RebuildMipMap();
}

// Takes over the sizes read from a file or stream, unloads the old device textures and makes a
// fresh image block. The block exists even when nothing is allocated, so its sizes can be compared
// with the stored byte count before memory is taken.
void Texture2D::AfterRead(int32_t width, int32_t height, int32_t format, int32_t completeImageSize, int32_t imageCount,
    int32_t mipCount, uint32_t byteCount, bool allocate)
{
    // Negative values from a damaged file become 0 here, and the mip count becomes at least 1, so
    // later sizes do not start from negative numbers.
    m_Width = std::max(width, 0);
    m_Height = std::max(height, 0);
    m_TextureFormat = format;
    m_CompleteImageSize = std::max(completeImageSize, 0);
    m_ImageCount = std::max(imageCount, 0);
    m_GLWidth = GetNextAllowedTextureSize(m_Width, mipCount > 1, GetTextureFormat());
    m_GLHeight = GetNextAllowedTextureSize(m_Height, mipCount > 1, GetTextureFormat());
    m_MipCount = std::max(mipCount, 1);
    const bool madeUnreadable = m_MadeUnreadable;
    m_MadeUnreadable = false;
    // Runs before the new pixels exist, so the device does not keep showing the previous content
    // under this ID.
    UnloadFromGfxDevice(true);
    m_MadeUnreadable = madeUnreadable;
    DropImageData();
    m_ImageData = TextureImageData::Create(m_Width, m_Height, GetTextureFormat(), m_CompleteImageSize, m_ImageCount, m_MipCount, false,
        allocate && (byteCount != 0 || m_IsReadable), GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture);
    m_TexelSizeX = 1.0f / float(std::max(m_GLWidth, 1));
    m_TexelSizeY = 1.0f / float(std::max(m_GLHeight, 1));
    m_IsPowerOfTwo = IsPow2Size(m_Width) && IsPow2Size(m_Height);
}

// One function serves reading, writing and type description, with the kind chosen at compile time.
// The order of the calls is the order of the fields in the file, so a new or moved field needs a
// new version and a branch for older files.
template<class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    constexpr TransferKind kind = TransferFunction::kKind;
    constexpr bool reading = kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead;
    // Reading goes into locals, so the members change together in AfterRead, which clamps them and
    // rebuilds what depends on them.
    int32_t width = m_Width, height = m_Height, completeImageSize = m_CompleteImageSize, format = m_TextureFormat;
    int32_t mipCount = m_MipCount, imageCount = m_ImageCount;
    if constexpr (kind == TransferKind::kBinaryWrite)
    {
        if (m_ImageData != nullptr)
        {
            // The image block's values win over the members when writing, so the stored sizes
            // describe the bytes stored with them.
            width = m_ImageData->width;
            height = m_ImageData->height;
            format = m_ImageData->format;
            completeImageSize = m_ImageData->imageSize;
            imageCount = m_ImageData->imageCount;
        }
    }
    transfer.Transfer(width, "m_Width", kTextureSizeMetaFlag);
    transfer.Transfer(height, "m_Height", kTextureSizeMetaFlag);
    transfer.Transfer(completeImageSize, "m_CompleteImageSize", kTextureSizeMetaFlag);
    transfer.Transfer(format, "m_TextureFormat", kHideInEditorMetaFlag);
    if constexpr (kind == TransferKind::kCheckedRead)
    {
        // Version 1 stored a flag in place of a level count. A set flag stands for the full chain
        // of the allowed size: 128x64 gives 8 levels.
        if (transfer.FileVersionAtMost(1))
        {
            bool mipMap = false;
            transfer.Transfer(mipMap, "m_MipMap");
            mipCount = 1;
            if (mipMap)
                mipCount = CalculateMipMapCount3D(GetNextAllowedTextureSize(width, true, format),
                    GetNextAllowedTextureSize(height, true, format), 1);
        }
        else
            transfer.Transfer(mipCount, "m_MipCount", kTextureSizeMetaFlag);
    }
    else
        transfer.Transfer(mipCount, "m_MipCount", kTextureSizeMetaFlag);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount", kTextureSizeMetaFlag);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", kHideInEditorMetaFlag);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_UsageMode, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");

    if constexpr (kind == TransferKind::kBinaryWrite)
    {
        // The format's tail bytes are not stored; the reading side adds room for them itself.
        const uint32_t size = m_ImageData != nullptr && m_ImageData->pixels != nullptr ? uint32_t(m_ImageData->GetDataSize()) : 0;
        transfer.TransferTypelessData(size, size != 0 ? m_ImageData->pixels : nullptr);
    }
    else if constexpr (kind == TransferKind::kTypeTreeBuild)
    {
        transfer.TransferTypelessData("image data", kHideInEditorMetaFlag);
    }
    else if constexpr (reading)
    {
        // The pixel buffer is made once the stored byte count is known, and only when the count is
        // the size the fields before it give: a damaged size field allocates nothing, and a
        // texture whose bytes are missing or short keeps no pixels. Stored bytes are read whether
        // or not the texture is readable: an unreadable one drops them once uploaded.
        const bool allocate = m_IsReadable || (transfer.GetOptions() & 1) != 0;
        // Makes the image block without pixels. It has to come before the typeless data, because
        // the callbacks below compare the stored count with its size.
        AfterRead(width, height, format, completeImageSize, imageCount, mipCount, 1, false);
        struct Placement
        {
            TextureImageData* image;
            bool allocate;

            static void* Place(void* context, uint32_t count)
            {
                Placement& placement = *static_cast<Placement*>(context);
                // A null answer means no buffer, so a count that does not match leaves the texture
                // without pixels.
                if (count != placement.image->GetDataSize() || (count == 0 && !placement.allocate))
                    return nullptr;
                placement.image->AllocatePixels();
                return placement.image->pixels;
            }
            // Pixels read straight from a file of the disk are its mapped pages instead of a
            // copy in fresh memory: most are uploaded and dropped, the rest copy what they write.
            static bool Adopt(void* context, uint32_t count, MappedBytes* bytes)
            {
                Placement& placement = *static_cast<Placement*>(context);
                // Refuses a count that does not match, and also a block that already has pixels,
                // which the mapping would otherwise have to replace.
                if (count != placement.image->GetDataSize() || placement.image->pixels != nullptr)
                    return false;
                // With no mapping passed, the call just answers whether one would be accepted.
                if (bytes != nullptr)
                    placement.image->AdoptMappedPixels(*bytes);
                return true;
            }
        } placement {m_ImageData, allocate};
        uint32_t count = 0;
        if constexpr (kind == TransferKind::kBinaryRead)
            count = transfer.TransferTypelessDataAdopted(&Placement::Adopt, size_t(GetTextureDataTailSize(format)), &Placement::Place, &placement);
        else
            count = transfer.TransferTypelessDataPlaced(&Placement::Place, &placement, "image data");
        uint8_t* buffer = m_ImageData->pixels;
        // Swapping waits until the bytes are in place, and uses the format that AfterRead stored.
        if (buffer != nullptr && transfer.ConvertEndianess())
            SwapPixelUnits(buffer, m_ImageData->GetDataSize(), GetTextureFormat());
        // An unreadable texture with no stored bytes gives up its empty block; OnLoaded then
        // relies on the stream information read next.
        if (count == 0 && !m_IsReadable)
            DropImageData();
    }
    transfer.Transfer(m_StreamData, "m_StreamData");
}

// Cubemap's transfer reads and writes the 2D part through these.
template void Texture2D::Transfer(BinaryWriteTransfer&);
template void Texture2D::Transfer(BinaryReadTransfer&);
template void Texture2D::Transfer(CheckedReadTransfer&);
template void Texture2D::Transfer(TypeTreeBuildTransfer&);
template void Texture2D::Transfer(RemapPPtrTransfer&);

// Makes an empty texture that is ready for InitTexture. Reset comes first, so OnLoaded sees
// default settings; with no pixels and no stream yet, it has nothing to upload.
Texture2D* CreateTexture2DObject(int postLoadMode, MemLabelId label)
{
    Texture2D* texture = CreateObjectOfType<Texture2D>(label);
    texture->Reset();
    texture->OnLoaded(postLoadMode);
    return texture;
}
