/*
 * Turns one chunk of 32-bit words and padded strings into a SerializedSubProgram.
 * ParseBinaryProgramData wraps the byte range in a ChunkReader, and Parse then walks the sections
 * strictly in stored order: nothing in the chunk says where a section starts, so one word too many
 * or too few would shift all that follows. The helpers share the reader's position and return
 * false at the first short read; that false travels up to the entry point, which drops the
 * half-filled record. The version, read first, decides which later words exist.
 */
#include "Runtime/Shaders/ShaderLab/BinaryProgramData.h"

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"

#include <cstring>
#include <memory>
#include <string>

namespace ShaderLab
{
namespace
{
// Reads words and strings, refusing any read past the end.
class ChunkReader
{
public:
    ChunkReader(const uint8_t* begin, const uint8_t* end)
        : m_Begin(begin), m_Position(begin), m_End(end) {}

    bool Word(uint32_t& value)
    {
        if (Remaining() < 4)
            return false;
        // Put together byte by byte, so the value is little-endian on every host and the position
        // needs no alignment: bytes 04 01 00 00 give 260.
        value = uint32_t(m_Position[0]) | uint32_t(m_Position[1]) << 8 | uint32_t(m_Position[2]) << 16 | uint32_t(m_Position[3]) << 24;
        m_Position += 4;
        return true;
    }
    // The bytes of a string or the code, padded to 4.
    bool Bytes(const uint8_t*& bytes, uint32_t& length)
    {
        if (!Word(length))
            return false;
        // The stored length leaves out the padding: a 13-byte string takes 16 bytes after its
        // length word, a 16-byte one exactly 16.
        const size_t padded = (size_t(length) + 3) & ~size_t(3);
        if (Remaining() < padded)
            return false;
        // This points into the chunk itself, so it is valid only while the chunk's memory is;
        // String and Parse copy the bytes out at once.
        bytes = m_Position;
        m_Position += padded;
        return true;
    }
    bool String(std::string& text)
    {
        const uint8_t* bytes = nullptr;
        uint32_t length = 0;
        if (!Bytes(bytes, length))
            return false;
        text.assign(reinterpret_cast<const char*>(bytes), length);
        return true;
    }
    size_t Offset(const uint8_t* position) const { return size_t(position - m_Begin); }

private:
    size_t Remaining() const { return size_t(m_End - m_Position); }

    const uint8_t* m_Begin;
    const uint8_t* m_Position;
    const uint8_t* m_End;
};

// Stored as a name and six words: type, rows, columns, matrix flag, array size, index. All are
// read before the program is touched, so a truncated parameter adds nothing.
bool ReadParameter(ChunkReader& reader, SerializedSubProgram& program, const std::string& prefix)
{
    std::string name;
    uint32_t words[6];
    if (!reader.String(name))
        return false;
    for (uint32_t& word : words)
        if (!reader.Word(word))
            return false;
    // A member "range" of the struct "light" is added as "light.range"; the prefix is what ties it
    // to the struct added just before.
    const std::string fullName = prefix.empty() ? name : prefix + "." + name;
    const int type = int(words[0]), rows = int(words[1]), columns = int(words[2]);
    const int arraySize = int(words[4]), index = int(words[5]);
    // A matrix passes on its row count and a vector its column count; the other dimension is read
    // but not kept.
    if (words[3] != 0)
        program.AddMatrixParam(fullName.c_str(), index, arraySize, type, rows);
    else
        program.AddVectorParam(fullName.c_str(), index, arraySize, type, columns);
    return true;
}

// Parameters go to the buffer added last, so AddConstantBuffer has to come before they are read.
// For the globals no buffer is added, though their name and size are still consumed to keep the
// position right.
bool ReadConstantBuffer(ChunkReader& reader, SerializedSubProgram& program, uint32_t version, bool globals)
{
    std::string name;
    uint32_t size = 0, count = 0;
    if (!reader.String(name) || !reader.Word(size) || !reader.Word(count))
        return false;
    // The first buffer holds the globals: its parameters are plain ones.
    if (!globals)
        program.AddConstantBuffer(name.c_str(), int(size));
    for (uint32_t i = 0; i < count; ++i)
        if (!ReadParameter(reader, program, std::string()))
            return false;
    // Version 201703279 itself still ends here. Reading a struct count from such a chunk would
    // swallow the first word of the next buffer or the binding count.
    if (version <= kBinaryProgramStructsVersion)
        return true;
    uint32_t structCount = 0;
    if (!reader.Word(structCount))
        return false;
    for (uint32_t i = 0; i < structCount; ++i)
    {
        std::string structName;
        uint32_t index = 0, arraySize = 0, structSize = 0, members = 0;
        if (!reader.String(structName) || !reader.Word(index) || !reader.Word(arraySize) || !reader.Word(structSize))
            return false;
        // The struct must be in the record before its members arrive, or their dotted names would
        // have nothing to attach to.
        program.AddStructParam(structName.c_str(), int(index), int(arraySize), int(structSize));
        if (!reader.Word(members))
            return false;
        for (uint32_t m = 0; m < members; ++m)
            if (!ReadParameter(reader, program, structName))
                return false;
    }
    return true;
}

bool ReadBinding(ChunkReader& reader, SerializedSubProgram& program, uint32_t version)
{
    std::string name;
    uint32_t kind = 0, index = 0, third = 0;
    if (!reader.String(name) || !reader.Word(kind) || !reader.Word(index) || !reader.Word(third))
        return false;
    switch (kind)
    {
    case kBindingTexture:
    {
        uint32_t multisampled = 0;
        if (version > kBinaryProgramMultisampledVersion && !reader.Word(multisampled))
            return false;
        // The low byte is the dimension and the upper 24 bits the sampler: 0x702 gives sampler 7
        // and dimension 2. Upper bits that are all ones mean no sampler of its own, stored as -1.
        const int sampler = third < 0xFFFFFF00u ? int(third >> 8) : -1;
        program.AddTextureParam(name.c_str(), int(index), sampler, multisampled != 0, int(third & 0xFF));
        break;
    }
    case kBindingConstantBuffer: program.AddConstantBufferBinding(name.c_str(), int(index)); break;
    case kBindingBuffer: program.AddBufferParam(name.c_str(), int(index)); break;
    case kBindingUAV: program.AddUAVParam(name.c_str(), int(index), int(third)); break;
    case kBindingSampler: program.AddSampler(third, int(index)); break;
    // An unknown kind has had its three words consumed, so it is skipped and the next binding
    // still lines up.
    default: break;
    }
    return true;
}

bool Parse(ChunkReader& reader, SerializedSubProgram& program, size_t* codeOffset)
{
    uint32_t version = 0, type = 0, unused = 0, keywordCount = 0;
    if (!reader.Word(version) || version < kBinaryProgramMinVersion || !reader.Word(type))
        return false;
    program.m_GpuProgramType = int8_t(type);
    // These four words are read only to move past them; with the version and type they fill the
    // first 24 bytes.
    for (int i = 0; i < 4; ++i)
        if (!reader.Word(unused))
            return false;
    if (!reader.Word(keywordCount))
        return false;
    std::string name;
    for (uint32_t i = 0; i < keywordCount; ++i)
    {
        if (!reader.String(name))
            return false;
        program.m_KeywordSet.Enable(GetShaderKeywordIndex(name.c_str()));
    }
    const uint8_t* code = nullptr;
    uint32_t codeLength = 0;
    if (!reader.Bytes(code, codeLength))
        return false;
    program.m_Code.assign(code, code + codeLength);
    // The offset counts from the start of the chunk to the first code byte, past the length word.
    // It is written before the rest is parsed, so it means something only when a record is
    // returned.
    if (codeOffset != nullptr)
        *codeOffset = reader.Offset(code);

    uint32_t sourceMap = 0, channelCount = 0;
    if (!reader.Word(sourceMap) || !reader.Word(channelCount))
        return false;
    program.m_Channels.m_SourceMap |= int32_t(sourceMap);
    for (uint32_t i = 0; i < channelCount; ++i)
    {
        uint32_t source = 0, target = 0;
        if (!reader.Word(source) || !reader.Word(target))
            return false;
        program.m_Channels.Bind(int(source), int(target));
    }
    uint32_t bufferCount = 0;
    if (!reader.Word(bufferCount))
        return false;
    for (uint32_t i = 0; i < bufferCount; ++i)
        if (!ReadConstantBuffer(reader, program, version, i == 0))
            return false;
    uint32_t bindingCount = 0;
    if (!reader.Word(bindingCount))
        return false;
    for (uint32_t i = 0; i < bindingCount; ++i)
        if (!ReadBinding(reader, program, version))
            return false;
    // Bytes left over after the last binding are not looked at.
    return true;
}
}

SerializedSubProgram* ParseBinaryProgramData(const uint8_t* begin, const uint8_t* end, size_t* codeOffset)
{
    if (begin == nullptr || end < begin)
        return nullptr;
    // Held here so that a failed parse frees the partial record; release hands a complete one to
    // the caller.
    std::unique_ptr<SerializedSubProgram> program(new SerializedSubProgram());
    ChunkReader reader(begin, end);
    if (!Parse(reader, *program, codeOffset))
        return nullptr;
    return program.release();
}

uint32_t GetBinaryProgramType(const uint8_t* begin, const uint8_t* end)
{
    if (begin == nullptr || end - begin < 8)
        return 0;
    // The 8-byte check above guarantees that both words can be read, so their results need no
    // test.
    ChunkReader reader(begin, end);
    uint32_t version = 0, type = 0;
    reader.Word(version);
    reader.Word(type);
    return version >= kBinaryProgramMinVersion ? type : 0;
}
}
