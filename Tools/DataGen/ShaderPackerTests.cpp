/*
 * Checks the packer's byte layouts against tables written out by hand, and the presence of the
 * embedded shader sources. The expected bytes come from a small writer of their own, TableBytes,
 * so a mistake in the packer's word or string helpers is not repeated on the expected side.
 * Compressed chunks are checked by unpacking one again instead of comparing LZ4's output.
 */
#include "Tools/DataGen/writing/ShaderPacker.h"

#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Tools/DataGen/writing/BuiltinShaderContent.h"

#include <gtest/gtest.h>

#include <lz4.h>

#include <string>

namespace
{
// Little-endian words and padded strings, as the chunk tables give them.
struct TableBytes
{
    std::vector<uint8_t> bytes;
    // Returns the object itself, so that a table reads as one chain of calls in file order.
    TableBytes& Word(uint32_t word)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(word >> (8 * i)));
        return *this;
    }
    TableBytes& String(const std::string& text)
    {
        Word(uint32_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
};

// The version is left at its default, which the expected table gives as 201708220. That lies above
// both limits in the writer, so struct counts and the multisampled word are expected.
TEST(ShaderPacker, ProgramDataFollowsTheChunkTables)
{
    BinaryProgramDesc desc;
    desc.programType = 4;
    desc.keywords = {"FOG_LINEAR"};
    desc.code = "abcde";
    desc.sourceMap = 0xD;
    desc.channels = {{0, 12}};
    BinaryProgramDesc::ConstantBuffer globals;
    globals.name = "$Globals";
    globals.size = 16;
    globals.parameters.push_back({"_Color", 0, 1, 4, false, 0, 0});
    desc.constantBuffers.push_back(globals);
    BinaryProgramDesc::ConstantBuffer block;
    block.name = "Block";
    block.size = 64;
    // A struct two elements long, 32 bytes each, with one member at index 4.
    block.structs.push_back({"light", 0, 2, 32, {{"range", 0, 1, 1, false, 0, 4}}});
    desc.constantBuffers.push_back(block);
    desc.bindings.push_back({"_MainTex", 0, 1, (3u << 8) | 2, 1});
    desc.bindings.push_back({"Block", 1, 0, 0, 0});

    TableBytes expected;
    expected.Word(201708220).Word(4).Word(0).Word(0).Word(0).Word(0);
    expected.Word(1).String("FOG_LINEAR");
    expected.String("abcde");
    expected.Word(0xD).Word(1).Word(0).Word(12);
    expected.Word(2);
    // The six words after "_Color" are the parameter's; the seventh is the buffer's struct count
    // of zero.
    expected.String("$Globals").Word(16).Word(1).String("_Color").Word(0).Word(1).Word(4).Word(0).Word(0).Word(0).Word(0);
    expected.String("Block").Word(64).Word(0).Word(1).String("light").Word(0).Word(2).Word(32).Word(1);
    expected.String("range").Word(0).Word(1).Word(1).Word(0).Word(0).Word(4);
    expected.Word(2);
    expected.String("_MainTex").Word(0).Word(1).Word((3u << 8) | 2).Word(1);
    // A binding of kind 1 ends after three words, without the multisampled word that "_MainTex"
    // has.
    expected.String("Block").Word(1).Word(0).Word(0);
    EXPECT_EQ(expected.bytes, WriteBinaryProgramData(desc));
}

TEST(ShaderPacker, BlobsAndChunksFollowTheirTables)
{
    const std::vector<uint8_t> blob = BuildProgramBlob({{1, 2, 3}, {}, {4}});
    TableBytes expected;
    // Three entries make a header of 4 + 8 * 3 = 28 bytes. The empty second entry starts at 28 + 3
    // = 31 and, taking no room, shares that offset with the third.
    expected.Word(3).Word(28).Word(3).Word(31).Word(0).Word(31).Word(1);
    expected.bytes.insert(expected.bytes.end(), {1, 2, 3, 4});
    EXPECT_EQ(expected.bytes, blob);

    ShaderPackedPrograms packed;
    PackProgramChunks({{5, blob}, {9, {7, 7, 7, 7, 7, 7, 7, 7}}}, packed);
    ASSERT_EQ(2u, packed.platforms.size());
    EXPECT_EQ(5u, packed.platforms[0]);
    EXPECT_EQ(9u, packed.platforms[1]);
    EXPECT_EQ(0u, packed.offsets[0]);
    EXPECT_EQ(packed.compressedLengths[0], packed.offsets[1]);
    EXPECT_EQ(packed.compressedBlob.size(), size_t(packed.offsets[1] + packed.compressedLengths[1]));
    std::vector<uint8_t> out(packed.decompressedLengths[1]);
    // Only the second chunk is unpacked, from its own offset, which shows that it does not depend
    // on the first.
    EXPECT_EQ(8, LZ4_decompress_safe(reinterpret_cast<const char*>(packed.compressedBlob.data() + packed.offsets[1]),
                     reinterpret_cast<char*>(out.data()), int(packed.compressedLengths[1]), int(out.size())));
    EXPECT_EQ(std::vector<uint8_t>(8, 7), out);
}

TEST(ShaderPacker, EveryShaderSourceIsEmbeddedForBothLevels)
{
    for (const char* name : {"Internal-ErrorShader", "Internal-Clear", "Internal-Colored", "Internal-GUIText", "Sprites-Default", "Unlit-Color",
             "Unlit-Texture", "BlitCopy", "Internal-GUITexture", "Internal-GUITextureClip", "Unlit-ColorInstanced"})
        for (const char* level : {".es2.glsl", ".es3.glsl"})
        {
            // The fourth character of the level, '2' or '3', decides which version line the source
            // has to begin with; a find result of 0 means nothing stands before it. The null check
            // comes first because a std::string cannot be made from a null pointer.
            const char* text = FindShaderSource((std::string(name) + level).c_str());
            ASSERT_NE(nullptr, text) << name << level;
            EXPECT_EQ(0, std::string(text).find(level[3] == '2' ? "#version 100\n" : "#version 300 es\n")) << name << level;
        }
    EXPECT_EQ(nullptr, FindShaderSource("Missing.es3.glsl"));
}
}
