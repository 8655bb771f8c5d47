// Clips read by the loading code: the kit sound made while the clip is read, on the loading
// thread, and adopted when the clip wakes on the main thread; clips of one sound of a bank.
#include "Modules/Audio/Public/AudioTesting.h"
#include "Platform/AudioKit/AudioKitTesting.h"
#include "Platform/AudioKit/SoundBank.h"
#include "Runtime/Misc/WorkClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <thread>

using plat::audiokit::MeasureBlock;

namespace
{
// The preparation of a threaded load, run on a thread of its own.
void PrepareOnLoadingThread(AudioClip& clip)
{
    std::thread loading([&clip] { clip.LoadingPreparation(3); });
    loading.join();
}
}

class AudioClipLoadingTests : public AudioTests
{
protected:
    AudioClip& UnwokenToneClip(const std::function<void(AudioClip&)>& configure = {})
    {
        return MakeClip(plat::audiokit::MakeToneWav(440.0f, 0.5f, kRate, kRate), kRate, 1.0f, configure, false);
    }
};

TEST_F(AudioClipLoadingTests, ASoundMadeOnTheLoadingThreadIsAdoptedWhenTheClipWakesAndPlays)
{
    AudioClip& clip = UnwokenToneClip();
    PrepareOnLoadingThread(clip);
    const SoundHandle::Instance* prepared = clip.GetPreparedSound();
    ASSERT_NE(nullptr, prepared);
    // Made, but no handle and none of the manager's lists know it yet.
    EXPECT_TRUE(clip.m_Sound.IsNull());
    EXPECT_EQ(0u, manager->GetSoundManager()->GetLoadedSoundCount());
    EXPECT_EQ(0u, manager->GetSoundManager()->GetLoadingSoundCount());

    clip.OnLoaded(3);
    EXPECT_EQ(nullptr, clip.GetPreparedSound());
    EXPECT_EQ(prepared, clip.m_Sound.Get());
    EXPECT_EQ(SoundHandle::kLoaded, clip.GetLoadState());
    EXPECT_EQ(clip.m_Resource, clip.m_Sound->m_Resource);
    EXPECT_EQ(1u, manager->GetSoundManager()->GetLoadedSoundCount());

    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), clip);
    source.SetSpatialBlend(0.0f);
    source.Play();
    manager->Update();
    const plat::audiokit::BlockMeasure heard = MeasureBlock(Mix(kRate / 4), 0, kRate);
    EXPECT_NEAR(440.0, heard.frequency, 4.0);
    EXPECT_NEAR(0.5 / std::sqrt(2.0), heard.rms, 0.01);
}

TEST_F(AudioClipLoadingTests, PreparingAClipForALoadCountsItsSoundAsADataReadOfItsResourceFile)
{
    // The start-up and level-load floors read what the loading recorded: a sound left out
    // would give them less to read than the load did.
    AudioClip& clip = UnwokenToneClip();
    workclock::Reset();
    workclock::ClearRecord();
    workclock::SetRecording(true);
    PrepareOnLoadingThread(clip);
    workclock::SetRecording(false);
    ASSERT_NE(nullptr, clip.GetPreparedSound());
    const std::string file = std::filesystem::path(clip.m_Resource.m_Source.c_str()).filename().string();
    uint64_t bytes = 0;
    for (const workclock::Read& read : workclock::RecordedReads())
        if (std::filesystem::path(read.path).filename() == file)
            bytes += read.bytes;
    EXPECT_GE(bytes, clip.m_Resource.m_Size);
    EXPECT_GT(workclock::Seconds(workclock::kDataRead), 0.0);
    workclock::ClearRecord();
    clip.OnLoaded(3);
}

TEST_F(AudioClipLoadingTests, PreparingAClipAgainAndAgainBeforeItWakesNeverWaitsForTheMixer)
{
    // The mixer holds the kit while a filter waits for the loader, and the loader prepares the
    // clip three times before the clip wakes. Releasing a replaced preparation takes the kit,
    // so none may be released there: the loader would wait for the mixer and the mixer for it.
    using namespace plat::audiokit;
    const DspDescription description = MixerWaitsForLoader::Description();
    plat::audiokit::System* kit = manager->GetFMODSystem();
    DSP* waiter = nullptr;
    ASSERT_EQ(kOk, kit->createDSP(&description, &waiter));
    ChannelGroup* master = nullptr;
    ASSERT_EQ(kOk, kit->getMasterChannelGroup(&master));
    ASSERT_EQ(kOk, master->addDSP(waiter, 0));

    AudioClip& clip = UnwokenToneClip();
    MixerWaitsForLoader::Arm();
    std::thread mixing;
    {
        std::lock_guard<std::timed_mutex> loader(MixerWaitsForLoader::loaderLock);
        mixing = std::thread([this] { Mix(256); });
        MixerWaitsForLoader::WaitUntilWaiting();
        std::thread loading([&clip] {
            for (int i = 0; i < 3; ++i)
                clip.LoadingPreparation(3);
        });
        loading.join();
    }
    mixing.join();
    EXPECT_TRUE(MixerWaitsForLoader::gotLoader) << "the loader waited for the mixer";

    // The last preparation is the one adopted; the replaced ones go when the clip wakes.
    const SoundHandle::Instance* last = clip.GetPreparedSound();
    ASSERT_NE(nullptr, last);
    clip.OnLoaded(3);
    EXPECT_EQ(last, clip.m_Sound.Get());
    EXPECT_EQ(SoundHandle::kLoaded, clip.GetLoadState());
    EXPECT_EQ(1u, manager->GetSoundManager()->GetLoadedSoundCount());
}

TEST_F(AudioClipLoadingTests, AClipThatWakesWithoutAThreadedLoadMakesItsSoundAgain)
{
    AudioClip& clip = UnwokenToneClip();
    clip.LoadingPreparation(1);
    ASSERT_NE(nullptr, clip.GetPreparedSound());
    clip.OnLoaded(1);
    // The prepared sound is dropped (the leak checker sees it freed), a new one plays.
    EXPECT_EQ(nullptr, clip.GetPreparedSound());
    EXPECT_EQ(SoundHandle::kLoaded, clip.GetLoadState());
    EXPECT_EQ(1u, manager->GetSoundManager()->GetLoadedSoundCount());
}

TEST_F(AudioClipLoadingTests, OnlyPreloadedClipsThatAreNotStreamedArePrepared)
{
    struct Case
    {
        const char* name;
        std::function<void(AudioClip&)> configure;
        bool prepared;
    };
    const Case cases[] = {
        {"preloaded", [](AudioClip&) {}, true},
        {"compressed in memory", [](AudioClip& c) { c.m_LoadType = SampleClip::kCompressedInMemory; }, true},
        {"not preloaded", [](AudioClip& c) { c.m_PreloadAudioData = false; }, false},
        {"streamed", [](AudioClip& c) { c.m_LoadType = SampleClip::kStreaming; }, false},
        {"without a resource", [](AudioClip& c) { c.m_Resource.m_Source = ""; }, false},
    };
    for (const Case& k : cases)
    {
        AudioClip& clip = UnwokenToneClip(k.configure);
        PrepareOnLoadingThread(clip);
        EXPECT_EQ(k.prepared, clip.GetPreparedSound() != nullptr) << k.name;
    }
}

TEST_F(AudioClipLoadingTests, AClipGoneBeforeItWakesOrAKitClosedBeforeThenLeavesNothingBehind)
{
    AudioClip& gone = UnwokenToneClip();
    PrepareOnLoadingThread(gone);
    ASSERT_NE(nullptr, gone.GetPreparedSound());
    clips.erase(std::find(clips.begin(), clips.end(), &gone));
    DestroySingleObject(&gone);

    // The kit restarted in between (waking every clip it knows): the prepared sound went with
    // the closed kit; the clip makes its sound anew with the running one.
    AudioClip& clip = UnwokenToneClip();
    PrepareOnLoadingThread(clip);
    ASSERT_NE(nullptr, clip.GetPreparedSound());
    manager->ReloadAudio(true);
    clip.OnLoaded(3);
    EXPECT_EQ(nullptr, clip.GetPreparedSound());
    EXPECT_EQ(SoundHandle::kLoaded, clip.GetLoadState());
}

TEST_F(AudioClipLoadingTests, ASoundPreparedBeforeTheKitStoppedIsNeitherAdoptedNorReleasedTwice)
{
    AudioClip& clip = UnwokenToneClip();
    PrepareOnLoadingThread(clip);
    ASSERT_NE(nullptr, clip.GetPreparedSound());
    // Stopped for good (no restart): the kit freed the sound with everything else it held.
    manager->ShutdownAudio();
    clip.OnLoaded(3);
    EXPECT_EQ(nullptr, clip.GetPreparedSound());
    EXPECT_TRUE(clip.m_Sound.IsNull());
    ASSERT_TRUE(manager->InitializeAudio(true));
}

TEST_F(AudioClipLoadingTests, AClipOfABankPlaysItsOwnSubSoundLoadedAtOnceOrInTheBackground)
{
    const std::vector<uint8_t> bank =
        plat::audiokit::WriteSoundBank({plat::audiokit::MakeToneWav(440.0f, 0.5f, kRate, kRate), plat::audiokit::MakeToneWav(660.0f, 0.5f, kRate, kRate)});
    ListenerAt(Vector3f(0, 0, 0));
    for (bool background : {false, true})
    {
        AudioClip& clip = MakeClip(bank, kRate, 1.0f, [background](AudioClip& c) {
            c.m_SubsoundIndex = 1;
            c.m_LoadInBackground = background;
        });
        EXPECT_EQ(background ? SoundHandle::kLoadingFile : SoundHandle::kLoaded, clip.GetLoadState());
        // A background load is polled once a frame, after the kit's update: the first finds
        // the file open and takes the sub-sound, the second finds that ready.
        for (int frame = 0; frame < 2 && clip.GetLoadState() != SoundHandle::kLoaded; ++frame)
        {
            manager->GetFMODSystem()->update();
            manager->GetSoundManager()->Update();
        }
        ASSERT_EQ(SoundHandle::kLoaded, clip.GetLoadState()) << background;
        EXPECT_NE(nullptr, clip.m_Sound->m_FSB); // the bank, kept while its sub-sound plays
        AudioSource& source = SourceAt(Vector3f(0, 0, 0), clip);
        source.SetSpatialBlend(0.0f);
        source.Play();
        manager->Update();
        const plat::audiokit::BlockMeasure heard = MeasureBlock(Mix(kRate / 4), 0, kRate);
        EXPECT_NEAR(660.0, heard.frequency, 4.0) << background;
        EXPECT_NEAR(0.5 / std::sqrt(2.0), heard.rms, 0.01);
        source.Stop();
        manager->Update();
    }
}

// Unloading a clip whose sound is still loading in the background warns, with the clip as the
// message's object, and unloads it all the same; a loaded one unloads without a word.
TEST_F(AudioClipLoadingTests, UnloadingAClipWhoseSoundIsStillLoadingWarnsAndUnloadsIt)
{
    const std::string warning = "Dynamically unloading a sound that hasn't finished loading yet. If you see this message a lot, some scripts may be doing "
                                "too many dynamic load/unload operations which will negatively affect performance.";
    for (bool background : {true, false})
    {
        AudioClip& clip = MakeClip(plat::audiokit::MakeToneWav(440.0f, 0.5f, kRate, kRate), kRate, 1.0f, [background](AudioClip& c) { c.m_LoadInBackground = background; });
        ASSERT_EQ(background ? SoundHandle::kLoadingFile : SoundHandle::kLoaded, clip.GetLoadState());
        ScopedLogCapture log;
        EXPECT_TRUE(clip.UnloadAudioData());
        EXPECT_EQ(0, clip.GetLoadState()) << background;
        if (background)
        {
            ASSERT_EQ(1u, log.Count());
            EXPECT_EQ(warning, log.Logs()[0].message);
            EXPECT_EQ(kLogModeWarning, log.Logs()[0].mode);
            EXPECT_EQ(clip.GetInstanceID(), log.Logs()[0].instanceID);
        }
        else
            EXPECT_EQ(0u, log.Count());
    }
}
