// Part collectibles on the player and the default data set: the level's bubble standing for the
// motor wheel shows a hidden copy of the part's picture, pays its tuned coins (doubled under the
// boost), experience and one reward effect per coin when the machine first takes it, records the
// taking and announces the part's first unlock when the level builds again; a second taking pays
// nothing but is still announced, an unpaid one stores the unpaid state, and an earlier
// release's mark is carried over. Runs in a process of its own.
#include "Content/Manifest/PartCollectibles.h"
#include "Content/Manifest/PartTypes.h"
#include "Content/Manifest/Screens.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/GameTesting.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelFlowManager.h"
#include "Scripts/Game/collectibles/PartCollectible.h"
#include "Scripts/Game/progress/ExperienceMeter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
namespace Parts = Manifest::PartCollectibles;
namespace Screens = Manifest::Screens;
using Cobblecart::IsAlive;
using Cobblecart::PartCollectible;

int s_AnyCollected = 0;
int s_Collected = 0;
int s_UnlockAnnouncements = 0;
void OnAnyCollected(System::Object*, PartCollectible*)
{
    ++s_AnyCollected;
}
void OnCollected(System::Object*, PartCollectible*)
{
    ++s_Collected;
}
void OnNotified(System::Object*, const Cobblecart::NotificationCodeEvent& event)
{
    s_UnlockAnnouncements += event.code == Parts::kUnlockAnnouncementCode ? 1 : 0;
}

class PartCollectibleStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-partcollect-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootPlayer(*s_Harness));
        ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    static ZizavEngine::GameObject* Prefab()
    {
        RuntimeScene* scene = GetSceneManager().GetActiveScene();
        GameObject* root = scene != nullptr ? scene->FindRoot(Parts::kPrefab) : nullptr;
        return root != nullptr ? static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(root)) : nullptr;
    }
    // A copy of the level's bubble under a parent of the name (its id), started.
    static PartCollectible* Place(const char* parentName)
    {
        PartCollectible* placed = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            ZizavEngine::GameObject* prefab = Prefab();
            ASSERT_NE(nullptr, prefab);
            auto* group = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(parentName));
            auto* bubble = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
            bubble->get_transform()->SetParent(group->get_transform());
            bubble->SetActive(true);
            placed = Cobblecart::GetComponentOf<PartCollectible>(bubble);
        }));
        EXPECT_TRUE(s_Harness->Frames(2));
        return placed;
    }
    // The machine's part at the cell moves onto the bubble's place until it is taken.
    static ::testing::AssertionResult Touch(PartCollectible* bubble, int x, int y)
    {
        Cobblecart::ContraptionController* machine = Cobblecart::LevelManager::Current()->get_Contraption();
        if (!s_Harness->Step([&] {
                Cobblecart::BasePart* part = machine->FindPartAt(x, y);
                ASSERT_NE(nullptr, part);
                bubble->get_transform()->set_position(part->Position());
            }))
            return ::testing::AssertionFailure() << "frames stopped";
        for (int frame = 0; frame < 30 && !bubble->get_Inactive(); ++frame)
            if (!s_Harness->Frames(1))
                return ::testing::AssertionFailure() << "frames stopped";
        if (!bubble->get_Inactive())
            return ::testing::AssertionFailure() << "the machine never took the bubble";
        return ::testing::AssertionSuccess();
    }
    static bool RenderedCopy(PartCollectible* bubble)
    {
        auto* drawn = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(bubble->displayTransform->get_gameObject());
        return drawn != nullptr && drawn->get_enabled();
    }

    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline std::filesystem::path* s_Bundle = nullptr;
};

TEST_F(PartCollectibleStartup, TheFirstTakingPaysShowsThePartAndAnnouncesItsUnlockAndLaterTakingsOnlyTellTheirListeners)
{
    Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
    ASSERT_NE(nullptr, level);
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    ASSERT_NE(nullptr, machine);
    const std::string scene = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->GetCurrentSceneName()->ToUtf8();
    Cobblecart::GameDataTable::SetValue(Parts::kRewardTableKey, Parts::kRewardEntryKey, "3");
    Cobblecart::GameDataTable::SetValue(Cobblecart::ExperienceMeter::kAmountTable, "PartCollectibleTaken", "4");
    PartCollectible::add_AnyCollected(nullptr, &OnAnyCollected);
    Cobblecart::TypedEvent<Cobblecart::NotificationCodeEvent>::AddListener(nullptr, &OnNotified);

    // Placed: the copy of the motor wheel's picture waits hidden, holding the part's sprite.
    PartCollectible* bubble = Place("Gear#1");
    ASSERT_NE(nullptr, bubble);
    EXPECT_EQ("Gear#1", bubble->get_Id());
    EXPECT_FALSE(bubble->collectedCache);
    ASSERT_TRUE(IsAlive(bubble->displayTransform));
    EXPECT_EQ(std::string(Parts::kDisplayHolderName) + std::to_string(Manifest::PartTypes::kMotorWheel), bubble->displayHolder->get_name()->ToUtf8());
    auto* copyLook = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(bubble->displayTransform->get_gameObject());
    ASSERT_NE(nullptr, copyLook);
    EXPECT_NE(nullptr, copyLook->get_sprite());
    EXPECT_FALSE(copyLook->get_enabled());
    ASSERT_TRUE(s_Harness->Step([&] { bubble->add_Collected(nullptr, &OnCollected); }));

    // Taken while the rewarded video's boost runs: 3 coins doubled, the experience of its
    // source, the taking's own effect and one effect a second per coin.
    const int coinsBefore = Cobblecart::GameProgress::GetCurrencyB();
    int pointsBefore = 0;
    ASSERT_TRUE(s_Harness->Step([&] { pointsBefore = Cobblecart::ExperienceMeter::get_Instance()->get_Points(); }));
    const int effectsBefore = Cobblecart::RewardEffects::get_SpawnCount();
    s_AnyCollected = s_Collected = s_UnlockAnnouncements = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        level->SetGameState(Cobblecart::kStateRunning);
        SetRewardedBoostRunning(true);
    }));
    ASSERT_TRUE(Cobblecart::Cooldown::get_IsActive());
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(Touch(bubble, 0, 1));
    EXPECT_EQ(coinsBefore + 6, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(pointsBefore + 8, Cobblecart::ExperienceMeter::get_Instance()->get_Points()) << "the boost doubles the experience too";
    EXPECT_EQ(2, Cobblecart::GameProgress::GetCollectibleState(scene, "Gear#1"));
    EXPECT_TRUE(Cobblecart::GameProgress::IsMarkedCollected(scene, "Gear#1"));
    EXPECT_EQ(1, Cobblecart::GameProgress::GetPartValue(scene, Manifest::PartTypes::kMotorWheel));
    EXPECT_EQ(1, s_AnyCollected);
    EXPECT_EQ(1, s_Collected);
    EXPECT_TRUE(RenderedCopy(bubble));
    const ZizavEngine::Vector3 at = bubble->get_transform()->get_position();
    const ZizavEngine::Vector3 shown = bubble->displayHolder->get_transform()->get_position();
    EXPECT_NEAR(at.x, shown.x, 1e-4f);
    EXPECT_NEAR(at.y, shown.y, 1e-4f);
    EXPECT_NEAR(at.z - 2.0f, shown.z, 1e-4f);
    EXPECT_TRUE(bubble->showUnlockPending);
    EXPECT_EQ(effectsBefore + 2, Cobblecart::RewardEffects::get_SpawnCount()) << "the taking's effect and the first coin's at once";
    for (int frame = 0; frame < 2000 && Cobblecart::RewardEffects::get_SpawnCount() < effectsBefore + 7; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(effectsBefore + 7, Cobblecart::RewardEffects::get_SpawnCount());
    ASSERT_TRUE(s_Harness->Step([&] {
        SetRewardedBoostRunning(false);
    }));
    ASSERT_FALSE(Cobblecart::Cooldown::get_IsActive());

    // Back to building: the unlock is handed to the level, announced once and remembered.
    EXPECT_EQ(0, s_UnlockAnnouncements);
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::kStateBuilding); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(1, s_UnlockAnnouncements);
    EXPECT_EQ(bubble->unlockPresentation, level->pendingUnlock);
    EXPECT_FALSE(bubble->showUnlockPending);
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(bubble->get_UnlockKey(), false));

    // The same bubble placed again knows it was taken: it pays nothing, shows nothing and
    // announces no unlock, but both events are raised.
    PartCollectible* again = Place("Gear#1");
    ASSERT_NE(nullptr, again);
    EXPECT_TRUE(again->collectedCache);
    ASSERT_TRUE(s_Harness->Step([&] { again->add_Collected(nullptr, &OnCollected); }));
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::kStateRunning); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(Touch(again, 0, 1));
    EXPECT_EQ(coinsBefore + 6, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(2, s_AnyCollected);
    EXPECT_EQ(2, s_Collected);
    EXPECT_FALSE(RenderedCopy(again));
    EXPECT_FALSE(again->showUnlockPending);
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::kStateBuilding); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(1, s_UnlockAnnouncements);

    // With no reward tuned, a first taking stores the unpaid state and still marks the taking.
    Cobblecart::GameDataTable::SetValue(Parts::kRewardTableKey, Parts::kRewardEntryKey, "0");
    PartCollectible* unpaid = Place("Bolt#2");
    ASSERT_NE(nullptr, unpaid);
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::kStateRunning); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(Touch(unpaid, 0, 1));
    EXPECT_EQ(coinsBefore + 6, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(1, Cobblecart::GameProgress::GetCollectibleState(scene, "Bolt#2"));
    EXPECT_TRUE(Cobblecart::GameProgress::IsMarkedCollected(scene, "Bolt#2"));
    EXPECT_TRUE(RenderedCopy(unpaid));
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::kStateBuilding); }));
    ASSERT_TRUE(s_Harness->Frames(2));

    // An earlier release's mark counts once the bubble starts.
    Cobblecart::GameProgress::SetBool(Cobblecart::GameProgress::CollectedKey(Parts::kCollectedKeyOld, scene, "Old#3"), true);
    EXPECT_FALSE(Cobblecart::GameProgress::IsMarkedCollected(scene, "Old#3"));
    ASSERT_NE(nullptr, Place("Old#3"));
    EXPECT_TRUE(Cobblecart::GameProgress::IsMarkedCollected(scene, "Old#3"));

    PartCollectible::remove_AnyCollected(nullptr, &OnAnyCollected);
    Cobblecart::TypedEvent<Cobblecart::NotificationCodeEvent>::RemoveListener(nullptr, &OnNotified);
    Cobblecart::GameDataTable::Clear();
}
}
