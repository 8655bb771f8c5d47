#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <array>

// Objects to be woken up (Object::OnLoaded) after loading or activation, in 18 groups that
// are woken in ascending order. The group of a class follows fixed class rules; the classes
// are found by name so that this layer needs none of them.
class AwakeQueue
{
public:
    static constexpr int kGroupCount = 18;

    // Made from its object: the object's ID and class.
    struct Item
    {
        Object* object;
        int32_t instanceID;
        const RuntimeTypeInfo* type;
    };

    explicit AwakeQueue(MemLabelId label = kMemTempAlloc);

    void Reserve(size_t perGroup);
    void Add(Object& object);
    // Adds the objects in order, each group grown once to what it takes.
    void AddAll(Object* const* objects, size_t count);
    // The same for items already made (their objects are not touched).
    void AddItems(const Item* items, size_t count);
    // The same, taking the array: items that all fall into one group still empty become it.
    void AddItems(dynamic_array<Item>&& items);
    bool IsEmpty() const;
    // Drops every item and frees the storage, for a queue whose objects are all awake.
    void Free();
    // Enters every queued object into the instance-ID table under the object-creation lock.
    // Until an object leaves the table or another is queued, the queue's objects are known to
    // be the live ones under their IDs, and waking them needs no lookups.
    void RegisterAll();

    // Sorts the group by instance ID and wakes its objects; game objects (group 1) wake with
    // sending messages refused, and with mode 3 their cached activity is recomputed first.
    void AwakeGroupSorted(int group, int mode);
    // Repairs the links between game objects, their components and transforms: the
    // consistency checks of groups 1 and 2.
    void CheckGameObjectLinks();
    // CheckGameObjectLinks, then groups 0 to 17 with mode 3.
    void AwakeAllSorted();
    // Wakes every group in order; with checkConsistency each object is repaired first (the game
    // objects and transforms of groups 1 and 2 before all others). Entries whose objects are
    // gone are skipped.
    void AwakeAll(int mode, bool checkConsistency);

    int AwakeGroupOf(const RuntimeTypeInfo* type) const;
    // The script layer's answer to "which execution order does this object's script have" (0
    // for an object without a script); AwakeAll orders the script group by it.
    using ExecutionOrderQuery = int32_t (*)(int32_t instanceID);
    static void SetExecutionOrderQuery(ExecutionOrderQuery query);
    const dynamic_array<Item>& GetGroup(int group) const { return m_Groups[group]; }
    // Appends the instance IDs group by group.
    void AppendInstanceIDs(dynamic_array<int32_t>& ids) const;

private:
    static constexpr int kRuleCount = 13;
    static constexpr int kScriptGroup = 17;
    static constexpr int kOtherGroup = 7;
    static constexpr int kGameObjectGroup = 1;

    void SortScriptGroup();

    int FindAwakeGroup(const RuntimeTypeInfo* type) const;
    bool RegisteredObjectsStillLive() const;
    void CheckConsistencyOfGroup(int group);

    std::array<dynamic_array<Item>, kGroupCount> m_Groups;
    const RuntimeTypeInfo* m_RuleTypes[kRuleCount];
    // The group of each class met so far, by runtime type index (-1 not yet known).
    mutable dynamic_array<int8_t> m_GroupOfType;
    // Set by RegisterAll when it entered every object, with the table's erasure count then.
    bool m_Registered = false;
    uint64_t m_RegisteredErasures = 0;
    // Groups known to be in ascending instance IDs already.
    bool m_Sorted[kGroupCount] = {};
};
