// Mixing 64 playing sources into stereo at 48 kHz for 10 s of audio with the audio kit, side by
// side with a plain loop that sums the same samples, in two settings: mono 44.1 kHz sources each
// through its own low-pass filter (the plain loop takes the same resampling steps, no filters,
// no groups), and the common path of 16-bit stereo sources at the output's rate with no effects
// (the plain loop sums the samples, scaled).
#include "Benchmarks/BestTimeReporter.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitTesting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
using namespace plat::audiokit;

constexpr int kSources = 64;
constexpr int kRate = 48000;
constexpr int kSeconds = 10;
// Counted in frames, so a stereo block holds 2,048 floats. Ten seconds are 480,000 frames, which
// the loops round up to 469 blocks (480,256 frames) on both sides.
constexpr unsigned kBlock = 1024;
constexpr int kClipRate = 44100;

// One second of a tone per source, each its own pitch; in stereo the right side a fifth up.
std::vector<float> TonePcm(int index, int channels = 1, int rate = kClipRate)
{
    std::vector<float> pcm(static_cast<size_t>(rate) * channels);
    // Source 0 plays 110 Hz and source 63 plays 1,370 Hz. Each tone, and the right side at 1.5
    // times its pitch, fits a whole number of cycles into the one second, so the clip loops
    // without a click.
    const double frequency = 110.0 + 20.0 * index;
    for (int i = 0; i < rate; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[static_cast<size_t>(i) * channels + c] = 0.2f * static_cast<float>(std::sin(2.0 * 3.141592653589793 * frequency * (1.0 + 0.5 * c) * i / rate));
    return pcm;
}

// The samples of a 16-bit WAV as the kit decodes them.
std::vector<float> DecodedWav16(const std::vector<uint8_t>& wav)
{
    std::vector<float> samples((wav.size() - kWavHeaderBytes) / 2);
    // Joins two little-endian bytes, and the cast to int16_t brings back the sign: bytes 0x00 and
    // 0xC0 make 0xC000, which is -16384, or -0.5 after scaling.
    for (size_t s = 0; s < samples.size(); ++s)
        samples[s] = static_cast<int16_t>(wav[kWavHeaderBytes + 2 * s] | (wav[kWavHeaderBytes + 2 * s + 1] << 8)) / 32768.0f;
    return samples;
}

void Mix_AudioKit(benchmark::State& state)
{
    System* system = nullptr;
    System::Create(&system);
    // With manual output the benchmark itself asks for each block through mixManual. Output,
    // format and channel count are all set before init.
    system->setOutput(kOutputManual);
    system->setSoftwareFormat(kRate, kFormatPcmFloat, 0, 8, 0);
    system->setSoftwareChannels(kSources);
    system->init(kSources * 2, 0, nullptr);
    std::vector<Sound*> sounds;
    for (int i = 0; i < kSources; ++i)
    {
        const std::vector<float> pcm = TonePcm(i);
        const std::vector<uint8_t> wav = EncodeWav16(pcm.data(), pcm.size(), 1, kClipRate);
        CreateSoundInfo info;
        // The sound is created from a bare pointer to memory, so its byte count has to travel in
        // the info.
        info.length = static_cast<unsigned>(wav.size());
        Sound* sound = nullptr;
        system->createSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory | kModeCreateSample | kModeLoopNormal, &info, &sound);
        sounds.push_back(sound);
        // One group per source, so that 64 filters run separately instead of one running on the
        // sum.
        ChannelGroup* group = nullptr;
        system->createChannelGroup("source", &group);
        DSP* lowPass = nullptr;
        system->createDSPByType(kDspTypeLowPass, &lowPass);
        lowPass->setParameter(LowPass::kCutoff, 2000.0f);
        group->addDSP(lowPass, 0);
        Channel* channel = nullptr;
        // Started paused, so that its group and volume are in place before it can sound.
        system->playSound(sound, true, &channel);
        channel->setChannelGroup(group);
        // The plain loop scales by the same 0.25.
        channel->setVolume(0.25f);
        channel->setPaused(false);
    }
    std::vector<float> out(static_cast<size_t>(kBlock) * 2);
    for (auto _ : state)
    {
        for (unsigned done = 0; done < static_cast<unsigned>(kRate * kSeconds); done += kBlock)
            system->mixManual(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    system->release();
}

// Builds its sources before the timed loop, then adds them up block by block with linear
// interpolation, carrying each source's fractional position from one block to the next.
void Mix_PlainLoop(benchmark::State& state)
{
    std::vector<std::vector<float>> pcm;
    for (int i = 0; i < kSources; ++i)
    {
        // The same 16-bit samples the kit decodes.
        const std::vector<float> tone = TonePcm(i);
        pcm.push_back(DecodedWav16(EncodeWav16(tone.data(), tone.size(), 1, kClipRate)));
    }
    std::vector<double> positions(kSources, 0.0);
    // 44,100 / 48,000 = 0.91875 source samples per output frame. Being below one, it can pass the
    // clip's end by less than a sample, so a single subtraction is enough to wrap.
    const double step = static_cast<double>(kClipRate) / kRate;
    std::vector<float> out(static_cast<size_t>(kBlock) * 2);
    for (auto _ : state)
    {
        for (unsigned done = 0; done < static_cast<unsigned>(kRate * kSeconds); done += kBlock)
        {
            std::fill(out.begin(), out.end(), 0.0f);
            for (int v = 0; v < kSources; ++v)
            {
                const std::vector<float>& samples = pcm[v];
                double position = positions[v];
                for (unsigned i = 0; i < kBlock; ++i)
                {
                    // The whole part picks the sample and the fraction blends it with the next:
                    // position 10.25 gives three quarters of sample 10 and one quarter of sample
                    // 11. Past the last sample the neighbour is sample 0, as the clip loops.
                    const unsigned index = static_cast<unsigned>(position);
                    const float a = samples[index];
                    const float b = samples[index + 1 < samples.size() ? index + 1 : 0];
                    const float sample = 0.25f * (a + (b - a) * static_cast<float>(position - index));
                    out[i * 2] += sample;
                    out[i * 2 + 1] += sample;
                    position += step;
                    // Subtracting the length instead of resetting to 0 keeps the fraction, so
                    // 44,100.5 goes on from 0.5 and the pitch doesn't drift. It also keeps the
                    // index in range for the next frame.
                    if (position >= samples.size())
                        position -= samples.size();
                }
                positions[v] = position;
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
}

// The common path: looping 16-bit stereo sources at the output's rate, straight into the
// master group.
void MixAtRate_AudioKit(benchmark::State& state)
{
    System* system = nullptr;
    System::Create(&system);
    system->setOutput(kOutputManual);
    system->setSoftwareFormat(kRate, kFormatPcmFloat, 0, 8, 0);
    system->setSoftwareChannels(kSources);
    system->init(kSources * 2, 0, nullptr);
    for (int i = 0; i < kSources; ++i)
    {
        const std::vector<float> pcm = TonePcm(i, 2, kRate);
        // The count passed is in frames, hence half the interleaved samples: 48,000 for this
        // one-second stereo clip.
        const std::vector<uint8_t> wav = EncodeWav16(pcm.data(), pcm.size() / 2, 2, kRate);
        CreateSoundInfo info;
        info.length = static_cast<unsigned>(wav.size());
        Sound* sound = nullptr;
        system->createSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory | kModeCreateSample | kModeLoopNormal, &info, &sound);
        Channel* channel = nullptr;
        // Needs no paused start: no group is set, and the volume is in place before the first
        // mixManual.
        system->playSound(sound, false, &channel);
        channel->setVolume(0.25f);
    }
    std::vector<float> out(static_cast<size_t>(kBlock) * 2);
    for (auto _ : state)
    {
        for (unsigned done = 0; done < static_cast<unsigned>(kRate * kSeconds); done += kBlock)
            system->mixManual(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    system->release();
}

void MixAtRate_PlainLoop(benchmark::State& state)
{
    std::vector<std::vector<float>> pcm;
    for (int i = 0; i < kSources; ++i)
    {
        const std::vector<float> tone = TonePcm(i, 2, kRate);
        pcm.push_back(DecodedWav16(EncodeWav16(tone.data(), tone.size() / 2, 2, kRate)));
    }
    // Counted in floats, not frames. The block (2,048) and the clip (96,000) are both even, so a
    // position stays even and left samples keep landing on the left side.
    std::vector<size_t> positions(kSources, 0);
    std::vector<float> out(static_cast<size_t>(kBlock) * 2);
    for (auto _ : state)
    {
        for (unsigned done = 0; done < static_cast<unsigned>(kRate * kSeconds); done += kBlock)
        {
            // The sources are added into the buffer, so each block has to start from silence.
            std::fill(out.begin(), out.end(), 0.0f);
            for (int v = 0; v < kSources; ++v)
            {
                const std::vector<float>& samples = pcm[v];
                size_t position = positions[v];
                // Straight runs up to the loop's end, which the compiler vectorizes.
                for (size_t i = 0; i < size_t(kBlock) * 2;)
                {
                    // A run ends at the end of the block or of the clip, whichever comes first.
                    // After 46 blocks the position is 94,208: the next block takes 1,792 floats to
                    // the clip's end, then 256 from its start.
                    const size_t run = std::min(size_t(kBlock) * 2 - i, samples.size() - position);
                    // Promises that the two ranges don't overlap, which holds because the output
                    // buffer is separate from the clips.
                    const float* __restrict from = samples.data() + position;
                    float* __restrict to = out.data() + i;
                    for (size_t k = 0; k < run; ++k)
                        to[k] += 0.25f * from[k];
                    i += run;
                    // Wrapping as soon as the end is reached keeps the position below the clip's
                    // size, so the next run is never empty and the loop moves on.
                    position = position + run == samples.size() ? 0 : position + run;
                }
                positions[v] = position;
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
}

// One iteration is already a full ten seconds of audio. Each repetition calls the function again
// and rebuilds its sources outside the timed loop, so every one starts at the beginning of the
// clips.
BENCHMARK(Mix_AudioKit)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(3));
BENCHMARK(Mix_PlainLoop)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(3));
BENCHMARK(MixAtRate_AudioKit)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(3));
BENCHMARK(MixAtRate_PlainLoop)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(3));
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double kit = reporter.Seconds("Mix_AudioKit");
    const double plain = reporter.Seconds("Mix_PlainLoop");
    if (kit > 0 && plain > 0)
    {
        std::printf("\n%d sources with a low-pass each, stereo %d Hz, %d s of audio\n", kSources, kRate, kSeconds);
        // Seconds of audio over seconds of work: mixing the ten seconds in 50 ms prints 200.0x, so
        // higher is faster here, while in the ratio below it higher is slower.
        std::printf("audio kit: %.1fx real time; plain summing loop: %.1fx real time\n", kSeconds / kit, kSeconds / plain);
        std::printf("audio kit / plain loop time: %.2fx (goal: at most 2x)\n", kit / plain);
    }
    const double kitAtRate = reporter.Seconds("MixAtRate_AudioKit");
    const double plainAtRate = reporter.Seconds("MixAtRate_PlainLoop");
    // Checked apart from the first pair, so either comparison can print when the other has no
    // times.
    if (kitAtRate > 0 && plainAtRate > 0)
    {
        std::printf("\n%d sources of 16-bit stereo at %d Hz, no effects, %d s of audio\n", kSources, kRate, kSeconds);
        std::printf("audio kit: %.1fx real time; plain summing loop: %.1fx real time\n", kSeconds / kitAtRate, kSeconds / plainAtRate);
        std::printf("audio kit / plain loop time: %.2fx (goal: at most 2x)\n", kitAtRate / plainAtRate);
    }
    return 0;
}
