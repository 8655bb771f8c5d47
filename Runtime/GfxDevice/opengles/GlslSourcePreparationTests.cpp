// The text edits the OpenGL ES device makes to GLSL before compiling it: the header split, the
// default fragment precision, the external-image extension line, the instancing array size and
// the clip-distance mask.
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each case gives a text and the header expected of it; what is left over is checked against the
// same text, so the two halves must join up again with no character lost or doubled.
TEST(GlslSourcePreparation, TheHeaderIsTheLeadingBlankCommentAndPreprocessorRun)
{
    struct Case
    {
        const char* text;
        const char* header;
    };
    // In the second case a block comment inside a directive ends the directive's hold on its line:
    // the header takes the comment and the blank after it, and "code after" already belongs to the
    // rest. In the fourth, a block opener inside a line comment must not count, or the run would
    // go on looking for its end past "int i;".
    const Case cases[] = {
        {"#version 300 es\n// note\nvoid main() {}", "#version 300 es\n// note\n"},
        {"#define A /* in the middle */ code after\nx", "#define A /* in the middle */ "},
        {"/* block */\n  \n#if 1\n#endif\nfloat f;", "/* block */\n  \n#if 1\n#endif\n"},
        {"// a /* that opens nothing\nint i;", "// a /* that opens nothing\n"},
        {"void main() {}", ""},
    };
    for (const Case& c : cases)
    {
        std::string header, rest;
        SplitShaderHeader(c.text, header, rest);
        EXPECT_EQ(c.header, header) << c.text;
        EXPECT_EQ(std::string(c.text).substr(header.size()), rest) << c.text;
    }
}

TEST(GlslSourcePreparation, AFragmentTextWithoutPrecisionGetsTheDefaultAfterItsHeaderOnESLevels)
{
    const std::string text = "#version 100\n// comment\nvoid main() {}";
    // The precision line lands between the header and the first declaration, because GLSL lets
    // only blank space and comments stand before #version.
    EXPECT_EQ("#version 100\n// comment\nprecision mediump float;\nvoid main() {}", PrepareFragmentText(text, 1, false));
    EXPECT_EQ("#version 100\n// comment\nprecision highp float;\nvoid main() {}", PrepareFragmentText(text, 2, true));
    // A precision named anywhere, even in a comment, leaves the text alone; so does a desktop level.
    const std::string named = "// precision mediump float\nvoid main() {}";
    EXPECT_EQ(named, PrepareFragmentText(named, 1, true));
    EXPECT_EQ(text, PrepareFragmentText(text, 5, true));
}

TEST(GlslSourcePreparation, TheExternalImageExtensionLineGoesOnlyForNvidiaWithoutVertexTextures)
{
    const std::string text = "#version 100\n#extension GL_OES_EGL_image_external : require\nvoid main() {}";
    // Only the characters of the extension line go and its line feed stays, so the lines below
    // keep their numbers in a compile log.
    const std::string removed = "#version 100\n\nvoid main() {}";
    EXPECT_EQ(removed, PrepareVertexText(text, false, true));
    // Either condition alone keeps the line: here vertex textures exist, and in the next check the
    // driver is not NVIDIA.
    EXPECT_EQ(text, PrepareVertexText(text, true, true));
    EXPECT_EQ(text, PrepareVertexText(text, false, false));
    // The last line up to the end of a text without a line feed.
    EXPECT_EQ("#version 100\n", PrepareVertexText("#version 100\n#extension GL_OES_EGL_image_external : enable", false, true));
}

TEST(GlslSourcePreparation, TheInstancingSizeIsWrittenOverEveryUseAfterTheDefinition)
{
    // This block holds the name twice, in #ifndef and #define, which are the two occurrences the
    // substitution skips; the array declaration in stage 0 is the third and so the first to be
    // written over.
    const std::string define = "#ifndef ZIZAV_RUNTIME_INSTANCING_ARRAY_SIZE\n#define ZIZAV_RUNTIME_INSTANCING_ARRAY_SIZE 2\n#endif\n";
    std::string stages[5] = {define + "uniform vec4 a[ZIZAV_RUNTIME_INSTANCING_ARRAY_SIZE];",
        define + "void main() {}"};
    // Copied before the call because the stages are edited in place; stage 1 has only the
    // definition and must come back unchanged.
    const std::string fragment = stages[1];
    std::vector<uint32_t> positions[5];
    ASSERT_TRUE(SubstituteInstancingArraySize(stages, positions, 128));
    ASSERT_EQ(1u, positions[0].size());
    EXPECT_TRUE(positions[1].empty());
    // The 3 digits and 32 blanks fill the 35 characters of the name, so the text keeps its length
    // and the recorded position stays right for writing another size.
    EXPECT_EQ(define + "uniform vec4 a[128" + std::string(32, ' ') + "];", stages[0]);
    EXPECT_EQ(fragment, stages[1]);

    std::string none[5] = {"void main() {}", "void main() {}"};
    EXPECT_FALSE(SubstituteInstancingArraySize(none, positions, 128));
    EXPECT_EQ("void main() {}", none[0]);
}

TEST(GlslSourcePreparation, TheClipDistanceMaskIsTheUnionOfTheNamedMasks)
{
    // The numbers are bit masks, not counts: 3 | 4 = 7.
    EXPECT_EQ(7u, CollectClipDistanceMask("out float HLSLcc_ClipDistances_3; float x = HLSLcc_ClipDistances_4;"));
    // A prefix with no digits after it adds nothing to the mask.
    EXPECT_EQ(0u, CollectClipDistanceMask("out float HLSLcc_ClipDistances_;"));
    EXPECT_EQ(0u, CollectClipDistanceMask("void main() {}"));
}
}
