/*
 * Stores written data in separately allocated blocks and reads such blocks back. Locking a block
 * grows the list through ResizeBlocks, which also trims it once CompleteWriting learns the final
 * size and empties it on destruction. The reader borrows the block pointers and cuts the last
 * block off at the data size.
 */
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"

#include "Runtime/Allocator/LabelledAlloc.h"

#include <algorithm>

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelId label)
    : m_Size(0)
    , m_LockCount(0)
    , m_Label(label)
    , m_Blocks(label)
{
    m_Blocks.reserve(kInitialBlockCapacity);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
}

// Frees the blocks from count on, or allocates the added ones. When the pointer array is too small
// it at least doubles: with 256 slots, a count of 257 reserves max(257, 512) = 512.
void BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    const size_t old = m_Blocks.size();
    for (size_t i = count; i < old; ++i)
        LabelledFree(m_Blocks[i], m_Label);
    if (m_Blocks.capacity() < count)
        m_Blocks.reserve(std::max(count, m_Blocks.capacity() * 2));
    m_Blocks.resize_initialized(count, nullptr);
    for (size_t i = old; i < count; ++i)
        m_Blocks[i] = static_cast<uint8_t*>(LabelledAlloc(kBlockSize, kBlockAlignment, m_Label, __FILE__, __LINE__));
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Size = size;
    ResizeBlocks(size / kBlockSize + 1);
    return true;
}

int BlockMemoryCacheWriter::LockCacheBlock(size_t block, uint8_t*& start, uint8_t*& end)
{
    ResizeBlocks(std::max(block + 1, m_Blocks.size()));
    start = m_Blocks[block];
    end = start + kBlockSize;
    return ++m_LockCount;
}

void BlockMemoryCacheWriter::UnlockCacheBlock(size_t)
{
    --m_LockCount;
}

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t* const* blocks, size_t size, size_t blockSize)
    : m_Blocks(blocks)
    , m_Size(size)
    , m_BlockSize(blockSize)
    , m_LockCount(0)
{
}

void MemoryCacherReadBlocks::DirectRead(void* destination, uint64_t position, size_t size)
{
    ReadFromCacheReader(*this, destination, position, size);
}

void MemoryCacherReadBlocks::LockCacheBlock(size_t block, const uint8_t*& start, const uint8_t*& end)
{
    // The lock counts even when the answer is null, so a block past the end needs its unlock too.
    ++m_LockCount;
    const size_t offset = block * m_BlockSize;
    if (offset >= m_Size)
    {
        start = nullptr;
        end = nullptr;
        return;
    }
    // With 708 bytes, block 2 starts at 512 and has min(256, 196) = 196 bytes.
    start = m_Blocks[block];
    end = start + std::min(m_BlockSize, m_Size - offset);
}
