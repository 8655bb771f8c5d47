/*
 * Backs block-wise serialization with plain byte arrays: reading hands out pointers straight into
 * the caller's array, and writing grows the array as blocks are locked. Locks are only counted, so
 * a pointer from the writer holds until a later lock has to move the array. CompleteWriting comes
 * last and cuts the array to the bytes written.
 */
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"

#include <algorithm>
#include <cstring>

void MemoryCacheReader::DirectRead(void* destination, uint64_t position, size_t size)
{
    if (size != 0)
        memcpy(destination, m_Data.data() + position, size);
}

void MemoryCacheReader::LockCacheBlock(size_t block, const uint8_t*& start, const uint8_t*& end)
{
    const size_t offset = block * kBlockSize;
    if (offset < m_Data.size())
    {
        start = m_Data.data() + offset;
        // The last block ends with the data: of 600 bytes, block 2 starts at 512 and ends at 600,
        // not at 768.
        end = start + std::min(kBlockSize, m_Data.size() - offset);
    }
    else
    {
        start = nullptr;
        end = nullptr;
    }
    ++m_LockCount;
}

int MemoryCacheWriter::LockCacheBlock(size_t block, uint8_t*& start, uint8_t*& end)
{
    const size_t needed = (block + 1) * kBlockSize;
    if (m_Data.size() < needed)
    {
        if (m_Data.capacity() < needed)
            m_Data.reserve(std::max(needed, m_Data.capacity() * 2));
        m_Data.resize_uninitialized(needed);
    }
    start = m_Data.data() + block * kBlockSize;
    end = start + kBlockSize;
    return ++m_LockCount;
}

bool MemoryCacheWriter::CompleteWriting(size_t size)
{
    if (m_Data.capacity() < size)
        m_Data.reserve(size);
    m_Data.resize_uninitialized(size);
    if (m_Data.owns_data() && m_Data.capacity() != size)
    {
        // Give back what the block-wise growth reserved beyond the data.
        dynamic_array<uint8_t> exact(m_Data.get_memory_label());
        exact.reserve(size);
        exact.resize_uninitialized(size);
        if (size != 0)
            memcpy(exact.data(), m_Data.data(), size);
        m_Data.swap(exact);
    }
    return true;
}
