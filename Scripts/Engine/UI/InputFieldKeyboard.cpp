#include "Scripts/Engine/UI/inputfield/InputField.h"

#include <cstdint>

#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/UI/Events/InputSource.h"
#include "Scripts/Engine/UI/Graphic.h"
#include "Scripts/Engine/UI/inputfield/InputFieldInternal.h"
#include "Scripts/Engine/UI/Text.h"

// The editing session: its start and end, and the on-screen keyboard it follows.
namespace ZizavEngine::UI
{
namespace
{
using EventSystems::EventSystem;
using input_field_internal::FieldAlive;
using input_field_internal::kEndOfText;
using input_field_internal::kLineFeed;
using input_field_internal::kReturn;
using input_field_internal::SameString;
using input_field_internal::U16;
}

void InputField::LateUpdate()
{
    if (m_ActivatePending)
    {
        if (!m_Editing)
        {
            BeginEditing();
            m_ActivatePending = false;
            return;
        }
        m_ActivatePending = false;
    }
    if (!ScreenKeyboardSupported() || !m_Editing)
        return;
    SyncCaretTransform();
    if (!(m_ScreenKeyboard != nullptr))
    {
        OnDeselect(nullptr);
        return;
    }
    if (m_ScreenKeyboard->get_done())
    {
        if (!m_ReadOnly)
            set_text(m_ScreenKeyboard->get_text());
        // A value-changed listener may have switched the field off, which ended the editing.
        if (m_ScreenKeyboard == nullptr)
            return;
        if (m_ScreenKeyboard->get_wasCanceled())
            m_EditCanceled = true;
        OnDeselect(nullptr);
        return;
    }
    System::String* val = m_ScreenKeyboard->get_text();
    if (!SameString(val, m_Text))
    {
        if (m_ReadOnly)
            m_ScreenKeyboard->set_text(m_Text);
        else
        {
            const std::u16string typed = U16(val);
            m_Text = System::String::New("");
            for (char16_t c : typed)
            {
                if (c == kReturn || c == kEndOfText)
                    c = kLineFeed;
                if (m_OnValidateCharacter != nullptr)
                    c = m_OnValidateCharacter->Invoke(m_Text, m_Text->get_Length(), c);
                else if (m_CharacterFilter != CharacterFilter::None)
                    c = FilterCharacter(m_Text, m_Text->get_Length(), c);
                if (c == kLineFeed && m_LineMode == InputLineMode::MultiLineReturnSubmits)
                {
                    m_ScreenKeyboard->set_text(m_Text);
                    OnDeselect(nullptr);
                    return;
                }
                if (c != 0)
                    SetValue(Value() + c);
            }
            if (m_MaxCharacters > 0 && m_Text->get_Length() > m_MaxCharacters)
                SetValue(Value().substr(0, std::size_t(m_MaxCharacters)));
            if (TouchScreenKeyboard::get_canGetSelection())
                SyncSelectionFromKeyboard();
            else
            {
                SetFocus(m_Text->get_Length());
                SetAnchor(m_Text->get_Length());
            }
            if (!SameString(m_Text, val))
                m_ScreenKeyboard->set_text(m_Text);
            ReportValueChanged();
            RefreshLabel();
        }
    }
    else if (TouchScreenKeyboard::get_canGetSelection())
        SyncSelectionFromKeyboard();
    if (m_ScreenKeyboard == nullptr)
        return;
    if (m_ScreenKeyboard->get_done())
    {
        if (m_ScreenKeyboard->get_wasCanceled())
            m_EditCanceled = true;
        OnDeselect(nullptr);
    }
}

void InputField::SyncSelectionFromKeyboard()
{
    const RangeInt range = m_ScreenKeyboard->get_selection();
    const std::int32_t start = range.start, end = range.start + range.length;
    bool changed = false;
    if (get_anchorIndexWithComposition() != start)
    {
        SetAnchor(start);
        changed = true;
    }
    if (get_focusIndexWithComposition() != end)
    {
        SetFocus(end);
        changed = true;
    }
    if (changed)
    {
        m_BlinkStartTime = Time::get_unscaledTime();
        RefreshLabel();
    }
}

void InputField::BeginEditing()
{
    EventSystem* system = EventSystem::get_current();
    if (!FieldAlive(system))
        return;
    if (system->get_currentSelection() != get_gameObject())
        system->SetSelection(get_gameObject());
    if (ScreenKeyboardSupported())
    {
        if (EventSystems::InputSource* source = get_inputSource(); FieldAlive(source) && source->get_touchSupported())
            TouchScreenKeyboard::set_hideInput(get_hideNativeInputLine());
        if (m_ScreenKeyboard != nullptr)
            m_ScreenKeyboard->Destroy();
        if (m_EntryType == InputEntryType::Masked)
            m_ScreenKeyboard = TouchScreenKeyboard::Open(m_Text, m_ScreenKeyboardType, false, get_multiLine(), true, false, System::String::New(""));
        else
            m_ScreenKeyboard = TouchScreenKeyboard::Open(m_Text, m_ScreenKeyboardType, m_EntryType == InputEntryType::AutoCorrected, get_multiLine(),
                false, false, System::String::New(""));
        MoveToEnd(false);
    }
    else
    {
        if (EventSystems::InputSource* source = get_inputSource(); FieldAlive(source))
            source->set_imeCompositionMode(IMECompositionMode::On);
        SelectAllText();
    }
    m_Editing = true;
    m_TextBeforeEditing = m_Text;
    m_EditCanceled = false;
    RestartCaretBlink();
    RefreshLabel();
}

void InputField::EndEditing()
{
    if (!m_Editing)
        return;
    m_Editing = false;
    m_PressedLookDone = false;
    if (FieldAlive(m_Placeholder))
        m_Placeholder->set_enabled(m_Text == nullptr || m_Text->get_Length() == 0);
    if (FieldAlive(m_TextView) && IsInteractable())
    {
        if (m_EditCanceled)
            set_text(m_TextBeforeEditing);
        if ((m_ScreenKeyboard != nullptr))
        {
            m_ScreenKeyboard->set_active(false);
            // Its record goes now rather than whenever the collector finalizes it.
            m_ScreenKeyboard->Destroy();
            m_ScreenKeyboard = nullptr;
        }
        m_AnchorIndex = m_FocusIndex = 0;
        ReportEditEnded();
        if (EventSystems::InputSource* source = get_inputSource(); FieldAlive(source))
            source->set_imeCompositionMode(IMECompositionMode::Auto);
    }
    MarkCaretDirty();
}
}
