#pragma once

// The host of audio effect plug-ins: libraries describe each effect with a fixed definition
// record and callbacks; the host turns a definition into a kit DSP description, keeps the
// registry of what the libraries offer and runs instances as kit DSP units.

#include "Platform/AudioKit/AudioKit.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// Sizes a plug-in states in its records; anything else is not a definition we can read.
constexpr uint32_t kAudioEffectDefinitionSize = 100;
constexpr uint32_t kAudioEffectParameterDefinitionSize = 56;
constexpr uint32_t kAudioEffectStateSize = 80;
constexpr uint32_t kAudioEffectApiVersion = 0x10400;

// Definition flags.
enum : uint64_t
{
    kAudioEffectFlagUsesSideData = 1,
    kAudioEffectFlagSpatializer = 2,
    kAudioEffectFlagAmbisonicDecoder = 4,
    kAudioEffectFlagSpatializerAttenuates = 8, // a spatializer that applies the distance gain itself
};

// State flags.
enum : uint32_t
{
    kAudioEffectStateRunning = 1,
    kAudioEffectStatePaused = 2,
    kAudioEffectStateMuted = 4, // the effect's mixer group is muted
    kAudioEffectStateSideData = 8,
};

// What a plug-in callback answers the kit for any non-zero result of its own.
constexpr plat::audiokit::Result kAudioEffectPluginFailed = plat::audiokit::kErrUnsupported;

// The process-wide clock the master unit advances and every plug-in state points to. The main
// thread sets it each frame while the mixer thread reads it and advances the counter.
struct AudioEffectClock
{
    std::atomic<uint64_t> sampleCounter {0};
    std::atomic<uint32_t> sampleRate {0};
    std::atomic<uint32_t> blockLength {0};
    std::atomic<uint64_t> dspClock {0};
    std::atomic<uint32_t> stateBits {0};
};
AudioEffectClock& GetAudioEffectClock();

struct AudioEffectState;
struct AudioEffectRecord;

struct AudioEffectParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float minimum;
    float maximum;
    float defaultValue;
    float displayScale;
    float displayExponent;
};

using AudioEffectCallback = int (*)(AudioEffectState* state);
using AudioEffectProcessCallback = int (*)(AudioEffectState* state, float* in, float* out, unsigned length, int inChannels, int outChannels);
using AudioEffectSetPositionCallback = int (*)(AudioEffectState* state, unsigned position);
using AudioEffectSetFloatParameterCallback = int (*)(AudioEffectState* state, int index, float value);
using AudioEffectGetFloatParameterCallback = int (*)(AudioEffectState* state, int index, float* value, char* valueText);
using AudioEffectGetFloatBufferCallback = int (*)(AudioEffectState* state, const char* name, float* buffer, int length);

struct AudioEffectDefinition
{
    uint32_t structSize;
    uint32_t parameterStructSize;
    uint32_t apiVersion;
    uint32_t pluginVersion;
    uint32_t channels;
    uint32_t numParameters;
    uint64_t flags;
    char name[32];
    AudioEffectCallback create;
    AudioEffectCallback release;
    AudioEffectCallback reset;
    AudioEffectProcessCallback process;
    AudioEffectSetPositionCallback setPosition;
    AudioEffectParameterDefinition* parameterDefinitions;
    AudioEffectSetFloatParameterCallback setFloatParameter;
    AudioEffectGetFloatParameterCallback getFloatParameter;
    AudioEffectGetFloatBufferCallback getFloatBuffer; // not called by the host
};

// A plug-in's own distance gain: 0 means success and fills attenuationOut.
using AudioDistanceAttenuationCallback = int (*)(struct AudioEffectState* state, float distanceIn, float attenuationIn, float* attenuationOut);

// Filled by the source feeding the spatializer; the callback is the plug-in's to set.
struct AudioSpatializerData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float reverbZoneMix;
    float spread;
    float stereoPan;
    AudioDistanceAttenuationCallback distanceAttenuationCallback;
};

// The ambisonic decoder's record: the spatializer's fields and the output channel count. The
// source owns it and hands it to the decoder as its host data; the callback is the plug-in's.
struct AudioAmbisonicData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float reverbZoneMix;
    float spread;
    float stereoPan;
    AudioDistanceAttenuationCallback distanceAttenuationCallback;
    int32_t outputChannelCount;
};

struct AudioEffectState
{
    uint32_t structSize;
    void* hostData;
    void* sideData;
    AudioEffectClock* clock;
    uint32_t flags;
    uint32_t apiVersion;
    uint32_t sampleRate;
    uint32_t blockLength;
    uint64_t currentPosition;
    AudioSpatializerData* spatializerData;
    void* effectData; // the plug-in's own
    // Host side.
    AudioEffectRecord* record;
    plat::audiokit::DSP* dsp;
    uint64_t previousPosition;
};

struct AudioEffectKitParameter
{
    float minimum;
    float maximum;
    float defaultValue;
    char name[16];
    char label[16];
    std::string description;
};

struct AudioEffectRecord
{
    plat::audiokit::DspDescription description;
    int kitDspType = -1; // >= 0: the record wraps a kit DSP type instead of a definition
    AudioEffectDefinition definition {};
    std::string name;
    std::vector<AudioEffectParameterDefinition> parameters;
    std::vector<AudioEffectKitParameter> kitParameters;
    int referenceCount = 1;
    bool offered = false;
};

// Turns a definition into a record; null when the definition cannot be read.
AudioEffectRecord* ConvertEffectDefinition(const AudioEffectDefinition* definition);
void RetainEffectRecord(AudioEffectRecord* record);
void ReleaseEffectRecord(AudioEffectRecord* record);

// The engine's list of audio plug-in libraries: each hands out its definitions.
using AudioPluginDefinitionsCallback = int (*)(AudioEffectDefinition*** definitions);
void RegisterAudioPluginLibrary(AudioPluginDefinitionsCallback callback);
void UnregisterAudioPluginLibrary(AudioPluginDefinitionsCallback callback);

class AudioEffectRegistry
{
public:
    AudioEffectRegistry() = default;
    AudioEffectRegistry(const AudioEffectRegistry&) = delete;
    AudioEffectRegistry& operator=(const AudioEffectRegistry&) = delete;
    ~AudioEffectRegistry() { Clear(); }

    // Brings the registry up to what the libraries offer now; nothing when audio is disabled.
    AudioEffectRecord** GetEffectPlugins(bool disableAudio, unsigned* count);
    void GetEffectPluginsWithFlags(uint64_t flags, std::vector<AudioEffectRecord*>& out) const;
    void AddKitDspType(int type, const char* name);
    AudioEffectRecord* FindByName(const std::string& name, uint64_t roleFlag) const;
    void Clear();

private:
    std::vector<AudioEffectRecord*> m_Records;
};

// A kit DSP unit for the record; null on failure. spatializerData, when given, receives the
// instance's spatializer data (null when it has none).
plat::audiokit::DSP* CreateEffectInstance(AudioEffectRecord* record, plat::audiokit::System* system, void* hostData, void* sideData, void* owner, AudioSpatializerData** spatializerData);
