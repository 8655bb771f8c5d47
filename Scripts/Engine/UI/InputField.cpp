#include "Scripts/Engine/UI/InputField.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <unicode/uchar.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/ColorMath.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Plane.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/TextFieldEditor.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/ClassAttributes.h"
#include "Scripts/Engine/UI/ControlHelpers.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/UI/Events/InputModuleBase.h"
#include "Scripts/Engine/UI/Events/InputSource.h"
#include "Scripts/Engine/UI/Graphic.h"
#include "Scripts/Engine/UI/InputFieldText.h"
#include "Scripts/Engine/UI/PropertySetter.h"
#include "Scripts/Engine/UI/Text.h"
#include "Scripts/Engine/UI/VertexHelper.h"
#include "Scripts/Engine/UIModule.h"
#include "Scripts/Engine/Coroutine.h"

namespace ZizavEngine::UI
{
namespace
{
using EventSystems::BaseEventInfo;
using EventSystems::EventSystem;
using EventSystems::PointerEventInfo;

// The engine-object null test.
bool FieldAlive(Object* object)
{
    return Object::op_Implicit(object);
}

// A typed line feed or carriage return, and the end-of-text character some keyboards send.
constexpr char16_t kLineFeed = 10, kReturn = 13, kEndOfText = 3;
// Removed from every assigned value (a stray NUL ends text on the native side), and from single
// lines the breaks a keyboard cannot type there.
constexpr char16_t kAlwaysRemoved = 0, kSingleLineRemoved[] = {kReturn, kLineFeed};
// The select-all command of the GUI's command events.
constexpr char kSelectAllCommand[] = "SelectAll";
// The caret object's name is the field's followed by this.
constexpr char kCaretSuffix[] = " Input Caret";

std::u16string U16(System::String* s)
{
    return Utf16Of(s);
}

bool SameString(System::String* a, System::String* b)
{
    return U16(a) == U16(b);
}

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

char16_t CharacterValidator::Invoke(System::String* text, std::int32_t index, char16_t c)
{
    if (m_Previous != nullptr)
        m_Previous->Invoke(text, index, c);
    return reinterpret_cast<Entry>(m_Entry.m_value)(this, text, index, c);
}

CharacterValidator* CharacterValidator::Combine(CharacterValidator* a, CharacterValidator* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    auto* copy = plat::do2rur::New<CharacterValidator>();
    copy->m_Target = b->m_Target;
    copy->m_Entry = b->m_Entry;
    copy->m_Previous = Combine(a, b->m_Previous);
    return copy;
}

void InputField::Ctor()
{
    m_ContentKind = InputContentKind::Plain;
    m_EntryType = InputEntryType::Plain;
    m_MaskChar = u'*';
    m_LineMode = InputLineMode::SingleLine;
    m_CharacterFilter = CharacterFilter::None;
    m_OnEditEnded = plat::do2rur::New<TextSubmittedEvent>();
    m_OnValueChanged = plat::do2rur::New<TextChangedEvent>();
    m_CaretColor = Color {50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    m_SelectionColor = Color {168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f};
    m_Text = System::String::New("");
    m_CaretBlinkRate = 0.85f;
    m_CaretWidth = 1;
    m_PendingEvent = plat::do2rur::New<Event>();
    Selectable::Ctor();
    ApplyWrapMode();
}

// Configuration.

void InputField::RemoveViewListeners(Text* view)
{
    using Action = Graphic::DirtyListener;
    view->RemoveGeometryDirtyListener(Action::Bind<&InputField::OnViewGeometryDirty, InputField>(this));
    view->RemoveGeometryDirtyListener(Action::Bind<&InputField::OnViewCaretDirty, InputField>(this));
    view->RemoveMaterialDirtyListener(Action::Bind<&InputField::ApplyCaretMaterial, InputField>(this));
}

void InputField::AddViewListeners(Text* view)
{
    using Action = Graphic::DirtyListener;
    view->AddGeometryDirtyListener(Action::Bind<&InputField::OnViewGeometryDirty, InputField>(this));
    view->AddGeometryDirtyListener(Action::Bind<&InputField::OnViewCaretDirty, InputField>(this));
    view->AddMaterialDirtyListener(Action::Bind<&InputField::ApplyCaretMaterial, InputField>(this));
}

void InputField::set_textView(Text* value)
{
    if (FieldAlive(m_TextView))
        RemoveViewListeners(m_TextView);
    if (!PropertySetter::SetClass(m_TextView, value))
        return;
    ApplyWrapMode();
    if (FieldAlive(m_TextView))
        AddViewListeners(m_TextView);
}

void InputField::set_placeholder(Graphic* value)
{
    PropertySetter::SetClass(m_Placeholder, value);
}

void InputField::set_contentKind(InputContentKind value)
{
    if (PropertySetter::SetStruct(m_ContentKind, value))
        ApplyContentKind();
}

void InputField::set_lineMode(InputLineMode value)
{
    if (!PropertySetter::SetStruct(m_LineMode, value))
        return;
    MarkCustomUnless({InputContentKind::Plain, InputContentKind::AutoCorrected});
    ApplyWrapMode();
}

void InputField::set_entryType(InputEntryType value)
{
    if (PropertySetter::SetStruct(m_EntryType, value))
        MarkCustom();
}

void InputField::set_screenKeyboardType(std::int32_t value)
{
    if (value == 8)
        Debug::LogWarning(System::String::New("Keyboard type 8 is the default type on this device; use 0"));
    if (PropertySetter::SetStruct(m_ScreenKeyboardType, value))
        MarkCustom();
}

void InputField::set_characterFilter(CharacterFilter value)
{
    if (PropertySetter::SetStruct(m_CharacterFilter, value))
        MarkCustom();
}

void InputField::set_maxCharacters(std::int32_t value)
{
    if (PropertySetter::SetStruct(m_MaxCharacters, std::max(0, value)))
        RefreshLabel();
}

void InputField::set_maskChar(char16_t value)
{
    if (PropertySetter::SetStruct(m_MaskChar, value))
        RefreshLabel();
}

bool InputField::get_hideNativeInputLine()
{
    switch (Application::get_platform())
    {
    case 8:
    case 11:
    case 23:
    case 31: return m_HideNativeInputLine;
    default: return true;
    }
}

void InputField::set_hideNativeInputLine(bool value)
{
    PropertySetter::SetStruct(m_HideNativeInputLine, value);
}

bool InputField::get_activatesOnSelect()
{
    return Application::get_platform() != 31;
}

void InputField::set_caretBlinkRate(float value)
{
    if (PropertySetter::SetStruct(m_CaretBlinkRate, value) && m_Editing)
        StartCaretBlink();
}

void InputField::set_caretWidth(std::int32_t value)
{
    if (PropertySetter::SetStruct(m_CaretWidth, value))
        MarkCaretDirty();
}

Color InputField::get_caretColor()
{
    if (m_UseCustomCaretColor || !FieldAlive(m_TextView))
        return m_CaretColor;
    return m_TextView->get_color();
}

void InputField::set_caretColor(Color value)
{
    if (PropertySetter::SetColor(m_CaretColor, value))
        MarkCaretDirty();
}

void InputField::set_useCustomCaretColor(bool value)
{
    if (m_UseCustomCaretColor == value)
        return;
    m_UseCustomCaretColor = value;
    MarkCaretDirty();
}

void InputField::set_selectionColor(Color value)
{
    if (PropertySetter::SetColor(m_SelectionColor, value))
        MarkCaretDirty();
}

EventSystems::InputSource* InputField::get_inputSource()
{
    EventSystem* system = EventSystem::get_current();
    if (!FieldAlive(system) || !FieldAlive(system->get_currentInputModule()))
        return nullptr;
    return system->get_currentInputModule()->get_input();
}

System::String* InputField::get_compositionText()
{
    if (EventSystems::InputSource* source = get_inputSource(); FieldAlive(source))
        return source->get_compositionString();
    return Input::get_compositionString();
}

std::int32_t InputField::CompositionLength()
{
    System::String* composition = get_compositionText();
    return composition != nullptr ? composition->get_Length() : 0;
}

System::String* InputField::get_copyBuffer()
{
    return GUIUtility::get_systemCopyBuffer();
}

void InputField::set_copyBuffer(System::String* value)
{
    GUIUtility::set_systemCopyBuffer(value);
}

Mesh* InputField::get_caretMesh()
{
    if (!FieldAlive(m_CaretMesh))
        m_CaretMesh = plat::do2rur::New<Mesh>();
    return m_CaretMesh;
}

TextGenerator* InputField::get_labelGenerator()
{
    if (m_LabelGenerator == nullptr)
        m_LabelGenerator = plat::do2rur::New<TextGenerator>();
    return m_LabelGenerator;
}

bool InputField::ScreenKeyboardSupported()
{
    return screenKeyboardSupported != nullptr ? screenKeyboardSupported() : TouchScreenKeyboard::get_isSupported();
}

void InputField::ApplyContentKind()
{
    struct Preset
    {
        bool keepLineMode;
        InputEntryType entry;
        std::int32_t keyboard;
        CharacterFilter filter;
    };
    const auto apply = [this](const Preset& p) {
        if (!p.keepLineMode)
            m_LineMode = InputLineMode::SingleLine;
        m_EntryType = p.entry;
        m_ScreenKeyboardType = p.keyboard;
        m_CharacterFilter = p.filter;
    };
    switch (m_ContentKind)
    {
    case InputContentKind::Plain: apply({true, InputEntryType::Plain, 0, CharacterFilter::None}); break;
    case InputContentKind::AutoCorrected: apply({true, InputEntryType::AutoCorrected, 0, CharacterFilter::None}); break;
    case InputContentKind::WholeNumber: apply({false, InputEntryType::Plain, 4, CharacterFilter::WholeNumber}); break;
    case InputContentKind::DecimalNumber: apply({false, InputEntryType::Plain, 2, CharacterFilter::DecimalNumber}); break;
    case InputContentKind::LettersAndDigits: apply({false, InputEntryType::Plain, 1, CharacterFilter::LettersAndDigits}); break;
    case InputContentKind::PersonName: apply({false, InputEntryType::Plain, 6, CharacterFilter::PersonName}); break;
    case InputContentKind::EmailAddress: apply({false, InputEntryType::Plain, 7, CharacterFilter::EmailAddress}); break;
    case InputContentKind::Password: apply({false, InputEntryType::Masked, 0, CharacterFilter::None}); break;
    case InputContentKind::PinCode: apply({false, InputEntryType::Masked, 4, CharacterFilter::WholeNumber}); break;
    case InputContentKind::Custom: break;
    }
    ApplyWrapMode();
}

void InputField::MarkCustom()
{
    if (m_ContentKind != InputContentKind::Custom)
        set_contentKind(InputContentKind::Custom);
}

void InputField::MarkCustomUnless(std::initializer_list<InputContentKind> kinds)
{
    if (m_ContentKind == InputContentKind::Custom || std::find(kinds.begin(), kinds.end(), m_ContentKind) != kinds.end())
        return;
    set_contentKind(InputContentKind::Custom);
}

void InputField::ApplyWrapMode()
{
    if (FieldAlive(m_TextView))
        m_TextView->set_horizontalOverflow(get_multiLine() ? 0 : 1);
}

void InputField::ReportValueChanged()
{
    Controls::AddMarker("InputField.value", this);
    if (m_OnValueChanged != nullptr)
        m_OnValueChanged->Invoke(m_Text);
}

void InputField::ReportEditEnded()
{
    Controls::AddMarker("InputField.onEndEdit", this);
    if (m_OnEditEnded != nullptr)
        m_OnEditEnded->Invoke(m_Text);
}

void InputField::ReportChangeAndRefresh()
{
    ReportValueChanged();
    RefreshLabel();
}

std::u16string InputField::Value()
{
    return U16(m_Text);
}

void InputField::SetValue(const std::u16string& value)
{
    m_Text = StringOf(value);
}

CharacterValidator* InputField::Validator()
{
    if (m_OnValidateCharacter != nullptr)
        return m_OnValidateCharacter;
    if (m_CharacterFilter != CharacterFilter::None)
        return CharacterValidator::Bind<&InputField::FilterCharacter, InputField>(this);
    return nullptr;
}

void InputField::set_text(System::String* value)
{
    if (SameString(value, m_Text) && value != nullptr)
        return;
    std::u16string v = U16(value);
    v.erase(std::remove(v.begin(), v.end(), kAlwaysRemoved), v.end());
    if (m_LineMode == InputLineMode::SingleLine)
        for (char16_t removed : kSingleLineRemoved)
            v.erase(std::remove(v.begin(), v.end(), removed), v.end());
    CharacterValidator* validator = Validator();
    if (validator == nullptr)
    {
        if (m_MaxCharacters > 0 && static_cast<std::int32_t>(v.size()) > m_MaxCharacters)
            v.resize(std::size_t(m_MaxCharacters));
        SetValue(v);
    }
    else
    {
        m_Text = System::String::New("");
        m_AnchorIndex = m_FocusIndex = static_cast<std::int32_t>(v.size());
        const std::size_t n = m_MaxCharacters > 0 ? std::min(std::size_t(m_MaxCharacters), v.size()) : v.size();
        for (std::size_t i = 0; i < n; ++i)
        {
            const char16_t c = validator->Invoke(m_Text, m_Text->get_Length(), v[i]);
            if (c != 0)
                SetValue(Value() + c);
        }
    }
    if ((m_ScreenKeyboard != nullptr))
        m_ScreenKeyboard->set_text(m_Text);
    const std::int32_t length = m_Text->get_Length();
    if (m_AnchorIndex > length)
        m_AnchorIndex = m_FocusIndex = length;
    else if (m_FocusIndex > length)
        m_FocusIndex = length;
    ReportValueChanged();
    RefreshLabel();
}

float InputField::get_preferredWidth()
{
    if (!FieldAlive(m_TextView))
        return 0.0f;
    const TextGenerationSettings settings = m_TextView->BuildGenerationSettings(Vector2 {0.0f, 0.0f});
    return m_TextView->get_layoutTextGenerator()->GetPreferredWidth(m_Text, settings) / m_TextView->get_pixelsPerUnit();
}

float InputField::get_preferredHeight()
{
    if (!FieldAlive(m_TextView))
        return 0.0f;
    const Rect rect = plat::do2rur::Ref<RectTransform>(m_TextView->get_rectTransform())->get_rect();
    const TextGenerationSettings settings = m_TextView->BuildGenerationSettings(Vector2 {rect.m_Width, 0.0f});
    return m_TextView->get_layoutTextGenerator()->GetPreferredHeight(m_Text, settings) / m_TextView->get_pixelsPerUnit();
}

void InputField::Rebuild(CanvasUpdateStage executing)
{
    if (executing == CanvasUpdateStage::LatePreRender)
        RebuildCaret();
}

Vector2 InputField::ScreenToTextLocal(Vector2 screen)
{
    if (!FieldAlive(m_TextView))
        return screen;
    Canvas* canvas = m_TextView->get_canvas();
    if (!FieldAlive(canvas))
        return screen;
    Transform* view = m_TextView->get_transform();
    Vector3 pos {0.0f, 0.0f, 0.0f};
    if (static_cast<std::int32_t>(canvas->get_renderMode()) != 0)
    {
        if (Camera* camera = canvas->get_worldCamera(); FieldAlive(camera))
        {
            const Ray ray = camera->ScreenPointToRay(Vector3 {screen.x, screen.y, 0.0f});
            Plane plane {};
            plane.Ctor(view->get_forward(), view->get_position());
            float enter = 0.0f;
            plane.Raycast(ray, &enter);
            pos = view->InverseTransformPoint(
                Vector3 {ray.m_Origin.x + ray.m_Direction.x * enter, ray.m_Origin.y + ray.m_Direction.y * enter, ray.m_Origin.z + ray.m_Direction.z * enter});
        }
    }
    else
        pos = view->InverseTransformPoint(Vector3 {screen.x, screen.y, 0.0f});
    return Vector2 {pos.x, pos.y};
}

// Lifecycle.

void InputField::OnEnable()
{
    Selectable::OnEnable();
    if (m_Text == nullptr)
        m_Text = System::String::New("");
    m_VisibleStart = 0;
    m_VisibleEnd = m_Text->get_Length();
    if (FieldAlive(m_CaretRenderer))
        ApplyCaretMaterial();
    if (FieldAlive(m_TextView))
    {
        AddViewListeners(m_TextView);
        RefreshLabel();
    }
}

void InputField::OnDisable()
{
    m_BlinkRoutine = nullptr;
    EndEditing();
    if (FieldAlive(m_TextView))
        RemoveViewListeners(m_TextView);
    CanvasRebuildRegistry::CancelRebuild(this);
    if (FieldAlive(m_CaretRenderer))
        m_CaretRenderer->Clear();
    if (FieldAlive(m_CaretMesh))
        Object::DestroyImmediate(m_CaretMesh);
    m_CaretMesh = nullptr;
    Selectable::OnDisable();
}

void InputField::ApplyStateTransition(SelectionState state, bool instant)
{
    if (m_PressedLookDone)
        state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed)
        m_PressedLookDone = true;
    Selectable::ApplyStateTransition(state, instant);
}

// Requests to edit.

void InputField::OnSelect(BaseEventInfo* eventInfo)
{
    Selectable::OnSelect(eventInfo);
    if (get_activatesOnSelect())
        ActivateEditing();
}

void InputField::OnDeselect(BaseEventInfo* eventInfo)
{
    EndEditing();
    Selectable::OnDeselect(eventInfo);
}

void InputField::OnPointerClick(PointerEventInfo* eventInfo)
{
    if (eventInfo != nullptr && eventInfo->button == EventSystems::PointerButton::Left)
        ActivateEditing();
}

void InputField::OnSubmit(BaseEventInfo*)
{
    if (IsActive() && IsInteractable() && !m_Editing)
        m_ActivatePending = true;
}

void InputField::ActivateEditing()
{
    if (!FieldAlive(m_TextView) || !FieldAlive(m_TextView->get_font()) || !IsActive() || !IsInteractable())
        return;
    if (m_Editing && (m_ScreenKeyboard != nullptr) && !m_ScreenKeyboard->get_active())
    {
        m_ScreenKeyboard->set_active(true);
        m_ScreenKeyboard->set_text(m_Text);
    }
    m_ActivatePending = true;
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

// Selection and moves.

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

DO2RUR_DEFINE(ZizavEngine::UI::CharacterValidator, "ZizavEngine.UI.dll", "ZizavEngine.UI", "CharacterValidator")
DO2RUR_DEFINE(ZizavEngine::UI::TextSubmittedEvent, "ZizavEngine.UI.dll", "ZizavEngine.UI", "TextSubmittedEvent", .serializable())
DO2RUR_DEFINE(ZizavEngine::UI::TextChangedEvent, "ZizavEngine.UI.dll", "ZizavEngine.UI", "TextChangedEvent", .serializable())
DO2RUR_DEFINE(ZizavEngine::UI::InputField, "ZizavEngine.UI.dll", "ZizavEngine.UI", "InputField",
    .attribute<ZizavEngine::ComponentMenuAttribute>(&ZizavEngine::UI::ClassAttributes::Menu<ZizavEngine::UI::ClassAttributes::kInputFieldMenu, 31>).field_attribute<SerializeField>("m_TextView").field_attribute<SerializeField>("m_Placeholder").field_attribute<SerializeField>("m_ContentKind").field_attribute<SerializeField>("m_EntryType").field_attribute<SerializeField>("m_MaskChar").field_attribute<SerializeField>("m_ScreenKeyboardType").field_attribute<SerializeField>("m_LineMode").field_attribute<SerializeField>("m_HideNativeInputLine").field_attribute<SerializeField>("m_CharacterFilter").field_attribute<SerializeField>("m_MaxCharacters").field_attribute<SerializeField>("m_OnEditEnded").field_attribute<SerializeField>("m_OnValueChanged").field_attribute<SerializeField>("m_CaretColor").field_attribute<SerializeField>("m_UseCustomCaretColor").field_attribute<SerializeField>("m_SelectionColor").field_attribute<SerializeField>("m_Text").field_attribute<SerializeField>("m_CaretBlinkRate").field_attribute<SerializeField>("m_CaretWidth").field_attribute<SerializeField>("m_ReadOnly"))
