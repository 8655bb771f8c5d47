#include "Modules/Audio/Public/AudioMixer.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(AudioMixerGroup)
IMPLEMENT_OBJECT_SERIALIZE(AudioMixerGroup)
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
    Cleanup();
    Super::PreDestroyCleanup();
}

void AudioMixer::SetMixerConstant(const std::vector<uint8_t>& block)
{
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
    m_OutputGroup = PPtr<AudioMixerGroup>(group);
}

bool AudioMixer::BuildConstant()
{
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
    m_Runtime = CreateAudioMixerRuntime(m_Constant, manager->GetFMODSystem(), m_StartSnapshot, m_EnableSuspend);
    if (m_Runtime == nullptr)
        return false;
    manager->AddMixer(this);
    UpdateSinks();
    ApplyMuteSolo();
    ApplyBypass();
    return true;
}

bool AudioMixer::EnsureRuntimeOrLog()
{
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
