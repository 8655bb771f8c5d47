#pragma once

// The memory manager itself, without the allocators behind its inline paths: for the code that
// attaches threads or asks the manager about its allocators.

#include "Runtime/Allocator/MemoryLabels.h"

#include <atomic>
#include <cstddef>
#include <pthread.h>

class StackAllocator;
template<class Alloc>
class TLSAllocator;
class BaseAllocator;
class IphoneNewLabelAllocator;

enum AllocateOptions : int
{
    kAllocateOptionNone = 0,
    // A failed request returns null quietly (a size overflow is logged as a warning).
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};

// Every block of the process passes through this one object. Until the main thread attaches, a
// bootstrap allocator over the system heap serves every request; after that each label is
// routed to its allocator. A block can be freed under any label from kMemRegularLabels up; the
// temporary labels (0 to 4) must be freed under their own label.
class MemoryManager
{
public:
    static constexpr int kMaxAllocators = 16;
    static constexpr size_t kMainThreadTempSize = 1024 * 1024;
    static constexpr size_t kDefaultThreadTempSize = 64 * 1024;

    MemoryManager();

    void* Allocate(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
    void* Reallocate(void* ptr, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
    void Deallocate(void* ptr, MemLabelId label);

    // Called once by the main thread's registration at start-up: finishes set-up.
    void AttachMainThread();
    // Gives the calling thread its temporary stack of blockSize bytes.
    void AttachThread(size_t blockSize);
    // Removes the calling thread's stack; on the main thread also tears the manager down, after
    // which requests are served as in the bootstrap phase.
    void DetachThread();
    // Once per frame (final at shutdown): every allocator's frame step.
    void AdvanceFrame(bool final);
    // The calling thread's temporary allocator's frame step only.
    void AdvanceThreadFrame();

    MemLabelId GetSubstituteLabel(MemLabelId label) const;
    BaseAllocator* GetAllocatorForLabel(MemLabelId label) const;
    BaseAllocator* FindOwningAllocator(const void* ptr) const;
    void DeallocateFromOwner(void* ptr);
    void ReportOutOfMemory(size_t size, size_t alignment, MemLabelId label, int line, const char* file);

    static bool IsReady() { return s_Ready.load(std::memory_order_acquire); }
    int GetAllocatorCount() const { return m_AllocatorCount; }
    BaseAllocator* GetAllocator(int index) const { return m_Allocators[index]; }
    BaseAllocator* GetBootstrapAllocator() const;

private:
    struct LabelEntry
    {
        BaseAllocator* allocator;
        MemLabelId substitute;
    };

    bool IsMainThread() const;
    void FinishSetup();
    void TearDown();
    void* AllocateRouted(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
    void* ReallocateBlock(void* ptr, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);

    LabelEntry m_Labels[kMemLabelCount];
    BaseAllocator* m_Allocators[kMaxAllocators];
    int m_AllocatorCount = 0;
    IphoneNewLabelAllocator* m_Bootstrap = nullptr;
    TLSAllocator<StackAllocator>* m_ThreadAllocator = nullptr;
    pthread_t m_MainThread {};
    bool m_MainThreadKnown = false;
    bool m_ThreadAllocatorCreated = false;
    // All labels routed by the table; static so that the inlined fast paths can test it.
    static inline constinit std::atomic<bool> s_Ready {false};
};

MemoryManager& GetMemoryManager();
