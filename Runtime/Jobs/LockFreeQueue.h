#pragma once

#include "Runtime/Jobs/LockFreeStack.h"

#include <atomic>

// A node of a lock-free queue: the link, then three payload words.
struct AtomicNode
{
    void* next;
    void* data[3];

    void* GetData(int i) const { return __atomic_load_n(&data[i], __ATOMIC_RELAXED); }
    void SetData(int i, void* value) { __atomic_store_n(&data[i], value, __ATOMIC_RELAXED); }
};

// First in, first out queue of AtomicNodes with a dummy node; any number of producers
// and consumers. Enqueue swaps the tail and links the old tail to the new node. Dequeue
// copies the successor's payload into the head node, advances the head to the successor
// and hands the former head node to the caller, who owns it from then on.
class LockFreeQueue
{
public:
    // The queue takes dummy as its first head node.
    explicit LockFreeQueue(AtomicNode* dummy);
    LockFreeQueue(const LockFreeQueue&) = delete;
    LockFreeQueue& operator=(const LockFreeQueue&) = delete;

    bool IsEmpty() const;

    void Enqueue(AtomicNode* node) { EnqueueChain(node, node); }
    // first .. last must already be linked to each other.
    void EnqueueChain(AtomicNode* first, AtomicNode* last);

    // Null when empty.
    AtomicNode* Dequeue();

    // Hands back the node the queue holds as its head; the queue must be empty and is
    // unusable afterwards.
    AtomicNode* ReleaseDummy();

private:
    TaggedListWord m_Head;
    std::atomic<AtomicNode*> m_Tail;
};
