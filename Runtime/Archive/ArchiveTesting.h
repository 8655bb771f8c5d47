/*
 * Turns an ArchiveLayout, a plain description of blocks and nodes, into the complete bytes of an
 * archive held in memory. BuildArchive does the assembly: it stores the blocks, writes the blocks
 * info beside them, and then prepends a header whose sizes come from those results. Concatenated
 * gives the uncompressed bytes that a reader of the same layout should return. The offset
 * constants at the end let a test find single header fields in the built bytes.
 */
#pragma once

// Test helpers: archives built byte by byte from the format's tables, so the reader cannot
// agree with a writer on a wrong format.

#include "Runtime/Compression/Compression.h"

#include <lz4.h>
#include <lz4hc.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ArchiveTesting
{
using Bytes = std::vector<uint8_t>;

// Writes big-endian, highest byte first: 0x0102 with width 2 becomes 01 02. Bits above the width
// are dropped silently.
inline void PutUInt(Bytes& out, uint64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// Strings are stored with a terminating zero and no length, so "5.x.x" takes 6 bytes.
inline void PutString(Bytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// Nine of every 13 bytes are letters from A to E and the other four are scattered values, so the
// data compresses but is not trivial. The same size and seed give the same bytes; seed 3 starts
// with 'D'.
inline Bytes Pattern(size_t size, uint32_t seed)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t((i % 13) < 9 ? 'A' + (i + seed) % 5 : (i * 2654435761u + seed) >> 13);
    return bytes;
}

// The stored form of bytes in a compression kind.
inline Bytes Store(const Bytes& bytes, int kind)
{
    if (kind == kCompressionNone)
        return bytes;
    // Twice the input plus 1024 exceeds LZ4's worst-case growth, so incompressible and very small
    // inputs fit as well.
    Bytes stored(bytes.size() * 2 + 1024);
    if (kind == kCompressionLzma)
    {
        // Passed in as the room available and read back as the encoded length.
        size_t size = stored.size();
        LzmaEncodeBlock(bytes.data(), bytes.size(), 5, stored.data(), &size);
        stored.resize(size);
        return stored;
    }
    int size = kind == kCompressionLz4HC ? LZ4_compress_HC(reinterpret_cast<const char*>(bytes.data()),
                                               reinterpret_cast<char*>(stored.data()), int(bytes.size()), int(stored.size()), 9)
                                         : LZ4_compress_default(reinterpret_cast<const char*>(bytes.data()),
                                               reinterpret_cast<char*>(stored.data()), int(bytes.size()), int(stored.size()));
    stored.resize(size_t(size));
    return stored;
}

// The data is given uncompressed and BuildArchive applies the kind. The streamed mark sets a flag
// and does not change how the bytes are stored.
struct Block
{
    Bytes data;
    int kind = kCompressionNone;
    bool streamed = false;
};

// Offset and size are written as given and not checked against the blocks, so a test can also
// describe nodes that lie outside the data.
struct Node
{
    std::string path;
    uint64_t offset;
    uint64_t size;
    uint32_t flags = 0;
};

// The defaults describe an archive with uncompressed blocks info placed directly after the header.
// The extra flags are combined with those BuildArchive sets itself.
struct ArchiveLayout
{
    std::vector<Block> blocks;
    std::vector<Node> nodes;
    int infoKind = kCompressionNone;
    bool infoAtEnd = false;
    uint32_t version = 6;
    std::string signature = "ZizavFS";
    uint32_t extraFlags = 0;
};

// The uncompressed bytes of every block back to back.
inline Bytes Concatenated(const ArchiveLayout& layout)
{
    Bytes all;
    for (const Block& block : layout.blocks)
        all.insert(all.end(), block.data.begin(), block.data.end());
    return all;
}

// The blocks are stored first because the blocks info records their stored sizes, and the header
// comes last because it needs the size of everything.
inline Bytes BuildArchive(const ArchiveLayout& layout)
{
    Bytes info(16, 0);
    PutUInt(info, layout.blocks.size(), 4);
    Bytes data;
    for (const Block& block : layout.blocks)
    {
        Bytes stored = Store(block.data, block.kind);
        PutUInt(info, block.data.size(), 4);
        PutUInt(info, stored.size(), 4);
        PutUInt(info, uint32_t(block.kind) | (block.streamed ? 0x40 : 0), 2);
        data.insert(data.end(), stored.begin(), stored.end());
    }
    PutUInt(info, layout.nodes.size(), 4);
    for (const Node& node : layout.nodes)
    {
        PutUInt(info, node.offset, 8);
        PutUInt(info, node.size, 8);
        PutUInt(info, node.flags, 4);
        PutString(info, node.path);
    }
    Bytes storedInfo = Store(info, layout.infoKind);

    Bytes header;
    PutString(header, layout.signature);
    PutUInt(header, layout.version, 4);
    PutString(header, "5.x.x");
    PutString(header, "2017.4.26f1");
    uint32_t flags = uint32_t(layout.infoKind) | 0x40 | (layout.infoAtEnd ? 0x80 : 0) | layout.extraFlags;
    // The 20 bytes are the fields written below: 8 for the total, 4 for each of the two info sizes
    // and 4 for the flags. Flag 0x100 lengthens the header by one byte.
    size_t headerSize = header.size() + 20 + ((flags & 0x100) ? 1 : 0);
    uint64_t total = headerSize + storedInfo.size() + data.size();
    PutUInt(header, total, 8);
    PutUInt(header, storedInfo.size(), 4);
    PutUInt(header, info.size(), 4);
    PutUInt(header, flags, 4);
    // Fills the extra byte with zero when flag 0x100 is set; otherwise the length already matches.
    header.resize(headerSize, 0);

    Bytes archive = header;
    if (layout.infoAtEnd)
    {
        archive.insert(archive.end(), data.begin(), data.end());
        archive.insert(archive.end(), storedInfo.begin(), storedInfo.end());
    }
    else
    {
        archive.insert(archive.end(), storedInfo.begin(), storedInfo.end());
        archive.insert(archive.end(), data.begin(), data.end());
    }
    return archive;
}

// Offsets of the header fields after the two version strings "5.x.x" and "2017.4.26f1".
constexpr size_t kTestVersionOffset = 8;
// This is 30: 8 for the default signature with its zero, 4 for the version, then 6 and 12 for the
// two strings. A layout with a signature of another length shifts it.
constexpr size_t kTestArchiveSizeOffset = 8 + 4 + 6 + 12;
// Two 4-byte sizes start here, the stored one and then the uncompressed one.
constexpr size_t kTestInfoSizesOffset = kTestArchiveSizeOffset + 8;
constexpr size_t kTestFlagsOffset = kTestInfoSizesOffset + 8;
// This is 50, which holds for layouts without flag 0x100.
constexpr size_t kTestHeaderSize = kTestFlagsOffset + 4;
}
