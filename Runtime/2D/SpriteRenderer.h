#pragma once

#include "Runtime/2D/SpriteUser.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

class Sprite;
class SpriteRenderData;
struct SpriteRenderNode;
struct MeshSharedData;
struct RenderNodeJobContext;
struct MessageIdentifier;

// What a sliced or tiled renderer tells the 2D colliders on its game object.
struct SpriteTilingProperty
{
    Vector4f border;
    Vector2f pivot;
    Vector2f spriteSize;
    Vector2f drawSize;
    int drawMode = 0;
    bool adaptive = false;
    float adaptiveThreshold = 0.0f;

    static bool Differs(const SpriteTilingProperty& a, const SpriteTilingProperty& b);
};

// The renderer that draws one sprite: simple (the sprite's own mesh), or sliced and tiled
// (a grid of its own built for the draw size), with colour, flips and mask interaction.
class SpriteRenderer : public Renderer, public SpriteUser
{
    DECLARE_OBJECT_CLASS(SpriteRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum SpriteDrawMode
    {
        Simple = 0,
        Sliced = 1,
        Tiled = 2,
    };
    enum SpriteTileMode
    {
        Continuous = 0,
        Adaptive = 1,
    };
    enum SpriteMaskInteraction
    {
        None = 0,
        InsideMask = 1,
        OutsideMask = 2,
    };

    SpriteRenderer(MemLabelId label, ObjectCreationMode mode);
    ~SpriteRenderer() override;

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    void Reset() override;
    void ResetMaterials() override;

    // SpriteUser.
    void OnSpriteDestroy() override;
    void OnSpriteChanged() override;
    void UpdateCachedSprite(bool updateBounds) override;

    void ClearCachedSprite() { m_CachedSprite = nullptr; }
    void SetSprite(Sprite* sprite);
    int32_t GetSpriteInstanceID() const { return m_Sprite.GetInstanceID(); }
    int32_t GetSpriteID() const { return m_Sprite.GetInstanceID(); }
    Sprite* GetCachedSprite() const { return m_CachedSprite; }
    SpriteRenderData* GetDrawRenderData();
    bool PrepareRenderData(bool checkOnly);
    AABB GetLocalBounds(int drawMode) const;
    void UpdatePropertyBlock();
    void RefreshGeometry(bool drawModeChanged);
    void PreserveWorldSize();
    void SendTilingPropertyChange();
    void FillTilingProperty(SpriteTilingProperty& out) const;

    // Fills a render node with its references taken; false when nothing is to be drawn.
    bool AddAsRenderNode(SpriteRenderNode& node);
    // The same from a node-building job: only when the render data and the mesh are ready as
    // they are, with nothing prepared, looked up or logged; false leaves it to the main thread.
    bool AddReadyRenderNode(SpriteRenderNode& node) const;
    // The node draws through the sprite node callbacks, batched with its neighbours of the same
    // sprite; a renderer without a drawable sprite leaves it clear.
    void SetRenderNodeDraw(RenderNodeQueue& queue, int nodeIndex) override;

    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    bool GetFlipX() const { return m_FlipX; }
    bool GetFlipY() const { return m_FlipY; }
    void SetFlipX(bool flip) { m_FlipX = flip; }
    void SetFlipY(bool flip) { m_FlipY = flip; }
    int GetDrawMode() const { return m_DrawMode; }
    void SetDrawMode(int mode);
    const Vector2f& GetSize() const { return m_Size; }
    void SetSize(const Vector2f& size);
    int GetTileMode() const { return m_SpriteTileMode; }
    void SetTileMode(int mode);
    float GetAdaptiveModeThreshold() const { return m_AdaptiveModeThreshold; }
    void SetAdaptiveModeThreshold(float threshold);
    int GetMaskInteraction() const { return m_MaskInteraction; }
    void SetMaskInteraction(int value);
    bool GetWasSpriteAssigned() const { return m_WasSpriteAssigned; }
    SpriteRenderData& GetSlicedRenderData() { return *m_SlicedRenderData; }
    // Completes a pending sliced or tiled geometry job.
    void WaitForGeometryJob();

    static void UpdateSpriteRendererTransform(Renderer& renderer);

private:
    // The node's fields from a render data whose geometry the caller holds a reference to.
    void FillNodeFields(const SpriteRenderData& renderData, MeshSharedData* geometry, const Matrix4x4f& worldMatrix, SpriteRenderNode& node) const;

    void UpdateLocalBoundsAndDirty();

    Sprite* m_CachedSprite;
    SpriteUserNode m_SpriteUserNode;
    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color;
    bool m_FlipX;
    bool m_FlipY;
    int m_MaskInteraction;
    JobFence m_GeometryJobFence;
    SpriteRenderData* m_SlicedRenderData;
    // Its place in the list of every renderer's sliced render data.
    size_t m_SlicedListIndex;
    Vector2f m_Size;
    int m_DrawMode;
    float m_AdaptiveModeThreshold;
    int m_SpriteTileMode;
    int m_PreviousDrawMode;
    bool m_WasSpriteAssigned;
};

extern MessageIdentifier kOnSpriteTilingPropertyChange;
extern MessageIdentifier kOnSetPolygon2D;

// The sprite renderers' node building in the jobs: a ready renderer's node is filled there, any
// other is left to the main thread (which prepares its render data).
void ExtractSpriteNodeInJob(RenderNodeJobContext& context, int list, int index, void* userData);
