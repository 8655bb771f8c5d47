/*
 * Hooks the draw and clear entry points of the player's GL call layer for one frame and copies
 * what the GL holds at each hooked draw, so that the frame can be drawn again without the player.
 * CaptureReplayFrame swaps the hooks in, steps the harness and packs the result into a
 * ReplayFrame; while it runs, the hooks and the Capture functions share s_Capture. ReplayObjects
 * then turns that frame into GL objects with Prepare and repeats it with Draw. What the copy
 * cannot reproduce is noted in ReplayFrame::unsupported while the capture goes on, so a caller has
 * to read that text as well as the returned error.
 */
#pragma once

// A frame the player drew, as the GL saw it, captured through the device's call layer and drawn
// again by a raw GL program: the same picture with the same fragment work. Frame benchmarks
// compare the player's frames with it; the start-up benchmark draws a load's frames with it.
#include "Classes/Zizav/DisplayManager.h"
#include "Classes/Zizav/GlesHelper.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Misc/WorkClock.h"

#include <GLES3/gl31.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace framereplay
{
// The compile status is not read here. In ReplayObjects::Prepare a shader that failed to compile
// shows up as a program that does not link. The null length means the text must end with a zero
// byte.
inline GLuint Compile(GLenum kind, const char* text)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// A colour and depth-stencil target of the player's size, bound with its viewport while it lives.
struct RawTarget
{
    // GL names owned by this object; they belong to the context that was current in the
    // constructor, so the destructor has to run with that context current too.
    GLuint framebuffer = 0, color = 0, depth = 0;

    // Leaves its framebuffer bound and the viewport changed, and does not put back what was bound
    // before. ReplayObjects::Draw binds no target and sets no viewport, so one of these, or an
    // equivalent, has to be set up around it.
    RawTarget(int width, int height)
    {
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        // One packed buffer serves depth and stencil, which is why it is attached below at the
        // combined depth-stencil point.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        glViewport(0, 0, width, height);
    }
    ~RawTarget()
    {
        // Deleting a framebuffer that is still bound makes the GL fall back to framebuffer 0, so
        // the caller has to bind its own target again if it wants another one.
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
    }
    // A copy would hold the same GL names and delete them a second time.
    RawTarget(const RawTarget&) = delete;
    RawTarget& operator=(const RawTarget&) = delete;
};

// The player's frame as the GL saw it, replayed by a raw GL program: each draw's program built
// from the shader texts the player built it from, its uniforms, textures (every level, read back
// from the player's context), samplers, vertices and indices and its blend, depth and raster
// state; one clear of what the player cleared last. The same picture with the same fragment work.
struct ReplayTexture
{
    // Size of level 0; Prepare derives the smaller levels from it by shifting. The internal format
    // is looked at only to tell a one-channel GL_R8 texture from the rest, which are uploaded as
    // GL_RGBA8.
    GLint width = 0, height = 0, internalFormat = GL_RGBA8;
    // Where each channel the shader reads comes from (a one-channel font's alpha from its red).
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    // Index 0 is the full size and rows are tightly packed, so a level of 8 by 4 texels takes 128
    // bytes. It may hold fewer levels than the texture had when one could not be read back.
    std::vector<std::vector<uint8_t>> levels; // RGBA per level
};

// The filtering and wrapping in force at a draw, whether it came from a sampler object or from the
// texture itself. The replay applies it through sampler objects in both cases, so ReplayTexture
// carries no such state.
struct ReplaySampler
{
    GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR, wrapS = GL_REPEAT, wrapT = GL_REPEAT;
    // Orders by value so that the struct can be a map key: Prepare makes one GL sampler for each
    // distinct combination, however many draws use it. A new field has to join both tuples, or
    // samplers that differ only in it would be merged.
    bool operator<(const ReplaySampler& o) const
    {
        return std::tie(minFilter, magFilter, wrapS, wrapT) < std::tie(o.minFilter, o.magFilter, o.wrapS, o.wrapT);
    }
};

// What is needed to link an equivalent program: the stage texts, and the location of each active
// attribute in the player's program. Prepare binds those locations before linking, since the
// captured vertex streams are filed by location.
struct ReplayProgram
{
    std::vector<std::pair<GLenum, std::string>> shaders;
    // A location of -1 marks an attribute without one, such as a built-in like gl_VertexID. Both
    // the capture and the replay pass over it.
    std::vector<std::pair<std::string, GLint>> attributes;
};

// The value of one active uniform, or of a whole array, at the moment of a draw.
struct ReplayUniform
{
    // For an array of more than one element this is the bare name without the "[0]" that the GL
    // reports.
    std::string name;
    GLenum type = 0;
    GLint count = 0;
    // Raw 32-bit words, element after element: an array of three vec4 takes 12 words and its
    // element 2 starts at word 8. Keeping bits instead of typed values lets Draw compare any two
    // values with a plain vector comparison.
    std::vector<uint32_t> words; // floats or ints by the type
};

// How one attribute location is fed for one draw: from the shared vertex bytes, or, when its array
// is disabled, from a constant.
struct ReplayAttribute
{
    GLint location = 0, size = 4;
    GLenum type = GL_FLOAT;
    GLboolean normalized = GL_FALSE, integer = GL_FALSE;
    GLsizei stride = 0;
    // Zero until CaptureReplayFrame has laid the streams end to end, because a stream's start is
    // not known while draws are still adding to the streams.
    size_t offset = 0; // into the replay's vertex bytes (the start of its stream)
    bool enabled = true;
    // Read only when enabled is false. Source() leaves it out, so Draw compares it separately for
    // disabled attributes.
    float constant[4] = {0, 0, 0, 1};
    // Where the GL reads it from: what a draw with the same changes nothing.
    auto Source() const { return std::tie(enabled, size, type, normalized, integer, stride, offset); }
};

// A vertex attribute's format and location: the draws' copies of it go into one stream, so
// that draws of one layout read from the same places and differ only in their indices.
using ReplayStreamKey = std::tuple<GLint, GLint, GLenum, GLboolean, GLboolean, GLsizei>;

// The fixed-function state of a draw. The defaults are those of a fresh GL context, with every
// mask open and the scissor test off, and ReplayObjects::Clear relies on that when it uses a
// default-made one to reach the whole target.
struct ReplayState
{
    GLint blend = 0, srcRGB = GL_ONE, dstRGB = GL_ZERO, srcAlpha = GL_ONE, dstAlpha = GL_ZERO, equationRGB = GL_FUNC_ADD, equationAlpha = GL_FUNC_ADD;
    GLint depthTest = 0, depthFunc = GL_LESS, depthMask = 1, cull = 0, cullFace = GL_BACK, frontFace = GL_CCW;
    GLint colorMask[4] = {1, 1, 1, 1};
    GLint scissor = 0, scissorBox[4] = {};
    GLint polygonOffset = 0;
    GLfloat offsetFactor = 0, offsetUnits = 0;
};

// One draw call, with everything it depends on given as indices into the owning ReplayFrame and
// not as GL names, so that it stays meaningful in another context.
struct ReplayDraw
{
    int program = 0;
    GLenum mode = GL_TRIANGLES;
    size_t firstIndex = 0; // into the replay's 32-bit indices
    GLsizei count = 0;
    std::vector<ReplayAttribute> attributes;
    std::vector<ReplayUniform> uniforms;
    // The second number is an index into ReplayFrame::textures. A unit with no texture bound gets
    // no entry here, though it still gets one in samplers.
    std::vector<std::pair<int, int>> textures; // unit, texture
    std::vector<std::pair<int, ReplaySampler>> samplers;
    ReplayState state;
};

// A clear after the frame's first draw (a second camera's), before the draw of that index,
// under the masks and scissor then set.
struct ReplayClear
{
    // The number of draws recorded when the clear came, which is the index of the next one: after
    // three draws it is 3, and the clear is replayed just before draws[3].
    size_t beforeDraw = 0;
    GLbitfield bits = 0;
    GLfloat color[4] = {0, 0, 0, 0}, depth = 1;
    GLint stencil = 0;
    ReplayState state;
};

// All that is kept of one frame. Draws refer to programs and textures by index and to vertices and
// indices by position, so these containers must not be reordered once filled. ReplayObjects also
// keeps pointers into the draws, so the frame has to stay alive and unchanged while such an object
// draws it.
struct ReplayFrame
{
    bool captured = false;
    // Why the frame could not be replayed faithfully (empty when it could).
    std::string unsupported;
    // Program, texture and vertex data is shared between draws: a program or texture used by
    // several draws is stored once and referred to by its index.
    std::vector<ReplayProgram> programs;
    std::vector<ReplayTexture> textures;
    std::vector<ReplayDraw> draws;
    std::vector<uint8_t> vertices;
    // Filled draw by draw during the capture, then joined into vertices and emptied before
    // CaptureReplayFrame returns.
    std::map<ReplayStreamKey, std::vector<uint8_t>> streams;
    std::vector<uint32_t> indices;
    // The union of the bits of the clears that came before the first draw.
    GLbitfield clearBits = 0;
    std::vector<ReplayClear> clears;
    GLfloat clearColor[4] = {0, 0, 0, 0}, clearDepth = 1;
    GLint clearStencil = 0;
    GLint framebuffer = 0;
    int width = 0, height = 0;
    // The player's picture of the captured frame, RGBA from the lower left.
    std::vector<uint8_t> picture;
    // What the player asked of the GL in that frame, through the device's call layer.
    uint64_t playerCalls = 0, playerClears = 0, playerBufferMaps = 0;
};

// The capture in progress: the frame, the GL names already copied.
struct ReplayCapture
{
    // Not owned. The hooks write through it without a check, so it must be set before they are
    // installed.
    ReplayFrame* frame = nullptr;
    // From the player's GL name to the index in the frame, so that a second draw with the same
    // object finds the first copy.
    std::map<GLuint, int> programs, textures;
    // Made by CaptureTexture when first needed and deleted at the end of CaptureReplayFrame; 0
    // means that no texture was read.
    GLuint readFramebuffer = 0;
    // The entry points as they were before the hooks went in. Each hook forwards to its own, so
    // the player's picture is still drawn, and they are put back after the frame.
    void* realDrawElements = nullptr;
    void* realDrawElementsBaseVertex = nullptr;
    void* realDrawArrays = nullptr;
    void* realClear = nullptr;
};
// Global because the hooks have the fixed signatures of GL functions and no parameter to carry a
// context through. Hence one capture at a time.
inline ReplayCapture s_Capture;

// The bytes one vertex takes for this attribute: four unsigned bytes take 4, two half floats 4 and
// three floats 12. The default covers components of 32 bits.
inline size_t AttributeBytes(GLint size, GLenum type)
{
    switch (type)
    {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE: return size_t(size);
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT: return size_t(size) * 2;
    default: return size_t(size) * 4;
    }
}

// Gives the index of the program in the frame and copies it on first sight. The shader texts come
// from workclock's record, not from the GL, so recording must be on before the player builds its
// programs; without a record the program is still added, with no shaders, and the frame is marked
// unsupported.
inline int CaptureProgram(GLuint name)
{
    if (auto found = s_Capture.programs.find(name); found != s_Capture.programs.end())
        return found->second;
    ReplayProgram program;
    workclock::Program built;
    if (workclock::BuiltProgram(name, &built) == 0)
        s_Capture.frame->unsupported = "a program built before recording";
    for (const auto& [stage, text] : built.shaders)
        program.shaders.emplace_back(stage, text);
    GLint attributes = 0;
    glGetProgramiv(name, GL_ACTIVE_ATTRIBUTES, &attributes);
    for (GLint i = 0; i < attributes; ++i)
    {
        char text[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(name, GLuint(i), sizeof(text), nullptr, &size, &type, text);
        program.attributes.emplace_back(text, glGetAttribLocation(name, text));
    }
    // Uniforms in blocks live in buffers, which CaptureUniforms does not copy, so a program that
    // uses them cannot be replayed as it was.
    GLint blocks = 0;
    glGetProgramiv(name, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    if (blocks > 0)
        s_Capture.frame->unsupported = "a program with uniform blocks";
    // Added even when marked unsupported, so that the returned index is valid and the capture can
    // run on.
    s_Capture.frame->programs.push_back(std::move(program));
    return s_Capture.programs[name] = int(s_Capture.frame->programs.size()) - 1;
}

// The texture bound to the active unit's 2D target, every level read back through a framebuffer.
inline int CaptureTexture(GLuint name)
{
    // Expects the texture to be bound on the active unit, because the size and parameter queries
    // below ask the binding and not the name. CaptureUniforms selects the unit before it calls
    // this.
    if (auto found = s_Capture.textures.find(name); found != s_Capture.textures.end())
        return found->second;
    ReplayTexture texture;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texture.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &texture.height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &texture.internalFormat);
    // Reading back through a framebuffer gives the stored channels, before any swizzle. The
    // swizzle is therefore kept on its own and set again on the replay's texture.
    const GLenum swizzles[4] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A};
    for (int channel = 0; channel < 4; ++channel)
        glGetTexParameteriv(GL_TEXTURE_2D, swizzles[channel], &texture.swizzle[channel]);
    GLint maxLevel = 0, previousRead = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    // The player's read framebuffer is remembered and bound again below, because this runs in the
    // middle of its frame.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    if (s_Capture.readFramebuffer == 0)
        glGenFramebuffers(1, &s_Capture.readFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s_Capture.readFramebuffer);
    for (GLint level = 0; level <= maxLevel; ++level)
    {
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        // GL_TEXTURE_MAX_LEVEL is 1000 unless it was set, so a level without a size is the usual
        // end of the chain and not an error.
        if (width <= 0 || height <= 0)
            break;
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, level);
        if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            s_Capture.frame->unsupported = "a texture the GL does not read back";
            break;
        }
        // Four bytes a texel keep every row a multiple of four bytes long, so the default pack
        // alignment adds no padding.
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        texture.levels.push_back(std::move(rgba));
    }
    // The framebuffer is kept for the next texture, so this one is detached and no longer
    // referenced by it.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));
    s_Capture.frame->textures.push_back(std::move(texture));
    return s_Capture.textures[name] = int(s_Capture.frame->textures.size()) - 1;
}

// Reads the value of each active uniform back from the program. For each 2D sampler it also
// follows the unit number to the texture and the sampling state bound there. A uniform of another
// kind marks the frame unsupported and is left out of the draw.
inline void CaptureUniforms(GLuint program, ReplayDraw& draw)
{
    GLint uniforms = 0, activeUnit = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    for (GLint i = 0; i < uniforms; ++i)
    {
        char text[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof(text), nullptr, &size, &type, text);
        std::string name = text;
        // The GL reports an array by its first element, such as "weights[0]" with size 4. Cutting
        // the suffix leaves "weights", from which the loop below builds "weights[0]" to
        // "weights[3]". An array of one element keeps its suffix, which glGetUniformLocation
        // accepts as well.
        if (size > 1 && name.size() > 3 && name.compare(name.size() - 3, 3, "[0]") == 0)
            name.resize(name.size() - 3);
        const bool sampler = type == GL_SAMPLER_2D;
        // Picks the getter: samplers and booleans are read as integers, the remaining kinds that
        // pass the check below as floats.
        const bool integer = sampler || type == GL_INT || type == GL_INT_VEC2 || type == GL_INT_VEC3 || type == GL_INT_VEC4 || type == GL_BOOL;
        // The words of one element. Scalars, booleans and samplers stay at 1 through the default
        // case.
        size_t words = 1;
        switch (type)
        {
        case GL_FLOAT_VEC2:
        case GL_INT_VEC2: words = 2; break;
        case GL_FLOAT_VEC3:
        case GL_INT_VEC3: words = 3; break;
        case GL_FLOAT_VEC4:
        case GL_INT_VEC4: words = 4; break;
        case GL_FLOAT_MAT3: words = 9; break;
        case GL_FLOAT_MAT4: words = 16; break;
        default: break;
        }
        if (!integer && type != GL_FLOAT && type != GL_FLOAT_VEC2 && type != GL_FLOAT_VEC3 && type != GL_FLOAT_VEC4 && type != GL_FLOAT_MAT3 &&
            type != GL_FLOAT_MAT4)
        {
            s_Capture.frame->unsupported = "a uniform of a kind the replay does not set: " + name;
            continue;
        }
        ReplayUniform uniform;
        uniform.name = name;
        uniform.type = type;
        uniform.count = size;
        uniform.words.resize(words * size_t(size));
        for (GLint element = 0; element < size; ++element)
        {
            // Elements are asked for one by one because glGetUniform returns a single element, and
            // locations of neighbouring elements need not be consecutive.
            const std::string elementName = size > 1 ? name + "[" + std::to_string(element) + "]" : name;
            const GLint location = glGetUniformLocation(program, elementName.c_str());
            uint32_t* out = uniform.words.data() + words * size_t(element);
            if (integer)
                glGetUniformiv(program, location, reinterpret_cast<GLint*>(out));
            else
                glGetUniformfv(program, location, reinterpret_cast<GLfloat*>(out));
        }
        if (sampler)
        {
            // A sampler uniform holds a unit number, not a texture name. That unit has to be made
            // active, as the binding queries and CaptureTexture look at the active unit.
            const int unit = int(uniform.words[0]);
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            GLint texture = 0, samplerObject = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
            glGetIntegerv(GL_SAMPLER_BINDING, &samplerObject);
            ReplaySampler state;
            // A sampler object bound to the unit overrides the texture's own parameters, so these
            // count only when there is none.
            if (samplerObject != 0)
            {
                glGetSamplerParameteriv(GLuint(samplerObject), GL_TEXTURE_MIN_FILTER, &state.minFilter);
                glGetSamplerParameteriv(GLuint(samplerObject), GL_TEXTURE_MAG_FILTER, &state.magFilter);
                glGetSamplerParameteriv(GLuint(samplerObject), GL_TEXTURE_WRAP_S, &state.wrapS);
                glGetSamplerParameteriv(GLuint(samplerObject), GL_TEXTURE_WRAP_T, &state.wrapT);
            }
            else
            {
                glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &state.minFilter);
                glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &state.magFilter);
                glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &state.wrapS);
                glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &state.wrapT);
            }
            if (texture != 0)
                draw.textures.emplace_back(unit, CaptureTexture(GLuint(texture)));
            draw.samplers.emplace_back(unit, state);
        }
        draw.uniforms.push_back(std::move(uniform));
    }
    // The loop moved the active unit. The player's draw and what follows it must find the unit as
    // it was.
    glActiveTexture(GLenum(activeUnit));
}

// Asks the GL itself for the state, so it holds whatever the player's own bookkeeping says. It is
// used for draws and for clears between draws.
inline ReplayState CaptureState()
{
    ReplayState s;
    s.blend = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC_RGB, &s.srcRGB);
    glGetIntegerv(GL_BLEND_DST_RGB, &s.dstRGB);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.srcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &s.dstAlpha);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &s.equationRGB);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &s.equationAlpha);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
    // The depth mask fills only the first entry; the colour mask then fills all four.
    GLboolean mask[4] = {};
    glGetBooleanv(GL_DEPTH_WRITEMASK, mask);
    s.depthMask = mask[0];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    for (int i = 0; i < 4; ++i)
        s.colorMask[i] = mask[i];
    s.cull = glIsEnabled(GL_CULL_FACE);
    glGetIntegerv(GL_CULL_FACE_MODE, &s.cullFace);
    glGetIntegerv(GL_FRONT_FACE, &s.frontFace);
    s.scissor = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, s.scissorBox);
    s.polygonOffset = glIsEnabled(GL_POLYGON_OFFSET_FILL);
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &s.offsetFactor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &s.offsetUnits);
    // The stencil functions and operations are not recorded, so a draw that uses them is reported
    // instead of replayed without them.
    if (glIsEnabled(GL_STENCIL_TEST))
        s_Capture.frame->unsupported = "a draw with the stencil test";
    return s;
}

// The draw's vertices [lowest, highest] of each enabled attribute, copied from its buffer into
// the stream of the attribute's format, all of the draw's at one vertex index past what the
// streams hold: the index its first vertex has in the replay.
inline uint32_t CaptureVertices(GLuint program, ReplayDraw& draw, uint32_t lowest, uint32_t highest)
{
    ReplayFrame& frame = *s_Capture.frame;
    // Gathered first and appended at the end, because the common starting vertex depends on the
    // fill of every stream this draw touches.
    std::vector<std::pair<ReplayStreamKey, std::vector<uint8_t>>> copies;
    GLint previousCopy = 0;
    glGetIntegerv(GL_COPY_READ_BUFFER_BINDING, &previousCopy);
    // CaptureDraw has already captured this program, so the call here is only a lookup.
    for (const auto& [name, location] : frame.programs[size_t(CaptureProgram(program))].attributes)
    {
        if (location < 0)
            continue;
        ReplayAttribute attribute;
        attribute.location = location;
        GLint enabled = 0, buffer = 0, size = 4, type = GL_FLOAT, normalized = 0, stride = 0, integer = 0, divisor = 0;
        glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        // With its array disabled an attribute has one constant value for all vertices, and there
        // is no buffer to copy.
        if (!enabled)
        {
            attribute.enabled = false;
            glGetVertexAttribfv(GLuint(location), GL_CURRENT_VERTEX_ATTRIB, attribute.constant);
            draw.attributes.push_back(attribute);
            continue;
        }
        glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
        glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_INTEGER, &integer);
        glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
        void* pointer = nullptr;
        glGetVertexAttribPointerv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        // Data in client memory has no buffer to map, and one advanced per instance is not indexed
        // by vertex, so neither fits the streams.
        if (buffer == 0 || divisor != 0)
        {
            frame.unsupported = "a vertex attribute from client memory or per instance";
            continue;
        }
        const size_t element = AttributeBytes(size, GLenum(type));
        // A stride of 0 means tightly packed. It is replaced by the real distance, so the stream
        // key and the division by the stride below do not meet a zero.
        const size_t step = stride != 0 ? size_t(stride) : element;
        // With a buffer bound the pointer is a byte offset into it. For vertices 4 to 6, a step of
        // 20 and an element of 12 bytes, the copy begins 80 bytes past that offset.
        const size_t start = reinterpret_cast<uintptr_t>(pointer) + size_t(lowest) * step;
        // The last vertex needs only its element, not a whole step: vertices 4 to 6 at a step of
        // 20 with 12-byte elements take 2 * 20 + 12 = 52 bytes. A full last step could run past
        // the end of an interleaved buffer.
        const size_t length = size_t(highest - lowest) * step + element;
        glBindBuffer(GL_COPY_READ_BUFFER, GLuint(buffer));
        GLint64 bufferSize = 0;
        glGetBufferParameteri64v(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &bufferSize);
        // Mapping a range beyond the buffer is a GL error, which would be left behind in the
        // player's context.
        if (GLint64(start + length) > bufferSize)
        {
            frame.unsupported = "a draw past the end of its vertex buffer";
            continue;
        }
        const void* bytes = glMapBufferRange(GL_COPY_READ_BUFFER, GLintptr(start), GLsizeiptr(length), GL_MAP_READ_BIT);
        if (bytes == nullptr)
        {
            frame.unsupported = "a vertex buffer the GL does not map";
            continue;
        }
        // The bytes must be copied before the unmap, after which the pointer is no longer valid.
        // Interleaved attributes each get their own copy with the original stride, so the gaps are
        // copied along.
        copies.emplace_back(ReplayStreamKey(location, size, GLenum(type), GLboolean(normalized), GLboolean(integer), GLsizei(step)),
            std::vector<uint8_t>(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length));
        glUnmapBuffer(GL_COPY_READ_BUFFER);
        attribute.size = size;
        attribute.type = GLenum(type);
        attribute.normalized = GLboolean(normalized);
        attribute.integer = GLboolean(integer);
        attribute.stride = GLsizei(step);
        draw.attributes.push_back(attribute);
    }
    glBindBuffer(GL_COPY_READ_BUFFER, GLuint(previousCopy));
    // One index addresses all attributes of a vertex, so the draw has to start at the same vertex
    // number in each of its streams. That number is the fill of the fullest one.
    size_t first = 0;
    for (const auto& [key, bytes] : copies)
    {
        const size_t stride = size_t(std::get<5>(key));
        // Rounded up, since a stream may end in a partial step: 52 bytes at a stride of 20 count
        // as 3 vertices, so the next copy starts at byte 60.
        first = std::max(first, (frame.streams[key].size() + stride - 1) / stride);
    }
    for (const auto& [key, bytes] : copies)
    {
        std::vector<uint8_t>& stream = frame.streams[key];
        // Pads a shorter stream up to the common start. If one stream holds 10 vertices and
        // another 5 at a stride of 4, the second grows from 20 to 40 bytes before its new data is
        // appended.
        stream.resize(first * size_t(std::get<5>(key)));
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    return uint32_t(first);
}

// A draw of the player's frame: its indices rebased to the lowest vertex it reads.
inline void CaptureDraw(GLenum mode, GLsizei count, GLenum indexType, const void* offset, GLint baseVertex, GLint first)
{
    // Runs before the real draw, so the state it reads is what that draw will use. An indexType of
    // 0 stands for a draw without indices, which then uses first; an indexed draw uses offset and
    // baseVertex.
    ReplayFrame& frame = *s_Capture.frame;
    GLint program = 0, framebuffer = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    // Nothing would be drawn, so nothing is recorded; the hook still forwards the call.
    if (count <= 0 || program == 0)
        return;
    if (!frame.draws.empty() && framebuffer != frame.framebuffer)
        frame.unsupported = "draws into more than one framebuffer";
    frame.framebuffer = framebuffer;
    // Brought to 32 bits whatever the player used, so that the replay has one index buffer and a
    // single kind of draw call.
    std::vector<uint32_t> indices(static_cast<size_t>(count));
    if (indexType != 0)
    {
        const size_t size = indexType == GL_UNSIGNED_INT ? 4 : indexType == GL_UNSIGNED_SHORT ? 2
                                                                                              : 1;
        // With an element buffer bound, the offset argument is a byte position in it and not a
        // pointer to memory.
        const void* bytes = glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, GLintptr(reinterpret_cast<uintptr_t>(offset)), GLsizeiptr(size * size_t(count)), GL_MAP_READ_BIT);
        if (bytes == nullptr)
        {
            frame.unsupported = "an index buffer the GL does not map";
            return;
        }
        // The base vertex is added here, so the replay needs no base vertex call. A negative one
        // works through unsigned wrap-around as long as the sum is a real vertex number.
        for (GLsizei i = 0; i < count; ++i)
            indices[size_t(i)] = uint32_t(baseVertex) + (size == 4 ? static_cast<const uint32_t*>(bytes)[i] : size == 2 ? static_cast<const uint16_t*>(bytes)[i]
                                                                                                                        : static_cast<const uint8_t*>(bytes)[i]);
        glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    }
    else
        for (GLsizei i = 0; i < count; ++i)
            indices[size_t(i)] = uint32_t(first + i);
    // There is at least one index, as a count of zero or less returned above, so both iterators
    // can be dereferenced. The range limits how much of each vertex buffer is copied.
    const auto [low, high] = std::minmax_element(indices.begin(), indices.end());
    const uint32_t lowest = *low, highest = *high;
    ReplayDraw draw;
    draw.program = CaptureProgram(GLuint(program));
    draw.mode = mode;
    draw.count = count;
    draw.state = CaptureState();
    CaptureUniforms(GLuint(program), draw);
    const uint32_t placed = CaptureVertices(GLuint(program), draw, lowest, highest);
    draw.firstIndex = frame.indices.size();
    // Moves the draw to its place in the streams. Indices 4, 5, 6 with a base vertex of 100 became
    // 104, 105, 106; with 104 the lowest and the copy placed at vertex 10 they end as 10, 11, 12.
    for (uint32_t index : indices)
        frame.indices.push_back(index - lowest + placed);
    frame.draws.push_back(std::move(draw));
}

// The copy comes first and the player's own call after it, with its arguments unchanged. The two
// hooks below work alike.
inline void GL_APIENTRY CapturedDrawElements(GLenum mode, GLsizei count, GLenum type, const void* offset)
{
    CaptureDraw(mode, count, type, offset, 0, 0);
    reinterpret_cast<decltype(&glDrawElements)>(s_Capture.realDrawElements)(mode, count, type, offset);
}

inline void GL_APIENTRY CapturedDrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* offset, GLint baseVertex)
{
    CaptureDraw(mode, count, type, offset, baseVertex, 0);
    reinterpret_cast<void(GL_APIENTRY*)(GLenum, GLsizei, GLenum, const void*, GLint)>(s_Capture.realDrawElementsBaseVertex)(mode, count, type, offset, baseVertex);
}

inline void GL_APIENTRY CapturedDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    // The type 0 tells CaptureDraw to make up the indices first, first + 1 and so on.
    CaptureDraw(mode, count, 0, nullptr, 0, first);
    reinterpret_cast<decltype(&glDrawArrays)>(s_Capture.realDrawArrays)(mode, first, count);
}

// The frame's clear: what was cleared last before the first draw, with the values it cleared to.
inline void GL_APIENTRY CapturedClear(GLbitfield bits)
{
    ReplayFrame& frame = *s_Capture.frame;
    if (frame.draws.empty())
    {
        // Bits add up over several clears while each value is taken from the last clear that named
        // its buffer. A clear of colour and depth followed by one of depth alone gives both bits,
        // with the depth value of the second.
        frame.clearBits |= bits;
        if (bits & GL_COLOR_BUFFER_BIT)
            glGetFloatv(GL_COLOR_CLEAR_VALUE, frame.clearColor);
        if (bits & GL_DEPTH_BUFFER_BIT)
            glGetFloatv(GL_DEPTH_CLEAR_VALUE, &frame.clearDepth);
        if (bits & GL_STENCIL_BUFFER_BIT)
            glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &frame.clearStencil);
    }
    else
    {
        frame.unsupported = "a clear between draws";
        ReplayClear clear;
        clear.beforeDraw = frame.draws.size();
        clear.bits = bits;
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.color);
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clear.depth);
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &clear.stencil);
        // A clear obeys the colour and depth masks and the scissor box, so it is recorded with the
        // state around it, as a draw is.
        clear.state = CaptureState();
        frame.clears.push_back(clear);
    }
    reinterpret_cast<decltype(&glClear)>(s_Capture.realClear)(bits);
}

// One more frame of the player, its draws captured through the device's call layer, and its
// picture read back after it.
inline const char* CaptureReplayFrame(plat::testing::LifecycleHarness& harness, ReplayFrame& frame, int width, int height)
{
    GLESCallLayer* layer = GetCurrentCallLayer();
    if (layer == nullptr)
        return "no GL call layer";
    // Wipes whatever an earlier capture left in the frame, including its unsupported text.
    frame = ReplayFrame();
    frame.width = width;
    frame.height = height;
    // Starts with empty name maps, because indices from another frame would point into the wrong
    // lists.
    s_Capture = ReplayCapture();
    s_Capture.frame = &frame;
    // The originals must be saved before the hooks replace them, as the hooks forward through
    // these pointers.
    s_Capture.realDrawElements = layer->GetEntryPoint(kGL_glDrawElements);
    s_Capture.realDrawElementsBaseVertex = layer->GetEntryPoint(kGL_glDrawElementsBaseVertex);
    s_Capture.realDrawArrays = layer->GetEntryPoint(kGL_glDrawArrays);
    s_Capture.realClear = layer->GetEntryPoint(kGL_glClear);
    layer->SetEntryPoint(kGL_glDrawElements, reinterpret_cast<void*>(&CapturedDrawElements));
    layer->SetEntryPoint(kGL_glDrawElementsBaseVertex, reinterpret_cast<void*>(&CapturedDrawElementsBaseVertex));
    layer->SetEntryPoint(kGL_glDrawArrays, reinterpret_cast<void*>(&CapturedDrawArrays));
    layer->SetEntryPoint(kGL_glClear, reinterpret_cast<void*>(&CapturedClear));
    // Instanced draws are not hooked. Comparing their call counts before and after the frame
    // reveals that some were made.
    const uint64_t instanced = layer->CallCount(kGL_glDrawElementsInstanced) + layer->CallCount(kGL_glDrawArraysInstanced) +
                               layer->CallCount(kGL_glDrawElementsInstancedBaseVertex);
    const uint64_t calls = layer->TotalCallCount(), clears = layer->CallCount(kGL_glClear), maps = layer->CallCount(kGL_glMapBufferRange);
    const bool played = harness.Frames(1);
    frame.playerCalls = layer->TotalCallCount() - calls;
    frame.playerClears = layer->CallCount(kGL_glClear) - clears;
    frame.playerBufferMaps = layer->CallCount(kGL_glMapBufferRange) - maps;
    // Put back before the result is checked, so that an early return does not leave the hooks in
    // the layer, writing into a frame that may be gone.
    layer->SetEntryPoint(kGL_glDrawElements, s_Capture.realDrawElements);
    layer->SetEntryPoint(kGL_glDrawElementsBaseVertex, s_Capture.realDrawElementsBaseVertex);
    layer->SetEntryPoint(kGL_glDrawArrays, s_Capture.realDrawArrays);
    layer->SetEntryPoint(kGL_glClear, s_Capture.realClear);
    if (!played)
        return "the player ended";
    // The streams one after the other, aligned for the GL; each attribute at its stream's start.
    std::map<ReplayStreamKey, size_t> starts;
    for (const auto& [key, stream] : frame.streams)
    {
        // Rounds up to the next multiple of 16: 20 bytes become 32, and 32 stay 32.
        frame.vertices.resize((frame.vertices.size() + 15) & ~size_t(15));
        starts[key] = frame.vertices.size();
        frame.vertices.insert(frame.vertices.end(), stream.begin(), stream.end());
    }
    frame.streams.clear();
    // The key has to be built from the same values as in CaptureVertices, with the stride already
    // resolved. A different one would make the map add an entry and give offset 0.
    for (ReplayDraw& draw : frame.draws)
        for (ReplayAttribute& a : draw.attributes)
            if (a.enabled)
                a.offset = starts[ReplayStreamKey(a.location, a.size, a.type, a.normalized, a.integer, a.stride)];
    if (instanced != layer->CallCount(kGL_glDrawElementsInstanced) + layer->CallCount(kGL_glDrawArraysInstanced) +
                         layer->CallCount(kGL_glDrawElementsInstancedBaseVertex))
        frame.unsupported = "instanced draws";
    // The read framebuffer's deletion and the picture's readback are both done under this scope of
    // the main display's context.
    ContextScopeGLES scope(GetMainDisplayContextGLES());
    if (s_Capture.readFramebuffer != 0)
        glDeleteFramebuffers(1, &s_Capture.readFramebuffer);
    GLint previousRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    // Reads the framebuffer that the captured draws went to, which need not be the one bound for
    // reading now.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(frame.framebuffer));
    frame.picture.resize(size_t(width) * size_t(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frame.picture.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));
    frame.captured = true;
    return nullptr;
}

// The frame's GL objects in the current context, made once: programs compiled from the player's
// shader texts, the captured textures and vertices uploaded; then each Draw draws the frame as
// the player drew it, state set where it changes, uniforms and textures per draw. Deleted with it,
// in the context it was made in.
class ReplayObjects
{
public:
    // Null when the frame's objects are made; else why not.
    const char* Prepare(const ReplayFrame& frame)
    {
        // Only the address is kept. Call this once per object with the target context current;
        // after a failure the destructor still releases what was made so far.
        m_Frame = &frame;
        for (const ReplayProgram& source : frame.programs)
        {
            const GLuint program = glCreateProgram();
            std::vector<GLuint> shaders;
            for (const auto& [stage, text] : source.shaders)
            {
                shaders.push_back(Compile(stage, text.c_str()));
                glAttachShader(program, shaders.back());
            }
            // Attribute locations take effect only at the link, so they are set before it. Without
            // them the linker could choose others than the captured attributes name.
            for (const auto& [name, location] : source.attributes)
                if (location >= 0)
                    glBindAttribLocation(program, GLuint(location), name.c_str());
            glLinkProgram(program);
            GLint linked = 0;
            glGetProgramiv(program, GL_LINK_STATUS, &linked);
            // The link is done, so the shaders are only flagged here and go away together with the
            // program.
            for (GLuint shader : shaders)
                glDeleteShader(shader);
            // Stored before the check so that the destructor also deletes a program that failed to
            // link.
            m_Programs.push_back(program);
            if (!linked)
                return "a program of the player's frame did not link here";
        }
        m_Textures.resize(frame.textures.size());
        glGenTextures(GLsizei(m_Textures.size()), m_Textures.data());
        for (size_t i = 0; i < m_Textures.size(); ++i)
        {
            const ReplayTexture& texture = frame.textures[i];
            glBindTexture(GL_TEXTURE_2D, m_Textures[i]);
            const bool red = texture.internalFormat == GL_R8;
            for (size_t level = 0; level < texture.levels.size(); ++level)
            {
                // Each level halves the one before and stops at 1: for a width of 8, level 3 is 1,
                // and level 4 would shift to 0 without the limit.
                const GLsizei width = std::max(1, texture.width >> level), height = std::max(1, texture.height >> level);
                std::vector<uint8_t> texels = texture.levels[level];
                // Keeps the red byte of each RGBA texel, compacting in place: the read position 4
                // * t is never behind the write position t, so no byte is overwritten before it is
                // read.
                if (red)
                {
                    for (size_t t = 0; t < texels.size() / 4; ++t)
                        texels[t] = texels[t * 4];
                    texels.resize(texels.size() / 4);
                }
                // Rows of a one-channel texture can have any length, while the default alignment
                // of 4 would expect padding after each.
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexImage2D(GL_TEXTURE_2D, GLint(level), red ? GL_R8 : GL_RGBA8, width, height, 0, red ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            }
            // Without this limit the GL expects a full chain down to 1 by 1, and a texture with
            // fewer levels would be incomplete under a mipmapped filter. With no levels the limit
            // is 0.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(std::max<size_t>(texture.levels.size(), 1) - 1));
            const GLenum swizzles[4] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A};
            for (int channel = 0; channel < 4; ++channel)
                glTexParameteri(GL_TEXTURE_2D, swizzles[channel], texture.swizzle[channel]);
        }
        for (const ReplayDraw& draw : frame.draws)
            for (const auto& [unit, sampler] : draw.samplers)
                if (m_Samplers.count(sampler) == 0)
                {
                    GLuint name = 0;
                    glGenSamplers(1, &name);
                    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, sampler.minFilter);
                    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, sampler.magFilter);
                    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, sampler.wrapS);
                    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, sampler.wrapT);
                    m_Samplers[sampler] = name;
                }
        // Each draw's uniform locations, found once.
        for (const ReplayDraw& draw : frame.draws)
        {
            std::vector<GLint> found;
            for (const ReplayUniform& uniform : draw.uniforms)
                found.push_back(glGetUniformLocation(m_Programs[size_t(draw.program)], uniform.name.c_str()));
            // Parallel to frame.draws and to each draw's uniforms; Draw indexes it with the same
            // two counters.
            m_Locations.push_back(std::move(found));
        }
        glGenVertexArrays(1, &m_VertexArray);
        // Bound before the index buffer, because the element buffer binding is part of the vertex
        // array. The GL_ARRAY_BUFFER binding is not, so Draw has to bind that one again.
        glBindVertexArray(m_VertexArray);
        glGenBuffers(2, m_Buffers);
        glBindBuffer(GL_ARRAY_BUFFER, m_Buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(frame.vertices.size()), frame.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(frame.indices.size() * sizeof(uint32_t)), frame.indices.data(), GL_STATIC_DRAW);
        m_HeldUniforms.assign(m_Programs.size(), {});
        GLint units = 0, attributes = 0;
        glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
        glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
        // Sized by the context's limits, since these lists are indexed by unit and by attribute
        // location. A 0 or a null means that nothing is known to be bound.
        m_BoundTextures.assign(size_t(std::max(units, 1)), 0);
        m_BoundSamplers.assign(size_t(std::max(units, 1)), 0);
        m_AttributeSources.assign(size_t(std::max(attributes, 1)), nullptr);
        return nullptr;
    }

    // The frame once into the bound target: its clear, its draws and the clears between them.
    void Draw()
    {
        // Needs a Prepare that returned null, its context current, and the target and viewport set
        // by the caller. Bindings and uniform values are remembered from one call to the next, so
        // a repeated frame sets only what differs; after other code has bound textures, samplers
        // or programs' values, call Forget first.
        const ReplayFrame& frame = *m_Frame;
        // Another frame's objects may have been bound since the last.
        glBindVertexArray(m_VertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, m_Buffers[0]);
        // The last draw's masks would keep the clear off its buffers.
        Clear(frame.clearBits, frame.clearColor, frame.clearDepth, frame.clearStencil, nullptr);
        // The first draw sets all of its state: the clear changed the masks.
        const ReplayState* last = nullptr;
        // 0 matches no linked program, so the first draw of each call selects its own.
        GLuint lastProgram = 0;
        size_t nextClear = 0;
        for (size_t d = 0; d < frame.draws.size(); ++d)
        {
            // Several clears can precede one draw and are then issued in the order they were
            // captured.
            for (; nextClear < frame.clears.size() && frame.clears[nextClear].beforeDraw <= d; ++nextClear)
            {
                const ReplayClear& clear = frame.clears[nextClear];
                Clear(clear.bits, clear.color, clear.depth, clear.stencil, &clear.state);
                // Clear has set the masks and the scissor test without regard to the last draw, so
                // the next draw must set all of its state.
                last = nullptr;
            }
            const ReplayDraw& draw = frame.draws[d];
            SetState(draw.state, last);
            last = &draw.state;
            if (m_Programs[size_t(draw.program)] != lastProgram)
                glUseProgram(lastProgram = m_Programs[size_t(draw.program)]);
            // Only what changes: as a program of its own would, the uniforms each program
            // holds, the textures and samplers each unit holds, the attributes' sources.
            std::map<GLint, std::vector<uint32_t>>& held = m_HeldUniforms[size_t(draw.program)];
            // A location not seen before yields an empty vector, which differs from any captured
            // value, as those have at least one word. So a uniform is set the first time it is
            // met.
            for (size_t u = 0; u < draw.uniforms.size(); ++u)
                if (std::vector<uint32_t>& value = held[m_Locations[d][u]]; value != draw.uniforms[u].words)
                {
                    SetUniform(m_Locations[d][u], draw.uniforms[u]);
                    value = draw.uniforms[u].words;
                }
            for (const auto& [unit, texture] : draw.textures)
                if (GLuint& bound = m_BoundTextures[size_t(unit)]; bound != m_Textures[size_t(texture)])
                {
                    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
                    glBindTexture(GL_TEXTURE_2D, bound = m_Textures[size_t(texture)]);
                }
            for (const auto& [unit, sampler] : draw.samplers)
                if (GLuint& bound = m_BoundSamplers[size_t(unit)]; bound != m_Samplers[sampler])
                    glBindSampler(GLuint(unit), bound = m_Samplers[sampler]);
            for (const ReplayAttribute& a : draw.attributes)
            {
                // A reference into the list, so that the assignment below records the new source
                // for later draws. The pointer leads into the frame's own draws.
                const ReplayAttribute*& source = m_AttributeSources[size_t(a.location)];
                if (source != nullptr && source->Source() == a.Source() && (a.enabled || std::equal(std::begin(a.constant), std::end(a.constant), source->constant)))
                    continue;
                source = &a;
                if (!a.enabled)
                {
                    // The constant is used by the GL only while the array is disabled.
                    glDisableVertexAttribArray(GLuint(a.location));
                    glVertexAttrib4fv(GLuint(a.location), a.constant);
                    continue;
                }
                glEnableVertexAttribArray(GLuint(a.location));
                // Integer attributes need the separate call; the ordinary one would convert their
                // values to floats.
                if (a.integer)
                    glVertexAttribIPointer(GLuint(a.location), a.size, a.type, a.stride, reinterpret_cast<const void*>(a.offset));
                else
                    glVertexAttribPointer(GLuint(a.location), a.size, a.type, a.normalized, a.stride, reinterpret_cast<const void*>(a.offset));
            }
            // The GL wants a byte position here: a firstIndex of 6 gives 24.
            glDrawElements(draw.mode, draw.count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(draw.firstIndex * sizeof(uint32_t)));
        }
    }

    // What another frame's objects bound in between: this frame's bindings are set again.
    void Forget()
    {
        // No texture or sampler made by Prepare has the name 0, so the next Draw finds each unit
        // different and binds it again. A null source and an empty uniform map have the same
        // effect.
        std::fill(m_BoundTextures.begin(), m_BoundTextures.end(), 0);
        std::fill(m_BoundSamplers.begin(), m_BoundSamplers.end(), 0);
        std::fill(m_AttributeSources.begin(), m_AttributeSources.end(), nullptr);
        for (auto& held : m_HeldUniforms)
            held.clear();
    }

    ReplayObjects() = default;
    ReplayObjects(const ReplayObjects&) = delete;
    ReplayObjects& operator=(const ReplayObjects&) = delete;
    // Needs the context of Prepare to be current. Names still at 0 after an early failure are
    // ignored by the GL.
    ~ReplayObjects()
    {
        for (GLuint program : m_Programs)
            glDeleteProgram(program);
        for (const auto& [key, name] : m_Samplers)
            glDeleteSamplers(1, &name);
        glDeleteBuffers(2, m_Buffers);
        glDeleteVertexArrays(1, &m_VertexArray);
        glDeleteTextures(GLsizei(m_Textures.size()), m_Textures.data());
    }

private:
    static void Toggle(GLenum capability, GLint on) { on ? glEnable(capability) : glDisable(capability); }

    static void Clear(GLbitfield bits, const GLfloat* color, GLfloat depth, GLint stencil, const ReplayState* state)
    {
        // Sets the masks and the scissor before clearing, because glClear honours both. It leaves
        // them changed, which is why Draw treats the previous state as unknown afterwards.
        glClearColor(color[0], color[1], color[2], color[3]);
        glClearDepthf(depth);
        glClearStencil(stencil);
        // The frame's first clear reaches the whole target; a later one as its masks and scissor were.
        const ReplayState whole;
        const ReplayState& s = state != nullptr ? *state : whole;
        glDepthMask(GLboolean(s.depthMask));
        glColorMask(GLboolean(s.colorMask[0]), GLboolean(s.colorMask[1]), GLboolean(s.colorMask[2]), GLboolean(s.colorMask[3]));
        Toggle(GL_SCISSOR_TEST, s.scissor);
        if (s.scissor)
            glScissor(s.scissorBox[0], s.scissorBox[1], s.scissorBox[2], s.scissorBox[3]);
        glClear(bits);
    }

    // Issues only the calls whose values differ from the last draw's; a null last means that the
    // GL's state is unknown and everything is set. A field added to ReplayState needs a comparison
    // here, or the replay would silently keep the old value.
    static void SetState(const ReplayState& s, const ReplayState* last)
    {
        if (last == nullptr || s.blend != last->blend)
            Toggle(GL_BLEND, s.blend);
        if (last == nullptr || s.srcRGB != last->srcRGB || s.dstRGB != last->dstRGB || s.srcAlpha != last->srcAlpha || s.dstAlpha != last->dstAlpha)
            glBlendFuncSeparate(GLenum(s.srcRGB), GLenum(s.dstRGB), GLenum(s.srcAlpha), GLenum(s.dstAlpha));
        if (last == nullptr || s.equationRGB != last->equationRGB || s.equationAlpha != last->equationAlpha)
            glBlendEquationSeparate(GLenum(s.equationRGB), GLenum(s.equationAlpha));
        if (last == nullptr || s.depthTest != last->depthTest)
            Toggle(GL_DEPTH_TEST, s.depthTest);
        if (last == nullptr || s.depthFunc != last->depthFunc)
            glDepthFunc(GLenum(s.depthFunc));
        if (last == nullptr || s.depthMask != last->depthMask)
            glDepthMask(GLboolean(s.depthMask));
        if (last == nullptr || std::memcmp(s.colorMask, last->colorMask, sizeof(s.colorMask)) != 0)
            glColorMask(GLboolean(s.colorMask[0]), GLboolean(s.colorMask[1]), GLboolean(s.colorMask[2]), GLboolean(s.colorMask[3]));
        if (last == nullptr || s.cull != last->cull)
            Toggle(GL_CULL_FACE, s.cull);
        if (last == nullptr || s.cullFace != last->cullFace)
            glCullFace(GLenum(s.cullFace));
        if (last == nullptr || s.frontFace != last->frontFace)
            glFrontFace(GLenum(s.frontFace));
        if (last == nullptr || s.scissor != last->scissor)
            Toggle(GL_SCISSOR_TEST, s.scissor);
        if (last == nullptr || std::memcmp(s.scissorBox, last->scissorBox, sizeof(s.scissorBox)) != 0)
            glScissor(s.scissorBox[0], s.scissorBox[1], s.scissorBox[2], s.scissorBox[3]);
        if (last == nullptr || s.polygonOffset != last->polygonOffset)
            Toggle(GL_POLYGON_OFFSET_FILL, s.polygonOffset);
        if (last == nullptr || s.offsetFactor != last->offsetFactor || s.offsetUnits != last->offsetUnits)
            glPolygonOffset(s.offsetFactor, s.offsetUnits);
    }

    // Works on the program in use, so Draw selects the program first. The words are read as floats
    // or as integers by type, and count covers a whole array from its first location.
    static void SetUniform(GLint location, const ReplayUniform& u)
    {
        const auto* f = reinterpret_cast<const GLfloat*>(u.words.data());
        const auto* i = reinterpret_cast<const GLint*>(u.words.data());
        switch (u.type)
        {
        case GL_FLOAT: glUniform1fv(location, u.count, f); break;
        case GL_FLOAT_VEC2: glUniform2fv(location, u.count, f); break;
        case GL_FLOAT_VEC3: glUniform3fv(location, u.count, f); break;
        case GL_FLOAT_VEC4: glUniform4fv(location, u.count, f); break;
        // Not transposed, since glGetUniformfv gave the matrix in the same column order that this
        // call takes.
        case GL_FLOAT_MAT3: glUniformMatrix3fv(location, u.count, GL_FALSE, f); break;
        case GL_FLOAT_MAT4: glUniformMatrix4fv(location, u.count, GL_FALSE, f); break;
        case GL_INT_VEC2: glUniform2iv(location, u.count, i); break;
        case GL_INT_VEC3: glUniform3iv(location, u.count, i); break;
        case GL_INT_VEC4: glUniform4iv(location, u.count, i); break;
        // Plain integers, booleans and samplers; for a sampler the value is its texture unit.
        default: glUniform1iv(location, u.count, i); break;
        }
    }

    // Borrowed from the caller of Prepare; m_AttributeSources points into it too.
    const ReplayFrame* m_Frame = nullptr;
    std::vector<GLuint> m_Programs, m_Textures;
    // Looked up by value in Draw; Prepare has entered each sampler that the frame's draws use.
    std::map<ReplaySampler, GLuint> m_Samplers;
    std::vector<std::vector<GLint>> m_Locations;
    GLuint m_Buffers[2] = {}, m_VertexArray = 0;
    // One map per program, from location to the words last set, because the GL keeps uniform
    // values with the program and not with the context.
    std::vector<std::map<GLint, std::vector<uint32_t>>> m_HeldUniforms;
    std::vector<GLuint> m_BoundTextures, m_BoundSamplers;
    std::vector<const ReplayAttribute*> m_AttributeSources;
};
}
