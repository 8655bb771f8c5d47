/*
 * This code sends GL state changes through a shadow copy of the context's state and drops calls
 * that would set what is already set. Reset puts the context into a known state and marks the
 * cache valid at its end; until then the setters that test m_CacheValid issue their calls
 * regardless of the records. Framebuffers and vertex arrays carry the key of the context that made
 * them, because GL doesn't share them between contexts. Deleting an object also corrects the
 * records that name it, since GL may hand the same name out again.
 */
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/GfxDevice/opengles/GLESCallMacros.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
using PolygonModeFunc = void (*)(GLenum, GLenum);

// m_Buffers holds generic and indexed bindings in one array. After the generic slots 0 to 5 come
// 64 uniform points (6 to 69), 4 transform feedback points (70 to 73), 24 storage points (74 to
// 97) and 8 atomic counter points (98 to 105). Each base derives from the one before, so changing
// a count moves the later ranges and the array must still hold them.
constexpr int kUniformPoints = 64;
constexpr int kTransformFeedbackPoints = 4;
constexpr int kStoragePoints = 24;
constexpr int kAtomicPoints = 8;
constexpr int kUniformBase = 6;
constexpr int kTransformFeedbackBase = kUniformBase + kUniformPoints;
constexpr int kStorageBase = kTransformFeedbackBase + kTransformFeedbackPoints;
constexpr int kAtomicBase = kStorageBase + kStoragePoints;

bool HasCompute()
{
    return (GetGraphicsCaps().shaderCaps & kShaderCapsCompute) != 0;
}

// Turns a requested target into the one really bound. With bufferCopyMode 2, requests for slots 1
// and 2 both use slot 2, with other modes both use slot 1; other indices pass through. BindBuffer
// and UnbindBuffer share this mapping, so record and GL target stay paired.
int EffectiveBufferTarget(int targetIndex)
{
    const GraphicsCapsGLES& gl = GetGraphicsCaps().gles;
    // Generic binds go to the target the caps chose, except on Mali GPUs.
    if (!gl.isMaliCopy && (targetIndex == gles::kBufferArray || targetIndex == gles::kBufferCopyWrite))
        return gl.bufferCopyMode == 2 ? gles::kBufferCopyWrite : gles::kBufferArray;
    return targetIndex;
}
}

void GLESCallLayer::UseProgram(uint32_t program, bool hasTessellation)
{
    // Stored before the early return, so the flag is current even when the program is already
    // bound.
    m_ProgramHasTessellation = hasTessellation;
    if (m_CacheValid && m_Program == program)
        return;
    m_Program = program;
    GLES_CALL(glUseProgram)
    (program);
}

// Target 0 is the draw binding, any other value the read binding. Unlike most setters this one
// doesn't look at m_CacheValid: the records alone decide, so code that distrusts them must
// overwrite them first. Two names of 0 count as equal whatever their keys.
void GLESCallLayer::BindFramebuffer(int target, const GLESContextObject& framebuffer)
{
    GLESContextObject& cached = m_Framebuffers[target == 0 ? 0 : 1];
    if ((framebuffer.name == 0 && cached.name == 0) || framebuffer == cached)
        return;
    // Where draw and read aren't separate, both indices map to GL_FRAMEBUFFER and one bind changes
    // both, hence both records are updated.
    const GLenum glTarget = m_Tables.FramebufferTarget(target == 0 ? 0 : 1);
    if (glTarget == GL_FRAMEBUFFER)
        m_Framebuffers[0] = m_Framebuffers[1] = framebuffer;
    else
        cached = framebuffer;
    // An object of another context is passed as 0xFFFFFFFF, so that a framebuffer of this context
    // with the same number isn't bound in its place. Names of 0 or below bind 0.
    GLuint name = 0;
    if (framebuffer.name > 0)
        name = framebuffer.key == m_ContextKey ? GLuint(framebuffer.name) : GLuint(-1);
    GLES_CALL(glBindFramebuffer)
    (glTarget, name);
}

// Bindings move away before the delete, because GL would otherwise fall back to 0 by itself and
// leave the records naming a dead object. The fallback is the default framebuffer, or 0 when that
// is the one being deleted.
void GLESCallLayer::DeleteFramebuffer(GLESContextObject& framebuffer, const GLESContextObject& defaultFramebuffer)
{
    if (framebuffer == GLESContextObject())
        return;
    const GLESContextObject none {0, m_ContextKey};
    const GLESContextObject fallback = framebuffer == defaultFramebuffer ? none : defaultFramebuffer;
    if (m_Framebuffers[0] == framebuffer)
        BindFramebuffer(0, fallback);
    // With a single GL_FRAMEBUFFER target the first rebind has already changed this record too, so
    // the test fails and no second bind is sent.
    if (m_Framebuffers[1] == framebuffer)
        BindFramebuffer(1, fallback);
    // A foreign framebuffer becomes an unused name, which glDeleteFramebuffers silently ignores.
    const GLuint name = framebuffer.key == m_ContextKey ? GLuint(framebuffer.name) : GLuint(-1);
    GLES_CALL(glDeleteFramebuffers)
    (1, &name);
    // The cleared handle makes a repeated delete return at the first test.
    framebuffer = GLESContextObject();
}

void GLESCallLayer::Enable(int bit)
{
    if (m_CacheValid && IsEnabled(bit))
        return;
    EnableAlways(bit);
}

void GLESCallLayer::Disable(int bit)
{
    if (m_CacheValid && !IsEnabled(bit))
        return;
    DisableAlways(bit);
}

// Sends the call without consulting the record, as Reset needs, and still updates it. The bit
// serves both as mask position and as table index: kEnableStencilTest is 14, so mask 0x4000 and
// kEnableCapability[14] belong together.
void GLESCallLayer::EnableAlways(int bit)
{
    m_EnableBits |= 1u << bit;
    GLES_CALL(glEnable)
    (gles::kEnableCapability[bit]);
}

void GLESCallLayer::DisableAlways(int bit)
{
    m_EnableBits &= ~(1u << bit);
    GLES_CALL(glDisable)
    (gles::kEnableCapability[bit]);
}

void GLESCallLayer::SetActiveTextureUnit(int unit)
{
    if (m_CacheValid && m_ActiveTextureUnit == unit)
        return;
    m_ActiveTextureUnit = unit;
    GLES_CALL(glActiveTexture)
    (GL_TEXTURE0 + GLenum(unit));
}

// Binds on whichever unit is active. The name alone decides whether to skip, as a GL texture keeps
// the target of its first bind; the target is recorded even on a skip, because
// UnbindTextureEverywhere needs it.
void GLESCallLayer::BindTexture(uint32_t name, uint32_t target)
{
    // The active unit is -1 early in Reset; clamping keeps the record index within 0 to 31.
    const int unit = std::clamp(m_ActiveTextureUnit, 0, 31);
    BoundTextureRecord& record = m_Textures[unit];
    const bool skip = m_CacheValid && record.name == name;
    record.target = target;
    if (skip)
        return;
    record.name = name;
    GLES_CALL(glBindTexture)
    (target, name);
}

void GLESCallLayer::BindTextureOnUnit(int unit, uint32_t name, uint32_t target)
{
    SetActiveTextureUnit(unit);
    BindTexture(name, target);
}

// Binds 0 on each unit whose record holds the name, using the target recorded there. This moves
// the active unit, so the previous one is restored afterwards, but only if something changed and a
// unit was known.
void GLESCallLayer::UnbindTextureEverywhere(uint32_t name)
{
    const int previous = m_ActiveTextureUnit;
    const int units = std::min(GetGraphicsCaps().maxTextureUnits, 32);
    bool changed = false;
    for (int unit = 0; unit < units; ++unit)
    {
        if (m_Textures[unit].name != name)
            continue;
        BindTextureOnUnit(unit, 0, m_Textures[unit].target);
        changed = true;
    }
    if (changed && previous >= 0)
        SetActiveTextureUnit(previous);
}

void GLESCallLayer::BindSampler(int unit, uint32_t sampler)
{
    if (m_CacheValid && m_Samplers[unit] == sampler)
        return;
    m_Samplers[unit] = sampler;
    GLES_CALL(glBindSampler)
    (GLuint(unit), sampler);
}

// Makes a sampler without binding it or touching the cache. Filters outside 0 to 2 are clamped,
// and minification comes from the table without mip levels.
uint32_t GLESCallLayer::CreateSampler(int filter, int wrapS, int wrapT, int wrapR)
{
    GLuint sampler = 0;
    GLES_CALL(glGenSamplers)
    (1, &sampler);
    filter = std::clamp(filter, 0, 2);
    // Mirror-once falls back to mirror where GL has no such mode: the enum would only raise an
    // error and leave the sampler repeating.
    const bool mirrorOnce = GetGraphicsCaps().hasMirrorOnce;
    auto wrap = [mirrorOnce](int mode) {
        // Only the low two bits count: mode 7 becomes 3, and then 2 if the caps lack mirror-once.
        mode &= 3;
        return GLint(gles::kWrapMode[mode == 3 && !mirrorOnce ? 2 : mode]);
    };
    GLES_CALL(glSamplerParameteri)
    (sampler, GL_TEXTURE_MAG_FILTER, GLint(gles::kMagFilter[filter]));
    GLES_CALL(glSamplerParameteri)
    (sampler, GL_TEXTURE_MIN_FILTER, GLint(gles::kMinFilterNoMips[filter]));
    GLES_CALL(glSamplerParameteri)
    (sampler, GL_TEXTURE_WRAP_S, wrap(wrapS));
    GLES_CALL(glSamplerParameteri)
    (sampler, GL_TEXTURE_WRAP_T, wrap(wrapT));
    GLES_CALL(glSamplerParameteri)
    (sampler, GL_TEXTURE_WRAP_R, wrap(wrapR));
    return sampler;
}

void GLESCallLayer::DeleteSampler(uint32_t sampler)
{
    if (sampler == 0)
        return;
    // The marker 0xFFFFFFFF stands for an unknown binding. The next BindSampler on such a unit
    // therefore reaches GL, even if a new sampler receives the deleted name.
    for (uint32_t& bound : m_Samplers)
        if (bound == sampler)
            bound = 0xFFFFFFFFu;
    GLES_CALL(glDeleteSamplers)
    (1, &sampler);
}

// The slot and the GL target must describe the same binding, which the callers ensure. A record of
// -1 means unknown and matches no real name, nor 0.
void GLESCallLayer::BindBufferCached(int cacheIndex, uint32_t glTarget, int32_t name)
{
    if (m_CacheValid && m_Buffers[cacheIndex] == name)
        return;
    m_Buffers[cacheIndex] = name;
    GLES_CALL(glBindBuffer)
    (glTarget, GLuint(name));
}

// Returns the GL target actually used, which may differ from the one asked for; later calls on
// this buffer must use the returned one.
uint32_t GLESCallLayer::BindBuffer(uint32_t name, int targetIndex)
{
    const int index = EffectiveBufferTarget(targetIndex);
    const uint32_t glTarget = gles::kBufferTarget[index];
    BindBufferCached(index, glTarget, int32_t(name));
    return glTarget;
}

// Sends the unbind whatever the record says.
void GLESCallLayer::UnbindBuffer(int targetIndex)
{
    const int index = EffectiveBufferTarget(targetIndex);
    m_Buffers[index] = 0;
    GLES_CALL(glBindBuffer)
    (gles::kBufferTarget[index], 0);
}

void GLESCallLayer::BindIndexBuffer(uint32_t name)
{
    BindBufferCached(gles::kBufferElementArray, GL_ELEMENT_ARRAY_BUFFER, int32_t(name));
}

// Common path of the indexed binds: the slot picks the record, the point goes to GL. There is no
// range check, so the point must stay below the count of its kind.
void GLESCallLayer::BindBufferBaseCached(int cacheIndex, uint32_t glTarget, int point, uint32_t name)
{
    int32_t& cached = m_Buffers[cacheIndex];
    if (m_CacheValid && cached == int32_t(name))
        return;
    cached = int32_t(name);
    GLES_CALL(glBindBufferBase)
    (glTarget, GLuint(point), name);
}

void GLESCallLayer::BindUniformBufferBase(int point, uint32_t name)
{
    // Point 3 uses slot 9. Point 64 would already be slot 70, the first transform feedback point.
    BindBufferBaseCached(kUniformBase + point, GL_UNIFORM_BUFFER, point, name);
}

void GLESCallLayer::BindTransformFeedbackBufferBase(int point, uint32_t name)
{
    BindBufferBaseCached(kTransformFeedbackBase + point, GL_TRANSFORM_FEEDBACK_BUFFER, point, name);
}

void GLESCallLayer::BindShaderStorageBufferBase(int point, uint32_t name)
{
    BindBufferBaseCached(kStorageBase + point, GL_SHADER_STORAGE_BUFFER, point, name);
}

void GLESCallLayer::BindAtomicCounterBufferBase(int point, uint32_t name)
{
    BindBufferBaseCached(kAtomicBase + point, GL_ATOMIC_COUNTER_BUFFER, point, name);
}

// Gives the name to use in the current context: 0 for no object, 0xFFFFFFFF for one of another
// context, so that a local object with the same number is never hit.
uint32_t GLESCallLayer::MappedName(const GLESContextObject& object) const
{
    if (object.name <= 0)
        return 0;
    return object.key == m_ContextKey ? uint32_t(object.name) : 0xFFFFFFFFu;
}

GLESContextObject GLESCallLayer::CreateVertexArray()
{
    GLuint name = 0;
    GLES_CALL(glGenVertexArrays)
    (1, &name);
    // The key ties the name to this context; MappedName compares it on every later use.
    return GLESContextObject {int32_t(name), m_ContextKey};
}

void GLESCallLayer::BindVertexArray(const GLESContextObject& vertexArray)
{
    // Two names of 0 match whatever their keys, since both mean the context's own vertex array.
    if (m_CacheValid && ((vertexArray.name == 0 && m_VertexArray.name == 0) || vertexArray == m_VertexArray))
        return;
    m_VertexArray = vertexArray;
    GLES_CALL(glBindVertexArray)
    (MappedName(vertexArray));
}

bool GLESCallLayer::IsVertexArray(const GLESContextObject& vertexArray)
{
    return GLES_CALL(glIsVertexArray)(MappedName(vertexArray)) == GL_TRUE;
}

// Only an object of the current context is deleted in GL; the handle is cleared in every case, so
// a foreign object is merely forgotten.
void GLESCallLayer::DeleteVertexArray(GLESContextObject& vertexArray)
{
    const GLuint name = MappedName(vertexArray);
    if (name != 0 && name != 0xFFFFFFFFu)
    {
        // GL returns to vertex array 0 when the bound one is deleted, so the record follows
        // without a bind call.
        if (m_VertexArray == vertexArray)
            m_VertexArray = GLESContextObject {0, m_ContextKey};
        GLES_CALL(glDeleteVertexArrays)
        (1, &name);
    }
    vertexArray = GLESContextObject {0, kNoContextKey};
}

// Unbinds the buffer wherever the records show it, deletes it and sets the handle to -1. Both 0
// and -1 count as nothing to delete, so a second call does nothing.
void GLESCallLayer::DeleteBuffer(int32_t& buffer)
{
    if (buffer == 0 || buffer == -1)
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    auto clear = [this, buffer](int index, GLenum target) {
        if (m_Buffers[index] != buffer)
            return;
        m_Buffers[index] = 0;
        GLES_CALL(glBindBuffer)
        (target, 0);
    };
    clear(gles::kBufferArray, GL_ARRAY_BUFFER);
    clear(gles::kBufferElementArray, GL_ELEMENT_ARRAY_BUFFER);
    // These targets exist only with their feature, so they are named to GL only under its cap.
    if (caps.gles.hasCopyBuffer)
    {
        clear(gles::kBufferCopyRead, GL_COPY_READ_BUFFER);
        clear(gles::kBufferCopyWrite, GL_COPY_WRITE_BUFFER);
    }
    if (HasCompute())
        clear(gles::kBufferDispatchIndirect, GL_DISPATCH_INDIRECT_BUFFER);
    if (caps.gles.hasDrawIndirect)
        clear(gles::kBufferDrawIndirect, GL_DRAW_INDIRECT_BUFFER);
    // Walks one range of indexed points; the loop index is the GL point, base plus index the
    // record.
    auto clearPoints = [this, buffer](int base, int count, GLenum target) {
        for (int i = 0; i < count; ++i)
        {
            if (m_Buffers[base + i] != buffer)
                continue;
            m_Buffers[base + i] = 0;
            GLES_CALL(glBindBufferBase)
            (target, GLuint(i), 0);
        }
    };
    clearPoints(kUniformBase, kUniformPoints, GL_UNIFORM_BUFFER);
    clearPoints(kTransformFeedbackBase, kTransformFeedbackPoints, GL_TRANSFORM_FEEDBACK_BUFFER);
    clearPoints(kStorageBase, kStoragePoints, GL_SHADER_STORAGE_BUFFER);
    clearPoints(kAtomicBase, kAtomicPoints, GL_ATOMIC_COUNTER_BUFFER);
    // The driver drops the attributes' binding of the deleted buffer; a new buffer that gets
    // its name must not match the cached record, or its pointers would never be set.
    for (VertexAttribute& attribute : m_Attributes)
        if (attribute.buffer == uint32_t(buffer))
            attribute.buffer = kNoAttributeBuffer;
    const GLuint name = GLuint(buffer);
    GLES_CALL(glDeleteBuffers)
    (1, &name);
    buffer = -1;
}

// A non-zero stride sources the slot from a buffer; a stride of 0 switches the array off and gives
// the slot a constant value, chosen by format and offset. Both forms are recorded, so repeating
// either is skipped.
void GLESCallLayer::SetVertexAttribute(int slot, uint32_t buffer, int format, int components, uint32_t stride,
    uintptr_t offset)
{
    const uint32_t bit = 1u << slot;
    if (stride != 0)
    {
        if (!m_CacheValid || (m_EnabledAttributes & bit) == 0)
        {
            m_EnabledAttributes |= bit;
            GLES_CALL(glEnableVertexAttribArray)
            (GLuint(slot));
        }
    }
    else
        DisableVertexAttribute(slot);
    // The record is compared only after the enable or disable above, because switching an array
    // off resets it and so forces the constant to be sent.
    VertexAttribute& cached = m_Attributes[slot];
    const VertexAttribute wanted {buffer, uint16_t(format), uint16_t(components), stride, offset};
    if (m_CacheValid && cached.buffer == wanted.buffer && cached.format == wanted.format &&
        cached.components == wanted.components && cached.stride == wanted.stride && cached.offset == wanted.offset)
        return;
    cached = wanted;
    const GLESEnumTables::VertexFormat& vertexFormat = m_Tables.GetVertexFormat(format);
    // glVertexAttribPointer captures whatever GL_ARRAY_BUFFER holds, so the buffer must be bound
    // first. The slot is used directly, not through EffectiveBufferTarget, which might choose the
    // copy-write target.
    BindBufferCached(gles::kBufferArray, GL_ARRAY_BUFFER, int32_t(buffer));
    if (stride != 0)
    {
        // With a buffer bound, GL reads this pointer as a byte offset into it.
        const void* pointer = reinterpret_cast<const void*>(offset);
        if ((vertexFormat.flags & 1) != 0)
            GLES_CALL(glVertexAttribIPointer)
        (GLuint(slot), components, vertexFormat.type, GLsizei(stride), pointer);
        else GLES_CALL(glVertexAttribPointer)(GLuint(slot), components, vertexFormat.type,
            (vertexFormat.flags & 2) != 0 ? GL_TRUE : GL_FALSE, GLsizei(stride),
            pointer);
        return;
    }
    // Here the offset selects a constant instead of an address. For a non-zero format, 0 gives
    // (0,0,0,1), 4 gives (1,0,0,0), 8 gives (1,1,1,1) and other offsets leave zeros. For format 0,
    // offset 0 gives (0,0,-1,0) and anything else (1,0,0,-1).
    float value[4] = {0, 0, 0, 0};
    if (format != 0)
    {
        if (offset == 0)
            value[3] = 1.0f;
        else if (offset == 4)
            value[0] = 1.0f;
        else if (offset == 8)
            value[0] = value[1] = value[2] = value[3] = 1.0f;
    }
    else if (offset != 0)
    {
        value[0] = 1.0f;
        value[3] = -1.0f;
    }
    else
        value[2] = -1.0f;
    GLES_CALL(glVertexAttrib4fv)
    (GLuint(slot), value);
}

// Clears the slot's record along with the array, so a later SetVertexAttribute sets its pointer
// again. An already disabled slot returns early and keeps its record, which is what lets an
// unchanged constant be skipped.
void GLESCallLayer::DisableVertexAttribute(int slot)
{
    const uint32_t bit = 1u << slot;
    if (m_CacheValid && (m_EnabledAttributes & bit) == 0)
        return;
    m_EnabledAttributes &= ~bit;
    m_Attributes[slot] = VertexAttribute {};
    GLES_CALL(glDisableVertexAttribArray)
    (GLuint(slot));
}

void GLESCallLayer::SetPatchVertices(int count)
{
    if (m_CacheValid && m_PatchVertices == count)
        return;
    m_PatchVertices = count;
    GLES_CALL(glPatchParameteri)
    (GL_PATCH_VERTICES, count);
}

// States are compared by address, not content: one edited in place under the same address and
// reference isn't sent again. A null state only forgets the record and leaves GL as it is, so the
// next real state is sent in full.
void GLESCallLayer::SetStencil(const gles::StencilStateGLES* state, int reference)
{
    if (state == m_Stencil && reference == m_StencilRef)
        return;
    m_Stencil = state;
    m_StencilRef = reference;
    if (state == nullptr)
        return;
    // Source byte 0 switches the test, byte 1 is the read mask of both faces and byte 2 the write
    // mask.
    if (state->source[0] != 0)
        Enable(gles::kEnableStencilTest);
    else
        Disable(gles::kEnableStencilTest);
    GLES_CALL(glStencilFuncSeparate)
    (GL_FRONT, state->frontFunc, reference, state->source[1]);
    // GL takes stencil fail, depth fail, pass, which isn't the order of the struct's fields.
    GLES_CALL(glStencilOpSeparate)
    (GL_FRONT, state->frontFail, state->frontZFail, state->frontPass);
    GLES_CALL(glStencilFuncSeparate)
    (GL_BACK, state->backFunc, reference, state->source[1]);
    GLES_CALL(glStencilOpSeparate)
    (GL_BACK, state->backFail, state->backZFail, state->backPass);
    GLES_CALL(glStencilMask)
    (state->source[2]);
}

void GLESCallLayer::SetWireframe(bool on)
{
    if (!GetGraphicsCaps().gles.hasPolygonMode)
        return;
    if (m_CacheValid && m_Wireframe == on)
        return;
    // Line polygons obey their own polygon offset switch, so it is turned on and off together with
    // the mode.
    m_Wireframe = on;
    if (on)
        Enable(gles::kEnablePolygonOffsetLine);
    else
        Disable(gles::kEnablePolygonOffsetLine);
    GLES_CALL_TYPED(glPolygonMode, PolygonModeFunc)
    (GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL);
}

// Mode 0 disables culling, 1 culls front faces and 2 back faces. Any other value is recorded but
// changes nothing in GL.
void GLESCallLayer::SetCullMode(int mode)
{
    if (m_CacheValid && m_CullMode == mode)
        return;
    m_CullMode = mode;
    if (mode == 0)
        Disable(gles::kEnableCullFace);
    else if (mode == 1 || mode == 2)
    {
        GLES_CALL(glCullFace)
        (mode == 1 ? GL_FRONT : GL_BACK);
        Enable(gles::kEnableCullFace);
    }
}

void GLESCallLayer::SetClipPlanes(uint32_t mask)
{
    if (!GetGraphicsCaps().gles.hasClipDistance)
        return;
    if (m_CacheValid && m_ClipPlanes == mask)
        return;
    // Only planes that differ are touched: going from 0b0011 to 0b0101 gives 0b0110, so plane 1 is
    // disabled and plane 2 enabled. Without a valid cache all eight are sent.
    const uint32_t changed = m_CacheValid ? (mask ^ m_ClipPlanes) : 0xFFu;
    for (int i = 0; i < 8; ++i)
    {
        if ((changed & (1u << i)) == 0)
            continue;
        if ((mask & (1u << i)) != 0)
            GLES_CALL(glEnable)
        (GL_CLIP_DISTANCE0 + GLenum(i));
        else GLES_CALL(glDisable)(GL_CLIP_DISTANCE0 + GLenum(i));
    }
    m_ClipPlanes = mask;
}

// Refuses kNoContextKey, the key of deleted vertex array handles, which must not match a current
// context.
bool GLESCallLayer::SetContextKey(uint32_t key)
{
    if (key == kNoContextKey)
        return false;
    m_ContextKey = key;
    return true;
}

// Every buffer target and indexed binding point unbound, and the cache told so.
void GLESCallLayer::ResetBufferBindings(const GraphicsCapsGLES& gl)
{
    ForgetRememberedArrayBuffer();
    // The generic slots start as unknown and become 0 only where the unbind below is really sent;
    // targets the device lacks stay at -1.
    for (int i = 0; i < 6; ++i)
        m_Buffers[i] = -1;
    GLES_CALL(glBindBuffer)
    (GL_ARRAY_BUFFER, 0);
    GLES_CALL(glBindBuffer)
    (GL_ELEMENT_ARRAY_BUFFER, 0);
    m_Buffers[gles::kBufferArray] = 0;
    m_Buffers[gles::kBufferElementArray] = 0;
    if (gl.hasDrawIndirect)
    {
        GLES_CALL(glBindBuffer)
        (GL_DRAW_INDIRECT_BUFFER, 0);
        m_Buffers[gles::kBufferDrawIndirect] = 0;
    }
    if (gl.hasCopyBuffer)
    {
        GLES_CALL(glBindBuffer)
        (GL_COPY_READ_BUFFER, 0);
        GLES_CALL(glBindBuffer)
        (GL_COPY_WRITE_BUFFER, 0);
        m_Buffers[gles::kBufferCopyRead] = 0;
        m_Buffers[gles::kBufferCopyWrite] = 0;
    }
    // Marks all points of a range as unknown but unbinds only those the device has, as a higher
    // index would raise a GL error. With 36 uniform bindings, points 0 to 35 are unbound while all
    // 64 records become -1, so the next bind to any of them reaches GL.
    auto resetPoints = [this](int base, int count, int limit, GLenum target) {
        for (int i = 0; i < count; ++i)
        {
            m_Buffers[base + i] = -1;
            if (i < limit)
                GLES_CALL(glBindBufferBase)
            (target, GLuint(i), 0);
        }
    };
    if (gl.hasUniformBuffers)
        resetPoints(kUniformBase, kUniformPoints, std::min(gl.maxUniformBufferBindings, kUniformPoints),
            GL_UNIFORM_BUFFER);
    if (gl.maxTransformFeedbackBuffers > 0)
        resetPoints(kTransformFeedbackBase, kTransformFeedbackPoints,
            std::min(gl.maxTransformFeedbackBuffers, kTransformFeedbackPoints), GL_TRANSFORM_FEEDBACK_BUFFER);
    if (HasCompute())
    {
        resetPoints(kStorageBase, kStoragePoints, std::min(gl.maxStorageBufferBindings, kStoragePoints),
            GL_SHADER_STORAGE_BUFFER);
        resetPoints(kAtomicBase, kAtomicPoints, std::min(gl.maxAtomicCounterBufferBindings, kAtomicPoints),
            GL_ATOMIC_COUNTER_BUFFER);
        GLES_CALL(glBindBuffer)
        (GL_DISPATCH_INDIRECT_BUFFER, 0);
        m_Buffers[gles::kBufferDispatchIndirect] = 0;
    }
}

// Brings the current context and the records to one known state. It must run with that context
// current, since the key is taken from it and the GL calls go to it.
void GLESCallLayer::Reset()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gl = caps.gles;
    m_ContextKey = CurrentContextKey();
    m_OwnerThread = std::this_thread::get_id();
    // Makes SetCullMode, SetWireframe, SetClipPlanes and the texture binds below send their calls
    // even where the old records seem to match.
    m_CacheValid = false;
    m_EnableBits = 0;

    GLES_CALL(glDisable)
    (GL_DEPTH_TEST);
    DisableAlways(gles::kEnableBlend);
    DisableAlways(gles::kEnableSampleAlphaToCoverage);
    DisableAlways(gles::kEnableStencilTest);
    DisableAlways(gles::kEnablePolygonOffsetFill);
    DisableAlways(gles::kEnableScissorTest);
    if (gl.hasSRGBWriteControl)
        DisableAlways(gles::kEnableFramebufferSRGB);
    EnableAlways(gles::kEnableDither);
    if (gles::IsDesktopLevel(m_Level) && caps.hasMultisampleFramebuffer)
        EnableAlways(gles::kEnableMultisample);
    if (gl.hasSeamlessCubeMap)
        EnableAlways(gles::kEnableTextureCubeMapSeamless);
    if (gl.hasProgramPointSize)
        EnableAlways(gles::kEnableProgramPointSize);

    // Depth testing is on but passes everything and writes nothing, so it has no effect until a
    // depth state is set.
    GLES_CALL(glDepthMask)
    (GL_FALSE);
    EnableAlways(gles::kEnableDepthTest);
    GLES_CALL(glDepthFunc)
    (GL_ALWAYS);
    GLES_CALL(glColorMask)
    (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLES_CALL(glBlendFuncSeparate)
    (GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    GLES_CALL(glBlendEquationSeparate)
    (GL_FUNC_ADD, GL_FUNC_ADD);
    for (GLenum face : {GL_FRONT, GL_BACK})
    {
        GLES_CALL(glStencilFuncSeparate)
        (face, GL_ALWAYS, 0, 255);
        GLES_CALL(glStencilOpSeparate)
        (face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    GLES_CALL(glStencilMask)
    (255);
    // With no state remembered, the next SetStencil call with a real state can't be skipped.
    m_Stencil = nullptr;
    m_StencilRef = 0;

    SetCullMode(2);
    GLES_CALL(glFrontFace)
    (GL_CW);
    if (gl.hasPolygonMode)
        SetWireframe(false);
    // Set here as well, because SetWireframe returns before touching the record when polygon modes
    // are missing; the clip planes below are handled the same way.
    m_Wireframe = false;
    SetClipPlanes(0);
    m_ClipPlanes = 0;

    // All records become unknown first; only units that really get sampler 0 are then recorded as
    // 0.
    for (uint32_t& sampler : m_Samplers)
        sampler = 0xFFFFFFFFu;
    if (gl.hasSamplerObjects)
    {
        const int units = std::min(caps.maxTextureUnits, 32);
        for (int unit = 0; unit < units; ++unit)
        {
            GLES_CALL(glBindSampler)
            (GLuint(unit), 0);
            m_Samplers[unit] = 0;
        }
    }

    ResetBufferBindings(gl);
    m_PatchVertices = -1;

    m_Program = 0;
    m_ProgramHasTessellation = false;
    GLES_CALL(glUseProgram)
    (0);

    // Counting down leaves unit 0 active at the end: with 16 units the loop runs from 15 to 0.
    m_ActiveTextureUnit = -1;
    for (int unit = std::min(caps.maxTextureUnits, 32) - 1; unit >= 0; --unit)
    {
        m_Textures[unit].name = 0;
        BindTextureOnUnit(unit, 0, GL_TEXTURE_2D);
    }

    // OpenGL ES 2.0 has no row length parameter in its core, so level ES20 skips the call.
    if (m_Level != kGLLevelES20)
        GLES_CALL(glPixelStorei)
    (GL_UNPACK_ROW_LENGTH, 0);
    // Alignment 1 means rows without padding: five RGB8 pixels take 15 bytes, where the GL default
    // of 4 would expect 16.
    GLES_CALL(glPixelStorei)
    (GL_PACK_ALIGNMENT, 1);
    GLES_CALL(glPixelStorei)
    (GL_UNPACK_ALIGNMENT, 1);

    // Bound with direct calls, because BindFramebuffer ignores m_CacheValid and would skip binding
    // 0 over a record of 0.
    m_Framebuffers[0] = m_Framebuffers[1] = GLESContextObject();
    const GLenum drawTarget = m_Tables.FramebufferTarget(0);
    GLES_CALL(glBindFramebuffer)
    (drawTarget, 0);
    m_Framebuffers[0] = GLESContextObject {0, m_ContextKey};
    // A second bind is needed only where the read binding is separate.
    if (drawTarget != GL_FRAMEBUFFER)
        GLES_CALL(glBindFramebuffer)
    (m_Tables.FramebufferTarget(1), 0);
    m_Framebuffers[1] = GLESContextObject {0, m_ContextKey};

    ResetVertexArrayState(gl);

    // Comes last: setting it earlier would let the setters above trust stale records.
    m_CacheValid = true;
}

// For use after code outside this class has changed framebuffer or vertex array bindings. Only
// those records are renewed; the rest of the cache stays in force.
void GLESCallLayer::ForgetOutsideBindings()
{
    // The name -2 equals neither 0 nor a real object, so the next BindFramebuffer always reaches
    // GL, even for framebuffer 0.
    m_Framebuffers[0] = m_Framebuffers[1] = GLESContextObject {-2, m_ContextKey};
    // The attributes reset are those of the context's own vertex-array object.
    ResetVertexArrayState(GetGraphicsCaps().gles);
}

// Returns to the default vertex array where the caps flag asks for it, then disables the attribute
// arrays. The bind has to come first, because both the index buffer and the array switches belong
// to the bound vertex array.
void GLESCallLayer::ResetVertexArrayState(const GraphicsCapsGLES& gl)
{
    if (gl.isLevel31OrAboveA)
    {
        // A default vertex array made in another context can't be used here, so 0 is bound and
        // recorded instead.
        const uint32_t vertexArray = MappedName(m_DefaultVertexArray);
        GLES_CALL(glBindVertexArray)
        (vertexArray != 0xFFFFFFFFu ? vertexArray : 0);
        m_VertexArray = vertexArray != 0 && vertexArray != 0xFFFFFFFFu ? m_DefaultVertexArray : GLESContextObject {0, m_ContextKey};
        // The index buffer binding is the vertex-array object's.
        GLES_CALL(glBindBuffer)
        (GL_ELEMENT_ARRAY_BUFFER, 0);
        m_Buffers[gles::kBufferElementArray] = 0;
    }
    const int attributes = std::min(gl.maxVertexAttributes, 15);
    for (int slot = 0; slot < attributes; ++slot)
        GLES_CALL(glDisableVertexAttribArray)
    (GLuint(slot));
    // Cleared together with the arrays, so the next SetVertexAttribute with a stride enables its
    // slot again.
    m_EnabledAttributes = 0;
    for (VertexAttribute& attribute : m_Attributes)
        attribute = VertexAttribute {};
}
