#include "Scripts/Engine/UI/inputfield/InputField.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/math/ColorMath.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/gui/TextFieldEditor.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/CanvasRebuildRegistry.h"
#include "Scripts/Engine/UI/Graphic.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/UI/Events/InputSource.h"
#include "Scripts/Engine/UI/inputfield/InputFieldInternal.h"
#include "Scripts/Engine/UI/Text.h"
#include "Scripts/Engine/UI/VertexHelper.h"
#include "Scripts/Engine/modules/UIModule.h"

// The caret's blink, the shown text, and the caret and selection meshes.
namespace ZizavEngine::UI
{
namespace
{
using input_field_internal::FieldAlive;
using input_field_internal::U16;

// The caret object's name is the field's followed by this.
constexpr char kCaretSuffix[] = " Input Caret";

Color32 ToBytes(Color c)
{
    return ColorMath::ToColor32(c);
}

template<class V>
bool Differ(const V& a, const V& b)
{
    return std::memcmp(&a, &b, sizeof(V)) != 0;
}

UIVertex DefaultVertex()
{
    UIVertex v = UIVertex::simpleVert();
    v.uv0 = Vector2 {0.0f, 0.0f};
    return v;
}
}

void InputField::RestartCaretBlink()
{
    if (!m_Editing)
        return;
    m_CaretShown = true;
    m_BlinkStartTime = Time::get_unscaledTime();
    StartCaretBlink();
}

void InputField::StartCaretBlink()
{
    if (!m_Editing)
        return;
    if (m_CaretBlinkRate > 0.0f)
    {
        if (m_BlinkRoutine == nullptr)
            m_BlinkRoutine = StartCoroutine(CaretBlinkLoop());
    }
    else
        m_CaretShown = true;
}

plat::do2rur::Iterator InputField::CaretBlinkLoop()
{
    m_CaretShown = true;
    co_yield nullptr;
    while (m_Editing && m_CaretBlinkRate > 0.0f)
    {
        const float period = 1.0f / m_CaretBlinkRate;
        const bool shown = std::fmod(Time::get_unscaledTime() - m_BlinkStartTime, period) < period * 0.5f;
        if (shown != m_CaretShown)
        {
            m_CaretShown = shown;
            if (!get_hasSelection())
                MarkCaretDirty();
        }
        co_yield nullptr;
    }
    m_BlinkRoutine = nullptr;
}

// The shown text and the meshes.

void InputField::RefreshLabel()
{
    if (!FieldAlive(m_TextView) || !FieldAlive(m_TextView->get_font()) || m_RefreshingLabel)
        return;
    m_RefreshingLabel = true;
    std::u16string full = Value();
    const std::u16string composition = U16(get_compositionText());
    if (!composition.empty())
        full.insert(std::size_t(std::clamp(m_AnchorIndex, 0, static_cast<std::int32_t>(full.size()))), composition);
    std::u16string shown = m_EntryType == InputEntryType::Masked ? std::u16string(full.size(), m_MaskChar) : full;
    const bool empty = full.empty();
    if (FieldAlive(m_Placeholder))
        m_Placeholder->set_enabled(empty);
    if (!m_Editing)
    {
        m_VisibleStart = 0;
        m_VisibleEnd = m_Text->get_Length();
    }
    if (!empty)
    {
        const Rect rect = plat::do2rur::Ref<RectTransform>(m_TextView->get_rectTransform())->get_rect();
        TextGenerationSettings settings = m_TextView->BuildGenerationSettings(Vector2 {rect.m_Width, rect.m_Height});
        settings.generateOutOfBounds = true;
        get_labelGenerator()->PopulateWithErrors(StringOf(shown), settings, get_gameObject());
        FitVisibleRange(get_focusIndexWithComposition());
        const std::size_t start = std::size_t(std::clamp(m_VisibleStart, 0, static_cast<std::int32_t>(shown.size())));
        const std::size_t end = std::size_t(std::clamp(std::min(m_VisibleEnd, static_cast<std::int32_t>(shown.size())), 0, static_cast<std::int32_t>(shown.size())));
        shown = end > start ? shown.substr(start, end - start) : std::u16string();
        RestartCaretBlink();
    }
    m_TextView->set_text(StringOf(shown));
    MarkCaretDirty();
    m_RefreshingLabel = false;
}

void InputField::FitVisibleRange(std::int32_t index)
{
    TextGenerator* g = get_labelGenerator();
    const std::int32_t lineCount = g->get_lineCount();
    if (lineCount == 0)
        return;
    const Rect extents = g->get_rectExtents();
    const float W = extents.m_Width, H = extents.m_Height;
    if (get_multiLine())
    {
        TextGenerator::Lines* lines = g->get_lines();
        const auto top = [&](std::int32_t i) { return (*lines)[i].topY; };
        const auto bottom = [&](std::int32_t i) {
            return (*lines)[i].topY - float((*lines)[i].height) + (i == lineCount - 1 ? (*lines)[i].leading : 0.0f);
        };
        if (index > m_VisibleEnd)
        {
            const std::int32_t c = LineOfCharacter(index, g);
            m_VisibleEnd = LineEndIndex(g, c);
            const float b = bottom(c);
            std::int32_t s = c;
            while (s > 0 && top(s - 1) - b <= H)
                --s;
            m_VisibleStart = LineStartIndex(g, s);
            return;
        }
        if (index < m_VisibleStart)
            m_VisibleStart = LineStartIndex(g, LineOfCharacter(index, g));
        std::int32_t s = LineOfCharacter(m_VisibleStart, g), e = s;
        const float t = top(s);
        float b = bottom(s);
        while (e < lineCount - 1)
        {
            b = bottom(e + 1);
            if (t - b > H)
                break;
            ++e;
        }
        m_VisibleEnd = LineEndIndex(g, e);
        while (s > 0 && top(s - 1) - b <= H)
            --s;
        m_VisibleStart = LineStartIndex(g, s);
        return;
    }
    TextGenerator::Characters* characters = g->get_characters();
    const std::int32_t n = g->get_characterCountVisible();
    const auto w = [&](std::int32_t i) { return (*characters)[i].charWidth; };
    if (m_VisibleEnd > n)
        m_VisibleEnd = n;
    float width = 0.0f;
    if (index > m_VisibleEnd || (index == m_VisibleEnd && m_VisibleStart > 0))
    {
        m_VisibleEnd = std::min(index, n);
        m_VisibleStart = m_VisibleEnd - 1;
        while (m_VisibleStart >= 0)
        {
            if (width + w(m_VisibleStart) > W)
                break;
            width += w(m_VisibleStart);
            --m_VisibleStart;
        }
        ++m_VisibleStart;
    }
    else
    {
        if (index < m_VisibleStart)
            m_VisibleStart = index;
        m_VisibleEnd = m_VisibleStart;
    }
    while (m_VisibleEnd < n)
    {
        width += w(m_VisibleEnd);
        if (width > W)
            break;
        ++m_VisibleEnd;
    }
}

bool InputField::IsSelectionVisible()
{
    const std::int32_t a = get_anchorIndexWithComposition(), f = get_focusIndexWithComposition();
    return m_VisibleStart <= a && m_VisibleStart <= f && m_VisibleEnd >= a && m_VisibleEnd >= f;
}

void InputField::MarkCaretDirty()
{
    CanvasRebuildRegistry::RequestGraphicRebuild(this);
}

void InputField::ApplyCaretMaterial()
{
    if (!FieldAlive(m_TextView) || !FieldAlive(m_CaretRenderer))
        return;
    m_CaretRenderer->set_materialCount(1);
    m_CaretRenderer->SetMaterial(m_TextView->ModifyRenderMaterial(Graphic::get_defaultCanvasMaterial()), 0);
    m_CaretRenderer->SetTexture(Texture2D::get_whiteTexture());
}

void InputField::RebuildCaret()
{
    if (!get_hideNativeInputLine())
        return;
    if (!FieldAlive(m_CaretRenderer) && FieldAlive(m_TextView))
    {
        std::u16string name = U16(get_gameObject()->get_name());
        name += u" Input Caret";
        auto* caret = plat::do2rur::New<GameObject>(StringOf(name));
        caret->AddComponent(SystemTypeOfClass(RectTransform::StaticClass()));
        caret->AddComponent(SystemTypeOfClass(CanvasRenderer::StaticClass()));
        caret->set_hideFlags(52);
        caret->get_transform()->SetParent(m_TextView->get_transform()->get_parent(), true);
        caret->get_transform()->SetAsFirstSibling();
        caret->set_layer(get_gameObject()->get_layer());
        m_CaretTransform = static_cast<RectTransform*>(caret->get_transform());
        m_CaretRenderer = caret->GetComponent<CanvasRenderer>();
        ApplyCaretMaterial();
        auto* element = static_cast<LayoutElement*>(caret->AddComponent(SystemTypeOfClass(LayoutElement::StaticClass())));
        element->set_excludeFromLayout(true);
        SyncCaretTransform();
    }
    if (!FieldAlive(m_CaretRenderer))
        return;
    FillCaretMesh(get_caretMesh());
    m_CaretRenderer->SetMesh(get_caretMesh());
}

void InputField::SyncCaretTransform()
{
    if (!FieldAlive(m_TextView) || !FieldAlive(m_CaretTransform))
        return;
    RectTransform* view = m_TextView->get_rectTransform();
    RectTransform* caret = m_CaretTransform;
    const bool differs = Differ(caret->get_localPosition(), view->get_localPosition()) ||
                         Differ(caret->get_localRotation(), view->get_localRotation()) ||
                         Differ(caret->get_localScale(), view->get_localScale()) ||
                         Differ(caret->get_anchorMin(), view->get_anchorMin()) ||
                         Differ(caret->get_anchorMax(), view->get_anchorMax()) ||
                         Differ(caret->get_anchoredPosition(), view->get_anchoredPosition()) ||
                         Differ(caret->get_sizeDelta(), view->get_sizeDelta()) || Differ(caret->get_pivot(), view->get_pivot());
    if (!differs)
        return;
    caret->set_localPosition(view->get_localPosition());
    caret->set_localRotation(view->get_localRotation());
    caret->set_localScale(view->get_localScale());
    caret->set_anchorMin(view->get_anchorMin());
    caret->set_anchorMax(view->get_anchorMax());
    caret->set_anchoredPosition(view->get_anchoredPosition());
    caret->set_sizeDelta(view->get_sizeDelta());
    caret->set_pivot(view->get_pivot());
}

void InputField::FillCaretMesh(Mesh* mesh)
{
    VertexHelper* builder = plat::do2rur::New<VertexHelper>();
    try
    {
        // A text view destroyed while editing leaves nothing to measure the caret by.
        if (m_Editing && FieldAlive(m_TextView))
        {
            const Vector2 offset = m_TextView->PixelAdjustPoint(Vector2 {0.0f, 0.0f});
            if (!get_hasSelection())
                BuildCaretQuad(builder, offset);
            else
                BuildSelectionQuads(builder, offset);
        }
        builder->WriteToMesh(mesh);
    }
    catch (...)
    {
        builder->ReleaseLists();
        throw;
    }
    builder->ReleaseLists();
}

void InputField::InitCaretQuad()
{
    m_CaretQuad = plat::do2rur::NewArray<UIVertex>(4);
    for (std::int32_t i = 0; i < 4; ++i)
        (*m_CaretQuad)[i] = DefaultVertex();
}

void InputField::BuildCaretQuad(VertexHelper* builder, Vector2 offset)
{
    if (!m_CaretShown)
        return;
    if (m_CaretQuad == nullptr)
        InitCaretQuad();
    const float width = float(m_CaretWidth);
    const std::int32_t p = std::max(0, get_anchorIndexWithComposition() - m_VisibleStart);
    TextGenerator* g = m_TextView->get_textGenerator();
    if (g == nullptr || g->get_lineCount() == 0)
        return;
    const float ppu = m_TextView->get_pixelsPerUnit();
    const Rect rect = plat::do2rur::Ref<RectTransform>(m_TextView->get_rectTransform())->get_rect();
    float x = 0.0f;
    if (p < g->get_characterCount())
        x = (*g->get_characters())[p].cursorPos.x;
    x /= ppu;
    x = std::min(x, rect.m_XMin + rect.m_Width);
    const UILineInfo line = (*g->get_lines())[LineOfCharacter(p, g)];
    const float top = line.topY / ppu, h = float(line.height) / ppu;
    const Color32 color = ToBytes(get_caretColor());
    const Vector3 corners[4] = {{x, top - h, 0.0f}, {x + width, top - h, 0.0f}, {x + width, top, 0.0f}, {x, top, 0.0f}};
    UIVertex quad[4];
    for (std::int32_t i = 0; i < 4; ++i)
    {
        quad[i] = (*m_CaretQuad)[i];
        quad[i].color = color;
        quad[i].position = Vector3 {corners[i].x + offset.x, corners[i].y + offset.y, 0.0f};
        (*m_CaretQuad)[i] = quad[i];
    }
    builder->AddQuad(quad);
    if (EventSystems::InputSource* source = get_inputSource(); FieldAlive(source))
    {
        float sh = float(Screen::get_height());
        if (Canvas* canvas = m_TextView->get_canvas(); FieldAlive(canvas))
        {
            const std::int32_t d = canvas->get_targetDisplay();
            plat::do2rur::Array<Display*>* displays = Display::get_displays();
            if (d > 0 && displays != nullptr && d < displays->Length())
                sh = float((*displays)[d]->get_renderingHeight());
        }
        source->set_compositionCursorPos(Vector2 {x, sh - top});
    }
}

void InputField::BuildSelectionQuads(VertexHelper* builder, Vector2 offset)
{
    const std::int32_t a = std::max(0, get_anchorIndexWithComposition() - m_VisibleStart);
    const std::int32_t f = std::max(0, get_focusIndexWithComposition() - m_VisibleStart);
    std::int32_t start = std::min(a, f);
    const std::int32_t end = std::max(a, f) - 1;
    TextGenerator* g = m_TextView->get_textGenerator();
    if (g == nullptr || g->get_lineCount() == 0)
        return;
    const float ppu = m_TextView->get_pixelsPerUnit();
    const Rect rect = plat::do2rur::Ref<RectTransform>(m_TextView->get_rectTransform())->get_rect();
    TextGenerator::Characters* characters = g->get_characters();
    TextGenerator::Lines* lines = g->get_lines();
    std::int32_t line = LineOfCharacter(start, g);
    std::int32_t lineEnd = LineEndIndex(g, line);
    UIVertex v = DefaultVertex();
    v.color = ToBytes(m_SelectionColor);
    for (std::int32_t c = start; c <= end && c < g->get_characterCount(); ++c)
    {
        if (c != lineEnd && c != end)
            continue;
        const UILineInfo info = (*lines)[std::clamp(line, 0, g->get_lineCount() - 1)];
        const float sx = (*characters)[start].cursorPos.x / ppu, top = info.topY / ppu;
        float ex = ((*characters)[c].cursorPos.x + (*characters)[c].charWidth) / ppu;
        const float bottom = top - float(info.height) / ppu;
        if (ex > rect.m_XMin + rect.m_Width || ex < rect.m_XMin)
            ex = rect.m_XMin + rect.m_Width;
        const std::int32_t i = builder->get_vertexCount();
        const Vector3 corners[4] = {{sx, bottom, 0.0f}, {ex, bottom, 0.0f}, {ex, top, 0.0f}, {sx, top, 0.0f}};
        for (const Vector3& corner : corners)
        {
            v.position = Vector3 {corner.x + offset.x, corner.y + offset.y, 0.0f};
            builder->AddVertex(v);
        }
        builder->AddTriangle(i, i + 1, i + 2);
        builder->AddTriangle(i + 2, i + 3, i);
        start = c + 1;
        ++line;
        lineEnd = LineEndIndex(g, line);
    }
}
}
