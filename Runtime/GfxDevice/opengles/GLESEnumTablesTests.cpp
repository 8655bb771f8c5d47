/*
 * These tests check the GL enum tables by building them for a given level and set of caps, then
 * comparing single rows with the GL constants they must hold. Init is run on fresh tables, or
 * again on the same tables after more caps are switched on, so a row is seen both with and without
 * its extension. The fixed arrays and the blend and stencil translations depend on neither level
 * nor caps and are checked directly. Rows are addressed by the engine's numeric values, so
 * renumbering a format, blend factor or stencil operation breaks these expectations.
 */
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESEnumTables.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

namespace
{
// Level 1 needs the unsized and OES-suffixed enums, level 2 the sized core ones. The same row
// numbers are read at both levels where the difference matters, such as 3 for sRGB and 119 for the
// ETC family.
TEST(GLESEnumTables, SRGBAndHalfFloatRowsFollowTheLevel)
{
    // With only sRGB textures on, framebuffer target 0 is plain GL_FRAMEBUFFER; the separate draw
    // and read targets are expected further down, once MSAA resolve is on at level 2.
    GraphicsCaps caps;
    caps.hasSRGBTextures = true;
    GLESEnumTables es2;
    es2.Init(caps, 1);
    EXPECT_EQ(uint32_t(GL_SRGB), es2.Format(3).internalFormat);
    EXPECT_EQ(uint32_t(GL_SRGB), es2.Format(3).externalFormat);
    EXPECT_EQ(uint32_t(GL_HALF_FLOAT_OES), es2.Format(48).type);
    EXPECT_EQ(uint32_t(GL_HALF_FLOAT_OES), es2.GetVertexFormat(1).type);
    EXPECT_EQ(uint32_t(GL_ETC1_RGB8_OES), es2.Format(119).internalFormat);
    EXPECT_EQ(uint32_t(GL_FRAMEBUFFER), es2.FramebufferTarget(0));

    // Each of these caps feeds an expectation below: the split framebuffer targets, the immutable
    // flag of row 8, the packed row 89 and the sized BGRA8 of row 66.
    caps.gles.hasMSAAResolve = true;
    caps.gles.hasTextureStorage = true;
    caps.gles.hasPackedDepthStencil = true;
    caps.gles.hasBGRA8Storage = true;
    GLESEnumTables es3;
    es3.Init(caps, 2);
    EXPECT_EQ(uint32_t(GL_SRGB8), es3.Format(3).internalFormat);
    EXPECT_EQ(uint32_t(GL_RGB), es3.Format(3).externalFormat);
    EXPECT_EQ(uint32_t(GL_SRGB8_ALPHA8), es3.Format(4).internalFormat);
    EXPECT_EQ(uint32_t(GL_HALF_FLOAT), es3.Format(45).type);
    EXPECT_EQ(uint32_t(GL_COMPRESSED_RGB8_ETC2), es3.Format(119).internalFormat);
    EXPECT_EQ(uint32_t(GL_DEPTH24_STENCIL8), es3.Format(89).internalFormat);
    EXPECT_EQ(uint32_t(GL_BGRA8_EXT), es3.Format(66).internalFormat);
    EXPECT_EQ(uint32_t(GL_DRAW_FRAMEBUFFER), es3.FramebufferTarget(0));
    EXPECT_EQ(uint32_t(GL_READ_FRAMEBUFFER), es3.FramebufferTarget(1));
    EXPECT_TRUE(es3.Format(8).immutableStorage);
    // An internal format of 0 marks a row that has no GL format under this level and these caps.
    EXPECT_EQ(0u, es3.Format(58).internalFormat);
    EXPECT_EQ(uint32_t(GL_BUFFER_OBJECT_EXT), es3.ObjectLabelType(0));
    EXPECT_EQ(uint32_t(GL_FRAMEBUFFER), es3.ObjectLabelType(9));
}

// Each ETC2 and EAC graphics format names the GL format of its own block and colour space, both
// ways.
TEST(GLESEnumTables, ETC2AndEACRowsMatchTheirBlocksAndColourSpace)
{
    // One expected pairing. The reverse flag is off for the sRGB rows 118, 120 and 122, for which
    // only the forward direction is checked here.
    struct Row
    {
        int format;
        GLenum internalFormat;
        bool reverse;
    };
    const Row rows[] = {
        {118, GL_COMPRESSED_SRGB8_ETC2, false},
        {119, GL_COMPRESSED_RGB8_ETC2, true},
        {120, GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, false},
        {121, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, true},
        {122, GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, false},
        {123, GL_COMPRESSED_RGBA8_ETC2_EAC, true},
        {124, GL_COMPRESSED_R11_EAC, true},
        {125, GL_COMPRESSED_SIGNED_R11_EAC, true},
        {126, GL_COMPRESSED_RG11_EAC, true},
        {127, GL_COMPRESSED_SIGNED_RG11_EAC, true},
    };
    // Default caps are enough here: at level 2 these rows come out without any extension flag
    // being set.
    GraphicsCaps caps;
    GLESEnumTables tables;
    tables.Init(caps, 2);
    for (const Row& row : rows)
    {
        EXPECT_EQ(uint32_t(row.internalFormat), tables.Format(row.format).internalFormat) << row.format;
        EXPECT_EQ(0u, tables.Format(row.format).externalFormat) << row.format;
        if (row.reverse)
        {
            EXPECT_EQ(row.format, GLESEnumTables::GraphicsFormatOfInternalFormat(row.internalFormat)) << row.format;
        }
    }
    // The alpha forms keep their block sizes: 8 bytes with one-bit alpha, 16 with EAC alpha.
    EXPECT_EQ(8, GetBlockSize(121));
    EXPECT_EQ(16, GetBlockSize(123));
    // Texture formats 47 and 46 must land on the linear rows 123 and 121 of the list above,
    // otherwise uploads would use a GL format of another block layout or colour space.
    EXPECT_EQ(123u, TextureFormatToPixelFormat(47, false));
    EXPECT_EQ(121u, TextureFormatToPixelFormat(46, false));
}

// The core immutable storage of OpenGL ES 3 refuses the sized BGRA8 format: without the
// storage extension BGRA8 levels are allocated as they are uploaded, unsized.
TEST(GLESEnumTables, BGRA8TakesImmutableStorageOnlyThroughItsExtension)
{
    GraphicsCaps caps;
    caps.gles.hasTextureStorage = true;
    GLESEnumTables tables;
    tables.Init(caps, 2);
    EXPECT_EQ(uint32_t(GL_BGRA_EXT), tables.Format(66).internalFormat);
    EXPECT_FALSE(tables.Format(66).immutableStorage);
    EXPECT_TRUE(tables.Format(8).immutableStorage);
    // The second Init on the same tables must replace both the format and the immutable flag of
    // row 66, so no value of the first run may survive.
    caps.gles.hasBGRA8Storage = true;
    tables.Init(caps, 2);
    EXPECT_EQ(uint32_t(GL_BGRA8_EXT), tables.Format(66).internalFormat);
    EXPECT_TRUE(tables.Format(66).immutableStorage);
}

// Caps are added step by step to one object. Without 24-bit depth, row 88 drops to 16 bits with
// unsigned short data; once hasDepth24 is set it becomes GL_DEPTH_COMPONENT24.
TEST(GLESEnumTables, DepthRowsFollowTheCaps)
{
    GraphicsCaps caps;
    GLESEnumTables tables;
    tables.Init(caps, 1);
    EXPECT_EQ(uint32_t(GL_DEPTH_COMPONENT16), tables.Format(88).internalFormat);
    EXPECT_EQ(uint32_t(GL_UNSIGNED_SHORT), tables.Format(88).type);
    // Packed depth-stencil is off here, so row 89 has depth as its external format and carries no
    // stencil.
    EXPECT_EQ(uint32_t(GL_DEPTH_COMPONENT), tables.Format(89).externalFormat);
    caps.gles.hasNVDepthNonlinear = true;
    caps.gles.hasDepth24 = true;
    tables.Init(caps, 1);
    EXPECT_EQ(uint32_t(GL_DEPTH_COMPONENT16_NONLINEAR_NV), tables.Format(87).internalFormat);
    EXPECT_EQ(uint32_t(GL_DEPTH_COMPONENT24), tables.Format(88).internalFormat);
    EXPECT_EQ(uint32_t(GL_UNSIGNED_INT), tables.Format(89).type);
    // Row 61 is the single-channel GL_R8 when the level is 2 and texture swizzling is available.
    caps.gles.hasTextureSwizzle = true;
    tables.Init(caps, 2);
    EXPECT_EQ(uint32_t(GL_R8), tables.Format(61).internalFormat);
}

// Covers the lookups that run from GL values back to engine values, and what each returns for a
// value it doesn't know: -1 for dimensions, 8 for graphics formats, 0 for candidates.
TEST(GLESEnumTables, LookupsOfTargetsSamplersAndInternalFormats)
{
    GraphicsCaps caps;
    GLESEnumTables tables;
    tables.Init(caps, 2);
    EXPECT_EQ(0u, gles::kTopology[2]);
    EXPECT_EQ(8, GLESEnumTables::GraphicsFormatOfInternalFormat(0x1234));
    EXPECT_EQ(89, GLESEnumTables::GraphicsFormatOfInternalFormat(GL_DEPTH24_STENCIL8));
    EXPECT_EQ(4, GLESEnumTables::GraphicsFormatOfInternalFormat(GL_SRGB8_ALPHA8));
    // Integer samplers have no dimension in the map, although the float sampler of the same shape
    // gives 5.
    EXPECT_EQ(-1, tables.DimensionOfSamplerType(GL_INT_SAMPLER_2D_ARRAY));
    EXPECT_EQ(5, tables.DimensionOfSamplerType(GL_SAMPLER_2D_ARRAY));
    EXPECT_EQ(4, tables.DimensionOfSamplerType(GL_SAMPLER_CUBE_SHADOW));
    // A multisample 2D target shares dimension 2 with the plain one, so IsMultisampleSampler is
    // what tells the sampler types apart.
    EXPECT_EQ(2, tables.DimensionOfTarget(GL_TEXTURE_2D_MULTISAMPLE));
    EXPECT_EQ(6, tables.DimensionOfTarget(GL_TEXTURE_CUBE_MAP_ARRAY));
    EXPECT_EQ(-1, tables.DimensionOfTarget(GL_RENDERBUFFER));
    EXPECT_TRUE(GLESEnumTables::IsMultisampleSampler(GL_SAMPLER_2D_MULTISAMPLE));
    // Each dimension's first candidate target is the table's; nothing else is listed yet.
    EXPECT_EQ(1, tables.CandidateCount(4));
    EXPECT_EQ(uint32_t(GL_TEXTURE_CUBE_MAP), tables.Candidate(4, 0));
    EXPECT_EQ(uint32_t(GL_TEXTURE_BUFFER), tables.Candidate(7, 0));
    EXPECT_EQ(0u, tables.Candidate(4, 1));
    EXPECT_EQ(0, tables.CandidateCount(1));
    const GLESEnumTables::VertexFormat& normalisedByte = tables.GetVertexFormat(4);
    EXPECT_EQ(uint32_t(GL_BYTE), normalisedByte.type);
    // Flag value 2 is bit 1 alone, normalised but not integer; index 12 below has bit 0 alone,
    // integer.
    EXPECT_EQ(2u, normalisedByte.flags);
    EXPECT_EQ(1u, tables.GetVertexFormat(12).flags);
    EXPECT_EQ(0x9294u, gles::kBlendOp[21]);
    EXPECT_EQ(uint32_t(GL_ALWAYS), gles::kCompareFunction[0]);
    EXPECT_EQ(3, gles::GetGLLevelDescription(4).major);
    EXPECT_EQ(0xCFF7u, gles::GetGLLevelDescription(4).featureMask);
    EXPECT_EQ(0x23FFFFu, gles::GetGLLevelDescription(12).featureMask);
}

TEST(GLESEnumTables, BlendAndStencilTranslation)
{
    // A default state must translate to one/zero-style neutral values in all eight targets; the
    // first and the last are sampled.
    GfxBlendState neutral;
    gles::BlendStateGLES translated = gles::TranslateBlendState(neutral);
    EXPECT_FALSE(translated.nonDefault);
    EXPECT_EQ(GL_ONE, translated.targets[0].srcColor);
    EXPECT_EQ(GL_FUNC_ADD, translated.targets[7].alphaOp);

    GfxBlendState blended;
    // Each target changes one aspect, so the markers can be told apart: target 1 has ordinary
    // factors (marker 0), target 2 a min/max operation (1) and target 3 an advanced one (2).
    blended.renderTargets[1].srcBlend = 5;
    blended.renderTargets[1].dstBlend = 10;
    blended.renderTargets[2].blendOp = 4;
    blended.renderTargets[3].blendOpAlpha = 22;
    translated = gles::TranslateBlendState(blended);
    EXPECT_TRUE(translated.nonDefault);
    EXPECT_EQ(GL_SRC_ALPHA, translated.targets[1].srcColor);
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, translated.targets[1].dstColor);
    EXPECT_EQ(1, translated.targets[2].marker);
    EXPECT_EQ(2, translated.targets[3].marker);
    EXPECT_EQ(0, translated.targets[1].marker);

    // Alpha-to-mask alone counts as non-default, even with every factor and equation left neutral.
    GfxBlendState alphaToMask;
    alphaToMask.alphaToMask = 1;
    EXPECT_TRUE(gles::TranslateBlendState(alphaToMask).nonDefault);

    // Only three fields are set, so the untouched back function also shows the default, GL_ALWAYS.
    // Source byte 1 is the read mask that the state cache hands to glStencilFuncSeparate.
    GfxStencilState stencil;
    stencil.stencilFuncFront = 3;
    stencil.stencilPassOpFront = 2;
    stencil.stencilZFailOpBack = 7;
    const gles::StencilStateGLES gl = gles::TranslateStencilState(stencil);
    EXPECT_EQ(GL_EQUAL, gl.frontFunc);
    EXPECT_EQ(GL_REPLACE, gl.frontPass);
    EXPECT_EQ(GL_DECR_WRAP, gl.backZFail);
    EXPECT_EQ(GL_ALWAYS, gl.backFunc);
    EXPECT_EQ(255, gl.source[1]);
}
}
