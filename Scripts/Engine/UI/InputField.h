/*
 * Declares a text entry widget built around one string, two indices into it and the range of it
 * that is shown. Settings, text and events are serialized, while selection, editing flags and
 * caret objects exist only at run time. A validator decides character by character what enters an
 * assigned string, and listeners hear of the change before the label is refreshed. Positions
 * handed out include the length of a pending composition, whereas the stored indices do not.
 * ActivateEditing only leaves a request, and the caret is redrawn when the canvas registry calls
 * Rebuild for its late stage.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/UI/CanvasRebuildRegistry.h"
#include "Scripts/Engine/UI/Events/EventReceivers.h"
#include "Scripts/Engine/UI/inputfield/InputFieldText.h"
#include "Scripts/Engine/UI/LayoutSystem.h"
#include "Scripts/Engine/UI/PropertySetter.h"
#include "Scripts/Engine/UI/controls/Selectable.h"
#include "Scripts/Engine/UI/UIComponentBase.h"
#include "Scripts/Engine/layout/UIVertex.h"
#include "Scripts/Engine/ZizavEvent.h"

namespace ZizavEngine
{
// These types appear here only as pointers or references, so their headers are left to the source
// files that use them.
class CanvasRenderer;
class Coroutine;
class Event;
class Mesh;
class RectTransform;
class TextGenerator;
class TouchScreenKeyboard;
namespace EventSystems
{
class InputSource;
}
}

namespace ZizavEngine::UI
{
class Graphic;
class Text;
class VertexHelper;

// Each kind but Custom is a preset for the entry type, keyboard type and character filter, and
// mostly the line mode. The number is what the serialized m_ContentKind holds, so renumbering
// would change the meaning of saved fields.
enum class InputContentKind : std::int32_t
{
    Plain = 0,
    AutoCorrected = 1,
    WholeNumber = 2,
    DecimalNumber = 3,
    LettersAndDigits = 4,
    PersonName = 5,
    EmailAddress = 6,
    Password = 7,
    PinCode = 8,
    Custom = 9,
};
// Code that asks get_multiLine treats every value except SingleLine as multi-line, so a value
// added here counts as multi-line too. The numbers are serialized.
enum class InputLineMode : std::int32_t
{
    SingleLine = 0,
    MultiLineReturnSubmits = 1,
    MultiLineReturnBreaks = 2,
};
// Masked is what the Password and PinCode presets choose, and AutoCorrected belongs to the preset
// of the same name; the other presets use Plain.
enum class InputEntryType : std::int32_t
{
    Plain = 0,
    AutoCorrected = 1,
    Masked = 2,
};
// The answer of ProcessKey and ProcessEvent, telling the caller whether the field stays in editing
// after the event.
enum class EditOutcome : std::int32_t
{
    KeepEditing = 0,
    FinishEditing = 1,
};

// The character to insert for (text, insertion index, character); 0 inserts nothing. Combined
// validators run in order and the last one's answer counts.
class CharacterValidator : public System::MulticastDelegate
{
    DO2RUR_CLASS(CharacterValidator, System::MulticastDelegate)
public:
    using Entry = char16_t (*)(CharacterValidator* self, System::String* text, std::int32_t index, char16_t c);
    // The method is a template argument and so becomes part of the generated CallMember; only the
    // target has to be stored in the object. The method must take the text, index and character
    // and return the character to insert.
    template<auto F, class C>
    static CharacterValidator* Bind(C* target)
    {
        auto* v = plat::do2rur::New<CharacterValidator>();
        v->m_Target = target;
        // Invoke casts this pointer back to Entry, so the signatures of CallMember and Entry must
        // stay identical.
        v->m_Entry.m_value = reinterpret_cast<void*>(&CallMember<F, C>);
        return v;
    }
    // Joins two chains without changing either; a's validators come before b's.
    static CharacterValidator* Combine(CharacterValidator* a, CharacterValidator* b);
    char16_t Invoke(System::String* text, std::int32_t index, char16_t c);
    DO2RUR_METHOD(Invoke)
    DO2RUR_FIELD(Private, System::Object*, m_Target)
    DO2RUR_FIELD(Private, System::IntPtr, m_Entry)
    DO2RUR_FIELD(Private, CharacterValidator*, m_Previous)
    DO2RUR_END

private:
    // Turns the plain function call made by Invoke back into a member call on the bound target.
    template<auto F, class C>
    static char16_t CallMember(CharacterValidator* self, System::String* text, std::int32_t index, char16_t c)
    {
        // The cast is unchecked and relies on Bind having stored a C as the target, with the same
        // F and C.
        return (static_cast<C*>(self->m_Target)->*F)(text, index, c);
    }
};

// Gives the one-string event a concrete class of its own, registered as serializable, so that the
// field can hold it as a serialized member. Raised through ReportEditEnded.
class TextSubmittedEvent : public Events::ZizavEvent<System::String*>
{
    DO2RUR_CLASS(TextSubmittedEvent, Events::ZizavEvent<System::String*>)
public:
    void Ctor() { Events::ZizavEvent<System::String*>::Ctor(); }
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};

// Has the same shape as TextSubmittedEvent but is a separate type, so the two events cannot be
// assigned to each other by mistake. Raised through ReportValueChanged.
class TextChangedEvent : public Events::ZizavEvent<System::String*>
{
    DO2RUR_CLASS(TextChangedEvent, Events::ZizavEvent<System::String*>)
public:
    void Ctor() { Events::ZizavEvent<System::String*>::Ctor(); }
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};

// The toolkit's text entry: a single- or multi-line string shown through a Text view, with a
// placeholder while empty, a caret and selection drawn into a child object of its own, hardware
// keys from the engine's event queue or, where the platform has one (this device), its
// on-screen keyboard. Indices count UTF-16 code units of the value.
class InputField : public Selectable,
                   public EventSystems::IBeginDragReceiver,
                   public EventSystems::IDragReceiver,
                   public EventSystems::IEndDragReceiver,
                   public EventSystems::IPointerClickReceiver,
                   public EventSystems::ISubmitReceiver,
                   public EventSystems::IUpdateSelectedReceiver,
                   public ICanvasRebuildTarget,
                   public ILayoutProperties
{
    DO2RUR_CLASS(InputField, Selectable)
public:
    // Another name for the constant of the text helpers, so the limit is changed there and not
    // here.
    static constexpr std::int32_t kMaxTextLength = kInputFieldMaxTextLength;
    static constexpr float kHorizontalScrollDelay = 0.05f;
    static constexpr float kVerticalScrollDelay = 0.1f;

    void Ctor();
    DO2RUR_METHOD(Ctor)

    // Configuration.
    Text* get_textView() { return m_TextView; }
    DO2RUR_METHOD(get_textView)
    void set_textView(Text* value);
    DO2RUR_METHOD(set_textView)
    Graphic* get_placeholder() { return m_Placeholder; }
    DO2RUR_METHOD(get_placeholder)
    void set_placeholder(Graphic* value);
    DO2RUR_METHOD(set_placeholder)
    InputContentKind get_contentKind() { return m_ContentKind; }
    DO2RUR_METHOD(get_contentKind)
    void set_contentKind(InputContentKind value);
    DO2RUR_METHOD(set_contentKind)
    InputLineMode get_lineMode() { return m_LineMode; }
    DO2RUR_METHOD(get_lineMode)
    void set_lineMode(InputLineMode value);
    // set_lineMode makes the kind Custom unless it is Plain or AutoCorrected, the two whose
    // presets keep the line mode.
    DO2RUR_METHOD(set_lineMode)
    InputEntryType get_entryType() { return m_EntryType; }
    DO2RUR_METHOD(get_entryType)
    void set_entryType(InputEntryType value);
    DO2RUR_METHOD(set_entryType)
    std::int32_t get_screenKeyboardType() { return m_ScreenKeyboardType; }
    DO2RUR_METHOD(get_screenKeyboardType)
    void set_screenKeyboardType(std::int32_t value);
    DO2RUR_METHOD(set_screenKeyboardType)
    CharacterFilter get_characterFilter() { return m_CharacterFilter; }
    DO2RUR_METHOD(get_characterFilter)
    void set_characterFilter(CharacterFilter value);
    DO2RUR_METHOD(set_characterFilter)
    std::int32_t get_maxCharacters() { return m_MaxCharacters; }
    DO2RUR_METHOD(get_maxCharacters)
    void set_maxCharacters(std::int32_t value);
    // For set_maxCharacters 0 means no limit, and negative values are stored as 0.
    DO2RUR_METHOD(set_maxCharacters)
    char16_t get_maskChar() { return m_MaskChar; }
    DO2RUR_METHOD(get_maskChar)
    void set_maskChar(char16_t value);
    DO2RUR_METHOD(set_maskChar)
    bool get_hideNativeInputLine();
    DO2RUR_METHOD(get_hideNativeInputLine)
    void set_hideNativeInputLine(bool value);
    // set_hideNativeInputLine stores the choice on every platform, though the getter reports it
    // only on some.
    DO2RUR_METHOD(set_hideNativeInputLine)
    bool get_activatesOnSelect();
    DO2RUR_METHOD(get_activatesOnSelect)
    bool get_readOnly() { return m_ReadOnly; }
    DO2RUR_METHOD(get_readOnly)
    void set_readOnly(bool value) { m_ReadOnly = value; }
    // set_readOnly only stores the flag, and set_text does not look at it, so code can still
    // replace the text of a read-only field.
    DO2RUR_METHOD(set_readOnly)
    float get_caretBlinkRate() { return m_CaretBlinkRate; }
    DO2RUR_METHOD(get_caretBlinkRate)
    void set_caretBlinkRate(float value);
    DO2RUR_METHOD(set_caretBlinkRate)
    std::int32_t get_caretWidth() { return m_CaretWidth; }
    DO2RUR_METHOD(get_caretWidth)
    void set_caretWidth(std::int32_t value);
    DO2RUR_METHOD(set_caretWidth)
    Color get_caretColor();
    // get_caretColor can differ from the value last set: unless the custom colour is switched on,
    // it is that of the text view.
    DO2RUR_METHOD(get_caretColor)
    void set_caretColor(Color value);
    DO2RUR_METHOD(set_caretColor)
    bool get_useCustomCaretColor() { return m_UseCustomCaretColor; }
    DO2RUR_METHOD(get_useCustomCaretColor)
    void set_useCustomCaretColor(bool value);
    DO2RUR_METHOD(set_useCustomCaretColor)
    Color get_selectionColor() { return m_SelectionColor; }
    DO2RUR_METHOD(get_selectionColor)
    void set_selectionColor(Color value);
    DO2RUR_METHOD(set_selectionColor)
    TextSubmittedEvent* get_onEditEnded() { return m_OnEditEnded; }
    DO2RUR_METHOD(get_onEditEnded)
    void set_onEditEnded(TextSubmittedEvent* value) { PropertySetter::SetClass(m_OnEditEnded, value); }
    DO2RUR_METHOD(set_onEditEnded)
    TextChangedEvent* get_onValueChanged() { return m_OnValueChanged; }
    DO2RUR_METHOD(get_onValueChanged)
    void set_onValueChanged(TextChangedEvent* value) { PropertySetter::SetClass(m_OnValueChanged, value); }
    DO2RUR_METHOD(set_onValueChanged)
    // Obsolete: "onValueChange has been renamed to onValueChanged".
    TextChangedEvent* get_onValueChange() { return get_onValueChanged(); }
    // The old and the new name share one event object, so a listener added through either is
    // called once for each change.
    DO2RUR_METHOD(get_onValueChange)
    void set_onValueChange(TextChangedEvent* value) { set_onValueChanged(value); }
    DO2RUR_METHOD(set_onValueChange)
    CharacterValidator* get_onValidateCharacter() { return m_OnValidateCharacter; }
    DO2RUR_METHOD(get_onValidateCharacter)
    void set_onValidateCharacter(CharacterValidator* value) { m_OnValidateCharacter = value; }
    // set_onValidateCharacter replaces the validator in place; to keep that one as well, join the
    // two with CharacterValidator::Combine first. The text already held is not checked again.
    DO2RUR_METHOD(set_onValidateCharacter)

    // The value.
    System::String* get_text() { return m_Text; }
    DO2RUR_METHOD(get_text)
    void set_text(System::String* value);
    // set_text raises the value-changed event also when called from code. A listener that assigns
    // text therefore re-enters it, and the chain ends once the assigned text equals the current
    // one.
    DO2RUR_METHOD(set_text)
    bool get_isFocused() { return m_Editing; }
    // get_isFocused tells whether editing is under way, not whether the field is selected. The two
    // differ on a platform where selecting does not activate, and while a request is still
    // pending.
    DO2RUR_METHOD(get_isFocused)
    bool get_multiLine() { return m_LineMode != InputLineMode::SingleLine; }
    DO2RUR_METHOD(get_multiLine)
    bool get_wasCanceled() { return m_EditCanceled; }
    DO2RUR_METHOD(get_wasCanceled)
    EventSystems::InputSource* get_inputSource();
    // Prefers the current input module's source and falls back to the engine's Input when there is
    // none.
    System::String* get_compositionText();
    // The copy buffer is the system's clipboard, shared with everything else that uses it, and not
    // a store of this field.
    static System::String* get_copyBuffer();
    static void set_copyBuffer(System::String* value);
    // Creates the mesh when there is none, so the call is not a plain read and the result belongs
    // to this field, which destroys it in OnDisable.
    Mesh* get_caretMesh();
    TextGenerator* get_labelGenerator();
    // Whether the platform's on-screen keyboard edits the field; tests may replace the answer.
    static bool ScreenKeyboardSupported();
    // Null means asking the platform. The hook is static, so a test that sets it affects every
    // field until it is set back to null.
    static inline bool (*screenKeyboardSupported)() = nullptr;

    // Selection (indices of the value; with a composition, plus its length).
    std::int32_t get_caretPosition() { return m_FocusIndex + CompositionLength(); }
    // get_caretPosition is the same as the focus end of the selection: with a stored focus of 3
    // and a composition of 2 units it returns 5.
    DO2RUR_METHOD(get_caretPosition)
    void set_caretPosition(std::int32_t value);
    DO2RUR_METHOD(set_caretPosition)
    std::int32_t get_selectionAnchorPosition() { return m_AnchorIndex + CompositionLength(); }
    DO2RUR_METHOD(get_selectionAnchorPosition)
    void set_selectionAnchorPosition(std::int32_t value);
    DO2RUR_METHOD(set_selectionAnchorPosition)
    std::int32_t get_selectionFocusPosition() { return m_FocusIndex + CompositionLength(); }
    DO2RUR_METHOD(get_selectionFocusPosition)
    void set_selectionFocusPosition(std::int32_t value);
    DO2RUR_METHOD(set_selectionFocusPosition)
    // The stored indices plus the composition's length: what the display and the moves use.
    std::int32_t get_anchorIndexWithComposition() { return m_AnchorIndex + CompositionLength(); }
    std::int32_t get_focusIndexWithComposition() { return m_FocusIndex + CompositionLength(); }
    // Both ends are moved by the same composition length, so a composition alone never looks like
    // a selection: anchor 3 and focus 3 become 5 and 5.
    bool get_hasSelection() { return get_anchorIndexWithComposition() != get_focusIndexWithComposition(); }
    // Into 0 .. the value's length.
    void ClampIndex(std::int32_t& index);
    std::int32_t get_visibleStart() { return m_VisibleStart; }
    std::int32_t get_visibleEnd() { return m_VisibleEnd; }
    bool get_caretShown() { return m_CaretShown; }

    // Editing.
    void ActivateEditing();
    // ActivateEditing returns before editing has begun; it leaves a request in m_ActivatePending,
    // so get_isFocused need not be true right after the call.
    DO2RUR_METHOD(ActivateEditing)
    void BeginEditing();
    DO2RUR_METHOD(BeginEditing)
    void EndEditing();
    DO2RUR_METHOD(EndEditing)
    void LateUpdate();
    DO2RUR_METHOD(LateUpdate)
    EditOutcome ProcessEvent(Event* event) { return ProcessKey(event); }
    DO2RUR_METHOD(ProcessEvent)
    EditOutcome ProcessKey(Event* event);
    DO2RUR_METHOD(ProcessKey)
    virtual void AppendText(System::String* input);
    DO2RUR_METHOD(AppendText)
    virtual void AppendCharacter(char16_t c);
    DO2RUR_METHOD(AppendCharacter)
    void InsertCharacter(char16_t c);
    void DeleteSelection();
    void DeleteBackward();
    void DeleteForward();
    System::String* SelectedText();
    // Has the signature that CharacterValidator::Bind expects. Validator hands it out when a
    // filter is chosen and no validator was set from outside, and a result of 0 keeps the
    // character out.
    char16_t FilterCharacter(System::String* text, std::int32_t index, char16_t c);
    DO2RUR_METHOD(FilterCharacter)
    bool IsTypeable(char16_t c);
    void SyncSelectionFromKeyboard();

    // Receivers.
    void OnSelect(EventSystems::BaseEventInfo* eventInfo) override;
    // OnSelect and OnDeselect pass the event on to Selectable, so an override should call them to
    // keep that handling.
    void OnDeselect(EventSystems::BaseEventInfo* eventInfo) override;
    void OnPointerClick(EventSystems::PointerEventInfo* eventInfo) override;
    // Ignored while editing is already under way, unlike a left click, which then still goes
    // through ActivateEditing.
    void OnSubmit(EventSystems::BaseEventInfo* eventInfo) override;
    void OnUpdateSelected(EventSystems::BaseEventInfo* eventInfo) override;
    void OnPointerDown(EventSystems::PointerEventInfo* eventInfo) override;
    void OnBeginDrag(EventSystems::PointerEventInfo* eventInfo) override;
    void OnDrag(EventSystems::PointerEventInfo* eventInfo) override;
    void OnEndDrag(EventSystems::PointerEventInfo* eventInfo) override;

    // Moves.
    void SelectAllText();
    // Gaining the focus selects the whole text.
    virtual void OnFocus() { SelectAllText(); }
    // OnFocus is virtual, so a derived field can keep its caret where it is instead of selecting
    // everything.
    DO2RUR_METHOD(OnFocus)
    void MoveToStart(bool shift);
    void MoveToEnd(bool shift);
    void MoveLeft(bool shift, bool byWord);
    void MoveRight(bool shift, bool byWord);
    // The short form passes true for toLineStart, and MoveDown does the same for toLineEnd;
    // callers wanting the other behaviour need the two-argument form.
    void MoveUp(bool shift) { MoveUp(shift, true); }
    void MoveUp(bool shift, bool toLineStart);
    void MoveDown(bool shift) { MoveDown(shift, true); }
    void MoveDown(bool shift, bool toLineEnd);
    std::int32_t NextWordStart();
    std::int32_t PreviousWordStart();
    // The line helpers are static and take their generator as an argument, so they depend on what
    // that generator was last given and not on this field's state.
    static std::int32_t LineOfCharacter(std::int32_t index, TextGenerator* generator);
    static std::int32_t LineStartIndex(TextGenerator* generator, std::int32_t line);
    static std::int32_t LineEndIndex(TextGenerator* generator, std::int32_t line);
    std::int32_t LineAboveIndex(std::int32_t index, bool toLineStart);
    std::int32_t LineBelowIndex(std::int32_t index, bool toLineEnd);
    std::int32_t LineIndexAt(Vector2 position, TextGenerator* generator);
    std::int32_t CharacterIndexAt(Vector2 position);
    bool CanDrag(EventSystems::PointerEventInfo* eventInfo);
    void RestartCaretBlink();
    void StartCaretBlink();

    // Shown text and meshes.
    void RefreshLabel();
    DO2RUR_METHOD(RefreshLabel)
    void FitVisibleRange(std::int32_t index);
    bool IsSelectionVisible();
    void MarkCaretDirty();
    void RebuildCaret();
    void FillCaretMesh(Mesh* mesh);
    void BuildCaretQuad(VertexHelper* builder, Vector2 offset);
    void BuildSelectionQuads(VertexHelper* builder, Vector2 offset);
    void InitCaretQuad();
    void SyncCaretTransform();
    void ApplyCaretMaterial();
    // The result lies in the local space of the text view, not of the field. The point comes back
    // unconverted when there is no view or canvas.
    Vector2 ScreenToTextLocal(Vector2 screen);
    // The caret object's renderer, made on the first caret rebuild.
    CanvasRenderer* get_caretRenderer() { return m_CaretRenderer; }

    void ApplyContentKind();
    // For setters of settings that a preset governs: call it after the new value is stored, so
    // that the kind no longer claims a preset it has departed from.
    void MarkCustom();
    void ApplyWrapMode();
    void ReportValueChanged();
    void ReportEditEnded();
    // The order matters, as listeners may replace the text before it is shown.
    void ReportChangeAndRefresh();
    // Once the pressed look was shown, every later state shows as highlighted until editing ends.
    void ApplyStateTransition(SelectionState state, bool instant) override;

    // Adds the view listeners that OnDisable takes away, and replaces a null text by an empty one
    // before its length is read.
    void OnEnable() override;
    // Calls the base last, where OnEnable calls it first, so the field's own parts are taken down
    // while the base is still enabled.
    void OnDisable() override;

    // ICanvasRebuildTarget
    void Rebuild(CanvasUpdateStage executing) override;
    // Both the component base and the rebuild interface ask for a transform; this gives them the
    // same answer.
    Transform* get_transform() override { return Component::get_transform(); }
    void LayoutPassComplete() override {}
    void GraphicPassComplete() override {}
    // Lets the registry ask through the interface whether a queued field has been destroyed in the
    // meantime.
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    // ILayoutProperties
    void CalculateHorizontalInput() override {}
    // Nothing is gathered in advance: the preferred sizes below are measured from the text
    // whenever they are asked for.
    void CalculateVerticalInput() override {}
    float get_minWidth() override { return 0.0f; }
    // Runs the view's layout text generator on every call, so it costs more than a plain getter; 0
    // without a view.
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return -1.0f; }
    float get_minHeight() override { return 0.0f; }
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return -1.0f; }
    // One above the 0 that Image returns, which sets the two apart when both sit on one object.
    std::int32_t get_layoutPriority() override { return 1; }

    // Fields without NotSerialized are saved with the component and are also listed by name in the
    // class registration. The others hold state of the running field, among them the anchor and
    // focus, which are plain indices into m_Text and must be brought back into range when it gets
    // shorter.
    DO2RUR_FIELD(Private, Text*, m_TextView)
    DO2RUR_FIELD(Private, Graphic*, m_Placeholder)
    DO2RUR_FIELD(Private, InputContentKind, m_ContentKind)
    DO2RUR_FIELD(Private, InputEntryType, m_EntryType)
    DO2RUR_FIELD(Private, char16_t, m_MaskChar)
    DO2RUR_FIELD(Private, std::int32_t, m_ScreenKeyboardType)
    DO2RUR_FIELD(Private, InputLineMode, m_LineMode)
    DO2RUR_FIELD(Private, bool, m_HideNativeInputLine)
    DO2RUR_FIELD(Private, CharacterFilter, m_CharacterFilter)
    DO2RUR_FIELD(Private, std::int32_t, m_MaxCharacters)
    DO2RUR_FIELD(Private, TextSubmittedEvent*, m_OnEditEnded)
    DO2RUR_FIELD(Private, TextChangedEvent*, m_OnValueChanged)
    DO2RUR_FIELD(Private | NotSerialized, CharacterValidator*, m_OnValidateCharacter)
    DO2RUR_FIELD(Private, Color, m_CaretColor)
    DO2RUR_FIELD(Private, bool, m_UseCustomCaretColor)
    DO2RUR_FIELD(Private, Color, m_SelectionColor)
    DO2RUR_FIELD(Private, System::String*, m_Text)
    DO2RUR_FIELD(Private, float, m_CaretBlinkRate)
    DO2RUR_FIELD(Private, std::int32_t, m_CaretWidth)
    DO2RUR_FIELD(Private, bool, m_ReadOnly)

    DO2RUR_FIELD(Private | NotSerialized, TouchScreenKeyboard*, m_ScreenKeyboard)
    DO2RUR_FIELD(Private | NotSerialized, std::int32_t, m_AnchorIndex)
    DO2RUR_FIELD(Private | NotSerialized, std::int32_t, m_FocusIndex)
    DO2RUR_FIELD(Private | NotSerialized, RectTransform*, m_CaretTransform)
    DO2RUR_FIELD(Private | NotSerialized, plat::do2rur::Array<UIVertex>*, m_CaretQuad)
    DO2RUR_FIELD(Private | NotSerialized, TextGenerator*, m_LabelGenerator)
    DO2RUR_FIELD(Private | NotSerialized, CanvasRenderer*, m_CaretRenderer)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_RefreshingLabel)
    DO2RUR_FIELD(Private | NotSerialized, Mesh*, m_CaretMesh)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_Editing)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_ActivatePending)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_DragActive)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_DragOutside)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_CaretShown)
    DO2RUR_FIELD(Private | NotSerialized, Coroutine*, m_BlinkRoutine)
    DO2RUR_FIELD(Private | NotSerialized, float, m_BlinkStartTime)
    DO2RUR_FIELD(Private | NotSerialized, std::int32_t, m_VisibleStart)
    DO2RUR_FIELD(Private | NotSerialized, std::int32_t, m_VisibleEnd)
    DO2RUR_FIELD(Private | NotSerialized, Coroutine*, m_DragRoutine)
    DO2RUR_FIELD(Private | NotSerialized, System::String*, m_TextBeforeEditing)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_EditCanceled)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_PressedLookDone)
    // The field's own event, reused for every queued event it reads.
    DO2RUR_FIELD(Private | NotSerialized, Event*, m_PendingEvent)
    DO2RUR_END

    // The six characters word moves stop after.
    static constexpr char16_t s_WordSeparators[6] = {u' ', u'.', u',', u'\t', u'\r', u'\n'};

private:
    // Reads the composition each time, so the positions built on it can change from one call to
    // the next without the stored indices moving.
    std::int32_t CompositionLength();
    void SetAnchor(std::int32_t value);
    void SetFocus(std::int32_t value);
    // Returns a copy to work on; a change reaches the field only through SetValue.
    std::u16string Value();
    // Replaces m_Text and nothing else: no filter, event, index clamp or label refresh, which are
    // left to the caller.
    void SetValue(const std::u16string& value);
    // Call once for each view taken on and undo it with RemoveViewListeners, or the view keeps
    // calling this field.
    void AddViewListeners(Text* view);
    void RemoveViewListeners(Text* view);
    // Null means no check at all. The result may be a new object on each call, so fetch it once
    // per operation.
    CharacterValidator* Validator();
    plat::do2rur::Iterator CaretBlinkLoop();
    plat::do2rur::Iterator DragScrollLoop(EventSystems::PointerEventInfo* eventInfo);
    // The list names the kinds that allow the setting just changed; set_lineMode is the caller
    // that needs it.
    void MarkCustomUnless(std::initializer_list<InputContentKind> kinds);
    // Wrappers without arguments, giving the view's notifications a member to bind to and later to
    // remove by.
    void OnViewGeometryDirty() { RefreshLabel(); }
    void OnViewCaretDirty() { MarkCaretDirty(); }
    Vector2 EventLocal(EventSystems::PointerEventInfo* eventInfo);
};
}
