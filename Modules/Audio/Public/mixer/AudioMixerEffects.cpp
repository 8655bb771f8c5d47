/*
 * Runs the mixer's built-in units as plug-in callbacks over blocks of interleaved float samples.
 * MixerUnitDefinition packs the callbacks into a definition, and each process callback finds its
 * data through the AudioEffectState it is handed: the ducker in effectData, which DuckVolumeCreate
 * must have filled first, the others in hostData or sideData. A send adds its input to a side
 * buffer that a receive or ducker reads, so the send has to run earlier to be heard in the same
 * block. Apart from the ducker, a unit that lacks its data passes the block through unchanged.
 */
#include "Modules/Audio/Public/mixer/AudioMixerEffects.h"

#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Rows follow the order of DuckVolumeState::Parameter, because creation and the setter use the
// same index; a row moved without its enumerator would take another parameter's default. The
// numbers are minimum, maximum, default, display scale and display exponent.
AudioEffectParameterDefinition g_DuckVolumeParameters[DuckVolumeState::kParameterCount] = {
    {"Threshold", "dB", "Sidechain threshold above which ducking is applied", -80.0f, 0.0f, -10.0f, 1.0f, 1.0f},
    {"Ratio", "%", "Ducking ratio", 0.2f, 10.0f, 2.0f, 1.0f, 1.0f},
    {"Attack Time", "s", "Attack time for sidechain level detector", 0.0f, 10.0f, 0.1f, 1.0f, 3.0f},
    {"Release Time", "s", "Release time for sidechain level detector", 0.0f, 10.0f, 0.3f, 1.0f, 3.0f},
    {"Make-up Gain", "dB", "Make-up gain", -80.0f, 40.0f, 0.0f, 1.0f, 1.0f},
    {"Knee", "dB", "Sharpness of compression curve knee", 0.0f, 50.0f, 10.0f, 1.0f, 1.0f},
    {"Sidechain Mix", "%", "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal.", 0.0f, 1.0f, 1.0f, 100.0f, 1.0f},
};

AudioEffectDefinition BaseDefinition(const char* name, uint64_t flags, AudioEffectProcessCallback process)
{
    // Zeroed first, so callbacks and parameter fields that a unit does not set stay null or 0.
    AudioEffectDefinition definition {};
    definition.structSize = kAudioEffectDefinitionSize;
    definition.parameterStructSize = kAudioEffectParameterDefinitionSize;
    definition.apiVersion = kAudioEffectApiVersion;
    definition.flags = flags;
    std::snprintf(definition.name, sizeof(definition.name), "%s", name);
    definition.process = process;
    return definition;
}

// The factor that closes 99% of a gap in the given number of frames (1 for none).
float DetectorFactor(float frames)
{
    // Each step leaves 0.01^(1/frames) of the gap: for 2 frames the factor is 0.9, and the gap
    // shrinks to 0.1 and then 0.01. The other branch avoids a division by zero and makes the
    // detector jump at once.
    return frames > 0 ? 1.0f - std::pow(0.01f, 1.0f / frames) : 1.0f;
}

void CopyBlock(const float* in, float* out, size_t samples)
{
    // memcpy must not be given overlapping ranges, and with one buffer for both there is nothing
    // to move.
    if (in != out)
        std::memcpy(out, in, sizeof(float) * samples);
}
} // namespace

AudioEffectDefinition MixerUnitDefinition(MixerUnit unit)
{
    switch (unit)
    {
    case MixerUnit::kDuckVolume:
    {
        AudioEffectDefinition definition = BaseDefinition("Duck Volume", kAudioEffectFlagUsesSideData, &DuckVolumeProcess);
        definition.numParameters = DuckVolumeState::kParameterCount;
        definition.parameterDefinitions = g_DuckVolumeParameters;
        definition.create = &DuckVolumeCreate;
        definition.release = &DuckVolumeRelease;
        definition.setFloatParameter = &DuckVolumeSetFloatParameter;
        definition.getFloatBuffer = &DuckVolumeGetFloatBuffer;
        return definition;
    }
    // The units that listen to side data carry the flag; a send, which writes into it, does not.
    case MixerUnit::kReceive: return BaseDefinition("Receive", kAudioEffectFlagUsesSideData, &ReceiveProcess);
    case MixerUnit::kSend: return BaseDefinition("Send", 0, &SendProcess);
    case MixerUnit::kEmbeddedFader: return BaseDefinition("EmbeddedFader", 0, &FaderUnitProcess);
    case MixerUnit::kVUFader: return BaseDefinition("VUFader", 0, &FaderUnitProcess);
    case MixerUnit::kSink: return BaseDefinition("Mixer", 0, &MixerSinkProcess);
    }
    // Reached only with a value outside the enumeration; the result has no process callback.
    return AudioEffectDefinition {};
}

int DuckVolumeCreate(AudioEffectState* state)
{
    // Envelope, gain and countdown start at 0, so the first frame computes a target at once and
    // the output fades in from silence over 8 frames.
    DuckVolumeState* duck = new DuckVolumeState {};
    // A unit whose parameters the mixer does not set works at the defaults instead of dividing
    // by a zero ratio.
    for (int i = 0; i < DuckVolumeState::kParameterCount; ++i)
        duck->parameters[i] = g_DuckVolumeParameters[i].defaultValue;
    state->effectData = duck;
    return 0;
}

int DuckVolumeRelease(AudioEffectState* state)
{
    delete static_cast<DuckVolumeState*>(state->effectData);
    // With the pointer cleared, a repeated release deletes null, which does nothing.
    state->effectData = nullptr;
    return 0;
}

int DuckVolumeProcess(AudioEffectState* state, float* in, float* out, unsigned length, int inChannels, int)
{
    DuckVolumeState& d = *static_cast<DuckVolumeState*>(state->effectData);
    const float* side = static_cast<const float*>(state->sideData);
    const int n = std::max(inChannels, 0);
    const float rate = static_cast<float>(state->sampleRate);
    const float* p = d.parameters;
    // The times count samples of every channel, although the factors are applied once a frame.
    const float attack = DetectorFactor(p[DuckVolumeState::kAttackTime] * rate * static_cast<float>(n));
    const float release = DetectorFactor(p[DuckVolumeState::kReleaseTime] * rate * static_cast<float>(n));
    const float makeup = std::pow(10.0f, p[DuckVolumeState::kMakeupGain] / 20.0f);
    // The reciprocal of the threshold as a power, so the envelope times this is 1 at the
    // threshold: -20 dB gives 100, and a power of 0.01 lands on 1.
    const float threshold = std::pow(10.0f, -p[DuckVolumeState::kThreshold] / 10.0f);
    const float knee = p[DuckVolumeState::kKnee];
    const float kneeLow = std::pow(10.0f, -knee / 10.0f);
    const float kneeHigh = std::pow(10.0f, knee / 10.0f);
    // The 0.5 turns power into amplitude. Ratio 2 gives -0.25, so 20 dB over the threshold (x =
    // 100) yields 0.316, or -10 dB.
    const float slope = (1.0f / p[DuckVolumeState::kRatio] - 1.0f) * 0.5f;
    // Makes the knee's parabola meet the straight curve: at kneeHigh, over is 2 x knee and the
    // exponent becomes slope x knee / 10, the same as kneeHigh to the power slope. With a knee of
    // 0 both limits are 1 and the middle branch is never taken.
    const float kneeScale = slope * 0.025f / (knee > 0 ? knee : 1.0f);
    const float mix = p[DuckVolumeState::kSidechainMix];
    for (unsigned frame = 0; frame < length; ++frame)
    {
        const size_t at = static_cast<size_t>(frame) * n;
        // The floor keeps the envelope above zero in silence, so its logarithm stays finite.
        float power = 1e-11f;
        for (int c = 0; c < n; ++c)
        {
            const float x = in[at + c];
            const float detected = side != nullptr ? x + (side[at + c] - x) * mix : x;
            // The loudest channel drives one gain for all channels, which keeps their balance.
            power = std::max(power, detected * detected);
        }
        d.envelope += (power - d.envelope) * (power > d.envelope ? attack : release) + 1e-16f;
        // A computation also takes the first step; counts 8 down to 2 take the other seven, and 1
        // computes again. The count survives the end of a block.
        if (d.countdown >= 2)
        {
            --d.countdown;
            d.gain += d.gainStep;
        }
        else
        {
            const float x = d.envelope * threshold;
            float target;
            if (x < kneeLow)
                target = makeup;
            else if (x < kneeHigh)
            {
                const float over = 10.0f * std::log10(x) + knee;
                target = makeup * std::pow(10.0f, kneeScale * over * over);
            }
            else
                target = makeup * std::pow(x, slope);
            // A new gain is reached linearly over the next 8 frames.
            d.gainStep = (target - d.gain) / 8.0f;
            d.gain += d.gainStep;
            d.countdown = 8;
        }
        for (int c = 0; c < n; ++c)
            out[at + c] = in[at + c] * d.gain;
    }
    return 0;
}

int DuckVolumeSetFloatParameter(AudioEffectState* state, int index, float value)
{
    // An index outside the table is ignored and still reported as success; values are stored
    // without clamping.
    if (index >= 0 && index < DuckVolumeState::kParameterCount)
        static_cast<DuckVolumeState*>(state->effectData)->parameters[index] = value;
    return 0;
}

int DuckVolumeGetFloatBuffer(AudioEffectState* state, const char*, float* buffer, int)
{
    const DuckVolumeState& d = *static_cast<const DuckVolumeState*>(state->effectData);
    // The envelope is a power and the gain an amplitude, hence 10 and 20: an envelope of 0.25 and
    // a gain of 0.5 both read about -6 dB.
    buffer[0] = 10.0f * std::log10(d.envelope);
    buffer[1] = 20.0f * std::log10(d.gain);
    return 0;
}

int ReceiveProcess(AudioEffectState* state, float* in, float* out, unsigned length, int inChannels, int)
{
    const float* side = static_cast<const float*>(state->sideData);
    const size_t samples = static_cast<size_t>(length) * static_cast<size_t>(std::max(inChannels, 0));
    if (side == nullptr)
    {
        CopyBlock(in, out, samples);
        return 0;
    }
    for (size_t i = 0; i < samples; ++i)
        out[i] = in[i] + side[i];
    return 0;
}

int SendProcess(AudioEffectState* state, float* in, float* out, unsigned length, int inChannels, int)
{
    RuntimeEffect* effect = static_cast<RuntimeEffect*>(state->hostData);
    float* side = static_cast<float*>(state->sideData);
    const size_t samples = static_cast<size_t>(length) * static_cast<size_t>(std::max(inChannels, 0));
    if (effect == nullptr || side == nullptr || samples == 0)
    {
        CopyBlock(in, out, samples);
        return 0;
    }
    // The level is read once a block: a change from the main thread counts from the next one.
    float current = effect->currentSendLevel;
    // The ramp moves per sample, not per frame: from 0 to 0.5 over 1024 stereo frames it adds 0.5
    // / 2048 each time. The early return above keeps samples from being 0 here.
    const float step = (effect->wetLevel - current) / static_cast<float>(samples);
    for (size_t i = 0; i < samples; ++i)
    {
        // Read before out is written, so the unit also works in place.
        const float x = in[i];
        out[i] = x;
        side[i] += x * current;
        current += step;
    }
    effect->currentSendLevel = current;
    return 0;
}

int FaderUnitProcess(AudioEffectState* state, float* in, float* out, unsigned length, int, int outChannels)
{
    FaderRecord* record = static_cast<FaderRecord*>(state->hostData);
    if (record != nullptr)
        FaderProcess(*record, in, out, length, outChannels);
    else
        CopyBlock(in, out, static_cast<size_t>(length) * static_cast<size_t>(std::max(outChannels, 0)));
    return 0;
}

int MixerSinkProcess(AudioEffectState* state, float* in, float* out, unsigned length, int inChannels, int)
{
    MixerSink* sink = static_cast<MixerSink*>(state->hostData);
    const size_t samples = static_cast<size_t>(length) * static_cast<size_t>(std::max(inChannels, 0));
    if (sink == nullptr)
    {
        CopyBlock(in, out, samples);
        return 0;
    }
    // The capture comes before the muting, which would wipe the input when both buffers are the
    // same. A block that no longer fits is cut: with room for 6 samples, blocks of 4 store 4, then
    // 2, then none.
    if (sink->captureBuffer != nullptr && sink->written < sink->capacity)
    {
        const size_t copied = std::min(samples, static_cast<size_t>(sink->capacity - sink->written));
        std::memcpy(sink->captureBuffer + sink->written, in, sizeof(float) * copied);
        sink->written += static_cast<uint32_t>(copied);
    }
    if (sink->muteOutput != 0)
        std::fill(out, out + samples, 0.0f);
    else
        CopyBlock(in, out, samples);
    return 0;
}
