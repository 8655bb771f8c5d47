#pragma once

// For booted tests that build a level's stored solution: the solution file the data tool writes
// beside each level.

#include "Content/Manifest/levels/Episode.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Game/testing/DrawingTesting.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/parts/BasePart.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Cobblecart
{
class LevelManager;
} // namespace Cobblecart

namespace solutiontesting
{
// A level's stored solution: the whole machine, and the part types a tap switches on.
struct Solution
{
    Cobblecart::ListContainer layout;
    std::vector<int> activate;
};

inline bool ReadSolution(const std::filesystem::path& data, const std::string& level, Solution& out, std::string& error)
{
    const std::filesystem::path path = data / Manifest::Episode::kSolutionFolder / (level + Manifest::Episode::kSolutionSuffix);
    pugi::xml_document document;
    if (!document.load_file(path.c_str()))
    {
        error = "no solution at " + path.string();
        return false;
    }
    pugi::xml_node root = document.child("solution");
    for (pugi::xml_node activate : root.children("activate"))
        out.activate.push_back(activate.attribute("type").as_int());
    return out.layout.FromXml(root.child("layout").text().as_string(), &error);
}

// The run started and the solution's parts switched on after its first 20 frames; when `going`
// is given, it must still hold then (the run's own end has not come before its parts move).
inline ::testing::AssertionResult StartSolutionRun(plat::testing::LifecycleHarness& harness, Cobblecart::LevelManager* level, const Solution& solution,
    const std::function<bool()>& going = {})
{
    bool started = false;
    if (!harness.Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }) || !started)
        return ::testing::AssertionFailure() << "the run did not start";
    if (!harness.Frames(20))
        return ::testing::AssertionFailure() << "frames stopped";
    if (going && !going())
        return ::testing::AssertionFailure() << "the run ended before its parts were switched on";
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    if (!harness.Step([&] {
            for (int i = 0; i < machine->GetPartCount(); ++i)
                for (int type : solution.activate)
                    if (machine->GetPart(i) != nullptr && machine->GetPart(i)->partType == type)
                        machine->GetPart(i)->Activate();
        }))
        return ::testing::AssertionFailure() << "frames stopped";
    return ::testing::AssertionSuccess();
}

// The placed solution run as above, then frames while `going` holds, at most the given number;
// a failure says where the core stopped.
inline ::testing::AssertionResult DriveSolutionWhile(plat::testing::LifecycleHarness& harness, Cobblecart::LevelManager* level, const Solution& solution, int maxFrames,
    const std::function<bool()>& going)
{
    if (::testing::AssertionResult started = StartSolutionRun(harness, level, solution, going); !started)
        return started;
    for (int frame = 0; frame < maxFrames && going(); ++frame)
        if (!harness.Frames(1))
            return ::testing::AssertionFailure() << "frames stopped";
    if (going())
    {
        Cobblecart::BasePart* core = level->get_Contraption()->FindPartOfType10();
        return ::testing::AssertionFailure() << "still going after " << maxFrames << " frames, the core at x " << (core != nullptr ? core->Position().x : -1.0f) << " y "
                                             << (core != nullptr ? core->Position().y : -1.0f);
    }
    return ::testing::AssertionSuccess();
}

// The run started as above, then frames until the goal, at most the given number, `watch` after
// each; a failure says where the core stopped. No check looks at a run's pictures (a watch looks
// at the game), so its frames are not drawn.
inline ::testing::AssertionResult RunSolutionToGoal(plat::testing::LifecycleHarness& harness, Cobblecart::LevelManager* level, const Solution& solution, int maxFrames,
    const std::function<void()>& watch = {})
{
    UndrawnFrames undrawn;
    if (::testing::AssertionResult started = StartSolutionRun(harness, level, solution); !started)
        return started;
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    for (int frame = 0; frame < maxFrames && level->get_GameState() == Cobblecart::GameState::Running; ++frame)
    {
        if (!harness.Frames(1))
            return ::testing::AssertionFailure() << "frames stopped";
        if (watch)
        {
            EXPECT_TRUE(harness.Step(watch));
        }
    }
    if (level->get_GameState() != Cobblecart::GameState::GoalReached)
    {
        Cobblecart::BasePart* core = machine->FindPartOfType10();
        return ::testing::AssertionFailure() << "the level is in state " << level->get_GameState() << ", the core at x " << (core != nullptr ? core->Position().x : -1.0f);
    }
    return ::testing::AssertionSuccess();
}
}
