/*
 * Checks how keyword variants are doubled for stereo and how a GLSL ES 3 program is rewritten to
 * draw each instance once per eye. The tests on the rewrite itself start from one small instanced
 * program and search the resulting text for the expected pieces and their order. The last test
 * puts a list of named shader sources through the same rewrite. Rewritten texts also go to the
 * Metal writer, which has to accept them for stage 0 and stage 1.
 */
#include "Tools/DataGen/writing/StereoShaderVariants.h"

#include "Tools/DataGen/writing/BuiltinShaderContent.h"
#include "Tools/DataGen/writing/MetalShaderWriter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
// Holds what the rewrite has to tell apart: `zizav_MatrixV` is a prefix of `zizav_MatrixVP`, so
// replacing by anything but whole words would garble the second, and `gl_InstanceID` indexes an
// array that must keep one entry per object.
const char* const kInstanced = R"(#version 300 es
#ifdef VERTEX
uniform highp mat4 zizav_MatrixVP;
uniform highp mat4 zizav_MatrixV;
uniform highp mat4 zizav_ObjectToWorld[8];
in highp vec4 in_POSITION0;
out highp float vs_DEPTH;
void main()
{
    highp vec4 world = zizav_ObjectToWorld[gl_InstanceID] * in_POSITION0;
    vs_DEPTH = (zizav_MatrixV * world).z;
    gl_Position = zizav_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
in highp float vs_DEPTH;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(vs_DEPTH);
}
#endif
)";

size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    // Steps over the whole match, so overlapping matches count once. `what` must not be empty, or
    // the search would stay at the same place forever.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}
}

TEST(StereoShaderVariants, EachVariantComesAgainWithTheStereoKeywordAfterTheOriginals)
{
    // The copies follow in the same order, so with two variants the copy of variant i is at i + 2:
    // {}, {FOG_LINEAR}, {STEREO_INSTANCING_ON}, {FOG_LINEAR, STEREO_INSTANCING_ON}.
    const std::vector<std::vector<const char*>> variants = WithStereoInstancingVariants({{}, {"FOG_LINEAR"}});
    ASSERT_EQ(4u, variants.size());
    EXPECT_FALSE(IsStereoInstancingVariant(variants[1]));
    ASSERT_EQ(1u, variants[2].size());
    EXPECT_STREQ("STEREO_INSTANCING_ON", variants[2][0]);
    ASSERT_EQ(2u, variants[3].size());
    EXPECT_STREQ("FOG_LINEAR", variants[3][0]);
    EXPECT_TRUE(IsStereoInstancingVariant(variants[3]));
}

TEST(StereoShaderVariants, TheVertexStageReadsTheEyesMatricesAndPlacesTheEyeTheFragmentStageClipsIt)
{
    const std::string text = StereoInstancingProgramText(kInstanced);
    // The mono matrices are gone; each instance is drawn twice, once per eye.
    EXPECT_EQ(std::string::npos, text.find("uniform highp mat4 zizav_MatrixVP;"));
    EXPECT_EQ(std::string::npos, text.find("uniform highp mat4 zizav_MatrixV;"));
    // Instance 5, for example, reads object 5 >> 1 = 2 and draws it for eye 5 & 1 = 1.
    EXPECT_NE(std::string::npos, text.find("zizav_ObjectToWorld[(gl_InstanceID >> 1)]"));
    EXPECT_NE(std::string::npos, text.find("gl_Position = zizav_StereoMatrixVP[(gl_InstanceID & 1)] * world;"));
    EXPECT_NE(std::string::npos, text.find("(zizav_StereoMatrixV[(gl_InstanceID & 1)] * world).z"));
    EXPECT_EQ(1u, Count(text, "layout(std140) uniform ZizavStereoGlobals"));
    // The eye's clip position is kept before the shift into the eye's half, at the end of main.
    const size_t kept = text.find("zizav_StereoEyeClip = gl_Position.xw;");
    // With a scale x of 0.5 and an offset z of 0, x becomes 0.5x - 0.5w, so -w..w lands on -w..0,
    // the left half; an offset of 0.5 gives 0..w, the right half.
    const size_t placed = text.find("gl_Position.x = gl_Position.x * zizav_StereoScaleOffset");
    ASSERT_NE(std::string::npos, kept);
    EXPECT_LT(text.find("gl_Position = zizav_StereoMatrixVP"), kept);
    EXPECT_LT(kept, placed);
    EXPECT_LT(placed, text.find("#ifdef FRAGMENT"));
    // A search that finds nothing gives npos, the largest size_t, which passes here; the next
    // check is the one that fails if there is no discard.
    EXPECT_GT(text.find("discard;"), text.find("#ifdef FRAGMENT"));
    EXPECT_LT(text.find("discard;"), text.find("SV_Target0 = vec4(vs_DEPTH);"));

    // Metal's program is written from the same text.
    EXPECT_NO_THROW(WriteMetalProgram(text, {kStereoInstancingKeyword}, 0));
    EXPECT_NO_THROW(WriteMetalProgram(text, {kStereoInstancingKeyword}, 1));
}

TEST(StereoShaderVariants, ATextWithoutStagesOrWithAnEarlyReturnIsRefused)
{
    // Refused for its lack of `#ifdef` stage lines, before any main is looked for.
    EXPECT_THROW(StereoInstancingProgramText("#version 300 es\nvoid main() {}\n"), std::runtime_error);
    std::string returning = kInstanced;
    // The four leading blanks and the " =" pick the assignment inside main, not the `out`
    // declaration. An early return would skip the eye placement, which is added just before main's
    // closing brace.
    returning.replace(returning.find("    vs_DEPTH ="), 0, "    if (world.x > 1.0)\n        return;\n");
    EXPECT_THROW(StereoInstancingProgramText(returning), std::runtime_error);
}

// Every shader of the data set has its stereo programs, for OpenGL ES 3 and for Metal.
TEST(StereoShaderVariants, EveryShaderTextOfTheDataSetHasItsStereoPrograms)
{
    for (const std::string base : {"BlitCopy", "BlitCopyDepth", "BlitCopyWithDepth", "CubeBlend", "CubeBlur", "CubeCopy", "GIDebug-TextureUV", "GIDebug-UV1sAsPositions", "Grab-Tint", "Internal-Clear", "Internal-Colored", "Internal-DeferredFinal", "Internal-DeferredReflections", "Internal-DeferredReflectionsApply", "Internal-DeferredShading", "Internal-DepthNormalsTexture", "Internal-DepthOnly", "Internal-ErrorShader", "Internal-Flare", "Internal-GUIRoundedRect", "Internal-GUIText", "Internal-GUITexture", "Internal-GUITextureClip", "Internal-GUITextureClipText", "Internal-Halo", "Internal-MotionVectors", "Internal-MotionVectorsObject", "Internal-PrePassLighting", "Internal-ScreenSpaceShadows", "Internal-StencilWrite", "Legacy-Diffuse", "Legacy-DiffuseAdd", "Legacy-DiffuseDeferred", "Legacy-DiffuseMeta", "Legacy-DiffusePrePassBase", "Legacy-DiffusePrePassFinal", "Particles-Additive", "Particles-AlphaBlended", "Probe-Lit", "Projector-Multiply", "Reflective-Probe", "Reflective-ProbeDeferred", "ScreenEffect-BlurX", "ScreenEffect-BlurY", "ScreenEffect-BlurYBright", "ScreenEffect-Grey", "ScreenEffect-Invert", "ScreenEffect-Night", "ScreenEffect-Posterize", "ScreenEffect-PosterizeDark", "ScreenEffect-Sepia", "ScreenEffect-Vignette", "Skybox-Color", "SnapshotFlash", "Sprites-Default", "Terrain-Edge", "UI-Default", "Unlit-Color", "Unlit-ColorInstanced", "Unlit-Texture"})
    {
        const std::string name = base + ".es3.glsl";
        const char* source = FindShaderSource(name.c_str());
        // Must stop the test on null, since a std::string is built from the pointer next.
        ASSERT_NE(nullptr, source) << name;
        std::string text;
        ASSERT_NO_THROW(text = StereoInstancingProgramText(source)) << name;
        // The inserted uniform block declares this array, so a shader that never reads the
        // view-projection matrix passes as well.
        EXPECT_NE(std::string::npos, text.find("zizav_StereoMatrixVP[")) << name;
        for (int stage = 0; stage < 2; ++stage)
            EXPECT_NO_THROW(WriteMetalProgram(text, {kStereoInstancingKeyword}, stage)) << name << " stage " << stage;
    }
}
