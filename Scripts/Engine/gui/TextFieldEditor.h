/*
 * Gives an immediate-mode text field its keyboard editing and mouse selection. A key event goes to
 * ProcessKey, which runs the EditOperation bound to it; RunOperation takes the same operations as
 * plain integers. The move, selection and deletion methods share one caret and one anchor: the
 * stretch between them is the selection, and equal indices mean that nothing is selected. Pointer
 * handling works on the same pair through PlaceCursorAt and ExtendSelectionTo, the latter guided
 * by the drag fields. RecomputeScroll then shifts the view so that the caret stays in sight.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/MathTypes.h"

namespace ZizavEngine
{
class GUIContent;
class GUIStyle;
class Event;

// SetDragSnapUnit stores these values in a one-byte field, so they have to stay within 0 to 255.
enum class DragSnapUnit : std::uint8_t
{
    Words = 0,
    Paragraphs = 1,
};

// RunOperation takes these as integers, so the numbers matter as much as the names. 8, 9, 24 and
// 25 belong to no operation: MoveToTextEnd is 7 and the next value starts at 10, SelectToTextEnd
// is 23 and the next starts at 26. A value added in the middle would renumber the implicit ones
// after it.
enum class EditOperation : std::int32_t
{
    MoveLeft = 0,
    MoveRight,
    MoveUp,
    MoveDown,
    MoveToLineStart,
    MoveToLineEnd,
    MoveToTextStart,
    MoveToTextEnd,
    MoveToVisualLineStart = 10,
    MoveToVisualLineEnd,
    MoveByWordLeft,
    MoveByWordRight,
    MoveToParagraphEnd,
    MoveToParagraphStart,
    MoveToNextWordStart,
    MoveToPreviousWordEnd,
    SelectLeft,
    SelectRight,
    SelectUp,
    SelectDown,
    SelectToTextStart,
    SelectToTextEnd,
    ExtendSelectionToVisualLineStart = 26,
    ExtendSelectionToVisualLineEnd,
    SelectToVisualLineStart,
    SelectToVisualLineEnd,
    SelectByWordLeft,
    SelectByWordRight,
    SelectToPreviousWordEnd,
    SelectToNextWordStart,
    SelectToParagraphStart,
    SelectToParagraphEnd,
    Delete,
    Backspace,
    DeleteWordBefore,
    DeleteWordAfter,
    DeleteToLineStart,
    Cut,
    Copy,
    Paste,
    SelectAll,
    SelectNone,
};

// The editing state of one immediate-mode text field: its text, cursor and selection, scroll
// offset and focus, with every editing operation. Positions are measured through the style, so
// a line is a line of the laid-out text and a paragraph ends at a line feed. Indices count UTF-16
// code units and never leave [0, text length].
class TextFieldEditor : public System::Object
{
    DO2RUR_CLASS(TextFieldEditor, System::Object)
public:
    // Word searches stop where the class changes from one character to the next: in "a.b" the full
    // stop is a Mark between two Wordlike letters. The value 2 belongs to no class.
    enum CharClass : std::int32_t
    {
        Wordlike = 0,
        Mark = 1,
        Blank = 3,
    };

    void Ctor();
    DO2RUR_METHOD(Ctor)

    DO2RUR_FIELD(Public, System::Object*, keyboardHandle)
    DO2RUR_FIELD(Public, std::int32_t, controlId)
    DO2RUR_FIELD(Public, GUIStyle*, style)
    DO2RUR_FIELD(Public, bool, multiline)
    DO2RUR_FIELD(Public, bool, passwordMode)
    DO2RUR_FIELD(Public, bool, hasFocus)
    DO2RUR_FIELD(Public, Vector2, scrollShift)
    DO2RUR_FIELD(Public, GUIContent*, content)
    DO2RUR_FIELD(Private, Rect, position)
    DO2RUR_FIELD(Private, std::int32_t, caretIndex)
    DO2RUR_FIELD(Private, std::int32_t, anchorIndex)
    DO2RUR_FIELD(Public, bool, keepCaretVisible)
    DO2RUR_FIELD(Public, Vector2, cursorPixelPos)
    DO2RUR_FIELD(Public, Vector2, selectPixelPos)
    DO2RUR_FIELD(Public, bool, wholeUnitDrag)
    DO2RUR_FIELD(Public, std::int32_t, dragOriginIndex)
    DO2RUR_FIELD(Public, std::uint8_t, dragSnapUnit)
    DO2RUR_FIELD(Public, bool, wordJustSelected)

    System::String* get_text();
    DO2RUR_METHOD(get_text)
    void set_text(System::String* value);
    DO2RUR_METHOD(set_text)
    Rect get_position() { return position; }
    DO2RUR_METHOD(get_position)
    void set_position(Rect value);
    DO2RUR_METHOD(set_position)
    virtual Rect get_localPosition() { return position; }
    std::int32_t get_caretIndex() { return caretIndex; }
    DO2RUR_METHOD(get_caretIndex)
    void set_caretIndex(std::int32_t value);
    DO2RUR_METHOD(set_caretIndex)
    std::int32_t get_anchorIndex() { return anchorIndex; }
    DO2RUR_METHOD(get_anchorIndex)
    void set_anchorIndex(std::int32_t value);
    DO2RUR_METHOD(set_anchorIndex)
    bool get_selectionActive() { return caretIndex != anchorIndex; }
    DO2RUR_METHOD(get_selectionActive)

    void GainFocus();
    DO2RUR_METHOD(GainFocus)
    void LoseFocus();
    DO2RUR_METHOD(LoseFocus)
    void CheckFocusChange() { HandleFocusChange(); }
    DO2RUR_METHOD(CheckFocusChange)
    virtual void HandleFocusChange();

    // The current event when it matches a key binding: runs its operation.
    bool ProcessKey(Event* event);
    DO2RUR_METHOD(ProcessKey)
    // False for a value without an operation, which is logged.
    bool RunOperation(std::int32_t operation);
    DO2RUR_METHOD(RunOperation)
    static void LookUpBinding(const char* keyText, EditOperation operation);

    // The result says whether the text changed: at index 3 of "abc" nothing follows the caret, so
    // it is false.
    bool Delete();
    bool Backspace();
    bool DeleteWordBefore();
    bool DeleteWordAfter();
    bool DeleteToLineStart();
    bool EraseSelection();
    void OverwriteSelection(System::String* text);
    DO2RUR_METHOD(OverwriteSelection)
    void Insert(char16_t character);
    // False in password mode, with the text left as it was.
    bool Cut();
    void Copy();
    // False for an empty clipboard. In a single-line field line breaks become spaces, so
    // "one\r\ntwo" goes in as "one two".
    bool Paste();

    // With a selection the caret goes to its lower end and no further: caret 3 and anchor 1 become
    // 1 and 1.
    void MoveLeft();
    void MoveRight();
    void MoveUp();
    void MoveDown();
    void MoveToLineStart();
    void MoveToLineEnd();
    void MoveToTextStart();
    void MoveToTextEnd();
    void MoveToVisualLineStart();
    void MoveToVisualLineEnd();
    void MoveByWordLeft();
    void MoveByWordRight();
    void MoveToParagraphEnd();
    void MoveToParagraphStart();
    void MoveToNextWordStart();
    void MoveToPreviousWordEnd();
    void SelectLeft();
    void SelectRight();
    void SelectUp();
    void SelectDown();
    void SelectToTextStart();
    void SelectToTextEnd();
    // The far end of the selection becomes the anchor whichever end held the caret: 5 and 2, or 2
    // and 5, both give caret 0 and anchor 5 on a line starting at 0.
    void ExtendSelectionToVisualLineStart();
    void ExtendSelectionToVisualLineEnd();
    void SelectToVisualLineStart();
    void SelectToVisualLineEnd();
    void SelectByWordLeft();
    void SelectByWordRight();
    void SelectToPreviousWordEnd();
    void SelectToNextWordStart();
    void SelectToParagraphStart();
    void SelectToParagraphEnd();
    void SelectAll();
    DO2RUR_METHOD(SelectAll)
    void SelectNone();
    DO2RUR_METHOD(SelectNone)
    void SelectWordAtCursor();
    DO2RUR_METHOD(SelectWordAtCursor)
    void SelectParagraphAtCursor();
    DO2RUR_METHOD(SelectParagraphAtCursor)

    void PlaceCursorAt(Vector2 point);
    DO2RUR_METHOD(PlaceCursorAt)
    void PlaceCursorAtInternal(Vector2 point, bool extend);
    void ExtendSelectionTo(Vector2 point);
    DO2RUR_METHOD(ExtendSelectionTo)
    void BeginWholeUnitDrag(bool on);
    void SetDragSnapUnit(DragSnapUnit unit) { dragSnapUnit = static_cast<std::uint8_t>(unit); }

    void DrawWithCursor(System::String* newText);
    DO2RUR_METHOD(DrawWithCursor)
    void RecomputeScroll();
    void MaybeRecomputeScroll(Event* event);
    void UpdateCursorPixelPositions();

    // From 0 in "abc  def" this passes the word and both blanks and gives 5. A carriage return at
    // p itself holds it there.
    std::int32_t NextWordStart(std::int32_t p);
    std::int32_t PreviousWordEnd(std::int32_t p);
    std::int32_t NextWordCharsEnd(std::int32_t p);
    std::int32_t PreviousWordCharsStart(std::int32_t p);
    std::int32_t EndOfClassRun(std::int32_t p, std::int32_t direction);
    std::int32_t LineEndIndex(std::int32_t p);
    std::int32_t VisualLineStart(std::int32_t p);
    std::int32_t VisualLineEnd(std::int32_t p);
    static CharClass CharClassOf(char16_t c);
    static bool IsWordChar(char16_t c);
    static System::String* NewlinesToSpaces(System::String* text);
    DO2RUR_END

private:
    std::u16string Text();
    void SetText(const std::u16string& text);
    std::int32_t Length();
    char16_t At(std::int32_t i);
    // The index of the last line feed at or before p (-1 none).
    std::int32_t LastLineFeedAtOrBefore(std::int32_t p);
    std::int32_t IndexAt(Vector2 point);
};

// UTF-16 text of a script string (empty for null), and back.
std::u16string Utf16Of(System::String* text);
System::String* StringOf(const std::u16string& text);
}
