// Paged rows of menu buttons on the player, in the data set's episode screen: a level grid lays
// its buttons out in one row or in pages one view wide with the episode row's drawn page dots,
// turns the page by swipe and arrow key, eases there and keeps the page per scene; a page
// scroller follows the pointer, turns its page on a long enough release and reports each change.
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/menus/PageGrid.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/ui/CellGridLayout.h"
#include "Scripts/Game/levelselect/LevelGrid.h"
#include "Scripts/Game/levelselect/LevelPageScroller.h"
#include "Scripts/Game/levelselect/PageDot.h"
#include "Scripts/Game/levelselect/PageScroller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace game_page_grid_startup_tests
{
namespace
{
using namespace PointerTesting;
using Cobblecart::IsAlive;
using ZizavEngine::Vector3;
namespace Grid = Manifest::PageGrid;

ZizavEngine::GameObject* NewObject(const char* name, ZizavEngine::Transform* parent = nullptr)
{
    auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
    if (parent != nullptr)
        object->get_transform()->set_parent(parent);
    return object;
}

std::vector<std::pair<int, int>> s_Changes;
void HeardChange(System::Object*, std::int32_t oldPage, std::int32_t newPage) { s_Changes.emplace_back(oldPage, newPage); }

class GamePageGridStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-pagegrid-XXXXXX");
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        LoadSceneOperation* load = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] { load = GetSceneManager().LoadScene(EngineString(Manifest::Menus::kEpisodeSelectScene), -1, RuntimeSceneManager::kLoadSingle, false); }));
        ASSERT_NE(nullptr, load);
        for (int frame = 0; frame < 20000 && !load->IsDone(); ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] { load->Release(); }));
        ASSERT_TRUE(s_Harness->Frames(3));
        // The episode row gives its drawn dot and steps aside, so that no swipe here taps an
        // episode button.
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* episodes = plat::do2rur::As<Cobblecart::LevelPageScroller>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::LevelPageScroller>()));
            ASSERT_NE(nullptr, episodes);
            s_DotPrefab = episodes->dotPrefab;
            s_EpisodeRow = episodes;
            episodes->get_gameObject()->SetActive(false);
        }));
    }
    static void TearDownTestSuite()
    {
        s_DotPrefab = nullptr;
        s_EpisodeRow = nullptr;
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        RemoveBundle(s_Bundle);
    }

    // A page a grid of an earlier test kept would be this test's first.
    void SetUp() override
    {
        ASSERT_TRUE(s_Harness->Step([] {
            Cobblecart::SaveSettings::DeleteKey(Utf8(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()) + Grid::PageSaveKeySuffix);
        }));
    }

    // The episode row's drawn dot.
    static ZizavEngine::GameObject* DotPrefab() { return s_DotPrefab; }

    // A grid of n buttons, set up by the case and started a frame later.
    template<class Setup>
    static Cobblecart::LevelGrid* MakeGrid(int n, Setup setup)
    {
        Cobblecart::LevelGrid* grid = nullptr;
        const bool made = s_Harness->Step([&] {
            ZizavEngine::GameObject* root = NewObject("TestLevelGrid");
            root->SetActive(false);
            ZizavEngine::GameObject* content = NewObject(Grid::kContentName, root->get_transform());
            grid = Cobblecart::AddComponentTo<Cobblecart::LevelGrid>(root);
            for (int i = 0; i < n; ++i)
                grid->buttons->Add(NewObject(("TestLevelButton" + std::to_string(i)).c_str(), content->get_transform()));
            grid->dotPrefab = DotPrefab();
            grid->prevButton = NewObject("TestPrev", root->get_transform());
            grid->nextButton = NewObject("TestNext", root->get_transform());
            grid->notifyFlow = false;
            setup(grid);
            root->SetActive(true);
        });
        return made && s_Harness->Frames(2) ? grid : nullptr;
    }

    static float ViewWidth()
    {
        ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
        return camera->get_orthographicSize() * 2.0f * float(ZizavEngine::Screen::get_width()) / float(ZizavEngine::Screen::get_height());
    }

    // A press, a drag over the scripted pixels and a release, a frame each.
    static bool Swipe(float fromX, float byX)
    {
        s_Pointer = Cobblecart::PointerRecord {};
        s_Pointer.position = Vector3 {fromX, kScreenHeight * 0.5f, 0.0f};
        s_Pointer.pressed = true;
        s_Pointer.held = true;
        if (!s_Harness->Frames(1))
            return false;
        for (int step = 1; step <= 4; ++step)
        {
            s_Pointer.position.x = fromX + byX * float(step) / 4.0f;
            if (!s_Harness->Frames(1))
                return false;
        }
        s_Pointer.held = false;
        s_Pointer.released = true;
        const bool ran = s_Harness->Frames(1);
        s_Pointer = Cobblecart::PointerRecord {};
        return ran;
    }
    // The scripted pixels of a sixteenth of the screen's width.
    static float SwipeThreshold() { return kScreenWidth / 16.0f; }

    static void Destroy(Cobblecart::LevelGrid* grid)
    {
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(grid->get_gameObject()); }));
        ASSERT_TRUE(s_Harness->Frames(1));
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
    // Static data is a root of the collector.
    static inline ZizavEngine::GameObject* s_DotPrefab = nullptr;
    static inline Cobblecart::LevelPageScroller* s_EpisodeRow = nullptr;
};
std::filesystem::path* GamePageGridStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GamePageGridStartup::s_Harness = nullptr;

TEST_F(GamePageGridStartup, TenButtonsFourAPageMakeThreePagesEachRowCentredWithTheDrawnDots)
{
    ASSERT_NE(nullptr, DotPrefab());
    ASSERT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::PageDot>(DotPrefab())) << "the episode row's dot is a page dot";
    // Spacing 1 fits more than four to a view; four is the cap.
    Cobblecart::LevelGrid* grid = MakeGrid(10, [](Cobblecart::LevelGrid* g) {
        g->maxPerPage = 4;
        g->minSpacing = 1.0f;
    });
    ASSERT_NE(nullptr, grid);
    EXPECT_EQ(3, grid->get_PageCount());
    EXPECT_EQ(4, grid->get_PerPage());
    EXPECT_FLOAT_EQ(Cobblecart::LevelGrid::kPagedEdgeMargin, grid->edgeMargin);
    const float w = ViewWidth();
    // Pages of 4, 4 and 2, each row centred on its own view width: 1 apart.
    const int onPage[3] = {4, 4, 2};
    for (int i = 0; i < 10; ++i)
    {
        const int page = i / 4;
        const float expected = -0.5f * float(onPage[page] - 1) + w * float(page) + float(i % 4);
        ASSERT_TRUE(s_Harness->Step([&] {}));
        const float placed = (*grid->buttons)[i]->get_transform()->get_position().x - grid->get_Content()->get_transform()->get_position().x;
        EXPECT_NEAR(expected, placed, 1e-3f) << i;
    }
    // Three drawn dots in page order, the first selected.
    ASSERT_EQ(3, grid->get_Dots()->Count());
    for (int i = 0; i < 3; ++i)
    {
        Cobblecart::PageDot* dot = (*grid->get_Dots())[i];
        ASSERT_TRUE(IsAlive(dot));
        EXPECT_EQ(i == 0, dot->selectedLook->get_activeSelf()) << i;
        EXPECT_EQ(i != 0, dot->normalLook->get_activeSelf()) << i;
    }
    EXPECT_EQ(Grid::DotsRootName, Utf8((*grid->get_Dots())[0]->get_transform()->get_parent()->get_gameObject()->get_name()));
    EXPECT_TRUE(grid->nextButton->get_activeSelf());
    // A button's page by its place among the buttons.
    EXPECT_EQ(2, grid->GetPageOfButton((*grid->buttons)[9]));
    EXPECT_EQ(0, grid->GetPageOfButton(grid->prevButton));
    Destroy(grid);
}

TEST_F(GamePageGridStartup, ButtonsThatFitTheViewStandInOneRowWithoutDotsOrArrows)
{
    Cobblecart::LevelGrid* grid = MakeGrid(2, [](Cobblecart::LevelGrid*) {});
    ASSERT_NE(nullptr, grid);
    EXPECT_EQ(1, grid->get_PageCount());
    EXPECT_EQ(0, grid->get_Dots()->Count());
    EXPECT_FALSE(grid->prevButton->get_activeSelf());
    EXPECT_FALSE(grid->nextButton->get_activeSelf());
    // Wider than the largest spacing: two buttons 6 apart about the middle.
    const float origin = grid->get_Content()->get_transform()->get_position().x;
    const float a = (*grid->buttons)[0]->get_transform()->get_position().x - origin;
    const float b = (*grid->buttons)[1]->get_transform()->get_position().x - origin;
    EXPECT_NEAR(6.0f, b - a, 1e-3f);
    EXPECT_NEAR(0.0f, a + b, 1e-3f);
    Destroy(grid);
}

TEST_F(GamePageGridStartup, ASwipeOrAnArrowKeyTurnsThePageWhichTheGridEasesToAndKeeps)
{
    const std::string key = Utf8(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()) + Grid::PageSaveKeySuffix;
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::SaveSettings::SetIntAndSave(key, 0); }));
    const auto fourAPage = [](Cobblecart::LevelGrid* g) {
        g->maxPerPage = 4;
        g->minSpacing = 1.0f;
    };
    Cobblecart::LevelGrid* grid = MakeGrid(10, fourAPage);
    ASSERT_NE(nullptr, grid);
    ASSERT_EQ(0, grid->get_CurrentPage());
    // Half the threshold to the left stays; twice it turns to the next page.
    ASSERT_TRUE(Swipe(kScreenWidth * 0.6f, -SwipeThreshold() * 0.5f));
    EXPECT_EQ(0, grid->get_CurrentPage());
    ASSERT_TRUE(Swipe(kScreenWidth * 0.6f, -SwipeThreshold() * 2.0f));
    EXPECT_EQ(1, grid->get_CurrentPage());
    EXPECT_TRUE((*grid->get_Dots())[1]->selectedLook->get_activeSelf());
    EXPECT_FALSE((*grid->get_Dots())[0]->selectedLook->get_activeSelf());
    // The right arrow key steps on, the left one back; never past the last page.
    for (int keyCode : {275, 275, 275})
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::InputBlocker::RaiseKeyPressed(keyCode); }));
    EXPECT_EQ(2, grid->get_CurrentPage());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::InputBlocker::RaiseKeyPressed(276); }));
    EXPECT_EQ(1, grid->get_CurrentPage());
    // The page is kept once the content is within a unit of it.
    const auto kept = [&] {
        int page = -2;
        EXPECT_TRUE(s_Harness->Step([&] { page = Cobblecart::SaveSettings::GetInt(key, -1); }));
        return page;
    };
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, kept()) << "not yet there";
    float left = 1e9f;
    for (int frame = 0; frame < 600 && kept() != 1; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(1, kept());
    ASSERT_TRUE(s_Harness->Step([&] {
        const int width = ZizavEngine::Screen::get_width();
        const float target = -Cobblecart::GuiManager::FindTaggedComponent()->ScreenToWorldPoint(Vector3 {float(width + width / 2), 0.0f, 0.0f}).x;
        left = std::fabs(target - grid->get_Content()->get_transform()->get_position().x);
    }));
    EXPECT_LT(left, 1.0f);
    int fromContent = -1;
    ASSERT_TRUE(s_Harness->Step([&] { fromContent = grid->GetPageFromContentPosition(); }));
    EXPECT_EQ(1, fromContent);
    // A new grid in the scene opens on the kept page.
    Destroy(grid);
    Cobblecart::LevelGrid* again = MakeGrid(10, fourAPage);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(1, again->get_CurrentPage());
    Destroy(again);
}

TEST_F(GamePageGridStartup, APageScrollerFollowsTheDragTurnsOnALongReleaseAndReportsEachChange)
{
    Cobblecart::PageScroller* scroller = nullptr;
    ZizavEngine::Transform* content = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* root = NewObject("TestPageScroller");
        content = NewObject("TestPages", root->get_transform())->get_transform();
        scroller = Cobblecart::AddComponentTo<Cobblecart::PageScroller>(root);
        scroller->content = content;
        scroller->set_PageCount(3);
        scroller->add_PageChanged(nullptr, &HeardChange);
        scroller->SnapToPage(1);
        scroller->SnapToPage(0);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    s_Changes.clear();
    const float home = content->get_localPosition().x;
    EXPECT_NEAR(scroller->PagePosition(0).x, home, 1e-4f);

    // While held the content follows the pointer; a short release eases back.
    s_Pointer = Cobblecart::PointerRecord {};
    s_Pointer.position = Vector3 {kScreenWidth * 0.5f, kScreenHeight * 0.5f, 0.0f};
    s_Pointer.pressed = true;
    s_Pointer.held = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    s_Pointer.position.x -= SwipeThreshold() * 0.5f;
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_LT(content->get_localPosition().x, home - 0.01f);
    s_Pointer.held = false;
    s_Pointer.released = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    s_Pointer = Cobblecart::PointerRecord {};
    EXPECT_EQ(0, scroller->get_CurrentPage());
    EXPECT_TRUE(s_Changes.empty());
    for (int frame = 0; frame < 600 && std::fabs(content->get_localPosition().x - home) > 0.01f; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_NEAR(home, content->get_localPosition().x, 0.01f);

    // A long swipe to the left turns to the next page; on the last page it stays, unheard.
    ASSERT_TRUE(Swipe(kScreenWidth * 0.6f, -SwipeThreshold() * 2.0f));
    EXPECT_EQ(1, scroller->get_CurrentPage());
    ASSERT_TRUE(s_Harness->Step([&] { scroller->SnapToPage(2); }));
    ASSERT_TRUE(Swipe(kScreenWidth * 0.6f, -SwipeThreshold() * 2.0f));
    EXPECT_EQ(2, scroller->get_CurrentPage());
    ASSERT_EQ(2u, s_Changes.size());
    EXPECT_EQ(std::make_pair(0, 1), s_Changes[0]);
    EXPECT_EQ(std::make_pair(1, 2), s_Changes[1]);
    // Fewer pages move it to the new last one; none is refused and changes nothing.
    ASSERT_TRUE(s_Harness->Step([&] { scroller->set_PageCount(2); }));
    EXPECT_EQ(1, scroller->get_CurrentPage());
    EXPECT_EQ(std::make_pair(2, 1), s_Changes.back());
    bool refused = false;
    ASSERT_TRUE(s_Harness->Step([&] {
        try
        {
            scroller->set_PageCount(0);
        }
        catch (const plat::do2rur::ManagedException&)
        {
            refused = true;
        }
    }));
    EXPECT_TRUE(refused);
    EXPECT_EQ(2, scroller->get_PageCount());
    // Out-of-range pages are ignored.
    ASSERT_TRUE(s_Harness->Step([&] {
        scroller->SetCurrentPage(5);
        scroller->SnapToPage(-1);
    }));
    EXPECT_EQ(1, scroller->get_CurrentPage());

    // With a dialog shown the pointer reads as empty: the content no longer follows the drag but
    // eases back toward its page, and the release turns no page.
    for (int frame = 0; frame < 600 && std::fabs(content->get_localPosition().x - scroller->PagePosition(1).x) > 0.01f; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    const std::size_t heard = s_Changes.size();
    s_Pointer = Cobblecart::PointerRecord {};
    s_Pointer.position = Vector3 {kScreenWidth * 0.4f, kScreenHeight * 0.5f, 0.0f};
    s_Pointer.pressed = true;
    s_Pointer.held = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    s_Pointer.pressed = false;
    s_Pointer.position.x += SwipeThreshold() * 2.0f;
    ASSERT_TRUE(s_Harness->Frames(1));
    ZizavEngine::GameObject* dialog = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        dialog = NewObject("TestScrollerDialog");
        Cobblecart::AddComponentTo<Cobblecart::Dialog>(dialog);
    }));
    ASSERT_TRUE(Cobblecart::Dialog::get_IsDialogShown());
    const float held = content->get_localPosition().x;
    const float page = scroller->PagePosition(1).x;
    ASSERT_GT(std::fabs(held - page), 0.1f);
    s_Pointer.position.x += SwipeThreshold() * 2.0f;
    ASSERT_TRUE(s_Harness->Frames(1));
    const float after = content->get_localPosition().x;
    EXPECT_LT(std::fabs(after - page), std::fabs(held - page));
    s_Pointer.held = false;
    s_Pointer.released = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    s_Pointer = Cobblecart::PointerRecord {};
    EXPECT_EQ(1, scroller->get_CurrentPage());
    EXPECT_EQ(heard, s_Changes.size());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(dialog); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::Dialog::get_IsDialogShown());

    ASSERT_TRUE(s_Harness->Step([&] {
        scroller->remove_PageChanged(nullptr, &HeardChange);
        ZizavEngine::Object::Destroy(scroller->get_gameObject());
    }));
}
}

TEST_F(GamePageGridStartup, ACellGridPlacesItsVisibleChildrenByAlignmentAndBalancesAShortListOverTwoRows)
{
    constexpr float w = 1.5f, h = 2.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* holder = NewObject("CellGrid");
        auto* grid = Cobblecart::AddComponentTo<Cobblecart::CellGridLayout>(holder);
        EXPECT_EQ(4, grid->columns);
        grid->cellWidth = w;
        grid->cellHeight = h;
        std::vector<ZizavEngine::Transform*> children;
        for (int i = 0; i < 7; ++i)
        {
            ZizavEngine::GameObject* child = NewObject(("Cell" + std::to_string(i)).c_str(), holder->get_transform());
            Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(child);
            child->get_transform()->set_localPosition(Vector3 {9.0f, 9.0f, 9.0f});
            children.push_back(child->get_transform());
        }
        // The second child is switched off and the fifth draws nothing: both keep their place.
        children[1]->get_gameObject()->SetActive(false);
        Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(children[4]->get_gameObject())->set_enabled(false);
        EXPECT_EQ(5, grid->VisibleCount());
        grid->Layout();
        const std::vector<std::pair<int, Vector3>> left = {{0, {0, 0, 0}}, {2, {w, 0, 0}}, {3, {2 * w, 0, 0}}, {5, {3 * w, 0, 0}}, {6, {0, h, 0}}, {1, {9, 9, 9}}, {4, {9, 9, 9}}};
        for (const auto& [index, at] : left)
        {
            const Vector3 got = children[index]->get_localPosition();
            EXPECT_NEAR(at.x, got.x, 1e-5f) << index;
            EXPECT_NEAR(at.y, got.y, 1e-5f) << index;
            EXPECT_NEAR(at.z, got.z, 1e-5f) << index;
        }
        // Right-aligned x grows to the left.
        grid->alignment = Cobblecart::CellGridLayout::kRight;
        grid->Layout();
        EXPECT_NEAR(-3 * w, children[5]->get_localPosition().x, 1e-5f);
        // Balanced, five visible in four columns take three a row.
        grid->balanceRows = true;
        EXPECT_EQ(3, grid->Columns());
        EXPECT_EQ(2, grid->Rows());
        EXPECT_EQ(3, grid->ItemsInRow(0));
        EXPECT_EQ(2, grid->ItemsInRow(1));
        EXPECT_EQ(0, grid->ItemsInRow(2));
        EXPECT_EQ(1, grid->ColumnOf(4));
        grid->balanceRows = false;

        // Centred, three visible in four columns: cell centres around zero in one row.
        for (int i : {5, 6})
            children[i]->get_gameObject()->SetActive(false);
        grid->alignment = Cobblecart::CellGridLayout::kCentred;
        EXPECT_EQ(1, grid->Rows());
        grid->Layout();
        const std::vector<std::pair<int, float>> centred = {{0, -w}, {2, 0.0f}, {3, w}};
        for (const auto& [index, x] : centred)
        {
            EXPECT_NEAR(x, children[index]->get_localPosition().x, 1e-5f) << index;
            EXPECT_NEAR(0.0f, children[index]->get_localPosition().y, 1e-5f) << index;
        }
        // An alignment it does not know puts every counted child at the origin.
        grid->alignment = 7;
        grid->Layout();
        EXPECT_NEAR(0.0f, children[3]->get_localPosition().x, 1e-5f);
        ZizavEngine::Object::DestroyImmediate(holder);
    }));
}

// The episode row keeps the page it settles on in the settings store, under the scene's key,
// shows the kept page whenever it is enabled again, and turns a page on a scroll.
TEST_F(GamePageGridStartup, TheEpisodeRowKeepsItsPageInTheSettingsShowsItOnReturnAndTurnsOnAScroll)
{
    namespace Menus = Manifest::Menus;
    Cobblecart::LevelPageScroller* row = nullptr;
    ZizavEngine::GameObject* root = nullptr;
    std::string key;
    ASSERT_TRUE(s_Harness->Step([&] {
        key = Utf8(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()) + Menus::kPageKeySuffix;
        Cobblecart::SaveSettings::DeleteKey(key);
        Cobblecart::GameProgress::DeleteKey(key);
        root = NewObject("TestEpisodeRow");
        root->SetActive(false);
        NewObject(Menus::kPageContent, root->get_transform());
        row = Cobblecart::AddComponentTo<Cobblecart::LevelPageScroller>(root);
        row->buttons = plat::do2rur::NewArray<ZizavEngine::GameObject*>(20);
        for (std::int32_t i = 0; i < 20; ++i)
        {
            ZizavEngine::GameObject* button = NewObject(("TestSetButton" + std::to_string(i)).c_str());
            button->SetActive(false);
            (*row->buttons)[i] = button;
        }
        row->dotPrefab = DotPrefab();
        row->prevButton = NewObject("TestRowPrev", root->get_transform());
        row->nextButton = NewObject("TestRowNext", root->get_transform());
        root->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_GT(row->get_PageCount(), 2);
    EXPECT_EQ(0, row->get_CurrentPage());

    // Settled on the next page, the row keeps it in the settings, not in the progress store.
    ASSERT_TRUE(s_Harness->Step([&] { row->NextPage(); }));
    for (int frame = 0; frame < 600 && Cobblecart::SaveSettings::GetInt(key, -1) != 1; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(1, Cobblecart::SaveSettings::GetInt(key, -1));
    EXPECT_FALSE(Cobblecart::GameProgress::HasKey(key));

    // Away and back: it opens on the page the settings keep.
    const std::int32_t last = row->get_PageCount() - 1;
    ASSERT_TRUE(s_Harness->Step([&] {
        root->SetActive(false);
        Cobblecart::SaveSettings::SetIntAndSave(key, last);
        root->SetActive(true);
    }));
    EXPECT_EQ(last, row->get_CurrentPage());

    // A scroll down turns to the next page while its arrow shows, one up to the previous.
    ASSERT_TRUE(s_Harness->Step([&] {
        row->ShowPage(0);
        row->nextButton->SetActive(true);
        row->prevButton->SetActive(true);
        Cobblecart::TypedEvent<Cobblecart::CodeDEvent>::Send(Cobblecart::CodeDEvent {-1});
    }));
    EXPECT_EQ(1, row->get_CurrentPage());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::CodeDEvent>::Send(Cobblecart::CodeDEvent {1}); }));
    EXPECT_EQ(0, row->get_CurrentPage());

    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(root);
        for (std::int32_t i = 0; i < 20; ++i)
            ZizavEngine::Object::Destroy((*row->buttons)[i]);
        Cobblecart::SaveSettings::DeleteKey(key);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// A new screen size lays the episode row out again from its first page, with one dot for each
// of its new pages.
TEST_F(GamePageGridStartup, TheEpisodeRowMakesItsDotsAgainForThePagesOfANewScreenSize)
{
    namespace Menus = Manifest::Menus;
    Cobblecart::LevelPageScroller* row = nullptr;
    ZizavEngine::GameObject* root = nullptr;
    std::string key;
    const std::int32_t width = ZizavEngine::Screen::get_width();
    const std::int32_t height = ZizavEngine::Screen::get_height();
    ASSERT_TRUE(s_Harness->Step([&] {
        key = Utf8(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()) + Menus::kPageKeySuffix;
        Cobblecart::SaveSettings::DeleteKey(key);
        root = NewObject("TestResizedRow");
        root->SetActive(false);
        NewObject(Menus::kPageContent, root->get_transform());
        row = Cobblecart::AddComponentTo<Cobblecart::LevelPageScroller>(root);
        row->buttons = plat::do2rur::NewArray<ZizavEngine::GameObject*>(20);
        for (std::int32_t i = 0; i < 20; ++i)
        {
            ZizavEngine::GameObject* button = NewObject(("TestResizedButton" + std::to_string(i)).c_str());
            button->SetActive(false);
            (*row->buttons)[i] = button;
        }
        row->dotPrefab = DotPrefab();
        root->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    auto dotCount = [&] {
        ZizavEngine::Transform* holder = root->get_transform()->Find(System::String::New(Menus::kPageDots));
        return holder != nullptr && holder->get_gameObject()->get_activeSelf() ? holder->get_childCount() : 0;
    };
    const std::int32_t pages = row->get_PageCount();
    ASSERT_GT(pages, 2);
    EXPECT_EQ(pages, dotCount());
    ASSERT_TRUE(s_Harness->Step([&] { row->ShowPage(1); }));

    // Twice as wide: fewer pages, each with its dot, and the row back on its first page.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Screen::SetResolution(width * 2, height, false); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_EQ(width * 2, ZizavEngine::Screen::get_width());
    const std::int32_t wider = row->get_PageCount();
    EXPECT_LT(wider, pages);
    EXPECT_EQ(wider > 1 ? wider : 0, dotCount());
    EXPECT_EQ(0, row->get_CurrentPage());

    // Back to the first size: as many dots as pages again.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Screen::SetResolution(width, height, false); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(pages, row->get_PageCount());
    EXPECT_EQ(pages, dotCount());

    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(root);
        for (std::int32_t i = 0; i < 20; ++i)
            ZizavEngine::Object::Destroy((*row->buttons)[i]);
        Cobblecart::SaveSettings::DeleteKey(key);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// An episode button with an extra puts it half a unit below its middle, where it shows while the
// episode's first level is open; an extra without a button above it hides.
TEST_F(GamePageGridStartup, AnEpisodeButtonsExtraStandsBelowItsMiddleAndShowsWhileTheEpisodesFirstLevelIsOpen)
{
    ZizavEngine::GameObject* button = nullptr;
    ZizavEngine::GameObject* alone = nullptr;
    ZizavEngine::GameObject* prefab = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* extra = NewObject("TestEpisodeExtra");
        extra->SetActive(false);
        NewObject("TestExtraLook", extra->get_transform());
        Cobblecart::AddComponentTo<Cobblecart::EpisodeButtonExtra>(extra);
        button = NewObject("TestEpisodeButton");
        button->SetActive(false);
        auto* episode = Cobblecart::AddComponentTo<Cobblecart::EpisodeButton>(button);
        episode->setKind = Cobblecart::EpisodeButton::kEpisode;
        episode->episodeIndex = 0;
        episode->extraPrefab = extra;
        button->SetActive(true);
        alone = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(extra));
        prefab = extra;
    }));
    ASSERT_NE(nullptr, button);
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, 0));
    ZizavEngine::Transform* shown = button->get_transform()->Find(System::String::New("TestEpisodeExtra(Clone)"));
    ASSERT_NE(nullptr, shown);
    EXPECT_TRUE(shown->get_gameObject()->get_activeSelf());
    EXPECT_NEAR(0.0f, shown->get_localPosition().x, 1e-6f);
    EXPECT_NEAR(-0.5f, shown->get_localPosition().y, 1e-6f);
    EXPECT_NEAR(0.0f, shown->get_localPosition().z, 1e-6f);
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_NE(nullptr, alone);
        alone->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(alone->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::DestroyImmediate(button);
        ZizavEngine::Object::DestroyImmediate(alone);
        ZizavEngine::Object::DestroyImmediate(prefab);
    }));
}

// The catalogue's scene table decides which episode buttons stand open: a scene listed without
// a value, or not listed at all, gets the data set's lock, loses its press and its "new" badge
// and hides what it names, but only on a button with a lock to show. The background takes the
// tint on its own material, which the running sound manager lists until the button goes.
TEST_F(GamePageGridStartup, TheSceneTableLocksTheButtonsOfScenesItListsWithoutAValueAndTheirTintedMaterialIsRegistered)
{
    namespace Menus = Manifest::Menus;
    Cobblecart::EpisodeButton* dataSetButton = s_EpisodeRow != nullptr ? s_EpisodeRow->GetEpisodeButton(0) : nullptr;
    ASSERT_NE(nullptr, dataSetButton);
    // The data set's own episode leads to the level select, which the table lists with a value.
    EXPECT_TRUE(Cobblecart::SceneTable::IsAvailable(System::String::New(Menus::kLevelSelectScene)));
    EXPECT_EQ(Menus::kLevelSelectScene, Utf8(Cobblecart::SceneTable::GetEpisodeSceneName(0)));
    EXPECT_EQ(nullptr, Cobblecart::SceneTable::GetEpisodeSceneName(1));
    EXPECT_FALSE(dataSetButton->get_IsLocked());
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::MenuButton>(dataSetButton->get_gameObject()));
    ASSERT_NE(nullptr, dataSetButton->backgroundMaterial);
    EXPECT_EQ(dataSetButton->tint.b, dataSetButton->backgroundMaterial->get_color().b);
    ZizavEngine::GameObject* lockPrefab = dataSetButton->lockPrefab;
    ASSERT_NE(nullptr, lockPrefab);

    struct Case
    {
        int kind;
        const char* scene;
        bool withLock;
        bool locked;
    };
    const std::vector<Case> cases = {
        {Cobblecart::EpisodeButton::kEpisode, "", true, false},
        {Cobblecart::EpisodeButton::kSequence, "", true, true},
        {Cobblecart::EpisodeButton::kCustom, "", true, true},
        {Cobblecart::EpisodeButton::kCustom, "", false, false},
        {Cobblecart::EpisodeButton::kEpisode, "Leagues", true, true},
    };
    Cobblecart::GameSoundManager* sounds = nullptr;
    Cobblecart::GameSoundManager* ownSounds = nullptr;
    ZizavEngine::GameObject* badge = nullptr;
    std::vector<ZizavEngine::GameObject*> buttons;
    std::vector<ZizavEngine::GameObject*> hidden;
    // Two custom levels offering 4 and 5 stars, of which the player holds 2 and 1.
    Cobblecart::LevelCatalog* catalog = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, catalog);
    plat::do2rur::Array<Cobblecart::LevelRecord*>* savedCustom = catalog->customLevels;
    ASSERT_TRUE(s_Harness->Step([&] {
        catalog->customLevels = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(2);
        const std::vector<std::pair<const char*, int>> offered = {{"TestCustomA", 4}, {"TestCustomB", 5}};
        for (size_t i = 0; i < offered.size(); ++i)
        {
            auto* record = plat::do2rur::New<Cobblecart::LevelRecord>();
            record->name = System::String::New(offered[i].first);
            record->availableStars = offered[i].second;
            (*catalog->customLevels)[static_cast<std::int32_t>(i)] = record;
            Cobblecart::GameProgress::SetStars(offered[i].first, static_cast<int>(2 - i));
        }
        // The scene's own sound manager where it has one (the main menu's), else one of the test's.
        sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
        if (sounds == nullptr)
            sounds = ownSounds = Cobblecart::AddComponentTo<Cobblecart::GameSoundManager>(NewObject("TestSounds"));
        badge = NewObject("TestBadge");
        badge->SetActive(false);
        for (const Case& c : cases)
        {
            ZizavEngine::GameObject* button = NewObject("TestSetButton");
            button->SetActive(false);
            ZizavEngine::GameObject* background = NewObject(Menus::kEpisodeBackground, button->get_transform());
            auto* look = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(background);
            look->set_sharedMaterial(plat::do2rur::New<ZizavEngine::Material>(ZizavEngine::Shader::Find(System::String::New(Manifest::Shaders::kSprite))));
            NewObject(Menus::kBadgeAnchor, button->get_transform());
            hidden.push_back(NewObject("TestShownWhenOpen", button->get_transform()));
            Cobblecart::AddComponentTo<Cobblecart::MenuButton>(button);
            auto* episode = Cobblecart::AddComponentTo<Cobblecart::EpisodeButton>(button);
            episode->setKind = c.kind;
            episode->episodeIndex = 0;
            episode->sceneName = System::String::New(c.scene);
            episode->tint = ZizavEngine::Color {0.25f, 0.5f, 0.75f, 1.0f};
            episode->newBadgePrefab = badge;
            episode->lockPrefab = c.withLock ? lockPrefab : nullptr;
            episode->hideWhenLocked = plat::do2rur::NewArray<ZizavEngine::GameObject*>(1);
            (*episode->hideWhenLocked)[0] = hidden.back();
            buttons.push_back(button);
        }
        // Not opened yet, for every scene: only an available one shows the badge.
        for (const char* scene : {Menus::kLevelSelectScene, Menus::kSequenceScene, Menus::kCustomScene, "Leagues"})
            Cobblecart::GameProgress::SetBool(std::string(scene) + Menus::kNewFlagSuffix, true);
        for (ZizavEngine::GameObject* button : buttons)
            button->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        auto* episode = Cobblecart::GetComponentOf<Cobblecart::EpisodeButton>(buttons[i]);
        ASSERT_NE(nullptr, episode);
        EXPECT_EQ(c.locked, episode->get_IsLocked());
        EXPECT_EQ(c.locked, Cobblecart::GetComponentOf<Cobblecart::MenuButton>(buttons[i]) == nullptr);
        EXPECT_EQ(c.locked, !hidden[i]->get_activeSelf());
        ZizavEngine::Transform* lock = buttons[i]->get_transform()->Find(System::String::New((Utf8(lockPrefab->get_name()) + "(Clone)").c_str()));
        ASSERT_EQ(c.locked, lock != nullptr);
        if (lock != nullptr)
        {
            EXPECT_TRUE(lock->get_gameObject()->get_activeSelf());
            EXPECT_NEAR(0.0f, lock->get_localPosition().x, 1e-6f);
            EXPECT_NEAR(-0.5f, lock->get_localPosition().y, 1e-6f);
            EXPECT_NEAR(0.0f, lock->get_localPosition().z, 1e-6f);
        }
        if (c.kind == Cobblecart::EpisodeButton::kCustom)
        {
            EXPECT_EQ(3, episode->get_Collected());
            EXPECT_EQ(9, episode->get_Total());
        }
        // The badge only on a button whose scene the table offers.
        const bool available = i == 0;
        EXPECT_EQ(available ? 1 : 0, buttons[i]->get_transform()->Find(System::String::New(Menus::kBadgeAnchor))->get_childCount());
        EXPECT_EQ(available, episode->newBadgePrefab != nullptr);
        // The tint is on the background's own material, listed under its name with the manager.
        ZizavEngine::Material* material = episode->backgroundMaterial;
        ASSERT_NE(nullptr, material);
        EXPECT_EQ(0.75f, material->get_color().b);
        System::Collections::Generic::List<ZizavEngine::Material*>* listed = sounds->GetRegisteredMaterials(material->get_name());
        ASSERT_NE(nullptr, listed);
        int times = 0;
        for (std::int32_t k = 0; k < listed->Count(); ++k)
            times += (*listed)[k] == material ? 1 : 0;
        EXPECT_EQ(1, times);
    }
    // A button that goes takes its material out of the registry; the others stay.
    ZizavEngine::Material* first = Cobblecart::GetComponentOf<Cobblecart::EpisodeButton>(buttons[0])->backgroundMaterial;
    System::Collections::Generic::List<ZizavEngine::Material*>* listed = sounds->GetRegisteredMaterials(first->get_name());
    ASSERT_NE(nullptr, listed);
    const std::int32_t before = listed->Count();
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::DestroyImmediate(buttons[0]); }));
    EXPECT_EQ(before - 1, listed->Count());
    for (std::int32_t k = 0; k < listed->Count(); ++k)
        EXPECT_NE(first, (*listed)[k]);
    ASSERT_TRUE(s_Harness->Step([&] {
        for (size_t i = 1; i < buttons.size(); ++i)
            ZizavEngine::Object::DestroyImmediate(buttons[i]);
        ZizavEngine::Object::DestroyImmediate(badge);
        if (ownSounds != nullptr)
            ZizavEngine::Object::DestroyImmediate(ownSounds->get_gameObject());
        catalog->customLevels = savedCustom;
    }));
}
}
