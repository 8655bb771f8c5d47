#include "Runtime/Allocator/MemoryPool.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/LowLevelLog.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{
constexpr int kBubbleGranularity = 4096;
// A free block holds the link to the next one, so no block is smaller than a pointer.
constexpr int kMinimumBlockSize = static_cast<int>(sizeof(void*));

void LogPoolError(const char* message)
{
    LowLevelLog(message, __LINE__, kLogModeError);
}
}

MemoryPool::MemoryPool(MemLabelId label, bool /*threadSafe*/, const char* /*name*/, int blockSize, int bubbleSize, int alignment)
    : m_BlockSize(blockSize < kMinimumBlockSize ? kMinimumBlockSize : blockSize)
    , m_BubbleSize(bubbleSize <= 0 ? kBubbleGranularity : (bubbleSize + kBubbleGranularity - 1) / kBubbleGranularity * kBubbleGranularity)
    , m_BlocksPerBubble(0)
    , m_Bubbles(nullptr)
    , m_BubbleCount(0)
    , m_BubbleCapacity(0)
    , m_AllowGrowing(true)
    , m_FreeList(nullptr)
    , m_Alignment(alignment)
    , m_Label(label)
{
    m_BlocksPerBubble = static_cast<int>(static_cast<unsigned>(m_BubbleSize) / static_cast<unsigned>(m_BlockSize));
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
    MemFree(m_Bubbles, m_Label);
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > static_cast<size_t>(m_BlockSize))
    {
        char message[128];
        snprintf(message, sizeof(message), "requested larger amount than block size! requested: %d, blocksize: %d", static_cast<int>(size), m_BlockSize);
        LogPoolError(message);
        return nullptr;
    }
    if (m_FreeList == nullptr)
        AddBubble();
    if (m_FreeList == nullptr)
        return nullptr;
    void* block = m_FreeList;
    memcpy(&m_FreeList, block, sizeof(void*));
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    memcpy(block, &m_FreeList, sizeof(void*));
    m_FreeList = block;
}

void MemoryPool::AddBubble()
{
    if (!m_AllowGrowing)
        return;
    if (m_BlocksPerBubble == 0)
    {
        LogPoolError("out of memory!");
        return;
    }
    char* bubble = static_cast<char*>(MemAlloc(static_cast<size_t>(m_BubbleSize), static_cast<size_t>(m_Alignment), m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    if (bubble == nullptr)
        return;

    if (m_BubbleCount == m_BubbleCapacity)
    {
        size_t capacity = m_BubbleCapacity == 0 ? 1 : m_BubbleCapacity * 2;
        void** bubbles = static_cast<void**>(MemAlloc(capacity * sizeof(void*), alignof(void*), m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        if (m_BubbleCount != 0)
            memcpy(bubbles, m_Bubbles, m_BubbleCount * sizeof(void*));
        MemFree(m_Bubbles, m_Label);
        m_Bubbles = bubbles;
        m_BubbleCapacity = capacity;
    }
    m_Bubbles[m_BubbleCount++] = bubble;

    // Linked in address order; the last block points at the previous free-list head.
    for (int i = m_BlocksPerBubble - 1; i >= 0; --i)
    {
        void* block = bubble + static_cast<size_t>(i) * static_cast<size_t>(m_BlockSize);
        memcpy(block, &m_FreeList, sizeof(void*));
        m_FreeList = block;
    }
}

void MemoryPool::DeallocateAll()
{
    for (size_t i = 0; i < m_BubbleCount; ++i)
        MemFree(m_Bubbles[i], m_Label);
    m_BubbleCount = 0;
    m_FreeList = nullptr;
}

namespace
{
// Fixed capacity and plain storage: pools register from static initializers.
constexpr size_t kMaxRegisteredPools = 256;
MemoryPool* s_Pools[kMaxRegisteredPools];
size_t s_PoolCount;
std::mutex s_PoolsMutex;
}

void RegisterMemoryPool(MemoryPool* pool)
{
    std::lock_guard<std::mutex> lock(s_PoolsMutex);
    if (s_PoolCount < kMaxRegisteredPools)
        s_Pools[s_PoolCount++] = pool;
}

void UnregisterMemoryPool(MemoryPool* pool)
{
    std::lock_guard<std::mutex> lock(s_PoolsMutex);
    for (size_t i = 0; i < s_PoolCount; ++i)
    {
        if (s_Pools[i] == pool)
        {
            s_Pools[i] = s_Pools[--s_PoolCount];
            return;
        }
    }
}

size_t GetRegisteredMemoryPoolCount()
{
    std::lock_guard<std::mutex> lock(s_PoolsMutex);
    return s_PoolCount;
}

MemoryPool* GetRegisteredMemoryPool(size_t index)
{
    std::lock_guard<std::mutex> lock(s_PoolsMutex);
    return index < s_PoolCount ? s_Pools[index] : nullptr;
}
