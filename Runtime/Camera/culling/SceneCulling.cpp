/*
 * Finds the scene nodes and intermediate renderers a view can see and leaves them as lists of
 * indices in ascending order. A node has to pass the layer, scene mask, renderer and LOD tests,
 * then the culling planes, then its layer's cull distance. ScheduleSceneCulling spreads this over
 * job ranges that write to separate parts of the output lists, and a combine step closes the gaps.
 * The same tests are also offered as functions that build or narrow index lists on the calling
 * thread, next to helpers that mark spheres and sort them into distance bands.
 */
#include "Runtime/Camera/culling/SceneCulling.h"

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Jobs/JobRanges.h"
#include "Runtime/Jobs/Jobs.h"

#include <algorithm>
#include <limits>

namespace
{
// What the tests read of a scene node and of an intermediate renderer's entry alike.
uint64_t SceneMaskOf(const SceneNode& node) { return node.sceneMask; }
uint64_t SceneMaskOf(const IntermediateRendererList::Entry& entry) { return entry.cullingMask; }
bool HasRenderer(const SceneNode& node) { return node.renderer != nullptr; }
bool HasRenderer(const IntermediateRendererList::Entry& entry) { return entry.renderer != nullptr; }
// Only the low eight bits hold the layer. Values from 32 to 255 are possible and fail the
// visibility test.
uint32_t LayerOf(const SceneNode& node) { return node.layer & 0xFF; }
uint32_t LayerOf(const IntermediateRendererList::Entry& entry) { return uint32_t(entry.layer) & 0xFF; }
uint32_t FlagsOf(const SceneNode& node) { return node.flags; }
// These bits are tested with the SceneNode constants, so both kinds of entry must lay out their
// flags alike.
uint32_t FlagsOf(const IntermediateRendererList::Entry& entry) { return entry.shadowBits; }
uint8_t LODMaskOf(const SceneNode& node) { return node.lodMask; }
// With no levels to match, an entry whose flags name a LOD group would never be visible.
uint8_t LODMaskOf(const IntermediateRendererList::Entry&) { return 0; }

template<class Node>
bool IsVisible(const Node& node, const SceneCullingParameters& parameters)
{
    const uint32_t layer = LayerOf(node);
    // The range test has to come first, because shifting a 32-bit one by 32 or more is undefined.
    if (layer > 31 || (parameters.cullingMask & (1u << layer)) == 0)
        return false;
    const uint64_t mask = SceneMaskOf(node);
    // A shared bit in either half is enough, as with a non-zero AND of all 64 bits.
    if (((mask >> 32) & (parameters.sceneMask >> 32)) == 0 && (uint32_t(mask) & uint32_t(parameters.sceneMask)) == 0)
        return false;
    if (!HasRenderer(node))
        return false;
    const uint32_t flags = FlagsOf(node);
    if ((flags & SceneNode::kRemovedWhileLocked) != 0)
        return false;
    // Zero means the node is in no LOD group. Other values index lodVisibility without a shift,
    // and the node shows if one of its levels is visible: levels 0b101 against a visible 0b010
    // share nothing, so it is hidden. Without a table every grouped node is hidden.
    const uint32_t lodEntry = flags & SceneNode::kLODGroupMask;
    if (lodEntry != 0)
        return parameters.lodVisibility != nullptr && (parameters.lodVisibility[lodEntry] & LODMaskOf(node)) != 0;
    return true;
}

template<class Node>
bool PassesLayerDistance(const Node& node, const AABB& bounds, const SceneCullingParameters& parameters)
{
    const uint32_t layer = LayerOf(node);
    const float d = layer < 32 ? parameters.layerCullDistances[layer] : 0.0f;
    // Measured to the centre of the box, whatever its size, and compared squared to avoid a root:
    // at a distance of 10, a centre exactly 10 away passes with 100 <= 100. Zero means no limit.
    if (parameters.layerCullMode == SceneCullingParameters::kLayerCullSpherical)
        return d == 0.0f || SqrMagnitude(bounds.m_Center - parameters.position) <= d * d;
    if (parameters.layerCullMode == SceneCullingParameters::kLayerCullPlanar)
    {
        // The box is tested against one plane built from the shared normal and the layer's
        // distance. Zero gets no special treatment here, unlike in the spherical mode.
        const Plane plane(parameters.layerCullNormal, d);
        return IntersectAABBPlaneBounds(bounds, &plane, 1);
    }
    // Any other mode ignores the distances.
    return true;
}

// Keeps the indices the predicate accepts, in order; answers how many.
template<class Predicate>
int KeepIndices(int32_t* indices, int count, Predicate keep)
{
    // Filters in place: kept never passes i, so no index is overwritten before it is read.
    // Dropping 7 from 4, 7, 9 leaves 4, 9 and answers 2.
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (keep(indices[i]))
            indices[kept++] = indices[i];
    return kept;
}

template<class Predicate>
void KeepIndices(dynamic_array<int32_t>& indices, Predicate keep)
{
    indices.resize_uninitialized(size_t(KeepIndices(indices.data(), int(indices.size()), keep)));
}

// The culling planes packed in groups of four, prepared once and then tested against many boxes or
// spheres.
struct PackedPlanes
{
    // Rounded up, so six planes would take two groups.
    OptimizedPlanes groups[(SceneCullingParameters::kMaxPlanes + 3) / 4];
    int packed = 0;

    explicit PackedPlanes(const SceneCullingParameters& parameters)
    {
        // The count is capped at the size of the array; planes past the limit are ignored.
        packed = PrepareOptimizedPlanes(parameters.cullingPlanes, std::min(parameters.cullingPlaneCount, SceneCullingParameters::kMaxPlanes), groups);
    }
    bool Touches(const AABB& box) const { return IntersectAABBPlaneBoundsOptimized(box, groups, packed); }
    bool Touches(const Sphere& sphere) const { return IntersectSpherePlaneBoundsOptimized(sphere, groups, packed); }
};

// Steps (a) to (c) of one range, written to out[0 .. count); answers the survivors.
template<class Node>
int CullRange(const Node* nodes, const AABB* bounds, int start, int count, const SceneCullingParameters& parameters, const PackedPlanes& planes, int32_t* out)
{
    int n = 0;
    // The single comparison relies on the shadow mode being in the top bits of the flags, with
    // shadows-only as its highest value.
    for (int i = start; i < start + count; ++i)
        if (FlagsOf(nodes[i]) < SceneNode::kShadowsOnly && IsVisible(nodes[i], parameters))
            out[n++] = i;
    // The indices count from the start of the list, not of the range, so they address the bounds
    // directly.
    n = KeepIndices(out, n, [&](int32_t i) { return planes.Touches(bounds[i]); });
    return KeepIndices(out, n, [&](int32_t i) { return PassesLayerDistance(nodes[i], bounds[i], parameters); });
}

// Allocated by ScheduleSceneCulling and deleted by the combine step. The parameters are copied,
// but whatever they point to, and the visible lists, must last until the jobs are done.
struct SceneCullingJob
{
    struct List
    {
        SceneNodeListView view;
        JobRange ranges[kMaxJobRanges];
        int survivors[kMaxJobRanges];
        int rangeCount = 0;
    };

    SceneCullingParameters parameters;
    PackedPlanes planes;
    List lists[kSceneNodeListCount];
    // Job index -> (list, range).
    uint8_t jobList[int(kSceneNodeListCount) * int(kMaxJobRanges)];
    // Stored in bytes, so list and range numbers must stay below 256.
    uint8_t jobRange[int(kSceneNodeListCount) * int(kMaxJobRanges)];
    int jobCount = 0;
    VisibleNodeLists* visible = nullptr;

    explicit SceneCullingJob(const SceneCullingParameters& p)
        : parameters(p), planes(p) {}
};

void CullSceneRangeJob(void* userData, unsigned index)
{
    SceneCullingJob& job = *static_cast<SceneCullingJob*>(userData);
    const int list = job.jobList[index];
    SceneCullingJob::List& entry = job.lists[list];
    const JobRange& range = entry.ranges[job.jobRange[index]];
    // A range never writes more indices than it has nodes, so starting at its own offset keeps it
    // out of its neighbours' parts.
    int32_t* out = job.visible->lists[list].data() + range.start;
    const SceneNodeListView& view = entry.view;
    // The list holds intermediate entries when nodes is null.
    entry.survivors[job.jobRange[index]] = view.nodes != nullptr
                                               ? CullRange(view.nodes, view.bounds, int(range.start), int(range.count), job.parameters, job.planes, out)
                                               : CullRange(view.intermediate, view.bounds, int(range.start), int(range.count), job.parameters, job.planes, out);
}

void CombineSceneCullingJob(void* userData)
{
    SceneCullingJob* job = static_cast<SceneCullingJob*>(userData);
    for (int list = 0; list < kSceneNodeListCount; ++list)
    {
        const SceneCullingJob::List& entry = job->lists[list];
        dynamic_array<int32_t>& out = job->visible->lists[list];
        size_t cursor = 0;
        for (int r = 0; r < entry.rangeCount; ++r)
        {
            // Moves each range's survivors down behind the previous ones. With ranges starting at
            // 0 and 4 and 3 and 1 survivors, the index in slot 4 moves to slot 3 and the list ends
            // with 4 entries. The range order keeps the indices ascending.
            std::copy_n(out.data() + entry.ranges[r].start, entry.survivors[r], out.data() + cursor);
            cursor += size_t(entry.survivors[r]);
        }
        out.resize_uninitialized(cursor);
    }
    delete job;
}
}

// Looks at the boxes alone, with no mask or layer test, and replaces what indices held before.
void CullAABBsAgainstPlanes(dynamic_array<int32_t>& indices, const SceneCullingParameters& parameters, const AABB* bounds, int start, int end)
{
    const PackedPlanes planes(parameters);
    indices.clear();
    for (int i = start; i < end; ++i)
        if (planes.Touches(bounds[i]))
            indices.push_back(i);
}

void FilterIndicesByPlanes(const SceneCullingParameters& parameters, const AABB* bounds, dynamic_array<int32_t>& indices)
{
    const PackedPlanes planes(parameters);
    KeepIndices(indices, [&](int32_t i) { return planes.Touches(bounds[i]); });
}

// Tests neither the planes nor the layer distance, and lets shadows-only nodes through.
bool IsNodeVisible(const SceneNode& node, const SceneCullingParameters& parameters)
{
    return IsVisible(node, parameters);
}

void CollectVisibleNodes(const SceneCullingParameters& parameters, const SceneNode* nodes, int start, int end, dynamic_array<int32_t>& indices)
{
    indices.clear();
    for (int i = start; i < end; ++i)
        if (nodes[i].flags < SceneNode::kShadowsOnly && IsVisible(nodes[i], parameters))
            indices.push_back(i);
}

bool PassesLayerCullDistance(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters)
{
    return PassesLayerDistance(node, bounds, parameters);
}

void FilterByLayerCullDistance(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, dynamic_array<int32_t>& indices)
{
    KeepIndices(indices, [&](int32_t i) { return PassesLayerDistance(nodes[i], bounds[i], parameters); });
}

// Keeps shadows-only nodes, unlike FilterVisibleNonShadowOnlyNodes. Neither of them tests the
// planes.
void FilterVisibleNodes(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, dynamic_array<int32_t>& indices)
{
    KeepIndices(indices, [&](int32_t i) { return IsVisible(nodes[i], parameters) && PassesLayerDistance(nodes[i], bounds[i], parameters); });
}

void FilterVisibleNonShadowOnlyNodes(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, dynamic_array<int32_t>& indices)
{
    KeepIndices(indices, [&](int32_t i) {
        return nodes[i].GetShadowMode() != 3 && IsVisible(nodes[i], parameters) && PassesLayerDistance(nodes[i], bounds[i], parameters);
    });
}

void SplitNodesByOccludeeFlag(const SceneNode* nodes, dynamic_array<int32_t>& indices, dynamic_array<int32_t>& others)
{
    // The other nodes are collected before the filter runs, since filtering overwrites them. From
    // 2, 5, 8 with only 5 not an occludee, others gets 5 and indices keeps 2, 8. The two arrays
    // must be different ones.
    others.clear();
    for (int32_t i : indices)
        if (nodes[i].occludee == 0)
            others.push_back(i);
    KeepIndices(indices, [&](int32_t i) { return nodes[i].occludee != 0; });
}

MinMaxAABB ComputeBoundsOfIndices(const AABB* bounds, const dynamic_array<int32_t>& indices)
{
    // Starts inside out so the first box replaces both corners. An empty list returns it that way,
    // with the minimum above the maximum.
    const float inf = std::numeric_limits<float>::infinity();
    MinMaxAABB box(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
    for (int32_t i : indices)
    {
        box.m_Min = Min(box.m_Min, bounds[i].GetMin());
        box.m_Max = Max(box.m_Max, bounds[i].GetMax());
    }
    return box;
}

void MarkBoundsAgainstPlanes(const SceneCullingParameters& parameters, const Sphere* spheres, int start, int end, uint8_t* flags, uint8_t bit,
    bool clearOutside)
{
    // Only the given bit changes. Without clearOutside a bit that is already set stays set, so
    // several calls can add up their results.
    const PackedPlanes planes(parameters);
    for (int i = start; i < end; ++i)
    {
        if (planes.Touches(spheres[i]))
            flags[i] = uint8_t(flags[i] | bit);
        else if (clearOutside)
            flags[i] = uint8_t(flags[i] & ~bit);
    }
}

void MarkVisibleSpheres(const Sphere* spheres, int start, int end, const SphereCullingContext& context)
{
    // The occlusion callback goes first. The plane test then sets or clears 0x80 for each sphere,
    // so anything the callback left in that bit is replaced.
    if (context.occlusion && context.markOccluded != nullptr)
        context.markOccluded(spheres, start, end, context.flags, context.occlusionUserData);
    MarkBoundsAgainstPlanes(*context.parameters, spheres, start, end, context.flags, 0x80, true);
}

void ComputeDistanceBands(const Sphere* spheres, int start, int end, const Vector3f& reference, const float* thresholds, int thresholdCount,
    uint8_t* bands)
{
    for (int i = start; i < end; ++i)
    {
        // Squared distance minus squared radius, so the thresholds must be squared as well. A
        // centre 5 away with radius 3 gives 25 - 9 = 16; against 4, 16 and 100 only the first is
        // exceeded, which makes band 1.
        const float value = SqrMagnitude(spheres[i].m_Center - reference) - spheres[i].m_Radius * spheres[i].m_Radius;
        int count = 0;
        for (int t = 0; t < thresholdCount; ++t)
            count += value > thresholds[t] ? 1 : 0;
        bands[i] = uint8_t(count);
    }
}

// The visible lists belong to the jobs until the fence is complete; before that their sizes and
// contents mean nothing.
void ScheduleSceneCulling(JobFence& fence, const JobFence& dependency, const SceneNodeListView lists[kSceneNodeListCount],
    const SceneCullingParameters& parameters, VisibleNodeLists& visible)
{
    SceneCullingJob* job = new SceneCullingJob(parameters);
    job->visible = &visible;
    for (int list = 0; list < kSceneNodeListCount; ++list)
    {
        SceneCullingJob::List& entry = job->lists[list];
        entry.view = lists[list];
        // Room for every node to survive, because each range writes from its own start. A negative
        // count is treated as empty.
        visible.lists[list].resize_uninitialized(size_t(std::max(lists[list].count, 0)));
        if (lists[list].count <= 0)
            continue;
        entry.rangeCount = SplitJobRanges(entry.ranges, lists[list].count, kSceneCullingNodesPerJob);
        for (int r = 0; r < entry.rangeCount; ++r)
        {
            job->jobList[job->jobCount] = uint8_t(list);
            job->jobRange[job->jobCount] = uint8_t(r);
            ++job->jobCount;
        }
    }
    if (job->jobCount == 0)
    {
        // With nothing to cull the combine step runs right here to free the job. The lists are
        // already empty and the fence is left as it came.
        CombineSceneCullingJob(job);
        return;
    }
    // The combine step deletes the job, possibly before this call returns, so the job must not be
    // touched afterwards.
    ScheduleJobRangeAfter(fence, CullSceneRangeJob, job, job->jobCount, dependency, CombineSceneCullingJob);
}
