#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <map>

class Behaviour;

struct BehaviourManagerBucket;

// A behaviour's membership of one list, embedded in the behaviour: either an intrusive circular
// list of behaviour nodes (also the head of one, owner null) or a behaviour manager, which keeps
// the node's entry in an array of its own (bucket set). Neither: in no list.
struct BehaviourListNode : ListNode<Behaviour>
{
    // While in a manager: the bucket of its execution order, the entry's place there, and
    // whether that place is in the bucket's pending array.
    BehaviourManagerBucket* bucket = nullptr;
    uint32_t slot = 0;
    bool pending = false;

    BehaviourListNode() = default;
    explicit BehaviourListNode(Behaviour* owner)
        : ListNode<Behaviour>(owner) {}

    Behaviour* GetOwner() const { return GetData(); }
    bool IsInList() const { return ListNode<Behaviour>::IsInList() || bucket != nullptr; }
    // Leaves the list or the manager the node is in.
    void Unlink();
    // Every node of a list headed by a behaviour node is one.
    BehaviourListNode* Next() const { return static_cast<BehaviourListNode*>(GetNext()); }
    bool IsEmptyHead() const { return GetNext() == this; }
};

// Hands each behaviour listed under head to visit, in order. Each goes back to the end of the
// list before its call, so one that leaves (or destroys itself) during a call unlinks from the
// right list, and one that joins during the walk waits for the next.
template<class Visit>
void VisitListedBehaviours(BehaviourListNode& head, Visit visit)
{
    BehaviourListNode pending;
    pending.TakeElementsOf(head);
    while (!pending.IsEmptyHead())
    {
        BehaviourListNode& node = *pending.Next();
        node.InsertBefore(head);
        visit(node.GetOwner());
    }
}

// The behaviours that want one kind of per-frame call, by execution order (ascending), each
// order in insertion order. Behaviours added during a pass wait in a pending array until the
// next pass; those removed before their turn are not called. Each order keeps its entries in
// one contiguous array, so a pass walks memory in order instead of chasing behaviours. Main
// thread only.
class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    // Frees the buckets; every node still listed is left unlinked.
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    virtual void Update() = 0;

    // Appends the node to the pending array of the order, unlinking it first.
    void AddBehaviour(BehaviourListNode& node, int32_t executionOrder);
    void RemoveBehaviour(BehaviourListNode& node);
    // Moves every pending entry onto the tail of its order's active array.
    void IntegrateLists();

    // The number of nodes in the active and the pending arrays of the order (0 when unused).
    int GetActiveCount(int32_t executionOrder) const;
    int GetPendingCount(int32_t executionOrder) const;

    // Until the node leaves or is added again, passes call the script method on the instance
    // themselves (exceptions logged against the instance ID) instead of the behaviour's entry
    // point, and so read nothing of the behaviour; nothing for a node in no manager. The
    // instance is the cached target of the behaviour's strong handle: the behaviour clears the
    // call before that handle changes.
    static void SetScriptCall(BehaviourListNode& node, ScriptingObjectPtr instance, ScriptingMethodPtr method, int32_t instanceID);
    static void ClearScriptCall(BehaviourListNode& node);

protected:
    // One pass: integrate, then call every active entry once, through its script call when
    // one is set, else through the member.
    void CommonUpdate(void (Behaviour::*call)());

private:
    std::map<int32_t, BehaviourManagerBucket*> m_Buckets;
    // Passes in progress: entries keep their places (no compaction) while any runs.
    int m_PassDepth = 0;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// The global managers, which exist from Behaviour's class initialization to its clean-up; the
// Ptr forms answer null outside that time.
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
BehaviourManager* GetBehaviourManagerPtr();
FixedBehaviourManager* GetFixedBehaviourManagerPtr();
LateBehaviourManager* GetLateBehaviourManagerPtr();
bool BehaviourManagersExist();
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
