/*
 * Turns archive compression kinds into codec objects and implements those objects on top of the
 * LZ4 and LZMA libraries. The factories at the bottom pick a class by number, and callers then
 * work through the interfaces. LZ4 is handled block by block and refuses streams, while LZMA can
 * be decoded in one call or piece by piece. The codec objects hold no data of their own: a
 * stream's progress lives in a state that the caller creates, passes to each decode call and
 * destroys.
 */
#include "Runtime/Compression/Compression.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"

#include <lz4.h>
#include <lzma/LzmaDec.h>

#include <algorithm>
#include <cstring>

namespace
{
// One below the largest int. Sizes are checked against it before they are cast to the int that LZ4
// takes, so a cast can't turn negative.
constexpr size_t kLz4MaxSize = 0x7FFFFFFE;

class Lz4Compressor final : public ICompressor
{
public:
    CompressionType GetCompressionType() const override { return kCompressionLz4; }
    size_t GetMaxCompressedSize(size_t size) const override
    {
        return size > kLz4MaxSize ? 0 : size_t(LZ4_compressBound(int(size)));
    }
    bool Compress(const void* source, size_t sourceSize, void* destination, size_t* destinationSize, int) const override
    {
        if (sourceSize > kLz4MaxSize || *destinationSize > kLz4MaxSize)
            return false;
        // LZ4 returns 0 when the output doesn't fit. That becomes false with a reported size of 0,
        // so a caller must set the size to the capacity again before another try.
        int written = LZ4_compress_default(static_cast<const char*>(source), static_cast<char*>(destination), int(sourceSize),
            int(*destinationSize));
        *destinationSize = written > 0 ? size_t(written) : 0;
        return written > 0;
    }
    bool CreateStreamState(void**, int) const override { return false; }
    void DestroyStreamState(void*) const override {}
    bool CompressStream(void*, const void*, size_t*, void*, size_t*, bool) const override { return false; }
};

class Lz4Decompressor final : public IDecompressor
{
public:
    CompressionType GetCompressionType() const override { return kCompressionLz4; }
    bool Decompress(const void* source, size_t* sourceSize, void* destination, size_t* destinationSize) const override
    {
        if (*sourceSize > kLz4MaxSize || *destinationSize > kLz4MaxSize)
            return false;
        // A negative result means malformed input or too little room and is reported as 0 bytes. A
        // block that decodes to nothing also counts as a failure. LZ4 gives no consumed count, so
        // sourceSize keeps its input value.
        int produced = LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination), int(*sourceSize),
            int(*destinationSize));
        *destinationSize = produced > 0 ? size_t(produced) : 0;
        return produced > 0;
    }
    bool CreateStreamState(void**, uint64_t) const override { return false; }
    void DestroyStreamState(void*) const override {}
    bool DecompressStream(void*, const void*, size_t*, void*, size_t*, bool) const override { return false; }
};

void* LzmaAlloc(void*, size_t size)
{
    // The dictionary size comes from the stored properties: a failed allocation fails the decode.
    return size == 0 ? nullptr : ZIZAV_MALLOC_NULL(kMemFile, size);
}

void LzmaFree(void*, void* address)
{
    if (address != nullptr)
        ZIZAV_FREE(kMemFile, address);
}

ISzAlloc g_LzmaAllocator = {&LzmaAlloc, &LzmaFree};

// Progress of one LZMA stream between DecompressStream calls. The decoder owns its tables and
// dictionary, so LzmaDec_Free must run before the struct is cleared or freed.
struct LzmaStreamState
{
    CLzmaDec decoder;
    bool propertiesRead;
    uint64_t streamSize;
};

class LzmaDecompressor final : public IDecompressor
{
public:
    CompressionType GetCompressionType() const override { return kCompressionLzma; }

    bool Decompress(const void* source, size_t* sourceSize, void* destination, size_t* destinationSize) const override
    {
        if (*sourceSize < kLzmaPropertiesSize)
            return false;
        const Byte* bytes = static_cast<const Byte*>(source);
        SizeT inSize = *sourceSize - kLzmaPropertiesSize;
        SizeT outSize = *destinationSize;
        ELzmaStatus status;
        // The property bytes at the front are passed separately, and the stream starts after them.
        // LZMA_FINISH_ANY accepts a destination that fills up before the stream ends, while input
        // that runs out too early is an error.
        SRes result = LzmaDecode(static_cast<Byte*>(destination), &outSize, bytes + kLzmaPropertiesSize, &inSize, bytes,
            kLzmaPropertiesSize, LZMA_FINISH_ANY, &status, &g_LzmaAllocator);
        *sourceSize = inSize + kLzmaPropertiesSize;
        *destinationSize = outSize;
        return result == SZ_OK;
    }

    bool CreateStreamState(void** state, uint64_t streamSize) const override
    {
        LzmaStreamState* stream = static_cast<LzmaStreamState*>(*state);
        if (stream == nullptr)
        {
            stream = static_cast<LzmaStreamState*>(ZIZAV_MALLOC_ALIGNED(kMemFile, sizeof(LzmaStreamState), 16));
            std::memset(stream, 0, sizeof(LzmaStreamState));
            *state = stream;
        }
        else
        {
            // Free before the memset, which would otherwise wipe the only pointers to the old
            // tables and dictionary.
            LzmaDec_Free(&stream->decoder, &g_LzmaAllocator);
            std::memset(stream, 0, sizeof(LzmaStreamState));
        }
        // Construct only marks the decoder as empty. Its buffers are allocated by
        // DecompressStream, once the property bytes are known.
        LzmaDec_Construct(&stream->decoder);
        stream->propertiesRead = false;
        stream->streamSize = streamSize;
        return true;
    }

    void DestroyStreamState(void* state) const override
    {
        LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
        if (stream == nullptr)
            return;
        LzmaDec_Free(&stream->decoder, &g_LzmaAllocator);
        ZIZAV_FREE(kMemFile, stream);
    }

    // Decodes as much as the input and output windows allow and reports both amounts, so the
    // caller resumes at the first unconsumed byte. The first call must hold all five property
    // bytes. Running out of input is a success with partial output. On failure the two sizes are
    // left as they came in.
    bool DecompressStream(void* state, const void* source, size_t* sourceSize, void* destination, size_t* destinationSize,
        bool lastPiece) const override
    {
        LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
        if (stream == nullptr)
            return false;
        const Byte* in = static_cast<const Byte*>(source);
        size_t inLeft = *sourceSize;
        size_t consumed = 0;
        if (!stream->propertiesRead)
        {
            if (inLeft < kLzmaPropertiesSize)
                return false;
            // The tables and the dictionary: windows are decoded out of the decoder's own buffer.
            // No match reaches further back than the stream is long: a dictionary larger than
            // the stream is never used, and one of 4 GiB would be allocated for nothing.
            Byte properties[kLzmaPropertiesSize];
            std::memcpy(properties, in, kLzmaPropertiesSize);
            // Bytes 1 to 4 hold the dictionary size, low byte first: 0, 0, 0, 0x40 gives
            // 0x40000000, which is 1 GiB.
            uint32_t dictionary = uint32_t(properties[1]) | uint32_t(properties[2]) << 8 | uint32_t(properties[3]) << 16 | uint32_t(properties[4]) << 24;
            // With a streamSize of 20000 that 1 GiB is cut to 20000 bytes; a streamSize of 100
            // gives 4096. The default UINT64_MAX exceeds every 32-bit size, so nothing is cut.
            const uint64_t needed = std::max<uint64_t>(stream->streamSize, 1u << 12);
            if (dictionary > needed)
            {
                dictionary = uint32_t(needed);
                for (int i = 0; i < 4; ++i)
                    properties[1 + i] = Byte(dictionary >> (8 * i));
            }
            if (LzmaDec_Allocate(&stream->decoder, properties, kLzmaPropertiesSize, &g_LzmaAllocator) != SZ_OK)
                return false;
            LzmaDec_Init(&stream->decoder);
            stream->propertiesRead = true;
            consumed = kLzmaPropertiesSize;
            inLeft -= kLzmaPropertiesSize;
        }
        Byte* out = static_cast<Byte*>(destination);
        size_t produced = 0;
        const size_t capacity = *destinationSize;
        while (produced < capacity)
        {
            SizeT outChunk = capacity - produced;
            SizeT inChunk = inLeft;
            ELzmaStatus status;
            SRes result = LzmaDec_DecodeToBuf(&stream->decoder, out + produced, &outChunk, in + consumed, &inChunk,
                lastPiece ? LZMA_FINISH_END : LZMA_FINISH_ANY, &status);
            consumed += inChunk;
            inLeft -= inChunk;
            produced += outChunk;
            if (result != SZ_OK)
                return false;
            if (status == LZMA_STATUS_FINISHED_WITH_MARK || status == LZMA_STATUS_NEEDS_MORE_INPUT)
                break;
            // Nothing decoded and nothing consumed: no further progress is possible.
            if (outChunk == 0 && inChunk == 0)
                break;
        }
        *sourceSize = consumed;
        *destinationSize = produced;
        return true;
    }
};
}

ICompressor* CreateCompressor(int kind, MemLabelId label)
{
    if (kind == kCompressionNone)
        return nullptr;
    if (kind == kCompressionLz4)
        return ZIZAV_NEW(Lz4Compressor, label)();
    // Kind 3 lands here too: it can be read but not written.
    LogString(Format("Compressing this format (%d) is not supported on this platform.", kind).c_str(), 0, "", 0, kLogModeError);
    return nullptr;
}

IDecompressor* CreateDecompressor(int kind, MemLabelId label)
{
    switch (kind)
    {
    case kCompressionNone:
        return nullptr;
    case kCompressionLzma:
        return ZIZAV_NEW(LzmaDecompressor, label)();
    // Both LZ4 kinds share one block format, so the object made for kind 3 reports kind 2.
    case kCompressionLz4:
    case kCompressionLz4HC:
        return ZIZAV_NEW(Lz4Decompressor, label)();
    default:
        LogString(Format("Decompressing this format (%d) is not supported on this platform.", kind).c_str(), 0, "", 0,
            kLogModeError);
        return nullptr;
    }
}

void DestroyCompressor(ICompressor* compressor, MemLabelId label)
{
    ZIZAV_DELETE(compressor, label);
}

void DestroyDecompressor(IDecompressor* decompressor, MemLabelId label)
{
    ZIZAV_DELETE(decompressor, label);
}
