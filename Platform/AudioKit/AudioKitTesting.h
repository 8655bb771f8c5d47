#pragma once

// Test helpers over mixed blocks: generated WAV sounds and measures of interleaved stereo.

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/WavEncoder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace plat::audiokit
{
inline std::vector<uint8_t> MakeToneWav(float frequency, float amplitude, int rate, int frames)
{
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<size_t>(i)] = amplitude * static_cast<float>(std::sin(2.0 * 3.141592653589793 * frequency * i / rate));
    return EncodeWav16(samples.data(), samples.size(), 1, rate);
}

inline std::vector<uint8_t> MakeConstantWav(float value, int rate, int frames)
{
    std::vector<float> samples(static_cast<size_t>(frames), value);
    return EncodeWav16(samples.data(), samples.size(), 1, rate);
}

struct BlockMeasure
{
    double rms = 0;
    double frequency = 0; // from rising zero crossings, in Hz at 48 kHz output
};

// One side (0 left, 1 right) of an interleaved stereo block mixed at the given rate.
inline BlockMeasure MeasureBlock(const std::vector<float>& stereo, int side, int rate = 48000)
{
    BlockMeasure measure;
    const size_t frames = stereo.size() / 2;
    if (frames == 0)
        return measure;
    double sum = 0;
    int crossings = 0;
    size_t firstCrossing = 0, lastCrossing = 0;
    for (size_t i = 0; i < frames; ++i)
    {
        const double v = stereo[i * 2 + side];
        sum += v * v;
        if (i > 0 && stereo[(i - 1) * 2 + side] < 0 && v >= 0)
        {
            if (crossings == 0)
                firstCrossing = i;
            lastCrossing = i;
            ++crossings;
        }
    }
    measure.rms = std::sqrt(sum / frames);
    if (crossings > 1)
        measure.frequency = (crossings - 1) * static_cast<double>(rate) / static_cast<double>(lastCrossing - firstCrossing);
    return measure;
}

// The first frame where either side is not zero, or -1.
inline int FirstNonZeroFrame(const std::vector<float>& stereo)
{
    for (size_t i = 0; i < stereo.size(); ++i)
        if (stereo[i] != 0.0f)
            return static_cast<int>(i / 2);
    return -1;
}

// A DSP whose callback, run by the mixer with the kit held, waits up to 3 s for a lock the test
// holds as a loader would: what the test does while holding it must never wait for the kit.
struct MixerWaitsForLoader
{
    static inline std::timed_mutex loaderLock;
    static inline std::atomic<bool> waits {false};
    static inline std::atomic<bool> inCallback {false};
    static inline std::atomic<bool> gotLoader {false};

    static DspDescription Description()
    {
        DspDescription description;
        snprintf(description.name, sizeof(description.name), "%s", "Waiter");
        description.read = [](DspState*, float* in, float* out, unsigned length, int, int outChannels) -> Result {
            if (waits.exchange(false))
            {
                inCallback = true;
                if (loaderLock.try_lock_for(std::chrono::seconds(3)))
                {
                    gotLoader = true;
                    loaderLock.unlock();
                }
            }
            std::copy(in, in + static_cast<size_t>(length) * outChannels, out);
            return kOk;
        };
        return description;
    }
    // The next mix's callback waits.
    static void Arm()
    {
        inCallback = false;
        gotLoader = false;
        waits = true;
    }
    static void WaitUntilWaiting()
    {
        while (!inCallback)
            std::this_thread::yield();
    }
};
}
