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
    // The canvas manager's half: takes the pending bits in (nothing for an inactive object unless
    // asked to) and clears them. Returns whether it did.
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
    // The depth among its canvas's elements from the last batch, -1 when not under a canvas.
    int GetAbsoluteDepth() const { return m_AbsoluteDepth; }
    void SetAbsoluteDepth(int depth) { m_AbsoluteDepth = depth; }

    // The first canvas on its game object or above, or null.
    Canvas* FindCanvas() const;
    // The element of the main slot (isPop false) or of the pop instruction, as seen from
    // `canvas` whose root world-to-local matrix is given.
    void FillElement(CanvasRenderElement& element, bool isPop, const Matrix4x4f& rootWorldToLocal, Transform* canvasTransform) const;
    // Vertices and indices it adds to its canvas (0 when culled), twice with a pop instruction.
    void GetTotals(uint32_t& vertices, uint32_t& indices) const;

private:
    void ReleaseGeometry();
    void SetChangeSystemInterest(bool interested);
    void TransformChanged();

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
    int m_AbsoluteDepth;
    uint16_t m_DirtyBits;
    bool m_RegisteredWithChangeSystems;
    int m_SyncCount;
};
}
