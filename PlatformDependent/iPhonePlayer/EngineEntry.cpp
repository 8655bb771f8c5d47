/*
 * Connects the iOS shell to the engine: the shell's start, frame, pause, touch, display and
 * notification calls arrive as free functions and are passed on to the engine's subsystems. The
 * start runs in four steps, EngineInitRuntime, EngineStartNoGraphics, EngineStartGraphics and
 * EngineLoadFirstScene, the later ones building on what the earlier ones set up. After that
 * EngineFrameStep drives the player loop and moves the first scene from the splash screen to the
 * game. s_Entry carries what has to survive between calls, s_Screen the size and orientation
 * state, and EngineShutdown takes everything down again.
 */
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"

#include "Modules/GameCenter/GameCenter.h"
#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/Process.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/DisplayList.h"
#include "PlatformDependent/iPhonePlayer/PlatformTime.h"
#include "PlatformDependent/iPhonePlayer/ReceivedNotifications.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhoneState.h"
#include "PlatformDependent/iPhonePlayer/KeyboardBindings.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "PlatformDependent/iPhonePlayer/TouchInput.h"
#include "Runtime/Allocator/LabelCounts.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/PooledHeapAllocator.h"
#include "Runtime/BaseClasses/GameObjectLookups.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/GameCode/AsyncOperation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/drawing/SplashScreen.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchMouse.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/BootConfigInit.h"
#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Misc/PlayerPrefs.h"
#include "Runtime/Player/LowMemory.h"
#include "Runtime/Player/PendingPlatformEvents.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/SceneManager/FirstSceneLoad.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/VirtualFileSystem/AssetCatalogFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// What the entry points share between calls. The handler and the scene load are held here, so code
// that clears either pointer has to delete or release the object first.
struct EngineEntryState
{
    // Created and mounted by EngineStartNoGraphics. It is unmounted before it is deleted, so that
    // the file system is not left with a pointer to freed memory.
    AssetCatalogFileSystemHandler* assetCatalogHandler = nullptr;
    // Set for an asynchronous first load and null otherwise. The reference is given back by the
    // splash hand-over, by EngineShutdown or by the test reset, whichever comes first.
    AsyncOperation* firstSceneLoad = nullptr;
    // Set when a resign or become-active call has queued a pause change; the next EnginePause then
    // skips its direct message and clears the flag.
    bool pauseMessageQueued = false;
    // False until EngineUpdateInput first gets past its pause and splash checks.
    bool inputResetDone = false;
    // EngineShutdown tears the engine down once; a later call (the shell's terminate after a
    // script quit) finds nothing left to do.
    bool shutDown = false;
    // The pooled heap's huge pages, held off from the runtime's start to the end of the first frame.
    bool hugePagesHeld = false;
};

EngineEntryState s_Entry;
ScreenManagerIPhoneState& s_Screen = GetScreenManagerIPhoneState();

bool DefaultGfxDeviceInit()
{
    return GfxDeviceInit() != nullptr;
}

AsyncOperation* DefaultRequestFirstSceneLoad(bool asynchronous)
{
    return PlayerLoadFirstScene(asynchronous);
}

bool HasVRModule()
{
    return GetVRModule() != nullptr;
}

// Filled by position, so the order has to follow the members of EngineEntrySteps.
const EngineEntrySteps kDefaultSteps = {
    ScriptingRuntimeInit,
    PlayerInitEngineNoGraphics,
    DefaultGfxDeviceInit,
    PlayerInitEngineGraphics,
    DefaultRequestFirstSceneLoad,
    HasVRModule,
};
// The table the start functions call through: a copy, so that a replaced step can be put back from
// kDefaultSteps.
EngineEntrySteps s_Steps = kDefaultSteps;

// Ends the process with status 1. Callers rely on it not returning: the code after a failed step
// has no check of its own.
[[noreturn]] void StartFailed(const char* what)
{
    ConsolePrintf("   %s\n", what);
    plat::Exit(1);
}

// The samples of one platform event, measured in the game view for views routed to it.
void HandleTouches(const plat::ui::TouchSet& touches, const plat::ui::Event& event)
{
    std::vector<TouchSample> samples;
    samples.reserve(touches.size());
    for (const std::shared_ptr<plat::ui::Touch>& touch : touches)
    {
        TouchSample s;
        s.touch = touch;
        s.view = touch->GetView();
        // Position, previous position and bounds are all taken from this one view, so they share a
        // coordinate space. With no view at all, the bounds keep the defaults of TouchSample.
        const plat::ui::View* reference = GetViewTouchRouting(s.view) == 1 ? shell::GameView() : s.view;
        plat::ui::Point now = touch->LocationInView(reference);
        plat::ui::Point before = touch->PreviousLocationInView(reference);
        s.phase = touch->Phase();
        s.x = now.x;
        s.y = now.y;
        s.previousX = before.x;
        s.previousY = before.y;
        if (reference != nullptr)
        {
            s.boundsWidth = reference->Bounds().size.width;
            s.boundsHeight = reference->Bounds().size.height;
        }
        s.tapCount = touch->TapCount();
        s.timestamp = touch->Timestamp();
        s.type = touch->Type();
        s.force = static_cast<float>(touch->Force());
        s.maximumForce = static_cast<float>(touch->MaximumPossibleForce());
        samples.push_back(std::move(s));
    }
    // The samples cover the touches this callback reports; the event's full set goes along as a
    // second array.
    const plat::ui::TouchSet& all = event.AllTouches();
    HandleTouchSamples(samples.data(), static_cast<int>(samples.size()), all.data(), static_cast<int>(all.size()));
}

// Only warns: the caller carries on whichever thread it is on.
void EngineCheckMainThread()
{
    if (!CurrentThread::IsMainThread())
    {
        printf("Warning: Calling ZizavPause functions should be done on the main thread!");
        // The text has no newline, so buffered output could hold it back without the flush.
        fflush(stdout);
    }
}

// The placeholder display's zero handle leaves the preset outputs untouched.
void DisplayGetSystemExtImpl(void* display, int32_t* width, int32_t* height)
{
    if (display != nullptr)
        shell::DisplaySystemResolution(display, Scripting::Required(width), Scripting::Required(height));
}

void DisplayGetRenderingExtImpl(void* display, int32_t* width, int32_t* height)
{
    if (display != nullptr)
        shell::DisplayRenderingResolution(display, Scripting::Required(width), Scripting::Required(height));
}

// A static method of the script class ZizavEngine.Display; nothing when the scripts have none.
void CallDisplayScriptMethod(const char* name, ScriptingArrayPtr argument)
{
    ScriptingMethodPtr method = FindMethodInAssembly("ZizavEngine.dll", "ZizavEngine", "Display", name);
    if (method == nullptr)
        return;
    ScriptCall call(method);
    // A null array means a method without parameters: FireDisplaysUpdated is called that way,
    // RecreateDisplayList with the handle array.
    if (argument != nullptr)
        call.AddArray(argument);
    call.Invoke(nullptr);
}

// Translates the player setting into the screen manager's orientation number through a table:
// setting 2 requests 4, setting 3 requests 3. A value outside 0 to 4 requests nothing.
void RequestStartOrientation(int defaultScreenOrientation)
{
    static const int kOrientationForSetting[] = {1, 2, 4, 3, 5};
    if (defaultScreenOrientation >= 0 && defaultScreenOrientation <= 4)
        GetScreenManager().RequestOrientation(kOrientationForSetting[defaultScreenOrientation]);
}

// The current quality level's factor for fixed-DPI scaling; 1 without quality settings.
float QualityFixedDPIFactor()
{
    const QualitySettings* quality = FindQualitySettings();
    return quality != nullptr ? quality->GetCurrent().resolutionScalingFixedDPIFactor : 1.0f;
}

// The first scene's hand-over once the splash sequence is past its logos.
void UpdateFirstSceneLoad()
{
    AsyncOperation* load = s_Entry.firstSceneLoad;
    if (load == nullptr || !IsSplashScreenEnabled() || !SplashScreenIsPastLogos())
        return;
    // The hand-over takes several frames. The first pass after the logos allows activation, starts
    // the fade and holds the splash timer; while the load is still running neither branch applies;
    // once it is done the timer runs again.
    if (!load->IsDone() && !load->GetAllowSceneActivation())
    {
        load->SetAllowSceneActivation(true);
        SplashScreenBeginFinalFade();
        SplashScreenHoldTimer(true);
    }
    else if (load->IsDone())
    {
        // Clearing the field ends the hand-over: later frames return at the null check, and
        // EngineShutdown does not release the load a second time.
        s_Entry.firstSceneLoad = nullptr;
        load->Release();
        SplashScreenHoldTimer(false);
    }
}

// Pairs one release with one hold. The flag turns repeated calls into no-ops, so the frame, the
// shutdown and the test reset can each call it without knowing whether another already did.
void ReleaseHeldHugePages()
{
    if (s_Entry.hugePagesHeld)
        PooledHeapAllocator::ReleaseHugePages();
    s_Entry.hugePagesHeld = false;
}

void EngineRunFrame(bool batchMode)
{
    SetBatchMode(batchMode);
    SetRenderingThisFrame(!batchMode);
    PlayerLoop();
    // Has an effect on the first frame only, as the flag is clear afterwards.
    ReleaseHeldHugePages();
    UpdateFirstSceneLoad();
    // Looked at after the loop, so a quit that a script requests during this frame takes effect
    // before the next one starts.
    InputManager* input = GetInputManagerPtr();
    if (input != nullptr && input->GetQuitRequested())
    {
        // The engine goes down before the shell is told to quit; a terminate call from the shell
        // then finds shutDown set.
        EngineShutdown();
        shell::Quit();
    }
}
}

// Returns the live table, so a step replaced here is the one the start functions will call,
// provided it is replaced before they run.
EngineEntrySteps& GetEngineEntrySteps()
{
    return s_Steps;
}

// Drops what s_Entry holds and restores the default steps. Unlike EngineShutdown it does not clean
// up the player, the graphics device or the runtime.
void ResetEngineEntryForTests()
{
    s_Steps = kDefaultSteps;
    ReleaseHeldHugePages();
    if (s_Entry.firstSceneLoad != nullptr)
        s_Entry.firstSceneLoad->Release();
    if (s_Entry.assetCatalogHandler != nullptr)
    {
        GetFileSystem().Unmount(s_Entry.assetCatalogHandler);
        ZIZAV_DELETE(s_Entry.assetCatalogHandler, kMemPermanent);
    }
    // Comes last because the assignment forgets the pointers and the huge page flag; what they
    // stand for has to be given back first.
    s_Entry = EngineEntryState();
}

AssetCatalogFileSystemHandler* GetEngineAssetCatalogHandler()
{
    return s_Entry.assetCatalogHandler;
}

AsyncOperation* GetEngineFirstSceneLoad()
{
    return s_Entry.firstSceneLoad;
}

bool IsEnginePauseMessageQueued()
{
    return s_Entry.pauseMessageQueued;
}

void EngineInitRuntime(int argc, const char* const* argv)
{
    // The start's first touches of the pooled heap are scattered: whole huge pages for them would
    // be cleared whole, mostly unused.
    if (!s_Entry.hugePagesHeld)
        PooledHeapAllocator::HoldHugePages();
    s_Entry.hugePagesHeld = true;
    // Skips the program name: argc 3 gives argv + 1 and two arguments. With argc 0 the pointer
    // stays where it is and the count is 0, so nothing is read.
    const char* const* arguments = argc > 0 ? argv + 1 : argv;
    int argumentCount = argc > 0 ? argc - 1 : 0;
    if (!BootConfigInitFromFile(arguments, argumentCount, "%s/%s/%s", plat::Bundle::Main().Path().c_str(), "Data", "boot.config"))
    {
        LogString("no boot config - using default values", 0, "", 111, kLogModeWarning);
        // Without the file the arguments alone make up the boot config, so options from the
        // command line still count.
        BootConfigInitFromArguments(arguments, argumentCount);
    }
    ParseCommandLineSwitches(argc, argv);
    // The memory switch: live bytes per memory label, printed after each scene load.
    if (HasCommandLineArgument("memory-labels"))
        labelcounts::Enable();
    ParseGfxThreadingOptions();
    GameCenter::SetRootViewControllerSource(&shell::RootViewController);
    // The device generation and the display sizes are the shell's; the rest of the script API
    // registers with its module.
    scripting_add_internal_call("ZizavEngine.iOS.Device::get_generation", reinterpret_cast<const void*>(&shell::DeviceGeneration));
    // The name is the key that ties the script method to this function. The cast drops the
    // signature, so a changed parameter list has to be changed on the script side too; the
    // compiler will not notice a mismatch.
    scripting_add_internal_call("ZizavEngine.Display::GetSystemExtImpl", reinterpret_cast<const void*>(&DisplayGetSystemExtImpl));
    scripting_add_internal_call("ZizavEngine.Display::GetRenderingExtImpl", reinterpret_cast<const void*>(&DisplayGetRenderingExtImpl));
    RegisterKeyboardInternalCalls();
    PlayerInitializeRuntime();
}

// Brings up scripting and the engine without a graphics device. All paths derive from the bundle:
// for "X.app" the data folder is "X.app/Data" and the metadata folder "X.app/Data/Managed". A null
// path counts as an empty one.
void EngineStartNoGraphics(const char* bundlePath)
{
    const EngineString bundle(bundlePath != nullptr ? bundlePath : "");
    const EngineString dataFolder = AppendPathName(bundle, EngineString("Data"));
    const EngineString metadataFolder = AppendPathName(dataFolder, EngineString("Managed"));
    const EngineString applicationFolder = bundle;

    const char* runtimeArguments[] = {""};
    if (!s_Steps.scriptingRuntimeInit(metadataFolder, metadataFolder, 1, runtimeArguments))
        StartFailed("DO2RUR intialization failed");

    // The player's clean-up empties the touch tables and the acceleration queue.
    GetPlayerEngineSteps().cleanupPlatform = ShutdownInput;

    // Mounted before the engine's own init step, so the handler is in place for any file that step
    // opens. The memory label has to match the one given to ZIZAV_DELETE.
    s_Entry.assetCatalogHandler = new (kMemPermanent, 16, __FILE__, __LINE__) AssetCatalogFileSystemHandler("res:");
    GetFileSystem().Mount(s_Entry.assetCatalogHandler);
    // Arms EngineShutdown again, so that a start after an earlier shutdown is also torn down.
    s_Entry.shutDown = false;

    if (!s_Steps.playerInitEngineNoGraphics(dataFolder, applicationFolder))
        StartFailed("engine intialization failed");

    // A screen manager that is already installed is kept. One has to exist from here on, because
    // the settings below are applied to it.
    if (GetScreenManagerPtr() == nullptr)
        SetScreenManager(new ScreenManagerIPhone());
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    if (settings != nullptr)
    {
        // Landscape right is passed before landscape left; swapping the two would compile
        // unnoticed. The allowed orientations are set before the start orientation is requested.
        GetScreenManager().InitAutorotationFromPlayerSettings(settings->allowedAutorotateToPortrait, settings->allowedAutorotateToPortraitUpsideDown,
            settings->allowedAutorotateToLandscapeRight, settings->allowedAutorotateToLandscapeLeft);
        RequestStartOrientation(settings->defaultScreenOrientation);
    }
    // Filled by position: the display handler first, the keyboard handler second.
    // EngineUpdateDisplayList queues the change that the first one answers.
    SetPendingPlatformEventHandlers({EngineNotifyDisplaysChanged, shell::KeyboardShow});
    // A new target frame rate reaches the shell, which sets its display link's rate.
    SetFrameRateListener(&shell::NotifyFramerateChange);
}

// The device comes first because the engine's graphics init builds on it, and the splash screen
// last, once both are up. A failure in either step ends the process.
void EngineStartGraphics()
{
    if (!s_Steps.gfxDeviceInit())
        StartFailed("gfx device intialization failed");
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->GetLowerResBlitTexture();
    if (!s_Steps.playerInitEngineGraphics())
        StartFailed("gfx intialization failed");
    shell::StartMotionSensors();
    // Starts with empty touch tables; EngineUpdateInput empties them once more when input goes
    // live.
    ResetTouchInput();
    if (IsSplashScreenEnabled())
        SplashScreenBegin();
}

void EngineLoadFirstScene()
{
    // The script side gets its displays before the scene is requested, so they are known when the
    // scene's scripts first run.
    EngineRecreateDisplayList();
    // With a splash screen and no VR module the scene loads behind the splash, and activation is
    // held back until UpdateFirstSceneLoad allows it. Otherwise the load is synchronous and
    // s_Entry keeps nothing.
    if (IsSplashScreenEnabled() && !s_Steps.hasVRModule())
    {
        s_Entry.firstSceneLoad = s_Steps.requestFirstSceneLoad(true);
        if (s_Entry.firstSceneLoad != nullptr)
            s_Entry.firstSceneLoad->SetAllowSceneActivation(false);
    }
    else
    {
        s_Steps.requestFirstSceneLoad(false);
    }
    if (IsGfxDevice())
        GetGfxDevice().StartFrameStatsStopwatch(GetTimeSinceStartup());
}

void EngineSetFocus(int focused)
{
    SetPlayerFocus(focused != 0);
}

void EngineFrameStep()
{
    EngineRunFrame(false);
}

// Applies a pause or a resume at once: the message to all game objects, then the player's pause
// state, then the preferences.
void EnginePause(int pause)
{
    EngineCheckMainThread();
    if (!s_Entry.pauseMessageQueued)
        SendMessageToAllGameObjects(kOnApplicationPause, &PlainTypes::Bool, pause != 0 ? 1 : 0);
    // Used up by one call, so the next EnginePause without a queued change sends the message
    // again.
    s_Entry.pauseMessageQueued = false;
    SetPlayerPause(pause != 0 ? 2 : 0, true);
    // iOS can end a suspended app without further notice, so preferences still in memory at this
    // point could be lost.
    PlayerPrefs::Sync();
}

// Only state 2, the one EnginePause sets, counts as paused here, whereas EngineUpdateInput stops
// for any state other than 0.
bool EngineIsPaused()
{
    return GetPlayerPause() == 2;
}

// Queues the pause instead of applying it. Nothing is queued when the player is already in state 2
// or a resume is still waiting.
void EngineWillResignActive()
{
    EngineCheckMainThread();
    if (GetPlayerPause() == 2 || IsPauseFalseQueued())
        return;
    s_Entry.pauseMessageQueued = true;
    QueuePauseTrue();
}

// The counterpart of EngineWillResignActive: a resume is queued only from state 2, and not while a
// pause is still waiting.
void EngineDidBecomeActive()
{
    EngineCheckMainThread();
    if (GetPlayerPause() != 2 || IsPauseTrueQueued())
        return;
    s_Entry.pauseMessageQueued = true;
    QueuePauseFalse();
}

void EngineLowMemory()
{
    PlayerLowMemory();
}

void EngineShutdown()
{
    // The handler and the huge pages come before the shutDown check and are guarded by their own
    // fields, so they are given back even if the engine was never fully started.
    if (s_Entry.assetCatalogHandler != nullptr)
    {
        GetFileSystem().Unmount(s_Entry.assetCatalogHandler);
        ZIZAV_DELETE(s_Entry.assetCatalogHandler, kMemPermanent);
        s_Entry.assetCatalogHandler = nullptr;
    }
    ReleaseHeldHugePages();
    if (s_Entry.shutDown)
        return;
    // Set before the teardown, so a call that gets back here during the clean-up returns instead
    // of starting over.
    s_Entry.shutDown = true;
    if (s_Entry.firstSceneLoad != nullptr)
    {
        s_Entry.firstSceneLoad->Release();
        s_Entry.firstSceneLoad = nullptr;
    }
    // Runs roughly against the start order: the player first, then the shell's buffers and the
    // device, and last the runtime that EngineInitRuntime set up first.
    PlayerCleanup(true);
    shell::ReleaseDisplayBuffers();
    DestroyGfxDevice();
    PlayerCleanupRuntime();
}

// The four touch callbacks share one path, because the phase is read from each touch and not from
// which callback ran.
void EngineTouchesBegan(const plat::ui::TouchSet& touches, const plat::ui::Event& event)
{
    HandleTouches(touches, event);
}

void EngineTouchesMoved(const plat::ui::TouchSet& touches, const plat::ui::Event& event)
{
    HandleTouches(touches, event);
}

void EngineTouchesEnded(const plat::ui::TouchSet& touches, const plat::ui::Event& event)
{
    HandleTouches(touches, event);
}

void EngineTouchesCancelled(const plat::ui::TouchSet& touches, const plat::ui::Event& event)
{
    HandleTouches(touches, event);
}

void EngineUpdateInput()
{
    // Touch, mouse, motion and controller input all stand still in any pause state and until the
    // splash screen has finished.
    if (GetPlayerPause() != 0 || !SplashScreenIsFinished())
        return;
    // Touches made before input first went live (during the splash screen) are dropped.
    if (!s_Entry.inputResetDone)
    {
        ResetTouchInput();
        s_Entry.inputResetDone = true;
    }
    shell::PollMotionSensors();
    // Has to precede the mouse update, which is derived from the touches and would otherwise work
    // on the previous frame's.
    UpdateTouchFrame();
    UpdateMouseFromTouches(0);
    shell::PollGameControllers();
}

// The native table changes at once; the script side follows later, when the queued event reaches
// EngineNotifyDisplaysChanged.
void EngineUpdateDisplayList(void* const* displays, int count)
{
    GetDisplayList().Update(displays, count);
    QueueDisplaysChanged();
}

void EngineDisplaySurfaceChanged(void* display)
{
    GetDisplayList().SurfaceChanged(display);
}

// Hands the native handles to the script class as an IntPtr array. Without a scripting domain it
// does nothing, so it may be called before scripting is up.
void EngineRecreateDisplayList()
{
    if (do2rur_domain_get() == nullptr)
        return;
    DisplayList& list = GetDisplayList();
    ScriptingClassPtr intPtr = scripting_class_from_name(reinterpret_cast<ScriptingImagePtr>(do2rur_get_corlib()), "System", "IntPtr");
    if (intPtr == nullptr)
        return;
    const uint32_t count = static_cast<uint32_t>(list.GetCount());
    ScriptingArrayPtr handles = scripting_array_new(intPtr, sizeof(void*), count);
    // Empty records are copied as zero handles instead of being skipped, so script and native
    // indices agree: when the first of two displays goes, the array is {0, b} and not {b}.
    for (uint32_t i = 0; i < count; ++i)
        *static_cast<void**>(scripting_array_element_ptr(handles, sizeof(void*), i)) = list.GetHandle(static_cast<int>(i));
    CallDisplayScriptMethod("RecreateDisplayList", handles);
}

// The list is rebuilt before the event fires, so script listeners already see the new displays.
void EngineNotifyDisplaysChanged()
{
    EngineRecreateDisplayList();
    if (do2rur_domain_get() != nullptr)
        CallDisplayScriptMethod("FireDisplaysUpdated", nullptr);
}

// Translates the build's API codes into the shell's values, in the build's order, and returns how
// many were written. Codes {16, 8} with capacity 4 give apiMetal, apiOpenGLES2 and a result of 2;
// an unknown code is left out.
int EngineSelectRenderingAPIs(int capacity, int32_t* apis)
{
    int count = 0;
    if (const BuildSettings* build = GetBuildSettingsPtr())
    {
        // At most one entry is written per code read, so this limit also keeps the writes inside
        // the caller's array.
        const int taken = std::min<int>(capacity, static_cast<int>(build->m_GraphicsAPIs.size()));
        for (int i = 0; i < taken; ++i)
        {
            const int32_t code = build->m_GraphicsAPIs[i];
            const int32_t api = code == 16 ? apiMetal : code == 11 ? apiOpenGLES3
                                                    : code == 8    ? apiOpenGLES2
                                                                   : 0;
            if (api != 0)
                apis[count++] = api;
        }
    }
    // Covers both missing build settings and a list without a known code: the shell gets at least
    // one API as long as there is room for it.
    if (count == 0 && capacity > 0)
    {
        apis[0] = apiOpenGLES2;
        count = 1;
    }
    return count;
}

// Returns the content scale that brings the screen down to the target density, or -1 when no
// scaling applies. With a target of 200, a factor of 1, a 400 DPI screen and a native scale of 3
// the result is 1.5.
float EngineGetTargetContentScale(const plat::ui::Screen* screen)
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    if (settings == nullptr || screen == nullptr || settings->resolutionScalingMode != 1 || settings->targetPixelDensity < 1)
        return -1.0f;
    const float target = static_cast<float>(settings->targetPixelDensity) * QualityFixedDPIFactor();
    const float screenDPI = GetScreenManager().GetDPI();
    // Only scales down: a screen at or below the target keeps its own scale. A DPI of 0 fails the
    // test as well and never becomes the divisor.
    if (screenDPI > target)
        return static_cast<float>(screen->NativeScale()) * target / screenDPI;
    return -1.0f;
}

// Zero and negative rates mean that none was set and give 30; a rate of 60 is returned as it is.
int EngineGetTargetFrameRate()
{
    const int rate = GetTargetFrameRate();
    return rate <= 0 ? 30 : rate;
}

void EngineGetRequestedRenderingSize(int32_t* width, int32_t* height)
{
    s_Screen.RequestedRenderingSize(width, height);
}

void EngineSetRenderingSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The devices here run on the calling thread: no client to take the device from.
    SetRenderTargetSurfaces(color, depth);
    // Without a color surface there is no size to take over, so the resolution and the cameras
    // stay as they are.
    if (color == nullptr)
        return;
    const int width = static_cast<int>(color->extents.width);
    const int height = static_cast<int>(color->extents.height);
    ScreenManager* screen = GetScreenManagerPtr();
    // Worked out before SetCurrentResolution, after which the screen manager may already report
    // the new size and hide the change. A missing manager counts as a resize.
    const bool resized = screen == nullptr || screen->GetWidth() != width || screen->GetHeight() != height;
    SetCurrentResolution(width, height);
    if (resized)
        GetRenderManager().UpdateAllCameraAspects();
}

void EngineFinishRendering()
{
    if (IsGfxDevice())
        GetGfxDevice().FinishRendering();
}

void EngineDispatchShellRequests()
{
    ProcessPendingShellActions();
}

// On when there are no settings, while the other switches read from the player settings here fall
// back to off or 0.
bool EngineUseOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings == nullptr || settings->useOSAutorotation;
}

int EngineAppInBackgroundBehavior()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr ? settings->iosAppInBackgroundBehavior : 0;
}

namespace
{
// Each screen edge has one bit: top 1, left 2, bottom 4, right 8. A mode of 5 defers the gestures
// at the top and the bottom.
bool DeferSystemGestures(int bit)
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr && (settings->deferSystemGesturesMode & bit) != 0;
}
}

bool EngineDeferSystemGesturesTop()
{
    return DeferSystemGestures(1);
}

bool EngineDeferSystemGesturesLeft()
{
    return DeferSystemGestures(2);
}

bool EngineDeferSystemGesturesBottom()
{
    return DeferSystemGestures(4);
}

bool EngineDeferSystemGesturesRight()
{
    return DeferSystemGestures(8);
}

bool EngineHideHomeButton()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr && settings->hideHomeButton;
}

bool EngineSupportsGyroscope()
{
    return shell::IsGyroAvailable();
}

// Reports no relative mouse movement: whichever outputs are given become 0, and so does the
// result.
int EngineGetRelativeMouse(float, float, float* outX, float* outY)
{
    if (outX != nullptr)
        *outX = 0;
    if (outY != nullptr)
        *outY = 0;
    return 0;
}

// The default is clamped as well, so the result stays within 0 to 4 whichever source it comes
// from; a value of 8 becomes 4.
int EngineGetQualityAntiAliasing(int defaultValue)
{
    const QualitySettings* quality = FindQualitySettings();
    return std::clamp(quality != nullptr ? quality->GetCurrent().antiAliasing : defaultValue, 0, 4);
}

int EngineIsLinearColorSpace()
{
    return IsLinearColorSpace() ? 1 : 0;
}

bool EngineIsWideColorGamut()
{
    return false;
}

int EngineGetMetalFramebufferOnly()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr && settings->metalFramebufferOnly ? 1 : 0;
}

int GetDisableDepthAndStencilBuffers()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr && settings->disableDepthAndStencilBuffers ? 1 : 0;
}

// Notifications, the device token and registration errors all go into the same
// ReceivedNotifications object.
void EngineReceivedLocalNotification(const plat::ui::LocalNotification& notification)
{
    GetReceivedNotifications().AddReceivedLocalNotification(notification);
}

void EngineReceivedRemoteNotification(const plat::PropertyValue& payload)
{
    GetReceivedNotifications().AddReceivedRemoteNotification(payload);
}

void EngineRegisteredForRemoteNotifications(const std::vector<uint8_t>& deviceToken)
{
    GetReceivedNotifications().SetRemoteNotificationDeviceToken(deviceToken);
}

void EngineFailedToRegisterForRemoteNotifications(const plat::ui::Error& error)
{
    GetReceivedNotifications().SetRemoteNotificationRegistrationError(error);
}

int32_t EngineUpdateScreenSize(uint32_t width, uint32_t height, int32_t orientation)
{
    return s_Screen.UpdateScreenSize(width, height, orientation);
}

void EngineUpdateSafeArea(float x, float y, float width, float height)
{
    s_Screen.UpdateSafeArea(x, y, width, height);
}

// The orientation calls from here on read and change s_Screen, so a request cleared by
// EngineClearOrientationRequest is cleared for all of them.
int32_t EngineRequestedOrientation()
{
    return s_Screen.RequestedOrientation();
}

bool EngineIsOrientationEnabled(int32_t orientation)
{
    return s_Screen.IsOrientationEnabled(orientation);
}

bool EngineOrientationRequestPending()
{
    return s_Screen.orientationRequestPending;
}

bool EngineIsAutorotating()
{
    return s_Screen.autorotationRequested;
}

void EngineClearOrientationRequest()
{
    s_Screen.ClearOrientationRequest();
}
