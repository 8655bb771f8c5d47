#pragma once

// The mixer's own effect units, each a plug-in definition run by the effect plug-in host on the
// kit's mixer thread: ducking, send, receive, the group faders and the capture sink.

#include "Modules/Audio/Public/AudioPluginHost.h"

#include <array>
#include <cstdint>

struct FaderRecord;

// The ducking compressor's state, made by its create callback.
struct DuckVolumeState
{
    enum Parameter
    {
        kThreshold,
        kRatio,
        kAttackTime,
        kReleaseTime,
        kMakeupGain,
        kKnee,
        kSidechainMix,
        kParameterCount
    };
    float envelope; // smoothed peak power
    float gain;     // linear
    float gainStep;
    float parameters[kParameterCount];
    int32_t countdown; // frames until the next gain computation
};

// What an effect of the runtime keeps; a Send's unit reads its levels from it.
struct RuntimeEffect
{
    plat::audiokit::DSP* dsp = nullptr;
    plat::audiokit::DSPConnection* wetConnection = nullptr; // from the unit to the one after it
    plat::audiokit::DSPConnection* dryConnection = nullptr; // from its input past it
    float wetLevel = 0;                                     // linear; a Send's target send level
    float currentSendLevel = 0;                             // where a Send's ramp stands
    float* sideChainBuffer = nullptr;
};

// A capture tap on a mixer group: what reaches the tap is copied into the buffer until it is
// full; with mute output set the group goes on silent after the tap.
struct MixerSink
{
    std::array<uint32_t, 4> group {}; // the tapped group's GUID
    float* captureBuffer = nullptr;   // none: the sink is finished
    uint32_t capacity = 0;            // samples
    uint32_t written = 0;             // samples
    plat::audiokit::DSP* dsp = nullptr;
    uint8_t muteOutput = 0;
};

enum class MixerUnit
{
    kDuckVolume,
    kReceive,
    kSend,
    kEmbeddedFader,
    kVUFader,
    kSink
};

// The plug-in definition of a unit ("Duck Volume", "Receive", "Send", "EmbeddedFader",
// "VUFader", "Mixer"), to be converted by the host.
AudioEffectDefinition MixerUnitDefinition(MixerUnit unit);

int DuckVolumeCreate(AudioEffectState* state);
int DuckVolumeRelease(AudioEffectState* state);
int DuckVolumeProcess(AudioEffectState* state, float* in, float* out, unsigned length, int inChannels, int outChannels);
int DuckVolumeSetFloatParameter(AudioEffectState* state, int index, float value);
// buffer[0] = the envelope in dB, buffer[1] = the gain in dB, whatever is asked.
int DuckVolumeGetFloatBuffer(AudioEffectState* state, const char* name, float* buffer, int count);
int ReceiveProcess(AudioEffectState* state, float* in, float* out, unsigned length, int inChannels, int outChannels);
int SendProcess(AudioEffectState* state, float* in, float* out, unsigned length, int inChannels, int outChannels);
int FaderUnitProcess(AudioEffectState* state, float* in, float* out, unsigned length, int inChannels, int outChannels);
int MixerSinkProcess(AudioEffectState* state, float* in, float* out, unsigned length, int inChannels, int outChannels);
