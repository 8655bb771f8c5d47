#pragma once

// The game's booted suites: the player on a copy of the data set in a folder of its own, booted
// on the shell's harness, and its end.

#include "Classes/ShellMain.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Scripts/Game/testing/SceneTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A new folder from the mkdtemp template `folderTemplate` holding the data set as "Data"; the
// player may change its files without touching the build's copy.
inline std::filesystem::path* CopyDataSetBundle(const char* folderTemplate)
{
    std::string folder = folderTemplate;
    auto* bundle = new std::filesystem::path(mkdtemp(folder.data()));
    std::filesystem::copy(COBBLE_DEFAULT_DATA, *bundle / "Data", std::filesystem::copy_options::recursive);
    return bundle;
}

// The shell's harness options for the player on the bundle's data set, its standard output left
// alone; its home is the folder the environment variable `homeVariable` names, when given and set
// (the phases of a restart share one).
inline plat::testing::HarnessOptions GameHarnessOptions(const std::filesystem::path& bundle, const char* homeVariable = nullptr)
{
    plat::testing::HarnessOptions options("ZizavAppController");
    options.bundlePath = bundle.string();
    options.captureStdout = false;
    if (const char* home = homeVariable != nullptr ? std::getenv(homeVariable) : nullptr)
        options.homeFolder = home;
    return options;
}

inline plat::testing::LifecycleHarness* NewGameHarness(const std::filesystem::path& bundle, const char* homeVariable = nullptr)
{
    return new plat::testing::LifecycleHarness(GameHarnessOptions(bundle, homeVariable));
}

// The shell's classes, the engine's runtime and the script modules (then `registerMore`, when
// given, in the same step), the launch, the activation and a first frame; false at the first
// step that fails. The boot scene's boot is still under way: for the suites of the boot itself
// and those that answer its sign-in step by step.
inline bool LaunchPlayer(plat::testing::LifecycleHarness& harness, void (*registerMore)() = nullptr)
{
    RegisterShellClasses();
    ComputeSystemVersionFlags();
    return harness.Step([registerMore] {
        const char* argv[] = {"cobblecart"};
        EngineInitRuntime(1, argv);
        RegisterScriptModules();
        if (registerMore != nullptr)
            registerMore();
    }) && harness.Launch() &&
           harness.BecomeActive() && harness.Frames(1);
}

// The launch, then the boot run to its end on the main menu: a suite that loads scenes of its
// own would otherwise race the boot, whose end shows the main menu over whatever is loaded.
inline bool BootPlayer(plat::testing::LifecycleHarness& harness, void (*registerMore)() = nullptr)
{
    return LaunchPlayer(harness, registerMore) && WaitForMenu(harness) != nullptr;
}

// Ends the player, which must not have aborted, and the displays it made.
inline void EndPlayer(plat::testing::LifecycleHarness*& harness)
{
    harness->Terminate();
    EXPECT_FALSE(harness->AbortReason().has_value());
    delete harness;
    harness = nullptr;
    DisplayManager::Destroy();
}

inline void RemoveBundle(std::filesystem::path*& bundle)
{
    std::filesystem::remove_all(*bundle);
    delete bundle;
    bundle = nullptr;
}
