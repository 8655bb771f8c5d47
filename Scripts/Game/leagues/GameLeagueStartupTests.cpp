// The weekly league on the booted player and the default data set, against the local backend
// program with seeded league entries: the level select's league button opens the league's scene,
// whose dialog lists the entries, opens a player's history and goes back to the selection; with
// the backend gone the dialog says so and still goes back. One process (the engine starts once).
#include "Content/Manifest/Backend.h"
#include "Content/Manifest/Flow.h"
#include "Content/Manifest/Leagues.h"
#include "Content/Manifest/Menus.h"
#include "Platform/Testing/BackendProcess.h"
#include "Scripts/Binding/IdentitySessionParameters.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"
#include "Scripts/Game/Backend/Sync/BackendLoginManager.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/boot/BackendLinkWrapper.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/SectionLoader.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/leagues/Leagues.h"
#include "Scripts/Game/level/LevelFlowManager.h"
#include "Scripts/Game/level/LoadingScreen.h"
#include "Scripts/Game/testing/BackendPlayerTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/ui/LevelSelectScreen.h"
#include "Tools/Backend/Database.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace game_league_startup_tests
{
namespace
{
using namespace Cobblecart;
namespace Menus = Manifest::Menus;
namespace L = Manifest::Leagues;

// Two rivals in league 2 (the second with a week of history) and one player of league 3.
const char* const kSeed = R"([
    {"collection": "leagueScores", "key": "2", "key2": "G-rival-a", "value": {"score": 90, "name": "Ana|shown before the bar"}},
    {"collection": "leagueScores", "key": "2", "key2": "G-rival-b", "value": {"score": 70, "name": "Bo"}},
    {"collection": "leagueScores", "key": "3", "key2": "G-other", "value": {"score": 500, "name": "Cy"}},
    {"collection": "leagueHistory", "key": "G-rival-a", "value": {"week0": {"week": 0, "league": 2, "rank": 0, "score": 90}}}])";

ZizavEngine::Transform* FindDeep(ZizavEngine::Transform* root, const std::string& name)
{
    for (std::int32_t i = 0; IsAlive(root) && i < root->get_childCount(); ++i)
    {
        ZizavEngine::Transform* child = root->GetChild(i);
        if (child->get_name()->ToUtf8() == name)
            return child;
        if (ZizavEngine::Transform* found = FindDeep(child, name))
            return found;
    }
    return nullptr;
}

// The text of the first text mesh on or under the named descendant.
std::string TextUnder(ZizavEngine::Component* owner, const std::string& name)
{
    ZizavEngine::Transform* found = FindDeep(owner->get_transform(), name);
    auto* mesh = IsAlive(found) ? plat::do2rur::As<ZizavEngine::TextMesh>(found->get_gameObject()->GetComponentInChildren(TypeOfClass<ZizavEngine::TextMesh>())) : nullptr;
    return mesh != nullptr && mesh->get_text() != nullptr ? mesh->get_text()->ToUtf8() : std::string("<none>");
}

// A press and release on the object's button, as the GUI manager hands them on.
bool Press(ZizavEngine::GameObject* object)
{
    auto* holder = IsAlive(object) ? GetComponentOf<CallbackHolder>(object) : nullptr;
    if (holder == nullptr)
        return false;
    holder->NotifyRootWithArgs(kPointerPress, 0, 0, 0);
    holder->NotifyRootWithArgs(kPointerClick, 0, 0, 0);
    return true;
}

class GameLeagueStartup : public BackendPlayerTesting::BackendPlayerTest
{
protected:
    std::string seedFolder;
    // The sign-in's answer, once the backend's address is set.
    std::function<void()> link;
    // The player's backend id.
    std::string me;

    void TearDown() override
    {
        BackendPlayerTest::TearDown();
        if (!seedFolder.empty())
            std::filesystem::remove_all(seedFolder);
    }

    // The level select of the first episode, once it has settled.
    bool ShowLevelSelect()
    {
        LevelFlowManager* flow = nullptr;
        if (!harness->Step([&] {
                flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
                if (flow != nullptr)
                    flow->ShowScreen3(System::String::New(Menus::kLevelSelectScene));
            }) ||
            flow == nullptr)
            return false;
        return FramesUntil([] { return FirstOf<EpisodeSelectionScreen>() != nullptr && !LoadingScreen::get_IsLoading() && ActiveScene() == Menus::kLevelSelectScene; });
    }

    // Presses the level select's league button and waits for the league's dialog to leave loading.
    LeagueLeaderboardDialog* OpenLeague()
    {
        bool pressed = false;
        EXPECT_TRUE(harness->Step([&] {
            ZizavEngine::GameObject* button = ZizavEngine::GameObject::Find(System::String::New(L::kMenuButton));
            pressed = Press(button);
        }));
        EXPECT_TRUE(pressed) << "no league button on the level select";
        LeagueLeaderboardDialog* dialog = nullptr;
        EXPECT_TRUE(FramesUntil([&] {
            dialog = ActiveScene() == Manifest::Flow::kScreen10Scene && !LoadingScreen::get_IsLoading() ? FirstOf<LeagueLeaderboardDialog>() : nullptr;
            return dialog != nullptr && dialog->get_State() != LeagueLeaderboardDialog::kLoading;
        })) << ActiveScene();
        return dialog;
    }

    // The player launched against a backend seeded with the league's rivals and signed in, in
    // league 2 with its own entry this week, third.
    void LaunchSignedInWithOwnEntry()
    {
        char pattern[] = "/tmp/cobble-league-seed-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        seedFolder = pattern;
        std::ofstream(seedFolder + "/seed.json") << kSeed;
        InternetCheck::set_Provider(&ScriptedReachability);
        // The link answers when the test lets it, once the game backend's address is set: a sign-in
        // sent before would go to the default address.
        BackendLinkWrapper::set_Linker([this](const BackendClient& client, std::function<void(const std::string&)> answer) {
            const std::string player = "backend-" + client.get_SessionPlayerId();
            link = [answer, player] { answer(player); };
        });
        server = std::make_unique<plat::testing::BackendProcess>(std::vector<std::string> {"--documents", seedFolder + "/seed.json"});
        mln::IdentitySessionParameters parameters = BackendPlayerTesting::TestSessionParameters(server->Url());
        GameServices::SetSessionParameters(parameters);
        bundle = CopyDataSetBundle("/tmp/cobble-league-XXXXXX");
        harness = NewGameHarness(*bundle);
        ASSERT_TRUE(LaunchPlayer(*harness)) << harness->AbortReason().value_or("");
        BackendLoginManager* login = nullptr;
        ASSERT_TRUE(harness->Step([&] {
            BackendHttpTransport::connectionObject = nullptr;
            auto* settings = static_cast<BackendClientSettings*>(ZizavEngine::ScriptableObject::CreateInstance(TypeOfClass<BackendClientSettings>()));
            settings->applicationId = System::String::New(Manifest::Backend::kApplicationId);
            settings->serverUrl = System::String::New(server->Url().c_str());
            settings->timeoutMs = 5000;
            BackendClientSettings::cachedAsset = settings;
            login = GenericSingleton<BackendLoginManager>::GetStoredInstance();
        }));
        ASSERT_NE(nullptr, login);
        ASSERT_TRUE(FramesUntil([&] { return link != nullptr; }));
        ASSERT_TRUE(harness->Step([&] { link(); }));
        ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
        ASSERT_TRUE(FramesUntil([&] { return login->get_IsSignedIn(); }));
        ASSERT_TRUE(harness->Step([&] {
            me = login->get_PlayerId() != nullptr ? login->get_PlayerId()->ToUtf8() : std::string();
            LeagueRules::SetCurrentLeague(2);
        }));
        ASSERT_FALSE(me.empty());
        {
            // The player's own entry this week, third of league 2.
            auto database = server->OpenDatabase();
            backend::Database::Transaction write(*database, true);
            database->Put("leagueScores", "2", me, backend::json {{"score", 40}, {"name", "Mo Longname-Fairweather|tag"}});
            write.Commit();
        }
    }

    static bool BackAtSelection() { return !LoadingScreen::get_IsLoading() && (ActiveScene() == Menus::kLevelSelectScene || ActiveScene() == Menus::kEpisodeSelectScene); }
};

// From the level select the player opens the league: the rows show the seeded rivals and the
// player's own entry, a pressed row shows that player's history, back returns to the list and
// back again to the selection. Without the backend the dialog says it cannot reach the league and
// back still returns.
TEST_F(GameLeagueStartup, ThePlayerOpensTheLeagueFromTheLevelSelectSeesTheRowsAndAHistoryAndGoesBackAlsoOffline)
{
    ASSERT_NO_FATAL_FAILURE(LaunchSignedInWithOwnEntry());

    ASSERT_TRUE(ShowLevelSelect());
    LeagueLeaderboardDialog* dialog = OpenLeague();
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(harness->Step([&] {
        ASSERT_EQ(LeagueLeaderboardDialog::kLeaderboard, dialog->get_State());
        EXPECT_EQ(LeagueLeaderboardDialog::GetLeagueTitle(), dialog->get_TitleShown());
        const struct
        {
            int row;
            const char* name;
            const char* score;
            const char* rank;
        } rows[] = {{0, "Ana", "90", "1"}, {1, "Bo", "70", "2"}};
        for (const auto& expected : rows)
        {
            LeagueRow* row = dialog->GetRow(expected.row);
            ASSERT_NE(nullptr, row);
            EXPECT_TRUE(row->get_gameObject()->get_activeInHierarchy()) << expected.row;
            EXPECT_EQ(expected.name, TextUnder(row, L::kNameChild));
            EXPECT_EQ(expected.score, TextUnder(row, L::kScoreChild));
            EXPECT_EQ(expected.rank, TextUnder(row, L::kRankChild));
            EXPECT_FALSE(row->get_IsOwn());
        }
        // The player's own row, third, marked as the player's.
        LeagueRow* own = dialog->GetRow(2);
        ASSERT_NE(nullptr, own);
        EXPECT_EQ(own, dialog->get_PlayerRow());
        EXPECT_TRUE(own->get_IsOwn());
        EXPECT_NE(std::string::npos, TextUnder(own, L::kNameChild).find("Mo")) << TextUnder(own, L::kNameChild);
        EXPECT_FALSE(dialog->GetRow(3)->get_gameObject()->get_activeSelf());
        // Each row's name stands on its plate between its rank's badge and digits and its score
        // and reward, a long one narrowed to fit.
        const auto bounds = [](ZizavEngine::Transform* at) { return Cobblecart::GetComponentOf<ZizavEngine::Renderer>(at->get_gameObject())->get_bounds(); };
        for (int index = 0; index < 3; ++index)
        {
            LeagueRow* row = dialog->GetRow(index);
            const ZizavEngine::Bounds name = bounds(FindDeep(row->get_transform(), L::kNameChild));
            const ZizavEngine::Bounds plate = (row->get_IsOwn() ? row->ownBackground : row->normalBackground)->get_bounds();
            EXPECT_GE(name.get_min().x, plate.get_min().x) << index;
            EXPECT_LE(name.get_max().x, plate.get_max().x) << index;
            std::vector<ZizavEngine::Transform*> others {FindDeep(row->get_transform(), L::kRankChild), FindDeep(row->get_transform(), L::kScoreChild)};
            for (ZizavEngine::Renderer* badge : {(*row->rankBadgesA)[0], (*row->rankBadgesA)[1], (*row->rankBadgesA)[2], (*row->rankBadgesA)[3]})
                if (badge->get_enabled())
                    others.push_back(badge->get_transform());
            if (row->rewardGroup->get_activeSelf())
                others.push_back(FindDeep(row->rewardGroup->get_transform(), "Coin"));
            for (ZizavEngine::Transform* other : others)
            {
                const ZizavEngine::Bounds b = bounds(other);
                const bool apart = name.get_max().x <= b.get_min().x || name.get_min().x >= b.get_max().x || name.get_max().y <= b.get_min().y || name.get_min().y >= b.get_max().y;
                EXPECT_TRUE(apart) << "row " << index << "'s name \"" << TextUnder(row, L::kNameChild) << "\" over " << other->get_gameObject()->get_name()->ToUtf8();
            }
        }
        // The indicator shows league 2.
        ZizavEngine::Transform* step = FindDeep(dialog->get_transform(), "Step2");
        ASSERT_NE(nullptr, step);
        EXPECT_TRUE(FindDeep(step, L::kStepMarker)->get_gameObject()->get_activeSelf());
        EXPECT_FALSE(FindDeep(FindDeep(dialog->get_transform(), "Step1"), L::kStepMarker)->get_gameObject()->get_activeSelf());
    }));

    // The first row's player: its history from the backend.
    ASSERT_TRUE(harness->Step([&] { ASSERT_TRUE(Press(dialog->GetRow(0)->get_gameObject())); }));
    ASSERT_TRUE(FramesUntil([&] { return dialog->get_State() == LeagueLeaderboardDialog::kHistory; })) << dialog->get_State();
    ASSERT_TRUE(harness->Step([&] {
        EXPECT_EQ("Ana", dialog->get_TitleShown());
        PlayerDetailsPanel* panel = dialog->get_DetailsPanel();
        ASSERT_NE(nullptr, panel);
        EXPECT_EQ(7, panel->GetSlotCount());
        EXPECT_EQ("1", TextUnder(panel, L::kRankChild));
        EXPECT_EQ("90", TextUnder(panel, L::kScoreChild));
        EXPECT_EQ(LeagueRules::TierName(1) + " #1  90", TextUnder(panel, "Week0"));
        EXPECT_EQ(L::kPlaceholder, TextUnder(panel, "Week1"));
        // The weeks stand one below another under the player's numbers.
        const float first = FindDeep(panel->get_transform(), "Week0")->get_localPosition().y;
        const float second = FindDeep(panel->get_transform(), "Week1")->get_localPosition().y;
        EXPECT_LT(second, first);
        EXPECT_GT(second, -10.0f);
    }));
    // Back to the list, then out of the league to the selection.
    ASSERT_TRUE(harness->Step([&] { ASSERT_TRUE(Press(dialog->backButton)); }));
    ASSERT_TRUE(harness->Step([&] { EXPECT_EQ(LeagueLeaderboardDialog::kLeaderboard, dialog->get_State()); }));
    ASSERT_TRUE(harness->Step([&] { ASSERT_TRUE(Press(dialog->backButton)); }));
    ASSERT_TRUE(FramesUntil(BackAtSelection)) << ActiveScene();

    // Without the backend: the dialog says it cannot reach the league, and back still returns.
    server->Stop();
    if (ActiveScene() != Menus::kLevelSelectScene)
    {
        ASSERT_TRUE(ShowLevelSelect());
    }
    dialog = OpenLeague();
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(harness->Step([&] {
        ASSERT_EQ(LeagueLeaderboardDialog::kFailed, dialog->get_State());
        ASSERT_NE(nullptr, dialog->statePanels);
        EXPECT_TRUE((*dialog->statePanels)[LeagueLeaderboardDialog::kFailed]->get_activeSelf());
        EXPECT_FALSE((*dialog->statePanels)[LeagueLeaderboardDialog::kLeaderboard]->get_activeSelf());
        EXPECT_EQ(L::kOfflineText, TextUnder(dialog, "Failed"));
        EXPECT_TRUE(dialog->backButton->get_activeSelf());
        ASSERT_TRUE(Press(dialog->backButton));
    }));
    ASSERT_TRUE(FramesUntil(BackAtSelection)) << ActiveScene();
    ASSERT_TRUE(harness->Step([] { LeagueRules::SetCurrentLeague(1); }));
}
}
}
