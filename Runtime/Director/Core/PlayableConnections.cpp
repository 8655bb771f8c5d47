/*
 * Pools the port arrays of playables in size classes, each with its own free stack. A block is
 * taken from its class's stack or made when that is empty, moves up a class as more ports are
 * needed, and is zeroed on its way back. Blocks on the stacks therefore hold only zeroed ports,
 * which lets Take() reset just the counts.
 */
#include "Runtime/Director/Core/PlayableConnections.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>

namespace
{
int ClassCapacity(int sizeClass)
{
    // Each class doubles the one before: class 0 has 4 ports of each direction, class 1 has 8,
    // class 2 has 16.
    return 4 << sizeClass;
}

void FreeConnectionBlock(PlayableConnections* block)
{
    MemFree(block->inputs, kMemDirector);
    MemFree(block->outputs, kMemDirector);
    MemFree(block, kMemDirector);
}

template<class Port>
Port* AllocatePorts(int count)
{
    void* memory = MemAlloc(sizeof(Port) * static_cast<size_t>(count), alignof(Port), kMemDirector, 0, __FILE__, __LINE__);
    std::memset(memory, 0, sizeof(Port) * static_cast<size_t>(count));
    return static_cast<Port*>(memory);
}
}

PlayableConnectionPool::~PlayableConnectionPool()
{
    // Only blocks on the free stacks are reached here, so blocks in use have to be released before
    // the pool is destroyed.
    for (LockFreeStack& stack : m_Free)
        while (void* block = stack.Pop())
            FreeConnectionBlock(static_cast<PlayableConnections*>(block));
}

PlayableConnections* PlayableConnectionPool::Make(int sizeClass)
{
    auto* block = static_cast<PlayableConnections*>(MemAlloc(sizeof(PlayableConnections), alignof(PlayableConnections), kMemDirector, 0, __FILE__, __LINE__));
    block->link = nullptr;
    block->sizeClass = sizeClass;
    block->capacity = ClassCapacity(sizeClass);
    block->inputCount = 0;
    block->outputCount = 0;
    block->inputs = AllocatePorts<PlayableInputPort>(block->capacity);
    block->outputs = AllocatePorts<PlayableOutputPort>(block->capacity);
    m_Made[sizeClass].fetch_add(1);
    return block;
}

PlayableConnections* PlayableConnectionPool::Take(int sizeClass)
{
    auto* block = static_cast<PlayableConnections*>(m_Free[sizeClass].Pop());
    if (block == nullptr)
        block = Make(sizeClass);
    m_InUse[sizeClass].fetch_add(1);
    block->inputCount = 0;
    block->outputCount = 0;
    return block;
}

PlayableConnections* PlayableConnectionPool::Acquire()
{
    PlayableConnections* block = Take(0);
    // A new playable starts with one unconnected output and no inputs.
    block->outputCount = 1;
    block->outputs[0] = PlayableOutputPort {0, nullptr, 0};
    return block;
}

void PlayableConnectionPool::Release(PlayableConnections* block)
{
    if (block == nullptr)
        return;
    // A block grown in place keeps its size class, so this lowers the same counter that Take()
    // raised.
    m_InUse[block->sizeClass].fetch_sub(1);
    if (block->capacity != ClassCapacity(block->sizeClass))
    {
        // A last-class block grown in place goes back at its class's size.
        m_Made[block->sizeClass].fetch_sub(1);
        FreeConnectionBlock(block);
        return;
    }
    // Clears the full capacity, not just the counted ports, because a later user may raise its
    // counts over any of them.
    std::memset(block->inputs, 0, sizeof(PlayableInputPort) * static_cast<size_t>(block->capacity));
    std::memset(block->outputs, 0, sizeof(PlayableOutputPort) * static_cast<size_t>(block->capacity));
    m_Free[block->sizeClass].Push(block);
}

// Returns a block whose capacity is greater than the count, not merely equal: a count of 4 moves a
// class 0 block to capacity 8. The caller must keep the returned pointer, since the block passed
// in may already be back in the pool.
PlayableConnections* PlayableConnectionPool::Reserve(PlayableConnections* block, int count)
{
    while (block->capacity <= count)
    {
        if (block->sizeClass + 1 < kClassCount)
        {
            PlayableConnections* larger = Take(block->sizeClass + 1);
            larger->inputCount = block->inputCount;
            larger->outputCount = block->outputCount;
            // Only the counted ports are copied; the rest of the larger block is already zero.
            std::memcpy(larger->inputs, block->inputs, sizeof(PlayableInputPort) * static_cast<size_t>(block->inputCount));
            std::memcpy(larger->outputs, block->outputs, sizeof(PlayableOutputPort) * static_cast<size_t>(block->outputCount));
            Release(block);
            block = larger;
            continue;
        }
        const int grown = block->capacity * 2;
        block->inputs = static_cast<PlayableInputPort*>(MemRealloc(block->inputs, sizeof(PlayableInputPort) * static_cast<size_t>(grown), alignof(PlayableInputPort), kMemDirector, 0, __FILE__, __LINE__));
        block->outputs = static_cast<PlayableOutputPort*>(MemRealloc(block->outputs, sizeof(PlayableOutputPort) * static_cast<size_t>(grown), alignof(PlayableOutputPort), kMemDirector, 0, __FILE__, __LINE__));
        // Reallocation leaves the added half unset, so it is zeroed here, and the capacity is
        // raised last because these offsets need the old value.
        std::memset(block->inputs + block->capacity, 0, sizeof(PlayableInputPort) * static_cast<size_t>(grown - block->capacity));
        std::memset(block->outputs + block->capacity, 0, sizeof(PlayableOutputPort) * static_cast<size_t>(grown - block->capacity));
        block->capacity = grown;
    }
    return block;
}

void PlayableConnectionPool::Refill()
{
    for (int sizeClass = 0; sizeClass < kClassCount; ++sizeClass)
    {
        if (!m_Free[sizeClass].IsEmpty())
            continue;
        // An empty class gets as many spare blocks as are in use: 6 in use makes 6 more, and an
        // unused class gets none.
        const int count = static_cast<int>(static_cast<float>(m_InUse[sizeClass].load()) * 1.0f);
        for (int i = 0; i < count; ++i)
            m_Free[sizeClass].Push(Make(sizeClass));
    }
}
