// The game's online services on the player against the cloud fake: the boot signs the player in
// and waits for it, the player's key-value storage keeps a value, and a failed sign-in lets the
// boot go on offline. Each case runs in a process of its own (the services are the process's).
#include "Content/Manifest.h"
#include "Platform/Testing/CloudServicesFake.h"
#include "Scripts/Binding/CloudSession.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/GameBootTesting.h"
#include "Scripts/Game/common/CloudStorage.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/SectionLoader.h"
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
