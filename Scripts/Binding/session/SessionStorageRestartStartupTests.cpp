// The game's cloud progress across a killed player: its phases run in processes of their own, in
// order, on one home folder (COBBLE_BINDING_HOME) that also keeps the local backend's database.
// The first start signs in through the Session proxy, writes its progress to the cloud through
// the Storage proxy, reads it back from the backend and ends with SIGKILL; the second start
// restores the same player's session and reads the same progress from the cloud.
#include "Platform/Testing/BackendProcess.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/storage/Storage.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/boot/BackendLinkWrapper.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/testing/BackendPlayerTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace session_storage_restart_startup_tests
{
namespace
{
using namespace Cobblecart;

constexpr const char* kHomeVariable = "COBBLE_BINDING_HOME";
constexpr const char* kProgressKey = "binding.restart.stars";
constexpr std::int32_t kProgress = 37;
// The player the first start signed in as, kept locally for the second.
constexpr const char* kPlayerKey = "binding.restart.player";

std::int32_t s_Heard = -1;
void Heard(std::int32_t value)
{
    s_Heard = value;
}

class SessionStorageRestart : public BackendPlayerTesting::BackendPlayerTest
{
protected:
    std::string home;

    void SetUp() override
    {
        const char* folder = std::getenv(kHomeVariable);
        ASSERT_NE(nullptr, folder) << "runs as the phases of ScriptsBindingSessionStorageRestart";
        home = folder;
    }

    // The backend on the home's database, the player booted on the home and signed in.
    void StartSignedIn()
    {
        InternetCheck::set_Provider(&ScriptedReachability);
        BackendLinkWrapper::set_Linker([](const BackendClient& client, std::function<void(const std::string&)> answer) {
            answer("backend-" + client.get_SessionPlayerId());
        });
        server = std::make_unique<plat::testing::BackendProcess>(home + "/backend");
        static mln::IdentitySessionParameters parameters;
        parameters = BackendPlayerTesting::TestSessionParameters(server->Url());
        GameServices::SetSessionParameters(parameters);
        bundle = CopyDataSetBundle((home + "/bundle-XXXXXX").c_str());
        harness = NewGameHarness(*bundle, kHomeVariable);
        ASSERT_TRUE(BootGamePlayer(*harness)) << harness->AbortReason().value_or("");
        ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
        ASSERT_EQ(0, GameServices::get_SignInResult());
        ASSERT_NE(nullptr, GameServices::get_Session());
        ASSERT_NE(nullptr, GameServices::get_Storage());
    }

    // Reads the progress from the cloud until the backend answers `expected` (a write before the
    // read may still be on its way).
    bool CloudReads(std::int32_t expected)
    {
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            bool sent = harness->Step([] {
                s_Heard = -1;
                GameProgress::GetInt(kProgressKey, -2, kStorageCloud, &Heard);
            });
            if (!sent || !FramesUntil([] { return GameProgress::get_PendingCloudReads() == 0; }))
                return false;
            if (s_Heard == expected)
                return true;
        }
        return false;
    }

    static std::string PlayerId() { return GameServices::get_Session()->PlayerId(); }
};

TEST_F(SessionStorageRestart, FirstStartSignsInSavesItsProgressToTheCloudAndIsKilled)
{
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    const std::string player = PlayerId();
    ASSERT_FALSE(player.empty());
    // Nothing in the cloud yet: the caller's default.
    ASSERT_TRUE(CloudReads(-2));
    ASSERT_TRUE(harness->Step([&] {
        GameProgress::SetString(kPlayerKey, player);
        GameProgress::SetInt(kProgressKey, kProgress, kStorageCloud);
        GameProgress::Save();
    }));
    ASSERT_TRUE(CloudReads(kProgress));

    server.reset();
    std::fflush(nullptr);
    std::raise(SIGKILL);
}

TEST_F(SessionStorageRestart, SecondStartRestoresTheSamePlayerAndLoadsTheSameProgress)
{
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    const std::string firstPlayer = GameProgress::GetString(kPlayerKey, "");
    ASSERT_FALSE(firstPlayer.empty()) << "the first start's local save was lost";
    EXPECT_EQ(PlayerId(), firstPlayer);
    // Not in the local store: only the cloud has it.
    EXPECT_EQ(-3, GameProgress::GetInt(kProgressKey, -3, kStorageLocal));
    EXPECT_TRUE(CloudReads(kProgress));
}
}
}
