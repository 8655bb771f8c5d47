#include "Runtime/BaseClasses/InstanceIDTable.h"
#include "Runtime/Serialize/AwakeQueue.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

namespace
{
// In the order the rules are tried; the flag tells whether derived classes count.
struct AwakeRule
{
    const char* className;
    int group;
    bool derived;
};
const AwakeRule kRules[] = {
    {"Transform", 2, true},
    {"NuboBehaviour", 17, false},
    {"GameObject", 1, false},
    {"Animator", 15, false},
    {"Rigidbody", 11, false},
    {"Rigidbody2D", 11, false},
    {"Collider2D", 13, true},
    {"Canvas", 8, false},
    {"Component", 14, true},
    {"GameManager", 0, true},
    {"Material", 5, false},
    {"Shader", 4, false},
    {"Texture", 3, true},
};

// The rules' classes. A queue is made for every activation and every clone: the names are
// looked up until every class is found, then the records are kept (a class's record lives as
// long as the process).
const RuntimeTypeInfo* const* RuleTypes()
{
    static std::atomic<bool> s_Complete {false};
    static const RuntimeTypeInfo* s_Types[sizeof(kRules) / sizeof(kRules[0])];
    static std::mutex s_Mutex;
    thread_local const RuntimeTypeInfo* t_Found[sizeof(kRules) / sizeof(kRules[0])];
    if (s_Complete.load(std::memory_order_acquire))
        return s_Types;
    bool complete = true;
    for (size_t i = 0; i < sizeof(kRules) / sizeof(kRules[0]); ++i)
        complete = (t_Found[i] = FindRuntimeTypeByName(kRules[i].className)) != nullptr && complete;
    if (!complete)
        return t_Found;
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (!s_Complete.load(std::memory_order_relaxed))
    {
        std::copy(std::begin(t_Found), std::end(t_Found), s_Types);
        s_Complete.store(true, std::memory_order_release);
    }
    return s_Types;
}

// How far ahead the loops over a group fetch the object and its bucket of the instance-ID
// table: both are scattered in memory for a large group.
constexpr size_t kGroupPrefetchAhead = 8;
// Registering does little else per item than the bucket's insert, and waking an object whose
// class has no awakening of its own little else than reading its class: both fetch further ahead.
constexpr size_t kRegisterPrefetchAhead = 32;

void Prefetch(const InstanceIDTable* table, const AwakeQueue::Item& item, uint32_t hash)
{
    __builtin_prefetch(item.object, 1);
    if (table != nullptr)
        table->PrefetchStored(hash);
}

// Each item's ID hashed once, for its prefetch and its use in the instance-ID table.
void StoredHashes(const dynamic_array<AwakeQueue::Item>& items, dynamic_array<uint32_t>& hashes)
{
    hashes.resize_uninitialized(items.size());
    StoredIntegerHashes(items.size(), hashes.data(), [&](size_t i) { return items[i].instanceID; });
}

// Orders items by ascending instance ID: a least-significant-byte radix sort, passes over a
// byte that all items share skipped.
void SortByInstanceID(dynamic_array<AwakeQueue::Item>& items, MemLabelId label)
{
    const size_t count = items.size();
    if (count < 2 || std::is_sorted(items.begin(), items.end(), [](const AwakeQueue::Item& a, const AwakeQueue::Item& b) { return a.instanceID < b.instanceID; }))
        return;
    dynamic_array<AwakeQueue::Item> buffer(label);
    buffer.resize_uninitialized(count, true);
    AwakeQueue::Item* from = items.data();
    AwakeQueue::Item* to = buffer.data();
    auto keyOf = [](const AwakeQueue::Item& item) { return static_cast<uint32_t>(item.instanceID) ^ 0x80000000u; };
    for (int shift = 0; shift < 32; shift += 8)
    {
        size_t offsets[256] = {};
        for (size_t i = 0; i < count; ++i)
            ++offsets[(keyOf(from[i]) >> shift) & 0xFF];
        if (offsets[(keyOf(from[0]) >> shift) & 0xFF] == count)
            continue;
        size_t total = 0;
        for (size_t& offset : offsets)
        {
            const size_t bucket = offset;
            offset = total;
            total += bucket;
        }
        for (size_t i = 0; i < count; ++i)
            to[offsets[(keyOf(from[i]) >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != items.data())
        memcpy(static_cast<void*>(items.data()), from, count * sizeof(AwakeQueue::Item));
}
}

namespace
{
template<size_t... Group>
std::array<dynamic_array<AwakeQueue::Item>, sizeof...(Group)> MakeGroups(MemLabelId label, std::index_sequence<Group...>)
{
    return {((void)Group, dynamic_array<AwakeQueue::Item>(label))...};
}
}

// Each group made under the queue's label: an assignment keeps the label the group has, so
// that groups made under the default one copied every array handed to them.
AwakeQueue::AwakeQueue(MemLabelId label)
    : m_Groups(MakeGroups(label, std::make_index_sequence<kGroupCount>()))
    , m_GroupOfType(label)
{
    static_assert(sizeof(kRules) / sizeof(kRules[0]) == kRuleCount);
    const RuntimeTypeInfo* const* types = RuleTypes();
    std::copy(types, types + kRuleCount, m_RuleTypes);
}

void AwakeQueue::Free()
{
    for (dynamic_array<Item>& group : m_Groups)
        group.clear_dealloc();
    m_GroupOfType.clear_dealloc();
    m_Registered = false;
}

void AwakeQueue::Reserve(size_t perGroup)
{
    for (dynamic_array<Item>& group : m_Groups)
        group.reserve(perGroup);
}

void AwakeQueue::Add(Object& object)
{
    m_Registered = false;
    const RuntimeTypeInfo* type = object.GetRuntimeType();
    const int group = AwakeGroupOf(type);
    m_Sorted[group] = false;
    m_Groups[group].push_back(Item {&object, object.GetInstanceID(), type});
}

void AwakeQueue::AddAll(Object* const* objects, size_t count)
{
    dynamic_array<Item> items(m_GroupOfType.get_memory_label());
    items.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
    {
        // Scattered objects: each is fetched a few ahead of its use.
        if (i + kGroupPrefetchAhead < count)
            __builtin_prefetch(objects[i + kGroupPrefetchAhead]);
        Object& object = *objects[i];
        items[i] = Item {&object, object.GetInstanceID(), object.GetRuntimeType()};
    }
    AddItems(items.data(), count);
}

void AwakeQueue::AddItems(const Item* items, size_t count)
{
    m_Registered = false;
    dynamic_array<uint8_t> groups(m_GroupOfType.get_memory_label());
    groups.resize_uninitialized(count);
    size_t sizes[kGroupCount] = {};
    // Items come in runs of one class: the group is looked up when the class changes.
    const RuntimeTypeInfo* runType = nullptr;
    uint8_t runGroup = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (i == 0 || items[i].type != runType)
        {
            runType = items[i].type;
            runGroup = static_cast<uint8_t>(AwakeGroupOf(runType));
        }
        groups[i] = runGroup;
        ++sizes[runGroup];
    }
    for (int group = 0; group < kGroupCount; ++group)
    {
        m_Groups[group].reserve(m_Groups[group].size() + sizes[group]);
        if (sizes[group] != 0)
            m_Sorted[group] = false;
    }
    for (size_t i = 0; i < count; ++i)
        m_Groups[groups[i]].push_back(items[i]);
}

void AwakeQueue::AddItems(dynamic_array<Item>&& items)
{
    if (items.empty())
        return;
    const int group = AwakeGroupOf(items[0].type);
    // Items come in runs of one class: the group is looked up when the class changes. The
    // same pass sees whether they are already in waking order.
    const RuntimeTypeInfo* runType = items[0].type;
    bool oneGroup = m_Groups[group].empty();
    bool ascending = true;
    for (size_t i = 1; i < items.size() && oneGroup; ++i)
    {
        ascending = ascending && items[i - 1].instanceID < items[i].instanceID;
        if (items[i].type != runType)
        {
            runType = items[i].type;
            oneGroup = AwakeGroupOf(runType) == group;
        }
    }
    if (!oneGroup)
    {
        AddItems(items.data(), items.size());
        return;
    }
    m_Registered = false;
    m_Groups[group] = std::move(items);
    m_Sorted[group] = ascending;
}

bool AwakeQueue::IsEmpty() const
{
    for (const dynamic_array<Item>& group : m_Groups)
        if (!group.empty())
            return false;
    return true;
}

void AwakeQueue::RegisterAll()
{
    LockObjectCreation();
    InstanceIDTable* table = GetInstanceIDTable();
    bool all = table != nullptr;
    // Each ID is hashed where its bucket is fetched, a few items ahead of its insert, and kept
    // in a ring until then: the hashing overlaps the inserts' waits for their buckets.
    constexpr size_t kRing = 2 * kRegisterPrefetchAhead;
    uint32_t hashes[kRing];
    for (dynamic_array<Item>& group : m_Groups)
    {
        const size_t count = group.size();
        const auto fetch = [&](size_t at) {
            const uint32_t hash = InstanceIDTable::StoredHash(group[at].instanceID);
            hashes[at % kRing] = hash;
            if (table != nullptr)
                table->PrefetchStored(hash);
        };
        for (size_t i = 0; i < count && i < kRegisterPrefetchAhead; ++i)
            fetch(i);
        for (size_t i = 0; i < count; ++i)
        {
            // The items were made from their objects, which carry their IDs and type indices
            // since the IDs were given: only the table's buckets are touched.
            if (i + kRegisterPrefetchAhead < count)
                fetch(i + kRegisterPrefetchAhead);
            // An item whose ID another object holds is looked up when woken.
            all = Object::InsertKnownIntoInstanceIDTableNoLock(group[i].instanceID, group[i].object, hashes[i % kRing]) && all;
        }
    }
    m_Registered = all;
    m_RegisteredErasures = Object::GetInstanceIDTableErasures();
    UnlockObjectCreation();
}

int AwakeQueue::AwakeGroupOf(const RuntimeTypeInfo* type) const
{
    if (type == nullptr || type->typeIndex == RuntimeTypeInfo::kUndefinedTypeIndex)
        return FindAwakeGroup(type);
    const size_t index = static_cast<size_t>(type->typeIndex);
    if (index >= m_GroupOfType.size())
        m_GroupOfType.resize_initialized(index + 1, -1);
    if (m_GroupOfType[index] < 0)
        m_GroupOfType[index] = static_cast<int8_t>(FindAwakeGroup(type));
    return m_GroupOfType[index];
}

int AwakeQueue::FindAwakeGroup(const RuntimeTypeInfo* type) const
{
    if (type == nullptr)
        return kOtherGroup;
    for (int i = 0; i < kRuleCount; ++i)
    {
        const RuntimeTypeInfo* rule = m_RuleTypes[i];
        if (rule == nullptr || rule->typeIndex == RuntimeTypeInfo::kUndefinedTypeIndex)
            continue;
        if (kRules[i].derived ? type->IsDerivedFrom(rule) : type == rule)
            return kRules[i].group;
    }
    return kOtherGroup;
}

bool AwakeQueue::RegisteredObjectsStillLive() const
{
    return m_Registered && Object::GetInstanceIDTableErasures() == m_RegisteredErasures;
}

void AwakeQueue::AwakeGroupSorted(int group, int mode)
{
    dynamic_array<Item>& items = m_Groups[group];
    if (!m_Sorted[group])
        SortByInstanceID(items, items.get_memory_label());
    const uint32_t previous = group == kGameObjectGroup ? SetExecutionRestrictions(kDisableSendMessage) : 0;
    // While nothing has left the table since the objects were entered, each item's object is
    // the live one; waking one may destroy others, and from then on each is looked up.
    size_t i = 0;
    for (; i < items.size() && RegisteredObjectsStillLive(); ++i)
    {
        if (i + kRegisterPrefetchAhead < items.size())
            __builtin_prefetch(items[i + kRegisterPrefetchAhead].object, 1);
        items[i].object->OnLoaded(mode);
    }
    InstanceIDTable* table = GetInstanceIDTable();
    dynamic_array<uint32_t> hashes(kMemTempAlloc);
    if (i < items.size())
        StoredHashes(items, hashes);
    for (; i < items.size(); ++i)
    {
        if (i + kGroupPrefetchAhead < items.size())
            Prefetch(table, items[i + kGroupPrefetchAhead], hashes[i + kGroupPrefetchAhead]);
        // The live object is looked up with the hash at hand; an object gone meanwhile is
        // looked for, and loaded, as any reference would be.
        Object* const* live = table != nullptr ? table->FindStored(items[i].instanceID, hashes[i]) : nullptr;
        if (Object* object = live != nullptr && *live != nullptr ? *live : FindObjectOrLoad(items[i].instanceID))
            object->OnLoaded(mode);
    }
    if (group == kGameObjectGroup)
        SetExecutionRestrictions(previous);
}

void AwakeQueue::CheckConsistencyOfGroup(int group)
{
    for (const Item& item : m_Groups[group])
    {
        Object* object = RegisteredObjectsStillLive() ? item.object : FindObjectOrLoad(item.instanceID);
        if (object != nullptr)
            object->CheckConsistency();
    }
}

void AwakeQueue::CheckGameObjectLinks()
{
    // Game objects first: their lists decide what the transforms belong to.
    CheckConsistencyOfGroup(1);
    CheckConsistencyOfGroup(2);
}

void AwakeQueue::AwakeAllSorted()
{
    // Stored links are read without knowing whether they agree with each other (a component
    // its game object does not list, a list entry that did not load): they are repaired
    // before anything wakes or walks them.
    CheckGameObjectLinks();
    for (int group = 0; group < kGroupCount; ++group)
        AwakeGroupSorted(group, 3);
}

namespace
{
AwakeQueue::ExecutionOrderQuery s_ExecutionOrderQuery = nullptr;
}

void AwakeQueue::SetExecutionOrderQuery(ExecutionOrderQuery query)
{
    s_ExecutionOrderQuery = query;
}

// Script components wake by their scripts' execution order, ascending, and within one order by
// descending instance ID. Each order is asked once: the query looks the object up.
void AwakeQueue::SortScriptGroup()
{
    dynamic_array<Item>& items = m_Groups[kScriptGroup];
    struct Keyed
    {
        int32_t order;
        Item item;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(items.size());
    for (const Item& item : items)
        keyed.push_back({s_ExecutionOrderQuery != nullptr ? s_ExecutionOrderQuery(item.instanceID) : 0, item});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.order != b.order ? a.order < b.order : a.item.instanceID > b.item.instanceID;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        items[i] = keyed[i].item;
    m_Sorted[kScriptGroup] = false;
}

void AwakeQueue::AwakeAll(int mode, bool checkConsistency)
{
    if (checkConsistency)
    {
        CheckGameObjectLinks();
        for (int group = 0; group < kGroupCount; ++group)
            if (group != 1 && group != 2)
                CheckConsistencyOfGroup(group);
    }
    for (int group = 0; group < kGroupCount; ++group)
    {
        dynamic_array<Item>& items = m_Groups[group];
        if (group == kScriptGroup)
            SortScriptGroup();
        for (size_t i = 0; i < items.size(); ++i)
            if (Object* object = FindObjectOrLoad(items[i].instanceID))
                object->OnLoaded(mode);
    }
}

void AwakeQueue::AppendInstanceIDs(dynamic_array<int32_t>& ids) const
{
    for (const dynamic_array<Item>& group : m_Groups)
        for (const Item& item : group)
            ids.push_back(item.instanceID);
}
