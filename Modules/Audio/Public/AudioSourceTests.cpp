/*
 * Plays audio sources through a manager and judges them mostly by the samples that come out. The
 * usual path is to place a listener and a source, call Play, let manager->Update start the sound,
 * then pull frames with Mix, which also moves the output clock on. The order matters: after a
 * first Play the source already counts as playing, but its sound begins with the update. Mixed
 * blocks are interleaved stereo at 48000 frames a second, so 4800 frames are a tenth of a second.
 * Constant clips let one sample show the level, while tones serve for frequency and RMS. The
 * AudioSourceSpatial tests need no manager, because they call static functions of AudioSource
 * directly.
 */
#include "Modules/Audio/Public/AudioTesting.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>

using plat::audiokit::BlockMeasure;
using plat::audiokit::FirstNonZeroFrame;
using plat::audiokit::MeasureBlock;

namespace
{
// The RMS of a sine is its peak divided by the square root of two, so a peak of 0.5 gives about
// 0.354.
const double kToneRms = 0.5 / std::sqrt(2.0);
}

// Adds nothing to AudioTests but a suite name. GoogleTest does not let TEST and TEST_F share a
// suite, so the tests without a fixture use another name.
class AudioSourceTests : public AudioTests
{
};

TEST_F(AudioSourceTests, APlayedClipReachesTheOutputWithItsFrequencyAndLevel)
{
    ListenerAt(Vector3f(0, 0, 0));
    // The source stands two units away and is still expected at the full tone level: distance
    // plays no part until a test raises the spatial blend.
    AudioSource& source = SourceAt(Vector3f(0, 0, 2), ToneClip(440.0f));
    source.Play();
    EXPECT_TRUE(source.IsPlaying()); // waiting for the manager's start
    manager->Update();
    // Half a second holds 220 cycles of 440 Hz, so one cycle more or less is 2 Hz, inside the
    // tolerance of 3.
    const BlockMeasure left = MeasureBlock(Mix(kRate / 2), 0);
    EXPECT_NEAR(440.0, left.frequency, 3.0);
    EXPECT_NEAR(kToneRms, left.rms, 0.01);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTests, ADelayedPlayStartsAtTheExactOutputSample)
{
    ListenerAt(Vector3f(0, 0, 0));
    // Moves the clock off zero. A delay counted from zero instead of from the current clock would
    // already be over, and the sound would begin in the first frame.
    Mix(1000);
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    // A negative argument is a delay from now; a positive one, as in the next test, is an absolute
    // time.
    source.Play(-0.01); // 480 samples after the clock at the next update
    manager->Update();
    EXPECT_EQ(480, FirstNonZeroFrame(Mix(2000)));
}

TEST_F(AudioSourceTests, AnAbsoluteScheduledTimeCountsOnTheTimelineWithoutPauses)
{
    ListenerAt(Vector3f(0, 0, 0));
    // The output clock runs on during a player pause, and the manager counts those samples apart
    // as paused time.
    manager->SetPlayerPause(true);
    Mix(1000); // paused time: 1000 samples
    manager->SetPlayerPause(false);
    EXPECT_EQ(1000u, manager->GetPausedTime());
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    source.Play(0.05); // 2400 samples on the pause-free timeline: clock 3400
    manager->Update();
    // The clock stands at 1000 when this block begins, so clock 3400 is its frame 2400. If the
    // paused samples were not added to the scheduled time, the sound would begin at frame 1400.
    EXPECT_EQ(2400, FirstNonZeroFrame(Mix(4000)));
}

TEST_F(AudioSourceTests, PauseHoldsTheSoundAndPlayResumesTheSameChannel)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    source.Play();
    manager->Update();
    Mix(4800);
    EXPECT_NEAR(0.1f, source.GetSecPosition(), 1e-3);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    // FirstNonZeroFrame returns -1 for a block that is silent throughout.
    EXPECT_EQ(-1, FirstNonZeroFrame(Mix(4800)));
    // Kept only to compare identity: resuming must go on with this channel, whereas Play on a
    // source that is not paused makes a new one.
    SoundChannelInstance* before = source.m_Channel.Get();
    source.Play();
    EXPECT_EQ(before, source.m_Channel.Get());
    // No manager update comes between Play and this mix, so a resume has to take effect at once,
    // unlike a first start.
    EXPECT_NEAR(0.5f, Mix(64)[0], 1e-3);
    // The tolerance is wider than before the pause because the 64 frames just mixed moved the
    // position on by about 0.0013 seconds.
    EXPECT_NEAR(0.1f, source.GetSecPosition(), 2e-3);
}

TEST_F(AudioSourceTests, APlayerPauseSilencesEverySourceAndAListenerPauseTheOthers)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    source.Play();
    manager->Update();
    manager->SetListenerPause(true);
    EXPECT_TRUE(manager->IsPausedFor(0));
    // The argument 1 asks for a source that a listener pause does not hold. The player pause below
    // holds both kinds.
    EXPECT_FALSE(manager->IsPausedFor(1));
    // Both pauses and the release between them must reach the mix without another manager update.
    EXPECT_EQ(-1, FirstNonZeroFrame(Mix(256)));
    manager->SetListenerPause(false);
    EXPECT_NEAR(0.5f, Mix(64)[0], 1e-3);
    manager->SetPlayerPause(true);
    EXPECT_TRUE(manager->IsPausedFor(1));
    EXPECT_EQ(-1, FirstNonZeroFrame(Mix(256)));
}

TEST_F(AudioSourceTests, AOneShotEndsAndALoopGoesOn)
{
    ListenerAt(Vector3f(0, 0, 0));
    // A clip of 1000 frames, about 21 milliseconds, so the 3000 frames mixed below outlast the
    // one-shot and make the loop wrap.
    AudioClip& shortClip = MakeClip(plat::audiokit::MakeConstantWav(0.5f, kRate, 1000), kRate, 1000.0f / kRate);
    AudioSource& once = SourceAt(Vector3f(0, 0, 0), shortClip);
    AudioSource& looped = SourceAt(Vector3f(0, 0, 0), shortClip);
    looped.SetLoop(true);
    once.Play();
    looped.Play();
    manager->Update();
    Mix(3000);
    manager->Update();
    EXPECT_FALSE(once.IsPlaying());
    // Once the one-shot has ended, the source must also have let go of its channel, not merely
    // report that it stopped.
    EXPECT_FALSE(once.m_Channel.IsValid());
    EXPECT_TRUE(looped.IsPlaying());
    EXPECT_NEAR(0.5f, Mix(64)[0], 1e-3);
}

TEST_F(AudioSourceTests, PitchScalesTheHeardFrequency)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ToneClip(440.0f));
    source.SetPitch(1.5f);
    source.Play();
    manager->Update();
    EXPECT_NEAR(660.0, MeasureBlock(Mix(kRate / 2), 0).frequency, 5.0);
}

TEST_F(AudioSourceTests, PitchRefusesInfiniteAndNaNValues)
{
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ToneClip(440.0f));
    source.SetPitch(1.25f);
    // The capture starts after the valid pitch is set, so the count below covers the three refused
    // calls alone.
    ScopedLogCapture log;
    source.SetPitch(INFINITY);
    source.SetPitch(-INFINITY);
    source.SetPitch(NAN);
    EXPECT_EQ(1.25f, source.GetPitch());
    const std::vector<std::string> messages = log.Messages();
    // An ASSERT, because the lines below index the list and must not run when it is shorter.
    ASSERT_EQ(3u, messages.size());
    EXPECT_EQ("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", messages[0]);
    EXPECT_EQ("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", messages[2]);
}

TEST_F(AudioSourceTests, VolumesAndStereoPanFollowThePanLaw)
{
    struct Case
    {
        float sourceVolume;
        float globalVolume;
        float pan;
        float left;
        float right;
    };
    // The expected level is clip level x source volume x global volume, as in 0.5 x 0.5 x 0.5 =
    // 0.125. Pan lowers only the side it leans away from: at 0.5 the left falls to 0.5 x (1 - 0.5)
    // = 0.25 while the right stays at 0.5.
    const Case cases[] = {{1.0f, 1.0f, 0.0f, 0.5f, 0.5f}, {0.5f, 1.0f, 0.0f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.0f, 0.125f, 0.125f}, {1.0f, 1.0f, -1.0f, 0.5f, 0.0f},
        {1.0f, 1.0f, 0.5f, 0.25f, 0.5f}};
    ListenerAt(Vector3f(0, 0, 0));
    AudioClip& clip = ConstantClip(0.5f);
    for (const Case& c : cases)
    {
        AudioSource& source = SourceAt(Vector3f(0, 0, 0), clip);
        source.SetVolume(c.sourceVolume);
        source.SetStereoPan(c.pan);
        manager->SetVolume(c.globalVolume);
        source.Play();
        manager->Update();
        const std::vector<float> out = Mix(64);
        // Samples 40 and 41 are the left and right of frame 20.
        EXPECT_NEAR(c.left, out[40], 1e-4) << c.sourceVolume << " " << c.globalVolume << " " << c.pan;
        EXPECT_NEAR(c.right, out[41], 1e-4) << c.sourceVolume << " " << c.globalVolume << " " << c.pan;
        // The source outlives its pass through the loop; left playing, its level would add to the
        // next case's mix.
        source.Stop();
    }
}

TEST_F(AudioSourceTests, ThreeDLevelsFollowTheRolloffCurveOverDistance)
{
    // Logarithmic gain is minimum over distance, 1 / 4 = 0.25, and stays 1 inside the minimum.
    // Linear gain is (10 - 5.5) / (10 - 1) = 0.5 and 0 beyond the maximum. The custom curve is
    // read at distance over maximum, so 2.5 / 10 gives 1 - 0.25 = 0.75.
    struct Case
    {
        int mode;
        float distance;
        float gain;
    };
    // Minimum distance 1, maximum 10; the custom curve falls linearly from 1 to 0.
    const Case cases[] = {{AudioSource::kRolloffLogarithmic, 0.5f, 1.0f}, {AudioSource::kRolloffLogarithmic, 2.0f, 0.5f}, {AudioSource::kRolloffLogarithmic, 4.0f, 0.25f},
        {AudioSource::kRolloffLinear, 1.0f, 1.0f}, {AudioSource::kRolloffLinear, 5.5f, 0.5f}, {AudioSource::kRolloffLinear, 12.0f, 0.0f},
        {AudioSource::kRolloffCustom, 2.5f, 0.75f}, {AudioSource::kRolloffCustom, 7.5f, 0.25f}};
    ListenerAt(Vector3f(0, 0, 0));
    AudioClip& clip = ConstantClip(0.5f);
    for (const Case& c : cases)
    {
        AudioSource& source = SourceAt(Vector3f(0, 0, c.distance), clip);
        // Makes the source fully 3D; with a blend of 0 the rolloff would not be heard.
        source.SetSpatialBlend(1.0f);
        source.SetRolloffMode(c.mode);
        source.SetMinDistance(1.0f);
        source.SetMaxDistance(10.0f);
        source.Play();
        manager->Update();
        const std::vector<float> out = Mix(64);
        // Straight ahead: both sides hear it at the distance gain.
        EXPECT_NEAR(0.5f * c.gain, out[40], 1e-3) << c.mode << " at " << c.distance;
        EXPECT_NEAR(0.5f * c.gain, out[41], 1e-3) << c.mode << " at " << c.distance;
        source.Stop();
    }
}

TEST_F(AudioSourceTests, ALowPassFilterOnTheSourceLowersAHighTone)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ToneClip(8000.0f));
    AudioLowPassFilter& filter = AddComponentOf<AudioLowPassFilter>(source.GetGameObject());
    filter.SetCutoffFrequency(500.0f);
    source.Play();
    manager->Update();
    // Lets the filter's onset pass, so that the measurement sees only its steady output.
    Mix(4800);
    // The tone lies at 16 times the cutoff. A slope of 6 decibels an octave would leave about a
    // sixteenth of it, so the limit of a thirtieth asks for a steeper filter.
    EXPECT_LT(MeasureBlock(Mix(kRate / 4), 0).rms, kToneRms / 30.0);
    // Disabled, the filter is bypassed and the tone comes through whole.
    filter.SetEnabled(false);
    Mix(4800);
    EXPECT_NEAR(kToneRms, MeasureBlock(Mix(kRate / 4), 0).rms, 0.01);
}

TEST_F(AudioSourceTests, PlayingADisabledSourceWarnsAndPlaysNothing)
{
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    source.SetEnabled(false);
    ScopedLogCapture log;
    source.Play();
    // A successful Play reports playing even before the manager's update, so false here means that
    // nothing was left waiting to start.
    EXPECT_FALSE(source.IsPlaying());
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ("Can not play a disabled audio source", log.Messages()[0]);
}

TEST_F(AudioSourceTests, PlayingTwiceRestartsWithANewChannel)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    source.Play();
    manager->Update();
    Mix(4800);
    source.Play();
    manager->Update();
    // Nothing has been mixed since the restart, so the position is still at the beginning instead
    // of at 0.1 seconds.
    EXPECT_NEAR(0.0f, source.GetSecPosition(), 1e-4);
    // A count of one shows that the first channel was released and does not play on beside the new
    // one.
    EXPECT_EQ(1u, manager->GetSoundManager()->GetChannelCount());
}

TEST(AudioSourceSpatial, DistanceGainsMatchTheirModes)
{
    AnimationCurve none;
    AnimationCurve flat;
    flat.AddKeySmoothed(0.0f, 1.0f);
    struct Case
    {
        int mode;
        float distance, minDistance, maxDistance, scale;
        const AnimationCurve* curve;
        float gain;
    };
    // With a scale the logarithmic gain becomes 1 / (1 + 2 x (4 - 1)) = 1/7. The later rows are
    // edge cases: equal minimum and maximum distances, a maximum of 0 and an unknown mode must all
    // give a finite gain, here 1.
    const Case cases[] = {{AudioSource::kRolloffLogarithmic, 0.5f, 1, 500, 1, &none, 1.0f}, {AudioSource::kRolloffLogarithmic, 4.0f, 1, 500, 1, &none, 0.25f},
        {AudioSource::kRolloffLogarithmic, 4.0f, 1, 500, 2, &none, 1.0f / 7.0f}, {AudioSource::kRolloffLinear, 3.0f, 5, 5, 1, &none, 1.0f},
        {AudioSource::kRolloffCustom, 3.0f, 1, 0, 1, &flat, 1.0f}, {7, 3.0f, 1, 10, 1, &none, 1.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(c.gain, AudioSource::ComputeDistanceGain(c.mode, c.distance, c.minDistance, c.maxDistance, c.scale, *c.curve), 1e-6) << c.mode << " " << c.distance;
}

TEST(AudioSourceSpatial, DopplerLowersTheRecedingAndRaisesTheApproaching)
{
    // A positive speed recedes. Against a speed of sound of 340, 34 shifts the pitch by a tenth,
    // and halving the third argument halves the shift to 0.95. A zero second or third argument
    // must leave the pitch exactly as it was.
    EXPECT_NEAR(0.9f, AudioSource::DopplerPitch(1.0f, 1.0f, 1.0f, 34.0f), 1e-6);
    EXPECT_NEAR(1.1f, AudioSource::DopplerPitch(1.0f, 1.0f, 1.0f, -34.0f), 1e-6);
    EXPECT_EQ(1.0f, AudioSource::DopplerPitch(1.0f, 1.0f, 0.0f, 34.0f));
    EXPECT_EQ(1.0f, AudioSource::DopplerPitch(1.0f, 0.0f, 1.0f, 34.0f));
    EXPECT_NEAR(0.95f, AudioSource::DopplerPitch(1.0f, 1.0f, 0.5f, 34.0f), 1e-6);
}

TEST(AudioSourceSpatial, ReverbMixBecomesARoomLevel)
{
    // Levels are in hundredths of a decibel: 2000 x log10(0.5) is about -602, and a mix of 0 is
    // held at -10000. Above 1 that formula no longer applies, since it would give only about 83
    // for 1.1 where 1000 is expected.
    EXPECT_EQ(1000, AudioSource::ReverbRoomLevel(1.1f));
    EXPECT_EQ(-602, AudioSource::ReverbRoomLevel(0.5f));
    EXPECT_EQ(-10000, AudioSource::ReverbRoomLevel(0.0f));
    EXPECT_EQ(0, AudioSource::ReverbRoomLevel(1.0f));
}

TEST_F(AudioSourceTests, AnAmbisonicClipOnASpatializedSourceWarnsAndStillPlays)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioClip& clip = ToneClip(440.0f);
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), clip);
    // The pass without spatialization is the control: the same ambisonic clip must play there
    // without the warning.
    for (bool spatialized : {false, true})
    {
        clip.m_Ambisonic = true;
        source.SetSpatialize(spatialized);
        ScopedLogCapture log;
        source.Play();
        EXPECT_TRUE(source.IsPlaying());
        const std::vector<std::string> messages = log.Messages();
        const bool warned = std::find(messages.begin(), messages.end(),
                                "Playing an ambisonic audio clip on a spatialized audio source is not expected. Spatialization, distance attenuation, and SetSpatializerFloat script calls may "
                                "not work as expected.") != messages.end();
        EXPECT_EQ(spatialized, warned);
        source.Stop();
    }
}

TEST_F(AudioSourceTests, ALowPassAddedBesideAPlayingSourceFiltersItWithoutACall)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ToneClip(8000.0f));
    source.SetLoop(true);
    source.Play();
    manager->Update();
    const double open = MeasureBlock(Mix(kRate / 4), 0).rms;
    // From here on neither Play nor a manager update is called; mixing alone has to bring the new
    // filter into the source's chain.
    AudioLowPassFilter& filter = AddComponentOf<AudioLowPassFilter>(source.GetGameObject());
    filter.SetCutoffFrequency(500.0f);
    Mix(kRate / 8); // the filter settles
    const double filtered = MeasureBlock(Mix(kRate / 4), 0).rms;
    // Makes sure the relative check below starts from an audible tone, expected near 0.354.
    EXPECT_GT(open, 0.2);
    EXPECT_LT(filtered, open * 0.2);
}

TEST_F(AudioSourceTests, ASourceWhoseSoundIsStillOpeningCountsAsPlaying)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioClip& clip = MakeClip(plat::audiokit::MakeConstantWav(0.5f, kRate, kRate), kRate, 1.0f, [](AudioClip& c) { c.m_LoadInBackground = true; });
    // The test means something only while the clip is still opening, so it ends here if the load
    // has already finished.
    ASSERT_EQ(SoundHandle::kLoadingFile, clip.GetLoadState());
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), clip);
    source.Play();
    manager->Update(); // started, but the channel waits for the sound manager to open it
    ASSERT_TRUE(source.m_Channel.IsValid());
    ASSERT_EQ(nullptr, source.m_Channel->GetFMODChannel());
    EXPECT_TRUE(source.IsPlaying());
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    // This update opens the sound and gives the waiting channel its kit channel. The pause and
    // resume before it acted on a channel that had none yet.
    manager->GetSoundManager()->Update();
    EXPECT_NE(nullptr, source.m_Channel->GetFMODChannel());
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTests, ANotANumberForTheVolumeOrTheSpatialBlendKeepsTheOldValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::function<void(AudioSource&)> setters[] = {
        [nan](AudioSource& source) { source.SetVolume(nan); },
        [nan](AudioSource& source) { source.SetSpatialBlend(nan); },
    };
    ListenerAt(Vector3f(0, 0, 0));
    AudioClip& clip = ConstantClip(0.5f);
    for (size_t i = 0; i < std::size(setters); ++i)
    {
        // Two units away, 2D: heard at the clip's level on both sides, at its own pitch.
        AudioSource& source = SourceAt(Vector3f(0, 0, 2), clip);
        source.SetSpatialBlend(0.0f);
        setters[i](source);
        source.Play();
        manager->Update();
        // NaN is unequal to every number, itself included, so these comparisons also fail if it
        // slipped through into the cached parameters.
        EXPECT_EQ(1.0f, source.GetVolume()) << i;
        EXPECT_EQ(0.0f, source.GetParameterCache().spatialBlendLevel) << i;
        EXPECT_EQ(1.0f, source.GetParameterCache().dopplerPitch) << i;
        const std::vector<float> out = Mix(64);
        EXPECT_NEAR(0.5f, out[40], 1e-4) << i;
        EXPECT_NEAR(0.5f, out[41], 1e-4) << i;
        source.Stop();
    }
}

class AudioSourceOneVoiceTests : public AudioTests
{
protected:
    // With a single real voice, two playing sources are enough to leave one of them unmixed.
    void ConfigureManager(AudioManager& audio) override { audio.SetRealVoiceCount(1); }
};

TEST_F(AudioSourceOneVoiceTests, TheFiltersOfASourceNobodyHearsRestUntilItIsHeardAgain)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& first = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    first.SetLoop(true);
    first.Play();
    manager->Update();
    Mix(64);
    // One voice is mixed, the older one: the second source plays unheard.
    AudioSource& second = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.25f));
    AudioLowPassFilter& lowPass = AddComponentOf<AudioLowPassFilter>(second.GetGameObject());
    second.SetLoop(true);
    second.Play();
    // Runs an update on each side of a mix, so that a change in which source is heard can reach
    // the filter before its state is read.
    auto filterActive = [&] {
        manager->Update();
        Mix(64);
        manager->Update();
        bool active = false;
        // An EXPECT, because ASSERT macros return without a value and cannot be used in a lambda
        // that returns bool.
        EXPECT_EQ(plat::audiokit::kOk, lowPass.GetDSP()->getActive(&active));
        return active;
    };
    EXPECT_FALSE(filterActive());
    // Frees the only voice, so the second source becomes the one that is heard and its filter must
    // wake.
    first.Stop();
    EXPECT_TRUE(filterActive());
}

TEST_F(AudioSourceTests, ANegativePitchIsRefusedOnlyForClipsDecodedWhilePlaying)
{
    struct Case
    {
        int compressionFormat, loadType;
        bool refused;
    };
    // Neither the format nor the load type decides alone: format 7 is accepted with load type 0,
    // and load type 1 with format 0. Only format 7 with load type 1 or 2 is refused, and the pitch
    // then stays at its initial 1.
    const Case cases[] = {{0, 0, false}, {0, 1, false}, {7, 0, false}, {7, 1, true}, {7, 2, true}};
    for (const Case& c : cases)
    {
        AudioClip& clip = ConstantClip(0.5f);
        clip.m_CompressionFormat = c.compressionFormat;
        clip.m_LoadType = c.loadType;
        AudioSource& source = SourceAt(Vector3f(0, 0, 0), clip);
        ScopedLogCapture log;
        source.SetPitch(-1.0f);
        EXPECT_EQ(c.refused ? 1.0f : -1.0f, source.GetPitch()) << c.compressionFormat << "/" << c.loadType;
        ASSERT_EQ(c.refused ? 1u : 0u, log.Messages().size()) << c.compressionFormat << "/" << c.loadType;
        if (c.refused)
        {
            EXPECT_EQ("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported for AudioClips which are stored in an uncompressed format or will be decompressed at load time.",
                log.Messages()[0]);
        }
    }
}

TEST_F(AudioSourceTests, TheSameClipChangesNothingAndAnotherStopsTheSourceFirst)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioClip& first = ConstantClip(0.5f);
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), first);
    source.Play();
    manager->Update();
    source.SetAudioClip(&first);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(0.5f, Mix(64)[0], 1e-3);
    // Another clip stops the source at once but does not start playing by itself, so the mix below
    // is silent.
    source.SetAudioClip(&ConstantClip(0.25f));
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(-1, FirstNonZeroFrame(Mix(4800)));
}

TEST_F(AudioSourceTests, APositionSetBeforePlayIsWherePlayStartsAndWithoutAClipItIsZero)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& silent = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    silent.SetAudioClip(nullptr);
    // Without a clip the position is dropped, not kept for later: the clip set next starts from 0,
    // not from 0.5.
    silent.SetSecPosition(0.5f);
    silent.SetAudioClip(&ConstantClip(0.5f));
    silent.Play();
    manager->Update();
    EXPECT_NEAR(0.0f, silent.GetSecPosition(), 1e-4);
    silent.Stop();
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ToneClip(440.0f));
    source.SetSecPosition(0.75f);
    source.Play();
    manager->Update();
    EXPECT_NEAR(0.75f, source.GetSecPosition(), 1e-4);
    // A quarter second is left of the one-second clip.
    Mix(kRate / 4 - 480);
    // 11520 frames after 0.75 seconds the clip still has 480 left. The 960 mixed next run past its
    // end.
    EXPECT_TRUE(source.IsPlaying());
    Mix(960);
    manager->Update();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTests, WithoutAClipOnlyAScriptFilterCanPlayAndBuiltInFiltersAreNamedInTheWarning)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& bare = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    bare.SetAudioClip(nullptr);
    {
        ScopedLogCapture log;
        bare.Play();
        EXPECT_FALSE(bare.IsPlaying());
        // With neither a clip nor a filter, Play does nothing and says nothing; the warning below
        // takes a built-in filter on the object.
        EXPECT_TRUE(log.Messages().empty());
    }
    GameObject& filtered = MakeObject("Filtered");
    AudioSource& source = AddComponentOf<AudioSource>(filtered);
    source.Reset();
    AddComponentOf<AudioLowPassFilter>(filtered);
    ScopedLogCapture log;
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (Filtered).", log.Messages()[0]);
    // The game object's name is in the text; the warning names no object.
    EXPECT_EQ(kLogModeWarning, log.Logs()[0].mode);
    EXPECT_EQ(0, log.Logs()[0].instanceID);
    EXPECT_EQ(-1, FirstNonZeroFrame(Mix(4800)));
}
