#pragma once

#include <cstddef>

class StackAllocator;

// The interface every engine allocator implements. The memory manager hands each request to
// one of these; it always passes an alignment that is a power of two and at least 16.
class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name)
        : m_Name(name) {}
    virtual ~BaseAllocator();

    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void* Reallocate(void* ptr, size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* ptr) = 0;
    // Frees the block only when this allocator owns it.
    virtual bool TryDeallocate(void* ptr);
    virtual bool OwnsBlock(const void* ptr) const = 0;
    // The size that was requested for the block.
    virtual size_t GetBlockSize(const void* ptr) const = 0;
    virtual bool IsActive() const { return true; }

    virtual size_t GetAllocatedBytes() const { return m_AllocatedBytes; }
    virtual size_t GetReservedBytes() const { return m_ReservedBytes; }
    virtual size_t GetPeakAllocatedBytes() const { return m_PeakAllocatedBytes; }
    virtual size_t GetBookkeepingBytes() const { return m_BookkeepingBytes; }
    virtual size_t GetAllocationCount() const { return m_AllocationCount; }

    // Per-thread and per-frame hooks; only the temporary allocators give them meaning.
    virtual void AttachThread(StackAllocator*) {}
    virtual void DetachThread() {}
    virtual void AdvanceFrame(bool /*final*/) {}

    const char* GetName() const { return m_Name; }

protected:
    void RegisterAllocation(size_t size, size_t overhead)
    {
        ++m_AllocationCount;
        m_AllocatedBytes += size;
        m_ReservedBytes += size + overhead;
        m_BookkeepingBytes += overhead;
        if (m_AllocatedBytes > m_PeakAllocatedBytes)
            m_PeakAllocatedBytes = m_AllocatedBytes;
    }
    void UnregisterAllocation(size_t size, size_t overhead)
    {
        --m_AllocationCount;
        m_AllocatedBytes -= size;
        m_ReservedBytes -= size + overhead;
        m_BookkeepingBytes -= overhead;
    }

    // The count and the allocated bytes are kept apart: the compiler would otherwise update the
    // pair with one wide access that cannot take over the narrow stores made before it.
    const char* m_Name;
    size_t m_AllocationCount = 0;
    size_t m_ReservedBytes = 0;
    size_t m_AllocatedBytes = 0;
    size_t m_PeakAllocatedBytes = 0;
    size_t m_BookkeepingBytes = 0;
};
