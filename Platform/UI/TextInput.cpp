/*
 * Routes keyboard input to the one focused editor, with focus, visibility and frame held in
 * process-wide variables. Taking focus queues the showing of the keyboard on the main run loop,
 * and typing, return and backspace are refused until that turn has run. Those edits ask the
 * delegate first, then change text and selection together. The selection must stay inside the
 * text, because the edits index with it directly.
 */
#include "Platform/UI/TextInput.h"

#include "Platform/Core/queues/NotificationCenter.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/UI/Screen.h"

namespace plat::ui
{
namespace
{
// Not owned. The editor's destructor clears it, so it does not outlive the editor.
TextEditor* s_FirstResponder = nullptr;
bool s_Visible = false;
// Raised when focus is taken, resigned or reset; a queued show compares it with the value it
// captured.
uint64_t s_Generation = 0;
// Empty means the default place at the bottom; MoveFrame overrides that until Reset.
std::optional<Rect> s_Frame;

PropertyValue FrameInfo(const Rect& frame)
{
    PropertyValue info;
    info.Set("UIKeyboardFrameEndUserInfoKey",
        PropertyValue::Array {frame.origin.x, frame.origin.y, frame.size.width, frame.size.height});
    return info;
}

void PostFrame(const char* name)
{
    NotificationCenter::Default().Post(name, nullptr, FrameInfo(SystemKeyboard::Frame()));
}
}

TextEditor::~TextEditor()
{
    if (s_FirstResponder == this)
        s_FirstResponder = nullptr;
}

void TextEditor::SetText(const plat::String& text)
{
    m_Text = text;
    // The caret goes to the end, which also drops an old selection that could reach past a shorter
    // text.
    m_Selection = {m_Text.size(), 0};
}

void TextEditor::SetSelectedRange(TextRange range)
{
    // The location is clamped first so that the subtraction below cannot wrap. In a text of 5
    // units, {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}.
    range.location = std::min(range.location, m_Text.size());
    range.length = std::min(range.length, m_Text.size() - range.location);
    m_Selection = range;
}

bool TextEditor::BecomeFirstResponder()
{
    if (s_FirstResponder == this)
        return true;
    // Only multi-line editors ask this. A refusal comes before the current responder resigns, so
    // it keeps its focus.
    if (IsMultiline() && delegate != nullptr && !delegate->ShouldBeginEditing(*this))
        return false;
    // Must precede the assignment, since ResignFirstResponder does nothing for an editor that no
    // longer has focus.
    if (s_FirstResponder != nullptr)
        s_FirstResponder->ResignFirstResponder();
    s_FirstResponder = this;
    const uint64_t generation = ++s_Generation;
    RunLoop::Main().Post([generation] {
        // The show is stale if focus moved or was given up since. The null check covers an editor
        // destroyed meanwhile, as the destructor leaves the generation alone.
        if (generation != s_Generation || s_FirstResponder == nullptr)
            return;
        s_Visible = true;
        PostFrame("UIKeyboardDidChangeFrameNotification");
        PostFrame("UIKeyboardDidShowNotification");
    });
    return true;
}

bool TextEditor::ResignFirstResponder()
{
    if (s_FirstResponder != this)
        return false;
    s_FirstResponder = nullptr;
    ++s_Generation;
    // False when focus goes before the queued show has run; then no hide notification is sent.
    if (s_Visible)
    {
        PostFrame("UIKeyboardWillHideNotification");
        s_Visible = false;
    }
    if (!IsMultiline())
        NotificationCenter::Default().Post("UITextFieldTextDidEndEditingNotification", this);
    return true;
}

bool TextEditor::IsFirstResponder() const
{
    return s_FirstResponder == this;
}

TextEditor* TextEditor::FirstResponder()
{
    return s_FirstResponder;
}

bool TextEditor::InsertText(const plat::String& text)
{
    if (delegate != nullptr && !delegate->ShouldChangeText(*this, m_Selection, text))
        return false;
    m_Text.replace(m_Selection.location, m_Selection.length, text);
    // Typing "a" over {1, 3} of "wheel" gives "wal" with the caret at 2.
    m_Selection = {m_Selection.location + text.size(), 0};
    return true;
}

bool TextEditor::DeleteBackward()
{
    TextRange range = m_Selection;
    if (range.length == 0)
    {
        if (range.location == 0)
            return false;
        // A surrogate pair goes as one character.
        const bool pair = range.location >= 2 && (m_Text[range.location - 1] & 0xFC00) == 0xDC00 && (m_Text[range.location - 2] & 0xFC00) == 0xD800;
        // With "a" and U+1F600 before a caret at 3, the range is {1, 2}; after a plain character
        // it is the one unit before the caret.
        range = {range.location - (pair ? 2 : 1), pair ? 2u : 1u};
    }
    if (delegate != nullptr && !delegate->ShouldChangeText(*this, range, u""))
        return false;
    m_Text.erase(range.location, range.length);
    m_Selection = {range.location, 0};
    return true;
}

bool SystemKeyboard::IsVisible()
{
    return s_Visible;
}

Rect SystemKeyboard::Frame()
{
    if (s_Frame)
        return *s_Frame;
    Screen* screen = Screen::Main();
    const Rect bounds = screen != nullptr ? screen->Bounds() : Rect();
    const double height = 216.0;
    // On a 320 by 480 screen the frame starts at y 264. It is worked out from the current bounds,
    // so it follows the orientation.
    return Rect {{0, bounds.size.height - height}, {bounds.size.width, height}};
}

bool SystemKeyboard::Type(const plat::String& text)
{
    return s_Visible && s_FirstResponder != nullptr && s_FirstResponder->InsertText(text);
}

bool SystemKeyboard::PressReturn()
{
    TextEditor* editor = s_FirstResponder;
    if (!s_Visible || editor == nullptr)
        return false;
    // For a multi-line editor, return is text that ShouldChangeText can refuse. A field asks
    // ShouldReturn instead, and the answer does not affect the result.
    if (editor->IsMultiline())
        return editor->InsertText(u"\n");
    if (editor->delegate != nullptr)
        editor->delegate->ShouldReturn(*editor);
    return true;
}

bool SystemKeyboard::PressBackspace()
{
    return s_Visible && s_FirstResponder != nullptr && s_FirstResponder->DeleteBackward();
}

void SystemKeyboard::MoveFrame(Rect frame)
{
    s_Frame = frame;
    PostFrame("UIKeyboardDidChangeFrameNotification");
}

// Needs a focused editor but not a visible keyboard. An accessory view that is a Toolbar wins;
// otherwise only the editor's direct superview is tried.
bool SystemKeyboard::PressBarButton(int systemItem)
{
    TextEditor* editor = s_FirstResponder;
    if (editor == nullptr)
        return false;
    auto* bar = dynamic_cast<Toolbar*>(editor->inputAccessoryView.get());
    if (bar == nullptr)
        bar = dynamic_cast<Toolbar*>(editor->Superview());
    if (bar == nullptr)
        return false;
    for (const BarButtonItem& item : bar->items)
    {
        if (item.systemItem == systemItem && item.action)
        {
            // Copied because the action may change the bar's items, which would destroy the
            // function while it runs.
            std::function<void()> action = item.action;
            action();
            return true;
        }
    }
    return false;
}

// Drops focus without the hide or end-editing notifications that resigning can post. The raised
// generation cancels a show still queued.
void SystemKeyboard::Reset()
{
    s_FirstResponder = nullptr;
    s_Visible = false;
    s_Frame.reset();
    ++s_Generation;
}
}
