/*
 * Builds, copies, relinks and frees the packed storage behind trees of transforms. Used and free
 * entries share the nextIndex and prevIndex arrays, so a block changes chains by rewriting a few
 * links while its data stays in place. A copy takes two steps: CopySubtree fills the entries but
 * leaves parentIndex at -1, then RebindSubtree or RebindClonedLinks ties entries and transforms
 * together. Linking and unlinking leave subtreeSize alone; AddToSubtreeSizes is the separate step
 * for that. ReallocateHierarchy shows a full sequence: create, copy, rebind, destroy, queue,
 * dispatch.
 */
#include "Runtime/Transform/TransformHierarchy.h"

#include "Runtime/Allocator/BatchAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/TransformScaleType.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

#include <cmath>
#include <cstddef>
#include <cstring>

TransformHierarchy* CreateTransformHierarchy(int capacity, MemLabelId label)
{
    TransformHierarchy* hierarchy = nullptr;
    BatchAllocator allocator;
    const int header = allocator.Allocate(hierarchy);
    const size_t count = static_cast<size_t>(capacity);
    // The arrays are named by their field's offset because hierarchy is still null here; no field
    // can be touched until Commit has run.
    allocator.Add(reinterpret_cast<void*>(offsetof(TransformHierarchy, localTRS)), header, sizeof(TransformTRS), count, 16);
    allocator.AllocateField<int32_t>(header, offsetof(TransformHierarchy, parentIndex), count);
    allocator.AllocateField<uint32_t>(header, offsetof(TransformHierarchy, subtreeSize), count);
    allocator.AllocateField<Transform*>(header, offsetof(TransformHierarchy, transforms), count);
    allocator.AllocateField<int32_t>(header, offsetof(TransformHierarchy, releaseHandle), count);
    allocator.AllocateField<uint32_t>(header, offsetof(TransformHierarchy, scaleType), count);
    allocator.Add(reinterpret_cast<void*>(offsetof(TransformHierarchy, changedMask)), header, sizeof(uint64_t), count, 8);
    allocator.Add(reinterpret_cast<void*>(offsetof(TransformHierarchy, interestMask)), header, sizeof(uint64_t), count, 8);
    allocator.AllocateField<uint32_t>(header, offsetof(TransformHierarchy, hierarchyInterestMask), count);
    allocator.AllocateField<int32_t>(header, offsetof(TransformHierarchy, nextIndex), count);
    allocator.AllocateField<int32_t>(header, offsetof(TransformHierarchy, prevIndex), count);
    allocator.Commit(label);

    hierarchy->capacity = capacity;
    hierarchy->firstFreeIndex = capacity > 0 ? 0 : -1;
    hierarchy->pendingListIndex = -1;
    hierarchy->combinedChangedMask = 0;
    hierarchy->memLabel = label;
    GetTransformChangeDispatch().RefreshKindMasks(*hierarchy);
    for (int i = 0; i < capacity; ++i)
    {
        // With capacity 3, nextIndex becomes 1, 2, -1 and prevIndex becomes -1, 0, 1, so taking
        // entries from the head hands them out in ascending order.
        hierarchy->nextIndex[i] = i + 1 < capacity ? i + 1 : -1;
        hierarchy->prevIndex[i] = i - 1;
        hierarchy->parentIndex[i] = -1;
        hierarchy->subtreeSize[i] = 0;
        hierarchy->transforms[i] = nullptr;
        hierarchy->releaseHandle[i] = -1;
        hierarchy->scaleType[i] = 0;
        hierarchy->changedMask[i] = 0;
        hierarchy->interestMask[i] = 0;
        hierarchy->hierarchyInterestMask[i] = 0;
    }
    return hierarchy;
}

void DestroyTransformHierarchy(TransformHierarchy* hierarchy)
{
    if (hierarchy == nullptr)
        return;
    GetTransformChangeDispatch().RemoveFromPending(*hierarchy);
    // The label lives in the block being freed and is read as an argument before the call begins.
    // The transforms are not touched, so any that live on have to be bound to another storage
    // beforehand.
    MemFree(hierarchy, hierarchy->memLabel);
}

// Walks the source chain and the target's free chain side by side. Pre-order makes a subtree one
// unbroken run, so subtreeSize entries from sourceIndex are exactly the subtree. The target needs
// at least that many free entries; nothing here checks it. A size of 0 returns {-1, -1}.
CopiedBlock CopySubtree(const TransformHierarchy& source, int sourceIndex, TransformHierarchy& target, uint64_t keepMask,
    uint64_t extraChangedMask, uint32_t hierarchyInterestKeepMask, bool clone)
{
    const uint32_t count = source.subtreeSize[sourceIndex];
    CopiedBlock block {-1, -1};
    int from = sourceIndex;
    int to = target.firstFreeIndex;
    int previous = -1;
    for (uint32_t n = 0; n < count; ++n)
    {
        const int nextFree = target.nextIndex[to];
        target.localTRS[to] = source.localTRS[from];
        target.scaleType[to] = source.scaleType[from];
        target.subtreeSize[to] = source.subtreeSize[from];
        target.transforms[to] = source.transforms[from];
        // The source's parent indices mean nothing in the target, so the link stays empty until
        // the caller sets it.
        target.parentIndex[to] = -1;
        if (clone)
        {
            const uint64_t interest = source.interestMask[from] & keepMask;
            target.interestMask[to] = interest;
            // A changed bit survives only where the entry is interested. With interest 0110 and
            // source changes 0010, an extraChangedMask of 0101 gives 0110, and an extraChangedMask
            // of 0 gives 0010.
            target.changedMask[to] = keepMask & interest & (extraChangedMask | source.changedMask[from]);
            target.hierarchyInterestMask[to] = source.hierarchyInterestMask[from] & hierarchyInterestKeepMask;
            target.releaseHandle[to] = -1;
        }
        else
        {
            const uint64_t interest = source.interestMask[from];
            target.interestMask[to] = interest;
            target.changedMask[to] = interest & (extraChangedMask | source.changedMask[from]);
            target.hierarchyInterestMask[to] = source.hierarchyInterestMask[from];
            target.releaseHandle[to] = source.releaseHandle[from];
        }
        target.combinedChangedMask |= target.changedMask[to];
        target.prevIndex[to] = previous;
        if (previous != -1)
            target.nextIndex[previous] = to;
        else
            block.first = to;
        previous = to;
        from = source.nextIndex[from];
        to = nextFree;
    }
    if (previous != -1)
        target.nextIndex[previous] = -1;
    block.last = previous;
    // What remains of the free chain starts after the block. Copying two entries into a fresh
    // storage of four returns {0, 1} and leaves firstFreeIndex at 2, whose prevIndex is then cut
    // to -1.
    target.firstFreeIndex = to;
    if (to != -1)
        target.prevIndex[to] = -1;
    return block;
}

// A fresh free chain runs in ascending order, so the n-th entry of the walk lands at index n and
// gaps in the source's numbering disappear.
CopiedBlock CopySubtreeToFresh(const TransformHierarchy& source, int sourceIndex, TransformHierarchy& fresh, uint64_t keepMask,
    uint64_t extraChangedMask, uint32_t hierarchyInterestKeepMask, bool clone)
{
    return CopySubtree(source, sourceIndex, fresh, keepMask, extraChangedMask, hierarchyInterestKeepMask, clone);
}

void RebindSubtree(TransformHierarchy& hierarchy, int firstIndex)
{
    const uint32_t count = hierarchy.subtreeSize[firstIndex];
    int entry = firstIndex;
    for (uint32_t n = 0; n < count && entry != -1; ++n, entry = hierarchy.nextIndex[entry])
    {
        Transform* transform = hierarchy.transforms[entry];
        transform->SetHierarchyInternal(&hierarchy, entry);
        Transform* parent = transform->GetParent();
        // Pre-order visits a parent before its children, so a parent inside the subtree already
        // reports its new index. Entry 0 gets -1 even if its transform still names a parent.
        hierarchy.parentIndex[entry] = entry == 0 || parent == nullptr ? -1 : parent->GetHierarchyIndexInternal();
    }
}

// Reads parentIndex, which CopySubtree leaves at -1, so the caller has to fill it in first.
// sourceTransforms is indexed by the copied entry, remap by the source entry.
void RebindClonedLinks(TransformHierarchy& hierarchy, Transform* const* sourceTransforms, const int32_t* remap, int firstIndex)
{
    const uint32_t count = hierarchy.subtreeSize[firstIndex];
    int entry = firstIndex;
    for (uint32_t n = 0; n < count && entry != -1; ++n, entry = hierarchy.nextIndex[entry])
    {
        Transform& copy = *hierarchy.transforms[entry];
        copy.SetHierarchyInternal(&hierarchy, entry);
        const int parent = hierarchy.parentIndex[entry];
        copy.SetParentInternal(parent == -1 ? nullptr : hierarchy.transforms[parent]);
        Transform::TransformComList& children = copy.GetChildrenInternal();
        children.clear();
        // Going through the source's child list keeps the order of the children. Each child's
        // source index is looked up in remap, so remap must cover every child of the copied
        // entries.
        for (const Transform* child : sourceTransforms[entry]->GetChildrenInternal())
            children.push_back(hierarchy.transforms[remap[child->GetHierarchyIndexInternal()]]);
    }
}

// Putting block 5, 6 after entry 1 in the chain 0, 1, 2 gives 0, 1, 5, 6, 2. To append a last
// child and keep pre-order, afterIndex has to be the new parent's last descendant.
void LinkBlockAfter(TransformHierarchy& hierarchy, int afterIndex, int firstIndex, int lastIndex)
{
    const int following = hierarchy.nextIndex[afterIndex];
    hierarchy.nextIndex[lastIndex] = following;
    if (following != -1)
        hierarchy.prevIndex[following] = lastIndex;
    hierarchy.nextIndex[afterIndex] = firstIndex;
    hierarchy.prevIndex[firstIndex] = afterIndex;
}

// The block must be one contiguous run of the chain. Taking 1 to 2 out of 0, 1, 2, 3 leaves 0, 3.
void UnlinkBlock(TransformHierarchy& hierarchy, int firstIndex, int lastIndex)
{
    const int before = hierarchy.prevIndex[firstIndex];
    const int after = hierarchy.nextIndex[lastIndex];
    if (before != -1)
        hierarchy.nextIndex[before] = after;
    if (after != -1)
        hierarchy.prevIndex[after] = before;
    hierarchy.prevIndex[firstIndex] = -1;
    hierarchy.nextIndex[lastIndex] = -1;
}

void FreeBlock(TransformHierarchy& hierarchy, int firstIndex, int lastIndex)
{
    UnlinkBlock(hierarchy, firstIndex, lastIndex);
    // UnlinkBlock has just set the last entry's nextIndex to -1, which ends this loop. The block
    // must therefore join the free chain only afterwards, or the loop would clear free entries
    // too.
    for (int entry = firstIndex; entry != -1; entry = hierarchy.nextIndex[entry])
    {
        hierarchy.transforms[entry] = nullptr;
        hierarchy.changedMask[entry] = 0;
        hierarchy.interestMask[entry] = 0;
        hierarchy.hierarchyInterestMask[entry] = 0;
    }
    hierarchy.nextIndex[lastIndex] = hierarchy.firstFreeIndex;
    if (hierarchy.firstFreeIndex != -1)
        hierarchy.prevIndex[hierarchy.firstFreeIndex] = lastIndex;
    hierarchy.prevIndex[firstIndex] = -1;
    hierarchy.firstFreeIndex = firstIndex;
}

// Climbs through parentIndex, so the links up to the root must be valid when this runs. The sum is
// taken as int so that a negative delta can shrink the size.
void AddToSubtreeSizes(TransformHierarchy& hierarchy, int index, int delta)
{
    for (int entry = index; entry != -1; entry = hierarchy.parentIndex[entry])
        hierarchy.subtreeSize[entry] = static_cast<uint32_t>(static_cast<int>(hierarchy.subtreeSize[entry]) + delta);
}

// In pre-order this is where the subtree's run ends, provided the child lists agree with the
// chain.
int LastDescendantIndex(const Transform& transform)
{
    const Transform* last = &transform;
    while (last->GetChildCount() > 0)
        last = &last->GetChild(last->GetChildCount() - 1);
    return last->GetHierarchyIndexInternal();
}

// newCapacity must be at least the tree's size, since the copy does not check for room. References
// to the old storage are dead afterwards, and entry indices may have changed.
void ReallocateHierarchy(Transform& anyTransformOfTree, int newCapacity)
{
    TransformHierarchy* old = anyTransformOfTree.GetHierarchyInternal();
    if (old == nullptr || old->capacity == newCapacity)
        return;
    Transform* root = old->transforms[0];
    TransformHierarchy* fresh = CreateTransformHierarchy(newCapacity, root->GetMemoryLabel());
    CopySubtreeToFresh(*old, 0, *fresh, ~0ull, 0, ~0u, false);
    RebindSubtree(*fresh, 0);
    DestroyTransformHierarchy(old);
    // The copy carries over unreported changed bits, but the new storage starts with
    // pendingListIndex -1, so it has to be queued anew.
    GetTransformChangeDispatch().QueueHierarchy(*fresh);
    GetTransformHierarchyChangeDispatch().DispatchSubtree(*fresh, 0, TransformHierarchyChangeDispatch::kInterestedInStorageChange);
}

uint32_t ComputeScaleType(const Vector3f& s)
{
    constexpr float kEpsilon = 0.0001f;
    uint32_t type;
    if (std::fabs(s.x - 1.0f) <= kEpsilon && std::fabs(s.y - 1.0f) <= kEpsilon && std::fabs(s.z - 1.0f) <= kEpsilon)
        type = kNoScaleTransform;
    else if (std::fabs(s.x - s.y) <= kEpsilon && std::fabs(s.y - s.z) <= kEpsilon && std::fabs(s.z - s.x) <= kEpsilon)
        type = kUniformScaleTransform;
    else
        type = kNonUniformScaleTransform;
    // True for an odd number of negative axes. (-1, 1, 1) differs in x and y, so a positive z
    // gives true; (-1, -1, 1) agrees, so the positive z gives false.
    const bool negative = std::signbit(s.x) != std::signbit(s.y) ? !std::signbit(s.z) : std::signbit(s.z);
    if (negative)
        type = kNonUniformScaleTransform | kOddNegativeScaleTransform;
    return type;
}
