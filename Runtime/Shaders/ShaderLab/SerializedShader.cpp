/*
 * Stores and restores the parsed form of a shader: properties, subshaders, passes, render state
 * and program variants with their parameters. One Transfer template per type serves writing,
 * reading, type description and remapping, so the order of its calls is the stored layout. The Add
 * methods and Bind fill a variant from code; vector, matrix and struct parameters go to the
 * constant buffer added last, so call order matters. Names of parameters and keywords are stored
 * once per pass in a table, which is built before the pass is written and turned back into names
 * after it is read.
 */
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"

#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace ShaderLab
{
namespace
{
// True for the two kinds that bring stored values into the object. The others walk the same fields
// but must not overwrite held data with the temporaries used here.
template<class TransferFunction>
constexpr bool kIsReadingTransfer = TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead;

// Asks about the most recent transfer, so it has to be called directly after the field in
// question. Only a checked read can report a field as missing.
template<class TransferFunction>
bool FieldWasRead(TransferFunction& transfer)
{
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        return transfer.DidReadLastProperty();
    else
        return true;
}

// A property name stored as text next to a value; held as a property ID.
template<class TransferFunction>
void TransferPropertyName(int& nameID, TransferFunction& transfer)
{
    // The text is what gets stored, and an ID of -1 means no name: it is written as an empty
    // string, which reads back as -1. If a checked read finds no name field, the ID stays as it
    // was.
    EngineString name;
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryWrite)
    {
        if (nameID != -1)
            name = GetPropertyName(nameID);
    }
    transfer.Transfer(name, "name");
    if constexpr (kIsReadingTransfer<TransferFunction>)
    {
        if (FieldWasRead(transfer))
            nameID = name.empty() ? -1 : GetPropertyID(name.c_str());
    }
}

// Each program stage's field name, by stage number.
const char* const kProgramFieldNames[kProgramStageCount] = {nullptr, "progVertex", "progFragment", "progGeometry", "progHull", "progDomain"};
}

// Returns the ID of the tag's value, or 0 for an absent key; a value whose own ID is 0 would look
// the same to the caller.
int SerializedTagMap::Find(int key) const
{
    auto found = tags.find(key);
    return found != tags.end() ? found->second : 0;
}

template<class TransferFunction>
void SerializedTagMap::Transfer(TransferFunction& transfer)
{
    // Tags are held as pairs of IDs but stored as pairs of names, so the IDs need not agree
    // between the run that writes and the run that reads.
    dynamic_array<SerializedStringPair> pairs(kMemTempAlloc);
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryWrite)
    {
        // Written in byte order of the names, whatever order the IDs have.
        std::map<std::string, std::string> byName;
        for (const auto& entry : tags)
        {
            const EngineString key = GetShaderTagName(entry.first);
            const EngineString value = GetShaderTagName(entry.second);
            byName[std::string(key.c_str(), key.size())] = std::string(value.c_str(), value.size());
        }
        for (const auto& entry : byName)
            pairs.push_back(SerializedStringPair {EngineString(entry.first.c_str(), entry.first.size()), EngineString(entry.second.c_str(), entry.second.size())});
    }
    transfer.Transfer(pairs, "tags");
    if constexpr (kIsReadingTransfer<TransferFunction>)
    {
        // A missing field leaves the present tags alone, while an empty list that was read clears
        // them. Of two pairs with the same key the later one wins, as it is assigned over the
        // first.
        if (!FieldWasRead(transfer))
            return;
        tags.clear();
        for (const SerializedStringPair& pair : pairs)
            tags[GetShaderTagID(pair.first)] = GetShaderTagID(pair.second);
    }
}

template<class TransferFunction>
void SerializedShaderFloatValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(val, "val");
    TransferPropertyName(nameID, transfer);
}

template<class TransferFunction>
void SerializedShaderVectorValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(w, "w");
    TransferPropertyName(nameID, transfer);
}

template<class TransferFunction>
void SerializedShaderRTBlendState::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(srcBlend, "srcBlend");
    transfer.Transfer(destBlend, "destBlend");
    transfer.Transfer(srcBlendAlpha, "srcBlendAlpha");
    transfer.Transfer(destBlendAlpha, "destBlendAlpha");
    transfer.Transfer(blendOp, "blendOp");
    transfer.Transfer(blendOpAlpha, "blendOpAlpha");
    transfer.Transfer(colMask, "colMask");
}

template<class TransferFunction>
void SerializedStencilOp::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(pass, "pass");
    transfer.Transfer(fail, "fail");
    transfer.Transfer(zFail, "zFail");
    transfer.Transfer(comp, "comp");
}

template<class TransferFunction>
void SerializedShaderState::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_Name, "m_Name");
    for (int i = 0; i < kBlendStateCount; ++i)
    {
        // Sized for the longest int, so snprintf cannot cut the name short: 7 letters, 11
        // characters of number and the terminator make 19 bytes.
        char name[sizeof("rtBlend-2147483648")];
        snprintf(name, sizeof(name), "rtBlend%d", i);
        transfer.Transfer(rtBlend[i], name);
    }
    transfer.Transfer(rtSeparateBlend, "rtSeparateBlend");
    transfer.Align();
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        // Version 1 kept one blend description directly under the state.
        if (transfer.FileVersionEquals(1))
        {
            // The old single description fills slot 0 and separate blending is turned off; the
            // other slots keep what they held. The branch is compiled for checked reads only, so a
            // plain binary read needs data in the current layout.
            SerializedShaderRTBlendState& blend = rtBlend[0];
            transfer.Transfer(blend.srcBlend, "srcBlend");
            transfer.Transfer(blend.destBlend, "destBlend");
            transfer.Transfer(blend.srcBlendAlpha, "srcBlendAlpha");
            transfer.Transfer(blend.destBlendAlpha, "destBlendAlpha");
            transfer.Transfer(blend.blendOp, "blendOp");
            transfer.Transfer(blend.blendOpAlpha, "blendOpAlpha");
            transfer.Transfer(blend.colMask, "colMask");
            rtSeparateBlend = false;
        }
    }
    transfer.Transfer(zClip, "zClip");
    transfer.Transfer(zTest, "zTest");
    transfer.Transfer(zWrite, "zWrite");
    transfer.Transfer(culling, "culling");
    transfer.Transfer(offsetFactor, "offsetFactor");
    transfer.Transfer(offsetUnits, "offsetUnits");
    transfer.Transfer(alphaToMask, "alphaToMask");
    transfer.Transfer(stencilOp, "stencilOp");
    transfer.Transfer(stencilOpFront, "stencilOpFront");
    transfer.Transfer(stencilOpBack, "stencilOpBack");
    transfer.Transfer(stencilReadMask, "stencilReadMask");
    transfer.Transfer(stencilWriteMask, "stencilWriteMask");
    transfer.Transfer(stencilRef, "stencilRef");
    transfer.Transfer(fogStart, "fogStart");
    transfer.Transfer(fogEnd, "fogEnd");
    transfer.Transfer(fogDensity, "fogDensity");
    transfer.Transfer(fogColor, "fogColor");
    transfer.Transfer(fogMode, "fogMode");
    transfer.Transfer(gpuProgramID, "gpuProgramID");
    transfer.Transfer(m_Tags, "m_Tags");
    transfer.Transfer(m_LOD, "m_LOD");
    transfer.Transfer(lighting, "lighting");
    transfer.Align();
}

template<class TransferFunction>
void VectorParameter::Transfer(TransferFunction& transfer)
{
    // Only the index of the name is stored, here and in the other named parameter types.
    // SerializedPass::ResolveNameIndices restores the text, so a parameter read by itself has a
    // number but no name.
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_ArraySize, "m_ArraySize");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Dim, "m_Dim");
    // The two fields before this take one byte each; the padding lets the next element of an array
    // start aligned.
    transfer.Align();
}

template<class TransferFunction>
void MatrixParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_ArraySize, "m_ArraySize");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_RowCount, "m_RowCount");
    transfer.Align();
}

template<class TransferFunction>
void TextureParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_SamplerIndex, "m_SamplerIndex");
    transfer.Transfer(m_MultiSampled, "m_MultiSampled");
    transfer.Transfer(m_Dim, "m_Dim");
    transfer.Align();
}

template<class TransferFunction>
void BufferBinding::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
}

template<class TransferFunction>
void StructParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_ArraySize, "m_ArraySize");
    transfer.Transfer(m_StructSize, "m_StructSize");
    transfer.Transfer(m_VectorMembers, "m_VectorMembers");
    transfer.Transfer(m_MatrixMembers, "m_MatrixMembers");
}

template<class TransferFunction>
void ConstantBuffer::Transfer(TransferFunction& transfer)
{
    // Matrices are stored before vectors although VisitParameterNames visits vectors first. The
    // orders are independent: this one is the layout, that one settles the numbering of names.
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_MatrixParams, "m_MatrixParams");
    transfer.Transfer(m_VectorParams, "m_VectorParams");
    transfer.Transfer(m_StructParams, "m_StructParams");
    transfer.Transfer(m_Size, "m_Size");
}

template<class TransferFunction>
void UAVParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_OriginalIndex, "m_OriginalIndex");
}

template<class TransferFunction>
void SamplerParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(sampler, "sampler");
    transfer.Transfer(bindPoint, "bindPoint");
}

template<class TransferFunction>
void ShaderBindChannel::Transfer(TransferFunction& transfer)
{
    // Held as int but stored as one byte each, so both go through a local that is copied back only
    // on reading. Values must lie in -128 to 127 to survive; -1 does.
    int8_t storedSource = int8_t(source);
    int8_t storedTarget = int8_t(target);
    transfer.Transfer(storedSource, "source");
    transfer.Transfer(storedTarget, "target");
    if constexpr (kIsReadingTransfer<TransferFunction>)
    {
        source = storedSource;
        target = storedTarget;
    }
}

// Keeps one channel per target: binding a target again replaces its source. With target -1 no
// channel is made, but the source is still noted in the map. Bits are only added: Bind(0, 3)
// followed by Bind(2, 3) leaves the one channel 2 to 3 and the map 1 | 4 = 5.
void ParserBindChannels::Bind(int source, int target)
{
    if (target != -1)
    {
        bool replaced = false;
        for (ShaderBindChannel& channel : m_Channels)
            if (channel.target == target)
            {
                channel.source = source;
                replaced = true;
                break;
            }
        if (!replaced)
            m_Channels.push_back(ShaderBindChannel {source, target});
    }
    // Shifting a 32-bit value by a negative amount or by 32 and more is undefined, so such sources
    // are left out of the map.
    if (source >= 0 && source < 32)
        m_SourceMap |= int32_t(1u << source);
}

template<class TransferFunction>
void ParserBindChannels::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Channels, "m_Channels");
    // A channel takes two bytes, so an odd number of them ends off a multiple of 4: three channels
    // are 6 bytes and need 2 of padding before the map.
    transfer.Align();
    transfer.Transfer(m_SourceMap, "m_SourceMap");
}

SerializedSubProgram::SerializedSubProgram()
{
    m_VectorParams.reserve(8);
    m_MatrixParams.reserve(4);
    m_TextureParams.reserve(4);
}

// Vector, matrix and struct parameters added from now on land in this buffer until another is
// added. Parameters meant for the variant's own lists must therefore be added before the first
// constant buffer.
void SerializedSubProgram::AddConstantBuffer(const char* name, int size)
{
    ConstantBuffer buffer;
    buffer.m_Name = name;
    buffer.m_Size = size;
    m_ConstantBuffers.push_back(std::move(buffer));
}

// The -1 means that the name has no table index yet; RebuildNameIndices assigns one when the pass
// is written. No constant buffer of that name has to exist.
void SerializedSubProgram::AddConstantBufferBinding(const char* name, int index)
{
    m_ConstantBufferBindings.push_back(BufferBinding {EngineString(name), -1, index});
}

namespace
{
// A dotted name whose prefix names a struct of the last constant buffer goes into that struct.
StructParameter* FindStructForMember(dynamic_array<ConstantBuffer>& buffers, const char* name, const char** member)
{
    // Splits at the first dot: "Light.color" looks for a struct "Light" and sets member to "color"
    // inside the caller's string, and "a.b.c" gives "a" and "b.c". Where nothing matches, member
    // is left untouched, which is why callers set it to the full name beforehand.
    const char* dot = std::strchr(name, '.');
    if (dot == nullptr || buffers.empty())
        return nullptr;
    const size_t prefix = size_t(dot - name);
    // The length is compared too, because five equal bytes alone would let "Light" match a struct
    // "Light2".
    for (StructParameter& parameter : buffers.back().m_StructParams)
        if (parameter.m_Name.size() == prefix && std::memcmp(parameter.m_Name.c_str(), name, prefix) == 0)
        {
            *member = dot + 1;
            return &parameter;
        }
    return nullptr;
}
}

// Tries three places in order: the struct in the last buffer that the dotted prefix names, the
// last buffer itself, and the variant's own list. A dotted name without a matching struct keeps
// its whole text. Type and dimension are narrowed to 8 bits, so they must fit.
void SerializedSubProgram::AddVectorParam(const char* name, int index, int arraySize, int type, int dimension)
{
    const char* member = name;
    StructParameter* owner = FindStructForMember(m_ConstantBuffers, name, &member);
    VectorParameter parameter {EngineString(member), -1, index, arraySize, int8_t(type), int8_t(dimension)};
    if (owner != nullptr)
        owner->m_VectorMembers.push_back(std::move(parameter));
    else if (!m_ConstantBuffers.empty())
        m_ConstantBuffers.back().m_VectorParams.push_back(std::move(parameter));
    else
        m_VectorParams.push_back(std::move(parameter));
}

// Chooses the place just as AddVectorParam does, so a change to that choice belongs in both.
void SerializedSubProgram::AddMatrixParam(const char* name, int index, int arraySize, int type, int rowCount)
{
    const char* member = name;
    StructParameter* owner = FindStructForMember(m_ConstantBuffers, name, &member);
    MatrixParameter parameter {EngineString(member), -1, index, arraySize, int8_t(type), int8_t(rowCount)};
    if (owner != nullptr)
        owner->m_MatrixMembers.push_back(std::move(parameter));
    else if (!m_ConstantBuffers.empty())
        m_ConstantBuffers.back().m_MatrixParams.push_back(std::move(parameter));
    else
        m_MatrixParams.push_back(std::move(parameter));
}

// Does nothing without a constant buffer to go into. A struct must be added before its members, or
// their dotted names find no match and are filed as plain parameters.
void SerializedSubProgram::AddStructParam(const char* name, int index, int arraySize, int structSize)
{
    if (m_ConstantBuffers.empty())
        return;
    StructParameter parameter;
    parameter.m_Name = name;
    parameter.m_Index = index;
    parameter.m_ArraySize = arraySize;
    parameter.m_StructSize = structSize;
    m_ConstantBuffers.back().m_StructParams.push_back(std::move(parameter));
}

// Goes to the variant itself even after constant buffers were added, as do the UAVs, buffers and
// samplers below.
void SerializedSubProgram::AddTextureParam(const char* name, int index, int samplerIndex, bool multiSampled, int dimension)
{
    m_TextureParams.push_back(TextureParameter {EngineString(name), -1, index, samplerIndex, multiSampled, int8_t(dimension)});
}

void SerializedSubProgram::AddUAVParam(const char* name, int index, int originalIndex)
{
    m_UAVParams.push_back(UAVParameter {EngineString(name), -1, index, originalIndex});
}

void SerializedSubProgram::AddBufferParam(const char* name, int index)
{
    m_BufferParams.push_back(BufferBinding {EngineString(name), -1, index});
}

void SerializedSubProgram::AddSampler(uint32_t sampler, int bindPoint)
{
    m_Samplers.push_back(SamplerParameter {sampler, bindPoint});
}

template<class TransferFunction>
void SerializedSubProgram::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_BlobIndex, "m_BlobIndex");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Align();
    // The keyword set itself is not stored, only these numbers into the pass's name table; the set
    // is rebuilt from them once the whole pass is read.
    transfer.Transfer(m_KeywordIndices, "m_KeywordIndices");
    transfer.Transfer(m_ShaderHardwareTier, "m_ShaderHardwareTier");
    transfer.Transfer(m_GpuProgramType, "m_GpuProgramType");
    transfer.Align();
    transfer.Transfer(m_VectorParams, "m_VectorParams");
    transfer.Transfer(m_MatrixParams, "m_MatrixParams");
    transfer.Transfer(m_TextureParams, "m_TextureParams");
    transfer.Transfer(m_BufferParams, "m_BufferParams");
    transfer.Transfer(m_ConstantBuffers, "m_ConstantBuffers");
    transfer.Transfer(m_ConstantBufferBindings, "m_ConstantBufferBindings");
    transfer.Transfer(m_UAVParams, "m_UAVParams");
    transfer.Transfer(m_Samplers, "m_Samplers");
    transfer.Transfer(m_ShaderRequirements, "m_ShaderRequirements");
}

template<class TransferFunction>
void SerializedProgram::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_SubPrograms, "m_SubPrograms");
}

namespace
{
// Visits every named thing of a variant in the order the name table is built.
template<class Visitor>
void VisitParameterNames(SerializedSubProgram& program, Visitor&& visit)
{
    // This order settles the numbers that RebuildNameIndices gives out. Changing it changes the
    // stored indices, but not the names a reader gets through the table. A named list missing here
    // would get neither fresh indices on writing nor names on reading.
    for (VectorParameter& parameter : program.m_VectorParams)
        visit(parameter.m_Name, parameter.m_NameIndex);
    for (MatrixParameter& parameter : program.m_MatrixParams)
        visit(parameter.m_Name, parameter.m_NameIndex);
    for (TextureParameter& parameter : program.m_TextureParams)
        visit(parameter.m_Name, parameter.m_NameIndex);
    for (UAVParameter& parameter : program.m_UAVParams)
        visit(parameter.m_Name, parameter.m_NameIndex);
    for (ConstantBuffer& buffer : program.m_ConstantBuffers)
        visit(buffer.m_Name, buffer.m_NameIndex);
    // A second loop, so the names of all buffers come before any contents: A, B, contents of A,
    // contents of B.
    for (ConstantBuffer& buffer : program.m_ConstantBuffers)
    {
        for (VectorParameter& parameter : buffer.m_VectorParams)
            visit(parameter.m_Name, parameter.m_NameIndex);
        for (MatrixParameter& parameter : buffer.m_MatrixParams)
            visit(parameter.m_Name, parameter.m_NameIndex);
        for (StructParameter& parameter : buffer.m_StructParams)
            visit(parameter.m_Name, parameter.m_NameIndex);
        for (StructParameter& parameter : buffer.m_StructParams)
        {
            for (VectorParameter& member : parameter.m_VectorMembers)
                visit(member.m_Name, member.m_NameIndex);
            for (MatrixParameter& member : parameter.m_MatrixMembers)
                visit(member.m_Name, member.m_NameIndex);
        }
    }
    for (BufferBinding& binding : program.m_ConstantBufferBindings)
        visit(binding.m_Name, binding.m_NameIndex);
    for (BufferBinding& binding : program.m_BufferParams)
        visit(binding.m_Name, binding.m_NameIndex);
}

template<class Visitor>
void VisitSubPrograms(SerializedPass& pass, Visitor&& visit)
{
    // Variants of a stage whose mask bit is clear are skipped and get neither indices nor names,
    // so the mask must be set beforehand. Mask 6, binary 110, visits stages 1 and 2.
    for (int stage = 0; stage < kProgramStageCount; ++stage)
        if ((pass.m_ProgramMask & (1u << stage)) != 0)
            for (SerializedSubProgram& program : pass.programs[stage].m_SubPrograms)
                visit(program);
}
}

// An index of -1, or one that the table lacks, leaves the parameter's name as it was. The lookup
// map points at the texts inside m_NameIndices, so that list must not change during the walk.
void SerializedPass::ResolveNameIndices()
{
    std::unordered_map<int, const EngineString*> names;
    for (const SerializedNameIndex& entry : m_NameIndices)
        names[entry.second] = &entry.first;
    VisitSubPrograms(*this, [&](SerializedSubProgram& program) {
        VisitParameterNames(program, [&](EngineString& name, int32_t& index) {
            if (index == -1)
                return;
            auto found = names.find(index);
            if (found != names.end())
                name = *found->second;
        });
        // Emptied first, so the set ends up with just the keywords this variant lists. They are
        // enabled by name, so the keyword numbers of the run that wrote them do not matter.
        program.m_KeywordSet.Reset();
        for (uint16_t index : program.m_KeywordIndices)
        {
            auto found = names.find(index);
            if (found != names.end())
                program.m_KeywordSet.Enable(GetShaderKeywordIndex(found->second->c_str()));
        }
    });
}

// Numbers names in the order they are first met, with parameters and keywords sharing one table.
// Old indices are overwritten, so the names must be filled in. Visiting "b", "a", "b" gives 0, 1,
// 0, and the table is then stored sorted by name: "a" with 1, "b" with 0.
void SerializedPass::RebuildNameIndices()
{
    std::map<EngineString, int32_t> table;
    auto indexOf = [&](const EngineString& name) {
        // The size is taken before the insertion, so a new name gets the next number; for a known
        // name emplace changes nothing and returns the existing entry.
        auto inserted = table.emplace(name, int32_t(table.size()));
        return inserted.first->second;
    };
    VisitSubPrograms(*this, [&](SerializedSubProgram& program) {
        VisitParameterNames(program, [&](EngineString& name, int32_t& index) { index = indexOf(name); });
        program.m_KeywordIndices.clear();
        // Keyword indices are kept in 16 bits, so a keyword's number in the table must stay below
        // 65536.
        for (int keyword = 0; keyword < ShaderKeywordSet::kMaxKeywords; ++keyword)
            if (program.m_KeywordSet.IsEnabled(keyword))
                program.m_KeywordIndices.push_back(uint16_t(indexOf(EngineString(GetShaderKeywordName(keyword)))));
    });
    m_NameIndices.clear();
    for (const auto& entry : table)
        m_NameIndices.push_back(SerializedNameIndex {entry.first, entry.second});
}

template<class TransferFunction>
void SerializedPass::Transfer(TransferFunction& transfer)
{
    // Has to come before the first field, because the table is stored ahead of the variants whose
    // indices refer to it. Writing thus changes the indices and the table of the pass in memory.
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryWrite)
        RebuildNameIndices();
    transfer.Transfer(m_NameIndices, "m_NameIndices");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_State, "m_State");
    transfer.Transfer(m_ProgramMask, "m_ProgramMask");
    // The stages are transferred whatever the mask says, so the layout does not vary with it.
    // Stage 0 has no field name and is left out.
    for (int stage = kProgramStageVertex; stage < kProgramStageCount; ++stage)
        transfer.Transfer(programs[stage], kProgramFieldNames[stage]);
    transfer.Transfer(m_HasInstancingVariant, "m_HasInstancingVariant");
    transfer.Align();
    transfer.Transfer(m_UseName, "m_UseName");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_TextureName, "m_TextureName");
    transfer.Transfer(m_Tags, "m_Tags");
    // Comes last because it needs the table, the mask and the variants, all read by now.
    if constexpr (kIsReadingTransfer<TransferFunction>)
        ResolveNameIndices();
}

template<class TransferFunction>
void SerializedTextureProperty::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_DefaultName, "m_DefaultName");
    transfer.Transfer(m_TexDim, "m_TexDim");
}

template<class TransferFunction>
void SerializedProperty::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Description, "m_Description");
    transfer.Transfer(m_Attributes, "m_Attributes");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Flags, "m_Flags");
    // Four separate fields whose names contain the brackets, not an array, so no count is stored
    // with them.
    transfer.Transfer(m_DefValue[0], "m_DefValue[0]");
    transfer.Transfer(m_DefValue[1], "m_DefValue[1]");
    transfer.Transfer(m_DefValue[2], "m_DefValue[2]");
    transfer.Transfer(m_DefValue[3], "m_DefValue[3]");
    transfer.Transfer(m_DefTexture, "m_DefTexture");
}

template<class TransferFunction>
void SerializedProperties::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Props, "m_Props");
}

template<class TransferFunction>
void SerializedSubShader::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Passes, "m_Passes");
    transfer.Transfer(m_Tags, "m_Tags");
    transfer.Transfer(m_LOD, "m_LOD");
}

template<class TransferFunction>
void SerializedShaderDependency::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(from, "from");
    transfer.Transfer(to, "to");
}

template<class TransferFunction>
void SerializedShader::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_PropInfo, "m_PropInfo");
    transfer.Transfer(m_SubShaders, "m_SubShaders");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_CustomEditorName, "m_CustomEditorName");
    transfer.Transfer(m_FallbackName, "m_FallbackName");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_DisableNoSubshadersMessage, "m_DisableNoSubshadersMessage");
    transfer.Align();
}

// The template bodies are visible in this file only, so a kind of transfer used elsewhere must be
// instantiated here or it fails to link. Instantiating the root pulls in the nested types it
// transfers.
template void SerializedShader::Transfer(BinaryWriteTransfer&);
template void SerializedShader::Transfer(BinaryReadTransfer&);
template void SerializedShader::Transfer(CheckedReadTransfer&);
template void SerializedShader::Transfer(TypeTreeBuildTransfer&);
template void SerializedShader::Transfer(RemapPPtrTransfer&);
}
