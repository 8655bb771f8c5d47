/*
 * Holds the settings, value assignment, layout sizes and lifecycle of the text entry field,
 * together with the delegate that checks characters. Setters store a value and then pass its
 * effect on to the label, the caret or the content kind, which can turn Custom when a setting it
 * governs is changed by hand. An assigned text is cleaned, filtered, handed to the on-screen
 * keyboard, reported to listeners and then redrawn. Selection, click and submit merely raise
 * m_ActivatePending and do not start editing themselves. Enabling attaches listeners to the text
 * view and disabling detaches them, so the two must stay paired.
 */
#include "Scripts/Engine/UI/inputfield/InputField.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/math/Plane.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/gui/TextFieldEditor.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/CanvasRebuildRegistry.h"
#include "Scripts/Engine/UI/ClassAttributes.h"
#include "Scripts/Engine/UI/controls/ControlHelpers.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/UI/Events/InputModuleBase.h"
#include "Scripts/Engine/UI/Events/InputSource.h"
#include "Scripts/Engine/UI/Graphic.h"
#include "Scripts/Engine/UI/Events/EventRecords.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/UI/inputfield/InputFieldInternal.h"
#include "Scripts/Engine/UI/PropertySetter.h"
#include "Scripts/Engine/UI/Text.h"
#include "Scripts/Engine/modules/UIModule.h"

namespace ZizavEngine::UI
{
namespace
{
using EventSystems::BaseEventInfo;
using EventSystems::EventSystem;
using EventSystems::PointerEventInfo;
using input_field_internal::FieldAlive;
using input_field_internal::SameString;
using input_field_internal::U16;

// Removed from every assigned value (a stray NUL ends text on the native side), and from single
// lines the breaks a keyboard cannot type there.
constexpr char16_t kAlwaysRemoved = 0, kSingleLineRemoved[] = {input_field_internal::kReturn, input_field_internal::kLineFeed};
}

char16_t CharacterValidator::Invoke(System::String* text, std::int32_t index, char16_t c)
{
    // Earlier validators are each given the original c, not the answer of the one before, and what
    // they return is dropped.
    if (m_Previous != nullptr)
        m_Previous->Invoke(text, index, c);
    // Bind stored the entry as a plain pointer; it takes this object as its first argument so that
    // it can find the bound target.
    return reinterpret_cast<Entry>(m_Entry.m_value)(this, text, index, c);
}

// Neither argument is changed: b's chain is copied link by link and a is hung on its far end. If b
// is b2 with b1 before it, the result is a copy of b2, then a copy of b1, then a itself, and
// Invoke runs a, b1, b2. When one side is null the other is returned as it is, not copied.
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
    // The defaults are in place before the base constructor and ApplyWrapMode run, since the
    // latter reads m_LineMode.
    Selectable::Ctor();
    ApplyWrapMode();
}

// Configuration.

void InputField::RemoveViewListeners(Text* view)
{
    using Action = Graphic::DirtyListener;
    // These three calls must mirror AddViewListeners: a listener added there but missed here would
    // go on calling into this field after it has let go of the view.
    view->RemoveGeometryDirtyListener(Action::Bind<&InputField::OnViewGeometryDirty, InputField>(this));
    view->RemoveGeometryDirtyListener(Action::Bind<&InputField::OnViewCaretDirty, InputField>(this));
    view->RemoveMaterialDirtyListener(Action::Bind<&InputField::ApplyCaretMaterial, InputField>(this));
}

void InputField::AddViewListeners(Text* view)
{
    using Action = Graphic::DirtyListener;
    // Two listeners answer the same geometry notification: one refreshes the label, the other
    // marks the caret for redrawing.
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
    // The preset is applied only on a real change, so assigning the present kind again leaves the
    // settings alone.
    if (PropertySetter::SetStruct(m_ContentKind, value))
        ApplyContentKind();
}

void InputField::set_lineMode(InputLineMode value)
{
    if (!PropertySetter::SetStruct(m_LineMode, value))
        return;
    // Plain and AutoCorrected leave the line mode free and so survive this change, while a
    // Password field made multi-line becomes Custom.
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
    // The warning does not stop the assignment; 8 is stored like any other value.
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
    // A negative limit is stored as 0, which set_text treats as no limit, so -5 and 0 mean the
    // same. This setter does not shorten m_Text itself.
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
    // For these four platform values the stored choice counts; elsewhere the answer is true
    // whatever set_hideNativeInputLine has stored.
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
    // On platform 31 being selected does not ask for editing, but OnPointerClick and OnSubmit
    // still do.
    return Application::get_platform() != 31;
}

void InputField::set_caretBlinkRate(float value)
{
    // While the field is being edited the blink is started anew with the new rate; otherwise
    // storing it is enough.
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
    // Without a custom colour the caret follows the colour of the text, and m_CaretColor then
    // serves only when there is no view to take it from.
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
    // Either the event system or its module may be missing; the null returned then makes
    // get_compositionText read the engine's Input instead.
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
    // A null composition counts as length 0, so the position getters can add the result without a
    // check.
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
    // Made on first use, and again after OnDisable, which destroys the mesh and clears the field.
    if (!FieldAlive(m_CaretMesh))
        m_CaretMesh = plat::do2rur::New<Mesh>();
    return m_CaretMesh;
}

TextGenerator* InputField::get_labelGenerator()
{
    // OnDisable leaves the generator alone, so unlike the caret mesh it is reused when the field
    // is enabled again.
    if (m_LabelGenerator == nullptr)
        m_LabelGenerator = plat::do2rur::New<TextGenerator>();
    return m_LabelGenerator;
}

bool InputField::ScreenKeyboardSupported()
{
    return screenKeyboardSupported != nullptr ? screenKeyboardSupported() : TouchScreenKeyboard::get_isSupported();
}

// Presets write the fields directly because the setters, such as set_entryType, call MarkCustom
// and would turn the kind just chosen into Custom. PinCode, for example, gives a single line,
// masked entry, keyboard 4 and the WholeNumber filter. Plain and AutoCorrected keep the current
// line mode, and Custom changes no setting but still reapplies the wrap mode.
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
    // The setting that led here survives the call, because ApplyContentKind has no preset for
    // Custom.
    if (m_ContentKind != InputContentKind::Custom)
        set_contentKind(InputContentKind::Custom);
}

void InputField::MarkCustomUnless(std::initializer_list<InputContentKind> kinds)
{
    // A listed kind survives the change and so does Custom; the remaining kinds turn into Custom.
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
    // Listeners run first, so a value they assign in turn is already in place when the label is
    // refreshed.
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
    // A validator set from outside replaces the built-in filter rather than adding to it, and null
    // means that characters pass unchecked. The filter's delegate is built anew on each call, so
    // set_text fetches it once before its loop.
    if (m_OnValidateCharacter != nullptr)
        return m_OnValidateCharacter;
    if (m_CharacterFilter != CharacterFilter::None)
        return CharacterValidator::Bind<&InputField::FilterCharacter, InputField>(this);
    return nullptr;
}

void InputField::set_text(System::String* value)
{
    // An equal text ends here and raises no event. A null is let through even when m_Text is null
    // too, so it is normalised and reported below.
    if (SameString(value, m_Text) && value != nullptr)
        return;
    std::u16string v = U16(value);
    v.erase(std::remove(v.begin(), v.end(), kAlwaysRemoved), v.end());
    // Breaks are dropped with nothing put in their place, so "a\r\nb" becomes "ab".
    if (m_LineMode == InputLineMode::SingleLine)
        for (char16_t removed : kSingleLineRemoved)
            v.erase(std::remove(v.begin(), v.end(), removed), v.end());
    CharacterValidator* validator = Validator();
    if (validator == nullptr)
    {
        // With a limit of 3, "abcdef" is cut to "abc"; a limit of 0 skips the cut.
        if (m_MaxCharacters > 0 && static_cast<std::int32_t>(v.size()) > m_MaxCharacters)
            v.resize(std::size_t(m_MaxCharacters));
        SetValue(v);
    }
    else
    {
        m_Text = System::String::New("");
        // The text grows from empty as characters are accepted, while both indices start at the
        // length of the whole input; the clamp further down brings them back if some characters
        // were refused.
        m_AnchorIndex = m_FocusIndex = static_cast<std::int32_t>(v.size());
        // The limit counts the characters offered, not those accepted: with a limit of 3 and a
        // validator that takes only digits, "a1b2" offers a, 1 and b and leaves "1".
        const std::size_t n = m_MaxCharacters > 0 ? std::min(std::size_t(m_MaxCharacters), v.size()) : v.size();
        for (std::size_t i = 0; i < n; ++i)
        {
            // The index is the end of what was accepted so far, not i. The answer is what gets
            // appended, so a validator may also replace a character.
            const char16_t c = validator->Invoke(m_Text, m_Text->get_Length(), v[i]);
            if (c != 0)
                SetValue(Value() + c);
        }
    }
    // The keyboard receives the filtered text rather than the raw value, so that both hold the
    // same string.
    if ((m_ScreenKeyboard != nullptr))
        m_ScreenKeyboard->set_text(m_Text);
    const std::int32_t length = m_Text->get_Length();
    // An anchor past the end takes the focus with it, even if the focus was inside: anchor 5 and
    // focus 1 over "abc" both become 3. If only the focus is past the end, it alone moves.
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
    // The result is divided by the pixels per unit to get layout units: 200 at 2 pixels per unit
    // gives 100. The value itself is measured, not a masked form or the placeholder.
    const TextGenerationSettings settings = m_TextView->BuildGenerationSettings(Vector2 {0.0f, 0.0f});
    return m_TextView->get_layoutTextGenerator()->GetPreferredWidth(m_Text, settings) / m_TextView->get_pixelsPerUnit();
}

float InputField::get_preferredHeight()
{
    if (!FieldAlive(m_TextView))
        return 0.0f;
    // The height depends on where the lines break, so the view's present width is passed in and
    // has to be settled before this is asked.
    const Rect rect = plat::do2rur::Ref<RectTransform>(m_TextView->get_rectTransform())->get_rect();
    const TextGenerationSettings settings = m_TextView->BuildGenerationSettings(Vector2 {rect.m_Width, 0.0f});
    return m_TextView->get_layoutTextGenerator()->GetPreferredHeight(m_Text, settings) / m_TextView->get_pixelsPerUnit();
}

void InputField::Rebuild(CanvasUpdateStage executing)
{
    // Requests for the other stages are ignored, which leaves the caret to the late one.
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
    // In render mode 0 the screen point is taken as a world position. In the other modes the
    // camera's ray is followed to the plane of the view, to origin + direction * enter, and that
    // point is converted. Without a live camera the result stays (0, 0).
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
    // The whole text counts as visible at first, so "hello" gives the range 0 to 5.
    m_VisibleStart = 0;
    m_VisibleEnd = m_Text->get_Length();
    // The caret renderer can outlast a disable, since OnDisable only clears it, so its material is
    // applied again here.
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
    // Editing ends while the view's listeners and the caret mesh are still there. The rebuild is
    // cancelled after it, so that one requested on the way out is withdrawn too.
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
    // The first Pressed passes unchanged and sets the flag; from the next call on the state is
    // replaced. The flag is not cleared here.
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
    // Editing ends before the base handles the event, the reverse of OnSelect. A look the base
    // applies while m_PressedLookDone is still set would come out as highlighted.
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
    // A field that is not being edited has no keyboard session to revive, so raising the request
    // is enough.
    if (IsActive() && IsInteractable() && !m_Editing)
        m_ActivatePending = true;
}

void InputField::ActivateEditing()
{
    // A field that is inactive, not interactable or without a live view and font drops the request
    // silently.
    if (!FieldAlive(m_TextView) || !FieldAlive(m_TextView->get_font()) || !IsActive() || !IsInteractable())
        return;
    // A keyboard that went inactive during editing is shown again and given the current text,
    // which may have changed since it was last active.
    if (m_Editing && (m_ScreenKeyboard != nullptr) && !m_ScreenKeyboard->get_active())
    {
        m_ScreenKeyboard->set_active(true);
        m_ScreenKeyboard->set_text(m_Text);
    }
    m_ActivatePending = true;
}
}

// The serialized fields are listed here by name as strings, so a field renamed, added or removed
// in the header needs the same change in this list. Fields marked NotSerialized there have no
// entry.
DO2RUR_DEFINE(ZizavEngine::UI::CharacterValidator, "ZizavEngine.UI.dll", "ZizavEngine.UI", "CharacterValidator")
DO2RUR_DEFINE(ZizavEngine::UI::TextSubmittedEvent, "ZizavEngine.UI.dll", "ZizavEngine.UI", "TextSubmittedEvent", .serializable())
DO2RUR_DEFINE(ZizavEngine::UI::TextChangedEvent, "ZizavEngine.UI.dll", "ZizavEngine.UI", "TextChangedEvent", .serializable())
DO2RUR_DEFINE(ZizavEngine::UI::InputField, "ZizavEngine.UI.dll", "ZizavEngine.UI", "InputField",
    .attribute<ZizavEngine::ComponentMenuAttribute>(&ZizavEngine::UI::ClassAttributes::Menu<ZizavEngine::UI::ClassAttributes::kInputFieldMenu, 31>).field_attribute<SerializeField>("m_TextView").field_attribute<SerializeField>("m_Placeholder").field_attribute<SerializeField>("m_ContentKind").field_attribute<SerializeField>("m_EntryType").field_attribute<SerializeField>("m_MaskChar").field_attribute<SerializeField>("m_ScreenKeyboardType").field_attribute<SerializeField>("m_LineMode").field_attribute<SerializeField>("m_HideNativeInputLine").field_attribute<SerializeField>("m_CharacterFilter").field_attribute<SerializeField>("m_MaxCharacters").field_attribute<SerializeField>("m_OnEditEnded").field_attribute<SerializeField>("m_OnValueChanged").field_attribute<SerializeField>("m_CaretColor").field_attribute<SerializeField>("m_UseCustomCaretColor").field_attribute<SerializeField>("m_SelectionColor").field_attribute<SerializeField>("m_Text").field_attribute<SerializeField>("m_CaretBlinkRate").field_attribute<SerializeField>("m_CaretWidth").field_attribute<SerializeField>("m_ReadOnly"))
