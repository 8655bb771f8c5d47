#pragma once

// The GL work of a recorded span done bare: its texture uploads, and a draw with each program in
// each GL state the engine first drew it under. On a software driver a program's code is
// generated when it is first drawn under a state, not when it is linked, so a floor that only
// compiles and links leaves that work out. The engine's call layer hands each draw to the hook
// below while recording; the hook reads the state from GL and keeps each program's new states.
#include "Runtime/Misc/WorkClock.h"

#include <GLES3/gl32.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace replay
{
// Everything below is plain 32-bit values, zeroed first, so that a state compares as bytes.
struct Attachment
{
    // The channel fields are bit counts as GL reports them. When type is GL_NONE nothing is
    // attached and the other fields stay zero.
    int32_t type, red, green, blue, alpha, depth, stencil, componentType, encoding;
};
struct Attribute
{
    // The buffer field is an index in order of first use among the enabled attributes, not a GL
    // name, and the offset counts from the lowest offset used in that buffer. A disabled attribute
    // stays zero throughout.
    int32_t enabled, size, type, normalized, integer, stride, offset, buffer, divisor;
};
struct Texture
{
    // The first four fields must stay adjacent and in this order, because SampledTexture takes
    // them as one run of bytes for its key. In powerOfTwo, bit 0 stands for the width and bit 1
    // for the height. When bound is zero, only the target is filled in.
    int32_t bound, target, internalFormat, powerOfTwo, mipmapped, minFilter, magFilter, wrapS, wrapT, wrapR, compareMode, compareFunc;
    int32_t swizzle[4];
};
// Attachment slots 0 to 3 are colour, 4 is depth and 5 is stencil. The sampler limit also caps the
// list SamplersOf returns, which keeps an index into that list valid for State::textures.
constexpr int kAttachments = 6, kAttributes = 16, kSamplers = 16;
struct State
{
    // An indexType of 0 means a draw without indices. The instanced field is a flag, so draws of 2
    // and of 500 instances count as the same state.
    int32_t mode, indexType, instanced;
    int32_t blend, blendFunc[4], blendEquation[2], colorMask[4];
    int32_t depthTest, depthFunc, depthMask;
    int32_t cull, cullFace, frontFace, polygonOffset, scissor, alphaToCoverage, rasterizerDiscard;
    // The stencil array holds six values for front faces and then six for back faces: function,
    // value mask, write mask, and the fail, depth-fail and depth-pass operations. The reference
    // value is not recorded.
    int32_t stencilTest, stencil[12];
    int32_t samples;
    Attachment attachments[kAttachments];
    Attribute attributes[kAttributes];
    Texture textures[kSamplers];
};

// A program's sampler uniforms: name, GL type, and the unit each was set to at the draw.
struct Sampler
{
    // For an array of samplers the name carries its element, as in "maps[1]", so each element has
    // an entry and a unit of its own.
    std::string name;
    uint32_t type = 0;
    int unit = 0;
};

// The two sampler lists run in parallel: samplers[i] was reading the texture described by
// state.textures[i]. The program comes with its shader sources, so a draw can be rebuilt without
// the engine.
struct Draw
{
    workclock::Program program;
    std::vector<Sampler> samplers;
    State state;
    // The engine's draw, and the replay's in its best floor.
    double seconds = 0, replayed = 0;
};

inline bool s_Hooked = false;
// Pairs of a program's serial and the bytes of its state. TakeDraws does not clear it, so a state
// belongs to the span that drew it first and is not recorded again in later ones.
inline std::set<std::pair<uint64_t, std::string>> s_Seen;
// Sampler names and types per program serial, with their units left at 0. Uniform reflection then
// runs once per program, while the units are read again at each captured draw.
inline std::map<uint64_t, std::vector<Sampler>> s_ProgramSamplers;
inline std::vector<Draw> s_Draws;

// Zero means that the type is not a sampler, or is a sampler kind not handled here; SamplersOf
// leaves such uniforms out of its list.
inline uint32_t TargetOfSampler(uint32_t type)
{
    switch (type)
    {
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_CUBE_SHADOW:
    case GL_INT_SAMPLER_CUBE:
    case GL_UNSIGNED_INT_SAMPLER_CUBE: return GL_TEXTURE_CUBE_MAP;
    case GL_SAMPLER_3D:
    case GL_INT_SAMPLER_3D:
    case GL_UNSIGNED_INT_SAMPLER_3D: return GL_TEXTURE_3D;
    case GL_SAMPLER_2D_ARRAY:
    case GL_SAMPLER_2D_ARRAY_SHADOW:
    case GL_INT_SAMPLER_2D_ARRAY:
    case GL_UNSIGNED_INT_SAMPLER_2D_ARRAY: return GL_TEXTURE_2D_ARRAY;
    case GL_SAMPLER_2D:
    case GL_SAMPLER_2D_SHADOW:
    case GL_INT_SAMPLER_2D:
    case GL_UNSIGNED_INT_SAMPLER_2D: return GL_TEXTURE_2D;
    default: return 0;
    }
}

// Takes a target that TargetOfSampler returned, so the default branch stands for GL_TEXTURE_2D.
inline uint32_t BindingOfTarget(uint32_t target)
{
    switch (target)
    {
    case GL_TEXTURE_CUBE_MAP: return GL_TEXTURE_BINDING_CUBE_MAP;
    case GL_TEXTURE_3D: return GL_TEXTURE_BINDING_3D;
    case GL_TEXTURE_2D_ARRAY: return GL_TEXTURE_BINDING_2D_ARRAY;
    default: return GL_TEXTURE_BINDING_2D;
    }
}

// Lists a linked program's samplers, with arrays spread into elements: a uniform reported as
// "maps[0]" with size 3 becomes "maps[0]", "maps[1]" and "maps[2]". The units start at 0 because
// they can change from draw to draw, and Capture fills them in.
inline std::vector<Sampler> SamplersOf(GLuint program)
{
    std::vector<Sampler> samplers;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof(name) - 1, nullptr, &size, &type, name);
        if (TargetOfSampler(type) == 0)
            continue;
        // GL reports an array under the name of its first element, so the bracket is cut off
        // before each element's own index is added.
        std::string base = name;
        if (const size_t bracket = base.find('['); bracket != std::string::npos)
            base.resize(bracket);
        // Once the list holds kSamplers entries further samplers are dropped, since State has no
        // texture slot for them.
        for (GLint element = 0; element < size && samplers.size() < size_t(kSamplers); ++element)
            samplers.push_back({size > 1 ? base + "[" + std::to_string(element) + "]" : base, type, 0});
    }
    return samplers;
}

inline void ReadAttachment(GLenum framebuffer, GLenum attachment, Attachment& out)
{
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(framebuffer, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    out.type = type;
    // GL raises an error when sizes are queried on an empty attachment, so the fields keep the
    // zeros the caller put there.
    if (type == GL_NONE)
        return;
    // Names and destinations are matched by position, so the two arrays must be changed together.
    const GLenum names[] = {GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE,
        GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
        GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING};
    int32_t* values[] = {&out.red, &out.green, &out.blue, &out.alpha, &out.depth, &out.stencil, &out.componentType, &out.encoding};
    for (size_t i = 0; i < std::size(names); ++i)
        glGetFramebufferAttachmentParameteriv(framebuffer, attachment, names[i], values[i]);
}

// The value starts at 0, so a query that GL rejects reads as 0 rather than as stack contents.
inline GLint Integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The draw hook: reads the state the draw runs under; keeps it when the program is new in it.
inline bool Capture(uint32_t mode, uint32_t indexType, int count, int instances)
{
    // The driver validates nothing for an empty draw.
    if (count <= 0 || instances <= 0)
        return false;
    // GL may give a deleted program's name to a new program, so records go by the work clock's
    // serial. A draw with no program, or with one whose serial is 0, is not recorded.
    const GLuint program = GLuint(Integer(GL_CURRENT_PROGRAM));
    const uint64_t serial = program != 0 ? workclock::BuiltProgram(program) : 0;
    if (serial == 0)
        return false;
    State state;
    // Fields that are skipped below must hold the same bytes in each capture, or equal states
    // would produce different keys.
    std::memset(&state, 0, sizeof(state));
    state.mode = int32_t(mode);
    state.indexType = int32_t(indexType);
    state.instanced = instances > 1;
    state.blend = glIsEnabled(GL_BLEND);
    // The blend factors are read only while blending is on. A change to them while it is off has
    // no effect on the draw, and leaving them zero keeps it from looking like a new state.
    if (state.blend)
    {
        const GLenum names[] = {GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB, GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA};
        for (int i = 0; i < 4; ++i)
            state.blendFunc[i] = Integer(names[i]);
        state.blendEquation[0] = Integer(GL_BLEND_EQUATION_RGB);
        state.blendEquation[1] = Integer(GL_BLEND_EQUATION_ALPHA);
    }
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    for (int i = 0; i < 4; ++i)
        state.colorMask[i] = mask[i];
    // Depth and culling settings are read even when their tests are off, so a different depth
    // function alone makes a new state here, unlike the blend and stencil values.
    state.depthTest = glIsEnabled(GL_DEPTH_TEST);
    state.depthFunc = Integer(GL_DEPTH_FUNC);
    state.depthMask = Integer(GL_DEPTH_WRITEMASK);
    state.cull = glIsEnabled(GL_CULL_FACE);
    state.cullFace = Integer(GL_CULL_FACE_MODE);
    state.frontFace = Integer(GL_FRONT_FACE);
    state.polygonOffset = glIsEnabled(GL_POLYGON_OFFSET_FILL);
    state.scissor = glIsEnabled(GL_SCISSOR_TEST);
    state.alphaToCoverage = glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE);
    state.rasterizerDiscard = glIsEnabled(GL_RASTERIZER_DISCARD);
    state.stencilTest = glIsEnabled(GL_STENCIL_TEST);
    if (state.stencilTest)
    {
        const GLenum names[] = {GL_STENCIL_FUNC, GL_STENCIL_VALUE_MASK, GL_STENCIL_WRITEMASK, GL_STENCIL_FAIL, GL_STENCIL_PASS_DEPTH_FAIL,
            GL_STENCIL_PASS_DEPTH_PASS, GL_STENCIL_BACK_FUNC, GL_STENCIL_BACK_VALUE_MASK, GL_STENCIL_BACK_WRITEMASK, GL_STENCIL_BACK_FAIL,
            GL_STENCIL_BACK_PASS_DEPTH_FAIL, GL_STENCIL_BACK_PASS_DEPTH_PASS};
        for (int i = 0; i < 12; ++i)
            state.stencil[i] = Integer(names[i]);
    }
    state.samples = Integer(GL_SAMPLES);
    // The default framebuffer has no numbered attachment points and must be asked by GL_BACK,
    // GL_DEPTH and GL_STENCIL. The answers go into slots 0, 4 and 5, so the replay can treat it
    // like any other framebuffer.
    if (Integer(GL_DRAW_FRAMEBUFFER_BINDING) == 0)
    {
        ReadAttachment(GL_DRAW_FRAMEBUFFER, GL_BACK, state.attachments[0]);
        ReadAttachment(GL_DRAW_FRAMEBUFFER, GL_DEPTH, state.attachments[4]);
        ReadAttachment(GL_DRAW_FRAMEBUFFER, GL_STENCIL, state.attachments[5]);
    }
    else
        for (int i = 0; i < kAttachments; ++i)
            ReadAttachment(GL_DRAW_FRAMEBUFFER, i < 4 ? GL_COLOR_ATTACHMENT0 + GLenum(i) : i == 4 ? GL_DEPTH_ATTACHMENT
                                                                                                  : GL_STENCIL_ATTACHMENT,
                state.attachments[i]);
    // Attributes by the buffer they come from, at offsets from that buffer's first one.
    std::vector<std::pair<GLint, uintptr_t>> buffers;
    // Two passes are needed: a buffer's lowest offset is known only after all enabled attributes
    // have been read, so the raw pointers and GL buffer names wait here until then.
    uintptr_t offsets[kAttributes] = {};
    GLint names[kAttributes] = {};
    for (int i = 0; i < kAttributes; ++i)
    {
        Attribute& attribute = state.attributes[i];
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attribute.enabled);
        if (!attribute.enabled)
            continue;
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_SIZE, &attribute.size);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_TYPE, &attribute.type);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &attribute.normalized);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_INTEGER, &attribute.integer);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_STRIDE, &attribute.stride);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &attribute.divisor);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &names[i]);
        void* pointer = nullptr;
        glGetVertexAttribPointerv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        offsets[i] = reinterpret_cast<uintptr_t>(pointer);
        // A linear search is enough, as there can be no more than 16 buffers. The order of first
        // appearance becomes the buffer index.
        auto found = std::find_if(buffers.begin(), buffers.end(), [&](const auto& buffer) { return buffer.first == names[i]; });
        if (found == buffers.end())
            buffers.push_back({names[i], offsets[i]});
        else
            found->second = std::min(found->second, offsets[i]);
    }
    // Suppose attributes 0 and 1 read buffer name 7 at offsets 32 and 44, and attribute 2 reads
    // buffer name 9 at offset 0. They become buffer indices 0, 0 and 1 with offsets 0, 12 and 0,
    // which no longer depend on where the engine placed the mesh.
    for (int i = 0; i < kAttributes; ++i)
        if (state.attributes[i].enabled)
        {
            const auto found = std::find_if(buffers.begin(), buffers.end(), [&](const auto& buffer) { return buffer.first == names[i]; });
            state.attributes[i].buffer = int32_t(found - buffers.begin());
            state.attributes[i].offset = int32_t(offsets[i] - found->second);
        }
    auto known = s_ProgramSamplers.find(serial);
    if (known == s_ProgramSamplers.end())
        known = s_ProgramSamplers.emplace(serial, SamplersOf(program)).first;
    // This is a copy because the units of this draw are written into it; the cached list keeps its
    // zeros.
    std::vector<Sampler> samplers = known->second;
    // The loop below has to switch the active unit, since texture and sampler bindings are queried
    // through it. It is the one piece of context state this function changes, and the engine's own
    // next bind depends on it being put back afterwards.
    const GLint activeUnit = Integer(GL_ACTIVE_TEXTURE);
    for (size_t i = 0; i < samplers.size(); ++i)
    {
        Sampler& sampler = samplers[i];
        const GLint location = glGetUniformLocation(program, sampler.name.c_str());
        // A sampler with no location keeps unit 0, and the texture read for it is the one bound
        // there.
        if (location >= 0)
            glGetUniformiv(program, location, &sampler.unit);
        Texture& texture = state.textures[i];
        texture.target = int32_t(TargetOfSampler(sampler.type));
        glActiveTexture(GL_TEXTURE0 + GLenum(sampler.unit));
        texture.bound = Integer(BindingOfTarget(GLenum(texture.target))) != 0;
        if (!texture.bound)
            continue;
        const GLenum target = GLenum(texture.target);
        // Level queries do not accept the cube map target itself, so the first face answers for
        // all six.
        const GLenum face = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : target;
        GLint width = 0, height = 0, levels = 0, maxLevel = 0;
        glGetTexLevelParameteriv(face, 0, GL_TEXTURE_INTERNAL_FORMAT, &texture.internalFormat);
        glGetTexLevelParameteriv(face, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(face, 0, GL_TEXTURE_HEIGHT, &height);
        // Per axis: the driver generates code of its own for a texture that is a power of two
        // in one axis only.
        texture.powerOfTwo = ((width & (width - 1)) == 0 ? 1 : 0) | ((height & (height - 1)) == 0 ? 2 : 0);
        glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_LEVELS, &levels);
        glGetTexParameteriv(target, GL_TEXTURE_MAX_LEVEL, &maxLevel);
        // An immutable texture answers with its level count, so one level gives 0 here. A mutable
        // one reports 0 immutable levels, and its maximum level decides: with GL's default of 1000
        // it counts as mipmapped, and with a maximum of 0 it does not.
        texture.mipmapped = levels > 1 || (levels == 0 && maxLevel > 0);
        const GLenum swizzles[] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A};
        for (int c = 0; c < 4; ++c)
            glGetTexParameteriv(target, swizzles[c], &texture.swizzle[c]);
        const GLenum parameters[] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R,
            GL_TEXTURE_COMPARE_MODE, GL_TEXTURE_COMPARE_FUNC};
        int32_t* values[] = {&texture.minFilter, &texture.magFilter, &texture.wrapS, &texture.wrapT, &texture.wrapR, &texture.compareMode,
            &texture.compareFunc};
        // A sampler object bound to the unit overrides the texture's own filter, wrap and compare
        // settings, so the values are taken from whichever of the two the draw really uses.
        const GLuint samplerObject = GLuint(Integer(GL_SAMPLER_BINDING));
        for (size_t p = 0; p < std::size(parameters); ++p)
            if (samplerObject != 0)
                glGetSamplerParameteriv(samplerObject, parameters[p], values[p]);
            else
                glGetTexParameteriv(target, parameters[p], values[p]);
    }
    glActiveTexture(GLenum(activeUnit));
    // The driver was seen to reuse a program's code across vertex strides, offsets and buffer
    // splits of the same attribute formats: they are left out of what makes a state new.
    State keyed = state;
    // Only the copy used for the key is cleared. The stored draw keeps its full layout, so the
    // replay uses the strides and offsets of the first draw seen in this state.
    for (Attribute& attribute : keyed.attributes)
        attribute.stride = attribute.offset = attribute.buffer = 0;
    std::string key(reinterpret_cast<const char*>(&keyed), sizeof(keyed));
    // The units are not part of State, so they join the key here. The same program reading from
    // units 0 and 1 and later from 2 and 3 is recorded twice.
    for (const Sampler& sampler : samplers)
        key.append(reinterpret_cast<const char*>(&sampler.unit), sizeof(sampler.unit));
    // A single call both looks up and records: when the pair is already present nothing is
    // inserted and the draw is passed over.
    if (!s_Seen.emplace(serial, std::move(key)).second)
        return false;
    Draw draw;
    // Asking again with an output fetches the program's record, sources included. It comes after
    // the check for known states, so repeated draws do not pay for the copy.
    workclock::BuiltProgram(program, &draw.program);
    draw.samplers = std::move(samplers);
    draw.state = state;
    s_Draws.push_back(std::move(draw));
    // True tells the caller that the program was new in this state. Both time fields of the record
    // are still 0, as no timing happens in this function.
    return true;
}

// Installs Capture on the first call and does nothing on later ones. Draws issued before that
// first call are not recorded.
inline void Hook()
{
    if (!s_Hooked)
        workclock::SetDrawHook(&Capture);
    s_Hooked = true;
}

// Plain bytes for handing a span's records to a process of its own: little-endian native
// layouts, read back by the same program.
struct Writer
{
    // There are no tags or field names in the stream, so Reader must fetch the same fields in the
    // same order and types. A change to any Put needs the matching change in Get.
    std::string bytes;
    void Raw(const void* data, size_t size) { bytes.append(static_cast<const char*>(data), size); }
    template<class T>
    void Value(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        Raw(&value, sizeof(value));
    }
    void Text(const std::string& text)
    {
        // The length comes first as a fixed 64-bit count, so a text may contain zero bytes: "abc"
        // takes 8 + 3 = 11 bytes.
        Value(uint64_t(text.size()));
        Raw(text.data(), text.size());
    }
    void Put(const workclock::Program& program)
    {
        Value(program.name);
        Value(program.serial);
        Value(uint64_t(program.shaders.size()));
        for (const auto& [stage, source] : program.shaders)
            Value(stage), Text(source);
    }
    // The state goes out as one block of bytes. The times seconds and replayed are not written, so
    // a draw read back has both at 0.
    void Put(const Draw& draw)
    {
        Put(draw.program);
        Value(uint64_t(draw.samplers.size()));
        for (const Sampler& sampler : draw.samplers)
            Text(sampler.name), Value(sampler.type), Value(sampler.unit);
        Value(draw.state);
    }
    template<class T>
    void List(const std::vector<T>& items)
    {
        Value(uint64_t(items.size()));
        // The branch is chosen at compile time. An item type that is neither a Draw nor a Program
        // must be trivially copyable, or the assertion in Value stops the build.
        for (const T& item : items)
            if constexpr (std::is_same_v<T, Draw> || std::is_same_v<T, workclock::Program>)
                Put(item);
            else
                Value(item);
    }
};

// Reads what a Writer wrote; `ok` turns false at the first short or oversized field.
struct Reader
{
    // The reader borrows the range from at to end without copying it, so the bytes must outlive
    // the reader.
    const char* at;
    const char* end;
    bool ok = true;
    bool Raw(void* data, size_t size)
    {
        // A failure is sticky: once ok is false, later reads copy nothing and leave the position
        // where it was, so a caller may also check ok just once after several reads.
        ok = ok && size <= size_t(end - at);
        if (ok)
            std::memcpy(data, at, size), at += size;
        return ok;
    }
    template<class T>
    bool Value(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return Raw(&value, sizeof(value));
    }
    // Reads a length or item count and bounds it before anything is allocated. With 100 bytes left
    // after the count, a count of 5000 fails here rather than in a huge resize.
    bool Count(uint64_t& count)
    {
        // No item is smaller than a byte: a count beyond the bytes left is a broken stream.
        ok = Value(count) && count <= uint64_t(end - at);
        return ok;
    }
    bool Text(std::string& text)
    {
        uint64_t size = 0;
        if (!Count(size))
            return false;
        // Count has already checked that this many bytes remain, so the copy stays inside the
        // range.
        text.assign(at, size_t(size));
        at += size;
        return true;
    }
    // On failure the program may be partly filled, so a caller must discard it when this returns
    // false.
    bool Get(workclock::Program& program)
    {
        uint64_t count = 0;
        if (!Value(program.name) || !Value(program.serial) || !Count(count))
            return false;
        program.shaders.resize(size_t(count));
        for (auto& [stage, source] : program.shaders)
            if (!Value(stage) || !Text(source))
                return false;
        return true;
    }
    bool Get(Draw& draw)
    {
        uint64_t count = 0;
        if (!Get(draw.program) || !Count(count))
            return false;
        draw.samplers.resize(size_t(count));
        for (Sampler& sampler : draw.samplers)
            if (!Text(sampler.name) || !Value(sampler.type) || !Value(sampler.unit))
                return false;
        return Value(draw.state);
    }
    // An empty list is a success. A failure part of the way through leaves the vector at its full
    // announced size, with the remaining items default-made, so the result must not be used.
    template<class T>
    bool List(std::vector<T>& items)
    {
        uint64_t count = 0;
        if (!Count(count))
            return false;
        items.resize(size_t(count));
        for (T& item : items)
        {
            bool got = false;
            if constexpr (std::is_same_v<T, Draw> || std::is_same_v<T, workclock::Program>)
                got = Get(item);
            else
                got = Value(item);
            if (!got)
                return false;
        }
        return true;
    }
};

// The draws of the span recorded since the last call.
inline std::vector<Draw> TakeDraws()
{
    // Exchanging hands the records over without copying them and leaves the global list empty for
    // the next span.
    return std::exchange(s_Draws, {});
}

// Compiles and links from the recorded sources. The caller owns the returned name and usually
// passes it on by storing it in Objects::m_Programs under the program's serial, where DrawAll
// looks for it.
inline GLuint Build(const workclock::Program& program)
{
    const GLuint linked = glCreateProgram();
    for (const auto& [stage, source] : program.shaders)
    {
        const GLuint shader = glCreateShader(stage);
        const char* text = source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        // The value itself is not used. Asking for it makes a driver that compiles lazily or on
        // another thread finish now, so that the work falls within the time being measured.
        GLint status = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
        glAttachShader(linked, shader);
        // An attached shader is only marked for deletion here and goes away together with the
        // program, so it needs no tracking.
        glDeleteShader(shader);
    }
    glLinkProgram(linked);
    // As with the shaders, the query waits for a link the driver may have put off.
    GLint status = 0;
    glGetProgramiv(linked, GL_LINK_STATUS, &status);
    return linked;
}

// A colour format of the sizes and type read from an attachment.
inline GLenum ColourFormat(const Attachment& a)
{
    const bool srgb = a.encoding == GL_SRGB;
    // Channels a format lacks read as 0 bits, and that tells formats of equal width apart: a
    // 16-bit float red with green 16 and blue 0 gives GL_RG16F, and with green 0 gives GL_R16F.
    if (a.componentType == GL_FLOAT)
        return a.red == 32    ? (a.green == 0 ? GL_R32F : a.alpha != 0 ? GL_RGBA32F
                                                                       : GL_RG32F)
               : a.red == 11  ? GL_R11F_G11F_B10F
               : a.green == 0 ? GL_R16F
               : a.blue == 0  ? GL_RG16F
                              : GL_RGBA16F;
    // The unusual red widths are tested before the missing channels, so the tests further down can
    // take 8-bit channels for granted. With 8 bits in all four channels, the encoding chooses
    // between GL_SRGB8_ALPHA8 and GL_RGBA8.
    if (a.red == 10)
        return GL_RGB10_A2;
    if (a.red == 5)
        return a.alpha != 0 ? GL_RGB5_A1 : GL_RGB565;
    if (a.red == 4)
        return GL_RGBA4;
    if (a.green == 0)
        return GL_R8;
    if (a.blue == 0)
        return GL_RG8;
    if (a.alpha == 0)
        return GL_RGB8;
    return srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
}

// Stencil bits may be reported by either attachment, so both are consulted. A 24-bit depth with 8
// stencil bits gives GL_DEPTH24_STENCIL8; a 16-bit depth with a stencil fails the 16-bit test and
// gets that same packed format. GL_NONE means that neither is present.
inline GLenum DepthFormat(const Attachment& depth, const Attachment& stencil)
{
    if (depth.depth == 0)
        return stencil.stencil != 0 ? GL_STENCIL_INDEX8 : GL_NONE;
    if (depth.depth == 32)
        return depth.stencil != 0 || stencil.stencil != 0 ? GL_DEPTH32F_STENCIL8 : GL_DEPTH_COMPONENT32F;
    if (depth.depth == 16 && stencil.stencil == 0)
        return GL_DEPTH_COMPONENT16;
    return depth.stencil != 0 || stencil.stencil != 0 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24;
}

// Makes the GL objects a replay needs and deletes them at the end.
class Objects
{
public:
    // The context that made the objects must still be current. An Objects must not be copied,
    // because both copies would delete the same names.
    ~Objects()
    {
        for (GLuint name : m_Textures)
            glDeleteTextures(1, &name);
        for (auto& [key, name] : m_SampledTextures)
            glDeleteTextures(1, &name);
        for (auto& [key, framebuffer] : m_Framebuffers)
        {
            glDeleteFramebuffers(1, &framebuffer.first);
            glDeleteRenderbuffers(GLsizei(framebuffer.second.size()), framebuffer.second.data());
        }
        glDeleteSamplers(GLsizei(m_Samplers.size()), m_Samplers.data());
        glDeleteBuffers(GLsizei(m_Buffers.size()), m_Buffers.data());
        glDeleteVertexArrays(GLsizei(m_VertexArrays.size()), m_VertexArrays.data());
        for (auto& [serial, program] : m_Programs)
            glDeleteProgram(program);
    }

    // Keyed by the recorded serial and filled from outside this class. Programs placed here belong
    // to this object and are deleted with it.
    std::map<uint64_t, GLuint> m_Programs;
    // The textures made for uploads. Upload takes a name out when it deletes the texture, so the
    // destructor does not delete a name that GL may have given out again.
    std::vector<GLuint> m_Textures;
    // The replay's texture for each of the engine's texture names.
    std::map<uint32_t, GLuint> m_UploadNames;

    GLuint Framebuffer(const State& state)
    {
        // Only the attachments and the sample count form the key, so states that differ in
        // blending or depth settings share one framebuffer. A newly made one is left bound but a
        // cached one is not, so the caller has to bind the result itself.
        std::string key(reinterpret_cast<const char*>(state.attachments), sizeof(state.attachments));
        key.append(reinterpret_cast<const char*>(&state.samples), sizeof(state.samples));
        auto found = m_Framebuffers.find(key);
        if (found != m_Framebuffers.end())
            return found->second.first;
        std::pair<GLuint, std::vector<GLuint>> made;
        glGenFramebuffers(1, &made.first);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, made.first);
        // In OpenGL ES, entry i may name only colour attachment i or GL_NONE. An empty slot
        // therefore stays in the list as GL_NONE and the later ones are not moved up.
        GLenum buffers[4] = {GL_NONE, GL_NONE, GL_NONE, GL_NONE};
        auto attach = [&](GLenum attachment, GLenum format) {
            GLuint renderbuffer = 0;
            glGenRenderbuffers(1, &renderbuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
            // The 16 by 16 size matches the viewport DrawAll sets. A sample count of 0 gives
            // ordinary storage without multisampling.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, state.samples, format, 16, 16);
            glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderbuffer);
            made.second.push_back(renderbuffer);
        };
        for (int i = 0; i < 4; ++i)
            if (state.attachments[i].type != GL_NONE)
            {
                attach(GL_COLOR_ATTACHMENT0 + GLenum(i), ColourFormat(state.attachments[i]));
                buffers[i] = GL_COLOR_ATTACHMENT0 + GLenum(i);
            }
        glDrawBuffers(4, buffers);
        const GLenum depth = DepthFormat(state.attachments[4], state.attachments[5]);
        // A packed format must be attached to the combined point so that both its halves are used;
        // the other formats go to the point of their own kind.
        if (depth != GL_NONE)
            attach(depth == GL_DEPTH24_STENCIL8 || depth == GL_DEPTH32F_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT
                   : depth == GL_STENCIL_INDEX8                                  ? GL_STENCIL_ATTACHMENT
                                                                                 : GL_DEPTH_ATTACHMENT,
                depth);
        m_Framebuffers.emplace(key, made);
        return made.first;
    }

    // A small texture of the same target, format, size class and mipmaps as one the engine sampled.
    GLuint SampledTexture(const Texture& texture)
    {
        // Four integers from target onwards cover the target, internal format, powerOfTwo and
        // mipmapped. Filters, wraps and compare modes stay out because a separate sampler object
        // supplies them, so one texture serves draws that differ just in those.
        std::string key(reinterpret_cast<const char*>(&texture.target), sizeof(int32_t) * 4);
        key.append(reinterpret_cast<const char*>(texture.swizzle), sizeof(texture.swizzle));
        auto found = m_SampledTextures.find(key);
        if (found != m_SampledTextures.end())
            return found->second;
        GLuint name = 0;
        glGenTextures(1, &name);
        const GLenum target = GLenum(texture.target);
        glBindTexture(target, name);
        // An engine texture of 256 by 300 was recorded with powerOfTwo 1, since only its width is
        // a power of two, and becomes 4 by 3 here.
        const int width = (texture.powerOfTwo & 1) != 0 ? 4 : 3, height = (texture.powerOfTwo & 2) != 0 ? 4 : 3;
        // A 4 by 4 texture gets its full chain of 4, 2 and 1. The other sizes get two levels, such
        // as 3 and 1.
        const int levels = texture.mipmapped ? (texture.powerOfTwo == 3 ? 3 : 2) : 1;
        const GLenum format = GLenum(texture.internalFormat);
        // Immutable storage accepts only sized formats. The unsized ones are specified level by
        // level and face by face, with the same value serving as internal and pixel format.
        const bool unsized = format == GL_RGBA || format == GL_RGB || format == GL_ALPHA || format == GL_LUMINANCE || format == GL_LUMINANCE_ALPHA;
        if (target == GL_TEXTURE_3D || target == GL_TEXTURE_2D_ARRAY)
            glTexStorage3D(target, levels, format, width, height, height);
        else if (!unsized)
            glTexStorage2D(target, levels, format, width, height);
        else
            for (int level = 0; level < levels; ++level)
                for (int face = 0; face < (target == GL_TEXTURE_CUBE_MAP ? 6 : 1); ++face)
                    glTexImage2D(target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face) : target, level, GLint(format),
                        std::max(1, width >> level), std::max(1, height >> level), 0, format, GL_UNSIGNED_BYTE, nullptr);
        const GLenum swizzles[] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A};
        for (int c = 0; c < 4; ++c)
            glTexParameteri(target, swizzles[c], texture.swizzle[c]);
        m_SampledTextures.emplace(key, name);
        return name;
    }

    // Makes a new sampler object at each call, without a cache. All of them live until the
    // destructor runs.
    GLuint Sampler(const Texture& texture)
    {
        GLuint sampler = 0;
        glGenSamplers(1, &sampler);
        const GLenum parameters[] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R,
            GL_TEXTURE_COMPARE_MODE, GL_TEXTURE_COMPARE_FUNC};
        const int32_t values[] = {texture.minFilter, texture.magFilter, texture.wrapS, texture.wrapT, texture.wrapR, texture.compareMode,
            texture.compareFunc};
        for (size_t p = 0; p < std::size(parameters); ++p)
            glSamplerParameteri(sampler, parameters[p], values[p]);
        m_Samplers.push_back(sampler);
        return sampler;
    }

    // A zeroed buffer per source buffer of a draw, and a vertex-array object per draw.
    GLuint Buffer(size_t index)
    {
        // The index is the one Capture gave an attribute's buffer. Buffers are added until it
        // exists and are then shared by later draws, so their number follows the draw that uses
        // the most.
        while (m_Buffers.size() <= index)
        {
            GLuint buffer = 0;
            glGenBuffers(1, &buffer);
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            // The size has to cover three vertices at the recorded layout. With a stride of 64 and
            // a 16-byte attribute at offset 48, the last byte needed is at 48 + 128 + 16 = 192.
            const std::vector<uint8_t> zeros(4096, 0);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(zeros.size()), zeros.data(), GL_STATIC_DRAW);
            m_Buffers.push_back(buffer);
        }
        return m_Buffers[index];
    }

    // A new vertex array starts with all attributes disabled, so arrays enabled for one draw
    // cannot carry over into the next.
    GLuint VertexArray()
    {
        GLuint vertexArray = 0;
        glGenVertexArrays(1, &vertexArray);
        m_VertexArrays.push_back(vertexArray);
        return vertexArray;
    }

private:
    // Each framebuffer is kept with its renderbuffers, so that the destructor can delete them
    // together.
    std::map<std::string, std::pair<GLuint, std::vector<GLuint>>> m_Framebuffers;
    std::map<std::string, GLuint> m_SampledTextures;
    std::vector<GLuint> m_Samplers, m_Buffers, m_VertexArrays;
};

// Before the clock: storage for the textures the span only sends images into (made before it).
inline void PrepareUploads(const std::vector<workclock::TextureUpload>& uploads, Objects& objects)
{
    using Op = workclock::TextureUpload;
    std::set<uint32_t> made;
    for (const workclock::TextureUpload& upload : uploads)
    {
        // The insertion comes first in the condition so that each texture is judged by its first
        // operation alone. One that begins with a storage or image call is left for Upload to
        // create, even if partial images follow.
        if (!made.insert(upload.texture).second || (upload.op != Op::kSubImage && upload.op != Op::kCompressedSubImage))
            continue;
        GLuint name = 0;
        glGenTextures(1, &name);
        objects.m_Textures.push_back(name);
        // Upload finds this name and sends into the texture rather than creating one of its own.
        objects.m_UploadNames[upload.texture] = name;
        glBindTexture(upload.bindTarget, name);
        const GLenum internal = GLenum(upload.internalFormat);
        // The base size is worked back from the level being sent: an image of 64 by 32 at level 2
        // gives a base of 256 by 128 with three levels.
        if (upload.bindTarget == GL_TEXTURE_3D || upload.bindTarget == GL_TEXTURE_2D_ARRAY)
            glTexStorage3D(upload.bindTarget, upload.level + 1, internal, upload.width << upload.level, upload.height << upload.level, upload.depth);
        else
            glTexStorage2D(upload.bindTarget, upload.level + 1, internal, upload.width << upload.level, upload.height << upload.level);
    }
}

// The same uploads into fresh textures, from a scratch buffer of the same sizes.
inline void Upload(const std::vector<workclock::TextureUpload>& uploads, Objects& objects)
{
    using Op = workclock::TextureUpload;
    size_t largest = 0;
    for (const workclock::TextureUpload& upload : uploads)
        largest = std::max(largest, size_t(std::max(upload.bytes, 0)));
    // One block as large as the largest upload serves them all: uploads of 1024 and 4096 bytes
    // share 4096. It is filled before the first GL call.
    const std::vector<uint8_t> scratch(largest, 0x5a);
    std::map<uint32_t, GLuint>& names = objects.m_UploadNames;
    for (const workclock::TextureUpload& upload : uploads)
    {
        // A texture not met before gets an entry of 0, which means that it has yet to be
        // generated. The reference stays valid while other entries are added to the map.
        GLuint& name = names[upload.texture];
        if (upload.op == Op::kDelete)
        {
            if (name != 0)
            {
                // The name leaves the owning list before GL deletes it. The search finds it
                // because both places that create an upload texture add it to the list and to the
                // map together.
                objects.m_Textures.erase(std::find(objects.m_Textures.begin(), objects.m_Textures.end(), name));
                glDeleteTextures(1, &name);
            }
            // Dropping the entry lets the engine's name be used again: a later upload under it
            // starts with a fresh texture.
            names.erase(upload.texture);
            continue;
        }
        if (name == 0)
        {
            glGenTextures(1, &name);
            objects.m_Textures.push_back(name);
        }
        glBindTexture(upload.bindTarget, name);
        // A null pointer makes an image call allocate without sending pixels. The pointer is to
        // client memory, so no pixel unpack buffer may be bound during these calls.
        const void* data = upload.bytes > 0 ? scratch.data() : nullptr;
        const bool volume = upload.bindTarget == GL_TEXTURE_3D || upload.bindTarget == GL_TEXTURE_2D_ARRAY;
        const GLenum format = GLenum(upload.format), type = GLenum(upload.type), internal = GLenum(upload.internalFormat);
        switch (upload.op)
        {
        case Op::kStorage:
            if (volume)
                glTexStorage3D(upload.bindTarget, upload.levels, internal, upload.width, upload.height, upload.depth);
            else
                glTexStorage2D(upload.bindTarget, upload.levels, internal, upload.width, upload.height);
            break;
        // The texture is bound through bindTarget but specified through target. They differ for a
        // cube map, where the images go to single faces.
        case Op::kImage:
            if (volume)
                glTexImage3D(upload.target, upload.level, GLint(internal), upload.width, upload.height, upload.depth, 0, format, type, data);
            else
                glTexImage2D(upload.target, upload.level, GLint(internal), upload.width, upload.height, 0, format, type, data);
            break;
        // Partial images are sent to the origin of the level, as the engine's position is not used
        // here; the amount transferred is the same.
        case Op::kSubImage:
            if (volume)
                glTexSubImage3D(upload.target, upload.level, 0, 0, 0, upload.width, upload.height, upload.depth, format, type, data);
            else
                glTexSubImage2D(upload.target, upload.level, 0, 0, upload.width, upload.height, format, type, data);
            break;
        case Op::kCompressedImage:
            if (volume)
                glCompressedTexImage3D(upload.target, upload.level, internal, upload.width, upload.height, upload.depth, 0, upload.bytes, data);
            else
                glCompressedTexImage2D(upload.target, upload.level, internal, upload.width, upload.height, 0, upload.bytes, data);
            break;
        case Op::kCompressedSubImage:
            if (volume)
                glCompressedTexSubImage3D(upload.target, upload.level, 0, 0, 0, upload.width, upload.height, upload.depth, internal, upload.bytes, data);
            else
                glCompressedTexSubImage2D(upload.target, upload.level, 0, 0, upload.width, upload.height, internal, upload.bytes, data);
            break;
        case Op::kGenerateMipmap: glGenerateMipmap(upload.bindTarget); break;
        // Deletions have been handled before the switch and do not reach this case.
        case Op::kDelete: break;
        }
    }
}

// One small draw per recorded program and state; the programs are built already.
inline void DrawAll(const std::vector<Draw>& draws, Objects& objects, std::vector<double>* times = nullptr)
{
    // One index buffer is shared by all the draws, and each indexed draw refills it with the type
    // it needs.
    GLuint indices = 0;
    glGenBuffers(1, &indices);
    const uint32_t values[3] = {0, 1, 2};
    for (const Draw& draw : draws)
    {
        const State& s = draw.state;
        // A skipped draw adds no entry to times. For a triangle draw, a patch draw and another
        // triangle draw only two times come back, so a caller that pairs them with draws must skip
        // the same ones.
        if (s.mode == GL_PATCHES)
            continue;
        // The lookup inserts 0 for an unknown serial, so each recorded program must have been
        // built and stored before this call.
        const GLuint program = objects.m_Programs[draw.program.serial];
        glUseProgram(program);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, objects.Framebuffer(s));
        glViewport(0, 0, 16, 16);
        // Capabilities persist from one draw to the next, so each is switched on or off explicitly
        // instead of being enabled only where needed.
        auto set = [](GLenum cap, int32_t on) { on ? glEnable(cap) : glDisable(cap); };
        set(GL_BLEND, s.blend);
        if (s.blend)
        {
            glBlendFuncSeparate(GLenum(s.blendFunc[0]), GLenum(s.blendFunc[1]), GLenum(s.blendFunc[2]), GLenum(s.blendFunc[3]));
            glBlendEquationSeparate(GLenum(s.blendEquation[0]), GLenum(s.blendEquation[1]));
        }
        glColorMask(GLboolean(s.colorMask[0]), GLboolean(s.colorMask[1]), GLboolean(s.colorMask[2]), GLboolean(s.colorMask[3]));
        set(GL_DEPTH_TEST, s.depthTest);
        glDepthFunc(GLenum(s.depthFunc));
        glDepthMask(GLboolean(s.depthMask));
        set(GL_CULL_FACE, s.cull);
        glCullFace(GLenum(s.cullFace));
        glFrontFace(GLenum(s.frontFace));
        set(GL_POLYGON_OFFSET_FILL, s.polygonOffset);
        set(GL_SCISSOR_TEST, s.scissor);
        set(GL_SAMPLE_ALPHA_TO_COVERAGE, s.alphaToCoverage);
        set(GL_RASTERIZER_DISCARD, s.rasterizerDiscard);
        set(GL_STENCIL_TEST, s.stencilTest);
        if (s.stencilTest)
            for (int face = 0; face < 2; ++face)
            {
                // Front faces use values 0 to 5 and back faces 6 to 11, in the order Capture
                // stored them. The reference is given as 0 because it is not in the record.
                const int32_t* v = s.stencil + face * 6;
                const GLenum side = face == 0 ? GL_FRONT : GL_BACK;
                glStencilFuncSeparate(side, GLenum(v[0]), 0, GLuint(v[1]));
                glStencilMaskSeparate(side, GLuint(v[2]));
                glStencilOpSeparate(side, GLenum(v[3]), GLenum(v[4]), GLenum(v[5]));
            }
        for (size_t i = 0; i < draw.samplers.size(); ++i)
        {
            const Texture& texture = s.textures[i];
            if (const GLint location = glGetUniformLocation(program, draw.samplers[i].name.c_str()); location >= 0)
                glUniform1i(location, draw.samplers[i].unit);
            if (!texture.bound)
                continue;
            // The unit must be active before the call to SampledTexture, which binds any texture
            // it creates to the current unit.
            glActiveTexture(GL_TEXTURE0 + GLenum(draw.samplers[i].unit));
            glBindTexture(GLenum(texture.target), objects.SampledTexture(texture));
            // The sampler object overrides the texture's own settings, which lets the shared
            // texture be sampled with this draw's filters and wraps.
            glBindSampler(GLuint(draw.samplers[i].unit), objects.Sampler(texture));
        }
        glBindVertexArray(objects.VertexArray());
        for (int i = 0; i < kAttributes; ++i)
        {
            const Attribute& a = s.attributes[i];
            if (!a.enabled)
                continue;
            // The attribute pointer call takes over whichever array buffer is bound at that
            // moment, so the bind has to come before it.
            glBindBuffer(GL_ARRAY_BUFFER, objects.Buffer(size_t(a.buffer)));
            glEnableVertexAttribArray(GLuint(i));
            const void* pointer = reinterpret_cast<const void*>(uintptr_t(a.offset));
            // An integer attribute needs the call of its own; the other one would convert the
            // values to floating point for the shader.
            if (a.integer)
                glVertexAttribIPointer(GLuint(i), a.size, GLenum(a.type), a.stride, pointer);
            else
                glVertexAttribPointer(GLuint(i), a.size, GLenum(a.type), GLboolean(a.normalized), a.stride, pointer);
            glVertexAttribDivisor(GLuint(i), GLuint(a.divisor));
        }
        // Two instances are enough to make the draw an instanced one, whatever number the engine
        // drew.
        const GLsizei instances = s.instanced ? 2 : 1;
        if (s.indexType != 0)
        {
            // The index buffer binding is part of the vertex array, so it must be made again for
            // each draw, after that draw's vertex array is bound.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
            if (s.indexType == GL_UNSIGNED_INT)
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(values), values, GL_STATIC_DRAW);
            else
            {
                const uint16_t shorts[3] = {0, 1, 2};
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(shorts), shorts, GL_STATIC_DRAW);
            }
            glDrawElementsInstanced(GLenum(s.mode), 3, GLenum(s.indexType), nullptr, instances);
        }
        else
            glDrawArraysInstanced(GLenum(s.mode), 0, 3, instances);
        if (times != nullptr)
        {
            // Waiting for GL to finish puts this draw's work before the reading. The values are
            // points on the steady clock, not lengths: readings of 10.0 and 10.5 mean that the
            // second draw took 0.5 seconds.
            glFinish();
            times->push_back(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
        }
    }
    // Unbinding keeps the following deletion, and later buffer calls by others, from altering the
    // last draw's vertex array. The remaining GL state stays as the last draw left it.
    glBindVertexArray(0);
    glDeleteBuffers(1, &indices);
}
}
