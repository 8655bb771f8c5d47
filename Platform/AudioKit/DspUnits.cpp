/*
 * Implements the built-in effects on interleaved float blocks; CreateBuiltInUnit makes a unit and
 * fills in its default parameters. Process reads the parameters anew on each call, so a change
 * takes effect with the next block. The filter keeps its last two inputs and outputs per channel,
 * while echo, chorus and reverb keep their past in DelayLines: sized by Ensure, read and written
 * for every channel of a frame, then moved on by one Advance. Since this history runs from call to
 * call, a unit serves a single stream whose blocks arrive in order.
 */
#include "Platform/AudioKit/DspUnits.h"

#include "Platform/AudioKit/AudioKit.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace plat::audiokit
{
namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr int kUnitChannels = 8;

float MillibelsToGain(float mb)
{
    return mb <= -10000.0f ? 0.0f : std::pow(10.0f, mb / 2000.0f);
}

// Second-order section (audio EQ cookbook forms), one state per channel.
class BiquadUnit : public BuiltInUnit
{
public:
    explicit BiquadUnit(bool highPass)
        : m_HighPass(highPass) {}

    void Process(const float* in, float* out, unsigned frames, int channels, int sampleRate, const float* parameters) override
    {
        Configure(parameters[0], parameters[1], sampleRate);
        // The fast paths answer how many frames they finished, and the loop below takes the rest
        // from the same m_State. A stereo block of 1027 frames leaves three of them with SSE2 and
        // one without. Other channel counts go through the loop entirely.
        unsigned f = 0;
        if (channels == 2)
            f = ProcessStereo(in, out, frames);
        else if (channels == 1)
            f = ProcessPairs<1>(in, out, frames);
        for (; f < frames; ++f)
        {
            for (int c = 0; c < channels; ++c)
            {
                State& s = m_State[std::min(c, kUnitChannels - 1)];
                const float x = in[f * channels + c];
                // The newest output is subtracted last, so only one multiply and one subtraction
                // wait for the previous frame.
                const float y = (m_B0 * x + m_B1 * s.x1 + m_B2 * s.x2 - m_A2 * s.y2) - m_A1 * s.y1;
                s.x2 = s.x1;
                s.x1 = x;
                s.y2 = s.y1;
                s.y1 = Flushed(y);
                out[f * channels + c] = s.y1;
            }
        }
        // Denormals would slow the mixer thread to a crawl on silence: no output is below the
        // threshold, and the recursion's state is cut there once a block, off its critical path.
        for (State& s : m_State)
        {
            s.y1 = Flushed(s.y1);
            s.y2 = Flushed(s.y2);
        }
    }

private:
    struct State
    {
        float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };

    static float Flushed(float y) { return std::fabs(y) < 1e-20f ? 0.0f : y; }

    // Two frames a step: the second output is written in terms of the two outputs before the
    // pair, so each channel's recursion waits on one multiply-add per two frames, not two.
    // Answers the frames done (all but an odd last one).
    template<int Channels>
    unsigned ProcessPairs(const float* in, float* out, unsigned frames)
    {
        const float b0 = m_B0, b1 = m_B1, b2 = m_B2, a1 = m_A1, a2 = m_A2;
        // Putting y0 into y1 = second - a1*y0 - a2*sy1 leaves c1 as the factor of sy1 and c2 as
        // that of sy2. With a1 = -1.5, a2 = 0.7, sy1 = 1, sy2 = 0 and silent input, y0 is 1.5 and
        // y1 is 2.25 - 0.7 = 1.55, which is c1.
        const float c1 = a1 * a1 - a2, c2 = a1 * a2;
        const unsigned pairs = frames / 2;
        for (int c = 0; c < Channels; ++c)
        {
            float sx1 = m_State[c].x1, sx2 = m_State[c].x2, sy1 = m_State[c].y1, sy2 = m_State[c].y2;
            for (unsigned p = 0; p < pairs; ++p)
            {
                const float x0 = in[(p * 2) * Channels + c];
                const float x1 = in[(p * 2 + 1) * Channels + c];
                const float first = b0 * x0 + b1 * sx1 + b2 * sx2;
                const float second = b0 * x1 + b1 * x0 + b2 * sx1;
                const float y0 = (first - a2 * sy2) - a1 * sy1;
                const float y1 = (second - a1 * first + c2 * sy2) + c1 * sy1;
                sx2 = x0;
                sx1 = x1;
                sy2 = y0;
                sy1 = y1;
                out[(p * 2) * Channels + c] = Flushed(y0);
                out[(p * 2 + 1) * Channels + c] = Flushed(y1);
            }
            m_State[c] = {sx1, sx2, sy1, sy2};
        }
        return pairs * 2;
    }

    // Interleaved stereo four frames a step, in two vectors of two frames each. Each output of
    // the four is the response to the step's inputs alone plus fixed multiples of the two
    // outputs before the step, so the recursion waits on one multiply-add per four frames.
    // Answers the frames done (a multiple of four).
    unsigned ProcessStereo(const float* in, float* out, unsigned frames)
    {
#if defined(__SSE2__)
        const float b0 = m_B0, b1 = m_B1, b2 = m_B2, a1 = m_A1, a2 = m_A2;
        // The outputs' multiples of the previous output (h1) and the one before it (h2).
        float h1[4], h2[4];
        // Each entry comes from running the recursion on the entries before it: a1 = -1.5 and a2 =
        // 0.7 give h1 = 1.5, 1.55, 1.275, 0.8275. h1[1] and h2[1] equal c1 and c2 of ProcessPairs.
        h1[0] = -a1;
        h2[0] = -a2;
        h1[1] = -a1 * h1[0] - a2;
        h2[1] = -a1 * h2[0];
        for (int k = 2; k < 4; ++k)
        {
            h1[k] = -a1 * h1[k - 1] - a2 * h1[k - 2];
            h2[k] = -a1 * h2[k - 1] - a2 * h2[k - 2];
        }
        const __m128 vb0 = _mm_set1_ps(b0), vb1 = _mm_set1_ps(b1), vb2 = _mm_set1_ps(b2);
        // Lanes hold left and right of the earlier frame, then left and right of the later one.
        // The zeros leave the earlier frame alone, as nothing precedes it within its pair.
        const __m128 upperA1 = _mm_setr_ps(0, 0, a1, a1);
        const __m128 k1 = _mm_setr_ps(-a1, -a1, h1[1], h1[1]), k2 = _mm_setr_ps(-a2, -a2, h2[1], h2[1]);
        const __m128 h1Low = _mm_setr_ps(h1[0], h1[0], h1[1], h1[1]), h2Low = _mm_setr_ps(h2[0], h2[0], h2[1], h2[1]);
        const __m128 h1High = _mm_setr_ps(h1[2], h1[2], h1[3], h1[3]), h2High = _mm_setr_ps(h2[2], h2[2], h2[3], h2[3]);
        const __m128 tiny = _mm_set1_ps(1e-20f), sign = _mm_set1_ps(-0.0f);
        // Clearing the sign bit gives the magnitude; the comparison then makes a mask that zeroes
        // the tiny lanes, as Flushed does but without a branch.
        const auto flushed = [&](__m128 v) { return _mm_andnot_ps(_mm_cmplt_ps(_mm_andnot_ps(sign, v), tiny), v); };
        const auto lowTwice = [](__m128 v) { return _mm_movelh_ps(v, v); };
        const auto highTwice = [](__m128 v) { return _mm_movehl_ps(v, v); };
        // Frames n-2 and n-1 of the input; outputs n-1 and n-2, each in both halves.
        __m128 before = _mm_setr_ps(m_State[0].x2, m_State[1].x2, m_State[0].x1, m_State[1].x1);
        __m128 last = _mm_setr_ps(m_State[0].y1, m_State[1].y1, m_State[0].y1, m_State[1].y1);
        __m128 beforeLast = _mm_setr_ps(m_State[0].y2, m_State[1].y2, m_State[0].y2, m_State[1].y2);
        const unsigned quads = frames / 4;
        for (unsigned q = 0; q < quads; ++q)
        {
            const __m128 x01 = _mm_loadu_ps(in + q * 8);
            const __m128 x23 = _mm_loadu_ps(in + q * 8 + 4);
            // Joins the upper half of one vector to the lower half of the next, which gives the
            // inputs one frame earlier: frames -1 and 0 here, 1 and 2 in x12.
            const __m128 xm10 = _mm_shuffle_ps(before, x01, _MM_SHUFFLE(1, 0, 3, 2));
            const __m128 x12 = _mm_shuffle_ps(x01, x23, _MM_SHUFFLE(1, 0, 3, 2));
            const __m128 p01 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(vb0, x01), _mm_mul_ps(vb1, xm10)), _mm_mul_ps(vb2, before));
            const __m128 p23 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(vb0, x23), _mm_mul_ps(vb1, x12)), _mm_mul_ps(vb2, x01));
            // The response to this step's inputs from a silent state.
            const __m128 z01 = _mm_sub_ps(p01, _mm_mul_ps(upperA1, lowTwice(p01)));
            // Frame 2 is p2 - a1*z1 - a2*z0. Frame 3 would have to wait for z2, so that is
            // substituted: p3 - a1*p2 + h1[1]*z1 + h2[1]*z0.
            const __m128 z23 = _mm_add_ps(_mm_add_ps(_mm_sub_ps(p23, _mm_mul_ps(upperA1, lowTwice(p23))), _mm_mul_ps(k1, highTwice(z01))),
                _mm_mul_ps(k2, lowTwice(z01)));
            const __m128 y01 = _mm_add_ps(z01, _mm_add_ps(_mm_mul_ps(h1Low, last), _mm_mul_ps(h2Low, beforeLast)));
            const __m128 y23 = _mm_add_ps(z23, _mm_add_ps(_mm_mul_ps(h1High, last), _mm_mul_ps(h2High, beforeLast)));
            last = highTwice(y23);
            beforeLast = lowTwice(y23);
            before = x23;
            _mm_storeu_ps(out + q * 8, flushed(y01));
            _mm_storeu_ps(out + q * 8 + 4, flushed(y23));
        }
        alignas(16) float lanes[3][4];
        _mm_store_ps(lanes[0], before);
        _mm_store_ps(lanes[1], last);
        _mm_store_ps(lanes[2], beforeLast);
        // Back into the order x1, x2, y1, y2. The older input frame sits in the lower half of
        // before, so x1 comes from its lanes 2 and 3. With fewer than four frames the state
        // returns unchanged.
        for (int c = 0; c < 2; ++c)
            m_State[c] = {lanes[0][2 + c], lanes[0][c], lanes[1][c], lanes[2][c]};
        return quads * 4;
#else
        return ProcessPairs<2>(in, out, frames);
#endif
    }

    // Computes the coefficients again only when a parameter or the rate differs, which spares the
    // trigonometry on most blocks. The history in m_State is kept, so the sound runs on through a
    // change. m_Rate starts at 0, so the first call with a real rate always computes.
    void Configure(float cutoff, float resonance, int sampleRate)
    {
        if (cutoff == m_Cutoff && resonance == m_Resonance && sampleRate == m_Rate)
            return;
        m_Cutoff = cutoff;
        m_Resonance = resonance;
        m_Rate = sampleRate;
        const float nyquistSafe = 0.49f * static_cast<float>(sampleRate);
        // The cutoff has to stay below half the sample rate: at 32000 Hz the upper limit is 15680
        // Hz instead of 22000.
        const float fc = std::clamp(cutoff, 10.0f, std::min(22000.0f, nyquistSafe));
        // Resonance 1 becomes a Q of 0.7071, the flat Butterworth response without a peak; 10
        // becomes about 7.07.
        const float q = std::clamp(resonance, 1.0f, 10.0f) * 0.70710678f;
        const float w = 2.0f * kPi * fc / static_cast<float>(sampleRate);
        const float cw = std::cos(w);
        const float alpha = std::sin(w) / (2.0f * q);
        const float a0 = 1.0f + alpha;
        if (m_HighPass)
        {
            // Dividing by a0 here spares the recursion a division per sample. The high-pass input
            // factors sum to zero, so a constant input fades out, while the low-pass lets it
            // through at gain 1.
            m_B0 = (1.0f + cw) / 2.0f / a0;
            m_B1 = -(1.0f + cw) / a0;
        }
        else
        {
            m_B0 = (1.0f - cw) / 2.0f / a0;
            m_B1 = (1.0f - cw) / a0;
        }
        m_B2 = m_B0;
        m_A1 = -2.0f * cw / a0;
        m_A2 = (1.0f - alpha) / a0;
    }

    bool m_HighPass;
    float m_Cutoff = -1, m_Resonance = -1;
    int m_Rate = 0;
    float m_B0 = 1, m_B1 = 0, m_B2 = 0, m_A1 = 0, m_A2 = 0;
    State m_State[kUnitChannels];
};

// A delay line per channel, long enough for the longest delay a unit allows.
class DelayLines
{
public:
    // Must come before any Read, Write or Advance, which need a buffer. A different length or
    // channel count clears the stored sound and rewinds the write position.
    void Ensure(unsigned length, int channels)
    {
        if (m_Length == length && m_Channels == channels)
            return;
        m_Length = std::max(1u, length);
        m_Channels = channels;
        m_Buffer.assign(static_cast<size_t>(m_Length) * channels, 0.0f);
        m_Write = 0;
    }
    // Blends the two frames around a point delayFrames behind the write position: with write 3 and
    // delay 2.5, position 0.5 averages frames 0 and 1. A delay of the full length lands on the
    // write slot itself, which holds the oldest frame until Write replaces it: at length 480, 3 -
    // 480 + 480 is 3 again.
    float Read(int channel, float delayFrames) const
    {
        float position = static_cast<float>(m_Write) - delayFrames;
        while (position < 0)
            position += static_cast<float>(m_Length);
        const unsigned i0 = static_cast<unsigned>(position) % m_Length;
        const unsigned i1 = (i0 + 1) % m_Length;
        const float frac = position - std::floor(position);
        return m_Buffer[i0 * m_Channels + channel] * (1 - frac) + m_Buffer[i1 * m_Channels + channel] * frac;
    }
    void Write(int channel, float value) { m_Buffer[static_cast<size_t>(m_Write) * m_Channels + channel] = value; }
    void Advance() { m_Write = (m_Write + 1) % m_Length; }
    unsigned Length() const { return m_Length; }

private:
    std::vector<float> m_Buffer;
    unsigned m_Length = 0;
    int m_Channels = 0;
    unsigned m_Write = 0;
};

class EchoUnit : public BuiltInUnit
{
public:
    void Process(const float* in, float* out, unsigned frames, int channels, int sampleRate, const float* p) override
    {
        // The default 500 ms is 24000 frames at 48000 Hz. The line is made exactly this long, so a
        // changed delay starts with an empty line.
        const unsigned delay = std::max(1u, static_cast<unsigned>(std::clamp(p[Echo::kDelay], 10.0f, 5000.0f) * sampleRate / 1000.0f));
        m_Lines.Ensure(delay, channels);
        const float decay = std::clamp(p[Echo::kDecay], 0.0f, 1.0f);
        const float dry = std::clamp(p[Echo::kDryMix], 0.0f, 1.0f);
        const float wet = std::clamp(p[Echo::kWetMix], 0.0f, 1.0f);
        for (unsigned f = 0; f < frames; ++f)
        {
            for (int c = 0; c < channels; ++c)
            {
                const float x = in[f * channels + c];
                // Read must precede Write, as both use the same slot. The stored sum includes the
                // decayed echo, so repeats shrink by decay each time: 1, 0.5, 0.25 at the default
                // of 0.5.
                const float delayed = m_Lines.Read(c, static_cast<float>(m_Lines.Length()));
                m_Lines.Write(c, x + delayed * decay);
                out[f * channels + c] = dry * x + wet * delayed;
            }
            m_Lines.Advance();
        }
    }

private:
    DelayLines m_Lines;
};

class DistortionUnit : public BuiltInUnit
{
public:
    void Process(const float* in, float* out, unsigned frames, int channels, int, const float* p) override
    {
        const float level = std::clamp(p[Distortion::kLevel], 0.0f, 0.999f);
        // The curve keeps 0 and full scale in place and lifts what lies between: level 0.5 gives k
        // = 2, so 0.5 becomes 1.5 / 2 = 0.75 while 1 stays 1. The cap at 0.999 keeps the divisor
        // above zero.
        const float k = 2.0f * level / (1.0f - level);
        for (unsigned i = 0; i < frames * channels; ++i)
            out[i] = (1.0f + k) * in[i] / (1.0f + k * std::fabs(in[i]));
    }
};

class ChorusUnit : public BuiltInUnit
{
public:
    void Process(const float* in, float* out, unsigned frames, int channels, int sampleRate, const float* p) override
    {
        const float delay = std::clamp(p[Chorus::kDelay], 0.1f, 100.0f) * sampleRate / 1000.0f;
        const float depth = std::clamp(p[Chorus::kDepth], 0.0f, 1.0f);
        // Modulation can at most double the delay, and the spare frames leave room for the
        // interpolation.
        m_Lines.Ensure(static_cast<unsigned>(delay * 2.0f) + 4, channels);
        const float step = 2.0f * kPi * std::clamp(p[Chorus::kRate], 0.0f, 20.0f) / sampleRate;
        const float wet[3] = {p[Chorus::kWetMix1], p[Chorus::kWetMix2], p[Chorus::kWetMix3]};
        for (unsigned f = 0; f < frames; ++f)
        {
            for (int c = 0; c < channels; ++c)
            {
                const float x = in[f * channels + c];
                // Written before the taps are read, because at full depth a tap's delay can shrink
                // to zero and then reads this very frame.
                m_Lines.Write(c, x);
                float y = p[Chorus::kDryMix] * x;
                for (int tap = 0; tap < 3; ++tap)
                {
                    // The taps are a quarter turn apart: at phase 0 their sines are 0, 1 and 0.
                    // The phase moves once per frame, so the channels sway together.
                    const float modulation = std::sin(m_Phase + tap * kPi / 2.0f);
                    y += wet[tap] * m_Lines.Read(c, delay * (1.0f + depth * modulation));
                }
                out[f * channels + c] = y;
            }
            m_Lines.Advance();
            // Wrapped because a float that kept growing would lose the precision of the small
            // step.
            m_Phase = std::fmod(m_Phase + step, 2.0f * kPi);
        }
    }

private:
    DelayLines m_Lines;
    float m_Phase = 0;
};

// A small Schroeder reverb: four combs in parallel, then two all-passes, per channel.
class ReverbUnit : public BuiltInUnit
{
public:
    void Process(const float* in, float* out, unsigned frames, int channels, int sampleRate, const float* p) override
    {
        if (sampleRate != m_Rate || channels != m_Channels)
            Configure(sampleRate, channels);
        const float decay = std::clamp(p[SfxReverb::kDecayTime], 0.1f, 20.0f);
        float feedback[4];
        // Makes each comb fall by 60 dB, to 0.001, over the decay time. At 48000 Hz the 29.7 ms
        // comb has 1425 frames, so a decay of 1 s gives a factor of about 0.81 per pass; longer
        // combs get a smaller one.
        for (int i = 0; i < 4; ++i)
            feedback[i] = std::pow(0.001f, static_cast<float>(m_Combs[i].Length()) / sampleRate / decay);
        const float dry = MillibelsToGain(p[SfxReverb::kDryLevel]);
        // The 0.25 averages the four combs, and the cap of 2000 mB limits the reverb level to a
        // gain of 10.
        const float wet = MillibelsToGain(p[SfxReverb::kRoom]) * MillibelsToGain(std::min(p[SfxReverb::kReverbLevel], 2000.0f)) * 0.25f;
        for (unsigned f = 0; f < frames; ++f)
        {
            for (int c = 0; c < channels; ++c)
            {
                const float x = in[f * channels + c];
                float sum = 0;
                for (int i = 0; i < 4; ++i)
                {
                    const float delayed = m_Combs[i].Read(c, static_cast<float>(m_Combs[i].Length()));
                    m_Combs[i].Write(c, x + delayed * feedback[i]);
                    sum += delayed;
                }
                for (DelayLines& allPass : m_AllPasses)
                {
                    const float delayed = allPass.Read(c, static_cast<float>(allPass.Length()));
                    // Feeding back 0.5 of the delayed value and subtracting 0.5 of v makes an
                    // all-pass: it smears the echoes in time but leaves the strength of each
                    // frequency alone.
                    const float v = sum + delayed * 0.5f;
                    allPass.Write(c, v);
                    sum = delayed - v * 0.5f;
                }
                out[f * channels + c] = dry * x + wet * sum;
            }
            for (DelayLines& comb : m_Combs)
                comb.Advance();
            for (DelayLines& allPass : m_AllPasses)
                allPass.Advance();
        }
    }

private:
    void Configure(int sampleRate, int channels)
    {
        m_Rate = sampleRate;
        m_Channels = channels;
        const float combMs[4] = {29.7f, 37.1f, 41.1f, 43.7f};
        const float allPassMs[2] = {5.0f, 1.7f};
        for (int i = 0; i < 4; ++i)
            m_Combs[i].Ensure(static_cast<unsigned>(combMs[i] * sampleRate / 1000.0f), channels);
        for (int i = 0; i < 2; ++i)
            m_AllPasses[i].Ensure(static_cast<unsigned>(allPassMs[i] * sampleRate / 1000.0f), channels);
    }

    int m_Rate = 0;
    int m_Channels = 0;
    DelayLines m_Combs[4];
    DelayLines m_AllPasses[2];
};
}

// The array needs room for kMaxDspParameters values, since all of them are cleared first, even for
// a type without a unit.
std::unique_ptr<BuiltInUnit> CreateBuiltInUnit(int type, float* p, int* count)
{
    std::fill(p, p + kMaxDspParameters, 0.0f);
    switch (type)
    {
    case kDspTypeLowPass:
    case kDspTypeHighPass:
        p[0] = 5000.0f;
        p[1] = 1.0f;
        *count = 2;
        return std::make_unique<BiquadUnit>(type == kDspTypeHighPass);
    case kDspTypeEcho:
        p[Echo::kDelay] = 500.0f;
        p[Echo::kDecay] = 0.5f;
        p[Echo::kDryMix] = 1.0f;
        p[Echo::kWetMix] = 1.0f;
        *count = 5;
        return std::make_unique<EchoUnit>();
    case kDspTypeDistortion:
        p[Distortion::kLevel] = 0.5f;
        *count = 1;
        return std::make_unique<DistortionUnit>();
    case kDspTypeChorus:
        for (int i = 0; i < 4; ++i)
            p[i] = 0.5f;
        p[Chorus::kDelay] = 40.0f;
        p[Chorus::kRate] = 0.8f;
        p[Chorus::kDepth] = 0.03f;
        *count = 7;
        return std::make_unique<ChorusUnit>();
    case kDspTypeSfxReverb:
        // Levels not set here stay at 0 mB, a gain of 1, so by default the dry sound passes in
        // full and the reverb's sum is added at a quarter.
        p[SfxReverb::kDecayTime] = 1.0f;
        p[SfxReverb::kDecayHFRatio] = 0.5f;
        p[SfxReverb::kReflectionsLevel] = -10000.0f;
        p[SfxReverb::kReverbDelay] = 0.04f;
        p[SfxReverb::kDiffusion] = 100.0f;
        p[SfxReverb::kDensity] = 100.0f;
        p[SfxReverb::kHFReference] = 5000.0f;
        p[SfxReverb::kLFReference] = 250.0f;
        *count = SfxReverb::kParameterCount;
        return std::make_unique<ReverbUnit>();
    default:
        *count = 0;
        return nullptr;
    }
}
}
