/*
 * Brings the process up in a fixed order and then gives control to the application main loop.
 * ShellMain prepares the environment, starts the engine's runtime, registers script modules and
 * shell classes, and enters the loop last. The small functions at the top are method bodies that
 * AddCompatibilityMethods attaches to platform classes by name.
 */
#include "Classes/ShellMain.h"

#include "Classes/CrashReporter.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/iPhone_Sensors.h"
#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/Process.h"
#include "Platform/Core/ProcessInfo.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/UI/ApplicationMain.h"
#include "Platform/UI/DisplayLink.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/PlatformTime.h"
#include "Runtime/Logging/Console.h"
#include "Scripts/Content/CartHeartbeat.h"
#include "Scripts/Game/GameScripts.h"
#include "Scripts/Engine/modules/GameCenterModule.h"
#include "Scripts/Engine/modules/NetworkModule.h"
#include "Scripts/Engine/NuboBehaviour.h"

#include <csignal>

namespace
{
// A marker in the program's read-only data; its address identifies that data in the log.
const char kReadOnlyDataMarker[] = "cobblecart";

// Converts a frame rate into a count of refreshes per frame, based on 60 refreshes a second: 30
// gives 2. The cast drops the fraction, so 24 gives 2.5 and then 2.
void DisplayLinkSetPreferredFramesPerSecond(plat::ui::DisplayLink* link, long framesPerSecond)
{
    // A rate of 0 or less would divide into no interval at all: every refresh then.
    float interval = framesPerSecond > 0 ? 60.0f / static_cast<float>(framesPerSecond) : 1.0f;
    link->SetFrameInterval(static_cast<int>(interval));
}

double ScreenNativeScale(const plat::ui::Screen* screen)
{
    return screen->Scale();
}

long ScreenMaximumFramesPerSecond(const plat::ui::Screen*)
{
    return 60;
}

plat::ui::EdgeInsets ViewSafeAreaInsets(const plat::ui::View*)
{
    return plat::ui::EdgeInsets();
}

// The casts to void* hide the functions' types from the compiler, so a type string and its
// function must be changed together. "v24@0:8q16" stands for no result and one 64-bit integer
// argument after the object and selector.
void AddCompatibilityMethods()
{
    plat::AddMethod("CADisplayLink", "setPreferredFramesPerSecond:", "v24@0:8q16", reinterpret_cast<void*>(&DisplayLinkSetPreferredFramesPerSecond));
    plat::AddMethod("UIScreen", "nativeScale", "d16@0:8", reinterpret_cast<void*>(&ScreenNativeScale));
    plat::AddMethod("UIScreen", "maximumFramesPerSecond", "q16@0:8", reinterpret_cast<void*>(&ScreenMaximumFramesPerSecond));
    plat::AddMethod("UIView", "safeAreaInsets", "{UIEdgeInsets=dddd}16@0:8", reinterpret_cast<void*>(&ViewSafeAreaInsets));
}
}

int SystemLogHook(int, const char* format, va_list args)
{
    plat::SystemLogV(format, args);
    return 1;
}

bool isDebuggerAttachedToConsole()
{
    std::optional<bool> traced = plat::IsProcessTraced();
    if (!traced)
        plat::AssertFailed("isDebuggerAttachedToConsole", "Classes/ZizavAppController", 525, "junk == 0");
    // Reading the value relies on AssertFailed not returning when the query gave none.
    return *traced;
}

void InitShellEnvironment()
{
    InstallUncaughtExceptionHandler();
    ComputeSystemVersionFlags();
    AddCompatibilityMethods();
    if (!isDebuggerAttachedToConsole())
        SetConsoleLogHook(SystemLogHook);
}

void RegisterScriptModules()
{
    RegisterZizavEngineCoreModule();
    RegisterZizavEngineGameCenterModule();
    RegisterZizavEngineNetworkModule();
    RegisterGarageScripts();
    RegisterGameScripts();
}

void SetFeatureSwitches()
{
    gyroscopeFeature = false;
    stylusFeature = false;
}

int ShellMain(int argc, char** argv, const plat::ui::MainLoopOptions& loop)
{
    GetTimeSinceStartup();
    InitShellEnvironment();
    EngineInitRuntime(argc, argv);
    RegisterScriptModules();
    // Prints the marker's address, not its text.
    plat::SystemLog("-> registered nubo modules %p\n", static_cast<const void*>(kReadOnlyDataMarker));
    SetFeatureSwitches();
    // With the signal ignored, writing to a connection the other side has closed returns an error
    // instead of ending the process.
    signal(SIGPIPE, SIG_IGN);
    RegisterShellClasses();
    // The delegate is passed by class name, so the shell classes are registered before this.
    // Nothing placed after this call would run.
    plat::ui::ApplicationMain(argc, argv, AppDelegateClassName, loop);
}
