#pragma once

// The mixer assets: an audio mixer holds its compiled description and builds from it, on first
// need, the runtime of kit groups, effects and parameters; its groups are named by GUID and
// route audio sources and other mixers into it.

#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/Hash128.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <array>
#include <cstdint>
#include <vector>

namespace plat::audiokit
{
class ChannelGroup;
}
class AudioMixer;
class AudioMixerSnapshot;
struct AudioMixerRuntime;

class AudioMixerGroup : public NamedObject
{
    DECLARE_OBJECT_CLASS(AudioMixerGroup, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioMixerGroup(MemLabelId label, ObjectCreationMode mode);

    AudioMixer* GetAudioMixer() const;
    void SetAudioMixer(AudioMixer* mixer);
    const GUID& GetGroupID() const { return m_GroupID; }
    void SetGroupID(const GUID& id) { m_GroupID = id; }
    std::array<uint32_t, 4> GetGUIDWords() const { return {{m_GroupID.data[0], m_GroupID.data[1], m_GroupID.data[2], m_GroupID.data[3]}}; }

private:
    PPtr<AudioMixer> m_AudioMixer;
    GUID m_GroupID;
};

// A named set of the mixer's parameter values: the snapshot of that index in the mixer's
// description.
class AudioMixerSnapshot : public NamedObject
{
    DECLARE_OBJECT_CLASS(AudioMixerSnapshot, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioMixerSnapshot(MemLabelId label, ObjectCreationMode mode);

    AudioMixer* GetAudioMixer() const;
    void SetAudioMixer(AudioMixer* mixer);
    int GetSnapshotIndex() const { return m_SnapshotIndex; }
    void SetSnapshotIndex(int index) { m_SnapshotIndex = index; }
    // Moves the mixer's parameters to this snapshot over the time in seconds.
    void TransitionTo(float seconds);

private:
    PPtr<AudioMixer> m_AudioMixer;
    int32_t m_SnapshotIndex;
};

class AudioMixer : public NamedObject
{
    DECLARE_OBJECT_CLASS(AudioMixer, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioMixer(MemLabelId label, ObjectCreationMode mode);
    ~AudioMixer() override;

    void PreDestroyCleanup() override;

    // The compiled description as stored; the runtime is built from it on first need.
    void SetMixerConstant(const std::vector<uint8_t>& block);
    const AudioMixerConstant* GetConstant() const { return m_ConstantRead ? &m_Constant : nullptr; }
    AudioMixerRuntime* GetRuntime() const { return m_Runtime; }
    AudioMixerGroup* GetOutputAudioMixerGroup() const;
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);
    int GetStartSnapshotIndex() const { return m_StartSnapshot; }
    void SetStartSnapshotIndex(int index) { m_StartSnapshot = index; }
    void SetSuspendThreshold(float dB) { m_SuspendThreshold = dB; }
    void SetEnableSuspend(bool enable) { m_EnableSuspend = enable; }
    // Mixers that run on unscaled time are updated with the unscaled delta time.
    bool UsesUnscaledTime() const { return m_UpdateMode == 1; }
    void SetUpdateMode(int mode) { m_UpdateMode = mode; }

    // True when the runtime exists or was just built (and routed).
    bool EnsureRuntime();
    // EnsureRuntime, logging that the mixer is not initialized when it fails.
    bool EnsureRuntimeOrLog();
    // One frame of parameter transitions and suspension.
    void Update(float deltaTime);
    // The group's kit channel group, the mute group for a muted one, null for an unknown GUID.
    plat::audiokit::ChannelGroup* GetGroupChannelGroup(const std::array<uint32_t, 4>& guid);
    void ConnectOutput();
    void Reroute();
    // Wakes this mixer and every mixer down its output chain.
    void ResumeMixerChain();
    void ApplyMuteSolo();
    void ApplyBypass();
    void UpdateSinks();
    void ReleaseSinks();
    // Releases the runtime; the next need builds a new one.
    void Cleanup();
    // Moves the parameters to a snapshot over the time in seconds.
    void TransitionToSnapshot(uint32_t snapshot, float seconds);
    // Moves the parameters to the weighted mean of the snapshots' values (weights of 0 and
    // below count for nothing; snapshots of other mixers are left out); nothing without weight.
    void TransitionToSnapshots(const std::vector<AudioMixerSnapshot*>& snapshots, const std::vector<float>& weights, float seconds);

    // The mixer's groups whose path from the master group ("Master/Music") holds the text,
    // compared without case, in group order; every group for an empty text.
    std::vector<AudioMixerGroup*> FindMatchingGroups(const char* subPath);
    // The first of the mixer's snapshots of that name, or null.
    AudioMixerSnapshot* FindSnapshot(const char* name) const;

    // Exposed parameters by name. Set overrides the snapshots until cleared; Get answers the
    // override or the value the snapshots give. False for an unknown name or a mixer that
    // cannot run.
    void SetExposedParameterNames(const std::vector<EngineString>& names);
    bool SetFloat(const char* name, float value);
    bool GetFloat(const char* name, float& value);
    bool ClearFloat(const char* name);

private:
    // Reads the stored block; false (with a message) when it cannot be read.
    bool BuildConstant();
    // The exposed parameter's index, -1 for an unknown name.
    int FindExposedParameter(const char* name) const;

    PPtr<AudioMixerGroup> m_OutputGroup;
    int32_t m_StartSnapshot;
    float m_SuspendThreshold;
    bool m_EnableSuspend;
    int32_t m_UpdateMode;
    dynamic_array<uint8_t> m_MixerConstant = dynamic_array<uint8_t>(kMemAudio);
    // One name per exposed parameter of the description, in its order.
    dynamic_array<EngineString> m_ExposedParameterNames {kMemAudio};
    AudioMixerConstant m_Constant;
    bool m_ConstantRead = false;
    bool m_ConstantFailed = false;
    AudioMixerRuntime* m_Runtime = nullptr;
};

template<class TransferFunction>
void AudioMixerGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AudioMixer, "m_AudioMixer");
    transfer.Transfer(m_GroupID, "m_GroupID");
}

template<class TransferFunction>
void AudioMixerSnapshot::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AudioMixer, "m_AudioMixer");
    transfer.Transfer(m_SnapshotIndex, "m_SnapshotIndex");
}

template<class TransferFunction>
void AudioMixer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_OutputGroup, "m_OutputGroup");
    transfer.Transfer(m_StartSnapshot, "m_StartSnapshot");
    transfer.Transfer(m_SuspendThreshold, "m_SuspendThreshold");
    transfer.Transfer(m_EnableSuspend, "m_EnableSuspend");
    transfer.Align();
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_MixerConstant, "m_MixerConstant");
    transfer.Align();
    transfer.Transfer(m_ExposedParameterNames, "m_ExposedParameterNames");
}
