#include "Runtime/GameCode/BehaviourManager.h"

#include "Runtime/GameCode/Behaviour.h"

namespace
{
BehaviourManager* s_BehaviourManager;
FixedBehaviourManager* s_FixedBehaviourManager;
LateBehaviourManager* s_LateBehaviourManager;

int CountNodes(const BehaviourListNode& head)
{
    int count = 0;
    for (const BehaviourListNode* node = head.next; node != &head; node = node->next)
        ++count;
    return count;
}

// Moves every node of from, in order, to the tail of to; from is left empty.
void SpliceToTail(BehaviourListNode& from, BehaviourListNode& to)
{
    if (from.IsEmptyHead())
        return;
    BehaviourListNode* first = from.next;
    BehaviourListNode* last = from.prev;
    BehaviourListNode* tail = to.prev;
    tail->next = first;
    first->prev = tail;
    last->next = &to;
    to.prev = last;
    from.MakeHead();
}

void UnlinkAll(BehaviourListNode& head)
{
    BehaviourListNode* node = head.next;
    while (node != &head)
    {
        BehaviourListNode* next = node->next;
        node->prev = nullptr;
        node->next = nullptr;
        node = next;
    }
    head.MakeHead();
}
}

void BehaviourListNode::Unlink()
{
    if (prev == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = nullptr;
    next = nullptr;
}

void BehaviourListNode::InsertBefore(BehaviourListNode& position)
{
    prev = position.prev;
    next = &position;
    position.prev->next = this;
    position.prev = this;
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    // A behaviour that leaves later must not write into freed heads.
    for (auto& entry : m_Lists)
    {
        UnlinkAll(entry.second->active);
        UnlinkAll(entry.second->pending);
        delete entry.second;
    }
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int32_t executionOrder)
{
    Lists*& lists = m_Lists[executionOrder];
    if (lists == nullptr)
    {
        lists = new Lists();
        lists->active.MakeHead();
        lists->pending.MakeHead();
    }
    node.Unlink();
    node.InsertBefore(lists->pending);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    node.Unlink();
}

void BaseBehaviourManager::IntegrateLists()
{
    for (auto& entry : m_Lists)
        SpliceToTail(entry.second->pending, entry.second->active);
}

int BaseBehaviourManager::GetActiveCount(int32_t executionOrder) const
{
    auto found = m_Lists.find(executionOrder);
    return found != m_Lists.end() ? CountNodes(found->second->active) : 0;
}

int BaseBehaviourManager::GetPendingCount(int32_t executionOrder) const
{
    auto found = m_Lists.find(executionOrder);
    return found != m_Lists.end() ? CountNodes(found->second->pending) : 0;
}

void BaseBehaviourManager::CommonUpdate(void (Behaviour::*call)())
{
    IntegrateLists();
    for (auto& entry : m_Lists)
    {
        // The nodes still to visit wait in a list of their own: whatever the calls remove
        // from it is not visited, and whatever they add goes to the pending list.
        BehaviourListNode remaining;
        remaining.MakeHead();
        BehaviourListNode& active = entry.second->active;
        SpliceToTail(active, remaining);
        while (!remaining.IsEmptyHead())
        {
            BehaviourListNode* node = remaining.next;
            node->Unlink();
            node->InsertBefore(active);
            (node->owner->*call)();
        }
    }
}

void BehaviourManager::Update()
{
    CommonUpdate(&Behaviour::CallUpdate);
}

void FixedBehaviourManager::Update()
{
    CommonUpdate(&Behaviour::CallFixedUpdate);
}

void LateBehaviourManager::Update()
{
    CommonUpdate(&Behaviour::CallLateUpdate);
}

BehaviourManager& GetBehaviourManager()
{
    return *s_BehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *s_FixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return *s_LateBehaviourManager;
}

BehaviourManager* GetBehaviourManagerPtr()
{
    return s_BehaviourManager;
}

FixedBehaviourManager* GetFixedBehaviourManagerPtr()
{
    return s_FixedBehaviourManager;
}

LateBehaviourManager* GetLateBehaviourManagerPtr()
{
    return s_LateBehaviourManager;
}

bool BehaviourManagersExist()
{
    return s_BehaviourManager != nullptr;
}

void CreateBehaviourManagers()
{
    if (s_BehaviourManager == nullptr)
        s_BehaviourManager = new BehaviourManager();
    if (s_FixedBehaviourManager == nullptr)
        s_FixedBehaviourManager = new FixedBehaviourManager();
    if (s_LateBehaviourManager == nullptr)
        s_LateBehaviourManager = new LateBehaviourManager();
}

void DestroyBehaviourManagers()
{
    delete s_BehaviourManager;
    s_BehaviourManager = nullptr;
    delete s_FixedBehaviourManager;
    s_FixedBehaviourManager = nullptr;
    delete s_LateBehaviourManager;
    s_LateBehaviourManager = nullptr;
}
