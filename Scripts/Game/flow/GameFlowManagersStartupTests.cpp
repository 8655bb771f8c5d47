// The persistent managers on the boot flow, on the player and the default data set: the context
// flags follow what the player opens, the social login is up on the local SDK, the empty
// persistent singleton is there, and the achievement plug-in's answer finds its object; all of
// them stay across scene loads. Runs in a process of its own.
#include "Scripts/Game/testing/GameShopTesting.h"
#include "Content/Manifest/Boot.h"
#include "Runtime/Scripting/NativeMessageQueue.h"
#include "Scripts/Game/services/NativeMessageBridge.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/leagues/GameCenterManager.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/level/LevelConditions.h"
#include "Scripts/Game/flow/LevelFlowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace game_flow_managers_startup_tests
{
namespace
{
using namespace shop_testing;

std::vector<std::pair<int, bool>> s_Completions;
template<int N>
void Completed(bool success)
{
    s_Completions.emplace_back(N, success);
}

// What the plug-in's report function was given; it answers as the plug-in does, by the manager
// object's name, with the id alone.
std::vector<std::pair<std::string, float>> s_NativeReports;
void ReportThroughPlugin(const char* id, float percent)
{
    s_NativeReports.emplace_back(id, percent);
    QueueNativeSendMessage(Cobblecart::GameCenterManager::kObjectName, "GKReportAchievementCallback", id);
}

std::vector<std::string> s_NativeTexts;
void OnNativeText(const char* text)
{
    s_NativeTexts.emplace_back(text != nullptr ? text : "(null)");
}

// The shop suites' booted player, which starts at the boot scene.
class GameFlowManagersStartup : public GameShopStartup
{
};

// The flag the shop panel's opening code (19) switches on and its closing code (20) off.
constexpr std::int32_t kShopOpenFlag = static_cast<std::int32_t>(Cobblecart::ContextFlag::NoticeOpen);

TEST_F(GameFlowManagersStartup, TheBootFlowCarriesTheContextFlagsTheSocialLoginAndTheAchievementAnswerObjectAcrossScenes)
{
    using Cobblecart::GenericSingleton;
    ASSERT_NE(nullptr, BackToMenu(*s_Harness, kMenuWait));
    Cobblecart::LevelFlowManager* flow = GameFlow();
    ASSERT_NE(nullptr, flow);
    ZizavEngine::GameObject* flowObject = flow->get_gameObject();

    Cobblecart::ContextFlagManager* flags = GenericSingleton<Cobblecart::ContextFlagManager>::GetStoredInstance();
    ASSERT_NE(nullptr, flags);
    EXPECT_EQ(flowObject, flags->get_gameObject());
    EXPECT_TRUE(flags->GetFlag(static_cast<std::int32_t>(Cobblecart::ContextFlag::Always)));
    Cobblecart::FacebookLogin* login = GenericSingleton<Cobblecart::FacebookLogin>::GetInstance();
    ASSERT_NE(nullptr, login);
    EXPECT_EQ(flowObject, login->get_gameObject());
    // The local SDK came up at the login's wake and logs nobody in.
    EXPECT_TRUE(Cobblecart::FacebookLogin::IsInitialized());
    EXPECT_FALSE(Cobblecart::FacebookLogin::IsLoggedIn());
    Cobblecart::PersistentSingleton* empty = GenericSingleton<Cobblecart::PersistentSingleton>::GetStoredInstance();
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(flowObject, empty->get_gameObject());
    ZizavEngine::GameObject* answers = ZizavEngine::GameObject::Find(System::String::New(Cobblecart::GameCenterManager::kObjectName));
    ASSERT_NE(nullptr, answers);
    EXPECT_EQ(flowObject->get_transform(), answers->get_transform()->get_parent());
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::GameCenterManager>(answers));

    // A scene load later: the same managers; opening the shop switches its flag on, closing it off.
    Cobblecart::MainMenu* menu = LoadMainMenu();
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(flags, GenericSingleton<Cobblecart::ContextFlagManager>::GetStoredInstance());
    EXPECT_EQ(login, GenericSingleton<Cobblecart::FacebookLogin>::GetInstance());
    EXPECT_EQ(empty, GenericSingleton<Cobblecart::PersistentSingleton>::GetStoredInstance());
    EXPECT_FALSE(flags->GetFlag(kShopOpenFlag));
    Cobblecart::ShopPanel* panel = nullptr;
    ASSERT_TRUE(OpenShop(menu, panel));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(flags->GetFlag(kShopOpenFlag));
    ASSERT_TRUE(s_Harness->Step([&] { panel->Close(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(flags->GetFlag(kShopOpenFlag));

    // The plug-in answers by the object's name through the native message queue: the waiting
    // completion runs once with the report's result.
    s_Completions.clear();
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::GameCenterManager::AddPending("flow_race", Cobblecart::GameCenterManager::BoolCallback::Bind<&Completed<1>>());
        Cobblecart::GameCenterManager::AddPending("flow_climb", Cobblecart::GameCenterManager::BoolCallback::Bind<&Completed<2>>());
        QueueNativeSendMessage(Cobblecart::GameCenterManager::kObjectName, "GKReportAchievementCallback", "flow_race");
        QueueNativeSendMessage(Cobblecart::GameCenterManager::kObjectName, "GKReportAchievementCallback", "flow_climb|offline");
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_EQ(2u, s_Completions.size());
    EXPECT_EQ(std::make_pair(1, true), s_Completions[0]);
    EXPECT_EQ(std::make_pair(2, false), s_Completions[1]);
    EXPECT_EQ(0, Cobblecart::GameCenterManager::get_PendingCount());
}

// On the phone player a report goes to the plug-in every time, while only the first completion of
// an id waits for the answer: two reports before it run the first completion once.
TEST_F(GameFlowManagersStartup, OnThePhoneAchievementReportsGoToThePluginAndItsAnswerRunsTheFirstCompletionOnce)
{
    using Cobblecart::GameCenterManager;
    ASSERT_NE(nullptr, BackToMenu(*s_Harness, kMenuWait));
    s_Completions.clear();
    s_NativeReports.clear();
    GameCenterManager::set_NativeReport(&ReportThroughPlugin);
    ASSERT_TRUE(s_Harness->Step([] {
        GameCenterManager::ReportProgress(System::String::New("flow_banner"), 100.0f, GameCenterManager::BoolCallback::Bind<&Completed<3>>());
        GameCenterManager::ReportProgress(System::String::New("flow_banner"), 50.0f, GameCenterManager::BoolCallback::Bind<&Completed<4>>());
    }));
    EXPECT_EQ(1, GameCenterManager::get_PendingCount());
    const bool ran = s_Harness->Frames(2);
    GameCenterManager::set_NativeReport(nullptr);
    ASSERT_TRUE(ran);
    EXPECT_EQ((std::vector<std::pair<std::string, float>> {{"flow_banner", 100.0f}, {"flow_banner", 50.0f}}), s_NativeReports);
    EXPECT_EQ((std::vector<std::pair<int, bool>> {{3, true}}), s_Completions);
    EXPECT_EQ(0, GameCenterManager::get_PendingCount());
}

TEST_F(GameFlowManagersStartup, TheBootstrapMakesOneNativeMessageBridgeWhoseMessagesReachTheGamesHandlers)
{
    using Cobblecart::NativeMessageBridge;
    ASSERT_NE(nullptr, BackToMenu(*s_Harness, kMenuWait));
    NativeMessageBridge* bridge = Cobblecart::GenericSingleton<NativeMessageBridge>::GetStoredInstance();
    ASSERT_NE(nullptr, bridge);
    EXPECT_EQ(Manifest::Boot::kNativeBridgeObject, Text(bridge->get_gameObject()->get_name()));
    // The boot scene again: its bootstrap makes no second bridge, and the first one stays.
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kBootScene));
    ASSERT_EQ(1u, AllOf<NativeMessageBridge>().size());
    EXPECT_EQ(bridge, AllOf<NativeMessageBridge>()[0]);
    ASSERT_NE(nullptr, BackToMenu(*s_Harness, kMenuWait));
    EXPECT_EQ(bridge, Cobblecart::GenericSingleton<NativeMessageBridge>::GetStoredInstance());

    // A message the native side sends by the object's name reaches the game's handler.
    s_NativeTexts.clear();
    Cobblecart::NativeMessageHandler* handler = Cobblecart::NativeTextTarget::Wrap(&OnNativeText);
    ASSERT_TRUE(s_Harness->Step([&] {
        NativeMessageBridge::add_OnMessage(handler);
        QueueNativeSendMessage(Manifest::Boot::kNativeBridgeObject, "OnNativeMessage", "hello from the shell");
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] { NativeMessageBridge::remove_OnMessage(handler); }));
    EXPECT_EQ(std::vector<std::string> {"hello from the shell"}, s_NativeTexts);
}
}
}
