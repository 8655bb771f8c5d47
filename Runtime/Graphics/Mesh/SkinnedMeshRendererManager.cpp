#include "Runtime/Graphics/Mesh/SkinnedMeshRendererManager.h"

#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
SkinnedMeshRendererManager* s_SkinnedMeshRendererManager = nullptr;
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
    *slot = Slot();
    m_FreeSlots.push_back(renderer.GetManagerSlot());
    renderer.SetManagerSlot(-1);
    --m_Count;
}

void SkinnedMeshRendererManager::MarkDirty(SkinnedMeshRenderer& renderer)
{
    if (Slot* slot = Find(renderer))
        slot->dirty = true;
}

void SkinnedMeshRendererManager::OnRendererLoaded(SkinnedMeshRenderer& renderer, bool updateWhenOffscreen)
{
    if (Slot* slot = Find(renderer))
    {
        slot->dirty = true;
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

bool SkinnedMeshRendererManager::CalculateBoneMatrices(SkinnedMeshRenderer& renderer, Matrix4x4f* out, uint32_t count)
{
    if (renderer.GetBoneCount() == 0)
        return false;
    for (uint32_t b = 0; b < count; ++b)
    {
        Transform* bone = b < renderer.GetBoneCount() ? renderer.GetBone(b) : nullptr;
        out[b] = bone != nullptr ? bone->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    }
    return true;
}

bool SkinnedMeshRendererManager::CalculateSkinMatrices(SkinnedMeshRenderer& renderer, const Matrix4x4f& worldToLocal, const Matrix4x4f* bindPoses,
    Matrix4x4f* out, uint32_t count)
{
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
        slot.dirty = false;
    }
    if (!selected.empty())
        SkinnedMeshRenderer::SkinMeshes(selected.data(), static_cast<int>(selected.size()));
}
