// The call layer's buffer-object operations.
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/GfxDevice/opengles/GLESCallMacros.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstring>
#include <vector>

namespace
{
// Some drivers misbehave while a buffer stays bound after its upload.
bool UnbindAfterUse()
{
    return GetGraphicsCaps().gles.unbindBuffersAfterUse;
}
}

// The new name goes straight through BufferData, so its first storage is bound through the cache
// and, where the caps ask for it, unbound again before the name is returned. A null data pointer
// makes GL allocate size bytes with undefined contents.
uint32_t GLESCallLayer::CreateBuffer(int targetIndex, size_t size, const void* data, uint32_t usageHint)
{
    GLuint name = 0;
    GLES_CALL(glGenBuffers)
    (1, &name);
    BufferData(name, targetIndex, size, data, usageHint);
    return name;
}

void GLESCallLayer::BufferData(uint32_t name, int targetIndex, size_t size, const void* data, uint32_t usageHint)
{
    // BindBuffer turns the table index into the GL target, so the upload hits the binding point
    // that was just bound.
    const uint32_t target = BindBuffer(name, targetIndex);
    GLES_CALL(glBufferData)
    (target, GLsizeiptr(size), data, usageHint);
    if (UnbindAfterUse())
        UnbindBuffer(targetIndex);
}

void GLESCallLayer::BufferSubData(uint32_t name, int targetIndex, size_t offset, size_t size, const void* data)
{
    const uint32_t target = BindBuffer(name, targetIndex);
    GLES_CALL(glBufferSubData)
    (target, GLintptr(offset), GLsizeiptr(size), data);
    if (UnbindAfterUse())
        UnbindBuffer(targetIndex);
}

void* GLESCallLayer::MapBufferRange(uint32_t name, int targetIndex, size_t offset, size_t length, uint32_t access)
{
    // Checked before binding, so a context without mapping gets null with no GL call made and the
    // cache untouched; ClearBuffer relies on that null to choose its other path.
    if (m_Entries[kGL_glMapBufferRange] == nullptr)
        return nullptr;
    const uint32_t target = BindBuffer(name, targetIndex);
    void* mapped = GLES_CALL(glMapBufferRange)(target, GLintptr(offset), GLsizeiptr(length), access);
    // A mapping belongs to the buffer object and not to the binding point, so the pointer stays
    // valid after the unbind. UnmapBuffer and FlushBufferRange take the name and bind it again.
    if (UnbindAfterUse())
        UnbindBuffer(targetIndex);
    return mapped;
}

bool GLESCallLayer::UnmapBuffer(uint32_t name, int targetIndex)
{
    if (m_Entries[kGL_glUnmapBuffer] == nullptr)
        return false;
    const uint32_t target = BindBuffer(name, targetIndex);
    // GL answers GL_FALSE when the contents were lost while mapped; the caller must then upload
    // them again.
    const bool kept = GLES_CALL(glUnmapBuffer)(target) == GL_TRUE;
    if (UnbindAfterUse())
        UnbindBuffer(targetIndex);
    return kept;
}

void GLESCallLayer::FlushBufferRange(uint32_t name, int targetIndex, size_t offset, size_t length)
{
    if (m_Entries[kGL_glFlushMappedBufferRange] == nullptr)
        return;
    const uint32_t target = BindBuffer(name, targetIndex);
    // GL counts this offset from the start of the mapped range: with a mapping at 256, offset 16
    // flushes from buffer byte 272.
    GLES_CALL(glFlushMappedBufferRange)
    (target, GLintptr(offset), GLsizeiptr(length));
    if (UnbindAfterUse())
        UnbindBuffer(targetIndex);
}

void GLESCallLayer::CopyBuffer(uint32_t source, uint32_t destination, size_t sourceOffset, size_t destinationOffset,
    size_t size)
{
    if (m_Entries[kGL_glCopyBufferSubData] == nullptr)
        return;
    // The copy targets are separate from the array and index bindings, so a copy leaves those as
    // they were. Both names stay bound here afterwards.
    BindBufferCached(gles::kBufferCopyWrite, GL_COPY_WRITE_BUFFER, int32_t(destination));
    BindBufferCached(gles::kBufferCopyRead, GL_COPY_READ_BUFFER, int32_t(source));
    GLES_CALL(glCopyBufferSubData)
    (GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, GLintptr(sourceOffset), GLintptr(destinationOffset), GLsizeiptr(size));
}

void GLESCallLayer::ClearBuffer(uint32_t name, int targetIndex, size_t offset, size_t length)
{
    // GL raises an error for mapping an empty range.
    if (length == 0)
        return;
    // Invalidating lets the driver drop the old bytes of the range, which is fine because the
    // memset writes the whole of it. A mapping that fails also gives null and falls through to the
    // upload.
    if (void* mapped = MapBufferRange(name, targetIndex, offset, length, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT))
    {
        memset(mapped, 0, length);
        UnmapBuffer(name, targetIndex);
        return;
    }
    // No write mapping (OpenGL ES 2.0): the zeros go up from memory.
    const std::vector<uint8_t> zeros(length, 0);
    BufferSubData(name, targetIndex, offset, length, zeros.data());
}
