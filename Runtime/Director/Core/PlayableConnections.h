#pragma once

#include "Runtime/Jobs/LockFreeStack.h"

#include <atomic>
#include <cstdint>

class Playable;

struct PlayableInputPort
{
    float weight;
    Playable* source;
    int32_t sourcePort;
};

struct PlayableOutputPort
{
    float weight;
    Playable* target;
    int32_t targetPort;
};

// A reserved port value: an output holding it counts as free, and an input holding it is
// never overwritten.
inline Playable* const kPlayablePortMarker = reinterpret_cast<Playable*>(uintptr_t(2));

// The two port arrays of a playable, in a block of one size class: class i has room for
// 4 << i ports on each side. The first word is the free stack's link.
struct PlayableConnections
{
    void* link;
    int32_t sizeClass;
    int32_t capacity;
    int32_t inputCount;
    int32_t outputCount;
    PlayableInputPort* inputs;
    PlayableOutputPort* outputs;
};

// Blocks pooled by size class, on lock-free stacks; the counters change with atomic adds.
class PlayableConnectionPool
{
public:
    static constexpr int kClassCount = 5;

    PlayableConnectionPool() = default;
    ~PlayableConnectionPool();
    PlayableConnectionPool(const PlayableConnectionPool&) = delete;
    PlayableConnectionPool& operator=(const PlayableConnectionPool&) = delete;

    // An empty block of class 0: no inputs, one zero output.
    PlayableConnections* Acquire();
    void Release(PlayableConnections* block);
    // Makes room for more than `count` ports on each side: exchanges the block for one of a
    // larger class (the ports copied), or, in the last class, grows its arrays by doubling.
    PlayableConnections* Reserve(PlayableConnections* block, int count);
    // Frame start: every class whose free stack is empty gets as many new blocks as it has in
    // use (growth factor 1).
    void Refill();

    int InUse(int sizeClass) const { return m_InUse[sizeClass].load(); }
    int Made(int sizeClass) const { return m_Made[sizeClass].load(); }

private:
    PlayableConnections* Take(int sizeClass);
    PlayableConnections* Make(int sizeClass);

    LockFreeStack m_Free[kClassCount];
    std::atomic<int> m_InUse[kClassCount] {};
    std::atomic<int> m_Made[kClassCount] {};
};
