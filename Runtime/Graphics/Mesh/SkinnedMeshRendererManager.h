#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Utilities/dynamic_array.h"

class SkinnedMeshRenderer;

// Keeps the skinned renderers in slots with their dirty, visible and update-when-offscreen
// state, and once a frame skins those that are seen or update off screen.
class SkinnedMeshRendererManager
{
public:
    SkinnedMeshRendererManager()
        : m_Slots(kMemRenderer), m_FreeSlots(kMemRenderer) {}

    void AddRenderer(SkinnedMeshRenderer& renderer);
    void RemoveRenderer(SkinnedMeshRenderer& renderer);
    void MarkDirty(SkinnedMeshRenderer& renderer);
    void OnRendererLoaded(SkinnedMeshRenderer& renderer, bool updateWhenOffscreen);
    void SetBounds(SkinnedMeshRenderer& renderer, const AABB& bounds);
    void SetUpdateWhenOffscreen(SkinnedMeshRenderer& renderer, bool flag);
    void SetVisible(SkinnedMeshRenderer& renderer, bool visible);
    bool IsDirty(const SkinnedMeshRenderer& renderer) const;
    bool IsVisible(const SkinnedMeshRenderer& renderer) const;
    int GetRendererCount() const { return m_Count; }

    // World matrices of the bones, identity for a missing bone.
    bool CalculateBoneMatrices(SkinnedMeshRenderer& renderer, Matrix4x4f* out, uint32_t count);
    // worldToLocal x bone x bind pose per bone (bind poses may be null: identity).
    bool CalculateSkinMatrices(SkinnedMeshRenderer& renderer, const Matrix4x4f& worldToLocal, const Matrix4x4f* bindPoses, Matrix4x4f* out,
        uint32_t count);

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
    };
    Slot* Find(const SkinnedMeshRenderer& renderer);
    const Slot* Find(const SkinnedMeshRenderer& renderer) const;

    dynamic_array<Slot> m_Slots;
    dynamic_array<int> m_FreeSlots;
    int m_Count = 0;
};

SkinnedMeshRendererManager& GetSkinnedMeshRendererManager();
void CreateSkinnedMeshRendererManager();
void DestroySkinnedMeshRendererManager();
