// The experience meter and the main menu's level gate on the player and the default data set:
// with the daily button tuned to open at level 3, the menu shows its locked plate with the level
// needed; points fill the levels of the remote threshold table, a full level waits until its
// level-up is collected, and the button comes once level 3 is collected. Runs in a process of
// its own.
#include "Content/Manifest.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameBootTesting.h"
#include "Scripts/Game/GameTesting.h"
#include "Scripts/Game/common/EventChannel.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/GameDataTable.h"
#include "Scripts/Game/level/GameProgress.h"
#include "Scripts/Game/level/LevelFlowManager.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/progress/RemoteTunedValue.h"
#include "Scripts/Game/ui/MainMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
        // The remote tuning: levels 2 and 3 take 100 and 250 points; the daily button opens at 3.
        Cobblecart::GameDataTable::SetValue(ExperienceMeter::kThresholdTable, "2", "100");
        Cobblecart::GameDataTable::SetValue(ExperienceMeter::kThresholdTable, "3", "250");
        Cobblecart::GameDataTable::SetValue(ExperienceMeter::kThresholdTable, "x", "7");
        Cobblecart::GameDataTable::SetValue(Cobblecart::RemoteTunedValue::kTunedValueTable, Counters::kDailyGateKey, "3");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootPlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    static Cobblecart::MainMenu* WaitForMenu()
    {
        for (int frame = 0; frame < 1500; ++frame)
        {
            Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
            const std::string scene = ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()->ToUtf8();
            if (scene == Manifest::Menus::kMainMenuScene && flow != nullptr && flow->get_PendingState() == Cobblecart::kFlowNone)
            {
                plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::MainMenu>());
                if (found != nullptr && found->Length() > 0)
                    return s_Harness->Frames(2) ? plat::do2rur::As<Cobblecart::MainMenu>((*found)[0]) : nullptr;
            }
            if (!s_Harness->Frames(1))
                return nullptr;
            Thread::Sleep(0.0002);
        }
        return nullptr;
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
    Cobblecart::MainMenu* menu = WaitForMenu();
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

    Cobblecart::EventChannel<ExperienceChangedEvent>::AddListener(nullptr, &OnMeterChanged);
    Cobblecart::EventChannel<Cobblecart::LevelUpEvent>::AddListener(nullptr, &OnMeterLevelUp);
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
    EXPECT_EQ(3, Cobblecart::GameProgress::GetInt(ExperienceMeter::kLevelKey, 0));
    EXPECT_EQ(20, Cobblecart::GameProgress::GetInt(ExperienceMeter::kPointsKey, 0));
    EXPECT_EQ(-1, Cobblecart::GameProgress::GetInt(ExperienceMeter::kOverflowKey, 0));
    Cobblecart::EventChannel<ExperienceChangedEvent>::RemoveListener(nullptr, &OnMeterChanged);
    Cobblecart::EventChannel<Cobblecart::LevelUpEvent>::RemoveListener(nullptr, &OnMeterLevelUp);
}
}
