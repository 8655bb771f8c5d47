/*
 * Exercises the codec factories, LZ4 blocks, and LZMA in one-shot and streamed form. The tests
 * build repeatable sample bytes, compress them with the LZ4 compressor or LzmaEncodeBlock, decode
 * them and compare. Because the size arguments carry the capacity in and the result out, they are
 * set afresh before a call that depends on them.
 */
#include "Runtime/Compression/Compression.h"

#include "Platform/Core/Sanitizers.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <malloc.h>
#if COBBLE_ADDRESS_SANITIZER
// The address sanitizer's count of the heap's live bytes.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif
#include <vector>

namespace
{
// Each run of 97 bytes starts with 60 letters cycling from 'a' to 'g', followed by 37 generated
// bytes. The seed is fixed, so failures repeat with the same data.
std::vector<uint8_t> SampleBytes(size_t size)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = 12345;
    for (size_t i = 0; i < size; ++i)
    {
        state = state * 1103515245u + 12345u;
        // Repetitive enough to compress, varied enough to exercise the codecs.
        bytes[i] = uint8_t((i % 97) < 60 ? 'a' + (i % 7) : (state >> 16));
    }
    return bytes;
}

std::vector<uint8_t> LzmaEncoded(const std::vector<uint8_t>& bytes)
{
    // Half as much again plus 1024 bytes leaves room for the property bytes, the end mark and data
    // that barely compresses.
    std::vector<uint8_t> stored(bytes.size() + bytes.size() / 2 + 1024);
    size_t storedSize = stored.size();
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and can't be
    // used in a function that returns a vector.
    EXPECT_TRUE(LzmaEncodeBlock(bytes.data(), bytes.size(), 5, stored.data(), &storedSize));
    stored.resize(storedSize);
    return stored;
}
}

TEST(CompressionFactory, AnswersTheKindOfEachDecompressor)
{
    struct Case
    {
        int kind;
        int answered;
    };
    // Kind 3 is answered with 2: both LZ4 kinds are decoded by one class.
    for (Case c : {Case {1, 1}, Case {2, 2}, Case {3, 2}})
    {
        IDecompressor* decompressor = CreateDecompressor(c.kind, kMemFile);
        ASSERT_NE(decompressor, nullptr) << c.kind;
        EXPECT_EQ(decompressor->GetCompressionType(), c.answered);
        DestroyDecompressor(decompressor, kMemFile);
    }
}

TEST(CompressionFactory, KindNoneIsSilentAndUnknownKindsAreLogged)
{
    ScopedLogCapture log;
    EXPECT_EQ(CreateDecompressor(0, kMemFile), nullptr);
    EXPECT_EQ(CreateCompressor(0, kMemFile), nullptr);
    EXPECT_EQ(log.Count(), 0u);

    // 4 is the first number past the known kinds. Kinds 1 and 3 are known, but there is a
    // compressor only for kind 2, so asking for one logs an error too.
    EXPECT_EQ(CreateDecompressor(4, kMemFile), nullptr);
    EXPECT_EQ(CreateCompressor(1, kMemFile), nullptr);
    EXPECT_EQ(CreateCompressor(3, kMemFile), nullptr);
    EXPECT_EQ(log.Errors(), (std::vector<std::string> {"Decompressing this format (4) is not supported on this platform.",
                                "Compressing this format (1) is not supported on this platform.",
                                "Compressing this format (3) is not supported on this platform."}));
}

TEST(Lz4Compression, RoundTripsABlockAndRefusesStreams)
{
    std::vector<uint8_t> bytes = SampleBytes(100000);
    ICompressor* compressor = CreateCompressor(kCompressionLz4, kMemFile);
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4, kMemFile);
    // Sizing the buffer by the worst case means lack of room can't make Compress fail.
    std::vector<uint8_t> stored(compressor->GetMaxCompressedSize(bytes.size()));
    size_t storedSize = stored.size();
    ASSERT_TRUE(compressor->Compress(bytes.data(), bytes.size(), stored.data(), &storedSize, 5));
    EXPECT_LT(storedSize, bytes.size());

    std::vector<uint8_t> out(bytes.size());
    size_t sourceSize = storedSize;
    size_t outSize = out.size();
    ASSERT_TRUE(decompressor->Decompress(stored.data(), &sourceSize, out.data(), &outSize));
    EXPECT_EQ(outSize, bytes.size());
    EXPECT_EQ(out, bytes);

    void* state = nullptr;
    EXPECT_FALSE(compressor->CreateStreamState(&state, 1));
    EXPECT_FALSE(decompressor->CreateStreamState(&state));
    // Both CreateStreamState calls left state null, and the LZ4 stream functions return false
    // without looking at it.
    EXPECT_FALSE(decompressor->DecompressStream(state, stored.data(), &sourceSize, out.data(), &outSize, true));
    DestroyCompressor(compressor, kMemFile);
    DestroyDecompressor(decompressor, kMemFile);
}

TEST(Lz4Compression, DamagedBlockFails)
{
    std::vector<uint8_t> bytes = SampleBytes(5000);
    ICompressor* compressor = CreateCompressor(kCompressionLz4, kMemFile);
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4, kMemFile);
    std::vector<uint8_t> stored(compressor->GetMaxCompressedSize(bytes.size()));
    size_t storedSize = stored.size();
    ASSERT_TRUE(compressor->Compress(bytes.data(), bytes.size(), stored.data(), &storedSize, 0));
    std::vector<uint8_t> out(bytes.size());
    // Truncated input, and an output too small for the block.
    size_t sourceSize = storedSize / 2;
    size_t outSize = out.size();
    EXPECT_FALSE(decompressor->Decompress(stored.data(), &sourceSize, out.data(), &outSize));
    // The failed call left outSize at 0, so both sizes are set again. This time the input is whole
    // and only the output is short: 100 bytes for a 5000-byte block.
    sourceSize = storedSize;
    outSize = 100;
    EXPECT_FALSE(decompressor->Decompress(stored.data(), &sourceSize, out.data(), &outSize));
    DestroyCompressor(compressor, kMemFile);
    DestroyDecompressor(decompressor, kMemFile);
}

TEST(LzmaCompression, OneShotDecodeCountsThePropertyBytes)
{
    std::vector<uint8_t> bytes = SampleBytes(70000);
    std::vector<uint8_t> stored = LzmaEncoded(bytes);
    IDecompressor* decompressor = CreateDecompressor(kCompressionLzma, kMemFile);
    // Room beyond the block, so the decoder reads on to the end mark.
    std::vector<uint8_t> out(bytes.size() + 64);
    size_t sourceSize = stored.size();
    size_t outSize = out.size();
    ASSERT_TRUE(decompressor->Decompress(stored.data(), &sourceSize, out.data(), &outSize));
    EXPECT_EQ(outSize, bytes.size());
    // The count covers the five property bytes, the stream and its end mark, which is every stored
    // byte.
    EXPECT_EQ(sourceSize, stored.size());
    out.resize(outSize);
    EXPECT_EQ(out, bytes);

    // Three bytes can't hold the properties, so the call is refused before anything is decoded.
    sourceSize = 3;
    EXPECT_FALSE(decompressor->Decompress(stored.data(), &sourceSize, out.data(), &outSize));
    DestroyDecompressor(decompressor, kMemFile);
}

// The bytes the process's heap holds now.
size_t HeapBytes()
{
#if COBBLE_ADDRESS_SANITIZER
    // The sanitizer brings its own allocator, whose blocks mallinfo2 wouldn't see.
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    // Large blocks are mapped apart from the main heap and are counted in hblkhd alone, so a huge
    // dictionary would be missed without it.
    return info.uordblks + info.hblkhd;
#endif
}

TEST(LzmaCompression, AStreamsDictionaryIsBoundedByItsSize)
{
    std::vector<uint8_t> bytes = SampleBytes(20000);
    std::vector<uint8_t> stored = LzmaEncoded(bytes);
    // The properties ask for a 1 GiB dictionary.
    stored[1] = 0;
    stored[2] = 0;
    stored[3] = 0;
    // The highest of the four size bytes: 0x40 << 24 is 1 GiB.
    stored[4] = 0x40;
    IDecompressor* decompressor = CreateDecompressor(kCompressionLzma, kMemFile);
    void* state = nullptr;
    ASSERT_TRUE(decompressor->CreateStreamState(&state, bytes.size()));
    // Taken after the state exists, so the difference covers the output vector and what the
    // decoder allocates on its first call: its tables and a dictionary cut to 20000 bytes.
    // Together they must stay under 1 MiB.
    const size_t before = HeapBytes();
    std::vector<uint8_t> out(bytes.size());
    size_t sourceSize = stored.size();
    size_t outSize = out.size();
    ASSERT_TRUE(decompressor->DecompressStream(state, stored.data(), &sourceSize, out.data(), &outSize, true));
    EXPECT_LT(HeapBytes() - before, size_t(1) << 20);
    EXPECT_EQ(out, bytes);
    decompressor->DestroyStreamState(state);
    DestroyDecompressor(decompressor, kMemFile);
}

TEST(LzmaCompression, StreamFedOneByteAtATimeMatchesOneShot)
{
    std::vector<uint8_t> bytes = SampleBytes(20000);
    std::vector<uint8_t> stored = LzmaEncoded(bytes);
    IDecompressor* decompressor = CreateDecompressor(kCompressionLzma, kMemFile);
    void* state = nullptr;
    ASSERT_TRUE(decompressor->CreateStreamState(&state));

    std::vector<uint8_t> out(bytes.size());
    size_t produced = 0;
    size_t consumed = 0;
    size_t pending = 0;
    // The property bytes must arrive together; then one byte per call.
    while (consumed < stored.size() && produced < out.size())
    {
        pending = consumed == 0 ? kLzmaPropertiesSize : 1;
        size_t sourceSize = pending;
        size_t outSize = out.size() - produced;
        // True only for the call that hands over the final stored byte.
        bool last = consumed + pending == stored.size();
        ASSERT_TRUE(decompressor->DecompressStream(state, stored.data() + consumed, &sourceSize, out.data() + produced, &outSize, last));
        consumed += sourceSize;
        produced += outSize;
        // A call that moves neither count would repeat forever, so it fails the test instead.
        ASSERT_GT(sourceSize + outSize, 0u);
    }
    EXPECT_EQ(produced, bytes.size());
    EXPECT_EQ(out, bytes);

    // A reused state starts a fresh stream.
    ASSERT_TRUE(decompressor->CreateStreamState(&state));
    std::vector<uint8_t> again(bytes.size());
    size_t sourceSize = stored.size();
    size_t outSize = again.size();
    ASSERT_TRUE(decompressor->DecompressStream(state, stored.data(), &sourceSize, again.data(), &outSize, true));
    EXPECT_EQ(again, bytes);

    // Two bytes are fewer than the five the first call of a stream needs.
    size_t shortSize = 2;
    ASSERT_TRUE(decompressor->CreateStreamState(&state));
    EXPECT_FALSE(decompressor->DecompressStream(state, stored.data(), &shortSize, again.data(), &outSize, false));
    EXPECT_FALSE(decompressor->DecompressStream(nullptr, stored.data(), &sourceSize, again.data(), &outSize, false));
    decompressor->DestroyStreamState(state);
    DestroyDecompressor(decompressor, kMemFile);
}
