#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/CacheWriterBase.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// A writer that keeps the data as separate 256-byte blocks, so that growing never moves what
// was written: only the array of block pointers is reallocated. It can be reused: a new write
// starts again at block 0 and CompleteWriting trims the blocks to the new size. One thread.
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kBlockSize = 256;
    static constexpr size_t kBlockAlignment = 16;
    static constexpr size_t kInitialBlockCapacity = 256;

    explicit BlockMemoryCacheWriter(MemLabelId label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    // Records the size and keeps (size / 256) + 1 blocks.
    bool CompleteWriting(size_t size) override;
    // Grows the list to hold the block (never shrinks it); a new block's bytes are undefined.
    int LockCacheBlock(size_t block, uint8_t*& start, uint8_t*& end) override;
    void UnlockCacheBlock(size_t block) override;
    size_t GetCacheSize() const override { return kBlockSize; }
    EngineString GetPathName() const override { return EngineString("MemoryStream"); }

    // The size the last CompleteWriting recorded.
    virtual size_t GetWrittenSize() const { return m_Size; }
    int GetLockCount() const { return m_LockCount; }
    const dynamic_array<uint8_t*>& GetBlocks() const { return m_Blocks; }

private:
    void ResizeBlocks(size_t count);

    size_t m_Size;
    int m_LockCount;
    MemLabelId m_Label;
    dynamic_array<uint8_t*> m_Blocks;
};

// Reads data kept in blocks of one size (a BlockMemoryCacheWriter's), without copying them.
// The blocks must outlive the reader.
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(uint8_t* const* blocks, size_t size, size_t blockSize);

    void DirectRead(void* destination, uint64_t position, size_t size) override;
    void LockCacheBlock(size_t block, const uint8_t*& start, const uint8_t*& end) override;
    void UnlockCacheBlock(size_t) override { --m_LockCount; }
    size_t GetCacheSize() const override { return m_BlockSize; }
    // The blocks have no source of their own to name.
    EngineString GetPathName() const override { return EngineString("none"); }
    uint64_t GetFileLength() const override { return m_Size; }

    int GetLockCount() const { return m_LockCount; }

private:
    uint8_t* const* m_Blocks;
    size_t m_Size;
    size_t m_BlockSize;
    int m_LockCount;
};
