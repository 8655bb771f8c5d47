#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Game/saves/CloudStorage.h"

#include "Platform/Core/storage/UserFolders.h"
#include "Platform/Testing/CloudServicesFake.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/boot/BackendLinkWrapper.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/shop/Billing.h"
#include "Tessel/io/PathName.h"
#include "Scripts/Game/testing/CloudSessionTesting.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace Cobblecart
{
namespace
{
// What the plain callbacks were told; they cannot capture, so they write here.
struct Heard
{
    std::string storedKey;
    std::string readKey;
    std::string readValue;
    std::string failedKey;
    int failedCode = 0;
    int calls = 0;
};
Heard g_Heard;

// The network time's answers: the seconds, or the failure's code.
std::int64_t g_SyncedSeconds = -1;
std::int32_t g_SyncFailure = 0;

void Stored(System::String* key)
{
    g_Heard.storedKey = key->ToUtf8();
    ++g_Heard.calls;
}
void Read(System::String* key, System::String* value)
{
    g_Heard.readKey = key->ToUtf8();
    g_Heard.readValue = value->ToUtf8();
    ++g_Heard.calls;
}
void Failed(System::String* key, std::int32_t code)
{
    g_Heard.failedKey = key->ToUtf8();
    g_Heard.failedCode = code;
    ++g_Heard.calls;
}

// The player preferences of the engine, which these tests run without.
std::map<std::string, std::string> g_Preferences;
System::String* PreferenceGet(System::String* key, System::String* fallback)
{
    const auto found = g_Preferences.find(key->ToUtf8());
    return found != g_Preferences.end() ? System::String::New(found->second.c_str()) : fallback;
}
std::int32_t PreferenceSet(System::String* key, System::String* value)
{
    g_Preferences[key->ToUtf8()] = value->ToUtf8();
    return 1;
}
// The screen the ad placements lay their frame out on: there is no engine in this program.
std::int32_t ScreenWidth()
{
    return 1334;
}

std::int32_t ScreenHeight()
{
    return 750;
}

// A phone generation whose screen keeps the frame as the screen gives it.
std::int32_t DeviceGeneration()
{
    return 0;
}

void PreferenceDelete(System::String* key)
{
    g_Preferences.erase(key->ToUtf8());
}

// The game's services against the cloud fake, in a fresh app-data folder; each test ends them.
class CloudStorageTests : public ::testing::Test
{
protected:
    plat::testing::CloudServicesFake backend;
    std::string folder;

    void SetUp() override
    {
        char pattern[] = "/tmp/cobble-cloud-XXXXXX";
        folder = mkdtemp(pattern);
        // The SDK's files go to the test's folder from the first start on.
        plat::SetHomeFolder(folder);
        io::detail::setAppdataPath(folder);
        g_Heard = Heard();
        g_Preferences.clear();
        do2rur_add_internal_call("ZizavEngine.PlayerPrefs::GetString", reinterpret_cast<const void*>(&PreferenceGet));
        do2rur_add_internal_call("ZizavEngine.PlayerPrefs::TrySetSetString", reinterpret_cast<const void*>(&PreferenceSet));
        do2rur_add_internal_call("ZizavEngine.PlayerPrefs::DeleteKey", reinterpret_cast<const void*>(&PreferenceDelete));
        // The session's ads service takes the game's ad placements, which lay out on the screen.
        do2rur_add_internal_call("ZizavEngine.Screen::get_width()", reinterpret_cast<const void*>(&ScreenWidth));
        do2rur_add_internal_call("ZizavEngine.Screen::get_height()", reinterpret_cast<const void*>(&ScreenHeight));
        do2rur_add_internal_call("ZizavEngine.iOS.Device::get_generation()", reinterpret_cast<const void*>(&DeviceGeneration));
        // The game backend links each cloud player to a backend player of its own.
        BackendLinkWrapper::set_Linker([](const BackendClient& client, std::function<void(const std::string&)> answer) { answer("backend-" + client.get_SessionPlayerId()); });
    }
    void TearDown() override
    {
        BackendLinkWrapper::set_Linker(nullptr);
        GameServices::Shutdown();
        PumpFor(std::chrono::milliseconds(20));
        io::detail::setAppdataPath(".");
        plat::SetHomeFolder("");
        std::filesystem::remove_all(folder);
    }

    mln::IdentitySessionParameters Parameters() const
    {
        return CloudSessionTesting::GameSessionParameters(backend.ServerUrl(), backend.ClientId(), backend.ClientSecret());
    }
    // A start of the game: the SDK set up and the sign-in run to its end.
    void StartGame()
    {
        GameServices::Initialize(Parameters());
        io::detail::setAppdataPath(folder);
        GameServices::StartSession(std::string());
        ASSERT_TRUE(PumpUntil([] { return GameServices::get_IsSignInOver(); }));
    }
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            GameServices::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    void PumpFor(std::chrono::milliseconds duration)
    {
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end)
        {
            GameServices::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::string ReadBack(const char* key)
    {
        g_Heard = Heard();
        CloudStorage::Get(System::String::New(key), Read, Failed);
        EXPECT_TRUE(PumpUntil([] { return g_Heard.calls > 0; }));
        return g_Heard.readValue;
    }
};

TEST_F(CloudStorageTests, ANewPlayerStoresAValueThatASecondStartReadsBack)
{
    StartGame();
    ASSERT_TRUE(GameServices::get_IsReady());
    EXPECT_EQ(0, GameServices::get_SignInResult());
    const std::string player = GameServices::get_Session()->PlayerId();
    ASSERT_FALSE(player.empty());
    CloudStorage::Set(System::String::New("garage"), System::String::New("rover,crane"), Stored, Failed, nullptr);
    ASSERT_TRUE(PumpUntil([] { return g_Heard.calls > 0; }));
    EXPECT_EQ("garage", g_Heard.storedKey);
    EXPECT_EQ(0, g_Heard.failedCode);

    GameServices::Shutdown();
    EXPECT_EQ(nullptr, GameServices::get_Storage());
    StartGame();
    ASSERT_TRUE(GameServices::get_IsReady());
    EXPECT_EQ(player, GameServices::get_Session()->PlayerId()) << "the stored session was restored";
    EXPECT_EQ("rover,crane", ReadBack("garage"));
    EXPECT_EQ("garage", g_Heard.readKey);
    EXPECT_TRUE(backend.Problems().empty());
}

TEST_F(CloudStorageTests, ASetWithoutCallbacksKeepsItsOwnValueInAConflict)
{
    StartGame();
    ASSERT_TRUE(GameServices::get_IsReady());
    CloudStorage::Set(System::String::New("coins"), System::String::New("100"), Stored, Failed, nullptr);
    ASSERT_TRUE(PumpUntil([] { return g_Heard.calls > 0; }));
    const std::string account = GameServices::get_Session()->PlayerId();
    backend.WriteFromOtherDevice(account, "[my]/[client]/coins", "250", "SDKv1");

    CloudStorage::Set(System::String::New("coins"), System::String::New("120"), nullptr, nullptr, nullptr);
    // Nothing tells when the write is over: read until the value settles on the one sent.
    std::string value;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((value = ReadBack("coins")) != "120" && std::chrono::steady_clock::now() < end)
        PumpFor(std::chrono::milliseconds(10));
    EXPECT_EQ("120", value);
}

std::string s_ResolvedKey;
System::String* Merge(System::String* key, System::String* first, System::String* second)
{
    s_ResolvedKey = key->ToUtf8();
    return System::String::New((first->ToUtf8() + "+" + second->ToUtf8()).c_str());
}

// The caller's resolver settles a conflict: its answer is the value written.
TEST_F(CloudStorageTests, AConflictTakesTheAnswerOfTheCallersResolver)
{
    StartGame();
    ASSERT_TRUE(GameServices::get_IsReady());
    CloudStorage::Set(System::String::New("coins"), System::String::New("100"), Stored, Failed, nullptr);
    ASSERT_TRUE(PumpUntil([] { return g_Heard.calls > 0; }));
    backend.WriteFromOtherDevice(GameServices::get_Session()->PlayerId(), "[my]/[client]/coins", "250", "SDKv1");

    s_ResolvedKey.clear();
    CloudStorage::Set(System::String::New("coins"), System::String::New("120"), nullptr, nullptr, &Merge);
    std::string value;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((value = ReadBack("coins")).find('+') == std::string::npos && std::chrono::steady_clock::now() < end)
        PumpFor(std::chrono::milliseconds(10));
    EXPECT_TRUE(value == "120+250" || value == "250+120") << value;
    EXPECT_EQ("coins", s_ResolvedKey);
}

TEST_F(CloudStorageTests, RequestsBeforeTheServicesHaveStorageSendAndCallNothing)
{
    GameServices::Initialize(Parameters());
    io::detail::setAppdataPath(folder);
    CloudStorage::Set(System::String::New("k"), System::String::New("v"), Stored, Failed, nullptr);
    CloudStorage::Get(System::String::New("k"), Read, Failed);
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(0, g_Heard.calls);
    EXPECT_TRUE(backend.Requests().empty());
}

// The progress store's cloud answers, by kind; -1 until one came.
int g_CloudInt = -1;
int g_CloudBool = -1;
void HeardCloudInt(std::int32_t value)
{
    g_CloudInt = value;
}
void HeardCloudBool(bool value)
{
    g_CloudBool = value ? 1 : 0;
}

// A progress read the services could not send is dropped: it never takes the answer of a later
// read of its key, which reaches its own caller.
TEST_F(CloudStorageTests, AProgressReadSentBeforeTheStorageIsDroppedAndLaterReadsHearTheirOwnAnswers)
{
    g_CloudInt = g_CloudBool = -1;
    GameServices::Initialize(Parameters());
    io::detail::setAppdataPath(folder);
    EXPECT_EQ(0, GameProgress::GetInt("flag", 5, kStorageCloud, &HeardCloudInt));
    EXPECT_EQ(0, GameProgress::get_PendingCloudReads());
    GameServices::StartSession(std::string());
    ASSERT_TRUE(PumpUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    GameProgress::SetString("flag", "True", kStorageCloud);
    // Nothing tells when the write is over: read until the answer is the value sent.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (g_CloudBool != 1 && std::chrono::steady_clock::now() < end)
    {
        g_CloudBool = -1;
        EXPECT_FALSE(GameProgress::GetBool("flag", false, kStorageCloud, &HeardCloudBool));
        ASSERT_TRUE(PumpUntil([] { return GameProgress::get_PendingCloudReads() == 0; }));
    }
    EXPECT_EQ(1, g_CloudBool);
    EXPECT_EQ(-1, g_CloudInt);
}

TEST_F(CloudStorageTests, AFailedRegistrationEndsTheSignInOfflineWithItsCode)
{
    backend.Override("POST", "sessions/register", 500, "{}", -1);
    StartGame();
    EXPECT_FALSE(GameServices::get_IsReady());
    EXPECT_EQ(GameServices::kRegisterFailed, GameServices::get_SignInResult());
    EXPECT_EQ(nullptr, GameServices::get_Storage());
    CloudStorage::Get(System::String::New("k"), Read, Failed);
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(0, g_Heard.calls);
}
namespace
{
int g_Notices[GameServices::kNoticeCount] = {};
template<int N>
void CountNotice(System::Object*)
{
    ++g_Notices[N];
}
void ListenToNotices(bool listen)
{
    using Handler = GameServices::ReadyHandler;
    const Handler handlers[] = {&CountNotice<0>, &CountNotice<1>, &CountNotice<2>, &CountNotice<3>, &CountNotice<4>};
    for (int i = 0; i < GameServices::kNoticeCount; ++i)
        listen ? GameServices::add_Notice(i, nullptr, handlers[i]) : GameServices::remove_Notice(i, nullptr, handlers[i]);
}
std::vector<int> Notices()
{
    return std::vector<int>(std::begin(g_Notices), std::end(g_Notices));
}
}

TEST_F(CloudStorageTests, TheHolderTellsItsListenersOfTheNewSessionTheSignInsEndTheIdentifierAndTheBackendLink)
{
    GameServices::set_BackendClient(nullptr);
    std::fill(std::begin(g_Notices), std::end(g_Notices), 0);
    ListenToNotices(true);
    // Before a session there is no billing; the services of this build are looked up.
    EXPECT_FALSE(GameServices::CreateBilling(false, nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, GameServices::get_Identity());
    StartGame();
    EXPECT_TRUE(GameServices::get_IsReady());
    // Order: new session, sign-in ended, identifier set, identifier cleared, link changed (the
    // backend linked the player).
    EXPECT_EQ((std::vector<int> {1, 1, 0, 0, 1, 0}), Notices());
    EXPECT_NE(nullptr, GameServices::get_Identity());
    // Publishing an identifier tells of it; the plain setter tells nobody.
    GameServices::SetPlayerIdentifier(System::String::New("p1"));
    EXPECT_EQ("p1", GameServices::get_PlayerIdentifier()->ToUtf8());
    GameServices::set_PlayerIdentifier(nullptr);
    EXPECT_EQ("", GameServices::get_PlayerIdentifier()->ToUtf8());
    EXPECT_EQ((std::vector<int> {1, 1, 1, 0, 1, 0}), Notices());
    // The backend's login hands out the client the sign-in made; its failure takes it back.
    GameServices::ReportLogin(System::String::New("{}"));
    GameServices::ReportLogin(System::String::New("{}"));
    EXPECT_EQ(1, Notices()[GameServices::kBackendLinkChanged]);
    GameServices::ReportLoginFailure();
    EXPECT_EQ(nullptr, GameServices::get_BackendClient());
    EXPECT_EQ(2, Notices()[GameServices::kBackendLinkChanged]);
    // With a session, billing is the cloud's billing of that session (its simulated store here).
    Billing* previous = Billing::get_Current();
    EXPECT_TRUE(GameServices::CreateBilling(true, nullptr, nullptr, nullptr));
    EXPECT_EQ(3, GameServices::get_BillingKind());
    EXPECT_NE(nullptr, dynamic_cast<CloudBilling*>(GameServices::get_Billing()));
    EXPECT_EQ(Billing::get_Current(), GameServices::get_Billing());
    EXPECT_EQ(GameServices::SessionBilling(true), GameServices::get_Billing());
    Billing::set_Current(previous);
    // A listener removed hears nothing more.
    ListenToNotices(false);
    GameServices::SetPlayerIdentifier(System::String::New("p2"));
    EXPECT_EQ(1, Notices()[GameServices::kIdentifierSet]);
}

TEST_F(CloudStorageTests, AFailedSignInStillEndsTheSignInForItsListeners)
{
    std::fill(std::begin(g_Notices), std::end(g_Notices), 0);
    ListenToNotices(true);
    backend.Override("POST", "sessions/register", 500, "{}", -1);
    StartGame();
    EXPECT_FALSE(GameServices::get_IsReady());
    EXPECT_EQ(1, Notices()[GameServices::kSignInEnded]);
    ListenToNotices(false);
}

// The cloud's time reaches the game's clock only when the SDK keeps it: an answer ahead of this
// machine's clock becomes the trusted time, one behind it is not kept, and the clock goes on
// hearing the time the SDK trusts. The SDK keeps its trusted time for the whole process, so the
// test first sets it itself rather than depend on what an earlier test left.
TEST_F(CloudStorageTests, TheGamesClockHearsTheCloudsTimeOnlyWhenTheSdkTrustsIt)
{
    backend.SetClockOffsetSeconds(600);
    StartGame();
    ASSERT_TRUE(GameServices::get_IsReady());
    NetworkTimeService* time = GameServices::get_NetworkTime();
    ASSERT_NE(nullptr, time);
    auto sync = [&] {
        g_SyncedSeconds = -1;
        g_SyncFailure = 0;
        time->Sync(
            nullptr, [](System::Object*, std::int64_t seconds) { g_SyncedSeconds = seconds; },
            [](System::Object*, std::int32_t code, const std::string&) { g_SyncFailure = code; });
        return PumpUntil([] { return g_SyncedSeconds >= 0 || g_SyncFailure != 0; });
    };
    const auto now = [] { return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count(); };
    ASSERT_TRUE(sync());
    EXPECT_EQ(0, g_SyncFailure);
    EXPECT_NEAR(static_cast<double>(now() + 600), static_cast<double>(g_SyncedSeconds), 60.0);

    backend.SetClockOffsetSeconds(-600);
    ASSERT_TRUE(sync());
    EXPECT_EQ(0, g_SyncFailure);
    EXPECT_NEAR(static_cast<double>(now() + 600), static_cast<double>(g_SyncedSeconds), 60.0);
    GameServices::Shutdown();
    EXPECT_EQ(nullptr, GameServices::get_NetworkTime());
    EXPECT_TRUE(backend.Problems().empty());
}
}
}
