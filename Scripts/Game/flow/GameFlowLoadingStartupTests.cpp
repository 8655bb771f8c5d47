// How the flow finds and loads a level on the player and the default data set: the place names
// of each level source, the interstitial between levels, the current level's prefab, a scene
// found by itself, a sequence level without its bundle, the loading screen and a reload.

#include "Scripts/Game/testing/GameFlowCommandsTesting.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/ads/LevelInterstitial.h"
#include "Content/Manifest/levels/CakeRace.h"
#include "Content/Manifest/Flow.h"
#include "Content/Manifest/services/Progress.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/content/AssetBundleCache.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Platform/UI/Application.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/scene/SmallSceneBehaviours.h"
#include "Scripts/Game/screens/SceneBehaviours.h"

#include <cmath>
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Engine/math/Mathf.h"

namespace game_flow_loading_startup_tests
{
namespace
{
using namespace flow_testing;
using namespace flow_commands_testing;

// The flow's loads of levels and scenes, on the flow suite's booted player.
class GameFlowLoadingStartup : public GameFlowCommandsFixture
{
};

TEST_F(GameFlowLoadingStartup, TheFlowNamesThePlaceOfEachLevelSourceAndALevelAfterASceneFollowsThatScene)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    // A scene first, then the level: the flow loads the level once that scene has loaded.
    // The load starts a frame after the ask: the level found is the one it builds.
    Cobblecart::LevelManager* levelBefore = CurrentLevel();
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(flow->LoadLevelAfterScene(System::String::New(Manifest::Menus::kMainMenuScene), 3)); }));
    Cobblecart::LevelManager* level = WaitForBuilding(levelBefore);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(3, Cobblecart::LevelSetup::Of(level)->get_LevelIndex());
    EXPECT_EQ(Cobblecart::kFlowScene, flow->get_PreviousState());
    EXPECT_TRUE(flow->get_IsState4());
    // A player back from another app finds the level paused, and resumes it.
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_TRUE(s_Harness->ResignActive() && s_Harness->Frames(2) && s_Harness->BecomeActive() && s_Harness->Frames(2));
    EXPECT_EQ(Cobblecart::GameState::PausedWhileBuilding, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandResume}); }));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] {
        // In the level scene the scene name is the level's, the place its episode and label.
        EXPECT_EQ(Level::kSceneName, Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()));
        EXPECT_EQ(Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, 3)), Text(flow->GetCurrentSceneName()));
        const std::string place = Text(flow->GetEpisodeName()) + Manifest::Flow::kPlaceSeparator + "4";
        EXPECT_EQ(place, Text(flow->GetCurrentLevelName()));
        EXPECT_EQ(place, Text(flow->GetAnalyticsPlaceName()));
        EXPECT_EQ("", Text(flow->GetPlaceValue()));
        EXPECT_EQ(5, flow->GetNextLevelIndex());
        EXPECT_TRUE(flow->get_HasNextLevel());
        EXPECT_FALSE(flow->get_HasCutsceneAfterLevel());
        EXPECT_FALSE(flow->get_IsGateLevel());
        EXPECT_TRUE(flow->get_HasAllLevels());

        // A custom level: its key in the level, the return scene elsewhere; a key in no list
        // loads nothing.
        flow->EnterCustomLevels();
        EXPECT_FALSE(flow->LoadCustomLevel(System::String::New("C_07")));
        EXPECT_EQ(Cobblecart::kSourceCustom, flow->get_Mode());
        EXPECT_EQ("C_07", Text(flow->GetCurrentLevelName()));
        EXPECT_EQ("07", Text(flow->GetLevelLabel()));
        EXPECT_EQ(Manifest::Flow::kCustomEpisodeName, Text(flow->GetEpisodeName()));
        EXPECT_FALSE(flow->get_HasNextLevel());
        // The sequence: a key past the list's end is followed by the default key.
        flow->EnterSequenceLevels();
        EXPECT_FALSE(flow->LoadSequenceLevel(System::String::New("S_99")));
        EXPECT_EQ("S_99", Text(flow->GetCurrentLevelName()));
        EXPECT_EQ(Manifest::Flow::kDefaultSequenceKey, Text(flow->GetNextSequenceKey()));
        EXPECT_EQ("", Text(flow->GetSequenceLevelTitle()));
        EXPECT_FALSE(flow->get_IsLastLevel());
        EXPECT_TRUE(flow->get_HasNextLevel());
        EXPECT_FALSE(flow->get_EpisodeCompleteWithThreeStars());
        // Back in the episode, as its selection screen enters it.
        flow->EnterEpisode(0);
        EXPECT_EQ(Cobblecart::kSourceEpisode, flow->get_Mode());
    }));
}

TEST_F(GameFlowLoadingStartup, AnInterstitialBetweenLevelsHoldsTheNextLevelPausedUntilItClosesAndNotBeforeItsCooldown)
{
    if (CurrentLevel() == nullptr)
    {
        ASSERT_NE(nullptr, OpenLevelScene());
    }
    ASSERT_TRUE(s_Harness->Step([&] { Flow()->EnterEpisode(0); }));
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::TryGetSettings();
    ASSERT_NE(nullptr, config);
    const bool interstitialsBefore = config->Flag2;
    Cobblecart::LocalAdsService ads;
    const std::string placement = Cobblecart::LevelInterstitial::PlacementName();
    ASSERT_TRUE(s_Harness->Step([&] {
        config->Flag2 = true;
        Cobblecart::AdPlacements::set_Service(&ads);
        ads.ReportState(placement, 3);
        Cobblecart::InterstitialCooldown::set_NextAllowedTime(-1.0);
    }));
    // The level as it starts, before the player touches anything.
    const auto startLevel = [&](int index) -> Cobblecart::LevelManager* {
        Cobblecart::LevelManager* before = CurrentLevel();
        bool asked = false;
        EXPECT_TRUE(s_Harness->Step([&] { asked = Flow()->LoadLevel(index); }));
        for (int frame = 0; asked && frame < 3000; ++frame)
        {
            if (Cobblecart::LevelManager* level = CurrentLevel(); level != nullptr && level != before && level->get_Contraption() != nullptr)
                return level;
            if (!s_Harness->Frames(1))
                break;
        }
        return nullptr;
    };

    // The first level since start-up shows none, and starts the cool-down's clock.
    Cobblecart::LevelManager* level = startLevel(0);
    ASSERT_NE(nullptr, level);
    EXPECT_TRUE(ads.shown.empty());
    EXPECT_FALSE(Cobblecart::LevelInterstitial::get_AdPausePending(*level));
    EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());
    EXPECT_GE(Cobblecart::LevelInterstitial::NextAllowedTime(), 0.0);
    ASSERT_TRUE(s_Harness->Frames(5));

    // The next level shows it and waits in its intro, the game clock stopped, until it closes.
    level = startLevel(1);
    ASSERT_NE(nullptr, level);
    ASSERT_EQ(std::vector<std::string> {placement}, ads.shown);
    EXPECT_TRUE(Cobblecart::LevelInterstitial::get_AdPausePending(*level));
    EXPECT_TRUE(Cobblecart::GameTime::get_IsPaused());
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_EQ(Cobblecart::GameState::Intro, level->get_GameState());
    // Another placement's closing is not the interstitial's.
    ASSERT_TRUE(s_Harness->Step([&] { ads.ReportState(Cobblecart::AdPlacements::kP2, 0); }));
    EXPECT_TRUE(Cobblecart::GameTime::get_IsPaused());
    ASSERT_TRUE(s_Harness->Step([&] { ads.ReportState(placement, 0); }));
    EXPECT_FALSE(Cobblecart::LevelInterstitial::get_AdPausePending(*level));
    EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());
    // Shown, it scheduled the next one after its cool-down: the level after it shows none.
    EXPECT_GT(Cobblecart::LevelInterstitial::NextAllowedTime(), ZizavEngine::Time::get_realtimeSinceStartup() + 200.0);
    ASSERT_TRUE(s_Harness->Step([&] { ads.ReportState(placement, 3); }));
    level = startLevel(2);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(1u, ads.shown.size());
    EXPECT_FALSE(Cobblecart::LevelInterstitial::get_AdPausePending(*level));
    EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());

    // Coming back from the background while an advertisement shows does not pause the level;
    // without one it does.
    ASSERT_TRUE(s_Harness->Step([&] {
        level->SetGameState(Cobblecart::GameState::Building);
        ads.ReportState(Cobblecart::AdPlacements::kP2, 1);
        level->OnAppPause(false);
    }));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    // Nor while the panel host's panel is up.
    Cobblecart::PanelHost* host = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    ASSERT_NE(nullptr, host);
    ASSERT_TRUE(s_Harness->Step([&] {
        ads.ReportState(Cobblecart::AdPlacements::kP2, 0);
        ZizavEngine::GameObject* hostPanel = host->panelObject;
        host->panelObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("OpenPanel"));
        level->OnAppPause(false);
        ZizavEngine::Object::Destroy(host->panelObject);
        host->panelObject = hostPanel;
    }));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] { level->OnAppPause(false); }));
    EXPECT_EQ(Cobblecart::GameState::PausedWhileBuilding, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandResume}); }));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());

    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::AdPlacements::set_Service(nullptr);
        config->Flag2 = interstitialsBefore;
    }));
}

// The current level's prefab is the resource its record's asset path names, without the asset
// folder's prefix and the extension, when that prefab carries a level loader.
TEST_F(GameFlowLoadingStartup, TheCurrentLevelPrefabIsTheLoaderOfTheResourceItsRecordNames)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The data set's levels are built in the level scene: their records name no prefab.
        EXPECT_EQ(nullptr, Flow()->GetCurrentLevelPrefab());
        Cobblecart::LevelRecord* record = Flow()->GetCurrentLevel();
        ASSERT_NE(nullptr, record);
        System::String* saved = record->assetPath;
        const std::string resource = Manifest::CakeRace::kCakeResource;
        auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(resource.c_str())));
        ASSERT_NE(nullptr, prefab);
        const std::string prefixed = std::string(Manifest::Flow::kAssetPathPrefix) + resource + ".prefab";
        record->assetPath = System::String::New(prefixed.c_str());
        // Without a loader on it the prefab is no level prefab.
        EXPECT_EQ(nullptr, Flow()->GetCurrentLevelPrefab());
        Cobblecart::LevelLoader* loader = Cobblecart::AddComponentTo<Cobblecart::LevelLoader>(prefab);
        EXPECT_EQ(loader, Flow()->GetCurrentLevelPrefab());
        // The prefix goes by its length; a path no longer than it names nothing.
        record->assetPath = System::String::New(("Assets/Other/xxxx" + resource).c_str());
        EXPECT_EQ(loader, Flow()->GetCurrentLevelPrefab());
        record->assetPath = System::String::New(Manifest::Flow::kAssetPathPrefix);
        EXPECT_EQ(nullptr, Flow()->GetCurrentLevelPrefab());
        record->assetPath = saved;
        ZizavEngine::Object::DestroyImmediate(loader, true);
    }));
}

// A level scene the flow did not ask for takes its source from its level's flags: a custom or
// sequence level the key of the first record of its list whose base name is the scene's name
// (kept when none is), any other level the episode level of its name.
TEST_F(GameFlowLoadingStartup, ALevelSceneFoundByItselfTakesItsSourceAndKeyFromItsLevelsFlags)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = CurrentLevel();
    ASSERT_NE(nullptr, level);
    Cobblecart::LevelCatalog* catalog = Flow()->get_LevelData();
    ASSERT_NE(nullptr, catalog);
    const bool savedCustom = level->isCustomLevel, savedSequence = level->isSequenceLevel;
    plat::do2rur::Array<Cobblecart::LevelRecord*>* savedCustomLevels = catalog->customLevels;
    plat::do2rur::Array<Cobblecart::LevelRecord*>* savedSequenceLevels = catalog->sequenceLevels;
    const auto records = [](const std::string& prefix, const std::string& scene) {
        auto* list = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(3);
        const std::string bases[] = {"Elsewhere", scene, scene};
        for (std::int32_t i = 0; i < 3; ++i)
        {
            auto* record = plat::do2rur::New<Cobblecart::LevelRecord>();
            record->name = System::String::New((prefix + std::to_string(i)).c_str());
            record->assetPath = System::String::New((std::string(Manifest::Flow::kAssetPathPrefix) + "Levels/" + bases[i] + "_0" + std::to_string(i) + ".prefab").c_str());
            (*list)[i] = record;
        }
        return list;
    };
    const struct
    {
        bool custom, sequence, listed;
        Cobblecart::LevelSource mode;
        const char* key;
    } cases[] = {
        {true, false, true, Cobblecart::kSourceCustom, "C_1"},
        {true, true, true, Cobblecart::kSourceCustom, "C_1"},
        {false, true, true, Cobblecart::kSourceSequence, "S_1"},
        {true, false, false, Cobblecart::kSourceCustom, "C_kept"},
        {false, true, false, Cobblecart::kSourceSequence, "S_kept"},
        {false, false, true, Cobblecart::kSourceEpisode, nullptr},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::LevelFlowManager* flow = Flow();
            const std::string scene = Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name());
            catalog->customLevels = c.listed ? records("C_", scene) : plat::do2rur::NewArray<Cobblecart::LevelRecord*>(0);
            catalog->sequenceLevels = c.listed ? records("S_", scene) : plat::do2rur::NewArray<Cobblecart::LevelRecord*>(0);
            flow->EnterCustomLevels();
            flow->LoadCustomLevel(System::String::New("C_kept"));
            flow->LoadSequenceLevel(System::String::New("S_kept"));
            flow->EnterEpisode(0);
            level->isCustomLevel = c.custom;
            level->isSequenceLevel = c.sequence;
            flow->DetectLevelFromScene();
            const std::string label = std::to_string(c.custom) + " " + std::to_string(c.sequence) + " " + std::to_string(c.listed);
            EXPECT_EQ(c.mode, flow->get_Mode()) << label;
            EXPECT_TRUE(flow->get_IsState4()) << label;
            EXPECT_EQ(scene, Text(flow->GetCurrentSceneName())) << label;
            if (c.mode == Cobblecart::kSourceCustom)
            {
                EXPECT_EQ(c.key, Text(flow->get_CustomLevelKey())) << label;
            }
            if (c.mode == Cobblecart::kSourceSequence)
            {
                EXPECT_EQ(c.key, Text(flow->get_SequenceLevelKey())) << label;
            }
            if (c.key != nullptr)
            {
                EXPECT_EQ(c.key, Text(flow->GetCurrentLevelName())) << label;
            }
        }));
    ASSERT_TRUE(s_Harness->Step([&] {
        level->isCustomLevel = savedCustom;
        level->isSequenceLevel = savedSequence;
        catalog->customLevels = savedCustomLevels;
        catalog->sequenceLevels = savedSequenceLevels;
        Flow()->EnterEpisode(0);
    }));
}

// A sequence level from the results screen comes after the sequence levels' bundle; this player
// has no source for it (no content catalog, no data-folder file), and the wait for a bundle that
// cannot load ends at once instead of holding the level back for good.
TEST_F(GameFlowLoadingStartup, ASequenceLevelFromTheResultsScreenIsNotHeldBackByABundleThatCannotLoad)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    System::String* bundle = System::String::New(Manifest::Flow::kSequenceBundle);
    // An earlier suite's content catalog may know the bundle: its file is taken away meanwhile.
    Cobblecart::ContentBundle* entry = Cobblecart::AssetBundleCache::Find(bundle);
    System::String* path = entry != nullptr ? entry->Path : nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        if (Cobblecart::AssetBundleCache::IsLoaded(bundle))
            Cobblecart::AssetBundleCache::Unload(bundle, false);
        if (entry != nullptr)
            entry->Path = System::String::New("");
    }));
    ASSERT_FALSE(Cobblecart::AssetBundleCache::HasSource(bundle));
    Cobblecart::LevelCatalog* catalog = flow->get_LevelData();
    ASSERT_NE(nullptr, catalog);
    plat::do2rur::Array<Cobblecart::LevelRecord*>* sequence = catalog->sequenceLevels;
    Cobblecart::LevelRecord* record = catalog->GetEpisode(0)->levels != nullptr ? (*catalog->GetEpisode(0)->levels)[0] : nullptr;
    ASSERT_NE(nullptr, record);
    ASSERT_TRUE(s_Harness->Step([&] {
        catalog->sequenceLevels = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(1);
        (*catalog->sequenceLevels)[0] = record;
    }));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Cobblecart::LevelCompleteScreen* screen = FinishLevel(level);
    ASSERT_NE(nullptr, screen);
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(screen->GoToSequenceLevel(record->name));
        // A second press while the first one waits starts nothing more.
        EXPECT_FALSE(screen->GoToSequenceLevel(record->name));
    }));
    Cobblecart::LevelManager* next = WaitForBuilding(level);
    ASSERT_NE(nullptr, next);
    EXPECT_FALSE(Cobblecart::AssetBundleCache::IsLoaded(bundle));
    EXPECT_EQ(Cobblecart::kSourceSequence, flow->get_Mode());
    EXPECT_EQ(Text(record->name), Text(flow->GetCurrentLevelName()));
    ASSERT_TRUE(s_Harness->Step([&] {
        catalog->sequenceLevels = sequence;
        flow->EnterEpisode(0);
        if (entry != nullptr)
            entry->Path = path;
    }));
}

// The loading screen stands two near planes before the tagged camera, at its recorded x, and
// follows the world origin as the camera sees it, turned as the camera is.
TEST_F(GameFlowLoadingStartup, TheLoadingScreenStandsBeforeTheTaggedCameraFollowingTheOriginInTheCamerasSpace)
{
    ASSERT_NE(nullptr, OpenLevelScene());
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::LoadingScreen* loading = Cobblecart::GenericSingleton<Cobblecart::LoadingScreen>::GetInstance();
        ASSERT_NE(nullptr, loading);
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_taggedCamera();
        ASSERT_NE(nullptr, camera);
        ZizavEngine::Transform* eye = camera->get_transform();
        const ZizavEngine::Quaternion turned = eye->get_rotation();
        const ZizavEngine::Vector3 saved = loading->get_transform()->get_position();
        for (const float roll : {0.0f, 30.0f, 90.0f})
        {
            eye->set_rotation(ZizavEngine::QuaternionMath::Euler(0.0f, 0.0f, roll));
            loading->PlaceAtCamera();
            const ZizavEngine::Vector3 at = loading->get_transform()->get_position();
            const ZizavEngine::Vector3 origin = eye->InverseTransformPoint(ZizavEngine::Vector3 {0, 0, 0});
            EXPECT_NEAR(loading->homePosition.x, at.x, 1e-4f) << roll;
            EXPECT_NEAR(loading->homePosition.y - origin.y, at.y, 1e-3f) << roll;
            EXPECT_NEAR(eye->get_position().z + 2.0f * camera->get_nearClipPlane(), at.z, 1e-4f) << roll;
        }
        eye->set_rotation(turned);
        loading->get_transform()->set_position(saved);
    }));
}

// A reload of the active scene keeps the scene's name in the progress store and loads it again
// in the flow's state; the loading screen moves before the camera only when the reload asks it
// to, and shows either way.
TEST_F(GameFlowLoadingStartup, AReloadOfTheActiveSceneKeepsItsNameAndPlacesTheLoadingScreenAtTheCameraOnlyWhenAsked)
{
    Cobblecart::LevelManager* level = OpenLevelScene();
    ASSERT_NE(nullptr, level);
    Cobblecart::LevelFlowManager* flow = Flow();
    ASSERT_NE(nullptr, flow);
    const ZizavEngine::Vector3 away {123.0f, 45.0f, 67.0f};
    for (const bool placeAtCamera : {false, true})
    {
        std::string active;
        std::int32_t state = -1;
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::LoadingScreen* loading = Cobblecart::GenericSingleton<Cobblecart::LoadingScreen>::GetInstance();
            ASSERT_NE(nullptr, loading);
            loading->get_transform()->set_position(away);
            active = Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name());
            state = flow->get_State();
            Cobblecart::GameProgress::SetString(Manifest::Progress::kReloadedSceneKey, "");
            ASSERT_TRUE(flow->ReloadActiveScene(placeAtCamera));
            const ZizavEngine::Vector3 at = loading->get_transform()->get_position();
            EXPECT_EQ(!placeAtCamera, at.x == away.x && at.y == away.y && at.z == away.z) << placeAtCamera;
            EXPECT_TRUE(loading->get_IsShowing()) << placeAtCamera;
        }));
        EXPECT_EQ(active, Cobblecart::GameProgress::GetString(Manifest::Progress::kReloadedSceneKey, "")) << placeAtCamera;
        level = WaitForBuilding(level);
        ASSERT_NE(nullptr, level) << placeAtCamera;
        EXPECT_EQ(active, Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name())) << placeAtCamera;
        EXPECT_EQ(state, flow->get_State()) << placeAtCamera;
    }
}

std::vector<std::int32_t> s_ReadyStates;
void HearReady(System::Object*, const Cobblecart::SceneReadyEvent& event)
{
    s_ReadyStates.push_back(event.state);
}

// The screen never sleeps while a level plays and follows the device's setting on any other
// screen; a load that asks for GUI input off ends with it off, although the new scene's arrival
// turned it on in between. Each load ends with the ready event carrying the flow's new state.
TEST_F(GameFlowLoadingStartup, ALevelKeepsTheScreenAwakeAndALoadAskingForInputOffEndsWithItOff)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    plat::ui::Application& shell = plat::ui::Application::Shared();
    ASSERT_TRUE(s_Harness->Step([&] {
        shell.idleTimerDisabled = false;
        s_ReadyStates.clear();
        Cobblecart::TypedEvent<Cobblecart::SceneReadyEvent>::AddListener(nullptr, &HearReady);
    }));
    ASSERT_NE(nullptr, LoadLevel(0));
    EXPECT_EQ(Cobblecart::kFlowPlaying, Flow()->get_State());
    EXPECT_TRUE(shell.idleTimerDisabled);
    EXPECT_EQ(std::vector<std::int32_t> {Cobblecart::kFlowPlaying}, s_ReadyStates);
    ASSERT_TRUE(s_Harness->Step([&] {
        shell.idleTimerDisabled = true;
        Cobblecart::LoadingScreen* loading = Cobblecart::GenericSingleton<Cobblecart::LoadingScreen>::GetInstance();
        ASSERT_NE(nullptr, loading);
        ASSERT_TRUE(loading->LoadScene(System::String::New(Manifest::Menus::kMainMenuScene), Cobblecart::kFlowScreen1, false, false));
    }));
    for (int frame = 0; frame < 600 && (ActiveScene() != Manifest::Menus::kMainMenuScene || Cobblecart::LoadingScreen::get_IsLoading()); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::LoadingScreen::get_IsLoading());
    EXPECT_EQ(Cobblecart::kFlowScreen1, Flow()->get_State());
    EXPECT_FALSE(shell.idleTimerDisabled);
    bool inputEnabled = true;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GuiManager* gui = Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetInstance();
        ASSERT_NE(nullptr, gui);
        inputEnabled = gui->get_InputEnabled();
        gui->set_InputEnabled(true);
    }));
    EXPECT_FALSE(inputEnabled);
    EXPECT_NE(nullptr, WaitForMenu(*s_Harness));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::SceneReadyEvent>::RemoveListener(nullptr, &HearReady); }));
    EXPECT_EQ((std::vector<std::int32_t> {Cobblecart::kFlowPlaying, Cobblecart::kFlowScreen1}), s_ReadyStates);
}
} // namespace
} // namespace game_flow_loading_startup_tests
