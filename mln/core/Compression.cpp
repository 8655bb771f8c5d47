/*
 * Packs a string into a 13-byte header followed by an LZMA stream, and unpacks it again. compress
 * encodes behind the space kept for the header and fills in the length afterwards; uncompress
 * tests the header's length against the caller's limit before it decodes. Both hand the LZMA
 * library the same malloc-based allocator.
 */
#include "mln/core/Compression.h"

#include <lzma/LzmaDec.h>
#include <lzma/LzmaEnc.h>

#include <cstdlib>
#include <stdexcept>

namespace mln
{
namespace
{
constexpr size_t kHeaderSize = 13;

void* lzmaAlloc(void*, size_t size)
{
    return malloc(size);
}

void lzmaFree(void*, void* address)
{
    free(address);
}

ISzAlloc g_lzmaAllocator = {&lzmaAlloc, &lzmaFree};
}

std::string Compression::compress(const std::string& data)
{
    const size_t n = data.size();
    // Leaves room for input that does not shrink: 300 bytes get 300 + 100 + 128 = 528, and an
    // empty string still gets 128 for the header and end marker.
    std::string out(n + n / 3 + 128, '\0');
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.dictSize = 16384;
    SizeT encodedLength = out.size() - kHeaderSize;
    SizeT propsSize = LZMA_PROPS_SIZE;
    Byte* bytes = reinterpret_cast<Byte*>(out.data());
    LzmaEncode(bytes + kHeaderSize, &encodedLength, reinterpret_cast<const Byte*>(data.data()), n, &props, bytes, &propsSize,
        1, nullptr, &g_lzmaAllocator, &g_lzmaAllocator);
    // Bytes 9 to 12, the upper half of the length, keep the zeros that out was filled with.
    for (int i = 0; i < 4; ++i)
        bytes[5 + i] = Byte((uint64_t(n) >> (8 * i)) & 0xFF);
    out.resize(kHeaderSize + encodedLength);
    return out;
}

std::string Compression::uncompress(const std::string& data, size_t maxLength)
{
    // A header cut short cannot be read: refused like an unknown size.
    if (data.size() < kHeaderSize)
        throw std::runtime_error("invalid format");
    const Byte* bytes = reinterpret_cast<const Byte*>(data.data());
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= uint32_t(bytes[5 + i]) << (8 * i);
    // Tested before the limit, so this value counts as a bad format even if maxLength would admit
    // it.
    if (length == 0xFFFFFFFFu)
        throw std::runtime_error("invalid format");
    if (length > maxLength)
        throw std::runtime_error("too long");
    std::string out(length, '\0');
    SizeT outLength = length;
    SizeT inLength = data.size() - kHeaderSize;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    const SRes result = LzmaDecode(reinterpret_cast<Byte*>(out.data()), &outLength, bytes + kHeaderSize, &inLength, bytes,
        LZMA_PROPS_SIZE, LZMA_FINISH_END, &status, &g_lzmaAllocator);
    // A stream may end at its marker or exactly at the announced length.
    const bool ended = status == LZMA_STATUS_FINISHED_WITH_MARK || status == LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK;
    // A stream whose marker comes early can decode without an error yet leave outLength short,
    // hence the last test.
    if (result != SZ_OK || !ended || outLength != length)
        throw std::runtime_error("invalid format");
    return out;
}

} // namespace mln
