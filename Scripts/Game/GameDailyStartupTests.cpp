// The daily challenges on the player and the default data set: the manager on the boot scene's
// flow waits for the synced clock, draws the day's three challenges with the kinds of the
// layout table's date, shows them on the main menu's daily board, places a challenge's
// collectible in its level, stores its completion and rewards it once, and draws the next
// day's set when the game clock passes midnight. Runs in a process of its own.
#include "Classes/ShellMain.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameBootTesting.h"
#include "Scripts/Game/GameTesting.h"
#include "Scripts/Game/PointerTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/daily/ChallengeCollectible.h"
#include "Scripts/Game/daily/DailyChallengeBoard.h"
#include "Scripts/Game/daily/DailyChallengeManager.h"
#include "Scripts/Game/daily/DailyLayoutDecorator.h"
#include "Scripts/Game/level/GameDataTable.h"
#include "Scripts/Game/level/GameProgress.h"
#include "Scripts/Game/level/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/ServerClock.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/ui/MainMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace Menus = Manifest::Menus;
namespace Daily = Manifest::Daily;
using namespace PointerTesting;
using Cobblecart::ChallengeEntry;
using Cobblecart::DailyChallengeManager;
using Cobblecart::IsAlive;

// The network time of the tests: requests wait until the test answers them.
class DailyNetworkTime : public Cobblecart::NetworkTimeService
{
public:
    void Sync(System::Object* target, SuccessHandler onSuccess, ErrorHandler) override
    {
        requests.push_back(Request {do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(target), 0), onSuccess});
    }
    bool Answer(std::int64_t seconds)
    {
        if (requests.empty())
            return false;
        const Request request = requests.front();
        requests.erase(requests.begin());
        request.onSuccess(reinterpret_cast<System::Object*>(do2rur_gchandle_get_target(request.handle)), seconds);
        do2rur_gchandle_free(request.handle);
        return true;
    }
    struct Request
    {
        std::uint32_t handle;
        SuccessHandler onSuccess;
    };
    std::vector<Request> requests;
};
DailyNetworkTime s_Time;

// The fixed day: midnight of 15 January 2027, a Friday, and the layout table's kinds for it.
constexpr std::int64_t kDay = 1800000000 / 86400 * 86400;
const std::vector<int> kDayKinds = {3, 4, 6};
// The clock syncs ten minutes before the next midnight.
constexpr std::int64_t kSyncTime = kDay + 86400 - 600;
std::int64_t s_Device = kSyncTime;
std::int64_t DailyDeviceNow()
{
    return s_Device;
}

std::string Text(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

std::string ActiveScene()
{
    return Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name());
}

ZizavEngine::GameObject* ChildOf(ZizavEngine::GameObject* parent, const char* name)
{
    if (!IsAlive(parent))
        return nullptr;
    ZizavEngine::Transform* child = parent->get_transform()->Find(System::String::New(name));
    return child != nullptr ? child->get_gameObject() : nullptr;
}

std::string TextOf(ZizavEngine::GameObject* label)
{
    ZizavEngine::TextMesh* mesh = IsAlive(label) ? Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(label) : nullptr;
    return mesh != nullptr ? Text(mesh->get_text()) : std::string("<no label>");
}

template<class T>
std::vector<T*> AllOf()
{
    std::vector<T*> all;
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<T>());
    for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        all.push_back(plat::do2rur::As<T>((*found)[i]));
    return all;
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
        // The remote configuration: the fixed day's kinds and the experience of a challenge.
        Cobblecart::GameDataTable::SetValue(Cobblecart::DailyLayoutTable::kConfigTable, Cobblecart::DailyLayoutTable::kDateTableConfigKey,
            "{\"" + std::to_string(Cobblecart::TicksOfUnixSeconds(kDay)) + "\":[3,4,6]}");
        Cobblecart::GameDataTable::SetValue(Cobblecart::ExperienceMeter::kAmountTable, "DailyChallenge", "10");
        Cobblecart::GameDataTable::SetValue(Cobblecart::ExperienceMeter::kAmountTable, "DailyChallengeSecond", "20");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootPlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        Cobblecart::NetworkTimeService::set_Current(nullptr);
        Cobblecart::ServerClock::set_DeviceClock(nullptr);
        RemoveBundle(s_Bundle);
    }

    static Cobblecart::LevelFlowManager* Flow() { return Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance(); }

    static Cobblecart::MainMenu* WaitForMenu()
    {
        for (int frame = 0; frame < 1500; ++frame)
        {
            if (ActiveScene() == Menus::kMainMenuScene && Flow() != nullptr && Flow()->get_PendingState() == Cobblecart::kFlowNone)
                if (std::vector<Cobblecart::MainMenu*> menus = AllOf<Cobblecart::MainMenu>(); !menus.empty())
                    return s_Harness->Frames(1) ? menus[0] : nullptr;
            if (!s_Harness->Frames(1))
                return nullptr;
            Thread::Sleep(0.0002);
        }
        return nullptr;
    }
    static Cobblecart::LevelManager* WaitForBuilding(Cobblecart::LevelManager* previous)
    {
        for (int frame = 0; frame < 3000; ++frame)
        {
            Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
            if (level != nullptr && level != previous && level->get_GameState() == Cobblecart::kStateBuilding && level->get_Contraption() != nullptr)
                return level;
            if (!s_Harness->Frames(1))
                return nullptr;
            Thread::Sleep(0.0002);
        }
        return nullptr;
    }
    static ZizavEngine::Vector3 GuiPointOf(ZizavEngine::Vector3 world)
    {
        ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
        const float width = static_cast<float>(ZizavEngine::Screen::get_width());
        const float height = static_cast<float>(ZizavEngine::Screen::get_height());
        const float size = camera != nullptr ? camera->get_orthographicSize() : Menus::kViewHalfHeight;
        const ZizavEngine::Vector3 eye = camera != nullptr ? camera->get_transform()->get_position() : ZizavEngine::Vector3 {0, 0, 0};
        const float pixels = height / (2.0f * size);
        return ZizavEngine::Vector3 {(width * 0.5f + (world.x - eye.x) * pixels) * kScreenWidth / width,
            (height * 0.5f + (world.y - eye.y) * pixels) * kScreenHeight / height, 0.0f};
    }
    static ::testing::AssertionResult TapObject(ZizavEngine::GameObject* object)
    {
        if (!IsAlive(object) || !object->get_activeInHierarchy())
            return ::testing::AssertionFailure() << "nothing shown to tap";
        s_Pointer.position = GuiPointOf(object->get_transform()->get_position());
        s_Pointer.pressed = true;
        s_Pointer.held = true;
        s_Pointer.touchCount = 1;
        if (!s_Harness->Frames(1))
            return ::testing::AssertionFailure() << "frames stopped";
        s_Pointer.released = true;
        s_Pointer.held = false;
        s_Pointer.touchCount = 0;
        return s_Harness->Frames(1) ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "frames stopped";
    }
    // Seconds of unscaled frame time, in frames of a quarter second.
    static bool Seconds(int count) { return s_Harness->Frames(count * 4, 0.25); }

    static Cobblecart::DailyChallengeBoard* OpenBoard(Cobblecart::MainMenu* menu)
    {
        EXPECT_TRUE(TapObject(ChildOf(menu->mainPanel, Menus::kDailyButton)));
        EXPECT_TRUE(menu->dailyPanel->get_activeSelf());
        return Cobblecart::GetComponentOf<Cobblecart::DailyChallengeBoard>(ChildOf(menu->dailyPanel, Daily::kBoard));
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

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* DailyStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* DailyStartup::s_Harness = nullptr;

int s_Refreshes = 0;
void OnDailyRefreshed(System::Object*)
{
    ++s_Refreshes;
}

TEST_F(DailyStartup, TheDayDrawsItsChallengesShowsThemOnTheBoardRewardsACompletionOnceAndRenewsAtMidnight)
{
    Cobblecart::MainMenu* menu = WaitForMenu();
    ASSERT_NE(nullptr, menu);
    DailyChallengeManager* manager = DailyChallengeManager::get_Instance();
    ASSERT_NE(nullptr, manager);
    EXPECT_FALSE(manager->get_IsInitialized());
    EXPECT_EQ(0, manager->get_Count());

    // Until the clock is synced the board shows its loading text, a step every 0.6 s.
    Cobblecart::DailyChallengeBoard* board = OpenBoard(menu);
    ASSERT_NE(nullptr, board);
    EXPECT_TRUE(board->get_ShowsLoading());
    ASSERT_TRUE(Seconds(1));
    ZizavEngine::GameObject* loading = ChildOf(board->get_gameObject(), Daily::kLoading);
    EXPECT_TRUE(loading->get_activeSelf());
    EXPECT_EQ("Loading.", TextOf(ChildOf(loading, Cobblecart::DailyChallengeBoard::kLoadingTextChild)));
    EXPECT_EQ(0, board->get_MarkerCount());

    // The clock syncs on the fixed day: the day's three challenges are drawn with its kinds.
    ZizavEngine::Random::InitState(7);
    for (int second = 0; second < 10 && s_Time.requests.empty(); ++second)
        ASSERT_TRUE(Seconds(1));
    ASSERT_TRUE(s_Harness->Step([] { EXPECT_TRUE(s_Time.Answer(kSyncTime)); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(manager->get_IsInitialized());
    ASSERT_EQ(3, manager->get_Count());
    EXPECT_EQ(kDay, DailyChallengeManager::Today());
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(kDayKinds[static_cast<std::size_t>(slot)], manager->GetKind(slot)) << slot;
    // A first-time player's first challenge is the first level; every challenge names a level
    // of the episode and one of its placements.
    const std::vector<ChallengeEntry> day = manager->get_Entries();
    EXPECT_EQ("Meadow", day[0].levelName);
    EXPECT_EQ(0, day[0].level);
    for (const ChallengeEntry& entry : day)
    {
        EXPECT_EQ(0, entry.episode) << entry.ToString();
        EXPECT_TRUE(Cobblecart::LevelManager::IsValidLevel(entry.episode, entry.level)) << entry.ToString();
        EXPECT_TRUE(entry.placement == 0 || entry.placement == 1) << entry.ToString();
        EXPECT_FALSE(entry.completed);
    }
    // No two are the same challenge.
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            EXPECT_FALSE(day[static_cast<std::size_t>(a)].Equals(day[static_cast<std::size_t>(b)])) << a << ", " << b;
    // They are saved, and the same day with the same draws gives the same challenges.
    const std::vector<ChallengeEntry> saved = DailyChallengeManager::LoadAll();
    for (int slot = 0; slot < 3; ++slot)
    {
        EXPECT_TRUE(saved[static_cast<std::size_t>(slot)].Equals(day[static_cast<std::size_t>(slot)])) << slot;
        EXPECT_EQ(day[static_cast<std::size_t>(slot)].levelName, saved[static_cast<std::size_t>(slot)].levelName);
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Random::InitState(7);
        manager->Generate();
    }));
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(manager->get_Entries()[static_cast<std::size_t>(slot)].Equals(day[static_cast<std::size_t>(slot)])) << slot;

    // The board shows the three challenges, each still open, and how long the day lasts.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(board->get_ShowsLoading());
    EXPECT_FALSE(loading->get_activeSelf());
    EXPECT_EQ(3, board->get_MarkerCount());
    EXPECT_EQ(3, board->get_PendingCount());
    EXPECT_EQ(Descriptions(manager), BoardDescriptions(board));
    EXPECT_EQ("1-1", BoardDescriptions(board)[0]);
    EXPECT_EQ("New challenges in 0:10", TextOf(ChildOf(board->get_gameObject(), Cobblecart::DailyChallengeBoard::kTimeLabelChild)));
    ASSERT_TRUE(TapObject(ChildOf(menu->dailyPanel, Menus::kCloseButton)));
    // The main panel's scenery shows tomorrow's kinds (Saturday's).
    EXPECT_EQ((std::vector<std::string> {"DecorationBase1(Clone)", "DecorationBase5(Clone)", "DecorationBase6(Clone)"}), Decorations(menu));

    // The data set's placement table: two places in each level of the episode; a second
    // record of a level is refused.
    Cobblecart::LevelPlacementTable* placements = manager->placementTable;
    ASSERT_NE(nullptr, placements);
    EXPECT_EQ(21, placements->get_Count());
    Cobblecart::LevelPlacements* meadow = placements->Find("0-0");
    ASSERT_NE(nullptr, meadow);
    EXPECT_EQ(2, meadow->get_Count());
    ASSERT_TRUE(s_Harness->Step([&] { placements->Add(plat::do2rur::New<Cobblecart::LevelPlacements>(0, 0)); }));
    EXPECT_EQ(21, placements->get_Count());
    EXPECT_EQ(meadow, placements->Find("0-0"));
    EXPECT_EQ(nullptr, placements->Find("1-0"));

    // In the first level the challenge's collectible waits at its placement.
    ASSERT_TRUE(s_Harness->Step([] {
        Flow()->EnterEpisode(0);
        Flow()->LoadLevel(0);
    }));
    Cobblecart::LevelManager* level = WaitForBuilding(nullptr);
    ASSERT_NE(nullptr, level);
    std::vector<Cobblecart::ChallengeCollectible*> spawned = AllOf<Cobblecart::ChallengeCollectible>();
    ASSERT_EQ(1u, spawned.size());
    Cobblecart::ChallengeCollectible* gift = spawned[0];
    EXPECT_EQ(0, gift->slot);
    ZizavEngine::Vector3 expected {};
    ASSERT_TRUE(manager->placementTable->Find(day[0].GetPlacementKey())->TryGetPosition(day[0].placement, expected));
    const ZizavEngine::Vector3 at = gift->get_transform()->get_position();
    EXPECT_FLOAT_EQ(expected.x, at.x);
    EXPECT_FLOAT_EQ(expected.y, at.y);

    // Taking it completes the challenge, saves it and grants its experience once.
    std::int32_t pointsBefore = 0;
    ASSERT_TRUE(s_Harness->Step([&] { pointsBefore = Cobblecart::ExperienceMeter::get_Instance()->get_Points(); }));
    EXPECT_FALSE(DailyChallengeManager::GetFirstCompletionFlag());
    ASSERT_TRUE(s_Harness->Step([&] { gift->Collect(); }));
    EXPECT_EQ(10, gift->granted);
    EXPECT_EQ(pointsBefore + 10, Cobblecart::ExperienceMeter::get_Instance()->get_Points());
    EXPECT_TRUE(manager->IsCompleted(0));
    EXPECT_TRUE(DailyChallengeManager::LoadEntry(0).completed);
    EXPECT_TRUE(DailyChallengeManager::GetFirstCompletionFlag());
    EXPECT_EQ(2, manager->get_RemainingCount());
    ASSERT_TRUE(s_Harness->Step([&] { gift->Collect(); }));
    EXPECT_EQ(pointsBefore + 10, Cobblecart::ExperienceMeter::get_Instance()->get_Points());
    // The level again: a completed challenge places nothing.
    ASSERT_TRUE(s_Harness->Step([] { Flow()->ReloadLevel(); }));
    ASSERT_NE(nullptr, WaitForBuilding(level));
    EXPECT_TRUE(AllOf<Cobblecart::ChallengeCollectible>().empty());
    EXPECT_EQ(pointsBefore + 10, Cobblecart::ExperienceMeter::get_Instance()->get_Points());

    // Back on the board the done challenge keeps its marker and loses its pending mark.
    ASSERT_TRUE(s_Harness->Step([] { Flow()->ShowScreen1(); }));
    menu = WaitForMenu();
    ASSERT_NE(nullptr, menu);
    board = OpenBoard(menu);
    ASSERT_NE(nullptr, board);
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(3, board->get_MarkerCount());
    EXPECT_EQ(2, board->get_PendingCount());

    // The level's copy of the progress started the clock over: it syncs again, ninety seconds
    // before midnight, and the refresh timer comes back from the store.
    for (int second = 0; second < 10 && s_Time.requests.empty(); ++second)
        ASSERT_TRUE(Seconds(1));
    ASSERT_TRUE(s_Harness->Step([] { EXPECT_TRUE(s_Time.Answer(kDay + 86400 - 90)); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(manager->get_IsInitialized());

    // Past midnight by the game clock, once the server confirms it, the next day's set comes:
    // new, open challenges of the next day's kinds (the weekday table's Saturday), saved, and
    // the board shows them.
    DailyChallengeManager::Refreshed().Add(nullptr, &OnDailyRefreshed);
    s_Refreshes = 0;
    const std::int64_t left = manager->GetTimeUntilRefresh();
    ASSERT_GT(left, 0);
    ASSERT_LE(left, 90);
    ASSERT_TRUE(Seconds(static_cast<int>(left) - 1));
    EXPECT_EQ(0, s_Refreshes);
    ASSERT_TRUE(Seconds(3));
    ASSERT_TRUE(s_Harness->Step([] { EXPECT_TRUE(s_Time.Answer(kDay + 86400 + 5)); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    DailyChallengeManager::Refreshed().Remove(nullptr, &OnDailyRefreshed);
    EXPECT_EQ(1, s_Refreshes);
    EXPECT_EQ(kDay + 86400, DailyChallengeManager::Today());
    const std::vector<int> saturday = {1, 5, 6};
    for (int slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(saturday[static_cast<std::size_t>(slot)], manager->GetKind(slot)) << slot;
        EXPECT_FALSE(manager->IsCompleted(slot)) << slot;
        EXPECT_FALSE(DailyChallengeManager::LoadEntry(slot).completed) << slot;
    }
    EXPECT_EQ(3, board->get_PendingCount());
    EXPECT_EQ(Descriptions(manager), BoardDescriptions(board));
    EXPECT_GT(manager->GetTimeUntilRefresh(), 86000);
    // The scenery moved on to the day after (Sunday's kinds).
    EXPECT_EQ((std::vector<std::string> {"DecorationBase6(Clone)", "DecorationBase5(Clone)", "DecorationBase4(Clone)"}), Decorations(menu));
}
}
