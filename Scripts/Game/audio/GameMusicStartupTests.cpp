// The background music on the player, mixed by the audio kit's manual output: the main menu's
// track plays through the sound manager's persistent copy, the settings' sound switch silences
// it and the silence is kept for the next start, and entering a level fades the menu's track
// out before the level's starts, and the items' screen then plays the result track. The restart
// phases each run in a process of their own on one home folder (COBBLE_MUSIC_HOME).
#include "Content/Manifest/Audio.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitTesting.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/AudioTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/MusicPlayer.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/menus/MainMenu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace game_music_startup_tests
{
namespace
{
namespace Menus = Manifest::Menus;
using namespace PointerTesting;
using Cobblecart::IsAlive;

std::string MusicClipOf(ZizavEngine::AudioSource* source)
{
    return source != nullptr && source->get_clip() != nullptr ? source->get_clip()->get_name()->ToUtf8() : std::string("<none>");
}

class GameMusicRestart : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-music-XXXXXX");
        plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputManual, nullptr);
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        s_Harness = NewGameHarness(*s_Bundle, "COBBLE_MUSIC_HOME");
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputAutodetect, nullptr);
        RemoveBundle(s_Bundle);
    }

    static Cobblecart::LevelFlowManager* Flow() { return Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance(); }
    static Cobblecart::MusicPlayer* Music() { return Cobblecart::GenericSingleton<Cobblecart::MusicPlayer>::GetStoredInstance(); }
    static constexpr MenuWait kMenuWait {.framesAfter = 1};

    // The music started by the menu, once it plays.
    static ZizavEngine::AudioSource* WaitForMusic(const char* clip)
    {
        for (int frame = 0; frame < 240; ++frame)
        {
            if (Cobblecart::MusicPlayer* music = Music(); music != nullptr && MusicClipOf(music->GetCurrentSource()) == clip && music->GetCurrentSource()->get_isPlaying())
                return music->GetCurrentSource();
            if (!s_Harness->Frames(1))
                return nullptr;
        }
        return nullptr;
    }
    static ::testing::AssertionResult Tap(ZizavEngine::GameObject* object) { return TapShownObject(*s_Harness, object, 0); }
    static ZizavEngine::GameObject* ChildOf(ZizavEngine::GameObject* parent, const char* name)
    {
        ZizavEngine::Transform* child = IsAlive(parent) ? parent->get_transform()->Find(System::String::New(name)) : nullptr;
        return child != nullptr ? child->get_gameObject() : nullptr;
    }
    // The settings' sound switch, tapped once; the settings close again.
    static ::testing::AssertionResult ToggleSound(Cobblecart::MainMenu* menu)
    {
        if (auto tapped = Tap(ChildOf(menu->mainPanel, Menus::kSettingsButton)); !tapped)
            return tapped;
        if (auto tapped = Tap(menu->soundToggle); !tapped)
            return tapped;
        return Tap(ChildOf(menu->settingsPanel, Menus::kCloseButton));
    }
    // What the kit mixes next: a tenth of a second of stereo at 48 kHz.
    static plat::audiokit::BlockMeasure Mix()
    {
        std::vector<float> out(4800 * 2);
        EXPECT_TRUE(s_Harness->Step([&] { GetAudioManager().GetFMODSystem()->mixManual(out.data(), 4800); }));
        return plat::audiokit::MeasureBlock(out, 0);
    }

    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline std::filesystem::path* s_Bundle = nullptr;
};

TEST_F(GameMusicRestart, FirstStartPlaysTheMenusTrackAndTheSoundSwitchSilencesIt)
{
    ASSERT_NE(nullptr, std::getenv("COBBLE_MUSIC_HOME"));
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness, kMenuWait);
    ASSERT_NE(nullptr, menu);
    // The menu's track plays looping as the sound manager's persistent copy, and is heard.
    ZizavEngine::AudioSource* playing = WaitForMusic(Manifest::Audio::kMenuTrack);
    ASSERT_NE(nullptr, playing);
    EXPECT_TRUE(playing->get_loop());
    Cobblecart::GameSoundManager* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetStoredInstance();
    ASSERT_NE(nullptr, sounds);
    EXPECT_EQ(1, sounds->GetPersistentCount());
    EXPECT_EQ(1, PlayingCopiesOfClip(Manifest::Audio::kMenuTrack));
    EXPECT_FALSE(sounds->IsMuted());
    EXPECT_GT(Mix().rms, 0.01);

    // The sound switch off: the music goes on, unheard, and the setting is saved.
    ASSERT_TRUE(ToggleSound(menu));
    EXPECT_TRUE(sounds->IsMuted());
    ASSERT_EQ(playing, Music()->GetCurrentSource());
    EXPECT_TRUE(playing->get_isPlaying());
    EXPECT_LT(Mix().rms, 1e-4);
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::Save(); }));
    ASSERT_TRUE(s_Harness->Step([] { ZizavEngine::PlayerPrefs::Save(); }));
    EXPECT_EQ(1, ZizavEngine::PlayerPrefs::GetInt(System::String::New(Manifest::Level::kMuteKey), 0));
}

TEST_F(GameMusicRestart, SecondStartKeepsTheMusicSilentUntilSwitchedOnAndCrossFadesIntoTheLevel)
{
    ASSERT_NE(nullptr, std::getenv("COBBLE_MUSIC_HOME"));
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness, kMenuWait);
    ASSERT_NE(nullptr, menu);
    // The saved setting holds from the start: the menu's music plays but is not heard.
    ZizavEngine::AudioSource* playing = WaitForMusic(Manifest::Audio::kMenuTrack);
    ASSERT_NE(nullptr, playing);
    Cobblecart::GameSoundManager* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetStoredInstance();
    ASSERT_NE(nullptr, sounds);
    EXPECT_TRUE(sounds->IsMuted());
    EXPECT_LT(Mix().rms, 1e-4);
    // Switched on, it is heard at its own volume.
    ASSERT_TRUE(ToggleSound(menu));
    EXPECT_FALSE(sounds->IsMuted());
    ASSERT_EQ(playing, Music()->GetCurrentSource());
    EXPECT_FLOAT_EQ(Manifest::Audio::kMusicVolume, playing->get_volume());
    EXPECT_GT(Mix().rms, 0.01);

    // Into the first level: the menu's track fades out over 0.4 s while the level's waits, then
    // the level's track plays alone and is heard.
    ASSERT_TRUE(s_Harness->Step([] {
        Flow()->EnterEpisode(0);
        Flow()->LoadLevel(0);
    }));
    std::vector<float> fade;
    for (int frame = 0; frame < 600 && PlayingCopiesOfClip(Manifest::Audio::kLevelTrack) == 0; ++frame)
    {
        if (PlayingCopiesOfClip(Manifest::Audio::kMenuTrack) == 1 && IsAlive(playing))
            fade.push_back(playing->get_volume());
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    ASSERT_FALSE(fade.empty());
    bool partway = false;
    for (std::size_t i = 0; i < fade.size(); ++i)
    {
        if (i > 0)
        {
            EXPECT_LE(fade[i], fade[i - 1]) << i;
        }
        partway = partway || (fade[i] > 0.0f && fade[i] < Manifest::Audio::kMusicVolume);
    }
    EXPECT_TRUE(partway);
    EXPECT_EQ(0, PlayingCopiesOfClip(Manifest::Audio::kMenuTrack));
    EXPECT_EQ(1, PlayingCopiesOfClip(Manifest::Audio::kLevelTrack));
    EXPECT_EQ(Manifest::Audio::kLevelTrack, MusicClipOf(Music()->GetCurrentSource()));
    EXPECT_EQ(1, sounds->GetPersistentCount());
    EXPECT_GT(Mix().rms, 0.01);

    // On to the items' screen: the level's track fades and the result track plays alone.
    ASSERT_TRUE(s_Harness->Step([] { ASSERT_TRUE(Flow()->ShowScreen11(false)); }));
    ASSERT_NE(nullptr, WaitForMusic(Manifest::Audio::kResultTrack));
    for (int frame = 0; frame < 120 && PlayingCopiesOfClip(Manifest::Audio::kLevelTrack) > 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, PlayingCopiesOfClip(Manifest::Audio::kLevelTrack));
    EXPECT_EQ(1, PlayingCopiesOfClip(Manifest::Audio::kResultTrack));
    EXPECT_GT(Mix().rms, 0.01);
}
}
}
