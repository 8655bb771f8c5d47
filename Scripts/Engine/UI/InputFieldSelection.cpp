#include "Scripts/Engine/UI/inputfield/InputField.h"

#include <algorithm>
#include <cstdint>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/gui/TextFieldEditor.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/UI/Events/EventRecords.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/UI/inputfield/InputFieldInternal.h"
#include "Scripts/Engine/UI/Text.h"
#include "Scripts/Engine/modules/UIModule.h"

// The caret and the selection: moves by key, by line and by the pointer.
namespace ZizavEngine::UI
{
namespace
{
using EventSystems::EventSystem;
using EventSystems::PointerEventInfo;
using input_field_internal::FieldAlive;
}

void InputField::ClampIndex(std::int32_t& index)
{
    index = std::clamp(index, 0, m_Text->get_Length());
}

void InputField::SetAnchor(std::int32_t value)
{
    m_AnchorIndex = value;
    ClampIndex(m_AnchorIndex);
}

void InputField::SetFocus(std::int32_t value)
{
    m_FocusIndex = value;
    ClampIndex(m_FocusIndex);
}

void InputField::set_caretPosition(std::int32_t value)
{
    set_selectionAnchorPosition(value);
    set_selectionFocusPosition(value);
}

void InputField::set_selectionAnchorPosition(std::int32_t value)
{
    if (CompositionLength() != 0)
        return;
    SetAnchor(value);
}

void InputField::set_selectionFocusPosition(std::int32_t value)
{
    if (CompositionLength() != 0)
        return;
    SetFocus(value);
}

void InputField::SelectAllText()
{
    SetAnchor(m_Text->get_Length());
    SetFocus(0);
}

void InputField::MoveToStart(bool shift)
{
    std::int32_t p = 0;
    if (!shift)
    {
        SetAnchor(0);
        p = get_anchorIndexWithComposition();
    }
    SetFocus(p);
    RefreshLabel();
}

void InputField::MoveToEnd(bool shift)
{
    const std::int32_t n = m_Text->get_Length();
    std::int32_t p = n;
    if (!shift)
    {
        SetAnchor(n);
        p = get_anchorIndexWithComposition();
    }
    SetFocus(p);
    RefreshLabel();
}

void InputField::MoveLeft(bool shift, bool byWord)
{
    if (get_hasSelection() && !shift)
    {
        const std::int32_t low = std::min(get_anchorIndexWithComposition(), get_focusIndexWithComposition());
        SetFocus(low);
        SetAnchor(low);
        return;
    }
    const std::int32_t p = byWord ? PreviousWordStart() : get_focusIndexWithComposition() - 1;
    if (!shift)
        SetAnchor(p);
    SetFocus(p);
}

void InputField::MoveRight(bool shift, bool byWord)
{
    if (get_hasSelection() && !shift)
    {
        const std::int32_t high = std::max(get_anchorIndexWithComposition(), get_focusIndexWithComposition());
        SetFocus(high);
        SetAnchor(high);
        return;
    }
    const std::int32_t p = byWord ? NextWordStart() : get_focusIndexWithComposition() + 1;
    if (!shift)
        SetAnchor(p);
    SetFocus(p);
}

void InputField::MoveUp(bool shift, bool toLineStart)
{
    if (get_hasSelection() && !shift)
    {
        const std::int32_t low = std::min(get_anchorIndexWithComposition(), get_focusIndexWithComposition());
        SetAnchor(low);
        SetFocus(low);
    }
    const std::int32_t p = get_multiLine() ? LineAboveIndex(get_focusIndexWithComposition(), toLineStart) : 0;
    if (!shift)
        SetAnchor(p);
    SetFocus(p);
}

void InputField::MoveDown(bool shift, bool toLineEnd)
{
    if (get_hasSelection() && !shift)
    {
        const std::int32_t high = std::max(get_anchorIndexWithComposition(), get_focusIndexWithComposition());
        SetFocus(high);
        SetAnchor(high);
    }
    const std::int32_t p = get_multiLine() ? LineBelowIndex(get_focusIndexWithComposition(), toLineEnd) : m_Text->get_Length();
    if (!shift)
        SetAnchor(p);
    SetFocus(p);
}

std::int32_t InputField::NextWordStart()
{
    const std::u16string value = Value();
    const std::int32_t n = static_cast<std::int32_t>(value.size());
    const std::int32_t f = get_focusIndexWithComposition();
    if (f + 1 >= n)
        return n;
    const std::size_t i = value.find_first_of(std::u16string(s_WordSeparators, 6), std::size_t(f + 1));
    return i == std::u16string::npos ? n : static_cast<std::int32_t>(i) + 1;
}

std::int32_t InputField::PreviousWordStart()
{
    const std::u16string value = Value();
    const std::int32_t f = std::min(get_focusIndexWithComposition(), static_cast<std::int32_t>(value.size()) + 1);
    if (f - 2 < 0)
        return 0;
    const std::size_t i = value.find_last_of(std::u16string(s_WordSeparators, 6), std::size_t(f - 2));
    return i == std::u16string::npos ? 0 : static_cast<std::int32_t>(i) + 1;
}

std::int32_t InputField::LineOfCharacter(std::int32_t index, TextGenerator* generator)
{
    TextGenerator::Lines* lines = generator->get_lines();
    const std::int32_t count = generator->get_lineCount();
    for (std::int32_t i = 0; i < count - 1; ++i)
        if ((*lines)[i + 1].startCharIdx > index)
            return i;
    return std::max(count - 1, 0);
}

std::int32_t InputField::LineStartIndex(TextGenerator* generator, std::int32_t line)
{
    const std::int32_t count = generator->get_lineCount();
    if (count == 0)
        return 0;
    return (*generator->get_lines())[std::clamp(line, 0, count - 1)].startCharIdx;
}

std::int32_t InputField::LineEndIndex(TextGenerator* generator, std::int32_t line)
{
    line = std::max(line, 0);
    if (line + 1 < generator->get_lineCount())
        return (*generator->get_lines())[line + 1].startCharIdx - 1;
    return generator->get_characterCountVisible();
}

std::int32_t InputField::LineAboveIndex(std::int32_t index, bool toLineStart)
{
    TextGenerator* g = get_labelGenerator();
    TextGenerator::Characters* characters = g->get_characters();
    if (index >= g->get_characterCount())
        return 0;
    const float x = (*characters)[index].cursorPos.x;
    const std::int32_t line = LineOfCharacter(index, g);
    if (line <= 0)
        return toLineStart ? 0 : index;
    const std::int32_t end = LineStartIndex(g, line) - 1;
    for (std::int32_t i = LineStartIndex(g, line - 1); i < end; ++i)
        if ((*characters)[i].cursorPos.x >= x)
            return i;
    return end;
}

std::int32_t InputField::LineBelowIndex(std::int32_t index, bool toLineEnd)
{
    TextGenerator* g = get_labelGenerator();
    TextGenerator::Characters* characters = g->get_characters();
    if (index >= g->get_characterCountVisible())
        return m_Text->get_Length();
    const float x = (*characters)[index].cursorPos.x;
    const std::int32_t line = LineOfCharacter(index, g);
    if (line + 1 >= g->get_lineCount())
        return toLineEnd ? m_Text->get_Length() : index;
    const std::int32_t end = LineEndIndex(g, line + 1);
    for (std::int32_t i = LineStartIndex(g, line + 1); i < end; ++i)
        if ((*characters)[i].cursorPos.x >= x)
            return i;
    return end;
}

std::int32_t InputField::LineIndexAt(Vector2 position, TextGenerator* generator)
{
    if (!get_multiLine())
        return 0;
    const float y = position.y * m_TextView->get_pixelsPerUnit();
    TextGenerator::Lines* lines = generator->get_lines();
    const std::int32_t count = generator->get_lineCount();
    float prevBottom = 0.0f;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const float top = (*lines)[i].topY;
        const float bottom = top - float((*lines)[i].height);
        if (y > top)
            return y > top - 0.5f * (top - prevBottom) ? i - 1 : i;
        if (y > bottom)
            return i;
        prevBottom = bottom;
    }
    return count;
}

std::int32_t InputField::CharacterIndexAt(Vector2 position)
{
    TextGenerator* g = m_TextView->get_textGenerator();
    const std::int32_t count = g->get_lineCount();
    if (count == 0)
        return 0;
    const std::int32_t line = LineIndexAt(position, g);
    if (line < 0)
        return 0;
    if (line >= count)
        return g->get_characterCountVisible();
    const std::int32_t end = LineEndIndex(g, line);
    const float ppu = m_TextView->get_pixelsPerUnit();
    TextGenerator::Characters* characters = g->get_characters();
    for (std::int32_t i = LineStartIndex(g, line); i < end && i < g->get_characterCountVisible(); ++i)
    {
        const float cx = (*characters)[i].cursorPos.x / ppu, w = (*characters)[i].charWidth / ppu;
        if (position.x - cx < cx + w - position.x)
            return i;
    }
    return end;
}

bool InputField::CanDrag(PointerEventInfo* eventInfo)
{
    return IsActive() && IsInteractable() && eventInfo != nullptr && eventInfo->button == EventSystems::PointerButton::Left && FieldAlive(m_TextView) &&
           !(m_ScreenKeyboard != nullptr);
}

Vector2 InputField::EventLocal(PointerEventInfo* eventInfo)
{
    Vector2 local {0.0f, 0.0f};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(m_TextView->get_rectTransform(), eventInfo->position, eventInfo->get_pressCamera(), &local);
    return local;
}

void InputField::OnPointerDown(PointerEventInfo* eventInfo)
{
    if (!CanDrag(eventInfo))
        return;
    if (EventSystem* system = EventSystem::get_current(); FieldAlive(system))
        system->SetSelection(get_gameObject(), eventInfo);
    const bool wasEditing = m_Editing;
    Selectable::OnPointerDown(eventInfo);
    if (ScreenKeyboardSupported() && (!(m_ScreenKeyboard != nullptr) || !m_ScreenKeyboard->get_active()))
    {
        OnSelect(eventInfo);
        return;
    }
    if (wasEditing)
    {
        const std::int32_t i = CharacterIndexAt(EventLocal(eventInfo)) + m_VisibleStart;
        SetAnchor(i);
        SetFocus(i);
    }
    RefreshLabel();
    eventInfo->Use();
}

void InputField::OnBeginDrag(PointerEventInfo* eventInfo)
{
    if (CanDrag(eventInfo))
        m_DragActive = true;
}

void InputField::OnDrag(PointerEventInfo* eventInfo)
{
    if (!CanDrag(eventInfo))
        return;
    SetFocus(CharacterIndexAt(EventLocal(eventInfo)) + m_VisibleStart);
    MarkCaretDirty();
    m_DragOutside = !RectTransformUtility::RectangleContainsScreenPoint(m_TextView->get_rectTransform(), eventInfo->position, eventInfo->get_pressCamera());
    if (m_DragOutside && m_DragRoutine == nullptr)
        m_DragRoutine = StartCoroutine(DragScrollLoop(eventInfo));
    eventInfo->Use();
}

void InputField::OnEndDrag(PointerEventInfo* eventInfo)
{
    if (CanDrag(eventInfo))
        m_DragActive = false;
}

plat::do2rur::Iterator InputField::DragScrollLoop(PointerEventInfo* eventInfo)
{
    while (m_DragActive && m_DragOutside && FieldAlive(m_TextView))
    {
        const Vector2 local = EventLocal(eventInfo);
        const Rect rect = plat::do2rur::Ref<RectTransform>(m_TextView->get_rectTransform())->get_rect();
        if (get_multiLine())
        {
            if (local.y > rect.m_YMin + rect.m_Height)
                MoveUp(true, true);
            else if (local.y < rect.m_YMin)
                MoveDown(true, true);
        }
        else if (local.x < rect.m_XMin)
            MoveLeft(true, false);
        else if (local.x > rect.m_XMin + rect.m_Width)
            MoveRight(true, false);
        RefreshLabel();
        const float until = Time::get_unscaledTime() + (get_multiLine() ? kVerticalScrollDelay : kHorizontalScrollDelay);
        do
            co_yield nullptr;
        while (Time::get_unscaledTime() < until);
    }
    m_DragRoutine = nullptr;
}
}
