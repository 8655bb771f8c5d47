/*
 * Declares the touch-screen keyboard as one shared KeyboardDelegate plus plain functions for the
 * engine to call. A request is configured first and shown second; the edited text, the status and
 * the covered area are then read back through queries. The single-line field and the multi-line
 * view each have their own toolbar, and the multiline flag of the request selects between them.
 */
#pragma once

#include "Platform/Core/queues/NotificationCenter.h"
#include "Platform/Core/values/PlatformString.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/TextInput.h"

#include <memory>
#include <string>
#include <vector>

// The parameters of one keyboard request (platform values).
struct KeyboardParamRecord
{
    // Null is allowed and gives an empty initial text.
    const char* text = nullptr;
    const char* placeholder = "";
    // An engine value that is mapped before it reaches the text editor: 7 stays 7, but 8 becomes
    // 0.
    int32_t keyboardType = 0;
    // Not the platform's trait value: 0 here sets the trait to 1, and 1 sets it to 0.
    int32_t autocorrectionType = 0;
    int32_t keyboardAppearance = 0;
    bool multiline = false;
    bool secure = false;
};

struct CreateToolbarResult
{
    std::shared_ptr<plat::ui::Toolbar> toolbar;
    std::vector<plat::ui::BarButtonItem> items;
};

// Status values of a keyboard request.
enum KeyboardStatus : int32_t
{
    kKeyboardEditing = 0,
    kKeyboardDone = 1,
    // Cancel replaces an earlier Done, whereas losing focus after Done leaves the status at Done.
    kKeyboardCanceled = 2,
    kKeyboardLostFocus = 3,
};

// The engine's touch-screen keyboard: a single-line field and a multi-line view, each with
// Done and Cancel, shown above the platform keyboard.
class KeyboardDelegate : public plat::ui::TextInputDelegate
{
public:
    // Calling this while an instance exists raises a plat::Exception and leaves that instance in
    // place.
    static void Initialize();
    // Null until made (Initialize, or KeyboardConfigure on first use).
    static KeyboardDelegate* Instance();
    // Until FinishReorientation, a keyboard frame that moves below the game view does not hide the
    // edit view.
    static void StartReorientation();
    static void FinishReorientation();
    // Drops the instance (tests).
    static void Destroy();

    ~KeyboardDelegate() override;

    CreateToolbarResult createToolbarWithView(const std::shared_ptr<plat::ui::View>& view);
    void setKeyboardParams(const KeyboardParamRecord& params);
    void setTextInputTraits(plat::ui::TextEditor& editor, const KeyboardParamRecord& params, int capitalization);
    void show();
    void hide();
    void systemHideKeyboard();
    void updateInputHidden();
    void shouldHideInput(bool hide);
    void positionInput(plat::ui::Rect keyboard, double x, double y);
    // Includes the edit bar while it is showing: a 216-point keyboard with a 40-point bar gives a
    // height of 256. With hidden input it is 216, and it is an empty rectangle once the keyboard
    // has left the view.
    plat::ui::Rect queryArea() const;
    plat::ui::TextRange querySelection() const;
    plat::String getText() const;
    void setText(const plat::String& text);

    void textInputDone();
    void textInputCancel();
    void textInputLostFocus();
    void keyboardDidShow(const plat::Notification& notification);
    void keyboardWillHide(const plat::Notification& notification);
    void keyboardDidChangeFrame(const plat::Notification& notification);

    bool ShouldReturn(plat::ui::TextEditor& editor) override;
    bool ShouldBeginEditing(plat::ui::TextEditor& editor) override;
    bool ShouldChangeText(plat::ui::TextEditor& editor, plat::ui::TextRange range, const plat::String& text) override;

    bool active() const { return _active; }
    int32_t status() const { return _status; }
    bool canGetSelection() const { return _canGetSelection; }
    // Tells the effect, not the request: for a number pad (type 4) it stays false even after
    // hiding was asked for.
    bool InputHidden() const { return _inputHidden; }
    bool Rotating() const { return _rotating; }
    bool Multiline() const { return _multiline; }

    std::shared_ptr<plat::ui::TextView> textView;
    std::shared_ptr<plat::ui::Toolbar> viewToolbar;
    std::vector<plat::ui::BarButtonItem> viewToolbarItems;
    std::shared_ptr<plat::ui::TextField> textField;
    std::shared_ptr<plat::ui::Toolbar> fieldToolbar;
    std::vector<plat::ui::BarButtonItem> fieldToolbarItems;
    std::shared_ptr<plat::ui::TextEditor> inputView;
    std::shared_ptr<plat::ui::View> editView;
    // The text that a cancelled edit returns to.
    plat::String initialText;
    int32_t keyboardType = 0;

private:
    KeyboardDelegate();

    plat::ui::Rect _area;
    bool _multiline = false;
    bool _inputHidden = false;
    bool _active = false;
    int32_t _status = kKeyboardEditing;
    bool _rotating = false;
    bool _canGetSelection = false;
    std::vector<plat::ObserverToken> m_Observers;
};

// True when the text holds an emoji (the keyboard refuses such input).
bool ContainsEmoji(const plat::String& text);

// Plain functions of the engine's keyboard bindings.
void KeyboardConfigure(int keyboardType, int autocorrection, int multiline, int secure, int appearance,
    const char* text, const char* placeholder);
// Without an instance this does nothing and creates none; KeyboardConfigure is the call that makes
// one.
void KeyboardShow();
void KeyboardHide();
void KeyboardSetText(const char* text);
std::string KeyboardGetText();
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
void KeyboardSetInputHidden(bool hidden);
bool KeyboardExists();
// Writes 0 to both outputs when there is no instance.
void KeyboardGetSelection(int* location, int* length);
