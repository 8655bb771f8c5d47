#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ScriptLastPass.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabTesting.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <lz4.h>

#include <map>
#include <string>
#include <utility>

namespace
{
using namespace ShaderLab;

std::vector<uint8_t> Compress(const std::vector<uint8_t>& bytes)
{
    std::vector<char> out(size_t(LZ4_compressBound(int(bytes.size()))));
    const int length = LZ4_compress_default(reinterpret_cast<const char*>(bytes.data()), out.data(), int(bytes.size()), int(out.size()));
    return std::vector<uint8_t>(out.begin(), out.begin() + length);
}

// A blob of one entry per text.
std::vector<uint8_t> Blob(const std::vector<std::vector<uint8_t>>& entries)
{
    ChunkBytes blob;
    blob.Word(uint32_t(entries.size()));
    uint32_t offset = uint32_t(4 + 8 * entries.size());
    for (const auto& entry : entries)
    {
        blob.Word(offset).Word(uint32_t(entry.size()));
        offset += uint32_t(entry.size());
    }
    for (const auto& entry : entries)
        blob.bytes.insert(blob.bytes.end(), entry.begin(), entry.end());
    return blob.bytes;
}

ShaderPackedPrograms Pack(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& platforms)
{
    ShaderPackedPrograms packed;
    for (const auto& platform : platforms)
    {
        const std::vector<uint8_t> compressed = Compress(platform.second);
        packed.platforms.push_back(platform.first);
        packed.offsets.push_back(uint32_t(packed.compressedBlob.size()));
        packed.compressedLengths.push_back(uint32_t(compressed.size()));
        packed.decompressedLengths.push_back(uint32_t(platform.second.size()));
        for (uint8_t byte : compressed)
            packed.compressedBlob.push_back(byte);
    }
    return packed;
}

class ShaderTests : public ShaderLabTest
{
protected:
    // The bytes of a shader written with the packed chunks, then read into a new shader.
    Shader* RoundTrip(Shader& source, const ShaderPackedPrograms* packed)
    {
        if (packed != nullptr)
            source.SetPackedPrograms(*packed);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        BinaryWriteTransfer write(bytes, 0);
        source.TransferWrite(write);
        write.Finish();
        Shader* read = CreateObjectOfType<Shader>();
        BinaryReadTransfer transfer(bytes.data(), bytes.size(), 0);
        read->TransferRead(transfer);
        return read;
    }
};

TEST_F(ShaderTests, TheRunningDevicesChunkIsDecompressed)
{
    const std::vector<uint8_t> es2 = Blob({{1, 2, 3}}), es3 = Blob({{4, 5}}), metal = Blob({{6}});
    const ShaderPackedPrograms packed = Pack({{5, es2}, {9, es3}, {14, metal}});
    struct Case
    {
        int renderer;
        const std::vector<uint8_t>* expected;
        size_t errors;
    };
    const Case cases[] = {{16, &metal, 0}, {11, &es3, 0}, {8, &es2, 0}, {4, &es2, 0}, {17, &es2, 1}};
    for (const Case& c : cases)
    {
        UseDevice(new GfxDevice(c.renderer));
        Shader* source = CreateObjectOfType<Shader>();
        ScopedLogCapture capture;
        Shader* read = RoundTrip(*source, &packed);
        const dynamic_array<uint8_t>& blob = read->GetProgramBlob();
        EXPECT_EQ(*c.expected, std::vector<uint8_t>(blob.begin(), blob.end())) << c.renderer;
        ASSERT_EQ(c.errors, capture.Errors().size()) << c.renderer;
        if (c.errors != 0)
        {
            EXPECT_EQ("Desired shader compiler platform 15 is not available in shader blob", capture.Errors()[0]);
        }
        EXPECT_TRUE(read->NeedsParse());
    }
}

TEST_F(ShaderTests, DamagedOrEmptyChunksLeaveTheBlobEmpty)
{
    UseDevice(new GfxDevice(11));
    ShaderPackedPrograms zero = Pack({{9, Blob({{1}})}});
    zero.decompressedLengths[0] = 0;
    ShaderPackedPrograms garbage = Pack({{9, Blob({{1, 2, 3, 4, 5, 6, 7, 8}})}});
    for (uint8_t& byte : garbage.compressedBlob)
        byte = 0xFF;
    ShaderPackedPrograms pastEnd = Pack({{9, Blob({{1}})}});
    pastEnd.compressedLengths[0] += 100;
    ShaderPackedPrograms shortArrays = Pack({{9, Blob({{1}})}});
    shortArrays.offsets.clear();
    for (const ShaderPackedPrograms* packed : {&zero, &garbage, &pastEnd, &shortArrays})
    {
        Shader* source = CreateObjectOfType<Shader>();
        Shader* read = RoundTrip(*source, packed);
        EXPECT_TRUE(read->GetProgramBlob().empty());
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        EXPECT_FALSE(read->GetProgramBlobEntry(0, &data, &length));
    }
}

TEST_F(ShaderTests, BlobEntriesAreFoundWithinTheBlobOnly)
{
    UseDevice(new GfxDevice(11));
    std::vector<uint8_t> blob = Blob({{1, 2}, {3, 4, 5}});
    Shader* source = CreateObjectOfType<Shader>();
    Shader* read = RoundTrip(*source, nullptr);
    EXPECT_TRUE(read->GetProgramBlob().empty());
    const ShaderPackedPrograms whole = Pack({{9, blob}});
    Shader* loaded = RoundTrip(*CreateObjectOfType<Shader>(), &whole);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(loaded->GetProgramBlobEntry(1, &data, &length));
    EXPECT_EQ(3u, length);
    EXPECT_EQ(3, data[0]);
    EXPECT_FALSE(loaded->GetProgramBlobEntry(2, &data, &length));
    EXPECT_EQ(nullptr, data);
    // An entry whose range runs past the blob is refused.
    blob[8 + 4] = 200;
    const ShaderPackedPrograms damagedPrograms = Pack({{9, blob}});
    Shader* damaged = RoundTrip(*CreateObjectOfType<Shader>(), &damagedPrograms);
    EXPECT_FALSE(damaged->GetProgramBlobEntry(1, &data, &length));
}

TEST_F(ShaderTests, AWrittenShaderStoresItsParsedFormWithoutItsBlob)
{
    Shader* source = CreateObjectOfType<Shader>();
    SerializedShader& parsed = *source->GetParsedForm();
    parsed.m_Name = "Test/Written";
    parsed.m_FallbackName = "Test/Fallback";
    parsed.m_SubShaders.emplace_back();
    SerializedSubShader& subShader = parsed.m_SubShaders.back();
    subShader.m_LOD = 300;
    subShader.m_Tags.tags[GetShaderTagID("Queue")] = GetShaderTagID("Transparent");
    subShader.m_Passes.emplace_back();
    SerializedPass& pass = subShader.m_Passes.back();
    pass.m_State.m_Name = "BASE";
    pass.m_State.stencilRef.nameID = GetPropertyID("_Stencil");
    pass.m_ProgramMask = 1u << kProgramStageVertex;
    for (const char* keyword : {"FOG_LINEAR", "FOG_EXP"})
    {
        SerializedSubProgram variant;
        variant.m_BlobIndex = 0;
        variant.AddVectorParam("_Color", 0, 0, 0, 4);
        variant.m_KeywordSet.Enable(GetShaderKeywordIndex(keyword));
        pass.programs[kProgramStageVertex].m_SubPrograms.push_back(std::move(variant));
    }
    Shader* read = RoundTrip(*source, nullptr);
    EXPECT_TRUE(read->IsBaked());
    EXPECT_TRUE(read->GetProgramBlob().empty());
    // One name-table entry for "_Color", shared by both variants.
    ASSERT_EQ(3u, pass.m_NameIndices.size());
    const SerializedShader& back = *read->GetParsedForm();
    EXPECT_STREQ("Test/Written", back.m_Name.c_str());
    EXPECT_STREQ("Test/Fallback", back.m_FallbackName.c_str());
    ASSERT_EQ(1u, back.m_SubShaders.size());
    EXPECT_EQ(300, back.m_SubShaders[0].m_LOD);
    EXPECT_EQ(GetShaderTagID("TRANSPARENT"), back.m_SubShaders[0].m_Tags.Find(kTagQueue));
    const SerializedPass& backPass = back.m_SubShaders[0].m_Passes[0];
    EXPECT_STREQ("BASE", backPass.m_State.m_Name.c_str());
    EXPECT_EQ(GetPropertyID("_Stencil"), backPass.m_State.stencilRef.nameID);
    EXPECT_EQ(-1, backPass.m_State.zTest.nameID);
    EXPECT_EQ(15.0f, backPass.m_State.rtBlend[7].colMask.val);
    const auto& variants = backPass.programs[kProgramStageVertex].m_SubPrograms;
    ASSERT_EQ(2u, variants.size());
    EXPECT_STREQ("_Color", variants[0].m_VectorParams[0].m_Name.c_str());
    EXPECT_EQ(variants[0].m_VectorParams[0].m_NameIndex, variants[1].m_VectorParams[0].m_NameIndex);
    EXPECT_TRUE(variants[1].m_KeywordSet.IsEnabled(kKeywordFogExp));
    EXPECT_FALSE(variants[1].m_KeywordSet.IsEnabled(kKeywordFogLinear));
}

// Revalidation that takes out a subshader before the chosen one chooses again among those left,
// so the active and per-path choices name subshaders that are still there.
TEST_F(ShaderTests, RevalidationThatRemovesASubShaderChoosesAgainAmongTheRest)
{
    UseDevice(new StandInProgramDevice(11));
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool hadMinMax = caps.hasBlendMinMax;
    caps.hasBlendMinMax = true;
    Shader* shader = CreateObjectOfType<Shader>();
    SerializedShader& parsed = *shader->GetParsedForm();
    parsed.m_Name = "Test/Revalidated";
    for (int i = 0; i < 2; ++i)
    {
        parsed.m_SubShaders.emplace_back();
        SerializedPass pass;
        pass.m_State.m_Tags.tags[kTagLightMode] = GetShaderTagID("FORWARDBASE");
        pass.m_ProgramMask = (1u << kProgramStageVertex) | (1u << kProgramStageFragment);
        for (int stage = kProgramStageVertex; stage <= kProgramStageFragment; ++stage)
            pass.programs[stage].m_SubPrograms.emplace_back();
        parsed.m_SubShaders.back().m_Passes.push_back(std::move(pass));
    }
    // The first needs min/max blending and is meant for another pipeline: the second is chosen.
    parsed.m_SubShaders[0].m_Passes[0].m_State.rtBlend[0].blendOp = SerializedShaderFloatValue(3.0f);
    parsed.m_SubShaders[0].m_Tags.tags[kTagRenderPipeline] = GetShaderTagID("OtherPipeline");
    shader->OnDataRead();
    RuntimeShader* runtime = shader->ParseIfNeeded();
    ASSERT_NE(nullptr, runtime);
    ASSERT_EQ(2, runtime->GetSubShaderCount());
    ASSERT_EQ(1, runtime->GetActiveSubShaderIndex());
    ASSERT_EQ(1, runtime->GetPathSubShader(2));

    caps.hasBlendMinMax = false;
    Shader::QueueForRevalidation(shader);
    Shader::ProcessQueuedShaders();
    caps.hasBlendMinMax = hadMinMax;
    ASSERT_EQ(runtime, shader->GetShaderLabShader());
    ASSERT_EQ(1, runtime->GetSubShaderCount());
    EXPECT_EQ(0, runtime->GetActiveSubShaderIndex());
    EXPECT_EQ(0, runtime->GetPathSubShader(2));
    EXPECT_EQ(1, runtime->GetActiveSubShader().GetPassCount());
    DestroySingleObject(shader);
}

// A pass that a script applied last is never drawn with once its shader loses its runtime form:
// switched to the error shader by the queue, or destroyed.
TEST_F(ShaderTests, TheScriptsLastPassIsForgottenWhenItsShaderLosesItsRuntimeForm)
{
    UseDevice(new StandInProgramDevice(11));
    auto makeShader = [](const char* name) {
        Shader* shader = CreateObjectOfType<Shader>();
        SerializedShader& parsed = *shader->GetParsedForm();
        parsed.m_Name = name;
        parsed.m_SubShaders.emplace_back();
        SerializedPass pass;
        pass.m_State.m_Tags.tags[kTagLightMode] = GetShaderTagID("ALWAYS");
        pass.m_ProgramMask = (1u << kProgramStageVertex) | (1u << kProgramStageFragment);
        for (int stage = kProgramStageVertex; stage <= kProgramStageFragment; ++stage)
            pass.programs[stage].m_SubPrograms.emplace_back();
        parsed.m_SubShaders.back().m_Passes.push_back(std::move(pass));
        shader->OnDataRead();
        shader->ParseIfNeeded();
        return shader;
    };
    Shader* replaced = makeShader("Test/Replaced");
    Shader* other = makeShader("Test/Other");
    ASSERT_TRUE(replaced->IsSupported());

    // Another shader's pass is left alone.
    GetScriptLastPassState() = ScriptLastPass {other->GetInstanceID(), 5};
    Shader::QueueForErrorShader(replaced);
    Shader::ProcessQueuedShaders();
    EXPECT_FALSE(replaced->IsSupported());
    EXPECT_EQ(5, GetScriptLastPassState().channels);

    Shader* again = makeShader("Test/Again");
    GetScriptLastPassState() = ScriptLastPass {again->GetInstanceID(), 5};
    Shader::QueueForErrorShader(again);
    Shader::ProcessQueuedShaders();
    EXPECT_EQ(-1, GetScriptLastPassState().channels);

    GetScriptLastPassState() = ScriptLastPass {other->GetInstanceID(), 5};
    DestroySingleObject(other);
    EXPECT_EQ(-1, GetScriptLastPassState().channels);
    GetScriptLastPassState() = ScriptLastPass {};
}

// Indices become names after a read; a write numbers the names again in the order it visits them.
TEST_F(ShaderTests, APassNameTableResolvesAfterReadAndIsRenumberedBeforeWrite)
{
    SerializedPass pass;
    pass.m_ProgramMask = (1u << kProgramStageVertex) | (1u << kProgramStageFragment);
    // As a file may number its names: sparse, out of order, one entry at -1.
    for (auto [name, index] : {std::pair<const char*, int>("_Color", 7), {"_Main", 3}, {"_Never", -1}, {"A_KEYWORD_ONLY_A_FILE_NAMES", 9}})
        pass.m_NameIndices.push_back(SerializedNameIndex {EngineString(name), index});
    SerializedSubProgram vertex;
    for (int index : {7, 5, -1})
    {
        vertex.m_VectorParams.emplace_back();
        vertex.m_VectorParams.back().m_NameIndex = index;
    }
    vertex.m_ConstantBuffers.emplace_back();
    vertex.m_ConstantBuffers.back().m_NameIndex = 3;
    vertex.m_ConstantBuffers.back().m_VectorParams.emplace_back();
    vertex.m_ConstantBuffers.back().m_VectorParams.back().m_NameIndex = 7;
    vertex.m_KeywordIndices.push_back(9);
    vertex.m_KeywordIndices.push_back(4);
    pass.programs[kProgramStageVertex].m_SubPrograms.push_back(std::move(vertex));
    SerializedSubProgram fragment;
    fragment.m_KeywordSet.Enable(100);
    fragment.m_MatrixParams.emplace_back();
    fragment.m_MatrixParams.back().m_NameIndex = 3;
    pass.programs[kProgramStageFragment].m_SubPrograms.push_back(std::move(fragment));

    const int nextKeyword = GetShaderKeywordCount();
    pass.ResolveNameIndices();
    const SerializedSubProgram& v = pass.programs[kProgramStageVertex].m_SubPrograms[0];
    const SerializedSubProgram& f = pass.programs[kProgramStageFragment].m_SubPrograms[0];
    struct Resolved
    {
        const EngineString& name;
        const char* expected;
    };
    const Resolved resolved[] = {{v.m_VectorParams[0].m_Name, "_Color"}, {v.m_VectorParams[1].m_Name, ""},
        {v.m_VectorParams[2].m_Name, ""}, {v.m_ConstantBuffers[0].m_Name, "_Main"},
        {v.m_ConstantBuffers[0].m_VectorParams[0].m_Name, "_Color"}, {f.m_MatrixParams[0].m_Name, "_Main"}};
    for (const Resolved& r : resolved)
        EXPECT_STREQ(r.expected, r.name.c_str());
    // The unknown keyword joined the process's table; the index the table lacks is skipped.
    EXPECT_EQ(nextKeyword + 1, GetShaderKeywordCount());
    EXPECT_STREQ("A_KEYWORD_ONLY_A_FILE_NAMES", GetShaderKeywordName(nextKeyword));
    EXPECT_EQ(1, v.m_KeywordSet.Count());
    EXPECT_TRUE(v.m_KeywordSet.IsEnabled(nextKeyword));
    // The fragment variant read no keyword indices: its set is cleared.
    EXPECT_TRUE(f.m_KeywordSet.IsEmpty());

    pass.RebuildNameIndices();
    // Visiting order: vertex vectors, buffer name, buffer vectors, keyword; then the fragment matrix.
    std::map<std::string, int> table;
    for (const SerializedNameIndex& entry : pass.m_NameIndices)
        table[entry.first.c_str()] = entry.second;
    const std::map<std::string, int> expected = {{"_Color", 0}, {"", 1}, {"_Main", 2}, {"A_KEYWORD_ONLY_A_FILE_NAMES", 3}};
    EXPECT_EQ(expected, table);
    const int indices[] = {v.m_VectorParams[0].m_NameIndex, v.m_VectorParams[1].m_NameIndex, v.m_VectorParams[2].m_NameIndex,
        v.m_ConstantBuffers[0].m_NameIndex, v.m_ConstantBuffers[0].m_VectorParams[0].m_NameIndex, f.m_MatrixParams[0].m_NameIndex};
    const int expectedIndices[] = {0, 1, 1, 2, 0, 2};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(expectedIndices[i], indices[i]) << i;
    ASSERT_EQ(1u, v.m_KeywordIndices.size());
    EXPECT_EQ(3, v.m_KeywordIndices[0]);
    EXPECT_TRUE(f.m_KeywordIndices.empty());
}
}

namespace
{
// The parsed form as an older file stores it: a version 1 render state, with one blend
// description directly under it, and one subshader tag map.
struct StoredFloat
{
    static const char* GetTypeString() { return "SerializedShaderFloatValue"; }
    float val = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        EngineString name;
        transfer.Transfer(val, "val");
        transfer.Transfer(name, "name");
    }
};
struct StoredStateV1
{
    static const char* GetTypeString() { return "SerializedShaderState"; }
    StoredFloat blend[7] = {{2}, {3}, {4}, {5}, {1}, {2}, {7}};
    StoredFloat zTest {6};
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        EngineString name("OLD");
        bool separate = true;
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(separate, "rtSeparateBlend");
        transfer.Align();
        const char* const names[7] = {"srcBlend", "destBlend", "srcBlendAlpha", "destBlendAlpha", "blendOp", "blendOpAlpha", "colMask"};
        for (int i = 0; i < 7; ++i)
            transfer.Transfer(blend[i], names[i]);
        transfer.Transfer(zTest, "zTest");
    }
};
struct StoredTags
{
    static const char* GetTypeString() { return "SerializedTagMap"; }
    dynamic_array<SerializedStringPair> tags;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(tags, "tags");
    }
};
struct StoredPass
{
    static const char* GetTypeString() { return "SerializedPass"; }
    StoredStateV1 state;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(state, "m_State");
    }
};
struct StoredSubShader
{
    static const char* GetTypeString() { return "SerializedSubShader"; }
    dynamic_array<StoredPass> passes;
    StoredTags tags;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(passes, "m_Passes");
        transfer.Transfer(tags, "m_Tags");
    }
};
struct StoredShader
{
    static const char* GetTypeString() { return "SerializedShader"; }
    dynamic_array<StoredSubShader> subShaders;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(subShaders, "m_SubShaders");
    }
};
}

TEST_F(ShaderTests, AnOlderRenderStateReadsItsOneBlendIntoTheFirstTarget)
{
    StoredShader stored;
    stored.subShaders.emplace_back();
    stored.subShaders[0].passes.emplace_back();
    // Names that differ only in letter case are one tag; the later in byte order wins.
    stored.subShaders[0].tags.tags.push_back(SerializedStringPair {EngineString("QUEUE"), EngineString("Transparent")});
    stored.subShaders[0].tags.tags.push_back(SerializedStringPair {EngineString("Queue"), EngineString("Geometry")});
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(stored, "Base");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    write.Transfer(stored, "Base");
    write.Finish();
    SerializedShader parsed;
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
    read.Transfer(parsed, "Base");

    ASSERT_EQ(1u, parsed.m_SubShaders.size());
    EXPECT_EQ(GetShaderTagID("GEOMETRY"), parsed.m_SubShaders[0].m_Tags.Find(kTagQueue));
    EXPECT_EQ(1u, parsed.m_SubShaders[0].m_Tags.tags.size());
    ASSERT_EQ(1u, parsed.m_SubShaders[0].m_Passes.size());
    const SerializedShaderState& state = parsed.m_SubShaders[0].m_Passes[0].m_State;
    EXPECT_STREQ("OLD", state.m_Name.c_str());
    EXPECT_FALSE(state.rtSeparateBlend);
    EXPECT_EQ(6.0f, state.zTest.val);
    const auto values = [](const SerializedShaderRTBlendState& b) {
        return std::vector<float> {b.srcBlend.val, b.destBlend.val, b.srcBlendAlpha.val, b.destBlendAlpha.val, b.blendOp.val, b.blendOpAlpha.val, b.colMask.val};
    };
    EXPECT_EQ((std::vector<float> {2, 3, 4, 5, 1, 2, 7}), values(state.rtBlend[0]));
    for (int i = 1; i < SerializedShaderState::kBlendStateCount; ++i)
    {
        EXPECT_EQ((std::vector<float> {1, 0, 1, 0, 0, 0, 15}), values(state.rtBlend[i])) << i;
    }
}

// Each sheet is a copy of the shader's defaults that the caller owns; a shader still waiting for
// its parse (no runtime shader yet) hands out an empty sheet instead of none.
TEST_F(ShaderTests, PropertySheetsStartFromTheShadersDefaults)
{
    UseDevice(new StandInProgramDevice(11));
    const int blendID = GetPropertyID("_SrcBlend");
    Shader* shader = CreateObjectOfType<Shader>();
    SerializedShader& parsed = *shader->GetParsedForm();
    parsed.m_Name = "Test/Sheets";
    SerializedProperty blend;
    blend.m_Name = "_SrcBlend";
    blend.m_Type = kPropertyFloat;
    blend.m_DefValue[0] = 5;
    parsed.m_PropInfo.m_Props.push_back(blend);
    parsed.m_SubShaders.emplace_back();
    SerializedPass pass;
    pass.m_ProgramMask = (1u << kProgramStageVertex) | (1u << kProgramStageFragment);
    for (int stage = kProgramStageVertex; stage <= kProgramStageFragment; ++stage)
        pass.programs[stage].m_SubPrograms.emplace_back();
    parsed.m_SubShaders.back().m_Passes.push_back(std::move(pass));
    shader->OnDataRead();
    ASSERT_EQ(nullptr, shader->GetShaderLabShader());

    ShaderPropertySheet* pending = shader->CreatePropertySheet(kMemShader);
    ASSERT_NE(nullptr, pending);
    EXPECT_TRUE(pending->IsEmpty());
    pending->Release();

    ASSERT_NE(nullptr, shader->ParseIfNeeded());
    ShaderPropertySheet* first = shader->CreatePropertySheet(kMemShader);
    ASSERT_NE(nullptr, first);
    const int position = first->FindPropertyIndex(blendID, ShaderPropertySheet::kKindFloat);
    ASSERT_GE(position, 0);
    EXPECT_EQ(5.0f, first->GetFloatAt(position));
    first->SetFloat(blendID, 1.0f);
    ShaderPropertySheet* second = shader->CreatePropertySheet(kMemTempAlloc);
    EXPECT_EQ(5.0f, second->GetFloatAt(second->FindPropertyIndex(blendID, ShaderPropertySheet::kKindFloat)));
    first->Release();
    second->Release();
    DestroySingleObject(shader);
}

// The pass shadow casters are drawn with: a subshader's own caster pass, else the shader-wide
// first one; none for a subshader that casts no shadows or when the shader has no caster pass.
TEST_F(ShaderTests, TheShadowCasterPassComesFromTheSubShaderOrTheShader)
{
    UseDevice(new StandInProgramDevice(11));
    // Per subshader: whether its second pass is a caster, and whether it refuses to cast shadows.
    auto makeShader = [](const std::vector<std::pair<bool, bool>>& subShaders) {
        Shader* shader = CreateObjectOfType<Shader>();
        SerializedShader& parsed = *shader->GetParsedForm();
        parsed.m_Name = "Test/Casters";
        for (const auto& subShader : subShaders)
        {
            parsed.m_SubShaders.emplace_back();
            if (subShader.second)
                parsed.m_SubShaders.back().m_Tags.tags[kTagForceNoShadowCasting] = kTagTrue;
            for (const char* mode : {"ALWAYS", subShader.first ? "SHADOWCASTER" : "ALWAYS"})
            {
                SerializedPass pass;
                pass.m_State.m_Tags.tags[kTagLightMode] = GetShaderTagID(mode);
                pass.m_ProgramMask = (1u << kProgramStageVertex) | (1u << kProgramStageFragment);
                for (int stage = kProgramStageVertex; stage <= kProgramStageFragment; ++stage)
                    pass.programs[stage].m_SubPrograms.emplace_back();
                parsed.m_SubShaders.back().m_Passes.push_back(std::move(pass));
            }
        }
        shader->OnDataRead();
        shader->ParseIfNeeded();
        return shader;
    };
    struct Case
    {
        std::vector<std::pair<bool, bool>> subShaders;
        int asked;
        // Subshader and pass of the expected caster; -1 for none.
        int subShader, pass;
    };
    const Case cases[] = {
        {{{false, false}, {true, false}}, 0, 1, 1},
        {{{false, false}, {true, false}}, 1, 1, 1},
        {{{true, true}, {true, false}}, 0, -1, 0},
        {{{false, false}, {false, false}}, 0, -1, 0},
    };
    for (const Case& c : cases)
    {
        Shader* shader = makeShader(c.subShaders);
        ShaderLab::RuntimeShader* runtime = shader->GetShaderLabShader();
        ASSERT_NE(nullptr, runtime);
        ASSERT_EQ(int(c.subShaders.size()), runtime->GetSubShaderCount());
        int passIndex = -7;
        ShaderLab::Pass* pass = shader->GetShadowCasterPassToUse(c.asked, &passIndex);
        if (c.subShader < 0)
            EXPECT_EQ(nullptr, pass) << c.asked;
        else
            EXPECT_EQ(runtime->GetSubShader(c.subShader).GetPass(c.pass), pass) << c.asked;
        EXPECT_EQ(c.pass, passIndex) << c.asked;
        DestroySingleObject(shader);
    }
}

// The blob only serves the parse: once the runtime shader is built, no entry is found any more.
TEST_F(ShaderTests, ParsingFreesTheProgramBlob)
{
    UseDevice(new StandInProgramDevice(11));
    const ShaderPackedPrograms whole = Pack({{9, Blob({{1, 2}, {3, 4, 5}})}});
    Shader* source = CreateObjectOfType<Shader>();
    SerializedShader& parsed = *source->GetParsedForm();
    parsed.m_Name = "Test/Blob";
    parsed.m_SubShaders.emplace_back();
    SerializedPass pass;
    pass.m_ProgramMask = (1u << kProgramStageVertex) | (1u << kProgramStageFragment);
    for (int stage = kProgramStageVertex; stage <= kProgramStageFragment; ++stage)
        pass.programs[stage].m_SubPrograms.emplace_back();
    parsed.m_SubShaders.back().m_Passes.push_back(std::move(pass));
    Shader* loaded = RoundTrip(*source, &whole);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(loaded->GetProgramBlobEntry(0, &data, &length));
    ASSERT_NE(nullptr, loaded->ParseIfNeeded());
    EXPECT_TRUE(loaded->IsSupported());
    EXPECT_STREQ("Test/Blob", loaded->GetName());
    EXPECT_EQ(0u, loaded->GetProgramBlob().capacity());
    for (uint32_t index : {0u, 1u, 2u})
    {
        EXPECT_FALSE(loaded->GetProgramBlobEntry(index, &data, &length)) << index;
        EXPECT_EQ(nullptr, data);
        EXPECT_EQ(0u, length);
    }
}
