#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/CacheWriterBase.h"

#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

const void* CacheReaderBase::GetAddressOfMemory()
{
    LogString("GetAddressOfMemory called on CacheReaderBase which does not support it", 0, "", __LINE__, kLogModeError);
    return nullptr;
}

void* CacheWriterBase::GetAddressOfMemory()
{
    LogString("GetAddressOfMemory called on CacheWriterBase which does not support it", 0, "", __LINE__, kLogModeError);
    return nullptr;
}

bool CacheReaderBase::MapBytes(uint64_t, size_t, size_t, MappedBytes&)
{
    return false;
}

void ReleaseMappedBytes(MappedBytes& bytes)
{
#if defined(__linux__)
    if (bytes.base != nullptr)
        munmap(bytes.base, bytes.length);
#endif
    bytes = MappedBytes {};
}

void CacheReaderBase::DirectRead(void* destination, uint64_t position, size_t size)
{
    ReadFromCacheReader(*this, destination, position, size);
}

void ReadFromCacheReader(CacheReaderBase& reader, void* destination, uint64_t position, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t blockSize = reader.GetCacheSize();
    while (size != 0)
    {
        const size_t block = static_cast<size_t>(position / blockSize);
        const size_t offset = static_cast<size_t>(position % blockSize);
        const uint8_t* start = nullptr;
        const uint8_t* end = nullptr;
        reader.LockCacheBlock(block, start, end);
        const size_t available = start != nullptr && start + offset < end ? static_cast<size_t>(end - start) - offset : 0;
        const size_t count = std::min(available, size);
        if (count == 0)
        {
            reader.UnlockCacheBlock(block);
            memset(out, 0, size);
            return;
        }
        memcpy(out, start + offset, count);
        reader.UnlockCacheBlock(block);
        out += count;
        position += count;
        size -= count;
    }
}
