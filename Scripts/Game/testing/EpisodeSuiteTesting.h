#pragma once

// For booted suites that play levels of the episode on one player: the level scene opened once and
// the episode entered, a level loaded through the flow until it builds, its stored solution placed
// from the tray.

#include "Content/Manifest/levels/Level.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/SolutionTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/parts/BasePart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Cobblecart
{
class LevelManager;
} // namespace Cobblecart

namespace episodesuite
{
inline Cobblecart::LevelFlowManager* Flow()
{
    return Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
}

// The level other than `previous` once it builds, its intro skipped; null when none came.
inline Cobblecart::LevelManager* WaitForBuilding(plat::testing::LifecycleHarness& harness, Cobblecart::LevelManager* previous)
{
    for (int frame = 0; frame < 3000; ++frame)
    {
        Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
        if (level != nullptr && level != previous && level->get_Contraption() != nullptr && !PointerTesting::SkipIntro(harness, level))
            return nullptr;
        if (level != nullptr && level != previous && level->get_GameState() == Cobblecart::GameState::Building && level->get_Contraption() != nullptr)
            return level;
        if (!harness.Frames(1))
            return nullptr;
        Thread::Sleep(0.0002);
    }
    return nullptr;
}

// The level scene opened by itself until it builds, then the episode entered for the flow's loads.
inline ::testing::AssertionResult OpenLevelSceneAndEnterEpisode(plat::testing::LifecycleHarness& harness)
{
    LoadSceneOperation* load = nullptr;
    if (!harness.Step([&] { load = GetSceneManager().LoadScene(EngineString(Manifest::Level::kSceneName), -1, RuntimeSceneManager::kLoadSingle, false); }) || load == nullptr)
        return ::testing::AssertionFailure() << "the level scene did not start loading";
    for (int frame = 0; frame < 20000 && !load->IsDone(); ++frame)
    {
        if (!harness.Frames(1))
            return ::testing::AssertionFailure() << "frames stopped";
        Thread::Sleep(0.0005);
    }
    if (!harness.Step([&] { load->Release(); }))
        return ::testing::AssertionFailure() << "frames stopped";
    if (WaitForBuilding(harness, nullptr) == nullptr)
        return ::testing::AssertionFailure() << "the level scene never built";
    if (!harness.Step([] { Flow()->EnterEpisode(0); }))
        return ::testing::AssertionFailure() << "frames stopped";
    return ::testing::AssertionSuccess();
}

// The episode's level at `index` through the flow, once it builds.
inline Cobblecart::LevelManager* LoadLevel(plat::testing::LifecycleHarness& harness, int index)
{
    Cobblecart::LevelManager* before = Cobblecart::LevelManager::Current();
    bool asked = false;
    EXPECT_TRUE(harness.Step([&] { asked = Flow()->LoadLevel(index); }));
    return asked ? WaitForBuilding(harness, before) : nullptr;
}

// The level's stored solution (from the data folder) placed from the tray.
inline ::testing::AssertionResult PlaceStoredSolution(plat::testing::LifecycleHarness& harness, const std::filesystem::path& data, Cobblecart::LevelManager* level,
    solutiontesting::Solution& solution)
{
    std::string error;
    System::String* name = Cobblecart::LevelSetup::Of(level)->GetLevelName();
    if (!solutiontesting::ReadSolution(data, name != nullptr ? name->ToUtf8() : std::string(), solution, error))
        return ::testing::AssertionFailure() << error;
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    for (const Cobblecart::ContraptionDatasetUnit& unit : solution.layout.GetUnits())
    {
        if (Cobblecart::BasePart* there = machine->FindPartAt(unit.x, unit.y); there != nullptr && there->partType == unit.partType)
            continue;
        bool placed = false;
        if (!harness.Step([&] { placed = tray->TryPlaceFromTray(unit.x, unit.y, tray->FindEntry(unit.partType)); }) || !placed)
            return ::testing::AssertionFailure() << "the tray refused part type " << unit.partType << " at " << unit.x << "," << unit.y;
    }
    return ::testing::AssertionSuccess();
}
}
