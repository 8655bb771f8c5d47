/*
 * Keeps the text, caret and scroll of one text field and turns keys, clicks and clipboard commands
 * into changes to them. The selection is the range between caretIndex and anchorIndex, counted in
 * UTF-16 units, and either end may come first. ProcessKey finds a binding and passes its operation
 * to RunOperation, which calls the move, select and edit methods. Moving the caret raises
 * keepCaretVisible, RecomputeScroll uses and clears it, and DrawWithCursor paints with the
 * resulting scrollShift. Edits replace the whole string, so each one has to leave both indices
 * inside the new text.
 */
#include "Scripts/Engine/gui/TextFieldEditor.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <unicode/uchar.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/gui/RectOffset.h"
#include "Scripts/Engine/SystemInfo.h"

namespace ZizavEngine
{
namespace
{
// Reports a null pointer as the script runtime's null reference error and otherwise hands it back,
// so the check fits inside an expression.
template<class T>
T* EditorNotNull(T* pointer)
{
    if (pointer == nullptr)
        plat::do2rur::RaiseNullReference();
    return pointer;
}

// Built on the first key event and kept for the process; plain values, no managed pointers.
std::vector<std::pair<KeyEvent, EditOperation>>* keyBindings = nullptr;

bool IsWhiteSpace(char16_t c)
{
    // Tab, line feed and the other controls here are not separators in Unicode's categories, so
    // the test below would miss them.
    if ((c >= 9 && c <= 13) || c == 0x85 || c == 0xA0)
        return true;
    const std::int8_t type = u_charType(c);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// Fills the table through LookUpBinding, which replaces the operation of a key that is already
// there, so a platform entry would win over a common one.
void BuildKeyBindings()
{
    keyBindings = new std::vector<std::pair<KeyEvent, EditOperation>>();
    using E = EditOperation;
    const std::pair<const char*, E> common[] = {{"left", E::MoveLeft}, {"right", E::MoveRight}, {"up", E::MoveUp}, {"down", E::MoveDown},
        {"#left", E::SelectLeft}, {"#right", E::SelectRight}, {"#up", E::SelectUp}, {"#down", E::SelectDown}, {"delete", E::Delete},
        {"backspace", E::Backspace}, {"#backspace", E::Backspace}};
    for (const auto& [text, op] : common)
        TextFieldEditor::LookUpBinding(text, op);
    // Family 1 takes the first set and returns; the others take the second. The sets can't be
    // merged, as they disagree on the same keys: "^a" is MoveToLineStart in one and SelectAll in
    // the other.
    if (SystemInfo::get_operatingSystemFamily() == 1)
    {
        const std::pair<const char*, E> setA[] = {{"^left", E::MoveToVisualLineStart}, {"^right", E::MoveToVisualLineEnd},
            {"&left", E::MoveByWordLeft}, {"&right", E::MoveByWordRight}, {"&up", E::MoveToParagraphStart}, {"&down", E::MoveToParagraphEnd},
            {"%left", E::MoveToVisualLineStart}, {"%right", E::MoveToVisualLineEnd}, {"%up", E::MoveToTextStart}, {"%down", E::MoveToTextEnd},
            {"#home", E::SelectToTextStart}, {"#end", E::SelectToTextEnd}, {"#^left", E::ExtendSelectionToVisualLineStart},
            {"#^right", E::ExtendSelectionToVisualLineEnd}, {"#^up", E::SelectToParagraphStart}, {"#^down", E::SelectToParagraphEnd},
            {"#&left", E::SelectByWordLeft}, {"#&right", E::SelectByWordRight}, {"#&up", E::SelectToParagraphStart},
            {"#&down", E::SelectToParagraphEnd}, {"#%left", E::ExtendSelectionToVisualLineStart}, {"#%right", E::ExtendSelectionToVisualLineEnd},
            {"#%up", E::SelectToTextStart}, {"#%down", E::SelectToTextEnd}, {"%a", E::SelectAll}, {"%x", E::Cut}, {"%c", E::Copy},
            {"%v", E::Paste}, {"^d", E::Delete}, {"^h", E::Backspace}, {"^b", E::MoveLeft}, {"^f", E::MoveRight}, {"^a", E::MoveToLineStart},
            {"^e", E::MoveToLineEnd}, {"&delete", E::DeleteWordAfter}, {"&backspace", E::DeleteWordBefore}, {"%backspace", E::DeleteToLineStart}};
        for (const auto& [text, op] : setA)
            TextFieldEditor::LookUpBinding(text, op);
        return;
    }
    const std::pair<const char*, E> setB[] = {{"home", E::MoveToVisualLineStart}, {"end", E::MoveToVisualLineEnd}, {"%left", E::MoveByWordLeft},
        {"%right", E::MoveByWordRight}, {"%up", E::MoveToParagraphStart}, {"%down", E::MoveToParagraphEnd}, {"^left", E::MoveToPreviousWordEnd},
        {"^right", E::MoveToNextWordStart}, {"^up", E::MoveToParagraphStart}, {"^down", E::MoveToParagraphEnd},
        {"#^left", E::SelectToPreviousWordEnd}, {"#^right", E::SelectToNextWordStart}, {"#^up", E::SelectToParagraphStart},
        {"#^down", E::SelectToParagraphEnd}, {"#home", E::SelectToVisualLineStart}, {"#end", E::SelectToVisualLineEnd},
        {"^delete", E::DeleteWordAfter}, {"^backspace", E::DeleteWordBefore}, {"%backspace", E::DeleteToLineStart}, {"^a", E::SelectAll},
        {"^x", E::Cut}, {"^c", E::Copy}, {"^v", E::Paste}, {"#delete", E::Cut}, {"^insert", E::Copy}, {"#insert", E::Paste}};
    for (const auto& [text, op] : setB)
        TextFieldEditor::LookUpBinding(text, op);
}
}

// Null becomes an empty string. The copy goes by length, so a zero character inside the text
// doesn't cut it short.
std::u16string Utf16Of(System::String* text)
{
    return text != nullptr ? std::u16string(text->Chars(), std::size_t(text->get_Length())) : std::u16string();
}

System::String* StringOf(const std::u16string& text)
{
    return System::String::NewUtf16(text.data(), static_cast<std::int32_t>(text.size()));
}

// Gives a new editor a style and content to work with, since the measuring and editing methods
// raise on a null one.
void TextFieldEditor::Ctor()
{
    style = GUIStyle::get_none();
    content = plat::do2rur::New<GUIContent>();
    dragSnapUnit = static_cast<std::uint8_t>(DragSnapUnit::Words);
}

std::u16string TextFieldEditor::Text()
{
    return Utf16Of(EditorNotNull(content)->get_text());
}

// Leaves caret and anchor alone, unlike set_text. An edit that shortens the text must move them
// itself afterwards.
void TextFieldEditor::SetText(const std::u16string& text)
{
    EditorNotNull(content)->set_text(StringOf(text));
}

std::int32_t TextFieldEditor::Length()
{
    System::String* text = EditorNotNull(content)->get_text();
    return text != nullptr ? text->get_Length() : 0;
}

// Checks nothing: the caller keeps i from 0 to Length() - 1.
char16_t TextFieldEditor::At(std::int32_t i)
{
    return content->get_text()->Chars()[i];
}

System::String* TextFieldEditor::get_text()
{
    return EditorNotNull(content)->get_text();
}

void TextFieldEditor::set_text(System::String* value)
{
    // Null is stored as an empty string.
    EditorNotNull(content)->set_text(value != nullptr ? value : System::String::New(""));
    const std::int32_t n = Length();
    // Shorter text pulls the indices in: a caret at 8 in a new text of 5 characters ends at 5.
    // Writing the fields directly also leaves keepCaretVisible as it was.
    caretIndex = std::clamp(caretIndex, 0, n);
    anchorIndex = std::clamp(anchorIndex, 0, n);
}

void TextFieldEditor::set_position(Rect value)
{
    // An unchanged rectangle skips the text measuring in RecomputeScroll, which matters when the
    // position is set again on every event.
    if (value.m_XMin == position.m_XMin && value.m_YMin == position.m_YMin && value.m_Width == position.m_Width &&
        value.m_Height == position.m_Height)
        return;
    position = value;
    RecomputeScroll();
}

void TextFieldEditor::set_caretIndex(std::int32_t value)
{
    const std::int32_t before = caretIndex;
    // Callers lean on this clamp and pass values such as caretIndex - 1 without checking for the
    // start of the text.
    caretIndex = std::clamp(value, 0, Length());
    // Compared after clamping, so a step left at index 0 doesn't ask for a scroll.
    if (caretIndex != before)
        keepCaretVisible = true;
}

void TextFieldEditor::set_anchorIndex(std::int32_t value)
{
    anchorIndex = std::clamp(value, 0, Length());
}

void TextFieldEditor::GainFocus()
{
    // A multiline field starts with the caret at the top and nothing selected; a single-line one
    // selects its whole text, so typing replaces it.
    if (multiline)
    {
        set_anchorIndex(0);
        set_caretIndex(0);
    }
    else
        SelectAll();
    hasFocus = true;
}

void TextFieldEditor::LoseFocus()
{
    hasFocus = false;
    // An unfocused field shows the beginning of its text again. Caret and anchor keep their
    // places.
    scrollShift = Vector2 {0.0f, 0.0f};
}

// Compares the remembered focus with the current keyboard control. The two tests need opposite
// results of the same comparison, so a call runs at most one of the handlers unless the control
// changes in between.
void TextFieldEditor::HandleFocusChange()
{
    if (hasFocus && controlId != GUIUtility::get_keyboardControl())
        LoseFocus();
    if (!hasFocus && controlId == GUIUtility::get_keyboardControl())
        GainFocus();
}

// Adds a binding or changes an existing one; it returns nothing. Keeping one entry per key matters
// because ProcessKey stops at the first match.
void TextFieldEditor::LookUpBinding(const char* keyText, EditOperation operation)
{
    if (keyBindings == nullptr)
        keyBindings = new std::vector<std::pair<KeyEvent, EditOperation>>();
    const KeyEvent key = KeyEvent::FromDescriptor(keyText);
    for (auto& binding : *keyBindings)
        if (binding.first == key)
        {
            binding.second = operation;
            return;
        }
    keyBindings->emplace_back(key, operation);
}

// Returns whether the key is bound, not whether the text changed: Backspace at index 0 still
// counts as handled.
bool TextFieldEditor::ProcessKey(Event* event)
{
    if (keyBindings == nullptr)
        BuildKeyBindings();
    EditorNotNull(event);
    const std::int32_t modifiers = event->get_modifiers();
    // Bindings are compared with their modifiers, so Caps Lock has to be masked out or it would
    // stop every one from matching. The event gets its own modifiers back before the return.
    event->set_modifiers(modifiers & ~EventModifiers::CapsLock);
    KeyEvent key;
    key.type = event->get_rawType();
    key.keyCode = event->get_keyCode();
    key.modifiers = modifiers & ~EventModifiers::CapsLock;
    bool matched = false;
    for (const auto& [binding, op] : *keyBindings)
        if (binding == key)
        {
            RunOperation(static_cast<std::int32_t>(op));
            matched = true;
            break;
        }
    event->set_modifiers(modifiers);
    return matched;
}

// True reports an edit of the text. Moves, selections, Copy and unknown operations give false.
bool TextFieldEditor::RunOperation(std::int32_t operation)
{
    // Raised here as well as in set_caretIndex, because an operation such as Delete changes the
    // text while the caret stays put.
    keepCaretVisible = true;
    using E = EditOperation;
    switch (static_cast<E>(operation))
    {
    case E::MoveLeft: MoveLeft(); break;
    case E::MoveRight: MoveRight(); break;
    case E::MoveUp: MoveUp(); break;
    case E::MoveDown: MoveDown(); break;
    case E::MoveToLineStart: MoveToLineStart(); break;
    case E::MoveToLineEnd: MoveToLineEnd(); break;
    case E::MoveToTextStart: MoveToTextStart(); break;
    case E::MoveToTextEnd: MoveToTextEnd(); break;
    case E::MoveToVisualLineStart: MoveToVisualLineStart(); break;
    case E::MoveToVisualLineEnd: MoveToVisualLineEnd(); break;
    case E::MoveByWordLeft: MoveByWordLeft(); break;
    case E::MoveByWordRight: MoveByWordRight(); break;
    case E::MoveToParagraphEnd: MoveToParagraphEnd(); break;
    case E::MoveToParagraphStart: MoveToParagraphStart(); break;
    case E::MoveToNextWordStart: MoveToNextWordStart(); break;
    case E::MoveToPreviousWordEnd: MoveToPreviousWordEnd(); break;
    case E::SelectLeft: SelectLeft(); break;
    case E::SelectRight: SelectRight(); break;
    case E::SelectUp: SelectUp(); break;
    case E::SelectDown: SelectDown(); break;
    case E::SelectToTextStart: SelectToTextStart(); break;
    case E::SelectToTextEnd: SelectToTextEnd(); break;
    case E::ExtendSelectionToVisualLineStart: ExtendSelectionToVisualLineStart(); break;
    case E::ExtendSelectionToVisualLineEnd: ExtendSelectionToVisualLineEnd(); break;
    case E::SelectToVisualLineStart: SelectToVisualLineStart(); break;
    case E::SelectToVisualLineEnd: SelectToVisualLineEnd(); break;
    case E::SelectByWordLeft: SelectByWordLeft(); break;
    case E::SelectByWordRight: SelectByWordRight(); break;
    case E::SelectToPreviousWordEnd: SelectToPreviousWordEnd(); break;
    case E::SelectToNextWordStart: SelectToNextWordStart(); break;
    case E::SelectToParagraphStart: SelectToParagraphStart(); break;
    case E::SelectToParagraphEnd: SelectToParagraphEnd(); break;
    case E::Delete: return Delete();
    case E::Backspace: return Backspace();
    case E::DeleteWordBefore: return DeleteWordBefore();
    case E::DeleteWordAfter: return DeleteWordAfter();
    case E::DeleteToLineStart: return DeleteToLineStart();
    case E::Cut: return Cut();
    case E::Copy: Copy(); break;
    case E::Paste: return Paste();
    case E::SelectAll: SelectAll(); break;
    case E::SelectNone: SelectNone(); break;
    default:
    {
        // An unknown number is logged and otherwise ignored.
        const std::string message = "Unimplemented: no text editing operation " + std::to_string(operation);
        Debug::Log(System::String::New(message.c_str()));
        break;
    }
    }
    return false;
}

// Search operations.

std::int32_t TextFieldEditor::LineEndIndex(std::int32_t p)
{
    // Gives the index of the line feed itself, or the length on the last line. In "ab\ncd", 0
    // gives 2 and 3 gives 5.
    const std::int32_t n = Length();
    for (std::int32_t i = std::max(p, 0); i < n; ++i)
        if (At(i) == u'\n')
            return i;
    return n;
}

// The -1 for "none" is chosen to fit the callers that add 1: they get the start of the line, and 0
// on the first one.
std::int32_t TextFieldEditor::LastLineFeedAtOrBefore(std::int32_t p)
{
    for (std::int32_t i = std::min(p, Length() - 1); i >= 0; --i)
        if (At(i) == u'\n')
            return i;
    return -1;
}

// Splits characters into three classes; word steps and double clicks move over runs of one class.
TextFieldEditor::CharClass TextFieldEditor::CharClassOf(char16_t c)
{
    if (IsWordChar(c))
        return Wordlike;
    return IsWhiteSpace(c) ? Blank : Mark;
}

bool TextFieldEditor::IsWordChar(char16_t c)
{
    // The apostrophe counts, so "don't" is a single word.
    return u_isalpha(c) || u_charType(c) == U_DECIMAL_DIGIT_NUMBER || c == u'\'';
}

// Skips the run of one class at p and then the blanks behind it: in "ab  cd", 0 gives 4.
std::int32_t TextFieldEditor::NextWordStart(std::int32_t p)
{
    const std::int32_t n = Length();
    if (p >= n)
        return n;
    const char16_t c = At(p);
    const CharClass k = CharClassOf(c);
    if (k == Blank)
    {
        // Tabs and line feeds are stepped over one at a time, so a word step can't jump several
        // empty lines at once.
        if (c == u'\t' || c == u'\n')
            return p + 1;
    }
    else
        while (p < n && CharClassOf(At(p)) == k)
            ++p;
    if (p == n)
        return n;
    // Blanks are skipped only if the first is a space. In "ab\ncd" a step from 0 therefore stops
    // at 2, on the line feed.
    if (At(p) == u' ')
        while (p < n && IsWhiteSpace(At(p)))
            ++p;
    return p;
}

// The result is the start of the run before p, after trailing spaces are passed: in "ab cd  ", 7
// goes back to 4 and then gives 3.
std::int32_t TextFieldEditor::PreviousWordEnd(std::int32_t p)
{
    if (p <= 0)
        return 0;
    std::int32_t q = std::min(p, Length()) - 1;
    // Spaces alone are passed here. From 3 in "ab\n" the step ends at 2 and takes in just the line
    // feed.
    while (q > 0 && At(q) == u' ')
        --q;
    const CharClass k = CharClassOf(At(q));
    if (k != Blank)
        while (q > 0 && CharClassOf(At(q - 1)) == k)
            --q;
    return q;
}

// Treats marks and blanks alike as gaps, unlike NextWordStart. In "ab, cd", 2 passes the comma and
// the space and gives 6, the end of "cd".
std::int32_t TextFieldEditor::NextWordCharsEnd(std::int32_t p)
{
    const std::int32_t n = Length();
    p = std::clamp(p, 0, n);
    while (p < n && !IsWordChar(At(p)))
        ++p;
    while (p < n && IsWordChar(At(p)))
        ++p;
    return p;
}

std::int32_t TextFieldEditor::PreviousWordCharsStart(std::int32_t p)
{
    std::int32_t q = std::min(p, Length()) - 1;
    while (q > 0 && !IsWordChar(At(q)))
        --q;
    while (q >= 0 && IsWordChar(At(q)))
        --q;
    // The loop stops one place before the word, or at -1 when the word opens the text, so adding 1
    // gives its first character.
    return q + 1;
}

// Finds where the run of one class around p ends, forward for direction 1 and backward for -1. In
// "ab cd", index 3 gives 5 and 3. An index outside the text comes back unchanged, so callers that
// want the last word must first move onto its last character.
std::int32_t TextFieldEditor::EndOfClassRun(std::int32_t p, std::int32_t direction)
{
    const std::int32_t n = Length();
    if (p < 0 || p >= n)
        return p;
    const CharClass k = CharClassOf(At(p));
    for (;;)
    {
        p += direction;
        if (p < 0)
            return 0;
        if (p >= n)
            return n;
        // Forward, the end is exclusive and p is already right; backward, p has gone one past the
        // first character of the run.
        if (CharClassOf(At(p)) != k)
            return direction > 0 ? p : p + 1;
    }
}

// Wrapped lines exist only in the style's layout, so the index is turned into a pixel point, moved
// to the left edge and turned back into an index.
std::int32_t TextFieldEditor::VisualLineStart(std::int32_t p)
{
    Vector2 point = EditorNotNull(style)->GetCursorPixelPosition(get_localPosition(), content, p);
    point.x = 0.0f;
    return style->GetCursorStringIndex(get_localPosition(), content, point);
}

std::int32_t TextFieldEditor::VisualLineEnd(std::int32_t p)
{
    Vector2 point = EditorNotNull(style)->GetCursorPixelPosition(get_localPosition(), content, p);
    // Pushes the point beyond the right end of the line, provided the line is no wider than this.
    point.x += 5000.0f;
    return style->GetCursorStringIndex(get_localPosition(), content, point);
}

System::String* TextFieldEditor::NewlinesToSpaces(System::String* text)
{
    std::u16string s = Utf16Of(text);
    // A Windows line break is one space, not two.
    for (std::size_t at = s.find(u"\r\n"); at != std::u16string::npos; at = s.find(u"\r\n", at + 1))
        s.replace(at, 2, u" ");
    // Runs after the pairs are gone; the other way round, each pair would leave two spaces.
    // "a\r\nb\nc" becomes "a b c".
    std::replace(s.begin(), s.end(), u'\n', u' ');
    std::replace(s.begin(), s.end(), u'\r', u' ');
    return StringOf(s);
}

// Horizontal movement.

void TextFieldEditor::MoveLeft()
{
    // With a selection, the key only collapses it to its front: caret 5 and anchor 2 both end at
    // 2, with no further step.
    if (!get_selectionActive())
    {
        set_caretIndex(caretIndex - 1);
        set_anchorIndex(caretIndex);
    }
    else if (anchorIndex < caretIndex)
        set_caretIndex(anchorIndex);
    else
        set_anchorIndex(caretIndex);
}

void TextFieldEditor::MoveRight()
{
    if (!get_selectionActive())
    {
        set_caretIndex(caretIndex + 1);
        // The anchor is set after this call, so it copies whatever caret position the focus check
        // leaves.
        CheckFocusChange();
        set_anchorIndex(caretIndex);
    }
    else if (anchorIndex > caretIndex)
        set_caretIndex(anchorIndex);
    else
        set_anchorIndex(caretIndex);
}

void TextFieldEditor::SelectLeft()
{
    // A double-clicked word has its caret at the end. Swapping the ends first lets this key grow
    // the selection to the left: anchor 3 and caret 7 become anchor 7 and caret 2.
    if (wordJustSelected && caretIndex > anchorIndex)
    {
        const std::int32_t c = caretIndex;
        set_caretIndex(anchorIndex);
        set_anchorIndex(c);
    }
    // Cleared so that only the first step after the double click can swap.
    wordJustSelected = false;
    set_caretIndex(caretIndex - 1);
}

void TextFieldEditor::SelectRight()
{
    if (wordJustSelected && caretIndex < anchorIndex)
    {
        const std::int32_t c = caretIndex;
        set_caretIndex(anchorIndex);
        set_anchorIndex(c);
    }
    wordJustSelected = false;
    set_caretIndex(caretIndex + 1);
}

void TextFieldEditor::MoveToTextStart()
{
    set_caretIndex(0);
    set_anchorIndex(0);
}

void TextFieldEditor::MoveToTextEnd()
{
    set_caretIndex(Length());
    set_anchorIndex(Length());
}

void TextFieldEditor::SelectToTextStart()
{
    set_caretIndex(0);
}

void TextFieldEditor::SelectToTextEnd()
{
    set_caretIndex(Length());
}

void TextFieldEditor::SelectAll()
{
    // The caret goes to the front and the anchor to the end.
    set_caretIndex(0);
    set_anchorIndex(Length());
}

void TextFieldEditor::SelectNone()
{
    set_anchorIndex(caretIndex);
}

// Word movement.

void TextFieldEditor::MoveByWordLeft()
{
    // Starts from the front of a selection, so the step leaves the selected text behind in one go.
    set_caretIndex(std::min(caretIndex, anchorIndex));
    set_caretIndex(PreviousWordCharsStart(caretIndex));
    set_anchorIndex(caretIndex);
}

void TextFieldEditor::MoveByWordRight()
{
    set_caretIndex(std::max(caretIndex, anchorIndex));
    const std::int32_t q = NextWordCharsEnd(caretIndex);
    set_anchorIndex(q);
    set_caretIndex(q);
}

void TextFieldEditor::MoveToNextWordStart()
{
    // An existing selection is only collapsed to its end; the next press makes the word step.
    if (get_selectionActive())
    {
        MoveRight();
        return;
    }
    const std::int32_t q = NextWordStart(caretIndex);
    set_anchorIndex(q);
    set_caretIndex(q);
}

void TextFieldEditor::MoveToPreviousWordEnd()
{
    if (get_selectionActive())
    {
        MoveLeft();
        return;
    }
    const std::int32_t q = PreviousWordEnd(caretIndex);
    set_anchorIndex(q);
    set_caretIndex(q);
}

void TextFieldEditor::SelectToNextWordStart()
{
    set_caretIndex(NextWordStart(caretIndex));
}

void TextFieldEditor::SelectToPreviousWordEnd()
{
    set_caretIndex(PreviousWordEnd(caretIndex));
}

void TextFieldEditor::SelectByWordRight()
{
    const std::int32_t s = anchorIndex, c = caretIndex;
    // Collapsing the selection makes MoveByWordRight start from the caret, not from the further
    // end. The real anchor is put back afterwards.
    set_anchorIndex(caretIndex);
    MoveByWordRight();
    set_anchorIndex(s);
    // A caret that began before the anchor may reach it but not cross it. In "ab cd" with caret 0
    // and anchor 1, the word step gives 2 and the limit brings it back to 1.
    if (c < s)
        set_caretIndex(std::min(caretIndex, anchorIndex));
}

void TextFieldEditor::SelectByWordLeft()
{
    const std::int32_t s = anchorIndex, c = caretIndex;
    set_anchorIndex(caretIndex);
    MoveByWordLeft();
    set_anchorIndex(s);
    // The mirror case: in "ab cd" with caret 5 and anchor 4, the step gives 3 and the limit
    // returns it to 4.
    if (c > s)
        set_caretIndex(std::max(caretIndex, anchorIndex));
}

// Lines and paragraphs.

void TextFieldEditor::MoveToLineStart()
{
    std::int32_t q = std::min(caretIndex, anchorIndex);
    // Looks for line feeds only, so a wrapped line doesn't stop it; MoveToVisualLineStart is the
    // one that respects wrapping.
    while (q > 0 && At(q - 1) != u'\n')
        --q;
    set_caretIndex(q);
    set_anchorIndex(q);
}

void TextFieldEditor::MoveToLineEnd()
{
    std::int32_t q = std::max(caretIndex, anchorIndex);
    const std::int32_t n = Length();
    while (q < n && At(q) != u'\n')
        ++q;
    set_caretIndex(q);
    set_anchorIndex(q);
}

void TextFieldEditor::MoveToParagraphEnd()
{
    set_caretIndex(std::max(caretIndex, anchorIndex));
    if (caretIndex < Length())
    {
        // The 1 gets the caret off a line feed it already rests on. In "ab\ncd", 2 moves on to 5
        // and doesn't stay at 2.
        const std::int32_t q = LineEndIndex(caretIndex + 1);
        set_caretIndex(q);
        set_anchorIndex(q);
    }
}

void TextFieldEditor::MoveToParagraphStart()
{
    set_caretIndex(std::min(caretIndex, anchorIndex));
    if (caretIndex > 1)
    {
        // Going back by 2 skips the line feed just before a caret at the start of a line. In
        // "ab\ncd", 5 gives 3, and 3 then gives 0.
        const std::int32_t q = LastLineFeedAtOrBefore(caretIndex - 2) + 1;
        set_caretIndex(q);
        set_anchorIndex(q);
    }
    else
    {
        set_caretIndex(0);
        set_anchorIndex(0);
    }
}

void TextFieldEditor::SelectToParagraphEnd()
{
    const bool w = caretIndex < anchorIndex;
    if (caretIndex < Length())
    {
        set_caretIndex(LineEndIndex(caretIndex + 1));
        // Stops at the anchor when the jump would cross it, so a shrinking selection becomes empty
        // before it can grow the other way.
        if (w && caretIndex > anchorIndex)
            set_caretIndex(anchorIndex);
    }
}

void TextFieldEditor::SelectToParagraphStart()
{
    const bool w = caretIndex > anchorIndex;
    if (caretIndex > 1)
    {
        set_caretIndex(LastLineFeedAtOrBefore(caretIndex - 2) + 1);
        if (w && caretIndex < anchorIndex)
            set_caretIndex(anchorIndex);
    }
    else
    {
        set_caretIndex(0);
        set_anchorIndex(0);
    }
}

// Wrapped lines.

void TextFieldEditor::MoveToVisualLineStart()
{
    const std::int32_t q = VisualLineStart(std::min(caretIndex, anchorIndex));
    set_anchorIndex(q);
    set_caretIndex(q);
}

void TextFieldEditor::MoveToVisualLineEnd()
{
    const std::int32_t q = VisualLineEnd(std::max(caretIndex, anchorIndex));
    set_anchorIndex(q);
    set_caretIndex(q);
}

void TextFieldEditor::SelectToVisualLineStart()
{
    // Moves the caret alone, so a selection can shrink or turn round;
    // ExtendSelectionToVisualLineStart grows it instead.
    set_caretIndex(VisualLineStart(caretIndex));
}

void TextFieldEditor::SelectToVisualLineEnd()
{
    set_caretIndex(VisualLineEnd(caretIndex));
}

void TextFieldEditor::ExtendSelectionToVisualLineStart()
{
    // Whichever end comes first moves to the line start, and the other becomes the anchor. On a
    // line starting at 0, anchor 5 and caret 8 become caret 0 and anchor 8.
    if (caretIndex < anchorIndex)
        set_caretIndex(VisualLineStart(caretIndex));
    else
    {
        const std::int32_t c = caretIndex;
        set_caretIndex(VisualLineStart(anchorIndex));
        set_anchorIndex(c);
    }
}

void TextFieldEditor::ExtendSelectionToVisualLineEnd()
{
    // Works on the rear end in the same way: caret 2 and anchor 5 on a line ending at 9 become
    // caret 9 and anchor 2.
    if (caretIndex > anchorIndex)
        set_caretIndex(VisualLineEnd(caretIndex));
    else
    {
        const std::int32_t c = caretIndex;
        set_caretIndex(VisualLineEnd(anchorIndex));
        set_anchorIndex(c);
    }
}

// Vertical movement.

void TextFieldEditor::UpdateCursorPixelPositions()
{
    // Both pixel positions depend on the current indices, so vertical moves refresh them before
    // shifting a point.
    GUIStyle* s = EditorNotNull(style);
    cursorPixelPos = s->GetCursorPixelPosition(get_localPosition(), content, caretIndex);
    selectPixelPos = s->GetCursorPixelPosition(get_localPosition(), content, anchorIndex);
}

std::int32_t TextFieldEditor::IndexAt(Vector2 point)
{
    return EditorNotNull(style)->GetCursorStringIndex(get_localPosition(), content, point);
}

void TextFieldEditor::MoveUp()
{
    if (anchorIndex < caretIndex)
        set_anchorIndex(caretIndex);
    else
        set_caretIndex(anchorIndex);
    UpdateCursorPixelPositions();
    // The y value is the top of the caret's line, so one pixel higher falls in the line above, and
    // x keeps the column.
    cursorPixelPos.y -= 1.0f;
    const std::int32_t q = IndexAt(cursorPixelPos);
    set_anchorIndex(q);
    set_caretIndex(q);
}

void TextFieldEditor::MoveDown()
{
    if (caretIndex < anchorIndex)
        set_anchorIndex(caretIndex);
    else
        set_caretIndex(anchorIndex);
    UpdateCursorPixelPositions();
    // More than one line height below the top of the current line reaches into the next one, even
    // with a little space between them.
    cursorPixelPos.y += style->get_lineHeight() + 5.0f;
    const std::int32_t q = IndexAt(cursorPixelPos);
    set_anchorIndex(q);
    set_caretIndex(q);
}

void TextFieldEditor::SelectUp()
{
    UpdateCursorPixelPositions();
    cursorPixelPos.y -= 1.0f;
    // The anchor isn't touched, which is what makes this a selection.
    set_caretIndex(IndexAt(cursorPixelPos));
}

void TextFieldEditor::SelectDown()
{
    UpdateCursorPixelPositions();
    cursorPixelPos.y += style->get_lineHeight() + 5.0f;
    set_caretIndex(IndexAt(cursorPixelPos));
}

// Deletion and insertion.

bool TextFieldEditor::EraseSelection()
{
    if (!get_selectionActive())
        return false;
    std::u16string text = Text();
    const std::int32_t low = std::min(caretIndex, anchorIndex), high = std::max(caretIndex, anchorIndex);
    text.erase(std::size_t(low), std::size_t(high - low));
    // The lower index is the one still valid after the erase, so the other is set to it. "abcdef"
    // with caret 5 and anchor 2 becomes "abf" with both at 2.
    const bool caretFirst = caretIndex < anchorIndex;
    SetText(text);
    if (caretFirst)
        set_anchorIndex(caretIndex);
    else
        set_caretIndex(anchorIndex);
    return true;
}

void TextFieldEditor::OverwriteSelection(System::String* text)
{
    // Leaves caret and anchor at the same place, which is then the insertion point. With no
    // selection this does nothing and the text is simply inserted.
    EraseSelection();
    const std::u16string inserted = Utf16Of(text);
    std::u16string all = Text();
    all.insert(std::size_t(caretIndex), inserted);
    // The new text must be stored before the caret moves, as set_caretIndex clamps to the current
    // length.
    SetText(all);
    set_caretIndex(caretIndex + static_cast<std::int32_t>(inserted.size()));
    set_anchorIndex(caretIndex);
}

void TextFieldEditor::Insert(char16_t character)
{
    OverwriteSelection(StringOf(std::u16string(1, character)));
}

bool TextFieldEditor::Delete()
{
    if (get_selectionActive())
        return EraseSelection();
    // At the end of the text there is nothing to remove, and false says so. Otherwise caret and
    // anchor stay where they are, since the text closes up behind them.
    if (caretIndex >= Length())
        return false;
    std::u16string text = Text();
    text.erase(std::size_t(caretIndex), 1);
    SetText(text);
    return true;
}

bool TextFieldEditor::Backspace()
{
    if (get_selectionActive())
        return EraseSelection();
    if (caretIndex <= 0)
        return false;
    std::u16string text = Text();
    text.erase(std::size_t(caretIndex - 1), 1);
    SetText(text);
    // The setter allows this step in the shortened text, and the anchor follows so that no
    // selection appears.
    set_caretIndex(caretIndex - 1);
    set_anchorIndex(caretIndex);
    return true;
}

bool TextFieldEditor::DeleteWordBefore()
{
    if (get_selectionActive())
        return EraseSelection();
    // Trailing spaces go together with the word before them; in "ab cd" with the caret at 5, q is
    // 3 and "ab " remains.
    const std::int32_t q = PreviousWordEnd(caretIndex);
    if (q == caretIndex)
        return false;
    std::u16string text = Text();
    text.erase(std::size_t(q), std::size_t(caretIndex - q));
    SetText(text);
    set_caretIndex(q);
    set_anchorIndex(q);
    return true;
}

bool TextFieldEditor::DeleteWordAfter()
{
    if (get_selectionActive())
        return EraseSelection();
    // Takes the blanks behind the word too: "ab cd" with the caret at 0 becomes "cd".
    const std::int32_t q = NextWordStart(caretIndex);
    if (caretIndex >= Length())
        return false;
    std::u16string text = Text();
    text.erase(std::size_t(caretIndex), std::size_t(q - caretIndex));
    SetText(text);
    return true;
}

bool TextFieldEditor::DeleteToLineStart()
{
    if (get_selectionActive())
        return EraseSelection();
    std::int32_t q = caretIndex;
    while (q > 0 && At(q - 1) != u'\n')
        --q;
    // At the start of a line nothing is erased, so this never joins a line to the one above.
    if (q == caretIndex)
        return false;
    std::u16string text = Text();
    text.erase(std::size_t(q), std::size_t(caretIndex - q));
    SetText(text);
    set_caretIndex(q);
    set_anchorIndex(q);
    return true;
}

// Clipboard.

void TextFieldEditor::Copy()
{
    // Without a selection the clipboard keeps its content, and the text of a password field never
    // reaches it.
    if (!get_selectionActive() || passwordMode)
        return;
    const std::int32_t low = std::min(caretIndex, anchorIndex), high = std::max(caretIndex, anchorIndex);
    GUIUtility::set_systemCopyBuffer(StringOf(Text().substr(std::size_t(low), std::size_t(high - low))));
}

bool TextFieldEditor::Cut()
{
    // Refused as a whole: Copy would do nothing here, and erasing would then lose the text.
    if (passwordMode)
        return false;
    // Must come before the erase, which removes the selected text.
    Copy();
    return EraseSelection();
}

bool TextFieldEditor::Paste()
{
    System::String* buffer = GUIUtility::get_systemCopyBuffer();
    if (buffer == nullptr || buffer->get_Length() == 0)
        return false;
    // A single-line field can't hold line breaks, so pasted ones turn into spaces.
    if (!multiline)
        buffer = NewlinesToSpaces(buffer);
    OverwriteSelection(buffer);
    return true;
}

// Clicks.

void TextFieldEditor::SelectWordAtCursor()
{
    set_anchorIndex(caretIndex);
    const std::int32_t n = Length();
    if (n == 0)
        return;
    // At the end of the text, both indices move onto the last character, because EndOfClassRun
    // returns an index outside the text as it is.
    if (caretIndex >= n)
        set_caretIndex(n - 1);
    if (anchorIndex >= n)
        set_anchorIndex(anchorIndex - 1);
    // In "ab cd" with both at 4, the caret goes to 5 and the anchor to 3.
    set_caretIndex(EndOfClassRun(caretIndex, 1));
    set_anchorIndex(EndOfClassRun(anchorIndex, -1));
    // Tells SelectLeft and SelectRight that the next step may swap the ends.
    wordJustSelected = true;
}

void TextFieldEditor::SelectParagraphAtCursor()
{
    // The 1 takes in the line feed; on the last line it goes past the end and the setter clamps
    // it.
    if (caretIndex < Length())
        set_caretIndex(LineEndIndex(caretIndex) + 1);
    if (anchorIndex != 0)
        set_anchorIndex(LastLineFeedAtOrBefore(anchorIndex - 1) + 1);
}

// Mouse.

void TextFieldEditor::PlaceCursorAt(Vector2 point)
{
    PlaceCursorAtInternal(point, (Event::get_current()->get_modifiers() & EventModifiers::Shift) != 0);
}

void TextFieldEditor::PlaceCursorAtInternal(Vector2 point, bool extend)
{
    // The point is relative to the visible part, so the scroll is added to reach the same spot in
    // the whole text.
    set_anchorIndex(IndexAt(Vector2 {point.x + scrollShift.x, point.y + scrollShift.y}));
    // When extending, the caret stays where it was and the new anchor forms the selection with it.
    if (!extend)
        set_caretIndex(anchorIndex);
    CheckFocusChange();
}

void TextFieldEditor::ExtendSelectionTo(Vector2 point)
{
    std::int32_t p = IndexAt(Vector2 {point.x + scrollShift.x, point.y + scrollShift.y});
    // A plain drag moves only the caret; the anchor stays where the drag began.
    if (!wholeUnitDrag)
    {
        set_caretIndex(p);
        return;
    }
    const std::int32_t n = Length();
    if (dragSnapUnit == static_cast<std::uint8_t>(DragSnapUnit::Words))
    {
        // Dragging back from the origin snaps the caret to the front of its word and the anchor to
        // the far side of the first word.
        if (p < dragOriginIndex)
        {
            set_caretIndex(EndOfClassRun(p, -1));
            set_anchorIndex(EndOfClassRun(dragOriginIndex, 1));
        }
        else
        {
            // In an empty text p becomes -1, which EndOfClassRun returns unchanged and the setter
            // turns into 0.
            if (p >= n)
                p = n - 1;
            set_caretIndex(EndOfClassRun(p, 1));
            // After a double click the origin is the end of the word, so 1 less lies inside it. In
            // "ab cd" with origin 2 and p at 4, the selection runs from 0 to 5.
            set_anchorIndex(EndOfClassRun(dragOriginIndex - 1, -1));
        }
        return;
    }
    if (p < dragOriginIndex)
    {
        set_caretIndex(p < 1 ? 0 : LastLineFeedAtOrBefore(std::max(0, p - 2)) + 1);
        set_anchorIndex(LastLineFeedAtOrBefore(dragOriginIndex));
    }
    else
    {
        set_caretIndex(p < n ? LineEndIndex(p) : n);
        set_anchorIndex(LastLineFeedAtOrBefore(std::max(0, dragOriginIndex - 2)) + 1);
    }
}

void TextFieldEditor::BeginWholeUnitDrag(bool on)
{
    wholeUnitDrag = on;
    // Takes the caret as the origin, so the caret has to be in place before this call.
    dragOriginIndex = caretIndex;
}

// Scrolling and drawing.

void TextFieldEditor::RecomputeScroll()
{
    GUIStyle* s = EditorNotNull(style);
    // Placed at zero, so the caret position doesn't depend on where the field lies on screen.
    const Rect local {0.0f, 0.0f, position.m_Width, position.m_Height};
    cursorPixelPos = s->GetCursorPixelPosition(local, content, caretIndex);
    RectOffset* padding = s->get_padding();
    const float padLeft = float(padding->get_left()), padTop = float(padding->get_top()), padBottom = float(padding->get_bottom());
    const float rWidth = position.m_Width - float(padding->get_horizontal());
    const float rHeight = position.m_Height - float(padding->get_vertical());
    const float contentWidth = s->CalcSize(content).x;
    const float contentHeight = s->CalcHeight(content, position.m_Width);
    // Text that fits needs no scroll. Otherwise the shift changes only if the caret was asked to
    // be shown.
    if (contentWidth < position.m_Width)
        scrollShift.x = 0.0f;
    else if (keepCaretVisible)
    {
        // Scrolls just far enough: with a view 100 wide, no shift and the caret at 130, the shift
        // becomes 30.
        if (cursorPixelPos.x + 1.0f > scrollShift.x + rWidth)
            scrollShift.x = cursorPixelPos.x - rWidth;
        if (cursorPixelPos.x < scrollShift.x + padLeft)
            scrollShift.x = cursorPixelPos.x - padLeft;
    }
    const float lineHeight = s->get_lineHeight();
    if (contentHeight < rHeight)
        scrollShift.y = 0.0f;
    else if (keepCaretVisible)
    {
        if (cursorPixelPos.y + lineHeight > scrollShift.y + rHeight + padTop)
            scrollShift.y = cursorPixelPos.y - rHeight - padTop + lineHeight;
        if (cursorPixelPos.y < scrollShift.y + padTop)
            scrollShift.y = cursorPixelPos.y - padTop;
    }
    // Keeps the view from hanging below the end of text that got shorter. With height 200, a view
    // of 100, a shift of 150 and no padding, the shift returns to 100.
    if (scrollShift.y > 0.0f && contentHeight - scrollShift.y < rHeight)
        scrollShift.y = contentHeight - rHeight - padTop - padBottom;
    // Subtracting the padding can bring the shift below zero when the text is barely taller than
    // the view.
    scrollShift.y = std::max(scrollShift.y, 0.0f);
    // One request serves one pass, so later calls don't pull the view back to a caret that hasn't
    // moved.
    keepCaretVisible = false;
}

void TextFieldEditor::MaybeRecomputeScroll(Event* event)
{
    const std::int32_t type = EditorNotNull(event)->get_type();
    // Layout and Repaint leave the scroll alone, so what is painted uses the shift worked out for
    // earlier events.
    if (type != EventType::Repaint && type != EventType::Layout)
        RecomputeScroll();
}

void TextFieldEditor::DrawWithCursor(System::String* newText)
{
    GUIStyle* s = EditorNotNull(style);
    // Kept because the content is borrowed for drawing newText, which may differ from the edited
    // text.
    System::String* remembered = content->get_text();
    std::int32_t p = caretIndex;
    System::String* composition = Input::get_compositionString();
    const std::int32_t compositionLength = composition != nullptr ? composition->get_Length() : 0;
    if (compositionLength > 0)
    {
        const std::u16string text = Utf16Of(newText);
        // Both indices belong to the edited text and newText can be shorter; substr would throw on
        // a start beyond its end.
        const std::size_t caret = std::min(std::size_t(caretIndex), text.size()), anchor = std::min(std::size_t(anchorIndex), text.size());
        content->set_text(StringOf(text.substr(0, caret) + Utf16Of(composition) + text.substr(anchor)));
        // The caret is measured behind the composition, where typing goes on.
        p += compositionLength;
    }
    else
        content->set_text(newText);
    const Rect local {0.0f, 0.0f, position.m_Width, position.m_Height};
    cursorPixelPos = s->GetCursorPixelPosition(local, content, p);
    const Vector2 offset = s->get_contentOffset();
    s->set_contentOffset(Vector2 {offset.x - scrollShift.x, offset.y - scrollShift.y});
    s->set_Internal_clipOffset(scrollShift);
    // One line height below the caret, in the coordinates of the field's position, so that an
    // input method window doesn't cover the text being composed.
    Input::set_compositionCursorPos(
        Vector2 {cursorPixelPos.x + position.m_XMin - scrollShift.x, cursorPixelPos.y + position.m_YMin + s->get_lineHeight() - scrollShift.y});
    if (compositionLength > 0)
        s->DrawWithTextSelection(position, content, controlId, caretIndex, caretIndex + compositionLength, true);
    else
        s->DrawWithTextSelection(position, content, controlId, caretIndex, anchorIndex);
    // The style must get its offset back: the shift is subtracted from the current value, so it
    // would add up from one draw to the next.
    s->set_contentOffset(offset);
    s->set_Internal_clipOffset(Vector2 {0.0f, 0.0f});
    content->set_text(remembered);
}
}

DO2RUR_DEFINE(ZizavEngine::TextFieldEditor, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "TextFieldEditor")
