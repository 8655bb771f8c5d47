// The install report and the installed-games list over two starts of the player on one home
// folder (COBBLE_ADS_HOME), each start a process of its own; the engine starts once per process, so
// these phases live apart from the ad networks' suite, whose tests boot their own player.
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Game/testing/BackendPlayerTesting.h"
#include "Tools/Backend/Settings.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>

namespace game_ad_install_restart_startup_tests
{
namespace
{
using Cobblecart::GameServices;

constexpr const char* kAdsHomeVariable = "COBBLE_ADS_HOME";

// The booted player started twice on one home folder (COBBLE_ADS_HOME, which also keeps the
// backend program's database), each start a process of its own: the install is reported to the
// ad server by the first start only, and the installed-games list is asked for once while its
// time to live lasts.
class GameAdInstallRestart : public BackendPlayerTesting::BackendPlayerTest
{
protected:
    std::string home;

    void SetUp() override
    {
        const char* folder = std::getenv(kAdsHomeVariable);
        ASSERT_NE(nullptr, folder) << "runs as the phases of ScriptsGameAdInstallRestart";
        home = folder;
        Cobblecart::InternetCheck::set_Provider(&ScriptedReachability);
        server = std::make_unique<plat::testing::BackendProcess>(home + "/backend");
    }
    void TearDown() override
    {
        BackendPlayerTest::TearDown();
        GameServices::SetBackendAddress("");
    }
    std::size_t CallsTo(const std::string& path)
    {
        auto database = server->OpenDatabase();
        backend::Database::Transaction read(*database, false);
        std::size_t count = 0;
        for (const backend::json& call : database->Entries("adCalls"))
            count += call.value("path", "") == path ? 1 : 0;
        return count;
    }
    // Boots on the home and waits for this start's first ad requests.
    void BootAndRequestAds()
    {
        const std::size_t before = CallsTo("ad");
        static mln::IdentitySessionParameters parameters;
        parameters = BackendPlayerTesting::TestSessionParameters(server->Url());
        GameServices::SetSessionParameters(parameters);
        GameServices::SetBackendAddress(server->Url());
        bundle = CopyDataSetBundle((home + "/bundle-XXXXXX").c_str());
        harness = NewGameHarness(*bundle, kAdsHomeVariable);
        ASSERT_TRUE(BootGamePlayer(*harness)) << harness->AbortReason().value_or("");
        ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
        ASSERT_TRUE(GameServices::get_IsReady());
        ASSERT_TRUE(FramesUntil([&] { return CallsTo("ad") >= before + 8; }, 6000));
    }
};

TEST_F(GameAdInstallRestart, FirstStartReportsTheInstallOnce)
{
    ASSERT_NO_FATAL_FAILURE(BootAndRequestAds());
    ASSERT_TRUE(FramesUntil([&] { return CallsTo("track/download") >= 1; }, 3000));
    FramesUntil([] { return false; }, 120);
    EXPECT_EQ(1u, CallsTo("track/download"));
    EXPECT_EQ(1u, CallsTo("gameList"));
}

TEST_F(GameAdInstallRestart, SecondStartReportsNoInstallAndKeepsTheInstalledGamesList)
{
    ASSERT_EQ(1u, CallsTo("track/download")) << "after the first start";
    ASSERT_NO_FATAL_FAILURE(BootAndRequestAds());
    FramesUntil([] { return false; }, 120);
    EXPECT_EQ(1u, CallsTo("track/download"));
    EXPECT_EQ(1u, CallsTo("gameList"));
}
}
}
