// The OpenGL ES device's compute side: compute programs and their dispatch, compute buffers by
// their ids with counters in one shared atomic-counter buffer, random-write targets, and the
// memory barriers, issued only when a resource is used after a write no barrier has covered.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/ComputeShader.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// The GL bit of each barrier kind, in kind order.
constexpr uint32_t kBarrierBits[13] = {0x1, 0x2, 0x4, 0x8, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000,
    0x2000};
// The values index kBarrierBits and m_BarrierSerials; they are not GL bits. The table skips 0x10,
// so kBarrierImageAccess, 4, selects 0x20.
enum BarrierKind
{
    kBarrierTextureFetch = 3,
    kBarrierImageAccess = 4,
    kBarrierCommand = 5,
    kBarrierBufferUpdate = 8,
    kBarrierFramebuffer = 9,
    kBarrierAtomicCounter = 11,
    kBarrierShaderStorage = 12,
};
// A mask of GL barrier bits, 0x3C2F in hex. It lacks 0x40 and 0x200, so command and buffer-update
// barriers stay pending unless a caller enables them or issues them directly.
constexpr uint32_t kEnabledAfterIssue = 15407;
// In hex 0x382C, which also lacks the framebuffer bit 0x400: a dispatch leaves a pending
// framebuffer barrier for later work.
constexpr uint32_t kEnabledForDispatch = 14380;
// Room for 256 four-byte counters, so the last usable offset is 1020.
constexpr uint32_t kSharedCounterBytes = 1024;

bool HasCompute()
{
    return (GetGraphicsCaps().shaderCaps & kShaderCapsCompute) != 0;
}

using UniformSetter = void (*)(GLESCallLayer&, uint32_t program, int location, int count, const void* data);

// Gives entry points with differently typed pointers one signature, so they fit in a table. The
// count is in vectors, not in components. The glProgramUniform calls name their program, so it
// need not be current.
template<GLESEntryPoint Slot, typename Function, typename Value>
void VectorSetter(GLESCallLayer& layer, uint32_t program, int location, int count, const void* data)
{
    layer.Entry<Function>(Slot)(program, location, count, static_cast<const Value*>(data));
}

template<GLESEntryPoint Slot>
void MatrixSetter(GLESCallLayer& layer, uint32_t program, int location, int count, const void* data)
{
    using Function = void (*)(GLuint, GLint, GLsizei, GLboolean, const GLfloat*);
    // GL_FALSE means no transposing: the data must already be in column-major order.
    layer.Entry<Function>(Slot)(program, location, count, GL_FALSE, static_cast<const float*>(data));
}

using FloatV = void (*)(GLuint, GLint, GLsizei, const GLfloat*);
using IntV = void (*)(GLuint, GLint, GLsizei, const GLint*);
using UIntV = void (*)(GLuint, GLint, GLsizei, const GLuint*);

// The 21 setters: float vectors 1-4, float matrices by columns x rows (2-4 each), int and
// unsigned vectors 1-4.
const UniformSetter kFloatVectors[4] = {VectorSetter<kGL_glProgramUniform1fv, FloatV, float>,
    VectorSetter<kGL_glProgramUniform2fv, FloatV, float>, VectorSetter<kGL_glProgramUniform3fv, FloatV, float>,
    VectorSetter<kGL_glProgramUniform4fv, FloatV, float>};
// [columns - 2][rows - 2]; GL names a matrix columns x rows.
const UniformSetter kFloatMatrices[3][3] = {
    {MatrixSetter<kGL_glProgramUniformMatrix2fv>, MatrixSetter<kGL_glProgramUniformMatrix2x3fv>,
        MatrixSetter<kGL_glProgramUniformMatrix2x4fv>},
    {MatrixSetter<kGL_glProgramUniformMatrix3x2fv>, MatrixSetter<kGL_glProgramUniformMatrix3fv>,
        MatrixSetter<kGL_glProgramUniformMatrix3x4fv>},
    {MatrixSetter<kGL_glProgramUniformMatrix4x2fv>, MatrixSetter<kGL_glProgramUniformMatrix4x3fv>,
        MatrixSetter<kGL_glProgramUniformMatrix4fv>}};
// Indexed by component count minus one, as the other vector tables are: three components use entry
// 2.
const UniformSetter kIntVectors[4] = {VectorSetter<kGL_glProgramUniform1iv, IntV, int32_t>,
    VectorSetter<kGL_glProgramUniform2iv, IntV, int32_t>, VectorSetter<kGL_glProgramUniform3iv, IntV, int32_t>,
    VectorSetter<kGL_glProgramUniform4iv, IntV, int32_t>};
const UniformSetter kUIntVectors[4] = {VectorSetter<kGL_glProgramUniform1uiv, UIntV, uint32_t>,
    VectorSetter<kGL_glProgramUniform2uiv, UIntV, uint32_t>, VectorSetter<kGL_glProgramUniform3uiv, UIntV, uint32_t>,
    VectorSetter<kGL_glProgramUniform4uiv, UIntV, uint32_t>};
}

// Sends the pending barriers that the current mask allows and opens a new write serial. Suppose
// the serial is 5: a bind stamps its resource 6, and this call records 5 for the issued kinds and
// moves to 6. The stamp is then newer than the recorded 5, so the next use of that resource asks
// for a barrier. Run it after binding and just before the work.
void GfxDeviceGLES::IssuePendingBarriers()
{
    // Work issued after this point writes at the next serial, even when no barrier goes out now;
    // else its writes would look uncovered by every later barrier.
    if (m_PendingBarriers == 0)
    {
        ++m_WriteSerial;
        m_EnabledBarriers = kEnabledAfterIssue;
        return;
    }
    // Pending kinds outside the mask are kept, to go out once a caller enables them.
    const uint32_t issued = m_PendingBarriers & m_EnabledBarriers;
    if (issued != 0)
        m_CallLayer->Entry<decltype(&glMemoryBarrier)>(kGL_glMemoryBarrier)(issued);
    for (int kind = 0; kind < kBarrierKindCount; ++kind)
        if ((issued & kBarrierBits[kind]) != 0)
        {
            m_BarrierSerials[kind] = m_WriteSerial;
            m_PendingBarriers &= ~kBarrierBits[kind];
        }
    ++m_WriteSerial;
    // The mask lasts for one issue, so callers that need another must set it again before each
    // call.
    m_EnabledBarriers = kEnabledAfterIssue;
}

// Issues one barrier at once instead of queueing it. It is for accesses made right away, such as
// copies, uploads and maps, which cannot wait for IssuePendingBarriers. Recording the current
// serial before raising it marks writes up to now as covered for this kind.
void GfxDeviceGLES::BarrierIfWritten(uint64_t writeSerial, int kind)
{
    if (!IsNewer(writeSerial, kind) || !m_CallLayer)
        return;
    m_CallLayer->Entry<decltype(&glMemoryBarrier)>(kGL_glMemoryBarrier)(kBarrierBits[kind]);
    m_BarrierSerials[kind] = m_WriteSerial;
    ++m_WriteSerial;
    m_PendingBarriers &= ~kBarrierBits[kind];
}

void GfxDeviceGLES::FramebufferBarrierIfWritten(const RenderSurfaceBase* surface)
{
    BarrierIfWritten(surface, kBarrierFramebuffer);
}

void GfxDeviceGLES::BarrierIfWritten(const RenderSurfaceBase* surface, int kind)
{
    // glMemoryBarrier came with ES 3.1, so lower levels leave here.
    if (surface == nullptr || m_Level < kGLLevelES31)
        return;
    if (const TextureGLES* record = FindTexture(surface->textureID))
        BarrierIfWritten(record->writeSerial, kind);
}

// Gives null for an unknown id. Id 0 is one, since CreateBuffer does not register it.
BufferGLES* GfxDeviceGLES::FindComputeBuffer(ComputeBufferID handle) const
{
    auto found = m_ComputeBuffers.find(handle.m_ID);
    return found != m_ComputeBuffers.end() ? found->second : nullptr;
}

// Binds level 0 with all its layers for reading and writing, and counts the texture as written
// whether or not the shader stores to it. The barrier is queued here, so IssuePendingBarriers must
// follow before the work runs.
void GfxDeviceGLES::BindImageTexture(TextureID texture, int unit)
{
    if (!texture.IsValid() || !m_CallLayer)
        return;
    TextureGLES* record = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_TextureMutex);
        auto found = m_Textures.find(texture.m_ID);
        if (found != m_Textures.end())
            record = found->second.get();
    }
    if (record == nullptr || record->name == 0)
        return;
    uint32_t format = m_CallLayer->GetEnumTables().Format(record->format).internalFormat;
    uint32_t name = record->name;
    if (format == GL_SRGB8 || format == GL_SRGB8_ALPHA8)
    {
        // Images have no sRGB formats: the texture is written through a linear view of it.
        if (!GetGraphicsCaps().gles.hasTextureViews)
            return;
        format = format == GL_SRGB8 ? GL_RGB8 : GL_RGBA8;
        // The view is made on first use and kept in the record. glTextureView needs a generated
        // name that has not been bound yet, hence the glGenTextures call just before it.
        if (record->linearView == 0)
        {
            GLuint view = 0;
            m_CallLayer->Entry<decltype(&glGenTextures)>(kGL_glGenTextures)(1, &view);
            m_CallLayer->Entry<void (*)(GLuint, GLenum, GLuint, GLenum, GLuint, GLuint, GLuint, GLuint)>(
                kGL_glTextureView)(view, record->target, record->name, format, 0, uint32_t(record->mipCount), 0,
                uint32_t(record->depth));
            record->linearView = view;
        }
        name = record->linearView;
    }
    // The check must come before the new stamp, or it would compare this bind's own future write
    // instead of the earlier one.
    if (IsNewer(record->writeSerial, kBarrierImageAccess))
        m_PendingBarriers |= kBarrierBits[kBarrierImageAccess];
    record->writeSerial = m_WriteSerial + 1;
    m_CallLayer->Entry<decltype(&glBindImageTexture)>(kGL_glBindImageTexture)(
        uint32_t(unit), name, 0, GL_TRUE, 0, GL_READ_WRITE, format);
}

// Binds a compute buffer, queues the barriers its last write calls for and, if it has a counter,
// moves the count into the shared counter buffer. The form of the binding number picks the kind of
// bind. Negative counter arguments mean no counter. Written buffers are stamped with the next
// serial, which becomes current when IssuePendingBarriers runs.
void GfxDeviceGLES::BindComputeBuffer(ComputeBufferID handle, int binding, int counterBinding, int counterOffset,
    bool markUsed, bool written)
{
    BufferGLES* buffer = FindComputeBuffer(handle);
    if (buffer == nullptr || buffer->dataBuffer == nullptr || !buffer->computeRecord || !m_CallLayer)
        return;
    BufferGLES::ComputeRecord& state = *buffer->computeRecord;
    // 0x7FFFFFFF skips the data binding but still handles barriers and the counter.
    if (binding != 0x7FFFFFFF)
    {
        // Numbers from 0 to 0x3FFFFFFF are storage-buffer points. Those with the top bit are
        // texture units in the low 16 bits, so 0x80000003 is unit 3. The rest are image units in
        // the low 30 bits, so 0x40000002 is image unit 2.
        if (binding < 0x40000000 && binding >= 0)
            m_CallLayer->BindShaderStorageBufferBase(binding, buffer->dataBuffer->GetGLName());
        else if (GetGraphicsCaps().gles.hasTextureBuffer)
        {
            if (!state.bufferView.IsValid())
            {
                state.bufferView = CreateTextureID();
                TextureGLES& view = FindOrCreateTexture(state.bufferView, GL_TEXTURE_BUFFER);
                // BindImageTexture looks up its image format from this field, so it has to match
                // the format given to glTexBuffer below.
                view.format = 49;
                BindTextureForUpload(view);
                m_CallLayer->Entry<decltype(&glTexBuffer)>(kGL_glTexBuffer)(GL_TEXTURE_BUFFER,
                    m_CallLayer->GetEnumTables().Format(49).internalFormat, buffer->dataBuffer->GetGLName());
            }
            if ((uint32_t(binding) & 0x80000000u) != 0)
            {
                if (IsNewer(state.writeSerial, kBarrierTextureFetch))
                    m_PendingBarriers |= kBarrierBits[kBarrierTextureFetch];
                if (const TextureGLES* view = FindTexture(state.bufferView))
                    BindTextureWithSamplerGLES(m_DeviceState, *m_CallLayer, view->name, GL_TEXTURE_BUFFER, binding & 0xFFFF, -1);
            }
            else
                BindImageTexture(state.bufferView, binding & 0x3FFFFFFF);
        }
    }
    if (markUsed)
        buffer->dataBuffer->MarkUsedByGPU();
    if (IsNewer(state.writeSerial, kBarrierShaderStorage))
        m_PendingBarriers |= kBarrierBits[kBarrierShaderStorage];
    if ((state.flags & BufferGLES::ComputeRecord::kIndirectArguments) != 0 && IsNewer(state.writeSerial, kBarrierCommand))
        m_PendingBarriers |= kBarrierBits[kBarrierCommand];
    if (written)
    {
        state.writeSerial = m_WriteSerial + 1;
        buffer->dataBuffer->Touch();
    }
    // The sum keeps the counter inside the shared buffer: offset 1020 passes and 1024 does not.
    if (counterBinding < 0 || counterOffset < 0 || buffer->counterBuffer == nullptr ||
        uint32_t(counterOffset) + 4 > kSharedCounterBytes)
        return;
    // CopyComputeBufferCount reads both values later: a negative binding means there is no count
    // to copy, and the offset locates the shared slot.
    state.counterBinding = counterBinding;
    state.counterOffset = counterOffset;
    if (m_SharedCounters == nullptr)
    {
        m_SharedCounters = DataBufferPoolGLES::Get().Acquire(kSharedCounterBytes, kDataBufferUsageCompute, true);
        if (!m_SharedCounters->IsAllocated())
        {
            const std::vector<uint8_t> zeros(kSharedCounterBytes, 0);
            m_SharedCounters->Allocate(kSharedCounterBytes, zeros.data());
        }
    }
    // A counter that has not been given a value yet starts at zero; without storage, the copy
    // below would have nothing to read.
    if (!buffer->counterBuffer->IsAllocated())
    {
        const uint32_t zero = 0;
        buffer->counterBuffer->Allocate(4, &zero);
    }
    // Offsets are in bytes and slots are four bytes wide, so offset 8 is slot 2.
    const int slot = counterOffset / 4;
    BufferGLES* owner = m_CounterOwners[slot];
    if (owner != nullptr && owner != buffer && owner->computeRecord && owner->counterBuffer != nullptr)
    {
        // The slot's owner keeps its count in its own counter buffer from now on.
        BarrierIfWritten(owner->computeRecord->counterWriteSerial, kBarrierAtomicCounter);
        m_CallLayer->CopyBuffer(m_SharedCounters->GetGLName(), owner->counterBuffer->GetGLName(),
            size_t(owner->computeRecord->sharedSlot) * 4, 0, 4);
        owner->computeRecord->sharedSlot = -1;
        m_CounterOwners[slot] = nullptr;
    }
    // The count is already in place and nothing is copied, so its barrier can wait for the next
    // issue. In the other branch the copy runs now, and its barrier has to go out first.
    if (state.sharedSlot == slot)
    {
        if (IsNewer(state.counterWriteSerial, kBarrierAtomicCounter))
            m_PendingBarriers |= kBarrierBits[kBarrierAtomicCounter];
    }
    else
    {
        BarrierIfWritten(state.counterWriteSerial, kBarrierAtomicCounter);
        // The count comes from wherever it is live. A buffer moving from slot 5 to offset 8 has
        // bytes 20 to 23 copied to 8 to 11; a buffer without a slot brings the count from its own
        // counter buffer.
        if (state.sharedSlot >= 0)
            m_CallLayer->CopyBuffer(m_SharedCounters->GetGLName(), m_SharedCounters->GetGLName(),
                size_t(state.sharedSlot) * 4, size_t(counterOffset), 4);
        else
            m_CallLayer->CopyBuffer(buffer->counterBuffer->GetGLName(), m_SharedCounters->GetGLName(), 0,
                size_t(counterOffset), 4);
    }
    // The counter is written by the work that follows, like the buffer.
    state.counterWriteSerial = m_WriteSerial + 1;
    // The old slot is given up before sharedSlot changes. Otherwise two slots would name this
    // buffer, and a later bind to the old one would evict it by mistake.
    if (state.sharedSlot >= 0 && state.sharedSlot != slot)
        m_CounterOwners[state.sharedSlot] = nullptr;
    m_CounterOwners[slot] = buffer;
    state.sharedSlot = slot;
    // The whole shared buffer is bound, so the shader's own counter offset selects the slot.
    m_CallLayer->BindAtomicCounterBufferBase(counterBinding, m_SharedCounters->GetGLName());
}

// Writes part of a compute buffer into its current storage, without swapping it as UpdateBuffer
// may, so bytes outside the range need no carrying over. A size of 0 means up to the end: in a
// 100-byte buffer, offset 60 writes 40 bytes. The 64-bit sum below keeps the range check from
// wrapping.
void GfxDeviceGLES::UpdateBufferRange(GfxBuffer* base, const void* data, int size, int offset)
{
    BufferGLES* buffer = static_cast<BufferGLES*>(base);
    if (buffer == nullptr || !buffer->computeRecord || data == nullptr || offset < 0 || size < 0 || !m_CallLayer)
        return;
    const uint32_t bytes = size == 0 ? buffer->GetSize() - std::min<uint32_t>(uint32_t(offset), buffer->GetSize()) : uint32_t(size);
    if (uint64_t(offset) + bytes > buffer->GetSize())
        return;
    BufferGLES::ComputeRecord& state = *buffer->computeRecord;
    BarrierIfWritten(state.writeSerial, kBarrierBufferUpdate);
    // There is no old storage in this case, so TakeDataBuffer returns null and nothing needs
    // releasing.
    if (buffer->dataBuffer == nullptr)
        buffer->TakeDataBuffer(buffer->GetSize());
    buffer->dataBuffer->Upload(uint32_t(offset), bytes, data);
    buffer->definedEnd = std::max<size_t>(buffer->definedEnd, size_t(offset) + bytes);
    // The upload takes the current serial and not the next, because it happens now and not in work
    // still to be issued.
    state.writeSerial = m_WriteSerial;
    if (IsNewer(state.writeSerial, kBarrierBufferUpdate))
        m_PendingBarriers |= kBarrierBits[kBarrierBufferUpdate];
}

// The live count may be in the buffer's own counter or in a shared slot, so both get the value.
// Updating just the first would leave a bound counter running on from its old count.
void GfxDeviceGLES::SetBufferCounterValue(GfxBuffer* base, uint32_t value)
{
    BufferGLES* buffer = static_cast<BufferGLES*>(base);
    if (buffer == nullptr || !buffer->computeRecord || buffer->counterBuffer == nullptr || !m_CallLayer)
        return;
    buffer->counterBuffer->Upload(0, 4, &value);
    if (buffer->computeRecord->sharedSlot >= 0 && m_SharedCounters != nullptr)
        m_SharedCounters->Upload(uint32_t(buffer->computeRecord->sharedSlot) * 4, 4, &value);
}

// Writes the four-byte count into the destination at offset. A buffer whose counterBinding is
// still negative has no count to give, and nothing is written.
void GfxDeviceGLES::CopyComputeBufferCount(GfxBuffer* sourceBase, GfxBuffer* destinationBase, uint32_t offset)
{
    BufferGLES* source = static_cast<BufferGLES*>(sourceBase);
    BufferGLES* destination = static_cast<BufferGLES*>(destinationBase);
    if (source == nullptr || destination == nullptr || !source->computeRecord || !destination->computeRecord ||
        source->computeRecord->counterBinding < 0 || m_SharedCounters == nullptr || destination->dataBuffer == nullptr ||
        uint64_t(offset) + 4 > destination->GetSize() || !m_CallLayer)
        return;
    BarrierIfWritten(source->computeRecord->writeSerial, kBarrierBufferUpdate);
    BarrierIfWritten(source->computeRecord->counterWriteSerial, kBarrierAtomicCounter);
    BarrierIfWritten(destination->computeRecord->writeSerial, kBarrierBufferUpdate);
    // While the buffer holds a slot the shared copy is the current one; after an eviction the
    // count is back in its own counter buffer.
    if (source->computeRecord->sharedSlot >= 0)
        m_CallLayer->CopyBuffer(m_SharedCounters->GetGLName(), destination->dataBuffer->GetGLName(),
            size_t(source->computeRecord->counterOffset), offset, 4);
    else if (source->counterBuffer != nullptr)
        m_CallLayer->CopyBuffer(source->counterBuffer->GetGLName(), destination->dataBuffer->GetGLName(), 0, offset, 4);
}

void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (index < 0 || index > 7)
    {
        LogString("Random write target index out of bounds", 0, "", __LINE__, kLogModeWarning);
        return;
    }
    // The highest index used bounds the loops that bind and clear targets.
    m_RandomWriteHighest = std::max(m_RandomWriteHighest, index);
    m_RandomWrite[index].texture = texture;
    m_RandomWrite[index].buffer = ComputeBufferID();
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    if (index < 0 || index > 7)
    {
        LogString("Random write target index out of bounds", 0, "", __LINE__, kLogModeWarning);
        return;
    }
    m_RandomWriteHighest = std::max(m_RandomWriteHighest, index);
    m_RandomWrite[index].buffer = buffer;
    // The texture must be cleared: BindRandomWriteTargets tests it first, and a leftover one would
    // hide the buffer.
    m_RandomWrite[index].texture = TextureID();
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    for (int i = 0; i <= m_RandomWriteHighest; ++i)
        m_RandomWrite[i] = RandomWriteTarget {};
    // With -1 the loops run zero times until a target is set again.
    m_RandomWriteHighest = -1;
}

void GfxDeviceGLES::BindRandomWriteTargets()
{
    if ((GetGraphicsCaps().shaderCaps & kShaderCapsRandomWrite) == 0)
        return;
    for (int i = 0; i <= m_RandomWriteHighest; ++i)
    {
        if (m_RandomWrite[i].texture.IsValid())
            BindImageTexture(m_RandomWrite[i].texture, i);
        else if (m_RandomWrite[i].buffer.m_ID != 0)
            BindComputeBuffer(m_RandomWrite[i].buffer, i, -1, -1, false, true);
    }
    // Issued after the loop, so barriers queued by these binds go out before the draw and their
    // write stamps match the new serial.
    IssuePendingBarriers();
}

ComputeProgram* GfxDeviceGLES::CreateComputeProgram(const uint8_t* source, int size)
{
    if (!HasCompute() || source == nullptr || size <= 0 || !m_CallLayer)
        return nullptr;
    // The source comes with a length and may lack a terminator, while CompileShader takes a C
    // string.
    const std::string text(reinterpret_cast<const char*>(source), size_t(size));
    int32_t shader = int32_t(m_CallLayer->CompileShader(5, text.c_str()));
    if (!m_CallLayer->CheckShader(shader, 0))
    {
        if (shader > 0)
            m_CallLayer->DeleteShader(shader);
        return nullptr;
    }
    int32_t program = int32_t(m_CallLayer->CreateComputeProgram(uint32_t(shader)));
    // The shader object has served its purpose once linking has been tried, so it goes before the
    // result is checked and neither path leaks it.
    m_CallLayer->DeleteShader(shader);
    if (!m_CallLayer->CheckProgram(program))
    {
        LogString("ERROR: Unable to link compute shader!", 0, "", __LINE__, kLogModeError);
        if (program > 0)
            m_CallLayer->DeleteProgram(program);
        return nullptr;
    }
    // The caller owns the holder and gives it back through DestroyComputeProgram.
    ComputeProgram* holder = new ComputeProgram;
    holder->glProgram = uint32_t(program);
    return holder;
}

void GfxDeviceGLES::DestroyComputeProgram(ComputeProgram*& program)
{
    if (program == nullptr)
        return;
    if (m_CallLayer && program->glProgram != 0)
    {
        // GL keeps a deleted program alive while it is current, so it is unbound first.
        if (m_CallLayer->CurrentProgram() == program->glProgram)
            m_CallLayer->UseProgram(0, false);
        int32_t name = int32_t(program->glProgram);
        m_CallLayer->DeleteProgram(name);
    }
    delete program;
    program = nullptr;
}

void GfxDeviceGLES::SetComputeUniforms(ComputeProgram* program, const ComputeUniformDescription& uniform,
    int byteSize, const void* data)
{
    if (program == nullptr || data == nullptr || !m_CallLayer)
        return;
    // Sizes are compared in four-byte elements. An array of two 4x4 matrices expects 32, that is
    // 128 bytes. With 40 given, the first 32 are used after a warning; with 31, nothing is set,
    // since GL would read past the data.
    const int expected = uniform.columns * uniform.rows * uniform.arraySize;
    const int given = byteSize / 4;
    if (given > expected)
    {
        char message[200];
        snprintf(message, sizeof(message),
            "ComputeShader: Trying to set uniform with %i elements whereas only %i were expected. The excess data is "
            "being discarded.",
            given, expected);
        LogString(message, 0, "", __LINE__, kLogModeWarning);
    }
    else if (given < expected)
    {
        char message[200];
        snprintf(message, sizeof(message),
            "ComputeShader: Trying to set uniform with %i elements whereas %i were expected. Could not set uniform.",
            given, expected);
        LogString(message, 0, "", __LINE__, kLogModeError);
        return;
    }
    const int columns = uniform.columns, rows = uniform.rows;
    // Keeps the table indices below in range.
    if (columns < 1 || columns > 4 || rows < 1 || rows > 4)
        return;
    UniformSetter setter = nullptr;
    // One row means a vector. Otherwise a float matrix is picked by size: 4 columns and 3 rows
    // give kFloatMatrices[2][1], the 4x3 setter. A float with one column and several rows, or a
    // non-float with several rows, has no setter and is left unset.
    if (uniform.baseType == 0)
        setter = rows == 1 ? kFloatVectors[columns - 1] : columns >= 2 ? kFloatMatrices[columns - 2][rows - 2]
                                                                       : nullptr;
    else if (rows == 1)
        setter = uniform.baseType == 1 ? kIntVectors[columns - 1] : kUIntVectors[columns - 1];
    if (setter != nullptr)
        setter(*m_CallLayer, program->glProgram, uniform.location, uniform.arraySize, data);
}

// Binds a kernel's resources and queues their barriers, to be issued by the dispatch that follows.
// Kernel and state lists run in parallel, and the shorter one ends each loop. Read-only resources
// go before the written ones, so their checks see earlier writes and not the stamps this kernel's
// own writes receive.
void GfxDeviceGLES::UpdateComputeResources(const ComputeResourceLists& lists)
{
    if (lists.kernel == nullptr || lists.state == nullptr || !m_CallLayer)
        return;
    const ComputeShaderKernel& kernel = *lists.kernel;
    const ComputeKernelState& state = *lists.state;
    for (size_t i = 0; i < kernel.textures.size() && i < state.textures.size(); ++i)
    {
        const TextureID texture = state.textures[i].texture;
        if (!texture.IsValid())
            continue;
        const TextureGLES* record = FindTexture(texture);
        if (record == nullptr)
            continue;
        if (IsNewer(record->writeSerial, kBarrierTextureFetch))
            m_PendingBarriers |= kBarrierBits[kBarrierTextureFetch];
        // Through the device's unit records, which the draws' bindings trust.
        BindTextureWithSamplerGLES(m_DeviceState, *m_CallLayer, record->name, record->target, kernel.textures[i].bindPoint, -1);
    }
    for (size_t i = 0; i < kernel.buffers.size() && i < state.buffers.size(); ++i)
        if (const ComputeBuffer* buffer = state.buffers[i])
            BindComputeBuffer(buffer->GetID(), kernel.buffers[i].bindPoint, -1, -1, true, false);
    for (size_t i = 0; i < kernel.readWrite.size() && i < state.readWrite.size(); ++i)
    {
        const ComputeKernelState::ReadWriteSlot& slot = state.readWrite[i];
        const int binding = kernel.readWrite[i].bindPoint;
        // A negative binding also means a texture here. The mask removes the top bit, so
        // 0x80000002 becomes image unit 2.
        if ((slot.flags & ComputeKernelState::kSlotHoldsTexture) != 0 || binding < 0)
            BindImageTexture(slot.texture, binding & 0x7FFFFFFF);
        else if (slot.buffer != nullptr)
            BindComputeBuffer(slot.buffer->GetID(), binding, kernel.readWrite[i].counterBinding,
                kernel.readWrite[i].counterOffset, false, true);
    }
}

// Hands out ids disguised as pointers, which must not be dereferenced. Without compute support or
// sizes the handles come back null, and the update and destroy calls skip those.
void GfxDeviceGLES::CreateComputeConstantBuffers(int count, const uint32_t* sizes, void** handles)
{
    if (handles == nullptr || count <= 0)
        return;
    const bool compute = HasCompute() && sizes != nullptr;
    for (int i = 0; i < count; ++i)
    {
        handles[i] = nullptr;
        if (!compute)
            continue;
        const ComputeBufferID id = CreateComputeBufferID();
        // Storage is at least 16 bytes: a size of 4 takes 16, while 80 stays 80.
        m_ComputeConstantBuffers[id.m_ID] =
            DataBufferPoolGLES::Get().Acquire(std::max<uint32_t>(sizes[i], 16), kDataBufferUsageUniform, false);
        handles[i] = reinterpret_cast<void*>(uintptr_t(id.m_ID));
    }
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(int count, void** handles)
{
    if (handles == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        auto found = m_ComputeConstantBuffers.find(uint32_t(reinterpret_cast<uintptr_t>(handles[i])));
        // Handles whose buffers ReleaseComputeState has already dropped are no longer in the map
        // and are passed over as well.
        if (handles[i] == nullptr || found == m_ComputeConstantBuffers.end())
            continue;
        found->second->Release();
        m_ComputeConstantBuffers.erase(found);
        handles[i] = nullptr;
    }
}

// Uploads the changed buffers and binds them all the same way, changed or not, because other work
// may have used the binding points since. Bit i of dirtyMask stands for buffer i, so a mask of 5
// uploads buffers 0 and 2. A negative binding skips the buffer, upload included.
void GfxDeviceGLES::UpdateComputeConstantBuffers(int count, void** handles, uint32_t dirtyMask,
    const uint8_t* dataBase, const uint32_t* sizes, const uint32_t* offsets, const int* bindings)
{
    if (handles == nullptr || dataBase == nullptr || sizes == nullptr || offsets == nullptr || bindings == nullptr ||
        !m_CallLayer)
        return;
    for (int i = 0; i < count; ++i)
    {
        auto found = m_ComputeConstantBuffers.find(uint32_t(reinterpret_cast<uintptr_t>(handles[i])));
        if (bindings[i] < 0 || handles[i] == nullptr || found == m_ComputeConstantBuffers.end())
            continue;
        // A reference into the map: replacing the buffer below updates the entry, and the caller's
        // handle stays valid.
        DataBufferGLES*& buffer = found->second;
        // The index test comes first because shifting a 32-bit value by 32 or more is undefined.
        if (i < 32 && (dirtyMask & (1u << i)) != 0)
        {
            // A buffer a dispatch may still read is not written over: a fresh one takes the values.
            if (buffer->IsInFlight() || buffer->GetSize() < sizes[i])
            {
                buffer->Release();
                buffer = DataBufferPoolGLES::Get().Acquire(std::max<uint32_t>(sizes[i], 16), kDataBufferUsageUniform, false);
            }
            buffer->Upload(0, sizes[i], dataBase + offsets[i]);
        }
        buffer->MarkUsedByGPU();
        m_CallLayer->BindUniformBufferBase(bindings[i], buffer->GetGLName());
    }
}

// Resources must be bound beforehand, since their binds queue the barriers issued here. The mask
// is set just before the issue, which resets it.
void GfxDeviceGLES::DispatchComputeProgram(ComputeProgram* program, int x, int y, int z)
{
    if (program == nullptr || !m_CallLayer)
        return;
    m_CallLayer->UseProgram(program->glProgram, false);
    m_EnabledBarriers = kEnabledForDispatch;
    IssuePendingBarriers();
    m_CallLayer->Dispatch(uint32_t(x), uint32_t(y), uint32_t(z));
}

// The arguments come from a registered compute buffer; an unknown id makes the call do nothing.
void GfxDeviceGLES::DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID arguments, uint32_t offset)
{
    BufferGLES* buffer = FindComputeBuffer(arguments);
    if (program == nullptr || buffer == nullptr || buffer->dataBuffer == nullptr || !m_CallLayer)
        return;
    m_CallLayer->UseProgram(program->glProgram, false);
    // The dispatch's barriers leave the command barrier out: group counts a kernel wrote since the
    // last one are read behind one of their own.
    if (buffer->computeRecord && (buffer->computeRecord->flags & BufferGLES::ComputeRecord::kIndirectArguments) != 0)
        BarrierIfWritten(buffer->computeRecord->writeSerial, kBarrierCommand);
    m_EnabledBarriers = kEnabledForDispatch;
    IssuePendingBarriers();
    m_CallLayer->DispatchIndirect(buffer->dataBuffer->GetGLName(), offset);
}

// Prepares an indirect draw without drawing. The command barrier is queued and the mask set, so
// the next IssuePendingBarriers sends it, and that must happen before the draw reads its
// arguments. Null means the draw cannot be made. The device keeps ownership of the returned
// buffer.
BufferGLES* GfxDeviceGLES::BeginIndirectDraw(ComputeBufferID arguments)
{
    if (!m_CallLayer || arguments.m_ID == 0 || !GetGraphicsCaps().gles.hasDrawIndirect)
        return nullptr;
    BufferGLES* buffer = FindComputeBuffer(arguments);
    if (buffer == nullptr || buffer->dataBuffer == nullptr)
        return nullptr;
    // Arguments a shader wrote since the last command barrier are read only behind one.
    if (buffer->computeRecord && (buffer->computeRecord->flags & BufferGLES::ComputeRecord::kIndirectArguments) != 0 &&
        IsNewer(buffer->computeRecord->writeSerial, kBarrierCommand))
        m_PendingBarriers |= kBarrierBits[kBarrierCommand];
    m_EnabledBarriers = kEnabledForIndirectDraw;
    return buffer;
}

// Returns the compute constant buffers and the shared counters to the pool, so it has to run while
// the pool exists, as DestroyBufferPool arranges.
void GfxDeviceGLES::ReleaseComputeState()
{
    for (auto& [id, buffer] : m_ComputeConstantBuffers)
        buffer->Release();
    m_ComputeConstantBuffers.clear();
    if (m_SharedCounters != nullptr)
        m_SharedCounters->Release();
    // Null makes the next counter bind acquire a new shared buffer.
    m_SharedCounters = nullptr;
    for (BufferGLES*& owner : m_CounterOwners)
    {
        // Without this reset, a later bind would take the count from a slot of a shared buffer
        // that has been released, instead of from the buffer's own counter.
        if (owner != nullptr && owner->computeRecord)
            owner->computeRecord->sharedSlot = -1;
        owner = nullptr;
    }
}
