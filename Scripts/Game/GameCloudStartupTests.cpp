// The game's online services on the player against the cloud fake: the boot signs the player in
// and waits for it, the player's key-value storage keeps a value, and a failed sign-in lets the
// boot go on offline. Each case runs in a process of its own (the services are the process's).
#include "Content/Manifest/Menus.h"
#include "Content/Manifest/Progress.h"
#include "Platform/Testing/CloudServicesFake.h"
#include "Scripts/Binding/CloudSession.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/GameBootTesting.h"
#include "Scripts/Game/common/CloudStorage.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/SectionLoader.h"
#include "Scripts/Game/level/GameProgress.h"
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
