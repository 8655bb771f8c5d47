#pragma once

#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Modules/Audio/Public/mixer/AudioMixerEffects.h"
#include "Platform/AudioKit/AudioKit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// A group's gain stage and level tracking, read by its fader unit on the kit's mixer thread.
struct FaderRecord
{
    enum Flags
    {
        kFader = 1,
        kMeter = 2,
        kLevel = 4
    };
    struct ChannelMeter
    {
        float peak = 0, peakHold = 0, rms = 0, rmsHold = 0;
        int32_t peakHoldCounter = 0, rmsHoldCounter = 0;
    };
    float targetGain = 0;
    float currentGain = 0;
    float levelCoefficient = 0;
    float peakDecay = 0;
    float holdRelease = 0;
    float treeLevel = 0;
    int32_t holdSamples = 0;
    uint32_t flags = 0;
    int32_t countdown = 0;
    ChannelMeter meters[8];
    float maxPeak = 0, maxPeakHold = 0, maxRms = 0, maxRmsHold = 0;
};

// The per-step factor that closes the fraction p of a gap in t steps (1 when t <= 0).
float SmoothingCoefficient(float p, float t);
void InitFaderRecord(FaderRecord& record, float sampleRate);
// Applies the record's gain (ramped over the block) and tracks meters and the tree level.
void FaderProcess(FaderRecord& record, const float* in, float* out, unsigned length, int channels);
// The linear gain of a level in dB: 0 at -80 dB or less.
float MixerDecibelsToGain(float dB);
// A parameter between a and b at progress t by transition type (0 for an unknown type).
float MixerTransitionValue(uint32_t type, float a, float b, float t);

// What a mixer builds in the kit from its constant: a channel group per mixer group (group 0
// the master), their effects and fader units, and the parameters that snapshots drive.
struct AudioMixerRuntime
{
    using Effect = RuntimeEffect;
    const AudioMixerConstant* constant = nullptr;
    std::vector<plat::audiokit::ChannelGroup*> groups;
    std::vector<plat::audiokit::DSP*> meterUnits;
    // Read by the fader units on the mixer thread: never reallocated while the runtime lives.
    std::unique_ptr<FaderRecord[]> groupFaders;
    std::unique_ptr<FaderRecord[]> embeddedFaders;
    std::vector<Effect> effects; // sized once: the Send units point into it
    // One block of every channel for each effect that is a side-chain target.
    std::unique_ptr<float[]> sideChainMemory;
    // Each sink's unit points at it: held by pointer so the list may change.
    std::vector<std::unique_ptr<MixerSink>> sinks;
    std::vector<float> startValues;
    std::vector<float> currentValues;
    std::vector<float> appliedValues;
    std::vector<uint8_t> changed;
    std::vector<float> exposedOverrides;
    float progress = 1;
    float transitionTime = 0;
    // A target set directly (a blend of snapshots) instead of a snapshot.
    std::vector<float> customTargets;
    bool customTargetInUse = false;
    uint32_t targetSnapshot = 0;
    std::vector<uint8_t> groupMuted;
    int sampleRate = 48000;
    plat::audiokit::ChannelGroup* muteGroup = nullptr;
};

// Null when the kit cannot make the groups; kit failures of single units are printed and the
// step goes on.
// With enable suspend the master's fader tracks the tree level, so an idle mixer can suspend.
AudioMixerRuntime* CreateAudioMixerRuntime(const AudioMixerConstant& constant, plat::audiokit::System* system, int startSnapshot, bool enableSuspend = false);
// One frame of transitions; then the mixer wakes while anything plays in its tree, and
// suspends once its level (as power) is below the suspend level a second after it last played.
void UpdateAudioMixerRuntime(AudioMixerRuntime& runtime, float deltaTime, float suspendLevel = 0.0f);
// Stops (or restarts) the processing of the whole tree through the master group's head.
void SetMixerSuspended(AudioMixerRuntime& runtime, bool suspended);
// True when a channel plays in the group or any group below it.
bool IsGroupPlaying(plat::audiokit::ChannelGroup* group);
// The suspend level for a threshold in dB: a power, 0 when suspension is off.
float MixerSuspendLevel(float thresholdDecibels, bool enableSuspend);
void DestroyAudioMixerRuntime(AudioMixerRuntime* runtime, plat::audiokit::System* system);
// The group's channel group, the mute group for a muted one, null for an unknown GUID.
plat::audiokit::ChannelGroup* GetRuntimeGroupChannelGroup(const AudioMixerRuntime& runtime, const std::array<uint32_t, 4>& guid);
// Builds the units of sinks added to the runtime and drops the finished ones (no capture
// buffer); the runtime's sinks are released with it.
void UpdateMixerSinks(AudioMixerRuntime& runtime, plat::audiokit::System* system);
void ReleaseMixerSinks(AudioMixerRuntime& runtime);
// Parents the master group under the given group.
void ConnectRuntimeOutput(AudioMixerRuntime& runtime, plat::audiokit::ChannelGroup* parent);
// Applies the groups' mute and solo flags: with any solo, groups outside soloed subtrees (and
// the master) are muted; otherwise groups under a muted one.
void ApplyRuntimeMuteSolo(AudioMixerRuntime& runtime);
void UpdateEffectBypass(AudioMixerRuntime& runtime);
// The group's muted flag; its plug-in effects see it in their state flags.
void SetGroupMuted(AudioMixerRuntime& runtime, size_t group, bool muted);
// Starts a transition from the current values to a snapshot over the time in seconds.
void TransitionToSnapshot(AudioMixerRuntime& runtime, uint32_t snapshot, float seconds);
// Starts a linear transition from the current values to one target per parameter (ignored
// unless it gives every parameter one).
void TransitionToCustomTarget(AudioMixerRuntime& runtime, const std::vector<float>& targets, float seconds);
// The value an exposed parameter has: its override, else the parameter's current value.
float GetExposedParameter(const AudioMixerRuntime& runtime, uint32_t exposedIndex);
// Overrides an exposed parameter; -infinity hands it back to the snapshots.
void SetExposedParameter(AudioMixerRuntime& runtime, uint32_t exposedIndex, float value);
