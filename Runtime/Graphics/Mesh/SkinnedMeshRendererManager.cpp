/*
 * Keeps a cache of bone nodes for registered skinned renderers, so that their world matrix, boxes
 * and skin palette can be computed from the transform tree without visiting the bone components.
 * Renderers live in numbered slots shared by parallel arrays and bit sets; a dirty slot waits for
 * a new cache, and caches are chained in hash buckets by their common root's id, so that one tree
 * change drops the caches below it. An update pass marks active slots pending, rebuilds dirty
 * caches, lets jobs refresh moved renderers through a shared context, then finishes the pending
 * and uncached ones. Without a usable cache the work falls back to the renderer's full routine or
 * the bones' transforms.
 */
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"
#include "Runtime/Jobs/JobBatcher.h"
#include "Runtime/Jobs/JobRanges.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/TransformScaleType.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/GameObject.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace
{
// Made on first use and reset to null by StaticDestroy; the hierarchy callbacks test it, so that a
// change reported without a manager is ignored.
SkinnedMeshRendererManager* s_SkinnedMeshRendererManager = nullptr;

// Up to 31 matrices on the stack, more from the heap.
class SlotMatrices
{
public:
    // The matrices are not set to anything useful here: whoever asks for count of them fills the
    // slots before reading.
    explicit SlotMatrices(uint32_t count)
    {
        if (count > kOnStack)
        {
            m_Heap.reset(new Matrix4x4f[count]);
            m_Data = m_Heap.get();
        }
    }
    Matrix4x4f* Data() { return m_Data; }

private:
    static constexpr uint32_t kOnStack = 31;
    alignas(16) Matrix4x4f m_Stack[kOnStack];
    std::unique_ptr<Matrix4x4f[]> m_Heap;
    Matrix4x4f* m_Data = m_Stack;
};

// Whether the mesh's bone boxes can be kept for bones bones: its weights pass their check and it
// has one box per bone (a mesh without weights has none to keep).
bool CanKeepBoneBounds(Mesh& mesh, uint32_t bones)
{
    // Weights are checked against the bone count first, since the boxes are later indexed by bone;
    // a count that differs from the boxes would leave a bone without a box or a box without a
    // slot.
    if (!mesh.HasBoneWeights())
        return true;
    return mesh.HasValidBoneIndices(int(bones)) && mesh.GetCachedBoneBounds().size() == bones;
}

// The boxes no vertex left empty, centre and extent in their bone's space, each placed by the
// slot of its bone (bone j's slot, or j + 1 without a slot list).
void KeepBoneBounds(Mesh& mesh, const int32_t* boneSlots, BoneHierarchyCache& cache)
{
    if (!mesh.HasBoneWeights())
        return;
    const dynamic_array<MinMaxAABB>& boxes = mesh.GetCachedBoneBounds();
    for (uint32_t j = 0; j < boxes.size(); ++j)
    {
        // A bone without vertices must not count: its box has no valid minimum and maximum and
        // would spoil the union of the others. Skipping it is why each kept box carries its own
        // slot number.
        if (IsEmptySkinnedBoneBox(boxes[j]))
            continue;
        // The j + 1 case fits the animator path, where the matrices are written from slot 1 on:
        // bone 0 reads slot 1, bone 4 reads slot 5.
        cache.boneBoundsSlots.push_back(boneSlots != nullptr ? boneSlots[j] : int32_t(j + 1));
        cache.boneBounds.push_back(AABB((boxes[j].m_Min + boxes[j].m_Max) * 0.5f, (boxes[j].m_Max - boxes[j].m_Min) * 0.5f));
    }
}

Matrix4x4f LocalMatrix(const TransformHierarchy& hierarchy, int index)
{
    // The node's matrix relative to its parent; Evaluate chains these down the tree.
    const TransformTRS& trs = hierarchy.localTRS[index];
    Matrix4x4f m;
    m.SetTRS(trs.t, trs.q, trs.s);
    return m;
}
}

bool BoneHierarchyCache::MatchesHierarchy(const TransformHierarchy* current) const
{
    // Pointers are compared before anything is read through the kept one, so a renderer that moved
    // to another hierarchy is refused without touching the old one.
    if (current != hierarchy || hierarchy == nullptr)
        return false;
    const TransformHierarchy& h = *hierarchy;
    if (rootIndex < 0 || rootIndex >= h.capacity)
        return false;
    // Slots built from the tree: none in an animator-driven cache.
    for (size_t j = 1; j < hierarchyIndices.size(); ++j)
    {
        // Index, transform and parent must all agree: a node index can be taken over by another
        // transform, and the same transform can get a new parent. Slot 0 stands for no node, so a
        // slot whose parent is slot 0 must have parent index -1 in the tree.
        const int32_t index = hierarchyIndices[j];
        if (index < 0 || index >= h.capacity || h.transforms[index] != slotTransforms[j])
            return false;
        const int32_t parent = parentSlots[j] == 0 ? -1 : hierarchyIndices[size_t(parentSlots[j])];
        if (h.parentIndex[index] != parent)
            return false;
    }
    if (animatorDriven)
    {
        // The animator's node is checked as the bones are, because the kept request names it by
        // hierarchy and index alone.
        const int32_t animator = animatorSkinning.index;
        if (animatorSkinning.hierarchy != hierarchy || animator < 0 || animator >= h.capacity || h.transforms[animator] != animatorTransform)
            return false;
    }
    return h.transforms[rootIndex] == slotTransforms[0];
}

void BoneHierarchyCache::Evaluate(const Matrix4x4f& base, Matrix4x4f* out) const
{
    // Slot 0 takes the base, and a parent has a lower slot than its children, so one forward walk
    // finds each parent's matrix ready. With an identity base the results are world matrices; with
    // worldToLocal they come out relative to that space.
    out[0] = base;
    for (uint32_t j = 1; j < GetTransformCount(); ++j)
    {
        const Matrix4x4f local = LocalMatrix(*hierarchy, hierarchyIndices[j]);
        MultiplyMatrices4x4(&out[parentSlots[j]], &local, &out[j]);
    }
}

void CountedBitSet::SetCountedBit(int slot, bool value)
{
    // Slot 37 is bit 5 of word 1. The count moves only when the bit really flips, so setting a bit
    // twice leaves GetCount right. The slot must lie within the size last given to Resize.
    uint32_t& word = m_Words[size_t(slot) >> 5];
    const uint32_t bit = 1u << (slot & 31);
    if (value && (word & bit) == 0)
        ++m_Count;
    else if (!value && (word & bit) != 0)
        --m_Count;
    word = value ? (word | bit) : (word & ~bit);
}

void CountedBitSet::ClearAll()
{
    for (uint32_t& word : m_Words)
        word = 0;
    m_Count = 0;
}

namespace
{
int s_RendererHierarchySystem = -1;
int s_RootHierarchySystem = -1;

// Robert Jenkins' 32-bit integer mix.
uint32_t RootHash(int32_t key)
{
    // Unsigned arithmetic, so the additions and shifts wrap; negative instance ids hash like any
    // other value.
    uint32_t a = uint32_t(key);
    a = (a + 0x7ed55d16u) + (a << 12);
    a = (a ^ 0xc761c23cu) ^ (a >> 19);
    a = (a + 0x165667b1u) + (a << 5);
    a = (a + 0xd3a2646cu) ^ (a << 9);
    a = (a + 0xfd7046c5u) + (a << 3);
    a = (a ^ 0xb55a4f09u) ^ (a >> 16);
    return a;
}

int BucketOf(int32_t key)
{
    // The mask keeps the low bits of the hash, which reaches every bucket only while
    // kRootBucketCount is a power of two.
    return int(RootHash(key) & uint32_t(SkinnedMeshRendererManager::kRootBucketCount - 1));
}

void SetInterest(Transform* transform, int system, bool interested)
{
    // Callers pass what they have: a transform already gone, one without a hierarchy, or a system
    // id of -1 from before registration or after StaticDestroy make this do nothing.
    if (transform == nullptr || system < 0 || transform->GetHierarchyInternal() == nullptr)
        return;
    GetTransformHierarchyChangeDispatch().SetSystemInterested(*transform->GetHierarchyInternal(), transform->GetHierarchyIndexInternal(), system,
        interested);
}

Transform* TransformOfGameObject(int32_t instanceID)
{
    // Caches keep the root's id and not its pointer, so the object is looked up anew and its type
    // checked; a root that is gone gives null, which SetInterest accepts.
    Object* object = Object::IDToPointer(instanceID);
    GameObject* gameObject = object != nullptr && object->Is<GameObject>() ? static_cast<GameObject*>(object) : nullptr;
    return gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
}

SkinnedMeshRenderer* FirstSkinnedRenderer(const TransformRef& ref)
{
    Transform* transform = ref.hierarchy->transforms[ref.index];
    GameObject* object = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return object != nullptr ? object->QueryComponent<SkinnedMeshRenderer>() : nullptr;
}
}

SkinnedRootFrame ComputeSkinnedRootFrame(TransformRef root, bool skinned, bool multiBoneWeights)
{
    // Reads the pieces from the tree and leaves the choice of drawing matrix to the other
    // overload, which also serves callers that hold them already.
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(root, position, rotation);
    return ComputeSkinnedRootFrame(GetWorldScaleType(root), GetLocalToWorldMatrix(root), position, rotation, skinned, multiBoneWeights);
}

SkinnedRootFrame ComputeSkinnedRootFrame(uint32_t type, const Matrix4x4f& rootMatrix, const Vector3f& position, const Quaternionf& rotation,
    bool skinned, bool multiBoneWeights)
{
    SkinnedRootFrame frame;
    frame.rootMatrix = rootMatrix;
    frame.rootToDrawing = Matrix4x4f::identity;
    // A scaled renderer that is not treated as skinned draws with the root's full matrix, so the
    // root box is already in drawing space and rootToDrawing stays identity.
    if (type != kNoScaleTransform && !skinned)
    {
        frame.world = frame.rootMatrix;
        frame.transformType = type;
    }
    else
    {
        // Otherwise the drawing matrix has rotation and position alone. The scale is left to the
        // skin palette, so of the type just the odd-negative flag survives.
        frame.world.SetTR(position, rotation);
        frame.transformType = type & kOddNegativeScaleTransform;
        // Example: a root at (5, 0, 0), unrotated, with scale 2 gives a rootToDrawing that scales
        // by 2 and does not move. A root box of extent 1 around the origin becomes a local box of
        // extent 2, and a world box of extent 2 around (5, 0, 0).
        if (type != kNoScaleTransform)
        {
            // X = [R^-1 M3 | R^-1 (t(M) - p)]: the root's scale, seen from the drawing matrix.
            const Vector3f axes[3] = {frame.world.GetAxisX(), frame.world.GetAxisY(), frame.world.GetAxisZ()};
            Vector3f inverse[3];
            SafeInverse3x3(axes, inverse);
            const auto apply = [&inverse](const Vector3f& v) { return inverse[0] * v.x + inverse[1] * v.y + inverse[2] * v.z; };
            const Matrix4x4f& m = frame.rootMatrix;
            const Vector3f columns[3] = {apply(m.GetAxisX()), apply(m.GetAxisY()), apply(m.GetAxisZ())};
            const Vector3f translation = apply(m.GetPosition() - position);
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    frame.rootToDrawing.Get(r, c) = columns[c][r];
            frame.rootToDrawing.SetPosition(translation);
        }
    }
    // Set after both branches, so it holds whatever scale the root itself has.
    if (multiBoneWeights)
        frame.transformType |= kNonUniformScaleTransform;
    return frame;
}

void SkinnedBoxesFromRootBox(const SkinnedRootFrame& frame, const AABB& rootBox, AABB& world, AABB& local)
{
    // Both boxes come from the same root box: one through the full root matrix, one through the
    // scale that the drawing matrix lacks. Deriving the local box from the world box would enlarge
    // it under rotation.
    TransformAABB(rootBox, frame.rootMatrix, world);
    TransformAABB(rootBox, frame.rootToDrawing, local);
}

void SkinnedBoxesFromWorldBox(const SkinnedRootFrame& frame, const AABB& worldBox, AABB& world, AABB& local)
{
    world = worldBox;
    // Into the space of the matrix the renderer draws with, so that the local box and the world
    // matrix give the world box back.
    const Vector3f axes[3] = {frame.world.GetAxisX(), frame.world.GetAxisY(), frame.world.GetAxisZ()};
    Vector3f inverse[3];
    SafeInverse3x3(axes, inverse);
    Matrix4x4f toLocal = Matrix4x4f::identity;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            toLocal.Get(r, c) = inverse[c][r];
    // The position is taken off before the inverse axes are applied, so toLocal needs no
    // translation. With the drawing matrix at (10, 0, 0) and unrotated, a world box centred at
    // (12, 0, 0) gets the local centre (2, 0, 0).
    const Vector3f offset = worldBox.m_Center - frame.world.GetPosition();
    const AABB relative(offset, worldBox.m_Extent);
    TransformAABB(relative, toLocal, local);
}

void StampPreviousWorldMatrix(RendererTransformInfo& info, int32_t frameStamp, const Matrix4x4f& savedWorld)
{
    // The first update under a stamp decides the previous matrix; later ones in the same frame
    // keep it. If A becomes B and then C within one stamp, the previous matrix stays A and not B.
    if (info.stamp == frameStamp)
        return;
    // A stamp of -1 marks a renderer that has no earlier matrix: the current one is taken, so its
    // first frame shows no motion. Callers must therefore save the world matrix before they update
    // it and call this afterwards.
    info.previousWorldMatrix = info.stamp == -1 ? info.worldMatrix : savedWorld;
    info.hasPrevious = true;
    info.stamp = frameStamp;
}

SkinnedMeshRendererManager& GetSkinnedMeshRendererManager()
{
    // Creation takes no lock. The dispatch jobs call this as well, but PrepareDispatch or
    // PrepareSingleDispatch has made the manager before it hands them a context.
    if (s_SkinnedMeshRendererManager == nullptr)
        SkinnedMeshRendererManager::StaticInitialize();
    return *s_SkinnedMeshRendererManager;
}

void SkinnedMeshRendererManager::StaticInitialize()
{
    if (s_SkinnedMeshRendererManager != nullptr)
        return;
    s_SkinnedMeshRendererManager = ZIZAV_NEW(SkinnedMeshRendererManager, kMemRenderer)();
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    // Two systems, because they answer different changes: this one watches the renderer's own
    // transform and dirties that renderer, the second watches the common root of the bones and
    // drops the caches filed under it.
    s_RendererHierarchySystem = dispatch.RegisterSystem("SkinnedMeshRendererManager::kHierarchySystemInvalidationRenderer", 1,
        &SkinnedMeshRendererManager::OnRendererHierarchyChanged);
    s_RootHierarchySystem =
        dispatch.RegisterSystem("SkinnedMeshRendererManager::kHierarchySystemInvalidationRoot", 15, &SkinnedMeshRendererManager::OnRootHierarchyChanged);
}

void SkinnedMeshRendererManager::StaticDestroy()
{
    if (s_SkinnedMeshRendererManager == nullptr)
        return;
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    if (s_RendererHierarchySystem >= 0)
        dispatch.UnregisterSystem(s_RendererHierarchySystem);
    if (s_RootHierarchySystem >= 0)
        dispatch.UnregisterSystem(s_RootHierarchySystem);
    // The ids go back to -1 so that SetInterest stays quiet from here on and a later
    // StaticInitialize registers afresh.
    s_RendererHierarchySystem = s_RootHierarchySystem = -1;
    ZIZAV_DELETE(s_SkinnedMeshRendererManager, kMemRenderer);
    s_SkinnedMeshRendererManager = nullptr;
}

SkinnedMeshRendererManager::SkinnedMeshRendererManager()
    : m_Renderers(kMemRenderer)
    , m_Caches(kMemRenderer)
    , m_NextInBucket(kMemRenderer)
    , m_FreeSlots(kMemRenderer)
{
    // Chains hold slot numbers and 0 is a real slot, so -1 marks an empty bucket and the end of a
    // chain.
    for (int32_t& head : m_RootBuckets)
        head = -1;
}

SkinnedMeshRendererManager::~SkinnedMeshRendererManager()
{
    // The hierarchy systems are gone by now: the caches are only freed.
    for (BoneHierarchyCache*& cache : m_Caches)
    {
        if (cache != nullptr)
            ZIZAV_DELETE(cache, kMemRenderer);
        cache = nullptr;
    }
}

int SkinnedMeshRendererManager::SlotOf(const SkinnedMeshRenderer& renderer) const
{
    const int slot = renderer.GetManagerSlot();
    // The number kept in the renderer counts only if the slot points back at that renderer; a
    // stale number, or one since given to another renderer, reads as not registered.
    return slot >= 0 && slot < m_SlotCount && m_Renderers[slot] == &renderer ? slot : -1;
}

void SkinnedMeshRendererManager::AddRenderer(SkinnedMeshRenderer& renderer)
{
    if (SlotOf(renderer) != -1)
        return;
    int slot;
    // The most recently freed slot first.
    if (!m_FreeSlots.empty())
    {
        // A freed slot had its bits cleared by RemoveRenderer, so nothing of the former renderer,
        // such as its visibility, carries over.
        slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
    }
    else
    {
        slot = m_SlotCount++;
        // The three arrays and the five bit sets are indexed by the same slot and must grow
        // together.
        m_Renderers.push_back(nullptr);
        m_Caches.push_back(nullptr);
        m_NextInBucket.push_back(-1);
        for (CountedBitSet* set : {&m_DirtySet, &m_VisibleSet, &m_OffscreenUpdateSet, &m_ActiveSet, &m_PendingSet})
            set->Resize(m_SlotCount);
    }
    m_Renderers[slot] = &renderer;
    m_Caches[slot] = nullptr;
    m_NextInBucket[slot] = -1;
    // A new slot starts dirty, so the next pass tries to build its cache.
    m_DirtySet.SetCountedBit(slot, true);
    renderer.SetManagerSlot(slot);
    // The offscreen bit goes in before UpdateActiveBit, which reads it, and the renderer must
    // already stand in its slot for the root bone test.
    m_OffscreenUpdateSet.SetCountedBit(slot, renderer.GetUpdateWhenOffscreen());
    UpdateActiveBit(slot);
    ++m_Count;
}

void SkinnedMeshRendererManager::RemoveRenderer(SkinnedMeshRenderer& renderer)
{
    const int slot = SlotOf(renderer);
    if (slot == -1)
        return;
    // Released while the slot still names its renderer, since the release reaches the renderer's
    // transform through it to end the interest in its changes.
    ReleaseCache(slot);
    // The bits must go before the slot is emptied for others: the loops over the dirty and visible
    // sets use the slot's renderer without testing it for null.
    for (CountedBitSet* set : {&m_DirtySet, &m_VisibleSet, &m_OffscreenUpdateSet, &m_ActiveSet, &m_PendingSet})
        set->SetCountedBit(slot, false);
    m_Renderers[slot] = nullptr;
    m_NextInBucket[slot] = -1;
    m_FreeSlots.push_back(slot);
    renderer.SetManagerSlot(-1);
    --m_Count;
}

void SkinnedMeshRendererManager::UpdateActiveBit(int slot)
{
    const SkinnedMeshRenderer& renderer = *m_Renderers[slot];
    // Derived from three inputs, so whoever changes the root bone, the visibility or the offscreen
    // flag has to call this again. A renderer with a root bone stays active even when unseen, as
    // the bone can move while the renderer's own transform does not.
    m_ActiveSet.SetCountedBit(slot, renderer.HasRootBone() || m_VisibleSet.Test(slot) || m_OffscreenUpdateSet.Test(slot));
}

void SkinnedMeshRendererManager::SetDirty(int slot)
{
    // Marking and releasing go together: the bit alone would hide the old cache from UsableCache
    // but leave it chained and its transforms watched until the rebuild.
    m_DirtySet.SetCountedBit(slot, true);
    ReleaseCache(slot);
    // The root bone may have been what changed.
    UpdateActiveBit(slot);
}

void SkinnedMeshRendererManager::SetDirty(SkinnedMeshRenderer& renderer)
{
    if (const int slot = SlotOf(renderer); slot != -1)
        SetDirty(slot);
}

void SkinnedMeshRendererManager::RefreshUpdateWhenOffscreen(SkinnedMeshRenderer& renderer)
{
    SetUpdateWhenOffscreen(renderer, renderer.GetUpdateWhenOffscreen());
}

void SkinnedMeshRendererManager::SetCachedLocalBounds(SkinnedMeshRenderer& renderer, const AABB& bounds)
{
    const int slot = SlotOf(renderer);
    // Spares a rebuild when just the stored box changes. A dirty slot needs nothing here, because
    // InitCacheHeader reads the renderer's stored box when the cache is built.
    if (slot != -1 && !m_DirtySet.Test(slot) && m_Caches[slot] != nullptr)
        m_Caches[slot]->localBounds = bounds;
}

void SkinnedMeshRendererManager::SetUpdateWhenOffscreen(SkinnedMeshRenderer& renderer, bool flag)
{
    const int slot = SlotOf(renderer);
    if (slot == -1)
        return;
    // The cache was built for one source of bounds, the stored box or the bones, so a change of
    // the flag makes it useless. SetDirty computes the active bit from the old flag, hence the
    // second UpdateActiveBit below.
    SetDirty(slot);
    m_OffscreenUpdateSet.SetCountedBit(slot, flag);
    UpdateActiveBit(slot);
}

void SkinnedMeshRendererManager::SetVisible(SkinnedMeshRenderer& renderer, bool visible)
{
    const int slot = SlotOf(renderer);
    if (slot == -1)
        return;
    // Nothing in a cache depends on visibility, so the slot does not become dirty.
    m_VisibleSet.SetCountedBit(slot, visible);
    UpdateActiveBit(slot);
}

bool SkinnedMeshRendererManager::IsDirty(const SkinnedMeshRenderer& renderer) const
{
    const int slot = SlotOf(renderer);
    return slot != -1 && m_DirtySet.Test(slot);
}

bool SkinnedMeshRendererManager::IsVisible(const SkinnedMeshRenderer& renderer) const
{
    const int slot = SlotOf(renderer);
    return slot != -1 && m_VisibleSet.Test(slot);
}

bool SkinnedMeshRendererManager::IsActive(const SkinnedMeshRenderer& renderer) const
{
    const int slot = SlotOf(renderer);
    return slot != -1 && m_ActiveSet.Test(slot);
}

bool SkinnedMeshRendererManager::HasCache(const SkinnedMeshRenderer& renderer) const
{
    const int slot = SlotOf(renderer);
    return slot != -1 && m_Caches[slot] != nullptr;
}

int SkinnedMeshRendererManager::CountCachesUnderRoot(int32_t rootInstanceID) const
{
    int count = 0;
    for (int slot = m_RootBuckets[BucketOf(rootInstanceID)]; slot != -1; slot = m_NextInBucket[slot])
        count += m_Caches[slot]->rootInstanceID == rootInstanceID ? 1 : 0;
    return count;
}

void SkinnedMeshRendererManager::InsertCache(int slot, BoneHierarchyCache* cache)
{
    m_Caches[slot] = cache;
    int32_t& head = m_RootBuckets[BucketOf(cache->rootInstanceID)];
    bool rootWatched = false;
    // The scan comes before the slot is linked, or it would find the new cache itself and never
    // register the root. With two caches under one root, the first turns the interest on and the
    // second finds it on.
    for (int other = head; other != -1 && !rootWatched; other = m_NextInBucket[other])
        rootWatched = m_Caches[other]->rootInstanceID == cache->rootInstanceID;
    if (!rootWatched)
        SetInterest(TransformOfGameObject(cache->rootInstanceID), s_RootHierarchySystem, true);
    if (cache->rendererTransform.hierarchy != nullptr && s_RendererHierarchySystem >= 0)
        GetTransformHierarchyChangeDispatch().SetSystemInterested(
            *cache->rendererTransform.hierarchy, cache->rendererTransform.index, s_RendererHierarchySystem, true);
    m_NextInBucket[slot] = head;
    head = slot;
}

void SkinnedMeshRendererManager::ReleaseCache(int slot)
{
    BoneHierarchyCache* cache = m_Caches[slot];
    if (cache == nullptr)
        return;
    const int32_t key = cache->rootInstanceID;
    // The walk holds the address of the link and not the slot, so the head and the middle of a
    // chain are cut the same way. In 4, 2, 7 the release of 2 stops at the link stored for 4 and
    // writes 7 into it.
    int32_t* link = &m_RootBuckets[BucketOf(key)];
    while (*link != -1 && *link != slot)
        link = &m_NextInBucket[*link];
    if (*link == slot)
        *link = m_NextInBucket[slot];
    m_NextInBucket[slot] = -1;
    // Asked after the unlinking, so the released cache does not count itself; the root stays
    // watched until its last cache goes.
    bool rootStillUsed = false;
    for (int other = m_RootBuckets[BucketOf(key)]; other != -1 && !rootStillUsed; other = m_NextInBucket[other])
        rootStillUsed = m_Caches[other]->rootInstanceID == key;
    if (!rootStillUsed)
        SetInterest(TransformOfGameObject(key), s_RootHierarchySystem, false);
    SetInterest(m_Renderers[slot] != nullptr ? m_Renderers[slot]->GetLiveTransform() : nullptr, s_RendererHierarchySystem, false);
    // Freed last: walks along a chain read the cache of each slot they meet, so a slot must leave
    // its chain before it loses its cache.
    ZIZAV_DELETE(cache, kMemRenderer);
    m_Caches[slot] = nullptr;
}

void SkinnedMeshRendererManager::InvalidateRoot(int32_t rootInstanceID)
{
    // Does for a whole root what ReleaseCache does for one slot, in a single walk. After a removal
    // the link already names the next slot, so it moves on only past entries of other roots; the
    // interest in the root is dropped once, at the end.
    int32_t* link = &m_RootBuckets[BucketOf(rootInstanceID)];
    while (*link != -1)
    {
        const int slot = *link;
        if (m_Caches[slot]->rootInstanceID != rootInstanceID)
        {
            link = &m_NextInBucket[slot];
            continue;
        }
        m_DirtySet.SetCountedBit(slot, true);
        SetInterest(m_Renderers[slot]->GetLiveTransform(), s_RendererHierarchySystem, false);
        ZIZAV_DELETE(m_Caches[slot], kMemRenderer);
        m_Caches[slot] = nullptr;
        *link = m_NextInBucket[slot];
        m_NextInBucket[slot] = -1;
    }
    SetInterest(TransformOfGameObject(rootInstanceID), s_RootHierarchySystem, false);
}

void SkinnedMeshRendererManager::OnRendererHierarchyChanged(const TransformRef* transforms, int count)
{
    if (s_SkinnedMeshRendererManager == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        if (SkinnedMeshRenderer* renderer = FirstSkinnedRenderer(transforms[i]))
            s_SkinnedMeshRendererManager->SetDirty(*renderer);
}

void SkinnedMeshRendererManager::OnRootHierarchyChanged(const TransformRef* transforms, int count)
{
    if (s_SkinnedMeshRendererManager == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        Transform* transform = transforms[i].hierarchy->transforms[transforms[i].index];
        // The game object's id is the key that InitCacheHeader files caches under, so it finds the
        // caches without searching the tree.
        if (GameObject* object = transform != nullptr ? transform->GetGameObjectPtr() : nullptr)
            s_SkinnedMeshRendererManager->InvalidateRoot(object->GetInstanceID());
    }
}

bool SkinnedMeshRendererManager::BoundsFromBones(int slot) const
{
    const Mesh* mesh = m_Renderers[slot]->GetCachedMesh();
    // A missing mesh counts as bounds from bones; BuildBoneCache then refuses it, which leaves
    // such a renderer to the full routine. A mesh without weights has no bone boxes and uses the
    // stored box.
    return m_OffscreenUpdateSet.Test(slot) && (mesh == nullptr || mesh->HasBoneWeights());
}

bool SkinnedMeshRendererManager::RebuildCache(int slotIndex)
{
    SkinnedMeshRenderer& renderer = *m_Renderers[slotIndex];
    // A box kept in the renderer is made by the component's full routine first. A box from the
    // bones needs none, and the full routine leaves the stored one dirty while it makes that box:
    // waiting for it would keep such a renderer off the cache for good.
    if (renderer.IsStoredAABBDirty() && !BoundsFromBones(slotIndex))
        return false;
    const Mesh* mesh = renderer.GetCachedMesh();
    // Bind poses without listed bones mean that an animator holds the bones' matrices, so the
    // cache keeps a request to it in place of tree nodes.
    if (renderer.GetBoneCount() == 0 && mesh != nullptr && mesh->GetBindPoseCount() != 0)
        return BuildAnimatorCache(slotIndex);
    return BuildBoneCache(slotIndex);
}

// Fills what both kinds of cache share. The renderer must be registered, with a live transform
// whose hierarchy also holds the root bone: rootIndex is read in the renderer's own hierarchy.
void SkinnedMeshRendererManager::InitCacheHeader(BoneHierarchyCache& cache, SkinnedMeshRenderer& renderer, Transform* rootTransform) const
{
    Transform& root = renderer.GetRootBoneTransform();
    Transform* own = renderer.GetLiveTransform();
    cache.rendererTransform = own->GetTransformRef();
    cache.hierarchy = own->GetHierarchyInternal();
    cache.rootIndex = root.GetHierarchyIndexInternal();
    cache.animatorDriven = false;
    cache.hasResolvedBone = false;
    cache.skinned = renderer.IsTreatedAsSkinned();
    // Kept as a flag because the frame computation needs to know just whether vertices may blend
    // several bones.
    cache.multiBoneWeights = renderer.GetBonesPerVertex() != 1;
    cache.boundsFromBones = BoundsFromBones(SlotOf(renderer));
    cache.localBounds = renderer.GetStoredAABB();
    // Slot 0 keeps the root's transform, which the cache checks before use.
    cache.slotTransforms.push_back(&root);
    GameObject* rootObject = rootTransform != nullptr ? rootTransform->GetGameObjectPtr() : nullptr;
    cache.rootInstanceID = rootObject != nullptr ? rootObject->GetInstanceID() : 0;
}

bool SkinnedMeshRendererManager::BuildBoneCache(int slotIndex)
{
    SkinnedMeshRenderer& renderer = *m_Renderers[slotIndex];
    Transform* own = renderer.GetLiveTransform();
    if (own == nullptr || own->GetHierarchyInternal() == nullptr)
        return false;
    TransformHierarchy& h = *own->GetHierarchyInternal();
    Transform& root = renderer.GetRootBoneTransform();
    // A cache addresses nodes by index within a single hierarchy, so a root or a bone from another
    // tree rules it out.
    if (root.GetHierarchyInternal() != &h)
        return false;
    Mesh* mesh = renderer.GetCachedMesh();
    const uint32_t boneCount = renderer.GetBoneCount();
    // A missing bone keeps -1 through the build and does not stop it.
    std::vector<int32_t> boneIndices(boneCount, -1);
    // The common root climbs from the root until it holds every bone.
    const auto holds = [&h](int32_t ancestor, int32_t index) {
        for (int32_t at = index; at != -1; at = h.parentIndex[at])
            if (at == ancestor)
                return true;
        return false;
    };
    int32_t common = root.GetHierarchyIndexInternal();
    for (uint32_t i = 0; i < boneCount; ++i)
    {
        Transform* bone = renderer.GetBone(i);
        if (bone == nullptr)
            continue;
        if (bone->GetHierarchyInternal() != &h)
            return false;
        boneIndices[i] = bone->GetHierarchyIndexInternal();
        // Example: root node 3 and bone node 5 are both children of node 1. Node 3 does not hold
        // 5, so the search climbs to 1, which does. It ends at -1 when no single node holds them
        // all, and the cache then has no root object.
        while (common != -1 && !holds(common, boneIndices[i]))
            common = h.parentIndex[common];
    }
    const bool boundsFromBones = BoundsFromBones(slotIndex);
    // The last refusal stands before the allocation, so nothing has to be freed on the way out.
    if (boundsFromBones && (mesh == nullptr || !CanKeepBoneBounds(*mesh, boneCount)))
        return false;

    BoneHierarchyCache* cache = ZIZAV_NEW(BoneHierarchyCache, kMemRenderer)(kMemRenderer);
    InitCacheHeader(*cache, renderer, common != -1 ? h.transforms[common] : nullptr);
    // Fillers for slot 0, whose transform the header has pushed already; they keep the three slot
    // arrays the same length.
    cache->hierarchyIndices.push_back(0);
    cache->parentSlots.push_back(0);
    // Maps a node index to its slot, -1 while unplaced, so an ancestor shared by several bones
    // gets one slot and is evaluated once.
    std::vector<int32_t> slotOf(size_t(h.capacity), -1);
    std::vector<int32_t> pending;
    for (uint32_t i = 0; i < boneCount; ++i)
    {
        // Ancestors first: climb to the first entry already placed, then place on the way down.
        for (int32_t at = boneIndices[i]; at != -1 && slotOf[size_t(at)] == -1; at = h.parentIndex[at])
        {
            pending.push_back(at);
            slotOf[size_t(at)] = 0;
        }
        while (!pending.empty())
        {
            const int32_t index = pending.back();
            pending.pop_back();
            const int32_t parent = h.parentIndex[index];
            slotOf[size_t(index)] = int32_t(cache->hierarchyIndices.size());
            cache->hierarchyIndices.push_back(index);
            // A node at the top of the tree hangs from slot 0 and so receives the base matrix.
            cache->parentSlots.push_back(parent == -1 ? 0 : slotOf[size_t(parent)]);
            cache->slotTransforms.push_back(h.transforms[index]);
        }
    }
    cache->boneSlots.resize_uninitialized(boneCount);
    for (uint32_t i = 0; i < boneCount; ++i)
    {
        // A missing bone reads slot 0, the base itself. If no bone at all is found,
        // hasResolvedBone stays false and the matrix functions report failure although they filled
        // their output.
        cache->boneSlots[i] = boneIndices[i] == -1 ? 0 : slotOf[size_t(boneIndices[i])];
        cache->hasResolvedBone = cache->hasResolvedBone || boneIndices[i] != -1;
    }
    if (boundsFromBones)
        KeepBoneBounds(*mesh, cache->boneSlots.data(), *cache);
    InsertCache(slotIndex, cache);
    return true;
}

bool SkinnedMeshRendererManager::BuildAnimatorCache(int slotIndex)
{
    SkinnedMeshRenderer& renderer = *m_Renderers[slotIndex];
    Transform* own = renderer.GetLiveTransform();
    Mesh* mesh = renderer.GetCachedMesh();
    if (own == nullptr || own->GetHierarchyInternal() == nullptr || mesh == nullptr)
        return false;
    TransformHierarchy& h = *own->GetHierarchyInternal();
    const uint32_t bones = mesh->GetBindPoseCount();
    // Kept: the request is handed to the animation system whenever the bones' matrices are needed.
    AnimatorSkinningRequest request;
    // Asked for world matrices and without release after use, because the same request serves
    // until the cache is dropped.
    if (!renderer.PrepareAnimatorSkinningRequest(request, bones, false, kAnimatorSkinningWorld, false))
        return false;
    // The animator's node is read by index from the renderer's hierarchy below, so it has to lie
    // in that very tree.
    if (request.hierarchy != &h || request.index < 0 || request.index >= h.capacity)
        return false;
    // The renderer's box is placed by its root transform, which must be in the same tree.
    Transform& root = renderer.GetRootBoneTransform();
    if (root.GetHierarchyInternal() != &h)
        return false;
    const bool boundsFromBones = BoundsFromBones(slotIndex);
    if (boundsFromBones && !CanKeepBoneBounds(*mesh, bones))
        return false;

    BoneHierarchyCache* cache = ZIZAV_NEW(BoneHierarchyCache, kMemRenderer)(kMemRenderer);
    Transform* animatorTransform = h.transforms[request.index];
    InitCacheHeader(*cache, renderer, animatorTransform);
    cache->animatorDriven = true;
    cache->animatorBoneCount = bones;
    // The node list is copied and the request pointed at the copy, so the kept request does not
    // depend on the list it was given. The vector must not change size afterwards, or that pointer
    // would dangle.
    cache->animatorBoneNodes.assign(request.boneNodes, request.boneNodes + request.boneCount);
    request.boneNodes = cache->animatorBoneNodes.data();
    // The output belongs to a single use; UpdateTransformInfo sets it in its own copy of the
    // request.
    request.outputMatrices = nullptr;
    cache->animatorSkinning = request;
    cache->animatorTransform = animatorTransform;
    if (boundsFromBones)
        KeepBoneBounds(*mesh, nullptr, *cache);
    InsertCache(slotIndex, cache);
    return true;
}

bool SkinnedMeshRendererManager::AnimatorCacheIsCurrent(int slot) const
{
    const BoneHierarchyCache& cache = *m_Caches[slot];
    SkinnedMeshRenderer& renderer = *m_Renderers[slot];
    AnimatorSkinningRequest now;
    // Compares by asking again: a fresh request shows whether the animator is still there and
    // would still answer with the same nodes.
    if (!renderer.PrepareAnimatorSkinningRequest(now, cache.animatorBoneCount, false, kAnimatorSkinningWorld, false))
        return false;
    const AnimatorSkinningRequest& kept = cache.animatorSkinning;
    // The bone counts are compared before the node lists, which keeps the comparison within the
    // kept list.
    return now.animator == kept.animator && now.animatorInstanceID == kept.animatorInstanceID && now.rootNode == kept.rootNode &&
           now.hierarchy == kept.hierarchy && now.index == kept.index && now.boneCount == kept.boneCount &&
           std::equal(now.boneNodes, now.boneNodes + now.boneCount, cache.animatorBoneNodes.begin());
}

void SkinnedMeshRendererManager::RebuildDirtyCaches()
{
    m_DirtySet.ForEach(m_SlotCount, [this](int slot) {
        // The bit is cleared on success alone, so a renderer that cannot have a cache yet stays on
        // the full routine and is tried again at the next pass.
        if (RebuildCache(slot))
            m_DirtySet.SetCountedBit(slot, false);
    });
}

const BoneHierarchyCache* SkinnedMeshRendererManager::UsableCache(const SkinnedMeshRenderer& renderer) const
{
    const int slot = SlotOf(renderer);
    // Checked on each use and not just at the start of a pass, since the tree can differ by the
    // time the cache is read. Null tells the caller to take the transforms instead.
    const BoneHierarchyCache* cache = slot != -1 && !m_DirtySet.Test(slot) ? m_Caches[slot] : nullptr;
    if (cache == nullptr || (!cache->boundsFromBones && renderer.IsStoredAABBDirty()))
        return nullptr;
    Transform* own = renderer.GetLiveTransform();
    return own != nullptr && cache->MatchesHierarchy(own->GetHierarchyInternal()) ? cache : nullptr;
}

void SkinnedMeshRendererManager::PreparePass()
{
    // A tree changed under a cache in a way no structure change reports (the cache is checked
    // before use): it is dropped and rebuilt.
    // So is an animator-driven one whose animator went or changed its bones: the jobs only hand
    // the kept request on.
    for (int slot = 0; slot < m_SlotCount; ++slot)
        if (m_Caches[slot] != nullptr &&
            (UsableCache(*m_Renderers[slot]) == nullptr || (m_Caches[slot]->animatorDriven && !AnimatorCacheIsCurrent(slot))))
            SetDirty(slot);
    RebuildDirtyCaches();
}

void SkinnedMeshRendererManager::MarkActivePending()
{
    // The bits have to be set before PrepareDispatch, which looks at their count to decide whether
    // the pass tracks visits and so whether the finish handles pending slots.
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    // Active slots are refreshed this pass whether or not their own transform moved: bones move
    // without it.
    manager.m_ActiveSet.ForEach(manager.m_SlotCount, [&manager](int slot) { manager.m_PendingSet.SetCountedBit(slot, true); });
}

SkinnedDispatchContext* SkinnedMeshRendererManager::AllocateContext(RendererScene& scene, MemLabelId label, int dirtyCapacity, bool trackVisits)
{
    constexpr size_t kLine = 64;
    const auto alignUp = [](size_t value) { return (value + kLine - 1) / kLine * kLine; };
    // One flag word and then a bit per slot: 40 slots take 3 words, the flag and two words of
    // bits.
    const size_t setWords = (static_cast<size_t>(m_SlotCount) + 31) / 32 + 1;
    size_t size = alignUp(sizeof(SkinnedDispatchContext));
    const size_t setsAt = size;
    // One block holds the context, the jobs' visited sets and the list of uncached renderers, so a
    // pass makes one allocation and one release. The sets and the list begin on 64-byte
    // boundaries: a size of 65 rounds up to 128, while 64 stays.
    if (trackVisits)
        size = alignUp(size + SkinnedDispatchContext::kJobCount * setWords * sizeof(uint32_t));
    const size_t dirtyAt = size;
    size += static_cast<size_t>(dirtyCapacity) * sizeof(SkinnedMeshRenderer*);
    uint8_t* block = static_cast<uint8_t*>(MemAlloc(size, kLine, label, kAllocateOptionNone, __FILE__, __LINE__));
    // Only the context is constructed; the finish calls its destructor by hand and frees the block
    // with the label it was allocated with.
    SkinnedDispatchContext* context = new (block) SkinnedDispatchContext();
    context->sceneBounds = scene.GetNodeCount() > 0 ? &scene.GetNode(0) : nullptr;
    context->frameStamp = -1;
    context->dirtyRenderers = reinterpret_cast<SkinnedMeshRenderer**>(block + dirtyAt);
    context->dirtyCapacity = dirtyCapacity;
    context->slotCount = m_SlotCount;
    context->trackVisits = trackVisits ? 1 : 0;
    if (trackVisits)
        for (int job = 0; job < SkinnedDispatchContext::kJobCount; ++job)
        {
            context->jobVisitedSets[job] = reinterpret_cast<uint32_t*>(block + setsAt) + static_cast<size_t>(job) * setWords;
            // Clearing the flag word is enough. The bits stay uninitialized until a job first uses
            // its set, and the finish skips sets whose flag is still 0.
            context->jobVisitedSets[job][0] = 0;
        }
    return context;
}

RendererDispatchContext* SkinnedMeshRendererManager::PrepareDispatch(RendererScene& scene, MemLabelId label)
{
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    manager.PreparePass();
    // Every renderer reaches a pass once at most; one that finds no usable cache in its job
    // waits in the list for the finish.
    return manager.AllocateContext(scene, label, std::max(manager.m_Count, 1), manager.m_PendingSet.GetCount() != 0);
}

RendererDispatchContext* SkinnedMeshRendererManager::PrepareSingleDispatch(RendererScene& scene, Renderer& renderer, MemLabelId label)
{
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    const int slot = static_cast<SkinnedMeshRenderer&>(renderer).GetManagerSlot();
    // Renews just this renderer's cache and leaves the other slots dirty. A tree that no longer
    // matches is not looked for here; the dispatch notices it and puts the renderer in the list.
    if (slot >= 0 && slot < manager.m_SlotCount && manager.m_Caches[slot] != nullptr && manager.m_Caches[slot]->animatorDriven &&
        !manager.AnimatorCacheIsCurrent(slot))
        manager.SetDirty(slot);
    if (slot >= 0 && manager.m_DirtySet.Test(slot) && manager.RebuildCache(slot))
        manager.m_DirtySet.SetCountedBit(slot, false);
    return manager.AllocateContext(scene, label, 1, false);
}

void SkinnedMeshRendererManager::DispatchTransformChanges(RendererDispatchContext* base, int job, const TransformRef* transforms, int count)
{
    SkinnedDispatchContext& context = *static_cast<SkinnedDispatchContext*>(base);
    // Runs in several jobs at once: the manager is only read, each job writes its own visited set,
    // and the shared list is claimed by an atomic counter.
    const SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    uint32_t* visited = context.trackVisits != 0 ? context.jobVisitedSets[job] : nullptr;
    // A job clears its own set on first use: no lock.
    if (visited != nullptr && visited[0] == 0)
    {
        visited[0] = 1;
        std::fill(visited + 1, visited + 1 + (context.slotCount + 31) / 32, 0u);
    }
    for (int i = 0; i < count; ++i)
    {
        Transform* transform = transforms[i].hierarchy != nullptr ? transforms[i].hierarchy->transforms[transforms[i].index] : nullptr;
        GameObject* object = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        SkinnedMeshRenderer* renderer = object != nullptr ? object->QueryComponent<SkinnedMeshRenderer>() : nullptr;
        if (renderer == nullptr)
            continue;
        const int slot = renderer->GetManagerSlot();
        RendererTransformInfo& info = renderer->GetTransformInfoWritable();
        // Copied out first, since a successful update overwrites the matrix that may become the
        // previous one.
        const Matrix4x4f saved = info.worldMatrix;
        if (slot < 0 || manager.m_DirtySet.Test(slot) || !manager.UpdateTransformInfo(*renderer))
        {
            // The counter gives each job an index of its own. It can pass the capacity: with room
            // for 4, a fifth renderer gets index 4 and is updated on the spot, and FinishDispatch
            // limits the count of 5 to 4 entries.
            const int32_t at = context.dirtyCount.fetch_add(1, std::memory_order_seq_cst);
            if (at < context.dirtyCapacity)
                context.dirtyRenderers[at] = renderer;
            else
            {
                renderer->UpdateTransformInfoFull();
                StampPreviousWorldMatrix(info, context.frameStamp, saved);
            }
        }
        else
            StampPreviousWorldMatrix(info, context.frameStamp, saved);
        if (visited != nullptr && slot >= 0)
            visited[1 + (slot >> 5)] |= 1u << (slot & 31);
    }
}

void SkinnedMeshRendererManager::UpdateTransformInfoFull(SkinnedMeshRenderer* const* renderers, int count, int32_t stamp)
{
    for (int i = 0; i < count; ++i)
    {
        SkinnedMeshRenderer& renderer = *renderers[i];
        RendererTransformInfo& info = renderer.GetTransformInfoWritable();
        const Matrix4x4f saved = info.worldMatrix;
        // Reads the transform components and needs no cache. The scene's copy of the world box is
        // written after it, so that it receives the new box.
        renderer.UpdateTransformInfoFull();
        StampPreviousWorldMatrix(info, stamp, saved);
        if (renderer.GetSceneHandle() != -1)
            GetGlobalIntermediateRenderers().GetBounds(renderer.GetSceneHandle()) = info.worldAABB;
    }
}

namespace
{
// The finish step's temporaries: on the stack while they need at most 1996 bytes, so that a pass
// over a few renderers allocates nothing, else in temporary memory.
template<class T>
class FinishScratch
{
public:
    // With 8-byte pointers 249 entries fit, and 250 need 2000 bytes and go to temporary memory.
    static constexpr size_t kStackBytes = 1996;
    explicit FinishScratch(size_t capacity)
    {
        if (capacity * sizeof(T) > kStackBytes)
            m_Data = m_Heap = static_cast<T*>(MemAlloc(capacity * sizeof(T), alignof(T), kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    }
    ~FinishScratch()
    {
        if (m_Heap != nullptr)
            MemFree(m_Heap, kMemTempAlloc);
    }
    // Not copyable: the data pointer may point into the object's own stack bytes, and two copies
    // would free the same heap block.
    FinishScratch(const FinishScratch&) = delete;
    FinishScratch& operator=(const FinishScratch&) = delete;
    T* Data() { return m_Data; }
    // There is no bounds check and no constructor or destructor call for elements, so the capacity
    // must cover every push and T must be a plain value.
    void Push(const T& value) { m_Data[m_Size++] = value; }
    size_t Size() const { return m_Size; }

private:
    alignas(16) uint8_t m_Stack[kStackBytes];
    T* m_Heap = nullptr;
    T* m_Data = reinterpret_cast<T*>(m_Stack);
    size_t m_Size = 0;
};

// The job reads this through a pointer, so it and the renderer list must stay in place until the
// job's fence is complete.
struct TransformInfoJobData
{
    const SkinnedMeshRendererManager* manager;
    int32_t stamp;
    SkinnedMeshRenderer* const* renderers;
    int count;
};

void UpdateTransformInfoJob(void* data)
{
    const TransformInfoJobData& job = *static_cast<const TransformInfoJobData*>(data);
    for (int i = 0; i < job.count; ++i)
    {
        SkinnedMeshRenderer& renderer = *job.renderers[i];
        RendererTransformInfo& info = renderer.GetTransformInfoWritable();
        const Matrix4x4f saved = info.worldMatrix;
        // A cache that no longer fits the tree falls back to the transforms here.
        if (!job.manager->UpdateTransformInfo(renderer))
            renderer.UpdateTransformInfoFull();
        StampPreviousWorldMatrix(info, job.stamp, saved);
    }
}
}

void SkinnedMeshRendererManager::UpdatePendingRenderers(const uint32_t* pending, size_t words, int32_t stamp)
{
    // Sized by the dirty count because a renderer enters this list only when its dirty bit is set;
    // the clean list is sized for every slot.
    FinishScratch<SkinnedMeshRenderer*> dirtyList(m_DirtySet.GetCount());
    FinishScratch<SkinnedMeshRenderer*> cleanList(static_cast<size_t>(m_SlotCount));
    for (int slot = 0; slot < m_SlotCount && static_cast<size_t>(slot >> 5) < words; ++slot)
    {
        // A pending bit whose slot has no renderer is skipped. The shift binds tighter than the
        // mask, so this tests a single bit.
        if ((pending[static_cast<size_t>(slot) >> 5] >> (slot & 31) & 1u) == 0 || m_Renderers[slot] == nullptr)
            continue;
        // Dirty renderers are set apart because the full routine handles them on this thread,
        // while the clean ones can be spread over jobs that read their caches.
        if (m_DirtySet.Test(slot))
            dirtyList.Push(m_Renderers[slot]);
        else
            cleanList.Push(m_Renderers[slot]);
    }
    SkinnedMeshRenderer* const* const dirtyRenderers = dirtyList.Data();
    const int dirtyCount = static_cast<int>(dirtyList.Size());
    SkinnedMeshRenderer* const* const clean = cleanList.Data();
    const int cleanCount = static_cast<int>(cleanList.Size());
    // A job pays for waking a worker only with enough renderers to update from their caches:
    // fewer than two jobs' worth are done here.
    constexpr int kRenderersPerJob = 64;
    JobRange ranges[kMaxJobRanges];
    const int jobs = cleanCount == 0 ? 0 : SplitJobRanges(ranges, cleanCount, kRenderersPerJob);
    // The dirty renderers are updated on this path too, also when there is no clean one and the
    // job body loops zero times.
    if (jobs <= 1)
    {
        const TransformInfoJobData all {this, stamp, clean, cleanCount};
        UpdateTransformInfoJob(const_cast<TransformInfoJobData*>(&all));
        UpdateTransformInfoFull(dirtyRenderers, dirtyCount, stamp);
        return;
    }
    JobFence fences[kMaxJobRanges];
    TransformInfoJobData data[kMaxJobRanges];
    {
        JobBatcher batcher(0, JobBatcher::kNoBatchLimit);
        for (int j = 0; j < jobs; ++j)
        {
            data[j] = TransformInfoJobData {this, stamp, clean + ranges[j].start, static_cast<int>(ranges[j].count)};
            batcher.ScheduleJob(fences[j], &UpdateTransformInfoJob, &data[j], JobFence());
        }
        // The flush sends the jobs off before this thread turns to the dirty renderers, so both
        // run side by side.
        batcher.Flush();
        // The dirty ones are in no job's range.
        UpdateTransformInfoFull(dirtyRenderers, dirtyCount, stamp);
        // Every fence is waited for before the function returns, since the jobs use the ranges'
        // data and the clean list on this stack.
        for (int j = jobs; j-- > 0;)
            CompleteFence(fences[j]);
    }
}

void SkinnedMeshRendererManager::FinishDispatch(RendererDispatchContext* base, MemLabelId label)
{
    SkinnedDispatchContext& context = *static_cast<SkinnedDispatchContext*>(base);
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    const int dirty = std::min(context.dirtyCount.load(), context.dirtyCapacity);
    // Done before the context is freed, as the list lies inside its block.
    UpdateTransformInfoFull(context.dirtyRenderers, dirty, context.frameStamp);
    if (context.trackVisits != 0)
    {
        const size_t words = (static_cast<size_t>(context.slotCount) + 31) / 32;
        FinishScratch<uint32_t> pendingSet(words);
        uint32_t* const pending = pendingSet.Data();
        std::fill(pending, pending + words, 0u);
        // The pending bits are copied and cleared at once, so the next pass starts with an empty
        // set. With slots 1, 2 and 3 pending and 2 visited by a job, 1 and 3 remain for the update
        // below.
        for (int slot = 0; slot < context.slotCount; ++slot)
            if (manager.m_PendingSet.Test(slot))
                pending[static_cast<size_t>(slot) >> 5] |= 1u << (slot & 31);
        manager.m_PendingSet.ClearAll();
        // What a change job brought up to date this pass is not done again.
        for (uint32_t* visited : context.jobVisitedSets)
            if (visited != nullptr && visited[0] != 0)
                for (size_t w = 0; w < words; ++w)
                    pending[w] &= ~visited[1 + w];
        manager.UpdatePendingRenderers(pending, words, context.frameStamp);
    }
    context.~SkinnedDispatchContext();
    MemFree(&context, label);
}

const RendererDispatchCallbacks& SkinnedMeshRendererManager::GetDispatchCallbacks()
{
    // Built once, on the first call. The context that either prepare function returns is what
    // dispatch and finish take, and finish ends its life.
    static const RendererDispatchCallbacks callbacks = [] {
        RendererDispatchCallbacks c;
        c.prePass = &SkinnedMeshRendererManager::MarkActivePending;
        c.prepare = &SkinnedMeshRendererManager::PrepareDispatch;
        c.prepareSingle = &SkinnedMeshRendererManager::PrepareSingleDispatch;
        c.dispatch = &SkinnedMeshRendererManager::DispatchTransformChanges;
        c.finish = &SkinnedMeshRendererManager::FinishDispatch;
        return c;
    }();
    return callbacks;
}

// The renderer's info is written only after the last check that can fail, so on false the caller
// can run the full routine on untouched values.
bool SkinnedMeshRendererManager::UpdateTransformInfo(SkinnedMeshRenderer& renderer) const
{
    const BoneHierarchyCache* cache = UsableCache(renderer);
    if (cache == nullptr)
        return false;
    const SkinnedRootFrame frame = ComputeSkinnedRootFrame(TransformRef(cache->hierarchy, cache->rootIndex), cache->skinned, cache->multiBoneWeights);
    AABB bonesBox;
    bool fromBones = false;
    if (cache->boundsFromBones)
    {
        // Slot 0 is identity; the slots' matrices come from the tree, or from the animator.
        const uint32_t slotCount = cache->GetTransformCount();
        SlotMatrices slots(slotCount);
        if (cache->animatorDriven)
        {
            if (gAnimatorSkinningHooks.skinMatrices == nullptr || slotCount == 0)
                return false;
            slots.Data()[0] = Matrix4x4f::identity;
            // Copied because the kept request belongs to the cache, which this method only reads;
            // the output pointer differs for each call.
            AnimatorSkinningRequest request = cache->animatorSkinning;
            // Written from slot 1 on, which matches the j + 1 slots that KeepBoneBounds stored for
            // an animator's bones.
            SkinnedMeshRenderer::SetSkinningRequestOutput(request, slots.Data() + 1);
            gAnimatorSkinningHooks.skinMatrices(&request);
        }
        else
            cache->Evaluate(Matrix4x4f::identity, slots.Data());
        // The first box sets the minimum and maximum and later ones widen them, so no start value
        // has to be invented. Boxes from -1 to 1 and from 3 to 5 on one axis join to -1 to 5:
        // centre 2, extent 3.
        bool any = false;
        Vector3f mn, mx;
        for (size_t k = 0; k < cache->boneBounds.size(); ++k)
        {
            const Matrix4x4f& place = slots.Data()[cache->boneBoundsSlots[k]];
            MinMaxAABB moved;
            TransformAABBSlowMinMax(cache->boneBounds[k], place, moved);
            mn = any ? Min(mn, moved.m_Min) : moved.m_Min;
            mx = any ? Max(mx, moved.m_Max) : moved.m_Max;
            any = true;
        }
        // No box kept (no vertex weighted): an empty box, as the full routine makes.
        bonesBox = any ? AABB((mn + mx) * 0.5f, (mx - mn) * 0.5f) : AABB::zero;
        fromBones = true;
    }
    // No bone kept a box: the stored box stands in, once the component has made it.
    if (!fromBones && renderer.IsStoredAABBDirty())
        return false;
    RendererTransformInfo& info = renderer.GetTransformInfoWritable();
    // The bones were placed with an identity base, so their union is a world box and the local one
    // is derived from it. The stored box lies in the root's space and goes through the root
    // instead.
    if (fromBones)
        SkinnedBoxesFromWorldBox(frame, bonesBox, info.worldAABB, info.localAABB);
    else
        SkinnedBoxesFromRootBox(frame, cache->localBounds, info.worldAABB, info.localAABB);
    info.worldMatrix = frame.world;
    info.transformType = frame.transformType;
    if (renderer.GetSceneHandle() != -1)
        GetGlobalIntermediateRenderers().GetBounds(renderer.GetSceneHandle()) = info.worldAABB;
    return true;
}

bool SkinnedMeshRendererManager::GetBoneWorldMatrices(SkinnedMeshRenderer& renderer, Matrix4x4f* out, uint32_t count) const
{
    // No bones listed: the animator that drives the renderer answers, once, for count matrices.
    if (renderer.GetBoneCount() == 0)
    {
        const Mesh* mesh = renderer.GetCachedMesh();
        if (mesh == nullptr || mesh->GetBindPoseCount() == 0)
            return false;
        // Made for a single use: the request asks to be released afterwards, so it is deleted here
        // only when the preparation fails and nobody takes it over.
        AnimatorSkinningRequest* request = NewAnimatorSkinningRequest();
        if (!renderer.PrepareAnimatorSkinningRequest(*request, count, false, kAnimatorSkinningWorld, true))
        {
            DeleteAnimatorSkinningRequest(request);
            return false;
        }
        SkinnedMeshRenderer::SetSkinningRequestOutput(*request, out);
        // Fills out and frees the request.
        gAnimatorSkinningHooks.skinMatrices(request);
        return true;
    }
    if (const BoneHierarchyCache* cache = UsableCache(renderer); cache != nullptr)
    {
        // A cache with fewer bones than asked for fails outright; the output is not filled in
        // part.
        if (cache->boneSlots.size() < count)
            return false;
        SlotMatrices slots(cache->GetTransformCount());
        cache->Evaluate(Matrix4x4f::identity, slots.Data());
        for (uint32_t b = 0; b < count; ++b)
            out[b] = slots.Data()[cache->boneSlots[b]];
        return cache->hasResolvedBone;
    }
    if (count == 0 || renderer.GetBoneCount() < count)
        return false;
    bool resolved = false;
    for (uint32_t b = 0; b < count; ++b)
    {
        Transform* bone = renderer.GetBone(b);
        // Identity for a missing bone equals slot 0 of the cached path, so both paths give the
        // same matrices. At least one bone must exist for the call to succeed.
        out[b] = bone != nullptr ? bone->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        resolved = resolved || bone != nullptr;
    }
    return resolved;
}

bool SkinnedMeshRendererManager::CalculateSkinMatrices(SkinnedMeshRenderer& renderer, const Matrix4x4f& worldToLocal, const Matrix4x4f* bindPoses,
    Matrix4x4f* out, uint32_t count) const
{
    const BoneHierarchyCache* cache = UsableCache(renderer);
    // An animator-driven cache has no bone slots, so a renderer without listed bones takes the
    // general path below.
    if (cache != nullptr && renderer.GetBoneCount() != 0)
    {
        if (cache->boneSlots.size() < count)
            return false;
        // The base rides along the evaluation: one product per slot, one per bone.
        SlotMatrices slots(cache->GetTransformCount());
        cache->Evaluate(worldToLocal, slots.Data());
        for (uint32_t b = 0; b < count; ++b)
        {
            const Matrix4x4f& bone = slots.Data()[cache->boneSlots[b]];
            // The palette entry is worldToLocal times the bone's world matrix times its bind pose;
            // the first two factors are already joined in the slot. Without bind poses the
            // relative bone matrix is the result.
            if (bindPoses != nullptr)
                MultiplyMatrices4x4(&bone, &bindPoses[b], &out[b]);
            else
                out[b] = bone;
        }
        return cache->hasResolvedBone;
    }
    if (!GetBoneWorldMatrices(renderer, out, count))
        return false;
    for (uint32_t b = 0; b < count; ++b)
    {
        // Out holds the world matrices on entry and the palette on exit, so the product goes
        // through a temporary. This path costs two products per bone; a missing bone ends as
        // worldToLocal times its bind pose, as with a cache.
        Matrix4x4f relative;
        MultiplyMatrices4x4(&worldToLocal, &out[b], &relative);
        if (bindPoses != nullptr)
            MultiplyMatrices4x4(&relative, &bindPoses[b], &out[b]);
        else
            out[b] = relative;
    }
    return true;
}

void SkinnedMeshRendererManager::SkinActiveRenderers(int mode, dynamic_array<SkinnedMeshRenderer*>* list)
{
    if (m_VisibleSet.GetCount() + m_OffscreenUpdateSet.GetCount() == 0)
        return;
    dynamic_array<SkinnedMeshRenderer*> selected(kMemTempAlloc);
    // The sum of both counts is an upper bound, because a renderer in both sets is selected once:
    // 3 visible and 2 offscreen with one in common reserve 5 and select at most 4.
    selected.reserve(m_VisibleSet.GetCount() + m_OffscreenUpdateSet.GetCount());
    for (int slot = 0; slot < m_SlotCount; ++slot)
        if ((m_VisibleSet.Test(slot) || m_OffscreenUpdateSet.Test(slot)) && (m_Renderers[slot]->GetDeformerHandle() == 0) == (mode == 1))
            selected.push_back(m_Renderers[slot]);
    // When nothing is selected the caller's list is left as it was and not emptied.
    if (selected.empty())
        return;
    SkinnedMeshRenderer::SkinMeshes(mode, selected.data(), static_cast<int>(selected.size()));
    if (list != nullptr)
        list->assign(selected.begin(), selected.end());
}
