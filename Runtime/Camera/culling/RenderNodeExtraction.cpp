/*
 * Turns the visible indices of a culling result into render nodes at the end of a queue, partly in
 * jobs and partly on the main thread. PrepareRenderNodes grows the node array once, gives each job
 * range its own slice of it and schedules the work, after which a combine step closes the gaps
 * between slices. CompleteRenderNodes waits for that, extracts the entries the jobs put off, runs
 * the cleanups and deletes the job. The extractor tables are file-level state read without a lock,
 * so they must not change while an extraction is in flight.
 */
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Camera/lights/LightManager.h"
#include "Runtime/Camera/probes/LightProbeProxyVolume.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"
#include "Runtime/Jobs/JobRanges.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <algorithm>

namespace
{
// The hooks of one renderer type. A null extract sends the type to the main thread; setup and
// cleanup are each optional.
struct JobExtractor
{
    RenderNodeJobExtract extract = nullptr;
    RenderNodeJobSetup setup = nullptr;
    RenderNodeJobCleanup cleanup = nullptr;
    void* userData = nullptr;
};

JobExtractor s_JobExtractors[kRenderNodeExtractorCount];
// A null entry means DefaultMainThreadExtract.
RenderNodeMainThreadExtract s_MainThreadExtractors[kRenderNodeExtractorCount];

// -1 for an entry without a renderer or of a type past the tables.
int TypeOfEntry(const SceneNodeListView& list, int index)
{
    // A list views either scene nodes or intermediate entries; a null nodes pointer selects the
    // second kind.
    int type = -1;
    if (list.nodes != nullptr)
        type = list.nodes[index].renderer != nullptr ? list.nodes[index].renderer->GetRendererType() : -1;
    else
        type = list.intermediate[index].renderer != nullptr ? list.intermediate[index].renderer->GetRendererType() : -1;
    return type < kRenderNodeExtractorCount ? type : -1;
}

bool IsRemovedWhileLocked(const SceneNodeListView& list, int index)
{
    // Only scene nodes carry this flag, so an entry of an intermediate list is never reported as
    // removed.
    return list.nodes != nullptr && (list.nodes[index].flags & SceneNode::kRemovedWhileLocked) != 0;
}

// For types without a job extraction: the main thread does it, unless the node is gone.
void DeferExtraction(RenderNodeJobContext& context, int list, int index, void*)
{
    if (!IsRemovedWhileLocked(context.lists[list], index))
        DeferToMainThread(context, list, index);
}

int DefaultMainThreadExtract(RenderNodeQueue& queue, const SceneNodeListView& list, int index)
{
    if (list.nodes != nullptr)
    {
        const SceneNode& node = list.nodes[index];
        // Tested again because an extractor may defer an entry without looking at its flags.
        if (node.renderer == nullptr || (node.flags & SceneNode::kRemovedWhileLocked) != 0)
            return -1;
        // No LOD groups fade renderers here: the default fade value.
        return FillRenderNode(queue, *node.renderer, 0.0f);
    }
    IntermediateRenderer* renderer = list.intermediate[index].renderer;
    return renderer != nullptr ? FillRenderNode(queue, *renderer, 0.0f) : -1;
}

struct ExtractionRange
{
    JobRange range;
    RenderNodeJobContext context;
};
}

// Allocated by PrepareRenderNodes and deleted by CompleteRenderNodes. The queue and the index
// arrays are borrowed, so both the queue and the culling results must stay in place in between.
struct RenderNodeExtractionJob
{
    RenderNodeQueue* queue = nullptr;
    SceneNodeListView lists[kSceneNodeListCount];
    const int32_t* indices[kSceneNodeListCount] = {};
    int counts[kSceneNodeListCount] = {};
    // Size of the queue before this extraction; the nodes below it are left alone.
    size_t firstNode = 0;
    int total = 0;
    int rangeCount = 0;
    ExtractionRange ranges[kMaxJobRanges];
    JobFence fence;
};

namespace
{
void ExtractRangeJob(void* userData, unsigned rangeIndex)
{
    RenderNodeExtractionJob& job = *static_cast<RenderNodeExtractionJob*>(userData);
    ExtractionRange& range = job.ranges[rangeIndex];
    RenderNodeJobContext& context = range.context;
    // A local copy with the null entries replaced, so the loop can call through it without a test.
    RenderNodeJobExtract table[kRenderNodeExtractorCount];
    void* userDatas[kRenderNodeExtractorCount];
    for (int type = 0; type < kRenderNodeExtractorCount; ++type)
    {
        table[type] = s_JobExtractors[type].extract != nullptr ? s_JobExtractors[type].extract : &DeferExtraction;
        userDatas[type] = s_JobExtractors[type].userData;
    }
    // The range runs through the lists in order.
    int position = int(range.range.start);
    // Positions count across all lists. With lists of 5 and 7 entries, a range of 4 from position
    // 4 reads entry 4 of the first list, then entries 0 to 2 of the second.
    const int end = position + int(range.range.count);
    int listStart = 0;
    for (int list = 0; list < kSceneNodeListCount && position < end; ++list)
    {
        const int listEnd = listStart + job.counts[list];
        for (; position < end && position < listEnd; ++position)
        {
            const int index = job.indices[list][position - listStart];
            const int type = TypeOfEntry(job.lists[list], index);
            // A renderer of a type past the tables still gets a node on the main thread; an entry
            // without a renderer gets none.
            if (type < 0)
                DeferExtraction(context, list, index, nullptr);
            else
                table[type](context, list, index, userDatas[type]);
        }
        listStart = listEnd;
    }
}

// The jobs' nodes move together, in range order.
void CombineExtractionJob(void* userData)
{
    // Ranges starting at 0 and 4 that produced 3 and 2 nodes end up as nodes 0 to 4. The target
    // never lies past the source, so a forward copy reads each node before it is overwritten.
    RenderNodeExtractionJob& job = *static_cast<RenderNodeExtractionJob*>(userData);
    RenderNode* nodes = job.queue->nodes.data() + job.firstNode;
    size_t cursor = 0;
    for (int r = 0; r < job.rangeCount; ++r)
    {
        const RenderNodeJobContext& context = job.ranges[r].context;
        std::copy_n(context.output, context.produced, nodes + cursor);
        cursor += size_t(context.produced);
    }
    // Cuts off the unused tail, so the main thread's nodes follow directly after the jobs' nodes.
    job.queue->nodes.resize_initialized(job.firstNode + cursor);
}
}

// Replaces an earlier registration; null hooks hand the type back to the main thread. Setup and
// cleanup are looked up separately, so a change between prepare and complete would pair the wrong
// ones.
void RegisterRenderNodeExtractor(int type, void* userData, RenderNodeJobExtract extract, RenderNodeJobSetup setup, RenderNodeJobCleanup cleanup)
{
    if (type < 0 || type >= kRenderNodeExtractorCount)
        return;
    s_JobExtractors[type] = JobExtractor {extract, setup, cleanup, userData};
}

void RegisterMainThreadRenderNodeExtractor(int type, RenderNodeMainThreadExtract extract)
{
    if (type >= 0 && type < kRenderNodeExtractorCount)
        s_MainThreadExtractors[type] = extract;
}

void DeferToMainThread(RenderNodeJobContext& context, int list, int index)
{
    context.deferred.push_back(std::make_pair(list, index));
}

// Null means the caller has nothing to do: the entry was either deferred here or belongs to a
// removed node.
const SceneNode* JobExtractionNode(RenderNodeJobContext& context, int list, int index)
{
    const SceneNodeListView& view = context.lists[list];
    if (view.nodes == nullptr)
    {
        DeferToMainThread(context, list, index);
        return nullptr;
    }
    const SceneNode& entry = view.nodes[index];
    return (entry.flags & SceneNode::kRemovedWhileLocked) != 0 ? nullptr : &entry;
}

// Returns null and leaves the queue unchanged when nothing is visible. Any other result must go to
// CompleteRenderNodes once, which frees it.
RenderNodeExtractionJob* RenderNodeQueue::PrepareRenderNodes(const CullingResults& results, const JobFence& dependency)
{
    int total = 0;
    for (const dynamic_array<int32_t>& list : results.visibleNodes.lists)
        total += int(list.size());
    if (total == 0)
        return nullptr;
    RenderNodeExtractionJob* job = new RenderNodeExtractionJob();
    job->queue = this;
    for (int list = 0; list < kSceneNodeListCount; ++list)
    {
        job->lists[list] = results.sceneLists[list];
        job->indices[list] = results.visibleNodes.lists[list].data();
        job->counts[list] = int(results.visibleNodes.lists[list].size());
    }
    job->total = total;
    job->firstNode = nodes.size();
    // Every job writes its nodes from its range's start; nothing reallocates the array until
    // the jobs are done.
    nodes.resize_initialized(job->firstNode + size_t(total), RenderNode(), true);
    const LightProbes* probes = GetLightProbes();
    JobRange ranges[kMaxJobRanges];
    job->rangeCount = SplitJobRanges(ranges, total, kRenderNodesPerJob);
    for (int r = 0; r < job->rangeCount; ++r)
    {
        ExtractionRange& range = job->ranges[r];
        range.range = ranges[r];
        range.context.lists = job->lists;
        // The slice has one slot per entry, so an extractor may append at most one node for each
        // entry it is given.
        range.context.output = nodes.data() + job->firstNode + ranges[r].start;
        range.context.pages = PageAllocatorCursor(pages);
        range.context.lightProbes = probes;
        // Setup runs for each range and type, even if the range holds no renderer of that type.
        for (int type = 0; type < kRenderNodeExtractorCount; ++type)
            if (s_JobExtractors[type].setup != nullptr)
                range.context.typeStates[type] = s_JobExtractors[type].setup(s_JobExtractors[type].userData);
    }
    ScheduleJobRangeAfter(job->fence, ExtractRangeJob, job, job->rangeCount, dependency, CombineExtractionJob);
    return job;
}

bool RenderNodeQueue::CompleteRenderNodes(RenderNodeExtractionJob* job)
{
    if (job == nullptr)
        return false;
    // The jobs write to the node array and the deferred lists, so neither may be touched before
    // this wait.
    CompleteFence(job->fence);
    for (int r = 0; r < job->rangeCount; ++r)
        for (const std::pair<int, int>& entry : job->ranges[r].context.deferred)
        {
            const SceneNodeListView& list = job->lists[entry.first];
            const int type = TypeOfEntry(list, entry.second);
            RenderNodeMainThreadExtract extract = type >= 0 && s_MainThreadExtractors[type] != nullptr ? s_MainThreadExtractors[type] : &DefaultMainThreadExtract;
            extract(*this, list, entry.second);
        }
    // Cleanups come after the deferred entries and use the same loops as the setups, so each state
    // is handed back once.
    for (int r = 0; r < job->rangeCount; ++r)
        for (int type = 0; type < kRenderNodeExtractorCount; ++type)
            if (s_JobExtractors[type].cleanup != nullptr)
                s_JobExtractors[type].cleanup(job->ranges[r].context.typeStates[type], s_JobExtractors[type].userData);
    // Compared with the old size because the queue may have held nodes already. False if every
    // visible entry turned out to be removed.
    const bool extracted = nodes.size() > job->firstNode;
    delete job;
    return extracted;
}

bool RenderNodeQueue::ExtractRenderNodes(const CullingResults& results)
{
    // With nothing visible the null job passes straight through and the answer is false.
    return CompleteRenderNodes(PrepareRenderNodes(results, JobFence()));
}

void UpdateRenderersBeforeCameraRender(RendererScene& scene)
{
    // The particle module is optional; its jobs are finished before the renderers are prepared and
    // updated.
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->CompleteUpdateJobs();
    RendererUpdateManager& manager = GetRendererUpdateManager();
    manager.PrepareAll(scene);
    manager.UpdateAll(scene);
    // A light or proxy volume moved since the frame began (by a script that renders this
    // camera, say) is read where it stands now.
    GetLightManager().ApplyTransformChanges();
    if (LightProbeProxyVolumeManager* volumes = GetLightProbeProxyVolumeManager())
        volumes->Update();
}
