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
};
}
