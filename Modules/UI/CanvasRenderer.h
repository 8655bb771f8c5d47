#pragma once

#include "Modules/UI/CanvasBatching.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

#include <vector>

class Material;
class Mesh;
class Texture;
class Transform;

namespace UI
{
class Canvas;

// Where one of a renderer's elements sits in its canvas; all -1 / none when unregistered.
struct CanvasRendererSlot
{
    Canvas* canvas = nullptr;
    int elementIndex = -1;
    int rendererIndex = -1;
    int absoluteDepth = -1;
};

// The per-element half of the canvas system: the script toolkit fills it with a mesh,
// materials, a texture, a colour and an optional clip rect; the nearest canvas on its game
// object or above draws it.
class CanvasRenderer : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(CanvasRenderer, Zizav::Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    CanvasRenderer(MemLabelId label, ObjectCreationMode mode);
    ~CanvasRenderer() override;

    void PreDestroyCleanup() override;
    void CheckConsistency() override;
    void OnLoaded(int mode) override;
    void DeactivateComponent(int mode) override;

    // What changed since its elements were last brought up to date.
    enum DirtyBits : uint16_t
    {
        kDirtyBounds = 0x001,
        kDirtyTransform = 0x002,
        kDirtyLocalBounds = 0x004,
        kDirtyMaterials = 0x008,
        kDirtyClipping = 0x010,
        kDirtyGeometry = 0x020,
        kDirtyColor = 0x040,
        kDirtyGroupAlpha = 0x080,
        kDirtyIndex = 0x100,
        kDirtyCull = 0x200,
        kDirtyEvenWhenInactive = 0x400,
        kDirtyBatches = 0x800,
        kDirtyClear = 0xC6D,
        kDirtyRegister = 0xBFF,
        kDirtyFirstRegistration = 0xC02,
        kDirtyMoved = 0x813,
        kDirtyMesh = 0x825,
        kDirtyColorChange = 0x840,
        kDirtyCullChange = 0xA00,
        kDirtyClipChange = 0x810,
        kDirtyGroupChange = 0x880,
        kMovedBits = 0x407,
    };
    uint16_t GetDirtyBits() const { return m_DirtyBits; }
    // Sets the bits and tells the canvas manager the renderer has pending changes.
    void SetDirty(uint16_t bits);
    // Whether its transform or bounds changed since its elements were last brought up to date,
    // after taking in the transform and sibling changes still pending.
    bool GetHasMoved();
    // The canvas manager's half: brings the main and pop elements up to date from the pending
    // bits (nothing without a main slot, nor for an inactive object unless asked to) and clears
    // them. Returns whether it did.
    bool SyncDirtyElements();
    // How many times its pending changes were taken in.
    int GetSyncCount() const { return m_SyncCount; }

    // The change systems the canvas update reads; registered once by the module.
    static void InitializeChangeSystems();
    static void CleanupChangeSystems();
    // Takes in the sibling and transform changes of every canvas renderer since the last call.
    static void ProcessChanges();

    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void EnableRectClipping(const Rectf& rect);
    void DisableRectClipping();
    bool GetHasRectClipping() const { return m_RectClipping; }
    const Rectf& GetClipRect() const { return m_ClipRect; }
    bool GetHasPopInstruction() const { return m_HasPopInstruction; }
    void SetHasPopInstruction(bool value);
    int GetMaterialCount() const { return int(m_Materials.size()); }
    void SetMaterialCount(int count);
    int GetPopMaterialCount() const { return int(m_PopMaterials.size()); }
    void SetPopMaterialCount(int count);
    // An index at or past the count logs and changes nothing.
    void SetMaterial(Material* material, int index);
    void SetPopMaterial(Material* material, int index);
    int32_t GetMaterialID(int index) const;
    int32_t GetPopMaterialID(int index) const;
    void SetTexture(Texture* texture);
    void SetAlphaTexture(Texture* texture);
    // Takes the mesh's geometry (at most 8 submeshes are drawn) and bounds; null clears it.
    void SetMesh(Mesh* mesh);
    // No mesh, white, no materials and no textures.
    void Clear();
    bool GetCull() const { return m_Cull; }
    void SetCull(bool cull);
    // The main slot's depth in its canvas tree's drawing order, -1 when unregistered.
    int GetAbsoluteDepth() const { return m_MainSlot.absoluteDepth; }
    CanvasRendererSlot& GetSlot(bool isPop) { return isPop ? m_PopSlot : m_MainSlot; }
    const CanvasRendererSlot& GetSlot(bool isPop) const { return isPop ? m_PopSlot : m_MainSlot; }
    // The canvas it belongs to (none until a canvas's list registers it).
    Canvas* GetCanvas() const { return m_Canvas; }

    // The first canvas on its game object or above, or null.
    Canvas* LookupCanvas() const;
    // Resolves its canvas again: a change of canvas withdraws it from the old one; the canvases
    // concerned rebuild their lists.
    void FindCanvas();
    // Called by a canvas rebuilding its list: appends an element and a renderer entry there.
    void RegisterWithCanvas(Canvas& canvas, bool isPop);
    // Gives up the slot's element; the canvas rebuilds its list.
    void UnregisterSlot(CanvasRendererSlot& slot);
    // Drops both slots without touching the canvas (its list is being rebuilt).
    void ForgetSlots();
    // Leaves its canvas (withdrawn from the manager's dirty set) before its object goes inactive.
    void WillDeactivate();
    // Vertices and indices it adds to its canvas (0 when culled), twice with a pop instruction.
    void GetTotals(uint32_t& vertices, uint32_t& indices) const;
    // Corrects the canvas's totals by the change of its own contribution.
    void UpdateTotals();

private:
    void ReleaseGeometry();
    void SetChangeSystemInterest(bool interested);
    void TransformChanged();
    void DetachFromCanvas();
    void ApplyBits(CanvasRenderElement& element, bool isPop, uint16_t bits, const Matrix4x4f& rootWorldToLocal, Transform* canvasTransform) const;

    ColorRGBAf m_Color;
    MeshSharedData* m_Geometry;
    AABB m_LocalBounds;
    std::vector<int32_t> m_Materials;
    std::vector<int32_t> m_PopMaterials;
    int32_t m_TextureID;
    int32_t m_AlphaTextureID;
    Vector4f m_TexelSize;
    bool m_AlphaOnlyTexture;
    bool m_Cull;
    bool m_RectClipping;
    Rectf m_ClipRect;
    bool m_HasPopInstruction;
    Canvas* m_Canvas;
    uint32_t m_VertexContribution;
    uint32_t m_IndexContribution;
    CanvasRendererSlot m_MainSlot;
    CanvasRendererSlot m_PopSlot;
    uint16_t m_DirtyBits;
    bool m_RegisteredWithChangeSystems;
    int m_SyncCount;
    // Set once the main thread's clean-up took it off the manager's lists: the destructor may
    // run on the batch deleter's thread and must not touch them.
    bool m_CleanedUp;
};
}
