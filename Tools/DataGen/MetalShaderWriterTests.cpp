/*
 * Feeds small OpenGL ES 3 shader texts to the Metal writer and checks what comes back, without
 * compiling any Metal. Most tests take one stage of a shared text and look at two results that
 * must agree: the program's source, searched for exact fragments, and its descriptor, which
 * records buffer offsets, bindings and vertex channels. Another part exercises the conditional
 * resolver by itself. The blob test also serialises a descriptor and parses it again, so writer
 * and reader are held to the same chunk layout. Since fragments are matched literally, even a
 * change of spacing or argument order in the generated source fails here.
 */
#include "Tools/DataGen/writing/MetalShaderWriter.h"

#include "Runtime/Shaders/ShaderLab/BinaryProgramData.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <regex>
#include <stdexcept>

namespace
{
// Holds both stages, so the stage argument alone decides which half is written. FOG_LINEAR adds a
// vertex input and output, and in the fragment half it removes the only reads of _Cube and
// zizav_WorldToShadow. _Unused is declared but never read, to show that a declaration by itself
// earns no place in the buffer.
const char* const kLit = R"(#version 300 es
// A lit colour.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
#ifdef FOG_LINEAR
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
#endif
out mediump vec3 vs_NORMAL0;
void main()
{
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    vs_NORMAL0 = in_NORMAL0;
#ifdef FOG_LINEAR
    vs_TEXCOORD0 = in_TEXCOORD0;
#endif
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform highp float _Cutoff;
uniform highp mat4 zizav_WorldToShadow[4];
uniform highp vec3 _Unused;
uniform lowp sampler2D _MainTex;
uniform lowp samplerCube _Cube;
in mediump vec3 vs_NORMAL0;
layout(location = 0) out mediump vec4 SV_Target0;
mediump float Lit(highp vec3 n)
{
    return max(0.0, dot(n, _Color.xyz)) * texture(_MainTex, n.xy).r;
}
void main()
{
#if defined(FOG_LINEAR) || defined(FOG_EXP)
    mediump vec4 fogged = vec4(1.0);
#else
    mediump vec4 fogged = zizav_WorldToShadow[1] * textureLod(_Cube, vs_NORMAL0, 2.0);
#endif
    if (_Cutoff > 0.5)
        discard;
    SV_Target0 = fogged * Lit(vs_NORMAL0) * vec4(greaterThan(vs_NORMAL0.xyzz, vec4(_Cutoff)));
}
#endif
)";

// Searches the buffers in order and returns the first match, or null when no buffer holds the
// name. The pointer refers into the descriptor, so it is good only while that descriptor lives and
// its vectors stay unchanged.
const BinaryProgramDesc::Parameter* FindParameter(const BinaryProgramDesc& desc, const std::string& name)
{
    for (const BinaryProgramDesc::ConstantBuffer& buffer : desc.constantBuffers)
        for (const BinaryProgramDesc::Parameter& parameter : buffer.parameters)
            if (parameter.name == name)
                return &parameter;
    return nullptr;
}
}

TEST(MetalShaderWriter, ConditionalsResolveForTheGivenAndTheTextsOwnNames)
{
    // LOCAL is defined by the text itself, so the second condition holds whenever B is given, even
    // without A. The #define line must take effect yet leave nothing in the output.
    const char* text = "#version 300 es\n#define LOCAL 1\n#ifdef A\na // note\n#elif defined(B) && !defined(C)\nb\n#else\nc\n#endif\n"
                       "#if (defined(A) || defined(LOCAL)) && defined(B)\nd\n#endif\n#ifndef A\ne\n#endif\n";
    struct Case
    {
        std::vector<std::string> defines;
        const char* expected;
    };
    // With B alone, the #elif gives b, LOCAL && B gives d and the missing A gives e. Adding C
    // rejects the #elif, so c replaces b. In the A cases the space before the dropped comment
    // stays, hence "a " with its trailing blank.
    const Case cases[] = {{{"A"}, "a \n"}, {{"B"}, "b\nd\ne\n"}, {{"B", "C"}, "c\nd\ne\n"}, {{}, "c\ne\n"}, {{"A", "B"}, "a \nd\n"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ResolveGLSLConditionals(text, c.defines)) << c.defines.size();
    // In turn: a block left open, an #endif and an #else with no block, a condition with leftover
    // tokens, and a directive the resolver does not handle. Each must throw rather than yield
    // partial text.
    for (const char* broken : {"#ifdef A\n", "#endif\n", "#else\n", "#if defined(A) +\n#endif\n", "#include \"x\"\n"})
        EXPECT_THROW(ResolveGLSLConditionals(broken, {}), std::runtime_error) << broken;
}

TEST(MetalShaderWriter, TheVertexProgramReadsItsAttributesInOrderAndItsMatricesFromItsBuffer)
{
    const MetalProgramText plain = WriteMetalProgram(kLit, {}, 0);
    const MetalProgramText fogged = WriteMetalProgram(kLit, {"FOG_LINEAR"}, 0);
    EXPECT_EQ(23u, plain.desc.programType);
    // The attributes follow the declarations; the channels name what the mesh must give.
    EXPECT_NE(std::string::npos, plain.source.find("float4 POSITION0 [[ attribute(0) ]]"));
    EXPECT_NE(std::string::npos, plain.source.find("float3 NORMAL0 [[ attribute(1) ]]"));
    EXPECT_EQ(std::string::npos, plain.source.find("TEXCOORD0"));
    EXPECT_NE(std::string::npos, fogged.source.find("float2 TEXCOORD0 [[ attribute(2) ]]"));
    // The pairs keep declaration order, position before normal.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>> {{0, 12}, {1, 13}}), plain.desc.channels);
    EXPECT_EQ(0x3u, plain.desc.sourceMap);
    // 0xB is bits 0, 1 and 3: the texture coordinate sets bit 3 although its attribute index is 2.
    // The map is therefore not a mask of attribute indices.
    EXPECT_EQ(0xBu, fogged.desc.sourceMap);
    EXPECT_EQ(std::vector<std::string> {"FOG_LINEAR"}, fogged.desc.keywords);
    // The chunk's first buffer (loose values) is empty; the stage's buffer follows at index 0.
    ASSERT_EQ(2u, plain.desc.constantBuffers.size());
    EXPECT_EQ("", plain.desc.constantBuffers[0].name);
    EXPECT_TRUE(plain.desc.constantBuffers[0].parameters.empty());
    const BinaryProgramDesc::ConstantBuffer& globals = plain.desc.constantBuffers[1];
    EXPECT_EQ("VGlobals", globals.name);
    // Two 4x4 float matrices of 64 bytes each, at byte offsets 0 and 64; a parameter's index is
    // its offset in the buffer.
    EXPECT_EQ(128u, globals.size);
    ASSERT_EQ(2u, globals.parameters.size());
    EXPECT_EQ("zizav_ObjectToWorld", globals.parameters[0].name);
    EXPECT_EQ(0u, globals.parameters[0].index);
    EXPECT_TRUE(globals.parameters[1].matrix);
    EXPECT_EQ(4u, globals.parameters[1].rows);
    EXPECT_EQ(64u, globals.parameters[1].index);
    // This stage samples nothing, so its constant buffer is the only binding.
    ASSERT_EQ(1u, plain.desc.bindings.size());
    EXPECT_EQ("VGlobals", plain.desc.bindings[0].name);
    EXPECT_EQ(uint32_t(ShaderLab::kBindingConstantBuffer), plain.desc.bindings[0].kind);
    EXPECT_NE(std::string::npos, plain.source.find("vertex Mtl_VertexOut xlatMtlMain(Mtl_VertexIn input [[ stage_in ]], constant VGlobals_Type& VGlobals [[ buffer(0) ]])"));
    // Each name gains the prefix of where it now lives: uniforms the buffer's, attributes the
    // stage input's, and gl_Position becomes a member of the output struct.
    EXPECT_NE(std::string::npos, plain.source.find("output.mtl_Position = VGlobals.zizav_MatrixVP * (VGlobals.zizav_ObjectToWorld * float4(input.POSITION0.xyz, 1.0));"));
    EXPECT_NE(std::string::npos, plain.source.find("output.vs_NORMAL0 = input.NORMAL0;"));
    EXPECT_EQ(std::string::npos, plain.source.find("highp"));
}

TEST(MetalShaderWriter, TheFragmentProgramLaysOutWhatItReadsAndBindsItsTexturesWithSamplers)
{
    // With no keyword the #else branch is kept, so the shadow matrices and the cube map are both
    // read and must both be laid out.
    const MetalProgramText program = WriteMetalProgram(kLit, {}, 1);
    EXPECT_EQ(24u, program.desc.programType);
    EXPECT_TRUE(program.desc.channels.empty());
    ASSERT_EQ(2u, program.desc.constantBuffers.size());
    const BinaryProgramDesc::ConstantBuffer& globals = program.desc.constantBuffers[1];
    EXPECT_EQ("FGlobals", globals.name);
    // _Color at 0, the float at 16, the matrix array 16-aligned after it; the unread vector
    // has no place.
    const BinaryProgramDesc::Parameter* color = FindParameter(program.desc, "_Color");
    const BinaryProgramDesc::Parameter* cutoff = FindParameter(program.desc, "_Cutoff");
    const BinaryProgramDesc::Parameter* shadow = FindParameter(program.desc, "zizav_WorldToShadow");
    // Stops the test here if a name is missing, since the lines below dereference all three
    // pointers.
    ASSERT_TRUE(color && cutoff && shadow);
    EXPECT_EQ(0u, color->index);
    EXPECT_EQ(4u, color->columns);
    EXPECT_EQ(16u, cutoff->index);
    EXPECT_EQ(1u, cutoff->columns);
    // _Cutoff ends at byte 20, and the matrices need 16-byte alignment, so the array starts at 32.
    EXPECT_EQ(32u, shadow->index);
    EXPECT_EQ(4u, shadow->arraySize);
    EXPECT_EQ(nullptr, FindParameter(program.desc, "_Unused"));
    // Four matrices of 64 bytes after offset 32 give 288 bytes, with no room taken by _Unused.
    EXPECT_EQ(32u + 4 * 64, globals.size);
    // Textures at 0 and 1, each with its sampler at its own index, by dimension.
    ASSERT_EQ(3u, program.desc.bindings.size());
    // Binding 0 is the constant buffer, so textures start at 1 in the list while their own indices
    // start at 0.
    EXPECT_EQ("_MainTex", program.desc.bindings[1].name);
    EXPECT_EQ(0u, program.desc.bindings[1].index);
    EXPECT_EQ(2u, program.desc.bindings[1].third);
    EXPECT_EQ("_Cube", program.desc.bindings[2].name);
    EXPECT_EQ(1u, program.desc.bindings[2].index);
    // The sampler's index sits above the low eight bits and the dimension within them: sampler 1
    // with a cube gives 260, while _MainTex with sampler 0 gives plain 2.
    EXPECT_EQ((1u << 8) | 4u, program.desc.bindings[2].third);
    const std::string& source = program.source;
    EXPECT_NE(std::string::npos, source.find("texturecube<float> _Cube [[ texture(1) ]], sampler sampler_Cube [[ sampler(1) ]]"));
    // The helper receives what the entry point receives, at its definition and its call.
    EXPECT_NE(std::string::npos,
        source.find("float Lit(constant FGlobals_Type& FGlobals, thread const Mtl_FragmentIn& input, texture2d<float> _MainTex, sampler sampler_MainTex, "
                    "texturecube<float> _Cube, sampler sampler_Cube, float3 n)"));
    // Metal passes resources as arguments of the entry point, so a helper can reach them only if
    // they are handed on. Lit gets _Cube too, although it never samples it; definition and call
    // must list the same arguments in the same order.
    EXPECT_NE(std::string::npos, source.find("Lit(FGlobals, input, _MainTex, sampler_MainTex, _Cube, sampler_Cube, input.vs_NORMAL0)"));
    EXPECT_NE(std::string::npos, source.find("_MainTex.sample(sampler_MainTex, n.xy).r"));
    EXPECT_NE(std::string::npos, source.find("FGlobals.zizav_WorldToShadow[1] * _Cube.sample(sampler_Cube, input.vs_NORMAL0, level(2.0))"));
    EXPECT_NE(std::string::npos, source.find("discard_fragment();"));
    // greaterThan becomes the > operator, which compares Metal vectors component by component. The
    // added parentheses keep the comparison one operand wherever the call stood.
    EXPECT_NE(std::string::npos, source.find("float4((input.vs_NORMAL0.xyzz > float4(FGlobals._Cutoff)))"));
    EXPECT_NE(std::string::npos, source.find("float4 SV_Target0 [[ color(0) ]];"));
    EXPECT_NE(std::string::npos, source.find("output.SV_Target0 = fogged"));
}

TEST(MetalShaderWriter, MetalProgramsSampleProxyVolumesFromTheirThreeDimensionalTexture)
{
    // The proxy-volume code is Metal's alone: OpenGL ES programs never define its name.
    const char* const text = R"(#version 300 es
#ifdef FRAGMENT
uniform highp vec4 zizav_SHAr;
#ifdef ZIZAV_LIGHT_PROBE_PROXY_VOLUME
uniform highp sampler3D zizav_ProbeVolumeSH;
#endif
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = zizav_SHAr;
#ifdef ZIZAV_LIGHT_PROBE_PROXY_VOLUME
    SV_Target0 = texture(zizav_ProbeVolumeSH, vec3(0.5, zizav_SHAr.yz));
#endif
}
#endif
)";
    // No keyword is passed, so the sampler can appear only because the writer defines the
    // proxy-volume name itself.
    const MetalProgramText program = WriteMetalProgram(text, {}, 1);
    ASSERT_EQ(2u, program.desc.bindings.size());
    EXPECT_EQ("zizav_ProbeVolumeSH", program.desc.bindings[1].name);
    EXPECT_EQ(0u, program.desc.bindings[1].index);
    EXPECT_EQ(3u, program.desc.bindings[1].third) << "a 3D texture at index 0";
    // The sampler's name is "sampler" put straight before the texture's name, with no separator
    // added; _Cube only seems to have one because of its own underscore.
    EXPECT_NE(std::string::npos, program.source.find("texture3d<float> zizav_ProbeVolumeSH [[ texture(0) ]], sampler samplerzizav_ProbeVolumeSH [[ sampler(0) ]]"));
    EXPECT_NE(std::string::npos, program.source.find("output.SV_Target0 = zizav_ProbeVolumeSH.sample(samplerzizav_ProbeVolumeSH, float3(0.5, FGlobals.zizav_SHAr.yz));"));
    // The resolver alone does not add the name, so the same text without it loses the volume
    // sampler.
    EXPECT_EQ(std::string::npos, ResolveGLSLConditionals(text, {"FRAGMENT"}).find("sampler3D"));
}

TEST(MetalShaderWriter, TheBlobCarriesTheEntryNameAndTheSourceAfterItsOffset)
{
    const MetalProgramText program = WriteMetalProgram(kLit, {"FOG_LINEAR"}, 1);
    const std::string& blob = program.desc.code;
    uint32_t offset = 0;
    ASSERT_GT(blob.size(), 4u);
    std::memcpy(&offset, blob.data(), 4);
    // Four bytes of offset, eleven characters of name and one terminator put the source at byte
    // 16.
    EXPECT_EQ(4u + std::strlen(kMetalEntryName) + 1, offset);
    EXPECT_STREQ(kMetalEntryName, blob.c_str() + 4);
    // No length is stored for the source; it runs to the end of the blob.
    EXPECT_EQ(program.source, blob.substr(offset));
    // The chunk reads back with its program type, keywords, buffers and textures.
    const std::vector<uint8_t> chunk = WriteBinaryProgramData(program.desc);
    size_t codeOffset = 0;
    std::unique_ptr<ShaderLab::SerializedSubProgram> parsed(ShaderLab::ParseBinaryProgramData(chunk.data(), chunk.data() + chunk.size(), &codeOffset));
    ASSERT_NE(nullptr, parsed);
    EXPECT_EQ(24, parsed->m_GpuProgramType);
    EXPECT_EQ(blob, std::string(parsed->m_Code.begin(), parsed->m_Code.end()));
    // The descriptor holds two buffers but one comes back: the unnamed first one carries loose
    // values, which are read into the parameter lists instead.
    ASSERT_EQ(1u, parsed->m_ConstantBuffers.size());
    EXPECT_EQ("FGlobals", std::string(parsed->m_ConstantBuffers[0].m_Name.c_str()));
    EXPECT_TRUE(parsed->m_VectorParams.empty()) << "no loose values";
    EXPECT_EQ(1u, parsed->m_TextureParams.size()) << "the fogged variant samples only _MainTex";
}

TEST(MetalShaderWriter, DeclarationsItCannotWriteAreRefused)
{
    // In order: an input semantic with no known channel, a mat3 uniform, an array bracket never
    // closed, a stage without main, and a texture call on an undeclared name.
    const char* const broken[] = {
        "#ifdef VERTEX\nin highp vec4 in_WEIGHT0;\nvoid main()\n{\n}\n#endif\n",
        "#ifdef VERTEX\nuniform highp mat3 m;\nvoid main()\n{\n    gl_Position = vec4(m[0], 1.0);\n}\n#endif\n",
        "#ifdef VERTEX\nuniform highp vec4 v[;\nvoid main()\n{\n}\n#endif\n",
        "#ifdef VERTEX\nuniform highp vec4 v;\n#endif\n",
        "#ifdef VERTEX\nvoid main()\n{\n    gl_Position = texture(t);\n}\n#endif\n",
    };
    // VERTEX is not among the keywords; stage 0 supplies it, so the guarded text is really
    // reached.
    for (const char* text : broken)
        EXPECT_THROW(WriteMetalProgram(text, {}, 0), std::runtime_error) << text;
}
