/*
 * Builds complete serialized files in memory, in either byte order, so that tests can open files
 * whose bytes are known. BuildFile has Metadata write the tables in the byte order of the
 * FileSpec, with one of the two tree writers, and puts a 20-byte big-endian header in front. From
 * format 9 on the object data follows the metadata; before that it comes first.
 */
#pragma once

#include "Runtime/Serialize/SerializeTesting.h"

// Serialized files built byte by byte from the format's tables, independently of any writer:
// one IntHolder object and one external "library/other.assets".
constexpr uint32_t kCommon = 0x80000000u;

struct FileSpec
{
    uint32_t version = 17;
    bool bigEndian = false;
    bool typeTrees = true;
    const char* engineVersion = "2017.4.26f1";
    int32_t platform = 9;
    int32_t value = 42;
    int32_t classID = kIntHolderClassID;
    int64_t pathID = 5;
    // Zero bytes written after the last table but counted in the metadata size, so the tables end
    // before their block does.
    size_t spareBytes = 0;
};

// "Base" (IntHolder) { "m_Value" int } in the blob form.
inline void WriteIntHolderBlob(ByteWriter& w)
{
    // Two nodes and 18 bytes of names: IntHolder and its NUL put m_Value at offset 10, and its 7
    // letters and NUL end at 18. Offsets marked with kCommon point into the common table instead.
    w.U32(2).U32(18);
    w.I16(1).U8(0).U8(0).U32(0).U32(55 | kCommon).I32(4).I32(0).U32(0);
    w.I16(1).U8(1).U8(0).U32(222 | kCommon).U32(10).I32(4).I32(1).U32(0);
    const char strings[] = "IntHolder\0m_Value";
    w.bytes.insert(w.bytes.end(), strings, strings + sizeof(strings));
}

// The same tree in the recursive form.
inline void WriteIntHolderRecursive(ByteWriter& w, uint32_t version, const char* valueType = "int")
{
    w.Text("IntHolder").Text("Base").I32(4);
    if (version == 2)
        w.I32(0);
    // Format 3 stores neither the node's index here nor the flags further down.
    if (version != 3)
        w.I32(0);
    w.I32(0).I32(1);
    if (version != 3)
        w.U32(0);
    w.U32(1);
    w.Text(valueType).Text("m_Value").I32(4);
    if (version == 2)
        w.I32(0);
    if (version != 3)
        w.I32(1);
    w.I32(0).I32(1);
    if (version != 3)
        w.U32(0);
    w.U32(0);
}

inline std::vector<uint8_t> Metadata(const FileSpec& fileSpec, uint32_t objectStart)
{
    const uint32_t v = fileSpec.version;
    ByteWriter w;
    w.bigEndian = fileSpec.bigEndian;
    if (v >= 7)
        w.Text(fileSpec.engineVersion);
    if (v >= 8)
        w.I32(fileSpec.platform);
    if (v >= 13)
        w.U8(fileSpec.typeTrees ? 1 : 0);
    w.I32(1);
    w.I32(fileSpec.classID);
    if (v >= 16)
        w.U8(0);
    if (v >= 17)
        w.I16(-1);
    if (v >= 13)
        w.U32(1).U32(2).U32(3).U32(4);
    // Before format 13 no flag says whether trees are stored, so they are written even when
    // typeTrees is false.
    if (fileSpec.typeTrees || v < 13)
    {
        // Format 11 uses the recursive form again, between two formats with blobs.
        if (v == 10 || v >= 12)
            WriteIntHolderBlob(w);
        else
            WriteIntHolderRecursive(w, v);
    }
    if (v >= 7 && v <= 13)
        w.I32(0);
    w.I32(1);
    if (v >= 14)
        w.AlignFrom(0).I64(fileSpec.pathID);
    else
        w.I32(static_cast<int32_t>(fileSpec.pathID));
    // The start counts from the data offset in format 9 and later, from the start of the file
    // before.
    w.U32(objectStart).U32(4);
    w.I32(v >= 16 ? 0 : fileSpec.classID);
    if (v <= 15)
        w.I16(static_cast<int16_t>(fileSpec.classID));
    if (v <= 10)
        w.I16(0);
    if (v >= 11 && v <= 16)
        w.I16(-1);
    if (v == 15 || v == 16)
        w.U8(0);
    if (v >= 11)
        w.I32(0);
    w.I32(1);
    if (v >= 6)
        w.Text("");
    if (v >= 5)
        w.U32(9).U32(8).U32(7).U32(6).I32(3);
    w.Text("library/other.assets");
    if (v >= 5)
        w.Text("");
    w.Zeros(fileSpec.spareBytes);
    return w.bytes;
}

inline std::vector<uint8_t> BuildFile(const FileSpec& fileSpec)
{
    ByteWriter object;
    object.bigEndian = fileSpec.bigEndian;
    object.I32(fileSpec.value);
    ByteWriter header;
    header.bigEndian = true;
    if (fileSpec.version >= 9)
    {
        const std::vector<uint8_t> metadata = Metadata(fileSpec, 0);
        // Rounds up to 16: 100 bytes of metadata would give (20 + 100 + 15) / 16 * 16 = 128.
        const uint32_t dataOffset = static_cast<uint32_t>((20 + metadata.size() + 15) / 16 * 16);
        const uint32_t fileSize = dataOffset + 4;
        header.U32(static_cast<uint32_t>(metadata.size())).U32(fileSize).U32(fileSpec.version).U32(dataOffset);
        header.U8(fileSpec.bigEndian ? 1 : 0).Zeros(3).Raw(metadata);
        header.Zeros(dataOffset - header.Size()).Raw(object.bytes);
        return header.bytes;
    }
    // Old layout: objects from the start of the file (after the header), metadata at the end.
    const uint32_t objectStart = 20;
    const std::vector<uint8_t> metadata = Metadata(fileSpec, objectStart);
    // The byte order flag stands directly before the tables here and counts as metadata.
    const uint32_t metadataSize = static_cast<uint32_t>(metadata.size() + 1);
    const uint32_t fileSize = objectStart + 4 + metadataSize;
    header.U32(metadataSize).U32(fileSize).U32(fileSpec.version).U32(0).Zeros(4);
    header.Raw(object.bytes).U8(fileSpec.bigEndian ? 1 : 0).Raw(metadata);
    return header.bytes;
}
