/*
 * Allocate claims a span by adding to the current block's byte counter, and writes three words
 * before the user address from which Deallocate recovers the origin, the frame slot and the live
 * state. A claim that fits takes no lock; the mutex covers changes of the current block, made by
 * AcquireBlock and MakeCurrentIfIdle. While m_CurrentBlock is -1, requests spill to
 * kMemTempOverflow. AdvanceFrame rotates four live counters to find old allocations. In
 * system-block mode the table holds what the header words hold otherwise.
 */
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/SystemBlockTable.h"
#include "Runtime/Allocator/LowLevelLog.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// Header and alignment slack added to every span.
constexpr size_t kSpanSlack = 11;
// The second header word keeps the origin in its low nine bits, a block index or kOverflowFlag,
// and the distance from span to user address above them: distance 32 in block 1 is 0x4001.
constexpr int kDistanceShift = 9;
// The last header word has the magic in its low 28 bits and the frame slot in the top four: a live
// allocation of slot 2 reads 0x2D06F00D.
constexpr uint32_t kMagicMask = 0x0FFFFFFF;
constexpr int kFrameShift = 28;
}

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(int blockSize, int maxBlocks, const char* name, bool systemBlocks)
    : BaseAllocator(name)
    , m_Blocks(static_cast<Block*>(LowLevelAllocator::Malloc(sizeof(Block) * size_t(maxBlocks))))
    , m_BlockSize(blockSize)
    , m_MaxBlocks(m_Blocks ? maxBlocks : 0)
    , m_SystemBlocks(systemBlocks)
{
    // The table is raw memory, so the atomics are constructed in place. If it could not be
    // obtained, m_MaxBlocks is 0, no block is ever acquired and requests overflow.
    for (int i = 0; i < m_MaxBlocks; ++i)
        new (&m_Blocks[i]) Block {nullptr, {0}, {0}};
    if (m_SystemBlocks)
        return;
    Mutex::AutoLock lock(m_Mutex);
    AcquireBlock();
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    const int created = m_BlocksCreated.load();
    for (int i = 0; i < created; ++i)
        LowLevelAllocator::Free(m_Blocks[i].memory, size_t(m_BlockSize));
    // All m_MaxBlocks descriptors were constructed, though only the first created ones have
    // memory.
    for (int i = 0; i < m_MaxBlocks; ++i)
        m_Blocks[i].~Block();
    LowLevelAllocator::Free(m_Blocks);
}

// The caller must hold m_Mutex. An idle block is preferred to a new one, and false means that
// neither could be had.
bool ThreadsafeLinearAllocator::AcquireBlock()
{
    const int current = m_CurrentBlock.load();
    const int created = m_BlocksCreated.load();
    for (int i = 0; i < created; ++i)
    {
        if (i != current && m_Blocks[i].liveAllocations.load() == 0)
        {
            // Reset before the index is published, because other threads claim from the block as
            // soon as they see it.
            m_Blocks[i].usedBytes.store(0);
            m_CurrentBlock.store(i);
            return true;
        }
    }
    if (created >= m_MaxBlocks)
        return false;
    char* memory = static_cast<char*>(LowLevelAllocator::Malloc(size_t(m_BlockSize)));
    if (!memory)
        return false;
    m_Blocks[created].memory = memory;
    m_Blocks[created].usedBytes.store(0);
    m_Blocks[created].liveAllocations.store(0);
    // The count goes up after the descriptor is filled in, since OwnsBlock reads the descriptors
    // below it without the lock.
    m_BlocksCreated.store(created + 1);
    m_CurrentBlock.store(created);
    return true;
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, size_t alignment)
{
    if (m_SystemBlocks)
        return SystemAllocate(size, alignment);
    const size_t claim = size + alignment + kSpanSlack;
    char* span = nullptr;
    uint32_t origin = kOverflowFlag;

    if (claim < size_t(m_BlockSize))
    {
        const int c = int(claim);
        for (;;)
        {
            const int index = m_CurrentBlock.load();
            if (index < 0)
                break;
            Block& block = m_Blocks[index];
            // Counted as live before the bytes are claimed, so that the block does not look idle,
            // and open to a reset, in the middle of a claim.
            block.liveAllocations.fetch_add(1);
            // used is the end of this claim. With 4096-byte blocks and claims of 127, the 32nd
            // ends at 4064 and fits, the 33rd would end at 4191 and does not. The counter keeps
            // the excess.
            const int used = block.usedBytes.fetch_add(c) + c;
            if (used <= m_BlockSize)
            {
                span = block.memory + used - c;
                origin = uint32_t(index);
                break;
            }
            // The block is full: back off and let one claimant switch to another block.
            if (block.liveAllocations.fetch_sub(1) == 1 && m_CurrentBlock.load() == -1)
            {
                // The last real allocation may have been freed while this failed claim still held
                // the count up; then this thread, not Deallocate, has to bring the block back.
                MakeCurrentIfIdle(index);
                continue;
            }
            Mutex::AutoLock lock(m_Mutex);
            // Checked again under the lock: if another thread has already switched blocks, the
            // loop simply tries the new one.
            if (m_CurrentBlock.load() == index && !AcquireBlock())
            {
                int expected = index;
                if (m_CurrentBlock.compare_exchange_strong(expected, -1))
                    break;
            }
        }
    }

    if (!span)
    {
        // Raised before the call, because OwnsBlock consults the overflow allocator only while
        // this count is above 0.
        m_LiveOverflow.fetch_add(1);
        span = static_cast<char*>(MemAlloc(claim, 16, kMemTempOverflow, kAllocateOptionNone, "", 178));
        if (!span)
        {
            m_LiveOverflow.fetch_sub(1);
            return nullptr;
        }
    }

    // Alignment must be a power of two. The distance is 12 to alignment + 11 bytes, so the three
    // words always fit: 100 bytes at 16 claim 127, and at the largest distance, 27, exactly 100
    // remain.
    char* user = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(span) + alignment + kSpanSlack) & ~uintptr_t(alignment - 1));
    // Read once, so that the header and the counter name the same slot even if the frame advances
    // meanwhile.
    const int slot = m_FrameSlot.load();
    uint32_t* words = Words(user);
    words[-3] = uint32_t(size);
    words[-2] = (uint32_t(user - span) << kDistanceShift) | origin;
    words[-1] = (uint32_t(slot) << kFrameShift) | kLiveMagic;
    m_FrameLive[slot].fetch_add(1);
    return user;
}

void ThreadsafeLinearAllocator::Deallocate(void* ptr)
{
    if (m_SystemBlocks)
    {
        SystemDeallocate(ptr);
        return;
    }
    uint32_t* words = Words(ptr);
    if ((words[-1] & kMagicMask) != kLiveMagic)
    {
        LowLevelLog("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!", 224, kLogModeError);
        return;
    }
    const uint32_t slot = words[-1] >> kFrameShift;
    // The magic changes and the slot stays, so a second free of an intact header fails the test
    // above.
    words[-1] = (slot << kFrameShift) | kFreedMagic;
    m_FrameLive[slot].fetch_sub(1);

    const uint32_t origin = words[-2];
    if (origin & kOverflowFlag)
    {
        // MemFree needs the address that MemAlloc returned, hence the step back by the stored
        // distance.
        MemFree(static_cast<char*>(ptr) - (origin >> kDistanceShift), kMemTempOverflow);
        m_LiveOverflow.fetch_sub(1);
        return;
    }

    // Eight bits hold the index, so maxBlocks must not exceed 256.
    const int index = int(origin & 0xFF);
    // An emptied block is reset here only when no block is current; otherwise it waits for
    // AcquireBlock to find it.
    if (m_Blocks[index].liveAllocations.fetch_sub(1) == 1 && m_CurrentBlock.load() == -1)
        MakeCurrentIfIdle(index);
}

void ThreadsafeLinearAllocator::MakeCurrentIfIdle(int index)
{
    // Every block was full and busy and this one has just emptied. It is checked again under the
    // lock: meanwhile it may have been taken, filled and given up again, and must not be reset
    // while it holds allocations.
    Mutex::AutoLock lock(m_Mutex);
    if (m_CurrentBlock.load() == -1 && m_Blocks[index].liveAllocations.load() == 0)
    {
        m_Blocks[index].usedBytes.store(0);
        m_CurrentBlock.store(index);
    }
}

void* ThreadsafeLinearAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    const size_t old = GetBlockSize(ptr);
    // A system block always moves, so that its new size is exact.
    if (m_SystemBlocks && !OwnsBlock(ptr))
        return nullptr;
    // Shrinking in place leaves the header alone, so GetBlockSize goes on returning the old size.
    if (!m_SystemBlocks && old >= size && reinterpret_cast<uintptr_t>(ptr) % alignment == 0)
        return ptr;
    void* moved = Allocate(size, alignment);
    if (!moved)
        return nullptr;
    std::memcpy(moved, ptr, std::min(size, old));
    Deallocate(ptr);
    return moved;
}

bool ThreadsafeLinearAllocator::OwnsBlock(const void* ptr) const
{
    if (m_SystemBlocks)
        return SystemBlockTable::IsOwnedBy(ptr, this);
    const int created = m_BlocksCreated.load();
    for (int i = 0; i < created; ++i)
    {
        const char* memory = m_Blocks[i].memory;
        if (ptr >= memory && ptr < memory + m_BlockSize)
            return true;
    }
    return m_LiveOverflow.load() > 0 && GetMemoryManager().GetAllocatorForLabel(kMemTempOverflow)->OwnsBlock(ptr);
}

size_t ThreadsafeLinearAllocator::GetAllocatedBytes() const
{
    if (m_SystemBlocks)
        return m_SystemBytes.load();
    size_t total = 0;
    const int created = m_BlocksCreated.load();
    for (int i = 0; i < created; ++i)
    {
        // A block with one live allocation counts with everything claimed in it, headers and freed
        // spans included. The limit is needed because failed claims push the counter past the
        // block size.
        if (m_Blocks[i].liveAllocations.load() > 0)
            total += size_t(std::min(m_Blocks[i].usedBytes.load(), m_BlockSize));
    }
    return total;
}

void ThreadsafeLinearAllocator::AdvanceFrame(bool final)
{
    // The next slot was last current four advances ago. A block allocated in slot 0 passes 1, 2
    // and 3 unnoticed and is reported when 0 comes round again; exchange empties the counter, so
    // it is reported once. The slot becomes current after the check, which keeps new allocations
    // out of it.
    const int next = (m_FrameSlot.load() + 1) % kFrameSlots;
    if (m_FrameLive[next].exchange(0) > 0)
        LowLevelLog("Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and likely a leak", 371, kLogModeWarning);
    m_FrameSlot.store(next);

    if (!final)
        return;
    if (m_SystemBlocks && m_SystemLive.load() > 0)
        LowLevelLog("Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance", 383, kLogModeWarning);
    const int created = m_BlocksCreated.load();
    for (int i = 0; i < created; ++i)
    {
        if (m_Blocks[i].liveAllocations.load() > 0)
        {
            LowLevelLog("Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance", 383, kLogModeWarning);
            return;
        }
    }
}

size_t ThreadsafeLinearAllocator::SystemBlockSize(const void* ptr) const
{
    SystemBlockTable::Record record;
    return SystemBlockTable::Find(ptr, record) && record.owner == this ? record.size : 0;
}

void* ThreadsafeLinearAllocator::SystemAllocate(size_t size, size_t alignment)
{
    // The frame slot is kept with the block, as the header word keeps it.
    const int slot = m_FrameSlot.load();
    void* block = SystemBlockTable::Allocate(this, size, alignment, uintptr_t(slot));
    if (!block)
        return nullptr;
    m_FrameLive[slot].fetch_add(1);
    m_SystemLive.fetch_add(1);
    m_SystemBytes.fetch_add(size);
    return block;
}

void ThreadsafeLinearAllocator::SystemDeallocate(void* ptr)
{
    SystemBlockTable::Record record;
    // The record is copied before Free discards it, as the counters below need it. Free tests the
    // owner again under the bucket lock, so when two threads race to free one block, only one of
    // them gets true.
    if (!SystemBlockTable::Find(ptr, record) || record.owner != this || !SystemBlockTable::Free(this, ptr))
    {
        LowLevelLog("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!", 224, kLogModeError);
        return;
    }
    m_FrameLive[record.extra].fetch_sub(1);
    m_SystemLive.fetch_sub(1);
    m_SystemBytes.fetch_sub(record.size);
}
