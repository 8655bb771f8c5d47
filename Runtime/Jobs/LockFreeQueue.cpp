/*
 * Appends by swapping the tail and then linking the old tail, and removes by moving a tagged head
 * one node forward. Dequeue never touches the tail: a null link in the head node is what tells it
 * and IsEmpty that nothing is left.
 */
#include "Runtime/Jobs/LockFreeQueue.h"

LockFreeQueue::LockFreeQueue(AtomicNode* dummy)
{
    SetLockFreeLink(dummy, 0);
    m_Head.Set(dummy, 0);
    m_Tail.store(dummy, std::memory_order_seq_cst);
}

bool LockFreeQueue::IsEmpty() const
{
    return GetLockFreeLink(m_Head.ReadHead()) == 0;
}

void LockFreeQueue::EnqueueChain(AtomicNode* first, AtomicNode* last)
{
    SetLockFreeLink(last, 0);
    // Until the next store links previous, consumers stop at previous and find nothing behind it,
    // even though the tail has already moved.
    AtomicNode* previous = m_Tail.exchange(last, std::memory_order_seq_cst);
    SetLockFreeLink(previous, first);
}

AtomicNode* LockFreeQueue::Dequeue()
{
    for (;;)
    {
        TaggedListWord::Value head = m_Head.Read();
        AtomicNode* node = static_cast<AtomicNode*>(head.head);
        AtomicNode* next = static_cast<AtomicNode*>(GetLockFreeLink(node));
        if (next == 0)
            return 0;
        // Read the payload before the swap: once the head moves, next becomes the dummy
        // and the next dequeue may hand it out.
        void* d0 = next->GetData(0);
        void* d1 = next->GetData(1);
        void* d2 = next->GetData(2);
        // The tag step makes this fail if the head left and came back, so outdated payload words
        // are dropped and read again.
        if (m_Head.CompareAndSwap(head, TaggedListWord::Value {next, head.tag + 1}))
        {
            node->SetData(0, d0);
            node->SetData(1, d1);
            node->SetData(2, d2);
            return node;
        }
    }
}

AtomicNode* LockFreeQueue::ReleaseDummy()
{
    AtomicNode* node = static_cast<AtomicNode*>(m_Head.ReadHead());
    m_Head.Set(0, 0);
    m_Tail.store(0, std::memory_order_seq_cst);
    return node;
}
