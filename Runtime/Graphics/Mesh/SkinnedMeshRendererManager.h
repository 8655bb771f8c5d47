#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/AnimatorSkinningRequest.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>

class SkinnedMeshRenderer;
class Transform;

// The part of a renderer's transform tree its bones need, flattened parents first: slot 0 stands
// for no transform, every further slot holds one entry of the renderer's hierarchy after its
// parent's slot, each shared ancestor once. Evaluating it needs only the hierarchy's local
// values, never the transform components.
struct BoneHierarchyCache
{
    explicit BoneHierarchyCache(MemLabelId label)
        : animatorBoneNodes(label)
        , parentSlots(label)
        , hierarchyIndices(label)
        , boneSlots(label)
        , slotTransforms(label)
        , boneBoundsSlots(label)
        , boneBounds(label)
    {
    }

    TransformHierarchy* hierarchy = nullptr;
    // The renderer's own transform, watched for re-parenting while the cache lives.
    TransformRef rendererTransform;
    // Bones from an animator's pose (the renderer lists none): the kept request gives the bone
    // matrices, one per bind pose, and the slots are only room for them.
    bool animatorDriven = false;
    uint32_t animatorBoneCount = 0;
    AnimatorSkinningRequest animatorSkinning;
    // The kept request's bone nodes point here, not into the renderer.
    dynamic_array<uint16_t> animatorBoneNodes;
    Transform* animatorTransform = nullptr;
    // The renderer's root transform (its root bone, else its own transform).
    int32_t rootIndex = -1;
    // Whether the renderer draws with the root's rotation and position only.
    bool skinned = false;
    // More than one bone influences a vertex: the renderer's transform type carries the
    // non-uniform bit, so that its normals are renormalised.
    bool multiBoneWeights = false;
    bool hasResolvedBone = false;
    // The renderer's box comes from the bones' boxes.
    bool boundsFromBones = false;
    // The game object of the cache's root (the lowest transform holding the root and every
    // bone), the key of the manager's buckets.
    int32_t rootInstanceID = 0;
    AABB localBounds = AABB::zero;
    dynamic_array<int32_t> parentSlots;
    dynamic_array<int32_t> hierarchyIndices;
    // Per bone its slot; 0 for a missing bone.
    dynamic_array<int32_t> boneSlots;
    // The transform each slot was built from, to tell when the tree changed under the cache.
    dynamic_array<Transform*> slotTransforms;
    // The mesh's bone boxes no vertex left empty, in their bones' space, each with the slot
    // whose matrix places it: kept at the build, so that the box is made without the mesh.
    dynamic_array<int32_t> boneBoundsSlots;
    dynamic_array<AABB> boneBounds;

    // An animator-driven cache has a slot per bone after slot 0 only when its box comes from them.
    uint32_t GetTransformCount() const
    {
        if (animatorDriven)
            return boundsFromBones ? animatorBoneCount + 1 : 0;
        return uint32_t(hierarchyIndices.size());
    }
    // Whether the hierarchy still holds the slots' transforms under the same parents.
    bool MatchesHierarchy(const TransformHierarchy* current) const;
    // One matrix per slot: slot 0 the base, every other base x its local-to-world matrix.
    void Evaluate(const Matrix4x4f& base, Matrix4x4f* out) const;
};

// The matrices of a skinned renderer's root: a renderer treated as skinned, and any whose root
// chain carries no scale, draws with the root's rotation and position only, the root's scale
// going into the local box through rootToDrawing; any other draws with the root's full matrix.
struct SkinnedRootFrame
{
    Matrix4x4f rootMatrix;
    Matrix4x4f world;
    Matrix4x4f rootToDrawing;
    uint32_t transformType = 0;
};
// From the root's combined scale type, local-to-world matrix and world position and rotation.
SkinnedRootFrame ComputeSkinnedRootFrame(uint32_t scaleType, const Matrix4x4f& rootMatrix, const Vector3f& position, const Quaternionf& rotation,
    bool skinned, bool multiBoneWeights);
SkinnedRootFrame ComputeSkinnedRootFrame(TransformRef root, bool skinned, bool multiBoneWeights);
// The boxes from a box in the root's space, or from a world box (the bones' union).
void SkinnedBoxesFromRootBox(const SkinnedRootFrame& frame, const AABB& rootBox, AABB& world, AABB& local);
void SkinnedBoxesFromWorldBox(const SkinnedRootFrame& frame, const AABB& worldBox, AABB& world, AABB& local);
// Once per pass: the previous world matrix is the one before the pass's first update (the
// current one for a renderer that has just entered the scene, which shows no motion); a second
// update in the same pass leaves it alone.
void StampPreviousWorldMatrix(RendererTransformInfo& info, int32_t frameStamp, const Matrix4x4f& savedWorld);

// One bit per slot and the number of bits set, so that a pass can skip an empty set unscanned.
class CountedBitSet
{
public:
    CountedBitSet()
        : m_Words(kMemRenderer) {}
    bool Test(int slot) const { return (m_Words[size_t(slot) >> 5] >> (slot & 31) & 1u) != 0; }
    // Sets or clears the bit, keeping the count.
    void SetCountedBit(int slot, bool value);
    uint32_t GetCount() const { return m_Count; }
    void Resize(int slots) { m_Words.resize_initialized((size_t(slots) + 31) / 32, 0); }
    void ClearAll();
    // Each set bit below slots, in order.
    template<class F>
    void ForEach(int slots, F&& visit) const
    {
        if (m_Count == 0)
            return;
        for (int slot = 0; slot < slots; ++slot)
            if (Test(slot))
                visit(slot);
    }

private:
    dynamic_array<uint32_t> m_Words;
    uint32_t m_Count = 0;
};

// One pass of the renderer updates, in one block: the renderers the change jobs found without a
// usable cache (brought up to date on the calling thread at the finish), and, while renderers are
// pending, one set per change job of the slots it brought up to date, so that the finish updates
// each pending renderer no job reached, once.
struct SkinnedDispatchContext : RendererDispatchContext
{
    static constexpr int kJobCount = 16;
    // Word 0 tells the set is in use; the rest holds a bit per slot.
    uint32_t* jobVisitedSets[kJobCount] = {};
    SkinnedMeshRenderer** dirtyRenderers = nullptr;
    int32_t dirtyCapacity = 0;
    std::atomic<int32_t> dirtyCount {0};
    int32_t slotCount = 0;
    uint8_t trackVisits = 0;
};

// Keeps the skinned renderers of the scene in slots with counted bit sets of their state (dirty,
// visible, updating off screen, refreshed every pass, still to refresh in this pass) and a bone
// hierarchy cache per clean slot, chained in buckets by the cache's root game object so that a
// change of that root's tree drops every cache built under it. Brings the renderers' transform
// info up to date from the caches, supplies bone and skin matrices, and once a frame skins those
// that are seen or update off screen.
class SkinnedMeshRendererManager
{
public:
    static constexpr int kRootBucketCount = 1024;

    SkinnedMeshRendererManager();
    ~SkinnedMeshRendererManager();
    // The engine-wide manager, its hierarchy systems and its renderer type's dispatch, from the
    // component's class initialization to its clean-up.
    static void StaticInitialize();
    static void StaticDestroy();
    SkinnedMeshRendererManager(const SkinnedMeshRendererManager&) = delete;
    SkinnedMeshRendererManager& operator=(const SkinnedMeshRendererManager&) = delete;

    void AddRenderer(SkinnedMeshRenderer& renderer);
    void RemoveRenderer(SkinnedMeshRenderer& renderer);
    // Any input of the cache changed: the cache goes and is rebuilt at the next pass.
    void SetDirty(SkinnedMeshRenderer& renderer);
    // After loading: as SetUpdateWhenOffscreen with the renderer's own flag.
    void RefreshUpdateWhenOffscreen(SkinnedMeshRenderer& renderer);
    // The box the component's full routine computed, kept in a clean slot's cache.
    void SetCachedLocalBounds(SkinnedMeshRenderer& renderer, const AABB& bounds);
    void SetUpdateWhenOffscreen(SkinnedMeshRenderer& renderer, bool flag);
    void SetVisible(SkinnedMeshRenderer& renderer, bool visible);
    bool IsDirty(const SkinnedMeshRenderer& renderer) const;
    bool IsVisible(const SkinnedMeshRenderer& renderer) const;
    // Refreshed every pass: it has a root bone, is seen or updates off screen.
    bool IsActive(const SkinnedMeshRenderer& renderer) const;
    bool HasCache(const SkinnedMeshRenderer& renderer) const;
    int GetRendererCount() const { return m_Count; }
    uint32_t GetDirtyCount() const { return m_DirtySet.GetCount(); }
    uint32_t GetActiveCount() const { return m_ActiveSet.GetCount(); }
    // The slots chained under a root game object's bucket whose cache has that root.
    int CountCachesUnderRoot(int32_t rootInstanceID) const;

    // Caches whose tree changed under them go, and those of dirty slots are built.
    void PreparePass();
    // The renderer update registry's pass: active slots become pending; the context is made
    // after the caches are built; the change jobs bring their renderers up to date; the finish
    // updates the renderers without a cache and the pending ones no job reached.
    static void MarkActivePending();
    static RendererDispatchContext* PrepareDispatch(RendererScene& scene, MemLabelId label);
    static RendererDispatchContext* PrepareSingleDispatch(RendererScene& scene, Renderer& renderer, MemLabelId label);
    static void DispatchTransformChanges(RendererDispatchContext* context, int job, const TransformRef* transforms, int count);
    static void FinishDispatch(RendererDispatchContext* context, MemLabelId label);
    static const RendererDispatchCallbacks& GetDispatchCallbacks();
    // From the cache; false when the slot has none and the component's full routine must run.
    bool UpdateTransformInfo(SkinnedMeshRenderer& renderer) const;

    // World matrices of the first count bones, identity for a missing bone. False, with out
    // perhaps partly written, when the renderer has fewer bones (or a cache fewer slots), when
    // count is 0 without a cache, or when no bone resolved.
    bool GetBoneWorldMatrices(SkinnedMeshRenderer& renderer, Matrix4x4f* out, uint32_t count) const;
    // worldToLocal x bone x bind pose per bone (bind poses may be null: identity); false as
    // GetBoneWorldMatrices: then there are no skin matrices.
    bool CalculateSkinMatrices(SkinnedMeshRenderer& renderer, const Matrix4x4f& worldToLocal, const Matrix4x4f* bindPoses, Matrix4x4f* out,
        uint32_t count) const;

    // The frame's skinning: renderers that are seen or update off screen and whose test "no
    // deformer attached" equals mode, copied into list when one is given (a list is left alone
    // when none was taken).
    void SkinActiveRenderers(int mode, dynamic_array<SkinnedMeshRenderer*>* list);

    // Structure changes under the renderers' own transforms and under the caches' roots.
    static void OnRendererHierarchyChanged(const TransformRef* transforms, int count);
    static void OnRootHierarchyChanged(const TransformRef* transforms, int count);

private:
    int SlotOf(const SkinnedMeshRenderer& renderer) const;
    void UpdateActiveBit(int slot);
    void SetDirty(int slot);
    // The slot's cache when it still describes the renderer's tree.
    const BoneHierarchyCache* UsableCache(const SkinnedMeshRenderer& renderer) const;
    void InsertCache(int slot, BoneHierarchyCache* cache);
    void ReleaseCache(int slot);
    void InvalidateRoot(int32_t rootInstanceID);
    // The slot's box comes from the bones' boxes: it updates off screen, without a mesh or with
    // a weighted one.
    bool BoundsFromBones(int slot) const;
    bool RebuildCache(int slot);
    bool BuildBoneCache(int slot);
    bool BuildAnimatorCache(int slot);
    // The fields both kinds of cache share; rootTransform gives the key of the root buckets.
    void InitCacheHeader(BoneHierarchyCache& cache, SkinnedMeshRenderer& renderer, Transform* rootTransform) const;
    // A kept animator request whose animator, its nodes or its transform changed is dropped.
    bool AnimatorCacheIsCurrent(int slot) const;
    void RebuildDirtyCaches();
    SkinnedDispatchContext* AllocateContext(RendererScene& scene, MemLabelId label, int dirtyCapacity, bool trackVisits);
    // On the calling thread, with the component's full routine.
    static void UpdateTransformInfoFull(SkinnedMeshRenderer* const* renderers, int count, int32_t stamp);
    // The renderers of the slots in `pending`: clean ones in jobs, dirty ones meanwhile here.
    void UpdatePendingRenderers(const uint32_t* pending, size_t words, int32_t stamp);

    dynamic_array<SkinnedMeshRenderer*> m_Renderers;
    dynamic_array<BoneHierarchyCache*> m_Caches;
    dynamic_array<int32_t> m_NextInBucket;
    dynamic_array<int> m_FreeSlots;
    int32_t m_RootBuckets[kRootBucketCount];
    CountedBitSet m_DirtySet;
    CountedBitSet m_VisibleSet;
    CountedBitSet m_OffscreenUpdateSet;
    CountedBitSet m_ActiveSet;
    CountedBitSet m_PendingSet;
    int m_SlotCount = 0;
    int m_Count = 0;
};

SkinnedMeshRendererManager& GetSkinnedMeshRendererManager();
