/*
 * Hands out versioned handles from an array of slots that doubles as a linked free list. Allocate
 * takes the head of the list and Free puts a slot back at the head, so the slot freed last is
 * reused first.
 */
#include "Runtime/Misc/VersionedHandlePool.h"

VersionedHandlePool::VersionedHandlePool(MemLabelId label)
    : m_Slots(label)
{
    Reset();
}

void VersionedHandlePool::Reset()
{
    // The value in slot 0 does not match its index, so the slot never looks in use.
    m_Slots.push_back(kIndexMask);
    m_FreeHead = 1;
}

VersionedHandlePool::Handle VersionedHandlePool::Allocate()
{
    if (m_FreeHead == kNoFreeHead)
        Reset();
    // A head equal to the slot count means no freed slot is left. The new slot links to the index
    // after itself, which keeps that state for the next call.
    if (m_FreeHead == m_Slots.size())
        m_Slots.push_back(static_cast<uint32_t>(m_Slots.size() + 1) & kIndexMask);

    const uint32_t index = m_FreeHead;
    uint32_t& slot = m_Slots[index];
    m_FreeHead = slot & kIndexMask;
    // The generation has 8 bits and goes from 255 back to 0.
    const uint32_t generation = ((slot >> 24) + 1) & 0xFF;
    slot = (generation << 24) | index;
    return slot;
}

void VersionedHandlePool::Free(Handle handle)
{
    if (!IsValid(handle))
        return;
    const uint32_t index = handle & kIndexMask;
    m_Slots[index] = (handle & ~kIndexMask) | (m_FreeHead & kIndexMask);
    m_FreeHead = index;
}

bool VersionedHandlePool::IsValid(Handle handle) const
{
    const uint32_t index = handle & kIndexMask;
    return index != 0 && index < m_Slots.size() && m_Slots[index] == handle;
}

void VersionedHandlePool::FreeAll()
{
    for (uint32_t index = 1; index < m_Slots.size(); ++index)
        if ((m_Slots[index] & kIndexMask) == index)
            Free(m_Slots[index]);
}

void VersionedHandlePool::Destroy()
{
    m_Slots.clear_dealloc();
    m_FreeHead = kNoFreeHead;
}
