/*
 * Builds skeletons, poses and masks as single memory blocks, checks skeleton bytes that come from
 * outside, and converts poses between parent-relative and root-relative form. Everything rests on
 * parents standing before their children in the node array: full passes run forward once, and
 * chain walks climb parent indices until they meet -1. ReadSkeletonBlob enforces that order, while
 * a skeleton from CreateSkeleton starts with unlinked nodes and relies on its caller to keep it.
 * Index arrays built by matching node IDs relate one skeleton's nodes to another's.
 */
#include "Runtime/Animation/avatar/Skeleton.h"

#include <algorithm>
#include <new>

namespace vuzuriz::skeleton
{
namespace
{
// Rounds up to the next multiple of `alignment`, which must be a power of two for the mask to
// work: 20 at 16 gives 35 & ~15 = 32, and 32 stays 32.
size_t AlignSkeletonOffset(size_t offset, size_t alignment)
{
    return (offset + alignment - 1) & ~(alignment - 1);
}

// One block: the header, then the elements at 16-byte alignment.
template<class Header, class Element>
Header* CreateArrayBlock(uint32_t count, memory::Allocator& allocator, OffsetPtr<Element> Header::*field)
{
    const size_t elementsAt = AlignSkeletonOffset(sizeof(Header), 16);
    void* block = allocator.Allocate(elementsAt + sizeof(Element) * count, 16);
    auto* header = new (block) Header();
    header->count = count;
    // With no elements the offset keeps its default, so nothing points past the end of the block.
    if (count != 0)
    {
        Element* elements = reinterpret_cast<Element*>(static_cast<char*>(block) + elementsAt);
        for (uint32_t i = 0; i < count; ++i)
            new (elements + i) Element();
        (header->*field).Set(elements);
    }
    return header;
}

// One column of the rotation matrix of `q`, which must have unit length. A quarter turn about z
// has z * z = w * z = 0.5, so column 0 is (0, 1, 0): the x axis lands on y. The fourth component
// is 0, so a column carries no translation.
float4 SkeletonQuatToColumn(const float4& q, int column)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    switch (column)
    {
    case 0:
        return {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0};
    case 1:
        return {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0};
    default:
        return {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0};
    }
}

struct SkeletonLayout
{
    size_t nodesAt, idsAt, axesAt, size;
};

// The one place that decides where the arrays lie. CreateSkeleton and SkeletonBlobSize both use
// it, so the size reported for a blob matches the block allocated. With 3 nodes the 12 bytes of
// IDs are padded to 16 before the axes begin.
SkeletonLayout LayOutSkeleton(uint32_t nodeCount, uint32_t axesCount)
{
    SkeletonLayout l;
    l.nodesAt = AlignSkeletonOffset(sizeof(Skeleton), 16);
    l.idsAt = AlignSkeletonOffset(l.nodesAt + sizeof(SkeletonNode) * nodeCount, 16);
    l.axesAt = AlignSkeletonOffset(l.idsAt + sizeof(uint32_t) * nodeCount, 16);
    l.size = l.axesAt + sizeof(JointAxes) * axesCount;
    return l;
}
}

size_t SkeletonBlobSize(uint32_t nodeCount, uint32_t axesCount)
{
    return LayOutSkeleton(nodeCount, axesCount).size;
}

// The result points into `data` and copies nothing, so the bytes must outlive it.
const Skeleton* ReadSkeletonBlob(const void* data, size_t size)
{
    const BlobBounds bounds(data, size);
    const auto* skeleton = static_cast<const Skeleton*>(data);
    // The header has to be within bounds before its counts and offsets are read below.
    if (data == nullptr || !bounds.Contains(skeleton, 1))
        return nullptr;
    bool ok = true;
    const SkeletonNode* nodes = bounds.Array(skeleton->nodes, skeleton->nodeCount, ok);
    // Only the effect on `ok` matters here; the ID values themselves are not checked, so
    // duplicates get through.
    bounds.Array(skeleton->nodeIds, skeleton->nodeCount, ok);
    const JointAxes* axes = bounds.Array(skeleton->axes, skeleton->axesCount, ok);
    // An empty skeleton is refused because the full global passes read node 0 without looking at
    // the count.
    if (!ok || skeleton->nodeCount == 0)
        return nullptr;
    for (uint32_t i = 0; i < skeleton->nodeCount; ++i)
    {
        const SkeletonNode& node = nodes[i];
        // A parent at or after its child would send the chain walks round in circles.
        if (node.parentIndex < -1 || node.parentIndex >= static_cast<int64_t>(i))
            return nullptr;
        if (node.axesIndex < -1 || node.axesIndex >= static_cast<int64_t>(skeleton->axesCount))
            return nullptr;
    }
    // Kinds arrive as raw integers, so values beyond the last enumerator are turned away here.
    for (uint32_t i = 0; i < skeleton->axesCount; ++i)
        if (axes[i].kind > JointAxes::kEuler)
            return nullptr;
    return skeleton;
}

Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator)
{
    const SkeletonLayout layout = LayOutSkeleton(nodeCount, axesCount);
    const size_t nodesAt = layout.nodesAt, idsAt = layout.idsAt, axesAt = layout.axesAt;
    char* block = static_cast<char*>(allocator.Allocate(layout.size, 16));
    // The header is constructed in its final place because the offsets set below are relative to
    // their own address.
    auto* skeleton = new (block) Skeleton();
    skeleton->nodeCount = nodeCount;
    skeleton->axesCount = axesCount;
    auto* nodes = reinterpret_cast<SkeletonNode*>(block + nodesAt);
    auto* ids = reinterpret_cast<uint32_t*>(block + idsAt);
    auto* axes = reinterpret_cast<JointAxes*>(block + axesAt);
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        nodes[i] = SkeletonNode {-1, -1};
        ids[i] = 0;
    }
    for (uint32_t i = 0; i < axesCount; ++i)
        new (axes + i) JointAxes();
    if (nodeCount != 0)
    {
        skeleton->nodes.Set(nodes);
        skeleton->nodeIds.Set(ids);
    }
    if (axesCount != 0)
        skeleton->axes.Set(axes);
    return skeleton;
}

// The arrays live in the header's block, so one Deallocate releases everything; no destructors
// run.
void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator)
{
    if (skeleton != nullptr)
        allocator.Deallocate(skeleton);
}

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    return CreateArrayBlock<SkeletonPose, xform>(skeleton.nodeCount, allocator, &SkeletonPose::values);
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (pose != nullptr)
        allocator.Deallocate(pose);
}

SkeletonAffinePose* CreateSkeletonAffinePose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    return CreateArrayBlock<SkeletonAffinePose, AffineX>(skeleton.nodeCount, allocator, &SkeletonAffinePose::values);
}

void DestroySkeletonAffinePose(SkeletonAffinePose* pose, memory::Allocator& allocator)
{
    if (pose != nullptr)
        allocator.Deallocate(pose);
}

// Copies `elements`, so the caller keeps its array; with a count of 0 the pointer is never read.
SkeletonMask* CreateSkeletonMask(uint32_t count, const SkeletonMaskElement* elements, memory::Allocator& allocator)
{
    SkeletonMask* mask = CreateArrayBlock<SkeletonMask, SkeletonMaskElement>(count, allocator, &SkeletonMask::m_Data);
    for (uint32_t i = 0; i < count; ++i)
        mask->m_Data[i] = elements[i];
    return mask;
}

void DestroySkeletonMask(SkeletonMask* mask, memory::Allocator& allocator)
{
    if (mask != nullptr)
        allocator.Deallocate(mask);
}

// Copies the shorter of the two lengths; further values in `dst` stay as they were.
void SkeletonPoseCopy(const SkeletonPose& src, SkeletonPose& dst)
{
    const uint32_t count = std::min(src.count, dst.count);
    for (uint32_t i = 0; i < count; ++i)
        dst.values[i] = src.values[i];
}

// Scatters value i of `src` to slot indices[i] of `dst`. Each index must be valid in `dst`: -1 is
// not skipped but would become a huge size_t. If an index repeats, the later value wins.
void SkeletonPoseCopyToIndices(const SkeletonPose& src, SkeletonPose& dst, uint32_t count, const int32_t* indices)
{
    for (uint32_t i = 0; i < count; ++i)
        dst.values[static_cast<size_t>(indices[i])] = src.values[i];
}

// Needs at least one node. When node i is reached its parent's global value is already final, so
// one forward pass is enough.
void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    global.values[0] = local.values[0];
    // A later node without parent is a root of its own, as the chain walks take it.
    for (uint32_t i = 1; i < skeleton.nodeCount; ++i)
    {
        const int32_t parent = skeleton.nodes[i].parentIndex;
        global.values[i] = parent == -1 ? local.values[i] : math::xformMul(global.values[static_cast<size_t>(parent)], local.values[i]);
    }
}

// Updates only the chain from `index` up to and including `stopIndex`. The global value of the
// stop node's parent must already be current. With the chain 0, 1, 2, 3, index 3 and stop 2, node
// 2 is rebuilt from global 1, then node 3 from global 2. A stop index off the chain makes the walk
// run to the root.
void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t index, int32_t stopIndex)
{
    const int32_t parent = skeleton.nodes[static_cast<size_t>(index)].parentIndex;
    if (parent == -1)
    {
        global.values[static_cast<size_t>(index)] = local.values[static_cast<size_t>(index)];
        return;
    }
    // Ancestors are written first, since the product below reads the parent's fresh global value.
    if (index != stopIndex)
        SkeletonPoseComputeGlobal(skeleton, local, global, parent, stopIndex);
    global.values[static_cast<size_t>(index)] = math::xformMul(global.values[static_cast<size_t>(parent)], local.values[static_cast<size_t>(index)]);
}

// Inverse of the chain version of SkeletonPoseComputeGlobal: removes the parent's global transform
// from each node, from `index` up through `stopIndex` or the root. Going upwards, each parent's
// global value is read before that parent's local one is written.
void SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t index, int32_t stopIndex)
{
    for (int32_t i = index;;)
    {
        const int32_t parent = skeleton.nodes[static_cast<size_t>(i)].parentIndex;
        if (parent == -1)
        {
            local.values[static_cast<size_t>(i)] = global.values[static_cast<size_t>(i)];
            return;
        }
        local.values[static_cast<size_t>(i)] = math::xformInvMul(global.values[static_cast<size_t>(parent)], global.values[static_cast<size_t>(i)]);
        if (i == stopIndex)
            return;
        i = parent;
    }
}

// Same walk as the chain version of SkeletonPoseComputeGlobal, but it touches only `q`. Scale is
// ignored, so mirroring by negative scale is not accounted for as it is in
// SkeletonGetGlobalRotation.
void SkeletonPoseComputeGlobalQ(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t index, int32_t stopIndex)
{
    const int32_t parent = skeleton.nodes[static_cast<size_t>(index)].parentIndex;
    if (parent == -1)
    {
        global.values[static_cast<size_t>(index)].q = local.values[static_cast<size_t>(index)].q;
        return;
    }
    if (index != stopIndex)
        SkeletonPoseComputeGlobalQ(skeleton, local, global, parent, stopIndex);
    // Normalizing at each step stops rounding errors from building up along a long chain.
    global.values[static_cast<size_t>(index)].q = math::normalize4(math::quatMul(global.values[static_cast<size_t>(parent)].q, local.values[static_cast<size_t>(index)].q));
}

void SkeletonPoseComputeLocalQ(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t index, int32_t stopIndex)
{
    for (int32_t i = index;;)
    {
        const int32_t parent = skeleton.nodes[static_cast<size_t>(i)].parentIndex;
        if (parent == -1)
        {
            local.values[static_cast<size_t>(i)].q = global.values[static_cast<size_t>(i)].q;
            return;
        }
        // The conjugate serves as the inverse only for unit quaternions, so global rotations must
        // be normalized.
        local.values[static_cast<size_t>(i)].q = math::normalize4(math::quatMul(math::quatConj(global.values[static_cast<size_t>(parent)].q), global.values[static_cast<size_t>(i)].q));
        if (i == stopIndex)
            return;
        i = parent;
    }
}

// Works from local values alone, climbing from the node to its root, so no global pose has to be
// current. The node's own scale plays no part; only its ancestors' scale signs do.
float4 SkeletonGetGlobalRotation(const Skeleton& skeleton, const SkeletonPose& local, int32_t index)
{
    float4 r = local.values[static_cast<size_t>(index)].q;
    for (int32_t a = skeleton.nodes[static_cast<size_t>(index)].parentIndex; a != -1; a = skeleton.nodes[static_cast<size_t>(a)].parentIndex)
    {
        const float4& s = local.values[static_cast<size_t>(a)].s;
        // Only the sign counts: a negative scale mirrors an axis, and zero is taken as positive.
        const float sx = s.x < 0 ? -1.0f : 1.0f, sy = s.y < 0 ? -1.0f : 1.0f, sz = s.z < 0 ? -1.0f : 1.0f;
        // Moves the mirror past the rotation gathered so far. A rotation axis component flips when
        // the other two axes' signs differ: with only x negative, y and z of `r` flip and x stays.
        // With all three negative every product is positive and nothing flips.
        if (sy * sz < 0)
            r.x = -r.x;
        if (sx * sz < 0)
            r.y = -r.y;
        if (sx * sy < 0)
            r.z = -r.z;
        r = math::quatMul(local.values[static_cast<size_t>(a)].q, r);
    }
    return r;
}

void SkeletonPoseToAffine(const SkeletonPose& src, SkeletonAffinePose& dst)
{
    const uint32_t count = std::min(src.count, dst.count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const xform& x = src.values[i];
        AffineX& m = dst.values[i];
        // Scaling whole columns applies the scale before the rotation, along the node's own axes.
        m.c[0] = SkeletonQuatToColumn(x.q, 0) * x.s.x;
        m.c[1] = SkeletonQuatToColumn(x.q, 1) * x.s.y;
        m.c[2] = SkeletonQuatToColumn(x.q, 2) * x.s.z;
        m.c[3] = x.t;
    }
}

// Matrix counterpart of the full SkeletonPoseComputeGlobal. Matrices can hold the skew that arises
// when a rotated child sits under an unevenly scaled parent, which a separate rotation and scale
// cannot express.
void SkeletonAffinePoseComputeGlobal(const Skeleton& skeleton, const SkeletonAffinePose& local, SkeletonAffinePose& global)
{
    global.values[0] = local.values[0];
    for (uint32_t i = 1; i < skeleton.nodeCount; ++i)
    {
        if (skeleton.nodes[i].parentIndex == -1)
        {
            global.values[i] = local.values[i];
            continue;
        }
        const AffineX& p = global.values[static_cast<size_t>(skeleton.nodes[i].parentIndex)];
        const AffineX& l = local.values[i];
        AffineX& g = global.values[i];
        for (int j = 0; j < 3; ++j)
            g.c[j] = p.c[0] * l.c[j].x + p.c[1] * l.c[j].y + p.c[2] * l.c[j].z;
        // Unlike the three axis columns, the translation is a point, so the parent's own
        // translation is added.
        g.c[3] = p.c[0] * l.c[3].x + p.c[1] * l.c[3].y + p.c[2] * l.c[3].z + p.c[3];
    }
}

// Linear search; the first match wins if IDs repeat, and -1 means none.
int32_t SkeletonFindNode(const Skeleton& skeleton, uint32_t id)
{
    for (uint32_t i = 0; i < skeleton.nodeCount; ++i)
        if (skeleton.nodeIds[i] == id)
            return static_cast<int32_t>(i);
    return -1;
}

// `out` needs from.nodeCount entries; nodes whose ID is missing in `to` get -1. Each entry costs a
// full search, so the work grows with the product of both node counts.
void SkeletonBuildIndexArray(int32_t* out, const Skeleton& from, const Skeleton& to)
{
    for (uint32_t i = 0; i < from.nodeCount; ++i)
        out[i] = SkeletonFindNode(to, from.nodeIds[i]);
}

void SkeletonBuildReverseIndexArray(int32_t* out, const int32_t* indexArray, const Skeleton& from, const Skeleton& to)
{
    // Filled first, because the second loop writes only the nodes that have a partner. If several
    // map to one node, the last stays.
    for (uint32_t i = 0; i < to.nodeCount; ++i)
        out[i] = -1;
    for (uint32_t i = 0; i < from.nodeCount; ++i)
        if (indexArray[i] != -1)
            out[indexArray[i]] = static_cast<int32_t>(i);
}
}
