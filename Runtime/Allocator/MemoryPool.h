#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>

// Fixed-size block allocator: blocks are carved from large "bubbles" and recycled through a
// free list threaded through the blocks' first words, with no per-block header. Not locked:
// each pool is used by one thread at a time.
class MemoryPool
{
public:
    // blockSize below the size of a pointer (a free block holds the free-list link) is raised
    // to it; bubbleSize is rounded up to a multiple of 4,096. The name and the thread-safety
    // flag are descriptive only.
    MemoryPool(MemLabelId label, bool threadSafe, const char* name, int blockSize, int bubbleSize, int alignment);
    ~MemoryPool();

    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // One block; null (after an error) when size exceeds the block size or no memory is left.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(m_BlockSize); }
    // The last block freed is the first reused. Null is ignored.
    void Deallocate(void* block);
    // Frees every bubble; blocks handed out become invalid.
    void DeallocateAll();

    int GetBlockSize() const { return m_BlockSize; }
    int GetBubbleSize() const { return m_BubbleSize; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_BubbleCount; }
    MemLabelId GetMemoryLabel() const { return m_Label; }

private:
    void AddBubble();

    int m_BlockSize;
    int m_BubbleSize;
    int m_BlocksPerBubble;
    // Growable array of bubble pointers (capacity doubles from 1), under the pool's label.
    void** m_Bubbles;
    size_t m_BubbleCount;
    size_t m_BubbleCapacity;
    bool m_AllowGrowing;
    void* m_FreeList;
    int m_Alignment;
    MemLabelId m_Label;
};

// The engine's list of pools, for memory statistics.
void RegisterMemoryPool(MemoryPool* pool);
void UnregisterMemoryPool(MemoryPool* pool);
size_t GetRegisteredMemoryPoolCount();
MemoryPool* GetRegisteredMemoryPool(size_t index);
