#pragma once

#include "Runtime/Serialize/MappedBytes.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstddef>
#include <cstdint>

// Serialized data seen as numbered blocks of a fixed size; a cursor locks one at a time.
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;

    // Copies size bytes from an absolute position; by default block by block.
    virtual void DirectRead(void* destination, uint64_t position, size_t size);
    // Makes the block's bytes addressable: start and end of its bytes (both null past the end).
    virtual void LockCacheBlock(size_t block, const uint8_t*& start, const uint8_t*& end) = 0;
    virtual void UnlockCacheBlock(size_t block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual EngineString GetPathName() const = 0;
    virtual uint64_t GetFileLength() const = 0;
    // The whole data when it is one memory block; other sources log and answer null.
    virtual const void* GetAddressOfMemory();
    // The whole data when it lies in memory as one piece, else null; asks quietly, for the
    // readers that take a faster road over such data.
    virtual const uint8_t* ResidentData() const { return nullptr; }
    // Maps [position, position + size + tail) of the file, answering the first size bytes at
    // out.data; false (nothing mapped) where the source cannot map or the range passes its end.
    virtual bool MapBytes(uint64_t position, size_t size, size_t tail, MappedBytes& out);
};

// Copies bytes at an absolute position through the reader's blocks.
void ReadFromCacheReader(CacheReaderBase& reader, void* destination, uint64_t position, size_t size);
