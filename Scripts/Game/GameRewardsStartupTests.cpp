// The reward boxes on the player and the default data set: the contents table draws its
// rewards by weight; a won box opens on its screen in front of the main menu, grants its
// rewards to the progress at once and shows them on the stage, with further boxes waiting in
// the queue; the slots keep won boxes, unlock one at a time on the game's clock with a
// notification, or open at once for coins. The restart phases run each in a process of its own
// on one home folder (COBBLE_REWARDS_HOME): an opening interrupted by the end of the process is
// granted once, and a running unlock goes on after the new start.
#include "Classes/ShellMain.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/Items.h"
#include "Content/Manifest/Level.h"
#include "Content/Manifest/Menus.h"
#include "Content/Manifest/Offers.h"
#include "Content/Manifest/Rewards.h"
#include "Content/Manifest/Social.h"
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
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameBootTesting.h"
#include "Scripts/Game/GameTesting.h"
#include "Scripts/Game/PointerTesting.h"
#include "Scripts/Game/common/EventChannel.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/AchievementStore.h"
#include "Scripts/Game/level/GameDataTable.h"
#include "Scripts/Game/level/GameProgress.h"
#include "Scripts/Game/level/LevelCatalog.h"
#include "Scripts/Game/level/GameClock.h"
#include "Scripts/Game/level/LevelFlowManager.h"
#include "Scripts/Game/level/LevelIntroPanel.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/ServerClock.h"
#include "Scripts/Game/leagues/GameCenterService.h"
#include "Scripts/Game/leagues/Leagues.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/level/AdPlacements.h"
#include "Scripts/Game/rewards/AdOffers.h"
#include "Scripts/Game/rewards/AdPlacement.h"
#include "Scripts/Game/leagues/GameCenterManager.h"
#include "Scripts/Game/rewards/LootWheel.h"
#include "Scripts/Game/rewards/OfferHelpers.h"
#include "Scripts/Game/rewards/RewardItemView.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/rewards/RewardBoxPickup.h"
#include "Scripts/Game/rewards/RewardBoxScreen.h"
#include "Scripts/Game/rewards/RewardBoxSlots.h"
#include "Scripts/Game/rewards/RewardBoxTable.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/ui/ItemsMenu.h"
#include "Scripts/Game/ui/MainMenu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace Menus = Manifest::Menus;
namespace Texts = Manifest::Rewards;
using Cobblecart::IsAlive;
using namespace PointerTesting;

// Turns a runtime string into a std::string so that the checks can compare it by value. A null
// becomes an empty text, so null and empty look alike here; a check that must tell them apart
// compares the pointer itself, as the video dialog test does with watchButtonMethod.
std::string Text(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

// Reads the scene's name anew on each call, so the boot loop can poll it while scenes change.
std::string ActiveScene()
{
    return Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name());
}

// Gives the first live object of a type, or null when the search returns no array or an empty one.
// With several objects of the type it makes no choice between them, so use it for types that have
// one object in the scene. The boot loop uses the null as its sign to keep waiting.
template<class T>
T* FirstOf()
{
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<T>());
    return found != nullptr && found->Length() > 0 ? plat::do2rur::As<T>((*found)[0]) : nullptr;
}

// The network-time service of the tests: requests wait until the test answers them.
class RewardNetworkTime : public Cobblecart::NetworkTimeService
{
public:
    // Queues the request and returns without answering, so a test decides when the network time
    // arrives. The target is held through a handle because the request outlives this call; whoever
    // takes the request out of the queue has to free that handle, as Answer does.
    void Sync(System::Object* target, SuccessHandler onSuccess, ErrorHandler onError) override
    {
        requests.push_back(Request {do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(target), 0), onSuccess, onError});
    }
    // Answers the oldest waiting request with a server time in seconds and returns false when none
    // waits. Requests are served in the order they came, and one call answers one request, so a
    // test that wants the queue empty has to loop.
    bool Answer(std::int64_t seconds)
    {
        if (requests.empty())
            return false;
        // The request is copied and erased before its handler runs: the handler may call Sync
        // again, which grows the vector and would leave a reference into it dangling. The handle
        // is freed after the call, since it is what leads to the target.
        const Request request = requests.front();
        requests.erase(requests.begin());
        request.onSuccess(reinterpret_cast<System::Object*>(do2rur_gchandle_get_target(request.handle)), seconds);
        do2rur_gchandle_free(request.handle);
        return true;
    }
    // One waiting request. The entry owns its handle, so dropping an entry without freeing the
    // handle would keep the target held.
    struct Request
    {
        std::uint32_t handle;
        SuccessHandler onSuccess;
        ErrorHandler onError;
    };
    std::vector<Request> requests;
};
// Lives for the whole process because NetworkTimeService keeps a plain pointer to it from
// SetUpTestSuite to TearDownTestSuite. SyncedClock reads its queue to see whether the clock has
// asked yet.
RewardNetworkTime s_RewardTime;
// The device clock of the tests. It stands still until a test moves it, so elapsed real time has
// no part in the results. A test that changes it must put the old value back, as the league's
// days-left test does, because later tests read the same variable.
std::int64_t s_RewardDeviceSeconds = 1800000000;
std::int64_t RewardDeviceNow()
{
    return s_RewardDeviceSeconds;
}
// The server's time at the first restart phase, equal to the device clock's start. The second
// phase counts from it: it syncs at one hour later and finally answers with nine hours later, past
// the end of an eight-hour unlock that began here.
constexpr std::int64_t kRewardServerStart = 1800000000;

// The boxes of type 0 hold 50 coins, 100 gems and a common part; type 1 mixes every kind.
constexpr const char* kTableText = R"({"entries": [
  {"coinWeight": 10, "coins": [{"key": 50, "weight": 1}], "boxMask": 1},
  {"gemWeight": 10, "gems": [{"key": 100, "weight": 1}], "gemSpread": 0, "boxMask": 1},
  {"partWeight": 10, "parts": [{"key": 1, "weight": 1}], "boxMask": 1},
  {"partWeight": 10, "powerUpWeight": 30, "collectibleWeight": 20, "gemWeight": 40, "specialWeight": 5,
   "parts": [{"key": 1, "weight": 1}, {"key": 2, "weight": 3}],
   "powerUps": [{"key": 1, "weight": 1}, {"key": 2, "weight": 1}, {"key": 3, "weight": 2}],
   "collectibles": [{"key": 3, "weight": 1}], "gems": [{"key": 100, "weight": 1}], "gemSpread": 20, "boxMask": 66},
  {"coinWeight": 5, "coins": [{"key": 1, "weight": 1}], "boxMask": 0}
]})";

// Counts how often the reward screen reported that it closed. The handler is a plain function
// without a target object, so the count has to live outside the test; the test sets it to 0 before
// it opens the screen.
int s_ClosedCount = 0;
void OnRewardScreenClosed(System::Object*)
{
    ++s_ClosedCount;
}
// The box types in the order they were opened, one entry for each event. Tests clear the list
// before they add the listener and remove the listener afterwards, or boxes opened by a later test
// would be added too.
std::vector<int> s_OpenedTypes;
void OnRewardBoxOpened(System::Object*, const Cobblecart::RewardBoxOpenedEvent& event)
{
    s_OpenedTypes.push_back(event.get_BoxType());
}

// Runs its tests against one player that is booted once for the suite. Progress, currencies,
// static counters and granted parts therefore carry over from test to test, which is why many
// checks compare with a value read at the start. A test has to leave the reward screen closed, its
// listeners removed and its replaced services reset for the next one.
class GameRewardsStartup : public ::testing::Test
{
protected:
    // Prepares the player in a fixed order: the scripted pointer, time service and clock are
    // installed before the boot, so the scripts find them from their first frame; the test's own
    // box table and part are put in after the main menu is up, when the flow object that holds the
    // level data exists.
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-rewards-XXXXXX");
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        Cobblecart::NetworkTimeService::set_Current(&s_RewardTime);
        Cobblecart::ServerClock::set_DeviceClock(&RewardDeviceNow);
        plat::testing::HarnessOptions options("ZizavAppController");
        options.bundlePath = s_Bundle->string();
        options.captureStdout = false;
        // Adds GameKit to the frameworks of the simulated device, which the achievement test
        // needs; both fakes are then reset so that the suite starts signed out and with nothing
        // reported.
        options.profile.frameworks.insert(plat::gamekit::kGameKitFramework);
        plat::gamekit::GameCenterFake::Reset();
        plat::gamekit::LocalPlayerFake::Reset();
        // The restart phases both name the same folder here, which is how the second process finds
        // the progress saved by the first. Without the variable the harness keeps its own default
        // home.
        if (const char* home = std::getenv("COBBLE_REWARDS_HOME"))
            options.homeFolder = home;
        s_Harness = new plat::testing::LifecycleHarness(options);
        ASSERT_TRUE(BootPlayer(*s_Harness));
        // Waits for two things, the scene's name and a live MainMenu object, because the name
        // alone does not show that the menu can be found. The loop gives up quietly after 1200
        // frames; the check behind it then reports the scene that was reached. The short sleep
        // leaves time to the loading threads.
        for (int frame = 0; frame < 1200 && !(ActiveScene() == Menus::kMainMenuScene && FirstOf<Cobblecart::MainMenu>() != nullptr); ++frame)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
            Thread::Sleep(0.0002);
        }
        ASSERT_EQ(Menus::kMainMenuScene, ActiveScene());
        ASSERT_TRUE(s_Harness->Frames(2));
        // Reset comes before Load so that the boxes hold the test's contents alone. The duplicate
        // entry makes a second RewardPartA worth 25 gems, the number behind sums such as 100 + 25
        // in the later checks. It runs inside a step because it creates engine objects.
        ASSERT_TRUE(s_Harness->Step([] {
            Cobblecart::RewardBoxTable::Reset();
            Cobblecart::RewardBoxTable::Load(kTableText);
            Cobblecart::GameDataTable::SetValue(Texts::kDuplicateTable, std::string(Texts::kDuplicateKeyPrefix) + "RewardPartA", "25");
            MakeRewardAssets();
        }));
    }
    // Ends the player first, while the scripted pointer and time service are still installed,
    // since scripts may use them until the end. The statics are cleared afterwards, and the copied
    // bundle goes last because the player runs from it.
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        Cobblecart::NetworkTimeService::set_Current(nullptr);
        plat::gamekit::GameCenterFake::Reset();
        plat::gamekit::LocalPlayerFake::Reset();
        RemoveBundle(s_Bundle);
    }

    // Creates a scene object, as a child when a parent is given. The tests call it inside a
    // harness step, where engine objects may be made; keep new calls there as well.
    static ZizavEngine::GameObject* NewObject(const char* name, ZizavEngine::GameObject* parent = nullptr)
    {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
        if (parent != nullptr)
            object->get_transform()->SetParent(parent->get_transform(), false);
        return object;
    }
    // Makes a template to be copied. It is inactive so that it neither shows nor starts its
    // scripts, and it is kept across scene loads because the level test replaces the menu scene
    // while the asset holder still refers to the reward part made here.
    static ZizavEngine::GameObject* NewPrefab(const char* name)
    {
        ZizavEngine::GameObject* object = NewObject(name);
        object->SetActive(false);
        ZizavEngine::Object::DontDestroyOnLoad(object);
        return object;
    }
    // Copies a vector into a runtime array of the same length and order, which is the form the
    // components' fields take. An empty vector gives an array of length 0, not null.
    template<class T>
    static plat::do2rur::Array<T>* ArrayOf(std::vector<T> items)
    {
        auto* array = plat::do2rur::NewArray<T>(static_cast<std::int32_t>(items.size()));
        for (std::size_t i = 0; i < items.size(); ++i)
            (*array)[static_cast<std::int32_t>(i)] = items[i];
        return array;
    }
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
        // Gives null when the holder or the named piece is not there, so callers check the result.
        // The flow object itself is used without a check, which means this may be called only
        // after the boot has created it.
        ZizavEngine::Transform* piece = holder != nullptr ? holder->Find(System::String::New(name)) : nullptr;
        return piece != nullptr ? piece->get_gameObject() : nullptr;
    }

    // The asset holder's parts a box can grant: one common part.
    static void MakeRewardAssets()
    {
        Cobblecart::LevelCatalog* holder = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->get_LevelData();
        // The part and its category stand at the same index of two arrays. Category 1 is the key
        // the table's part entry for box type 0 asks for, and as it is the one part on offer, a
        // second box of that type has to draw it again and turn it into a duplicate.
        holder->rewardParts = ArrayOf<ZizavEngine::GameObject*>({NewPrefab("RewardPartA")});
        holder->rewardPartCategories = ArrayOf<std::int32_t>({1});
    }

    // A slot bar of four slots in the menu, started.
    static Cobblecart::RewardBoxSlotBar* MakeSlotBar()
    {
        Cobblecart::RewardBoxSlotBar* bar = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            // An ASSERT inside the lambda leaves the lambda, not the test. If the slot piece is
            // not found, bar stays null, the failure is recorded, and the callers stop at their
            // own null check.
            ZizavEngine::GameObject* slot = DataSetPiece(Texts::kSlotPrefab);
            ASSERT_NE(nullptr, slot);
            ASSERT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::RewardBoxSlot>(slot));
            ZizavEngine::GameObject* barObject = NewObject("RewardSlotBar");
            // The object is inactive while the component's fields are filled, and its scripts
            // start when it is switched on. Adding the component to an active object would start
            // the bar before slotPrefab is set, with nothing to build its four slots from.
            barObject->SetActive(false);
            bar = Cobblecart::AddComponentTo<Cobblecart::RewardBoxSlotBar>(barObject);
            bar->slotPrefab = slot;
            bar->fullIndicator = NewObject("FullIndicator", barObject);
            barObject->SetActive(true);
        }));
        EXPECT_TRUE(s_Harness->Frames(2));
        return bar;
    }

    // Holds a key for one frame and releases it for another, so scripts polling the input see one
    // complete press. The && chain stops at the first frame that fails to run. Code 27 is the
    // Escape key that the tests use as back and continue.
    static ::testing::AssertionResult PressKey(int code)
    {
        const bool pressed = s_Harness->Step([&] { GetInputManager().SetKeyState(code, true); }) && s_Harness->Frames(1) &&
                             s_Harness->Step([&] { GetInputManager().SetKeyState(code, false); }) && s_Harness->Frames(1);
        return pressed ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "the frames of key " << code << " did not run";
    }
    // Taps the stage open: one tap per tap step, then the opening, which runs half a second.
    static void TapOpen(Cobblecart::RewardBoxStage* stage)
    {
        // A failing ASSERT in this helper returns to the caller and does not end the test, so
        // calls are wrapped in ASSERT_NO_FATAL_FAILURE. Without the wrapper a test would go on
        // with a stage that never opened.
        ASSERT_NE(nullptr, stage);
        ASSERT_TRUE(s_Harness->Frames(3));
        ASSERT_TRUE(stage->get_Ready());
        // Each tap gets a step of its own, so the stage handles them one after the other as it
        // would a player's taps.
        for (int tap = 0; tap < 3; ++tap)
            ASSERT_TRUE(s_Harness->Step([&] { stage->OnTap(false); }));
        // Five frames of 0.25 s make 1.25 s: the half second of the opening and then enough time
        // for the revealed amounts to start towards their counters. The checks after TapOpen count
        // on both, so a shorter wait would break them.
        ASSERT_TRUE(s_Harness->Frames(5, 0.25));
    }
    // Brings up the server clock and gives it a server time. The failures here are EXPECTs because
    // a function that returns a value cannot use ASSERT; the clock is returned even when no
    // request came, so callers test it.
    static Cobblecart::ServerClock* SyncedClock(std::int64_t serverSeconds)
    {
        Cobblecart::ServerClock* clock = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] { clock = Cobblecart::ServerClock::get_Instance(); }));
        // The clock sends its request in its own time, so up to 10 rounds of four quarter-second
        // frames, 10 s in all, are run until one is queued. If none came, Answer finds an empty
        // queue and its false is reported.
        for (int second = 0; second < 10 && s_RewardTime.requests.empty(); ++second)
            EXPECT_TRUE(s_Harness->Frames(4, 0.25));
        EXPECT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(s_RewardTime.Answer(serverSeconds)); }));
        EXPECT_TRUE(s_Harness->Frames(1));
        return clock;
    }

    // Set up once and shared by both fixtures, since the restart fixture inherits these statics.
    // They are plain pointers: EndPlayer and RemoveBundle take care of what they point to when the
    // suite ends.
    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameRewardsStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameRewardsStartup::s_Harness = nullptr;

// Looks at what the data set itself brings, without starting a reward. The other tests copy these
// pieces, so a failure here explains most failures in the tests that follow.
TEST_F(GameRewardsStartup, TheDataSetDrawsTheBoxesTheSlotAndTheRewardScreen)
{
    Cobblecart::LevelCatalog* holder = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->get_LevelData();
    ASSERT_NE(nullptr, holder->rewardBoxScreenPrefab);
    ASSERT_NE(nullptr, holder->rewardBoxModels);
    ASSERT_EQ(7, holder->rewardBoxModels->Length());
    // A box type is the index into the model array, and kBoxTypeNames has the same order. Were the
    // models stored in another order, a box would open with the wrong look although each model is
    // present, so the name is checked at each index.
    for (int type = 0; type < 7; ++type)
    {
        ZizavEngine::GameObject* model = (*holder->rewardBoxModels)[type];
        ASSERT_NE(nullptr, model);
        EXPECT_EQ(std::string(Texts::kBoxModelPrefix) + Texts::kBoxTypeNames[type], Text(model->get_name()));
        EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(model));
    }
    ASSERT_NE(nullptr, holder->rewardCollectibles);
    EXPECT_EQ(3, holder->rewardCollectibles->Length());
    auto* screen = Cobblecart::GetComponentOf<Cobblecart::RewardBoxScreen>(holder->rewardBoxScreenPrefab);
    ASSERT_NE(nullptr, screen);
    ASSERT_NE(nullptr, screen->stagePrefab);
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::RewardBoxStage>(screen->stagePrefab));
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(screen->currencyAIcons == nullptr ? nullptr : (*screen->currencyAIcons)[0]));
    // The slot is found by name under the flow object, the same way MakeSlotBar finds it.
    ZizavEngine::GameObject* slot = DataSetPiece(Texts::kSlotPrefab);
    ASSERT_NE(nullptr, slot);
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(slot));
    // The pieces wait: nothing of them is shown.
    EXPECT_FALSE(DataSetPiece(Texts::kSlotPrefab)->get_transform()->get_parent()->get_gameObject()->get_activeSelf());
}

// Checks the random draw in two rounds of 20000 rolls, first with the collectibles locked and then
// unlocked, and compares each kind's share with its weight.
TEST_F(GameRewardsStartup, TheContentsTableDrawsItsRewardsByWeight)
{
    // Box type 1's one entry: parts 10, power-ups 30, collectibles 20, gems 40; a box type
    // without entries rolls nothing, the last box type gets none, and box type -1 is no box.
    std::map<int, int> kinds;
    std::map<int, int> collectibles;
    int lowestGems = 1000;
    int highestGems = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(Cobblecart::RewardBoxTable::IsLoaded());
        EXPECT_FALSE(Cobblecart::RewardBoxTable::RollRewards(-1).has_value());
        EXPECT_TRUE(Cobblecart::RewardBoxTable::RollRewards(5)->empty());
        // The mask of that entry is 66, which is 2 + 64 and so the bits 1 and 6. Type 1 gets the
        // entry, but type 6 is the last box type and gets none even though its bit is set.
        EXPECT_EQ(0u, Cobblecart::RewardBoxTable::GetEntries().count(6));
        EXPECT_EQ(1u, Cobblecart::RewardBoxTable::RollRewards(1)->size());
        // Each entry that covers a box type gives one reward. Three entries have mask 1, so a type
        // 0 box holds three rewards; one entry covers type 1, so that box holds one. The entry
        // with mask 0 reaches no box.
        EXPECT_EQ(3u, Cobblecart::RewardBoxTable::RollRewards(0)->size());
        // A fixed seed makes the rolls the same on each run. With 20000 draws the largest expected
        // scatter, at a share of one half, is about 0.0035, so a tolerance of 0.012 leaves more
        // than three times that and still catches a wrong weight.
        ZizavEngine::Random::InitState(20261220);
        Cobblecart::GameProgress::SetBool(Texts::kCollectiblesUnlockedKey, false);
        for (int i = 0; i < 20000; ++i)
            ++kinds[(*Cobblecart::RewardBoxTable::RollRewards(1))[0].Kind];
    }));
    // Without the collectibles unlocked: parts 1/8, power-ups 3/8, gems 1/2.
    EXPECT_EQ(0, kinds[Cobblecart::kRewardCollectible]);
    // The locked collectibles drop out of the sum and the rest share what is left: 100 - 20 = 80,
    // so parts get 10/80 = 0.125, power-ups 30/80 = 0.375 and gems 40/80 = 0.5. Had they stayed in
    // the sum, parts would come out at 0.1.
    EXPECT_NEAR(0.125, kinds[Cobblecart::kRewardPart] / 20000.0, 0.012);
    EXPECT_NEAR(0.375, kinds[Cobblecart::kRewardPowerUp] / 20000.0, 0.012);
    EXPECT_NEAR(0.5, kinds[Cobblecart::kRewardCurrencyA] / 20000.0, 0.012);
    kinds.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetBool(Texts::kCollectiblesUnlockedKey, true);
        for (int i = 0; i < 20000; ++i)
        {
            const Cobblecart::Reward reward = (*Cobblecart::RewardBoxTable::RollRewards(1))[0];
            ++kinds[reward.Kind];
            if (reward.Kind == Cobblecart::kRewardCollectible)
                ++collectibles[reward.Value];
            if (reward.Kind == Cobblecart::kRewardCurrencyA)
            {
                // The starting values 1000 and 0 lie outside the possible amounts, so the first
                // gem reward replaces both.
                lowestGems = std::min(lowestGems, reward.Value);
                highestGems = std::max(highestGems, reward.Value);
            }
        }
        // The flag goes back to unset, since it is saved progress that later tests of the suite
        // would read.
        Cobblecart::GameProgress::DeleteKey(Texts::kCollectiblesUnlockedKey);
    }));
    // With them: a tenth machine parts, three tenths power-ups, a fifth collectibles (of them the
    // special one 5 in 6), two fifths gems spread by up to 20 percent either way.
    EXPECT_NEAR(0.1, kinds[Cobblecart::kRewardPart] / 20000.0, 0.012);
    EXPECT_NEAR(0.3, kinds[Cobblecart::kRewardPowerUp] / 20000.0, 0.012);
    EXPECT_NEAR(0.2, kinds[Cobblecart::kRewardCollectible] / 20000.0, 0.012);
    EXPECT_NEAR(0.4, kinds[Cobblecart::kRewardCurrencyA] / 20000.0, 0.012);
    // The special collectible is reported as value 0. Its weight 5 stands against the weight 1 of
    // the listed one, which gives 5 / (5 + 1). The tolerance is wider because about 4000 of the
    // 20000 rolls are collectibles.
    EXPECT_NEAR(5.0 / 6.0, collectibles[0] / static_cast<double>(kinds[Cobblecart::kRewardCollectible]), 0.03);
    // A spread of 20 around 100 gems starts at 80 and stops before 120, because the upper end of
    // the draw is exclusive; so 119 is the highest amount. About 8000 gem rolls over 40 amounts
    // make it practically certain that both ends occur.
    EXPECT_EQ(80, lowestGems);
    EXPECT_EQ(119, highestGems);
}

// Follows three boxes of type 0 through one screen: each is granted when its turn starts, opened
// with three taps and left with Escape, which moves on to the next box or closes the screen after
// the last.
TEST_F(GameRewardsStartup, AWonBoxOpensOnItsScreenGrantsItsRewardsAndTheQueuedBoxesFollow)
{
    // The balances are taken before the screen opens, because the first box pays during OpenScreen
    // itself.
    const std::int32_t coins = Cobblecart::GameProgress::GetCurrencyB();
    const std::int32_t gems = Cobblecart::GameProgress::GetCurrencyA();
    s_ClosedCount = 0;
    s_OpenedTypes.clear();
    Cobblecart::EventChannel<Cobblecart::RewardBoxOpenedEvent>::AddListener(nullptr, &OnRewardBoxOpened);
    Cobblecart::RewardBoxScreen* screen = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Nothing shows before the flow has a state.
        ZizavEngine::GameObject* anchor = FirstOf<Cobblecart::MainMenu>()->get_gameObject();
        screen = Cobblecart::RewardBoxPickup::OpenScreen(0, 3, anchor, nullptr, &OnRewardScreenClosed, "x3", Texts::kSourceSlot, 2);
    }));
    ASSERT_NE(nullptr, screen);
    EXPECT_TRUE(Cobblecart::RewardBoxScreen::get_IsShowing());
    EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(screen));
    // The first box is granted at once, before any animation; the other two wait.
    EXPECT_EQ(3, screen->get_QueueCount());
    EXPECT_EQ(coins + 50, Cobblecart::GameProgress::GetCurrencyB());
    // This sum expects RewardPartA to be new. A type 0 box opened earlier on the same home folder
    // would have granted the part already, and this box would pay 25 gems more. Keep tests that
    // open such boxes after this one.
    EXPECT_EQ(gems + 100, Cobblecart::GameProgress::GetCurrencyA());
    // The part is remembered by its name. This flag is what turns the same part from the second
    // box into a duplicate.
    EXPECT_TRUE(Cobblecart::ObjectNameFlags::IsSetByName("RewardPartA"));
    EXPECT_EQ((std::vector<int> {0}), s_OpenedTypes);
    Cobblecart::RewardBoxStage* stage = screen->get_Stage();
    ASSERT_NE(nullptr, stage);
    EXPECT_EQ(3, stage->get_PlacedFrameCount());
    EXPECT_EQ(2, stage->get_PlacedIndex());
    // Escape before the rewards are shown does nothing.
    ASSERT_TRUE(PressKey(27));
    EXPECT_TRUE(Cobblecart::RewardBoxScreen::get_IsShowing());
    // Each reward's frame waits for the reveal with its view.
    EXPECT_EQ(3, stage->get_ViewCount());
    EXPECT_EQ(3, stage->get_RevealViewCount());
    // The flight counters are static and keep counting through the suite, so the checks look for
    // one more than now.
    const std::int32_t gemFlights = Cobblecart::CounterFlights::get_FlightCount(Cobblecart::CounterFlights::kGems);
    const std::int32_t coinFlights = Cobblecart::CounterFlights::get_FlightCount(Cobblecart::CounterFlights::kCoins);
    ASSERT_NO_FATAL_FAILURE(TapOpen(stage));
    EXPECT_EQ("open3", Text(stage->get_CurrentAnimation()));
    // The opening revealed the views; a second of game clock later the amounts flew to their
    // counters and the appear animation plays.
    EXPECT_EQ(0, stage->get_RevealViewCount());
    // A revealed view is finished when it is no longer busy and has one icon under its anchor.
    // None of the three is a duplicate in this first box, so there is no second icon yet.
    for (int view = 0; view < 3; ++view)
    {
        EXPECT_TRUE(stage->GetView(view)->get_Revealed()) << view;
        EXPECT_FALSE(stage->GetView(view)->get_Busy()) << view;
        EXPECT_EQ(1, stage->GetView(view)->get_IconAnchor()->get_childCount()) << view;
    }
    EXPECT_EQ(gemFlights + 1, Cobblecart::CounterFlights::get_FlightCount(Cobblecart::CounterFlights::kGems));
    EXPECT_EQ(100, Cobblecart::CounterFlights::get_LastTotal(Cobblecart::CounterFlights::kGems));
    // The total is the amount paid, while the count is a separate and smaller number: 100 gems go
    // as 50. The league result shows the same with 500 coins, which also go as 50, so do not use
    // the count to check a payment.
    EXPECT_EQ(50, Cobblecart::CounterFlights::get_LastCount(Cobblecart::CounterFlights::kGems));
    EXPECT_EQ(coinFlights + 1, Cobblecart::CounterFlights::get_FlightCount(Cobblecart::CounterFlights::kCoins));
    EXPECT_EQ(50, Cobblecart::CounterFlights::get_LastTotal(Cobblecart::CounterFlights::kCoins));
    EXPECT_TRUE(screen->get_CanContinue());
    EXPECT_EQ(Texts::kScreenClosing, Text(screen->get_QueuedAnimation()));

    // The second box: its part is a duplicate, paid as 25 gems, its gem icon waiting hidden in
    // the part's slot until the opening has run.
    ASSERT_TRUE(PressKey(27));
    EXPECT_TRUE(Cobblecart::RewardBoxScreen::get_IsShowing());
    EXPECT_FALSE(screen->get_CanContinue());
    EXPECT_EQ(coins + 100, Cobblecart::GameProgress::GetCurrencyB());
    // 100 gems came from the first box; the second adds its own 100 and 25 for the duplicate part,
    // 225 together. The third box repeats the 125, which leads to the 350 at the end.
    EXPECT_EQ(gems + 225, Cobblecart::GameProgress::GetCurrencyA());
    EXPECT_EQ(1, Cobblecart::RewardBoxScreen::get_LastDuplicates());
    stage = screen->get_Stage();
    ASSERT_NO_FATAL_FAILURE(TapOpen(stage));
    // The duplicate's view stays busy through its appear animation, then shows its conversion;
    // the gem icon shows two seconds of game clock after that.
    Cobblecart::RewardItemView* converted = nullptr;
    // The rewards' order on the stage is not assumed, so the converted view is searched for. One
    // duplicate was paid, so at most one view can match.
    for (int view = 0; view < stage->get_ViewCount(); ++view)
        if (stage->GetView(view)->get_Converted())
            converted = stage->GetView(view);
    ASSERT_NE(nullptr, converted);
    EXPECT_TRUE(converted->get_Busy());
    EXPECT_EQ(0, converted->get_ConversionCount());
    // TapOpen has already run 1.25 s, in which the view is still in its appear animation. Another
    // half second takes it to the conversion. The ten frames after that make 2.5 s, past the two
    // seconds the gem icon waits.
    ASSERT_TRUE(s_Harness->Frames(2, 0.25));
    EXPECT_EQ(1, converted->get_ConversionCount());
    EXPECT_EQ("convert", Text(converted->get_Skeleton()->get_Current()));
    ASSERT_TRUE(s_Harness->Frames(10, 0.25));
    int hiddenShown = 0;
    for (int slot = 0; slot < 3; ++slot)
    {
        // The part's own icon is the first child of its slot and the gem icon that replaces it the
        // second, so a slot with two children is the duplicate's. One such icon has to be active
        // by now; none would mean it stayed hidden.
        ZizavEngine::Transform* anchor = stage->GetSlotAnchor(slot);
        if (anchor->get_childCount() == 2)
            hiddenShown += anchor->GetChild(1)->get_gameObject()->get_activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(1, hiddenShown);

    // The third, then the screen closes and says so once.
    ASSERT_TRUE(PressKey(27));
    ASSERT_NO_FATAL_FAILURE(TapOpen(screen->get_Stage()));
    // The closed callback belongs to the whole queue, not to a box: after three opened boxes it
    // has still not been called, and the last Escape calls it once.
    EXPECT_EQ(0, s_ClosedCount);
    ASSERT_TRUE(PressKey(27));
    EXPECT_FALSE(Cobblecart::RewardBoxScreen::get_IsShowing());
    EXPECT_FALSE(screen->get_gameObject()->get_activeSelf());
    EXPECT_EQ(1, s_ClosedCount);
    EXPECT_EQ(0, screen->get_QueueCount());
    EXPECT_EQ((std::vector<int> {0, 0, 0}), s_OpenedTypes);
    EXPECT_EQ(coins + 150, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(gems + 350, Cobblecart::GameProgress::GetCurrencyA());
    // Type 0 is named Wooden in the keys, and the saved count is compared with 3 outright, not
    // with a starting value. Here too a type 0 box opened earlier on this home folder would change
    // the result.
    EXPECT_EQ(3, Cobblecart::GameProgress::GetInt(std::string(Texts::kOpenedPrefix) + "Wooden" + Texts::kOpenedSuffix, 0));
    Cobblecart::EventChannel<Cobblecart::RewardBoxOpenedEvent>::RemoveListener(nullptr, &OnRewardBoxOpened);
    // The handler is removed with the same target and function it was added with. The level test
    // later expects the screen to have no closed handlers left, so one forgotten here could show
    // up there.
    ASSERT_TRUE(s_Harness->Step([&] { screen->remove_Closed(nullptr, &OnRewardScreenClosed); }));
}

// Builds a prize wheel of three segments by hand and checks the draw by itself, then a free spin,
// a paid spin and two refused ones.
TEST_F(GameRewardsStartup, ThePrizeWheelPicksSegmentsByWeightChargesItsRisingCostAndGrantsItsPrizes)
{
    // Gems on one segment of weight 1, a power-up on one of weight 3, a part on one never drawn.
    Cobblecart::LootWheel* wheel = nullptr;
    std::vector<Cobblecart::LootWheelSegment*> segments;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* root = NewObject("PrizeWheel");
        // The root stays inactive until all fields are set, so the wheel starts with its segments,
        // displays and labels in place.
        root->SetActive(false);
        ZizavEngine::GameObject* disc = NewObject("Disc", root);
        struct Segment
        {
            float weight;
            int display;
            int kind;
            int amount;
            int powerUp;
        };
        // The columns are the fields of Segment in order. Kind 2 pays gems, here 40, kind 3 a
        // power-up and kind 4 a part. The part's weight of 0 keeps it on the wheel without ever
        // being drawn.
        const Segment made[] = {{1.0f, 1, 2, 40, 0}, {3.0f, 2, 3, 1, 2}, {0.0f, 3, 4, 1, 0}};
        std::vector<ZizavEngine::GameObject*> displays;
        std::vector<ZizavEngine::Transform*> anchors;
        for (int i = 0; i < 3; ++i)
        {
            auto* segment = Cobblecart::AddComponentTo<Cobblecart::LootWheelSegment>(NewObject(("Segment" + std::to_string(i)).c_str(), disc));
            segment->weight = made[i].weight;
            // These values add up to 5 + 5 + 0 = 10, the sum that the costs of 60 and 70 below are
            // computed from. They are separate from the weights: changing them changes the price
            // of a spin, not the chances.
            segment->firstValue = i == 2 ? 0 : 5;
            segment->displayIndex = made[i].display;
            segment->rewardKind = made[i].kind;
            segment->rewardAmount = made[i].amount;
            segment->rewardPowerUpType = made[i].powerUp;
            segment->rewardPart = i == 2 ? NewPrefab("WheelPart") : nullptr;
            segment->angle = 120.0f * static_cast<float>(i);
            segments.push_back(segment);
            ZizavEngine::GameObject* holder = NewObject(("Display" + std::to_string(i)).c_str(), root);
            ZizavEngine::GameObject* display = NewObject("Prize", holder);
            NewObject(Texts::kWheelShownChild, display);
            NewObject(Texts::kWheelHighlightChild, holder);
            displays.push_back(display);
            anchors.push_back(NewObject(("Anchor" + std::to_string(i)).c_str(), root)->get_transform());
        }
        wheel = Cobblecart::AddComponentTo<Cobblecart::LootWheel>(root);
        wheel->wheelTransform = disc->get_transform();
        wheel->segments = ArrayOf(segments);
        wheel->prizeDisplays = ArrayOf(displays);
        wheel->prizeAnchors = ArrayOf(anchors);
        wheel->spinButton = NewObject("SpinButton", root);
        wheel->spinButtonText = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(wheel->spinButton);
        wheel->freeSpinLabel = NewObject("FreeLabel", root);
        wheel->costLabel = NewObject("CostLabel", root);
        wheel->currencyIconPrefab = NewPrefab("WheelGem");
        root->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(wheel->IsReady());
    // The first spin is free.
    EXPECT_EQ(0, wheel->get_SpinCost());
    EXPECT_TRUE(wheel->get_FreeLook());
    EXPECT_EQ(Texts::kWheelFreeText, Text(wheel->spinButtonText->get_text()));
    EXPECT_TRUE(wheel->freeSpinLabel->get_activeSelf());
    EXPECT_FALSE(wheel->costLabel->get_activeSelf());
    // Spin 1 of segments summing 10 with A 100, B 0.5, C 1 costs 10 x round(6); spin 2 70.
    EXPECT_EQ(60, wheel->GetSpinCost(1));
    EXPECT_EQ(70, wheel->GetSpinCost(2));

    std::map<Cobblecart::LootWheelSegment*, int> picks;
    // The weights 1 and 3 add up to 4, so the shares are 0.25 and 0.75. The fixed seed keeps the
    // 8000 picks the same on each run, and a null pick, which would mean that no segment was
    // found, must not occur while there is weight.
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Random::InitState(77);
        for (int i = 0; i < 8000; ++i)
            ++picks[wheel->PickSegment(0)];
    }));
    EXPECT_NEAR(0.25, picks[segments[0]] / 8000.0, 0.015);
    EXPECT_NEAR(0.75, picks[segments[1]] / 8000.0, 0.015);
    EXPECT_EQ(0, picks[segments[2]]);
    EXPECT_EQ(0, picks[nullptr]);

    // A free spin turns the wheel and grants the segment's prize when it stops.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::AddToCounterF(-Cobblecart::GameProgress::GetCurrencyB() + 100); }));
    // The coins now stand at exactly 100, because the step before took off the whole balance and
    // added 100. The coin checks below can therefore use fixed numbers, while gems and power-ups
    // are compared with the values read here.
    const std::int32_t gems = Cobblecart::GameProgress::GetCurrencyA();
    const std::int32_t powerUps = Cobblecart::GameProgress::GetCounterA();
    ASSERT_TRUE(s_Harness->Step([&] { wheel->Spin(); }));
    EXPECT_TRUE(wheel->get_Spinning());
    EXPECT_TRUE(wheel->get_ButtonBusy());
    // Runs at most 600 frames of 0.05 s, 30 s of game time, so a wheel that never stops fails the
    // check after the loop and does not hang the test.
    for (int frame = 0; frame < 600 && wheel->get_Spinning(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.05));
    ASSERT_FALSE(wheel->get_Spinning());
    EXPECT_EQ(1, wheel->get_SpinCount());
    EXPECT_EQ(100, Cobblecart::GameProgress::GetCurrencyB());
    const bool gotGems = Cobblecart::GameProgress::GetCurrencyA() == gems + 40;
    const bool gotPowerUp = Cobblecart::GameProgress::GetCounterA() == powerUps + 1;
    // Which prize comes is left to chance, but it has to be one of the two and not both. NE on the
    // two flags says exactly that, and the display shown must belong to the same prize: 1 for the
    // gems, 2 for the power-up.
    EXPECT_NE(gotGems, gotPowerUp);
    EXPECT_EQ(gotGems ? 1 : 2, wheel->get_LastDisplay());
    // The next spin costs 60, shown on the button.
    EXPECT_EQ(60, wheel->get_SpinCost());
    EXPECT_EQ("Spin 60", Text(wheel->spinButtonText->get_text()));
    EXPECT_FALSE(wheel->freeSpinLabel->get_activeSelf());
    EXPECT_TRUE(wheel->costLabel->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { wheel->Spin(); }));
    for (int frame = 0; frame < 600 && wheel->get_Spinning(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.05));
    // The second spin cost 60 of the 100 coins and no prize of this wheel pays coins, so 40 are
    // left. That is below the next price of 70, which sets up the refusal.
    EXPECT_EQ(40, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(70, wheel->get_SpinCost());
    // Too few coins: the coin panel is asked for and the button goes; nothing is paid.
    ASSERT_TRUE(s_Harness->Step([&] { wheel->Spin(); }));
    EXPECT_FALSE(wheel->get_Spinning());
    EXPECT_EQ(1, wheel->get_PanelRequests());
    EXPECT_FALSE(wheel->spinButton->get_activeSelf());
    EXPECT_EQ(40, Cobblecart::GameProgress::GetCurrencyB());
    // No weight on any segment: the same.
    ASSERT_TRUE(s_Harness->Step([&] {
        for (Cobblecart::LootWheelSegment* segment : segments)
            segment->weight = 0.0f;
        // With 1040 coins the price of 70 can be paid, so the refusal that follows can come only
        // from the weights. The unchanged balance shows that the wheel looks for a segment before
        // it charges.
        Cobblecart::GameProgress::AddToCounterF(1000);
        wheel->Spin();
    }));
    EXPECT_EQ(2, wheel->get_PanelRequests());
    EXPECT_EQ(1040, Cobblecart::GameProgress::GetCurrencyB());
}

// The completions of the plug-in's achievement answers, in order; plain values only.
std::vector<std::pair<int, bool>> s_AchievementCompletions;
// Each N makes a function of its own, so a plain function pointer without any state still tells
// which of the waiting completions was called.
template<int N>
void AchievementCompleted(bool success)
{
    s_AchievementCompletions.emplace_back(N, success);
}

// Checks how the plug-in's answers are matched with waiting completions. An answer is the
// achievement's identifier, followed by a bar and an error text when the report failed.
TEST_F(GameRewardsStartup, ThePluginsAchievementAnswerCallsTheFirstWaitingCompletionOnceWithItsResult)
{
    using Cobblecart::GameCenterManager;
    s_AchievementCompletions.clear();
    ASSERT_TRUE(s_Harness->Step([] {
        GameCenterManager::AddPending("race_1", GameCenterManager::BoolCallback::Bind<&AchievementCompleted<1>>());
        GameCenterManager::AddPending("race_1", GameCenterManager::BoolCallback::Bind<&AchievementCompleted<2>>());
        GameCenterManager::AddPending("race_2", GameCenterManager::BoolCallback::Bind<&AchievementCompleted<3>>());
    }));
    // Three adds leave two waiting, because the two for race_1 share an identifier. The first one
    // is the one answered; the second add neither replaces it nor is called later.
    EXPECT_EQ(2, GameCenterManager::get_PendingCount());
    // Never reported, or empty: nothing.
    ASSERT_TRUE(s_Harness->Step([] {
        // An unknown identifier, an empty answer, and an answer whose identifier in front of the
        // bar is empty. The last must not be taken for race_1, which stands where the error text
        // belongs.
        for (const char* answer : {"other", "", "|race_1"})
            GameCenterManager::Answer(System::String::New(answer));
    }));
    EXPECT_TRUE(s_AchievementCompletions.empty());
    ASSERT_TRUE(s_Harness->Step([] {
        GameCenterManager::Answer(System::String::New("race_1"));
        // The text after the bar marks a failure, so completion 3 gets false, while race_1 without
        // a bar counts as a success.
        GameCenterManager::Answer(System::String::New("race_2|The network is offline"));
    }));
    ASSERT_EQ(2u, s_AchievementCompletions.size());
    EXPECT_EQ(std::make_pair(1, true), s_AchievementCompletions[0]);
    EXPECT_EQ(std::make_pair(3, false), s_AchievementCompletions[1]);
    EXPECT_EQ(0, GameCenterManager::get_PendingCount());
    // A second answer finds nothing waiting.
    ASSERT_TRUE(s_Harness->Step([] { GameCenterManager::Answer(System::String::New("race_1")); }));
    EXPECT_EQ(2u, s_AchievementCompletions.size());
}

// Counts successful sign-ins alone; a failed one calls the handler as well but adds 0.
int s_SignIns = 0;
void OnGameCenterSignedIn(System::Object*, bool success)
{
    s_SignIns += success ? 1 : 0;
}

// Takes the achievements from signed out to signed in: reports made before are not queued, the
// first menu starts one sign-in, stored progress is sent afterwards, and a lower value does not
// replace a higher one.
TEST_F(GameRewardsStartup, AchievementsReachGameCenterOnlySignedInAndStoredProgressIsResentAfterSignIn)
{
    using plat::gamekit::GameCenterFake;
    using plat::gamekit::LocalPlayerFake;
    const std::string stored = "cobblecart.achievement.storedWhileAway";
    const std::string later = "cobblecart.achievement.reportedLater";
    Cobblecart::GameCenterService* service = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The store may already exist in the player, and then that one is used. A second one is
        // made only when there is none, because the service and the test have to share the same
        // instance.
        if (Cobblecart::AchievementStore::get_Instance() == nullptr)
            Cobblecart::AddComponentTo<Cobblecart::AchievementStore>(NewObject("Achievements"));
        ASSERT_NE(nullptr, Cobblecart::AchievementStore::get_Instance());
        // This progress exists only in the store, not as a report, so its arrival at Game Center
        // later proves that the service reads the store after the sign-in.
        Cobblecart::AchievementStore::get_Instance()->SetProgress(stored, 40.0, false, false);
        service = Cobblecart::AddComponentTo<Cobblecart::GameCenterService>(NewObject("GameCenter"));
        Cobblecart::GameCenterService::add_Authenticated(nullptr, &OnGameCenterSignedIn);
        // Signed out: nothing is sent, and showing the achievements asks for a sign-in.
        service->ReportProgress(later, 10.0);
        EXPECT_EQ(0, service->get_QueueCount());
    }));
    EXPECT_EQ(0, LocalPlayerFake::AuthenticationsStarted());
    // Only the first record of the first menu's flow state starts the sign-in.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::EventChannel<Cobblecart::FlowStateChangedEvent>::Send(Cobblecart::FlowStateChangedEvent {0, Cobblecart::kFlowSelection}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(service->get_SignInStarted());
    // The same flow state is sent twice in one step, and one sign-in must come of it. The state
    // sent before, kFlowSelection, has shown that other states do not start it.
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::EventChannel<Cobblecart::FlowStateChangedEvent>::Send(Cobblecart::FlowStateChangedEvent {0, Cobblecart::kFlowScreen1});
        Cobblecart::EventChannel<Cobblecart::FlowStateChangedEvent>::Send(Cobblecart::FlowStateChangedEvent {0, Cobblecart::kFlowScreen1});
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(service->get_SignInStarted());
    EXPECT_EQ(1, LocalPlayerFake::AuthenticationsStarted());
    ASSERT_TRUE(s_Harness->Step([] { LocalPlayerFake::FinishSignIn(true); }));
    // The fake finishes its work outside the frames, so the test waits for it and then runs a
    // frame in which the script gets the result. The loops below repeat the same pair until the
    // expected report or an empty queue is reached.
    GameCenterFake::WaitForCompletions();
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(1, s_SignIns);
    ASSERT_TRUE(Cobblecart::GameCenterService::get_IsAuthenticated());
    // The progress stored while signed out goes out after the sign-in, one report at a time.
    for (int frame = 0; frame < 20 && GameCenterFake::Reported().empty(); ++frame)
    {
        GameCenterFake::WaitForCompletions();
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    ASSERT_FALSE(GameCenterFake::Reported().empty());
    EXPECT_EQ(stored, GameCenterFake::Reported().back().identifier);
    EXPECT_EQ(40.0, GameCenterFake::Reported().back().percentComplete);

    // A completed achievement is kept at its highest value and announced once.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The lower value follows the higher one on purpose: 30 after 100 must leave 100 in the
        // store and must not announce the achievement again.
        service->ReportProgress(later, 100.0);
        service->ReportProgress(later, 30.0);
    }));
    for (int frame = 0; frame < 40 && service->get_QueueCount() > 0; ++frame)
    {
        GameCenterFake::WaitForCompletions();
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    // Both reports were answered (the platform itself sends no lower value after a higher one).
    EXPECT_EQ(0, service->get_QueueCount());
    // At least two reports are expected, not exactly two, because the later 30 may never reach the
    // list. The entry at index 0 is the stored progress and the one at index 1 the completed
    // achievement.
    ASSERT_LE(2u, GameCenterFake::Reported().size());
    EXPECT_EQ(later, GameCenterFake::Reported()[1].identifier);
    EXPECT_EQ(100.0, GameCenterFake::Reported()[1].percentComplete);
    const Cobblecart::AchievementProgress kept = Cobblecart::AchievementStore::get_Instance()->GetProgress(later);
    EXPECT_EQ(100.0, kept.percent);
    EXPECT_TRUE(kept.isAnnounced);
    Cobblecart::GameCenterService::remove_Authenticated(nullptr, &OnGameCenterSignedIn);
}

// The ads service of the offers' tests, installed for one test.
struct OfferAds
{
    // The service is a member, so it lives exactly as long as it is installed. The destructor
    // takes it out even when a failing ASSERT leaves the test early, and AdPlacements is not left
    // pointing at a destroyed object.
    Cobblecart::LocalAdsService service;
    OfferAds() { Cobblecart::AdPlacements::set_Service(&service); }
    ~OfferAds() { Cobblecart::AdPlacements::set_Service(nullptr); }
    // Reports a placement state as the ad network would. In these tests 2 means the video is
    // loading, 3 that it is ready and 4 that there is none.
    void Report(std::int32_t state) { service.ReportState(Cobblecart::AdPlacements::kP3, state); }
    void Watched() { service.ReportReward(Cobblecart::AdPlacements::kP3, Cobblecart::AdPlacement::kRewardCompleted, ""); }
};

// Checks the ad box from hidden to opened: it waits for the tables, answers a tap without a video
// with a prompt, appears when a video is ready and, after a watched video, opens a reward box of
// its tuned kind.
TEST_F(GameRewardsStartup, AnAdBoxShowsWhileAVideoIsReadyAndAWatchedVideoOpensItsBox)
{
    OfferAds ads;
    Cobblecart::AdRewardBox* box = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The tables are marked as not loaded before the box exists, so that it starts in its
        // waiting state. The kind is already set, as Wooden, which becomes box kind 0 once the
        // loading is announced.
        Cobblecart::GameDataTable::MarkUnloaded();
        Cobblecart::GameDataTable::SetValue(Manifest::Offers::kOfferTable, Manifest::Offers::kAdBoxKindKey, "Wooden");
        ZizavEngine::GameObject* object = NewObject("AdBox");
        ZizavEngine::GameObject* look = NewObject("Look", object);
        ZizavEngine::GameObject* prompt = NewPrefab("NoVideoPrompt");
        Cobblecart::AddComponentTo<Cobblecart::TextPrompt>(prompt);
        Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(look);
        box = Cobblecart::AddComponentTo<Cobblecart::AdRewardBox>(object);
        box->modelParent = look->get_transform();
        box->promptPrefab = prompt;
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    // The tables are not loaded yet: hidden, and nothing asked.
    EXPECT_FALSE(box->get_Visible());
    EXPECT_EQ(0, box->get_SetupCount());
    EXPECT_FALSE(Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(box->modelParent->get_gameObject())->get_enabled());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameDataTable::MarkLoaded(); }));
    // The loading is announced a second time on purpose; the setup count of 1 shows that the box
    // sets itself up once and takes no notice of the repeat.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameDataTable::MarkLoaded(); }));
    EXPECT_EQ(1, box->get_SetupCount());
    EXPECT_EQ(0, box->get_BoxKind());
    EXPECT_FALSE(box->get_Visible());
    // No video: a tap shows the prompt and never the video.
    ASSERT_TRUE(s_Harness->Step([&] { box->OnPressed(); }));
    ASSERT_NE(nullptr, box->get_Prompt());
    EXPECT_EQ(1, box->get_Prompt()->get_ShowCount());
    EXPECT_TRUE(ads.service.shown.empty());
    // A video gets ready 10 s after the unavailable answer: the next check shows the box with
    // the model of its kind.
    ASSERT_TRUE(s_Harness->Step([&] { ads.Report(3); }));
    EXPECT_TRUE(box->get_Visible());
    ASSERT_TRUE(s_Harness->Step([&] { ads.Report(4); }));
    EXPECT_FALSE(box->get_Visible());
    // The network has a video again, without saying so: only the box's own check finds it.
    for (Cobblecart::LocalAdsService::Placement& placement : ads.service.placements)
        if (placement.name == Cobblecart::AdPlacements::kP3)
            placement.state = 3;
    // 36 frames of 0.25 s are 9 s, still before the box's next check 10 s after the unavailable
    // answer, so it stays hidden. The 8 frames after that reach 11 s and pass the check. The state
    // was changed directly in the list, so no report could have shown the box earlier.
    ASSERT_TRUE(s_Harness->Frames(36, 0.25));
    EXPECT_FALSE(box->get_Visible());
    ASSERT_TRUE(s_Harness->Frames(8, 0.25));
    EXPECT_TRUE(box->get_Visible());
    ASSERT_NE(nullptr, box->get_Model());
    // rfind with position 0 tests whether the name starts with the text. The whole name is not
    // compared, since a copied object may carry a suffix behind it.
    EXPECT_EQ(0u, Text(box->get_Model()->get_name()).rfind(std::string(Texts::kBoxModelPrefix) + "Wooden", 0)) << Text(box->get_Model()->get_name());
    EXPECT_TRUE(box->get_Model()->get_transform()->IsChildOf(box->modelParent));
    // A tap plays the video; watched, it opens the reward screen with a box of the kind.
    s_OpenedTypes.clear();
    Cobblecart::EventChannel<Cobblecart::RewardBoxOpenedEvent>::AddListener(nullptr, &OnRewardBoxOpened);
    ASSERT_TRUE(s_Harness->Step([&] { box->OnPressed(); }));
    ASSERT_EQ(1u, ads.service.shown.size());
    // The box opens on the reward for the watched video, not on the tap: the tap has so far only
    // put the video in the shown list.
    ASSERT_TRUE(s_Harness->Step([&] { ads.Watched(); }));
    EXPECT_TRUE(Cobblecart::RewardBoxScreen::get_IsShowing());
    EXPECT_EQ((std::vector<int> {0}), s_OpenedTypes);
    Cobblecart::EventChannel<Cobblecart::RewardBoxOpenedEvent>::RemoveListener(nullptr, &OnRewardBoxOpened);
    ASSERT_NO_FATAL_FAILURE(TapOpen(Cobblecart::RewardBoxScreen::get_Instance()->get_Stage()));
    ASSERT_TRUE(PressKey(27));
    EXPECT_FALSE(Cobblecart::RewardBoxScreen::get_IsShowing());
    // Destroy takes effect at the end of a frame, so one more frame runs before the local ads
    // service goes out of scope.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(box->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// Takes the dialog through its states: no video, loading with dots, ready, watched and closed. The
// same press does different things in each, because the dialog changes which method its buttons
// carry.
TEST_F(GameRewardsStartup, TheVideoOfferDialogWaitsWithDotsOffersTheVideoAndPaysTheWatchedOne)
{
    OfferAds ads;
    // Static because the reward callback is a lambda without captures and cannot reach a local. It
    // is set to 0 separately, as the initialiser of a static runs just once.
    static int s_VideoRewards = 0;
    s_VideoRewards = 0;
    Cobblecart::VideoOfferDialog* dialog = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* object = NewObject("VideoOffer");
        object->SetActive(false);
        ZizavEngine::GameObject* prompt = NewPrefab("VideoPrompt");
        Cobblecart::AddComponentTo<Cobblecart::TextPrompt>(prompt);
        dialog = Cobblecart::AddComponentTo<Cobblecart::VideoOfferDialog>(object);
        dialog->readyGroup = NewObject("Ready", object);
        dialog->unavailableGroup = NewObject("Unavailable", object);
        dialog->watchButtonObject = NewObject("Watch", dialog->readyGroup);
        dialog->waitingText = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Dots", dialog->readyGroup));
        dialog->promptPrefab = prompt;
        // The callback and all fields are set while the object is inactive. Switching it on makes
        // the dialog ask for a video at once, so anything set afterwards would come too late for
        // that first answer.
        dialog->SetRewardCallback(nullptr, [](System::Object*) { ++s_VideoRewards; });
        object->SetActive(true);
    }));
    // Awake asked at once: no video, so the unavailable state; the prompt waits set up.
    ASSERT_NE(nullptr, dialog->get_Placement());
    EXPECT_FALSE(dialog->get_VideoReady());
    EXPECT_TRUE(dialog->unavailableGroup->get_activeSelf());
    EXPECT_FALSE(dialog->readyGroup->get_activeSelf());
    // Without a video the close button carries the watch method, so pressing it asks for the video
    // and leads to the prompt.
    EXPECT_EQ(Manifest::Offers::kWatchMethod, Text(dialog->closeButtonMethod));
    ASSERT_NE(nullptr, dialog->get_FallbackPrompt());
    EXPECT_TRUE(dialog->get_FallbackPrompt()->get_IsSetUp());
    // Watch without a video: the prompt, never the video.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->PressButton(dialog->closeButtonMethod); }));
    EXPECT_EQ(1, dialog->get_FallbackPrompt()->get_ShowCount());
    EXPECT_EQ(0, dialog->get_Placement()->get_ShowCount());
    // Loading: the dots run every 0.6 s until an answer comes, then hide.
    ASSERT_TRUE(s_Harness->Step([&] { ads.Report(2); }));
    EXPECT_TRUE(dialog->get_Waiting());
    EXPECT_TRUE(dialog->readyGroup->get_activeSelf());
    EXPECT_FALSE(dialog->watchButtonObject->get_activeSelf());
    // While the video loads the watch button has no method at all. The pointer is compared
    // directly because Text would turn null into an empty text.
    EXPECT_EQ(nullptr, dialog->watchButtonMethod);
    std::vector<std::string> dots;
    // 16 frames of 0.2 s cover 3.2 s. With a change each 0.6 s that is enough for five different
    // texts, and a text equal to the one before is not recorded, so the list holds the changes and
    // not the frames.
    for (int frame = 0; frame < 16; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1, 0.2));
        const std::string text = Text(dialog->waitingText->get_text());
        if (dots.empty() || dots.back() != text)
            dots.push_back(text);
    }
    // After three dots the row starts again with one, not with none. The min keeps the range
    // inside the list when fewer than five texts came, so a stalled animation fails the comparison
    // and does not read past the end.
    EXPECT_EQ((std::vector<std::string> {"", ".", "..", "...", "."}), std::vector<std::string>(dots.begin(), dots.begin() + std::min<std::size_t>(5, dots.size())));
    ASSERT_TRUE(s_Harness->Step([&] { ads.Report(3); }));
    EXPECT_TRUE(dialog->get_VideoReady());
    EXPECT_FALSE(dialog->get_Waiting());
    EXPECT_TRUE(dialog->watchButtonObject->get_activeSelf());
    EXPECT_FALSE(dialog->waitingText->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Manifest::Offers::kWatchMethod, Text(dialog->watchButtonMethod));
    // Opened, it asks again; a ready video is shown and, watched, pays through the callback.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The dialog is switched off first, so that Open has to show it and ask for a video anew.
        dialog->get_gameObject()->SetActive(false);
        dialog->Open();
    }));
    EXPECT_TRUE(dialog->get_VideoReady());
    ASSERT_TRUE(s_Harness->Step([&] { dialog->PressButton(dialog->watchButtonMethod); }));
    EXPECT_EQ(1, dialog->get_Placement()->get_ShowCount());
    ASSERT_EQ(1u, ads.service.shown.size());
    ASSERT_TRUE(s_Harness->Step([&] { ads.Watched(); }));
    EXPECT_EQ(1, s_VideoRewards);
    // Closed, it stops listening: a later video pays nothing.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Close(); }));
    EXPECT_FALSE(dialog->get_Placement()->get_IsListening());
    // The same watched report that paid before is sent again after Close. The count staying at 1
    // shows that closing took the listener out, and not just that the dialog is hidden.
    ASSERT_TRUE(s_Harness->Step([&] { ads.Watched(); }));
    EXPECT_EQ(1, s_VideoRewards);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(dialog->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// Runs the coin offer with three tunings: a reward with the default wait, one with a tuned wait,
// and a reward of 0 that turns the offer off.
TEST_F(GameRewardsStartup, TheRewardedVideoOfferPaysItsTunedCoinsOnceAndWaitsOutItsCooldown)
{
    OfferAds ads;
    struct Case
    {
        // The texts are given as they stand in the remote table, and a null cool-down means that
        // the table has no such entry. The last three fields are what is expected: the state once
        // a video is ready, the coins paid and the seconds until the next offer.
        const char* reward;
        const char* cooldown;
        std::int32_t availableState;
        std::int32_t paid;
        float wait;
    };
    // A reward of 0 shows the unavailable state and pays nothing; without a cool-down entry
    // the next offer waits 240 s.
    for (const Case& c : {Case {"30", nullptr, 1, 30, 240.0f}, Case {"25", "60", 1, 25, 60.0f}, Case {"0", nullptr, 2, 0, 0.0f}})
    {
        SCOPED_TRACE(c.reward);
        Cobblecart::RewardedVideoOffer* offer = nullptr;
        ZizavEngine::GameObject* row = nullptr;
        const std::int32_t coins = Cobblecart::GameProgress::GetCurrencyB();
        // The time of the next offer is static and outlives the offer objects, so each case starts
        // with the value the case before left. The last case compares with this to show that an
        // offer without a reward starts no wait.
        const float before = Cobblecart::RewardedVideoOffer::get_NextOfferTime();
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameDataTable::SetValue(Manifest::Offers::kOfferTable, Manifest::Offers::kVideoRewardKey, c.reward);
            // Clear empties the whole table, so the cool-down of the case before cannot reach the
            // next one. It also removes the duplicate value set for the suite, which is why that
            // entry is written again below; without it later boxes would not pay 25 gems for the
            // known part.
            Cobblecart::GameDataTable::Clear();
            Cobblecart::GameDataTable::SetValue(Manifest::Offers::kOfferTable, Manifest::Offers::kVideoRewardKey, c.reward);
            if (c.cooldown != nullptr)
                Cobblecart::GameDataTable::SetValue(Manifest::Offers::kOfferTable, Manifest::Offers::kVideoCooldownKey, c.cooldown);
            Cobblecart::GameDataTable::SetValue(Texts::kDuplicateTable, std::string(Texts::kDuplicateKeyPrefix) + "RewardPartA", "25");
            row = NewObject("OfferRow");
            Cobblecart::AddComponentTo<Cobblecart::ChildGridLayout>(row);
            ZizavEngine::GameObject* object = NewObject("VideoCoins", row);
            object->SetActive(false);
            offer = Cobblecart::AddComponentTo<Cobblecart::RewardedVideoOffer>(object);
            ZizavEngine::GameObject* label = NewObject("Label", object);
            Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Text", label));
            offer->rewardLabels = ArrayOf<ZizavEngine::GameObject*>({label});
            offer->waitingObject = NewObject("Waiting", object);
            offer->availableObject = NewObject("Available", object);
            offer->unavailableObject = NewObject("Unavailable", object);
            object->SetActive(true);
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(std::string("+") + c.reward, Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>((*offer->rewardLabels)[0]->get_transform()->GetChild(0)->get_gameObject())->get_text()));
        // No video yet: unavailable; pressing does nothing.
        EXPECT_EQ(2, offer->get_State());
        ASSERT_TRUE(s_Harness->Step([&] { ads.Report(2); }));
        EXPECT_EQ(0, offer->get_State());
        EXPECT_TRUE(offer->waitingObject->get_activeSelf());
        ASSERT_TRUE(s_Harness->Step([&] { offer->OnPressed(); }));
        EXPECT_TRUE(ads.service.shown.empty());
        ASSERT_TRUE(s_Harness->Step([&] { ads.Report(3); }));
        EXPECT_EQ(c.availableState, offer->get_State());
        EXPECT_EQ(c.availableState == 1, offer->availableObject->get_activeSelf());
        ASSERT_TRUE(s_Harness->Step([&] {
            // With a reward of 0 the press must not start a video although one is ready. The
            // watched report is then sent all the same, and it must pay nothing.
            offer->OnPressed();
            if (c.availableState != 1)
            {
                EXPECT_TRUE(ads.service.shown.empty());
            }
            ads.Watched();
        }));
        EXPECT_EQ(coins + c.paid, Cobblecart::GameProgress::GetCurrencyB());
        if (c.paid > 0)
        {
            EXPECT_FALSE(offer->get_gameObject()->get_activeSelf());
            EXPECT_EQ(c.paid, Cobblecart::CounterFlights::get_LastTotal(Cobblecart::CounterFlights::kCoins));
            // The wait runs on real time since the start, not on the game's clock. The tolerance
            // of 1 s covers the time between the payment and this line. For the first case the
            // result lies about 240 s ahead, for the second about 60 s.
            EXPECT_NEAR(ZizavEngine::Time::get_realtimeSinceStartup() + c.wait, Cobblecart::RewardedVideoOffer::get_NextOfferTime(), 1.0f);
        }
        else
        {
            EXPECT_TRUE(offer->get_gameObject()->get_activeSelf());
            EXPECT_EQ(before, Cobblecart::RewardedVideoOffer::get_NextOfferTime());
        }
        // The service is shared by all three cases, and each begins by expecting no shown video,
        // so the list is emptied here.
        ads.service.shown.clear();
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(row); }));
        ASSERT_TRUE(s_Harness->Frames(1));
    }
}

// The league backend of the tests: requests wait until the test answers them.
class ScriptedLeagueBackend : public Cobblecart::LeagueBackend
{
public:
    // One waiting request. Of the two handlers one is set and the other null, which is how the
    // answer functions tell a list request from a history request. The text says what was asked,
    // such as "top2:5" for the first five of league 2.
    struct Pending
    {
        std::uint32_t handle;
        ListHandler list;
        HistoryHandler history;
        std::string what;
    };
    // Like the other requests this one is stored and not answered, so the test can look at the
    // loading state before it answers. The handle keeps the target reachable until the answer
    // frees it.
    void RequestTop(std::int32_t league, std::int32_t count, System::Object* target, ListHandler handler) override
    {
        pending.push_back(Pending {do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(target), 0), handler, nullptr, "top" + std::to_string(league) + ":" + std::to_string(count)});
    }
    void RequestOwn(std::int32_t league, System::Object* target, ListHandler handler) override
    {
        pending.push_back(Pending {do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(target), 0), handler, nullptr, "own" + std::to_string(league)});
    }
    void RequestHistory(const std::string& playerId, System::Object* target, HistoryHandler handler) override
    {
        pending.push_back(Pending {do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(target), 0), nullptr, handler, "history:" + playerId});
    }
    std::string PlayerId() override { return "me"; }
    // The name carries a second part after the bar. The dialog has to show "Mo" alone, so the bar
    // makes sure the cutting is tested.
    std::string PlayerName() override { return "Mo|device"; }
    // Answers the oldest request: a list, a history, or a failure (null).
    bool AnswerList(const std::vector<Cobblecart::LeagueEntry>* entries)
    {
        // Answers only when the oldest request wants a list; a history request at the front gives
        // false. Tests must therefore answer in the order of the requests, and a wrong order shows
        // up as a failed check.
        if (pending.empty() || pending.front().list == nullptr)
            return false;
        const Pending request = pending.front();
        // Taken out before the handler runs, because the handler may send the next request and
        // change the vector. A null list of entries is passed on as it is and stands for a failed
        // load.
        pending.erase(pending.begin());
        request.list(reinterpret_cast<System::Object*>(do2rur_gchandle_get_target(request.handle)), entries);
        do2rur_gchandle_free(request.handle);
        return true;
    }
    bool AnswerHistory(const std::map<std::string, Cobblecart::LeagueWeek>* weeks)
    {
        if (pending.empty() || pending.front().history == nullptr)
            return false;
        const Pending request = pending.front();
        pending.erase(pending.begin());
        request.history(reinterpret_cast<System::Object*>(do2rur_gchandle_get_target(request.handle)), weeks);
        do2rur_gchandle_free(request.handle);
        return true;
    }
    std::vector<Pending> pending;
};

struct LeagueBoard
{
    Cobblecart::LeagueLeaderboardDialog* dialog = nullptr;
    // The steps are stored under their league's number, 1 to 6, as the objects are named; index 0
    // stays null.
    ZizavEngine::GameObject* step[7] = {};
};

// Builds the whole dialog by hand and leads it through loading, leaderboard, history, league
// advance and failure, with the scripted backend deciding when each answer comes.
TEST_F(GameRewardsStartup, TheLeagueDialogListsTheBackendsLeaderboardShowsAPlayersHistoryAndAnimatesAnAdvance)
{
    ScriptedLeagueBackend backend;
    Cobblecart::LeagueBackend::set_Current(&backend);
    LeagueBoard board;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::LeagueRules::SetCurrentLeague(2);
        ZizavEngine::GameObject* row = NewPrefab("LeagueRowPrefab");
        // The row finds its texts by the children's names, so these names are part of what is
        // tested and rowText uses the same ones.
        for (const char* child : {"Name", "Score", "Rank", "Reward"})
            Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject(child, row));
        auto* rowScript = Cobblecart::AddComponentTo<Cobblecart::LeagueRow>(row);
        rowScript->rewardGroup = NewObject("RewardGroup", row);
        ZizavEngine::GameObject* week = NewPrefab("LeagueWeekPrefab");
        Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(week);
        ZizavEngine::GameObject* object = NewObject("LeagueDialog");
        object->SetActive(false);
        auto* dialog = Cobblecart::AddComponentTo<Cobblecart::LeagueLeaderboardDialog>(object);
        dialog->rowPrefab = row;
        dialog->historySlotPrefab = week;
        dialog->topCount = 5;
        // With the five top ranks these two give 5 + 2 rows, and the player's own row at the end
        // makes eight. So rows 0 to 4 are the top, 5 and 6 stand for the ranks 10 and 20, and 7 is
        // the player's.
        dialog->extraRanks = ArrayOf<std::int32_t>({10, 20});
        dialog->topList = Cobblecart::AddComponentTo<Cobblecart::ChildGridLayout>(NewObject("Top", object));
        dialog->topList->spacingY = 2.0f;
        dialog->extraList = Cobblecart::AddComponentTo<Cobblecart::ChildGridLayout>(NewObject("Extra", object));
        dialog->historyList = Cobblecart::AddComponentTo<Cobblecart::ChildGridLayout>(NewObject("History", object));
        std::vector<ZizavEngine::GameObject*> panels;
        // One panel for each state of the dialog, and the state is the index: while it loads, the
        // panel at index 1 is the active one.
        for (int i = 0; i < 5; ++i)
            panels.push_back(NewObject(("State" + std::to_string(i)).c_str(), object));
        dialog->statePanels = ArrayOf<ZizavEngine::GameObject*>(panels);
        dialog->backButton = NewObject("Back", object);
        dialog->titleText = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Title", object));
        dialog->daysLeftText = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("DaysLeft", object));
        ZizavEngine::GameObject* steps = NewObject("Indicator", object);
        for (int n = 1; n <= 6; ++n)
        {
            board.step[n] = NewObject(("Step" + std::to_string(n)).c_str(), steps);
            for (const char* part : {"Marker", "Glow", "Effect"})
                NewObject(part, board.step[n]);
        }
        dialog->indicator = Cobblecart::AddComponentTo<Cobblecart::LeagueIndicator>(steps);
        // The pointer is handed out before the object is switched on, since switching it on starts
        // the dialog and sends both requests.
        board.dialog = dialog;
        object->SetActive(true);
    }));
    Cobblecart::LeagueLeaderboardDialog* dialog = board.dialog;
    // Opening asks the backend for the player's league: loading, no back button.
    ASSERT_EQ(2u, backend.pending.size());
    EXPECT_EQ("top2:5", backend.pending[0].what);
    EXPECT_EQ("own2", backend.pending[1].what);
    EXPECT_EQ(Cobblecart::LeagueLeaderboardDialog::kLoading, dialog->get_State());
    EXPECT_FALSE(dialog->backButton->get_activeSelf());
    EXPECT_TRUE((*dialog->statePanels)[1]->get_activeSelf());
    EXPECT_EQ(8, dialog->GetTotalRowCount());
    // The indicator lit the player's league.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(dialog->indicator->IsStepOn(2));
    EXPECT_FALSE(dialog->indicator->IsStepOn(1));

    // The entries hold an identifier, a name, a rank counted from 0 and a score. Rank 0 is
    // therefore shown as "1", and "Ann|x" as "Ann". The player is in the top list too, so the own
    // row is the one at index 2 and not the extra row at the end.
    const std::vector<Cobblecart::LeagueEntry> top = {{"a", "Ann|x", 0, 900}, {"b", "Bo", 1, 700}, {"me", "Mo|device", 2, 650}};
    const std::vector<Cobblecart::LeagueEntry> own = {{"me", "Mo|device", 2, 650}};
    ASSERT_TRUE(s_Harness->Step([&] {
        // The answers go out in the order of the requests, first the top list and then the
        // player's own entry. The leaderboard is checked after both have come.
        EXPECT_TRUE(backend.AnswerList(&top));
        EXPECT_TRUE(backend.AnswerList(&own));
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_EQ(Cobblecart::LeagueLeaderboardDialog::kLeaderboard, dialog->get_State());
    EXPECT_TRUE(dialog->backButton->get_activeSelf());
    EXPECT_EQ(2, dialog->get_OwnRankIndex());
    auto rowText = [](Cobblecart::LeagueRow* row, const char* child) {
        return Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(row->get_transform()->Find(System::String::New(child))->get_gameObject())->get_text());
    };
    Cobblecart::LeagueRow* first = dialog->GetRow(0);
    EXPECT_TRUE(first->get_gameObject()->get_activeSelf());
    EXPECT_EQ("Ann", rowText(first, "Name"));
    EXPECT_EQ("1", rowText(first, "Rank"));
    EXPECT_EQ("900", rowText(first, "Score"));
    // Rank 1 in league 2: tier 0, 1000 coins.
    EXPECT_EQ("1000", rowText(first, "Reward"));
    EXPECT_TRUE(first->rewardGroup->get_activeSelf());
    EXPECT_EQ(dialog->GetRow(2), dialog->get_PlayerRow());
    EXPECT_EQ("You: Mo", rowText(dialog->GetRow(2), "Name"));
    // Rows without an entry are hidden and leave the scrolled length.
    EXPECT_FALSE(dialog->GetRow(3)->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(dialog->GetRow(7)->get_gameObject()->get_activeSelf());
    // Three rows are visible with two gaps of spacingY 2 between them, which makes 4. The five
    // hidden rows add nothing.
    EXPECT_FLOAT_EQ(2.0f * 2.0f, dialog->get_ContentLength());
    // The ranks 10 and 20 take the rows after the top five, so rank 20 is in row 5 + 1 = 6. Rank
    // 11 has no row and gives -1. RowKey goes the other way: row 5 belongs to rank 10, and the
    // player's row, asked for with -1, is 7.
    EXPECT_EQ(6, dialog->RowIndexOfRank(20));
    EXPECT_EQ(-1, dialog->RowIndexOfRank(11));
    EXPECT_EQ(7, dialog->RowKey(-1));
    EXPECT_EQ(10, dialog->RowKey(5));

    // A pressed row loads that player's history: the panel shows the player, the weeks follow.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->GetRow(1)->OnPressed(); }));
    EXPECT_EQ(Cobblecart::LeagueLeaderboardDialog::kLoading, dialog->get_State());
    EXPECT_EQ(3, dialog->get_Mode());
    EXPECT_EQ("Bo", dialog->get_TitleShown());
    ASSERT_EQ(1u, backend.pending.size());
    EXPECT_EQ("history:b", backend.pending[0].what);
    std::map<std::string, Cobblecart::LeagueWeek> weeks;
    // The first number is the week the record belongs to and must match the key it is stored
    // under. The second is the league, shown as Silver, and the third a rank counted from 0, shown
    // as #5. The record under week1 belongs to week 5, so that slot stays empty.
    weeks["week0"] = Cobblecart::LeagueWeek {0, 2, 4, 300, true};
    weeks["week1"] = Cobblecart::LeagueWeek {5, 1, 0, 100, true};
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(backend.AnswerHistory(&weeks)); }));
    EXPECT_EQ(Cobblecart::LeagueLeaderboardDialog::kHistory, dialog->get_State());
    ASSERT_NE(nullptr, dialog->get_DetailsPanel());
    EXPECT_EQ(7, dialog->get_DetailsPanel()->GetSlotCount());
    auto weekText = [&](int week) {
        return Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(dialog->historyList->get_transform()->Find(System::String::New(("Week" + std::to_string(week)).c_str()))->get_gameObject())->get_text());
    };
    EXPECT_EQ("Silver #5  300", weekText(0));
    // A record of another week leaves its slot empty.
    EXPECT_EQ("-", weekText(1));
    EXPECT_FLOAT_EQ(-5.5f, dialog->get_DetailsPanel()->get_ScrollOffset());
    // Back returns to the leaderboard with the league's title.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->GoBack(); }));
    EXPECT_EQ(Cobblecart::LeagueLeaderboardDialog::kLeaderboard, dialog->get_State());
    EXPECT_EQ(Cobblecart::LeagueLeaderboardDialog::GetLeagueTitle(), dialog->get_TitleShown());
    // A history answer that comes late, once the leaderboard shows again, changes nothing.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->GetRow(0)->OnPressed(); }));
    ASSERT_TRUE(s_Harness->Step([&] { dialog->GoBack(); }));
    EXPECT_EQ(Cobblecart::LeagueLeaderboardDialog::kLeaderboard, dialog->get_State());
    // Even a failed answer, passed as null, must not move the dialog to its failed state, because
    // the player has already gone back and the request no longer matters.
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(backend.AnswerHistory(nullptr)); }));
    EXPECT_EQ(Cobblecart::LeagueLeaderboardDialog::kLeaderboard, dialog->get_State());

    // A move up to league 3: back is refused until the indicator has played it.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->StartLeagueAdvance(3); }));
    EXPECT_EQ(Cobblecart::LeagueLeaderboardDialog::kAdvance, dialog->get_State());
    EXPECT_FALSE(dialog->backButton->get_activeSelf());
    EXPECT_TRUE(dialog->indicator->IsStepOn(2));
    // The press on back comes while the advance still plays. The object staying active shows that
    // it was ignored, where the same call later closes the dialog.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->GoBack(); }));
    EXPECT_TRUE(dialog->get_gameObject()->get_activeSelf());
    // Waits up to 60 frames of 0.1 s for the new step to light, and then one frame more so that
    // the old step is off and the advance is over before back is pressed again.
    for (int frame = 0; frame < 60 && !dialog->indicator->IsStepOn(3); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.1));
    ASSERT_TRUE(s_Harness->Frames(1, 0.1));
    EXPECT_TRUE(dialog->indicator->IsStepOn(3));
    EXPECT_FALSE(dialog->indicator->IsStepOn(2));
    ASSERT_TRUE(s_Harness->Step([&] { dialog->GoBack(); }));
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());

    // Opened again with no place this week: the player's name shows alone in the last row.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->get_gameObject()->SetActive(true); }));
    // The player's entry has rank index 40 and a score of 0, which counts as no place. The dialog
    // then gives -1 as the own rank and uses the extra row 7, with a dash for the rank and no
    // reward.
    const std::vector<Cobblecart::LeagueEntry> noPlace = {{"me", "Mo|device", 40, 0}};
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(backend.AnswerList(&top));
        EXPECT_TRUE(backend.AnswerList(&noPlace));
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(-1, dialog->get_OwnRankIndex());
    EXPECT_EQ(dialog->GetRow(7), dialog->get_PlayerRow());
    EXPECT_EQ("-", rowText(dialog->GetRow(7), "Rank"));
    EXPECT_FALSE(dialog->GetRow(7)->rewardGroup->get_activeSelf());
    // A failed load shows the failed state.
    ASSERT_TRUE(s_Harness->Step([&] {
        dialog->get_gameObject()->SetActive(false);
        dialog->get_gameObject()->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(backend.AnswerList(nullptr)); }));
    EXPECT_EQ(Cobblecart::LeagueLeaderboardDialog::kFailed, dialog->get_State());
    ASSERT_TRUE(s_Harness->Step([&] {
        // The player's own request is still waiting after the failed list, so the queue is emptied
        // before the dialog it belongs to is destroyed.
        backend.pending.clear();
        ZizavEngine::Object::Destroy(dialog->get_gameObject());
        Cobblecart::LeagueRules::SetCurrentLeague(1);
    }));
    // The backend is a local of this test, so the pointer to it has to be taken out before the
    // test returns.
    Cobblecart::LeagueBackend::set_Current(nullptr);
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GameRewardsStartup, TheLeagueCountsTheDaysLeftAndARowShowsItsRankDigitsAndBadges)
{
    // 1800144000 is a Sunday.
    const std::int64_t saved = s_RewardDeviceSeconds;
    // The week ends with Sunday: on that day 0 days are left, a day later 6 and on the following
    // Saturday 1. The days are reached by adding whole days of 86400 s to the device clock.
    for (const auto& [seconds, left] : std::vector<std::pair<std::int64_t, int>> {{1800144000, 0}, {1800144000 + 86400, 6}, {1800144000 + 6 * 86400, 1}})
    {
        s_RewardDeviceSeconds = seconds;
        EXPECT_EQ(left, Cobblecart::LeagueLeaderboardDialog::GetDaysLeftInWeek()) << seconds;
    }
    s_RewardDeviceSeconds = saved;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* object = NewObject("LeagueRowAlone");
        Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Rank", object));
        auto* row = Cobblecart::AddComponentTo<Cobblecart::LeagueRow>(object);
        std::vector<ZizavEngine::Renderer*> a;
        std::vector<ZizavEngine::Renderer*> b;
        for (int k = 0; k < 4; ++k)
        {
            a.push_back(Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(NewObject("A", object)));
            b.push_back(Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(NewObject("B", object)));
        }
        // The badges are picked by the number of digits: rank 1 lights the one at index 0, and the
        // four digits of 1210 light the one at index 3, here in the second set.
        row->rankBadgesA = ArrayOf<ZizavEngine::Renderer*>(a);
        row->rankBadgesB = ArrayOf<ZizavEngine::Renderer*>(b);
        ZizavEngine::Transform* digits = object->get_transform()->Find(System::String::New("Rank"));
        row->SetRankNumber(1);
        EXPECT_EQ("1", Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(digits->get_gameObject())->get_text()));
        EXPECT_TRUE(a[0]->get_enabled());
        EXPECT_FALSE(a[3]->get_enabled());
        EXPECT_FLOAT_EQ(0.12f, digits->get_localScale().x);
        row->SetRankNumber(1210);
        // A number of more than three digits is broken after the third, and the text is drawn at
        // scale 0.09 where the single digit had 0.12, so it still fits the row.
        EXPECT_EQ("121\n0", Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(digits->get_gameObject())->get_text()));
        EXPECT_FLOAT_EQ(0.09f, digits->get_localScale().x);
        EXPECT_TRUE(b[3]->get_enabled());
        EXPECT_FALSE(b[0]->get_enabled());
        ZizavEngine::Object::Destroy(object);
    }));
}

// Checks the dialog for a finished league week: no rank, a tier with its reward, and a payment
// that comes once for a week however often the result is shown.
TEST_F(GameRewardsStartup, TheLeagueResultShowsTheTierAndPaysTheEndedWeekOnce)
{
    const std::int32_t coins = Cobblecart::GameProgress::GetCurrencyB();
    const std::int32_t flights = Cobblecart::CounterFlights::get_FlightCount(Cobblecart::CounterFlights::kCoins);
    // Builds a new dialog on each call. The second one starts without any memory of the first, so
    // the refusal to pay again has to come from the saved progress and not from a field of the
    // dialog.
    auto makeDialog = [&]() {
        Cobblecart::LeagueResultDialog* dialog = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            ZizavEngine::GameObject* object = NewObject("LeagueResult");
            object->SetActive(false);
            dialog = Cobblecart::AddComponentTo<Cobblecart::LeagueResultDialog>(object);
            dialog->titleText = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Title", object));
            dialog->scoreText = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Score", object));
            dialog->rewardText = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Reward", object));
            dialog->rewardShownObject = NewObject("Shown", object);
            dialog->rewardPendingObject = NewObject("Pending", object);
            dialog->noRankObject = NewObject("NoRank", object);
            dialog->tierCharacter = Cobblecart::AddComponentTo<Cobblecart::SkeletonAnimation>(NewObject("Character", object));
            object->SetActive(true);
        }));
        return dialog;
    };
    Cobblecart::LeagueResultDialog* dialog = makeDialog();
    ASSERT_NE(nullptr, dialog);
    // The result is about the week that has ended, so the title carries the current week's number
    // less one.
    EXPECT_EQ("Week " + std::to_string(Cobblecart::LeagueRules::CurrentWeek() - 1) + " is over", Text(dialog->titleText->get_text()));
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Show(-1, 0, 0); }));
    EXPECT_TRUE(dialog->noRankObject->get_activeSelf());
    EXPECT_FALSE(dialog->tierCharacter->get_gameObject()->get_activeSelf());
    // The arguments are the tier, the score and the reward in coins. Tier 2 picks the Gold skin,
    // and the score of 1200 is broken after three digits like the numbers in the league rows.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Show(2, 1200, 500); }));
    EXPECT_FALSE(dialog->noRankObject->get_activeSelf());
    EXPECT_EQ("Gold", Text(dialog->tierCharacter->skin));
    EXPECT_EQ("cheer", Text(dialog->tierCharacter->get_Current()));
    EXPECT_EQ("Your score: 120\n0", Text(dialog->scoreText->get_text()));
    EXPECT_TRUE(dialog->rewardPendingObject->get_activeSelf());
    // Ignored while the reward shows.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->SetRewardShown(true); }));
    // While the reward is being shown a confirmation is ignored: the dialog stays open. The next
    // step takes the flag back and the same call then pays and closes.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Confirm(); }));
    EXPECT_TRUE(dialog->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] {
        dialog->SetRewardShown(false);
        dialog->Confirm();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(coins + 500, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(flights + 1, Cobblecart::CounterFlights::get_FlightCount(Cobblecart::CounterFlights::kCoins));
    EXPECT_EQ(50, Cobblecart::CounterFlights::get_LastCount(Cobblecart::CounterFlights::kCoins));
    // The same week shown again pays nothing.
    dialog = makeDialog();
    // The same week with the same numbers, confirmed again: the balance stays at 500 above the
    // start and no further coins fly.
    ASSERT_TRUE(s_Harness->Step([&] {
        dialog->Show(2, 1200, 500);
        dialog->Confirm();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(coins + 500, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(flights + 1, Cobblecart::CounterFlights::get_FlightCount(Cobblecart::CounterFlights::kCoins));
}

// The social SDK of the tests: it initialises, logs in and answers the graph when told.
class ScriptedSocialSdk : public Cobblecart::SocialSdk
{
public:
    // Keeps the callback and does not finish, so the test can look at the button before the SDK is
    // up. FinishInit completes it later.
    void Init(System::Object* target, Done done) override
    {
        initTarget = do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(target), 0);
        initDone = done;
    }
    bool IsInitialized() override { return initialized; }
    bool IsLoggedIn() override { return loggedIn; }
    void LogIn(const std::vector<std::string>& permissions, System::Object* target, LoginDone done) override
    {
        askedPermissions = permissions;
        // The assignment inside the argument is done before the call, so a callback that asks
        // IsLoggedIn already gets the new answer. The login is answered within the call, unlike
        // the initialisation.
        done(target, loggedIn = acceptLogin);
    }
    void LogOut() override { loggedIn = false; }
    // Answers any query at once with the same map, so a test fills graph with what it wants
    // returned and can read the queries afterwards.
    void GraphGet(const std::string& query, System::Object* target, GraphDone done) override
    {
        queries.push_back(query);
        done(target, &graph);
    }
    void FinishInit()
    {
        // The flag is set before the callback runs, because the callback may ask whether the SDK
        // is initialised. The handle is freed after it, so call this once for each Init.
        initialized = true;
        initDone(reinterpret_cast<System::Object*>(do2rur_gchandle_get_target(initTarget)));
        do2rur_gchandle_free(initTarget);
    }
    std::uint32_t initTarget = 0;
    Done initDone = nullptr;
    bool initialized = false;
    bool loggedIn = false;
    bool acceptLogin = true;
    std::vector<std::string> askedPermissions;
    std::vector<std::string> queries;
    std::map<std::string, std::string> graph;
};
// Outside the test because the internet check's provider is a lambda without captures. Changing it
// takes effect at the next check, which is how the logout is tried offline first and then online.
bool s_SocialOnline = false;
int s_SocialLogouts = 0;
void OnSocialLoggedOut(System::Object*, const Cobblecart::SocialLoggedOutEvent&)
{
    ++s_SocialLogouts;
}

// Leads the button through its looks: before the SDK is up, with the login dialog open, logged in,
// and logged out again.
TEST_F(GameRewardsStartup, TheSocialButtonLogsInThroughTheSdkAndLogsOutOnlyOnline)
{
    ScriptedSocialSdk sdk;
    Cobblecart::SocialSdk::set_Current(&sdk);
    Cobblecart::InternetCheck::set_Provider([](System::Object* target, Cobblecart::InternetCheck::Answer answer) { answer(target, s_SocialOnline); });
    Cobblecart::EventChannel<Cobblecart::SocialLoggedOutEvent>::AddListener(nullptr, &OnSocialLoggedOut);
    s_SocialLogouts = 0;
    Cobblecart::FacebookLogin* login = nullptr;
    Cobblecart::FacebookButton* button = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        login = Cobblecart::AddComponentTo<Cobblecart::FacebookLogin>(NewObject("SocialLogin"));
        ZizavEngine::GameObject* loginPrefab = NewPrefab("SocialLoginDialog");
        Cobblecart::AddComponentTo<Cobblecart::Dialog>(loginPrefab);
        ZizavEngine::GameObject* accountPrefab = NewPrefab("SocialAccountDialog");
        Cobblecart::AddComponentTo<Cobblecart::Dialog>(accountPrefab);
        ZizavEngine::GameObject* object = NewObject("SocialButton");
        // Inactive until its visuals and dialog prefabs are set, since it chooses its look when it
        // starts.
        object->SetActive(false);
        button = Cobblecart::AddComponentTo<Cobblecart::FacebookButton>(object);
        button->connectVisualA = NewObject("ConnectA", object);
        button->connectVisualB = NewObject("ConnectB", object);
        button->connectedVisual = NewObject("Connected", object);
        button->hideWhileDialog = NewObject("Hidden", object);
        button->loginDialogPrefab = loginPrefab;
        button->accountDialogPrefab = accountPrefab;
        object->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Before the SDK is up: not logged in, the connect look, and a press does nothing.
    EXPECT_FALSE(Cobblecart::FacebookLogin::IsLoggedIn());
    EXPECT_TRUE(button->connectVisualA->get_activeSelf());
    EXPECT_FALSE(button->connectedVisual->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { button->OnPressed(); }));
    EXPECT_EQ(nullptr, button->get_LoginDialog());
    ASSERT_TRUE(s_Harness->Step([&] { sdk.FinishInit(); }));
    // Pressed: the login dialog opens in front of the camera and the button's part hides.
    ASSERT_TRUE(s_Harness->Step([&] { button->OnPressed(); }));
    ASSERT_NE(nullptr, button->get_LoginDialog());
    EXPECT_TRUE(button->get_LoginDialog()->get_IsOpen());
    EXPECT_FALSE(button->hideWhileDialog->get_activeSelf());
    EXPECT_FALSE(button->connectVisualA->get_activeSelf());
    // The player logs in with the one read permission; closing the dialog shows the account.
    ASSERT_TRUE(s_Harness->Step([&] { login->Login(); }));
    // The scripted SDK answers within LogIn, so the login is already over when the step returns
    // and no frame has to pass.
    EXPECT_FALSE(login->get_LoginInProgress());
    EXPECT_EQ((std::vector<std::string> {Manifest::Social::kReadPermission}), sdk.askedPermissions);
    EXPECT_TRUE(Cobblecart::FacebookLogin::IsLoggedIn());
    // The button brings its look up to date when the dialog closes; until then its hidden part
    // stays away although the player is logged in.
    ASSERT_TRUE(s_Harness->Step([&] { button->get_LoginDialog()->Close(); }));
    EXPECT_TRUE(button->connectedVisual->get_activeSelf());
    EXPECT_FALSE(button->connectVisualB->get_activeSelf());
    EXPECT_TRUE(button->hideWhileDialog->get_activeSelf());
    // The names: a missing key gives an empty text.
    static std::string s_First;
    // The starting text shows that the callback really wrote an empty last name. With an empty
    // start, a callback that never came would pass the check.
    static std::string s_Last = "unset";
    sdk.graph = {{Manifest::Social::kFirstNameKey, "Mo"}};
    ASSERT_TRUE(s_Harness->Step([&] {
        login->RequestNames(nullptr, [](System::Object*, const std::string& first, const std::string& last) {
            s_First = first;
            s_Last = last;
        });
    }));
    EXPECT_EQ("Mo", s_First);
    EXPECT_EQ("", s_Last);
    // Logged in, a press opens the account dialog; a logout without the internet changes
    // nothing, with it the player is logged out and the dialog closes.
    ASSERT_TRUE(s_Harness->Step([&] { button->OnPressed(); }));
    ASSERT_NE(nullptr, button->get_AccountDialog());
    EXPECT_TRUE(button->get_AccountDialog()->get_IsOpen());
    s_SocialOnline = false;
    ASSERT_TRUE(s_Harness->Step([&] { login->Logout(); }));
    EXPECT_TRUE(Cobblecart::FacebookLogin::IsLoggedIn());
    EXPECT_EQ(0, s_SocialLogouts);
    // The refused logout also has to clear its progress flag, or the second try with the internet
    // back would find one still running.
    EXPECT_FALSE(login->get_LogoutInProgress());
    s_SocialOnline = true;
    ASSERT_TRUE(s_Harness->Step([&] { login->Logout(); }));
    EXPECT_FALSE(Cobblecart::FacebookLogin::IsLoggedIn());
    EXPECT_EQ(1, s_SocialLogouts);
    EXPECT_FALSE(button->get_AccountDialog()->get_IsOpen());
    EXPECT_TRUE(button->connectVisualA->get_activeSelf());
    // A refused login keeps the connect look.
    sdk.acceptLogin = false;
    ASSERT_TRUE(s_Harness->Step([&] { login->Login(); }));
    EXPECT_TRUE(button->connectVisualA->get_activeSelf());
    Cobblecart::EventChannel<Cobblecart::SocialLoggedOutEvent>::RemoveListener(nullptr, &OnSocialLoggedOut);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(button->get_gameObject());
        ZizavEngine::Object::Destroy(login->get_gameObject());
        // The two dialogs are objects of their own, made when the button was pressed, so each is
        // destroyed by itself. The frame after this step finishes the destroying before the SDK, a
        // local of the test, is taken out.
        ZizavEngine::Object::Destroy(button->get_LoginDialog()->get_gameObject());
        ZizavEngine::Object::Destroy(button->get_AccountDialog()->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::SocialSdk::set_Current(nullptr);
    Cobblecart::InternetCheck::set_Provider(nullptr);
}

// Checks when the items button shows and when it wears its badge, with four combinations of the
// saved flags and the total last seen.
TEST_F(GameRewardsStartup, TheItemsButtonWaitsForTheFirstItemsAndWearsItsBadgeUntilTheTotalWasSeen)
{
    namespace Items = Manifest::Items;
    const std::string item = Texts::kCollectibleNames[0];
    struct Case
    {
        bool firstItems;
        bool visited;
        // How far the remembered total lies behind the real one: 0 means the player has seen the
        // present number of items, 1 that one has come since.
        int seenOffset;
        bool shown;
        bool badge;
    };
    // Hidden before the first items; never visited, the badge shows whatever the totals; after
    // a visit it shows only when the total changed.
    for (const Case& c : {Case {false, false, 1, false, false}, Case {true, false, 0, true, true}, Case {true, true, 0, true, false}, Case {true, true, 1, true, true}})
    {
        SCOPED_TRACE(std::to_string(c.firstItems) + std::to_string(c.visited) + std::to_string(c.seenOffset));
        Cobblecart::ItemsMenuButton* button = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            // Each case adds an item, so there is always at least one and the total is never 0.
            // The first case therefore shows that the button is hidden by the saved flag and not
            // for want of items.
            Cobblecart::GameProgress::AddItems(item, 1);
            Cobblecart::GameProgress::SetBool(Items::kFirstItemsKey, c.firstItems);
            Cobblecart::GameProgress::SetBool(Items::kVisitedKey, c.visited);
            // Set from the present total and not from a fixed number, because the total grows with
            // each case.
            Cobblecart::ItemsMenuButton::SetSeenTotal(Cobblecart::ItemsMenuButton::GetItemTotal() - c.seenOffset);
            ZizavEngine::GameObject* object = NewObject("ItemsButton");
            object->SetActive(false);
            button = Cobblecart::AddComponentTo<Cobblecart::ItemsMenuButton>(object);
            button->badgePrefab = NewPrefab("NewBadge");
            object->SetActive(true);
        }));
        EXPECT_TRUE(Cobblecart::ItemsMenuButton::HasAnyItem());
        EXPECT_EQ(c.shown, button->get_gameObject()->get_activeSelf());
        EXPECT_EQ(c.badge, button->get_BadgeShown());
        if (c.badge)
        {
            EXPECT_TRUE(button->get_Badge()->get_transform()->IsChildOf(button->get_transform()));
            EXPECT_FLOAT_EQ(1.3f, button->get_Badge()->get_transform()->get_localPosition().x);
        }
        // A refresh command keeps one badge at most.
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::EventChannel<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {46}); }));
        // The badge is the button's only child, so the child count tells whether the refresh added
        // a second one.
        EXPECT_EQ(c.badge ? 1 : 0, button->get_transform()->get_childCount());
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(button->get_gameObject()); }));
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    // The flags are saved progress, so they are removed to leave the button as it was for the
    // tests that follow.
    Cobblecart::GameProgress::DeleteKey(Items::kFirstItemsKey);
    Cobblecart::GameProgress::DeleteKey(Items::kVisitedKey);
}

// Checks four small menu helpers one after the other, each on objects of its own: the layout, the
// token filler, the dialog spawner and the fading popup.
TEST_F(GameRewardsStartup, TheSmallMenuPiecesLayOutFadeFillTheirTokenAndSpawnOneDialog)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        // Direction 4 centres three active items of spacing 2 at -2, 0 and 2; an inactive one
        // takes no place.
        ZizavEngine::GameObject* row = NewObject("Row");
        std::vector<ZizavEngine::GameObject*> items;
        for (int i = 0; i < 4; ++i)
            items.push_back(NewObject(("Item" + std::to_string(i)).c_str(), row));
        items[2]->SetActive(false);
        auto* layout = Cobblecart::AddComponentTo<Cobblecart::ChildLayout>(row);
        layout->direction = 4;
        layout->spacing = 2.0f;
        layout->items = ArrayOf<ZizavEngine::GameObject*>(items);
        // The row is centred: three active items with a spacing of 2 span (3 - 1) x 2 = 4, so the
        // first sits at -2. Item 2 is inactive and skipped, which puts item 3 at the third place.
        // Direction 5 does the same downwards, beginning at y = 2.
        layout->Layout();
        EXPECT_FLOAT_EQ(-2.0f, items[0]->get_transform()->get_localPosition().x);
        EXPECT_FLOAT_EQ(0.0f, items[1]->get_transform()->get_localPosition().x);
        EXPECT_FLOAT_EQ(2.0f, items[3]->get_transform()->get_localPosition().x);
        layout->direction = 5;
        layout->Layout();
        EXPECT_FLOAT_EQ(2.0f, items[0]->get_transform()->get_localPosition().y);
        EXPECT_FLOAT_EQ(-2.0f, items[3]->get_transform()->get_localPosition().y);
        layout->RemoveItem(items[1]);
        // The list had four entries, the inactive one included, so removing one leaves three.
        EXPECT_EQ(3, layout->items->Length());
        ZizavEngine::Object::Destroy(row);

        // The token takes the named child's text; a text without it is left alone.
        ZizavEngine::GameObject* filler = NewObject("Filler");
        // The child with the text sits one level deeper, under Inner, so the filler has to search
        // below its direct children.
        Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject(Manifest::Items::kTokenChild, NewObject("Inner", filler)))->set_text(System::String::New("Mo"));
        auto* fill = Cobblecart::AddComponentTo<Cobblecart::TextTokenFiller>(filler);
        auto* mesh = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Target"));
        mesh->set_text(System::String::New("Hello [NAME], [NAME]!"));
        fill->FillToken(mesh->get_gameObject());
        // Both tokens of the text are replaced, not just the first.
        EXPECT_EQ("Hello Mo, Mo!", Text(mesh->get_text()));
        mesh->set_text(System::String::New("Hello"));
        fill->FillToken(mesh->get_gameObject());
        EXPECT_EQ("Hello", Text(mesh->get_text()));
        ZizavEngine::Object::Destroy(filler);
        ZizavEngine::Object::Destroy(mesh->get_gameObject());
    }));
    // The spawner makes one dialog and opens it each time.
    Cobblecart::DialogSpawner* spawner = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* prefab = NewPrefab("SpawnedDialog");
        Cobblecart::AddComponentTo<Cobblecart::Dialog>(prefab);
        spawner = Cobblecart::AddComponentTo<Cobblecart::DialogSpawner>(NewObject("Spawner"));
        spawner->dialogPrefab = prefab;
        spawner->Open();
    }));
    ASSERT_NE(nullptr, spawner->get_Dialog());
    Cobblecart::Dialog* first = spawner->get_Dialog();
    EXPECT_TRUE(first->get_IsOpen());
    EXPECT_FLOAT_EQ(-15.0f, first->get_transform()->get_position().z);
    ASSERT_TRUE(s_Harness->Step([&] {
        // Closing and opening again must give the same dialog back. A new one on each opening
        // would pile up hidden dialogs in the scene.
        first->Close();
        spawner->Open();
    }));
    EXPECT_EQ(first, spawner->get_Dialog());
    EXPECT_TRUE(first->get_IsOpen());
    ASSERT_TRUE(s_Harness->Step([&] {
        first->Close();
        ZizavEngine::Object::Destroy(first->get_gameObject());
        ZizavEngine::Object::Destroy(spawner->get_gameObject());
    }));
    // The popup fades out over 1.2 s, rising, and goes back to its start hidden.
    Cobblecart::FadePopup* popup = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* object = NewObject("Popup");
        object->get_transform()->set_position(ZizavEngine::Vector3 {1.0f, 2.0f, 0.0f});
        Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(object);
        popup = Cobblecart::AddComponentTo<Cobblecart::FadePopup>(object);
        popup->rise = true;
    }));
    // 3 x 0.2 s = 0.6 s is half of the fade, so the popup is still active, higher than its start
    // at y = 2 and partly transparent. Four frames more make 1.4 s, past the end at 1.2 s.
    ASSERT_TRUE(s_Harness->Frames(3, 0.2));
    EXPECT_TRUE(popup->get_Active());
    EXPECT_GT(popup->get_transform()->get_position().y, 2.0f);
    EXPECT_LT(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(popup->get_gameObject())->get_color().a, 1.0f);
    ASSERT_TRUE(s_Harness->Frames(4, 0.2));
    EXPECT_FALSE(popup->get_Active());
    EXPECT_FALSE(popup->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(2.0f, popup->get_transform()->get_position().y);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(popup->get_gameObject()); }));
}

// Opens the menu's rewards panel the way its button does and checks the slot bar and the ad box
// that the data set placed there.
TEST_F(GameRewardsStartup, TheMainMenusRewardsPanelShowsTheSlotBarThatKeepsAWonBox)
{
    Cobblecart::MainMenu* menu = FirstOf<Cobblecart::MainMenu>();
    ASSERT_NE(nullptr, menu);
    ASSERT_NE(nullptr, menu->rewardsPanel);
    EXPECT_FALSE(menu->rewardsPanel->get_activeSelf());
    ZizavEngine::Transform* button = menu->mainPanel->get_transform()->Find(System::String::New(Manifest::Offers::kRewardsButton));
    ASSERT_NE(nullptr, button);
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::MenuButton>(button->get_gameObject()));
    ASSERT_TRUE(s_Harness->Step([&] { menu->OnMenuButton(Cobblecart::MainMenu::kRewards, 0); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(menu->rewardsPanel->get_activeSelf());
    EXPECT_FALSE(menu->mainPanel->get_activeSelf());
    // The bar made its four slots from the data set's drawn slot.
    Cobblecart::RewardBoxSlotBar* bar = Cobblecart::RewardBoxSlotBar::get_Live();
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->get_transform()->IsChildOf(menu->rewardsPanel->get_transform()));
    // Counts the boxes that are already there, because the slots are saved progress and the bar
    // need not be empty. The new box is then looked for as one more, and the check is left out
    // when all four slots are taken, as the box could go into none.
    int occupied = 0;
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE(nullptr, bar->GetSlot(i)) << i;
        EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(bar->GetSlot(i)->get_gameObject())) << i;
        occupied += Cobblecart::RewardBoxSlotBar::IsSlotOccupied(i) ? 1 : 0;
    }
    // The ad box waits hidden: this device has no video.
    auto* box = FirstOf<Cobblecart::AdRewardBox>();
    ASSERT_NE(nullptr, box);
    EXPECT_FALSE(box->get_Visible());
    // A won box goes into a free slot.
    if (occupied < 4)
    {
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::RewardBoxSlotBar::AddBox(1); }));
        ASSERT_TRUE(s_Harness->Frames(1));
        int now = 0;
        for (int i = 0; i < 4; ++i)
            now += Cobblecart::RewardBoxSlotBar::IsSlotOccupied(i) ? 1 : 0;
        EXPECT_EQ(occupied + 1, now);
    }
    // Back closes the panel.
    ASSERT_TRUE(PressKey(27));
    EXPECT_FALSE(menu->rewardsPanel->get_activeSelf());
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
}

// Checks a reward that needs the internet: hidden offline, shown when a later check finds the
// player online, and given out once.
TEST_F(GameRewardsStartup, TheOnlineRewardShowsOnlyOnlineAndGivesItsBoxOnce)
{
    // Static, like the claim count, because the provider and the callback are lambdas without
    // captures.
    static bool s_Online = false;
    static int s_Claims = 0;
    s_Claims = 0;
    Cobblecart::InternetCheck::set_Provider([](System::Object* target, Cobblecart::InternetCheck::Answer answer) { answer(target, s_Online); });
    Cobblecart::OnlineRewardBadge::set_ClaimedCallback([](System::Object*) { ++s_Claims; });
    Cobblecart::OnlineRewardBadge* badge = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* object = NewObject("OnlineReward");
        object->SetActive(false);
        Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(object);
        badge = Cobblecart::AddComponentTo<Cobblecart::OnlineRewardBadge>(object);
        badge->boxKind = 1;
        badge->keyPrefix = System::String::New("cobblecart.rewards.welcome.");
        // The key is built from the prefix and the name of the box kind, so both fields are set
        // before it is read. Deleting it here, before the badge starts, keeps a claim saved
        // earlier from hiding the badge.
        Cobblecart::GameProgress::DeleteKey(badge->get_Key());
        object->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ("cobblecart.rewards.welcome.Iron", badge->get_Key());
    EXPECT_FALSE(badge->get_Visible());
    // Offline the badge is hidden by switching off its renderer while its object stays active.
    // After the claim the object itself is switched off.
    EXPECT_FALSE(Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(badge->get_gameObject())->get_enabled());
    s_Online = true;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The badge asks about the internet when it is switched on, so the change to online is
        // noticed after it has been switched off and on again.
        badge->get_gameObject()->SetActive(false);
        badge->get_gameObject()->SetActive(true);
    }));
    EXPECT_TRUE(badge->get_Visible());
    EXPECT_TRUE(Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(badge->get_gameObject())->get_enabled());
    s_OpenedTypes.clear();
    Cobblecart::EventChannel<Cobblecart::RewardBoxOpenedEvent>::AddListener(nullptr, &OnRewardBoxOpened);
    ASSERT_TRUE(s_Harness->Step([&] { badge->Claim(); }));
    EXPECT_EQ(1, s_Claims);
    EXPECT_EQ(1, Cobblecart::GameProgress::GetInt(badge->get_Key(), 0));
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(Manifest::Offers::kOnlineClaimedFlag, false));
    EXPECT_FALSE(badge->get_gameObject()->get_activeSelf());
    EXPECT_EQ((std::vector<int> {1}), s_OpenedTypes);
    ASSERT_NO_FATAL_FAILURE(TapOpen(Cobblecart::RewardBoxScreen::get_Instance()->get_Stage()));
    ASSERT_TRUE(PressKey(27));
    EXPECT_FALSE(Cobblecart::RewardBoxScreen::get_IsShowing());
    // Claimed, it stays hidden online and gives nothing more.
    ASSERT_TRUE(s_Harness->Step([&] {
        badge->get_gameObject()->SetActive(true);
        // Claim is called directly although the badge is hidden, so the saved claim has to refuse
        // it and not just the missing picture.
        badge->Claim();
    }));
    EXPECT_FALSE(badge->get_Visible());
    EXPECT_EQ(1, s_Claims);
    EXPECT_EQ((std::vector<int> {1}), s_OpenedTypes);
    EXPECT_FALSE(Cobblecart::RewardBoxScreen::get_IsShowing());
    Cobblecart::EventChannel<Cobblecart::RewardBoxOpenedEvent>::RemoveListener(nullptr, &OnRewardBoxOpened);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(badge->get_gameObject()); }));
    Cobblecart::InternetCheck::set_Provider(nullptr);
    Cobblecart::OnlineRewardBadge::set_ClaimedCallback(nullptr);
}

// Leaves the menu for the level scene and takes a box there. The pickup slows the game to a stop,
// shows the reward screen and lets the game go on when the screen closes.
TEST_F(GameRewardsStartup, ABoxPickedUpInALevelStopsTheGameOpensOverTheLevelAndLetsTheGameRunAgain)
{
    // The level, loaded from the menu.
    LoadSceneOperation* load = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { load = GetSceneManager().LoadScene(EngineString(Manifest::Level::kSceneName), -1, RuntimeSceneManager::kLoadSingle, false); }));
    ASSERT_NE(nullptr, load);
    // The scene loads beside the frames, so the loop sleeps a little between them to give the
    // loading time. The limit of 20000 frames ends the wait if it never finishes.
    for (int frame = 0; frame < 20000 && !load->IsDone(); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        Thread::Sleep(0.0005);
    }
    // Gives back the test's hold on the load operation once it is done; load must not be used
    // after this.
    ASSERT_TRUE(s_Harness->Step([&] { load->Release(); }));
    Cobblecart::LevelManager* level = nullptr;
    // The level manager appears some frames after the scene, and its contraption later still, so
    // both are waited for and the manager is asked for anew on each frame.
    for (int frame = 0; frame < 300 && (level == nullptr || level->get_Contraption() == nullptr); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        level = Cobblecart::LevelManager::Current();
    }
    ASSERT_NE(nullptr, level);
    Cobblecart::RewardBoxPickup* pickup = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        pickup = Cobblecart::AddComponentTo<Cobblecart::RewardBoxPickup>(NewObject("RewardBoxPickup"));
        pickup->SetBox(0, 2);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    const std::int32_t coins = Cobblecart::GameProgress::GetCurrencyB();
    ASSERT_TRUE(s_Harness->Step([&] { pickup->OnCollected(); }));
    EXPECT_TRUE(pickup->get_Collecting());
    EXPECT_TRUE(pickup->get_Collected());
    // A second touch while the box opens is ignored.
    ASSERT_TRUE(s_Harness->Step([&] { pickup->OnCollected(); }));
    // The game slows to a stop, then the box opens over the level and is granted.
    for (int frame = 0; frame < 120 && !Cobblecart::RewardBoxScreen::get_IsShowing(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.05));
    ASSERT_TRUE(Cobblecart::RewardBoxScreen::get_IsShowing());
    EXPECT_TRUE(Cobblecart::GameTime::get_IsPaused());
    // The game's time stands still here, yet TapOpen below must still work, so the stage's
    // animation may not depend on the scaled time.
    EXPECT_EQ(0.0f, ZizavEngine::Time::get_timeScale());
    // One box's 50 coins, although OnCollected was called twice: the second call must not queue
    // another box.
    EXPECT_EQ(coins + 50, Cobblecart::GameProgress::GetCurrencyB());
    Cobblecart::RewardBoxScreen* screen = Cobblecart::RewardBoxScreen::get_Instance();
    ASSERT_NO_FATAL_FAILURE(TapOpen(screen->get_Stage()));
    ASSERT_TRUE(PressKey(27));
    EXPECT_FALSE(Cobblecart::RewardBoxScreen::get_IsShowing());
    // Closed: the game runs again and the pickup can be reset and taken once more.
    EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());
    EXPECT_EQ(1.0f, ZizavEngine::Time::get_timeScale());
    // The pickup listens for the closing of the screen in order to start the game again, and has
    // to take its handler off afterwards, or each further pickup would add one.
    EXPECT_EQ(0, screen->get_ClosedHandlerCount());
    ASSERT_TRUE(s_Harness->Step([&] { pickup->ResetPickup(); }));
    EXPECT_FALSE(pickup->get_Collecting());
    EXPECT_FALSE(pickup->get_Collected());
}

// A suite of its own, so that its two tests can be picked by name and each run in a separate
// process. It inherits the boot of the other fixture, which is then done anew for it. The second
// test makes sense only after the first has run on the same home folder.
class GameRewardsRestart : public GameRewardsStartup
{
};

// Leaves behind what the second start has to find: slot 0 unlocking, slots 1 and 3 locked, slot 2
// emptied by a paid opening, and a reward screen that is still open when the process ends.
TEST_F(GameRewardsRestart, FirstStartFillsTheSlotsUnlocksOneAndOpensAnotherForCoins)
{
    ASSERT_NE(nullptr, std::getenv("COBBLE_REWARDS_HOME"));
    // Five boxes for four slots: the fifth waits as the pending box.
    ASSERT_TRUE(s_Harness->Step([] {
        for (int i = 0; i < 5; ++i)
            Cobblecart::RewardBoxSlotBar::AddBox(0);
    }));
    // The pending box is given by its type, here 0, and -1 means that there is none. The boxes are
    // added before any slot bar exists, so the slots live in the saved progress and the bar only
    // shows them.
    EXPECT_EQ(0, Cobblecart::RewardBoxSlotBar::get_PendingBox());
    EXPECT_TRUE(Cobblecart::RewardBoxSlotBar::AreAllSlotsOccupied());
    EXPECT_EQ("Locked,Wooden,new", Cobblecart::GameProgress::GetString(Cobblecart::RewardBoxSlotBar::SlotKey(0), ""));
    // The clock is synced before the bar is made, because an unlock needs the game time to set its
    // end.
    Cobblecart::ServerClock* clock = SyncedClock(kRewardServerStart);
    ASSERT_NE(nullptr, clock);
    ASSERT_TRUE(clock->IsSynced());
    Cobblecart::RewardBoxSlotBar* bar = MakeSlotBar();
    ASSERT_NE(nullptr, bar);
    Cobblecart::RewardBoxSlot* first = bar->GetSlot(0);
    ASSERT_NE(nullptr, first);
    // Each new box arrives once; the marker is gone from its saved value.
    EXPECT_EQ(1, first->get_Arrivals());
    EXPECT_EQ(Cobblecart::kSlotLocked, first->get_State());
    EXPECT_EQ("Locked,Wooden", Cobblecart::GameProgress::GetString(Cobblecart::RewardBoxSlotBar::SlotKey(0), ""));
    EXPECT_EQ("8h", Text(first->get_TimeText()));
    // Eight hours cost 120 coins, which is 15 for each hour. The second start shows the same rate
    // with 105 for seven hours.
    EXPECT_EQ("120", Text(first->get_CostText()));

    // The first unlocks: its timer ends eight hours on, with a notification then.
    ASSERT_TRUE(s_Harness->Step([&] { first->ConfirmDialog(2, 0); }));
    EXPECT_EQ(Cobblecart::kSlotUnlocking, first->get_State());
    EXPECT_TRUE(Cobblecart::RewardBoxSlotBar::IsUnlockRunning());
    EXPECT_TRUE(clock->HasTimer(System::String::New(Cobblecart::RewardBoxSlotBar::SlotKey(0).c_str())));
    EXPECT_TRUE(Cobblecart::RewardNotifications::IsScheduled(Texts::kNotificationKind, 0));
    // Eight hours are 28800 s from now. The 2 s of tolerance allow for the time that passes
    // between the unlock and this line.
    EXPECT_NEAR(static_cast<double>(clock->GetGameTime() + 8 * 3600), static_cast<double>(Cobblecart::RewardNotifications::FireTime(Texts::kNotificationKind, 0)), 2.0);
    // A second one waits while the first unlocks.
    ASSERT_TRUE(s_Harness->Step([&] { bar->GetSlot(1)->ConfirmDialog(2, 0); }));
    EXPECT_EQ(Cobblecart::kSlotLocked, bar->GetSlot(1)->get_State());

    // The third opens at once for coins: not with too few, then with enough.
    Cobblecart::RewardBoxSlot* third = bar->GetSlot(2);
    // Sets the balance to exactly 100, below the price of 120, so the first confirmation must
    // change neither the slot nor the coins. The 900 added next make 1000, which gives the fixed
    // sums below.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::AddToCounterF(-Cobblecart::GameProgress::GetCurrencyB() + 100);
        third->ConfirmDialog(1, 120);
    }));
    EXPECT_EQ(Cobblecart::kSlotLocked, third->get_State());
    EXPECT_EQ(100, Cobblecart::GameProgress::GetCurrencyB());
    const std::int32_t gems = Cobblecart::GameProgress::GetCurrencyA();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::AddToCounterF(900);
        third->ConfirmDialog(1, 120);
    }));
    EXPECT_EQ(Cobblecart::kSlotEmpty, third->get_State());
    EXPECT_FALSE(Cobblecart::RewardBoxSlotBar::IsSlotOccupied(2));
    // Its rewards are in the progress at once, while the screen still shows the box: the
    // process ends here, before the player continues.
    EXPECT_TRUE(Cobblecart::RewardBoxScreen::get_IsShowing());
    EXPECT_EQ(1000 - 120 + 50, Cobblecart::GameProgress::GetCurrencyB());
    // 100 gems and no more: the part is new on this home folder, so nothing is paid for a
    // duplicate. A folder used by an earlier run would give 25 more.
    EXPECT_EQ(gems + 100, Cobblecart::GameProgress::GetCurrencyA());
    // Passes the expected number of gems to the next process through the saved progress, as
    // nothing else survives the end of this one.
    Cobblecart::GameProgress::SetInt("cobblecart.test.gemsAfterOpening", gems + 100);
    ASSERT_TRUE(s_Harness->Frames(1));
}

// Starts on the progress the first phase left and shows that the interrupted opening is neither
// lost nor paid twice, and that the unlock keeps its end across the restart.
TEST_F(GameRewardsRestart, SecondStartKeepsTheGrantedBoxOnceAndTheRunningUnlock)
{
    ASSERT_NE(nullptr, std::getenv("COBBLE_REWARDS_HOME"));
    // The default of -1 can match no balance, so running this phase without the first one fails at
    // the comparison of the gems.
    const std::int32_t gems = Cobblecart::GameProgress::GetInt("cobblecart.test.gemsAfterOpening", -1);
    // 1000 - 120 + 50 = 930 from the first start. If the interrupted box were granted again it
    // would be 980.
    EXPECT_EQ(930, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(gems, Cobblecart::GameProgress::GetCurrencyA());
    // The pending box did not survive the restart; the opened slot stays empty.
    EXPECT_EQ(-1, Cobblecart::RewardBoxSlotBar::get_PendingBox());
    EXPECT_FALSE(Cobblecart::RewardBoxSlotBar::IsSlotOccupied(2));
    // The unlocking slot waits for the clock's timers, then goes on unlocking.
    Cobblecart::RewardBoxSlotBar* bar = MakeSlotBar();
    ASSERT_NE(nullptr, bar);
    Cobblecart::RewardBoxSlot* first = bar->GetSlot(0);
    ASSERT_NE(nullptr, first);
    // The marker for a new box was taken off when the slot first showed it, so the box does not
    // arrive a second time after the restart.
    EXPECT_EQ(0, first->get_Arrivals());
    // Here the bar is made before the sync, the other way round from the first start, so the slot
    // has to wait for the clock. The server is one hour past the start, which leaves seven of the
    // eight hours.
    Cobblecart::ServerClock* clock = SyncedClock(kRewardServerStart + 3600);
    ASSERT_NE(nullptr, clock);
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(Cobblecart::kSlotUnlocking, first->get_State());
    EXPECT_EQ(Cobblecart::kSlotLocked, bar->GetSlot(1)->get_State());
    EXPECT_EQ(Cobblecart::kSlotEmpty, bar->GetSlot(2)->get_State());
    EXPECT_EQ(Cobblecart::kSlotLocked, bar->GetSlot(3)->get_State());
    EXPECT_EQ(930, Cobblecart::GameProgress::GetCurrencyB());
    // Seven hours left: opening now costs 105.
    EXPECT_NEAR(7 * 3600.0f, first->SecondsLeft(), 2.0f);
    // Seven hours at 15 coins each are 105, down from 120 at the start of the unlock.
    EXPECT_EQ("105", Text(first->get_CostText()));

    // Seven hours on by the clock's count, and once the server says the end has come, the box
    // is ready; a tap opens it.
    ASSERT_TRUE(s_Harness->Frames(8, 3600.0f));
    // The end of the unlock has to be confirmed by the server, so the loop gives the clock up to
    // 70 s in which to ask, and answers what it asks with nine hours after the start, one hour
    // past the end.
    for (int second = 0; second < 70 && first->get_State() != Cobblecart::kSlotReady; ++second)
    {
        ASSERT_TRUE(s_Harness->Frames(4, 0.25));
        ASSERT_TRUE(s_Harness->Step([&] {
            while (!s_RewardTime.requests.empty())
                s_RewardTime.Answer(kRewardServerStart + 9 * 3600);
        }));
    }
    ASSERT_EQ(Cobblecart::kSlotReady, first->get_State());
    EXPECT_FALSE(Cobblecart::RewardBoxSlotBar::IsUnlockRunning());
    ASSERT_TRUE(s_Harness->Step([&] { first->OnTap(); }));
    EXPECT_EQ(Cobblecart::kSlotEmpty, first->get_State());
    // The notification goes with the box; left scheduled, it would announce a box that has already
    // been opened.
    EXPECT_FALSE(Cobblecart::RewardNotifications::IsScheduled(Texts::kNotificationKind, 0));
    EXPECT_EQ(930 + 50, Cobblecart::GameProgress::GetCurrencyB());
    // The part was granted in the first process, so this box pays 100 gems and 25 for the
    // duplicate. That the 25 come shows that the ownership of the part was saved too.
    EXPECT_EQ(gems + 100 + 25, Cobblecart::GameProgress::GetCurrencyA());
}
}
