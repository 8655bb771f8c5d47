#pragma once

#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Runtime/Utilities/LinkedList.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace plat::audiokit
{
class DSP;
class System;
struct DspState;
}

// The decoded audio of one playing video track on its way into the mixer: the decoder writes
// interleaved float frames into a lock-free ring, and a "Video Audio" DSP played on a channel
// of its own pulls them on the mixer thread, fading over every gap and jump.
class VideoAudioData
{
public:
    static constexpr int kFadeLength = 64;

    VideoAudioData(uint16_t channels, uint32_t sampleRate);
    ~VideoAudioData();
    VideoAudioData(const VideoAudioData&) = delete;
    VideoAudioData& operator=(const VideoAudioData&) = delete;

    // Creates the DSP and plays it on a free channel of the system; false when no channel.
    bool CreateOutput(plat::audiokit::System* system, class SoundManager& sounds);
    // Stops the channel and releases the DSP; the record takes no more samples.
    void Cleanup();

    // Producer side (the decoder's thread): copies whole frames that fit; answers the samples
    // written.
    uint32_t WriteSamples(const float* samples, uint32_t sampleCount);
    // Everything written so far is to be dropped by the reader.
    void Discard();

    // Consumer side: copies whole frames into the buffer of n floats; answers the floats copied.
    uint32_t CopyFrames(float* destination, uint32_t n);
    // One block of the DSP's read callback: frames x channels samples.
    void ReadBlock(float* out, uint32_t frames);

    uint16_t GetChannelCount() const { return m_Channels; }
    uint32_t GetSampleRate() const { return m_SampleRate; }
    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetBufferedBytes() const { return m_WritePosition.load() - m_ReadPosition.load(); }
    bool IsStopped() const { return m_Stopped.load(); }
    SoundChannel& GetChannel() { return m_Channel; }
    plat::audiokit::DSP* GetDSP() const { return m_Dsp; }

    ListNode<VideoAudioData> m_Node;

private:
    static int Read(plat::audiokit::DspState* state, float* in, float* out, unsigned length, int inChannels, int outChannels);
    void FadeIn(float* samples, uint32_t frames);
    void FadeOut(const float* source, float* destination, uint32_t frames);

    uint16_t m_Channels;
    std::vector<float> m_Ring;
    uint32_t m_Capacity;
    std::atomic<uint32_t> m_ReadPosition;
    std::atomic<uint32_t> m_WritePosition;
    plat::audiokit::DSP* m_Dsp;
    SoundChannel m_Channel;
    uint32_t m_SampleRate;
    std::atomic<uint32_t> m_DiscardFrames;
    bool m_FadedOut;
    std::atomic<bool> m_Stopped;
    // The block in the stream's channel count when the mixer's differs.
    std::vector<float> m_Scratch;
};

// Media the engine does not play itself (an ad's video) is heard through the audio manager's
// system: each played track gets a video audio record on a channel of its own. Installed with
// the audio module; the streams still playing stop when the audio shuts down.
void InstallMediaSoundOutput();
void RemoveMediaSoundOutput();
void StopMediaSoundStreams();
