/*
 * Drives an audio manager through OnLoaded, Update and hand-pulled mixing, then reads back the
 * kit's state, the log or the mixed samples. Most tests follow one path: change a setting, device
 * or source, let OnLoaded or Update act on it, and call Mix where the kit has to run. A played
 * source waits for the next Update before it sounds, and a device list change needs a Mix to reach
 * the manager and an Update to reach the callbacks. The fixtures add to AudioTests what a group of
 * tests needs before audio starts, such as a disabled manager, registered player settings or a
 * list of named drivers. Configuration notices arrive through plain function pointers, so they
 * collect in a static list that the tests clear between steps.
 */
#include "Modules/Audio/Public/AudioModule.h"
#include "Modules/Audio/Public/AudioTesting.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Settings/PlayerSettings.h"

#include <algorithm>
#include <cstring>
#include <vector>

class AudioManagerTests : public AudioTests
{
};

TEST_F(AudioManagerTests, StartUpBuildsTheFourGroupsUnderTheMaster)
{
    ASSERT_NE(nullptr, manager->GetFMODSystem());
    ASSERT_NE(nullptr, manager->GetSoundManager());
    // One variable serves all three queries. Each expects a different group, so a call that left
    // the previous answer in place would fail its comparison.
    plat::audiokit::ChannelGroup* parent = nullptr;
    manager->GetChannelGroup_FX_UseVolume()->getParentGroup(&parent);
    EXPECT_EQ(manager->GetChannelGroup_FX_IgnoreVolume(), parent);
    manager->GetChannelGroup_NoFX_UseVolume()->getParentGroup(&parent);
    EXPECT_EQ(manager->GetChannelGroup_NoFX_IgnoreVolume(), parent);
    manager->GetChannelGroup_FX_IgnoreVolume()->getParentGroup(&parent);
    EXPECT_EQ(manager->GetMasterGroup(), parent);
    EXPECT_EQ(kRate, manager->GetOutputSampleRate());
    EXPECT_EQ(2, manager->GetSpeakerModeChannelCount());
}

TEST_F(AudioManagerTests, TheModuleFillsItsPlayerLoopSlotsAndPublishesItself)
{
    ASSERT_NE(nullptr, GetIAudio());
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.entries[40]);
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.entries[78]);
    EXPECT_EQ(kRate, GetIAudio()->GetOutputSampleRate());
    EXPECT_FALSE(GetIAudio()->IsAudioDisabled());
    // The clock counts mixed output frames from zero, so the exact match also requires that
    // nothing was mixed while the fixture was set up.
    Mix(1024);
    EXPECT_EQ(1024u, GetIAudio()->GetDSPClock());
}

TEST_F(AudioManagerTests, AVolumeOnlyChangeKeepsTheSystemAndSetsTheGroups)
{
    plat::audiokit::System* system = manager->GetFMODSystem();
    manager->SetVolume(0.25f);
    manager->OnLoaded(0);
    EXPECT_EQ(system, manager->GetFMODSystem());
    float volume = 0;
    manager->GetChannelGroup_NoFX_UseVolume()->getVolume(&volume);
    EXPECT_FLOAT_EQ(1.0f, volume); // OnLoaded applies the serialized volume again
    // No OnLoaded or Update follows this call: the new volume has to reach the group at once. The
    // other use-volume group is read this time, so the test covers both.
    manager->SetVolume(0.25f);
    manager->GetChannelGroup_FX_UseVolume()->getVolume(&volume);
    EXPECT_FLOAT_EQ(0.25f, volume);
}

TEST_F(AudioManagerTests, ChangedOutputSettingsRestartTheKitAndSourcesPlayAgain)
{
    ListenerAt(Vector3f(0, 0, 0));
    // The source and its clip are made before the restart. Whatever they held in the old kit is
    // gone afterwards, so Play has to work with objects of the new one.
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    manager->SetRealVoiceCount(16);
    manager->OnLoaded(0);
    ASSERT_NE(nullptr, manager->GetFMODSystem());
    source.Play();
    // Play only schedules the source; this update starts it. Without it the mix below would be
    // silent.
    manager->Update();
    EXPECT_NEAR(0.5f, Mix(64)[0], 1e-3);
}

TEST_F(AudioManagerTests, StopAllSourcesEndsEveryChannel)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& a = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.25f));
    AudioSource& b = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.25f));
    a.Play();
    // A negative time is a delay in seconds, so b is still waiting when StopAllSources runs while
    // a has already started. Both states have to be ended.
    b.Play(-1.0);
    manager->Update();
    manager->StopAllSources();
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_FALSE(b.IsPlaying());
    // Two seconds are mixed, one more than b's delay, so a start left in the schedule would be
    // heard. -1 means that no frame was other than zero.
    EXPECT_EQ(-1, plat::audiokit::FirstNonZeroFrame(Mix(kRate * 2)));
}

TEST_F(AudioManagerTests, SettingsOutOfRangeAreClamped)
{
    AudioManager* other = CreateObjectOfType<AudioManager>();
    other->Reset();
    other->SetDopplerFactor(20.0f);
    other->SetRolloffScale(-1.0f);
    other->SetSampleRateSetting(200000);
    other->SetRealVoiceCount(0);
    // The setters store what they are given; this call brings the values into range. A doppler
    // factor of 20 becomes 10, a rolloff scale of -1 becomes 0, a rate of 200000 becomes 96000 and
    // 0 real voices become 1.
    other->CheckConsistency();
    EXPECT_EQ(10.0f, other->GetDopplerFactor());
    EXPECT_EQ(0.0f, other->GetRolloffScale());
    EXPECT_EQ(96000, other->GetSampleRateSetting());
    EXPECT_EQ(1, other->GetRealVoiceCount());
    DestroySingleObject(other);
}

TEST_F(AudioManagerTests, ARefusedSampleRateFallsBackToTheKitsRate)
{
    AudioManager* other = CreateObjectOfType<AudioManager>();
    other->Reset();
    other->SetSampleRateSetting(4000); // below what the kit takes
    // A refused rate must not fail the start: initialization still answers true, and the rate read
    // afterwards is the running output's, not the 4000 of the setting.
    ASSERT_TRUE(other->InitializeAudio(true));
    EXPECT_EQ(48000, other->GetOutputSampleRate());
    DestroySingleObject(other);
}

TEST_F(AudioManagerTests, ASpeakerModeAboveTheDriversTakesTheDriversAndOneTheKitRefusesFallsBackToStereo)
{
    const char* const kFallback = "FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.";
    struct Case
    {
        int requested, started;
        bool warned;
    };
    // The driver reports stereo (2); the kit mixes modes 1 to 3 only.
    const Case cases[] = {{1, 1, false}, {5, 2, false}, {7, 2, true}, {3, 2, false}};
    // Each row asks for a mode other than the one before, so OnLoaded finds a changed setting and
    // restarts the kit. Modes 5 and 7 both end at 2, once by taking the driver's mode and once by
    // the stereo fallback, so only the log tells them apart.
    for (const Case& c : cases)
    {
        manager->SetSpeakerModeSetting(c.requested);
        ScopedLogCapture log;
        manager->OnLoaded(0);
        ASSERT_NE(nullptr, manager->GetFMODSystem()) << c.requested;
        int mode = 0;
        manager->GetFMODSystem()->getSpeakerMode(&mode);
        EXPECT_EQ(c.started, mode) << c.requested;
        const std::vector<std::string> messages = log.Messages();
        // The whole message is compared and counted: the fallback has to be reported exactly once,
        // and a mode that was merely lowered to the driver's must not be reported at all.
        EXPECT_EQ(c.warned ? 1 : 0, std::count(messages.begin(), messages.end(), kFallback)) << c.requested;
    }
}

TEST_F(AudioManagerTests, WithoutAnOutputDriverOrADeviceTheKitStartsOnTheSilentOutputAndSourcesStillPlay)
{
    // The list is emptied while the kit still runs; it takes effect on the output when the changed
    // voice count below restarts the kit.
    ASSERT_EQ(plat::audiokit::kOk, manager->GetFMODSystem()->setManualDrivers(nullptr, 0));
    manager->SetRealVoiceCount(16); // a changed setting restarts the kit
    manager->OnLoaded(0);
    ASSERT_NE(nullptr, manager->GetFMODSystem());
    // The disable flag is a setting and not a sign of missing hardware. Without a driver it stays
    // false, and sources keep their normal play state on the silent output.
    EXPECT_FALSE(manager->IsAudioDisabled());
    int output = 0;
    manager->GetFMODSystem()->getOutput(&output);
    EXPECT_EQ(plat::audiokit::kOutputNoSound, output);
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    source.Play();
    manager->Update();
    EXPECT_TRUE(source.IsPlaying());

    AudioManager* other = CreateObjectOfType<AudioManager>();
    other->Reset();
    // Here the caller asks for no device, and the start still succeeds. It ends on the same silent
    // output as the missing driver above.
    ASSERT_TRUE(other->InitializeAudio(false));
    other->GetFMODSystem()->getOutput(&output);
    EXPECT_EQ(plat::audiokit::kOutputNoSound, output);
    DestroySingleObject(other);
}

TEST_F(AudioManagerTests, TheKitLogsItsErrorsAndWarningsAndAllocatesUnderTheAudioLabels)
{
    // The level is cleared first, so the value read after the restart must have been set by the
    // start itself and not left over from the fixture's.
    plat::audiokit::DebugSetLevel(0);
    manager->SetRealVoiceCount(16);
    manager->OnLoaded(0);
    unsigned level = 0;
    plat::audiokit::DebugGetLevel(&level);
    EXPECT_EQ(0x9000000u, level);
    // The position in this table is the kit's memory type, so the order matters: types 1 and 2
    // share the stream label, type 4 has the sample label and type 8 the one for extra DSP memory.
    const MemLabelId expected[] = {kMemFMOD, kMemFMODStream, kMemFMODStream, kMemFMOD, kMemFMODSample, kMemFMOD, kMemFMOD, kMemFMOD, kMemFMODExtraDSP, kMemFMOD};
    for (unsigned type = 0; type < 10; ++type)
        EXPECT_EQ(expected[type], AudioKitMemoryLabel(type)) << "kit memory type " << type;
}

// The device's audio session follows the player settings.
class AudioSessionTests : public AudioTests
{
protected:
    void RegisterTestClasses() override
    {
        // The base classes come first, then PlayerSettings, which has to be registered before the
        // test can create an object of it.
        AudioTests::RegisterTestClasses();
        PlayerSettings::RegisterClass();
    }
};

TEST_F(AudioSessionTests, TheKitStartsWithTheSessionThePlayerSettingsAskFor)
{
    struct Case
    {
        bool prepareForRecording, muteOthers, forceSpeakers;
        int category;
        bool mixWithOthers;
    };
    // Recording decides the category before muting does: with both set the category is 4, not 2.
    // Muting still shows in the last column, which is true only where muteOthers is false.
    const Case cases[] = {
        {false, false, false, 1, true},
        {false, true, false, 2, false},
        {true, false, true, 4, true},
        {true, true, false, 4, false},
    };
    PlayerSettings* settings = CreateObjectOfType<PlayerSettings>();
    SetGlobalManager(kPlayerSettingsSlot, settings);
    // The count rises with each row, from 20 to 23. The player settings are not the manager's own,
    // so a changed voice count is what makes OnLoaded restart the kit and read them again.
    int voices = 20;
    for (const Case& c : cases)
    {
        settings->prepareIOSForRecording = c.prepareForRecording;
        settings->muteOtherAudioSources = c.muteOthers;
        settings->forceIOSSpeakersWhenRecording = c.forceSpeakers;
        manager->SetRealVoiceCount(voices++); // a changed setting restarts the kit
        manager->OnLoaded(0);
        ASSERT_NE(nullptr, manager->GetFMODSystem());
        plat::audiokit::PlatformInitData data;
        // No row expects 0, so a query that filled nothing in would fail the comparison.
        data.category = 0;
        manager->GetFMODSystem()->getPlatformInitData(&data);
        EXPECT_EQ(c.category, data.category) << c.prepareForRecording << c.muteOthers;
        EXPECT_EQ(c.forceSpeakers, data.forceSpeaker);
        EXPECT_EQ(c.mixWithOthers, data.mixWithOthers);
    }
    // Global slots outlive the test; emptying this one keeps later kit starts from following these
    // settings.
    SetGlobalManager(kPlayerSettingsSlot, nullptr);
}

class AudioDisabledTests : public AudioTests
{
protected:
    // The flag has to be set before the fixture starts audio, because the test expects that there
    // is no kit system at all.
    void ConfigureManager(AudioManager& audio) override { audio.SetDisableAudio(true); }
};

TEST_F(AudioDisabledTests, NoKitSystemExistsAndEverythingAnswersNeutrally)
{
    EXPECT_EQ(nullptr, manager->GetFMODSystem());
    EXPECT_TRUE(GetIAudio()->IsAudioDisabled());
    EXPECT_EQ(0u, GetIAudio()->GetDSPClock());
    EXPECT_EQ(0, GetIAudio()->GetOutputSampleRate());
    EXPECT_EQ(0, GetIAudio()->GetOutputDriverCount());
    AudioClip& clip = ConstantClip(0.5f);
    EXPECT_EQ(0, clip.GetLoadState());
    // With audio disabled a load request answers true although the load state stays 0, so a caller
    // that checks the result does not take the disabled state for a failed load.
    EXPECT_TRUE(clip.LoadAudioData());
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), clip);
    ScopedLogCapture log;
    source.Play();
    manager->Update();
    EXPECT_FALSE(source.IsPlaying());
    // Playing while disabled is a quiet no-op: the source does not start, and no error is logged
    // for it.
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(AudioManagerTests, ClipModesFollowTheirLoadTypes)
{
    struct Case
    {
        int channels;
        int loadType;
        int compression;
        float length;
        unsigned mode;
    };
    const Case cases[] = {
        {1, SampleClip::kDecompressOnLoad, 0, 2.0f, 0x152},
        {1, SampleClip::kStreaming, 0, 0.3f, 0x252}, // too short to stream
        {1, SampleClip::kStreaming, 0, 2.0f, 0xD2},
        {6, SampleClip::kCompressedInMemory, 2, 2.0f, 0xD2}, // many channels stream
        {2, SampleClip::kCompressedInMemory, 4, 2.0f, 0x232},
    };
    // The clips get no sound data, so the mode has to follow from these four fields alone. Length
    // overrides the load type in the second row: streaming at 0.3 seconds gives 0x252, at 2
    // seconds 0xD2. The channel count overrides it in the fourth, where a clip with six channels
    // kept compressed in memory gets the streaming value 0xD2.
    for (const Case& c : cases)
    {
        AudioClip* clip = CreateObjectOfType<AudioClip>();
        clip->m_Channels = c.channels;
        clip->m_LoadType = c.loadType;
        clip->m_CompressionFormat = c.compression;
        clip->m_Length = c.length;
        EXPECT_EQ(c.mode, clip->GetSoundMode()) << c.channels << " " << c.loadType << " " << c.compression;
        DestroySingleObject(clip);
    }
}

// A clip loading in the background asks the kit not to block, except tracker music, which the
// kit can only load blocking: that is reported at every mode computation.
TEST_F(AudioManagerTests, TrackerMusicLoadsBlockingAndSaysSoWhenAskedToLoadInTheBackground)
{
    const std::string blocking = "At present background loading of tracked music files is not supported and will therefore block the system. Consider "
                                 "changing the load type of the AudioClip such that it is loaded when the scene is initialized.";
    struct Case
    {
        bool tracker;
        bool background;
        unsigned mode;
        size_t errors;
    };
    // Against the 0x152 of a plain decompressed clip, loading in the background adds 0x10000 and
    // the tracker format adds 0x4000. With both set, the background part is dropped and the result
    // is 0x4152, the same as for a tracker clip loaded in the foreground.
    const Case cases[] = {
        {false, true, 0x10152, 0},
        {true, false, 0x4152, 0},
        {true, true, 0x4152, 2},
    };
    for (const Case& c : cases)
    {
        AudioClip* clip = CreateObjectOfType<AudioClip>();
        clip->m_Channels = 2;
        clip->m_LoadType = SampleClip::kDecompressOnLoad;
        clip->m_Length = 2.0f;
        clip->m_IsTrackerFormat = c.tracker;
        clip->m_LoadInBackground = c.background;
        ScopedLogCapture log;
        EXPECT_EQ(c.mode, clip->GetSoundMode()) << c.tracker << " " << c.background;
        // The second call is part of the test: the error belongs to each computation and is not
        // remembered, so the last row logs it twice.
        EXPECT_EQ(c.mode, clip->GetSoundMode()) << c.tracker << " " << c.background;
        EXPECT_EQ(std::vector<std::string>(c.errors, blocking), log.Errors()) << c.tracker << " " << c.background;
        DestroySingleObject(clip);
    }
}

TEST_F(AudioManagerTests, AClipWhoseBytesAreNotASoundStaysSilentWithoutASound)
{
    std::vector<uint8_t> garbage(200, 0x42);
    ScopedLogCapture log;
    AudioClip& clip = MakeClip(garbage, kRate, 1.0f);
    EXPECT_EQ(SoundHandle::kNotLoaded, clip.GetLoadState());
    // A clip without a sound still answers a channel request, with an invalid handle that callers
    // have to check.
    EXPECT_FALSE(clip.CreateChannel(false).IsValid());
    // The checks below read the first error, so the test has to stop here if there is none.
    ASSERT_FALSE(log.Errors().empty());
    EXPECT_EQ(0u, log.Errors()[0].find("Error: Cannot create FMOD::Sound instance for resource ")) << log.Errors()[0];
    EXPECT_NE(std::string::npos, log.Errors()[0].find(", (Unsupported file or audio format.)")) << log.Errors()[0];
}

// These lookups need no running kit, hence no fixture.
TEST(AudioModuleFormats, ExtensionsMapToKitSoundTypes)
{
    EXPECT_EQ(14, GetAudioTypeFromExtension("OGG"));
    EXPECT_EQ(20, GetAudioTypeFromExtension("wav"));
    // Knowing an extension is not the same as supporting it: mp3 maps to type 13 here, yet
    // IsFormatSupported refuses it below. An unknown extension maps to 0.
    EXPECT_EQ(13, GetAudioTypeFromExtension("mp3"));
    EXPECT_EQ(0, GetAudioTypeFromExtension("txt"));
    AudioModule module;
    EXPECT_TRUE(module.IsFormatSupported("ogg"));
    EXPECT_FALSE(module.IsFormatSupported("mp3"));
    EXPECT_FALSE(module.IsFormatSupported("aiff"));
}

TEST_F(AudioManagerTests, TheListenerSendsItsPlaceAndALowPassFilterCutoffReadsBack)
{
    GameObject& ear = ListenerAt(Vector3f(1, 2, 3));
    AudioListener* listener = ear.QueryComponent<AudioListener>();
    EXPECT_EQ(Vector3f(1, 2, 3), listener->GetPosition());
    EXPECT_EQ(listener, manager->GetFirstListener());
    AudioLowPassFilter& filter = AddComponentOf<AudioLowPassFilter>(ear);
    filter.SetCutoffFrequency(5000.0f);
    EXPECT_FLOAT_EQ(5010.0f, filter.GetCutoffFrequency());
    // Disabling the component is enough to take the listener off the manager's list; the object
    // itself still exists.
    ear.QueryComponent<AudioListener>()->SetEnabled(false);
    EXPECT_EQ(nullptr, manager->GetFirstListener());
}

TEST_F(AudioManagerTests, AFilterAddedBesideTheListenerJoinsItsChainWithoutACall)
{
    GameObject& ear = ListenerAt(Vector3f(0, 0, 0));
    AudioHighPassFilter& filter = AddComponentOf<AudioHighPassFilter>(ear);
    ASSERT_NE(nullptr, filter.GetDSP());
    plat::audiokit::ChannelGroup* group = nullptr;
    filter.GetDSP()->getChannelGroup(&group);
    // The FX_UseVol group hangs below this one, so a filter placed here also reaches the sounds
    // that follow the global volume.
    EXPECT_EQ(manager->GetChannelGroup_FX_IgnoreVolume(), group);
}

TEST_F(AudioManagerTests, ALowPassCurveMarkedForRescaleIsBroughtToTheSourcesDistanceOnLoad)
{
    GameObject& speaker = MakeObject("Speaker");
    AudioSource& source = AddComponentOf<AudioSource>(speaker);
    source.SetMaxDistance(50.0f);
    AudioLowPassFilter& filter = AddComponentOf<AudioLowPassFilter>(speaker);
    // Key times are in distance units before the rescale and fractions of the source's maximum
    // distance after it: 25 / 50 = 0.5. Slopes are per unit of time, so they grow by the same
    // factor: -0.02 x 50 = -1.
    Keyframe keys[] = {Keyframe(0.0f, 1.0f), Keyframe(25.0f, 0.5f)};
    keys[1].inSlope = keys[1].outSlope = -0.02f;
    filter.m_LowpassLevelCustomCurve.Assign(keys, keys + 2);
    filter.m_NeedsCurveRescale = true;
    filter.OnLoaded(0);
    EXPECT_FLOAT_EQ(0.5f, filter.GetCurve().GetKey(1).time);
    EXPECT_FLOAT_EQ(-1.0f, filter.GetCurve().GetKey(1).inSlope);
    // Once: a second load leaves the curve as it is.
    filter.OnLoaded(0);
    // A second division would have given 0.5 / 50 = 0.01, so the load has to clear the mark once
    // it has rescaled the curve.
    EXPECT_FLOAT_EQ(0.5f, filter.GetCurve().GetKey(1).time);
}

TEST_F(AudioManagerTests, RoutedThroughTheMasterTheGlobalReverbFollowsTheMasterVolume)
{
    using namespace plat::audiokit;
    plat::audiokit::System* system = manager->GetFMODSystem();
    ASSERT_NE(nullptr, system);
    DSP* reverb = nullptr;
    ASSERT_EQ(kOk, system->getReverbInstance(0, &reverb));
    ASSERT_EQ(kOk, reverb->setBypass(true)); // it passes the sends on: exact levels
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.25f));
    source.Play();
    manager->Update();
    ASSERT_EQ(kOk, manager->GetMasterGroup()->setVolume(0.5f));
    // This output is dropped because it was made before the master's volume changed; the next
    // block is the first one worth measuring.
    Mix(480); // the block already queued
    const float beside = Mix(480).back();
    // Guards the comparison at the end: with a silent mix both sides would be near zero and the
    // test would pass without showing anything.
    ASSERT_GT(beside, 0.05f);

    manager->RouteReverbThroughMaster();
    DSP* head = nullptr;
    ASSERT_EQ(kOk, manager->GetMasterGroup()->getDSPHead(&head));
    DSP* parent = nullptr;
    ASSERT_EQ(kOk, head->getOutput(0, &parent, nullptr));
    int inputs = 0;
    ASSERT_EQ(kOk, parent->getNumInputs(&inputs));
    // The unit that the master feeds now has a single input, the master itself, so the reverb no
    // longer enters beside it.
    EXPECT_EQ(1, inputs);
    DSP* fed = nullptr;
    ASSERT_EQ(kOk, reverb->getOutput(0, &fed, nullptr));
    ASSERT_NE(nullptr, fed);
    DSP* child = nullptr;
    DSP* target = nullptr;
    ASSERT_EQ(kOk, head->getInput(0, &child, nullptr));
    ASSERT_EQ(kOk, child->getInput(0, &target, nullptr));
    // The reverb has to join two steps upstream of the master's head, at the first input of its
    // first input, so that the head's volume applies to the reverb as well.
    EXPECT_EQ(target, fed);
    // Beside the master the send kept its full level: dry x 0.5 + send; now both are halved.
    const float dry = beside / 1.5f;
    // With a full level of 0.25, the mix beside the master is 0.125 + 0.25 = 0.375, and 0.375 /
    // 1.5 gives 0.25 back. Through the master it is 0.125 + 0.125, again 0.25, so the expected
    // value is the full level itself.
    EXPECT_NEAR(dry, Mix(480).back(), 1e-3f);
}

namespace
{
// The callbacks are plain function pointers and cannot carry state, so what they record lives in
// this static. It survives from one test to the next and has to be cleared before it is counted.
std::vector<bool>& ConfigurationNotices()
{
    static std::vector<bool> notices;
    return notices;
}
void RecordConfigurationNotice(bool deviceWasChanged)
{
    ConfigurationNotices().push_back(deviceWasChanged);
}
AudioManager* s_ReloadingManager = nullptr;
void ReloadOnEveryNotice(bool deviceWasChanged)
{
    ConfigurationNotices().push_back(deviceWasChanged);
    // A reload sends a notice of its own, so this callback is entered again from inside itself
    // until the manager refuses.
    s_ReloadingManager->ReloadAudio(true);
}

std::vector<uint8_t> DeviceId(const char* name)
{
    std::vector<uint8_t> id(16, 0);
    // Copies at most 16 bytes and leaves the rest zero: longer names are cut, and an empty name
    // gives the all-zero identifier that stands for the default driver.
    std::memcpy(id.data(), name, std::min<size_t>(16, std::strlen(name)));
    return id;
}
} // namespace

class AudioDeviceTests : public AudioTests
{
protected:
    void SetUp() override
    {
        AudioTests::SetUp();
        ConfigurationNotices().clear();
        AudioManager::AddConfigurationChangedCallback(&RecordConfigurationNotice);
        // The order matters to the tests, which compare indices: Speakers is 0, Headphones 1 and
        // Broken 2, the one marked below as failing.
        SetDrivers({"Speakers", "Headphones", "Broken"});
        ASSERT_EQ(plat::audiokit::kOk, manager->GetFMODSystem()->setManualDriverFails(2, true));
        Mix(16); // the list change reaches the manager
        // Setting the drivers leaves a change pending. This update delivers its notice, and the
        // clear after it lets each test start with no flag and an empty list.
        manager->Update();
        ConfigurationNotices().clear();
    }
    void TearDown() override
    {
        // The callback list is static and outlives the manager. One test has already removed this
        // callback by the time it gets here, so removing an absent one has to be harmless.
        AudioManager::RemoveConfigurationChangedCallback(&RecordConfigurationNotice);
        AudioTests::TearDown();
    }
    void SetDrivers(std::vector<const char*> names)
    {
        ASSERT_EQ(plat::audiokit::kOk, manager->GetFMODSystem()->setManualDrivers(names.data(), static_cast<int>(names.size())));
    }
    int CurrentDriver()
    {
        // -1 is no driver index, so a failed query cannot pass for a real answer.
        int driver = -1;
        EXPECT_EQ(plat::audiokit::kOk, manager->GetFMODSystem()->getDriver(&driver));
        return driver;
    }
};

TEST_F(AudioDeviceTests, SelectingADeviceByItsIdentifierSwitchesTheDriverAndReportsTheChange)
{
    struct Case
    {
        const char* device; // null: the default device
        bool selected;
        int driver;
        bool changed;
        const char* selectedAfter;
    };
    const Case cases[] = {
        {"Headphones", true, 1, true, "Headphones"},
        {"Headphones", true, 1, false, "Headphones"}, // already the current one
        {"Broken", false, 1, false, "Headphones"},    // the kit fails it: back to the previous
        {"Nobody", false, 1, false, "Headphones"},
        {nullptr, true, 0, false, ""},
    };
    // The rows share one manager and build on each other: the second selects what the first made
    // current, and the two failures must leave driver 1 and its identifier in place.
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> id = c.device != nullptr ? DeviceId(c.device) : std::vector<uint8_t>();
        EXPECT_EQ(c.selected, GetIAudio()->SelectOutputDevice(c.device != nullptr ? id.data() : nullptr)) << (c.device ? c.device : "default");
        EXPECT_EQ(c.driver, CurrentDriver()) << (c.device ? c.device : "default");
        EXPECT_EQ(c.changed, manager->IsConfigurationChanged()) << (c.device ? c.device : "default");
        EXPECT_EQ(c.changed, manager->WasDeviceChanged()) << (c.device ? c.device : "default");
        EXPECT_EQ(0, std::memcmp(DeviceId(c.selectedAfter).data(), manager->GetSelectedOutputDevice(), 16)) << (c.device ? c.device : "default");
        // Delivers a pending notice and resets both flags, so the next row's checks see that row's
        // change alone.
        manager->Update();
    }
    // Five selections give one notice. Failed ones, a repeated one and the return to the default
    // device report no change, even though the last moves the driver from 1 to 0.
    EXPECT_EQ(std::vector<bool> {true}, ConfigurationNotices());
}

TEST_F(AudioDeviceTests, TheRequestedDeviceIsStoredAndADeferredSelectionOnlyStoresTheRequest)
{
    const std::vector<uint8_t> headphones = DeviceId("Headphones");
    GetIAudio()->SetRequestedOutputDevice(headphones.data());
    EXPECT_EQ(0, std::memcmp(headphones.data(), manager->GetRequestedOutputDevice(), 16));
    GetIAudio()->SetRequestedOutputDevice(nullptr);
    EXPECT_EQ(0, std::memcmp(DeviceId("").data(), manager->GetRequestedOutputDevice(), 16));

    manager->SetDeviceSelectionDeferred(true);
    EXPECT_TRUE(manager->SelectOutputDevice(headphones.data()));
    EXPECT_TRUE(manager->HasDeferredDeviceRequest());
    // The true answer above only means that the request was stored; the driver in use has not
    // moved.
    EXPECT_EQ(0, CurrentDriver());
}

TEST_F(AudioDeviceTests, AChangedDeviceListIsFollowedAndNotifiedAtTheNextUpdate)
{
    const std::vector<uint8_t> headphones = DeviceId("Headphones");
    ASSERT_TRUE(manager->SelectOutputDevice(headphones.data()));
    manager->Update();
    ConfigurationNotices().clear();

    SetDrivers({"Headphones", "Speakers"}); // the same device, elsewhere in the list
    Mix(16);
    // Headphones moved from index 1 to 0, and the manager went with it: it follows the device by
    // its identifier, not by its place in the list.
    EXPECT_EQ(0, CurrentDriver());
    EXPECT_TRUE(manager->IsConfigurationChanged());
    EXPECT_TRUE(ConfigurationNotices().empty()); // scripts hear of it on the main thread
    manager->Update();
    EXPECT_EQ(std::vector<bool> {true}, ConfigurationNotices());
    EXPECT_FALSE(manager->IsConfigurationChanged());
}

TEST_F(AudioDeviceTests, ADeviceThatCannotBeFollowedWarnsAndTheNextUpdateRestartsTheKit)
{
    const std::vector<uint8_t> headphones = DeviceId("Headphones");
    ASSERT_TRUE(manager->SelectOutputDevice(headphones.data()));
    manager->Update();
    ConfigurationNotices().clear();
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));

    ScopedLogCapture log;
    SetDrivers({"Speakers"});
    Mix(16);
    // Stops the test unless there is exactly one message, which also makes reading the first one
    // below valid.
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ("Default audio device was changed, but the audio system failed to initialize it. Attempting to reset sound system.", log.Messages()[0]);
    // The list change only asks for the restart; the kit is reset by the update on the next line,
    // which also clears the request.
    EXPECT_TRUE(manager->IsResetRequested());
    manager->Update();
    EXPECT_FALSE(manager->IsResetRequested());
    EXPECT_EQ(std::vector<bool> {false}, ConfigurationNotices()); // the restart, not a device switch
    ASSERT_NE(nullptr, manager->GetSoundManager());
    EXPECT_EQ(0, CurrentDriver());
    source.Play(); // the restarted kit plays
    manager->Update();
    EXPECT_NEAR(0.5f, Mix(64)[0], 1e-3);
}

TEST_F(AudioDeviceTests, AThirdNestedConfigurationNoticeIsRefused)
{
    // Left registered, the recording callback would add its own entry for each notice and spoil
    // the count below.
    AudioManager::RemoveConfigurationChangedCallback(&RecordConfigurationNotice);
    AudioManager::AddConfigurationChangedCallback(&ReloadOnEveryNotice);
    s_ReloadingManager = manager;
    ScopedLogCapture log;
    manager->ReloadAudio(true);
    AudioManager::RemoveConfigurationChangedCallback(&ReloadOnEveryNotice);
    // The reload sends the first notice, whose callback reloads and causes the second, whose
    // callback reloads again. The third is refused with the one error, which ends the recursion
    // and leaves two recorded notices.
    EXPECT_EQ(2u, ConfigurationNotices().size());
    ASSERT_EQ(1u, log.Errors().size());
    EXPECT_NE(std::string::npos, log.Errors()[0].find("It appears that OnAudioConfigurationChanged is being called recursively"));
}
