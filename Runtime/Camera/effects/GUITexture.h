#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/effects/GUILayer.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

#include <cstdint>

class ShaderPropertySheet;
class Texture;

// One texture as a flat rectangle over a camera's image: the transform's x and y and its
// scale are fractions of the camera rectangle, plus a pixel inset; the borders keep that many
// texture pixels unscaled on each side (a nine-slice grid).
class GUITexture : public GUIElement
{
    DECLARE_OBJECT_CLASS(GUITexture, GUIElement)
    DECLARE_OBJECT_SERIALIZE()
public:
    GUITexture(MemLabelId label, ObjectCreationMode mode);
    ~GUITexture() override;

    void Reset() override;
    void OnLoaded(int mode) override;
    void DrawElement(const Rectf& cameraRect) override;
    Rectf ComputeScreenRect(const Rectf& cameraRect) override;

    Texture* GetTexture() const;
    // Caches the texture's data size and mip limit, then rebuilds the property sheet.
    void SetTexture(Texture* texture);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    void SetBorders(int left, int right, int top, int bottom);
    const ShaderPropertySheet* GetPropertySheet() const { return m_PropertySheet; }

private:
    // A fresh sheet of the GUI texture shader's defaults with `_MainTex` and its padding scale;
    // the old sheet stays while the texture is gone.
    void RebuildPropertySheet();
    // The rectangle in the pixel space loaded by DrawElement, as a 4 by 4 grid.
    void DrawTexture(const Rectf& rect);

    int32_t m_LeftBorder;
    int32_t m_RightBorder;
    int32_t m_TopBorder;
    int32_t m_BottomBorder;
    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color;
    Rectf m_PixelInset;
    ShaderPropertySheet* m_PropertySheet;
    int32_t m_CachedWidth;
    int32_t m_CachedHeight;
    int32_t m_CachedMipLimit;
};
