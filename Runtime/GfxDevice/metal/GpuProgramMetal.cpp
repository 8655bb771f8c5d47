/*
 * Turns shader source into Metal functions and feeds constant values to the device. A program
 * keeps its source and entry name, and GetFunction compiles them on demand, once per pair of input
 * and output remap words that succeeds. Both create paths request the identity variant at once, so
 * a program that cannot compile is marked unsupported before any draw. For kind 1 the source text
 * is also scanned for the attribute number of each vertex channel. ApplyParameters walks a packed
 * value stream whose order must match the parameter lists, converts each value to its shader type
 * and hands the rest to the texture bindings.
 */
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Math/HalfConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace
{
// The output word fills the high 32 bits and the input word the low 32, so two different pairs
// can't share a cache entry.
uint64_t RemapKey(uint32_t input, uint32_t output)
{
    return (uint64_t(output) << 32) | input;
}

void PrintSource(const std::string& source)
{
    std::istringstream lines(source);
    std::string line;
    while (std::getline(lines, line))
        ConsolePrintf("%s\n", line.c_str());
}
}

// Each word packs eight 4-bit entries, lowest bits first: 0x76543210 becomes {0,1,2,3,4,5,6,7}.
// The last define has no newline; the caller adds it.
std::string MetalRemapDefines(uint32_t input, uint32_t output)
{
    auto entries = [](uint32_t word) {
        std::string text = "{";
        for (int k = 0; k < 8; ++k)
            text += std::to_string((word >> (4 * k)) & 0xF) + (k < 7 ? "," : "}");
        return text;
    };
    return "#define XLT_REMAP_I " + entries(input) + "\n#define XLT_REMAP_O " + entries(output);
}

// Returns null when the device yields no library. A null source is compiled as empty text,
// whatever length says.
std::shared_ptr<plat::MTLLibrary> CompileLibrary(plat::MTLDevice& device, const char* source, size_t length, bool fastMath,
    uint32_t input, uint32_t output)
{
    plat::MTLCompileOptions options;
    options.fastMathEnabled = fastMath;
    std::string text(source != nullptr ? source : "", source != nullptr ? length : 0);
    // A terminating zero counted in the length is not part of the text.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    // The defines must come before the source so that its code can use them. With both words at
    // identity the text is compiled unchanged.
    if (input != kMetalIdentityRemap || output != kMetalIdentityRemap)
        text = MetalRemapDefines(input, output) + "\n" + text;
    std::string error;
    std::shared_ptr<plat::MTLLibrary> library = device.NewLibraryWithSource(text, options, &error);
    // Messages are printed even when a library came back, so error text alone doesn't mean
    // failure; the returned pointer decides. The source is printed with its defines, as the
    // compiler saw it.
    if (!error.empty())
    {
        ConsolePrintf("%s\n%s\n\n", error.c_str(), "");
        PrintSource(text);
    }
    return library;
}

// Packs the floats tightly, with no padding between elements: 4 bytes for float and the default
// integer case, 2 for half and short, 1 for bool. A count of zero or less gives an empty result,
// and values is then never read.
std::vector<uint8_t> ConvertMetalConstants(int type, const float* values, int count)
{
    std::vector<uint8_t> bytes;
    if (count <= 0)
        return bytes;
    switch (type)
    {
    case kShaderParamFloat:
        bytes.resize(size_t(count) * 4);
        memcpy(bytes.data(), values, bytes.size());
        break;
    case kShaderParamBool:
        bytes.resize(size_t(count));
        for (int i = 0; i < count; ++i)
            bytes[size_t(i)] = values[i] != 0.0f ? 1 : 0;
        break;
    case kShaderParamHalf:
        bytes.resize(size_t(count) * 2);
        for (int i = 0; i < count; ++i)
        {
            const uint16_t half = FloatToHalf(values[i]);
            memcpy(&bytes[size_t(i) * 2], &half, 2);
        }
        break;
    case kShaderParamShort:
        bytes.resize(size_t(count) * 2);
        for (int i = 0; i < count; ++i)
        {
            // Truncates toward zero, then keeps the low 16 bits, so -1.0 becomes 0xFFFF and
            // 65537.0 wraps to 1 instead of saturating.
            const uint16_t word = uint16_t(uint32_t(int64_t(values[i])));
            memcpy(&bytes[size_t(i) * 2], &word, 2);
        }
        break;
    default:
        bytes.resize(size_t(count) * 4);
        for (int i = 0; i < count; ++i)
        {
            const float v = values[i];
            // Casting an out-of-range float to int is undefined, so large values saturate by sign:
            // 3e9 gives INT32_MAX and -3e9 gives INT32_MIN. NaN fails both tests and ends as
            // INT32_MAX.
            const int32_t word = std::isfinite(v) && std::fabs(v) < 2147483520.0f ? int32_t(v) : (v < 0 ? INT32_MIN : INT32_MAX);
            memcpy(&bytes[size_t(i) * 4], &word, 4);
        }
        break;
    }
    return bytes;
}

// A negative slot means there is no buffer to write to, and the call does nothing. The offset is
// in bytes within that buffer.
void WriteConstants(GfxDeviceMetal& device, int slot, int type, int offset, const float* values, int count)
{
    if (slot < 0)
        return;
    const std::vector<uint8_t> bytes = ConvertMetalConstants(type, values, count);
    if (!bytes.empty())
        device.GetConstantBuffers().Write(slot, uint32_t(offset), bytes.data(), bytes.size());
}

GpuProgramMetal::GpuProgramMetal(GfxDeviceMetal& device)
    : m_Device(device)
{
}

// The blob starts with a 4-byte source offset in host byte order, then the zero-terminated entry
// name, then the source up to the end. For the name "main" the terminator is byte 8, so the source
// can start at 9 at the earliest. A malformed blob only sets m_NotSupported.
GpuProgramMetal::GpuProgramMetal(GfxDeviceMetal& device, int programType, const uint8_t* blob, size_t length)
    : m_Device(device)
{
    m_Kind = programType == 23 ? 1 : 2;
    m_Type = m_Kind;
    uint32_t offset = 0;
    if (blob == nullptr || length < 5)
    {
        m_NotSupported = true;
        return;
    }
    memcpy(&offset, blob, 4);
    // The entry name runs from byte 4 to its terminator, which must lie before the source.
    const uint8_t* nameEnd = offset > 4 && offset <= length ? static_cast<const uint8_t*>(memchr(blob + 4, 0, offset - 4)) : nullptr;
    if (offset >= length || nameEnd == nullptr)
    {
        // No source: the program has no function and cannot draw.
        m_NotSupported = true;
        return;
    }
    CreateFromShaderLabSource(programType, reinterpret_cast<const char*>(blob + 4), reinterpret_cast<const char*>(blob + offset),
        length - offset);
}

GpuProgramMetal::~GpuProgramMetal() = default;

// The name must be zero-terminated, while the source is bounded by length. Both are copied, so the
// caller's blob may go away afterwards.
void GpuProgramMetal::CreateFromShaderLabSource(int programType, const char* name, const char* source, size_t length)
{
    m_Kind = programType == 23 ? 1 : 2;
    m_Type = m_Kind;
    m_Source.assign(source, length);
    m_EntryName = name;
    ReadAttributeSemantics();
    // Kind, source and entry name must be set before this call, which compiles from them. The
    // result stays cached for later draws with the identity remap.
    if (!GetFunction(kMetalIdentityRemap, kMetalIdentityRemap))
        m_NotSupported = true;
}

// Unlike the blob path, the caller gives the kind directly and gets the outcome back. Success also
// clears m_NotSupported.
bool GpuProgramMetal::CreateFromSource(int kind, const char* source, size_t length, const char* name)
{
    m_Kind = kind;
    m_Type = kind == 1 ? 1 : 2;
    m_Source.assign(source, length);
    m_EntryName = name;
    ReadAttributeSemantics();
    const bool ok = GetFunction(kMetalIdentityRemap, kMetalIdentityRemap) != nullptr;
    m_NotSupported = !ok;
    return ok;
}

namespace
{
bool IsSourceSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsSourceDigit(char c)
{
    return c >= '0' && c <= '9';
}

size_t SkipSourceSpace(const std::string& source, size_t at)
{
    while (at < source.size() && IsSourceSpace(source[at]))
        ++at;
    return at;
}

// Requires at <= source.size(); beyond that the unsigned subtraction would wrap and the length
// test would pass.
bool SourceHas(const std::string& source, size_t at, const char* text)
{
    const size_t length = std::strlen(text);
    return source.size() - at >= length && source.compare(at, length, text) == 0;
}

// The vertex input declared at `at`: SEMANTIC<digit> [[ attribute(<number>) ]], blanks allowed
// around the brackets. Its channel (-1 for a semantic the device has none for) and attribute
// (31 for any number from 31 up), and where it ends; false where none starts there.
bool ReadAttributeAt(const std::string& source, size_t at, int& channel, int& attribute, size_t& end)
{
    // The channel of each semantic's index 0, and how many indices it has.
    struct Semantic
    {
        const char* name;
        int channel;
        int indices;
    };
    static const Semantic kSemantics[] = {{"POSITION", 0, 1}, {"NORMAL", 1, 1}, {"COLOR", 2, 1}, {"TEXCOORD", 3, 4}, {"TANGENT", 7, 1}};
    for (const Semantic& semantic : kSemantics)
    {
        // No semantic name is a prefix of another, so once one matches, a later mismatch can
        // return false without trying the rest.
        if (!SourceHas(source, at, semantic.name))
            continue;
        size_t next = at + std::strlen(semantic.name);
        if (next >= source.size() || !IsSourceDigit(source[next]))
            return false;
        // Just one digit is taken as the index. In TEXCOORD10 the 0 is left over, the bracket test
        // fails and nothing is matched.
        const int index = source[next++] - '0';
        next = SkipSourceSpace(source, next);
        if (!SourceHas(source, next, "[["))
            return false;
        next = SkipSourceSpace(source, next + 2);
        if (!SourceHas(source, next, "attribute("))
            return false;
        next += std::strlen("attribute(");
        if (next >= source.size() || !IsSourceDigit(source[next]))
            return false;
        attribute = 0;
        // Capping at every digit keeps a long number from overflowing the int.
        for (; next < source.size() && IsSourceDigit(source[next]); ++next)
            attribute = std::min(31, attribute * 10 + (source[next] - '0'));
        if (!SourceHas(source, next, ")"))
            return false;
        next = SkipSourceSpace(source, next + 1);
        if (!SourceHas(source, next, "]]"))
            return false;
        end = next + 2;
        // TEXCOORD2 gives channel 3 + 2 = 5, while TEXCOORD4 is past its four indices and gives
        // -1. It still counts as a match, so the scan skips over it.
        channel = index < semantic.indices ? semantic.channel + index : -1;
        return true;
    }
    return false;
}
}

// Channels not found in the source keep what the caller passed in, and the mask only gains bits.
// If a channel is declared twice, the later attribute wins. Channels run from 0 to 7, which fits
// the array and the mask.
void ReadMetalAttributeSemantics(const std::string& source, int8_t (&channelToAttribute)[8], uint32_t& channelMask)
{
    // The translated vertex inputs name their channels: POSITION0 [[ attribute(0) ]] ...
    for (size_t at = 0; at < source.size();)
    {
        int channel = -1, attribute = 0;
        size_t end = 0;
        if (!ReadAttributeAt(source, at, channel, attribute, end))
        {
            ++at;
            continue;
        }
        if (channel >= 0 && attribute < 31)
        {
            channelToAttribute[channel] = int8_t(attribute);
            channelMask |= 1u << channel;
        }
        at = end;
    }
}

void GpuProgramMetal::ReadAttributeSemantics()
{
    if (m_Kind == 1)
        ReadMetalAttributeSemantics(m_Source, channelToAttribute, channelMask);
}

// Returns null on failure and caches only successes, so a failing variant is compiled and reported
// again on each request.
std::shared_ptr<plat::MTLFunction> GpuProgramMetal::GetFunction(uint32_t input, uint32_t output)
{
    const uint64_t key = RemapKey(input, output);
    auto found = m_Functions.find(key);
    if (found != m_Functions.end())
        return found->second;
    std::shared_ptr<plat::MTLLibrary> library =
        CompileLibrary(*m_Device.GetMetalDevice(), m_Source.data(), m_Source.size(), true, input, output);
    if (!library)
        return nullptr;
    std::shared_ptr<plat::MTLFunction> function = library->NewFunctionWithName(m_EntryName);
    if (!function)
    {
        ConsolePrintf("Metal: Failed to get shader entry point '%s'\n", m_EntryName.c_str());
        return nullptr;
    }
    m_Functions[key] = function;
    return function;
}

// The stream holds one run of values for the parameters outside buffers, then one per constant
// buffer in list order, each closed by kEndWord, then the texture data. Nothing in it names the
// buffer, so order alone ties a run to its list.
void GpuProgramMetal::ApplyParameters(const GpuProgramParameters& parameters, const uint8_t* values)
{
    if (values == nullptr)
        return;
    const uint8_t* position = values;
    // Values in no constant buffer have no place on Metal: skipped.
    auto walk = [&](const std::vector<GpuProgramParameters::ValueParameter>& list, int slot) {
        while (true)
        {
            uint32_t header = 0;
            // Copied with memcpy because the stream position need not be aligned for a 32-bit
            // read.
            memcpy(&header, position, 4);
            position += 4;
            if (header == GpuProgramParameters::kEndWord)
                return true;
            // The low half is the index into the list and the high half the element count:
            // 0x00030002 means three elements of parameter 2. The end word is tested first, as it
            // would otherwise be split the same way.
            const size_t index = header & 0xFFFF;
            const uint32_t elements = header >> 16;
            // Without a known parameter the size of its data is unknown, so the next header can't
            // be found. Returning false abandons the rest of the stream, textures included.
            if (index >= list.size())
                return false;
            const GpuProgramParameters::ValueParameter& value = list[index];
            const bool matrix = (value.flags & 1) != 0;
            // Sizes in the stream, not in the shader: a matrix takes 64 bytes, any other value
            // with more than one column a full 16, and a scalar 4. Three matrices thus advance the
            // position by 192.
            const size_t elementSize = matrix ? 64 : value.columns > 1 ? 16
                                                                       : 4;
            if (slot >= 0)
            {
                std::vector<float> floats(elementSize / 4 * elements);
                memcpy(floats.data(), position, floats.size() * 4);
                // Counts floats to write, which may be fewer than were stored: a single two-column
                // value sends 2 of its 4, while a three-column one sends all 4.
                uint32_t count = matrix ? 16 * elements : value.columns > 1 ? (value.columns == 2 ? 2 : 4) * elements
                                                                            : elements;
                count = std::min<uint32_t>(count & 0xFFFF, uint32_t(floats.size()));
                WriteConstants(m_Device, slot, value.type, value.location, floats.data(), int(count));
            }
            // Advances even when the slot is negative, since the following values and runs are
            // found only by stepping over this one.
            position += elementSize * elements;
        }
    };
    if (!walk(parameters.GetValueParams(), -1))
        return;
    const std::vector<GpuProgramParameters::ConstantBuffer>& buffers = parameters.GetConstantBuffers();
    for (const GpuProgramParameters::ConstantBuffer& buffer : buffers)
    {
        // The lookup uses both name and size. A negative result still walks the buffer's run, only
        // without writing.
        const int slot = m_Device.GetConstantBuffers().Find(buffer.nameID, uint32_t(buffer.size));
        if (!walk(buffer.values, slot))
            return;
    }
    // Relies on position standing just past the last buffer's end word, which holds only if every
    // walk succeeded.
    ApplyTextureBindings(position, m_Device, m_Kind);
}
