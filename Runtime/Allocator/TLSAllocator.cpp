/*
 * Requests go to the stack allocator held in t_ThreadStackAllocator, with no lock on that path. A
 * second view of the same stacks, m_Slots, lets the byte totals and the destructor reach those of
 * other threads; AttachThread and DetachThread change it under the table mutex. Attaching hands
 * over ownership: the stack is destroyed by DetachThread or by the destructor.
 */
#include "Runtime/Allocator/TLSAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/LowLevelLog.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>

constinit thread_local StackAllocator* t_ThreadStackAllocator = nullptr;

namespace
{
// The instance count and the table lock exist once for the process.
std::atomic<int> g_InstanceCount {0};

Mutex& TableMutex()
{
    // Built on first use, so it is ready even when an allocator is constructed during static
    // initialisation.
    static Mutex mutex;
    return mutex;
}
}

template<class Alloc>
Alloc* TLSAllocator<Alloc>::GetThreadAllocator()
{
    return t_ThreadStackAllocator;
}

template<class Alloc>
TLSAllocator<Alloc>::TLSAllocator(const char* name)
    : BaseAllocator(name)
{
    // fetch_add returns the count before the addition: the first instance sees 0, a second sees 1
    // and logs, and its construction still completes.
    if (g_InstanceCount.fetch_add(1) > 0)
        LowLevelLog("Only one instance of the TLS allocator is allowed because of TLS implementation", 22, kLogModeError);
}

template<class Alloc>
TLSAllocator<Alloc>::~TLSAllocator()
{
    {
        Mutex::AutoLock lock(TableMutex());
        for (Alloc*& slot : m_Slots)
        {
            if (!slot)
                continue;
            // Only the calling thread's variable can be reached from here, so other threads must
            // have finished with their stacks before the destructor runs.
            if (t_ThreadStackAllocator == slot)
                t_ThreadStackAllocator = nullptr;
            // The destructor call and MemFree are separate steps, so an attached stack has to be
            // constructed in memory taken under kMemManager.
            slot->~Alloc();
            MemFree(slot, kMemManager);
            slot = nullptr;
        }
    }
    g_InstanceCount.fetch_sub(1);
}

template<class Alloc>
void* TLSAllocator<Alloc>::Allocate(size_t size, size_t alignment)
{
    Alloc* stack = t_ThreadStackAllocator;
    return stack ? stack->Allocate(size, alignment) : nullptr;
}

template<class Alloc>
void* TLSAllocator<Alloc>::Reallocate(void* ptr, size_t size, size_t alignment)
{
    Alloc* stack = t_ThreadStackAllocator;
    return stack ? stack->Reallocate(ptr, size, alignment) : nullptr;
}

template<class Alloc>
void TLSAllocator<Alloc>::Deallocate(void* ptr)
{
    // Needs an attached thread, as the pointer is not tested here; TryDeallocate is the call that
    // copes with a thread without a stack.
    t_ThreadStackAllocator->Deallocate(ptr);
}

template<class Alloc>
bool TLSAllocator<Alloc>::TryDeallocate(void* ptr)
{
    Alloc* stack = t_ThreadStackAllocator;
    if (!stack)
        return false;
    stack->Deallocate(ptr);
    return true;
}

template<class Alloc>
bool TLSAllocator<Alloc>::OwnsBlock(const void* ptr) const
{
    // Just the caller's stack is asked; the slots of other threads are not searched.
    Alloc* stack = t_ThreadStackAllocator;
    return stack && stack->OwnsBlock(ptr);
}

template<class Alloc>
size_t TLSAllocator<Alloc>::GetBlockSize(const void* ptr) const
{
    Alloc* stack = t_ThreadStackAllocator;
    return stack ? stack->GetBlockSize(ptr) : 0;
}

template<class Alloc>
size_t TLSAllocator<Alloc>::GetAllocatedBytes() const
{
    // The byte totals add up the registered stacks of other threads too, and an empty slot counts
    // as 0.
    size_t total = 0;
    for (Alloc* slot : m_Slots)
        total += slot ? slot->GetAllocatedBytes() : 0;
    return total;
}

template<class Alloc>
size_t TLSAllocator<Alloc>::GetReservedBytes() const
{
    size_t total = 0;
    for (Alloc* slot : m_Slots)
        total += slot ? slot->GetReservedBytes() : 0;
    return total;
}

template<class Alloc>
size_t TLSAllocator<Alloc>::GetBookkeepingBytes() const
{
    size_t total = 0;
    for (Alloc* slot : m_Slots)
        total += slot ? slot->GetBookkeepingBytes() : 0;
    return total;
}

template<class Alloc>
void TLSAllocator<Alloc>::AttachThread(StackAllocator* allocator)
{
    t_ThreadStackAllocator = allocator;
    Mutex::AutoLock lock(TableMutex());
    // The first empty slot is taken, so places given up by DetachThread are used again.
    for (Alloc*& slot : m_Slots)
    {
        if (!slot)
        {
            slot = allocator;
            return;
        }
    }
}

template<class Alloc>
void TLSAllocator<Alloc>::DetachThread()
{
    Alloc* stack = t_ThreadStackAllocator;
    if (!stack)
        return;
    // Cleared before the teardown, so that nothing run by the destructor or MemFree on this thread
    // is served from a stack that is going away.
    t_ThreadStackAllocator = nullptr;
    {
        // The slot is emptied before the stack is destroyed; otherwise the allocator's destructor
        // could find it there and destroy it again. The lock is released before memory is freed.
        Mutex::AutoLock lock(TableMutex());
        for (Alloc*& slot : m_Slots)
        {
            if (slot == stack)
                slot = nullptr;
        }
    }
    stack->~Alloc();
    MemFree(stack, kMemManager);
}

template<class Alloc>
void TLSAllocator<Alloc>::AdvanceFrame(bool final)
{
    if (Alloc* stack = t_ThreadStackAllocator)
        stack->AdvanceFrame(final);
}

// The member bodies are visible only here, so this instantiation is what the extern template
// declaration in the header links to.
template class TLSAllocator<StackAllocator>;
