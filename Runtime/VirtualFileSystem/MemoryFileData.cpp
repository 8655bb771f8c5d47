/*
 * Stores the bytes of in-memory files either in one buffer or in a table of fixed-size blocks,
 * with a mutex in each object guarding its contents. Reads and writes return the count they
 * managed, so a short count marks the end of the data or a lack of room. Gaps read as zeros in
 * both: the single buffer clears them when its size grows, while the blocks are kept zero beyond
 * the size. A successful LockContiguous returns with the mutex still held, so it must be paired
 * with UnlockContiguous.
 */
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/VirtualFileSystem/MemoryFileData.h"

#include <algorithm>
#include <cstring>
#include <limits>

// A buffer passed in counts as full from the start, its length being both size and capacity.
// Without one, the object owns whatever it allocates later, whatever the flag says.
SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemLabelId label, void* bytes, uint64_t length, bool owns)
    : MemoryFileData(label)
    , m_Bytes(static_cast<uint8_t*>(bytes))
    , m_Size(bytes != nullptr ? length : 0)
    , m_Capacity(bytes != nullptr ? length : 0)
    , m_Owns(bytes == nullptr || owns)
{
    if (bytes == nullptr && length > 0)
    {
        Reserve(length);
        if (m_Bytes != nullptr)
        {
            std::memset(m_Bytes, 0, size_t(length));
            m_Size = length;
        }
    }
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_Owns && m_Bytes != nullptr)
        ZIZAV_FREE(GetMemoryLabel(), m_Bytes);
}

// Runs under m_Mutex or on an object no one else has yet, as in the constructor and Clone. At
// least doubles the capacity: from 100, a request for 101 gives 200 and one for 500 gives 500. On
// failure the old buffer stays as it was.
bool SingleBlockMemoryFileData::Reserve(uint64_t capacity)
{
    if (capacity <= m_Capacity)
        return true;
    // The limit of half the size_t range keeps the doubling below from overflowing, since
    // m_Capacity is smaller than capacity here.
    if (!m_Owns || capacity > std::numeric_limits<size_t>::max() / 2)
        return false;
    uint64_t grown = std::max(capacity, m_Capacity * 2);
    uint8_t* bytes = static_cast<uint8_t*>(ZIZAV_MALLOC_NULL(GetMemoryLabel(), size_t(grown)));
    if (bytes == nullptr)
        return false;
    if (m_Size > 0)
        std::memcpy(bytes, m_Bytes, size_t(m_Size));
    if (m_Bytes != nullptr)
        ZIZAV_FREE(GetMemoryLabel(), m_Bytes);
    m_Bytes = bytes;
    m_Capacity = grown;
    return true;
}

bool SingleBlockMemoryFileData::LockContiguous(void** bytes)
{
    // Held beyond the return, because a write in between could move the buffer and leave the
    // caller's pointer dangling.
    m_Mutex.Lock();
    *bytes = m_Size > 0 ? m_Bytes : nullptr;
    return true;
}

void SingleBlockMemoryFileData::UnlockContiguous(void*)
{
    m_Mutex.Unlock();
}

uint64_t SingleBlockMemoryFileData::ReadAt(uint64_t position, uint64_t size, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (position > m_Size || position > std::numeric_limits<uint32_t>::max())
        return 0;
    const uint64_t count = std::min(size, m_Size - position);
    if (count > 0)
        std::memcpy(destination, m_Bytes + position, size_t(count));
    return count;
}

uint64_t SingleBlockMemoryFileData::WriteAt(uint64_t position, uint64_t size, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    if (size == 0)
        return 0;
    uint64_t count = size;
    // A buffer that is not owned cuts the write short: with capacity 100, 20 bytes at position 90
    // store 10. An owned one grows to fit the whole write or stores nothing.
    if (!m_Owns)
    {
        if (position >= m_Capacity)
            return 0;
        count = std::min(size, m_Capacity - position);
    }
    else if (position + size < position || !Reserve(position + size))
        return 0;
    // Memory past m_Size may be uninitialized or hold bytes from before a shrink, so the gap is
    // cleared: 5 bytes followed by a write at 10 clears 5 to 9.
    if (position > m_Size)
        std::memset(m_Bytes + m_Size, 0, size_t(position - m_Size));
    std::memcpy(m_Bytes + position, source, size_t(count));
    m_Size = std::max(m_Size, position + count);
    return count;
}

void SingleBlockMemoryFileData::SetLength(uint64_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    if (length > m_Capacity)
    {
        // On failure the length stays unchanged, which the caller can see only through Size().
        if (!Reserve(length))
            return;
    }
    if (length > m_Size)
        std::memset(m_Bytes + m_Size, 0, size_t(length - m_Size));
    m_Size = length;
}

uint64_t SingleBlockMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Size;
}

// The copy owns its buffer even when this object uses a caller's; if memory runs out, the copy
// comes back empty.
MemoryFileData* SingleBlockMemoryFileData::Clone()
{
    Mutex::AutoLock lock(m_Mutex);
    SingleBlockMemoryFileData* copy = NewSharedObject<SingleBlockMemoryFileData>(GetMemoryLabel());
    if (m_Size > 0 && copy->Reserve(m_Size))
    {
        std::memcpy(copy->m_Bytes, m_Bytes, size_t(m_Size));
        copy->m_Size = m_Size;
    }
    return copy;
}

// A block size of 0 becomes 1, because it is used as a divisor.
MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemLabelId label, uint32_t blockSize)
    : MemoryFileData(label)
    , m_BlockSize(std::max<uint32_t>(blockSize, 1))
    , m_Size(0)
{
    m_Blocks.reserve(64);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    FreeBlocksFrom(0);
}

void MultiBlocksMemoryFileData::FreeBlocksFrom(size_t first)
{
    for (size_t i = first; i < m_Blocks.size(); ++i)
        if (m_Blocks[i] != nullptr)
            ZIZAV_FREE(GetMemoryLabel(), m_Blocks[i]);
    // Without this check, a first beyond the end would make resize add entries.
    if (first < m_Blocks.size())
        m_Blocks.resize(first);
}

bool MultiBlocksMemoryFileData::LockContiguous(void** bytes)
{
    m_Mutex.Lock();
    // Content that fits in an allocated first block is handed out directly; anything else is
    // gathered into a temporary copy, so changes made through that pointer are lost on unlock.
    if (m_Size == 0)
        *bytes = nullptr;
    else if (m_Size <= m_BlockSize && !m_Blocks.empty() && m_Blocks[0] != nullptr)
        *bytes = m_Blocks[0];
    else
    {
        uint8_t* copy = static_cast<uint8_t*>(ZIZAV_MALLOC_NULL(GetMemoryLabel(), size_t(m_Size)));
        if (copy == nullptr)
        {
            // After a false return the mutex is free, so UnlockContiguous must not be called.
            m_Mutex.Unlock();
            *bytes = nullptr;
            return false;
        }
        for (uint64_t done = 0; done < m_Size;)
        {
            const size_t index = size_t(done / m_BlockSize);
            const uint64_t piece = std::min<uint64_t>(m_BlockSize, m_Size - done);
            if (index < m_Blocks.size() && m_Blocks[index] != nullptr)
                std::memcpy(copy + done, m_Blocks[index], size_t(piece));
            else
                std::memset(copy + done, 0, size_t(piece));
            done += piece;
        }
        *bytes = copy;
    }
    return true;
}

void MultiBlocksMemoryFileData::UnlockContiguous(void* bytes)
{
    // A pointer other than the first block is the temporary copy. The comparison holds because the
    // mutex has kept m_Blocks unchanged since the lock.
    if (bytes != nullptr && (m_Blocks.empty() || bytes != m_Blocks[0]))
        ZIZAV_FREE(GetMemoryLabel(), bytes);
    m_Mutex.Unlock();
}

uint64_t MultiBlocksMemoryFileData::ReadAt(uint64_t position, uint64_t size, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (position >= m_Size)
        return 0;
    const uint64_t count = std::min(size, m_Size - position);
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (uint64_t done = 0; done < count;)
    {
        // With 16-byte blocks, position 70 is offset 6 in block 4, and the piece is at most the 10
        // bytes left there.
        const uint64_t at = position + done;
        const size_t index = size_t(at / m_BlockSize);
        const uint32_t offset = uint32_t(at % m_BlockSize);
        const uint64_t piece = std::min<uint64_t>(m_BlockSize - offset, count - done);
        if (index < m_Blocks.size() && m_Blocks[index] != nullptr)
            std::memcpy(out + done, m_Blocks[index] + offset, size_t(piece));
        else
            std::memset(out + done, 0, size_t(piece));
        done += piece;
    }
    return count;
}

uint64_t MultiBlocksMemoryFileData::WriteAt(uint64_t position, uint64_t size, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    if (size == 0 || position + size < position)
        return 0;
    const uint64_t end = position + size;
    // Rounds up: an end of 72 with 16-byte blocks needs 5. New entries stay null until written to.
    const uint64_t blockCount = (end + m_BlockSize - 1) / m_BlockSize;
    if (blockCount > m_Blocks.max_size())
        return 0;
    if (blockCount > m_Blocks.size())
        m_Blocks.resize(size_t(blockCount), nullptr);
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    while (done < size)
    {
        const uint64_t at = position + done;
        const size_t index = size_t(at / m_BlockSize);
        const uint32_t offset = uint32_t(at % m_BlockSize);
        const uint64_t piece = std::min<uint64_t>(m_BlockSize - offset, size - done);
        if (m_Blocks[index] == nullptr)
        {
            m_Blocks[index] = static_cast<uint8_t*>(ZIZAV_MALLOC_NULL(GetMemoryLabel(), m_BlockSize));
            // Out of memory ends the write early; blocks already filled stay, and the returned
            // count covers them.
            if (m_Blocks[index] == nullptr)
                break;
            // The piece may cover only part of the block, and the rest has to read as zeros.
            std::memset(m_Blocks[index], 0, m_BlockSize);
        }
        std::memcpy(m_Blocks[index] + offset, in + done, size_t(piece));
        done += piece;
    }
    m_Size = std::max(m_Size, position + done);
    return done;
}

void MultiBlocksMemoryFileData::SetLength(uint64_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    // The block containing offset length is kept even on a boundary: with 16-byte blocks, 4 keeps
    // one block and 32 up to three. Growing allocates nothing.
    const uint64_t keep = length / m_BlockSize + 1;
    if (keep < m_Blocks.size())
        FreeBlocksFrom(size_t(keep));
    // Bytes cut off must not come back when the file grows again.
    const size_t last = size_t(length / m_BlockSize);
    if (length < m_Size && last < m_Blocks.size() && m_Blocks[last] != nullptr)
        std::memset(m_Blocks[last] + length % m_BlockSize, 0, size_t(m_BlockSize - length % m_BlockSize));
    m_Size = length;
}

uint64_t MultiBlocksMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Size;
}

MemoryFileData* MultiBlocksMemoryFileData::Clone()
{
    Mutex::AutoLock lock(m_Mutex);
    MultiBlocksMemoryFileData* copy = NewSharedObject<MultiBlocksMemoryFileData>(GetMemoryLabel(), m_BlockSize);
    copy->m_Blocks.resize(m_Blocks.size(), nullptr);
    // Holes stay null in the copy, so they take no block memory there either.
    for (size_t i = 0; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i] == nullptr)
            continue;
        copy->m_Blocks[i] = static_cast<uint8_t*>(ZIZAV_MALLOC(GetMemoryLabel(), m_BlockSize));
        std::memcpy(copy->m_Blocks[i], m_Blocks[i], m_BlockSize);
    }
    copy->m_Size = m_Size;
    return copy;
}
