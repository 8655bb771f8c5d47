#pragma once

#include <cstdint>

// Reader of crunch streams: the "Hx" container (a big-endian header with CRC-16 checks, one
// offset per mip level), Huffman-coded endpoint and selector palettes, and per-level block
// streams in the newer encoding, where each block names its endpoints by reference to the
// block on its left, above it or diagonally above, or by a delta. Levels unpack into DXT or
// ETC blocks. Streams of the older chunk encoding are recognized by their info and refused.
enum CrunchFormat : uint32_t
{
    kCrunchDXT1 = 0,
    kCrunchDXT3 = 1,
    kCrunchDXT5 = 2,
    kCrunchDXT5CCxY = 3,
    kCrunchDXT5xGxR = 4,
    kCrunchDXT5xGBR = 5,
    kCrunchDXT5AGBR = 6,
    kCrunchDXNXY = 7,
    kCrunchDXNYX = 8,
    kCrunchDXT5A = 9,
    kCrunchETC1 = 10,
    kCrunchETC2 = 11,
    kCrunchETC2A = 12,
    kCrunchETC1S = 13,
    kCrunchETC2AS = 14,
    kCrunchFormatCount = 15
};

// Container facts shared with the writer.
constexpr uint16_t kCrunchSignature = 0x4878; // "Hx"
constexpr uint32_t kCrunchHeaderFixedSize = 70;
constexpr uint32_t kCrunchMaxLevels = 16;
constexpr uint32_t kCrunchMaxFaces = 6;
// Header flag of streams whose levels use the newer per-block reference encoding.
constexpr uint32_t kCrunchHeaderFlagNewerEncoding = 2;

struct CrunchTextureInfo
{
    uint32_t structSize; // the caller sets it to sizeof(CrunchTextureInfo)
    uint32_t width;
    uint32_t height;
    uint32_t levels;
    uint32_t faces;
    uint32_t bytesPerBlock;
    uint32_t userData0;
    uint32_t userData1;
    uint32_t format;        // a CrunchFormat
    uint32_t newerEncoding; // 1 when the levels use the newer encoding
};
static_assert(sizeof(CrunchTextureInfo) == 40);

// CRC-16 of the container (polynomial 0x1021, initial and final inversion).
uint16_t CrunchCRC16(const uint8_t* data, uint32_t size, uint16_t crc = 0);
// Bytes of one block of a crunch format: 8, 16, or 0 for an unknown format.
int GetCrunchFormatBlockBytes(uint32_t format);

// False for a stream whose header is malformed or fails its CRC, or an info of the wrong size.
bool CrunchGetTextureInfo(const void* data, uint32_t size, CrunchTextureInfo* info);

struct CrunchUnpackContext;
// Checks the whole stream and decodes its palettes and tables; null when any of it is bad or
// the stream uses the older encoding. The data must outlive the context.
CrunchUnpackContext* CrunchUnpackBegin(const void* data, uint32_t size);
// Writes the blocks of one level: faces[f] receives face f, rows rowPitch bytes apart, each
// destination faceBytes long. False on a short destination or corrupt level data.
bool CrunchUnpackLevel(CrunchUnpackContext* context, void* const* faces, uint32_t faceBytes, uint32_t rowPitch, uint32_t level);
// Frees the context; false for null.
bool CrunchUnpackEnd(CrunchUnpackContext* context);
