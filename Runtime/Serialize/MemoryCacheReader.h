/*
 * Serves a caller's byte array in blocks without copying it, as each lock returns pointers into
 * the array itself. Since the array is held by reference, resizing it while a block is locked can
 * leave that block's pointers dangling.
 */
#pragma once

#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Utilities/dynamic_array.h"

// A block reader over a byte array the caller keeps alive; 256-byte blocks.
class MemoryCacheReader : public CacheReaderBase
{
public:
    static constexpr size_t kBlockSize = 256;

    explicit MemoryCacheReader(const dynamic_array<uint8_t>& data)
        : m_Data(data), m_LockCount(0) {}

    void DirectRead(void* destination, uint64_t position, size_t size) override;
    void LockCacheBlock(size_t block, const uint8_t*& start, const uint8_t*& end) override;
    void UnlockCacheBlock(size_t) override { --m_LockCount; }
    size_t GetCacheSize() const override { return kBlockSize; }
    EngineString GetPathName() const override { return EngineString("MemoryStream"); }
    uint64_t GetFileLength() const override { return m_Data.size(); }
    const void* GetAddressOfMemory() override { return m_Data.data(); }
    const uint8_t* ResidentData() const override { return m_Data.empty() ? nullptr : m_Data.data(); }

    int GetLockCount() const { return m_LockCount; }

private:
    const dynamic_array<uint8_t>& m_Data;
    // Locks less unlocks, 0 when they balance; a lock past the end of the data gives null pointers
    // but still counts.
    int m_LockCount;
};
