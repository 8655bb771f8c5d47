#pragma once

// For tests that boot the whole player on a data set in the lifecycle harness.

#include "Classes/PlayerBoot.h"
#include "Content/Manifest/Project.h"
#include "Runtime/SceneManager/FirstSceneLoad.h"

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
