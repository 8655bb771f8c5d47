/*
 * Drives the input manager through simulated frames and through its serialized form, then checks
 * axis values, key state and bytes. The frame tests set raw state such as keys, joystick axes or
 * mouse deltas, run ProcessInput and read the axes back by name; a manual clock fixes the step at
 * 1/60 s, so ramps have predictable values. EndFrame drops the per-frame state, so tests that look
 * at that state call the steps themselves instead of the Frame helper. The serialization tests
 * pass hand-built bytes or a type tree to the transfer functions and compare the axes, bytes or
 * nodes that result.
 */
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"

#include "Platform/Core/queues/Clock.h"
#include "PlatformDependent/iPhonePlayer/PlatformTime.h"
#include "Runtime/BaseClasses/ObjectTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Each test gets a fresh time manager and input manager in their global slots, running on the
// fixture's own clock. The input manager is not reset here: its constructor already supplies the
// default axes the tests rely on.
class InputManagerTests : public ObjectSystemTest
{
protected:
    void RegisterManagers() override
    {
        TimeManager::RegisterClass();
        InputManager::RegisterClass();
    }

    void SetUp() override
    {
        // The clock goes in before the startup time is reset, so that elapsed time counts from the
        // manual clock's 50.0 and not from the real one.
        plat::SetClock(&clock);
        ResetTimeSinceStartup();
        ObjectSystemTest::SetUp();
        time = CreateObjectOfType<TimeManager>(kMemManager);
        time->Reset();
        // ProcessInput takes its delta time from the global time manager, so this slot must be
        // filled before any axis update runs.
        SetGlobalManager(kTimeManagerSlot, time);
        input = CreateObjectOfType<InputManager>(kMemManager);
        SetGlobalManager(kInputManagerSlot, input);
        // Past the first frames after the reset, every frame lasts what the clock says.
        time->Update();
        time->Update();
    }

    void TearDown() override
    {
        ObjectSystemTest::TearDown();
        // The clock is a member of the fixture, so it has to be uninstalled before the fixture is
        // destroyed, or the platform layer would keep a dangling pointer. The startup time is then
        // reset again so that it no longer refers to the manual clock.
        plat::SetClock(nullptr);
        ResetTimeSinceStartup();
    }

    // One frame of 1/60 s: time, axes, end of frame.
    void Frame()
    {
        // The order matters: the time update gives ProcessInput this frame's delta, and EndFrame
        // comes last so that key changes made before the call are still visible to the axis
        // update.
        clock.Advance(1.0 / 60.0);
        time->Update();
        input->ProcessInput();
        input->EndFrame();
    }

    // Takes the key by name, so these tests also go through StringToKey. A misspelled name would
    // map to key 0, which SetKeyState ignores.
    void Key(const char* name, bool down) { input->SetKeyState(StringToKey(name), down); }

    plat::ManualClock clock {50.0};
    TimeManager* time = nullptr;
    InputManager* input = nullptr;
};

TEST_F(InputManagerTests, ConstructionMakesTheDefaultAxes)
{
    // Names repeat on purpose: "Horizontal" is row 0 for the keyboard and row 9 for the joystick,
    // and "Submit" has two rows. The order is part of the check, since the tests address rows by
    // index.
    const char* names[] = {"Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Mouse X", "Mouse Y",
        "Mouse ScrollWheel", "Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump",
        "Submit", "Submit", "Cancel"};
    const auto& axes = input->GetAxes();
    ASSERT_EQ(18u, axes.size());
    for (size_t i = 0; i < axes.size(); ++i)
    {
        EXPECT_STREQ(names[i], axes[i].GetName().c_str());
        EXPECT_EQ(HashAxisName(names[i]), axes[i].GetNameHash());
        EXPECT_EQ(0, axes[i].joyNum);
        EXPECT_TRUE(axes[i].descriptiveName.empty());
    }
    const InputAxis& horizontal = axes[0];
    EXPECT_EQ(kKeyRightArrow, horizontal.positiveButton);
    EXPECT_EQ(kKeyLeftArrow, horizontal.negativeButton);
    EXPECT_EQ('d', horizontal.altPositiveButton);
    EXPECT_EQ('a', horizontal.altNegativeButton);
    EXPECT_EQ(3.0f, horizontal.gravity);
    EXPECT_EQ(3.0f, horizontal.sensitivity);
    EXPECT_TRUE(horizontal.snap);
    EXPECT_EQ(kKeyMouse0, axes[2].altPositiveButton);
    EXPECT_EQ(1000.0f, axes[2].gravity);
    // In the default rows type 1 reads the mouse deltas and type 2 a joystick axis; the axis
    // number picks the component, 0 and 1 for mouse x and y and 2 for the scroll wheel.
    EXPECT_EQ(1, axes[7].type);
    EXPECT_EQ(1, axes[7].axis);
    EXPECT_EQ(2, axes[8].axis);
    EXPECT_EQ(0.0f, axes[8].dead);
    EXPECT_EQ(2, axes[10].type);
    EXPECT_TRUE(axes[10].invert);
    EXPECT_EQ(0.19f, axes[10].dead);
    EXPECT_EQ(kKeyJoystickButton0 + 3, axes[14].positiveButton);
    EXPECT_EQ(StringToKey("enter"), axes[16].positiveButton);
    EXPECT_EQ(kKeySpace, axes[16].altPositiveButton);
    EXPECT_EQ(kKeyEscape, axes[17].positiveButton);
    EXPECT_EQ(kKeyJoystickButton0 + 1, axes[17].altPositiveButton);
    EXPECT_TRUE(input->GetSimulateMouseWithTouches());
    EXPECT_FALSE(input->GetQuitRequested());
    EXPECT_FALSE(input->GetQuitRequestedNow());
    EXPECT_TRUE(input->IsTouchSupported());
}

TEST_F(InputManagerTests, HeldKeyRampsTheAxisAndTheOppositeKeySnapsItBack)
{
    Key("right", true);
    // With sensitivity 3 a held key moves the axis by 3 / 60 = 0.05 a frame, so six frames give
    // 0.3, while the raw value is at full deflection at once.
    for (int i = 0; i < 6; ++i)
        Frame();
    EXPECT_NEAR(0.3f, input->GetAxis("Horizontal"), 1e-5);
    EXPECT_EQ(1.0f, input->GetAxisRaw("Horizontal"));

    // Both changes land before the same frame, so the update sees only the left key. Because the
    // axis snaps, that frame ends at exactly 0, and the ramp the other way shows from the next
    // frame as -0.05.
    Key("right", false);
    Key("left", true);
    Frame();
    EXPECT_EQ(0.0f, input->GetAxis("Horizontal"));
    EXPECT_EQ(-1.0f, input->GetAxisRaw("Horizontal"));
    Frame();
    EXPECT_NEAR(-0.05f, input->GetAxis("Horizontal"), 1e-5);

    // Held long enough, the value stops at -1.
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_EQ(-1.0f, input->GetAxis("Horizontal"));
}

TEST_F(InputManagerTests, ReleasedKeyFallsBackToZeroByGravity)
{
    Key("d", true);
    // Four frames up give 0.2, and one frame of gravity 3 takes 0.05 off again, leaving 0.15.
    for (int i = 0; i < 4; ++i)
        Frame();
    Key("d", false);
    Frame();
    EXPECT_NEAR(0.15f, input->GetAxis("Horizontal"), 1e-5);
    EXPECT_EQ(0.0f, input->GetAxisRaw("Horizontal"));
    // Three frames would bring 0.15 to 0; the fourth shows that gravity stops at 0 and does not
    // carry the value past it.
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(0.0f, input->GetAxis("Horizontal"));
}

TEST_F(InputManagerTests, BothDirectionsHeldKeepTheValue)
{
    Key("w", true);
    Frame();
    // The value after one frame is 0.05. With both keys held the raw value cancels to 0, yet
    // gravity does not pull the smoothed value down.
    float value = input->GetAxis("Vertical");
    Key("s", true);
    Frame();
    EXPECT_EQ(value, input->GetAxis("Vertical"));
    EXPECT_EQ(0.0f, input->GetAxisRaw("Vertical"));
}

TEST_F(InputManagerTests, JoystickAxesUseTheDeadZoneAndInvert)
{
    // The default joystick rows have joyNum 0 and read the combined row, so input from joystick 1
    // and joystick 3 both arrive. The dead zone is cut off and the rest rescaled: (0.5 - 0.19) /
    // 0.81 is about 0.383. The vertical row is inverted, which turns 1 into -1.
    input->SetJoystickAxis(1, 0, 0.5f);
    input->SetJoystickAxis(3, 1, 1.0f);
    Frame();
    EXPECT_FLOAT_EQ((0.5f - 0.19f) / 0.81f, input->GetAxis("Horizontal"));
    EXPECT_FLOAT_EQ((0.5f - 0.19f) / 0.81f, input->GetAxisRaw("Horizontal"));
    EXPECT_EQ(0.5f, input->GetJoystickAxis(0, 0));
    EXPECT_EQ(-1.0f, input->GetAxis("Vertical"));

    // Inside the dead zone the value is 0; beyond full deflection it stays at 1.
    input->SetJoystickAxis(1, 0, 0.1f);
    Frame();
    EXPECT_EQ(0.0f, input->GetAxis("Horizontal"));
    // Rescaling 3.0 gives about 3.47, which is clamped to 1.
    input->SetJoystickAxis(1, 0, 3.0f);
    Frame();
    EXPECT_EQ(1.0f, input->GetAxis("Horizontal"));
}

TEST_F(InputManagerTests, CombinedJoystickRowTakesTheLargestMagnitude)
{
    // Joysticks 2 and 4 tie at magnitude 0.8 with opposite signs. The lower row wins the tie, and
    // the combined value keeps its sign, so the result is -0.8.
    input->SetJoystickAxis(1, 5, 0.5f);
    input->SetJoystickAxis(2, 5, -0.8f);
    input->SetJoystickAxis(4, 5, 0.8f);
    // Row 0 is filled by ProcessInput, so it has to run before the combined value is read.
    input->ProcessInput();
    EXPECT_EQ(-0.8f, input->GetJoystickAxis(0, 5));
    // Out of range writes are ignored.
    input->SetJoystickAxis(17, 0, 1.0f);
    input->SetJoystickAxis(0, 28, 1.0f);
    input->SetJoystickAxis(-1, 0, 1.0f);
    // Reading outside the table gives 0 in the same way as writing there does nothing.
    EXPECT_EQ(0.0f, input->GetJoystickAxis(17, 0));
}

TEST_F(InputManagerTests, GetAxisPicksTheKeyboardOrTheJoystickRowByMagnitude)
{
    input->SetJoystickAxis(1, 0, 0.5f);
    Key("right", true);
    Frame();
    // Keyboard 0.05, joystick 0.383: the joystick wins.
    EXPECT_FLOAT_EQ((0.5f - 0.19f) / 0.81f, input->GetAxis("Horizontal"));
    EXPECT_EQ(1.0f, input->GetAxisRaw("Horizontal"));
    // Ten more frames bring the keyboard row to 11 * 0.05 = 0.55, which now exceeds the joystick's
    // 0.383, so the same name answers from the other row.
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_NEAR(0.55f, input->GetAxis("Horizontal"), 1e-5);
    EXPECT_EQ(0.0f, input->GetAxis("No Such Axis"));
    EXPECT_FALSE(input->GetButtonDown("No Such Axis"));
}

TEST_F(InputManagerTests, PressAndReleaseWithinOneFrameStillCounts)
{
    // The release clears the held bit, but the down bit stays until EndFrame, and GetKey accepts
    // either. A tap shorter than a frame therefore still reaches the axes.
    Key("space", true);
    Key("space", false);
    EXPECT_TRUE(input->GetButtonDown("Jump"));
    EXPECT_TRUE(input->GetKey(kKeySpace));
    EXPECT_TRUE(input->GetKeyUp(kKeySpace));
    // The frame is spelled out because Frame would call EndFrame before the axes and the key state
    // could be compared on either side of it.
    clock.Advance(1.0 / 60.0);
    time->Update();
    input->ProcessInput();
    EXPECT_EQ(1.0f, input->GetAxis("Jump"));
    EXPECT_EQ(1.0f, input->GetAxisRaw("Submit"));
    input->EndFrame();
    EXPECT_FALSE(input->GetButtonDown("Jump"));
    EXPECT_FALSE(input->GetKey(kKeySpace));
}

TEST_F(InputManagerTests, KeyStateMarksChangesOnly)
{
    input->SetKeyState(kKeyMouse0, true);
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    input->EndFrame();
    // Pressing a key that is already held, as key repeat does, must not mark it as down again.
    input->SetKeyState(kKeyMouse0, true);
    EXPECT_FALSE(input->GetMouseButtonDown(0));
    EXPECT_TRUE(input->GetMouseButton(0));
    EXPECT_FALSE(input->GetButtonDown("Fire1"));
    input->SetKeyState(kKeyMouse0, false);
    EXPECT_TRUE(input->GetMouseButtonUp(0));
    input->EndFrame();
    // The same holds for a release: the key is already up, so no second up mark appears.
    input->SetKeyState(kKeyMouse0, false);
    EXPECT_FALSE(input->GetMouseButtonUp(0));

    // Codes outside 1 .. 669 change nothing.
    for (int key : {0, -5, 670, 5000})
    {
        input->SetKeyState(key, true);
        EXPECT_FALSE(input->GetKey(key));
    }
    // The mouse button was released above and the invalid codes were dropped, so no bit may be
    // left in the whole set.
    const uint32_t* held = input->GetKeysHeld();
    for (int w = 0; w < InputManager::kKeyWords; ++w)
        EXPECT_EQ(0u, held[w]);
    input->SetKeyState(kKeyLeftControl, true);
    // The left ctrl key has code 306, so it is bit 18 of word 9: 9 * 32 = 288 and 306 - 288 = 18.
    EXPECT_EQ(1u << (kKeyLeftControl % 32), input->GetKeysHeld()[kKeyLeftControl / 32]);
    EXPECT_TRUE(input->GetButtonDown("Fire1"));
}

TEST_F(InputManagerTests, MouseAxesReadTheDeltas)
{
    // Each delta comes out as a tenth of its size. The wheel axis uses the vertical component, 1.5
    // giving 0.15, and ignores the 5.0 beside it.
    input->SetMouseDelta(Vector2f(2.0f, -3.0f));
    input->SetMouseScrollDelta(Vector2f(5.0f, 1.5f));
    input->ProcessInput();
    EXPECT_FLOAT_EQ(0.2f, input->GetAxis("Mouse X"));
    EXPECT_FLOAT_EQ(-0.3f, input->GetAxis("Mouse Y"));
    EXPECT_FLOAT_EQ(0.15f, input->GetAxis("Mouse ScrollWheel"));
    EXPECT_FLOAT_EQ(0.15f, input->GetAxisRaw("Mouse ScrollWheel"));
    input->EndFrame();
    EXPECT_EQ(Vector2f(0, 0), input->GetMouseDelta());
    EXPECT_EQ(Vector2f(0, 0), input->GetMouseScrollDelta());
}

TEST_F(InputManagerTests, ResetInputStateClearsEverything)
{
    Key("up", true);
    input->SetJoystickAxis(2, 3, 0.7f);
    input->SetMouseDelta(Vector2f(1, 1));
    Frame();
    // The axis must have left 0 first, or the check after the reset would pass without proving
    // anything.
    ASSERT_NE(0.0f, input->GetAxis("Vertical"));
    input->ResetInputState();
    EXPECT_EQ(0.0f, input->GetAxis("Vertical"));
    EXPECT_FALSE(input->GetKey(kKeyUpArrow));
    EXPECT_EQ(0.0f, input->GetJoystickAxis(2, 3));
    EXPECT_EQ(Vector2f(0, 0), input->GetMouseDelta());
}

TEST_F(InputManagerTests, ResetRestoresTheDefaultAxes)
{
    // Replaces the defaults with a single foreign axis, so that 18 rows afterwards can only come
    // from a list that was emptied and rebuilt, not appended to.
    input->GetAxes().clear();
    input->GetAxes().push_back(InputAxis("Only"));
    input->SetCompositionString(EngineString("abc"));
    input->Reset();
    EXPECT_EQ(18u, input->GetAxes().size());
    EXPECT_TRUE(input->GetCompositionString().empty());
}

TEST_F(InputManagerTests, QuitRequestSetsBothFlags)
{
    input->RequestQuit();
    EXPECT_TRUE(input->GetQuitRequested());
    EXPECT_TRUE(input->GetQuitRequestedNow());
}

TEST(InputAxis, NameHashIsFNV1a)
{
    // Fixed 32-bit results pin the seed, the prime and the byte order of the hash, so a change to
    // any of them shows here.
    EXPECT_EQ(0x811c9dc5u, HashAxisName(""));
    EXPECT_EQ(0xe40c292cu, HashAxisName("a"));
    EXPECT_EQ(0xbf9cf968u, HashAxisName("foobar"));
    InputAxis axis;
    EXPECT_EQ(0.001f, axis.dead);
    EXPECT_EQ(0.1f, axis.sensitivity);
    EXPECT_EQ(0, axis.type);
}

// Builds a serialized InputManager byte by byte from the format: strings are a length,
// the bytes and padding to 4; bools are bytes, padded after the pair.
class Bytes
{
public:
    void Int(int32_t v) { Raw(&v, 4); }
    void Float(float v) { Raw(&v, 4); }
    void Byte(uint8_t v) { Raw(&v, 1); }
    // For example "space" takes 4 bytes of length, 5 of text and 3 of padding, 12 in all; an empty
    // string is just its zero length.
    void String(const char* s)
    {
        Int(static_cast<int32_t>(std::strlen(s)));
        Raw(s, std::strlen(s));
        Align();
    }
    // Pads relative to the start of the buffer, so the data must be built in one piece from offset
    // 0.
    void Align()
    {
        while (data.size() % 4)
            data.push_back(0);
    }
    std::vector<uint8_t> data;

private:
    // Copies memory as it lies, so numbers have the byte order of the machine that runs the test.
    void Raw(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        data.insert(data.end(), b, b + n);
    }
};

// Appends one axis in the order in which the fields are transferred. The key names run negative
// before positive, and the numbers differ from each other so that swapped fields would show up.
void AppendAxis(Bytes& b, const char* name, const char* negative, const char* positive, const char* altNegative, const char* altPositive)
{
    b.String(name);
    b.String("desc");
    b.String("");
    b.String(negative);
    b.String(positive);
    b.String(altNegative);
    b.String(altPositive);
    b.Float(2.0f);
    b.Float(0.25f);
    b.Float(4.0f);
    b.Byte(1);
    b.Byte(0);
    b.Align();
    b.Int(2);
    b.Int(5);
    b.Int(3);
}

TEST_F(InputManagerTests, ReadsTheBinaryFormatAndMapsKeyNames)
{
    Bytes b;
    // The array starts with its element count; the two axes read here replace the 18 defaults.
    b.Int(2);
    AppendAxis(b, "Steer", "left", "no such key", "", "joystick 3 button 4");
    AppendAxis(b, "Boost", "", "space", "A", "");
    BinaryReadTransfer reader(b.data.data(), b.data.size(), 0);
    input->TransferRead(reader);
    EXPECT_FALSE(reader.HasOverrun());
    // Ending exactly at the last byte shows that no field was skipped or read with the wrong size.
    EXPECT_EQ(b.data.size(), reader.GetPosition());

    const auto& axes = input->GetAxes();
    ASSERT_EQ(2u, axes.size());
    EXPECT_STREQ("Steer", axes[0].GetName().c_str());
    EXPECT_EQ(HashAxisName("Steer"), axes[0].GetNameHash());
    EXPECT_STREQ("desc", axes[0].descriptiveName.c_str());
    EXPECT_EQ(kKeyLeftArrow, axes[0].negativeButton);
    // A name that is not in the table becomes key 0, meaning no key, rather than an error. The
    // upper-case "A" of the second axis ends the same way, since only lower-case letters are
    // named.
    EXPECT_EQ(0, axes[0].positiveButton);
    EXPECT_EQ(0, axes[0].altNegativeButton);
    EXPECT_EQ(350 + 2 * 20 + 4, axes[0].altPositiveButton);
    EXPECT_EQ(2.0f, axes[0].gravity);
    EXPECT_EQ(0.25f, axes[0].dead);
    EXPECT_EQ(4.0f, axes[0].sensitivity);
    EXPECT_TRUE(axes[0].snap);
    EXPECT_FALSE(axes[0].invert);
    EXPECT_EQ(2, axes[0].type);
    EXPECT_EQ(5, axes[0].axis);
    EXPECT_EQ(3, axes[0].joyNum);
    EXPECT_EQ(0, axes[1].altNegativeButton);
    EXPECT_EQ(HashAxisName("Boost"), axes[1].GetNameHash());
}

TEST_F(InputManagerTests, WritesTheSameBytesItReads)
{
    Bytes b;
    b.Int(1);
    // A byte-for-byte match needs key names that survive the trip to a code and back, so only
    // known or empty names are used.
    AppendAxis(b, "Steer", "left", "", "", "joystick 3 button 4");
    BinaryReadTransfer reader(b.data.data(), b.data.size(), 0);
    input->TransferRead(reader);

    dynamic_array<uint8_t> written;
    BinaryWriteTransfer writer(written, 0);
    input->TransferWrite(writer);
    ASSERT_EQ(b.data.size(), written.size());
    EXPECT_EQ(0, std::memcmp(b.data.data(), written.data(), written.size()));

    // Codes without a name (or out of the table) are written as empty names.
    input->GetAxes()[0].negativeButton = 'A';
    input->GetAxes()[0].positiveButton = 900;
    written.clear();
    BinaryWriteTransfer again(written, 0);
    input->TransferWrite(again);
    BinaryReadTransfer back(written.data(), written.size(), 0);
    input->TransferRead(back);
    EXPECT_EQ(0, input->GetAxes()[0].negativeButton);
    EXPECT_EQ(0, input->GetAxes()[0].positiveButton);
}

TEST_F(InputManagerTests, TypeTreeNamesTheFieldsInOrder)
{
    TypeTree tree;
    TypeTreeBuildTransfer builder(tree, 0);
    input->TransferGenerateTypeTree(builder);
    std::vector<std::string> fields;
    int data = -1;
    for (int i = 0; i < tree.NodeCount(); ++i)
    {
        if (std::string(tree.Type(i)) == "InputAxis")
            data = i;
    }
    ASSERT_GE(data, 0);
    EXPECT_STREQ("data", tree.Name(data));
    EXPECT_EQ(3, tree.Node(data).m_Version);
    // Node 0 is the manager itself, with the version that its Transfer sets.
    EXPECT_EQ(2, tree.Node(0).m_Version);
    for (int child = tree.FirstChild(data); child != TypeTree::kNoNode; child = tree.NextSibling(child))
        fields.push_back(std::string(tree.Name(child)) + ":" + tree.Type(child));
    const std::vector<std::string> expected = {
        "m_Name:string",
        "descriptiveName:string",
        "descriptiveNegativeName:string",
        "negativeButton:string",
        "positiveButton:string",
        "altNegativeButton:string",
        "altPositiveButton:string",
        "gravity:float",
        "dead:float",
        "sensitivity:float",
        "snap:bool",
        "invert:bool",
        "type:int",
        "axis:int",
        "joyNum:int",
    };
    EXPECT_EQ(expected, fields);
    // The axes are node 1, directly after the root, so the base class adds no field ahead of them.
    EXPECT_STREQ("m_Axes", tree.Name(1));
    EXPECT_STREQ("vector", tree.Type(1));
}

TEST_F(InputManagerTests, CheckedReadOfOldSettingsAddsSubmitAndCancel)
{
    // Keeps only "Horizontal", "Vertical" and "Fire1", so that rows added by the read are easy to
    // tell from stored ones.
    input->GetAxes().resize(3);
    TypeTree tree;
    TypeTreeBuildTransfer builder(tree, 0);
    input->TransferGenerateTypeTree(builder);
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer writer(bytes, 0);
    input->TransferWrite(writer);

    for (int version : {2, 1})
    {
        // The bytes are the same in both rounds; only the version in the tree changes. Version 2
        // leaves the three axes alone, while version 1 appends three more behind them.
        tree.Node(0).m_Version = version;
        InputManager* loaded = CreateObjectOfType<InputManager>(kMemManager);
        CheckedReadTransfer reader(tree, bytes.data(), bytes.size(), 0);
        loaded->TransferSafeRead(reader);
        const auto& axes = loaded->GetAxes();
        if (version == 2)
        {
            EXPECT_EQ(3u, axes.size());
        }
        else
        {
            ASSERT_EQ(6u, axes.size());
            EXPECT_STREQ("Submit", axes[3].GetName().c_str());
            EXPECT_STREQ("Submit", axes[4].GetName().c_str());
            EXPECT_STREQ("Cancel", axes[5].GetName().c_str());
            EXPECT_EQ(kKeyEscape, axes[5].positiveButton);
        }
        EXPECT_STREQ("Horizontal", axes[0].GetName().c_str());
        EXPECT_EQ(kKeyRightArrow, axes[0].positiveButton);
        EXPECT_EQ(HashAxisName("Fire1"), axes[2].GetNameHash());
        DestroySingleObject(loaded);
    }
}
}
