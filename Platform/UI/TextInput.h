#pragma once

#include "Platform/Core/values/PlatformString.h"
#include "Platform/UI/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace plat::ui
{
class TextEditor;

struct TextRange
{
    size_t location = 0;
    size_t length = 0;
    bool operator==(const TextRange& o) const { return location == o.location && length == o.length; }
};

// The traits of the keyboard an editor asks for (the platform's values).
struct TextInputTraits
{
    int keyboardType = 0;
    int autocorrectionType = 0;
    int autocapitalizationType = 2;
    int keyboardAppearance = 0;
    int returnKeyType = 0;
    bool secureTextEntry = false;
};

// What an editor asks its delegate; the defaults agree to everything.
class TextInputDelegate
{
public:
    virtual ~TextInputDelegate() = default;
    virtual bool ShouldChangeText(TextEditor&, TextRange, const plat::String&) { return true; }
    virtual bool ShouldReturn(TextEditor&) { return true; }
    virtual bool ShouldBeginEditing(TextEditor&) { return true; }
};

// An editable text (UTF-16) with a selection; the single-line field and the multi-line view.
// One editor at a time is the first responder: the system keyboard types into it.
class TextEditor : public View
{
public:
    using View::View;
    ~TextEditor() override;

    const plat::String& Text() const { return m_Text; }
    void SetText(const plat::String& text);
    TextRange SelectedRange() const { return m_Selection; }
    void SetSelectedRange(TextRange range);

    TextInputTraits traits;
    TextInputDelegate* delegate = nullptr;
    std::shared_ptr<View> inputAccessoryView;
    double fontSize = 17.0;
    virtual bool IsMultiline() const = 0;

    // The system keyboard comes up one run-loop turn later; answers whether it took focus.
    bool BecomeFirstResponder();
    bool ResignFirstResponder();
    bool IsFirstResponder() const;
    static TextEditor* FirstResponder();

    // Typed or pasted input: replaces the selection when the delegate agrees.
    bool InsertText(const plat::String& text);
    // The backspace key: removes the selection, or the character before the caret, when the
    // delegate agrees; false at the start with nothing selected.
    bool DeleteBackward();

private:
    plat::String m_Text;
    TextRange m_Selection;
};

class TextField : public TextEditor
{
public:
    using TextEditor::TextEditor;
    const char* ClassName() const override { return "UITextField"; }
    bool IsMultiline() const override { return false; }
    plat::String placeholder;
    int borderStyle = 0;
    int clearButtonMode = 0;
    // The width constraint that the layout keeps (a constant), when one is added.
    std::optional<double> widthConstraint;
};

class TextView : public TextEditor
{
public:
    using TextEditor::TextEditor;
    const char* ClassName() const override { return "UITextView"; }
    bool IsMultiline() const override { return true; }
};

// A bar button: a system item (0 done, 1 cancel) or a custom view, with its action.
struct BarButtonItem
{
    int systemItem = -1;
    std::shared_ptr<View> customView;
    std::function<void()> action;
};

class Toolbar : public View
{
public:
    using View::View;
    const char* ClassName() const override { return "UIToolbar"; }
    std::vector<BarButtonItem> items;
};

// The system's on-screen keyboard. It shows (frame notifications "UIKeyboardDidChangeFrameNotification"
// and "UIKeyboardDidShowNotification", user info "UIKeyboardFrameEndUserInfoKey" = [x, y, width,
// height] in screen points) one run-loop turn after an editor becomes first responder, and
// hides ("UIKeyboardWillHideNotification") when it resigns. A text field that resigns posts
// "UITextFieldTextDidEndEditingNotification" with itself as object.
class SystemKeyboard
{
public:
    static bool IsVisible();
    // The frame it takes on the main screen: the full width, the bottom 216 points.
    static Rect Frame();

    // Test control: types into the first responder, presses the return key, moves the frame.
    static bool Type(const plat::String& text);
    static bool PressReturn();
    static bool PressBackspace();
    static void MoveFrame(Rect frame);
    // Presses a system item (0 done, 1 cancel) of the first responder's bar: its input
    // accessory bar, or the bar it sits in.
    static bool PressBarButton(int systemItem);
    static void Reset();
};
}
