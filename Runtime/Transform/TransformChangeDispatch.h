#pragma once

#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Misc/HashMap.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

// What a job's setters queue while it writes hierarchies no other job writes meanwhile: the
// main thread queues it afterwards, in an order that does not depend on the threads.
struct DeferredTransformQueue
{
    // The job that filled the list; the lists of two jobs never hold one hierarchy.
    int owner = -1;
    std::vector<TransformHierarchy*> hierarchies;
};

// While alive, the setters of the calling thread queue their hierarchies into `queue` instead
// of the pending list; scopes nest.
class DeferredTransformQueueScope
{
public:
    explicit DeferredTransformQueueScope(DeferredTransformQueue& queue);
    ~DeferredTransformQueueScope();
    DeferredTransformQueueScope(const DeferredTransformQueueScope&) = delete;
    DeferredTransformQueueScope& operator=(const DeferredTransformQueueScope&) = delete;

private:
    DeferredTransformQueue* m_Previous;
};

// Lets up to 64 systems learn which transforms changed since they last asked. Each system
// owns one bit; transform entries carry an interest mask and a changed mask, setters mark
// changes by kind, and a system collects (and clears) its bits in jobs over the hierarchies
// with pending changes.
class TransformChangeDispatch
{
public:
    enum ChangeKind
    {
        kPosition = 0,
        kRotation = 1,
        kScale = 2,
        kCustom = 3,
        kParent = 4,
        kSiblingOrder = 5,
        kAnimated = 6,
        kSelf = 7,
        kKindCount = 8,
    };
    // Kind sets, bit j for kind j.
    enum ChangeKindBits : uint32_t
    {
        kPositionBit = 1u << kPosition,
        kRotationBit = 1u << kRotation,
        kScaleBit = 1u << kScale,
        kCustomBit = 1u << kCustom,
        kParentBit = 1u << kParent,
        kSiblingOrderBit = 1u << kSiblingOrder,
        kAnimatedBit = 1u << kAnimated,
        kSelfBit = 1u << kSelf,
        kTRSBits = kPositionBit | kRotationBit | kScaleBit,
    };
    static constexpr int kMaxSystems = 64;

    using TypeInterestMap = HashMap<int32_t, uint64_t, IntegerHash, IntegerEqual>;

    // Receives collected entries in blocks: refs and their collected bits, count entries.
    using OutputCallback = void (*)(void* userData, const TransformRef* refs, const uint64_t* masks, int count);
    // The same, told which of the collection's jobs (0 to 15) hands the block over.
    using IndexedOutputCallback = void (*)(void* userData, int job, const TransformRef* refs, const uint64_t* masks, int count);
    // Called once after a collection: 0 after a run, -1 when nothing needed collecting.
    using FinalCallback = void (*)(void* userData, int count);

    TransformChangeDispatch();
    ~TransformChangeDispatch();

    int RegisterSystem(const char* name, uint32_t kinds);
    int RegisterSystemForType(const char* name, const RuntimeTypeInfo* type, uint32_t kinds);
    void UnregisterSystem(int& system);

    void SetSystemInterested(TransformHierarchy& hierarchy, int index, int system, bool interested);
    bool IsSystemInterested(const TransformHierarchy& hierarchy, int index, int system) const;

    // Inside a DeferredTransformQueueScope the hierarchy goes into the scope's queue instead.
    void QueueHierarchy(TransformHierarchy& hierarchy);
    // Main thread, once the jobs that filled them are done: queues the lists' hierarchies, list
    // after list, each in the order it was filled, and empties them. A hierarchy found in the
    // lists of two owners was written by two jobs at once: it is queued all the same, reported
    // as an error and counted; the count of such hierarchies is returned.
    int QueueDeferred(DeferredTransformQueue* const* queues, size_t count);
    // How many hierarchies the deferred queues have shown written by two jobs, ever.
    uint64_t GetSharedDeferredWriteCount() const { return m_SharedDeferredWrites; }
    // Takes the hierarchy out of the pending list (the last element takes its place).
    void RemoveFromPending(TransformHierarchy& hierarchy);

    int GetChangedTransforms(int system, dynamic_array<TransformRef>& output, bool flag = false);
    int GetChangedTransformsAndMasks(uint64_t systems, dynamic_array<TransformRef>& output, dynamic_array<uint64_t>& masks, bool flag = false);
    bool AnyTransformChanged(uint64_t systems, bool flag = false);
    // The general collection: every entry with a requested bit goes to the output callback.
    int CollectChanges(uint64_t systems, OutputCallback output, void* userData, FinalCallback final, bool flag);
    // Runs the job over blocks of the transforms changed for the systems, on worker threads,
    // clearing their bits; the jobs are done when it returns.
    void ProcessChangedAsJobs(uint64_t systems, OutputCallback job, void* jobData) { CollectChanges(systems, job, jobData, nullptr, false); }
    void ProcessChangedAsIndexedJobs(uint64_t systems, IndexedOutputCallback job, void* jobData);

    uint64_t GetKindInterest(uint32_t kinds) const;
    uint64_t GetTypeFilteredSystems() const { return m_TypeFilteredSystems; }
    uint64_t GetHasChangedSystemMask() const { return m_HasChangedSystemMask; }
    void SetHasChangedSystem(int system) { m_HasChangedSystemMask = system >= 0 ? 1ull << system : 0; }
    uint64_t GetAnyChangedMask() const { return m_AnyChangedMask; }
    uint64_t GetActiveSystems() const { return m_ActiveSystems; }
    const EngineString& GetSystemName(int system) const { return m_SystemNames[system]; }
    // The systems registered for the type (and its bases' registrations), 0 when none.
    uint64_t GetTypeInterest(uint32_t typeIndex) const;
    bool HasTypeInterest(uint32_t typeIndex) const { return m_TypeInterest.Find(static_cast<int32_t>(typeIndex)) != nullptr; }
    void RecomputeTypeInterest(TransformHierarchy& hierarchy, int index);
    // Copies the current interest masks of kinds 7, 0, 1 and 2 into the hierarchy.
    void RefreshKindMasks(TransformHierarchy& hierarchy) const;

    const dynamic_array<TransformHierarchy*>& GetPendingHierarchies() const { return m_PendingHierarchies; }

private:
    int Collect(uint64_t systems, OutputCallback output, IndexedOutputCallback indexedOutput, void* userData, FinalCallback final, bool flag);

    uint64_t m_AnyChangedMask;
    dynamic_array<TransformHierarchy*> m_PendingHierarchies;
    uint64_t m_KindInterest[kKindCount];
    uint64_t m_ActiveSystems;
    EngineString m_SystemNames[kMaxSystems];
    uint64_t m_TypeFilteredSystems;
    TypeInterestMap m_TypeInterest;
    uint64_t m_HasChangedSystemMask;
    uint64_t m_SharedDeferredWrites;
};

// The one instance, created at start-up before any transform.
TransformChangeDispatch& GetTransformChangeDispatch();
