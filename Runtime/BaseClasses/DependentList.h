#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Object;
class DependentList;
struct MessageIdentifier;

// A single link from one object into one dependent list; the owner receives the messages the
// list sends.
class DependentLink
{
public:
    explicit DependentLink(Object* owner = nullptr)
        : m_Owner(owner) {}
    ~DependentLink() { Clear(); }
    DependentLink(const DependentLink&) = delete;
    DependentLink& operator=(const DependentLink&) = delete;

    void Clear();
    bool IsLinked() const { return m_List != nullptr; }
    DependentList* GetList() const { return m_List; }
    int32_t GetIndex() const { return m_Index; }
    Object* GetOwner() const { return m_Owner; }

private:
    friend class DependentList;

    Object* m_Owner;
    DependentList* m_List = nullptr;
    int32_t m_Index = -1;
};

// Ties objects that depend on each other, so that one can send a native message to all its
// dependents and either side can go without leaving a dangling link. Each entry knows its
// position in the other side: a list entry {peer list, index} is mirrored by {this, position}
// in the peer; a link entry {node, -1} by the node's list and index.
struct MessageData;

class DependentList
{
public:
    explicit DependentList(Object* owner = nullptr)
        : m_Owner(owner) {}
    ~DependentList() { Clear(); }
    DependentList(const DependentList&) = delete;
    DependentList& operator=(const DependentList&) = delete;

    void Reserve(size_t count);
    // Moves the link here from any list it was in.
    void AddUser(DependentLink& link);
    void AddUser(DependentList& other);
    void Clear();
    // To each peer's owner whose class takes the message, last entry first; entries removed
    // by a receiver are skipped.
    void SendMessage(const MessageIdentifier& message);
    void SendMessage(const MessageIdentifier& message, const MessageData& data);

    size_t GetCount() const { return m_Entries.size(); }
    Object* GetOwner() const { return m_Owner; }
    // The peer at a position: a list (index >= 0) or a link (index -1).
    void* GetPeer(size_t position) const { return m_Entries[position].peer; }
    int32_t GetPeerIndex(size_t position) const { return m_Entries[position].peerIndex; }

private:
    friend class DependentLink;

    struct Entry
    {
        void* peer;
        int32_t peerIndex;
    };

    void RemoveAt(size_t position);
    void Append(void* peer, int32_t peerIndex);

    Object* m_Owner;
    std::vector<Entry> m_Entries;
};
