// The booted player killed between a progress change and its upload, then started again: its
// phases run in processes of their own, in order, on one home folder (COBBLE_BACKEND_HOME) that
// also keeps the local backend's database. The first start signs in through the boot's login
// manager, lets the synced progress store on its object upload the progress, completes a level
// while the backend refuses the change, and ends with SIGKILL; the second start signs in again,
// opens a level, and the change reaches the backend's database.
#include "Content/Manifest/services/Backend.h"
#include "Content/Manifest/services/Progress.h"
#include "Platform/Testing/BackendProcess.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"
#include "Scripts/Game/Backend/Sync/BackendLoginManager.h"
#include "Scripts/Game/Backend/Sync/SyncedEntries.h"
#include "Scripts/Game/Backend/Sync/SyncedProgressStore.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/boot/BackendLinkWrapper.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/testing/BackendPlayerTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Tools/Backend/Database.h"
#include "Tools/Backend/Settings.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace game_backend_restart_startup_tests
{
namespace
{
using namespace Cobblecart;

constexpr const char* kHomeVariable = "COBBLE_BACKEND_HOME";
// The player the first start signed in as, kept in its progress for the second.
constexpr const char* kPlayerKey = "cobblecart.test.backendPlayer";

std::vector<int> s_HubCodes;
void HeardHub(System::Object*, const NotificationCodeEvent& event) { s_HubCodes.push_back(event.code); }

// The word of a level slot in a level words text.
std::uint32_t WordOf(const std::string& text, std::size_t slot)
{
    const std::vector<std::uint8_t> bytes = SyncedEntryText::FromBase64(text);
    return slot * 4 + 3 < bytes.size() ? bytes[slot * 4] | bytes[slot * 4 + 1] << 8 | bytes[slot * 4 + 2] << 16 | static_cast<std::uint32_t>(bytes[slot * 4 + 3]) << 24 : 0;
}

std::string LevelName(std::int32_t index)
{
    LevelCatalog* catalog = GameProgress::get_Instance()->levelCatalog;
    return (*(*catalog->episodes)[0]->levels)[index]->name->ToUtf8();
}

class GameBackendRestart : public BackendPlayerTesting::BackendPlayerTest
{
protected:
    std::string home;
    BackendLoginManager* login = nullptr;
    std::string key;
    // The cloud link's answer, held until the test gives it.
    std::function<void()> link;

    void SetUp() override
    {
        const char* folder = std::getenv(kHomeVariable);
        ASSERT_NE(nullptr, folder) << "runs as the phases of ScriptsGameBackendRestart";
        home = folder;
        key = LevelWordsEntry(0, 1).Key();
        s_HubCodes.clear();
    }
    void TearDown() override
    {
        TypedEvent<NotificationCodeEvent>::RemoveListener(nullptr, &HeardHub);
        BackendPlayerTest::TearDown();
    }

    // The player's stored value under the key in the backend's database, or "".
    std::string StoredValue(const std::string& player) const
    {
        std::unique_ptr<backend::Database> database = server->OpenDatabase();
        backend::Database::Transaction reading(*database, false);
        const auto stored = database->Get("gameValues", player, key);
        return stored ? stored->value("value", "") : "";
    }

    // The backend on the home's database, the player booted on the home, the cloud sign-in linked
    // and the game backend's sign-in done by the boot's login manager.
    void StartSignedIn()
    {
        InternetCheck::set_Provider(&ScriptedReachability);
        BackendLinkWrapper::set_Linker([this](const BackendClient& client, std::function<void(const std::string&)> answer) {
            const std::string player = "backend-" + client.get_SessionPlayerId();
            // The player's account is linked to a social network: its user there names the
            // store's file and lets the store sync.
            const std::string linkedUser = "social-" + client.get_SessionPlayerId();
            link = [answer, player, linkedUser] {
                if (BackendClient* account = GameServices::get_BackendClient())
                    account->set_NetworkUserId(linkedUser);
                answer(player);
            };
        });
        server = std::make_unique<plat::testing::BackendProcess>(home + "/backend");
        static mln::IdentitySessionParameters parameters;
        parameters = BackendPlayerTesting::TestSessionParameters(server->Url());
        GameServices::SetSessionParameters(parameters);
        // Inside the home, so that the killed phase leaves nothing behind it.
        bundle = CopyDataSetBundle((home + "/bundle-XXXXXX").c_str());
        harness = NewGameHarness(*bundle, kHomeVariable);
        ASSERT_TRUE(LaunchPlayer(*harness)) << harness->AbortReason().value_or("");
        ASSERT_TRUE(harness->Step([&] {
            BackendHttpTransport::connectionObject = nullptr;
            auto* settings = static_cast<BackendClientSettings*>(ZizavEngine::ScriptableObject::CreateInstance(TypeOfClass<BackendClientSettings>()));
            settings->applicationId = System::String::New(Manifest::Backend::kApplicationId);
            settings->serverUrl = System::String::New(server->Url().c_str());
            settings->timeoutMs = 5000;
            BackendClientSettings::cachedAsset = settings;
            login = GenericSingleton<BackendLoginManager>::GetStoredInstance();
            TypedEvent<NotificationCodeEvent>::AddListener(nullptr, &HeardHub);
        }));
        ASSERT_NE(nullptr, login);
        ASSERT_TRUE(FramesUntil([&] { return link != nullptr; }));
        ASSERT_TRUE(harness->Step([&] { link(); }));
        ASSERT_TRUE(FramesUntil([&] { return login->get_IsSignedIn(); }));
        ASSERT_NE(nullptr, WaitForMenu(*harness));
    }

    SyncedProgressStore* BootStore() const { return GetComponentOf<SyncedProgressStore>(login->get_gameObject()); }
    std::string Player() const { return login->get_PlayerId() != nullptr ? login->get_PlayerId()->ToUtf8() : std::string(); }
};

TEST_F(GameBackendRestart, FirstStartChangesItsProgressAndIsKilledBeforeTheUpload)
{
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    // The boot's login object carries the store, which makes the player's file and uploads every
    // value at the first sign-in.
    SyncedProgressStore* store = BootStore();
    ASSERT_NE(nullptr, store);
    const std::string player = Player();
    ASSERT_FALSE(player.empty());
    ASSERT_TRUE(FramesUntil([&] { return !StoredValue(player).empty() && !login->get_IsSending() && SyncedProgressStore::StoredText(key) == StoredValue(player); }));
    ASSERT_EQ(0u, WordOf(StoredValue(player), 3) & 1);

    // From here the backend refuses the uploads: the change is made, saved and its call fails.
    for (const char* path : {"/Client/ApplyValueChange", "/Client/StoreValues"})
    {
        backend::Fault fault;
        fault.kind = backend::Fault::Kind::Status;
        fault.method = "POST";
        fault.path = path;
        fault.count = 1000;
        fault.status = 500;
        server->AddFault(fault);
    }
    ASSERT_TRUE(harness->Step([&] {
        GameProgress::SetString(kPlayerKey, player);
        GameProgress::SetSuffixFlagA(LevelName(3));
        GameProgress::Save();
    }));
    ASSERT_TRUE(FramesUntil([] { return std::count(s_HubCodes.begin(), s_HubCodes.end(), BackendLoginManager::kChangeHandled) >= 1; }));
    ASSERT_EQ(0u, WordOf(StoredValue(player), 3) & 1);

    // The backend ends as a backend does (its database stays in the home); the player is killed.
    server.reset();
    std::fflush(nullptr);
    std::raise(SIGKILL);
}

TEST_F(GameBackendRestart, SecondStartUploadsTheChangeItFoundAfterTheKill)
{
    // The first start's save survived the kill; its upload did not.
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    const std::string player = Player();
    EXPECT_EQ(GameProgress::GetString(kPlayerKey, ""), player);
    EXPECT_TRUE(GameProgress::GetPrefixedInt(LevelName(3)));
    ASSERT_NE(nullptr, BootStore());

    // The first scene load after the sign-in (the menu's, or this level's) applies the store's
    // file and downloads; the change goes up with it.
    ASSERT_TRUE(harness->Step([] {
        LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
        flow->EnterEpisode(0);
        EXPECT_TRUE(flow->LoadLevel(0));
    }));
    ASSERT_TRUE(FramesUntil([&] { return (WordOf(StoredValue(player), 3) & 1) != 0 && !BootStore()->get_NeedsApply(); }));
    EXPECT_TRUE(GameProgress::GetPrefixedInt(LevelName(3)));
}
}
}
