// The hint hand and the first level's guided tutorial on the player and the default data set:
// the steps' timing on the unscaled frame time, the introduction card, the hand pointing at the
// tray's motor wheel, then at the run button as the player builds and runs, then at a powered
// wheel of the running machine for the player's tap that sets it going, the stage kept
// in the progress store, and on a second start on the same home no tutorial at all. Runs in
// processes of its own (the engine starts once); the restart phases one process each, in order,
// on one home folder (COBBLE_TUTORIAL_HOME).
#include "Content/Manifest/levels/Level.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Content/Manifest/services/Links.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/levels/Tutorial.h"
#include "Platform/Core/AnalyticsClient.h"
#include "Platform/Core/OpenURL.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/promo/PromoHost.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/links/ExternalLinks.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/tutorial/GestureHints.h"
#include "Scripts/Game/tutorial/GuidedTutorial.h"
#include "Scripts/Game/tutorial/HintSequence.h"
#include "Scripts/Game/tutorial/MenuHint.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/buildtray/PartVariantPanel.h"
#include "Scripts/Game/buildtray/VariantPanelHost.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace game_tutorial_startup_tests
{
namespace
{
namespace Level = Manifest::Level;
namespace Tutorial = Manifest::Tutorial;
namespace PartTypes = Manifest::PartTypes;
using namespace PointerTesting;
using Cobblecart::IsAlive;
using ZizavEngine::Vector3;

// Frames of an eighth of a second: sums of them are exact in float.
constexpr double kEighth = 0.125;

float Distance(Vector3 a, Vector3 b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

ZizavEngine::GameObject* ChildOf(ZizavEngine::GameObject* parent, const char* name)
{
    if (!IsAlive(parent))
        return nullptr;
    ZizavEngine::Transform* child = parent->get_transform()->Find(System::String::New(name));
    return child != nullptr ? child->get_gameObject() : nullptr;
}

// What the shell was asked to open; nothing is opened.
std::vector<std::string> s_OpenedUrls;
bool RecordUrl(const char* url)
{
    s_OpenedUrls.push_back(url != nullptr ? url : "<null>");
    return true;
}

Vector3 TargetOf(const float (&at)[3])
{
    return Vector3 {at[0], at[1], at[2]};
}

class GameTutorialStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-tutorial-XXXXXX");
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        s_Harness = NewGameHarness(*s_Bundle, "COBBLE_TUTORIAL_HOME");
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        s_Hand = nullptr;
        s_List = nullptr;
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        RemoveBundle(s_Bundle);
    }

    // The level scene opened by itself as the episode's first level, once its level has started
    // (its intro playing).
    static Cobblecart::LevelManager* OpenFirstLevel()
    {
        return OpenLevelScene(*s_Harness, [] {
            Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
            ASSERT_NE(nullptr, flow);
            flow->EnterEpisode(0);
        });
    }

    // A motor wheel dragged from its tray slot onto the cell, as a player does.
    static bool DragMotorWheelTo(Cobblecart::LevelManager* level, int x, int y)
    {
        const int slot = Cobblecart::LevelSetup::Of(level)->GetBuildScreen()->FindEntry(PartTypes::kMotorWheel);
        if (slot < 0)
            return false;
        const Vector3 from = ScreenOfSlot(slot);
        return PressPointer(*s_Harness, from) && MovePointerTo(*s_Harness, Vector3 {from.x, from.y + 100.0f, 0.0f}, 3) && MovePointerTo(*s_Harness, ScreenOfCell(x, y - 3), 6) && ReleasePointer(*s_Harness);
    }

    // Frames until the tutorial's hand presses (its marker shows); false when it does not.
    static bool UntilPressed(Cobblecart::GuidedTutorial* tutorial, int maxFrames = 400)
    {
        for (int frame = 0; frame < maxFrames; ++frame)
        {
            if (IsAlive(tutorial->hand->tapMarker) && tutorial->hand->tapMarker->get_activeSelf())
                return true;
            if (!s_Harness->Frames(1))
                return false;
        }
        return false;
    }

    // A step list's update once per frame of the given length, `count` times.
    static bool Steps(int count, double seconds = kEighth)
    {
        for (int i = 0; i < count; ++i)
            if (!s_Harness->Frames(1, seconds) || !s_Harness->Step([] { s_List->Update(); }))
                return false;
        return true;
    }

    static ::testing::AssertionResult TapObject(ZizavEngine::GameObject* object) { return TapShownObject(*s_Harness, object, 0); }
    static bool Key(int code)
    {
        return s_Harness->Step([&] { GetInputManager().SetKeyState(code, true); }) && s_Harness->Frames(1) &&
               s_Harness->Step([&] { GetInputManager().SetKeyState(code, false); }) && s_Harness->Frames(1);
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
    // The main menu as a player who never played meets it: a test before may have played a level.
    static void MenuOfANewPlayer(Cobblecart::MainMenu*& menu)
    {
        menu = WaitForMenu(*s_Harness);
        if (menu == nullptr || Cobblecart::GameProgress::GetBool(Manifest::Menus::kFirstPlayKey, true))
        {
            ASSERT_TRUE(s_Harness->Step([] {
                Cobblecart::GameProgress::SetBool(Manifest::Menus::kFirstPlayKey, false);
                Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->ShowScreen3(System::String::New(Manifest::Menus::kMainMenuScene));
            }));
            Cobblecart::MainMenu* before = menu;
            menu = nullptr;
            for (int frame = 0; frame < 2000 && menu == nullptr; ++frame)
            {
                Cobblecart::MainMenu* found = WaitForMenu(*s_Harness);
                if (found != nullptr && found != before && !IsAlive(before))
                    menu = found;
                else
                    ASSERT_TRUE(s_Harness->Frames(1));
            }
        }
        ASSERT_NE(nullptr, menu);
    }
    // Static data is a root of the collector.
    static inline Cobblecart::HintHand* s_Hand = nullptr;
    static inline Cobblecart::ChildList* s_List = nullptr;
};
std::filesystem::path* GameTutorialStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameTutorialStartup::s_Harness = nullptr;

TEST_F(GameTutorialStartup, TheMenuHandRisesToThePlayButtonAndTapsAgainAndAgainOverTheMainPanelUnderTheQuitQuestion)
{
    namespace Menus = Manifest::Menus;
    Cobblecart::MainMenu* menu = nullptr;
    ASSERT_NO_FATAL_FAILURE(MenuOfANewPlayer(menu));
    // Never played: the hint shows, the play button's glow behind the hand's target.
    EXPECT_FALSE(Cobblecart::GameProgress::GetBool(Menus::kFirstPlayKey, true));
    ZizavEngine::GameObject* play = ChildOf(menu->mainPanel, Menus::kPlayButton);
    Cobblecart::MenuHint* hint = Cobblecart::GetComponentOf<Cobblecart::MenuHint>(play);
    ASSERT_NE(nullptr, hint);
    ASSERT_NE(nullptr, hint->hand);
    EXPECT_TRUE(hint->showing);
    EXPECT_TRUE(hint->hintObject->get_activeInHierarchy());
    EXPECT_EQ(nullptr, hint->hintTarget->get_transform()->get_parent());
    const Vector3 target = hint->hintTarget->get_transform()->get_position();
    EXPECT_EQ(play->get_transform()->get_position().x, target.x);
    EXPECT_EQ(hint->hintObject->get_transform()->get_position().z - 1.0f, target.z);
    // The hand rises to five above the target (its picture hangs that far below it) and taps;
    // the curve's last frame may carry it a frame's share past the end.
    ASSERT_TRUE(s_Harness->Frames(1));
    for (int frame = 0; frame < 400 && !hint->hand->tapMarker->get_activeSelf(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(hint->hand->tapMarker->get_activeSelf());
    EXPECT_LT(Distance(Vector3 {target.x, target.y + 5.0f, target.z - 1.0f}, hint->hand->hand->get_transform()->get_position()), 0.1f);
    {
        // The hand and its ring draw over the main panel they point into, and under the quit
        // question and the panels that open in front of it, whose buttons they covered.
        const auto orders = [](ZizavEngine::Transform* root) {
            std::vector<std::int32_t> found;
            plat::do2rur::Array<ZizavEngine::Object*>* renderers = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::SpriteRenderer>());
            for (std::int32_t i = 0; renderers != nullptr && i < renderers->Length(); ++i)
                if (auto* renderer = plat::do2rur::As<ZizavEngine::SpriteRenderer>((*renderers)[i]); Cobblecart::IsAlive(renderer) && renderer->get_transform()->IsChildOf(root))
                    found.push_back(renderer->get_sortingOrder());
            return found;
        };
        ASSERT_TRUE(s_Harness->Step([&] { menu->quitConfirm->SetActive(true); }));
        const std::vector<std::int32_t> hand = orders(hint->hand->hand->get_transform()), ring = orders(hint->hand->tapMarker->get_transform()),
                                        panel = orders(menu->mainPanel->get_transform()), question = orders(menu->quitConfirm->get_transform());
        ASSERT_TRUE(s_Harness->Step([&] { menu->quitConfirm->SetActive(false); }));
        ASSERT_FALSE(panel.empty());
        ASSERT_FALSE(question.empty());
        for (const std::vector<std::int32_t>* drawn : {&hand, &ring})
        {
            ASSERT_FALSE(drawn->empty());
            EXPECT_LT(*std::max_element(drawn->begin(), drawn->end()), *std::min_element(question.begin(), question.end()));
            EXPECT_GT(*std::min_element(drawn->begin(), drawn->end()), *std::max_element(panel.begin(), panel.end()));
        }
    }
    // Again and again: hidden after the tap, then back below the screen.
    for (int frame = 0; frame < 200 && hint->hand->hand->get_activeSelf(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    for (int frame = 0; frame < 60 && !hint->hand->hand->get_activeSelf(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(hint->hand->hand->get_activeSelf());
    EXPECT_LT(hint->hand->hand->get_transform()->get_position().y, target.y - 10.0f);
}

TEST_F(GameTutorialStartup, TheSettingsLinkButtonsOpenTheirPagesUnderTheLinkBaseThroughTheShellUnlessTheMenuIsBusy)
{
    namespace Menus = Manifest::Menus;
    namespace Links = Manifest::Links;
    Cobblecart::MainMenu* menu = nullptr;
    ASSERT_NO_FATAL_FAILURE(MenuOfANewPlayer(menu));
    ZizavEngine::GameObject* play = ChildOf(menu->mainPanel, Menus::kPlayButton);
    Cobblecart::MenuHint* hint = Cobblecart::GetComponentOf<Cobblecart::MenuHint>(play);
    ASSERT_NE(nullptr, hint);
    // The settings panel's link buttons open their pages under the link base, through the shell.
    const plat::URLOpener before = plat::SetURLOpener(&RecordUrl);
    s_OpenedUrls.clear();
    Cobblecart::ExternalLinks* links = Cobblecart::ExternalLinks::get_Instance();
    ASSERT_NE(nullptr, links);
    const std::string base = Text(links->linkBase);
    EXPECT_EQ(0u, base.rfind(Links::kShortBase, 0)) << base;
    ASSERT_TRUE(TapObject(ChildOf(menu->mainPanel, Menus::kSettingsButton)));
    // The hidden main panel takes the hand with it.
    EXPECT_FALSE(hint->hand->hand->get_activeSelf());
    const std::pair<const char*, const char*> buttons[] = {{"NewsLink", "news"}, {"PrivacyLink", "privacy"}, {"TermsLink", "terms"}, {"WebsiteLink", "home"},
        {"CreditsLink", "credits"}, {"SupportLink", "support"}};
    // Each opened page is reported with the configuration's channel and its path while analytics
    // is on, and not at all with it off.
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::get_Settings();
    const bool analytics = config->AnalyticsEnabled;
    const auto opened = [] {
        std::vector<plat::AnalyticsClient::Event> found;
        for (const plat::AnalyticsClient::Event& event : plat::AnalyticsClient::Shared().Events())
            if (event.name == Links::kOpenedEvent)
                found.push_back(event);
        return found;
    };
    for (const bool reported : {true, false})
    {
        config->AnalyticsEnabled = reported;
        for (const auto& [name, page] : buttons)
        {
            SCOPED_TRACE(testing::Message() << name << (reported ? ", reported" : ", not reported"));
            s_OpenedUrls.clear();
            const std::vector<plat::AnalyticsClient::Event> before = opened();
            ASSERT_TRUE(TapObject(ChildOf(menu->settingsPanel, name)));
            ASSERT_EQ(1u, s_OpenedUrls.size());
            EXPECT_EQ(base + Links::kRoot + page, s_OpenedUrls[0]);
            EXPECT_TRUE(plat::IsWellFormedURL(s_OpenedUrls[0]));
            const std::vector<plat::AnalyticsClient::Event> after = opened();
            ASSERT_EQ(before.size() + (reported ? 1u : 0u), after.size());
            if (reported)
            {
                EXPECT_EQ((std::map<std::string, std::string> {{Links::kChannelKey, Text(config->Text2)}, {Links::kPathKey, std::string(Links::kRoot) + page}}),
                    after.back().parameters);
            }
        }
    }
    config->AnalyticsEnabled = analytics;
    // While the menu is busy no link opens.
    s_OpenedUrls.clear();
    Cobblecart::MainMenu::set_IsBusy(true);
    ASSERT_TRUE(TapObject(ChildOf(menu->settingsPanel, "NewsLink")));
    Cobblecart::MainMenu::set_IsBusy(false);
    EXPECT_TRUE(s_OpenedUrls.empty());
    // Back from the settings the promotion panel shows again with the main panel.
    Cobblecart::StateToggleHost* promotion = Cobblecart::StateToggleHost::get_Instance();
    ASSERT_NE(nullptr, promotion);
    ASSERT_TRUE(promotion->get_HasPanel());
    ASSERT_TRUE(s_Harness->Step([&] { promotion->SetState(false); }));
    ASSERT_TRUE(Key(27));
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
    EXPECT_TRUE(promotion->get_IsShowing());
    plat::SetURLOpener(before);
}

TEST_F(GameTutorialStartup, TheLinkKindsGiveTheirPathsAndTheConfigurationsChannelRidesEncodedInTheAddress)
{
    namespace Links = Manifest::Links;
    Cobblecart::MainMenu* menu = nullptr;
    ASSERT_NO_FATAL_FAILURE(MenuOfANewPlayer(menu));
    const plat::URLOpener before = plat::SetURLOpener(&RecordUrl);
    s_OpenedUrls.clear();
    Cobblecart::ExternalLinks* links = Cobblecart::ExternalLinks::get_Instance();
    ASSERT_NE(nullptr, links);
    const std::string base = Text(links->linkBase);
    // Kinds 14 and 24 both open the root alone; kind 23 never gives the platform-flag pages.
    ASSERT_TRUE(s_Harness->Step([&] {
        links->Open(14);
        links->Open(24);
    }));
    ASSERT_EQ(2u, s_OpenedUrls.size());
    EXPECT_EQ(base + Links::kRoot, s_OpenedUrls[0]);
    EXPECT_EQ(s_OpenedUrls[0], s_OpenedUrls[1]);
    for (const bool flag : {false, true})
    {
        Cobblecart::GameConfig::get_Settings()->Flag10 = flag;
        EXPECT_EQ(std::string(Links::kRoot) + Links::kStoreChannel, Cobblecart::ExternalLinks::PathOf(23));
        EXPECT_EQ(std::string(Links::kRoot) + (flag ? Links::kStoreOther : Links::kStoreSame), Cobblecart::ExternalLinks::PathOf(16));
    }
    Cobblecart::GameConfig::get_Settings()->Flag10 = false;
    // A channel of the configuration with a space and a quote: on this platform no path carries
    // it, and the bases carry it encoded, so the address keeps its shape.
    Cobblecart::GameConfig::get_Settings()->Text2 = System::String::New("web shop\"&x=1");
    EXPECT_EQ("shop", Cobblecart::ExternalLinks::DecoratePath("shop"));
    EXPECT_EQ(std::string(Links::kRoot) + Links::kStoreChannel, Cobblecart::ExternalLinks::PathOf(16));
    s_OpenedUrls.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        links->GetLinkBase();
        links->Open(9);
    }));
    ASSERT_EQ(1u, s_OpenedUrls.size());
    EXPECT_TRUE(plat::IsWellFormedURL(s_OpenedUrls[0])) << s_OpenedUrls[0];
    EXPECT_NE(std::string::npos, s_OpenedUrls[0].find("&channel=web%20shop%22%26x%3D1")) << s_OpenedUrls[0];
    // Building the bases again leaves the long one as it was.
    const std::string full = Text(links->get_FullLinkBase());
    ASSERT_TRUE(s_Harness->Step([&] { links->GetLinkBase(); }));
    EXPECT_EQ(full, Text(links->get_FullLinkBase()));
    Cobblecart::GameConfig::get_Settings()->Text2 = System::String::New("default");
    ASSERT_TRUE(s_Harness->Step([&] { links->GetLinkBase(); }));
    plat::SetURLOpener(before);
}

TEST_F(GameTutorialStartup, PlayPressedOnceIsStoredAndTheMenuMetAgainShowsNoHint)
{
    namespace Menus = Manifest::Menus;
    Cobblecart::MainMenu* menu = nullptr;
    ASSERT_NO_FATAL_FAILURE(MenuOfANewPlayer(menu));
    ZizavEngine::GameObject* play = ChildOf(menu->mainPanel, Menus::kPlayButton);
    // Play pressed once: the flag is stored, and the menu met again shows no hint.
    ASSERT_TRUE(TapObject(play));
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(Menus::kFirstPlayKey, false));
    for (int frame = 0; frame < 600 && ActiveScene() != Menus::kEpisodeSelectScene; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Frames(5));
    ASSERT_TRUE(Key(27));
    for (int frame = 0; frame < 600 && ActiveScene() != Menus::kMainMenuScene; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    menu = WaitForMenu(*s_Harness);
    ASSERT_NE(nullptr, menu);
    Cobblecart::MenuHint* hint = Cobblecart::GetComponentOf<Cobblecart::MenuHint>(ChildOf(menu->mainPanel, Menus::kPlayButton));
    ASSERT_NE(nullptr, hint);
    EXPECT_EQ(nullptr, hint->hand);
    EXPECT_FALSE(hint->hintObject->get_activeSelf());
}

TEST_F(GameTutorialStartup, HintStepsKeepTheirTimesOnTheUnscaledClockAndTheMarkerOutlastsTheLastPress)
{
    const Vector3 spot {3.0f, -1.0f, -6.0f};
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* hand = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Hand"));
        auto* marker = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Marker"));
        marker->SetActive(false);
        s_Hand = plat::do2rur::New<Cobblecart::HintHand>(hand, marker);
        auto* point = plat::do2rur::NewArray<Vector3>(1);
        (*point)[0] = spot;
        s_List = plat::do2rur::New<Cobblecart::ChildList>(s_Hand);
        s_List->Add(plat::do2rur::New<Cobblecart::WaitStep>(0.5f));
        s_List->Add(plat::do2rur::New<Cobblecart::PathStep>(point, 2.0f));
        s_List->Add(plat::do2rur::New<Cobblecart::PressStep>());
        s_List->Add(plat::do2rur::New<Cobblecart::WaitStep>(0.125f));
        s_List->Add(plat::do2rur::New<Cobblecart::PressStep>());
        s_List->Add(plat::do2rur::New<Cobblecart::WaitStep>(1.0f));
        s_List->Add(plat::do2rur::New<Cobblecart::HideStep>());
        // The menu scene replaces the boot scene while the steps run.
        ZizavEngine::Object::DontDestroyOnLoad(hand);
        ZizavEngine::Object::DontDestroyOnLoad(marker);
    }));
    // The hand starts scaled to nothing; a restart releases it to its full size.
    EXPECT_EQ(0.0f, s_Hand->hand->get_transform()->get_localScale().x);
    // With the game's time stopped the hint moves on all the same.
    ASSERT_TRUE(s_Harness->Step([] { ZizavEngine::Time::set_timeScale(0.0f); }));
    ASSERT_TRUE(s_Harness->Step([] { s_List->Restart(); }));
    EXPECT_FLOAT_EQ(Cobblecart::HintHand::kReleasedScale, s_Hand->hand->get_transform()->get_localScale().x);
    // The wait of 0.5 s is not over at 0.5 s but on the frame after.
    ASSERT_TRUE(Steps(4));
    EXPECT_EQ(0, s_List->current);
    ASSERT_TRUE(Steps(1));
    EXPECT_EQ(1, s_List->current);
    // The path of one point holds the hand there; its 2 s are over on the frame that reaches them.
    EXPECT_TRUE(s_Hand->hand->get_activeSelf());
    EXPECT_EQ(0.0f, Distance(spot, s_Hand->hand->get_transform()->get_position()));
    ASSERT_TRUE(Steps(15));
    EXPECT_EQ(1, s_List->current);
    EXPECT_EQ(0.0f, Distance(spot, s_Hand->hand->get_transform()->get_position()));
    ASSERT_TRUE(Steps(1));
    // The press starts at once: the marker shows at the hand, the hand pressed.
    EXPECT_EQ(2, s_List->current);
    EXPECT_TRUE(s_Hand->tapMarker->get_activeSelf());
    EXPECT_EQ(0.0f, Distance(spot, s_Hand->tapMarker->get_transform()->get_position()));
    EXPECT_FLOAT_EQ(Cobblecart::HintHand::kPressedScale, s_Hand->hand->get_transform()->get_localScale().x);
    // A second press before the marker's half second ran out keeps it up half a second more.
    ASSERT_TRUE(Steps(3));
    EXPECT_EQ(4, s_List->current);
    EXPECT_TRUE(s_Hand->tapMarker->get_activeSelf());
    ASSERT_TRUE(Steps(2));
    EXPECT_TRUE(s_Hand->tapMarker->get_activeSelf());
    ASSERT_TRUE(Steps(1));
    EXPECT_FALSE(s_Hand->tapMarker->get_activeSelf());
    // The last wait, the hand hidden, the list finished: further updates only tick.
    ASSERT_TRUE(Steps(7));
    EXPECT_EQ(6, s_List->current);
    EXPECT_FALSE(s_Hand->hand->get_activeSelf());
    EXPECT_FALSE(s_List->get_IsFinished());
    ASSERT_TRUE(Steps(1));
    EXPECT_TRUE(s_List->get_IsFinished());
    EXPECT_EQ(7, s_List->current);
    ASSERT_TRUE(Steps(2));
    EXPECT_EQ(7, s_List->current);
    ASSERT_TRUE(s_Harness->Step([] { ZizavEngine::Time::set_timeScale(1.0f); }));

    // Two points: the straight segment between them, half linear and half eased.
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* path = plat::do2rur::NewArray<Vector3>(2);
        (*path)[0] = Vector3 {0.0f, 0.0f, 0.0f};
        (*path)[1] = Vector3 {0.0f, 8.0f, 0.0f};
        s_List = plat::do2rur::New<Cobblecart::ChildList>(s_Hand);
        s_List->Add(plat::do2rur::New<Cobblecart::PathStep>(path, 2.0f));
        s_List->Restart();
    }));
    EXPECT_EQ(0.0f, s_Hand->hand->get_transform()->get_position().y);
    // A quarter of the time: the curve's parameter is 0.5 × 0.25 + 0.5 × 0.125 (the eased
    // share), and the curve through two points eases in and out along the segment.
    ASSERT_TRUE(Steps(4));
    const float u = 0.1875f;
    EXPECT_NEAR(8.0f * 0.5f * (-2.0f * u * u * u + 3.0f * u * u + u), s_Hand->hand->get_transform()->get_position().y, 1e-4f);
    EXPECT_EQ(0.0f, s_Hand->hand->get_transform()->get_position().x);
    ASSERT_TRUE(Steps(12));
    EXPECT_TRUE(s_List->get_IsFinished());
    EXPECT_NEAR(8.0f, s_Hand->hand->get_transform()->get_position().y, 1e-4f);
    // A missing step is refused and appends nothing.
    bool refused = false;
    ASSERT_TRUE(s_Harness->Step([&] {
        try
        {
            s_List->Add(nullptr);
        }
        catch (const plat::do2rur::ManagedException&)
        {
            refused = true;
        }
    }));
    EXPECT_TRUE(refused);
    EXPECT_EQ(1, s_List->get_Count());
}

TEST_F(GameTutorialStartup, FirstStartTheHandGuidesThePartAndTheRunAndTheTutorialIsStoredComplete)
{
    if (std::getenv("COBBLE_TUTORIAL_HOME") != nullptr && Cobblecart::GuidedTutorial::GetStoredValue() != 0)
        GTEST_SKIP() << "the home's tutorial ran before";
    EXPECT_EQ(0, Cobblecart::GuidedTutorial::GetStoredValue());
    Cobblecart::LevelManager* level = OpenFirstLevel();
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::GuidedTutorial* tutorial = Cobblecart::GuidedTutorial::get_Current();
    ASSERT_NE(nullptr, tutorial);
    ASSERT_NE(nullptr, tutorial->hand);
    // Never started: the introduction card shows, the hand does not.
    EXPECT_EQ(0, tutorial->stage);
    Cobblecart::TutorialIntro* intro = FirstOf<Cobblecart::TutorialIntro>();
    ASSERT_NE(nullptr, intro);
    EXPECT_FALSE(tutorial->hand->hand->get_activeSelf());
    // The second action's end and the first's, out of their stages, change nothing.
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::TypedEvent<Cobblecart::TutorialEvent>::Send(Cobblecart::TutorialEvent {Cobblecart::kTutorialSecondDone});
        Cobblecart::TypedEvent<Cobblecart::TutorialEvent>::Send(Cobblecart::TutorialEvent {Cobblecart::kTutorialFirstDone});
    }));
    EXPECT_EQ(0, tutorial->stage);
    EXPECT_EQ(0, Cobblecart::GuidedTutorial::GetStoredValue());
    // The tap that skips the level's intro leaves the card; play is entered.
    ASSERT_TRUE(SkipIntro(*s_Harness, level));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(tutorial->enteredPlay);
    ASSERT_TRUE(IsAlive(intro));
    EXPECT_EQ(0, tutorial->stage);
    // A tap on the card: it goes, the introduction is stored seen, the first stage begins.
    ASSERT_TRUE(PressPointer(*s_Harness, ScreenOf(Tutorial::kIntroCardAt[0], Tutorial::kIntroCardAt[1])) && ReleasePointer(*s_Harness));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(IsAlive(intro));
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(Tutorial::kIntroSeenKey, false));
    EXPECT_EQ(1, Cobblecart::GuidedTutorial::GetStoredValue());
    EXPECT_EQ(2, tutorial->stage);
    EXPECT_TRUE(tutorial->playing);
    EXPECT_EQ(tutorial->firstSequence, tutorial->current);
    // After its first wait the hand comes up from below the screen and presses on the motor
    // wheel's tray slot.
    EXPECT_FALSE(tutorial->hand->hand->get_activeSelf());
    ASSERT_TRUE(s_Harness->Frames(6));
    EXPECT_TRUE(tutorial->hand->hand->get_activeSelf());
    EXPECT_LT(tutorial->hand->hand->get_transform()->get_position().y, Tutorial::kPartTargetAt[1] - 10.0f);
    ASSERT_TRUE(UntilPressed(tutorial));
    EXPECT_LT(Distance(TargetOf(Tutorial::kPartTargetAt), tutorial->hand->hand->get_transform()->get_position()), 0.1f);
    EXPECT_LT(Distance(ScreenOf(Tutorial::kPartTargetAt[0], Tutorial::kPartTargetAt[1]), ScreenOfSlot(Cobblecart::LevelSetup::Of(level)->GetBuildScreen()->FindEntry(PartTypes::kMotorWheel))), 1.0f);
    // The gesture repeats: hidden, then back at the start of its path.
    for (int frame = 0; frame < 200 && tutorial->hand->hand->get_activeSelf(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(tutorial->hand->hand->get_activeSelf());
    for (int frame = 0; frame < 60 && !tutorial->hand->hand->get_activeSelf(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(tutorial->hand->hand->get_activeSelf());
    EXPECT_EQ(2, tutorial->stage);

    // The first motor wheel on the grid: the second stage points at the run button.
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    ASSERT_TRUE(DragMotorWheelTo(level, 0, 0));
    ASSERT_NE(nullptr, machine->FindPartAt(0, 0));
    EXPECT_EQ(3, tutorial->stage);
    EXPECT_EQ(2, Cobblecart::GuidedTutorial::GetStoredValue());
    EXPECT_EQ(tutorial->secondSequence, tutorial->current);
    ASSERT_TRUE(UntilPressed(tutorial));
    EXPECT_LT(Distance(TargetOf(Tutorial::kRunTargetAt), tutorial->hand->hand->get_transform()->get_position()), 0.1f);
    // Taken back off the grid: the first stage again, stored as pending.
    const Vector3 cell = ScreenOfCell(0, 0);
    ASSERT_TRUE(PressPointer(*s_Harness, cell) && MovePointerTo(*s_Harness, Vector3 {cell.x + 60.0f, cell.y - 200.0f, 0.0f}, 6));
    EXPECT_EQ(nullptr, machine->FindPartAt(0, 0));
    EXPECT_EQ(2, tutorial->stage);
    EXPECT_EQ(1, Cobblecart::GuidedTutorial::GetStoredValue());
    ASSERT_TRUE(ReleasePointer(*s_Harness));
    ASSERT_TRUE(s_Harness->Frames(2));
    if (machine->FindPartAt(0, 0) == nullptr)
    {
        ASSERT_TRUE(DragMotorWheelTo(level, 0, 0));
    }
    ASSERT_TRUE(DragMotorWheelTo(level, 2, 0));
    ASSERT_NE(nullptr, machine->FindPartAt(2, 0));
    EXPECT_EQ(3, tutorial->stage);
    // The run: the tutorial is complete and stored so; the hand goes.
    ASSERT_TRUE(PressPointer(*s_Harness, ScreenOf(Level::kRunButton[0], Level::kRunButton[1])) && ReleasePointer(*s_Harness));
    ASSERT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(4, tutorial->stage);
    EXPECT_FALSE(tutorial->playing);
    EXPECT_EQ(Cobblecart::GuidedTutorial::kStoredComplete, Cobblecart::GuidedTutorial::GetStoredValue());
    EXPECT_FALSE(tutorial->hand->hand->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::Save(); }));

    // The machine stands until its wheels are switched on: half a second into the run the play
    // hint shows how, the hand rising to one of the powered wheels and tapping it.
    Cobblecart::GestureHints* hints = FirstOf<Cobblecart::GestureHints>();
    ASSERT_NE(nullptr, hints);
    ZizavEngine::GameObject* targetObject = ZizavEngine::GameObject::Find(System::String::New(Tutorial::kPlayHintTarget));
    ASSERT_TRUE(IsAlive(targetObject));
    ZizavEngine::Transform* carrier = targetObject->get_transform()->get_parent();
    ASSERT_TRUE(IsAlive(carrier));
    auto* wheel = Cobblecart::GetComponentOf<Cobblecart::BasePart>(carrier->get_gameObject());
    ASSERT_NE(nullptr, wheel);
    EXPECT_EQ(PartTypes::kMotorWheel, wheel->partType);
    EXPECT_FALSE(wheel->IsPowerEnabled());
    for (int frame = 0; frame < 120 && !hints->hintShowing; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(hints->hintShowing);
    EXPECT_EQ(Cobblecart::kHintPlay, hints->hintState);
    for (int frame = 0; frame < 400 && !hints->hand->tapMarker->get_activeSelf(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(hints->hand->tapMarker->get_activeSelf());
    EXPECT_LT(Distance(targetObject->get_transform()->get_position(), hints->hand->hand->get_transform()->get_position()), 0.1f);
    EXPECT_FALSE(machine->HasActivePowerUser());
    // The player taps the wheel where the hand did: the wheels turn, the machine drives off and
    // the hint is done with.
    const Vector3 start = carrier->get_position();
    ASSERT_TRUE(PressPointer(*s_Harness, ScreenOf(start.x, start.y)) && ReleasePointer(*s_Harness));
    EXPECT_TRUE(wheel->IsPowerEnabled());
    EXPECT_TRUE(machine->HasActivePowerUser());
    EXPECT_TRUE(hints->runHintDone);
    ASSERT_TRUE(s_Harness->Frames(90));
    EXPECT_GT(carrier->get_position().x, start.x + 1.0f);
    EXPECT_FALSE(hints->hintShowing);
}

// The second start on the first start's home.
TEST_F(GameTutorialStartup, SecondStartTheCompletedTutorialRemovesItselfAtOnce)
{
    if (std::getenv("COBBLE_TUTORIAL_HOME") == nullptr)
        GTEST_SKIP() << "runs as the second phase on the first start's home (ScriptsGameTutorialRestart)";
    EXPECT_EQ(Cobblecart::GuidedTutorial::kStoredComplete, Cobblecart::GuidedTutorial::GetStoredValue());
    Cobblecart::LevelManager* level = OpenFirstLevel();
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(nullptr, FirstOf<Cobblecart::GuidedTutorial>());
    EXPECT_EQ(nullptr, FirstOf<Cobblecart::TutorialIntro>());
    EXPECT_EQ(nullptr, ZizavEngine::GameObject::Find(System::String::New(Tutorial::kObject)));
}
}

namespace
{
// The level's gesture hints on a level without the guided tutorial: built once the camera rests,
// the part hint after a while of doing nothing, every event hiding the hand, and the play hint
// toward the run button while the machine runs, on schedule with the game's time stopped.
TEST_F(GameTutorialStartup, GestureHintsWaitForTheRestingCameraShowThePartHintToAnIdlePlayerAndThePlayHintWhileRunning)
{
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetInt(Tutorial::kStageKey, Cobblecart::GuidedTutorial::kStoredComplete); }));
    Cobblecart::LevelManager* level = OpenFirstLevel();
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(nullptr, Cobblecart::GuidedTutorial::get_Current());
    Cobblecart::GestureHints* hints = FirstOf<Cobblecart::GestureHints>();
    ASSERT_NE(nullptr, hints);
    ASSERT_NE(nullptr, hints->hand);
    EXPECT_FALSE(hints->hand->hand->get_activeSelf());
    EXPECT_FALSE(hints->hintsActive);
    // Building: the hints wait for the camera to rest, a fifth of a second still at a time.
    ASSERT_TRUE(SkipIntro(*s_Harness, level));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_FALSE(hints->hintsActive);
    for (int frame = 0; frame < 600 && !hints->hintsActive; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(hints->hintsActive);
    ASSERT_NE(nullptr, hints->partHint);
    EXPECT_FALSE(hints->hintShowing);
    // Left alone, the player is shown the hand bringing a part up from the tray.
    ASSERT_TRUE(s_Harness->Frames(static_cast<int>(Cobblecart::GestureHints::kIdleSeconds / kEighth) - 2, kEighth));
    EXPECT_FALSE(hints->hintShowing);
    EXPECT_FALSE(hints->hand->hand->get_activeSelf());
    ASSERT_TRUE(s_Harness->Frames(3, kEighth));
    EXPECT_TRUE(hints->hintShowing);
    EXPECT_EQ(Cobblecart::kHintPart, hints->hintState);
    EXPECT_EQ(hints->partHint, hints->running);
    bool pressed = false;
    for (int frame = 0; frame < 40 && !pressed; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1, kEighth));
        pressed = hints->hand->tapMarker->get_activeSelf();
    }
    ASSERT_TRUE(pressed);
    EXPECT_LT(Distance(TargetOf(Tutorial::kPartTargetAt), hints->hand->hand->get_transform()->get_position()), 0.1f);
    // The part hint dismissed for good: hidden, and not shown again when the hints are rebuilt.
    ASSERT_TRUE(s_Harness->Step([&] { hints->OnGameEvent(Cobblecart::kHintEventPartDone); }));
    EXPECT_FALSE(hints->hintsActive);
    EXPECT_FALSE(hints->hintShowing);
    EXPECT_EQ(Cobblecart::kHintNone, hints->hintState);
    EXPECT_TRUE(hints->partHintDone);
    EXPECT_FALSE(hints->hand->hand->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { hints->OnGameEvent(Cobblecart::kTutorialPlayEntered); }));
    for (int frame = 0; frame < 600 && !hints->hintsActive; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(hints->hintsActive);
    ASSERT_TRUE(s_Harness->Frames(static_cast<int>(Cobblecart::GestureHints::kIdleSeconds / kEighth) + 8, kEighth));
    EXPECT_FALSE(hints->hintShowing);
    EXPECT_FALSE(hints->hand->hand->get_activeSelf());
    // Suppressed, the play-entered event starts no wait: the hints stay down.
    ASSERT_TRUE(s_Harness->Step([&] {
        hints->suppressed = true;
        hints->OnGameEvent(Cobblecart::kTutorialPlayEntered);
    }));
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_FALSE(hints->hintsActive);
    ASSERT_TRUE(s_Harness->Step([&] { hints->suppressed = false; }));

    // A machine placed and run: the placing and the run each hide the hand.
    ASSERT_TRUE(DragMotorWheelTo(level, 0, 0));
    ASSERT_NE(nullptr, level->get_Contraption()->FindPartAt(0, 0));
    EXPECT_FALSE(hints->hintsActive);
    ASSERT_TRUE(PressPointer(*s_Harness, ScreenOf(Level::kRunButton[0], Level::kRunButton[1])) && ReleasePointer(*s_Harness));
    ASSERT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    // On the first level the run starts the play hint itself: its target rides on the machine's
    // powered part, the wheel; half a second into the run the hand sets out for it, then its
    // steps go on the unscaled clock alone.
    ZizavEngine::GameObject* targetObject = ZizavEngine::GameObject::Find(System::String::New(Tutorial::kPlayHintTarget));
    ASSERT_TRUE(IsAlive(targetObject));
    ZizavEngine::Transform* carrier = targetObject->get_transform()->get_parent();
    ASSERT_TRUE(IsAlive(carrier));
    auto* powered = Cobblecart::GetComponentOf<Cobblecart::BasePart>(carrier->get_gameObject());
    ASSERT_NE(nullptr, powered);
    EXPECT_TRUE(powered->IsPowerConsumer());
    EXPECT_FALSE(hints->hintShowing);
    int waited = 0;
    for (; waited < 12 && !hints->hintShowing; ++waited)
        ASSERT_TRUE(s_Harness->Frames(1, kEighth));
    ASSERT_TRUE(hints->hintShowing);
    EXPECT_GE(waited, 3);
    const Vector3 button = targetObject->get_transform()->get_position();
    EXPECT_LT(std::fabs(button.x - carrier->get_position().x), 1e-3f);
    EXPECT_LT(std::fabs(button.y - carrier->get_position().y), 1e-3f);
    ASSERT_NE(nullptr, hints->playHint);
    EXPECT_EQ(hints->playHint, hints->running);
    EXPECT_EQ(Cobblecart::kHintPlay, hints->hintState);
    EXPECT_EQ(7, hints->playHint->get_Count());
    ASSERT_TRUE(s_Harness->Step([] { ZizavEngine::Time::set_timeScale(0.0f); }));
    // The first wait of a second, then the glide starts eleven units below the button.
    for (int frame = 0; frame < 12 && hints->playHint->current == 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, kEighth));
    ASSERT_EQ(1, hints->playHint->current);
    EXPECT_LT(Distance(Vector3 {button.x, button.y - 11.0f, button.z}, hints->hand->hand->get_transform()->get_position()), 1e-3f);
    EXPECT_TRUE(hints->hand->hand->get_activeSelf());
    // Two seconds of glide by the middle point: the press on the button.
    ASSERT_TRUE(s_Harness->Frames(8, kEighth));
    EXPECT_LT(std::fabs(hints->hand->hand->get_transform()->get_position().x - (button.x - 0.5f)), 0.05f);
    ASSERT_TRUE(s_Harness->Frames(8, kEighth));
    EXPECT_EQ(2, hints->playHint->current);
    EXPECT_TRUE(hints->hand->tapMarker->get_activeSelf());
    EXPECT_LT(Distance(button, hints->hand->hand->get_transform()->get_position()), 1e-3f);
    // Played once: the hand hidden, the hint over.
    ASSERT_TRUE(s_Harness->Frames(16, kEighth));
    EXPECT_TRUE(hints->playHint->get_IsFinished());
    EXPECT_FALSE(hints->hintShowing);
    EXPECT_EQ(Cobblecart::kHintNone, hints->hintState);
    EXPECT_FALSE(hints->hand->hand->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([] { ZizavEngine::Time::set_timeScale(1.0f); }));
    // A tap on the machine dismisses the run hint: hidden, state none, and kept from starting again.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::MachineTappedEvent>::Send(Cobblecart::MachineTappedEvent {}); }));
    EXPECT_TRUE(hints->runHintDone);
    EXPECT_EQ(Cobblecart::kHintNone, hints->hintState);
}
}

namespace
{
int s_PlayEntered = 0;
void HeardTutorialEvent(System::Object*, const Cobblecart::TutorialEvent& event)
{
    s_PlayEntered += event.code == Cobblecart::kTutorialPlayEntered ? 1 : 0;
}

// The pause dialog opened over the build screen is not covered by the introduction card (which
// would hide the dialog's text and buttons); resumed, the card is back, still to be tapped.
TEST_F(GameTutorialStartup, ThePauseDialogHidesTheIntroCardUntilTheBuildingResumes)
{
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::GameProgress::SetInt(Tutorial::kStageKey, 0);
        Cobblecart::GameProgress::DeleteKey(Tutorial::kIntroSeenKey);
    }));
    Cobblecart::LevelManager* level = OpenFirstLevel();
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(SkipIntro(*s_Harness, level));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    Cobblecart::TutorialIntro* intro = FirstOf<Cobblecart::TutorialIntro>();
    ASSERT_NE(nullptr, intro);
    ZizavEngine::GameObject* card = intro->label->get_transform()->get_parent()->get_gameObject();
    EXPECT_TRUE(card->get_activeInHierarchy());
    const auto command = [&](int code) { return s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({code}); }) && s_Harness->Frames(2); };
    ASSERT_TRUE(command(Cobblecart::kCommandPause));
    ASSERT_EQ(Cobblecart::GameState::PausedWhileBuilding, level->get_GameState());
    EXPECT_FALSE(card->get_activeInHierarchy());
    ASSERT_TRUE(command(Cobblecart::kCommandResume));
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_TRUE(IsAlive(intro));
    EXPECT_TRUE(card->get_activeInHierarchy());
    EXPECT_FALSE(Cobblecart::GameProgress::GetBool(Tutorial::kIntroSeenKey, false));
}

// The variant panel opened over the build screen and closed again: the tutorial's introduction
// card waits hidden under it, the guided tutorial is not told that play was entered once more,
// and the gesture hints wait while it is open and go on afterwards as they were, without a new
// wait for the camera.
TEST_F(GameTutorialStartup, TheVariantPanelPausesTheHintsAndItsClosingEntersNoNewBuilding)
{
    auto openPanel = [&](Cobblecart::LevelManager* level) {
        Cobblecart::PartVariantPanel* panel = Cobblecart::PartVariantPanel::get_Instance();
        auto* host = panel != nullptr ? Cobblecart::GetComponentOf<Cobblecart::VariantPanelHost>(panel->openButton) : nullptr;
        EXPECT_NE(nullptr, host);
        EXPECT_TRUE(host != nullptr && s_Harness->Step([&] { host->ShowPanel(); }) && s_Harness->Frames(1));
        EXPECT_EQ(Cobblecart::GameState::PartVariants, level->get_GameState());
        return panel;
    };
    // With the tutorial under way and its introduction card up, its text over its plate.
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::GameProgress::SetInt(Tutorial::kStageKey, 0);
        Cobblecart::GameProgress::DeleteKey(Tutorial::kIntroSeenKey);
    }));
    Cobblecart::LevelManager* level = OpenFirstLevel();
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(SkipIntro(*s_Harness, level));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_NE(nullptr, Cobblecart::GuidedTutorial::get_Current());
    Cobblecart::TutorialIntro* intro = FirstOf<Cobblecart::TutorialIntro>();
    ASSERT_NE(nullptr, intro);
    ZizavEngine::GameObject* card = intro->label->get_transform()->get_parent()->get_gameObject();
    EXPECT_TRUE(card->get_activeInHierarchy());
    auto* plate = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(card);
    auto* words = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(intro->label);
    ASSERT_NE(nullptr, plate);
    ASSERT_NE(nullptr, words);
    EXPECT_GT(words->get_sortingOrder(), plate->get_sortingOrder());
    // The open panel is not covered by the card; closed, the card is back.
    Cobblecart::PartVariantPanel* panel = openPanel(level);
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(card->get_activeInHierarchy());
    s_PlayEntered = 0;
    Cobblecart::TypedEvent<Cobblecart::TutorialEvent>::AddListener(nullptr, &HeardTutorialEvent);
    ASSERT_TRUE(s_Harness->Step([&] { panel->Close(); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    Cobblecart::TypedEvent<Cobblecart::TutorialEvent>::RemoveListener(nullptr, &HeardTutorialEvent);
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_EQ(0, s_PlayEntered);
    EXPECT_TRUE(card->get_activeInHierarchy());

    // With the tutorial's hand guiding the first part: it waits hidden under the open panel and
    // starts its gesture over once the panel closes.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetInt(Tutorial::kStageKey, 1); }));
    level = OpenFirstLevel();
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(SkipIntro(*s_Harness, level));
    Cobblecart::GuidedTutorial* tutorial = Cobblecart::GuidedTutorial::get_Current();
    ASSERT_NE(nullptr, tutorial);
    for (int frame = 0; frame < 600 && !tutorial->hand->hand->get_activeSelf(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(tutorial->hand->hand->get_activeSelf());
    panel = openPanel(level);
    ASSERT_NE(nullptr, panel);
    for (int frame = 0; frame < 60; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_FALSE(tutorial->hand->hand->get_activeSelf()) << frame;
    }
    EXPECT_EQ(2, tutorial->stage);
    ASSERT_TRUE(s_Harness->Step([&] { panel->Close(); }));
    for (int frame = 0; frame < 120 && !tutorial->hand->hand->get_activeSelf(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(tutorial->hand->hand->get_activeSelf());

    // With the tutorial done, the gesture hints.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetInt(Tutorial::kStageKey, Cobblecart::GuidedTutorial::kStoredComplete); }));
    level = OpenFirstLevel();
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(SkipIntro(*s_Harness, level));
    Cobblecart::GestureHints* hints = FirstOf<Cobblecart::GestureHints>();
    ASSERT_NE(nullptr, hints);
    for (int frame = 0; frame < 600 && !hints->hintsActive; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(hints->hintsActive);
    ASSERT_TRUE(s_Harness->Frames(static_cast<int>(Cobblecart::GestureHints::kIdleSeconds / kEighth) + 2, kEighth));
    ASSERT_TRUE(hints->hintShowing);
    // Open, the panel hides the hand and no hint comes up over it, however long it stays.
    panel = openPanel(level);
    ASSERT_NE(nullptr, panel);
    EXPECT_FALSE(hints->hintShowing);
    EXPECT_FALSE(hints->hand->hand->get_activeSelf());
    ASSERT_TRUE(s_Harness->Frames(static_cast<int>(Cobblecart::GestureHints::kIdleSeconds / kEighth) + 8, kEighth));
    EXPECT_FALSE(hints->hintShowing);
    EXPECT_FALSE(hints->hand->hand->get_activeSelf());
    // Closed, the hints are still built and the idle player sees the part hint again.
    ASSERT_TRUE(s_Harness->Step([&] { panel->Close(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_TRUE(hints->hintsActive);
    ASSERT_TRUE(s_Harness->Frames(static_cast<int>(Cobblecart::GestureHints::kIdleSeconds / kEighth) + 2, kEighth));
    EXPECT_TRUE(hints->hintShowing);
    EXPECT_EQ(Cobblecart::kHintPart, hints->hintState);
}
}
}
