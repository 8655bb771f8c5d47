// The server clock across a new start of the player: each phase boots it in a process of its own,
// in order, on one home folder (COBBLE_SCREENS_HOME): timers and the device offset survive a new
// start with the device clock set back. The engine starts once per process, so these phases live
// apart from the screens suite, whose suite boots its own player.
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/screens/GameScreensTesting.h"

#include <cstdlib>

namespace screens_testing
{
namespace game_screens_restart_startup_tests
{
namespace
{
// Both phases on one home folder, each in a process of its own.
class GameScreensRestart : public GameScreensStartup
{
};

TEST_F(GameScreensRestart, FirstStartKeepsATimerAndTheDeviceOffset)
{
    ASSERT_NE(nullptr, std::getenv("COBBLE_SCREENS_HOME"));
    ASSERT_NE(nullptr, LoadLevel());
    s_DeviceSeconds = kServerStart + kZoneSeconds;
    Cobblecart::ServerClock* clock = SyncedClock(kServerStart);
    ASSERT_NE(nullptr, clock);
    ASSERT_TRUE(clock->IsSynced());
    EXPECT_EQ(kZoneSeconds, clock->GetDeviceOffset());
    ASSERT_TRUE(s_Harness->Step([&] {
        clock->AddTimer(System::String::New("chest"), clock->GetGameTime() + 3600, nullptr, nullptr);
        Cobblecart::GameProgress::Save();
    }));
    EXPECT_TRUE(Cobblecart::GameProgress::get_LastSaveSucceeded());
}

TEST_F(GameScreensRestart, SecondStartLoadsTheTimerWithTheDeviceClockSetBack)
{
    ASSERT_NE(nullptr, std::getenv("COBBLE_SCREENS_HOME"));
    ASSERT_NE(nullptr, LoadLevel());
    // A day earlier on the device; the server is 100 seconds on.
    s_DeviceSeconds = kServerStart + kZoneSeconds - 86400;
    Cobblecart::TypedEvent<Cobblecart::TimersLoadedEvent>::AddListener(nullptr, &OnTimersLoaded);
    Cobblecart::ServerClock* clock = SyncedClock(kServerStart + 100);
    Cobblecart::TypedEvent<Cobblecart::TimersLoadedEvent>::RemoveListener(nullptr, &OnTimersLoaded);
    ASSERT_NE(nullptr, clock);
    ASSERT_TRUE(clock->IsLoaded());
    EXPECT_EQ(1, s_TimersLoaded);
    EXPECT_EQ(kZoneSeconds, clock->GetDeviceOffset());
    EXPECT_EQ(kServerStart + 100 + kZoneSeconds, clock->GetGameTimestamp());
    System::String* chest = System::String::New("chest");
    ASSERT_TRUE(clock->HasTimer(chest));
    EXPECT_EQ(kServerStart + kZoneSeconds + 3600, clock->FindTimer(chest)->endTime);
    EXPECT_NEAR(3500.0f, clock->GetTimerSecondsLeft(chest), 1.0f);
}
}
}
}
