// The reward and menu suites' booted player: the main menu on a copy of the data set, with the
// tests' network time, device clock, Game Center fake and the contents table of the reward boxes.
#pragma once

#include "Classes/ShellMain.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/menus/Items.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Offers.h"
#include "Content/Manifest/services/Rewards.h"
#include "Content/Manifest/services/Social.h"
#include "Platform/GameKit/GameCenterFake.h"
#include "Platform/GameKit/GameKitClasses.h"
#include "Platform/GameKit/LocalPlayer.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/NetworkTimeTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/achievements/AchievementStore.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelIntroPanel.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/leagues/GameCenterService.h"
#include "Scripts/Game/leagues/Leagues.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/ads/AdOffers.h"
#include "Scripts/Game/ads/AdPlacement.h"
#include "Scripts/Game/leagues/GameCenterManager.h"
#include "Scripts/Game/rewards/LootWheel.h"
#include "Scripts/Game/rewards/WheelSpinner.h"
#include "Scripts/Game/rewards/OfferHelpers.h"
#include "Scripts/Game/rewards/RewardItemView.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/rewards/RewardBoxPickup.h"
#include "Scripts/Game/rewards/RewardBoxScreen.h"
#include "Scripts/Game/rewards/RewardBoxSlots.h"
#include "Scripts/Game/rewards/RewardBoxTable.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/menus/ItemsMenu.h"
#include "Scripts/Game/menus/MainMenu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ZizavEngine
{
class Time;
class SpriteRenderer;
} // namespace ZizavEngine

namespace ZizavEngine::SceneManagement
{
class SceneManager;
} // namespace ZizavEngine::SceneManagement

namespace Cobblecart
{
class GameProgress;
class LevelManager;
} // namespace Cobblecart

namespace rewards_testing
{
namespace Menus = Manifest::Menus;
namespace Texts = Manifest::Rewards;
using Cobblecart::IsAlive;
using namespace PointerTesting;

// Installed as the current network time before the player boots, and answered by hand in
// SyncedClock. It is an inline variable, so test sources that include this header share one object
// and one list of requests.
inline ScriptedNetworkTime s_RewardTime;
// The device time the server clock is given. SetUp does not put it back, so a value written by one
// test is what the next one starts with.
inline std::int64_t s_RewardDeviceSeconds = 1800000000;
// Reads the variable at each call, so a test moves the device clock by assigning
// s_RewardDeviceSeconds, with no need to install the function again.
inline std::int64_t RewardDeviceNow()
{
    return s_RewardDeviceSeconds;
}
// Equals the initial device time, so a server answer of this value agrees with a device clock that
// no test has moved.
inline constexpr std::int64_t kRewardServerStart = 1800000000;

// The boxes of type 0 hold 50 coins, 100 gems and a common part; type 1 mixes every kind.
inline constexpr const char* kTableText = R"({"entries": [
  {"coinWeight": 10, "coins": [{"key": 50, "weight": 1}], "boxMask": 1},
  {"gemWeight": 10, "gems": [{"key": 100, "weight": 1}], "gemSpread": 0, "boxMask": 1},
  {"partWeight": 10, "parts": [{"key": 1, "weight": 1}], "boxMask": 1},
  {"partWeight": 10, "powerUpWeight": 30, "collectibleWeight": 20, "gemWeight": 40, "specialWeight": 5,
   "parts": [{"key": 1, "weight": 1}, {"key": 2, "weight": 3}],
   "powerUps": [{"key": 1, "weight": 1}, {"key": 2, "weight": 1}, {"key": 3, "weight": 2}],
   "collectibles": [{"key": 3, "weight": 1}], "gems": [{"key": 100, "weight": 1}], "gemSpread": 20, "boxMask": 66},
  {"coinWeight": 5, "coins": [{"key": 1, "weight": 1}], "boxMask": 0}
]})";

// Grows by one per closed event and is not reset by the fixture. A test should zero it, or compare
// against the value it read beforehand.
inline int s_ClosedCount = 0;
inline void OnRewardScreenClosed(System::Object*)
{
    ++s_ClosedCount;
}
// Box types in the order their events arrived, with repeats kept: opening types 1, 0 and 1 leaves
// {1, 0, 1}. Clear it before counting, as the fixture does not.
inline std::vector<int> s_OpenedTypes;
inline void OnRewardBoxOpened(System::Object*, const Cobblecart::RewardBoxOpenedEvent& event)
{
    s_OpenedTypes.push_back(event.get_BoxType());
}

// One player is booted for the whole suite, and SetUp merely brings it back to the main menu.
// Singletons, the reward table, the fake clocks and the counters above therefore carry over from
// test to test. The helpers reach the game through the shared harness: Step runs a piece of code
// in the player, and Frames lets the game react to it.
class GameRewardsStartup : public ::testing::Test
{
protected:
    // The pointer, network time and device clock are replaced before the boot, so code that asks
    // for them during startup already gets the test versions. A failed ASSERT returns from this
    // function, leaving the later preparation undone.
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-rewards-XXXXXX");
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        Cobblecart::NetworkTimeService::set_Current(&s_RewardTime);
        Cobblecart::ServerClock::set_DeviceClock(&RewardDeviceNow);
        plat::testing::HarnessOptions options = GameHarnessOptions(*s_Bundle, "COBBLE_REWARDS_HOME");
        // The framework has to be in the profile before the harness is constructed, because the
        // options are handed over there.
        options.profile.frameworks.insert(plat::gamekit::kGameKitFramework);
        // Both GameKit fakes are process-wide, so state left by an earlier suite is dropped before
        // the boot can see it.
        plat::gamekit::GameCenterFake::Reset();
        plat::gamekit::LocalPlayerFake::Reset();
        s_Harness = new plat::testing::LifecycleHarness(options);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        ASSERT_NE(nullptr, WaitForMenu(*s_Harness));
        ASSERT_TRUE(s_Harness->Step([] {
            // What the boot loaded from the data set, before the suite puts its own table in.
            s_ShippedTableLoaded = Cobblecart::RewardBoxTable::IsLoaded();
            // The vector is static and googletest can run the suite setup again in one process,
            // for example when repeating tests. Without the clear, a second run would append its
            // counts after the first ones.
            s_ShippedRewardCounts.clear();
            for (std::int32_t type = 0; type < Texts::kBoxTypeCount; ++type)
            {
                // The index in s_ShippedRewardCounts is the box type. A roll without a result is
                // stored as 0, so that count does not tell it from an empty list of rewards.
                const auto rolled = Cobblecart::RewardBoxTable::RollRewards(type);
                s_ShippedRewardCounts.push_back(rolled ? rolled->size() : 0);
            }
            // The shipped results are taken above because this step discards the table they come
            // from. Rolls made after it use the test's entries.
            Cobblecart::RewardBoxTable::Reset();
            // Read as one bit per box type, boxMask 1 is type 0, and 66 is 64 + 2, so types 6 and
            // 1. The last entry has mask 0 and belongs to no type.
            Cobblecart::RewardBoxTable::Load(kTableText);
            // The key ends in the name of the prefab made by MakeRewardAssets. Renaming one
            // without the other would separate the part from its duplicate value of 25.
            Cobblecart::GameDataTable::SetValue(Texts::kDuplicateTable, std::string(Texts::kDuplicateKeyPrefix) + "RewardPartA", "25");
            MakeRewardAssets();
        }));
    }
    static inline bool s_ShippedTableLoaded = false;
    static inline std::vector<std::size_t> s_ShippedRewardCounts;
    // The player ends first, while the providers it may still ask are in place. The bundle goes
    // last, since the player was running on that copy.
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        Cobblecart::NetworkTimeService::set_Current(nullptr);
        plat::gamekit::GameCenterFake::Reset();
        plat::gamekit::LocalPlayerFake::Reset();
        RemoveBundle(s_Bundle);
    }

    // Each test starts on the main menu, whichever screen a test before it left up.
    void SetUp() override
    {
        // The scene change is requested when another scene is active, but the wait below runs in
        // both cases, so a test does not begin before the menu has been found.
        if (ActiveScene() != Manifest::Menus::kMainMenuScene)
        {
            ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->ShowScreen1(); }));
        }
        ASSERT_NE(nullptr, WaitForMenu(*s_Harness));
    }

    static ZizavEngine::GameObject* NewObject(const char* name, ZizavEngine::GameObject* parent = nullptr)
    {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
        if (parent != nullptr)
            object->get_transform()->SetParent(parent->get_transform(), false);
        return object;
    }
    // Makes a template: inactive, so it takes no part in the scene, and kept across scene loads.
    // The reward assets are built once per suite while SetUp may change scenes between tests, so
    // an ordinary object could be destroyed while the catalog still refers to it.
    static ZizavEngine::GameObject* NewPrefab(const char* name)
    {
        ZizavEngine::GameObject* object = NewObject(name);
        object->SetActive(false);
        ZizavEngine::Object::DontDestroyOnLoad(object);
        return object;
    }
    // Copies the items in order into a managed array, and an empty vector gives an array of length
    // zero. With a braced list the caller must name T, as MakeRewardAssets does, because it cannot
    // be deduced from the braces.
    template<class T>
    static plat::do2rur::Array<T>* ArrayOf(std::vector<T> items)
    {
        auto* array = plat::do2rur::NewArray<T>(static_cast<std::int32_t>(items.size()));
        for (std::size_t i = 0; i < items.size(); ++i)
            (*array)[static_cast<std::int32_t>(i)] = items[i];
        return array;
    }
    // Makes a managed string from each literal first, which lets ArrayOf deduce its element type
    // from the vector.
    static plat::do2rur::Array<System::String*>* Names(std::vector<const char*> names)
    {
        std::vector<System::String*> texts;
        for (const char* name : names)
            texts.push_back(System::String::New(name));
        return ArrayOf(texts);
    }

    // The data set's reward pieces under the flow object, by name.
    static ZizavEngine::GameObject* DataSetPiece(const char* name)
    {
        ZizavEngine::Transform* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->get_transform();
        ZizavEngine::Transform* holder = flow->Find(System::String::New(Texts::kPrefabHolder));
        // Null stands for an absent holder as well as an absent piece, so callers check the result
        // before using it, as MakeSlotBar does.
        ZizavEngine::Transform* piece = holder != nullptr ? holder->Find(System::String::New(name)) : nullptr;
        return piece != nullptr ? piece->get_gameObject() : nullptr;
    }

    // The asset holder's parts a box can grant: one common part.
    static void MakeRewardAssets()
    {
        Cobblecart::LevelCatalog* holder = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->get_LevelData();
        holder->rewardParts = ArrayOf<ZizavEngine::GameObject*>({NewPrefab("RewardPartA")});
        // Runs parallel to rewardParts: index 0 of both describes RewardPartA. Its category 1
        // matches key 1 in the part entries of kTableText, so the two arrays must keep the same
        // length and order.
        holder->rewardPartCategories = ArrayOf<std::int32_t>({1});
    }

    // A slot bar of four slots in the menu, started.
    static Cobblecart::RewardBoxSlotBar* MakeSlotBar()
    {
        // Stays null when an assertion in the lambda fails, because ASSERT leaves the lambda and
        // not MakeSlotBar. The function itself uses EXPECT, since ASSERT cannot be used in one
        // that returns a value.
        Cobblecart::RewardBoxSlotBar* bar = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            ZizavEngine::GameObject* slot = DataSetPiece(Texts::kSlotPrefab);
            ASSERT_NE(nullptr, slot);
            ASSERT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::RewardBoxSlot>(slot));
            ZizavEngine::GameObject* barObject = NewObject("RewardSlotBar");
            // Held inactive while the component is added and its fields are filled, so the bar
            // does not start with slotPrefab and fullIndicator still unset.
            barObject->SetActive(false);
            bar = Cobblecart::AddComponentTo<Cobblecart::RewardBoxSlotBar>(barObject);
            bar->slotPrefab = slot;
            bar->fullIndicator = NewObject("FullIndicator", barObject);
            barObject->SetActive(true);
        }));
        // Gives the newly activated bar frames in which to start before the caller looks at its
        // slots.
        EXPECT_TRUE(s_Harness->Frames(2));
        return bar;
    }

    // Holds the key down across one frame and releases it across another. Setting both states in a
    // single step would leave no frame that sees the key pressed. The first part that fails skips
    // the rest.
    static ::testing::AssertionResult PressKey(int code)
    {
        const bool pressed = s_Harness->Step([&] { GetInputManager().SetKeyState(code, true); }) && s_Harness->Frames(1) &&
                             s_Harness->Step([&] { GetInputManager().SetKeyState(code, false); }) && s_Harness->Frames(1);
        return pressed ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "the frames of key " << code << " did not run";
    }
    // Taps the stage open: one tap per tap step, then the opening, which runs half a second.
    static void TapOpen(Cobblecart::RewardBoxStage* stage)
    {
        // The assertions end this helper but not the calling test, which has to check for a fatal
        // failure itself if it cannot go on with an unopened stage.
        ASSERT_NE(nullptr, stage);
        ASSERT_TRUE(s_Harness->Frames(3));
        ASSERT_TRUE(stage->get_Ready());
        for (int tap = 0; tap < 3; ++tap)
            ASSERT_TRUE(s_Harness->Step([&] { stage->OnTap(false); }));
        // Five frames of 0.25 seconds make 1.25 seconds, comfortably past the half second of the
        // opening.
        ASSERT_TRUE(s_Harness->Frames(5, 0.25));
    }
    // Fetching the clock comes first, then the wait for its time request, then the answer. The
    // wait takes up to ten rounds of 4 x 0.25 seconds, one game second each, and stops at the
    // first request. If none came, Answer is still called and its result is checked.
    static Cobblecart::ServerClock* SyncedClock(std::int64_t serverSeconds)
    {
        Cobblecart::ServerClock* clock = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] { clock = Cobblecart::GenericSingleton<Cobblecart::ServerClock>::GetInstance(); }));
        for (int second = 0; second < 10 && s_RewardTime.requests.empty(); ++second)
            EXPECT_TRUE(s_Harness->Frames(4, 0.25));
        EXPECT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(s_RewardTime.Answer(serverSeconds)); }));
        // One more frame lets the clock take in the answer before the caller reads it.
        EXPECT_TRUE(s_Harness->Frames(1));
        return clock;
    }

    // Static because the suite setup and teardown are static. Both pointers are filled in
    // SetUpTestSuite and given up in TearDownTestSuite, so tests use them without freeing them.
    inline static std::filesystem::path* s_Bundle = nullptr;
    inline static plat::testing::LifecycleHarness* s_Harness = nullptr;
};
}
