#include "Scripts/Engine/UI/inputfield/InputField.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <unicode/utf16.h>

#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/gui/TextFieldEditor.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/UI/Events/EventRecords.h"
#include "Scripts/Engine/UI/inputfield/InputFieldInternal.h"
#include "Scripts/Engine/UI/inputfield/InputFieldText.h"
#include "Scripts/Engine/UI/Text.h"

// Keys and typed text: the edits they make to the value.
namespace ZizavEngine::UI
{
namespace
{
using EventSystems::BaseEventInfo;
using input_field_internal::FieldAlive;
using input_field_internal::kEndOfText;
using input_field_internal::kLineFeed;
using input_field_internal::kReturn;
using input_field_internal::U16;

// The select-all command of the GUI's command events.
constexpr char kSelectAllCommand[] = "SelectAll";
}

void InputField::OnUpdateSelected(BaseEventInfo* eventInfo)
{
    if (!m_Editing)
        return;
    bool consumed = false;
    // The queued events are read through the field's own event, not the GUI's current one.
    Event* pending = m_PendingEvent;
    while (Event::PopEvent(pending))
    {
        const std::int32_t raw = pending->get_rawType();
        if (raw == EventType::KeyDown)
        {
            if (ProcessKey(pending) == EditOutcome::FinishEditing)
            {
                EndEditing();
                RefreshLabel();
                consumed = false;
                break;
            }
            consumed = true;
        }
        else if (const std::int32_t type = pending->get_type(); (type == 13 || type == 14) && pending->get_commandName()->ToUtf8() == kSelectAllCommand)
        {
            SelectAllText();
            consumed = true;
        }
    }
    if (consumed)
        RefreshLabel();
    if (eventInfo != nullptr)
        eventInfo->Use();
}

EditOutcome InputField::ProcessKey(Event* event)
{
    const std::int32_t m = event->get_modifiers();
    const std::int32_t controlBit = SystemInfo::get_operatingSystemFamily() == 1 ? EventModifiers::Command : EventModifiers::Control;
    const bool shift = (m & EventModifiers::Shift) != 0;
    const bool ctrl = (m & controlBit) != 0;
    const bool ctrlOnly = ctrl && (m & (EventModifiers::Shift | EventModifiers::Alt)) == 0;
    const bool breaks = m_LineMode == InputLineMode::MultiLineReturnBreaks;
    switch (event->get_keyCode())
    {
    case 8: DeleteBackward(); return EditOutcome::KeepEditing;
    case 127: DeleteForward(); return EditOutcome::KeepEditing;
    case 13:
    case 271:
        if (!breaks)
            return EditOutcome::FinishEditing;
        break;
    case 27: m_EditCanceled = true; return EditOutcome::FinishEditing;
    case 'a':
        if (ctrlOnly)
        {
            SelectAllText();
            return EditOutcome::KeepEditing;
        }
        break;
    case 'c':
        if (ctrlOnly)
        {
            set_copyBuffer(m_EntryType == InputEntryType::Masked ? System::String::New("") : SelectedText());
            return EditOutcome::KeepEditing;
        }
        break;
    case 'v':
        if (ctrlOnly)
        {
            AppendText(get_copyBuffer());
            return EditOutcome::KeepEditing;
        }
        break;
    case 'x':
        if (ctrlOnly)
        {
            set_copyBuffer(m_EntryType == InputEntryType::Masked ? System::String::New("") : SelectedText());
            DeleteSelection();
            ReportValueChanged();
            RefreshLabel();
            return EditOutcome::KeepEditing;
        }
        break;
    case 273: MoveUp(shift, true); return EditOutcome::KeepEditing;
    case 274: MoveDown(shift, true); return EditOutcome::KeepEditing;
    case 275: MoveRight(shift, ctrl); return EditOutcome::KeepEditing;
    case 276: MoveLeft(shift, ctrl); return EditOutcome::KeepEditing;
    case 278: MoveToStart(shift); return EditOutcome::KeepEditing;
    case 279: MoveToEnd(shift); return EditOutcome::KeepEditing;
    default: break;
    }
    char16_t c = event->get_character();
    if (m_LineMode == InputLineMode::SingleLine)
    {
        if (c == u'\t' || c == kLineFeed || c == kReturn)
            return EditOutcome::KeepEditing;
        if (c == kEndOfText)
            c = kLineFeed;
    }
    else if (c == kReturn || c == kEndOfText)
        c = kLineFeed;
    if (IsTypeable(c))
        AppendCharacter(c);
    if (c == 0 && CompositionLength() > 0)
        RefreshLabel();
    return EditOutcome::KeepEditing;
}

bool InputField::IsTypeable(char16_t c)
{
    if (c == u'\t' || c == kLineFeed)
        return true;
    if (c == 127 || !FieldAlive(m_TextView) || !FieldAlive(m_TextView->get_font()))
        return false;
    return m_TextView->get_font()->HasCharacter(c);
}

void InputField::AppendText(System::String* input)
{
    if (m_ReadOnly || ScreenKeyboardSupported())
        return;
    for (char16_t c : U16(input))
        if (IsPastedCharacterTaken(c))
            AppendCharacter(c);
}

void InputField::AppendCharacter(char16_t c)
{
    if (U16_IS_SURROGATE(c) || m_ReadOnly || m_Text->get_Length() >= kMaxTextLength || ScreenKeyboardSupported())
        return;
    const std::int32_t index = std::min(get_selectionAnchorPosition(), get_selectionFocusPosition());
    if (m_OnValidateCharacter != nullptr)
        c = m_OnValidateCharacter->Invoke(m_Text, index, c);
    else if (m_CharacterFilter != CharacterFilter::None)
        c = FilterCharacter(m_Text, index, c);
    if (c != 0)
        InsertCharacter(c);
}

void InputField::InsertCharacter(char16_t c)
{
    if (m_ReadOnly)
        return;
    DeleteSelection();
    if (m_MaxCharacters > 0 && m_Text->get_Length() >= m_MaxCharacters)
        return;
    std::u16string value = Value();
    value.insert(std::size_t(std::clamp(m_AnchorIndex, 0, static_cast<std::int32_t>(value.size()))), 1, c);
    SetValue(value);
    const std::int32_t p = get_anchorIndexWithComposition();
    SetFocus(p + 1);
    SetAnchor(p + 1);
    ReportValueChanged();
}

void InputField::DeleteSelection()
{
    const std::int32_t a = get_anchorIndexWithComposition(), f = get_focusIndexWithComposition();
    if (m_ReadOnly || a == f)
        return;
    std::u16string value = Value();
    const std::int32_t n = static_cast<std::int32_t>(value.size());
    const std::int32_t low = std::clamp(std::min(a, f), 0, n), high = std::clamp(std::max(a, f), 0, n);
    value.erase(std::size_t(low), std::size_t(high - low));
    SetValue(value);
    if (a < f)
        SetFocus(a);
    else
        SetAnchor(f);
}

void InputField::DeleteBackward()
{
    if (m_ReadOnly)
        return;
    if (get_hasSelection())
    {
        DeleteSelection();
        ReportChangeAndRefresh();
        return;
    }
    const std::int32_t p = get_anchorIndexWithComposition();
    if (p <= 0 || p > m_Text->get_Length())
        return;
    std::u16string value = Value();
    value.erase(std::size_t(p - 1), 1);
    SetValue(value);
    SetAnchor(p - 1);
    SetFocus(p - 1);
    ReportChangeAndRefresh();
}

void InputField::DeleteForward()
{
    if (m_ReadOnly)
        return;
    if (get_hasSelection())
    {
        DeleteSelection();
        ReportChangeAndRefresh();
        return;
    }
    const std::int32_t p = get_anchorIndexWithComposition();
    if (p < 0 || p >= m_Text->get_Length())
        return;
    std::u16string value = Value();
    value.erase(std::size_t(p), 1);
    SetValue(value);
    ReportChangeAndRefresh();
}

System::String* InputField::SelectedText()
{
    if (!get_hasSelection())
        return System::String::New("");
    const std::u16string value = Value();
    const std::int32_t n = static_cast<std::int32_t>(value.size());
    const std::int32_t low = std::clamp(std::min(get_anchorIndexWithComposition(), get_focusIndexWithComposition()), 0, n);
    const std::int32_t high = std::clamp(std::max(get_anchorIndexWithComposition(), get_focusIndexWithComposition()), 0, n);
    return StringOf(value.substr(std::size_t(low), std::size_t(high - low)));
}

char16_t InputField::FilterCharacter(System::String* text, std::int32_t index, char16_t c)
{
    if (m_CharacterFilter == CharacterFilter::None || !get_enabled())
        return c;
    return FilterInputCharacter(m_CharacterFilter, U16(text), index, get_anchorIndexWithComposition(), get_focusIndexWithComposition(), c);
}
}
