/*
 * Maintains two-way links between objects, so that either end can go and its counterpart is found
 * without a search. Each entry stores the position of its mirror on the other side, and a negative
 * position marks a peer that is a single link rather than a list. Removal fills the gap with the
 * last entry, so the new position must be written back to the moved entry's peer. Messages travel
 * over the same entries to the owners of the peers.
 */
#include "Runtime/BaseClasses/DependentList.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Object.h"

#include <algorithm>

void DependentLink::Clear()
{
    if (m_List == nullptr)
        return;
    // Runs while m_Index still names the entry; RemoveAt leaves this link's own fields alone, so
    // they are reset afterwards.
    m_List->RemoveAt(size_t(m_Index));
    m_List = nullptr;
    m_Index = -1;
}

void DependentList::Reserve(size_t count)
{
    m_Entries.reserve(count);
}

void DependentList::Append(void* peer, int32_t peerIndex)
{
    // Doubling, starting from one entry.
    if (m_Entries.size() == m_Entries.capacity())
        m_Entries.reserve(std::max<size_t>(1, m_Entries.capacity() * 2));
    m_Entries.push_back(Entry {peer, peerIndex});
}

void DependentList::AddUser(DependentLink& link)
{
    // Must precede reading the size: a link already in this list shortens it by one.
    link.Clear();
    link.m_List = this;
    link.m_Index = int32_t(m_Entries.size());
    Append(&link, -1);
}

void DependentList::AddUser(DependentList& other)
{
    if (&other == this)
        return;
    // Both positions are read before either append. With 2 entries here and 5 there, this list
    // gets {other, 5} at 2 and the other gets {this, 2} at 5.
    const int32_t here = int32_t(m_Entries.size());
    const int32_t there = int32_t(other.m_Entries.size());
    Append(&other, there);
    other.Append(this, here);
}

void DependentList::RemoveAt(size_t position)
{
    const size_t last = m_Entries.size() - 1;
    if (position != last)
    {
        // Removing position 1 of 4 moves entry 3 to position 1, and its peer is then told 1.
        m_Entries[position] = m_Entries[last];
        const Entry& moved = m_Entries[position];
        if (moved.peerIndex < 0)
            static_cast<DependentLink*>(moved.peer)->m_Index = int32_t(position);
        else
            static_cast<DependentList*>(moved.peer)->m_Entries[size_t(moved.peerIndex)].peerIndex = int32_t(position);
    }
    m_Entries.pop_back();
}

void DependentList::Clear()
{
    while (!m_Entries.empty())
    {
        const Entry entry = m_Entries.back();
        if (entry.peerIndex < 0)
            static_cast<DependentLink*>(entry.peer)->Clear();
        else
        {
            DependentList& peer = *static_cast<DependentList*>(entry.peer);
            peer.RemoveAt(size_t(entry.peerIndex));
            // The peer removed only its own half, so this entry is still last. A link's Clear, by
            // contrast, calls back into RemoveAt and takes the entry out itself.
            RemoveAt(m_Entries.size() - 1);
        }
    }
    // The swap also releases the capacity, which clear() would keep.
    std::vector<Entry>().swap(m_Entries);
}

void DependentList::SendMessage(const MessageIdentifier& message)
{
    SendMessage(message, MessageData());
}

void DependentList::SendMessage(const MessageIdentifier& message, const MessageData& sent)
{
    MessageHandler& handler = GetMessageHandler();
    for (size_t position = m_Entries.size(); position > 0;)
    {
        --position;
        const Entry entry = m_Entries[position];
        Object* owner = entry.peerIndex < 0 ? static_cast<DependentLink*>(entry.peer)->m_Owner : static_cast<DependentList*>(entry.peer)->m_Owner;
        if (owner != nullptr)
        {
            const uint32_t typeIndex = owner->GetRuntimeTypeIndex();
            if (handler.HasSupport(typeIndex, message.messageID))
            {
                // A copy for each receiver keeps one receiver's changes from reaching the next.
                MessageData data = sent;
                handler.HandleMessage(owner, typeIndex, message.messageID, data);
            }
        }
        // A receiver may have shortened the list. If it drops to 1 entry while position is 3, the
        // loop goes on with entry 0.
        position = std::min(position, m_Entries.size());
    }
}
