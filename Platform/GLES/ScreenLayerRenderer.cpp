/*
 * Draws the shown screen layers as blended textured quads into the bound framebuffer and then puts
 * the caller's GL state back. A draw drops textures of layers that are gone, has the program built
 * if the current EGL context lacks it, saves the state, uploads images whose serial changed and
 * draws one quad per layer. A single renderer behind a mutex holds the GL names and belongs to one
 * context at a time; drawing from another context starts it afresh. Releasing has an effect only
 * with the renderer's own context current.
 */
#include "Platform/GLES/ScreenLayerRenderer.h"

#include "Platform/Core/ScreenLayers.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace plat
{
namespace
{
// One vertex stream (the quad's corners 0..1); position and texture coordinate come from it.
const char* const kVertex =
    "attribute vec2 a_corner;\n"
    "uniform vec4 u_rect;\n"
    "varying vec2 v_uv;\n"
    "void main() {\n"
    "  v_uv = a_corner;\n"
    "  gl_Position = vec4(u_rect.x + a_corner.x * u_rect.z, u_rect.y - a_corner.y * u_rect.w, 0.0, 1.0);\n"
    "}\n";
// The sampled colour goes out unchanged, alpha included, as the blending expects colour already
// multiplied by alpha.
const char* const kFragment =
    "precision mediump float;\n"
    "uniform sampler2D u_image;\n"
    "varying vec2 v_uv;\n"
    "void main() { gl_FragColor = texture2D(u_image, v_uv); }\n";

// The GL copy of one layer's image. A name of 0 means not created yet, and serial is that of the
// image last uploaded.
struct Texture
{
    GLuint name = 0;
    uint64_t serial = 0;
};

// GL names that are valid only in `context`, with 0 for those not made yet. The textures are keyed
// by layer id, and rgba is scratch space kept between uploads to save allocations.
struct Renderer
{
    EGLContext context = EGL_NO_CONTEXT;
    bool es3 = false;
    GLuint program = 0;
    GLint rect = -1;
    GLint image = -1;
    GLuint buffer = 0;
    GLuint vertexArray = 0;
    std::map<uint64_t, Texture> textures;
    std::vector<uint8_t> rgba;
};

// Guards g_renderer and is held for a whole draw or release.
std::mutex g_mutex;
Renderer g_renderer;

// Gives 0 when the source does not compile; the failed shader is deleted here, so the caller has
// nothing to free.
GLuint compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// True when r holds a linked program for the current context. After a failure program stays 0, so
// the next draw tries again.
bool prepare(Renderer& r)
{
    const EGLContext current = eglGetCurrentContext();
    if (current == EGL_NO_CONTEXT)
        return false;
    if (r.context != current)
    {
        // Another context: the names of the old one mean nothing here.
        r = Renderer();
        r.context = current;
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // Decides whether vertex arrays, samplers and unpack buffers are used and saved; GLES 2
        // has no such calls in its core.
        r.es3 = version != nullptr && std::strstr(version, "OpenGL ES 3") != nullptr;
    }
    if (r.program != 0)
        return true;
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertex);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragment);
    if (vertex == 0 || fragment == 0)
    {
        // glDeleteShader ignores 0, so both can be passed whichever one failed.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Takes effect only at linking, so it comes first. Drawing and SavedState both count on the
    // corner being attribute 0.
    glBindAttribLocation(program, 0, "a_corner");
    glLinkProgram(program);
    // While attached, the shaders are only marked for deletion; they go with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        glDeleteProgram(program);
        return false;
    }
    r.program = program;
    r.rect = glGetUniformLocation(program, "u_rect");
    r.image = glGetUniformLocation(program, "u_image");
    return true;
}

// What the layers change, kept to be put back.
struct SavedState
{
    GLint program = 0, arrayBuffer = 0, activeTexture = 0, texture = 0, vertexArray = 0, sampler = 0, unpackBuffer = 0;
    GLint unpackAlignment = 4, unpackRowLength = 0, unpackSkipRows = 0, unpackSkipPixels = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    GLboolean blend = GL_FALSE, depth = GL_FALSE, stencil = GL_FALSE, cull = GL_FALSE, scissor = GL_FALSE;
    GLint blendSrcRGB = 0, blendDstRGB = 0, blendSrcAlpha = 0, blendDstAlpha = 0, blendEqRGB = 0, blendEqAlpha = 0;
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    // Attribute 0 where there are no vertex arrays of one's own.
    GLint attribEnabled = 0, attribBuffer = 0, attribSize = 4, attribType = GL_FLOAT, attribNormalized = 0, attribStride = 0;
    void* attribPointer = nullptr;

    // Has to run before the draw changes any state, and with the same es3 value as the matching
    // Restore.
    void Save(bool es3)
    {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        // Texture bindings belong to a unit and the layers use unit 0, so the caller's unit is
        // noted first and unit 0's binding is read next.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
        glGetIntegerv(GL_VIEWPORT, viewport);
        blend = glIsEnabled(GL_BLEND);
        depth = glIsEnabled(GL_DEPTH_TEST);
        stencil = glIsEnabled(GL_STENCIL_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRGB);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRGB);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEqRGB);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEqAlpha);
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
        // On GLES 3 the attribute settings live in the vertex array, and drawing with a separate
        // one leaves the caller's untouched. Without vertex arrays, attribute 0 has to be saved
        // piece by piece.
        if (es3)
        {
            glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
            glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
            glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
            glGetIntegerv(GL_UNPACK_ROW_LENGTH, &unpackRowLength);
            glGetIntegerv(GL_UNPACK_SKIP_ROWS, &unpackSkipRows);
            glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &unpackSkipPixels);
        }
        else
        {
            glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attribEnabled);
            glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &attribBuffer);
            glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_SIZE, &attribSize);
            glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_TYPE, &attribType);
            glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &attribNormalized);
            glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &attribStride);
            glGetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &attribPointer);
        }
    }

    void Restore(bool es3)
    {
        if (es3)
        {
            // Binding the caller's vertex array brings its attribute 0 back with it.
            glBindVertexArray(GLuint(vertexArray));
            glBindSampler(0, GLuint(sampler));
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(unpackBuffer));
            glPixelStorei(GL_UNPACK_ROW_LENGTH, unpackRowLength);
            glPixelStorei(GL_UNPACK_SKIP_ROWS, unpackSkipRows);
            glPixelStorei(GL_UNPACK_SKIP_PIXELS, unpackSkipPixels);
        }
        else
        {
            // glVertexAttribPointer takes its buffer from the current GL_ARRAY_BUFFER binding, so
            // the attribute's buffer is bound for this call and the caller's own binding is
            // restored after it.
            glBindBuffer(GL_ARRAY_BUFFER, GLuint(attribBuffer));
            glVertexAttribPointer(0, attribSize, GLenum(attribType), GLboolean(attribNormalized), attribStride, attribPointer);
            if (attribEnabled)
                glEnableVertexAttribArray(0);
            else
                glDisableVertexAttribArray(0);
        }
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
        glUseProgram(GLuint(program));
        // Unit 0 is still active here; making the caller's unit active first would put the texture
        // on the wrong unit.
        glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        glActiveTexture(GLenum(activeTexture));
        glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        const auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        set(GL_BLEND, blend);
        set(GL_DEPTH_TEST, depth);
        set(GL_STENCIL_TEST, stencil);
        set(GL_CULL_FACE, cull);
        set(GL_SCISSOR_TEST, scissor);
        glBlendFuncSeparate(GLenum(blendSrcRGB), GLenum(blendDstRGB), GLenum(blendSrcAlpha), GLenum(blendDstAlpha));
        glBlendEquationSeparate(GLenum(blendEqRGB), GLenum(blendEqAlpha));
        glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    }
};

// 0xAARRGGBB words to R, G, B, A bytes.
void toRGBA(const LayerImage& image, std::vector<uint8_t>& rgba)
{
    // 0x80402010 becomes the bytes 40, 20, 10, 80 in hex. Shifts make this independent of the
    // machine's byte order.
    rgba.resize(image.pixels.size() * 4);
    uint8_t* out = rgba.data();
    for (const uint32_t p : image.pixels)
    {
        *out++ = uint8_t(p >> 16);
        *out++ = uint8_t(p >> 8);
        *out++ = uint8_t(p);
        *out++ = uint8_t(p >> 24);
    }
}
}

// Gives the number of layers drawn: 0 when none is shown, a side of the frame is zero or no
// program can be made ready. Width and height are the frame's size in the units of the layers'
// positions.
int DrawScreenLayersGLES(uint32_t width, uint32_t height)
{
    ScreenLayers::SetCompositing(true);
    const std::vector<ScreenLayers::Drawn> layers = ScreenLayers::Shown();
    std::lock_guard<std::mutex> lock(g_mutex);
    Renderer& r = g_renderer;
    // Textures of layers no longer shown go, even on a frame that draws nothing.
    const bool haveContext = eglGetCurrentContext() != EGL_NO_CONTEXT && eglGetCurrentContext() == r.context;
    // The names may be deleted only in the context they belong to. If another one is current,
    // prepare forgets them instead.
    if (haveContext)
    {
        for (auto it = r.textures.begin(); it != r.textures.end();)
        {
            bool shown = false;
            for (const auto& layer : layers)
                shown = shown || layer.id == it->first;
            if (shown)
            {
                ++it;
                continue;
            }
            glDeleteTextures(1, &it->second.name);
            // erase gives the next position, which is why the loop header does not advance the
            // iterator.
            it = r.textures.erase(it);
        }
    }
    // prepare comes last, so a frame with nothing to draw does not build the program.
    if (layers.empty() || width == 0 || height == 0 || !prepare(r))
        return 0;
    SavedState saved;
    saved.Save(r.es3);
    glActiveTexture(GL_TEXTURE0);
    if (r.es3)
    {
        if (r.vertexArray == 0)
            glGenVertexArrays(1, &r.vertexArray);
        glBindVertexArray(r.vertexArray);
        // A sampler left on unit 0 would override the filter and wrap settings of the layer
        // textures.
        glBindSampler(0, 0);
        // With an unpack buffer bound, glTexImage2D would take the pixel pointer as an offset into
        // it. A row length or skip left by the caller would likewise make it read the wrong
        // pixels.
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    }
    if (r.buffer == 0)
    {
        // In strip order: top left, top right, bottom left, bottom right, giving two triangles
        // that share a diagonal.
        static const float kCorners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        glGenBuffers(1, &r.buffer);
        glBindBuffer(GL_ARRAY_BUFFER, r.buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(kCorners), kCorners, GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, r.buffer);
    // Set on every draw, since on GLES 2 Restore gives attribute 0 back to the caller. The null
    // pointer means offset 0 in the bound buffer.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glViewport(0, 0, GLsizei(width), GLsizei(height));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Premultiplied pixels.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(r.program);
    glUniform1i(r.image, 0);
    int drawn = 0;
    // With the depth test off, later layers are blended over earlier ones.
    for (const auto& layer : layers)
    {
        // A layer seen for the first time gets an empty entry here, which leads to both creation
        // and upload below.
        Texture& texture = r.textures[layer.id];
        if (texture.name == 0)
        {
            glGenTextures(1, &texture.name);
            glBindTexture(GL_TEXTURE_2D, texture.name);
            // The default minification filter needs mipmaps, which are not made here. Clamping
            // also lets GLES 2 sample images whose sides are not powers of two.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glBindTexture(GL_TEXTURE_2D, texture.name);
        // An unchanged image keeps its texture, so moving or resizing a layer costs no upload.
        if (texture.serial != layer.serial)
        {
            toRGBA(*layer.image, r.rgba);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(layer.image->width), GLsizei(layer.image->height), 0, GL_RGBA,
                GL_UNSIGNED_BYTE, r.rgba.data());
            texture.serial = layer.serial;
            ScreenLayers::CountUpload();
        }
        // The frame's rows run from its top: the layer's top edge is at 1 - 2y/H in GL's terms.
        glUniform4f(r.rect, 2.0f * float(layer.x) / float(width) - 1.0f, 1.0f - 2.0f * float(layer.y) / float(height),
            2.0f * float(layer.width) / float(width), 2.0f * float(layer.height) / float(height));
        // In a 200 × 100 frame, a layer at 50, 25 of size 100 × 50 gets the rectangle -0.5, 0.5,
        // 1, 1. The vertex shader subtracts the height, so the quad runs from y 0.5 down to -0.5,
        // with the image's first row at the top.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++drawn;
    }
    saved.Restore(r.es3);
    return drawn;
}

// Frees the renderer's GL objects. It does nothing unless the context they were made in is
// current, so it has to be called before that context is given up.
void ReleaseScreenLayersGLES()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Renderer& r = g_renderer;
    if (eglGetCurrentContext() == EGL_NO_CONTEXT || eglGetCurrentContext() != r.context)
        return;
    for (auto& [id, texture] : r.textures)
        glDeleteTextures(1, &texture.name);
    if (r.program != 0)
        glDeleteProgram(r.program);
    if (r.buffer != 0)
        glDeleteBuffers(1, &r.buffer);
    // Only GLES 3 draws create a vertex array.
    if (r.es3 && r.vertexArray != 0)
        glDeleteVertexArrays(1, &r.vertexArray);
    // Forgets the deleted names, so a later draw builds everything anew.
    r = Renderer();
}
}
