/*
 * Plays audio clips from a playable graph. Preparing a frame only records its number and weight on
 * the clip playable; later the output's stage callback walks the graph and applies those records
 * to the sound channels. A clip that was not prepared in the current frame is paused, so a branch
 * that drops out falls silent by itself. Since that depends on the callback running, the output
 * silences the clips itself when the graph stops, the player pauses or the output is cleaned up.
 */
#include "Modules/Audio/Public/AudioPlayables.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Misc/CRC32.h"

#include <cmath>
#include <cstring>

namespace
{
uint32_t AudioOutputNameHash(const char* name)
{
    // A null name hashes to 0, which avoids calling strlen on null.
    if (name == nullptr)
        return 0;
    return CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
}
}

AudioClipPlayable::AudioClipPlayable(AudioClip* clip, bool looping)
    : Playable(kCreationWord)
    , m_Clip(clip)
{
    // Without a clip the duration keeps its default and ApplyToChannel stays silent.
    if (clip != nullptr)
        SetDuration(clip->GetLength());
    SetWrapMode(looping ? kWrapLoop : kWrapNone);
}

AudioClipPlayable::~AudioClipPlayable()
{
    // A graph left at engine shut-down may outlive the audio manager and its channels.
    if (GetAudioManagerPtr() == nullptr)
        return;
    if (SoundChannelInstance* channel = m_Channel.Get())
        channel->Stop();
}

AudioClip* AudioClipPlayable::GetClip() const
{
    return static_cast<AudioClip*>(m_Clip);
}

void AudioClipPlayable::PrepareFrame(const PlayableFrameData& frame)
{
    Playable::PrepareFrame(frame);
    m_PreparedFrame = frame.frameID;
    m_Weight = frame.effectiveWeight;
    // If the time did not advance by the normal step, the channel's own position can no longer be
    // relied on, so the next apply moves it to the playable's time.
    if ((GetFlags() & kTimeAdvanced) == 0)
        m_Seek = true;
}

void AudioClipPlayable::OnPlayStateChanged(int32_t state)
{
    // Only records: channels are touched on the main thread, in the output's callback.
    if (state != kPlaying)
        m_PreparedFrame = ~uint64_t(0);
}

// Pauses the channel rather than stopping it, so the same channel can carry on when the clip is
// heard again.
void AudioClipPlayable::Silence()
{
    if (SoundChannelInstance* channel = m_Channel.Get())
    {
        channel->m_Paused = true;
        channel->UpdatePauseState();
    }
}

void AudioClipPlayable::ApplyToChannel(uint64_t frameID, float outputWeight, bool applicationPaused)
{
    // The clip must have been prepared in this very frame and must not have run past its duration.
    const bool heard = m_PreparedFrame == frameID && (GetFlags() & kReachedDuration) == 0;
    AudioClip* clip = GetClip();
    if (!heard || clip == nullptr)
    {
        Silence();
        return;
    }
    // The channel is made on first need, and again if the old one has become invalid. When
    // creation fails the method returns, and the next frame tries again.
    if (!m_Channel.IsValid())
    {
        if (clip->GetLoadState() == SoundHandle::kNotLoaded)
            clip->LoadAudioData();
        m_Channel = clip->CreateChannel(true, 0);
        SoundChannelInstance* channel = m_Channel.Get();
        if (channel == nullptr)
            return;
        if (AudioManager* manager = GetAudioManagerPtr())
            channel->setChannelGroup(manager->GetChannelGroup_FX_UseVolume());
        channel->setLoop(IsLooping());
        // A new channel has to be moved to the playable's time, which may already be past 0.
        m_Seek = true;
    }
    SoundChannelInstance* channel = m_Channel.Get();
    if (m_Seek)
    {
        // Seconds become sample frames: 0.5 s at 44100 Hz is frame 22050. Negative times are held
        // at 0, as converting a negative value to unsigned is undefined.
        const double position = std::max(0.0, GetTime()) * clip->GetFrequency();
        channel->SetPositionPCM(static_cast<unsigned>(position));
        m_Seek = false;
    }
    // The recorded weight already includes the mixers above the clip, so the output's weight is
    // multiplied in once: 0.5 times 0.5 gives 0.25.
    channel->m_Volume = m_Weight * outputWeight;
    channel->UpdateVolume();
    channel->m_Paused = applicationPaused;
    channel->UpdatePauseState();
}

// Handles no samples itself; its input weights reach the clips through the effective weight of the
// frame.
AudioMixerPlayable::AudioMixerPlayable(int inputCount)
    : Playable(kCreationWord)
{
    SetInputCount(inputCount);
}

AudioPlayableOutput::AudioPlayableOutput(PlayableGraph& graph, const char* name)
    : PlayableOutput(graph, AudioOutputNameHash(name))
{
}

AudioSource* AudioPlayableOutput::GetTarget() const
{
    return static_cast<AudioSource*>(m_Target);
}

void AudioPlayableOutput::CollectEvaluationSteps(dynamic_array<PlayableOutputStageCallback>& list) const
{
    // The callback is static and takes a whole batch of outputs, so the entry names a function and
    // a stage, not this object.
    list.push_back(PlayableOutputStageCallback {&AudioPlayableOutput::ApplyOutputs, GetGraph().GetStage()});
}

void AudioPlayableOutput::ApplyOutputs(PlayableOutput* const* outputs, size_t count)
{
    AudioManager* manager = GetAudioManagerPtr();
    // Asked once per batch, so all its outputs see the same pause state; without a manager they
    // count as not paused.
    const bool paused = manager != nullptr && manager->IsPausedFor(0);
    for (size_t i = 0; i < count; ++i)
        static_cast<AudioPlayableOutput*>(outputs[i])->Apply(paused);
}

void AudioPlayableOutput::Apply(bool applicationPaused)
{
    PlayableGraph& graph = GetGraph();
    const uint64_t frameID = graph.GetFrameID();
    for (auto* node = graph.GetPlayables().begin(); node != graph.GetPlayables().end(); node = node->GetNext())
    {
        Playable* playable = node->GetData();
        // The creation word serves as the type tag that makes the cast below valid; other
        // playables, such as mixers, are passed over.
        if (playable->GetCreationWord() == AudioClipPlayable::kCreationWord)
            static_cast<AudioClipPlayable*>(playable)->ApplyToChannel(frameID, GetWeight(), applicationPaused);
    }
}

void AudioPlayableOutput::SilenceGraph()
{
    PlayableGraph& graph = GetGraph();
    for (auto* node = graph.GetPlayables().begin(); node != graph.GetPlayables().end(); node = node->GetNext())
        if (node->GetData()->GetCreationWord() == AudioClipPlayable::kCreationWord)
            static_cast<AudioClipPlayable*>(node->GetData())->Silence();
}

void AudioPlayableOutput::BeginEvaluation(const PlayableFrameData& frame)
{
    // A graph that stops or goes leaves the stage lists: nothing would silence it later.
    if (frame.evaluationType == PlayableFrameData::kGraphStop || frame.evaluationType == PlayableFrameData::kDestroy)
        SilenceGraph();
}

void AudioPlayableOutput::OnPlayerPause(bool paused)
{
    // Resuming needs no action here: the next apply sets the pause state of each prepared clip
    // afresh.
    if (paused)
        SilenceGraph();
}

void AudioPlayableOutput::Cleanup()
{
    SilenceGraph();
}
