// The level select on the player and the default data set: its pages, dots and arrows, its
// buttons' stars and locked presses, the league call, the opening of a just-unlocked group, its
// second page and teaser, and the unlock-all flag. Its entry notices and cutscenes are
// GameLevelSelectCutscenesStartupTests.cpp's, the level catalogue it keeps
// GameLevelCatalogueStartupTests.cpp's.
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameFlowTesting.h"
#include "Scripts/Game/testing/LevelSelectTesting.h"
#include "Scripts/Game/testing/StoryTesting.h"
#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/Audio.h"
#include "Content/Manifest/Config.h"
#include "Content/Manifest/Flow.h"
#include "Content/Manifest/menus/FollowUp.h"
#include "Content/Manifest/services/Progress.h"
#include "Content/Manifest/menus/Story.h"
#include "Content/Manifest/engine/Text.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/services/KeyedEntries.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/collectibles/LevelItemTable.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Game/scene/SmallSceneBehaviours.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/leagues/Leagues.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/levelselect/PageDot.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/creatures/StateEffects.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Game/progress/GameProgress.h"

#include <algorithm>
#include <cmath>

namespace game_level_select_startup_tests
{
namespace
{
// Counts the frames' updates, their ends and the camera renders it took part in.
class TestFrameCounter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TestFrameCounter, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, updates)
    DO2RUR_FIELD(Public, std::int32_t, endsOfFrame)
    DO2RUR_FIELD(Public, std::int32_t, renders)

    void Start() { StartCoroutine(CountEndsOfFrame()); }
    DO2RUR_METHOD(Start)
    void Update() { ++updates; }
    DO2RUR_METHOD(Update)
    void OnRenderObject() { ++renders; }
    DO2RUR_METHOD(OnRenderObject)
    plat::do2rur::Iterator CountEndsOfFrame()
    {
        while (true)
        {
            co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
            ++endsOfFrame;
        }
    }
    DO2RUR_END
};
}

// A social backend whose sign-in answer the test sets and whose calls it counts.
class TestSocialBackend : public System::Object, public Cobblecart::ISocialBackend
{
    DO2RUR_CLASS(TestSocialBackend, System::Object)
public:
    DO2RUR_FIELD(Public, bool, signedIn)
    DO2RUR_FIELD(Public, std::int32_t, signInCalls)
    DO2RUR_FIELD(Public, std::int32_t, otherCalls)
    bool Operation0() override { return signedIn; }
    void Operation1() override { ++signInCalls; }
    void Operation2() override { ++otherCalls; }
    void Operation3() override { ++otherCalls; }
    void Operation4() override { ++otherCalls; }
    void Operation5() override { ++otherCalls; }
    void Operation6(System::Object*) override { ++otherCalls; }
    void ReportProgress(System::String*, double) override {}
    void Operation8(std::int32_t, std::int32_t, std::int32_t, System::Object*) override { ++otherCalls; }
    void Operation9() override { ++otherCalls; }
    void Operation10() override { ++otherCalls; }
    void Operation11() override { ++otherCalls; }
    bool Operation12() override { return !signedIn; }
    DO2RUR_END
};

DO2RUR_DEFINE(TestSocialBackend, "CobblecartTests.dll", "", "TestSocialBackend", .implements<Cobblecart::ISocialBackend>())
DO2RUR_DEFINE(TestFrameCounter, "CobblecartTests.dll", "", "TestFrameCounter")

namespace
{
DO2RUR_ASSEMBLY(RegisterLevelSelectTestScripts, "CobblecartTests.dll")
{
    a.Reg<TestFrameCounter>();
    a.Reg<TestSocialBackend>();
}

using namespace flow_testing;
using namespace level_select_testing;

// The level select and its gate offer, on the flow suite's booted player.
class GameLevelSelectStartup : public GameFlowStartup
{
protected:
    static void SetUpTestSuite()
    {
        s_RegisterMore = &RegisterLevelSelectTestScripts;
        // Its checks look at the screens' objects, never at their pictures.
        s_Undrawn = true;
        GameFlowStartup::SetUpTestSuite();
    }
};
}

TEST_F(GameLevelSelectStartup, TheLevelSelectsDotsArrowsAndPlaceNameFollowThePageItTurnsToBySwipeScrollOrKey)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    // The first page, as a new player finds it; one star in the first group's four regular
    // levels, short of what its bonus level needs.
    std::int32_t earned = 0;
    std::int32_t required = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::SaveSettings::DeleteKey(Manifest::Menus::kLevelSelectScene + std::string(Manifest::Menus::kPageKeySuffix));
        for (int index = 0; index < 4; ++index)
            Cobblecart::GameProgress::SetStars(Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, index)), index == 0 ? 1 : 0);
        Cobblecart::LevelManager::GetBonusStars(0, 4, earned, required);
    }));
    ASSERT_EQ(1, earned);
    ASSERT_GT(required, earned);
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(flow->ShowScreen3(System::String::New(Manifest::Menus::kLevelSelectScene))); }));
    Cobblecart::EpisodeSelectionScreen* screen = nullptr;
    for (int frame = 0; frame < 600 && (screen == nullptr || Cobblecart::LoadingScreen::get_IsLoading()); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        screen = FirstOf<Cobblecart::EpisodeSelectionScreen>();
    }
    ASSERT_NE(nullptr, screen);
    ASSERT_EQ(Cobblecart::kFlowScene, flow->get_State());
    ASSERT_EQ(2, screen->get_PageCount());
    // The locked bonus level tells its group's stars over those it needs; a locked regular
    // level has no such hint.
    const auto child = [&](int level, const char* name) { return screen->GetLevelButton(level)->get_transform()->Find(System::String::New(name))->get_gameObject(); };
    ASSERT_FALSE(Cobblecart::LevelManager::IsLevelOpen(0, 4));
    EXPECT_TRUE(child(4, Manifest::Menus::kLockHintText)->get_activeSelf());
    EXPECT_TRUE(child(4, Manifest::Menus::kLockHintStar)->get_activeSelf());
    EXPECT_EQ(std::to_string(earned) + Manifest::Menus::kLockHintSeparator + std::to_string(required),
        Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(child(4, Manifest::Menus::kLockHintText))->get_text()));
    for (int level = 5; level < 9; ++level)
    {
        if (!Cobblecart::LevelManager::IsLevelOpen(0, level))
        {
            EXPECT_FALSE(child(level, Manifest::Menus::kLockHintText)->get_activeSelf()) << level;
        }
    }
    const std::string prefix = Text(flow->GetCurrentEpisode()->analyticsName);
    const auto place = [&](int page) { return prefix + Manifest::Flow::kPagePlaceText + std::to_string(page) + Manifest::Flow::kPagePlaceEnd; };
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(1, screen->GetPageFromPosition());
        EXPECT_EQ(place(1), Text(flow->GetAnalyticsPlaceName()));
    }));
    // A dot per page, the shown page's lit.
    const auto lit = [&](int page) { return screen->GetPageDot(page)->selectedLook->get_activeSelf() && !screen->GetPageDot(page)->normalLook->get_activeSelf(); };
    ASSERT_NE(nullptr, screen->GetPageDot(0));
    ASSERT_NE(nullptr, screen->GetPageDot(1));
    EXPECT_EQ(nullptr, screen->GetPageDot(2));
    EXPECT_TRUE(lit(0));
    EXPECT_FALSE(lit(1));
    // A swipe to the left, below the buttons, turns to the second page; the grid eases there.
    const float width = static_cast<float>(ZizavEngine::Screen::get_width());
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    ASSERT_TRUE(Press(ZizavEngine::Vector3 {width * 0.7f, height * 0.15f, 0.0f}) && MoveTo(ZizavEngine::Vector3 {width * 0.3f, height * 0.15f, 0.0f}, 8) && Release());
    EXPECT_EQ(1, screen->get_CurrentPage());
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(2, screen->GetPageFromPosition());
        EXPECT_EQ(place(2), Text(flow->GetAnalyticsPlaceName()));
    }));
    EXPECT_FALSE(lit(0));
    EXPECT_TRUE(lit(1));
    // Off a device, the settled page shows the arrow toward the other page only; a scroll up
    // turns back while its arrow shows, and the right arrow key forth again.
    ASSERT_NE(nullptr, screen->previousButton);
    ASSERT_NE(nullptr, screen->nextButton);
    EXPECT_TRUE(screen->previousButton->get_activeSelf());
    EXPECT_FALSE(screen->nextButton->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::Dispatch<Cobblecart::CodeDEvent>(-1); }));
    EXPECT_EQ(1, screen->get_CurrentPage());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::Dispatch<Cobblecart::CodeDEvent>(1); }));
    EXPECT_EQ(0, screen->get_CurrentPage());
    EXPECT_TRUE(lit(0));
    ASSERT_TRUE(s_Harness->Frames(2));
    // On its way the arrows hide.
    EXPECT_FALSE(screen->previousButton->get_activeSelf());
    EXPECT_FALSE(screen->nextButton->get_activeSelf());
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));
    EXPECT_FALSE(screen->previousButton->get_activeSelf());
    EXPECT_TRUE(screen->nextButton->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { screen->OnKey(275); }));
    EXPECT_EQ(1, screen->get_CurrentPage());
    EXPECT_TRUE(lit(1));
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));
    // A swipe past the last page leaves it there.
    ASSERT_TRUE(Press(ZizavEngine::Vector3 {width * 0.7f, height * 0.15f, 0.0f}) && MoveTo(ZizavEngine::Vector3 {width * 0.3f, height * 0.15f, 0.0f}, 8) && Release());
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(2, screen->GetPageFromPosition()); }));
}

namespace
{

// Each open level's button shows the stars the progress store holds for it, gold for as many as
// its challenges done with their reward paid (one done without it leaves its star plain); a locked bonus level's tap is taken as a locked press and loads nothing;
// the page the player left the screen on comes back when it is shown again.
TEST_F(GameLevelSelectStartup, TheButtonsShowTheStoredStarsALockedLevelsTapLoadsNothingAndTheLastPageComesBack)
{
    namespace Menus = Manifest::Menus;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    struct Case
    {
        int level;
        int stars;
        int challenges;
        // Challenges done after the paid ones, without their reward.
        int unpaid;
    };
    // Three stars in the group, short of the four its bonus level needs.
    const Case cases[] = {{0, 2, 1, 1}, {1, 1, 0, 1}, {2, 0, 3, 0}};
    const auto name = [](int level) { return Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, level)); };
    // Each case's level marked finished, so that the next one is open; the old marks come back.
    std::vector<std::int32_t> done;
    for (const Case& c : cases)
        done.push_back(Cobblecart::GameProgress::GetInt(name(c.level) + Manifest::Progress::kCompletedSuffix, 0));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::SaveSettings::DeleteKey(Menus::kLevelSelectScene + std::string(Menus::kPageKeySuffix));
        // No stars elsewhere in the episode, whatever a test before won: they would open bonus levels.
        const std::int32_t levels = static_cast<std::int32_t>(Cobblecart::LevelManager::GetLevelNames(0).size());
        for (std::int32_t level = 3; level < levels; ++level)
            Cobblecart::GameProgress::SetStars(name(level), 0);
        for (const Case& c : cases)
        {
            Cobblecart::GameProgress::SetInt(name(c.level) + Manifest::Progress::kCompletedSuffix, 1);
            Cobblecart::GameProgress::SetStars(name(c.level), c.stars);
            for (int k = 0; k < 3; ++k)
                Cobblecart::GameProgress::SetIndexedState(name(c.level), k, k < c.challenges + c.unpaid, k < c.challenges);
        }
    }));
    Cobblecart::EpisodeSelectionScreen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, c.level)) << c.level;
        ZizavEngine::Transform* button = screen->GetLevelButton(c.level)->get_transform();
        for (int k = 0; k < 3; ++k)
        {
            const bool shown = k < c.stars;
            const bool gold = shown && k < c.challenges;
            EXPECT_EQ(shown && !gold, button->Find(System::String::New(Menus::StarChildNames[k]))->get_gameObject()->get_activeSelf()) << c.level << " slot " << k;
            EXPECT_EQ(gold, button->Find(System::String::New(Menus::StarChildNames[k + 3]))->get_gameObject()->get_activeSelf()) << c.level << " slot " << k;
        }
    }
    // With the configuration's fixed text every shown star takes the gold look.
    System::String* text2 = Cobblecart::GameConfig::get_Settings()->Text2;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameConfig::get_Settings()->Text2 = System::String::New(Manifest::Config::kText2FixedValue);
        for (const Case& c : cases)
        {
            ZizavEngine::GameObject* button = screen->GetLevelButton(c.level);
            Cobblecart::GetComponentOf<Cobblecart::LevelButton>(button)->Refresh();
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_FALSE(button->get_transform()->Find(System::String::New(Menus::StarChildNames[k]))->get_gameObject()->get_activeSelf()) << c.level << " slot " << k;
                EXPECT_EQ(k < c.stars, button->get_transform()->Find(System::String::New(Menus::StarChildNames[k + 3]))->get_gameObject()->get_activeSelf()) << c.level << " slot " << k;
            }
        }
        Cobblecart::GameConfig::get_Settings()->Text2 = text2;
    }));
    // The bonus level, short of its group's stars, stays shut.
    ASSERT_FALSE(Cobblecart::LevelManager::IsLevelOpen(0, 4));
    // So does every later group's bonus level, the last page's too: each group has a star
    // requirement of its own, and no stars in those groups open none of them.
    const std::int32_t levelCount = static_cast<std::int32_t>(Cobblecart::LevelManager::GetLevelNames(0).size());
    ASSERT_GE(levelCount, 25);
    for (std::int32_t bonus = 9; bonus < levelCount; bonus += 5)
    {
        EXPECT_GT(Cobblecart::LevelManager::GetStarRequirement(0, bonus), 0) << bonus;
        EXPECT_FALSE(Cobblecart::LevelManager::IsLevelOpen(0, bonus)) << bonus;
    }
    auto* loading = Cobblecart::GenericSingleton<Cobblecart::LoadingScreen>::GetInstance();
    ASSERT_NE(nullptr, loading);
    const std::int32_t loads = loading->get_LoadCount();
    const std::int32_t locked = screen->get_LockedPresses();
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, screen->GetLevelButton(4), 10));
    EXPECT_EQ(locked + 1, screen->get_LockedPresses());
    EXPECT_EQ(loads, loading->get_LoadCount());
    EXPECT_EQ(Menus::kLevelSelectScene, ActiveScene());
    // Its previous level is open: the tap also opened its purchase offer, which its close button shuts.
    Cobblecart::UnlockDialogLink* offer = Cobblecart::GetComponentOf<Cobblecart::LevelButton>(screen->GetLevelButton(4))->get_UnlockLink();
    ASSERT_NE(nullptr, offer);
    ASSERT_TRUE(offer->dialog->get_IsOpen());
    ZizavEngine::Transform* close = offer->dialog->get_transform()->Find(System::String::New(Menus::kUnlockCloseButton));
    ASSERT_NE(nullptr, close);
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, close->get_gameObject(), 2));
    EXPECT_FALSE(offer->dialog->get_IsOpen());
    EXPECT_EQ(loads, loading->get_LoadCount());

    ASSERT_TRUE(s_Harness->Step([&] { screen->NextPage(); }));
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));
    screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(1, screen->get_CurrentPage());
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(2, screen->GetPageFromPosition()); }));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::SaveSettings::DeleteKey(Menus::kLevelSelectScene + std::string(Menus::kPageKeySuffix));
        for (std::size_t i = 0; i < std::size(cases); ++i)
            Cobblecart::GameProgress::SetInt(name(cases[i].level) + Manifest::Progress::kCompletedSuffix, done[i]);
        for (const Case& c : cases)
        {
            Cobblecart::GameProgress::SetStars(name(c.level), 0);
            for (int k = 0; k < 3; ++k)
                Cobblecart::GameProgress::SetIndexedState(name(c.level), k, false, false);
        }
    }));
}

}

// The level select opens where the flow moved on: the page the flow writes on its way to the
// next level is the one the screen turns to, a locked level the flow was asked for opens the
// screen's notice, and the screen's page decoration makes the episode's first gate level.
TEST_F(GameLevelSelectStartup, TheLevelSelectOpensWhereTheFlowMovedOnAndItsDecorationMakesTheGate)
{
    namespace Menus = Manifest::Menus;
    const std::string pageKey = Menus::kLevelSelectScene + std::string(Menus::kPageKeySuffix);
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::SaveSettings::DeleteKey(pageKey); }));
    Cobblecart::EpisodeSelectionScreen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(0, screen->get_CurrentPage());
    ASSERT_TRUE(screen->hasFirstPageDecoration);
    ASSERT_FALSE(screen->hasSecondPageDecoration);

    Cobblecart::LevelManager* level = LoadLevel(13);
    ASSERT_NE(nullptr, level);
    EXPECT_TRUE(flow->get_IsGateLevel());
    EXPECT_FALSE(flow->get_HasNextLevel());
    level = LoadLevel(15);
    ASSERT_NE(nullptr, level);
    EXPECT_FALSE(flow->get_IsGateLevel());
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(flow->AdvanceToNextLevel()); }));
    ASSERT_NE(nullptr, WaitForBuilding(level));
    EXPECT_EQ(16, flow->get_CurrentLevelIndex());
    EXPECT_EQ(1, Cobblecart::SaveSettings::GetInt(pageKey, -1));

    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetBool(Manifest::Progress::kLockedLevelKey, true); }));
    screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(1, screen->get_CurrentPage());
    EXPECT_FALSE(Cobblecart::GameProgress::GetBool(Manifest::Progress::kLockedLevelKey, false));
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::SaveSettings::DeleteKey(pageKey); }));
}

// The data set's arrows turn the pages on a click, and a press on one drags nothing; the
// backdrop follows the grid a quarter as fast (a little faster in a view under 1.45 to 1).
TEST_F(GameLevelSelectStartup, TheLevelSelectsArrowsTurnItsPagesWithoutDraggingThemAndItsBackdropFollowsTheGridSlower)
{
    namespace Menus = Manifest::Menus;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::SaveSettings::DeleteKey(Menus::kLevelSelectScene + std::string(Menus::kPageKeySuffix)); }));
    Cobblecart::EpisodeSelectionScreen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    ASSERT_EQ(2, screen->get_PageCount());
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));
    ZizavEngine::GameObject* previous = screen->previousButton;
    ZizavEngine::GameObject* next = screen->nextButton;
    ASSERT_NE(nullptr, previous);
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(Menus::kNextArrow, Text(next->get_name()));
    EXPECT_FALSE(previous->get_activeSelf());
    ASSERT_TRUE(next->get_activeSelf());
    ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_taggedCamera();
    ASSERT_NE(nullptr, camera);
    // The scripted pointer's points are on a screen of its own size.
    const float pointerScaleX = PointerTesting::kScreenWidth / static_cast<float>(ZizavEngine::Screen::get_width());
    const float pointerScaleY = PointerTesting::kScreenHeight / static_cast<float>(ZizavEngine::Screen::get_height());
    const auto screenPointOf = [&](ZizavEngine::GameObject* arrow) {
        const ZizavEngine::Vector3 at = camera->WorldToScreenPoint(arrow->get_transform()->get_position());
        return ZizavEngine::Vector3 {at.x * pointerScaleX, at.y * pointerScaleY, 0.0f};
    };
    ZizavEngine::Transform* grid = screen->get_transform()->Find(System::String::New(Menus::kButtonGrid));
    ASSERT_NE(nullptr, grid);
    const float firstPageX = grid->get_localPosition().x;
    // Pressed and moved a little within the arrow, the pages stay where they are; the release
    // is the arrow's click.
    const ZizavEngine::Vector3 onNext = screenPointOf(next);
    const float pixelsPerUnit = PointerTesting::kScreenHeight / (2.0f * camera->get_orthographicSize());
    ASSERT_TRUE(Press(onNext) && MoveTo(ZizavEngine::Vector3 {onNext.x - 0.4f * pixelsPerUnit, onNext.y, 0.0f}, 4));
    EXPECT_FLOAT_EQ(firstPageX, grid->get_localPosition().x);
    EXPECT_EQ(0, screen->get_CurrentPage());
    ASSERT_TRUE(Release());
    EXPECT_EQ(1, screen->get_CurrentPage());
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(2, screen->GetPageFromPosition()); }));
    EXPECT_TRUE(previous->get_activeSelf());
    EXPECT_FALSE(next->get_activeSelf());
    // The backdrop went a part of the grid's way.
    ZizavEngine::GameObject* backdrop = screen->background;
    ASSERT_NE(nullptr, backdrop);
    const float aspect = static_cast<float>(ZizavEngine::Screen::get_width()) / static_cast<float>(ZizavEngine::Screen::get_height());
    const float factor = aspect >= 1.45f ? 4.0f : 4.0f * aspect / 1.45f;
    const float gridX = grid->get_localPosition().x;
    ASSERT_LT(gridX, firstPageX - 1.0f);
    EXPECT_NEAR(gridX / factor, backdrop->get_transform()->get_localPosition().x, 1e-3f);
    // The previous arrow's click turns back.
    ASSERT_TRUE(Tap(screenPointOf(previous)));
    EXPECT_EQ(0, screen->get_CurrentPage());
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));
    EXPECT_NEAR(firstPageX / factor, backdrop->get_transform()->get_localPosition().x, 1e-2f);
}

// The mouse wheel turns the pages as the player's window gives it: a notch toward the user to
// the next page, one away back, a touchpad's fraction of a notch as well; while a dialog is open
// over the screen the wheel is the dialog's and the pages stay.
TEST_F(GameLevelSelectStartup, TheMouseWheelTurnsTheLevelSelectsPagesUnlessADialogIsOpenOverIt)
{
    namespace Menus = Manifest::Menus;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::SaveSettings::DeleteKey(Menus::kLevelSelectScene + std::string(Menus::kPageKeySuffix)); }));
    Cobblecart::EpisodeSelectionScreen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    ASSERT_EQ(2, screen->get_PageCount());
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));
    ASSERT_EQ(0, screen->get_CurrentPage());
    const auto wheel = [&](float notches) { return s_Harness->Step([&] { GetInputManager().SetMouseScrollDelta(Vector2f(0.0f, notches)); }) && s_Harness->Frames(1); };

    ASSERT_TRUE(wheel(-1.0f));
    EXPECT_EQ(1, screen->get_CurrentPage());
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));
    ASSERT_TRUE(wheel(0.25f));
    EXPECT_EQ(0, screen->get_CurrentPage());
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));

    auto* dialog = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestOpenDialog"));
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::InputBlocker::Register(dialog); }));
    ASSERT_TRUE(wheel(-3.0f));
    EXPECT_EQ(0, screen->get_CurrentPage());
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::InputBlocker::Unregister(dialog);
        ZizavEngine::Object::Destroy(dialog);
    }));
    ASSERT_TRUE(wheel(-3.0f));
    EXPECT_EQ(1, screen->get_CurrentPage());
}

// A command while the pages are dragged ends the drag, so that its release turns no page; the
// screen's panel button asks for the unlock notice, and its event report carries the value under
// its one key while analytics is on.
TEST_F(GameLevelSelectStartup, ACommandEndsTheLevelSelectsDragAndItsPanelCallAndEventReportDoTheirWork)
{
    namespace Menus = Manifest::Menus;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::SaveSettings::DeleteKey(Menus::kLevelSelectScene + std::string(Menus::kPageKeySuffix)); }));
    Cobblecart::EpisodeSelectionScreen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));
    ASSERT_EQ(0, screen->get_CurrentPage());
    // A swipe that would turn the page, with a command (one nobody else acts on) on its way.
    const float width = PointerTesting::kScreenWidth;
    const float height = PointerTesting::kScreenHeight;
    ASSERT_TRUE(Press(ZizavEngine::Vector3 {width * 0.7f, height * 0.15f, 0.0f}) && MoveTo(ZizavEngine::Vector3 {width * 0.5f, height * 0.15f, 0.0f}, 4));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {77}); }));
    ASSERT_TRUE(MoveTo(ZizavEngine::Vector3 {width * 0.3f, height * 0.15f, 0.0f}, 4) && Release());
    EXPECT_EQ(0, screen->get_CurrentPage());
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(1, screen->GetPageFromPosition()); }));
    // The same swipe without a command turns it.
    ASSERT_TRUE(Press(ZizavEngine::Vector3 {width * 0.7f, height * 0.15f, 0.0f}) && MoveTo(ZizavEngine::Vector3 {width * 0.3f, height * 0.15f, 0.0f}, 8) && Release());
    EXPECT_EQ(1, screen->get_CurrentPage());

    const auto call = [&](const char* method) {
        return s_Harness->Step([&] { plat::do2rur::New<Cobblecart::MethodInvocation>(static_cast<ZizavEngine::Component*>(screen), System::String::New(method))->Invoke(); });
    };
    s_ScreenUnlockCommands = 0;
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::AddListener(nullptr, &HeardScreenCommand); }));
    ASSERT_FALSE(Cobblecart::GameConfig::get_Flag8());
    ASSERT_TRUE(call("OnPanelPressed"));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::RemoveListener(nullptr, &HeardScreenCommand); }));
    EXPECT_EQ(1, s_ScreenUnlockCommands);

    const bool analytics = Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled;
    Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = true;
    const size_t since = plat::AnalyticsClient::Shared().Events().size();
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::EpisodeSelectionScreen::LogEvent(System::String::New("test_level_select"), System::String::New("5")); }));
    Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = false;
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::EpisodeSelectionScreen::LogEvent(System::String::New("test_level_select"), System::String::New("6")); }));
    Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = analytics;
    const std::vector<plat::AnalyticsClient::Event> reported = NativeEvents("test_level_select", since);
    ASSERT_EQ(1u, reported.size());
    EXPECT_EQ(1u, reported[0].parameters.size());
    EXPECT_EQ("5", reported[0].parameters.at(Manifest::Analytics::kSceneValueKey));

    // The scene's report, called by name, names the current place, only with analytics on.
    const size_t shownSince = plat::AnalyticsClient::Shared().Events().size();
    Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = true;
    ASSERT_TRUE(call("OnSceneAnalytics"));
    Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = false;
    ASSERT_TRUE(call("OnSceneAnalytics"));
    Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = analytics;
    const std::vector<plat::AnalyticsClient::Event> shown = NativeEvents(Manifest::Menus::kSceneShownEvent, shownSince);
    ASSERT_EQ(1u, shown.size());
    ASSERT_EQ(1u, shown[0].parameters.size());
    EXPECT_EQ(Text(flow->GetCurrentLevelName()), shown[0].parameters.at(Manifest::Analytics::kLevelKey));
    EXPECT_FALSE(Text(flow->GetCurrentLevelName()).empty());
}

// The league button's call, made by name as the buttons make it, asks the loading screen for the
// leagues scene, which opens with its leaderboard dialog, the flow in the league's state; without
// a backend session the dialog shows that it cannot load.
TEST_F(GameLevelSelectStartup, TheLeagueCallOpensTheLeaguesSceneWithItsDialog)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Cobblecart::EpisodeSelectionScreen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    auto* loading = Cobblecart::GenericSingleton<Cobblecart::LoadingScreen>::GetInstance();
    ASSERT_NE(nullptr, loading);
    const std::int32_t loads = loading->get_LoadCount();
    ASSERT_TRUE(s_Harness->Step([&] { plat::do2rur::New<Cobblecart::MethodInvocation>(static_cast<ZizavEngine::Component*>(screen), System::String::New("OnScreen10Pressed"))->Invoke(); }));
    EXPECT_EQ(loads + 1, loading->get_LoadCount());
    ASSERT_NE(nullptr, loading->get_SceneName());
    EXPECT_EQ(Manifest::Flow::kScreen10Scene, Text(loading->get_SceneName()));
    Cobblecart::LeagueLeaderboardDialog* dialog = nullptr;
    for (int frame = 0; frame < 600 && dialog == nullptr; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        if (!Cobblecart::LoadingScreen::get_IsLoading() && ActiveScene() == Manifest::Flow::kScreen10Scene)
            dialog = FirstOf<Cobblecart::LeagueLeaderboardDialog>();
    }
    ASSERT_NE(nullptr, dialog) << ActiveScene();
    EXPECT_EQ(Cobblecart::kFlowScreen10, flow->get_State());
    EXPECT_EQ(Cobblecart::LeagueLeaderboardDialog::kFailed, dialog->get_State());
}

// A level group just unlocked bursts its golden particles over the data set's level select
// once, in front of the grid, and the unlock chime follows a frame later.
TEST_F(GameLevelSelectStartup, AGroupJustUnlockedBurstsOverTheLevelSelectOnceWithTheUnlockChime)
{
    namespace Menus = Manifest::Menus;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetGridFlag(0, 1, true); }));
    Cobblecart::EpisodeSelectionScreen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    ASSERT_NE(nullptr, screen->effectPrefab);
    EXPECT_FALSE(Cobblecart::GameProgress::GetGridFlag(0, 1));
    const std::string clone = std::string(Menus::kOpeningEffect) + "(Clone)";
    ZizavEngine::GameObject* burst = ZizavEngine::GameObject::Find(System::String::New(clone.c_str()));
    ASSERT_NE(nullptr, burst);
    EXPECT_FLOAT_EQ(Menus::kOpeningEffectZ, burst->get_transform()->get_position().z);
    auto* particles = plat::do2rur::As<ZizavEngine::ParticleSystem>(burst->GetComponentInChildren(Cobblecart::TypeOfClass<ZizavEngine::ParticleSystem>()));
    ASSERT_NE(nullptr, particles);
    EXPECT_TRUE(particles->get_isPlaying());
    bool chimed = false;
    for (int frame = 0; frame < 10 && !chimed; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        chimed = PlayingCopiesOf(Manifest::FollowUp::kUnlockPanelSound) > 0;
    }
    EXPECT_TRUE(chimed);
    // Shown again, the screen has nothing new to burst for.
    screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(nullptr, ZizavEngine::GameObject::Find(System::String::New(clone.c_str())));
}

// The data set's second page has its board behind the buttons, four units back from the
// middle one, and the teaser under the board's first child stands one view further on, after
// the last page.
TEST_F(GameLevelSelectStartup, TheLevelSelectsSecondPageHasItsBoardAndTheTeaserStandsAfterTheLastPage)
{
    namespace Menus = Manifest::Menus;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Cobblecart::EpisodeSelectionScreen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    ASSERT_GT(flow->get_LevelData()->GetEpisode(0)->get_LevelCount(), 22);
    ZizavEngine::Transform* middle = screen->GetLevelButton(22)->get_transform();
    const std::string board = std::string(Menus::kPageDecoration) + "(Clone)";
    ZizavEngine::Transform* decoration = middle->Find(System::String::New(board.c_str()));
    ASSERT_NE(nullptr, decoration);
    EXPECT_TRUE(decoration->get_gameObject()->get_activeInHierarchy());
    EXPECT_FLOAT_EQ(4.0f, decoration->get_localPosition().z);
    // Only the second page has one: the episode has no third.
    for (int level = 0; level < flow->get_LevelData()->GetEpisode(0)->get_LevelCount(); ++level)
        if (level != 22)
        {
            EXPECT_EQ(nullptr, screen->GetLevelButton(level)->get_transform()->Find(System::String::New(board.c_str()))) << level;
        }
    ZizavEngine::GameObject* teaser = screen->get_Teaser();
    ASSERT_NE(nullptr, teaser);
    EXPECT_EQ(Menus::kTeaserAnchor, Text(teaser->get_transform()->get_parent()->get_name()));
    EXPECT_EQ(decoration, teaser->get_transform()->get_parent()->get_parent());
    ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_taggedCamera();
    ASSERT_NE(nullptr, camera);
    const float viewWidth = 2.0f * camera->get_orthographicSize() * static_cast<float>(ZizavEngine::Screen::get_width()) / static_cast<float>(ZizavEngine::Screen::get_height());
    // One and a half views from the left edge is one view right of the centre, from the anchor.
    EXPECT_NEAR(viewWidth, teaser->get_transform()->get_localPosition().x, 1e-3f);
    EXPECT_NEAR(middle->get_position().x + Menus::kTeaserAnchorX + viewWidth, teaser->get_transform()->get_position().x, 1e-3f);
}

// The buttons stand 20 units before the level select's camera, on the grid's plane; a later
// episode's first row of its first page stands 10 units nearer while not every level is unlocked.
TEST_F(GameLevelSelectStartup, TheButtonsStandTwentyBeforeTheCameraAndALaterEpisodesFirstRowTenNearerUntilAllIsUnlocked)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Cobblecart::EpisodeSelectionScreen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_taggedCamera();
    ASSERT_NE(nullptr, camera);
    const float eye = camera->get_transform()->get_position().z;
    EXPECT_FLOAT_EQ(Manifest::Menus::kLevelSelectCameraZ, eye);
    const int count = flow->get_LevelData()->GetEpisode(0)->get_LevelCount();
    ASSERT_GT(count, 15);
    ZizavEngine::Transform* grid = screen->get_transform()->Find(System::String::New(Manifest::Menus::kButtonGrid));
    ASSERT_NE(nullptr, grid);
    const auto expectDepths = [&](int pulled, const char* what) {
        for (int i = 0; i < count; ++i)
            EXPECT_FLOAT_EQ(eye + 20.0f - (i < pulled ? 10.0f : 0.0f), screen->GetLevelButton(i)->get_transform()->get_position().z) << what << " " << i;
        // On the grid's plane, where the menus' pictures stand.
        EXPECT_FLOAT_EQ(grid->get_position().z, screen->GetLevelButton(pulled)->get_transform()->get_position().z) << what;
    };
    expectDepths(0, "shipped");
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::get_Settings();
    const bool flag11 = config->Flag11;
    const bool stored = Cobblecart::GameProgress::GetFixedFlag();
    const std::int32_t episode = screen->episodeIndex;
    const struct
    {
        std::int32_t episode;
        bool flag11, unlockAll;
        int pulled;
    } cases[] = {{1, true, false, 5}, {1, true, true, 0}, {1, false, false, 0}, {0, true, false, 0}, {2, true, false, 5}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            config->Flag11 = c.flag11;
            Cobblecart::GameProgress::SetFlagA(c.unlockAll);
            screen->episodeIndex = c.episode;
            screen->LayoutPages(0);
        }));
        expectDepths(c.pulled, (std::to_string(c.episode) + " " + std::to_string(c.flag11) + " " + std::to_string(c.unlockAll)).c_str());
    }
    // Off the first page nothing is pulled.
    ASSERT_TRUE(s_Harness->Step([&] {
        config->Flag11 = true;
        Cobblecart::GameProgress::SetFlagA(false);
        screen->episodeIndex = 1;
        screen->LayoutPages(1);
    }));
    for (int i = 15; i < std::min(count, 20); ++i)
        EXPECT_FLOAT_EQ(eye + 20.0f, screen->GetLevelButton(i)->get_transform()->get_position().z) << i;
    ASSERT_TRUE(s_Harness->Step([&] {
        config->Flag11 = flag11;
        Cobblecart::GameProgress::SetFlagA(stored);
        screen->episodeIndex = episode;
        screen->LayoutPages(0);
    }));
    expectDepths(0, "restored");
}

// On the last page the teaser stands just out of view; a player dragging on past the last page
// sees it come in, and on letting go the grid settles on the last page and the teaser is gone.
TEST_F(GameLevelSelectStartup, TheTeaserComesIntoViewWhileThePlayerDragsPastTheLastPage)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Cobblecart::EpisodeSelectionScreen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    const int last = screen->get_PageCount() - 1;
    ASSERT_GT(last, 0);
    while (screen->get_CurrentPage() < last)
        ASSERT_TRUE(s_Harness->Step([&] { screen->NextPage(); }));
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));
    ZizavEngine::GameObject* teaser = screen->get_Teaser();
    ASSERT_NE(nullptr, teaser);
    ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_taggedCamera();
    ASSERT_NE(nullptr, camera);
    const float halfView = camera->get_orthographicSize() * static_cast<float>(ZizavEngine::Screen::get_width()) / static_cast<float>(ZizavEngine::Screen::get_height());
    const float centre = camera->get_transform()->get_position().x;
    // The padlock's half width and the star's reach beyond it, in world units.
    const float reach = 1.3f;
    const auto teaserX = [&] { return teaser->get_transform()->get_position().x; };
    EXPECT_GT(teaserX() - reach, centre + halfView);
    const float width = PointerTesting::kScreenWidth;
    const float height = PointerTesting::kScreenHeight;
    ASSERT_TRUE(Press(ZizavEngine::Vector3 {width * 0.9f, height * 0.15f, 0.0f}) && MoveTo(ZizavEngine::Vector3 {width * 0.1f, height * 0.15f, 0.0f}, 12));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_LT(teaserX() + reach, centre + halfView);
    EXPECT_GT(teaserX() - reach, centre - halfView);
    ASSERT_TRUE(Release());
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));
    EXPECT_EQ(last, screen->get_CurrentPage());
    EXPECT_GT(teaserX() - reach, centre + halfView);
}

// The unlock-all flag opens every level while the eleventh switch is off; with the switch on the
// stored flag decides, and the lock rule follows it.
TEST_F(GameLevelSelectStartup, TheUnlockAllFlagOpensEveryLevelWithoutTheEleventhSwitchAndIsTheStoredFlagWithIt)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameConfigData* config = Cobblecart::GameConfig::get_Settings();
        const bool flag11 = config->Flag11;
        const bool stored = Cobblecart::GameProgress::GetFixedFlag();
        struct Case
        {
            bool flag11;
            bool stored;
            bool open;
        };
        for (const Case& c : {Case {false, false, true}, Case {false, true, true}, Case {true, false, false}, Case {true, true, true}})
        {
            config->Flag11 = c.flag11;
            Cobblecart::GameProgress::SetFlagA(c.stored);
            EXPECT_EQ(c.open, Cobblecart::GameProgress::GetFlagA()) << c.flag11 << c.stored;
            // Past the first fifteen levels of the first episode and the first five of the
            // others only the flag opens a level; the first ones stay open.
            EXPECT_EQ(!c.open, Cobblecart::LevelManager::IsLevelLocked(0, 15)) << c.flag11 << c.stored;
            EXPECT_EQ(!c.open, Cobblecart::LevelManager::IsLevelLocked(1, 5)) << c.flag11 << c.stored;
            EXPECT_FALSE(Cobblecart::LevelManager::IsLevelLocked(0, 14));
        }
        config->Flag11 = flag11;
        Cobblecart::GameProgress::SetFlagA(stored);
    }));
}

// The data set's level-item table marks the levels whose item is flagged A and not B: the
// marker of the item's kind (the default one past kind 6) stands at the button's upper right
// on its layer and beats; levels without an item, or with one flagged otherwise, have none.
TEST_F(GameLevelSelectStartup, ALevelWithAFlaggedItemShowsTheMarkerOfItsKindOnItsButton)
{
    namespace Menus = Manifest::Menus;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Cobblecart::EpisodeSelectionScreen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    ASSERT_NE(nullptr, Cobblecart::LevelItemTable::get_Instance());
    const auto markerOf = [](ZizavEngine::GameObject* button) -> ZizavEngine::GameObject* {
        ZizavEngine::Transform* at = button->get_transform();
        for (std::int32_t c = 0; c < at->get_childCount(); ++c)
            if (Text(at->GetChild(c)->get_gameObject()->get_name()).rfind(Menus::kRewardMarkerNames[0], 0) == 0)
                return at->GetChild(c)->get_gameObject();
        return nullptr;
    };
    ASSERT_NE(nullptr, screen->GetLevelButton(0));
    EXPECT_EQ(nullptr, markerOf(screen->GetLevelButton(0)));
    int shown = 0;
    for (const Menus::LevelItemMark& mark : Menus::kLevelItemMarks)
    {
        SCOPED_TRACE(mark.identifier);
        ZizavEngine::GameObject* button = screen->GetLevelButton(mark.level);
        ASSERT_NE(nullptr, button);
        ZizavEngine::GameObject* marker = markerOf(button);
        if (!mark.flagA || mark.flagB)
        {
            EXPECT_EQ(nullptr, marker);
            continue;
        }
        ASSERT_NE(nullptr, marker);
        ++shown;
        const char* expected = Menus::kRewardMarkerNames[mark.kind >= 1 && mark.kind <= 6 ? mark.kind : 0];
        EXPECT_EQ(0u, Text(marker->get_name()).rfind(expected, 0)) << Text(marker->get_name());
        EXPECT_NE(std::string::npos, Text(marker->get_name()).find(expected)) << Text(marker->get_name());
        EXPECT_TRUE(marker->get_activeInHierarchy());
        const ZizavEngine::Vector3 at = marker->get_transform()->get_localPosition();
        EXPECT_FLOAT_EQ(1.25f, at.x);
        EXPECT_FLOAT_EQ(1.25f, at.y);
        EXPECT_FLOAT_EQ(-1.0f, at.z);
        EXPECT_EQ(button->get_layer(), marker->get_layer());
        auto* animation = Cobblecart::GetComponentOf<ZizavEngine::Animation>(marker);
        ASSERT_NE(nullptr, animation);
        EXPECT_TRUE(animation->get_isPlaying());
        // Its picture inside the button's plate, at the corner, not out between the buttons.
        ZizavEngine::Transform* pictureAt = marker->get_transform()->Find(System::String::New("Picture"));
        ASSERT_NE(nullptr, pictureAt);
        auto* picture = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(pictureAt->get_gameObject());
        ASSERT_NE(nullptr, picture);
        EXPECT_TRUE(picture->get_enabled());
        const ZizavEngine::Vector3 inset = pictureAt->get_localPosition();
        EXPECT_FLOAT_EQ(Menus::kRewardMarkerInset[0], inset.x);
        EXPECT_FLOAT_EQ(Menus::kRewardMarkerInset[1], inset.y);
    }
    EXPECT_EQ(4, shown);
    // Hidden mid-beat and shown again, a marker beats on from where it was.
    ZizavEngine::GameObject* beating = markerOf(screen->GetLevelButton(Menus::kLevelItemMarks[0].level));
    ASSERT_NE(nullptr, beating);
    auto* keeper = Cobblecart::GetComponentOf<Cobblecart::AnimationTimeKeeper>(beating);
    ASSERT_NE(nullptr, keeper);
    auto* beat = Cobblecart::GetComponentOf<ZizavEngine::Animation>(beating);
    ZizavEngine::AnimationState* state = beat->get_Item(System::String::New(Menus::kRewardMarkerClip));
    ASSERT_NE(nullptr, state);
    ASSERT_TRUE(s_Harness->Step([&] { state->set_time(0.4f); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    float before = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        before = state->get_time();
        beating->SetActive(false);
    }));
    EXPECT_GE(before, 0.4f);
    EXPECT_FLOAT_EQ(before, keeper->get_SavedTime());
    ASSERT_TRUE(s_Harness->Step([&] {
        beating->SetActive(true);
        EXPECT_TRUE(beat->get_isPlaying());
        EXPECT_FLOAT_EQ(before, state->get_time());
    }));
    // The table answers nothing for a level without an item or an index outside it, and it is
    // the same table after the screen comes again.
    Cobblecart::LevelItemTable* table = Cobblecart::LevelItemTable::get_Instance();
    std::int32_t index = 3;
    EXPECT_FALSE(table->FindEntry(0, 0, index));
    EXPECT_EQ(-1, index);
    EXPECT_FALSE(table->FindEntry(1, Menus::kLevelItemMarks[0].level, index));
    const std::int32_t past = static_cast<std::int32_t>(std::size(Menus::kLevelItemMarks));
    for (const std::int32_t outside : {-1, past})
    {
        EXPECT_EQ(0, table->GetKind(outside));
        EXPECT_FALSE(table->GetFlagA(outside));
        EXPECT_FALSE(table->GetFlagB(outside));
    }
    Cobblecart::EpisodeSelectionScreen* again = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, again);
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(table, Cobblecart::LevelItemTable::get_Instance());
    plat::do2rur::Array<ZizavEngine::Object*>* tables = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::LevelItemTable>());
    ASSERT_NE(nullptr, tables);
    EXPECT_EQ(1, tables->Length());
    EXPECT_NE(nullptr, markerOf(again->GetLevelButton(Menus::kLevelItemMarks[0].level)));
}

// The host button: with the second switch on it opens nothing; otherwise the panel host puts its
// panel five units before the tagged camera and, while the host is enabled, opens it and holds
// the level presses until the panel closes; a disabled host leaves the placed panel shut.
TEST_F(GameLevelSelectStartup, TheHostButtonOpensTheHostsPanelBeforeTheCameraAndHoldsLevelPressesUntilItCloses)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Cobblecart::EpisodeSelectionScreen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    Cobblecart::PanelHost* host = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    ASSERT_TRUE(Cobblecart::IsAlive(host));
    ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
    ASSERT_NE(nullptr, camera);
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::get_Settings();
    const bool flag2 = config->Flag2;
    ZizavEngine::GameObject* savedPanel = host->panelObject;
    const ZizavEngine::Vector3 hostAt = host->get_transform()->get_position();
    ZizavEngine::GameObject* standIn = nullptr;
    Cobblecart::ShopPanel* panel = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        standIn = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("StandInPanel"));
        standIn->SetActive(false);
        panel = Cobblecart::AddComponentTo<Cobblecart::ShopPanel>(standIn);
        host->panelObject = standIn;
    }));
    ASSERT_NE(nullptr, panel);
    const ZizavEngine::Vector3 away {0.0f, -50.0f, 0.0f};
    const ZizavEngine::Vector3 before = camera->get_transform()->get_position() + (camera->get_transform()->get_rotation() * ZizavEngine::Vector3 {0.0f, 0.0f, 1.0f}) * 5.0f;
    const struct
    {
        bool flag2;
        bool enabled;
        bool placed;
        bool opens;
    } cases[] = {{true, true, false, false}, {false, false, true, false}, {false, true, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.flag2) + " " + std::to_string(c.enabled));
        ASSERT_TRUE(s_Harness->Step([&] {
            config->Flag2 = c.flag2;
            host->set_enabled(c.enabled);
            standIn->get_transform()->set_position(away);
            plat::do2rur::New<Cobblecart::MethodInvocation>(static_cast<ZizavEngine::Component*>(screen), System::String::New("OnHostPressed"))->Invoke();
        }));
        const ZizavEngine::Vector3 at = standIn->get_transform()->get_position();
        const ZizavEngine::Vector3 expected = c.placed ? before : away;
        EXPECT_NEAR(expected.x, at.x, 1e-4f);
        EXPECT_NEAR(expected.y, at.y, 1e-4f);
        EXPECT_NEAR(expected.z, at.z, 1e-4f);
        EXPECT_EQ(c.opens, standIn->get_activeSelf());
        EXPECT_EQ(c.opens, screen->get_PressHandled());
    }
    // The panel's close gives the level presses back.
    ASSERT_TRUE(s_Harness->Step([&] { panel->Close(); }));
    EXPECT_FALSE(standIn->get_activeSelf());
    EXPECT_FALSE(screen->get_PressHandled());
    ASSERT_TRUE(s_Harness->Step([&] {
        config->Flag2 = flag2;
        host->set_enabled(true);
        host->panelObject = savedPanel;
        host->get_transform()->set_position(hostAt);
        ZizavEngine::Object::Destroy(standIn);
    }));
}

// The booted suites' runs to a goal step undrawn frames: they run the game's updates and its
// end-of-frame calls as drawn ones do, but no camera renders and no frame is read back; the
// frames after them are drawn and read back again.
TEST_F(GameLevelSelectStartup, UndrawnFramesRunTheGameAndItsEndsOfFrameButRenderNothing)
{
    // The suite's own frames are undrawn: this test draws until it is done.
    DrawnFrames drawn;
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    TestFrameCounter* counter = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { counter = Cobblecart::AddComponentTo<TestFrameCounter>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestFrameCounter"))); }));
    ASSERT_NE(nullptr, counter);
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_GT(counter->renders, 0);
    ASSERT_GT(counter->endsOfFrame, 0);
    ASSERT_TRUE(IsPresentReadbackGLES());
    // A test that asks for the shell's own read-back gets it again after the undrawn frames.
    plat::SetPresentCapture(true);
    const std::int32_t updates = counter->updates, ends = counter->endsOfFrame, renders = counter->renders;
    {
        UndrawnFrames undrawn;
        EXPECT_TRUE(undrawn.RendererWasSet());
        EXPECT_FALSE(IsPresentReadbackGLES());
        EXPECT_FALSE(plat::IsPresentCaptureEnabled());
        ASSERT_TRUE(s_Harness->Frames(10));
    }
    EXPECT_EQ(updates + 10, counter->updates);
    EXPECT_EQ(ends + 10, counter->endsOfFrame);
    EXPECT_EQ(renders, counter->renders);
    EXPECT_TRUE(IsPresentReadbackGLES());
    EXPECT_TRUE(plat::IsPresentCaptureEnabled());
    plat::SetPresentCapture(false);
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_GT(counter->renders, renders);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(counter->get_gameObject()); }));
}

namespace
{
// Level 0 finished with a star and levels 1 to 3 not played: 1 opens, 2 waits for 1, 3 for 2;
// their unlock flags, reveal marks and bought flags cleared and the page reset. End puts back
// what the levels and the coins held.
struct FirstLevelsDone
{
    struct Kept
    {
        std::string key;
        std::int32_t value;
    };
    std::vector<Kept> kept;
    std::int32_t coins = 0;

    static std::string Name(int level) { return Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, level)); }

    bool Begin(plat::testing::LifecycleHarness& harness)
    {
        namespace P = Manifest::Progress;
        for (int level = 0; level < 4; ++level)
            for (const std::string& key : {Name(level) + P::kCompletedSuffix, Name(level) + P::StarCountSuffix})
                kept.push_back({key, Cobblecart::GameProgress::GetInt(key, 0)});
        coins = Cobblecart::GameProgress::GetCurrencyB();
        return harness.Step([&] {
            Cobblecart::SaveSettings::DeleteKey(Manifest::Menus::kLevelSelectScene + std::string(Manifest::Menus::kPageKeySuffix));
            for (int level = 0; level < 4; ++level)
            {
                Cobblecart::GameProgress::SetInt(Name(level) + P::kCompletedSuffix, level == 0 ? 1 : 0);
                Cobblecart::GameProgress::SetStars(Name(level), level == 0 ? 1 : 0);
                Cobblecart::GameProgress::SetPrefixedBoolB(Name(level), false);
                Cobblecart::GameProgress::SetPrefixedInt(Manifest::Menus::RevealKeyPrefix + Name(level), 0);
                Cobblecart::GameProgress::DeleteKey(Name(level) + P::kSuffixFlagBSuffix);
            }
        });
    }

    bool End(plat::testing::LifecycleHarness& harness)
    {
        return harness.Step([&] {
            for (const Kept& k : kept)
                Cobblecart::GameProgress::SetInt(k.key, k.value);
            for (int level = 0; level < 4; ++level)
                Cobblecart::GameProgress::DeleteKey(Name(level) + Manifest::Progress::kSuffixFlagBSuffix);
            Cobblecart::GameProgress::SetCurrencyB(coins);
        });
    }
};
}

// Each level button's model takes the screen's open levels as unlocked, plays the lock's reveal
// once on the first showing of an unlocked level, makes a plain locked button's touch play its
// clip, and buys a locked level whose previous one is open: with too few coins nothing is spent;
// with enough the price goes, the level opens and the reloaded screen reveals it.
TEST_F(GameLevelSelectStartup, TheButtonsModelRecordsTheOpenLevelsRevealsOnceAndBuysALevelWithCoins)
{
    namespace Menus = Manifest::Menus;
    using Screen = Cobblecart::EpisodeSelectionScreen;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    const auto name = [](int level) { return FirstLevelsDone::Name(level); };
    const auto reveal = [&](int level) { return std::string(Menus::RevealKeyPrefix) + name(level); };
    FirstLevelsDone start;
    ASSERT_TRUE(start.Begin(*s_Harness));
    ASSERT_FALSE(Cobblecart::GameProgress::GetFixedFlag());
    Screen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    ASSERT_TRUE(s_Harness->Frames(3));
    for (int level = 0; level < 4; ++level)
        EXPECT_EQ(level < 2, Cobblecart::GameProgress::GetPrefixedBoolB(name(level))) << level;
    const auto lockOf = [&](Screen* on, int level) {
        ZizavEngine::Transform* lock = on->GetLevelButton(level)->get_transform()->Find(System::String::New(Menus::LockRootChildName));
        return lock != nullptr ? Cobblecart::GetComponentOf<Cobblecart::LockVisual>(lock->get_gameObject()) : nullptr;
    };
    // The open levels' reveals ran once and are marked played; the locked ones wait.
    for (int level = 0; level < 4; ++level)
    {
        ASSERT_NE(nullptr, lockOf(screen, level)) << level;
        EXPECT_EQ(level < 2 ? 1 : 0, Cobblecart::GameProgress::GetPrefixedInt2(reveal(level))) << level;
        EXPECT_EQ(level < 2 ? 1 : 0, lockOf(screen, level)->get_RevealsPlayed()) << level;
        EXPECT_EQ(level < 2, Cobblecart::GetComponentOf<Cobblecart::LevelButton>(screen->GetLevelButton(level))->get_IsPlayable()) << level;
    }
    // Level 3's previous level is locked: a plain locked button, whose touch plays its clip.
    auto* player = Cobblecart::GetComponentOf<Cobblecart::ClickAnimationPlayer>(screen->GetLevelButton(3));
    ASSERT_NE(nullptr, player);
    EXPECT_TRUE(player->playOnClick);
    EXPECT_EQ(nullptr, Cobblecart::GetComponentOf<Cobblecart::ClickAnimationPlayer>(screen->GetLevelButton(2)));
    // The touch wiggles it by the data set's clip, and it comes to rest.
    EXPECT_EQ(std::string(Menus::kLockedWiggleClip), player->clipName->ToUtf8());
    auto* wiggling = Cobblecart::GetComponentOf<ZizavEngine::Animation>(screen->GetLevelButton(3));
    ASSERT_NE(nullptr, wiggling);
    ASSERT_TRUE(s_Harness->Step([&] { player->OnClick(); }));
    EXPECT_TRUE(wiggling->IsPlaying(System::String::New(Menus::kLockedWiggleClip)));
    const auto turned = [&] {
        const float z = ZizavEngine::QuaternionMath::EulerAngles(screen->GetLevelButton(3)->get_transform()->get_localRotation()).z;
        return std::min(z, 360.0f - z);
    };
    float widest = 0.0f;
    for (int frame = 0; frame < 40; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        widest = std::max(widest, turned());
    }
    EXPECT_GT(widest, 4.0f);
    EXPECT_LT(turned(), 0.5f);

    // Level 2's previous level is open: its offer, too short of coins, then paid.
    auto* test = plat::do2rur::New<Cobblecart::PriceTest>();
    test->price = 30;
    auto* offer = plat::do2rur::New<Cobblecart::UnlockOffer>();
    offer->levelName = Cobblecart::LevelCatalog::GetLevelNameOf(0, 2);
    offer->price = 30;
    offer->test = test;
    auto* link = plat::do2rur::New<Cobblecart::UnlockDialogLink>();
    link->offer = offer;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetCurrencyB(29);
        link->UnlockOfferConfirm();
    }));
    EXPECT_EQ(29, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_FALSE(Cobblecart::GameProgress::GetPrefixedBoolB(name(2)));
    EXPECT_FALSE(Cobblecart::LevelManager::IsLevelOpen(0, 2));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetCurrencyB(45);
        link->UnlockOfferConfirm();
    }));
    EXPECT_EQ(15, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_TRUE(Cobblecart::GameProgress::GetPrefixedBoolB(name(2)));
    EXPECT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, 2));
    // A second confirm finds the level open and spends nothing.
    ASSERT_TRUE(s_Harness->Step([&] { link->UnlockOfferConfirm(); }));
    EXPECT_EQ(15, Cobblecart::GameProgress::GetCurrencyB());
    Screen* reloaded = WaitForReloadedScreen(*s_Harness, screen);
    ASSERT_NE(nullptr, reloaded);
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_EQ(Screen::kLevel, Cobblecart::GetComponentOf<Cobblecart::MenuButton>(reloaded->GetLevelButton(2))->action);
    EXPECT_EQ(1, Cobblecart::GameProgress::GetPrefixedInt2(reveal(2)));
    EXPECT_EQ(1, lockOf(reloaded, 2)->get_RevealsPlayed());
    EXPECT_EQ(0, lockOf(reloaded, 0)->get_RevealsPlayed());
    ASSERT_TRUE(start.End(*s_Harness));
}

// The shipped level select offers the locked level after an open one for coins: its price tag
// shows, the overlay in front of its button opens the unlock dialog at the catalogue's price, and
// the dialog's buy button, short of coins, spends nothing, keeps the level locked, closes the
// dialog and opens the shop (the purchase manager's), whose closing brings the dialog back; with
// enough coins it spends the price and the reloaded screen shows the level open and the offer on
// the next one.
TEST_F(GameLevelSelectStartup, TheShippedLevelSelectOffersTheLevelAfterAnOpenOneAndItsBuyButtonOpensItForCoins)
{
    namespace Menus = Manifest::Menus;
    using Screen = Cobblecart::EpisodeSelectionScreen;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    const std::string name = FirstLevelsDone::Name(2);
    FirstLevelsDone start;
    ASSERT_TRUE(start.Begin(*s_Harness));
    ASSERT_FALSE(Cobblecart::GameProgress::GetFixedFlag());
    Screen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));
    const auto childOf = [](Screen* on, int level, const char* child) -> ZizavEngine::GameObject* {
        ZizavEngine::Transform* found = on->GetLevelButton(level)->get_transform()->Find(System::String::New(child));
        return found != nullptr ? found->get_gameObject() : nullptr;
    };
    // Level 1 is open, level 3 follows a locked level: only level 2 carries the offer.
    for (int level = 0; level < 4; ++level)
    {
        EXPECT_EQ(level == 2, childOf(screen, level, Menus::kLockOverlay) != nullptr) << level;
        auto* tag = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(childOf(screen, level, Menus::PriceTagChildName));
        ASSERT_NE(nullptr, tag) << level;
        EXPECT_EQ(level == 2, tag->get_enabled()) << level;
        // The tag carries the price it stands for.
        ZizavEngine::Transform* figure = tag->get_transform()->Find(System::String::New(Menus::kPriceTagLabel));
        ASSERT_NE(nullptr, figure) << level;
        EXPECT_EQ(level == 2, figure->get_gameObject()->get_activeInHierarchy()) << level;
        if (level == 2)
        {
            EXPECT_EQ(std::to_string(Manifest::Menus::kUnlockPrice), Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(figure->get_gameObject())->get_text()));
        }
    }
    ZizavEngine::GameObject* overlay = childOf(screen, 2, Menus::kLockOverlay);
    ASSERT_NE(nullptr, overlay);
    EXPECT_TRUE(overlay->get_activeInHierarchy());
    auto* button = Cobblecart::GetComponentOf<Cobblecart::LevelButton>(screen->GetLevelButton(2));
    ASSERT_NE(nullptr, button);
    ASSERT_NE(nullptr, button->get_UnlockLink());
    Cobblecart::Dialog* dialog = button->get_UnlockLink()->dialog;
    ASSERT_NE(nullptr, dialog);
    EXPECT_FALSE(dialog->get_IsOpen());
    const int price = Manifest::Menus::kUnlockPrice;
    EXPECT_EQ(price, button->get_UnlockLink()->offer->price);
    EXPECT_EQ("Unlock for " + std::to_string(price), Text(dialog->get_Text()));
    ZizavEngine::Transform* buyAt = dialog->get_transform()->Find(System::String::New(Menus::kUnlockBuyButton));
    ASSERT_NE(nullptr, buyAt);
    ZizavEngine::GameObject* buy = buyAt->get_gameObject();

    // Short by one coin: nothing is spent, the dialog gives way to the shop, and the shop's close
    // button brings the dialog back.
    Cobblecart::PanelHost* host = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    ASSERT_TRUE(Cobblecart::IsAlive(host));
    auto* shop = Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(host->panelObject);
    ASSERT_NE(nullptr, shop);
    EXPECT_FALSE(shop->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::SetCurrencyB(price - 1); }));
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, overlay, 10));
    ASSERT_TRUE(dialog->get_IsOpen());
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, buy, 10));
    EXPECT_EQ(price - 1, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_FALSE(Cobblecart::GameProgress::GetPrefixedBoolB(name));
    EXPECT_FALSE(Cobblecart::LevelManager::IsLevelOpen(0, 2));
    EXPECT_FALSE(dialog->get_IsOpen());
    ASSERT_TRUE(shop->get_gameObject()->get_activeInHierarchy());
    ZizavEngine::Transform* closeAt = shop->get_transform()->Find(System::String::New(Menus::kCloseButton));
    ASSERT_NE(nullptr, closeAt);
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, closeAt->get_gameObject(), 10));
    EXPECT_FALSE(shop->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(dialog->get_IsOpen());
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Close(); }));

    // With enough coins the offer again, and the buy button spends the price and opens the level.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::SetCurrencyB(price + 7); }));
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, overlay, 10));
    ASSERT_TRUE(dialog->get_IsOpen());
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, buy, 0));
    EXPECT_EQ(7, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_TRUE(Cobblecart::GameProgress::GetPrefixedBoolB(name));
    EXPECT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, 2));
    Screen* reloaded = WaitForReloadedScreen(*s_Harness, screen);
    ASSERT_NE(nullptr, reloaded);
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_EQ(Screen::kLevel, Cobblecart::GetComponentOf<Cobblecart::MenuButton>(reloaded->GetLevelButton(2))->action);
    // The offer moved on to the next level.
    EXPECT_EQ(nullptr, childOf(reloaded, 2, Menus::kLockOverlay));
    EXPECT_NE(nullptr, childOf(reloaded, 3, Menus::kLockOverlay));
    ASSERT_TRUE(start.End(*s_Harness));
}

// Short of coins, the locked level 2's offer's buy button opens the shop with the dialog's
// reopening: the shop, open over the level select, or null.
Cobblecart::ShopPanel* OpenShopFromUnlockOffer(plat::testing::LifecycleHarness& harness, Cobblecart::EpisodeSelectionScreen* screen, Cobblecart::Dialog** offer)
{
    namespace Menus = Manifest::Menus;
    ZizavEngine::Transform* overlayAt = screen->GetLevelButton(2)->get_transform()->Find(System::String::New(Menus::kLockOverlay));
    auto* button = Cobblecart::GetComponentOf<Cobblecart::LevelButton>(screen->GetLevelButton(2));
    if (overlayAt == nullptr || button == nullptr || button->get_UnlockLink() == nullptr)
        return nullptr;
    Cobblecart::Dialog* dialog = button->get_UnlockLink()->dialog;
    ZizavEngine::Transform* buyAt = dialog != nullptr ? dialog->get_transform()->Find(System::String::New(Menus::kUnlockBuyButton)) : nullptr;
    Cobblecart::PanelHost* host = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    auto* shop = Cobblecart::IsAlive(host) ? Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(host->panelObject) : nullptr;
    if (buyAt == nullptr || shop == nullptr)
        return nullptr;
    if (offer != nullptr)
        *offer = dialog;
    if (!harness.Step([&] { Cobblecart::GameProgress::SetCurrencyB(Menus::kUnlockPrice - 1); }) || !PointerTesting::TapShownObject(harness, overlayAt->get_gameObject(), 10) ||
        !dialog->get_IsOpen() || !PointerTesting::TapShownObject(harness, buyAt->get_gameObject(), 10))
        return nullptr;
    return shop->get_gameObject()->get_activeInHierarchy() ? shop : nullptr;
}

// The level select shown with its first levels done (`start` begun) and the shop opened over it
// from level 2's unlock offer; null at the first step that fails.
Cobblecart::ShopPanel* OpenShopOverLevelSelect(plat::testing::LifecycleHarness& harness, Cobblecart::LevelFlowManager* flow, FirstLevelsDone& start, Cobblecart::EpisodeSelectionScreen*& screen)
{
    if (flow == nullptr || !start.Begin(harness))
        return nullptr;
    screen = ShowLevelSelect(harness, flow);
    if (screen == nullptr || !WaitForPageRest(harness, screen))
        return nullptr;
    return OpenShopFromUnlockOffer(harness, screen, nullptr);
}

// The shop rides with the persistent purchase manager: opened from the level select's unlock
// offer and left open while the scene changes under it, its close skips the destroyed dialog's
// callback, and the shop ends closed with input free.
TEST_F(GameLevelSelectStartup, TheShopOpenedFromTheUnlockOfferClosesCleanlyAfterTheSceneItCameFromIsGone)
{
    using Screen = Cobblecart::EpisodeSelectionScreen;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    FirstLevelsDone start;
    ASSERT_TRUE(start.Begin(*s_Harness));
    Screen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));
    const std::int32_t blockersBefore = Cobblecart::InputBlocker::get_BlockerCount();
    Cobblecart::Dialog* dialog = nullptr;
    Cobblecart::ShopPanel* shop = OpenShopFromUnlockOffer(*s_Harness, screen, &dialog);
    ASSERT_NE(nullptr, shop);

    // The scene changes while the shop is open: the level select and its dialog go.
    ASSERT_TRUE(s_Harness->Step([&] { ASSERT_TRUE(flow->ReloadActiveScene(true)); }));
    Screen* reloaded = WaitForReloadedScreen(*s_Harness, screen);
    ASSERT_NE(nullptr, reloaded);
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_FALSE(Cobblecart::IsAlive(dialog));
    ASSERT_TRUE(Cobblecart::IsAlive(shop));

    ASSERT_TRUE(s_Harness->Step([&] { shop->Close(); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(shop->get_gameObject()->get_activeSelf());
    EXPECT_EQ(blockersBefore, Cobblecart::InputBlocker::get_BlockerCount());
    Cobblecart::GuiManager* gui = Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetStoredInstance();
    ASSERT_NE(nullptr, gui);
    EXPECT_TRUE(gui->get_InputEnabled());
    ASSERT_TRUE(start.End(*s_Harness));
}

// The shop open over the level select takes the taps over it: one where level 0's button lies
// under the shop starts no load and leaves the shop open.
TEST_F(GameLevelSelectStartup, ATapOnTheShopOverTheLevelSelectReachesNoButtonBehindIt)
{
    FirstLevelsDone start;
    Cobblecart::EpisodeSelectionScreen* screen = nullptr;
    Cobblecart::ShopPanel* shop = OpenShopOverLevelSelect(*s_Harness, EnterEpisodeAfter(0), start, screen);
    ASSERT_NE(nullptr, shop);
    const std::int32_t loadsBefore = Cobblecart::GenericSingleton<Cobblecart::LoadingScreen>::GetStoredInstance()->get_LoadCount();

    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, screen->GetLevelButton(0), 10));
    EXPECT_FALSE(Cobblecart::LoadingScreen::get_IsLoading());
    EXPECT_EQ(loadsBefore, Cobblecart::GenericSingleton<Cobblecart::LoadingScreen>::GetStoredInstance()->get_LoadCount());
    EXPECT_TRUE(shop->get_gameObject()->get_activeInHierarchy());
    ASSERT_TRUE(s_Harness->Step([&] { shop->Close(); }));
    ASSERT_TRUE(WaitForScene(*s_Harness, Manifest::Menus::kLevelSelectScene));
    ASSERT_TRUE(start.End(*s_Harness));
}

// A level load asked for while the shop is open over the level select ends in the level within
// the frames a load is given, however cheap the frames under the shop are.
TEST_F(GameLevelSelectStartup, ALevelLoadAskedForWhileTheShopIsOpenEndsInTheLevel)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    FirstLevelsDone start;
    Cobblecart::EpisodeSelectionScreen* screen = nullptr;
    Cobblecart::ShopPanel* shop = OpenShopOverLevelSelect(*s_Harness, flow, start, screen);
    ASSERT_NE(nullptr, shop);

    ASSERT_TRUE(s_Harness->Step([&] { ASSERT_TRUE(flow->LoadLevel(0)); }));
    EXPECT_TRUE(WaitForScene(*s_Harness, Manifest::Level::kSceneName)) << ActiveScene();
    ASSERT_TRUE(s_Harness->Step([&] { shop->Close(); }));
    ASSERT_NE(nullptr, ShowLevelSelect(*s_Harness, flow));
    ASSERT_TRUE(start.End(*s_Harness));
}

// The level select listens while it is enabled: a close request (code 27 on the game's command
// channel) goes home, other codes do nothing; a progress save runs a clock left paused again; a
// delivered purchase of item 31 opens the panel host's shop. A target's marker follows the
// platform's sign-in answer (or shows when forced), the way into a level from a target makes the
// scene the flow's return target, and the service call reaches the backend's sign-in.
TEST_F(GameLevelSelectStartup, TheLevelSelectAnswersCloseRequestsSavesAndPurchasesWhileEnabledAndShowsATargetsMarkerAsThePlatformSays)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Cobblecart::EpisodeSelectionScreen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));
    Cobblecart::LevelSelectScreen* select = screen->levelSelect;
    ASSERT_TRUE(Cobblecart::IsAlive(select));
    EXPECT_TRUE(select->get_IsSubscribed());
    const auto code = [&](std::int32_t value) { return s_Harness->Step([value] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {value}); }); };

    // A save resumes a paused clock.
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::GameTime::SetPaused(true);
        Cobblecart::GameProgress::Save();
    }));
    EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());

    // Item 31 delivered opens the shop; another item does not.
    Cobblecart::PanelHost* host = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    ASSERT_TRUE(Cobblecart::IsAlive(host));
    auto* shop = Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(host->panelObject);
    ASSERT_TRUE(Cobblecart::IsAlive(shop));
    ASSERT_FALSE(shop->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::ScreenInput::Send(30); }));
    EXPECT_FALSE(shop->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::ScreenInput::Send(31); }));
    EXPECT_TRUE(shop->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { shop->Close(); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_FALSE(shop->get_gameObject()->get_activeSelf());

    // The marker and the service call, through a backend of the test's.
    TestSocialBackend* backend = nullptr;
    ZizavEngine::GameObject* target = nullptr;
    ZizavEngine::GameObject* marker = nullptr;
    ZizavEngine::GameObject* madeReporter = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        target = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("MarkerTarget"));
        marker = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Manifest::Menus::MarkerChildName));
        marker->get_transform()->SetParent(target->get_transform());
        marker->SetActive(false);
    }));
    // The levels place the service; before the first one there is none and nothing shows.
    if (!Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::IsInstantiated())
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::LevelSelectScreen::ShowMarker(target, true);
            Cobblecart::LevelSelectScreen::NotifyService();
        }));
        EXPECT_FALSE(marker->get_activeSelf());
        ASSERT_TRUE(s_Harness->Step([&] {
            madeReporter = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("AchievementService"));
            Cobblecart::AddComponentTo<Cobblecart::AchievementReporter>(madeReporter);
        }));
    }
    ASSERT_TRUE(Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::IsInstantiated());
    ASSERT_TRUE(s_Harness->Step([&] {
        backend = plat::do2rur::New<TestSocialBackend>();
        Cobblecart::AchievementReporter::SetPlatform(backend);
    }));
    const struct
    {
        bool signedIn;
        bool forced;
        bool shown;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.signedIn) + " " + std::to_string(c.forced));
        ASSERT_TRUE(s_Harness->Step([&] {
            marker->SetActive(!c.shown);
            backend->signedIn = c.signedIn;
            Cobblecart::LevelSelectScreen::ShowMarker(target, c.forced);
        }));
        EXPECT_EQ(c.shown, marker->get_activeSelf());
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        backend->signedIn = true;
        marker->SetActive(false);
        Cobblecart::LevelSelectScreen::EnterLevelFromHere(target);
    }));
    EXPECT_TRUE(marker->get_activeSelf());
    EXPECT_EQ(Cobblecart::kSourceSequence, flow->get_Mode());
    EXPECT_EQ(Manifest::Menus::kLevelSelectScene, Text(flow->get_ReturnSceneName()));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::LevelSelectScreen::NotifyService(); }));
    EXPECT_EQ(1, backend->signInCalls);
    EXPECT_EQ(0, backend->otherCalls);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::AchievementReporter::SetPlatform(plat::do2rur::New<Cobblecart::GameServicesBackend>());
        ZizavEngine::Object::Destroy(target);
        if (madeReporter != nullptr)
            ZizavEngine::Object::Destroy(madeReporter);
    }));

    // Codes: only 27 goes home, and only while the screen is enabled.
    ASSERT_TRUE(code(26) && s_Harness->Frames(3));
    EXPECT_FALSE(Cobblecart::LoadingScreen::get_IsLoading());
    EXPECT_EQ(Cobblecart::kFlowScene, flow->get_State());
    ASSERT_TRUE(s_Harness->Step([&] { select->set_enabled(false); }));
    EXPECT_FALSE(select->get_IsSubscribed());
    ASSERT_TRUE(code(27) && s_Harness->Frames(3));
    EXPECT_FALSE(Cobblecart::LoadingScreen::get_IsLoading());
    EXPECT_EQ(Cobblecart::kFlowScene, flow->get_State());
    ASSERT_TRUE(s_Harness->Step([&] { select->set_enabled(true); }));
    ASSERT_TRUE(code(27));
    EXPECT_TRUE(WaitForScene(*s_Harness, Manifest::Menus::kEpisodeSelectScene)) << ActiveScene();
    EXPECT_EQ(Cobblecart::kFlowSelection, flow->get_State());
}

// An open level's button shows its stored best time, held at the hour's last hundredth, with its
// frame; without a stored time the label stays as it was: hidden as the data set ships it, or
// showing the time an earlier refresh wrote.
TEST_F(GameLevelSelectStartup, AnOpenLevelsButtonShowsItsBestTimeUpToTheHourAndWithoutOneKeepsTheLabelAsItWas)
{
    namespace Menus = Manifest::Menus;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    const std::string name = Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, 0));
    const std::string key = name + Manifest::Progress::kBestTimeSuffix;
    const bool had = Cobblecart::GameProgress::HasBestTime(name);
    const float kept = Cobblecart::GameProgress::GetBestTime(name);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::DeleteKey(key); }));
    Cobblecart::EpisodeSelectionScreen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    ZizavEngine::GameObject* button = screen->GetLevelButton(0);
    ASSERT_NE(nullptr, button);
    auto* level = Cobblecart::GetComponentOf<Cobblecart::LevelButton>(button);
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(level->get_IsPlayable());
    const auto child = [&](const char* childName) { return button->get_transform()->Find(System::String::New(childName))->get_gameObject(); };
    const auto label = [&] { return Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(child(Menus::BestTimeChildName))->get_text()); };
    EXPECT_FALSE(child(Menus::BestTimeChildName)->get_activeSelf());
    EXPECT_FALSE(child(Menus::BestTimeFrameChildName)->get_activeSelf());
    struct Case
    {
        float seconds;
        const char* text;
    };
    for (const Case& c : {Case {4000.0f, "59:59.99"}, Case {75.456f, "01:15.45"}})
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameProgress::SetBestTime(name, c.seconds);
            level->Refresh();
        }));
        EXPECT_EQ(c.text, label()) << c.seconds;
        EXPECT_TRUE(child(Menus::BestTimeChildName)->get_activeSelf()) << c.seconds;
        EXPECT_TRUE(child(Menus::BestTimeFrameChildName)->get_activeSelf()) << c.seconds;
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::DeleteKey(key);
        level->Refresh();
    }));
    EXPECT_EQ("01:15.45", label());
    EXPECT_TRUE(child(Menus::BestTimeChildName)->get_activeSelf());
    EXPECT_TRUE(child(Menus::BestTimeFrameChildName)->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] {
        if (had)
            Cobblecart::GameProgress::SetBestTime(name, kept);
    }));
}

}
