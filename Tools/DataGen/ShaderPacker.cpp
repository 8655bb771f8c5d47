/*
 * Serializes compiled shader programs and packs them for storage in three stages.
 * WriteBinaryProgramData turns one description into bytes, BuildProgramBlob joins several such
 * entries behind a table of offsets, and PackProgramChunks compresses one blob per platform into a
 * single run of bytes. The formats carry no field names, so a reader depends wholly on the order
 * of the writes here.
 */
#include "Tools/DataGen/writing/ShaderPacker.h"

#include "Runtime/Shaders/ShaderLab/Shader.h"

#include <lz4.h>

namespace
{
// Lowest byte first whatever the host's own order: 0x01020304 becomes 04 03 02 01.
void PutWord(std::vector<uint8_t>& out, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(word >> (8 * i)));
}

// The length written is the unpadded one; "abcde" gives 5, its five bytes and three zeros. Padding
// is counted from the start of the whole buffer, which works because words and padded strings keep
// every string's start on a multiple of four.
void PutBytes(std::vector<uint8_t>& out, const std::string& bytes)
{
    PutWord(out, uint32_t(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
    while (out.size() % 4 != 0)
        out.push_back(0);
}

void PutParameter(std::vector<uint8_t>& out, const BinaryProgramDesc::Parameter& parameter)
{
    PutBytes(out, parameter.name);
    PutWord(out, parameter.type);
    PutWord(out, parameter.rows);
    PutWord(out, parameter.columns);
    PutWord(out, parameter.matrix ? 1 : 0);
    PutWord(out, parameter.arraySize);
    PutWord(out, parameter.index);
}
}

std::vector<uint8_t> WriteBinaryProgramData(const BinaryProgramDesc& desc)
{
    std::vector<uint8_t> out;
    PutWord(out, desc.version);
    PutWord(out, desc.programType);
    for (int i = 0; i < 4; ++i)
        PutWord(out, 0);
    PutWord(out, uint32_t(desc.keywords.size()));
    for (const std::string& keyword : desc.keywords)
        PutBytes(out, keyword);
    PutBytes(out, desc.code);
    PutWord(out, desc.sourceMap);
    PutWord(out, uint32_t(desc.channels.size()));
    for (const auto& channel : desc.channels)
    {
        PutWord(out, channel.first);
        PutWord(out, channel.second);
    }
    PutWord(out, uint32_t(desc.constantBuffers.size()));
    for (const BinaryProgramDesc::ConstantBuffer& buffer : desc.constantBuffers)
    {
        PutBytes(out, buffer.name);
        PutWord(out, buffer.size);
        PutWord(out, uint32_t(buffer.parameters.size()));
        for (const BinaryProgramDesc::Parameter& parameter : buffer.parameters)
            PutParameter(out, parameter);
        // The comparison is strict: a description of exactly this version gets no struct count at
        // all, not a count of zero.
        if (desc.version > 201703279)
        {
            PutWord(out, uint32_t(buffer.structs.size()));
            for (const BinaryProgramDesc::Struct& structure : buffer.structs)
            {
                PutBytes(out, structure.name);
                PutWord(out, structure.index);
                PutWord(out, structure.arraySize);
                PutWord(out, structure.structSize);
                PutWord(out, uint32_t(structure.members.size()));
                for (const BinaryProgramDesc::Parameter& member : structure.members)
                    PutParameter(out, member);
            }
        }
    }
    PutWord(out, uint32_t(desc.bindings.size()));
    for (const BinaryProgramDesc::Binding& binding : desc.bindings)
    {
        PutBytes(out, binding.name);
        PutWord(out, binding.kind);
        PutWord(out, binding.index);
        PutWord(out, binding.third);
        // The extra word depends on the binding's kind as well as the version, so bindings in one
        // program can differ in length.
        if (binding.kind == 0 && desc.version > 201708219)
            PutWord(out, binding.multisampled);
    }
    return out;
}

std::vector<uint8_t> BuildProgramBlob(const std::vector<std::vector<uint8_t>>& entries)
{
    std::vector<uint8_t> out;
    PutWord(out, uint32_t(entries.size()));
    // The first entry starts behind the count and one pair of words per entry. Offsets are counted
    // from the blob's start, and entries follow each other without padding.
    uint32_t offset = uint32_t(4 + 8 * entries.size());
    for (const std::vector<uint8_t>& entry : entries)
    {
        PutWord(out, offset);
        PutWord(out, uint32_t(entry.size()));
        offset += uint32_t(entry.size());
    }
    for (const std::vector<uint8_t>& entry : entries)
        out.insert(out.end(), entry.begin(), entry.end());
    return out;
}

void PackProgramChunks(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& platformBlobs, ShaderPackedPrograms& packed)
{
    packed = ShaderPackedPrograms();
    for (const auto& platform : platformBlobs)
    {
        const std::vector<uint8_t>& blob = platform.second;
        // LZ4_compressBound is the worst case for this input size, so the compression cannot run
        // out of room.
        std::vector<char> compressed(size_t(LZ4_compressBound(int(blob.size()))));
        const int length = LZ4_compress_default(reinterpret_cast<const char*>(blob.data()), compressed.data(), int(blob.size()), int(compressed.size()));
        packed.platforms.push_back(platform.first);
        // Taken before the chunk is appended, so it is the chunk's own start. The four lists are
        // parallel: one index describes one platform. The decompressed length has to be kept
        // because an LZ4 block does not record it.
        packed.offsets.push_back(uint32_t(packed.compressedBlob.size()));
        packed.compressedLengths.push_back(uint32_t(length));
        packed.decompressedLengths.push_back(uint32_t(blob.size()));
        for (int i = 0; i < length; ++i)
            packed.compressedBlob.push_back(uint8_t(compressed[size_t(i)]));
    }
}
