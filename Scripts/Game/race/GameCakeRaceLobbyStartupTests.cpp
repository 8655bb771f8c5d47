// The cake race as the game ships it, on the flow suite's booted player without a backend: the
// main menu's race button opens the lobby, whose play button starts the rotation's track on its
// level; the level's stored solution takes every cake and wins, and the result is kept by the
// device's answers. Runs in a process of its own.
#include "Scripts/Game/testing/GameFlowTesting.h"
#include "Scripts/Game/level/LevelSetup.h"

#include "Content/Manifest/services/AnalyticsEvents.h"
#include "Content/Manifest/Audio.h"
#include "Content/Manifest/levels/CakeRace.h"
#include "Content/Manifest/Config.h"
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Content/Manifest/levels/RaceHud.h"
#include "Content/Manifest/services/Sections.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/audio/AudioFader.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/rewards/RewardBoxSlots.h"
#include "Scripts/Game/rewards/RewardBoxTable.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/level/LevelIntroPanel.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Scripts/Game/ads/RewardedAdDialog.h"
#include "Scripts/Game/services/KeyedEntries.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Engine/NotificationServices.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/notify/NotificationScheduler.h"
#include "Scripts/Game/notify/NotificationService.h"
#include "Content/Manifest/levels/Objectives.h"
#include "Scripts/Game/screens/ObjectivesPanel.h"
#include "Scripts/Game/race/CakeRaceHub.h"
#include "Scripts/Game/race/CakeRaceHud.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/race/CakeRaceResults.h"
#include "Scripts/Game/race/CakeRaceTracks.h"
#include "Scripts/Game/race/OfflineRaceBackend.h"
#include "Scripts/Game/race/RaceHelpers.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/dialogs/MessageDialog.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Engine/rendering/Camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace game_cake_race_lobby_startup_tests
{
namespace
{
using namespace flow_testing;
namespace Menus = Manifest::Menus;
namespace Race = Manifest::CakeRace;
using Cobblecart::CakeRaceMode;

class GameCakeRaceLobbyStartup : public GameFlowStartup
{
protected:
    // Frames until the main menu is active and the flow at rest.
    static Cobblecart::MainMenu* WaitForMenu()
    {
        for (int frame = 0; frame < 1200; ++frame)
        {
            if (ActiveScene() == Menus::kMainMenuScene && Flow() != nullptr && Flow()->get_PendingState() == Cobblecart::kFlowNone)
                if (Cobblecart::MainMenu* menu = FirstOf<Cobblecart::MainMenu>(); menu != nullptr)
                    return s_Harness->Frames(1) ? menu : nullptr;
            if (!s_Harness->Frames(1))
                return nullptr;
        }
        return nullptr;
    }

    // The lobby, opened from the main panel unless the race before left it open, with the first
    // visit's intro closed when this is the first visit; null when the race button opens none.
    static Cobblecart::CakeRaceHub* OpenedLobby(Cobblecart::MainMenu* menu)
    {
        if (!menu->racePanel->get_activeInHierarchy() && !TapShownObject(*s_Harness, ChildOf(menu->mainPanel, Race::kLobbyButton), 1))
            return nullptr;
        if (Cobblecart::MessageDialog* intro = OpenDialogNamed(Race::kIntroObject))
            if (!s_Harness->Frames(20) || !TapShownObject(*s_Harness, ChildOf(intro->get_gameObject(), Race::kDialogButton), 1) || intro->get_IsOpen())
                return nullptr;
        return Cobblecart::GetComponentOf<Cobblecart::CakeRaceHub>(menu->racePanel);
    }
    // The lobby open on the main menu, as the first visit left it or opened now; null when the
    // menu or its lobby does not come.
    static Cobblecart::CakeRaceHub* LobbyOnTheMenu()
    {
        Cobblecart::MainMenu* menu = WaitForMenu();
        return menu != nullptr ? OpenedLobby(menu) : nullptr;
    }

    // How many reward slots hold a box of the type.
    static int SlotsHolding(std::int32_t type)
    {
        int count = 0;
        for (std::int32_t slot = 0; slot < Cobblecart::RewardBoxSlotBar::GetSlotCount(); ++slot)
            if (Cobblecart::GameProgress::GetString(Cobblecart::RewardBoxSlotBar::SlotKey(slot), "").find(Cobblecart::RewardBoxTypeName(type)) != std::string::npos)
                ++count;
        return count;
    }

    static ZizavEngine::GameObject* ChildOf(ZizavEngine::GameObject* parent, const char* name)
    {
        ZizavEngine::Transform* child = Cobblecart::IsAlive(parent) ? parent->get_transform()->Find(System::String::New(name)) : nullptr;
        return child != nullptr ? child->get_gameObject() : nullptr;
    }

    // The game's tables as the game ships them: the sealed section it reads without the services.
    static std::string LoadShippedRotation()
    {
        std::string rotation;
        EXPECT_TRUE(s_Harness->Step([&] {
            const std::string path = Cobblecart::PlatformServiceListener::LocalCopyPath(Manifest::Config::kTablesPath);
            const std::string text = Cobblecart::SealedFileReader(Manifest::Sections::kPassword).ReadVerified(path);
            ASSERT_FALSE(text.empty()) << path;
            Cobblecart::GameDataTable::LoadTables(text);
            rotation = Cobblecart::GameDataTable::GetTableMap(Race::kRotationTable)["0"];
        }));
        return rotation;
    }

    // The stored solution of the race's level placed, the run started and its parts switched
    // on, and frames until the race ends.
    static void DriveTheStoredSolution(Cobblecart::LevelManager* level, CakeRaceMode* mode)
    {
        const std::string name = Text(Cobblecart::LevelSetup::Of(level)->GetLevelName());
        Solution solution;
        std::string error;
        ASSERT_TRUE(ReadSolution(DataFolder(), name, solution, error)) << error;
        ASSERT_TRUE(PlaceSolution(level, solution));
        ASSERT_TRUE(DriveSolutionWhile(*s_Harness, level, solution, 2400, [&] { return mode->get_RaceActive(); }))
            << "the machine took " << mode->get_CollectedCount() << " cakes";
    }

    static ZizavEngine::Renderer* DrawnPart(ZizavEngine::Component* owner)
    {
        return plat::do2rur::As<ZizavEngine::Renderer>(owner->get_gameObject()->GetComponentInChildren(Cobblecart::TypeOfClass<ZizavEngine::Renderer>(), true));
    }

    // A won race's results: the three characters and the banner drawn and heard, the host in its
    // won loop, the crowd out and cheering, the won tune looping at the results, the balance
    // leaning to the player's end, and the won kind's crate on the plate.
    static void ExpectTheWonResultsCharactersTuneAndCrate(Cobblecart::CakeRaceResults* results, CakeRaceMode* mode)
    {
        namespace Hud = Manifest::RaceHud;
        ASSERT_TRUE(s_Harness->Step([&] {
            for (Cobblecart::SkeletonAnimation* character : {results->firstCharacter, results->secondCharacter, results->thirdCharacter})
            {
                ASSERT_NE(nullptr, character);
                ASSERT_NE(nullptr, DrawnPart(character));
                EXPECT_TRUE(DrawnPart(character)->get_enabled()) << Text(character->get_gameObject()->get_name());
                EXPECT_EQ(1, character->get_EventHandlerCount()) << Text(character->get_gameObject()->get_name());
            }
            EXPECT_EQ(Hud::kHostClips[4], Text(results->secondCharacter->get_Current()));
            ASSERT_NE(nullptr, results->fourthObject);
            EXPECT_TRUE(Cobblecart::GetComponentOf<ZizavEngine::Renderer>(results->fourthObject)->get_enabled());
            ASSERT_NE(nullptr, results->extraCharacters);
            Cobblecart::SkeletonAnimation* crowd = (*results->extraCharacters)[0];
            EXPECT_TRUE(crowd->get_gameObject()->get_activeSelf());
            EXPECT_TRUE(DrawnPart(crowd)->get_enabled());
            EXPECT_EQ(1, crowd->get_EventHandlerCount());
            EXPECT_EQ(Hud::kCrowdClip, Text(crowd->get_Current()));
            auto* tune = plat::do2rur::As<ZizavEngine::AudioSource>(results->get_gameObject()->GetComponentInChildren(Cobblecart::TypeOfClass<ZizavEngine::AudioSource>(), false));
            ASSERT_NE(nullptr, tune) << "no tune loops at the results";
            EXPECT_EQ(Manifest::Audio::kRaceResultLoops[1], Text(tune->get_clip()->get_name()));
            EXPECT_TRUE(tune->get_loop());
            // The lean waits for the opponent's reaction to end.
            const float first = results->anchorA->get_position().x, second = results->anchorB->get_position().x;
            const float lean = Cobblecart::CakeRaceResults::BalanceFactor(mode->get_Score(), mode->get_OpponentScore());
            EXPECT_NEAR(0.5f * (first + second) + 0.5f * (first - second) * lean, results->balanceMarker->get_position().x, 1e-3f);
            EXPECT_LT(results->balanceMarker->get_position().x, 0.5f * (first + second) + 1e-3f);
            // A won race with no reward list of the data table wins the default kind's crate.
            ASSERT_EQ(CakeRaceMode::kDefaultReward, CakeRaceMode::GetLastReward());
            ZizavEngine::GameObject* crate = results->get_Crate();
            ASSERT_NE(nullptr, crate) << "the won crate does not show";
            EXPECT_EQ(results->crateParent, crate->get_transform()->get_parent());
            EXPECT_TRUE(crate->get_activeInHierarchy());
            EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(crate));
            const ZizavEngine::Vector3 at = crate->get_transform()->get_localPosition();
            EXPECT_NEAR(0.6f, at.x, 1e-4f);
            EXPECT_NEAR(-0.2f, at.z, 1e-4f);
            EXPECT_NEAR(0.65f, crate->get_transform()->get_localScale().x, 1e-4f);
            EXPECT_EQ(results->get_gameObject()->get_layer(), crate->get_layer());
            // No reward makes no crate; a reward of a kind makes one more.
            const struct
            {
                std::int32_t reward;
                std::int32_t made;
            } rewards[] = {{-1, 0}, {CakeRaceMode::kDefaultReward, 1}};
            for (const auto& r : rewards)
            {
                const std::int32_t before = results->crateParent->get_childCount();
                CakeRaceMode::SetLastReward(r.reward);
                results->ShowReward();
                EXPECT_EQ(before + r.made, results->crateParent->get_childCount()) << r.reward;
            }
            CakeRaceMode::SetLastReward(CakeRaceMode::kDefaultReward);
        }));
    }

    // The won tune fades in at the results: its copy's fader has raised it to the volume of the
    // data set's tune.
    static void ExpectTheWonTuneFadedIn(Cobblecart::CakeRaceResults* results)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* tune = plat::do2rur::As<ZizavEngine::AudioSource>(results->get_gameObject()->GetComponentInChildren(Cobblecart::TypeOfClass<ZizavEngine::AudioSource>(), false));
            ASSERT_NE(nullptr, tune);
            auto* fader = Cobblecart::GetComponentOf<Cobblecart::AudioFader>(tune->get_gameObject());
            ASSERT_NE(nullptr, fader) << "the results' tune does not fade in";
            Cobblecart::LevelCatalog* assets = Cobblecart::CachedBehaviour::get_sceneRef4();
            ASSERT_TRUE(assets != nullptr && assets->raceResultLoops != nullptr && assets->raceResultLoops->Length() == 2);
            const float full = (*assets->raceResultLoops)[1]->get_volume();
            EXPECT_GT(full, 0.0f);
            EXPECT_FLOAT_EQ(full, fader->fullVolume);
            EXPECT_FLOAT_EQ(full, tune->get_volume()) << "the tune did not rise to its volume";
            EXPECT_EQ(Cobblecart::AudioFader::kIdle, fader->mode);
        }));
    }

    // The live sound copies playing a clip of that name.
    static int PlayingClips(const std::string& clip)
    {
        int count = 0;
        plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::AudioSource>());
        for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
            if (auto* source = plat::do2rur::As<ZizavEngine::AudioSource>((*found)[i]); source != nullptr && source->get_clip() != nullptr && source->get_isPlaying())
                count += Text(source->get_clip()->get_name()) == clip ? 1 : 0;
        return count;
    }

    // The scene's root objects copied from the prefab.
    static std::vector<ZizavEngine::GameObject*> CopiesOf(ZizavEngine::GameObject* prefab)
    {
        std::vector<ZizavEngine::GameObject*> copies;
        const std::string name = Text(prefab->get_name());
        plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::GameObject>());
        for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
            if (auto* object = plat::do2rur::As<ZizavEngine::GameObject>((*found)[i]); object != nullptr && object != prefab && object->get_transform()->get_parent() == nullptr &&
                                                                                       Text(object->get_name()).rfind(name, 0) == 0)
                copies.push_back(object);
        return copies;
    }

    // Each of the characters' eleven event names: the first seven play their own sound, the
    // eighth the first cheer, the ninth one of the cheers, the last two burst at a third and two
    // thirds along the camera's lower edge on the results' layer; another name does nothing.
    static void ExpectEachCharacterEventsSoundOrBurst(Cobblecart::CakeRaceResults* results)
    {
        namespace Hud = Manifest::RaceHud;
        namespace Audio = Manifest::Audio;
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::LevelCatalog* assets = Cobblecart::CachedBehaviour::get_sceneRef4();
            ASSERT_NE(nullptr, assets);
            ASSERT_NE(nullptr, assets->burstEffectPrefab);
            ZizavEngine::Camera* eye = Cobblecart::CachedBehaviour::get_taggedCamera();
            ASSERT_NE(nullptr, eye);
            for (int index = 0; index < 9; ++index)
            {
                const std::vector<std::string> clips = index < 7    ? std::vector<std::string> {Audio::kRaceEventSounds[index]}
                                                       : index == 7 ? std::vector<std::string> {Audio::kRaceCheerSounds[0]}
                                                                    : std::vector<std::string> {Audio::kRaceCheerSounds[0], Audio::kRaceCheerSounds[1]};
                int before = 0;
                for (const std::string& clip : clips)
                    before += PlayingClips(clip);
                results->OnAnimationEvent(System::String::New(Hud::kResultEvents[index]));
                int after = 0;
                for (const std::string& clip : clips)
                    after += PlayingClips(clip);
                EXPECT_EQ(before + 1, after) << Hud::kResultEvents[index];
            }
            for (int index = 9; index < 11; ++index)
            {
                const std::vector<ZizavEngine::GameObject*> before = CopiesOf(assets->burstEffectPrefab);
                results->OnAnimationEvent(System::String::New(Hud::kResultEvents[index]));
                std::vector<ZizavEngine::GameObject*> made;
                for (ZizavEngine::GameObject* copy : CopiesOf(assets->burstEffectPrefab))
                    if (std::find(before.begin(), before.end(), copy) == before.end())
                        made.push_back(copy);
                ASSERT_EQ(1u, made.size()) << Hud::kResultEvents[index];
                ZizavEngine::GameObject* burst = made[0];
                const ZizavEngine::Vector3 expected = eye->ViewportToWorldPoint(ZizavEngine::Vector3 {index == 9 ? 1.0f / 3.0f : 2.0f / 3.0f, 0.0f, 0.0f});
                const ZizavEngine::Vector3 at = burst->get_transform()->get_position();
                EXPECT_NEAR(expected.x, at.x, 1e-3f) << Hud::kResultEvents[index];
                EXPECT_NEAR(expected.y, at.y, 1e-3f) << Hud::kResultEvents[index];
                EXPECT_EQ(results->get_gameObject()->get_layer(), burst->get_layer()) << Hud::kResultEvents[index];
            }
            const std::size_t bursts = CopiesOf(assets->burstEffectPrefab).size();
            int sounds = 0;
            for (const char* clip : Audio::kRaceEventSounds)
                sounds += PlayingClips(clip);
            results->OnAnimationEvent(System::String::New("unknown"));
            results->OnAnimationEvent(nullptr);
            int soundsAfter = 0;
            for (const char* clip : Audio::kRaceEventSounds)
                soundsAfter += PlayingClips(clip);
            EXPECT_EQ(bursts, CopiesOf(assets->burstEffectPrefab).size());
            EXPECT_EQ(sounds, soundsAfter);
        }));
    }

    static void ExpectTheWeeklyNotification()
    {
        const std::time_t now = static_cast<std::time_t>(Cobblecart::NotificationTime::WallSeconds());
        std::tm noon {};
        localtime_r(&now, &noon);
        noon.tm_mday += Cobblecart::CakeRaceHub::DaysUntilReset();
        noon.tm_hour = 12;
        noon.tm_min = noon.tm_sec = 0;
        noon.tm_isdst = -1;
        const double expected = static_cast<double>(std::mktime(&noon));
        int found = 0;
        ASSERT_TRUE(s_Harness->Step([&] {
            plat::do2rur::Array<ZizavEngine::iOS::LocalNotification*>* list = ZizavEngine::iOS::NotificationServices::get_scheduledLocalNotifications();
            for (std::int32_t i = 0; i < list->Length(); ++i)
            {
                ZizavEngine::iOS::LocalNotification* shown = (*list)[i];
                System::String* body = shown->get_alertBody();
                // The system shows the title over the body.
                if (body != nullptr && body->ToUtf8() == std::string(Race::kWeeklyNotificationTitle) + "\n" + Race::kWeeklyNotificationBody)
                {
                    ++found;
                    // The system is handed whole seconds from now.
                    EXPECT_NEAR(expected, Cobblecart::NotificationTime::ToWallSeconds(shown->get_fireDate()), 1.0);
                }
                shown->Finalize();
            }
        }));
        EXPECT_EQ(1, found);
    }

    // A tap on an object of the level's overlay, where the level's camera shows it.
    static bool TapInLevel(ZizavEngine::GameObject* object)
    {
        const ZizavEngine::Vector3 at = object->get_transform()->get_position();
        return PressPointer(*s_Harness, ScreenOf(at.x, at.y)) && ReleasePointer(*s_Harness);
    }

    // The overlay on the level's camera.
    static Cobblecart::GameStateScreens* LevelScreens()
    {
        Cobblecart::LevelCamera* eye = Cobblecart::LevelCamera::Current();
        ZizavEngine::Transform* root = eye != nullptr ? eye->get_transform()->Find(System::String::New(Manifest::LevelOverlay::kRoot)) : nullptr;
        return root != nullptr ? Cobblecart::GetComponentOf<Cobblecart::GameStateScreens>(root->get_gameObject()) : nullptr;
    }

    // The main menu loaded with the race's lobby open on it, the game clock running.
    static void ExpectTheLobbyAgain(bool restart, Cobblecart::CakeRaceHub*& shown)
    {
        Cobblecart::MainMenu* menu = WaitForMenu();
        ASSERT_NE(nullptr, menu) << "leaving the race led nowhere";
        ASSERT_NE(nullptr, menu->racePanel);
        EXPECT_TRUE(menu->racePanel->get_activeInHierarchy()) << "the race led back to the menu but not to its lobby";
        EXPECT_FALSE(menu->mainPanel->get_activeInHierarchy());
        EXPECT_TRUE(Cobblecart::CakeRaceHub::get_LobbyActive());
        EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());
        EXPECT_EQ(restart, Cobblecart::CakeRaceHub::get_RestartRequested());
        shown = Cobblecart::GetComponentOf<Cobblecart::CakeRaceHub>(menu->racePanel);
        ASSERT_NE(nullptr, shown);
        EXPECT_TRUE(shown->playButton->get_activeInHierarchy());
        // The request is taken once: a later visit to the menu shows its main panel.
        EXPECT_FALSE(Cobblecart::CakeRaceHub::TakeReturnRequest());
    }

    // The open lobby dialog whose object's name starts with the name; null when none is open.
    static Cobblecart::MessageDialog* OpenDialogNamed(const char* name)
    {
        for (Cobblecart::MessageDialog* dialog : AllOf<Cobblecart::MessageDialog>())
            if (dialog != nullptr && dialog->get_IsOpen() && Text(dialog->get_gameObject()->get_name()).rfind(name, 0) == 0)
                return dialog;
        return nullptr;
    }

    // The dialog stands in front of the menu's camera; its button closes it.
    static void ExpectShownAndClose(Cobblecart::MessageDialog* dialog, const std::string& text, float drop)
    {
        ASSERT_NE(nullptr, dialog);
        // The text reads the same, broken into lines that lie on the dialog's plate.
        EXPECT_EQ(Words(text), Words(TextOf(dialog->bodyText)));
        auto* plate = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(ChildOf(dialog->get_gameObject(), "Plate"));
        auto* body = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(dialog->bodyText->get_gameObject());
        ASSERT_NE(nullptr, plate);
        ASSERT_NE(nullptr, body);
        const ZizavEngine::Bounds on = plate->get_bounds();
        const ZizavEngine::Bounds drawn = body->get_bounds();
        EXPECT_GT(drawn.get_min().x, on.get_min().x) << TextOf(dialog->bodyText);
        EXPECT_LT(drawn.get_max().x, on.get_max().x) << TextOf(dialog->bodyText);
        EXPECT_GT(drawn.get_min().y, on.get_min().y) << TextOf(dialog->bodyText);
        EXPECT_LT(drawn.get_max().y, on.get_max().y) << TextOf(dialog->bodyText);
        ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
        ASSERT_NE(nullptr, camera);
        const ZizavEngine::Vector3 eye = camera->get_transform()->get_position();
        const ZizavEngine::Vector3 at = dialog->get_transform()->get_position();
        EXPECT_NEAR(eye.z + Race::kIntroDistance, at.z, 1e-4f);
        EXPECT_NEAR(eye.y - drop, at.y, 1e-4f);
        ASSERT_TRUE(s_Harness->Frames(20));
        ASSERT_TRUE(TapShownObject(*s_Harness, ChildOf(dialog->get_gameObject(), Race::kDialogButton), 1));
        EXPECT_FALSE(dialog->get_IsOpen()) << "its button left the dialog open";
    }

    static std::vector<std::string> Words(const std::string& text)
    {
        std::istringstream in(text);
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        return words;
    }

    static std::string TextOf(ZizavEngine::TextMesh* mesh)
    {
        System::String* text = Cobblecart::IsAlive(mesh) ? mesh->get_text() : nullptr;
        return text != nullptr ? text->ToUtf8() : std::string();
    }
};

// Offline, the game reads the tables and the catalogue the data set carries by itself: no login
// is coming, so the sections take their local copies at the boot. First in the suite: the others
// load the tables by hand.
TEST_F(GameCakeRaceLobbyStartup, OfflineTheBootReadsTheShippedTablesAndCatalogueAndTheRotationIsFull)
{
    ASSERT_NE(nullptr, WaitForMenu());
    EXPECT_TRUE(Cobblecart::GameServices::get_IsUnavailable());
    EXPECT_TRUE(Cobblecart::GameDataTable::get_IsLoaded());
    std::string expected;
    for (const Race::ShippedTrack& track : Race::kShippedTracks)
        expected += (expected.empty() ? "" : ",") + std::string(track.id);
    EXPECT_EQ(expected, Cobblecart::GameDataTable::GetTableMap(Race::kRotationTable)["0"]);
    EXPECT_TRUE(Cobblecart::CakeRaceHub::HasFullRotation());
    Cobblecart::KeyedEntries* catalogue = Cobblecart::GenericSingleton<Cobblecart::KeyedEntries>::GetStoredInstance();
    ASSERT_NE(nullptr, catalogue);
    EXPECT_TRUE(catalogue->get_IsLoaded());
    // The shop's free coins for a watched video come from the catalogue.
    EXPECT_EQ(Manifest::ServiceDocuments::kRewardedAmount, Cobblecart::RewardedAdDialog::ReadRewardAmount());
}

TEST_F(GameCakeRaceLobbyStartup, TheMenusRaceButtonOpensTheDrawnLobbyWithItsIntroOnceAndEveryTextOnItsPlate)
{
    ASSERT_EQ(nullptr, Cobblecart::CakeRaceBackend::get_Current()) << "the suite plays without a backend";
    // The shipped tables section holds the rotation of the seven shipped tracks.
    const std::string rotation = LoadShippedRotation();
    std::string expected;
    for (const Race::ShippedTrack& track : Race::kShippedTracks)
        expected += (expected.empty() ? "" : ",") + std::string(track.id);
    ASSERT_EQ(expected, rotation);

    Cobblecart::MainMenu* menu = WaitForMenu();
    ASSERT_NE(nullptr, menu);
    ASSERT_NE(nullptr, menu->racePanel);
    EXPECT_FALSE(menu->racePanel->get_activeInHierarchy());
    // The player lets the game notify.
    ASSERT_TRUE(s_Harness->Step([] {
        auto* service = Cobblecart::GenericSingleton<Cobblecart::NotificationService>::GetInstance();
        ASSERT_TRUE(Cobblecart::IsAlive(service));
        service->SetEnabled(true);
    }));
    EXPECT_FALSE(Cobblecart::GameProgress::GetBool(Race::kVisitedKey, false));
    ZizavEngine::GameObject* entry = ChildOf(menu->mainPanel, Race::kLobbyButton);
    ASSERT_NE(nullptr, entry) << "the main panel has no race button";
    ASSERT_TRUE(TapShownObject(*s_Harness, entry, 1));
    ASSERT_TRUE(menu->racePanel->get_activeInHierarchy()) << "the race button opened no lobby";
    EXPECT_FALSE(menu->mainPanel->get_activeInHierarchy());
    // The first visit shows the race's intro before the camera, once.
    EXPECT_TRUE(Cobblecart::CakeRaceHub::IsIntroShown());
    ASSERT_NO_FATAL_FAILURE(ExpectShownAndClose(OpenDialogNamed(Race::kIntroObject), Race::kIntroText, 0.0f));

    // The lobby, drawn: its plate and buttons are pictures, its texts in the menus' font.
    Cobblecart::CakeRaceHub* hub = Cobblecart::GetComponentOf<Cobblecart::CakeRaceHub>(menu->racePanel);
    ASSERT_NE(nullptr, hub);
    EXPECT_TRUE(Cobblecart::CakeRaceHub::get_LobbyActive());
    EXPECT_TRUE(Cobblecart::CakeRaceHub::HasFullRotation());
    ASSERT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(ChildOf(menu->racePanel, "Plate")));
    ASSERT_NE(nullptr, hub->playButton);
    EXPECT_TRUE(hub->playButton->get_activeInHierarchy());
    ASSERT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(hub->playButton));
    ASSERT_NE(nullptr, hub->playButtonTexts);
    EXPECT_EQ(Race::kLobbyOfflineText, TextOf((*hub->playButtonTexts)[0]));
    // Its captions are the data set's: the offline one above, and the feature switch's.
    EXPECT_EQ(Race::kLobbyOfflineText, Text(hub->offlineCaption));
    EXPECT_EQ(Race::kLobbyFeatureText, Text(hub->featureCaption));
    ASSERT_NE(nullptr, hub->daysLeftTexts);
    EXPECT_NE(std::string::npos, TextOf((*hub->daysLeftTexts)[0]).find("days left"));
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(Race::kVisitedKey, false));
    // The week's notification waits for noon of the coming reset day on the device's clock.
    ASSERT_NO_FATAL_FAILURE(ExpectTheWeeklyNotification());
    // A newcomer has no league yet, and sees the newcomer's note and not the leagues'.
    ASSERT_NE(nullptr, hub->leagueMarkers);
    for (std::int32_t i = 0; i < hub->leagueMarkers->Length(); ++i)
        EXPECT_FALSE((*hub->leagueMarkers)[i]->get_activeSelf()) << i;
    ZizavEngine::GameObject* newcomerNote = ChildOf(menu->racePanel, Race::kNewcomerNote);
    ASSERT_NE(nullptr, newcomerNote);
    EXPECT_TRUE(newcomerNote->get_activeSelf());
    EXPECT_EQ(Race::kNewcomerNoteText, TextOf(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(newcomerNote)));
    ASSERT_NE(nullptr, ChildOf(menu->racePanel, Race::kLeagueNote));
    EXPECT_FALSE(ChildOf(menu->racePanel, Race::kLeagueNote)->get_activeSelf());
    // Every text shown on the lobby lies on its plate, and none but a button's own label on a
    // button.
    ASSERT_TRUE(s_Harness->Step([&] {
        const auto boundsOf = [](ZizavEngine::GameObject* object) { return Cobblecart::GetComponentOf<ZizavEngine::Renderer>(object)->get_bounds(); };
        const ZizavEngine::Bounds plate = boundsOf(ChildOf(menu->racePanel, "Plate"));
        ZizavEngine::GameObject* buttons[] = {hub->playButton, ChildOf(menu->racePanel, Menus::kCloseButton)};
        plat::do2rur::Array<ZizavEngine::Component*>* texts = menu->racePanel->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::TextMesh>(), false);
        int checked = 0;
        for (std::int32_t i = 0; texts != nullptr && i < texts->Length(); ++i)
        {
            auto* text = plat::do2rur::As<ZizavEngine::TextMesh>((*texts)[i]);
            if (TextOf(text).empty())
                continue;
            ++checked;
            const ZizavEngine::Bounds drawn = boundsOf(text->get_gameObject());
            const std::string name = TextOf(text);
            EXPECT_TRUE(drawn.get_min().x > plate.get_min().x && drawn.get_max().x < plate.get_max().x && drawn.get_min().y > plate.get_min().y && drawn.get_max().y < plate.get_max().y)
                << "\"" << name << "\" leaves the lobby's plate";
            for (ZizavEngine::GameObject* button : buttons)
            {
                ASSERT_NE(nullptr, button);
                if (text->get_transform()->IsChildOf(button->get_transform()))
                    continue;
                const ZizavEngine::Bounds on = boundsOf(button);
                const bool apart = std::fabs(drawn.m_Center.x - on.m_Center.x) >= drawn.m_Extents.x + on.m_Extents.x ||
                                   std::fabs(drawn.m_Center.y - on.m_Center.y) >= drawn.m_Extents.y + on.m_Extents.y;
                EXPECT_TRUE(apart) << "\"" << name << "\" lies on " << Text(button->get_name());
            }
        }
        EXPECT_GE(checked, 5);
    }));
}

TEST_F(GameCakeRaceLobbyStartup, TheBackKeyLeadsToTheMainMenuAndTheRaceButtonBackToTheLobbyWithoutTheIntro)
{
    ASSERT_NE(nullptr, LobbyOnTheMenu()) << "the menu shows no lobby";
    // The back key leads through the level flow to the main menu, the race's mode switch off;
    // the race button leads back to the lobby, without the intro.
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::LevelManager::set_GameModeSelector(1);
        Cobblecart::InputBlocker::RaiseKeyPressed(27);
    }));
    EXPECT_EQ(0, Cobblecart::LevelManager::get_GameModeSelector());
    ASSERT_TRUE(s_Harness->Frames(2));
    Cobblecart::MainMenu* menu = WaitForMenu();
    ASSERT_NE(nullptr, menu) << "the back key led nowhere";
    EXPECT_FALSE(menu->racePanel->get_activeInHierarchy());
    EXPECT_TRUE(menu->mainPanel->get_activeInHierarchy());
    EXPECT_FALSE(Cobblecart::CakeRaceHub::get_LobbyActive());
    ZizavEngine::GameObject* entry = ChildOf(menu->mainPanel, Race::kLobbyButton);
    ASSERT_TRUE(TapShownObject(*s_Harness, entry, 1));
    ASSERT_TRUE(menu->racePanel->get_activeInHierarchy());
    EXPECT_EQ(nullptr, OpenDialogNamed(Race::kIntroObject)) << "the intro showed twice";
    Cobblecart::CakeRaceHub* hub = Cobblecart::GetComponentOf<Cobblecart::CakeRaceHub>(menu->racePanel);
    ASSERT_NE(nullptr, hub);
}

TEST_F(GameCakeRaceLobbyStartup, TheRaceTableClosesThePlayButtonAndOpensItAgain)
{
    Cobblecart::CakeRaceHub* hub = LobbyOnTheMenu();
    ASSERT_NE(nullptr, hub) << "the menu shows no lobby";
    // The race table can close the race: the season's answer then hides the play button, and
    // shows it again once the table opens it.
    const std::string season = std::to_string(Cobblecart::OfflineRaceBackend::SeasonOf(Cobblecart::RaceHelpers::ClockSeconds()));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameDataTable::SetValue(Race::kScoreTable, Race::kPlayButtonKey, Race::kPlayButtonClosedWord);
        hub->OnSeasonInfo(season);
    }));
    EXPECT_FALSE(hub->playButton->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameDataTable::SetValue(Race::kScoreTable, Race::kPlayButtonKey, "");
        hub->OnSeasonInfo(season);
    }));
    EXPECT_TRUE(hub->playButton->get_activeSelf());
    EXPECT_EQ(Race::kLobbyPlayText, TextOf((*hub->playButtonTexts)[0]));
}

TEST_F(GameCakeRaceLobbyStartup, ANewSeasonMovesAPastNewcomersLeagueAndShowsTheLeaguePopupOnce)
{
    Cobblecart::CakeRaceHub* hub = LobbyOnTheMenu();
    ASSERT_NE(nullptr, hub) << "the menu shows no lobby";
    const std::string season = std::to_string(Cobblecart::OfflineRaceBackend::SeasonOf(Cobblecart::RaceHelpers::ClockSeconds()));
    // A player past the newcomer's wins, in league 1 of the last season, whose level reaches
    // league 2: the new season moves the league, the device's answer pays nothing, and the
    // league popup shows the new league once; the leagues' note is hidden for good.
    const int winsStored = Cobblecart::GameProgress::GetInt(Race::kTotalWinsKey, 0);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetInt(Race::kTotalWinsKey, Cobblecart::CakeRaceHub::kNewcomerWins);
        Cobblecart::GameProgress::SetInt(Race::kLeagueKey, 1);
        Cobblecart::GameProgress::SetInt(Race::kSeasonIdKey, std::stoi(season) - 1);
        Cobblecart::GameDataTable::SetValue(Race::kLeagueThresholdTable, "2", "1");
        hub->OnSeasonInfo(season);
    }));
    EXPECT_EQ(2, Cobblecart::CakeRaceHub::GetStoredLeague());
    EXPECT_FALSE(hub->get_RewardsPending());
    EXPECT_FALSE(Cobblecart::GameProgress::GetBool(Race::kLeagueChangedKey, true));
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(Race::kLeagueNoteHiddenKey, false));
    EXPECT_TRUE((*hub->leagueMarkers)[1]->get_activeSelf());
    EXPECT_TRUE(hub->playButton->get_activeSelf());
    ASSERT_NO_FATAL_FAILURE(ExpectShownAndClose(OpenDialogNamed(Race::kLeaguePopup), Cobblecart::RaceHelpers::Filled(Race::kLeaguePopupFormat, "2"), 1.0f));
    // The same season again changes nothing and shows nothing.
    ASSERT_TRUE(s_Harness->Step([&] { hub->OnSeasonInfo(season); }));
    EXPECT_EQ(nullptr, OpenDialogNamed(Race::kLeaguePopup));
    // Back to the newcomer the race below is.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetInt(Race::kTotalWinsKey, winsStored);
        Cobblecart::GameProgress::SetInt(Race::kLeagueKey, 1);
        hub->RefreshLeagueMarkers();
    }));
}

TEST_F(GameCakeRaceLobbyStartup, ThePlayButtonRacesTheRotationsTrackAndTheWonResultIsKeptAndShown)
{
    Cobblecart::CakeRaceHub* hub = LobbyOnTheMenu();
    ASSERT_NE(nullptr, hub) << "the menu shows no lobby";
    // The season's first race offers the rotation's first track, raced against its own record.
    // The launch takes the menu's input away until the level has loaded.
    const int winsBefore = Cobblecart::GameProgress::GetInt(Race::kTotalWinsKey, 0);
    const int boardWinsBefore = Cobblecart::GameProgress::GetInt(Cobblecart::OfflineRaceBackend::ScoreKey(0), 0);
    const int boxesBefore = SlotsHolding(CakeRaceMode::kDefaultReward);
    ASSERT_TRUE(TapShownObject(*s_Harness, hub->playButton, 0));
    Cobblecart::GuiManager* gui = Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetStoredInstance();
    ASSERT_NE(nullptr, gui);
    EXPECT_FALSE(gui->get_InputEnabled()) << "the launched race left the menu's input on";
    Cobblecart::LevelManager* level = WaitForBuilding(nullptr);
    ASSERT_NE(nullptr, level) << "the play button started no race";
    EXPECT_TRUE(gui->get_InputEnabled()) << "the race's level loaded without input";
    EXPECT_TRUE(gui->get_enabled());
    auto* mode = plat::do2rur::As<CakeRaceMode>(level->get_GameMode());
    ASSERT_NE(nullptr, mode) << "the level started without the race";
    Cobblecart::CakeRaceInfo* track = CakeRaceMode::GetCurrentInfo();
    ASSERT_NE(nullptr, track);
    ASSERT_NE(nullptr, track->TrackId);
    EXPECT_EQ(Race::kShippedTracks[0].id, track->TrackId->ToUtf8());
    EXPECT_EQ(std::string(Race::kCustomTrackPrefix) + Race::kShippedTrackLevel, Text(Flow()->GetCurrentLevelName()));
    ASSERT_NE(nullptr, CakeRaceMode::GetOpponentRecord());
    EXPECT_EQ(Race::kBuiltInOpponentId, CakeRaceMode::GetOpponentRecord()->playerId->ToUtf8());
    EXPECT_EQ(Race::kShippedTracks[0].cakeCount, mode->get_CakeCount());

    ASSERT_NO_FATAL_FAILURE(DriveTheStoredSolution(level, mode));
    EXPECT_EQ(mode->get_CakeCount(), mode->get_CollectedCount());
    EXPECT_TRUE(mode->IsWinning()) << mode->get_Score() << " against " << mode->get_OpponentScore();

    // The result: a win counted, the best of the first slot kept, and both sent to the device's
    // answers in place of the backend's user data and leaderboards; the won crate waits in the
    // reward slots.
    EXPECT_EQ(winsBefore + 1, Cobblecart::GameProgress::GetInt(Race::kTotalWinsKey, 0));
    EXPECT_EQ(boxesBefore + 1, SlotsHolding(CakeRaceMode::kDefaultReward)) << "the won crate was not granted";
    // The season's race number came from the device's board of the wins, one more after the win.
    EXPECT_EQ(boardWinsBefore + 1, Cobblecart::CakeRaceHub::get_RaceNumber());
    const std::string best = Cobblecart::GameProgress::GetString(CakeRaceMode::BestRecordKey(0), "");
    ASSERT_FALSE(best.empty());
    EXPECT_EQ(best, Cobblecart::GameProgress::GetString(Cobblecart::OfflineRaceBackend::UserDataKey(CakeRaceMode::BestRecordKey(0)), ""));
    EXPECT_EQ(boardWinsBefore + 1, Cobblecart::GameProgress::GetInt(Cobblecart::OfflineRaceBackend::ScoreKey(0), 0));
    EXPECT_EQ(CakeRaceMode::SumOfBests(),
        Cobblecart::GameProgress::GetInt(Cobblecart::OfflineRaceBackend::ScoreKey(Cobblecart::CakeRaceHub::GetStoredLeague()), -1));

    // The race over, the level holds its finish a moment, then shows the race's results: the
    // panel slid home with the win's title, both scores and the opponent's name.
    EXPECT_EQ(Cobblecart::GameState::FinishRequested, level->get_GameState());
    Cobblecart::LevelCamera* eye = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, eye);
    // The race's character takes its result mood at the finish.
    ZizavEngine::GameObject* display = ChildOf(eye->get_gameObject(), Manifest::RaceHud::kObject);
    ASSERT_NE(nullptr, display);
    auto* hud = Cobblecart::GetComponentOf<Cobblecart::CakeRaceHud>(display);
    ASSERT_NE(nullptr, hud);
    ASSERT_NE(nullptr, hud->character);
    EXPECT_EQ(Manifest::RaceHud::kMoodClips[CakeRaceMode::kResultMood], Text(hud->character->get_Current()));
    ZizavEngine::GameObject* shownResults = ChildOf(eye->get_gameObject(), Manifest::RaceHud::kResults);
    ASSERT_NE(nullptr, shownResults) << "the level has no race results";
    EXPECT_FALSE(shownResults->get_activeSelf());
    for (int frame = 0; frame < 600 && level->get_GameState() != Cobblecart::GameState::FinishShown; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(Cobblecart::GameState::FinishShown, level->get_GameState());
    ASSERT_TRUE(shownResults->get_activeInHierarchy()) << "the finish showed no results";
    auto* results = Cobblecart::GetComponentOf<Cobblecart::CakeRaceResults>(shownResults);
    ASSERT_NE(nullptr, results);
    EXPECT_EQ(mode, results->get_Mode());
    for (int frame = 0; frame < 1200 && results->get_Step() < Cobblecart::CakeRaceResults::kStepDone; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(Cobblecart::CakeRaceResults::kStepDone, results->get_Step());
    EXPECT_TRUE(results->get_Won());
    EXPECT_EQ(Manifest::RaceHud::kWinTitle, TextOf((*results->titleTexts)[0]));
    EXPECT_EQ(std::to_string(mode->get_Score()), TextOf((*results->playerScoreTexts)[0]));
    EXPECT_EQ(std::to_string(mode->get_OpponentScore()), TextOf((*results->opponentScoreTexts)[0]));
    EXPECT_EQ(CakeRaceMode::GetOpponentRecord()->GetDisplayName(), TextOf((*results->opponentNameTexts)[0]));
    EXPECT_FALSE(results->lostObject->get_activeSelf());
    const ZizavEngine::Vector3 home = results->panel->get_localPosition();
    EXPECT_NEAR(0.0f, home.y, 1e-4f);
    ASSERT_NO_FATAL_FAILURE(ExpectTheWonResultsCharactersTuneAndCrate(results, mode));
    ASSERT_NO_FATAL_FAILURE(ExpectTheWonTuneFadedIn(results));
    ASSERT_NO_FATAL_FAILURE(ExpectEachCharacterEventsSoundOrBurst(results));
    // Its button leads back to the lobby.
    ZizavEngine::GameObject* onward = ChildOf(results->panel->get_gameObject(), Manifest::RaceHud::kResultsContinue);
    ASSERT_NE(nullptr, onward);
    ASSERT_TRUE(onward->get_activeInHierarchy());
    ASSERT_TRUE(TapInLevel(onward));
    ASSERT_NO_FATAL_FAILURE(ExpectTheLobbyAgain(false, hub));
}

TEST_F(GameCakeRaceLobbyStartup, ThePauseDialogsWayOutOfAFinishedRaceLeadsBackToTheLobby)
{
    Cobblecart::CakeRaceHub* hub = LobbyOnTheMenu();
    ASSERT_NE(nullptr, hub) << "the menu shows no lobby";
    // The next race over, the pause dialog's way out leads back to the lobby, not to the levels.
    ASSERT_TRUE(TapShownObject(*s_Harness, hub->playButton, 0));
    Cobblecart::LevelManager* level = WaitForBuilding(nullptr);
    ASSERT_NE(nullptr, level);
    auto* mode = plat::do2rur::As<CakeRaceMode>(level->get_GameMode());
    ASSERT_NE(nullptr, mode);
    ASSERT_NO_FATAL_FAILURE(DriveTheStoredSolution(level, mode));
    Cobblecart::GameStateScreens* screens = LevelScreens();
    ASSERT_NE(nullptr, screens);
    Cobblecart::PauseScreen* pause = screens->get_Screen4();
    ASSERT_NE(nullptr, pause);
    ASSERT_NE(nullptr, screens->get_RunningChild());
    ASSERT_TRUE(TapInLevel(screens->get_RunningChild()->get_gameObject()));
    // The finished race no longer runs: its pause is the one of a level at rest.
    ASSERT_EQ(Cobblecart::GameState::PausedWhileBuilding, level->get_GameState());
    // The dialog stands once its opening has run on the real clock.
    ASSERT_TRUE(s_Harness->Frames(20));
    ASSERT_NE(nullptr, pause->buttons);
    ASSERT_GE(pause->buttons->Length(), 4);
    ZizavEngine::GameObject* leave = (*pause->buttons)[3];
    ASSERT_TRUE(Cobblecart::IsAlive(leave) && leave->get_activeInHierarchy());
    ASSERT_TRUE(TapInLevel(leave));
    EXPECT_EQ(Cobblecart::kCommandBack, pause->get_LastCommand());
    ASSERT_NO_FATAL_FAILURE(ExpectTheLobbyAgain(false, hub));
}

TEST_F(GameCakeRaceLobbyStartup, TheNextRaceAskedFromTheLevelBringsTheLobbyBackWithTheRestartNoted)
{
    Cobblecart::CakeRaceHub* hub = LobbyOnTheMenu();
    ASSERT_NE(nullptr, hub) << "the menu shows no lobby";
    // Asked for the next race from the level, the lobby comes back with the restart noted.
    ASSERT_TRUE(TapShownObject(*s_Harness, hub->playButton, 0));
    Cobblecart::LevelManager* level = WaitForBuilding(nullptr);
    ASSERT_NE(nullptr, level);
    ASSERT_NE(nullptr, plat::do2rur::As<CakeRaceMode>(level->get_GameMode()));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandNextLevel}); }));
    ASSERT_NO_FATAL_FAILURE(ExpectTheLobbyAgain(true, hub));
}

// A backend that ranks the player in the season that ended: rank value 0, one reward.
class RankingBackend : public Cobblecart::OfflineRaceBackend
{
public:
    void RequestSeasonRewards(std::int32_t league, System::Object* target, RewardsHandler handler) override
    {
        askedLeague = league;
        handler(target, false, 0, 1);
    }
    std::int32_t askedLeague = 0;
};

// The season that ended ranked the player first: the reward dialog shows the rank and the coins
// paid, its button leads to the crate dialog of the rank, and closing that shows the new league.
TEST_F(GameCakeRaceLobbyStartup, TheEndedSeasonsRankPaysItsCoinsInTheRewardDialogThenTheCrateDialogThenTheNewLeague)
{
    Cobblecart::MainMenu* menu = WaitForMenu();
    ASSERT_NE(nullptr, menu);
    RankingBackend backend;
    struct Restore
    {
        Cobblecart::CloudAnalyticsProxy* analytics = Cobblecart::CloudAnalytics::GetProxy();
        ~Restore()
        {
            Cobblecart::CakeRaceBackend::set_Current(nullptr);
            Cobblecart::CloudAnalytics::SetProxy(analytics);
        }
    } restore;
    Cobblecart::CakeRaceHub* hub = OpenedLobby(menu);
    ASSERT_NE(nullptr, hub);
    ASSERT_TRUE(hub->get_gameObject()->get_activeInHierarchy());
    const std::string season = std::to_string(Cobblecart::OfflineRaceBackend::SeasonOf(Cobblecart::RaceHelpers::ClockSeconds()));
    int coinsBefore = 0;
    Cobblecart::CloudAnalyticsProxy* proxy = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        proxy = Cobblecart::CloudAnalyticsProxy::Make();
        Cobblecart::CloudAnalytics::SetProxy(proxy);
        EXPECT_TRUE(Cobblecart::GameConfig::get_AnalyticsEnabled());
        Cobblecart::CakeRaceBackend::set_Current(&backend);
        Cobblecart::GameProgress::SetInt(Race::kTotalWinsKey, Cobblecart::CakeRaceHub::kNewcomerWins + 2);
        Cobblecart::GameProgress::SetInt(Race::kLeagueKey, 1);
        Cobblecart::GameProgress::SetInt(Race::kSeasonIdKey, std::stoi(season) - 1);
        Cobblecart::GameDataTable::SetValue(Race::kLeagueThresholdTable, "2", "1");
        Cobblecart::GameDataTable::SetValue(Race::kRankRewardTable, "10", "300");
        Cobblecart::GameDataTable::SetValue(Race::kCrateTable, "1", "2");
        coinsBefore = Cobblecart::GameProgress::GetInt(Race::kCoinsWonKey, 0);
        hub->OnSeasonInfo(season);
    }));
    EXPECT_EQ(1, backend.askedLeague);
    EXPECT_FALSE(hub->get_RewardsPending());
    EXPECT_EQ(300, hub->get_LastCoinReward());
    EXPECT_EQ(coinsBefore + 300, Cobblecart::GameProgress::GetInt(Race::kCoinsWonKey, 0));
    // The paid coins are reported as a place event, once.
    int reported = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        for (std::int32_t i = 0; i < proxy->get_QueuedCount(); ++i)
            if (Cobblecart::AnalyticsParameters* values = proxy->QueuedParameters(i);
                proxy->QueuedName(i)->ToUtf8() == Manifest::AnalyticsEvents::kEventA && values != nullptr &&
                values->GetText(Manifest::AnalyticsEvents::kDetailKey) == Race::kSeasonRewardPlace)
            {
                EXPECT_EQ("300", values->GetText(Manifest::AnalyticsEvents::kAmountKey));
                ++reported;
            }
    }));
    EXPECT_EQ(1, reported);
    EXPECT_EQ(2, hub->get_LastCrateReward());
    EXPECT_EQ(nullptr, OpenDialogNamed(Race::kLeaguePopup)) << "the new league came before the rewards";
    ASSERT_NO_FATAL_FAILURE(ExpectShownAndClose(OpenDialogNamed(Race::kRewardDialog), Cobblecart::RaceHelpers::Filled(Race::kRewardTextFormat, "1", "300"), 0.0f));
    ASSERT_NO_FATAL_FAILURE(ExpectShownAndClose(OpenDialogNamed(Race::kCrateDialog), Cobblecart::RaceHelpers::Filled(Race::kCrateTextFormat, "1"), 0.0f));
    ASSERT_NO_FATAL_FAILURE(ExpectShownAndClose(OpenDialogNamed(Race::kLeaguePopup), Cobblecart::RaceHelpers::Filled(Race::kLeaguePopupFormat, "2"), 1.0f));
    EXPECT_TRUE(hub->playButton->get_activeSelf());

    // The race number is the backend's value of the stored key's name; without it the season
    // counts from 0 and the text stays empty.
    ASSERT_TRUE(s_Harness->Step([&] { hub->OnRaceNumberList({{"other", 5}, {Cobblecart::CakeRaceHub::RaceNumberKey(), 7}}); }));
    EXPECT_EQ(7, Cobblecart::CakeRaceHub::get_RaceNumber());
    ASSERT_TRUE(s_Harness->Step([&] { hub->OnRaceNumberList({{"other", 5}}); }));
    EXPECT_EQ(0, Cobblecart::CakeRaceHub::get_RaceNumber());
    EXPECT_EQ("", TextOf((*hub->raceNumberTexts)[0]));
}

// While the loading screen still covers the menu, the season's reward dialog and a first
// league's popup wait for it, looking again every tenth of a second, and show once it has gone.
TEST_F(GameCakeRaceLobbyStartup, TheSeasonsRewardsAndAFirstLeagueWaitForTheLoadingScreenToGo)
{
    Cobblecart::MainMenu* menu = WaitForMenu();
    ASSERT_NE(nullptr, menu);
    RankingBackend backend;
    Cobblecart::LoadingScreen* screen = Cobblecart::GenericSingleton<Cobblecart::LoadingScreen>::GetStoredInstance();
    ASSERT_NE(nullptr, screen);
    ASSERT_NE(nullptr, screen->backdrop);
    struct Restore
    {
        ~Restore() { Cobblecart::CakeRaceBackend::set_Current(nullptr); }
    } restore;
    Cobblecart::CakeRaceHub* hub = OpenedLobby(menu);
    ASSERT_NE(nullptr, hub);
    ASSERT_TRUE(hub->get_gameObject()->get_activeInHierarchy());
    const std::int32_t season = Cobblecart::OfflineRaceBackend::SeasonOf(Cobblecart::RaceHelpers::ClockSeconds());
    // Frames while the loading screen shows: nothing of the season shows meanwhile.
    const auto coveredFrames = [&](const char* dialog) {
        for (int frame = 0; frame < 30; ++frame)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
            ASSERT_EQ(nullptr, OpenDialogNamed(dialog)) << "it showed under the loading screen";
        }
        EXPECT_TRUE(Cobblecart::CakeRaceHub::IsLoadingBusy());
    };
    // Hidden, the loading screen lets the dialog show within a few frames.
    const auto uncovered = [&](const char* dialog) -> Cobblecart::MessageDialog* {
        EXPECT_TRUE(s_Harness->Step([&] { screen->Hide(); }));
        EXPECT_FALSE(Cobblecart::CakeRaceHub::IsLoadingBusy());
        for (int frame = 0; frame < 60; ++frame)
        {
            if (Cobblecart::MessageDialog* shown = OpenDialogNamed(dialog))
                return shown;
            if (!s_Harness->Frames(1))
                return nullptr;
        }
        return OpenDialogNamed(dialog);
    };

    // The ended season ranked the player first.
    ASSERT_TRUE(s_Harness->Step([&] {
        screen->backdrop->SetActive(true);
        Cobblecart::CakeRaceBackend::set_Current(&backend);
        Cobblecart::GameProgress::SetInt(Race::kTotalWinsKey, Cobblecart::CakeRaceHub::kNewcomerWins + 2);
        Cobblecart::GameProgress::SetInt(Race::kLeagueKey, 1);
        Cobblecart::GameProgress::SetInt(Race::kSeasonIdKey, season - 1);
        Cobblecart::GameDataTable::SetValue(Race::kLeagueThresholdTable, "2", "1");
        Cobblecart::GameDataTable::SetValue(Race::kRankRewardTable, "10", "300");
        Cobblecart::GameDataTable::SetValue(Race::kCrateTable, "1", "-1");
        hub->OnSeasonInfo(std::to_string(season));
    }));
    EXPECT_EQ(1, backend.askedLeague);
    EXPECT_TRUE(hub->get_RewardsPending()) << "the rewards were paid under the loading screen";
    ASSERT_NO_FATAL_FAILURE(coveredFrames(Race::kRewardDialog));
    EXPECT_TRUE(hub->get_RewardsPending());
    // The lobby goes and comes back while the answer waits: it is still paid, once.
    ASSERT_TRUE(s_Harness->Step([&] { menu->racePanel->SetActive(false); }));
    ASSERT_TRUE(s_Harness->Frames(10));
    ASSERT_TRUE(s_Harness->Step([&] { menu->racePanel->SetActive(true); }));
    ASSERT_NO_FATAL_FAILURE(coveredFrames(Race::kRewardDialog));
    const int coinsBefore = Cobblecart::GameProgress::GetInt(Race::kCoinsWonKey, 0);
    ASSERT_NO_FATAL_FAILURE(ExpectShownAndClose(uncovered(Race::kRewardDialog), Cobblecart::RaceHelpers::Filled(Race::kRewardTextFormat, "1", "300"), 0.0f));
    EXPECT_FALSE(hub->get_RewardsPending());
    EXPECT_EQ(300, hub->get_LastCoinReward());
    EXPECT_EQ(coinsBefore + 300, Cobblecart::GameProgress::GetInt(Race::kCoinsWonKey, 0));
    ASSERT_NO_FATAL_FAILURE(ExpectShownAndClose(OpenDialogNamed(Race::kLeaguePopup), Cobblecart::RaceHelpers::Filled(Race::kLeaguePopupFormat, "2"), 1.0f));
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_EQ(coinsBefore + 300, Cobblecart::GameProgress::GetInt(Race::kCoinsWonKey, 0)) << "the waiting answer was paid twice";
    EXPECT_EQ(nullptr, OpenDialogNamed(Race::kRewardDialog));

    // A player with no league stored yet, whose level keeps league 1, is given it: its popup
    // waits the same way, and no rewards are asked for.
    backend.askedLeague = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        screen->backdrop->SetActive(true);
        Cobblecart::GameProgress::DeleteKey(Race::kLeagueKey);
        Cobblecart::GameProgress::SetInt(Race::kSeasonIdKey, season - 1);
        Cobblecart::GameDataTable::SetValue(Race::kLeagueThresholdTable, "2", "9999");
        hub->OnSeasonInfo(std::to_string(season));
    }));
    EXPECT_EQ(0, backend.askedLeague);
    EXPECT_TRUE(Cobblecart::GameProgress::HasKey(Race::kLeagueKey));
    EXPECT_EQ(1, Cobblecart::CakeRaceHub::GetStoredLeague());
    ASSERT_NO_FATAL_FAILURE(coveredFrames(Race::kLeaguePopup));
    ASSERT_NO_FATAL_FAILURE(ExpectShownAndClose(uncovered(Race::kLeaguePopup), Cobblecart::RaceHelpers::Filled(Race::kLeaguePopupFormat, "1"), 1.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetInt(Race::kTotalWinsKey, 0);
        Cobblecart::GameDataTable::SetValue(Race::kLeagueThresholdTable, "2", "1");
    }));
}

// The lobby's days-left and race-number patterns and its weekly notification come in the
// player's language.
TEST_F(GameCakeRaceLobbyStartup, TheLobbysPatternsAndItsNotificationComeInThePlayersLanguage)
{
    Cobblecart::MainMenu* menu = WaitForMenu();
    ASSERT_NE(nullptr, menu);
    Cobblecart::CakeRaceHub* hub = OpenedLobby(menu);
    ASSERT_NE(nullptr, hub);
    ASSERT_NE(nullptr, hub->daysLeftKey);
    ASSERT_NE(nullptr, hub->raceNumberKey);
    struct Case
    {
        const char* language;
        const char* daysLeft;
        const char* raceNumber;
        const char* title;
    };
    const Case cases[] = {
        {"fr", "{0} jours restants", "Course {0}", "La saison de la course aux gâteaux finit aujourd'hui"},
        {"en", Race::kDaysLeftFormat, Race::kRaceNumberFormat, Race::kWeeklyNotificationTitle},
    };
    System::String* before = nullptr;
    const int winsStored = Cobblecart::GameProgress::GetInt(Race::kTotalWinsKey, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::Localization* localization = Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance();
            ASSERT_NE(nullptr, localization);
            if (before == nullptr)
                before = localization->get_CurrentLanguage();
            localization->SetLanguage(System::String::New(c.language));
            Cobblecart::GameProgress::SetInt(Race::kTotalWinsKey, 0);
            hub->ShowDaysLeft();
            hub->ShowRaceNumber(3);
        }));
        const std::string days = std::to_string(Cobblecart::CakeRaceHub::DaysUntilReset());
        EXPECT_EQ(Cobblecart::RaceHelpers::Filled(c.daysLeft, days), TextOf((*hub->daysLeftTexts)[0]));
        EXPECT_EQ(Cobblecart::RaceHelpers::Filled(c.raceNumber, "3"), TextOf((*hub->raceNumberTexts)[0]));
        EXPECT_EQ(c.title, Text(Cobblecart::RaceHelpers::LocalizedText(Race::kWeeklyNotificationTitleKey)));
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance()->SetLanguage(before);
        Cobblecart::GameProgress::SetInt(Race::kTotalWinsKey, winsStored);
    }));
}

// The race is won by its cakes: its pause shows none of the goals of the level it is raced on,
// and a tap where they would stand opens no objective view; the level played as itself after the
// race shows them again. It leaves the player in that level.
TEST_F(GameCakeRaceLobbyStartup, ARacesIntroPanelShowsOnlyTheRaceMarkerAndNoWayToTheEditor)
{
    Cobblecart::CakeRaceHub* hub = LobbyOnTheMenu();
    ASSERT_NE(nullptr, hub) << "the menu shows no lobby";
    ASSERT_TRUE(TapShownObject(*s_Harness, hub->playButton, 0));
    Cobblecart::LevelManager* level = WaitForBuilding(nullptr);
    ASSERT_NE(nullptr, level);
    ASSERT_NE(nullptr, plat::do2rur::As<CakeRaceMode>(level->get_GameMode()));
    Cobblecart::GameStateScreens* screens = LevelScreens();
    ASSERT_NE(nullptr, screens);
    ZizavEngine::Transform* place = screens->get_transform()->Find(System::String::New(Manifest::LevelOverlay::kIntroPanel));
    ASSERT_NE(nullptr, place);
    auto* intro = Cobblecart::GetComponentOf<Cobblecart::LevelIntroPanel>(place->get_gameObject());
    ASSERT_NE(nullptr, intro);
    ASSERT_TRUE(intro->modeMarkers != nullptr && intro->modeMarkers->Length() >= 3);
    std::vector<bool> shown;
    for (std::int32_t i = 0; i < 3; ++i)
        shown.push_back((*intro->modeMarkers)[i]->get_activeSelf());
    EXPECT_EQ((std::vector<bool> {false, true, false}), shown);
    if (Cobblecart::IsAlive(intro->editorButton))
    {
        EXPECT_FALSE(intro->editorButton->get_activeSelf());
    }
    for (ZizavEngine::GameObject* button : {intro->buttonA, intro->buttonB})
    {
        if (Cobblecart::IsAlive(button))
        {
            EXPECT_FALSE(button->get_activeSelf());
        }
    }
    // Out of the race again through its pause.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandPause}); }));
    ASSERT_TRUE(s_Harness->Frames(20));
    Cobblecart::PauseScreen* pause = screens->get_Screen4();
    ASSERT_NE(nullptr, pause);
    ZizavEngine::GameObject* leave = (*pause->buttons)[3];
    ASSERT_TRUE(Cobblecart::IsAlive(leave) && leave->get_activeInHierarchy());
    ASSERT_TRUE(TapInLevel(leave));
    ASSERT_NO_FATAL_FAILURE(ExpectTheLobbyAgain(false, hub));
}

TEST_F(GameCakeRaceLobbyStartup, ARacesPauseShowsNoneOfItsLevelsGoalsAndOpensNoObjectiveView)
{
    Cobblecart::CakeRaceHub* hub = LobbyOnTheMenu();
    ASSERT_NE(nullptr, hub) << "the menu shows no lobby";
    ASSERT_TRUE(TapShownObject(*s_Harness, hub->playButton, 0));
    Cobblecart::LevelManager* level = WaitForBuilding(nullptr);
    ASSERT_NE(nullptr, level);
    ASSERT_NE(nullptr, plat::do2rur::As<CakeRaceMode>(level->get_GameMode()));
    ASSERT_NE(nullptr, level->get_Objectives());
    ASSERT_GT(level->get_Objectives()->Count(), 0) << "the race's level has goals of its own";
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandPause}); }));
    ASSERT_TRUE(s_Harness->Frames(20));
    ASSERT_EQ(Cobblecart::GameState::PausedWhileBuilding, level->get_GameState());
    Cobblecart::PauseScreen* pause = LevelScreens()->get_Screen4();
    ASSERT_NE(nullptr, pause);
    auto* goals = pause->dialog->get_gameObject()->GetComponentInChildren<Cobblecart::ObjectivesPanel>(true);
    ASSERT_NE(nullptr, goals);
    ZizavEngine::GameObject* slots = ChildOf(goals->get_gameObject(), Manifest::Objectives::PanelChildName);
    ASSERT_NE(nullptr, slots);
    EXPECT_FALSE(slots->get_activeInHierarchy()) << "the pause shows the level's goals";
    ZizavEngine::Transform* main = slots->get_transform()->Find(System::String::New(Manifest::Objectives::MainSlotName));
    ASSERT_NE(nullptr, main);
    bool chosen = true;
    ASSERT_TRUE(s_Harness->Step([&] { chosen = goals->ChooseSlotAt(main->get_position()); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(chosen);
    EXPECT_NE(Cobblecart::GameState::ObjectiveView, level->get_GameState());
    ZizavEngine::GameObject* leave = (*pause->buttons)[3];
    ASSERT_TRUE(Cobblecart::IsAlive(leave) && leave->get_activeInHierarchy());
    ASSERT_TRUE(TapInLevel(leave));
    ASSERT_NO_FATAL_FAILURE(ExpectTheLobbyAgain(false, hub));

    Cobblecart::LevelManager* own = OpenLevelScene();
    ASSERT_NE(nullptr, own);
    ASSERT_EQ(nullptr, plat::do2rur::As<CakeRaceMode>(own->get_GameMode()));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandPause}); }));
    ASSERT_TRUE(s_Harness->Frames(20));
    pause = LevelScreens()->get_Screen4();
    ASSERT_NE(nullptr, pause);
    goals = pause->dialog->get_gameObject()->GetComponentInChildren<Cobblecart::ObjectivesPanel>(true);
    ASSERT_NE(nullptr, goals);
    slots = ChildOf(goals->get_gameObject(), Manifest::Objectives::PanelChildName);
    ASSERT_NE(nullptr, slots);
    EXPECT_TRUE(slots->get_activeInHierarchy()) << "the level's own pause shows no goals";
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({Cobblecart::kCommandResume}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
}

// Every track of the shipped rotation is in the catalogue, on the level whose stored solution
// the race above drives, with its drawn cakes and a record for the race without an opponent.
TEST_F(GameCakeRaceLobbyStartup, EveryTrackOfTheShippedRotationIsInTheCatalogueWithDrawnCakesAndItsRecord)
{
    Cobblecart::LevelFlowManager* flow = Flow();
    ASSERT_NE(nullptr, flow);
    Cobblecart::LevelCatalog* catalog = flow->get_LevelData();
    ASSERT_NE(nullptr, catalog);
    ASSERT_NE(nullptr, catalog->cakeRaceTracks);
    ASSERT_NE(nullptr, catalog->cakeRaceTracks->Tracks);
    for (std::int32_t index = 0; index < Race::kRotationSlots; ++index)
    {
        const Race::ShippedTrack& shipped = Race::kShippedTracks[index];
        SCOPED_TRACE(shipped.id);
        Cobblecart::CakeRaceInfo* found = nullptr;
        for (std::int32_t i = 0; i < catalog->cakeRaceTracks->Tracks->Length(); ++i)
            if (Cobblecart::CakeRaceInfo* info = (*catalog->cakeRaceTracks->Tracks)[i]; info != nullptr && info->TrackId != nullptr && info->TrackId->ToUtf8() == shipped.id)
                found = info;
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(std::string(Race::kCustomTrackPrefix) + Race::kShippedTrackLevel, Text(found->Name));
        // The level's tracks are told apart by their index.
        EXPECT_EQ(index, found->Index);
        EXPECT_EQ(shipped.timeLimit, found->TimeLimit);
        ASSERT_NE(nullptr, found->m_cakeLocations);
        ASSERT_EQ(shipped.cakeCount, found->m_cakeLocations->Length());
        for (std::int32_t i = 0; i < shipped.cakeCount; ++i)
        {
            Cobblecart::ObjectLocation* cake = (*found->m_cakeLocations)[i];
            ASSERT_NE(nullptr, cake);
            EXPECT_NE(nullptr, cake->m_prefab);
            EXPECT_FLOAT_EQ(shipped.cakes[i][0], cake->position.x);
        }
        ASSERT_NE(nullptr, found->RecordText);
        Cobblecart::CakeRaceRecord* record = Cobblecart::CakeRaceRecord::FromText(found->RecordText->ToUtf8());
        EXPECT_TRUE(record->isValid);
        ASSERT_NE(nullptr, record->trackId);
        EXPECT_EQ(shipped.id, record->trackId->ToUtf8());
    }
}
// Each track of the rotation, offered by the lobby for its race number, is won by the level's
// stored solution, every cake taken, against the track's own record.
TEST_F(GameCakeRaceLobbyStartup, TheStoredSolutionWinsEveryTrackOfTheShippedRotation)
{
    ASSERT_FALSE(LoadShippedRotation().empty());
    for (std::int32_t number = 0; number < Race::kRotationSlots; ++number)
    {
        const Race::ShippedTrack& shipped = Race::kShippedTracks[number];
        SCOPED_TRACE(shipped.id);
        Cobblecart::LevelManager* before = CurrentLevel();
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* lobby = Cobblecart::AddComponentTo<Cobblecart::CakeRaceHub>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("RaceLobby")));
            Cobblecart::CakeRaceHub::BuildTrackLists();
            Cobblecart::CakeRaceHub::set_RaceNumber(number);
            lobby->Play();
        }));
        Cobblecart::LevelManager* level = WaitForBuilding(before);
        ASSERT_NE(nullptr, level);
        auto* mode = plat::do2rur::As<CakeRaceMode>(level->get_GameMode());
        ASSERT_NE(nullptr, mode);
        ASSERT_NE(nullptr, CakeRaceMode::GetCurrentInfo());
        EXPECT_EQ(shipped.id, CakeRaceMode::GetCurrentInfo()->TrackId->ToUtf8());
        ASSERT_EQ(shipped.cakeCount, mode->get_CakeCount());
        ASSERT_NO_FATAL_FAILURE(DriveTheStoredSolution(level, mode));
        EXPECT_EQ(mode->get_CakeCount(), mode->get_CollectedCount());
        EXPECT_GT(mode->get_TimeLeft(), 0.0f);
        EXPECT_TRUE(mode->IsWinning()) << mode->get_Score() << " against " << mode->get_OpponentScore();
    }
}
}
}
