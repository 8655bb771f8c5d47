/*
 * Routes allocations to an allocator chosen by label, and puts the global new and delete operators
 * on the same path. The first GetMemoryManager call builds the manager in a static arena with the
 * bootstrap allocator serving every label. Attaching the main thread then runs FinishSetup, which
 * creates the other allocators and sets s_Ready. A block freed under a regular label whose
 * allocator does not own it is traced to its owner by address. When the main thread detaches,
 * TearDown destroys those allocators and requests go to the bootstrap allocator again.
 */
#include "Runtime/Allocator/MemoryManager.h"

#include "Platform/Core/Process.h"
#include "Platform/Core/threads/UnscannedStatic.h"
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/LabelCounts.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/PooledHeapAllocator.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/SystemBlockTable.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Platform/Core/threads/ThreadStops.h"
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Allocator/LowLevelLog.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <new>
#include <sys/mman.h>

namespace
{
using DefaultAllocator = PooledHeapAllocator;
static_assert(PooledHeapAllocator::kLabelSlots == kMemLabelCount, "one fast-path slot per label");

// Log modes of the allocator's reports.
constexpr uint32_t kModeAllocatorError = 17;
constexpr uint32_t kModeAllocatorWarning = 512;
constexpr uint32_t kModeOutOfMemory = 32785;

constexpr size_t kReportBufferSize = 32768;
constexpr size_t kReportFallbackSize = 512;
constexpr size_t kReportLineMax = 255;
constexpr uint64_t kSizeLimit = 0xFFFFFFFFull;

// glibc's own upper bounds for the thresholds it raises as mapped blocks are freed.
constexpr int kSystemMapThreshold = 32 << 20;
constexpr int kSystemTrimThreshold = 64 << 20;

// Large blocks go to glibc's heap. Left to itself it maps each block above a threshold
// afresh and hands the free top of its heap back to the system, so a workload that takes and
// frees tables of a few MiB, as every large load does, faults their pages in again each time.
// The bounds it would reach by itself keep such blocks in the heap for reuse.
void KeepLargeBlocksMapped()
{
    // Setting the thresholds also stops glibc from adjusting them itself. A 4 MiB table now comes
    // from the heap, while a 40 MiB one may still be mapped on its own.
    mallopt(M_MMAP_THRESHOLD, kSystemMapThreshold);
    mallopt(M_TRIM_THRESHOLD, kSystemTrimThreshold);
}

constexpr int kTempJobBlockSize = 262144;
constexpr int kTempBackgroundJobBlockSize = 1048576;
constexpr int kTempJobMaxBlocks = 64;

// The manager and every allocator that set-up makes live in one static arena, never freed.
constexpr size_t kArenaAlignment = 64;
// Rounds up to a multiple of 64, so 1 gives 64 and 65 gives 128. Every object placed in the arena
// thus leaves the next one aligned.
constexpr size_t Slot(size_t bytes) { return (bytes + kArenaAlignment - 1) & ~(kArenaAlignment - 1); }
// One term for each ArenaNew call: the manager, the bootstrap and new-delete allocators, four
// pooled heaps, two linear allocators and the thread allocator. A further allocator needs its own
// term here, or set-up aborts.
constexpr size_t kArenaSize = Slot(sizeof(MemoryManager)) + 2 * Slot(sizeof(IphoneNewLabelAllocator)) + 4 * Slot(sizeof(DefaultAllocator)) +
                              2 * Slot(sizeof(ThreadsafeLinearAllocator)) + Slot(sizeof(TLSAllocator<StackAllocator>));

// Every thread allocates through what lives here.
alignas(kArenaAlignment) constinit unsigned char g_Arena[kArenaSize] PLAT_UNSCANNED_STATIC = {};
// Constant-initialized, because operator new may run from another unit's static constructors
// before this unit's dynamic initialization would.
constinit size_t g_ArenaUsed = 0;
constinit MemoryManager* g_MemoryManager = nullptr;

template<class T, class... Args>
T* ArenaNew(Args&&... args)
{
    const size_t bytes = Slot(sizeof(T));
    if (g_ArenaUsed + bytes > kArenaSize)
        plat::Abort("MemoryManager: static allocator arena exhausted");
    void* place = g_Arena + g_ArenaUsed;
    // Moves on before the constructor runs: MemoryManager's constructor calls ArenaNew for the
    // bootstrap allocator, which would otherwise land on top of the manager.
    g_ArenaUsed += bytes;
    return new (place) T(static_cast<Args&&>(args)...);
}

inline MemLabelId Routable(MemLabelId label)
{
    // Labels outside the table are served as Default rather than read past its end.
    return (label >= 0 && label < kMemLabelCount) ? label : kMemDefault;
}

// Alignments are powers of two; anything else is rounded up to one.
inline size_t NormalizeAlignment(size_t alignment)
{
    if (alignment == 0)
        return 1;
    if ((alignment & (alignment - 1)) == 0)
        return alignment;
    // 24 becomes 32. Past the largest power of two that size_t holds, bit_ceil has no defined
    // result, so the value is clamped to that power, and Overflows then refuses it.
    return alignment > (SIZE_MAX >> 1) ? (SIZE_MAX >> 1) + 1 : std::bit_ceil(alignment);
}

// Gives at least 16 and keeps larger powers of two: 1 and 8 become 16, 32 stays 32. Zero has to be
// gone by now, which NormalizeAlignment sees to.
inline size_t RaiseAlignment(size_t alignment) { return ((alignment - 1) | 15) + 1; }

// Size, raised alignment and 64 KiB of slack must stay within 32 bits.
inline bool Overflows(size_t size, size_t alignment)
{
    // For alignment 16 the margin is 15 + 65537 = 65552, so the largest size accepted is
    // 4294901743. The size is compared with the limit first, so that the subtraction cannot wrap.
    const uint64_t margin = uint64_t((alignment - 1) | 15) + 65537;
    return uint64_t(size) > kSizeLimit || margin > kSizeLimit - uint64_t(size);
}

void LogOverflow(int options, int errorLine, int warningLine)
{
    // A caller that asked for null on failure is prepared for it, so the refusal is logged only as
    // a warning.
    if (options & kAllocateOptionReturnNullIfOutOfMemory)
        LowLevelLog("Overflow in memory allocator.", warningLine, kModeAllocatorWarning);
    else
        LowLevelLog("Overflow in memory allocator.", errorLine, kModeAllocatorError);
}

void PrintAndLog(const char* text, int line)
{
    LowLevelConsole(text);
    LowLevelLog(text, line, kModeOutOfMemory);
}
}

MemoryManager& GetMemoryManager()
{
    // Built on first use, since an allocation can come before any set-up call.
    if (__builtin_expect(g_MemoryManager == nullptr, 0))
        g_MemoryManager = ArenaNew<MemoryManager>();
    return *g_MemoryManager;
}

MemoryManager::MemoryManager()
{
    m_Bootstrap = ArenaNew<IphoneNewLabelAllocator>("IOS new_delete");
    // With every label pointing at the bootstrap allocator, GetAllocatorForLabel has an answer
    // before set-up too.
    for (LabelEntry& entry : m_Labels)
        entry = {m_Bootstrap, 0};
    std::fill(std::begin(m_Allocators), std::end(m_Allocators), nullptr);
}

BaseAllocator* MemoryManager::GetBootstrapAllocator() const
{
    return m_Bootstrap;
}

void* MemoryManager::Allocate(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    // A request for nothing still gets a real block, so null always means failure.
    if (size == 0)
        size = 1;
    alignment = NormalizeAlignment(alignment);
    // Tested before the alignment is raised and before any allocator is asked. A refused size is
    // therefore logged as an overflow and never as out of memory.
    if (Overflows(size, alignment))
    {
        LogOverflow(options, 1196, 1200);
        return nullptr;
    }
    alignment = RaiseAlignment(alignment);
    // Before set-up and after tear-down the label is ignored and the block is not counted.
    if (!s_Ready.load(std::memory_order_acquire))
        return m_Bootstrap->Allocate(size, alignment);
    label = Routable(label);
    void* block = AllocateRouted(size, alignment, label, options, file, line);
    // The size recorded is the one requested, not the allocator's rounded size. A null block from
    // a failed request is ignored by Added.
    if (labelcounts::Enabled() && label >= kMemRegularLabels)
        labelcounts::Added(block, size, label);
    return block;
}

void* MemoryManager::AllocateRouted(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    if (label == kMemTempAlloc)
    {
        // A full or missing thread stack is no failure yet: the request moves on to TempOverflow's
        // allocator, and an out-of-memory report then names that label.
        if (void* block = m_ThreadAllocator->Allocate(size, alignment))
            return block;
        label = kMemTempOverflow;
    }
    void* block = m_Labels[label].allocator->Allocate(size, alignment);
    if (!block && !(options & kAllocateOptionReturnNullIfOutOfMemory))
        ReportOutOfMemory(size, alignment, label, line, file);
    return block;
}

void MemoryManager::Deallocate(void* ptr, MemLabelId label)
{
    if (!ptr)
        return;
    // Uses the label stored with the block, so the label passed here does not affect the counts.
    if (labelcounts::Enabled())
        labelcounts::Removed(ptr);
    if (!s_Ready.load(std::memory_order_acquire))
    {
        DeallocateFromOwner(ptr);
        return;
    }
    label = Routable(label);
    if (label == kMemTempAlloc)
    {
        // Mirrors AllocateRouted: what the thread's stack does not take back was served by
        // TempOverflow's allocator.
        if (!m_ThreadAllocator->TryDeallocate(ptr))
            m_Labels[kMemTempOverflow].allocator->Deallocate(ptr);
        return;
    }
    // Other temporary labels are freed without an ownership test, so the block must have been made
    // under the same label.
    if (label < kMemRegularLabels)
    {
        m_Labels[label].allocator->Deallocate(ptr);
        return;
    }
    // The search through all allocators is paid for only when the label's own allocator refuses
    // the block, as when it is freed under a different label.
    if (!m_Labels[label].allocator->TryDeallocate(ptr))
        DeallocateFromOwner(ptr);
}

void* MemoryManager::Reallocate(void* ptr, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    // A null pointer or a zero size ends up in Allocate or Deallocate, which do their own
    // counting.
    if (!ptr || size == 0 || !labelcounts::Enabled())
        return ReallocateBlock(ptr, size, alignment, label, options, file, line);
    // Out of the table before the resize frees it: another thread may be handed its address.
    size_t oldSize = 0;
    MemLabelId oldLabel = kMemDefault;
    const bool counted = labelcounts::Removed(ptr, &oldSize, &oldLabel);
    // For a live block and a nonzero size this neither adds nor removes counts, so the bookkeeping
    // around it stays complete.
    void* block = ReallocateBlock(ptr, size, alignment, label, options, file, line);
    if (block != nullptr && Routable(label) >= kMemRegularLabels)
        labelcounts::Added(block, size, Routable(label));
    else if (block == nullptr && counted)
        // A failed resize leaves the old block as it was.
        labelcounts::Added(ptr, oldSize, oldLabel);
    return block;
}

void* MemoryManager::ReallocateBlock(void* ptr, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    if (!ptr)
        return Allocate(size, alignment, label, options, file, line);
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    alignment = NormalizeAlignment(alignment);
    // The old block is left untouched and still belongs to the caller.
    if (Overflows(size, alignment))
    {
        LogOverflow(options, 1317, 1321);
        return nullptr;
    }
    alignment = RaiseAlignment(alignment);

    if (!s_Ready.load(std::memory_order_acquire))
    {
        // After tear-down a block of the destroyed allocators cannot be resized: refuse it
        // rather than hand a foreign pointer to the system.
        if (!m_Bootstrap->OwnsBlock(ptr))
            return nullptr;
        return m_Bootstrap->Reallocate(ptr, size, alignment);
    }

    label = Routable(label);
    if (label < kMemRegularLabels)
    {
        // Only a thread without a stack made its temporary block under TempOverflow; any other
        // block must not be handed to the TempOverflow allocator.
        if (label == kMemTempAlloc && !TLSAllocator<StackAllocator>::GetThreadAllocator())
            label = kMemTempOverflow;
        BaseAllocator* allocator = label == kMemTempAlloc ? m_ThreadAllocator : m_Labels[label].allocator;
        void* block = allocator->Reallocate(ptr, size, alignment);
        if (!block && !(options & kAllocateOptionReturnNullIfOutOfMemory))
            ReportOutOfMemory(size, alignment, label, line, file);
        return block;
    }

    BaseAllocator* allocator = m_Labels[label].allocator;
    // Moving within one allocator is left to that allocator, which may resize in place. Only a
    // block from elsewhere takes the copying path below.
    if (allocator->OwnsBlock(ptr))
    {
        void* block = allocator->Reallocate(ptr, size, alignment);
        if (!block && !(options & kAllocateOptionReturnNullIfOutOfMemory))
            ReportOutOfMemory(size, alignment, label, line, file);
        return block;
    }

    // The new block is taken before the old one is touched, so a failure leaves the caller's data
    // intact.
    void* block = AllocateRouted(size, alignment, label, options, file, line);
    if (!block)
        return nullptr;
    BaseAllocator* owner = FindOwningAllocator(ptr);
    // A block that no allocator claims is treated as plain malloc memory. Growing 100 bytes to
    // 5000 copies the old block's size, and shrinking 5000 to 100 copies 100.
    const size_t oldSize = owner ? owner->GetBlockSize(ptr) : malloc_usable_size(ptr);
    std::memcpy(block, ptr, std::min(size, oldSize));
    DeallocateFromOwner(ptr);
    return block;
}

BaseAllocator* MemoryManager::FindOwningAllocator(const void* ptr) const
{
    // Asked in the order FinishSetup listed them. During TearDown the list shrinks from the end,
    // so an allocator being destroyed is no longer asked.
    for (int i = 0; i < m_AllocatorCount; ++i)
    {
        if (m_Allocators[i]->IsActive() && m_Allocators[i]->OwnsBlock(ptr))
            return m_Allocators[i];
    }
    if (m_Bootstrap->OwnsBlock(ptr))
        return m_Bootstrap;
    if (m_ThreadAllocator && m_ThreadAllocator->OwnsBlock(ptr))
        return m_ThreadAllocator;
    return nullptr;
}

void MemoryManager::DeallocateFromOwner(void* ptr)
{
    // Without an owner, the pointer goes to free only while the manager is ready and the address
    // lies outside the pools. After tear-down a block of a destroyed allocator is simply left
    // alone.
    if (BaseAllocator* owner = FindOwningAllocator(ptr))
        owner->Deallocate(ptr);
    else if (s_Ready.load(std::memory_order_acquire) && !PooledHeapAllocator::InPools(ptr))
        std::free(ptr);
}

MemLabelId MemoryManager::GetSubstituteLabel(MemLabelId label) const
{
    // A substitute of 0 means none, and the label stands for itself. FinishSetup gives one only to
    // TempAlloc, which is replaced by TempJobAlloc.
    if (label < 0 || label >= kMemLabelCount || m_Labels[label].substitute == 0)
        return label;
    return m_Labels[label].substitute;
}

BaseAllocator* MemoryManager::GetAllocatorForLabel(MemLabelId label) const
{
    return m_Labels[Routable(label)].allocator;
}

void MemoryManager::AttachMainThread()
{
    // TearDown does not clear this flag, so set-up is not run a second time.
    if (m_ThreadAllocatorCreated)
        return;
    // The thread has to be recorded first: AttachThread runs FinishSetup only if IsMainThread
    // already answers true.
    m_MainThread = pthread_self();
    m_MainThreadKnown = true;
    AttachThread(kMainThreadTempSize);
}

bool MemoryManager::IsMainThread() const
{
    // Until a main thread is recorded, m_MainThread means nothing and every thread gets false.
    return m_MainThreadKnown && pthread_equal(pthread_self(), m_MainThread);
}

void MemoryManager::FinishSetup()
{
    auto add = [this](BaseAllocator* allocator) {
        // List order matters twice: owners are searched from the front, and tear-down destroys
        // from the back.
        m_Allocators[m_AllocatorCount++] = allocator;
        return allocator;
    };
    // A COBBLE_SYSTEM_HEAP build takes every block from the system at its exact size.
    const bool system = kSystemHeapBuild;
    if (!system)
        KeepLargeBlocksMapped();
    BaseAllocator* defaultAllocator = add(ArenaNew<DefaultAllocator>("ALLOC_DEFAULT", system));
    BaseAllocator* tempJob = add(ArenaNew<ThreadsafeLinearAllocator>(kTempJobBlockSize, kTempJobMaxBlocks, "ALLOC_TEMP_JOB", system));
    BaseAllocator* tempBackgroundJob = add(ArenaNew<ThreadsafeLinearAllocator>(kTempBackgroundJobBlockSize, kTempJobMaxBlocks, "ALLOC_TEMP_BACKGROUND_JOB", system));
    BaseAllocator* newDelete = add(ArenaNew<IphoneNewLabelAllocator>("IOS new_delete"));
    BaseAllocator* gameObject = add(ArenaNew<DefaultAllocator>("ALLOC_GAMEOBJECT", system));
    BaseAllocator* gfx = add(ArenaNew<DefaultAllocator>("ALLOC_GFX", system));
    BaseAllocator* profiler = add(ArenaNew<DefaultAllocator>("ALLOC_PROFILER", system));

    // Every label starts on the default heap and the exceptions follow, so a new label needs no
    // entry here unless it wants another allocator.
    for (LabelEntry& entry : m_Labels)
        entry = {defaultAllocator, 0};
    m_Labels[kMemTempJobAlloc].allocator = tempJob;
    m_Labels[kMemTempBackgroundJobAlloc].allocator = tempBackgroundJob;
    m_Labels[kMemNewDelete].allocator = newDelete;
    for (MemLabelId label : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemTexture})
        m_Labels[label].allocator = gfx;
    m_Labels[kMemBaseObject].allocator = gameObject;
    for (MemLabelId label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_Labels[label].allocator = profiler;
    // The bootstrap allocator is not added to the list, so TearDown leaves it alive to serve what
    // comes afterwards.
    m_Labels[kMemBootstrap].allocator = m_Bootstrap;
    for (MemLabelId label = 0; label < kMemLabelCount; ++label)
    {
        BaseAllocator* allocator = m_Labels[label].allocator;
        // Just these four are PooledHeapAllocator objects, which is what makes the cast below
        // valid. All other labels get a null heap, and so does every label in a system-heap build.
        const bool pooled = !system && (allocator == defaultAllocator || allocator == gameObject || allocator == gfx || allocator == profiler);
        PooledHeapAllocator::SetLabelHeap(label, pooled ? static_cast<PooledHeapAllocator*>(allocator) : nullptr);
    }

    m_ThreadAllocator = ArenaNew<TLSAllocator<StackAllocator>>("ALLOC_TEMP_THREAD");
    m_Labels[kMemTempAlloc] = {m_ThreadAllocator, kMemTempJobAlloc};
    // Listed last, so it is the first to be destroyed.
    add(m_ThreadAllocator);

    m_ThreadAllocatorCreated = true;
    // Has to come last. The release store pairs with the acquire loads elsewhere: a thread that
    // sees true also sees the finished label table and allocator list.
    s_Ready.store(true, std::memory_order_release);
}

void MemoryManager::AttachThread(size_t blockSize)
{
    const bool mainThread = IsMainThread();
    if (mainThread && !m_ThreadAllocatorCreated)
        FinishSetup();
    // Before set-up, after tear-down, or for a thread that already has its stack: nothing.
    if (!s_Ready.load(std::memory_order_acquire) || TLSAllocator<StackAllocator>::GetThreadAllocator())
        return;

    // The stack object is charged to the Manager label, as temporary memory for this thread does
    // not exist until the object is attached. If this fails, the thread goes on without a stack.
    void* place = Allocate(sizeof(StackAllocator), 16, kMemManager, kAllocateOptionNone, "", 919);
    if (!place)
        return;
    StackAllocator* stack = new (place) StackAllocator(blockSize, mainThread ? kMemTempJobAlloc : kMemTempOverflow, "ALLOC_TEMP_THREAD", kSystemHeapBuild);
    m_ThreadAllocator->AttachThread(stack);
}

void MemoryManager::DetachThread()
{
    // Each allocator lets go of the thread before any of them is destroyed. A thread that detaches
    // after the main thread finds the list empty.
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->DetachThread();
    if (IsMainThread() && s_Ready.load(std::memory_order_acquire))
        TearDown();
}

void MemoryManager::TearDown()
{
    // Runs while the allocators still exist, before any table is cleared.
    RunAllocatorThreadStops();
    // From here the owner search and AdvanceThreadFrame skip the thread allocator. The label heaps
    // are cleared next, before the heaps they point to are destroyed.
    m_ThreadAllocator = nullptr;
    for (MemLabelId label = 0; label < kMemLabelCount; ++label)
        PooledHeapAllocator::SetLabelHeap(label, nullptr);
    s_Ready.store(false, std::memory_order_release);
    // Destroyed last to first; each leaves the list before its destructor runs, so blocks it
    // frees on the way are found by the allocators still listed.
    while (m_AllocatorCount > 0)
    {
        BaseAllocator* allocator = m_Allocators[--m_AllocatorCount];
        m_Allocators[m_AllocatorCount] = nullptr;
        // The objects live in the static arena, so only the destructor is run and no memory is
        // freed.
        allocator->~BaseAllocator();
    }
    for (LabelEntry& entry : m_Labels)
        entry.allocator = m_Bootstrap;
}

void MemoryManager::AdvanceFrame(bool final)
{
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->AdvanceFrame(final);
}

void MemoryManager::AdvanceThreadFrame()
{
    // Null before set-up and after tear-down, when there is nothing to advance.
    if (m_ThreadAllocator)
        m_ThreadAllocator->AdvanceFrame(false);
}

void MemoryManager::ReportOutOfMemory(size_t size, size_t alignment, MemLabelId label, int line, const char* file)
{
    static const char kHeadline[] = "Could not allocate memory: System out of memory!\n";
    char fallback[kReportFallbackSize];
    // Asks for null on failure, or running out of memory here would start another report without
    // end. The stack buffer takes over when this fails.
    char* buffer = static_cast<char*>(Allocate(kReportBufferSize, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, "", 1063));
    const size_t capacity = buffer ? kReportBufferSize : kReportFallbackSize;
    char* text = buffer ? buffer : fallback;

    const int written = std::snprintf(text, capacity,
        "Could not allocate memory: System out of memory!\nTrying to allocate: %zuB with %zu alignment. MemoryLabel: %s\nAllocation happend at: Line:%d in %s\n",
        size, alignment, GetMemLabelName(label), line, file ? file : "");
    // snprintf returns the length it needed, so a value at or above the capacity means the text
    // was cut, for example by a long path in the small buffer. Only the headline is sent then.
    if (written < 0 || size_t(written) >= capacity)
    {
        PrintAndLog(kHeadline, 1081);
    }
    else if (!buffer)
    {
        // The stack buffer has little room to spare, so the overview is left out.
        PrintAndLog(text, 1097);
    }
    else
    {
        size_t used = size_t(written);
        static const char kOverview[] = "Memory overview\n\n";
        // The text is 17 characters and its terminator makes 18. The strict comparison keeps room
        // for the terminator, which is copied but not added to `used`, so the next entry
        // overwrites it.
        if (capacity - used > sizeof(kOverview) - 1)
        {
            std::memcpy(text + used, kOverview, sizeof(kOverview));
            used += sizeof(kOverview) - 1;
        }
        for (int i = 0; i < m_AllocatorCount; ++i)
        {
            const BaseAllocator* allocator = m_Allocators[i];
            char entry[kReportLineMax + 1];
            const int length = std::snprintf(entry, sizeof(entry), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                allocator->GetAllocatedBytes(), allocator->GetPeakAllocatedBytes(), allocator->GetReservedBytes());
            // A longer line was cut and has lost its line break, so it is skipped and the next
            // allocator is tried.
            if (length < 0 || size_t(length) > kReportLineMax)
                continue;
            // Stops while the text still has its terminator; what fits is printed.
            if (used + size_t(length) >= capacity)
                break;
            std::memcpy(text + used, entry, size_t(length) + 1);
            used += size_t(length);
        }
        PrintAndLog(text, 1097);
    }
    if (buffer)
        Deallocate(buffer, kMemTempAlloc);
}

void* MemRealloc(void* ptr, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    return GetMemoryManager().Reallocate(ptr, size, alignment, label, options, file, line);
}

void MemFreeNoThrow(void* ptr, MemLabelId label) noexcept
{
    GetMemoryManager().Deallocate(ptr, label);
}

HugePageSpan WholeHugePagesOf(const void* ptr, size_t size)
{
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    const uintptr_t start = uintptr_t(ptr);
    // The block's end would wrap past the top of the address space, so it holds no page to advise.
    if (size > UINTPTR_MAX - start)
        return HugePageSpan {0, 0};
    // The start is rounded up and the end down to 2 MiB. A block of 6 MiB at 3 MiB ends at 9 MiB
    // and gives the 4 MiB from 4 to 8; one of 2 MiB at 3 MiB gives nothing. A begin of 0 stands
    // for no span, which also covers a null pointer.
    const uintptr_t begin = start > UINTPTR_MAX - (kHugePage - 1) ? 0 : (start + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (start + size) & ~(kHugePage - 1);
    if (begin == 0 || end <= begin)
        return HugePageSpan {0, 0};
    return HugePageSpan {begin, size_t(end - begin)};
}

void MemAdviseHugePages(void* ptr, size_t size)
{
    const HugePageSpan span = WholeHugePagesOf(ptr, size);
    // Only advice: a system without huge pages refuses it, and the block works the same.
    if (span.length != 0)
        madvise(reinterpret_cast<void*>(span.begin), span.length, MADV_HUGEPAGE);
}

void* OverflowSafeCalloc(size_t count, size_t size)
{
    // Both factors are held to 32 bits first, so their 64-bit product cannot wrap. For example,
    // 65536 times 65536 is one over the limit and is refused.
    if (count != 0 && (count > kSizeLimit || size > kSizeLimit || uint64_t(size) * uint64_t(count) > kSizeLimit))
    {
        LowLevelLog("Overflow in memory allocator.", 867, kModeAllocatorError);
        return nullptr;
    }
    // malloc and clear rather than calloc: small blocks then come from the heap's fast lists.
    void* block = std::malloc(count * size);
    if (block)
        std::memset(block, 0, count * size);
    return block;
}

void* operator new(size_t size, MemLabelId label, size_t alignment, const char* file, int line) noexcept
{
    return GetMemoryManager().Allocate(size, alignment, label, kAllocateOptionNone, file, line);
}

void operator delete(void* ptr, MemLabelId label, size_t, const char*, int) noexcept
{
    MemFreeNoThrow(ptr, label);
}

// The process's global allocation operators live here, beside the manager, so that whatever
// links the manager also replaces them (even where a sanitizer runtime offers its own).
namespace
{
constexpr size_t kNewAlignment = 16;

inline void* NewBlock(size_t size, size_t alignment, const char* description)
{
    // The description takes the place of the file name, so an out-of-memory report ends with
    // "Line:0 in Overloaded New".
    return GetMemoryManager().Allocate(size, alignment, kMemNewDelete, kAllocateOptionNone, description, 0);
}

inline void* NewOrThrow(size_t size, size_t alignment, const char* description)
{
    // Only the throwing forms come through here; the nothrow forms leave a zero size to Allocate,
    // which makes it 1.
    if (size == 0)
        size = 4;
    if (void* block = NewBlock(size, alignment, description))
        return block;
    // The manager has already logged the failure by now.
    throw std::bad_alloc();
}

inline void DeleteBlock(void* ptr) noexcept
{
    // A block made before set-up came from the bootstrap allocator. The NewDelete allocator owns
    // it as well, since both go by the same registry, so it needs no special case.
    GetMemoryManager().Deallocate(ptr, kMemNewDelete);
}
}

void* operator new(size_t size) { return NewOrThrow(size, kNewAlignment, "Overloaded New"); }
void* operator new[](size_t size) { return NewOrThrow(size, kNewAlignment, "Overloaded New[]"); }
// These forms return null on failure instead of throwing.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return NewBlock(size, kNewAlignment, "Overloaded New"); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return NewBlock(size, kNewAlignment, "Overloaded New[]"); }
void* operator new(size_t size, std::align_val_t alignment) { return NewOrThrow(size, size_t(alignment), "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t alignment) { return NewOrThrow(size, size_t(alignment), "Overloaded New[]"); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return NewBlock(size, size_t(alignment), "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return NewBlock(size, size_t(alignment), "Overloaded New[]"); }

// Size and alignment are ignored in all the forms below: the owner is found from the address
// alone, so every form of delete takes the same path.
void operator delete(void* ptr) noexcept { DeleteBlock(ptr); }
void operator delete[](void* ptr) noexcept { DeleteBlock(ptr); }
void operator delete(void* ptr, size_t) noexcept { DeleteBlock(ptr); }
void operator delete[](void* ptr, size_t) noexcept { DeleteBlock(ptr); }
void operator delete(void* ptr, const std::nothrow_t&) noexcept { DeleteBlock(ptr); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { DeleteBlock(ptr); }
void operator delete(void* ptr, std::align_val_t) noexcept { DeleteBlock(ptr); }
void operator delete[](void* ptr, std::align_val_t) noexcept { DeleteBlock(ptr); }
void operator delete(void* ptr, size_t, std::align_val_t) noexcept { DeleteBlock(ptr); }
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept { DeleteBlock(ptr); }
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { DeleteBlock(ptr); }
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { DeleteBlock(ptr); }
