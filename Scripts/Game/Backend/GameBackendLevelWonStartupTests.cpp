// A level won on a player signed in at the local backend program, as the player's --backend
// gives it: with the account linked to a social network (the progress store syncs only then), the
// win's progress reaches the backend's stored values while the results screen still shows.
// Runs in a process of its own.
#include "Content/Manifest/levels/Level.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Platform/Testing/BackendProcess.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Game/Backend/Sync/BackendLoginManager.h"
#include "Scripts/Game/Backend/Sync/SyncedEntries.h"
#include "Scripts/Game/Backend/Sync/SyncedProgressStore.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/results/LevelCompleteScreen.h"
#include "Scripts/Game/testing/BackendPlayerTesting.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SolutionTesting.h"
#include "Tools/Backend/Database.h"

#include <gtest/gtest.h>

#include <string>

namespace game_backend_level_won_startup_tests
{
namespace
{
using Cobblecart::BackendLoginManager;
using Cobblecart::GameServices;
using Cobblecart::GenericSingleton;

class GameBackendLevelWonStartup : public BackendPlayerTesting::BackendPlayerTest
{
protected:
    void Boot()
    {
        Cobblecart::InternetCheck::set_Provider(&ScriptedReachability);
        server = std::make_unique<plat::testing::BackendProcess>();
        mln::IdentitySessionParameters parameters = BackendPlayerTesting::TestSessionParameters(server->Url());
        GameServices::SetSessionParameters(parameters);
        GameServices::SetBackendAddress(server->Url());
        bundle = CopyDataSetBundle("/tmp/cobble-levelwon-XXXXXX");
        harness = NewGameHarness(*bundle);
        ASSERT_TRUE(BootGamePlayer(*harness)) << harness->AbortReason().value_or("");
    }
    void TearDown() override
    {
        BackendPlayerTest::TearDown();
        GameServices::SetBackendAddress("");
    }

    std::size_t RequestsTo(const std::string& path)
    {
        std::size_t count = 0;
        for (const auto& request : server->Requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    // The level words the backend holds for the player's first level group; empty when none.
    std::vector<std::uint32_t> StoredFirstGroupWords(const std::string& playerId)
    {
        std::unique_ptr<backend::Database> database = server->OpenDatabase();
        backend::Database::Transaction reading(*database, false);
        const auto stored = database->Get("gameValues", playerId, Cobblecart::LevelWordsEntry(0, 0).Key());
        if (!stored)
            return {};
        return Cobblecart::LevelWordsEntry::BytesToWords(Cobblecart::SyncedEntryText::FromBase64(stored->value("value", "")));
    }
};

TEST_F(GameBackendLevelWonStartup, AWonLevelMarksItsLevelCompletedInTheBackendsStoredValues)
{
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    BackendLoginManager* login = GenericSingleton<BackendLoginManager>::GetStoredInstance();
    ASSERT_NE(nullptr, login);
    ASSERT_TRUE(FramesUntil([&] { return login->get_IsSignedIn(); }));
    const std::string playerId = login->get_PlayerId()->ToUtf8();
    // Progress syncs for an account linked to a social network, whose user there names the
    // store's file: linked as the social sign-in leaves the account, the store starts over.
    Cobblecart::SyncedProgressStore* store = Cobblecart::GetComponentOf<Cobblecart::SyncedProgressStore>(login->get_gameObject());
    ASSERT_NE(nullptr, store);
    ASSERT_TRUE(harness->Step([&] {
        GameServices::get_BackendClient()->set_NetworkUserId("social-" + playerId);
        store->Initialize();
    }));
    ASSERT_TRUE(FramesUntil([&] { return RequestsTo("/Client/GetStoredValues") > 0 && !Cobblecart::SyncedProgressStore::get_DownloadInFlight(); }));

    ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*harness));
    Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
    ASSERT_NE(nullptr, level);
    ASSERT_EQ(Manifest::Level::kSceneName, Cobblecart::LevelSetup::Of(level)->GetLevelName()->ToUtf8());
    solutiontesting::Solution solution;
    ASSERT_TRUE(episodesuite::PlaceStoredSolution(*harness, *bundle / "Data", level, solution));
    ASSERT_TRUE(solutiontesting::RunSolutionToGoal(*harness, level, solution, 3000));
    ASSERT_TRUE(FramesUntil([&] {
        Cobblecart::LevelCompleteScreen* screen = Cobblecart::LevelFinish::Of(level)->GetCompleteScreen();
        return screen != nullptr && screen->get_ButtonsShown();
    }));
    EXPECT_TRUE(Cobblecart::LevelManager::IsLevelCompleted(0, 0));

    // Still on the results screen: the first level's word carries its completion bit.
    EXPECT_TRUE(FramesUntil([&] {
        const std::vector<std::uint32_t> words = StoredFirstGroupWords(playerId);
        return !words.empty() && (words[0] & 1u) != 0;
    }));
}
}
}
