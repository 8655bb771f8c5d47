/*
 * Exercises the shell's entry functions one at a time, without a running application, and adds two
 * small suites for the graphics threading switches and the renderer mapping. The fixture swaps
 * steps in the table returned by GetEngineEntrySteps, so a start needs no player data, and it
 * turns a process exit into an exception that ExitCodeOf converts back to a code. A scripted scene
 * load lets a test decide when loading ends. The entry state, splash, pending events and step
 * table are shared by the whole process, so the fixture resets them both before and after a test.
 */
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"

#include "Classes/ZizavAppController.h"
#include "Platform/Core/queues/Clock.h"
#include "Platform/Core/Process.h"
#include "PlatformDependent/iPhonePlayer/AccelerationQueue.h"
#include "PlatformDependent/iPhonePlayer/SensorInput.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "PlatformDependent/iPhonePlayer/TouchInput.h"
#include "Runtime/GameCode/AsyncOperation.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Platform/UI/Screen.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/drawing/SplashScreen.h"
#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/CorePlayerLoopCallbacks.h"
#include "Runtime/Player/LowMemory.h"
#include "Runtime/Player/PendingPlatformEvents.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerTesting.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/VirtualFileSystem/AssetCatalogFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Carries the exit code up the stack in place of a real process end.
struct ExitCalled
{
    int code;
};

// Throwing instead of returning keeps the code behind the exit call from running, just as a real
// exit would. The exception unwinds through the engine code, so the call that may exit has to sit
// inside ExitCodeOf.
void ThrowOnExit(int code)
{
    throw ExitCalled {code};
}

// A reference to the live log, not a snapshot. Entries read as the listener's name and then the
// message, such as "a quit", and they pile up during a test, so an expectation lists everything
// received so far.
std::vector<std::string>& Received()
{
    return ReceivedApplicationMessages();
}

// A first-scene load whose progress the test drives.
class ScriptedSceneLoad : public AsyncOperation
{
public:
    ScriptedSceneLoad()
        : AsyncOperation(kMemManager) {}
    // Progress and IsDone follow the same flag, so the two cannot contradict each other.
    float GetProgress() override { return done ? 1.0f : 0.9f; }
    bool IsDone() override { return done; }
    bool GetAllowSceneActivation() override { return allowActivation; }
    // Only records what was asked. Allowing activation does not finish the load; a test has to set
    // done itself.
    void SetAllowSceneActivation(bool allow) override { allowActivation = allow; }

    bool done = false;
    // Starts as true, so a false seen after EngineLoadFirstScene can only have been set by the
    // engine.
    bool allowActivation = true;
};

// The test's own reference to the latest asynchronous load, released in TearDown; null while none
// was requested.
ScriptedSceneLoad* s_SceneLoad = nullptr;
// One entry for each request, holding its asynchronous flag. Comparing with {true} therefore
// checks both the mode and that there was exactly one request.
std::vector<bool> s_SceneRequests;

// Keeps the contract of requestFirstSceneLoad: null stands for a synchronous load that has already
// finished, and an asynchronous one comes back with a reference for the caller.
AsyncOperation* RecordSceneRequest(bool asynchronous)
{
    s_SceneRequests.push_back(asynchronous);
    if (!asynchronous)
        return nullptr;
    s_SceneLoad = new ScriptedSceneLoad();
    // The engine gives up its reference once the load is done. Without this second one the object
    // could be gone while the test still reads it and TearDown still releases it.
    s_SceneLoad->Retain(); // the test keeps one reference of its own
    return s_SceneLoad;
}

// The step table holds plain function pointers, so each signature needs a stub of its own and none
// of them can capture state.
bool Fail(const EngineString&, const EngineString&, int, const char**) { return false; }
bool FailNoGraphics(const EngineString&, const EngineString&) { return false; }
bool Succeed() { return true; }
bool SucceedNoGraphics(const EngineString&, const EngineString&) { return true; }
bool FailPlain() { return false; }

// Static because the callback receives no argument through which it could reach the test; the test
// using it sets it to zero first.
int s_LowMemoryCalls = 0;
void CountLowMemory() { ++s_LowMemoryCalls; }

class EngineEntryTests : public PlayerSettingsTest
{
protected:
    void SetUp() override
    {
        PlayerSettingsTest::SetUp();
        // The shell is linked without its application controller; the engine reaches it as in
        // the player.
        InstallShellServices();
        // Brings back the default steps, so the replacements at the end of SetUp have to come
        // after it.
        ResetEngineEntryForTests();
        ResetPendingPlatformEvents();
        ResetSplashScreen();
        ResetPlayerLoopStateForTests();
        previousExit = plat::SetExitHook(&ThrowOnExit);
        s_SceneLoad = nullptr;
        s_SceneRequests.clear();
        // Replaced for every test so that no real scene is loaded; the no-graphics step below
        // likewise spares the tests a data folder. A test that wants the engine's own step puts it
        // back.
        GetEngineEntrySteps().requestFirstSceneLoad = RecordSceneRequest;
        GetEngineEntrySteps().playerInitEngineNoGraphics = SucceedNoGraphics;
    }
    void TearDown() override
    {
        // Runs while the test still holds its reference, so the scene load outlives whatever the
        // entry state does with it.
        ResetEngineEntryForTests();
        if (s_SceneLoad != nullptr)
            s_SceneLoad->Release();
        ResetPendingPlatformEvents();
        ResetSplashScreen();
        // A screen manager installed by a test must not carry over into the next one.
        SetScreenManager(nullptr);
        plat::SetExitHook(previousExit);
        PlayerSettingsTest::TearDown();
    }
    // The exit code a call ended the process with, or -1 when it returned.
    template<class F>
    int ExitCodeOf(F call)
    {
        // Only ExitCalled is caught, so any other exception still reaches the test framework as a
        // failure. Returning -1 keeps a plain return apart from an exit with 0.
        try
        {
            call();
        }
        catch (const ExitCalled& exit)
        {
            return exit.code;
        }
        return -1;
    }

    plat::ExitHook previousExit = nullptr;
};

// Breaks one start-up step per case and checks that the matching message is the last thing printed
// before the exit.
TEST_F(EngineEntryTests, StartFailuresPrintTheirMessageAndExitWithOne)
{
    struct Case
    {
        const char* message;
        // Applied on top of otherwise working steps. The last case also has to make gfxDeviceInit
        // succeed, because its failure would end the start before playerInitEngineGraphics is
        // reached.
        void (*breakStep)(EngineEntrySteps&);
        bool graphics;
    };
    const Case cases[] = {
        {"   DO2RUR intialization failed\n", [](EngineEntrySteps& s) { s.scriptingRuntimeInit = Fail; }, false},
        {"   engine intialization failed\n", [](EngineEntrySteps& s) { s.playerInitEngineNoGraphics = FailNoGraphics; }, false},
        {"   gfx device intialization failed\n", [](EngineEntrySteps& s) { s.gfxDeviceInit = FailPlain; }, true},
        {"   gfx intialization failed\n", [](EngineEntrySteps& s) { s.gfxDeviceInit = Succeed; s.playerInitEngineGraphics = FailPlain; }, true},
    };
    for (const Case& c : cases)
    {
        // Removes the step broken by the previous case. It also brings back the real no-graphics
        // step, which is why that one is replaced again, and breakStep comes last so that the
        // second case can override the replacement.
        ResetEngineEntryForTests();
        GetEngineEntrySteps().playerInitEngineNoGraphics = SucceedNoGraphics;
        c.breakStep(GetEngineEntrySteps());
        ScopedConsoleCapture console;
        const int code = ExitCodeOf([&] {
            if (c.graphics)
                EngineStartGraphics();
            else
                EngineStartNoGraphics("/nonexistent/bundle");
        });
        EXPECT_EQ(code, 1) << c.message;
        ASSERT_FALSE(console.Printed().empty()) << c.message;
        // Only the last output is compared, so earlier output is allowed, but the text has to
        // match exactly, leading blanks and line end included.
        EXPECT_EQ(console.Printed().back(), c.message);
    }
}

TEST_F(EngineEntryTests, MissingGlobalManagersEndsTheStartWithTheFolderNamed)
{
    // The message about the missing file comes from the engine's own step, so the fixture's stub
    // has to give way here.
    GetEngineEntrySteps().playerInitEngineNoGraphics = PlayerInitEngineNoGraphics;
    // A writable array, because mkdtemp replaces the X characters in place. The new folder is
    // empty, so there is no Data folder below it.
    char folder[] = "/tmp/cobble-entry-XXXXXX";
    const std::string bundle = mkdtemp(folder);
    ScopedConsoleCapture console;
    EXPECT_EQ(ExitCodeOf([&] { EngineStartNoGraphics(bundle.c_str()); }), 1);
    const std::vector<std::string> expected = {
        "No GlobalGameManagers file was found at " + bundle + "/Data, quitting player!\n",
        "   engine intialization failed\n",
    };
    // Compares the whole output: these two messages in this order and nothing else.
    EXPECT_EQ(console.Printed(), expected);
    rmdir(bundle.c_str());
}

TEST_F(EngineEntryTests, TheAssetCatalogIsMountedUntilShutdownAndShutdownRunsOnce)
{
    AddSettings();
    AddListener("a");
    EngineStartNoGraphics("/bundle");
    AssetCatalogFileSystemHandler* handler = GetEngineAssetCatalogHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetPrefix(), EngineString("res:"));
    // The prefix decides which handler serves a path, so a path starting with "res:" finds the
    // catalog whether or not such a file exists.
    EXPECT_EQ(GetFileSystem().HandlerForPath("res:sounds/a"), handler);

    EngineShutdown();
    EXPECT_EQ(GetEngineAssetCatalogHandler(), nullptr);
    EXPECT_EQ(GetFileSystem().HandlerForPath("res:sounds/a"), nullptr);
    EXPECT_EQ(Received(), std::vector<std::string> {"a quit"});

    // The shell's terminate after a script quit finds nothing left to tear down.
    EngineShutdown();
    // The unchanged list shows that the second call sent no second quit message.
    EXPECT_EQ(Received(), std::vector<std::string> {"a quit"});
}

TEST_F(EngineEntryTests, StartOrientationFollowsThePlayerSettings)
{
    // Indexed by the setting. The order is not a plain shift by one: setting 2 gives 4 and setting
    // 3 gives 3.
    const int expected[] = {1, 2, 4, 3, 5};
    for (int setting = 0; setting <= 4; ++setting)
    {
        ResetEngineEntryForTests();
        GetEngineEntrySteps().playerInitEngineNoGraphics = SucceedNoGraphics;
        // Each round needs a new screen manager and new settings; otherwise the orientation
        // requested in the previous round could still be there.
        SetScreenManager(nullptr);
        SetGlobalManager(kPlayerSettingsSlot, nullptr);
        PlayerSettings& player = AddSettings();
        player.defaultScreenOrientation = setting;
        player.allowedAutorotateToPortrait = true;
        player.allowedAutorotateToPortraitUpsideDown = false;
        player.allowedAutorotateToLandscapeRight = true;
        player.allowedAutorotateToLandscapeLeft = false;
        EngineStartNoGraphics("/bundle");
        EXPECT_EQ(GetScreenManager().GetBaseRequestedOrientation(), expected[setting]) << setting;
        // The two allowed orientations give the bits 1 and 8, so the mask is 9 in every round,
        // whatever the default orientation is.
        EXPECT_EQ(GetScreenManager().GetAutorotationMask(), 1 | 8) << setting;
    }
}

// With no resign before it, EnginePause sends the message inside the call. The player loop that
// follows must not deliver it again, so the count stays at 1.
TEST_F(EngineEntryTests, PauseAloneSendsTheMessageAtOnceAndOnlyOnce)
{
    AddSettings();
    AddListener("a");
    EnginePause(1);
    EXPECT_EQ(Received(), std::vector<std::string> {"a pause on"});
    EXPECT_TRUE(EngineIsPaused());
    PlayerLoop();
    EXPECT_EQ(Received().size(), 1u);

    EnginePause(0);
    EXPECT_EQ(Received(), (std::vector<std::string> {"a pause on", "a pause off"}));
    EXPECT_FALSE(EngineIsPaused());
}

TEST_F(EngineEntryTests, ResigningQueuesThePauseForTheNextFrameAndThePauseDoesNotRepeatIt)
{
    AddSettings();
    AddListener("a");
    // The queued pause is delivered from the player loop, so the core callbacks are registered for
    // this test and removed at its end.
    RegisterCorePlayerLoopCallbacks();
    EngineWillResignActive();
    EXPECT_TRUE(IsPauseTrueQueued());
    EXPECT_TRUE(Received().empty());
    PlayerLoop();
    EXPECT_EQ(Received(), std::vector<std::string> {"a pause on"});
    EnginePause(1);
    // The frame has already delivered the pause queued by the resign, so this call changes the
    // state without sending a second message, and the queued mark is cleared.
    EXPECT_EQ(Received(), std::vector<std::string> {"a pause on"});
    EXPECT_FALSE(IsEnginePauseMessageQueued());

    // Becoming active again: queued, delivered by the next frame.
    EngineDidBecomeActive();
    EnginePause(0);
    PlayerLoop();
    // Activation and resume together produce a single "a pause off", although both report the same
    // change.
    EXPECT_EQ(Received(), (std::vector<std::string> {"a pause on", "a pause off"}));
    UnregisterCorePlayerLoopCallbacks();
}

// A message is queued only when the state would change: activating while running and resigning
// while paused are both no change.
TEST_F(EngineEntryTests, ResignWhilePausedAndActivateWhileRunningQueueNothing)
{
    AddSettings();
    EngineDidBecomeActive();
    EXPECT_FALSE(IsPauseFalseQueued());
    EXPECT_FALSE(IsEnginePauseMessageQueued());
    EnginePause(1);
    EngineWillResignActive();
    EXPECT_FALSE(IsPauseTrueQueued());
    EXPECT_FALSE(IsEnginePauseMessageQueued());
}

// Off the main thread the pause entries warn, with no line end, and carry on; on it they are
// silent.
TEST_F(EngineEntryTests, PauseEntriesOffTheMainThreadWarnAndProceed)
{
    AddSettings();
    const std::string warning = "Warning: Calling ZizavPause functions should be done on the main thread!";
    struct Case
    {
        const char* what;
        void (*entry)();
        bool offMainThread;
        int pauseAfter;
    };
    // The cases run in order and each starts from the state the previous one left: 2, 0, 2, 2, 0,
    // 0. Activating leaves the 2 because it only queues a message, and resigning leaves the 0 for
    // the same reason, so reordering the rows changes the expected values.
    const Case cases[] = {
        {"pause on the main thread", [] { EnginePause(1); }, false, 2},
        {"resume off it", [] { EnginePause(0); }, true, 0},
        {"pause off it", [] { EnginePause(1); }, true, 2},
        {"activate off it", [] { EngineDidBecomeActive(); }, true, 2},
        {"resume on it", [] { EnginePause(0); }, false, 0},
        {"resign off it", [] { EngineWillResignActive(); }, true, 0},
    };
    for (const Case& c : cases)
    {
        // Capturing starts anew for each case, since GetCapturedStdout ends the capture. The
        // thread is joined before the output is read, so the warning is complete by then.
        testing::internal::CaptureStdout();
        if (c.offMainThread)
            std::thread(c.entry).join();
        else
            c.entry();
        EXPECT_EQ(c.offMainThread ? warning : std::string(), testing::internal::GetCapturedStdout()) << c.what;
        EXPECT_EQ(c.pauseAfter, GetPlayerPause()) << c.what;
    }
    // The activation off the main thread queued its message.
    EXPECT_TRUE(IsPauseFalseQueued());
}

TEST_F(EngineEntryTests, WithoutSplashTheFirstSceneLoadsSynchronously)
{
    AddSettings().m_ShowZizavSplashScreen = false;
    EngineLoadFirstScene();
    EXPECT_EQ(s_SceneRequests, std::vector<bool> {false});
    EXPECT_EQ(GetEngineFirstSceneLoad(), nullptr);
    // With no load pending, a frame step has nothing to hand over and leaves the splash idle.
    EngineFrameStep();
    EXPECT_EQ(GetSplashScreenState(), kSplashScreenIdle);
}

// Walks a manual clock through the hand-over: activation is held back during the logos and allowed
// after them, and the fade only counts down once the scene has loaded.
TEST_F(EngineEntryTests, BehindTheSplashTheSceneActivatesAfterTheLogosAndTheFadeWaitsForIt)
{
    AddSettings().m_ShowZizavSplashScreen = true;
    SplashScreenBegin();
    EngineLoadFirstScene();
    ASSERT_EQ(s_SceneRequests, std::vector<bool> {true});
    ASSERT_EQ(GetEngineFirstSceneLoad(), s_SceneLoad);
    EXPECT_FALSE(s_SceneLoad->GetAllowSceneActivation());

    // During the logos nothing is handed over.
    clock.Advance(1.0);
    // The result is dropped; the call lets the splash take in the advanced clock before the frame
    // step looks at its state.
    SplashScreenIsFinished();
    EngineFrameStep();
    EXPECT_FALSE(s_SceneLoad->GetAllowSceneActivation());

    // Past the logos: activation allowed, the fade restarted and held.
    clock.Advance(GetSplashScreenLogosDuration());
    SplashScreenIsFinished();
    ASSERT_TRUE(SplashScreenIsPastLogos());
    EngineFrameStep();
    EXPECT_TRUE(s_SceneLoad->GetAllowSceneActivation());
    // Ten times the length of the 0.5 s fade, so an unfinished splash proves that the fade is held
    // and not merely slow.
    clock.Advance(5.0);
    EXPECT_FALSE(SplashScreenIsFinished());

    // Loaded: the operation is released and the fade runs its 0.5 s from now.
    s_SceneLoad->done = true;
    EngineFrameStep();
    EXPECT_EQ(GetEngineFirstSceneLoad(), nullptr);
    // After 0.4 s the fade is still running, and after 0.6 s it is over. The 5 s spent waiting are
    // not counted.
    clock.Advance(0.4);
    EXPECT_FALSE(SplashScreenIsFinished());
    clock.Advance(0.2);
    EXPECT_TRUE(SplashScreenIsFinished());
}

TEST_F(EngineEntryTests, AScriptQuitShutsTheEngineDownAndEndsTheShell)
{
    AddSettings();
    AddListener("a");
    EngineStartNoGraphics("/bundle");
    // The quit is only requested here. The next frame step carries it out: it shuts the engine
    // down, which sends the quit message, and then ends the shell.
    input->RequestQuit();
    // No application controller: the shell's quit ends the process with 0.
    EXPECT_EQ(ExitCodeOf([] { EngineFrameStep(); }), 0);
    EXPECT_EQ(Received(), std::vector<std::string> {"a quit"});
    EXPECT_EQ(GetEngineAssetCatalogHandler(), nullptr);
    EngineShutdown();
    EXPECT_EQ(Received(), std::vector<std::string> {"a quit"});
}

TEST_F(EngineEntryTests, RenderingAPIsComeFromTheBuildSettings)
{
    struct Case
    {
        std::vector<int32_t> build;
        int capacity;
        std::vector<int32_t> expected;
    };
    // Build values 16, 11 and 8 become 4, 3 and 2 in the build's order, and others are skipped:
    // {11, 4, 8} gives {3, 2}. A smaller capacity cuts the end of the list. If nothing usable
    // remains, as with {} or {4, 17}, the answer is the single value 2.
    const Case cases[] = {
        {{16, 11, 8}, 3, {4, 3, 2}},
        {{16, 11, 8}, 2, {4, 3}},
        {{8}, 3, {2}},
        {{}, 3, {2}},
        {{4, 17}, 3, {2}},
        {{11, 4, 8}, 3, {3, 2}},
    };
    AddSettings();
    for (const Case& c : cases)
    {
        build->m_GraphicsAPIs.assign(c.build.begin(), c.build.end());
        int32_t apis[4] = {};
        const int count = EngineSelectRenderingAPIs(c.capacity, apis);
        EXPECT_EQ(std::vector<int32_t>(apis, apis + count), c.expected);
    }
}

TEST_F(EngineEntryTests, FrameRateAndSettingsQueries)
{
    // Zero and negative targets mean no explicit rate and give 30; positive ones pass through
    // unchanged.
    const std::pair<int, int> rates[] = {{-1, 30}, {0, 30}, {60, 60}, {15, 15}};
    for (auto [target, expected] : rates)
    {
        SetTargetFrameRate(target);
        EXPECT_EQ(EngineGetTargetFrameRate(), expected) << target;
    }
    // The target rate outlives the test, so it is put back to the unset value.
    SetTargetFrameRate(-1);

    PlayerSettings& player = AddSettings();
    // Bit 1 is the top edge and bit 8 the right one, so exactly those two queries answer true.
    player.deferSystemGesturesMode = 1 | 8;
    player.hideHomeButton = true;
    player.iosAppInBackgroundBehavior = 1;
    player.resolutionScalingMode = 0;
    player.targetPixelDensity = 100;
    EXPECT_TRUE(EngineDeferSystemGesturesTop());
    EXPECT_FALSE(EngineDeferSystemGesturesLeft());
    EXPECT_FALSE(EngineDeferSystemGesturesBottom());
    EXPECT_TRUE(EngineDeferSystemGesturesRight());
    EXPECT_TRUE(EngineHideHomeButton());
    EXPECT_EQ(EngineAppInBackgroundBehavior(), 1);
    // With scaling mode 0 the answer is -1, meaning no scale is asked for, even though a density
    // of 100 is set; a null screen is accepted in this mode.
    EXPECT_EQ(EngineGetTargetContentScale(nullptr), -1.0f);
    // Starting from 5 shows that the call writes zeros to both outputs and does not just leave
    // them alone.
    float x = 5, y = 5;
    EXPECT_EQ(EngineGetRelativeMouse(1, 2, &x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(EngineEntryTests, FixedDPIScalingAsksForAContentScaleOnlyBelowTheScreensDensity)
{
    SetScreenManager(new ScreenManagerIPhone());
    const plat::ui::Screen* screen = plat::ui::Screen::Main();
    ASSERT_NE(screen, nullptr);
    const float dpi = GetScreenManager().GetDPI();
    // The first check needs a target of 100 to lie below the screen's own density.
    ASSERT_GT(dpi, 100.0f);
    PlayerSettings& player = AddSettings();
    player.resolutionScalingMode = 1;
    player.targetPixelDensity = 100;
    // A screen with scale 2 and 326 dpi would give 2 * 100 / 326, about 0.61.
    EXPECT_FLOAT_EQ(EngineGetTargetContentScale(screen), static_cast<float>(screen->NativeScale()) * 100.0f / dpi);
    // The cast cuts off the fraction, so adding 1 always lands above the real density: 326.5
    // becomes 327. Scaling up is never asked for.
    player.targetPixelDensity = static_cast<int>(dpi) + 1;
    EXPECT_EQ(EngineGetTargetContentScale(screen), -1.0f);
    // A density of zero counts as not set, so it gives -1 and not a scale of 0.
    player.targetPixelDensity = 0;
    EXPECT_EQ(EngineGetTargetContentScale(screen), -1.0f);
}

TEST_F(EngineEntryTests, TheRenderingSurfaceBecomesTheTargetAndSetsTheScreenResolution)
{
    RenderSurfaceBase color;
    color.extents.width = 640;
    color.extents.height = 480;
    RenderSurfaceBase depth;
    depth.color = false;
    EngineSetRenderingSurface(&color, &depth);
    EXPECT_EQ(CurrentRenderTargetColor(), &color);
    EXPECT_EQ(CurrentRenderTargetDepth(), &depth);
    int32_t width = 0, height = 0;
    EngineGetRequestedRenderingSize(&width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // Both surfaces live on this stack frame, so the render target must let go of them before the
    // test returns.
    SetRenderTargetSurfaces(nullptr, nullptr);
}

TEST_F(EngineEntryTests, LowMemoryRunsTheRegisteredCallbacks)
{
    s_LowMemoryCalls = 0;
    // The list belongs to the whole process, so both registrations are removed again before the
    // test ends.
    CallbackArray& lowMemory = GlobalCallbacks::Get().lowMemory;
    lowMemory.Register(CountLowMemory, nullptr, nullptr);
    lowMemory.Register(CountLowMemory, nullptr, nullptr);
    EngineLowMemory();
    // Each registration is an entry of its own; unregistering removes one.
    EXPECT_EQ(s_LowMemoryCalls, 2);
    // An entry is found by its function address and user data. Two equal entries are registered,
    // so the first removal leaves one, which makes the count 3, and the second leaves none.
    lowMemory.Unregister(reinterpret_cast<void*>(CountLowMemory), nullptr);
    EngineLowMemory();
    EXPECT_EQ(s_LowMemoryCalls, 3);
    lowMemory.Unregister(reinterpret_cast<void*>(CountLowMemory), nullptr);
    EngineLowMemory();
    EXPECT_EQ(s_LowMemoryCalls, 3);
}

TEST_F(EngineEntryTests, KeysAndAxesReachTheInputManager)
{
    // Buttons of any joystick count up from 330, those of joystick 1 from 350, so its button 2 is
    // 352. Unknown names and null give 0.
    EXPECT_EQ(EngineGetKeyCode("joystick button 0"), 330);
    EXPECT_EQ(EngineGetKeyCode("joystick 1 button 2"), 352);
    EXPECT_EQ(EngineGetKeyCode("no such key"), 0);
    EXPECT_EQ(EngineGetKeyCode(nullptr), 0);

    EngineSetKeyState(EngineGetKeyCode("joystick button 3"), true);
    // Button 3 without a joystick number is 330 + 3.
    EXPECT_TRUE(input->GetKeyDown(333));
    EngineSetJoystickAxis(2, 5, 0.5f);
    EXPECT_EQ(input->GetJoystickAxis(2, 5), 0.5f);
    EngineSetJoystickAxis(99, 5, 1.0f); // out of range: ignored
}

TEST_F(EngineEntryTests, AccelerationSamplesArePerTouchFrame)
{
    ResetTouchInput();
    EngineQueueAcceleration(0.1f, 0.2f, 0.3f, 10.0);
    EngineQueueAcceleration(0.2f, 0.2f, 0.3f, 10.5);
    std::vector<AccelerationEvent> events = GetAccelerationEvents();
    ASSERT_EQ(events.size(), 2u);
    // The first sample after a reset has no predecessor, so its delta is 0; the second gets 10.5 -
    // 10.0.
    EXPECT_EQ(events[0].deltaTime, 0.0f);
    EXPECT_EQ(events[1].deltaTime, 0.5f);

    // A new frame drops the samples of the last one; the limit holds within a frame.
    UpdateTouchFrame();
    // Sends one sample more than a frame can hold, with y counting from 0. The list keeps the
    // earliest ones, so its last y is the limit minus 1, while the current acceleration still
    // takes the dropped sample, whose y equals the limit.
    for (int i = 0; i < kMaxAccelerationEvents + 1; ++i)
        EngineQueueAcceleration(1.0f, static_cast<float>(i), 0, 11.0 + i);
    events = GetAccelerationEvents();
    ASSERT_EQ(events.size(), static_cast<size_t>(kMaxAccelerationEvents));
    EXPECT_EQ(events.back().y, static_cast<float>(kMaxAccelerationEvents - 1));
    float x = 0, y = 0, z = 0;
    GetCurrentAcceleration(x, y, z);
    EXPECT_EQ(y, static_cast<float>(kMaxAccelerationEvents));

    ResetTouchInput();
    EXPECT_TRUE(GetAccelerationEvents().empty());
    GetCurrentAcceleration(x, y, z);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(EngineEntryTests, InputStaysOffWhilePausedOrDuringTheSplash)
{
    PlayerSettings& player = AddSettings();
    player.m_ShowZizavSplashScreen = true;
    SplashScreenBegin();
    // The frame number only moves when input is processed, so an unchanged value shows that
    // EngineUpdateInput did nothing.
    const uint32_t frame = GetTouchFrameNumber();
    EngineUpdateInput();
    EXPECT_EQ(GetTouchFrameNumber(), frame);

    player.m_ShowZizavSplashScreen = false;
    EnginePause(1);
    EngineUpdateInput();
    EXPECT_EQ(GetTouchFrameNumber(), frame);

    EnginePause(0);
    EngineUpdateInput();
    // The first live frame resets the table (frame 1) and then steps it.
    EXPECT_EQ(GetTouchFrameNumber(), 2u);
}

TEST(GfxThreadingOptions, TheFirstOptionFoundWins)
{
    struct Case
    {
        std::vector<const char*> arguments;
        int expected;
    };
    // The order in which the parser looks for the options decides, not their order on the command
    // line: in the last row -force-gfx-mt comes first, yet direct mode wins.
    const Case cases[] = {
        {{"player"}, kGfxThreadingModeAutomatic},
        {{"player", "-force-gfx-mt"}, kGfxThreadingModeThreaded},
        {{"player", "-force-gfx-st"}, kGfxThreadingModeNonThreadedClient},
        {{"player", "-force-gfx-mt", "-force-gfx-direct"}, kGfxThreadingModeDirect},
    };
    for (const Case& c : cases)
    {
        // Without an option the mode may stay as it was, so each case starts from automatic.
        SetRequestedGfxThreadingMode(kGfxThreadingModeAutomatic);
        ParseCommandLineSwitches(static_cast<int>(c.arguments.size()), c.arguments.data());
        ParseGfxThreadingOptions();
        EXPECT_EQ(GetRequestedGfxThreadingMode(), c.expected);
    }
    // The parsed switches and the mode are global, so a bare command line and automatic mode are
    // left for later tests.
    const char* none[] = {"player"};
    ParseCommandLineSwitches(1, none);
    SetRequestedGfxThreadingMode(kGfxThreadingModeAutomatic);
}

TEST(GfxDeviceInit, RenderingAPIsMapToRenderers)
{
    // The reverse of the translation in EngineSelectRenderingAPIs. Values that name no known API,
    // here 0 and 7, fall back to renderer 4.
    const std::pair<int, int> cases[] = {{apiOpenGLES2, 8}, {apiOpenGLES3, 11}, {apiMetal, 16}, {0, 4}, {7, 4}};
    for (auto [api, renderer] : cases)
        EXPECT_EQ(RendererForRenderingAPI(api), renderer) << api;
}
}
