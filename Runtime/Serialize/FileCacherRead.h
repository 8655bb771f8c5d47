#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/CacheReaderBase.h"

struct FileSystemEntry;

// A block reader over a file of the virtual file system (so also over an archive's nodes),
// keeping the two blocks used last in memory.
class FileCacherRead : public CacheReaderBase
{
public:
    FileCacherRead(MemLabelId label, const char* path, size_t blockSize);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    bool IsOpen() const { return m_Open; }

    void DirectRead(void* destination, uint64_t position, size_t size) override;
    void LockCacheBlock(size_t block, const uint8_t*& start, const uint8_t*& end) override;
    void UnlockCacheBlock(size_t block) override;
    size_t GetCacheSize() const override { return m_BlockSize; }
    EngineString GetPathName() const override { return m_Path; }
    uint64_t GetFileLength() const override { return m_FileSize; }
    // Files of the local disk map; an archive's nodes do not.
    bool MapBytes(uint64_t position, size_t size, size_t tail, MappedBytes& out) override;

private:
    struct CachedBlock
    {
        uint8_t* data;
        int64_t block;
        size_t size;
        int lockCount;
        uint64_t lastUse;
    };

    MemLabelId m_Label;
    EngineString m_Path;
    FileSystemEntry* m_Entry;
    bool m_Open;
    uint64_t m_FileSize;
    size_t m_BlockSize;
    CachedBlock m_Blocks[2];
    uint64_t m_UseCounter;
};
