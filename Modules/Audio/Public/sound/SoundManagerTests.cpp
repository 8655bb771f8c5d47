/*
 * Drives the sound manager through its clips, handles and channels, and checks the outcome in the
 * manager's loading, loaded and disposed counts and in the mixed samples. The clips that load are
 * waves of one constant value, so the level of the mix tells how many of them are heard. A sound
 * opened in the background completes only after the kit's update followed by the manager's, which
 * the tests run one by one or together as a frame. Between those steps they look at what a
 * release, a stop or an unload does at once and what waits for the manager's next pass.
 */
#include "Modules/Audio/Public/AudioTesting.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Misc/LogCaptureTesting.h"

using namespace plat::audiokit;

class SoundManagerTests : public AudioTests
{
protected:
    SoundManager& Sounds() { return *manager->GetSoundManager(); }
    // One frame as the audio manager runs it: the kit's update, then the sound manager's.
    void Frame()
    {
        // The kit goes first, so that the manager's pass finds the opens that finished in this
        // same frame and can start their pending channels.
        manager->GetFMODSystem()->update();
        Sounds().Update();
    }
    AudioClip& BackgroundClip(const std::vector<uint8_t>& bytes)
    {
        // The flag goes in through the setup callback and not after MakeClip returns: by then the
        // tests already find the clip loading.
        return MakeClip(bytes, kRate, 1.0f, [](AudioClip& clip) { clip.m_LoadInBackground = true; });
    }
    AudioClip& StreamedClip(float value)
    {
        return MakeClip(MakeConstantWav(value, kRate, kRate), kRate, 1.0f, [](AudioClip& clip) { clip.m_LoadType = SampleClip::kStreaming; });
    }
};

TEST_F(SoundManagerTests, AChannelOfASoundStillLoadingBuffersItsParametersAndStartsOnceItHasLoaded)
{
    AudioClip& clip = BackgroundClip(MakeConstantWav(0.5f, kRate, kRate));
    ASSERT_EQ(SoundHandle::kLoadingFile, clip.GetLoadState());
    EXPECT_EQ(1u, Sounds().GetLoadingSoundCount());
    SoundChannel channel = clip.CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_EQ(nullptr, channel->GetFMODChannel());
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_TRUE(channel->isVirtual());
    // No kit channel exists yet to take the position, so the channel keeps it, and the cone
    // settings below, until the start.
    channel->SetPositionPCM(24000);
    unsigned position = 0;
    ASSERT_TRUE(channel->GetPositionPCM(&position));
    EXPECT_EQ(24000u, position); // the buffered one
    channel->set3DConeSettings(90, 270, 0.25f);
    // -1 stands for a mix without a single non-zero frame: the pending channel is silent.
    EXPECT_EQ(-1, FirstNonZeroFrame(Mix(480)));

    Frame(); // the kit finishes the open; the manager starts the pending channel
    EXPECT_EQ(SoundHandle::kLoaded, clip.GetLoadState());
    EXPECT_EQ(0u, Sounds().GetLoadingSoundCount());
    EXPECT_EQ(1u, Sounds().GetLoadedSoundCount());
    ASSERT_NE(nullptr, channel->GetFMODChannel());
    EXPECT_TRUE(channel->isPlaying());
    float inside = 0, outside = 0, volume = 0;
    // Asks the kit's own channel and not the wrapper, which could answer from its buffered values.
    ASSERT_EQ(kOk, channel->GetFMODChannel()->get3DConeSettings(&inside, &outside, &volume));
    EXPECT_EQ(270.0f, outside);
    EXPECT_EQ(0.25f, volume);
    ASSERT_TRUE(channel->GetPositionPCM(&position));
    // Still exactly 24000, as nothing was mixed between the start in Frame and this call.
    EXPECT_EQ(24000u, position);
    EXPECT_NEAR(0.5f, Mix(480)[20], 1e-4);
}

TEST_F(SoundManagerTests, ABackgroundLoadThatFailsGivesEmptyChannelsAndIsDestroyedWithItsPendingOnes)
{
    // 200 equal bytes are no wave file. As the open runs in the background, the failure shows only
    // after the kit's update, and the clip first reports that it is loading.
    AudioClip& clip = BackgroundClip(std::vector<uint8_t>(200, 0x42));
    ASSERT_EQ(SoundHandle::kLoadingFile, clip.GetLoadState());
    SoundChannel pending = clip.CreateChannel(false);
    ASSERT_TRUE(pending.IsValid());
    // Not Frame: the manager's Update would destroy the failed sound, and the handle would be
    // empty before its kFailed state could be read.
    manager->GetFMODSystem()->update();
    clip.m_Sound->UpdateLoadState();
    EXPECT_EQ(SoundHandle::kFailed, clip.GetLoadState());
    {
        ScopedLogCapture log;
        EXPECT_FALSE(clip.m_Sound.CreateChannel(false).IsValid());
        EXPECT_TRUE(log.Errors().empty()); // a failed load plays nothing, silently
    }
    // The failed sound goes in this pass, although the clip still had a handle to it, and takes
    // the pending channel along.
    Sounds().Update();
    EXPECT_FALSE(pending.IsValid());
    EXPECT_EQ(0u, Sounds().GetDisposedSoundCount());
    EXPECT_EQ(0u, Sounds().GetChannelCount());
    EXPECT_EQ(SoundHandle::kNotLoaded, clip.GetLoadState()); // the clip's handle is empty now
}

TEST_F(SoundManagerTests, ClipsNamingTheSameResourceShareOneKitSound)
{
    AudioClip& first = ConstantClip(0.25f);
    // Filled in by hand, so that it can name the first clip's resource instead of getting one of
    // its own.
    AudioClip& second = *CreateObjectOfType<AudioClip>();
    clips.push_back(&second);
    second.m_Frequency = kRate;
    second.m_Channels = 1;
    second.m_Length = 1.0f;
    second.m_Resource = first.m_Resource;
    second.OnLoaded(0);
    ASSERT_FALSE(first.m_Sound.IsNull());
    EXPECT_TRUE(first.m_Sound == second.m_Sound);
    EXPECT_EQ(1u, Sounds().GetLoadedSoundCount());
    // Three holders of the record: the instance and the two clips.
    EXPECT_EQ(3, first.m_Sound->GetWeakRecord()->GetReferenceCount());
}

TEST_F(SoundManagerTests, ALoadedSoundWithoutHandlesIsDisposedAndDestroyedByTheNextUpdate)
{
    AudioClip& clip = ConstantClip(0.25f);
    // The copy shares the sound, so only the second of the two releases below is the last one.
    SoundHandle copy = clip.m_Sound;
    clip.m_Sound.Release();
    EXPECT_EQ(0u, Sounds().GetDisposedSoundCount()); // the copy still holds it
    copy.Release();
    EXPECT_EQ(1u, Sounds().GetDisposedSoundCount());
    // The last release itself moves the sound from the loaded to the disposed ones; Update only
    // destroys what it finds there.
    EXPECT_EQ(0u, Sounds().GetLoadedSoundCount());
    Sounds().Update();
    EXPECT_EQ(0u, Sounds().GetDisposedSoundCount());
}

TEST_F(SoundManagerTests, ASoundStillLoadingOutlivesItsLastHandleUntilItHasLoaded)
{
    AudioClip& clip = BackgroundClip(MakeConstantWav(0.5f, kRate, kRate));
    // Taken before the release, while the clip's handle still leads to the sound. It counts on the
    // shared record and not on the sound, so watching does not keep the sound alive.
    WeakPtr<SoundHandle::Instance> watch(clip.m_Sound->GetWeakRecord());
    clip.m_Sound.Release();
    EXPECT_TRUE(watch.IsAlive());
    EXPECT_EQ(1u, Sounds().GetLoadingSoundCount());
    Frame();
    EXPECT_EQ(1u, Sounds().GetLoadedSoundCount());
    EXPECT_TRUE(watch.IsAlive()); // kept until the clip's own unload
    // The clip's handle was released above, yet its unload still reaches the sound and destroys it
    // without another Update.
    clip.UnloadAudioData();
    EXPECT_FALSE(watch.IsAlive());
    EXPECT_EQ(0u, Sounds().GetLoadedSoundCount());
}

TEST_F(SoundManagerTests, UnloadingAClipStopsItsChannelsAndDestroysItsSound)
{
    AudioClip& clip = ConstantClip(0.25f);
    SoundChannel channel = clip.CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    SoundHandle kept = clip.m_Sound; // a handle elsewhere goes empty
    // An unload does not wait for other handles or for the next Update: the channel, the kept
    // handle and the counts are checked right after it.
    clip.UnloadAudioData();
    EXPECT_FALSE(channel.IsValid());
    EXPECT_TRUE(kept.IsNull());
    EXPECT_EQ(0u, Sounds().GetDisposedSoundCount());
    EXPECT_EQ(0u, Sounds().GetChannelCount());
    EXPECT_EQ(-1, FirstNonZeroFrame(Mix(480)));
}

TEST_F(SoundManagerTests, PlayingADisposedSoundIsAnError)
{
    AudioClip& clip = ConstantClip(0.25f);
    SoundHandle handle = clip.m_Sound;
    // Handles alone bring a sound to disposal only with the last release, when none is left to
    // play it. Disposing it directly leaves one that can still ask for a channel.
    Sounds().DisposeSound(handle.Get());
    ScopedLogCapture log;
    EXPECT_FALSE(handle.CreateChannel(false).IsValid());
    ASSERT_EQ(1u, log.Errors().size());
    EXPECT_EQ("Error: Trying to play disposed sound!\n", log.Errors()[0]);
}

TEST_F(SoundManagerTests, AStreamPlayedTwicePlaysOnASiblingThatTheClipThenHolds)
{
    AudioClip& clip = StreamedClip(0.25f);
    SoundChannel first = clip.CreateChannel(false);
    ASSERT_TRUE(first.IsValid());
    // A bare pointer to compare with later. The first channel holds this sound once the clip has
    // moved on to the sibling.
    SoundHandle::Instance* original = clip.m_Sound.Get();
    // A kit stream can play only once at a time, so the second play needs a sound of its own.
    SoundChannel second = clip.CreateChannel(false);
    ASSERT_TRUE(second.IsValid());
    SoundHandle::Instance* sibling = clip.m_Sound.Get();
    EXPECT_NE(original, sibling);
    EXPECT_EQ(sibling, second->GetHandle().Get());
    // Two streams form a ring in which each is the other's next; a stream left alone is its own
    // next, as checked after the sibling is gone.
    EXPECT_EQ(original, sibling->GetNextInStreamRing());
    EXPECT_EQ(sibling, original->GetNextInStreamRing());
    // 0.25 from each of the two streams adds up to 0.5.
    EXPECT_NEAR(0.5f, Mix(480)[20], 1e-4); // both play

    // The sibling's channel goes: the clip lets go of the sibling, which is destroyed.
    second->Stop();
    EXPECT_TRUE(clip.m_Sound.IsNull());
    EXPECT_EQ(1u, Sounds().GetDisposedSoundCount());
    Sounds().Update();
    EXPECT_EQ(0u, Sounds().GetDisposedSoundCount());
    EXPECT_EQ(original, original->GetNextInStreamRing());
    EXPECT_NEAR(0.25f, Mix(480)[20], 1e-4);
    // The next play opens the stream anew.
    SoundChannel third = clip.CreateChannel(false);
    ASSERT_TRUE(third.IsValid());
    // The first channel still plays its 0.25, and the new stream adds another 0.25.
    EXPECT_NEAR(0.5f, Mix(480)[20], 1e-4);
}

TEST_F(SoundManagerTests, FlushingAnEmptyDisposalListDoesNotUpdate)
{
    AudioClip& clip = BackgroundClip(MakeConstantWav(0.5f, kRate, kRate));
    Sounds().FlushDisposedSounds();
    // The sound's frame count serves as the probe: each Update that finds it loading adds one, so
    // 0 shows that the flush ran none.
    EXPECT_EQ(0u, clip.m_Sound->m_LoadingFrames);
    Sounds().Update();
    EXPECT_EQ(1u, clip.m_Sound->m_LoadingFrames);
}

TEST_F(SoundManagerTests, AChannelsHandleEmptiesWhenTheKitEndsItsPlayback)
{
    // 480 frames for a length of 0.01 s, short enough to play out within the test.
    AudioClip& clip = MakeClip(MakeConstantWav(0.25f, kRate, 480), kRate, 0.01f);
    SoundChannel channel = clip.CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    SoundChannel copy = channel;
    // Without the loop the 480 frames end inside the 960 mixed next.
    channel->setLoop(false);
    Mix(960);
    Frame();
    EXPECT_FALSE(channel.IsValid());
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(0u, Sounds().GetChannelCount());
}

TEST_F(SoundManagerTests, ASoundFromTheCallersCreationRecordIsPlayableAtOnce)
{
    const std::vector<uint8_t> wav = MakeConstantWav(0.25f, kRate, kRate);
    CreateSoundInfo info;
    // For an open from memory the kit takes the number of bytes from the record, as there is no
    // file to ask.
    info.length = static_cast<unsigned>(wav.size());
    SoundHandle handle;
    ASSERT_EQ(kOk, Sounds().CreateSoundInternal(reinterpret_cast<const char*>(wav.data()), kModeCreateSample | kModeOpenMemory, &info, handle, 0, nullptr));
    EXPECT_EQ(SoundHandle::kLoaded, handle.GetLoadState());
    EXPECT_EQ(-1, handle->m_SubSoundIndex);
    // kRate frames at kRate frames per second last one second, or 1000 ms.
    EXPECT_FLOAT_EQ(1000.0f, handle->GetLengthMS());
    EXPECT_FLOAT_EQ(static_cast<float>(kRate), handle->GetFrequency());
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_NEAR(0.25f, Mix(480)[20], 1e-4);

    // A failure leaves the handle empty and answers the kit's result.
    const std::vector<uint8_t> text(64, 'x');
    // The record is used again, so its length must shrink to the 64 bytes, or the kit would read
    // past the end of the text.
    info.length = static_cast<unsigned>(text.size());
    ScopedLogCapture log;
    // The handle goes in still holding the first sound and must not keep it after the failure.
    EXPECT_EQ(kErrFormat, Sounds().CreateSoundInternal(reinterpret_cast<const char*>(text.data()), kModeCreateSample | kModeOpenMemory, &info, handle, 0, nullptr));
    EXPECT_TRUE(handle.IsNull());
    EXPECT_TRUE(channel.IsValid()); // the channel holds the sound it plays
    EXPECT_NEAR(0.25f, Mix(480)[20], 1e-4);
}

TEST_F(SoundManagerTests, AKitSoundMadeElsewhereIsSharedByIdentity)
{
    const std::vector<uint8_t> wav = MakeConstantWav(0.25f, kRate, kRate);
    SoundHandle::Instance* instance = nullptr;
    ASSERT_EQ(kOk, Sounds().CreateSound(&instance, reinterpret_cast<const char*>(wav.data()), kModeCreateSample | kModeOpenMemory, nullptr, static_cast<unsigned>(wav.size()), 0));
    ASSERT_NE(nullptr, instance);
    // The manager finds the sound by its pointer and wraps that same instance instead of opening
    // another.
    SoundHandle first = Sounds().GetHandleFromFMODSound(instance, 0, nullptr);
    EXPECT_EQ(instance, first.Get());
    EXPECT_EQ(SoundHandle::kLoaded, first.GetLoadState()); // a blocking open is complete
    EXPECT_TRUE(first.CreateChannel(false).IsValid());
    EXPECT_NEAR(0.25f, Mix(480)[20], 1e-4);
    EXPECT_TRUE(Sounds().GetHandleFromFMODSound(nullptr, 0, nullptr).IsNull());
}
