#pragma once

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/VirtualFileSystem/MemoryFileData.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

// A first-in first-out chain of 32 KiB blocks from one writer thread to one reader thread.
// Writes append; reads are at absolute positions of the stream. Bounded, the writer waits
// (blocking) or writes short once the block limit is reached, until the reader releases blocks.
class RingBufferMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint32_t kBlockSize = 32 * 1024;

    explicit RingBufferMemoryFileData(MemLabelId label);
    ~RingBufferMemoryFileData() override;

    bool LockContiguous(void** bytes) override;
    void UnlockContiguous(void* bytes) override;
    // Bytes already released read as nothing; unpublished bytes are waited for while blocking.
    uint64_t ReadAt(uint64_t position, uint64_t size, void* destination) override;
    // The position is ignored: bytes are appended.
    uint64_t WriteAt(uint64_t position, uint64_t size, const void* source) override;
    void SetLength(uint64_t length) override;
    uint64_t Size() override;
    MemoryFileData* Clone() override;

    void SetBlocking(bool blocking);
    void SetUnbounded(bool unbounded);
    void RaiseBlockLimit(uint32_t count);
    // Hands every published block that ends at or before the position back to the pool.
    void ReleaseUpTo(uint64_t position);
    // Publishes the partly filled block; nothing is written after it.
    void FinishInput();
    // The reader needs nothing more: every published block goes back to the pool, and later
    // bytes are taken and dropped, so that a writer never waits for room nobody will make.
    void DiscardInput();
    bool IsInputFinished();

private:
    struct Block
    {
        uint8_t* bytes;
        uint32_t length;
    };

    uint8_t* TakeBlock();

    // Writer side.
    uint8_t* m_Filling;
    uint32_t m_FillCount;

    Mutex m_ChainMutex;
    std::deque<Block> m_Published;
    uint64_t m_Base;
    uint64_t m_PublishedBytes;
    std::atomic<bool> m_Ended;
    std::atomic<bool> m_Blocking;
    std::atomic<bool> m_Discarding;

    Mutex m_PoolMutex;
    std::vector<uint8_t*> m_Pool;
    uint32_t m_Allocated;
    std::atomic<uint32_t> m_Limit;
    std::atomic<bool> m_Unbounded;

    Semaphore m_DataAvailable;
    Semaphore m_BlockFreed;
};
