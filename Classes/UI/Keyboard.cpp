#include "Classes/UI/Keyboard.h"

#include "Classes/ZizavAppController.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/Zizav/DeviceSettings.h"
#include "Platform/Core/Exception.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "PlatformDependent/iPhonePlayer/TouchInput.h"
#include "Platform/UI/View.h"

#include <algorithm>
#include <iterator>

namespace
{
const char* const kSource = "Classes/UI/Keyboard";
std::unique_ptr<KeyboardDelegate> s_Instance;
bool s_Constructing = false;
bool s_HideRequested = false;
bool s_HidePending = false;

using plat::ui::Rect;

// The view's rectangle in its window: the frames of the view and its superviews added up.
Rect ToGameView(Rect screenRect)
{
    for (plat::ui::View* view = ShellGameView(); view != nullptr && view->Superview() != nullptr; view = view->Superview())
    {
        const Rect frame = view->Frame();
        screenRect.origin.x -= frame.origin.x;
        screenRect.origin.y -= frame.origin.y;
    }
    return screenRect;
}

std::optional<Rect> EndFrame(const plat::Notification& notification)
{
    const plat::PropertyValue* value = notification.userInfo.Find("UIKeyboardFrameEndUserInfoKey");
    const plat::PropertyValue::Array* parts = value ? value->AsArray() : nullptr;
    if (parts == nullptr || parts->size() != 4)
        return std::nullopt;
    return ToGameView(Rect {{(*parts)[0].AsReal(), (*parts)[1].AsReal()}, {(*parts)[2].AsReal(), (*parts)[3].AsReal()}});
}

double GameViewHeight()
{
    plat::ui::View* view = ShellGameView();
    return view != nullptr ? view->Bounds().size.height : 0.0;
}

Rect Union(const Rect& a, const Rect& b)
{
    const double left = std::min(a.origin.x, b.origin.x), top = std::min(a.origin.y, b.origin.y);
    const double right = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const double bottom = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return Rect {{left, top}, {right - left, bottom - top}};
}

bool IsCombining(char16_t unit)
{
    return (unit >= 0x0300 && unit <= 0x036F) || (unit >= 0x1AB0 && unit <= 0x1AFF) ||
           (unit >= 0x1DC0 && unit <= 0x1DFF) || (unit >= 0x20D0 && unit <= 0x20FF) ||
           (unit >= 0xFE00 && unit <= 0xFE0F) || (unit >= 0xFE20 && unit <= 0xFE2F);
}

bool IsEmojiSymbol(char16_t c)
{
    static const std::pair<char16_t, char16_t> ranges[] = {
        {0x00A9, 0x00A9},
        {0x00AE, 0x00AE},
        {0x203C, 0x203C},
        {0x2049, 0x2049},
        {0x2122, 0x2122},
        {0x2139, 0x2139},
        {0x2194, 0x2199},
        {0x21A9, 0x21AA},
        {0x231A, 0x231B},
        {0x2328, 0x2328},
        {0x23CF, 0x23CF},
        {0x23E9, 0x23F3},
        {0x23F8, 0x23FA},
        {0x25AA, 0x25AB},
        {0x25B6, 0x25B6},
        {0x25C0, 0x25C0},
        {0x25FB, 0x25FE},
        {0x2600, 0x2604},
        {0x260E, 0x260E},
        {0x2611, 0x2611},
        {0x2614, 0x2615},
        {0x2618, 0x2618},
        {0x261D, 0x261D},
        {0x2620, 0x2620},
        {0x2622, 0x2623},
        {0x2626, 0x2626},
        {0x262A, 0x262A},
        {0x262E, 0x262F},
        {0x2638, 0x263A},
        {0x2648, 0x2653},
        {0x2660, 0x2660},
        {0x2663, 0x2663},
        {0x2665, 0x2666},
        {0x2668, 0x2668},
        {0x267B, 0x267B},
        {0x267F, 0x267F},
        {0x2692, 0x2694},
        {0x2696, 0x2697},
        {0x2699, 0x2699},
        {0x269B, 0x269C},
        {0x26A0, 0x26A1},
        {0x26AA, 0x26AB},
        {0x26B0, 0x26B1},
        {0x26BD, 0x26BE},
        {0x26C4, 0x26C5},
        {0x26C8, 0x26C8},
        {0x26CE, 0x26CF},
        {0x26D1, 0x26D1},
        {0x26D3, 0x26D4},
        {0x26E9, 0x26EA},
        {0x26F0, 0x26F5},
        {0x26F7, 0x26FA},
        {0x26FD, 0x26FD},
        {0x2702, 0x2702},
        {0x2705, 0x2705},
        {0x2708, 0x270D},
        {0x270F, 0x270F},
        {0x2712, 0x2712},
        {0x2714, 0x2714},
        {0x2716, 0x2716},
        {0x271D, 0x271D},
        {0x2721, 0x2721},
        {0x2728, 0x2728},
        {0x2733, 0x2734},
        {0x2744, 0x2744},
        {0x2747, 0x2747},
        {0x274C, 0x274C},
        {0x274E, 0x274E},
        {0x2753, 0x2755},
        {0x2757, 0x2757},
        {0x2763, 0x2764},
        {0x2795, 0x2797},
        {0x27A1, 0x27A1},
        {0x27B0, 0x27B0},
        {0x27BF, 0x27BF},
        {0x2934, 0x2935},
        {0x2B05, 0x2B07},
        {0x2B1B, 0x2B1C},
        {0x2B50, 0x2B50},
        {0x2B55, 0x2B55},
        {0x3030, 0x3030},
        {0x303D, 0x303D},
        {0x3297, 0x3297},
        {0x3299, 0x3299},
    };
    return std::any_of(std::begin(ranges), std::end(ranges), [c](const auto& r) { return c >= r.first && c <= r.second; });
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

const int kKeyboardTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 9, 10};

plat::String FromUTF8(const char* text)
{
    if (text == nullptr)
        return plat::String();
    return plat::StringFromUTF8(text).value_or(plat::String());
}
}

bool ContainsEmoji(const plat::String& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        size_t end = i + 1;
        if (IsHighSurrogate(text[i]) && end < text.size() && text[end] >= 0xDC00 && text[end] <= 0xDFFF)
            ++end;
        while (end < text.size() && IsCombining(text[end]))
            ++end;
        const char16_t first = text[i];
        const size_t units = end - i;
        if (IsHighSurrogate(first) && units >= 2)
        {
            const uint32_t code = 0x10000 + ((uint32_t(first) - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            if (code >= 0x1D000 && code <= 0x1F9FF)
                return true;
        }
        else if (!IsSurrogate(first) && units >= 2 && text[i + 1] == 0x20E3)
            return true;
        else if (IsEmojiSymbol(first))
            return true;
        i = end;
    }
    return false;
}

void KeyboardDelegate::Initialize()
{
    if (s_Instance)
    {
        plat::HandleAssertionFailure("+[KeyboardDelegate Initialize]", s_Instance.get(), kSource, 143,
            "[KeyboardDelegate Initialize] called after creating keyboard");
        return;
    }
    s_Constructing = true;
    s_Instance.reset(new KeyboardDelegate());
    s_Constructing = false;
}

KeyboardDelegate* KeyboardDelegate::Instance()
{
    if (!s_Instance)
        Initialize();
    return s_Instance.get();
}

void KeyboardDelegate::StartReorientation()
{
    if (s_Instance && s_Instance->_active)
        s_Instance->_rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    if (s_Instance)
        s_Instance->_rotating = false;
}

void KeyboardDelegate::Destroy()
{
    s_Instance.reset();
    s_HideRequested = s_HidePending = false;
}

KeyboardDelegate::KeyboardDelegate()
{
    if (!s_Constructing || s_Instance)
        plat::HandleAssertionFailure("-[KeyboardDelegate init]", this, kSource, 187,
            "You can have only one instance of KeyboardDelegate");
    textView = std::make_shared<plat::ui::TextView>(Rect {{0, 480}, {480, 30}});
    textView->delegate = this;
    textView->fontSize = 18;
    textView->hidden = true;

    textField = std::make_shared<plat::ui::TextField>(Rect {{0, 0}, {120, 30}});
    textField->delegate = this;
    textField->borderStyle = 3;
    textField->fontSize = 20;
    textField->clearButtonMode = 1;
    textField->widthConstraint = textField->Frame().size.width;

    CreateToolbarResult view = createToolbarWithView(nullptr);
    viewToolbar = view.toolbar;
    viewToolbarItems = view.items;
    CreateToolbarResult field = createToolbarWithView(textField);
    fieldToolbar = field.toolbar;
    fieldToolbarItems = field.items;

    plat::NotificationCenter& center = plat::NotificationCenter::Default();
    m_Observers.push_back(center.AddObserver("UIKeyboardDidShowNotification", nullptr,
        [this](const plat::Notification& n) { keyboardDidShow(n); }));
    m_Observers.push_back(center.AddObserver("UIKeyboardWillHideNotification", nullptr,
        [this](const plat::Notification& n) { keyboardWillHide(n); }));
    m_Observers.push_back(center.AddObserver("UIKeyboardDidChangeFrameNotification", nullptr,
        [this](const plat::Notification& n) { keyboardDidChangeFrame(n); }));
    m_Observers.push_back(center.AddObserver("UITextFieldTextDidEndEditingNotification", nullptr,
        [this](const plat::Notification&) { textInputDone(); }));
}

KeyboardDelegate::~KeyboardDelegate()
{
    for (plat::ObserverToken token : m_Observers)
        plat::NotificationCenter::Default().RemoveObserver(token);
    textView->delegate = nullptr;
    textField->delegate = nullptr;
    if (inputView && inputView->IsFirstResponder())
        inputView->ResignFirstResponder();
}

CreateToolbarResult KeyboardDelegate::createToolbarWithView(const std::shared_ptr<plat::ui::View>& view)
{
    CreateToolbarResult result;
    result.toolbar = std::make_shared<plat::ui::Toolbar>(Rect {{0, 160}, {320, 40}});
    // The bar's touches are the keyboard's, not the game's.
    SetViewTouchRouting(result.toolbar, 0);
    result.toolbar->hidden = false;
    if (view)
    {
        plat::ui::BarButtonItem custom;
        custom.customView = view;
        result.items.push_back(custom);
        result.toolbar->AddSubview(view);
    }
    plat::ui::BarButtonItem done;
    done.systemItem = 0;
    done.action = [this] { textInputDone(); };
    plat::ui::BarButtonItem cancel;
    cancel.systemItem = 1;
    cancel.action = [this] { textInputCancel(); };
    result.items.push_back(done);
    result.items.push_back(cancel);
    result.toolbar->items = result.items;
    return result;
}

void KeyboardDelegate::setKeyboardParams(const KeyboardParamRecord& params)
{
    if (_active)
        hide();
    initialText = FromUTF8(params.text);
    keyboardType = params.keyboardType;
    const int capitalization = (keyboardType == 3 || keyboardType == 7 || keyboardType == 10) ? 0 : 2;
    _multiline = params.multiline;
    if (_multiline)
    {
        textView->SetText(initialText);
        setTextInputTraits(*textView, params, capitalization);
        textView->SetSelectedRange({initialText.size(), 0});
        inputView = textView;
        editView = textView;
    }
    else
    {
        textField->SetText(initialText);
        setTextInputTraits(*textField, params, capitalization);
        textField->placeholder = FromUTF8(params.placeholder);
        textField->SetSelectedRange({initialText.size(), 0});
        inputView = textField;
        editView = fieldToolbar;
    }
    shouldHideInput(s_HideRequested);
    _active = true;
    _status = kKeyboardEditing;
}

void KeyboardDelegate::setTextInputTraits(plat::ui::TextEditor& editor, const KeyboardParamRecord& params,
    int capitalization)
{
    editor.traits.keyboardType = params.keyboardType;
    editor.traits.autocorrectionType = params.autocorrectionType;
    editor.traits.secureTextEntry = params.secure;
    editor.traits.keyboardAppearance = params.keyboardAppearance;
    editor.traits.autocapitalizationType = capitalization;
}

void KeyboardDelegate::shouldHideInput(bool hide)
{
    static const int hideable[] = {0, 1, 2, 3, 7, 9, 10};
    _inputHidden = hide && std::find(std::begin(hideable), std::end(hideable), keyboardType) != std::end(hideable);
}

void KeyboardDelegate::updateInputHidden()
{
    if (s_HidePending)
    {
        shouldHideInput(s_HideRequested);
        s_HidePending = false;
    }
    textField->traits.returnKeyType = _inputHidden ? 9 : 0;
    if (editView)
        editView->hidden = _inputHidden;
    if (inputView)
        inputView->hidden = _inputHidden;
}

void KeyboardDelegate::show()
{
    if (!editView || !inputView)
        return;
    editView->hidden = true;
    if (plat::ui::View* game = ShellGameView())
        game->AddSubview(editView);
    inputView->BecomeFirstResponder();
}

void KeyboardDelegate::hide()
{
    if (inputView)
        inputView->ResignFirstResponder();
    if (editView)
    {
        editView->RemoveFromSuperview();
        editView->hidden = true;
    }
}

void KeyboardDelegate::textInputDone()
{
    if (_status == kKeyboardEditing)
        _status = kKeyboardDone;
    hide();
}

void KeyboardDelegate::textInputCancel()
{
    _status = kKeyboardCanceled;
    hide();
}

void KeyboardDelegate::textInputLostFocus()
{
    if (_status == kKeyboardEditing)
        _status = kKeyboardLostFocus;
    hide();
}

bool KeyboardDelegate::ShouldReturn(plat::ui::TextEditor&)
{
    textInputDone();
    return true;
}

bool KeyboardDelegate::ShouldBeginEditing(plat::ui::TextEditor&)
{
    textView->inputAccessoryView = viewToolbar;
    return true;
}

bool KeyboardDelegate::ShouldChangeText(plat::ui::TextEditor&, plat::ui::TextRange, const plat::String& text)
{
    return !ContainsEmoji(text);
}

void KeyboardDelegate::keyboardDidShow(const plat::Notification& notification)
{
    std::optional<Rect> frame = EndFrame(notification);
    if (!frame || !inputView)
        return;
    const double y = GameViewHeight() - frame->size.height;
    Rect keyboard = *frame;
    keyboard.origin.y = y;
    positionInput(keyboard, keyboard.origin.x, y);
    _active = true;
}

void KeyboardDelegate::keyboardDidChangeFrame(const plat::Notification& notification)
{
    _active = true;
    std::optional<Rect> frame = EndFrame(notification);
    if (!frame)
        return;
    if (frame->origin.y >= GameViewHeight())
    {
        systemHideKeyboard();
        return;
    }
    if (!inputView)
        return;
    const double y = GameViewHeight() - frame->size.height;
    Rect keyboard = *frame;
    keyboard.origin.y = y;
    positionInput(keyboard, keyboard.origin.x, y);
}

void KeyboardDelegate::keyboardWillHide(const plat::Notification&)
{
    systemHideKeyboard();
}

void KeyboardDelegate::systemHideKeyboard()
{
    if (_rotating)
        return;
    auto* editor = dynamic_cast<plat::ui::TextEditor*>(editView.get());
    _active = editor != nullptr && editor->IsFirstResponder();
    if (editView)
        editView->hidden = true;
    _area = Rect();
}

void KeyboardDelegate::positionInput(Rect keyboard, double x, double y)
{
    plat::ui::View* game = ShellGameView();
    const plat::ui::EdgeInsets insets = game != nullptr ? game->SafeAreaInsets() : plat::ui::EdgeInsets();
    const double width = keyboard.size.width - insets.left - insets.right;
    if (_multiline)
    {
        const double height = DeviceDPI() > 300 ? 75 : 100;
        textView->SetFrame(Rect {{insets.left, y - height}, {width, height}});
    }
    else
    {
        fieldToolbar->SetFrame(Rect {{0, y - 40}, {keyboard.size.width, 40}});
        textField->widthConstraint.reset();
        Rect frame = textField->Frame();
        frame.size.width = width - 174;
        textField->SetFrame(frame);
        textField->widthConstraint = frame.size.width;
    }
    _area = Rect {{x, y}, keyboard.size};
    updateInputHidden();
}

Rect KeyboardDelegate::queryArea() const
{
    if (!editView || editView->hidden)
        return _area;
    return Union(_area, editView->Frame());
}

plat::ui::TextRange KeyboardDelegate::querySelection() const
{
    const plat::ui::TextEditor& editor = _multiline ? static_cast<const plat::ui::TextEditor&>(*textView) : *textField;
    return editor.SelectedRange();
}

plat::String KeyboardDelegate::getText() const
{
    if (_status == kKeyboardCanceled)
        return initialText;
    return _multiline ? textView->Text() : textField->Text();
}

void KeyboardDelegate::setText(const plat::String& text)
{
    plat::ui::TextEditor& editor = _multiline ? static_cast<plat::ui::TextEditor&>(*textView) : *textField;
    if (!IsSystemVersionAtLeast(kSystemVersion8_0))
    {
        // Older systems only take a replacement of the whole content as typed input.
        editor.SetSelectedRange({0, editor.Text().size()});
        editor.InsertText(text);
        return;
    }
    editor.SetText(text);
}

void KeyboardConfigure(int keyboardType, int autocorrection, int multiline, int secure, int appearance,
    const char* text, const char* placeholder)
{
    KeyboardParamRecord params;
    params.text = text;
    params.placeholder = placeholder != nullptr ? placeholder : "";
    params.keyboardType = keyboardType >= 0 && keyboardType < int(std::size(kKeyboardTypes)) ? kKeyboardTypes[keyboardType] : 0;
    params.autocorrectionType = autocorrection == 0 ? 1 : 0;
    params.keyboardAppearance = appearance == 1 ? 1 : 0;
    params.multiline = multiline != 0;
    params.secure = secure != 0;
    KeyboardDelegate::Instance()->setKeyboardParams(params);
}

void KeyboardShow()
{
    if (s_Instance)
        s_Instance->show();
}

void KeyboardHide()
{
    if (s_Instance)
        s_Instance->textInputLostFocus();
}

void KeyboardSetText(const char* text)
{
    KeyboardDelegate::Instance()->setText(FromUTF8(text));
}

std::string KeyboardGetText()
{
    return plat::StringToUTF8(KeyboardDelegate::Instance()->getText());
}

bool KeyboardIsActive()
{
    return s_Instance && s_Instance->active();
}

bool KeyboardIsDone()
{
    return s_Instance && s_Instance->status() != kKeyboardEditing;
}

bool KeyboardWasCanceled()
{
    return s_Instance && s_Instance->status() == kKeyboardCanceled;
}

void KeyboardSetInputHidden(bool hidden)
{
    s_HideRequested = hidden;
    s_HidePending = true;
    if (s_Instance && s_Instance->active())
        s_Instance->updateInputHidden();
}

bool KeyboardExists()
{
    return s_Instance != nullptr;
}

void KeyboardGetSelection(int* location, int* length)
{
    if (!s_Instance)
    {
        *location = 0;
        *length = 0;
        return;
    }
    const plat::ui::TextRange range = s_Instance->querySelection();
    *location = int(range.location);
    *length = int(range.length);
}
