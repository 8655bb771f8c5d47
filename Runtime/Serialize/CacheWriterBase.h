#pragma once

#include "Runtime/Utilities/EngineString.h"

#include <cstddef>
#include <cstdint>

// The writing counterpart of CacheReaderBase: blocks are made writable one at a time.
class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;

    // The writer learns the final size of the data; answers success.
    virtual bool CompleteWriting(size_t size) = 0;
    // Whether the data goes to a file (the memory writers answer false).
    virtual bool IsFileBacked() const { return false; }
    // Makes the block writable, growing the data when needed; answers the new lock count.
    virtual int LockCacheBlock(size_t block, uint8_t*& start, uint8_t*& end) = 0;
    virtual void UnlockCacheBlock(size_t block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual EngineString GetPathName() const = 0;
    // The memory writers log and answer null.
    virtual void* GetAddressOfMemory();
};
