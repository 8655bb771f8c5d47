#pragma once

#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Misc/HashMap.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// Tells up to 31 systems that the structure of a transform hierarchy changed. Each transform
// entry carries a 32-bit mask of the systems interested in it; a change calls every
// interested system once with all affected transforms.
class TransformHierarchyChangeDispatch
{
public:
    // The kinds of structural change.
    enum InterestType : uint32_t
    {
        kInterestedInStorageChange = 1,
        kInterestedInChildHierarchy = 2,
        kInterestedInParentHierarchy = 4,
        kInterestedInDestroy = 8,
        kInterestedInTransformReplacement = 16,
    };
    static constexpr int kMaxSystems = 31;

    using Callback = void (*)(const TransformRef* transforms, int count);
    using TypeInterestMap = HashMap<int32_t, uint32_t, IntegerHash, IntegerEqual>;

    TransformHierarchyChangeDispatch();

    int RegisterSystem(const char* name, uint32_t kinds, Callback callback);
    int RegisterSystemForType(const char* name, const RuntimeTypeInfo* type, uint32_t kinds, Callback callback);
    void UnregisterSystem(int& system);

    void SetSystemInterested(TransformHierarchy& hierarchy, int index, int system, bool interested);
    bool IsSystemInterested(const TransformHierarchy& hierarchy, int index, int system) const;

    // Ors the systems registered for the type into the entry's mask.
    void AddTypeInterests(TransformHierarchy& hierarchy, int index, const RuntimeTypeInfo* type);
    // The entry's mask from its transform's class and its game object's other components.
    void RecomputeInterests(TransformHierarchy& hierarchy, int index);
    // RecomputeInterests, only when the type has registered systems.
    void RecomputeInterestsIfTypeRegistered(TransformHierarchy& hierarchy, int index, const RuntimeTypeInfo* type);

    void DispatchSingle(TransformHierarchy& hierarchy, int index, uint32_t kinds);
    // Over a chain of entries following nextIndex from the first until -1.
    void DispatchChain(TransformHierarchy& hierarchy, int firstIndex, uint32_t kinds);
    // Over the entry's subtree in depth-first order.
    void DispatchSubtree(TransformHierarchy& hierarchy, int rootIndex, uint32_t kinds);

    uint32_t GetActiveSystems() const { return m_ActiveSystems; }
    uint32_t GetTypeInterestSystems() const { return m_TypeInterestSystems; }
    uint32_t GetTypeInterest(uint32_t typeIndex) const;
    const EngineString& GetSystemName(int system) const { return m_Systems[system].name; }

private:
    struct System
    {
        uint32_t kinds = 0;
        Callback callback = nullptr;
        EngineString name;
    };

    template<class NextEntry>
    void Dispatch(TransformHierarchy& hierarchy, int first, int count, uint32_t kinds, NextEntry next);

    uint32_t m_ActiveSystems;
    System m_Systems[kMaxSystems];
    uint32_t m_TypeInterestSystems;
    TypeInterestMap m_TypeInterest;
};

TransformHierarchyChangeDispatch& GetTransformHierarchyChangeDispatch();
