#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class SkinnedMeshRenderer;
class Transform;
struct TransformHierarchy;

// The part of a renderer's transform tree its bones need, flattened parents first: slot 0 stands
// for no transform, every further slot holds one entry of the renderer's hierarchy after its
// parent's slot, each shared ancestor once. Evaluating it needs only the hierarchy's local
// values, never the transform components.
struct BoneHierarchyCache
{
    explicit BoneHierarchyCache(MemLabelId label)
        : parentSlots(label)
        , hierarchyIndices(label)
        , boneSlots(label)
        , slotTransforms(label)
    {
    }

    TransformHierarchy* hierarchy = nullptr;
    // The renderer's root transform (its root bone, else its own transform).
    int32_t rootIndex = -1;
    // Whether the renderer draws with the root's rotation and position only.
    bool skinned = false;
    bool hasResolvedBone = false;
    // The renderer's box comes from the bones' boxes.
    bool boundsFromBones = false;
    AABB localBounds = AABB::zero;
    dynamic_array<int32_t> parentSlots;
    dynamic_array<int32_t> hierarchyIndices;
    // Per bone its slot; 0 for a missing bone.
    dynamic_array<int32_t> boneSlots;
    // The transform each slot was built from, to tell when the tree changed under the cache.
    dynamic_array<Transform*> slotTransforms;

    uint32_t GetTransformCount() const { return uint32_t(hierarchyIndices.size()); }
    // Whether the hierarchy still holds the slots' transforms under the same parents.
    bool MatchesHierarchy(const TransformHierarchy* current) const;
    // One matrix per slot: slot 0 the base, every other base x its local-to-world matrix.
    void Evaluate(const Matrix4x4f& base, Matrix4x4f* out) const;
};

// Keeps the skinned renderers in slots with their dirty, visible and update-when-offscreen
// state and a bone hierarchy cache per clean slot; brings their transform info up to date from
// the caches, supplies bone and skin matrices, and once a frame skins those that are seen or
// update off screen.
class SkinnedMeshRendererManager
{
public:
    SkinnedMeshRendererManager()
        : m_Slots(kMemRenderer), m_FreeSlots(kMemRenderer) {}
    ~SkinnedMeshRendererManager();
    SkinnedMeshRendererManager(const SkinnedMeshRendererManager&) = delete;
    SkinnedMeshRendererManager& operator=(const SkinnedMeshRendererManager&) = delete;

    void AddRenderer(SkinnedMeshRenderer& renderer);
    void RemoveRenderer(SkinnedMeshRenderer& renderer);
    // Any input of the cache changed: the cache goes and is rebuilt at the next pass.
    void MarkDirty(SkinnedMeshRenderer& renderer);
    void OnRendererLoaded(SkinnedMeshRenderer& renderer, bool updateWhenOffscreen);
    void SetBounds(SkinnedMeshRenderer& renderer, const AABB& bounds);
    void SetUpdateWhenOffscreen(SkinnedMeshRenderer& renderer, bool flag);
    void SetVisible(SkinnedMeshRenderer& renderer, bool visible);
    bool IsDirty(const SkinnedMeshRenderer& renderer) const;
    bool IsVisible(const SkinnedMeshRenderer& renderer) const;
    bool HasCache(const SkinnedMeshRenderer& renderer) const;
    int GetRendererCount() const { return m_Count; }

    // Start of a renderer update pass: caches of dirty slots are built (and those whose tree
    // changed under them dropped first), and renderers with a root bone, seen or updating off
    // screen are queued for the pass whether or not their own transform moved.
    void PreparePass();
    // From the cache; false when the slot has none and the component's full routine must run.
    bool UpdateTransformInfo(SkinnedMeshRenderer& renderer) const;

    // World matrices of the bones, identity for a missing bone.
    bool CalculateBoneMatrices(SkinnedMeshRenderer& renderer, Matrix4x4f* out, uint32_t count) const;
    // worldToLocal x bone x bind pose per bone (bind poses may be null: identity).
    bool CalculateSkinMatrices(SkinnedMeshRenderer& renderer, const Matrix4x4f& worldToLocal, const Matrix4x4f* bindPoses, Matrix4x4f* out,
        uint32_t count) const;

    // The frame's skinning: renderers that are seen or update off screen.
    void Update();

private:
    struct Slot
    {
        SkinnedMeshRenderer* renderer = nullptr;
        bool dirty = false;
        bool visible = false;
        bool updateWhenOffscreen = false;
        AABB bounds = AABB::zero;
        BoneHierarchyCache* cache = nullptr;
    };
    Slot* Find(const SkinnedMeshRenderer& renderer);
    const Slot* Find(const SkinnedMeshRenderer& renderer) const;
    // The slot's cache when it still describes the renderer's tree.
    const BoneHierarchyCache* UsableCache(const SkinnedMeshRenderer& renderer) const;
    void ReleaseCache(Slot& slot);
    bool BuildCache(Slot& slot);

    dynamic_array<Slot> m_Slots;
    dynamic_array<int> m_FreeSlots;
    int m_Count = 0;
};

SkinnedMeshRendererManager& GetSkinnedMeshRendererManager();
void CreateSkinnedMeshRendererManager();
void DestroySkinnedMeshRendererManager();
