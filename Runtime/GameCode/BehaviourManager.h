#pragma once

#include <cstdint>
#include <map>

class Behaviour;

// A behaviour's membership of one manager list, embedded in the behaviour. Both links null:
// in no list. Also serves as the head of a circular list (owner null).
struct BehaviourListNode
{
    BehaviourListNode* prev = nullptr;
    BehaviourListNode* next = nullptr;
    Behaviour* owner = nullptr;

    BehaviourListNode() = default;
    explicit BehaviourListNode(Behaviour* owner_)
        : owner(owner_) {}
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;

    bool IsInList() const { return prev != nullptr; }
    void Unlink();
    // Links this node in right before position (for a head: at the tail).
    void InsertBefore(BehaviourListNode& position);
    void MakeHead()
    {
        prev = this;
        next = this;
    }
    bool IsEmptyHead() const { return next == this; }
};

// The behaviours that want one kind of per-frame call, by execution order (ascending), each
// order in insertion order. Behaviours added during a pass wait in a pending list until the
// next pass; those removed before their turn are not called. Main thread only.
class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    // Frees the list heads; every node still listed is left unlinked.
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    virtual void Update() = 0;

    // Appends the node to the pending list of the order, unlinking it first.
    void AddBehaviour(BehaviourListNode& node, int32_t executionOrder);
    void RemoveBehaviour(BehaviourListNode& node);
    // Moves every pending list onto the tail of its active list.
    void IntegrateLists();

    // The number of nodes in the active and the pending lists of the order (0 when unused).
    int GetActiveCount(int32_t executionOrder) const;
    int GetPendingCount(int32_t executionOrder) const;

protected:
    struct Lists
    {
        BehaviourListNode active;
        BehaviourListNode pending;
    };

    // One pass: integrate, then call every active node once through the member.
    void CommonUpdate(void (Behaviour::*call)());

private:
    std::map<int32_t, Lists*> m_Lists;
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
