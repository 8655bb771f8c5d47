#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/VirtualFileSystem/MemoryFileData.h"

#include <algorithm>
#include <cstring>
#include <limits>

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

bool SingleBlockMemoryFileData::Reserve(uint64_t capacity)
{
    if (capacity <= m_Capacity)
        return true;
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
    if (!m_Owns)
    {
        if (position >= m_Capacity)
            return 0;
        count = std::min(size, m_Capacity - position);
    }
    else if (position + size < position || !Reserve(position + size))
        return 0;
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
    if (first < m_Blocks.size())
        m_Blocks.resize(first);
}

bool MultiBlocksMemoryFileData::LockContiguous(void** bytes)
{
    m_Mutex.Lock();
    if (m_Size == 0)
        *bytes = nullptr;
    else if (m_Size <= m_BlockSize && !m_Blocks.empty() && m_Blocks[0] != nullptr)
        *bytes = m_Blocks[0];
    else
    {
        uint8_t* copy = static_cast<uint8_t*>(ZIZAV_MALLOC_NULL(GetMemoryLabel(), size_t(m_Size)));
        if (copy == nullptr)
        {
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
            if (m_Blocks[index] == nullptr)
                break;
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

RingBufferMemoryFileData::RingBufferMemoryFileData(MemLabelId label)
    : MemoryFileData(label)
    , m_Filling(nullptr)
    , m_FillCount(0)
    , m_Base(0)
    , m_PublishedBytes(0)
    , m_Ended(false)
    , m_Blocking(false)
    , m_Discarding(false)
    , m_Allocated(0)
    , m_Limit(4)
    , m_Unbounded(true)
{
}

RingBufferMemoryFileData::~RingBufferMemoryFileData()
{
    if (m_Filling != nullptr)
        ZIZAV_FREE(GetMemoryLabel(), m_Filling);
    for (const Block& block : m_Published)
        ZIZAV_FREE(GetMemoryLabel(), block.bytes);
    for (uint8_t* block : m_Pool)
        ZIZAV_FREE(GetMemoryLabel(), block);
}

bool RingBufferMemoryFileData::LockContiguous(void** bytes)
{
    *bytes = nullptr;
    return false;
}

void RingBufferMemoryFileData::UnlockContiguous(void*)
{
}

uint8_t* RingBufferMemoryFileData::TakeBlock()
{
    for (;;)
    {
        {
            Mutex::AutoLock lock(m_PoolMutex);
            if (!m_Pool.empty())
            {
                uint8_t* block = m_Pool.back();
                m_Pool.pop_back();
                return block;
            }
            if (m_Unbounded || m_Allocated < m_Limit)
            {
                ++m_Allocated;
                return static_cast<uint8_t*>(ZIZAV_MALLOC(GetMemoryLabel(), kBlockSize));
            }
        }
        if (!m_Blocking || m_Ended || m_Discarding)
            return nullptr;
        m_BlockFreed.WaitForSignal();
    }
}

uint64_t RingBufferMemoryFileData::WriteAt(uint64_t, uint64_t size, const void* source)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    while (done < size && !m_Ended)
    {
        if (m_Discarding)
            return size;
        if (m_Filling == nullptr)
        {
            m_Filling = TakeBlock();
            m_FillCount = 0;
            if (m_Filling == nullptr)
                return m_Discarding ? size : done;
        }
        const uint32_t piece = uint32_t(std::min<uint64_t>(kBlockSize - m_FillCount, size - done));
        std::memcpy(m_Filling + m_FillCount, in + done, piece);
        m_FillCount += piece;
        done += piece;
        if (m_FillCount == kBlockSize)
        {
            {
                Mutex::AutoLock lock(m_ChainMutex);
                m_Published.push_back(Block {m_Filling, kBlockSize});
                m_PublishedBytes += kBlockSize;
            }
            m_Filling = nullptr;
            m_FillCount = 0;
            m_DataAvailable.Signal();
        }
    }
    return done;
}

uint64_t RingBufferMemoryFileData::ReadAt(uint64_t position, uint64_t size, void* destination)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    while (done < size)
    {
        bool waitForMore = false;
        {
            Mutex::AutoLock lock(m_ChainMutex);
            if (position + done < m_Base)
                return done;
            // Published blocks are full but for the last one after the end of input.
            while (done < size)
            {
                const uint64_t from = position + done;
                if (from >= m_Base + m_PublishedBytes)
                    break;
                const size_t index = size_t((from - m_Base) / kBlockSize);
                const uint32_t offset = uint32_t((from - m_Base) % kBlockSize);
                const Block& block = m_Published[index];
                if (offset >= block.length)
                    break;
                const uint64_t piece = std::min<uint64_t>(block.length - offset, size - done);
                std::memcpy(out + done, block.bytes + offset, size_t(piece));
                done += piece;
            }
            waitForMore = done < size && !m_Ended && m_Blocking;
        }
        if (!waitForMore)
            break;
        m_DataAvailable.WaitForSignal();
    }
    return done;
}

void RingBufferMemoryFileData::SetLength(uint64_t)
{
}

uint64_t RingBufferMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_ChainMutex);
    return m_Base + m_PublishedBytes;
}

MemoryFileData* RingBufferMemoryFileData::Clone()
{
    return nullptr;
}

void RingBufferMemoryFileData::SetBlocking(bool blocking)
{
    m_Blocking = blocking;
    if (!blocking)
    {
        m_DataAvailable.Signal();
        m_BlockFreed.Signal();
    }
}

void RingBufferMemoryFileData::SetUnbounded(bool unbounded)
{
    m_Unbounded = unbounded;
    if (unbounded)
        m_BlockFreed.Signal();
}

void RingBufferMemoryFileData::RaiseBlockLimit(uint32_t count)
{
    if (count > m_Limit)
        m_Limit = count;
}

void RingBufferMemoryFileData::ReleaseUpTo(uint64_t position)
{
    std::vector<uint8_t*> freed;
    {
        Mutex::AutoLock lock(m_ChainMutex);
        while (!m_Published.empty() && m_Base + m_Published.front().length <= position)
        {
            const Block block = m_Published.front();
            m_Published.pop_front();
            m_Base += block.length;
            m_PublishedBytes -= block.length;
            freed.push_back(block.bytes);
        }
    }
    if (freed.empty())
        return;
    {
        Mutex::AutoLock lock(m_PoolMutex);
        m_Pool.insert(m_Pool.end(), freed.begin(), freed.end());
    }
    m_BlockFreed.Signal();
}

void RingBufferMemoryFileData::DiscardInput()
{
    m_Discarding = true;
    ReleaseUpTo(std::numeric_limits<uint64_t>::max());
    m_BlockFreed.Signal();
}

void RingBufferMemoryFileData::FinishInput()
{
    {
        Mutex::AutoLock lock(m_ChainMutex);
        if (m_Ended)
            return;
        if (m_Filling != nullptr && m_FillCount > 0)
        {
            m_Published.push_back(Block {m_Filling, m_FillCount});
            m_PublishedBytes += m_FillCount;
            m_Filling = nullptr;
            m_FillCount = 0;
        }
        m_Ended = true;
    }
    m_DataAvailable.Signal();
    m_BlockFreed.Signal();
}

bool RingBufferMemoryFileData::IsInputFinished()
{
    return m_Ended;
}
