// The game's online services on the player against the cloud fake: the boot signs the player in
// and waits for it, the player's key-value storage keeps a value, and a failed sign-in lets the
// boot go on offline. Each case runs in a process of its own (the services are the process's).
#include "Content/Manifest/Menus.h"
#include "Content/Manifest/Progress.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Testing/CloudServicesFake.h"
#include "Scripts/Binding/CloudSession.h"
#include "Scripts/Binding/PushNotificationsProxy.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/GameBootTesting.h"
#include "Scripts/Game/common/CloudStorage.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/SectionLoader.h"
#include "Scripts/Game/level/GameClock.h"
#include "Scripts/Game/level/GameProgress.h"
#include "Scripts/Game/notify/RemoteNotificationBridge.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace
{
using Cobblecart::CloudStorage;
using Cobblecart::GameServices;
namespace Menus = Manifest::Menus;

std::string s_Stored;
std::string s_Read;
int s_Failures = 0;
void Stored(System::String* key)
{
    s_Stored = key->ToUtf8();
}
void Read(System::String*, System::String* value)
{
    s_Read = value->ToUtf8();
}
void Failed(System::String*, std::int32_t)
{
    ++s_Failures;
}

// The progress store's cloud answers, by kind; -1 and empty until one came.
int s_CloudInt = -1;
int s_CloudBool = -1;
int s_CloudHas = -1;
std::string s_CloudText;
void HeardInt(std::int32_t value)
{
    s_CloudInt = value;
}
void HeardBool(bool value)
{
    s_CloudBool = value ? 1 : 0;
}
void HeardHas(bool value)
{
    s_CloudHas = value ? 1 : 0;
}
void HeardText(const std::string& value)
{
    s_CloudText = value;
}

class GameCloudStartup : public ::testing::Test
{
protected:
    plat::testing::CloudServicesFake backend;
    std::filesystem::path* bundle = nullptr;
    plat::testing::LifecycleHarness* harness = nullptr;

    void Boot()
    {
        mln::IdentitySessionParameters parameters;
        parameters.ServerUrl = backend.ServerUrl();
        parameters.ClientId = backend.ClientId();
        parameters.ClientSecret = backend.ClientSecret();
        parameters.ClientVersion = "1.0.0";
        parameters.BuildId = "test";
        parameters.DistributionChannel = "AppStore";
        GameServices::SetSessionParameters(&parameters);
        bundle = CopyDataSetBundle("/tmp/cobble-cloud-XXXXXX");
        harness = NewGameHarness(*bundle);
        ASSERT_TRUE(BootPlayer(*harness));
    }
    void TearDown() override
    {
        if (harness != nullptr)
            EndPlayer(harness);
        if (bundle != nullptr)
            RemoveBundle(bundle);
        GameServices::SetSessionParameters(nullptr);
    }
    // Frames with a pause after each, for the SDK's answers over the loopback. The bound is in
    // frames, not seconds: the boot's own work between the answers is frames, which a loaded
    // machine makes slower but not fewer.
    bool FramesUntil(const std::function<bool()>& done, int frames = 3000)
    {
        for (int frame = 0; frame < frames && !done(); ++frame)
        {
            if (!harness->Frames(1, 1.0f / 60.0f))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    static bool AtMainMenu()
    {
        return ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()->ToUtf8() == Menus::kMainMenuScene;
    }
};

TEST_F(GameCloudStartup, TheBootSignsANewPlayerInWhoseStorageKeepsAValue)
{
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    EXPECT_TRUE(GameServices::get_IsReady());
    EXPECT_EQ(0, GameServices::get_SignInResult());
    ASSERT_NE(nullptr, GameServices::get_Session());
    const std::string player = GameServices::get_Session()->PlayerId();
    EXPECT_FALSE(player.empty());
    EXPECT_FALSE(backend.PlayerRecord(player).empty());
    ASSERT_TRUE(FramesUntil(AtMainMenu)) << "the boot went on after the sign-in";

    CloudStorage::Set(System::String::New("garage"), System::String::New("rover,crane"), Stored, Failed, nullptr);
    ASSERT_TRUE(FramesUntil([] { return !s_Stored.empty() || s_Failures > 0; }));
    EXPECT_EQ("garage", s_Stored);
    CloudStorage::Get(System::String::New("garage"), Read, Failed);
    ASSERT_TRUE(FramesUntil([] { return !s_Read.empty() || s_Failures > 0; }));
    EXPECT_EQ("rover,crane", s_Read);
    EXPECT_EQ(0, s_Failures);
    EXPECT_TRUE(backend.Problems().empty());
}

TEST_F(GameCloudStartup, AFailedSignInLetsTheBootGoOnOffline)
{
    backend.Override("POST", "sessions/register", 500, "{}", -1);
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    EXPECT_FALSE(GameServices::get_IsReady());
    EXPECT_EQ(GameServices::kRegisterFailed, GameServices::get_SignInResult());
    EXPECT_TRUE(GameServices::get_IsUnavailable());
    EXPECT_EQ(nullptr, GameServices::get_Storage());
    ASSERT_TRUE(FramesUntil(AtMainMenu)) << "the boot went on offline";
    CloudStorage::Get(System::String::New("garage"), Read, Failed);
    ASSERT_TRUE(harness->Frames(5));
    EXPECT_TRUE(s_Read.empty());
    EXPECT_EQ(0, s_Failures);
}
}

TEST_F(GameCloudStartup, TheProgressStoreWritesAndReadsTheCloudByItsLocationBits)
{
    using Cobblecart::GameProgress;
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    // Sends a cloud read, waits for its answer, and again until the answer is the one expected
    // (a write before it may still be on its way).
    const auto readUntil = [&](const std::function<void()>& send, const std::function<bool()>& expected) {
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            send();
            if (!FramesUntil([] { return GameProgress::get_PendingCloudReads() == 0; }))
                return false;
            if (expected())
                return true;
        }
        return false;
    };
    // Both bits: written locally and as its text in the cloud; a local read answers at once.
    GameProgress::SetInt("cloud.count", 3, Cobblecart::kStorageLocal | Cobblecart::kStorageCloud);
    EXPECT_EQ(3, GameProgress::GetInt("cloud.count", 0, Cobblecart::kStorageLocal));
    EXPECT_EQ(3, GameProgress::GetInt("cloud.count", 5, Cobblecart::kStorageLocal | Cobblecart::kStorageCloud, &HeardInt));
    EXPECT_EQ(3, s_CloudInt);
    EXPECT_EQ(0, GameProgress::get_PendingCloudReads());
    s_CloudInt = -1;
    EXPECT_TRUE(readUntil([] { s_CloudInt = -1; EXPECT_EQ(0, GameProgress::GetInt("cloud.count", 5, Cobblecart::kStorageCloud, &HeardInt)); }, [] { return s_CloudInt == 3; }));
    // A cloud read without a callback is not sent.
    EXPECT_TRUE(GameProgress::GetBool("cloud.flag", true, Cobblecart::kStorageCloud));
    EXPECT_EQ(0, GameProgress::get_PendingCloudReads());
    // A bool with the local bit stays local; without it, it goes to the cloud as its text.
    GameProgress::SetBool("cloud.flag", true, 0);
    EXPECT_FALSE(GameProgress::GetBool("cloud.flag", false, Cobblecart::kStorageLocal));
    EXPECT_TRUE(readUntil([] { s_CloudBool = -1; GameProgress::GetBool("cloud.flag", false, Cobblecart::kStorageCloud, &HeardBool); }, [] { return s_CloudBool == 1; }));
    EXPECT_TRUE(readUntil([] { s_CloudText.clear(); GameProgress::GetString("cloud.flag", "none", Cobblecart::kStorageCloud, &HeardText); }, [] { return s_CloudText == "True"; }));
    // A text that is no number gives the caller's default.
    GameProgress::SetString("cloud.word", "yes", Cobblecart::kStorageCloud);
    EXPECT_TRUE(readUntil([] { s_CloudBool = -1; GameProgress::GetBool("cloud.word", true, Cobblecart::kStorageCloud, &HeardBool); }, [] { return s_CloudBool == 1; }));
    EXPECT_TRUE(readUntil([] { s_CloudInt = -1; GameProgress::GetInt("cloud.word", 9, Cobblecart::kStorageCloud, &HeardInt); }, [] { return s_CloudInt == 9; }));
    // A cloud delete leaves the marker: the key reads as absent, the text is the marker.
    GameProgress::DeleteKey("cloud.count", Cobblecart::kStorageCloud);
    EXPECT_TRUE(readUntil([] { s_CloudHas = -1; GameProgress::HasKey("cloud.count", Cobblecart::kStorageCloud, &HeardHas); }, [] { return s_CloudHas == 0; }));
    EXPECT_TRUE(readUntil([] { s_CloudText.clear(); GameProgress::GetString("cloud.count", "none", Cobblecart::kStorageCloud, &HeardText); },
        [] { return s_CloudText == Manifest::Progress::kCloudDeletedMarker; }));
    EXPECT_EQ(3, GameProgress::GetInt("cloud.count", 0, Cobblecart::kStorageLocal));
    EXPECT_TRUE(backend.Problems().empty());
}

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
    const auto quarterFramesUntil = [&](const std::function<bool()>& done) {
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
    EXPECT_EQ("device-token-1", GameServices::get_PushNotifications()->DeviceToken());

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
