/*
 * Exercises video playback from the byte level up: the file range provider, the read buffer pool,
 * the loader's arithmetic, and then whole playbacks with audio and textures. The playback tests
 * share clips encoded once for the suite. Time stands still unless a test moves it: the fixture
 * installs a manual clock, Advance steps it, and the main run loop delivers the work that falls
 * due. Loading is asynchronous too, so a test waits for readiness before it reads sizes, tracks or
 * frames.
 */
#include "Modules/Audio/Public/AudioTesting.h"
#include "Modules/Audio/Public/VideoAudioData.h"
#include "Platform/Core/queues/Clock.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/GLES/GLESContext.h"
#include "Platform/Media/MediaAsset.h"
#include "Platform/Media/MediaClipWriter.h"
#include "Platform/Media/MediaPlayer.h"
#include "PlatformDependent/iPhonePlayer/AVFoundationVideoPlayback.h"
#include "PlatformDependent/iPhonePlayer/VideoDataFileProvider.h"
#include "PlatformDependent/iPhonePlayer/VideoReadBufferPool.h"
#include "Runtime/Logging/LogAssert.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
// The clip sits inside a larger file, as clips do inside the player's data.
constexpr uint32_t kClipOffset = 100;

// Collects warnings for as long as it lives. It registers its own address, so it has to stay where
// it was constructed until the destructor takes the callback back out.
struct LogRecorder
{
    std::vector<std::string> warnings;
    static void Record(void* self, const LogEntryData& entry, LogType, bool)
    {
        // The mode is a set of flags, so the warning bit is tested rather than the whole value.
        if (entry.mode & kLogModeWarning)
            static_cast<LogRecorder*>(self)->warnings.push_back(entry.message);
    }
    LogRecorder() { RegisterLogCallback(&LogRecorder::Record, this); }
    ~LogRecorder() { UnregisterLogCallback(&LogRecorder::Record, this); }
    int Count(const std::string& text) const
    {
        int n = 0;
        // The comparison adds 0 or 1, so a message that contains the text twice still counts once.
        for (const std::string& w : warnings)
            n += w.find(text) != std::string::npos;
        return n;
    }
};

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Clips
{
    std::string folder;
    std::string data;
    uint32_t clipSize = 0;
    std::string plain;
    std::string twoTracks;
};

// Created by the suite's set-up and deleted by its tear-down; the tests only read the clips.
Clips* s_Clips = nullptr;
}

class VideoPlaybackTests : public AudioTests
{
protected:
    static void SetUpTestSuite()
    {
        s_Clips = new Clips();
        // A writable array, because mkdtemp replaces the trailing X characters in place.
        char folder[] = "/tmp/cobble-video-XXXXXX";
        s_Clips->folder = mkdtemp(folder);
        std::string error;
        plat::MediaClipLayout layout;
        std::vector<uint8_t> clip = plat::MediaClipWriter::Encode(layout, &error);
        ASSERT_FALSE(clip.empty()) << error;
        s_Clips->clipSize = static_cast<uint32_t>(clip.size());
        // The clip is followed by 64 bytes of 0xEF and preceded by 100 bytes of 0xCD, so a read
        // outside the range returns filler instead of clip data.
        std::vector<uint8_t> data(kClipOffset + clip.size() + 64, 0xEF);
        std::fill_n(data.begin(), kClipOffset, 0xCD);
        std::copy(clip.begin(), clip.end(), data.begin() + kClipOffset);
        s_Clips->data = s_Clips->folder + "/sharedassets.resource";
        WriteFile(s_Clips->data, data);
        s_Clips->plain = s_Clips->folder + "/bars.mp4";
        WriteFile(s_Clips->plain, clip);
        // The layout is changed only after the first clip was encoded, so that one keeps a single
        // audio track and its full length while this one has two tracks and 10 frames.
        layout.secondAudioTrack = true;
        layout.frameCount = 10;
        s_Clips->twoTracks = s_Clips->folder + "/two.mp4";
        WriteFile(s_Clips->twoTracks, plat::MediaClipWriter::Encode(layout, &error));
    }
    static void TearDownTestSuite()
    {
        std::filesystem::remove_all(s_Clips->folder);
        delete s_Clips;
        s_Clips = nullptr;
    }
    void SetUp() override
    {
        AudioTests::SetUp();
        // Work left on the main run loop by an earlier test is dropped before this test's clock
        // goes in.
        plat::RunLoop::Main().Reset();
        plat::SetClock(&m_Clock);
    }
    void TearDown() override
    {
        // The playback goes first, while the run loop and the clock it was used with are still in
        // place.
        m_Playback.reset();
        plat::RunLoop::Main().Reset();
        // The installed clock is a member of this fixture, so the pointer has to be withdrawn
        // before the fixture is destroyed.
        plat::SetClock(nullptr);
        VideoReadBufferPool::Clear();
        AudioTests::TearDown();
    }

    AVFoundationVideoPlayback& OpenDataClip()
    {
        m_Playback = std::make_unique<AVFoundationVideoPlayback>();
        EXPECT_TRUE(m_Playback->GetLoader().OpenWithFile(s_Clips->data.c_str(), kClipOffset, s_Clips->clipSize));
        WaitReady();
        return *m_Playback;
    }

    // A fatal assertion ends only this helper: the failure is recorded, but the calling test
    // carries on.
    void WaitReady()
    {
        // The number of passes is bounded, so a clip that never becomes ready fails the test
        // instead of hanging it.
        for (int i = 0; i < 20 && !m_Playback->IsReady(); ++i)
            plat::RunLoop::Main().RunUntilIdle();
        ASSERT_TRUE(m_Playback->IsReady()) << m_Playback->GetLastError().c_str();
    }

    // Moves the clock in steps of the player's service interval with a run loop turn after each,
    // so periodic work runs as it would in real time. Only whole steps are taken, so a time
    // between two steps is rounded up.
    void Advance(double seconds)
    {
        // The small margin keeps accumulated rounding error from adding one step too many.
        for (double t = 0; t < seconds - 1e-9; t += plat::MediaPlayer::kServiceInterval)
        {
            m_Clock.Advance(plat::MediaPlayer::kServiceInterval);
            plat::RunLoop::Main().RunTurn();
        }
        plat::RunLoop::Main().RunUntilIdle();
    }

    // Gives the number drawn into the latest frame, or -2 when there is none yet. If no new frame
    // is due, the last one is read again, which is how a paused clip keeps its number.
    int CurrentFrameNumber()
    {
        m_Playback->UpdateFrame();
        return m_Playback->GetLastFrame() ? plat::MediaClipWriter::ReadFrameNumber(*m_Playback->GetLastFrame()) : -2;
    }

    // Declared before the playback, so it is destroyed after it.
    plat::ManualClock m_Clock {50.0};
    std::unique_ptr<AVFoundationVideoPlayback> m_Playback;
};

TEST(VideoDataFileProvider, ServesARangeOfAFile)
{
    char folder[] = "/tmp/cobble-provider-XXXXXX";
    std::string dir = mkdtemp(folder);
    std::vector<uint8_t> bytes(1000);
    // Each byte holds its own position modulo 256, so a value read back tells where it came from.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    WriteFile(dir + "/file", bytes);
    VideoDataFileProvider provider;
    // A size of 0 runs to the end of the file: 1000 - 100 = 900.
    ASSERT_TRUE(provider.Init((dir + "/file").c_str(), 100, 0));
    EXPECT_EQ(provider.GetSize(), 900u);
    EXPECT_EQ(provider.GetPosition(), 0u);
    uint8_t out[100] = {};
    // Only 900 - 850 = 50 bytes are left of the 100 asked for; the first lies at 100 + 850 = 950
    // in the file.
    EXPECT_EQ(provider.ReadAt(850, 100, out), 50u);
    EXPECT_EQ(out[0], static_cast<uint8_t>(950));
    // Position 10 of the range is byte 110 of the file, and reading 4 bytes moves the position to
    // 14.
    ASSERT_TRUE(provider.Seek(10));
    EXPECT_EQ(provider.Read(4, out), 4u);
    EXPECT_EQ(out[0], 110);
    EXPECT_EQ(provider.GetPosition(), 14u);

    // A second init closes the first file; an unopenable one leaves no file.
    EXPECT_FALSE(provider.Init((dir + "/missing").c_str(), 0, 0));
    EXPECT_EQ(provider.GetSize(), 0u);
    EXPECT_EQ(provider.Read(4, out), 0u);
    EXPECT_EQ(provider.ReadAt(0, 4, out), 0u);
    EXPECT_FALSE(provider.Seek(0));
    std::filesystem::remove_all(dir);
}

TEST(VideoReadBufferPool, SizeClassesAndAgeing)
{
    EXPECT_EQ(VideoReadBufferPool::SizeClassOf(100), 0);
    // Class limits are inclusive and double each time: class 0 ends at 131072 and class 7 at
    // 131072 * 128 = 16777216. A larger size falls into class 8.
    EXPECT_EQ(VideoReadBufferPool::SizeClassOf(131072), 0);
    EXPECT_EQ(VideoReadBufferPool::SizeClassOf(131073), 1);
    EXPECT_EQ(VideoReadBufferPool::SizeClassOf(16777216), 7);
    EXPECT_EQ(VideoReadBufferPool::SizeClassOf(16777217), 8);

    // The counts below are totals over the pool, so this test needs it to be empty at the start.
    void* buffer = VideoReadBufferPool::Take(100);
    VideoReadBufferPool::GiveBack(buffer, 100);
    EXPECT_EQ(VideoReadBufferPool::PooledCount(), 1);
    EXPECT_TRUE(VideoReadBufferPool::IsTimerRunning());
    // Reused most recent first.
    EXPECT_EQ(VideoReadBufferPool::Take(5000), buffer);
    VideoReadBufferPool::GiveBack(buffer, 100);
    // Ticks are called directly, so no time has to pass. An idle buffer survives ten of them and
    // is freed by the eleventh, and the timer stops once the pool is empty.
    for (int tick = 1; tick <= 10; ++tick)
        VideoReadBufferPool::Tick();
    EXPECT_EQ(VideoReadBufferPool::PooledCount(), 1);
    VideoReadBufferPool::Tick();
    EXPECT_EQ(VideoReadBufferPool::PooledCount(), 0);
    EXPECT_FALSE(VideoReadBufferPool::IsTimerRunning());

    // A buffer that delivered nothing is freed, not filed.
    VideoReadBufferPool::GiveBack(VideoReadBufferPool::Take(10), 0);
    EXPECT_EQ(VideoReadBufferPool::PooledCount(), 0);
    plat::RunLoop::Main().Reset();
}

TEST(AVFoundationMediaLoader, DividesTimesAndSizesReads)
{
    using plat::MediaTime;
    // The division goes into the timescale and stays exact: one second, 600/600, becomes 600/2400,
    // a quarter of a second.
    MediaTime divided = AVFoundationMediaLoader::DivideTime(MediaTime::Make(600, 600), 4);
    EXPECT_EQ(divided.value, 600);
    EXPECT_EQ(divided.timescale, 2400);
    // A timescale that would overflow: the value is scaled instead, rounded at the timescale.
    MediaTime fine = AVFoundationMediaLoader::DivideTime(MediaTime::Make(10, 1000000000), 4);
    EXPECT_EQ(fine.timescale, 1000000000);
    EXPECT_EQ(fine.value, 3);
    // Dividing by zero follows the sign of the value: zero gives an invalid time, a negative value
    // negative infinity and a positive one positive infinity. An indefinite time stays indefinite.
    EXPECT_FALSE(AVFoundationMediaLoader::DivideTime(MediaTime::Make(0, 600), 0).IsValid());
    EXPECT_EQ(AVFoundationMediaLoader::DivideTime(MediaTime::Make(-5, 600), 0).flags & MediaTime::kNegativeInfinity, MediaTime::kNegativeInfinity);
    EXPECT_EQ(AVFoundationMediaLoader::DivideTime(MediaTime::Make(5, 600), 0).flags & MediaTime::kPositiveInfinity, MediaTime::kPositiveInfinity);
    EXPECT_EQ(AVFoundationMediaLoader::DivideTime(MediaTime::Indefinite(), 0).flags, MediaTime::Indefinite().flags);

    EXPECT_EQ(AVFoundationMediaLoader::ReadChunkSizeFor(8000000, 25), 262144u);
    // The smallest and largest chunk sizes equal the limits of the pool's classes 0 and 7, so a
    // chunk of either size fills its class exactly.
    EXPECT_EQ(AVFoundationMediaLoader::ReadChunkSizeFor(1000, 25), 131072u);
    EXPECT_EQ(AVFoundationMediaLoader::ReadChunkSizeFor(1e9f, 25), 16777216u);

    plat::MediaTrack track;
    EXPECT_FALSE(AVFoundationMediaLoader::TrackHasAlpha(track));
    // This subtype counts as having alpha with the depth left at its default; for the other
    // subtype below the depth decides, 24 without and 32 with.
    track.mediaSubtype = plat::kMediaSubtype32BGRA;
    EXPECT_TRUE(AVFoundationMediaLoader::TrackHasAlpha(track));
    track.mediaSubtype = 0x61703468;
    track.depth = 24;
    EXPECT_FALSE(AVFoundationMediaLoader::TrackHasAlpha(track));
    track.depth = 32;
    EXPECT_TRUE(AVFoundationMediaLoader::TrackHasAlpha(track));
    EXPECT_TRUE(AVFoundationMediaLoader::SchemeSupported("dodazarezi"));
    // The scheme is compared with its case, so the same letters in capitals are refused.
    EXPECT_FALSE(AVFoundationMediaLoader::SchemeSupported("DODAZAREZI"));
}

TEST_F(VideoPlaybackTests, AClipInsideADataFileStreamsThroughTheScheme)
{
    m_Playback = std::make_unique<AVFoundationVideoPlayback>();
    AVFoundationMediaLoader& loader = m_Playback->GetLoader();
    // Before a file is opened the loader already answers, with a width of zero and a default
    // timescale.
    EXPECT_EQ(loader.GetWidth(), 0u);
    EXPECT_EQ(loader.GetTimeScale(), 1000000000);
    ASSERT_TRUE(loader.OpenWithFile(s_Clips->data.c_str(), kClipOffset, s_Clips->clipSize));
    // Opening only starts the loading; the frame rate and the duration stay 0 until the run loop
    // has delivered the tracks.
    EXPECT_EQ(loader.GetFrameRate(), 0.0);
    EXPECT_EQ(loader.GetDuration(), 0.0);
    WaitReady();
    EXPECT_EQ(loader.GetWidth(), 320u);
    EXPECT_EQ(loader.GetHeight(), 240u);
    EXPECT_EQ(loader.GetPixelFormat(), 0);
    EXPECT_NEAR(loader.GetFrameRate(), 25.0, 1e-6);
    EXPECT_NEAR(loader.GetDuration(), 2.0, 0.01);
    EXPECT_EQ(loader.GetCompositionRateMultiplier(), 1);
    EXPECT_EQ(loader.GetReadChunkSize(), 131072u);
    // Buffers in the pool show that the clip's data was read through it.
    EXPECT_GT(VideoReadBufferPool::PooledCount(), 0);

    std::shared_ptr<plat::PixelBuffer> frame = loader.CopyPixelBufferForItemTime(plat::MediaTime::Zero());
    ASSERT_NE(frame, nullptr);
    int x = 0, y = 0;
    // Picks a point inside bar 5, which is red; the tolerance of 24 allows for the loss of video
    // compression.
    plat::MediaClipWriter::BarProbePoint(plat::MediaClipLayout {}, 5, &x, &y);
    EXPECT_TRUE(plat::ColoursNear(plat::PixelColour(*frame, x, y), 0xFF0000, 24));
    // A frame is handed out once: asking again for the same time gives null, and the caller keeps
    // using the one it has.
    EXPECT_EQ(loader.CopyPixelBufferForItemTime(plat::MediaTime::Zero()), nullptr);

    // A second open of a file range fails and closes the loader.
    EXPECT_FALSE(loader.OpenWithFile(s_Clips->data.c_str(), kClipOffset, s_Clips->clipSize));
    EXPECT_EQ(loader.GetStatus(), 0);
    EXPECT_FALSE(loader.IsInitialized());
    EXPECT_FALSE(loader.IsReady());
}

TEST_F(VideoPlaybackTests, PlayPauseSeekStepAndLoop)
{
    AVFoundationMediaLoader& loader = OpenDataClip().GetLoader();
    EXPECT_EQ(CurrentFrameNumber(), 0);
    loader.Play();
    EXPECT_TRUE(loader.IsPlaying());
    EXPECT_EQ(loader.GetPlaybackRate(), 1.0f);
    Advance(0.4);
    // 0.4 s at 25 frames per second is frame 10.
    EXPECT_EQ(CurrentFrameNumber(), 10);
    loader.Pause();
    EXPECT_FALSE(loader.IsPlaying());
    Advance(0.4);
    EXPECT_EQ(CurrentFrameNumber(), 10);

    int completed = 0;
    // Both tolerances are zero, so the seek has to land exactly on 1.0 s, frame 25. The callback
    // gets `completed` as its target, which must therefore live until the run loop has delivered
    // the completion.
    loader.SeekTo(
        plat::MediaTime::FromSeconds(1.0, 600), true, [](void* target) { ++*static_cast<int*>(target); }, &completed, plat::MediaTime::Zero(),
        plat::MediaTime::Zero());
    plat::RunLoop::Main().RunUntilIdle();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(CurrentFrameNumber(), 25);
    ASSERT_TRUE(loader.CanStep());
    // One step forwards is one frame, from 25 to 26, and leaves the clip at 1.04 s.
    loader.StepForwards();
    EXPECT_EQ(CurrentFrameNumber(), 26);

    loader.SetLoop(true);
    EXPECT_TRUE(loader.GetLoop());
    loader.Play();
    // 1.04 + 1.2 = 2.24 s passes the end of the 2 s clip, so it wraps to about 0.24 s and goes on
    // playing.
    Advance(1.2);
    EXPECT_EQ(m_Playback->GetReachedEndCount(), 1);
    EXPECT_TRUE(loader.IsPlaying());
    EXPECT_LT(loader.GetCurrentTime().Seconds(), 0.5);
    loader.SetLoop(false);
    // Starting near 0.24 s, another 2.1 s reaches the end again; with looping off the player now
    // stops at rate 0.
    Advance(2.1);
    EXPECT_EQ(m_Playback->GetReachedEndCount(), 2);
    EXPECT_EQ(loader.GetPlayer()->Rate(), 0.0f);

    // Stopping also returns to the start, which takes a run of the loop before frame 0 can be
    // read.
    loader.Stop();
    plat::RunLoop::Main().RunUntilIdle();
    EXPECT_FALSE(loader.IsPlaying());
    EXPECT_EQ(CurrentFrameNumber(), 0);
}

TEST_F(VideoPlaybackTests, FastRatesGoThroughTheCompositionMultiplier)
{
    AVFoundationMediaLoader& loader = OpenDataClip().GetLoader();
    loader.Play();
    // A rate of 1.5 goes to the player as it is, with the multiplier left at 1.
    loader.SetPlaybackRate(1.5f);
    EXPECT_EQ(loader.GetCompositionRateMultiplier(), 1);
    EXPECT_EQ(loader.GetPlayer()->Rate(), 1.5f);
    // At rate 3 the composition is sped up by 4 and the player runs at 3 / 4 = 0.75, so the two
    // multiply back to the requested rate.
    loader.SetPlaybackRate(3.0f);
    EXPECT_EQ(loader.GetCompositionRateMultiplier(), 4);
    EXPECT_EQ(loader.GetPlayer()->Rate(), 0.75f);
    plat::RunLoop::Main().RunUntilIdle();
    // Half a second at rate 3 is a second and a half of the clip.
    Advance(0.5);
    EXPECT_NEAR(loader.GetCurrentTime().Seconds(), 1.5, 0.03);
    // 1.5 s * 25 = 37.5 lies between two frames, so either neighbour of 37 is accepted.
    EXPECT_NEAR(CurrentFrameNumber(), 37, 1);
    // Going back to a multiplier of 1 must not move the clip: the time is still near 1.5 s after
    // the switch.
    loader.SetPlaybackRate(0.5f);
    EXPECT_EQ(loader.GetCompositionRateMultiplier(), 1);
    plat::RunLoop::Main().RunUntilIdle();
    EXPECT_EQ(loader.GetPlayer()->Rate(), 0.5f);
    EXPECT_NEAR(loader.GetCurrentTime().Seconds(), 1.5, 0.03);
}

TEST_F(VideoPlaybackTests, OpeningByURLResolvesPathsAndWarnsOfBackslashes)
{
    LogRecorder log;
    m_Playback = std::make_unique<AVFoundationVideoPlayback>();
    std::string path = s_Clips->plain;
    // The scheme in capitals is accepted here, and the path's own leading slash completes the URL.
    ASSERT_TRUE(m_Playback->GetLoader().OpenWithURL(("FILE://" + path).c_str()));
    WaitReady();
    EXPECT_EQ(m_Playback->GetLoader().GetWidth(), 320u);

    m_Playback = std::make_unique<AVFoundationVideoPlayback>();
    std::string backslashed = path;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    // Resolved as written, backslashes included: no such file.
    ASSERT_TRUE(m_Playback->GetLoader().OpenWithURL(backslashed.c_str()));
    EXPECT_EQ(log.Count("which is explicitly forbidden by RFC 2396"), 1);
    plat::RunLoop::Main().RunUntilIdle();
    EXPECT_EQ(m_Playback->GetLoader().GetStatus(), 2);
    EXPECT_NE(std::string(m_Playback->GetLastError().c_str()).find("Player failed to load"), std::string::npos);
    EXPECT_FALSE(m_Playback->GetLoader().OpenWithURL(""));
}

TEST_F(VideoPlaybackTests, TracksFailingFiveTimesReportOneLoadError)
{
    m_Playback = std::make_unique<AVFoundationVideoPlayback>();
    const std::string url = "file://" + s_Clips->plain;
    // Makes the next five loads of this URL's tracks fail, which uses up every attempt.
    plat::MediaAsset::FailNextLoads(url, "tracks", 5);
    ASSERT_TRUE(m_Playback->GetLoader().OpenWithURL(url.c_str()));
    // All the attempts run within this one call, and only the last failure is reported.
    plat::RunLoop::Main().RunUntilIdle();
    EXPECT_EQ(std::string(m_Playback->GetLastError().c_str()), "Player failed to load \"" + url + "\"");
    EXPECT_EQ(m_Playback->GetLoader().GetStatus(), 2);
    EXPECT_FALSE(m_Playback->IsReady());

    // Four failures are retried through.
    m_Playback = std::make_unique<AVFoundationVideoPlayback>();
    // With four failures the fifth attempt succeeds, so the clip becomes ready as usual.
    plat::MediaAsset::FailNextLoads(url, "tracks", 4);
    ASSERT_TRUE(m_Playback->GetLoader().OpenWithURL(url.c_str()));
    WaitReady();
    // Sets the count of pending failures for this URL back to zero, so that none reaches a later
    // test.
    plat::MediaAsset::FailNextLoads(url, "tracks", 0);
}

TEST_F(VideoPlaybackTests, DataRequestsAreServedInChunksFromThePool)
{
    // A 10 MiB request while the chunk size is still 0: two chunks of 4 MiB, then finished.
    std::string big = s_Clips->folder + "/big.resource";
    WriteFile(big, std::vector<uint8_t>(12u << 20, 0x5A));
    m_Playback = std::make_unique<AVFoundationVideoPlayback>();
    AVFoundationMediaLoader& loader = m_Playback->GetLoader();
    // Offset 0 and size 0 serve the whole file, so the content length reported below is 12 MiB.
    ASSERT_TRUE(loader.OpenWithFile(big.c_str(), 0, 0));
    {
        // Asks for content information and for data, 10 MiB from offset 0.
        plat::MediaLoadingRequest request("dodazarezi://big", true, true, {0, 10 << 20});
        ASSERT_TRUE(loader.ShouldWaitForLoadingOfRequestedResource(request));
        EXPECT_EQ(request.ReceivedLength(), 8u << 20);
        EXPECT_TRUE(request.IsFinished());
        EXPECT_EQ(request.ContentInformationRequest()->contentType, "public.mpeg-4");
        EXPECT_EQ(request.ContentInformationRequest()->contentLength, 12 << 20);
        EXPECT_TRUE(request.ContentInformationRequest()->byteRangeAccessSupported);
    }
    // Class 5 holds buffers up to 131072 * 32 = 4 MiB; the two chunks left one each in the pool.
    EXPECT_EQ(VideoReadBufferPool::PooledCountOfClass(5), 2);
    plat::MediaLoadingRequest capitals("DODAZAREZI://big", false, true, {0, 100});
    EXPECT_FALSE(loader.ShouldWaitForLoadingOfRequestedResource(capitals));
    // The offset of 13 MiB lies behind the 12 MiB file, so the request is declined and left
    // unfinished.
    plat::MediaLoadingRequest past("dodazarezi://big", false, true, {13 << 20, 100});
    EXPECT_FALSE(loader.ShouldWaitForLoadingOfRequestedResource(past));
    EXPECT_FALSE(past.IsFinished());
    // A request that wants no data is still accepted for its content information.
    plat::MediaLoadingRequest informationOnly("dodazarezi://big", true, false, {});
    EXPECT_TRUE(loader.ShouldWaitForLoadingOfRequestedResource(informationOnly));
    EXPECT_FALSE(informationOnly.IsFinished());
}

TEST_F(VideoPlaybackTests, ARoutedTrackPlaysThroughItsAudioSource)
{
    ListenerAt(Vector3f(0, 0, 0));
    // The source's own clip is a 220 Hz tone, so the 440 Hz measured later can only come from the
    // video.
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ToneClip(220.0f));
    m_Playback = std::make_unique<AVFoundationVideoPlayback>();
    // Routed before the clip is opened, so the routing is known when the tracks load and the
    // stream is made.
    m_Playback->SetAudioTrack(0, true, &source);
    ASSERT_TRUE(m_Playback->GetLoader().OpenWithFile(s_Clips->data.c_str(), kClipOffset, s_Clips->clipSize));
    WaitReady();
    AVFoundationMediaLoader& loader = m_Playback->GetLoader();
    EXPECT_EQ(loader.GetNumAudioTracks(), 1);
    EXPECT_EQ(loader.GetNumAudioChannels(0), 2);
    EXPECT_EQ(std::string(loader.GetAudioLanguageCode(0).c_str()), "eng");
    EXPECT_EQ(std::string(loader.GetAudioLanguageCode(1).c_str()), "");
    // The only track is routed to a source, so no direct entry exists.
    EXPECT_EQ(loader.GetDirectAudioInfoCount(), 0u);
    const VideoAudioTrackOutput::TrackEntry& entry = m_Playback->GetAudioTrackOutput().GetTrack(0);
    ASSERT_NE(entry.audioData, nullptr);
    EXPECT_EQ(entry.channelCount, 2);
    loader.Play();
    Advance(0.5);
    EXPECT_GT(entry.audioData->GetBufferedBytes(), 0u);
    manager->Update();
    // The clip's tone is at 44.1 kHz; the channel plays it at that rate into the 48 kHz mix.
    Mix(kRate / 10);
    const plat::audiokit::BlockMeasure left = plat::audiokit::MeasureBlock(Mix(kRate / 5), 0);
    EXPECT_NEAR(440.0, left.frequency, 3.0);
    // A sine with an amplitude of 0.5 has an RMS of 0.5 / sqrt(2), about 0.354.
    EXPECT_NEAR(0.5 / std::sqrt(2.0), left.rms, 0.05);

    // A seek drops what was buffered.
    const uint32_t before = entry.audioData->GetBufferedBytes();
    loader.SeekTo(plat::MediaTime::FromSeconds(1.5, 600));
    Advance(0.02);
    Mix(256);
    EXPECT_LT(entry.audioData->GetBufferedBytes(), before);
}

TEST_F(VideoPlaybackTests, ATrackRingThatOverflowsKeepsWhatFitsAndReportsTheDiscardedFrames)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ToneClip(220.0f));
    VideoAudioTrackOutput output;
    output.SetTrack(0, true, &source);
    output.SetTrack(1, true, &source);
    // A zero sample rate counts as prepared, without a stream.
    EXPECT_TRUE(output.PrepareTrackAudio(1, 2, 0));
    EXPECT_EQ(nullptr, output.GetTrack(1).audioData);
    // The write is refused for want of a stream before the samples are looked at, so a null
    // pointer does no harm here.
    EXPECT_FALSE(output.WriteTrackSamples(1, nullptr, 10));

    ASSERT_TRUE(output.PrepareTrackAudio(0, 2, 48000));
    const VideoAudioData* data = output.GetTrack(0).audioData;
    ASSERT_NE(nullptr, data);
    // The capacity is in bytes, and a stereo frame of floats takes 2 * 4 = 8 of them.
    const uint32_t roomFrames = data->GetCapacity() / (2 * sizeof(float));
    // 24 frames more than the empty ring can hold.
    std::vector<float> samples(size_t(roomFrames + 24) * 2, 0.25f);
    LogRecorder log;
    // An overflow still counts as a successful write: the ring is filled to its capacity and the
    // rest is reported in a single warning, counted in frames and not in samples.
    EXPECT_TRUE(output.WriteTrackSamples(0, samples.data(), roomFrames + 24));
    EXPECT_EQ(data->GetCapacity(), data->GetBufferedBytes());
    EXPECT_EQ(1, log.Count("VideoPlayback audio buffer overflow.  24 sample frames discarded."));
    EXPECT_FALSE(output.WriteTrackSamples(2, samples.data(), 1)) << "no such track";
}

TEST_F(VideoPlaybackTests, DirectAndDisabledTracks)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ToneClip(220.0f));
    m_Playback = std::make_unique<AVFoundationVideoPlayback>();
    // Track 0 goes through the source and track 1 plays directly, so both kinds meet in one player
    // item.
    m_Playback->SetAudioTrack(0, true, &source);
    m_Playback->SetAudioTrack(1, true, nullptr);
    ASSERT_TRUE(m_Playback->GetLoader().OpenWithURL(s_Clips->twoTracks.c_str()));
    WaitReady();
    AVFoundationMediaLoader& loader = m_Playback->GetLoader();
    ASSERT_EQ(loader.GetNumAudioTracks(), 2);
    // The count reaches up to the direct track at index 1, so it is 2 although track 0 is routed.
    EXPECT_EQ(loader.GetDirectAudioInfoCount(), 2u);
    EXPECT_EQ(loader.GetDirectAudioVolume(1), 1.0f);
    EXPECT_FALSE(loader.GetDirectAudioMute(1));
    // An index without an entry reports volume 0 here, and not muted further down.
    EXPECT_EQ(loader.GetDirectAudioVolume(2), 0.0f);
    const std::shared_ptr<plat::MediaAudioMix> mix = loader.GetPlayerItem()->AudioMix();
    // Until a volume is changed the mix holds only the routed track, with its tap.
    ASSERT_EQ(mix->inputParameters.size(), 1u);
    EXPECT_NE(mix->inputParameters[0].audioTapProcessor, nullptr);

    loader.SetDirectAudioVolume(0.25f, 1);
    const std::shared_ptr<plat::MediaAudioMix> changed = loader.GetPlayerItem()->AudioMix();
    // A new volume installs a new mix object; setting the same volume again must leave that object
    // in place.
    EXPECT_NE(changed, mix);
    loader.SetDirectAudioVolume(0.25f, 1);
    EXPECT_EQ(loader.GetPlayerItem()->AudioMix(), changed);
    // The routed track keeps its tap.
    ASSERT_EQ(changed->inputParameters.size(), 2u);
    EXPECT_NE(changed->inputParameters[0].audioTapProcessor, nullptr);
    EXPECT_EQ(changed->inputParameters[1].volume, 0.25f);
    loader.SetDirectAudioMute(true, 1);
    EXPECT_TRUE(loader.GetDirectAudioMute(1));
    // Muting is carried out as volume 0 in the mix.
    EXPECT_EQ(loader.GetPlayerItem()->AudioMix()->inputParameters[1].volume, 0.0f);
    EXPECT_FALSE(loader.GetDirectAudioMute(2));

    // A disabled track gets neither a tap nor a direct entry, and its item track is off.
    m_Playback = std::make_unique<AVFoundationVideoPlayback>();
    // Only track 0 is set, and as disabled; track 1 is never enabled, so neither may be heard.
    m_Playback->SetAudioTrack(0, false, nullptr);
    ASSERT_TRUE(m_Playback->GetLoader().OpenWithURL(s_Clips->twoTracks.c_str()));
    WaitReady();
    EXPECT_EQ(m_Playback->GetLoader().GetDirectAudioInfoCount(), 0u);
    EXPECT_TRUE(m_Playback->GetLoader().GetPlayerItem()->AudioMix()->inputParameters.empty());
    int enabledAudio = 0;
    // Counts the enabled item tracks other than the clip's first video track, which leaves the
    // audio tracks.
    for (const plat::MediaPlayerItemTrack& track : m_Playback->GetLoader().GetPlayerItem()->Tracks())
        enabledAudio += track.enabled && track.assetTrackID != m_Playback->GetLoader().GetPlayerItem()->Asset()->TracksWithMediaType(plat::MediaType::kVideo)[0]->trackID;
    EXPECT_EQ(enabledAudio, 0);
}

TEST_F(VideoPlaybackTests, FramesGoIntoATexture)
{
    std::shared_ptr<plat::GLESContext> context = plat::GLESContext::Create(plat::kGLESRenderingAPIOpenGLES2);
    // The context has to be current before the texture is created and for every GL call below.
    ASSERT_TRUE(context && plat::SetCurrentGLESContext(context));
    AVFoundationVideoPlayback& playback = OpenDataClip();
    ASSERT_TRUE(playback.UpdateFrame());
    GLuint name = playback.UpdateTexture(context);
    ASSERT_NE(name, 0u);
    // Without a new frame in between, a second update returns the same texture.
    EXPECT_EQ(playback.UpdateTexture(context), name);
    GLuint framebuffer = 0;
    // OpenGL ES 2 has no call that reads a texture back, so it is attached to a framebuffer and
    // read from there.
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    for (int bar = 0; bar < plat::MediaClipWriter::kBarCount; ++bar)
    {
        int x = 0, y = 0;
        plat::MediaClipWriter::BarProbePoint(plat::MediaClipLayout {}, bar, &x, &y);
        uint8_t p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        // Packs the red, green and blue bytes into the 0xRRGGBB form of the expected colour and
        // leaves alpha out.
        uint32_t colour = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        EXPECT_TRUE(plat::ColoursNear(colour, plat::MediaClipWriter::BarColour(bar), 24)) << bar << " " << std::hex << colour;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    // Destroyed while the context is still current, so that GL objects it holds can be released in
    // it.
    m_Playback.reset();
    plat::SetCurrentGLESContext(nullptr);
}
