#pragma once

// The level select's booted tests: the screen shown through the flow, the screen a reload brings,
// its pages at rest, its unlock commands heard and a scene waited for.
#include "Content/Manifest/menus/Menus.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"

#include <cmath>
#include <string>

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

// Frames until the screen's pages have come to rest: the loading screen gone and the grid's easing
// to its page (about 140 frames from one page to the next) under a ten-thousandth of a unit a
// frame for ten frames running; at most `limit` frames. False only when the frames stop.
inline bool WaitForPageRest(plat::testing::LifecycleHarness& harness, Cobblecart::EpisodeSelectionScreen* screen, int limit = 240)
{
    ZizavEngine::Transform* grid = screen->get_transform()->Find(System::String::New(Manifest::Menus::kButtonGrid));
    auto* loading = Cobblecart::GenericSingleton<Cobblecart::LoadingScreen>::GetInstance();
    float last = grid != nullptr ? grid->get_localPosition().x : 0.0f;
    for (int frame = 0, still = 0; frame < limit; ++frame)
    {
        if (!harness.Frames(1))
            return false;
        const float x = grid != nullptr ? grid->get_localPosition().x : 0.0f;
        const bool shown = !Cobblecart::LoadingScreen::get_IsLoading() && (loading == nullptr || !loading->get_IsShowing());
        still = grid != nullptr && shown && std::fabs(x - last) < 1e-4f ? still + 1 : 0;
        last = x;
        if (still == 10)
            return true;
    }
    return true;
}

// The screen's unlock panel commands heard, while HeardScreenCommand listens.
inline int s_ScreenUnlockCommands = 0;
inline void HeardScreenCommand(System::Object*, const Cobblecart::GameCommandEvent& command)
{
    s_ScreenUnlockCommands += command.command == Cobblecart::kCommandUnlockPanel ? 1 : 0;
}

// Frames until the scene is the active one and loading is over; false when it did not come within
// 600 frames.
inline bool WaitForScene(plat::testing::LifecycleHarness& harness, const std::string& scene)
{
    for (int frame = 0; frame < 600; ++frame)
        if (!harness.Frames(1))
            return false;
        else if (ActiveScene() == scene && !Cobblecart::LoadingScreen::get_IsLoading())
            return true;
    return false;
}
} // namespace level_select_testing
