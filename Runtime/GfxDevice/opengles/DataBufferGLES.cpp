/*
 * Wraps GL buffer objects and recycles them through a pool. A buffer gets its storage at the first
 * write, map or copy and notes the pool's frame number when it is written or used by the GPU.
 * Released buffers wait in the pending list while the GPU may still read them, then move to a free
 * list per usage, from which Acquire serves later requests. AdvanceFrame drives this: it polls
 * fences, raises the completed frame, frees pending buffers and regularly prunes idle ones.
 */
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"

#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstring>

namespace
{
const uint32_t kUsageHints[kDataBufferUsageCount] = {GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW, GL_STATIC_COPY,
    GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW, GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW};

DataBufferPoolGLES* s_Pool = nullptr;

#define POOL_GL(layer, name) (layer).Entry<decltype(&::name)>(kGL_##name)
}

uint32_t DataBufferUsageHintGLES(int usage)
{
    return usage >= 0 && usage < kDataBufferUsageCount ? kUsageHints[usage] : uint32_t(GL_DYNAMIC_DRAW);
}

// Index usages 4 to 6 fall back to the element-array target and not to the plain array target.
// Where the copy-write target is used, binding a buffer for an upload leaves the vertex array's
// element binding alone.
int DataBufferBindTargetGLES(int usage)
{
    const GraphicsCapsGLES& gl = GetGraphicsCaps().gles;
    const int generic = gl.hasCopyBuffer ? gles::kBufferCopyWrite : gles::kBufferArray;
    switch (usage)
    {
    case 3:
    case 7:
    case 8:
    case 9:
    case 10: return generic;
    case 0:
    case 1:
    case 2: return gl.isMaliCopy ? gles::kBufferArray : generic;
    case 4:
    case 5:
    case 6: return gl.isMaliCopy || !gl.hasCopyBuffer ? gles::kBufferElementArray : gles::kBufferCopyWrite;
    default: return kDataBufferNoTarget;
    }
}

// Without clear only the size is recorded and no GL object is made. An invalid usage is logged but
// still constructed; it has no bind target, so Allocate does nothing for it.
DataBufferGLES::DataBufferGLES(DataBufferPoolGLES& pool, uint32_t size, int usage, bool clear)
    : m_Pool(pool), m_Size(size), m_Usage(usage)
{
    if (usage < 0 || usage >= kDataBufferUsageCount)
        ConsolePrintf("ERROR: Invalid DataBufferGLES usage: %d", usage);
    m_GLUsage = DataBufferUsageHintGLES(usage);
    if (clear)
    {
        Allocate(size, nullptr);
        if (GLESCallLayer* layer = GetCurrentCallLayer(); layer != nullptr && m_Name != 0 && Target() != kDataBufferNoTarget)
            layer->ClearBuffer(m_Name, Target(), 0, size);
    }
}

DataBufferGLES::~DataBufferGLES()
{
    GLESCallLayer* layer = GetCurrentCallLayer();
    // A name of 0 means there is nothing to delete, which is how ForgetStorage keeps names of a
    // lost context away from the GL.
    if (m_Name != 0 && layer != nullptr)
    {
        int32_t name = int32_t(m_Name);
        layer->DeleteBuffer(name);
    }
}

// The first call creates the GL object; later calls keep its name but replace the whole storage,
// so old contents are lost. Without a layer or target nothing changes, which is why callers test
// m_Allocated afterwards.
void DataBufferGLES::Allocate(uint32_t size, const void* data)
{
    GLESCallLayer* layer = GetCurrentCallLayer();
    const int target = Target();
    if (layer == nullptr || target == kDataBufferNoTarget)
        return;
    if (m_Name == 0)
        m_Name = layer->CreateBuffer(target, size, data, m_GLUsage);
    else
        layer->BufferData(m_Name, target, size, data, m_GLUsage);
    m_Size = size;
    m_AllocationFrame = m_Pool.GetCurrentFrame();
    m_Allocated = true;
}

// Grows but never shrinks, and growing discards the contents.
void DataBufferGLES::Reserve(uint32_t size)
{
    if (!m_Allocated || size > m_Size)
        Allocate(size, nullptr);
}

uint32_t DataBufferGLES::Upload(uint32_t offset, uint32_t size, const void* data)
{
    // Nothing outside the storage is written.
    if (uint64_t(offset) + size > m_Size)
        return m_WriteFrame;
    if (!m_Allocated)
    {
        // A first upload of the whole buffer creates the storage and fills it in one call; a
        // partial one needs empty storage first.
        if (offset == 0 && size == m_Size)
        {
            Allocate(m_Size, data);
            m_WriteFrame = m_Pool.GetCurrentFrame();
            return m_WriteFrame;
        }
        Allocate(m_Size, nullptr);
    }
    GLESCallLayer* layer = GetCurrentCallLayer();
    if (data != nullptr && size > 0 && layer != nullptr && m_Allocated)
        layer->BufferSubData(m_Name, Target(), offset, size, data);
    m_WriteFrame = m_Pool.GetCurrentFrame();
    return m_WriteFrame;
}

void DataBufferGLES::Touch()
{
    m_WriteFrame = m_Pool.GetCurrentFrame();
}

void* DataBufferGLES::Map(uint32_t offset, uint32_t length, uint32_t access)
{
    if (!m_Allocated)
        Allocate(m_Size, nullptr);
    GLESCallLayer* layer = GetCurrentCallLayer();
    if (layer == nullptr || !m_Allocated || uint64_t(offset) + length > m_Size)
        return nullptr;
    // Remembered for Unmap, so that a mapping for reading only does not count as a write.
    m_MappedReadOnly = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0;
    return layer->MapBufferRange(m_Name, Target(), offset, length, access);
}

void DataBufferGLES::Flush(uint32_t offset, uint32_t length)
{
    GLESCallLayer* layer = GetCurrentCallLayer();
    if (layer != nullptr && m_Allocated && GetGraphicsCaps().gles.hasMapBufferRange)
        layer->FlushBufferRange(m_Name, Target(), offset, length);
}

bool DataBufferGLES::Unmap()
{
    GLESCallLayer* layer = GetCurrentCallLayer();
    if (layer == nullptr || !m_Allocated)
        return false;
    // The result is passed on because GL can lose the contents while a buffer is mapped; after
    // false the caller has to write the data again.
    const bool kept = layer->UnmapBuffer(m_Name, Target());
    if (!m_MappedReadOnly)
        m_WriteFrame = m_Pool.GetCurrentFrame();
    return kept;
}

void DataBufferGLES::CopyFrom(DataBufferGLES& source, uint32_t sourceOffset, uint32_t destinationOffset, uint32_t size)
{
    // The destination gets storage on demand, but a source without storage has nothing to copy and
    // ends the call.
    if (!m_Allocated)
        Allocate(m_Size, nullptr);
    GLESCallLayer* layer = GetCurrentCallLayer();
    if (layer == nullptr || !m_Allocated || !source.m_Allocated || uint64_t(sourceOffset) + size > source.m_Size ||
        uint64_t(destinationOffset) + size > m_Size)
        return;
    layer->CopyBuffer(source.m_Name, m_Name, sourceOffset, destinationOffset, size);
    m_WriteFrame = m_Pool.GetCurrentFrame();
}

// Has to be called for GPU work that reads the buffer: Release looks at this frame, and without it
// the buffer could be handed out again while still in use.
void DataBufferGLES::MarkUsedByGPU()
{
    m_GPUUseFrame = m_Pool.GetCurrentFrame();
}

// The pool takes the buffer back and may delete it or give it to another caller, so the pointer
// must not be used afterwards.
void DataBufferGLES::Release()
{
    m_Pool.Release(this);
}

void DataBufferGLES::ForgetStorage()
{
    m_Name = 0;
    m_Allocated = false;
}

bool DataBufferGLES::IsInFlight() const
{
    return m_Pool.IsInFlight(*this);
}

// Creates the pool on first use without a lock; after Destroy the next call makes a new one.
DataBufferPoolGLES& DataBufferPoolGLES::Get()
{
    if (s_Pool == nullptr)
        s_Pool = new DataBufferPoolGLES();
    return *s_Pool;
}

DataBufferPoolGLES* DataBufferPoolGLES::GetIfAny()
{
    return s_Pool;
}

void DataBufferPoolGLES::Destroy()
{
    delete s_Pool;
    s_Pool = nullptr;
}

DataBufferPoolGLES::~DataBufferPoolGLES()
{
    // Runs while the layer can still delete the GL buffers; the fences that remain are deleted
    // after that.
    FreeAll(true);
    GLESCallLayer* layer = GetCurrentCallLayer();
    if (layer != nullptr && GetGraphicsCaps().gles.hasFenceSync)
    {
        for (const auto& fence : m_Fences)
        {
            GLsync sync = static_cast<GLsync>(fence.first);
            POOL_GL(*layer, glDeleteSync)
            (sync);
        }
    }
    m_Fences.clear();
}

// With frame 5 completed and frame 8 current, buffers last used in frames 6 to 8 are in flight,
// and one used in frame 5 is free.
bool DataBufferPoolGLES::IsInFlight(const DataBufferGLES& buffer) const
{
    const uint32_t used = buffer.GetGPUUseFrame();
    return used > m_CompletedFrame && used <= m_CurrentFrame;
}

size_t DataBufferPoolGLES::GetFreeCount(int usage) const
{
    return usage >= 0 && usage < kDataBufferUsageCount ? m_Free[usage].size() : 0;
}

// Takes the smallest free buffer that is large enough, or makes a new one. The result can be
// larger than asked for, and without clear a reused buffer still holds its old contents.
DataBufferGLES* DataBufferPoolGLES::Acquire(uint32_t size, int usage, bool clear)
{
    const uint32_t minimum = uint32_t(std::max(GetGraphicsCaps().gles.constant64, 0));
    if (usage >= 0 && usage < kDataBufferUsageCount)
    {
        std::multimap<uint32_t, DataBufferGLES*>& free = m_Free[usage];
        const auto found = free.lower_bound(size);
        if (found != free.end())
        {
            // Compute buffers fit exactly; others may be up to half as large again (or the minimum).
            const uint32_t limit =
                usage == kDataBufferUsageCompute ? size : std::max(uint32_t(uint64_t(size) * 3 / 2), minimum);
            if (found->first <= limit)
            {
                DataBufferGLES* buffer = found->second;
                free.erase(found);
                if (clear)
                {
                    // Only the requested bytes are cleared, not the rest of a larger buffer. If
                    // mapping fails, the call layer clears the range instead.
                    if (void* bytes = buffer->Map(0, size, GL_MAP_WRITE_BIT))
                    {
                        memset(bytes, 0, size);
                        buffer->Unmap();
                    }
                    else if (GLESCallLayer* layer = GetCurrentCallLayer(); layer != nullptr && buffer->IsAllocated())
                        layer->ClearBuffer(buffer->GetGLName(), DataBufferBindTargetGLES(usage), 0, size);
                }
                return buffer;
            }
        }
    }
    const uint32_t made = usage == kDataBufferUsageCompute ? size : std::max(size, minimum);
    return new DataBufferGLES(*this, made, usage, clear);
}

// Release a buffer once per Acquire: a second entry in the lists would give the same buffer to two
// callers.
void DataBufferPoolGLES::Release(DataBufferGLES* buffer)
{
    if (buffer == nullptr)
        return;
    if (IsInFlight(*buffer))
        m_Pending.push_back(buffer);
    else
        MakeFree(buffer);
}

void DataBufferPoolGLES::MakeFree(DataBufferGLES* buffer)
{
    const int usage = buffer->GetUsage();
    // An invalid usage has no free list to index, so such a buffer is deleted.
    if (usage >= 0 && usage < kDataBufferUsageCount)
        m_Free[usage].emplace(buffer->GetSize(), buffer);
    else
        delete buffer;
}

void DataBufferPoolGLES::AdvanceFrame()
{
    GLESCallLayer* layer = GetCurrentCallLayer();
    if (layer != nullptr && GetGraphicsCaps().gles.hasFenceSync)
    {
        // New fences go in at the front, so the oldest is at the back. The wait has a zero timeout
        // and only polls; the first unsignaled fence ends the loop, since later ones cannot have
        // finished before it.
        while (!m_Fences.empty())
        {
            const std::pair<void*, uint32_t> oldest = m_Fences.back();
            GLsync sync = static_cast<GLsync>(oldest.first);
            if (POOL_GL(*layer, glClientWaitSync)(sync, 0, 0) != GL_ALREADY_SIGNALED)
                break;
            // A full finish may have counted further already.
            m_CompletedFrame = std::max(m_CompletedFrame, oldest.second);
            POOL_GL(*layer, glDeleteSync)
            (sync);
            m_Fences.pop_back();
        }
        // Tagged with the frame that is ending, before the counter moves on. If no fence could be
        // made, the next one that signals covers this frame as well.
        if (GLsync sync = POOL_GL(*layer, glFenceSync)(GL_SYNC_GPU_COMMANDS_COMPLETE, 0))
            m_Fences.insert(m_Fences.begin(), {sync, m_CurrentFrame});
    }
    else
        ++m_CompletedFrame;
    ++m_CurrentFrame;
    // Checked after both counters have moved, so buffers whose frame has just completed become
    // free in this call.
    std::vector<DataBufferGLES*> stillPending;
    for (DataBufferGLES* buffer : m_Pending)
    {
        if (IsInFlight(*buffer))
            stillPending.push_back(buffer);
        else
            MakeFree(buffer);
    }
    m_Pending.swap(stillPending);
    if (m_CurrentFrame % 10 == 0)
        Prune();
}

void DataBufferPoolGLES::Prune()
{
    // Large buffers leave after fewer idle frames: 300,000 bytes or more after 9, 60 bytes after 59.
    for (std::multimap<uint32_t, DataBufferGLES*>& free : m_Free)
    {
        for (auto it = free.begin(); it != free.end();)
        {
            DataBufferGLES* buffer = it->second;
            // Counted from the last GPU use, not from the release. A buffer of 63,000 bytes scores
            // about 10.5 and leaves after 49 idle frames, or at the next tenth frame, when this
            // runs.
            const double idle = double(m_CurrentFrame - buffer->GetGPUUseFrame());
            if (!IsInFlight(*buffer) && idle + std::min(double(buffer->GetSize()) * 0.00016666666, 50.0) >= 59.0)
            {
                delete buffer;
                it = free.erase(it);
            }
            else
                ++it;
        }
    }
}

// Reaches only pending and free buffers; those still held by callers are not touched.
void DataBufferPoolGLES::FreeAll(bool deleteGLObjects)
{
    auto free = [deleteGLObjects](DataBufferGLES* buffer) {
        // Clears the name before the delete, so the destructor makes no GL call for an object that
        // went with its context.
        if (!deleteGLObjects)
            buffer->ForgetStorage();
        delete buffer;
    };
    for (DataBufferGLES* buffer : m_Pending)
        free(buffer);
    m_Pending.clear();
    for (std::multimap<uint32_t, DataBufferGLES*>& list : m_Free)
    {
        for (const auto& entry : list)
            free(entry.second);
        list.clear();
    }
}

void DataBufferPoolGLES::ForgetAll()
{
    FreeAll(false);
    // The fences went with the context too.
    m_Fences.clear();
}

// Does not wait for the GPU itself: the caller must have finished all GL work, because every
// pending buffer becomes reusable at once.
void DataBufferPoolGLES::FinishAll()
{
    m_CompletedFrame = m_CurrentFrame;
    for (DataBufferGLES* buffer : m_Pending)
        MakeFree(buffer);
    m_Pending.clear();
}
