#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

class Transform;

// Live local values of one transform, 16 bytes per part; the fourth floats of position and
// scale take no part in any computation.
struct alignas(16) TransformTRS
{
    Vector3f t;
    float tPad;
    Quaternionf q;
    Vector3f s;
    float sPad;
};
static_assert(sizeof(TransformTRS) == 48);

// The packed storage of one tree of transforms: a header and parallel arrays in one
// allocation. The used entries form one chain (nextIndex/prevIndex) from entry 0 in
// depth-first pre-order; free entries form a second chain from firstFreeIndex.
struct TransformHierarchy
{
    int32_t capacity;
    int32_t firstFreeIndex;
    TransformTRS* localTRS;
    int32_t* parentIndex;
    uint32_t* subtreeSize;
    Transform** transforms;
    int32_t* releaseHandle;
    int32_t pendingListIndex;
    uint64_t combinedChangedMask;
    uint64_t selfKindMask;
    uint64_t positionKindMask;
    uint64_t rotationKindMask;
    uint64_t scaleKindMask;
    uint64_t* changedMask;
    uint64_t* interestMask;
    uint32_t* hierarchyInterestMask;
    uint32_t* scaleType;
    int32_t* nextIndex;
    int32_t* prevIndex;
    MemLabelId memLabel;
};

// A transform's place: its storage and entry.
struct TransformRef
{
    TransformHierarchy* hierarchy = nullptr;
    int32_t index = -1;

    TransformRef() = default;
    TransformRef(TransformHierarchy* hierarchy_, int32_t index_)
        : hierarchy(hierarchy_), index(index_) {}
    bool operator==(const TransformRef& other) const { return hierarchy == other.hierarchy && index == other.index; }
};

// Every entry free, chained 0, 1, ..., capacity - 1; kind masks copied from the change dispatch.
TransformHierarchy* CreateTransformHierarchy(int capacity, MemLabelId label);
// Leaves the change dispatch's pending list first, then frees the storage.
void DestroyTransformHierarchy(TransformHierarchy* hierarchy);

struct CopiedBlock
{
    int32_t first;
    int32_t last;
};

// Copies the source entry and its subtree (chain order) into entries taken from the
// target's free chain, chained in that order and ending with -1. A plain copy keeps the
// interests; a clone keeps only the masks' keepMask bits and drops release handles.
CopiedBlock CopySubtree(const TransformHierarchy& source, int sourceIndex, TransformHierarchy& target, uint64_t keepMask,
    uint64_t extraChangedMask, uint32_t hierarchyInterestKeepMask, bool clone);
// As CopySubtree into a freshly created target, which it fills from index 0.
CopiedBlock CopySubtreeToFresh(const TransformHierarchy& source, int sourceIndex, TransformHierarchy& fresh, uint64_t keepMask,
    uint64_t extraChangedMask, uint32_t hierarchyInterestKeepMask, bool clone);

// For the entry and its subtree: binds each transform to its entry and sets parentIndex from
// the transform's parent (-1 for entry 0).
void RebindSubtree(TransformHierarchy& hierarchy, int firstIndex);
// For the entry and its subtree of a copied tree: binds each transform to its entry, sets its
// parent from parentIndex (none at -1) and rebuilds its children from those of the source
// transform it copies, through the table from source entry to copied entry.
void RebindClonedLinks(TransformHierarchy& hierarchy, Transform* const* sourceTransforms, const int32_t* remap, int firstIndex);
// Splices an internally chained block into the used chain right after the given entry.
void LinkBlockAfter(TransformHierarchy& hierarchy, int afterIndex, int firstIndex, int lastIndex);
// Takes a block out of the used chain, leaving it chained internally.
void UnlinkBlock(TransformHierarchy& hierarchy, int firstIndex, int lastIndex);
// Takes a block out of the used chain and puts it at the head of the free chain.
void FreeBlock(TransformHierarchy& hierarchy, int firstIndex, int lastIndex);
// Adds delta to the subtree size of the entry and of every ancestor.
void AddToSubtreeSizes(TransformHierarchy& hierarchy, int index, int delta);
// The entry reached by repeatedly taking the last child (the transform's own entry without
// children).
int LastDescendantIndex(const Transform& transform);
// A new storage of the given capacity for the tree of the transform, entries compacted in
// chain order; the old storage is destroyed.
void ReallocateHierarchy(Transform& anyTransformOfTree, int newCapacity);

// The scale-type flags (Runtime/Math/TransformScaleType.h) of a local scale.
uint32_t ComputeScaleType(const Vector3f& scale);
