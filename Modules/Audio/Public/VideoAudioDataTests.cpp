/*
 * Checks the path of a video track's samples from the decoder's write to the mixer's read, first
 * on a bare record and then through a running mixer. The plain tests play both producer and
 * consumer on one thread: they write frames, pull them back with CopyFrames or ReadBlock, and
 * compare the ring's size, its rounding to whole frames and its fades. The fixture tests go
 * through an audio source or a media stream instead and measure the tone in the mix. Tests that
 * open a media stream install the media output first and remove it at the end.
 */
#include "Modules/Audio/Public/AudioTesting.h"
#include "Modules/Audio/Public/VideoAudioData.h"
#include "Platform/Media/MediaSoundOutput.h"

#include <cmath>
#include <memory>

namespace
{
std::vector<float> Constant(uint32_t frames, uint16_t channels, float value)
{
    // The samples are interleaved, so the size is frames times channels; widening before the
    // product keeps it from being taken in 32 bits.
    return std::vector<float>(static_cast<size_t>(frames) * channels, value);
}
}

TEST(VideoAudioData, TheRingHoldsTwoSecondsAndAWrappedWriteReadsBackInOrder)
{
    // 2 channels at 1,000 Hz: 16,000 bytes round up to 16,384, 2,048 frames.
    VideoAudioData data(2, 1000);
    EXPECT_EQ(data.GetCapacity(), 16384u);
    std::vector<float> first(3000);
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = static_cast<float>(i);
    EXPECT_EQ(data.WriteSamples(first.data(), 3000), 3000u);
    std::vector<float> out(3000);
    EXPECT_EQ(data.CopyFrames(out.data(), 3000), 3000u);
    std::vector<float> second(2000);
    for (size_t i = 0; i < second.size(); ++i)
        second[i] = 10000.0f + static_cast<float>(i);
    // The first write ended at byte 12,000, which leaves 4,384 bytes before the end of the ring:
    // 1,096 of these samples go there and the other 904 wrap to the start.
    EXPECT_EQ(data.WriteSamples(second.data(), 2000), 2000u);
    EXPECT_EQ(data.CopyFrames(out.data(), 3000), 2000u);
    for (size_t i = 0; i < 2000; ++i)
        ASSERT_EQ(out[i], second[i]) << i;
    // Only whole frames: an odd count leaves the last half frame unwritten.
    EXPECT_EQ(data.WriteSamples(second.data(), 5), 4u);
}

TEST(VideoAudioData, AFullRingTakesOnlyTheFramesThatFit)
{
    VideoAudioData data(2, 1000);
    std::vector<float> samples = Constant(2048 + 24, 2, 0.25f);
    EXPECT_EQ(data.WriteSamples(samples.data(), static_cast<uint32_t>(samples.size())), 4096u);
    // A full ring must report its whole capacity and not 0. That works because the two positions
    // are subtracted as running counts, not as offsets already wrapped into the ring.
    EXPECT_EQ(data.GetBufferedBytes(), 16384u);
}

TEST(VideoAudioData, FramesThatDoNotDivideTheRingKeepFlowingAcrossItsEnd)
{
    // 3 channels at 1,000 Hz: 24,000 bytes round up to 32,768, which holds 2,730 frames and 8 bytes.
    VideoAudioData data(3, 1000);
    ASSERT_EQ(data.GetCapacity(), 32768u);
    std::vector<float> out(3 * 2000);
    // Each round moves 24,000 bytes. The second starts with 8,768 bytes left before the end, which
    // is 730 frames of 12 bytes and 8 bytes over, so one frame has two samples at the end of the
    // ring and its third at the start. The third round splits a frame too, after one sample.
    for (int round = 0; round < 4; ++round)
    {
        std::vector<float> samples(3 * 2000);
        // The largest value, 305,999, is below 2^24, so a float holds each of them exactly and
        // they can be compared for equality.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<float>(round * 100000 + static_cast<int>(i));
        ASSERT_EQ(data.WriteSamples(samples.data(), static_cast<uint32_t>(samples.size())), samples.size()) << "round " << round;
        ASSERT_EQ(data.CopyFrames(out.data(), static_cast<uint32_t>(out.size())), out.size()) << "round " << round;
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], samples[i]) << "round " << round << ", sample " << i;
    }
    // A full ring still takes only whole frames.
    std::vector<float> many = Constant(3000, 3, 0.5f);
    EXPECT_EQ(data.WriteSamples(many.data(), static_cast<uint32_t>(many.size())), 2730u * 3);
}

TEST(VideoAudioData, DataAfterSilenceFollowsSixtyFourSilentFramesAndFadesIn)
{
    VideoAudioData data(1, 1000);
    // The 7s tell silence that was written from a block that was left alone.
    std::vector<float> block(256, 7.0f);
    data.ReadBlock(block.data(), 256);
    for (float v : block)
        ASSERT_EQ(v, 0.0f);
    std::vector<float> ones = Constant(1000, 1, 1.0f);
    data.WriteSamples(ones.data(), 1000);
    data.ReadBlock(block.data(), 256);
    for (int f = 0; f < VideoAudioData::kFadeLength; ++f)
        ASSERT_EQ(block[f], 0.0f) << f;
    EXPECT_NEAR(block[64], 0.0f, 1e-6f);
    // Frame 96 is the middle of the fade over frames 64 to 127; the wide bounds leave the shape of
    // the curve open.
    EXPECT_GT(block[96], 0.2f);
    EXPECT_LT(block[96], 0.8f);
    for (int f = 64; f < 127; ++f)
        ASSERT_LE(block[f], block[f + 1]);
    EXPECT_EQ(block[200], 1.0f);
}

TEST(VideoAudioData, DiscardFadesTheOldAudioOutAndTheNewIn)
{
    VideoAudioData data(1, 1000);
    std::vector<float> ones = Constant(500, 1, 1.0f);
    data.WriteSamples(ones.data(), 500);
    std::vector<float> block(256);
    // This block gets past the leading silence and the fade-in, so the discard meets audio at full
    // level.
    data.ReadBlock(block.data(), 256);
    data.Discard();
    std::vector<float> halves = Constant(500, 1, 0.5f);
    data.WriteSamples(halves.data(), 500);
    data.ReadBlock(block.data(), 256);
    // The old data fades out over 64 frames...
    EXPECT_NEAR(block[0], 1.0f, 1e-6f);
    for (int f = 0; f < 63; ++f)
        ASSERT_GE(block[f], block[f + 1]);
    EXPECT_LT(block[63], 0.01f);
    // ...then the new data fades in from zero to its level.
    EXPECT_NEAR(block[64], 0.0f, 1e-6f);
    EXPECT_EQ(block[200], 0.5f);
    // The second block spends 64 frames on the old audio and takes 192 of the new, which leaves
    // 308 frames or 1,232 bytes; the dropped audio no longer counts.
    EXPECT_EQ(data.GetBufferedBytes(), (500u - 192u) * 4u);
}

// Adds nothing to its base, but GoogleTest wants one fixture class per suite, so these tests need
// a suite name apart from the plain ones.
class VideoAudioDataTests : public AudioTests
{
};

TEST_F(VideoAudioDataTests, ASourceMixesTheVideoTrackItIsGiven)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ToneClip(440.0f));
    std::unique_ptr<VideoAudioData> data(source.CreateVideoAudioInput(2, kRate));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(source.HasVideoAudioInputs());
    std::vector<float> tone(static_cast<size_t>(kRate) * 2);
    for (int f = 0; f < kRate; ++f)
        tone[f * 2] = tone[f * 2 + 1] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 660.0 * f / kRate));
    EXPECT_EQ(data->WriteSamples(tone.data(), static_cast<uint32_t>(tone.size()) / 2), tone.size() / 2);
    manager->Update();
    // This mix is not measured, since the silence and fade at the start would pull the level down.
    Mix(kRate / 10);
    const plat::audiokit::BlockMeasure left = plat::audiokit::MeasureBlock(Mix(kRate / 4), 0);
    EXPECT_NEAR(660.0, left.frequency, 3.0);
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354.
    EXPECT_NEAR(0.5 / std::sqrt(2.0), left.rms, 0.02);

    // The source going first stops the record, which the caller still owns.
    DestroyGameObjectHierarchy(source.GetGameObject());
    EXPECT_TRUE(data->IsStopped());
}

TEST_F(VideoAudioDataTests, NoInputWhileAudioIsDisabled)
{
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ToneClip(440.0f));
    manager->SetDisableAudio(true);
    EXPECT_EQ(source.CreateVideoAudioInput(2, kRate), nullptr);
    // Audio is back on before the next call, so the channel count of 0 is the only reason left to
    // refuse.
    manager->SetDisableAudio(false);
    EXPECT_EQ(source.CreateVideoAudioInput(0, kRate), nullptr);
}

TEST_F(VideoAudioDataTests, MediaTheEngineDoesNotPlayItselfIsHeardThroughTheMixerUntilTheAudioShutsDown)
{
    InstallMediaSoundOutput();
    std::unique_ptr<plat::MediaSoundStream> stream = plat::OpenMediaSoundStream(2, kRate);
    ASSERT_NE(stream, nullptr);
    std::vector<float> tone(static_cast<size_t>(kRate) * 2);
    for (int f = 0; f < kRate; ++f)
        tone[f * 2] = tone[f * 2 + 1] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 660.0 * f / kRate));
    stream->Write(tone.data(), kRate);
    manager->Update();
    Mix(kRate / 10);
    const plat::audiokit::BlockMeasure left = plat::audiokit::MeasureBlock(Mix(kRate / 4), 0);
    EXPECT_NEAR(660.0, left.frequency, 3.0);
    EXPECT_NEAR(0.5 / std::sqrt(2.0), left.rms, 0.02);
    // A jump drops what was not heard yet.
    stream->Discard();
    // Lets the fade-out of the dropped tone pass before the level is measured.
    Mix(kRate / 10);
    EXPECT_LT(plat::audiokit::MeasureBlock(Mix(kRate / 10), 0).rms, 0.01);

    // Nothing to give while the audio is disabled, nor for a format without sound.
    manager->SetDisableAudio(true);
    EXPECT_EQ(plat::OpenMediaSoundStream(2, kRate), nullptr);
    manager->SetDisableAudio(false);
    EXPECT_EQ(plat::OpenMediaSoundStream(0, kRate), nullptr);
    // A stream still held when the audio shuts down is stopped, and goes quietly later.
    manager->ShutdownAudio();
    stream->Write(tone.data(), 100);
    stream.reset();
    RemoveMediaSoundOutput();
    EXPECT_EQ(plat::OpenMediaSoundStream(2, kRate), nullptr);
}

TEST(VideoAudioData, ADiscardInABlockShorterThanTheFadeStaysInsideTheBlock)
{
    VideoAudioData data(1, 1000);
    std::vector<float> ones = Constant(500, 1, 1.0f);
    data.WriteSamples(ones.data(), 500);
    std::vector<float> block(256);
    data.ReadBlock(block.data(), 256);
    data.Discard();
    // A 16-frame block with room marked behind it: nothing may land there.
    std::vector<float> shortBlock(16 + 64, 7.0f);
    data.ReadBlock(shortBlock.data(), 16);
    for (size_t i = 16; i < shortBlock.size(); ++i)
        ASSERT_EQ(7.0f, shortBlock[i]) << i;
    EXPECT_NEAR(1.0f, shortBlock[0], 1e-6f);
    // The fade starts within the block even though its 64 frames do not fit.
    EXPECT_LT(shortBlock[15], shortBlock[0]);
    // The rest of the old data was skipped all the same.
    EXPECT_EQ(0u, data.GetBufferedBytes());
}

TEST(VideoAudioData, AFormatWhoseRingWouldNotFitTakesNoSamples)
{
    struct Case
    {
        uint16_t channels;
        uint32_t sampleRate;
        uint32_t capacity;
    };
    // The size is channels x rate x 2 seconds x 4 bytes, rounded up to a power of two. Stereo at
    // 48,000 Hz needs 768,000 bytes and gets 2^20; six channels need 2,116,800, just over 2^21,
    // and get 2^22. The third case comes to 2^33, whose low 32 bits are all zero, and the fourth
    // to 2^31 + 32, which would round up to 2^32.
    const Case cases[] = {
        {2, 48000, 1u << 20},     // two seconds of stereo, rounded up
        {6, 44100, 1u << 22},     // just past a power of two
        {2, 1u << 29, 0},         // a product past 32 bits
        {4, (1u << 26) + 1, 0},   // past the largest ring the counters allow
        {0xffff, 0xffffffffu, 0}, // the largest format a stream may state
    };
    for (const Case& c : cases)
    {
        VideoAudioData data(c.channels, c.sampleRate);
        EXPECT_EQ(c.capacity, data.GetCapacity()) << c.channels << " x " << c.sampleRate;
        if (c.capacity != 0)
            continue;
        const std::vector<float> samples = Constant(64, c.channels, 1.0f);
        EXPECT_EQ(0u, data.WriteSamples(samples.data(), static_cast<uint32_t>(samples.size())));
        // ReadBlock fills frames x channels floats, so the block must be this large even though
        // the ring is empty.
        std::vector<float> block(samples.size(), 7.0f);
        data.ReadBlock(block.data(), 64);
        EXPECT_EQ(0.0f, block[0]);
    }
}

TEST_F(VideoAudioDataTests, AStreamWhoseFormatCannotBeBufferedIsRefused)
{
    InstallMediaSoundOutput();
    // 1e12 is above the range of uint32_t and NaN fails every ordered comparison; converting
    // either to an integer is undefined, so the refusal has to come before the conversion.
    for (double rate : {double(1u << 29), 1e12, std::nan("")})
        EXPECT_EQ(plat::OpenMediaSoundStream(2, rate), nullptr) << rate;
    RemoveMediaSoundOutput();
}
