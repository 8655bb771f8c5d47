// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Content/Manifest/Daily.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/daily/DailyChallengeBoard.h"
#include "Scripts/Game/daily/DailyChallengeManager.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/ui/MainMenu.h"

namespace cloud_testing
{
namespace game_cloud_daily_board_startup_tests
{
namespace
{
ZizavEngine::GameObject* ChildNamed(ZizavEngine::GameObject* parent, const char* name)
{
    if (!Cobblecart::IsAlive(parent))
        return nullptr;
    ZizavEngine::Transform* child = parent->get_transform()->Find(System::String::New(name));
    return child != nullptr ? child->get_gameObject() : nullptr;
}

// Signed in to a backend on the device's own machine, whose clock agrees with the device's to the
// second: the game's clock takes its time, the daily challenges are drawn, and the menu's board
// shows their three markers without being pressed.
TEST_F(GameCloudStartup, TheDailyBoardLoadsByItselfOnlineFromABackendWhoseClockAgreesWithTheDevices)
{
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    Cobblecart::MainMenu* menu = WaitForMenu(*harness, {.maxFrames = 3000, .framesAfter = 1});
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(FramesUntil([] {
        Cobblecart::ServerClock* clock = Cobblecart::GenericSingleton<Cobblecart::ServerClock>::GetStoredInstance();
        return Cobblecart::IsAlive(clock) && clock->IsSynced();
    })) << "the game's clock never took the backend's time";
    ASSERT_TRUE(FramesUntil([] {
        Cobblecart::DailyChallengeManager* manager = Cobblecart::GenericSingleton<Cobblecart::DailyChallengeManager>::GetStoredInstance();
        return Cobblecart::IsAlive(manager) && manager->get_IsInitialized();
    }));
    // The daily panel shown, as its menu button shows it (a dialog of the sign-in may lie over the
    // menu here).
    ASSERT_TRUE(harness->Step([&] { menu->dailyPanel->SetActive(true); }));
    auto* board = Cobblecart::GetComponentOf<Cobblecart::DailyChallengeBoard>(ChildNamed(menu->dailyPanel, Manifest::Daily::kBoard));
    ASSERT_NE(nullptr, board);
    EXPECT_TRUE(FramesUntil([&] { return board->get_MarkerCount() == 3; })) << board->get_MarkerCount();
}
}
}
}
