// The player on the default data set: the garage's tone clip played through a playable graph
// (a clip playable into a mixer playable at half weight) into an audio playable output of half
// weight is heard at a quarter level (each weight applied once) and at the clip's frequency; stopping the graph silences it, playing it again
// brings it back, and destroying the graph silences it for good. Runs in a process of its own;
// the kit mixes only when the test pumps it.
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Sounds.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioPlayables.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Platform/AudioKit/AudioKitTesting.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace audio_playable_startup_tests
{
namespace
{
AudioSource* SceneSource(const char* name)
{
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    GameObject* root = scene != nullptr ? scene->FindRoot(name) : nullptr;
    return root != nullptr ? root->QueryComponent<AudioSource>() : nullptr;
}

std::vector<float> MixPlayableFrames(plat::testing::LifecycleHarness& harness, unsigned frames)
{
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    harness.Step([&] { GetAudioManager().GetFMODSystem()->mixManual(out.data(), frames); });
    return out;
}

TEST(AudioPlayableStartup, AClipPlayedThroughAGraphIsHeardAtItsWeightUntilTheGraphStops)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputManual, nullptr);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(2));
        AudioSource* speaker = SceneSource(Manifest::Garage::kSpeaker);
        AudioSource* radio = SceneSource(Manifest::Garage::kRadio);
        ASSERT_NE(nullptr, speaker);
        ASSERT_NE(nullptr, radio);
        AudioClip* tone = speaker->GetAudioClip();
        ASSERT_NE(nullptr, tone);
        ASSERT_TRUE(harness.Step([&] {
            speaker->Stop();
            radio->Stop();
        }));
        ASSERT_TRUE(harness.Frames(1));
        MixPlayableFrames(harness, 4800);
        ASSERT_EQ(-1, plat::audiokit::FirstNonZeroFrame(MixPlayableFrames(harness, 4800)));

        PlayableGraph* graph = nullptr;
        AudioClipPlayable* clip = nullptr;
        // The scene's own graphs (its animators') play beside this one.
        size_t scenePlaying = 0;
        ASSERT_TRUE(harness.Step([&] {
            scenePlaying = GetDirectorManager().GetPlayingGraphs().size_slow();
            graph = GetDirectorManager().CreateGraph();
            auto* mixer = graph->CreatePlayable<AudioMixerPlayable>(1);
            clip = graph->CreatePlayable<AudioClipPlayable>(tone, true);
            ASSERT_EQ(1, ConnectPlayables(clip, mixer, 0, 0));
            mixer->SetInputWeight(0, 0.5f);
            auto* output = graph->CreateOutput<AudioPlayableOutput>("Tone");
            output->SetSourcePlayable(mixer);
            output->SetWeight(0.5f);
            graph->Play();
        }));
        ASSERT_NE(nullptr, graph);
        const HPlayableGraph handle = graph->GetHandle();
        ASSERT_TRUE(harness.Frames(2, 0.25));
        // Game time moved the clip's local time.
        EXPECT_NEAR(0.5, clip->GetTime(), 1e-4);
        AudioManager& manager = GetAudioManager();
        MixPlayableFrames(harness, 4096);
        const plat::audiokit::BlockMeasure heard = plat::audiokit::MeasureBlock(MixPlayableFrames(harness, 24000), 0, manager.GetOutputSampleRate());
        const double heardRms = 0.25 * Manifest::Sounds::kToneAmplitude / std::sqrt(2.0);
        EXPECT_NEAR(heardRms, heard.rms, 0.01);
        EXPECT_NEAR(Manifest::Sounds::kToneFrequency, heard.frequency, 4.0);

        // Stopped, the graph is silent at once; played again, it is heard again.
        ASSERT_TRUE(harness.Step([&] { graph->Stop(); }));
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(-1, plat::audiokit::FirstNonZeroFrame(MixPlayableFrames(harness, 4800)));
        ASSERT_TRUE(harness.Step([&] { graph->Play(); }));
        ASSERT_TRUE(harness.Frames(1));
        MixPlayableFrames(harness, 4096);
        EXPECT_NEAR(heardRms, plat::audiokit::MeasureBlock(MixPlayableFrames(harness, 24000), 0).rms, 0.01);

        // A paused clip playable falls silent while the graph plays on.
        ASSERT_TRUE(harness.Step([&] { clip->Pause(); }));
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(-1, plat::audiokit::FirstNonZeroFrame(MixPlayableFrames(harness, 4800)));
        ASSERT_TRUE(harness.Step([&] { clip->Play(); }));
        ASSERT_TRUE(harness.Frames(1));
        MixPlayableFrames(harness, 4096);
        EXPECT_NEAR(heardRms, plat::audiokit::MeasureBlock(MixPlayableFrames(harness, 24000), 0).rms, 0.01);

        // Destroyed, its handle dies at once and the graph goes with the next frame.
        ASSERT_TRUE(harness.Step([&] { graph->Destroy(); }));
        EXPECT_FALSE(handle.IsValid());
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(scenePlaying, GetDirectorManager().GetPlayingGraphs().size_slow());
        MixPlayableFrames(harness, 4800);
        EXPECT_EQ(-1, plat::audiokit::FirstNonZeroFrame(MixPlayableFrames(harness, 4800)));
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputAutodetect, nullptr);
}
}
}
