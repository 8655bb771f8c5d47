// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Platform/Testing/FunctionRef.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"

namespace cloud_testing
{
namespace game_cloud_push_startup_tests
{
namespace
{
// Push registration keeps asking for a token every 20 s of real time while none was requested;
// a token registers the device. An opened notification before push exists waits in the queue
// until its 60 s delay ran out; once push exists, a payload is reported at once.
TEST_F(GameCloudStartup, PushRegistersTheDeviceAndOpenedNotificationsAreReportedAfterTheirDelay)
{
    using Cobblecart::RemoteNotificationBridge;
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    GameServices* holder = Cobblecart::GenericSingleton<GameServices>::GetStoredInstance();
    ASSERT_NE(nullptr, holder);
    const std::string player = GameServices::get_Session()->PlayerId();
    // The services' creation asked for a token; no plug-in answers here.
    EXPECT_TRUE(holder->get_PushRequested());
    EXPECT_EQ(RemoteNotificationBridge::kRegistering, RemoteNotificationBridge::get_State());
    EXPECT_EQ(nullptr, GameServices::get_PushNotifications());
    EXPECT_EQ("", GameServices::get_PlayerIdentifier()->ToUtf8());

    // Quarter-second frames, for the waits of many game seconds.
    const auto quarterFramesUntil = [&](plat::testing::FunctionRef<bool()> done) {
        for (int frame = 0; frame < 1000 && !done(); ++frame)
        {
            if (!harness->Frames(1, 0.25))
                return false;
        }
        return done();
    };
    // A failed request lets the retry count down and ask again at 0. It counts real time: it goes
    // on while the game is paused.
    holder->OnPushFailed(0, nullptr);
    Cobblecart::GameTime::SetPaused(true);
    ASSERT_TRUE(harness->Frames(30, 0.25));
    Cobblecart::GameTime::SetPaused(false);
    EXPECT_FALSE(holder->get_PushRequested());
    EXPECT_LT(holder->get_PushRetryTimer(), 20.0f);
    EXPECT_GT(holder->get_PushRetryTimer(), 0.0f);
    ASSERT_TRUE(quarterFramesUntil([&] { return holder->get_PushRequested(); }));
    EXPECT_FLOAT_EQ(20.0f, holder->get_PushRetryTimer());

    // Payloads: only an opened one with its id is queued.
    holder->OnNotificationPayload(System::String::New("not json"));
    holder->OnNotificationPayload(System::String::New(R"({"notification_id":"c0","opened":false})"));
    holder->OnNotificationPayload(System::String::New(R"({"opened":true})"));
    EXPECT_EQ(0, holder->get_QueuedClicks());
    holder->OnNotificationPayload(System::String::New(R"({"notification_id":"c1","opened":true})"));
    EXPECT_EQ(1, holder->get_QueuedClicks());

    // The plug-in's token reaches the holder through the dispatcher and registers the device
    // (the SDK removes it instead while the player has alerts switched off).
    plat::DeviceProfile profile = plat::GetDeviceProfile();
    profile.registeredForRemoteNotifications = true;
    profile.notificationAlertSetting = 2;
    plat::SetDeviceProfile(profile);
    RemoteNotificationBridge::OnNativeToken(System::String::New("device-token-1"), true);
    ASSERT_TRUE(FramesUntil([&] { return backend.RegisteredPushTokens(player).count("device-token-1") == 1; }))
        << (backend.Problems().empty() ? std::string() : backend.Problems()[0]);
    ASSERT_NE(nullptr, GameServices::get_PushNotifications());
    EXPECT_EQ("device-token-1", GameServices::get_PushNotifications()->GetDeviceToken());

    // The queued click waits out its delay.
    ASSERT_TRUE(harness->Frames(20));
    EXPECT_EQ(1, holder->get_QueuedClicks());
    EXPECT_TRUE(backend.CampaignFeedback().empty());
    ASSERT_TRUE(quarterFramesUntil([&] { return holder->get_QueuedClicks() == 0; }));
    ASSERT_TRUE(FramesUntil([&] { return backend.CampaignFeedback().size() == 1; }));
    EXPECT_EQ("c1", backend.CampaignFeedback()[0]);

    // With push, an opened notification is reported at once.
    holder->OnNotificationPayload(System::String::New(R"({"notification_id":"c2","opened":true})"));
    EXPECT_EQ(0, holder->get_QueuedClicks());
    ASSERT_TRUE(FramesUntil([&] { return backend.CampaignFeedback().size() == 2; }, 300));
    EXPECT_EQ("c2", backend.CampaignFeedback()[1]);
    EXPECT_TRUE(backend.Problems().empty());
}
}
}
}
