// The immediate-mode text editor and text field over the recording stand-in for the engine's GUI
// state: characters are 8 points wide and lines 16 high, so every cursor place is known.
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/gui/GUIFakeState.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/gui/TextFieldEditor.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace ZizavEngine;
using namespace guifake;
using E = EditOperation;

// Goes through a script string, so that both sides of a comparison are narrow text, which a failed
// expectation prints readably.
std::string Utf8(const std::u16string& text)
{
    return StringOf(text)->ToUtf8();
}

// Drives the editor in two ways: directly, through Editor and RunOperation, or as a whole field,
// through Field and Key, which send one event at a time to GUI::TextFieldControl. Both read and
// write the shared fake state g.
class TextFieldEditorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterGUIFakes(); }
    void SetUp() override
    {
        // A fresh state for each test; otherwise the clipboard, logs, focus and recorded drawings
        // of one test would show up in the next.
        g = FakeGUIState {};
        // Answering false keeps these tests on the path with a physical keyboard. The hook is
        // static, so TearDown has to take it away again.
        GUI::screenKeyboardSupported = [] { return false; };
    }
    void TearDown() override { GUI::screenKeyboardSupported = nullptr; }

    static TextFieldEditor* Editor(const std::u16string& text, std::int32_t caret, std::int32_t anchor, bool multiline = false)
    {
        auto* editor = plat::do2rur::New<TextFieldEditor>();
        editor->style = plat::do2rur::New<GUIStyle>();
        editor->multiline = multiline;
        // Not the keyboard control: moves do not change the focus.
        editor->controlId = 99;
        // The text goes in before the indices, because they may not exceed its length: a caret of
        // 3 has no place in an empty text.
        editor->set_text(StringOf(text));
        editor->set_caretIndex(caret);
        editor->set_anchorIndex(anchor);
        // At 8 points a character, 400 points hold 50 characters, more than the direct editing
        // tests put on a line. Tests of scrolling set a narrower rectangle afterwards.
        editor->set_position(Rect {0.0f, 0.0f, 400.0f, 100.0f});
        return editor;
    }
    static std::u16string Text(TextFieldEditor* editor) { return Utf16Of(editor->get_text()); }

    // One event for a text field at (10, 10, 80 x 22) with the skin's field style (padding 3).
    static System::String* Field(std::int32_t type, System::String* text, bool multiline = false, Vector2 mouse = Vector2 {0.0f, 0.0f})
    {
        g.type = type;
        g.mouse = mouse;
        g.nextID = 1;
        // The content is new for each event, so an edit survives only in the returned string, and
        // callers pass that string to the next event. The caret and selection do carry over, since
        // they live in the editor kept for control id 1.
        GUIContent* content = plat::do2rur::New<GUIContent>(text);
        GUI::TextFieldControl(Rect {10.0f, 10.0f, 80.0f, 22.0f}, 1, content, multiline, -1, GUI::get_skin()->get_textField());
        return content->get_text();
    }
    // Typing is a key code of 0 with a character; an editing key is a key code with, as a rule,
    // character 0. The pointer is at (0, 0), outside the field, so the field must already have the
    // keyboard focus.
    static System::String* Key(System::String* text, std::int32_t keyCode, char16_t character, std::int32_t modifiers = 0, bool multiline = false)
    {
        g.keyCode = keyCode;
        g.character = character;
        g.modifiers = modifiers;
        return Field(EventType::KeyDown, text, multiline);
    }
};

TEST_F(TextFieldEditorTest, OperationsGiveTheirTextIndicesAndResults)
{
    // The expected result is true in exactly the rows whose text changes. Moves, selections and
    // deletions with nothing to delete give false.
    struct Case
    {
        const char16_t* text;
        std::int32_t caret, anchor;
        E op;
        const char16_t* after;
        std::int32_t caretAfter, anchorAfter;
        bool result;
        bool multiline = false;
    };
    // Some rows show rules that are easy to break. MoveByWordRight from 1 in "abc def" stops at
    // the word's end, 3, while MoveToNextWordStart passes the blanks too, from 0 to 5 in "abc
    // def". DeleteWordAfter from 0 therefore takes "abc " with its blank and leaves "def". MoveUp
    // from 4 in "ab\ncd" keeps the column: one character into the second line becomes 1.
    // DeleteToLineStart from 5 removes "cd" but not the line feed, and from 3, already at the
    // line's start, it does nothing rather than join the lines.
    const Case cases[] = {
        {u"abc", 3, 3, E::MoveRight, u"abc", 3, 3, false},
        {u"abc", 0, 0, E::MoveLeft, u"abc", 0, 0, false},
        {u"abc", 3, 1, E::MoveLeft, u"abc", 1, 1, false},
        {u"abc", 3, 1, E::MoveRight, u"abc", 3, 3, false},
        {u"abc", 1, 1, E::SelectRight, u"abc", 2, 1, false},
        {u"abc def", 5, 5, E::MoveByWordLeft, u"abc def", 4, 4, false},
        {u"abc def", 1, 1, E::MoveByWordRight, u"abc def", 3, 3, false},
        {u"abc  def", 0, 0, E::MoveToNextWordStart, u"abc  def", 5, 5, false},
        {u"abc def", 7, 7, E::MoveToPreviousWordEnd, u"abc def", 4, 4, false},
        {u"abc def", 2, 2, E::SelectToNextWordStart, u"abc def", 4, 2, false},
        {u"ab\ncd\nef", 4, 4, E::MoveToLineStart, u"ab\ncd\nef", 3, 3, false},
        {u"ab\ncd\nef", 4, 4, E::MoveToLineEnd, u"ab\ncd\nef", 5, 5, false},
        {u"ab\ncd\nef", 4, 4, E::MoveToParagraphEnd, u"ab\ncd\nef", 5, 5, false},
        {u"ab\ncd\nef", 7, 7, E::MoveToParagraphStart, u"ab\ncd\nef", 6, 6, false},
        {u"ab\ncd", 1, 1, E::MoveToParagraphStart, u"ab\ncd", 0, 0, false},
        {u"abc def", 2, 2, E::MoveToTextEnd, u"abc def", 7, 7, false},
        {u"abc def", 2, 5, E::SelectAll, u"abc def", 0, 7, false},
        {u"abc def", 2, 5, E::SelectNone, u"abc def", 2, 2, false},
        {u"abc def", 5, 5, E::SelectToVisualLineStart, u"abc def", 0, 5, false},
        {u"abc def", 1, 1, E::MoveToVisualLineEnd, u"abc def", 7, 7, false},
        {u"ab\ncd", 4, 4, E::MoveUp, u"ab\ncd", 1, 1, false, true},
        {u"ab\ncd", 1, 1, E::MoveDown, u"ab\ncd", 4, 4, false, true},
        {u"ab\ncd", 1, 1, E::SelectDown, u"ab\ncd", 4, 1, false, true},
        {u"abc", 1, 1, E::Delete, u"ac", 1, 1, true},
        {u"abc", 3, 3, E::Delete, u"abc", 3, 3, false},
        {u"abc", 1, 1, E::Backspace, u"bc", 0, 0, true},
        {u"abc", 0, 0, E::Backspace, u"abc", 0, 0, false},
        {u"abcdef", 4, 1, E::Backspace, u"aef", 1, 1, true},
        {u"abc def", 7, 7, E::DeleteWordBefore, u"abc ", 4, 4, true},
        {u"abc def", 0, 0, E::DeleteWordAfter, u"def", 0, 0, true},
        {u"abc", 3, 3, E::DeleteWordAfter, u"abc", 3, 3, false},
        {u"ab\ncd", 5, 5, E::DeleteToLineStart, u"ab\n", 3, 3, true},
        {u"ab\ncd", 3, 3, E::DeleteToLineStart, u"ab\ncd", 3, 3, false},
    };
    for (const Case& c : cases)
    {
        // A new editor for each row, so no row depends on the caret, selection or text that
        // another one left.
        TextFieldEditor* editor = Editor(c.text, c.caret, c.anchor, c.multiline);
        const bool result = editor->RunOperation(static_cast<std::int32_t>(c.op));
        const std::string where = Utf8(c.text) + " op " + std::to_string(static_cast<int>(c.op));
        EXPECT_EQ(Utf8(c.after), Utf8(Text(editor))) << where;
        EXPECT_EQ(c.caretAfter, editor->get_caretIndex()) << where;
        EXPECT_EQ(c.anchorAfter, editor->get_anchorIndex()) << where;
        EXPECT_EQ(c.result, result) << where;
    }
}

// Selection steps that start on one side of the anchor stop at it rather than jump over it, and
// the visual-line extensions keep the far end of the selection.
TEST_F(TextFieldEditorTest, SelectionStepsStopAtTheAnchorAndExtensionsKeepTheFarEnd)
{
    // No text is expected here, since these operations change only the two indices.
    struct Case
    {
        const char16_t* text;
        std::int32_t caret, anchor;
        E op;
        std::int32_t caretAfter, anchorAfter;
    };
    // In the first row the word ends at 3, but the caret starts at 1, left of the anchor at 2, so
    // it stops at 2 and the selection is empty. With caret 2 and anchor 1 nothing is in the way
    // and it reaches 3. The extensions instead pick the anchor anew: carets and anchors of 5 and
    // 2, or 2 and 5, both give 0 and 5 towards the line's start and 7 and 2 towards its end.
    const Case cases[] = {
        {u"abc def", 1, 2, E::SelectByWordRight, 2, 2},
        {u"abc def", 2, 1, E::SelectByWordRight, 3, 1},
        {u"abc def", 6, 5, E::SelectByWordLeft, 5, 5},
        {u"abc def", 5, 6, E::SelectByWordLeft, 4, 6},
        {u"ab\ncd\nef", 0, 1, E::SelectToParagraphEnd, 1, 1},
        {u"ab\ncd\nef", 4, 1, E::SelectToParagraphEnd, 5, 1},
        {u"ab\ncd\nef", 8, 7, E::SelectToParagraphStart, 7, 7},
        {u"ab\ncd\nef", 4, 8, E::SelectToParagraphStart, 3, 8},
        {u"ab\ncd\nef", 1, 0, E::SelectToParagraphStart, 0, 0},
        {u"abc def", 5, 2, E::ExtendSelectionToVisualLineStart, 0, 5},
        {u"abc def", 2, 5, E::ExtendSelectionToVisualLineStart, 0, 5},
        {u"abc def", 2, 5, E::ExtendSelectionToVisualLineEnd, 7, 2},
        {u"abc def", 5, 2, E::ExtendSelectionToVisualLineEnd, 7, 2},
    };
    for (const Case& c : cases)
    {
        TextFieldEditor* editor = Editor(c.text, c.caret, c.anchor, true);
        editor->RunOperation(static_cast<std::int32_t>(c.op));
        const std::string where = Utf8(c.text) + " from " + std::to_string(c.caret) + "/" + std::to_string(c.anchor) + " op " + std::to_string(int(c.op));
        EXPECT_EQ(c.caretAfter, editor->get_caretIndex()) << where;
        EXPECT_EQ(c.anchorAfter, editor->get_anchorIndex()) << where;
    }
}

// A drag after a double or triple click grows the selection by whole words or paragraphs from
// where the click was, on either side of it; without whole units the caret follows the pointer.
TEST_F(TextFieldEditorTest, AWholeUnitDragSnapsToWordsOrParagraphsFromItsOrigin)
{
    // The point is in pixels with the field at (0, 0): x / 8 is the column and y / 16 the line. So
    // (72, 8) is column 9 of the first line, and (8, 40) is column 1 of the third.
    struct Case
    {
        const char16_t* text;
        bool wholeUnits;
        DragSnapUnit unit;
        Vector2 point;
        std::int32_t caretAfter, anchorAfter;
    };
    // Characters are 8 points wide and lines 16 high; the click was at 4.
    const Case cases[] = {
        {u"abc def ghi", true, DragSnapUnit::Words, {72.0f, 8.0f}, 11, 3},
        {u"abc def ghi", true, DragSnapUnit::Words, {8.0f, 8.0f}, 0, 7},
        {u"ab\ncd\nef", true, DragSnapUnit::Paragraphs, {8.0f, 40.0f}, 8, 3},
        {u"ab\ncd\nef", true, DragSnapUnit::Paragraphs, {0.0f, 8.0f}, 0, 2},
        {u"ab\ncd\nef", true, DragSnapUnit::Paragraphs, {16.0f, 8.0f}, 0, 2},
        {u"abc def ghi", false, DragSnapUnit::Words, {8.0f, 8.0f}, 1, 4},
    };
    for (const Case& c : cases)
    {
        TextFieldEditor* editor = Editor(c.text, 4, 4, true);
        // ExtendSelectionTo reads the mode, the unit and the origin, so all three are set before
        // it runs. The origin is the click's index, 4, the same place as the starting caret and
        // anchor.
        editor->wholeUnitDrag = c.wholeUnits;
        editor->SetDragSnapUnit(c.unit);
        editor->dragOriginIndex = 4;
        // Dragging to column 9 lands in "ghi", and the caret goes on to that word's end, 11.
        // Dragging back to column 1 takes the caret to 0, the start of "abc", and moves the anchor
        // to 7, the end of "def", so the clicked word stays selected. By paragraphs, (8, 40) is
        // index 7 and gives caret 8 and anchor 3, the start of "cd". Without whole units the caret
        // is simply 1 and the anchor stays 4.
        editor->ExtendSelectionTo(c.point);
        const std::string where = Utf8(c.text) + " to " + std::to_string(int(c.point.x)) + "," + std::to_string(int(c.point.y));
        EXPECT_EQ(c.caretAfter, editor->get_caretIndex()) << where;
        EXPECT_EQ(c.anchorAfter, editor->get_anchorIndex()) << where;
    }
}

TEST_F(TextFieldEditorTest, WordSearchesStopWhereTheClassesChange)
{
    // The search gives 5 both from inside the word and from the first blank at 3: blanks are
    // passed in either case.
    TextFieldEditor* twoSpaces = Editor(u"abc  def", 0, 0);
    EXPECT_EQ(5, twoSpaces->NextWordStart(0));
    EXPECT_EQ(5, twoSpaces->NextWordStart(3));
    // Index 2 is the carriage return itself, and the search stays on it instead of going on to
    // "cd".
    TextFieldEditor* carriage = Editor(u"ab\rcd", 0, 0);
    EXPECT_EQ(2, carriage->NextWordStart(2));
    // Going back from 7 passes "def" and ends at 4. From 4 the blank is passed first and then
    // "abc", which ends at 0.
    TextFieldEditor* oneSpace = Editor(u"abc def", 0, 0);
    EXPECT_EQ(4, oneSpace->PreviousWordEnd(7));
    EXPECT_EQ(0, oneSpace->PreviousWordEnd(4));
    // From 3 the search passes "b" and stops at 2, because the full stop before it is of another
    // class, with no blank needed between them.
    TextFieldEditor* stop = Editor(u"a.b", 0, 0);
    EXPECT_EQ(2, stop->PreviousWordEnd(3));
    // The apostrophe is part of a word.
    EXPECT_TRUE(TextFieldEditor::IsWordChar(u'\''));
    EXPECT_EQ(TextFieldEditor::Blank, TextFieldEditor::CharClassOf(u'\t'));
    EXPECT_EQ(TextFieldEditor::Mark, TextFieldEditor::CharClassOf(u'.'));
}

TEST_F(TextFieldEditorTest, ClicksSelectTheWordOrParagraphUnderTheCursor)
{
    // The caret ends up after the word and the anchor before it, so 2 inside "hello" gives 5 and
    // 0.
    TextFieldEditor* editor = Editor(u"hello world", 2, 2);
    editor->SelectWordAtCursor();
    EXPECT_EQ(5, editor->get_caretIndex());
    EXPECT_EQ(0, editor->get_anchorIndex());
    // Shift-left right after a word selection first swaps the ends.
    editor->SelectLeft();
    // The swap keeps the same five characters selected. The caret is now at the left end, where a
    // further step left makes the selection longer rather than shorter.
    EXPECT_EQ(0, editor->get_caretIndex());
    EXPECT_EQ(5, editor->get_anchorIndex());
    // Index 11 is past the last character, so no character lies under the caret; the word before
    // it, from 6 to 11, is taken.
    TextFieldEditor* atEnd = Editor(u"hello world", 11, 11);
    atEnd->SelectWordAtCursor();
    EXPECT_EQ(11, atEnd->get_caretIndex());
    EXPECT_EQ(6, atEnd->get_anchorIndex());
    // The paragraph selection includes its line feed: "cd" covers 3 and 4, the line feed is 5, and
    // the caret goes to 6. MoveToParagraphEnd, by contrast, stops before the line feed at 5.
    TextFieldEditor* paragraph = Editor(u"ab\ncd\nef", 4, 4, true);
    paragraph->SelectParagraphAtCursor();
    EXPECT_EQ(6, paragraph->get_caretIndex());
    EXPECT_EQ(3, paragraph->get_anchorIndex());
}

TEST_F(TextFieldEditorTest, TheClipboardCopiesCutsAndPastesExceptInPasswords)
{
    // The caret is before the anchor here, so copying must order the two ends itself before it
    // takes the text.
    TextFieldEditor* editor = Editor(u"hello world", 0, 5);
    editor->Copy();
    EXPECT_EQ(u"hello", g.copyBuffer);
    EXPECT_TRUE(editor->Cut());
    EXPECT_EQ(u" world", Text(editor));
    EXPECT_EQ(u"hello", g.copyBuffer);

    // The clipboard mixes all three kinds of line break. In a single line "\r\n" must become one
    // space, not two, and a lone "\r" counts as a break as well. A multi-line field takes the text
    // unchanged.
    g.copyBuffer = u"one\r\ntwo\nthree\rfour";
    TextFieldEditor* single = Editor(u"", 0, 0);
    EXPECT_TRUE(single->Paste());
    EXPECT_EQ(u"one two three four", Text(single));
    TextFieldEditor* multi = Editor(u"", 0, 0, true);
    EXPECT_TRUE(multi->Paste());
    EXPECT_EQ(g.copyBuffer, Text(multi));
    g.copyBuffer.clear();
    // With nothing on the clipboard no text can change, so the result is false.
    EXPECT_FALSE(multi->Paste());

    // A known value on the clipboard shows whether a password field wrote to it: if Copy put out
    // the text or cleared the clipboard, "kept" would be gone.
    g.copyBuffer = u"kept";
    TextFieldEditor* password = Editor(u"secret", 0, 6);
    password->passwordMode = true;
    password->Copy();
    EXPECT_EQ(u"kept", g.copyBuffer);
    EXPECT_FALSE(password->Cut());
    EXPECT_EQ(u"secret", Text(password));
}

TEST_F(TextFieldEditorTest, KeysMatchTheirBindingsWhateverTheCapsLock)
{
    // The steps build on one another: the caret left by one key is the starting point of the next,
    // so their order matters.
    TextFieldEditor* editor = Editor(u"abc", 3, 3);
    g.type = EventType::KeyDown;
    g.keyCode = 276;
    // Caps Lock must not hinder the match, yet the event has to keep its modifiers: they are
    // compared again after the key is processed.
    g.modifiers = EventModifiers::FunctionKey | EventModifiers::CapsLock;
    EXPECT_TRUE(editor->ProcessKey(Event::get_current()));
    EXPECT_EQ(2, editor->get_caretIndex());
    EXPECT_EQ(EventModifiers::FunctionKey | EventModifiers::CapsLock, g.modifiers);
    // With Shift the same key selects instead of moving: the caret goes from 2 to 1 and the anchor
    // stays at 2.
    g.modifiers = EventModifiers::FunctionKey | EventModifiers::Shift;
    EXPECT_TRUE(editor->ProcessKey(Event::get_current()));
    EXPECT_EQ(1, editor->get_caretIndex());
    EXPECT_EQ(2, editor->get_anchorIndex());
    // Control and A selects everything; a plain letter is not a binding.
    g.keyCode = 'a';
    g.modifiers = EventModifiers::Control;
    EXPECT_TRUE(editor->ProcessKey(Event::get_current()));
    EXPECT_EQ(0, editor->get_caretIndex());
    EXPECT_EQ(3, editor->get_anchorIndex());
    // The same key without Control matches nothing, so false comes back and the event is left to
    // be handled as typing.
    g.modifiers = 0;
    EXPECT_FALSE(editor->ProcessKey(Event::get_current()));

    // 8 lies in a gap of EditOperation, between MoveToTextEnd at 7 and MoveToVisualLineStart at
    // 10. The log has to name the number.
    EXPECT_FALSE(editor->RunOperation(8));
    // This is an assertion that ends the test, because the next line reads the first log entry and
    // would go out of range if there were none.
    ASSERT_EQ(1u, g.logs.size());
    EXPECT_NE(std::string::npos, g.logs[0].find("8"));
    // 99 is past the last operation, SelectNone at 45.
    EXPECT_FALSE(editor->RunOperation(99));
}

TEST_F(TextFieldEditorTest, KeyDescriptorsGiveTheirKeysAndModifiers)
{
    // A leading # means Shift. With the modifier the event keeps the key code but has no
    // character, unlike the plain "return" further down, which carries a line feed.
    const KeyEvent shiftA = KeyEvent::FromDescriptor("#a");
    EXPECT_EQ('a', shiftA.keyCode);
    EXPECT_EQ(0, shiftA.character);
    EXPECT_EQ(EventModifiers::Shift, shiftA.modifiers);
    const KeyEvent empty = KeyEvent::FromDescriptor("");
    EXPECT_EQ(EventType::KeyDown, empty.type);
    EXPECT_EQ(0, empty.keyCode);
    // ^ stands for Control and & for Alt, and they can be combined. FunctionKey is not written in
    // the descriptor; it comes with the named key, and bindings for such keys need it in order to
    // match.
    const KeyEvent home = KeyEvent::FromDescriptor("^&Home");
    EXPECT_EQ(278, home.keyCode);
    EXPECT_EQ(EventModifiers::Control | EventModifiers::Alt | EventModifiers::FunctionKey, home.modifiers);
    const KeyEvent enter = KeyEvent::FromDescriptor("return");
    EXPECT_EQ(13, enter.keyCode);
    EXPECT_EQ(u'\n', enter.character);
    // The page keys name the key codes of the engine's page up (280) and page down (281).
    const std::pair<const char*, std::int32_t> pageKeys[] = {{"pgup", 280}, {"page up", 280}, {"pgdown", 281}, {"page down", 281}};
    for (const auto& [descriptor, keyCode] : pageKeys)
        EXPECT_EQ(keyCode, KeyEvent::FromDescriptor(descriptor).keyCode) << descriptor;
    // One character of any script is its own key, lower-cased.
    const KeyEvent accented = KeyEvent::FromDescriptor("\u00e9");
    // In UTF-8 this letter takes two bytes, so a descriptor of one character has to be recognised
    // by counting characters, not bytes.
    EXPECT_EQ(0xE9, accented.keyCode);
    EXPECT_EQ(u'\u00e9', accented.character);
    const KeyEvent shiftAccented = KeyEvent::FromDescriptor("#\u00c9");
    EXPECT_EQ(0xE9, shiftAccented.keyCode);
    EXPECT_EQ(0, shiftAccented.character);
    EXPECT_EQ(EventModifiers::Shift, shiftAccented.modifiers);
    // This stands before the unknown name on purpose: it shows that none of the descriptors so far
    // was logged, and the next one is meant to log.
    EXPECT_TRUE(g.logs.empty());
    KeyEvent unknown = KeyEvent::FromDescriptor("nosuchkey");
    EXPECT_EQ(0, unknown.keyCode);
    EXPECT_FALSE(g.logs.empty());
}

TEST_F(TextFieldEditorTest, FocusSelectsAllOfASingleLineAndStartsAMultiLineAtZero)
{
    TextFieldEditor* single = Editor(u"hello", 2, 2);
    // Focus is found by comparing the editor's controlId with the control that holds the keyboard;
    // both are 4 here, so CheckFocusChange sees a gain of focus.
    single->controlId = 4;
    g.keyboard = 4;
    single->CheckFocusChange();
    EXPECT_TRUE(single->hasFocus);
    EXPECT_EQ(0, single->get_caretIndex());
    EXPECT_EQ(5, single->get_anchorIndex());
    // The keyboard is still with control 4, so this second editor gains focus as well. Its caret
    // and anchor both go to 0, with nothing selected, where the single line selected all of its
    // text.
    TextFieldEditor* multi = Editor(u"hello", 2, 2, true);
    multi->controlId = 4;
    multi->CheckFocusChange();
    EXPECT_EQ(0, multi->get_caretIndex());
    EXPECT_EQ(0, multi->get_anchorIndex());
    // A scroll other than zero is set first, so that the zero expected after the loss of focus is
    // a reset and not just the starting value.
    multi->scrollShift = Vector2 {3.0f, 0.0f};
    g.keyboard = 0;
    multi->CheckFocusChange();
    EXPECT_FALSE(multi->hasFocus);
    EXPECT_EQ(0.0f, multi->scrollShift.x);
}

TEST_F(TextFieldEditorTest, TheScrollKeepsTheCaretShown)
{
    TextFieldEditor* narrow = Editor(u"abc", 0, 0);
    // Three characters take 24 of the 60 points, so even with the caret at the end there is
    // nothing to scroll.
    narrow->set_position(Rect {0.0f, 0.0f, 60.0f, 20.0f});
    narrow->RunOperation(static_cast<std::int32_t>(E::MoveToTextEnd));
    narrow->RecomputeScroll();
    EXPECT_EQ(0.0f, narrow->scrollShift.x);

    // Twenty characters (160 points) in a 60-point field with 4 points of padding a side.
    TextFieldEditor* wide = Editor(u"abcdefghijklmnopqrst", 0, 0);
    // Padding counts twice in this case: the left side moves the cursor from 160 to 164, and both
    // sides together narrow the visible width from 60 to 52. The scroll is the difference, 112.
    wide->style->get_padding()->set_left(4);
    wide->style->get_padding()->set_right(4);
    wide->set_position(Rect {0.0f, 0.0f, 60.0f, 20.0f});
    wide->RunOperation(static_cast<std::int32_t>(E::MoveToTextEnd));
    wide->RecomputeScroll();
    // The cursor's x is 4 + 160; the padded width is 52.
    EXPECT_EQ(164.0f - 52.0f, wide->scrollShift.x);
    // RecomputeScroll also has to leave this flag down once the caret has been brought into view.
    EXPECT_FALSE(wide->keepCaretVisible);
    // The way back matters as well: with the caret at the start, a scroll left at 112 would hide
    // it.
    wide->RunOperation(static_cast<std::int32_t>(E::MoveToTextStart));
    wide->RecomputeScroll();
    EXPECT_EQ(0.0f, wide->scrollShift.x);
}

TEST_F(TextFieldEditorTest, AFieldTakesClicksTypingAndEditingKeys)
{
    System::String* text = System::String::New("");
    // A press inside takes keyboard focus.
    text = Field(EventType::MouseDown, text, false, Vector2 {20.0f, 20.0f});
    EXPECT_EQ(1, g.keyboard);
    // The field is the hot control from the press to the release, which is why the release has to
    // come before the typing.
    EXPECT_EQ(1, g.hot);
    text = Field(EventType::MouseUp, text, false, Vector2 {20.0f, 20.0f});
    EXPECT_EQ(0, g.hot);
    for (char16_t c : std::u16string(u"hi there"))
        text = Key(text, 0, c);
    EXPECT_EQ("hi there", text->ToUtf8());
    EXPECT_TRUE(GUI::get_changed());
    EXPECT_TRUE(g.textFieldInput);
    // Backspace, a tab and a newline in a single line, then word jumps and a typed letter.
    text = Key(text, 8, 0, EventModifiers::FunctionKey);
    // The tab and the newline sent next must leave this text as it is: neither goes into a
    // single-line field on its own.
    EXPECT_EQ("hi ther", text->ToUtf8());
    text = Key(text, 9, u'\t');
    text = Key(text, 13, u'\n');
    EXPECT_EQ("hi ther", text->ToUtf8());
    // Control with this key jumps a word to the left: from the end of "hi ther", index 7, to 3,
    // the start of "ther". The typed X therefore lands there.
    text = Key(text, 276, 0, EventModifiers::FunctionKey | EventModifiers::Control);
    text = Key(text, 0, u'X');
    EXPECT_EQ("hi Xther", text->ToUtf8());
    // Control-A and control-C copy everything; control-V pastes it over the selection.
    text = Key(text, 'a', 0, EventModifiers::Control);
    text = Key(text, 'c', 0, EventModifiers::Control);
    EXPECT_EQ(u"hi Xther", g.copyBuffer);
    // This key comes before the paste and puts the caret at the end of the line, which drops the
    // selection. The paste is then appended and the text doubles; over the selection it would have
    // replaced "hi Xther" with itself.
    text = Key(text, 279, 0, EventModifiers::FunctionKey);
    text = Key(text, 'v', 0, EventModifiers::Control);
    EXPECT_EQ("hi Xtherhi Xther", text->ToUtf8());
    // A multi-line field takes the newline.
    System::String* lines = Key(System::String::New("a"), 13, u'\n', 0, true);
    EXPECT_EQ(2, lines->get_Length());
}

// A typed character goes in only when the field's font has a glyph for it; a style without a
// font asks the skin's.
TEST_F(TextFieldEditorTest, ATypedCharacterNeedsAGlyphInTheStylesFontOrElseTheSkins)
{
    Font* full = plat::do2rur::New<Font>();
    // The fake state treats this one font as having glyphs for ASCII only; a font other than this
    // one, such as the one above, has them all.
    g.asciiFont = plat::do2rur::New<Font>();
    struct Case
    {
        Font* styleFont;
        Font* skinFont;
        char16_t typed;
        const char16_t* expected;
    };
    // The second row is the telling one: the style's own font lacks the letter, the skin's has it,
    // and the letter is still refused. The skin's font is asked only when the style has none, as
    // in the last two rows.
    const Case cases[] = {
        {full, g.asciiFont, u'\u00e9', u"\u00e9"},
        {g.asciiFont, full, u'\u00e9', u""},
        {g.asciiFont, full, u'a', u"a"},
        {nullptr, g.asciiFont, u'\u00e9', u""},
        {nullptr, full, u'\u00e9', u"\u00e9"},
    };
    for (const Case& c : cases)
    {
        g.styleFont = c.styleFont;
        GUI::get_skin()->m_Font = c.skinFont;
        // Gives control 1 the keyboard directly, without a click; a key event to a field without
        // focus would type nothing.
        g.keyboard = 1;
        System::String* text = Key(System::String::New(""), 0, c.typed);
        EXPECT_EQ(Utf8(c.expected), text->ToUtf8()) << "style font " << (c.styleFont == full ? "full" : c.styleFont ? "ascii"
                                                                                                                    : "none");
    }
}

// The maximum length cuts the text, never inside a character of two code units.
TEST_F(TextFieldEditorTest, TheMaximumLengthCutsWholeCharacters)
{
    // This character lies outside the basic plane, so UTF-16 stores it as two code units, a
    // surrogate pair.
    const std::u16string face = u"\U0001F600";
    struct Case
    {
        std::u16string text;
        std::int32_t maxLength;
        std::u16string expected;
    };
    // "ab" and the face are four code units. A limit of 3 would fall between the two halves of the
    // pair, so the whole face goes and "ab" is left; 4 fits exactly. With the face first, a limit
    // of 1 leaves nothing at all. 0 is a real limit that empties the text, while -1 means no
    // limit.
    const Case cases[] = {
        {u"ab" + face, 3, u"ab"},
        {u"ab" + face, 4, u"ab" + face},
        {face + u"b", 1, u""},
        {u"abc", 0, u""},
        {u"abc", -1, u"abc"},
        {u"abc", 2, u"ab"},
    };
    for (const Case& c : cases)
    {
        // A layout event types nothing, so a shorter text can come only from the limit itself.
        g.type = EventType::Layout;
        g.nextID = 1;
        GUIContent* content = plat::do2rur::New<GUIContent>(StringOf(c.text));
        GUI::TextFieldControl(Rect {10.0f, 10.0f, 80.0f, 22.0f}, 1, content, false, c.maxLength, GUI::get_skin()->get_textField());
        EXPECT_EQ(Utf8(c.expected), content->get_text()->ToUtf8()) << "max " << c.maxLength;
    }
}

TEST_F(TextFieldEditorTest, ADoubleClickSelectsTheWordAndARepaintDrawsTheSelection)
{
    System::String* text = System::String::New("abc def");
    text = Field(EventType::MouseDown, text, false, Vector2 {20.0f, 20.0f});
    // The release ends the first click, and its returned text is not needed, because clicks do not
    // change it.
    Field(EventType::MouseUp, text, false, Vector2 {20.0f, 20.0f});
    // The second press of a double click at x 45 (in "def": 10 + 3 + 8 * 4 = 45).
    g.clickCount = 2;
    // 47 is 34 points into the text, after 10 for the field's left edge and 3 for its padding. 34
    // / 8 is 4.25, so the press falls at index 4, in "def", and the word from 4 to 7 is selected.
    Field(EventType::MouseDown, text, false, Vector2 {47.0f, 20.0f});
    auto* editor = GUIUtility::GetControlState<TextFieldEditor>(1);
    EXPECT_EQ(7, editor->get_caretIndex());
    EXPECT_EQ(4, editor->get_anchorIndex());
    // Earlier events may have recorded drawings too; clearing them makes the first entry the one
    // from the repaint below.
    g.drawnFields.clear();
    g.drawnTexts.clear();
    // One second into a flash period of two: the cursor is hidden.
    g.realtime = 3.0f;
    g.lastInput = 2.0f;
    Field(EventType::Repaint, text, false, Vector2 {47.0f, 20.0f});
    // The style draws the field with "def" selected from the caret back to the anchor, focused
    // and under the pointer, in the skin's selection colour.
    ASSERT_EQ(1u, g.drawnFields.size());
    const Internal_DrawWithTextSelectionArguments& drawn = g.drawnFields[0];
    EXPECT_EQ(10.0f, drawn.rect.m_XMin);
    EXPECT_EQ(80.0f, drawn.rect.m_Width);
    // The two ends are passed on as caret and anchor, not sorted: 7 comes first because the caret
    // is after the word.
    EXPECT_EQ(7, drawn.firstSelected);
    EXPECT_EQ(4, drawn.lastSelected);
    EXPECT_EQ(1, drawn.focused);
    EXPECT_EQ(1, drawn.hovered);
    EXPECT_EQ(0, drawn.toggled);
    EXPECT_EQ(0, drawn.selectionAsComposition);
    const Color selection = GUI::get_skin()->get_settings()->get_selectionColor();
    EXPECT_EQ(selection.b, drawn.selectionColor.b);
    EXPECT_EQ(selection.r, drawn.selectionColor.r);
    // A hidden cursor is still part of the draw call, but in a colour with an alpha of zero.
    EXPECT_EQ(0.0f, drawn.cursorColor.a);
    ASSERT_FALSE(g.drawnTexts.empty());
    EXPECT_EQ(u"abc def", g.drawnTexts.back());
    // In the first half of the next period the cursor shows in the skin's colour.
    g.realtime = 4.5f;
    // 4.5 is 2.5 seconds after the last input at 2.0, which is half a second into the second
    // period of two.
    g.drawnFields.clear();
    // The pointer is now at x 200, right of the field's edge at 90, so the same repaint also has
    // to report no hover.
    Field(EventType::Repaint, text, false, Vector2 {200.0f, 20.0f});
    ASSERT_EQ(1u, g.drawnFields.size());
    EXPECT_EQ(GUI::get_skin()->get_settings()->get_cursorColor().a, g.drawnFields[0].cursorColor.a);
    // Without this line the equality above would also hold for a skin whose cursor colour is
    // itself transparent, and would show nothing about the flash.
    EXPECT_LT(0.0f, g.drawnFields[0].cursorColor.a);
    EXPECT_EQ(0, g.drawnFields[0].hovered);
}

TEST_F(TextFieldEditorTest, AComposedTextIsDrawnAtTheCursorUnderlinedWhileTheValueStaysAsTyped)
{
    System::String* text = System::String::New("abcd");
    // A click between "ab" and "cd" (10 + 3 + 8 * 2 = 29) focuses the field with the cursor there.
    text = Field(EventType::MouseDown, text, false, Vector2 {29.0f, 20.0f});
    text = Field(EventType::MouseUp, text, false, Vector2 {29.0f, 20.0f});
    auto* editor = GUIUtility::GetControlState<TextFieldEditor>(1);
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(2, editor->get_caretIndex());
    EXPECT_EQ(2, editor->get_anchorIndex());
    // Text still being composed by an input method is kept apart from the field's value until it
    // is finished.
    g.composition = u"kana";
    g.drawnFields.clear();
    g.drawnTexts.clear();
    System::String* shown = Field(EventType::Repaint, text);
    // The composition stands at the cursor in the drawn text only.
    ASSERT_FALSE(g.drawnTexts.empty());
    EXPECT_EQ(u"abkanacd", g.drawnTexts.back());
    // The control puts the composition into the text for drawing only. If it stayed in the
    // content, the next event would take it for typed text and insert it once more.
    EXPECT_EQ(u"abcd", Utf16Of(shown));
    EXPECT_EQ(2, editor->get_caretIndex());
    // The four composed characters are drawn as a composition (underlined), not a selection.
    ASSERT_EQ(1u, g.drawnFields.size());
    // The drawn range starts at the caret, 2, and ends after the four composed characters, 2 + 4 =
    // 6. The editor's own caret stays at 2.
    EXPECT_EQ(2, g.drawnFields[0].firstSelected);
    EXPECT_EQ(6, g.drawnFields[0].lastSelected);
    EXPECT_EQ(1, g.drawnFields[0].selectionAsComposition);
    // The composition over: the typed text again, with the cursor back in its place.
    g.composition.clear();
    g.drawnFields.clear();
    Field(EventType::Repaint, text);
    EXPECT_EQ(u"abcd", g.drawnTexts.back());
    ASSERT_EQ(1u, g.drawnFields.size());
    EXPECT_EQ(2, g.drawnFields[0].firstSelected);
    EXPECT_EQ(2, g.drawnFields[0].lastSelected);
    EXPECT_EQ(0, g.drawnFields[0].selectionAsComposition);
}

TEST_F(TextFieldEditorTest, UnusualTextNeverTakesAnIndexOutOfTheText)
{
    // The texts mix combining marks, right-to-left letters, control characters and unpaired
    // surrogates. The one with a zero in it gives its length, 5, because a string built from the
    // bare literal would end before the zero.
    const std::u16string texts[] = {
        u"e\u0301\u0301a\u0308",
        u"abc \u05e9\u05dc\u05d5\u05dd def",
        u"\u0627\u0644\u0639\u0631\u0628\u064a\u0629\n\u200f!",
        std::u16string(u"\x01\x02\x7f\x1b\0", 5),
        u"\xd83d\xde00 \xd800 \xdc00",
        u"\uffff\ufeff\u202e",
    };
    // Six texts, 46 operation values and three carets make 828 editors. The range 0 to 45 includes
    // 8, 9, 24 and 25, which have no operation and must do no harm either.
    for (const std::u16string& text : texts)
        for (std::int32_t op = 0; op <= 45; ++op)
            for (std::int32_t caret : {0, 1, std::int32_t(text.size())})
            {
                // Even operation numbers run in a multi-line editor and odd ones in a single line.
                // The anchor is at 0, so two of the three carets start with a selection.
                TextFieldEditor* editor = Editor(text, caret, 0, op % 2 == 0);
                g.copyBuffer = text;
                editor->RunOperation(op);
                // The length is read after the operation, since a deletion or a paste changes it
                // and the indices must fit the new text.
                const std::int32_t n = editor->get_text()->get_Length();
                EXPECT_GE(editor->get_caretIndex(), 0);
                EXPECT_LE(editor->get_caretIndex(), n) << op;
                EXPECT_GE(editor->get_anchorIndex(), 0);
                EXPECT_LE(editor->get_anchorIndex(), n) << op;
                editor->SelectWordAtCursor();
                // y 40 falls on a third line, which none of these texts has, so the point lies
                // below the text and has to be brought back to an index inside it.
                editor->ExtendSelectionTo(Vector2 {13.0f, 40.0f});
                EXPECT_LE(editor->get_caretIndex(), editor->get_text()->get_Length());
            }
}

// A new line goes into a single-line field only with Alt held; a multi-line field takes it as is.
TEST_F(TextFieldEditorTest, ANewLineInASingleLineFieldNeedsAlt)
{
    struct Case
    {
        bool multiline;
        std::int32_t modifiers;
        const char16_t* expected;
    };
    // Shift alone does not let the newline in; of the modifiers tried here, only Alt does.
    const Case cases[] = {
        {false, 0, u""},
        {false, EventModifiers::Alt, u"\n"},
        {false, EventModifiers::Shift, u""},
        {true, 0, u"\n"},
    };
    for (const Case& c : cases)
    {
        g.keyboard = 1;
        System::String* text = Key(System::String::New(""), 13, u'\n', c.modifiers, c.multiline);
        EXPECT_EQ(Utf8(c.expected), text->ToUtf8()) << "multiline " << c.multiline << " modifiers " << c.modifiers;
    }
}

// A masked text is the mask character once per character only while it is drawn or pressed.
TEST_F(TextFieldEditorTest, TheMaskShowsInRepaintsAndPressesOnly)
{
    // The mask has one character for each of the three in "abc". Key events and drags get the real
    // text, so an edit works on the value and not on its mask.
    const std::pair<std::int32_t, const char*> cases[] = {
        {EventType::Repaint, "***"},
        {EventType::MouseDown, "***"},
        {EventType::Layout, "abc"},
        {EventType::MouseUp, "abc"},
        {EventType::KeyDown, "abc"},
        {EventType::MouseDrag, "abc"},
    };
    for (const auto& [type, expected] : cases)
    {
        g.type = type;
        EXPECT_EQ(expected, GUI::MaskedTextToShow(System::String::New("abc"), u'*')->ToUtf8()) << type;
    }
}

// What the platform's on-screen keyboards hold, by their script objects.
struct FakeKeyboard
{
    std::u16string text;
    bool secure = false;
    bool done = false;
    // A flag rather than a removed entry, so that a test can still see that the keyboard was let
    // go after the editor has dropped its handle.
    bool destroyed = false;
};
// Entries are keyed by the address of the script object. A std::map does not move its elements
// when others are added, which the tests need: they hold a pointer to one keyboard's entry while
// another keyboard opens.
std::map<const void*, FakeKeyboard>& Keyboards()
{
    // Kept to the end: a collector may finalize a keyboard after the tests.
    static auto* keyboards = new std::map<const void*, FakeKeyboard>();
    return *keyboards;
}
void KeyboardMake(TouchScreenKeyboard* self, const void* arguments, System::String* text, System::String*)
{
    const auto* made = static_cast<const TouchScreenKeyboard_InternalConstructorHelperArguments*>(arguments);
    // The assignment replaces any entry already at this address, so a new object at the address of
    // a collected one does not inherit its text or flags.
    Keyboards()[self] = FakeKeyboard {Utf16Of(text), made->secure != 0};
}
System::String* KeyboardText(TouchScreenKeyboard* self)
{
    return StringOf(Keyboards()[self].text);
}
bool KeyboardDone(TouchScreenKeyboard* self)
{
    return Keyboards()[self].done;
}
void KeyboardDestroy(TouchScreenKeyboard* self)
{
    Keyboards()[self].destroyed = true;
}

// Text fields on a platform with an on-screen keyboard: two fields at (10, 10) and (10, 50),
// 80 x 22 each, with ids 1 and 2.
class TouchTextFieldTest : public TextFieldEditorTest
{
protected:
    // This hides the base fixture's function of the same name, so the GUI fakes have to be
    // registered here too, before the keyboard calls are added.
    static void SetUpTestSuite()
    {
        RegisterGUIFakes();
        do2rur_add_internal_call(
            "ZizavEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper", reinterpret_cast<const void*>(&KeyboardMake));
        do2rur_add_internal_call("ZizavEngine.TouchScreenKeyboard::get_text", reinterpret_cast<const void*>(&KeyboardText));
        do2rur_add_internal_call("ZizavEngine.TouchScreenKeyboard::get_done", reinterpret_cast<const void*>(&KeyboardDone));
        do2rur_add_internal_call("ZizavEngine.TouchScreenKeyboard::Destroy", reinterpret_cast<const void*>(&KeyboardDestroy));
    }
    void SetUp() override
    {
        // The base SetUp is not called, because it would report that there is no on-screen
        // keyboard; its reset of the state is therefore repeated.
        g = FakeGUIState {};
        GUI::screenKeyboardSupported = [] { return true; };
        // The active field is a static of GUI and not part of g, so resetting g does not touch it.
        // A field id left by one test would look like an open keyboard to the next.
        GUI::activeTextFieldId = -1;
        GUI::set_changed(false);
    }
    void TearDown() override
    {
        GUI::screenKeyboardSupported = nullptr;
        GUI::activeTextFieldId = -1;
    }

    static Rect FieldRect(std::int32_t id) { return Rect {10.0f, id == 1 ? 10.0f : 50.0f, 80.0f, 22.0f}; }
    static System::String* Touch(std::int32_t type, std::int32_t id, const char* text, Vector2 mouse = Vector2 {0.0f, 0.0f},
        System::String* secureText = nullptr)
    {
        // Works like Field, but the caller picks the control id. A secureText other than null
        // makes the field a masked one, with * as its mask character.
        g.type = type;
        g.mouse = mouse;
        GUIContent* content = plat::do2rur::New<GUIContent>(System::String::New(text));
        GUI::TextFieldControl(FieldRect(id), id, content, false, -1, GUI::get_skin()->get_textField(), secureText, u'*');
        return content->get_text();
    }
    static TextFieldEditor* EditorOf(std::int32_t id) { return GUIUtility::GetControlState<TextFieldEditor>(id); }
    // The handle must not be null here: the lookup would quietly add an empty entry for it. Tests
    // check the handle first.
    static FakeKeyboard& KeyboardOf(std::int32_t id) { return Keyboards()[EditorOf(id)->keyboardHandle]; }
};

// A tap opens the keyboard on the field's text; a tap on another field takes it over, and the
// first field lets its keyboard go. The tapped field's text follows its keyboard at each repaint
// until the keyboard is done.
TEST_F(TouchTextFieldTest, ATapOnASecondFieldTakesTheKeyboardAndTheTextFollowsItsKeyboard)
{
    Touch(EventType::MouseDown, 1, "one", Vector2 {20.0f, 20.0f});
    EXPECT_EQ(1, g.hot);
    EXPECT_EQ(1, g.keyboard);
    EXPECT_EQ(1, GUI::activeTextFieldId);
    ASSERT_NE(nullptr, EditorOf(1)->keyboardHandle);
    EXPECT_EQ(u"one", KeyboardOf(1).text);
    // A press outside the second field opens nothing.
    Touch(EventType::MouseDown, 2, "two", Vector2 {20.0f, 20.0f});
    // (20, 20) is inside the first field but above the second, which starts at y 50. The second
    // field sees the press and must leave the first one active.
    EXPECT_EQ(nullptr, EditorOf(2)->keyboardHandle);
    EXPECT_EQ(1, GUI::activeTextFieldId);

    // Taken before the second tap, because that tap clears the first editor's handle and
    // KeyboardOf(1) could then no longer find this entry.
    FakeKeyboard* first = &KeyboardOf(1);
    Touch(EventType::MouseDown, 2, "two", Vector2 {20.0f, 60.0f});
    EXPECT_EQ(nullptr, EditorOf(1)->keyboardHandle);
    EXPECT_TRUE(first->destroyed);
    EXPECT_EQ(2, GUI::activeTextFieldId);
    EXPECT_EQ(2, g.keyboard);
    ASSERT_NE(nullptr, EditorOf(2)->keyboardHandle);
    EXPECT_EQ(u"two", KeyboardOf(2).text);
    EXPECT_FALSE(KeyboardOf(2).secure);

    // Stands for the user typing on the screen keyboard: no key event arrives, and the field picks
    // the text up when it repaints.
    KeyboardOf(2).text = u"typed";
    g.drawnContents.clear();
    EXPECT_EQ("typed", Touch(EventType::Repaint, 2, "two")->ToUtf8());
    ASSERT_EQ(1u, g.drawnContents.size());
    EXPECT_EQ(u"typed", g.drawnContents[0]);
    // While the keyboard is open the text follows it without counting as a change; the flag goes
    // up only at the repaint that finds the keyboard done.
    EXPECT_FALSE(GUI::get_changed());
    // The first field keeps its own text.
    EXPECT_EQ("one", Touch(EventType::Repaint, 1, "one")->ToUtf8());
    // Done: the last text, a change, and the keyboard let go.
    KeyboardOf(2).text = u"typed more";
    KeyboardOf(2).done = true;
    // As with the first keyboard, the pointer is kept now because the repaint below clears the
    // handle.
    FakeKeyboard* second = &KeyboardOf(2);
    EXPECT_EQ("typed more", Touch(EventType::Repaint, 2, "typed")->ToUtf8());
    EXPECT_TRUE(GUI::get_changed());
    EXPECT_EQ(nullptr, EditorOf(2)->keyboardHandle);
    EXPECT_TRUE(second->destroyed);
}

// A masked field opens a secure keyboard on its mask text and draws the mask in place of its
// text, which the content keeps.
TEST_F(TouchTextFieldTest, AMaskedFieldDrawsItsMaskAndOpensASecureKeyboard)
{
    // This string has two jobs: not being null, it makes the field masked, and it is also the text
    // the keyboard starts with, in place of "abc".
    System::String* secret = System::String::New("pw");
    Touch(EventType::MouseDown, 1, "abc", Vector2 {20.0f, 20.0f}, secret);
    ASSERT_NE(nullptr, EditorOf(1)->keyboardHandle);
    EXPECT_TRUE(KeyboardOf(1).secure);
    EXPECT_EQ(u"pw", KeyboardOf(1).text);
    // Four characters, so that the four mask characters drawn below follow the new text and not
    // the three of "abc" or the two of "pw".
    KeyboardOf(1).text = u"abcd";
    g.drawnContents.clear();
    EXPECT_EQ("abcd", Touch(EventType::Repaint, 1, "abc", Vector2 {}, secret)->ToUtf8());
    ASSERT_EQ(1u, g.drawnContents.size());
    EXPECT_EQ(u"****", g.drawnContents[0]);
    // Without a mask the text itself is drawn.
    Touch(EventType::Repaint, 2, "abc");
    // The list was not cleared after the masked repaint, so the unmasked drawing is its second
    // entry.
    ASSERT_EQ(2u, g.drawnContents.size());
    EXPECT_EQ(u"abc", g.drawnContents[1]);
}
}
