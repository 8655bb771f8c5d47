/*
 * Boots and ends the whole game inside a test. A test copies the data into a temporary bundle,
 * makes a harness for it, launches the player and runs frames until a condition holds. Afterwards
 * EndPlayer and then RemoveBundle free what was allocated and clear the caller's pointers.
 */
#include "Scripts/Game/testing/GameBootTesting.h"

#include "Classes/ShellMain.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Content/Manifest/services/Notifications.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/testing/SceneTesting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

std::filesystem::path* CopyDataSetBundle(const char* folderTemplate)
{
    // mkdtemp writes the folder's final name over the template's trailing X characters, so it
    // needs a writable copy.
    std::string folder = folderTemplate;
    auto* bundle = new std::filesystem::path(mkdtemp(folder.data()));
    std::filesystem::copy(COBBLE_DEFAULT_DATA, *bundle / "Data", std::filesystem::copy_options::recursive);
    return bundle;
}

plat::testing::HarnessOptions GameHarnessOptions(const std::filesystem::path& bundle, const char* homeVariable)
{
    plat::testing::HarnessOptions options("ZizavAppController");
    options.bundlePath = bundle.string();
    options.captureStdout = false;
    // A null variable name is tested first because getenv must not receive one; with no name or no
    // value the harness keeps its own home folder.
    if (const char* home = homeVariable != nullptr ? std::getenv(homeVariable) : nullptr)
        options.homeFolder = home;
    return options;
}

plat::testing::LifecycleHarness* NewGameHarness(const std::filesystem::path& bundle, const char* homeVariable)
{
    return new plat::testing::LifecycleHarness(GameHarnessOptions(bundle, homeVariable));
}

bool LaunchPlayer(plat::testing::LifecycleHarness& harness, void (*registerMore)())
{
    RegisterShellClasses();
    ComputeSystemVersionFlags();
    // The suites count a load in frames while the preload thread reads in real time: a cheap
    // frame (the shop over the level select) ran out a 600-frame wait before a level was read.
    // Each frame waits for the reads under way, as the player's deterministic runs do.
    PreloadManager::SetWaitsForReads(true);
    // The engine and script classes are set up in a step before Launch, with the test's own
    // registrations after the game's. The chain stops at the first failure and returns false.
    return harness.Step([registerMore] {
        const char* argv[] = {"cobblecart"};
        EngineInitRuntime(1, argv);
        RegisterScriptModules();
        if (registerMore != nullptr)
            registerMore();
    }) && harness.Launch() &&
           harness.BecomeActive() && harness.Frames(1);
}

bool BootGamePlayer(plat::testing::LifecycleHarness& harness, void (*registerMore)())
{
    // The menu is waited for only once the launch has succeeded.
    return LaunchPlayer(harness, registerMore) && WaitForMenu(harness) != nullptr;
}

bool SpendPromptChances(plat::testing::LifecycleHarness& harness)
{
    return harness.Step([] { Cobblecart::GameProgress::SetInt(Manifest::NotificationService::PromptCountKey, kPromptChancesSpent); });
}

// Needs a live harness. The abort reason is read before the harness is deleted, and the
// process-wide display manager and preload setting are reset so that they don't carry over into
// the next player.
void EndPlayer(plat::testing::LifecycleHarness*& harness)
{
    harness->Terminate();
    EXPECT_FALSE(harness->AbortReason().has_value());
    delete harness;
    harness = nullptr;
    DisplayManager::Destroy();
    PreloadManager::SetWaitsForReads(false);
}

void RemoveBundle(std::filesystem::path*& bundle)
{
    std::filesystem::remove_all(*bundle);
    delete bundle;
    bundle = nullptr;
}

bool FramesWithPausesUntil(plat::testing::LifecycleHarness& harness, plat::testing::FunctionRef<bool()> done, int frames)
{
    // The condition is tested before each frame, so one that already holds costs no frame.
    for (int frame = 0; frame < frames && !done(); ++frame)
    {
        if (!harness.Frames(1, 1.0f / 60.0f))
            return false;
        // Game time moves by 1/60 s a frame whatever the real time; the pause gives other threads
        // and processes real time to answer. 3000 frames are 50 s of game time but at least 6 s of
        // real time.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asked again so that a condition met by the very last frame counts; `done` must therefore
    // bear being called twice in a row.
    return done();
}
