// Part collectibles on the player and the default data set: the level's bubble standing for the
// motor wheel shows a hidden copy of the part's picture, pays its tuned coins (doubled under the
// boost), experience and one reward effect per coin when the machine first takes it, records the
// taking and announces the part's first unlock when the level builds again; a second taking pays
// nothing but is still announced, an unpaid one stores the unpaid state, and an earlier
// release's mark is carried over. The first level's own bubble is taken by its stored solution;
// leaving the level right after a taking logs no exception and shows none of its delayed effects
// in the next level.
// Runs in a process of its own.
#include "Content/Manifest/levels/Level.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Content/Manifest/levels/LevelItems.h"
#include "Content/Manifest/levels/PartCollectibles.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/services/Progress.h"
#include "Content/Manifest/menus/Screens.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/GameTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SolutionTesting.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/collectibles/PendingPartUnlock.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Scripts/Game/collectibles/PartCollectible.h"
#include "Scripts/Game/screens/RisingPopup.h"
#include "Scripts/Game/common/StartupBootstrap.h"
#include "Scripts/Game/tutorial/GestureHints.h"
#include "Scripts/Game/tutorial/GuidedTutorial.h"
#include "Scripts/Game/common/SharedResources.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/level/LevelModeSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace game_part_collectible_startup_tests
{
namespace
{
namespace Parts = Manifest::PartCollectibles;
namespace Screens = Manifest::Screens;
using Cobblecart::IsAlive;
using Cobblecart::PartCollectible;

int s_AnyCollected = 0;
int s_Collected = 0;
int s_UnlockAnnouncements = 0;
void OnAnyCollected()
{
    ++s_AnyCollected;
}
void OnCollected(System::Object*, PartCollectible*)
{
    ++s_Collected;
}
void OnNotified(System::Object*, const Cobblecart::GameCommandEvent& event)
{
    s_UnlockAnnouncements += event.command == Parts::kUnlockAnnouncementCode ? 1 : 0;
}

// The objective view's showing of a first unlock, or null when the level has no overlay.
Cobblecart::UnlockAnnouncement* ObjectiveViewAnnouncement(Cobblecart::LevelManager* level)
{
    Cobblecart::GameStateScreens* ui = level->get_LevelUi();
    Cobblecart::OverlayScreen* screen = ui != nullptr ? ui->get_Screen6() : nullptr;
    return screen != nullptr ? Cobblecart::GetComponentOf<Cobblecart::UnlockAnnouncement>(screen->get_gameObject()) : nullptr;
}

// A first unlock announced: the level's objective view opens over the build and shows a copy of
// the unlock's card, which goes with the view; the view's close leads back to building, also
// after a run that reached the goal.
void ExpectUnlockShownUntilTheViewCloses(plat::testing::LifecycleHarness& harness, Cobblecart::LevelManager* level)
{
    EXPECT_EQ(Cobblecart::GameState::ObjectiveView, level->get_GameState());
    Cobblecart::UnlockAnnouncement* announcement = ObjectiveViewAnnouncement(level);
    ASSERT_NE(nullptr, announcement);
    EXPECT_TRUE(announcement->get_gameObject()->get_activeInHierarchy());
    ZizavEngine::GameObject* shown = announcement->get_Shown();
    ASSERT_TRUE(IsAlive(shown));
    EXPECT_EQ(std::string(Parts::kUnlockPresentation) + "(Clone)", Text(shown->get_name()));
    EXPECT_TRUE(shown->get_activeInHierarchy());
    EXPECT_EQ(nullptr, Cobblecart::PendingPartUnlock::Of(level)->pendingUnlock) << "shown once";
    ASSERT_TRUE(harness.Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {Cobblecart::kCommandCloseObjective}); }));
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_FALSE(IsAlive(shown));
}

class PartCollectibleStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-partcollect-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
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
    // A copy of the level's bubble under a parent of the name (its id), made ready by the setup
    // (when given) before it starts.
    static PartCollectible* Place(const char* parentName, const std::function<void(ZizavEngine::GameObject*)>& setup = nullptr)
    {
        PartCollectible* placed = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            ZizavEngine::GameObject* prefab = Prefab();
            ASSERT_NE(nullptr, prefab);
            auto* group = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(parentName));
            auto* bubble = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
            bubble->get_transform()->SetParent(group->get_transform());
            if (setup)
                setup(bubble);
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
    // A still rigid body without gravity on the bubble, there from its start.
    static void AddStillBody(ZizavEngine::GameObject* bubble)
    {
        auto* body = Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(bubble);
        body->set_useGravity(false);
        body->set_isKinematic(true);
    }
    static ZizavEngine::Rigidbody* Body(PartCollectible* bubble) { return Cobblecart::GetComponentOf<ZizavEngine::Rigidbody>(bubble->get_gameObject()); }
    // The bubble taken as the machine's touch takes it; true when it was.
    static bool Taken(PartCollectible* bubble)
    {
        EXPECT_TRUE(s_Harness->Step([&] { bubble->Collect(); }));
        return bubble->get_Inactive();
    }
    static bool RenderedCopy(PartCollectible* bubble)
    {
        auto* drawn = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(bubble->displayTransform->get_gameObject());
        return drawn != nullptr && drawn->get_enabled();
    }
    // The copy of the part drawn two units in front of the bubble.
    static void ExpectCopyShownBefore(PartCollectible* bubble)
    {
        EXPECT_TRUE(RenderedCopy(bubble));
        const ZizavEngine::Vector3 at = bubble->get_transform()->get_position();
        const ZizavEngine::Vector3 shown = bubble->displayHolder->get_transform()->get_position();
        EXPECT_NEAR(at.x, shown.x, 1e-4f);
        EXPECT_NEAR(at.y, shown.y, 1e-4f);
        EXPECT_NEAR(at.z - 2.0f, shown.z, 1e-4f);
    }

    // The shown copies of the bubble's own effect standing at the place.
    static int BurstsAt(const ZizavEngine::Vector3& at)
    {
        int count = 0;
        EXPECT_TRUE(s_Harness->Step([&] {
            plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::Transform>());
            for (int i = 0; all != nullptr && i < all->Length(); ++i)
            {
                auto* place = plat::do2rur::As<ZizavEngine::Transform>((*all)[i]);
                ZizavEngine::GameObject* object = place != nullptr ? place->get_gameObject() : nullptr;
                if (object == nullptr || !object->get_activeInHierarchy() || object->get_name()->ToUtf8().rfind(Parts::kTakenEffect, 0) != 0)
                    continue;
                const ZizavEngine::Vector3 p = place->get_position();
                count += std::abs(p.x - at.x) < 1e-3f && std::abs(p.y - at.y) < 1e-3f && std::abs(p.z - at.z) < 1e-3f ? 1 : 0;
            }
        }));
        return count;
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
    Cobblecart::GameDataTable::SetValue(Parts::RewardTableKey, Parts::RewardEntryKey, "3");
    Cobblecart::GameDataTable::SetValue(Cobblecart::ExperienceMeter::ExperienceAmountTable, "PartCollectibleTaken", "4");
    PartCollectible::add_AnyCollected(Cobblecart::IntermediateStateHandler::Bind<&OnAnyCollected>());
    Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::AddListener(nullptr, &OnNotified);

    // Placed: the copy of the motor wheel's picture waits hidden, holding the part's sprite.
    PartCollectible* bubble = Place("Gear#1");
    ASSERT_NE(nullptr, bubble);
    EXPECT_EQ("Gear#1", bubble->get_Id());
    EXPECT_FALSE(bubble->collectedCache);
    ASSERT_TRUE(IsAlive(bubble->displayTransform));
    // The holder and the unlock key name the part type.
    EXPECT_EQ(std::string(Parts::DisplayHolderName) + "MotorWheelPart", bubble->displayHolder->get_name()->ToUtf8());
    EXPECT_EQ(std::string(Parts::UnlockKeyPrefix) + "MotorWheelPart", bubble->get_UnlockKey());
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
    const int effectsBefore = Cobblecart::RisingPopup::get_SpawnCount();
    s_AnyCollected = s_Collected = s_UnlockAnnouncements = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        level->SetGameState(Cobblecart::GameState::Running);
        SetRewardedBoostRunning(true);
    }));
    ASSERT_TRUE(Cobblecart::Cooldown::get_IsActive());
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(Touch(bubble, 0, 1));
    EXPECT_EQ(coinsBefore + 6, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(pointsBefore + 8, Cobblecart::ExperienceMeter::get_Instance()->get_Points()) << "the boost doubles the experience too";
    EXPECT_EQ(2, Cobblecart::GameProgress::GetCollectibleState(scene, "Gear#1"));
    EXPECT_TRUE(Cobblecart::GameProgress::IsSceneObjectSet(scene, "Gear#1"));
    EXPECT_EQ(1, Cobblecart::GameProgress::GetPartValue(scene, Manifest::PartTypes::kMotorWheel));
    EXPECT_EQ(1, s_AnyCollected);
    EXPECT_EQ(1, s_Collected);
    ExpectCopyShownBefore(bubble);
    EXPECT_TRUE(bubble->showUnlockPending);
    EXPECT_EQ(effectsBefore + 1, Cobblecart::RisingPopup::get_SpawnCount()) << "the first coin's at once";
    EXPECT_EQ(1, BurstsAt(bubble->get_transform()->get_position())) << "the bubble's own effect where it was taken";
    for (int frame = 0; frame < 2000 && Cobblecart::RisingPopup::get_SpawnCount() < effectsBefore + 6; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(effectsBefore + 6, Cobblecart::RisingPopup::get_SpawnCount());
    ASSERT_TRUE(s_Harness->Step([&] {
        SetRewardedBoostRunning(false);
    }));
    ASSERT_FALSE(Cobblecart::Cooldown::get_IsActive());

    // Back to building: the unlock is handed to the level, announced once and remembered.
    EXPECT_EQ(0, s_UnlockAnnouncements);
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Building); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(1, s_UnlockAnnouncements);
    ExpectUnlockShownUntilTheViewCloses(*s_Harness, level);
    EXPECT_FALSE(bubble->showUnlockPending);
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(bubble->get_UnlockKey(), false));

    // The same bubble placed again knows it was taken: it pays nothing, shows nothing and
    // announces no unlock, but both events are raised.
    PartCollectible* again = Place("Gear#1");
    ASSERT_NE(nullptr, again);
    EXPECT_TRUE(again->collectedCache);
    ASSERT_TRUE(s_Harness->Step([&] { again->add_Collected(nullptr, &OnCollected); }));
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Running); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(Touch(again, 0, 1));
    EXPECT_EQ(coinsBefore + 6, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(2, s_AnyCollected);
    EXPECT_EQ(2, s_Collected);
    EXPECT_FALSE(RenderedCopy(again));
    EXPECT_FALSE(again->showUnlockPending);
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Building); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(1, s_UnlockAnnouncements);

    // With no reward tuned, a first taking stores the unpaid state and still marks the taking.
    Cobblecart::GameDataTable::SetValue(Parts::RewardTableKey, Parts::RewardEntryKey, "0");
    PartCollectible* unpaid = Place("Bolt#2");
    ASSERT_NE(nullptr, unpaid);
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Running); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(Touch(unpaid, 0, 1));
    EXPECT_EQ(coinsBefore + 6, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(1, Cobblecart::GameProgress::GetCollectibleState(scene, "Bolt#2"));
    EXPECT_TRUE(Cobblecart::GameProgress::IsSceneObjectSet(scene, "Bolt#2"));
    EXPECT_TRUE(RenderedCopy(unpaid));
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Building); }));
    ASSERT_TRUE(s_Harness->Frames(2));

    // An earlier release's mark counts once the bubble starts.
    Cobblecart::GameProgress::SetBool(Cobblecart::GameProgress::CollectedKey(Parts::CollectedKeyOld, scene, "Old#3"), true);
    EXPECT_FALSE(Cobblecart::GameProgress::IsSceneObjectSet(scene, "Old#3"));
    ASSERT_NE(nullptr, Place("Old#3"));
    EXPECT_TRUE(Cobblecart::GameProgress::IsSceneObjectSet(scene, "Old#3"));

    PartCollectible::remove_AnyCollected(Cobblecart::IntermediateStateHandler::Bind<&OnAnyCollected>());
    Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::RemoveListener(nullptr, &OnNotified);
    Cobblecart::GameDataTable::Clear();
}

// A bubble is a tracked kind. When the level builds again a hidden bubble reads its taking back
// from the store and its rigid body is held still; without a collected look a taken bubble stays
// hidden, so the next run can neither take nor pay it again. One hidden without being taken
// stays hidden with nothing cached.
TEST_F(PartCollectibleStartup, BuildingAgainReadsAHiddenBubblesTakingBackAndATakenOneWithoutACollectedLookStaysHiddenAndUnpaid)
{
    Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
    ASSERT_NE(nullptr, level);
    Cobblecart::GameDataTable::SetValue(Parts::RewardTableKey, Parts::RewardEntryKey, "3");
    PartCollectible::add_AnyCollected(Cobblecart::IntermediateStateHandler::Bind<&OnAnyCollected>());
    const struct
    {
        const char* id;
        bool taken;
    } cases[] = {{"Nut#7", true}, {"Rim#5", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        PartCollectible* bubble = Place(c.id, &AddStillBody);
        ASSERT_NE(nullptr, bubble);
        EXPECT_TRUE(bubble->trackCollected);
        EXPECT_TRUE(bubble->hasRigidbody);
        EXPECT_FALSE(bubble->collectedCache);
        ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Running); }));
        ASSERT_TRUE(s_Harness->Frames(2));
        const int coinsBefore = Cobblecart::GameProgress::GetCurrencyB();
        if (c.taken)
        {
            ASSERT_TRUE(Taken(bubble));
            EXPECT_EQ(coinsBefore + 3, Cobblecart::GameProgress::GetCurrencyB());
        }
        else
            ASSERT_TRUE(s_Harness->Step([&] { bubble->SetHidden(true); }));
        EXPECT_TRUE(bubble->IsHidden());
        // Moved by hand meanwhile: building holds it still again.
        ASSERT_TRUE(s_Harness->Step([&] {
            Body(bubble)->set_isKinematic(false);
            level->SetGameState(Cobblecart::GameState::Building);
        }));
        ASSERT_TRUE(s_Harness->Frames(2));
        EXPECT_EQ(c.taken, bubble->collectedCache);
        EXPECT_TRUE(bubble->IsHidden());
        EXPECT_TRUE(bubble->get_Inactive());
        EXPECT_TRUE(Body(bubble)->get_isKinematic());

        // The next run: a touch takes nothing and pays nothing.
        s_AnyCollected = 0;
        ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Running); }));
        ASSERT_TRUE(s_Harness->Frames(2));
        EXPECT_TRUE(Taken(bubble));
        EXPECT_EQ(0, s_AnyCollected) << "a hidden bubble is not taken again";
        EXPECT_EQ(coinsBefore + (c.taken ? 3 : 0), Cobblecart::GameProgress::GetCurrencyB());
        ASSERT_TRUE(s_Harness->Step([&] {
            level->SetGameState(Cobblecart::GameState::Building);
            ZizavEngine::Object::Destroy(bubble->get_gameObject());
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    PartCollectible::remove_AnyCollected(Cobblecart::IntermediateStateHandler::Bind<&OnAnyCollected>());
    Cobblecart::GameDataTable::Clear();
}

// A taken bubble whose material names a collected look among the shared materials shows again
// in that look when the level builds: its children back on but its marker child off, its rigid
// body still until the intro lets it move. Taken again it pays nothing and still tells its
// listeners.
TEST_F(PartCollectibleStartup, ATakenBubbleWithACollectedLookShowsAgainInItWithoutItsMarkerAndATakingAgainPaysNothing)
{
    Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
    ASSERT_NE(nullptr, level);
    Cobblecart::GameDataTable::SetValue(Parts::RewardTableKey, Parts::RewardEntryKey, "3");
    ZizavEngine::Material* look = nullptr;
    ZizavEngine::GameObject* marker = nullptr;
    ZizavEngine::GameObject* ring = nullptr;
    PartCollectible* bubble = Place("Cog#8", [&](ZizavEngine::GameObject* made) {
        AddStillBody(made);
        auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(made);
        ASSERT_NE(nullptr, renderer);
        // The marker at index 1 of the name picks the shared list's second entry.
        auto* named = plat::do2rur::New<ZizavEngine::Material>(renderer->get_sharedMaterial());
        named->set_name(System::String::New((std::string("B") + Manifest::LevelItems::CollectedMaterialMarker).c_str()));
        renderer->set_sharedMaterial(named);
        look = plat::do2rur::New<ZizavEngine::Material>(renderer->get_sharedMaterial());
        auto* shared = plat::do2rur::NewArray<ZizavEngine::Material*>(2);
        (*shared)[0] = named;
        (*shared)[1] = look;
        Cobblecart::SharedResources::get_Instance()->sharedMaterials = shared;
        marker = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Manifest::LevelItems::CollectedMarkerChildName));
        marker->get_transform()->SetParent(made->get_transform(), false);
        ring = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Ring"));
        ring->get_transform()->SetParent(made->get_transform(), false);
    });
    ASSERT_NE(nullptr, bubble);
    // Not taken yet: its own look and its marker.
    auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(bubble->get_gameObject());
    EXPECT_NE(look, renderer->get_sharedMaterial());
    EXPECT_TRUE(marker->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { bubble->add_Collected(nullptr, &OnCollected); }));
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Running); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    const int coinsBefore = Cobblecart::GameProgress::GetCurrencyB();
    s_Collected = 0;
    ASSERT_TRUE(Taken(bubble));
    EXPECT_EQ(coinsBefore + 3, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_TRUE(bubble->IsHidden());
    EXPECT_FALSE(ring->get_activeSelf());

    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Building); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(bubble->collectedCache);
    EXPECT_FALSE(bubble->IsHidden());
    EXPECT_FALSE(bubble->get_Inactive());
    EXPECT_EQ(look, renderer->get_sharedMaterial());
    EXPECT_TRUE(renderer->get_enabled());
    EXPECT_TRUE(ring->get_activeSelf());
    EXPECT_FALSE(marker->get_activeSelf()) << "showing again must not bring the marker back";
    EXPECT_TRUE(Body(bubble)->get_isKinematic());
    ASSERT_TRUE(s_Harness->Step([&] { bubble->OnGameStateChanged(Cobblecart::GameState::Intro); }));
    EXPECT_FALSE(Body(bubble)->get_isKinematic());
    ASSERT_TRUE(s_Harness->Step([&] { Body(bubble)->set_isKinematic(true); }));

    // Taken again in the next run: nothing paid, the listeners told.
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Running); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(Taken(bubble));
    EXPECT_EQ(coinsBefore + 3, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(2, s_Collected);
    ASSERT_TRUE(s_Harness->Step([&] {
        level->SetGameState(Cobblecart::GameState::Building);
        bubble->remove_Collected(nullptr, &OnCollected);
        Cobblecart::SharedResources::get_Instance()->sharedMaterials = nullptr;
        ZizavEngine::Object::Destroy(bubble->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::GameDataTable::Clear();
}

// The first level as it ships: its bubble waits on the machine's way under the collectibles'
// group, standing for the motor wheel. The stored solution's run takes it: the tuned coins are
// paid once, the copy of the part pops up where it lay, and its first unlock is announced once
// when the level builds again; the next run neither takes nor pays it.
TEST_F(PartCollectibleStartup, TheFirstLevelsBubbleIsTakenByTheStoredSolutionsRunPaidOnceShownAndItsUnlockAnnouncedOnce)
{
    Cobblecart::LevelManager* level = episodesuite::LoadLevel(*s_Harness, 0);
    ASSERT_NE(nullptr, level);
    ASSERT_EQ(Manifest::Level::kSceneName, Cobblecart::LevelSetup::Of(level)->GetLevelName()->ToUtf8());
    ASSERT_TRUE(s_Harness->Frames(2));
    PartCollectible* bubble = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<PartCollectible>());
        for (std::int32_t i = 0; all != nullptr && i < all->Length(); ++i)
            if (auto* found = plat::do2rur::As<PartCollectible>((*all)[i]); IsAlive(found) && found->get_gameObject()->get_name()->ToUtf8() == Parts::kFirstLevelBubble)
            {
                EXPECT_EQ(nullptr, bubble) << "one bubble of the name";
                bubble = found;
            }
    }));
    ASSERT_NE(nullptr, bubble);
    const std::string scene = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->GetCurrentSceneName()->ToUtf8();
    EXPECT_EQ(Parts::kFirstLevelBubble, bubble->get_Id());
    EXPECT_FALSE(bubble->IsHidden());
    EXPECT_EQ(Manifest::PartTypes::kMotorWheel, bubble->partType);
    EXPECT_EQ(1, bubble->partValue);
    EXPECT_TRUE(IsAlive(bubble->unlockPresentation));
    ASSERT_TRUE(IsAlive(bubble->displayTransform));
    EXPECT_FALSE(RenderedCopy(bubble));
    EXPECT_EQ(0, Cobblecart::GameProgress::GetCollectibleState(scene, Parts::kFirstLevelBubble));
    // A fresh player has not seen the motor wheel's unlock (another test of the suite may have).
    Cobblecart::GameProgress::SetBool(bubble->get_UnlockKey(), false);
    // The reward as the remote configuration tunes it.
    Cobblecart::GameDataTable::SetValue(Parts::RewardTableKey, Parts::RewardEntryKey, "3");
    PartCollectible::add_AnyCollected(Cobblecart::IntermediateStateHandler::Bind<&OnAnyCollected>());
    Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::AddListener(nullptr, &OnNotified);
    s_AnyCollected = s_UnlockAnnouncements = 0;

    solutiontesting::Solution solution;
    ASSERT_TRUE(episodesuite::PlaceStoredSolution(*s_Harness, *s_Bundle / "Data", level, solution));
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    const int coinsBefore = Cobblecart::GameProgress::GetCurrencyB();
    int coinsWhenTaken = -1;
    bool poppingUp = false;
    ASSERT_TRUE(solutiontesting::RunSolutionToGoal(*s_Harness, level, solution, 2400, [&] {
        if (coinsWhenTaken >= 0 || !bubble->get_Inactive())
            return;
        coinsWhenTaken = Cobblecart::GameProgress::GetCurrencyB();
        auto* animation = Cobblecart::GetComponentOf<ZizavEngine::Animation>(bubble->displayTransform->get_gameObject());
        poppingUp = animation != nullptr && animation->IsPlaying(System::String::New(Parts::kDisplayClip));
    }));
    ASSERT_GE(coinsWhenTaken, 0) << "the run never took the bubble";
    EXPECT_EQ(coinsBefore + 3, coinsWhenTaken);
    EXPECT_EQ(1, s_AnyCollected);
    EXPECT_EQ(2, Cobblecart::GameProgress::GetCollectibleState(scene, Parts::kFirstLevelBubble));
    EXPECT_TRUE(Cobblecart::GameProgress::IsSceneObjectSet(scene, Parts::kFirstLevelBubble));
    EXPECT_EQ(1, Cobblecart::GameProgress::GetPartValue(scene, Manifest::PartTypes::kMotorWheel));
    ExpectCopyShownBefore(bubble);
    // It popped up out of the bubble and stands at its full size.
    EXPECT_TRUE(poppingUp);
    EXPECT_NEAR(1.0f, bubble->displayTransform->get_localScale().x, 1e-3f);
    EXPECT_EQ(0, s_UnlockAnnouncements) << "announced only when the level builds";

    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Building); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(1, s_UnlockAnnouncements);
    ExpectUnlockShownUntilTheViewCloses(*s_Harness, level);
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(bubble->get_UnlockKey(), false));
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Building); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState()) << "announced once";

    // The second run passes where the bubble lay: nothing is taken or paid. (The level's own
    // results pay later, so the coins are watched while the machine passes the bubble.)
    const ZizavEngine::Vector3 at = bubble->get_transform()->get_position();
    int coinsBeforeBubble = -1, coinsPastBubble = -1;
    ASSERT_TRUE(solutiontesting::RunSolutionToGoal(*s_Harness, level, solution, 2400, [&] {
        const float x = machine->FindPartOfType10()->Position().x;
        if (coinsBeforeBubble < 0 && x > at.x - 3.0f)
            coinsBeforeBubble = Cobblecart::GameProgress::GetCurrencyB();
        if (coinsPastBubble < 0 && x > at.x + 1.0f)
            coinsPastBubble = Cobblecart::GameProgress::GetCurrencyB();
        EXPECT_TRUE(bubble->IsHidden());
    }));
    ASSERT_GE(coinsBeforeBubble, 0);
    EXPECT_EQ(coinsBeforeBubble, coinsPastBubble);
    EXPECT_EQ(1, s_AnyCollected);
    EXPECT_EQ(2, Cobblecart::GameProgress::GetCollectibleState(scene, Parts::kFirstLevelBubble));
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Building); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(1, s_UnlockAnnouncements);

    PartCollectible::remove_AnyCollected(Cobblecart::IntermediateStateHandler::Bind<&OnAnyCollected>());
    Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::RemoveListener(nullptr, &OnNotified);
    Cobblecart::GameDataTable::Clear();
}

std::vector<Cobblecart::LoggedExceptionEvent> s_Exceptions;
void OnLoggedException(System::Object*, const Cobblecart::LoggedExceptionEvent& event)
{
    s_Exceptions.push_back(event);
}

// Leaving a level moments after something there was due: the hints' wait for the resting camera
// ends quietly while the change of scene is pending, and a bubble taken just before leaving
// shows none of its delayed reward effects in the next level. No exception is logged.
TEST_F(PartCollectibleStartup, LeavingTheLevelRightAfterTakingTheBubbleLogsNoExceptionAndCarriesNoEffects)
{
    Cobblecart::LevelManager* level = episodesuite::LoadLevel(*s_Harness, 0);
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(s_Harness->Frames(2));
    PartCollectible* bubble = Place("Spoke#9");
    ASSERT_NE(nullptr, bubble);
    Cobblecart::GestureHints* hints = FirstOf<Cobblecart::GestureHints>();
    ASSERT_NE(nullptr, hints);
    Cobblecart::GameDataTable::SetValue(Parts::RewardTableKey, Parts::RewardEntryKey, "3");
    s_Exceptions.clear();
    Cobblecart::TypedEvent<Cobblecart::LoggedExceptionEvent>::AddListener(nullptr, &OnLoggedException);

    // Building, the camera at rest; the hints wait a fifth of a second to see it still.
    ASSERT_TRUE(s_Harness->Frames(240));
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] {
        hints->suppressed = false;
        hints->OnGameEvent(Cobblecart::kTutorialPlayEntered);
    }));
    // The player leaves: the flow's change of scene is pending while the next scene loads, the
    // level on its way out though its scene is still there. A slow load holds that past the
    // wait; here it is held a quarter of a second.
    Cobblecart::LevelFlowManager* flow = episodesuite::Flow();
    Cobblecart::StateChangeSentinel* leaving = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { leaving = flow->BeginStateChange(flow->get_State()); }));
    ASSERT_EQ(nullptr, Cobblecart::LevelManager::Current());
    ASSERT_TRUE(s_Harness->Frames(1, 0.25));
    EXPECT_FALSE(hints->hintsActive) << "no hints for a level on its way out";
    ASSERT_TRUE(s_Harness->Step([&] {
        flow->CancelStateChange();
        ZizavEngine::Object::Destroy(leaving->get_gameObject());
    }));

    // A run takes the bubble: the first coin's effect at once, the other two coins' due after
    // one and two seconds; the player leaves for the next level at once.
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Running); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    const int effectsBefore = Cobblecart::RisingPopup::get_SpawnCount();
    ASSERT_TRUE(Taken(bubble));
    ASSERT_EQ(effectsBefore + 1, Cobblecart::RisingPopup::get_SpawnCount());
    bool asked = false;
    ASSERT_TRUE(s_Harness->Step([&] { asked = flow->LoadLevel(1); }));
    ASSERT_TRUE(asked);
    ASSERT_NE(nullptr, episodesuite::WaitForBuilding(*s_Harness, level));
    ASSERT_TRUE(s_Harness->Frames(180));
    EXPECT_EQ(effectsBefore + 1, Cobblecart::RisingPopup::get_SpawnCount()) << "no sparkle of the left level in the next";
    Cobblecart::TypedEvent<Cobblecart::LoggedExceptionEvent>::RemoveListener(nullptr, &OnLoggedException);
    for (const auto& logged : s_Exceptions)
        ADD_FAILURE() << logged.message << "\n"
                      << logged.stackTrace;
    Cobblecart::GameDataTable::Clear();
}

// The restart command bursts each bubble still standing (the level's flag is set in the data
// set), not a taken one, and loads the scene the level plays in again, keeping its name.
TEST_F(PartCollectibleStartup, ARestartBurstsTheBubblesStillStandingAndReloadsTheActiveScene)
{
    Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(Cobblecart::LevelModeSettings::Of(level)->specialPrefabFlag);
    PartCollectible* standing = Place("Cog#3");
    PartCollectible* taken = Place("Cog#4");
    ASSERT_NE(nullptr, standing);
    ASSERT_NE(nullptr, taken);
    ASSERT_TRUE(s_Harness->Step([&] {
        standing->get_transform()->set_position(ZizavEngine::Vector3 {-40.0f, 3.0f, 0.0f});
        taken->get_transform()->set_position(ZizavEngine::Vector3 {-44.0f, 3.0f, 0.0f});
    }));
    ASSERT_TRUE(Taken(taken));
    const ZizavEngine::Vector3 takenAt = taken->get_transform()->get_position();
    ASSERT_TRUE(s_Harness->Frames(200));
    ASSERT_EQ(0, BurstsAt(takenAt)) << "the taking's burst is over";
    std::string active;
    ASSERT_TRUE(s_Harness->Step([&] {
        active = ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()->ToUtf8();
        Cobblecart::GameProgress::SetString(Manifest::Progress::kReloadedSceneKey, "");
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {Cobblecart::kCommandRestart});
    }));
    EXPECT_EQ(1, BurstsAt(standing->get_transform()->get_position()));
    EXPECT_EQ(0, BurstsAt(takenAt));
    EXPECT_EQ(active, Cobblecart::GameProgress::GetString(Manifest::Progress::kReloadedSceneKey, ""));
    Cobblecart::LevelManager* again = episodesuite::WaitForBuilding(*s_Harness, level);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(active, ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()->ToUtf8());
}
}
}
