/*
 * Runs PlayerLoop against a table filled with recording callbacks and compares what ran with
 * expected lists and counts. The recorders append to function-local static vectors, which the
 * fixtures clear in SetUp because the loop's own state is process-wide too. The render tests put a
 * fake device behind the core callbacks, so presents, recoveries and device-loss notices can be
 * counted frame by frame. The last part attaches a real behaviour to check the order of script
 * updates within a frame.
 */
#include "Runtime/Player/PlayerLoop.h"

#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/CallbackArray.h"
#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Player/CorePlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerTesting.h"

#include <stdexcept>
#include <utility>

namespace
{
// Table entries are plain function pointers and cannot carry a target of their own, so the
// recorders share this list.
std::vector<int>& Calls()
{
    static std::vector<int> calls;
    return calls;
}

// The slot number is a template argument because a callback takes no parameters; each N yields a
// function with its own address.
template<int N>
void RecordSlot()
{
    Calls().push_back(N);
}

// The fold writes entries 0 to N-1. Passing kSlotCount leaves the hooks from 116 up untouched,
// while kEntryCount fills them as well.
template<int... N>
void FillAll(std::integer_sequence<int, N...>)
{
    ((gPlayerLoopCallbacks.entries[N] = &RecordSlot<N>), ...);
}

// Written out from the frame's documented order, independently of the loop's tables.
const std::vector<int> kEarly = {0, 1, 3, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 36, 28, 29, 30, 31, 32, 33, 34, 35, 37};
// Slot 51 runs second in each pass, between 38 and 39.
const std::vector<int> kFixed = {38, 51, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50};
// Slots 7 and 101 are in none of the three lists: 37 + 14 + 63 = 114 of the 116 slots.
const std::vector<int> kLate = {52, 53, 54, 55, 60, 56, 57, 58, 59, 61, 63, 62, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 80, 81, 82, 113, 76, 77, 78, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 79, 93, 94, 114, 95, 96, 97, 98, 99, 100, 112, 102, 103, 115, 104, 105, 106, 107, 108, 109, 110, 111};

class PlayerLoopTests : public PlayerLoopTest
{
protected:
    // The base fixture is set up first; then the recorded calls and the loop's static flags are
    // reset, so that a present or listener left by another test does not change the counts.
    void SetUp() override
    {
        PlayerLoopTest::SetUp();
        Calls().clear();
        ResetPlayerLoopStateForTests();
    }

    // Slot 38 opens the fixed block, so its occurrences equal the number of passes as long as its
    // entry records.
    int CountFixedPasses() const
    {
        int passes = 0;
        for (int slot : Calls())
            passes += slot == 38 ? 1 : 0;
        return passes;
    }
};

TEST_F(PlayerLoopTests, SlotsRunInTheirOrderWithTheFixedBlockOncePerDueStep)
{
    FillAll(std::make_integer_sequence<int, PlayerLoopCallbacks::kSlotCount>());
    PlayerLoop(); // the first frame after a reset runs one fixed pass
    std::vector<int> expected = kEarly;
    expected.insert(expected.end(), kFixed.begin(), kFixed.end());
    expected.insert(expected.end(), kLate.begin(), kLate.end());
    EXPECT_EQ(expected, Calls());
    // The sizes repeat the loop's own static_asserts, so a slot dropped from both the list and the
    // table still fails.
    EXPECT_EQ(37u, kEarly.size());
    EXPECT_EQ(14u, kFixed.size());
    EXPECT_EQ(63u, kLate.size());
}

// The recorders replace the core steps that would call the hooks, so a hook number in the list
// could only come from the loop itself.
TEST_F(PlayerLoopTests, SlotsSevenAndOneHundredOneAndTheHooksAreNeverCalledByTheLoop)
{
    FillAll(std::make_integer_sequence<int, PlayerLoopCallbacks::kEntryCount>());
    PlayerLoop();
    for (int slot : Calls())
    {
        EXPECT_NE(7, slot);
        EXPECT_NE(101, slot);
        EXPECT_LT(slot, PlayerLoopCallbacks::kSlotCount);
    }
}

// With all entries null the fixed-step loop still asks the time manager until no step is due, and
// the playing flag is still copied at the start of the frame.
TEST_F(PlayerLoopTests, EmptyTableStillRunsTheFixedStepTestsAndReturns)
{
    PlayerLoop();
    EXPECT_FALSE(time->IsUsingFixedTimeStep());
    EXPECT_TRUE(IsPlayingThisFrame());
    EXPECT_TRUE(Calls().empty());
}

// The expected passes depend on the time left over from the rows before, so the rows cannot be
// reordered freely.
struct FrameCase
{
    double frameSeconds;
    int fixedPasses;
};

// Entry 0 updates the time manager in place of the core step. It belongs to the early slots, so
// the clock's advance is counted before the loop asks for due fixed steps.
TEST_F(PlayerLoopTests, FixedPassesFollowTheTimeManagerForATableOfFrameTimes)
{
    // Time advances with the clock once the frames after the reset are behind: two frames to
    // settle, then each frame of the table on its own.
    gPlayerLoopCallbacks.entries[0] = [] { GetTimeManager().Update(); };
    gPlayerLoopCallbacks.entries[38] = &RecordSlot<38>;
    PlayerLoop();
    clock.Advance(0.02);
    PlayerLoop();

    // With a 0.02 s step, the 0.05 s frame runs two passes and leaves 0.01 s; the next frame's
    // 0.01 s completes one more. The 0.005 s frame is too short for a pass.
    const FrameCase cases[] = {
        {0.0, 0},
        {0.02, 1},
        {0.05, 2},
        {0.01, 1},
        {0.1, 5},
        {0.005, 0},
        // Capped at the maximum allowed timestep (1/3 s): 16 passes and 0.0133 s left over,
        // which the next capped frame adds.
        {1.0, 16},
        {10.0, 17},
    };
    for (const FrameCase& frame : cases)
    {
        // Cleared per row, so the count covers this frame alone.
        Calls().clear();
        clock.Advance(frame.frameSeconds);
        PlayerLoop();
        EXPECT_EQ(frame.fixedPasses, CountFixedPasses()) << "frame of " << frame.frameSeconds << " s";
        EXPECT_FALSE(time->IsUsingFixedTimeStep());
    }
}

// PlayerLoop tests the flag before it builds its guard. A guard built by the refused inner call
// would clear the outer frame's flag on return.
TEST_F(PlayerLoopTests, ReentryIsRefusedWithTheErrorAndTheOuterFrameGoesOn)
{
    // Slot 20 is early and slot 104 late, so a recorded 104 shows that the outer frame carried on
    // past the refused call.
    gPlayerLoopCallbacks.entries[20] = [] { PlayerLoop(); };
    gPlayerLoopCallbacks.entries[104] = &RecordSlot<104>;
    ScopedLogCapture logs;
    PlayerLoop();
    ASSERT_EQ(1u, logs.Errors().size());
    EXPECT_EQ("An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. "
              "Please contact Customer Support with a sample project so that we can reproduce the problem and troubleshoot it.",
        logs.Errors()[0]);
    EXPECT_EQ(std::vector<int> {104}, Calls());
}

// Unwinding destroys the guard, which clears the flag. Were it still set, the second call would
// log the recursion error and record nothing.
TEST_F(PlayerLoopTests, AnExceptionFromAStepClearsTheReentryFlag)
{
    gPlayerLoopCallbacks.entries[61] = [] { throw std::runtime_error("step failed"); };
    EXPECT_THROW(PlayerLoop(), std::runtime_error);
    gPlayerLoopCallbacks.entries[61] = &RecordSlot<61>;
    ScopedLogCapture logs;
    PlayerLoop();
    EXPECT_TRUE(logs.Errors().empty());
    EXPECT_EQ(std::vector<int> {61}, Calls());
}

// Scanning the whole table finds extra entries as well as missing ones. Entry 126 is a hook rather
// than a slot, yet the core registration fills it too.
TEST_F(PlayerLoopTests, CoreRegistrationFillsItsFortyEightEntries)
{
    RegisterCorePlayerLoopCallbacks();
    const std::vector<int> core = {0, 1, 8, 12, 13, 15, 16, 17, 20, 21, 22, 25, 28, 30, 38, 41, 48, 49, 54, 56, 61, 63, 69, 70, 74, 75, 77, 82, 85, 86, 87, 90, 94, 95, 96, 97, 99, 100, 102, 103, 104, 105, 106, 109, 111, 112, 115, 126};
    std::vector<int> filled;
    for (int entry = 0; entry < PlayerLoopCallbacks::kEntryCount; ++entry)
        if (gPlayerLoopCallbacks.entries[entry] != nullptr)
            filled.push_back(entry);
    EXPECT_EQ(core, filled);
    UnregisterCorePlayerLoopCallbacks();
    for (int entry : core)
        EXPECT_EQ(nullptr, gPlayerLoopCallbacks.entries[entry]);
}

TEST_F(PlayerLoopTests, CoreHooksAreCalledFromTheirSlotsInOrder)
{
    // Registration has to come before the recorders: it fills entry 126 itself and would otherwise
    // overwrite the recorder there.
    RegisterCorePlayerLoopCallbacks();
    gPlayerLoopCallbacks.entries[101] = &RecordSlot<101>;
    gPlayerLoopCallbacks.entries[117] = &RecordSlot<117>;
    gPlayerLoopCallbacks.entries[118] = &RecordSlot<118>;
    gPlayerLoopCallbacks.entries[119] = &RecordSlot<119>;
    gPlayerLoopCallbacks.entries[120] = &RecordSlot<120>;
    gPlayerLoopCallbacks.entries[123] = &RecordSlot<123>;
    gPlayerLoopCallbacks.entries[124] = &RecordSlot<124>;
    gPlayerLoopCallbacks.entries[125] = &RecordSlot<125>;
    gPlayerLoopCallbacks.entries[126] = &RecordSlot<126>;
    gPlayerLoopCallbacks.entries[127] = &RecordSlot<127>;
    gPlayerLoopCallbacks.entries[128] = &RecordSlot<128>;
    PlayerLoop();
    // 22 -> 128; 75 -> 123 127 125 126; 77 -> 117 118; 94 -> 120 119; 97 -> 124; 112 -> 101.
    EXPECT_EQ((std::vector<int> {128, 123, 127, 125, 126, 117, 118, 120, 119, 124, 101}), Calls());

    // With the render flag off, 124 and 101 drop out, the hooks reached from slots 97 and 112; the
    // other nine still run in the same order.
    SetRenderingThisFrame(false);
    Calls().clear();
    PlayerLoop();
    EXPECT_EQ((std::vector<int> {128, 123, 127, 125, 126, 117, 118, 120, 119}), Calls());
    UnregisterCorePlayerLoopCallbacks();
}

// Entry 60 is a late slot that runs before 106, so the text field opens and the input state is
// reset within the same frame.
TEST_F(PlayerLoopTests, CoreSlotsRunInputAndTextFieldSteps)
{
    RegisterCorePlayerLoopCallbacks();
    input->SetKeyState(97, true);
    gPlayerLoopCallbacks.entries[60] = [] { GetInputManager().SetTextFieldInput(true); };
    PlayerLoop();
    // EndFrame cleared the keys-down set; the text field opened during the frame reset the
    // input state at slot 106, so the held key is gone too.
    EXPECT_FALSE(input->GetKeyDown(97));
    EXPECT_FALSE(input->GetKey(97));
    UnregisterCorePlayerLoopCallbacks();
}

// Reports a fixed 320 by 480 screen at 60 Hz and stores each applied mode as a row of width,
// height, full-screen as 1 or 0, and refresh rate.
class RecordingScreen : public ScreenManager
{
public:
    bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override
    {
        applied.push_back({width, height, fullScreen ? 1 : 0, refreshRate});
        return true;
    }
    Resolution GetCurrentResolution() const override { return {320, 480, 60}; }
    int GetSleepTimeout() const override { return -1; }
    void SetSleepTimeout(int) override {}
    int GetWidth() const override { return 320; }
    int GetHeight() const override { return 480; }
    float GetDPI() const override { return 0; }
    int GetScreenOrientation() const override { return 1; }
    void SetScreenOrientation(int) override {}

    std::vector<std::vector<int>> applied;
};

// The request is made between frames and applied by the next one. The second frame after it finds
// the pending width back at -1 and applies nothing.
TEST_F(PlayerLoopTests, SlotOneHundredTwoAppliesAPendingResolutionOnce)
{
    RegisterCorePlayerLoopCallbacks();
    RecordingScreen* screen = new RecordingScreen();
    SetScreenManager(screen);
    PlayerLoop();
    EXPECT_TRUE(screen->applied.empty());
    // A -1 keeps the current value, so the height becomes 480 and the rate 60, giving the row 640,
    // 480, 1, 60.
    screen->RequestResolution(640, -1, true, -1);
    PlayerLoop();
    PlayerLoop();
    EXPECT_EQ((std::vector<std::vector<int>> {{640, 480, 1, 60}}), screen->applied);
    EXPECT_EQ(-1, screen->GetPendingWidth());
    SetScreenManager(nullptr);
    // Without a screen manager the slot does nothing.
    PlayerLoop();
    UnregisterCorePlayerLoopCallbacks();
}

// Counts presents, recovery attempts and statistics resets. Whether it claims a recovery and
// whether it really is valid are set separately, so a device that claims success and stays invalid
// can be played.
class RecordingDevice : public GfxDevice
{
public:
    // With validAfter 2, the device is invalid at 0 and 1 recoveries and valid at 2. The test for
    // > 0 is needed because recoveries >= 0 would hold from the start.
    bool IsValidState() override { return valid || (validAfter > 0 && recoveries >= validAfter); }
    // Counts refused attempts too, so a device that cannot recover shows one attempt per skipped
    // frame.
    bool HandleInvalidState() override
    {
        ++recoveries;
        return recoverable;
    }
    void PresentFrame() override { ++presents; }
    bool PresentsAtEndOfFrame() const override { return presentsAtEnd; }
    void ResetFrameStats() override { ++statResets; }

    bool valid = true;
    bool recoverable = false;
    // With recoverable set: valid again after this many recoveries (0: never).
    int validAfter = 0;
    bool presentsAtEnd = true;
    int recoveries = 0;
    int presents = 0;
    int statResets = 0;
};

// Batch mode is switched off because EndOfFramePresent returns early in it, and the core callbacks
// are registered so that the slots really draw and present.
class PlayerRenderTests : public PlayerLoopTests
{
protected:
    void SetUp() override
    {
        PlayerLoopTests::SetUp();
        SetGfxDevice(&device);
        SetBatchMode(false);
        RegisterCorePlayerLoopCallbacks();
    }
    // The global device pointer is cleared here because the device is a member of the fixture and
    // is destroyed with it.
    void TearDown() override
    {
        UnregisterCorePlayerLoopCallbacks();
        SetGfxDevice(nullptr);
        PlayerLoopTests::TearDown();
    }
    RecordingDevice device;
};

// Drawing marks the present as pending and slot 99 then ends the frame and presents it, so two
// frames make two presents and leave nothing pending.
TEST_F(PlayerRenderTests, EachFrameDrawsAndPresentsAtTheEnd)
{
    PlayerLoop();
    PlayerLoop();
    EXPECT_EQ(2, device.presents);
    EXPECT_EQ(2, device.statResets);
    EXPECT_FALSE(device.IsInsideFrame());
    EXPECT_FALSE(IsPresentPending());
}

TEST_F(PlayerRenderTests, ADeviceThatPresentsEarlyShowsEachFrameEarlyInTheNextOne)
{
    device.presentsAtEnd = false;
    PlayerLoop();
    // Slot 16 finds the start-up pending flag; slot 99 makes the one initial present.
    EXPECT_EQ(2, device.presents);
    EXPECT_EQ(1, device.statResets);
    PlayerLoop();
    // The initial present cleared the pending flag: nothing early, nothing at the end.
    EXPECT_EQ(2, device.presents);
    EXPECT_TRUE(IsPresentPending());
    // The second frame's drawing was left pending, so the third shows it early: 2 + 1 = 3
    // presents. The statistics are reset once per frame, whether or not that frame presents.
    PlayerLoop();
    EXPECT_EQ(3, device.presents);
    EXPECT_EQ(3, device.statResets);
}

// The device refuses recovery at the first attempt, so each call makes one attempt, logs once and
// returns before a frame begins, even though an immediate present was asked for.
TEST_F(PlayerRenderTests, ALostDeviceSkipsDrawingWithOneMessagePerFrame)
{
    device.valid = false;
    ScopedLogCapture logs;
    RenderDisplays(true);
    RenderDisplays(true);
    ASSERT_EQ(2u, logs.Count());
    EXPECT_EQ("Skipped rendering frame because GfxDevice is in invalid state (device lost)", logs.Logs()[0].message);
    EXPECT_EQ(kLogModeLog, logs.Logs()[0].mode);
    EXPECT_EQ(0, device.presents);
    EXPECT_EQ(2, device.recoveries);
}

TEST_F(PlayerRenderTests, FramesOfALostDevicePresentNothingUntilItDrawsAgain)
{
    for (const bool presentsAtEnd : {true, false})
    {
        SCOPED_TRACE(presentsAtEnd);
        device.presentsAtEnd = presentsAtEnd;
        device.valid = true;
        // These two frames use up the one initial present, so the count taken after them holds no
        // start-up effects.
        PlayerLoop();
        PlayerLoop();
        const int presents = device.presents;
        device.valid = false;
        ScopedLogCapture logs;
        PlayerLoop();
        PlayerLoop();
        EXPECT_EQ(2u, logs.Count());
        // An early-presenting device still shows the frame drawn before the loss, once.
        const int shownWhileLost = presentsAtEnd ? 0 : 1;
        EXPECT_EQ(presents + shownWhileLost, device.presents);
        device.valid = true;
        // After the return, a device presenting at the end shows both frames. One presenting early
        // shows the first of them during the second frame and leaves the second pending, hence 2
        // against 1.
        PlayerLoop();
        PlayerLoop();
        EXPECT_EQ(presents + shownWhileLost + (presentsAtEnd ? 2 : 1), device.presents);
    }
}

// Named functions rather than lambdas, so that the same addresses can be given to Register and
// later to Unregister.
int s_DeviceLostCalls = 0;
int s_DeviceRestoredCalls = 0;
void CountDeviceLost() { ++s_DeviceLostCalls; }
void CountDeviceRestored() { ++s_DeviceRestoredCalls; }

TEST_F(PlayerRenderTests, ALostDeviceTellsItsCallbacksOnceWhenLostAndOnceWhenItDrawsAgain)
{
    // A valid frame first: an earlier test may have left a loss behind.
    RenderDisplays(true);
    const int presents = device.presents;
    s_DeviceLostCalls = s_DeviceRestoredCalls = 0;
    GetGfxDeviceLostCallbacks().Register(&CountDeviceLost, nullptr, nullptr);
    GetGfxDeviceRestoredCallbacks().Register(&CountDeviceRestored, nullptr, nullptr);
    ScopedLogCapture logs;
    // The first call finds the loss and runs the lost callbacks; the second sees the loss already
    // noted and skips them. The first valid call then runs the restored callbacks before it draws.
    device.valid = false;
    RenderDisplays(true);
    RenderDisplays(true);
    EXPECT_EQ(1, s_DeviceLostCalls);
    EXPECT_EQ(0, s_DeviceRestoredCalls);
    device.valid = true;
    RenderDisplays(true);
    RenderDisplays(true);
    EXPECT_EQ(1, s_DeviceLostCalls);
    EXPECT_EQ(1, s_DeviceRestoredCalls);
    EXPECT_EQ(presents + 2, device.presents);
    // Removed so that later tests that lose a device do not run these counters.
    GetGfxDeviceLostCallbacks().Unregister(reinterpret_cast<void*>(&CountDeviceLost), nullptr);
    GetGfxDeviceRestoredCallbacks().Unregister(reinterpret_cast<void*>(&CountDeviceRestored), nullptr);
}

// Attempts 0 to 7 each call HandleInvalidState, and attempt 8 gives up. The validity check comes
// before that limit, so a device that turns valid with its eighth recovery still draws and
// presents.
TEST_F(PlayerRenderTests, ADeviceThatClaimsRecoveryIsRetriedABoundedNumberOfTimes)
{
    struct Case
    {
        int validAfter;
        int recoveries;
        int presents;
    };
    // Never valid again; valid after two attempts; valid at the last attempt allowed.
    const Case cases[] = {{0, kMaxDeviceRecoveryAttempts, 0}, {2, 2, 1}, {kMaxDeviceRecoveryAttempts, kMaxDeviceRecoveryAttempts, 1}};
    for (const Case& c : cases)
    {
        // A new device per case starts its counters at zero.
        RecordingDevice claiming;
        claiming.valid = false;
        claiming.recoverable = true;
        claiming.validAfter = c.validAfter;
        SetGfxDevice(&claiming);
        ScopedLogCapture logs;
        RenderDisplays(true);
        EXPECT_EQ(c.recoveries, claiming.recoveries) << "valid after " << c.validAfter;
        EXPECT_EQ(c.presents, claiming.presents) << "valid after " << c.validAfter;
        EXPECT_EQ(c.presents == 0 ? 1u : 0u, logs.Count()) << "valid after " << c.validAfter;
    }
    // Puts the fixture's device back, because the last local one ended with its loop pass.
    SetGfxDevice(&device);
}

// The overlay switches sRGB writes off around the GUI hook and then restores the caller's setting,
// while presenting clears the inverted projection.
TEST_F(PlayerRenderTests, PresentNowEndsTheFrameAndKeepsTheOverlayOffSRGB)
{
    device.SetSRGBWrite(true);
    device.SetInvertProjectionMatrix(true);
    // Static, because the hook is a plain function pointer and its lambda cannot capture a local.
    // It starts true, so a false value proves that the hook ran.
    static bool s_SRGBSeenByGUI;
    s_SRGBSeenByGUI = true;
    gPlayerLoopCallbacks.guiRenderDisplay = [](int) { s_SRGBSeenByGUI = GetGfxDevice().GetSRGBWrite(); };
    RenderDisplays(true);
    EXPECT_FALSE(s_SRGBSeenByGUI);
    EXPECT_TRUE(device.GetSRGBWrite());
    EXPECT_FALSE(device.GetInvertProjectionMatrix());
    EXPECT_EQ(1, device.presents);
    EXPECT_FALSE(device.IsInsideFrame());
}

// Not even the initial present is made, although the reset left it outstanding. The mode is
// process-wide, so it is switched back before the check.
TEST_F(PlayerRenderTests, BatchModeDrawsNothing)
{
    SetBatchMode(true);
    PlayerLoop();
    SetBatchMode(false);
    EXPECT_EQ(0, device.presents);
}

// Uses no fixture, so it resets the loop's state itself, and again after the checks to remove the
// listener.
TEST(PlayerLoopSettings, TargetFrameRateIsStoredAndPassedToTheListener)
{
    ResetPlayerLoopStateForTests();
    static int s_Told;
    s_Told = 0;
    EXPECT_EQ(-1, GetTargetFrameRate());
    SetFrameRateListener([](int rate) { s_Told = rate; });
    SetTargetFrameRate(30);
    EXPECT_EQ(30, GetTargetFrameRate());
    EXPECT_EQ(30, s_Told);
    ResetPlayerLoopStateForTests();
    const FrameStatsRecord& stats = GetFrameStatsRecord();
    EXPECT_EQ(60u, sizeof(stats));
    for (uint8_t byte : stats.bytes)
        EXPECT_EQ(0, byte);
}
}

namespace
{
std::vector<std::string>& ScriptCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Records its three update calls by name. It has a separate list node for each of the three
// behaviour managers, and what AddToManager adds RemoveFromManager must take out again.
class LoopBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(LoopBehaviour, Behaviour)
public:
    LoopBehaviour(MemLabelId label, ObjectCreationMode mode)
        : Behaviour(label, mode), updateNode(this), fixedNode(this), lateNode(this) {}

    void AddToManager() override
    {
        GetBehaviourManager().AddBehaviour(updateNode, 0);
        GetFixedBehaviourManager().AddBehaviour(fixedNode, 0);
        GetLateBehaviourManager().AddBehaviour(lateNode, 0);
    }
    void RemoveFromManager() override
    {
        GetBehaviourManager().RemoveBehaviour(updateNode);
        GetFixedBehaviourManager().RemoveBehaviour(fixedNode);
        GetLateBehaviourManager().RemoveBehaviour(lateNode);
    }
    void CallUpdate() override { ScriptCalls().push_back("update"); }
    void CallFixedUpdate() override { ScriptCalls().push_back("fixed"); }
    void CallLateUpdate() override { ScriptCalls().push_back("late"); }

    BehaviourListNode updateNode;
    BehaviourListNode fixedNode;
    BehaviourListNode lateNode;
};
// Defines the static type record that the class needs for its registration.
RuntimeTypeInfo LoopBehaviour::s_RuntimeTypeInfo;

// Runs the real core steps rather than recorders, so script calls reach the behaviour through its
// managers.
class CoreScriptSlotTests : public PlayerLoopTest
{
protected:
    // The component's type has to be registered before the test adds one to an object.
    void RegisterPlayerClasses() override { RegisterObjectClass<LoopBehaviour>(5201, "LoopBehaviour"); }
    void SetUp() override
    {
        PlayerLoopTest::SetUp();
        ScriptCalls().clear();
        RegisterCorePlayerLoopCallbacks();
    }
    void TearDown() override
    {
        UnregisterCorePlayerLoopCallbacks();
        PlayerLoopTest::TearDown();
    }
};

TEST_F(CoreScriptSlotTests, FixedUpdatesRunOncePerDueStepBeforeTheUpdateAndLateUpdate)
{
    GameObject& gameObject = MakeObject("scripted");
    AddComponentOf<LoopBehaviour>(gameObject);
    PlayerLoop(); // the first frame after a reset: one fixed step
    // A settling frame: after it, time follows the clock's advances, and the calls recorded so far
    // are dropped.
    clock.Advance(0.02);
    PlayerLoop();
    ScriptCalls().clear();
    // At a 0.02 s step, 0.05 s makes two fixed steps due with 0.01 s left over, so "fixed" comes
    // twice before the single update and late update.
    clock.Advance(0.05);
    PlayerLoop();
    EXPECT_EQ((std::vector<std::string> {"fixed", "fixed", "update", "late"}), ScriptCalls());
}
}
