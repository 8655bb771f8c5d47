#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <cstdint>

// Scratch memory handed to jobs: lock-free bump allocation in large blocks shared by all
// threads. A block is reused once everything allocated in it is freed; allocations that live
// longer than four frames are reported. Requests that do not fit go to the TempOverflow label.
// Made with systemBlocks (the memory manager does so in a COBBLE_SYSTEM_HEAP build), every
// allocation is a system block of its exact size instead, with the same frame checks.
class ThreadsafeLinearAllocator final : public BaseAllocator
{
public:
    // The three header words before each user address.
    static constexpr uint32_t kLiveMagic = 0x0D06F00D;
    static constexpr uint32_t kFreedMagic = 0x0DCDCDCD;
    static constexpr uint32_t kOverflowFlag = 0x100;
    static constexpr int kFrameSlots = 4;

    ThreadsafeLinearAllocator(int blockSize, int maxBlocks, const char* name, bool systemBlocks = false);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override
    {
        Deallocate(ptr);
        return true;
    }
    bool OwnsBlock(const void* ptr) const override;
    size_t GetBlockSize(const void* ptr) const override { return m_SystemBlocks ? SystemBlockSize(ptr) : Words(ptr)[-3]; }

    size_t GetAllocatedBytes() const override;
    size_t GetReservedBytes() const override { return size_t(m_BlocksCreated.load()) * size_t(m_BlockSize); }

    void AdvanceFrame(bool final) override;

    int GetCurrentBlockIndex() const { return m_CurrentBlock.load(); }
    int GetBlocksCreated() const { return m_BlocksCreated.load(); }
    int GetBlockUsedBytes(int index) const { return m_Blocks[index].usedBytes.load(); }
    int GetBlockLiveAllocations(int index) const { return m_Blocks[index].liveAllocations.load(); }
    int GetLiveOverflowAllocations() const { return m_LiveOverflow.load(); }

private:
    struct Block
    {
        char* memory;
        std::atomic<int> usedBytes;
        std::atomic<int> liveAllocations;
    };

    static uint32_t* Words(const void* ptr) { return reinterpret_cast<uint32_t*>(const_cast<void*>(ptr)); }
    bool AcquireBlock();
    size_t SystemBlockSize(const void* ptr) const;
    void* SystemAllocate(size_t size, size_t alignment);
    void SystemDeallocate(void* ptr);
    void MakeCurrentIfIdle(int index);

    Block* m_Blocks;
    std::atomic<int> m_CurrentBlock {-1};
    std::atomic<int> m_BlocksCreated {0};
    std::atomic<int> m_LiveOverflow {0};
    int m_BlockSize;
    int m_MaxBlocks;
    Mutex m_Mutex;
    std::atomic<int> m_FrameSlot {0};
    std::atomic<int> m_FrameLive[kFrameSlots] = {};
    bool m_SystemBlocks;
    std::atomic<int> m_SystemLive {0};
    std::atomic<size_t> m_SystemBytes {0};
};
