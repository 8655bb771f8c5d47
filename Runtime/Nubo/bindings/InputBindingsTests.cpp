/*
 * Drives the script-side Input class against a real InputManager placed in its global slot. Each
 * test sets state on the engine side, through the manager or the touch table, then reads it back
 * through script calls, so the bindings are checked along with the conversions on the way. Calls
 * expected to raise go through RaisedByInput, which turns the exception into plain values to
 * compare. Frames advance only when a test calls EndFrame.
 */
#include "Platform/ScriptRuntime/ManagedException.h"
#include "PlatformDependent/iPhonePlayer/TouchInput.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Scripts/Engine/Input.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Platform/ScriptRuntime/Api.h"

#include <cstring>
#include <functional>
#include <string>

namespace
{
using ZizavEngine::Input;

// Both strings stay empty when nothing was raised, so {} stands for a quiet call, and one equality
// covers class and message together.
struct RaisedByCall
{
    std::string className;
    std::string message;
    bool operator==(const RaisedByCall&) const = default;
};

// Only ManagedException is caught; anything else thrown passes on to the test framework. An
// exception with a null message gives an empty text.
RaisedByCall RaisedByInput(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        System::String* message = e.Get()->get_Message();
        return {do2rur_class_get_name(do2rur_object_get_class(e.Get())), message != nullptr ? message->ToUtf8() : std::string()};
    }
    return {};
}

System::String* InputText(const char* text)
{
    return System::String::New(text);
}

class InputBindingsTests : public NuboTest
{
protected:
    void RegisterTestClasses() override
    {
        NuboTest::RegisterTestClasses();
        InputManager::RegisterClass();
    }

    // The manager has to be in its slot before a script call is made, or the bindings would answer
    // with their no-manager defaults. Touches live outside the fixture, so they are cleared here
    // and in TearDown to keep them from reaching another test.
    void SetUp() override
    {
        NuboTest::SetUp();
        input = CreateObjectOfType<InputManager>(kMemManager);
        SetGlobalManager(kInputManagerSlot, input);
        ResetTouchInput();
    }

    void TearDown() override
    {
        ResetTouchInput();
        NuboTest::TearDown();
    }

    // Stores the value straight in the axis, so reads can be checked without device input. Names
    // may repeat, as each call appends another entry.
    void AddAxis(const char* name, float value)
    {
        InputAxis axis(name);
        axis.type = InputAxis::kJoystickAxis;
        axis.value = value;
        input->GetAxes().push_back(axis);
    }

    InputManager* input = nullptr;
};

TEST_F(InputBindingsTests, KeyCodesOutsideTheRangeRaiseAndNoKeyReadsUp)
{
    const RaisedByCall invalid {"ArgumentException", "Invalid KeyCode enum."};
    // The rows sit on the edges of the range: 1 and 669 pass, 670 and -1 raise, and 0 is quiet as
    // no key. When a call raises, the EXPECT_FALSE around it is never evaluated, so those rows
    // rest on the exception alone.
    struct Case
    {
        int32_t key;
        RaisedByCall expected;
    } cases[] = {{0, {}}, {1, {}}, {669, {}}, {670, invalid}, {-1, invalid}, {100000, invalid}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(RaisedByInput([&] { EXPECT_FALSE(Input::GetKeyDownInt(c.key)); }), c.expected) << c.key;
        EXPECT_EQ(RaisedByInput([&] { EXPECT_FALSE(Input::GetKeyUpInt(c.key)); }), c.expected) << c.key;
    }
}

TEST_F(InputBindingsTests, KeysReadTheFramesDownAndUpSets)
{
    input->SetKeyState(kKeySpace, true);
    EXPECT_TRUE(Input::GetKeyDown(ZizavEngine::KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUp(ZizavEngine::KeyCode::Space));
    // Ending the frame clears the went-down mark although the key has not been released, so the
    // release below falls in a later frame.
    input->EndFrame();
    EXPECT_FALSE(Input::GetKeyDown(ZizavEngine::KeyCode::Space));
    input->SetKeyState(kKeySpace, false);
    EXPECT_TRUE(Input::GetKeyUp(ZizavEngine::KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(InputText("space")));
    // A known name whose key was not released reads false and does not raise.
    EXPECT_FALSE(Input::GetKeyUp(InputText("escape")));
}

TEST_F(InputBindingsTests, UnknownKeyNamesRaiseWithTheName)
{
    for (const char* name : {"", "warp drive"})
        EXPECT_EQ(RaisedByInput([&] { Input::GetKeyUp(InputText(name)); }), (RaisedByCall {"ArgumentException", std::string("Input Key named: ") + name + " is unknown"})) << name;
}

TEST_F(InputBindingsTests, MouseButtonsZeroToSixAreTheirKeysAndOthersRaise)
{
    const RaisedByCall invalid {"ArgumentException", "Invalid mouse button index."};
    for (int32_t button : {7, -1})
    {
        EXPECT_EQ(RaisedByInput([&] { Input::GetMouseButton(button); }), invalid) << button;
        EXPECT_EQ(RaisedByInput([&] { Input::GetMouseButtonDown(button); }), invalid) << button;
        EXPECT_EQ(RaisedByInput([&] { Input::GetMouseButtonUp(button); }), invalid) << button;
    }
    input->SetKeyState(kKeyMouse0 + 6, true);
    EXPECT_TRUE(Input::GetMouseButton(6));
    EXPECT_TRUE(Input::GetMouseButtonDown(6));
    // Button 5 is next to the pressed one, so this would catch an index that is off by one.
    EXPECT_FALSE(Input::GetMouseButton(5));
    // Pressed and released within one frame: still held in that frame.
    input->SetKeyState(kKeyMouse0, true);
    input->SetKeyState(kKeyMouse0, false);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    input->EndFrame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputBindingsTests, AxesOfOneNameGiveTheValueFarthestFromZero)
{
    input->GetAxes().clear();
    AddAxis("Tilt", 0.4f);
    AddAxis("Tilt", -0.7f);
    // Both values are equally far from zero, and 0.5, added first, is the expected answer. For
    // Tilt, 0.7 beats 0.4 in size and the sign is kept.
    AddAxis("Lean", 0.5f);
    AddAxis("Lean", -0.5f);
    EXPECT_EQ(Input::GetAxis(InputText("Tilt")), -0.7f);
    EXPECT_EQ(Input::GetAxisRaw(InputText("Tilt")), -0.7f);
    EXPECT_EQ(Input::GetAxis(InputText("Lean")), 0.5f);
    EXPECT_EQ(Input::GetAxis(InputText("Nowhere")), 0.0f);
    EXPECT_FALSE(Input::GetButtonDown(InputText("Nowhere")));
}

TEST_F(InputBindingsTests, ButtonsByNameReadTheirKeysWentDown)
{
    // The default axes have "Jump" on the space key.
    input->Reset();
    EXPECT_FALSE(Input::GetButtonDown(InputText("Jump")));
    input->SetKeyState(kKeySpace, true);
    EXPECT_TRUE(Input::GetButtonDown(InputText("Jump")));
}

TEST_F(InputBindingsTests, TheFramesTouchesReadByIndexAndAsASnapshot)
{
    EXPECT_EQ(Input::get_touchCount(), 0);
    plat::do2rur::Array<ZizavEngine::Touch>* none = Input::get_touches();
    // With no touches the result is an empty array, not null, so its length can be read without a
    // check.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Length(), 0);
    EXPECT_EQ(RaisedByInput([] { Input::GetTouch(0); }), (RaisedByCall {"ArgumentException", "Index out of bounds."}));

    ::Touch records[2];
    records[0].fingerId = 3;
    records[0].position = Vector2f(10, 20);
    records[0].deltaPosition = Vector2f(1, -2);
    records[0].phase = ::Touch::kMoved;
    records[0].tapCount = 2;
    records[1].fingerId = 7;
    records[1].position = Vector2f(300, 400);
    records[1].phase = ::Touch::kBegan;
    records[1].type = ::Touch::kStylus;
    records[1].azimuthAngle = 0.5f;
    PublishTouchesForTests(records, 2);

    ASSERT_EQ(Input::get_touchCount(), 2);
    plat::do2rur::Array<ZizavEngine::Touch>* touches = Input::get_touches();
    ASSERT_EQ(touches->Length(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        const ZizavEngine::Touch one = Input::GetTouch(i);
        // ::Touch is the engine's record and ZizavEngine::Touch the script's. Comparing bytes
        // shows that their layouts agree and that the single read and the array carry the same
        // data.
        EXPECT_EQ(std::memcmp(&one, &records[i], sizeof(one)), 0) << i;
        EXPECT_EQ(std::memcmp(&(*touches)[i], &one, sizeof(one)), 0) << i;
    }
    // Equal bytes do not prove that an accessor reads the right field, so the values set above are
    // also read back by name.
    const ZizavEngine::Touch first = Input::GetTouch(0);
    EXPECT_EQ(first.get_fingerId(), 3);
    EXPECT_EQ(first.get_position().x, 10.0f);
    EXPECT_EQ(first.get_deltaPosition().y, -2.0f);
    EXPECT_EQ(first.get_phase(), ZizavEngine::TouchPhase::Moved);
    EXPECT_EQ(first.get_tapCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).get_type(), ZizavEngine::TouchType::Stylus);
    // With two touches, 2 is the first index past the end.
    for (int32_t index : {2, -1})
        EXPECT_EQ(RaisedByInput([&] { Input::GetTouch(index); }), (RaisedByCall {"ArgumentException", "Index out of bounds."})) << index;
}

TEST_F(InputBindingsTests, MouseCompositionAndTheDeviceAnswers)
{
    input->SetMousePosition(Vector2f(12.5f, 40));
    input->SetMouseScrollDelta(Vector2f(0, -3));
    const ZizavEngine::Vector3 mouse = Input::get_mousePosition();
    EXPECT_EQ(mouse.x, 12.5f);
    EXPECT_EQ(mouse.y, 40.0f);
    EXPECT_EQ(mouse.z, 0.0f);
    EXPECT_EQ(Input::get_mouseScrollDelta().y, -3.0f);
    EXPECT_FALSE(Input::get_mousePresent());
    EXPECT_TRUE(Input::get_touchSupported());

    // The mode travels as a plain integer: 77 must come back as 77, neither clamped nor rejected.
    Input::set_imeCompositionMode(static_cast<ZizavEngine::IMECompositionMode>(77));
    EXPECT_EQ(static_cast<int32_t>(Input::get_imeCompositionMode()), 77);
    input->SetCompositionString(EngineString("kana"));
    EXPECT_EQ(Input::get_compositionString()->ToUtf8(), "kana");
    // The position is set through script, then x is read through script and y from the manager
    // itself, so a value that never reached the manager would show.
    Input::set_compositionCursorPos(ZizavEngine::Vector2 {4, 5});
    EXPECT_EQ(Input::get_compositionCursorPos().x, 4.0f);
    EXPECT_EQ(input->GetCompositionCursorPos().y, 5.0f);
}
}
