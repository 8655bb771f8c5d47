// The level select's entry notices and cutscenes on the player and the default data set: arriving
// with the notice asked for, the screen sends the unlock notice and the held-items record; the
// episode's cutscene plays in place of its first level once; on a test screen the cutscene buttons
// follow their played cutscenes. Runs in a process of its own.
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/testing/GameFlowTesting.h"
#include "Scripts/Game/testing/LevelSelectTesting.h"
#include "Scripts/Game/testing/StoryTesting.h"
#include "Content/Manifest/engine/Text.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Game/scene/SmallSceneBehaviours.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include <algorithm>
#include <cmath>

namespace game_level_select_cutscenes_startup_tests
{
namespace
{
// What a cutscene button calls: the scene named by its first argument plays.
class TestCutsceneStarter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TestCutsceneStarter, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::String*, lastScene)

    void PlayCutscene(System::String* sceneName)
    {
        lastScene = sceneName;
        Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
        if (flow != nullptr && sceneName != nullptr && flow->get_IntroSceneName() != nullptr && sceneName->ToUtf8() == flow->get_IntroSceneName()->ToUtf8())
            flow->PlayIntroCutscene();
    }
    DO2RUR_METHOD(PlayCutscene)
    DO2RUR_END
};
}

DO2RUR_DEFINE(TestCutsceneStarter, "CobblecartTests.dll", "", "TestCutsceneStarter")

namespace
{
DO2RUR_ASSEMBLY(RegisterLevelSelectCutsceneTestScripts, "CobblecartTests.dll")
{
    a.Reg<TestCutsceneStarter>();
}

using namespace flow_testing;
using namespace level_select_testing;

// The level select on the flow suite's booted player, with the cutscene button's script.
class GameLevelSelectCutscenesStartup : public GameFlowStartup
{
protected:
    static void SetUpTestSuite()
    {
        s_RegisterMore = &RegisterLevelSelectCutsceneTestScripts;
        // Its checks look at the screens' objects, never at their pictures.
        s_Undrawn = true;
        GameFlowStartup::SetUpTestSuite();
    }
};

System::Type* CorlibType(const char* name)
{
    return reinterpret_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), do2rur_class_get_type(do2rur_class_from_name(do2rur_get_corlib(), "System", name))));
}

// The class name of the error the call raises; empty when it raises none.
template<class F>
std::string RaisedBy(F&& call)
{
    try
    {
        call();
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        return e.Get()->do2rurClass->name;
    }
    return "";
}

std::vector<Cobblecart::CodeFlagEvent> s_ScreenCodeFlags;
void HeardScreenCodeFlag(System::Object*, const Cobblecart::CodeFlagEvent& event)
{
    s_ScreenCodeFlags.push_back(event);
}

// Arriving with the notice asked for and items held, the screen sends the unlock notice and the
// held-items record; a first level pressed before the episode's cutscene was played plays it in
// its place, once; the next press plays the level.
TEST_F(GameLevelSelectCutscenesStartup, TheLevelSelectSendsItsEntryNoticesAndPlaysTheEpisodesCutsceneBeforeTheFirstLevelOnce)
{
    namespace Menus = Manifest::Menus;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    const char* seenKey = "cobblecart.test.episodeCutscene";
    const std::string item = "cobblecart.test.heldItem";
    s_ScreenCodeFlags.clear();
    s_ScreenUnlockCommands = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetBool(Menus::kPanelOnEntryKey, true);
        Cobblecart::GameProgress::DeleteKey(seenKey);
        if (Cobblecart::GameProgress::GetItemsHeldTotal() < 1)
            Cobblecart::GameProgress::AddItems(item, 1);
        Cobblecart::TypedEvent<Cobblecart::CodeFlagEvent>::AddListener(nullptr, &HeardScreenCodeFlag);
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::AddListener(nullptr, &HeardScreenCommand);
    }));
    Cobblecart::EpisodeSelectionScreen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::CodeFlagEvent>::RemoveListener(nullptr, &HeardScreenCodeFlag);
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::RemoveListener(nullptr, &HeardScreenCommand);
    }));
    EXPECT_FALSE(Cobblecart::GameProgress::GetBool(Menus::kPanelOnEntryKey, false));
    ASSERT_FALSE(Cobblecart::GameConfig::get_Flag11());
    EXPECT_EQ(1, s_ScreenUnlockCommands);
    ASSERT_EQ(1u, s_ScreenCodeFlags.size());
    EXPECT_EQ(0, s_ScreenCodeFlags[0].code);
    EXPECT_TRUE(s_ScreenCodeFlags[0].flag);
    // The stand-in cutscene is the text board's scene.
    const auto withCutscene = [&](Cobblecart::EpisodeSelectionScreen* on) {
        auto* entry = plat::do2rur::New<Cobblecart::CutsceneEntry>();
        entry->hasCutscene = true;
        entry->sceneName = System::String::New(Manifest::Text::kBoardScene);
        entry->seenKey = System::String::New(seenKey);
        on->cutscene = entry;
    };
    const bool analytics = Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled;
    Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = true;
    const size_t since = plat::AnalyticsClient::Shared().Events().size();
    ASSERT_TRUE(s_Harness->Step([&] {
        withCutscene(screen);
        Cobblecart::MenuButton* press = Cobblecart::GetComponentOf<Cobblecart::MenuButton>(screen->GetLevelButton(0));
        ASSERT_NE(nullptr, press);
        EXPECT_EQ(Cobblecart::EpisodeSelectionScreen::kLevel, press->action);
        screen->OnMenuButton(press->action, press->argument);
        // A second press of the same screen is the same press.
        screen->OnMenuButton(press->action, press->argument);
    }));
    Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = analytics;
    // The press is reported once, with the level's index.
    const std::vector<plat::AnalyticsClient::Event> reported = NativeEvents(Menus::kLevelPressedEvent, since);
    ASSERT_EQ(1u, reported.size());
    EXPECT_EQ("0", reported[0].parameters.at(Manifest::Analytics::kSceneValueKey));
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(seenKey, false));
    ASSERT_TRUE(WaitForScene(*s_Harness, Manifest::Text::kBoardScene));
    EXPECT_EQ(Cobblecart::kFlowCutscene, flow->get_State());
    EXPECT_EQ(0, flow->get_CurrentLevelIndex());
    // Played once: the next first-level press plays the level.
    screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    ASSERT_TRUE(s_Harness->Step([&] {
        withCutscene(screen);
        screen->OnLevelPressed(System::String::New("0"));
    }));
    Cobblecart::LevelManager* level = WaitForBuilding(nullptr);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(0, Cobblecart::LevelSetup::Of(level)->get_LevelIndex());
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::DeleteKey(seenKey);
        Cobblecart::GameProgress::DeleteKey(item);
    }));
}

// On a test screen (the data set has no cutscene scenes): each cutscene button shows once its
// cutscene was played (the mid one only from its page on), the first level's press plays the
// intro until it was played, and a group just unlocked plays its opening effect once.
TEST_F(GameLevelSelectCutscenesStartup, OnATestScreenTheCutsceneButtonsFollowTheirPlayedCutscenesAndTheFirstLevelPlaysTheIntroUntilThen)
{
    namespace Menus = Manifest::Menus;
    using Screen = Cobblecart::EpisodeSelectionScreen;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Screen* shown = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, shown);
    // The data set's screen has no cutscene buttons: no scene names, and nothing raised.
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ("", Text(shown->GetIntroScene()));
        EXPECT_EQ("", Text(shown->GetMidScene()));
        EXPECT_EQ("", Text(shown->GetOutroScene()));
    }));
    const std::string scenes[3] = {Manifest::Text::kBoardScene, "TestMidCutscene", "TestOutroCutscene"};
    const char* buttonNames[3] = {"IntroButton", "MidButton", "OutroButton"};
    TestCutsceneStarter* starter = nullptr;
    const std::string seen = Manifest::Story::kSeenSuffix;
    Cobblecart::EpisodeData* episode = nullptr;
    System::String* savedIntro = nullptr;
    Cobblecart::CallbackHolder* buttons[3] = {};
    struct Case
    {
        int midButtonPage;
        bool introSeen;
        bool shown[3];
    };
    const Case cases[] = {
        // Nothing played yet but the later two; the mid button's page is beyond the episode.
        {2, false, {false, false, true}},
        // Every cutscene played, the mid button from the first page on.
        {0, true, {true, true, true}},
    };
    for (const Case& c : cases)
    {
        Screen* screen = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameProgress::SetInt(scenes[0] + seen, c.introSeen ? 1 : 0);
            Cobblecart::GameProgress::SetInt(scenes[1] + seen, 1);
            Cobblecart::GameProgress::SetInt(scenes[2] + seen, 1);
            Cobblecart::GameProgress::SetGridFlag(0, 0, true);
            episode = flow->get_LevelData()->GetEpisode(0);
            if (savedIntro == nullptr)
                savedIntro = episode->introSceneName;
            episode->introSceneName = System::String::New(scenes[0].c_str());
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestEpisodeScreen"));
            holder->SetActive(false);
            screen = Cobblecart::AddComponentTo<Screen>(holder);
            screen->openButtonPrefab = shown->openButtonPrefab;
            screen->altButtonPrefab = shown->altButtonPrefab;
            screen->pageDotPrefab = shown->pageDotPrefab;
            screen->levelSelect = shown->levelSelect;
            screen->levelsPerPage = 15;
            screen->episodeIndex = 0;
            screen->midButtonPage = c.midButtonPage;
            starter = Cobblecart::AddComponentTo<TestCutsceneStarter>(holder);
            for (int i = 0; i < 3; ++i)
            {
                auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(buttonNames[i]));
                object->get_transform()->SetParent(holder->get_transform());
                buttons[i] = Cobblecart::AddComponentTo<Cobblecart::CallbackHolder>(object);
                // The call's first argument, a text once resolved, names the scene.
                buttons[i]->Invocation = plat::do2rur::New<Cobblecart::MethodInvocation>(static_cast<ZizavEngine::Component*>(starter), System::String::New("PlayCutscene"), System::String::New(scenes[i].c_str()));
            }
            screen->introButton = buttons[0];
            screen->midButton = buttons[1];
            screen->outroButton = buttons[2];
            auto* effect = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestOpeningEffect"));
            effect->SetActive(false);
            screen->effectPrefab = effect;
            holder->SetActive(true);
        }));
        ASSERT_TRUE(s_Harness->Frames(2));
        ASSERT_TRUE(s_Harness->Step([&] {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(c.shown[i], buttons[i]->get_gameObject()->get_activeSelf()) << buttonNames[i] << " at page " << c.midButtonPage;
            EXPECT_EQ(scenes[0], Text(screen->GetIntroScene()));
            EXPECT_EQ(scenes[1], Text(screen->GetMidScene()));
            EXPECT_EQ(scenes[2], Text(screen->GetOutroScene()));
            ZizavEngine::GameObject* played = ZizavEngine::GameObject::Find(System::String::New("TestOpeningEffect(Clone)"));
            ASSERT_NE(nullptr, played);
            EXPECT_TRUE(played->get_activeSelf());
            EXPECT_FLOAT_EQ(Menus::kOpeningEffectZ, played->get_transform()->get_position().z);
            EXPECT_FALSE(Cobblecart::GameProgress::GetGridFlag(0, 0));
            auto* first = Cobblecart::GetComponentOf<Cobblecart::MenuButton>(screen->GetLevelButton(0));
            EXPECT_EQ(c.introSeen ? Screen::kLevel : Screen::kIntroButtonCall, first->action);
            // Only the first level's press is the intro's.
            EXPECT_NE(Screen::kIntroButtonCall, Cobblecart::GetComponentOf<Cobblecart::MenuButton>(screen->GetLevelButton(1))->action);
            if (c.introSeen)
            {
                ZizavEngine::Object::Destroy(screen->get_gameObject());
                ZizavEngine::Object::Destroy(played);
            }
        }));
    }
    // The first level's press is the intro button's call: the intro plays in the cutscene state.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetInt(scenes[0] + seen, 0);
        auto* holder = ZizavEngine::GameObject::Find(System::String::New("TestEpisodeScreen"));
        ASSERT_NE(nullptr, holder);
        Screen* screen = Cobblecart::GetComponentOf<Screen>(holder);
        // A scene name in a slot that declares a number, or in none, is not read as a scene.
        Cobblecart::ParameterSlot* outroSlot = (*screen->outroButton->get_Invocation()->parameters)[0];
        for (System::Type* declared : {CorlibType("Int32"), static_cast<System::Type*>(nullptr)})
        {
            outroSlot->parameterType = declared;
            EXPECT_EQ("InvalidCastException", RaisedBy([&] { screen->GetOutroScene(); }));
        }
        outroSlot->parameterType = CorlibType("String");
        EXPECT_EQ(scenes[2], Text(screen->GetOutroScene()));
        auto* first = Cobblecart::GetComponentOf<Cobblecart::MenuButton>(screen->GetLevelButton(0));
        first->screen->OnMenuButton(first->action, first->argument);
        // The press passed the intro button's argument.
        starter = Cobblecart::GetComponentOf<TestCutsceneStarter>(holder);
        ASSERT_NE(nullptr, starter);
        EXPECT_EQ(scenes[0], Text(starter->lastScene));
    }));
    ASSERT_TRUE(WaitForScene(*s_Harness, scenes[0]));
    EXPECT_EQ(Cobblecart::kFlowCutscene, flow->get_State());
    ASSERT_TRUE(s_Harness->Step([&] {
        episode->introSceneName = savedIntro;
        for (const std::string& scene : scenes)
            Cobblecart::GameProgress::DeleteKey(scene + seen);
    }));
}
}
}
