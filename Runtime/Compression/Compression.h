#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>

// Block compression kinds, the numbers archive flags carry.
enum CompressionType
{
    kCompressionNone = 0,
    kCompressionLzma = 1,
    kCompressionLz4 = 2,
    // Written by high-compression LZ4; decoded like kCompressionLz4.
    kCompressionLz4HC = 3,
    kCompressionCount = 4,
};

// Writes blocks of one compression kind.
class ICompressor
{
public:
    virtual ~ICompressor() = default;
    virtual CompressionType GetCompressionType() const = 0;
    virtual size_t GetMaxCompressedSize(size_t size) const = 0;
    // destinationSize: in the capacity, out the compressed size.
    virtual bool Compress(const void* source, size_t sourceSize, void* destination, size_t* destinationSize, int level) const = 0;
    virtual bool CreateStreamState(void** state, int level) const = 0;
    virtual void DestroyStreamState(void* state) const = 0;
    virtual bool CompressStream(void* state, const void* source, size_t* sourceSize, void* destination, size_t* destinationSize,
        bool lastPiece) const = 0;
};

// Reads blocks of one compression kind.
class IDecompressor
{
public:
    virtual ~IDecompressor() = default;
    virtual CompressionType GetCompressionType() const = 0;
    // sourceSize: in the stored size, out the bytes consumed; destinationSize: in the capacity,
    // out the bytes produced.
    virtual bool Decompress(const void* source, size_t* sourceSize, void* destination, size_t* destinationSize) const = 0;
    // An empty state is allocated; an existing one is reset for a new stream, which decodes
    // to at most `streamSize` bytes (buffers the stream asks for are bounded by it).
    virtual bool CreateStreamState(void** state, uint64_t streamSize = UINT64_MAX) const = 0;
    virtual void DestroyStreamState(void* state) const = 0;
    virtual bool DecompressStream(void* state, const void* source, size_t* sourceSize, void* destination, size_t* destinationSize,
        bool lastPiece) const = 0;
};

// None for kind 0 (silently) and for kinds that cannot be written here (logged).
ICompressor* CreateCompressor(int kind, MemLabelId label);
// None for kind 0 (silently) and for unknown kinds (logged).
IDecompressor* CreateDecompressor(int kind, MemLabelId label);
void DestroyCompressor(ICompressor* compressor, MemLabelId label);
void DestroyDecompressor(IDecompressor* decompressor, MemLabelId label);

// The 5 property bytes every stored LZMA stream begins with.
constexpr size_t kLzmaPropertiesSize = 5;

// LZMA-encodes a whole block into its stored form: the property bytes, then the stream
// (with an end mark). The data tool and tests write LZMA blocks with it.
bool LzmaEncodeBlock(const void* source, size_t size, int level, void* destination, size_t* destinationSize);
