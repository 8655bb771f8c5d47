/*
 * Drives the keyboard through its plain functions and simulated key presses, then checks the
 * delegate's views, status and text. A test usually configures and shows the keyboard, lets one
 * turn pass so that the system keyboard appears, types or presses a button, and reads the result.
 * The expected positions rest on a system keyboard 216 points high and an edit bar of 40.
 */
#include "Classes/ShellTesting.h"
#include "Classes/UI/Keyboard.h"

#include "Platform/Core/Exception.h"
#include "Platform/Testing/InputHarness.h"
#include "Platform/UI/TextInput.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "PlatformDependent/iPhonePlayer/TouchInput.h"

namespace
{
using plat::testing::PressCancel;
using plat::testing::PressDone;
using plat::testing::TypeText;

// Starts the shell for each test with fresh input hardware and keeps a plain pointer to the
// delegate that startup made. The pointer is not owning, so it must not be followed after
// KeyboardDelegate::Destroy.
class KeyboardTests : public ShellTests
{
protected:
    void SetUp() override
    {
        ShellTests::SetUp();
        plat::testing::ResetInputHardware();
        ASSERT_TRUE(Start());
        ASSERT_TRUE(KeyboardExists());
        keyboard = KeyboardDelegate::Instance();
    }
    void TearDown() override
    {
        // The input state is cleared while the shell still exists, so no keyboard state carries
        // over into the next test.
        plat::testing::ResetInputHardware();
        ShellTests::TearDown();
    }
    // Configures and shows the keyboard; the system keyboard comes up one turn later.
    void Open(int type, int multiline, const char* text = "start")
    {
        KeyboardConfigure(type, 0, multiline, 0, 0, text, "placeholder");
        KeyboardShow();
        // A fatal assertion leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(H().RunTurns(1));
    }
    double GameHeight() { return ShellGameView()->Bounds().size.height; }

    KeyboardDelegate* keyboard = nullptr;
};

TEST_F(KeyboardTests, ShowsAboveTheKeyboardOneTurnAfterFocus)
{
    KeyboardConfigure(0, 0, 0, 0, 0, "start", "placeholder");
    KeyboardShow();
    EXPECT_TRUE(keyboard->textField->IsFirstResponder());
    // Focus arrives at once but the system keyboard does not, so this has to be checked before the
    // turn runs.
    EXPECT_FALSE(plat::ui::SystemKeyboard::IsVisible());
    EXPECT_EQ(keyboard->fieldToolbar->Superview(), ShellGameView());
    ASSERT_TRUE(H().RunTurns(1));
    EXPECT_TRUE(plat::ui::SystemKeyboard::IsVisible());
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_FALSE(keyboard->fieldToolbar->hidden);
    const plat::ui::Rect area = keyboard->queryArea();
    // The top edge of the system keyboard. In a game view 568 points high it is 352, which puts
    // the bar at 312 and makes the area 256 high.
    const double top = GameHeight() - 216;
    EXPECT_EQ(keyboard->fieldToolbar->Frame().origin.y, top - 40);
    EXPECT_EQ(area.origin.y, top - 40); // the area takes in the edit bar
    EXPECT_EQ(area.size.height, 216 + 40.0);
    EXPECT_EQ(plat::StringToUTF8(keyboard->textField->placeholder), "placeholder");
    // The autocorrection argument was 0, which maps to trait value 1.
    EXPECT_EQ(keyboard->textField->traits.autocorrectionType, 1);
    EXPECT_EQ(keyboard->textField->traits.autocapitalizationType, 2);
}

TEST_F(KeyboardTests, TheGameIgnoresTouchesOnBothEditBars)
{
    EXPECT_EQ(GetViewTouchRouting(keyboard->fieldToolbar.get()), 0);
    EXPECT_EQ(GetViewTouchRouting(keyboard->viewToolbar.get()), 0);
    EXPECT_EQ(GetViewTouchRouting(keyboard->textView.get()), -1);
}

TEST_F(KeyboardTests, DoneKeepsTheTypedTextAndCancelGivesBackTheInitialText)
{
    Open(0, 0);
    ASSERT_TRUE(TypeText(u" more"));
    int location = -1, length = -1;
    KeyboardGetSelection(&location, &length);
    // The caret stands after "start more", 5 + 5 characters, with nothing selected.
    EXPECT_EQ(location, 10);
    EXPECT_EQ(length, 0);
    ASSERT_TRUE(PressDone());
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    EXPECT_EQ(KeyboardGetText(), "start more");
    EXPECT_FALSE(keyboard->textField->IsFirstResponder());
    EXPECT_EQ(keyboard->fieldToolbar->Superview(), nullptr);

    // Opening again must also clear the Done status of the edit above, or the cancel below would
    // not be a fresh result.
    Open(0, 0);
    ASSERT_TRUE(TypeText(u"typed"));
    ASSERT_TRUE(PressCancel());
    EXPECT_TRUE(KeyboardWasCanceled());
    // The typed characters are dropped and the text given to Open comes back.
    EXPECT_EQ(KeyboardGetText(), "start");
}

TEST_F(KeyboardTests, DoneThenLostFocusStaysDoneButCancelOverridesIt)
{
    Open(0, 0);
    ASSERT_TRUE(PressDone());
    // Hiding takes the focus away, which must not overwrite a finished edit.
    KeyboardHide();
    EXPECT_EQ(keyboard->status(), kKeyboardDone);
    keyboard->textInputCancel();
    EXPECT_EQ(keyboard->status(), kKeyboardCanceled);

    // The same KeyboardHide without a preceding Done does report lost focus, so the status depends
    // on the order of events.
    Open(0, 0);
    KeyboardHide();
    EXPECT_EQ(keyboard->status(), kKeyboardLostFocus);
}

TEST_F(KeyboardTests, ReturnKeyFinishesASingleLineEdit)
{
    Open(0, 0);
    ASSERT_TRUE(plat::testing::PressReturn());
    EXPECT_EQ(keyboard->status(), kKeyboardDone);
}

TEST_F(KeyboardTests, HiddenInputOnlyForKeyboardsThatAllowIt)
{
    // Hiding is requested before the keyboard is configured; whether it takes effect is decided by
    // the keyboard type.
    KeyboardSetInputHidden(true);
    Open(4, 0); // number pad: the edit view stays
    EXPECT_FALSE(keyboard->InputHidden());
    EXPECT_FALSE(keyboard->fieldToolbar->hidden);
    EXPECT_EQ(keyboard->textField->traits.returnKeyType, 0);
    ASSERT_TRUE(PressDone());

    KeyboardSetInputHidden(true);
    Open(0, 0);
    EXPECT_TRUE(keyboard->InputHidden());
    EXPECT_TRUE(keyboard->fieldToolbar->hidden);
    EXPECT_TRUE(keyboard->textField->hidden);
    EXPECT_EQ(keyboard->textField->traits.returnKeyType, 9);
    // With the edit bar hidden, its 40 points no longer count.
    EXPECT_EQ(keyboard->queryArea().size.height, 216.0);
}

TEST_F(KeyboardTests, AKeyboardMovedBelowTheViewHidesTheEditViewExceptWhileRotating)
{
    Open(0, 0);
    // The frame starts exactly at the bottom edge of the view, so no part of the keyboard overlaps
    // the game.
    const plat::ui::Rect below {{0, GameHeight()}, {320, 216}};
    KeyboardDelegate::StartReorientation();
    EXPECT_TRUE(keyboard->Rotating());
    plat::ui::SystemKeyboard::MoveFrame(below);
    EXPECT_FALSE(keyboard->fieldToolbar->hidden);
    EXPECT_NE(keyboard->queryArea().size.height, 0.0);
    KeyboardDelegate::FinishReorientation();
    // The same move is repeated after the rotation has ended; now it counts as the keyboard going
    // away.
    plat::ui::SystemKeyboard::MoveFrame(below);
    EXPECT_TRUE(keyboard->fieldToolbar->hidden);
    EXPECT_EQ(keyboard->queryArea(), plat::ui::Rect());
    EXPECT_FALSE(KeyboardIsActive());
}

TEST_F(KeyboardTests, MultiLineUsesTheTextViewWithTheBarAsAccessory)
{
    Open(0, 1, "line");
    EXPECT_TRUE(keyboard->Multiline());
    EXPECT_TRUE(keyboard->textView->IsFirstResponder());
    EXPECT_EQ(keyboard->textView->inputAccessoryView, keyboard->viewToolbar);
    EXPECT_FALSE(keyboard->textView->hidden);
    // In the multi-line view Return inserts a line break, where the single-line field would finish
    // the edit.
    ASSERT_TRUE(plat::testing::PressReturn());
    ASSERT_TRUE(TypeText(u"two"));
    EXPECT_EQ(KeyboardGetText(), "line\ntwo");
    KeyboardSetText("replaced");
    EXPECT_EQ(KeyboardGetText(), "replaced");
    ASSERT_TRUE(PressDone());
    EXPECT_EQ(KeyboardGetText(), "replaced");
}

TEST_F(KeyboardTests, EmojiInputIsRefused)
{
    Open(0, 0, "");
    // One refused character rejects the whole insertion, so the plain "a" is not kept either. The
    // refusal also covers symbols outside emoji proper, such as the musical clef U+1D11E.
    const std::u16string refused[] = {u"a\u2600", u"\U0001F600", u"\u00A9", u"1\u20E3", u"\U0001D11E"};
    for (const auto& text : refused)
    {
        EXPECT_FALSE(TypeText(text));
        EXPECT_EQ(KeyboardGetText(), "");
    }
    EXPECT_TRUE(TypeText(u"plain \u00E9"));
    // Half of a surrogate pair forms no character, so it does not count as an emoji.
    EXPECT_FALSE(ContainsEmoji(u"\xD83D")); // a lone high surrogate
    EXPECT_TRUE(ContainsEmoji(u"x\u2B50"));
    // This character is the pair D83E DE00 in UTF-16; being a surrogate pair is not enough to be
    // refused.
    EXPECT_FALSE(ContainsEmoji(u"\U0001FA00"));
}

TEST_F(KeyboardTests, TablesMapTheEngineValues)
{
    // Traits are set by configuring alone, so nothing needs to be shown here. Type 8 falls back to
    // 0, and the null text becomes an empty one.
    KeyboardConfigure(8, 1, 0, 1, 1, nullptr, "p");
    EXPECT_EQ(keyboard->textField->traits.keyboardType, 0);
    EXPECT_EQ(keyboard->textField->traits.autocorrectionType, 0);
    EXPECT_EQ(keyboard->textField->traits.keyboardAppearance, 1);
    EXPECT_TRUE(keyboard->textField->traits.secureTextEntry);
    EXPECT_EQ(keyboard->initialText, u"");
    KeyboardConfigure(7, 0, 0, 0, 0, "x", "p");
    EXPECT_EQ(keyboard->textField->traits.keyboardType, 7);
    // Type 7 turns capitalization off, whereas type 0 gives 2 in the first test.
    EXPECT_EQ(keyboard->textField->traits.autocapitalizationType, 0);
    EXPECT_FALSE(keyboard->canGetSelection());
}

TEST_F(KeyboardTests, WithoutAnInstanceTheQueriesAnswerNothing)
{
    KeyboardDelegate::Destroy();
    EXPECT_FALSE(KeyboardExists());
    // The non-zero start values prove that the call writes both outputs.
    int location = 5, length = 5;
    KeyboardGetSelection(&location, &length);
    EXPECT_EQ(location, 0);
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());
    // Neither call may bring the instance back, which the last check confirms.
    KeyboardShow();
    KeyboardHide();
    EXPECT_FALSE(KeyboardExists());
}

TEST_F(KeyboardTests, InitializingTwiceIsReported)
{
    try
    {
        KeyboardDelegate::Initialize();
        // Reached only if the second Initialize does not throw.
        FAIL() << "no assertion";
    }
    catch (const plat::Exception& e)
    {
        EXPECT_EQ(e.Reason(), "[KeyboardDelegate Initialize] called after creating keyboard");
    }
    EXPECT_EQ(KeyboardDelegate::Instance(), keyboard);
}
}
