// The boot scene's lasting helpers on the player and the default data set: the busy indicator
// stays hidden until a busy period opens, then shows and turns its wheel, in whatever scene is
// up; the web view bridge waits under the level flow for the plugin's messages by its name.
#include "Content/Manifest/menus/BusySpinner.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/WebPages.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Scripting/NativeMessageQueue.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/screens/BusySpinner.h"
#include "Scripts/Game/screens/WebViewBridge.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace game_boot_helpers_startup_tests
{
namespace
{
namespace Busy = Manifest::BusySpinner;
namespace Menus = Manifest::Menus;
using Cobblecart::IsAlive;

// What the bridge's event delivered, in order.
std::vector<std::pair<int, std::string>> s_Changes;
void RecordChange(std::int32_t code, System::String* text)
{
    s_Changes.emplace_back(code, Text(text));
}

// The turn of a rotation about the view axis, in degrees.
float TurnOf(const ZizavEngine::Quaternion& q)
{
    return 2.0f * std::atan2(q.z, q.w) * 57.29578f;
}

class GameBootHelpersStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-boothelpers-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameBootHelpersStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameBootHelpersStartup::s_Harness = nullptr;

TEST_F(GameBootHelpersStartup, TheBootsBusyIndicatorOutlivesTheBootAndShowsAndTurnsWhileABusyPeriodIsOpen)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    // Back to a freshly loaded menu: the indicator is still the boot's one, and only one.
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    std::vector<Cobblecart::BusySpinner*> spinners = AllOf<Cobblecart::BusySpinner>();
    ASSERT_EQ(1u, spinners.size()) << "the game keeps no single busy indicator";
    Cobblecart::BusySpinner* spinner = spinners[0];
    EXPECT_EQ(Busy::kObject, Text(spinner->get_gameObject()->get_name()));
    ASSERT_TRUE(IsAlive(spinner->spinTarget));
    ZizavEngine::Transform* wheel = spinner->spinTarget;
    EXPECT_EQ(Busy::kWheel, Text(wheel->get_gameObject()->get_name()));
    EXPECT_EQ(spinner->get_transform(), wheel->get_parent());
    auto* look = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(wheel->get_gameObject());
    ASSERT_TRUE(IsAlive(look)) << "the wheel draws nothing";
    ASSERT_NE(nullptr, spinner->speedCurve);
    EXPECT_EQ(720.0f, spinner->degreesPerSecond);
    // Nothing is busy yet: hidden, and the wheel stands still.
    EXPECT_FALSE(look->get_enabled());
    EXPECT_FALSE(spinner->isVisible);
    EXPECT_EQ(0, spinner->busyCount);
    float restTurn = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] { restTurn = TurnOf(wheel->get_localRotation()); }));
    ASSERT_TRUE(s_Harness->Frames(3));
    float turn = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] { turn = TurnOf(wheel->get_localRotation()); }));
    EXPECT_EQ(restTurn, turn);

    const auto send = [&](std::initializer_list<int> codes) {
        return s_Harness->Step([&] {
            for (int code : codes)
                Cobblecart::TypedEvent<Cobblecart::BusyStateEvent>::Send(Cobblecart::BusyStateEvent {code});
        });
    };
    ASSERT_TRUE(send({1}));
    EXPECT_TRUE(look->get_enabled());
    EXPECT_TRUE(spinner->isVisible);
    // One frame turns the wheel clockwise (about the back axis) by the frame's step times the
    // speed curve at the new phase times 720 degrees.
    float phase = 0.0f, before = 0.0f, after = 0.0f, dt = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] { before = TurnOf(wheel->get_localRotation()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        after = TurnOf(wheel->get_localRotation());
        dt = Cobblecart::GameTime::get_DeltaTime();
        phase = spinner->phase;
    }));
    ASSERT_GT(dt, 0.0f);
    float factor = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] { factor = spinner->speedCurve->Evaluate(phase); }));
    EXPECT_GE(factor, Busy::kSpeedKeys[0][1] - 1e-4f);
    EXPECT_NEAR(-720.0f * dt * factor, after - before, 0.05f);
    // A second period opens inside the first and closes: the first is still open, so the
    // indicator stays shown and keeps turning.
    ASSERT_TRUE(send({3, 4}));
    EXPECT_TRUE(look->get_enabled());
    EXPECT_TRUE(spinner->isVisible);
    EXPECT_EQ(1, spinner->busyCount);
    ASSERT_TRUE(s_Harness->Step([&] { before = TurnOf(wheel->get_localRotation()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { after = TurnOf(wheel->get_localRotation()); }));
    EXPECT_NE(before, after) << "the indicator stands still while a period is open";
    // The last period closes: hidden again, and still.
    ASSERT_TRUE(send({2}));
    EXPECT_FALSE(look->get_enabled());
    EXPECT_FALSE(spinner->isVisible);
    EXPECT_EQ(0, spinner->busyCount);
}

TEST_F(GameBootHelpersStartup, TheWebViewBridgeWaitsUnderTheFlowForThePluginsMessagesByItsName)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    std::vector<Cobblecart::WebViewBridge*> bridges = AllOf<Cobblecart::WebViewBridge>();
    ASSERT_EQ(1u, bridges.size()) << "the game keeps no single web view bridge";
    Cobblecart::WebViewBridge* bridge = bridges[0];
    EXPECT_EQ(bridge, Cobblecart::GenericSingleton<Cobblecart::WebViewBridge>::GetStoredInstance());
    EXPECT_EQ(Manifest::WebPages::kBridgeObject, Text(bridge->get_gameObject()->get_name()));
    Cobblecart::LevelFlowManager* flow = GameFlow();
    ASSERT_TRUE(IsAlive(flow));
    EXPECT_EQ(flow->get_transform(), bridge->get_transform()->get_parent());
    EXPECT_FALSE(bridge->get_Visible());

    s_Changes.clear();
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::WebViewBridge::add_Changed(Cobblecart::WebViewBridge::ChangedHandler::Bind<&RecordChange>()); }));
    // The plugin answers through the native message queue, by the receiver name it was given.
    const std::string receiver = std::string(Manifest::WebPages::kBridgeObject) + Manifest::WebPages::kReceiverSuffix;
    QueueNativeSendMessage(receiver.c_str(), "OnShown", "News");
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(bridge->get_Visible());
    QueueNativeSendMessage(receiver.c_str(), "OnHidden", "Closed");
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(bridge->get_Visible());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::WebViewBridge::remove_Changed(Cobblecart::WebViewBridge::ChangedHandler::Bind<&RecordChange>()); }));
    EXPECT_EQ((std::vector<std::pair<int, std::string>> {{1, "News"}, {0, "Closed"}}), s_Changes);
}
}
}
