#pragma once

#include "Runtime/Serialize/CacheWriterBase.h"
#include "Runtime/Utilities/dynamic_array.h"

// A block writer over a byte array the caller keeps alive; 256-byte blocks. The array is
// grown block by block while writing and cut to the written size by CompleteWriting.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kBlockSize = 256;

    explicit MemoryCacheWriter(dynamic_array<uint8_t>& data)
        : m_Data(data), m_LockCount(0) {}

    bool CompleteWriting(size_t size) override;
    int LockCacheBlock(size_t block, uint8_t*& start, uint8_t*& end) override;
    void UnlockCacheBlock(size_t) override { --m_LockCount; }
    size_t GetCacheSize() const override { return kBlockSize; }
    EngineString GetPathName() const override { return EngineString("MemoryStream"); }

private:
    dynamic_array<uint8_t>& m_Data;
    int m_LockCount;
};
