/*
 * Holds a shader's parsed form as plain structs nested in one another: a shader has subshaders,
 * these have passes, and a pass has one program per stage with its compiled variants. A read fills
 * in name indices first; SerializedPass::ResolveNameIndices then turns them into names and keyword
 * sets, and RebuildNameIndices does the reverse before a write. Shader in Shader.cpp owns one such
 * tree, builds its runtime shader from it and then deletes it, so a pointer into the tree does not
 * outlive the parse.
 */
#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <map>

// The parsed description a shader asset carries: properties, subshaders, passes with their
// render state and, for every program stage, the metadata of each compiled variant.
namespace ShaderLab
{
// Has the shape of a map entry for the transfer code: type string "pair", then first and second in
// that order. Transferring them the other way round would no longer match data already stored.
struct SerializedStringPair
{
    static constexpr bool kIsMapPair = true;
    EngineString first;
    EngineString second;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// One entry of a pass's name table, in the same pair shape. The pass keeps these in an array,
// which neither sorts them nor refuses a duplicate name, so that is up to the code that fills it.
struct SerializedNameIndex
{
    static constexpr bool kIsMapPair = true;
    EngineString first;
    int32_t second = 0;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// Tags as tag IDs (key -> value); stored as a name map in byte order of the names.
struct SerializedTagMap
{
    // Ordered by key ID, which need not match the stored order by name. Through Find, a value ID
    // of 0 looks the same as a missing key.
    std::map<int, int> tags;

    // The value ID of a key; 0 when absent.
    int Find(int key) const;
    DECLARE_SERIALIZE(SerializedTagMap)
};

// A render-state value: a constant, or the material property named by nameID (-1 for none).
struct SerializedShaderFloatValue
{
    float val = 0.0f;
    int nameID = -1;

    SerializedShaderFloatValue() = default;
    // Explicit, so that a plain float does not turn into a render-state value by accident. nameID
    // stays -1, which makes the result a constant.
    explicit SerializedShaderFloatValue(float value)
        : val(value) {}
    DECLARE_SERIALIZE(SerializedShaderFloatValue)
};

// Each component can be a constant or name a property of its own; the extra nameID is for the
// vector as a whole.
struct SerializedShaderVectorValue
{
    SerializedShaderFloatValue x, y, z, w;
    int nameID = -1;
    DECLARE_SERIALIZE(SerializedShaderVectorValue)
};

// The initial values matter to code that sets only some fields: without them srcBlend and colMask
// would start at 0 instead of 1 and 15.
struct SerializedShaderRTBlendState
{
    SerializedShaderFloatValue srcBlend {1.0f};
    SerializedShaderFloatValue destBlend {0.0f};
    SerializedShaderFloatValue srcBlendAlpha {1.0f};
    SerializedShaderFloatValue destBlendAlpha {0.0f};
    SerializedShaderFloatValue blendOp {0.0f};
    SerializedShaderFloatValue blendOpAlpha {0.0f};
    SerializedShaderFloatValue colMask {15.0f};
    DECLARE_SERIALIZE(SerializedShaderRTBlendState)
};

struct SerializedStencilOp
{
    SerializedShaderFloatValue pass, fail, zFail, comp;
    DECLARE_SERIALIZE(SerializedStencilOp)
};

struct SerializedShaderState
{
    static constexpr int kBlendStateCount = 8;

    EngineString m_Name;
    // All eight entries exist whether or not rtSeparateBlend is set.
    SerializedShaderRTBlendState rtBlend[kBlendStateCount];
    bool rtSeparateBlend = false;
    SerializedShaderFloatValue zClip, zTest, zWrite, culling, offsetFactor, offsetUnits, alphaToMask;
    SerializedStencilOp stencilOp, stencilOpFront, stencilOpBack;
    SerializedShaderFloatValue stencilReadMask, stencilWriteMask, stencilRef;
    SerializedShaderFloatValue fogStart, fogEnd, fogDensity;
    SerializedShaderVectorValue fogColor;
    int32_t fogMode = -1;
    int32_t gpuProgramID = -1;
    SerializedTagMap m_Tags;
    int32_t m_LOD = 0;
    bool lighting = false;
    DECLARE_SERIALIZE(SerializedShaderState)
};

// Parameters hold their name as text in memory; the stored form carries an index into the
// pass's name table instead.
struct VectorParameter
{
    EngineString m_Name;
    // Stays -1 until an index is read or rebuilt. If the pass's table pairs "_Color" with 7, the
    // stored form holds 7 and resolving it gives "_Color" back. The number means nothing in
    // another pass.
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_ArraySize = 0;
    int8_t m_Type = 0;
    int8_t m_Dim = 0;
    DECLARE_SERIALIZE(VectorParameter)
};

struct MatrixParameter
{
    EngineString m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_ArraySize = 0;
    int8_t m_Type = 0;
    int8_t m_RowCount = 0;
    DECLARE_SERIALIZE(MatrixParameter)
};

struct TextureParameter
{
    EngineString m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_SamplerIndex = 0;
    bool m_MultiSampled = false;
    int8_t m_Dim = 0;
    DECLARE_SERIALIZE(TextureParameter)
};

struct BufferBinding
{
    EngineString m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    DECLARE_SERIALIZE(BufferBinding)
};

// The struct and each of its members have their own name index, so resolving and rebuilding must
// reach the members too.
struct StructParameter
{
    EngineString m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_ArraySize = 0;
    int32_t m_StructSize = 0;
    dynamic_array<VectorParameter> m_VectorMembers;
    dynamic_array<MatrixParameter> m_MatrixMembers;
    DECLARE_SERIALIZE(StructParameter)
};

// Names sit on three levels here: the buffer, its parameters and the members of its structs. A
// walk over the names that stops early leaves the inner ones unresolved.
struct ConstantBuffer
{
    EngineString m_Name;
    int32_t m_NameIndex = -1;
    dynamic_array<MatrixParameter> m_MatrixParams;
    dynamic_array<VectorParameter> m_VectorParams;
    dynamic_array<StructParameter> m_StructParams;
    int32_t m_Size = 0;
    DECLARE_SERIALIZE(ConstantBuffer)
};

struct UAVParameter
{
    EngineString m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_OriginalIndex = 0;
    DECLARE_SERIALIZE(UAVParameter)
};

struct SamplerParameter
{
    uint32_t sampler = 0;
    int32_t bindPoint = 0;
    DECLARE_SERIALIZE(SamplerParameter)
};

struct ShaderBindChannel
{
    int source = -1;
    int target = -1;
    DECLARE_SERIALIZE(ShaderBindChannel)
};

struct ParserBindChannels
{
    dynamic_array<ShaderBindChannel> m_Channels;
    // One bit per source: binding sources 0 and 3 gives 1 | 8 = 9. With 32 bits there is room for
    // sources 0 to 31, and the default source of -1 has no bit.
    int32_t m_SourceMap = 0;

    // A pair with the same target takes the new source; bit source joins the source map.
    void Bind(int source, int target);
    DECLARE_SERIALIZE(ParserBindChannels)
};

// One compiled variant of one program stage.
struct SerializedSubProgram
{
    // The largest 32-bit value, so Shader::GetProgramBlobEntry refuses it whatever the entry count
    // is.
    static constexpr uint32_t kNoBlobIndex = 0xFFFFFFFFu;

    uint32_t m_BlobIndex = kNoBlobIndex;
    ParserBindChannels m_Channels;
    // These point into the pass's name table, which keywords and parameters share. At 16 bits, a
    // keyword's index must not exceed 65535, although the table itself holds 32-bit indices.
    dynamic_array<uint16_t> m_KeywordIndices;
    int8_t m_ShaderHardwareTier = 3;
    int8_t m_GpuProgramType = 0;
    dynamic_array<VectorParameter> m_VectorParams;
    dynamic_array<MatrixParameter> m_MatrixParams;
    dynamic_array<TextureParameter> m_TextureParams;
    dynamic_array<BufferBinding> m_BufferParams;
    dynamic_array<ConstantBuffer> m_ConstantBuffers;
    // Bind indices are kept here because ConstantBuffer describes only the contents and has no
    // index field.
    dynamic_array<BufferBinding> m_ConstantBufferBindings;
    dynamic_array<UAVParameter> m_UAVParams;
    dynamic_array<SamplerParameter> m_Samplers;
    int32_t m_ShaderRequirements = 0;

    // In memory only: the keyword set resolved from m_KeywordIndices, and the program code
    // filled by the binary-data parser.
    ShaderKeywordSet m_KeywordSet;
    dynamic_array<uint8_t> m_Code;

    SerializedSubProgram();

    // Builders of the binary-data parser.
    void AddConstantBuffer(const char* name, int size);
    void AddConstantBufferBinding(const char* name, int index);
    void AddVectorParam(const char* name, int index, int arraySize, int type, int dimension);
    void AddMatrixParam(const char* name, int index, int arraySize, int type, int rowCount);
    void AddStructParam(const char* name, int index, int arraySize, int structSize);
    void AddTextureParam(const char* name, int index, int samplerIndex, bool multiSampled, int dimension);
    void AddUAVParam(const char* name, int index, int originalIndex);
    void AddBufferParam(const char* name, int index);
    void AddSampler(uint32_t sampler, int bindPoint);

    DECLARE_SERIALIZE(SerializedSubProgram)
};

struct SerializedProgram
{
    dynamic_array<SerializedSubProgram> m_SubPrograms;
    DECLARE_SERIALIZE(SerializedProgram)
};

// The numbers are kept in m_Type as plain integers, so renumbering would change the meaning of
// stored passes.
enum SerializedPassType
{
    kPassTypeNormal = 0,
    kPassTypeUse = 1,
    kPassTypeGrab = 2,
};

// These index SerializedPass::programs, which kProgramStageCount sizes. A new stage goes before
// the count and raises it.
enum ProgramStage
{
    kProgramStageNone = 0,
    kProgramStageVertex = 1,
    kProgramStageFragment = 2,
    kProgramStageGeometry = 3,
    kProgramStageHull = 4,
    kProgramStageDomain = 5,
    kProgramStageCount = 6,
};

struct SerializedPass
{
    // Must be rebuilt before a write, because in memory the names are what counts: a renamed
    // parameter would otherwise be stored under its old index.
    dynamic_array<SerializedNameIndex> m_NameIndices;
    int32_t m_Type = kPassTypeNormal;
    SerializedShaderState m_State;
    uint32_t m_ProgramMask = 0;
    // Stage 0 is never stored.
    SerializedProgram programs[kProgramStageCount];
    bool m_HasInstancingVariant = false;
    EngineString m_UseName;
    EngineString m_Name;
    EngineString m_TextureName;
    SerializedTagMap m_Tags;

    // Names and keyword sets from the name table, after a read.
    void ResolveNameIndices();
    // A fresh name table and indices from the names, before a write.
    void RebuildNameIndices();
    DECLARE_SERIALIZE(SerializedPass)
};

struct SerializedTextureProperty
{
    EngineString m_DefaultName;
    int32_t m_TexDim = 2;
    DECLARE_SERIALIZE(SerializedTextureProperty)
};

enum SerializedPropertyType
{
    kPropertyColor = 0,
    kPropertyVector = 1,
    kPropertyFloat = 2,
    kPropertyRange = 3,
    kPropertyTexture = 4,
};

// m_DefValue and m_DefTexture both exist whatever the type is, so look at m_Type before using
// either.
struct SerializedProperty
{
    EngineString m_Name;
    EngineString m_Description;
    dynamic_array<EngineString> m_Attributes;
    int32_t m_Type = kPropertyFloat;
    uint32_t m_Flags = 0;
    float m_DefValue[4] = {};
    SerializedTextureProperty m_DefTexture;
    DECLARE_SERIALIZE(SerializedProperty)
};

struct SerializedProperties
{
    dynamic_array<SerializedProperty> m_Props;
    DECLARE_SERIALIZE(SerializedProperties)
};

struct SerializedSubShader
{
    dynamic_array<SerializedPass> m_Passes;
    SerializedTagMap m_Tags;
    int32_t m_LOD = 0;
    DECLARE_SERIALIZE(SerializedSubShader)
};

struct SerializedShaderDependency
{
    EngineString from;
    EngineString to;
    DECLARE_SERIALIZE(SerializedShaderDependency)
};

// Shader::Parse deletes this once the runtime shader is built, so anything needed later has to be
// copied out first, as is done with m_Name.
struct SerializedShader
{
    SerializedProperties m_PropInfo;
    dynamic_array<SerializedSubShader> m_SubShaders;
    EngineString m_Name;
    EngineString m_CustomEditorName;
    EngineString m_FallbackName;
    dynamic_array<SerializedShaderDependency> m_Dependencies;
    bool m_DisableNoSubshadersMessage = false;
    DECLARE_SERIALIZE(SerializedShader)
};
}
