// The progress over new starts of the player with the same home: the first start earns the
// first level's stars, the second finds them kept, and a damaged progress file falls back to its
// backup, then to the safety copy, then to fresh progress. Each phase boots the player in a
// process of its own, in order, on one home folder (COBBLE_FLOW_HOME); the engine starts once per
// process, so these phases live apart from the other flow tests, whose suite boots its own player.
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/GameFlowTesting.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace game_flow_restart_startup_tests
{
namespace
{
using namespace flow_testing;

class GameFlowRestart : public GameFlowStartup
{
protected:
    static std::string StoreFile()
    {
        std::string path;
        EXPECT_TRUE(s_Harness->Step([&] { path = Cobblecart::GameProgress::StorePath(""); }));
        return path;
    }
    static void Damage(const std::string& path)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "CCPS\x01 damaged by the test";
    }
    // The booted player opened the store before the test damaged its file: the kept progress
    // component goes, so the next scene's own component opens the store from its files as the
    // component of a new start does.
    static Cobblecart::LevelManager* OpenLevelSceneOnAFreshStore()
    {
        EXPECT_TRUE(s_Harness->Step([] { ZizavEngine::Object::DestroyImmediate(Cobblecart::GameProgress::get_Instance()); }));
        EXPECT_EQ(nullptr, Cobblecart::GameProgress::get_Instance());
        return OpenLevelScene();
    }
};

TEST_F(GameFlowRestart, FirstStartEarnsTheFirstLevelsStarsAndCoins)
{
    ASSERT_NE(nullptr, std::getenv("COBBLE_FLOW_HOME"));
    Cobblecart::LevelManager* level = OpenLevelScene();
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(0, Cobblecart::GameProgress::GetStars("Meadow"));
    Solution solution;
    std::string error;
    ASSERT_TRUE(ReadSolution(DataFolder(), "Meadow", solution, error)) << error;
    ASSERT_TRUE(PlaceSolution(level, solution));
    ASSERT_TRUE(RunToGoal(level, solution, 1200));
    ASSERT_NE(nullptr, WaitForResults(level));
    // The second level, looked over once: leaving the overview refreshes the safety copy.
    Cobblecart::LevelManager* second = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(Flow()->AdvanceToNextLevel()); }));
    second = WaitForBuilding(level);
    ASSERT_NE(nullptr, second);
    const std::string safetyCopy = StoreFile() + Cobblecart::KeyValueStore::kSafetyCopySuffix;
    ASSERT_FALSE(std::filesystem::exists(safetyCopy));
    // Every save past the first kept the file before it as the backup.
    EXPECT_TRUE(std::filesystem::exists(StoreFile() + Cobblecart::KeyValueStore::kBackupSuffix));
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandOverview}); }));
    EXPECT_EQ(Cobblecart::GameState::OverviewWhileBuilding, second->get_GameState());
    // Entering the overview copies nothing; leaving it does.
    EXPECT_FALSE(std::filesystem::exists(safetyCopy));
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandLeaveOverview}); }));
    EXPECT_EQ(Cobblecart::GameState::Building, second->get_GameState());
    EXPECT_TRUE(std::filesystem::exists(safetyCopy));
}

TEST_F(GameFlowRestart, SecondStartKeepsTheStarsTheOpenLevelsAndTheCounters)
{
    ASSERT_NE(nullptr, OpenLevelScene());
    EXPECT_EQ(Cobblecart::KeyValueStore::Source::kMain, Cobblecart::GameProgress::get_Store()->GetLoadSource());
    EXPECT_EQ("", Cobblecart::GameProgress::get_LoadMessage());
    EXPECT_EQ(3, Cobblecart::GameProgress::GetStars("Meadow"));
    EXPECT_TRUE(Cobblecart::GameProgress::GetPrefixedInt("Meadow"));
    EXPECT_LT(Cobblecart::GameProgress::GetBestTime("Meadow"), Cobblecart::GameProgress::kNoBestTime);
    EXPECT_EQ(20, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, 1));
    EXPECT_FALSE(Cobblecart::LevelManager::IsLevelOpen(0, 2));
}

TEST_F(GameFlowRestart, ADamagedProgressFileFallsBackToItsBackup)
{
    Damage(StoreFile());
    ASSERT_NE(nullptr, OpenLevelSceneOnAFreshStore());
    EXPECT_EQ(Cobblecart::KeyValueStore::Source::kBackup, Cobblecart::GameProgress::get_Store()->GetLoadSource());
    EXPECT_EQ(Manifest::Progress::kUsedBackupMessage, Cobblecart::GameProgress::get_LoadMessage());
    EXPECT_EQ(3, Cobblecart::GameProgress::GetStars("Meadow"));
    EXPECT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, 1));
}

TEST_F(GameFlowRestart, ADamagedBackupTooFallsBackToTheSafetyCopy)
{
    Damage(StoreFile());
    Damage(StoreFile() + Cobblecart::KeyValueStore::kBackupSuffix);
    ASSERT_NE(nullptr, OpenLevelSceneOnAFreshStore());
    EXPECT_EQ(Cobblecart::KeyValueStore::Source::kSafetyCopy, Cobblecart::GameProgress::get_Store()->GetLoadSource());
    EXPECT_EQ(Manifest::Progress::kUsedSafetyCopyMessage, Cobblecart::GameProgress::get_LoadMessage());
    EXPECT_EQ(3, Cobblecart::GameProgress::GetStars("Meadow"));
}

TEST_F(GameFlowRestart, ADamagedSafetyCopyTooStartsFreshProgress)
{
    Damage(StoreFile());
    Damage(StoreFile() + Cobblecart::KeyValueStore::kBackupSuffix);
    Damage(StoreFile() + Cobblecart::KeyValueStore::kSafetyCopySuffix);
    ASSERT_NE(nullptr, OpenLevelSceneOnAFreshStore());
    EXPECT_EQ(Cobblecart::KeyValueStore::Source::kNone, Cobblecart::GameProgress::get_Store()->GetLoadSource());
    EXPECT_EQ(Manifest::Progress::kFreshProgressMessage, Cobblecart::GameProgress::get_LoadMessage());
    EXPECT_EQ(0, Cobblecart::GameProgress::GetStars("Meadow"));
    EXPECT_EQ(0, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_FALSE(Cobblecart::LevelManager::IsLevelOpen(0, 1));
    // The fresh store was initialised and saved over the damaged file.
    Cobblecart::KeyValueStore reread(StoreFile(), true, Cobblecart::GameProgress::PassText("", Manifest::Progress::kDefaultSecret));
    EXPECT_EQ(Cobblecart::KeyValueStore::Source::kMain, reread.Load());
    EXPECT_TRUE(reread.GetBool(Manifest::Progress::kInitializedKey, false));
}
}
}
