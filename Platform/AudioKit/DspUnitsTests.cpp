/*
 * Checks the low-pass and high-pass units through CreateBuiltInUnit and Process. One test compares
 * their output with a plain double-precision recursion over many block sizes and channel counts,
 * so that the unit's faster paths and the state handed between them must agree with it. The other
 * feeds a short burst, then silence, and waits for the output to reach exact zero.
 */
#include "Platform/AudioKit/DspUnits.h"

#include "Platform/AudioKit/AudioKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace plat::audiokit;

namespace
{
constexpr int kFilterRate = 48000;

// The filters' cookbook sections in double precision, one sample at a time.
std::vector<float> ReferenceBiquad(bool highPass, float cutoff, const std::vector<float>& in, int channels)
{
    const double w = 2.0 * 3.14159265358979 * cutoff / kFilterRate;
    // Matches a resonance parameter of 1, the default the unit is created with; a test that
    // changed parameters[1] would need another value here.
    const double alpha = std::sin(w) / (2.0 * 0.70710678);
    const double cw = std::cos(w), a0 = 1.0 + alpha;
    const double b0 = (highPass ? (1.0 + cw) : (1.0 - cw)) / 2.0 / a0;
    const double b1 = (highPass ? -(1.0 + cw) : (1.0 - cw)) / a0;
    const double b2 = b0, a1 = -2.0 * cw / a0, a2 = (1.0 - alpha) / a0;
    std::vector<float> out(in.size());
    for (int c = 0; c < channels; ++c)
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (size_t f = 0; f < in.size() / channels; ++f)
        {
            const double x = in[f * channels + c];
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            out[f * channels + c] = static_cast<float>(y);
        }
    }
    return out;
}
}

// Mono, stereo and wider signals in blocks of every remainder the filter steps leave: each
// output follows the recursion, whatever the block sizes.
TEST(BiquadUnit, FollowsTheRecursionAcrossBlocksAndChannelCounts)
{
    // Blocks of 1 and 3 frames never fill a four-frame step, 6 leaves two frames over and 1027
    // leaves three, while 1024 divides evenly. Three channels use the general loop alone.
    for (int type : {kDspTypeLowPass, kDspTypeHighPass})
        for (int channels : {1, 2, 3})
            for (unsigned block : {1u, 3u, 6u, 1024u, 1027u})
            {
                float parameters[kMaxDspParameters];
                int count = 0;
                std::unique_ptr<BuiltInUnit> unit = CreateBuiltInUnit(type, parameters, &count);
                ASSERT_NE(nullptr, unit);
                // Set after creation, which overwrites the whole array with defaults.
                parameters[0] = 2000.0f;
                const unsigned frames = 4100;
                std::vector<float> in(static_cast<size_t>(frames) * channels);
                // With three channels i % 3 is the channel, so each carries its own frequency and
                // mixed-up channels would show.
                for (size_t i = 0; i < in.size(); ++i)
                    in[i] = 0.8f * static_cast<float>(std::sin(0.05 * static_cast<double>(i) * (1 + i % 3)));
                std::vector<float> out(in.size());
                for (unsigned done = 0; done < frames; done += block)
                {
                    // The last block may be shorter: blocks of 1027 leave 1019 of the 4100 frames.
                    const unsigned n = std::min(block, frames - done);
                    unit->Process(&in[static_cast<size_t>(done) * channels], &out[static_cast<size_t>(done) * channels], n, channels, kFilterRate,
                        parameters);
                }
                const std::vector<float> expected = ReferenceBiquad(type == kDspTypeHighPass, 2000.0f, in, channels);
                double worst = 0;
                for (size_t i = 0; i < out.size(); ++i)
                    worst = std::max(worst, static_cast<double>(std::fabs(out[i] - expected[i])));
                EXPECT_LT(worst, 1e-4) << "type " << type << ", " << channels << " channels, blocks of " << block;
            }
}

// After a sound stops, the filter's ringing dies to exact silence rather than lingering in
// values too small to hear (whose arithmetic is slow), and no output is ever that small.
TEST(BiquadUnit, RingingEndsInExactSilence)
{
    // One channel runs the two-frame path, two channels the stereo path, which flushes in its own
    // way.
    for (int channels : {1, 2})
    {
        float parameters[kMaxDspParameters];
        int count = 0;
        std::unique_ptr<BuiltInUnit> unit = CreateBuiltInUnit(kDspTypeLowPass, parameters, &count);
        parameters[0] = 8000.0f;
        std::vector<float> in(1024 * static_cast<size_t>(channels), 0.0f);
        std::vector<float> out(in.size());
        for (size_t i = 0; i < 16 * static_cast<size_t>(channels); ++i)
            in[i] = 1.0f;
        int tinyOutputs = 0;
        bool silent = false;
        // Forty blocks are about 0.85 s at 48000 Hz, a bound that ends the loop if the ringing
        // never dies.
        for (int blockIndex = 0; blockIndex < 40 && !silent; ++blockIndex)
        {
            unit->Process(in.data(), out.data(), 1024, channels, kFilterRate, parameters);
            // Only the first block carries the burst; from the second on the filter rings by
            // itself.
            std::fill(in.begin(), in.end(), 0.0f);
            // Judged afresh for each block, so the loop ends at the first one made up of zeros
            // alone.
            silent = true;
            for (float v : out)
            {
                // The same threshold as the unit's own flush, so a value it missed is counted.
                if (v != 0.0f && std::fabs(v) < 1e-20f)
                    ++tinyOutputs;
                silent = silent && v == 0.0f;
            }
        }
        EXPECT_TRUE(silent) << channels << " channels";
        EXPECT_EQ(0, tinyOutputs) << channels << " channels";
    }
}
