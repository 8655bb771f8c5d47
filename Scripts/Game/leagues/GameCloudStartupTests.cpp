// The game's online services on the player against the cloud fake: the boot signs the player in
// and waits for it, the player's key-value storage keeps a value, the terms of service are asked
// for until accepted, a scheduled erasure is shown and cancelled, and a failed sign-in lets the
// boot go on offline, and the game's ad placements and the promotion panel's content come from the
// session's ads service. Each case runs in a process of its own (the services are the process's).
#include "Content/Manifest/Analytics.h"
#include "Content/Manifest/Credits.h"
#include "Content/Manifest/Level.h"
#include "Content/Manifest/Menus.h"
#include "Content/Manifest/Progress.h"
#include "Content/Manifest/Promo.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/OpenURL.h"
#include "Platform/UI/Screen.h"
#include "Tessel/util/JSON.h"
#include "Platform/UI/Touch.h"
#include "Platform/Media/MediaClipWriter.h"
#include "Platform/Core/ScreenLayers.h"
#include "Platform/Testing/CloudServicesFake.h"
#include "Platform/Testing/LocalHttpServer.h"
#include "Platform/UI/AlertView.h"
#include "Scripts/Binding/CloudSession.h"
#include "Content/Manifest/Social.h"
#include "Scripts/Binding/PushNotificationsProxy.h"
#include "Scripts/Binding/SecureText.h"
#include "Scripts/Binding/ErasureDialogProxy.h"
#include "Scripts/Binding/TosDialogProxy.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/boot/BackendLinkWrapper.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Tessel/util/RegistryAccessor.h"
#include "mln/ads/WebViewController.h"
#include "mln/ads/AdsUtils.h"
#include "Platform/WebView/WebPage.h"
#include "Platform/GLES/FrameCapture.h"
#include "mln/erasure/PrivacyWeb.h"
#include "mln/session/Session.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/PromoTesting.h"
// After the boot helpers: the preferences need the runtime's exception class.
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/CloudStorage.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/SectionLoader.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/promo/PromoHost.h"
#include "Scripts/Game/promo/PromoPanel.h"
#include "Scripts/Game/screens/CreditsRoll.h"
#include "Scripts/Game/ui/Localization.h"
#include "mln/core/Utils.h"
#include "mln/session/IdentitySessionBase.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/notify/RemoteNotificationBridge.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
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

// The network time's answer: -1 until one came, 0 for a failure.
std::int64_t s_ServerSeconds = -1;

// Whether the internet check finds the services reachable.
bool s_Online = true;
void ScriptedReachability(System::Object* target, Cobblecart::InternetCheck::Answer answer)
{
    answer(target, s_Online);
}

// A Facebook SDK logged in (or not) to one account.
class ScriptedSocialSdk : public Cobblecart::SocialSdk
{
public:
    void Init(System::Object* target, Done done) override { done(target); }
    bool IsInitialized() override { return true; }
    bool IsLoggedIn() override { return loggedIn; }
    void LogIn(const std::vector<std::string>&, System::Object* target, LoginDone done) override { done(target, loggedIn); }
    void LogOut() override { loggedIn = false; }
    void GraphGet(const std::string&, System::Object*, GraphDone) override {}
    std::string AccessToken() override { return token; }
    std::string UserId() override { return userId; }
    bool loggedIn = false;
    std::string token;
    std::string userId;
};

class GameCloudStartup : public ::testing::Test
{
protected:
    plat::testing::CloudServicesFake backend;
    std::filesystem::path* bundle = nullptr;
    plat::testing::LifecycleHarness* harness = nullptr;

    mln::IdentitySessionParameters Parameters() const
    {
        mln::IdentitySessionParameters parameters;
        parameters.ServerUrl = backend.ServerUrl();
        parameters.ClientId = backend.ClientId();
        parameters.ClientSecret = backend.ClientSecret();
        parameters.ClientVersion = "1.0.0";
        parameters.BuildId = "test";
        parameters.DistributionChannel = "AppStore";
        return parameters;
    }
    void SetUp() override
    {
        s_Online = true;
        Cobblecart::InternetCheck::set_Provider(&ScriptedReachability);
        // The game backend links each cloud player to a backend player of its own.
        Cobblecart::BackendLinkWrapper::set_Linker([](const Cobblecart::BackendClient& client, std::function<void(const std::string&)> answer) {
            answer("backend-" + client.get_SessionPlayerId());
        });
    }
    // The services end and start again, as at a new start of the game, and sign in anew.
    bool RestartServices()
    {
        GameServices::Shutdown();
        GameServices::Initialize(Parameters());
        GameServices::BeginSignIn();
        return FramesUntil([] { return GameServices::get_IsSignInOver(); });
    }
    static std::string StoredToken() { return MlnBinding::SecureText::Read(Manifest::Social::kRefreshTokenKey); }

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
        ASSERT_TRUE(LaunchPlayer(*harness));
    }
    void TearDown() override
    {
        if (harness != nullptr)
            EndPlayer(harness);
        if (bundle != nullptr)
            RemoveBundle(bundle);
        GameServices::SetSessionParameters(nullptr);
        Cobblecart::InternetCheck::set_Provider(nullptr);
        Cobblecart::BackendLinkWrapper::set_Linker(nullptr);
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
    const std::string configuration = R"({"offers": true})";
    backend.SetAppConfiguration(configuration);
    backend.SetClockOffsetSeconds(600);
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    // The services made for the session fetched the remote configuration.
    ASSERT_NE(nullptr, GameServices::get_AppConfiguration());
    EXPECT_TRUE(FramesUntil([&] { return GameServices::get_RemoteConfiguration() == configuration; }));
    // And the network time: the game's clock asks it for the cloud's signed time.
    ASSERT_NE(nullptr, GameServices::get_NetworkTime());
    s_ServerSeconds = -1;
    GameServices::get_NetworkTime()->Sync(
        nullptr, [](System::Object*, std::int64_t seconds) { s_ServerSeconds = seconds; },
        [](System::Object*, std::int32_t, const std::string&) { s_ServerSeconds = 0; });
    ASSERT_TRUE(FramesUntil([] { return s_ServerSeconds >= 0; }));
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(static_cast<double>(now + 600), static_cast<double>(s_ServerSeconds), 60.0);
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

// The sign-in of a new player registers it, stores its refresh token once and links it to the
// backend; the next start restores the same player; an offline start ends with its code and keeps
// the last backend player; an identity of the older service is migrated.
TEST_F(GameCloudStartup, TheSignInRegistersRestoresMigratesOrGoesOnOfflineWithTheLastBackendPlayer)
{
    using Cobblecart::BackendClient;
    using Cobblecart::GameProgress;
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    const std::string first = GameServices::get_Session()->PlayerId();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(1, GameServices::get_SignInMode());
    const std::string token = StoredToken();
    EXPECT_EQ(GameServices::get_Session()->RefreshToken(), token);
    EXPECT_FALSE(token.empty());
    // The backend's player is kept in the client, the progress store, the preferences and the
    // cloud player's private data.
    const std::string backendPlayer = "backend-" + first;
    EXPECT_EQ(backendPlayer, BackendClient::get_Instance().get_PlayerId());
    EXPECT_EQ(first, BackendClient::get_Instance().get_SessionPlayerId());
    EXPECT_EQ(backendPlayer, GameProgress::get_BackendPlayer());
    EXPECT_EQ(backendPlayer, ZizavEngine::PlayerPrefs::GetString(System::String::New(Manifest::Social::kBackendPlayerKey), System::String::New(""))->ToUtf8());
    EXPECT_NE(std::string::npos, backend.PlayerRecord(first).find(backendPlayer)) << backend.PlayerRecord(first);
    EXPECT_EQ(backendPlayer, GameServices::get_Session()->PrivateValue(Manifest::Social::kBackendPrivateKey));
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    // A token an older release left among the preferences moves to the secure storage.
    System::String* tokenKey = System::String::New(Manifest::Social::kRefreshTokenKey);
    ASSERT_TRUE(MlnBinding::SecureText::Write(Manifest::Social::kRefreshTokenKey, ""));
    ZizavEngine::PlayerPrefs::SetString(tokenKey, System::String::New(token.c_str()));
    EXPECT_EQ(token, GameServices::ReadStoredToken());
    EXPECT_EQ(token, StoredToken());
    EXPECT_EQ("none", ZizavEngine::PlayerPrefs::GetString(tokenKey, System::String::New("none"))->ToUtf8());

    // The next start restores the stored session: the same player, the token kept as it was.
    ASSERT_TRUE(RestartServices());
    ASSERT_TRUE(GameServices::get_IsReady());
    EXPECT_EQ(first, GameServices::get_Session()->PlayerId());
    EXPECT_EQ(token, StoredToken());
    EXPECT_EQ(backendPlayer, GameProgress::get_BackendPlayer());

    // Offline: the attempt ends with its code, and the stored backend player is the one played.
    s_Online = false;
    GameProgress::set_BackendPlayer("");
    ASSERT_TRUE(RestartServices());
    EXPECT_FALSE(GameServices::get_IsReady());
    EXPECT_EQ(GameServices::kOffline, GameServices::get_SignInResult());
    EXPECT_EQ(backendPlayer, GameProgress::get_BackendPlayer());
    EXPECT_EQ("", GameServices::get_PlayerIdentifier()->ToUtf8());

    // With no session to restore, an identity of the older service becomes the player.
    s_Online = true;
    GameServices::Shutdown();
    mln::removeSessionRefreshToken();
    {
        util::RegistryAccessor framework(true);
        framework.registry()["cloud"]["ValmoIdentityRefreshToken"] = backend.AddIdentity();
    }
    const std::size_t registrations = backend.RequestsTo("sessions/register").size();
    GameServices::Initialize(Parameters());
    GameServices::BeginSignIn();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady()) << GameServices::get_SignInResult();
    EXPECT_EQ(1u, backend.RequestsTo("sessions/migrate").size());
    EXPECT_EQ(registrations, backend.RequestsTo("sessions/register").size());
    const std::string migrated = GameServices::get_Session()->PlayerId();
    EXPECT_FALSE(migrated.empty());
    EXPECT_NE(first, migrated);
    EXPECT_EQ("backend-" + migrated, BackendClient::get_Instance().get_PlayerId());
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}

// A logged-in Facebook account is linked to the new player and the stored token cleared; a
// further session's player finds the account taken and signs in as the player it belongs to;
// logging out of Facebook makes a new session of the stored token (none: a new player).
TEST_F(GameCloudStartup, AFacebookLoginLinksTheAccountOrSignsInAsThePlayerItBelongsTo)
{
    ScriptedSocialSdk social;
    social.loggedIn = true;
    social.token = "fb-token-1";
    social.userId = "fb-user-1";
    backend.SetFacebookUser(social.token, social.userId);
    Cobblecart::SocialSdk::set_Current(&social);
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady()) << GameServices::get_SignInResult();
    const std::string owner = GameServices::get_Session()->PlayerId();
    EXPECT_EQ(owner, backend.PlayerIdOfNetwork("facebook", social.userId));
    EXPECT_EQ(2, GameServices::get_SignInMode());
    EXPECT_EQ("", StoredToken());
    EXPECT_EQ(social.token, Cobblecart::BackendClient::get_Instance().get_NetworkToken());
    EXPECT_EQ(social.userId, Cobblecart::BackendClient::get_Instance().get_NetworkUserId());
    EXPECT_EQ("backend-" + owner, Cobblecart::BackendClient::get_Instance().get_PlayerId());

    // No stored token: the new session registers another player, whose link of the account is
    // refused, so the session logs in with the account and is its owner's again.
    const std::size_t registrations = backend.RequestsTo("sessions/register").size();
    ASSERT_TRUE(harness->Step([] { GameServices::RestartSession(); }));
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsReady(); }));
    EXPECT_EQ(registrations + 1, backend.RequestsTo("sessions/register").size());
    EXPECT_EQ(1u, backend.RequestsTo("sessions/login").size());
    EXPECT_EQ(owner, GameServices::get_Session()->PlayerId());
    EXPECT_EQ(2, GameServices::get_SignInMode());
    EXPECT_EQ("backend-" + owner, Cobblecart::BackendClient::get_Instance().get_PlayerId());

    // Logging out of Facebook: a new session, and with no stored token a new player without it.
    ASSERT_TRUE(harness->Step([&] {
        social.loggedIn = false;
        Cobblecart::TypedEvent<Cobblecart::SocialLoggedOutEvent>::Send(Cobblecart::SocialLoggedOutEvent {});
    }));
    EXPECT_FALSE(GameServices::get_IsReady());
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsReady(); }));
    const std::string fresh = GameServices::get_Session()->PlayerId();
    EXPECT_NE(owner, fresh);
    EXPECT_EQ(1, GameServices::get_SignInMode());
    EXPECT_EQ("backend-" + fresh, Cobblecart::BackendClient::get_Instance().get_PlayerId());
    EXPECT_EQ(GameServices::get_Session()->RefreshToken(), StoredToken());
    Cobblecart::SocialSdk::set_Current(nullptr);
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}

// After the sign-in the terms of service are asked for; reading them (the terms button) brings
// them back, and accepting records the answer with the cloud and ends the asking.
TEST_F(GameCloudStartup, TheTermsOfServiceComeBackAfterTheSignInUntilThePlayerAcceptsThem)
{
    backend.SetConsents(R"([{"consentId": "tos", "version": "4", "consent": {"sections": [
        {"id": "title", "text": "Terms of service"}, {"id": "body", "text": "Cobblecart's terms."},
        {"id": "button-accept", "text": "Accept"}, {"id": "button-tos", "text": "Read them", "url": "https://terms.example/"}]}}])");
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    GameServices* holder = Cobblecart::GenericSingleton<GameServices>::GetStoredInstance();
    ASSERT_NE(nullptr, holder);
    auto shown = [] {
        auto visible = plat::ui::AlertView::Visible();
        return visible.empty() ? nullptr : visible.back();
    };
    ASSERT_TRUE(FramesUntil([&] { return shown() != nullptr; }));
    auto first = shown();
    EXPECT_EQ("Terms of service", first->Title());
    EXPECT_EQ("Cobblecart's terms.", first->Message());
    EXPECT_EQ((std::vector<std::string> {"Accept", "Read them"}), first->Buttons());
    EXPECT_FALSE(holder->get_TermsAccepted());

    ASSERT_TRUE(harness->Step([&] { ASSERT_TRUE(first->TapButton(1)); }));
    ASSERT_TRUE(FramesUntil([&] { return shown() != nullptr; })) << "the terms came back after reading them";
    EXPECT_NE(first, shown());
    EXPECT_FALSE(holder->get_TermsAccepted());
    const std::string player = GameServices::get_Session()->PlayerId();
    EXPECT_EQ("", backend.ConsentAnswer(player, "tos"));

    ASSERT_TRUE(harness->Step([&] { ASSERT_TRUE(shown()->TapButton(0)); }));
    ASSERT_TRUE(FramesUntil([&] { return holder->get_TermsAccepted(); }));
    EXPECT_EQ("YES", backend.ConsentAnswer(player, "tos"));
    ASSERT_TRUE(harness->Frames(10));
    EXPECT_EQ(nullptr, shown()) << "accepted terms are not asked again";
    EXPECT_EQ(2, GameServices::get_TermsDialog()->GetTosState());
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}

// A player whose account erasure is scheduled is shown its date after the sign-in; the button
// cancels the erasure with the cloud and the holder stops waiting.
TEST_F(GameCloudStartup, AScheduledErasureIsShownAfterTheSignInAndItsButtonCancelsIt)
{
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    GameServices* holder = Cobblecart::GenericSingleton<GameServices>::GetStoredInstance();
    ASSERT_NE(nullptr, holder);
    // Nothing scheduled: no dialog, and the holder is not kept waiting.
    ASSERT_TRUE(FramesUntil([&] { return !holder->get_ErasureBusy(); }));
    EXPECT_TRUE(plat::ui::AlertView::Visible().empty());
    const std::string player = GameServices::get_Session()->PlayerId();
    // 2031-01-02 10:00 UTC.
    backend.SetErasure(player, "SCHEDULED", 1925114400000LL);

    ASSERT_TRUE(RestartServices());
    ASSERT_EQ(player, GameServices::get_Session()->PlayerId());
    ASSERT_TRUE(FramesUntil([] { return !plat::ui::AlertView::Visible().empty(); }));
    auto alert = plat::ui::AlertView::Visible().back();
    EXPECT_NE(std::string::npos, alert->Title().find("will be erased on")) << alert->Title();
    EXPECT_NE(std::string::npos, alert->Title().find("2031")) << alert->Title();
    EXPECT_EQ((std::vector<std::string> {"Cancel Erasure"}), alert->Buttons());
    EXPECT_TRUE(holder->get_ErasureBusy());
    ASSERT_TRUE(harness->Step([&] { ASSERT_TRUE(alert->TapButton(0)); }));
    ASSERT_TRUE(FramesUntil([&] { return !holder->get_ErasureBusy(); }));
    EXPECT_EQ("", backend.ErasureState(player));
    EXPECT_FALSE(GameServices::get_ErasureDialog()->GetErasureCompleted());
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}

TEST_F(GameCloudStartup, TheGamesAnalyticsEventsReachTheCloudsGathererFromTheServicesOfTheSession)
{
    using Cobblecart::CloudAnalytics;
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    ASSERT_NE(nullptr, GameServices::get_Analytics());
    EXPECT_TRUE(GameServices::get_Analytics()->get_IsForService());
    const std::string player = GameServices::get_Session()->PlayerId();
    auto received = [&](const std::string& name) {
        for (const auto& event : backend.AnalyticsEvents())
        {
            if (event.name == name)
                return true;
        }
        return false;
    };
    // The level scene's analytics reporter logs its start-up events once the proxy exists; they
    // go in the dispatcher's first pass.
    ASSERT_TRUE(harness->Step([] { ZizavEngine::SceneManagement::SceneManager::LoadSceneAsync(System::String::New(Manifest::Level::kSceneName)); }));
    ASSERT_TRUE(FramesUntil([&] { return received(Manifest::Analytics::kPlayStartEvent); }, 20000));
    const auto events = backend.AnalyticsEvents();
    EXPECT_EQ("session_started", events.front().name);
    EXPECT_EQ("0", events.front().parameters.at("session_id"));
    EXPECT_TRUE(received(Manifest::Analytics::kStartUpEvent));
    for (const auto& event : events)
    {
        EXPECT_EQ(player, event.playerId) << event.name;
        EXPECT_FALSE(event.timestamp.empty()) << event.name;
    }
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];

    // Going to the background saves the session's number; a new start of the services continues
    // it, and the old proxy forwards nothing more.
    GameServices::Pause(true);
    GameServices::Pause(false);
    Cobblecart::CloudAnalyticsProxy* before = GameServices::get_Analytics();
    ASSERT_TRUE(RestartServices());
    ASSERT_NE(nullptr, GameServices::get_Analytics());
    EXPECT_NE(before, GameServices::get_Analytics());
    EXPECT_NE(nullptr, CloudAnalytics::GetService());
    before->Log(System::String::New("from_the_old_proxy"));
    GameServices::get_Analytics()->Log(System::String::New("from_the_new_proxy"));
    // Thirty events wake the dispatcher before its interval.
    for (int i = 0; i < 30; ++i)
        GameServices::get_Analytics()->Log(System::String::New("tap"));
    ASSERT_TRUE(FramesUntil([&] { return received("from_the_new_proxy"); }, 20000));
    EXPECT_FALSE(received("from_the_old_proxy"));
    bool continued = false;
    for (const auto& event : backend.AnalyticsEvents())
        continued = continued || (event.name == "session_started" && event.parameters.at("session_id") == "1");
    EXPECT_TRUE(continued);
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}

// The analytics dispatcher's timing in the player, on the harness's stepped clock: in the first
// minute after its first start a pass comes every 10 s, after it every 60 s, and the queue's
// thirtieth push wakes a pass at once with the clock standing still; the gatherer receives every
// event once, in order.
TEST_F(GameCloudStartup, TheGamesAnalyticsPassesComeEveryTenSecondsInTheFirstMinuteThenEveryMinuteAndEveryThirtiethEventWakesOne)
{
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_NE(nullptr, GameServices::get_Analytics());
    const std::string gatherer = "/gatherer/1/events/apps/" + backend.ClientId();
    const auto uploads = [&] { return backend.RequestsTo(gatherer).size(); };
    const auto received = [&](const std::string& name) {
        const auto events = backend.AnalyticsEvents();
        return std::count_if(events.begin(), events.end(), [&](const auto& event) { return event.name == name; });
    };
    // Run-loop turns with the clock standing: the dispatcher's thread and the backend go on in
    // real time. True once `done`; false after `seconds` of real time.
    const auto standingUntil = [&](const std::function<bool()>& done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            if (!harness->RunTurns(1))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    // Frames of a tenth of a second until the clock reads `until`.
    const auto clockTo = [&](double until) {
        while (harness->Clock().Now() < until)
        {
            if (!harness->Frames(1, std::min(0.1, until - harness->Clock().Now() + 1e-6)))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    const auto log = [](const std::string& name) { GameServices::get_Analytics()->Log(System::String::New(name.c_str())); };
    // The dispatcher's thread is back in its wait, the time of its next pass fixed: the gatherer
    // has an upload before the thread has ended its pass, and frames stepped in between would
    // move that time on. It is the only wait on the clock in the player.
    const auto waiting = [&] { return standingUntil([] { return plat::ClockMovedListenerCount() == 1; }, 20.0); };
    // Every event pushed so far has reached the gatherer and no pass is under way; the next push
    // is not a thirtieth (a filler event takes that one).
    const auto settled = [&] {
        size_t count = backend.AnalyticsEvents().size();
        EXPECT_TRUE(waiting()) << "the dispatcher did not go back to its wait";
        standingUntil([] { return false; }, 0.3);
        EXPECT_EQ(count, backend.AnalyticsEvents().size()) << "events arrived with the clock standing";
        if (count % 30 == 29)
        {
            log("filler");
            EXPECT_TRUE(standingUntil([&] { return backend.AnalyticsEvents().size() == count + 1; }, 20.0));
            EXPECT_TRUE(waiting()) << "the dispatcher did not go back to its wait";
            ++count;
        }
        return count;
    };

    // With the clock standing, pushes short of the queue's thirtieth wait; the thirtieth wakes a
    // pass at once, after which the thread waits its interval from the clock's time now.
    std::vector<std::string> mine;
    const auto wake = [&](const std::string& prefix) {
        const size_t count = settled();
        const size_t pushes = 30 - count % 30;
        for (size_t i = 0; i + 1 < pushes; ++i)
            log(mine.emplace_back(prefix + std::to_string(i)));
        EXPECT_FALSE(standingUntil([&] { return backend.AnalyticsEvents().size() > count; }, 0.5)) << "sent before the thirtieth push";
        log(mine.emplace_back(prefix + std::to_string(pushes - 1)));
        EXPECT_TRUE(standingUntil([&] { return backend.AnalyticsEvents().size() == count + pushes; }, 20.0)) << "the thirtieth push woke no pass";
        EXPECT_EQ(0u, backend.AnalyticsEvents().size() % 30);
    };
    // One event whose pass is due `interval` seconds from the clock's time now.
    const auto sentAfter = [&](const std::string& name, double interval) {
        ASSERT_TRUE(waiting()) << "the dispatcher did not go back to its wait";
        const double now = harness->Clock().Now();
        const size_t before = uploads();
        log(mine.emplace_back(name));
        for (double early : {10.0, interval})
        {
            if (early > interval - 0.3)
                continue;
            ASSERT_TRUE(clockTo(now + early - 0.3));
            EXPECT_FALSE(standingUntil([&] { return received(name) > 0; }, 0.3)) << name << " sent before " << early << " s";
        }
        ASSERT_TRUE(clockTo(now + interval - 0.3));
        EXPECT_FALSE(standingUntil([&] { return received(name) > 0; }, 0.3)) << name << " sent before its " << interval << " s";
        ASSERT_TRUE(clockTo(now + interval + 0.2));
        ASSERT_TRUE(standingUntil([&] { return received(name) > 0; }, 20.0)) << name << " not sent after its " << interval << " s";
        EXPECT_EQ(before + 1, uploads());
    };

    // The boot's events go in the first pass, 10 s after the first start; the thread waits from
    // the clock's time now (the last frames left it at most a frame behind).
    ASSERT_TRUE(FramesUntil([&] { return uploads() >= 1; }, 1200));
    settled();
    const double firstPass = harness->Clock().Now();
    sentAfter("in_the_first_minute", 10.0);
    wake("wake_a");
    // Well past the first minute the passes come a minute apart.
    ASSERT_TRUE(clockTo(firstPass + 80.0));
    wake("wake_b");
    sentAfter("after_the_first_minute", 60.0);
    sentAfter("a_minute_later", 60.0);

    // Each once, in the order logged.
    std::vector<std::string> arrived;
    for (const auto& event : backend.AnalyticsEvents())
        if (std::find(mine.begin(), mine.end(), event.name) != mine.end())
            arrived.push_back(event.name);
    EXPECT_EQ(mine, arrived);
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}

namespace
{
struct AssetAnswers
{
    std::vector<std::string> names, values, failed;
    std::int32_t code = 0;
    bool done = false;
} s_Assets;
std::vector<std::string> TextsOf(Cobblecart::Assets::Names* names)
{
    std::vector<std::string> texts;
    for (std::int32_t i = 0; names != nullptr && i < names->Length(); ++i)
        texts.push_back((*names)[i]->ToUtf8());
    return texts;
}
void AssetsLoaded(System::Object*, Cobblecart::Assets::Names* names, Cobblecart::Assets::Names* values)
{
    s_Assets.names = TextsOf(names);
    s_Assets.values = TextsOf(values);
    s_Assets.done = true;
}
void AssetsFailed(System::Object*, Cobblecart::Assets::Names*, Cobblecart::Assets::Names* failed, std::int32_t code, System::String*)
{
    s_Assets.failed = TextsOf(failed);
    s_Assets.code = code;
    s_Assets.done = true;
}
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}

TEST_F(GameCloudStartup, TheGamesContentComesFromTheCloudsAssetsServiceOfTheSession)
{
    using Cobblecart::Assets;
    backend.SetAsset("promo/content.json", R"({"items": []})");
    backend.SetAsset("promo/sheet.png", std::string(2048, 'p'));
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    Assets* assets = GameServices::get_Assets();
    ASSERT_NE(nullptr, assets);
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    auto* names = plat::do2rur::NewArray<System::String*>(2);
    (*names)[0] = System::String::New("promo/sheet.png");
    (*names)[1] = System::String::New("promo/content.json");
    s_Assets = {};
    assets->Load(names, nullptr, &AssetsLoaded, &AssetsFailed, nullptr);
    ASSERT_TRUE(FramesUntil([] { return s_Assets.done; }));
    ASSERT_EQ((std::vector<std::string> {"promo/content.json", "promo/sheet.png"}), s_Assets.names);
    EXPECT_EQ(R"({"items": []})", FileBytes(s_Assets.values[0]));
    EXPECT_EQ(std::string(2048, 'p'), FileBytes(s_Assets.values[1]));

    s_Assets = {};
    assets->LoadMetadata(names, nullptr, &AssetsLoaded, &AssetsFailed);
    ASSERT_TRUE(FramesUntil([] { return s_Assets.done; }));
    ASSERT_EQ(2u, s_Assets.values.size());
    EXPECT_EQ(32u, s_Assets.values[0].size());

    auto* unknown = plat::do2rur::NewArray<System::String*>(1);
    (*unknown)[0] = System::String::New("promo/gone.png");
    s_Assets = {};
    assets->Load(unknown, nullptr, &AssetsLoaded, &AssetsFailed, nullptr);
    ASSERT_TRUE(FramesUntil([] { return s_Assets.done; }));
    EXPECT_EQ(-1, s_Assets.code);
    EXPECT_EQ((std::vector<std::string> {"promo/gone.png"}), s_Assets.failed);

    // A new session's services bring a new assets service; offline there is none.
    ASSERT_TRUE(RestartServices());
    EXPECT_NE(nullptr, GameServices::get_Assets());
    GameServices::DisposeServices();
    EXPECT_EQ(nullptr, GameServices::get_Assets());
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}

namespace
{
// The promotion panel's pictures and font come from a local server; its content is the ad of its
// placement, which the ad server hands out with a content address of the cloud fake. Answers the
// content.
std::string ServePromotionContent(plat::testing::CloudServicesFake& backend, plat::testing::LocalHttpServer& files, std::filesystem::path*& bundle)
{
    namespace Promo = Manifest::Promo;
    const auto serve = [&](const std::string& path, const std::string& type, const char* dataFile) {
        files.Handle("GET", path, [&bundle, type, dataFile](const plat::testing::LocalHttpServer::Request&) {
            return plat::testing::LocalHttpServer::Response {200, {{"Content-Type", type}}, FileBytes((*bundle / "Data" / dataFile).string())};
        });
    };
    serve("/promo/sheet.json", "application/json", Promo::kPanelSheetFile);
    serve("/promo/sheet.png", "image/png", Promo::kPanelSheetImage);
    serve("/promo/font.bin", "application/octet-stream", Promo::kBadgeFontFile);
    serve("/promo/font.png", "image/png", Promo::kBadgeFontImage);
    const std::string content = std::string(R"({"layout": )") +
                                PromoLayoutJson("panel_background", "panel_tab", "panel_badge", "overlay_new", "overlay_update", "page_dot", "page_dot_current") +
                                R"(, "items": [)" + PromoItemJson("gear", "app_gear", "app_gear", "app_gear", "gear", "", "101") + ", " +
                                PromoItemJson("star", "app_star", "app_star", "app_star", "star", "", "102") + R"(], "resources": {"sheets": [{"description": ")" +
                                files.URL("/promo/sheet.json") + R"(", "image": ")" + files.URL("/promo/sheet.png") + R"("}], "fonts": {"badge": {"data": ")" +
                                files.URL("/promo/font.bin") + R"(", "image": ")" + files.URL("/promo/font.png") + R"("}}}})";
    backend.SetAdContent("promo.json", content);
    backend.SetAd(Promo::kPlacement, R"({"type": "ad", "adType": "banner", "contentType": "rich-media", "content": "{content}/promo.json", "adId": "promo-1"})");
    return content;
}

// How often the ad server was asked for an ad of the placement.
std::size_t AdRequestsFor(const plat::testing::CloudServicesFake& backend, const std::string& placement)
{
    std::size_t count = 0;
    for (const auto& call : backend.AdCallsTo("ad"))
        count += call.Field("ctx") == placement ? 1 : 0;
    return count;
}
}

TEST_F(GameCloudStartup, TheAdPlacementsAndThePromotionPanelsContentComeFromTheCloudsAdsServiceOfTheSession)
{
    namespace Promo = Manifest::Promo;
    plat::testing::LocalHttpServer files;
    const std::string content = ServePromotionContent(backend, files, bundle);
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    Cobblecart::AdsService* ads = GameServices::get_Ads();
    ASSERT_NE(nullptr, ads);
    EXPECT_EQ(nullptr, dynamic_cast<Cobblecart::LocalAdsService*>(ads));

    // The game's placements were registered with the service and asked the ad server for ads.
    ASSERT_TRUE(FramesUntil([&] { return backend.AdCallsTo("ad").size() >= 8; }));
    std::set<std::string> asked;
    for (const auto& call : backend.AdCallsTo("ad"))
        asked.insert(call.Field("ctx"));
    for (const char* name : {Cobblecart::AdPlacements::kContent[0], Cobblecart::AdPlacements::kContent[3], Cobblecart::AdPlacements::kP1,
             Cobblecart::AdPlacements::kP4, Cobblecart::AdPlacements::kFramed})
        EXPECT_EQ(1u, asked.count(name)) << name;
    // Without an ad of their own they are not available.
    EXPECT_EQ(4, ads->getState(Cobblecart::AdPlacements::kP1));

    // The host's panel of the main menu registered its placement; the ad's content reaches it
    // and it loads.
    Cobblecart::StateToggleHost* host = Cobblecart::StateToggleHost::get_Instance();
    ASSERT_TRUE(IsAlive(host));
    ASSERT_TRUE(FramesUntil([&] { return IsAlive(host->panel) && host->panel->contentReady && !host->panel->contentBlocked; }));
    EXPECT_EQ(1u, backend.RequestsTo("/adcontent/promo.json").size());
    std::vector<std::string> ids;
    for (const Cobblecart::PromoItemData& item : Cobblecart::PromoPanel::get_Items())
        ids.push_back(item.id);
    EXPECT_EQ((std::vector<std::string> {"gear", "star"}), ids);
    EXPECT_EQ(content, Cobblecart::PromoPanel::Downloader().ReadCachedText(Promo::kContentFile));
    EXPECT_EQ(3, ads->getState(Promo::kPlacement));
    ASSERT_TRUE(FramesUntil([&] { return !backend.AdCallsTo("track/ready").empty(); }));
    EXPECT_EQ("promo-1", backend.AdCallsTo("track/ready").at(0).Field("adId"));
    EXPECT_EQ(1u, backend.AdCallsTo("track/download").size());

    // The services go with the session, and the ads service with them.
    GameServices::DisposeServices();
    EXPECT_EQ(nullptr, GameServices::get_Ads());
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}

// A new session (the services restart) brings a new ads service: the promotion panel made for the
// old one registers its placement with it, the new service fetches the panel's ad and its content
// reaches the panel again.
// The ad server's image ad for the game's interstitial and its rich-media ad for another of the
// game's placements: each loads, shows over the game in the web view (the page's colour read back
// from the game's presented frame) and goes; the page reports its impression once.
TEST_F(GameCloudStartup, AnImageAdAndARichMediaAdOfTheGamesPlacementsShowOverTheGamesFrameInTheWebView)
{
    std::string why;
    if (!plat::web::WebPage::EngineAvailable(&why))
        GTEST_SKIP() << "the web engine cannot start here: " << why;
    namespace Ads = Cobblecart;
    const char* image = Ads::AdPlacements::kP1;
    const char* page = Ads::AdPlacements::kP4;
    backend.SetAdContent("red.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='4000' height='4000'><rect width='4000' height='4000' fill='#ff0000'/></svg>");
    backend.SetAdContent("page.html", "<html><body style='margin:0;background:#00ff00'><script>"
                                      "Valmo.Platform.WebView.onVisibilityChanged = function(v) { if (v) Valmo.Vantor.Ads.trackImpression('rm1'); };"
                                      "</script></body></html>");
    backend.SetAd(image, R"({"type": "ad", "adType": "interstitial", "contentType": "image", "content": "{content}/red.svg", "adId": "i1", "link": "https://shop.example/"})");
    backend.SetAd(page, R"({"type": "ad", "adType": "interstitial", "contentType": "rich-media", "content": "{content}/page.html", "adId": "r1", "richMediaStandard": "valmo"})");
    plat::SetPresentCapture(true);
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    Ads::AdsService* ads = GameServices::get_Ads();
    ASSERT_NE(nullptr, ads);
    ASSERT_TRUE(FramesUntil([&] { return ads->getState(image) == 3 && ads->getState(page) == 3; }, 6000));
    EXPECT_EQ(1u, backend.RequestsTo("/red.svg").size());
    EXPECT_EQ(1u, backend.RequestsTo("/page.html").size());

    // The colour at the middle of the game's presented frame.
    const auto centre = [] {
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        return frame.Empty() ? 0u : frame.Pixel(frame.width / 2, frame.height / 2) | 0xffu;
    };
    ASSERT_TRUE(FramesUntil([&] { return centre() != 0u; }, 60));
    const std::uint32_t game = centre();
    EXPECT_NE(0xff0000ffu, game);
    EXPECT_NE(0x00ff00ffu, game);

    bool shown = false;
    ASSERT_TRUE(harness->Step([&] { shown = Ads::AdPlacements::Show(image); }));
    ASSERT_TRUE(shown);
    EXPECT_EQ(1, ads->getState(image));
    ASSERT_TRUE(FramesUntil([&] { return centre() == 0xff0000ffu; }, 3000)) << std::hex << centre();
    ASSERT_TRUE(harness->Step([&] { ads->hide(image); }));
    ASSERT_TRUE(FramesUntil([&] { return ads->getState(image) != 1 && centre() == game; }, 600)) << std::hex << centre();

    ASSERT_TRUE(harness->Step([&] { shown = Ads::AdPlacements::Show(page); }));
    ASSERT_TRUE(shown);
    ASSERT_TRUE(FramesUntil([&] { return centre() == 0x00ff00ffu; }, 3000)) << std::hex << centre();
    const auto impressions = [&] {
        size_t count = 0;
        for (const auto& call : backend.AdCallsTo("track/image"))
            count += call.Field("adId") == "rm1" ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(FramesUntil([&] { return impressions() > 0; }, 3000));
    // A rich-media interstitial is closed by the person, with its close button.
    auto* controller = dynamic_cast<mln::ads::SignetWebViewController*>(mln::ads::AdsUtils::getCurrentViewController());
    ASSERT_NE(nullptr, controller);
    ASSERT_TRUE(controller->closeButtonShown());
    ASSERT_TRUE(harness->Step([&] { controller->onCloseClicked(); }));
    ASSERT_TRUE(FramesUntil([&] { return ads->getState(page) != 1 && centre() == game; }, 600)) << std::hex << centre();
    FramesUntil([] { return false; }, 30);
    EXPECT_EQ(1u, impressions());
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
    plat::SetPresentCapture(false);
}

namespace
{
std::vector<std::pair<std::string, std::int32_t>> s_HeardStates;
void HearAdState(System::Object*, const Cobblecart::AdStateChangedEvent& event)
{
    s_HeardStates.emplace_back(event.name != nullptr ? *event.name : std::string(), event.state);
}
std::vector<std::string> s_MraidOpened;
bool RecordMraidPage(const char* url)
{
    s_MraidOpened.push_back(url != nullptr ? url : "(null)");
    return true;
}
}

// The ad server's MRAID banner for the game's framed placement: its creative expands (the game
// hears EXPANDED) and closes (the banner goes: HIDDEN); shown again it resizes, opens a link (the
// game opens it) and closes from its resized state (HIDDEN).
TEST_F(GameCloudStartup, AnMraidBannerOfTheGamesFramedPlacementExpandsClosesResizesAndOpensAndTheGameHearsEach)
{
    std::string why;
    if (!plat::web::WebPage::EngineAvailable(&why))
        GTEST_SKIP() << "the web engine cannot start here: " << why;
    const char* framed = Cobblecart::AdPlacements::kFramed;
    // The bridge tells viewability as the text "true" or "false", and answers each request with
    // its state change once the game took it: the creative goes on from those, never from a
    // pause, which a loaded machine's slow frames outlast.
    backend.SetAdContent("mraid.html",
        "<html><body style='margin:0;background:#0000ff'><script>"
        "var shows = 0; function later(f) { setTimeout(f, 300); }"
        "mraid.addEventListener('viewableChange', function(v) {"
        "  if (String(v) != 'true') return; shows++;"
        "  if (shows == 1) mraid.expand();"
        "  if (shows == 2) { mraid.setResizeProperties({width: 200, height: 100, offsetX: 0, offsetY: 0}); mraid.resize(); }"
        "});"
        "mraid.addEventListener('stateChange', function(state) {"
        "  if (state == 'expanded') later(function() { mraid.close(); });"
        "  if (state == 'resized') later(function() { var size = mraid.getCurrentPosition();"
        "      mraid.open('https://shop.example/mraid?' + mraid.getState() + '&' + size.width + 'x' + size.height);"
        "      later(function() { mraid.close(); }); });"
        "});"
        "</script></body></html>");
    backend.SetAd(framed, R"({"type": "ad", "adType": "banner", "contentType": "rich-media", "content": "{content}/mraid.html", "adId": "m1", "richMediaStandard": "mraid"})");
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    Cobblecart::AdsService* ads = GameServices::get_Ads();
    ASSERT_NE(nullptr, ads);
    ASSERT_TRUE(FramesUntil([&] { return ads->getState(framed) == 3; }, 6000));
    s_HeardStates.clear();
    s_MraidOpened.clear();
    Cobblecart::TypedEvent<Cobblecart::AdStateChangedEvent>::AddListener(nullptr, &HearAdState);
    const plat::URLOpener openerBefore = plat::SetURLOpener(&RecordMraidPage);
    const auto heard = [&] {
        std::vector<std::int32_t> states;
        for (const auto& [name, state] : s_HeardStates)
            if (name == framed)
                states.push_back(state);
        return states;
    };
    // As the level's pause screen shows it: straight through the service.
    bool shown = false;
    ASSERT_TRUE(harness->Step([&] { shown = ads->show(framed); }));
    EXPECT_TRUE(shown);
    ASSERT_TRUE(FramesUntil([&] { return heard().size() >= 3; }, 3000));
    EXPECT_EQ((std::vector<std::int32_t> {1, 2, 0}), heard());
    EXPECT_TRUE(s_MraidOpened.empty());
    // Shown again: resized in place (the game hears nothing of it), the link it opens carries
    // the creative's own state and size, and its close from the resized state hides it.
    ASSERT_TRUE(harness->Step([&] { shown = ads->show(framed); }));
    EXPECT_TRUE(shown);
    ASSERT_TRUE(FramesUntil([&] { return heard().size() >= 5; }, 3000));
    EXPECT_EQ((std::vector<std::int32_t> {1, 2, 0, 1, 0}), heard());
    EXPECT_EQ((std::vector<std::string> {"https://shop.example/mraid?resized&200x100"}), s_MraidOpened);
    FramesUntil([] { return false; }, 30);
    EXPECT_EQ(5u, heard().size());
    EXPECT_EQ(1u, s_MraidOpened.size());
    plat::SetURLOpener(openerBefore);
    Cobblecart::TypedEvent<Cobblecart::AdStateChangedEvent>::RemoveListener(nullptr, &HearAdState);
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}

namespace
{
std::vector<std::int32_t> s_HeardRewards;
void HearAdReward(System::Object*, const Cobblecart::AdRewardResultEvent& event)
{
    if (event.name != nullptr && *event.name == Cobblecart::AdPlacements::kP3)
        s_HeardRewards.push_back(event.result);
}
}

// The ad server's VAST wrapper for the game's rewarded placement: the chain is followed to its
// inline ad, the video plays over the game with each event tracked once, the companion end card
// follows it, takes a click (its click-through goes to the game's opener and its click tracking
// is called) and its close ends the ad with the reward the game hears.
TEST_F(GameCloudStartup, AVastWrapperOfTheGamesRewardedPlacementPlaysItsVideoThenItsEndCardTakesTheClickAndTheGameIsRewarded)
{
    std::string why;
    if (!plat::web::WebPage::EngineAvailable(&why))
        GTEST_SKIP() << "the web engine cannot start here: " << why;
    const char* rewarded = Cobblecart::AdPlacements::kP3;
    std::string error;
    plat::MediaClipLayout layout;
    layout.frameCount = 25;
    const std::vector<uint8_t> clip = plat::MediaClipWriter::Encode(layout, &error);
    ASSERT_FALSE(clip.empty()) << error;
    const std::string content = backend.ServerUrl() + "/adcontent/";
    backend.SetAdContent("bars.mp4", std::string(clip.begin(), clip.end()));
    backend.SetAdContent("card.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='320' height='480'><rect width='320' height='480' fill='#ff0000'/></svg>");
    std::string tracking;
    for (const char* event : {"start", "firstQuartile", "midpoint", "thirdQuartile", "complete", "skip"})
        tracking += std::string("<Tracking event=\"") + event + "\">" + content + "t-" + event + "</Tracking>";
    const std::string companion = "<Creative><CompanionAds><Companion width=\"320\" height=\"480\"><StaticResource creativeType=\"image/png\">" + content +
                                  "card.svg</StaticResource><TrackingEvents><Tracking event=\"creativeView\">" + content +
                                  "t-card-view</Tracking></TrackingEvents><CompanionClickThrough>https://shop.example/card</CompanionClickThrough>"
                                  "<CompanionClickTracking>" +
                                  content + "t-card-click</CompanionClickTracking></Companion></CompanionAds></Creative>";
    backend.SetAdContent("inline.xml", "<VAST><Ad><InLine><Impression>" + content + "t-impression</Impression><Creatives><Creative><Linear><TrackingEvents>" + tracking +
                                           "</TrackingEvents><MediaFiles><MediaFile type=\"video/mp4\" delivery=\"progressive\">" + content +
                                           "bars.mp4</MediaFile></MediaFiles></Linear></Creative>" + companion + "</Creatives></InLine></Ad></VAST>");
    backend.SetAdContent("wrapper.xml", "<VAST><Ad><Wrapper><Impression>" + content + "t-wrapper-impression</Impression><VASTAdTagURI>" + content +
                                            "inline.xml</VASTAdTagURI></Wrapper></Ad></VAST>");
    util::JSON ad(util::JSON::TYPE_OBJECT);
    for (const auto& [key, value] : std::map<std::string, std::string> {{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "vast"}, {"adId", "v7"},
             {"rewardable", "true"}, {"content", "<VAST><Ad><Wrapper><VASTAdTagURI>" + content + "wrapper.xml</VASTAdTagURI></Wrapper></Ad></VAST>"}})
        ad[key] = value;
    backend.SetAd(rewarded, ad.toString(false));
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    Cobblecart::AdsService* ads = GameServices::get_Ads();
    ASSERT_NE(nullptr, ads);
    ASSERT_TRUE(FramesUntil([&] { return ads->getState(rewarded) == 3; }, 6000));
    for (const char* document : {"/wrapper.xml", "/inline.xml", "/bars.mp4"})
        EXPECT_EQ(1u, backend.RequestsTo(document).size()) << document;
    s_HeardRewards.clear();
    s_MraidOpened.clear();
    Cobblecart::TypedEvent<Cobblecart::AdRewardResultEvent>::AddListener(nullptr, &HearAdReward);
    const plat::URLOpener openerBefore = plat::SetURLOpener(&RecordMraidPage);
    bool shown = false;
    ASSERT_TRUE(harness->Step([&] { shown = Cobblecart::AdPlacements::Show(rewarded); }));
    ASSERT_TRUE(shown);
    EXPECT_EQ(1u, plat::ScreenLayers::Shown().size()) << "the video is over the game";
    ASSERT_TRUE(FramesUntil([&] { return !backend.RequestsTo("/t-complete").empty() && !backend.RequestsTo("/t-card-view").empty(); }, 6000));
    // The card's picture, then a click in its middle.
    ASSERT_TRUE(FramesUntil(
        [&] {
            const auto layers = plat::ScreenLayers::Shown();
            return !layers.empty() && layers.back().image->pixels[layers.back().image->pixels.size() / 2] == 0xFFFF0000u;
        },
        3000));
    const auto card = plat::ScreenLayers::Shown().back();
    ASSERT_TRUE(harness->Step([&] {
        plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseBegan, card.width / 2.0, card.height / 2.0);
        plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseEnded, card.width / 2.0, card.height / 2.0);
    }));
    ASSERT_TRUE(FramesUntil([&] { return !s_MraidOpened.empty() && !backend.RequestsTo("/t-card-click").empty(); }, 3000));
    EXPECT_EQ((std::vector<std::string> {"https://shop.example/card"}), s_MraidOpened);
    EXPECT_TRUE(s_HeardRewards.empty()) << "not before the card is closed";
    // The card's close button ends the ad, rewarded.
    auto* controller = dynamic_cast<mln::ads::SignetWebViewController*>(mln::ads::AdsUtils::getCurrentViewController());
    ASSERT_NE(nullptr, controller);
    ASSERT_TRUE(controller->closeButtonShown());
    const double scale = plat::ui::Screen::Main() != nullptr && plat::ui::Screen::Main()->Scale() > 0 ? plat::ui::Screen::Main()->Scale() : 1.0;
    const plat::ui::Rect button = controller->closeButton()->Frame();
    const double x = (button.origin.x + button.size.width / 2) * scale, y = (button.origin.y + button.size.height / 2) * scale;
    ASSERT_TRUE(harness->Step([&] {
        plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseBegan, x, y);
        plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseEnded, x, y);
    }));
    ASSERT_TRUE(FramesUntil([&] { return !s_HeardRewards.empty() && plat::ScreenLayers::Shown().empty(); }, 3000));
    FramesUntil([] { return false; }, 60);
    // Watched to its end, then confirmed by the ad server's tracking answer.
    EXPECT_EQ((std::vector<std::int32_t> {1, 2}), s_HeardRewards);
    EXPECT_EQ(0, ads->getState(rewarded));
    plat::SetURLOpener(openerBefore);
    Cobblecart::TypedEvent<Cobblecart::AdRewardResultEvent>::RemoveListener(nullptr, &HearAdReward);
    for (const char* event : {"impression", "wrapper-impression", "start", "firstQuartile", "midpoint", "thirdQuartile", "complete", "card-view", "card-click"})
        EXPECT_EQ(1u, backend.RequestsTo(std::string("/t-") + event).size()) << event;
    EXPECT_TRUE(backend.RequestsTo("/t-skip").empty());
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}

TEST_F(GameCloudStartup, AfterAServicesRestartTheNewAdsServiceKnowsThePromotionPanelsPlacementAndDeliversItsContent)
{
    namespace Promo = Manifest::Promo;
    plat::testing::LocalHttpServer files;
    ServePromotionContent(backend, files, bundle);
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    Cobblecart::StateToggleHost* host = Cobblecart::StateToggleHost::get_Instance();
    ASSERT_TRUE(IsAlive(host));
    ASSERT_TRUE(FramesUntil([&] { return IsAlive(host->panel) && host->panel->contentReady && !host->panel->contentBlocked; }));
    Cobblecart::PromoPanel* panel = host->panel;
    ASSERT_EQ(3, GameServices::get_Ads()->getState(Promo::kPlacement));
    ASSERT_EQ(1u, AdRequestsFor(backend, Promo::kPlacement));
    ASSERT_EQ(1u, backend.RequestsTo("/adcontent/promo.json").size());

    ASSERT_TRUE(harness->Step([] { GameServices::RestartSession(); }));
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsReady(); }));
    Cobblecart::AdsService* ads = GameServices::get_Ads();
    ASSERT_NE(nullptr, ads);
    // Ready only once the panel's content handler took the ad's content.
    EXPECT_TRUE(FramesUntil([&] { return ads->getState(Promo::kPlacement) == 3; })) << "the new service knows the panel's placement";
    EXPECT_EQ(2u, AdRequestsFor(backend, Promo::kPlacement));
    ASSERT_TRUE(FramesUntil([&] { return panel->contentReady && !panel->contentBlocked; }));
    EXPECT_EQ(panel, host->panel) << "the same panel, not a new one";
    std::vector<std::string> ids;
    for (const Cobblecart::PromoItemData& item : Cobblecart::PromoPanel::get_Items())
        ids.push_back(item.id);
    EXPECT_EQ((std::vector<std::string> {"gear", "star"}), ids);
    ASSERT_TRUE(FramesUntil([&] { return backend.AdCallsTo("track/ready").size() >= 2; }));
    EXPECT_EQ("promo-1", backend.AdCallsTo("track/ready").at(1).Field("adId"));
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}

// The pages the platform was asked to open.
static std::vector<std::string> s_OpenedPages;
static bool RecordPage(const char* url)
{
    s_OpenedPages.push_back(url != nullptr ? url : "(null)");
    return true;
}

TEST_F(GameCloudStartup, TheCreditsPrivacyPageOpensTheCloudsPageForTheSignedInPlayer)
{
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    ASSERT_NE(nullptr, GameServices::get_PrivacyPage());
    ASSERT_TRUE(FramesUntil([] { return Cobblecart::BackendClient::get_Instance().get_IsPlayerKnown(); }));
    const plat::URLOpener openerBefore = plat::SetURLOpener(&RecordPage);
    s_OpenedPages.clear();
    std::string language;
    ASSERT_TRUE(harness->Step([&] {
        Cobblecart::CreditsActions::OpenPrivacyPage();
        language = Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance()->get_CurrentLanguage()->ToUtf8();
    }));
    plat::SetURLOpener(openerBefore);
    const std::string token = GameServices::get_Identity()->getAccessTokenString();
    ASSERT_FALSE(token.empty());
    const std::string player = Cobblecart::BackendClient::get_Instance().get_PlayerId();
    // In the game's own web view over its frames, not in the system browser.
    EXPECT_TRUE(s_OpenedPages.empty());
    mln::ads::SignetWebViewController* page = mln::PrivacyWeb::shownPage();
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(page->visible());
    EXPECT_EQ(backend.ServerUrl() + "/privacyweb/index.html?token=" + mln::Utils::URLEncode(token) + "&appId=" + backend.ClientId() + "&locale=" +
                  mln::Utils::URLEncode(language) + "&" + mln::Utils::URLEncode(Manifest::Credits::kPlayerIdKey) + "=" + mln::Utils::URLEncode(player),
        page->url());
    ASSERT_TRUE(harness->Step([&] { page->onCloseClicked(); }));
    EXPECT_TRUE(FramesUntil([] { return mln::PrivacyWeb::shownPage() == nullptr; }));

    // Offline there is no page.
    GameServices::DisposeServices();
    EXPECT_EQ(nullptr, GameServices::get_PrivacyPage());
}
