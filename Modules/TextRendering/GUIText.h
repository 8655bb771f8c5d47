#pragma once

#include "Modules/TextRendering/Font.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/effects/GUILayer.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/EngineString.h"

#include <utility>

class Material;

namespace TextRendering
{
struct CachedTextMesh;
}

namespace TextRenderingPrivate
{
// The legacy screen-space text: one string at its transform's position read as viewport
// coordinates, drawn by the camera's GUI layer from the shared text mesh cache, scaled with the
// transform or snapped to pixels.
class GUIText : public GUIElement
{
    DECLARE_OBJECT_CLASS(GUIText, GUIElement)
    DECLARE_OBJECT_SERIALIZE()
public:
    GUIText(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void DrawElement(const Rectf& cameraRect) override;
    Rectf ComputeScreenRect(const Rectf& cameraRect) override;

    // Its own font and material, else the font's default material, else the built-in font's;
    // both null when the built-in font or its material is missing.
    std::pair<TextRendering::Font*, Material*> GetFontAndMaterial();

    const EngineString& GetText() const { return m_Text; }
    void SetText(const EngineString& text) { m_Text = text; }
    void SetFont(int32_t fontInstanceID) { m_Font.SetInstanceID(fontInstanceID); }
    void SetMaterial(int32_t materialInstanceID) { m_Material.SetInstanceID(materialInstanceID); }
    void SetAnchor(int anchor) { m_Anchor = int16_t(anchor); }
    void SetAlignment(int alignment) { m_Alignment = int16_t(alignment); }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    void SetFontSize(int size) { m_FontSize = size; }
    void SetFontStyle(int style) { m_FontStyle = style; }
    void SetColor(ColorRGBA32 color) { m_Color = color; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    void SetTabSize(float size) { m_TabSize = size; }
    void SetRichText(bool richText) { m_RichText = richText; }

private:
    // The cache entry and the block's offset (with the alignment shift when asked); null
    // without text or font.
    TextRendering::CachedTextMesh* Prepare(TextRendering::Font* font, bool withAlignment, Vector2f& offset);

    EngineString m_Text;
    int16_t m_Alignment;
    int16_t m_Anchor;
    float m_LineSpacing;
    float m_TabSize;
    bool m_PixelCorrect;
    bool m_RichText;
    Vector2f m_PixelOffset;
    int m_FontSize;
    int m_FontStyle;
    ColorRGBA32 m_Color;
    PPtr<TextRendering::Font> m_Font;
    PPtr<Material> m_Material;
};
}
