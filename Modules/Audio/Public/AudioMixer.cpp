/*
 * Turns a mixer's stored block into a description, builds a runtime from it on demand, and passes
 * parameter, routing, mute and suspension requests to that runtime. The path runs from
 * SetMixerConstant through BuildConstant to EnsureRuntime; calls such as Update, ConnectOutput and
 * SetFloat go through it, so no separate start call is needed. Mixers chain through their output
 * group, and connecting one can build the next. Groups and snapshots point to their mixer, which
 * keeps no list of them: lookups scan the loaded objects instead. m_Runtime is the shared state
 * that routing, muting and teardown test before they act.
 */
#include "Modules/Audio/Public/AudioMixer.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <string>

IMPLEMENT_OBJECT_CLASS(AudioMixerGroup)
IMPLEMENT_OBJECT_SERIALIZE(AudioMixerGroup)
IMPLEMENT_OBJECT_CLASS(AudioMixerSnapshot)
IMPLEMENT_OBJECT_SERIALIZE(AudioMixerSnapshot)
IMPLEMENT_OBJECT_CLASS(AudioMixer)
IMPLEMENT_OBJECT_SERIALIZE(AudioMixer)

namespace
{
// The audio manager while audio runs: mixers do nothing without it.
AudioManager* RunningMixerAudio()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr ? manager : nullptr;
}

void LogNotInitialized()
{
    LogString("Mixer is not initialized", 0, "", __LINE__, kLogModeError);
}

std::string Lowered(const char* text)
{
    // Null reads as empty text, so callers can pass their argument on unchecked.
    std::string lowered(text != nullptr ? text : "");
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

// The loaded objects of the type that belong to the mixer.
template<class T>
std::vector<T*> ObjectsOfMixer(const AudioMixer* mixer)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<T>(), objects, true);
    std::vector<T*> found;
    // The query is by type, which is what makes the static_cast valid. Results keep the order of
    // the query, so callers that need a fixed order must sort.
    for (Object* object : objects)
        if (static_cast<T*>(object)->GetAudioMixer() == mixer)
            found.push_back(static_cast<T*>(object));
    return found;
}
}

// ---- AudioMixerGroup ----

void AudioMixerGroup::RegisterClass()
{
    RegisterObjectClass<AudioMixerGroup>(3201, "AudioMixerGroup");
}

AudioMixerGroup::AudioMixerGroup(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_GroupID {{0, 0, 0, 0}}
{
}

AudioMixer* AudioMixerGroup::GetAudioMixer() const
{
    return m_AudioMixer;
}

void AudioMixerGroup::SetAudioMixer(AudioMixer* mixer)
{
    m_AudioMixer = PPtr<AudioMixer>(mixer);
}

// ---- AudioMixerSnapshot ----

void AudioMixerSnapshot::RegisterClass()
{
    RegisterObjectClass<AudioMixerSnapshot>(3202, "AudioMixerSnapshot");
}

AudioMixerSnapshot::AudioMixerSnapshot(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_SnapshotIndex(0)
{
}

AudioMixer* AudioMixerSnapshot::GetAudioMixer() const
{
    return m_AudioMixer;
}

void AudioMixerSnapshot::SetAudioMixer(AudioMixer* mixer)
{
    m_AudioMixer = PPtr<AudioMixer>(mixer);
}

void AudioMixerSnapshot::TransitionTo(float seconds)
{
    // A negative index is dropped here because the cast to uint32_t would turn -1 into 4294967295.
    if (AudioMixer* mixer = GetAudioMixer(); mixer != nullptr && m_SnapshotIndex >= 0)
        mixer->TransitionToSnapshot(static_cast<uint32_t>(m_SnapshotIndex), seconds);
}

// ---- AudioMixer ----

void AudioMixer::RegisterClass()
{
    RegisterObjectClass<AudioMixer>(3200, "AudioMixer");
}

AudioMixer::AudioMixer(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_StartSnapshot(0)
    , m_SuspendThreshold(-80.0f)
    , m_EnableSuspend(false)
    , m_UpdateMode(0)
{
}

AudioMixer::~AudioMixer()
{
    Cleanup();
}

void AudioMixer::PreDestroyCleanup()
{
    // The runtime goes before the base class tears down. The destructor calls Cleanup again, which
    // then finds m_Runtime null and returns.
    Cleanup();
    Super::PreDestroyCleanup();
}

void AudioMixer::SetMixerConstant(const std::vector<uint8_t>& block)
{
    // The runtime was built from the old description, so it is released before the block is
    // replaced. Clearing both flags makes the next BuildConstant read the new block, even if the
    // old one had failed.
    Cleanup();
    m_MixerConstant.assign(block.begin(), block.end());
    m_ConstantRead = false;
    m_ConstantFailed = false;
}

AudioMixerGroup* AudioMixer::GetOutputAudioMixerGroup() const
{
    return m_OutputGroup;
}

void AudioMixer::SetOutputAudioMixerGroup(AudioMixerGroup* group)
{
    // Only stores the reference: a runtime that already exists keeps its present connection until
    // ConnectOutput or Reroute runs.
    m_OutputGroup = PPtr<AudioMixerGroup>(group);
}

bool AudioMixer::BuildConstant()
{
    // Both outcomes are remembered, so the block is parsed at most once per SetMixerConstant
    // however often callers ask.
    if (m_ConstantRead)
        return true;
    if (m_ConstantFailed)
        return false;
    std::string error;
    if (!ReadAudioMixerConstant(m_MixerConstant.data(), m_MixerConstant.size(), m_Constant, &error))
    {
        // Told once: the block does not change until it is set again.
        m_ConstantFailed = true;
        LogString(Format("The mixer %s cannot be read: %s", GetName(), error.c_str()).c_str(), 0, "", __LINE__, kLogModeError, GetInstanceID());
        return false;
    }
    m_ConstantRead = true;
    return true;
}

bool AudioMixer::EnsureRuntime()
{
    if (m_Runtime != nullptr)
        return true;
    AudioManager* manager = RunningMixerAudio();
    if (manager == nullptr || !BuildConstant())
        return false;
    // The start snapshot is read only here, so changing it later has no effect until Cleanup and a
    // new build. A null result is not remembered, unlike an unreadable block: the next call tries
    // again.
    m_Runtime = CreateAudioMixerRuntime(m_Constant, manager->GetFMODSystem(), m_StartSnapshot, m_EnableSuspend);
    if (m_Runtime == nullptr)
        return false;
    manager->AddMixer(this);
    // These steps need m_Runtime already set. ApplyMuteSolo ends in Reroute and ConnectOutput,
    // which call back into EnsureRuntime; the early return at its top is what stops that from
    // recursing into a second build.
    UpdateSinks();
    ApplyMuteSolo();
    ApplyBypass();
    return true;
}

bool AudioMixer::EnsureRuntimeOrLog()
{
    // Callers here test RunningMixerAudio first, so disabled audio stays silent and the message is
    // left for a block that cannot be read or a runtime that could not be created. It is logged on
    // every failed call, not once.
    if (EnsureRuntime())
        return true;
    LogNotInitialized();
    return false;
}

void AudioMixer::Update(float deltaTime)
{
    if (RunningMixerAudio() == nullptr)
        return;
    if (!EnsureRuntimeOrLog())
        return;
    // The suspend level is worked out on each update, so a new threshold applies from the next one
    // without a rebuild.
    UpdateAudioMixerRuntime(*m_Runtime, deltaTime, MixerSuspendLevel(m_SuspendThreshold, m_EnableSuspend));
}

plat::audiokit::ChannelGroup* AudioMixer::GetGroupChannelGroup(const std::array<uint32_t, 4>& guid)
{
    if (RunningMixerAudio() == nullptr)
        return nullptr;
    if (!EnsureRuntimeOrLog())
        return nullptr;
    return GetRuntimeGroupChannelGroup(*m_Runtime, guid);
}

void AudioMixer::ConnectOutput()
{
    AudioManager* manager = RunningMixerAudio();
    if (manager == nullptr)
        return;
    if (!EnsureRuntimeOrLog())
        return;
    // The manager's group is the fallback: it stays the target when no output is set, and also,
    // with a warning, when the output group cannot be resolved. Asking the output mixer for its
    // group builds that mixer's runtime if needed.
    plat::audiokit::ChannelGroup* target = manager->GetChannelGroup_FX_UseVolume();
    AudioMixerGroup* output = GetOutputAudioMixerGroup();
    AudioMixer* outputMixer = output != nullptr ? output->GetAudioMixer() : nullptr;
    if (output != nullptr)
    {
        // A mixer never feeds itself: that would put its master group under its own tree.
        plat::audiokit::ChannelGroup* group = outputMixer != nullptr && outputMixer != this ? outputMixer->GetGroupChannelGroup(output->GetGUIDWords()) : nullptr;
        if (group != nullptr)
            target = group;
        else
            LogString(Format("Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.", GetName()).c_str(), 0, "", __LINE__, kLogModeWarning, GetInstanceID());
    }
    ConnectRuntimeOutput(*m_Runtime, target);
}

void AudioMixer::Reroute()
{
    AudioManager* manager = RunningMixerAudio();
    if (manager == nullptr)
        return;
    if (!EnsureRuntimeOrLog())
        return;
    // This mixer's own output is connected before whatever depends on it is rerouted.
    ConnectOutput();
    manager->RerouteMixerDependents(this);
}

void AudioMixer::ResumeMixerChain()
{
    if (RunningMixerAudio() == nullptr)
        return;
    // Bounded: a chain that loops back stops once every mixer was visited.
    std::vector<AudioMixer*> visited;
    for (AudioMixer* mixer = this; mixer != nullptr && std::find(visited.begin(), visited.end(), mixer) == visited.end();)
    {
        visited.push_back(mixer);
        // A mixer that cannot be built ends the walk; those resumed before it stay resumed and
        // those after it are not touched.
        if (!mixer->EnsureRuntimeOrLog())
            return;
        SetMixerSuspended(*mixer->m_Runtime, false);
        AudioMixerGroup* output = mixer->GetOutputAudioMixerGroup();
        mixer = output != nullptr ? output->GetAudioMixer() : nullptr;
    }
}

void AudioMixer::ApplyMuteSolo()
{
    if (m_Runtime == nullptr)
        return;
    // Muting can change which channel group GetGroupChannelGroup returns, so existing connections
    // have to be made again, first in the output mixer and then here. A mixer that outputs to
    // itself is skipped in the first step, as its own Reroute follows anyway.
    ApplyRuntimeMuteSolo(*m_Runtime);
    if (AudioMixerGroup* output = GetOutputAudioMixerGroup())
        if (AudioMixer* outputMixer = output->GetAudioMixer(); outputMixer != nullptr && outputMixer != this)
            outputMixer->Reroute();
    Reroute();
}

void AudioMixer::ApplyBypass()
{
    if (m_Runtime != nullptr)
        UpdateEffectBypass(*m_Runtime);
}

void AudioMixer::UpdateSinks()
{
    AudioManager* manager = RunningMixerAudio();
    if (manager == nullptr || m_Runtime == nullptr)
        return;
    UpdateMixerSinks(*m_Runtime, manager->GetFMODSystem());
}

void AudioMixer::ReleaseSinks()
{
    if (m_Runtime != nullptr)
        ReleaseMixerSinks(*m_Runtime);
}

void AudioMixer::Cleanup()
{
    if (m_Runtime == nullptr)
        return;
    // Takes the manager directly rather than through RunningMixerAudio, so a runtime is still
    // destroyed after audio was disabled. Sinks are released first because ReleaseSinks does
    // nothing once m_Runtime is null.
    AudioManager* manager = GetAudioManagerPtr();
    ReleaseSinks();
    DestroyAudioMixerRuntime(m_Runtime, manager != nullptr ? manager->GetFMODSystem() : nullptr);
    m_Runtime = nullptr;
    if (manager != nullptr)
        manager->RemoveMixer(this);
}

void AudioMixer::TransitionToSnapshot(uint32_t snapshot, float seconds)
{
    if (RunningMixerAudio() == nullptr)
        return;
    if (!EnsureRuntimeOrLog())
        return;
    ::TransitionToSnapshot(*m_Runtime, snapshot, seconds);
}

void AudioMixer::TransitionToSnapshots(const std::vector<AudioMixerSnapshot*>& snapshots, const std::vector<float>& weights, float seconds)
{
    if (RunningMixerAudio() == nullptr)
        return;
    if (!EnsureRuntimeOrLog())
        return;
    std::vector<float> target(m_Constant.ParameterCount(), 0.0f);
    float total = 0.0f;
    // Snapshots and weights pair up by position, and the surplus of the longer list is ignored. A
    // snapshot listed twice counts with both weights.
    for (size_t i = 0; i < snapshots.size() && i < weights.size(); ++i)
    {
        const AudioMixerSnapshot* snapshot = snapshots[i];
        // Written as !(weight > 0) so that NaN is rejected too; one NaN would otherwise spread
        // through the whole sum.
        if (snapshot == nullptr || snapshot->GetAudioMixer() != this || !(weights[i] > 0.0f) || snapshot->GetSnapshotIndex() < 0 ||
            static_cast<size_t>(snapshot->GetSnapshotIndex()) >= m_Constant.snapshots.size())
            continue;
        // The loop below relies on each snapshot holding at least ParameterCount values.
        const std::vector<float>& values = m_Constant.snapshots[static_cast<size_t>(snapshot->GetSnapshotIndex())].values;
        for (size_t p = 0; p < target.size(); ++p)
            target[p] += weights[i] * values[p];
        total += weights[i];
    }
    if (!(total > 0.0f))
        return;
    // Dividing by the total makes the weights relative: weights 1 and 3 on values 0 and -20 sum to
    // -60, and -60 / 4 gives -15. The check above keeps a zero total from reaching this division.
    for (float& value : target)
        value /= total;
    TransitionToCustomTarget(*m_Runtime, target, seconds);
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(const char* subPath)
{
    // Needs only the description, not the runtime, so the search also works while audio is
    // disabled.
    if (!BuildConstant())
        return {};
    const AudioMixerConstant* constant = &m_Constant;
    const std::string wanted = Lowered(subPath);
    std::vector<std::pair<size_t, AudioMixerGroup*>> matches;
    for (AudioMixerGroup* group : ObjectsOfMixer<AudioMixerGroup>(this))
    {
        const int index = constant->FindGroupIndex(group->GetGUIDWords());
        if (index < 0)
            continue;
        // The path from the master group; the description guarantees the walk ends there.
        std::string path = constant->groupNames[static_cast<size_t>(index)];
        // Each step puts a parent's name in front: "Music" becomes "Master/Music", and the text
        // "master/mu" then matches it. A negative parent marks the top.
        for (int32_t parent = constant->groups[static_cast<size_t>(index)].parent; parent >= 0; parent = constant->groups[static_cast<size_t>(parent)].parent)
            path = constant->groupNames[static_cast<size_t>(parent)] + "/" + path;
        if (Lowered(path.c_str()).find(wanted) != std::string::npos)
            matches.emplace_back(static_cast<size_t>(index), group);
    }
    // Sorts by index alone, so two objects with the same GUID keep the order they were found in
    // instead of being ordered by address.
    std::stable_sort(matches.begin(), matches.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<AudioMixerGroup*> groups;
    for (const auto& match : matches)
        groups.push_back(match.second);
    return groups;
}

AudioMixerSnapshot* AudioMixer::FindSnapshot(const char* name) const
{
    // Unlike the group search, this compares the whole name and is case-sensitive. A null name
    // matches nothing.
    for (AudioMixerSnapshot* snapshot : ObjectsOfMixer<AudioMixerSnapshot>(this))
        if (name != nullptr && std::strcmp(snapshot->GetName(), name) == 0)
            return snapshot;
    return nullptr;
}

void AudioMixer::SetExposedParameterNames(const std::vector<EngineString>& names)
{
    m_ExposedParameterNames.assign(names.begin(), names.end());
}

int AudioMixer::FindExposedParameter(const char* name) const
{
    if (name == nullptr)
        return -1;
    // A name's position is its parameter index, so the search stops at the shorter of the two
    // lists. The description is empty until BuildConstant has succeeded, which is why SetFloat and
    // GetFloat ensure the runtime first. With duplicate names the first wins.
    for (size_t i = 0; i < m_ExposedParameterNames.size() && i < m_Constant.exposedParameters.size(); ++i)
        if (m_ExposedParameterNames[i] == name)
            return static_cast<int>(i);
    return -1;
}

bool AudioMixer::SetFloat(const char* name, float value)
{
    if (RunningMixerAudio() == nullptr || !EnsureRuntimeOrLog())
        return false;
    const int index = FindExposedParameter(name);
    if (index < 0)
        return false;
    SetExposedParameter(*m_Runtime, static_cast<uint32_t>(index), value);
    return true;
}

bool AudioMixer::GetFloat(const char* name, float& value)
{
    if (RunningMixerAudio() == nullptr || !EnsureRuntimeOrLog())
        return false;
    const int index = FindExposedParameter(name);
    if (index < 0)
        return false;
    // Written only on success; on false the caller's value is left as it was.
    value = GetExposedParameter(*m_Runtime, static_cast<uint32_t>(index));
    return true;
}

bool AudioMixer::ClearFloat(const char* name)
{
    // Minus infinity is the marker for clearing, so passing it to SetFloat directly does the same
    // as this call.
    return SetFloat(name, -std::numeric_limits<float>::infinity());
}
