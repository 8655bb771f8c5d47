// The level manager's answers on the player and the default data set: the calls it forwards to
// its game mode, the reward panel's hand-over to the panel host, its music marker, its goal by
// tag, the next level's unlock check, a sequence level's unlock check and the game mode's values
// with the level's fallbacks, and the counted lock rule.
#include "Platform/Core/AnalyticsClient.h"
#include "Scripts/Game/level/LevelHiddenItems.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/level/LevelObjectives.h"
#include "Scripts/Game/level/LevelSceneLayout.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameFlowTesting.h"
#include "Content/Manifest/services/Analytics.h"
#include "Content/Manifest/services/Progress.h"
#include "Content/Manifest/levels/CakeRace.h"
#include "Content/Manifest/Config.h"
#include "Content/Manifest/menus/FollowUp.h"
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/LevelMusic.h"
#include "Scripts/Game/input/TouchInputController.h"
#include "Scripts/Game/content/AssetBundleCache.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/level/GoalZone.h"
#include "Scripts/Game/level/LevelCommandGate.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/race/CakeRaceTracks.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/collectibles/HiddenItem.h"
#include "Scripts/Game/level/StartMarker.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/results/UnlockHintPopup.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/progress/RemoteTunedValue.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Game/common/TransformSearch.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/counters/FlyToCounter.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/screens/SlotPanel.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/level/Challenge.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/ui/ObjectiveView.h"
#include "Scripts/Game/levelselect/PageDot.h"
#include "Scripts/Game/ui/TwoStateView.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/level/ObjectiveIcons.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Content/Manifest/levels/PartGoals.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Scripts/Game/collectibles/Collectible.h"
#include "Scripts/Game/parts/PartTrigger.h"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace game_level_manager_startup_tests
{
namespace
{
// A mode of ordinary levels that keeps what the level manager forwards to it.
class ForwardRecordingMode : public Cobblecart::StandardGameMode
{
    DO2RUR_CLASS(ForwardRecordingMode, Cobblecart::StandardGameMode)
public:
    DO2RUR_FIELD(Public, std::int32_t, lastValue)
    DO2RUR_FIELD(Public, std::int32_t, valueCalls)
    DO2RUR_FIELD(Public, std::int32_t, callsA)
    DO2RUR_FIELD(Public, std::int32_t, callsB)
    void OnForwardedValue(std::int32_t value) override
    {
        lastValue = value;
        ++valueCalls;
    }
    void OnForwardedCallA() override { ++callsA; }
    void OnForwardedCallB() override { ++callsB; }
    // Set, the mode allows `allowance` parts of every type.
    DO2RUR_FIELD(Public, bool, answersAllowance)
    DO2RUR_FIELD(Public, std::int32_t, allowance)
    std::int32_t GetPartCount(std::int32_t partType) override { return answersAllowance ? allowance : StandardGameMode::GetPartCount(partType); }
    DO2RUR_END
};

// Part triggers that count their two reactions.
class RecordingTrigger : public Cobblecart::PartTrigger
{
    DO2RUR_CLASS(RecordingTrigger, Cobblecart::PartTrigger)
public:
    DO2RUR_FIELD(Public, std::int32_t, reached)
    DO2RUR_FIELD(Public, std::int32_t, resets)
    DO2RUR_FIELD(Public, Cobblecart::BasePart*, lastWanted)
    void OnPartReached(Cobblecart::BasePart* wanted, Cobblecart::BasePart*) override
    {
        ++reached;
        lastWanted = wanted;
    }
    void OnLevelReset() override { ++resets; }
    DO2RUR_END
};

class RecordingSingleTrigger : public Cobblecart::PartTriggerSingle
{
    DO2RUR_CLASS(RecordingSingleTrigger, Cobblecart::PartTriggerSingle)
public:
    DO2RUR_FIELD(Public, std::int32_t, reached)
    void OnPartReached(Cobblecart::BasePart*, Cobblecart::BasePart*) override { ++reached; }
    DO2RUR_END
};
}

DO2RUR_DEFINE(ForwardRecordingMode, "CobblecartTests.dll", "", "ForwardRecordingMode")
DO2RUR_DEFINE(RecordingTrigger, "CobblecartTests.dll", "", "RecordingTrigger")
DO2RUR_DEFINE(RecordingSingleTrigger, "CobblecartTests.dll", "", "RecordingSingleTrigger")

namespace
{
DO2RUR_ASSEMBLY(RegisterLevelManagerTestScripts, "CobblecartTests.dll")
{
    a.Reg<ForwardRecordingMode>().Reg<RecordingTrigger>().Reg<RecordingSingleTrigger>();
}

using namespace flow_testing;

// The machine's parts the level placed itself.
int LockedPartCount(Cobblecart::ContraptionController* machine)
{
    int locked = 0;
    for (int i = 0; i < machine->GetPartCount(); ++i)
        if (Cobblecart::BasePart* part = machine->GetPart(i); part != nullptr && part->Grid().locked)
            ++locked;
    return locked;
}

// The level manager's answers, on the flow suite's booted player.
class GameLevelManagerStartup : public GameFlowStartup
{
protected:
    // A shop panel of the test's own, waiting inactive, that the panel host opens from now on.
    static Cobblecart::ShopPanel* UseTestShopPanel(Cobblecart::PanelHost* host, const char* name)
    {
        auto* shop = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
        shop->SetActive(false);
        host->panelObject = shop;
        return Cobblecart::AddComponentTo<Cobblecart::ShopPanel>(shop);
    }
    // The first level once more without the machine its last run kept, so that its tray holds
    // all its parts.
    static Cobblecart::LevelManager* LoadFirstLevelWithoutKeptMachine(Cobblecart::LevelManager* level)
    {
        Cobblecart::GameMode* mode = level->get_GameMode();
        std::filesystem::remove(Cobblecart::ContraptionFiles::GetPathForKey(Text(mode->GetSlotSaveName())));
        Cobblecart::GameProgress::SetInt(Text(mode->GetSlotProgressKey(0)), 0);
        return LoadLevel(0);
    }

    // The level's command sent, and two frames.
    static bool Command(std::int32_t code)
    {
        return s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {code}); }) && s_Harness->Frames(2);
    }

    static void SetUpTestSuite()
    {
        s_RegisterMore = &RegisterLevelManagerTestScripts;
        // Its checks look at the game's objects, never at their pictures.
        s_Undrawn = true;
        GameFlowStartup::SetUpTestSuite();
    }
};
}

// The level manager passes the game's other calls on to its mode unchanged.
TEST_F(GameLevelManagerStartup, TheLevelManagerForwardsItsThreeCallsToTheGameMode)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    ForwardRecordingMode* mode = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        mode = plat::do2rur::New<ForwardRecordingMode>(level);
        Cobblecart::GameMode::InstallOn(level, mode);
    }));
    const struct
    {
        std::function<void()> call;
        std::int32_t lastValue, valueCalls, callsA, callsB;
    } cases[] = {
        {[&] { level->ForwardToGameMode1(7); }, 7, 1, 0, 0},
        {[&] { level->ForwardToGameMode1(-3); }, -3, 2, 0, 0},
        {[&] { level->ForwardToGameMode2(); }, -3, 2, 1, 0},
        {[&] { level->ForwardToGameMode3(); }, -3, 2, 1, 1},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step(c.call));
        EXPECT_EQ(c.lastValue, mode->lastValue);
        EXPECT_EQ(c.valueCalls, mode->valueCalls);
        EXPECT_EQ(c.callsA, mode->callsA);
        EXPECT_EQ(c.callsB, mode->callsB);
    }
    // The next test starts on a fresh level.
    ASSERT_NE(nullptr, LoadLevel(0));
}

// While the game plays, the level's allowance of a part type is its game mode's answer; the play
// modes answer from the level's own allowances, first entry of the type first.
TEST_F(GameLevelManagerStartup, WhilePlayingTheLevelsPartAllowanceIsItsGameModesAnswer)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    ASSERT_NE(nullptr, level->partAllowances);
    ASSERT_GT(level->partAllowances->Length(), 0);
    Cobblecart::PartAllowance* first = (*level->partAllowances)[0];
    ASSERT_NE(nullptr, first);
    constexpr std::int32_t kOfferedByNone = -5;
    EXPECT_EQ(first->count, level->GetPartAllowance(first->partType));
    EXPECT_EQ(0, level->GetPartAllowance(kOfferedByNone));
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* mode = plat::do2rur::New<ForwardRecordingMode>(level);
        Cobblecart::GameMode::InstallOn(level, mode);
        mode->answersAllowance = true;
        mode->allowance = first->count + 4;
    }));
    EXPECT_EQ(first->count + 4, level->GetPartAllowance(first->partType));
    EXPECT_EQ(first->count + 4, level->GetPartAllowance(kOfferedByNone));
    // The next test starts on a fresh level.
    ASSERT_NE(nullptr, LoadLevel(0));
}

// A closed reward panel, with the seventh switch on, keeps whether the level UI's reward screen
// was up and hides the level UI while the shop panel it opens is up; with the switch off nothing
// happens.
TEST_F(GameLevelManagerStartup, AClosedRewardPanelHidesTheLevelUiWhileTheShopPanelItOpensIsUp)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Cobblecart::GameStateScreens* ui = level->get_LevelUi();
    ASSERT_NE(nullptr, ui);
    Cobblecart::PanelHost* host = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    ASSERT_NE(nullptr, host);
    ZizavEngine::GameObject* hostPanel = host->panelObject;
    const ZizavEngine::Vector3 hostAt = host->get_transform()->get_position();
    const bool flag7 = Cobblecart::GameConfig::get_Flag7();
    Cobblecart::ShopPanel* panel = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { panel = UseTestShopPanel(host, "RewardTestShop"); }));
    ZizavEngine::GameObject* rewardScreen = ui->GetScreen(6);
    ASSERT_NE(nullptr, rewardScreen);
    const struct
    {
        bool flag7;
        bool rewardShown;
        bool opens;
    } cases[] = {{false, true, false}, {true, true, true}, {true, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.flag7 << " " << c.rewardShown);
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameConfig::get_Settings()->Flag7 = c.flag7;
            const bool shown = rewardScreen->get_activeSelf();
            rewardScreen->SetActive(c.rewardShown);
            level->OnRewardPanelClosed(System::String::New("CoinsPage"));
            rewardScreen->SetActive(shown);
        }));
        EXPECT_EQ(c.opens && c.rewardShown, Cobblecart::LevelOverlay::get_RewardPanelFlag(level));
        EXPECT_EQ(c.opens, panel->get_gameObject()->get_activeSelf());
        EXPECT_EQ(!c.opens, ui->get_gameObject()->get_activeSelf());
        ASSERT_TRUE(s_Harness->Step([&] { panel->Close(); }));
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_TRUE(ui->get_gameObject()->get_activeSelf());
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameConfig::get_Settings()->Flag7 = flag7;
        ZizavEngine::Object::Destroy(panel->get_gameObject());
        host->panelObject = hostPanel;
        host->get_transform()->set_position(hostAt);
    }));
}

// A power-up's offer opens the shop panel at the choice's page with the level UI hidden; its close
// brings the level UI back and sets the slot panel's first slot hidden and active. The kiosk text
// opens nothing.
TEST_F(GameLevelManagerStartup, AChoicesOfferHidesTheLevelUiUntilItsPanelClosesAndResetsTheFirstSlot)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Cobblecart::GameStateScreens* ui = level->get_LevelUi();
    ASSERT_NE(nullptr, ui);
    Cobblecart::PanelHost* host = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    ASSERT_NE(nullptr, host);
    ZizavEngine::GameObject* hostPanel = host->panelObject;
    Cobblecart::SlotPanel* slots = nullptr;
    Cobblecart::ShopPanel* panel = nullptr;
    System::String* text2 = Cobblecart::GameConfig::get_Settings()->Text2;
    ASSERT_TRUE(s_Harness->Step([&] {
        panel = UseTestShopPanel(host, "ChoiceTestShop");
        slots = Cobblecart::SlotPanel::get_Instance();
    }));
    ASSERT_NE(nullptr, slots);
    const struct
    {
        const char* text2;
        bool opens;
    } cases[] = {{Manifest::Config::kText2FixedValue, false}, {"", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text2);
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameConfig::get_Settings()->Text2 = System::String::New(c.text2);
            slots->SetSlotState(0, true, false);
            level->OpenPanelForChoice(Manifest::Level::kFirstOfferChoice + 1);
        }));
        EXPECT_EQ(c.opens, panel->get_gameObject()->get_activeSelf());
        EXPECT_EQ(!c.opens, ui->get_gameObject()->get_activeSelf());
        EXPECT_TRUE(slots->GetSlotShown(0));
        if (!c.opens)
            continue;
        ASSERT_TRUE(s_Harness->Step([&] { panel->Close(); }));
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_TRUE(ui->get_gameObject()->get_activeSelf());
        EXPECT_FALSE(slots->GetSlotShown(0));
        EXPECT_TRUE(slots->GetSlotActive(0));
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameConfig::get_Settings()->Text2 = text2;
        ZizavEngine::Object::Destroy(panel->get_gameObject());
        host->panelObject = hostPanel;
    }));
}

// The level finds the data set's goal by its tag; a scene without it has none.
namespace
{
// The live machines of the scene.
std::vector<Cobblecart::ContraptionController*> LiveMachines()
{
    std::vector<Cobblecart::ContraptionController*> found;
    plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::ContraptionController>());
    for (std::int32_t i = 0; all != nullptr && i < all->Length(); ++i)
        if (auto* machine = plat::do2rur::As<Cobblecart::ContraptionController>((*all)[i]);
            Cobblecart::IsAlive(machine) && machine->get_gameObject()->get_activeInHierarchy())
            found.push_back(machine);
    return found;
}
}

// The mode makes the machine: from the catalogue's machine prefab at the level's start marker
// (the data set's, then another), and the level keeps that machine; without a prefab the level
// makes a bare one at the same place. Either way the level has one machine.
TEST_F(GameLevelManagerStartup, TheModeMakesTheMachineFromTheCataloguesPrefabAtTheStartMarker)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Cobblecart::GameMode* mode = level->get_GameMode();
    ASSERT_NE(nullptr, mode);
    ASSERT_TRUE(Cobblecart::IsAlive(mode->startMarker));
    const ZizavEngine::Vector3 origin = level->get_GridOrigin();
    const ZizavEngine::Vector3 marker = mode->startMarker->get_transform()->get_position();
    EXPECT_FLOAT_EQ(origin.x, marker.x);
    EXPECT_FLOAT_EQ(origin.y, marker.y);
    std::vector<Cobblecart::ContraptionController*> machines = LiveMachines();
    ASSERT_EQ(1u, machines.size());
    EXPECT_EQ(level->get_Contraption(), machines[0]);
    EXPECT_EQ(mode->contraption, machines[0]);
    EXPECT_EQ(Manifest::Level::kContraption, Text(machines[0]->get_gameObject()->get_name()));
    Cobblecart::LevelCatalog* catalog = Flow()->get_LevelData();
    ZizavEngine::GameObject* dataSetPrefab = catalog->contraptionPrefab;
    ASSERT_TRUE(Cobblecart::IsAlive(dataSetPrefab));
    EXPECT_EQ(Manifest::Level::kContraption, Text(dataSetPrefab->get_name()));
    EXPECT_FALSE(dataSetPrefab->get_activeSelf());
    EXPECT_NE(dataSetPrefab, machines[0]->get_gameObject());

    ZizavEngine::GameObject* prefab = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        prefab = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("MadeMachine"));
        prefab->SetActive(false);
        Cobblecart::AddComponentTo<Cobblecart::ContraptionController>(prefab);
        ZizavEngine::Object::DontDestroyOnLoad(prefab);
        catalog->contraptionPrefab = prefab;
    }));
    level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    mode = level->get_GameMode();
    ASSERT_NE(nullptr, mode);
    machines = LiveMachines();
    ASSERT_EQ(1u, machines.size());
    EXPECT_EQ("MadeMachine", Text(machines[0]->get_gameObject()->get_name()));
    EXPECT_NE(prefab, machines[0]->get_gameObject());
    EXPECT_EQ(machines[0], level->get_Contraption());
    EXPECT_EQ(machines[0], mode->contraption);
    const ZizavEngine::Vector3 at = machines[0]->get_transform()->get_position();
    EXPECT_FLOAT_EQ(marker.x, at.x);
    EXPECT_FLOAT_EQ(marker.y, at.y);
    // The build screen works on the made machine.
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] {
        catalog->contraptionPrefab = nullptr;
        ZizavEngine::Object::Destroy(prefab);
    }));

    // Without a prefab: the level's bare machine at the same place.
    level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    machines = LiveMachines();
    ASSERT_EQ(1u, machines.size());
    EXPECT_EQ(machines[0], level->get_Contraption());
    EXPECT_EQ(Manifest::Level::kContraption, Text(machines[0]->get_gameObject()->get_name()));
    EXPECT_FLOAT_EQ(marker.x, machines[0]->get_transform()->get_position().x);
    EXPECT_FLOAT_EQ(marker.y, machines[0]->get_transform()->get_position().y);
    ASSERT_TRUE(s_Harness->Step([&] { catalog->contraptionPrefab = dataSetPrefab; }));
}

TEST_F(GameLevelManagerStartup, TheLevelFindsItsGoalByItsTag)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Transform* goal = Cobblecart::LevelManager::FindGoalTransform();
        ASSERT_NE(nullptr, goal);
        // The tagged goal is the level's goal view.
        EXPECT_EQ(Cobblecart::LevelSceneLayout::Of(level)->goalView->get_transform(), goal);
        goal->get_gameObject()->SetActive(false);
        EXPECT_EQ(nullptr, Cobblecart::LevelManager::FindGoalTransform());
        goal->get_gameObject()->SetActive(true);
    }));
}

// A level scene plays the catalogue's music entry its marker object picks, looping under the
// level, until the level stops it; without a marker it plays none.
TEST_F(GameLevelManagerStartup, TheMusicMarkerPicksTheLevelsLoopingMusicAndTheLevelStopsIt)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(nullptr, Cobblecart::LevelMusic::get_MusicSource(*level));
    Cobblecart::LevelCatalog* catalog = Flow()->get_LevelData();
    plat::do2rur::Array<ZizavEngine::AudioSource*>* saved = catalog->levelMusic;
    // Two sound prefabs of the catalogue, which outlives the level scenes.
    ZizavEngine::AudioSource* second = catalog->sharedContent->unlockPanelSound;
    ZizavEngine::AudioSource* seventh = catalog->sharedContent->placePanelSound;
    ASSERT_TRUE(Cobblecart::IsAlive(second));
    ASSERT_TRUE(Cobblecart::IsAlive(seventh));
    ASSERT_NE(second, seventh);
    // They are short sounds: made to loop here as music is, so that a slow frame cannot let one
    // end before it is looked at.
    const bool secondLoops = second->get_loop();
    const bool seventhLoops = seventh->get_loop();
    ASSERT_TRUE(s_Harness->Step([&] {
        second->set_loop(true);
        seventh->set_loop(true);
    }));
    const struct
    {
        const char* marker;
        ZizavEngine::AudioSource* track;
    } cases[] = {{Manifest::Level::kMusicMarkers[1], second}, {Manifest::Level::kMusicMarkers[7], seventh}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.marker);
        ZizavEngine::GameObject* marker = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            catalog->levelMusic = plat::do2rur::NewArray<ZizavEngine::AudioSource*>(7);
            (*catalog->levelMusic)[1] = second;
            (*catalog->levelMusic)[6] = seventh;
            marker = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(c.marker));
            ZizavEngine::Object::DontDestroyOnLoad(marker);
        }));
        level = LoadLevel(0);
        ASSERT_NE(nullptr, level);
        ZizavEngine::GameObject* music = Cobblecart::LevelMusic::get_MusicSource(*level);
        ASSERT_TRUE(Cobblecart::IsAlive(music));
        auto* source = Cobblecart::GetComponentOf<ZizavEngine::AudioSource>(music);
        ASSERT_NE(nullptr, source);
        EXPECT_EQ(c.track->get_clip(), source->get_clip());
        EXPECT_TRUE(source->get_isPlaying());
        EXPECT_EQ(level->get_transform(), music->get_transform()->get_parent());
        ASSERT_TRUE(s_Harness->Step([&] { level->StopMusic(); }));
        ASSERT_TRUE(s_Harness->Frames(120));
        EXPECT_FALSE(source->get_isPlaying());
        ASSERT_TRUE(s_Harness->Step([&] {
            ZizavEngine::Object::Destroy(marker);
            catalog->levelMusic = saved;
        }));
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        second->set_loop(secondLoops);
        seventh->set_loop(seventhLoops);
    }));
}

// The next level's unlock check follows the flow: an episode level asks about the next episode
// level, a sequence level about the next key's place in the catalogue's sequence.
TEST_F(GameLevelManagerStartup, TheNextLevelUnlockCheckAsksAboutTheLevelTheFlowGoesToNext)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Cobblecart::LevelCatalog* catalog = Flow()->get_LevelData();
    plat::do2rur::Array<Cobblecart::LevelRecord*>* savedSequence = catalog->sequenceLevels;
    const bool savedSequenceFlag = level->isSequenceLevel;
    const bool savedFlag11 = Cobblecart::GameConfig::get_Settings()->Flag11;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The sequence's first key is where the flow goes after a key it does not list.
        auto* record = plat::do2rur::New<Cobblecart::LevelRecord>();
        record->name = Flow()->GetNextSequenceKey();
        catalog->sequenceLevels = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(1);
        (*catalog->sequenceLevels)[0] = record;
    }));
    const struct
    {
        bool flag11;
        bool sequence;
        bool unlocks;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameConfig::get_Settings()->Flag11 = c.flag11;
            level->isSequenceLevel = c.sequence;
            EXPECT_EQ(c.unlocks, Cobblecart::LevelManager::CheckNextLevelUnlock(level)) << c.flag11 << " " << c.sequence;
        }));
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameConfig::get_Settings()->Flag11 = savedFlag11;
        level->isSequenceLevel = savedSequenceFlag;
        catalog->sequenceLevels = savedSequence;
    }));
}

// The unlock check of a sequence level (episode -1) reads the completion of the sequence records'
// base names, and a sequence level's index counts one further into the fives: it has no bonus
// place before it, so the level before index 5 is index 4.
TEST_F(GameLevelManagerStartup, TheUnlockCheckOfASequenceLevelLooksAtTheSequenceLevelJustBeforeIt)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelCatalog* catalog = Flow()->get_LevelData();
    ASSERT_NE(nullptr, catalog);
    constexpr int kCount = 7;
    plat::do2rur::Array<Cobblecart::LevelRecord*>* savedSequence = catalog->sequenceLevels;
    const bool savedFlag11 = Cobblecart::GameConfig::get_Settings()->Flag11;
    const auto doneKey = [](int k, bool byKey) {
        return std::string(byKey ? "SequenceCheck" : "SequenceCheckLevel") + std::to_string(k) + Manifest::Progress::kCompletedSuffix;
    };
    const auto clear = [&] {
        for (int k = 0; k < kCount; ++k)
        {
            Cobblecart::GameProgress::DeleteKey(doneKey(k, false));
            Cobblecart::GameProgress::DeleteKey(doneKey(k, true));
        }
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        catalog->sequenceLevels = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(kCount);
        for (int k = 0; k < kCount; ++k)
        {
            auto* record = plat::do2rur::New<Cobblecart::LevelRecord>();
            record->name = System::String::New(("SequenceCheck" + std::to_string(k)).c_str());
            record->assetPath = System::String::New(("Levels/SequenceCheckLevel" + std::to_string(k) + "_data").c_str());
            (*catalog->sequenceLevels)[k] = record;
        }
    }));
    const struct
    {
        bool flag11;
        int level;
        std::vector<int> done;
        bool byKey;
        bool unlocks;
    } cases[] = {
        {true, 0, {}, false, true},
        {false, 0, {}, false, false},
        {true, 1, {}, false, false},
        {true, 2, {1}, false, false}, // open by the first rule
        {true, 4, {3}, false, false}, // the bonus place of the fives
        {true, 5, {4}, false, true},  // held, the level before it finished
        {false, 5, {4}, false, false},
        {true, 5, {3}, false, false}, // index 3 is not the level before 5 here
        {true, 5, {4}, true, false},  // finished under the record's key, not its base name
        {true, 6, {5}, false, true},
        {true, 6, {5, 6}, false, false},            // already finished
        {true, kCount, {kCount - 1}, false, false}, // past the sequence
    };
    Cobblecart::GameConfig::get_Settings()->Flag11 = true;
    EXPECT_FALSE(Cobblecart::GameProgress::GetFlagA());
    for (const auto& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            clear();
            for (int k : c.done)
                Cobblecart::GameProgress::SetInt(doneKey(k, c.byKey), 1);
            Cobblecart::GameConfig::get_Settings()->Flag11 = c.flag11;
            EXPECT_EQ(c.unlocks, Cobblecart::LevelManager::CheckLevelUnlock(-1, c.level))
                << c.flag11 << " level " << c.level << " done " << c.done.size() << " by key " << c.byKey;
        }));
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        clear();
        Cobblecart::GameConfig::get_Settings()->Flag11 = savedFlag11;
        catalog->sequenceLevels = savedSequence;
    }));
}

// The level answers for the game mode's values: its positions and row masks as the mode keeps
// them, and its objects, or the level's own where the mode has none (a destroyed object counts
// as none for the first two).
TEST_F(GameLevelManagerStartup, TheLevelAnswersTheGameModesValuesOrItsOwnFallbacks)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Cobblecart::GameMode* mode = level->get_GameMode();
    ASSERT_NE(nullptr, mode);
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(mode->referenceA, level->GetGameModeReferenceA());
        EXPECT_EQ(mode->slot, level->GetGameModeFlag());
        const auto object = [](const char* name) { return plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name)); };
        ZizavEngine::GameObject* own[] = {object("OwnA"), object("OwnB"), object("OwnC")};
        ZizavEngine::GameObject* given[] = {object("GivenA"), object("GivenB"), object("GivenC")};
        ZizavEngine::GameObject* gone = object("Gone");
        ZizavEngine::Object::DestroyImmediate(gone, false);
        level->fallbackObjectA = own[0];
        level->fallbackObjectB = own[1];
        level->fallbackObjectC = own[2];
        const struct
        {
            ZizavEngine::Object* modeA;
            ZizavEngine::Object* modeB;
            ZizavEngine::Object* modeC;
            ZizavEngine::Object* a;
            ZizavEngine::Object* b;
            ZizavEngine::Object* c;
        } cases[] = {
            {nullptr, nullptr, nullptr, own[0], own[1], own[2]},
            {given[0], given[1], given[2], given[0], given[1], given[2]},
            {gone, gone, gone, own[0], own[1], gone},
        };
        for (const auto& c : cases)
        {
            mode->overrideObjectA = c.modeA;
            mode->overrideObjectB = c.modeB;
            mode->referenceB = c.modeC;
            EXPECT_EQ(c.a, level->GetGameModeObjectA());
            EXPECT_EQ(c.b, level->GetGameModeObjectB());
            EXPECT_EQ(c.c, level->GetGameModeObjectC());
        }
        mode->positionA = ZizavEngine::Vector3 {1.0f, 2.0f, 3.0f};
        mode->positionB = ZizavEngine::Vector3 {4.0f, 5.0f, 6.0f};
        mode->positionC = ZizavEngine::Vector3 {7.0f, 8.0f, 9.0f};
        EXPECT_EQ(5.0f, level->GetGameModeVectorB().y);
        EXPECT_EQ(9.0f, level->GetGameModeVectorC().z);
        EXPECT_EQ(1.0f, level->GetGameModeVectorA().x);
        mode->overrideObjectA = nullptr;
        mode->overrideObjectB = nullptr;
        mode->referenceB = nullptr;
        level->fallbackObjectA = nullptr;
        level->fallbackObjectB = nullptr;
        level->fallbackObjectC = nullptr;
    }));
}

// The shipped level object holds the level's settings with their defaults: what the level data
// leaves alone comes through the data tool and the scene's loading unchanged.
TEST_F(GameLevelManagerStartup, TheShippedLevelHoldsItsSettingsWithTheirDefaults)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    const struct
    {
        const char* name;
        float value;
        float expected;
    } cases[] = {
        {"levelVariant", float(level->levelVariant), 1.0f},
        {"buildCameraOffset.x", level->buildCameraOffset.x, 0.0f},
        {"buildCameraOffset.z", level->buildCameraOffset.z, -10.0f},
        {"gizmoStartOffsetX", level->gizmoStartOffsetX, 0.0f},
        {"gizmoStartDistance", level->gizmoStartDistance, -7.0f},
        {"gizmoGoalOffsetY", level->gizmoGoalOffsetY, 0.0f},
        {"gizmoGoalDistance", level->gizmoGoalDistance, -10.0f},
        {"settingA", level->settingA, 2.0f},
        {"settingB", level->settingB, 15.0f},
        {"settingC", level->settingC, 5.0f},
        {"settingD", level->settingD, 3.0f},
        {"settingE", level->settingE, 1.5f},
        {"customFlightTime", level->customFlightTime, 0.03f},
        {"customRigTime", level->customRigTime, 0.2f},
        {"hiddenItemCount", float(level->hiddenItemCount), -1.0f},
        {"extraValue", float(level->get_ExtraValue()), 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.expected, c.value) << c.name;
    const struct
    {
        const char* name;
        bool value;
        bool expected;
    } flags[] = {
        {"levelFlag1", level->get_LevelFlag1(), false},
        {"levelFlag2", level->get_LevelFlag2(), false},
        {"levelFlag3", level->get_LevelFlag3(), false},
        {"levelFlag5", level->get_LevelFlag5(), true},
        {"allowFeature1", level->allowFeature1, true},
        {"allowFeature2", level->allowFeature2, true},
        {"allowFeature3", level->allowFeature3, true},
    };
    for (const auto& f : flags)
        EXPECT_EQ(f.expected, f.value) << f.name;
}

// Each counter report is followed by the report of the shop choice it stands for, with the
// panel host's answer for it and the level; a counter E report with everything done reports the
// fixed milestone instead.
TEST_F(GameLevelManagerStartup, EachCounterReportIsFollowedByTheReportOfItsChoice)
{
    namespace Names = Manifest::Analytics;
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    ASSERT_NE(nullptr, Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance());
    Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
    ASSERT_NE(nullptr, flow);
    const std::string levelName = Text(flow->GetCurrentLevelName());
    auto* settings = Cobblecart::GameConfig::get_Settings();
    const bool analytics = settings->AnalyticsEnabled;
    settings->AnalyticsEnabled = true;
    const struct
    {
        std::function<void()> report;
        const char* counterEvent;
        const char* stage;
        std::int32_t choice; // 0: the milestone
    } cases[] = {
        {[&] { level->ReportCounterA(); }, Names::kCounterEvents[0], Names::kPanelChoiceTexts[2][1], 44},
        {[&] { level->ReportCounterB(); }, Names::kCounterEvents[1], Names::kPanelChoiceTexts[2][1], 45},
        {[&] { level->ReportCounterC(); }, Names::kCounterEvents[2], Names::kPanelChoiceTexts[2][1], 46},
        {[&] { level->ReportCounterD(); }, Names::kCounterEvents[3], Names::kPanelChoiceTexts[2][1], 47},
        {[&] { level->ReportCounterE(false); }, Names::kCounterEvents[4], Names::kPanelChoiceTexts[2][1], 43},
        {[&] { level->ReportCounterE(true); }, Names::kCounterEvents[4], Names::kMilestoneFixedPairs[2][1], 0},
    };
    for (const auto& c : cases)
    {
        const size_t before = plat::AnalyticsClient::Shared().Events().size();
        ASSERT_TRUE(s_Harness->Step(c.report));
        const auto& events = plat::AnalyticsClient::Shared().Events();
        ASSERT_EQ(before + 2, events.size()) << c.counterEvent << " " << c.choice;
        EXPECT_EQ(c.counterEvent, events[before].name);
        const auto& fixed = events[before + 1];
        EXPECT_EQ(Names::kFixedEvent, fixed.name);
        EXPECT_EQ(c.stage, fixed.parameters.at(Names::kPanelChoiceTexts[2][0])) << c.choice;
        EXPECT_EQ(levelName, fixed.parameters.at(Names::kLevelKey));
        if (c.choice != 0)
            EXPECT_EQ(Cobblecart::PanelHost::IsSilentInput(c.choice) ? "true" : "false", fixed.parameters.at(Names::kPanelChoiceKey)) << c.choice;
        else
            EXPECT_EQ(0u, fixed.parameters.count(Names::kPanelChoiceKey));
    }
    settings->AnalyticsEnabled = analytics;
}

// The drop command clears the machine and gives the tray its parts back; clearing the run stops
// the running machine, keeps the built one and destroys what the run left behind under its tag.
TEST_F(GameLevelManagerStartup, TheDropCommandEmptiesMachineAndTrayAndClearingTheRunTakesItsLeftovers)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    level = LoadFirstLevelWithoutKeptMachine(level);
    ASSERT_NE(nullptr, level);
    Solution solution;
    std::string error;
    ASSERT_TRUE(ReadSolution(DataFolder(), "Meadow", solution, error)) << error;
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    ASSERT_TRUE(PlaceSolution(level, solution));
    const auto usedSum = [&] {
        int used = 0;
        for (int i = 0; i < tray->GetEntryCount(); ++i)
            used += tray->GetEntryUsed(i);
        return used;
    };
    const int locked = LockedPartCount(machine);
    ASSERT_GT(usedSum(), 0);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandDropParts}); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // The level's own parts stay.
    EXPECT_EQ(locked, machine->GetPartCount());
    EXPECT_EQ(0, usedSum());
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());

    // A run, and something it left behind.
    level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    machine = level->get_Contraption();
    ASSERT_TRUE(PlaceSolution(level, solution));
    bool started = false;
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
    ASSERT_TRUE(started);
    ASSERT_TRUE(s_Harness->Frames(3));
    Cobblecart::GameMode* mode = level->get_GameMode();
    ASSERT_EQ(machine, mode->runningMachine);
    ZizavEngine::GameObject* leftover = nullptr;
    ZizavEngine::GameObject* untagged = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        leftover = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("RunLeftoverTest"));
        leftover->set_tag(System::String::New(Manifest::Level::kRunLeftoverTag));
        untagged = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("RunKeptTest"));
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandClearContraption});
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::IsAlive(leftover));
    EXPECT_TRUE(Cobblecart::IsAlive(untagged));
    EXPECT_EQ(nullptr, mode->runningMachine);
    EXPECT_TRUE(Cobblecart::IsAlive(level->get_Contraption()));
    EXPECT_EQ(static_cast<int>(solution.layout.GetUnits().size()), level->get_Contraption()->GetPartCount());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(untagged); }));
    ASSERT_NE(nullptr, LoadLevel(0));
}

// The first level's own machine (its frame boxes and core) is the level's: the tray counts only
// the player's parts, on a rebuild as on a drop; a drop leaves that machine standing and gives
// every part of the player's back, so the solution is built again from the tray and reaches the
// goal.
TEST_F(GameLevelManagerStartup, AfterADropTheLevelsOwnMachineStandsAndTheSolutionIsBuiltAgainToTheGoal)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    level = LoadFirstLevelWithoutKeptMachine(level);
    ASSERT_NE(nullptr, level);
    Solution solution;
    std::string error;
    ASSERT_TRUE(ReadSolution(DataFolder(), "Meadow", solution, error)) << error;
    Cobblecart::ListContainer own;
    ASSERT_NE(nullptr, level->defaultLayout);
    ASSERT_TRUE(own.FromXml(Text(level->defaultLayout), &error)) << error;
    ASSERT_FALSE(own.GetUnits().empty());
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    const auto ownStands = [&]() -> ::testing::AssertionResult {
        for (const Cobblecart::ContraptionDatasetUnit& unit : own.GetUnits())
        {
            Cobblecart::BasePart* there = machine->FindPartAt(unit.x, unit.y);
            if (there == nullptr || there->partType != unit.partType || !there->Grid().locked)
                return ::testing::AssertionFailure() << "no locked part of type " << unit.partType << " at " << unit.x << "," << unit.y;
        }
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(ownStands());
    std::vector<int> allowances;
    for (int i = 0; i < tray->GetEntryCount(); ++i)
    {
        EXPECT_EQ(0, tray->GetEntryUsed(i)) << tray->GetEntryType(i);
        allowances.push_back(tray->GetEntryCountLimit(i));
    }
    ASSERT_TRUE(PlaceSolution(level, solution));
    // The player's parts, and only they, are counted; a rebuild agrees.
    const auto countsPlayersParts = [&]() -> ::testing::AssertionResult {
        for (int i = 0; i < tray->GetEntryCount(); ++i)
        {
            int placed = 0;
            for (const Cobblecart::ContraptionDatasetUnit& unit : solution.layout.GetUnits())
                placed += unit.partType == tray->GetEntryType(i) ? 1 : 0;
            for (const Cobblecart::ContraptionDatasetUnit& unit : own.GetUnits())
                placed -= unit.partType == tray->GetEntryType(i) ? 1 : 0;
            if (tray->GetEntryUsed(i) != placed)
                return ::testing::AssertionFailure() << "type " << tray->GetEntryType(i) << " used " << tray->GetEntryUsed(i) << ", placed " << placed;
        }
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(countsPlayersParts());
    // The player cannot take the level's parts: an erase with the secondary button and a drag
    // from one leave them where they stand.
    Cobblecart::BasePart* box = machine->FindPartAt(own.GetUnits()[0].x, own.GetUnits()[0].y);
    Cobblecart::BasePart* core = machine->FindPartAt(own.GetUnits().back().x, own.GetUnits().back().y);
    PointerTesting::s_Pointer.position = PointerTesting::ScreenOfCell(own.GetUnits()[0].x, own.GetUnits()[0].y);
    PointerTesting::s_Pointer.secondaryPressed = PointerTesting::s_Pointer.secondaryHeld = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    PointerTesting::s_Pointer.secondaryHeld = false;
    ASSERT_TRUE(s_Harness->Frames(1));
    const ZizavEngine::Vector3 onCore = PointerTesting::ScreenOfCell(own.GetUnits().back().x, own.GetUnits().back().y);
    ASSERT_TRUE(Press(onCore) && MoveTo(ZizavEngine::Vector3 {onCore.x + 150.0f, onCore.y + 150.0f, 0.0f}, 6) && Release());
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(box, machine->FindPartAt(own.GetUnits()[0].x, own.GetUnits()[0].y));
    EXPECT_EQ(core, machine->FindPartAt(own.GetUnits().back().x, own.GetUnits().back().y));
    EXPECT_EQ(static_cast<int>(solution.layout.GetUnits().size()), machine->GetPartCount());
    EXPECT_TRUE(ownStands());
    EXPECT_TRUE(countsPlayersParts());
    ASSERT_TRUE(s_Harness->Step([&] { tray->RebuildTray(); }));
    EXPECT_TRUE(countsPlayersParts());

    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandDropParts}); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(static_cast<int>(own.GetUnits().size()), machine->GetPartCount());
    EXPECT_TRUE(ownStands());
    for (int i = 0; i < tray->GetEntryCount(); ++i)
        EXPECT_EQ(allowances[static_cast<size_t>(i)], tray->GetRemaining(i)) << tray->GetEntryType(i);
    ASSERT_TRUE(PlaceSolution(level, solution));
    EXPECT_TRUE(RunToGoal(level, solution, 2400));
    ASSERT_NE(nullptr, LoadFirstLevelWithoutKeptMachine(level));
}

// A part trigger counts a touch of the running machine only with the wanted part on the machine,
// no ignored pair of tags, and a part of the toucher's piece less than 2.5 units from the wanted
// part; the level's call to put its objects back is its second reaction.
TEST_F(GameLevelManagerStartup, APartTriggerCountsATouchThatTravelsWithTheMachinesWantedPart)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    ASSERT_TRUE(solutiontesting::StartSolutionRun(*s_Harness, level, solution));
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::BasePart* core = machine->FindPartOfType10();
    ASSERT_NE(nullptr, core);
    ASSERT_EQ(nullptr, machine->FindPartOfType(Manifest::PartTypes::kEffectToggle));
    Cobblecart::BasePart* toucher = nullptr;
    for (int i = 0; i < machine->GetPartCount() && toucher == nullptr; ++i)
        if (Cobblecart::BasePart* part = machine->GetPart(i); part != core && Cobblecart::GetComponentOf<ZizavEngine::Collider>(part->get_gameObject()) != nullptr)
            toucher = part;
    ASSERT_NE(nullptr, toucher);
    auto* touching = Cobblecart::GetComponentOf<ZizavEngine::Collider>(toucher->get_gameObject());
    RecordingTrigger* trigger = nullptr;
    RecordingSingleTrigger* single = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        trigger = Cobblecart::AddComponentTo<RecordingTrigger>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestTrigger")));
        single = Cobblecart::AddComponentTo<RecordingSingleTrigger>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestSingleTrigger")));
    }));
    ASSERT_NE(nullptr, trigger);
    ASSERT_NE(nullptr, single);
    struct Case
    {
        const char* name;
        bool single;
        const char* triggerTag;
        const char* touchTag;
        // Set, the toucher is a loose piece of its own this far right of the core.
        float looseAt;
        bool counts;
    };
    const std::string untagged = "Untagged";
    const std::string toucherTag = touching->get_gameObject()->get_tag()->ToUtf8();
    const Case cases[] = {
        {"a part of the core's piece", false, untagged.c_str(), toucherTag.c_str(), 0.0f, true},
        {"no effect toggle on the machine", true, untagged.c_str(), toucherTag.c_str(), 0.0f, false},
        {"the ignored pair of tags", false, Manifest::PartGoals::kGoalTag, Manifest::PartGoals::kIgnoredTag, 0.0f, false},
        {"the trigger's tag alone", false, Manifest::PartGoals::kGoalTag, toucherTag.c_str(), 0.0f, true},
        {"a loose piece within 2.5 of the core", false, untagged.c_str(), toucherTag.c_str(), 2.4f, true},
        {"a loose piece beyond 2.5 of the core", false, untagged.c_str(), toucherTag.c_str(), 2.6f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int before = 0, after = 0;
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::PartTrigger* used = c.single ? static_cast<Cobblecart::PartTrigger*>(single) : trigger;
            used->get_gameObject()->set_tag(System::String::New(c.triggerTag));
            touching->get_gameObject()->set_tag(System::String::New(c.touchTag));
            ZizavEngine::Transform* moved = toucher->get_transform();
            const ZizavEngine::Vector3 place = moved->get_position();
            const std::int32_t piece = toucher->Grid().connectedComponentIndex;
            if (c.looseAt > 0.0f)
            {
                toucher->Grid().connectedComponentIndex = 1000;
                moved->set_position(core->Position() + ZizavEngine::Vector3 {c.looseAt, 0.0f, 0.0f});
            }
            before = c.single ? single->reached : trigger->reached;
            used->CheckTouch(touching);
            after = c.single ? single->reached : trigger->reached;
            toucher->Grid().connectedComponentIndex = piece;
            moved->set_position(place);
            touching->get_gameObject()->set_tag(System::String::New(toucherTag.c_str()));
            used->get_gameObject()->set_tag(System::String::New(untagged.c_str()));
        }));
        EXPECT_EQ(c.counts ? 1 : 0, after - before);
    }
    EXPECT_EQ(core, trigger->lastWanted);
    // Only the level's call to put its objects back is the second reaction.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::LevelEvent>::Send(Cobblecart::LevelEvent {2});
        Cobblecart::TypedEvent<Cobblecart::LevelEvent>::Send(Cobblecart::LevelEvent {1});
    }));
    EXPECT_EQ(1, trigger->resets);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(trigger->get_gameObject());
        ZizavEngine::Object::Destroy(single->get_gameObject());
    }));
    ASSERT_NE(nullptr, LoadLevel(0));
}

// The level's goal is a part trigger: a loose piece of the machine far from its core does not
// reach it, the machine with its core does, and the game mode hears the type of the part that
// touched it.
TEST_F(GameLevelManagerStartup, TheGoalIsAPartTriggerThatTheMachineWithItsCoreReaches)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    ASSERT_TRUE(solutiontesting::StartSolutionRun(*s_Harness, level, solution));
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::BasePart* core = machine->FindPartOfType10();
    ASSERT_NE(nullptr, core);
    Cobblecart::BasePart* toucher = nullptr;
    for (int i = 0; i < machine->GetPartCount() && toucher == nullptr; ++i)
        if (Cobblecart::BasePart* part = machine->GetPart(i); part != core && part->partType != core->partType && Cobblecart::GetComponentOf<ZizavEngine::Collider>(part->get_gameObject()) != nullptr)
            toucher = part;
    ASSERT_NE(nullptr, toucher);
    auto* touching = Cobblecart::GetComponentOf<ZizavEngine::Collider>(toucher->get_gameObject());
    plat::do2rur::Array<ZizavEngine::Object*>* goals = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::GoalZone>());
    ASSERT_TRUE(goals != nullptr && goals->Length() == 1);
    auto* goal = plat::do2rur::As<Cobblecart::PartTrigger>((*goals)[0]);
    ASSERT_NE(nullptr, goal);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Transform* moved = toucher->get_transform();
        const ZizavEngine::Vector3 place = moved->get_position();
        const std::int32_t piece = toucher->Grid().connectedComponentIndex;
        toucher->Grid().connectedComponentIndex = 1000;
        moved->set_position(core->Position() + ZizavEngine::Vector3 {10.0f, 0.0f, 0.0f});
        goal->CheckTouch(touching);
        toucher->Grid().connectedComponentIndex = piece;
        moved->set_position(place);
    }));
    EXPECT_FALSE(level->get_GoalReachedFlag());
    EXPECT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    for (int frame = 0; frame < 2400 && level->get_GameState() == Cobblecart::GameState::Running; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(Cobblecart::GameState::GoalReached, level->get_GameState());
    System::Collections::Generic::List<std::int32_t>* reachedTypes = level->get_CollectedPartTypes();
    ASSERT_GE(reachedTypes->Count(), 1);
    for (std::int32_t i = 0; i < reachedTypes->Count(); ++i)
        EXPECT_NE(nullptr, machine->FindPartOfType((*reachedTypes)[i])) << (*reachedTypes)[i];
    ASSERT_NE(nullptr, LoadLevel(0));
}

// A stored layout built by the game mode takes its parts from the tray: each placed part is
// counted as used, as the tray's rebuild counts it, and a layout never takes more than the tray
// holds, so a part type at its limit cannot be placed again.
TEST_F(GameLevelManagerStartup, AStoredLayoutTakesItsPartsFromTheTrayUpToEachLimit)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    level = LoadFirstLevelWithoutKeptMachine(level);
    ASSERT_NE(nullptr, level);
    Solution solution;
    std::string error;
    ASSERT_TRUE(ReadSolution(DataFolder(), "Meadow", solution, error)) << error;
    Cobblecart::GameMode* mode = level->get_GameMode();
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    const auto usedCounts = [&] {
        std::vector<int> used;
        for (int i = 0; i < tray->GetEntryCount(); ++i)
            used.push_back(tray->GetEntryUsed(i));
        return used;
    };
    const auto countsStanding = [&]() -> ::testing::AssertionResult {
        for (int i = 0; i < tray->GetEntryCount(); ++i)
            if (tray->GetEntryUsed(i) != machine->CountUnlockedPartsOfType(tray->GetEntryType(i)))
                return ::testing::AssertionFailure() << "type " << tray->GetEntryType(i) << " used " << tray->GetEntryUsed(i) << ", standing "
                                                     << machine->CountUnlockedPartsOfType(tray->GetEntryType(i));
        return ::testing::AssertionSuccess();
    };
    const int locked = LockedPartCount(machine);
    ASSERT_TRUE(s_Harness->Step([&] { mode->BuildFromLayout(solution.layout); }));
    ASSERT_EQ(static_cast<int>(solution.layout.GetUnits().size()), machine->GetPartCount());
    ASSERT_GT(machine->GetPartCount(), locked);
    EXPECT_TRUE(countsStanding());
    const std::vector<int> built = usedCounts();
    ASSERT_TRUE(s_Harness->Step([&] { tray->RebuildTray(); }));
    EXPECT_EQ(built, usedCounts());

    // The entry nearest its limit, and free cells for one part more than it still holds.
    int entry = 0;
    for (int i = 1; i < tray->GetEntryCount(); ++i)
        if (tray->GetRemaining(i) < tray->GetRemaining(entry))
            entry = i;
    const int type = tray->GetEntryType(entry);
    const int remaining = tray->GetRemaining(entry);
    ASSERT_GE(remaining, 0);
    Cobblecart::ListContainer more;
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < level->get_GridRows() && static_cast<int>(cells.size()) <= remaining; ++y)
        for (int x = level->get_GridMinColumn(); x <= level->get_GridMaxColumn() && static_cast<int>(cells.size()) <= remaining; ++x)
            if (level->IsCellBuildable(x, y) && machine->FindPartAt(x, y) == nullptr && machine->CanPlaceAt(x, y, Cobblecart::LevelPartPrefabs(*level).PrefabFor(type)))
            {
                cells.emplace_back(x, y);
                more.AddUnit(x, y, type, 0, 0, false);
            }
    ASSERT_EQ(static_cast<size_t>(remaining + 1), cells.size());
    const int before = machine->GetPartCount();
    ASSERT_TRUE(s_Harness->Step([&] { mode->BuildFromLayout(more); }));
    EXPECT_EQ(before + remaining, machine->GetPartCount());
    EXPECT_EQ(0, tray->GetRemaining(entry)) << type;
    EXPECT_EQ(nullptr, machine->FindPartAt(cells.back().first, cells.back().second));
    EXPECT_TRUE(countsStanding());
    bool placed = true;
    ASSERT_TRUE(s_Harness->Step([&] { placed = tray->TryPlaceFromTray(cells.back().first, cells.back().second, entry); }));
    EXPECT_FALSE(placed) << type;
    EXPECT_EQ(before + remaining, machine->GetPartCount());
    ASSERT_NE(nullptr, LoadFirstLevelWithoutKeptMachine(level));
}

// A custom level keeps a machine per save slot: switching keeps the current one under its slot's
// names (a power-up it carries goes back to its stock first), clears the machine and builds the
// new slot's, or none; slot 0's names are the level's own, as an episode level's are.
TEST_F(GameLevelManagerStartup, ACustomLevelsSlotsKeepAMachineEachAndSwitchingGivesAPowerUpBack)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    level = LoadFirstLevelWithoutKeptMachine(level);
    ASSERT_NE(nullptr, level);
    Cobblecart::GameMode* mode = level->get_GameMode();
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    const std::string name = Text(Cobblecart::LevelSetup::Of(level)->GetLevelName());
    // An episode level has one slot's names whatever the slot.
    EXPECT_EQ(name, Text(mode->GetSlotSaveName()));
    EXPECT_EQ(name + Manifest::Progress::kLayoutSuffix, Text(mode->GetSlotProgressKey(2)));
    ASSERT_TRUE(s_Harness->Step([&] { flow->EnterCustomLevels(); }));
    ASSERT_TRUE(Cobblecart::LevelFlowManager::IsPlayingCustomLevel());
    const struct
    {
        int slot;
        std::string saveName, key;
    } names[] = {
        {0, name, name + Manifest::Progress::kLayoutSuffix},
        {1, name + Manifest::Progress::kSlotSaveInfix + "1", name + Manifest::Progress::kSlotKeyInfix + "1"},
        {2, name + Manifest::Progress::kSlotSaveInfix + "2", name + Manifest::Progress::kSlotKeyInfix + "2"},
    };
    for (const auto& n : names)
    {
        mode->slot = n.slot;
        EXPECT_EQ(n.saveName, Text(mode->GetSlotSaveName())) << n.slot;
        EXPECT_EQ(n.key, Text(mode->GetSlotProgressKey(n.slot))) << n.slot;
        std::filesystem::remove(Cobblecart::ContraptionFiles::GetPathForKey(n.saveName));
        Cobblecart::GameProgress::SetInt(n.key, 0);
    }
    mode->slot = 0;
    Solution solution;
    std::string error;
    ASSERT_TRUE(ReadSolution(DataFolder(), "Meadow", solution, error)) << error;
    ASSERT_TRUE(PlaceSolution(level, solution));
    const int placed = machine->GetPartCount();
    const int locked = LockedPartCount(machine);
    const auto usedSum = [&] {
        int used = 0;
        for (int i = 0; i < tray->GetEntryCount(); ++i)
            used += tray->GetEntryUsed(i);
        return used;
    };
    ASSERT_GT(usedSum(), 0);
    // Back on a slot, the tray counts every part of the player's standing, as its rebuild does.
    const int used = placed - locked;
    const std::int32_t stock = Cobblecart::GameProgress::GetCounter(0);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetCounter(0, 1);
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandPowerUpA});
    }));
    ASSERT_TRUE(machine->HasPowerUp(Cobblecart::ContraptionController::kPowerUpA));
    ASSERT_EQ(0, Cobblecart::GameProgress::GetCounter(0));

    const struct
    {
        int command;
        int slot;
        int parts;
        int used;
    } steps[] = {
        {Cobblecart::kCommandSlot0 + 1, 1, locked, 0},
        {Cobblecart::kCommandSlot0, 0, placed, used},
        {Cobblecart::kCommandSlot2, 2, locked, 0},
        {Cobblecart::kCommandSlot0, 0, placed, used},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(::testing::Message() << "command " << step.command);
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({step.command}); }));
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(step.slot, mode->slot);
        EXPECT_EQ(step.parts, machine->GetPartCount());
        EXPECT_EQ(step.used, usedSum());
        // The power-up went back to its stock as the first slot was left, once.
        EXPECT_FALSE(machine->HasPowerUp(Cobblecart::ContraptionController::kPowerUpA));
        EXPECT_EQ(1, Cobblecart::GameProgress::GetCounter(0));
    }
    for (const auto& n : names)
    {
        EXPECT_TRUE(mode->HasSlotData(n.slot)) << n.slot;
        EXPECT_TRUE(std::filesystem::exists(Cobblecart::ContraptionFiles::GetPathForKey(n.saveName))) << n.slot;
    }
    Cobblecart::ListContainer kept;
    ASSERT_EQ(Cobblecart::ContraptionFiles::LoadResult::kLoaded, Cobblecart::ContraptionFiles::LoadDataset(name, kept));
    EXPECT_EQ(static_cast<size_t>(placed), kept.GetUnits().size());
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetCounter(0, stock);
        flow->EnterEpisode(0);
    }));
    ASSERT_NE(nullptr, LoadLevel(0));
}

// Under the counted lock rule the episode opens five regular levels; three stars on the highest
// open one (the sixth level) and its next button raise the open-level counter and load the level
// after it. With fewer stars the next button shows the unlock hint, keeps the level locked and
// goes back to the episode's levels.
TEST_F(GameLevelManagerStartup, ThreeStarsOnTheHighestOpenLevelOpenTheNextOneUnderTheCountedRule)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::get_Settings();
    ASSERT_NE(nullptr, config);
    constexpr int kHighestOpen = 5;
    constexpr int kNext = 6;
    const std::string name = Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, kHighestOpen));
    struct Restore
    {
        Cobblecart::GameConfigData* config;
        bool flag8;
        bool flag11;
        bool unlockAll;
        std::int32_t count;
        std::string name;
        std::int32_t stars;
        ~Restore()
        {
            Cobblecart::GameProgress::SetStars(name, stars);
            config->Flag8 = flag8;
            config->Flag11 = flag11;
            Cobblecart::GameProgress::SetFlagA(unlockAll);
            Cobblecart::GameProgress::SetOpenLevelCount(0, count);
            Cobblecart::GameProgress::DeleteKey(Manifest::Progress::kLockedLevelKey);
        }
    } restore {config, config->Flag8, config->Flag11, Cobblecart::GameProgress::GetFixedFlag(),
        Cobblecart::GameProgress::GetOpenLevelCount(0), name, Cobblecart::GameProgress::GetStars(name)};
    // Back from a level goes to the episode's levels, not to a scene an earlier test named.
    System::String* returnScene = flow->returnSceneName;
    flow->returnSceneName = nullptr;
    config->Flag8 = true;
    config->Flag11 = true;
    Cobblecart::GameProgress::SetFlagA(false);
    ASSERT_FALSE(Cobblecart::GameProgress::GetFlagD());
    const struct
    {
        int stars;
        bool opens;
    } cases[] = {{3, true}, {2, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.stars << " stars");
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameProgress::SetOpenLevelCount(0, 6);
            Cobblecart::GameProgress::SetStars(name, 0);
            Cobblecart::GameProgress::DeleteKey(Manifest::Progress::kLockedLevelKey);
        }));
        // Ordinals 1 to 5 open (the bonus level between counts for none), the sixth locked.
        for (int index : {0, 1, 2, 3, kHighestOpen})
            EXPECT_FALSE(Cobblecart::LevelManager::IsLevelLocked(0, index)) << index;
        EXPECT_TRUE(Cobblecart::LevelManager::IsLevelLocked(0, kNext));
        if (CurrentLevel() == nullptr)
        {
            ASSERT_NE(nullptr, OpenLevelScene());
        }
        Cobblecart::LevelManager* level = LoadLevel(kHighestOpen);
        ASSERT_NE(nullptr, level);
        Cobblecart::LevelCompleteScreen* screen = FinishLevel(level);
        ASSERT_NE(nullptr, screen);
        // The stars this finish stands for; the counter as it was before them.
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameProgress::SetStars(name, c.stars);
            Cobblecart::GameProgress::SetOpenLevelCount(0, 6);
        }));
        const ZizavEngine::Vector3 next = screen->nextButton->get_transform()->get_position();
        const int loadsBefore = s_Heard.loading;
        ASSERT_TRUE(Press(ScreenOf(next.x, next.y)));
        const bool hinted = Cobblecart::IsAlive(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::UnlockHintPopup>()));
        ASSERT_TRUE(Release());
        // One scene change, announced at the end of the frame after the ask: the next level's,
        // or the episode's levels.
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(loadsBefore + 1, s_Heard.loading);
        EXPECT_EQ(c.opens ? Manifest::Level::kSceneName : Manifest::Menus::kEpisodeSelectScene, s_Heard.lastScene);
        EXPECT_EQ(!c.opens, hinted);
        EXPECT_EQ(!c.opens, Cobblecart::GameProgress::GetBool(Manifest::Progress::kLockedLevelKey, false));
        EXPECT_EQ(c.opens ? 7 : 6, Cobblecart::GameProgress::GetOpenLevelCount(0));
        EXPECT_EQ(!c.opens, Cobblecart::LevelManager::IsLevelLocked(0, kNext));
        EXPECT_TRUE(Cobblecart::LevelManager::IsLevelLocked(0, kNext + 1));
        if (c.opens)
        {
            Cobblecart::LevelManager* after = WaitForBuilding(level);
            ASSERT_NE(nullptr, after);
            EXPECT_EQ(kNext, Cobblecart::LevelSetup::Of(after)->get_LevelIndex());
            continue;
        }
        // Back to the episode's levels, the level after it not loaded.
        for (int frame = 0; frame < 600 && (Cobblecart::LoadingScreen::get_IsLoading() ||
                                               Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()) != Manifest::Menus::kEpisodeSelectScene);
             ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(Manifest::Menus::kEpisodeSelectScene, Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()));
        EXPECT_EQ(kHighestOpen, flow->get_CurrentLevelIndex());
    }
    flow->returnSceneName = returnScene;
}

// A custom level's stars are kept under the base name it is played by, not under its key: with
// every episode level finished, the game counts as completed once that level has its stars.
TEST_F(GameLevelManagerStartup, AllLevelsAreCompletedOnceACustomLevelHasStarsUnderTheNameItIsPlayedBy)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Cobblecart::LevelCatalog* catalog = flow->get_LevelData();
    ASSERT_NE(nullptr, catalog);
    auto* custom = plat::do2rur::New<Cobblecart::LevelRecord>();
    custom->name = System::String::New("meadow-key");
    custom->assetPath = System::String::New("Levels/Meadow_custom");
    ASSERT_EQ("Meadow", Text(custom->get_BaseName()));
    struct Restore
    {
        Cobblecart::LevelCatalog* catalog;
        plat::do2rur::Array<Cobblecart::LevelRecord*>* customLevels;
        std::vector<std::string> completed;
        ~Restore()
        {
            catalog->customLevels = customLevels;
            for (const std::string& key : completed)
                Cobblecart::GameProgress::DeleteKey(key);
        }
    } restore {catalog, catalog->customLevels, {}};
    const std::int32_t shipped = catalog->customLevels != nullptr ? catalog->customLevels->Length() : 0;
    auto* list = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(shipped + 1);
    for (std::int32_t i = 0; i < shipped; ++i)
        (*list)[i] = (*catalog->customLevels)[i];
    (*list)[shipped] = custom;
    catalog->customLevels = list;
    for (std::int32_t e = 0; e < catalog->get_EpisodeCount(); ++e)
        for (const std::string& name : Cobblecart::LevelManager::GetLevelNames(e))
        {
            Cobblecart::GameProgress::SetSuffixFlagA(name);
            restore.completed.push_back(name + Manifest::Progress::kCompletedSuffix);
        }
    restore.completed.push_back(std::string("Meadow") + Manifest::Progress::StarCountSuffix);
    restore.completed.push_back(std::string("meadow-key") + Manifest::Progress::StarCountSuffix);

    EXPECT_FALSE(Cobblecart::LevelManager::AreAllLevelsCompleted());
    EXPECT_FALSE(Cobblecart::LevelManager::AreAvailableLevelsCompleted());
    // Stars under the key are no stars of the level the player plays.
    Cobblecart::GameProgress::SetStars("meadow-key", 2);
    EXPECT_FALSE(Cobblecart::LevelManager::AreAllLevelsCompleted());
    EXPECT_FALSE(Cobblecart::LevelManager::AreAvailableLevelsCompleted());
    Cobblecart::GameProgress::DeleteKey(std::string("meadow-key") + Manifest::Progress::StarCountSuffix);
    Cobblecart::GameProgress::SetStars("Meadow", 2);
    EXPECT_TRUE(Cobblecart::LevelManager::AreAllLevelsCompleted());
    EXPECT_TRUE(Cobblecart::LevelManager::AreAvailableLevelsCompleted());
}

namespace
{
std::vector<std::int32_t> s_HeardCommands;

void HearCommand(System::Object*, const Cobblecart::GameCommandEvent& event)
{
    s_HeardCommands.push_back(event.command);
}
}

// While the results screen is shown a screen input picks the objective the level shows (2 and 3
// its challenges, anything else its main item) and asks for the objective view; of the input
// blocker's codes an ignored one changes nothing and the advance code takes the flow to the
// next level.
TEST_F(GameLevelManagerStartup, TheResultsScreenPicksTheObjectiveAScreenInputAsksForAndAdvancesOnItsCode)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Cobblecart::Challenge* pickup = Cobblecart::LevelObjectives(*level).FindObjective(1);
    Cobblecart::Challenge* timed = Cobblecart::LevelObjectives(*level).FindObjective(2);
    ASSERT_NE(nullptr, pickup);
    ASSERT_NE(nullptr, timed);
    // The shipped configuration has the store on.
    ASSERT_TRUE(Cobblecart::GameConfig::get_Flag7());
    ZizavEngine::GameObject* complete = Cobblecart::LevelFinish::Of(level)->completeScreen;
    ASSERT_NE(nullptr, complete);
    Cobblecart::LevelCompleteScreen* screen = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        pickup->value = 101;
        timed->value = 102;
        Cobblecart::ObjectiveIcons::Of(level)->mainGoalItem = plat::do2rur::New<Cobblecart::GoalItemHolder>();
        Cobblecart::ObjectiveIcons::Of(level)->mainGoalItem->value = 100;
        s_HeardCommands.clear();
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::AddListener(level, &HearCommand);
        complete->SetActive(true);
        screen = Cobblecart::GetComponentOf<Cobblecart::LevelCompleteScreen>(complete);
    }));
    ASSERT_NE(nullptr, screen);
    ASSERT_TRUE(s_Harness->Frames(2));
    const struct
    {
        std::int32_t input;
        std::int32_t value;
    } inputs[] = {{2, 101}, {3, 102}, {1, 100}, {7, 100}};
    for (const auto& c : inputs)
    {
        SCOPED_TRACE(c.input);
        ASSERT_TRUE(s_Harness->Step([&] {
            level->selectedObjectiveValue = -1;
            s_HeardCommands.clear();
            Cobblecart::ScreenInput::Send(c.input);
        }));
        EXPECT_EQ(c.value, level->selectedObjectiveValue);
        EXPECT_EQ(std::vector<std::int32_t> {Cobblecart::kCommandShowObjective}, s_HeardCommands);
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::RemoveListener(level, &HearCommand);
        Cobblecart::InputBlocker::Dispatch<Cobblecart::CodeAEvent>(5);
    }));
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_EQ(level, CurrentLevel());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::InputBlocker::Dispatch<Cobblecart::CodeAEvent>(28); }));
    Cobblecart::LevelManager* next = WaitForBuilding(level);
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(1, Cobblecart::LevelSetup::Of(next)->get_LevelIndex());
}

// Building again after the goal leaves the goal behind: the objective view opened over the new
// build closes back to building, not to the results screen, and a paused new run resumes as a run.
TEST_F(GameLevelManagerStartup, BuildingAgainAfterTheGoalLeavesTheResultsScreenBehind)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    level = LoadFirstLevelWithoutKeptMachine(level);
    ASSERT_NE(nullptr, level);
    ASSERT_NE(nullptr, FinishLevel(level));
    ASSERT_EQ(Cobblecart::GameState::GoalReached, level->get_GameState());
    ASSERT_TRUE(level->get_GoalReachedFlag());

    ASSERT_TRUE(Command(Cobblecart::kCommandBuild));
    EXPECT_FALSE(level->get_GoalReachedFlag());
    // A part the run took for the first time is announced in the objective view as the level
    // builds again; its close, as any other, goes back to building.
    if (level->get_GameState() == Cobblecart::GameState::ObjectiveView)
    {
        ASSERT_TRUE(Command(Cobblecart::kCommandCloseObjective));
    }
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_TRUE(Command(Cobblecart::kCommandShowObjective));
    ASSERT_EQ(Cobblecart::GameState::ObjectiveView, level->get_GameState());
    ASSERT_TRUE(Command(Cobblecart::kCommandCloseObjective));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());

    // A new run, paused and resumed, runs on.
    bool started = false;
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
    ASSERT_TRUE(started);
    ASSERT_TRUE(Command(Cobblecart::kCommandPause));
    ASSERT_EQ(Cobblecart::GameState::PausedWhileRunning, level->get_GameState());
    ASSERT_TRUE(Command(Cobblecart::kCommandResume));
    EXPECT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    ASSERT_TRUE(Command(Cobblecart::kCommandBuild));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_NE(nullptr, LoadFirstLevelWithoutKeptMachine(level));
}

// The overview from building and from a run keeps where the machine it looks away from stands.
TEST_F(GameLevelManagerStartup, EachOverviewKeepsWhereTheMachineStood)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    ASSERT_NE(nullptr, machine);
    const auto expectAt = [&](ZizavEngine::Vector3 at) {
        const ZizavEngine::Vector3 kept = level->get_OverviewPosition();
        EXPECT_FLOAT_EQ(at.x, kept.x);
        EXPECT_FLOAT_EQ(at.y, kept.y);
        EXPECT_FLOAT_EQ(at.z, kept.z);
    };
    // Somewhere the level's start never puts it, so that the kept place is the machine's own.
    ASSERT_TRUE(s_Harness->Step([&] { level->set_OverviewPosition(ZizavEngine::Vector3 {-99.0f, -99.0f, -99.0f}); }));
    ASSERT_TRUE(Command(Cobblecart::kCommandOverview));
    ASSERT_EQ(Cobblecart::GameState::OverviewWhileBuilding, level->get_GameState());
    expectAt(machine->get_transform()->get_position());
    ASSERT_TRUE(Command(Cobblecart::kCommandLeaveOverview));
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());

    bool started = false;
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
    ASSERT_TRUE(started);
    Cobblecart::ContraptionController* running = level->GetGameModeValueB();
    ASSERT_NE(nullptr, running);
    ASSERT_TRUE(s_Harness->Step([&] { level->set_OverviewPosition(ZizavEngine::Vector3 {-99.0f, -99.0f, -99.0f}); }));
    ASSERT_TRUE(Command(Cobblecart::kCommandOverview));
    ASSERT_EQ(Cobblecart::GameState::OverviewWhileRunning, level->get_GameState());
    expectAt(running->get_transform()->get_position());
    ASSERT_TRUE(Command(Cobblecart::kCommandLeaveOverview));
    EXPECT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    ASSERT_TRUE(Command(Cobblecart::kCommandBuild));
    EXPECT_EQ(Cobblecart::GameState::Building, level->get_GameState());
}
}
