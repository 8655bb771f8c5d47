/*
 * Keeps a table of callback systems and calls them when the structure of a transform storage
 * changes. A system is called when its kinds match the change and its slot's bit is set in an
 * entry's hierarchyInterestMask. Those bits come from direct calls to SetSystemInterested or from
 * component types, through the map that RegisterSystemForType fills. The slot number doubles as
 * the bit number, so slot 5 is 0x20 in every mask here.
 */
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/StartupObjectHolder.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/TempArray.h"

#include <cstring>

namespace
{
StartupObjectHolder<TransformHierarchyChangeDispatch> s_HierarchyChangeDispatch(kMemDefault, "TransformHierarchyChangeDispatch", nullptr, true, -2);
}

TransformHierarchyChangeDispatch& GetTransformHierarchyChangeDispatch()
{
    return *s_HierarchyChangeDispatch.Get();
}

TransformHierarchyChangeDispatch::TransformHierarchyChangeDispatch()
    : m_ActiveSystems(0)
    , m_TypeInterestSystems(0)
    , m_TypeInterest(kMemHashMap)
{
}

// Takes the lowest free slot. Zero kinds marks a slot as free, so kinds must not be 0 or the slot
// would be handed out again. With no slot left it logs an error and returns -1.
int TransformHierarchyChangeDispatch::RegisterSystem(const char* name, uint32_t kinds, Callback callback)
{
    for (int i = 0; i < kMaxSystems; ++i)
    {
        System& system = m_Systems[i];
        if (system.kinds != 0)
            continue;
        system.kinds = kinds;
        system.callback = callback;
        system.name.assign(name, strlen(name));
        m_ActiveSystems |= 1u << i;
        return i;
    }
    LogString("TransformHierarchyChangeDispatch only supports up to 31 systems", 0, "", __LINE__, kLogModeError, 0, 0, 0);
    return -1;
}

int TransformHierarchyChangeDispatch::RegisterSystemForType(const char* name, const RuntimeTypeInfo* type, uint32_t kinds, Callback callback)
{
    const int index = RegisterSystem(name, kinds, callback);
    if (index < 0)
        return index;
    const uint32_t bit = 1u << index;
    m_TypeInterestSystems |= bit;
    dynamic_array<const RuntimeTypeInfo*> derived(kMemTempAlloc);
    FindAllDerivedRuntimeTypes(type, derived, 1);
    // The bit is or'ed in because several systems may register for one type. Only the map changes
    // here; entries pick the bit up through AddTypeInterests or RecomputeInterests.
    for (const RuntimeTypeInfo* each : derived)
        m_TypeInterest.Insert(static_cast<int32_t>(each->typeIndex), 0).first[0] |= bit;
    return index;
}

// Takes the index by reference and sets it to -1, so a second call with the same variable does
// nothing.
void TransformHierarchyChangeDispatch::UnregisterSystem(int& index)
{
    if (index == -1)
        return;
    const uint32_t bit = 1u << index;
    m_ActiveSystems &= ~bit;
    System& system = m_Systems[index];
    system.kinds = 0;
    system.callback = nullptr;
    system.name.clear();
    if ((m_TypeInterestSystems & bit) != 0)
    {
        // Keys stay in the map with the bit removed, so a type without systems can still be found,
        // with value 0.
        for (auto it = m_TypeInterest.begin(); it != m_TypeInterest.end(); ++it)
            it->value &= ~bit;
        m_TypeInterestSystems &= ~bit;
    }
    index = -1;
}

void TransformHierarchyChangeDispatch::SetSystemInterested(TransformHierarchy& hierarchy, int index, int system, bool interested)
{
    // A negative system comes from a failed registration and is ignored; shifting by it would be
    // undefined.
    if (system < 0)
        return;
    if (interested)
        hierarchy.hierarchyInterestMask[index] |= 1u << system;
    else
        hierarchy.hierarchyInterestMask[index] &= ~(1u << system);
}

bool TransformHierarchyChangeDispatch::IsSystemInterested(const TransformHierarchy& hierarchy, int index, int system) const
{
    return system >= 0 && (hierarchy.hierarchyInterestMask[index] & (1u << system)) != 0;
}

uint32_t TransformHierarchyChangeDispatch::GetTypeInterest(uint32_t typeIndex) const
{
    const uint32_t* value = m_TypeInterest.Find(static_cast<int32_t>(typeIndex));
    return value != nullptr ? *value : 0;
}

void TransformHierarchyChangeDispatch::AddTypeInterests(TransformHierarchy& hierarchy, int index, const RuntimeTypeInfo* type)
{
    hierarchy.hierarchyInterestMask[index] |= GetTypeInterest(type->typeIndex);
}

void TransformHierarchyChangeDispatch::RecomputeInterests(TransformHierarchy& hierarchy, int index)
{
    Transform* transform = hierarchy.transforms[index];
    // Drops the type-driven bits and keeps those set by hand. With mask 0101, type systems 0110
    // and types that now yield 0010, the result is 0001 | 0010 = 0011. A bit set by hand for a
    // type-driven system is lost unless a type yields it.
    uint32_t interest = (hierarchy.hierarchyInterestMask[index] & ~m_TypeInterestSystems) | GetTypeInterest(transform->GetRuntimeTypeIndex());
    if (GameObject* gameObject = transform->GetGameObjectPtr())
    {
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            const uint32_t typeIndex = static_cast<uint32_t>(gameObject->GetComponentTypeIndexAtIndex(i));
            // The transform's own class was counted above, so transform components are skipped.
            if (!IsDerivedFrom(typeIndex, TypeOf<Transform>()))
                interest |= GetTypeInterest(typeIndex);
        }
    }
    hierarchy.hierarchyInterestMask[index] = interest;
}

void TransformHierarchyChangeDispatch::RecomputeInterestsIfTypeRegistered(TransformHierarchy& hierarchy, int index, const RuntimeTypeInfo* type)
{
    if (m_TypeInterest.Find(static_cast<int32_t>(type->typeIndex)) != nullptr)
        RecomputeInterests(hierarchy, index);
}

// The reference passed lives on this stack frame, so a callback must copy it to keep it.
void TransformHierarchyChangeDispatch::DispatchSingle(TransformHierarchy& hierarchy, int index, uint32_t kinds)
{
    const TransformRef single(&hierarchy, index);
    for (int i = 0; i < kMaxSystems; ++i)
    {
        const System& system = m_Systems[i];
        if ((hierarchy.hierarchyInterestMask[index] & (1u << i)) != 0 && (system.kinds & kinds) != 0 && system.callback != nullptr)
            system.callback(&single, 1);
    }
}

// Walks the entries once per matching system and hands it one batch in walk order; a system with
// no interested entry is not called. The walk ends after count entries or at -1, so the buffer
// cannot overflow. The buffer is refilled for the next system, so a callback must not keep the
// pointer. Links and masks are read afresh for each system, so changes made by a callback affect
// the systems after it.
template<class NextEntry>
void TransformHierarchyChangeDispatch::Dispatch(TransformHierarchy& hierarchy, int first, int count, uint32_t kinds, NextEntry next)
{
    if (first == -1 || count <= 0)
        return;
    TempArray<TransformRef> buffer(static_cast<size_t>(count));
    for (int i = 0; i < kMaxSystems; ++i)
    {
        const System& system = m_Systems[i];
        if ((system.kinds & kinds) == 0 || system.callback == nullptr)
            continue;
        int collected = 0;
        int entry = first;
        for (int n = 0; n < count && entry != -1; ++n, entry = next(entry))
            if ((hierarchy.hierarchyInterestMask[entry] & (1u << i)) != 0)
                buffer[collected++] = TransformRef(&hierarchy, entry);
        if (collected != 0)
            system.callback(buffer.data(), collected);
    }
}

// Counts first because the buffer needs a size up front. The chain must end in -1; a firstIndex of
// -1 gives a count of 0 and no call.
void TransformHierarchyChangeDispatch::DispatchChain(TransformHierarchy& hierarchy, int firstIndex, uint32_t kinds)
{
    int count = 0;
    for (int entry = firstIndex; entry != -1; entry = hierarchy.nextIndex[entry])
        ++count;
    Dispatch(hierarchy, firstIndex, count, kinds, [&hierarchy](int entry) { return hierarchy.nextIndex[entry]; });
}

// Relies on pre-order: the subtree is the run of subtreeSize entries from rootIndex, and the count
// stops the walk before the next sibling. rootIndex must be a real entry, as its size is read
// before any check.
void TransformHierarchyChangeDispatch::DispatchSubtree(TransformHierarchy& hierarchy, int rootIndex, uint32_t kinds)
{
    Dispatch(hierarchy, rootIndex, static_cast<int>(hierarchy.subtreeSize[rootIndex]), kinds, [&hierarchy](int entry) { return hierarchy.nextIndex[entry]; });
}
