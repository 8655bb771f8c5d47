/*
 * Exercises the player's start-up, pause, focus, quit and clean-up, with single stages swapped out
 * through the function pointers in GetPlayerEngineSteps. A typical test replaces the stages it
 * wants to watch, calls a player function, and compares the ordered strings that the replacements
 * or callbacks wrote. Those lists are function-local statics because a plain function pointer
 * cannot capture, so they outlive a test and must be emptied before use. Pause and focus calls
 * need AddSettings first: without build settings they have no effect. Callbacks, screen managers
 * and devices are installed process-wide, so the tests that add them take them out again. The last
 * tests run outside the scene and start and stop the runtime or the object system themselves.
 */
#include "Runtime/Player/Player.h"

#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/EngineCleanup.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/LowMemory.h"
#include "Runtime/Player/PlayerClassRegistration.h"
#include "Runtime/Player/PlayerTesting.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/PreloadManagerOperation.h"
#include "Runtime/Scripting/ScriptingRegistration.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The shared record of what ran, in order. It is reached through a function so that captureless
// lambdas, the kind that convert to the plain pointers the engine steps take, can still write to
// it.
std::vector<std::string>& Steps()
{
    static std::vector<std::string> steps;
    return steps;
}

std::vector<std::string>& Received()
{
    return ReceivedApplicationMessages();
}

// Gives each test an empty data folder of its own and a cleared step list, on top of the scene
// with the settings classes registered.
class PlayerTests : public PlayerSettingsTest
{
protected:
    void SetUp() override
    {
        PlayerSettingsTest::SetUp();
        Steps().clear();
        // mkdtemp writes the generated name over the six X characters, so this has to be a
        // writable array and not a pointer to a literal.
        char folder[] = "/tmp/cobble-player-XXXXXX";
        dataFolder = mkdtemp(folder);
    }
    void TearDown() override
    {
        // rmdir removes empty folders only, so the file some tests create goes first. Where no
        // test created it, remove just fails and the result is ignored.
        std::remove((dataFolder + "/globalgamemanagers").c_str());
        rmdir(dataFolder.c_str());
        PlayerSettingsTest::TearDown();
    }
    std::string dataFolder;
};

TEST_F(PlayerTests, MissingGlobalManagersFileFailsWithTheFolderInTheMessage)
{
    // Lets the engine stage succeed, so that the start gets as far as looking for the file in the
    // empty folder.
    GetPlayerEngineSteps().initializeEngineNoGraphics = [] { return true; };
    ScopedConsoleCapture console;
    EXPECT_FALSE(PlayerInitEngineNoGraphics(EngineString(dataFolder.c_str()), EngineString("/app")));
    // Comparing the whole list also proves that nothing else was printed before or after the
    // message.
    EXPECT_EQ(std::vector<std::string> {"No GlobalGameManagers file was found at " + dataFolder + ", quitting player!\n"}, console.Printed());
}

TEST_F(PlayerTests, EngineInitializationFailureIsReportedBeforeTheFileIsLookedFor)
{
    GetPlayerEngineSteps().initializeEngineNoGraphics = [] { return false; };
    ScopedConsoleCapture console;
    EXPECT_FALSE(PlayerInitEngineNoGraphics(EngineString(dataFolder.c_str()), EngineString("/app")));
    // The folder has no managers file here either, so a lookup would have added the missing-file
    // message. Finding this one line alone shows that the start returned before it.
    EXPECT_EQ(std::vector<std::string> {"PlayerInitEngineNoGraphics: InitializeEngine failed\n"}, console.Printed());
}

TEST_F(PlayerTests, AManagersFileThatDoesNotLoadReportsTheLoadError)
{
    GetPlayerEngineSteps().initializeEngineNoGraphics = [] { return true; };
    // Opening for writing and closing at once leaves a file of zero bytes: it exists, so the
    // missing-file check passes, but there is nothing in it to load.
    std::FILE* file = std::fopen((dataFolder + "/globalgamemanagers").c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fclose(file);
    ScopedLogCapture logs;
    ScopedConsoleCapture console; // after the log capture, which silences the console
    EXPECT_FALSE(PlayerInitEngineNoGraphics(EngineString(dataFolder.c_str()), EngineString("/app")));
    // An assertion that ends the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(console.Printed().empty());
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
    // text after the prefix is the load error itself, which the test leaves open.
    EXPECT_EQ(0u, console.Printed().back().rfind("PlayerInitEngineNoGraphics settings: ", 0)) << console.Printed().back();
}

TEST_F(PlayerTests, GraphicsStartFailuresPrintTheirMessages)
{
    // One way for the graphics start to fail. Each case lets the stages before the failing one
    // succeed, where an empty string from reason or assets stands for no error.
    struct Case
    {
        bool initializes;
        EngineString (*reason)();
        EngineString (*assets)();
        const char* printed;
    };
    const Case cases[] = {
        {false, [] { return EngineString(); }, [] { return EngineString(); }, "PlayerInitEngineGraphics: InitializeEngineGraphics failed\n"},
        {true, [] { return EngineString("no GLES 3"); }, [] { return EngineString(); }, "PlayerInitEngineGraphics: GPU not supported; no GLES 3\n"},
        {true, [] { return EngineString(); }, [] { return EngineString("assets broken"); }, "PlayerInitEngineGraphics: assets broken\n"},
    };
    for (const Case& c : cases)
    {
        // The unary plus turns each lambda into a plain function pointer, which gives both arms of
        // the conditional the same type.
        GetPlayerEngineSteps().initializeEngineGraphics = c.initializes ? +[] { return true; } : +[] { return false; };
        GetPlayerEngineSteps().gpuNotSupportedReason = c.reason;
        GetPlayerEngineSteps().loadGameManagerAssets = c.assets;
        // A new capture for each case, so the comparison sees the lines of this start and none
        // from the case before.
        ScopedConsoleCapture console;
        EXPECT_FALSE(PlayerInitEngineGraphics());
        EXPECT_EQ(std::vector<std::string> {c.printed}, console.Printed());
    }
    // By default the managers' assets come from the data folder, which has none; the version
    // banner comes first, once.
    ResetPlayerEngineSteps();
    // One capture spans both starts below. The first prints the banner and the error, two lines;
    // the second succeeds and the count stays at 2, so the banner was not repeated although the
    // first start had failed later on.
    ScopedConsoleCapture console;
    EXPECT_FALSE(PlayerInitEngineGraphics());
    EXPECT_EQ((std::vector<std::string> {"Initialize engine version: 2017.4.26f1 (3b349d10f010)\n", "PlayerInitEngineGraphics: PreloadData is missing. It should always be there.\n"}), console.Printed());
    GetPlayerEngineSteps().loadGameManagerAssets = [] { return EngineString(); };
    EXPECT_TRUE(PlayerInitEngineGraphics());
    EXPECT_EQ(2u, console.Printed().size());
}

// The graphics start is guarded by its flag, which only its clean-up clears: a second start
// announces nothing, one after the clean-up starts again.
TEST_F(PlayerTests, TheGraphicsStartRunsOnceUntilItsCleanUp)
{
    const std::string banner = std::string("Initialize engine version: ") + kEngineVersionText + "\n";
    ScopedConsoleCapture console;
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_EQ(std::vector<std::string> {banner}, console.Printed());
    CleanupEngineGraphics();
    // A second clean-up in a row must do no harm: the start after it still prints the banner
    // exactly once more.
    CleanupEngineGraphics();
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_EQ((std::vector<std::string> {banner, banner}), console.Printed());
    // Clears the flag again, so that a later test finds the graphics not started.
    CleanupEngineGraphics();
}

// The graphics-initialized callbacks run once per graphics start, as its last step.
TEST_F(PlayerTests, TheGraphicsStartRunsTheGraphicsInitializedCallbacksOnceAtItsEnd)
{
    static int s_Runs;
    // The static keeps its value if the test is repeated in the same process, so it is reset here
    // and not just at its definition.
    s_Runs = 0;
    const auto count = [] { ++s_Runs; };
    CallbackArray& callbacks = GlobalCallbacks::Get().graphicsInitialized;
    callbacks.Register(+count, nullptr, nullptr);
    ScopedConsoleCapture console;
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_EQ(1, s_Runs);
    CleanupEngineGraphics();
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_EQ(2, s_Runs);
    CleanupEngineGraphics();
    // Unregistering goes by function address and user data. Converting the same lambda again
    // yields the same address, so this finds the entry made above.
    callbacks.Unregister(reinterpret_cast<void*>(+count), nullptr);
}

// The low-memory warning runs the global record's low-memory array in registration order, the
// entries with user data given it; an unregistered entry no longer runs.
TEST_F(PlayerTests, TheLowMemoryWarningRunsTheLowMemoryArrayInOrder)
{
    static const char kFirst[] = "first";
    static const char kThird[] = "third";
    const auto plain = [] { Steps().push_back("plain"); };
    const auto named = [](const void* userData) { Steps().push_back(static_cast<const char*>(userData)); };
    CallbackArray& lowMemory = GlobalCallbacks::Get().lowMemory;
    // The array belongs to the whole process and may already hold entries, so the end of the test
    // compares with this count and not with zero.
    const uint32_t before = lowMemory.GetCount();
    // Entries with user data pass their function as the second argument, those without as the
    // first. The first and third entries share one function and differ only in user data, which is
    // why both are needed to unregister them.
    lowMemory.Register(nullptr, +named, kFirst);
    lowMemory.Register(+plain, nullptr, nullptr);
    lowMemory.Register(nullptr, +named, kThird);
    PlayerLowMemory();
    EXPECT_EQ((std::vector<std::string> {"first", "plain", "third"}), Steps());
    lowMemory.Unregister(reinterpret_cast<void*>(+plain), nullptr);
    Steps().clear();
    PlayerLowMemory();
    EXPECT_EQ((std::vector<std::string> {"first", "third"}), Steps());
    lowMemory.Unregister(reinterpret_cast<void*>(+named), kFirst);
    lowMemory.Unregister(reinterpret_cast<void*>(+named), kThird);
    EXPECT_EQ(before, lowMemory.GetCount());
}

// Traces the state through 2, 0 and 1. The repeated 2 changes nothing, and a request for 1 while
// at 2 is refused, so three calls give one notice. After the return to 0 the same request for 1 is
// accepted, and the last two calls together add one more notice.
TEST_F(PlayerTests, PauseStatesFollowTheirRulesAndNotifyOncePerChange)
{
    static int s_Notified;
    s_Notified = 0;
    GetPlayerEngineSteps().pauseCallbacks = [](bool) { ++s_Notified; };
    SetPlayerPause(2, true);
    EXPECT_EQ(0, GetPlayerPause()); // no build settings yet
    AddSettings();
    SetPlayerPause(2, true);
    SetPlayerPause(2, true);
    SetPlayerPause(1, true);
    EXPECT_EQ(2, GetPlayerPause());
    EXPECT_EQ(1, s_Notified);
    SetPlayerPause(0, true);
    SetPlayerPause(1, true);
    EXPECT_EQ(1, GetPlayerPause());
    EXPECT_EQ(2, s_Notified);
}

// The platform hears of a focus loss and of a resume only: not of a gain, a pause or a change
// the player ignores.
TEST_F(PlayerTests, ThePlatformHooksRunOnFocusLossAndOnResumeOnly)
{
    static std::vector<std::string> s_Hooks;
    s_Hooks.clear();
    GetPlayerEngineSteps().platformOnFocusLost = [] { s_Hooks.push_back("focus lost"); };
    GetPlayerEngineSteps().platformOnResume = [] { s_Hooks.push_back("resume"); };
    // These calls come before AddSettings on purpose: with no build settings in place, neither a
    // focus loss nor a pause and resume may reach the hooks.
    SetPlayerFocus(false);
    SetPlayerPause(2, true);
    SetPlayerPause(0, true);
    EXPECT_TRUE(s_Hooks.empty()); // no build settings yet
    AddSettings();
    // One call and the hooks it alone must cause. The steps build on each other: a resume counts
    // only because an earlier step paused the player, so their order matters.
    struct Step
    {
        const char* what;
        void (*act)();
        std::vector<std::string> expected;
    };
    const Step steps[] = {
        {"focus gained", [] { SetPlayerFocus(true); }, {}},
        {"focus lost", [] { SetPlayerFocus(false); }, {"focus lost"}},
        {"paused", [] { SetPlayerPause(2, true); }, {}},
        {"paused again", [] { SetPlayerPause(2, true); }, {}},
        {"resumed", [] { SetPlayerPause(0, false); }, {"resume"}},
        {"resumed again", [] { SetPlayerPause(0, true); }, {}},
    };
    for (const Step& step : steps)
    {
        // Emptied before each step, so that an expected empty list means this step ran no hook.
        s_Hooks.clear();
        step.act();
        EXPECT_EQ(step.expected, s_Hooks) << step.what;
    }
}

// Counts the lock releases the permission brings.
class CursorScreen : public ScreenManager
{
public:
    bool SetResolutionImmediate(int, int, bool, int) override { return true; }
    Resolution GetCurrentResolution() const override { return Resolution {64, 64, 60}; }
    int GetSleepTimeout() const override { return -1; }
    void SetSleepTimeout(int) override {}
    int GetWidth() const override { return 64; }
    int GetHeight() const override { return 64; }
    float GetDPI() const override { return 0; }
    int GetScreenOrientation() const override { return 1; }
    void SetScreenOrientation(int) override {}
    // Counts the calls that release the lock and ignores those that take it.
    void SetLockCursor(bool lock) override { unlocks += lock ? 0 : 1; }
    int unlocks = 0;
};

// The permission and the release are checked apart. Pausing withdraws the permission and releases
// the lock, count 1; resuming restores the permission without touching the lock, still 1; quitting
// withdraws it again, count 2.
TEST_F(PlayerTests, PausingOrQuittingTakesTheCursorLockPermissionAwayAndResumingGivesItBack)
{
    AddSettings();
    CursorScreen* screen = new CursorScreen();
    SetScreenManager(screen);
    SetPlayerPause(1, false);
    EXPECT_FALSE(screen->GetAllowCursorLock());
    EXPECT_EQ(1, screen->unlocks);
    SetPlayerPause(0, false);
    EXPECT_TRUE(screen->GetAllowCursorLock());
    EXPECT_EQ(1, screen->unlocks);
    EXPECT_TRUE(NotifyApplicationQuit(true));
    EXPECT_FALSE(screen->GetAllowCursorLock());
    EXPECT_EQ(2, screen->unlocks);
    // Empties the process-wide slot, so later tests do not reach this screen.
    SetScreenManager(nullptr);
}

// Without replaced steps, the pause notices and the quit run the global record's pause and quit
// arrays: a pause is told true, a resume false, changes without notice and repeats not at all.
TEST_F(PlayerTests, PauseNoticesAndTheQuitRunTheGlobalCallbackArrays)
{
    const auto pause = [](bool paused) { Steps().push_back(paused ? "paused" : "resumed"); };
    const auto quit = [] { Steps().push_back("quit"); };
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.playerPause.Register(+pause, nullptr, nullptr);
    callbacks.playerQuit.Register(+quit, nullptr, nullptr);
    AddSettings();
    SetPlayerPause(2, true);
    SetPlayerPause(2, true);
    SetPlayerPause(0, false);
    SetPlayerPause(1, true);
    SetPlayerPause(0, true);
    EXPECT_EQ((std::vector<std::string> {"paused", "resumed"}), Steps());

    // The second half starts from an empty list, so the pause notices above do not mix with the
    // quit.
    Steps().clear();
    PlayerEngineSteps& steps = GetPlayerEngineSteps();
    steps.savePlayerPrefs = [] { Steps().push_back("player prefs"); };
    // Walks the addresses of six step pointers and sets each to a function that does nothing, so
    // the engine and its runtime survive this quit. The quit step itself stays at its default,
    // which is what runs the playerQuit array.
    for (void (**step)() : {&steps.cleanupEngine, &steps.cleanupPlatform, &steps.destroyPersistentManager, &steps.destroyAsyncReadManager,
             &steps.shutdownScriptRuntime, &steps.shutdownJobSystem})
        *step = [] {};
    EXPECT_TRUE(PlayerCleanup(true));
    EXPECT_EQ((std::vector<std::string> {"quit", "player prefs"}), Steps());
    callbacks.playerPause.Unregister(reinterpret_cast<void*>(+pause), nullptr);
    callbacks.playerQuit.Unregister(reinterpret_cast<void*>(+quit), nullptr);
}

// Replaces nine steps with recorders, so the list shows the order of the shut-down and nothing is
// really torn down.
TEST_F(PlayerTests, ShutDownRunsItsStepsInOrder)
{
    AddSettings();
    PlayerEngineSteps& steps = GetPlayerEngineSteps();
    steps.quitCallbacks = [] { Steps().push_back("quit callbacks"); };
    steps.destroyLoadingSystem = [] { Steps().push_back("loading system"); };
    steps.savePlayerPrefs = [] { Steps().push_back("player prefs"); };
    steps.cleanupEngine = [] { Steps().push_back("engine"); };
    steps.cleanupPlatform = [] { Steps().push_back("platform"); };
    steps.destroyPersistentManager = [] { Steps().push_back("persistent manager"); };
    steps.destroyAsyncReadManager = [] { Steps().push_back("async reads"); };
    steps.shutdownScriptRuntime = [] { Steps().push_back("script runtime"); };
    steps.shutdownJobSystem = [] { Steps().push_back("jobs"); };
    EXPECT_TRUE(PlayerCleanup(true));
    EXPECT_EQ((std::vector<std::string> {"quit callbacks", "loading system", "player prefs", "engine", "platform", "persistent manager", "async reads", "script runtime", "jobs"}),
        Steps());
    EXPECT_EQ(2, GetPlayerPause());
    // The input manager can still be read here because the engine step, which would have destroyed
    // it, was replaced above.
    EXPECT_TRUE(input->GetQuitRequested());
}

// The least a queued load needs: Perform is empty, as the operation never leaves the queue in this
// test.
class ReadOperation : public PreloadManagerOperation
{
public:
    explicit ReadOperation(MemLabelId label)
        : PreloadManagerOperation(label) {}
    void Perform() override {}
};

void NoCompletion(Object*, void*) {}

TEST_F(PlayerTests, QuitEndsTheQueuedLoadsBeforeTheQuitCallbacksAndDestroysTheLoadingSystemAfterThem)
{
    AddSettings();
    // Queued, never taken: no frame starts the loading thread.
    ReadOperation* operation = NewSharedObject<ReadOperation>(kMemFile);
    // The last argument is the part under test: it runs when the operation is ended, and its entry
    // must come before that of the quit callbacks.
    operation->SetCoroutineCallback(&NoCompletion, nullptr, nullptr, [](void*) { Steps().push_back("load ended"); });
    GetPreloadManager().AddToQueue(operation);
    PlayerEngineSteps& steps = GetPlayerEngineSteps();
    steps.quitCallbacks = [] { Steps().push_back("quit callbacks"); };
    // The player prefs step serves as a probe: it runs after the loading system's step, so a null
    // manager here shows that the loading system is already gone.
    steps.savePlayerPrefs = [] { Steps().push_back(GetPreloadManagerPtr() == nullptr ? "player prefs, loading gone" : "player prefs, loading kept"); };
    EXPECT_TRUE(PlayerCleanup(true));
    EXPECT_EQ((std::vector<std::string> {"load ended", "quit callbacks", "player prefs, loading gone"}), Steps());
    // Released last, since the clean-up above still has to end the queued operation.
    operation->Release();
}

TEST_F(PlayerTests, FocusIsSentToEveryGameObjectOnceBuildSettingsExist)
{
    AddListener("a");
    // The listener already exists, so an empty list after this call is due to the missing build
    // settings and not to a lack of receivers.
    SetPlayerFocus(false);
    EXPECT_TRUE(Received().empty());
    AddSettings();
    SetPlayerFocus(false);
    SetPlayerFocus(true);
    EXPECT_EQ((std::vector<std::string> {"a focus off", "a focus on"}), Received());
    EXPECT_TRUE(GetPlayerFocus());
}

TEST_F(PlayerTests, QuitSendsTheMessageToEveryGameObjectThenTearsDown)
{
    AddSettings();
    AddListener("a");
    AddListener("b");
    // The engine's clean-up destroys the input manager: its state is read before.
    static bool s_QuitRequestedNow;
    s_QuitRequestedNow = false;
    GetPlayerEngineSteps().quitCallbacks = [] { s_QuitRequestedNow = GetInputManager().GetQuitRequestedNow(); };
    EXPECT_TRUE(PlayerCleanup(true));
    // The list is copied and sorted because the test does not depend on which of the two objects
    // hears the message first.
    std::vector<std::string> received = Received();
    std::sort(received.begin(), received.end());
    EXPECT_EQ((std::vector<std::string> {"a quit", "b quit"}), received);
    EXPECT_TRUE(s_QuitRequestedNow);
}

TEST_F(PlayerTests, TheEngineCleanUpDestroysTheGlobalManagersButThePlayerSettings)
{
    AddSettings();
    // Taken before the clean-up, since input points to a destroyed object afterwards. Looking up
    // the number is still valid and yields null.
    const int32_t inputID = input->GetInstanceID();
    EXPECT_TRUE(PlayerCleanup(true));
    // Starts at 1 to leave out slot 0, the one that holds the player settings; they must survive,
    // as the last check shows.
    for (int slot = 1; slot < kManagerSlotCount; ++slot)
        EXPECT_EQ(nullptr, GetGlobalManager(slot)) << GetGlobalManagerClassName(slot);
    EXPECT_EQ(nullptr, Object::IDToPointer(inputID));
    EXPECT_EQ(settings, GetGlobalManager(kPlayerSettingsSlot));
}

TEST_F(PlayerTests, TheEngineCleanUpDestroysEverySceneHierarchyAndObjectButThePlayerSettings)
{
    AddSettings();
    GameObject& root = MakeObject("Root");
    GameObject& child = MakeObject("Child", &root.GetTransform());
    GameObject& unowned = MakeObject("Unowned");
    unowned.SetHideFlags(4);
    GameObject& stored = MakeObject("Stored");
    Object::SetPersistentFlag(&stored, true);
    // Plain numbers are kept because the references above dangle after the clean-up. The child's
    // transform is listed on its own to show that components go along with their objects, and the
    // build settings stand for the managers.
    const int32_t ids[] = {root.GetInstanceID(), child.GetInstanceID(), child.GetTransform().GetInstanceID(), unowned.GetInstanceID(), stored.GetInstanceID(), build->GetInstanceID()};
    EXPECT_TRUE(PlayerCleanup(true));
    for (int32_t id : ids)
        EXPECT_EQ(nullptr, Object::IDToPointer(id)) << id;
    dynamic_array<Object*> live(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Object>(), live);
    // Has to hold before live[0] is read; exactly one survivor, compared next with the player
    // settings.
    ASSERT_EQ(1u, live.size());
    EXPECT_EQ(settings, live[0]);
}

// What each clean-up point of every object's destruction still finds.
struct CleanupPoint
{
    const char* name;
    int32_t sceneObject;
    int32_t manager;
};
std::vector<std::string>& CleanupPoints()
{
    static std::vector<std::string> points;
    return points;
}
// Turns a callback's user data into one string: the point's name, then " scene" and " manager" for
// whichever of the two objects can still be found by its number.
void RecordCleanupPoint(const void* data)
{
    const CleanupPoint& point = *static_cast<const CleanupPoint*>(data);
    CleanupPoints().push_back(std::string(point.name) + (Object::IDToPointer(point.sceneObject) != nullptr ? " scene" : "") + (Object::IDToPointer(point.manager) != nullptr ? " manager" : ""));
}

TEST_F(PlayerTests, TheCleanUpOfEveryObjectTellsItsThreePointsInOrder)
{
    AddSettings();
    const int32_t scene = MakeObject("Root").GetInstanceID();
    const int32_t manager = input->GetInstanceID();
    // The callback arrays are given the addresses of these elements, so the array must stay in
    // place until the entries are unregistered below.
    const CleanupPoint points[] = {{"before", scene, manager}, {"scripts", scene, manager}, {"after", scene, manager}};
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    CallbackArray* arrays[] = {&callbacks.beforeDestroyAllObjects, &callbacks.afterScriptsDestroyed, &callbacks.afterDestroyAllObjects};
    CleanupPoints().clear();
    for (int i = 0; i < 3; ++i)
        arrays[i]->Register(nullptr, &RecordCleanupPoint, &points[i]);
    EXPECT_TRUE(PlayerCleanup(true));
    for (int i = 0; i < 3; ++i)
        arrays[i]->Unregister(reinterpret_cast<void*>(&RecordCleanupPoint), &points[i]);
    // Read as a timeline: both objects exist at the first point, the scene object is gone at the
    // second while the manager remains, and neither is left at the third.
    EXPECT_EQ((std::vector<std::string> {"before scene manager", "scripts manager", "after"}), CleanupPoints());
}

// The device's pending jobs read objects: the clean-up waits for them before any object goes.
class PendingJobsDevice : public GfxDevice
{
public:
    void SyncPendingJobs() override { CleanupPoints().push_back("device jobs"); }
};

void RecordDestroyStart()
{
    CleanupPoints().push_back("destroy");
}

TEST_F(PlayerTests, TheEngineCleanUpWaitsForTheDevicesJobsBeforeAnyObjectGoes)
{
    AddSettings();
    PendingJobsDevice device;
    SetGfxDevice(&device);
    CleanupPoints().clear();
    GlobalCallbacks::Get().beforeDestroyAllObjects.Register(&RecordDestroyStart, nullptr, nullptr);
    EXPECT_TRUE(PlayerCleanup(true));
    GlobalCallbacks::Get().beforeDestroyAllObjects.Unregister(reinterpret_cast<void*>(&RecordDestroyStart), nullptr);
    // The device lives on this test's stack, so the global pointer must be cleared before the
    // function returns.
    SetGfxDevice(nullptr);
    ASSERT_FALSE(CleanupPoints().empty());
    // With "device jobs" at the front, the "destroy" entry found below can only have come after
    // it.
    EXPECT_EQ("device jobs", CleanupPoints().front());
    EXPECT_NE(CleanupPoints().end(), std::find(CleanupPoints().begin(), CleanupPoints().end(), "destroy"));
}

// Another thread that wants to create an object during the last deletions waits until they are
// done: it asks for the creation lock from the after-scripts point and gets it only after the
// last deletion.
struct CreationLockProbe
{
    // The thread's result. A future from std::async waits for its task when it is destroyed, so
    // the probe cannot leave a running thread behind.
    std::future<void> locked;
    bool heldAfterScripts = false;
    bool freeAfterDestroy = false;
};
CreationLockProbe& LockProbe()
{
    static CreationLockProbe probe;
    return probe;
}
void ProbeCreationLockAfterScripts()
{
    // The async policy forces a real second thread. A deferred task would not start until waited
    // for, and wait_for would then report deferred and not a timeout.
    LockProbe().locked = std::async(std::launch::async, [] {
        LockObjectCreation();
        UnlockObjectCreation();
    });
    // A timeout after 100 milliseconds means the other thread is still stuck on the lock, so the
    // deletions hold it at this point.
    LockProbe().heldAfterScripts = LockProbe().locked.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout;
}
void ProbeCreationLockAfterDestroy()
{
    // Returns once the other thread has taken and given back the lock, so getting past this line
    // proves that the clean-up has released it by now.
    LockProbe().locked.wait();
    LockProbe().freeAfterDestroy = true;
}

TEST_F(PlayerTests, TheCleanUpOfEveryObjectHoldsTheCreationLockOverItsDeletions)
{
    AddSettings();
    MakeObject("Root");
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // The probe is shared and static; a new value clears what an earlier run may have left in it.
    LockProbe() = CreationLockProbe();
    callbacks.afterScriptsDestroyed.Register(&ProbeCreationLockAfterScripts, nullptr, nullptr);
    callbacks.afterDestroyAllObjects.Register(&ProbeCreationLockAfterDestroy, nullptr, nullptr);
    CleanupAllObjects();
    callbacks.afterScriptsDestroyed.Unregister(reinterpret_cast<void*>(&ProbeCreationLockAfterScripts), nullptr);
    callbacks.afterDestroyAllObjects.Unregister(reinterpret_cast<void*>(&ProbeCreationLockAfterDestroy), nullptr);
    EXPECT_TRUE(LockProbe().heldAfterScripts);
    EXPECT_TRUE(LockProbe().freeAfterDestroy);
}

// With the render texture classes, for temporary render textures.
class PlayerCleanupTests : public PlayerTests
{
protected:
    void RegisterPlayerClasses() override
    {
        // The base call keeps the build and player settings classes registered, which AddSettings
        // needs to create both managers.
        PlayerTests::RegisterPlayerClasses();
        Texture::RegisterClass();
        RenderTexture::RegisterClass();
    }
};

// The clean-up of every object lets the modules drop what they keep before deleting: no
// temporary render texture is left listed as handed out.
TEST_F(PlayerCleanupTests, TheCleanUpOfEveryObjectReleasesEveryTemporaryRenderTexture)
{
    AddSettings();
    RenderTextureDesc desc;
    desc.width = 16;
    desc.height = 16;
    desc.flags = kRTDeferredCreation;
    RenderBufferManager& buffers = GetRenderBufferManager();
    // Starts from empty lists, so the taken count of exactly 1 below is this test's own buffer.
    buffers.Cleanup();
    ASSERT_NE(nullptr, buffers.GetTempBuffer(desc));
    ASSERT_EQ(1, buffers.GetTakenCount());
    CleanupAllObjects();
    EXPECT_EQ(0, buffers.GetTakenCount());
    // Zero free buffers as well: the texture was really dropped and not just moved from the taken
    // list to the free one.
    EXPECT_EQ(0, buffers.GetFreeCount());
}

// AddSettings is left out on purpose, so the settings slots are empty. With false the call agrees
// to the quit but does not mark it as requested in the input manager.
TEST_F(PlayerTests, QuitWithoutPlayerSettingsGoesAhead)
{
    EXPECT_TRUE(NotifyApplicationQuit(false));
    EXPECT_FALSE(input->GetQuitRequested());
}

// Outside the scene fixture: the clean-up shuts down the object system the fixture owns.
TEST(PlayerRuntime, SecondRuntimeInitializationChangesNothing)
{
    // Something earlier in the process may have initialized the runtime. It is then left running,
    // and cleaned up at the end only if this test was the one to start it.
    const bool before = IsPlayerRuntimeInitialized();
    PlayerInitializeRuntime();
    EXPECT_TRUE(IsPlayerRuntimeInitialized());
    PlayerInitializeRuntime();
    EXPECT_TRUE(IsPlayerRuntimeInitialized());
    if (!before)
        PlayerCleanupRuntime();
}

int s_LogHandlerCalls = 0;

void CountLogHandlerCall(LogType, const char*, va_list)
{
    ++s_LogHandlerCalls;
}

// Takes the console's place and prints nothing, so the two log lines of the test below stay out of
// its output.
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

TEST(PlayerRuntime, RuntimeCleanUpFreesTheLogHandlerList)
{
    // The test ends with a real runtime clean-up, so it must not begin on a runtime that someone
    // else started.
    ASSERT_FALSE(IsPlayerRuntimeInitialized());
    PlayerInitializeRuntime();
    RegisterLogHandler(&CountLogHandlerCall);
    SetConsoleHook(&QuietConsole);
    s_LogHandlerCalls = 0;
    LogString("before the clean-up", 0, "", __LINE__, kLogModeLog);
    EXPECT_EQ(1, s_LogHandlerCalls);
    PlayerCleanupRuntime();
    // The handler was never unregistered by hand. If the clean-up had left it in the list, this
    // line would raise the count to 2.
    LogString("after the clean-up", 0, "", __LINE__, kLogModeLog);
    SetConsoleHook(nullptr);
    EXPECT_EQ(1, s_LogHandlerCalls);
}

// A fresh object system with nothing numbered yet, as at engine start-up.
class PlayerClassRegistrationTests : public testing::Test
{
protected:
    void SetUp() override
    {
        // Shuts down before initializing, so that types registered by earlier tests do not carry
        // their indices into this one.
        Object::ShutdownObjectSystem();
        Object::InitializeObjectSystem();
    }
    void TearDown() override
    {
        // Clears the slots first, slot 0 included, so none of them still points to an object once
        // the object system is shut down.
        for (int slot = 0; slot < kManagerSlotCount; ++slot)
            SetGlobalManager(slot, nullptr);
        Object::ShutdownObjectSystem();
    }
};

TEST_F(PlayerClassRegistrationTests, PlayerClassesAreTheListedClassesThatExist)
{
    ::RegisterPlayerClasses();
    size_t count = 0;
    const EngineClassEntry* listed = EngineClassRegistrationOrder(count);
    int found = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const RuntimeTypeInfo* type = FindRuntimeTypeByClassID(listed[i].persistentClassID);
        // The list may name classes that have no registered type; they are skipped here, and the
        // exact total below catches a class that goes missing.
        if (type == nullptr)
            continue;
        ++found;
        EXPECT_STREQ(listed[i].name, type->className);
        // Checks the round trip: the index stored in the type must lead back to the same type in
        // the index table.
        EXPECT_EQ(type, GetRuntimeTypeFromIndex(type->typeIndex)) << listed[i].name;
    }
    // The 109 classes, the camera's flare layer and the twelve plain types.
    EXPECT_EQ(12 + 110, found);
    EXPECT_TRUE(FindRuntimeTypeByName("FlareLayer")->IsDerivedFrom(FindRuntimeTypeByName("Behaviour")));
    EXPECT_STREQ("PhysicsManager", GetGlobalManagerTable().expectedTypes[kPhysicsManagerSlot]->className);
    EXPECT_TRUE(FindRuntimeTypeByName("Camera")->IsDerivedFrom(FindRuntimeTypeByName("Behaviour")));
    EXPECT_TRUE(TypeOf<QualitySettings>()->IsDerivedFrom(TypeOf<GlobalGameManager>()));
    EXPECT_EQ(TypeOf<QualitySettings>(), GetGlobalManagerTable().expectedTypes[kQualitySettingsSlot]);
    EXPECT_EQ(TypeOf<TagManager>(), GetGlobalManagerTable().expectedTypes[kTagManagerSlot]);
    EXPECT_STREQ("AudioManager", GetGlobalManagerTable().expectedTypes[kAudioManagerSlot]->className);
}

TEST_F(PlayerClassRegistrationTests, SecondCallChangesNothing)
{
    // A class registered beforehand is kept, not registered again.
    TimeManager::RegisterClass();
    ScopedLogCapture logs;
    ::RegisterPlayerClasses();
    // Taken after the first call, to show that the second one adds no type.
    const uint32_t typeCount = GetRuntimeTypeArray().count;
    TimeManager* time = CreateObjectOfType<TimeManager>(kMemManager);
    // A living object remembers its type by index, so a second registration that renumbered the
    // types would make this object look like another class.
    const uint32_t timeIndex = time->GetRuntimeTypeIndex();
    ::RegisterPlayerClasses();
    EXPECT_TRUE(logs.Logs().empty());
    EXPECT_EQ(typeCount, GetRuntimeTypeArray().count);
    EXPECT_EQ(TypeOf<TimeManager>(), GetRuntimeTypeFromIndex(timeIndex));
    EXPECT_EQ(TypeOf<TimeManager>(), GetGlobalManagerTable().expectedTypes[kTimeManagerSlot]);
    DestroySingleObject(time);
}
}
