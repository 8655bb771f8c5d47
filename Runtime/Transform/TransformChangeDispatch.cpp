#include "Runtime/Transform/TransformChangeDispatch.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Jobs/JobBatcher.h"
#include "Runtime/Jobs/JobRanges.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/StartupObjectHolder.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{
constinit thread_local DeferredTransformQueue* t_DeferredQueue = nullptr;

StartupObjectHolder<TransformChangeDispatch> s_TransformChangeDispatch(kMemTransform, "TransformChangeDispatch", nullptr, true, -2);

constexpr int kOutputBlockSize = 32;

struct CollectionContext
{
    uint64_t request;
    TransformHierarchy** pending;
    TransformChangeDispatch::OutputCallback output;
    TransformChangeDispatch::IndexedOutputCallback indexedOutput;
    void* userData;
    TransformChangeDispatch::FinalCallback final;
    JobRange ranges[kMaxJobRanges];
    int keptPerRange[kMaxJobRanges];
    int jobCount;
    uint64_t hasChangedSystemMask;
    bool flag;
};

struct CollectionJob
{
    CollectionContext* context;
    int range;
};

void Output(const CollectionContext& context, int job, const TransformRef* refs, const uint64_t* masks, int count)
{
    if (context.indexedOutput != nullptr)
        context.indexedOutput(context.userData, job, refs, masks, count);
    else
        context.output(context.userData, refs, masks, count);
}

void CollectRange(void* userData)
{
    const CollectionJob& job = *static_cast<CollectionJob*>(userData);
    CollectionContext& context = *job.context;
    const JobRange range = context.ranges[job.range];

    TransformRef refs[kOutputBlockSize];
    uint64_t masks[kOutputBlockSize];
    int buffered = 0;
    int kept = 0;
    for (uint32_t i = range.start; i < range.start + range.count; ++i)
    {
        TransformHierarchy* hierarchy = context.pending[i];
        uint64_t live = hierarchy->combinedChangedMask & ~context.hasChangedSystemMask;
        if ((live & context.request) != 0)
        {
            for (int entry = 0; entry != -1; entry = hierarchy->nextIndex[entry])
            {
                const uint64_t bits = hierarchy->changedMask[entry] & context.request;
                if (bits == 0)
                    continue;
                hierarchy->changedMask[entry] &= ~bits;
                refs[buffered] = TransformRef(hierarchy, entry);
                masks[buffered] = bits;
                if (++buffered == kOutputBlockSize)
                {
                    Output(context, job.range, refs, masks, buffered);
                    buffered = 0;
                }
            }
            live &= ~context.request;
            hierarchy->combinedChangedMask = live;
        }
        if (live != 0)
        {
            context.pending[range.start + kept++] = hierarchy;
            hierarchy->pendingListIndex = -2;
        }
        else
            hierarchy->pendingListIndex = -1;
    }
    if (buffered != 0)
        Output(context, job.range, refs, masks, buffered);
    context.keptPerRange[job.range] = kept;
}

// Appends blocks to preallocated arrays: one atomic add reserves the room, then a copy.
struct AppendTarget
{
    TransformRef* refs;
    uint64_t* masks;
    std::atomic<int> count;
};

void AppendBlock(void* userData, const TransformRef* refs, const uint64_t* masks, int count)
{
    AppendTarget& target = *static_cast<AppendTarget*>(userData);
    const int offset = target.count.fetch_add(count, std::memory_order_relaxed);
    memcpy(static_cast<void*>(target.refs + offset), refs, sizeof(TransformRef) * count);
    if (target.masks != nullptr)
        memcpy(target.masks + offset, masks, sizeof(uint64_t) * count);
}

void CountBlock(void* userData, const TransformRef*, const uint64_t*, int count)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(count, std::memory_order_relaxed);
}
}

TransformChangeDispatch& GetTransformChangeDispatch()
{
    return *s_TransformChangeDispatch.Get();
}

TransformChangeDispatch::TransformChangeDispatch()
    : m_AnyChangedMask(0)
    , m_PendingHierarchies(kMemTransform)
    , m_KindInterest {}
    , m_ActiveSystems(0)
    , m_TypeFilteredSystems(0)
    , m_TypeInterest(kMemTransform)
    , m_HasChangedSystemMask(0)
    , m_SharedDeferredWrites(0)
{
}

TransformChangeDispatch::~TransformChangeDispatch() = default;

int TransformChangeDispatch::RegisterSystem(const char* name, uint32_t kinds)
{
    int slot = -1;
    for (int i = 0; i < kMaxSystems; ++i)
    {
        if ((m_ActiveSystems & (1ull << i)) == 0)
        {
            slot = i;
            break;
        }
    }
    if (slot < 0)
    {
        const EngineString message = Format("Only up to %d systems are supported in TransformChangeDispatch", kMaxSystems);
        LogString(message.c_str(), 0, "", __LINE__, kLogModeError, 0, 0, 0);
        return -1;
    }
    m_SystemNames[slot].assign(name, strlen(name));
    const uint64_t bit = 1ull << slot;
    m_ActiveSystems |= bit;
    for (int kind = 0; kind < kKindCount; ++kind)
        if ((kinds & (1u << kind)) != 0)
            m_KindInterest[kind] |= bit;
    return slot;
}

int TransformChangeDispatch::RegisterSystemForType(const char* name, const RuntimeTypeInfo* type, uint32_t kinds)
{
    const int slot = RegisterSystem(name, kinds);
    if (slot < 0)
        return slot;
    const uint64_t bit = 1ull << slot;
    m_TypeFilteredSystems |= bit;
    dynamic_array<const RuntimeTypeInfo*> derived(kMemTempAlloc);
    FindAllDerivedRuntimeTypes(type, derived, 1);
    for (const RuntimeTypeInfo* each : derived)
        m_TypeInterest.Insert(static_cast<int32_t>(each->typeIndex), 0).first[0] |= bit;
    return slot;
}

void TransformChangeDispatch::UnregisterSystem(int& system)
{
    if (system == -1)
        return;
    const uint64_t bit = 1ull << system;
    m_SystemNames[system].clear();
    m_ActiveSystems &= ~bit;
    if ((m_TypeFilteredSystems & bit) != 0)
    {
        for (auto it = m_TypeInterest.begin(); it != m_TypeInterest.end(); ++it)
            it->value &= ~bit;
        m_TypeFilteredSystems &= ~bit;
    }
    for (uint64_t& interest : m_KindInterest)
        interest &= ~bit;
    if (m_HasChangedSystemMask == bit)
        m_HasChangedSystemMask = 0;
    system = -1;
}

void TransformChangeDispatch::RefreshKindMasks(TransformHierarchy& hierarchy) const
{
    hierarchy.selfKindMask = m_KindInterest[kSelf];
    hierarchy.positionKindMask = m_KindInterest[kPosition];
    hierarchy.rotationKindMask = m_KindInterest[kRotation];
    hierarchy.scaleKindMask = m_KindInterest[kScale];
}

void TransformChangeDispatch::SetSystemInterested(TransformHierarchy& hierarchy, int index, int system, bool interested)
{
    RefreshKindMasks(hierarchy);
    if (system < 0)
        return;
    const uint64_t bit = 1ull << system;
    if (interested)
        hierarchy.interestMask[index] |= bit;
    else
    {
        hierarchy.interestMask[index] &= ~bit;
        hierarchy.changedMask[index] &= ~bit;
    }
}

bool TransformChangeDispatch::IsSystemInterested(const TransformHierarchy& hierarchy, int index, int system) const
{
    return system >= 0 && (hierarchy.interestMask[index] & (1ull << system)) != 0;
}

DeferredTransformQueueScope::DeferredTransformQueueScope(DeferredTransformQueue& queue)
    : m_Previous(t_DeferredQueue)
{
    t_DeferredQueue = &queue;
}

DeferredTransformQueueScope::~DeferredTransformQueueScope()
{
    t_DeferredQueue = m_Previous;
}

void TransformChangeDispatch::QueueHierarchy(TransformHierarchy& hierarchy)
{
    if (DeferredTransformQueue* deferred = t_DeferredQueue)
    {
        // A job writes few hierarchies, mostly one, many times over.
        std::vector<TransformHierarchy*>& list = deferred->hierarchies;
        if (std::find(list.rbegin(), list.rend(), &hierarchy) == list.rend())
            list.push_back(&hierarchy);
        return;
    }
    m_AnyChangedMask |= hierarchy.combinedChangedMask;
    if (hierarchy.pendingListIndex == -1 && (hierarchy.combinedChangedMask & ~m_HasChangedSystemMask) != 0)
    {
        hierarchy.pendingListIndex = static_cast<int32_t>(m_PendingHierarchies.size());
        m_PendingHierarchies.push_back(&hierarchy);
    }
}

int TransformChangeDispatch::QueueDeferred(DeferredTransformQueue* const* queues, size_t count)
{
    // One list alone has a single owner: nothing to look for.
    std::vector<std::pair<TransformHierarchy*, int>> owners;
    for (size_t i = 0; count > 1 && i < count; ++i)
        for (TransformHierarchy* hierarchy : queues[i]->hierarchies)
            owners.emplace_back(hierarchy, queues[i]->owner);
    std::sort(owners.begin(), owners.end());
    int shared = 0;
    for (size_t i = 0; i < owners.size();)
    {
        size_t end = i + 1;
        bool two = false;
        for (; end < owners.size() && owners[end].first == owners[i].first; ++end)
            two = two || owners[end].second != owners[i].second;
        shared += two ? 1 : 0;
        i = end;
    }
    for (size_t i = 0; i < count; ++i)
    {
        for (TransformHierarchy* hierarchy : queues[i]->hierarchies)
            QueueHierarchy(*hierarchy);
        queues[i]->hierarchies.clear();
    }
    if (shared > 0)
    {
        m_SharedDeferredWrites += uint64_t(shared);
        LogString(Format("%d transform %s written by more than one job at once", shared, shared == 1 ? "hierarchy was" : "hierarchies were").c_str(), 0, __FILE__, __LINE__,
            kLogModeError);
    }
    return shared;
}

void TransformChangeDispatch::RemoveFromPending(TransformHierarchy& hierarchy)
{
    const int32_t position = hierarchy.pendingListIndex;
    if (position < 0)
        return;
    TransformHierarchy* last = m_PendingHierarchies.back();
    m_PendingHierarchies[position] = last;
    last->pendingListIndex = position;
    m_PendingHierarchies.pop_back();
    hierarchy.pendingListIndex = -1;
}

uint64_t TransformChangeDispatch::GetKindInterest(uint32_t kinds) const
{
    uint64_t interest = 0;
    for (int kind = 0; kind < kKindCount; ++kind)
        if ((kinds & (1u << kind)) != 0)
            interest |= m_KindInterest[kind];
    return interest;
}

uint64_t TransformChangeDispatch::GetTypeInterest(uint32_t typeIndex) const
{
    const uint64_t* value = m_TypeInterest.Find(static_cast<int32_t>(typeIndex));
    return value != nullptr ? *value : 0;
}

void TransformChangeDispatch::RecomputeTypeInterest(TransformHierarchy& hierarchy, int index)
{
    Transform* transform = hierarchy.transforms[index];
    uint64_t interest = (hierarchy.interestMask[index] & ~m_TypeFilteredSystems) | GetTypeInterest(transform->GetRuntimeTypeIndex());
    if (GameObject* gameObject = transform->GetGameObjectPtr())
    {
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            const uint32_t typeIndex = static_cast<uint32_t>(gameObject->GetComponentTypeIndexAtIndex(i));
            if (!IsDerivedFrom(typeIndex, TypeOf<Transform>()))
                interest |= GetTypeInterest(typeIndex);
        }
    }
    hierarchy.interestMask[index] = interest;
    hierarchy.changedMask[index] &= interest;
}

int TransformChangeDispatch::CollectChanges(uint64_t systems, OutputCallback output, void* userData, FinalCallback final, bool flag)
{
    return Collect(systems, output, nullptr, userData, final, flag);
}

void TransformChangeDispatch::ProcessChangedAsIndexedJobs(uint64_t systems, IndexedOutputCallback job, void* jobData)
{
    Collect(systems, nullptr, job, jobData, nullptr, false);
}

int TransformChangeDispatch::Collect(uint64_t systems, OutputCallback output, IndexedOutputCallback indexedOutput, void* userData, FinalCallback final, bool flag)
{
    const uint64_t request = systems & ~m_HasChangedSystemMask;
    if ((m_AnyChangedMask & request) == 0)
    {
        if (final != nullptr)
            final(userData, -1);
        return 0;
    }
    if (m_PendingHierarchies.empty())
    {
        m_AnyChangedMask &= ~request;
        if (final != nullptr)
            final(userData, 0);
        return 0;
    }

    // One temporary job block: the context, a fence per job and an item per job.
    const size_t contextSize = (sizeof(CollectionContext) + 15) & ~size_t(15);
    const size_t fencesSize = (sizeof(JobFence) * kMaxJobRanges + 15) & ~size_t(15);
    void* block = MemAlloc(contextSize + fencesSize + sizeof(CollectionJob) * kMaxJobRanges, 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    CollectionContext* context = new (block) CollectionContext();
    JobFence* fences = new (static_cast<char*>(block) + contextSize) JobFence[kMaxJobRanges];
    CollectionJob* jobs = reinterpret_cast<CollectionJob*>(static_cast<char*>(block) + contextSize + fencesSize);

    context->request = request;
    context->pending = m_PendingHierarchies.data();
    context->output = output;
    context->indexedOutput = indexedOutput;
    context->userData = userData;
    context->final = final;
    context->hasChangedSystemMask = m_HasChangedSystemMask;
    context->flag = flag;
    context->jobCount = SplitJobRanges(context->ranges, static_cast<int>(m_PendingHierarchies.size()), 1);

    {
        JobBatcher batcher(0, JobBatcher::kNoBatchLimit);
        for (int i = 0; i < context->jobCount; ++i)
        {
            jobs[i] = CollectionJob {context, i};
            context->keptPerRange[i] = 0;
            batcher.ScheduleJob(fences[i], &CollectRange, &jobs[i]);
        }
        batcher.Flush();
    }
    m_AnyChangedMask &= ~request;
    for (int i = context->jobCount; i-- > 0;)
        CompleteFence(fences[i]);

    size_t kept = 0;
    for (int i = 0; i < context->jobCount; ++i)
    {
        const JobRange& range = context->ranges[i];
        for (int k = 0; k < context->keptPerRange[i]; ++k)
        {
            TransformHierarchy* hierarchy = m_PendingHierarchies[range.start + k];
            hierarchy->pendingListIndex = static_cast<int32_t>(kept);
            m_PendingHierarchies[kept++] = hierarchy;
        }
    }
    m_PendingHierarchies.resize(kept);

    if (final != nullptr)
        final(userData, 0);
    context->~CollectionContext();
    MemFree(block, kMemTempJobAlloc);
    return 0;
}

namespace
{
size_t UpperBound(const dynamic_array<TransformHierarchy*>& pending, uint64_t request)
{
    size_t bound = 0;
    for (const TransformHierarchy* hierarchy : pending)
        if ((hierarchy->combinedChangedMask & request) != 0)
            bound += hierarchy->subtreeSize[0];
    return bound;
}
}

int TransformChangeDispatch::GetChangedTransformsAndMasks(uint64_t systems, dynamic_array<TransformRef>& output, dynamic_array<uint64_t>& masks, bool flag)
{
    const size_t start = output.size();
    const size_t bound = UpperBound(m_PendingHierarchies, systems & ~m_HasChangedSystemMask);
    output.resize(start + bound);
    masks.resize(start + bound);
    AppendTarget target {output.data() + start, masks.data() + start, {0}};
    CollectChanges(systems, &AppendBlock, &target, nullptr, flag);
    const int count = target.count.load();
    output.resize(start + count);
    masks.resize(start + count);
    return count;
}

int TransformChangeDispatch::GetChangedTransforms(int system, dynamic_array<TransformRef>& output, bool flag)
{
    if (system < 0)
        return 0;
    const uint64_t systems = 1ull << system;
    const size_t start = output.size();
    const size_t bound = UpperBound(m_PendingHierarchies, systems & ~m_HasChangedSystemMask);
    output.resize(start + bound);
    AppendTarget target {output.data() + start, nullptr, {0}};
    CollectChanges(systems, &AppendBlock, &target, nullptr, flag);
    const int count = target.count.load();
    output.resize(start + count);
    return count;
}

bool TransformChangeDispatch::AnyTransformChanged(uint64_t systems, bool flag)
{
    std::atomic<int> count {0};
    CollectChanges(systems, &CountBlock, &count, nullptr, flag);
    return count.load() > 0;
}
