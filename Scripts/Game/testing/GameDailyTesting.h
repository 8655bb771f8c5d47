// The daily suites' booted player: the game on a copy of the data set, with a network time the
// tests answer, a fixed day on the device clock, the local cloud server, and the main menu's
// daily board and taps on it.
#pragma once

#include "Classes/ShellMain.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/Config.h"
#include "Content/Manifest/services/Daily.h"
#include "Content/Manifest/services/DailyGift.h"
#include "Content/Manifest/menus/ItemPreview.h"
#include "Content/Manifest/menus/Items.h"
#include "Content/Manifest/menus/MenuExtras.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Rewards.h"
#include "Content/Manifest/parts/Variants.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/Threads/Thread.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/NetworkTimeTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/daily/ChallengeCollectible.h"
#include "Scripts/Game/daily/ChallengePicture.h"
#include "Scripts/Game/daily/DailyChallengeBoard.h"
#include "Scripts/Game/daily/DailyChallengeManager.h"
#include "Scripts/Game/daily/DailyChallengePopup.h"
#include "Scripts/Game/daily/DailyChallengeSlot.h"
#include "Scripts/Game/daily/DailyLayoutDecorator.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/rewards/CollectibleGroupRotation.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/rewards/RewardBoxSlots.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/ads/AdPlacement.h"
#include "Scripts/Game/rewards/ConnectivityProbe.h"
#include "Scripts/Game/rewards/DailyGiftDialog.h"
#include "Scripts/Game/ui/RealTimeSpinner.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Game/rewards/DailyGiftCalendar.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/menus/GiftMenuButton.h"
#include "Scripts/Game/menus/ItemPreview.h"
#include "Scripts/Game/menus/ItemsMenu.h"
#include "Scripts/Game/creatures/CreatureFeedingGame.h"
#include "mln/core/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace ZizavEngine
{
class Time;
class Texture;
class Material;
class Camera;
class SpriteRenderer;
} // namespace ZizavEngine

namespace ZizavEngine::SceneManagement
{
class SceneManager;
} // namespace ZizavEngine::SceneManagement

namespace Cobblecart
{
class GuiManager;
class GameProgress;
class LevelManager;
} // namespace Cobblecart

namespace daily_testing
{
namespace Menus = Manifest::Menus;
namespace Daily = Manifest::Daily;
using namespace PointerTesting;
using Cobblecart::ChallengeEntry;
using Cobblecart::DailyChallengeManager;
using Cobblecart::IsAlive;

inline ScriptedNetworkTime s_Time;

// The fixed day: midnight of 15 January 2027, a Friday, and the layout table's kinds for it.
constexpr std::int64_t kDay = 1800000000 / 86400 * 86400;
const std::vector<int> kDayKinds = {3, 4, 6};
// The clock syncs ten minutes before the next midnight.
constexpr std::int64_t kSyncTime = kDay + 86400 - 600;
inline std::int64_t s_Device = kSyncTime;
constexpr const char* kLocalServer = "https://127.0.0.1/";
inline std::int64_t DailyDeviceNow()
{
    return s_Device;
}

inline ZizavEngine::GameObject* ChildOf(ZizavEngine::GameObject* parent, const char* name)
{
    if (!IsAlive(parent))
        return nullptr;
    ZizavEngine::Transform* child = parent->get_transform()->Find(System::String::New(name));
    return child != nullptr ? child->get_gameObject() : nullptr;
}

inline std::string TextOf(ZizavEngine::GameObject* label)
{
    ZizavEngine::TextMesh* mesh = IsAlive(label) ? Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(label) : nullptr;
    return mesh != nullptr ? Text(mesh->get_text()) : std::string("<no label>");
}

class DailyStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-daily-XXXXXX");
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        Cobblecart::NetworkTimeService::set_Current(&s_Time);
        Cobblecart::ServerClock::set_DeviceClock(&DailyDeviceNow);
        // The cloud server is this machine, and the game services (their holder too) are up.
        mln::Application::SERVER_PRODUCTION = kLocalServer;
        Cobblecart::GameServices::set_HolderPresent(true);
        Cobblecart::GameServices::set_IsReady(true);
        // The remote configuration: the fixed day's kinds and the experience of a challenge; the
        // backend's login document is still to come, so the sections wait for it.
        Cobblecart::GameDataTable::SetValue(Cobblecart::DailyLayoutTable::kConfigTable, Cobblecart::DailyLayoutTable::DateTableConfigKey,
            "{\"" + std::to_string(Cobblecart::TicksOfUnixSeconds(kDay)) + "\":[3,4,6]}");
        Cobblecart::GameDataTable::SetValue(Cobblecart::ExperienceMeter::ExperienceAmountTable, "DailyChallenge", "10");
        Cobblecart::GameDataTable::SetValue(Cobblecart::ExperienceMeter::ExperienceAmountTable, "DailyChallengeSecond", "20");
        // The collectible groups, as the shipped tables name them.
        using Rotation = Cobblecart::CollectibleGroupRotation;
        Cobblecart::GameDataTable::SetValue(Rotation::FirstGroupTable, Rotation::FirstGroupEntry, Manifest::Level::kPrefabNames[Manifest::Variants::kFirstGroupPrefab]);
        Cobblecart::GameDataTable::SetValue(Rotation::RotationTable, Rotation::GroupCountEntry, std::to_string(std::size(Manifest::Variants::kRotationGroupPrefabs)));
        for (std::size_t i = 0; i < std::size(Manifest::Variants::kRotationGroupPrefabs); ++i)
            Cobblecart::GameDataTable::SetValue(Rotation::RotationTable, Rotation::GroupEntryPrefix + std::to_string(i), Manifest::Level::kPrefabNames[Manifest::Variants::kRotationGroupPrefabs[i]]);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        Cobblecart::NetworkTimeService::set_Current(nullptr);
        Cobblecart::ServerClock::set_DeviceClock(nullptr);
        mln::Application::SERVER_PRODUCTION = "";
        Cobblecart::GameServices::set_IsReady(false);
        Cobblecart::GameServices::set_HolderPresent(false);
        RemoveBundle(s_Bundle);
    }

    // Each test starts on the main menu, whichever screen a test before it left up.
    void SetUp() override
    {
        if (ActiveScene() != Menus::kMainMenuScene)
        {
            ASSERT_TRUE(s_Harness->Step([] { Flow()->ShowScreen1(); }));
        }
        ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    }

    static Cobblecart::LevelFlowManager* Flow() { return Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance(); }
    static constexpr MenuWait kMenuWait {.framesAfter = 1};
    // A tap on a shown object; the suite looks right after the release's frame.
    static ::testing::AssertionResult TapObject(ZizavEngine::GameObject* object) { return TapShownObject(*s_Harness, object, 0); }

    // The menu again through the flow, as after a level: a new menu, once the old one went.
    static Cobblecart::MainMenu* ReloadMenu(Cobblecart::MainMenu* before)
    {
        if (!s_Harness->Step([] { Flow()->ShowScreen3(System::String::New(Menus::kMainMenuScene)); }))
            return nullptr;
        for (int attempt = 0; attempt < 200; ++attempt)
        {
            Cobblecart::MainMenu* found = WaitForMenu(*s_Harness, kMenuWait);
            if (found != nullptr && found != before && !IsAlive(before))
                return found;
            if (!s_Harness->Frames(1))
                return nullptr;
        }
        return nullptr;
    }
    static Cobblecart::LevelManager* WaitForBuilding(Cobblecart::LevelManager* previous)
    {
        for (int frame = 0; frame < 3000; ++frame)
        {
            Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
            if (level != nullptr && level != previous && level->get_GameState() == Cobblecart::GameState::Building && level->get_Contraption() != nullptr)
                return level;
            if (!s_Harness->Frames(1))
                return nullptr;
            Thread::Sleep(0.0002);
        }
        return nullptr;
    }
    // The remote configuration arrives (the values the suite set): the challenges wait for it.
    static ::testing::AssertionResult ConfigurationArrives()
    {
        if (!s_Harness->Step([] {
                if (!Cobblecart::GameDataTable::get_IsLoaded())
                    Cobblecart::GameDataTable::MarkLoaded();
            }))
            return ::testing::AssertionFailure() << "the configuration's step stopped";
        return ::testing::AssertionSuccess();
    }
    // After a profile load the clock syncs again: each sync request it makes is answered at the
    // synced time until it is synced.
    static ::testing::AssertionResult SyncAgain()
    {
        for (int second = 0; second < 20; ++second)
        {
            Cobblecart::ServerClock* clock = Cobblecart::GenericSingleton<Cobblecart::ServerClock>::GetInstance();
            if (IsAlive(clock) && clock->IsSynced())
                return ::testing::AssertionSuccess();
            if (!s_Time.requests.empty())
            {
                if (::testing::AssertionResult answered = AnswerSyncAtSecondStart(kSyncTime); !answered)
                    return answered;
            }
            if (!Seconds(1))
                return ::testing::AssertionFailure() << "frames stopped";
        }
        return ::testing::AssertionFailure() << "the clock never synced again";
    }
    // Seconds of unscaled frame time, in frames of a quarter second.
    static bool Seconds(int count) { return s_Harness->Frames(count * 4, 0.25); }
    // The day's challenges drawn: a case run alone syncs the clock itself.
    static ::testing::AssertionResult ChallengesDrawn(DailyChallengeManager* manager)
    {
        if (manager == nullptr)
            return ::testing::AssertionFailure() << "no manager";
        if (!manager->get_IsInitialized())
        {
            if (::testing::AssertionResult arrived = ConfigurationArrives(); !arrived)
                return arrived;
            for (int second = 0; second < 10 && s_Time.requests.empty(); ++second)
                if (!Seconds(1))
                    return ::testing::AssertionFailure() << "frames stopped";
            if (::testing::AssertionResult answered = AnswerSyncAtSecondStart(kSyncTime); !answered)
                return answered;
            if (!s_Harness->Frames(2))
                return ::testing::AssertionFailure() << "frames stopped";
        }
        if (!manager->get_IsInitialized() || manager->get_Count() == 0)
            return ::testing::AssertionFailure() << "no challenges drawn";
        return ::testing::AssertionSuccess();
    }
    // The server clock counts whole seconds, from wherever in a second the earlier waits left
    // it: a sync answered late in a second would see the next one begin a frame later and every
    // countdown read a second less. The answer waits for the clock's second to turn.
    static ::testing::AssertionResult AnswerSyncAtSecondStart(std::int64_t serverSeconds)
    {
        Cobblecart::ServerClock* clock = Cobblecart::GenericSingleton<Cobblecart::ServerClock>::GetInstance();
        const std::int32_t second = clock->GetElapsed();
        for (int frame = 0; frame < 61 && clock->GetElapsed() == second; ++frame)
            if (!s_Harness->Frames(1))
                return ::testing::AssertionFailure() << "frames stopped";
        if (clock->GetElapsed() == second)
            return ::testing::AssertionFailure() << "the clock's second never turned";
        bool answered = false;
        if (!s_Harness->Step([&] { answered = s_Time.Answer(serverSeconds); }))
            return ::testing::AssertionFailure() << "the answer's step stopped";
        if (!answered)
            return ::testing::AssertionFailure() << "no sync request waited";
        return ::testing::AssertionSuccess();
    }

    static Cobblecart::DailyChallengeBoard* OpenBoard(Cobblecart::MainMenu* menu)
    {
        EXPECT_TRUE(TapObject(ChildOf(menu->mainPanel, Menus::kDailyButton)));
        EXPECT_TRUE(menu->dailyPanel->get_activeSelf());
        return Cobblecart::GetComponentOf<Cobblecart::DailyChallengeBoard>(ChildOf(menu->dailyPanel, Daily::kBoard));
    }
    // Reachability answers held until the test gives them (the real check's time depends on
    // whether the machine allows echo sockets and on its lookup threads).
    // The callback is held by a handle: the list lies outside the collector's reach.
    struct HeldCheck
    {
        System::Object* target;
        std::uint32_t callback;
        void Answer(bool online) const
        {
            auto* held = static_cast<Cobblecart::GameCallbackDelegate*>(do2rur_gchandle_get_target(callback));
            do2rur_gchandle_free(callback);
            held->Invoke(online);
        }
    };
    static inline std::vector<HeldCheck> s_HeldChecks;
    static void HoldCheck(Cobblecart::GameCallbackDelegate* callback)
    {
        s_HeldChecks.push_back({callback->get_Target(), do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(callback), 0)});
    }
    struct HeldReachability
    {
        HeldReachability() { Cobblecart::InternetCheck::set_Provider(&HoldCheck); }
        ~HeldReachability()
        {
            Cobblecart::InternetCheck::set_Provider(nullptr);
            // A check left unanswered would keep the game's check pending for the tests after.
            std::vector<HeldCheck> held;
            held.swap(s_HeldChecks);
            if (!held.empty())
                s_Harness->Step([&] {
                    for (const HeldCheck& check : held)
                        check.Answer(true);
                });
        }
    };
    // The board's reachability check ends: held answers are given as online, a real check ends
    // within its ping's limit and the fallback lookup.
    static ::testing::AssertionResult WaitForCheck(Cobblecart::DailyChallengeBoard* board)
    {
        if (!s_HeldChecks.empty() && !s_Harness->Step([] {
                std::vector<HeldCheck> held;
                held.swap(s_HeldChecks);
                for (const HeldCheck& check : held)
                    check.Answer(true);
            }))
            return ::testing::AssertionFailure() << "frames stopped";
        for (int frame = 0; frame < 120 && board->get_Checking(); ++frame)
            if (!s_Harness->Frames(1, 0.25))
                return ::testing::AssertionFailure() << "frames stopped";
        if (board->get_Checking())
            return ::testing::AssertionFailure() << "the check never ended";
        return ::testing::AssertionSuccess();
    }
    // The descriptions under the board's markers, in anchor order.
    static std::vector<std::string> BoardDescriptions(Cobblecart::DailyChallengeBoard* board)
    {
        std::vector<std::string> texts;
        ZizavEngine::Transform* markers = board->get_Container();
        for (std::int32_t i = 0; markers != nullptr && i < markers->get_childCount(); ++i)
            if (ZizavEngine::GameObject* label = ChildOf(markers->GetChild(i)->get_gameObject(), Cobblecart::DailyChallengeBoard::kDescriptionChild))
                texts.push_back(TextOf(label));
        return texts;
    }
    // The decorations the main panel shows for tomorrow: each base's name and whether its
    // overlay stands 0.1 in front of it.
    static std::vector<std::string> Decorations(Cobblecart::MainMenu* menu)
    {
        std::vector<std::string> names;
        auto* decorator = Cobblecart::GetComponentOf<Cobblecart::DailyLayoutDecorator>(ChildOf(menu->mainPanel, Daily::kDecorator));
        ZizavEngine::Transform* made = decorator != nullptr ? decorator->get_Container() : nullptr;
        for (std::int32_t i = 0; made != nullptr && i + 1 < made->get_childCount(); i += 2)
        {
            ZizavEngine::Transform* base = made->GetChild(i);
            ZizavEngine::Transform* overlay = made->GetChild(i + 1);
            const bool inFront = std::fabs(overlay->get_localPosition().z - (base->get_localPosition().z - 0.1f)) < 1e-4f;
            names.push_back(Text(base->get_gameObject()->get_name()) + (inFront ? "" : " (overlay misplaced)"));
        }
        return names;
    }
    static std::vector<std::string> Descriptions(DailyChallengeManager* manager)
    {
        std::vector<std::string> texts;
        for (const ChallengeEntry& entry : manager->get_Entries())
            texts.push_back(entry.GetDescription());
        return texts;
    }

    inline static std::filesystem::path* s_Bundle = nullptr;
    inline static plat::testing::LifecycleHarness* s_Harness = nullptr;
};
} // namespace daily_testing
