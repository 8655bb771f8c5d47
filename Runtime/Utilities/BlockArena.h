#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>

// Memory handed out by bumping the position of the last block; a request that does not fit
// opens a new block (the default size, or the request's when larger). Nothing is freed one by
// one: Reset frees the blocks at once. One thread at a time.
class BlockArena
{
public:
    struct Block
    {
        Block* previous;
        Block* next;
        unsigned char* start;
        unsigned char* position;
        size_t size;
        MemLabelId label;
    };

    BlockArena(size_t defaultBlockSize, MemLabelId label);
    // Frees the blocks and their memory.
    ~BlockArena();
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    // Aligned to the alignment, a power of two.
    void* Allocate(size_t size, size_t alignment);
    // Frees every block's memory, or every block's but the first, which then starts over.
    void Reset(bool releaseAll);
    // Frees the block records; their memory is Reset's.
    void Clear();

    size_t GetBlockCount() const { return m_Count; }
    const Block* GetLastBlock() const { return m_Count > 0 ? m_Sentinel.previous : nullptr; }
    const Block* GetFirstBlock() const { return m_Count > 0 ? m_Sentinel.next : nullptr; }

private:
    Block& AddBlock(size_t size, size_t alignment);
    void Unlink(Block& block);

    Block m_Sentinel;
    size_t m_Count = 0;
    size_t m_DefaultBlockSize;
    MemLabelId m_Label;
};
