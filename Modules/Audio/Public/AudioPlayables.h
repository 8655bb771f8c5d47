#pragma once

// The audio nodes of a playable graph: a clip playable plays its clip on a channel of its own,
// a mixer playable only weighs its inputs, and the audio output makes heard what its graph
// evaluates: after each evaluation of the graph's stage it sets every clip reached from it to
// the weight the evaluation gave it, and silences the clips the evaluation did not reach or
// that are paused.

#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableOutput.h"

class AudioClip;
class AudioSource;

class AudioClipPlayable : public Playable
{
public:
    static constexpr int32_t kCreationWord = 0x41434c50;

    explicit AudioClipPlayable(AudioClip* clip, bool looping);
    ~AudioClipPlayable() override;

    void PrepareFrame(const PlayableFrameData& frame) override;
    void OnPlayStateChanged(int32_t state) override;

    AudioClip* GetClip() const;
    bool IsLooping() const { return GetWrapMode() == kWrapLoop; }
    // Main thread: brings the channel to what the last evaluation asked for (weight times the
    // output's weight, heard only when prepared in the graph's current frame).
    void ApplyToChannel(uint64_t frameID, float outputWeight, bool applicationPaused);
    void Silence();
    const SoundChannel& GetChannel() const { return m_Channel; }

private:
    PPtr<AudioClip> m_Clip;
    SoundChannel m_Channel;
    uint64_t m_PreparedFrame = ~uint64_t(0);
    float m_Weight = 0;
    // The evaluation set the time explicitly: the channel seeks there.
    bool m_Seek = false;
};

class AudioMixerPlayable : public Playable
{
public:
    static constexpr int32_t kCreationWord = 0x414d5850;

    explicit AudioMixerPlayable(int inputCount);
};

class AudioPlayableOutput : public PlayableOutput
{
public:
    AudioPlayableOutput(PlayableGraph& graph, const char* name);

    int32_t GetAcceptedPlayableKind() const override { return 0; }
    void CollectEvaluationSteps(dynamic_array<PlayableOutputStageCallback>& list) const override;
    void BeginEvaluation(const PlayableFrameData& frame) override;
    void OnPlayerPause(bool paused) override;
    void Cleanup() override;

    // The source the output plays for; none plays into the engine's effect group.
    void SetTarget(AudioSource* target) { m_Target = target; }
    AudioSource* GetTarget() const;

    // The stage callback: applies each output's evaluation to its clips' channels.
    static void ApplyOutputs(PlayableOutput* const* outputs, size_t count);
    void Apply(bool applicationPaused);

private:
    void SilenceGraph();

    PPtr<AudioSource> m_Target;
};
