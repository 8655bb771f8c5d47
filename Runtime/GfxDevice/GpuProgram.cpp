/*
 * Turns a shader program's parameters and a property sheet into a flat byte buffer, and helps to
 * make programs and read their texts. The Add methods collect parameters, MakeReady sorts them and
 * works out the buffer size, and the Prepare methods write value lists, textures, buffers and
 * samplers in a fixed order that a reader must follow. Values come from the given sheet, then the
 * global one, while built-in vectors and matrices come from the device. On request the writer also
 * notes the offsets of values to be replaced later. Program requests travel through a queue to the
 * side that drains it.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/LockFreeQueue.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// Turns a name into its property ID. Built-in IDs are kept out of the name list, and a name given
// twice is listed twice.
int ResolveParamName(const char* name, std::vector<int>* nameList)
{
    const int id = ShaderLab::FastPropertyName(name).index;
    if (nameList != nullptr && !ShaderLab::IsBuiltinPropertyId(id))
        nameList->push_back(id);
    return id;
}

// The device's built-in texture slot of a built-in texture name, when one is bound there with the
// sampler's dimension (-1 or 1 take any).
bool BuiltinTextureSlot(int nameID, int dimension, ShaderPropertySheet::TextureBindingRecord& out)
{
    // The tag bits of an ID tell its kind and the index bits its place, so an ID of another kind
    // must stop here before its index is used on the texture table.
    if ((uint32_t(nameID) & ShaderLab::kBuiltinTagMask) != ShaderLab::kBuiltinTagTexture || !IsGfxDevice())
        return false;
    const uint32_t index = uint32_t(nameID) & ShaderLab::kBuiltinIndexMask;
    if (index >= uint32_t(kBuiltinTextureCount))
        return false;
    const int32_t* record = GetGfxDevice().GetBuiltinParamValues().textures[index];
    // The record holds the texture ID first and the dimension second; an ID of 0 means nothing is
    // bound.
    if (record[0] == 0 || (dimension != -1 && dimension != 1 && record[1] != dimension))
        return false;
    out.texture = TextureID(uint32_t(record[0]));
    out.dimension = record[1];
    out.multisampled = 0;
    return true;
}

// An unbound record may carry no dimension (the property never held a texture): it counts as
// the sampler's, so it samples the default texture of the sampler's dimension.
int BoundDimension(const ShaderPropertySheet::TextureBindingRecord& value, int samplerDimension)
{
    // A set texture, or an empty record that still knows its dimension, keeps its own dimension
    // even when the sampler's differs.
    if (value.texture.m_ID != 0 || value.dimension != kTexDimNone)
        return value.dimension;
    return samplerDimension >= kTexDim2D ? samplerDimension : value.expectedDimension;
}

// 0 scalars, 1 vectors, 2 matrices.
int ValueGroup(const GpuProgramParameters::ValueParameter& value)
{
    // Bit 0 of the flags is tested before the columns, since a matrix with several columns would
    // otherwise count as a vector.
    if ((value.flags & 1) != 0)
        return 2;
    return value.columns > 1 ? 1 : 0;
}

// Bytes of one element in the buffer. A vector is widened to four floats and a matrix to sixteen,
// whatever rows and columns were declared.
size_t ElementSize(int group)
{
    return group == 0 ? 4 : group == 1 ? 16
                                       : 64;
}

size_t ElementFloats(int group)
{
    return ElementSize(group) / 4;
}

// Orders by group, then by type; the sort is stable, so parameters equal in both keep the order
// they were added in. The index in each written entry is a place in this order, so sorting again
// after more parameters were added can change what an index means.
void SortAndCount(std::vector<GpuProgramParameters::ValueParameter>& values, int counts[3])
{
    std::stable_sort(values.begin(), values.end(),
        [](const GpuProgramParameters::ValueParameter& a, const GpuProgramParameters::ValueParameter& b) {
            const int ga = ValueGroup(a), gb = ValueGroup(b);
            return ga != gb ? ga < gb : a.type < b.type;
        });
    counts[0] = counts[1] = counts[2] = 0;
    for (const auto& value : values)
        ++counts[ValueGroup(value)];
}

// Has to agree with WriteValueList: one end word, then a header word and the padded elements of
// each value. A single vector parameter with array size 3 takes 4 + 4 + 3 * 16 = 56 bytes.
size_t ValuesListSize(const std::vector<GpuProgramParameters::ValueParameter>& values)
{
    size_t size = 4;
    for (const auto& value : values)
    {
        const size_t element = ElementSize(ValueGroup(value));
        size += 4 + element * size_t(value.arraySize == 0 ? 1 : value.arraySize);
    }
    return size;
}

// Writes a values buffer into reserved memory (GetValuesSize() bytes, an upper bound).
struct ValuesCursor
{
    uint8_t* data = nullptr;
    size_t at = 0;

    // Copied with memcpy, so the place need not be aligned for a word.
    void Word(uint32_t word)
    {
        memcpy(data + at, &word, 4);
        at += 4;
    }
    uint8_t* Take(size_t size)
    {
        uint8_t* place = data + at;
        at += size;
        return place;
    }
};

// Collects, while a display list is recorded, where the values a call fills in anew lie.
struct PatchRecorder
{
    GfxPatchInfo* patches = nullptr;
    // Added to each offset in the values buffer, so that patches count from the start of the data
    // the buffer is part of.
    uint32_t base = 0;
    bool* unpatchable = nullptr;

    // Marks the whole recording as one that cannot be patched. The flag is raised here and not
    // cleared, so its starting value is up to the caller.
    void Refuse()
    {
        if (unpatchable != nullptr)
            *unpatchable = true;
    }
};

// Built-in vectors and matrices are the device's own values, never a sheet's; an array of them
// reads on into the following ones.
const float* LookupBuiltinFloats(int nameID, int* count)
{
    if (!IsGfxDevice())
        return nullptr;
    const BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const uint32_t tag = uint32_t(nameID) & ShaderLab::kBuiltinTagMask;
    const int index = int(uint32_t(nameID) & ShaderLab::kBuiltinIndexMask);
    // The count runs from this entry to the end of the table, so an array can read on but not past
    // it: index 2 in a table of 10 vectors gives 4 * (10 - 2) = 32 floats.
    if (tag == ShaderLab::kBuiltinTagVector && index < kBuiltinVectorCount)
    {
        *count = 4 * (kBuiltinVectorCount - index);
        return &values.vectors[index].x;
    }
    if (tag == ShaderLab::kBuiltinTagMatrix && index < kBuiltinMatrixCount)
    {
        *count = 16 * (kBuiltinMatrixCount - index);
        return values.matrices[index].GetPtr();
    }
    return nullptr;
}

// A float property of any float kind: `kind` gets the kind it is held as.
const float* FindFloats(const ShaderPropertySheet& sheet, int nameID, int* count, int* kind, int* position)
{
    // Indexed by kind, so the kinds from float to matrix must be 0, 1 and 2. WriteValueList
    // compares kinds with value groups and relies on the same numbers.
    static constexpr int kFloatsPerElement[3] = {1, 4, 16};
    for (int k = ShaderPropertySheet::kKindFloat; k <= ShaderPropertySheet::kKindMatrix; ++k)
    {
        // The lowest kind that holds the name wins, and the outputs are written only on a find.
        const int found = sheet.FindPropertyIndex(nameID, k);
        if (found < 0)
            continue;
        *count = sheet.GetArrayLengthAt(found) * kFloatsPerElement[k];
        *kind = k;
        *position = found;
        return reinterpret_cast<const float*>(sheet.GetValueData(found));
    }
    return nullptr;
}

// The floats of a value parameter from the sheet, else the shared sheet. `kind` gets the kind
// the value is held as (-1 for a built-in), `position` its place in the first sheet (-1 when it
// came from elsewhere).
const float* LookupFloats(const ShaderPropertySheet& sheet, const ShaderPropertySheet* shared, int nameID, int* count,
    int* kind, int* position)
{
    *kind = -1;
    *position = -1;
    // Overriding streams (no shared sheet) carry only what their sheet holds; a built-in they name
    // still takes the device's value.
    if (ShaderLab::IsBuiltinPropertyId(nameID))
    {
        // The sheet is asked only whether it holds the name; the floats and the final count come
        // from the device below.
        if (shared == nullptr && sheet.GetFloats(nameID, count) == nullptr)
            return nullptr;
        return LookupBuiltinFloats(nameID, count);
    }
    const float* values = FindFloats(sheet, nameID, count, kind, position);
    // The shared sheet is skipped when it is the sheet just searched.
    if (values == nullptr && shared != nullptr && shared != &sheet)
    {
        // A place in the shared sheet means nothing in the first one, so it is dropped and
        // position stays -1.
        int ignored = -1;
        values = FindFloats(*shared, nameID, count, kind, &ignored);
    }
    return values;
}

// Appends one entry per value and then an end word. With onlyPresent, a value without data leaves
// no entry; otherwise it is written as zeros. The index in each header tells which parameter an
// entry belongs to, so gaps do no harm.
void WriteValueList(ValuesCursor& out, const std::vector<GpuProgramParameters::ValueParameter>& values,
    const ShaderPropertySheet& sheet, const ShaderPropertySheet* shared, bool onlyPresent, PatchRecorder* recorder)
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        const GpuProgramParameters::ValueParameter& value = values[i];
        int count = 0, kind = -1, position = -1;
        const float* data = LookupFloats(sheet, shared, value.nameID, &count, &kind, &position);
        if (data == nullptr && onlyPresent)
            continue;
        // One entry: header, the available elements, zeros for the rest.
        const int group = ValueGroup(value);
        const uint32_t elements = uint32_t(value.arraySize < 1 ? 1 : value.arraySize);
        // The element count goes in the high half and the index in the low half: 3 elements of the
        // value at index 2 give 0x00030002.
        out.Word((elements << 16) | uint32_t(i & 0xFFFF));
        const size_t elementSize = ElementSize(group);
        // Whole elements only: 10 floats held for a vector array of 3 give min(3, 10 / 4) = 2
        // elements, and the third is zeroed.
        const size_t available = data != nullptr ? std::min<size_t>(elements, size_t(count) / ElementFloats(group)) : 0;
        // Taken after the header, so the patch points at the floats themselves.
        const size_t at = out.at;
        uint8_t* place = out.Take(elements * elementSize);
        if (available > 0)
            memcpy(place, data, available * elementSize);
        memset(place + available * elementSize, 0, (elements - available) * elementSize);
        if (recorder == nullptr)
            continue;
        // A value held as another kind than the parameter reads is taken here by its floats, which
        // a call's lookup by kind would not find.
        if (data != nullptr && kind != -1 && kind != group)
        {
            recorder->Refuse();
            continue;
        }
        GfxPatch patch;
        patch.offset = int32_t(recorder->base + at);
        patch.nameID = value.nameID;
        patch.location = position;
        patch.valueType = value.type;
        patch.group = uint16_t(group);
        // The length the sheet holds, which may differ from the count the program reads; 0 when
        // the value came from elsewhere.
        patch.arraySize = uint16_t(position >= 0 ? sheet.GetArrayLengthAt(position) : 0);
        patch.count = uint16_t(elements);
        recorder->patches->ValueTable(group).push_back(patch);
        // Counts elements, while the texture and buffer counters go up by one per patch.
        recorder->patches->counters[group] += int32_t(elements);
    }
    // Written even for an empty list, so that a reader can find where the next one starts.
    out.Word(GpuProgramParameters::kEndWord);
}

bool IsGLESRenderer(int renderer)
{
    return renderer == 8 || renderer == 11 || renderer == 17;
}

bool IsInGLSLTypeList(int type)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    // Reads at most 10 entries, whatever count the caps report.
    for (int i = 0; i < gles.programKindCount && i < 10; ++i)
        if (gles.programKinds[i] == type)
            return true;
    return false;
}

bool IsBlank(char c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}
}

// A value is filed as a matrix of one row without flags; having one row, it is not looked up among
// the built-in matrices.
void GpuProgramParameters::AddValueParam(const char* name, int location, int arraySize, int type, int columns,
    int constantBufferIndex, int structIndex, std::vector<int>* nameList, int arrayStride)
{
    AddMatrixParam(name, location, arraySize, type, 1, columns, constantBufferIndex, structIndex, 0, nameList, arrayStride);
}

void GpuProgramParameters::AddStructParam(int constantBufferIndex, int structIndex, const char* name, int location, int arraySize,
    int stride)
{
    // The constant buffer must have been added before; otherwise the struct is dropped without a
    // message.
    if (constantBufferIndex < 0 || size_t(constantBufferIndex) >= m_ConstantBuffers.size() || structIndex < 0)
        return;
    ConstantBuffer& buffer = m_ConstantBuffers[size_t(constantBufferIndex)];
    // Grown on demand, so structs may come in any order and members may arrive before their
    // struct.
    if (size_t(structIndex) >= buffer.structs.size())
        buffer.structs.resize(size_t(structIndex) + 1);
    StructParameter& parameter = buffer.structs[size_t(structIndex)];
    parameter.nameID = ResolveParamName(name, nullptr);
    parameter.location = location;
    parameter.arraySize = arraySize;
    parameter.stride = stride;
    m_Ready = false;
}

// Files a parameter as a struct member, as a built-in matrix, or in a value list. When the
// constant buffer index is not valid, an ordinary value goes to the program's own list, while a
// struct member is dropped.
void GpuProgramParameters::AddMatrixParam(const char* name, int location, int arraySize, int type, int rows,
    int columns, int constantBufferIndex, int structIndex, uint8_t flags,
    std::vector<int>* nameList, int arrayStride)
{
    // Resolved before the checks, so the name reaches the list even when the parameter is dropped
    // below.
    const int id = ResolveParamName(name, nameList);
    const bool validBuffer = constantBufferIndex >= 0 && size_t(constantBufferIndex) < m_ConstantBuffers.size();
    if (structIndex >= 0)
    {
        if (!validBuffer)
            return;
        ConstantBuffer& buffer = m_ConstantBuffers[size_t(constantBufferIndex)];
        if (size_t(structIndex) >= buffer.structs.size())
            buffer.structs.resize(size_t(structIndex) + 1);
        buffer.structs[size_t(structIndex)].members.push_back(
            StructMember {id, location, arraySize, uint8_t(rows), uint8_t(columns), type});
        // Members take no room in the values buffer, so m_Ready is left as it is.
        return;
    }
    int builtin = -1;
    if (rows > 1 && FindBuiltinMatrixParam(name, &builtin))
    {
        BuiltinMatrixSlot& slot = m_BuiltinMatrices[builtin];
        slot.location = location;
        slot.rows = rows;
        slot.columns = columns;
        // The first word names the constant buffer, or -1 for none; the second repeats the
        // location.
        slot.cbOffset[0] = validBuffer ? constantBufferIndex : -1;
        slot.cbOffset[1] = location;
        slot.flags = uint8_t(flags | 2);
        // Built-ins 0 and 1 live in their slot alone. From 2 on, the matrix is also listed as a
        // value and so written into the values buffer.
        if (builtin < 2)
            return;
    }
    ValueParameter value {id, location, arraySize, type, uint8_t(rows), uint8_t(columns), flags, arrayStride};
    if (validBuffer)
        m_ConstantBuffers[size_t(constantBufferIndex)].values.push_back(value);
    else
        m_Values.push_back(value);
    // The list may no longer be in order and its size has changed, so MakeReady has to run again.
    m_Ready = false;
}

void GpuProgramParameters::AddTextureParam(const char* name, int unit, int samplerUnit, int dimension, int type,
    std::vector<int>* nameList, bool multisampled)
{
    m_Textures.push_back(
        TextureParameter {ResolveParamName(name, nameList), unit, samplerUnit, dimension, type, multisampled});
    m_Ready = false;
}

namespace
{
// While this is null, ResolveTextureBinding leaves a missing texture missing.
DefaultTextureFunc s_DefaultTexture = nullptr;
}

void SetDefaultTextureFunc(DefaultTextureFunc function)
{
    s_DefaultTexture = function;
}

namespace ShaderLab
{
// Fills a binding and returns false when it ends without a texture. The output is written in both
// cases, because ResolveTexture may keep an entry that has no valid texture.
bool ResolveTextureBinding(TextureID texture, bool textureMultisampled, int dimension, int unit, int samplerUnit,
    bool samplerMultisampled, GfxTextureParam& out)
{
    out.textureUnit = unit;
    out.samplerUnit = int16_t(samplerUnit);
    out.dimension = int16_t(dimension);
    if (textureMultisampled != samplerMultisampled)
    {
        LogString(textureMultisampled
                      ? "A multisampled texture being bound to a non-multisampled sampler. Disabling in order to avoid "
                        "undefined behavior. Please use Texture2DMS in the shader."
                      : "A non-multisampled texture being bound to a multisampled sampler. Disabling in order to avoid "
                        "undefined behavior. Please enable the bindMS flag on the texture.",
            0, "", __LINE__, kLogModeError);
        // Clearing the texture lets the lookup below ask for a default by the sampler's own
        // dimension and multisampling.
        texture = TextureID();
    }
    if (!texture.IsValid() && s_DefaultTexture != nullptr)
        texture = s_DefaultTexture(dimension, samplerMultisampled);
    out.texture = texture;
    return texture.IsValid();
}
}

// UAVs are not written to the values buffer, so adding one leaves m_Ready alone.
void GpuProgramParameters::AddUAVParam(const char* name, int index, int secondIndex, std::vector<int>* nameList)
{
    m_UAVs.push_back(UAVParameter {ResolveParamName(name, nameList), index, secondIndex});
}

void GpuProgramParameters::AddBufferParam(const char* name, int index, std::vector<int>* nameList, int word0, int word1)
{
    // A slot no buffer fills has no name.
    m_Buffers.push_back(BufferParameter {name != nullptr ? ResolveParamName(name, nameList) : -1, index, {word0, word1}});
    m_Ready = false;
}

// Returns the index the other Add methods take as constantBufferIndex, so a buffer has to be added
// before its parameters.
int GpuProgramParameters::AddConstantBuffer(const char* name, int size, int bindKind, int bindIndex)
{
    ConstantBuffer buffer;
    buffer.nameID = ShaderLab::FastPropertyName(name).index;
    buffer.size = size;
    buffer.bindKind = bindKind;
    buffer.bindIndex = bindIndex;
    m_ConstantBuffers.push_back(buffer);
    m_Ready = false;
    return int(m_ConstantBuffers.size()) - 1;
}

void GpuProgramParameters::AddSamplerBinding(int sampler, int bindPoint)
{
    m_Samplers.emplace_back(sampler, bindPoint);
    m_Ready = false;
}

// Adds up the sections PrepareValues writes. The last 12 bytes are the texture count, the end mark
// of the buffers and the sampler count; a constant buffer whose bindKind is not 0 counts for its
// end word alone.
size_t GpuProgramParameters::ComputeValuesSize() const
{
    size_t size = ValuesListSize(m_Values);
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
        size += buffer.bindKind == 0 ? ValuesListSize(buffer.values) : 4;
    return size + 16 * m_Textures.size() + 20 * m_Buffers.size() + 8 * m_Samplers.size() + 12;
}

// Fixes the order that the written indexes refer to and then the size. It has to run after the
// last parameter is added and before values are written.
void GpuProgramParameters::MakeReady()
{
    SortAndCount(m_Values, m_GroupCounts);
    for (ConstantBuffer& buffer : m_ConstantBuffers)
        SortAndCount(buffer.values, buffer.groupCounts);
    m_ValuesSize = ComputeValuesSize();
    m_Ready = true;
}

void GfxPatchInfo::Clear()
{
    values.clear();
    vectors.clear();
    matrices.clear();
    textures.clear();
    buffers.clear();
    for (int32_t& counter : counters)
        counter = 0;
}

// Takes the location as a hint: it is used when it lies in the range of the kind and still carries
// the name, else the name is searched for. A stale location therefore costs a search but does not
// give another property.
int FindSheetProperty(const ShaderPropertySheet& sheet, int nameID, int kind, int location)
{
    if (location >= sheet.GetKindBegin(kind) && location < sheet.GetKindBegin(kind + 1) && sheet.GetNameAt(location) == nameID)
        return location;
    return sheet.FindPropertyIndex(nameID, kind);
}

namespace
{
// Looks in the sheet, the shared sheet and the device's built-in slot, and last asks for a default
// texture. The location goes in as a hint and comes out as the place in the first sheet, negative
// when that sheet lacks the name.
bool ResolveTexture(const GpuProgramParameters::TextureParameter& texture, const ShaderPropertySheet& sheet,
    const ShaderPropertySheet* shared, int& location, GfxTextureParam& binding)
{
    location = FindSheetProperty(sheet, texture.nameID, ShaderPropertySheet::kKindTexture, location);
    const ShaderPropertySheet::TextureBindingRecord* value = location >= 0
                                                                 ? reinterpret_cast<const ShaderPropertySheet::TextureBindingRecord*>(sheet.GetValueData(location))
                                                                 : nullptr;
    if (value == nullptr && shared != nullptr && shared != &sheet)
        value = shared->GetTexture(texture.nameID);
    // A built-in texture name no sheet holds samples what the device's built-in slot of that
    // name holds (a lightmap the render loop bound), when its dimension fits.
    ShaderPropertySheet::TextureBindingRecord builtin {};
    if (value == nullptr && BuiltinTextureSlot(texture.nameID, texture.dimension, builtin))
        value = &builtin;
    // A texture nobody set samples the default texture of the sampler's dimension.
    const bool bound = value != nullptr
                           ? ShaderLab::ResolveTextureBinding(value->texture, value->multisampled != 0, BoundDimension(*value, texture.dimension),
                                 texture.unit, texture.samplerUnit, texture.multisampled, binding)
                           : ShaderLab::ResolveTextureBinding(TextureID(), texture.multisampled, texture.dimension,
                                 texture.unit, texture.samplerUnit, texture.multisampled, binding);
    // A property that was found keeps its entry even without a valid texture. False is left for a
    // name found nowhere that no default texture could fill.
    return bound || value != nullptr;
}

// Returns 0 when neither sheet holds the buffer. An entry in the first sheet wins even when its
// handle is 0.
uint32_t ResolveBuffer(int nameID, const ShaderPropertySheet& sheet, const ShaderPropertySheet* shared, int& location)
{
    location = FindSheetProperty(sheet, nameID, ShaderPropertySheet::kKindBuffer, location);
    uint32_t handle = 0;
    if (location >= 0)
        memcpy(&handle, sheet.GetValueData(location), 4);
    else if (shared != nullptr && shared != &sheet)
    {
        const int found = shared->FindPropertyIndex(nameID, ShaderPropertySheet::kKindBuffer);
        if (found >= 0)
            memcpy(&handle, shared->GetValueData(found), 4);
    }
    return handle;
}
}

// Uses the global sheet as the fallback, as PrepareValues does, so a single texture resolves by
// the same rules as a whole buffer.
bool ResolveTextureParameter(const GpuProgramParameters::TextureParameter& texture, const ShaderPropertySheet& sheet,
    int& location, GfxTextureParam& out)
{
    return ResolveTexture(texture, sheet, &GetGlobalShaderProperties(), location, out);
}

uint32_t ResolveBufferParameter(int nameID, const ShaderPropertySheet& sheet, int& location)
{
    return ResolveBuffer(nameID, sheet, &GetGlobalShaderProperties(), location);
}

// Replaces the buffer's content, whereas AppendValues keeps what is there.
void GpuProgramParameters::PrepareValues(const ShaderPropertySheet& sheet, std::vector<uint8_t>& buffer,
    bool* boundKind4Texture) const
{
    buffer.clear();
    AppendValues(sheet, buffer, boundKind4Texture);
}

void GpuProgramParameters::AppendValues(const ShaderPropertySheet& sheet, std::vector<uint8_t>& buffer,
    bool* boundKind4Texture) const
{
    // Kept as an offset and not as a pointer, since the resize may move the bytes.
    const size_t at = buffer.size();
    buffer.resize(at + GetValuesSize());
    const size_t written = PrepareValues(sheet, buffer.data() + at, nullptr, 0, nullptr, boundKind4Texture);
    // Cuts the reserve back to what was written: 10 bytes before, 100 reserved and 60 written
    // leave 70.
    buffer.resize(at + written);
}

// Writes all sections and returns their length: the program's value list, one list per constant
// buffer, the counted textures, pairs of buffer index and handle closed by 0xFFFFFFFF, and the
// counted samplers. With patches given, each place that can be filled in later is noted as
// patchBase plus its offset in data.
size_t GpuProgramParameters::PrepareValues(const ShaderPropertySheet& sheet, uint8_t* data, GfxPatchInfo* patches,
    uint32_t patchBase, bool* unpatchable, bool* boundKind4Texture) const
{
    const ShaderPropertySheet* shared = &GetGlobalShaderProperties();
    PatchRecorder recording {patches, patchBase, unpatchable};
    PatchRecorder* recorder = patches != nullptr ? &recording : nullptr;
    ValuesCursor out {data, 0};
    WriteValueList(out, m_Values, sheet, shared, false, recorder);
    // Each constant buffer gets an end word even when its values are not written, so the lists
    // stay in step with m_ConstantBuffers.
    for (const ConstantBuffer& constantBuffer : m_ConstantBuffers)
    {
        if (constantBuffer.bindKind == 0)
            WriteValueList(out, constantBuffer.values, sheet, shared, false, recorder);
        else
            out.Word(kEndWord);
    }
    // The number of textures is known only after the loop, which may skip some, so a zero holds
    // the place until then.
    const size_t countAt = out.at;
    out.Word(0);
    uint32_t written = 0;
    if (boundKind4Texture != nullptr)
        *boundKind4Texture = false;
    for (const TextureParameter& texture : m_Textures)
    {
        int location = -1;
        GfxTextureParam binding;
        if (!ResolveTexture(texture, sheet, shared, location, binding))
        {
            // No binding takes this sampler's place, so no call could give it one.
            if (recorder != nullptr)
                recorder->Refuse();
            continue;
        }
        if (recorder != nullptr)
        {
            // Filled in before the binding is written, while out.at is still where the binding
            // starts.
            GfxTexturePatch patch;
            patch.offset = int32_t(patchBase + out.at);
            patch.nameID = texture.nameID;
            patch.location = location;
            patch.dimension = texture.dimension;
            patch.samplerUnit = int16_t(texture.samplerUnit);
            patch.multisampled = texture.multisampled ? 1 : 0;
            patch.unit = texture.unit;
            patches->textures.push_back(patch);
            ++patches->counters[GfxPatchInfo::kTextures];
        }
        memcpy(out.Take(sizeof(binding)), &binding, sizeof(binding));
        ++written;
        // Raised by a texture of type 4 that is written; a skipped one does not count.
        if (boundKind4Texture != nullptr && texture.type == 4)
            *boundKind4Texture = true;
    }
    memcpy(data + countAt, &written, 4);
    for (const BufferParameter& parameter : m_Buffers)
    {
        out.Word(uint32_t(parameter.index));
        int location = -1;
        if (recorder != nullptr)
        {
            // Noted after the index word, so the offset is that of the handle. The location is
            // known only once ResolveBuffer has run and is filled in below.
            patches->buffers.push_back(GfxBufferPatch {int32_t(patchBase + out.at), parameter.nameID, -1});
            ++patches->counters[GfxPatchInfo::kBuffers];
        }
        out.Word(ResolveBuffer(parameter.nameID, sheet, shared, location));
        if (recorder != nullptr)
            patches->buffers[patches->buffers.size() - 1].location = location;
    }
    // The pairs have no count of their own, so this mark ends them, and no parameter may use it as
    // its index.
    out.Word(0xFFFFFFFFu);
    out.Word(uint32_t(m_Samplers.size()));
    for (const auto& sampler : m_Samplers)
    {
        out.Word(uint32_t(sampler.first));
        out.Word(uint32_t(sampler.second));
    }
    return out.at;
}

// Writes the same sections with just what this sheet holds: no shared sheet, no default textures,
// and no zeros for missing names. The buffer's earlier content is replaced.
void GpuProgramParameters::PrepareOverridingValues(const ShaderPropertySheet& sheet, std::vector<uint8_t>& buffer) const
{
    buffer.resize(GetValuesSize());
    ValuesCursor out {buffer.data(), 0};
    WriteValueList(out, m_Values, sheet, nullptr, true, nullptr);
    for (const ConstantBuffer& constantBuffer : m_ConstantBuffers)
    {
        if (constantBuffer.bindKind == 2)
            out.Word(kEndWord);
        else
            WriteValueList(out, constantBuffer.values, sheet, nullptr, true, nullptr);
    }
    const size_t countAt = out.at;
    out.Word(0);
    uint32_t written = 0;
    for (const TextureParameter& texture : m_Textures)
    {
        const ShaderPropertySheet::TextureBindingRecord* value = sheet.GetTexture(texture.nameID);
        if (value == nullptr)
            continue;
        const int dimension = BoundDimension(*value, texture.dimension);
        // A texture of another dimension than its sampler is left out and not replaced by a
        // default; a sampler dimension of -1 takes any.
        if (texture.dimension != -1 && dimension != texture.dimension)
            continue;
        GfxTextureParam binding;
        binding.texture = value->texture;
        binding.textureUnit = texture.unit;
        binding.samplerUnit = int16_t(texture.samplerUnit);
        binding.dimension = int16_t(dimension);
        memcpy(out.Take(sizeof(binding)), &binding, sizeof(binding));
        ++written;
    }
    memcpy(buffer.data() + countAt, &written, 4);
    // Only the buffers the sheet holds.
    for (const BufferParameter& parameter : m_Buffers)
    {
        const int found = sheet.FindPropertyIndex(parameter.nameID, ShaderPropertySheet::kKindBuffer);
        if (found < 0)
            continue;
        uint32_t handle = 0;
        memcpy(&handle, sheet.GetValueData(found), 4);
        out.Word(uint32_t(parameter.index));
        out.Word(handle);
    }
    out.Word(0xFFFFFFFFu);
    // A sampler count of 0: no samplers are written here, but the word keeps its place in the
    // layout.
    out.Word(0);
    buffer.resize(out.at);
}

// Hands a request to the side that calls DrainGpuProgramRequests. The addresses of output and
// result are kept, so both must live until the wait is over. The returned request must go to
// WaitForGpuProgramRequest, which frees it.
GpuProgramRequest* QueueGpuProgramRequest(LockFreeQueue& queue, int type, const GpuProgramSource& source,
    CreateGpuProgramOutput& output, GpuProgram** result)
{
    GpuProgramRequest* request = new GpuProgramRequest();
    request->type = type;
    request->source = source;
    request->output = &output;
    request->result = result;
    AtomicNode* node = new AtomicNode();
    node->next = nullptr;
    node->SetData(0, request);
    queue.Enqueue(node);
    return request;
}

// Blocks until the request is done and then deletes it, so it may be called only once for each
// request.
void WaitForGpuProgramRequest(GpuProgramRequest* request)
{
    request->done.WaitForSignal();
    delete request;
}

// Creates the queued programs on the calling thread, one after another, until the queue has no
// more.
void DrainGpuProgramRequests(LockFreeQueue& queue, GfxDevice& device)
{
    while (!queue.IsEmpty())
    {
        AtomicNode* node = queue.Dequeue();
        if (node == nullptr)
            break;
        GpuProgramRequest* request = static_cast<GpuProgramRequest*>(node->GetData(0));
        *request->result = device.CreateGpuProgram(request->type, request->source, *request->output);
        // The last use of the request: once signalled, the waiting side may delete it at any
        // moment. The node is an allocation of its own and is freed here.
        request->done.Signal();
        delete node;
    }
}

GpuProgram* CreateGpuProgramForDevice(int type, const GpuProgramSource&, CreateGpuProgramOutput&)
{
    // The GLSL programs of the OpenGL ES device and the Metal programs are made by their back
    // ends once those compile them; until then no program of these types is made.
    if ((type >= 2 && type <= 8) || type == 23 || type == 24)
        return nullptr;
    if ((type >= 12 && type <= 22) || type == 25 || type == 1 || (type >= 9 && type <= 11))
        return nullptr;
    // Types 1 to 25 have returned above, so the warning is for others, such as 0 or 26.
    LogString("GpuProgram creation error: shader program type is unrecognised. You might have a precompiled shader "
              "asset from an old Zizav version.",
        0, "", __LINE__, kLogModeWarning);
    return nullptr;
}

// Returns 0 when the type can be used with the current renderer and 1 when it cannot. Without a
// device renderer 4 is assumed, for which each type gives 0.
int GetGpuProgramTypeUnusable(int type)
{
    const GfxDevice* device = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    const int renderer = device != nullptr ? device->GetRenderer() : 4;
    if (renderer == 4)
        return 0;
    // Two conditions must hold: the renderer is one of the GLES ones and the caps list the type.
    // Type 5 on renderer 16 gives 1 whatever the list holds.
    if (type >= 2 && type <= 8)
        return IsGLESRenderer(renderer) && IsInGLSLTypeList(type) ? 0 : 1;
    if ((type >= 13 && type <= 22) || type == 25)
        return 1;
    if (type == 23 || type == 24)
        return renderer == 16 ? 0 : 1;
    if (type == 1 || (type >= 9 && type <= 12))
        return 1;
    return 0;
}

// Maps capability bits to a shader level: whole sets of bits choose a starting index, later tests
// can only raise it, and the index picks from kLevels. 0xE3 starts at index 2 and gives 30; 0x11
// starts at 0, is raised to 2 by bit 0x10 and gives 30 as well.
int GetGraphicsShaderLevel(uint32_t flags)
{
    auto all = [flags](uint32_t bits) { return (flags & bits) == bits; };
    int level;
    if (all(0x3DFF7))
        level = 7;
    else if (all(0x1FF7))
        level = 4;
    else if (all(0xFF7))
        level = 3;
    else if (all(0xE3))
        level = 2;
    else if (all(0x21))
        level = 1;
    else
        level = (flags & 1) != 0 ? 0 : -1;
    // This set lacks bit 0x1000, so flags of just 0xCFF7 start at index 3 through the 0xFF7 test
    // and are raised to 5 here, which gives 45.
    if (level <= 3 && all(0xCFF7))
        level = 5;
    if (level <= 6)
    {
        // Flags of just 0x31FF7 start at index 4 and are raised to 6, which gives 46.
        if (all(0x31FF7))
            level = 6;
        if (level < 7)
        {
            if (all(0x24000))
                level = 7;
            else
            {
                // Each step is guarded by the level reached so far, so the highest matching bit
                // decides: 0x4001 starts at 0, goes straight to 5 and gives 45.
                if (level < 2 && (flags & 0x10) != 0)
                    level = 2;
                if (level < 3 && (flags & 0xC00) != 0)
                    level = 3;
                if (level < 4 && (flags & 0x1000) != 0)
                    level = 4;
                if (level < 5 && (flags & 0x4000) != 0)
                    level = 5;
                if (level < 6 && (flags & 0x20000) != 0)
                    level = 6;
                if (level < 7 && (flags & 0x40000) != 0)
                    level = 7;
            }
        }
    }
    // Reached when no test matched; it keeps -1 from being used as an index. Flags of 0 thus give
    // 30, while flags of 1 give 20.
    if (level == -1)
        level = 2;
    static const int kLevels[8] = {20, 25, 30, 35, 40, 45, 46, 50};
    return kLevels[level];
}

// Reads a count word and that many records, the form PrepareValues writes, and returns the
// position after them, where the next section starts.
const uint8_t* ApplyTextureBindings(const uint8_t* position, GfxDevice& device, int stage)
{
    uint32_t count = 0;
    memcpy(&count, position, 4);
    position += 4;
    if (count != 0)
    {
        // Copied into typed storage, since the byte position need not be aligned for the records.
        std::vector<GfxTextureParam> textures(count);
        memcpy(textures.data(), position, count * sizeof(GfxTextureParam));
        device.SetTextures(stage, int(count), textures.data());
    }
    return position + count * sizeof(GfxTextureParam);
}

// Reads samplers in the same counted form. For a buffer from PrepareValues, a record has to be as
// long as the two words written there per sampler.
const uint8_t* ApplySamplerBindings(const uint8_t* position, GfxDevice& device, int stage)
{
    uint32_t count = 0;
    memcpy(&count, position, 4);
    position += 4;
    if (count != 0)
    {
        std::vector<GfxSamplerParam> samplers(count);
        memcpy(samplers.data(), position, count * sizeof(GfxSamplerParam));
        device.SetSamplers(stage, int(count), samplers.data());
    }
    return position + count * sizeof(GfxSamplerParam);
}

// Tells whether a parameter is an array, by its size or by a name ending in [0]; isArray reports
// the ending alone. "_Colors" with size 4 returns true but sets isArray to false.
bool IsArrayParameterName(const char* name, size_t length, int arraySize, bool* isArray)
{
    // The length must leave at least one character before the suffix, which also keeps the
    // comparison inside the name.
    const bool array = length >= 4 && memcmp(name + length - 3, "[0]", 3) == 0;
    if (isArray != nullptr)
        *isArray = array;
    return arraySize > 1 || array;
}

// Collects the text inside the #ifdef blocks of one macro and, when asked, the text around them.
// For FRAGMENT, "A#ifdef FRAGMENT\nB\n#endif C" gives the block "\nB\n" and the rest "A C".
void ExtractDefineBlocks(std::string& blocks, const char* macro, const std::string& source, std::string* rest)
{
    // The outputs are cleared before the source is read, so neither may be the source string
    // itself.
    blocks.clear();
    if (rest != nullptr)
        rest->clear();
    const std::string opener = std::string("#ifdef ") + macro;
    size_t previousEnd = 0;
    bool found = false;
    size_t search = 0;
    while (true)
    {
        const size_t match = source.find(opener, search);
        if (match == std::string::npos)
            break;
        const size_t afterMacro = match + opener.size();
        // The macro name has to end here: a search for VERTEX must not take "#ifdef VERTEX_LIT".
        // Such a match is passed over and its text stays in the rest.
        if (afterMacro >= source.size() || !IsBlank(source[afterMacro]))
        {
            search = afterMacro;
            continue;
        }
        int depth = 1;
        size_t cursor = afterMacro;
        size_t endif = std::string::npos;
        while (depth > 0)
        {
            endif = source.find("#endif", cursor);
            if (endif == std::string::npos)
                break;
            // "#if" also matches #ifdef and #ifndef, so those nested conditions count too.
            // Whichever comes first, an opening or an #endif, moves the cursor, and the block ends
            // when the depth is back at 0.
            const size_t nestedIf = source.find("#if", cursor);
            if (nestedIf != std::string::npos && nestedIf < endif)
            {
                ++depth;
                cursor = nestedIf + 3;
            }
            else
            {
                --depth;
                cursor = endif + 6;
            }
        }
        // A block that is not closed is not extracted; its text goes to the rest with everything
        // after the last whole block.
        if (endif == std::string::npos)
            break;
        blocks.append(source, afterMacro, endif - afterMacro);
        if (rest != nullptr)
            rest->append(source, previousEnd, match - previousEnd);
        previousEnd = endif + 6;
        found = true;
        search = previousEnd;
    }
    if (rest != nullptr)
    {
        if (!found)
            *rest = source;
        else
            rest->append(source, previousEnd, std::string::npos);
    }
}

// Splits a name such as "_Lights[2].color" into "_Lights", 2 and "color". False means the name has
// no struct form. True means it has, but the outputs count only if error was not set; error is not
// cleared here, so the caller has to start with it empty.
bool ParseStructParameterName(const std::string& name, std::string& structName, std::string& memberName, int& index,
    std::string& error)
{
    const size_t close = name.find("].");
    if (close == std::string::npos)
        return false;
    // A second "]." means an array inside an array, as in "a[0].b[1].c". The struct outputs are
    // left untouched then.
    if (name.find("].", close + 2) != std::string::npos)
    {
        error = Format("struct parameter '%s' has nested arrays", name.c_str()).c_str();
        return true;
    }
    const size_t open = name.find('[');
    const std::string indexText = open != std::string::npos && open < close ? name.substr(open + 1, close - open - 1) : "";
    index = atoi(indexText.c_str());
    // atoi gives 0 for "0" and also for text that is no number, so index 0 must be spelled exactly
    // "0"; "x" and "00" end in the error.
    if (indexText == "0" || index != 0)
    {
        structName = name.substr(0, open);
        memberName = name.substr(close + 2);
    }
    else
        error = Format("array index of struct parameter '%s' cannot be recognized", name.c_str()).c_str();
    return true;
}
