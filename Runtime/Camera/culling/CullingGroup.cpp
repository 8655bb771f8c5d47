/*
 * Finds which bounding spheres a camera sees and which distance band each falls in, then reports
 * the changes to script. Each group enters a list of live groups when constructed. A camera's
 * culling frees the queued groups, cuts the spheres of the live groups into job ranges, waits for
 * the jobs, and sends events for the groups that target that camera. The jobs write m_Current;
 * CollectEvents compares it with m_States, the state last reported, and copies each change over.
 * Groups destroyed off the main thread wait in a second list behind a mutex.
 */
#include "Runtime/Camera/culling/CullingGroup.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/SceneCulling.h"
#include "Runtime/Jobs/JobRanges.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <algorithm>
#include <vector>

namespace
{
// The list has no lock, and both the constructor and the destructor edit it, so groups must be
// made and deleted on the main thread.
dynamic_array<CullingGroup*>& LiveCullingGroups()
{
    static dynamic_array<CullingGroup*> groups;
    return groups;
}

// Looked up at the first send and then kept; while the lookup finds nothing, the next send tries
// again.
ScriptingMethodPtr s_SendEvents = nullptr;

Mutex& QueuedMutex()
{
    static Mutex mutex;
    return mutex;
}
dynamic_array<CullingGroup*>& QueuedForDestruction()
{
    static dynamic_array<CullingGroup*> groups;
    return groups;
}

// The queue is swapped out under the lock and deleted after it is released, so a thread that
// queues a group waits for the swap only, not for the destructors.
void FreeQueuedGroups()
{
    dynamic_array<CullingGroup*> queued(kMemTempAlloc);
    {
        Mutex::AutoLock lock(QueuedMutex());
        queued.swap(QueuedForDestruction());
    }
    for (CullingGroup* group : queued)
        ZIZAV_DELETE(group, kMemRenderer);
}
}

void CullingGroup::Destroy(CullingGroup* group)
{
    if (group == nullptr)
        return;
    if (CurrentThread::IsMainThread())
    {
        ZIZAV_DELETE(group, kMemRenderer);
        return;
    }
    // The group stays in the live list until FreeQueuedGroups deletes it, so a culling already
    // under way can finish with it.
    Mutex::AutoLock lock(QueuedMutex());
    QueuedForDestruction().push_back(group);
}

CullingGroup::CullingGroup()
{
    dynamic_array<CullingGroup*>& groups = LiveCullingGroups();
    m_Index = int(groups.size());
    groups.push_back(this);
}

CullingGroup::~CullingGroup()
{
    dynamic_array<CullingGroup*>& groups = LiveCullingGroups();
    // Removal in constant time: of A, B, C, D, deleting B puts D at index 1 and shortens the list
    // to three. A group that is itself the last is written over itself and popped.
    if (m_Index >= 0 && size_t(m_Index) < groups.size() && groups[size_t(m_Index)] == this)
    {
        CullingGroup* last = groups.back();
        groups[size_t(m_Index)] = last;
        last->m_Index = m_Index;
        groups.pop_back();
    }
    m_Index = -1;
    m_ScriptObject.ReleaseAndClear();
}

void CullingGroup::SetTargetCamera(const Camera* camera)
{
    // The ID is kept, not the pointer, so nothing here points at a camera that is gone. 0 stands
    // for no camera.
    m_TargetCameraID = camera != nullptr ? camera->GetInstanceID() : 0;
}

void CullingGroup::SetBoundingSpheres(const Sphere* spheres, int count)
{
    // One index addresses a sphere in m_Spheres, m_States and m_Current, so the three must keep
    // the same length. Because the reported states go back to 0 too, a sphere that is still
    // visible is reported again after the next culling.
    m_Spheres.assign(spheres, spheres + count);
    m_States.clear();
    m_States.resize(static_cast<size_t>(count), uint8_t(0));
    m_Current.clear();
    m_Current.resize(static_cast<size_t>(count), uint8_t(0));
}

void CullingGroup::SetBoundingDistances(const float* distances, int count)
{
    // An empty list turns the band test off, and each sphere then keeps the band found last. New
    // limits take effect at the next culling.
    m_Distances.assign(distances, distances + count);
}

// Which parts of the test a group's range runs.
enum CullingGroupTest : int
{
    // The values combine as bits, but 0 is not idle: it removes the visible flag and keeps the
    // band.
    kClearVisibility = 0,
    kVisibility = 1,
    kDistance = 2,
    kVisibilityAndDistance = 3,
};

// One scheduling's shared input: its own copy of the planes, and the ranges of each job. It must
// live until the fence completes, and so must the groups, which are held by plain pointer.
struct CullingGroupJobs
{
    struct Range
    {
        CullingGroup* group;
        int test;
        // Sphere indices, with end excluded.
        int start;
        int end;
    };
    SceneCullingParameters parameters;
    // Per job, the ranges of the groups it owns.
    std::vector<std::vector<Range>> jobs;

    static void Run(void* userData, unsigned index)
    {
        // Ranges of one group never overlap between jobs, so each job writes its own bytes of
        // m_Current without a lock.
        const CullingGroupJobs& all = *static_cast<const CullingGroupJobs*>(userData);
        for (const Range& range : all.jobs[index])
            RunRange(all.parameters, range);
    }

    static void RunRange(const SceneCullingParameters& parameters, const Range& range)
    {
        CullingGroup& group = *range.group;
        uint8_t* current = group.m_Current.data();
        if ((range.test & kVisibility) != 0)
        {
            SphereCullingContext context;
            context.parameters = &parameters;
            // Indexed by the sphere's place in the group, so the size is the range's end, not its
            // length: a range from 256 to 512 takes 512 bytes and uses the last 256.
            dynamic_array<uint8_t> flags(size_t(range.end), uint8_t(0), kMemTempJobAlloc);
            context.flags = flags.data();
            MarkVisibleSpheres(group.m_Spheres.data(), range.start, range.end, context);
            // Replaces the visible bit and keeps the band: 0x81 with no visible flag found becomes
            // 0x01.
            for (int i = range.start; i < range.end; ++i)
                current[i] = uint8_t((current[i] & CullingGroup::kDistanceMask) | (flags[size_t(i)] & CullingGroup::kVisibleFlag));
        }
        else if (range.test == kClearVisibility)
            for (int i = range.start; i < range.end; ++i)
                current[i] &= CullingGroup::kDistanceMask;
        if ((range.test & kDistance) == 0)
            return;
        const int bandCount = int(group.m_Distances.size());
        dynamic_array<uint8_t> bands(size_t(range.end), uint8_t(0), kMemTempJobAlloc);
        ComputeDistanceBands(group.m_Spheres.data(), range.start, range.end, group.m_ReferencePoint, group.m_Distances.data(), bandCount, bands.data());
        for (int i = range.start; i < range.end; ++i)
        {
            // The band is held to 127, since a larger one would run into the visible flag in the
            // same byte.
            uint8_t state = uint8_t((current[i] & CullingGroup::kVisibleFlag) | std::min(bands[size_t(i)], CullingGroup::kDistanceMask));
            // Two limits give bands 0, 1 and 2, and band 2 lies past the last limit: when such
            // spheres are not kept, 0x82 becomes 0x02. This comes after the visibility test
            // because it overrides its result.
            if (!group.m_KeepBeyondLastBand && bands[size_t(i)] >= bandCount)
                state &= CullingGroup::kDistanceMask;
            current[i] = state;
        }
    }
};

CullingGroupJobs* ScheduleCullingGroupJobs(JobFence& fence, const Plane* planes, int planeCount, int32_t cameraID,
    const dynamic_array<CullingGroup*>& groups)
{
    if (groups.empty())
        return nullptr;
    int total = 0;
    for (const CullingGroup* group : groups)
        total += group->GetSphereCount();
    CullingGroupJobs* record = new CullingGroupJobs();
    // Planes beyond the array's capacity are dropped.
    record->parameters.cullingPlaneCount = std::min(planeCount, SceneCullingParameters::kMaxPlanes);
    std::copy_n(planes, record->parameters.cullingPlaneCount, record->parameters.cullingPlanes);
    JobRange ranges[kMaxJobRanges];
    // Only the number of jobs is used, as each group is cut separately below. The total is raised
    // to at least 1 for groups without spheres, because the job count is a divisor there.
    const int jobs = SplitJobRanges(ranges, std::max(total, 1), kSceneCullingNodesPerJob);
    record->jobs.resize(size_t(jobs));
    for (CullingGroup* group : groups)
    {
        const int count = group->GetSphereCount();
        int test = group->HasDistanceBands() ? kVisibilityAndDistance : kVisibility;
        // For another camera's group 3 becomes 2, bands only, and 1 becomes 0, which clears the
        // flag.
        if (group->GetTargetCameraID() != cameraID)
            test &= kDistance;
        // Rounded up so the ranges cover every sphere: 1000 spheres in 3 jobs give 334 each, with
        // the last range from 668 to 1000. With 2 spheres in 3 jobs the third range is empty and
        // is left out.
        const int per = (count + jobs - 1) / jobs;
        for (int j = 0; j < jobs; ++j)
        {
            const int start = j * per, end = std::min(count, start + per);
            if (start < end)
                record->jobs[size_t(j)].push_back(CullingGroupJobs::Range {group, test, start, end});
        }
    }
    ScheduleJobRange(fence, &CullingGroupJobs::Run, record, jobs, nullptr);
    return record;
}

void DestroyCullingGroupJobs(CullingGroupJobs* jobs)
{
    delete jobs;
}

void CullingGroup::CollectEvents(bool visiblePass, dynamic_array<Event>& changes)
{
    for (size_t i = 0; i < m_Spheres.size(); ++i)
    {
        const uint8_t state = m_Current[i];
        // The second pass takes whatever still differs, so the visible changes are kept out of it
        // only because the first pass has already recorded them.
        if (state == m_States[i] || (visiblePass && (state & kVisibleFlag) == 0))
            continue;
        changes.push_back(Event {int32_t(i), m_States[i], state, {0, 0}});
        m_States[i] = state;
    }
}

void CullingGroup::Update(const Plane* planes, int planeCount, dynamic_array<Event>& changes)
{
    SceneCullingParameters parameters;
    parameters.cullingPlaneCount = std::min(planeCount, SceneCullingParameters::kMaxPlanes);
    std::copy_n(planes, parameters.cullingPlaneCount, parameters.cullingPlanes);
    const int test = m_Distances.empty() ? kVisibility : kVisibilityAndDistance;
    // Runs all spheres as one range on the calling thread, whatever camera the group targets.
    CullingGroupJobs::RunRange(parameters, CullingGroupJobs::Range {this, test, 0, GetSphereCount()});
    // Visible spheres that changed are reported first, then those that went out of view or
    // changed band unseen.
    CollectEvents(true, changes);
    CollectEvents(false, changes);
}

void CullingGroup::SendEvents(const dynamic_array<Event>& changes)
{
    // The handle is weak, so the object may be gone. CollectEvents has already recorded the
    // changes as reported, so they are not sent later.
    ScriptingObjectPtr object = m_ScriptObject.Resolve();
    if (object == nullptr || !IsScriptingRuntimeAvailable())
        return;
    if (s_SendEvents == nullptr)
        s_SendEvents = FindMethodInAssembly("ZizavEngine.CoreModule.dll", "ZizavEngine", "CullingGroup", "SendEvents");
    if (s_SendEvents == nullptr)
        return;
    ScriptCall call(s_SendEvents);
    call.AddObject(object);
    // Script gets the address of the events, not a copy; the culling's array is temporary, so the
    // address holds only during this call.
    call.AddIntPtr(const_cast<Event*>(changes.data()));
    call.AddInt(int32_t(changes.size()));
    call.Invoke(nullptr);
}

void CullingGroup::CullAndSendEvents(const Camera& camera, const Plane planes[6])
{
    UpdateCullingGroupsForCamera(camera, planes);
}

void UpdateCullingGroupsForCamera(const Camera& camera, const Plane planes[6])
{
    // Freed before the list is copied, so the copy holds none of the groups taken from the queue.
    FreeQueuedGroups();
    const dynamic_array<CullingGroup*>& live = LiveCullingGroups();
    if (live.empty())
        return;
    // A copy for the jobs and targets, while `live` stays a reference to the real list and shows
    // which groups a handler has deleted.
    const dynamic_array<CullingGroup*> groups(live);
    JobFence fence;
    CullingGroupJobs* jobs = ScheduleCullingGroupJobs(fence, planes, 6, camera.GetInstanceID(), groups);
    // The wait must come before any event is sent, since a handler may change or free what the
    // jobs read.
    CompleteFence(fence);
    DestroyCullingGroupJobs(jobs);
    // A handler may dispose of groups: the targets are collected first and looked up again.
    dynamic_array<CullingGroup*> targets(kMemTempAlloc);
    for (CullingGroup* group : groups)
        if (group->GetTargetCameraID() == camera.GetInstanceID())
            targets.push_back(group);
    for (CullingGroup* group : targets)
        for (bool visiblePass : {true, false})
        {
            // Compares addresses without reading the group, so it works for a deleted one. It is
            // repeated for each pass because the first pass's handler may dispose of this very
            // group.
            if (std::find(live.begin(), live.end(), group) == live.end())
                break;
            dynamic_array<CullingGroup::Event> changes(kMemTempAlloc);
            group->CollectEvents(visiblePass, changes);
            group->SendEvents(changes);
        }
}
