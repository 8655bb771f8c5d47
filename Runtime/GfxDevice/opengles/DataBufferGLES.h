#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class DataBufferPoolGLES;
class GLESCallLayer;

// What a data buffer holds: 0 to 3 vertex buffers by update mode (3 copied on the GPU), 4 to 6
// index buffers, 7 and 10 other device buffers, 8 uniform buffers, 9 compute buffers.
constexpr int kDataBufferUsageCount = 11;
constexpr int kDataBufferUsageUniform = 8;
constexpr int kDataBufferUsageCompute = 9;
// The bind target of an invalid usage.
constexpr int kDataBufferNoTarget = int(0xdeaddead);

// The GL usage hint of a usage; GL_DYNAMIC_DRAW for an invalid one.
uint32_t DataBufferUsageHintGLES(int usage);
// The call layer's target index a usage binds to (the caps' copy-buffer targets and the Mali flag
// decide); kDataBufferNoTarget for an invalid usage.
int DataBufferBindTargetGLES(int usage);

// One GL buffer object with its size, usage and frame stamps; recycled through its pool, which
// knows from the stamps whether the GPU may still read it. GL work goes through the current call
// layer, on the thread that owns the context.
class DataBufferGLES
{
public:
    // Usages above 10 are reported and continue with GL_DYNAMIC_DRAW. With `clear` the storage is
    // made now and zeroed.
    DataBufferGLES(DataBufferPoolGLES& pool, uint32_t size, int usage, bool clear);
    // Deletes the GL buffer when there is one.
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    // New storage of `size` bytes (the same GL name after the first time), from `data` or undefined.
    void Allocate(uint32_t size, const void* data);
    // Storage of at least `size` bytes: made when missing or smaller.
    void Reserve(uint32_t size);
    // Writes bytes at an offset (storage made when missing; a whole-buffer write into missing
    // storage is the one allocation). Returns the frame written in.
    uint32_t Upload(uint32_t offset, uint32_t size, const void* data);
    void Touch();
    void* Map(uint32_t offset, uint32_t length, uint32_t access);
    void Flush(uint32_t offset, uint32_t length);
    // False when GL reports the contents lost while mapped.
    bool Unmap();
    void CopyFrom(DataBufferGLES& source, uint32_t sourceOffset, uint32_t destinationOffset, uint32_t size);
    void MarkUsedByGPU();
    // Hands the buffer back to its pool, which owns it from then on.
    void Release();
    // The GL name is dropped without a GL call (its context is gone); the storage is made again
    // on the next write.
    void ForgetStorage();

    bool IsInFlight() const;
    uint32_t GetGLName() const { return m_Name; }
    uint32_t GetSize() const { return m_Size; }
    int GetUsage() const { return m_Usage; }
    uint32_t GetGLUsage() const { return m_GLUsage; }
    bool IsAllocated() const { return m_Allocated; }
    bool IsMappedForReadingOnly() const { return m_MappedReadOnly; }
    uint32_t GetAllocationFrame() const { return m_AllocationFrame; }
    uint32_t GetWriteFrame() const { return m_WriteFrame; }
    uint32_t GetGPUUseFrame() const { return m_GPUUseFrame; }
    DataBufferPoolGLES& GetPool() const { return m_Pool; }

private:
    int Target() const { return DataBufferBindTargetGLES(m_Usage); }

    DataBufferPoolGLES& m_Pool;
    uint32_t m_Name = 0;
    uint32_t m_Size = 0;
    int m_Usage = 0;
    uint32_t m_GLUsage = 0;
    bool m_Allocated = false;
    bool m_MappedReadOnly = false;
    uint32_t m_AllocationFrame = 0;
    uint32_t m_WriteFrame = 0;
    uint32_t m_GPUUseFrame = 0;
};

// The process-wide pool of data buffers: released buffers wait per usage and size, those the GPU
// may still read wait on a pending list until a fence (or, without fences, a frame count) says
// their frame is done. Not locked: it lives on the context's thread.
class DataBufferPoolGLES
{
public:
    // Made on first use.
    static DataBufferPoolGLES& Get();
    static DataBufferPoolGLES* GetIfAny();
    // Deletes every buffer's GL object and frees the pool.
    static void Destroy();

    DataBufferGLES* Acquire(uint32_t size, int usage, bool clear);
    void Release(DataBufferGLES* buffer);
    // Once per device frame: retires signalled fences, fences this frame, moves buffers the GPU is
    // done with to their free lists and prunes idle ones every tenth frame.
    void AdvanceFrame();
    // Every pending and free buffer is freed without a GL call (their context is gone).
    void ForgetAll();
    // The GPU has finished all work sent (a full finish): no buffer is in flight any more.
    void FinishAll();

    uint32_t GetCurrentFrame() const { return m_CurrentFrame; }
    uint32_t GetCompletedFrame() const { return m_CompletedFrame; }
    bool IsInFlight(const DataBufferGLES& buffer) const;
    size_t GetPendingCount() const { return m_Pending.size(); }
    size_t GetFreeCount(int usage) const;
    size_t GetFenceCount() const { return m_Fences.size(); }

private:
    DataBufferPoolGLES() = default;
    ~DataBufferPoolGLES();
    void Prune();
    void FreeAll(bool deleteGLObjects);
    // A buffer the GPU is done with: into the free list of its usage, or freed when it has none.
    void MakeFree(DataBufferGLES* buffer);

    uint32_t m_CurrentFrame = 4;
    std::vector<DataBufferGLES*> m_Pending;
    std::multimap<uint32_t, DataBufferGLES*> m_Free[kDataBufferUsageCount];
    // {GL sync object, frame}, newest first.
    std::vector<std::pair<void*, uint32_t>> m_Fences;
    uint32_t m_CompletedFrame = 0;
};
