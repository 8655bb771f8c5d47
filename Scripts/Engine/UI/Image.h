#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Serialization.h"
#include "Scripts/Engine/UI/ClippableGraphic.h"
#include "Scripts/Engine/modules/UIModule.h"
#include "Scripts/Engine/UI/LayoutSystem.h"

namespace ZizavEngine
{
class Sprite;
namespace U2D
{
class SpriteAtlas;
}
}

// The canvas graphic that draws a sprite: stretched over its rect, nine-sliced with fixed
// borders, tiled, or filled part-way horizontally, vertically or radially.
namespace ZizavEngine::UI
{
enum class ImageDrawMode : std::int32_t
{
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
    Filled = 3,
};

enum class ImageFillMethod : std::int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4,
};

class Image : public ClippableGraphic, public ISerializationCallbackReceiver, public ILayoutProperties, public IRaycastFilter
{
    DO2RUR_CLASS(Image, ClippableGraphic)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)

    Sprite* get_sprite() { return m_Sprite; }
    DO2RUR_METHOD(get_sprite)
    void set_sprite(Sprite* value);
    DO2RUR_METHOD(set_sprite)
    Sprite* get_overrideSprite() { return get_activeSprite(); }
    DO2RUR_METHOD(get_overrideSprite)
    void set_overrideSprite(Sprite* value);
    DO2RUR_METHOD(set_overrideSprite)
    Sprite* get_activeSprite();
    DO2RUR_METHOD(get_activeSprite)
    ImageDrawMode get_drawMode() { return m_DrawMode; }
    DO2RUR_METHOD(get_drawMode)
    void set_drawMode(ImageDrawMode value);
    DO2RUR_METHOD(set_drawMode)
    bool get_preserveAspect() { return m_PreserveAspect; }
    DO2RUR_METHOD(get_preserveAspect)
    void set_preserveAspect(bool value);
    DO2RUR_METHOD(set_preserveAspect)
    bool get_fillCenter() { return m_FillCenter; }
    DO2RUR_METHOD(get_fillCenter)
    void set_fillCenter(bool value);
    DO2RUR_METHOD(set_fillCenter)
    ImageFillMethod get_fillMethod() { return m_FillMethod; }
    DO2RUR_METHOD(get_fillMethod)
    // A new method starts again from origin 0.
    void set_fillMethod(ImageFillMethod value);
    DO2RUR_METHOD(set_fillMethod)
    float get_fillAmount() { return m_FillAmount; }
    DO2RUR_METHOD(get_fillAmount)
    // Clamped to 0..1.
    void set_fillAmount(float value);
    DO2RUR_METHOD(set_fillAmount)
    bool get_fillClockwise() { return m_FillClockwise; }
    DO2RUR_METHOD(get_fillClockwise)
    void set_fillClockwise(bool value);
    DO2RUR_METHOD(set_fillClockwise)
    std::int32_t get_fillOrigin() { return m_FillOrigin; }
    DO2RUR_METHOD(get_fillOrigin)
    void set_fillOrigin(std::int32_t value);
    DO2RUR_METHOD(set_fillOrigin)
    float get_alphaHitTestMinimumThreshold() { return m_AlphaHitTestMinimumThreshold; }
    DO2RUR_METHOD(get_alphaHitTestMinimumThreshold)
    void set_alphaHitTestMinimumThreshold(float value) { m_AlphaHitTestMinimumThreshold = value; }
    DO2RUR_METHOD(set_alphaHitTestMinimumThreshold)
    // Obsolete: "eventAlphaThreshold has been deprecated. Use eventMinimumAlphaThreshold instead
    // (ZizavUpgradable) -> alphaHitTestMinimumThreshold".
    float get_eventAlphaThreshold() { return 1 - m_AlphaHitTestMinimumThreshold; }
    DO2RUR_METHOD(get_eventAlphaThreshold)
    void set_eventAlphaThreshold(float value) { m_AlphaHitTestMinimumThreshold = 1 - value; }
    DO2RUR_METHOD(set_eventAlphaThreshold)
    bool get_hasBorder();
    DO2RUR_METHOD(get_hasBorder)
    float get_pixelsPerUnit();
    DO2RUR_METHOD(get_pixelsPerUnit)
    Texture* get_mainTexture() override;
    // The explicit material; else the ETC1 one for a sprite with an alpha-split texture; else the
    // default.
    Material* get_material() override;
    static Material* get_defaultETC1GraphicMaterial();
    DO2RUR_METHOD(get_defaultETC1GraphicMaterial)

    void SetNativeSize() override;
    void ApplyMaterial() override;
    void OnBeforeSerialize() override {}
    DO2RUR_METHOD(OnBeforeSerialize)
    // Origins out of their method's range load as 0, the amount clamped.
    void OnAfterDeserialize() override;
    DO2RUR_METHOD(OnAfterDeserialize)

    // Layout sizes: the sprite's, or its borders' sum for sliced and tiled.
    void CalculateHorizontalInput() override {}
    DO2RUR_METHOD(CalculateHorizontalInput)
    void CalculateVerticalInput() override {}
    DO2RUR_METHOD(CalculateVerticalInput)
    float get_minWidth() override { return 0; }
    DO2RUR_METHOD(get_minWidth)
    float get_preferredWidth() override;
    DO2RUR_METHOD(get_preferredWidth)
    float get_flexibleWidth() override { return -1; }
    DO2RUR_METHOD(get_flexibleWidth)
    float get_minHeight() override { return 0; }
    DO2RUR_METHOD(get_minHeight)
    float get_preferredHeight() override;
    DO2RUR_METHOD(get_preferredHeight)
    float get_flexibleHeight() override { return -1; }
    DO2RUR_METHOD(get_flexibleHeight)
    std::int32_t get_layoutPriority() override { return 0; }
    DO2RUR_METHOD(get_layoutPriority)

    void OnPopulateMesh(VertexHelper* vh) override;
    using Graphic::OnPopulateMesh;
    void OnEnable() override;
    void OnDisable() override;

    // A sprite whose texture is still to come from an atlas: the image waits, listed, for an
    // atlas that can bind it, then rebuilds.
    void TrackSprite();
    static void TrackImage(Image* g);
    static void UnTrackImage(Image* g);
    static void OnAtlasRegistered(U2D::SpriteAtlas* spriteAtlas);
    static System::Collections::Generic::List<System::Object*>* TexturelessImages();

    DO2RUR_FIELD(Private, Sprite*, m_Sprite)
    DO2RUR_FIELD(Private | NotSerialized, Sprite*, m_OverrideSprite)
    DO2RUR_FIELD(Private, ImageDrawMode, m_DrawMode)
    DO2RUR_FIELD(Private, bool, m_PreserveAspect)
    DO2RUR_FIELD(Private, bool, m_FillCenter)
    DO2RUR_FIELD(Private, ImageFillMethod, m_FillMethod)
    DO2RUR_FIELD(Private, float, m_FillAmount)
    DO2RUR_FIELD(Private, bool, m_FillClockwise)
    DO2RUR_FIELD(Private, std::int32_t, m_FillOrigin)
    DO2RUR_FIELD(Private | NotSerialized, float, m_AlphaHitTestMinimumThreshold)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_TrackedTexturelessSprite)
    DO2RUR_END

    static Material* s_ETC1DefaultMaterial;
    static System::Collections::Generic::List<System::Object*>* s_TexturelessImages;
    static bool s_AtlasHookInstalled;
    static Events::ZizavAction<U2D::SpriteAtlas*>* s_OnAtlasRegistered;
    // Scratch of the sliced and filled meshes, shared by every image (main thread only).
    static Vector2 s_SliceVertices[4];
    static Vector2 s_SliceUVs[4];
    static Vector3 s_FillPositions[4];
    static Vector3 s_FillUVs[4];

    // The cut of one quad toward the fill angle; false when nothing of it is drawn.
    // The alpha hit test: with a threshold in (0, 1], only points over sprite pixels at least
    // that opaque are accepted; an unreadable texture is logged and accepts.
    bool IsRaycastAllowed(Vector2 screenPoint, Camera* eventCamera) override;
    static bool RadialCut(Vector3 (&xy)[4], Vector3 (&uv)[4], float fill, bool invert, std::int32_t corner);
    static void RadialCutCorner(Vector3 (&xy)[4], float cos, float sin, bool invert, std::int32_t corner);

private:
    Vector4 GetDrawingDimensions(bool shouldPreserveAspect);
    Vector4 GetAdjustedBorders(Vector4 border, Rect adjustedRect);
    // A point of the adjusted rect (from its lower left corner) in sprite-rect pixels.
    Vector2 MapCoordinate(Vector2 local, Rect rect);
    void GenerateSimple(VertexHelper* vh, bool lPreserveAspect);
    void GenerateSliced(VertexHelper* vh);
    void GenerateTiled(VertexHelper* vh);
    void GenerateFilled(VertexHelper* vh, bool preserveAspect);
    // A horizontal or vertical fill: the drawn box `v` and its UV box `uvBox` cut to the fill amount.
    void CutLinearFill(Vector4& v, Vector4& uvBox) const;
    // A radial fill over two halves or four quarters of the box, each cut toward the fill angle.
    void AddRadial180Fill(VertexHelper* vh, const Vector4& v, const Vector4& uvBox, Color32 color32) const;
    void AddRadial360Fill(VertexHelper* vh, const Vector4& v, const Vector4& uvBox, Color32 color32) const;
};
}
