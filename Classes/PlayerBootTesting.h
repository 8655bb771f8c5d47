#pragma once

// For tests that boot the whole player on a data set in the lifecycle harness.

#include "Classes/PlayerBoot.h"
#include "Content/Manifest/Project.h"
#include "Runtime/SceneManager/FirstSceneLoad.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

// StartPlayer as a test assertion.
inline ::testing::AssertionResult BootPlayer(plat::testing::LifecycleHarness& harness, const std::function<void()>& afterInit = {}, const std::vector<const char*>& arguments = {"cobblecart"})
{
    if (const char* failure = StartPlayer(harness, afterInit, arguments))
        return ::testing::AssertionFailure() << failure;
    return ::testing::AssertionSuccess();
}

// BootPlayer with the engine's test scene, opened by name, as the first scene (the first scene
// loads once the player runs its first frames, so the name stays for the process).
inline ::testing::AssertionResult BootTestScene(plat::testing::LifecycleHarness& harness, const std::function<void()>& afterInit = {}, const std::vector<const char*>& arguments = {"cobblecart"})
{
    SetFirstSceneName(Manifest::kTestScene);
    return BootPlayer(harness, afterInit, arguments);
}

// Loads a scene of the build in single mode and runs frames until it is in.
inline ::testing::AssertionResult LoadSceneSingle(plat::testing::LifecycleHarness& harness, const char* name)
{
    LoadSceneOperation* load = nullptr;
    if (!harness.Step([&] { load = GetSceneManager().LoadScene(EngineString(name), -1, RuntimeSceneManager::kLoadSingle, false); }) || load == nullptr)
        return ::testing::AssertionFailure() << "the load of " << name << " did not start";
    for (int i = 0; i < 20000 && !load->IsDone(); ++i)
    {
        if (!harness.Frames(1))
            return ::testing::AssertionFailure() << "the player stopped while " << name << " loaded";
        Thread::Sleep(0.0005);
    }
    const bool done = load->IsDone();
    harness.Step([&] { load->Release(); });
    if (!done)
        return ::testing::AssertionFailure() << name << " did not finish loading";
    return ::testing::AssertionSuccess();
}
