#include "Runtime/Graphics/Mesh/SkinnedMeshRendererManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Graphics/RendererUpdateManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/TransformHierarchy.h"

#include <memory>
#include <vector>

namespace
{
SkinnedMeshRendererManager* s_SkinnedMeshRendererManager = nullptr;

// Up to 31 matrices on the stack, more from the heap.
class SlotMatrices
{
public:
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

Matrix4x4f LocalMatrix(const TransformHierarchy& hierarchy, int index)
{
    const TransformTRS& trs = hierarchy.localTRS[index];
    Matrix4x4f m;
    m.SetTRS(trs.t, trs.q, trs.s);
    return m;
}
}

bool BoneHierarchyCache::MatchesHierarchy(const TransformHierarchy* current) const
{
    if (current != hierarchy || hierarchy == nullptr)
        return false;
    const TransformHierarchy& h = *hierarchy;
    if (rootIndex < 0 || rootIndex >= h.capacity)
        return false;
    for (uint32_t j = 1; j < GetTransformCount(); ++j)
    {
        const int32_t index = hierarchyIndices[j];
        if (index < 0 || index >= h.capacity || h.transforms[index] != slotTransforms[j])
            return false;
        const int32_t parent = parentSlots[j] == 0 ? -1 : hierarchyIndices[size_t(parentSlots[j])];
        if (h.parentIndex[index] != parent)
            return false;
    }
    return h.transforms[rootIndex] == slotTransforms[0];
}

void BoneHierarchyCache::Evaluate(const Matrix4x4f& base, Matrix4x4f* out) const
{
    out[0] = base;
    for (uint32_t j = 1; j < GetTransformCount(); ++j)
    {
        const Matrix4x4f local = LocalMatrix(*hierarchy, hierarchyIndices[j]);
        MultiplyMatrices4x4(&out[parentSlots[j]], &local, &out[j]);
    }
}

SkinnedMeshRendererManager& GetSkinnedMeshRendererManager()
{
    if (s_SkinnedMeshRendererManager == nullptr)
        CreateSkinnedMeshRendererManager();
    return *s_SkinnedMeshRendererManager;
}

void CreateSkinnedMeshRendererManager()
{
    if (s_SkinnedMeshRendererManager == nullptr)
        s_SkinnedMeshRendererManager = ZIZAV_NEW(SkinnedMeshRendererManager, kMemRenderer)();
}

SkinnedMeshRendererManager::~SkinnedMeshRendererManager()
{
    for (Slot& slot : m_Slots)
        ReleaseCache(slot);
}

void DestroySkinnedMeshRendererManager()
{
    if (s_SkinnedMeshRendererManager != nullptr)
        ZIZAV_DELETE(s_SkinnedMeshRendererManager, kMemRenderer);
    s_SkinnedMeshRendererManager = nullptr;
}

SkinnedMeshRendererManager::Slot* SkinnedMeshRendererManager::Find(const SkinnedMeshRenderer& renderer)
{
    const int slot = renderer.GetManagerSlot();
    return slot >= 0 && slot < static_cast<int>(m_Slots.size()) && m_Slots[slot].renderer == &renderer ? &m_Slots[slot] : nullptr;
}

const SkinnedMeshRendererManager::Slot* SkinnedMeshRendererManager::Find(const SkinnedMeshRenderer& renderer) const
{
    return const_cast<SkinnedMeshRendererManager*>(this)->Find(renderer);
}

void SkinnedMeshRendererManager::AddRenderer(SkinnedMeshRenderer& renderer)
{
    if (Find(renderer) != nullptr)
        return;
    int slot;
    if (!m_FreeSlots.empty())
    {
        slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
    }
    else
    {
        slot = static_cast<int>(m_Slots.size());
        m_Slots.push_back(Slot());
    }
    m_Slots[slot] = Slot();
    m_Slots[slot].renderer = &renderer;
    m_Slots[slot].dirty = true;
    m_Slots[slot].updateWhenOffscreen = renderer.GetUpdateWhenOffscreen();
    renderer.SetManagerSlot(slot);
    ++m_Count;
}

void SkinnedMeshRendererManager::RemoveRenderer(SkinnedMeshRenderer& renderer)
{
    Slot* slot = Find(renderer);
    if (slot == nullptr)
        return;
    ReleaseCache(*slot);
    *slot = Slot();
    m_FreeSlots.push_back(renderer.GetManagerSlot());
    renderer.SetManagerSlot(-1);
    --m_Count;
}

void SkinnedMeshRendererManager::MarkDirty(SkinnedMeshRenderer& renderer)
{
    if (Slot* slot = Find(renderer))
    {
        slot->dirty = true;
        ReleaseCache(*slot);
    }
}

void SkinnedMeshRendererManager::OnRendererLoaded(SkinnedMeshRenderer& renderer, bool updateWhenOffscreen)
{
    if (Slot* slot = Find(renderer))
    {
        slot->dirty = true;
        ReleaseCache(*slot);
        slot->updateWhenOffscreen = updateWhenOffscreen;
    }
}

void SkinnedMeshRendererManager::SetBounds(SkinnedMeshRenderer& renderer, const AABB& bounds)
{
    if (Slot* slot = Find(renderer))
        slot->bounds = bounds;
}

void SkinnedMeshRendererManager::SetUpdateWhenOffscreen(SkinnedMeshRenderer& renderer, bool flag)
{
    if (Slot* slot = Find(renderer))
    {
        slot->dirty = true;
        ReleaseCache(*slot);
        slot->updateWhenOffscreen = flag;
    }
}

void SkinnedMeshRendererManager::SetVisible(SkinnedMeshRenderer& renderer, bool visible)
{
    if (Slot* slot = Find(renderer))
        slot->visible = visible;
}

bool SkinnedMeshRendererManager::IsDirty(const SkinnedMeshRenderer& renderer) const
{
    const Slot* slot = Find(renderer);
    return slot != nullptr && slot->dirty;
}

bool SkinnedMeshRendererManager::IsVisible(const SkinnedMeshRenderer& renderer) const
{
    const Slot* slot = Find(renderer);
    return slot != nullptr && slot->visible;
}

bool SkinnedMeshRendererManager::HasCache(const SkinnedMeshRenderer& renderer) const
{
    const Slot* slot = Find(renderer);
    return slot != nullptr && slot->cache != nullptr;
}

void SkinnedMeshRendererManager::ReleaseCache(Slot& slot)
{
    if (slot.cache != nullptr)
        ZIZAV_DELETE(slot.cache, kMemRenderer);
    slot.cache = nullptr;
}

bool SkinnedMeshRendererManager::BuildCache(Slot& slot)
{
    SkinnedMeshRenderer& renderer = *slot.renderer;
    Transform* own = renderer.GetLiveTransform();
    if (own == nullptr || own->GetHierarchyInternal() == nullptr)
        return false;
    TransformHierarchy& h = *own->GetHierarchyInternal();
    Transform& root = renderer.GetRootBoneTransform();
    if (root.GetHierarchyInternal() != &h)
        return false;
    Mesh* mesh = renderer.GetCachedMesh();
    const uint32_t boneCount = renderer.GetBoneCount();
    // Bones driven by an animator rather than listed are not cached.
    if (boneCount == 0 && mesh != nullptr && mesh->GetBindPoseCount() != 0)
        return false;
    const bool skinned = mesh == nullptr || mesh->HasBoneWeights();
    const bool boundsFromBones = slot.updateWhenOffscreen && skinned;
    if (boundsFromBones && (mesh == nullptr || !mesh->HasValidBoneIndices(int(mesh->GetBindPoseCount()))))
        return false;
    // A box kept in the renderer is made by the component's full routine first.
    if (!boundsFromBones && renderer.IsStoredAABBDirty())
        return false;
    std::vector<int32_t> boneIndices(boneCount, -1);
    for (uint32_t i = 0; i < boneCount; ++i)
    {
        Transform* bone = renderer.GetBone(i);
        if (bone == nullptr)
            continue;
        if (bone->GetHierarchyInternal() != &h)
            return false;
        boneIndices[i] = bone->GetHierarchyIndexInternal();
    }

    BoneHierarchyCache* cache = ZIZAV_NEW(BoneHierarchyCache, kMemRenderer)(kMemRenderer);
    cache->hierarchy = &h;
    cache->rootIndex = root.GetHierarchyIndexInternal();
    cache->skinned = skinned;
    cache->boundsFromBones = boundsFromBones;
    cache->localBounds = renderer.GetStoredAABB();
    // Slot 0 keeps the root's transform, which the cache checks before use.
    cache->hierarchyIndices.push_back(0);
    cache->parentSlots.push_back(0);
    cache->slotTransforms.push_back(&root);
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
            cache->parentSlots.push_back(parent == -1 ? 0 : slotOf[size_t(parent)]);
            cache->slotTransforms.push_back(h.transforms[index]);
        }
    }
    cache->boneSlots.resize_uninitialized(boneCount);
    for (uint32_t i = 0; i < boneCount; ++i)
    {
        cache->boneSlots[i] = boneIndices[i] == -1 ? 0 : slotOf[size_t(boneIndices[i])];
        cache->hasResolvedBone = cache->hasResolvedBone || boneIndices[i] != -1;
    }
    slot.cache = cache;
    return true;
}

const BoneHierarchyCache* SkinnedMeshRendererManager::UsableCache(const SkinnedMeshRenderer& renderer) const
{
    const Slot* slot = Find(renderer);
    if (slot == nullptr || slot->dirty || slot->cache == nullptr || (!slot->cache->boundsFromBones && renderer.IsStoredAABBDirty()))
        return nullptr;
    Transform* own = renderer.GetLiveTransform();
    return own != nullptr && slot->cache->MatchesHierarchy(own->GetHierarchyInternal()) ? slot->cache : nullptr;
}

void SkinnedMeshRendererManager::PreparePass()
{
    RendererUpdateManager* updates = GetRendererUpdateManagerPtr();
    for (Slot& slot : m_Slots)
    {
        if (slot.renderer == nullptr)
            continue;
        if (slot.cache != nullptr && UsableCache(*slot.renderer) == nullptr)
        {
            ReleaseCache(slot);
            slot.dirty = true;
        }
        if (slot.dirty && BuildCache(slot))
            slot.dirty = false;
        // Bones move without the renderer's own transform: these are refreshed every pass.
        if (updates != nullptr && (slot.renderer->HasRootBone() || slot.visible || slot.updateWhenOffscreen))
            updates->DirtyTransform(*slot.renderer);
    }
}

bool SkinnedMeshRendererManager::UpdateTransformInfo(SkinnedMeshRenderer& renderer) const
{
    const BoneHierarchyCache* cache = UsableCache(renderer);
    if (cache == nullptr)
        return false;
    const TransformRef root(cache->hierarchy, cache->rootIndex);
    const Matrix4x4f rootMatrix = GetLocalToWorldMatrix(root);
    AABB worldBox;
    bool fromBones = false;
    if (cache->boundsFromBones)
    {
        Mesh& mesh = *renderer.GetCachedMesh();
        const uint32_t bones = mesh.GetBindPoseCount();
        SlotMatrices slots(cache->GetTransformCount());
        cache->Evaluate(Matrix4x4f::identity, slots.Data());
        SlotMatrices matrices(bones);
        for (uint32_t b = 0; b < bones; ++b)
            matrices.Data()[b] = b < cache->boneSlots.size() ? slots.Data()[cache->boneSlots[b]] : Matrix4x4f::identity;
        fromBones = AccumulateBoneBounds(mesh, matrices.Data(), bones, worldBox);
    }
    if (!fromBones && renderer.IsStoredAABBDirty())
        return false;
    if (!fromBones)
        TransformAABB(renderer.GetStoredAABB(), rootMatrix, worldBox);
    RendererTransformInfo& info = renderer.GetTransformInfoWritable();
    const Matrix4x4f world = cache->skinned ? GetLocalToWorldMatrixNoScale(root) : rootMatrix;
    info.previousWorldMatrix = info.hasPrevious ? info.worldMatrix : world;
    info.hasPrevious = true;
    info.worldMatrix = world;
    info.worldAABB = worldBox;
    if (cache->skinned)
    {
        // The skinned renderer draws with the root's rotation and position only.
        Vector3f position;
        Quaternionf rotation;
        GetPositionAndRotation(root, position, rotation);
        InverseTransformAABB(info.worldAABB, position, rotation, info.localAABB);
    }
    else
        info.localAABB = renderer.GetStoredAABB();
    if (renderer.GetSceneHandle() != -1)
        GetGlobalIntermediateRenderers().GetBounds(renderer.GetSceneHandle()) = info.worldAABB;
    return true;
}

bool SkinnedMeshRendererManager::CalculateBoneMatrices(SkinnedMeshRenderer& renderer, Matrix4x4f* out, uint32_t count) const
{
    if (renderer.GetBoneCount() == 0)
        return false;
    if (const BoneHierarchyCache* cache = UsableCache(renderer); cache != nullptr && cache->boneSlots.size() >= count)
    {
        SlotMatrices slots(cache->GetTransformCount());
        cache->Evaluate(Matrix4x4f::identity, slots.Data());
        for (uint32_t b = 0; b < count; ++b)
            out[b] = slots.Data()[cache->boneSlots[b]];
        return true;
    }
    for (uint32_t b = 0; b < count; ++b)
    {
        Transform* bone = b < renderer.GetBoneCount() ? renderer.GetBone(b) : nullptr;
        out[b] = bone != nullptr ? bone->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    }
    return true;
}

bool SkinnedMeshRendererManager::CalculateSkinMatrices(SkinnedMeshRenderer& renderer, const Matrix4x4f& worldToLocal, const Matrix4x4f* bindPoses,
    Matrix4x4f* out, uint32_t count) const
{
    if (const BoneHierarchyCache* cache = UsableCache(renderer); cache != nullptr && cache->boneSlots.size() >= count && count != 0)
    {
        // The base rides along the evaluation: one product per slot, one per bone.
        SlotMatrices slots(cache->GetTransformCount());
        cache->Evaluate(worldToLocal, slots.Data());
        for (uint32_t b = 0; b < count; ++b)
        {
            const Matrix4x4f& bone = slots.Data()[cache->boneSlots[b]];
            if (bindPoses != nullptr)
                MultiplyMatrices4x4(&bone, &bindPoses[b], &out[b]);
            else
                out[b] = bone;
        }
        return true;
    }
    if (!CalculateBoneMatrices(renderer, out, count))
        return false;
    for (uint32_t b = 0; b < count; ++b)
    {
        Matrix4x4f relative;
        MultiplyMatrices4x4(&worldToLocal, &out[b], &relative);
        if (bindPoses != nullptr)
            MultiplyMatrices4x4(&relative, &bindPoses[b], &out[b]);
        else
            out[b] = relative;
    }
    return true;
}

void SkinnedMeshRendererManager::Update()
{
    dynamic_array<SkinnedMeshRenderer*> selected(kMemTempAlloc);
    for (Slot& slot : m_Slots)
    {
        if (slot.renderer == nullptr)
            continue;
        if (slot.visible || slot.updateWhenOffscreen)
            selected.push_back(slot.renderer);
    }
    if (!selected.empty())
        SkinnedMeshRenderer::SkinMeshes(selected.data(), static_cast<int>(selected.size()));
}
