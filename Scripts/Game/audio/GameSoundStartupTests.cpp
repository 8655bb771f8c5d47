// The game's sounds on the player, mixed by the audio kit's manual output: each starts on its
// event (a part placed, a drop refused, the run, an impact, the goal), and the music plays in
// the level and in the menus.
#include "Classes/ShellMain.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/Audio.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitTesting.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Platform/UI/MusicPlayer.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/testing/AudioTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/audio/MusicPlayer.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundBehaviours.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Content/Manifest/menus/MuteButton.h"
#include "Content/Manifest/menus/SceneComponents.h"
#include "Scripts/Game/scene/TetheredFloater.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace game_sound_startup_tests
{
namespace
{
namespace Level = Manifest::Level;
using namespace PointerTesting;

// Mid-December 2026, noon.
constexpr std::int64_t kDecemberSeconds = 1797336000;

// Finds a live object by name among those that have no parent, so a child that happens to share
// the name is passed over. The first match in the engine's own listing order wins, and null means
// that no such root exists yet, which is normal while a scene is still loading.
GameObject* FindRoot(const char* name)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<GameObject>(), objects);
    for (Object* object : objects)
    {
        auto* gameObject = static_cast<GameObject*>(object);
        // Wrapping the name in a std::string makes this a comparison of characters, whatever
        // string type GetName hands back.
        if (gameObject->GetName() == std::string(name) && gameObject->GetTransform().GetParent() == nullptr)
            return gameObject;
    }
    return nullptr;
}

// One booted player serves the whole suite, so a test inherits the music, mute setting and level
// state that earlier ones left. A test that changes shared state therefore puts it back, or brings
// the music to silence before it starts. The level is brought to its building state once, and the
// test that runs the machine uses that state up.
class GameSoundStartup : public ::testing::Test
{
protected:
    // The manual output and the scripted pointer are set before the player boots, so the sound
    // system and the input that come up with it use them from the first frame. The scene is then
    // loaded on top of the booted game.
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-sound-XXXXXX");
        plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputManual, nullptr);
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        // Filled in inside the step, because engine calls belong on the player's main thread; the
        // test's own thread only polls the result afterwards.
        LoadSceneOperation* load = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] { load = GetSceneManager().LoadScene(EngineString(Level::kSceneName), -1, RuntimeSceneManager::kLoadSingle, false); }));
        ASSERT_NE(nullptr, load);
        // The load advances only as frames run, so the frame count bounds the wait and a stuck
        // load cannot hang the suite.
        for (int frame = 0; frame < 20000 && !load->IsDone(); ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] { load->Release(); }));
        // Three things must hold before the tests may start: the level script exists, it has its
        // contraption, and its state is Building. The level is looked up afresh on each pass
        // because it appears part way through the wait, and the intro is tapped away only once the
        // contraption is there.
        for (int frame = 0; frame < 300 && (Level() == nullptr || Level()->get_Contraption() == nullptr || Level()->get_GameState() != Cobblecart::GameState::Building); ++frame)
        {
            // A player's tap skips the level's intro.
            if (Level() != nullptr && Level()->get_Contraption() != nullptr)
            {
                ASSERT_TRUE(PointerTesting::SkipIntro(*s_Harness, Level()));
            }
            ASSERT_TRUE(s_Harness->Frames(1));
        }
    }
    static void TearDownTestSuite()
    {
        // The player ends before the pointer provider and the output mode are taken back, so no
        // running frame finds them gone. The bundle goes last because the player was started on
        // its data.
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputAutodetect, nullptr);
        RemoveBundle(s_Bundle);
    }

    // The function shares its name with the namespace alias, which C++ allows here: in front of
    // "::" only namespaces and types are looked up, so Level::kLevelObject still means the
    // manifest. The result can be null until the scene is up, and callers check for that.
    static Cobblecart::LevelManager* Level() { return ScriptOn<Cobblecart::LevelManager>(FindRoot(Level::kLevelObject)); }

    // What the kit mixes next, on the main thread: a tenth of a second of stereo at 48 kHz.
    static plat::audiokit::BlockMeasure Mix()
    {
        // The buffer holds two floats for each sample frame, 9600 in all, while the mixer is told
        // the number of frames, 4800. Each call uses up that stretch of the playing sounds, so a
        // sound must be measured soon after its event.
        std::vector<float> out(4800 * 2);
        // An EXPECT is used because the function returns a value, and the ASSERT macros return
        // without one.
        EXPECT_TRUE(s_Harness->Step([&] { GetAudioManager().GetFMODSystem()->mixManual(out.data(), 4800); }));
        return plat::audiokit::MeasureBlock(out, 0);
    }
    // Mixes until the sounds playing now have run out (with the music silenced, the kit is quiet).
    static void MixAway()
    {
        // Ten blocks make one second of sound, so this works for effects shorter than that. The
        // two frames afterwards let the sound manager notice the finished copies and destroy them;
        // without them a later count of playing copies could still include an old one.
        for (int i = 0; i < 10; ++i)
            Mix();
        ASSERT_TRUE(s_Harness->Frames(2));
    }

    // Static because the suite-wide set-up and tear-down are static and all the tests share one
    // player. Inline lets them be defined here, with no separate definition outside the class.
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline std::filesystem::path* s_Bundle = nullptr;
};

TEST_F(GameSoundStartup, TheLevelsMusicPlaysInTheLevelAndTheMenusTrackInTheMenus)
{
    Cobblecart::MusicPlayer* music = Cobblecart::GenericSingleton<Cobblecart::MusicPlayer>::GetStoredInstance();
    ASSERT_NE(nullptr, music);
    // The flow entered the level: its track starts after a short delay (in place of the menu's,
    // which the boot's main menu started), looping, and is heard.
    const auto levelTrackPlaying = [&] {
        // The clip's name is part of the condition because the menu's track may still be the
        // current one when the test begins; waiting for just any source would stop too early.
        ZizavEngine::AudioSource* source = music->GetCurrentSource();
        return source != nullptr && source->get_clip() != nullptr && source->get_clip()->get_name()->ToUtf8() == Manifest::Audio::kLevelTrack;
    };
    for (int frame = 0; frame < 120 && !levelTrackPlaying(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ZizavEngine::AudioSource* playing = music->GetCurrentSource();
    ASSERT_NE(nullptr, playing);
    EXPECT_EQ(std::string(Manifest::Audio::kLevelTrack), playing->get_clip()->get_name()->ToUtf8());
    EXPECT_TRUE(playing->get_loop());
    // Exactly one copy: a second one would mean that the track had been started again over itself.
    EXPECT_EQ(1, PlayingCopiesOfClip(Manifest::Audio::kLevelTrack));
    EXPECT_GT(Mix().rms, 0.01);

    // Back to the menus: the level's music stops at once and the menu's track takes over; the
    // selection screens keep it going.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::FlowStateChangedEvent>::Send({Cobblecart::kFlowPlaying, Cobblecart::kFlowScreen1}); }));
    // Counted with no frame in between, so the stop must have happened while the event was being
    // handled and not through a fade over later frames.
    EXPECT_EQ(0, PlayingCopiesOfClip(Manifest::Audio::kLevelTrack));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(1, PlayingCopiesOfClip(Manifest::Audio::kMenuTrack));
    EXPECT_GT(Mix().rms, 0.01);
    // The pointer is kept to show that the next change of screen leaves the music alone. A restart
    // would play a new copy, and the comparison below would fail even though the clip was the
    // same.
    ZizavEngine::AudioSource* menu = music->GetCurrentSource();
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::FlowStateChangedEvent>::Send({Cobblecart::kFlowScreen1, Cobblecart::kFlowSelection}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(menu, music->GetCurrentSource());
    EXPECT_EQ(1, PlayingCopiesOfClip(Manifest::Audio::kMenuTrack));

    // Into a level again: the menu's track fades out and the level's starts 0.6 s later.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::FlowStateChangedEvent>::Send({Cobblecart::kFlowSelection, Cobblecart::kFlowPlaying}); }));
    // Both are checked straight after the event: the old track is still fading while the new one
    // is already waiting for its time.
    EXPECT_TRUE(music->IsFadingOut());
    ASSERT_TRUE(music->HasScheduled());
    // The wait ends on the level track's first playing copy. That the menu's copy is gone by then
    // shows that the fade fits inside the delay, so the two tracks do not overlap at the
    // hand-over.
    for (int frame = 0; frame < 120 && PlayingCopiesOfClip(Manifest::Audio::kLevelTrack) == 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, PlayingCopiesOfClip(Manifest::Audio::kMenuTrack));
    EXPECT_EQ(1, PlayingCopiesOfClip(Manifest::Audio::kLevelTrack));
}

// The steps build one machine and depend on each other: the wheels placed first later drive it to
// the goal, and the loose box later makes the impact. Between the placing steps the sounds are
// mixed away, so each count and pitch belongs to one event.
TEST_F(GameSoundStartup, EachGameEventStartsItsSound)
{
    Cobblecart::LevelManager* level = Level();
    ASSERT_NE(nullptr, level);
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    ASSERT_NE(nullptr, machine);
    ASSERT_NE(nullptr, tray);
    // The music is silenced, so the kit mixes nothing but the sounds of the events.
    Cobblecart::MusicPlayer* music = Cobblecart::GenericSingleton<Cobblecart::MusicPlayer>::GetStoredInstance();
    ASSERT_NE(nullptr, music);
    ASSERT_TRUE(s_Harness->Step([&] { music->SetSilenced(true); }));
    MixAway();
    // The quiet baseline for the rest of the test. It lies a hundred times below the 0.01 that
    // later blocks must exceed, so a loud block can only come from an event's sound.
    EXPECT_LT(Mix().rms, 1e-4);

    // A motor wheel dragged by the mouse onto an empty cell: the place sound, at its pitch.
    const int motorSlot = tray->FindEntry(Manifest::PartTypes::kMotorWheel);
    ASSERT_GE(motorSlot, 0);
    ASSERT_EQ(0, PlayingCopiesOfClip(Level::kPlaceSound));
    ASSERT_TRUE(PressPointer(*s_Harness, ScreenOfSlot(motorSlot), kByMouse));
    ASSERT_TRUE(MovePointerTo(*s_Harness, ScreenOfCell(0, 0), 6));
    ASSERT_TRUE(ReleasePointer(*s_Harness));
    // Confirms that the drop was accepted; otherwise the counts that follow would say nothing
    // about the place sound.
    ASSERT_NE(nullptr, machine->FindPartAt(0, 0));
    EXPECT_EQ(1, PlayingCopiesOfClip(Level::kPlaceSound));
    // Loudness and pitch come from the same block, since a second call would measure a later part
    // of the sound. The accepted range, 645 to 675 Hz, is far from the refusal's 170 to 190, so
    // the two sounds cannot be confused.
    const plat::audiokit::BlockMeasure placed = Mix();
    EXPECT_GT(placed.rms, 0.01);
    EXPECT_NEAR(660.0, placed.frequency, 15.0);
    MixAway();

    // One dropped outside the buildable cells: the refusal, lower.
    ASSERT_TRUE(PressPointer(*s_Harness, ScreenOfSlot(motorSlot), kByMouse));
    // Three columns past the last buildable one, so the drop misses the grid whatever the grid's
    // width.
    ASSERT_TRUE(MovePointerTo(*s_Harness, ScreenOfCell(Level::kBuildLastColumn + 3, 1), 6));
    ASSERT_TRUE(ReleasePointer(*s_Harness));
    EXPECT_EQ(1, PlayingCopiesOfClip(Level::kRefuseSound));
    const plat::audiokit::BlockMeasure refused = Mix();
    EXPECT_GT(refused.rms, 0.01);
    EXPECT_NEAR(180.0, refused.frequency, 10.0);
    MixAway();

    // The second wheel and a box on its own above the ground, then the run button: the run's
    // sound.
    ASSERT_TRUE(PressPointer(*s_Harness, ScreenOfSlot(motorSlot), kByMouse));
    ASSERT_TRUE(MovePointerTo(*s_Harness, ScreenOfCell(2, 0), 6));
    ASSERT_TRUE(ReleasePointer(*s_Harness));
    // Looked up only after the wheels have left the tray, so the index fits the tray as it is now.
    const int boxSlot = tray->FindEntry(Manifest::PartTypes::kFrameBox);
    ASSERT_GE(boxSlot, 0);
    ASSERT_TRUE(PressPointer(*s_Harness, ScreenOfSlot(boxSlot), kByMouse));
    ASSERT_TRUE(MovePointerTo(*s_Harness, ScreenOfCell(3, 2), 6));
    ASSERT_TRUE(ReleasePointer(*s_Harness));
    // The impact check further down depends on this box: at row 2 it has room to fall once the run
    // starts.
    ASSERT_NE(nullptr, machine->FindPartAt(3, 2));
    MixAway();
    ASSERT_EQ(0, PlayingCopiesOfClip(Manifest::Audio::kRunSound));
    // The greeter's chirp beside it waits for the run's state.
    Cobblecart::StateSound* chirp = ScriptOn<Cobblecart::StateSound>(FindRoot(Manifest::Greeter::kChirp));
    ASSERT_NE(nullptr, chirp);
    // These checks make the later ones meaningful: the chirp is set for the running state and has
    // stayed silent through all the building, so a played chirp after the button press must come
    // from the change of state.
    EXPECT_EQ(Cobblecart::GameState::Running, chirp->targetState);
    EXPECT_FALSE(chirp->get_Played());
    ASSERT_EQ(0, PlayingCopiesOfClip(Manifest::Greeter::kChirp));
    ASSERT_TRUE(PressPointer(*s_Harness, ScreenOf(Level::kRunButton[0], Level::kRunButton[1]), kByMouse));
    ASSERT_TRUE(ReleasePointer(*s_Harness));
    ASSERT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    EXPECT_EQ(1, PlayingCopiesOfClip(Manifest::Audio::kRunSound));
    // ...and chirps once as the first run sets off.
    EXPECT_TRUE(chirp->get_Played());
    EXPECT_EQ(1, PlayingCopiesOfClip(Manifest::Greeter::kChirp));
    // Only loudness is checked here. The run's sound and the chirp play at the same time, so the
    // block has no single pitch to compare.
    EXPECT_GT(Mix().rms, 0.01);

    // The box falls and strikes the ground: an impact of the parts' sound bank. Switched on, the
    // wheels drive the machine into the goal: the goal's sound.
    int impacts = 0;
    // Any sound of the bank counts, since the test does not fix which one an impact picks. The
    // loop stops after the first frame that has one, so the sum covers a single frame and a copy
    // is not counted again in later frames.
    for (int frame = 0; frame < 120 && impacts == 0; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        for (const char* name : Level::kImpactSounds)
            impacts += PlayingCopiesOfClip(name);
    }
    EXPECT_GT(impacts, 0);
    EXPECT_GT(Mix().rms, 0.01);
    ASSERT_TRUE(s_Harness->Step([&] {
        for (int i = 0; i < machine->GetPartCount(); ++i)
            if (Cobblecart::BasePart* part = machine->GetPart(i); part->partType == Manifest::PartTypes::kMotorWheel)
                part->ActivateAt(part->Position());
    }));
    // Leaving the running state ends the wait. The finish sound is then counted in that same
    // frame, before a copy could run out.
    for (int frame = 0; frame < 900 && level->get_GameState() == Cobblecart::GameState::Running; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_NE(Cobblecart::GameState::Running, level->get_GameState());
    EXPECT_EQ(1, PlayingCopiesOfClip(Level::kFinishSound));
    EXPECT_GT(Mix().rms, 0.01);
    // The player is shared, so the music has to be audible again for the tests that measure its
    // volume.
    ASSERT_TRUE(s_Harness->Step([&] { music->SetSilenced(false); }));
}

TEST_F(GameSoundStartup, TheMusicFallsSilentWhileTheDevicesOwnMusicPlays)
{
    Cobblecart::MusicPlayer* music = Cobblecart::GenericSingleton<Cobblecart::MusicPlayer>::GetStoredInstance();
    ASSERT_NE(nullptr, music);
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::MusicScreenEvent>::Send({1}); }));
    for (int frame = 0; frame < 120 && music->GetCurrentSource() == nullptr; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ZizavEngine::AudioSource* playing = music->GetCurrentSource();
    ASSERT_NE(nullptr, playing);
    // The volume before the interruption, which the end of the test expects back exactly. It must
    // be above zero, or the silence checked in between would prove nothing.
    const float heard = playing->get_volume();
    ASSERT_GT(heard, 0.0f);
    // The device's player starts: the next screen event silences the game's music, which goes on.
    plat::ui::SystemMusicPlayer::SetPlaybackState(plat::ui::SystemMusicPlayer::kPlaying);
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::MusicScreenEvent>::Send({1}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(0.0f, music->GetVolumeFactor());
    // The same source, still playing, with its volume at zero: the music is turned down and not
    // stopped, so it can be heard again without a restart.
    ASSERT_EQ(playing, music->GetCurrentSource());
    EXPECT_EQ(0.0f, playing->get_volume());
    EXPECT_TRUE(playing->get_isPlaying());
    // It stops while the game is away: back in focus the music is heard again.
    plat::ui::SystemMusicPlayer::SetPlaybackState(plat::ui::SystemMusicPlayer::kStopped);
    // Focus is taken and given back by direct calls within one step. The device's playback state
    // is changed before that, because the return of focus is the moment at which the music reacts
    // to it.
    ASSERT_TRUE(s_Harness->Step([&] {
        music->OnApplicationFocus(false);
        music->OnApplicationFocus(true);
    }));
    EXPECT_EQ(1.0f, music->GetVolumeFactor());
    EXPECT_FLOAT_EQ(heard, playing->get_volume());
}

// A level's state going from 4 to 5 stops the music at once and starts nothing; the stopped
// track keeps its place: scheduled to resume, it starts there again, scheduled from the start,
// at its beginning.
TEST_F(GameSoundStartup, AStoppedTrackResumesWhereItStoppedOnlyWhenAskedTo)
{
    Cobblecart::MusicPlayer* music = Cobblecart::GenericSingleton<Cobblecart::MusicPlayer>::GetStoredInstance();
    ASSERT_NE(nullptr, music);
    // Returns a bool where a failed frame would otherwise be asserted, because the ASSERT macros
    // cannot be used in a lambda that returns a value; the callers assert on the result.
    auto waitForMusic = [&] {
        for (int frame = 0; frame < 120 && music->GetCurrentSource() == nullptr; ++frame)
            if (!s_Harness->Frames(1))
                return false;
        return music->GetCurrentSource() != nullptr;
    };
    // From silence, with nothing waiting: screen 1's track starts at once.
    ASSERT_TRUE(s_Harness->Step([&] {
        music->StopMusic();
        // Scheduling null leaves no track waiting, so whatever starts next can only be what the
        // event asked for.
        music->Schedule(nullptr, 0.0f, 0.0f, false);
        Cobblecart::TypedEvent<Cobblecart::MusicScreenEvent>::Send({1});
    }));
    ASSERT_TRUE(waitForMusic());
    ZizavEngine::AudioSource* playing = music->GetCurrentSource();
    ASSERT_FALSE(music->HasScheduled());
    // Moves the track well away from its beginning so that the two outcomes can be told apart: a
    // resumed track must be within 0.2 s of at least 1.5, a restarted one below 0.2. The mix that
    // follows carries it a little further on, as normal playing would.
    ASSERT_TRUE(s_Harness->Step([&] { playing->set_time(1.5f); }));
    Mix();
    float stoppedAt = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Read just before the stop and in the same step, so no playback slips in between, and
        // before the playing copy is given up.
        stoppedAt = playing->get_time();
        music->OnGameStateChanged(4, 5);
    }));
    ASSERT_GE(stoppedAt, 1.5f);
    EXPECT_EQ(nullptr, music->GetCurrentMusic());
    EXPECT_FALSE(music->HasScheduled());

    // Screen 1 asks for its track to resume: a new copy starts where the last one stopped.
    ZizavEngine::AudioSource* track = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::MusicScreenEvent>::Send({1});
        // Taken in the same step as the event, while the track is still waiting; once it has
        // started, nothing is scheduled any more. This is the template and not the playing copy,
        // so it can be scheduled again below.
        track = music->GetScheduledSource();
    }));
    ASSERT_NE(nullptr, track);
    ASSERT_TRUE(waitForMusic());
    EXPECT_NEAR(stoppedAt, music->GetCurrentSource()->get_time(), 0.2f);
    EXPECT_TRUE(music->GetCurrentSource()->get_isPlaying());

    // Stopped again and scheduled from the start: it starts at its beginning.
    ASSERT_TRUE(s_Harness->Step([&] {
        music->OnGameStateChanged(4, 5);
        // The last argument chooses where the track starts: true resumes at the remembered place,
        // false starts at the beginning. The track has just been stopped at its later position, so
        // a time under 0.2 shows that the remembered place was ignored.
        music->Schedule(track, 0.0f, Cobblecart::MusicPlayer::kScreenExtra, false);
    }));
    ASSERT_TRUE(waitForMusic());
    EXPECT_LT(music->GetCurrentSource()->get_time(), 0.2f);
    EXPECT_TRUE(music->GetCurrentSource()->get_isPlaying());
}

// A second track scheduled before the first is due takes its place: only the second starts, and
// the first never follows it.
TEST_F(GameSoundStartup, ASecondScheduleBeforeTheFirstIsDueStartsOnlyTheSecondTrack)
{
    Cobblecart::MusicPlayer* music = Cobblecart::GenericSingleton<Cobblecart::MusicPlayer>::GetStoredInstance();
    ASSERT_NE(nullptr, music);
    ASSERT_TRUE(music->menuTrack != nullptr && music->levelTrack != nullptr);
    // A playing track is recognised by the instance id of its template's object. If both tracks
    // shared one object, the final check could not tell which of them had started.
    ASSERT_NE(music->menuTrack->get_gameObject(), music->levelTrack->get_gameObject());
    // Both are scheduled within one step, so no frame runs between them in which the first could
    // start.
    ASSERT_TRUE(s_Harness->Step([&] {
        music->StopMusic();
        music->Schedule(music->menuTrack, 0.0f, Cobblecart::MusicPlayer::kScreenExtra, false);
        music->Schedule(music->levelTrack, 0.0f, Cobblecart::MusicPlayer::kScreenExtra, false);
    }));
    EXPECT_EQ(music->levelTrack, music->GetScheduledSource());
    for (int frame = 0; frame < 120 && music->GetCurrentSource() == nullptr; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_NE(nullptr, music->GetCurrentSource());
    EXPECT_FALSE(music->HasScheduled());
    // Extra frames after the start give the replaced track its chance to appear; it must not.
    ASSERT_TRUE(s_Harness->Frames(5));
    // The player keeps the id of the template it copied, so the comparison is with the level
    // track's own object and not with the copy that is playing.
    EXPECT_EQ(music->levelTrack->get_gameObject()->GetInstanceID(), music->get_CurrentTemplateId());
    EXPECT_FALSE(music->HasScheduled());
}

// A level whose episode brings its own music plays it on the level's menu screen (1), and its own
// alternative music on screen 6; without them the game's level track and alternative track.
TEST_F(GameSoundStartup, TheEpisodesOwnMusicPlaysOnItsMenuScreenAndItsOwnAlternativeOnScreenSix)
{
    Cobblecart::MusicPlayer* music = Cobblecart::GenericSingleton<Cobblecart::MusicPlayer>::GetStoredInstance();
    ASSERT_NE(nullptr, music);
    Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
    ASSERT_NE(nullptr, flow);
    Cobblecart::EpisodeData* episode = flow->GetCurrentEpisode();
    ASSERT_NE(nullptr, episode);
    // The episode's data belongs to the running game, so the flags and references are saved here
    // and written back at the end.
    const bool savedHasA = episode->hasMusicA, savedHasB = episode->hasMusicB;
    Cobblecart::AssetRef* savedA = episode->musicA;
    Cobblecart::AssetRef* savedB = episode->musicB;
    auto scheduledClip = [&](int screen) {
        std::string clip = "<none>";
        EXPECT_TRUE(s_Harness->Step([&] {
            music->StopMusic();
            music->Schedule(nullptr, 0.0f, 0.0f, false);
            Cobblecart::TypedEvent<Cobblecart::MusicScreenEvent>::Send({screen});
            if (ZizavEngine::AudioSource* track = music->GetScheduledSource(); track != nullptr && track->get_clip() != nullptr)
                clip = track->get_clip()->get_name()->ToUtf8();
        }));
        return clip;
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        episode->hasMusicA = false;
        episode->hasMusicB = false;
    }));
    EXPECT_EQ(Manifest::Audio::kLevelTrack, scheduledClip(1));
    EXPECT_EQ(Manifest::Audio::kAlternativeTrack, scheduledClip(6));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Both slots get the menu's track, which neither screen chooses by itself: the fallbacks
        // are the level track for screen 1 and the alternative track for screen 6. Getting the
        // menu's track on both therefore shows that the episode's own references were used.
        auto* own = plat::do2rur::New<Cobblecart::AssetRef>(System::String::New(""), System::String::New((std::string(Manifest::Audio::kMusicResourcePrefix) + Manifest::Audio::kMenuTrack).c_str()));
        episode->hasMusicA = true;
        episode->musicA = own;
        episode->hasMusicB = true;
        episode->musicB = own;
    }));
    EXPECT_EQ(Manifest::Audio::kMenuTrack, scheduledClip(1));
    EXPECT_EQ(Manifest::Audio::kMenuTrack, scheduledClip(6));
    ASSERT_TRUE(s_Harness->Step([&] {
        episode->hasMusicA = savedHasA;
        episode->musicA = savedA;
        episode->hasMusicB = savedHasB;
        episode->musicB = savedB;
        // Clears what the last call scheduled, so it does not start during the next test.
        music->Schedule(nullptr, 0.0f, 0.0f, false);
    }));
}

// Each situation's track plays at its event: the leagues' (10) the special track, in December the
// seasonal one; the items' (11) the result track, the credits' (12) the final track, and a
// level's screen 6 the alternative track.
std::int64_t DecemberNow()
{
    // A constant, so the device clock stands still at the same second that the test hands over as
    // the server's time.
    return kDecemberSeconds;
}

TEST_F(GameSoundStartup, EachSituationsTrackPlaysAtItsEvent)
{
    namespace Audio = Manifest::Audio;
    Cobblecart::MusicPlayer* music = Cobblecart::GenericSingleton<Cobblecart::MusicPlayer>::GetStoredInstance();
    ASSERT_NE(nullptr, music);
    ASSERT_TRUE(s_Harness->Step([&] { music->SetSilenced(false); }));
    auto playsAfter = [&](auto send) {
        std::string clip = "<none>";
        EXPECT_TRUE(s_Harness->Step([&] {
            music->StopMusic();
            music->Schedule(nullptr, 0.0f, 0.0f, false);
            send();
        }));
        // The track starts after its delay (at most 0.6 s).
        for (int frame = 0; frame < 240 && clip == "<none>"; ++frame)
        {
            EXPECT_TRUE(s_Harness->Frames(1));
            if (ZizavEngine::AudioSource* source = music->GetCurrentSource(); source != nullptr && source->get_isPlaying() && source->get_clip() != nullptr)
                clip = source->get_clip()->get_name()->ToUtf8();
        }
        return clip;
    };
    // Builds the sender for a change from screen 1 to the given state. The inner lambda copies the
    // state because it is called after this function has returned, when a reference would dangle.
    auto state = [](std::int32_t next) { return [next] { Cobblecart::TypedEvent<Cobblecart::FlowStateChangedEvent>::Send({Cobblecart::kFlowScreen1, next}); }; };
    EXPECT_EQ(Audio::kResultTrack, playsAfter(state(Cobblecart::kFlowScreen11)));
    EXPECT_GT(Mix().rms, 0.01);
    EXPECT_EQ(Audio::kFinalTrack, playsAfter(state(Cobblecart::kFlowScreen12)));
    EXPECT_EQ(Audio::kAlternativeTrack, playsAfter([] { Cobblecart::TypedEvent<Cobblecart::MusicScreenEvent>::Send({6}); }));

    // The leagues: the special track, unless the synced clock says December.
    Cobblecart::ServerClock* clock = Cobblecart::GenericSingleton<Cobblecart::ServerClock>::GetInstance();
    ASSERT_NE(nullptr, clock);
    // The clock's state is kept so that the end of the test can return it to synced or unsynced,
    // as it was found.
    const bool wasSynced = clock->IsSynced();
    const std::int64_t wasTime = clock->GetServerTime();
    // The expected track follows the clock as it stands, so this check holds in any month. The two
    // cases after it force each branch: a failed sync gives the special track, a synced December
    // the seasonal one.
    EXPECT_EQ(Cobblecart::MusicPlayer::IsSeasonalTime() ? Audio::kSeasonalTrack : Audio::kSpecialTrack, playsAfter(state(Cobblecart::kFlowScreen10)));
    ASSERT_TRUE(s_Harness->Step([&] { clock->OnSyncFailed(); }));
    EXPECT_EQ(Audio::kSpecialTrack, playsAfter(state(Cobblecart::kFlowScreen10)));
    for (int frame = 0; frame < 240 && clock->GetElapsed() <= 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::ServerClock::set_DeviceClock(&DecemberNow);
        clock->OnServerTime(kDecemberSeconds);
    }));
    ASSERT_TRUE(clock->IsSynced());
    EXPECT_EQ(Audio::kSeasonalTrack, playsAfter(state(Cobblecart::kFlowScreen10)));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The device clock is released before the old state is restored, so the restored time is
        // not paired with the fixed one.
        Cobblecart::ServerClock::set_DeviceClock(nullptr);
        if (wasSynced)
            clock->OnServerTime(wasTime);
        else
            clock->OnSyncFailed();
        music->StopMusic();
    }));
}

// The music wakes with the saved music volume setting: 0 silences it, no setting leaves it audible.
TEST_F(GameSoundStartup, TheMusicWakesWithTheSavedMusicVolumeSetting)
{
    Cobblecart::MusicPlayer* music = Cobblecart::GenericSingleton<Cobblecart::MusicPlayer>::GetStoredInstance();
    ASSERT_NE(nullptr, music);
    // Neither start value is a valid result. If the assertion inside the step fails, it leaves
    // only the lambda, and these values then make the checks below fail as well.
    float silenced = -1.0f, audible = -1.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_TRUE(Cobblecart::SaveSettings::get_IsOpen());
        Cobblecart::SaveSettings::SetFloatAndSave(Manifest::Audio::MusicVolumeKey, 0.0f);
        // The music is shut down and woken by hand on the same live object, so the pointer stays
        // valid. The setting has to be saved before Awake, because the factor is read back
        // directly after it.
        music->OnDestroy();
        music->Awake();
        silenced = music->GetVolumeFactor();
        // Removes the entry instead of writing 1, so the second wake covers the case of no saved
        // setting and the test's zero does not stay in the store.
        Cobblecart::SaveSettings::DeleteKey(Manifest::Audio::MusicVolumeKey);
        Cobblecart::SaveSettings::Save();
        music->OnDestroy();
        music->Awake();
        audible = music->GetVolumeFactor();
    }));
    EXPECT_EQ(0.0f, silenced);
    EXPECT_EQ(1.0f, audible);
}

// Every track keeps where it stopped, however many tracks have stopped before: each is
// remembered by its prefab's instance id, and the last of a dozen resumes there.
TEST_F(GameSoundStartup, EveryStoppedTrackKeepsItsPlaceByItsPrefabsInstanceId)
{
    Cobblecart::MusicPlayer* music = Cobblecart::GenericSingleton<Cobblecart::MusicPlayer>::GetStoredInstance();
    ASSERT_NE(nullptr, music);
    // The level's track lends its clip.
    ZizavEngine::AudioClip* clip = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        music->StopMusic();
        Cobblecart::TypedEvent<Cobblecart::MusicScreenEvent>::Send({1});
        if (ZizavEngine::AudioSource* track = music->GetScheduledSource(); track != nullptr)
            clip = track->get_clip();
    }));
    ASSERT_NE(nullptr, clip);
    constexpr int kTracks = 12;
    std::vector<ZizavEngine::AudioSource*> tracks;
    ASSERT_TRUE(s_Harness->Step([&] {
        music->StopMusic();
        music->Schedule(nullptr, 0.0f, 0.0f, false);
        for (int i = 0; i < kTracks; ++i)
        {
            // Each track gets an object of its own, because places are remembered by the object's
            // instance id. All of them share one clip, so a memory keyed by the clip would mix
            // them up.
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(("Track" + std::to_string(i)).c_str()));
            ZizavEngine::AudioSource* source = Cobblecart::AddComponentTo<ZizavEngine::AudioSource>(holder);
            source->set_clip(clip);
            source->set_loop(true);
            tracks.push_back(source);
        }
    }));
    for (int i = 0; i < kTracks; ++i)
    {
        ASSERT_TRUE(s_Harness->Step([&] { music->Schedule(tracks[i], 0.0f, Cobblecart::MusicPlayer::kScreenExtra, false); }));
        ASSERT_TRUE(s_Harness->Frames(2));
        ASSERT_NE(nullptr, music->GetCurrentSource()) << i;
        EXPECT_EQ(tracks[i]->get_gameObject()->GetInstanceID(), music->get_CurrentTemplateId());
        ASSERT_TRUE(s_Harness->Step([&] {
            // The places run from 0.5 for the first track to 1.6 for the last, 0.1 apart. The
            // position is set and the track stopped within one step, so playback does not move it
            // in between.
            music->GetCurrentSource()->set_time(0.5f + 0.1f * static_cast<float>(i));
            music->StopMusic();
        }));
        // Zero stands for no current track after a stop.
        EXPECT_EQ(0, music->get_CurrentTemplateId());
    }
    // Checked only after all twelve have stopped, so a place overwritten by a later track would
    // show. The tolerance of 0.05 is half the distance between neighbours, so another track's
    // place does not pass.
    for (int i = 0; i < kTracks; ++i)
        EXPECT_NEAR(0.5f + 0.1f * static_cast<float>(i), music->GetResumePosition(tracks[i]->get_gameObject()->GetInstanceID()), 0.05f) << i;
    ASSERT_TRUE(s_Harness->Step([&] { music->Schedule(tracks[kTracks - 1], 0.0f, Cobblecart::MusicPlayer::kScreenExtra, true); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_NE(nullptr, music->GetCurrentSource());
    EXPECT_NEAR(0.5f + 0.1f * (kTracks - 1), music->GetCurrentSource()->get_time(), 0.2f);
    // The music stops before the templates are destroyed, so no copy of them is left playing.
    // Destroying the object takes its audio source with it.
    ASSERT_TRUE(s_Harness->Step([&] {
        music->StopMusic();
        for (ZizavEngine::AudioSource* source : tracks)
            ZizavEngine::Object::Destroy(source->get_gameObject());
    }));
}

// A zone plays its own source through the sound manager when a wanted object enters: a copy for
// a one-shot, the source itself for a loop, which leaving stops.
TEST_F(GameSoundStartup, ASoundZonePlaysItsSourceForTheObjectsItWants)
{
    Cobblecart::LevelManager* level = Level();
    ASSERT_NE(nullptr, level);
    auto* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    ASSERT_FALSE(sounds->IsMuted());
    MixAway();
    // The zone's filter is tried with a real part of the built machine, so the contraption must
    // still have at least one at this point.
    plat::do2rur::Array<ZizavEngine::Component*>* parts = level->get_Contraption()->get_gameObject()->GetComponentsInChildren(Cobblecart::TypeOfClass<Cobblecart::BasePart>(), true);
    ASSERT_TRUE(parts != nullptr && parts->Length() > 0);
    ZizavEngine::Collider* part = nullptr;
    ZizavEngine::Collider* stone = nullptr;
    Cobblecart::SoundTriggerZone* zone = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* partObject = (*parts)[0]->get_gameObject();
        part = Cobblecart::GetComponentOf<ZizavEngine::Collider>(partObject);
        // A part's top object may have no collider of its own, and the trigger call needs one to
        // stand for the part.
        if (part == nullptr)
            part = Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(partObject);
        // A collider on an object that is no machine part: the one the zone must ignore in parts
        // mode.
        stone = Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestZoneStone")));
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestSoundZone"));
        Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(holder)->set_isTrigger(true);
        auto* source = Cobblecart::AddComponentTo<ZizavEngine::AudioSource>(holder);
        // Keeps the zone's own source from starting by itself, which would add to the counts. The
        // source is added before the zone, so it is there whenever the zone looks for it.
        source->set_playOnAwake(false);
        // Borrows the place sound's clip, so copies started by the zone can be counted under that
        // clip's name.
        source->set_clip(Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_PlaceSound)->get_clip());
        zone = Cobblecart::AddComponentTo<Cobblecart::SoundTriggerZone>(holder);
        zone->filterMode = Cobblecart::SoundTriggerZone::kPartsMode;
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_NE(nullptr, zone->get_Source());
    ASSERT_NE(nullptr, zone->get_Source()->get_clip());
    struct Case
    {
        std::int32_t mode;
        bool byPart;
        bool muted;
        int copies;
    };
    // In turn: the stone in parts mode plays nothing, a part plays one copy, the same part under
    // filter mode 2 plays nothing, and a part that would pass plays nothing while the game is
    // muted.
    const Case cases[] = {{Cobblecart::SoundTriggerZone::kPartsMode, false, false, 0}, {Cobblecart::SoundTriggerZone::kPartsMode, true, false, 1},
        {2, true, false, 0}, {Cobblecart::SoundTriggerZone::kPartsMode, true, true, 0}};
    for (const Case& c : cases)
    {
        // The check is on the increase, so copies that were already playing do not disturb it.
        const int before = PlayingCopiesOfClip(Level::kPlaceSound);
        ASSERT_TRUE(s_Harness->Step([&] {
            zone->filterMode = c.mode;
            // The mute setting can only be flipped here, not set, so it is toggled only when it
            // differs from what the case needs.
            if (sounds->IsMuted() != c.muted)
                sounds->ToggleMute();
            zone->OnTriggerEnter(c.byPart ? part : stone);
        }));
        EXPECT_EQ(before + c.copies, PlayingCopiesOfClip(Level::kPlaceSound)) << c.mode << c.byPart << c.muted;
        // A one-shot plays as a separate copy, so the zone's own source must stay silent even in
        // the case that is heard.
        EXPECT_FALSE(zone->get_Source()->get_isPlaying());
        MixAway();
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        // The last case leaves the game muted, which would keep the loop from being heard.
        if (sounds->IsMuted())
            sounds->ToggleMute();
        zone->filterMode = Cobblecart::SoundTriggerZone::kPartsMode;
        zone->get_Source()->set_loop(true);
        const int before = PlayingCopiesOfClip(Level::kPlaceSound);
        zone->OnTriggerEnter(part);
        EXPECT_TRUE(zone->get_Source()->get_isPlaying());
        // A second entry while the loop is running must not start another: the count stays one
        // above the value taken before the first entry.
        zone->OnTriggerEnter(part);
        EXPECT_EQ(before + 1, PlayingCopiesOfClip(Level::kPlaceSound));
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Leaving counts only for objects the zone wants, so the stone's exit must not end a loop
        // that the part started.
        zone->OnTriggerExit(stone);
        EXPECT_TRUE(zone->get_Source()->get_isPlaying());
        zone->OnTriggerExit(part);
    }));
    // The stop is checked two frames later, because a loop need not end within the call that stops
    // it.
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(zone->get_Source()->get_isPlaying());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(zone->get_gameObject());
        ZizavEngine::Object::Destroy(stone->get_gameObject());
    }));
}

TEST_F(GameSoundStartup, TheMuteButtonShowsTheManagersStateAndTogglesIt)
{
    using Sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>;
    auto* sounds = Sounds::GetInstance();
    ASSERT_NE(nullptr, sounds);
    const bool mutedBefore = sounds->IsMuted();
    ZizavEngine::GameObject* on = nullptr;
    ZizavEngine::GameObject* off = nullptr;
    Cobblecart::MuteToggleButton* button = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        if (sounds->IsMuted())
            sounds->ToggleMute();
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestMuteButton"));
        // The holder stays inactive while the icons and the button are added, so the button wakes
        // only when its object is switched on, with both icons already in place under their
        // expected names.
        holder->SetActive(false);
        on = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Manifest::MuteButton::kUnmutedIcon));
        off = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Manifest::MuteButton::kMutedIcon));
        on->get_transform()->SetParent(holder->get_transform());
        off->get_transform()->SetParent(holder->get_transform());
        button = Cobblecart::AddComponentTo<Cobblecart::MuteToggleButton>(holder);
        holder->SetActive(true);
        // The button was given no reference, so this shows that it found the icon by its name
        // among its children.
        EXPECT_EQ(on, button->unmutedIcon);
        EXPECT_TRUE(on->get_activeSelf());
        EXPECT_FALSE(off->get_activeSelf());
        button->OnPressed();
        EXPECT_TRUE(sounds->IsMuted());
        EXPECT_FALSE(on->get_activeSelf());
        EXPECT_TRUE(off->get_activeSelf());
        // The manager's own switch reaches the button too.
        sounds->ToggleMute();
        EXPECT_TRUE(on->get_activeSelf());
        sounds->ToggleMute();
        EXPECT_TRUE(off->get_activeSelf());
        button->OnPressed();
        EXPECT_FALSE(sounds->IsMuted());
        EXPECT_TRUE(on->get_activeSelf());
        EXPECT_FALSE(off->get_activeSelf());
        // Without a sound manager (the menus have none): the icon of the saved setting, which
        // the next manager reads; the sound-on icon while nothing is muted.
        for (const bool muted : {true, false})
        {
            if (sounds->IsMuted() != muted)
                sounds->ToggleMute();
            // Only the stored reference is cleared; the manager itself lives on through the local
            // pointer and is put back before the next round. The mute state is switched while it
            // is still registered, so the setting is saved before the button has to rely on it.
            // With muted true, the muted icon must be the active one.
            Sounds::SetPersistentInstance(nullptr);
            button->Refresh();
            EXPECT_EQ(!muted, on->get_activeSelf()) << muted;
            EXPECT_EQ(muted, off->get_activeSelf()) << muted;
            Sounds::SetPersistentInstance(sounds);
        }
        // The loop ends unmuted, so a toggle is needed only when the game was muted before the
        // test.
        if (sounds->IsMuted() != mutedBefore)
            sounds->ToggleMute();
        // The set-up base: this button's object has no audio source.
        auto* setup = Cobblecart::AddComponentTo<Cobblecart::AudioSetupBehaviour>(holder);
        EXPECT_TRUE(setup->HasNoAudioSource());
        // Adding a source must change the answer at once, so the component looks at its object on
        // each call and does not keep an earlier result.
        Cobblecart::AddComponentTo<ZizavEngine::AudioSource>(holder);
        EXPECT_FALSE(setup->HasNoAudioSource());
        ZizavEngine::Object::Destroy(holder);
    }));
    // Gives the destroyed button a frame to disappear, so it does not react to mute changes in a
    // later test.
    ASSERT_TRUE(s_Harness->Frames(1));
}
}
}
