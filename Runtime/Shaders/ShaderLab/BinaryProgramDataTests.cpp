/*
 * Writes chunks word by word with ChunkBytes, parses them and compares the record with what was
 * written. The order of the Word, String and Parameter calls mirrors the order in which the parser
 * reads, so a change of layout has to be made on both sides. The cases cover a full chunk, the
 * oldest accepted version, truncated and too old chunks, and the words whose presence depends on
 * the version.
 */
#include "Runtime/Shaders/ShaderLab/BinaryProgramData.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabTesting.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace ShaderLab;

// Taking ownership at once frees the record even when a failed ASSERT leaves the test early.
std::unique_ptr<SerializedSubProgram> Parse(const std::vector<uint8_t>& bytes, size_t* codeOffset = nullptr)
{
    return std::unique_ptr<SerializedSubProgram>(ParseBinaryProgramData(bytes.data(), bytes.data() + bytes.size(), codeOffset));
}

TEST(BinaryProgramData, EveryRowOfAChunkReachesTheRecord)
{
    InitShaderKeywords();
    ChunkBytes chunk;
    chunk.Header(201708220, 4, {"FOG_LINEAR", "MY_CHUNK_KEYWORD"}, "void main(){}");
    chunk.Word(2);
    // The last word is the struct count, which has to be there because version 201708220 is above
    // the struct boundary.
    chunk.String("$Globals").Word(16).Word(1).Parameter("_Color", 0, 1, 4, false, 0, 0).Word(0);
    chunk.String("Block").Word(20).Word(2).Parameter("_Matrix", 0, 4, 4, true, 0, 0).Parameter("light.color", 0, 1, 4, false, 0, 64);
    // One struct: index 64, array size 2, size 32 and a single member, which the parser adds as
    // "light.range".
    chunk.Word(1).String("light").Word(64).Word(2).Word(32).Word(1).Parameter("range", 0, 1, 1, false, 0, 0);
    chunk.Word(5);
    // The third word packs sampler 7 above dimension 2, and the extra word after it sets the
    // multisampled flag.
    chunk.String("_MainTex").Word(kBindingTexture).Word(3).Word((7u << 8) | 2).Word(1);
    chunk.String("Block").Word(kBindingConstantBuffer).Word(1).Word(0);
    chunk.String("_Data").Word(kBindingBuffer).Word(2).Word(0);
    chunk.String("_Out").Word(kBindingUAV).Word(1).Word(5);
    // For a sampler the third word, 9, is the sampler value and the index, 4, its bind point; the
    // name plays no part.
    chunk.String("").Word(kBindingSampler).Word(4).Word(9);

    size_t codeOffset = 0;
    auto program = Parse(chunk.bytes, &codeOffset);
    ASSERT_NE(nullptr, program);
    EXPECT_EQ(4, program->m_GpuProgramType);
    EXPECT_TRUE(program->m_KeywordSet.IsEnabled(kKeywordFogLinear));
    EXPECT_TRUE(program->m_KeywordSet.IsEnabled(GetShaderKeywordIndex("MY_CHUNK_KEYWORD")));
    EXPECT_EQ("void main(){}", std::string(program->m_Code.begin(), program->m_Code.end()));
    // Six header words, the keyword count, FOG_LINEAR as a length and 10 characters padded to 12,
    // MY_CHUNK_KEYWORD as a length and 16 characters, then the code's length word: 68 bytes in
    // all.
    EXPECT_EQ(size_t(24 + 4 + (4 + 12) + (4 + 16) + 4), codeOffset);
    // The words written after Header begin with the buffer count, so the source map and the one
    // channel come from Header itself.
    EXPECT_EQ(0x9, program->m_Channels.m_SourceMap);
    ASSERT_EQ(1u, program->m_Channels.m_Channels.size());
    // The globals' parameters are plain; the second buffer holds its own and its struct.
    ASSERT_EQ(1u, program->m_VectorParams.size());
    EXPECT_STREQ("_Color", program->m_VectorParams[0].m_Name.c_str());
    ASSERT_EQ(1u, program->m_ConstantBuffers.size());
    const ConstantBuffer& block = program->m_ConstantBuffers[0];
    EXPECT_EQ(20, block.m_Size);
    ASSERT_EQ(1u, block.m_MatrixParams.size());
    EXPECT_EQ(4, block.m_MatrixParams[0].m_RowCount);
    // Added before the struct exists, the dotted name stays whole in the buffer.
    ASSERT_EQ(1u, block.m_VectorParams.size());
    EXPECT_STREQ("light.color", block.m_VectorParams[0].m_Name.c_str());
    ASSERT_EQ(1u, block.m_StructParams.size());
    ASSERT_EQ(1u, block.m_StructParams[0].m_VectorMembers.size());
    EXPECT_STREQ("range", block.m_StructParams[0].m_VectorMembers[0].m_Name.c_str());
    ASSERT_EQ(1u, program->m_TextureParams.size());
    EXPECT_EQ(7, program->m_TextureParams[0].m_SamplerIndex);
    EXPECT_EQ(2, program->m_TextureParams[0].m_Dim);
    EXPECT_TRUE(program->m_TextureParams[0].m_MultiSampled);
    ASSERT_EQ(1u, program->m_ConstantBufferBindings.size());
    ASSERT_EQ(1u, program->m_BufferParams.size());
    ASSERT_EQ(1u, program->m_UAVParams.size());
    EXPECT_EQ(5, program->m_UAVParams[0].m_OriginalIndex);
    ASSERT_EQ(1u, program->m_Samplers.size());
    EXPECT_EQ(9u, program->m_Samplers[0].sampler);
    EXPECT_EQ(4, program->m_Samplers[0].bindPoint);
}

TEST(BinaryProgramData, OlderChunksReadThreeTextureWordsAndNoStructs)
{
    ChunkBytes chunk;
    chunk.Header(201609010, 5, {}, "x");
    chunk.Word(1).String("$Globals").Word(0).Word(0);
    // The upper 24 bits are all ones, so the sampler reads as -1 while the low byte still gives
    // dimension 2. No fourth word follows at this version.
    chunk.Word(1).String("_MainTex").Word(kBindingTexture).Word(0).Word(0xFFFFFF02u);
    auto program = Parse(chunk.bytes);
    ASSERT_NE(nullptr, program);
    ASSERT_EQ(1u, program->m_TextureParams.size());
    EXPECT_EQ(-1, program->m_TextureParams[0].m_SamplerIndex);
    EXPECT_EQ(2, program->m_TextureParams[0].m_Dim);
    EXPECT_FALSE(program->m_TextureParams[0].m_MultiSampled);
    EXPECT_EQ(5u, GetBinaryProgramType(chunk.bytes.data(), chunk.bytes.data() + chunk.bytes.size()));
}

TEST(BinaryProgramData, TruncatedOrTooOldChunksAreRefused)
{
    ChunkBytes whole;
    whole.Header(201708220, 4, {"A"}, "some code here");
    whole.Word(0).Word(1).String("_T").Word(kBindingTexture).Word(0).Word(0).Word(0);
    // The uncut chunk has to parse first; otherwise the failures below would prove nothing about
    // the cuts.
    ASSERT_NE(nullptr, Parse(whole.bytes));
    // Every cut short of the end fails, inside the code and inside the last binding alike.
    for (size_t length = 0; length < whole.bytes.size(); length += 4)
    {
        // Cuts fall on word boundaries. Every word of this chunk is needed, down to the
        // multisampled word at its end, so losing just that one is enough for a null result.
        std::vector<uint8_t> cut(whole.bytes.begin(), whole.bytes.begin() + long(length));
        EXPECT_EQ(nullptr, Parse(cut)) << length;
    }
    ChunkBytes old;
    // One below the minimum version and otherwise complete, with zero buffers and zero bindings,
    // so only the version can cause the refusal.
    old.Header(201609009, 4, {}, "");
    old.Word(0).Word(0);
    EXPECT_EQ(nullptr, Parse(old.bytes));
    EXPECT_EQ(0u, GetBinaryProgramType(old.bytes.data(), old.bytes.data() + old.bytes.size()));
    EXPECT_EQ(0u, GetBinaryProgramType(old.bytes.data(), old.bytes.data() + 7));
}
// The struct list and the multisampled word of textures start with the versions just above
// their boundaries; a chunk laid out for its version reads back whole.
TEST(BinaryProgramData, StructsAndTheMultisampledWordFollowTheVersion)
{
    // The oldest accepted version, then both sides of each boundary: the last without structs and
    // the first with them, the last without the multisampled word and the first with it.
    const uint32_t versions[] = {201609010, 201703279, 201703280, 201708219, 201708220};
    for (uint32_t version : versions)
    {
        // Written as plain numbers instead of the header's constants, so shifting a constant by
        // mistake fails here.
        const bool structs = version > 201703279, multisampled = version > 201708219;
        ChunkBytes chunk;
        chunk.Header(version, 3, {}, "x");
        chunk.Word(1).String("$Globals").Word(0).Word(0);
        if (structs)
            chunk.Word(0);
        // 0x103 stands for sampler 1 and dimension 3. The binding ends the chunk, so a parser that
        // wanted a word this version lacks would run out of bytes and return null.
        chunk.Word(1).String("_T").Word(kBindingTexture).Word(2).Word((1u << 8) | 3);
        if (multisampled)
            chunk.Word(1);
        auto program = Parse(chunk.bytes);
        ASSERT_NE(nullptr, program) << version;
        ASSERT_EQ(1u, program->m_TextureParams.size()) << version;
        EXPECT_EQ(multisampled, program->m_TextureParams[0].m_MultiSampled) << version;
        EXPECT_EQ(1, program->m_TextureParams[0].m_SamplerIndex) << version;
        EXPECT_EQ(3, program->m_TextureParams[0].m_Dim) << version;
    }
}
}
