/*
 * Draws a texture over the current viewport with one oversized triangle and a small GLSL program
 * built for the context's level. MakeScreenBlitterGLES has to succeed first: it fills the blitter
 * with the program, buffers and state objects that BlitScreenGLES then binds for each draw. The
 * full and rectangle forms only work out the texture offset and scale, and the rectangle form also
 * moves the viewport and scissor around the draw. A program of 0 means there is nothing to draw
 * with, and the blit then returns without touching the device.
 */
#include "Runtime/GfxDevice/opengles/ScreenBlitterGLES.h"

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"

#include <cstdio>
#include <string>

// Yields the layer's entry for a GL function, typed from that function's own declaration; the
// arguments follow in a second pair of parentheses, at some call sites on the next line.
#define BLIT_GL(layer, name) (layer).Entry<decltype(&::name)>(kGL_##name)

namespace
{
constexpr int kStageVertex = 0;
// Slot in the five-entry shader array given to CreateProgram. It differs from the stage order of
// GlslGpuProgramGLES::HasStage, where the fragment stage is 1.
constexpr int kStageFragment = 4;
constexpr int kTrianglesTopology = 0;
constexpr int kIndexFormat16 = 0;
constexpr int kFloatVertexFormat = 0;
constexpr int kCullOff = 0;
constexpr int kCompareAlways = 8;

// One triangle over the whole target: x, y, u, v.
const float kVertices[12] = {-1.0f, 3.0f, 0.0f, 2.0f, -1.0f, -1.0f, 0.0f, 0.0f, 3.0f, -1.0f, 2.0f, 0.0f};
const uint16_t kIndices[3] = {0, 1, 2};

// DECLARE_FRAG_COLOR is left undefined here, so the fragment text's #ifdef drops the output
// declaration and the built-in gl_FragColor is written instead.
const char* kLevel1Defines = "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n#define VARYING_OUT varying\n"
                             "#define FRAG_COLOR gl_FragColor\n#define SAMPLE_TEXTURE_2D texture2D\n";
const char* kDefines = "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n"
                       "#define DECLARE_FRAG_COLOR out vec4 fragColor\n#define FRAG_COLOR fragColor\n"
                       "#define SAMPLE_TEXTURE_2D texture\n";
const char* kVertexSource = "%s\n%s\nprecision highp float;\nATTRIBUTE_IN vec4 vertex;\nuniform vec4 uvOffsetAndScale;\n"
                            "VARYING_OUT vec2 texCoord;\nvoid main()\n{\n    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
                            "    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n}\n";
// The four slots take the version line, the defines, an optional helper function and the output
// expression, in that order. The version has to come first, and the helper has to stand before
// main, which calls it.
const char* kFragmentSource = "%s\n%s\nprecision mediump float;\nVARYING_IN vec2 texCoord;\n#ifdef DECLARE_FRAG_COLOR\n"
                              "    DECLARE_FRAG_COLOR;\n#endif\nuniform sampler2D tex;\n%svoid main()\n{\n"
                              "    vec4 c = SAMPLE_TEXTURE_2D(tex, texCoord);\n    FRAG_COLOR = %s;\n}\n";
// step gives 0 or 1 per channel, so mix picks the straight segment below 0.00313 and the power
// curve from there on, without a branch. For example 0.5 becomes about 0.735.
const char* kLinearToSRGB = "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) * 1.055 - "
                            "vec3(0.055), step(vec3(0.003130), c));\n}\n";

// The first snprintf only measures and the second writes, its terminator falling on the string's
// own closing null. The vertex template has two slots, and printf ignores the surplus arguments. A
// literal percent sign added to a template would have to be doubled.
std::string Format(const char* format, const char* a, const char* b, const char* c = "", const char* d = "")
{
    const int length = std::snprintf(nullptr, 0, format, a, b, c, d);
    std::string text(size_t(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, a, b, c, d);
    return text;
}

const char* VersionLine(int level)
{
    // Tested first, because a level past kGLLevelES31AEP would also pass the ES 3.0 test below.
    // The empty result for lower levels makes GLSL ES fall back to version 100.
    if (level > kGLLevelES31AEP)
        return "#version 150";
    return level >= kGLLevelES30 ? "#version 300 es" : "";
}

// Returns 0 when compiling or linking fails. An alphaMode of 0 writes alpha as 1 and other values
// keep the sampled alpha; only an srgbMode of 1 adds the conversion.
int32_t MakeProgram(GLESCallLayer& layer, int level, int alphaMode, int srgbMode)
{
    const char* version = VersionLine(level);
    const char* defines = level == kGLLevelES20 ? kLevel1Defines : kDefines;
    const bool convert = srgbMode == 1;
    const char* output = convert ? (alphaMode == 0 ? "vec4(LinearToSRGB(c.rgb), 1.0)" : "vec4(LinearToSRGB(c.rgb), c.a)")
                                 : (alphaMode == 0 ? "vec4(c.rgb, 1.0)" : "c");
    const std::string vertex = Format(kVertexSource, version, defines);
    const std::string fragment = Format(kFragmentSource, version, defines, convert ? kLinearToSRGB : "", output);
    int32_t shaders[5] = {};
    shaders[kStageVertex] = int32_t(layer.CompileShader(kStageVertex, vertex.c_str()));
    shaders[kStageFragment] = int32_t(layer.CompileShader(kStageFragment, fragment.c_str()));
    const bool compiled = layer.CheckShader(shaders[kStageVertex], 0) && layer.CheckShader(shaders[kStageFragment], 0);
    int32_t program = 0;
    if (compiled)
    {
        program = int32_t(layer.CreateProgram(shaders));
        // An attribute binding takes effect at the next link, so it has to come before
        // LinkProgram. Slot 0 is the one BlitScreenGLES feeds.
        BLIT_GL(layer, glBindAttribLocation)
        (GLuint(program), 0, "vertex");
        layer.LinkProgram(uint32_t(program));
        if (!layer.CheckProgram(program))
            program = 0;
    }
    // Reached on success and failure alike; GL keeps an attached shader alive for as long as its
    // program needs it.
    layer.DeleteShader(shaders[kStageVertex]);
    layer.DeleteShader(shaders[kStageFragment]);
    return program;
}

int32_t MakeBuffer(GLESCallLayer& layer, bool indices, const void* data, size_t size)
{
    GLuint name = 0;
    BLIT_GL(layer, glGenBuffers)
    (1, &name);
    // The data must go to the target the buffer was really bound to. For vertex data that is
    // whatever BindBuffer returns, so GL_ARRAY_BUFFER is not assumed.
    uint32_t target = GL_ELEMENT_ARRAY_BUFFER;
    if (indices)
        layer.BindIndexBuffer(name);
    else
        target = layer.BindBuffer(name, gles::kBufferArray);
    BLIT_GL(layer, glBufferData)
    (target, GLsizeiptr(size), data, GL_STATIC_DRAW);
    return int32_t(name);
}
}

bool MakeScreenBlitterGLES(ScreenBlitterGLES& blitter, GfxDeviceGLES& device, int alphaMode, int srgbMode)
{
    // An existing program ends the call here, so different alpha or sRGB modes have no effect
    // until the blitter is destroyed and made again.
    if (blitter.program != 0)
        return true;
    GLESCallLayer* layer = device.GetCallLayer();
    if (layer == nullptr)
        return false;
    blitter.program = MakeProgram(*layer, device.GetGLLevel(), alphaMode, srgbMode);
    if (blitter.program == 0)
        return false;
    blitter.texLocation = BLIT_GL(*layer, glGetUniformLocation)(GLuint(blitter.program), "tex");
    blitter.uvOffsetAndScaleLocation = BLIT_GL(*layer, glGetUniformLocation)(GLuint(blitter.program), "uvOffsetAndScale");
    blitter.vertexBuffer = MakeBuffer(*layer, false, kVertices, sizeof(kVertices));
    blitter.indexBuffer = MakeBuffer(*layer, true, kIndices, sizeof(kIndices));
    layer->BindIndexBuffer(0);

    GfxDepthState depth;
    // With no depth write and a comparison that always passes, the blit covers the target whatever
    // its depth holds and leaves that depth as it was.
    depth.depthWrite = 0;
    depth.depthFunc = kCompareAlways;
    blitter.depthState = device.CreateDepthState(depth);
    // Stencil off, masks 255, both faces always passing and keeping every value: the defaults.
    blitter.stencilState = device.CreateStencilState(GfxStencilState());
    blitter.blendState = device.CreateBlendState(GfxBlendState());
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    blitter.rasterState = device.CreateRasterState(raster);
    return true;
}

void DestroyScreenBlitterGLES(ScreenBlitterGLES& blitter, GfxDeviceGLES& device)
{
    if (GLESCallLayer* layer = device.GetCallLayer())
    {
        layer->DeleteProgram(blitter.program);
        layer->DeleteBuffer(blitter.vertexBuffer);
        layer->DeleteBuffer(blitter.indexBuffer);
    }
    // Done even without a call layer, so the blitter keeps no names from before.
    blitter = ScreenBlitterGLES();
}

// The blend, depth, stencil and raster states set here stay set after the draw; only the index
// buffer is unbound again.
void BlitScreenGLES(const ScreenBlitterGLES& blitter, GfxDeviceGLES& device, TextureID texture, const float uvOffsetAndScale[4])
{
    GLESCallLayer* layer = device.GetCallLayer();
    if (layer == nullptr || blitter.program == 0)
        return;
    layer->UseProgram(uint32_t(blitter.program), false);
    // Four floats per vertex make the stride of 16 bytes: the shader takes xy as position and zw
    // as texture coordinate.
    layer->SetVertexAttribute(0, uint32_t(blitter.vertexBuffer), kFloatVertexFormat, 4, 16, 0);
    layer->BindIndexBuffer(uint32_t(blitter.indexBuffer));
    if (const TextureGLES* record = device.FindTexture(texture))
        layer->BindTextureOnUnit(0, record->name, record->target);
    // A sampler uniform holds the texture unit, not the texture's name. glUniform calls act on the
    // program in use, so UseProgram has to come earlier.
    BLIT_GL(*layer, glUniform1i)
    (blitter.texLocation, 0);
    BLIT_GL(*layer, glUniform4fv)
    (blitter.uvOffsetAndScaleLocation, 1, uvOffsetAndScale);
    device.SetBlendState(blitter.blendState);
    device.SetDepthState(blitter.depthState);
    device.SetStencilState(blitter.stencilState, 0);
    device.SetRasterState(blitter.rasterState);
    layer->DrawElements(kTrianglesTopology, 0, 3, 0, 1, kIndexFormat16);
    layer->BindIndexBuffer(0);
}

void BlitScreenFullGLES(const ScreenBlitterGLES& blitter, GfxDeviceGLES& device, TextureID texture)
{
    // Offset 0 and scale 1. The triangle's coordinates run from 0 to 2 while its corners run from
    // -1 to 3, so the part inside the viewport covers exactly 0 to 1.
    const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    BlitScreenGLES(blitter, device, texture, whole);
}

void BlitScreenRectGLES(const ScreenBlitterGLES& blitter, GfxDeviceGLES& device, int sourceWidth, int sourceHeight,
    TextureID texture, const RectInt& source, const RectInt& destination)
{
    // Keeps the divisions below from dividing by zero.
    if (sourceWidth <= 0 || sourceHeight <= 0)
        return;
    const float width = float(sourceWidth);
    const float height = float(sourceHeight);
    // Offset, then scale, as fractions of the source. With a 200 x 100 source and a rectangle at
    // (50, 0) of 100 x 100 this gives 0.25, 0, 0.5, 1, so u runs from 0.25 to 0.75 across the
    // destination.
    const float uv[4] = {float(source.x) / width, float(source.y) / height, float(source.width) / width,
        float(source.height) / height};
    // Read before anything is changed, so the caller's viewport and scissor can be put back after
    // the draw.
    const bool scissor = device.IsScissorEnabled();
    const RectInt scissorRect = device.GetScissorRect();
    const RectInt viewport = device.GetViewport();
    // The viewport alone confines the draw to the destination, since the triangle is clipped at
    // its edges; a scissor left on could cut into it.
    device.SetViewport(destination);
    device.DisableScissor();
    BlitScreenGLES(blitter, device, texture, uv);
    device.SetViewport(viewport);
    if (scissor)
        device.SetScissorRect(scissorRect);
}
