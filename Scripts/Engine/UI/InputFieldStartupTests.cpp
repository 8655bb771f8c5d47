// The player on the default data set with an input field on the test scene's canvas board: it
// takes typed text through its content kinds, filters and limits, handles Return by its line
// mode, moves and selects with keys, copies and pastes, scrolls its visible window to the caret,
// blinks, draws its caret and selection over the right glyphs, and edits through the on-screen
// keyboard with its done and cancel. Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/UIElements.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/UI/TextInput.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Modules/GUIEventManager.h"
#include "Runtime/Modules/InputEventRecord.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/gui/TextFieldEditor.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/UI/Image.h"
#include "Scripts/Engine/UI/inputfield/InputField.h"
#include "Scripts/Engine/UI/Text.h"
#include "Scripts/Engine/modules/UIModule.h"
#include "Scripts/Engine/ZizavEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace input_field_startup_tests
{
namespace
{
namespace U = Manifest::UIElements;
using ZizavEngine::Event;
using ZizavEngine::EventModifiers;
using ZizavEngine::UI::CharacterFilter;
using ZizavEngine::UI::EditOutcome;
using ZizavEngine::UI::InputContentKind;
using ZizavEngine::UI::InputEntryType;
using ZizavEngine::UI::InputField;
using ZizavEngine::UI::InputLineMode;

// The field's place on the board (canvas pixels from the screen's centre) and size.
constexpr float kPlace[2] = {0, -30};
constexpr float kSize[2] = {240, 30};

GameObject& MakeElement(const char* name, Transform& parent, float x, float y, float width, float height)
{
    GameObject& object = CreateGameObjectWithComponents(name, "RectTransform", "CanvasRenderer", nullptr);
    auto& rect = static_cast<UI::RectTransform&>(object.GetTransform());
    rect.SetParent(&parent, Transform::kKeepLocalValues);
    rect.SetAnchoredPosition(Vector2f(x, y));
    rect.SetSizeDelta(Vector2f(width, height));
    return object;
}

template<class T>
T* AddScriptComponent(GameObject& object)
{
    auto* wrapper = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&object));
    return static_cast<T*>(wrapper->AddComponent(ZizavEngine::SystemTypeOfClass(T::StaticClass())));
}

std::string Utf8(System::String* s)
{
    return s != nullptr ? s->ToUtf8() : std::string();
}

uint32_t OverlayPixel(const plat::CapturedFrame& frame, float x, float y)
{
    const int px = int(float(frame.width) * 0.5f + x);
    const int py = int(float(frame.height) * 0.5f + y);
    return frame.Pixel(uint32_t(px), uint32_t(int(frame.height) - 1 - py));
}
int Channel(uint32_t pixel, int index)
{
    return int((pixel >> (24 - 8 * index)) & 0xFF);
}
// The selection's light blue over the board, and the text's pure red.
bool SelectionBlue(uint32_t p)
{
    return Channel(p, 2) > 200 && Channel(p, 1) > 150 && Channel(p, 0) > 100 && Channel(p, 0) < 200;
}
bool Red(uint32_t p)
{
    return Channel(p, 0) > 180 && Channel(p, 1) < 80 && Channel(p, 2) < 80;
}

class InputFieldStartup : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        SetPresentReadbackGLES(true);
        plat::testing::HarnessOptions options = s_Bundle->Options();
        options.captureStdout = false;
        s_Harness = new plat::testing::LifecycleHarness(options);
        s_Booted = BootTestScene(*s_Harness, RegisterScriptModules) && s_Harness->Frames(3);
        if (!s_Booted)
            return;
        s_Booted = s_Harness->Step([] {
            GameObject* board = frameprobe::FindSceneRoot(U::kBoard);
            ASSERT_NE(nullptr, board);
            board->Activate();
            // The board's own event system takes the pointer; a bare one stands in without it.
            if (ZizavEngine::EventSystems::EventSystem::get_current() == nullptr)
            {
                GameObject& events = CreateGameObjectWithComponents("FieldEvents", "Transform", nullptr);
                AddScriptComponent<ZizavEngine::EventSystems::EventSystem>(events);
            }
            GameObject& field = MakeElement("NameField", board->GetTransform(), kPlace[0], kPlace[1], kSize[0], kSize[1]);
            GameObject& label = MakeElement("NameFieldText", field.GetTransform(), 0, 0, kSize[0], kSize[1]);
            auto* text = AddScriptComponent<ZizavEngine::UI::Text>(label);
            text->UseDefaultFont();
            text->set_fontSize(20);
            // Middle left.
            text->set_alignment(3);
            text->set_color(ZizavEngine::Color {1.0f, 0.0f, 0.0f, 1.0f});
            s_Field = AddScriptComponent<InputField>(field);
            s_Field->set_textView(text);
            // This device shows its own input line unless asked not to; the field draws its caret
            // only without it.
            s_Field->set_hideNativeInputLine(true);
        });
        s_Booted = s_Booted && s_Harness->Frames(2);
    }
    static void TearDownTestSuite()
    {
        delete s_Harness;
        delete s_Bundle;
        s_Harness = nullptr;
        s_Bundle = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_Booted);
        ASSERT_NE(nullptr, s_Field);
        // The in-place path, as a platform without an on-screen keyboard edits.
        InputField::screenKeyboardSupported = [] { return false; };
        ASSERT_TRUE(Step([] {
            s_Field->EndEditing();
            s_Field->set_contentKind(InputContentKind::Plain);
            s_Field->set_lineMode(InputLineMode::SingleLine);
            s_Field->set_maxCharacters(0);
            s_Field->set_text(System::String::New(""));
            s_Field->BeginEditing();
        }));
    }
    void TearDown() override { InputField::screenKeyboardSupported = nullptr; }

    template<class F>
    static bool Step(F f)
    {
        return s_Harness->Step(f);
    }
    // One key through the field's key handling, as a popped key-down event.
    static EditOutcome Key(std::int32_t keyCode, char16_t character, std::int32_t modifiers = 0)
    {
        Event* current = Event::get_current();
        current->set_keyCode(keyCode);
        current->set_character(character);
        current->set_modifiers(modifiers);
        return s_Field->ProcessKey(current);
    }
    static void Type(const std::u16string& text)
    {
        for (char16_t c : text)
            Key(0, c);
    }
    static std::string Value() { return Utf8(s_Field->get_text()); }

    static inline PlayerBundle* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline bool s_Booted = false;
    static inline InputField* s_Field = nullptr;
};

TEST_F(InputFieldStartup, ContentKindsFiltersAndLimitsGiveTheValuesOfTheTypedText)
{
    struct Case
    {
        InputContentKind kind;
        std::int32_t limit;
        const char16_t* typed;
        const char* value;
    };
    const Case cases[] = {
        {InputContentKind::Plain, 0, u"Hello, world", "Hello, world"},
        {InputContentKind::WholeNumber, 0, u"-12a3.4", "-1234"},
        {InputContentKind::WholeNumber, 0, u"1-2", "12"},
        {InputContentKind::DecimalNumber, 0, u"-1.2.3", "-1.23"},
        {InputContentKind::LettersAndDigits, 0, u"a_b-1!Z", "ab1Z"},
        {InputContentKind::PersonName, 0, u"john  o'ne'il", "John O'neil"},
        {InputContentKind::EmailAddress, 0, u"a@b@c..d", "a@bc.d"},
        {InputContentKind::Password, 0, u"secret", "secret"},
        {InputContentKind::PinCode, 0, u"12ab34", "1234"},
        {InputContentKind::Plain, 3, u"abcdef", "abc"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Step([&] {
            s_Field->EndEditing();
            s_Field->set_text(System::String::New(""));
            s_Field->set_contentKind(c.kind);
            s_Field->set_maxCharacters(c.limit);
            s_Field->BeginEditing();
            Type(c.typed);
            EXPECT_EQ(c.value, Value()) << int(c.kind);
            s_Field->RefreshLabel();
            // A masked field shows its mask characters.
            const std::string shown = Utf8(s_Field->get_textView()->get_text());
            if (s_Field->get_entryType() == InputEntryType::Masked)
                EXPECT_EQ(std::string(std::string(c.value).size(), '*'), shown);
            else
                EXPECT_EQ(c.value, shown);
        }));
    }
    ASSERT_TRUE(Step([] {
        // The presets set the line mode, entry type, keyboard and filter; a changed filter makes
        // the kind custom and keeps the rest.
        s_Field->set_contentKind(InputContentKind::PinCode);
        EXPECT_EQ(InputEntryType::Masked, s_Field->get_entryType());
        EXPECT_EQ(4, s_Field->get_screenKeyboardType());
        EXPECT_EQ(CharacterFilter::WholeNumber, s_Field->get_characterFilter());
        s_Field->set_characterFilter(CharacterFilter::None);
        EXPECT_EQ(InputContentKind::Custom, s_Field->get_contentKind());
        EXPECT_EQ(InputEntryType::Masked, s_Field->get_entryType());
        s_Field->set_maxCharacters(-5);
        EXPECT_EQ(0, s_Field->get_maxCharacters());
    }));
}

TEST_F(InputFieldStartup, ReturnFollowsTheLineModeAndEscapeRestoresTheText)
{
    ASSERT_TRUE(Step([] {
        Type(u"one");
        EXPECT_EQ(EditOutcome::FinishEditing, Key(13, u'\n'));
        Key(0, u'\t');
        EXPECT_EQ("one", Value());
        s_Field->set_lineMode(InputLineMode::MultiLineReturnBreaks);
        EXPECT_EQ(EditOutcome::KeepEditing, Key(13, u'\n'));
        Type(u"two");
        EXPECT_EQ("one\ntwo", Value());
        s_Field->set_lineMode(InputLineMode::MultiLineReturnSubmits);
        EXPECT_EQ(EditOutcome::FinishEditing, Key(271, u'\n'));

        s_Field->EndEditing();
        s_Field->set_lineMode(InputLineMode::SingleLine);
        s_Field->set_text(System::String::New("kept"));
        s_Field->BeginEditing();
        Type(u"xyz");
        EXPECT_EQ(EditOutcome::FinishEditing, Key(27, 0));
        s_Field->EndEditing();
        EXPECT_TRUE(s_Field->get_wasCanceled());
        EXPECT_EQ("kept", Value());
    }));
}

TEST_F(InputFieldStartup, KeysMoveSelectCopyCutPasteAndDelete)
{
    ASSERT_TRUE(Step([] {
        Type(u"hello big world");
        EXPECT_EQ(15, s_Field->get_caretPosition());
        // Control-left jumps to the word's start; shift-left selects one character.
        Key(276, 0, EventModifiers::Control);
        EXPECT_EQ(10, s_Field->get_caretPosition());
        Key(276, 0, EventModifiers::Shift);
        EXPECT_EQ(9, s_Field->get_selectionFocusPosition());
        EXPECT_EQ(10, s_Field->get_selectionAnchorPosition());
        Key(276, 0, EventModifiers::Shift | EventModifiers::Control);
        EXPECT_EQ(6, s_Field->get_selectionFocusPosition());
        Key('c', 0, EventModifiers::Control);
        EXPECT_EQ("big ", Utf8(ZizavEngine::GUIUtility::get_systemCopyBuffer()));
        Key('x', 0, EventModifiers::Control);
        EXPECT_EQ("hello world", Value());
        Key(279, 0);
        Key('v', 0, EventModifiers::Control);
        EXPECT_EQ("hello worldbig ", Value());
        Key(8, 0);
        Key(278, 0);
        Key(127, 0);
        EXPECT_EQ("ello worldbig", Value());
        Key(275, 0, EventModifiers::Control);
        EXPECT_EQ(5, s_Field->get_caretPosition());
        Key('a', 0, EventModifiers::Control);
        Key(0, u'Q');
        EXPECT_EQ("Q", Value());
        // A limit of 3 with a full selection: typing replaces it.
        s_Field->set_maxCharacters(3);
        Type(u"RS");
        Key('a', 0, EventModifiers::Control);
        Key(0, u'T');
        EXPECT_EQ("T", Value());
        // Caret positions are clamped.
        s_Field->set_caretPosition(9);
        EXPECT_EQ(1, s_Field->get_caretPosition());
        s_Field->set_caretPosition(-3);
        EXPECT_EQ(0, s_Field->get_caretPosition());
    }));
}

// Whichever way a selection was made and whatever removes it (backspace, delete, cut, a typed
// character), the caret and the anchor stand at the selection's start afterwards.
TEST_F(InputFieldStartup, DeletingASelectionLeavesTheCaretAtItsStart)
{
    struct Case
    {
        std::int32_t anchor, focus;
        std::int32_t keyCode;
        char16_t character;
        std::int32_t modifiers;
        const char* value;
        std::int32_t caret;
    };
    const Case cases[] = {
        {6, 10, 8, 0, 0, "hello world", 6},
        {10, 6, 8, 0, 0, "hello world", 6},
        {6, 10, 127, 0, 0, "hello world", 6},
        {10, 6, 127, 0, 0, "hello world", 6},
        {6, 10, 'x', 0, EventModifiers::Control, "hello world", 6},
        {10, 6, 'x', 0, EventModifiers::Control, "hello world", 6},
        {6, 10, 0, u'Z', 0, "hello Zworld", 7},
        {10, 6, 0, u'Z', 0, "hello Zworld", 7},
        {0, 15, 8, 0, 0, "", 0},
    };
    ASSERT_TRUE(Step([&] {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.anchor << " to " << c.focus << ", key " << c.keyCode);
            s_Field->set_text(System::String::New("hello big world"));
            s_Field->set_selectionAnchorPosition(c.anchor);
            s_Field->set_selectionFocusPosition(c.focus);
            ASSERT_EQ(c.anchor, s_Field->get_selectionAnchorPosition());
            ASSERT_EQ(c.focus, s_Field->get_selectionFocusPosition());
            Key(c.keyCode, c.character, c.modifiers);
            EXPECT_EQ(c.value, Value());
            EXPECT_EQ(c.caret, s_Field->get_caretPosition());
            EXPECT_EQ(c.caret, s_Field->get_selectionAnchorPosition());
            EXPECT_EQ(c.caret, s_Field->get_selectionFocusPosition());
            // What is typed next goes in where the selection was.
            Key(0, u'!');
            std::string expected = c.value;
            expected.insert(std::size_t(c.caret), "!");
            EXPECT_EQ(expected, Value());
        }
    }));
}

// The keys queued for the GUI reach the selected field in its update, read one by one through
// the field's own event, again in every later update; Return ends the editing.
TEST_F(InputFieldStartup, QueuedKeysReachTheFieldInEachUpdate)
{
    auto queue = [](std::int32_t keyCode, char16_t character) {
        InputEventRecord key;
        key.type = InputEventRecord::kKeyDown;
        key.keyCode = uint16_t(keyCode);
        key.character = character;
        GetGUIEventManager().Push(key);
    };
    ASSERT_TRUE(Step([&] {
        GetGUIEventManager().Clear();
        queue(0, u'h');
        queue(0, u'i');
        s_Field->OnUpdateSelected(nullptr);
        EXPECT_EQ("hi", Value());
        EXPECT_EQ(0, GetGUIEventManager().Count());
        queue(0, u'!');
        s_Field->OnUpdateSelected(nullptr);
        EXPECT_EQ("hi!", Value());
        EXPECT_TRUE(s_Field->get_isFocused());
        queue(13, u'\n');
        queue(0, u'x');
        s_Field->OnUpdateSelected(nullptr);
        EXPECT_FALSE(s_Field->get_isFocused());
        EXPECT_EQ("hi!", Value());
        GetGUIEventManager().Clear();
    }));
}

TEST_F(InputFieldStartup, UpAndDownMoveByTheWrappedLinesOfAMultiLineField)
{
    ASSERT_TRUE(Step([] {
        s_Field->set_lineMode(InputLineMode::MultiLineReturnBreaks);
        // One paragraph that the field's width wraps into several lines.
        Type(u"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda");
        s_Field->RefreshLabel();
        const std::string value = Value();
        ASSERT_EQ(std::string::npos, value.find('\n'));
        ZizavEngine::TextGenerator* layout = s_Field->get_labelGenerator();
        const std::int32_t lines = layout->get_lineCount();
        ASSERT_GE(lines, 3);
        const auto lineStart = [&](std::int32_t line) { return (*layout->get_lines())[line].startCharIdx; };
        const auto lineOf = [&](std::int32_t index) {
            std::int32_t line = 0;
            while (line + 1 < lines && lineStart(line + 1) <= index)
                ++line;
            return line;
        };
        const auto x = [&](std::int32_t index) { return (*layout->get_characters())[index].cursorPos.x; };
        // From the middle of the second line: up to the first line's first place at or right of
        // the caret's x, down to the third line's.
        const std::int32_t from = lineStart(1) + 3;
        s_Field->set_caretPosition(from);
        Key(273, 0);
        const std::int32_t up = s_Field->get_caretPosition();
        EXPECT_EQ(0, lineOf(up));
        EXPECT_GE(x(up), x(from));
        EXPECT_TRUE(up == lineStart(0) || x(up - 1) < x(from)) << up;
        Key(274, 0);
        EXPECT_EQ(1, lineOf(s_Field->get_caretPosition()));
        Key(274, 0);
        const std::int32_t down = s_Field->get_caretPosition();
        EXPECT_EQ(2, lineOf(down));
        EXPECT_GE(x(down), x(from) - 0.5f);
        // Shift with up selects back over one line, the anchor staying.
        Key(273, 0, EventModifiers::Shift);
        EXPECT_EQ(down, s_Field->get_selectionAnchorPosition());
        EXPECT_EQ(1, lineOf(s_Field->get_selectionFocusPosition()));
        // Up on the first line goes to the text's start, down on the last to its end.
        s_Field->set_caretPosition(2);
        Key(273, 0);
        EXPECT_EQ(0, s_Field->get_caretPosition());
        s_Field->set_caretPosition(lineStart(lines - 1) + 1);
        Key(274, 0);
        EXPECT_EQ(std::int32_t(value.size()), s_Field->get_caretPosition());
    }));
}

TEST_F(InputFieldStartup, AComposedTextStandsAtTheCaretInTheShownTextOnly)
{
    InputManager& input = GetInputManager();
    ZizavEngine::Vector2 typedCursor {0, 0};
    ASSERT_TRUE(Step([&] {
        Type(u"abcd");
        s_Field->set_caretPosition(2);
        s_Field->RefreshLabel();
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(Step([&] {
        typedCursor = ZizavEngine::Input::get_compositionCursorPos();
        // The input method starts a composition: a key without a character refreshes the field.
        input.SetCompositionString(EngineString("kana"));
        Key(0, 0);
        EXPECT_EQ("abkanacd", Utf8(s_Field->get_textView()->get_text()));
        EXPECT_EQ("abcd", Value());
        // The indices that moves and the caret use count the composition.
        EXPECT_EQ(6, s_Field->get_caretPosition());
        EXPECT_FALSE(s_Field->get_hasSelection());
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(Step([&] {
        // The input method's window follows the caret, now after the composed characters.
        EXPECT_GT(ZizavEngine::Input::get_compositionCursorPos().x, typedCursor.x + 10.0f);
        // The anchor cannot be moved while composing.
        s_Field->set_selectionAnchorPosition(0);
        EXPECT_EQ(6, s_Field->get_selectionAnchorPosition());
        input.SetCompositionString(EngineString(""));
        Key(0, u'k');
        // As the update-selected handler does after the keys it took.
        s_Field->RefreshLabel();
        EXPECT_EQ("abkcd", Value());
        EXPECT_EQ("abkcd", Utf8(s_Field->get_textView()->get_text()));
        EXPECT_EQ(3, s_Field->get_caretPosition());
    }));
}

TEST_F(InputFieldStartup, TheVisibleWindowScrollsToKeepTheCaretShown)
{
    ASSERT_TRUE(Step([] {
        Type(u"The quick brown fox jumps over the lazy dog and keeps running");
        // As the update-selected handler does after the keys it took.
        s_Field->RefreshLabel();
        const std::int32_t length = s_Field->get_text()->get_Length();
        EXPECT_GT(s_Field->get_visibleStart(), 0);
        EXPECT_EQ(length, s_Field->get_visibleEnd());
        const std::string shown = Utf8(s_Field->get_textView()->get_text());
        EXPECT_LT(shown.size(), std::size_t(length));
        EXPECT_EQ("running", shown.substr(shown.size() - 7));
        Key(278, 0);
        EXPECT_EQ(0, s_Field->get_visibleStart());
        EXPECT_EQ("The quick", Utf8(s_Field->get_textView()->get_text()).substr(0, 9));
    }));
}

TEST_F(InputFieldStartup, TheCaretAndSelectionMeshesCoverTheirGlyphs)
{
    ASSERT_TRUE(Step([] {
        s_Field->set_caretBlinkRate(0.0f);
        Type(u"WWWW");
        s_Field->RefreshLabel();
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    const plat::CapturedFrame typed = plat::LastPresentedFrame();
    // The text starts at the rect's left edge: red glyphs there, nothing blue.
    int red = 0, blue = 0;
    for (float x = -kSize[0] / 2; x < -kSize[0] / 2 + 60; x += 1)
        for (float y = kPlace[1] - 8; y < kPlace[1] + 8; y += 2)
        {
            red += Red(OverlayPixel(typed, x, y));
            blue += SelectionBlue(OverlayPixel(typed, x, y));
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(0, blue);
    ASSERT_TRUE(Step([] {
        // The first two glyphs selected.
        s_Field->set_selectionAnchorPosition(0);
        s_Field->set_selectionFocusPosition(2);
        s_Field->MarkCaretDirty();
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(Step([] {
        // The caret object beside the text holds one quad for the one selected line.
        ASSERT_TRUE(ZizavEngine::Object::op_Implicit(s_Field->get_caretRenderer()));
        EXPECT_EQ(4, s_Field->get_caretMesh()->get_vertexCount());
    }));
    const plat::CapturedFrame selected = plat::LastPresentedFrame();
    float firstBlue = 1e9f, lastBlue = -1e9f;
    for (float x = -kSize[0] / 2; x < kSize[0] / 2; x += 1)
        if (SelectionBlue(OverlayPixel(selected, x, kPlace[1] + 9)) || SelectionBlue(OverlayPixel(selected, x, kPlace[1] - 9)))
        {
            firstBlue = std::min(firstBlue, x);
            lastBlue = std::max(lastBlue, x);
        }
    std::string row;
    for (float y = kPlace[1] - 14; y <= kPlace[1] + 14; y += 2)
        row += std::to_string(int(y)) + ":" + std::to_string(OverlayPixel(selected, -kSize[0] / 2 + 4, y) >> 8) + " ";
    ASSERT_LT(firstBlue, lastBlue) << row;
    EXPECT_NEAR(-kSize[0] / 2, firstBlue, 3.0f);
    // Two of the four equal glyphs: about half of the text's width.
    float textEnd = -1e9f;
    for (float x = -kSize[0] / 2; x < kSize[0] / 2; x += 1)
        for (float y = kPlace[1] - 8; y < kPlace[1] + 8; y += 2)
            if (Red(OverlayPixel(typed, x, y)))
                textEnd = std::max(textEnd, x);
    const float half = (-kSize[0] / 2 + textEnd) / 2;
    EXPECT_NEAR(half, lastBlue, 6.0f);
    ASSERT_TRUE(Step([] { s_Field->set_caretBlinkRate(0.85f); }));
}

TEST_F(InputFieldStartup, TheCaretBlinksAtItsRate)
{
    std::vector<bool> shown;
    ASSERT_TRUE(Step([] { s_Field->set_caretBlinkRate(4.0f); }));
    for (int i = 0; i < 40; ++i)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        shown.push_back(s_Field->get_caretShown());
    }
    int changes = 0;
    for (std::size_t i = 1; i < shown.size(); ++i)
        changes += shown[i] != shown[i - 1];
    EXPECT_GT(changes, 0);
    ASSERT_TRUE(Step([] { s_Field->set_caretBlinkRate(0.0f); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_TRUE(s_Field->get_caretShown());
    }
    ASSERT_TRUE(Step([] { s_Field->set_caretBlinkRate(0.85f); }));
}

TEST_F(InputFieldStartup, TheOnScreenKeyboardEditsTheFieldAndEndsWithDoneOrCancel)
{
    InputField::screenKeyboardSupported = nullptr;
    ASSERT_TRUE(Step([&] {
        s_Field->EndEditing();
        s_Field->set_text(System::String::New("Cart"));
        s_Field->ActivateEditing();
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_TRUE(s_Field->get_isFocused());
    ASSERT_TRUE(shell::KeyboardExists());
    EXPECT_TRUE(shell::KeyboardIsActive());
    EXPECT_EQ("Cart", shell::KeyboardGetText());
    ASSERT_TRUE(plat::ui::SystemKeyboard::Type(u" two"));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ("Cart two", Value());
    ASSERT_TRUE(plat::ui::SystemKeyboard::PressBarButton(0));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(s_Field->get_isFocused());
    EXPECT_EQ("Cart two", Value());

    // Cancel brings back the text of the moment editing began.
    ASSERT_TRUE(Step([] { s_Field->ActivateEditing(); }));
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(s_Field->get_isFocused());
    ASSERT_TRUE(plat::ui::SystemKeyboard::Type(u"!!"));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ("Cart two!!", Value());
    ASSERT_TRUE(plat::ui::SystemKeyboard::PressBarButton(1));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(s_Field->get_isFocused());
    EXPECT_TRUE(s_Field->get_wasCanceled());
    EXPECT_EQ("Cart two", Value());
}

namespace
{
// The field the listener below switches off.
InputField* s_SwitchedField = nullptr;
void SwitchFieldOff(System::String*)
{
    s_SwitchedField->get_gameObject()->SetActive(false);
}
}

TEST_F(InputFieldStartup, AListenerThatSwitchesTheFieldOffWhileTheKeyboardTypesEndsTheEditing)
{
    InputField::screenKeyboardSupported = nullptr;
    using Switch = ZizavEngine::Events::ZizavAction<System::String*>;
    ASSERT_TRUE(Step([&] {
        s_Field->EndEditing();
        s_Field->set_text(System::String::New("Cart"));
        s_Field->ActivateEditing();
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(s_Field->get_isFocused());
    ASSERT_TRUE(Step([&] {
        s_SwitchedField = s_Field;
        s_Field->get_onValueChanged()->AddListener(Switch::Bind<&SwitchFieldOff>());
    }));
    // The keyboard's text reaches the field, whose report switches it off mid-frame.
    ASSERT_TRUE(plat::ui::SystemKeyboard::Type(u"s"));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(Step([&] {
        EXPECT_FALSE(s_Field->get_isFocused());
        EXPECT_FALSE(s_Field->get_gameObject()->get_activeSelf());
        s_Field->get_gameObject()->SetActive(true);
        s_Field->ActivateEditing();
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(s_Field->get_isFocused());
    // Typed and done in one frame: the done keyboard's text is assigned, and its report
    // switches the field off.
    ASSERT_TRUE(plat::ui::SystemKeyboard::Type(u"t"));
    ASSERT_TRUE(plat::ui::SystemKeyboard::PressBarButton(0));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(Step([&] {
        EXPECT_FALSE(s_Field->get_isFocused());
        EXPECT_FALSE(s_Field->get_gameObject()->get_activeSelf());
        s_Field->get_onValueChanged()->RemoveListener(Switch::Bind<&SwitchFieldOff>());
        s_Field->get_gameObject()->SetActive(true);
        s_Field->set_text(System::String::New("Cart"));
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(InputFieldStartup, AFieldWhoseTextViewWasDestroyedWhileEditingDrawsNoCaretAndRaisesNothing)
{
    ZizavEngine::UI::Text* own = nullptr;
    ZizavEngine::UI::Text* spare = nullptr;
    ASSERT_TRUE(Step([&] {
        own = s_Field->get_textView();
        GameObject& label = MakeElement("SpareFieldText", *static_cast<::Transform*>(s_Field->get_transform()->GetCachedPtr()), 0, 0, kSize[0], kSize[1]);
        spare = AddScriptComponent<ZizavEngine::UI::Text>(label);
        spare->UseDefaultFont();
        s_Field->set_textView(spare);
        s_Field->set_text(System::String::New("Cart"));
        s_Field->MoveToEnd(false);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Field->get_isFocused());
    {
        ScopedLogCapture logs;
        ASSERT_TRUE(Step([&] {
            ZizavEngine::Object::DestroyImmediate(spare->get_gameObject());
            // As the blink's next phase asks.
            s_Field->MarkCaretDirty();
        }));
        ASSERT_TRUE(s_Harness->Frames(2));
        for (const CapturedLog& log : logs.Logs())
            ADD_FAILURE() << log.message;
    }
    ASSERT_TRUE(Step([&] { EXPECT_EQ(0, s_Field->get_caretMesh()->get_vertexCount()); }));
    ASSERT_TRUE(Step([&] { s_Field->set_textView(own); }));
}

TEST_F(InputFieldStartup, AFingerOnTheFieldFocusesItThroughTheEventSystem)
{
    // The editing the set-up began takes the focus on the next frame: it is let happen and then
    // ended, or it would focus the field after the end below (run first, it did).
    ASSERT_TRUE(s_Harness->Frames(1));
    InputField::screenKeyboardSupported = nullptr;
    ASSERT_TRUE(Step([] {
        s_Field->EndEditing();
        s_Field->set_text(System::String::New("Cart"));
        ZizavEngine::EventSystems::EventSystem::get_current()->SetSelection(nullptr);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(s_Field->get_isFocused());
    // The field's middle, from the screen's centre (y up) to the game view's points.
    const plat::ui::View* view = shell::GameView();
    const float w = float(ZizavEngine::Screen::get_width()), h = float(ZizavEngine::Screen::get_height());
    const plat::ui::Point at {(w * 0.5f + kPlace[0] + 20.0f) / w * float(view->Bounds().size.width),
        (h * 0.5f - kPlace[1]) / h * float(view->Bounds().size.height)};
    ASSERT_TRUE(s_Harness->Touches({{3, plat::ui::kTouchPhaseBegan, at}}) && s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Touches({{3, plat::ui::kTouchPhaseEnded, at}}) && s_Harness->Frames(3));
    EXPECT_TRUE(s_Field->get_isFocused());
    EXPECT_TRUE(shell::KeyboardIsActive());
    EXPECT_EQ("Cart", shell::KeyboardGetText());
    ASSERT_TRUE(plat::ui::SystemKeyboard::PressBarButton(0));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(s_Field->get_isFocused());
}

TEST_F(InputFieldStartup, UnusualTextNeverBreaksTheField)
{
    const std::u16string texts[] = {
        u"e\u0301\u0301a\u0308",
        u"abc \u05e9\u05dc\u05d5\u05dd def",
        u"\u0627\u0644\u0639\u0631\u0628\u064a\u0629 \u200f!",
        std::u16string(u"\x01\x02\x7f\x1b\0z", 6),
        u"\xd83d\xde00 \xd800 \xdc00",
        u"\uffff\ufeff\u202e",
    };
    for (const std::u16string& text : texts)
        ASSERT_TRUE(Step([&] {
            s_Field->set_text(ZizavEngine::StringOf(text));
            for (std::int32_t key : {276, 276, 275, 278, 279, 8, 127})
                Key(key, 0, EventModifiers::Shift);
            Type(text);
            s_Field->RefreshLabel();
            s_Field->RebuildCaret();
            const std::int32_t n = s_Field->get_text()->get_Length();
            EXPECT_LE(s_Field->get_caretPosition(), n);
            EXPECT_GE(s_Field->get_caretPosition(), 0);
        }));
    ASSERT_TRUE(s_Harness->Frames(2));
}
}

TEST_F(InputFieldStartup, ItsEventsAreStoredWithItsListenersAndLoadUnderTheirFormerNames)
{
    using ZizavEngine::Events::PersistentCall;
    ASSERT_TRUE(Step([] {
        // A field as a scene stores it: a behaviour of the field's script.
        const plat::do2rur::Class& klass = *InputField::StaticClass();
        NuboScript* script = CreateObjectOfType<NuboScript>();
        script->SetName(klass.name);
        script->SetNames(klass.image->fileName.c_str(), klass.nameSpace, klass.name);
        script->Rebuild();
        GameObject& holder = CreateGameObjectWithComponents("StoredField", "RectTransform", nullptr);
        NuboBehaviour* stored = CreateObjectOfType<NuboBehaviour>();
        holder.AttachComponentQuietly(stored);
        stored->SetScript(PPtr<NuboScript>(script), nullptr);
        auto* field = static_cast<InputField*>(stored->GetInstance());
        ASSERT_NE(nullptr, field);
        const auto listen = [](ZizavEngine::Events::ZizavEventBase* event, const char* method) {
            PersistentCall* call = plat::do2rur::New<PersistentCall>();
            call->m_Target = s_Field;
            call->m_MethodName = System::String::New(method);
            event->m_PersistentCalls->m_Calls->Add(call);
        };
        listen(field->get_onValueChanged(), "RefreshLabel");
        listen(field->get_onEditEnded(), "ActivateEditing");
        TypeTree tree(kMemTempAlloc);
        BuildTypeTreeOfObject(*stored, tree, 0);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBytes(*stored, bytes, 0);
        // As older data named them.
        for (const auto& [current, former] : {std::pair {"m_OnValueChanged", "onValueChange"}, std::pair {"m_OnEditEnded", "m_EndEdit"}})
        {
            const int node = tree.FindChild(0, current);
            ASSERT_NE(TypeTree::kNoNode, node) << current;
            const std::string type = tree.Type(node);
            tree.SetNodeNames(node, type.c_str(), former);
        }
        NuboBehaviour* copy = CreateObjectOfType<NuboBehaviour>();
        MemoryCacheReader reader(bytes);
        CheckedReadTransfer transfer(tree, reader, 0, bytes.size(), 0);
        copy->TransferSafeRead(transfer);
        transfer.Finish();
        auto* read = static_cast<InputField*>(copy->GetInstance());
        ASSERT_NE(nullptr, read);
        const auto method = [](ZizavEngine::Events::ZizavEventBase* event) {
            if (event == nullptr || event->m_PersistentCalls == nullptr || event->m_PersistentCalls->m_Calls->Count() != 1)
                return std::string("(none)");
            return Utf8((*event->m_PersistentCalls->m_Calls)[0]->get_methodName());
        };
        EXPECT_EQ("RefreshLabel", method(read->get_onValueChanged()));
        EXPECT_EQ("ActivateEditing", method(read->get_onEditEnded()));
        DestroySingleObject(copy);
        DestroyObjectImmediate(&holder);
        DestroySingleObject(script);
    }));
}

namespace
{
// What the field's value-changed event reported, in order.
std::vector<std::string> s_Reported;
void Report(System::String* value)
{
    s_Reported.push_back(Utf8(value));
}
}

TEST_F(InputFieldStartup, TheTextSetterCleansLimitsAndFiltersTheValueAndReportsEveryAssignmentThatDiffers)
{
    ASSERT_TRUE(Step([] {
        s_Field->EndEditing();
        using Listener = ZizavEngine::Events::ZizavAction<System::String*>;
        Listener* listener = Listener::Bind<&Report>();
        s_Field->get_onValueChanged()->AddListener(listener);
        s_Reported.clear();
        const struct
        {
            InputContentKind kind;
            InputLineMode lineMode;
            std::int32_t limit;
            std::u16string assigned;
            const char* stored;
        } cases[] = {
            {InputContentKind::Plain, InputLineMode::SingleLine, 4, u"abcdefghij", "abcd"},
            // Only the first four are offered to the filter: the rejected ones are not replaced.
            {InputContentKind::WholeNumber, InputLineMode::SingleLine, 4, u"1a2b3c", "12"},
            {InputContentKind::Plain, InputLineMode::SingleLine, 0, u"a\nb\rc", "abc"},
            {InputContentKind::Plain, InputLineMode::MultiLineReturnBreaks, 0, u"a\nb", "a\nb"},
            {InputContentKind::Plain, InputLineMode::MultiLineReturnBreaks, 0, std::u16string(u"x\0y", 3), "xy"},
        };
        for (const auto& c : cases)
        {
            s_Field->set_contentKind(c.kind);
            s_Field->set_lineMode(c.lineMode);
            s_Field->set_maxCharacters(c.limit);
            s_Reported.clear();
            s_Field->set_text(ZizavEngine::StringOf(c.assigned));
            EXPECT_EQ(c.stored, Value());
            EXPECT_EQ(std::vector<std::string> {c.stored}, s_Reported);
            EXPECT_LE(s_Field->get_caretPosition(), s_Field->get_text()->get_Length());
        }
        s_Field->set_maxCharacters(0);
        s_Field->set_lineMode(InputLineMode::SingleLine);
        // Null stores the empty string and reports it; the same value again reports nothing.
        s_Field->set_text(System::String::New("kept"));
        s_Reported.clear();
        s_Field->set_text(nullptr);
        EXPECT_EQ("", Value());
        ASSERT_NE(nullptr, s_Field->get_text());
        s_Field->set_text(System::String::New(""));
        EXPECT_EQ(std::vector<std::string> {""}, s_Reported);
        s_Field->get_onValueChanged()->RemoveListener(listener);
    }));
}

TEST_F(InputFieldStartup, ANewFieldStartsPlainAndOnlyTheFreePresetsSurviveALineModeChange)
{
    ASSERT_TRUE(Step([] {
        GameObject& holder = CreateGameObjectWithComponents("FreshField", "RectTransform", nullptr);
        auto* fresh = AddScriptComponent<InputField>(holder);
        ASSERT_NE(nullptr, fresh);
        EXPECT_EQ(InputContentKind::Plain, fresh->get_contentKind());
        EXPECT_EQ(InputLineMode::SingleLine, fresh->get_lineMode());
        EXPECT_EQ(InputEntryType::Plain, fresh->get_entryType());
        EXPECT_EQ(CharacterFilter::None, fresh->get_characterFilter());
        EXPECT_EQ(u'*', fresh->get_maskChar());
        EXPECT_EQ(0.85f, fresh->get_caretBlinkRate());
        EXPECT_EQ(1, fresh->get_caretWidth());
        EXPECT_EQ(0, fresh->get_maxCharacters());
        EXPECT_EQ("", Utf8(fresh->get_text()));
        EXPECT_FALSE(fresh->get_isFocused());
        fresh->set_useCustomCaretColor(true);
        const ZizavEngine::Color caret = fresh->get_caretColor();
        EXPECT_NEAR(0.196f, caret.r, 0.001f);
        EXPECT_NEAR(0.196f, caret.b, 0.001f);
        EXPECT_EQ(1.0f, caret.a);
        const ZizavEngine::Color selection = fresh->get_selectionColor();
        EXPECT_NEAR(0.659f, selection.r, 0.001f);
        EXPECT_NEAR(0.808f, selection.g, 0.001f);
        EXPECT_EQ(1.0f, selection.b);
        EXPECT_NEAR(0.753f, selection.a, 0.001f);

        const struct
        {
            InputContentKind before;
            InputContentKind after;
        } cases[] = {
            {InputContentKind::Plain, InputContentKind::Plain},
            {InputContentKind::AutoCorrected, InputContentKind::AutoCorrected},
            {InputContentKind::EmailAddress, InputContentKind::Custom},
            {InputContentKind::PinCode, InputContentKind::Custom},
        };
        for (const auto& c : cases)
        {
            fresh->set_lineMode(InputLineMode::SingleLine);
            fresh->set_contentKind(c.before);
            fresh->set_lineMode(InputLineMode::MultiLineReturnBreaks);
            EXPECT_EQ(c.after, fresh->get_contentKind()) << int(c.before);
            EXPECT_TRUE(fresh->get_multiLine());
        }
        // This device's player honours the stored flag.
        fresh->set_hideNativeInputLine(false);
        EXPECT_FALSE(fresh->get_hideNativeInputLine());
        fresh->set_hideNativeInputLine(true);
        EXPECT_TRUE(fresh->get_hideNativeInputLine());
        DestroyObjectImmediate(&holder);
    }));
}

TEST_F(InputFieldStartup, OnceThePressedLookWasShownEveryStateShowsHighlightedUntilEditingEnds)
{
    ZizavEngine::UI::Image* tint = nullptr;
    GameObject* tintObject = nullptr;
    const auto shownRed = [&] { return plat::do2rur::Ref<ZizavEngine::CanvasRenderer>(tint->get_canvasRenderer())->GetColor().r; };
    ASSERT_TRUE(Step([&] {
        GameObject* board = frameprobe::FindSceneRoot(U::kBoard);
        ASSERT_NE(nullptr, board);
        tintObject = &MakeElement("FieldTint", board->GetTransform(), 0, 60, 20, 20);
        tint = AddScriptComponent<ZizavEngine::UI::Image>(*tintObject);
        s_Field->set_targetGraphic(tint);
        s_Field->EndEditing();
        s_Field->ApplyStateTransition(ZizavEngine::UI::SelectionState::Pressed, true);
    }));
    // The default tints: normal white, highlighted 245, pressed 200 of 255.
    const struct
    {
        ZizavEngine::UI::SelectionState asked;
        bool endEditingFirst;
        float shown;
    } steps[] = {
        {ZizavEngine::UI::SelectionState::Normal, false, 245.0f / 255.0f},
        {ZizavEngine::UI::SelectionState::Disabled, false, 245.0f / 255.0f},
        {ZizavEngine::UI::SelectionState::Pressed, false, 245.0f / 255.0f},
        {ZizavEngine::UI::SelectionState::Normal, true, 1.0f},
        {ZizavEngine::UI::SelectionState::Pressed, false, 200.0f / 255.0f},
    };
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(Step([&] { EXPECT_NEAR(200.0f / 255.0f, shownRed(), 1e-3f); }));
    for (const auto& step : steps)
    {
        ASSERT_TRUE(Step([&] {
            // Ending an editing clears the pressed look (ending when not editing does nothing).
            if (step.endEditingFirst)
            {
                s_Field->BeginEditing();
                s_Field->EndEditing();
            }
            s_Field->ApplyStateTransition(step.asked, true);
        }));
        ASSERT_TRUE(s_Harness->Frames(2));
        ASSERT_TRUE(Step([&] { EXPECT_NEAR(step.shown, shownRed(), 1e-3f) << int(step.asked); }));
    }
    ASSERT_TRUE(Step([&] {
        s_Field->EndEditing();
        s_Field->set_targetGraphic(nullptr);
        DestroyObjectImmediate(tintObject);
    }));
}

// The number filters weigh a minus against the selection; the name and address filters look at
// the characters around the index. Gaining the focus selects the whole text.
TEST_F(InputFieldStartup, FiltersWeighTheSelectionAndTheNeighboursAndTheFocusSelectsAll)
{
    struct Case
    {
        CharacterFilter filter;
        const char* text;
        std::int32_t anchor, focus, index;
        char16_t typed;
        char16_t kept;
    };
    const Case cases[] = {
        // Before a leading minus only when the minus is selected.
        {CharacterFilter::WholeNumber, "-12", 0, 0, 0, u'5', 0},
        {CharacterFilter::WholeNumber, "-12", 0, 2, 0, u'5', u'5'},
        {CharacterFilter::WholeNumber, "-12", 2, 0, 0, u'5', u'5'},
        // A minus only at the start, or with the selection reaching it.
        {CharacterFilter::WholeNumber, "12", 2, 2, 2, u'-', 0},
        {CharacterFilter::WholeNumber, "12", 0, 0, 0, u'-', u'-'},
        {CharacterFilter::WholeNumber, "12", 2, 0, 2, u'-', u'-'},
        {CharacterFilter::WholeNumber, "12", 2, 2, 2, u'.', 0},
        {CharacterFilter::DecimalNumber, "1.5", 3, 3, 3, u'.', 0},
        {CharacterFilter::DecimalNumber, "15", 2, 2, 2, u'.', u'.'},
        {CharacterFilter::LettersAndDigits, "ab", 2, 2, 2, u'_', 0},
        // Capitals after a space, small letters elsewhere, one apostrophe, no doubled gaps.
        {CharacterFilter::PersonName, "", 0, 0, 0, u'j', u'J'},
        {CharacterFilter::PersonName, "Jo", 2, 2, 2, u'H', u'h'},
        {CharacterFilter::PersonName, "O'", 2, 2, 2, u'N', u'N'},
        {CharacterFilter::PersonName, "John ", 5, 5, 5, u' ', 0},
        {CharacterFilter::PersonName, "O'n", 3, 3, 3, u'\'', 0},
        {CharacterFilter::PersonName, "Jo n", 2, 2, 2, u'\'', 0},
        {CharacterFilter::PersonName, "Jo", 2, 2, 2, u'1', 0},
        {CharacterFilter::EmailAddress, "a@b", 3, 3, 3, u'@', 0},
        {CharacterFilter::EmailAddress, "ab", 2, 2, 2, u'@', u'@'},
        {CharacterFilter::EmailAddress, "a.", 1, 1, 1, u'.', 0},
        {CharacterFilter::EmailAddress, "ab", 1, 1, 1, u'.', u'.'},
        {CharacterFilter::EmailAddress, "", 0, 0, 0, u'.', u'.'},
        {CharacterFilter::EmailAddress, "a", 1, 1, 1, u' ', 0},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(Step([&] {
            s_Field->EndEditing();
            s_Field->set_characterFilter(CharacterFilter::None);
            s_Field->set_text(System::String::New(c.text));
            s_Field->set_characterFilter(c.filter);
            s_Field->set_selectionAnchorPosition(c.anchor);
            s_Field->set_selectionFocusPosition(c.focus);
            EXPECT_EQ(c.kept, s_Field->FilterCharacter(s_Field->get_text(), c.index, c.typed))
                << int(c.filter) << " \"" << c.text << "\" at " << c.index << " with " << c.anchor << ".." << c.focus << ": " << char(c.typed);
        }));
    ASSERT_TRUE(Step([] {
        s_Field->set_characterFilter(CharacterFilter::None);
        s_Field->set_text(System::String::New("hello"));
        s_Field->BeginEditing();
        s_Field->set_caretPosition(2);
        s_Field->OnFocus();
        EXPECT_EQ(5, s_Field->get_selectionAnchorPosition());
        EXPECT_EQ(0, s_Field->get_selectionFocusPosition());
        EXPECT_EQ("hello", Utf8(s_Field->SelectedText()));
        s_Field->EndEditing();
    }));
}

// In a field whose line break submits, a break in the keyboard's text ends the editing with the
// characters before it, and those are not reported as a change.
TEST_F(InputFieldStartup, AKeyboardLineBreakInASubmittingFieldEndsEditingWithTheTextBeforeIt)
{
    using Listener = ZizavEngine::Events::ZizavAction<System::String*>;
    Listener* listener = Listener::Bind<&Report>();
    InputField::screenKeyboardSupported = nullptr;
    ASSERT_TRUE(Step([&] {
        s_Field->EndEditing();
        s_Field->set_lineMode(InputLineMode::MultiLineReturnSubmits);
        s_Field->set_text(System::String::New("ab"));
        s_Field->get_onValueChanged()->AddListener(listener);
        s_Field->ActivateEditing();
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(s_Field->get_isFocused());
    ASSERT_TRUE(shell::KeyboardExists());
    s_Reported.clear();
    ASSERT_TRUE(plat::ui::SystemKeyboard::Type(u"c\nd"));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(s_Field->get_isFocused());
    EXPECT_EQ("abc", Value());
    EXPECT_TRUE(s_Reported.empty()) << testing::PrintToString(s_Reported);
    ASSERT_TRUE(Step([&] {
        s_Field->get_onValueChanged()->RemoveListener(listener);
        s_Field->set_lineMode(InputLineMode::SingleLine);
    }));
}
}
