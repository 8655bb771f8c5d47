// The game given a backend, as the player's --backend gives it: the sign-in links the player to
// the game backend through that backend's own device sign-in, the services come up, the
// catalogue of keyed entries (with the free-coins reward) arrives through the content service,
// and the install's deferred deep link reaches the game.
// Runs in a process of its own.
#include "Content/Manifest/services/KeyedEntries.h"
#include "Content/Manifest/services/ServiceDocuments.h"
#include "Platform/Testing/BackendProcess.h"
#include "Platform/Testing/FunctionRef.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Game/ads/RewardedAdDialog.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/services/KeyedEntries.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/testing/BackendPlayerTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Tools/Backend/Settings.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace game_signed_in_offer_startup_tests
{
namespace
{
using Cobblecart::GameServices;

void ScriptedReachability(Cobblecart::GameCallbackDelegate* callback)
{
    callback->Invoke(true);
}

class GameSignedInOfferStartup : public ::testing::Test
{
protected:
    static constexpr const char* kLink = "cobblecart://episode/1/level/4";
    std::unique_ptr<plat::testing::BackendProcess> server;
    std::filesystem::path* bundle = nullptr;
    plat::testing::LifecycleHarness* harness = nullptr;

    void SetUp() override
    {
        Cobblecart::InternetCheck::set_Provider(&ScriptedReachability);
        // The data set's own documents: the catalogue asset among them.
        server = std::make_unique<plat::testing::BackendProcess>(std::vector<std::string> {"--documents", std::string(COBBLE_DEFAULT_DATA) + "/Backend/documents.json"});
        server->Control("PUT", "documents", backend::json {{"collection", "deferredDeepLinks"}, {"key", ""}, {"key2", ""}, {"value", {{"link", kLink}}}});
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
    void Boot()
    {
        mln::IdentitySessionParameters parameters = BackendPlayerTesting::TestSessionParameters(server->Url());
        GameServices::SetSessionParameters(parameters);
        GameServices::SetBackendAddress(server->Url());
        bundle = CopyDataSetBundle("/tmp/cobble-offer-XXXXXX");
        harness = NewGameHarness(*bundle);
        ASSERT_TRUE(BootGamePlayer(*harness)) << harness->AbortReason().value_or("");
    }
    bool FramesUntil(plat::testing::FunctionRef<bool()> done, int frames = 3000)
    {
        return FramesWithPausesUntil(*harness, done, frames);
    }
    std::size_t RequestsTo(const std::string& path)
    {
        std::size_t count = 0;
        for (const auto& request : server->Requests())
            count += request.path == path ? 1 : 0;
        return count;
    }
};

TEST_F(GameSignedInOfferStartup, GivenABackendTheGameLinksItsBackendPlayerComesOnlineLoadsTheCatalogueAndHearsTheInstallsDeferredDeepLink)
{
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    EXPECT_EQ(0, GameServices::get_SignInResult());
    EXPECT_TRUE(GameServices::get_IsReady());
    EXPECT_FALSE(GameServices::get_IsUnavailable());
    // One device sign-in made the backend's player, which the game keeps.
    EXPECT_EQ(1u, RequestsTo("/Client/SignInWithDevice"));
    {
        auto database = server->OpenDatabase();
        backend::Database::Transaction read(*database, false);
        const auto players = database->All("gamePlayers");
        ASSERT_EQ(1u, players.size());
        ASSERT_NE(nullptr, GameServices::get_BackendClient());
        EXPECT_EQ(players[0].key, GameServices::get_BackendClient()->get_PlayerId());
    }
    // The catalogue came from the content service's file, once.
    Cobblecart::KeyedEntries* catalogue = Cobblecart::GenericSingleton<Cobblecart::KeyedEntries>::GetStoredInstance();
    ASSERT_NE(nullptr, catalogue);
    ASSERT_TRUE(FramesUntil([&] { return catalogue->get_IsLoaded(); }));
    EXPECT_EQ(1u, RequestsTo(std::string("/cdn/") + Manifest::KeyedEntries::kSectionPath));
    EXPECT_EQ(Manifest::ServiceDocuments::kRewardedAmount, Cobblecart::RewardedAdDialog::ReadRewardAmount());
    // One launch request asked for the deferred deep link, which the game was handed.
    ASSERT_TRUE(FramesUntil([] { return !GameServices::get_DeferredDeepLink().empty(); }));
    EXPECT_EQ(kLink, GameServices::get_DeferredDeepLink());
    EXPECT_EQ(1u, RequestsTo("/attribution/1/apps/" + backend::Settings().clientId + "/attribution/launch"));
}
}
}
