// The machine's achievements on the player and the default data set: those the play command
// reports as the run starts, the marker kinds' and the finished machine's.

#include "Scripts/Game/testing/GameFlowCommandsTesting.h"
#include "Scripts/Game/contraption/GridPart.h"
#include "Scripts/Game/achievements/AchievementThresholdTable.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/scene/SmallSceneBehaviours.h"
#include "Scripts/Game/screens/SceneBehaviours.h"

#include <cmath>
#include "Scripts/Game/common/GenericSingleton.h"

namespace game_flow_achievements_startup_tests
{
namespace
{
using namespace flow_testing;
using namespace flow_commands_testing;

// The machine's achievements, on the flow suite's booted player.
class GameFlowAchievementsStartup : public GameFlowCommandsFixture
{
protected:
    // Loads the named level from the flow, waits for its build screen and places its stored
    // solution there.
    static void BuildStoredSolution(const char* name, Cobblecart::LevelManager*& level)
    {
        Cobblecart::LevelManager* before = CurrentLevel();
        bool asked = false;
        ASSERT_TRUE(s_Harness->Step([&] { asked = Flow()->LoadLevelByName(System::String::New(name)); }));
        ASSERT_TRUE(asked);
        level = WaitForBuilding(before);
        ASSERT_NE(nullptr, level);
        Solution solution;
        std::string error;
        ASSERT_TRUE(ReadSolution(DataFolder(), name, solution, error)) << error;
        ASSERT_TRUE(PlaceSolution(level, solution));
    }
};

// The play command reports the machine's achievements as its run starts: a machine of as many
// parts as the parts achievement asks earns it then, before any finish. A machine its layout
// check refuses does not start.
TEST_F(GameFlowAchievementsStartup, ThePlayCommandReportsTheMachinesAchievementsAsItsRunStarts)
{
    ASSERT_NE(nullptr, OpenLevelScene());
    // The level reports to the reporter the player keeps at the time.
    auto progress = [](System::String* of) {
        Cobblecart::AchievementReporter* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetStoredInstance();
        return reporter != nullptr ? reporter->GetProgress(of) : -1.0;
    };
    const Manifest::Achievements::PopAchievement& parts = Manifest::Achievements::kMachineAchievements[0];
    System::String* id = System::String::New(parts.id);
    Cobblecart::LevelManager* level = nullptr;
    ASSERT_NO_FATAL_FAILURE(BuildStoredSolution("Summit", level));
    const auto play = [&] { return s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {Cobblecart::kCommandPlay}); }); };
    ASSERT_GE(level->get_Contraption()->GetPartCount(), parts.threshold);
    ASSERT_EQ(0.0, progress(id));
    ASSERT_EQ(0, PlayingCopies(&Cobblecart::SharedContent::playSound)) << "the data set's play sound";
    ASSERT_TRUE(play());
    EXPECT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    EXPECT_EQ(100.0, progress(id));
    EXPECT_EQ(1, PlayingCopies(&Cobblecart::SharedContent::playSound)) << "a run from the build starts with its sound";
    // Resumed from the pause, the run carries on without it.
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::PausedWhileRunning); }));
    ASSERT_TRUE(s_Harness->Frames(1, 2.0));
    ASSERT_EQ(0, PlayingCopies(&Cobblecart::SharedContent::playSound));
    ASSERT_TRUE(play());
    EXPECT_EQ(0, PlayingCopies(&Cobblecart::SharedContent::playSound));
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Building); }));
    // A machine the layout check refuses (it has no pilot) does not start on the command.
    ASSERT_TRUE(s_Harness->Frames(1, 2.0));
    ASSERT_TRUE(s_Harness->Step([&] { level->get_Contraption()->DestroyAllParts(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(play());
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_EQ(0, PlayingCopies(&Cobblecart::SharedContent::playSound));
}

// The run's start reports a marker kind's achievement by the number of part types carrying the
// marker: types are counted once however many parts carry it, and a kind no part carries is not
// reported at all.
TEST_F(GameFlowAchievementsStartup, MarkerAchievementsCountThePartTypesCarryingEachMarker)
{
    namespace Achievements = Manifest::Achievements;
    ASSERT_NE(nullptr, OpenLevelScene());
    Cobblecart::LevelManager* level = nullptr;
    ASSERT_NO_FATAL_FAILURE(BuildStoredSolution("Summit", level));
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::AchievementReporter* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetStoredInstance();
    auto* table = Cobblecart::GenericSingleton<Cobblecart::AchievementThresholdTable>::GetInstance();
    ASSERT_NE(nullptr, reporter);
    ASSERT_NE(nullptr, table);
    std::int32_t thresholds[4] = {};
    ASSERT_TRUE(s_Harness->Step([&] {
        for (int k = 0; k < 4; ++k)
            thresholds[k] = table->GetThreshold(System::String::New(Achievements::kMachineAchievements[k + 1].id));
    }));
    // The machine's part types, with the parts of each.
    std::vector<std::pair<std::int32_t, std::vector<Cobblecart::BasePart*>>> types;
    for (std::int32_t i = 0; i < machine->GetPartCount(); ++i)
    {
        Cobblecart::BasePart* part = machine->GetPart(i);
        auto found = std::find_if(types.begin(), types.end(), [&](const auto& entry) { return entry.first == part->partType; });
        if (found == types.end())
            types.push_back({part->partType, {part}});
        else
            found->second.push_back(part);
    }
    std::sort(types.begin(), types.end(), [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
    ASSERT_GE(types.size(), static_cast<std::size_t>(thresholds[0]));
    ASSERT_GE(types[0].second.size(), 2u) << "a type of several parts";
    ASSERT_GE(thresholds[1], 1);
    const auto tag = [](Cobblecart::BasePart* part, const char* marker) {
        part->tags = plat::do2rur::NewArray<System::String*>(1);
        (*part->tags)[0] = System::String::New(marker);
    };
    // Marker 0 on one part of each of as many types as its threshold; marker 1 on every part of
    // one type only; markers 2 and 3 on none.
    for (std::int32_t t = 0; t < thresholds[0]; ++t)
        tag(types[static_cast<std::size_t>(t)].second.back(), Achievements::kMachineMarkers[0]);
    for (std::size_t p = 0; p + 1 < types[0].second.size(); ++p)
        tag(types[0].second[p], Achievements::kMachineMarkers[1]);
    for (int k = 0; k < 4; ++k)
        ASSERT_EQ(0.0, reporter->GetProgress(System::String::New(Achievements::kMachineAchievements[k + 1].id))) << k;
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {Cobblecart::kCommandPlay}); }));
    EXPECT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    const double expected[4] = {100.0, thresholds[1] <= 1 ? 100.0 : 0.0, 0.0, 0.0};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(expected[k], reporter->GetProgress(System::String::New(Achievements::kMachineAchievements[k + 1].id))) << k;
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Building); }));
}

// A finished level's machine earns the rotor achievement only when rotors and its core (and
// parts of type 32) make up all of it, and the lone-core one only while its core has no part
// linked to it.
TEST_F(GameFlowAchievementsStartup, TheFinishedMachinesAchievementsAskForRotorsOnlyAndACoreWithNothingLinked)
{
    namespace Achievements = Manifest::Achievements;
    ASSERT_NE(nullptr, OpenLevelScene());
    Cobblecart::LevelManager* level = nullptr;
    ASSERT_NO_FATAL_FAILURE(BuildStoredSolution("Summit", level));
    Cobblecart::ContraptionController* machine = level->GetGameModeValueA();
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* core = machine->FindPartOfType10();
    ASSERT_NE(nullptr, core);
    Cobblecart::BasePart* other = nullptr;
    for (std::int32_t i = 0; i < machine->GetPartCount() && other == nullptr; ++i)
        if (machine->GetPart(i) != core && machine->GetPart(i)->partType != Manifest::PartTypes::kRotor)
            other = machine->GetPart(i);
    ASSERT_NE(nullptr, other) << "a machine of more than rotors";
    Cobblecart::AchievementReporter* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetStoredInstance();
    ASSERT_NE(nullptr, reporter);
    const auto progress = [&](const char* id) { return reporter->GetProgress(System::String::New(id)); };
    ASSERT_EQ(0.0, progress(Achievements::kRotorMachine));
    ASSERT_EQ(0.0, progress(Achievements::kUnlinkedCore));
    // A part linked to the core: neither is earned by this machine.
    ASSERT_EQ(nullptr, core->get_LinkedPart()) << "the solution's core carries nothing";
    Cobblecart::GridPart* linked = &other->Grid();
    ASSERT_TRUE(s_Harness->Step([&] {
        core->Grid().linkedPart = linked;
        Cobblecart::LevelCompleteScreen::ReportMachineAchievements(machine);
    }));
    EXPECT_EQ(0.0, progress(Achievements::kRotorMachine));
    EXPECT_EQ(0.0, progress(Achievements::kUnlinkedCore));
    // Nothing linked, every other part a rotor: both.
    std::vector<std::pair<Cobblecart::BasePart*, std::int32_t>> types;
    ASSERT_TRUE(s_Harness->Step([&] {
        core->Grid().linkedPart = nullptr;
        for (std::int32_t i = 0; i < machine->GetPartCount(); ++i)
            if (Cobblecart::BasePart* part = machine->GetPart(i); part != core)
            {
                types.push_back({part, part->partType});
                part->partType = Manifest::PartTypes::kRotor;
            }
        Cobblecart::LevelCompleteScreen::ReportMachineAchievements(machine);
        for (const auto& [part, type] : types)
            part->partType = type;
    }));
    EXPECT_EQ(100.0, progress(Achievements::kRotorMachine));
    EXPECT_EQ(100.0, progress(Achievements::kUnlinkedCore));
}
} // namespace
} // namespace game_flow_achievements_startup_tests
