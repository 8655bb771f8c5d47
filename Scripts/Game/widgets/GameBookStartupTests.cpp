// The page-turning book on the player, in the first level of the default data set: the book of
// the data set opens at the level's page, shows the spreads it reached only, turns forward and
// back on its pivot's clips with the turning page mirrored on its back, and keeps the reached
// range in the progress store; and the level's overlay made from the asset holder's prefab.
#include "Scripts/Game/testing/MachineTesting.h"

#include "Content/Manifest/levels/LevelOverlay.h"
#include "Content/Manifest/menus/PageBook.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/widgets/PageBookOpening.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/widgets/PageBook.h"

#include <string>

namespace game_book_startup_tests
{
using namespace MachineTesting;

namespace
{
namespace Book = Manifest::PageBook;
using Cobblecart::AddComponentTo;
using Cobblecart::GetComponentOf;
using Cobblecart::IsAlive;
using PageObject = ZizavEngine::GameObject;

System::String* S(const char* text)
{
    return System::String::New(text);
}

class GameBookStartup : public MachineStartup
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}}));
        ASSERT_TRUE(s_Harness->Step([&] {
            m_Flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
            m_State = m_Flow->state;
            // The book reads the level through the flow, which plays it.
            m_Flow->state = Cobblecart::kFlowPlaying;
            Cobblecart::GameProgress::DeleteKey(Book::kHighestKey);
            Cobblecart::GameProgress::DeleteKey(Book::kLowestKey);
            m_Prefab = plat::do2rur::As<PageObject>(ZizavEngine::Resources::Load(S(Book::kResource)));
        }));
        ASSERT_NE(nullptr, m_Prefab);
    }
    void TearDown() override
    {
        EXPECT_TRUE(s_Harness->Step([&] {
            m_Flow->state = m_State;
            if (IsAlive(m_Book))
                ZizavEngine::Object::Destroy(m_Book->get_gameObject());
        }));
        EXPECT_TRUE(s_Harness->Frames(1));
    }

    Cobblecart::PageBook* Prefab() { return GetComponentOf<Cobblecart::PageBook>(m_Prefab); }
    PageObject* PrefabPage(std::int32_t index) { return (*Prefab()->pages)[index]; }
    // A copy of the data set's book in the level; it opens on its next frame.
    void Place(void (*before)(Cobblecart::PageBook*) = nullptr)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            m_Book = GetComponentOf<Cobblecart::PageBook>(plat::do2rur::As<PageObject>(ZizavEngine::Object::Instantiate(m_Prefab)));
            if (before != nullptr)
                before(m_Book);
        }));
        ASSERT_NE(nullptr, m_Book);
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    // Frames until the running animation ends; false when it never does.
    bool Settle()
    {
        for (int frame = 0; frame < 600; ++frame)
        {
            if (!m_Book->get_IsOpening() && !m_Book->get_IsTurningForward() && !m_Book->get_IsTurningBack())
                return true;
            if (!s_Harness->Frames(1))
                return false;
        }
        return false;
    }
    // The copy shown is of the page prefab at the index.
    std::string NameOf(PageObject* page) { return IsAlive(page) ? page->get_name()->ToUtf8() : std::string("none"); }
    std::string PageName(std::int32_t index) { return Book::kPagePrefix + std::to_string(index + 1) + "(Clone)"; }
    float FaceScaleX(PageObject* page) { return page->get_transform()->Find(S(Book::kMirroredChild))->get_localScale().x; }

    Cobblecart::LevelFlowManager* m_Flow = nullptr;
    std::int32_t m_State = 0;
    PageObject* m_Prefab = nullptr;
    Cobblecart::PageBook* m_Book = nullptr;
};
}

TEST_F(GameBookStartup, TheBookOpensAtTheLevelsPageAndTheFirstOpeningBoundsTheTurnsToThatSpread)
{
    Cobblecart::PageBook* prefab = Prefab();
    ASSERT_NE(nullptr, prefab);
    ASSERT_EQ(Book::kPageCount, prefab->pages->Count());
    EXPECT_EQ(nullptr, prefab->GetPage(0));
    EXPECT_EQ(PrefabPage(0), prefab->GetPage(1));
    EXPECT_EQ(PrefabPage(Book::kPageCount - 1), prefab->GetPage(Book::kPageCount));
    EXPECT_EQ(nullptr, prefab->GetPage(Book::kPageCount + 1));

    // The level asks for the sixth page (index 5): the spread of pages 4 and 5.
    Cobblecart::PageBookOpening::Of(m_Level)->openAtPage = PrefabPage(5);
    Place();
    EXPECT_EQ(4, m_Book->spread);
    EXPECT_EQ(nullptr, Cobblecart::PageBookOpening::Of(m_Level)->openAtPage);
    EXPECT_EQ(4, Cobblecart::GameProgress::GetHighestPage());
    EXPECT_EQ(4, Cobblecart::GameProgress::GetLowestPage());
    EXPECT_TRUE(m_Book->get_IsOpening());
    EXPECT_FALSE(m_Book->get_Navigation()->get_activeSelf());
    EXPECT_EQ(PageName(5), NameOf(m_Book->get_RightPage()));
    EXPECT_EQ(m_Book->get_transform(), m_Book->get_RightPage()->get_transform()->get_parent());
    // The flat page's own renderer is off; its face draws.
    EXPECT_FALSE(GetComponentOf<ZizavEngine::Renderer>(m_Book->get_RightPage())->get_enabled());
    EXPECT_TRUE(GetComponentOf<ZizavEngine::Renderer>(m_Book->get_RightPage()->get_transform()->Find(S(Book::kMirroredChild))->get_gameObject())->get_enabled());

    // Past the cover's half turn the left page rides on the cover, mirrored.
    ZizavEngine::Transform* cover = m_Book->get_transform()->Find(S(Book::kCoverPivot));
    bool carried = false;
    for (int frame = 0; frame < 600 && m_Book->get_IsOpening() && !carried; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        PageObject* riding = m_Book->get_TurningPage();
        carried = IsAlive(riding) && riding->get_transform()->get_parent() == cover;
        if (carried)
        {
            EXPECT_EQ(PageName(4), NameOf(riding));
            EXPECT_FLOAT_EQ(-1.0f, FaceScaleX(riding));
        }
    }
    EXPECT_TRUE(carried);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PageName(4), NameOf(m_Book->get_LeftPage()));
    EXPECT_EQ(1.0f, FaceScaleX(m_Book->get_LeftPage()));
    EXPECT_TRUE(m_Book->get_Navigation()->get_activeSelf());
    EXPECT_FALSE(m_Book->get_NextButton()->get_activeSelf());
    EXPECT_FALSE(m_Book->get_PreviousButton()->get_activeSelf());

    // Only this spread was reached: neither way turns.
    ASSERT_TRUE(s_Harness->Step([&] {
        m_Book->TurnForward();
        m_Book->TurnBack();
    }));
    EXPECT_EQ(4, m_Book->spread);
    EXPECT_FALSE(m_Book->get_IsTurningForward());
    EXPECT_FALSE(m_Book->get_IsTurningBack());
}

TEST_F(GameBookStartup, PagesTurnForwardAndBackOnlyWithinTheReachedRangeWithTheTurnSound)
{
    Cobblecart::GameProgress::SetHighestPage(6);
    Cobblecart::GameProgress::SetLowestPage(4);
    // The episode's page is the third (index 2): the book opens at spread 2 and reaches it.
    Cobblecart::PageBookOpening::Of(m_Level)->episodeObject = PrefabPage(2);
    PageObject* sound = nullptr;
    Cobblecart::LevelCatalog* catalog = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, catalog);
    ZizavEngine::AudioSource* savedTurnSound = catalog->pageTurnSound;
    ASSERT_TRUE(s_Harness->Step([&] {
        sound = plat::do2rur::New<PageObject>(S("TestPageTurnSound"));
        sound->SetActive(false);
        catalog->pageTurnSound = AddComponentTo<ZizavEngine::AudioSource>(sound);
        catalog->pageTurnSound->set_clip(Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_PlaceSound)->get_clip());
    }));
    Place();
    Cobblecart::PageBookOpening::Of(m_Level)->episodeObject = nullptr;
    EXPECT_EQ(2, m_Book->spread);
    EXPECT_EQ(6, Cobblecart::GameProgress::GetHighestPage());
    EXPECT_EQ(2, Cobblecart::GameProgress::GetLowestPage());
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(m_Book->get_NextButton()->get_activeSelf());
    EXPECT_FALSE(m_Book->get_PreviousButton()->get_activeSelf());

    // Forward: the right page turns over on the pivot; a second request while it turns is
    // ignored; past the half turn the pivot carries the new left page, mirrored.
    ASSERT_TRUE(s_Harness->Step([&] {
        m_Book->TurnForward();
        m_Book->TurnForward();
    }));
    EXPECT_EQ(4, m_Book->spread);
    EXPECT_TRUE(m_Book->get_IsTurningForward());
    EXPECT_EQ(PageName(3), NameOf(m_Book->get_TurningPage()));
    EXPECT_EQ(PageName(5), NameOf(m_Book->get_RightPage()));
    EXPECT_EQ(PageName(2), NameOf(m_Book->get_LeftPage()));
    EXPECT_EQ(2, GetComponentOf<ZizavEngine::Renderer>(m_Book->get_RightPage()->get_transform()->Find(S(Book::kMirroredChild))->get_gameObject())->get_sortingOrder());
    // The face is one level down: 2 + 101.
    EXPECT_EQ(103, GetComponentOf<ZizavEngine::Renderer>(m_Book->get_TurningPage()->get_transform()->Find(S(Book::kMirroredChild))->get_gameObject())->get_sortingOrder());
    EXPECT_EQ(1, ActiveObjectsNamed((std::string(Manifest::Level::kSoundCopyPrefix) + "TestPageTurnSound").c_str()));
    bool mirrored = false;
    for (int frame = 0; frame < 600 && m_Book->get_IsTurningForward() && !mirrored; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        mirrored = NameOf(m_Book->get_TurningPage()) == PageName(4) && FaceScaleX(m_Book->get_TurningPage()) == -1.0f;
    }
    EXPECT_TRUE(mirrored);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PageName(4), NameOf(m_Book->get_LeftPage()));
    EXPECT_TRUE(m_Book->get_PreviousButton()->get_activeSelf());
    EXPECT_TRUE(m_Book->get_NextButton()->get_activeSelf());

    // To the highest spread reached (the last of the book): the next button goes.
    ASSERT_TRUE(s_Harness->Step([&] { m_Book->TurnForward(); }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(6, m_Book->spread);
    EXPECT_FALSE(m_Book->get_NextButton()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { m_Book->TurnForward(); }));
    EXPECT_EQ(6, m_Book->spread);
    EXPECT_FALSE(m_Book->get_IsTurningForward());

    // Back: the left page turns back mirrored, then the pivot carries the new right page.
    ASSERT_TRUE(s_Harness->Step([&] { m_Book->TurnBack(); }));
    EXPECT_EQ(4, m_Book->spread);
    EXPECT_TRUE(m_Book->get_IsTurningBack());
    EXPECT_EQ(PageName(6), NameOf(m_Book->get_TurningPage()));
    EXPECT_FLOAT_EQ(-1.0f, FaceScaleX(m_Book->get_TurningPage()));
    EXPECT_EQ(PageName(4), NameOf(m_Book->get_LeftPage()));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PageName(5), NameOf(m_Book->get_RightPage()));
    EXPECT_TRUE(m_Book->get_NextButton()->get_activeSelf());
    EXPECT_TRUE(m_Book->get_PreviousButton()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { m_Book->TurnBack(); }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(2, m_Book->spread);
    EXPECT_FALSE(m_Book->get_PreviousButton()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { m_Book->TurnBack(); }));
    EXPECT_EQ(2, m_Book->spread);
    EXPECT_FALSE(m_Book->get_IsTurningBack());
    // The range widens only when the book opens.
    EXPECT_EQ(6, Cobblecart::GameProgress::GetHighestPage());
    EXPECT_EQ(2, Cobblecart::GameProgress::GetLowestPage());
    ASSERT_TRUE(s_Harness->Step([&] {
        catalog->pageTurnSound = savedTurnSound;
        ZizavEngine::Object::Destroy(sound);
    }));
}

TEST_F(GameBookStartup, ASpecialBookReachesItsFarSpreadAndOpensAtItsOwn)
{
    Cobblecart::PageBookOpening::Of(m_Level)->specialBook = true;
    // A book long enough for its special spreads: the data set's pages over and over.
    Place([](Cobblecart::PageBook* book) {
        auto* pages = plat::do2rur::New<System::Collections::Generic::List<PageObject*>>();
        for (std::int32_t i = 0; i < 120; ++i)
            pages->Add((*book->pages)[i % Book::kPageCount]);
        book->pages = pages;
    });
    Cobblecart::PageBookOpening::Of(m_Level)->specialBook = false;
    EXPECT_EQ(Cobblecart::PageBook::kSpecialSpread, m_Book->spread);
    EXPECT_EQ(119, m_Book->get_HighestSpread());
    EXPECT_EQ(119, m_Book->get_LowestSpread());
    EXPECT_EQ(119, Cobblecart::GameProgress::GetHighestPage());
    EXPECT_EQ(PageName(111 % Book::kPageCount), NameOf(m_Book->get_RightPage()));
}

TEST_F(GameBookStartup, EachLevelOfAPagesChildrenDrawsOneStepAboveItsParent)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        PageObject* levels[3] = {};
        for (int depth = 0; depth < 3; ++depth)
        {
            levels[depth] = plat::do2rur::New<PageObject>(S("TestSortedPage"));
            AddComponentTo<ZizavEngine::SpriteRenderer>(levels[depth])->set_sortingOrder(depth * 10);
            if (depth > 0)
                levels[depth]->get_transform()->SetParent(levels[depth - 1]->get_transform(), false);
        }
        // A child without a renderer passes the step on to its own children.
        PageObject* bare = plat::do2rur::New<PageObject>(S("TestBareChild"));
        bare->get_transform()->SetParent(levels[0]->get_transform(), false);
        PageObject* under = plat::do2rur::New<PageObject>(S("TestUnderBare"));
        AddComponentTo<ZizavEngine::SpriteRenderer>(under);
        under->get_transform()->SetParent(bare->get_transform(), false);
        Cobblecart::PageBook::AddSortingOrder(levels[0], 100);
        for (int depth = 0; depth < 3; ++depth)
            EXPECT_EQ(depth * 10 + 100 + depth, GetComponentOf<ZizavEngine::Renderer>(levels[depth])->get_sortingOrder()) << depth;
        EXPECT_EQ(102, GetComponentOf<ZizavEngine::Renderer>(under)->get_sortingOrder());
        ZizavEngine::Object::Destroy(levels[0]);
    }));
}

TEST_F(GameBookStartup, TheLevelsOverlayIsMadeUnderTheLevelAtItsPlaceShowingTheLevelsTexture)
{
    Cobblecart::LevelCatalog* catalog = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, catalog);
    ZizavEngine::Texture2D* own = nullptr;
    ZizavEngine::Texture2D* levels = nullptr;
    PageObject* prefab = nullptr;
    auto made = [] { return ZizavEngine::GameObject::Find(S(Manifest::LevelOverlay::kOverlayObject)); };
    ASSERT_TRUE(s_Harness->Step([&] {
        // Without a prefab there is nothing to make.
        catalog->overlayPrefab = nullptr;
        Cobblecart::LevelOverlay::Create();
        EXPECT_EQ(nullptr, made());

        own = plat::do2rur::New<ZizavEngine::Texture2D>(4, 4);
        levels = plat::do2rur::New<ZizavEngine::Texture2D>(8, 8);
        prefab = plat::do2rur::New<PageObject>(S("TestOverlayPrefab"));
        AddComponentTo<ZizavEngine::GUITexture>(prefab)->set_texture(own);
        catalog->overlayPrefab = prefab;
        m_Level->overlayPosition = ZizavEngine::Vector3 {1.5f, -2.0f, 3.0f};
        m_Level->overlayTexture = nullptr;
        Cobblecart::LevelOverlay::Create();
    }));
    PageObject* overlay = made();
    ASSERT_NE(nullptr, overlay);
    EXPECT_NE(prefab, overlay);
    EXPECT_EQ(m_Level->get_transform(), overlay->get_transform()->get_parent());
    const ZizavEngine::Vector3 at = overlay->get_transform()->get_position();
    EXPECT_FLOAT_EQ(1.5f, at.x);
    EXPECT_FLOAT_EQ(-2.0f, at.y);
    EXPECT_FLOAT_EQ(3.0f, at.z);
    // No level texture: the copy keeps the prefab's.
    EXPECT_EQ(own, GetComponentOf<ZizavEngine::GUITexture>(overlay)->get_texture());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::DestroyImmediate(overlay);
        m_Level->overlayTexture = levels;
        Cobblecart::LevelOverlay::Create();
    }));
    overlay = made();
    ASSERT_NE(nullptr, overlay);
    EXPECT_EQ(levels, GetComponentOf<ZizavEngine::GUITexture>(overlay)->get_texture());
    // A prefab without a picture still makes its overlay under the level; the texture has no
    // place on it.
    PageObject* bare = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::DestroyImmediate(overlay);
        bare = plat::do2rur::New<PageObject>(S("TestBareOverlayPrefab"));
        catalog->overlayPrefab = bare;
        Cobblecart::LevelOverlay::Create();
    }));
    overlay = made();
    ASSERT_NE(nullptr, overlay);
    EXPECT_EQ(m_Level->get_transform(), overlay->get_transform()->get_parent());
    EXPECT_EQ(nullptr, GetComponentOf<ZizavEngine::GUITexture>(overlay));
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(overlay);
        ZizavEngine::Object::Destroy(prefab);
        ZizavEngine::Object::Destroy(bare);
        catalog->overlayPrefab = nullptr;
        m_Level->overlayTexture = nullptr;
    }));
}

TEST_F(GameBookStartup, APanelsDepthIsItsStartLessTheDeepestLocalDepthDownItsChildren)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        PageObject* lone = plat::do2rur::New<PageObject>(S("TestPanelDepth"));
        lone->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, 2.0f});
        EXPECT_FLOAT_EQ(-2.0f, Cobblecart::PanelShortcuts::PanelDepth(lone->get_transform(), 0.0f));
        // A child nearer by 3 reaches 1 below the panel: -2 - (-3).
        PageObject* child = plat::do2rur::New<PageObject>(S("TestPanelDepthChild"));
        child->get_transform()->SetParent(lone->get_transform(), false);
        child->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, -3.0f});
        EXPECT_FLOAT_EQ(1.0f, Cobblecart::PanelShortcuts::PanelDepth(lone->get_transform(), 0.0f));
        ZizavEngine::Object::Destroy(lone);
    }));
}
}
