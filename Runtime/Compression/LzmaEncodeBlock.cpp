/*
 * Encodes a block with the LZMA library, using allocation callbacks that go through the program's
 * own allocator, and lays out the property bytes followed by the stream.
 */
#include "Runtime/Compression/Compression.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <lzma/LzmaEnc.h>

namespace
{
void* LzmaEncoderAlloc(void*, size_t size)
{
    return size == 0 ? nullptr : ZIZAV_MALLOC_ALIGNED(kMemFile, size, 16);
}

void LzmaEncoderFree(void*, void* address)
{
    if (address != nullptr)
        ZIZAV_FREE(kMemFile, address);
}

ISzAlloc g_LzmaEncoderAllocator = {&LzmaEncoderAlloc, &LzmaEncoderFree};
}

bool LzmaEncodeBlock(const void* source, size_t size, int level, void* destination, size_t* destinationSize)
{
    // Without this check the subtraction below would wrap to a huge capacity.
    if (*destinationSize < kLzmaPropertiesSize)
        return false;
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = level;
    // 1 MiB, set after LzmaEncProps_Init because that call fills in the fields.
    props.dictSize = 1u << 20;
    props.writeEndMark = 1;
    Byte* out = static_cast<Byte*>(destination);
    SizeT outSize = *destinationSize - kLzmaPropertiesSize;
    SizeT propsSize = kLzmaPropertiesSize;
    SRes result = LzmaEncode(out + kLzmaPropertiesSize, &outSize, static_cast<const Byte*>(source), size, &props, out, &propsSize,
        props.writeEndMark, nullptr, &g_LzmaEncoderAllocator, &g_LzmaEncoderAllocator);
    // Decoders expect the stream right after five property bytes.
    if (result != SZ_OK || propsSize != kLzmaPropertiesSize)
        return false;
    *destinationSize = outSize + kLzmaPropertiesSize;
    return true;
}
