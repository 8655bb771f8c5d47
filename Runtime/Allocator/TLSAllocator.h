#pragma once

#include "Runtime/Allocator/BaseAllocator.h"

// The allocator the memory manager sees for temporary memory: it forwards every request to the
// calling thread's own stack allocator, found through thread-local storage. Threads register
// their stack with AttachThread and lose it with DetachThread.
template<class Alloc>
class TLSAllocator final : public BaseAllocator
{
public:
    static constexpr int kMaxThreads = 128;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool OwnsBlock(const void* ptr) const override;
    size_t GetBlockSize(const void* ptr) const override;
    bool IsActive() const override { return GetThreadAllocator() != nullptr; }

    size_t GetAllocatedBytes() const override;
    size_t GetReservedBytes() const override;
    size_t GetBookkeepingBytes() const override;

    void AttachThread(StackAllocator* allocator) override;
    void DetachThread() override;
    void AdvanceFrame(bool final) override;

    // The calling thread's stack allocator, or null.
    static Alloc* GetThreadAllocator();

private:
    Alloc* m_Slots[kMaxThreads] = {};
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;

// The calling thread's stack allocator (null when it has none), the one thread-specific slot
// of the process. Read by the memory manager's inlined fast paths.
extern constinit thread_local StackAllocator* t_ThreadStackAllocator;
