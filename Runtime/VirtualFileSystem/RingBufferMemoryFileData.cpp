#include "Runtime/VirtualFileSystem/RingBufferMemoryFileData.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <cstring>
#include <limits>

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
