#pragma once

#include <cstddef>

// Intrusive doubly linked list. A node lives inside its owner and points back to it; a list is
// circular with a sentinel node as its head, so the oldest element is head.next and the
// newest head.prev. An unlinked node has null links.
template<class T>
class ListNode
{
public:
    explicit ListNode(T* owner = nullptr)
        : m_Prev(nullptr), m_Next(nullptr), m_Owner(owner) {}
    ~ListNode() { RemoveFromList(); }

    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    bool IsInList() const { return m_Prev != nullptr; }
    T* GetData() const { return m_Owner; }
    void SetData(T* owner) { m_Owner = owner; }
    ListNode* GetPrev() const { return m_Prev; }
    ListNode* GetNext() const { return m_Next; }

    void RemoveFromList()
    {
        if (m_Prev == nullptr)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
    }

    // Links this node in right before the given one (for a head: at the newest end), taking it
    // out of any list first. Before itself it stays where it is.
    void InsertBefore(ListNode& position)
    {
        if (&position == this)
            return;
        RemoveFromList();
        m_Next = &position;
        m_Prev = position.m_Prev;
        position.m_Prev->m_Next = this;
        position.m_Prev = this;
    }

    // Makes this node the sentinel of an empty list.
    void MakeHead()
    {
        m_Prev = this;
        m_Next = this;
    }

    // Makes this node the sentinel of the elements of another head, in their order, and leaves
    // that head empty.
    void TakeElementsOf(ListNode& head)
    {
        MakeHead();
        if (&head == this || head.m_Next == &head)
            return;
        m_Next = head.m_Next;
        m_Prev = head.m_Prev;
        m_Next->m_Prev = this;
        m_Prev->m_Next = this;
        head.MakeHead();
    }

private:
    ListNode* m_Prev;
    ListNode* m_Next;
    T* m_Owner;
};

// A list head: a sentinel node plus walking helpers. Elements are visited oldest first.
template<class T>
class List
{
public:
    using Node = ListNode<T>;

    List() { m_Head.MakeHead(); }
    ~List() { clear(); }

    List(const List&) = delete;
    List& operator=(const List&) = delete;

    bool empty() const { return m_Head.GetNext() == &m_Head; }
    size_t size_slow() const
    {
        size_t count = 0;
        for (const Node* node = m_Head.GetNext(); node != &m_Head; node = node->GetNext())
            ++count;
        return count;
    }
    void push_back(Node& node) { node.InsertBefore(m_Head); }
    void push_front(Node& node) { node.InsertBefore(*m_Head.GetNext()); }
    // Unlinks every element.
    void clear()
    {
        while (!empty())
            m_Head.GetNext()->RemoveFromList();
    }

    Node* begin() const { return m_Head.GetNext(); }
    const Node* end() const { return &m_Head; }
    Node* first() const { return empty() ? nullptr : m_Head.GetNext(); }
    Node* last() const { return empty() ? nullptr : m_Head.GetPrev(); }

private:
    Node m_Head;
};
