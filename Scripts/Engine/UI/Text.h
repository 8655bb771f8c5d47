/*
 * Declares the text graphic as a thin front over two pieces of serialized state: the string in
 * m_Text and the typography in one TextFontSettings record. The typographic getters read straight
 * through that record, so it has to exist before any of them is called. The layout interface
 * answers minimum, flexible size and priority with constants, which leaves the preferred width and
 * height as the measured values. FontRebuildTracker calls OnFontTextureRebuilt on a tracked text
 * when its font's glyph texture is rebuilt.
 */
#pragma once

#include <cstdint>

#include "Scripts/Engine/UI/ClippableGraphic.h"
#include "Scripts/Engine/UI/LayoutSystem.h"
#include "Scripts/Engine/UI/TextFontSettings.h"

namespace ZizavEngine
{
// Forward declarations are enough for pointers and for the declared return type, but a caller of
// BuildGenerationSettings needs the full TextGenerationSettings.
class Font;
class TextGenerator;
struct TextGenerationSettings;
} // namespace ZizavEngine

// The canvas graphic that shows a string in a font: the engine's text generator lays the glyphs
// out and their quads go into the graphic's mesh, from pixels to canvas units.
namespace ZizavEngine::UI
{
class Text : public ClippableGraphic, public ILayoutProperties
{
    DO2RUR_CLASS(Text, ClippableGraphic)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)

    Font* get_font() { return m_FontSettings->m_Font; }
    DO2RUR_METHOD(get_font)
    void set_font(Font* value);
    DO2RUR_METHOD(set_font)
    virtual System::String* get_text() { return m_Text; }
    DO2RUR_METHOD(get_text)
    virtual void set_text(System::String* value);
    DO2RUR_METHOD(set_text)
    bool get_richText() { return m_FontSettings->m_RichText; }
    // The accessors from richText to fontStyle have no DO2RUR_METHOD line, unlike those of font
    // and text.
    void set_richText(bool value);
    bool get_bestFit() { return m_FontSettings->m_BestFit; }
    void set_bestFit(bool value);
    // The record orders the sizes as min, size, max when it is loaded; this getter returns the
    // field as it stands, without checking that order again.
    std::int32_t get_minSize() { return m_FontSettings->m_MinSize; }
    void set_minSize(std::int32_t value);
    std::int32_t get_maxSize() { return m_FontSettings->m_MaxSize; }
    void set_maxSize(std::int32_t value);
    // Alignment, overflow and style travel as plain integers here and in the record, so the types
    // keep no value out.
    std::int32_t get_alignment() { return m_FontSettings->m_Alignment; }
    void set_alignment(std::int32_t value);
    bool get_alignByGeometry() { return m_FontSettings->m_AlignByGeometry; }
    void set_alignByGeometry(bool value);
    std::int32_t get_fontSize() { return m_FontSettings->m_FontSize; }
    void set_fontSize(std::int32_t value);
    // Zero wraps; it is the value of the default record.
    std::int32_t get_horizontalOverflow() { return m_FontSettings->m_HorizontalOverflow; }
    void set_horizontalOverflow(std::int32_t value);
    // Zero truncates, so the default text is cut at the bottom rather than spilling over.
    std::int32_t get_verticalOverflow() { return m_FontSettings->m_VerticalOverflow; }
    void set_verticalOverflow(std::int32_t value);
    float get_lineSpacing() { return m_FontSettings->m_LineSpacing; }
    void set_lineSpacing(float value);
    std::int32_t get_fontStyle() { return m_FontSettings->m_FontStyle; }
    void set_fontStyle(std::int32_t value);

    // This generator and the layout one have separate cache fields, both marked NotSerialized, so
    // neither is saved with the text.
    TextGenerator* get_textGenerator();
    DO2RUR_METHOD(get_textGenerator)
    TextGenerator* get_layoutTextGenerator();
    DO2RUR_METHOD(get_layoutTextGenerator)
    float get_pixelsPerUnit();
    DO2RUR_METHOD(get_pixelsPerUnit)
    Texture* get_mainTexture() override;
    // The settings come back by value, so filling or changing the result leaves m_FontSettings
    // alone.
    TextGenerationSettings BuildGenerationSettings(Vector2 extents);
    DO2RUR_METHOD(BuildGenerationSettings)
    static Vector2 PivotForAnchor(std::int32_t anchor);
    DO2RUR_METHOD(PivotForAnchor)
    void OnFontTextureRebuilt();
    DO2RUR_METHOD(OnFontTextureRebuilt)
    // The engine's built-in font.
    void UseDefaultFont();
    DO2RUR_METHOD(UseDefaultFont)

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
    void ApplyGeometry() override;
    void OnEnable() override;
    void OnDisable() override;

    // Dereferenced without a null test by the getters above. A record from get_defaultSettings
    // satisfies them, though its own font is still null.
    DO2RUR_FIELD(Private, TextFontSettings*, m_FontSettings)
    DO2RUR_FIELD(Private, System::String*, m_Text)
    DO2RUR_FIELD(Private | NotSerialized, TextGenerator*, m_GeneratorCache)
    DO2RUR_FIELD(Private | NotSerialized, TextGenerator*, m_LayoutGeneratorCache)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_SuppressFontRebuildCallback)
    DO2RUR_FIELD(Private | NotSerialized, plat::do2rur::Array<UIVertex>*, m_QuadScratch)
    DO2RUR_END

private:
    void SettingChanged(bool layoutToo);
};
}
