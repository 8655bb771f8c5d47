// Clips of queued video audio: 16-bit mono samples at 22,050 Hz fed while they play.
#include "Modules/Audio/Public/AudioTesting.h"

#include <cmath>
#include <cstdint>

using plat::audiokit::MeasureBlock;

namespace
{
std::vector<int16_t> ToneSamples(float frequency, int frames)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(16000.0 * std::sin(2.0 * 3.141592653589793 * frequency * i / 22050.0));
    return samples;
}

// One request of the kit's stream: 4,096 frames of 2 bytes.
constexpr size_t kRequestBytes = 4096 * 2;
}

class AudioVideoClipTests : public AudioTests
{
protected:
    AudioClip& VideoAudioClip()
    {
        AudioClip* clip = CreateObjectOfType<AudioClip>();
        clips.push_back(clip);
        clip->MarkAsVideoAudio();
        return *clip;
    }
};

TEST_F(AudioVideoClipTests, QueuedSamplesPlayAtTheirOwnRateAndAreTakenWholeRequestsAtATime)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioClip& clip = VideoAudioClip();
    EXPECT_EQ(1, clip.m_Channels);
    EXPECT_EQ(16, clip.m_BitsPerSample);
    const std::vector<int16_t> tone = ToneSamples(441.0f, 22050);
    clip.QueueAudioData(tone.data(), tone.size() * sizeof(int16_t));
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), clip);
    source.SetSpatialBlend(0.0f);
    source.Play();
    manager->Update();
    EXPECT_EQ(0.0f, clip.GetLength()); // a feed has no length
    EXPECT_EQ(22050, clip.GetFrequency());
    const plat::audiokit::BlockMeasure heard = MeasureBlock(Mix(kRate / 4), 0);
    EXPECT_NEAR(441.0, heard.frequency, 4.0);
    EXPECT_GT(heard.rms, 0.1);
    EXPECT_TRUE(source.IsPlaying()); // past the first read window
    const size_t taken = tone.size() * sizeof(int16_t) - clip.GetQueuedAudioBytes();
    EXPECT_GT(taken, 0u);
    EXPECT_EQ(0u, taken % kRequestBytes);
}

TEST_F(AudioVideoClipTests, AShortQueueIsLeftWholeAndTheClipPlaysSilenceUntilMoreArrives)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioClip& clip = VideoAudioClip();
    const std::vector<int16_t> few = ToneSamples(441.0f, 50);
    clip.QueueAudioData(few.data(), few.size() * sizeof(int16_t));
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), clip);
    source.SetSpatialBlend(0.0f);
    source.Play();
    manager->Update();
    EXPECT_EQ(0.0, MeasureBlock(Mix(kRate / 4), 0).rms);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(100u, clip.GetQueuedAudioBytes());
    manager->Update();
    EXPECT_TRUE(source.IsPlaying());
    // The rest of a second arrives: the same channel plays it.
    const std::vector<int16_t> tone = ToneSamples(441.0f, 22050);
    clip.QueueAudioData(tone.data(), tone.size() * sizeof(int16_t));
    Mix(kRate / 2); // the silent windows read ahead drain first
    EXPECT_GT(MeasureBlock(Mix(kRate / 8), 0).rms, 0.1);
}
