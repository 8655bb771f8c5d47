#include "Scripts/Engine/UI/Text.h"

#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/VertexHelper.h"
#include "Scripts/Engine/modules/UIModule.h"

namespace ZizavEngine::UI
{
namespace
{
// The engine's built-in font resource.
constexpr const char* kDefaultFontName = "Arial.ttf";
}

void Text::Ctor()
{
    m_FontSettings = TextFontSettings::get_defaultSettings();
    m_Text = System::String::New("");
    m_QuadScratch = plat::do2rur::NewArray<UIVertex>(4);
    ClippableGraphic::Ctor();
    set_legacyMeshGeneration(false);
}

void Text::SettingChanged(bool layoutToo)
{
    SetGeometryDirty();
    if (layoutToo)
        SetLayoutDirty();
}

void Text::set_font(Font* value)
{
    if (ZizavEngine::Object::CompareEngineObjects(m_FontSettings->m_Font, value))
        return;
    FontRebuildTracker::UntrackText(this);
    m_FontSettings->m_Font = value;
    FontRebuildTracker::TrackText(this);
    SetAllDirty();
}

void Text::set_text(System::String* value)
{
    const bool empty = value == nullptr || value->get_Length() == 0;
    if (empty)
    {
        if (m_Text == nullptr || m_Text->get_Length() == 0)
            return;
        m_Text = System::String::New("");
        SetGeometryDirty();
        return;
    }
    if (m_Text != nullptr && m_Text->Equals(value))
        return;
    m_Text = value;
    SetGeometryDirty();
    SetLayoutDirty();
}

#define ZIZAV_TEXT_SETTING(Name, Type, Field, Layout) \
    void Text::set_##Name(Type value)                 \
    {                                                 \
        if (m_FontSettings->Field == value)           \
            return;                                   \
        m_FontSettings->Field = value;                \
        SettingChanged(Layout);                       \
    }
ZIZAV_TEXT_SETTING(richText, bool, m_RichText, true)
ZIZAV_TEXT_SETTING(bestFit, bool, m_BestFit, true)
ZIZAV_TEXT_SETTING(minSize, std::int32_t, m_MinSize, true)
ZIZAV_TEXT_SETTING(maxSize, std::int32_t, m_MaxSize, true)
ZIZAV_TEXT_SETTING(alignment, std::int32_t, m_Alignment, true)
ZIZAV_TEXT_SETTING(alignByGeometry, bool, m_AlignByGeometry, false)
ZIZAV_TEXT_SETTING(fontSize, std::int32_t, m_FontSize, true)
ZIZAV_TEXT_SETTING(horizontalOverflow, std::int32_t, m_HorizontalOverflow, true)
ZIZAV_TEXT_SETTING(verticalOverflow, std::int32_t, m_VerticalOverflow, true)
ZIZAV_TEXT_SETTING(lineSpacing, float, m_LineSpacing, true)
ZIZAV_TEXT_SETTING(fontStyle, std::int32_t, m_FontStyle, true)
#undef ZIZAV_TEXT_SETTING

TextGenerator* Text::get_textGenerator()
{
    if (m_GeneratorCache == nullptr)
        m_GeneratorCache = m_Text != nullptr && m_Text->get_Length() != 0 ? plat::do2rur::New<TextGenerator>(m_Text->get_Length()) : plat::do2rur::New<TextGenerator>();
    return m_GeneratorCache;
}

TextGenerator* Text::get_layoutTextGenerator()
{
    if (m_LayoutGeneratorCache == nullptr)
        m_LayoutGeneratorCache = plat::do2rur::New<TextGenerator>();
    return m_LayoutGeneratorCache;
}

float Text::get_pixelsPerUnit()
{
    Canvas* c = get_canvas();
    if (!ZizavEngine::Object::op_Implicit(c))
        return 1;
    Font* font = get_font();
    if (!ZizavEngine::Object::op_Implicit(font) || font->get_dynamic())
        return c->get_scaleFactor();
    if (m_FontSettings->m_FontSize <= 0 || font->get_fontSize() <= 0)
        return 1;
    return static_cast<float>(font->get_fontSize()) / static_cast<float>(m_FontSettings->m_FontSize);
}

Texture* Text::get_mainTexture()
{
    Font* font = get_font();
    if (ZizavEngine::Object::op_Implicit(font))
        if (Material* m = font->get_material(); ZizavEngine::Object::op_Implicit(m))
            if (Texture* t = m->get_mainTexture(); ZizavEngine::Object::op_Implicit(t))
                return t;
    if (ZizavEngine::Object::op_Implicit(m_Material))
        return m_Material->get_mainTexture();
    return Graphic::get_mainTexture();
}

Vector2 Text::PivotForAnchor(std::int32_t anchor)
{
    switch (anchor)
    {
    case 0:
        return Vector2 {0, 1};
    case 1:
        return Vector2 {0.5f, 1};
    case 2:
        return Vector2 {1, 1};
    case 3:
        return Vector2 {0, 0.5f};
    case 4:
        return Vector2 {0.5f, 0.5f};
    case 5:
        return Vector2 {1, 0.5f};
    case 6:
        return Vector2 {0, 0};
    case 7:
        return Vector2 {0.5f, 0};
    case 8:
        return Vector2 {1, 0};
    default:
        return Vector2 {0, 0};
    }
}

TextGenerationSettings Text::BuildGenerationSettings(Vector2 extents)
{
    TextGenerationSettings settings {};
    Font* font = get_font();
    if (ZizavEngine::Object::op_Implicit(font) && font->get_dynamic())
    {
        settings.fontSize = m_FontSettings->m_FontSize;
        settings.resizeTextMinSize = m_FontSettings->m_MinSize;
        settings.resizeTextMaxSize = m_FontSettings->m_MaxSize;
    }
    settings.textAnchor = m_FontSettings->m_Alignment;
    settings.alignByGeometry = m_FontSettings->m_AlignByGeometry;
    settings.scaleFactor = get_pixelsPerUnit();
    settings.color = get_color();
    settings.font = font;
    settings.pivot = plat::do2rur::Ref<RectTransform>(get_rectTransform())->get_pivot();
    settings.richText = m_FontSettings->m_RichText;
    settings.lineSpacing = m_FontSettings->m_LineSpacing;
    settings.fontStyle = m_FontSettings->m_FontStyle;
    settings.resizeTextForBestFit = m_FontSettings->m_BestFit;
    settings.updateBounds = false;
    settings.horizontalOverflow = m_FontSettings->m_HorizontalOverflow;
    settings.verticalOverflow = m_FontSettings->m_VerticalOverflow;
    settings.generationExtents = extents;
    settings.generateOutOfBounds = false;
    return settings;
}

void Text::OnPopulateMesh(VertexHelper* vh)
{
    if (get_font() == nullptr)
        return;
    m_SuppressFontRebuildCallback = true;
    const Rect r = plat::do2rur::Ref<RectTransform>(get_rectTransform())->get_rect();
    const TextGenerationSettings settings = BuildGenerationSettings(Vector2 {r.m_Width, r.m_Height});
    TextGenerator* generator = get_textGenerator();
    generator->PopulateWithErrors(get_text(), settings, get_gameObject());
    auto* verts = generator->get_verts();
    const float unitsPerPixel = 1.0f / get_pixelsPerUnit();
    const std::int32_t count = verts->Count() - 4;
    vh->Clear();
    if (count > 0)
    {
        const Vector2 first {(*verts)[0].position.x * unitsPerPixel, (*verts)[0].position.y * unitsPerPixel};
        const Vector2 snapped = PixelAdjustPoint(first);
        const Vector2 offset {snapped.x - first.x, snapped.y - first.y};
        const bool shifted = offset.x != 0 || offset.y != 0;
        UIVertex quad[4] {};
        for (std::int32_t i = 0; i < count; ++i)
        {
            const std::int32_t k = i & 3;
            UIVertex v = (*verts)[i];
            v.position.x *= unitsPerPixel;
            v.position.y *= unitsPerPixel;
            v.position.z *= unitsPerPixel;
            if (shifted)
            {
                v.position.x += offset.x;
                v.position.y += offset.y;
            }
            (*m_QuadScratch)[k] = v;
            quad[k] = v;
            if (k == 3)
                vh->AddQuad(quad);
        }
    }
    m_SuppressFontRebuildCallback = false;
}

void Text::ApplyGeometry()
{
    if (get_font() == nullptr)
        return;
    Graphic::ApplyGeometry();
}

float Text::get_preferredWidth()
{
    const TextGenerationSettings settings = BuildGenerationSettings(Vector2 {0, 0});
    return get_layoutTextGenerator()->GetPreferredWidth(m_Text, settings) / get_pixelsPerUnit();
}

float Text::get_preferredHeight()
{
    const TextGenerationSettings settings = BuildGenerationSettings(Vector2 {PixelAdjustedRect().m_Width, 0});
    return get_layoutTextGenerator()->GetPreferredHeight(m_Text, settings) / get_pixelsPerUnit();
}

void Text::OnFontTextureRebuilt()
{
    if (IsDestroyed() || m_SuppressFontRebuildCallback)
        return;
    get_textGenerator()->Invalidate();
    if (!IsActive())
        return;
    if (CanvasRebuildRegistry::IsGraphicPassRunning() || CanvasRebuildRegistry::IsLayoutPassRunning())
        ApplyGeometry();
    else
        SetAllDirty();
}

void Text::UseDefaultFont()
{
    set_font(plat::do2rur::Cast<Font>(Resources::GetBuiltinResource(SystemTypeOfClass(Font::StaticClass()), System::String::New(kDefaultFontName))));
}

void Text::OnEnable()
{
    ClippableGraphic::OnEnable();
    get_textGenerator()->Invalidate();
    FontRebuildTracker::TrackText(this);
}

void Text::OnDisable()
{
    FontRebuildTracker::UntrackText(this);
    ClippableGraphic::OnDisable();
}
}
