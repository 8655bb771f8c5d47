#pragma once

#include "Runtime/Misc/ThreadSharedObject.h"
#include "Runtime/Threads/Mutex.h"

#include <cstdint>
#include <vector>

// The bytes of a file that lives in memory, shared by reference between memory nodes and the
// files open on them; freed with its last reference.
class MemoryFileData : public ThreadSharedObject<MemoryFileData>
{
public:
    explicit MemoryFileData(MemLabelId label)
        : ThreadSharedObject<MemoryFileData>(label) {}

    // All bytes in one piece (null when empty); the data stays locked until UnlockContiguous.
    virtual bool LockContiguous(void** bytes) = 0;
    virtual void UnlockContiguous(void* bytes) = 0;
    virtual uint64_t ReadAt(uint64_t position, uint64_t size, void* destination) = 0;
    virtual uint64_t WriteAt(uint64_t position, uint64_t size, const void* source) = 0;
    virtual void SetLength(uint64_t length) = 0;
    virtual uint64_t Size() = 0;
    // A new object with a copy of the bytes, or null for data that cannot be copied.
    virtual MemoryFileData* Clone() = 0;
};

// One contiguous buffer; it may be a caller's buffer, which it then neither grows nor frees
// (unless told to own it).
class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    SingleBlockMemoryFileData(MemLabelId label, void* bytes = nullptr, uint64_t length = 0, bool owns = false);
    ~SingleBlockMemoryFileData() override;

    bool LockContiguous(void** bytes) override;
    void UnlockContiguous(void* bytes) override;
    uint64_t ReadAt(uint64_t position, uint64_t size, void* destination) override;
    // Into a buffer it does not own, writing stops at the buffer's end.
    uint64_t WriteAt(uint64_t position, uint64_t size, const void* source) override;
    void SetLength(uint64_t length) override;
    uint64_t Size() override;
    MemoryFileData* Clone() override;

private:
    bool Reserve(uint64_t capacity);

    Mutex m_Mutex;
    uint8_t* m_Bytes;
    uint64_t m_Size;
    uint64_t m_Capacity;
    bool m_Owns;
};

// Fixed-size blocks allocated on first write, so growing never moves bytes; a block never
// written reads as zeros.
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    MultiBlocksMemoryFileData(MemLabelId label, uint32_t blockSize);
    ~MultiBlocksMemoryFileData() override;

    bool LockContiguous(void** bytes) override;
    void UnlockContiguous(void* bytes) override;
    uint64_t ReadAt(uint64_t position, uint64_t size, void* destination) override;
    uint64_t WriteAt(uint64_t position, uint64_t size, const void* source) override;
    void SetLength(uint64_t length) override;
    uint64_t Size() override;
    MemoryFileData* Clone() override;

private:
    void FreeBlocksFrom(size_t first);

    Mutex m_Mutex;
    uint32_t m_BlockSize;
    std::vector<uint8_t*> m_Blocks;
    uint64_t m_Size;
};
