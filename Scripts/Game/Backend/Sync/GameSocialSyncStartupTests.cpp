// Progress carried by the social account from one home to another, as the player's --backend
// runs it: the game signed in to the local backend (cobble-backend), the social login answered by
// the same backend. Its phases run in processes of their own, in order, on one folder
// (COBBLE_SOCIAL_SYNC_HOME) holding the backend's database, the person's social account and the
// two homes. The first home finishes the first level, links the account from the settings'
// social button and its dialog, and its progress reaches the backend's database; the second,
// empty home links the same account the same way and finds the first level finished.
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Progress.h"
#include "Content/Manifest/services/Social.h"
#include "Platform/Social/SocialNetwork.h"
#include "Platform/Testing/BackendProcess.h"
#include "Platform/UI/AlertView.h"
#include "Platform/Testing/FunctionRef.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Backend/Sync/SyncedEntries.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/leveldata/PathRecordSet.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/testing/BackendPlayerTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/dialogs/FacebookConnectDialog.h"
#include "Tools/Backend/Database.h"
#include "Tools/Backend/Settings.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace game_social_sync_startup_tests
{
namespace
{
using namespace Cobblecart;
constexpr const char* kFolderVariable = "COBBLE_SOCIAL_SYNC_HOME";
constexpr const char* kHomeVariable = "COBBLE_SOCIAL_SYNC_PLAYER_HOME";

void ScriptedReachability(GameCallbackDelegate* callback) { callback->Invoke(true); }

std::string FirstLevel()
{
    LevelCatalog* catalog = GameProgress::get_Instance()->levelCatalog;
    return (*(*catalog->episodes)[0]->levels)[0]->name->ToUtf8();
}

// A collection of the level data for the test: the shipped data has none. Its items 0 and 13
// are keyed "meadow%1" and "meadow%b1" (the second run of the stickers' numbering).
constexpr std::int32_t kStickerCount = 14;
void AddStickers()
{
    LevelCatalog* catalog = GameProgress::get_Instance()->levelCatalog;
    auto* record = plat::do2rur::New<CollectionRecord>();
    record->key = System::String::New(Manifest::Progress::kCollectionIds[1]);
    record->path = System::String::New("Collections/meadow_set");
    record->itemCount = kStickerCount;
    catalog->collectionRecords = plat::do2rur::NewArray<CollectionRecord*>(1);
    (*catalog->collectionRecords)[0] = record;
}

// The word of a level slot in a level words text.
std::uint32_t WordOf(const std::string& text, std::size_t slot)
{
    const std::vector<std::uint8_t> bytes = SyncedEntryText::FromBase64(text);
    return slot * 4 + 3 < bytes.size() ? bytes[slot * 4] | bytes[slot * 4 + 1] << 8 | bytes[slot * 4 + 2] << 16 | static_cast<std::uint32_t>(bytes[slot * 4 + 3]) << 24 : 0;
}

std::string TextOf(ZizavEngine::GameObject* label)
{
    auto* mesh = IsAlive(label) ? GetComponentOf<ZizavEngine::TextMesh>(label) : nullptr;
    return mesh != nullptr && mesh->get_text() != nullptr ? mesh->get_text()->ToUtf8() : std::string();
}

class GameSocialSync : public ::testing::Test
{
protected:
    std::filesystem::path folder;
    std::unique_ptr<plat::testing::BackendProcess> server;
    std::filesystem::path* bundle = nullptr;
    plat::testing::LifecycleHarness* harness = nullptr;

    void SetUp() override
    {
        const char* shared = std::getenv(kFolderVariable);
        if (shared == nullptr || shared[0] == '\0')
            GTEST_SKIP() << "the phases run one after another on one folder (ctest's ScriptsGameSocialSync), named by " << kFolderVariable;
        folder = shared;
        InternetCheck::set_Provider(&ScriptedReachability);
        server = std::make_unique<plat::testing::BackendProcess>((folder / "backend").string());
    }
    void TearDown() override
    {
        if (harness != nullptr)
            EndPlayer(harness);
        if (bundle != nullptr)
            RemoveBundle(bundle);
        plat::ui::AlertView::DismissAll();
        plat::social::SocialNetwork::Shared().Configure("", "", "");
        plat::social::SocialNetwork::Shared().Reset();
        GameServices::SetSessionParameters(nullptr);
        GameServices::SetBackendAddress("");
        InternetCheck::set_Provider(nullptr);
        server.reset();
    }
    // The player of the home, signed in to the backend as the player's --backend signs it in.
    void Boot(const char* home)
    {
        mln::IdentitySessionParameters parameters = BackendPlayerTesting::TestSessionParameters(server->Url());
        GameServices::SetSessionParameters(parameters);
        GameServices::SetBackendAddress(server->Url());
        plat::social::SocialNetwork::Shared().Configure(server->Url(), backend::Settings().clientId, (folder / "account").string());
        plat::social::SocialNetwork::Shared().Reset();
        setenv(kHomeVariable, (folder / home).c_str(), 1);
        bundle = CopyDataSetBundle("/tmp/cobble-social-sync-XXXXXX");
        harness = NewGameHarness(*bundle, kHomeVariable);
        ASSERT_TRUE(BootGamePlayer(*harness)) << harness->AbortReason().value_or("");
        ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
        ASSERT_TRUE(GameServices::get_IsReady()) << GameServices::get_SignInResult();
    }
    bool FramesUntil(plat::testing::FunctionRef<bool()> done, int frames = 3000) { return FramesWithPausesUntil(*harness, done, frames); }

    // From the main menu's settings: the social button, the connect dialog's Connect and the
    // login sheet's Continue; the dialog shows the connected texts, and once closed the button
    // shows itself connected.
    void LinkFromTheSettings()
    {
        MainMenu* menu = WaitForMenu(*harness);
        ASSERT_NE(nullptr, menu);
        ASSERT_TRUE(harness->Step([&] { menu->OnMenuButton(MainMenu::kOpenSettings, 0); }));
        ASSERT_TRUE(harness->Frames(2));
        ZizavEngine::GameObject* panel = menu->settingsPanel;
        ASSERT_TRUE(IsAlive(panel) && panel->get_activeInHierarchy());
        FacebookButton* button = nullptr;
        ASSERT_TRUE(harness->Step([&] {
            if (ZizavEngine::Transform* found = panel->get_transform()->Find(System::String::New(Manifest::Social::kButtonObject)))
                button = GetComponentOf<FacebookButton>(found->get_gameObject());
        }));
        ASSERT_TRUE(IsAlive(button)) << "the settings show no social button";
        EXPECT_TRUE(button->connectVisualA->get_activeSelf());
        EXPECT_FALSE(button->connectedVisual->get_activeSelf());
        ASSERT_TRUE(harness->Step([&] { button->OnPressed(); }));
        ASSERT_TRUE(harness->Frames(2));
        auto* dialog = plat::do2rur::As<FacebookConnectDialog>(button->get_LoginDialog());
        ASSERT_TRUE(IsAlive(dialog) && dialog->get_gameObject()->get_activeInHierarchy());
        EXPECT_EQ(Manifest::Social::kDefaultTexts[0], TextOf((*dialog->labels)[0]));
        ASSERT_TRUE(harness->Step([&] { dialog->Connect(); }));
        ASSERT_TRUE(FramesUntil([] { return !plat::ui::AlertView::Visible().empty(); }));
        const auto sheet = plat::ui::AlertView::Visible()[0];
        EXPECT_EQ(plat::social::kLoginSheetTitle, sheet->Title());
        ASSERT_TRUE(harness->Step([&] { sheet->TapButton(1); }));
        ASSERT_TRUE(FramesUntil([] { return FacebookLogin::IsLoggedIn(); }));
        ASSERT_TRUE(FramesUntil([&] { return TextOf((*dialog->labels)[0]) == Manifest::Social::kConnectedTexts[0]; }));
        ASSERT_TRUE(harness->Step([&] { dialog->CloseAndRestore(); }));
        ASSERT_TRUE(harness->Frames(2));
        EXPECT_FALSE(dialog->get_gameObject()->get_activeInHierarchy());
        EXPECT_TRUE(button->connectedVisual->get_activeSelf());
        EXPECT_FALSE(button->connectVisualA->get_activeSelf());
    }

    // The first level's word in the synced values the backend keeps for the game player.
    std::uint32_t StoredFirstWord(const std::string& player) const
    {
        auto database = server->OpenDatabase();
        backend::Database::Transaction read(*database, false);
        const auto stored = database->Get("gameValues", player, LevelWordsEntry(0, 0).Key());
        return stored ? WordOf(stored->value("value", ""), 0) : 0;
    }
    // The collection's bits the backend keeps for the game player.
    std::vector<std::uint8_t> StoredStickers(const std::string& player) const
    {
        auto database = server->OpenDatabase();
        backend::Database::Transaction read(*database, false);
        const auto stored = database->Get("gameValues", player, CollectionBitsEntry(Manifest::Progress::kCollectionIds[1], "meadow", kStickerCount).Key());
        return stored ? SyncedEntryText::FromBase64(stored->value("value", "")) : std::vector<std::uint8_t>();
    }
    std::size_t SocialAccounts() const
    {
        auto database = server->OpenDatabase();
        backend::Database::Transaction read(*database, false);
        return database->All("socialAccounts").size();
    }
};

TEST_F(GameSocialSync, FirstHomeFinishesTheFirstLevelLinksTheSocialAccountAndItsProgressReachesTheBackend)
{
    ASSERT_NO_FATAL_FAILURE(Boot("home-first"));
    std::string level;
    ASSERT_TRUE(harness->Step([&] {
        level = FirstLevel();
        GameProgress::SetSuffixFlagA(level);
        GameProgress::SetIndexedState(level, 0, true, false);
        GameProgress::SetIndexedState(level, 1, true, false);
        GameProgress::SetIndexedState(level, 2, true, false);
        GameProgress::SetStars(level, 3);
        GameProgress::SetSuffixBool(level, true);
        AddStickers();
        GameProgress::SetInt("meadow%1", 1);
        GameProgress::SetInt("meadow%b1", 1);
        GameProgress::Save();
    }));
    // Nothing is synced before the link: no social user, no values.
    const std::string player = GameServices::get_BackendClient()->get_PlayerId();
    EXPECT_EQ(0u, StoredFirstWord(player));
    ASSERT_NO_FATAL_FAILURE(LinkFromTheSettings());
    EXPECT_EQ(1u, SocialAccounts());
    EXPECT_EQ(plat::social::SocialNetwork::Shared().UserId(), GameServices::get_BackendClient()->get_NetworkUserId());
    // Completed, with the three challenges (bits 0, 1 and 2) and the level's flag (bit 6).
    ASSERT_TRUE(FramesUntil([&] { return (StoredFirstWord(GameServices::get_BackendClient()->get_PlayerId()) & 7u) == 7u; }));
    EXPECT_EQ(71u, StoredFirstWord(GameServices::get_BackendClient()->get_PlayerId()) & 127u);
    // The stickers' items 0 and 13: bits 0 and 13 of two bytes, and bit 14, the completion the
    // write-back of the download marks for a collection with any item.
    ASSERT_TRUE(FramesUntil([&] { return StoredStickers(GameServices::get_BackendClient()->get_PlayerId()) == std::vector<std::uint8_t> {0x01, 0x60}; }))
        << StoredStickers(GameServices::get_BackendClient()->get_PlayerId()).size();
    std::ofstream(folder / "first-user") << GameServices::get_BackendClient()->get_NetworkUserId() << "\n";
}

TEST_F(GameSocialSync, SecondEmptyHomeLinksTheSameSocialAccountAndFindsTheFirstLevelFinished)
{
    ASSERT_NO_FATAL_FAILURE(Boot("home-second"));
    std::string level;
    ASSERT_TRUE(harness->Step([&] {
        level = FirstLevel();
        AddStickers();
    }));
    EXPECT_FALSE(GameProgress::GetPrefixedInt(level));
    EXPECT_FALSE(GameProgress::HasKey("meadow%b1"));
    EXPECT_EQ(0, GameProgress::GetStars(level));
    ASSERT_NO_FATAL_FAILURE(LinkFromTheSettings());
    // The same person's account: no new one; the game player is the first home's.
    EXPECT_EQ(1u, SocialAccounts());
    ASSERT_TRUE(FramesUntil([&] { return GameProgress::GetPrefixedInt(level) && GameProgress::GetStars(level) == 3; }));
    const std::string player = GameServices::get_BackendClient()->get_PlayerId();
    EXPECT_EQ(7u, StoredFirstWord(player) & 7u);
    // The first home's social user, so the first home's player.
    std::ifstream first(folder / "first-user");
    std::string firstUser;
    std::getline(first, firstUser);
    EXPECT_EQ(firstUser, GameServices::get_BackendClient()->get_NetworkUserId());
    // The level select shows the level finished: it is the progress the screens read.
    EXPECT_TRUE(GameProgress::IsIndexedStateSet(level, 2));
    // The stickers collected, counted and the collection marked.
    EXPECT_EQ(2, GameProgress::GetInt("meadow%1", 0));
    EXPECT_EQ(2, GameProgress::GetInt("meadow%b1", 0));
    EXPECT_EQ(2, GameProgress::GetFoundCount("meadow"));
    EXPECT_TRUE(GameProgress::GetPrefixedBool(Manifest::Progress::kCollectionIds[1]));
}
}
}
