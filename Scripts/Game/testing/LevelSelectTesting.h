#pragma once

// The level select's booted tests: the screen shown through the flow, and the screen a reload
// brings.
#include "Content/Manifest/Menus.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Game/level/LevelFlowManager.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/ui/LevelSelectScreen.h"

namespace level_select_testing
{
// The first episode's level select through the flow, once loading is over; null when it did not
// come within 600 frames.
inline Cobblecart::EpisodeSelectionScreen* ShowLevelSelect(plat::testing::LifecycleHarness& harness, Cobblecart::LevelFlowManager* flow)
{
    if (!harness.Step([&] { flow->ShowScreen3(System::String::New(Manifest::Menus::kLevelSelectScene)); }))
        return nullptr;
    for (int frame = 0; frame < 600; ++frame)
    {
        if (!harness.Frames(1))
            return nullptr;
        if (auto* screen = FirstOf<Cobblecart::EpisodeSelectionScreen>(); screen != nullptr && !Cobblecart::LoadingScreen::get_IsLoading() && ActiveScene() == Manifest::Menus::kLevelSelectScene)
            return screen;
    }
    return nullptr;
}

// The screen the reload brought, once loading is over; null when none came within 600 frames.
inline Cobblecart::EpisodeSelectionScreen* WaitForReloadedScreen(plat::testing::LifecycleHarness& harness, Cobblecart::EpisodeSelectionScreen* before)
{
    for (int frame = 0; frame < 600; ++frame)
    {
        if (!harness.Frames(1))
            return nullptr;
        if (auto* found = FirstOf<Cobblecart::EpisodeSelectionScreen>(); found != nullptr && found != before && !Cobblecart::LoadingScreen::get_IsLoading())
            return found;
    }
    return nullptr;
}
} // namespace level_select_testing
