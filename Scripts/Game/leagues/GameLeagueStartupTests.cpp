// The weekly league on the booted player and the default data set, against the local backend
// program with seeded league entries: the level select's league button opens the league's scene,
// whose dialog lists the entries, opens a player's history and goes back to the selection; with
// the backend gone the dialog says so and still goes back. One process (the engine starts once).
#include "Content/Manifest/services/Backend.h"
#include "Content/Manifest/Flow.h"
#include "Content/Manifest/services/Leagues.h"
#include "Content/Manifest/menus/Menus.h"
#include "Platform/Testing/BackendProcess.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"
#include "Scripts/Game/Backend/Sync/BackendLoginManager.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/boot/BackendLinkWrapper.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/leagues/Leagues.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Scripts/Game/testing/BackendPlayerTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Tools/Backend/Database.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>
#include <string>

namespace game_league_startup_tests
{
namespace
{
using namespace Cobblecart;
namespace Menus = Manifest::Menus;
namespace L = Manifest::Leagues;

// Two rivals at the top of league 2 (the first with a week of history), twelve more below the
// player's entry, and one player of league 3.
constexpr int kLowerRivals = 12;
std::string Seed()
{
    std::string seed = R"([
    {"collection": "leagueScores", "key": "2", "key2": "G-rival-a", "value": {"score": 99990, "name": "Ana|shown before the bar"}},
    {"collection": "leagueScores", "key": "2", "key2": "G-rival-b", "value": {"score": 99970, "name": "Bo"}},
    {"collection": "leagueScores", "key": "3", "key2": "G-other", "value": {"score": 500, "name": "Cy"}},
    {"collection": "leagueHistory", "key": "G-rival-a", "value": {"week0": {"week": 0, "league": 2, "rank": 0, "score": 90}}})";
    for (int i = 0; i < kLowerRivals; ++i)
        seed += R"(,
    {"collection": "leagueScores", "key": "2", "key2": "G-low-)" +
                std::to_string(i) + R"(", "value": {"score": )" + std::to_string(30 - i) +
                R"(, "name": "Rival Number )" + std::to_string(i) + R"("}})";
    return seed + "]";
}

// Whether two boxes lie apart across x or y.
bool Apart(const ZizavEngine::Bounds& a, const ZizavEngine::Bounds& b)
{
    return a.get_max().x <= b.get_min().x || a.get_min().x >= b.get_max().x || a.get_max().y <= b.get_min().y || a.get_min().y >= b.get_max().y;
}

// What a row draws now, each with a name for the messages: its plates, badges and its texts
// that show something.
std::vector<std::pair<std::string, ZizavEngine::Bounds>> DrawnBy(ZizavEngine::Component* row)
{
    std::vector<std::pair<std::string, ZizavEngine::Bounds>> found;
    plat::do2rur::Array<ZizavEngine::Component*>* renderers = row->get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::Renderer>(), false);
    for (std::int32_t i = 0; renderers != nullptr && i < renderers->Length(); ++i)
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i]); IsAlive(renderer) && renderer->get_enabled())
        {
            auto* mesh = GetComponentOf<ZizavEngine::TextMesh>(renderer->get_gameObject());
            if (mesh != nullptr && (mesh->get_text() == nullptr || mesh->get_text()->ToUtf8().empty()))
                continue;
            found.emplace_back(renderer->get_gameObject()->get_name()->ToUtf8() + (mesh != nullptr ? " \"" + mesh->get_text()->ToUtf8() + "\"" : std::string()), renderer->get_bounds());
        }
    return found;
}

// The rows the dialog draws now, in their order.
std::vector<LeagueRow*> DrawnRows(LeagueLeaderboardDialog* dialog)
{
    std::vector<LeagueRow*> shown;
    for (std::int32_t index = 0; index < dialog->GetTotalRowCount(); ++index)
        if (LeagueRow* row = dialog->GetRow(index); row != nullptr && row->get_gameObject()->get_activeInHierarchy())
            shown.push_back(row);
    return shown;
}

// The drawn rows lie on the board one below another: no row, text or picture of one covers
// anything of another, and each stands inside the board.
void ExpectRowsApartOnTheBoard(LeagueLeaderboardDialog* dialog)
{
    const std::vector<LeagueRow*> shown = DrawnRows(dialog);
    ZizavEngine::Transform* board = dialog->get_transform()->Find(System::String::New("Board"));
    ASSERT_NE(nullptr, board);
    const ZizavEngine::Bounds plate = GetComponentOf<ZizavEngine::Renderer>(board->get_gameObject())->get_bounds();
    for (std::size_t i = 0; i < shown.size(); ++i)
    {
        const std::string rowName = shown[i]->get_gameObject()->get_name()->ToUtf8();
        for (const auto& [name, drawn] : DrawnBy(shown[i]))
            EXPECT_TRUE(drawn.get_min().x >= plate.get_min().x && drawn.get_max().x <= plate.get_max().x && drawn.get_min().y >= plate.get_min().y && drawn.get_max().y <= plate.get_max().y)
                << rowName << "'s " << name << " off the board";
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            for (const auto& [nameA, a] : DrawnBy(shown[i]))
                for (const auto& [nameB, b] : DrawnBy(shown[j]))
                    EXPECT_TRUE(Apart(a, b)) << rowName << "'s " << nameA << " over " << shown[j]->get_gameObject()->get_name()->ToUtf8() << "'s " << nameB;
    }
}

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
        std::ofstream(seedFolder + "/seed.json") << Seed();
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

    // The open league online: the seeded rivals, the player's own row third, the rows below it
    // out of view, each row's name clear of the row's other parts, and league 2 on the indicator.
    void ExpectTheRowsAndTheirLayout(LeagueLeaderboardDialog* dialog)
    {
        ASSERT_TRUE(harness->Step([&] {
            ASSERT_EQ(LeagueLeaderboardDialog::kLeaderboard, dialog->get_State());
            EXPECT_EQ(LeagueLeaderboardDialog::GetLeagueTitle(), dialog->get_TitleShown());
            const struct
            {
                int row;
                const char* name;
                const char* score;
                const char* rank;
            } rows[] = {{0, "Ana", "99990", "1"}, {1, "Bo", "99970", "2"}};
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
            // The rows below the player's: as many as the board shows, the rest out of view.
            const std::vector<LeagueRow*> shown = DrawnRows(dialog);
            EXPECT_EQ(0, dialog->get_FirstRowInView());
            ASSERT_EQ(12u, shown.size());
            EXPECT_EQ(dialog->GetRow(0), shown.front());
            EXPECT_EQ(dialog->GetRow(11), shown.back());
            EXPECT_FALSE(dialog->GetRow(12)->get_gameObject()->get_activeInHierarchy());
            // Each row's name stands on its plate between its rank's badge and digits and its score
            // and reward, a long one narrowed to fit.
            const auto bounds = [](ZizavEngine::Transform* at) { return Cobblecart::GetComponentOf<ZizavEngine::Renderer>(at->get_gameObject())->get_bounds(); };
            for (LeagueRow* row : shown)
            {
                const std::string index = row->get_gameObject()->get_name()->ToUtf8();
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
                    EXPECT_TRUE(Apart(name, bounds(other))) << index << "'s name \"" << TextUnder(row, L::kNameChild) << "\" over " << other->get_gameObject()->get_name()->ToUtf8();
            }
            ExpectRowsApartOnTheBoard(dialog);
            // The indicator shows league 2.
            ZizavEngine::Transform* step = FindDeep(dialog->get_transform(), "Step2");
            ASSERT_NE(nullptr, step);
            EXPECT_TRUE(FindDeep(step, L::kStepMarker)->get_gameObject()->get_activeSelf());
            EXPECT_FALSE(FindDeep(FindDeep(dialog->get_transform(), "Step1"), L::kStepMarker)->get_gameObject()->get_activeSelf());
        }));
    }

    void ExpectTheFirstRowsHistoryAndBack(LeagueLeaderboardDialog* dialog)
    {
        // The first row's player: its history from the backend.
        ASSERT_TRUE(harness->Step([&] { ASSERT_TRUE(Press(dialog->GetRow(0)->get_gameObject())); }));
        ASSERT_TRUE(FramesUntil([&] { return dialog->get_State() == LeagueLeaderboardDialog::kHistory; })) << dialog->get_State();
        ASSERT_TRUE(harness->Step([&] {
            EXPECT_EQ("Ana", dialog->get_TitleShown());
            PlayerDetailsPanel* panel = dialog->get_DetailsPanel();
            ASSERT_NE(nullptr, panel);
            EXPECT_EQ(7, panel->GetSlotCount());
            EXPECT_EQ("1", TextUnder(panel, L::kRankChild));
            EXPECT_EQ("99990", TextUnder(panel, L::kScoreChild));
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
    }

    void ExpectTheBoardAtTheLastRowAndADragBackUp()
    {
        // Below every rival the player's row is last: the board scrolls down to it, the top rows out
        // of view, and a drag scrolls back up.
        {
            auto database = server->OpenDatabase();
            backend::Database::Transaction write(*database, true);
            database->Put("leagueScores", "2", me, backend::json {{"score", 5}, {"name", "Mo Longname-Fairweather|tag"}});
            write.Commit();
        }
        if (ActiveScene() != Menus::kLevelSelectScene)
        {
            ASSERT_TRUE(ShowLevelSelect());
        }
        LeagueLeaderboardDialog* dialog = OpenLeague();
        ASSERT_NE(nullptr, dialog);
        ASSERT_TRUE(harness->Step([&] {
            ASSERT_EQ(LeagueLeaderboardDialog::kLeaderboard, dialog->get_State());
            LeagueRow* own = dialog->get_PlayerRow();
            ASSERT_NE(nullptr, own);
            EXPECT_EQ(dialog->GetRow(2 + kLowerRivals), own);
            EXPECT_TRUE(own->get_gameObject()->get_activeInHierarchy());
            const std::vector<LeagueRow*> shown = DrawnRows(dialog);
            EXPECT_EQ(3, dialog->get_FirstRowInView());
            ASSERT_EQ(12u, shown.size());
            EXPECT_EQ(own, shown.back());
            EXPECT_FALSE(dialog->GetRow(0)->get_gameObject()->get_activeInHierarchy());
            ExpectRowsApartOnTheBoard(dialog);
        }));
        // A drag down over the rows brings the top of the list back into view, the player's row
        // out of it; a tap on the first row then opens its player's history.
        const Cobblecart::PointerProvider before = Cobblecart::GetPointerProvider();
        Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
        PointerTesting::s_Pointer = Cobblecart::PointerRecord {};
        const ZizavEngine::Vector3 from = PointerTesting::GuiScreenOf(dialog->GetRow(4)->get_transform()->get_position());
        const float rows = 3.0f * dialog->RowHeightInWorld();
        const ZizavEngine::Vector3 to = PointerTesting::GuiScreenOf(dialog->GetRow(4)->get_transform()->get_position() - ZizavEngine::Vector3 {0.0f, rows, 0.0f});
        ASSERT_TRUE(PointerTesting::PressPointer(*harness, from));
        ASSERT_TRUE(PointerTesting::MovePointerTo(*harness, to, 6));
        ASSERT_TRUE(PointerTesting::ReleasePointer(*harness));
        EXPECT_EQ(0, dialog->get_FirstRowInView());
        EXPECT_TRUE(dialog->GetRow(0)->get_gameObject()->get_activeInHierarchy());
        EXPECT_FALSE(dialog->get_PlayerRow()->get_gameObject()->get_activeInHierarchy());
        EXPECT_EQ(LeagueLeaderboardDialog::kLeaderboard, dialog->get_State()) << "the drag pressed a row";
        ASSERT_TRUE(harness->Step([&] { ExpectRowsApartOnTheBoard(dialog); }));
        ASSERT_TRUE(PointerTesting::TapShownObject(*harness, dialog->GetRow(0)->get_gameObject()));
        ASSERT_TRUE(FramesUntil([&] { return dialog->get_State() == LeagueLeaderboardDialog::kHistory; })) << dialog->get_State();
        EXPECT_EQ("Ana", dialog->get_TitleShown());
        Cobblecart::SetPointerProvider(before);
        ASSERT_TRUE(harness->Step([&] { ASSERT_TRUE(Press(dialog->backButton)); }));
        ASSERT_TRUE(harness->Step([&] { ASSERT_TRUE(Press(dialog->backButton)); }));
        ASSERT_TRUE(FramesUntil(BackAtSelection)) << ActiveScene();
    }

    void ExpectTheOfflineDialogAndBack()
    {
        // Without the backend: the dialog says it cannot reach the league, and back still returns.
        server->Stop();
        if (ActiveScene() != Menus::kLevelSelectScene)
        {
            ASSERT_TRUE(ShowLevelSelect());
        }
        LeagueLeaderboardDialog* dialog = OpenLeague();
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
    }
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
    ASSERT_NO_FATAL_FAILURE(ExpectTheRowsAndTheirLayout(dialog));
    ASSERT_NO_FATAL_FAILURE(ExpectTheFirstRowsHistoryAndBack(dialog));
    ASSERT_NO_FATAL_FAILURE(ExpectTheBoardAtTheLastRowAndADragBackUp());
    ASSERT_NO_FATAL_FAILURE(ExpectTheOfflineDialogAndBack());
    ASSERT_TRUE(harness->Step([] { LeagueRules::SetCurrentLeague(1); }));
}
}
}
