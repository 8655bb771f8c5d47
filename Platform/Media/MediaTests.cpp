#include "Platform/Core/queues/Clock.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Media/MediaAsset.h"
#include "Platform/Media/MediaAssetReader.h"
#include "Platform/Media/MediaClipWriter.h"
#include "Platform/Media/MediaPlayer.h"
#include "Platform/Media/MediaResourceLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace
{
// Every test clip: 320 x 240 bars at 25 fps for two seconds, a 440 Hz stereo tone.
const plat::MediaClipLayout kSpec;

class MediaTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Folder = new std::string(std::filesystem::temp_directory_path() / ("cobble-media-" + std::to_string(getpid())));
        std::filesystem::create_directories(*s_Folder);
        s_Bytes = new std::vector<uint8_t>(plat::MediaClipWriter::Encode(kSpec, &s_Error));
        s_Path = new std::string(*s_Folder + "/bars.mp4");
        plat::MediaClipWriter::WriteFile(kSpec, *s_Path, &s_Error);
    }
    static void TearDownTestSuite()
    {
        std::filesystem::remove_all(*s_Folder);
        delete s_Folder;
        delete s_Bytes;
        delete s_Path;
    }
    void SetUp() override
    {
        ASSERT_FALSE(s_Bytes->empty()) << s_Error;
        plat::RunLoop::Main().Reset();
        plat::SetClock(&m_Clock);
    }
    void TearDown() override
    {
        plat::RunLoop::Main().Reset();
        plat::SetClock(nullptr);
    }

    std::shared_ptr<plat::MediaAsset> LoadedAsset(const std::string& url)
    {
        std::shared_ptr<plat::MediaAsset> asset = plat::MediaAsset::Create(url);
        asset->LoadValuesAsynchronously({"tracks", "playable", "duration"}, nullptr);
        return asset;
    }

    // A player on the clip with a video output, its item loaded.
    void StartPlayer(const std::shared_ptr<plat::MediaAsset>& asset)
    {
        m_Item = plat::MediaPlayerItem::Create(asset);
        m_Output = plat::MediaVideoOutput::Create(plat::PixelBufferAttributes {});
        m_Item->AddOutput(m_Output);
        m_Player = plat::MediaPlayer::Create(m_Item);
        plat::RunLoop::Main().RunUntilIdle();
        ASSERT_EQ(m_Item->GetStatus(), plat::MediaPlayerItem::kStatusReadyToPlay) << m_Item->ErrorDescription();
    }

    int FrameAt(double seconds)
    {
        std::shared_ptr<plat::PixelBuffer> frame = m_Output->CopyPixelBufferForItemTime(plat::MediaTime::FromSeconds(seconds, 90000));
        return frame ? plat::MediaClipWriter::ReadFrameNumber(*frame) : -2;
    }

    void Advance(double seconds)
    {
        for (double t = 0; t < seconds - 1e-9; t += plat::MediaPlayer::kServiceInterval)
        {
            m_Clock.Advance(plat::MediaPlayer::kServiceInterval);
            plat::RunLoop::Main().RunTurn();
        }
    }

    static std::string* s_Folder;
    static std::vector<uint8_t>* s_Bytes;
    static std::string* s_Path;
    static std::string s_Error;
    plat::ManualClock m_Clock {10.0};
    std::shared_ptr<plat::MediaPlayerItem> m_Item;
    std::shared_ptr<plat::MediaVideoOutput> m_Output;
    std::shared_ptr<plat::MediaPlayer> m_Player;
};
std::string* MediaTests::s_Folder;
std::vector<uint8_t>* MediaTests::s_Bytes;
std::string* MediaTests::s_Path;
std::string MediaTests::s_Error;

// Serves a clip held in memory under a custom scheme.
class MemoryLoader : public plat::MediaResourceLoaderDelegate
{
public:
    explicit MemoryLoader(const std::vector<uint8_t>& bytes)
        : m_Bytes(bytes) {}
    bool ShouldWaitForLoadingOfRequestedResource(plat::MediaLoadingRequest& request) override
    {
        ++requests;
        if (refuse)
            return false;
        if (plat::MediaLoadingRequest::ContentInformation* info = request.ContentInformationRequest())
            info->contentLength = static_cast<int64_t>(m_Bytes.size());
        if (const plat::MediaLoadingRequest::DataRequest* data = request.GetDataRequest())
        {
            size_t offset = static_cast<size_t>(data->requestedOffset);
            size_t n = std::min(m_Bytes.size() - offset, static_cast<size_t>(data->requestedLength));
            void* copy = std::malloc(n);
            std::memcpy(copy, m_Bytes.data() + offset, n);
            request.RespondWithData(plat::MediaData::WithBytesNoCopy(copy, n, [this](void* bytes, size_t) {
                ++released;
                std::free(bytes);
            }));
        }
        request.FinishLoading();
        return true;
    }
    void DidCancelLoadingRequest(plat::MediaLoadingRequest&) override {}

    int requests = 0;
    int released = 0;
    bool refuse = false;

private:
    const std::vector<uint8_t>& m_Bytes;
};
}

TEST(PlatMediaTime, ComparesAndMultiplies)
{
    using plat::MediaTime;
    EXPECT_EQ(plat::Compare(MediaTime::Make(1, 2), MediaTime::Make(301, 600)), -1);
    EXPECT_EQ(plat::Compare(MediaTime::Make(1, 2), MediaTime::Make(300000, 600000)), 0);
    EXPECT_EQ(plat::Compare(MediaTime::PositiveInfinity(), MediaTime::Make(1, 1)), 1);
    EXPECT_FALSE(MediaTime::Make(1, 0).IsValid());
    EXPECT_FALSE(plat::Multiply(MediaTime::Make(INT64_MAX / 2, 1), 4).IsValid());
    EXPECT_EQ(plat::Multiply(MediaTime::Make(3, 10), 4).value, 12);
    EXPECT_DOUBLE_EQ(plat::MultiplyByFloat(MediaTime::Make(600, 600), 0.25).Seconds(), 0.25);
    EXPECT_TRUE(std::isnan(MediaTime::Invalid().Seconds()));
}

TEST_F(MediaTests, TheClipWriterWritesTheSameBytesEveryTime)
{
    std::string error;
    EXPECT_EQ(plat::MediaClipWriter::Encode(kSpec, &error), *s_Bytes);
}

TEST_F(MediaTests, AnAssetDescribesItsTracks)
{
    std::shared_ptr<plat::MediaAsset> asset = LoadedAsset("file://" + *s_Path);
    ASSERT_EQ(asset->StatusOfValue("tracks"), plat::MediaAsset::kStatusLoaded);
    EXPECT_TRUE(asset->IsPlayable());
    EXPECT_NEAR(asset->Duration().Seconds(), 2.0, 0.05);
    std::vector<const plat::MediaTrack*> video = asset->TracksWithMediaType(plat::MediaType::kVideo);
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0]->width, 320);
    EXPECT_EQ(video[0]->height, 240);
    EXPECT_FLOAT_EQ(video[0]->nominalFrameRate, 25.0f);
    EXPECT_FALSE(video[0]->hasAlpha);
    std::vector<const plat::MediaTrack*> audio = asset->TracksWithMediaType(plat::MediaType::kAudio);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0]->channelsPerFrame, 2u);
    EXPECT_EQ(audio[0]->sampleRate, 44100);
    EXPECT_EQ(audio[0]->languageCode, "eng");
}

TEST_F(MediaTests, AMissingFileFailsItsKeys)
{
    std::shared_ptr<plat::MediaAsset> asset = LoadedAsset(*s_Folder + "/none.mp4");
    std::string error;
    EXPECT_EQ(asset->StatusOfValue("tracks", &error), plat::MediaAsset::kStatusFailed);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(plat::MediaAsset::Create(""), nullptr);
}

TEST_F(MediaTests, DecodedFramesShowTheBarsAndTheirNumber)
{
    StartPlayer(LoadedAsset("file://" + *s_Path));
    std::shared_ptr<plat::PixelBuffer> frame = m_Output->CopyPixelBufferForItemTime(plat::MediaTime::Zero());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width(), 320u);
    EXPECT_EQ(frame->PixelFormat(), plat::kPixelFormat32BGRA);
    for (int bar = 0; bar < plat::MediaClipWriter::kBarCount; ++bar)
    {
        int x = 0, y = 0;
        plat::MediaClipWriter::BarProbePoint(kSpec, bar, &x, &y);
        EXPECT_TRUE(plat::ColoursNear(plat::PixelColour(*frame, x, y), plat::MediaClipWriter::BarColour(bar), 24))
            << "bar " << bar << " is " << std::hex << plat::PixelColour(*frame, x, y);
    }
    EXPECT_EQ(plat::MediaClipWriter::ReadFrameNumber(*frame), 0);
    // The same time again has no new frame.
    EXPECT_FALSE(m_Output->HasNewPixelBufferForItemTime(plat::MediaTime::Zero()));
    EXPECT_EQ(FrameAt(1.0), 25);
    EXPECT_EQ(FrameAt(1.999), 49);
}

TEST_F(MediaTests, PlayPauseSeekAndStepMoveTheFrames)
{
    StartPlayer(LoadedAsset(*s_Path));
    m_Player->Play();
    Advance(0.5);
    EXPECT_NEAR(m_Player->CurrentTime().Seconds(), 0.5, 1e-6);
    EXPECT_EQ(FrameAt(m_Player->CurrentTime().Seconds()), 12);
    m_Player->Pause();
    Advance(0.5);
    EXPECT_NEAR(m_Player->CurrentTime().Seconds(), 0.5, 1e-6);

    std::vector<bool> completions;
    m_Player->SeekToTime(plat::MediaTime::FromSeconds(1.2, 600), plat::MediaTime::Zero(), plat::MediaTime::Zero(), [&](bool finished) { completions.push_back(finished); });
    m_Player->SeekToTime(plat::MediaTime::FromSeconds(1.6, 600), plat::MediaTime::Zero(), plat::MediaTime::Zero(), [&](bool finished) { completions.push_back(finished); });
    plat::RunLoop::Main().RunUntilIdle();
    EXPECT_EQ(completions, (std::vector<bool> {false, true}));
    EXPECT_EQ(FrameAt(m_Player->CurrentTime().Seconds()), 40);
    // Back to an earlier time: the output seeks its decoder.
    m_Player->SeekToTime(plat::MediaTime::FromSeconds(0.2, 600), plat::MediaTime::Zero(), plat::MediaTime::Zero());
    EXPECT_EQ(FrameAt(m_Player->CurrentTime().Seconds()), 5);

    ASSERT_TRUE(m_Item->CanStepForward());
    m_Item->StepByCount(1);
    EXPECT_EQ(FrameAt(m_Player->CurrentTime().Seconds()), 6);
    EXPECT_EQ(m_Player->Rate(), 0.0f);
}

TEST_F(MediaTests, TheEndOfTheItemIsReportedOnceAndPausesOrLoops)
{
    StartPlayer(LoadedAsset(*s_Path));
    int ends = 0;
    m_Item->SetDidPlayToEndHandler([&] { ++ends; });
    m_Player->Play();
    Advance(2.2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(m_Player->Rate(), 0.0f);

    // With no action at the end the owner loops by seeking back.
    m_Player->SetActionAtItemEnd(plat::MediaPlayer::kActionNone);
    m_Item->SetDidPlayToEndHandler([&] {
        ++ends;
        m_Player->SeekToTime(plat::MediaTime::Zero(), plat::MediaTime::Zero(), plat::MediaTime::Zero());
    });
    m_Player->SeekToTime(plat::MediaTime::Zero(), plat::MediaTime::Zero(), plat::MediaTime::Zero());
    m_Player->Play();
    Advance(4.5);
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(m_Player->Rate(), 1.0f);
    // Each end is seen at the next service, up to one interval late.
    EXPECT_NEAR(m_Player->CurrentTime().Seconds(), 0.5, 0.1);
}

TEST_F(MediaTests, TheCompositionScalesTheItemTime)
{
    std::shared_ptr<plat::MediaAsset> asset = LoadedAsset(*s_Path);
    std::shared_ptr<plat::MediaComposition> composition = plat::MediaComposition::Create();
    ASSERT_TRUE(composition->InsertTimeRange({plat::MediaTime::Zero(), asset->Duration()}, asset, plat::MediaTime::Zero()));
    composition->ScaleTimeRange({plat::MediaTime::Zero(), asset->Duration()}, plat::MultiplyByFloat(asset->Duration(), 0.5));
    m_Item = plat::MediaPlayerItem::Create(composition);
    m_Output = plat::MediaVideoOutput::Create(plat::PixelBufferAttributes {});
    m_Item->AddOutput(m_Output);
    m_Player = plat::MediaPlayer::Create(m_Item);
    plat::RunLoop::Main().RunUntilIdle();
    EXPECT_NEAR(m_Item->Duration().Seconds(), 1.0, 0.03);
    EXPECT_EQ(FrameAt(0.61), 30);
}

namespace
{
struct TapRecord
{
    std::vector<float> samples;
    int jumps = 0;
    uint32_t channels = 0;
};

void RecordInit(plat::MediaAudioTap*, void* client, void** storage)
{
    *storage = client;
}
void RecordPrepare(plat::MediaAudioTap* tap, int64_t, const plat::MediaAudioFormat& format)
{
    static_cast<TapRecord*>(tap->Storage())->channels = format.channelsPerFrame;
}
void RecordProcess(plat::MediaAudioTap* tap, int64_t frames, plat::MediaAudioBufferList& buffers, int64_t* framesOut)
{
    TapRecord* record = static_cast<TapRecord*>(tap->Storage());
    plat::MediaTimeRange range;
    if (tap->GetSourceAudio(frames, buffers, &range, framesOut) != 0)
        return;
    if (range.duration.value == 0)
        ++record->jumps;
    for (int64_t f = 0; f < *framesOut; ++f)
        record->samples.push_back(buffers[0].data[f]);
}
}

TEST_F(MediaTests, AnAudioTapReceivesTheTrackAsItPlays)
{
    std::shared_ptr<plat::MediaAsset> asset = LoadedAsset(*s_Path);
    StartPlayer(asset);
    TapRecord record;
    plat::MediaAudioTapCallbacks callbacks;
    callbacks.clientInfo = &record;
    callbacks.init = RecordInit;
    callbacks.prepare = RecordPrepare;
    callbacks.process = RecordProcess;
    auto mix = std::make_shared<plat::MediaAudioMix>();
    plat::MediaAudioMixInputParameters parameters;
    parameters.trackID = asset->TracksWithMediaType(plat::MediaType::kAudio)[0]->trackID;
    parameters.audioTapProcessor = plat::MediaAudioTap::Create(callbacks, plat::MediaAudioTap::kCreationFlagPreEffects);
    mix->inputParameters.push_back(parameters);
    m_Item->SetAudioMix(mix);
    m_Player->Play();
    Advance(1.0);
    EXPECT_EQ(record.channels, 2u);
    EXPECT_EQ(record.jumps, 1);
    EXPECT_NEAR(static_cast<double>(record.samples.size()), 44100.0, 441.0);
    // Past the encoder's first block: count rising zero crossings and the peak.
    int crossings = 0;
    float peak = 0;
    for (size_t i = 4096; i + 1 < 4096 + 22050 && i + 1 < record.samples.size(); ++i)
    {
        crossings += record.samples[i] < 0 && record.samples[i + 1] >= 0;
        peak = std::max(peak, std::fabs(record.samples[i]));
    }
    EXPECT_NEAR(crossings, 220, 3);
    EXPECT_NEAR(peak, 0.5f, 0.06f);
    // A seek shows as a jump.
    m_Player->SeekToTime(plat::MediaTime::FromSeconds(1.5, 600), plat::MediaTime::Zero(), plat::MediaTime::Zero());
    Advance(0.1);
    EXPECT_EQ(record.jumps, 2);
}

TEST_F(MediaTests, ACustomSchemeIsReadThroughTheResourceLoader)
{
    MemoryLoader loader(*s_Bytes);
    std::shared_ptr<plat::MediaAsset> asset = plat::MediaAsset::Create("memory://bars");
    asset->SetResourceLoaderDelegate(&loader);
    asset->LoadValuesAsynchronously({"tracks", "playable"}, nullptr);
    ASSERT_EQ(asset->StatusOfValue("tracks"), plat::MediaAsset::kStatusLoaded);
    EXPECT_GT(loader.requests, 1);
    EXPECT_EQ(loader.released, loader.requests - 1);
    StartPlayer(asset);
    EXPECT_EQ(FrameAt(0.8), 20);

    MemoryLoader refusing(*s_Bytes);
    refusing.refuse = true;
    std::shared_ptr<plat::MediaAsset> refused = plat::MediaAsset::Create("memory://bars");
    refused->SetResourceLoaderDelegate(&refusing);
    refused->LoadValuesAsynchronously({"tracks"}, nullptr);
    EXPECT_EQ(refused->StatusOfValue("tracks"), plat::MediaAsset::kStatusFailed);
}

TEST_F(MediaTests, AnAssetReaderReadsTheFramesInOrder)
{
    std::shared_ptr<plat::MediaAsset> asset = LoadedAsset("file://" + *s_Path);
    std::string error;
    std::unique_ptr<plat::MediaAssetReader> reader = plat::MediaAssetReader::Create(asset, &error);
    ASSERT_NE(reader, nullptr) << error;
    reader->SetTimeRange({plat::MediaTime::Zero(), asset->Duration()});
    auto output = plat::MediaAssetReaderTrackOutput::Create(asset->TracksWithMediaType(plat::MediaType::kVideo)[0], plat::kPixelFormat32BGRA);
    ASSERT_TRUE(reader->CanAddOutput(output));
    reader->AddOutput(output);
    EXPECT_FALSE(reader->CanAddOutput(output));
    ASSERT_TRUE(reader->StartReading());
    int count = 0;
    while (std::shared_ptr<plat::MediaSampleBuffer> sample = reader->CopyNextSampleBuffer())
    {
        EXPECT_EQ(plat::MediaClipWriter::ReadFrameNumber(*sample->imageBuffer), count);
        EXPECT_NEAR(sample->presentationTime.Seconds(), count / 25.0, 1e-3);
        ++count;
    }
    EXPECT_EQ(count, 50);
    EXPECT_EQ(reader->GetStatus(), plat::MediaAssetReader::kStatusCompleted);

    EXPECT_EQ(plat::MediaAssetReader::Create(plat::MediaAsset::Create("http://127.0.0.1/clip.mp4"), &error), nullptr);
    EXPECT_EQ(plat::MediaAssetReaderTrackOutput::Create(asset->TracksWithMediaType(plat::MediaType::kAudio)[0], plat::kPixelFormat32BGRA), nullptr);
}
