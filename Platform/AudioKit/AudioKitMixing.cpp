#include "Platform/AudioKit/AudioKitImpl.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat::audiokit
{
// ---- Mixing ----

bool System::Impl::SampleFrame(Sound::Impl& s, unsigned frame, float* out)
{
    if (frame >= s.lengthFrames && !(s.stream && s.lengthFrames == 0))
        return false;
    if (!s.stream)
    {
        memcpy(out, &s.pcm[static_cast<size_t>(frame) * s.channels], sizeof(float) * s.channels);
        return true;
    }
    const size_t frameFloats = static_cast<size_t>(s.channels);
    if (frame == s.tailIndex && frame + 1 == s.windowStart && s.tail.size() == frameFloats)
    {
        memcpy(out, s.tail.data(), sizeof(float) * s.channels);
        return true;
    }
    if (frame < s.windowStart || frame >= s.windowStart + s.windowFrames)
    {
        if (s.windowFrames > 0 && frame == s.windowStart + s.windowFrames)
        {
            const auto last = s.window.begin() + static_cast<std::ptrdiff_t>((s.windowFrames - 1) * frameFloats);
            s.tail.assign(last, last + static_cast<std::ptrdiff_t>(frameFloats));
            s.tailIndex = frame - 1;
        }
        // Refill the window from the frame on, seeking when it is not next in line.
        if (frame != s.decodePosition)
        {
            const bool seeked = s.decoder != nullptr ? s.decoder->Seek(frame) : (s.userSetPos != nullptr && s.userSetPos(s.self, 0, frame, kTimeUnitPcm) == kOk);
            if (!seeked)
                return false;
            s.decodePosition = frame;
        }
        s.window.resize(static_cast<size_t>(kStreamWindowFrames) * s.channels);
        unsigned got = 0;
        if (s.decoder != nullptr)
            got = s.decoder->Read(s.window.data(), kStreamWindowFrames);
        else if (s.userRead != nullptr)
        {
            const int bytes = FormatBytes(s.userFormat);
            s.userBytes.resize(static_cast<size_t>(kStreamWindowFrames) * s.channels * bytes);
            const Result read = s.userRead(s.self, s.userBytes.data(), static_cast<unsigned>(s.userBytes.size()));
            if (read == kOk)
            {
                got = kStreamWindowFrames;
                for (size_t i = 0; i < s.window.size(); ++i)
                    s.window[i] = SampleToFloat(s.userBytes.data() + i * bytes, s.userFormat);
            }
            else if (read == kErrNotReady)
            {
                // A live feed with nothing yet plays a window of silence and goes on.
                got = kStreamWindowFrames;
                std::fill(s.window.begin(), s.window.end(), 0.0f);
            }
        }
        s.windowStart = frame;
        s.windowFrames = got;
        s.decodePosition = frame + got;
        if (got == 0)
            return false;
    }
    memcpy(out, &s.window[static_cast<size_t>(frame - s.windowStart) * s.channels], sizeof(float) * s.channels);
    return true;
}

// Reads the generator at its own rate and interpolates its frames linearly to the mixer's.
static void ResampleGenerator(Channel::Impl& c, DSP::Impl& d, float* out, unsigned frames, double step)
{
    std::vector<float>& buffered = c.generatorFrames;
    if (buffered.empty())
        buffered.assign(kOutputChannels, 0.0f);
    const double end = c.generatorPhase + frames * step;
    const size_t needed = static_cast<size_t>(std::floor(end)) + 2;
    const size_t have = buffered.size() / kOutputChannels;
    if (have < needed)
    {
        const unsigned more = static_cast<unsigned>(needed - have);
        std::vector<float> in(static_cast<size_t>(more) * kOutputChannels, 0.0f);
        std::vector<float> read(in.size(), 0.0f);
        d.description.read(&d.state, in.data(), read.data(), more, kOutputChannels, kOutputChannels);
        buffered.insert(buffered.end(), read.begin(), read.end());
    }
    for (unsigned i = 0; i < frames; ++i)
    {
        const double p = c.generatorPhase + i * step;
        const size_t k = static_cast<size_t>(p);
        const float t = static_cast<float>(p - static_cast<double>(k));
        for (int ch = 0; ch < kOutputChannels; ++ch)
        {
            const float a = buffered[k * kOutputChannels + ch];
            const float b = buffered[(k + 1) * kOutputChannels + ch];
            out[i * kOutputChannels + ch] = a + (b - a) * t;
        }
    }
    const size_t passed = static_cast<size_t>(end);
    buffered.erase(buffered.begin(), buffered.begin() + static_cast<std::ptrdiff_t>(passed * kOutputChannels));
    c.generatorPhase = end - static_cast<double>(passed);
}

// Samples read at the output's rate from a whole frame on: each output frame is one stored
// frame (the interpolation's second term is zero), so the run is a scaled sum.
template<int Channels>
static void MixDecodedAtRate(const float* __restrict pcm, unsigned count, float* __restrict dest, float left, float right)
{
    if constexpr (Channels == 2)
    {
        for (unsigned i = 0; i < count; ++i)
        {
            dest[i * 2] += pcm[i * 2] * left;
            dest[i * 2 + 1] += pcm[i * 2 + 1] * right;
        }
    }
    else
    {
        for (unsigned i = 0; i < count; ++i)
        {
            dest[i * 2] += pcm[i] * left;
            dest[i * 2 + 1] += pcm[i] * right;
        }
    }
}

// Frames of decoded samples that need no wrap, no end and no stream window, interpolated and
// summed by the per-frame rules of RenderChannel; answers the position after them. Each frame's
// position is the run's start plus its count of steps, so frames do not wait on one another.
template<int Channels, bool Send>
__attribute__((noinline)) static double MixDecodedRun(const float* pcm, double position, double step, unsigned count, float* __restrict dest, float left, float right,
    float* __restrict send, float sendLeft, float sendRight)
{
    if (!Send && step == 1.0 && position == std::floor(position))
    {
        MixDecodedAtRate<Channels>(pcm + static_cast<size_t>(position) * Channels, count, dest, left, right);
        return position + count;
    }
    unsigned i = 0;
#if defined(__SSE2__)
    if constexpr (Channels == 1 && !Send)
    {
        // Four frames a step, each with the same operations as one frame below.
        const __m128 sides = _mm_setr_ps(left, right, left, right);
        const __m128d start = _mm_set1_pd(position), steps = _mm_set1_pd(step), four = _mm_set1_pd(4.0);
        __m128d lowCount = _mm_setr_pd(0.0, 1.0), highCount = _mm_setr_pd(2.0, 3.0);
        const auto pair = [pcm](int index) { return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i_u*>(pcm + index))); };
        for (; i + 4 <= count; i += 4)
        {
            const __m128d low = _mm_add_pd(start, _mm_mul_pd(lowCount, steps)), high = _mm_add_pd(start, _mm_mul_pd(highCount, steps));
            lowCount = _mm_add_pd(lowCount, four);
            highCount = _mm_add_pd(highCount, four);
            const __m128i lowIndex = _mm_cvttpd_epi32(low), highIndex = _mm_cvttpd_epi32(high);
            const __m128 frac = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(low, _mm_cvtepi32_pd(lowIndex))),
                _mm_cvtpd_ps(_mm_sub_pd(high, _mm_cvtepi32_pd(highIndex))));
            const __m128 ab01 = _mm_unpacklo_ps(pair(_mm_cvtsi128_si32(lowIndex)), pair(_mm_cvtsi128_si32(_mm_shuffle_epi32(lowIndex, 1))));
            const __m128 ab23 = _mm_unpacklo_ps(pair(_mm_cvtsi128_si32(highIndex)), pair(_mm_cvtsi128_si32(_mm_shuffle_epi32(highIndex, 1))));
            const __m128 a = _mm_movelh_ps(ab01, ab23);
            const __m128 b = _mm_movehl_ps(ab23, ab01);
            const __m128 l = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), frac));
            float* out = dest + static_cast<size_t>(i) * 2;
            _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), _mm_mul_ps(_mm_unpacklo_ps(l, l), sides)));
            _mm_storeu_ps(out + 4, _mm_add_ps(_mm_loadu_ps(out + 4), _mm_mul_ps(_mm_unpackhi_ps(l, l), sides)));
        }
    }
#endif
    for (; i < count; ++i)
    {
        const double at = position + static_cast<double>(i) * step;
        const unsigned index = static_cast<unsigned>(at);
        const float frac = static_cast<float>(at - index);
        const float* frame = pcm + static_cast<size_t>(index) * Channels;
        const float l = frame[0] + (frame[Channels] - frame[0]) * frac;
        const float r = Channels == 1 ? l : frame[1] + (frame[Channels + 1] - frame[1]) * frac;
        dest[i * 2] += l * left;
        dest[i * 2 + 1] += r * right;
        if constexpr (Send)
        {
            send[i * 2] += l * sendLeft;
            send[i * 2 + 1] += r * sendRight;
        }
    }
    return position + static_cast<double>(count) * step;
}

// A channel's levels for this block: its gain and pan (with the 3D position's distance, cone and
// pan), the reverb send and the direct level.
System::Impl::ChannelMix System::Impl::MixLevels(Channel* channel, unsigned frames)
{
    Channel::Impl& c = *channel->impl;
    ChannelMix mix;
    float gain = c.mute ? 0.0f : c.volume;
    float pan = c.pan;
    if (c.mode & kMode3D)
    {
        const Vector offset {c.position3D.x - listenerPosition.x, c.position3D.y - listenerPosition.y, c.position3D.z - listenerPosition.z};
        const float distance = Length(offset) / distanceFactor;
        float distanceGain;
        if (rolloffCallback != nullptr)
            distanceGain = rolloffCallback(channel, distance);
        else
            distanceGain = distance <= c.minDistance ? 1.0f : c.minDistance / (c.minDistance + rolloffScale * (distance - c.minDistance));
        distanceGain = std::isfinite(distanceGain) ? std::clamp(distanceGain, 0.0f, 1.0f) : 1.0f;
        // The listener's right is up x forward (left-handed space).
        const Vector& f = listenerForward;
        const Vector& u = listenerUp;
        const Vector right {u.y * f.z - u.z * f.y, u.z * f.x - u.x * f.z, u.x * f.y - u.y * f.x};
        const float length = Length(offset);
        const float rightLength = Length(right);
        float pan3D = 0;
        if (length > 1e-6f && rightLength > 1e-6f)
            pan3D = (offset.x * right.x + offset.y * right.y + offset.z * right.z) / (length * rightLength);
        pan3D *= 1.0f - std::clamp(c.spread, 0.0f, 360.0f) / 360.0f;
        const float level = std::clamp(c.panLevel3D, 0.0f, 1.0f);
        gain *= 1.0f + level * (distanceGain - 1.0f);
        gain *= ConeGain(c, offset);
        pan = (1.0f - level) * pan + level * pan3D;
    }
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Reverb send, before the dry level: the send follows the channel's own gain and pan.
    float sendLevel = 0;
    if (reverbs[c.reverb.instance] != nullptr && c.reverb.room > -10000 && !c.isVirtual)
    {
        std::vector<float>& sends = reverbSends[c.reverb.instance];
        if (sends.size() == static_cast<size_t>(frames) * kOutputChannels)
        {
            mix.send = sends.data();
            sendLevel = std::pow(10.0f, static_cast<float>(std::min(c.reverb.room, 0)) / 2000.0f);
        }
    }
    mix.sendLeft = gain * std::min(1.0f, 1.0f - pan) * sendLevel;
    mix.sendRight = gain * std::min(1.0f, 1.0f + pan) * sendLevel;
    if (c.reverb.direct != 0)
        gain *= c.reverb.direct <= -10000 ? 0.0f : std::pow(10.0f, static_cast<float>(std::min(c.reverb.direct, 0)) / 2000.0f);
    mix.left = gain * std::min(1.0f, 1.0f - pan);
    mix.right = gain * std::min(1.0f, 1.0f + pan);
    return mix;
}

// A DSP played as a generator: its read callback fills the channel.
void System::Impl::RenderGenerator(Channel::Impl& c, const ChannelMix& mix, float* dest, unsigned frames, unsigned first, unsigned last)
{
    DSP::Impl& d = *c.dsp->impl;
    if (d.description.read == nullptr || c.isVirtual)
        return;
    std::vector<float> out(static_cast<size_t>(frames) * kOutputChannels, 0.0f);
    const double step = static_cast<double>(c.frequency) / sampleRate;
    if (std::fabs(step - 1.0) < 1e-9 || !(step > 0))
    {
        std::vector<float> in(out.size(), 0.0f);
        d.description.read(&d.state, in.data(), out.data(), frames, kOutputChannels, kOutputChannels);
    }
    else
        ResampleGenerator(c, d, out.data(), frames, step);
    for (unsigned i = first; i < last; ++i)
    {
        dest[i * 2] += out[i * 2] * mix.left;
        dest[i * 2 + 1] += out[i * 2 + 1] * mix.right;
        if (mix.send != nullptr)
        {
            mix.send[i * 2] += out[i * 2] * mix.sendLeft;
            mix.send[i * 2 + 1] += out[i * 2 + 1] * mix.sendRight;
        }
    }
}

void System::Impl::RenderChannel(Channel* channel, float* dest, unsigned frames, float pitch)
{
    Channel::Impl& c = *channel->impl;
    if (!c.live || c.ended || c.paused)
        return;
    unsigned first = 0;
    if (c.startClock > clock)
    {
        if (c.startClock >= clock + frames)
            return;
        first = static_cast<unsigned>(c.startClock - clock);
    }
    unsigned last = frames;
    if (c.endClock != 0 && c.endClock <= clock + frames)
    {
        last = c.endClock > clock ? static_cast<unsigned>(c.endClock - clock) : 0;
        EndChannel(channel);
    }

    const ChannelMix mix = MixLevels(channel, frames);
    if (c.dsp != nullptr)
    {
        RenderGenerator(c, mix, dest, frames, first, last);
        return;
    }
    if (c.sound == nullptr)
        return;
    RenderSoundFrames(channel, mix, dest, first, last, pitch);
}

// Mixes count frames of decoded mono or stereo samples from the channel's position on, at
// frame i of dest, and moves the position past them.
static void MixStraightRun(Channel::Impl& c, const Sound::Impl& s, const System::Impl::ChannelMix& mix, double step, float* dest, unsigned i,
    unsigned count)
{
    float* at = dest + static_cast<size_t>(i) * 2;
    float* sendAt = mix.send != nullptr ? mix.send + static_cast<size_t>(i) * 2 : nullptr;
    const float* pcm = s.pcm.data();
    if (s.channels == 1)
        c.position = mix.send != nullptr ? MixDecodedRun<1, true>(pcm, c.position, step, count, at, mix.left, mix.right, sendAt, mix.sendLeft, mix.sendRight)
                                         : MixDecodedRun<1, false>(pcm, c.position, step, count, at, mix.left, mix.right, sendAt, mix.sendLeft, mix.sendRight);
    else
        c.position = mix.send != nullptr ? MixDecodedRun<2, true>(pcm, c.position, step, count, at, mix.left, mix.right, sendAt, mix.sendLeft, mix.sendRight)
                                         : MixDecodedRun<2, false>(pcm, c.position, step, count, at, mix.left, mix.right, sendAt, mix.sendLeft, mix.sendRight);
}

// Brings a position before the start or past the end back into the loop (counting the loop
// once more); false when the sound does not loop and so has ended. index is the position's frame.
static bool WrapIntoLoop(Channel::Impl& c, const Sound::Impl& s, bool loop, unsigned end, unsigned& index)
{
    if (c.position < 0)
    {
        if (!loop)
            return false;
        c.position += end - s.loopStart;
    }
    index = static_cast<unsigned>(c.position);
    if (index >= end && !(s.stream && s.lengthFrames == 0))
    {
        if (!loop)
            return false;
        c.position = s.loopStart + std::fmod(c.position - end, static_cast<double>(end - s.loopStart));
        if (c.loopCount > 0)
            --c.loopCount;
        index = static_cast<unsigned>(c.position);
    }
    return true;
}

// One output frame between two sample frames a and b, at frac of the way, into dest and the send.
static void MixInterpolatedFrame(const float* a, const float* b, float frac, int channels, const System::Impl::ChannelMix mix, float* dest, unsigned i)
{
    float l, r;
    if (channels == 1)
        l = r = a[0] + (b[0] - a[0]) * frac;
    else
    {
        l = a[0] + (b[0] - a[0]) * frac;
        r = a[1] + (b[1] - a[1]) * frac;
    }
    dest[i * 2] += l * mix.left;
    dest[i * 2 + 1] += r * mix.right;
    if (mix.send != nullptr)
    {
        mix.send[i * 2] += l * mix.sendLeft;
        mix.send[i * 2 + 1] += r * mix.sendRight;
    }
}

bool System::Impl::ReadFramePair(Sound::Impl& s, unsigned index, unsigned next, float* a, float* b)
{
    if (!s.stream && index < s.lengthFrames)
    {
        // Decoded samples: read in place.
        const float* frame = &s.pcm[static_cast<size_t>(index) * s.channels];
        const float* following = next < s.lengthFrames ? &s.pcm[static_cast<size_t>(next) * s.channels] : frame;
        a[0] = frame[0];
        b[0] = following[0];
        if (s.channels > 1)
        {
            a[1] = frame[1];
            b[1] = following[1];
        }
        return true;
    }
    if (!SampleFrame(s, index, a))
        return false;
    if (!SampleFrame(s, next, b))
        memcpy(b, a, sizeof(float) * s.channels);
    return true;
}

void System::Impl::RenderSoundFrames(Channel* channel, const ChannelMix& mix, float* dest, unsigned first, unsigned last, float pitch)
{
    Channel::Impl& c = *channel->impl;
    Sound::Impl& s = *c.sound->impl;
    const double step = static_cast<double>(c.frequency) * pitch / sampleRate;
    const bool loop = (c.mode & kModeLoopNormal) && !(c.mode & kModeLoopOff) && c.loopCount != 0 && s.loopEnd > s.loopStart;
    const unsigned end = loop ? s.loopEnd : s.lengthFrames;
    float a[kMaxSoundChannels];
    float b[kMaxSoundChannels];
    // Decoded mono or stereo samples read forward take the straight loop while the next frame
    // lies before the end; the margin of one step covers the rounding of the summed steps. Its
    // frame indices fit 32-bit integers.
    const bool straight = !s.stream && !c.isVirtual && (s.channels == 1 || s.channels == 2) && step > 1e-3 && step < 1e6 && s.lengthFrames < (1u << 31);
    const unsigned limit = std::min(end, s.lengthFrames);
    for (unsigned i = first; i < last; ++i)
    {
        if (straight && c.position >= 0 && c.position + 1 < limit)
        {
            const double room = (static_cast<double>(limit) - 1 - c.position) / step;
            const unsigned run = static_cast<unsigned>(std::min(room, static_cast<double>(last - i)));
            if (run > 1)
            {
                MixStraightRun(c, s, mix, step, dest, i, run - 1);
                i += run - 1;
                if (i >= last)
                    break;
            }
        }
        unsigned index = 0;
        if (!WrapIntoLoop(c, s, loop, end, index))
        {
            EndChannel(channel);
            return;
        }
        unsigned next = index + 1;
        if (next >= end && loop)
            next = s.loopStart;
        if (!ReadFramePair(s, index, next, a, b))
        {
            EndChannel(channel);
            return;
        }
        if (!c.isVirtual)
            MixInterpolatedFrame(a, b, static_cast<float>(c.position - index), s.channels, mix, dest, i);
        c.position += step;
    }
}

// dest += from * gain over distinct buffers, in a loop the compiler can vectorize.
static void AddScaled(float* __restrict dest, const float* __restrict from, float gain, size_t samples)
{
    for (size_t i = 0; i < samples; ++i)
        dest[i] += from[i] * gain;
}

// A unit's input: what the chain brings, scaled by its connection, plus the added connections.
static void TakeInputs(DSP::Impl& d, std::vector<float>& buffer)
{
    const float mix = d.chainIn.impl->mix;
    if (mix != 1.0f)
        for (float& sample : buffer)
            sample *= mix;
    for (DSPConnection* connection : d.addedIn)
    {
        const std::vector<float>& from = connection->impl->input->impl->lastOutput;
        const float addedMix = connection->impl->mix;
        if (from.size() != buffer.size())
            continue;
        if (&from == &buffer)
            for (float& sample : buffer)
                sample += sample * addedMix;
        else
            AddScaled(buffer.data(), from.data(), addedMix, buffer.size());
    }
}

void System::Impl::RenderGroup(ChannelGroup* group, float* dest, unsigned frames, float parentPitch, bool parentPaused)
{
    ChannelGroup::Impl& g = *group->impl;
    // An inactive head stops the whole tree: nothing in it is mixed or advanced.
    if (g.head != nullptr && !g.head->impl->active)
        return;
    const size_t samples = static_cast<size_t>(frames) * kOutputChannels;
    g.buffer.assign(samples, 0.0f);
    const float pitch = parentPitch * g.pitch;
    const bool paused = parentPaused || g.paused;
    if (!paused)
    {
        // Rendering may end channels; the list itself changes only at update.
        for (size_t i = 0; i < g.channels.size(); ++i)
        {
            DSP* attached = g.channels[i]->impl->attached;
            if (attached == nullptr || attached->impl->bypass || !attached->impl->active)
            {
                RenderChannel(g.channels[i], g.buffer.data(), frames, pitch);
                continue;
            }
            // The channel's own unit processes its signal alone.
            DSP::Impl& d = *attached->impl;
            channelIn.assign(samples, 0.0f);
            channelOut.assign(samples, 0.0f);
            RenderChannel(g.channels[i], channelIn.data(), frames, pitch);
            if (d.unit != nullptr)
                d.unit->Process(channelIn.data(), channelOut.data(), frames, kOutputChannels, sampleRate, d.parameters);
            else if (d.description.read != nullptr)
                d.description.read(&d.state, channelIn.data(), channelOut.data(), frames, kOutputChannels, kOutputChannels);
            else
                channelOut = channelIn;
            AddScaled(g.buffer.data(), channelOut.data(), 1.0f, samples);
        }
    }
    for (ChannelGroup* child : g.children)
        RenderGroup(child, g.buffer.data(), frames, pitch, paused);
    if (group == master)
    {
        // Every channel has sent by now: the global reverbs can run before the master chain.
        ProcessReverbs(frames);
        if (g.tail != nullptr && !g.tail->impl->addedIn.empty())
            TakeInputs(*g.tail->impl, g.buffer);
    }
    if (g.tail != nullptr && !g.tail->impl->addedOut.empty())
        g.tail->impl->lastOutput = g.buffer;
    // The chain runs from its tail to its head, the unit nearest the output last.
    for (size_t i = g.dsps.size(); i-- > 0;)
    {
        DSP::Impl& d = *g.dsps[i]->impl;
        TakeInputs(d, g.buffer);
        if (!d.bypass && d.active && (d.unit != nullptr || d.description.read != nullptr))
        {
            // A built-in unit writes every sample; a plugin's read starts from silence.
            if (d.unit != nullptr)
                g.scratch.resize(samples);
            else
                g.scratch.assign(samples, 0.0f);
            if (d.unit != nullptr)
                d.unit->Process(g.buffer.data(), g.scratch.data(), frames, kOutputChannels, sampleRate, d.parameters);
            else
                d.description.read(&d.state, g.buffer.data(), g.scratch.data(), frames, kOutputChannels, kOutputChannels);
            g.buffer.swap(g.scratch);
        }
        if (!d.addedOut.empty())
            d.lastOutput = g.buffer;
    }
    if (g.head != nullptr)
        TakeInputs(*g.head->impl, g.buffer);
    const float gain = g.mute ? 0.0f : g.volume;
    AddScaled(dest, g.buffer.data(), gain, samples);
}

void System::Impl::ProcessReverbs(unsigned frames)
{
    const size_t samples = static_cast<size_t>(frames) * kOutputChannels;
    for (int i = 0; i < kReverbInstances; ++i)
    {
        DSP* reverb = reverbs[i];
        if (reverb == nullptr)
            continue;
        DSP::Impl& d = *reverb->impl;
        std::vector<float>& sends = reverbSends[i];
        sends.resize(samples, 0.0f);
        d.lastOutput.assign(samples, 0.0f);
        if (!d.active)
            continue;
        if (d.bypass)
            d.lastOutput = sends;
        else
            d.unit->Process(sends.data(), d.lastOutput.data(), frames, kOutputChannels, sampleRate, d.parameters);
    }
    reverbsProcessed = true;
}

void System::Impl::MixBlock(float* out, unsigned frames)
{
    if (!initialized || master == nullptr)
    {
        std::fill(out, out + static_cast<size_t>(frames) * kOutputChannels, 0.0f);
        return;
    }
    // Only the most important channels are mixed; the rest run on silently (virtual).
    playing.clear();
    for (Channel* channel : channels)
        if (channel->impl->live && !channel->impl->ended && !channel->impl->paused)
            playing.push_back(channel);
    std::stable_sort(playing.begin(), playing.end(), [](Channel* a, Channel* b) { return a->impl->priority < b->impl->priority; });
    for (size_t i = 0; i < playing.size(); ++i)
        playing[i]->impl->isVirtual = static_cast<int>(i) >= softwareChannels;

    const size_t samples = static_cast<size_t>(frames) * kOutputChannels;
    for (int i = 0; i < kReverbInstances; ++i)
        if (reverbs[i] != nullptr)
            reverbSends[i].assign(samples, 0.0f);
        else
            reverbSends[i].clear();
    reverbsProcessed = false;
    std::fill(out, out + samples, 0.0f);
    RenderGroup(master, out, frames, 1.0f, false);
    if (!reverbsProcessed)
        for (DSP* reverb : reverbs)
            if (reverb != nullptr)
                reverb->impl->lastOutput.assign(samples, 0.0f);
    // The output unit: the master group's output through its connection, plus what else
    // feeds it (the global reverbs not routed into the master group).
    if (outputUnit != nullptr)
    {
        std::vector<float>& mixed = outputUnit->impl->lastOutput;
        mixed.assign(out, out + samples);
        TakeInputs(*outputUnit->impl, mixed);
        std::copy(mixed.begin(), mixed.end(), out);
    }
    clock += frames;
}
}
