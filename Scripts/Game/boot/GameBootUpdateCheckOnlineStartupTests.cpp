// The boot's update check online, as the player's --backend gives it: the local backend program
// seeded with the data set's own documents hands the check its configuration through the content
// service, the check decides from it, and the boot goes on to the main menu.
// Runs in a process of its own.
#include "Content/Manifest/menus/Menus.h"
#include "Platform/Testing/BackendProcess.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/boot/UpdateGate.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/testing/BackendPlayerTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Tools/Backend/Settings.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

namespace game_boot_update_check_online_startup_tests
{
namespace
{
using Cobblecart::GameServices;
using Cobblecart::UpdateGate;
namespace Menus = Manifest::Menus;

void ScriptedReachability(Cobblecart::GameCallbackDelegate* callback)
{
    callback->Invoke(true);
}

class GameBootUpdateCheckOnlineStartup : public ::testing::Test
{
protected:
    std::unique_ptr<plat::testing::BackendProcess> server;
    std::filesystem::path* bundle = nullptr;
    plat::testing::LifecycleHarness* harness = nullptr;

    void SetUp() override
    {
        Cobblecart::InternetCheck::set_Provider(&ScriptedReachability);
        server = std::make_unique<plat::testing::BackendProcess>(std::vector<std::string> {"--documents", std::string(COBBLE_DEFAULT_DATA) + "/Backend/documents.json"});
    }
    void TearDown() override
    {
        if (harness != nullptr)
            EndPlayer(harness);
        if (bundle != nullptr)
            RemoveBundle(bundle);
        GameServices::SetSessionParameters(nullptr);
        GameServices::SetBackendAddress("");
        Cobblecart::InternetCheck::set_Provider(nullptr);
        server.reset();
    }
    std::size_t RequestsTo(const std::string& path)
    {
        std::size_t count = 0;
        for (const auto& request : server->Requests())
            count += request.path == path ? 1 : 0;
        return count;
    }
};

// The data set's configuration names the shipped version as the latest and the required one:
// the check, switched on, reads it from the backend's asset and finds the app current, so the
// boot shows no notice and ends on the main menu with the check's object gone.
TEST_F(GameBootUpdateCheckOnlineStartup, TheBackendsConfigurationReachesTheCheckWhichFindsTheShippedAppCurrent)
{
    // Only an evaluation sets the state; a failed fetch leaves it as it is.
    UpdateGate::SetState(UpdateGate::kNotEvaluated);
    mln::IdentitySessionParameters parameters = BackendPlayerTesting::TestSessionParameters(server->Url());
    GameServices::SetSessionParameters(parameters);
    GameServices::SetBackendAddress(server->Url());
    bundle = CopyDataSetBundle("/tmp/cobble-update-XXXXXX");
    harness = NewGameHarness(*bundle);
    ASSERT_TRUE(BootGamePlayer(*harness)) << harness->AbortReason().value_or("");
    EXPECT_EQ(Menus::kMainMenuScene, ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()->ToUtf8());
    EXPECT_TRUE(GameServices::get_IsReady());

    // The configuration came from the content service's file, once.
    EXPECT_EQ(1u, RequestsTo(std::string("/cdn/") + Menus::kUpdateConfigKey));
    EXPECT_TRUE(UpdateGate::get_Enabled());
    const std::string shipped = Cobblecart::GameConfig::get_Number3();
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(shipped, UpdateGate::get_LatestVersion());
    EXPECT_EQ(shipped, UpdateGate::get_RequiredVersion());
    EXPECT_EQ(UpdateGate::kCurrent, UpdateGate::get_State());
    EXPECT_EQ("", UpdateGate::get_LastError());
    // Current: no grace period is kept and the check's object went with the boot.
    ASSERT_TRUE(harness->Step([] {
        EXPECT_FALSE(Cobblecart::GameProgress::HasKey(Menus::kUpdateDeadlineKey));
        EXPECT_EQ(nullptr, FirstOf<Cobblecart::UpdateGateLoader>());
    }));
}
}
}
