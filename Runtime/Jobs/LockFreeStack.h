#pragma once

#include "Runtime/Jobs/TaggedListWord.h"

// Reads and writes the link word (the first word) of a record kept in a lock-free list.
// A stale reader may look at a record while its owner relinks it, so the link is
// always accessed atomically.
inline void* GetLockFreeLink(void* record)
{
    return __atomic_load_n(static_cast<void**>(record), __ATOMIC_ACQUIRE);
}

inline void SetLockFreeLink(void* record, void* next)
{
    __atomic_store_n(static_cast<void**>(record), next, __ATOMIC_RELEASE);
}

// Last in, first out stack of records whose first word is the link. The head carries
// a change counter stepped at every change, so a record popped and pushed again in
// between does not compare equal to the head last seen. Safe from any thread; records
// belong to their owner and must stay allocated while any thread may still use the stack.
class LockFreeStack
{
public:
    LockFreeStack() {}
    LockFreeStack(const LockFreeStack&) = delete;
    LockFreeStack& operator=(const LockFreeStack&) = delete;

    bool IsEmpty() const { return m_Head.ReadHead() == 0; }

    void Push(void* record) { PushChain(record, record); }

    // first .. last must already be linked to each other.
    void PushChain(void* first, void* last)
    {
        TaggedListWord::Value head = m_Head.Read();
        for (;;)
        {
            SetLockFreeLink(last, head.head);
            if (m_Head.CompareAndSwap(head, TaggedListWord::Value {first, head.tag + 1}))
                return;
            head = m_Head.Read();
        }
    }

    void* Pop()
    {
        for (;;)
        {
            TaggedListWord::Value head = m_Head.Read();
            if (head.head == 0)
                return 0;
            void* next = GetLockFreeLink(head.head);
            if (m_Head.CompareAndSwap(head, TaggedListWord::Value {next, head.tag + 1}))
                return head.head;
        }
    }

    // The whole chain, or null; the stack is empty afterwards.
    void* PopAll()
    {
        for (;;)
        {
            TaggedListWord::Value head = m_Head.Read();
            if (head.head == 0)
                return 0;
            if (m_Head.CompareAndSwap(head, TaggedListWord::Value {0, head.tag + 1}))
                return head.head;
        }
    }

private:
    TaggedListWord m_Head;
};
