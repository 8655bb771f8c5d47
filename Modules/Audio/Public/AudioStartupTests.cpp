// The player on the default data set: the speaker of the first scene plays the generated tone
// through the mixer from its first frames, retuned by its script through the audio script API,
// falls silent while the application is paused, is doubled at half level by a mixer's send and
// receive it is routed through, is muffled by a script audio filter added at
// run time, is darkened by a low-pass filter until it is switched off, is heard fainter and
// lower from a one-shot that stands off and recedes from the listener, plays on when changed settings restart the kit, starts after the delay of a delayed
// play, plays the same kept compressed, streamed or opened in the background, and stops when it
// quits; a radio plays through the scene's mixer, brought up by its
// script with a snapshot transition and turned down through the mixer's exposed parameter. Runs in a process of its own (the engine starts once); the kit mixes
// only when the test pumps it.
#include "Classes/ShellMain.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/Sounds.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioFilter.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/VideoTextureRegistry.h"
#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"
#include "Platform/AudioKit/AudioKitTesting.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Scripts/Content/Muffler.h"
#include "Scripts/Content/RadioDial.h"
#include "Scripts/Content/SpeakerTuner.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Object.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace audio_startup_tests
{
namespace
{
GameObject* FindSceneRoot(const char* name)
{
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    return scene != nullptr ? scene->FindRoot(name) : nullptr;
}

plat::audiokit::ChannelGroup* FindChildGroup(plat::audiokit::ChannelGroup* parent, const char* name)
{
    int count = 0;
    parent->getNumGroups(&count);
    for (int i = 0; i < count; ++i)
    {
        plat::audiokit::ChannelGroup* child = nullptr;
        char childName[64] = {};
        if (parent->getGroup(i, &child) == plat::audiokit::kOk && child->getName(childName, sizeof(childName)) == plat::audiokit::kOk && std::string(childName) == name)
            return child;
    }
    return nullptr;
}

// A mixer whose "Music" group sends what plays into it, at half level, to a "Receive" of its
// "Echo" group.
AudioMixerConstant SendingMixer()
{
    AudioMixerConstant c;
    c.groups = {{-1, 0, 1, false, false, false}, {0, 2, 3, false, false, false}, {0, 4, 5, false, false, false}};
    c.groupGUIDs = {{{1, 0, 0, 0}}, {{2, 0, 0, 0}}, {{3, 0, 0, 0}}};
    c.groupNames = {"Master", "Music", "Echo"};
    c.effects = {AudioMixerConstant::Effect {AudioMixerConstant::kEffectReceive, 2, -1, -1, -1, false, {}}, AudioMixerConstant::Effect {AudioMixerConstant::kEffectSend, 1, 0, 6, -1, false, {}}};
    AudioMixerConstant::Snapshot snapshot;
    snapshot.values = {0, 1, 0, 1, 0, 1, -6.0206f};
    c.snapshots = {snapshot};
    return c;
}

std::vector<float> MixOnMainThread(plat::testing::LifecycleHarness& harness, unsigned frames)
{
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    harness.Step([&] { GetAudioManager().GetFMODSystem()->mixManual(out.data(), frames); });
    return out;
}

// A one-shot sound at a point plays fully 3D on a game object of its own, which goes
// once the clip's length of game time has passed.
static void CheckAOneShotAtAPointPlaysOnAnObjectThatGoesAfterTheClip(plat::testing::LifecycleHarness& harness, AudioSource& source)
{
    ASSERT_TRUE(harness.Step([&] {
        auto* clip = static_cast<ZizavEngine::AudioClip*>(Scripting::ScriptingWrapperFor(source.GetAudioClip()));
        ZizavEngine::AudioSource::PlayClipAtPoint(clip, ZizavEngine::Vector3 {0, 1, -9}, 0.5f);
    }));
    GameObject* oneShot = FindSceneRoot(ZizavEngine::AudioSource::kOneShotName);
    ASSERT_NE(nullptr, oneShot);
    const int32_t oneShotID = oneShot->GetInstanceID();
    AudioSource* shot = oneShot->QueryComponent<AudioSource>();
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(shot->IsPlaying());
    EXPECT_FLOAT_EQ(0.5f, shot->GetVolume());
    EXPECT_NEAR(-9.0f, oneShot->GetTransform().GetPosition().z, 1e-5);
    ASSERT_TRUE(harness.Frames(2, 0.25));
    EXPECT_NE(nullptr, Object::IDToPointer(oneShotID));
    ASSERT_TRUE(harness.Frames(6, 0.25));
    EXPECT_EQ(nullptr, Object::IDToPointer(oneShotID));
}

// A low-pass filter a script adds to the playing speaker darkens its tone from the next frame
// (the source's chain takes the new component without a call); switched off, it is bypassed and
// the tone comes through whole.
static void CheckALowPassFilterAddedToTheSpeakerDarkensItUntilItIsSwitchedOff(plat::testing::LifecycleHarness& harness, GameObject& speaker, AudioManager& manager, double expectedRms)
{
    ZizavEngine::AudioLowPassFilter* filter = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        auto* gameObject = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&speaker));
        auto* type = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &ZizavEngine::AudioLowPassFilter::StaticClass()->type));
        filter = plat::do2rur::Cast<ZizavEngine::AudioLowPassFilter>(gameObject->AddComponent(type));
        ASSERT_NE(nullptr, filter);
        filter->set_cutoffFrequency(100.0f);
    }));
    ASSERT_NE(nullptr, filter);
    ASSERT_TRUE(harness.Frames(1));
    float cutoff = 0.0f;
    ASSERT_TRUE(harness.Step([&] { cutoff = filter->get_cutoffFrequency(); }));
    EXPECT_NEAR(110.0f, cutoff, 0.5f); // the curve's key keeps hz / 21990, read back as 10 + 21990 x key
    const int rate = manager.GetOutputSampleRate();
    MixOnMainThread(harness, 4800);
    EXPECT_LT(plat::audiokit::MeasureBlock(MixOnMainThread(harness, static_cast<unsigned>(rate / 4)), 0, rate).rms, expectedRms * 0.25);
    ::AudioLowPassFilter* native = speaker.QueryComponent<::AudioLowPassFilter>();
    ASSERT_NE(nullptr, native);
    ASSERT_TRUE(harness.Step([&] { native->SetEnabled(false); }));
    ASSERT_TRUE(harness.Frames(1));
    MixOnMainThread(harness, 4800);
    EXPECT_NEAR(expectedRms, plat::audiokit::MeasureBlock(MixOnMainThread(harness, static_cast<unsigned>(rate / 4)), 0, rate).rms, 0.02);
}

// A one-shot four units in front of the listener is heard at the level of the logarithmic
// rolloff from its minimum distance of 1, on both sides; carried away from the listener at 34
// units a second it is heard lower by the Doppler shift of the data set's Doppler factor.
static void CheckAOneShotBeforeTheListenerFallsOffWithDistanceAndDropsInPitchAsItRecedes(plat::testing::LifecycleHarness& harness, AudioSource& source, AudioManager& manager)
{
    GameObject* listener = FindSceneRoot(Manifest::Garage::kListener);
    ASSERT_NE(nullptr, listener);
    const Vector3f ear = listener->GetTransform().GetPosition();
    const Vector3f ahead = listener->GetTransform().TransformDirection(Vector3f(0, 0, 1));
    ASSERT_TRUE(harness.Step([&] {
        source.Stop();
        auto* clip = static_cast<ZizavEngine::AudioClip*>(Scripting::ScriptingWrapperFor(source.GetAudioClip()));
        const Vector3f at = ear + ahead * 4.0f;
        ZizavEngine::AudioSource::PlayClipAtPoint(clip, ZizavEngine::Vector3 {at.x, at.y, at.z}, 1.0f);
    }));
    ASSERT_TRUE(harness.Frames(1));
    GameObject* oneShot = FindSceneRoot(ZizavEngine::AudioSource::kOneShotName);
    ASSERT_NE(nullptr, oneShot);
    const int rate = manager.GetOutputSampleRate();
    const float rolloffScale = manager.GetRolloffScale();
    const double gain = 1.0 / (1.0 + rolloffScale * 3.0); // minimum 1 at distance 4
    const double toneRms = Manifest::Sounds::kToneAmplitude / std::sqrt(2.0);
    MixOnMainThread(harness, 480);
    const std::vector<float> still = MixOnMainThread(harness, 4800);
    EXPECT_NEAR(toneRms * gain, plat::audiokit::MeasureBlock(still, 0, rate).rms, 0.01);
    EXPECT_NEAR(toneRms * gain, plat::audiokit::MeasureBlock(still, 1, rate).rms, 0.01);
    // Receding: each frame of 1/60 s carries it 34/60 units further.
    for (int frame = 0; frame < 3; ++frame)
    {
        ASSERT_TRUE(harness.Step([&] { oneShot->GetTransform().SetPosition(oneShot->GetTransform().GetPosition() + ahead * (34.0f / 60.0f)); }));
        ASSERT_TRUE(harness.Frames(1));
    }
    const double pitch = 1.0 - manager.GetDopplerFactor() * 34.0 / 340.0;
    EXPECT_NEAR(Manifest::Sounds::kToneFrequency * pitch, plat::audiokit::MeasureBlock(MixOnMainThread(harness, 9600), 0, rate).frequency, 4.0);
    // Silenced here; its object goes once the clip's length of game time has passed.
    ASSERT_TRUE(harness.Step([&] { oneShot->QueryComponent<AudioSource>()->Stop(); }));
}

// The radio plays into the garage mixer the scene holds: the mixer's groups hang under
// the device's group, the radio's under the mixer's "Radio" group, silent in the start
// snapshot; a second of game time after the move to "On" the radio is heard at its level.
static void CheckTheRadioPlaysIntoTheSceneMixerAndItsScriptTurnsItOn(plat::testing::LifecycleHarness& harness, AudioSource& source, AudioManager& manager)
{
    GameObject* radio = FindSceneRoot(Manifest::Garage::kRadio);
    ASSERT_NE(nullptr, radio);
    AudioSource* radioSource = radio->QueryComponent<AudioSource>();
    ASSERT_NE(nullptr, radioSource);
    EXPECT_TRUE(radioSource->IsPlaying());
    AudioMixerGroup* radioGroup = radioSource->GetOutputAudioMixerGroup();
    ASSERT_NE(nullptr, radioGroup);
    EXPECT_STREQ(Manifest::Garage::kMixerGroups[1], radioGroup->GetName());
    AudioMixer* mixer = radioGroup->GetAudioMixer();
    ASSERT_NE(nullptr, mixer);
    EXPECT_STREQ(Manifest::Garage::kMixer, mixer->GetName());
    ASSERT_NE(nullptr, mixer->GetRuntime());
    EXPECT_EQ(std::vector<AudioMixer*> {mixer}, manager.GetMixers());
    const unsigned* masterID = Manifest::Garage::kMixerGroupIDs[0];
    plat::audiokit::ChannelGroup* mixerMaster = mixer->GetGroupChannelGroup({{masterID[0], masterID[1], masterID[2], masterID[3]}});
    plat::audiokit::ChannelGroup* radioKitGroup = mixer->GetGroupChannelGroup(radioGroup->GetGUIDWords());
    ASSERT_NE(nullptr, mixerMaster);
    ASSERT_NE(nullptr, radioKitGroup);
    EXPECT_EQ(mixerMaster, FindChildGroup(manager.GetChannelGroup_FX_UseVolume(), Manifest::Garage::kMixerGroups[0]));
    EXPECT_EQ(radioKitGroup, FindChildGroup(mixerMaster, Manifest::Garage::kMixerGroups[1]));
    EXPECT_NE(nullptr, FindChildGroup(radioKitGroup, "ASrcWetGroup"));
    ASSERT_TRUE(harness.Step([&] { source.Stop(); }));
    ASSERT_TRUE(harness.Frames(1));
    MixOnMainThread(harness, 4800);
    EXPECT_EQ(-1, plat::audiokit::FirstNonZeroFrame(MixOnMainThread(harness, 4800)));
    // The radio's script found the mixer, its radio group and its "On" snapshot through the
    // audio script API; turned on by it, the radio is heard at its level a second of game
    // time later, and at the lower level the script then sets through the exposed parameter.
    const Garage::RadioJournal& radioJournal = Garage::GetRadioJournal();
    EXPECT_EQ(1, radioJournal.starts);
    EXPECT_EQ(1, radioJournal.radioGroups);
    EXPECT_TRUE(radioJournal.outputIsRadioGroup);
    EXPECT_TRUE(radioJournal.foundOn);
    NuboBehaviour* dialComponent = radio->QueryComponent<NuboBehaviour>();
    ASSERT_NE(nullptr, dialComponent);
    auto* dial = static_cast<Garage::RadioDial*>(dialComponent->GetInstance());
    ASSERT_NE(nullptr, dial);
    ASSERT_TRUE(harness.Step([&] { dial->TurnOn(1.0f); }));
    ASSERT_TRUE(harness.Frames(6, 0.25));
    MixOnMainThread(harness, 4800); // the fader ramps to its new gain over a block
    const double toneRms = Manifest::Sounds::kToneAmplitude / std::sqrt(2.0);
    const plat::audiokit::BlockMeasure radioMix = plat::audiokit::MeasureBlock(MixOnMainThread(harness, 24000), 0, manager.GetOutputSampleRate());
    EXPECT_NEAR(toneRms * std::pow(10.0, Manifest::Garage::kRadioOnDecibels / 20.0), radioMix.rms, 0.01);
    EXPECT_NEAR(Manifest::Sounds::kToneFrequency, radioMix.frequency, 4.0);
    float level = 0.0f;
    ASSERT_TRUE(harness.Step([&] { level = dial->GetLevel(); }));
    EXPECT_NEAR(Manifest::Garage::kRadioOnDecibels, level, 1e-4);
    bool set = false;
    ASSERT_TRUE(harness.Step([&] { set = dial->SetLevel(Manifest::Garage::kRadioLowDecibels); }));
    EXPECT_TRUE(set);
    ASSERT_TRUE(harness.Frames(1));
    MixOnMainThread(harness, 4800);
    EXPECT_NEAR(toneRms * std::pow(10.0, Manifest::Garage::kRadioLowDecibels / 20.0), plat::audiokit::MeasureBlock(MixOnMainThread(harness, 24000), 0).rms, 0.01);
    ASSERT_TRUE(harness.Step([&] { set = dial->ClearLevel(); }));
    EXPECT_TRUE(set);
    ASSERT_TRUE(harness.Frames(1));
    MixOnMainThread(harness, 4800);
    EXPECT_NEAR(radioMix.rms, plat::audiokit::MeasureBlock(MixOnMainThread(harness, 24000), 0).rms, 0.01);
}

// Settings that change while audio runs restart the kit with them: the new sample rate, the
// four channel groups again, and the speaker's tone, with its script filter, at its pitch.
static void CheckTheKitRestartsWithChangedSettingsAndTheSpeakerPlaysOn(plat::testing::LifecycleHarness& harness, AudioSource& source, AudioManager& manager, double expectedRms)
{
    const int rateBefore = manager.GetOutputSampleRate();
    const int setBefore = manager.GetSampleRateSetting();
    const int rate = rateBefore == 24000 ? 32000 : 24000;
    for (const int wanted : {rate, rateBefore})
    {
        const uint32_t starts = manager.GetKitStartCount();
        ASSERT_TRUE(harness.Step([&] {
            manager.SetSampleRateSetting(wanted);
            manager.OnLoaded(0);
        }));
        EXPECT_GT(manager.GetKitStartCount(), starts);
        EXPECT_EQ(wanted, manager.GetOutputSampleRate());
        EXPECT_NE(nullptr, manager.GetChannelGroup_FX_IgnoreVolume());
        EXPECT_NE(nullptr, manager.GetChannelGroup_FX_UseVolume());
        EXPECT_NE(nullptr, manager.GetChannelGroup_NoFX_IgnoreVolume());
        EXPECT_NE(nullptr, manager.GetChannelGroup_NoFX_UseVolume());
        ASSERT_TRUE(harness.Step([&] { source.Play(); }));
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_TRUE(source.IsPlaying());
        MixOnMainThread(harness, 4800);
        const plat::audiokit::BlockMeasure played = plat::audiokit::MeasureBlock(MixOnMainThread(harness, wanted / 2), 0, wanted);
        EXPECT_NEAR(Manifest::Sounds::kToneFrequency * Manifest::Garage::kSpeakerPitch, played.frequency, 4.0) << wanted;
        EXPECT_NEAR(expectedRms, played.rms, 0.02) << wanted;
    }
    // Back to the stored setting: 0 keeps the kit's current rate.
    ASSERT_TRUE(harness.Step([&] {
        manager.SetSampleRateSetting(setBefore);
        manager.OnLoaded(0);
    }));
    EXPECT_EQ(rateBefore, manager.GetOutputSampleRate());
}

// A play delayed by a quarter of a second is silent until the kit's clock has run that long
// past the frame that scheduled it, then the tone sounds.
static void CheckADelayedPlayStartsAfterItsDelayOnTheKitsClock(plat::testing::LifecycleHarness& harness, AudioSource& source, AudioManager& manager)
{
    ASSERT_TRUE(harness.Step([&] {
        source.Stop();
        source.Play(-0.25);
    }));
    EXPECT_TRUE(manager.IsScheduled(&source));
    ASSERT_TRUE(harness.Frames(1));
    EXPECT_FALSE(manager.IsScheduled(&source));
    const int rate = manager.GetOutputSampleRate();
    const int first = plat::audiokit::FirstNonZeroFrame(MixOnMainThread(harness, static_cast<unsigned>(rate / 2)));
    EXPECT_NEAR(rate / 4, first, manager.GetDSPBufferSize() + 64) << rate;
}

// The data set's tone plays the same kept compressed in memory, streamed from its resource
// file, and opened in the background, which is still opening right after it was asked for and
// has opened, and started the waiting play, by the end of the next frame.
static void CheckTheToneKeptCompressedStreamedOrOpenedInTheBackgroundPlaysTheSame(plat::testing::LifecycleHarness& harness, AudioSource& source, AudioManager& manager, double expectedRms)
{
    AudioClip* clip = source.GetAudioClip();
    ASSERT_NE(nullptr, clip);
    struct Case
    {
        int loadType;
        bool background;
        unsigned modeBit;
    };
    const Case cases[] = {{SampleClip::kCompressedInMemory, false, 0x200}, {SampleClip::kStreaming, false, 0x80}, {SampleClip::kDecompressOnLoad, true, 0x10000}};
    for (const Case& c : cases)
    {
        int stateAfterLoad = 0;
        ASSERT_TRUE(harness.Step([&] {
            source.Stop();
            clip->UnloadAudioData();
            clip->m_LoadType = c.loadType;
            clip->m_LoadInBackground = c.background;
            clip->LoadAudioData();
            stateAfterLoad = clip->GetLoadState();
            source.Play();
        }));
        EXPECT_EQ(c.background ? SoundHandle::kLoadingFile : SoundHandle::kLoaded, stateAfterLoad) << c.loadType;
        EXPECT_NE(0u, clip->GetSoundMode() & c.modeBit) << c.loadType;
        EXPECT_TRUE(source.IsPlaying()) << c.loadType;
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(SoundHandle::kLoaded, clip->GetLoadState()) << c.loadType;
        EXPECT_TRUE(source.IsPlaying()) << c.loadType;
        const int rate = manager.GetOutputSampleRate();
        MixOnMainThread(harness, 4800);
        const plat::audiokit::BlockMeasure played = plat::audiokit::MeasureBlock(MixOnMainThread(harness, static_cast<unsigned>(rate / 2)), 0, rate);
        EXPECT_NEAR(Manifest::Sounds::kToneFrequency * Manifest::Garage::kSpeakerPitch, played.frequency, 4.0) << c.loadType;
        EXPECT_NEAR(expectedRms, played.rms, 0.02) << c.loadType;
    }
    ASSERT_TRUE(harness.Step([&] {
        source.Stop();
        clip->UnloadAudioData();
        clip->m_LoadType = SampleClip::kDecompressOnLoad;
        clip->m_LoadInBackground = false;
        clip->LoadAudioData();
    }));
}

// A video texture of the module's registry: what the player asks of it.
class JournalVideoTexture : public VideoTexture
{
public:
    ~JournalVideoTexture() override { UnregisterVideoTexture(this); }
    void Stop() override { journal += "stop "; }
    void UnloadFromGfxDevice() override { journal += "unload "; }
    void CloseDecoder() override { journal += "close "; }
    void Update() override { ++updates; }
    void OnLevelChange() override { journal += "level "; }
    void HookA() override {}
    void HookB() override {}

    std::string journal;
    int updates = 0;
};

// A playing texture is updated on rendered frames, told when the level is replaced, and quits.
void CheckAVideoTextureFollowsTheFramesTheLevelAndTheQuit(plat::testing::LifecycleHarness& harness, JournalVideoTexture& texture)
{
    texture.m_IsPlaying = true;
    ASSERT_TRUE(harness.Step([&] { RegisterVideoTexture(&texture); }));
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_GE(texture.updates, 2);

    ASSERT_TRUE(LoadSceneSingle(harness, Manifest::Level::kSceneName));
    EXPECT_EQ("level ", texture.journal);
}

TEST(AudioStartup, TheSpeakerOfTheFirstScenePlaysTheToneThroughTheMixer)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputManual, nullptr);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(2));

        // The manager came from "globalgamemanagers" and started the kit.
        AudioManager* manager = GetAudioManagerPtr();
        ASSERT_NE(nullptr, manager);
        ASSERT_NE(nullptr, manager->GetFMODSystem());
        GameObject* listener = FindSceneRoot(Manifest::Garage::kListener);
        ASSERT_NE(nullptr, listener);
        EXPECT_EQ(listener->QueryComponent<AudioListener>(), manager->GetFirstListener());
        GameObject* speaker = FindSceneRoot(Manifest::Garage::kSpeaker);
        ASSERT_NE(nullptr, speaker);
        AudioSource* source = speaker->QueryComponent<AudioSource>();
        ASSERT_NE(nullptr, source);
        ASSERT_NE(nullptr, source->GetAudioClip());
        EXPECT_STREQ(Manifest::Sounds::kTone, source->GetAudioClip()->GetName());
        EXPECT_TRUE(source->IsPlaying());

        // Its script stopped the tone it began on its own, retuned it and played it again.
        const Garage::SpeakerJournal& journal = Garage::GetSpeakerJournal();
        EXPECT_EQ(1, journal.starts);
        EXPECT_TRUE(journal.playingBeforeStop);
        EXPECT_FALSE(journal.playingAfterStop);
        EXPECT_TRUE(journal.playingAfterPlay);
        EXPECT_FLOAT_EQ(1.0f, journal.clipLength);
        EXPECT_FLOAT_EQ(Manifest::Garage::kSpeakerPitch, journal.pitch);
        EXPECT_FLOAT_EQ(Manifest::Garage::kSpeakerVolume, journal.volume);
        const double tunedRms = Manifest::Sounds::kToneAmplitude * Manifest::Garage::kSpeakerVolume / std::sqrt(2.0);

        // The master unit is the host's effect at the head of the kit's master group; it counts what is mixed.
        ASSERT_NE(nullptr, manager->GetMasterDSP());
        plat::audiokit::ChannelGroup* master = nullptr;
        plat::audiokit::DSP* head = nullptr;
        ASSERT_EQ(plat::audiokit::kOk, manager->GetFMODSystem()->getMasterChannelGroup(&master));
        ASSERT_EQ(plat::audiokit::kOk, master->getDSP(0, &head));
        EXPECT_EQ(manager->GetMasterDSP(), head);
        char masterName[32] = {};
        ASSERT_EQ(plat::audiokit::kOk, head->getInfo(masterName, nullptr, nullptr));
        EXPECT_STREQ("MasterDSP", masterName);
        EXPECT_EQ(1u, GetAudioEffectClock().stateBits & 3u);
        const uint64_t countedBefore = GetAudioEffectClock().sampleCounter;

        const std::vector<float> out = MixOnMainThread(harness, 24000);
        EXPECT_EQ(countedBefore + 24000, GetAudioEffectClock().sampleCounter.load());
        const plat::audiokit::BlockMeasure left = plat::audiokit::MeasureBlock(out, 0, manager->GetOutputSampleRate());
        const plat::audiokit::BlockMeasure right = plat::audiokit::MeasureBlock(out, 1, manager->GetOutputSampleRate());
        EXPECT_NEAR(Manifest::Sounds::kToneFrequency * Manifest::Garage::kSpeakerPitch, left.frequency, 4.0);
        EXPECT_NEAR(tunedRms, left.rms, 0.01);
        EXPECT_NEAR(left.rms, right.rms, 1e-3);
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_GT(source->GetSecPosition(), 0.4f);

        // The application's pause silences it; coming back it goes on.
        ASSERT_TRUE(harness.ResignActive());
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(-1, plat::audiokit::FirstNonZeroFrame(MixOnMainThread(harness, 4800)));
        ASSERT_TRUE(harness.BecomeActive());
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_NEAR(tunedRms, plat::audiokit::MeasureBlock(MixOnMainThread(harness, 4800), 0).rms, 0.02);

        // Routed through a mixer, the speaker's tone reaches the device once directly and once
        // more through the mixer's send and receive, at half level; the master fader meters it.
        {
            const std::vector<uint8_t> block = WriteAudioMixerConstant(SendingMixer());
            AudioMixerConstant constant;
            ASSERT_TRUE(ReadAudioMixerConstant(block.data(), block.size(), constant, nullptr));
            AudioMixerRuntime* mixer = nullptr;
            plat::audiokit::ChannelGroup* speakerGroup = nullptr;
            ASSERT_TRUE(harness.Step([&] {
                mixer = CreateAudioMixerRuntime(constant, manager->GetFMODSystem(), 0);
                ASSERT_NE(nullptr, mixer);
                ConnectRuntimeOutput(*mixer, manager->GetChannelGroup_FX_UseVolume());
                speakerGroup = FindChildGroup(manager->GetChannelGroup_FX_UseVolume(), "ASrcWetGroup");
                ASSERT_NE(nullptr, speakerGroup);
                ASSERT_EQ(plat::audiokit::kOk, GetRuntimeGroupChannelGroup(*mixer, {{2, 0, 0, 0}})->addGroup(speakerGroup));
            }));
            ASSERT_NE(nullptr, mixer);
            MixOnMainThread(harness, 4096); // the send level ramps up over the first block
            const plat::audiokit::BlockMeasure mixed = plat::audiokit::MeasureBlock(MixOnMainThread(harness, 24000), 0, manager->GetOutputSampleRate());
            EXPECT_NEAR(tunedRms * 1.5, mixed.rms, 0.015);
            EXPECT_NEAR(Manifest::Sounds::kToneFrequency * Manifest::Garage::kSpeakerPitch, mixed.frequency, 4.0);
            EXPECT_NEAR(tunedRms * tunedRms * 2.25, mixer->groupFaders[0].maxRmsHold, 0.2 * tunedRms * tunedRms * 2.25);
            ASSERT_TRUE(harness.Step([&] {
                manager->GetChannelGroup_FX_UseVolume()->addGroup(speakerGroup);
                DestroyAudioMixerRuntime(mixer, manager->GetFMODSystem());
            }));
            EXPECT_NEAR(tunedRms, plat::audiokit::MeasureBlock(MixOnMainThread(harness, 4800), 0).rms, 0.02);
        }

        // A script audio filter added to the speaker at run time muffles it from its next play.
        ASSERT_TRUE(harness.Step([&] {
            auto* gameObject = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(speaker));
            auto* type = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &Garage::Muffler::StaticClass()->type));
            ASSERT_NE(nullptr, gameObject->AddComponent(type));
            source->Play();
        }));
        ASSERT_TRUE(harness.Frames(1));
        const int32_t blocksBefore = Garage::MufflerBlocks();
        EXPECT_NEAR(tunedRms * Manifest::Garage::kMufflerGain, plat::audiokit::MeasureBlock(MixOnMainThread(harness, 4800), 0).rms, 0.02);
        EXPECT_GT(Garage::MufflerBlocks(), blocksBefore);

        ASSERT_NO_FATAL_FAILURE(CheckALowPassFilterAddedToTheSpeakerDarkensItUntilItIsSwitchedOff(harness, *speaker, *manager, tunedRms * Manifest::Garage::kMufflerGain));

        ASSERT_NO_FATAL_FAILURE(CheckAOneShotAtAPointPlaysOnAnObjectThatGoesAfterTheClip(harness, *source));

        ASSERT_NO_FATAL_FAILURE(CheckAOneShotBeforeTheListenerFallsOffWithDistanceAndDropsInPitchAsItRecedes(harness, *source, *manager));

        ASSERT_NO_FATAL_FAILURE(CheckTheRadioPlaysIntoTheSceneMixerAndItsScriptTurnsItOn(harness, *source, *manager));

        ASSERT_NO_FATAL_FAILURE(CheckTheKitRestartsWithChangedSettingsAndTheSpeakerPlaysOn(harness, *source, *manager, tunedRms * Manifest::Garage::kMufflerGain));

        ASSERT_NO_FATAL_FAILURE(CheckADelayedPlayStartsAfterItsDelayOnTheKitsClock(harness, *source, *manager));

        ASSERT_NO_FATAL_FAILURE(CheckTheToneKeptCompressedStreamedOrOpenedInTheBackgroundPlaysTheSame(harness, *source, *manager, tunedRms * Manifest::Garage::kMufflerGain));

        JournalVideoTexture texture;
        ASSERT_NO_FATAL_FAILURE(CheckAVideoTextureFollowsTheFramesTheLevelAndTheQuit(harness, texture));

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
        EXPECT_EQ("level stop unload close ", texture.journal);
    }
    plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputAutodetect, nullptr);
}
}
}
