// The experience meter and the main menu's level gate on the player and the default data set:
// with the daily button tuned to open at level 3, the menu shows its locked plate with the level
// needed; points fill the levels of the remote threshold table, a full level waits until its
// level-up is collected, and the button comes once level 3 is collected. Runs in a process of
// its own.
#include "Content/Manifest/Config.h"
#include "Content/Manifest/menus/Counters.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Progress.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/scene/BoolEventRelay.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/progress/KeyValueStore.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/progress/RemoteTunedValue.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Scripts/Game/menus/MainMenu.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>

#include <filesystem>
#include <string>
#include <vector>

namespace game_progress_startup_tests
{
namespace
{
namespace Counters = Manifest::Counters;
using Cobblecart::ExperienceChangedEvent;
using Cobblecart::ExperienceMeter;
using Cobblecart::IsAlive;

std::vector<ExperienceChangedEvent> s_Changes;
std::vector<int> s_LevelUps;
std::vector<bool> s_GateCalls;

void OnMeterChanged(System::Object*, const ExperienceChangedEvent& event)
{
    s_Changes.push_back(event);
}
void OnMeterLevelUp(System::Object*, const Cobblecart::LevelUpEvent& event)
{
    s_LevelUps.push_back(event.level);
}
void OnGateDecided(bool unlocked)
{
    s_GateCalls.push_back(unlocked);
}

class ProgressStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-progress-XXXXXX");
        // The remote tuning, in the backend's login document before the boot scene's tables ask
        // for it: levels 2 and 3 take 100 and 250 points; the daily button opens at 3.
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness, [] {
            const std::string document = std::string(R"({"tables": {")") + ExperienceMeter::LevelThresholdTable + R"(": {"2": "100", "3": "250", "x": "7"}, ")" +
                                         Cobblecart::RemoteTunedValue::TunedValueTable + R"(": {")" + Counters::kDailyGateKey + R"(": "3"}}})";
            Cobblecart::GameServices::ReportLogin(System::String::New(document.c_str()));
        }));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    static ZizavEngine::GameObject* ChildOf(ZizavEngine::GameObject* parent, const char* name)
    {
        ZizavEngine::Transform* child = IsAlive(parent) ? parent->get_transform()->Find(System::String::New(name)) : nullptr;
        return child != nullptr ? child->get_gameObject() : nullptr;
    }
    static std::string TextOf(ZizavEngine::GameObject* label)
    {
        ZizavEngine::TextMesh* mesh = IsAlive(label) ? Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(label) : nullptr;
        return mesh != nullptr ? mesh->get_text()->ToUtf8() : std::string("<no label>");
    }

    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline std::filesystem::path* s_Bundle = nullptr;
};

TEST_F(ProgressStartup, TheDailyButtonOpensOnceTheTunedLevelIsCollected)
{
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness);
    ASSERT_NE(nullptr, menu);
    ZizavEngine::GameObject* gateObject = ChildOf(menu->mainPanel, Counters::kDailyGate);
    auto* gate = Cobblecart::GetComponentOf<Cobblecart::RemoteTunedValue>(gateObject);
    ASSERT_NE(nullptr, gate);
    ZizavEngine::GameObject* button = ChildOf(menu->mainPanel, Manifest::Menus::kDailyButton);
    ZizavEngine::GameObject* locked = ChildOf(gateObject, Counters::kDailyLocked);
    ASSERT_NE(nullptr, button);
    ASSERT_NE(nullptr, locked);

    // The tuned level replaces the scene's 1: a new player at level 1 sees the locked plate with
    // the level needed instead of the button.
    ExperienceMeter* meter = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { meter = ExperienceMeter::get_Instance(); }));
    ASSERT_NE(nullptr, meter);
    EXPECT_EQ(1, meter->get_Level());
    EXPECT_EQ(3, gate->get_RequiredLevel());
    EXPECT_TRUE(gate->get_IsLocked());
    EXPECT_FALSE(button->get_activeSelf());
    EXPECT_TRUE(locked->get_activeSelf());
    EXPECT_EQ("3", TextOf(ChildOf(locked, Counters::kDailyLockedLevel)));
    EXPECT_EQ(-1, Cobblecart::RemoteTunedValue::GetRemoteInt("no_such_key"));
    // The table's unreadable row is left out.
    EXPECT_EQ(3, meter->get_MaxLevel());

    Cobblecart::TypedEvent<ExperienceChangedEvent>::AddListener(nullptr, &OnMeterChanged);
    Cobblecart::TypedEvent<Cobblecart::LevelUpEvent>::AddListener(nullptr, &OnMeterLevelUp);
    ASSERT_TRUE(s_Harness->Step([&] { gate->set_OnUnlockedChanged(ZizavEngine::Events::ZizavAction<bool>::Bind<&OnGateDecided>()); }));

    // 130 points fill level 1's 100: the level-up waits with 30 over, the bar shows it full, and
    // further points go to the waiting overflow.
    ASSERT_TRUE(s_Harness->Step([&] { meter->AddPoints(130); }));
    ASSERT_EQ(1u, s_Changes.size());
    EXPECT_EQ(1, s_Changes[0].level);
    EXPECT_EQ(100, s_Changes[0].points);
    EXPECT_EQ(100, s_Changes[0].threshold);
    EXPECT_EQ(30, s_Changes[0].overflow);
    EXPECT_EQ(0, meter->get_Points());
    ASSERT_TRUE(s_Harness->Step([&] { meter->AddPoints(10); }));
    EXPECT_EQ(40, meter->get_Overflow());
    EXPECT_EQ(1, meter->get_Level());
    EXPECT_TRUE(gate->get_IsLocked());
    EXPECT_FALSE(button->get_activeSelf());

    // Collected, level 2 starts with the 40 carried over of its 250; still below the gate.
    ASSERT_TRUE(s_Harness->Step([&] { meter->CollectLevelUp(); }));
    EXPECT_EQ(std::vector<int> {2}, s_LevelUps);
    EXPECT_EQ(2, meter->get_Level());
    EXPECT_EQ(40, meter->get_Points());
    EXPECT_EQ(-1, meter->get_Overflow());
    EXPECT_EQ(250, meter->GetNextThreshold());
    EXPECT_TRUE(gate->get_IsLocked());

    // Level 2 filled: the gate waits for the collection, then the button comes and the plate
    // goes; the listener hears each decision.
    ASSERT_TRUE(s_Harness->Step([&] { meter->AddPoints(230); }));
    EXPECT_EQ(20, meter->get_Overflow());
    EXPECT_TRUE(gate->get_IsLocked());
    EXPECT_FALSE(button->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { meter->CollectLevelUp(); }));
    EXPECT_EQ((std::vector<int> {2, 3}), s_LevelUps);
    EXPECT_FALSE(gate->get_IsLocked());
    EXPECT_TRUE(button->get_activeSelf());
    EXPECT_FALSE(locked->get_activeSelf());
    ASSERT_FALSE(s_GateCalls.empty());
    EXPECT_FALSE(s_GateCalls.front());
    EXPECT_TRUE(s_GateCalls.back());
    // Beyond the table each level takes the last level's 250.
    EXPECT_EQ(250, meter->GetNextThreshold());
    EXPECT_EQ(20, meter->get_Points());

    // Every step was saved in the local store.
    EXPECT_EQ(3, Cobblecart::GameProgress::GetInt(ExperienceMeter::LevelKey, 0));
    EXPECT_EQ(20, Cobblecart::GameProgress::GetInt(ExperienceMeter::PointsKey, 0));
    EXPECT_EQ(-1, Cobblecart::GameProgress::GetInt(ExperienceMeter::OverflowKey, 0));
    Cobblecart::TypedEvent<ExperienceChangedEvent>::RemoveListener(nullptr, &OnMeterChanged);
    Cobblecart::TypedEvent<Cobblecart::LevelUpEvent>::RemoveListener(nullptr, &OnMeterLevelUp);
}

TEST_F(ProgressStartup, TheMeterReadsTablesNotYetFilledOnceTheyAreAndOnlyThen)
{
    ExperienceMeter* meter = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { meter = ExperienceMeter::get_Instance(); }));
    ASSERT_NE(nullptr, meter);
    ASSERT_EQ(3, meter->get_MaxLevel());
    const std::int32_t listeners = Cobblecart::GameDataTable::get_LoadedListenerCount();
    // A level 4 arrives with tables the configuration has not marked filled: the meter waits.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameDataTable::MarkUnloaded();
        Cobblecart::GameDataTable::SetValue(ExperienceMeter::LevelThresholdTable, "4", "400");
        meter->ConnectDataTable();
    }));
    EXPECT_EQ(3, meter->get_MaxLevel());
    EXPECT_EQ(listeners + 1, Cobblecart::GameDataTable::get_LoadedListenerCount());
    // Filled, they are read once, and the meter stops listening.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameDataTable::MarkLoaded(); }));
    EXPECT_EQ(4, meter->get_MaxLevel());
    EXPECT_EQ(listeners, Cobblecart::GameDataTable::get_LoadedListenerCount());
    // The unreadable row leaves level 4 out again.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameDataTable::SetValue(ExperienceMeter::LevelThresholdTable, "4", "");
        meter->ConnectDataTable();
    }));
    EXPECT_EQ(3, meter->get_MaxLevel());
}
}

namespace
{
// The balance each currency notification found.
std::vector<std::int32_t> s_CurrencyA;
void HeardCurrencyA(System::Object*)
{
    s_CurrencyA.push_back(Cobblecart::GameProgress::GetCurrencyA());
}
std::vector<bool> s_Relayed;
void HeardRelay(bool value)
{
    s_Relayed.push_back(value);
}
}

TEST_F(ProgressStartup, TheCurrencyAccessorsRefuseToSpendMoreThanTheBalance)
{
    using Cobblecart::GameProgress;
    ASSERT_TRUE(s_Harness->Step([] {
        GameProgress::SetCurrencyB(5);
        EXPECT_TRUE(GameProgress::AddClampedToCounter(5));
        EXPECT_EQ(0, GameProgress::GetCurrencyB());
        GameProgress::SetCurrencyB(5);
        EXPECT_FALSE(GameProgress::AddClampedToCounter(6));
        EXPECT_EQ(5, GameProgress::GetCurrencyB());
        EXPECT_TRUE(GameProgress::AddClampedToCounter(0));
        EXPECT_EQ(5, GameProgress::GetCurrencyB());

        GameProgress::add_CurrencyAChanged(nullptr, &HeardCurrencyA);
        s_CurrencyA.clear();
        GameProgress::SetCurrencyA(4);
        EXPECT_FALSE(GameProgress::SpendCurrencyA(5));
        EXPECT_EQ(4, GameProgress::GetCurrencyA());
        EXPECT_EQ(1u, s_CurrencyA.size());
        EXPECT_TRUE(GameProgress::SpendCurrencyA(3));
        EXPECT_EQ(1, GameProgress::GetCurrencyA());
        GameProgress::AddToCounterAndNotify(0);
        GameProgress::remove_CurrencyAChanged(nullptr, &HeardCurrencyA);
        ASSERT_EQ(3u, s_CurrencyA.size());
        EXPECT_EQ(4, s_CurrencyA[0]);
        EXPECT_EQ(1, s_CurrencyA[1]);
        EXPECT_EQ(1, s_CurrencyA[2]);
        // Once removed, the handler hears no more changes.
        GameProgress::SetCurrencyA(2);
        EXPECT_EQ(3u, s_CurrencyA.size());
        GameProgress::SetCurrencyA(1);
        // Exactly the balance is spent; one more is refused.
        EXPECT_TRUE(GameProgress::SpendCurrencyA(1));
        EXPECT_EQ(0, GameProgress::GetCurrencyA());
        const std::int32_t coins = GameProgress::GetCurrencyB();
        GameProgress::SetCurrencyB(7);
        EXPECT_FALSE(GameProgress::AddClampedToCounter(8));
        EXPECT_EQ(7, GameProgress::GetCurrencyB());
        EXPECT_TRUE(GameProgress::AddClampedToCounter(7));
        EXPECT_EQ(0, GameProgress::GetCurrencyB());
        GameProgress::SetCurrencyB(coins);
    }));
}

// Coins paid in stop at the largest balance instead of wrapping to a negative one, a negative
// amount neither pays in nor pays out, and the counters stop at their ends the same way.
TEST_F(ProgressStartup, CoinsAndCountersStopAtTheEndsOfTheirRangeAndNegativeAmountsMoveNoCoins)
{
    using Cobblecart::GameProgress;
    ASSERT_TRUE(s_Harness->Step([] {
        const struct
        {
            std::int32_t balance, added, expected;
        } additions[] = {{INT32_MAX - 5, 10, INT32_MAX}, {INT32_MAX, 1, INT32_MAX}, {100, 20, 120}, {100, -30, 100}, {100, 0, 100}};
        for (const auto& c : additions)
        {
            GameProgress::SetCurrencyB(c.balance);
            GameProgress::AddToCounterF(c.added);
            EXPECT_EQ(c.expected, GameProgress::GetCurrencyB()) << c.balance << " + " << c.added;
        }
        // The fixed-text build pays no coins in.
        System::String* text2 = Cobblecart::GameConfig::get_Settings()->Text2;
        Cobblecart::GameConfig::get_Settings()->Text2 = System::String::New(Manifest::Config::kText2FixedValue);
        GameProgress::SetCurrencyB(100);
        GameProgress::AddToCounterF(10);
        EXPECT_EQ(100, GameProgress::GetCurrencyB());
        Cobblecart::GameConfig::get_Settings()->Text2 = text2;
        GameProgress::SetCurrencyB(100);
        EXPECT_FALSE(GameProgress::AddClampedToCounter(-50));
        EXPECT_EQ(100, GameProgress::GetCurrencyB());
        GameProgress::SetCurrencyB(INT32_MAX);
        EXPECT_FALSE(GameProgress::AddClampedToCounter(INT32_MIN));
        EXPECT_EQ(INT32_MAX, GameProgress::GetCurrencyB());
        // The second balance refuses a negative spend the same way, and says nothing of it.
        const std::int32_t gems = GameProgress::GetCurrencyA();
        GameProgress::SetCurrencyA(100);
        GameProgress::add_CurrencyAChanged(nullptr, &HeardCurrencyA);
        s_CurrencyA.clear();
        EXPECT_FALSE(GameProgress::SpendCurrencyA(-50));
        EXPECT_EQ(100, GameProgress::GetCurrencyA());
        GameProgress::SetCurrencyA(INT32_MAX);
        s_CurrencyA.clear();
        EXPECT_FALSE(GameProgress::SpendCurrencyA(INT32_MIN));
        EXPECT_EQ(INT32_MAX, GameProgress::GetCurrencyA());
        EXPECT_TRUE(s_CurrencyA.empty());
        GameProgress::remove_CurrencyAChanged(nullptr, &HeardCurrencyA);
        GameProgress::SetCurrencyA(gems);

        GameProgress::SetCounter(1, INT32_MAX - 1);
        GameProgress::AddToCounter(1, 5);
        EXPECT_EQ(INT32_MAX, GameProgress::GetCounter(1));
        GameProgress::SetCounter(1, INT32_MIN + 1);
        GameProgress::AddToCounter(1, -5);
        EXPECT_EQ(INT32_MIN, GameProgress::GetCounter(1));
        GameProgress::SetCounter(1, 3);
        GameProgress::AddToCounter(1, -4);
        EXPECT_EQ(-1, GameProgress::GetCounter(1));
        GameProgress::SetCounter(1, 0);
        GameProgress::SetCurrencyB(0);
    }));
}

TEST_F(ProgressStartup, TheNamedAccessorsCountOnceAndNeverBelowZero)
{
    using Cobblecart::GameProgress;
    ASSERT_TRUE(s_Harness->Step([] {
        // Objectives: a first completion adds a star, a later bonus only raises the state.
        const std::string level = "accessors.level";
        GameProgress::CompleteObjective(level, 1, true);
        EXPECT_EQ(2, GameProgress::GetObjectiveState(level, 1));
        EXPECT_EQ(1, GameProgress::GetStars(level));
        GameProgress::CompleteObjective(level, 1, true);
        EXPECT_EQ(1, GameProgress::GetStars(level));
        GameProgress::CompleteObjective(level, 2, false);
        EXPECT_EQ(1, GameProgress::GetObjectiveState(level, 2));
        GameProgress::CompleteObjective(level, 2, true);
        EXPECT_EQ(2, GameProgress::GetObjectiveState(level, 2));
        EXPECT_EQ(2, GameProgress::GetStars(level));
        EXPECT_TRUE(GameProgress::IsObjectiveComplete(level, 2));
        EXPECT_FALSE(GameProgress::IsObjectiveComplete(level, 3));
        // A found mark counts once.
        GameProgress::MarkFound(level, 4);
        GameProgress::MarkFound(level, 4);
        EXPECT_TRUE(GameProgress::IsFound(level, 4));
        EXPECT_EQ(1, GameProgress::GetFoundCount(level));
        // Consuming more than is held takes only what is there.
        const std::string item = "accessors.item";
        const int held = GameProgress::GetItemsHeldTotal(), used = GameProgress::GetItemsUsedTotal();
        GameProgress::AddItems(item, 3);
        GameProgress::ConsumeItems(item, 5);
        EXPECT_EQ(0, GameProgress::GetItemCount(item));
        EXPECT_EQ(used + 3, GameProgress::GetItemsUsedTotal());
        EXPECT_EQ(held, GameProgress::GetItemsHeldTotal());
        // Totals saturate instead of wrapping; the decrement stops at 0.
        GameProgress::DecrementTypeTotal("Wheel");
        EXPECT_EQ(0, GameProgress::GetTypeTotal("Wheel"));
        GameProgress::AddTypeTotal("Wheel", INT32_MAX - 1);
        GameProgress::AddTypeTotal("Wheel", 5);
        EXPECT_EQ(INT32_MAX, GameProgress::GetTypeTotal("Wheel"));
        EXPECT_EQ(INT32_MIN, GameProgress::AddTypeCounts("Box", INT32_MIN, true));
        EXPECT_EQ(INT32_MIN, GameProgress::AddTypeCounts("Box", -1, false));
        EXPECT_EQ(INT32_MIN, GameProgress::GetTypeCountA("Box"));
        EXPECT_EQ(3, GameProgress::AddNamedTypeCounts(level, "Box", 3, false));
        EXPECT_EQ(0, GameProgress::GetNamedTypeCountA(level, "Box"));
        EXPECT_EQ(3, GameProgress::GetNamedTypeCountB(level, "Box"));
    }));
}

TEST_F(ProgressStartup, TheFlagsListsAndDefaultsReadAsStated)
{
    using Cobblecart::GameProgress;
    ASSERT_TRUE(s_Harness->Step([] {
        EXPECT_EQ(6, GameProgress::GetOpenLevelCount(97));
        EXPECT_EQ(10000.0f, GameProgress::GetBestTime("accessors.never"));
        EXPECT_EQ(-1, GameProgress::GetSavedIndex());
        EXPECT_EQ(1000000, GameProgress::GetCounterK());
        EXPECT_EQ(45, GameProgress::get_PickupTotal1());
        EXPECT_EQ(15, GameProgress::get_PickupTotal2());
        // The string list: empty stays empty, one empty element reads back as none.
        GameProgress::SetStringList({});
        EXPECT_TRUE(GameProgress::GetStringList().empty());
        GameProgress::SetStringList({""});
        EXPECT_TRUE(GameProgress::GetStringList().empty());
        GameProgress::SetStringList({"a", "", "c"});
        EXPECT_EQ((std::vector<std::string> {"a", "", "c"}), GameProgress::GetStringList());
        // Flag B latches C and unlocks its item once; clearing B leaves the rest.
        EXPECT_FALSE(GameProgress::GetFlagC());
        GameProgress::SetFlagB(true);
        EXPECT_TRUE(GameProgress::GetFlagB());
        EXPECT_TRUE(GameProgress::GetFlagC());
        EXPECT_TRUE(GameProgress::GetPrefixedBool(Manifest::Progress::kFlagBUnlockName));
        EXPECT_EQ(2, GameProgress::GetPrefixedInt2(Manifest::Progress::kFlagBLevelName));
        GameProgress::SetFlagB(false);
        EXPECT_FALSE(GameProgress::GetFlagB());
        EXPECT_TRUE(GameProgress::GetFlagC());
        EXPECT_TRUE(GameProgress::GetPrefixedBool(Manifest::Progress::kFlagBUnlockName));
        // The ensured int starts a missing value at 2 and leaves a set one alone.
        GameProgress::EnsurePrefixedInt("accessors.ensured");
        EXPECT_EQ(2, GameProgress::GetPrefixedInt2("accessors.ensured"));
        GameProgress::SetPrefixedInt("accessors.ensured", 5);
        GameProgress::EnsurePrefixedInt("accessors.ensured");
        EXPECT_EQ(5, GameProgress::GetPrefixedInt2("accessors.ensured"));
        // Counter H adds any amount, a negative one too, without clamping.
        const std::int32_t counterH = GameProgress::GetCounterH();
        GameProgress::AddToCounterH(7);
        EXPECT_EQ(counterH + 7, GameProgress::GetCounterH());
        GameProgress::AddToCounterH(-9);
        EXPECT_EQ(counterH - 2, GameProgress::GetCounterH());
        GameProgress::AddToCounterH(2);
        EXPECT_EQ(counterH, GameProgress::GetCounterH());
        // The pair key goes with its delete.
        GameProgress::SetPairFlag("x", "y", true);
        EXPECT_TRUE(GameProgress::GetPairFlag("x", "y"));
        GameProgress::DeletePairKey("x", "y");
        EXPECT_FALSE(GameProgress::GetPairFlag("x", "y"));
        // An indexed state: done with its bonus 2, done 1, not done 0; under the fixed-text
        // switch a done state is 1, its bonus or not.
        System::String* text2 = Cobblecart::GameConfig::get_Settings()->Text2;
        const struct
        {
            const char* text2;
            bool done, bonus;
            std::int32_t state;
        } states[] = {{"", true, true, 2}, {"", true, false, 1}, {"", false, true, 0}, {Manifest::Config::kText2FixedValue, true, true, 1},
            {Manifest::Config::kText2FixedValue, true, false, 1}, {Manifest::Config::kText2FixedValue, false, true, 0}};
        for (const auto& c : states)
        {
            Cobblecart::GameConfig::get_Settings()->Text2 = System::String::New(c.text2);
            GameProgress::SetIndexedState("accessors.indexed", 1, c.done, c.bonus);
            EXPECT_EQ(c.state > 0, GameProgress::IsIndexedStateSet("accessors.indexed", 1)) << c.text2 << c.done << c.bonus;
            EXPECT_EQ(c.state > 1, GameProgress::IsIndexedStateBonus("accessors.indexed", 1)) << c.text2 << c.done << c.bonus;
        }
        Cobblecart::GameConfig::get_Settings()->Text2 = text2;
    }));
}

TEST_F(ProgressStartup, TheBoolRelayCallsItsCallbacksWithOnAndOff)
{
    ASSERT_TRUE(s_Harness->Step([] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Relay"));
        Cobblecart::BoolEventRelay* relay = Cobblecart::AddComponentTo<Cobblecart::BoolEventRelay>(holder);
        ASSERT_NE(nullptr, relay);
        // No callbacks set: nothing happens.
        relay->FirstOn();
        relay->SecondOff();
        relay->first = plat::do2rur::New<ZizavEngine::Events::ZizavEvent<bool>>();
        relay->first->AddListener(ZizavEngine::Events::ZizavAction<bool>::Bind<&HeardRelay>());
        s_Relayed.clear();
        relay->FirstOn();
        relay->FirstOff();
        relay->SecondOn();
        EXPECT_EQ((std::vector<bool> {true, false}), s_Relayed);
        ZizavEngine::Object::Destroy(holder);
    }));
}

TEST_F(ProgressStartup, ACopiedRelayKeepsItsConfiguredCallbackAndCallsItsTarget)
{
    ASSERT_TRUE(s_Harness->Step([] {
        using ZizavEngine::Events::PersistentCall;
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Relay"));
        auto* sinkHolder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Sink"));
        Cobblecart::BoolEventRelay* relay = Cobblecart::AddComponentTo<Cobblecart::BoolEventRelay>(holder);
        Cobblecart::BoolEventRelay* sink = Cobblecart::AddComponentTo<Cobblecart::BoolEventRelay>(sinkHolder);
        ASSERT_NE(nullptr, relay);
        ASSERT_NE(nullptr, sink);
        sink->second = plat::do2rur::New<ZizavEngine::Events::ZizavEvent<bool>>();
        sink->second->AddListener(ZizavEngine::Events::ZizavAction<bool>::Bind<&HeardRelay>());
        // The relay's first callback is wired in its data to the sink's "SecondOff".
        relay->first = plat::do2rur::New<ZizavEngine::Events::ZizavEvent<bool>>();
        PersistentCall* call = plat::do2rur::New<PersistentCall>();
        call->m_Target = sink;
        call->m_MethodName = System::String::New("SecondOff");
        call->m_Mode = ZizavEngine::Events::PersistentListenerMode::Void;
        relay->first->m_PersistentCalls->m_Calls->Add(call);

        // A copy is made from the relay's serialized fields.
        auto* copyHolder = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(holder));
        ASSERT_NE(nullptr, copyHolder);
        Cobblecart::BoolEventRelay* copy = Cobblecart::GetComponentOf<Cobblecart::BoolEventRelay>(copyHolder);
        ASSERT_NE(nullptr, copy);
        ASSERT_NE(nullptr, copy->first);
        EXPECT_NE(relay->first, copy->first);
        s_Relayed.clear();
        copy->FirstOn();
        EXPECT_EQ((std::vector<bool> {false}), s_Relayed);
        ZizavEngine::Object::Destroy(copyHolder);
        ZizavEngine::Object::Destroy(holder);
        ZizavEngine::Object::Destroy(sinkHolder);
    }));
}

// Every scene brings a flow object with a progress component of its own beside the kept one; the
// copy goes with its object, and the kept component, its open store and what it holds unsaved
// stay through each scene change (before, each copy opened the store from its file again, saved
// it, and left no instance once it went).
TEST_F(ProgressStartup, ASceneChangeKeepsTheProgressComponentAndItsOpenStore)
{
    ASSERT_NE(nullptr, BackToMenu(*s_Harness));
    Cobblecart::GameProgress* kept = Cobblecart::GameProgress::get_Instance();
    Cobblecart::KeyValueStore* store = Cobblecart::GameProgress::get_Store();
    ASSERT_NE(nullptr, kept);
    ASSERT_NE(nullptr, store);
    const std::string key = "cobblecart.test.unsavedThroughLoads";
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::SetInt(key, 41, Cobblecart::kStorageLocal); }));
    ASSERT_TRUE(s_Harness->Step([] { episodesuite::Flow()->EnterEpisode(0); }));
    ASSERT_NE(nullptr, episodesuite::LoadLevel(*s_Harness, 0));
    EXPECT_EQ(kept, Cobblecart::GameProgress::get_Instance());
    EXPECT_EQ(store, Cobblecart::GameProgress::get_Store());
    EXPECT_TRUE(Cobblecart::GameProgress::HasLevelCatalog());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::SetInt(key, 42, Cobblecart::kStorageLocal); }));
    ASSERT_NE(nullptr, BackToMenu(*s_Harness));
    EXPECT_EQ(kept, Cobblecart::GameProgress::get_Instance());
    EXPECT_EQ(store, Cobblecart::GameProgress::get_Store());
    EXPECT_EQ(42, Cobblecart::GameProgress::GetInt(key, 0, Cobblecart::kStorageLocal));
    // A catalogue destroyed under the component is none.
    Cobblecart::LevelCatalog* catalog = kept->levelCatalog;
    ASSERT_TRUE(s_Harness->Step([&] {
        kept->levelCatalog = plat::do2rur::As<Cobblecart::LevelCatalog>(ZizavEngine::ScriptableObject::CreateInstance(Cobblecart::TypeOfClass<Cobblecart::LevelCatalog>()));
        EXPECT_TRUE(Cobblecart::GameProgress::HasLevelCatalog());
        ZizavEngine::Object::DestroyImmediate(kept->levelCatalog);
        EXPECT_FALSE(Cobblecart::GameProgress::HasLevelCatalog());
        kept->levelCatalog = catalog;
    }));
    EXPECT_TRUE(Cobblecart::GameProgress::HasLevelCatalog());
}
}

namespace game_progress_startup_tests
{
namespace
{
std::tm LocalDate(int year, int month, int day, int hour)
{
    std::tm date {};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = hour;
    date.tm_isdst = -1;
    return date;
}

// The age gate on the open store: under age until the thirteenth birthday has begun, and when
// the birth date is missing or does not read as a date.
TEST_F(ProgressStartup, TheAgeGateOpensOnTheThirteenthBirthday)
{
    using Cobblecart::GameProgress;
    const char* key = Manifest::Progress::kBirthDateKey;
    struct Case
    {
        const char* birthDate;
        std::tm now;
        bool underAge;
    };
    const Case cases[] = {
        {nullptr, LocalDate(2030, 1, 1, 12), true},
        // The limit is midnight of the birthday: any later moment of it is past the limit.
        {"2010-06-15", LocalDate(2023, 6, 15, 0), true},
        {"2010-06-15", LocalDate(2023, 6, 15, 1), false},
        {"2010-06-15", LocalDate(2023, 6, 15, 9), false},
        {"2010-06-15", LocalDate(2023, 6, 14, 23), true},
        {"2010-06-15", LocalDate(2040, 1, 1, 0), false},
        {"2010-06-15", LocalDate(2012, 1, 1, 0), true},
        {"not a date", LocalDate(2040, 1, 1, 0), true},
        {"2010-13-01", LocalDate(2040, 1, 1, 0), true},
        {"", LocalDate(2040, 1, 1, 0), true},
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        for (const Case& c : cases)
        {
            if (c.birthDate == nullptr)
                GameProgress::DeleteKey(key, Cobblecart::kStorageLocal);
            else
                GameProgress::SetString(key, c.birthDate, Cobblecart::kStorageLocal);
            EXPECT_EQ(c.underAge, GameProgress::IsUnderMinimumAgeAt(c.now)) << (c.birthDate != nullptr ? c.birthDate : "<none>") << " at " << c.now.tm_year + 1900 << "-" << c.now.tm_mon + 1 << "-" << c.now.tm_mday;
        }
        GameProgress::SetString(key, "1990-01-01", Cobblecart::kStorageLocal);
        EXPECT_FALSE(GameProgress::IsUnderMinimumAge());
        GameProgress::DeleteKey(key, Cobblecart::kStorageLocal);
        EXPECT_TRUE(GameProgress::IsUnderMinimumAge());
    }));
}

// The progress object's start-up: its companion (the game clock beside it) is found and
// enabled, the first content item of a new store is unlocked under the second prefix, and each
// automatic save tells the saved listeners.
std::int32_t s_SavedCalls = 0;
void HeardSaved(System::Object*) { ++s_SavedCalls; }

TEST_F(ProgressStartup, TheProgressObjectKeepsItsCompanionUnlocksTheFirstItemAndTellsOfAutomaticSaves)
{
    using Cobblecart::GameProgress;
    ASSERT_NE(nullptr, BackToMenu(*s_Harness));
    ZizavEngine::Behaviour* companion = GameProgress::get_Companion();
    ASSERT_TRUE(IsAlive(companion));
    EXPECT_EQ(static_cast<ZizavEngine::Behaviour*>(Cobblecart::GetComponentOf<Cobblecart::GameTime>(companion->get_gameObject())), companion);
    EXPECT_TRUE(companion->get_enabled());
    EXPECT_EQ(GameProgress::get_Instance()->get_gameObject(), companion->get_gameObject());
    EXPECT_TRUE(GameProgress::GetPrefixedBoolB(Manifest::Progress::kFirstUnlockFlag));
    EXPECT_EQ(1, GameProgress::GetPrefixedInt2(Manifest::Progress::kFirstUnlockCount));

    s_SavedCalls = 0;
    ASSERT_TRUE(s_Harness->Step([] {
        GameProgress::add_Saved(nullptr, &HeardSaved);
        GameProgress::SetInt("cobblecart.test.savedNotice", 3, Cobblecart::kStorageLocal);
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(s_Harness->Step([] { GameProgress::remove_Saved(nullptr, &HeardSaved); }));
    // One automatic save for the one change, however many frames pass.
    EXPECT_EQ(1, s_SavedCalls);
    EXPECT_FALSE(GameProgress::get_Store()->get_IsDirty());
}

// Last: it leaves the boost running. The meter's own edges: a refresh without a source, gains
// queued before the tables apply at their loading and again at a restore, carried points that
// complete the next level at once, and a gain doubled under the boost.
TEST_F(ProgressStartup, TheMetersQueuedGainsRefreshCarriedLevelUpAndBoostedGain)
{
    using Cobblecart::ExperienceSource;
    ExperienceMeter* meter = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { meter = ExperienceMeter::get_Instance(); }));
    ASSERT_NE(nullptr, meter);
    ASSERT_FALSE(Cobblecart::Cooldown::get_IsActive());
    s_Changes.clear();
    s_LevelUps.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<ExperienceChangedEvent>::AddListener(nullptr, &OnMeterChanged);
        Cobblecart::TypedEvent<Cobblecart::LevelUpEvent>::AddListener(nullptr, &OnMeterLevelUp);
        Cobblecart::GameDataTable::SetValue(ExperienceMeter::ExperienceAmountTable, ExperienceMeter::NameOf(ExperienceSource::CollectibleTaken), "15");
        meter->SetProgress(1, 0, -1);
    }));
    ASSERT_EQ(1, meter->get_Level());
    ASSERT_EQ(0, meter->get_Points());

    // No source: nothing gained, the state announced all the same.
    s_Changes.clear();
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(0, meter->AddExperience(ExperienceSource::None)); }));
    ASSERT_EQ(1u, s_Changes.size());
    EXPECT_EQ(0, s_Changes[0].points);
    EXPECT_EQ(100, s_Changes[0].threshold);
    EXPECT_EQ(0, meter->get_Points());

    // Two gains queued: the tables' loading adds both, and a restore adds them once more.
    ASSERT_TRUE(s_Harness->Step([&] {
        ExperienceMeter::QueueExperience({{ExperienceSource::CollectibleTaken, 2}, {ExperienceSource::LevelCompleted, 0}});
        meter->OnDataLoaded();
    }));
    EXPECT_EQ(30, meter->get_Points());
    ASSERT_TRUE(s_Harness->Step([&] { meter->SetProgress(1, 5, -1); }));
    EXPECT_EQ(35, meter->get_Points());

    // 295 over level 1's 100: collected, the 295 carried fill level 2's 250 at once, and the next
    // level-up waits with 45.
    ASSERT_TRUE(s_Harness->Step([&] { meter->AddPoints(360); }));
    EXPECT_EQ(295, meter->get_Overflow());
    ASSERT_TRUE(s_Harness->Step([&] { meter->CollectLevelUp(); }));
    EXPECT_EQ(std::vector<int> {2}, s_LevelUps);
    EXPECT_EQ(2, meter->get_Level());
    EXPECT_TRUE(meter->HasPendingLevelUp());
    EXPECT_EQ(45, meter->get_Overflow());
    EXPECT_EQ(0, meter->get_Points());

    // Under the boost a source worth 15 gives 30.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::Cooldown* boost = Cobblecart::GenericSingleton<Cobblecart::Cooldown>::GetStoredInstance();
        if (boost == nullptr)
            boost = Cobblecart::AddComponentTo<Cobblecart::Cooldown>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestBoost")));
        if (boost->get_CooldownSeconds() <= 0)
            boost->OnTableLoaded();
        boost->OnRewardTime(true, static_cast<std::int32_t>(std::time(nullptr)));
    }));
    ASSERT_TRUE(Cobblecart::Cooldown::get_IsActive());
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(30, meter->AddExperience(ExperienceSource::CollectibleTaken)); }));
    EXPECT_EQ(75, meter->get_Overflow());
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<ExperienceChangedEvent>::RemoveListener(nullptr, &OnMeterChanged);
        Cobblecart::TypedEvent<Cobblecart::LevelUpEvent>::RemoveListener(nullptr, &OnMeterLevelUp);
    }));
}
}
}
